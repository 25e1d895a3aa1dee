#include "framework/gui/window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>

#include "framework/events/event_queue.h"
#include "framework/gui/gtk/place_box.h"
#include "framework/gui/gtk/toplevel_focus.h"
#include "framework/gui/gtk/window_manager_frame.h"
#include "framework/gui/toolkit_bounds.h"

namespace fw {
namespace {

int32_t NaturalHeight(GtkWidget* widget) {
  if (!gtk_widget_get_visible(widget)) return 0;
  gint minimum = 0, natural = 0;
  gtk_widget_get_preferred_height(widget, &minimum, &natural);
  return natural;
}

GtkWidget* AddShown(GtkWidget* root, GtkWidget* child, bool shown) {
  PutInPlaceBox(root, child, TRect{});
  gtk_widget_set_visible(child, shown);
  return child;
}

}  // namespace

struct TWindow::Signals {
  static void OnRootResized(void* self, int32_t width, int32_t height) {
    static_cast<TWindow*>(self)->RootResized(width, height);
  }
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure* configure, TWindow* self) {
    self->TakeConfigure(configure->x, configure->y, configure->width, configure->height);
    return FALSE;
  }
  // The window manager sets the frame's extents when it has drawn the frame,
  // and moves and sizes the frame itself, either of which may be after it
  // reported the window's new place and size.
  static void OnFrameChanged(void* self) { static_cast<TWindow*>(self)->TakeAgain(); }
  static gboolean OnProperty(GtkWidget*, GdkEventProperty* property, TWindow* self) {
    if (property->atom == gdk_atom_intern_static_string("_NET_FRAME_EXTENTS")) self->TakeAgain();
    return FALSE;
  }
  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* state, TWindow* self) {
    self->eventState_ = static_cast<uint32_t>(state->new_window_state);
    return FALSE;
  }
  static gboolean OnDelete(GtkWidget*, GdkEvent*, TWindow* self) {
    self->Post(kWindowClose, 0, 0);
    return TRUE;  // the application decides; the window stays
  }
  static gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* key, TWindow* self) {
    const bool enter = key->keyval == GDK_KEY_Return || key->keyval == GDK_KEY_KP_Enter ||
                       key->keyval == GDK_KEY_ISO_Enter;
    if (!enter || !self->okButton_ || !gtk_widget_is_sensitive(self->okButton_)) return FALSE;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
    if (focus && gtk_widget_get_ancestor(focus, WEBKIT_TYPE_WEB_VIEW)) return FALSE;
    gtk_button_clicked(GTK_BUTTON(self->okButton_));
    return TRUE;
  }
};

TWindow::TWindow(GtkWidget* window, const TRect& rect, uint32_t style)
    : TWidgetGadget(window, nullptr, rect),
      root_(NewPlaceBox()),
      menuBarWidget_(AddShown(root_, gtk_menu_bar_new(), style & kWindowMenuBar)),
      client_(AddShown(root_, NewPlaceBox(), true)),
      statusBar_(AddShown(root_, gtk_statusbar_new(), style & kWindowStatusBar)),
      statusContext_(gtk_statusbar_get_context_id(GTK_STATUSBAR(statusBar_), "status")),
      menuBar_(std::make_shared<TMenuBar>(menuBarWidget_)),
      created_(rect),
      innerWidth_(rect.width),
      innerHeight_(rect.height),
      outer_{rect, rect},
      beforeLastTake_{rect, rect} {
  GtkWindow* w = GTK_WINDOW(window);
  gtk_window_set_decorated(w, (style & kWindowTitleBar) != 0);
  gtk_window_set_resizable(w, (style & kWindowResizable) != 0);
  gtk_container_add(GTK_CONTAINER(window), root_);
  gtk_widget_show(root_);
  SetPlaceBoxResized(root_, Signals::OnRootResized, this);
  LayOut(innerWidth_, innerHeight_);

  // No frame is known yet, so the window's own size is the outer size;
  // MatchFrame makes room for a frame once the window manager adds one.
  const TToolkitSize size = ToolkitSize(std::max(rect.width, 1), std::max(rect.height, 1));
  gtk_window_set_default_size(w, size.width, size.height);
  gtk_window_move(w, ToolkitBound(rect.x), ToolkitBound(rect.y));

  gtk_widget_add_events(window, GDK_STRUCTURE_MASK | GDK_KEY_PRESS_MASK | GDK_PROPERTY_CHANGE_MASK);
  g_signal_connect(window, "configure-event", G_CALLBACK(Signals::OnConfigure), this);
  g_signal_connect(window, "property-notify-event", G_CALLBACK(Signals::OnProperty), this);
  g_signal_connect(window, "delete-event", G_CALLBACK(Signals::OnDelete), this);
  g_signal_connect(window, "key-press-event", G_CALLBACK(Signals::OnKeyPress), this);
  g_signal_connect(window, "window-state-event", G_CALLBACK(Signals::OnWindowState), this);
  FocusWhenMapped(window);
  frameWatch_ = std::make_unique<TFrameWatch>(Signals::OnFrameChanged, this);
}

