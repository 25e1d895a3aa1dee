/*
 * Wraps GTK menu bars and items as gadgets and posts an event when an item without a submenu is
 * activated. CreateMenuItem asks the parent for its shell, appends the new widget there and stores
 * the item in the parent's list. That shared reference keeps the item, and so its signal handler,
 * alive as long as the parent.
 */
#include "framework/gui/menu_item.h"

#include <gtk/gtk.h>

#include "framework/events/event_queue.h"
#include "framework/gui/mnemonic.h"

namespace fw {

struct TMenuItem::Signals {
  static void OnActivate(GtkMenuItem* item, TMenuItem* self) {
    // An item that opens a menu brings no action of its own.
    if (gtk_menu_item_get_submenu(item)) return;
    TEvent event;
    event.id = kMenuAction;
    event.data = self->tag_;
    PostEvent(std::move(event));
  }
};

TMenuParent::~TMenuParent() = default;

TMenuBar::TMenuBar(GtkWidget* menuBar) : menuBar_(GTK_WIDGET(g_object_ref(menuBar))) {}
TMenuBar::~TMenuBar() { g_object_unref(menuBar_); }

void TMenuBar::Refresh() { gtk_widget_show_all(menuBar_); }

TMenuItem::TMenuItem(const Text& text, int32_t tag)
    : item_(GTK_WIDGET(g_object_ref_sink(gtk_menu_item_new_with_mnemonic(MnemonicToGtk(ToUtf8(text)).c_str())))),
      tag_(tag) {
  g_signal_connect(item_, "activate", G_CALLBACK(Signals::OnActivate), this);
}

TMenuItem::~TMenuItem() {
  // The menu shell may still hold the widget after this, so the handler must go before its self
  // pointer dangles.
  g_signal_handlers_disconnect_by_data(item_, this);
  g_object_unref(item_);
}

GtkWidget* TMenuItem::Shell() {
  GtkWidget* menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item_));
  if (!menu) {
    menu = gtk_menu_new();
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(item_), menu);
  }
  return menu;
}

std::shared_ptr<TGadget> CreateMenuItem(const Text& text, int32_t tag, const GadgetRef& parent) {
  auto item = std::make_shared<TMenuItem>(text, tag);
  // With a null parent, or one that cannot hold menu items, the cast gives null and the item is
  // returned unattached.
  if (auto* menuParent = dynamic_cast<TMenuParent*>(parent.get())) {
    gtk_menu_shell_append(GTK_MENU_SHELL(menuParent->Shell()), item->Widget());
    menuParent->items_.push_back(item);
  }
  return item;
}

}  // namespace fw
