#include "framework/gui/tab_strip.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "framework/gui/toolkit_bounds.h"

namespace fw {

struct TTabStrip::Signals {
  static void OnSwitchPage(GtkNotebook*, GtkWidget*, guint page, TTabStrip* self) {
    if (!self->adding_) self->PostAction(static_cast<int32_t>(page));
  }
  static void OnAllocated(GtkWidget*, GdkRectangle*, TTabStrip* self) {
    if (self->TakePageArea()) self->ClientResized();
  }
};

TTabStrip::TTabStrip(TWidgetGadget* parent, const TRect& rect) : TWidgetGadget(gtk_notebook_new(), parent, rect) {
  gtk_notebook_set_scrollable(GTK_NOTEBOOK(Widget()), TRUE);
  g_signal_connect(Widget(), "switch-page", G_CALLBACK(Signals::OnSwitchPage), this);
  g_signal_connect_after(Widget(), "size-allocate", G_CALLBACK(Signals::OnAllocated), this);
}

void TTabStrip::ClientOrigin(int32_t& x, int32_t& y) const {
  // The strip lends its parent's container: its page area lies at the
  // strip's place plus the page's place in it.
  Parent()->ClientOrigin(x, y);
  x += Rect().x + pageX_;
  y += Rect().y + pageY_;
}

int32_t TTabStrip::SelectedItem() const { return gtk_notebook_get_current_page(GTK_NOTEBOOK(Widget())); }

int32_t TTabStrip::TabCount() const { return gtk_notebook_get_n_pages(GTK_NOTEBOOK(Widget())); }

Text TTabStrip::TabText(int32_t index) const {
  GtkNotebook* notebook = GTK_NOTEBOOK(Widget());
  GtkWidget* page = gtk_notebook_get_nth_page(notebook, index);
  const char* text = page ? gtk_notebook_get_tab_label_text(notebook, page) : nullptr;
  return text ? FromUtf8(text) : Text();
}

void TTabStrip::AddTab(const Text& text) {
  // The pages are empty placeholders: the strip's children lie over them.
  GtkWidget* placeholder = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_show(placeholder);
  adding_ = true;
  gtk_notebook_append_page(GTK_NOTEBOOK(Widget()), placeholder, gtk_label_new(ToUtf8(text).c_str()));
  adding_ = false;

  // The row of tabs may just have appeared: work the page area out now, by
  // laying the strip out at its rectangle, rather than when GTK gets to it.
  GtkWidget* notebook = Widget();
  GtkRequisition minimum;
  gtk_widget_get_preferred_size(notebook, &minimum, nullptr);
  GtkAllocation place;
  gtk_widget_get_allocation(notebook, &place);
  const TToolkitSize size = ToolkitSize(std::max(Rect().width, minimum.width), std::max(Rect().height, minimum.height));
  place.width = size.width;
  place.height = size.height;
  gtk_widget_size_allocate(notebook, &place);
  if (TakePageArea()) ClientResized();
}

// Reads the page area from the current page's allocation; true when it changed.
bool TTabStrip::TakePageArea() {
  GtkNotebook* notebook = GTK_NOTEBOOK(Widget());
  GtkWidget* page = gtk_notebook_get_nth_page(notebook, std::max(gtk_notebook_get_current_page(notebook), 0));
  if (!page) return false;
  GtkAllocation strip, area;
  gtk_widget_get_allocation(Widget(), &strip);
  gtk_widget_get_allocation(page, &area);
  const int32_t x = area.x - strip.x, y = area.y - strip.y;
  const int32_t chromeWidth = strip.width - area.width, chromeHeight = strip.height - area.height;
  if (x == pageX_ && y == pageY_ && chromeWidth == chromeWidth_ && chromeHeight == chromeHeight_) return false;
  pageX_ = x;
  pageY_ = y;
  chromeWidth_ = chromeWidth;
  chromeHeight_ = chromeHeight;
  return true;
}

std::shared_ptr<TTabStrip> CreateTabStrip(int32_t x, int32_t y, int32_t width, int32_t height,
                                          const GadgetRef& parent, uint32_t /*style*/) {
  return Adopted(new TTabStrip(AsParent(parent), {x, y, width, height}));
}

}  // namespace fw
