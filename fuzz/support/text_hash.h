// The name hash the fuzz targets of the text readers stand in for the game's with: FNV-1a over the name's
// bytes, so that equal names hash alike and the targets' models can hash the tokens they expect.
#pragma once

#include <cstdint>
#include <string>

namespace pugil::fuzz {

inline uint32_t Fnv(const std::string& s) {
  uint32_t h = 2166136261u;
  for (const char c : s) h = (h ^ uint8_t(c)) * 16777619u;
  return h;
}

// The game's own name hash: the standard CRC-32 of the name's bytes in upper case (0 for an empty name or
// one of 1,024 bytes or more), for the targets whose inputs name tags the readers know by hash.
inline uint32_t NameHash(const std::string& text) {
  if (text.empty() || text.size() >= 1024) return 0;
  uint32_t h = 0xFFFFFFFFu;
  for (char ch : text) {
    uint8_t c = uint8_t(ch);
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 32);
    h ^= c;
    for (int k = 0; k < 8; ++k) h = (h >> 1) ^ (0xEDB88320u & (0u - (h & 1u)));
  }
  return ~h;
}

}  // namespace pugil::fuzz
