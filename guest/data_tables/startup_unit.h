// The one engine of the arcade program's start-up data-table builders: a builder opens its guest frame (some
// save the link register in their caller's frame first), calls its pointer-table filler, calls the data-init
// hook point a fixed number of times, runs its nested builders where it has them, and then builds and copies
// its pieces in pool order on the initialiser pair engine. The builders differ only in their data: each is one
// `StartupUnit` record, or one `BuilderRun` on views of its tables, guard words and `ItemList`.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "guest/core/init_pair.h"
#include "runtime/vela/ppc/context.h"

namespace guest::data_tables {

// A pointer table and the image A addresses its filler stores, entry 0 first.
struct PointerTable {
  uint32_t table;
  std::vector<uint32_t> entries;
};

// Stores every entry of the table (image B: each address of the running image).
void FillPointers(uint8_t* base, const PointerTable& table);

// The addresses of pieces that lie back to back from `start`, one for each size.
std::vector<uint32_t> Packed(uint32_t start, const std::vector<uint32_t>& sizes);
std::vector<uint32_t> Packed(uint32_t start, std::span<const uint16_t> sizes);

struct StartupUnit {
  uint32_t builder = 0;        // image A address: the return addresses of its calls
  uint32_t frame = 0x60;       // bytes of its guest stack frame
  uint32_t filler = 0;         // its first filler; 0: the filler has no address of its own
  void (*host_filler)(uint8_t* base) = nullptr;  // that filler, run in place
  uint32_t hook_calls = 0;
  uint32_t nested = 0;         // the nested builder it calls after the hook point, or 0
  std::vector<uint32_t> children;     // further builders it calls after that one, in order
  std::vector<const StartupUnit*> in_place;  // nested builders without an address of their own, run in place
                                             // (on their own frames) after those
  std::vector<uint32_t> tables;       // the pointer tables its fields read, by field table index
  std::vector<uint32_t> guard_words;  // all 32 bits of the first, then the next
  std::vector<InitItem> items;        // in pool order
  std::deque<std::vector<InitField>> fields;  // storage of the staged items' fields

  StartupUnit() = default;
  // A copy's staged items name the copy's own fields (a move keeps the fields where they are).
  StartupUnit(const StartupUnit& other);
  StartupUnit& operator=(const StartupUnit& other);
  StartupUnit(StartupUnit&&) = default;
  StartupUnit& operator=(StartupUnit&&) = default;

