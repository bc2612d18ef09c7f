// The eighth start-up group's animation units on synthetic memory: their lists of offsets, the frame
// records staged once under their guard bits with the loaded image's first word kept, the item builders and
// the fillers. The builders that copy items whose sources only the executable gives stand in as fillers of
// the table entries that the units read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/core/image.h"
#include "guest/data_tables/group13/routines.h"
#include "guest/data_tables/group14/routines.h"
#include "runtime/vela/ppc/memory.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group13_frame_units_test {

using data_tables_test::Longs;
using data_tables_test::Packed;
using data_tables_test::Piece;
using data_tables_test::Range;
using data_tables_test::Routine;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

// The 99 frame items' sizes, item 0 first.
const std::vector<uint32_t> kFrameItemSizes = {
    58,  118, 124, 82,  74,  118, 150, 70, 58, 82,  80,  90,  68,  114, 84,  60,  230, 34,  26,  26,
    160, 20,  20,  20,  26,  20,  412, 20, 20, 20,  20,  18,  26,  730, 20,  20,  20,  20,  20,  730,
    18,  18,  650, 12,  12,  12,  12,  650, 12, 12,  12,  12,  12,  12,  12,  12,  298, 290, 12,  12,
    12,  12,  12,  154, 370, 12,  12,  12,  330, 28,  12,  12,  12,  12,  530, 138, 530, 132, 188, 262,
    12,  26,  102, 138, 138, 12,  12,  12,  90, 12,  96,  730, 90,  210, 100, 172, 12,  26,  34};

// The bytes the loaded image keeps at the start of each staging area: a duration and an image word.
const std::vector<uint8_t> kLoadedWord = {0x00, 0x06, 0x80, 0x2A};

// A frame record as the unit leaves it: the loaded word, the item pointer, 16 middle bytes and, for a
// 28-byte record, the continue address.
Piece Frame(uint32_t address, uint32_t staging, uint32_t item, uint32_t next, std::vector<uint8_t> middle = {}) {
  // The bytes are laid out in record order: the loaded word at 0, the item pointer at 4, the
  // middle bytes from 8 and the continue address at 24. The size follows from what was appended,
  // 24 or 28 bytes.
  std::vector<uint8_t> bytes = kLoadedWord;
  const auto item_bytes = Longs({item});
  bytes.insert(bytes.end(), item_bytes.begin(), item_bytes.end());
  // An empty `middle` stands for 16 zero bytes; a caller that gives its own has to give exactly
  // 16, or the continue address would no longer lie at 24.
  if (middle.empty()) middle.assign(16, 0);
  bytes.insert(bytes.end(), middle.begin(), middle.end());
  // These are the offsets of the words that hold addresses, kept apart from the plain data. The
  // second, 24, is added just when there is a continue address.
  std::vector<uint32_t> words = {4};
  if (next != 0) {
    const auto next_bytes = Longs({next});
    bytes.insert(bytes.end(), next_bytes.begin(), next_bytes.end());
    words.push_back(24);
  }
  const uint32_t size = uint32_t(bytes.size());
  return {address, size, 0, bytes, staging, words};
}

// Stand-ins of the builders this area does not build: each stores only the table entries the units read.
void StoreEntries(uint8_t* base, uint32_t table, uint32_t first, const std::vector<uint32_t>& values) {
  // Slot and value are both translated by `GA`, so callers write image A addresses whichever image
  // is active. The rest of the table is left alone.
  for (uint32_t i = 0; i < values.size(); ++i) vela::Store32(base, guest::GA(table + 4 * (first + i)), guest::GA(values[i]));
}
void FighterTable14(vela::PPCContext&, uint8_t* base) {
  // Entry 403 is at 0x83B553D0 + 4 * 403 = 0x83B55A1C, the place where the twelve-frame case
  // expects its item table.
  std::vector<uint32_t> items;
  for (uint32_t i = 0; i < 12; ++i) items.push_back(0x84AEF130u + 12 * i);
  StoreEntries(base, 0x83B553D0u, 403, items);
}
// Entries 423 and 424 start at 0x83B5641C, which the lead-in case reads.
void FighterTable15(vela::PPCContext&, uint8_t* base) { StoreEntries(base, 0x83B55D80u, 423, {0x84AF3190u, 0x84AF31EEu}); }
// Entry 425 is at 0x83B56DD8, which looping frame B reads.
void FighterTable16(vela::PPCContext&, uint8_t* base) { StoreEntries(base, 0x83B56734u, 425, {0x84AF76C8u}); }
// This and the eight functions below stand at the address of an item builder but run just its
// table filler. A unit under test reads the item addresses and not the items' bytes, so the
// copies, and the source data they would need, can be left out.
void FrameItems1(vela::PPCContext& ctx, uint8_t* base) { guest::DataInit_837BBD58(ctx, base); }
void FrameItems2(vela::PPCContext& ctx, uint8_t* base) { guest::DataInit_837BF3F0(ctx, base); }
void FrameItems3(vela::PPCContext& ctx, uint8_t* base) { guest::DataInit_837C1B90(ctx, base); }
void FrameItems4(vela::PPCContext& ctx, uint8_t* base) { guest::DataInit_837C3950(ctx, base); }
void NineItemTable(vela::PPCContext& ctx, uint8_t* base) { guest::DataInit_837E6B88(ctx, base); }
void NineItemsA(vela::PPCContext& ctx, uint8_t* base) { guest::DataInit_837D2B68(ctx, base); }
void NineItemsOwn(vela::PPCContext& ctx, uint8_t* base) { guest::DataInit_837C60F0(ctx, base); }
void EightItemTable(vela::PPCContext& ctx, uint8_t* base) { guest::DataInit_837DA508(ctx, base); }
void TwentyEightTable(vela::PPCContext& ctx, uint8_t* base) { guest::DataInit_837E6C40(ctx, base); }

// The per-fighter table builders 14 to 16 lie 0x760 higher in image B; the lists leave that to their own area.
constexpr uint32_t kFighterBuilderShift = 0x760;
// Each row covers four bytes, just the builder's entry address, and adds 0x760 to it: 0x837CC3A0
// becomes 0x837CCB00. The shift has to agree with `kFighterBuilderShift`, which the cases use for
// the same routines' image B addresses.
const guest::CodeRelocation kFighterBuilders[] = {{0x837CC3A0u, 0x837CC3A4u, 0x760},
                                                 {0x837D57C8u, 0x837D57CCu, 0x760},
                                                 {0x837DE840u, 0x837DE844u, 0x760}};
