// The grid layouts, the arcade win quotes, the fighter palettes, the type-0x22 object graphics and the
// seventeen spawn lists, in both images: offset tables built once under their guard bits, every block copied
// from its own source, the records and lists built in their temporaries.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group2/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group2_tables_test {

using data_tables_test::Longs;
using data_tables_test::Packed;
using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

// Byte sizes of blocks 1 to 60, so block k is kGridSizes[k - 1]. Some, such as 30, 42, 22 and 18,
// are not multiples of 4; they are packed as they are in the pool but padded in the source.
constexpr uint32_t kGridSizes[60] = {36, 36, 28, 28, 44, 24, 28, 36, 28, 36, 30, 30, 30, 44, 24, 20, 28, 28, 24, 42,
                                     42, 42, 60, 52, 52, 52, 44, 36, 36, 36, 22, 36, 36, 36, 92, 24, 24, 24, 30, 30,
                                     30, 36, 28, 52, 60, 60, 60, 18, 30, 30, 30, 36, 36, 36, 36, 20, 36, 36, 36, 44};
// 67 entries reach 60 blocks, because 0x0106 appears twice and 0x0166 seven times. Offsets count
// from the start of this table, so the first is 0x0086 = 134, the table's own size. A change to a
// block size moves every later offset here.
constexpr uint16_t kGridOffsets[67] = {
    0x0086, 0x00AA, 0x00CE, 0x00EA, 0x0106, 0x0106, 0x0132, 0x014A, 0x0166, 0x0166, 0x0166, 0x0166, 0x0166, 0x0166,
    0x0166, 0x018A, 0x01A6, 0x01CA, 0x01E8, 0x0206, 0x0224, 0x0250, 0x0268, 0x027C, 0x0298, 0x02B4, 0x02CC, 0x02F6,
    0x0320, 0x034A, 0x0386, 0x03BA, 0x03EE, 0x0422, 0x044E, 0x0472, 0x0496, 0x04BA, 0x04D0, 0x04F4, 0x0518, 0x053C,
    0x0598, 0x05B0, 0x05C8, 0x05E0, 0x05FE, 0x061C, 0x063A, 0x065E, 0x067A, 0x06AE, 0x06EA, 0x0726, 0x0762, 0x0774,
    0x0792, 0x07B0, 0x07CE, 0x07F2, 0x0816, 0x083A, 0x085E, 0x0872, 0x0896, 0x08BA, 0x08DE};

// Block 0 is the offset table, built in the temporary at 0x84A48888. Its 134 bytes end at
// 0x84A4890E, and the guard word follows at the next multiple of 4, 0x84A48910.
UnitCase GridCase() {
  std::vector<uint32_t> sizes = {134};
  sizes.insert(sizes.end(), std::begin(kGridSizes), std::end(kGridSizes));
  const std::vector<uint32_t> at = Packed(0x84A47F78u, sizes);
  UnitCase c{"grid layouts",
             {addr::GridLayouts_Init, addr_b::GridLayouts_Init, &guest::GridLayouts_Init},
             {{addr::GridLayouts_InitPointers, addr_b::GridLayouts_InitPointers, &guest::GridLayouts_InitPointers}},
             {addr::GridLayouts_InitPointers, kDataInitHookPoint, kDataInitHookPoint, kDataInitHookPoint},
             {{0x83B3DDD0u, at}},
             {{at[0], 134, 0, Words(std::vector<uint16_t>(std::begin(kGridOffsets), std::end(kGridOffsets))),
               0x84A48888u}},
             {{0x84A47F78u, 0x84A48914u - 0x84A47F78u}},
             {{0x84A48910u, 1}}};
  uint32_t source = 0x820AAFA4u;
  for (uint32_t k = 1; k <= 60; ++k) {
    // Sources run downwards, so a block's start is the previous start less its own size rounded up
    // to 4. Block 2 is 36 bytes and starts at 0x820AAFA4 - 36 = 0x820AAF80; a block of 30 bytes
    // moves the source by 32.
    if (k > 1) source -= (kGridSizes[k - 1] + 3) & ~3u;
    c.pieces.push_back({at[k], kGridSizes[k - 1], source});
  }
  return c;
}