TWindow::~TWindow() {
  // The root box outlives the window while GTK holds it; it must not call
  // back into a window that is gone. (The window's signal handlers go by
  // their data in ~TWidgetGadget.)
  SetPlaceBoxResized(root_, nullptr, nullptr);
  if (okButton_) g_object_remove_weak_pointer(G_OBJECT(okButton_), reinterpret_cast<gpointer*>(&okButton_));
}

int32_t TWindow::BarsHeight() const { return NaturalHeight(menuBarWidget_) + NaturalHeight(statusBar_); }

int32_t TWindow::ClientWidth() const { return innerWidth_; }
int32_t TWindow::ClientHeight() const { return innerHeight_ - BarsHeight(); }

void TWindow::LayOut(int32_t width, int32_t height) {
  const int32_t menuHeight = NaturalHeight(menuBarWidget_);
  const int32_t statusHeight = NaturalHeight(statusBar_);
  MoveInPlaceBox(root_, menuBarWidget_, {0, 0, width, menuHeight});
  MoveInPlaceBox(root_, client_, {0, menuHeight, width, height - menuHeight - statusHeight});
  MoveInPlaceBox(root_, statusBar_, {0, height - statusHeight, width, statusHeight});
}

void TWindow::RootResized(int32_t width, int32_t height) {
  innerWidth_ = width;
  innerHeight_ = height;
  LayOut(width, height);
  ClientResized();
}

void TWindow::RefreshMenuBar() {
  menuBar_->Refresh();
  LayOut(innerWidth_, innerHeight_);
  ClientResized();
}

void TWindow::Activate() { gtk_window_present(GTK_WINDOW(Widget())); }

void TWindow::SetStatusText(const Text& text) {
  GtkStatusbar* bar = GTK_STATUSBAR(statusBar_);
  gtk_statusbar_remove_all(bar, statusContext_);
  gtk_statusbar_push(bar, statusContext_, ToUtf8(text).c_str());
}

Text TWindow::StatusText() const {
  GtkWidget* area = gtk_statusbar_get_message_area(GTK_STATUSBAR(statusBar_));
  GList* children = gtk_container_get_children(GTK_CONTAINER(area));
  Text text;
  if (children && GTK_IS_LABEL(children->data)) text = FromUtf8(gtk_label_get_text(GTK_LABEL(children->data)));
  g_list_free(children);
  return text;
}

void TWindow::SetOkButton(GtkWidget* button) {
  if (okButton_) g_object_remove_weak_pointer(G_OBJECT(okButton_), reinterpret_cast<gpointer*>(&okButton_));
  okButton_ = button;
  if (okButton_) g_object_add_weak_pointer(G_OBJECT(okButton_), reinterpret_cast<gpointer*>(&okButton_));
}

void TWindow::Post(int32_t id, int32_t x, int32_t y) {
  TEvent event;
  event.id = id;
  event.source = Self();
  event.x = x;
  event.y = y;
  PostEvent(std::move(event));
}

