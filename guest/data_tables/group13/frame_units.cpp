// The eighth group's animation units: lists of 16-bit offsets over `AnimFrame` and `LinkedAnimFrame`
// records whose item pointers come from a frame-item table, an item builder's table or a per-fighter table,
// the frame-item table fillers, the item builders of the small frame units and the fillers that the other
// units of the group call. A frame record's first four bytes (its duration and image word) are never
// written: the copy carries what the loaded image holds at its staging address.
#include <cstdint>
#include <iterator>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group11/units.h"
#include "guest/data_tables/group13/routines.h"
#include "guest/data_tables/group13/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::group13 {

namespace {

// Entry 0 is a valid continue target (the one-slot loop frames use it), so the marker has to be
// negative.
constexpr int kNoContinue = -1;

// The fields of a frame record from byte +4: the item pointer, sixteen constant bytes (zero where `middle`
// is null) and, for a 28-byte record, the continue address.
std::vector<InitField> FrameFields(uint16_t item, uint8_t item_table, int next, uint8_t next_table = 0,
                                   const uint8_t* middle = nullptr) {
  // The fields start at +4 and come to 17, or 18 with a continue address. The length given to
  // `Staged` has to agree: 24 bytes without the address, 28 with it.
  std::vector<InitField> f = {BytesField(4, item, item_table)};
  // `middle` is indexed from the record's byte +8, so `middle[7]` lands at +15. A non-null
  // `middle` must hold sixteen bytes.
  for (uint16_t i = 8; i < 24; ++i) f.push_back(ByteField(i, middle != nullptr ? middle[i - 8] : 0));
  if (next != kNoContinue) f.push_back(BytesField(24, uint16_t(next), next_table));
  return f;
}

// A halfword of zero at byte offset `at`, used to end an offset list.
InitField ZeroEntry(uint16_t at) { return {InitField::kConstant16, 0, at, 0, 0}; }

// The zero's place is worked out from the number of fields, so `f` must hold nothing but 16-bit
// entries packed from offset 0. Seven entries put it at +14 and make the list 16 bytes long, a
// length the caller passes to `Staged` itself.
std::vector<InitField> WithClosingZero(std::vector<InitField> f) {
  f.push_back(ZeroEntry(uint16_t(2 * f.size())));
  return f;
}

// Both ends are included, and `first` above `last` gives an empty list. `last` has to stay below
// 65535, or the 16-bit counter could never pass it.
std::vector<uint16_t> Entries(uint16_t first, uint16_t last) {
  std::vector<uint16_t> out;
  for (uint16_t k = first; k <= last; ++k) out.push_back(k);
  return out;
}

// Turns a size array into the vector that `Packed` is given, so one array can serve both the item
// addresses and the builder's copy loop.
template <size_t N>
std::vector<uint32_t> Sizes(const uint32_t (&sizes)[N]) {
  return std::vector<uint32_t>(std::begin(sizes), std::end(sizes));
}

}  // namespace

// ---- Frame-item tables ----

// The 99 items of a frame-item pool are the common block set's blocks, in index order.
PointerTable FrameItemTable(uint32_t table, uint32_t pool) {
  // The offsets are the same for every pool, so the four tables below differ in nothing but their
  // table address and pool base.
  PointerTable t{table, {}};
  for (uint32_t k = 0; k < kFrameItems; ++k) t.entries.push_back(pool + object_data::CommonBlockOffset(k));
  return t;
}

// Takes the same item number as `FrameItemTable`, and gives the block's length where that table
// gives its address.
uint32_t FrameItemSize(uint32_t item) { return object_data::CommonBlockSet()[item].length; }

// The table address and pool are written again in `kFrameItems1` near the end of the file. The
// filler uses this copy and the builder the other, so a change must be made in both. The same
// holds for the next three tables and their constants.
const PointerTable& FrameItemTable1() {
  static const PointerTable t = FrameItemTable(0x83B545FCu, 0x84ADE8C8u);
  return t;
}
const PointerTable& FrameItemTable2() {
  static const PointerTable t = FrameItemTable(0x83B54954u, 0x84AE14C8u);
  return t;
}
const PointerTable& FrameItemTable3() {
  static const PointerTable t = FrameItemTable(0x83B54BC4u, 0x84AE4040u);
  return t;
}
const PointerTable& FrameItemTable4() {
  static const PointerTable t = FrameItemTable(0x83B54DB4u, 0x84AE6C28u);
  return t;
}

// ---- The sixteen-frame list ----

const PointerTable& SixteenFramePointers() {
  // Eighteen entries: the list, sixteen frames 24 bytes apart, then the list's address once more.
  // Frame 1 starts 32 bytes after the list, directly behind its sixteen offsets.
  static const PointerTable table = [] {
    std::vector<uint32_t> at = {0x84ADE720u};
    for (uint32_t k = 1; k <= 16; ++k) at.push_back(0x84ADE740u + 24 * (k - 1));
    at.push_back(0x84ADE720u);
    return PointerTable{0x83B54788u, at};
  }();
  return table;
}

