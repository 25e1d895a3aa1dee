/*
 * Checks the conversions between 16-bit Text and byte strings. The byte conversions turn one unit
 * into one byte and back, while the UTF-8 ones go through Latin-1, so a character above U+00FF
 * comes out as a question mark.
 */
#include "framework/runtime/text.h"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(Text, ToBytesKeepsLowByteAndLength) {
  const Text text{u'A', u'\u00e9', u'\u0141', u'\0', u'Z'};
  const std::string bytes = ToBytes(text);
  ASSERT_EQ(bytes.size(), 5u);
  EXPECT_EQ(bytes[0], 'A');
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xE9);
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0x41);  // U+0141: low byte 0x41
  EXPECT_EQ(bytes[3], '\0');
  // The literal is split because a hex escape takes in every hex digit that follows, and the last
  // A would count as one.
  EXPECT_STREQ(bytes.c_str(), "A\xE9" "A");                // a C string ends at the zero
}

TEST(Text, FromBytesMapsEveryByteOneToOne) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const Text text = FromBytes(all);
  ASSERT_EQ(text.size(), 256u);
  for (int b = 0; b < 256; ++b) EXPECT_EQ(text[b], static_cast<char16_t>(b));
  EXPECT_EQ(ToBytes(text), all);
}

TEST(Text, FromCStringStopsAtZeroAndTakesNull) {
  EXPECT_EQ(FromCString("ab\0cd"), u"ab");
  EXPECT_EQ(FromCString(nullptr), u"");
}

struct Utf8Case {
  const char* utf8;
  Text text;
};

class TextUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(TextUtf8, ConvertsThroughLatin1) {
  EXPECT_EQ(FromUtf8(GetParam().utf8), GetParam().text);
}

// In the broken case only the lead byte becomes a question mark; the parenthesis is no
// continuation byte and is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextUtf8,
    ::testing::Values(Utf8Case{"plain ascii & #", u"plain ascii & #"},
                      Utf8Case{"Pok\xC3\xA9mon", u"Pok\u00e9mon"},        // Latin-1 survives
                      Utf8Case{"\xE2\x82\xAC", u"?"},                     // beyond 8 bits
                      Utf8Case{"\xF0\x9F\x8E\xAE x", u"? x"},             // four-byte sequence
                      Utf8Case{"a\xC3", u"a?"},                           // cut sequence
                      Utf8Case{"\xC3(", u"?("}));                         // broken continuation

TEST(Text, ToUtf8WritesLatin1AsTwoBytes) {
  EXPECT_EQ(ToUtf8(u"Done"), "Done");
  EXPECT_EQ(ToUtf8(u"\u00e9"), "\xC3\xA9");
  // 0x80 and 0xFF become C2 80 and C3 BF in UTF-8, then return as the same two units.
  EXPECT_EQ(FromUtf8(ToUtf8(FromBytes("\x80\xFF"))), FromBytes("\x80\xFF"));
}

}  // namespace
}  // namespace fw
