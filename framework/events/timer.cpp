#include "framework/events/timer.h"

#include <glib.h>

#include <cmath>

#include "framework/events/event_queue.h"
#include "framework/runtime/module.h"

namespace fw {

int TTimer::OnTick(void* data) {
  auto& timer = *static_cast<std::shared_ptr<TTimer>*>(data);
  ++timer->ticks_;
  TEvent event;
  event.id = kTimerTick;
  event.source = timer;
  event.data = timer->ticks_;
  event.extra = timer->eventObject_;
  PostEvent(std::move(event));
  return G_SOURCE_CONTINUE;
}

std::shared_ptr<TTimer> CreateTimer(double rate, ObjectRef eventObject) {
  auto timer = std::make_shared<TTimer>();
  timer->eventObject_ = std::move(eventObject);
  const double period = rate > 0 ? std::round(1000.0 / rate) : 1000.0;
  const auto interval = static_cast<guint>(period < 1 ? 1 : period);
  // The GLib source holds the timer, so it lives as long as the source.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, interval, &TTimer::OnTick,
      new std::shared_ptr<TTimer>(timer),
      [](gpointer data) { delete static_cast<std::shared_ptr<TTimer>*>(data); });
  return timer;
}

void InitTimer() {
  static OnceFlag once;
  if (!once.Claim()) return;
  InitEvents();
}

}  // namespace fw
