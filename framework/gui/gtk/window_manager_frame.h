// Whether a window manager has put a frame round a top-level window.
#pragma once

#include <gtk/gtk.h>

namespace fw {

// True when the X server has the window inside another window than the
// root, as a reparenting window manager puts it; false for a window standing
// on a bare desktop, whatever sizes its configure events and the server give.
bool HasWindowManagerFrame(GdkWindow* toplevel);

}  // namespace fw