// Stages entries 0 to 16 of its own table (table 0), with the frames' items taken from table 1.
// The nested builder is the one that fills the first frame-item pool.
const StartupUnit& SixteenFrameUnit() {
  static const StartupUnit unit = [] {
    // Bytes +8 to +23 of the last frame: 1 at +13, 2 at +14, 0xC8 at +15, 1 at +19 and 0xFF at
    // +23.
    static constexpr uint8_t kLastFrameMiddle[16] = {0, 0, 0, 0, 0, 1, 2, 0xC8, 0, 0, 0, 1, 0, 0, 0, 0xFF};
    StartupUnit u;
    u.builder = addr::DataInit_837BD488;
    u.frame = 160;
    u.filler = addr::DataInit_837BC518;
    u.hook_calls = 2;
    u.nested = addr::DataInit_837BC680;
    u.tables = {SixteenFramePointers().table, FrameItemTable1().table};
    u.guard_words = {0x84AE13E8u};
    const auto& at = SixteenFramePointers().entries;
    // Sixteen offsets fill the 32 bytes exactly, so there is no closing zero. They run 32, 56, 80
    // and so on up to 392.
    u.Staged(at[0], 0x84AE13C8u, 32, 0, OffsetTable(Entries(1, 16), 0));
    for (uint16_t k = 1; k <= 15; ++k) {
      // Staging addresses go down as the entries go up: frame 1 is at 0x83B5493C and frame 2 at
      // 0x83B54924. Without a continue address a frame takes 24 bytes, and the next one begins
      // right behind it.
      u.Staged(at[k], 0x83B5493Cu - 24 * (k - 1), 24, k, FrameFields(uint16_t(k - 1), 1, kNoContinue));
    }
    // The one frame here with a continue address, hence 28 bytes. It names entry 16, the frame
    // itself, and not the start of the run.
    u.Staged(at[16], 0x83B547D0u, 28, 16, FrameFields(15, 1, 16, 0, kLastFrameMiddle));
    return u;
  }();
  return unit;
}

// ---- The single-frame lists: N frames, each continuing at itself ----

namespace {

// What differs between the single-frame lists. The instances below are filled by position, so the
// order of the fields must not change without changing them too.
struct SingleFrameList {
  // Guest addresses of the unit's own routine, of its table filler and of the item builder it
  // nests.
  uint32_t entry, filler, nested;
  uint32_t frame;
  uint32_t table;          // N + 1 entries: the list, then the frames
  uint32_t first_staging;  // frame 1's; frame k's lies 28 (k - 1) below
  // The list's address in the pool; the frames follow it without a gap.
  uint32_t list;
  // Becomes table 1 of the unit, the one that `items` index.
  uint32_t item_table;
  // Where the list is staged, 2 (N + 1) bytes long. In the three lists below the guard word lies
  // directly behind it.
  uint32_t header_staging;
  uint32_t guard;
  std::vector<uint16_t> items;  // the frame-item table entry of each frame
};

// Frame 1 starts after N offsets and a closing zero. With seven frames and the list at 0x84AE13F0,
// the list takes 16 bytes, frame 1 lies at 0x84AE1400 and frame 7 at 0x84AE14A8.
PointerTable SingleFramePointers(const SingleFrameList& s) {
  const uint32_t n = uint32_t(s.items.size());
  std::vector<uint32_t> at = {s.list};
  for (uint32_t k = 1; k <= n; ++k) at.push_back(s.list + 2 * (n + 1) + 28 * (k - 1));
  return {s.table, at};
}

// Works out the pointer table from the same description that the filler's table comes from, so the
// staged records and the filled pointers agree.
StartupUnit SingleFrameUnit(const SingleFrameList& s) {
  const uint16_t n = uint16_t(s.items.size());
  const PointerTable table = SingleFramePointers(s);
  StartupUnit u;
  u.builder = s.entry;
  u.frame = s.frame;
  u.filler = s.filler;
  u.hook_calls = 2;
  u.nested = s.nested;
  u.tables = {s.table, s.item_table};
  u.guard_words = {s.guard};
  // Offsets are measured from the list itself. Three frames give 8, 36, 64 and then 0, which is 8
  // bytes.
  u.Staged(s.list, s.header_staging, 2u * (n + 1), 0, WithClosingZero(OffsetTable(Entries(1, n), 0)));
  for (uint16_t k = 1; k <= n; ++k) {
    // Frames count from 1 because entry 0 is the list, while `items` counts from 0. The continue
    // address is entry `k`, so the frame repeats itself. With seven frames, the last is staged at
    // 0x83B54BA8 - 168 = 0x83B54B00, just behind the eight-entry table.
    u.Staged(table.entries[k], s.first_staging - 28 * (k - 1), 28, k, FrameFields(s.items[k - 1], 1, k));
  }
  return u;
}

// Seven frames over items 82 to 88 of the second frame-item table, whose builder is nested.
const SingleFrameList& FirstTwin() {
  static const SingleFrameList s{addr::DataInit_837C0A58, addr::DataInit_837BFBB0, addr::DataInit_837BFC50,
                                 128, 0x83B54AE0u, 0x83B54BA8u, 0x84AE13F0u, 0x83B54954u, 0x84AE3FC8u,
                                 0x84AE3FD8u, {82, 83, 84, 85, 86, 87, 88}};
  return s;
}

// Frame 1 shows item 91, ahead of 89 and 90. The order of `items` is the order of the frames, so
// it must not be sorted.
const SingleFrameList& ThreeFrames() {
  static const SingleFrameList s{addr::DataInit_837C31A8, addr::DataInit_837C2350, addr::DataInit_837C23A0,
                                 112, 0x83B54D50u, 0x83B54D98u, 0x84AE3FE0u, 0x83B54BC4u, 0x84AE6B40u,
                                 0x84AE6B48u, {91, 89, 90}};
  return s;
}

// Built like the first seven-frame list, but over items 92 to 98, the last seven of the fourth
// frame-item table.
const SingleFrameList& SecondTwin() {
  static const SingleFrameList s{addr::DataInit_837C4FB8, addr::DataInit_837C4110, addr::DataInit_837C41B0,
                                 128, 0x83B54F40u, 0x83B55008u, 0x84AE6B50u, 0x83B54DB4u, 0x84AE9728u,
                                 0x84AE9738u, {92, 93, 94, 95, 96, 97, 98}};
  return s;
}

}  // namespace

