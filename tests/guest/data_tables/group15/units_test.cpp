// The start-up units of the native layers' tables and the last arcade images, each run on synthetic memory:
// every pointer-table entry, every copied block and built record, the calls in their order, the guard words,
// nothing written outside the unit, and a second run that changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "guest/data_tables/group15/routines.h"
#include "guest/data_tables/group15/units.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group15_units_test {

using data_tables_test::Longs;
using data_tables_test::Piece;
using data_tables_test::Routine;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;

// Bytes the executable holds at the start of a record's scratch: what the record's first frame carries.
std::vector<uint8_t> Preset(uint32_t at) {
  // Deriving the bytes from the address lets a record copied from the wrong scratch show up. For
  // 0x84BB9B70 they are 0x40, 0x6E, 0x80 and 0x70. The first stays between 0x10 and 0x4F, so it is
  // never zero, and the last differs between scratches 24 or 28 bytes apart within one unit.
  return {uint8_t(0x10 + (at & 0x3F)), uint8_t(at >> 3), 0x80, uint8_t(at)};
}

// A one-frame record: the preset four bytes, the data pointer, sixteen zero bytes and, where it loops, its
// own address.
Piece OneFrame(uint32_t address, uint32_t scratch, uint32_t pointer, bool loops) {
  std::vector<uint8_t> bytes = Preset(scratch);
  const std::vector<uint8_t> p = Longs({pointer});
  bytes.insert(bytes.end(), p.begin(), p.end());
  // Four preset bytes, a four-byte pointer and these sixteen zeros make 24 bytes, and the loop
  // address makes 28. The callers space their records and scratches by the same 24 or 28.
  bytes.insert(bytes.end(), 16, 0);
  // Byte offsets of the words in the record that hold addresses: the data pointer at 4 and, in a
  // looping record, its own address at 24.
  std::vector<uint32_t> words = {4};
  if (loops) {
    const std::vector<uint8_t> self = Longs({address});
    bytes.insert(bytes.end(), self.begin(), self.end());
    words.push_back(24);
  }
  // A source of 0 goes with pieces whose bytes are spelled out here and assembled in a scratch.
  // Pieces copied straight from the executable give a source address and no bytes instead.
  return {address, uint32_t(bytes.size()), 0, bytes, scratch, words};
}

// The last value is start + step * (count - 1). Range(0x84BB6F18, 12, 155) ends at 0x84BB7650,
// which is record 154 of the element list.
std::vector<uint32_t> Range(uint32_t start, uint32_t step, uint32_t count) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(start + step * i);
  return out;
}

// The 155 records take one guard bit each: four full words hold 128, and 0x07FFFFFF holds the
// other 27. The words are used from 0x84BB9430 downwards. The 1860 writable bytes are the
// scratches, 155 times 12.
UnitCase ElementList() {
  UnitCase c{"element-list image",
             {addr::ElementListImage_Build, 0, &guest::ElementListImage_Build},
             {{addr::ElementListImage_FillTable, 0, &guest::ElementListImage_FillTable}},
             {addr::ElementListImage_FillTable},
             {},
             {},
             {{0x83B6555Cu, 1860}, {0x84BB9420u, 20}},
             {{0x84BB9430u, 0xFFFFFFFFu}, {0x84BB942Cu, 0xFFFFFFFFu}, {0x84BB9428u, 0xFFFFFFFFu},
              {0x84BB9424u, 0xFFFFFFFFu}, {0x84BB9420u, 0x07FFFFFFu}}};
  // The table holds the 155 record addresses first and the 155 block addresses after them, so
  // block b is entry 155 + b.
  std::vector<uint32_t> entries = Range(0x84BB6F18u, 12, 155);
  const auto& blocks = guest::data_tables::element_list_image::Blocks();
  for (const auto& b : blocks) entries.push_back(b.address);
  c.tables.push_back({0x83B65084u, entries});
  for (uint32_t i = 0; i < 155; ++i) {
    // Scratches run downwards while records run upwards: record 0 uses 0x83B65C94 and record 154
    // uses 0x83B6555C, the first byte of the writable scratch area.
    const uint32_t scratch = 0x83B65C94u - 12 * i;
    // The record number sits in bytes 0 and 5, so each of the 155 records has its own contents and
    // a mix-up between two of them cannot pass.
    std::vector<uint8_t> head = {uint8_t(i), 0x11, 0x22, uint8_t(i >> 1), 0xF0, uint8_t(i), 0x7F, 0x01};
    // Only these eight bytes are laid down beforehand. The push must come before the pointer is
    // appended to head below, or the preset would already hold the pointer that the unit has to
    // store.
    c.preset.push_back({scratch, head});
    // The block is looked up through the map, because record and block numbers part after record
    // 77: record 78 points to block 83.
    const uint32_t block = blocks[guest::data_tables::element_list_image::BlockOfRecord(i)].address;
    const std::vector<uint8_t> p = Longs({block});
    head.insert(head.end(), p.begin(), p.end());
    c.pieces.push_back({0x84BB6F18u + 12 * i, 12, 0, head, scratch, {8}});
  }
  for (const auto& b : blocks) c.pieces.push_back({b.address, b.size, b.source});
  return c;
}

