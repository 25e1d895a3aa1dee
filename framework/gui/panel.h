// TPanel: a plain container without a border; its children fill its inside.
#pragma once

#include "framework/gui/widget_gadget.h"

namespace fw {

class TPanel : public TWidgetGadget {
 private:
  friend std::shared_ptr<TPanel> CreatePanel(int32_t, int32_t, int32_t, int32_t, const GadgetRef&, uint32_t,
                                             const Text&);
  TPanel(TWidgetGadget* parent, const TRect& rect);
  GtkWidget* ChildBox() const override { return Widget(); }
};

// The title shows nowhere.
std::shared_ptr<TPanel> CreatePanel(int32_t x, int32_t y, int32_t width, int32_t height, const GadgetRef& parent,
                                    uint32_t style, const Text& title);

}  // namespace fw