// Kept in a static so that the reference stays valid; the table is worked out on the first call.
// The filler routine at the end of the file writes it to guest memory.
const PointerTable& FirstTwinPointers() {
  static const PointerTable t = SingleFramePointers(FirstTwin());
  return t;
}
const PointerTable& ThreeFramePointers() {
  static const PointerTable t = SingleFramePointers(ThreeFrames());
  return t;
}
const PointerTable& SecondTwinPointers() {
  static const PointerTable t = SingleFramePointers(SecondTwin());
  return t;
}
// The unit too is made once, on first use, and later runs of the routine share it.
const StartupUnit& FirstTwinUnit() {
  static const StartupUnit u = SingleFrameUnit(FirstTwin());
  return u;
}
const StartupUnit& ThreeFrameUnit() {
  static const StartupUnit u = SingleFrameUnit(ThreeFrames());
  return u;
}
const StartupUnit& SecondTwinUnit() {
  static const StartupUnit u = SingleFrameUnit(SecondTwin());
  return u;
}

// ---- Single looping frames over a nine-item table or per-fighter table 16 ----

namespace {
// Sizes and sources pair up by index. The sizes also set the packed addresses, so changing one
// moves the items after it: item 2 lies 234 + 30 = 264 bytes into its pool.
constexpr uint32_t kNineItemSizes[9] = {234, 30, 80, 80, 72, 26, 26, 12, 50};
constexpr uint32_t kNineItemSources[9] = {0x820DDF00u, 0x820D4344u, 0x820CEA18u, 0x820DDEB0u, 0x820DDE68u,
                                          0x820DDE48u, 0x820DE538u, 0x820DDE3Cu, 0x820D4310u};

// Makes a plain copying unit: the filler, then nine fixed copies to wherever `table` places the
// items. The caller must pass the table that `filler` writes.
StartupUnit NineItemBuilder(uint32_t builder, uint32_t filler, const PointerTable& table) {
  StartupUnit u;
  u.builder = builder;
  u.frame = 128;
  u.filler = filler;
  for (uint32_t k = 0; k < 9; ++k) u.Fixed(table.entries[k], kNineItemSources[k], kNineItemSizes[k]);
  return u;
}
}  // namespace

const PointerTable& LoopFrameAItems() {
  static const PointerTable t{0x83B55D3Cu, Packed(0x84AEFDE8u, Sizes(kNineItemSizes))};
  return t;
}

const StartupUnit& LoopFrameAItemBuilder() {
  static const StartupUnit u = NineItemBuilder(addr::DataInit_837D2C38, addr::DataInit_837D2B68, LoopFrameAItems());
  return u;
}

// The nine-frame sequence unit's nine-item builder copies the same nine items into a pool of its own.
const StartupUnit& SequenceNineItemBuilder() {
  // `SequenceNineItems` spells out its nine sizes on its own instead of using `kNineItemSizes`.
  // The two lists have to stay equal, or the copies made here would no longer fit the packed
  // addresses.
  static const StartupUnit u = NineItemBuilder(addr::DataInit_837C7298, addr::DataInit_837C6760, SequenceNineItems());
  return u;
}

// A table of one entry, the looping frame. Its 28-byte staging record starts right behind the
// table, at 0x83B55D64.
const PointerTable& LoopFrameASlot() {
  static const PointerTable t{0x83B55D60u, {0x84AEFDC8u}};
  return t;
}

