// What the GUI tests share: the toolkit started once per process, waiting
// for a condition with a deadline while the main context runs, and the
// events the framework posted.
#pragma once

#include <functional>
#include <ostream>
#include <vector>

#include "framework/events/event.h"
#include "framework/gui/rect.h"

namespace fw {
// A rectangle in a failed check reads as x, y, width, height.
inline void PrintTo(const TRect& r, std::ostream* out) {
  *out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace fw

namespace guitest {

// Runs the GLib main context until `condition` holds or `seconds` have
// passed; returns whether it held.
bool WaitFor(const std::function<bool()>& condition, double seconds = 10.0);

// Runs the main context until nothing is pending.
void Settle();

// Every event waiting in the framework's queue, taken out in order.
std::vector<fw::TEvent> TakeEvents();

}  // namespace guitest