// The main builder also runs the pool's own builder, which fills the pool's table, so the expected
// calls cover both. The guard 0x001FFFFF has 21 bits, one for each of the two offset lists and
// nineteen records; the pool blocks are plain copies and have none.
UnitCase SelfRef() {
  UnitCase c{"self-referencing record image",
             {addr::SelfRefRecordImage_Build, 0, &guest::SelfRefRecordImage_Build},
             {{addr::SelfRefRecordImage_FillTable, 0, &guest::SelfRefRecordImage_FillTable},
              {addr::SelfRefBlockPool_Build, 0, &guest::SelfRefBlockPool_Build},
              {addr::SelfRefBlockPool_FillTable, 0, &guest::SelfRefBlockPool_FillTable}},
             {addr::SelfRefRecordImage_FillTable, kDataInitHookPoint, kDataInitHookPoint,
              addr::SelfRefBlockPool_Build, addr::SelfRefBlockPool_FillTable},
             {},
             {},
             {{0x83B65E1Cu, 0x83B66030u - 0x83B65E1Cu}, {0x84BBA044u, 38}, {0x84BBA06Cu, 36}, {0x84BBA090u, 4}},
             {{0x84BBA090u, 0x001FFFFFu}}};
  const std::vector<uint32_t> sizes = {26, 34, 32, 30, 26, 34, 34, 34, 28, 30, 34, 32, 30, 30, 32, 36, 34, 24, 26};
  const std::vector<uint32_t> sources = {0x821436F8u, 0x821436D4u, 0x821436B4u, 0x82143694u, 0x82143678u,
                                         0x82143654u, 0x82143630u, 0x8214360Cu, 0x821435F0u, 0x821435D0u,
                                         0x821435ACu, 0x8214358Cu, 0x8214356Cu, 0x8214354Cu, 0x8214352Cu,
                                         0x82143508u, 0x821434E4u, 0x821434CCu, 0x821434B0u};
  // The blocks are laid end to end from 0x84BB9DF8, so a changed size moves every later block, and
  // with it the pointers in the table and in the records.
  const std::vector<uint32_t> pool = data_tables_test::Packed(0x84BB9DF8u, sizes);
  // Entries 0 and 1 are the offset lists and entries 2 to 20 are the looping records. Record k
  // therefore goes with pool block k - 2.
  std::vector<uint32_t> records = {0x84BB9B98u, 0x84BB9BBCu};
  for (const uint32_t r : Range(0x84BB9BE2u, 28, 19)) records.push_back(r);
  c.tables = {{0x83B65DC8u, records}, {0x83B65D7Cu, pool}};
  // The pool blocks must stay the first nineteen pieces, with the lists and records after them:
  // the span test picks both groups by their position in this list.
  for (uint32_t j = 0; j < 19; ++j) c.pieces.push_back({pool[j], sizes[j], sources[j]});
  // Offsets count from the list's own first byte: 0x004A leads from 0x84BB9B98 to 0x84BB9BE2,
  // which is entry 2. Steps of 28 follow, but the list goes from 0x019A to 0x01D2 and so leaves
  // out entry 15.
  c.pieces.push_back({0x84BB9B98u, 36, 0,
                      Words({0x004A, 0x0066, 0x0082, 0x009E, 0x00BA, 0x00D6, 0x00F2, 0x010E, 0x012A, 0x0146, 0x0162,
                             0x017E, 0x019A, 0x01D2, 0x01EE, 0x020A, 0x0226, 0x0242}),
                      0x84BBA06Cu});
  // Here the base is 0x84BB9BBC, so entry 2 is at offset 0x0026. The order is not ascending
  // throughout: after entry 9 (0x00EA) come 12, 11, 13, 10 and 14. Entry 15 is left out again, and
  // a zero closes the list.
  c.pieces.push_back({0x84BB9BBCu, 38, 0,
                      Words({0x0026, 0x0042, 0x005E, 0x007A, 0x0096, 0x00B2, 0x00CE, 0x00EA, 0x013E, 0x0122, 0x015A,
                             0x0106, 0x0176, 0x01AE, 0x01CA, 0x01E6, 0x0202, 0x021E, 0x0000}),
                      0x84BBA044u});
  for (uint32_t k = 2; k <= 20; ++k) {
    // The nineteen scratches descend from 0x83B66014 to 0x83B65E1C, which are the bounds of the
    // first writable range. Neighbours touch, so an assembly that runs over its 28 bytes damages
    // the next record's scratch.
    const uint32_t scratch = 0x83B66014u - 28 * (k - 2);
    c.preset.push_back({scratch, Preset(scratch)});
    c.pieces.push_back(OneFrame(records[k], scratch, pool[k - 2], true));
  }
  return c;
}

