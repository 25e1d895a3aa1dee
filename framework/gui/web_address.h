// Addresses go to the web view as their 16-bit code units, which WebKit
// takes as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace fw {

// UTF-16 to UTF-8, every character unchanged; nothing is escaped. A lone
// surrogate, which no UTF-8 text can hold, becomes U+FFFD.
std::string AddressToUtf8(std::u16string_view address);

}  // namespace fw
