// TEvent: the framework's event record, and the ids of the events it posts.
#pragma once

#include <cstdint>
#include <memory>

#include "framework/runtime/object.h"

namespace fw {

// Event ids.
constexpr int32_t kTimerTick = 0x801;      // source the timer, data the tick count from 1
constexpr int32_t kGadgetAction = 0x2001;  // source the gadget
constexpr int32_t kWindowMove = 0x4001;    // source the window, x and y its new position
constexpr int32_t kWindowSize = 0x4002;    // source the window, x and y its new width and height
constexpr int32_t kWindowClose = 0x4003;   // source the window
constexpr int32_t kMenuAction = 0x8001;    // no source, data the menu item's tag

struct TEvent {
  int32_t id = 0;
  ObjectRef source;  // the gadget or timer that caused it; none for a menu action
  int32_t data = 0;
  uint32_t modifiers = 0;
  int32_t x = 0;
  int32_t y = 0;
  ObjectRef extra;
};

}  // namespace fw
