// Big-endian reads and writes of the port's wire formats.
#pragma once

#include <cstdint>

namespace pugil::netplay::wire {

// The shift puts the high byte first whatever the host's byte order: 0x1234 is stored as 12 34.
inline void Store16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

inline void Store32(uint8_t* p, uint32_t v) {
  Store16(p, static_cast<uint16_t>(v >> 16));
  Store16(p + 2, static_cast<uint16_t>(v));
}

inline uint16_t Load16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

inline uint32_t Load32(const uint8_t* p) {
  // The bytes are widened before the shift, since a plain p[0] of 0x80 or more shifted by 24 would
  // overflow int.
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

}  // namespace pugil::netplay::wire
