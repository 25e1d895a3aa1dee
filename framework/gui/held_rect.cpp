/*
 * Folds a window report into the held and last taken rectangles, first turning toolkit-bounded
 * values back into those they came from.
 */
#include "framework/gui/held_rect.h"

#include "framework/gui/toolkit_bounds.h"

namespace fw {
namespace {

// `reported`, or `taken` where `reported` is `shown`, what the toolkit makes
// of `taken`.
int32_t Unbounded(int32_t reported, int32_t shown, int32_t taken) { return reported == shown ? taken : reported; }

}  // namespace

void THeldRect::Take(const TWindowReport& report) {
  const TToolkitSize shown = ToolkitSize(lastTaken.width, lastTaken.height);
  // Each value is matched alone: if a taken width of 40000 were shown as 32000, a reported 32000
  // would give 40000 and a reported 800 would stay 800.
  const TRect outer{Unbounded(report.outer.x, ToolkitBound(lastTaken.x), lastTaken.x),
                    Unbounded(report.outer.y, ToolkitBound(lastTaken.y), lastTaken.y),
                    Unbounded(report.outer.width, shown.width, lastTaken.width),
                    Unbounded(report.outer.height, shown.height, lastTaken.height)};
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
