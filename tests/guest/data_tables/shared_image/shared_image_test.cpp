// The shared animation image built on synthetic memory: its tables, lists, records and pointers, the guard
// bits, the copies and the stack frame, in both images.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "guest/data_tables/shared_image/routines.h"
#include "guest/data_tables/shared_image/shared_image_layout.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::ImageScope;
namespace layout = guest::shared_image_layout;

constexpr uint32_t kImageEnd = 0x8485B43Au;
constexpr uint32_t kParts = 0x8485B440u;
constexpr uint32_t kPartsEnd = 0x8485C0D0u;
constexpr uint32_t kListsAndGuards = 0x8485C0D0u;
constexpr uint32_t kListsAndGuardsEnd = 0x8485C17Cu;
constexpr uint32_t kFrameTemplates = 0x83A4F780u;
constexpr uint32_t kFrameTemplatesEnd = 0x83A5520Cu;
constexpr uint32_t kPartCount = 131;
constexpr uint32_t kImageSize = 23090;

constexpr uint32_t kLists[13] = {0, 7, 11, 20, 27, 40, 55, 64, 71, 74, 77, 90, 105};
// The items that begin with frame number 0 (lead-ins) and 3 (their loops) of the frame-number pairs.
constexpr uint32_t kLeadIns[19] = {41, 43, 45, 49, 51, 53, 72, 91, 93, 95, 99, 101, 103, 106, 108, 110, 114, 116, 118};
// The single-record looping items whose only record must end its sequence.
constexpr uint32_t kSingleLoops[4] = {48, 63, 98, 113};

class SharedImageTest : public GuestTest {
 protected:
  // Moves an image A address into the running image (the synthetic image B keeps the tables and templates
  // 0x80 higher and the image, parts, list templates and guard words 0x520 higher).
  static uint32_t In(uint32_t address) { return guest::GA(address); }

  // The parts helper stores a synthetic part table (part j 24 bytes after part j - 1) as the real one would.
  void StubParts() {
    Stub(guest::GA(guest::addr::SharedImage_CopyParts), [this](vela::PPCContext&, uint8_t*) {
      for (uint32_t j = 0; j < kPartCount; ++j) PutU32(In(layout::kSharedImage_PartTable) + 4 * j, In(kParts) + part_step_ * j);
    });
    Stub(guest::GA(guest::addr::DebugOutputSink));
    StubMemoryCopy(guest::GA(guest::addr::Console_memcpy));
  }

  void Prepare(guest::Image image) {
    if (image != guest::Image::Base013) {
      Install(guest::addr_b::SharedImage_Build, &guest::SharedImage_Build);
      Install(guest::addr_b::SharedImage_FillItemTable, &guest::SharedImage_FillItemTable);
      Install(guest::addr_b::DataInitHookPoint, &guest::DataInitHookPoint);
    } else {
      InstallTable(guest::routine_lists::data_tables_shared_image);
    }
    StubParts();
    // The first four bytes of every frame template come with the executable: a duration and an image word
    // that say what the image needs of them.
    for (uint32_t k = 0; k < layout::kItems; ++k) {
      if (IsList(k)) continue;
      uint16_t word = 0;
      for (const uint32_t s : kSingleLoops) word = k == s ? 0x8000 : word;
      for (const uint32_t l : kLeadIns) word = k == l + 1 ? 0x0003 : word;
      PutU16(In(layout::kTemplates[k]), uint16_t(1 + k % 3));
      PutU16(In(layout::kTemplates[k]) + 2, word);
    }
  }

  static bool IsList(uint32_t k) {
    for (const uint32_t l : kLists) {
      if (l == k) return true;
    }
    return false;
  }

  void Build() {
    ctx().r1.u64 = kStackTop;
    CallGuest(In(guest::addr::SharedImage_Build));
  }

