#include "framework/gui/web_view.h"

#include <webkit2/webkit2.h>

#include "framework/gui/web_address.h"

namespace fw {
namespace {

GtkWidget* RefuseNewWindow(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

}  // namespace

TWebView::TWebView(TWidgetGadget* parent, const TRect& rect) : TWidgetGadget(webkit_web_view_new(), parent, rect) {
  g_signal_connect(Widget(), "create", G_CALLBACK(RefuseNewWindow), nullptr);
  // The blank page loads once the code that creates the view has run on:
  // the browser takes the view's visibility when its first page starts, and
  // a view created only to be hidden at once must not count as shown.
  g_idle_add_full(G_PRIORITY_HIGH_IDLE, [](gpointer view) -> gboolean {
    if (!webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view))) webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "about:blank");
    return G_SOURCE_REMOVE;
  }, g_object_ref(Widget()), g_object_unref);
}

void TWebView::Navigate(const Text& address) {
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(Widget()), AddressToUtf8(address).c_str());
}

uint32_t TWebView::State() const {
  const bool loading = webkit_web_view_is_loading(WEBKIT_WEB_VIEW(Widget()));
  return TWidgetGadget::State() | (loading ? kStateLoading : 0);
}

std::string TWebView::Address() const {
  const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(Widget()));
  return uri ? uri : "";
}

std::shared_ptr<TWebView> CreateWebView(int32_t x, int32_t y, int32_t width, int32_t height,
                                        const GadgetRef& parent, uint32_t /*style*/) {
  return Adopted(new TWebView(AsParent(parent), {x, y, width, height}));
}

}  // namespace fw
