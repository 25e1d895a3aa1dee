// The GUI's display-free rules: anchoring, menu mnemonics, addresses.
#include <gtest/gtest.h>

#include "framework/gui/anchoring.h"
#include "framework/gui/held_rect.h"
#include "framework/gui/mnemonic.h"
#include "framework/gui/toolkit_bounds.h"
#include "framework/gui/web_address.h"

namespace fw {
namespace {

// Feeds numbers and text to the rules and compares the results, without creating a widget. The
// anchoring and window-report tables run through parameterized fixtures, one test per row, while
// sizes, mnemonics and addresses loop over tables inside their tests. THeldRect carries state from
// one Take to the next, so in its tests the order of the reports matters.
struct AnchorCase {
  const char* what;
  int32_t left, right, top, bottom;
  int32_t parentWidth, parentHeight;
  TRect expected;
};

// Cases print as what they show, in test names and failures alike.
void PrintTo(const AnchorCase& c, std::ostream* out) { *out << c.what; }

// Reference: a 100 x 50 gadget at (10, 20) in a 400 x 300 client area, so
// 290 from the right edge and 230 from the bottom.
class Anchoring : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(Anchoring, PlacesEachEdgeByItsMode) {
  const AnchorCase& c = GetParam();
  const TAnchoring anchoring{c.left, c.right, c.top, c.bottom, {10, 20, 100, 50}, 400, 300};
  EXPECT_EQ(PlaceAnchored(anchoring, c.parentWidth, c.parentHeight), c.expected) << c.what;
}

// With both edges of an axis kept, the size takes the whole change: 500 - 400 = 100 more makes the
// width 200. With the far edge alone, the position takes it: x becomes 10 + 100 = 110. Nothing is
// clamped here, so a parent 200 wide gives a width of -100.
INSTANTIATE_TEST_SUITE_P(
    Modes, Anchoring,
    ::testing::Values(
        AnchorCase{"all kept, larger", 1, 1, 1, 1, 500, 350, {10, 20, 200, 100}},
        AnchorCase{"all kept, smaller", 1, 1, 1, 1, 350, 280, {10, 20, 50, 30}},
        AnchorCase{"all kept, unchanged", 1, 1, 1, 1, 400, 300, {10, 20, 100, 50}},
        AnchorCase{"all kept, size goes to zero", 1, 1, 1, 1, 300, 250, {10, 20, 0, 0}},
        AnchorCase{"all kept, size below zero", 1, 1, 1, 1, 200, 100, {10, 20, -100, -150}},
        AnchorCase{"left and top only", 1, 0, 1, 0, 800, 600, {10, 20, 100, 50}},
        AnchorCase{"right and bottom only", 0, 1, 0, 1, 500, 350, {110, 70, 100, 50}},
        AnchorCase{"right only, smaller", 0, 1, 1, 0, 300, 300, {-90, 20, 100, 50}},
        AnchorCase{"both free stays", 0, 0, 0, 0, 800, 600, {10, 20, 100, 50}}));

TEST(Anchoring, WorksFromTheReferenceNotThePreviousPlacement) {
  const TAnchoring anchoring{1, 1, 1, 1, {4, 4, 488, 24}, 640, 400};
  PlaceAnchored(anchoring, 10, 10);  // a tiny client area in between changes nothing
  EXPECT_EQ(PlaceAnchored(anchoring, 640, 400), (TRect{4, 4, 488, 24}));
  EXPECT_EQ(PlaceAnchored(anchoring, 740, 400), (TRect{4, 4, 588, 24}));
}

// The window was created at (10, 20, 640, 480); then the system reports.
struct HeldCase {
  const char* what;
  // Its initializers are, in order: moved, sized, maximized, minimized, and the outer rectangle
  // reported.
  TWindowReport report;
  // After a plain move the two differ: held takes x and y alone, while lastTaken takes the whole
  // reported rectangle.
  TRect held, lastTaken;
};

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.what; }

class HeldRect : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldRect, FollowsTheSystemByTheRules) {
  const HeldCase& c = GetParam();
  THeldRect rect{{10, 20, 640, 480}, {10, 20, 640, 480}};
  rect.Take(c.report);
  EXPECT_EQ(rect.held, c.held) << c.what;
  EXPECT_EQ(rect.lastTaken, c.lastTaken) << c.what;
}

// Differs from the starting rectangle in all four values, so each case shows exactly which of them
// were taken.
const TRect kOuter{50, 60, 700, 500};
INSTANTIATE_TEST_SUITE_P(
    Reports, HeldRect,
    ::testing::Values(
        HeldCase{"moved: x and y only", {true, false, false, false, kOuter}, {50, 60, 640, 480}, kOuter},
        HeldCase{"moved while maximized: nothing", {true, false, true, false, kOuter}, {10, 20, 640, 480},
                 {10, 20, 640, 480}},
        HeldCase{"sized: all four", {false, true, false, false, kOuter}, kOuter, kOuter},
        HeldCase{"sized while maximized: all four", {false, true, true, false, kOuter}, kOuter, kOuter},
        HeldCase{"sized and left minimized: the last taken", {false, true, false, true, kOuter},
                 {10, 20, 640, 480}, {10, 20, 640, 480}},
        HeldCase{"moved and sized while minimized: the move's rectangle", {true, true, false, true, kOuter},
                 kOuter, kOuter},
        HeldCase{"neither: nothing", {false, false, false, false, kOuter}, {10, 20, 640, 480},
                 {10, 20, 640, 480}}));

