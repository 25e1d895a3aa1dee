// Anchoring: how a gadget keeps its place when its parent's client area
// changes size. The reference is the gadget's rectangle and the parent's
// client size at the moment the anchoring is set; every later placement is
// worked out from that reference, never from the previous placement.
#pragma once

#include <cstdint>

#include "framework/gui/rect.h"

namespace fw {

// Mode of one edge.
constexpr int32_t kAnchorFree = 0;  // the edge follows its opposite edge at the reference size
constexpr int32_t kAnchorKeep = 1;  // the edge keeps its reference distance from the parent's same edge

struct TAnchoring {
  int32_t left = kAnchorKeep, right = kAnchorFree, top = kAnchorKeep, bottom = kAnchorFree;
  TRect reference;          // the gadget's rectangle when the anchoring was set
  int32_t referenceWidth = 0;   // the parent's client size then
  int32_t referenceHeight = 0;
};

// The gadget's rectangle for a parent client area of the given size.
TRect PlaceAnchored(const TAnchoring& anchoring, int32_t parentWidth, int32_t parentHeight);

}  // namespace fw