constexpr uint32_t kQuoteSizes[20] = {84, 56, 81, 55, 58, 38, 45, 50, 54, 50, 53, 50, 56, 54, 47, 50, 62, 74, 84, 57};
// These are listed because rounding the sizes would not give them: the second text is 56 bytes and
// lies 60 below the first, while the thirteenth, also 56 bytes, lies only 56 below its neighbour.
constexpr uint32_t kQuoteSources[20] = {0x820AD7A0u, 0x820AD764u, 0x820AD710u, 0x820AD6D8u, 0x820AD69Cu,
                                        0x820AD674u, 0x820AD644u, 0x820AD610u, 0x820AD5D8u, 0x820AD5A4u,
                                        0x820AD56Cu, 0x820AD538u, 0x820AD500u, 0x820AD4C8u, 0x820AD498u,
                                        0x820AD464u, 0x820AD424u, 0x820AD3D8u, 0x820AD380u, 0x820AD344u};

UnitCase QuoteCase() {
  std::vector<uint32_t> sizes = {64};
  sizes.insert(sizes.end(), std::begin(kQuoteSizes), std::end(kQuoteSizes));
  const std::vector<uint32_t> at = Packed(0x84A4AF60u, sizes);
  // The first 13 slots all name the first text, right behind the 64-byte head. The 19 values added
  // below name one later text each, making 32 slots: 0x0040 + 84 = 0x0094, then + 56 = 0x00CC,
  // then + 81 = 0x011D.
  std::vector<uint16_t> slots(13, 0x0040);
  for (const uint16_t v : {0x0094, 0x00CC, 0x011D, 0x0154, 0x018E, 0x01B4, 0x01E1, 0x0213, 0x0249, 0x027B, 0x02B0,
                           0x02E2, 0x031A, 0x0350, 0x037F, 0x03B1, 0x03EF, 0x0439, 0x048D}) {
    slots.push_back(v);
  }
  UnitCase c{"arcade win quotes",
             {addr::ArcadeQuoteTable_Init, addr_b::ArcadeQuoteTable_Init, &guest::ArcadeQuoteTable_Init},
             {{addr::ArcadeQuoteTable_InitPointers, addr_b::ArcadeQuoteTable_InitPointers,
               &guest::ArcadeQuoteTable_InitPointers}},
             {addr::ArcadeQuoteTable_InitPointers, kDataInitHookPoint},
             {{0x83B3E320u, at}},
             {{at[0], 64, 0, Words(slots), 0x84A4B428u}},
             {{0x84A4AF60u, 0x84A4B46Cu - 0x84A4AF60u}},
             {{0x84A4B468u, 1}}};
  for (uint32_t k = 0; k < 20; ++k) c.pieces.push_back({at[k + 1], kQuoteSizes[k], kQuoteSources[k]});
  return c;
}