  // A piece copied from the executable's read-only data.
  void Fixed(uint32_t address, uint32_t source, uint32_t length);
  // A piece built once in its static temporary under guard bit `guard` (numbered from 0 over the guard
  // words), then copied on every run.
  void Staged(uint32_t address, uint32_t temporary, uint32_t length, uint16_t guard, std::vector<InitField> f);
};

// Fields of a temporary.
InitField OffsetField(uint16_t at, uint16_t entry, uint16_t from, uint8_t table = 0);
InitField WordField(uint16_t at, uint16_t entry, uint8_t table = 0);
InitField BytesField(uint16_t at, uint16_t entry, uint8_t table = 0);
InitField ByteField(uint16_t at, uint8_t value);
// `count` zero bytes from `at`, stored one at a time.
void AddZeros(std::vector<InitField>& fields, uint16_t at, uint16_t count);

// One 24-byte `AnimFrame` of a record at `at`, stored a byte at a time: unless it is the record's first frame
// (whose duration and image word come with the executable), its duration and image word; then its data
// pointer, pointer-table entry `entry` of table `table`; then its sixteen data bytes (zero when `data` is null).
void AddAnimFrame(std::vector<InitField>& fields, uint16_t at, bool first, uint16_t duration, uint16_t image_word,
                  uint16_t entry, uint8_t table, const uint8_t* data);

// An offset table of 16-bit entries: entry i = pointer entry targets[i] minus pointer entry `from`.
std::vector<InitField> OffsetTable(const std::vector<uint16_t>& targets, uint16_t from, uint8_t table = 0);
std::vector<InitField> OffsetTable(std::span<const uint16_t> targets, uint16_t from, uint8_t table = 0);

// A u16 constant of a temporary (an offset list's closing 0).
InitField HalfField(uint16_t at, uint16_t value);
// An offset table closed by a constant 0 entry.
std::vector<InitField> ClosedOffsetTable(std::span<const uint16_t> targets, uint16_t from, uint8_t table = 0);
std::vector<InitField> ClosedOffsetTable(const std::vector<uint16_t>& targets, uint16_t from, uint8_t table = 0);
// A run of 32-bit words, word j the address in pointer entry entries[j] of table `table`, each one store.
std::vector<InitField> AddressWords(std::span<const uint16_t> entries, uint8_t table = 0);

// A root builder's own items are its `TableImage`: `OffsetHeader`s (runs of u16 distances between two entries of
// its `ItemPointerTable`) and `StaticRecord`s, each built once in its temporary under a bit of a `GuardWord` and
// copied on every run, beside the blocks its copy builders lay out. Most records are frame sequences of
// `AnimFrame`s, which the arcade program starts with `CurObj_StartFrame` or `CurObj_StartAnimationFromList` and
// steps with `CurObj_StepAnimation`.
//
// One frame of a frame sequence: the pointer entry of its block and, for every frame after the first, its
// duration (high half) and image word (low half); the first frame's four bytes are the temporary's own.
struct SequenceFrame {
  uint16_t entry;
  uint8_t table = 0;
  uint32_t word = 0;
};
inline constexpr uint16_t kNoContinue = 0xFFFF;
// The fields of a frame sequence, one byte at a time from byte 4 on: per frame the duration and image word
// (after the first), the block pointer and 16 zero bytes; then, unless `continue_entry` is kNoContinue, the
// continue address from that pointer entry.
std::vector<InitField> FrameSequence(std::span<const SequenceFrame> frames, uint16_t continue_entry = kNoContinue,
                                     uint8_t continue_table = 0);
// The same for a sequence of the arcade program's 8-byte frames (`AnimFrameEx`, started with
// `CurObj_StartFrameEx` or `CurObj_StartAnimationFromListEx` and stepped with `CurObj_StepAnimationEx`): per frame the duration and image word (after
// the first) and the data pointer, then the continue address.
// With `continue_entry` kNoContinue the sequence has no continue address.
std::vector<InitField> ShortFrameSequence(std::span<const SequenceFrame> frames, uint16_t continue_entry,
                                          uint8_t continue_table = 0);
// A frame's duration (high half) and image word (low half), as `SequenceFrame::word` holds them.
constexpr uint32_t FrameWord(uint16_t duration, uint16_t image_word) { return uint32_t(duration) << 16 | image_word; }
inline std::vector<InitField> FrameSequence(std::initializer_list<SequenceFrame> frames,
                                            uint16_t continue_entry = kNoContinue, uint8_t continue_table = 0) {
  return FrameSequence(std::span<const SequenceFrame>(frames.begin(), frames.size()), continue_entry, continue_table);
}
inline std::vector<InitField> ShortFrameSequence(std::initializer_list<SequenceFrame> frames, uint16_t continue_entry,
                                                 uint8_t continue_table = 0) {
  return ShortFrameSequence(std::span<const SequenceFrame>(frames.begin(), frames.size()), continue_entry,
                            continue_table);
}
constexpr uint32_t ShortFrameSequenceSize(uint32_t frames) { return 8 * frames + 4; }
// Bytes of a frame sequence of n frames, with or without its continue address.
constexpr uint32_t FrameSequenceSize(uint32_t frames, bool continues) { return 24 * frames + (continues ? 4 : 0); }

// The builder's run: frame, filler, hook point, nested builder and further children, pieces; lr comes back
// as it was.
void RunStartupUnit(vela::PPCContext& ctx, uint8_t* base, const StartupUnit& unit);

// The executable's 2-byte constant that the start-up runs of the fifth and sixth groups copy as their 2-byte
// items, a byte at a time.
inline constexpr uint32_t kTwoByteItemSource = 0x820BCE48u;

// A block of a copy builder's run: its source in the executable's read-only data and its length.
struct RunBlock {
  uint32_t source;
  uint32_t length;
};
// The addresses of a run's blocks from `start`, in order: each block begins where the one before it ends,
// one byte later after a block of odd length.
std::vector<uint32_t> RunAddresses(uint32_t start, std::span<const RunBlock> blocks);
// A copy builder's filler: stores the address of every block of the run into `table`, block 0 first.
void FillRun(uint8_t* base, uint32_t table, uint32_t start, std::span<const RunBlock> blocks);

// A block-copy builder: calls its filler, then copies its blocks in order to their places in the run (blocks
// of fewer than six bytes a byte at a time, longer ones with the runtime's memory copy).
struct CopyBuilder {
  uint32_t builder;  // image A address: the return addresses of its calls
  uint32_t filler;
  uint32_t start;
  std::span<const RunBlock> blocks;
};
void RunCopyBuilder(vela::PPCContext& ctx, uint8_t* base, const CopyBuilder& copy);

}  // namespace guest::data_tables