// Image B's frame-item builders copy from sources of their own that the lists do not give, so image B's table
// holds none of them: this synthetic image B keeps the stand-ins 0x760 higher, where the Title Update's
// builders lie.
constexpr uint32_t kFrameItemBuilderShift = 0x760;
const guest::CodeRelocation kFrameItemBuilders[] = {{0x837BC680u, 0x837BC684u, 0x760},
                                                   {0x837BFC50u, 0x837BFC54u, 0x760},
                                                   {0x837C23A0u, 0x837C23A4u, 0x760},
                                                   {0x837C41B0u, 0x837C41B4u, 0x760}};

// Works out the 99 item addresses by adding up the sizes from the pool's start. Item 0 has 58
// bytes, so item 1 lies at pool + 58 and item 2 at pool + 58 + 118 = pool + 176.
std::vector<uint32_t> FrameItemEntries(uint32_t pool) { return Packed(pool, kFrameItemSizes); }

// The unit has a list of sixteen offsets, fifteen 24-byte records without a continue address and a
// last record of 28 bytes that loops to itself. Offset 0x0188 leads from 0x84ADE720 to that last
// record at 0x84ADE8A8. The guard value 0x1FFFF is 17 bits, one for the list and one for each
// record.
UnitCase SixteenFrameCase() {
  std::vector<uint32_t> at = {0x84ADE720u};
  for (uint32_t k = 1; k <= 16; ++k) at.push_back(0x84ADE740u + 24 * (k - 1));
  // The table ends by naming the list a second time, so it has 18 entries for 17 blocks.
  at.push_back(0x84ADE720u);
  const std::vector<uint32_t> items = FrameItemEntries(0x84ADE8C8u);
  UnitCase c{"sixteen frames",
             {addr::DataInit_837BD488, addr_b::DataInit_837BD488, &guest::DataInit_837BD488},
             {{addr::DataInit_837BC518, addr_b::DataInit_837BC518, &guest::DataInit_837BC518},
              {addr::DataInit_837BC680, addr::DataInit_837BC680 + kFrameItemBuilderShift, &FrameItems1}},
             {addr::DataInit_837BC518, kDataInitHookPoint, kDataInitHookPoint, addr::DataInit_837BC680},
             {{0x83B54788u, at}, {0x83B545FCu, items}},
             {{0x84ADE720u, 32, 0,
               Words({0x0020, 0x0038, 0x0050, 0x0068, 0x0080, 0x0098, 0x00B0, 0x00C8, 0x00E0, 0x00F8, 0x0110,
                      0x0128, 0x0140, 0x0158, 0x0170, 0x0188}),
               0x84AE13C8u}},
             {{0x84ADE720u, 0x84AE13ECu - 0x84ADE720u}, {0x83B547D0u, 0x83B54954u - 0x83B547D0u}},
             {{0x84AE13E8u, 0x1FFFF}}};
  // Record k shows item k - 1. The staging areas run downwards as k rises, 24 bytes apart, and
  // record 15's is at 0x83B5493C - 336 = 0x83B547EC.
  for (uint32_t k = 1; k <= 15; ++k) c.pieces.push_back(Frame(at[k], 0x83B5493Cu - 24 * (k - 1), items[k - 1], 0));
  // The last record is staged just below record 15's area. Its item address is that of item 15,
  // since the fifteen items before it take 1370 bytes, 0x55A, from the pool's start. Its middle
  // bytes are not all zero, so they are given in full.
  c.pieces.push_back(Frame(at[16], 0x83B547D0u, 0x84ADEE22u, 0x84ADE8A8u,
                           {0, 0, 0, 0, 0, 1, 2, 0xC8, 0, 0, 0, 1, 0, 0, 0, 0xFF}));
  for (uint32_t k = 1; k <= 15; ++k) c.preset.push_back({0x83B5493Cu - 24 * (k - 1), kLoadedWord});
  c.preset.push_back({0x83B547D0u, kLoadedWord});
  return c;
}

// What differs between the three units that share one layout. `items` holds, for each record in
// turn, the index of the frame item it shows. `first_staging` is the area of record 1, and later
// records lie 28 bytes lower each. `header` is the list as 16-bit words, including its closing
// zero.
struct SingleFrameRow {
  const char* name;
  Routine entry, filler, builder;
  uint32_t table, first_staging, list, item_table, item_pool, header_staging, guard;
  std::vector<uint32_t> items;
  std::vector<uint16_t> header;
};

// Builds a case from a row. With n records the list takes n + 1 words, and the records follow it
// directly. For n = 7 the list at 0x84AE13F0 takes 16 bytes, so record 1 is at 0x84AE1400 and
// record 7 at 0x84AE14A8.
UnitCase SingleFrameCase(const SingleFrameRow& r) {
  const uint32_t n = uint32_t(r.items.size());
  std::vector<uint32_t> at = {r.list};
  for (uint32_t k = 1; k <= n; ++k) at.push_back(r.list + 2 * (n + 1) + 28 * (k - 1));
  const std::vector<uint32_t> items = FrameItemEntries(r.item_pool);
  UnitCase c{r.name,
             r.entry,
             {r.filler, r.builder},
             {r.filler.a, kDataInitHookPoint, kDataInitHookPoint, r.builder.a},
             {{r.table, at}, {r.item_table, items}},
             {{r.list, 2 * (n + 1), 0, Words(r.header), r.header_staging}},
             {{r.list, r.guard + 4 - r.list}, {r.first_staging - 28 * (n - 1), 28 * n}},
             {{r.guard, (2u << n) - 1}}};
  for (uint32_t k = 1; k <= n; ++k) {
    // Each of these records continues at its own address, so it loops on its single frame.
    c.pieces.push_back(Frame(at[k], r.first_staging - 28 * (k - 1), items[r.items[k - 1]], at[k]));
    c.preset.push_back({r.first_staging - 28 * (k - 1), kLoadedWord});
  }
  return c;
}

