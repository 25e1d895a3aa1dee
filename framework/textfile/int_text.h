// Text to integer and integer to decimal text, as the text files hold numbers.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/runtime/text.h"

namespace fw {

// Reads the number at the start of `text`: blanks (space and the control
// characters 9 to 13) are skipped, then one optional sign ('+' or '-'), then
// an optional base prefix ('$' hexadecimal, '%' binary; decimal otherwise),
// then the digits of that base up to the first character that is not one.
// The arithmetic wraps around modulo 2^32 and the result is read as signed.
// No digit gives 0; only ASCII characters count.
int32_t TextToInt(std::u16string_view text);

// The value in decimal: a '-' for a negative value, then the digits without
// leading zeros ("0" for zero).
Text IntToText(int32_t value);

}  // namespace fw