// Lists 180 addresses: the top table, then a set table and its ten blocks for each of sets 0 to
// 15, then set 16 with two blocks. The addresses are computed and not packed from sizes, so the
// pieces below have to match this order: set s is at index 1 + 11 * s and its block j one further
// on plus j.
UnitCase PaletteCase() {
  std::vector<uint32_t> at = {0x84A51580u};
  for (uint32_t s = 0; s < 16; ++s) {
    // A set takes 1,664 bytes: a 26-byte table, nine blocks of 164 and a last one of 162. The
    // first set follows the 34-byte top table directly.
    at.push_back(0x84A515A2u + 1664 * s);
    for (uint32_t j = 0; j < 10; ++j) at.push_back(0x84A515BCu + 1664 * s + 164 * j);
  }
  at.insert(at.end(), {0x84A57DA2u, 0x84A57DBCu, 0x84A57E60u});
  UnitCase c{"fighter palettes",
             {addr::FighterPalettes_Init, addr_b::FighterPalettes_Init, &guest::FighterPalettes_Init},
             {{addr::FighterPalettes_InitPointers, addr_b::FighterPalettes_InitPointers,
               &guest::FighterPalettes_InitPointers}},
             {addr::FighterPalettes_InitPointers, kDataInitHookPoint},
             {{0x83B3E920u, at}},
             {},
             {{0x84A51580u, 0x84A58108u - 0x84A51580u}},
             {{0x84A58104u, 0x0003FFFFu}}};
  std::vector<uint16_t> top;
  for (uint32_t s = 0; s < 17; ++s) top.push_back(uint16_t(34 + 1664 * s));
  c.pieces.push_back({at[0], 34, 0, Words(top), 0x84A580E0u});
  // Thirteen offsets from the set table's own start. The first ten step by 164 from 26, up to
  // 0x05DE for the last block; the next two go back to block 0, and the final 0 names the set
  // table itself.
  std::vector<uint16_t> set = {0x001A, 0x00BE, 0x0162, 0x0206, 0x02AA, 0x034E, 0x03F2,
                               0x0496, 0x053A, 0x05DE, 0x001A, 0x001A, 0};
  uint32_t m = 0;
  for (uint32_t s = 0; s < 16; ++s) {
    // The set tables' temporaries run downwards from set 0, 28 bytes apart for 26 bytes of data.
    // Set 16's temporary below continues the series: 0x84A580C4 - 28 * 16 = 0x84A57F04.
    c.pieces.push_back({at[1 + 11 * s], 26, 0, Words(set), 0x84A580C4u - 28 * s});
    for (uint32_t j = 0; j < 10; ++j, ++m) {
      // m numbers the blocks across all sets, since their sources form one falling series with a
      // step of 168. Numbers 160 and 161 in that series are set 16's two blocks, written out
      // below.
      c.pieces.push_back({at[2 + 11 * s + j], j < 9 ? 164u : 162u, 0x820B8C98u - 168 * m});
    }
  }
  std::vector<uint16_t> set16(11, 0x001A);
  set16.insert(set16.end(), {0x00BE, 0});
  c.pieces.push_back({0x84A57DA2u, 26, 0, Words(set16), 0x84A57F04u});
  c.pieces.push_back({0x84A57DBCu, 164, 0x820B2398u});
  c.pieces.push_back({0x84A57E60u, 162, 0x820B22F0u});
  return c;
}

UnitCase Type22Case() {
  // Ten frame items of 50 bytes and three shorter ones, 594 bytes, packed from 0x84A582F0. They
  // have a pointer table of their own, which ends where the graphics' pointer table begins.
  std::vector<uint32_t> item_sizes(10, 50);
  item_sizes.insert(item_sizes.end(), {30, 42, 22});
  const std::vector<uint32_t> items = Packed(0x84A582F0u, item_sizes);
  std::vector<uint32_t> graphics = {0x84A58108u, 0x84A58168u};
  // The 13 records are 28 bytes apart and start right behind the 22-byte offset table, at an
  // address that is 2 modulo 4.
  for (uint32_t k = 0; k < 13; ++k) graphics.push_back(0x84A5817Eu + 28 * k);
  UnitCase c{"type-0x22 graphics",
             {addr::Type22Graphics_Init, addr_b::Type22Graphics_Init, &guest::Type22Graphics_Init},
             {{addr::Type22Graphics_InitPointers, addr_b::Type22Graphics_InitPointers,
               &guest::Type22Graphics_InitPointers},
              {addr::Type22FrameItems_Init, addr_b::Type22FrameItems_Init, &guest::Type22FrameItems_Init},
              {addr::Type22FrameItems_InitPointers, addr_b::Type22FrameItems_InitPointers,
               &guest::Type22FrameItems_InitPointers}},
             {addr::Type22Graphics_InitPointers, kDataInitHookPoint, addr::Type22FrameItems_Init,
              addr::Type22FrameItems_InitPointers},
             {{0x83B3EC24u, graphics}, {0x83B3EBF0u, items}},
             {},
             {{0x84A58108u, 0x84A58560u - 0x84A58108u}, {0x83B3EC60u, 13 * 28}},
             {{0x84A5855Cu, 0x00003FFFu}}};
  uint32_t source = 0x820B8F74u;
  for (uint32_t k = 0; k < 13; ++k) {
    if (k > 0) source -= (item_sizes[k] + 3) & ~3u;
    c.pieces.push_back({items[k], item_sizes[k], source});
  }
  // Checks the downward walk itself: the last twelve items take 9 * 52 + 32 + 44 + 24 = 568 bytes
  // with padding, and 0x820B8F74 - 568 is 0x820B8D3C.
  EXPECT_EQ(source, 0x820B8D3Cu);
  c.pieces.push_back({graphics[0], 96, 0x820B8FA8u});
  // Eleven offsets: the first ten reach records 0 to 9, from 0x0016 in steps of 28, and the last
  // is 0. Records 10 to 12 are not reached from this table, only through the pointer table.
  c.pieces.push_back({graphics[1], 22, 0,
                      Words({0x0016, 0x0032, 0x004E, 0x006A, 0x0086, 0x00A2, 0x00BE, 0x00DA, 0x00F6, 0x0112, 0}),
                      0x84A58544u});
  for (uint32_t k = 0; k < 13; ++k) {
    // Staging statics run downwards while the records run upwards, so record 12's static is the
    // lowest, at 0x83B3EC60, directly behind the graphics' pointer table.
    const uint32_t staging = 0x83B3EDB0u - 28 * k;
    // The duration and image word are the executable's bytes of the staging static.
    const std::vector<uint8_t> head = {uint8_t(0x10 + k), 0x22, 0x80, uint8_t(k)};
    c.preset.push_back({staging, head});
    std::vector<uint8_t> record = head;
    const std::vector<uint8_t> item = Longs({items[k]});
    record.insert(record.end(), item.begin(), item.end());
    record.insert(record.end(), 16, 0);
    const std::vector<uint8_t> self = Longs({graphics[2 + k]});
    record.insert(record.end(), self.begin(), self.end());
    // A record is 28 bytes: the four preset bytes, the item's address at 4, sixteen zeros, and the
    // record's own pool address at 24. The closing pair, 4 and 24, marks the two words that hold
    // addresses.
    c.pieces.push_back({graphics[2 + k], 28, 0, record, staging, {4, 24}});
  }
  return c;
}

