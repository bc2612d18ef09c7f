// The eighth start-up group's units of several-frame records: the nine-frame sequence with two looping
// frames and the two animation lists with a two-frame loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/image.h"
#include "guest/data_tables/group13/routines.h"
#include "guest/data_tables/group14/routines.h"
#include "runtime/vela/ppc/memory.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group13_frame_sequences_test {

using data_tables_test::Longs;
using data_tables_test::Packed;
using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

// A nonzero word, so a record whose first word was cleared or overwritten differs from the
// expected bytes.
const std::vector<uint8_t> kLoadedWord = {0x00, 0x03, 0x00, 0x41};

// One frame of an expected record. For frame 0 the duration and image are ignored, because its
// first word comes from the loaded image, so callers pass zeros there.
struct F {
  uint16_t duration, image;
  uint32_t item;
};

// A record as the unit leaves it: frame 0's first word from the loaded image, later frames' duration and
// image word, item pointers, zero bytes and the continue address.
Piece Record(uint32_t address, uint32_t staging, const std::vector<F>& frames, uint32_t next) {
  // Each frame takes 24 bytes: a word, an item pointer and 16 zero bytes. `words` collects the
  // offsets of the address words, so two frames with a continue address give 4, 28 and 48 in a
  // record of 52 bytes.
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> words;
  for (size_t j = 0; j < frames.size(); ++j) {
    if (j == 0) {
      bytes = kLoadedWord;
    } else {
      const auto w = Words({frames[j].duration, frames[j].image});
      bytes.insert(bytes.end(), w.begin(), w.end());
    }
    words.push_back(uint32_t(bytes.size()));
    const auto item = Longs({frames[j].item});
    bytes.insert(bytes.end(), item.begin(), item.end());
    bytes.insert(bytes.end(), 16, 0);
  }
  // Zero means that the record has no continue address, and it then ends after its last frame.
  if (next != 0) {
    words.push_back(uint32_t(bytes.size()));
    const auto n = Longs({next});
    bytes.insert(bytes.end(), n.begin(), n.end());
  }
  return {address, uint32_t(bytes.size()), 0, bytes, staging, words};
}

// Takes the place of the nine-item builder but runs just that builder's table filler. The unit
// gets the pointers it reads, and no item bytes have to be supplied.
void NineItems(vela::PPCContext& ctx, uint8_t* base) { guest::DataInit_837C6760(ctx, base); }
// The 131-item builder's stand-in: it stores only entries 115 to 123, the items the sequence names.
void Items131(vela::PPCContext&, uint8_t* base) {
  for (uint32_t j = 0; j < 9; ++j) vela::Store32(base, guest::GA(0x83B550A8u + 4 * (115 + j)), guest::GA(0x84AEBBC6u + 12 * j));
}
void SixteenItems(vela::PPCContext& ctx, uint8_t* base) { guest::DataInit_837E3270(ctx, base); }

// The sequence has nine 24-byte frames and no continue address, so it ends at 0x84AE99E0 + 216 =
// 0x84AE9AB8, where the first looping record starts. The staging areas lie in the opposite order,
// the sequence's highest. Three records give three guard bits, hence 7.
UnitCase SequenceCase() {
  std::vector<F> sequence = {{0, 0, 0x84AEBBC6u}};
  for (uint32_t j = 1; j <= 8; ++j) sequence.push_back({4, 0, 0x84AEBBC6u + 12 * j});
  std::vector<uint32_t> named;
  for (uint32_t j = 0; j < 9; ++j) named.push_back(0x84AEBBC6u + 12 * j);
  UnitCase c{"nine-frame sequence",
             {addr::DataInit_837C86C0, addr_b::DataInit_837C86C0, &guest::DataInit_837C86C0},
             {{addr::DataInit_837C7258, addr_b::DataInit_837C7258, &guest::DataInit_837C7258},
              {addr::DataInit_837C7298, addr_b::FrameBlockSet5_BuildExtra, &NineItems},
              {addr::DataInit_837C73F8, addr_b::DataInit_837C73F8, &Items131}},
             {addr::DataInit_837C7258, kDataInitHookPoint, kDataInitHookPoint, addr::DataInit_837C7298,
              addr::DataInit_837C73F8},
             {{0x83B552B4u, {0x84AE99E0u, 0x84AE9AB8u, 0x84AE9AD4u}},
              {0x83B55084u, Packed(0x84AEBD48u, {234, 30, 80, 80, 72, 26, 26, 12, 50})},
              {0x83B550A8u + 4 * 115, named}},
             {Record(0x84AE99E0u, 0x83B552F8u, sequence, 0),
              Record(0x84AE9AB8u, 0x83B552DCu, {{0, 0, 0x84AEBF6Cu}}, 0x84AE9AB8u),
              Record(0x84AE9AD4u, 0x83B552C0u, {{0, 0, 0x84AEBF78u}}, 0x84AE9AD4u)},
             {{0x84AE99E0u, 0x84AE9AF0u - 0x84AE99E0u}, {0x84AEBFACu, 4}, {0x83B552C0u, 0x83B553D0u - 0x83B552C0u}},
             {{0x84AEBFACu, 7}},
             {{0x83B552F8u, kLoadedWord}, {0x83B552DCu, kLoadedWord}, {0x83B552C0u, kLoadedWord}}};
  return c;
}