namespace guest::data_tables {

// `SpawnList`: a 16-bit header holding the entry count minus one, then the 12-byte `SpawnListEntry` records.
struct SpawnList {
  static constexpr uint32_t kHeader = 2;
  static constexpr uint32_t kEntrySize = 12;
  static constexpr uint32_t Size(uint32_t entries) { return kHeader + kEntrySize * entries; }
};

// `SpawnListEntry` fields.
struct SpawnListEntry {
  static constexpr uint32_t kind = 0;
  static constexpr uint32_t sub_index = 1;
  static constexpr uint32_t type = 2;
  static constexpr uint32_t byte3 = 3;
  static constexpr uint32_t byte4 = 4;
  static constexpr uint32_t byte5 = 5;
  static constexpr uint32_t word6 = 6;
  static constexpr uint32_t x = 8;
  static constexpr uint32_t y = 10;
};

// A list built in its temporary one byte at a time (the header's high byte, its low byte, then each entry's
// 12 bytes in order) under guard bit `guard`, and copied to `address`.
void AddSpawnList(StartupUnit& unit, uint32_t address, uint32_t temporary, uint16_t guard, const uint8_t* entries,
                  uint32_t count);

}  // namespace guest::data_tables

namespace guest::data_tables {

// A piece copied from the executable's read-only data (a block copy, or byte by byte when it is short).
constexpr InitItem CopyItem(uint32_t address, uint32_t source, uint32_t length) {
  return {InitItem::kFixed, address, source, length, 0, {}};
}

// `count` pieces of `size` bytes each, one after the other: a pool's piece sizes written compactly.
struct SizeRun {
  uint16_t count;
  uint16_t size;
};

// The piece sizes of a pool, piece 0 first, from its runs.
std::vector<uint16_t> ExpandRuns(std::span<const SizeRun> runs);
std::vector<uint16_t> ExpandRuns(std::initializer_list<SizeRun> runs);

// The copies of a pool of blocks packed from `first`, block 0 first: the 2-byte blocks from
// `kTwoByteItemSource`, every other block from the next of `templates`.
std::vector<InitItem> PoolCopies(uint32_t first, std::span<const uint16_t> sizes, std::span<const uint32_t> templates);

// One record of a pool filled by copies only: its size and its source in the executable's read-only data.
struct CopyRecord {
  uint16_t size;
  uint32_t source;
};

// The record addresses of a copy pool packed from `pool`, record 0 first, and the copies that fill it.
std::vector<uint32_t> CopyPoolLabels(uint32_t pool, std::span<const CopyRecord> records);
std::vector<InitItem> CopyPoolItems(uint32_t pool, std::span<const CopyRecord> records);

// A copy pool with its pointer table: the filler's entries and the builder's copies.
struct CopyPool {
  uint32_t table;
  std::vector<uint32_t> labels;
  std::vector<InitItem> items;
  CopyPool(uint32_t pointer_table, uint32_t pool, std::span<const CopyRecord> records)
      : table(pointer_table), labels(CopyPoolLabels(pool, records)), items(CopyPoolItems(pool, records)) {}
};

// The fields of one staged record (an animation script, a list, a record of pointers), written from `at` on in
// ascending address order. Pointer fields name an entry of one of the builder's pointer tables and are
// stored a byte at a time, most significant first.
class StagedRecord {
 public:
  explicit StagedRecord(uint16_t at = 0) : at_(at) {}
  // A 32-bit pointer field.
  StagedRecord& Pointer(uint8_t table, uint16_t entry);
  // A frame's duration and image word.
  StagedRecord& Timing(uint16_t duration, uint16_t word);
  // An 8-byte frame: duration, image word, record pointer.
  StagedRecord& Frame(uint16_t duration, uint16_t word, uint8_t table, uint16_t entry) {
    return Timing(duration, word).Pointer(table, entry);
  }
  // Constant bytes.
  StagedRecord& Byte(uint8_t value);
  StagedRecord& Zeros(uint16_t count);
  // A 16-bit distance from entry `from` to entry `to` of a table (an offset record's value).
  StagedRecord& Offset(uint8_t table, uint16_t to, uint16_t from);
  uint16_t size() const { return at_; }
  const std::vector<InitField>& fields() const { return fields_; }

