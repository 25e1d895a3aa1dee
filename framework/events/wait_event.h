// Waiting for the next event while the toolkit runs.
#pragma once

#include <cstdint>

namespace fw {

// Runs the GLib main context until the event queue holds an event, then
// takes it, makes it the current event and returns its id.
int32_t WaitEvent();

}  // namespace fw
