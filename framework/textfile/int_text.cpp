/*
 * Converts between text and 32-bit integers. Parsing takes blanks, a sign, a base prefix and
 * digits in that order, stops at the first character that does not fit, and reports no failure:
 * text without digits gives 0.
 */
#include "framework/textfile/int_text.h"

#include <charconv>

namespace fw {
namespace {

bool IsBlank(char16_t c) { return c == u' ' || (c >= 9 && c <= 13); }

// The value of `c` as a digit of `base`, or -1 when it is none.
int DigitValue(char16_t c, uint32_t base) {
  int value = -1;
  if (c >= u'0' && c <= u'9') value = c - u'0';
  else if (c >= u'a' && c <= u'f') value = c - u'a' + 10;
  else if (c >= u'A' && c <= u'F') value = c - u'A' + 10;
  return value >= 0 && static_cast<uint32_t>(value) < base ? value : -1;
}

}  // namespace

int32_t TextToInt(std::u16string_view text) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
    negative = text[at] == u'-';
    ++at;
  }
  uint32_t base = 10;
  if (at < text.size() && text[at] == u'$') {
    base = 16;
    ++at;
  } else if (at < text.size() && text[at] == u'%') {
    base = 2;
    ++at;
  }
  uint32_t value = 0;  // unsigned, so that overflow wraps around
  for (; at < text.size(); ++at) {
    const int digit = DigitValue(text[at], base);
    if (digit < 0) break;
    value = value * base + static_cast<uint32_t>(digit);
  }
  // Negation is modulo 2^32, so "-2147483648" gives the lowest int32_t and "-$FFFFFFFF" gives 1.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

Text IntToText(int32_t value) {
  // The longest result, -2147483648, takes 11 characters, so the conversion fits and its error
  // code needs no check.
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  return FromBytes(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
}

}  // namespace fw
