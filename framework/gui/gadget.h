// TGadget: the root of every GUI object of the framework (window, menu item,
// text field, button, tab strip, panel, web view).
//
// This header names no toolkit type, so code outside framework/gui can hold
// gadgets and work them through the operations below without linking GTK.
// Each kind of gadget overrides the operations that apply to it; on any other
// kind they do nothing (and the queries give their neutral value).
#pragma once

#include <cstdint>
#include <memory>

#include "framework/gui/rect.h"
#include "framework/runtime/object.h"
#include "framework/runtime/text.h"

namespace fw {

// Bits of a gadget's state.
constexpr uint32_t kStateLoading = 1;  // a web view's page is not complete
constexpr uint32_t kStateHidden = 8;   // the gadget, or a gadget containing it, is hidden

class TGadget : public TObject {
 public:
  // The rectangle as the framework holds it: for a top-level window its outer
  // rectangle in screen coordinates, for any other gadget its place in the
  // parent's client area.
  TRect Rect() const { return rect_; }

  virtual void Show() {}
  virtual void Hide() {}
  // Gives the gadget the keyboard focus (a text field also selects its text).
  virtual void Activate() {}
  virtual uint32_t State() const { return 0; }

  // The text of a text field.
  virtual Text GetText() const { return Text(); }
  // The selected item of a tab strip, counted from 0; -1 when none.
  virtual int32_t SelectedItem() const { return -1; }
  // A web view starts loading `address` and returns at once.
  virtual void Navigate(const Text& /*address*/) {}
  // Replaces the text of a window's status bar.
  virtual void SetStatusText(const Text& /*text*/) {}

 protected:
  TGadget() = default;
  void HoldRect(const TRect& rect) { rect_ = rect; }

 private:
  TRect rect_;
};

using GadgetRef = std::shared_ptr<TGadget>;

}  // namespace fw
