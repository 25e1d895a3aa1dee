// The frame a window manager puts round a top-level window. The frame is the
// manager's own window, so a change of it reaches the program through no
// event of the program's windows: TFrameWatch asks the X server for the
// frame's own structure events and reports each move or size change.
#pragma once

#include <gtk/gtk.h>

#include "framework/gui/rect.h"

namespace fw {

// A top-level window's outer rectangle as the X server has it at one moment.
struct TFrameGeometry {
  TRect outer;              // the frame on the screen, or the window itself
  bool framed = false;      // a window manager put the window in a frame
  bool viewable = false;    // the window and its frame are on the screen
  int32_t extraWidth = 0;   // what the frame adds to the window's size
  int32_t extraHeight = 0;
};

class TFrameWatch {
 public:
  using Changed = void (*)(void* data);

  TFrameWatch(Changed changed, void* data);
  ~TFrameWatch();
  TFrameWatch(const TFrameWatch&) = delete;
  TFrameWatch& operator=(const TFrameWatch&) = delete;

  // Asks the X server for the frame round `toplevel` as it stands (the
  // window itself where its parent is the root window, as on a bare
  // desktop), and watches that frame from then on. False when the server
  // cannot tell, as when a window is gone.
  //
  // GDK's own frame extents add the manager's frame extents to the window's
  // size as GDK last heard of it, which lags behind the server while events
  // are queued; this asks the server alone.
  bool Measure(GdkWindow* toplevel, TFrameGeometry& geometry);

 private:
  static GdkFilterReturn OnXEvent(GdkXEvent* xevent, GdkEvent*, gpointer self);

  Changed changed_;
  void* data_;
  unsigned long frame_ = 0;  // the X window of the frame, 0 for none
};

}  // namespace fw
