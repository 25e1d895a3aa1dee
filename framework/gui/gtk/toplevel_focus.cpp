#include "framework/gui/gtk/toplevel_focus.h"

namespace fw {
namespace {

gboolean OnMapped(GtkWidget* widget, GdkEvent*, gpointer) {
  // Only a viewable window can take the focus, so this waits for the map.
  if (GdkWindow* window = gtk_widget_get_window(widget))
    gdk_window_focus(window, gtk_get_current_event_time());
  return FALSE;
}

}  // namespace

void FocusWhenMapped(GtkWidget* toplevel) {
  gtk_widget_add_events(toplevel, GDK_STRUCTURE_MASK);
  g_signal_connect(toplevel, "map-event", G_CALLBACK(OnMapped), nullptr);
}

}  // namespace fw
