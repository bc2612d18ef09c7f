// What the units of this start-up group share and show their tests: the animation frame data patterns of the
// object animation images, and the tables and blocks the builders lay out.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// The sixteen data bytes (+8 to +23) that every frame of an object animation record carries.
inline constexpr uint8_t kFramePatternA[16] = {0x01, 0x01, 0x01, 0x00, 0x00, 0x01, 0x1B, 0x80,
                                               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF};
inline constexpr uint8_t kFramePatternB[16] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0xB4, 0xC8,
                                               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF};
inline constexpr uint8_t kFramePatternD[16] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                                               0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// One block a builder copies from the executable's read-only data.
struct CopiedBlock {
  uint32_t address;
  uint32_t source;
  uint32_t size;
};

// A unit that fills its table and copies its blocks, nothing else: its builder, frame, filler and blocks.
inline StartupUnit CopyingUnit(uint32_t builder, uint32_t frame, uint32_t filler,
                               std::span<const CopiedBlock> blocks) {
  StartupUnit u;
  u.builder = builder;
  u.frame = frame;
  u.filler = filler;
  for (const CopiedBlock& b : blocks) u.Fixed(b.address, b.source, b.size);
  return u;
}

namespace two_group_bank {
// A member of the family: its routines, table, bank, the lengths of its twenty blocks (the five-block group
// first) and their sources. Its scratch and guard word follow from the bank's end.
struct Member {
  uint32_t builder, filler, table, bank;
  uint16_t sizes[20];
  uint32_t sources[20];
};
const Member& Member1();
// Member 46: the blocks of the three-group bank's second five-block group and of its fifteen-block group.
const Member& Member46();
const PointerTable& Pointers(const Member& m);
uint32_t BankEnd(const Member& m);  // one past the bank's last byte
}  // namespace two_group_bank

namespace three_group_bank {
// The read-only source of item k (0 for the header and the three tables, which are assembled).
uint32_t ItemSource(uint32_t k);
}  // namespace three_group_bank

}  // namespace guest::data_tables