// Each header's first offset is the header's own size, so it names the record right behind it. In
// the three-frame row the header is 8 bytes long and the offsets are 0x0008, 0x0024 and 0x0040, 28
// apart. That row's records show items 91, 89 and 90 in this order, so `items` must not be sorted.
std::vector<SingleFrameRow> SingleFrameRows() {
  return {
      {"first twin",
       {addr::DataInit_837C0A58, addr_b::DataInit_837C0A58, &guest::DataInit_837C0A58},
       {addr::DataInit_837BFBB0, addr_b::DataInit_837BFBB0, &guest::DataInit_837BFBB0},
       {addr::DataInit_837BFC50, addr::DataInit_837BFC50 + kFrameItemBuilderShift, &FrameItems2},
       0x83B54AE0u, 0x83B54BA8u, 0x84AE13F0u, 0x83B54954u, 0x84AE14C8u, 0x84AE3FC8u, 0x84AE3FD8u,
       {82, 83, 84, 85, 86, 87, 88},
       {0x0010, 0x002C, 0x0048, 0x0064, 0x0080, 0x009C, 0x00B8, 0x0000}},
      {"three frames",
       {addr::DataInit_837C31A8, addr_b::DataInit_837C31A8, &guest::DataInit_837C31A8},
       {addr::DataInit_837C2350, addr_b::DataInit_837C2350, &guest::DataInit_837C2350},
       {addr::DataInit_837C23A0, addr::DataInit_837C23A0 + kFrameItemBuilderShift, &FrameItems3},
       0x83B54D50u, 0x83B54D98u, 0x84AE3FE0u, 0x83B54BC4u, 0x84AE4040u, 0x84AE6B40u, 0x84AE6B48u,
       {91, 89, 90},
       {0x0008, 0x0024, 0x0040, 0x0000}},
      {"second twin",
       {addr::DataInit_837C4FB8, addr_b::DataInit_837C4FB8, &guest::DataInit_837C4FB8},
       {addr::DataInit_837C4110, addr_b::DataInit_837C4110, &guest::DataInit_837C4110},
       {addr::DataInit_837C41B0, addr::DataInit_837C41B0 + kFrameItemBuilderShift, &FrameItems4},
       0x83B54F40u, 0x83B55008u, 0x84AE6B50u, 0x83B54DB4u, 0x84AE6C28u, 0x84AE9728u, 0x84AE9738u,
       {92, 93, 94, 95, 96, 97, 98},
       {0x0010, 0x002C, 0x0048, 0x0064, 0x0080, 0x009C, 0x00B8, 0x0000}},
  };
}

// One record that loops to itself, with no list, so a single guard bit is enough. It shows the
// third of the nine items, 0x84AEFDE8 + 234 + 30 = 0x84AEFEF0, which checks that the unit reads
// the right table slot and not simply the first.
UnitCase LoopFrameACase() {
  UnitCase c{"looping frame A",
             {addr::DataInit_837D2D98, addr_b::DataInit_837D2D98, &guest::DataInit_837D2D98},
             {{addr::DataInit_837D2C20, addr_b::DataInit_837D2C20, &guest::DataInit_837D2C20},
              {addr::DataInit_837D2C38, addr_b::DataInit_837D2C38, &NineItemsA}},
             {addr::DataInit_837D2C20, kDataInitHookPoint, kDataInitHookPoint, addr::DataInit_837D2C38},
             {{0x83B55D60u, {0x84AEFDC8u}},
              {0x83B55D3Cu,
               {0x84AEFDE8u, 0x84AEFED2u, 0x84AEFEF0u, 0x84AEFF40u, 0x84AEFF90u, 0x84AEFFD8u, 0x84AEFFF2u,
                0x84AF000Cu, 0x84AF0018u}}},
             {Frame(0x84AEFDC8u, 0x83B55D64u, 0x84AEFEF0u, 0x84AEFDC8u)},
             {{0x84AEFDC8u, 28}, {0x84AF004Cu, 4}, {0x83B55D64u, 28}},
             {{0x84AF004Cu, 1}},
             {{0x83B55D64u, kLoadedWord}}};
  return c;
}

UnitCase LoopFrameBCase() {
  return {"looping frame B",
          {addr::DataInit_837E3008, addr_b::DataInit_837E3008, &guest::DataInit_837E3008},
          {{addr::DataInit_837DE828, addr_b::DataInit_837DE828, &guest::DataInit_837DE828},
           {addr::DataInit_837DE840, addr::DataInit_837DE840 + kFighterBuilderShift, &FighterTable16}},
          {addr::DataInit_837DE828, kDataInitHookPoint, kDataInitHookPoint, addr::DataInit_837DE840},
          {{0x83B56F1Cu, {0x84AF44D0u}}, {0x83B56DD8u, {0x84AF76C8u}}},
          {Frame(0x84AF44D0u, 0x83B56F20u, 0x84AF76C8u, 0x84AF44D0u)},
          {{0x84AF44D0u, 28}, {0x84AF8128u, 4}, {0x83B56F20u, 28}},
          {{0x84AF8128u, 1}},
          {{0x83B56F20u, kLoadedWord}}};
}