  uint32_t Item(uint32_t k) const { return U32(In(layout::kSharedImage_ItemTable) + 4 * k); }
  uint32_t ItemSize(uint32_t k) const { return (k == 119 ? In(kImageEnd) : Item(k + 1)) - Item(k); }

  uint32_t part_step_ = 24;
};

TEST_F(SharedImageTest, OneCallFillsTheTablesGuardsAndImage) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    Prepare(image);
    const auto before = Snapshot();
    Build();
    EXPECT_EQ(ctx().r1.u64, kStackTop);
    EXPECT_EQ(ctx().lr, kTestReturn);
    // The item table: item 0 at the image's start, item 119 292 bytes before its end.
    EXPECT_EQ(Item(0), In(layout::kSharedAnimImage));
    EXPECT_EQ(Item(119), In(0x8485B316u));
    EXPECT_EQ(Item(119) + 292, In(kImageEnd));
    EXPECT_EQ(Item(71), In(0x848594FEu));
    EXPECT_EQ(In(kImageEnd) - In(layout::kSharedAnimImage), kImageSize);
    const uint32_t guards[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x00FFFFFFu};
    for (uint32_t g = 0; g < 4; ++g) EXPECT_EQ(U32(In(layout::kGuardWords[g])), guards[g]) << g;
    EXPECT_EQ(Bytes(In(layout::kSharedAnimImage), 8), (std::vector<uint8_t>{0x00, 0x08, 0x00, 0x84, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Bytes(Item(71), 4), (std::vector<uint8_t>{0x00, 0x04, 0x00, 0x00}));
    EXPECT_EQ(Bytes(In(0x8485C10Cu), 4), Bytes(Item(71), 4));
    // Every item equals its template byte for byte.
    for (uint32_t k = 0; k < layout::kItems; ++k) {
      const uint32_t size = ItemSize(k);
      EXPECT_EQ(Bytes(Item(k), size), Bytes(In(layout::kTemplates[k]), size)) << k;
    }
    // The helpers in order, then 119 block copies in item order (item 71 goes a byte at a time).
    const auto calls = Calls();
    ASSERT_EQ(calls.size(), 2u + 1u + 119u);
    EXPECT_EQ(calls[0].target, guest::GA(guest::addr::DebugOutputSink));
    EXPECT_EQ(calls[1].target, guest::GA(guest::addr::DebugOutputSink));
    EXPECT_EQ(calls[2].target, guest::GA(guest::addr::SharedImage_CopyParts));
    uint32_t k = 0;
    for (size_t c = 3; c < calls.size(); ++c, ++k) {
      if (k == 71) ++k;
      EXPECT_EQ(calls[c].target, guest::GA(guest::addr::Console_memcpy));
      EXPECT_EQ(uint32_t(calls[c].r[0]), Item(k)) << k;
      EXPECT_EQ(uint32_t(calls[c].r[1]), In(layout::kTemplates[k])) << k;
      EXPECT_EQ(uint32_t(calls[c].r[2]), ItemSize(k)) << k;
    }
    // The stack frame: the return address 8 below the caller's r1, the back chain, the copy pointers.
    const uint32_t sp = kStackTop - 576;
    EXPECT_EQ(U32(kStackTop - 8), kTestReturn);
    EXPECT_EQ(U32(sp), kStackTop);
    EXPECT_EQ(U32(sp + 80), Item(0));
    EXPECT_EQ(U32(sp + 80 + 4 * 70), Item(70));
    EXPECT_EQ(U32(sp + 364), Item(71));
    EXPECT_EQ(U32(sp + 368), Item(71));
    EXPECT_EQ(U32(sp + 372), In(0x8485C10Cu));
    EXPECT_EQ(U32(sp + 376), Item(72));
    EXPECT_EQ(U32(sp + 564), Item(119));
    // Nothing outside the image, its tables, templates, guard words, parts table and the stack frame.
    const auto changes = before.ChangesOutside({{In(layout::kSharedAnimImage), kImageSize},
                                                {In(layout::kSharedImage_PartTable), 4 * (kPartCount + layout::kItems)},
                                                {In(kFrameTemplates), kFrameTemplatesEnd - kFrameTemplates},
                                                {In(kListsAndGuards), kListsAndGuardsEnd - kListsAndGuards},
                                                {sp - 96, 96 + 576}});  // the hook point's frame below
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    // Frame templates: the first four bytes of each are the executable's, never written.
    for (uint32_t i = 0; i < layout::kItems; ++i) {
      if (IsList(i)) continue;
      EXPECT_EQ(U16(In(layout::kTemplates[i])), uint16_t(1 + i % 3)) << i;
    }
    ClearCalls();
  }
}