// Guard 0x7FFF has fifteen bits: the pointer list, the offset list and thirteen records. The
// blocks are copied without a scratch and need none.
UnitCase Template() {
  UnitCase c{"template record image",
             {addr::TemplateRecordImage_Build, 0, &guest::TemplateRecordImage_Build},
             {{addr::TemplateRecordImage_FillTable, 0, &guest::TemplateRecordImage_FillTable}},
             {addr::TemplateRecordImage_FillTable, kDataInitHookPoint},
             {},
             {},
             {{0x84BB9940u, 0x84BB9A78u - 0x84BB9940u}, {0x84BB9A78u, 26}, {0x84BB9A94u, 52}, {0x84BB9AC8u, 4}},
             {{0x84BB9AC8u, 0x00007FFFu}}};
  const std::vector<uint32_t> blocks = Range(0x84BB9856u, 18, 13);
  std::vector<uint32_t> entries = {0x84BB96D0u, 0x84BB9704u};
  // The 28 entries are two lists, thirteen records and thirteen blocks, in the order in which they
  // lie in memory. Record k uses blocks[k - 2].
  for (const uint32_t r : Range(0x84BB971Eu, 24, 13)) entries.push_back(r);
  entries.insert(entries.end(), blocks.begin(), blocks.end());
  c.tables = {{0x83B65CF4u, entries}};
  // Each of the thirteen longs is a block address, so all offsets from 0 to 48 in steps of 4 are
  // marked as address words.
  c.pieces.push_back({0x84BB96D0u, 52, 0, Longs(blocks), 0x84BB9A94u, Range(0, 4, 13)});
  // Offsets to the records from the list's own start: 0x84BB9704 + 0x001A is 0x84BB971E, the first
  // record, and each further one is 24 bytes on.
  c.pieces.push_back({0x84BB9704u, 26, 0,
                      Words({0x001A, 0x0032, 0x004A, 0x0062, 0x007A, 0x0092, 0x00AA, 0x00C2, 0x00DA, 0x00F2, 0x010A,
                             0x0122, 0x013A}),
                      0x84BB9A78u});
  for (uint32_t k = 2; k <= 14; ++k) {
    const uint32_t scratch = 0x84BB9A60u - 24 * (k - 2);
    c.preset.push_back({scratch, Preset(scratch)});
    c.pieces.push_back(OneFrame(entries[k], scratch, blocks[k - 2], false));
  }
  // All thirteen blocks are copies of the same 18 bytes, so only the addresses in the lists and
  // records tell them apart.
  for (const uint32_t b : blocks) c.pieces.push_back({b, 18, 0x82143474u});
  return c;
}

