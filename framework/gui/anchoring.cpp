#include "framework/gui/anchoring.h"

namespace fw {
namespace {

// One axis: the start and the size of the gadget along it.
struct Span {
  int32_t start;
  int32_t size;
};

Span PlaceAxis(int32_t startMode, int32_t endMode, Span reference, int32_t referenceParent,
               int32_t parent) {
  const int32_t endDistance = referenceParent - (reference.start + reference.size);
  const bool keepStart = startMode == kAnchorKeep;
  const bool keepEnd = endMode == kAnchorKeep;
  if (keepStart && keepEnd) return {reference.start, parent - endDistance - reference.start};
  if (keepEnd) return {parent - endDistance - reference.size, reference.size};
  // Start kept, or both edges free: the gadget stays where it was.
  return reference;
}

}  // namespace

TRect PlaceAnchored(const TAnchoring& a, int32_t parentWidth, int32_t parentHeight) {
  const Span h = PlaceAxis(a.left, a.right, {a.reference.x, a.reference.width}, a.referenceWidth,
                           parentWidth);
  const Span v = PlaceAxis(a.top, a.bottom, {a.reference.y, a.reference.height},
                           a.referenceHeight, parentHeight);
  return {h.start, v.start, h.size, v.size};
}

}  // namespace fw
