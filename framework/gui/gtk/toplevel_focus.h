// Top-level windows take the keyboard focus when they are mapped, also where
// no window manager hands it to them (a bare X server).
#pragma once

#include <gtk/gtk.h>

namespace fw {

void FocusWhenMapped(GtkWidget* toplevel);

}  // namespace fw
