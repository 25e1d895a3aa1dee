/*
 * Compares the shop table with a second copy of its names and address prefixes, so that a change
 * to one copy alone fails. The table is a flat run of items, a name and then a prefix for each
 * shop. ReadShopText hands them out one at a time from a cursor that outlives the call, so the
 * reading tests call RestartShopTable first and do not depend on their order.
 */
#include "app/shop_table.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace app {
namespace {

struct ShopCase {
  size_t index;
  const char16_t* name;
  const char16_t* prefix;
};

const ShopCase kShops[] = {
    {0, u"EB Games",
     u"http://www.ebgames.com/ebx/categories/products/deptpage.asp?wherefrom=search&searchword="},
    {1, u"Amazon",
     u"http://www.amazon.com/gp/search/ref=br_ss_hs/486-9072846-3398640?search-alias=aps&keywords="},
    {2, u"WalMart", u"http://www.walmart.com/catalog/search-ng.gsp?search_constraint=0&search_query="},
    {3, u"Ebay", u"http://search.ebay.com//search/search.dll?from=R40&satitle="},
    {4, u"PriceGrabber", u"http://www.pricegrabber.com/search.php?form_keyword="},
    {5, u"NexTag", u"http://www.nextag.com/serv/main/buyer/OutPDir.jsp?search="},
};

class ShopTableRow : public ::testing::TestWithParam<ShopCase> {};

TEST_P(ShopTableRow, ReadsNameAndPrefixInTableOrder) {
  const ShopCase c = GetParam();
  std::array<fw::Text, kShopCount> names, urls;
  RestartShopTable();
  ReadShopTable(names, urls);
  EXPECT_EQ(names[c.index], c.name);
  EXPECT_EQ(urls[c.index], c.prefix);

  // One "?", plain ASCII, ending in the "=" the words follow.
  const fw::Text& url = urls[c.index];
  EXPECT_EQ(std::count(url.begin(), url.end(), u'?'), 1);
  EXPECT_EQ(url.back(), u'=');
  EXPECT_TRUE(std::all_of(url.begin(), url.end(), [](char16_t ch) { return ch < 128; }));
  EXPECT_TRUE(std::all_of(names[c.index].begin(), names[c.index].end(), [](char16_t ch) { return ch < 128; }));
}

INSTANTIATE_TEST_SUITE_P(Shops, ShopTableRow, ::testing::ValuesIn(kShops));

TEST(ShopTable, TwelveItemsNamesAtEvenPlaces) {
  ASSERT_EQ(ShopTable.size(), 12u);
  // Shop i has its name at 2 * i and its prefix at 2 * i + 1, so Ebay, shop 3, takes items 6 and
  // 7.
  for (size_t i = 0; i < ShopTable.size(); ++i) {
    EXPECT_EQ(fw::Text(ShopTable[i].value).starts_with(u"http://"), i % 2 == 1) << i;
  }
}

TEST(ShopTable, CursorReadsItemsInOrderFromTheStart) {
  RestartShopTable();
  EXPECT_EQ(ReadShopText(), u"EB Games");
  EXPECT_EQ(ReadShopText(), kShops[0].prefix);
  EXPECT_EQ(ReadShopText(), u"Amazon");
  // Goes back from the middle of the second shop, whose prefix is still unread.
  RestartShopTable();
  EXPECT_EQ(ReadShopText(), u"EB Games");
}

}  // namespace
}  // namespace app