 private:
  uint16_t at_;
  std::vector<InitField> fields_;
};

// The pieces of one builder in copy order, with the fields of its staged pieces kept in place, and the
// address of each piece (its label) in the same order. Pieces are placed at the address given (`Fixed`,
// `Staged`, `Offsets`) or, in a list made on a pool's start, where the piece before ends (`Copy`, `Stage`,
// `Script`, `List`), those taking the guard bits in order from bit 0.
class ItemList {
 public:
  ItemList() = default;
  explicit ItemList(uint32_t pool) : next_(pool) {}
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  ItemList(ItemList&&) = default;
  ItemList& operator=(ItemList&&) = default;

  void Fixed(uint32_t address, uint32_t source, uint32_t length);
  void Staged(uint32_t address, uint32_t temporary, uint32_t length, uint16_t guard, std::vector<InitField> f);
  // A piece staged at `address` on the next guard bit.
  void Guarded(uint32_t address, uint32_t temporary, uint32_t length, std::vector<InitField> f) {
    Staged(address, temporary, length, guards_++, std::move(f));
  }
  // An offset table staged in `temporary`: entry j = label targets[j] minus label `own` of pointer table `table`.
  void Offsets(uint32_t address, uint32_t temporary, uint16_t guard, uint16_t own, std::span<const uint16_t> targets,
               uint8_t table = 0);

  // A piece of `size` bytes copied from `source`.
  void Copy(uint32_t source, uint32_t size) { Fixed(next_, source, size); }
  // A guarded piece staged at `record` (`size` bytes long); the fields cover what the builder writes.
  void Stage(uint32_t record, uint32_t size, const StagedRecord& staged);
  // A script staged whole in its record.
  void Script(uint32_t record, const StagedRecord& staged) { Stage(record, staged.size(), staged); }
  // An offset record: value i is entry targets[i] minus this piece's own entry of table 0.
  void List(uint32_t record, std::initializer_list<uint16_t> targets);

  std::span<const InitItem> items() const { return items_; }
  const std::vector<uint32_t>& labels() const { return labels_; }
  size_t size() const { return items_.size(); }
  uint32_t end() const { return next_; }

 private:
  uint32_t next_ = 0;
  uint16_t guards_ = 0;
  std::deque<std::vector<InitField>> fields_;
  std::vector<InitItem> items_;
  std::vector<uint32_t> labels_;
};

// Where a builder keeps its return address while it runs: some store the link register 8 bytes below their
// caller's stack pointer before they open their frame, the others keep it in a register.
enum class LinkSave : uint8_t { kRegister, kCallerFrame };

// One builder's run on views of its data: its frame (the link register saved first where it does so), its
// filler (a routine of its own, or run in place), the data-init hook point `hook_calls` times, the builders
// it runs in turn, then its pieces on the initialiser pair engine; r1 and lr come back as they were.
struct BuilderRun {
  uint32_t builder = 0;  // image A address: the return addresses of its calls
  uint32_t frame = 0x60;  // 0: the builder opens no frame of its own
  LinkSave link = LinkSave::kRegister;
  uint32_t filler = 0;
  void (*host_filler)(uint8_t* base) = nullptr;
  uint32_t hook_calls = 0;
  std::span<const uint32_t> nested = {};
  std::span<const StartupUnit* const> in_place = {};  // run in place after the nested builders
  std::span<const uint32_t> tables = {};
  std::span<const uint32_t> guard_words = {};
  std::span<const InitItem> items = {};
};

void RunBuilder(vela::PPCContext& ctx, uint8_t* base, const BuilderRun& run);

// A builder of a copy pool: it saves the link register in its caller's frame, opens its frame (`frame`
// bytes), calls its filler, then copies its pieces.
void RunCopyPool(vela::PPCContext& ctx, uint8_t* base, uint32_t builder, uint32_t filler,
                 std::span<const InitItem> items, uint32_t frame = 0x60);

}  // namespace guest::data_tables