// The stored list offsets, and every animation walked as the arcade program steps it: each closes into a
// loop over its own last item, every record's part lies in the parts area, and every record is reached.
TEST_F(SharedImageTest, ListsLeadToEveryRecordAndEveryPointerStaysInside) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    Prepare(image);
    Build();
    const std::map<uint32_t, std::vector<uint16_t>> kOffsets = {
        {0, {8, 132, 256}},
        {7, {8, 396, 784}},
        {11, {18, 742, 1658, 3010, 3590, 4290, 2766, 5134}},
        {20, {8, 204, 400}},
        {27, {14, 402, 790, 1178, 1566, 1954}},
        {40, {16, 380, 744, 1108, 1664, 2028, 2392}},
        {55, {10, 518, 1026, 1534}},
        {64, {8, 252, 496}},
        {71, {4}},
        {74, {6, 1114}},
        {77, {14, 138, 262, 386, 510, 634}},
        {90, {16, 380, 744, 1108, 1664, 2028, 2392}},
        {105, {16, 380, 744, 1108, 1664, 2028, 2392}}};
    const std::map<uint32_t, uint32_t> kListOffsets = {{0, 0},      {7, 380},    {11, 1552},  {20, 6930},  {27, 7526},
                                                       {40, 9868},  {55, 12624}, {64, 14354}, {71, 15094}, {74, 15462},
                                                       {77, 16820}, {90, 17578}, {105, 20334}};
    std::set<uint32_t> item_starts;
    for (uint32_t k = 0; k < layout::kItems; ++k) item_starts.insert(Item(k));
    std::set<uint32_t> records;
    std::set<uint32_t> loops;
    uint32_t list_bytes = 0;
    uint32_t animations = 0;
    for (const auto& [list, offsets] : kOffsets) {
      const uint32_t at = Item(list);
      EXPECT_EQ(at - In(layout::kSharedAnimImage), kListOffsets.at(list)) << list;
      for (size_t i = 0; i < offsets.size(); ++i) EXPECT_EQ(U16(at + 2 * i), offsets[i]) << list << "," << i;
      EXPECT_EQ(U16(at + 2 * offsets.size()), 0) << list;
      list_bytes += 2 * uint32_t(offsets.size() + 1);
      for (const uint16_t offset : offsets) {
        ++animations;
        uint32_t record = at + offset;
        uint32_t owner = record;  // the item that holds the current record
        for (int steps = 0; steps < 64; ++steps) {
          ASSERT_GE(record, In(layout::kSharedAnimImage));
          ASSERT_LT(record + 24, In(kImageEnd));
          if (item_starts.count(record)) owner = record;
          EXPECT_TRUE(records.insert(record).second) << "record reached twice at " << std::hex << record;
          const uint32_t part = U32(record + 4);
          EXPECT_GE(part, In(kParts));
          EXPECT_LT(part, In(kPartsEnd));
          if (U16(record + 2) & 0x8000) {
            EXPECT_EQ(U32(record + 24), owner) << "continue at " << std::hex << record;
            loops.insert(record + 24);
            break;
          }
          record += 24;
        }
      }
    }
    EXPECT_EQ(animations, 60u);
    EXPECT_EQ(list_bytes, 146u);
    EXPECT_EQ(records.size(), 946u);
    EXPECT_EQ(loops.size(), 60u);
    // Records, continue longs and lists tile the image without a gap.
    EXPECT_EQ(records.size() * 24 + loops.size() * 4 + list_bytes, kImageSize);
    ClearCalls();
  }
}

