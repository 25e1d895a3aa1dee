#include "framework/textfile/int_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace fw {
namespace {

struct ToIntCase {
  const char16_t* text;
  int32_t value;
};

// The text with everything but printable ASCII escaped, so that it can name
// the case.
void PrintTo(const ToIntCase& c, std::ostream* out) {
  static const char kHex[] = "0123456789abcdef";
  *out << '"';
  for (const char16_t* unit = c.text; *unit; ++unit) {
    if (*unit > 32 && *unit < 127 && *unit != u'"' && *unit != u'\\') {
      *out << static_cast<char>(*unit);
    } else {
      *out << "\\u" << kHex[*unit >> 12] << kHex[(*unit >> 8) & 15] << kHex[(*unit >> 4) & 15]
           << kHex[*unit & 15];
    }
  }
  *out << '"';
}

class TextToIntTable : public ::testing::TestWithParam<ToIntCase> {};

TEST_P(TextToIntTable, GivesTheValue) {
  EXPECT_EQ(TextToInt(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextToIntTable,
    ::testing::Values(
        // No number at all.
        ToIntCase{u"", 0}, ToIntCase{u"   ", 0}, ToIntCase{u"\t\v\f", 0}, ToIntCase{u"abc", 0},
        ToIntCase{u"$", 0}, ToIntCase{u"%", 0}, ToIntCase{u"+", 0}, ToIntCase{u"-", 0},
        ToIntCase{u"- 5", 0}, ToIntCase{u"+-5", 0}, ToIntCase{u"--5", 0}, ToIntCase{u"$-10", 0},
        ToIntCase{u"$ 10", 0}, ToIntCase{u"%2", 0}, ToIntCase{u"0x320", 0},
        // Decimal, with blanks before it and anything after it.
        ToIntCase{u"800", 800}, ToIntCase{u"  800", 800}, ToIntCase{u"\t-25", -25},
        ToIntCase{u"\n\v\f\r 7", 7}, ToIntCase{u"+800", 800}, ToIntCase{u"0800", 800},
        ToIntCase{u"800px", 800}, ToIntCase{u"8 00", 8}, ToIntCase{u"0", 0}, ToIntCase{u"-0", 0},
        // Hexadecimal and binary.
        ToIntCase{u"$320", 800}, ToIntCase{u"$32z", 50}, ToIntCase{u"$ff", 255},
        ToIntCase{u"$FF", 255}, ToIntCase{u"$fG", 15}, ToIntCase{u"%101", 5}, ToIntCase{u"%12", 1},
        ToIntCase{u"-$10", -16}, ToIntCase{u"+%11", 3},
        // 32 bits, wrapping around.
        ToIntCase{u"2147483647", 2147483647}, ToIntCase{u"2147483648", INT32_MIN},
        ToIntCase{u"-2147483648", INT32_MIN}, ToIntCase{u"4294967295", -1},
        ToIntCase{u"4294967296", 0}, ToIntCase{u"4294967297", 1},
        ToIntCase{u"99999999999", 1215752191}, ToIntCase{u"-4294967295", 1},
        ToIntCase{u"$FFFFFFFF", -1}, ToIntCase{u"$100000000", 0},
        ToIntCase{u"%11111111111111111111111111111111", -1},
        // Only ASCII counts: other characters end the number, even where their
        // low byte is a digit, a blank or a sign.
        ToIntCase{u"\u0660", 0}, ToIntCase{u"8\u0660", 8}, ToIntCase{u"\u0135", 0},
        ToIntCase{u"\u0120" u"5", 0}, ToIntCase{u"\u012d" u"5", 0}, ToIntCase{u"\u00a0" u"5", 0}));

TEST(IntToText, DecimalWithoutPaddingAndReadBackUnchanged) {
  const struct {
    int32_t value;
    const char16_t* text;
  } cases[] = {{0, u"0"}, {7, u"7"}, {-1, u"-1"}, {100000, u"100000"},
               {std::numeric_limits<int32_t>::max(), u"2147483647"},
               {std::numeric_limits<int32_t>::min(), u"-2147483648"}};
  for (const auto& c : cases) {
    EXPECT_EQ(IntToText(c.value), c.text) << c.value;
    EXPECT_EQ(TextToInt(IntToText(c.value)), c.value) << c.value;
  }
}

}  // namespace
}  // namespace fw