// The two guard bits belong to items 0 and 1, the offset lists, which are the only assembled
// pieces. Their scratches and the guard word fill the writable range exactly: 256 + 40 + 4 bytes.
UnitCase ArcadeText() {
  UnitCase c{"arcade text image",
             {addr::ArcadeTextImage_Build, 0, &guest::ArcadeTextImage_Build},
             {{addr::ArcadeTextImage_FillTable, 0, &guest::ArcadeTextImage_FillTable}},
             {addr::ArcadeTextImage_FillTable},
             {},
             {},
             {{0x84BB6DE8u, 0x84BB6F14u - 0x84BB6DE8u}},
             {{0x84BB6F10u, 3}}};
  std::vector<uint32_t> at = {0x84BB6880u, 0x84BB68A8u, 0x84BB69A8u, 0x84BB69B0u, 0x84BB6A60u, 0x84BB6A84u};
  // Items 6 to 21 and 23 to 38 start 18 bytes apart although only 14 bytes of each are copied. The
  // four bytes after each must stay untouched. Because of such gaps this image is not among the
  // spans checked for end-to-end cover.
  for (const uint32_t a : Range(0x84BB6AA6u, 18, 16)) at.push_back(a);
  at.push_back(0x84BB6BC6u);
  for (const uint32_t a : Range(0x84BB6C0Cu, 18, 16)) at.push_back(a);
  at.push_back(0x84BB6D2Cu);
  at.push_back(0x84BB6D7Au);
  c.tables = {{0x83B64FDCu, at}};
  // The offsets count from item 0 itself: 0x0128 is item 2, 0x0130 item 3, 0x01E0 item 4, 0x0204
  // item 5 and 0x04FA item 40.
  c.pieces.push_back({at[0], 40, 0,
                      Words({0x0128, 0x0130, 0x0130, 0x0130, 0x0130, 0x0130, 0x0204, 0x0204, 0x0204, 0x0130, 0x0204,
                             0x0204, 0x0204, 0x0204, 0x0204, 0x0204, 0x01E0, 0x0130, 0x04FA, 0x04FA}),
                      0x84BB6EE8u});
  // List 1: the offsets of items 6 to 39 from the list's own first byte.
  auto offset = [](uint32_t k) -> uint16_t {
    // Item 6 at 0x84BB6AA6 lies 0x01FE past the list at 0x84BB68A8. Items 22 and 39 are longer
    // than their neighbours and end the two evenly spaced groups, which is why they get cases of
    // their own.
    if (k <= 21) return uint16_t(0x01FE + 18 * (k - 6));
    if (k == 22) return 0x031E;
    if (k <= 38) return uint16_t(0x0364 + 18 * (k - 23));
    return 0x0484;
  };
  std::vector<uint16_t> list1;
  auto run = [&](uint32_t first, uint32_t last) {
    for (uint32_t k = first; k <= last; ++k) list1.push_back(offset(k));
  };
  // Each pair of runs gives 17 + 15 = 32 offsets: a whole group, then the same group without its
  // first and last item. These two pairs are the first 64 of the list's 128 words.
  run(6, 22), run(7, 21), run(23, 39), run(24, 38);
  // Gives the same run with the four items from s in the order s + 2, s + 1, s + 3, s. With s = 14
  // the run 6 to 22 goes 13, 16, 15, 17, 14, 18. The number of offsets does not change, so the
  // list still comes to 256 bytes.
  auto swapped = [&](uint32_t first, uint32_t last, uint32_t s) {
    run(first, s - 1);
    for (const uint32_t k : {s + 2, s + 1, s + 3, s}) list1.push_back(offset(k));
    run(s + 4, last);
  };
  swapped(6, 22, 14), swapped(7, 21, 14), swapped(23, 39, 31), swapped(24, 38, 31);
  c.pieces.push_back({at[1], 256, 0, Words(list1), 0x84BB6DE8u});
  c.pieces.push_back({at[2], 4, 0x82000AA0u});
  const std::vector<uint32_t> lengths = {160, 24, 26};
  const std::vector<uint32_t> sources = {0x82141698u, 0x8214167Cu, 0x82141660u};
  for (uint32_t k = 3; k <= 5; ++k) c.pieces.push_back({at[k], lengths[k - 3], sources[k - 3]});
  // Sources step down by 16 while only 14 bytes are copied from each: item 6 comes from 0x82141650
  // and item 21 from 0x82141560.
  for (uint32_t k = 6; k <= 21; ++k) c.pieces.push_back({at[k], 14, 0x82141650u - 16 * (k - 6)});
  c.pieces.push_back({at[22], 54, 0x82141528u});
  for (uint32_t k = 23; k <= 38; ++k) c.pieces.push_back({at[k], 14, 0x82141518u - 16 * (k - 23)});
  c.pieces.push_back({at[39], 58, 0x821413ECu});
  c.pieces.push_back({at[40], 84, 0x82141398u});
  return c;
}

