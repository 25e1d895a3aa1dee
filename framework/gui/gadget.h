// TGadget: the root of every GUI object of the framework (window, menu item,
// text field, button, tab strip, panel, web view).
//
// This header names no toolkit type, so code outside framework/gui can hold
// gadgets and read what the framework keeps of them (their rectangle above
// all) without linking GTK. The toolkit-bound kinds derive from it in their
// own files.
#pragma once

#include <memory>

#include "framework/gui/rect.h"
#include "framework/runtime/object.h"

namespace fw {

class TGadget : public TObject {
 public:
  // The rectangle as the framework holds it: for a top-level window its outer
  // rectangle in screen coordinates, for any other gadget its place in the
  // parent's client area.
  TRect Rect() const { return rect_; }

 protected:
  TGadget() = default;
  void HoldRect(const TRect& rect) { rect_ = rect; }

 private:
  TRect rect_;
};

using GadgetRef = std::shared_ptr<TGadget>;

}  // namespace fw
