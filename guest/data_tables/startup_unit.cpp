// The one engine of the start-up data-table builders.
#include "guest/data_tables/startup_unit.h"

#include <optional>
#include <utility>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/data_tables/group1/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::data_tables {

void FillPointers(uint8_t* base, const PointerTable& table) { InitPair_FillTable(base, table.table, table.entries); }

namespace {

// One body serves both the 32-bit and the 16-bit size lists. No padding goes between pieces: sizes
// 4, 2, 8 from 0x100 give 0x100, 0x104, 0x106. The address behind the last piece is not returned.
template <typename Sizes>
std::vector<uint32_t> PackedFrom(uint32_t start, const Sizes& sizes) {
  std::vector<uint32_t> at;
  at.reserve(sizes.size());
  for (const uint32_t size : sizes) {
    at.push_back(start);
    start += size;
  }
  return at;
}

}  // namespace

std::vector<uint32_t> Packed(uint32_t start, const std::vector<uint32_t>& sizes) { return PackedFrom(start, sizes); }

std::vector<uint32_t> Packed(uint32_t start, std::span<const uint16_t> sizes) { return PackedFrom(start, sizes); }

StartupUnit::StartupUnit(const StartupUnit& other) { *this = other; }

// The copied items still view the field vectors of `other`, so the loop below finds each view's
// vector by its data pointer and points the item at the vector with the same index here. Without
// that step the copy would read freed storage once `other` is gone.
StartupUnit& StartupUnit::operator=(const StartupUnit& other) {
  if (this == &other) return *this;
  builder = other.builder;
  frame = other.frame;
  filler = other.filler;
  host_filler = other.host_filler;
  hook_calls = other.hook_calls;
  nested = other.nested;
  children = other.children;
  tables = other.tables;
  guard_words = other.guard_words;
  items = other.items;
  fields = other.fields;
  for (InitItem& item : items) {
    for (size_t j = 0; j < other.fields.size(); ++j) {
      // Plain copies have no fields and are passed over. An empty view could otherwise match an
      // empty vector by a null data pointer.
      if (!item.fields.empty() && item.fields.data() == other.fields[j].data()) {
        item.fields = fields[j];
        break;
      }
    }
  }
  return *this;
}

void StartupUnit::Fixed(uint32_t address, uint32_t source, uint32_t length) {
  items.push_back(CopyItem(address, source, length));
}

void StartupUnit::Staged(uint32_t address, uint32_t temporary, uint32_t length, uint16_t guard,
                         std::vector<InitField> f) {
  // The vector must be stored before the item is made, because the item only views it. Growing the
  // deque at its end leaves the earlier vectors where they are, so the views of earlier items stay
  // valid.
  fields.push_back(std::move(f));
  items.push_back({InitItem::kComputed, address, temporary, length, guard, fields.back()});
}

InitField OffsetField(uint16_t at, uint16_t entry, uint16_t from, uint8_t table) {
  return {InitField::kOffset, table, at, entry, from};
}

InitField WordField(uint16_t at, uint16_t entry, uint8_t table) {
  return {InitField::kAddressWord, table, at, entry, 0};
}

InitField BytesField(uint16_t at, uint16_t entry, uint8_t table) {
  return {InitField::kAddressBytes, table, at, entry, 0};
}

InitField ByteField(uint16_t at, uint8_t value) { return {InitField::kConstant8, 0, at, value, 0}; }

void AddZeros(std::vector<InitField>& fields, uint16_t at, uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) fields.push_back(ByteField(uint16_t(at + i), 0));
}

