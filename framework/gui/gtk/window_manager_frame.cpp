#include "framework/gui/gtk/window_manager_frame.h"

// Xlib's macros (None, Bool, Status) stay in this file.
#include <gdk/gdkx.h>

namespace fw {
namespace {

// The child of the root window that holds `window` (the window itself on a
// bare desktop), 0 when the server cannot tell.
::Window TopOf(Display* display, ::Window window) {
  for (;;) {
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root || parent == 0) return window;
    window = parent;
  }
}

// `window`'s rectangle, its border included; x and y are in its parent.
bool GeometryOf(Display* display, ::Window window, TRect& rect) {
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth)) return false;
  rect = {x, y, static_cast<int32_t>(width + 2 * border), static_cast<int32_t>(height + 2 * border)};
  return true;
}

bool Viewable(Display* display, ::Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

}  // namespace

TFrameWatch::TFrameWatch(Changed changed, void* data) : changed_(changed), data_(data) {
  gdk_window_add_filter(nullptr, OnXEvent, this);
}

// The frame's events stay selected until the frame goes; no filter takes
// them, and GDK drops the events of windows it does not know.
TFrameWatch::~TFrameWatch() { gdk_window_remove_filter(nullptr, OnXEvent, this); }

bool TFrameWatch::Measure(GdkWindow* toplevel, TFrameGeometry& geometry) {
  if (!GDK_IS_X11_WINDOW(toplevel)) return false;
  GdkDisplay* display = gdk_window_get_display(toplevel);
  Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
  const ::Window own = GDK_WINDOW_XID(toplevel);
  // The frame may be gone by the time a request reaches the server.
  gdk_x11_display_error_trap_push(display);
  const ::Window top = TopOf(xdisplay, own);
  TRect client;
  bool known = top && GeometryOf(xdisplay, top, geometry.outer);
  geometry.framed = known && top != own;
  if (geometry.framed) {
    known = GeometryOf(xdisplay, own, client);
    geometry.extraWidth = geometry.outer.width - client.width;
    geometry.extraHeight = geometry.outer.height - client.height;
    if (top != frame_) XSelectInput(xdisplay, top, StructureNotifyMask);
  } else {
    geometry.extraWidth = geometry.extraHeight = 0;
  }
  // A window manager minimizes a window by unmapping it or its frame; a
  // window is viewable only while it and every window round it are mapped.
  geometry.viewable = known && Viewable(xdisplay, own);
  const bool failed = gdk_x11_display_error_trap_pop(display) != 0;
  frame_ = !failed && geometry.framed ? top : 0;
  return known && !failed;
}

GdkFilterReturn TFrameWatch::OnXEvent(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* self = static_cast<TFrameWatch*>(data);
  const XEvent* event = static_cast<const XEvent*>(xevent);
  if (!self->frame_ || event->xany.window != self->frame_) return GDK_FILTER_CONTINUE;
  if (event->type == DestroyNotify) self->frame_ = 0;
  if (event->type == ConfigureNotify) self->changed_(self->data_);
  return GDK_FILTER_CONTINUE;
}

}  // namespace fw
