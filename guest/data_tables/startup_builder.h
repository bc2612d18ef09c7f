// What every start-up table builder of the third and fourth groups shares: the frame it keeps while it calls
// its fillers and copies its items, and the item lists of pools whose items lie back to back.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/core/stack_frame.h"
#include "guest/data_tables/anim_formats.h"
#include "guest/data_tables/anim_frame.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::startup_tables {

// A builder saves the link register in its caller's frame and opens a frame of its own for its temporaries
// (`bytes` long, 96 unless the builder's own size is known); both come back when the builder returns.
struct LinkSave {
  LinkSave(vela::PPCContext& ctx, uint8_t* base) { vela::Store32(base, uint32_t(ctx.r1.u64) - 8, uint32_t(ctx.lr)); }
};

class BuilderFrame : private LinkSave {
 public:
  BuilderFrame(vela::PPCContext& ctx, uint8_t* base, uint32_t bytes = 0x60)
      : LinkSave(ctx, base), frame_(ctx, base, bytes - 0x60) {}
  uint32_t sp() const { return frame_.sp(); }

 private:
  StackFrame<0x60> frame_;
};

// The addresses of items packed from `start` with the given sizes, item 0 first.
inline std::vector<uint32_t> PackedAddresses(uint32_t start, std::span<const uint16_t> sizes) {
  std::vector<uint32_t> out;
  out.reserve(sizes.size());
  for (const uint16_t size : sizes) {
    out.push_back(start);
    start += size;
  }
  return out;
}

// `count` items of `size` bytes each, one after the other: a pool's item sizes written compactly.
struct SizeRun {
  uint16_t count;
  uint16_t size;
};

// The item sizes of a pool, item 0 first, from its runs.
inline std::vector<uint16_t> ExpandRuns(std::span<const SizeRun> runs) {
  std::vector<uint16_t> out;
  for (const SizeRun& run : runs) out.insert(out.end(), run.count, run.size);
  return out;
}

// A block or inline copy of one item from the executable's read-only data.
constexpr InitItem Copy(uint32_t item, uint32_t source, uint32_t size) {
  return {InitItem::kFixed, item, source, size, 0, {}};
}

// One record of a pool filled by block copies: its size and its source in the executable's read-only data.
struct CopyRecord {
  uint16_t size;
  uint32_t source;
};

// The record addresses of a copy pool packed from `pool`, record 0 first.
inline std::vector<uint32_t> CopyPoolLabels(uint32_t pool, std::span<const CopyRecord> records) {
  std::vector<uint32_t> out;
  for (const CopyRecord& r : records) {
    out.push_back(pool);
    pool += r.size;
  }
  return out;
}

// The block copies of a copy pool, record 0 first.
inline std::vector<InitItem> CopyPoolItems(uint32_t pool, std::span<const CopyRecord> records) {
  std::vector<InitItem> out;
  for (const CopyRecord& r : records) {
    out.push_back(Copy(pool, r.source, r.size));
    pool += r.size;
  }
  return out;
}

// A pool of block-copied records with its pointer table: the filler's entries and the builder's copies.
struct CopyPool {
  uint32_t table;
  std::vector<uint32_t> labels;
  std::vector<InitItem> items;
  CopyPool(uint32_t pointer_table, uint32_t pool, std::span<const CopyRecord> records)
      : table(pointer_table), labels(CopyPoolLabels(pool, records)), items(CopyPoolItems(pool, records)) {}
};

// A builder that only copies: calls its filler, then copies each record of its pool in order.
inline void RunCopyBuilder(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t filler, uint32_t memory_copy,
                           std::span<const InitItem> items, uint32_t frame_bytes = 0x60) {
  Caller call(ctx, base, self);
  const BuilderFrame frame(ctx, base, frame_bytes);
  call(filler);
  const InitPair pair{self, memory_copy, {}, {}};
  InitPair_BuildItems(call, base, pair, items);
}

