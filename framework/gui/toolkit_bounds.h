// What GTK and the X server can take of a rectangle: widths, heights and
// coordinates of 16 bits (an X window, and an image surface to draw it on,
// is at most 32767 pixels on a side), and an image surface of at most
// 2^31 - 1 bytes, four to a pixel (the web view's backing store among them).
// The framework holds any rectangle it is given; what it hands to the
// toolkit is bounded to these.
#pragma once

#include <algorithm>
#include <cstdint>

namespace fw {

constexpr int32_t kToolkitMax = 32767;
constexpr int32_t kToolkitMin = -32768;
constexpr int64_t kToolkitMaxArea = 0x7FFFFFFF / 4;

// `value` (a size or a coordinate, possibly a sum of several) brought within
// what the toolkit takes.
constexpr int32_t ToolkitBound(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, kToolkitMin, kToolkitMax));
}

}  // namespace fw
