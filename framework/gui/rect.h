// A rectangle in pixels: for a top-level window its outer rectangle in screen
// coordinates, for any other gadget its place in the parent's client area.
#pragma once

#include <cstdint>

namespace fw {

struct TRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  friend bool operator==(const TRect&, const TRect&) = default;
};

}  // namespace fw
