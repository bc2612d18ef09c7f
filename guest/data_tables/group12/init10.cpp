// The tenth initialiser: two animation lists and 44 `AnimFrame` runs over the blocks of seven block pools,
// which its seven block builders fill first. Items 1 and 3 end without a continue address and run on into
// items 2 and 4.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh::init10 {

// Describes eight units: seven block builders and a main unit with 46 items, two of them offset
// lists and the rest frame runs. Blocks and kPools supply each builder and its filler. Item
// addresses are summed from ItemLength, while Run works out the record lengths, so the two must
// agree for every run. Frames are written with the address of a block's table word, which At turns
// into the table number and entry that a pointer field needs. The main unit lists its tables as
// its own first, then the builders' in order, to match those numbers.
inline constexpr uint32_t kTable = 0x83B526FCu;
// Address of item 0. The 46 items take 1452 bytes and end at 0x84AD338C, just below the last
// builder's pool at 0x84AD3390.
inline constexpr uint32_t kPool = 0x84AD2DE0u;
inline constexpr uint32_t kGuard1 = 0x84AD511Cu;
inline constexpr uint32_t kGuard2 = 0x84AD50C4u;
inline constexpr uint32_t kItemCount = 46;

// The builders' tables, pools and frames, builder 1 first.
struct Pool {
  uint32_t table;
  uint32_t pool;
  uint32_t frame;
};
// Tables must stay in ascending order because At searches by address. They also adjoin: the first
// has 16 words and ends at 0x83B52648, where the second begins.
inline constexpr Pool kPools[7] = {{0x83B52608u, 0x84AD3CD8u, 160}, {0x83B52648u, 0x84AD3A70u, 112},
                                   {0x83B5265Cu, 0x84AD39A0u, 112}, {0x83B5266Cu, 0x84AD3770u, 128},
                                   {0x83B52688u, 0x84AD3678u, 112}, {0x83B52698u, 0x84AD34C8u, 192},
                                   {0x83B526F4u, 0x84AD3390u, 96}};

// builder counts from 0 and must be below 7; it is not checked. The lists are built once and
// returned by reference. The order within a list sets both the block's place in the pool and its
// table entry, so a new block in the middle would shift the table words used in Unit.
const std::vector<Block>& Blocks(uint32_t builder) {
  static const std::vector<Block> blocks[7] = {
      {{318, 0x820DAC30u}, {318, 0x820D1840u}, {18, 0x820D1828u}, {38, 0x820DAC04u}, {186, 0x820DAB48u},
       {186, 0x820DAA88u}, {186, 0x820DA9C8u}, {186, 0x820DA908u}, {374, 0x820D16B0u}, {374, 0x820DA790u},
       {374, 0x820D1538u}, {374, 0x820DA618u}, {542, 0x820D1318u}, {542, 0x820D10F8u}, {542, 0x820D0ED8u},
       {542, 0x820DA3F8u}},
      {{150, 0x820DAF50u}, {150, 0x820DAEB8u}, {150, 0x820DAE20u}, {122, 0x820DADA0u}, {44, 0x820DAD70u}},
      {{66, 0x820DB078u}, {46, 0x820DB048u}, {46, 0x820DB018u}, {46, 0x820DAFE8u}},
      {{18, 0x820DB2E0u}, {136, 0x820DB258u}, {346, 0x820DB0F8u}, {18, 0x820DB0E0u}, {12, 0x820DB0D4u},
       {12, 0x820DB0C8u}, {12, 0x820DB0BCu}},
      {{80, 0x820DB3A0u}, {108, 0x820DB330u}, {28, 0x820DB310u}, {28, 0x820DB2F4u}},
      [] {
        // Entries 0 to 19 are the 12-byte blocks shown by items 26 to 45, so they have to come
        // first. Their sources step down from 0x820DB598 to 0x820DB4B4.
        std::vector<Block> b;
        for (uint32_t k = 0; k < 20; ++k) b.push_back({12, 0x820DB598u - 12 * k});
        b.push_back({122, 0x820DB438u});
        b.push_back({38, 0x820DB410u});
        b.push_back({30, 0x820DB3F0u});
        return b;
      }(),
      {{154, 0x820DB648u}, {154, 0x820DB5A8u}},
  };
  return blocks[builder];
}

void Fill(uint8_t* base, uint32_t builder) {
  InitPair_FillTable(base, kPools[builder].table, PackedBlocks(kPools[builder].pool, Blocks(builder)));
}

// Lengths must equal what Unit stages. Item 5 has three 24-byte frames and a continue address, 76
// bytes; a one-frame run with a continue address is 28. Items 0 and 25 are lists of 22 and 20
// two-byte entries, 44 and 40 bytes.
uint32_t ItemLength(uint32_t k) {
  constexpr uint32_t kFirst[8] = {44, 72, 52, 24, 28, 76, 28, 52};
  return k < 8 ? kFirst[k] : k == 25 ? 40 : 28;
}

