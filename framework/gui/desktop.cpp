/*
 * Holds the desktop size in two variables shared by the whole program, both 0 until SetDesktopSize
 * runs.
 */
#include "framework/gui/desktop.h"

namespace fw {
namespace {
int32_t desktopWidth = 0;
int32_t desktopHeight = 0;
}  // namespace

int32_t DesktopWidth() { return desktopWidth; }
int32_t DesktopHeight() { return desktopHeight; }

void SetDesktopSize(int32_t width, int32_t height) {
  desktopWidth = width;
  desktopHeight = height;
}

}  // namespace fw
