// TButton: a push button; a click posts a "GadgetAction". With the OK-button
// style it is its window's OK button: Enter in the window's controls clicks
// it. It is not drawn as the window's default button.
#pragma once

#include "framework/gui/widget_gadget.h"

namespace fw {

constexpr uint32_t kButtonOk = 4;

class TButton : public TWidgetGadget {
 private:
  friend std::shared_ptr<TButton> CreateButton(const Text&, int32_t, int32_t, int32_t, int32_t,
                                               const GadgetRef&, uint32_t);
  TButton(const Text& text, TWidgetGadget* parent, const TRect& rect);
  struct Signals;
};

std::shared_ptr<TButton> CreateButton(const Text& text, int32_t x, int32_t y, int32_t width, int32_t height,
                                      const GadgetRef& parent, uint32_t style);

}  // namespace fw
