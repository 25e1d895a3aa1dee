/*
 * Converts between 16-bit text, 8-bit bytes and UTF-8, one unit at a time and with no shared
 * state. Bytes are the middle form: text bound for UTF-8 is first cut to low bytes, and UTF-8
 * coming in is reduced to bytes before it is widened. Only code units below 256 survive a round
 * trip.
 */
#include "framework/runtime/text.h"

#include <cstring>

namespace fw {

std::string ToBytes(std::u16string_view text) {
  std::string bytes(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<char>(text[i] & 0xFF);
  return bytes;
}

Text FromBytes(std::string_view bytes) {
  Text text(bytes.size(), u'\0');
  // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
  // 0x00E9, not 0xFFE9.
  for (size_t i = 0; i < bytes.size(); ++i) text[i] = static_cast<unsigned char>(bytes[i]);
  return text;
}

Text FromCString(const char* bytes) {
  return bytes ? FromBytes(std::string_view(bytes, std::strlen(bytes))) : Text();
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string BytesToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) AppendUtf8(out, c);
  return out;
}

std::string Utf8ToBytes(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > utf8.size()) {
      out.push_back('?');
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload bits: for length 2 it is 0x1F, so 0xC3 gives 3, and a
    // following 0xA9 makes the code 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    bool broken = false;
    for (size_t k = 1; k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
      if ((next & 0xC0) != 0x80) {
        broken = true;
        break;
      }
      code = (code << 6) | (next & 0x3F);
    }
    if (broken) {
      out.push_back('?');
      ++i;
      continue;
    }
    out.push_back(code < 0x100 ? static_cast<char>(code) : '?');
    i += length;
  }
  return out;
}

}  // namespace fw
