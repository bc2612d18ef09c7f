// The start-up data unit engine.
#include "guest/data_tables/data_unit.h"

#include <utility>

#include "guest/core/call.h"

namespace guest::startup_unit {

// Expands the runs in order, so {24, 2}, {8} gives 24, 24, 8; a count of 0 adds nothing.
std::vector<uint16_t> Sizes(std::initializer_list<Run> runs) {
  std::vector<uint16_t> sizes;
  for (const Run& run : runs) sizes.insert(sizes.end(), run.count, run.size);
  return sizes;
}

// Each address is stored before `first` moves on, and nothing is padded: from 0x1000, sizes 24, 2,
// 8 give 0x1000, 0x1018, 0x101A.
std::vector<uint32_t> Packed(uint32_t first, std::span<const uint16_t> sizes) {
  std::vector<uint32_t> entries;
  entries.reserve(sizes.size());
  for (const uint16_t size : sizes) {
    entries.push_back(first);
    first += size;
  }
  return entries;
}

std::vector<uint32_t> Packed(uint32_t first, std::initializer_list<Run> runs) {
  const std::vector<uint16_t> sizes = Sizes(runs);
  return Packed(first, sizes);
}

void FillTable(uint8_t* base, uint32_t table, std::span<const uint32_t> entries) {
  InitPair_FillTable(base, table, entries);
}

// The filler runs before the copies. Blocks, sources and sizes are matched by index, so all three
// need the same length. Every item is fixed, which is why the pair carries no tables and no guard
// words.
void CopyBlocks(vela::PPCContext& ctx, uint8_t* base, const BlockPool& pool, uint32_t memory_copy) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, pool.builder);
  call(pool.filler);
  std::vector<InitItem> items;
  items.reserve(pool.blocks.size());
  for (size_t k = 0; k < pool.blocks.size(); ++k) {
    items.push_back({InitItem::kFixed, pool.blocks[k], pool.sources[k], pool.sizes[k], 0, {}});
  }
  const InitPair pair{pool.builder, memory_copy, {}, {}};
  InitPair_BuildItems(call, base, pair, items);
}

BlockPool PoolOn(uint32_t builder, uint32_t filler, uint32_t first, std::vector<uint16_t> sizes,
                 std::span<const uint32_t> templates) {
  // Braced initialisers run left to right, so `Packed` reads `sizes` before the move empties it;
  // swapping the two members would pack nothing.
  BlockPool pool{builder, filler, Packed(first, sizes), std::move(sizes), {}};
  size_t next = 0;
  // `next` advances just for blocks that are not 2 bytes long: sizes 8, 2, 24 take templates[0],
  // `kTwoByteBlock`, templates[1].
  for (const uint16_t size : pool.sizes) pool.sources.push_back(size == 2 ? kTwoByteBlock : templates[next++]);
  return pool;
}

std::vector<uint32_t> Downward(uint32_t first, std::span<const uint16_t> sizes, uint32_t align) {
  std::vector<uint32_t> at;
  at.reserve(sizes.size());
  for (size_t k = 0; k < sizes.size(); ++k) {
    // The step down is the size of the block being placed, so sizes[0] has no effect. With align
    // 4, sizes 24, 10, 8 give first, first - 12, first - 20. `align` must not be 0.
    if (k > 0) first -= (sizes[k] + align - 1) / align * align;
    at.push_back(first);
  }
  return at;
}

namespace {

void Byte(std::vector<InitField>& out, uint32_t at, uint8_t value) {
  out.push_back({InitField::kConstant8, 0, uint16_t(at), value, 0});
}

void Address(std::vector<InitField>& out, uint32_t at, Ref ref) {
  out.push_back({InitField::kAddressBytes, ref.table, uint16_t(at), ref.entry, 0});
}

}  // namespace

std::vector<InitField> Frames(uint32_t frame_size, std::span<const Frame> frames, std::optional<Ref> next) {
  std::vector<InitField> out;
  for (size_t i = 0; i < frames.size(); ++i) {
    const uint32_t at = frame_size * uint32_t(i);
    if (i > 0) {  // the first frame's duration and image word are the template's own
      Byte(out, at, uint8_t(frames[i].duration >> 8));
      Byte(out, at + 1, uint8_t(frames[i].duration));
      Byte(out, at + 2, uint8_t(frames[i].image >> 8));
      Byte(out, at + 3, uint8_t(frames[i].image));
    }
    Address(out, at + 4, frames[i].block);
    // An 8-byte frame skips this loop; a 24-byte frame gets zeros at +8 to +23.
    for (uint32_t z = 8; z < frame_size; ++z) Byte(out, at + z, 0);
  }
  // The continue address follows the last frame: two 24-byte frames put it at 48, making the
  // object 52 bytes long.
  if (next) Address(out, frame_size * uint32_t(frames.size()), *next);
  return out;
}

std::vector<InitField> Offsets(uint8_t table, uint16_t own, std::span<const uint16_t> targets, bool zero_end) {
  std::vector<InitField> out;
  for (size_t j = 0; j < targets.size(); ++j) {
    out.push_back({InitField::kOffset, table, uint16_t(2 * j), targets[j], own});
  }
  // The closing zero sits right after the last offset, so three targets place it at 6 and the
  // table takes 8 bytes.
  if (zero_end) out.push_back({InitField::kConstant16, 0, uint16_t(2 * targets.size()), 0, 0});
  return out;
}

std::vector<InitField> Words(std::span<const Ref> entries) {
  std::vector<InitField> out;
  for (size_t j = 0; j < entries.size(); ++j) {
    out.push_back({InitField::kAddressWord, entries[j].table, uint16_t(4 * j), entries[j].entry, 0});
  }
  return out;
}

// Guard bits are numbered by the order of these calls, and `Copied` uses none, so moving one
// guarded object ahead of another changes the bits of both. The item's own fields stay empty until
// `Bind`.
Unit& Unit::Guarded(uint32_t item, uint32_t staging, uint32_t length, std::vector<InitField> written) {
  items.push_back({InitItem::kComputed, item, staging, length, next_guard_++, {}});
  fields.push_back(std::move(written));
  return *this;
}

Unit& Unit::Copied(uint32_t item, uint32_t source, uint32_t length) {
  items.push_back({InitItem::kFixed, item, source, length, 0, {}});
  return *this;
}

// The n-th computed item gets the n-th field list, so `items` and `fields` must grow together, as
// `Guarded` makes them.
Unit& Unit::Bind() {
  size_t f = 0;
  for (InitItem& item : items) {
    if (item.kind == InitItem::kComputed) item.fields = fields[f++];
  }
  return *this;
}

// The routines run first because they fill the tables that the items' fields read. The unit must
// already be bound.
void RunUnit(vela::PPCContext& ctx, uint8_t* base, const Unit& unit, uint32_t memory_copy) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, unit.self);
  for (const uint32_t routine : unit.calls) call(routine);
  const InitPair pair{unit.self, memory_copy, unit.tables, unit.guards};
  InitPair_BuildItems(call, base, pair, unit.items);
}

}  // namespace guest::startup_unit
