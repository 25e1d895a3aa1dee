// TWindow: a top-level window with its menu bar and status bar. Its held
// rectangle is its outer rectangle in screen coordinates (the window
// manager's frame included where there is one): the one it was created with,
// then what the system reports, taken when the window moves (unless it is
// maximized) and when its size changes (unless it is left minimized), and
// taken again when the window manager's frame around it changes afterwards
// (as it does on a maximize), so that it is the frame as it stands. Moves
// and size changes are posted as "WindowMove" and "WindowSize" events as
// well; closing the window posts "WindowClose" and leaves it open. A window
// larger than the toolkit can show is shown at the largest size it can, and
// holds the size it was given.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/gui/held_rect.h"
#include "framework/gui/menu_item.h"
#include "framework/gui/widget_gadget.h"

namespace fw {

// Window style flags.
constexpr uint32_t kWindowTitleBar = 1;
constexpr uint32_t kWindowResizable = 2;
constexpr uint32_t kWindowMenuBar = 4;
constexpr uint32_t kWindowStatusBar = 8;
constexpr uint32_t kWindowHidden = 64;

class TButton;
class TFrameWatch;

class TWindow : public TWidgetGadget {
 public:
  ~TWindow() override;

  // Inside the frame, below the menu bar and above the status bar; worked
  // out from the window's size, so it is right before GTK has allocated
  // anything (zero or less for a very small window).
  int32_t ClientWidth() const override;
  int32_t ClientHeight() const override;

  void Activate() override;
  void SetStatusText(const Text& text) override;
  Text StatusText() const;

  // The parent for the window's top-level menus.
  GadgetRef MenuBar() const { return menuBar_; }
  // Shows every menu item created so far.
  void RefreshMenuBar();

  // The button with the OK-button style: Enter pressed in the window's
  // controls clicks it (a web page keeps its own keys).
  void SetOkButton(GtkWidget* button);

 private:
  friend std::shared_ptr<TWindow> CreateWindow(const Text&, int32_t, int32_t, int32_t, int32_t,
                                               const GadgetRef&, uint32_t);
  TWindow(GtkWidget* window, const TRect& rect, uint32_t style);
  GtkWidget* ChildBox() const override { return client_; }
  int32_t BarsHeight() const;
  void LayOut(int32_t width, int32_t height);
  void RootResized(int32_t width, int32_t height);
  void TakeConfigure(int32_t x, int32_t y, int32_t width, int32_t height);
  bool TakeOuter(bool again);
  void TakeAgain();
  void MatchFrame(int32_t extraWidth, int32_t extraHeight);
  void Post(int32_t id, int32_t x, int32_t y);
  void PostTaken();
  struct Signals;

  GtkWidget* root_;
  GtkWidget* menuBarWidget_;
  GtkWidget* client_;
  GtkWidget* statusBar_;
  unsigned statusContext_;
  std::shared_ptr<TMenuBar> menuBar_;
  GtkWidget* okButton_ = nullptr;
  // The outer rectangle the window was created with. A configure that comes
  // before the window manager has placed the window (on a busy desktop, one
  // at 0, 0) changes the held rectangle, not this.
  const TRect created_;
  // The window's size inside the frame: the given size at first, then what
  // GTK allocates.
  int32_t innerWidth_;
  int32_t innerHeight_;
  // What the last configure reported, to tell moves from size changes.
  bool configured_ = false;
  int32_t lastX_ = 0, lastY_ = 0, lastWidth_ = 0, lastHeight_ = 0;
  THeldRect outer_;
  // What the last move or size change found, and the held rectangle before
  // it took anything, so that it can be taken again with the frame settled.
  TWindowReport lastReport_;
  THeldRect beforeLastTake_;
  bool frameMatched_ = false;
  // The last move or size change could not be taken yet (the frame did not
  // fit round the window); it is taken with the next one, or once the frame
  // changes.
  bool pending_ = false;
  // The window's state (GdkWindowState flags) as the events delivered so far
  // have it.
  uint32_t eventState_ = 0;
  // Takes the rectangle again whenever the window manager's frame moves or
  // changes size, which it may do after the window's own configure.
  std::unique_ptr<TFrameWatch> frameWatch_;
};

// `x`, `y`, `width`, `height`: the outer rectangle in screen coordinates.
// No parent: the window stands on the desktop.
std::shared_ptr<TWindow> CreateWindow(const Text& title, int32_t x, int32_t y, int32_t width,
                                      int32_t height, const GadgetRef& parent, uint32_t style);

}  // namespace fw
