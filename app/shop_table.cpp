#include "app/shop_table.h"

namespace app {

// Every prefix ends in the "=" of its search key; the words go right after it.
const std::array<TTableItem, 2 * kShopCount> ShopTable = {{
    {TItemType::Text, u"EB Games"},
    {TItemType::Text,
     u"http://www.ebgames.com/ebx/categories/products/deptpage.asp?wherefrom=search&searchword="},
    {TItemType::Text, u"Amazon"},
    {TItemType::Text,
     u"http://www.amazon.com/gp/search/ref=br_ss_hs/486-9072846-3398640?search-alias=aps&keywords="},
    {TItemType::Text, u"WalMart"},
    {TItemType::Text,
     u"http://www.walmart.com/catalog/search-ng.gsp?search_constraint=0&search_query="},
    {TItemType::Text, u"Ebay"},
    // The doubled slash before "search" is part of the shop's address.
    {TItemType::Text, u"http://search.ebay.com//search/search.dll?from=R40&satitle="},
    {TItemType::Text, u"PriceGrabber"},
    {TItemType::Text, u"http://www.pricegrabber.com/search.php?form_keyword="},
    {TItemType::Text, u"NexTag"},
    {TItemType::Text, u"http://www.nextag.com/serv/main/buyer/OutPDir.jsp?search="},
}};

namespace {
size_t cursor = 0;
}  // namespace

void RestartShopTable() { cursor = 0; }

fw::Text ReadShopText() {
  // Start-up makes exactly as many reads as the table has items.
  const TTableItem& item = ShopTable.at(cursor);
  ++cursor;
  return item.value;
}

void ReadShopTable(std::array<fw::Text, kShopCount>& shopNames,
                   std::array<fw::Text, kShopCount>& shopUrls) {
  for (size_t i = 0; i < kShopCount; ++i) {
    shopNames[i] = ReadShopText();
    shopUrls[i] = ReadShopText();
  }
}

}  // namespace app
