// The first start-up group of the arcade program's data segments: the label-table slices and the segments
// that their builders fill (tile bank, block set, palette cycles, and the layouts of the frame sequences and
// the stage spawn lists), on the start-up initialiser pair engine.
#include "guest/data_tables/arcade_segments/arcade_segments.h"

#include <array>
#include <utility>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/data_tables/arcade_segments/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace arcade_segments {

namespace arcade_segments_detail {

// Byte sizes of blocks 0 to 15; BlockSetSize computes the later ones. They also fix the label
// addresses, which are running sums, so changing one size moves every block behind it.
constexpr uint32_t kBlockSetSizes[16] = {128, 64, 80, 112, 112, 96, 96, 112, 128, 112, 96, 96, 128, 112, 80, 80};

// Indexed by item number minus one, because item 0 is the offset table: item 1 takes 3 bytes and
// item 2 takes 5.
constexpr uint8_t kFrameSeqStringSizes[kFrameSeqStrings] = {3, 5, 5, 4, 4, 4, 5, 4, 5, 21, 5, 7, 3, 11, 3,
                                                            3, 4, 12, 4, 4, 5, 5, 5, 9, 9, 13, 7, 7, 16};

// Entries per list, indexed by list number minus one: list 1 has 12 and list 71 has 35.
constexpr uint8_t kSpawnListEntries[kSpawnLists] = {
    12, 24, 9, 2, 5, 17, 5, 16, 3, 2, 3, 2, 2, 3, 2, 3, 2, 2, 2, 2, 2, 2, 3, 2, 10, 8, 8, 2, 2, 27, 8, 22, 5, 1, 1, 28,
    3, 2, 2, 1, 2, 2, 2, 3, 1, 5, 1, 4, 31, 14, 1, 1, 2, 5, 1, 1, 2, 1, 2, 4, 1, 1, 1, 1, 1, 1, 1, 5, 16, 24, 35};

// List numbers double as label indexes in the spawn slice. Several table entries may share a list,
// as entries 13 to 16 do with list 48.
constexpr uint8_t kSpawnTableLists[SpawnListTable::kEntries] = {
    31, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 48, 48, 48, 49, 50, 0,  54, 65, 32, 33, 34,
    35, 61, 62, 63, 66, 57, 58, 59, 56, 55, 51, 52, 53, 30, 67, 29, 64, 28, 60, 27, 26, 25, 9,  10, 11,
    12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 8,  7,  6,  5,  4,  3,  68, 2,  69, 1,  70, 71};

// A frame-sequence item: the frame items it shows, the duration of every entry after the first, and the
// sequence item play continues at (none: the item runs on, or ends with the end mark).
struct SequenceSpec {
  uint8_t item;
  uint8_t staging_index;  // guard bit
  uint32_t staging;
  uint16_t duration;
  // Item numbers, not addresses; they become guest addresses through the slice's labels. An item
  // may occur more than once.
  std::vector<uint8_t> frames;
  int16_t loop;  // -1: none
  bool end_mark;
};

const std::vector<SequenceSpec>& Sequences() {
  static const std::vector<SequenceSpec> sequences = [] {
    std::vector<SequenceSpec> s;
    // Both bounds are inclusive, so range(32, 34) gives 32, 33 and 34. The upper bound must stay
    // below 255, which the 8-bit counter cannot pass.
    const auto range = [](uint8_t from, uint8_t to) {
      std::vector<uint8_t> v;
      for (uint8_t i = from; i <= to; ++i) v.push_back(i);
      return v;
    };
    s.push_back({31, 2, 0x83B3CC50u, 4, range(32, 34), 31, false});
    s.push_back({35, 3, 0x83B3CBF8u, 8, range(37, 47), -1, false});
    s.push_back({36, 4, 0x83B3CBE8u, 0, {48}, 36, false});
    s.push_back({49, 5, 0x83B3CBE0u, 0, {51}, -1, false});
    s.push_back({50, 6, 0x83B3CB90u, 4, range(51, 59), 50, false});
    s.push_back({60, 7, 0x83B3CB88u, 0, {64}, -1, false});
    // Four rounds of frames 64 to 67, then 62 and 63 twice.
    s.push_back({61, 8, 0x83B3CAE0u, 4, {64, 65, 66, 67, 64, 65, 66, 67, 64, 65, 66, 67, 64, 65, 66, 67, 62, 63, 62, 63},
                 61, false});
    s.push_back({68, 9, 0x83B3CAB4u, 8, {69, 70, 71, 70}, 68, false});
    s.push_back({72, 10, 0x83B3CA70u, 6, range(73, 80), -1, true});
    return s;
  }();
  return sequences;
}

// Null means that the item is no sequence. The pointer leads into the static vector, which is not
// changed once built, so it stays valid.
const SequenceSpec* SequenceOf(uint32_t item) {
  for (const SequenceSpec& s : Sequences()) {
    if (s.item == item) return &s;
  }
  return nullptr;
}

constexpr uint32_t kFrameSeqOffsetStaging = 0x84A21B1Cu;    // item 0
constexpr uint32_t kFrameSeqSequenceStaging = 0x84A21B0Cu;  // item 30

// Lays items end to end without gaps and returns each start. With the block sizes 128, 64, 80, the
// first three labels are start, start + 128 and start + 192.
std::vector<uint32_t> Addresses(uint32_t start, uint32_t count, uint32_t (*size)(uint32_t)) {
  std::vector<uint32_t> a(count);
  uint32_t at = start;
  for (uint32_t k = 0; k < count; ++k) {
    a[k] = at;
    at += size(k);
  }
  return a;
}

uint32_t TileBankSize(uint32_t item) { return kTileBankSizes[item]; }

// Fields of a staging record, written in ascending offset order.
class Fields {
 public:
  // Both `label` and `from` are label indexes, not addresses, and `at` is a byte position in the
  // record. All three must fit in 16 bits.
  void Offset(uint32_t at, uint32_t label, uint32_t from) {
    fields_.push_back({InitField::kOffset, 0, uint16_t(at), uint16_t(label), uint16_t(from)});
  }
  void Address(uint32_t at, uint32_t label) {
    fields_.push_back({InitField::kAddressBytes, 0, uint16_t(at), uint16_t(label), 0});
  }
  void Byte(uint32_t at, uint8_t value) { fields_.push_back({InitField::kConstant8, 0, uint16_t(at), value, 0}); }
  void Word(uint32_t at, uint16_t value) {  // high byte, then low byte
    Byte(at, uint8_t(value >> 8));
    Byte(at + 1, uint8_t(value));
  }
  // Moves the list out, so one Fields object serves one record.
  std::vector<InitField> Take() { return std::move(fields_); }

