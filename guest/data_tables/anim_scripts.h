// The staged records of the start-up builders' animation scripts: the frames after a script's first one and
// the continue address behind its last, as `AnimFrameEx` (8-byte frames) or `AnimFrame` (24-byte frames)
// scripts.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "guest/data_tables/anim_formats.h"
#include "guest/data_tables/anim_frame.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// One frame of a script after its first: duration, image word and the record or frame data block it names
// (entry `entry` of the builder's pointer table `table`).
struct NextFrame {
  uint16_t duration;
  uint16_t word;
  uint8_t table;
  uint16_t entry;
};

inline constexpr int kRunsOn = -1;

// The staged part of an `AnimFrameEx` script: from offset 4 (the first frame's duration and image word come
// with the executable), the first frame's record, the frames that follow, and the continue address (entry
// `continues` of table 0) unless the script runs on into the next item.
inline StagedRecord ExScript(uint8_t table, uint16_t entry, std::initializer_list<NextFrame> frames, int continues) {
  StagedRecord s(data_images::AnimFrameExLayout::frameExtras);
  s.Pointer(table, entry);
  for (const NextFrame& f : frames) s.Frame(f.duration, f.word, f.table, f.entry);
  if (continues != kRunsOn) s.Pointer(0, uint16_t(continues));
  return s;
}

// The staged part of an `AnimFrame` script: the same as `ExScript` with 24-byte frames, whose 16 bytes
// behind the frame data pointer are zero.
inline StagedRecord AnimScript(uint8_t table, uint16_t entry, std::initializer_list<NextFrame> frames, int continues) {
  using data_images::AnimFrameLayout;
  constexpr uint16_t kZeros = AnimFrameLayout::size - AnimFrameLayout::boxIndex0;
  StagedRecord s(AnimFrameLayout::blobAddress);
  s.Pointer(table, entry).Zeros(kZeros);
  for (const NextFrame& f : frames) s.Frame(f.duration, f.word, f.table, f.entry).Zeros(kZeros);
  if (continues != kRunsOn) s.Pointer(0, uint16_t(continues));
  return s;
}

}  // namespace guest::data_tables
