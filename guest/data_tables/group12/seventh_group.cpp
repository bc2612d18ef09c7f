// The seventh group's records, frame sequences and block builders.
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh {

// The bounds-checked `at` throws for an offset at or past the record's length, so a record never
// grows after construction.
Record& Record::Byte(uint32_t at, uint8_t value) {
  cells_.at(at) = Cell{false, false, 0, value};
  return *this;
}

Record& Record::Word(uint32_t at, uint32_t value) {
  // The top byte goes first: 200 at +12 gives zeros at +12 to +14 and 0xC8 at +15.
  for (uint32_t i = 0; i < 4; ++i) Byte(at + i, uint8_t(value >> (24 - 8 * i)));
  return *this;
}

Record& Record::Pointer(uint32_t at, uint8_t table, uint16_t entry) {
  cells_.at(at) = Cell{true, false, table, entry};
  // The three tail cells hold the pointer's place, and `Fields` steps over them.
  for (uint32_t i = 1; i < 4; ++i) cells_.at(at + i) = Cell{false, true, 0, 0};
  return *this;
}

std::vector<InitField> Record::Fields() const {
  std::vector<InitField> fields;
  // Constants placed below +4 are dropped here. Untouched cells still give a zero store each.
  for (uint32_t at = 4; at < cells_.size(); ++at) {
    const Cell& cell = cells_[at];
    if (cell.pointer) {
      fields.push_back(BytesField(uint16_t(at), cell.value, cell.table));
      // With the loop's own increment this moves on four bytes, past the tail cells.
      at += 3;
    } else {
      fields.push_back(ByteField(uint16_t(at), uint8_t(cell.value)));
    }
  }
  return fields;
}

Record Sequence(uint32_t frame_size, uint8_t blocks, uint16_t first_entry, std::span<const Frame> later,
                int continues, uint8_t own) {
  const uint32_t frames = 1 + uint32_t(later.size());
  Record record(frame_size * frames + (continues == kNoContinue ? 0 : 4));
  record.Pointer(4, blocks, first_entry);
  for (uint32_t f = 1; f < frames; ++f) {
    const Frame& frame = later[f - 1];
    // Duration 6 with image word 0x8000 packs to 0x00068000.
    record.Word(frame_size * f, uint32_t(frame.duration) << 16 | frame.word);
    record.Pointer(frame_size * f + 4, blocks, frame.entry);
  }
  if (continues != kNoContinue) record.Pointer(frame_size * frames, own, uint16_t(continues));
  return record;
}

// A braced list does not convert to a span, hence this overload. The list outlives the call, and
// the record keeps no reference to it.
Record Sequence(uint32_t frame_size, uint8_t blocks, uint16_t first_entry, std::initializer_list<Frame> later,
                int continues, uint8_t own) {
  return Sequence(frame_size, blocks, first_entry, std::span<const Frame>(later.begin(), later.size()), continues,
                  own);
}

std::vector<InitField> OffsetList(std::initializer_list<uint16_t> targets, uint16_t from, uint8_t table) {
  return OffsetTable(std::vector<uint16_t>(targets), from, table);
}

std::vector<uint32_t> PackedBlocks(uint32_t pool, std::span<const Block> blocks) {
  std::vector<uint32_t> at;
  at.reserve(blocks.size());
  for (const Block& block : blocks) {
    // No padding is added: lengths 46 and 56 put the third block at pool + 102.
    at.push_back(pool);
    pool += block.length;
  }
  return at;
}

// Tables, guard words, nested builder and hook calls keep their defaults.
StartupUnit BlockBuilder(uint32_t builder, uint32_t frame, uint32_t filler, uint32_t pool,
                         std::span<const Block> blocks) {
  StartupUnit unit;
  unit.builder = builder;
  unit.frame = frame;
  unit.filler = filler;
  const std::vector<uint32_t> items = PackedBlocks(pool, blocks);
  for (size_t k = 0; k < blocks.size(); ++k) unit.Fixed(items[k], blocks[k].source, blocks[k].length);
  return unit;
}

}  // namespace guest::data_tables::seventh