 private:
  std::vector<InitField> fields_;
};

void AddFixed(ArcadeSegmentMember& m, uint32_t address, uint32_t source, uint32_t length) {
  m.items.push_back({InitItem::kFixed, address, source, length, 0, {}});
}

// Adds one item and one field list together, which keeps the two vectors in step. The item's own
// fields stay unset until BindFields pairs them, so that call must follow the last AddStaged.
void AddStaged(ArcadeSegmentMember& m, uint32_t address, uint32_t staging, uint32_t length, uint16_t guard,
               Fields fields) {
  m.items.push_back({InitItem::kComputed, address, staging, length, guard, {}});
  m.fields.push_back(fields.Take());
}

// Points every staged item at its fields, once the member's storage stands.
void BindFields(ArcadeSegmentMember& m) {
  // Counts computed items only: the nth computed item gets the nth field list, and copied or empty
  // items between them use none up.
  size_t f = 0;
  for (InitItem& item : m.items) {
    if (item.kind == InitItem::kComputed) item.fields = m.fields[f++];
  }
}

// Returns the label's value, which is the item's guest address, not the address of the table slot
// that holds it.
uint32_t Slot(const LabelSlice& slice, uint32_t k) { return slice.labels[k]; }

}  // namespace arcade_segments_detail

// The order of the tests matters: block 18 must be caught before the `block < 32` test, which
// would give it 624 instead of 432. Blocks 17 and 19 to 31 take 624.
uint32_t BlockSetSize(uint32_t block) {
  using namespace arcade_segments_detail;
  if (block < 16) return kBlockSetSizes[block];
  if (block == 16 || block == 33) return 480;
  if (block == 17) return 624;
  if (block == 18) return 432;
  if (block < 32) return 624;
  if (block == 32 || block == 34) return 368;
  return 480;
}

