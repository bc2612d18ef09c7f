// The sixth start-up group's roots over fighter tables and 99-block images, run on synthetic memory: each
// root's filler runs as itself, the fighter table builder or the 99-block copy builder it calls stands as a
// stub that fills the slice of its pointer table the root reads, and the case checks the tables, every item
// of the image, the calls and their copies, the guard word, and that nothing else was written.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "guest/data_tables/group10/routines.h"
#include "tests/guest/data_tables/support/sequence_support.h"
#include "tests/guest/data_tables/support/unit_test_support.h"
#include "tests/support/case_names.h"

namespace group10_roots_test {

using namespace data_tables_test;
namespace addr = guest::addr;

// The two-image test at the end replaces these zeros with the relocated form of each routine's
// image A address.
constexpr uint32_t kNone = 0;  // a routine without an image B address of its own: the code rule places it

// The step is in bytes: Range(0x84AC6208, 30, 6) ends at 0x84AC6208 + 150 = 0x84AC629E. A count of
// zero gives an empty list.
std::vector<uint32_t> Range(uint32_t first, uint32_t step, uint32_t count) {
  std::vector<uint32_t> out;
  for (uint32_t k = 0; k < count; ++k) out.push_back(first + step * k);
  return out;
}

// Fighter table 9, entries 415 to 422.
const TableSlice& Fighter9() {
  // A slice is the table's base, the index of its first entry and the values from there on. It
  // comes from a function because FakeFiller takes that function as its template argument, and it
  // is static so that the returned reference stays valid.
  static const TableSlice s{0x83B4B960u, 415,
                            {0x84AAB668u, 0x84AAB67Eu, 0x84AAB690u, 0x84AAB69Eu, 0x84AAB6ACu, 0x84AAB6C2u, 0x84AAB6D4u,
                             0x84AAB6E2u}};
  return s;
}

// The expected calls are in order: the root's own filler, the hook, then the fighter table
// builder. The sequences point at blocks of that builder's table, which is why its stub has to
// supply the slice.
UnitCase Table226() {
  const std::vector<uint32_t> e = {0x84AA8520u, 0x84AA8524u, 0x84AA856Cu, 0x84AA8588u, 0x84AA85D0u};
  UnitCase c{"start-up table 226",
             {addr::StartupTable226, kNone, &guest::StartupTable226},
             {{addr::StartupTable226_Fill1, kNone, &guest::StartupTable226_Fill1},
              {addr::FighterTableBuilder9, kNone, &FakeFiller<Fighter9>}},
             {addr::StartupTable226_Fill1, kDataInitHookPoint, addr::FighterTableBuilder9},
             {{0x83B4C148u, e}, SliceTable(Fighter9())},
             {},
             {},
             {}};
  const auto& f = Fighter9().values;
  // List words are byte offsets from the list's own start: 0x84AA8520 + 0x0068 = 0x84AA8588, which
  // is e[3]. Entries 2 and 4 are not listed; they lie directly behind the sequences at e[1] and
  // e[3].
  AddList(c, e[0], 0x84AAC228u, {0x0004, 0x0068});
  AddSequence(c, e[1], 0x83B4C1E0u, {{f[0]}, {f[1], 0x00060000u}, {f[2], 0x00060000u}});
  // The last argument is the address at which the sequence continues, here its own start. It takes
  // 4 bytes more: this one-frame item is 28 bytes long, whereas the three frames at e[1] take 3 *
  // 24 = 72.
  AddSequence(c, e[2], 0x83B4C1C0u, {{f[3]}}, e[2]);
  AddSequence(c, e[3], 0x83B4C178u, {{f[4]}, {f[5], 0x00060000u}, {f[6], 0x00060000u}});
  AddSequence(c, e[4], 0x83B4C15Cu, {{f[7]}}, e[4]);
  // The expected guard has one low bit set for each list and sequence, here five. The same count
  // holds for the other roots in this suite; copied blocks do not add a bit.
  AddGuard(c, 0x84AAC22Cu, 0x1F);
  return c;
}

// The 99-block image of table 228, blocks 16 to 41 (the rows the Parts give, the rest synthetic).
const TableSlice& Blocks228() {
  static const TableSlice s = [] {
    TableSlice t{0x83B4C298u, 16, {}};
    // The made-up addresses are distinct from one another and from the four set below, so a frame
    // that took the wrong entry would not match. Value j stands for table entry 16 + j, so
    // values[1] is entry 17.
    for (uint32_t j = 0; j < 26; ++j) t.values.push_back(0x84AACC8Eu + 0x30u * j);
    t.values[1] = 0x84AACD74u;
    t.values[17] = 0x84AAD0ECu;
    t.values[24] = 0x84AAD704u;
    t.values[25] = 0x84AAD716u;
    return t;
  }();
  return s;
}

UnitCase Table228() {
  // Two lists, seven copied blocks, then 26 one-frame sequences of 28 bytes each. The last block
  // is 34 bytes long and ends at 0x84AAC41C, where the sequences begin.
  std::vector<uint32_t> e = {0x84AAC328u, 0x84AAC338u, 0x84AAC36Cu, 0x84AAC3ACu, 0x84AAC3BAu,
                             0x84AAC3C2u, 0x84AAC3D2u, 0x84AAC3E6u, 0x84AAC3FAu};
  const std::vector<uint32_t> records = Range(0x84AAC41Cu, 28, 26);
  e.insert(e.end(), records.begin(), records.end());
  EXPECT_EQ(e.back(), 0x84AAC6D8u);
  UnitCase c{"start-up table 228",
             {addr::StartupTable228, kNone, &guest::StartupTable228},
             {{addr::StartupTable228_Fill1, kNone, &guest::StartupTable228_Fill1},
              {addr::StartupTable228_Copy2, kNone, &FakeFiller<Blocks228>}},
             {addr::StartupTable228_Fill1, kDataInitHookPoint, kDataInitHookPoint, addr::StartupTable228_Copy2},
             {{0x83B4C424u, e}, SliceTable(Blocks228())},
             {},
             {},
             {}};
  // The first word is given no value. The next six are the offsets of e[3] to e[8], for example
  // 0x84AAC3AC - 0x84AAC328 = 0x0084, and the list ends with a zero.
  AddList(c, e[0], 0x84AAF22Cu, {std::nullopt, 0x0084, 0x0092, 0x009A, 0x00AA, 0x00BE, 0x00D2, 0x0000});
  std::vector<std::optional<uint16_t>> list;
  // Offsets count from the list at e[1], so the first is 0x84AAC41C - 0x84AAC338 = 0x00E4 and the
  // last is 0x00E4 + 28 * 25 = 0x03A0.
  for (uint32_t j = 0; j < 26; ++j) list.push_back(uint16_t(0x00E4 + 28 * j));
  EXPECT_EQ(*list.back(), 0x03A0);
  AddList(c, e[1], 0x84AAF1F8u, list);
  const uint32_t sources[] = {0x820D42D0u, 0x820D42BCu, 0x820D42B4u, 0x820D42A4u, 0x820D4290u, 0x820D427Cu, 0x820D4258u};
  const uint32_t sizes[] = {64, 14, 8, 16, 20, 20, 34};
  for (uint32_t k = 0; k < 7; ++k) AddBlock(c, e[2 + k], sources[k], sizes[k]);
  // Items go up in memory while their slots go down by 28. The last slot, 0x83B4C4B0, comes
  // directly after the 35 entries of the root's table at 0x83B4C424.
  for (uint32_t j = 0; j < 26; ++j) AddSequence(c, e[9 + j], 0x83B4C76Cu - 28 * j, {{Blocks228().values[j]}}, e[9 + j]);
  // 28 bits: two lists and 26 sequences.
  AddGuard(c, 0x84AAF23Cu, 0x0FFFFFFFu);
  return c;
}

const TableSlice& Blocks230() {
  // Entries 59 to 63 of a table of 99. Its 396 bytes end at 0x83B4CF38, where the root's own table
  // starts.
  static const TableSlice s{0x83B4CDACu, 59, {0x84AB33CCu, 0x84AB33D8u, 0x84AB33E4u, 0x84AB33F0u, 0x84AB33FCu}};
  return s;
}

UnitCase Table230() {
  const std::vector<uint32_t> e = {0x84AB1B08u, 0x84AB1B14u, 0x84AB1B30u, 0x84AB1B4Cu, 0x84AB1B68u, 0x84AB1B84u};
  UnitCase c{"start-up table 230",
             {addr::StartupTable230, kNone, &guest::StartupTable230},
             {{addr::StartupTable230_Fill1, kNone, &guest::StartupTable230_Fill1},
              {addr::StartupTable230_Copy2, kNone, &FakeFiller<Blocks230>}},
             {addr::StartupTable230_Fill1, kDataInitHookPoint, kDataInitHookPoint, addr::StartupTable230_Copy2},
             {{0x83B4CF38u, e}, SliceTable(Blocks230())},
             {},
             {},
             {}};
  AddList(c, e[0], 0x84AB46A0u, {0x000C, 0x0028, 0x0044, 0x0060, 0x007C, 0x0000});
  // k starts at 1 because e[0] is the list, so entry k pairs with block value k - 1. The slots run
  // down from 0x83B4CFC0 to 0x83B4CF50.
  for (uint32_t k = 1; k <= 5; ++k) AddSequence(c, e[k], 0x83B4CFC0u - 28 * (k - 1), {{Blocks230().values[k - 1]}}, e[k]);
  AddGuard(c, 0x84AB46ACu, 0x3F);
  return c;
}

// Fighter table 10, entries 446 to 463.
const TableSlice& Fighter10() {
  static const TableSlice s = [] {
    TableSlice t{0x83B4CFDCu, 446, {0x84AB7CD2u}};
    // Fourteen entries 12 bytes apart, ending with 0x84AB7CD4 + 12 * 13 = 0x84AB7D70 for entry
    // 460; Table231 checks that value as f[14]. Entry 446 stands 2 bytes before them and breaks
    // the pattern.
    for (uint32_t k = 447; k <= 460; ++k) t.values.push_back(0x84AB7CD4u + 12 * (k - 447));
    t.values.insert(t.values.end(), {0x84AB7D7Cu, 0x84AB7DA2u, 0x84AB7DBAu});
    return t;
  }();
  return s;
}

// The image holds two lists, each with offsets from its own start. The sequence at e[2] is in
// neither list; it lies directly after the fifteen frames of e[1].
UnitCase Table231() {
  const std::vector<uint32_t> e = {0x84AB46B0u, 0x84AB46B4u, 0x84AB481Cu, 0x84AB4838u,
                                   0x84AB483Eu, 0x84AB485Au, 0x84AB4876u};
  UnitCase c{"start-up table 231",
             {addr::StartupTable231, kNone, &guest::StartupTable231},
             {{addr::StartupTable231_Fill1, kNone, &guest::StartupTable231_Fill1},
              {addr::FighterTableBuilder10, kNone, &FakeFiller<Fighter10>}},
             {addr::StartupTable231_Fill1, kDataInitHookPoint, kDataInitHookPoint, addr::FighterTableBuilder10},
             {{0x83B4D7C4u, e}, SliceTable(Fighter10())},
             {},
             {},
             {}};
  const auto& f = Fighter10().values;
  EXPECT_EQ(f[14], 0x84AB7D70u);
  AddList(c, e[0], 0x84AB84D8u, {0x0004, 0x0000});
  std::vector<Frame> frames = {{f[0]}};
  // Frame j takes f[j - 1], so j = 15 uses f[14], the block that e[2] then uses again. That last
  // frame has a second word different from the others.
  for (uint32_t j = 2; j <= 15; ++j) frames.push_back({f[j - 1], j == 15 ? 0x000100FFu : 0x00030000u});
  AddSequence(c, e[1], 0x83B4D850u, frames);
  AddSequence(c, e[2], 0x83B4D834u, {{f[14]}}, e[2]);
  AddList(c, e[3], 0x84AB84D0u, {0x0006, 0x0022, 0x003E});
  AddSequence(c, e[4], 0x83B4D818u, {{f[15]}}, e[4]);
  AddSequence(c, e[5], 0x83B4D7FCu, {{f[16]}}, e[5]);
  AddSequence(c, e[6], 0x83B4D7E0u, {{f[17]}}, e[6]);
  AddGuard(c, 0x84AB84DCu, 0x7F);
  return c;
}

const TableSlice& Blocks232() {
  static const TableSlice s{0x83B4D9B8u, 64,
                            {0x84AB9E8Eu, 0x84ABA000u, 0x84ABA00Cu, 0x84ABA018u, 0x84ABA024u, 0x84ABA16Eu}};
  return s;
}

UnitCase Table232() {
  const std::vector<uint32_t> e = {0x84AB84E0u, 0x84AB84EEu, 0x84AB850Au, 0x84AB8526u,
                                   0x84AB8542u, 0x84AB855Eu, 0x84AB857Au};
  UnitCase c{"start-up table 232",
             {addr::StartupTable232, kNone, &guest::StartupTable232},
             {{addr::StartupTable232_Fill1, kNone, &guest::StartupTable232_Fill1},
              {addr::StartupTable232_Copy2, kNone, &FakeFiller<Blocks232>}},
             {addr::StartupTable232_Fill1, kDataInitHookPoint, kDataInitHookPoint, addr::StartupTable232_Copy2},
             {{0x83B4DB44u, e}, SliceTable(Blocks232())},
             {},
             {},
             {}};
  // Seven 2-byte words take 14 bytes, which is why the first offset is 0x000E. The sequences
  // follow at steps of 28, and the list ends with a zero.
  AddList(c, e[0], 0x84ABB098u, {0x000E, 0x002A, 0x0046, 0x0062, 0x007E, 0x009A, 0x0000});
  for (uint32_t k = 1; k <= 6; ++k) AddSequence(c, e[k], 0x83B4DBECu - 28 * (k - 1), {{Blocks232().values[k - 1]}}, e[k]);
  AddGuard(c, 0x84ABB0A8u, 0x7F);
  return c;
}

// The copy builder of table 234 stands as a stub that fills its first two entries.
const TableSlice& Blocks234() {
  // The full builder has sixteen blocks and is run for itself in the group's children test. The
  // root reads the first two entries alone, so the stub needs no more.
  static const TableSlice s{0x83B4DC08u, 0, {0x84ABB0F0u, 0x84ABB108u}};
  return s;
}

UnitCase Table234() {
  // Entry 3 repeats the address of the list in entry 0, so four table entries describe three
  // items, and the guard has three bits.
  const std::vector<uint32_t> e = {0x84ABB0B0u, 0x84ABB0B6u, 0x84ABB0D2u, 0x84ABB0B0u};
  UnitCase c{"start-up table 234",
             {addr::StartupTable234, kNone, &guest::StartupTable234},
             {{addr::StartupTable234_Fill1, kNone, &guest::StartupTable234_Fill1},
              {addr::StartupTable234_Copy2, kNone, &FakeFiller<Blocks234>}},
             {addr::StartupTable234_Fill1, kDataInitHookPoint, kDataInitHookPoint, addr::StartupTable234_Copy2},
             {{0x83B4DC48u, e}, SliceTable(Blocks234())},
             {},
             {},
             {}};
  AddList(c, e[0], 0x84ABB2E0u, {0x0006, 0x0022, 0x0000});
  AddSequence(c, e[1], 0x83B4DC74u, {{0x84ABB0F0u}}, e[1]);
  AddSequence(c, e[2], 0x83B4DC58u, {{0x84ABB108u}}, e[2]);
  AddGuard(c, 0x84ABB2E8u, 0x07);
  return c;
}

// No other builder is involved: the frames point at blocks that belong to this root's own image,
// e[8] to e[15], so there is no stub and no slice to check.
UnitCase Table236() {
  const std::vector<uint32_t> e = {0x84ABB2F0u, 0x84ABB324u, 0x84ABB340u, 0x84ABB35Cu, 0x84ABB364u, 0x84ABB380u,
                                   0x84ABB39Cu, 0x84ABB3B8u, 0x84ABB3D4u, 0x84ABB3EEu, 0x84ABB408u, 0x84ABB422u,
                                   0x84ABB43Cu, 0x84ABB448u, 0x84ABB456u, 0x84ABB474u};
  UnitCase c{"start-up table 236",
             {addr::StartupTable236, kNone, &guest::StartupTable236},
             {{addr::StartupTable236_Fill1, kNone, &guest::StartupTable236_Fill1}},
             {addr::StartupTable236_Fill1, kDataInitHookPoint, kDataInitHookPoint},
             {{0x83B4DC90u, e}},
             {},
             {},
             {}};
  AddSequence(c, e[0], 0x83B4DD78u, {{e[12]}, {e[13], 0x00078000u}}, e[0]);
  AddSequence(c, e[1], 0x83B4DD5Cu, {{e[14]}}, e[1]);
  AddSequence(c, e[2], 0x83B4DD40u, {{e[15]}}, e[2]);
  AddList(c, e[3], 0x84ABB484u, {0x0008, 0x0024, 0x0040, 0x005C});
  const uint32_t slots[] = {0x83B4DD24u, 0x83B4DD08u, 0x83B4DCECu, 0x83B4DCD0u};
  // Sequence e[4 + k] shows block e[8 + k], so the four sequences use the four 26-byte blocks in
  // order.
  for (uint32_t k = 0; k < 4; ++k) AddSequence(c, e[4 + k], slots[k], {{e[8 + k]}}, e[4 + k]);
  const uint32_t sources[] = {0x820D54C8u, 0x820D54ACu, 0x820D5490u, 0x820D5474u,
                              0x820D5468u, 0x820D5458u, 0x820D5438u, 0x820D5428u};
  const uint32_t sizes[] = {26, 26, 26, 26, 12, 14, 30, 16};
  // The blocks lie end to end from 0x84ABB3D4; their sizes add up to 176 bytes and end at
  // 0x84ABB484.
  for (uint32_t k = 0; k < 8; ++k) AddBlock(c, e[8 + k], sources[k], sizes[k]);
  AddGuard(c, 0x84ABB48Cu, 0xFF);
  return c;
}

// Fighter table 11, entries 352 to 358.
const TableSlice& Fighter11() {
  static const TableSlice s{0x83B4DDACu, 352,
                            {0x84ABE380u, 0x84ABE392u, 0x84ABE3A4u, 0x84ABE3B6u, 0x84ABE3C8u, 0x84ABE3DAu, 0x84ABE3E8u}};
  return s;
}

UnitCase Table237() {
  // The eighteen 10-byte blocks are laid out first and the list that precedes them is inserted in
  // front. That list's 18 words take 36 = 0x24 bytes, from 0x84ABB490 to 0x84ABB4B4.
  std::vector<uint32_t> e = Range(0x84ABB4B4u, 10, 18);
  e.insert(e.begin(), 0x84ABB490u);
  e.insert(e.end(), {0x84ABB568u, 0x84ABB570u, 0x84ABB588u, 0x84ABB5A4u, 0x84ABB5BCu, 0x84ABB5D4u, 0x84ABB5ECu,
                     0x84ABB604u, 0x84ABB61Cu, 0x84ABB638u, 0x84ABB650u, 0x84ABB668u});
  EXPECT_EQ(e.size(), 31u);
  UnitCase c{"start-up table 237",
             {addr::StartupTable237, kNone, &guest::StartupTable237},
             {{addr::StartupTable237_Fill1, kNone, &guest::StartupTable237_Fill1},
              {addr::FighterTableBuilder11, kNone, &FakeFiller<Fighter11>}},
             {addr::StartupTable237_Fill1, kDataInitHookPoint, kDataInitHookPoint, addr::FighterTableBuilder11},
             {{0x83B4E594u, e}, SliceTable(Fighter11())},
             {},
             {},
             {}};
  std::vector<std::optional<uint16_t>> motion;
  for (uint32_t k = 0; k < 18; ++k) motion.push_back(uint16_t(0x24 + 10 * k));
  EXPECT_EQ(*motion.back(), 0x00CE);
  AddList(c, e[0], 0x84ABF2C8u, motion);
  // Two sources occur twice, at positions 2 and 6 and at 9 and 10. Each occurrence is copied to
  // its own address.
  const uint32_t sources[18] = {0x820D5974u, 0x820D5968u, 0x820D595Cu, 0x820D5950u, 0x820D5944u, 0x820D5938u,
                                0x820D595Cu, 0x820D592Cu, 0x820D5920u, 0x820D5914u, 0x820D5914u, 0x820D5908u,
                                0x820D58FCu, 0x820D58F0u, 0x820D58E4u, 0x820D58D8u, 0x820D58CCu, 0x820D58C0u};
  for (uint32_t k = 0; k < 18; ++k) AddBlock(c, e[1 + k], sources[k], 10);
  // The offsets name e[20], e[22] and e[28], so the eleven sequences form three runs of 2, 6 and
  // 3. The last record of each run is one that continues at itself.
  AddList(c, e[19], 0x84ABF2C0u, {0x0008, 0x003C, 0x00D0, 0x0000});
  // `item` is an index into the whole fighter table, not into the slice. A record that continues
  // takes 28 bytes and one that does not takes 24, which explains the uneven steps of the slots
  // and of the addresses in `e`.
  const struct {
    uint32_t slot;
    uint32_t item;
    bool continues;
  } records[11] = {{0x83B4E70Cu, 352, false}, {0x83B4E6F0u, 353, true},  {0x83B4E6D8u, 352, false},
                   {0x83B4E6C0u, 353, false}, {0x83B4E6A8u, 354, false}, {0x83B4E690u, 355, false},
                   {0x83B4E678u, 356, false}, {0x83B4E65Cu, 356, true},  {0x83B4E644u, 357, false},
                   {0x83B4E62Cu, 358, false}, {0x83B4E610u, 358, true}};
  for (uint32_t j = 0; j < 11; ++j) {
    const uint32_t at = e[20 + j];
    // Subtracting the slice's first index turns a table index into a position: item 358 is
    // values[6].
    const uint32_t block = Fighter11().values[records[j].item - 352];
    if (records[j].continues) {
      AddSequence(c, at, records[j].slot, {{block}}, at);
    } else {
      AddSequence(c, at, records[j].slot, {{block}});
    }
  }
  AddGuard(c, 0x84ABF2ECu, 0x1FFF);
  return c;
}

// Table 241's three copy builders stand as stubs that fill their tables.
const TableSlice& Copy2Of241() {
  // The same destinations as in the children test of this builder: seven blocks of 70 bytes, the
  // last at 0x84AC6544.
  static const TableSlice s{0x83B4F670u, 0, Range(0x84AC63A0u, 70, 7)};
  return s;
}
const TableSlice& Copy3Of241() {
  // Eleven entries for ten blocks, because the last one names the first block again; Table241 uses
  // it as c3[10].
  static const TableSlice s{0x83B4F68Cu, 0,
                            {0x84AC62C0u, 0x84AC62D2u, 0x84AC62E4u, 0x84AC62F6u, 0x84AC6310u, 0x84AC632Au,
                             0x84AC633Cu, 0x84AC634Eu, 0x84AC6360u, 0x84AC637Eu, 0x84AC62C0u}};
  return s;
}
const TableSlice& Copy4Of241() {
  static const TableSlice s{0x83B4F6B8u, 0, Range(0x84AC6208u, 30, 6)};
  return s;
}

// The bytes of a sequence of 8-byte frames: the slot's own head, then per later frame its duration and image
// word, each frame's data pointer, and the continue address.
void AddShortSequence(UnitCase& c, uint32_t address, uint32_t slot, const std::vector<uint32_t>& blocks,
                      const std::vector<uint16_t>& durations) {
  // The expected bytes start with the slot's preset head, and the size stays 0 until the bytes are
  // complete.
  Piece p{address, 0, 0, PresetHead(slot), slot, {}};
  for (size_t i = 0; i < blocks.size(); ++i) {
    // The first frame takes its duration and image word from the head, so `durations` must hold
    // one value fewer than `blocks`. With three blocks and {7, 8}, frame 1 gets 7 with 0x0000 and
    // frame 2, the last, gets 8 with 0x8000.
    if (i != 0) {
      const uint16_t image = i + 1 == blocks.size() ? 0x8000 : 0x0000;
      const std::vector<uint8_t> w = Words({durations[i - 1], image});
      p.bytes.insert(p.bytes.end(), w.begin(), w.end());
    }
    // Records the offset of a word that holds an address, so it has to be taken before the word is
    // appended. With a 4-byte head, three frames give the offsets 4, 12 and 20.
    p.address_words.push_back(uint32_t(p.bytes.size()));
    const std::vector<uint8_t> b = Longs({blocks[i]});
    p.bytes.insert(p.bytes.end(), b.begin(), b.end());
  }
  // The closing address word is the sequence's own start, so it repeats from there. For three
  // frames it is at offset 24 and the item is 28 bytes long.
  p.address_words.push_back(uint32_t(p.bytes.size()));
  const std::vector<uint8_t> self = Longs({address});
  p.bytes.insert(p.bytes.end(), self.begin(), self.end());
  p.size = uint32_t(p.bytes.size());
  // The slot is preset with the same head the expected bytes begin with; otherwise the two would
  // disagree in their first bytes.
  c.preset.push_back({slot, PresetHead(slot)});
  c.writable.push_back({slot, p.size});
  c.writable.push_back({address, p.size});
  // Moved last, since the address ranges above still read p.size.
  c.pieces.push_back(std::move(p));
}

UnitCase Table241() {
  // Ten items in eleven entries: the last entry names the list at 0x84AC6080 again. The last
  // sequence ends at 0x84AC6208, where the fourth builder's blocks start.
  const std::vector<uint32_t> e = {0x84AC6080u, 0x84AC6094u, 0x84AC60F8u, 0x84AC6114u, 0x84AC6130u, 0x84AC614Cu,
                                   0x84AC6190u, 0x84AC61ACu, 0x84AC61C0u, 0x84AC61E4u, 0x84AC6080u};
  UnitCase c{"start-up table 241",
             {addr::StartupTable241, kNone, &guest::StartupTable241},
             {{addr::StartupTable241_Fill1, kNone, &guest::StartupTable241_Fill1},
              {addr::StartupTable241_Copy2, kNone, &FakeFiller<Copy2Of241>},
              {addr::StartupTable241_Copy3, kNone, &FakeFiller<Copy3Of241>},
              {addr::StartupTable241_Copy4, kNone, &FakeFiller<Copy4Of241>}},
             {addr::StartupTable241_Fill1, kDataInitHookPoint, addr::StartupTable241_Copy2, addr::StartupTable241_Copy3,
              addr::StartupTable241_Copy4},
             {{0x83B4F6D0u, e}, SliceTable(Copy2Of241()), SliceTable(Copy3Of241()), SliceTable(Copy4Of241())},
             {},
             {},
             {}};
  AddList(c, e[0], 0x84AC658Cu, {0x0014, 0x0078, 0x0094, 0x00B0, 0x00CC, 0x0110, 0x012C, 0x0140, 0x0164, 0x0000});
  const auto& c2 = Copy2Of241().values;
  const auto& c3 = Copy3Of241().values;
  const auto& c4 = Copy4Of241().values;
  // Blocks 0 to 6 and then 5 back to 1. Because the sequence restarts at block 0, neither end
  // block is shown twice in a row.
  AddShortSequence(c, e[1], 0x83B4F810u, {c2[0], c2[1], c2[2], c2[3], c2[4], c2[5], c2[6], c2[5], c2[4], c2[3], c2[2], c2[1]},
                   std::vector<uint16_t>(11, 16));
  AddShortSequence(c, e[2], 0x83B4F7F4u, {c4[0], c4[1], c4[2]}, {7, 8});
  AddShortSequence(c, e[3], 0x83B4F7D8u, {c4[3], c4[4], c4[5]}, {8, 9});
  AddShortSequence(c, e[4], 0x83B4F7BCu, {c3[0], c3[1], c3[2]}, {6, 8});
  AddShortSequence(c, e[5], 0x83B4F778u, {c3[3], c3[4], c3[3], c3[4], c3[3], c3[4], c3[3], c3[4]}, {8, 3, 10, 8, 5, 7, 4});
  AddShortSequence(c, e[6], 0x83B4F758u, {c3[5], c3[6], c3[7]}, {4, 8});
  AddShortSequence(c, e[7], 0x83B4F744u, {c3[8], c3[9]}, {2});
  AddShortSequence(c, e[8], 0x83B4F720u, {c3[10], c3[10], c3[10], c3[10]}, {8, 8, 8});
  AddShortSequence(c, e[9], 0x83B4F6FCu, {c3[10], c3[10], c3[10], c3[10]}, {8, 8, 8});
  const uint32_t sizes[] = {100, 28, 28, 28, 68, 28, 20, 36, 36};
  // Piece 0 is the list, so sequence j is piece 1 + j. The size is 4 + 8 bytes per frame: twelve
  // frames give 100, two give 20.
  for (uint32_t j = 0; j < 9; ++j) EXPECT_EQ(c.pieces[1 + j].size, sizes[j]) << "sequence " << j;
  AddGuard(c, 0x84AC65A0u, 0x3FF);
  return c;
}

// The parameter is a function that builds the case, not the case itself, so the slices and
// addresses are put together when it is called.
class Group10RootsTest : public UnitTest, public ::testing::WithParamInterface<UnitCase (*)()> {};

TEST_P(Group10RootsTest, BuildsItsImageOnceAndCopiesItAgain) {
  // Building the case here reports any failed check inside the factory under this test.
  const UnitCase c = GetParam()();
  SCOPED_TRACE(c.name);
  RunCase(c);
}

// A new root has to be added to this list to be run. The naming function calls the factory too,
// just to get the case's name.
INSTANTIATE_TEST_SUITE_P(Roots, Group10RootsTest, ::testing::Values(&Table226, &Table228, &Table230, &Table231, &Table232,
                                                                      &Table234, &Table236, &Table237, &Table241),
                         [](const auto& info) { return ::pugil::testing::TestName(info.param().name); });

}  // namespace group10_roots_test

