// The fifth start-up group's builders on synthetic memory: the roots with their fillers run as themselves
// and their copy builders standing as stubs that fill the entries the roots read, and the copy builders with
// their fillers; each case checks the tables, every item, the calls and copies, the guard word and that
// nothing else was written, then runs again.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "guest/data_tables/group9/routines.h"
#include "tests/guest/data_tables/support/sequence_support.h"
#include "tests/guest/data_tables/support/unit_test_support.h"
#include "tests/support/case_names.h"

namespace group9_tables_test {

using namespace data_tables_test;
namespace addr = guest::addr;

// The two-image test replaces this zero with the relocated first address before it runs a case.
constexpr uint32_t kNone = 0;  // no image B address of its own: the test's code rule places it

// Used both by the stub that stands in for the copy builder and by the case that runs the real
// one, so the root is tested on the same addresses the copy builder is held to. The run ends at
// 0x84A8234E + 70 = 0x84A82394, where the root's offset list has its slot.
const std::vector<uint32_t> kCopy2Of208 = {0x84A82228u, 0x84A8223Cu, 0x84A82286u, 0x84A82292u, 0x84A8229Eu,
                                           0x84A822AAu, 0x84A822B6u, 0x84A822C2u, 0x84A82308u, 0x84A8234Eu};
// The steps are the item lengths of Copy3Of208Case. Entries 0 and 17 are the 2-byte items, so
// entries 1 and 18 follow them only 2 bytes later.
const std::vector<uint32_t> kCopy3Of208 = {
    0x84A81FF8u, 0x84A81FFAu, 0x84A82040u, 0x84A82086u, 0x84A820CCu, 0x84A82112u, 0x84A82124u,
    0x84A82130u, 0x84A8213Cu, 0x84A82148u, 0x84A82154u, 0x84A82160u, 0x84A8216Cu, 0x84A82178u,
    0x84A82184u, 0x84A82190u, 0x84A8219Cu, 0x84A821A8u, 0x84A821AAu, 0x84A821B6u, 0x84A821C2u,
    0x84A821CEu, 0x84A821DAu, 0x84A821E6u, 0x84A821F2u, 0x84A82200u, 0x84A8220Eu, 0x84A8221Au};

// The three tables of group 208 touch: ten entries from 0x83B45B88 end at 0x83B45BB0, and
// twenty-eight from there end at 0x83B45C20, the root's own table.
const TableSlice& Copy2Of208() {
  static const TableSlice s{0x83B45B88u, 0, kCopy2Of208};
  return s;
}
const TableSlice& Copy3Of208() {
  static const TableSlice s{0x83B45BB0u, 0, kCopy3Of208};
  return s;
}

// The root's filler runs as itself, and the two copy builders are stubs that store the block
// addresses the sequences point to. Each record is described by its final address and the slot it
// is first built in.
UnitCase Table208() {
  const std::vector<uint32_t> e = {0x84A81F20u, 0x84A81F2Eu, 0x84A81F4Au, 0x84A81F66u,
                                   0x84A81F82u, 0x84A81F9Eu, 0x84A81FBAu, 0x84A81FD6u};
  UnitCase c{"start-up table 208",
             {addr::StartupTable208, kNone, &guest::StartupTable208},
             {{addr::StartupTable208_Fill1, kNone, &guest::StartupTable208_Fill1},
              {addr::StartupTable208_Copy2, kNone, &FakeFiller<Copy2Of208>},
              {addr::StartupTable208_Copy3, kNone, &FakeFiller<Copy3Of208>}},
             {addr::StartupTable208_Fill1, kDataInitHookPoint, addr::StartupTable208_Copy2, addr::StartupTable208_Copy3},
             {{0x83B45C20u, e}, SliceTable(Copy2Of208()), SliceTable(Copy3Of208())},
             {},
             {},
             {}};
  // Each word is the distance from the list's own start to a sequence: 0x000E leads from
  // 0x84A81F20 to e[1], 0x00B6 to e[7]. Seven words take 14 bytes, which is why e[1] lies 14 past
  // e[0].
  AddList(c, e[0], 0x84A82394u, {0x000E, 0x002A, 0x0046, 0x0062, 0x007E, 0x009A, 0x00B6});
  // The first five are entries 2 to 6 of the second copy builder's table, the last two entries 7
  // and 8 of the third's, so this root depends on both stubs.
  const uint32_t blocks[7] = {0x84A82286u, 0x84A82292u, 0x84A8229Eu, 0x84A822AAu, 0x84A822B6u, 0x84A82130u, 0x84A8213Cu};
  // Slots run downwards as the entries run upwards: e[1] is built at 0x83B45CE8 and e[7] at
  // 0x83B45C40, directly behind the eight-entry table.
  for (uint32_t k = 1; k <= 7; ++k) AddSequence(c, e[k], 0x83B45CE8u - 28 * (k - 1), {{blocks[k - 1]}}, e[k]);
  // One bit for each record built in a slot: the list and seven sequences make eight bits, 0xFF.
  // The other roots count the same way, and plain blocks have no bit.
  AddGuard(c, 0x84A823A4u, 0xFF);
  return c;
}

// This root has one entry and one block copied straight to it. With no list or sequence to build
// there is no guard word to expect.
UnitCase Table217() {
  UnitCase c{"start-up table 217",
             {addr::StartupTable217, kNone, &guest::StartupTable217},
             {{addr::StartupTable217_Fill1, kNone, &guest::StartupTable217_Fill1}},
             {addr::StartupTable217_Fill1, kDataInitHookPoint},
             {{0x83B48B38u, {0x84A941ACu}}},
             {},
             {},
             {}};
  AddBlock(c, 0x84A941ACu, 0x820D26ECu, 32);
  return c;
}

// The roots' own fillers that another area builds, standing as stubs that store what their lists give.
const TableSlice& Fill206() {
  static const TableSlice s{0x83B45210u, 0, {0x84A7BD08u, 0x84A7BD0Cu, 0x84A7BD28u, 0x84A7BE6Eu}};
  return s;
}
const TableSlice& Fill210() {
  // Forty-six entries. The 66-byte steps after entries 5, 6 and 31 leave room for lists of 33
  // words; entries 7 to 30 and 32 to 43 are 28 bytes apart, the size of a one-frame sequence with
  // a closing address.
  static const TableSlice s = [] {
    TableSlice t{0x83B471E0u, 0, {0x84A865D8u, 0x84A865F0u, 0x84A86608u, 0x84A86620u, 0x84A8663Cu, 0x84A86658u, 0x84A8669Au}};
    for (uint32_t i = 7; i <= 30; ++i) t.values.push_back(0x84A866DCu + 28 * (i - 7));
    t.values.push_back(0x84A8697Cu);
    for (uint32_t i = 32; i <= 43; ++i) t.values.push_back(0x84A869BEu + 28 * (i - 32));
    t.values.insert(t.values.end(), {0x84A86B0Eu, 0x84A86B2Au});
    return t;
  }();
  return s;
}
const TableSlice& Fill215() {
  static const TableSlice s{0x83B488C8u, 0, {0x84A914F0u}};
  return s;
}
const TableSlice& Fill218() {
  static const TableSlice s{0x83B48D48u, 0,
                            {0x84A941D0u, 0x84A941E2u, 0x84A941FEu, 0x84A9421Au, 0x84A94232u, 0x84A942C6u, 0x84A942DEu,
                             0x84A94342u, 0x84A943A6u, 0x84A9440Au, 0x84A9446Eu}};
  return s;
}
const TableSlice& Fill220() {
  static const TableSlice s{0x83B49A74u, 0,
                            {0x84A992D8u, 0x84A992ECu, 0x84A9934Cu, 0x84A99368u, 0x84A993C8u, 0x84A993E4u, 0x84A99444u,
                             0x84A99460u, 0x84A994D8u, 0x84A994F4u, 0x84A99554u, 0x84A99570u, 0x84A995B8u, 0x84A995D4u,
                             0x84A99634u, 0x84A99650u, 0x84A996B0u}};
  return s;
}

// Holds just entry 70 of its table, the one address that the sequence in Table206 points to.
const TableSlice& Items206() {
  static const TableSlice s{0x83B45004u, 70, {0x84A7D66Cu}};
  return s;
}

UnitCase Table206() {
  const std::vector<uint32_t> e = {0x84A7BD08u, 0x84A7BD0Cu, 0x84A7BD28u, 0x84A7BE6Eu};
  UnitCase c{"start-up table 206",
             {addr::StartupTable206, kNone, &guest::StartupTable206},
             {{addr::StartupTable206_Fill1, kNone, &FakeFiller<Fill206>},
              {addr::StartupTable206_Copy2, kNone, &FakeFiller<Items206>}},
             {addr::StartupTable206_Fill1, kDataInitHookPoint, kDataInitHookPoint, addr::StartupTable206_Copy2},
             {SliceTable(Fill206()), SliceTable(Items206())},
             {},
             {},
             {}};
  // The header reads 4, 0 whatever the executable held at its slot.
  c.preset.push_back({0x84A7E170u, {0x77, 0x66, 0x55, 0x44}});
  // The word 4 is the distance from the list to the sequence at e[1], directly behind the list's
  // two words.
  AddList(c, e[0], 0x84A7E170u, {0x0004, 0x0000});
  AddSequence(c, e[1], 0x83B45220u, {{0x84A7D66Cu}}, e[1]);
  // The two blocks go straight from the executable's data to their places. The first is 326 bytes,
  // which is the step from e[2] to e[3].
  AddBlock(c, e[2], 0x820CF720u, 326);
  AddBlock(c, e[3], 0x820CF678u, 166);
  AddGuard(c, 0x84A7E174u, 3);
  return c;
}

// Fighter table 4, entries 311 to 351, with the items' lengths the builder gives them from a synthetic start.
const TableSlice& Fighter4() {
  static const TableSlice s = [] {
    TableSlice t{0x83B469F8u, 311, {}};
    std::vector<uint32_t> lengths = {32, 20};
    for (uint32_t k = 313; k <= 339; ++k) lengths.push_back(k == 331 ? 18 : 12);
    for (const uint32_t l : {40, 42, 42, 40, 46, 40, 40, 46, 44, 44, 42, 46}) lengths.push_back(l);
    uint32_t at = 0x84A88F40u;
    for (const uint32_t l : lengths) {
      t.values.push_back(at);
      at += l;
    }
    return t;
  }();
  return s;
}

UnitCase Table210() {
  // Written out again apart from the stub's slice and compared with it below, since the rest of
  // the case works from e while the stub stores the slice.
  std::vector<uint32_t> e = {0x84A865D8u, 0x84A865F0u, 0x84A86608u, 0x84A86620u, 0x84A8663Cu, 0x84A86658u, 0x84A8669Au};
  for (uint32_t i = 7; i <= 30; ++i) e.push_back(0x84A866DCu + 28 * (i - 7));
  e.push_back(0x84A8697Cu);
  for (uint32_t i = 32; i <= 43; ++i) e.push_back(0x84A869BEu + 28 * (i - 32));
  e.push_back(0x84A86B0Eu);
  e.push_back(0x84A86B2Au);
  UnitCase c{"start-up table 210",
             {addr::StartupTable210, kNone, &guest::StartupTable210},
             {{addr::StartupTable210_Fill1, kNone, &FakeFiller<Fill210>},
              {addr::FighterTableBuilder4, kNone, &FakeFiller<Fighter4>}},
             {addr::StartupTable210_Fill1, kDataInitHookPoint, kDataInitHookPoint, addr::FighterTableBuilder4},
             {SliceTable(Fill210()), SliceTable(Fighter4())},
             {},
             {},
             {}};
  EXPECT_EQ(Fill210().values, e);
  // Turns a table index into a position in the slice, which starts at 311; an index below 311 or
  // above 351 would fall outside it.
  const auto fighter = [](uint32_t item) { return Fighter4().values[item - 311]; };
  // Makes a 33-word offset list: sixteen words that pick one of twelve 28-byte sequences by kStep,
  // sixteen that all name one fallback sequence, and a closing 0. With a first offset of 0x01D4,
  // step 11 gives 0x01D4 + 308 = 0x0308.
  const auto list = [](uint16_t first_entries, uint16_t rest) {
    constexpr uint16_t kStep[16] = {0, 0, 1, 2, 2, 3, 4, 5, 7, 7, 2, 6, 8, 10, 11, 9};
    std::vector<std::optional<uint16_t>> w;
    for (const uint16_t p : kStep) w.push_back(uint16_t(first_entries + 28 * p));
    for (int k = 0; k < 16; ++k) w.push_back(rest);
    w.push_back(0);
    return w;
  };
  for (uint32_t i = 0; i < 3; ++i) AddSequence(c, e[i], 0x83B4770Cu - 24 * i, {{fighter(337 + i)}});
  AddSequence(c, e[3], 0x83B476C0u, {{fighter(311)}}, e[3]);
  AddSequence(c, e[4], 0x83B476A4u, {{fighter(312)}}, e[4]);
  // Offsets count from the list's own address. From e[5], 0x01D4 reaches e[19] and 0x04B6 reaches
  // e[44]. The next list covers e[7] to e[18] and the one at e[31] covers e[32] to e[43]; both
  // also fall back to e[44].
  AddList(c, e[5], 0x84A8A808u, list(0x01D4, 0x04B6));
  AddList(c, e[6], 0x84A8A7C0u, list(0x0042, 0x0474));
  // Entry i shows fighter item i + 306, so 7 to 30 use items 313 to 336. After the gap at the list
  // in entry 31 the shift becomes 308, and 32 to 43 use items 340 to 351. Items 337 to 339 went to
  // the first three sequences.
  for (uint32_t i = 7; i <= 30; ++i) AddSequence(c, e[i], 0x83B47688u - 28 * (i - 7), {{fighter(i + 306)}}, e[i]);
  AddList(c, e[31], 0x84A8A778u, list(0x0042, 0x0192));
  for (uint32_t i = 32; i <= 43; ++i) AddSequence(c, e[i], 0x83B473E8u - 28 * (i - 32), {{fighter(i + 308)}}, e[i]);
  // The fallback sequence points to the root's own 10-byte block at e[45] and needs nothing from
  // the fighter table.
  AddSequence(c, e[44], 0x83B47298u, {{e[45]}}, e[44]);
  AddBlock(c, e[45], 0x820D04FCu, 10);
  // Three lists and forty-two sequences make forty-five guard bits. The first word holds 32, and
  // the other 13 fill the low end of a second word at a lower address, 0x00001FFF.
  AddGuard(c, 0x84A8A84Cu, 0xFFFFFFFFu);
  AddGuard(c, 0x84A8A770u, 0x00001FFFu);
  // Pieces are added in entry order, so piece 7 is the sequence at e[7]: one frame of 24 bytes and
  // a closing address of 4.
  EXPECT_EQ(c.pieces[7].bytes.size(), 28u);
  return c;
}

const TableSlice& Block215() {
  static const TableSlice s{0x83B488C4u, 0, {0x84A91510u}};
  return s;
}

UnitCase Table215() {
  UnitCase c{"start-up table 215",
             {addr::StartupTable215, kNone, &guest::StartupTable215},
             {{addr::StartupTable215_Fill1, kNone, &FakeFiller<Fill215>},
              {addr::StartupTable215_Copy2, kNone, &FakeFiller<Block215>}},
             {addr::StartupTable215_Fill1, kDataInitHookPoint, kDataInitHookPoint, addr::StartupTable215_Copy2},
             {SliceTable(Fill215()), SliceTable(Block215())},
             {},
             {},
             {}};
  // The sequence points to the address the stub stored, and its closing address is its own start.
  AddSequence(c, 0x84A914F0u, 0x83B488CCu, {{0x84A91510u}}, 0x84A914F0u);
  AddGuard(c, 0x84A915DCu, 1);
  return c;
}

// Entries 45 to 69, each of which some frame of Table218 uses, so the slice cannot be shortened at
// either end.
const TableSlice& Items218() {
  static const TableSlice s{0x83B48B3Cu, 45,
                            {0x84A955BEu, 0x84A95868u, 0x84A959DEu, 0x84A959EAu, 0x84A959F6u, 0x84A95A3Cu, 0x84A95A48u,
                             0x84A95A54u, 0x84A95A60u, 0x84A95A62u, 0x84A95A6Eu, 0x84A95A7Au, 0x84A95A86u, 0x84A95A92u,
                             0x84A95A9Eu, 0x84A95AAAu, 0x84A95AB6u, 0x84A95AC2u, 0x84A95ACEu, 0x84A95ADAu, 0x84A95AE6u,
                             0x84A95AF2u, 0x84A95BA8u, 0x84A95BD4u, 0x84A95C00u}};
  return s;
}

UnitCase Table218() {
  const std::vector<uint32_t> e = Fill218().values;
  UnitCase c{"start-up table 218",
             {addr::StartupTable218, kNone, &guest::StartupTable218},
             {{addr::StartupTable218_Fill1, kNone, &FakeFiller<Fill218>},
              {addr::StartupTable218_Copy2, kNone, &FakeFiller<Items218>}},
             {addr::StartupTable218_Fill1, kDataInitHookPoint, kDataInitHookPoint, addr::StartupTable218_Copy2},
             {SliceTable(Fill218()), SliceTable(Items218())},
             {},
             {},
             {}};
  const auto item = [](uint32_t k) { return Items218().values[k - 45]; };
  // Packs the two halves into one word, duration above image: 8 and 0x8000 give 0x00088000. In
  // this table 0x8000 marks the last frame of each sequence that has more than one.
  const auto frame = [&item](uint32_t k, uint16_t duration, uint16_t image) {
    return Frame{item(k), uint32_t(duration) << 16 | image};
  };
  // Only eight of the ten sequences are named. 0x004A reaches e[3] and 0x00F6 reaches e[5]; e[4]
  // and e[6] are left out and lie directly behind those two.
  AddList(c, e[0], 0x84A96730u, {0x0012, 0x002E, 0x004A, 0x00F6, 0x0172, 0x01D6, 0x023A, 0x029E, 0x0000});
  AddSequence(c, e[1], 0x83B49060u, {{item(45)}}, e[1]);
  AddSequence(c, e[2], 0x83B49044u, {{item(46)}}, e[2]);
  AddSequence(c, e[3], 0x83B4902Cu, {{item(50)}});
  // The closing address is e[3], the one-frame sequence before it, where most others give their
  // own start. The sequence at e[6] closes on e[5] in the same way.
  AddSequence(c, e[4], 0x83B48F98u,
              {{item(49)}, frame(48, 10, 0), frame(47, 8, 0), frame(48, 10, 0), frame(49, 8, 0), frame(50, 8, 0x8000)}, e[3]);
  AddSequence(c, e[5], 0x83B48F7Cu, {{item(53)}});
  AddSequence(c, e[6], 0x83B48F18u, {{item(51)}, frame(52, 14, 0), frame(51, 14, 0), frame(53, 14, 0x8000)}, e[5]);
  const uint32_t slots[4] = {0x83B48EB0u, 0x83B48E48u, 0x83B48DE0u, 0x83B48D78u};
  // Four sequences of one shape, each taking the next four items: 54 to 57, 58 to 61, 62 to 65 and
  // 66 to 69.
  for (uint32_t s = 0; s < 4; ++s) {
    const uint32_t first = 54 + 4 * s;
    AddSequence(c, e[7 + s], slots[s],
                {{item(first)}, frame(first + 1, 9, 0), frame(first + 2, 9, 0), frame(first + 3, 9, 0x8000)}, e[7 + s]);
  }
  const uint32_t sizes[10] = {28, 28, 24, 148, 24, 100, 100, 100, 100, 100};
  // Piece 0 is the list, so sequence s + 1 is piece 1 + s. A frame takes 24 bytes and a closing
  // address 4: six frames and a closing address make 148, four make 100, and a single frame
  // without one makes 24.
  for (uint32_t s = 0; s < 10; ++s) EXPECT_EQ(c.pieces[1 + s].size, sizes[s]) << "sequence " << s + 1;
  AddGuard(c, 0x84A96744u, 0x7FF);
  return c;
}

const TableSlice& Blocks219() {
  static const TableSlice s{0x83B4907Cu, 55, {0x84A97D90u, 0x84A97D9Cu, 0x84A97EC6u, 0x84A97FE8u}};
  return s;
}

UnitCase Table219() {
  const std::vector<uint32_t> e = {0x84A96748u, 0x84A96752u, 0x84A9676Eu, 0x84A9678Au, 0x84A967A6u};
  UnitCase c{"start-up table 219",
             {addr::StartupTable219, kNone, &guest::StartupTable219},
             {{addr::StartupTable219_Fill1, kNone, &guest::StartupTable219_Fill1},
              {addr::StartupTable219_Copy2, kNone, &FakeFiller<Blocks219>}},
             {addr::StartupTable219_Fill1, kDataInitHookPoint, kDataInitHookPoint, addr::StartupTable219_Copy2},
             {{0x83B49208u, e}, SliceTable(Blocks219())},
             {},
             {},
             {}};
  AddList(c, e[0], 0x84A992C8u, {0x000A, 0x0026, 0x0042, 0x005E, 0x0000});
  // Sequence r shows entry 54 + r of the block table. Its slot goes down by 28 each time, from
  // 0x83B49270 to 0x83B4921C, directly behind the root's five entries.
  for (uint32_t r = 1; r <= 4; ++r) AddSequence(c, e[r], 0x83B49270u - 28 * (r - 1), {{Blocks219().values[r - 1]}}, e[r]);
  AddGuard(c, 0x84A992D4u, 0x1F);
  return c;
}

// Fighter table 6, entries 252 to 286: 18-byte items up to 268, the rest synthetic up to the last value given.
const TableSlice& Fighter6() {
  static const TableSlice s = [] {
    TableSlice t{0x83B4928Cu, 252, {}};
    for (uint32_t k = 252; k <= 268; ++k) t.values.push_back(0x84A9BAFCu + 18 * (k - 252));
    for (uint32_t k = 269; k <= 285; ++k) t.values.push_back(0x84A9BC2Eu + 22 * (k - 269));
    t.values.push_back(0x84A9BDA6u);
    return t;
  }();
  return s;
}

UnitCase Table220() {
  const std::vector<uint32_t> e = Fill220().values;
  UnitCase c{"start-up table 220",
             {addr::StartupTable220, kNone, &guest::StartupTable220},
             {{addr::StartupTable220_Fill1, kNone, &FakeFiller<Fill220>},
              {addr::FighterTableBuilder6, kNone, &FakeFiller<Fighter6>}},
             {addr::StartupTable220_Fill1, kDataInitHookPoint, kDataInitHookPoint, addr::FighterTableBuilder6},
             {SliceTable(Fill220()), SliceTable(Fighter6())},
             {},
             {},
             {}};
  const auto item = [](uint32_t k) { return Fighter6().values[k - 252]; };
  EXPECT_EQ(item(255), 0x84A9BB32u);
  // The offsets name the odd entries, e[1] to e[15], and leave out the one-frame records between
  // them. 0x02FC stands twice, so two places in the list lead to e[13].
  AddList(c, e[0], 0x84A9D308u, {0x0014, 0x0090, 0x010C, 0x0188, 0x021C, 0x0298, 0x02FC, 0x02FC, 0x0378, 0x0000});
  // One row for each pair of records. The first frame has no word, so words is one shorter than
  // items. The record's item is the last item in the first four rows and the one after it in the
  // other four.
  const struct {
    uint32_t sequence_slot, record_slot;
    std::vector<uint32_t> items;
    std::vector<uint32_t> words;
    uint32_t record_item;
  } animations[8] = {
      {0x83B49E58u, 0x83B49E38u, {252, 253, 254, 255}, {0x00040001u, 0x00020000u, 0x00040001u}, 255},
      {0x83B49DD8u, 0x83B49DB8u, {256, 257, 258, 259}, {0x00040001u, 0x00020000u, 0x00040001u}, 259},
      {0x83B49D58u, 0x83B49D38u, {260, 261, 262, 263}, {0x00040001u, 0x00020000u, 0x00040001u}, 263},
      {0x83B49CC0u, 0x83B49CA0u, {264, 265, 266, 267, 268}, {0x00060000u, 0x00060000u, 0x00060000u, 0x00060000u}, 268},
      {0x83B49C40u, 0x83B49C20u, {269, 270, 271, 272}, {0x00050000u, 0x00050000u, 0x00050000u}, 273},
      {0x83B49BD8u, 0x83B49BB8u, {274, 275, 276}, {0x00050000u, 0x00050000u}, 277},
      {0x83B49B58u, 0x83B49B38u, {278, 279, 280, 281}, {0x00040000u, 0x00040000u, 0x00040000u}, 282},
      {0x83B49AD8u, 0x83B49AB8u, {283, 283, 284, 285}, {0x00050000u, 0x00050000u, 0x00050000u}, 286}};
  for (uint32_t k = 1; k <= 8; ++k) {
    const auto& a = animations[k - 1];
    std::vector<Frame> frames;
    // Frame i takes word i - 1, and frame 0 gets zero: the first row gives item 252 with 0 and
    // item 253 with 0x00040001.
    for (size_t i = 0; i < a.items.size(); ++i) frames.push_back({item(a.items[i]), i == 0 ? 0u : a.words[i - 1]});
    AddSequence(c, e[2 * k - 1], a.sequence_slot, frames);
    // The record after each sequence is a single frame that closes on its own address. The
    // sequence before it has no closing address, so its size is 24 bytes a frame, 96 for four.
    AddSequence(c, e[2 * k], a.record_slot, {{item(a.record_item)}}, e[2 * k]);
  }
  // The last piece must be the 28-byte record at 0x84A996B0; a record added out of order or left
  // out of the loop would show here.
  EXPECT_EQ(c.pieces.back().address + 28, 0x84A996CCu);
  AddGuard(c, 0x84A9D31Cu, 0x1FFFF);
  return c;
}

struct Block {
  uint32_t source;
  uint32_t size;
};

// The filler's address is the one expected call. Block k goes to at[k], so both lists have to be
// in the same order and equally long.
UnitCase CopyCase(const char* name, Routine copy, Routine fill, uint32_t table, const std::vector<uint32_t>& at,
                  const std::vector<Block>& blocks) {
  UnitCase c{name, copy, {fill}, {fill.a}, {{table, at}}, {}, {}, {}};
  EXPECT_EQ(at.size(), blocks.size());
  for (size_t k = 0; k < blocks.size(); ++k) AddBlock(c, at[k], blocks[k].source, blocks[k].size);
  return c;
}

UnitCase Copy2Of208Case() {
  return CopyCase("table 208, ten blocks", {addr::StartupTable208_Copy2, kNone, &guest::StartupTable208_Copy2},
                  {addr::StartupTable208_Copy2_Fill, kNone, &guest::StartupTable208_Copy2_Fill}, 0x83B45B88u,
                  kCopy2Of208,
                  {{0x820DF390u, 20},
                   {0x820CF4A0u, 74},
                   {0x820CF490u, 12},
                   {0x820CFC5Cu, 12},
                   {0x820CFC50u, 12},
                   {0x820DF384u, 12},
                   {0x820DF378u, 12},
                   {0x820CFC08u, 70},
                   {0x820CFBC0u, 70},
                   {0x820DF330u, 70}});
}

// Items 9 to 11 and 14 to 16 read the same three sources, and items 0 and 17 the same constant.
// Each copy still has a place of its own, so repeated sources must not be merged.
UnitCase Copy3Of208Case() {
  const uint32_t k2 = 0x820BCE48u;
  return CopyCase("table 208, twenty-eight items", {addr::StartupTable208_Copy3, kNone, &guest::StartupTable208_Copy3},
                  {addr::StartupTable208_Copy3_Fill, kNone, &guest::StartupTable208_Copy3_Fill}, 0x83B45BB0u,
                  kCopy3Of208,
                  {{k2, 2},           {0x820DF2B0u, 70}, {0x820CD108u, 70}, {0x820CD0C0u, 70}, {0x820CD078u, 70},
                   {0x820CD060u, 18}, {0x820CD054u, 12}, {0x820CD048u, 12}, {0x820CCBD4u, 12}, {0x820CFC90u, 12},
                   {0x820CCBC8u, 12}, {0x820CFCA8u, 12}, {0x820CFC9Cu, 12}, {0x820CD03Cu, 12}, {0x820CFC90u, 12},
                   {0x820CCBC8u, 12}, {0x820CFCA8u, 12}, {k2, 2},           {0x820CD030u, 12}, {0x820CFC84u, 12},
                   {0x820DF2A4u, 12}, {0x820CFC78u, 12}, {0x820CCBBCu, 12}, {0x820DF298u, 12}, {0x820CD020u, 14},
                   {0x820CFC68u, 14}, {0x820DF28Cu, 12}, {0x820CD014u, 12}});
}

// Runs the filler alone and expects the same five addresses that Table219 expects when the root
// calls it.
UnitCase Fill1Of219() {
  return {"table 219, the root's items",
          {addr::StartupTable219_Fill1, kNone, &guest::StartupTable219_Fill1},
          {},
          {},
          {{0x83B49208u, {0x84A96748u, 0x84A96752u, 0x84A9676Eu, 0x84A9678Au, 0x84A967A6u}}},
          {},
          {},
          {}};
}

// The parameter is a function that makes the case, not the case itself. The fixture also serves
// plain TEST_F tests, which have no parameter and so must call their case function by name and not
// use GetParam.
class Group9TablesTest : public UnitTest, public ::testing::WithParamInterface<UnitCase (*)()> {};

TEST_P(Group9TablesTest, BuildsItsTablesOnceAndCopiesThemAgain) {
  const UnitCase c = GetParam()();
  SCOPED_TRACE(c.name);
  RunCase(c);
}

// The naming function builds a whole case just to read its name, outside a running test, so case
// functions must not rely on the fixture's memory.
INSTANTIATE_TEST_SUITE_P(Group9, Group9TablesTest,
                         ::testing::Values(&Table206, &Table208, &Table210, &Table215, &Table217, &Table218,
                                           &Table219, &Table220, &Copy2Of208Case, &Copy3Of208Case, &Fill1Of219),
                         [](const auto& info) { return ::pugil::testing::TestName(info.param().name); });

// The two copies of the executable's 2-byte constant in table 208's third run are its two bytes, whatever
// they are: two different executables give two different runs.
TEST_F(Group9TablesTest, TheTwoByteItemsAreTheExecutablesConstant) {
  const UnitCase c = Copy3Of208Case();
  for (const uint16_t constant : {uint16_t(0x1234), uint16_t(0xFE01)}) {
    ClearCalls();
    Prepare(c);
    // The constant goes in after Prepare and before Build, so it is what the copy builder reads.
    // Both values have unequal bytes, so a swapped copy would show, 0x1234 coming back as 0x3412.
    PutU16(In(0x820BCE48u), constant);
    Build(c);
    // These are entries 0 and 17 of the table, the two places that share the one source.
    EXPECT_EQ(U16(In(0x84A81FF8u)), constant);
    EXPECT_EQ(U16(In(0x84A821A8u)), constant);
  }
}

}  // namespace group9_tables_test