// The list has 32 offsets and a closing zero, 66 bytes in all, so the records start at 0x84AEBFB0
// + 0x42 = 0x84AEBFF2. The list and the twelve records take one guard bit each, which gives
// 0x1FFF.
UnitCase TwelveFrameCase() {
  std::vector<uint32_t> at = {0x84AEBFB0u};
  for (uint32_t k = 1; k <= 12; ++k) at.push_back(0x84AEBFF2u + 28 * (k - 1));
  // Record numbers in list order. Several list positions name the same record, so the list is
  // longer than the set of records. The loop below turns each number into an offset: record 2
  // gives 0x42 + 28 = 0x5E.
  const uint16_t named[32] = {2, 4, 4, 1, 1, 3, 3, 2, 6, 6, 5, 5, 5, 5, 6, 6, 8, 8, 7, 7, 7, 7, 8, 8, 10, 12, 12, 9, 9, 11, 11, 10};
  std::vector<uint16_t> header;
  for (const uint16_t k : named) header.push_back(uint16_t(0x42 + 28 * (k - 1)));
  header.push_back(0);
  std::vector<uint32_t> slots;
  for (uint32_t i = 0; i < 12; ++i) slots.push_back(0x84AEF130u + 12 * i);
  UnitCase c{"twelve looping frames",
             {addr::DataInit_837D0B68, addr_b::DataInit_837D0B68, &guest::DataInit_837D0B68},
             {{addr::DataInit_837CC298, addr_b::DataInit_837CC298, &guest::DataInit_837CC298},
              {addr::DataInit_837CC3A0, addr::DataInit_837CC3A0 + kFighterBuilderShift, &FighterTable14}},
             {addr::DataInit_837CC298, kDataInitHookPoint, kDataInitHookPoint, addr::DataInit_837CC3A0},
             {{0x83B55BB8u, at}, {0x83B55A1Cu, slots}},
             {{0x84AEBFB0u, 66, 0, Words(header), 0x84AEFD80u}},
             {{0x84AEBFB0u, 0x84AEC142u - 0x84AEBFB0u}, {0x84AEFD80u, 0x84AEFDC8u - 0x84AEFD80u},
              {0x83B55BECu, 0x83B55D3Cu - 0x83B55BECu}},
             {{0x84AEFDC4u, 0x1FFF}}};
  // Record k reads fighter table entry 403 + k - 1 and loops to itself. Its staging area lies 28
  // bytes below that of record k - 1, so the last one starts at 0x83B55BEC, right after the unit's
  // table.
  for (uint32_t k = 1; k <= 12; ++k) {
    c.pieces.push_back(Frame(at[k], 0x83B55D20u - 28 * (k - 1), slots[k - 1], at[k]));
    c.preset.push_back({0x83B55D20u - 28 * (k - 1), kLoadedWord});
  }
  return c;
}

// The second record continues at the first, and the first continues at itself, so entering through
// the second shows its frame and then stays on the other. The list reaches both: 0x84AF0050 + 4 is
// the first and 0x84AF0050 + 0x20 the second. Its staging and the guard word share the 8-byte
// range.
UnitCase LeadInCase() {
  return {"lead-in frame",
          {addr::DataInit_837D9F90, addr_b::DataInit_837D9F90, &guest::DataInit_837D9F90},
          {{addr::DataInit_837D5788, addr_b::DataInit_837D5788, &guest::DataInit_837D5788},
           {addr::DataInit_837D57C8, addr::DataInit_837D57C8 + kFighterBuilderShift, &FighterTable15}},
          {addr::DataInit_837D5788, kDataInitHookPoint, kDataInitHookPoint, addr::DataInit_837D57C8},
          {{0x83B56568u, {0x84AF0050u, 0x84AF0054u, 0x84AF0070u}}, {0x83B5641Cu, {0x84AF3190u, 0x84AF31EEu}}},
          {{0x84AF0050u, 4, 0, Words({0x0004, 0x0020}), 0x84AF3CC8u},
           Frame(0x84AF0054u, 0x83B56590u, 0x84AF3190u, 0x84AF0054u),
           Frame(0x84AF0070u, 0x83B56574u, 0x84AF31EEu, 0x84AF0054u)},
          {{0x84AF0050u, 60}, {0x84AF3CC8u, 8}, {0x83B56574u, 56}},
          {{0x84AF3CCCu, 7}},
          {{0x83B56590u, kLoadedWord}, {0x83B56574u, kLoadedWord}}};
}

// The first record has no continue address and is 24 bytes long, so the looping one follows at
// 0x84AE9740 + 24 = 0x84AE9758. There is no list, hence two guard bits. The frames show items 3
// and 4, at 344 and 424 bytes from the pool's start.
UnitCase TwoFrameCase() {
  const std::vector<uint32_t> items = Packed(0x84AE9778u, {234, 30, 80, 80, 72, 26, 26, 12, 50});
  return {"single and looping frame",
          {addr::DataInit_837C6330, addr_b::DataInit_837C6330, &guest::DataInit_837C6330},
          {{addr::DataInit_837C61A8, addr_b::DataInit_837C61A8, &guest::DataInit_837C61A8},
           {addr::DataInit_837C61D0, addr_b::DataInit_837C61D0, &NineItemsOwn}},
          {addr::DataInit_837C61A8, kDataInitHookPoint, kDataInitHookPoint, addr::DataInit_837C61D0},
          {{0x83B55048u, {0x84AE9740u, 0x84AE9758u}}, {0x83B55024u, items}},
          {Frame(0x84AE9740u, 0x83B5506Cu, 0x84AE98D0u, 0), Frame(0x84AE9758u, 0x83B55050u, 0x84AE9920u, 0x84AE9758u)},
          {{0x84AE9740u, 52}, {0x84AE99DCu, 4}, {0x83B55050u, 52}},
          {{0x84AE99DCu, 3}},
          {{0x83B5506Cu, kLoadedWord}, {0x83B55050u, kLoadedWord}}};
}

// The list holds one offset and a closing zero. The 4-byte list and the 28-byte record make up the
// first range of 32 bytes, and the two staged blocks set two guard bits. The first item is 778
// bytes long, which puts the second at 0x84AF3CF0 + 0x30A = 0x84AF3FFA.
UnitCase OneFrameListCase() {
  std::vector<uint32_t> items = {0x84AF3CF0u, 0x84AF3FFAu};
  for (uint32_t n = 3; n <= 8; ++n) items.push_back(0x84AF4006u + 12 * (n - 3));
  return {"one-frame list",
          {addr::DataInit_837DA710, addr_b::DataInit_837DA710, &guest::DataInit_837DA710},
          {{addr::DataInit_837DA5A8, addr_b::DataInit_837DA5A8, &guest::DataInit_837DA5A8},
           {addr::DataInit_837DA5D0, addr_b::DataInit_837DA5D0, &EightItemTable}},
          {addr::DataInit_837DA5A8, kDataInitHookPoint, kDataInitHookPoint, addr::DataInit_837DA5D0},
          {{0x83B565CCu, {0x84AF3CD0u, 0x84AF3CD4u}}, {0x83B565ACu, items}},
          {{0x84AF3CD0u, 4, 0, Words({0x0004, 0x0000}), 0x84AF4050u},
           Frame(0x84AF3CD4u, 0x83B565D4u, 0x84AF3CF0u, 0x84AF3CD4u)},
          {{0x84AF3CD0u, 32}, {0x84AF4050u, 8}, {0x83B565D4u, 28}},
          {{0x84AF4054u, 3}},
          {{0x83B565D4u, kLoadedWord}}};
}

