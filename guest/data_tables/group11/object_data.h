// The object-data units' shared forms, on the start-up unit engine. Each `ObjectDataUnit` is a StartupUnit:
// its pointer tables, its StagedRecord items in the data region, its StagingSlot items and its UnitGuardWord.
// An `AnimFrame` is 24 bytes; an `AnimFrameEx` 8 bytes naming a `CellBlock`. The units' copies of the
// SharedBlockSet (each SharedBlock named by its unit's SharedBlockTable) are laid down by the
// SharedBlockTableBuilder members, routines of the executable here. the fields of an animation frame staged
// in the data region (its block pointer, sixteen zero bytes and, for the last frame of a sequence, its
// continue long, every byte stored on its own) and offset tables that end with a constant 0.
#pragma once

#include <cstdint>
#include <vector>

#include "guest/core/init_pair.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::object_data {

inline constexpr uint32_t kFrameSize = 24;
inline constexpr uint32_t kLastFrameSize = 28;  // a frame followed by its continue long

// A pointer-table entry: the table's index in the unit's table list and the entry.
struct Entry {
  uint8_t table;
  uint16_t entry;
};

// No continue long: the frame does not end its sequence.
inline constexpr Entry kNoContinue{0xFF, 0};

// A 16-bit constant of a staging record.
inline InitField HalfField(uint16_t at, uint16_t value) { return {InitField::kConstant16, 0, at, value, 0}; }

// The fields of a staged frame from `at` on: +4 the block pointer, +8 sixteen zero bytes, +24 the continue long
// when the frame ends its sequence.
inline void AddFrameFields(std::vector<InitField>& f, uint16_t at, Entry block, Entry next) {
  f.push_back(BytesField(uint16_t(at + 4), block.entry, block.table));
  for (uint16_t j = 0; j < 16; ++j) f.push_back(ByteField(uint16_t(at + 8 + j), 0));
  if (next.table != kNoContinue.table) f.push_back(BytesField(uint16_t(at + 24), next.entry, next.table));
}

inline std::vector<InitField> FrameFields(Entry block, Entry next) {
  std::vector<InitField> f;
  AddFrameFields(f, 0, block, next);
  return f;
}

// An offset table of the targets against entry `from` of table `table`, closed by a constant 0.
inline std::vector<InitField> ClosedOffsetTable(const std::vector<uint16_t>& targets, uint16_t from, uint8_t table) {
  std::vector<InitField> f = OffsetTable(targets, from, table);
  f.push_back(HalfField(uint16_t(2 * targets.size()), 0));
  return f;
}

}  // namespace guest::data_tables::object_data

namespace guest::data_tables::object_data {

inline constexpr uint32_t kFrameExSize = 8;  // `AnimFrameEx`

// An animation of `AnimFrameEx` frames staged from its byte +4 on: frame 0's cell-block pointer; for each
// later frame its duration, its image word (0x8000 on the last frame, else 0) and its block pointer; then the
// continue long. The blocks are entries of table `blocks`, the continue long entry `self` of table `anims`.
inline std::vector<InitField> ExAnimationFields(uint8_t blocks, const std::vector<uint16_t>& block_entries,
                                                const std::vector<uint16_t>& durations, uint8_t anims, uint16_t self) {
  std::vector<InitField> f;
  const uint16_t n = uint16_t(block_entries.size());
  for (uint16_t j = 0; j < n; ++j) {
    const uint16_t at = uint16_t(kFrameExSize * j);
    if (j != 0) {
      const uint16_t duration = durations[j - 1];
      f.push_back(ByteField(at, uint8_t(duration >> 8)));
      f.push_back(ByteField(uint16_t(at + 1), uint8_t(duration)));
      f.push_back(ByteField(uint16_t(at + 2), j + 1 == n ? 0x80 : 0x00));
      f.push_back(ByteField(uint16_t(at + 3), 0x00));
    }
    f.push_back(BytesField(uint16_t(at + 4), block_entries[j], blocks));
  }
  f.push_back(BytesField(uint16_t(kFrameExSize * n), self, anims));
  return f;
}

inline constexpr uint32_t ExAnimationSize(uint32_t frames) { return kFrameExSize * frames + 4; }

}  // namespace guest::data_tables::object_data
