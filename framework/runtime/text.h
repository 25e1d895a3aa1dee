// Text: the framework's string, a sequence of 16-bit code units.
//
// Where text crosses into an 8-bit interface (the Lua interpreter, text files,
// the texts of GUI controls) each code unit becomes one byte, its low eight
// bits; bytes read back become code units one to one.
#pragma once

#include <string>
#include <string_view>

namespace fw {

using Text = std::u16string;

// Every code unit to its low byte; the length is kept (zero code units become
// zero bytes, so a C string taken from the result ends at the first of them).
std::string ToBytes(std::u16string_view text);

// Every byte to the code unit of the same value (0 to 255); the length is kept.
Text FromBytes(std::string_view bytes);

// The bytes of a zero-terminated C string, up to its first zero byte; a null
// pointer gives the empty text.
Text FromCString(const char* bytes);

// Appends the UTF-8 bytes of the character `c` (below 0x110000) to `out`.
void AppendUtf8(std::string& out, char32_t c);

// 8-bit text to UTF-8 for a toolkit that speaks UTF-8: each byte is read as
// the character of the same value (Latin-1).
std::string BytesToUtf8(std::string_view bytes);

// UTF-8 from a toolkit back to 8-bit text: each character below 256 becomes
// its byte, any other character (or a broken sequence) becomes '?', as an
// 8-bit control shows what it cannot hold.
std::string Utf8ToBytes(std::string_view utf8);

// The two steps together, for gadget texts.
inline std::string ToUtf8(std::u16string_view text) { return BytesToUtf8(ToBytes(text)); }
inline Text FromUtf8(std::string_view utf8) { return FromBytes(Utf8ToBytes(utf8)); }

}  // namespace fw
