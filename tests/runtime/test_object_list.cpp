/*
 * Checks that the list gives items back in the order they were appended and lets go of them on
 * Clear and on destruction, both watched through a counter of live items.
 */
#include "framework/runtime/object_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace fw {
namespace {

struct Tracked : TObject {
  explicit Tracked(int* alive) : alive_(alive) { ++*alive_; }
  ~Tracked() override { --*alive_; }
  int* alive_;
};

TEST(ObjectList, KeepsOrderAndReleasesOnClear) {
  int alive = 0;
  TObjectList<Tracked> list;
  // Raw pointers compare identity without holding a share in the items, so the count can fall to 0
  // on Clear.
  std::vector<const Tracked*> appended;
  for (int i = 0; i < 3; ++i) {
    auto item = std::make_shared<Tracked>(&alive);
    appended.push_back(item.get());
    list.Append(std::move(item));
  }
  EXPECT_EQ(list.Count(), 3u);
  EXPECT_EQ(alive, 3);
  std::vector<const Tracked*> seen;
  for (const auto& item : list) seen.push_back(item.get());
  EXPECT_EQ(seen, appended);
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(alive, 0);
}

TEST(ObjectList, ReleasesWithTheList) {
  int alive = 0;
  {
    TObjectList<Tracked> list;
    list.Append(std::make_shared<Tracked>(&alive));
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace fw
