// What start-up builds and the event loop works on: the main window's
// gadgets and the three arrays of six (element i for shop i). They live
// until the program ends.
#pragma once

#include <array>

#include "app/shop_table.h"
#include "framework/gui/gadget.h"

namespace app {

constexpr int32_t MENU_FILE = 0;
constexpr int32_t MENU_EXIT = 1;
constexpr int32_t MENU_HELP = 2;
constexpr int32_t MENU_ABOUT = 3;

struct TSearchWindow {
  fw::GadgetRef mainWindow;
  fw::GadgetRef searchField;
  fw::GadgetRef searchButton;
  fw::GadgetRef shopTabs;
  std::array<fw::GadgetRef, kShopCount> shopViews;
  std::array<fw::Text, kShopCount> shopNames;
  std::array<fw::Text, kShopCount> shopUrls;
};

}  // namespace app
