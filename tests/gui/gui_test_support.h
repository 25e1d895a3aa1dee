// What the GUI tests share: the toolkit started once per process, waiting
// for a condition with a deadline while the main context runs, and the
// events the framework posted.
#pragma once

#include <functional>
#include <vector>

#include "framework/events/event.h"

namespace guitest {

// Runs the GLib main context until `condition` holds or `seconds` have
// passed; returns whether it held.
bool WaitFor(const std::function<bool()>& condition, double seconds = 10.0);

// Runs the main context until nothing is pending.
void Settle();

// Every event waiting in the framework's queue, taken out in order.
std::vector<fw::TEvent> TakeEvents();

}  // namespace guitest
