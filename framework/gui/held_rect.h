// How a top-level window's held rectangle follows what the system reports.
// The outer rectangle is taken when the window moves, unless it is
// maximized then (its x and y take the values taken), and when its size
// changes, unless it is left minimized (all four values then take those of
// the last rectangle taken, whether or not this change took one).
//
// The toolkit is given a held rectangle only as far as it can show it
// (toolkit_bounds.h); what the system then reports of a window that stands
// at that bounded rectangle is taken as the rectangle itself, so a window
// given a size beyond the toolkit's keeps holding that size.
#pragma once

#include "framework/gui/rect.h"

namespace fw {

struct TWindowReport {
  bool moved = false;
  bool sized = false;
  bool maximized = false;
  bool minimized = false;
  TRect outer;  // the window's outer rectangle as the system reports it now
};

struct THeldRect {
  TRect held;       // what the framework holds for the window
  TRect lastTaken;  // the last outer rectangle taken

  void Take(const TWindowReport& report);
};

}  // namespace fw