// The offsets are taken from the list that holds them: 0x84AF85F0 + 0x000C is the looping record,
// and 0x84AF85F4 + 0x0024 is the first of the three plain frames. Nine blocks are built but the
// guard value is 0x7F, because the last two are copied straight from read-only data without being
// staged. This unit makes one hook call, where the cases above make two.
UnitCase TwoListCase() {
  // The middle bytes shared by the three frames without a continue address. The sixth byte is 1
  // and lies at offset 13 of the record.
  const std::vector<uint8_t> plain = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<uint32_t> records = {0x84AF85F0u, 0x84AF85F4u, 0x84AF85FCu, 0x84AF8618u, 0x84AF8630u,
                                         0x84AF8648u, 0x84AF8660u, 0x84AF866Au, 0x84AF8676u};
  const std::vector<uint32_t> nine = {0x84AF88B0u, 0x84AF88EAu, 0x84AF88F8u, 0x84AF8908u, 0x84AF891Cu,
                                      0x84AF892Au, 0x84AF8938u, 0x84AF8946u, 0x84AF8958u};
  const std::vector<uint32_t> twenty_eight =
      Packed(0x84AF8680u, {2, 70, 70, 70, 70, 18, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 2, 12, 12, 12, 12, 12, 12, 14, 14, 12, 12});
  return {"two lists and four frames",
          {addr::DataInit_837E74D8, addr_b::DataInit_837E74D8, &guest::DataInit_837E74D8},
          {{addr::DataInit_837E6E70, addr_b::DataInit_837E6E70, &guest::DataInit_837E6E70},
           {addr::DataInit_837E6F28, addr_b::FrameBlockSet7_BuildFirst, &NineItemTable},
           {addr::DataInit_837E7088, addr_b::DataInit_837E7088, &TwentyEightTable}},
          {addr::DataInit_837E6E70, kDataInitHookPoint, addr::DataInit_837E6F28, addr::DataInit_837E7088},
          {{0x83B572D4u, records}, {0x83B57240u, nine}, {0x83B57264u, twenty_eight}},
          {{0x84AF85F0u, 4, 0, Words({0x000C, 0x0000}), 0x84AF897Cu},
           {0x84AF85F4u, 8, 0, Words({0x0024, 0x003C, 0x0054, 0x0000}), 0x84AF8974u},
           Frame(0x84AF85FCu, 0x83B57340u, 0x84AF88B0u, 0x84AF85FCu),
           Frame(0x84AF8618u, 0x83B57328u, 0x84AF87D0u, 0, plain),
           Frame(0x84AF8630u, 0x83B57310u, 0x84AF87DCu, 0, plain),
           Frame(0x84AF8648u, 0x83B572F8u, 0x84AF87E8u, 0, plain),
           {0x84AF8660u, 10, 0, Words({0x000A, 0x000A, 0x000A, 0x000A, 0x0016}), 0x84AF8968u},
           {0x84AF866Au, 12, 0x820DF140u},
           {0x84AF8676u, 8, 0x820DF2F8u}},
          {{0x84AF85F0u, 0x84AF8984u - 0x84AF85F0u}, {0x83B572F8u, 0x83B5735Cu - 0x83B572F8u}},
          {{0x84AF8980u, 0x7F}},
          {{0x83B57340u, kLoadedWord}, {0x83B57328u, kLoadedWord}, {0x83B57310u, kLoadedWord},
           {0x83B572F8u, kLoadedWord}}};
}