std::vector<uint32_t> Items() {
  std::vector<uint32_t> items;
  uint32_t at = kPool;
  for (uint32_t k = 0; k < kItemCount; ++k) {
    // Stored before the length is added, so item 0 is at kPool and item 1 at kPool + 44. A wrong
    // length would move all later items, and items 1 and 3 depend on their successor following
    // directly.
    items.push_back(at);
    at += ItemLength(k);
  }
  return items;
}

// A frame's block: the builder table (1 to 7) and entry that a table word names.
struct Ref {
  uint8_t table;
  uint16_t entry;
};
// Searches from the highest table down, so the first base not above the word is the table that
// holds it. At(0x83B52668) passes tables 7 to 4 and stops at table 3, base 0x83B5265C, giving
// entry 12 / 4 = 3. There is no upper limit check, and a word below the first table gives {0, 0},
// which also denotes item 0 of the main table; callers must pass a word from a builder's table.
Ref At(uint32_t word) {
  for (uint8_t t = 7; t >= 1; --t) {
    if (word >= kPools[t - 1].table) return {t, uint16_t((word - kPools[t - 1].table) / 4)};
  }
  return {0, 0};
}

// A run of `AnimFrame`s: the first block's table word, then (duration, image word, table word) of the others.
struct Later {
  uint16_t duration;
  uint16_t word;
  uint32_t block;
};
// Computes the length first, then places fields frame by frame. With two later frames and a
// continue address, as in item 5, the record is 76 bytes: block pointers at 4, 28 and 52, duration
// words at 24 and 48, and the continue address at 72. The first frame's word at offset 0 gets no
// field here.
Record Run(uint32_t first, std::initializer_list<Later> later, int continues) {
  const Ref f = At(first);
  Record record(kAnimFrameSize * uint32_t(1 + later.size()) + (continues == kNoContinue ? 0 : 4));
  record.Pointer(4, f.table, f.entry);
  uint32_t at = kAnimFrameSize;
  for (const Later& l : later) {
    const Ref r = At(l.block);
    // The duration goes in the upper half: 8 with 0x8000 becomes 0x00088000.
    record.Word(at, uint32_t(l.duration) << 16 | l.word);
    record.Pointer(at + 4, r.table, r.entry);
    at += kAnimFrameSize;
  }
  // Table 0 is the main unit's own table, so continues is an item number.
  if (continues != kNoContinue) record.Pointer(at, 0, uint16_t(continues));
  return record;
}

// Valid for the frame runs only; Unit gives the lists, items 0 and 25, their own template
// addresses. From item 8 on, templates step down by 28 bytes, and the step skips item 25: item 24
// is at 0x83B529E4 and item 26 at 0x83B529C8.
uint32_t TemplateOf(uint32_t k) {
  constexpr uint32_t kFirst[8] = {0, 0x83B52CC8u, 0x83B52C90u, 0x83B52C78u, 0x83B52C5Cu, 0x83B52C10u, 0x83B52BF4u,
                                  0x83B52BC0u};
  return k < 8 ? kFirst[k] : k < 25 ? 0x83B52BA4u - 28 * (k - 8) : 0x83B529C8u - 28 * (k - 26);
}

// The block table word of the one-frame items 8 to 24.
constexpr uint32_t kOneFrameBlocks[17] = {0x83B5266Cu, 0x83B52670u, 0x83B52674u, 0x83B526F4u, 0x83B52608u, 0x83B5260Cu,
                                          0x83B526E8u, 0x83B526ECu, 0x83B526F0u, 0x83B526F8u, 0x83B52610u, 0x83B52658u,
                                          0x83B52614u, 0x83B52678u, 0x83B5267Cu, 0x83B52680u, 0x83B52684u};

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataTables7_Init10;
    u.frame = 272;
    u.filler = addr::DataTables7_Init10_Fill1;
    u.hook_calls = 3;
    u.children = {addr::DataTables7_Init10_Build1, addr::DataTables7_Init10_Build2, addr::DataTables7_Init10_Build3,
                  addr::DataTables7_Init10_Build4, addr::DataTables7_Init10_Build5, addr::DataTables7_Init10_Build6,
                  addr::DataTables7_Init10_Build7};
    u.tables = {kTable};
    // Puts builder n's table at position n, the number At returns.
    for (const Pool& p : kPools) u.tables.push_back(p.table);
    u.guard_words = {kGuard1, kGuard2};
    const std::vector<uint32_t> items = Items();
    // Items 2 and 4 are left out because items 1 and 3 run on into them.
    std::vector<uint16_t> list1 = {1, 3};
    for (uint16_t m = 5; m <= 24; ++m) list1.push_back(m);
    std::vector<uint16_t> list2;
    for (uint16_t m = 26; m <= 45; ++m) list2.push_back(m);
    // Slots 0 and 25 keep the empty record; the loop below stages lists there instead.
    std::vector<Record> records(kItemCount, Record(0));
    // Ends on the block that item 2 starts with. Having no continue address, it is exactly 72
    // bytes, and item 2 follows at once.
    records[1] = Run(0x83B5265Cu, {{8, 0x0000, 0x83B52660u}, {128, 0x0000, 0x83B52668u}}, kNoContinue);
    records[2] = Run(0x83B52668u, {{2, 0x8000, 0x83B52664u}}, 2);
    records[3] = Run(0x83B52688u, {}, kNoContinue);
    records[4] = Run(0x83B5268Cu, {}, 4);
    records[5] = Run(0x83B52648u, {{8, 0x0000, 0x83B5264Cu}, {8, 0x8000, 0x83B52650u}}, 5);
    records[6] = Run(0x83B52654u, {}, 6);
    records[7] = Run(0x83B52690u, {{4, 0x8000, 0x83B52694u}}, 7);
    for (uint32_t k = 8; k <= 24; ++k) records[k] = Run(kOneFrameBlocks[k - 8], {}, int(k));
    // kPools[5] is the sixth builder, so item 26 shows its entry 0 and item 45 its entry 19.
    for (uint32_t k = 26; k <= 45; ++k) records[k] = Run(kPools[5].table + 4 * (k - 26), {}, int(k));
    for (uint16_t k = 0; k < kItemCount; ++k) {
      if (k == 0) {
        u.Staged(items[k], 0x84AD50F0u, 44, k, OffsetTable(list1, 0));
      } else if (k == 25) {
        u.Staged(items[k], 0x84AD50C8u, 40, k, OffsetTable(list2, 25));
      } else {
        u.Staged(items[k], TemplateOf(k), records[k].length(), k, records[k].Fields());
      }
    }
    return u;
  }();
  return unit;
}

