#include "framework/gui/held_rect.h"

namespace fw {

void THeldRect::Take(const TWindowReport& report) {
  if (report.moved && !report.maximized) {
    lastTaken = report.outer;
    held.x = lastTaken.x;
    held.y = lastTaken.y;
  }
  if (report.sized) {
    if (!report.minimized) lastTaken = report.outer;
    held = lastTaken;
  }
}

}  // namespace fw