// A cycle list is its addresses plus a zero word: four addresses make 4 x 4 + 4 = 20 bytes, and
// the long group's six make 6 x 4 + 4 = 28. The sizes must agree with the fields that
// PaletteCyclesMember writes.
uint32_t PaletteItemSize(uint32_t item) {
  if (item < 2) return 160;
  if (item < 6) return 32;
  if (item < kPaletteFirstFrame) return (item == 6 + kPaletteLongGroup || item == 22 + kPaletteLongGroup) ? 28 : 20;
  return kPaletteFrameSize;
}

uint32_t PaletteStaging(uint32_t item) {
  // Below the first guard word in reverse item order; the second guard word lies below item 31's record.
  uint32_t at = kPaletteStagingEnd;
  // The loop includes the item itself, so the result is the start of its record: item 0 begins 160
  // bytes below the end and item 1 begins 320 below. From item 32 on, the guard word adds 4 more.
  for (uint32_t k = 0; k <= item; ++k) {
    if (k == 32) at -= 4;
    at -= PaletteItemSize(k);
  }
  return at;
}

uint32_t FrameSeqItemSize(uint32_t item) {
  using namespace arcade_segments_detail;
  if (item == 0) return 2 * kFrameSeqStrings;
  if (item <= kFrameSeqStrings) return kFrameSeqStringSizes[item - 1];
  if (item == kFrameSeqSequenceTable) return 2 * 7;
  // Sequences are looked up before the ranges below, because their numbers fall inside them: item
  // 35 would otherwise count as a 206-byte copy. Item 31 has three frames and a loop entry, so
  // four entries; item 72 has eight entries and a 2-byte end mark.
  if (const SequenceSpec* s = SequenceOf(item)) {
    return FrameSequence::size * uint32_t(s->frames.size() + (s->loop >= 0 ? 1 : 0)) + (s->end_mark ? 2 : 0);
  }
  if (item <= 34) return 444;
  if (item <= 48) return 206;
  if (item <= 67) return 36;
  if (item <= 71) return 70;
  return 206;
}

// Zero means that the item has no staging record because it is copied from read-only data; it is
// not an address to read.
uint32_t FrameSeqStaging(uint32_t item) {
  using namespace arcade_segments_detail;
  if (item == 0) return kFrameSeqOffsetStaging;
  if (item == kFrameSeqSequenceTable) return kFrameSeqSequenceStaging;
  const SequenceSpec* s = SequenceOf(item);
  return s ? s->staging : 0;
}

// Valid for lists 1 to kSpawnLists. Item 0 is the table, so callers must handle it before asking
// for a list's entries.
uint32_t SpawnListEntries(uint32_t list) { return arcade_segments_detail::kSpawnListEntries[list - 1]; }

uint32_t SpawnItemSize(uint32_t item) {
  return item == 0 ? SpawnListTable::kEntries * SpawnListTable::kEntrySize
                   : StageSpawnList::entries + SpawnEntry::size * SpawnListEntries(item);
}

uint32_t SpawnStaging(uint32_t item) {
  // Reverse item order from the top of the statics: item 0 right below the first guard word, list 1 from
  // 0x84A27750 down to list 31; lists 32 to 63 below the second guard word, lists 64 to 70 below the third,
  // and list 71 at the bottom.
  if (item == 0) return kSpawnGuardWords[0] - SpawnItemSize(0);
  if (item == kSpawnLists) return kSpawnStagingFirst;
  // Each group starts from its upper end and subtracts every size up to and including the wanted
  // list. List 1, with 12 entries, takes 146 bytes: 0x84A277E2 - 146 = 0x84A27750.
  uint32_t at = item < 32 ? 0x84A277E2u : (item < 64 ? kSpawnGuardWords[1] : kSpawnGuardWords[2]);
  const uint32_t first = item < 32 ? 1 : (item < 64 ? 32 : 64);
  for (uint32_t k = first; k <= item; ++k) at -= SpawnItemSize(k);
  return at;
}

uint8_t SpawnTableList(uint32_t entry) { return arcade_segments_detail::kSpawnTableLists[entry]; }