// The header's table and the blocks' table are filled by separate routines, and the blocks' filler
// is expected after BlockSetBlocks_Build. The single guard bit belongs to the header, the only
// record that is assembled.
UnitCase BlockSet() {
  UnitCase c{"block set",
             {addr::BlockSet_Build, 0, &guest::BlockSet_Build},
             {{addr::BlockSetHeader_FillTable, 0, &guest::BlockSetHeader_FillTable},
              {addr::BlockSetBlocks_Build, 0, &guest::BlockSetBlocks_Build},
              {addr::BlockSetBlocks_FillTable, 0, &guest::BlockSetBlocks_FillTable}},
             {addr::BlockSetHeader_FillTable, kDataInitHookPoint, kDataInitHookPoint, addr::BlockSetBlocks_Build,
              addr::BlockSetBlocks_FillTable},
             {},
             {},
             {{0x83B65CC8u, 44}, {0x84BB96CCu, 4}},
             {{0x84BB96CCu, 1}}};
  const std::vector<uint32_t> sizes = {234, 30, 80, 80, 72, 26, 26, 12, 50};
  const std::vector<uint32_t> sources = {0x820DDF00u, 0x820D4344u, 0x820CEA18u, 0x820DDEB0u, 0x820DDE68u,
                                         0x820DDE48u, 0x820DE538u, 0x820DDE3Cu, 0x820D4310u};
  const std::vector<uint32_t> at = data_tables_test::Packed(0x84BB9468u, sizes);
  c.tables = {{0x83B65CA0u, at}, {0x83B65CC4u, {0x84BB9438u}}};
  for (uint32_t j = 0; j < 9; ++j) c.pieces.push_back({at[j], sizes[j], sources[j]});
  // The header is 44 bytes: four preset, the address of block 1 (0x84BB9468 + 234 = 0x84BB9552),
  // 32 zero bytes, and at offset 40 its own address.
  std::vector<uint8_t> header = Preset(0x83B65CC8u);
  const std::vector<uint8_t> block1 = Longs({0x84BB9552u});
  header.insert(header.end(), block1.begin(), block1.end());
  header.insert(header.end(), 32, 0);
  const std::vector<uint8_t> self = Longs({0x84BB9438u});
  header.insert(header.end(), self.begin(), self.end());
  // Only the first four bytes are preset; the unit has to store the remaining forty itself.
  c.preset.push_back({0x83B65CC8u, Preset(0x83B65CC8u)});
  c.pieces.push_back({0x84BB9438u, 44, 0, header, 0x83B65CC8u, {4, 40}});
  return c;
}

// Four guard bits match the four pieces that have no source: the pointer pair, the offset pair and
// two records. Both data blocks are plain copies.
UnitCase TwinBlock() {
  UnitCase c{"twin-block image",
             {addr::TwinBlockImage_Build, 0, &guest::TwinBlockImage_Build},
             {{addr::TwinBlockImage_FillTable, 0, &guest::TwinBlockImage_FillTable}},
             {addr::TwinBlockImage_FillTable, kDataInitHookPoint},
             {{0x83B65D64u, {0x84BB9AD0u, 0x84BB9AD8u, 0x84BB9ADCu, 0x84BB9AF4u, 0x84BB9B0Cu, 0x84BB9B32u}}},
             {},
             {{0x84BB9B58u, 0x84BB9B98u - 0x84BB9B58u}},
             {{0x84BB9B94u, 0x0000000Fu}}};
  c.preset = {{0x84BB9B70u, Preset(0x84BB9B70u)}, {0x84BB9B58u, Preset(0x84BB9B58u)}};
  c.pieces.push_back({0x84BB9AD0u, 8, 0, Longs({0x84BB9B0Cu, 0x84BB9B32u}), 0x84BB9B8Cu, {0, 4}});
  // Two 16-bit offsets from this piece's own start: 0x84BB9AD8 + 4 is the first record and + 0x1C
  // is the second, 24 bytes later.
  c.pieces.push_back({0x84BB9AD8u, 4, 0, {0x00, 0x04, 0x00, 0x1C}});
  c.pieces.push_back(OneFrame(0x84BB9ADCu, 0x84BB9B70u, 0x84BB9B0Cu, false));
  c.pieces.push_back(OneFrame(0x84BB9AF4u, 0x84BB9B58u, 0x84BB9B32u, false));
  // Both 38-byte blocks have the same source and so the same contents. A record pointing to the
  // wrong twin is caught by its address alone.
  c.pieces.push_back({0x84BB9B0Cu, 38, 0x82143488u});
  c.pieces.push_back({0x84BB9B32u, 38, 0x82143488u});
  return c;
}

// The unit only stores one pointer. With no pieces, writable ranges or guards listed, the case
// expects nothing else to be built.
UnitCase SingleSlot() {
  return {"single slot",
          {addr::SingleSlot_Build, 0, &guest::SingleSlot_Build},
          {{addr::SingleSlot_FillTable, 0, &guest::SingleSlot_FillTable}},
          {addr::SingleSlot_FillTable},
          {{0x83B65080u, {0x84BB6F14u}}},
          {},
          {},
          {}};
}