TEST(HeldRect, MinimizedSizeChangeTakesAllFourOfTheLastTaken) {
  // Moved while maximized took nothing; an earlier move did. Minimizing then
  // sets all four values from that earlier rectangle.
  THeldRect rect{{10, 20, 640, 480}, {10, 20, 640, 480}};
  rect.Take({true, false, false, false, {30, 40, 800, 600}});
  EXPECT_EQ(rect.held, (TRect{30, 40, 640, 480}));
  // This must leave lastTaken at 30, 40, 800 x 600; otherwise the minimize below would bring in
  // 1280 x 1024.
  rect.Take({true, false, true, false, {0, 0, 1280, 1024}});
  rect.Take({false, true, false, true, {0, 1000, 160, 24}});
  EXPECT_EQ(rect.held, (TRect{30, 40, 800, 600}));
}

TEST(HeldRect, AWindowShownAsLargeAsTheToolkitCanKeepsTheSizeItWasGiven) {
  const TRect given{0, 0, 2147483647, 40000};
  THeldRect rect{given, given};
  // A side reported at the size the toolkit shows for the held one counts as unchanged: 32767
  // stands for 2147483647 and 1024 for 40000, so the given size survives.
  rect.Take({true, true, false, false, {0, 0, 32767, 1024}});  // what the toolkit shows of it
  EXPECT_EQ(rect.held, given);
  rect.Take({true, false, false, false, {30, 40, 32767, 1024}});
  EXPECT_EQ(rect.held, (TRect{30, 40, 2147483647, 40000}));
  rect.Take({false, true, false, true, {0, 1000, 160, 24}});  // minimized, then restored
  rect.Take({false, true, false, false, {30, 40, 32767, 1024}});
  EXPECT_EQ(rect.held, (TRect{30, 40, 2147483647, 40000}));
  // Each side is judged alone: 800 is not the 32767 shown before and is taken, while 1024 is still
  // the height shown and leaves 40000 held.
  rect.Take({false, true, false, false, {30, 40, 800, 1024}});  // made narrower by the user
  EXPECT_EQ(rect.held, (TRect{30, 40, 800, 40000}));
  rect.Take({false, true, false, false, {30, 40, 800, 600}});
  EXPECT_EQ(rect.held, (TRect{30, 40, 800, 600}));
}

TEST(ToolkitBound, SizesAndCoordinatesStayWithinSixteenBits) {
  const struct {
    // 64 bits, so that the sum of two large 32-bit values, 4294967294 in one case, reaches the
    // bound without overflowing.
    int64_t value;
    int32_t bounded;
  } cases[] = {
      {0, 0}, {640, 640}, {32767, 32767}, {32768, 32767}, {2147483647, 32767},
      {int64_t{2147483647} + 2147483647, 32767}, {-1, -1}, {-32768, -32768}, {-2147483647 - 1, -32768},
  };
  for (const auto& c : cases) EXPECT_EQ(ToolkitBound(c.value), c.bounded) << c.value;
}

// The width is bounded first and then kept; the height alone gives way to the area limit. So 8192
// x 8192 becomes 8192 x 4096, while 7680 x 4320 fits whole. A width of zero has no area to cut,
// and its height stops at 32767.
TEST(ToolkitSize, SidesStayWithinSixteenBitsAndTooLargeAnAreaIsCutAtTheBottom) {
  const struct {
    int64_t width, height;
    int32_t shownWidth, shownHeight;
  } cases[] = {
      {640, 480, 640, 480},
      {7680, 4320, 7680, 4320},        // a whole 8K screen
      {2147483647, 480, 32767, 480},
      {640, 2147483647, 640, 32767},
      {2147483647, 2147483647, 32767, 1024},
      {8192, 8192, 8192, 4096},
      {0, 2147483647, 0, 32767},
  };
  for (const auto& c : cases) {
    const TToolkitSize shown = ToolkitSize(c.width, c.height);
    EXPECT_EQ(shown.width, c.shownWidth) << c.width << " x " << c.height;
    EXPECT_EQ(shown.height, c.shownHeight) << c.width << " x " << c.height;
    EXPECT_LE(int64_t{shown.width} * shown.height, kToolkitMaxArea);
  }
}

// GTK reads a single underscore as the mnemonic mark, so one already in the text is doubled. A
// doubled ampersand stands for a literal one, and one at the end, with no letter to mark, is
// dropped.
TEST(Mnemonic, AmpersandBecomesUnderscore) {
  const struct {
    const char* text;
    const char* gtk;
  } cases[] = {
      {"&File", "_File"},   {"E&xit", "E_xit"}, {"&About...", "_About..."}, {"Fish && Chips", "Fish & Chips"},
      {"snake_case", "snake__case"}, {"plain", "plain"}, {"end&", "end"}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MnemonicToGtk(c.text), c.gtk) << c.text;
}

// Nothing is percent-encoded or decoded: the space and the %20 both come out as they went in. A
// lone surrogate becomes U+FFFD, and the text after it is kept.
TEST(WebAddress, CodeUnitsGoUnchangedAsUtf8) {
  const struct {
    std::u16string address;
    std::string utf8;
  } cases[] = {
      {u"http://h/p?q=a b&c#d%20", "http://h/p?q=a b&c#d%20"},
      {u"q=\u00e9", "q=\xc3\xa9"},
      {u"q=\u20ac", "q=\xe2\x82\xac"},
      {u"q=\U0001F600", "q=\xf0\x9f\x98\x80"},
      {u"q=\xd800x", "q=\xef\xbf\xbdx"},   // a lone high surrogate
      {u"q=\xdc00", "q=\xef\xbf\xbd"},     // a lone low surrogate
      {u"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(AddressToUtf8(c.address), c.utf8);
}

}  // namespace
}  // namespace fw
