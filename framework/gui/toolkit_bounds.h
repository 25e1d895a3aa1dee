// What GTK and the X server can take of a rectangle: widths, heights and
// coordinates of 16 bits (an X window, and an image surface to draw it on,
// is at most 32767 pixels on a side), and an area of at most
// kToolkitMaxArea pixels. The framework holds any rectangle it is given;
// what it hands to the toolkit is bounded to these.
#pragma once

#include <algorithm>
#include <cstdint>

namespace fw {

constexpr int32_t kToolkitMax = 32767;
constexpr int32_t kToolkitMin = -32768;
// Every full repaint of a top-level window draws into a surface of the
// window's size, which the X server allocates anew each time, and a web view
// keeps a backing store of its own size in two processes. At four bytes a
// pixel, 32767 by 32767 pixels (4 GiB) holds the program up for a minute
// and more; 2^25 pixels (128 MiB) is a whole 8K screen (7680 by 4320) and a
// little over.
constexpr int64_t kToolkitMaxArea = int64_t{1} << 25;

// `value` (a size or a coordinate, possibly a sum of several) brought within
// what the toolkit takes.
constexpr int32_t ToolkitBound(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, kToolkitMin, kToolkitMax));
}

struct TToolkitSize {
  int32_t width;
  int32_t height;
};

// A width and height brought within what the toolkit takes: each side
// bounded to 16 bits, then an area beyond kToolkitMaxArea cut at the bottom
// (what shows of a window lies at its top left).
constexpr TToolkitSize ToolkitSize(int64_t width, int64_t height) {
  const int32_t w = ToolkitBound(width);
  const int32_t h = ToolkitBound(height);
  if (w > 0 && int64_t{w} * h > kToolkitMaxArea) return {w, static_cast<int32_t>(kToolkitMaxArea / w)};
  return {w, h};
}

}  // namespace fw