// The fields of one staged record (an animation script, a list, a record of pointers), written in ascending
// address order. Pointer fields name an entry of one of the builder's pointer tables (index into its
// `InitPair::tables`) and are stored a byte at a time, most significant first.
class Staged {
 public:
  explicit Staged(uint16_t at = 0) : at_(at) {}
  // A 32-bit pointer field.
  Staged& Pointer(uint8_t table, uint16_t entry) {
    fields_.push_back({InitField::kAddressBytes, table, at_, entry, 0});
    at_ += 4;
    return *this;
  }
  // A frame's duration and image word.
  Staged& Timing(uint16_t duration, uint16_t word) {
    fields_.push_back({InitField::kConstant16, 0, at_, duration, 0});
    fields_.push_back({InitField::kConstant16, 0, uint16_t(at_ + 2), word, 0});
    at_ += 4;
    return *this;
  }
  // An 8-byte frame: duration, image word, record pointer.
  Staged& Frame(uint16_t duration, uint16_t word, uint8_t table, uint16_t entry) {
    return Timing(duration, word).Pointer(table, entry);
  }
  // Constant bytes.
  Staged& Byte(uint8_t value) {
    fields_.push_back({InitField::kConstant8, 0, at_, value, 0});
    at_ += 1;
    return *this;
  }
  Staged& Zeros(uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) Byte(0);
    return *this;
  }
  // A 16-bit distance from entry `from` to entry `to` of a table (an offset record's value).
  Staged& Offset(uint8_t table, uint16_t to, uint16_t from) {
    fields_.push_back({InitField::kOffset, table, at_, to, from});
    at_ += 2;
    return *this;
  }
  uint16_t size() const { return at_; }
  const std::vector<InitField>& fields() const { return fields_; }

 private:
  uint16_t at_;
  std::vector<InitField> fields_;
};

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
inline Staged ExScript(uint8_t table, uint16_t entry, std::initializer_list<NextFrame> frames, int continues) {
  Staged s(data_images::AnimFrameExLayout::frameExtras);
  s.Pointer(table, entry);
  for (const NextFrame& f : frames) s.Frame(f.duration, f.word, f.table, f.entry);
  if (continues != kRunsOn) s.Pointer(0, uint16_t(continues));
  return s;
}

// The staged part of an `AnimFrame` script: the same as `ExScript` with 24-byte frames, whose 16 bytes
// behind the frame data pointer are zero.
inline Staged AnimScript(uint8_t table, uint16_t entry, std::initializer_list<NextFrame> frames, int continues) {
  using data_images::AnimFrameLayout;
  constexpr uint16_t kZeros = AnimFrameLayout::size - AnimFrameLayout::boxIndex0;
  Staged s(AnimFrameLayout::blobAddress);
  s.Pointer(table, entry).Zeros(kZeros);
  for (const NextFrame& f : frames) s.Frame(f.duration, f.word, f.table, f.entry).Zeros(kZeros);
  if (continues != kRunsOn) s.Pointer(0, uint16_t(continues));
  return s;
}

// The items of one builder's pool, packed from its start in item order, with the fields of their staged
// records kept in place. Guarded items take the guard bits in order, the first bit 0.
class ItemList {
 public:
  explicit ItemList(uint32_t pool) : next_(pool) {}

  // A block or inline copy of `size` bytes.
  void Copy(uint32_t source, uint32_t size) {
    Place(startup_tables::Copy(next_, source, size));
  }
  // A guarded item staged at `record` (`size` bytes long); the fields cover what the builder writes.
  void Stage(uint32_t record, uint32_t size, const Staged& staged) {
    const std::vector<InitField>& kept = fields_.emplace_back(staged.fields());
    Place({InitItem::kComputed, next_, record, size, guards_++, kept});
  }
  // A script staged whole in its record.
  void Script(uint32_t record, const Staged& staged) { Stage(record, staged.size(), staged); }
  // An offset record: value i is entry[targets[i]] minus entry[self] of table 0, self being this item.
  void List(uint32_t record, std::initializer_list<uint16_t> targets) {
    Staged list;
    const uint16_t self = uint16_t(items_.size());
    for (const uint16_t t : targets) list.Offset(0, t, self);
    Stage(record, list.size(), list);
  }
  const std::vector<InitItem>& items() const { return items_; }
  const std::vector<uint32_t>& labels() const { return labels_; }
  uint32_t end() const { return next_; }

 private:
  void Place(const InitItem& item) {
    items_.push_back(item);
    labels_.push_back(next_);
    next_ += item.length;
  }
  uint32_t next_;
  uint16_t guards_ = 0;
  std::deque<std::vector<InitField>> fields_;
  std::vector<InitItem> items_;
  std::vector<uint32_t> labels_;
};

}  // namespace guest::startup_tables