namespace group10_roots_test {

// The Title Update moves the routines, the read-only sources, the tables and slots and the images by amounts
// of their own; the synthetic image B here does the same with rules of its own.
void MoveImageB() {
  // The arrays are static so that they outlive this call, and the counts passed below must match
  // their lengths. Each row is a range and a signed amount: the table at 0x83B4CF38 moves down by
  // 0x60 to 0x83B4CED8, while the image address 0x84AB1B08 moves up to 0x84AB1CD0.
  static const guest::DataRelocation kCode[] = {{0x836B0000u, 0x83780000u, 0x1A0}};
  static const guest::DataRelocation kData[] = {
      {0x820A8000u, 0x820E1000u, 0x240}, {0x83B44000u, 0x83B51000u, -0x60}, {0x84A79000u, 0x84AC9000u, 0x1C8}};
  guest::SetCodeRelocations({kCode, 1});
  guest::SetDataRelocations({kData, 3});
}

class Group10ImagesTest : public UnitTest {};

// Runs the same expectations under both images. The cases are written in image A addresses, so a
// routine that used one without relocating it would be caught in the second image.
TEST_F(Group10ImagesTest, RootsAndCopyBuildersBuildTheSameLayoutInBothImages) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    if (image != guest::Image::Base013) {
      MoveImageB();
      // Confirms that the relocations are in force for an image address and a routine address
      // before the cases depend on them.
      ASSERT_EQ(guest::GA(0x84AB1B08u), 0x84AB1B08u + 0x1C8u);
      ASSERT_EQ(guest::GA(addr::StartupTable230), addr::StartupTable230 + 0x1A0u);
    }
    // One root over a fighter table, one over a 99-block table and one with three copy builders
    // and the shorter frames.
    for (UnitCase (*make)() : {&Table226, &Table230, &Table241}) {
      UnitCase c = make();
      // GA depends on the relocations set above, so the image B addresses can be filled in only
      // now. The stubs need them as well as the builder.
      c.builder.b = guest::GA(c.builder.a);
      for (Routine& r : c.routines) r.b = guest::GA(r.a);
      SCOPED_TRACE(c.name + (image == guest::Image::Base013 ? " in image A" : " in image B"));
      RunCase(c);
    }
    // The relocations are shared state, so they are cleared at the end of each pass to keep them
    // from the next image and from later tests.
    guest::ResetCodeRelocations();
    guest::ResetDataRelocations();
  }
}

}  // namespace group10_roots_test
