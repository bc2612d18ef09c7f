// The arcade sprite table's screen position fields, as the sprite list builder and the HD substitution read them.
#pragma once

#include <cstdint>

namespace guest::presentation_sprite_position {

// A screen position field: (value - margin) modulo 1,024 read as a signed 10-bit number.
inline int32_t Position(uint16_t word, int32_t margin) {
  const int32_t v = (int32_t(word & 0x3FFu) - margin) & 0x3FF;
  return v >= 512 ? v - 1024 : v;
}

}  // namespace guest::presentation_sprite_position