// The same arrangement for the second looping frame, staged at 0x83B56F20, four bytes after its
// table.
const PointerTable& LoopFrameBSlot() {
  static const PointerTable t{0x83B56F1Cu, {0x84AF44D0u}};
  return t;
}

namespace {
// Entry 0 of the slot table is both the record written and its continue target, which makes the
// frame loop. `item` is an entry of `item_table`, which becomes table 1.
StartupUnit LoopFrameUnit(uint32_t entry, uint32_t filler, uint32_t nested, const PointerTable& slot,
                          uint32_t item_table, uint16_t item, uint32_t staging, uint32_t guard) {
  StartupUnit u;
  u.builder = entry;
  u.frame = 96;
  u.filler = filler;
  u.hook_calls = 2;
  u.nested = nested;
  u.tables = {slot.table, item_table};
  u.guard_words = {guard};
  u.Staged(slot.entries[0], staging, 28, 0, FrameFields(item, 1, 0));
  return u;
}
}  // namespace

// Shows item 2, an 80-byte block. The item table is given as a bare address equal to
// `LoopFrameAItems().table`, so the two must change together.
const StartupUnit& LoopFrameAUnit() {
  static const StartupUnit u = LoopFrameUnit(addr::DataInit_837D2D98, addr::DataInit_837D2C20,
                                             addr::DataInit_837D2C38, LoopFrameASlot(), 0x83B55D3Cu, 2,
                                             0x83B55D64u, 0x84AF004Cu);
  return u;
}

// The same shape over entry 425 of a far longer table, which has a nested builder of its own.
const StartupUnit& LoopFrameBUnit() {
  static const StartupUnit u = LoopFrameUnit(addr::DataInit_837E3008, addr::DataInit_837DE828,
                                             addr::DataInit_837DE840, LoopFrameBSlot(), 0x83B56734u, 425,
                                             0x83B56F20u, 0x84AF8128u);
  return u;
}

// ---- The 33-entry list over twelve looping frames of per-fighter table 14 ----

const PointerTable& TwelveFramePointers() {
  // The list takes 66 bytes (0x42), so frame 1 starts at 0x84AEBFF2 and the frames lie on 2-byte
  // but not 4-byte boundaries. Rounding these addresses up would break the list's offsets.
  static const PointerTable table = [] {
    std::vector<uint32_t> at = {0x84AEBFB0u};
    for (uint32_t k = 1; k <= 12; ++k) at.push_back(0x84AEBFF2u + 28 * (k - 1));
    return PointerTable{0x83B55BB8u, at};
  }();
  return table;
}

// Thirty-two entries numbering the frames from 1. Repeats are meant to stay: several list
// positions share a frame, and each of the twelve is used at least once.
const std::vector<uint16_t>& TwelveFrameHeaderRecords() {
  static const std::vector<uint16_t> records = {2, 4,  4,  1, 1, 3,  3,  2,  6, 6, 5, 5, 5, 5, 6, 6,
                                                8, 8,  7,  7, 7, 7,  8,  8,  10, 12, 12, 9, 9, 11, 11, 10};
  return records;
}

const StartupUnit& TwelveFrameUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_837D0B68;
    u.frame = 144;
    u.filler = addr::DataInit_837CC298;
    u.hook_calls = 2;
    u.nested = addr::DataInit_837CC3A0;
    u.tables = {TwelveFramePointers().table, 0x83B553D0u};
    u.guard_words = {0x84AEFDC4u};
    const auto& at = TwelveFramePointers().entries;
    // Thirty-two offsets and the closing zero make 33 halfwords, or 66 bytes. The first names
    // frame 2, so it is 66 + 28 = 94.
    u.Staged(at[0], 0x84AEFD80u, 66, 0, WithClosingZero(OffsetTable(TwelveFrameHeaderRecords(), 0)));
    for (uint16_t k = 1; k <= 12; ++k) {
      // Frames 1 to 12 show items 403 to 414 of table 1, and each continues at its own entry.
      u.Staged(at[k], 0x83B55D20u - 28 * (k - 1), 28, k, FrameFields(uint16_t(402 + k), 1, k));
    }
    return u;
  }();
  return unit;
}

// ---- The two-entry list with a lead-in frame over per-fighter table 15 ----

const PointerTable& LeadInPointers() {
  static const PointerTable t{0x83B56568u, {0x84AF0050u, 0x84AF0054u, 0x84AF0070u}};
  return t;
}