// A later frame yields 21 fields (4 constant bytes, 1 pointer, 16 data bytes), a first frame 17.
// The high byte goes first: duration 0x0102 is written as 0x01 at `at` and 0x02 at `at + 1`.
void AddAnimFrame(std::vector<InitField>& fields, uint16_t at, bool first, uint16_t duration, uint16_t image_word,
                  uint16_t entry, uint8_t table, const uint8_t* data) {
  if (!first) {
    fields.push_back(ByteField(at, uint8_t(duration >> 8)));
    fields.push_back(ByteField(uint16_t(at + 1), uint8_t(duration)));
    fields.push_back(ByteField(uint16_t(at + 2), uint8_t(image_word >> 8)));
    fields.push_back(ByteField(uint16_t(at + 3), uint8_t(image_word)));
  }
  fields.push_back(BytesField(uint16_t(at + 4), entry, table));
  for (uint16_t i = 0; i < 16; ++i) fields.push_back(ByteField(uint16_t(at + 8 + i), data != nullptr ? data[i] : 0));
}

std::vector<InitField> OffsetTable(const std::vector<uint16_t>& targets, uint16_t from, uint8_t table) {
  // The explicit span selects the other overload; passing the vector itself would call this
  // function again without end.
  return OffsetTable(std::span<const uint16_t>(targets), from, table);
}

std::vector<InitField> OffsetTable(std::span<const uint16_t> targets, uint16_t from, uint8_t table) {
  std::vector<InitField> f;
  f.reserve(targets.size());
  // With targets 3 and 5 and `from` 1, byte 0 gets entry 3 minus entry 1 and byte 2 gets entry 5
  // minus entry 1.
  for (size_t i = 0; i < targets.size(); ++i) f.push_back(OffsetField(uint16_t(2 * i), targets[i], from, table));
  return f;
}

InitField HalfField(uint16_t at, uint16_t value) { return {InitField::kConstant16, 0, at, value, 0}; }

std::vector<InitField> ClosedOffsetTable(std::span<const uint16_t> targets, uint16_t from, uint8_t table) {
  std::vector<InitField> f = OffsetTable(targets, from, table);
  // The closing 0 adds two bytes that the piece's length must include: three targets put it at
  // byte 6 and make the table 8 bytes long. With no targets it is the whole table.
  f.push_back(HalfField(uint16_t(2 * targets.size()), 0));
  return f;
}

std::vector<InitField> ClosedOffsetTable(const std::vector<uint16_t>& targets, uint16_t from, uint8_t table) {
  return ClosedOffsetTable(std::span<const uint16_t>(targets), from, table);
}

std::vector<InitField> AddressWords(std::span<const uint16_t> entries, uint8_t table) {
  std::vector<InitField> f;
  f.reserve(entries.size());
  for (size_t j = 0; j < entries.size(); ++j) f.push_back(WordField(uint16_t(4 * j), entries[j], table));
  return f;
}

std::vector<InitField> FrameSequence(std::span<const SequenceFrame> frames, uint16_t continue_entry,
                                     uint8_t continue_table) {
  std::vector<InitField> f;
  // The upper bound is 21 fields per frame plus the continue address. Two frames with a continue
  // address use 17 + 21 + 1 = 39 of the 43 reserved.
  f.reserve(21 * frames.size() + 1);
  for (size_t i = 0; i < frames.size(); ++i) {
    const uint16_t at = uint16_t(24 * i);
    if (i != 0) {
      // Splits the word high byte first: FrameWord(5, 0x0123) is 0x00050123 and is written as 00,
      // 05, 01, 23. The first frame's word is ignored here.
      for (uint16_t k = 0; k < 4; ++k) f.push_back(ByteField(uint16_t(at + k), uint8_t(frames[i].word >> (24 - 8 * k))));
    }
    f.push_back(BytesField(uint16_t(at + 4), frames[i].entry, frames[i].table));
    for (uint16_t k = 8; k < 24; ++k) f.push_back(ByteField(uint16_t(at + k), 0));
  }
  // The continue address lies directly behind the last frame, at byte 48 for two frames, which
  // makes the 52 bytes of FrameSequenceSize(2, true). As kNoContinue is 0xFFFF, that entry number
  // cannot be used as a continue entry.
  if (continue_entry != kNoContinue) f.push_back(BytesField(uint16_t(24 * frames.size()), continue_entry, continue_table));
  return f;
}

