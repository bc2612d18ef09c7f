// UTF-8 decoding and encoding shared by the launcher kit's text readers and writers (the settings file, the JSON
// reader, the clipboard).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lumo {

// One code point of s at i (advancing i), or -1 for a byte that starts no well-formed UTF-8 sequence (i advances
// by one). Overlong forms, encoded surrogates and values above U+10FFFF are not well-formed.
int32_t NextCodePoint(std::string_view s, size_t& i);

// Appends the UTF-8 form of a code point (at most U+10FFFF).
void AppendUtf8(std::string& out, uint32_t code_point);

// The value of one hexadecimal digit of either case, or -1.
int HexDigitValue(char c);

}  // namespace lumo