// The slices are built on first use and live until the program ends, so the members can keep
// pointers to them. A slice with filler 0 has no guest address for its label routine and carries a
// host function instead.
const LabelSlice& SliceOf(Slice slice) {
  using namespace arcade_segments_detail;
  static const std::array<LabelSlice, 9> slices = [] {
    std::array<LabelSlice, 9> s{};
    s[size_t(Slice::kTileBankB)] = {addr::Labels_TileBankB, 0x83B3C904u, {0x84A04E50u}};
    s[size_t(Slice::kTileBank)] = {addr::Labels_TileBank, kTileBankSlots,
                                   Addresses(kTileBank, kTileBankItems, &TileBankSize)};
    s[size_t(Slice::kBlockSet)] = {addr::Labels_BlockSet, kBlockSetSlots,
                                   Addresses(kBlockSet, kBlockSetItems, &BlockSetSize)};
    LabelSlice run102{addr::Labels_BlockRun102, 0x83B3D014u, {}};
    // Six tables of one header label and 16 frame labels give 102. The 32-byte header and 16
    // frames of 128 bytes make up the step of 2080.
    for (uint32_t t = 0; t < 6; ++t) {
      run102.labels.push_back(0x84A2C248u + 2080 * t);  // the table's offset header
      for (uint32_t f = 0; f < 16; ++f) run102.labels.push_back(0x84A2C268u + 2080 * t + 128 * f);
    }
    s[size_t(Slice::kBlockRun102)] = run102;
    LabelSlice run5{addr::Labels_BlockRun5, 0x83B3D2DCu, {}};
    // The five 4-byte slots from 0x83B3D2DC end at 0x83B3D2F0, where the next run's slots begin,
    // so a sixth label would run into them.
    for (uint32_t i = 0; i < 5; ++i) run5.labels.push_back(0x84A2FAE8u + 68 * i);
    s[size_t(Slice::kBlockRun5)] = run5;
    LabelSlice run35{addr::Labels_ItemRun35, 0x83B3D2F0u, {0x84A2FC40u, 0x84A2FC80u}};
    for (uint32_t i = 0; i < 33; ++i) run35.labels.push_back(0x84A2FC90u + 4 * i);
    s[size_t(Slice::kItemRun35)] = run35;
    s[size_t(Slice::kPaletteCycles)] = {addr::Labels_PaletteCycles, kPaletteSlots,
                                        Addresses(kPalette, kPaletteItems, &PaletteItemSize)};
    s[size_t(Slice::kFrameSequences)] = {0, kFrameSeqSlots, Addresses(kFrameSeq, kFrameSeqItems, &FrameSeqItemSize),
                                         &Labels_FrameSequences};
    LabelSlice spawn{0, kSpawnSlots, Addresses(kSpawn, kSpawnLists + 1, &SpawnItemSize), &Labels_StageSpawnLists};
    // Appended behind the last list, so that label k remains list k for the code that indexes this
    // slice.
    spawn.labels.push_back(kSpawn);  // the table a second time
    s[size_t(Slice::kStageSpawnLists)] = spawn;
    return s;
  }();
  return slices[size_t(slice)];
}

const ArcadeSegmentMember& TileBankMember() {
  using namespace arcade_segments_detail;
  static const ArcadeSegmentMember member = [] {
    ArcadeSegmentMember m{addr::DataSeg_BuildTileBank, &SliceOf(Slice::kTileBank), 1, {}, {}, {}};
    // The read-only copies lie back to back in reverse item order, item 0's the highest.
    uint32_t source = kTileBankSourcesEnd;
    for (uint32_t k = 0; k < kTileBankItems; ++k) {
      // Subtracting before use turns the upper end of the copies into the start of this item's
      // copy.
      source -= kTileBankSizes[k];
      AddFixed(m, Slot(*m.slice, k), source, kTileBankSizes[k]);
    }
    return m;
  }();
  return member;
}

