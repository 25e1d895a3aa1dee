// TWidgetGadget: a gadget that owns a GTK widget and has a place in its
// parent's client area (every kind but the menu items). It keeps its
// anchoring and visibility, and places its children's widgets from their
// held rectangles, so the geometry is known the moment a gadget is created.
//
// No GTK header here: the program's code creates and works gadgets through
// these headers without including the toolkit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/gui/anchoring.h"
#include "framework/gui/gadget.h"

typedef struct _GtkWidget GtkWidget;

namespace fw {

class TWidgetGadget : public TGadget {
 public:
  ~TWidgetGadget() override;

  void Show() override;
  void Hide() override;
  void Activate() override;
  uint32_t State() const override;

  // The size of the area in which the gadget's children are placed.
  virtual int32_t ClientWidth() const { return Rect().width; }
  virtual int32_t ClientHeight() const { return Rect().height; }

  // Modes of the left, right, top and bottom edges (kAnchorFree or
  // kAnchorKeep); the gadget's rectangle and its parent's client size now
  // are the reference for every later placement.
  void SetAnchoring(int32_t left, int32_t right, int32_t top, int32_t bottom);

  TWidgetGadget* Parent() const { return parent_; }
  GtkWidget* Widget() const { return widget_; }
  // Shown itself and inside shown containers.
  bool IsShown() const;
  // Where the client area lies in the container that holds the children's
  // widgets (see ChildBox).
  virtual void ClientOrigin(int32_t& x, int32_t& y) const;

  // Called by every creation function with the new gadget: its parent takes
  // a reference to it, and it becomes the source of its own events.
  static void Adopt(const std::shared_ptr<TWidgetGadget>& gadget);

 protected:
  // Takes a reference on `widget`. A gadget with a parent is put at `rect`
  // in the parent's client area at once; a top-level one holds `rect` as its
  // outer rectangle.
  TWidgetGadget(GtkWidget* widget, TWidgetGadget* parent, const TRect& rect);

  // Where the children's widgets go, and where this gadget's client area
  // lies in that container. By default the children go into a container of
  // the gadget's own (a window, a panel); a gadget without one (the tab
  // strip) lends its parent's, offset by its own client area.
  virtual GtkWidget* ChildBox() const { return nullptr; }

  // Re-places every child by its anchoring after the client area changed.
  void ClientResized();
  ObjectRef Self() const { return self_.lock(); }
  // Posts the gadget's "GadgetAction" with `data`, the gadget its source.
  void PostAction(int32_t data);

 private:
  void Place(const TRect& rect);
  void RefreshShown();
  GtkWidget* ContainerForChildren() const;

  GtkWidget* widget_;
  TWidgetGadget* parent_;
  std::vector<std::shared_ptr<TWidgetGadget>> children_;
  std::optional<TAnchoring> anchoring_;
  bool visible_ = true;
  std::weak_ptr<TWidgetGadget> self_;
};

// Takes a newly built gadget into a reference and hands it to its parent.
template <typename T>
std::shared_ptr<T> Adopted(T* gadget) {
  std::shared_ptr<T> ref(gadget);
  TWidgetGadget::Adopt(ref);
  return ref;
}

// A gadget given as a parent, as the widget kind; null for none (or for a
// kind that holds no children).
TWidgetGadget* AsParent(const GadgetRef& gadget);

}  // namespace fw
