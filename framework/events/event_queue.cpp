#include "framework/events/event_queue.h"

#include <utility>

#include "framework/runtime/module.h"

namespace fw {

bool TEventQueue::Merges(int32_t id) {
  return id == kTimerTick || id == kGadgetAction || id == kWindowMove || id == kWindowSize;
}

bool TEventQueue::Post(TEvent event) {
  if (Merges(event.id)) {
    for (size_t i = 0; i < count_; ++i) {
      TEvent& waiting = At(i);
      if (waiting.id == event.id && waiting.source == event.source) {
        waiting.data = event.data;
        waiting.modifiers = event.modifiers;
        waiting.x = event.x;
        waiting.y = event.y;
        waiting.extra = std::move(event.extra);
        return true;
      }
    }
  }
  if (count_ == kCapacity) return false;
  At(count_) = std::move(event);
  ++count_;
  return true;
}

bool TEventQueue::Take(TEvent& event) {
  if (count_ == 0) return false;
  // Moving out leaves the place without references to the event's objects.
  event = std::exchange(places_[first_], TEvent{});
  first_ = (first_ + 1) % kCapacity;
  --count_;
  return true;
}

namespace {
// Kept for the whole run and never destroyed, so no event's objects are
// freed while the program is ending.
struct TEventState {
  TEventQueue queue;
  TEvent current;
};
TEventState& State() {
  static TEventState* state = new TEventState;
  return *state;
}
}  // namespace

TEventQueue& EventQueue() { return State().queue; }
const TEvent& CurrentEvent() { return State().current; }
void SetCurrentEvent(TEvent event) { State().current = std::move(event); }

void InitEvents() {
  static OnceFlag once;
  if (!once.Claim()) return;
  InitCore();
  EventQueue();
}

}  // namespace fw
