// TWebView: an embedded web browser. A new view shows "about:blank". A
// followed link loads in the same view, the browser's own context menu is
// there, and a page's request for a new window is refused. Its state has
// kStateLoading while its page is not complete.
#pragma once

#include <string>

#include "framework/gui/widget_gadget.h"

namespace fw {

class TWebView : public TWidgetGadget {
 public:
  // Starts loading `address` (its code units unchanged) and returns at once.
  void Navigate(const Text& address) override;
  uint32_t State() const override;
  // The address of the page the view shows or loads.
  std::string Address() const;

 private:
  friend std::shared_ptr<TWebView> CreateWebView(int32_t, int32_t, int32_t, int32_t, const GadgetRef&, uint32_t);
  TWebView(TWidgetGadget* parent, const TRect& rect);
};

std::shared_ptr<TWebView> CreateWebView(int32_t x, int32_t y, int32_t width, int32_t height,
                                        const GadgetRef& parent, uint32_t style);

}  // namespace fw