void TWindow::TakeConfigure(int32_t x, int32_t y, int32_t width, int32_t height) {
  GdkWindow* window = gtk_widget_get_window(Widget());
  if (!window) return;
  const bool moved = !configured_ || x != lastX_ || y != lastY_;
  const bool sized = !configured_ || width != lastWidth_ || height != lastHeight_;
  configured_ = true;
  lastX_ = x;
  lastY_ = y;
  lastWidth_ = width;
  lastHeight_ = height;
  if (!moved && !sized && !pending_) return;

  // A change that could not be taken yet is taken with this one.
  if (!pending_) beforeLastTake_ = outer_;
  lastReport_.moved = moved || (pending_ && lastReport_.moved);
  lastReport_.sized = sized || (pending_ && lastReport_.sized);
  TakeOuter(false);
  if (!pending_) PostTaken();
}

// Takes the outer rectangle for the last move or size change: the configure
// itself on a bare desktop, the window manager's frame as the X server has
// it now where there is one. True when the held rectangle changed.
// `again`: the frame changed after that move or size change, which is taken
// again with the frame as it now stands, unless the window is minimized by
// now (its frame is then not what the user sees, and the change was taken
// when it came).
bool TWindow::TakeOuter(bool again) {
  GdkWindow* window = gtk_widget_get_window(Widget());
  TFrameGeometry geometry;
  if (!window || !configured_ || !frameWatch_->Measure(window, geometry)) return false;
  if (!geometry.framed) {
    // No frame: the configure is the outer rectangle, with the window's state
    // as it was when the configure came, in the order of the events (GDK's
    // own state and the server's may already be past it, as when a resize
    // is followed at once by a minimize).
    lastReport_.outer = {lastX_, lastY_, lastWidth_, lastHeight_};
    lastReport_.maximized = (eventState_ & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    lastReport_.minimized = (eventState_ & GDK_WINDOW_STATE_ICONIFIED) != 0;
  } else {
    // The frame is the window manager's own, known only as the server has it
    // now; a frame that is not on the screen is a minimized window's.
    const GdkWindowState state = gdk_window_get_state(window);
    const bool minimized = (state & GDK_WINDOW_STATE_ICONIFIED) != 0 || !geometry.viewable;
    if (again && minimized) return false;
    // A frame smaller than the window in it is one the manager is animating
    // (as openbox does on a minimize) or has rolled up: not where the window
    // stands.
    // The change waits for the next configure or frame change.
    if (geometry.extraWidth < 0 || geometry.extraHeight < 0) {
      if (!again) pending_ = true;
      return false;
    }
    if (!frameMatched_ && (geometry.extraWidth > 0 || geometry.extraHeight > 0))
      MatchFrame(geometry.extraWidth, geometry.extraHeight);
    lastReport_.outer = geometry.outer;
    lastReport_.maximized = (state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    lastReport_.minimized = minimized;
  }
  pending_ = false;
  const TRect before = outer_.held;
  outer_ = beforeLastTake_;
  outer_.Take(lastReport_);
  HoldRect(outer_.held);
  return outer_.held != before;
}

void TWindow::TakeAgain() {
  const bool wasPending = pending_;
  if (TakeOuter(true) || (wasPending && !pending_)) PostTaken();
}

void TWindow::PostTaken() {
  const TRect held = outer_.held;
  if (lastReport_.moved) Post(kWindowMove, held.x, held.y);
  if (lastReport_.sized) Post(kWindowSize, held.width, held.height);
}

// A window manager's frame came round the window: shrink the window by the
// frame, once, so that the outer rectangle is the one it was created with
// (as far as the toolkit can show it).
void TWindow::MatchFrame(int32_t extraWidth, int32_t extraHeight) {
  frameMatched_ = true;
  const TToolkitSize size = ToolkitSize(created_.width, created_.height);
  gtk_window_resize(GTK_WINDOW(Widget()), std::max(size.width - extraWidth, 1), std::max(size.height - extraHeight, 1));
  gtk_window_move(GTK_WINDOW(Widget()), ToolkitBound(created_.x), ToolkitBound(created_.y));
}

std::shared_ptr<TWindow> CreateWindow(const Text& title, int32_t x, int32_t y, int32_t width,
                                      int32_t height, const GadgetRef& /*parent*/, uint32_t style) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(widget), ToUtf8(title).c_str());
  auto window = Adopted(new TWindow(widget, {x, y, width, height}, style));
  if (style & kWindowHidden) window->Hide();
  else window->Show();
  return window;
}

}  // namespace fw