// What the build writes into the records, counted over the whole image: each field's values as the
// animation families give them (the first record's duration and image word of each item excepted).
TEST_F(SharedImageTest, RecordFieldsHoldTheFamiliesValues) {
  Prepare(guest::Image::Base013);
  Build();
  std::set<uint32_t> item_starts;
  for (uint32_t k = 0; k < layout::kItems; ++k) item_starts.insert(Item(k));
  std::map<uint16_t, int> durations, words;
  std::map<uint8_t, int> box_a, box_b, flag2, code;
  std::map<uint32_t, int> parts;
  int nonzero_reserved = 0;
  for (uint32_t k = 0; k < layout::kItems; ++k) {
    if (IsList(k)) continue;
    const uint32_t end = Item(k) + ItemSize(k);
    for (uint32_t r = Item(k); r + 24 <= end; r += 24) {
      if (r != Item(k)) {
        ++durations[U16(r)];
        ++words[U16(r + 2)];
      }
      ++parts[(U32(r + 4) - kParts) / 24];
      ++box_a[U8(r + 12)];
      ++box_b[U8(r + 13)];
      ++flag2[U8(r + 22)];
      ++code[U8(r + 23)];
      for (const uint32_t o : {8u, 9u, 10u, 11u, 14u, 15u, 16u, 17u, 18u, 19u, 20u, 21u}) nonzero_reserved += U8(r + o) != 0;
    }
  }
  EXPECT_EQ(nonzero_reserved, 0);
  EXPECT_EQ(durations, (std::map<uint16_t, int>{{1, 404}, {2, 177}, {3, 257}, {4, 1}}));
  std::map<uint16_t, int> expected_words = {{0x0000, 513}, {0x0001, 61}, {0x0002, 19},
                                            {0x800E, 19},  {0x8001, 21}, {0x8000, 16}};
  for (uint16_t w = 4; w <= 0x0D; ++w) expected_words[w] = 19;
  EXPECT_EQ(words, expected_words);
  EXPECT_EQ(box_a, (std::map<uint8_t, int>{{0x00, 183}, {0x01, 148}, {0x02, 129}, {0x03, 131}, {0x04, 16}, {0x05, 16},
                                           {0x06, 16},  {0x07, 38},  {0x08, 38},  {0x09, 41},  {0x0A, 45}, {0x0B, 51},
                                           {0x0C, 40},  {0x0D, 14},  {0x0E, 22},  {0x0F, 9},   {0x10, 3},  {0x11, 3},
                                           {0x12, 3}}));
  EXPECT_EQ(box_b, (std::map<uint8_t, int>{{0x00, 253}, {0x01, 676}, {0x02, 16}, {0x04, 1}}));
  EXPECT_EQ(flag2, (std::map<uint8_t, int>{{0x00, 918}, {0x01, 28}}));
  std::map<uint8_t, int> expected_codes = {{0xFE, 270}, {0x0D, 124}, {0x45, 98}, {0xFF, 77}, {0x40, 56},
                                           {0x02, 54},  {0x00, 39},  {0x01, 39}, {0x49, 30}, {0x22, 21},
                                           {0x2D, 21},  {0x34, 21}};
  for (const uint8_t c : {0x1D, 0x1E, 0x1F, 0x31, 0x32, 0x33}) expected_codes[c] = 16;
  EXPECT_EQ(code, expected_codes);
  EXPECT_EQ(parts[108], 125);
  EXPECT_EQ(parts[0], 51);
  EXPECT_EQ(parts[81], 24);
  EXPECT_EQ(parts[72], 3);
  for (const uint32_t unused : {116u, 125u, 126u, 127u, 128u}) EXPECT_EQ(parts.count(unused), 0u) << unused;
  EXPECT_EQ(parts.size(), 126u);
}

