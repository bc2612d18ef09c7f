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

}  // namespace pugil::fuzz
