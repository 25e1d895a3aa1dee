/*
 * Takes an event already waiting without running GLib; otherwise blocks in GLib, one iteration at
 * a time.
 */
#include "framework/events/wait_event.h"

#include <glib.h>

#include "framework/events/event_queue.h"

namespace fw {

int32_t WaitEvent() {
  TEvent event;
  while (!EventQueue().Take(event)) g_main_context_iteration(nullptr, TRUE);
  const int32_t id = event.id;
  SetCurrentEvent(std::move(event));
  return id;
}

}  // namespace fw