// Destinations rise with the block number while sources fall: block 0 is read from 128 bytes below
// the end of the sources, block 1 from 192 below. No fields or guard words are needed, as every
// item is a plain copy.
const ArcadeSegmentMember& BlockSetMember() {
  using namespace arcade_segments_detail;
  static const ArcadeSegmentMember member = [] {
    ArcadeSegmentMember m{addr::DataSeg_BuildBlockSet, &SliceOf(Slice::kBlockSet), 0, {}, {}, {}};
    uint32_t source = kBlockSetSourcesEnd;
    for (uint32_t k = 0; k < kBlockSetItems; ++k) {
      source -= BlockSetSize(k);
      AddFixed(m, Slot(*m.slice, k), source, BlockSetSize(k));
    }
    return m;
  }();
  return member;
}

const ArcadeSegmentMember& PaletteCyclesMember() {
  using namespace arcade_segments_detail;
  static const ArcadeSegmentMember member = [] {
    ArcadeSegmentMember m{addr::DataSeg_BuildPaletteCycles, &SliceOf(Slice::kPaletteCycles), 1,
                          {kPaletteGuardWords[0], kPaletteGuardWords[1]}, {}, {}};
    const LabelSlice& slots = *m.slice;
    // Gives a frame's item number. Each group has three frames for set A, then three for set B:
    // group 0 uses 40 to 42 and 43 to 45, and group 15's last frame is 40 + 90 + 3 + 2 = 135, the
    // final item.
    const auto frame = [](uint32_t g, uint32_t set_b, uint32_t i) { return 40 + 6 * g + 3 * set_b + i; };
    // Items 0 and 1: five entries per group to the first frame of set A or B; items 2 and 3: one per group;
    // items 4 and 5: one per group to the set's cycle list.
    for (uint32_t item = 0; item < 6; ++item) {
      Fields f;
      // Even items serve set A and odd ones set B.
      const uint32_t set_b = item & 1;
      const uint32_t repeat = item < 2 ? 5 : 1;
      uint32_t at = 0;
      for (uint32_t g = 0; g < kPaletteGroups; ++g) {
        // Items 4 and 5 point at cycle lists, which start at item 6 for set A and item 22 for set
        // B: item 5's entry for group 2 names item 24. Offsets are taken from the table's own
        // label.
        const uint32_t target = item < 4 ? frame(g, set_b, 0) : 6 + 16 * set_b + g;
        for (uint32_t r = 0; r < repeat; ++r, at += ItemOffsetTable::kEntrySize) f.Offset(at, target, item);
      }
      AddStaged(m, Slot(slots, item), PaletteStaging(item), PaletteItemSize(item), uint16_t(item), std::move(f));
    }
    // Items 6 to 37: the cycle lists, first, second, third, second (group 13: three more), then a zero word.
    for (uint32_t item = 6; item < kPaletteFirstFrame; ++item) {
      const uint32_t set_b = item < 22 ? 0 : 1;
      // Undoes the numbering used above: item 25 belongs to set B and gives 25 - 6 - 16 = group 3.
      const uint32_t g = item - 6 - 16 * set_b;
      std::vector<uint32_t> play = {0, 1, 2, 1};
      // The long group plays 0, 1, 2, 1, 2, 1, which is why PaletteItemSize gives its lists 28
      // bytes.
      if (g == kPaletteLongGroup) play.insert(play.end(), {2, 1});
      Fields f;
      uint32_t at = 0;
      for (const uint32_t i : play) {
        f.Address(at, frame(g, set_b, i));
        at += PaletteCycleList::kEntrySize;
      }
      // The closing zero word is written as two halves because Word stores 16 bits.
      f.Word(at, 0);
      f.Word(at + 2, 0);
      AddStaged(m, Slot(slots, item), PaletteStaging(item), PaletteItemSize(item), uint16_t(item), std::move(f));
    }
    // Items 38 to 135: the frames from read-only data.
    AddFixed(m, Slot(slots, kPaletteFirstFrame), kPaletteFrame38Source, kPaletteFrameSize);
    for (uint32_t item = kPaletteFirstFrame + 1; item < kPaletteItems; ++item) {
      AddFixed(m, Slot(slots, item), kPaletteFrame39Source - kPaletteSourceStep * (item - 39), kPaletteFrameSize);
    }
    BindFields(m);
    return m;
  }();
  return member;
}

