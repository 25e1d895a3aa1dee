// TTextField: a single-line text field. Every change of its text posts a
// "GadgetAction" with data 0.
#pragma once

#include "framework/gui/widget_gadget.h"

namespace fw {

constexpr uint32_t kTextFieldPassword = 1;

class TTextField : public TWidgetGadget {
 public:
  Text GetText() const override;
  void SetText(const Text& text);
  // Takes the focus with all of the text selected.
  void Activate() override;

 private:
  friend std::shared_ptr<TTextField> CreateTextField(int32_t, int32_t, int32_t, int32_t, const GadgetRef&,
                                                     uint32_t);
  TTextField(TWidgetGadget* parent, const TRect& rect, uint32_t style);
  struct Signals;
};

std::shared_ptr<TTextField> CreateTextField(int32_t x, int32_t y, int32_t width, int32_t height,
                                            const GadgetRef& parent, uint32_t style);

}  // namespace fw