// The same walk as `FrameSequence` with 8-byte steps and no zero bytes, so at most 5 fields per
// frame. Three frames put the continue address at byte 24. ShortFrameSequenceSize always counts
// those last 4 bytes, even when the sequence is built with kNoContinue.
std::vector<InitField> ShortFrameSequence(std::span<const SequenceFrame> frames, uint16_t continue_entry,
                                          uint8_t continue_table) {
  std::vector<InitField> f;
  f.reserve(5 * frames.size() + 1);
  for (size_t i = 0; i < frames.size(); ++i) {
    const uint16_t at = uint16_t(8 * i);
    if (i != 0) {
      for (uint16_t k = 0; k < 4; ++k) f.push_back(ByteField(uint16_t(at + k), uint8_t(frames[i].word >> (24 - 8 * k))));
    }
    f.push_back(BytesField(uint16_t(at + 4), frames[i].entry, frames[i].table));
  }
  if (continue_entry != kNoContinue) {
    f.push_back(BytesField(uint16_t(8 * frames.size()), continue_entry, continue_table));
  }
  return f;
}

// The order matters: the pieces come last because their pointer and offset fields read tables that
// have to be filled by then. `keep` is declared first and so is destroyed last, after the frame
// has closed.
void RunBuilder(vela::PPCContext& ctx, uint8_t* base, const BuilderRun& run) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, run.builder);
  // This has to come before the frame opens, while r1 is still the caller's stack pointer and lr
  // still holds the builder's own return address.
  if (run.link == LinkSave::kCallerFrame) vela::Store32(base, uint32_t(ctx.r1.u64) - 8, uint32_t(ctx.lr));
  std::optional<StackFrame<0x50>> frame;
  // `run.frame` is the total size, and the part above 0x50 is passed as the extra: 0x60 gives
  // 0x10. A nonzero size must be at least 0x50, since the unsigned subtraction would wrap. The
  // optional keeps the frame open until the function returns.
  if (run.frame != 0) frame.emplace(ctx, base, run.frame - 0x50);
  // A filler with an address wins over a host filler; with neither set, the step is skipped.
  if (run.filler != 0) {
    call(run.filler);
  } else if (run.host_filler != nullptr) {
    run.host_filler(base);
  }
  for (uint32_t i = 0; i < run.hook_calls; ++i) call(addr::DataInitHookPoint);
  for (const uint32_t nested : run.nested) call(nested);
  // This recurses through `RunStartupUnit` while this builder's frame is still open, so a unit
  // must not reach itself through its `in_place` list.
  for (const StartupUnit* nested : run.in_place) RunStartupUnit(ctx, base, *nested);
  const InitPair pair{run.builder, addr::Console_memcpy, run.tables, run.guard_words};
  InitPair_BuildItems(call, base, pair, run.items);
}

// No pointer tables or guard words are passed on, so the items must be plain copies such as
// `CopyPoolItems` makes; staged items need both.
void RunCopyPool(vela::PPCContext& ctx, uint8_t* base, uint32_t builder, uint32_t filler,
                 std::span<const InitItem> items, uint32_t frame) {
  RunBuilder(ctx, base,
             {.builder = builder, .frame = frame, .link = LinkSave::kCallerFrame, .filler = filler, .items = items});
}

void RunStartupUnit(vela::PPCContext& ctx, uint8_t* base, const StartupUnit& unit) {
  // The nested builder first, then the further ones.
  std::vector<uint32_t> nested;
  nested.reserve(1 + unit.children.size());
  // Zero means no nested builder and must not be called as an address. The entries of `children`
  // get no such check. `BuilderRun` only views this vector, which lives until the run has ended.
  if (unit.nested != 0) nested.push_back(unit.nested);
  nested.insert(nested.end(), unit.children.begin(), unit.children.end());
  RunBuilder(ctx, base,
             {.builder = unit.builder,
              .frame = unit.frame,
              .filler = unit.filler,
              .host_filler = unit.host_filler,
              .hook_calls = unit.hook_calls,
              .nested = nested,
              .in_place = unit.in_place,
              .tables = unit.tables,
              .guard_words = unit.guard_words,
              .items = unit.items});
}

