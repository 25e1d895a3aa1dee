// The window under a real window manager (openbox), which puts a frame
// round it and redraws that frame after it has moved or resized the window.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <csignal>

#include "framework/gui/window.h"
#include "gui_test_support.h"

namespace fw {
namespace {

using guitest::WaitFor;

// Starts openbox for the test, opens one window under it and checks that the rectangle the
// framework holds is the outer frame, through three rounds of maximizing and restoring. The
// fixture waits until the manager has taken the screen before the body creates the window, and
// stops it afterwards. Each stage waits for the expected state, settles, and compares again, so a
// rectangle that is right at first and then drifts also fails.
constexpr uint32_t kStyle = kWindowTitleBar | kWindowResizable | kWindowMenuBar | kWindowStatusBar;

// True once a window manager has taken the screen.
bool HasProperty(GdkWindow* window, const char* name) {
  // The value is not looked at: up to 4 bytes of whatever type are read, and an empty property
  // counts as absent.
  GdkAtom type = GDK_NONE;
  gint format = 0, length = 0;
  guchar* data = nullptr;
  const bool has = gdk_property_get(window, gdk_atom_intern(name, FALSE), GDK_NONE, 0, 4, FALSE, &type, &format,
                                    &length, &data) &&
                   length > 0;
  g_free(data);
  return has;
}

bool ManagerRuns() { return HasProperty(gdk_get_default_root_window(), "_NET_SUPPORTING_WM_CHECK"); }

class UnderAWindowManager : public ::testing::Test {
 protected:
  void SetUp() override {
    gchar* argv[] = {const_cast<gchar*>("openbox"), nullptr};
    GError* error = nullptr;
    ASSERT_TRUE(g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, &manager_, &error))
        << "cannot start openbox (scripts/install-deps.sh installs it): " << (error ? error->message : "");
    ASSERT_TRUE(WaitFor(ManagerRuns, 30)) << "openbox did not take the screen";
  }
  void TearDown() override {
    // TearDown runs even when SetUp failed, and manager_ may then still be 0; kill with pid 0
    // would send SIGTERM to the test's own process group.
    if (manager_) kill(manager_, SIGTERM);
    if (manager_) g_spawn_close_pid(manager_);
  }
  GPid manager_ = 0;
};

TRect FrameOnScreen(GtkWidget* window) {
  GdkRectangle frame;
  gdk_window_get_frame_extents(gtk_widget_get_window(window), &frame);
  return {frame.x, frame.y, frame.width, frame.height};
}

bool Maximized(GtkWidget* window) {
  return (gdk_window_get_state(gtk_widget_get_window(window)) & GDK_WINDOW_STATE_MAXIMIZED) != 0;
}

TEST_F(UnderAWindowManager, TheHeldRectangleIsTheFrameAsItStandsMaximizedOrNot) {
  const TRect rect{100, 80, 640, 480};
  auto window = CreateWindow(u"Framed", rect.x, rect.y, rect.width, rect.height, nullptr, kStyle);
  window->RefreshMenuBar();
  window->SetStatusText(u"Done");
  GtkWidget* top = window->Widget();
  // The frame comes round the window and the window makes room for it.
  ASSERT_TRUE(WaitFor([&] {
    // The frame property is asked for too, because a window not yet framed can already fill the
    // same rectangle and would end the wait early.
    return gtk_widget_get_mapped(top) && HasProperty(gtk_widget_get_window(top), "_NET_FRAME_EXTENTS") &&
           FrameOnScreen(top) == rect && window->Rect() == rect;
  }, 30))
      << FrameOnScreen(top).x << "," << FrameOnScreen(top).y << " " << FrameOnScreen(top).width << " x "
      << FrameOnScreen(top).height;
  guitest::Settle();
  EXPECT_EQ(window->Rect(), rect);

  // The screen is 1280 x 1024 (tests/support/with-xvfb.sh); a maximized
  // window's frame covers it.
  const TRect screen{0, 0, 1280, 1024};
  // An offset left behind by one round, such as the width of the frame, would carry into the next
  // and show there.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    gtk_window_maximize(GTK_WINDOW(top));
    ASSERT_TRUE(WaitFor([&] { return Maximized(top) && window->Rect() == screen; }, 30))
        << window->Rect().x << "," << window->Rect().y << " " << window->Rect().width << " x "
        << window->Rect().height;
    guitest::Settle();
    EXPECT_EQ(window->Rect(), screen);
    gtk_window_unmaximize(GTK_WINDOW(top));
    ASSERT_TRUE(WaitFor([&] { return !Maximized(top) && window->Rect() == rect; }, 30))
        << window->Rect().x << "," << window->Rect().y << " " << window->Rect().width << " x "
        << window->Rect().height;
    guitest::Settle();
    EXPECT_EQ(window->Rect(), rect);
  }
}

}  // namespace
}  // namespace fw
