// Expected bytes of the frame sequences, frame records and offset lists that the start-up roots build in
// their temporaries, for the unit cases of the start-up builders: a record's first four bytes are the
// executable's own (laid out by the case), every later byte is the builder's.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "guest/core/image.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace data_tables_test {

// The four bytes the synthetic executable keeps at the head of a temporary.
inline std::vector<uint8_t> PresetHead(uint32_t slot) {
  return {uint8_t(0xA0 ^ slot), uint8_t(0x5B ^ (slot >> 8)), uint8_t(0xC6 ^ (slot >> 16)), uint8_t(0x3D ^ (slot >> 2))};
}

struct Frame {
  uint32_t block;     // image A address the frame points at
  uint32_t word = 0;  // duration and image word of a frame after the first
};

// A frame sequence (a frame record is one frame and a continue address) built in `slot` and copied to
// `address`; adds the piece, the slot's preset head and the writable ranges to the case.
inline void AddSequence(UnitCase& c, uint32_t address, uint32_t slot, const std::vector<Frame>& frames,
                        std::optional<uint32_t> continue_at = std::nullopt) {
  Piece p{address, 0, 0, {}, slot, {}};
  for (size_t i = 0; i < frames.size(); ++i) {
    if (i == 0) {
      const std::vector<uint8_t> head = PresetHead(slot);
      p.bytes.insert(p.bytes.end(), head.begin(), head.end());
    } else {
      const std::vector<uint8_t> w = Longs({frames[i].word});
      p.bytes.insert(p.bytes.end(), w.begin(), w.end());
    }
    p.address_words.push_back(uint32_t(p.bytes.size()));
    const std::vector<uint8_t> b = Longs({frames[i].block});
    p.bytes.insert(p.bytes.end(), b.begin(), b.end());
    p.bytes.insert(p.bytes.end(), 16, 0);
  }
  if (continue_at) {
    p.address_words.push_back(uint32_t(p.bytes.size()));
    const std::vector<uint8_t> b = Longs({*continue_at});
    p.bytes.insert(p.bytes.end(), b.begin(), b.end());
  }
  p.size = uint32_t(p.bytes.size());
  c.preset.push_back({slot, PresetHead(slot)});
  c.writable.push_back({slot, p.size});
  c.writable.push_back({address, p.size});
  c.pieces.push_back(std::move(p));
}

// An offset list built in `slot` and copied to `address`; a value of nullopt is the executable's own word.
inline void AddList(UnitCase& c, uint32_t address, uint32_t slot, const std::vector<std::optional<uint16_t>>& words) {
  Piece p{address, uint32_t(2 * words.size()), 0, {}, slot, {}};
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i]) {
      p.bytes.push_back(uint8_t(*words[i] >> 8));
      p.bytes.push_back(uint8_t(*words[i]));
    } else {
      const uint8_t own[2] = {uint8_t(0x6E ^ i), uint8_t(0x93 ^ (slot >> 4))};
      c.preset.push_back({slot + uint32_t(2 * i), {own[0], own[1]}});
      p.bytes.insert(p.bytes.end(), own, own + 2);
    }
  }
  c.writable.push_back({slot, p.size});
  c.writable.push_back({address, p.size});
  c.pieces.push_back(std::move(p));
}

// A block copied from read-only data.
inline void AddBlock(UnitCase& c, uint32_t address, uint32_t source, uint32_t size) {
  c.pieces.push_back({address, size, source});
  c.writable.push_back({address, size});
}

// A block of a copy family's list: its read-only source and its length.
struct ListBlock {
  uint32_t source;
  uint32_t length;
};

// A copy family member's table and pool: block k lies at `pool` plus the lengths of the blocks before it, its
// filler stores those addresses into `table`, and its builder copies the blocks there in list order.
inline void AddPackedBlocks(UnitCase& c, uint32_t table, uint32_t pool, const std::vector<ListBlock>& blocks) {
  std::vector<uint32_t> at;
  for (const ListBlock& b : blocks) {
    at.push_back(pool);
    AddBlock(c, pool, b.source, b.length);
    pool += b.length;
  }
  c.tables.push_back({table, std::move(at)});
}

// A guard word and its value after the build.
inline void AddGuard(UnitCase& c, uint32_t word, uint32_t value) {
  c.guards.push_back({word, value});
  c.writable.push_back({word, 4});
}

// A routine that stores entries of a pointer table standing for a neighbour the unit calls: it fills the
// slice of the table that the unit reads. Tests register one of these per neighbour (see `FakeFiller`).
struct TableSlice {
  uint32_t table;
  uint32_t first;
  std::vector<uint32_t> values;
};

template <const TableSlice& (*Slice)()>
void FakeFiller(vela::PPCContext&, uint8_t* base) {
  const TableSlice& s = Slice();
  for (uint32_t k = 0; k < s.values.size(); ++k) {
    vela::Store32(base, guest::GA(s.table + 4 * (s.first + k)), guest::GA(s.values[k]));
  }
}

inline std::pair<uint32_t, std::vector<uint32_t>> SliceTable(const TableSlice& s) {
  return {s.table + 4 * s.first, s.values};
}

}  // namespace data_tables_test
