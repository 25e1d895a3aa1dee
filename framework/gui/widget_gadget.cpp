/*
 * Ties a GTK widget's life, position and visibility to a tree of gadgets. A parent holds its
 * children by shared reference, while a child points back with a plain pointer. The constructor
 * places the widget, but Adopt must follow before the child is re-placed with its parent or can
 * name itself as an event source. A new client size runs down the tree as ClientResized and Place
 * call each other.
 */
#include "framework/gui/widget_gadget.h"

#include <gtk/gtk.h>

#include "framework/events/event_queue.h"
#include "framework/gui/gtk/place_box.h"

namespace fw {

TWidgetGadget::TWidgetGadget(GtkWidget* widget, TWidgetGadget* parent, const TRect& rect)
    : widget_(GTK_WIDGET(g_object_ref_sink(widget))), parent_(parent) {
  HoldRect(rect);
  if (parent_) {
    int32_t x = 0, y = 0;
    parent_->ClientOrigin(x, y);
    PutInPlaceBox(parent_->ContainerForChildren(), widget_, {x + rect.x, y + rect.y, rect.width, rect.height});
    RefreshShown();
  }
}

TWidgetGadget::~TWidgetGadget() {
  // A child may outlive this gadget through another reference, so its plain back pointer must not
  // dangle.
  for (auto& child : children_) child->parent_ = nullptr;
  g_signal_handlers_disconnect_matched(widget_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  if (GtkWidget* container = gtk_widget_get_parent(widget_))
    gtk_container_remove(GTK_CONTAINER(container), widget_);
  if (gtk_widget_is_toplevel(widget_)) gtk_widget_destroy(widget_);
  g_object_unref(widget_);
}

void TWidgetGadget::Adopt(const std::shared_ptr<TWidgetGadget>& self) {
  // A weak reference, since a shared one would keep the gadget alive forever.
  self->self_ = self;
  if (self->parent_) self->parent_->children_.push_back(self);
}

void TWidgetGadget::PostAction(int32_t data) {
  TEvent event;
  event.id = kGadgetAction;
  event.source = Self();
  event.data = data;
  PostEvent(std::move(event));
}

GtkWidget* TWidgetGadget::ContainerForChildren() const {
  // The nearest gadget upwards with a box of its own supplies the container.
  if (GtkWidget* box = ChildBox()) return box;
  return parent_ ? parent_->ContainerForChildren() : nullptr;
}

void TWidgetGadget::ClientOrigin(int32_t& x, int32_t& y) const {
  x = 0;
  y = 0;
}

// Needs a parent, which every gadget in children_ has. With a client origin of 0, 30, a rectangle
// at 10, 5 lands at 10, 35 in the container, while the held one stays 10, 5.
void TWidgetGadget::Place(const TRect& rect) {
  HoldRect(rect);
  int32_t x = 0, y = 0;
  parent_->ClientOrigin(x, y);
  MoveInPlaceBox(parent_->ContainerForChildren(), widget_, {x + rect.x, y + rect.y, rect.width, rect.height});
  // The children follow a change of the client size; those placed in a
  // lent container follow a move as well.
  ClientResized();
}

void TWidgetGadget::ClientResized() {
  for (auto& child : children_) {
    child->Place(child->anchoring_ ? PlaceAnchored(*child->anchoring_, ClientWidth(), ClientHeight())
                                   : child->Rect());
  }
}

void TWidgetGadget::SetAnchoring(int32_t left, int32_t right, int32_t top, int32_t bottom) {
  TAnchoring anchoring{left, right, top, bottom, Rect(), 0, 0};
  if (parent_) {
    anchoring.referenceWidth = parent_->ClientWidth();
    anchoring.referenceHeight = parent_->ClientHeight();
  }
  anchoring_ = anchoring;
}

bool TWidgetGadget::IsShown() const {
  for (const TWidgetGadget* g = this; g; g = g->parent_)
    if (!g->visible_) return false;
  return true;
}

void TWidgetGadget::RefreshShown() {
  // A container of our own hides its children with it; children placed in a
  // lent container must be hidden along with the gadget that lends it.
  bool shown = visible_;
  // The climb stops at the first ancestor with its own box, whose contents GTK hides with it. The
  // child's visible_ is left alone, so it reappears once the lending gadget is shown again.
  for (const TWidgetGadget* g = parent_; shown && g && !g->ChildBox(); g = g->parent_)
    shown = g->visible_;
  gtk_widget_set_visible(widget_, shown);
  if (!ChildBox())
    for (auto& child : children_) child->RefreshShown();
}

void TWidgetGadget::Show() {
  visible_ = true;
  RefreshShown();
}

void TWidgetGadget::Hide() {
  visible_ = false;
  RefreshShown();
}

void TWidgetGadget::Activate() { gtk_widget_grab_focus(widget_); }

uint32_t TWidgetGadget::State() const { return IsShown() ? 0 : kStateHidden; }

TWidgetGadget* AsParent(const GadgetRef& gadget) { return dynamic_cast<TWidgetGadget*>(gadget.get()); }

}  // namespace fw