const StartupUnit& LeadInUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_837D9F90;
    u.frame = 112;
    u.filler = addr::DataInit_837D5788;
    u.hook_calls = 2;
    u.nested = addr::DataInit_837D57C8;
    u.tables = {LeadInPointers().table, 0x83B55D80u};
    u.guard_words = {0x84AF3CCCu};
    // Two offsets, 4 and 32, fill the four bytes, so no closing zero follows.
    u.Staged(0x84AF0050u, 0x84AF3CC8u, 4, 0, OffsetTable({1, 2}, 0));
    // Entry 1 loops on item 423.
    u.Staged(0x84AF0054u, 0x83B56590u, 28, 1, FrameFields(423, 1, 1));
    // Entry 2 is the lead-in: it shows item 424 and then continues at entry 1, not at itself.
    // Making its target 2 would keep the animation from ever reaching the loop.
    u.Staged(0x84AF0070u, 0x83B56574u, 28, 2, FrameFields(424, 1, 1));
    return u;
  }();
  return unit;
}

// ---- Single and looping frames over a nine-item pool of their own ----

const PointerTable& TwoFrameItems() {
  // Uses the shared nine sizes, so `NineItemBuilder` can copy the same nine blocks into this
  // separate pool.
  static const PointerTable t{0x83B55024u, Packed(0x84AE9778u, Sizes(kNineItemSizes))};
  return t;
}

const StartupUnit& TwoFrameItemBuilder() {
  static const StartupUnit u = NineItemBuilder(addr::DataInit_837C61D0, addr::DataInit_837C60F0, TwoFrameItems());
  return u;
}

// The first record has no continue address and takes 24 bytes, which puts the second at 0x84AE9740
// + 24 = 0x84AE9758.
const PointerTable& TwoFrameSlots() {
  static const PointerTable t{0x83B55048u, {0x84AE9740u, 0x84AE9758u}};
  return t;
}

const StartupUnit& TwoFrameUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_837C6330;
    u.frame = 96;
    u.filler = addr::DataInit_837C61A8;
    u.hook_calls = 2;
    u.nested = addr::DataInit_837C61D0;
    u.tables = {TwoFrameSlots().table, TwoFrameItems().table};
    u.guard_words = {0x84AE99DCu};
    // Item 3, with no continue address; the length of 24 matches.
    u.Staged(0x84AE9740u, 0x83B5506Cu, 24, 0, FrameFields(3, 1, kNoContinue));
    // Item 4, looping on entry 1. The four further bytes hold that address.
    u.Staged(0x84AE9758u, 0x83B55050u, 28, 1, FrameFields(4, 1, 1));
    return u;
  }();
  return unit;
}

// ---- The one-frame list over an eight-item pool ----

const PointerTable& EightItems() {
  // Item 1 starts 778 bytes in, at 0x84AF3FFA, and the other items follow every 12 bytes.
  static const PointerTable t{0x83B565ACu, Packed(0x84AF3CF0u, {778, 12, 12, 12, 12, 12, 12, 12})};
  return t;
}

const StartupUnit& EightItemBuilder() {
  static const StartupUnit unit = [] {
    // The sources are in item order, not address order: item 2 comes from a lower address than
    // item 3. Sorting them would give items the wrong data.
    static constexpr uint32_t kSources[8] = {0x820DEA28u, 0x820DEA1Cu, 0x820DEA04u, 0x820DEA10u,
                                             0x820DE9F8u, 0x820DE9ECu, 0x820DE9E0u, 0x820DE9D4u};
    StartupUnit u;
    u.builder = addr::DataInit_837DA5D0;
    u.frame = 128;
    u.filler = addr::DataInit_837DA508;
    // These lengths repeat the list in `EightItems` and have to match it, since a longer copy
    // would run into the next item.
    for (uint32_t k = 0; k < 8; ++k) u.Fixed(EightItems().entries[k], kSources[k], k == 0 ? 778 : 12);
    return u;
  }();
  return unit;
}

const PointerTable& OneFrameListSlots() {
  static const PointerTable t{0x83B565CCu, {0x84AF3CD0u, 0x84AF3CD4u}};
  return t;
}

const StartupUnit& OneFrameListUnit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_837DA710;
    u.frame = 112;
    u.filler = addr::DataInit_837DA5A8;
    u.hook_calls = 2;
    u.nested = addr::DataInit_837DA5D0;
    u.tables = {OneFrameListSlots().table, EightItems().table};
    u.guard_words = {0x84AF4054u};
    // One offset, 4, as the frame lies right behind the four-byte list, then the closing zero.
    u.Staged(0x84AF3CD0u, 0x84AF4050u, 4, 0, WithClosingZero(OffsetTable({1}, 0)));
    u.Staged(0x84AF3CD4u, 0x83B565D4u, 28, 1, FrameFields(0, 1, 1));
    return u;
  }();
  return unit;
}

// ---- The item pools of two frame units of the other share ----

const PointerTable& SixItems() {
  // The two-byte first item puts item 1 at 0x84AF89BE, and the rest follow every 12 bytes.
  static const PointerTable t{0x83B5735Cu, Packed(0x84AF89BCu, {2, 12, 12, 12, 12, 12})};
  return t;
}