std::vector<uint32_t> RunAddresses(uint32_t start, std::span<const RunBlock> blocks) {
  std::vector<uint32_t> at;
  at.reserve(blocks.size());
  for (const RunBlock& block : blocks) {
    at.push_back(start);
    // Odd lengths are rounded up to even: lengths 5, 4, 7 from 0x1000 give 0x1000, 0x1006, 0x100A.
    // Blocks therefore stay on even addresses as long as `start` is even.
    start += block.length + (block.length & 1);
  }
  return at;
}

void FillRun(uint8_t* base, uint32_t table, uint32_t start, std::span<const RunBlock> blocks) {
  // Uses the same address rule as `RunCopyBuilder`, so the table entries match the copies when
  // both are given the same start and blocks.
  InitPair_FillTable(base, table, RunAddresses(start, blocks));
}

void RunCopyBuilder(vela::PPCContext& ctx, uint8_t* base, const CopyBuilder& copy) {
  const std::vector<uint32_t> at = RunAddresses(copy.start, copy.blocks);
  std::vector<InitItem> items;
  items.reserve(copy.blocks.size());
  for (size_t k = 0; k < copy.blocks.size(); ++k) {
    // The item keeps the block's real length, so the filling byte after an odd block is not part
    // of the copy.
    items.push_back(CopyItem(at[k], copy.blocks[k].source, copy.blocks[k].length));
  }
  RunBuilder(ctx, base, {.builder = copy.builder, .filler = copy.filler, .items = items});
}

}  // namespace guest::data_tables

namespace guest::data_tables {

// Makes one constant field per byte. Three entries give the header bytes 00 02 and 36 entry bytes,
// 38 in all. `entries` must hold 12 bytes per entry, already in guest byte order, because they are
// taken over unswapped. A count of 0 wraps the header to 0xFFFF.
void AddSpawnList(StartupUnit& unit, uint32_t address, uint32_t temporary, uint16_t guard, const uint8_t* entries,
                  uint32_t count) {
  // The header is the distance to the next list's start less the header, in entries, minus one.
  const uint16_t header = uint16_t(count - 1);
  std::vector<InitField> f;
  f.reserve(SpawnList::Size(count));
  f.push_back(ByteField(0, uint8_t(header >> 8)));
  f.push_back(ByteField(1, uint8_t(header)));
  for (uint32_t i = 0; i < SpawnList::kEntrySize * count; ++i) {
    f.push_back(ByteField(uint16_t(SpawnList::kHeader + i), entries[i]));
  }
  unit.Staged(address, temporary, SpawnList::Size(count), guard, std::move(f));
}

}  // namespace guest::data_tables

