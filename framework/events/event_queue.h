// The event queue: 256 places, first in first out. A timer tick, gadget
// action, window move or window size that is posted while an event of the
// same id from the same source still waits is merged into that event: the
// waiting event keeps its place and takes the new data, modifier keys, x, y
// and extra object. A new event that finds all places taken is dropped.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "framework/events/event.h"

namespace fw {

class TEventQueue {
 public:
  static constexpr size_t kCapacity = 256;

  // False when the event was dropped because the queue was full.
  bool Post(TEvent event);
  // Takes the oldest waiting event into `event`; false when none waits.
  bool Take(TEvent& event);
  size_t Count() const { return count_; }

 private:
  static bool Merges(int32_t id);
  TEvent& At(size_t position) { return places_[(first_ + position) % kCapacity]; }

  std::array<TEvent, kCapacity> places_;
  size_t first_ = 0;
  size_t count_ = 0;
};

// The framework's one queue, into which the GUI and the timer post.
TEventQueue& EventQueue();
inline bool PostEvent(TEvent event) { return EventQueue().Post(std::move(event)); }

// The event most recently taken by WaitEvent (an empty record before the
// first); it stays current until the next wait.
const TEvent& CurrentEvent();
// Makes `event` the current event (WaitEvent does this with what it takes).
void SetCurrentEvent(TEvent event);

// The events module (stands on the core).
void InitEvents();

}  // namespace fw