const StartupUnit& SixItemBuilder() {
  static const StartupUnit unit = [] {
    static constexpr uint32_t kSources[6] = {0x820BCE48u, 0x820DF318u, 0x820DF30Cu,
                                             0x820DF300u, 0x820CE878u, 0x820CE86Cu};
    StartupUnit u;
    u.builder = addr::DataInit_837E8010;
    u.frame = 128;
    u.filler = addr::DataInit_837E7F48;
    // Writes the sizes of `SixItems` a second time, so both places change together.
    for (uint32_t k = 0; k < 6; ++k) u.Fixed(SixItems().entries[k], kSources[k], k == 0 ? 2 : 12);
    return u;
  }();
  return unit;
}

namespace {
// Shared by the address table and the copies, so an item's slot and its copy length cannot drift
// apart. Item 2 lies 20 + 74 = 94 bytes in.
constexpr uint32_t kTenItemSizes[10] = {20, 74, 12, 12, 12, 12, 12, 70, 70, 70};
}  // namespace

const PointerTable& TenItems() {
  static const PointerTable t{0x83B5739Cu, Packed(0x84AF8A80u, Sizes(kTenItemSizes))};
  return t;
}

const StartupUnit& TenItemBuilder() {
  static const StartupUnit unit = [] {
    static constexpr uint32_t kSources[10] = {0x820DF390u, 0x820CF4A0u, 0x820CF490u, 0x820CFC5Cu, 0x820CFC50u,
                                              0x820DF384u, 0x820DF378u, 0x820CFC08u, 0x820CFBC0u, 0x820DF330u};
    StartupUnit u;
    u.builder = addr::DataInit_837E8590;
    u.frame = 128;
    u.filler = addr::DataInit_837E8450;
    for (uint32_t k = 0; k < 10; ++k) u.Fixed(TenItems().entries[k], kSources[k], kTenItemSizes[k]);
    return u;
  }();
  return unit;
}

// ---- Two lists, a looping frame and three plain frames over two item pools ----

namespace {
// Sizes in item order, shared by `TwentyEightItems` and its builder. They add up to 558 bytes,
// which ends the pool two bytes short of the first entry of `NineItemsB`.
constexpr uint32_t kTwentyEightSizes[28] = {2,  70, 70, 70, 70, 18, 12, 12, 12, 12, 12, 12, 12, 12,
                                            12, 12, 12, 2,  12, 12, 12, 12, 12, 12, 14, 14, 12, 12};
// Some sources appear twice: items 0 and 17 share one, and items 14 to 16 repeat those of 9 to 11.
// Each still gets a copy at its own address, so the duplicates must not be merged.
constexpr uint32_t kTwentyEightSources[28] = {
    0x820BCE48u, 0x820DF2B0u, 0x820CD108u, 0x820CD0C0u, 0x820CD078u, 0x820CD060u, 0x820CD054u,
    0x820CD048u, 0x820CCBD4u, 0x820CFC90u, 0x820CCBC8u, 0x820CFCA8u, 0x820CFC9Cu, 0x820CD03Cu,
    0x820CFC90u, 0x820CCBC8u, 0x820CFCA8u, 0x820BCE48u, 0x820CD030u, 0x820CFC84u, 0x820DF2A4u,
    0x820CFC78u, 0x820CCBBCu, 0x820DF298u, 0x820CD020u, 0x820CFC68u, 0x820DF28Cu, 0x820CD014u};
}  // namespace

const PointerTable& TwentyEightItems() {
  static const PointerTable t{0x83B57264u, Packed(0x84AF8680u, Sizes(kTwentyEightSizes))};
  return t;
}

const StartupUnit& TwentyEightItemBuilder() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataInit_837E7088;
    u.frame = 224;
    u.filler = addr::DataInit_837E6C40;
    for (uint32_t k = 0; k < 28; ++k) u.Fixed(TwentyEightItems().entries[k], kTwentyEightSources[k], kTwentyEightSizes[k]);
    return u;
  }();
  return unit;
}

// These addresses are written out one by one, with uneven gaps of 14 to 58 bytes, so moving one
// does not shift the others.
const PointerTable& NineItemsB() {
  static const PointerTable t{0x83B57240u,
                              {0x84AF88B0u, 0x84AF88EAu, 0x84AF88F8u, 0x84AF8908u, 0x84AF891Cu, 0x84AF892Au,
                               0x84AF8938u, 0x84AF8946u, 0x84AF8958u}};
  return t;
}

// Entries 0 and 1 are the two lists, 2 to 5 the frames, 6 a further offset table, and 7 and 8 the
// blocks that it points to.
const PointerTable& TwoListRecords() {
  static const PointerTable t{0x83B572D4u,
                              {0x84AF85F0u, 0x84AF85F4u, 0x84AF85FCu, 0x84AF8618u, 0x84AF8630u, 0x84AF8648u,
                               0x84AF8660u, 0x84AF866Au, 0x84AF8676u}};
  return t;
}