namespace group9_tables_test {

// A record whose guard bit is already set is not built again: whatever its slot holds goes to the image.
TEST_F(Group9TablesTest, ASetGuardBitCopiesTheSlotAsItStands) {
  const UnitCase c = Table215();
  ClearCalls();
  Prepare(c);
  const std::vector<uint8_t> slot = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                                     15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
  // The numbers 1 to 28 are nothing the builder would make, so they survive in the slot only if
  // the build step is skipped. They and the guard bit are written after Prepare, which sets up the
  // case's memory.
  PutBytes(In(0x83B488CCu), slot);
  PutU32(In(0x84A915DCu), 1);
  Build(c);
  EXPECT_EQ(Bytes(In(0x83B488CCu), 28), slot);
  // The copy from slot to final address does not depend on the guard bit, so the numbers must
  // arrive there too.
  EXPECT_EQ(Bytes(In(0x84A914F0u), 28), slot);
  EXPECT_EQ(U32(In(0x84A915DCu)), 1u);
}

// The roots build the same layout in a synthetic image B that moves code, sources, tables and images by
// amounts of their own; table 210 runs on both of its guard words there.
TEST_F(Group9TablesTest, RootsBuildTheSameLayoutInBothImages) {
  // Each row gives a range and the amount its addresses move by. The amounts all differ, and the
  // last is negative, so an address moved by another range's amount lands in the wrong place. All
  // are multiples of 8, which keeps alignment as it was.
  static const guest::DataRelocation kCode[] = {{0x836B0000u, 0x83780000u, 0x2E0}};
  static const guest::DataRelocation kData[] = {
      {0x820A8000u, 0x820E1000u, 0x3A0}, {0x83B44000u, 0x83B51000u, 0x140}, {0x84A79000u, 0x84AC9000u, -0x88}};
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    if (image != guest::Image::Base013) {
      guest::SetCodeRelocations({kCode, 1});
      guest::SetDataRelocations({kData, 3});
      // Confirms that the relocations are in force before the cases lean on them: table 210's
      // first guard word has to move to 0x84A8A7C4.
      ASSERT_EQ(guest::GA(0x84A8A84Cu), 0x84A8A84Cu - 0x88u);
    }
    for (UnitCase (*make)() : {&Table210, &Table218}) {
      UnitCase c = make();
      // The case functions leave the second address at kNone. Here the builder and its helpers get
      // the address that the relocations just set give them.
      c.builder.b = guest::GA(c.builder.a);
      for (Routine& r : c.routines) r.b = guest::GA(r.a);
      SCOPED_TRACE(c.name + (image == guest::Image::Base013 ? " in image A" : " in image B"));
      RunCase(c);
    }
    // Relocations outlive the loop pass that set them, so they are cleared here to keep them from
    // reaching later tests.
    guest::ResetCodeRelocations();
    guest::ResetDataRelocations();
  }
}

}  // namespace group9_tables_test