// The item builders: each runs its own filler and copies its items to fixed places.
std::vector<UnitCase> ItemBuilderCases() {
  // The real builders run in these cases, with their own fillers as the sole callee. The rows give
  // sizes and sources in table order, and the addresses follow from packing the sizes.
  std::vector<UnitCase> cases;
  // Three builders copy the same nine blocks from the same sources, each into a pool of its own,
  // so one pair of lists serves them all.
  const std::vector<uint32_t> nine_sizes = {234, 30, 80, 80, 72, 26, 26, 12, 50};
  const std::vector<uint32_t> nine_sources = {0x820DDF00u, 0x820D4344u, 0x820CEA18u, 0x820DDEB0u, 0x820DDE68u,
                                              0x820DDE48u, 0x820DE538u, 0x820DDE3Cu, 0x820D4310u};
  struct Builder {
    const char* name;
    Routine builder, filler;
    uint32_t table, pool;
    std::vector<uint32_t> sizes, sources;
  };
  const Builder builders[] = {
      {"nine items of looping frame A",
       {addr::DataInit_837D2C38, addr_b::DataInit_837D2C38, &guest::DataInit_837D2C38},
       {addr::DataInit_837D2B68, addr_b::DataInit_837D2B68, &guest::DataInit_837D2B68},
       0x83B55D3Cu, 0x84AEFDE8u, nine_sizes, nine_sources},
      {"nine items of the single and looping frame",
       {addr::DataInit_837C61D0, addr_b::DataInit_837C61D0, &guest::DataInit_837C61D0},
       {addr::DataInit_837C60F0, addr_b::DataInit_837C60F0, &guest::DataInit_837C60F0},
       0x83B55024u, 0x84AE9778u, nine_sizes, nine_sources},
      {"nine items of the sequence unit",
       {addr::DataInit_837C7298, addr_b::FrameBlockSet5_BuildExtra, &guest::FrameBlockSet5_BuildExtra},
       {addr::DataInit_837C6760, addr_b::DataInit_837C6760, &guest::DataInit_837C6760},
       0x83B55084u, 0x84AEBD48u, nine_sizes, nine_sources},
      {"eight items",
       {addr::DataInit_837DA5D0, addr_b::DataInit_837DA5D0, &guest::DataInit_837DA5D0},
       {addr::DataInit_837DA508, addr_b::DataInit_837DA508, &guest::DataInit_837DA508},
       0x83B565ACu, 0x84AF3CF0u, {778, 12, 12, 12, 12, 12, 12, 12},
       {0x820DEA28u, 0x820DEA1Cu, 0x820DEA04u, 0x820DEA10u, 0x820DE9F8u, 0x820DE9ECu, 0x820DE9E0u, 0x820DE9D4u}},
      {"six items",
       {addr::DataInit_837E8010, addr_b::DataInit_837E8010, &guest::DataInit_837E8010},
       {addr::DataInit_837E7F48, addr_b::DataInit_837E7F48, &guest::DataInit_837E7F48},
       0x83B5735Cu, 0x84AF89BCu, {2, 12, 12, 12, 12, 12},
       {0x820BCE48u, 0x820DF318u, 0x820DF30Cu, 0x820DF300u, 0x820CE878u, 0x820CE86Cu}},
      {"ten items",
       {addr::DataInit_837E8590, addr_b::DataInit_837E8590, &guest::DataInit_837E8590},
       {addr::DataInit_837E8450, addr_b::DataInit_837E8450, &guest::DataInit_837E8450},
       0x83B5739Cu, 0x84AF8A80u, {20, 74, 12, 12, 12, 12, 12, 70, 70, 70},
       {0x820DF390u, 0x820CF4A0u, 0x820CF490u, 0x820CFC5Cu, 0x820CFC50u, 0x820DF384u, 0x820DF378u, 0x820CFC08u,
        0x820CFBC0u, 0x820DF330u}},
      {"twenty-eight items",
       {addr::DataInit_837E7088, addr_b::DataInit_837E7088, &guest::DataInit_837E7088},
       {addr::DataInit_837E6C40, addr_b::DataInit_837E6C40, &guest::DataInit_837E6C40},
       0x83B57264u, 0x84AF8680u,
       {2, 70, 70, 70, 70, 18, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 2, 12, 12, 12, 12, 12, 12, 14, 14, 12, 12},
       {0x820BCE48u, 0x820DF2B0u, 0x820CD108u, 0x820CD0C0u, 0x820CD078u, 0x820CD060u, 0x820CD054u,
        0x820CD048u, 0x820CCBD4u, 0x820CFC90u, 0x820CCBC8u, 0x820CFCA8u, 0x820CFC9Cu, 0x820CD03Cu,
        0x820CFC90u, 0x820CCBC8u, 0x820CFCA8u, 0x820BCE48u, 0x820CD030u, 0x820CFC84u, 0x820DF2A4u,
        0x820CFC78u, 0x820CCBBCu, 0x820DF298u, 0x820CD020u, 0x820CFC68u, 0x820DF28Cu, 0x820CD014u}},
  };
  // Turns each row into a case. The items leave no gaps, so the sum of the sizes is the whole
  // range a builder may write. The nine-item sizes add up to 610. The guard and preset lists stay
  // empty because nothing is staged.
  for (const Builder& b : builders) {
    const std::vector<uint32_t> at = Packed(b.pool, b.sizes);
    uint32_t total = 0;
    for (const uint32_t s : b.sizes) total += s;
    UnitCase c{b.name, b.builder, {b.filler}, {b.filler.a}, {{b.table, at}}, {}, {{b.pool, total}}, {}};
    // Each piece pairs an address with its source by index. A source may occur twice, as
    // 0x820CFC90 does for items 9 and 14 of the twenty-eight, and each occurrence still gets its
    // own copy in the pool.
    for (uint32_t k = 0; k < at.size(); ++k) c.pieces.push_back({at[k], b.sizes[k], b.sources[k]});
    cases.push_back(c);
  }
  return cases;
}

// Adds the check of the result register to the common case runner. The expected value is an image
// A address and is translated for the active image after the run.
class Group13FrameUnitsTest : public data_tables_test::UnitTest {
 protected:
  void RunWithResult(const UnitCase& c, uint32_t last) {
    SCOPED_TRACE(c.name);
    RunCase(c);
    EXPECT_EQ(ctx().r3.u32, In(last));
  }
};

TEST_F(Group13FrameUnitsTest, AnimationListsOverFrameItemTables) {
  // The relocations have to be in place before a case runs in image B, since the units reach the
  // frame-item builders at translated addresses. The count is passed by hand and has to match the
  // array.
  guest::SetCodeRelocations({kFrameItemBuilders, 4});
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    SCOPED_TRACE(image == guest::Image::Base013 ? "image A" : "image B");
    RunWithResult(SixteenFrameCase(), 0x84ADE8A8u);
    // The last record of each row: list + 2 * (n + 1) + 28 * (n - 1). For the three-frame row that
    // is 0x84AE3FE0 + 8 + 56 = 0x84AE4020.
    const uint32_t last[3] = {0x84AE14A8u, 0x84AE4020u, 0x84AE6C08u};
    const auto rows = SingleFrameRows();
    for (uint32_t i = 0; i < rows.size(); ++i) RunWithResult(SingleFrameCase(rows[i]), last[i]);
  }
}

TEST_F(Group13FrameUnitsTest, LoopingFramesOverItemTablesAndFighterTables) {
  // Looping frame B, the twelve frames and the lead-in frame call the fighter table builders, so
  // these three need relocating here. The other units' builders have image B addresses of their
  // own.
  guest::SetCodeRelocations({kFighterBuilders, 3});
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    SCOPED_TRACE(image == guest::Image::Base013 ? "image A" : "image B");
    RunWithResult(LoopFrameACase(), 0x84AEFDC8u);
    RunWithResult(LoopFrameBCase(), 0x84AF44D0u);
    RunWithResult(TwelveFrameCase(), 0x84AEC126u);
    RunWithResult(LeadInCase(), 0x84AF0070u);
    RunWithResult(TwoFrameCase(), 0x84AE9758u);
    RunWithResult(OneFrameListCase(), 0x84AF3CD4u);
    RunWithResult(TwoListCase(), 0x84AF8676u);
  }
}

TEST_F(Group13FrameUnitsTest, ItemBuildersCopyTheirItemsInTableOrder) {
  // The address of each builder's last item, in the order of the cases. For the first it is
  // 0x84AEFDE8 + 560 = 0x84AF0018, the pool plus the sizes of the eight items before it.
  const uint32_t last[] = {0x84AF0018u, 0x84AE99A8u, 0x84AEBF78u, 0x84AF4042u, 0x84AF89EEu, 0x84AF8BA6u, 0x84AF88A2u};
  const auto cases = ItemBuilderCases();
  // This runs without an image scope, as the sources in the cases are those of image A. Image B's
  // sources are checked by a separate test below.
  for (uint32_t i = 0; i < cases.size(); ++i) RunWithResult(cases[i], last[i]);
}

