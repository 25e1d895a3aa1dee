#include "gui_test_support.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "framework/events/event_queue.h"
#include "framework/gui/gui.h"

namespace guitest {

bool WaitFor(const std::function<bool()>& condition, double seconds) {
  const gint64 deadline = g_get_monotonic_time() + static_cast<gint64>(seconds * G_USEC_PER_SEC);
  while (!condition()) {
    if (g_get_monotonic_time() > deadline) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
  }
  return true;
}

void Settle() {
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

std::vector<fw::TEvent> TakeEvents() {
  std::vector<fw::TEvent> events;
  fw::TEvent event;
  while (fw::EventQueue().Take(event)) events.push_back(event);
  return events;
}

}  // namespace guitest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // WebKit on a virtual display without GPU: no compositing, no DMA-BUF
  // renderer, and no accessibility bus to look for.
  g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", FALSE);
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  g_setenv("NO_AT_BRIDGE", "1", FALSE);
  // Listing the tests needs no display.
  if (!::testing::GTEST_FLAG(list_tests)) fw::InitGui();
  return RUN_ALL_TESTS();
}
