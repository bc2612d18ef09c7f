// The extra fighters' converted animation sequences, built at run time into guest memory in the game's own
// 24-byte frame format from the carrier's animation directory: Dark Tavor's from tables built into the program,
// Savage Dask's from his gameplay file. Each builder fills a host record of what it built.
#pragma once

#include <array>
#include <cstdint>

#include "src/character/vezov_assets.h"

namespace pugil::character {

struct AnimTableEntry {
  uint8_t animation = 0;
  uint8_t sub_index = 0;
  uint8_t variant = 0;
  uint32_t sequence = 0;  // guest address of the built sequence
};

// Built frames [target, target + 24 x count) made from the frames at source.
struct FrameRange {
  uint32_t target = 0;
  uint32_t count = 0;
  uint32_t source = 0;
};

struct MarkedFrame {
  uint32_t frame = 0;
  uint8_t tag = 0;
};

struct DarkTavorAnimTable {
  uint32_t directory = 0;
  uint32_t first_sequence = 0;
  uint32_t failures = 0;
  uint32_t entry_count = 0;
  uint32_t marked_count = 0;
  uint32_t range_count = 0;
  std::array<AnimTableEntry, 40> entries{};
  std::array<MarkedFrame, 32> marked{};
  std::array<FrameRange, 128> ranges{};
};

struct SavageDaskAnimTable {
  uint32_t directory = 0;
  uint32_t failures = 0;
  uint32_t entry_count = 0;
  uint32_t marked_count = 0;
  uint32_t range_count = 0;
  std::array<AnimTableEntry, 96> entries{};
  std::array<uint32_t, 16> marked{};
  std::array<FrameRange, 256> ranges{};
};

// The guest address of the sequence (animation byte, sub-index) of the directory at `directory`.
uint32_t AnimSequenceAddress(const uint8_t* base, uint32_t directory, uint8_t animation, uint8_t sub_index);

// Builds into [buffer, buffer + size); false when a built-in sequence finds no room.
bool BuildDarkTavorAnimations(DarkTavorAnimTable& table, uint8_t* base, uint32_t directory, uint32_t buffer,
                              uint32_t size);
// Builds the gameplay file's sequences and patched copies; false when a sequence finds no room.
bool BuildSavageDaskAnimations(SavageDaskAnimTable& table, uint8_t* base, uint32_t directory, uint32_t buffer,
                               uint32_t size, const GameplayData& gameplay);

// The two records the Savage Dask hooks use in turn.
std::array<SavageDaskAnimTable, 2>& SavageDaskAnimTables();
// Whether `frame` is a marked frame of either Savage Dask record.
bool IsMarkedVezovFrame(uint32_t frame);

}  // namespace pugil::character
