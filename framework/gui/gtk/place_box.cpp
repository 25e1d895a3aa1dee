/*
 * Implements a GTK container that records a rectangle for each child and lays the children out
 * from those records. Putting or moving a child stores its rectangle and tells GTK; the allocation
 * pass then runs the resized handler and places the visible children. Drawing clips each child to
 * its recorded rectangle, since its allocation may be larger. Records are relative to the box, so
 * allocating adds the box's origin.
 */
#include "framework/gui/gtk/place_box.h"

#include <algorithm>
#include <vector>

#include "framework/gui/toolkit_bounds.h"

namespace {

struct Child {
  GtkWidget* widget;
  fw::TRect rect;
};

}  // namespace

struct _FwPlaceBox {
  GtkContainer parent;
  // A pointer, because GObject hands out zeroed memory and runs no C++ constructor or destructor:
  // fw_place_box_init makes the vector and Finalize deletes it.
  std::vector<Child>* children;
  fw::PlaceBoxResized resized;
  void* resizedData;
};

G_DEFINE_TYPE(FwPlaceBox, fw_place_box, GTK_TYPE_CONTAINER)

namespace {

Child* Find(FwPlaceBox* box, GtkWidget* widget) {
  for (Child& child : *box->children)
    if (child.widget == widget) return &child;
  return nullptr;
}

bool HasArea(const fw::TRect& rect) { return rect.width > 0 && rect.height > 0; }

// A plain gtk_container_add names no rectangle, so the child gets an empty one and stays undrawn
// until MoveInPlaceBox gives it an area.
void Add(GtkContainer* container, GtkWidget* widget) {
  fw::PutInPlaceBox(GTK_WIDGET(container), widget, fw::TRect{});
}

void Remove(GtkContainer* container, GtkWidget* widget) {
  FwPlaceBox* box = FW_PLACE_BOX(container);
  auto& children = *box->children;
  auto it = std::find_if(children.begin(), children.end(),
                         [widget](const Child& c) { return c.widget == widget; });
  if (it == children.end()) return;
  // Read before unparenting, which drops the box's reference and may end the widget.
  const bool wasVisible = gtk_widget_get_visible(widget);
  gtk_widget_unparent(widget);
  children.erase(it);
  if (wasVisible) gtk_widget_queue_resize(GTK_WIDGET(container));
}

void Forall(GtkContainer* container, gboolean, GtkCallback callback, gpointer data) {
  // A callback may remove the child it is given, so walk a copy.
  const std::vector<Child> children = *FW_PLACE_BOX(container)->children;
  for (const Child& child : children) callback(child.widget, data);
}

void PreferredZero(GtkWidget*, gint* minimum, gint* natural) {
  *minimum = 0;
  *natural = 0;
}

void SizeAllocate(GtkWidget* widget, GtkAllocation* allocation) {
  FwPlaceBox* box = FW_PLACE_BOX(widget);
  gtk_widget_set_allocation(widget, allocation);
  if (box->resized) box->resized(box->resizedData, allocation->width, allocation->height);
  for (const Child& child : *box->children) {
    if (!gtk_widget_get_visible(child.widget)) continue;
    GtkRequisition minimum;
    gtk_widget_get_preferred_size(child.widget, &minimum, nullptr);
    // A rectangle beyond what the toolkit takes is given only as far as it
    // can show it.
    GtkAllocation place;
    // Widened to 64 bits so that adding the box's origin cannot overflow before the bound is
    // applied.
    place.x = fw::ToolkitBound(int64_t{allocation->x} + child.rect.x);
    place.y = fw::ToolkitBound(int64_t{allocation->y} + child.rect.y);
    // A negative size counts as 0, and the minimum wins over a smaller rectangle: height 20 with a
    // minimum of 34 asks for 34, and Draw then shows the top 20.
    const fw::TToolkitSize size = fw::ToolkitSize(std::max(std::max(child.rect.width, 0), minimum.width),
                                                  std::max(std::max(child.rect.height, 0), minimum.height));
    place.width = size.width;
    place.height = size.height;
    gtk_widget_size_allocate(child.widget, &place);
  }
}

gboolean Draw(GtkWidget* widget, cairo_t* cr) {
  for (const Child& child : *FW_PLACE_BOX(widget)->children) {
    if (!HasArea(child.rect)) continue;
    // Save and restore keep each clip to its own child; without them the clips would intersect and
    // later children could vanish.
    cairo_save(cr);
    cairo_rectangle(cr, fw::ToolkitBound(child.rect.x), fw::ToolkitBound(child.rect.y),
                    fw::ToolkitBound(child.rect.width), fw::ToolkitBound(child.rect.height));
    cairo_clip(cr);
    gtk_container_propagate_draw(GTK_CONTAINER(widget), child.widget, cr);
    cairo_restore(cr);
  }
  return FALSE;
}

void Finalize(GObject* object) {
  // Freed only now, since destroying the container still walks the children through Forall.
  delete FW_PLACE_BOX(object)->children;
  G_OBJECT_CLASS(fw_place_box_parent_class)->finalize(object);
}

}  // namespace

static void fw_place_box_class_init(FwPlaceBoxClass* klass) {
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  GtkWidgetClass* widget = GTK_WIDGET_CLASS(klass);
  widget->get_preferred_width = PreferredZero;
  widget->get_preferred_height = PreferredZero;
  widget->size_allocate = SizeAllocate;
  widget->draw = Draw;
  GtkContainerClass* container = GTK_CONTAINER_CLASS(klass);
  container->add = Add;
  container->remove = Remove;
  container->forall = Forall;
}

static void fw_place_box_init(FwPlaceBox* box) {
  gtk_widget_set_has_window(GTK_WIDGET(box), FALSE);
  box->children = new std::vector<Child>;
  box->resized = nullptr;
  box->resizedData = nullptr;
}

namespace fw {

GtkWidget* NewPlaceBox() { return GTK_WIDGET(g_object_new(FW_TYPE_PLACE_BOX, nullptr)); }

void PutInPlaceBox(GtkWidget* widget, GtkWidget* child, const TRect& rect) {
  FwPlaceBox* box = FW_PLACE_BOX(widget);
  box->children->push_back({child, rect});
  // Set before parenting, so that a child without area is not mapped on joining a mapped box.
  gtk_widget_set_child_visible(child, HasArea(rect));
  gtk_widget_set_parent(child, widget);
}

void MoveInPlaceBox(GtkWidget* widget, GtkWidget* child, const TRect& rect) {
  Child* placed = Find(FW_PLACE_BOX(widget), child);
  if (!placed || placed->rect == rect) return;
  placed->rect = rect;
  gtk_widget_set_child_visible(child, HasArea(rect));
  // Allocating again is enough: the box requests zero whatever its children's rectangles are, so
  // no resize need travel up.
  gtk_widget_queue_allocate(widget);
}

void SetPlaceBoxResized(GtkWidget* widget, PlaceBoxResized handler, void* data) {
  FwPlaceBox* box = FW_PLACE_BOX(widget);
  box->resized = handler;
  box->resizedData = data;
}

GtkWidget* DropThemeMinimumHeight(GtkWidget* widget) {
  // Built once and shared by the widgets passed here; added to a widget's own style context, it
  // does not reach that widget's children.
  static GtkCssProvider* provider = [] {
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        css, "entry, button { min-height: 0; padding-top: 2px; padding-bottom: 2px; }", -1, nullptr);
    return css;
  }();
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  return widget;
}

}  // namespace fw
