// The desktop size: width and height of the virtual screen that spans all
// monitors, measured once when the GUI starts (InitGui) and kept here.
#pragma once

#include <cstdint>

namespace fw {

int32_t DesktopWidth();
int32_t DesktopHeight();

// Called by the GUI's start-up with what it measured (and by tests).
void SetDesktopSize(int32_t width, int32_t height);

}  // namespace fw
