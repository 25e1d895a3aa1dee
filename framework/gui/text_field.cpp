/*
 * Wraps a GTK entry as a gadget: text crosses between the framework's Text and GTK's UTF-8 here,
 * and edits leave as posted actions.
 */
#include "framework/gui/text_field.h"

#include <gtk/gtk.h>

#include "framework/gui/gtk/place_box.h"

namespace fw {

struct TTextField::Signals {
  static void OnChanged(GtkEditable*, TTextField* self) { self->PostAction(0); }
};

TTextField::TTextField(TWidgetGadget* parent, const TRect& rect, uint32_t style)
    : TWidgetGadget(DropThemeMinimumHeight(gtk_entry_new()), parent, rect) {
  gtk_entry_set_visibility(GTK_ENTRY(Widget()), (style & kTextFieldPassword) == 0);
  // SetText raises this signal too, so a change made by the program posts an action just as typing
  // does. The base destructor disconnects the handler by its data pointer.
  g_signal_connect(Widget(), "changed", G_CALLBACK(Signals::OnChanged), this);
}

Text TTextField::GetText() const { return FromUtf8(gtk_entry_get_text(GTK_ENTRY(Widget()))); }

void TTextField::SetText(const Text& text) { gtk_entry_set_text(GTK_ENTRY(Widget()), ToUtf8(text).c_str()); }

void TTextField::Activate() {
  gtk_widget_grab_focus(Widget());
  // An end position of -1 means the end of the text.
  gtk_editable_select_region(GTK_EDITABLE(Widget()), 0, -1);
}

std::shared_ptr<TTextField> CreateTextField(int32_t x, int32_t y, int32_t width, int32_t height,
                                            const GadgetRef& parent, uint32_t style) {
  return Adopted(new TTextField(AsParent(parent), {x, y, width, height}, style));
}

}  // namespace fw