// Holds only the fields that vary between entries; SpawnCase adds the fixed bytes and the row's
// type to make the 12 bytes of an entry.
struct SpawnEntry {
  uint8_t sub_index;
  uint8_t byte5;
  uint16_t x;
  uint16_t y;
};
struct SpawnRow {
  uint32_t temporary;
  uint32_t address;
  uint32_t bytes;
  uint16_t header;
  uint8_t type;
  std::vector<SpawnEntry> entries;
};

// The rows are built on the first call and kept, so the reference returned stays valid for the
// whole run.
const std::vector<SpawnRow>& SpawnRows() {
  static const std::vector<SpawnRow> rows = {
#include "tests/guest/data_tables/group2/spawn_lists17_rows.inc"
  };
  return rows;
}

UnitCase SpawnCase() {
  // The pool start stands at both ends of the pointer list, around the 17 list addresses. The
  // 17-word table copied to the pool leaves both out, hence the begin() + 1 and end() - 1 below.
  std::vector<uint32_t> entries = {0x84A58580u};
  for (const SpawnRow& r : SpawnRows()) entries.push_back(r.address);
  entries.push_back(0x84A58580u);
  UnitCase c{"seventeen spawn lists",
             {addr::SpawnLists17_Init, addr_b::SpawnLists17_Init, &guest::SpawnLists17_Init},
             {{addr::SpawnLists17_InitPointers, addr_b::SpawnLists17_InitPointers, &guest::SpawnLists17_InitPointers}},
             {addr::SpawnLists17_InitPointers, kDataInitHookPoint, kDataInitHookPoint},
             {{0x83B3EDD0u, entries}},
             {},
             {{0x84A58580u, 0x84A58E50u - 0x84A58580u}},
             {{0x84A58E4Cu, 0x0003FFFFu}}};
  // All 17 words of the list pointer table hold addresses, so every word's offset, 0 to 64, is
  // marked.
  std::vector<uint32_t> words;
  for (uint32_t j = 0; j < 17; ++j) words.push_back(4 * j);
  c.pieces.push_back({0x84A58580u, 68, 0, Longs(std::vector<uint32_t>(entries.begin() + 1, entries.end() - 1)),
                      0x84A58E08u, words});
  for (const SpawnRow& r : SpawnRows()) {
    std::vector<uint8_t> list = Words({r.header});
    for (const SpawnEntry& e : r.entries) {
      // Coordinates are stored high byte first. With sub_index 0, type 0x6F, byte5 0, x 0x70 and y
      // 0x30 an entry becomes 08 00 6F 00 FF 00 00 00 00 70 00 30, as SpawnListEdges expects for
      // the first list.
      list.insert(list.end(), {8, e.sub_index, r.type, 0, 0xFF, e.byte5, 0, 0, uint8_t(e.x >> 8), uint8_t(e.x),
                               uint8_t(e.y >> 8), uint8_t(e.y)});
    }
    // A list is its two-byte header plus 12 bytes per entry, so a row whose byte count disagrees
    // with its entries is caught before anything is run.
    EXPECT_EQ(list.size(), r.bytes);
    c.pieces.push_back({r.address, r.bytes, 0, list, r.temporary});
  }
  return c;
}

