// TTimer: a periodic timer that posts one "TimerTick" per tick, its source
// the timer and its data the count of ticks so far (from 1). It runs until
// the program ends, whether or not anything holds it.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/object.h"

namespace fw {

class TTimer : public TObject {
 public:
  int32_t Ticks() const { return ticks_; }

 private:
  friend std::shared_ptr<TTimer> CreateTimer(double rate, ObjectRef eventObject);
  struct Source;

  int32_t ticks_ = 0;
  ObjectRef eventObject_;  // goes with every tick as the event's extra object
};

// `rate` ticks a second (above 0).
std::shared_ptr<TTimer> CreateTimer(double rate, ObjectRef eventObject = nullptr);

// The timer module (stands on the events).
void InitTimer();

}  // namespace fw
