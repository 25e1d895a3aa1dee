/*
 * Turns GLib timeouts into queued kTimerTick events. Ticks arrive only while the GLib main context
 * runs, as it does inside WaitEvent.
 */
#include "framework/events/timer.h"

#include <glib.h>

#include <cmath>

#include "framework/events/event_queue.h"
#include "framework/runtime/module.h"

namespace fw {

// The GLib source that drives a timer holds it, so it lives as long as the
// source.
struct TTimer::Source {
  using Holder = std::shared_ptr<TTimer>;

  static gboolean OnTick(gpointer data) {
    const Holder& timer = *static_cast<Holder*>(data);
    // Counts even when the queue merges ticks: if ticks 3, 4 and 5 come before a take, one event
    // with data 5 waits.
    ++timer->ticks_;
    TEvent event;
    event.id = kTimerTick;
    event.source = timer;
    event.data = timer->ticks_;
    event.extra = timer->eventObject_;
    PostEvent(std::move(event));
    return G_SOURCE_CONTINUE;
  }
  static void Release(gpointer data) { delete static_cast<Holder*>(data); }
};

std::shared_ptr<TTimer> CreateTimer(double rate, ObjectRef eventObject) {
  auto timer = std::make_shared<TTimer>();
  timer->eventObject_ = std::move(eventObject);
  // A rate of 3 gives 333 ms; 5000 rounds to 0 and is raised to 1; 0 or below gives 1000.
  const double period = rate > 0 ? std::round(1000.0 / rate) : 1000.0;
  const auto interval = static_cast<guint>(period < 1 ? 1 : period);
  g_timeout_add_full(G_PRIORITY_DEFAULT, interval, TTimer::Source::OnTick, new TTimer::Source::Holder(timer),
                     TTimer::Source::Release);
  return timer;
}

void InitTimer() {
  static OnceFlag once;
  if (!once.Claim()) return;
  InitEvents();
}

}  // namespace fw
