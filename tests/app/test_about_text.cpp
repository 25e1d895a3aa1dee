/*
 * Pins the exact wording of AboutText, its lines parted by carriage returns alone, with no line
 * feed inside and no carriage return at the end.
 */
#include "app/about_text.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(AboutText, ExactLinesPartedByCarriageReturnsOnly) {
  EXPECT_EQ(AboutText(),
            u"Scoutmere Price Grabber!\r\rThis App was created to ease the search for\r"
            u"video game and software pricing on the net\r\r\rSee More Software at www.scoutmere.example");
  EXPECT_EQ(AboutText().find(u'\n'), fw::Text::npos);
  EXPECT_NE(AboutText().back(), u'\r');
}

}  // namespace
}  // namespace app
