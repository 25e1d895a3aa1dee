// ShopTable: the six shops every search goes to, as twelve constant items
// (item 2i the name of shop i, item 2i+1 its search address prefix), and the
// read cursor through which start-up takes them, in order.
#pragma once

#include <array>
#include <cstddef>

#include "framework/runtime/text.h"

namespace app {

constexpr size_t kShopCount = 6;

enum class TItemType { Text };

struct TTableItem {
  TItemType type;
  const char16_t* value;
};

extern const std::array<TTableItem, 2 * kShopCount> ShopTable;

// Places the read cursor on the first item.
void RestartShopTable();
// The item under the cursor as text; the cursor moves on by one item.
fw::Text ReadShopText();

// Reads the twelve items in order: name and address prefix of each shop.
void ReadShopTable(std::array<fw::Text, kShopCount>& shopNames,
                   std::array<fw::Text, kShopCount>& shopUrls);

}  // namespace app