namespace guest::data_tables {

std::vector<uint16_t> ExpandRuns(std::span<const SizeRun> runs) {
  std::vector<uint16_t> out;
  // Runs {2, 8} and {1, 4} expand to 8, 8, 4; a run with count 0 adds nothing.
  for (const SizeRun& run : runs) out.insert(out.end(), run.count, run.size);
  return out;
}

std::vector<uint16_t> ExpandRuns(std::initializer_list<SizeRun> runs) {
  return ExpandRuns(std::span<const SizeRun>(runs.begin(), runs.size()));
}

std::vector<InitItem> PoolCopies(uint32_t first, std::span<const uint16_t> sizes, std::span<const uint32_t> templates) {
  std::vector<CopyRecord> records;
  records.reserve(sizes.size());
  size_t next = 0;
  // Only sizes other than 2 use up a template: sizes 2, 24, 2, 8 take templates 0 and 1 for the
  // second and fourth blocks. `templates` needs at least that many entries, as the index is not
  // checked.
  for (const uint16_t size : sizes) records.push_back({size, size == 2 ? kTwoByteItemSource : templates[next++]});
  return CopyPoolItems(first, records);
}

// Unlike `RunAddresses`, this adds no filling byte, so a record of odd size leaves the next one on
// an odd address.
std::vector<uint32_t> CopyPoolLabels(uint32_t pool, std::span<const CopyRecord> records) {
  std::vector<uint32_t> out;
  out.reserve(records.size());
  for (const CopyRecord& r : records) {
    out.push_back(pool);
    pool += r.size;
  }
  return out;
}

std::vector<InitItem> CopyPoolItems(uint32_t pool, std::span<const CopyRecord> records) {
  const std::vector<uint32_t> at = CopyPoolLabels(pool, records);
  std::vector<InitItem> out;
  out.reserve(records.size());
  for (size_t k = 0; k < records.size(); ++k) out.push_back(CopyItem(at[k], records[k].source, records[k].size));
  return out;
}

// `at_` is both the next field's offset and the record's size so far, so each adder must move it
// by exactly the width it wrote. A record begun at offset 4 has size 8 after one pointer, the
// skipped bytes included.
StagedRecord& StagedRecord::Pointer(uint8_t table, uint16_t entry) {
  fields_.push_back({InitField::kAddressBytes, table, at_, entry, 0});
  at_ += 4;
  return *this;
}

StagedRecord& StagedRecord::Timing(uint16_t duration, uint16_t word) {
  fields_.push_back({InitField::kConstant16, 0, at_, duration, 0});
  fields_.push_back({InitField::kConstant16, 0, uint16_t(at_ + 2), word, 0});
  at_ += 4;
  return *this;
}

StagedRecord& StagedRecord::Byte(uint8_t value) {
  fields_.push_back({InitField::kConstant8, 0, at_, value, 0});
  at_ += 1;
  return *this;
}

StagedRecord& StagedRecord::Zeros(uint16_t count) {
  for (uint16_t i = 0; i < count; ++i) Byte(0);
  return *this;
}

StagedRecord& StagedRecord::Offset(uint8_t table, uint16_t to, uint16_t from) {
  fields_.push_back({InitField::kOffset, table, at_, to, from});
  at_ += 2;
  return *this;
}

void ItemList::Fixed(uint32_t address, uint32_t source, uint32_t length) {
  items_.push_back(CopyItem(address, source, length));
  labels_.push_back(address);
  // Moves the running end to behind this piece, so a following `Copy` or `Stage` continues from
  // here even if the address given left a gap.
  next_ = address + length;
}

// `guard` is used as given and `guards_` does not move. A list that mixes this with `Guarded` or
// `Stage` must keep the bit numbers apart itself, or two pieces would share one guard bit.
void ItemList::Staged(uint32_t address, uint32_t temporary, uint32_t length, uint16_t guard, std::vector<InitField> f) {
  const std::vector<InitField>& kept = fields_.emplace_back(std::move(f));
  items_.push_back({InitItem::kComputed, address, temporary, length, guard, kept});
  labels_.push_back(address);
  next_ = address + length;
}

void ItemList::Offsets(uint32_t address, uint32_t temporary, uint16_t guard, uint16_t own,
                       std::span<const uint16_t> targets, uint8_t table) {
  // The length covers the targets alone, two bytes each, with no closing 0 added.
  Staged(address, temporary, uint32_t(2 * targets.size()), guard, OffsetTable(targets, own, table));
}

void ItemList::Stage(uint32_t record, uint32_t size, const StagedRecord& staged) {
  // `size` may be larger than the staged fields reach, for bytes the builder does not write. The
  // fields are copied, so `staged` may be a temporary.
  Staged(next_, record, size, guards_++, staged.fields());
}

void ItemList::List(uint32_t record, std::initializer_list<uint16_t> targets) {
  StagedRecord list;
  // Read before the piece is added, so it is this piece's own index; entry k of table 0 must
  // therefore be the address of piece k. For the third piece, target 0 gives entry 0 minus entry
  // 2, and naming its own index 2 gives 0.
  const uint16_t self = uint16_t(items_.size());
  for (const uint16_t t : targets) list.Offset(0, t, self);
  Stage(record, list.size(), list);
}

}  // namespace guest::data_tables
