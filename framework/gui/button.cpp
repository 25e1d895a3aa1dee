/*
 * Wraps a GTK button as a gadget that posts an action with data 0 for each click.
 */
#include "framework/gui/button.h"

#include <gtk/gtk.h>

#include "framework/gui/gtk/place_box.h"
#include "framework/gui/window.h"

namespace fw {

struct TButton::Signals {
  static void OnClicked(GtkButton*, TButton* self) { self->PostAction(0); }
};

TButton::TButton(const Text& text, TWidgetGadget* parent, const TRect& rect)
    : TWidgetGadget(DropThemeMinimumHeight(gtk_button_new_with_label(ToUtf8(text).c_str())), parent, rect) {
  // The handler receives a bare pointer, so this object must be alive whenever the widget can emit
  // a click.
  g_signal_connect(Widget(), "clicked", G_CALLBACK(Signals::OnClicked), this);
}

std::shared_ptr<TButton> CreateButton(const Text& text, int32_t x, int32_t y, int32_t width, int32_t height,
                                      const GadgetRef& parent, uint32_t style) {
  auto button = Adopted(new TButton(text, AsParent(parent), {x, y, width, height}));
  if (style & kButtonOk) {
    // Climbs to the outermost ancestor, since the parent may be a gadget inside the window. If
    // that is no TWindow, the style has no effect.
    TWidgetGadget* top = button.get();
    while (top->Parent()) top = top->Parent();
    if (auto* window = dynamic_cast<TWindow*>(top)) window->SetOkButton(button->Widget());
  }
  return button;
}

}  // namespace fw