// The frame-item table fillers: 99 entries, each item following the last, the pool 11,006 bytes long.
TEST_F(Group13FrameUnitsTest, FrameItemTablesNameItemsBackToBack) {
  const struct {
    Routine filler;
    uint32_t table, pool;
  } fillers[] = {
      {{addr::DataInit_837BBD58, addr_b::DataInit_837BBD58, &guest::DataInit_837BBD58}, 0x83B545FCu, 0x84ADE8C8u},
      {{addr::DataInit_837BF3F0, addr_b::DataInit_837BF3F0, &guest::DataInit_837BF3F0}, 0x83B54954u, 0x84AE14C8u},
      {{addr::DataInit_837C1B90, addr_b::DataInit_837C1B90, &guest::DataInit_837C1B90}, 0x83B54BC4u, 0x84AE4040u},
      {{addr::DataInit_837C3950, addr_b::DataInit_837C3950, &guest::DataInit_837C3950}, 0x83B54DB4u, 0x84AE6C28u},
  };
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    for (const auto& f : fillers) {
      Install(b ? f.filler.b : f.filler.a, f.filler.fn);
      const auto before = Snapshot();
      // A marker value in r3. A filler returns nothing, so the marker has to survive the call,
      // unlike in the builders, which leave an item address there.
      ctx().r3.u64 = 0x55u;
      CallGuest(b ? f.filler.b : f.filler.a);
      EXPECT_EQ(ctx().r3.u64, 0x55u);
      const uint32_t table = In(f.table);
      const uint32_t pool = In(f.pool);
      EXPECT_EQ(U32(table), pool);
      // These fixed offsets do not depend on the size list, so an error in the list cannot hide
      // behind the loop below. Item 98 is 34 bytes long, and 0x2ADC + 34 = 0x2AFE, the pool's full
      // length.
      EXPECT_EQ(U32(table + 4 * 91), pool + 0x25A0);
      EXPECT_EQ(U32(table + 4 * 97), pool + 0x2AC2);
      EXPECT_EQ(U32(table + 4 * 98), pool + 0x2ADC);
      uint32_t total = 0;
      for (uint32_t i = 0; i < 99; ++i) {
        EXPECT_EQ(U32(table + 4 * i), pool + total) << i;
        total += kFrameItemSizes[i];
      }
      EXPECT_EQ(total, 0x2AFEu);
      // The filler may write its 99 entries, 396 bytes, and nothing else. In particular the pool
      // itself stays untouched.
      for (const auto& change : before.Changes()) {
        EXPECT_TRUE(change.address >= table && change.address < table + 396) << std::hex << change.address;
      }
    }
  }
  // The image B place of the three-frame unit's items.
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  // The third filler's table is at 0x83B54BC4 + 0x80 in image B, and its pool is at 0x84AE4040 +
  // 0x520. The value is still in memory from the loop's image B pass.
  EXPECT_EQ(U32(0x83B54C44u), 0x84AE4560u);
}

// The other share's fillers: fixed entries, 0x80 higher in image B with values 0x520 higher.
TEST_F(Group13FrameUnitsTest, FillersOfTheOtherShareStoreTheirSlots) {
  const struct {
    Routine filler;
    uint32_t table;
    std::vector<uint32_t> values;
  } fillers[] = {
      {{addr::DataInit_837ECF88, addr_b::DataInit_837ECF88, &guest::DataInit_837ECF88}, 0x83B57CECu, {0x84AF98E0u}},
      {{addr::DataInit_837DAAD0, addr_b::DataInit_837DAAD0, &guest::DataInit_837DAAD0},
       0x83B56610u,
       {0x84AF4058u, 0x84AF40ECu, 0x84AF411Cu}},
      {{addr::DataInit_837DAA30, addr_b::DataInit_837DAA30, &guest::DataInit_837DAA30},
       0x83B565F0u,
       {0x84AF4168u, 0x84AF4472u, 0x84AF447Eu, 0x84AF448Au, 0x84AF4496u, 0x84AF44A2u, 0x84AF44AEu, 0x84AF44BAu}},
      {{addr::DataInit_837E6B88, addr_b::DataInit_837E6B88, &guest::DataInit_837E6B88},
       0x83B57240u,
       {0x84AF88B0u, 0x84AF88EAu, 0x84AF88F8u, 0x84AF8908u, 0x84AF891Cu, 0x84AF892Au, 0x84AF8938u, 0x84AF8946u,
        0x84AF8958u}},
  };
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    for (const auto& f : fillers) {
      Install(b ? f.filler.b : f.filler.a, f.filler.fn);
      const auto before = Snapshot();
      // As above, a marker that shows the filler leaves r3 alone.
      ctx().r3.u64 = 0x77u;
      CallGuest(b ? f.filler.b : f.filler.a);
      EXPECT_EQ(ctx().r3.u64, 0x77u);
      for (uint32_t k = 0; k < f.values.size(); ++k) {
        // The shifts are written out here instead of taken from `In`, so this also checks the
        // address translation. The first row's slot moves from 0x83B57CEC to 0x83B57D6C.
        EXPECT_EQ(U32(f.table + (b ? 0x80 : 0) + 4 * k), f.values[k] + (b ? 0x520 : 0)) << k;
      }
      for (const auto& change : before.Changes()) {
        EXPECT_TRUE(change.address >= In(f.table) && change.address < In(f.table) + 4 * f.values.size())
            << std::hex << change.address;
      }
    }
  }
}