std::vector<UnitCase> BlockArrays() {
  // Both arrays must stay in number order: entry k - 1 is paired with a guest address computed
  // from k, so a swap would attach a routine to another unit's address.
  vela::PPCFunc* const builders[16] = {
      &guest::BlockArray1_Build,  &guest::BlockArray2_Build,  &guest::BlockArray3_Build,  &guest::BlockArray4_Build,
      &guest::BlockArray5_Build,  &guest::BlockArray6_Build,  &guest::BlockArray7_Build,  &guest::BlockArray8_Build,
      &guest::BlockArray9_Build,  &guest::BlockArray10_Build, &guest::BlockArray11_Build, &guest::BlockArray12_Build,
      &guest::BlockArray13_Build, &guest::BlockArray14_Build, &guest::BlockArray15_Build, &guest::BlockArray16_Build};
  vela::PPCFunc* const fillers[16] = {
      &guest::BlockArray1_FillTable,  &guest::BlockArray2_FillTable,  &guest::BlockArray3_FillTable,
      &guest::BlockArray4_FillTable,  &guest::BlockArray5_FillTable,  &guest::BlockArray6_FillTable,
      &guest::BlockArray7_FillTable,  &guest::BlockArray8_FillTable,  &guest::BlockArray9_FillTable,
      &guest::BlockArray10_FillTable, &guest::BlockArray11_FillTable, &guest::BlockArray12_FillTable,
      &guest::BlockArray13_FillTable, &guest::BlockArray14_FillTable, &guest::BlockArray15_FillTable,
      &guest::BlockArray16_FillTable};
  std::vector<UnitCase> cases;
  for (uint32_t k = 1; k <= 16; ++k) {
    // The units repeat at a fixed distance: routines every 0x3A0 bytes with the builder 0x140
    // after its filler, arrays every 0x800 bytes (16 blocks of 128) and tables every 0x40 bytes
    // (16 pointers).
    const uint32_t filler = 0x8394E818u + 0x3A0 * (k - 1);
    const uint32_t array = 0x84BBA098u + 0x800 * (k - 1);
    UnitCase c{"block array " + std::to_string(k),
               {filler + 0x140, 0, builders[k - 1]},
               {{filler, 0, fillers[k - 1]}},
               {filler},
               {{0x83B66030u + 0x40 * (k - 1), Range(array, 128, 16)}},
               {},
               {},
               {}};
    for (uint32_t j = 0; j < 16; ++j) {
      // Blocks 0 to 3 share one source in every array. Block 4 uses 0x82143718 throughout, and
      // blocks 5 to 15 use it only in arrays 1 to 5; from array 6 on they come from 0x82132B00.
      const uint32_t tmpl = j < 4 ? 0x82143798u : (j == 4 || k <= 5) ? 0x82143718u : 0x82132B00u;
      c.pieces.push_back({array + 128 * j, 128, tmpl});
    }
    cases.push_back(c);
  }
  return cases;
}

// The unit may write its pieces, and no byte between them.
UnitCase WithPieces(UnitCase c) {
  // The case builders list only scratches and guard words as writable. Adding each piece
  // separately, not one range over the image, keeps gaps such as the four bytes after each 14-byte
  // arcade text item protected.
  for (const Piece& p : c.pieces) c.writable.push_back({p.address, p.size});
  return c;
}

class Group15UnitsTest : public data_tables_test::UnitTest {};

TEST_F(Group15UnitsTest, EachUnitStoresItsTablesAndBuildsItsImage) {
  std::vector<UnitCase> cases = {ElementList(), SelfRef(),  Template(), ArcadeText(),
                                 BlockSet(),    TwinBlock(), SingleSlot()};
  for (const UnitCase& c : BlockArrays()) cases.push_back(c);
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunCase(WithPieces(c));
  }
}

// The images' pieces lie end to end over their stated spans.
TEST_F(Group15UnitsTest, ImagesCoverTheirSpansWithoutGaps) {
  // One stretch of an image, picked as a run of pieces by position in the case, so the order in
  // which the case builders push their pieces matters. SelfRef needs two spans because two
  // unwritten bytes lie between its last record, ending at 0x84BB9DF6, and the pool at 0x84BB9DF8.
  struct Span {
    UnitCase c;
    uint32_t first_piece, pieces, start, end;  // end: one past the last byte
  };
  const std::vector<Span> spans = {
      {ElementList(), 0, 310, 0x84BB6F18u, 0x84BB9420u},  {SelfRef(), 19, 21, 0x84BB9B98u, 0x84BB9DF6u},
      {SelfRef(), 0, 19, 0x84BB9DF8u, 0x84BBA042u},        {Template(), 0, 28, 0x84BB96D0u, 0x84BB9940u},
      {BlockSet(), 0, 9, 0x84BB9468u, 0x84BB96CAu},        {TwinBlock(), 0, 6, 0x84BB9AD0u, 0x84BB9B58u},
  };
  for (const Span& s : spans) {
    SCOPED_TRACE(s.c.name);
    std::vector<Piece> pieces(s.c.pieces.begin() + s.first_piece, s.c.pieces.begin() + s.first_piece + s.pieces);
    // Pieces are listed in the order the cases add them, which need not be address order: the
    // template's lists come first, for instance, but the element list alternates nothing and still
    // relies on the same walk.
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.address < b.address; });
    uint32_t at = s.start;
    for (const Piece& p : pieces) {
      // Each piece must start where the previous one ended, so a gap and an overlap both fail
      // here, and the check after the loop catches a wrong end.
      EXPECT_EQ(p.address, at);
      at = p.address + p.size;
    }
    EXPECT_EQ(at, s.end);
  }
  // The sixteen block arrays fill 0x84BBA098 up to 0x84BC2098.
  const std::vector<UnitCase> arrays = BlockArrays();
  EXPECT_EQ(arrays.front().pieces.front().address, 0x84BBA098u);
  EXPECT_EQ(arrays.back().pieces.back().address + 128, 0x84BC2098u);
}

