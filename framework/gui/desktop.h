// The desktop size: width and height of the virtual screen that spans all
// monitors, measured once when the GUI starts (InitGui).
#pragma once

#include <cstdint>

namespace fw {

int32_t DesktopWidth();
int32_t DesktopHeight();

}  // namespace fw