class Group2TablesTest : public data_tables_test::UnitTest {};

TEST_F(Group2TablesTest, BuildInBothImages) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    for (const UnitCase& c : {GridCase(), QuoteCase(), PaletteCase(), Type22Case(), SpawnCase()}) {
      SCOPED_TRACE(c.name + (image == guest::Image::Base013 ? " (image A)" : " (image B)"));
      RunCase(c);
    }
  }
}

TEST_F(Group2TablesTest, GridLayoutEdges) {
  const UnitCase c = GridCase();
  EXPECT_EQ(c.pieces[11].source, 0x820AAE64u);  // block 11
  EXPECT_EQ(c.pieces[60].source, 0x820AA728u);      // block 60
  // Block 60 is the last, and the two bytes right behind it are read further down and must be
  // zero.
  EXPECT_EQ(c.pieces[60].address + 44, 0x84A48882u);
  Prepare(c);
  Build(c);
  // An entry number's block: entries 4 and 5 name block 5, entries 8 to 14 block 8.
  const uint32_t table = U32(0x83B3DDD0u);
  // Pointer slot 0 is the offset table, so slot n is block n. Entry 4 holds 0x0106, which from
  // 0x84A47F78 gives 0x84A4807E, block 5's address.
  EXPECT_EQ(table + U16(table + 2 * 4), U32(0x83B3DDD0u + 4 * 5));
  EXPECT_EQ(table + U16(table + 2 * 14), U32(0x83B3DDD0u + 4 * 8));
  EXPECT_EQ(U32(0x83B3DDD0u + 4 * 12), 0x84A48160u);
  EXPECT_EQ(U16(0x84A48882u), 0u);
  // A guard bit set before the first run leaves the temporary unbuilt: its zeros go over the offset table.
  Prepare(c);
  // The guard has to be set after Prepare and before Build. The zeros reaching the pool show that
  // the guard stops only the building of the temporary; the copy out of it still runs.
  PutU32(0x84A48910u, 1);
  for (uint32_t i = 0; i < 134; ++i) PutU8(0x84A48888u + i, 0);
  Build(c);
  EXPECT_EQ(Bytes(0x84A47F78u, 134), std::vector<uint8_t>(134, 0));
}

// Slot s of the quote header reaches text max(0, s - 12); the texts are 1,158 bytes from the block's 65th
// byte in both images (where the localisation hook looks for their lines); odd texts leave the next one at an
// odd address.
TEST_F(Group2TablesTest, QuoteSlotsAndBlock) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    const UnitCase c = QuoteCase();
    Prepare(c);
    Build(c);
    const uint32_t block = In(0x84A4AF60u);
    EXPECT_EQ(U32(In(0x83B3E320u)), block);
    // The first text lies 64 bytes into the block, behind the slots. The address is written out
    // for each image, so this does not depend on In() being right.
    EXPECT_EQ(U32(In(0x83B3E320u) + 4), image == guest::Image::Base013 ? 0x84A4AFA0u : 0x84A4B4C0u);
    for (uint32_t s = 0; s < 32; ++s) {
      const uint32_t text = s < 13 ? 0 : s - 12;
      EXPECT_EQ(block + U16(block + 2 * s), U32(In(0x83B3E320u) + 4 * (text + 1))) << s;
    }
    // Pointer 4 is the fourth text, at offset 0x011D, since the third text's 81 bytes leave it on
    // an odd address.
    EXPECT_EQ(U32(In(0x83B3E320u) + 4 * 4), In(0x84A4B07Du));
    EXPECT_EQ(U32(In(0x83B3E320u) + 4 * 20) + 57 - (block + 64), 1158u);
  }
}

