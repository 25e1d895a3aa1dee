// TTabStrip: a row of tabs over one page area that all tabs share. Its
// children are placed over the page area. Only the user's choice of a tab
// posts a "GadgetAction"; adding tabs posts nothing.
#pragma once

#include "framework/gui/widget_gadget.h"

namespace fw {

class TTabStrip : public TWidgetGadget {
 public:
  // The page area below the row of tabs.
  int32_t ClientWidth() const override { return Rect().width - chromeWidth_; }
  int32_t ClientHeight() const override { return Rect().height - chromeHeight_; }
  void ClientOrigin(int32_t& x, int32_t& y) const override;

  int32_t SelectedItem() const override;
  // Appends a tab; the first tab of an empty strip becomes the selected one.
  void AddTab(const Text& text);
  int32_t TabCount() const;
  Text TabText(int32_t index) const;

 private:
  friend std::shared_ptr<TTabStrip> CreateTabStrip(int32_t, int32_t, int32_t, int32_t, const GadgetRef&,
                                                   uint32_t);
  TTabStrip(TWidgetGadget* parent, const TRect& rect);
  bool TakePageArea();
  struct Signals;

  bool adding_ = false;
  // The page area's place in the strip, and what the strip takes around it.
  int32_t pageX_ = 0, pageY_ = 0, chromeWidth_ = 0, chromeHeight_ = 0;
};

std::shared_ptr<TTabStrip> CreateTabStrip(int32_t x, int32_t y, int32_t width, int32_t height,
                                          const GadgetRef& parent, uint32_t style);

}  // namespace fw
