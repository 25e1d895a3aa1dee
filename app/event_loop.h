// The event loop's decisions: what one event does to the search window.
// Kept apart from the waiting so that it runs without a display.
#pragma once

#include "app/search_window.h"
#include "framework/events/event.h"

namespace app {

constexpr int32_t kEnterKey = 13;

// What the loop asks of the framework beyond the gadgets themselves.
class TLoopServices {
 public:
  virtual ~TLoopServices() = default;
  virtual void SetAppTitle(const fw::Text& title) = 0;
  // Shows an information message; returns when the user has closed it.
  virtual void ShowInformation(const fw::Text& text) = 0;
  // Writes "window.dat" for the main window and ends the program with exit
  // code 0; a fake may return.
  virtual void Exit(const fw::GadgetRef& mainWindow) = 0;
};

void HandleEvent(const fw::TEvent& event, const TSearchWindow& window, TLoopServices& services);

}  // namespace app
