// Menus: the menu bar of a window and the menu items in it. A chosen item
// that opens no menu of its own posts a "MenuAction" with its tag as data and
// no source.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/gui/gadget.h"

typedef struct _GtkWidget GtkWidget;

namespace fw {

// What menu items can be put in: a menu bar, or an item that then opens a menu.
class TMenuParent : public TGadget {
 public:
  ~TMenuParent() override;

 protected:
  friend std::shared_ptr<TGadget> CreateMenuItem(const Text&, int32_t, const GadgetRef&);
  // The menu shell new items go into (an item makes its menu on first use).
  virtual GtkWidget* Shell() = 0;
  std::vector<GadgetRef> items_;
};

class TMenuBar : public TMenuParent {
 public:
  explicit TMenuBar(GtkWidget* menuBar);
  ~TMenuBar() override;
  // Shows every item created so far.
  void Refresh();

 private:
  GtkWidget* Shell() override { return menuBar_; }
  GtkWidget* menuBar_;
};

class TMenuItem : public TMenuParent {
 public:
  TMenuItem(const Text& text, int32_t tag);
  ~TMenuItem() override;
  int32_t Tag() const { return tag_; }
  GtkWidget* Widget() const { return item_; }

 private:
  GtkWidget* Shell() override;
  struct Signals;

  GtkWidget* item_;
  int32_t tag_;
};

// `parent` is a window's menu bar or another menu item. No hot key is bound.
std::shared_ptr<TGadget> CreateMenuItem(const Text& text, int32_t tag, const GadgetRef& parent);

}  // namespace fw
