#include "framework/gui/gtk/window_manager_frame.h"

// Xlib's macros (None, Bool, Status) stay in this file.
#include <gdk/gdkx.h>

namespace fw {

bool HasWindowManagerFrame(GdkWindow* toplevel) {
  if (!GDK_IS_X11_WINDOW(toplevel)) return false;
  Display* display = GDK_WINDOW_XDISPLAY(toplevel);
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  gdk_x11_display_error_trap_push(gdk_window_get_display(toplevel));
  const Status queried = XQueryTree(display, GDK_WINDOW_XID(toplevel), &root, &parent, &children, &count);
  gdk_x11_display_error_trap_pop_ignored(gdk_window_get_display(toplevel));
  if (children) XFree(children);
  return queried && parent != root;
}

}  // namespace fw