// Choices 10 and 11 of sets 0 to 15 reach block 0 and choice 12 the set's own table; set 16 reaches block 0
// for choices 0 to 10 and block 1 for 11.
TEST_F(Group2TablesTest, PaletteChoices) {
  const UnitCase c = PaletteCase();
  Prepare(c);
  Build(c);
  const uint32_t top = U32(0x83B3E920u);
  for (uint32_t s = 0; s < 17; ++s) {
    // Follows the offsets as a reader of the table would: the top table gives the set, the set
    // table gives the block, each offset counting from the table that holds it.
    const uint32_t set = top + U16(top + 2 * s);
    EXPECT_EQ(set, U32(0x83B3E920u + 4 * (1 + 11 * s))) << s;
    for (uint32_t choice = 0; choice < 13; ++choice) {
      const uint32_t block = set + U16(set + 2 * choice);
      uint32_t expected;
      if (choice == 12) {
        expected = set;
      } else if (s < 16) {
        expected = U32(0x83B3E920u + 4 * (2 + 11 * s + (choice < 10 ? choice : 0)));
      } else {
        // Pointer 177 is set 16's table, so 178 and 179 are its two blocks.
        expected = U32(0x83B3E920u + 4 * (choice == 11 ? 179 : 178));
      }
      EXPECT_EQ(block, expected) << s << " " << choice;
    }
  }
  // Set 16's offset is 34 + 1,664 * 16 = 26,658 = 0x6822, the largest in the top table and still
  // within 16 bits.
  EXPECT_EQ(U16(top + 32), 0x6822u);
}

// The staging statics keep their first four bytes; a second run restages nothing and leaves both pools.
TEST_F(Group2TablesTest, Type22RecordsLoopOnThemselves) {
  const UnitCase c = Type22Case();
  Prepare(c);
  Build(c);
  for (uint32_t k = 0; k < 13; ++k) {
    // Pointers 0 and 1 are the 96-byte block and the offset table, so record k is pointer 2 + k.
    const uint32_t record = U32(0x83B3EC24u + 4 * (2 + k));
    EXPECT_EQ(U32(record + 24), record) << k;
    // The address words inside a record are therefore not aligned to 4 bytes either.
    EXPECT_EQ(record % 4, 2u) << k;
  }
  EXPECT_EQ(U32(0x83B3EC24u + 4 * 12), 0x84A58296u);
  EXPECT_EQ(U32(0x83B3EC24u + 4 * 14), 0x84A582CEu);
}

TEST_F(Group2TablesTest, SpawnListEdges) {
  const UnitCase c = SpawnCase();
  Prepare(c);
  Build(c);
  EXPECT_EQ(Bytes(0x84A585C4u, 14),
            (std::vector<uint8_t>{0x00, 0x06, 0x08, 0x00, 0x6F, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x70, 0x00, 0x30}));
  // Word 16 is the last list's address. The address read two lines down lies 26 bytes into it, the
  // length of a header and two entries.
  EXPECT_EQ(U32(0x84A58580u + 4 * 16), 0x84A589B0u);
  EXPECT_EQ(U16(0x84A589B0u), 0x0001u);
  EXPECT_EQ(U16(0x84A589CAu), 0u);
  // A guard bit set before the first run: the list pointer table's zeros are copied.
  Prepare(c);
  // Only bit 0 is set, so the other 17 guard bits are still clear; the zeroed table shows that bit
  // 0 stands for the list pointer table.
  PutU32(0x84A58E4Cu, 1);
  Build(c);
  EXPECT_EQ(Bytes(0x84A58580u, 68), std::vector<uint8_t>(68, 0));
}

}  // namespace group2_tables_test