TEST_F(Group15UnitsTest, ElementListTellingValues) {
  const UnitCase c = ElementList();
  Prepare(c);
  Build(c);
  EXPECT_EQ(U32(0x83B65084u), 0x84BB6F18u);
  EXPECT_EQ(U32(0x83B65084u + 4 * 154), 0x84BB7650u);
  EXPECT_EQ(U32(0x83B65084u + 4 * 155), 0x84BB765Cu);
  EXPECT_EQ(U32(0x83B65084u + 4 * 309), 0x84BB93E4u);
  EXPECT_EQ(U32(0x84BB6F18u + 8), 0x84BB765Cu);             // record 0: block 0
  EXPECT_EQ(U32(0x84BB6F18u + 12 * 77 + 8), 0x84BB86B0u);   // record 77: block 77
  EXPECT_EQ(U32(0x84BB6F18u + 12 * 78 + 8), 0x84BB8728u);   // record 78: block 83
  EXPECT_EQ(U32(0x84BB6F18u + 12 * 154 + 8), 0x84BB882Cu);  // record 154: block 90
  // Blocks that copy one source hold one 20 bytes; 381 elements in all.
  const auto& blocks = guest::data_tables::element_list_image::Blocks();
  // Each group lists blocks with a common source. The comparison reads the built memory, not the
  // copy table, so it also shows that the copies were made.
  for (const auto& same : std::vector<std::vector<uint32_t>>{{7, 13}, {14, 15}, {24, 45, 83}, {25, 29, 55}, {49, 140}, {53, 136}}) {
    for (const uint32_t b : same) {
      EXPECT_EQ(blocks[b].size, 20u) << b;
      EXPECT_EQ(Bytes(blocks[b].address, 20), Bytes(blocks[same[0]].address, 20)) << b;
    }
  }
  uint32_t bytes = 0;
  for (const auto& b : blocks) bytes += b.size;
  EXPECT_EQ(bytes, 381u * 20u);
  // Every block belongs to exactly one record.
  std::vector<int> owners(155, 0);
  // There are as many records as blocks, so a count of one everywhere proves the map is one to
  // one: no block is shared and none is left over.
  for (uint32_t i = 0; i < 155; ++i) ++owners[guest::data_tables::element_list_image::BlockOfRecord(i)];
  EXPECT_EQ(owners, std::vector<int>(155, 1));
  // The unit leaves ElementListBase to the copies of the start-up order.
  EXPECT_EQ(U32(guest::data_tables::kElementListBase), 0u);
}