const StartupUnit& TwoListUnit() {
  static const StartupUnit unit = [] {
    // Index 5 counts from +8, so the 1 lands at byte +13 of each plain frame.
    static constexpr uint8_t kPlainMiddle[16] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    StartupUnit u;
    u.builder = addr::DataInit_837E74D8;
    u.frame = 144;
    u.filler = addr::DataInit_837E6E70;
    u.hook_calls = 1;
    u.nested = addr::DataInit_837E6F28;
    u.children = {addr::DataInit_837E7088};
    // The order sets the table numbers used below: 0 for the records, 1 for the nine items, 2 for
    // the twenty-eight.
    u.tables = {TwoListRecords().table, NineItemsB().table, TwentyEightItems().table};
    u.guard_words = {0x84AF8980u};
    u.Staged(0x84AF85F0u, 0x84AF897Cu, 4, 0, WithClosingZero(OffsetTable({2}, 0)));
    // Measured from entry 1, this list's own address, not from the start of the table: 36, 60 and
    // 84, then zero.
    u.Staged(0x84AF85F4u, 0x84AF8974u, 8, 1, WithClosingZero(OffsetTable({3, 4, 5}, 1)));
    u.Staged(0x84AF85FCu, 0x83B57340u, 28, 2, FrameFields(0, 1, 2));
    // Items 9 to 11 here come from table 2, while the looping frame above takes item 0 of table 1.
    u.Staged(0x84AF8618u, 0x83B57328u, 24, 3, FrameFields(9, 2, kNoContinue, 0, kPlainMiddle));
    u.Staged(0x84AF8630u, 0x83B57310u, 24, 4, FrameFields(10, 2, kNoContinue, 0, kPlainMiddle));
    u.Staged(0x84AF8648u, 0x83B572F8u, 24, 5, FrameFields(11, 2, kNoContinue, 0, kPlainMiddle));
    // Five offsets from entry 6: 10 four times, then 22. They fill the ten bytes without a closing
    // zero.
    u.Staged(0x84AF8660u, 0x84AF8968u, 10, 6, OffsetTable({7, 7, 7, 7, 8}, 6));
    // Entries 7 and 8 are raw blocks copied straight from read-only data, with no pointers to
    // patch. The first one's 12 bytes end where the second begins.
    u.Fixed(0x84AF866Au, 0x820DF140u, 12);
    u.Fixed(0x84AF8676u, 0x820DF2F8u, 8);
    return u;
  }();
  return unit;
}

// ---- Fillers whose tables other units of the group build on ----

const PointerTable& LoopRecordSlot() {
  static const PointerTable t{0x83B57CECu, {0x84AF98E0u}};
  return t;
}

const PointerTable& ThreeRecordSlots() {
  static const PointerTable t{0x83B56610u, {0x84AF4058u, 0x84AF40ECu, 0x84AF411Cu}};
  return t;
}

// The same eight sizes as `EightItems`, packed from another base, so item 1 lies at 0x84AF4472.
const PointerTable& EightItemSlots() {
  static const PointerTable t{0x83B565F0u, Packed(0x84AF4168u, {778, 12, 12, 12, 12, 12, 12, 12})};
  return t;
}

}  // namespace guest::data_tables::group13

