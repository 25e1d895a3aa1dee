// The main window's rectangle kept between runs in "window.dat", beside the
// program: four lines of decimal text (x, y, width, height), each ended by
// CR LF. Nothing that goes wrong with the file is reported.
#pragma once

#include <memory>

#include "framework/gui/gadget.h"
#include "framework/gui/rect.h"

namespace app {

// Reads "window.dat" and checks the values against 0 and the desktop size: an
// x or y below 0 or beyond the desktop's width or height becomes 0, a width or
// height of 0 or below becomes 640 or 480. A missing file gives 0, 0, 640, 480.
fw::TRect LoadWindowRect();

// Writes the window's rectangle as the framework holds it to "window.dat".
// Does nothing without a window, and leaves the file as it was when it cannot
// be opened for writing.
void SaveWindowRect(const std::shared_ptr<fw::TGadget>& window);

}  // namespace app