const StartupUnit& Builder(uint32_t n) {
  static const uint32_t builders[7] = {addr::DataTables7_Init10_Build1, addr::DataTables7_Init10_Build2,
                                       addr::DataTables7_Init10_Build3, addr::DataTables7_Init10_Build4,
                                       addr::DataTables7_Init10_Build5, addr::DataTables7_Init10_Build6,
                                       addr::DataTables7_Init10_Build7};
  // Fill1 fills the main table, so builder i + 1 goes with filler i + 2.
  static const uint32_t fillers[7] = {addr::DataTables7_Init10_Fill2, addr::DataTables7_Init10_Fill3,
                                      addr::DataTables7_Init10_Fill4, addr::DataTables7_Init10_Fill5,
                                      addr::DataTables7_Init10_Fill6, addr::DataTables7_Init10_Fill7,
                                      addr::DataTables7_Init10_Fill8};
  // Built in full on the first call and not changed later, which keeps the returned references
  // valid. n must be 0 to 6.
  static const std::vector<StartupUnit> units = [] {
    std::vector<StartupUnit> v;
    for (uint32_t i = 0; i < 7; ++i) {
      v.push_back(BlockBuilder(builders[i], kPools[i].frame, fillers[i], kPools[i].pool, Blocks(i)));
    }
    return v;
  }();
  return units[n];
}

}  // namespace guest::data_tables::seventh::init10

namespace guest {

namespace i10 = data_tables::seventh::init10;

PPC_FUNC(DataTables7_Init10_Fill8) { i10::Fill(base, 6); }
PPC_FUNC(DataTables7_Init10_Fill2) { i10::Fill(base, 0); }
PPC_FUNC(DataTables7_Init10_Fill3) { i10::Fill(base, 1); }
PPC_FUNC(DataTables7_Init10_Fill4) { i10::Fill(base, 2); }
PPC_FUNC(DataTables7_Init10_Fill5) { i10::Fill(base, 3); }
PPC_FUNC(DataTables7_Init10_Fill6) { i10::Fill(base, 4); }
PPC_FUNC(DataTables7_Init10_Fill7) { i10::Fill(base, 5); }
// Calls Items again instead of sharing Unit's copy; both give the same addresses because the
// function depends on constants alone.
PPC_FUNC(DataTables7_Init10_Fill1) { InitPair_FillTable(base, i10::kTable, i10::Items()); }
PPC_FUNC(DataTables7_Init10_Build1) { data_tables::RunStartupUnit(ctx, base, i10::Builder(0)); }
PPC_FUNC(DataTables7_Init10_Build2) { data_tables::RunStartupUnit(ctx, base, i10::Builder(1)); }
PPC_FUNC(DataTables7_Init10_Build3) { data_tables::RunStartupUnit(ctx, base, i10::Builder(2)); }
PPC_FUNC(DataTables7_Init10_Build4) { data_tables::RunStartupUnit(ctx, base, i10::Builder(3)); }
PPC_FUNC(DataTables7_Init10_Build5) { data_tables::RunStartupUnit(ctx, base, i10::Builder(4)); }
PPC_FUNC(DataTables7_Init10_Build6) { data_tables::RunStartupUnit(ctx, base, i10::Builder(5)); }
PPC_FUNC(DataTables7_Init10_Build7) { data_tables::RunStartupUnit(ctx, base, i10::Builder(6)); }
PPC_FUNC(DataTables7_Init10) { data_tables::RunStartupUnit(ctx, base, i10::Unit()); }

}  // namespace guest