// Sixteen blocks, two lists and fourteen records, give the guard value 0xFFFF. The list at
// 0x84AF8164 names the three four-frame records: its offset 0x006A leads to 0x84AF81CE. That
// record continues at 0x84AF8232, which loops to itself, while the record at 0x84AF816A loops on
// its own.
UnitCase TwoListLoopCase() {
  std::vector<uint32_t> records = {0x84AF8130u, 0x84AF8164u, 0x84AF816Au, 0x84AF81CEu, 0x84AF8232u, 0x84AF8296u};
  for (uint32_t k = 6; k <= 15; ++k) records.push_back(0x84AF82B6u + 28 * (k - 6));
  std::vector<uint32_t> items = {0x84AF83D0u, 0x84AF83E8u, 0x84AF8410u, 0x84AF8482u, 0x84AF84F4u, 0x84AF8500u};
  // The items from 6 on are 18 bytes apart although 17 bytes long, which leaves one unused byte
  // after each.
  for (uint32_t k = 6; k <= 15; ++k) items.push_back(0x84AF850Cu + 18 * (k - 6));
  UnitCase c{"two lists and a two-frame loop",
             {addr::DataInit_837E3750, addr_b::DataInit_837E3750, &guest::DataInit_837E3750},
             {{addr::DataInit_837E33B0, addr_b::DataInit_837E33B0, &guest::DataInit_837E33B0},
              {addr::DataInit_837E34F0, addr_b::DataInit_837E34F0, &SixteenItems}},
             {addr::DataInit_837E33B0, kDataInitHookPoint, kDataInitHookPoint, addr::DataInit_837E34F0},
             {{0x83B56F7Cu, records}, {0x83B56F3Cu, items}},
             {Record(0x84AF8130u, 0x83B5720Cu, {{0, 0, items[2]}, {0x14, 0x8000, items[3]}}, 0x84AF8130u),
              {0x84AF8164u, 6, 0, Words({0x0006, 0x006A, 0x00CE}), 0x84AF85E0u},
              Record(0x84AF816Au, 0x83B571A8u, {{0, 0, items[4]}, {3, 0, items[5]}, {6, 0, items[4]}, {3, 0x8000, items[5]}}, 0x84AF816Au),
              Record(0x84AF81CEu, 0x83B57140u, {{0, 0, items[4]}, {2, 0, items[5]}, {4, 0, items[4]}, {2, 0x8000, items[5]}}, 0x84AF8232u),
              Record(0x84AF8232u, 0x83B570D8u, {{0, 0, items[4]}, {1, 0, items[5]}, {2, 0, items[4]}, {1, 0x8000, items[5]}}, 0x84AF8232u),
              {0x84AF8296u, 32, 0,
               Words({0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x0020, 0x003C, 0x0058, 0x0074, 0x0090, 0x0020, 0x0020,
                      0x00AC, 0x0020, 0x0020, 0x00C8}),
               0x84AF85C0u}},
             {{0x84AF8130u, 0x84AF85ECu - 0x84AF8130u}, {0x83B56FBCu, 0x83B57240u - 0x83B56FBCu}},
             {{0x84AF85E8u, 0xFFFF}}};
  // These ten records hold one frame each and continue at themselves. Their pool addresses rise by
  // 28 while their staging addresses fall by 28, down to 0x83B56FBC for record 15.
  for (uint32_t k = 6; k <= 15; ++k) {
    c.pieces.push_back(Record(records[k], 0x83B570B8u - 28 * (k - 6), {{0, 0, items[k]}}, records[k]));
  }
  // The records are staged below 0x84000000 and keep a loaded first word, so they need one preset.
  // The two lists are staged at 0x84AF85C0 and 0x84AF85E0 and are built whole, so they get none.
  for (const Piece& p : c.pieces) {
    if (p.temporary < 0x84000000u) c.preset.push_back({p.temporary, kLoadedWord});
  }
  return c;
}

