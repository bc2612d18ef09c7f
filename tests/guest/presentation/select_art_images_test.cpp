// The arcade image set and the palette groups: the 37 image descriptions and entries in order with their
// build codes, sizes and numbers, the video register block's starting state; the group records and slot
// uploads for a set of counts; and the frame callback's uploads for each enabled group.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/presentation/select_art_fixture.h"

namespace {

using namespace select_art_test;

// Three routines run against synthetic guest memory with their service calls stubbed, and the
// tests judge them by the recorded arguments and the words left behind. They share guest state:
// the set-up writes the thresholds, the level and the source word that the frame callback reads,
// and the assignment writes the group records whose counts and offsets the callback turns into
// uploads. Each test seeds the words it needs, so none depends on another having run first.
constexpr uint32_t kImageSet = 0x83BE9358u, kImageEntries = 0x83BE9360u, kPixelBufferWord = 0x83E09EB8u;
constexpr uint32_t kPixels = 0x40400000u;
constexpr uint32_t kGroups = 0x83BE9348u;
constexpr uint32_t kEnable = 0x83BE84C4u, kLevel = 0x83BE84BCu, kThresholds = 0x83BE84C0u;
constexpr uint32_t kSource = 0x83BE84E4u, kSourceBuffer = 0x40500000u;
constexpr uint32_t kPendingFlag = 0x83CD52F4u;

using SelectArtImagesTest = SelectArtTest;

// Each image costs a describe call and then a copy call, so entry e sits at calls 2e and 2e + 1,
// and the four closing calls take indices 74 to 77.
TEST_F(SelectArtImagesTest, TheSetUpDescribesThirtySevenImagesAndHandsThemOver) {
  PutU32(kPixelBufferWord, kPixels);
  const uint32_t regions[6] = {0x83E09E78u, 0x83E09E7Cu, 0x83E09E80u, 0x83E09E84u, 0x83E09E88u, 0x83E09E8Cu};
  // Every region word gets a different value, so a swapped or repeated copy into the register
  // block shows up.
  for (uint32_t i = 0; i < 6; ++i) PutU32(regions[i], 0x41000000u + 0x10000u * i);
  PutU32(0x82000AE8u, 0x3F800000u);
  PutU32(0x82001A2Cu, 0x40000000u);
  PutU32(0x82001A28u, 0x40400000u);
  // These three words start as all ones because the set-up must clear them; starting from zero, a
  // missing store would go unnoticed.
  PutU32(0x83BE9354u, 0xFFFFFFFFu);
  PutU16(0x83BE849Cu, 0xFFFF);
  PutU16(kLevel, 0xFFFF);
  // The description service fills the descriptor it is given; the copy must take that same descriptor.
  std::vector<uint32_t> descriptors;
  Stub(addr::ArcadeSvc_DescribeImage, [&](vela::PPCContext& c, uint8_t* b) {
    descriptors.push_back(c.r3.u32);
    // Word i of the descriptor becomes the build code plus i, a pattern that untouched zero memory
    // cannot match.
    for (uint32_t i = 0; i < 44; i += 4) vela::Store32(b, c.r3.u32 + i, c.r5.u32 + i);
  });
  std::vector<bool> copied_filled;
  Stub(addr::ArcadeSvc_CopyRecord44, [&](vela::PPCContext& c, uint8_t* b) {
    // Checked during the call, while the descriptor still holds this image's data: the word at 40
    // must equal the first word plus 40. The frame may be reused once the call returns.
    copied_filled.push_back(vela::Load32(b, c.r4.u32 + 40) == vela::Load32(b, c.r4.u32) + 40);
  });
  StubAll({addr::ArcadeSvc_SetImageDirectory, addr::ArcadeSvc_CreateImage, addr::Stub_Args1});
  const auto before = Snapshot();
  Call(addr::ArcadeImages_Setup);

  const auto& calls = Calls();
  // Stops the test here on a wrong count, since the fixed indices below would otherwise run past
  // the recorded calls.
  ASSERT_EQ(calls.size(), 2u * 37 + 4);
  const struct {
    uint32_t first, last, number, code, width, height;
  } runs[] = {{0, 1, 256, 2304, 512, 256}, {2, 35, 258, 1280, 256, 256}, {36, 36, 292, 256, 256, 256}};
  // Numbers rise by one within a run and carry on across runs: entry 35 gets 258 + 33 = 291, and
  // entry 36 starts its run at 292.
  for (const auto& run : runs) {
    for (uint32_t e = run.first; e <= run.last; ++e) {
      SCOPED_TRACE(e);
      const auto& describe = calls[2 * e];
      const auto& copy = calls[2 * e + 1];
      EXPECT_EQ(describe.target, addr::ArcadeSvc_DescribeImage);
      EXPECT_EQ(describe.r4(), kPixels);
      EXPECT_EQ(describe.r5(), run.code);
      EXPECT_EQ(describe.r6(), run.width);
      // r[0] is r3, so r[4] is r7, the fifth argument.
      EXPECT_EQ(uint32_t(describe.r[4]), run.height);
      EXPECT_EQ(copy.target, addr::ArcadeSvc_CopyRecord44);
      EXPECT_EQ(copy.r3(), kImageEntries + 12 * e);
      EXPECT_EQ(copy.r4(), describe.r3());
      EXPECT_EQ(copy.r5(), run.number + (e - run.first));
      EXPECT_EQ(copy.r6(), 0x40800000u);
    }
  }
  for (const bool filled : copied_filled) EXPECT_TRUE(filled);
  // The descriptor lies in the routine's own frame.
  EXPECT_LT(descriptors[0], kStackTop);
  EXPECT_GE(descriptors[0] + 44, kStackTop - 0x200);
  EXPECT_EQ(calls[74].target, addr::ArcadeSvc_SetImageDirectory);
  EXPECT_EQ(calls[74].r3(), kImageSet);
  EXPECT_EQ(calls[75].target, addr::ArcadeSvc_CreateImage);
  EXPECT_EQ(calls[75].r3(), kImageSet);
  EXPECT_EQ(calls[76].target, addr::Stub_Args1);
  EXPECT_EQ(calls[76].r3(), 0u);
  EXPECT_EQ(calls[77].target, addr::Stub_Args1);
  EXPECT_EQ(calls[77].r3(), addr::PaletteGroups_FrameCallback);

  EXPECT_EQ(U32(kImageSet), kImageEntries);
  EXPECT_EQ(U32(kImageSet + 4), 37u);
  EXPECT_EQ(U32(0x83BE9354u), 0u);
  // The block is filled in descending address order: the first region word lands at 0x83BE84F8 and
  // the sixth at 0x83BE84E4, the word the frame callback later takes as its source.
  const uint32_t block[6] = {0x83BE84F8u, 0x83BE84F4u, 0x83BE84F0u, 0x83BE84ECu, 0x83BE84E8u, 0x83BE84E4u};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(U32(block[i]), 0x41000000u + 0x10000u * i) << i;
  EXPECT_EQ(U16(kThresholds), 0x6421);
  EXPECT_EQ(U16(kLevel), 0);
  EXPECT_EQ(U16(0x83BE849Cu), 0);
  EXPECT_EQ(U32(0x83BE951Cu), 0x3F800000u);
  EXPECT_EQ(U32(0x83BE9520u), 0x3F800000u);
  EXPECT_EQ(U32(0x83BE9524u), 0x40000000u);
  EXPECT_EQ(U32(0x83BE9528u), 0x40400000u);
  // The 12 bytes at 0x83BE9354 take in the cleared word and both image set words, and the 6 bytes
  // at kLevel reach the thresholds. The image entries are not listed, because the stubbed copy
  // writes nothing there.
  const auto changes = before.ChangesOutside({kStack, {0x83BE9354u, 12}, {0x83BE849Cu, 2}, {kLevel, 6},
                                              {0x83BE84E4u, 24}, {0x83BE951Cu, 16}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

struct GroupRecord {
  uint8_t first, count;
  uint16_t offset;
  bool operator==(const GroupRecord&) const = default;
};
// The int casts make the byte fields print as numbers instead of characters.
std::ostream& operator<<(std::ostream& out, const GroupRecord& r) {
  return out << "(" << int(r.first) << ", " << int(r.count) << ", " << r.offset << ")";
}

// Groups 0 and 1 both start at slot 2, and group 2 starts at 2 plus group 1's count. Offsets grow
// by 32 for each group with a nonzero count, negative ones included, while a zero count leaves its
// record alone. Uploads go to 256 plus the signed slot: with count 0x80 (-128) in group 1, group 2
// starts at -126, stored as 0x82, and uploads to 130 and 131.
TEST_F(SelectArtImagesTest, GroupsTakeTheirSlotsAndOffsetsInTurn) {
  constexpr GroupRecord kOld{0xAA, 0xAA, 0xAAAA};
  const struct {
    const char* what;
    uint8_t counts[3];
    GroupRecord records[3];
    std::vector<uint32_t> slots;
  } cases[] = {
      {"one, two and three palettes", {1, 2, 3}, {{2, 1, 0}, {2, 2, 32}, {4, 3, 64}},
       {258, 258, 259, 260, 261, 262}},
      {"only group 1", {0, 2, 0}, {kOld, {2, 2, 0}, kOld}, {258, 259}},
      {"none", {0, 0, 0}, {kOld, kOld, kOld}, {}},
      {"a negative count in group 0 uploads nothing and keeps slot 2", {0xFF, 2, 1},
       {{2, 0xFF, 0}, {2, 2, 32}, {4, 1, 64}}, {258, 259, 260}},
      {"a negative count in group 1 moves the slot back", {3, 0x80, 2},
       {{2, 3, 0}, {2, 0x80, 32}, {0x82, 2, 64}}, {258, 259, 260, 130, 131}},
  };
  PutU32(kPixelBufferWord, kPixels);
  Stub(addr::Stub_Args4Ret0);
  constexpr uint32_t kCounts = 0x40600000u;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Refilled for every case, so a record the routine skips still reads as kOld and not as the
    // previous case's result.
    for (int k = 0; k < 3; ++k) {
      PutU8(kGroups + 4 * k, kOld.first);
      PutU8(kGroups + 4 * k + 1, kOld.count);
      PutU16(kGroups + 4 * k + 2, kOld.offset);
      PutU8(kCounts + k, c.counts[k]);
    }
    const auto before = Snapshot();
    Call(addr::PaletteGroups_Assign, kCounts);
    for (int k = 0; k < 3; ++k) {
      const GroupRecord got{U8(kGroups + 4 * k), U8(kGroups + 4 * k + 1), U16(kGroups + 4 * k + 2)};
      EXPECT_EQ(got, c.records[k]) << "group " << k;
    }
    std::vector<uint32_t> slots;
    for (const auto& call : CallsTo(addr::Stub_Args4Ret0)) {
      slots.push_back(call.r3());
      EXPECT_EQ(call.r4(), kPixels);
      EXPECT_EQ(call.r5(), 0x40000000u);
      EXPECT_EQ(call.r6(), 0u);
    }
    EXPECT_EQ(slots, c.slots);
    const auto changes = before.ChangesOutside({{kGroups, 12}, kStack});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

// Thresholds 0x6421: group 0 from level 2, group 1 from level 4, group 2 from level 6.
TEST_F(SelectArtImagesTest, TheFrameCallbackHandsOnEachEnabledGroupThatHasReachedItsLevel) {
  const struct {
    const char* what;
    uint16_t enable;
    int16_t level;
    uint8_t counts[3];
    uint16_t offsets[3];
    std::vector<uint32_t> groups;
  } cases[] = {
      {"all enabled, every level reached", 0xE, 7, {1, 1, 1}, {0, 32, 64}, {0, 1, 2}},
      {"level 4", 0xE, 4, {1, 1, 1}, {0, 32, 64}, {0, 1}},
      {"level 1", 0xE, 1, {1, 1, 1}, {0, 32, 64}, {}},
      {"a negative level", 0xE, -1, {1, 1, 1}, {0, 32, 64}, {}},
      {"only group 0 enabled", 0x3, 7, {1, 1, 1}, {0, 32, 64}, {0}},
      {"group 1 without palettes", 0xE, 7, {1, 0, 2}, {0, 32, 32}, {0, 2}},
      {"a negative palette count still counts", 0x4, 7, {0, 0x90, 0}, {0, 0xFFE0, 0}, {1}},
  };
  PutU32(kSource, kSourceBuffer);
  PutU16(kThresholds, 0x6421);
  StubAll({addr::Stub_Args1, addr::Stub_Args3});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU16(kEnable, c.enable);
    PutU16(kLevel, uint16_t(c.level));
    for (int k = 0; k < 3; ++k) {
      PutU8(kGroups + 4 * k + 1, c.counts[k]);
      PutU16(kGroups + 4 * k + 2, c.offsets[k]);
    }
    const auto before = Snapshot();
    Call(addr::PaletteGroups_FrameCallback);
    const auto uploads = CallsTo(addr::Stub_Args3);
    // Must hold before the loop, which indexes the expected groups by upload position.
    ASSERT_EQ(uploads.size(), c.groups.size());
    for (size_t i = 0; i < uploads.size(); ++i) {
      const uint32_t k = c.groups[i];
      // The offset is sign-extended before scaling: 32 gives 512, and 0xFFE0 (-32) gives -512,
      // seen in the register as 0xFFFFFE00.
      EXPECT_EQ(uploads[i].r3(), uint32_t(int32_t(int16_t(c.offsets[k])) * 16));
      EXPECT_EQ(uploads[i].r4(), 512u);
      // The source block follows the group number, not the upload's position: with group 1 empty,
      // group 2 is the second upload but still reads from 3072 bytes in.
      EXPECT_EQ(uploads[i].r5(), kSourceBuffer + 1024 * (k + 1));
    }
    EXPECT_TRUE(CallsTo(addr::Stub_Args1).empty());
    EXPECT_TRUE(before.ChangesOutside({kStack}).empty());
  }
}

// A nonzero flag yields one upload of 1024 from the address just after the flag word, preceded by
// a Stub_Args1 call with 0. The callback clears the flag itself, and because Call empties the call
// log first, the last check covers the second run alone.
TEST_F(SelectArtImagesTest, TheFrameCallbackSendsAPendingUploadOnce) {
  StubAll({addr::Stub_Args1, addr::Stub_Args3});
  PutU32(kPendingFlag, 5);
  Call(addr::PaletteGroups_FrameCallback);
  EXPECT_EQ(U32(kPendingFlag), 0u);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Stub_Args1, addr::Stub_Args3}));
  EXPECT_EQ(Calls()[0].r3(), 0u);
  EXPECT_EQ(Calls()[1].r3(), 0u);
  EXPECT_EQ(Calls()[1].r4(), 1024u);
  EXPECT_EQ(Calls()[1].r5(), 0x83CD52F8u);
  Call(addr::PaletteGroups_FrameCallback);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
