// The "CPU" marker sheets of the select screen: copies of the game's 1P selector and 2P bracket textures with the
// side label painted over by the letters "CPU", kept as 8-bit palette sheets for the sprite drawer.
// Threads: built on the guest thread that parses textures, read on the drawing thread; no lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "src/character/vezov_assets.h"

namespace pugil::character {

// One row per sheet: the texture it is made from, the sprite it stands for and its label rows [first, end).
struct CpuMarkerSource {
  const char* texture_name;
  uint16_t sprite_id;
  uint8_t sprite_kind;
  int32_t cpu_side;
  uint32_t label_first;
  uint32_t label_end;
};
inline constexpr std::array<CpuMarkerSource, 4> kCpuMarkerSources = {{
    {"1p_selector_white", 0x3361, 0x1A, 0, 0, 56},
    {"1p_selector_red", 0x3361, 0x0A, 0, 0, 56},
    {"2P_bracket_gray", 0x335A, 0x1A, 1, 158, 216},
    {"2P_bracket_yellow", 0x335A, 0x0A, 1, 158, 216},
}};

// The four sheets and their built flags, shared by both images.
struct CpuMarkerSheetSet {
  std::array<SpriteImage, 4> sheets;
  std::array<bool, 4> built{};
};
CpuMarkerSheetSet& CpuMarkerSheets();

// Rebuilds the sheet of a parsed texture chunk that is one of the four textures; ignores every other chunk.
void CaptureCpuMarkerTexture(const uint8_t* chunk, size_t size);
// Builds `sheet` from a chunk for `source`; false (the sheet unchanged) on any malformed input.
bool BuildCpuMarkerSheet(const uint8_t* chunk, size_t size, const CpuMarkerSource& source, SpriteImage& sheet);

}  // namespace pugil::character