// Frame numbers of the staged shots: record n of a lead-in and its loop lies 24 x n bytes after the
// entry's first record and carries n, so a switch between sibling entries keeps the frame.
TEST_F(SharedImageTest, FrameNumberPairsNumberTheirRecordsAlike) {
  Prepare(guest::Image::Base013);
  Build();
  for (const uint32_t lead : kLeadIns) {
    for (uint32_t n = 0; n < 15; ++n) EXPECT_EQ(U16(Item(lead) + 24 * n + 2) & 0xFF, n) << lead << "," << n;
    EXPECT_EQ(U16(Item(lead) + 24 * 14 + 2), 0x800E) << lead;
  }
  // The item-90 and item-105 lists equal the item-40 list in every byte the build writes but the continue
  // longs and the first four bytes of each item.
  for (uint32_t i = 1; i <= 14; ++i) {
    const uint32_t size = ItemSize(40 + i);
    for (const uint32_t twin : {90u, 105u}) {
      ASSERT_EQ(ItemSize(twin + i), size);
      for (uint32_t b = 4; b < size; ++b) {
        const bool continue_long = size % 24 == 4 && b >= size - 4;
        if (!continue_long) EXPECT_EQ(U8(Item(twin + i) + b), U8(Item(40 + i) + b)) << twin + i << "+" << b;
      }
    }
  }
}

// A second call rewrites the tables but fills no template again: the image stays byte for byte.
TEST_F(SharedImageTest, SecondCallKeepsTheFirstCallsImage) {
  Prepare(guest::Image::Base013);
  Build();
  const auto image = Bytes(layout::kSharedAnimImage, kImageSize);
  part_step_ = 20;
  PutU32(layout::kSharedImage_ItemTable + 4 * 3, 0x12345678u);
  Build();
  EXPECT_EQ(Bytes(layout::kSharedAnimImage, kImageSize), image);
  EXPECT_EQ(Item(3), layout::kSharedAnimImage + 132);  // the table was filled again
}

// A guard bit already set suppresses its template's fill; the template is copied as it stands.
TEST_F(SharedImageTest, SetGuardBitCopiesTheTemplateUnfilled) {
  Prepare(guest::Image::Base013);
  PutU32(layout::kGuardWords[0], 1u << 7);                    // item 7's list
  PutU32(layout::kGuardWords[3], 1u << (100 - 96));           // item 100's records
  PutBytes(layout::kTemplates[7], {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11, 0x22});
  Build();
  EXPECT_EQ(Bytes(layout::kSharedAnimImage + 380, 8), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x11, 0x22}));
  EXPECT_EQ(U32(layout::kSharedAnimImage + 19314 + 4), 0u);  // item 100's first part pointer was never written
  EXPECT_EQ(U32(layout::kSharedAnimImage + 19242 + 4), kParts + 24 * 1);  // item 99, filled
  EXPECT_EQ(U32(layout::kGuardWords[0]), 0xFFFFFFFFu);
  EXPECT_EQ(U32(layout::kGuardWords[3]), 0x00FFFFFFu);
}

// The start-up hook point keeps a frame of its own and calls the debug sink, touching nothing else.
TEST_F(SharedImageTest, HookPointCallsTheSinkInItsOwnFrame) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    Prepare(image);
    const auto before = Snapshot();
    ctx().r1.u64 = kStackTop;
    CallGuest(In(guest::addr::DataInitHookPoint));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, guest::GA(guest::addr::DebugOutputSink));
    EXPECT_EQ(ctx().r1.u64, kStackTop);
    EXPECT_EQ(U32(kStackTop - 8), kTestReturn);
    EXPECT_EQ(U32(kStackTop - 96), kStackTop);
    const auto changes = before.ChangesOutside({{kStackTop - 96, 96}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    ClearCalls();
  }
}

}  // namespace