// Returned by value rather than kept static, since the result depends on the caller's `sources`.
// These are given in item order and only for copied items.
ArcadeSegmentMember FrameSequencesMember(std::span<const uint32_t> sources) {
  using namespace arcade_segments_detail;
  ArcadeSegmentMember m{addr::DataSeg_BuildFrameSequences, &SliceOf(Slice::kFrameSequences), 1,
                        {kFrameSeqGuardWord}, {}, {}};
  const LabelSlice& slots = *m.slice;
  // Moves on only for copied items. Item 29 takes sources[28]; items 30 and 31 are computed and
  // take none, so item 32 takes sources[29].
  size_t next_source = 0;
  for (uint32_t item = 0; item < kFrameSeqItems; ++item) {
    const uint32_t size = FrameSeqItemSize(item);
    if (item == 0 || item == kFrameSeqSequenceTable) {
      Fields f;
      if (item == 0) {
        for (uint32_t i = 1; i <= kFrameSeqStrings; ++i) f.Offset(2 * (i - 1), i, 0);
      } else {
        for (uint32_t i = 0; i < 7; ++i) f.Offset(2 * i, kFrameSeqSequences[i], item);
      }
      // The two offset tables use guard indexes 0 and 1; the sequences follow with 2 to 10.
      AddStaged(m, Slot(slots, item), FrameSeqStaging(item), size, item == 0 ? 0 : 1, std::move(f));
      continue;
    }
    if (const SequenceSpec* s = SequenceOf(item)) {
      // The first entry's duration and flags come with the staging record; every later entry is written.
      Fields f;
      uint32_t at = 0;
      for (size_t e = 0; e < s->frames.size(); ++e, at += FrameSequence::size) {
        if (e != 0) {
          f.Word(at + FrameSequence::duration, s->duration);
          f.Word(at + FrameSequence::flags, 0);
        }
        f.Address(at + FrameSequence::address, s->frames[e]);
      }
      // The continue entry has duration and flags 0, and its address names the sequence to go on
      // with. In the present list every looping sequence names itself, as item 31 does.
      if (s->loop >= 0) {
        f.Word(at + FrameSequence::duration, 0);
        f.Word(at + FrameSequence::flags, 0);
        f.Address(at + FrameSequence::address, uint32_t(s->loop));
      }
      // `at` now stands just behind the last frame, where FrameSeqItemSize has reserved two bytes
      // for the mark.
      if (s->end_mark) f.Word(at, FrameSequence::kEndMark);
      AddStaged(m, Slot(slots, item), s->staging, size, s->staging_index, std::move(f));
      continue;
    }
    // A copy whose source the caller does not give is left out.
    if (next_source < sources.size()) {
      AddFixed(m, Slot(slots, item), sources[next_source], size);
    } else {
      // The placeholder keeps the item's address and size, and the source counter still advances,
      // so items and sources stay aligned.
      m.items.push_back({InitItem::kEmpty, Slot(slots, item), 0, size, 0, {}});
    }
    ++next_source;
  }
  BindFields(m);
  return m;
}

// `entry_bytes` holds the entries of all lists back to back, list 1 first, without the count
// words.
ArcadeSegmentMember StageSpawnListsMember(std::span<const uint8_t> entry_bytes) {
  using namespace arcade_segments_detail;
  ArcadeSegmentMember m{addr::DataSeg_BuildStageSpawnLists, &SliceOf(Slice::kStageSpawnLists), 2,
                        {kSpawnGuardWords[0], kSpawnGuardWords[1], kSpawnGuardWords[2]}, {}, {}};
  const LabelSlice& slots = *m.slice;
  Fields table;
  for (uint32_t i = 0; i < SpawnListTable::kEntries; ++i) {
    const uint8_t list = kSpawnTableLists[i];
    // An entry without a list becomes a zero word instead of an address.
    if (list == SpawnListTable::kNoList) {
      table.Word(4 * i, 0);
      table.Word(4 * i + 2, 0);
    } else {
      table.Address(4 * i, list);
    }
  }
  AddStaged(m, kSpawn, SpawnStaging(0), SpawnItemSize(0), 0, std::move(table));
  size_t next = 0;
  for (uint32_t list = 1; list <= kSpawnLists; ++list) {
    Fields f;
    const uint32_t n = SpawnListEntries(list);
    // The stored count is one less than the number of entries: list 1, with 12, stores 11.
    f.Word(StageSpawnList::count, uint16_t(n - 1));
    // `next` is not reset between lists, so each list continues where the last one stopped in
    // `entry_bytes`. Bytes past its end are written as zero.
    for (uint32_t i = 0; i < SpawnEntry::size * n; ++i, ++next) {
      f.Byte(StageSpawnList::entries + i, next < entry_bytes.size() ? entry_bytes[next] : 0);
    }
    // The list number is also the guard index; index 0 belongs to the table.
    AddStaged(m, Slot(slots, list), SpawnStaging(list), SpawnItemSize(list), uint16_t(list), std::move(f));
  }
  BindFields(m);
  return m;
}

