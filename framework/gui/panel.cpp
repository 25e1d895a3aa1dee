/*
 * Builds a panel around a new place box, which is both the panel's own widget and the container
 * its children are put in.
 */
#include "framework/gui/panel.h"

#include "framework/gui/gtk/place_box.h"

namespace fw {

TPanel::TPanel(TWidgetGadget* parent, const TRect& rect) : TWidgetGadget(NewPlaceBox(), parent, rect) {}

std::shared_ptr<TPanel> CreatePanel(int32_t x, int32_t y, int32_t width, int32_t height, const GadgetRef& parent,
                                    uint32_t /*style*/, const Text& /*title*/) {
  return Adopted(new TPanel(AsParent(parent), {x, y, width, height}));
}

}  // namespace fw