// The element blocks, row by row of the copy table: where each run of blocks lies in the image and where its
// first block is copied from; and the record-to-block map at the places it turns.
TEST_F(Group15UnitsTest, ElementBlocksFollowTheCopyTable) {
  // A run of consecutive blocks. Unlike the span test, end is the last byte itself: row 0 covers
  // 0x84BB765C to 0x84BB775F, 260 bytes, or thirteen blocks of 20.
  struct Row {
    uint32_t first, last, start, end, source;
  };
  const Row rows[] = {
      {0, 12, 0x84BB765Cu, 0x84BB775Fu, 0x82143460u},    {13, 13, 0x84BB7760u, 0x84BB7773u, 0x821433D4u},
      {14, 14, 0x84BB7774u, 0x84BB7787u, 0x8214335Cu},   {15, 23, 0x84BB7788u, 0x84BB788Bu, 0x8214335Cu},
      {24, 24, 0x84BB788Cu, 0x84BB789Fu, 0x82142C2Cu},   {25, 28, 0x84BB78A0u, 0x84BB79A3u, 0x82143258u},
      {29, 29, 0x84BB79A4u, 0x84BB79B7u, 0x82143258u},   {30, 48, 0x84BB79B8u, 0x84BB806Fu, 0x82143028u},
      {49, 49, 0x84BB8070u, 0x84BB8083u, 0x82141970u},   {50, 52, 0x84BB8084u, 0x84BB819Bu, 0x821429C0u},
      {53, 53, 0x84BB819Cu, 0x84BB81AFu, 0x821419C0u},   {54, 54, 0x84BB81B0u, 0x84BB81C3u, 0x82142984u},
      {55, 55, 0x84BB81C4u, 0x84BB81D7u, 0x82143258u},   {56, 58, 0x84BB81D8u, 0x84BB82DBu, 0x82142970u},
      {59, 82, 0x84BB82DCu, 0x84BB8727u, 0x82142728u},   {83, 83, 0x84BB8728u, 0x84BB873Bu, 0x82142C2Cu},
      {84, 89, 0x84BB873Cu, 0x84BB882Bu, 0x8214241Cu},   {90, 107, 0x84BB882Cu, 0x84BB8BFFu, 0x82142328u},
      {108, 133, 0x84BB8C00u, 0x84BB9163u, 0x82141F50u}, {134, 150, 0x84BB9164u, 0x84BB932Fu, 0x821419E8u},
      {151, 151, 0x84BB9330u, 0x84BB93BBu, 0x821417A0u}, {152, 154, 0x84BB93BCu, 0x84BB941Fu, 0x82141788u}};
  const auto& blocks = guest::data_tables::element_list_image::Blocks();
  // This has to stop the test, since the rows below index blocks up to 154.
  ASSERT_EQ(blocks.size(), 155u);
  for (const Row& r : rows) {
    EXPECT_EQ(blocks[r.first].address, r.start) << r.first;
    EXPECT_EQ(blocks[r.last].address + blocks[r.last].size - 1, r.end) << r.last;
    EXPECT_EQ(blocks[r.first].source, r.source) << r.first;
    for (uint32_t k = r.first + 1; k <= r.last; ++k) {
      // Within a row the image goes up while the sources go down: block 0 is copied from
      // 0x82143460 and block 1 from 20 bytes below it. A new row starts where this chain breaks,
      // as at block 13, which reuses the source of block 7.
      EXPECT_EQ(blocks[k].source + blocks[k].size, blocks[k - 1].source) << "sources descend in block " << k;
    }
  }
  for (const auto& b : blocks) {
    // Blocks are whole numbers of 20-byte elements. The range in the next check is half open:
    // block 0 ends exactly at 0x82143474.
    EXPECT_EQ(b.size % 20, 0u);
    EXPECT_TRUE(b.source >= 0x82141738u && b.source + b.size <= 0x82143474u) << std::hex << b.source;
  }
  const std::pair<uint32_t, uint32_t> map[] = {{0, 0},     {77, 77},   {78, 83},   {82, 87},   {83, 91},
                                               {104, 112}, {105, 117}, {109, 127}, {112, 121}, {113, 78},
                                               {117, 82},  {118, 122}, {120, 131}, {121, 124}, {124, 115},
                                               {126, 130}, {127, 132}, {149, 154}, {150, 113}, {152, 88},
                                               {154, 90}};
  for (const auto& [record, block] : map) {
    EXPECT_EQ(guest::data_tables::element_list_image::BlockOfRecord(record), block) << record;
  }
}

// A guard bit already set skips the assembly only: the record is copied from the scratch as it stands.
TEST_F(Group15UnitsTest, SetGuardBitCopiesTheScratchAsItStands) {
  const UnitCase c = BlockSet();
  Prepare(c);
  // Bit 0 is the header's guard bit. The top bit belongs to no record here and is set to show that
  // the unit leaves the rest of the word alone.
  PutU32(0x84BB96CCu, 0x80000001u);
  std::vector<uint8_t> scratch(44);
  // The bytes 0xA0 to 0xCB are all different and none is zero, so a stored pointer, a cleared word
  // or a shifted copy would be visible.
  for (uint32_t i = 0; i < 44; ++i) scratch[i] = uint8_t(0xA0 + i);
  PutBytes(0x83B65CC8u, scratch);
  Build(c);
  EXPECT_EQ(Bytes(0x84BB9438u, 44), scratch);
  // An unchanged scratch shows that the assembly was skipped; the check before it shows that the
  // copy still ran.
  EXPECT_EQ(Bytes(0x83B65CC8u, 44), scratch);
  EXPECT_EQ(U32(0x84BB96CCu), 0x80000001u);
}

}  // namespace group15_units_test