void ArcadeLabels_Fill(uint8_t* base, const LabelSlice& slice) {
  InitPair_FillTable(base, slice.first_slot, slice.labels);
}

void Labels_FrameSequences(uint8_t* base) { ArcadeLabels_Fill(base, SliceOf(Slice::kFrameSequences)); }

void Labels_StageSpawnLists(uint8_t* base) { ArcadeLabels_Fill(base, SliceOf(Slice::kStageSpawnLists)); }

// Runs a builder in a fixed order: the label slots are filled first, then the hook point is called
// as often as the member asks, and the items are built last.
void ArcadeSegment_Build(vela::PPCContext& ctx, uint8_t* base, const ArcadeSegmentMember& member) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, member.builder);
  // A non-zero filler is called through its guest address. With zero, `host_filler` is called
  // directly and must therefore be set.
  if (member.slice->filler != 0) {
    call(member.slice->filler);
  } else {
    member.slice->host_filler(base);
  }
  for (uint32_t i = 0; i < member.hook_calls; ++i) call(addr::DataInitHookPoint);
  const uint32_t tables[1] = {member.slice->first_slot};
  const InitPair pair{member.builder, addr::Console_memcpy, tables, member.guard_words};
  InitPair_BuildItems(call, base, pair, member.items);
}

}  // namespace arcade_segments

// Filling labels needs only guest memory, so the context goes unused here and in the other label
// routines.
PPC_FUNC(Labels_TileBankB) {
  (void)ctx;
  arcade_segments::ArcadeLabels_Fill(base, arcade_segments::SliceOf(arcade_segments::Slice::kTileBankB));
}

PPC_FUNC(Labels_TileBank) {
  (void)ctx;
  arcade_segments::ArcadeLabels_Fill(base, arcade_segments::SliceOf(arcade_segments::Slice::kTileBank));
}

// The first call builds the static member description; later calls reuse it but still refill the
// labels and go through the items again.
PPC_FUNC(DataSeg_BuildTileBank) {
  arcade_segments::ArcadeSegment_Build(ctx, base, arcade_segments::TileBankMember());
}

PPC_FUNC(Labels_BlockSet) {
  (void)ctx;
  arcade_segments::ArcadeLabels_Fill(base, arcade_segments::SliceOf(arcade_segments::Slice::kBlockSet));
}

PPC_FUNC(DataSeg_BuildBlockSet) {
  arcade_segments::ArcadeSegment_Build(ctx, base, arcade_segments::BlockSetMember());
}

PPC_FUNC(Labels_BlockRun102) {
  (void)ctx;
  arcade_segments::ArcadeLabels_Fill(base, arcade_segments::SliceOf(arcade_segments::Slice::kBlockRun102));
}

PPC_FUNC(Labels_BlockRun5) {
  (void)ctx;
  arcade_segments::ArcadeLabels_Fill(base, arcade_segments::SliceOf(arcade_segments::Slice::kBlockRun5));
}

PPC_FUNC(Labels_ItemRun35) {
  (void)ctx;
  arcade_segments::ArcadeLabels_Fill(base, arcade_segments::SliceOf(arcade_segments::Slice::kItemRun35));
}

PPC_FUNC(Labels_PaletteCycles) {
  (void)ctx;
  arcade_segments::ArcadeLabels_Fill(base, arcade_segments::SliceOf(arcade_segments::Slice::kPaletteCycles));
}

// Fills the palette labels itself through the slice's filler, so the label routine above need not
// have run before.
PPC_FUNC(DataSeg_BuildPaletteCycles) {
  arcade_segments::ArcadeSegment_Build(ctx, base, arcade_segments::PaletteCyclesMember());
}

}  // namespace guest