namespace guest {

using namespace data_tables;
using namespace data_tables::group13;

// The four frame-item builders: members of the common block set's family, each copying the 99 items into its
// own pool after its table filler, from the release executable's sources (image B's table holds none of them).
namespace {
using object_data::CommonSetCopy;
// In order: the builder, its filler, the pointer table and the pool. The last two must equal those
// in `FrameItemTable1`, from which the filler writes its pointers.
constexpr CommonSetCopy kFrameItems1{addr::DataInit_837BC680, addr::DataInit_837BBD58, 0x83B545FCu, 0x84ADE8C8u};
constexpr CommonSetCopy kFrameItems2{addr::DataInit_837BFC50, addr::DataInit_837BF3F0, 0x83B54954u, 0x84AE14C8u};
constexpr CommonSetCopy kFrameItems3{addr::DataInit_837C23A0, addr::DataInit_837C1B90, 0x83B54BC4u, 0x84AE4040u};
constexpr CommonSetCopy kFrameItems4{addr::DataInit_837C41B0, addr::DataInit_837C3950, 0x83B54DB4u, 0x84AE6C28u};
}  // namespace

// Units above name these four builders as their `nested` routine: the sixteen-frame unit the
// first, and the three single-frame lists the others in turn.
PPC_FUNC(DataInit_837BC680) { object_data::CommonSetCopy_Build(ctx, base, kFrameItems1); }
PPC_FUNC(DataInit_837BFC50) { object_data::CommonSetCopy_Build(ctx, base, kFrameItems2); }
PPC_FUNC(DataInit_837C23A0) { object_data::CommonSetCopy_Build(ctx, base, kFrameItems3); }
PPC_FUNC(DataInit_837C41B0) { object_data::CommonSetCopy_Build(ctx, base, kFrameItems4); }
// From here on, a filler is bound to the table whose unit names it as `filler`. Pairing a filler
// with another table would leave the unit's records and the pointers in guest memory at odds.
PPC_FUNC(DataInit_837BBD58) { FillPointers(base, FrameItemTable1()); }
PPC_FUNC(DataInit_837BC518) { FillPointers(base, SixteenFramePointers()); }
PPC_FUNC(DataInit_837BD488) { RunStartupUnit(ctx, base, SixteenFrameUnit()); }
PPC_FUNC(DataInit_837BF3F0) { FillPointers(base, FrameItemTable2()); }
PPC_FUNC(DataInit_837BFBB0) { FillPointers(base, FirstTwinPointers()); }
PPC_FUNC(DataInit_837C0A58) { RunStartupUnit(ctx, base, FirstTwinUnit()); }
PPC_FUNC(DataInit_837C1B90) { FillPointers(base, FrameItemTable3()); }
PPC_FUNC(DataInit_837C2350) { FillPointers(base, ThreeFramePointers()); }
PPC_FUNC(DataInit_837C31A8) { RunStartupUnit(ctx, base, ThreeFrameUnit()); }
PPC_FUNC(DataInit_837C3950) { FillPointers(base, FrameItemTable4()); }
PPC_FUNC(DataInit_837C4110) { FillPointers(base, SecondTwinPointers()); }
PPC_FUNC(DataInit_837C4FB8) { RunStartupUnit(ctx, base, SecondTwinUnit()); }
PPC_FUNC(DataInit_837C60F0) { FillPointers(base, TwoFrameItems()); }
PPC_FUNC(DataInit_837C61A8) { FillPointers(base, TwoFrameSlots()); }
PPC_FUNC(DataInit_837C61D0) { RunStartupUnit(ctx, base, TwoFrameItemBuilder()); }
PPC_FUNC(DataInit_837C6330) { RunStartupUnit(ctx, base, TwoFrameUnit()); }
PPC_FUNC(DataInit_837CC298) { FillPointers(base, TwelveFramePointers()); }
PPC_FUNC(DataInit_837D0B68) { RunStartupUnit(ctx, base, TwelveFrameUnit()); }
PPC_FUNC(DataInit_837D2B68) { FillPointers(base, LoopFrameAItems()); }
PPC_FUNC(DataInit_837D2C20) { FillPointers(base, LoopFrameASlot()); }
PPC_FUNC(DataInit_837D2C38) { RunStartupUnit(ctx, base, LoopFrameAItemBuilder()); }
PPC_FUNC(DataInit_837D2D98) { RunStartupUnit(ctx, base, LoopFrameAUnit()); }
PPC_FUNC(DataInit_837D5788) { FillPointers(base, LeadInPointers()); }
PPC_FUNC(DataInit_837D9F90) { RunStartupUnit(ctx, base, LeadInUnit()); }
PPC_FUNC(DataInit_837DA508) { FillPointers(base, EightItems()); }
PPC_FUNC(DataInit_837DA5A8) { FillPointers(base, OneFrameListSlots()); }
PPC_FUNC(DataInit_837DA5D0) { RunStartupUnit(ctx, base, EightItemBuilder()); }
PPC_FUNC(DataInit_837DA710) { RunStartupUnit(ctx, base, OneFrameListUnit()); }
PPC_FUNC(DataInit_837DAA30) { FillPointers(base, EightItemSlots()); }
PPC_FUNC(DataInit_837DAAD0) { FillPointers(base, ThreeRecordSlots()); }
PPC_FUNC(DataInit_837DE828) { FillPointers(base, LoopFrameBSlot()); }
PPC_FUNC(DataInit_837E3008) { RunStartupUnit(ctx, base, LoopFrameBUnit()); }
PPC_FUNC(DataInit_837E6B88) { FillPointers(base, NineItemsB()); }
PPC_FUNC(DataInit_837E6C40) { FillPointers(base, TwentyEightItems()); }
PPC_FUNC(DataInit_837E6E70) { FillPointers(base, TwoListRecords()); }
PPC_FUNC(DataInit_837E7088) { RunStartupUnit(ctx, base, TwentyEightItemBuilder()); }
PPC_FUNC(DataInit_837E74D8) { RunStartupUnit(ctx, base, TwoListUnit()); }
PPC_FUNC(DataInit_837E7F48) { FillPointers(base, SixItems()); }
PPC_FUNC(DataInit_837E8010) { RunStartupUnit(ctx, base, SixItemBuilder()); }
PPC_FUNC(DataInit_837E8450) { FillPointers(base, TenItems()); }
PPC_FUNC(DataInit_837E8590) { RunStartupUnit(ctx, base, TenItemBuilder()); }
PPC_FUNC(DataInit_837ECF88) { FillPointers(base, LoopRecordSlot()); }

}  // namespace guest
