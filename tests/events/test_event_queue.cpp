/*
 * Checks the order, the merging and the limit of TEventQueue. Each test fills a queue of its own
 * with events from Make and takes them out through Take or Drain. Events leave in the order they
 * were posted, but for some ids a new event overwrites a waiting one of the same id and source,
 * which keeps its place. At 256 waiting events Post returns false, unless the new event can merge.
 */
#include "framework/events/event_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace fw {
namespace {

TEvent Make(int32_t id, ObjectRef source, int32_t data, int32_t x = 0, int32_t y = 0) {
  TEvent event;
  event.id = id;
  event.source = std::move(source);
  event.data = data;
  event.x = x;
  event.y = y;
  return event;
}

// Leaves the queue empty; it ends when Take returns false.
std::vector<TEvent> Drain(TEventQueue& queue) {
  std::vector<TEvent> taken;
  TEvent event;
  while (queue.Take(event)) taken.push_back(event);
  return taken;
}

TEST(EventQueue, TakesInPostingOrderAndReportsEmpty) {
  TEventQueue queue;
  TEvent event;
  EXPECT_FALSE(queue.Take(event));
  auto a = std::make_shared<TObject>();
  queue.Post(Make(kWindowClose, a, 1));
  queue.Post(Make(kMenuAction, nullptr, 3));
  queue.Post(Make(kGadgetAction, a, 13));
  const auto taken = Drain(queue);
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0].id, kWindowClose);
  EXPECT_EQ(taken[1].id, kMenuAction);
  EXPECT_EQ(taken[2].data, 13);
  EXPECT_FALSE(queue.Take(event));
}

// Which ids merge into a waiting event of the same id and source.
struct MergeCase {
  int32_t id;
  bool merges;
};
class EventQueueMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(EventQueueMerge, SameIdAndSourceMergeOnlyForItsIds) {
  const MergeCase c = GetParam();
  TEventQueue queue;
  auto source = std::make_shared<TObject>();
  auto other = std::make_shared<TObject>();
  auto extra = std::make_shared<TObject>();
  queue.Post(Make(c.id, source, 1, 10, 20));
  // Stands between the two events under test, so a merge has to look further back than the event
  // posted last.
  queue.Post(Make(kWindowClose, other, 0));
  TEvent second = Make(c.id, source, 2, 30, 40);
  // Modifiers and extra are set on the second event alone, so the checks below show that a merge
  // carries them over along with the data and the position.
  second.modifiers = 5;
  second.extra = extra;
  queue.Post(second);

  const auto taken = Drain(queue);
  if (c.merges) {
    // The waiting event keeps its place (before the close) and takes the new values.
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].id, c.id);
    EXPECT_EQ(taken[0].source, source);
    EXPECT_EQ(taken[0].data, 2);
    EXPECT_EQ(taken[0].modifiers, 5u);
    EXPECT_EQ(taken[0].x, 30);
    EXPECT_EQ(taken[0].y, 40);
    EXPECT_EQ(taken[0].extra, extra);
    EXPECT_EQ(taken[1].id, kWindowClose);
  } else {
    // Without a merge the order is first event, close, second event, so the second one is at index
    // 2.
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].data, 1);
    EXPECT_EQ(taken[2].data, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Ids, EventQueueMerge,
                         ::testing::Values(MergeCase{kTimerTick, true}, MergeCase{kGadgetAction, true},
                                           MergeCase{kWindowMove, true}, MergeCase{kWindowSize, true},
                                           MergeCase{kWindowClose, false}, MergeCase{kMenuAction, false},
                                           MergeCase{0x1234, false}));

TEST(EventQueue, DifferentSourcesOrIdsDoNotMerge) {
  TEventQueue queue;
  auto a = std::make_shared<TObject>();
  auto b = std::make_shared<TObject>();
  queue.Post(Make(kGadgetAction, a, 1));
  queue.Post(Make(kGadgetAction, b, 2));
  // Shares its source with the first event and differs from it in the id alone.
  queue.Post(Make(kTimerTick, a, 3));
  EXPECT_EQ(queue.Count(), 3u);
}

// Both ticks must come out. A search that still matched the place just emptied would lose the
// second one.
TEST(EventQueue, EventAlreadyTakenIsNotMergedInto) {
  TEventQueue queue;
  auto timer = std::make_shared<TObject>();
  queue.Post(Make(kTimerTick, timer, 1));
  TEvent event;
  ASSERT_TRUE(queue.Take(event));
  queue.Post(Make(kTimerTick, timer, 2));
  ASSERT_TRUE(queue.Take(event));
  EXPECT_EQ(event.data, 2);
  EXPECT_EQ(queue.Count(), 0u);
}

TEST(EventQueue, FullQueueDropsNewEventsButStillMerges) {
  TEventQueue queue;
  auto timer = std::make_shared<TObject>();
  ASSERT_TRUE(queue.Post(Make(kTimerTick, timer, 1)));
  // Starts at 1 because the tick already holds a place: 1 + 255 makes 256.
  for (int32_t i = 1; i < 256; ++i) ASSERT_TRUE(queue.Post(Make(kMenuAction, nullptr, i)));
  EXPECT_EQ(queue.Count(), 256u);
  EXPECT_FALSE(queue.Post(Make(kMenuAction, nullptr, 999)));
  // The same id from a new source finds nothing to merge with, so it needs a place of its own and
  // is refused.
  EXPECT_FALSE(queue.Post(Make(kTimerTick, std::make_shared<TObject>(), 7)));
  // A tick of the waiting timer still finds its place.
  EXPECT_TRUE(queue.Post(Make(kTimerTick, timer, 2)));
  EXPECT_EQ(queue.Count(), 256u);

  const auto taken = Drain(queue);
  ASSERT_EQ(taken.size(), 256u);
  EXPECT_EQ(taken[0].data, 2);
  // The refused event with data 999 has left no trace among the menu events.
  for (int32_t i = 1; i < 256; ++i) EXPECT_EQ(taken[i].data, i);
}

TEST(EventQueue, WrapsAroundItsPlaces) {
  TEventQueue queue;
  TEvent event;
  // Walk the first place round the ring more than once, keeping 200 waiting.
  int32_t next = 0, expected = 0;
  for (; next < 200; ++next) ASSERT_TRUE(queue.Post(Make(kMenuAction, nullptr, next)));
  // 600 is more than twice 256, so the first place passes the end of the ring twice while 200
  // events wait.
  for (int round = 0; round < 600; ++round) {
    ASSERT_TRUE(queue.Take(event));
    EXPECT_EQ(event.data, expected++);
    ASSERT_TRUE(queue.Post(Make(kMenuAction, nullptr, next++)));
  }
  EXPECT_EQ(queue.Count(), 200u);
}

TEST(EventQueue, TakenPlaceReleasesTheEventsObjects) {
  TEventQueue queue;
  auto source = std::make_shared<TObject>();
  queue.Post(Make(kWindowClose, source, 0));
  {
    // The event holds a reference of its own, so it has to go out of scope before the count is
    // read.
    TEvent event;
    ASSERT_TRUE(queue.Take(event));
  }
  // Only the local pointer is left, which shows that the emptied place in the queue no longer
  // holds the source.
  EXPECT_EQ(source.use_count(), 1);
}

}  // namespace
}  // namespace fw
