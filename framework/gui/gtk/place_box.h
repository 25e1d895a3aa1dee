// FwPlaceBox: the framework's one container. It puts every child exactly at
// the rectangle the framework gives it and asks for no size of its own, so no
// child's minimum size leaks up to the window: a window takes exactly the
// rectangle it is given. A child whose width or height is zero or less is
// placed with a size of zero and not drawn; one smaller than its minimum is
// given its minimum and drawn clipped to its rectangle. The box keeps each
// child's rectangle as given and hands GTK only as much of it as the toolkit
// takes (toolkit_bounds.h): a child's allocation stays within 16 bits, and
// one of too large an area is cut at the bottom.
#pragma once

#include <gtk/gtk.h>

#include "framework/gui/rect.h"

G_BEGIN_DECLS

#define FW_TYPE_PLACE_BOX (fw_place_box_get_type())
G_DECLARE_FINAL_TYPE(FwPlaceBox, fw_place_box, FW, PLACE_BOX, GtkContainer)

G_END_DECLS

namespace fw {

GtkWidget* NewPlaceBox();
// Adds `child` at `rect` (in the box's own coordinates).
void PutInPlaceBox(GtkWidget* box, GtkWidget* child, const TRect& rect);
void MoveInPlaceBox(GtkWidget* box, GtkWidget* child, const TRect& rect);

// Called at the start of every allocation of the box, with its new size,
// before the children are placed; it may move them.
using PlaceBoxResized = void (*)(void* data, int32_t width, int32_t height);
void SetPlaceBoxResized(GtkWidget* box, PlaceBoxResized handler, void* data);

// Lets a field or button be as low as the rectangle it is placed at (the
// theme's minimum height would otherwise be cut off at the bottom). Takes
// effect only on a widget not yet put in a container; returns the widget.
GtkWidget* DropThemeMinimumHeight(GtkWidget* widget);

}  // namespace fw
