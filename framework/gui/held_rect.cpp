#include "framework/gui/held_rect.h"

#include "framework/gui/toolkit_bounds.h"

namespace fw {
namespace {

// `reported`, or `taken` where `reported` is what the toolkit makes of it.
int32_t Unbounded(int32_t reported, int32_t taken) { return reported == ToolkitBound(taken) ? taken : reported; }

}  // namespace

void THeldRect::Take(const TWindowReport& report) {
  const TRect outer{Unbounded(report.outer.x, lastTaken.x), Unbounded(report.outer.y, lastTaken.y),
                    Unbounded(report.outer.width, lastTaken.width), Unbounded(report.outer.height, lastTaken.height)};
  if (report.moved && !report.maximized) {
    lastTaken = outer;
    held.x = lastTaken.x;
    held.y = lastTaken.y;
  }
  if (report.sized) {
    if (!report.minimized) lastTaken = outer;
    held = lastTaken;
  }
}

}  // namespace fw
