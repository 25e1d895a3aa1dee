#include "framework/gui/gui.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <clocale>

#include "framework/events/event_queue.h"
#include "framework/gui/desktop.h"
#include "framework/gui/gtk/toplevel_focus.h"
#include "framework/runtime/module.h"

namespace fw {
namespace {

Text& Title() {
  static Text* title = new Text;
  return *title;
}

// The virtual screen spanning all monitors; the root window where no
// monitor is reported.
void MeasureDesktop() {
  GdkDisplay* display = gdk_display_get_default();
  GdkRectangle all = {0, 0, 0, 0};
  const int monitors = gdk_display_get_n_monitors(display);
  for (int i = 0; i < monitors; ++i) {
    GdkRectangle area;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &area);
    if (i == 0) all = area;
    else gdk_rectangle_union(&all, &area, &all);
  }
  if (all.width <= 0 || all.height <= 0)
    gdk_window_get_geometry(gdk_get_default_root_window(), nullptr, nullptr, &all.width, &all.height);
  // Only the size counts; where the spanning rectangle begins plays no part.
  SetDesktopSize(all.width, all.height);
}

GtkWindow* ActiveWindow() {
  GList* toplevels = gtk_window_list_toplevels();
  GtkWindow* active = nullptr;
  for (GList* l = toplevels; l; l = l->next) {
    GtkWindow* window = GTK_WINDOW(l->data);
    if (gtk_window_is_active(window)) active = window;
    else if (!active && gtk_widget_get_mapped(GTK_WIDGET(window)) &&
             gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL)
      active = window;  // where nothing is active: a shown window
  }
  g_list_free(toplevels);
  return active;
}

}  // namespace

void InitGui() {
  static OnceFlag once;
  if (!once.Claim()) return;
  InitEvents();
  gdk_set_allowed_backends("x11");
  gtk_init(nullptr, nullptr);
  // gtk_init took the whole locale from the environment; numbers stay "C".
  std::setlocale(LC_NUMERIC, "C");
  MeasureDesktop();
}

void SetAppTitle(const Text& title) { Title() = title; }
Text AppTitle() { return Title(); }

void ShowInformation(const Text& text, bool serious) {
  GtkWindow* owner = ActiveWindow();
  GtkWidget* focus = owner ? gtk_window_get_focus(owner) : nullptr;
  if (focus) g_object_add_weak_pointer(G_OBJECT(focus), reinterpret_cast<gpointer*>(&focus));

  GtkWidget* box = gtk_message_dialog_new(owner, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                          serious ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO,
                                          GTK_BUTTONS_OK, "%s", ToUtf8(text).c_str());
  gtk_window_set_title(GTK_WINDOW(box), ToUtf8(Title()).c_str());
  // GTK 3 message boxes show no icon unless given one.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkWidget* icon = gtk_image_new_from_icon_name(serious ? "dialog-warning" : "dialog-information",
                                                 GTK_ICON_SIZE_DIALOG);
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(box), icon);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_show(icon);
  // Setting an image makes the box a message of no type; it stays one of information.
  g_object_set(box, "message-type", serious ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO, nullptr);
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  gtk_window_set_position(GTK_WINDOW(box), owner ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  FocusWhenMapped(box);
  // The nested main loop keeps the window, the views and the timer going;
  // what they post waits in the queue until the loop takes it.
  gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);

  if (owner) gtk_window_present(owner);
  if (focus) {
    gtk_widget_grab_focus(focus);
    g_object_remove_weak_pointer(G_OBJECT(focus), reinterpret_cast<gpointer*>(&focus));
  }
}

}  // namespace fw
