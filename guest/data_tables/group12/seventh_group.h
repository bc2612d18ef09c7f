// What the seventh group's initialisers share: records written a byte at a time from their fifth byte (frame
// words as constant bytes, block and continue addresses as the four bytes of a pointer-table entry), the
// frame sequences of both frame sizes laid out on such records, and the block builders (a filler, then one
// copy of read-only data per block).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "guest/core/init_pair.h"
#include "guest/data_tables/anim_formats.h"
#include "guest/data_tables/anim_frame.h"
#include "guest/data_tables/startup_unit.h"
#include "runtime/vela/ppc/context.h"

namespace guest::data_tables::seventh {

// The bytes of a record from +4 to its end: zero unless a constant or an embedded pointer is placed there.
// Its first four bytes are the executable's own and are never written.
class Record {
 public:
  explicit Record(uint32_t length) : cells_(length) {}
  Record& Byte(uint32_t at, uint8_t value);
  Record& Word(uint32_t at, uint32_t value);  // four constant bytes, most significant first
  Record& Pointer(uint32_t at, uint8_t table, uint16_t entry);
  uint32_t length() const { return uint32_t(cells_.size()); }
  // The stores that write it, in ascending address order from +4.
  std::vector<InitField> Fields() const;

 private:
  struct Cell {
    bool pointer = false;  // the first of an embedded pointer's four bytes
    bool tail = false;     // one of its other three
    uint8_t table = 0;
    uint16_t value = 0;    // the constant, or the pointer's entry
  };
  std::vector<Cell> cells_;
};

// A frame after the first of a sequence: its duration and image word, and the pointer-table entry of its
// block. The first frame's duration and image word are the record's given bytes; only its block is written.
struct Frame {
  uint16_t duration;
  uint16_t word;
  uint16_t entry;
};

inline constexpr uint32_t kAnimFrameSize = data_images::AnimFrameLayout::size;      // `AnimFrame`
inline constexpr uint32_t kAnimFrameExSize = data_images::AnimFrameExLayout::size;  // `AnimFrameEx`
inline constexpr int kNoContinue = -1;

// A frame sequence of `frame_size`-byte frames whose blocks come from table `blocks` (frame 0 is given its
// block only), followed by the continue address (entry `continues` of table `own`) unless kNoContinue.
Record Sequence(uint32_t frame_size, uint8_t blocks, uint16_t first_entry, std::initializer_list<Frame> later,
                int continues, uint8_t own = 0);
Record Sequence(uint32_t frame_size, uint8_t blocks, uint16_t first_entry, std::span<const Frame> later,
                int continues, uint8_t own = 0);

// An offset list: entry i = table entry targets[i] minus table entry `from`, low 16 bits.
std::vector<InitField> OffsetList(std::initializer_list<uint16_t> targets, uint16_t from, uint8_t table = 0);

// A block copied from read-only data: its length and source.
struct Block {
  uint32_t length;
  uint32_t source;
};

// The item addresses of blocks packed end to end from `pool`.
std::vector<uint32_t> PackedBlocks(uint32_t pool, std::span<const Block> blocks);

// A block builder: opens its frame, calls its filler, then copies every block into its item, in item order.
StartupUnit BlockBuilder(uint32_t builder, uint32_t frame, uint32_t filler, uint32_t pool,
                         std::span<const Block> blocks);

}  // namespace guest::data_tables::seventh