// The real builder runs here with its filler, so the pieces name read-only sources instead of
// literal bytes. It has no hook calls and no guard word. The range of 496 bytes runs from
// 0x84AF83D0 to 0x84AF85C0, one byte past the end of the last item.
UnitCase SixteenItemCase() {
  const uint32_t sources[16] = {0x820D5410u, 0x820DF244u, 0x820DF1D0u, 0x820DF158u, 0x820DF14Cu, 0x820DF140u,
                                0x820DF12Cu, 0x820DF118u, 0x820DF104u, 0x820DF0F0u, 0x820DF0DCu, 0x820D53FCu,
                                0x820D53E8u, 0x820D53D4u, 0x820D53C0u, 0x820DF0C8u};
  const uint32_t sizes[6] = {24, 40, 114, 114, 12, 12};
  std::vector<uint32_t> items = {0x84AF83D0u, 0x84AF83E8u, 0x84AF8410u, 0x84AF8482u, 0x84AF84F4u, 0x84AF8500u};
  for (uint32_t k = 6; k <= 15; ++k) items.push_back(0x84AF850Cu + 18 * (k - 6));
  UnitCase c{"sixteen items",
             {addr::DataInit_837E34F0, addr_b::DataInit_837E34F0, &guest::DataInit_837E34F0},
             {{addr::DataInit_837E3270, addr_b::DataInit_837E3270, &guest::DataInit_837E3270}},
             {addr::DataInit_837E3270},
             {{0x83B56F3Cu, items}},
             {},
             {{0x84AF83D0u, 496}},
             {}};
  for (uint32_t k = 0; k < 16; ++k) c.pieces.push_back({items[k], k < 6 ? sizes[k] : 17, sources[k]});
  return c;
}

class Group13FrameSequencesTest : public data_tables_test::UnitTest {};

TEST_F(Group13FrameSequencesTest, SequencesListsAndLoopsInBothImages) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    SCOPED_TRACE(image == guest::Image::Base013 ? "image A" : "image B");
    {
      SCOPED_TRACE("nine-frame sequence");
      RunCase(SequenceCase());
      // The result register is left at the last record copied, here the second looping record.
      EXPECT_EQ(ctx().r3.u32, In(0x84AE9AD4u));
    }
    {
      SCOPED_TRACE("two lists");
      RunCase(TwoListLoopCase());
      // This is record 15, 0x84AF82B6 + 28 * 9.
      EXPECT_EQ(ctx().r3.u32, In(0x84AF83B2u));
    }
  }
}

// The item builder leaves the byte after each 17-byte item alone.
TEST_F(Group13FrameSequencesTest, SixteenItemBuilderCopiesItsItems) {
  const UnitCase c = SixteenItemCase();
  RunCase(c);
  EXPECT_EQ(ctx().r3.u32, 0x84AF85AEu);
  // The case's range spans these spare bytes, so a write to one is checked for here on its own.
  for (uint32_t k = 6; k <= 15; ++k) EXPECT_EQ(U8(0x84AF850Cu + 18 * (k - 6) + 17), 0u) << k;
}

}  // namespace group13_frame_sequences_test