// With guard bits set before the first call, those blocks are never staged: the pool takes the staging
// areas as they stand, and the other blocks are built as usual.
TEST_F(Group13FrameUnitsTest, SetGuardBitsSkipOnlyTheirBlocks) {
  // This case has a list and two records, so two bits can be set while the third stays clear.
  // Preparing and building are separate steps because the guard word has to be changed between
  // them.
  const UnitCase c = LeadInCase();
  Prepare(c);
  PutU32(0x84AF3CCCu, 0x3);  // the header and record 1
  Build(c);
  // The list's staging was never filled and is still zero, and those four bytes are what the pool
  // receives.
  EXPECT_EQ(Bytes(0x84AF0050u, 4), std::vector<uint8_t>(4, 0));
  // Record 1's staging holds just the preset word, so the expected bytes are that word followed by
  // 24 zeros.
  std::vector<uint8_t> record1 = kLoadedWord;
  record1.resize(28, 0);
  EXPECT_EQ(Bytes(0x84AF0054u, 28), record1);
  EXPECT_EQ(Bytes(0x84AF0070u, 28), Expected(c.pieces[2]));
  // The clear bit 2 was added and the two set before were kept, 3 | 4 = 7.
  EXPECT_EQ(U32(0x84AF3CCCu), 7u);
}

// A change made to a staging area between calls, its first word included, reaches the pool on the next
// call; the record's item pointer keeps the value read on the first call.
TEST_F(Group13FrameUnitsTest, LaterCallsCopyTheStagingAsItStands) {
  const UnitCase c = LoopFrameBCase();
  Prepare(c);
  // The first call builds the staged record and sets its guard bit. The second call below finds
  // the bit set.
  Build(c);
  PutU32(0x83B56F20u, 0x00110022u);
  Stub(In(addr::DataInit_837DE840));  // the fighter table's builder now leaves its slot as changed
  // This is the slot the unit read on the first call. A unit that built its record again would put
  // this value in the item pointer.
  PutU32(0x83B56DD8u, 0x84000000u);
  Build(c);
  EXPECT_EQ(U32(0x84AF44D0u), 0x00110022u);
  // The old item address is still there, which shows that the guarded part did not run again even
  // though the copy did.
  EXPECT_EQ(U32(0x84AF44D4u), 0x84AF76C8u);
  EXPECT_EQ(U32(0x84AF44D0u + 24), 0x84AF44D0u);
}

// The bytes between a list and its frame-item pool, and between the pool and the header's staging, are
// never written.
TEST_F(Group13FrameUnitsTest, GapsAroundTheFrameItemPoolsStayZero) {
  RunCase(SixteenFrameCase());
  // The last record ends at 0x84ADE8A8 + 28 = 0x84ADE8C4, and the pool starts at 0x84ADE8C8. The
  // case's range covers the whole stretch, so these four bytes need a check of their own.
  EXPECT_EQ(Bytes(0x84ADE8C4u, 4), std::vector<uint8_t>(4, 0));
  // The pool ends at 0x84ADE8C8 + 0x2AFE = 0x84AE13C6, two bytes before the list's staging.
  EXPECT_EQ(Bytes(0x84AE13C6u, 2), std::vector<uint8_t>(2, 0));
  const auto rows = SingleFrameRows();
  RunCase(SingleFrameCase(rows[1]));
  // The same two gaps in the three-frame unit: its last record ends at 0x84AE4020 + 28, and its
  // pool at 0x84AE4040 + 0x2AFE = 0x84AE6B3E.
  EXPECT_EQ(Bytes(0x84AE403Cu, 4), std::vector<uint8_t>(4, 0));
  EXPECT_EQ(Bytes(0x84AE6B3Eu, 2), std::vector<uint8_t>(2, 0));
}

// In image B each item comes from its own read-only place.
TEST_F(Group13FrameUnitsTest, ImageBItemsComeFromTheirOwnSources) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  const struct {
    vela::PPCFunc* fn;
    uint32_t builder;
    // `item` is the image A address, and the check below adds the shift, while `source_b` already
    // belongs to image B.
    uint32_t item, size, source_b;
  } rows[] = {
      {&guest::DataInit_837C61D0, addr_b::DataInit_837C61D0, 0x84AE9778u, 234, 0x820D49C0u},
      {&guest::DataInit_837C61D0, addr_b::DataInit_837C61D0, 0x84AE99A8u, 50, 0x820DE7B0u},
      {&guest::DataInit_837DA5D0, addr_b::DataInit_837DA5D0, 0x84AF3CF0u, 778, 0x820DEC00u},
      {&guest::DataInit_837DA5D0, addr_b::DataInit_837DA5D0, 0x84AF401Eu, 12, 0x820DEF18u},
      {&guest::DataInit_837E8010, addr_b::DataInit_837E8010, 0x84AF89BCu, 2, 0x820DCA68u},
      {&guest::DataInit_837E8590, addr_b::DataInit_837E8590, 0x84AF8BA6u, 70, 0x820CF5B8u},
      {&guest::DataInit_837E7088, addr_b::DataInit_837E7088, 0x84AF88A2u, 12, 0x820CCDF8u},
  };
  StubMemoryCopy(In(data_tables_test::kMemoryCopy));
  // A builder calls its filler first and copies to the addresses it finds in the table, so the
  // fillers have to be installed at their image B addresses too.
  Install(addr_b::DataInit_837C60F0, &guest::DataInit_837C60F0);
  Install(addr_b::DataInit_837DA508, &guest::DataInit_837DA508);
  Install(addr_b::DataInit_837E7F48, &guest::DataInit_837E7F48);
  Install(addr_b::DataInit_837E8450, &guest::DataInit_837E8450);
  Install(addr_b::DataInit_837E6C40, &guest::DataInit_837E6C40);
  for (const auto& r : rows) {
    // The step of 5 makes neighbouring bytes differ, and the values repeat only after 256 bytes,
    // so a copy from a shifted source would not match. The size is mixed in so that items of
    // different lengths get different patterns.
    for (uint32_t i = 0; i < r.size; ++i) PutU8(r.source_b + i, uint8_t(0x30 + 5 * i + r.size));
    Install(r.builder, r.fn);
    // The builder is called directly, so the stack pointer is set afresh before each call.
    ctx().r1.u64 = kStackTop;
    CallGuest(r.builder);
    // The expected place is written as a plain 0x520 shift: 0x84AE9778 in the first row becomes
    // 0x84AE9C98.
    EXPECT_EQ(Bytes(r.item + 0x520, r.size), Bytes(r.source_b, r.size)) << std::hex << r.item;
  }
}

}  // namespace group13_frame_units_test
