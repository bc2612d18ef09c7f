// The stage set-up of the background planes: the plane set-ups by raw index (kind, stepping, layout and the
// cleared y offsets), the stage tables by adjusted index (limits, ground level, modes, positions, video
// control with record 0, the stage word), the set-up from +0x49A, and the stage's blank runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/arcade/fight_frame_fixture.h"

namespace fight_frame_stage_setup_test {

using pugil::testing::kArcadeWorkRam;
using pugil::testing::Targets;
using pugil::testing::fight_frame::FightFrameTest;
namespace addr = guest::addr;

constexpr uint32_t kPlanes[3] = {kArcadeWorkRam + 0xF00, kArcadeWorkRam + 0xF80, kArcadeWorkRam + 0x1000};
constexpr uint32_t kStage = kArcadeWorkRam + 0x480, kMode = kArcadeWorkRam + 0x496;
constexpr uint32_t kIndex49A = kArcadeWorkRam + 0x49A;
// These cells hold pointers to the layout tables, so the set-ups go through two reads: the cell,
// then the table entry for the index.
constexpr uint32_t kLayoutCells[3] = {0x83B41C70u, 0x83B41C74u, 0x83B41C78u};
constexpr uint32_t kKinds[3] = {0x83A32470u, 0x83A324B0u, 0x83A324F0u};
constexpr uint32_t kLayoutTables[3] = {0x40300000u, 0x40300100u, 0x40300200u};
constexpr uint32_t kStepTable = 0x83A32190u;

class FightStageSetupTest : public FightFrameTest {
 protected:
  void SetUp() override {
    FightFrameTest::SetUp();
    // Two 8-byte stepping records: kind 0 takes the first and kind 2 the second.
    PutWords(kStepTable, {0x00010002, 0x00030004, 0x00050006, 0x00070008});
    for (int plane = 0; plane < 3; ++plane) {
      PutU32(kLayoutCells[plane], kLayoutTables[plane]);
      for (uint32_t i = 0; i < 32; ++i) {
        // The kind alternates with the index and is shifted by one for each plane, so reading a
        // neighbouring plane's table gives the wrong kind. The layout entries carry both numbers:
        // plane 1, index 13 is 0x5000010D.
        PutU16(kKinds[plane] + 2 * i, uint16_t((i + uint32_t(plane)) & 1) * 2);
        PutU32(kLayoutTables[plane] + 4 * i, 0x50000000u + 0x100u * uint32_t(plane) + i);
      }
    }
  }
  // Stage records: record r of a table with `size` bytes holds bytes r*16 + k.
  void Records(uint32_t table, uint32_t size, uint32_t count) {
    // Byte 2 of record 5 is 0x52. The value is cut to a byte, so records 16 to 19 repeat the
    // contents of 0 to 3.
    for (uint32_t r = 0; r < count; ++r) {
      for (uint32_t k = 0; k < size; ++k) PutU8(table + r * size + k, uint8_t(r * 16 + k));
    }
  }
  void ExpectPlane(int plane, uint32_t index) {
    const uint16_t kind = uint16_t((index + uint32_t(plane)) & 1) * 2;
    EXPECT_EQ(U16(kPlanes[plane] + 0x06), kind);
    EXPECT_EQ(U32(kPlanes[plane] + 0x14), kind == 0 ? 0x00010002u : 0x00050006u);
    EXPECT_EQ(U32(kPlanes[plane] + 0x18), kind == 0 ? 0x00030004u : 0x00070008u);
    EXPECT_EQ(U32(kPlanes[plane] + 0x10), 0x50000000u + 0x100u * uint32_t(plane) + index);
  }
};

TEST_F(FightStageSetupTest, PlaneSetupsByRawIndex) {
  const uint32_t routines[3] = {addr::BgPlane1_SetupFrom480, addr::BgPlane2_SetupFrom480, addr::BgPlane3_SetupFrom480};
  for (int plane = 0; plane < 3; ++plane) {
    // Index 13 catches an adjustment by the mode byte: less 13 it would read entry 0, which has
    // the other kind and another layout. 31 is the last entry filled.
    for (const uint16_t index : {0, 13, 31}) {
      SCOPED_TRACE(std::to_string(plane) + "/" + std::to_string(index));
      PutU16(kStage, index);
      PutU8(kMode, 1);  // the raw index is never adjusted
      // Three nonzero words cover the y offsets of all three planes. Each plane's set-up clears
      // the whole group, not just its own word.
      PutWords(kArcadeWorkRam + 0x28, {0x11112222, 0x33330000});
      const auto snap = Snapshot();
      CallGuest(routines[plane]);
      ExpectPlane(plane, index);
      EXPECT_EQ(U32(kArcadeWorkRam + 0x28), 0u);
      EXPECT_EQ(U16(kArcadeWorkRam + 0x2C), 0);
      EXPECT_TRUE(snap.ChangesOutside({{kPlanes[plane] + 0x06, 2}, {kPlanes[plane] + 0x10, 12},
                                       {kArcadeWorkRam + 0x28, 6},
                                       {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}})
                      .empty());
    }
  }
}

TEST_F(FightStageSetupTest, TheStartUpBuilderPointsTheCellsAtTheLayoutTables) {
  const auto snap = Snapshot();
  CallGuest(addr::DataBuilder_PlaneLayoutTables);
  // The three directories are 0x80 bytes apart, room for 32 four-byte entries each.
  EXPECT_EQ(U32(kLayoutCells[0]), 0x84A63938u);
  EXPECT_EQ(U32(kLayoutCells[1]), 0x84A639B8u);
  EXPECT_EQ(U32(kLayoutCells[2]), 0x84A63A38u);
  // The whole table of the pool at 0x84A63938: the three directories, then three groups of 21 to 23
  // 16-byte blocks and 12 128-byte blocks, all distinct and packed up to the pool's end at 0x84A650B8.
  const struct {
    // Both indexes are inclusive, and each run starts where the one before it ends: entries 3 to
    // 23 are 21 blocks of 16 bytes, and 0x84A63AB8 + 0x150 = 0x84A63C08.
    uint32_t first, last, start, size;
  } runs[] = {{3, 23, 0x84A63AB8u, 16},  {24, 35, 0x84A63C08u, 128}, {36, 55, 0x84A64208u, 16},
              {56, 67, 0x84A64348u, 128}, {68, 90, 0x84A64948u, 16},  {91, 102, 0x84A64AB8u, 128}};
  for (const auto& r : runs) {
    for (uint32_t i = r.first; i <= r.last; ++i) EXPECT_EQ(U32(kLayoutCells[0] + 4 * i), r.start + r.size * (i - r.first)) << i;
  }
  for (uint32_t i = 0; i + 1 < 103; ++i) EXPECT_LT(U32(kLayoutCells[0] + 4 * i), U32(kLayoutCells[0] + 4 * (i + 1))) << i;
  EXPECT_EQ(U32(kLayoutCells[0] + 4 * 102) + 128, 0x84A650B8u);
  // The builder writes its 103 pointers and nothing else, neither the pool they point into nor the
  // registers.
  EXPECT_TRUE(snap.ChangesOutside({{kLayoutCells[0], 4 * 103}}).empty());
}

TEST_F(FightStageSetupTest, ApplyGlobal49ASetsUpAllThreePlanes) {
  // Indexes 7 and 3 give the same kinds, so it is the layout entry, ending in 7, that proves which
  // word was read.
  PutU16(kIndex49A, 7);
  PutU16(kStage, 3);
  CallGuest(addr::Fight_ApplyGlobal49A);
  for (int plane = 0; plane < 3; ++plane) ExpectPlane(plane, 7);
}

TEST_F(FightStageSetupTest, StageTablesByAdjustedIndex) {
  // The four tables lie end to end, for example 0x83A32218 + 8 * 20 = 0x83A322B8. Twenty records
  // fill each exactly, and a larger count would run into the next table.
  Records(0x83A32218u, 8, 20);
  Records(0x83A322B8u, 2, 20);
  Records(0x83A321A0u, 6, 20);
  Records(0x83A322E0u, 12, 20);
  const struct {
    const char* name;
    uint16_t stage;
    uint8_t mode;
    // With the mode byte set the record is the stage less 13, so stage 19 reads record 6.
    uint32_t record;
  } cases[] = {
      {"stage 5", 5, 0, 5},
      {"mode set: stage 13 reads record 0", 13, 1, 0},
      {"mode set: stage 19 reads record 6", 19, 1, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU16(kStage, c.stage);
    PutU8(kMode, c.mode);
    PutU32(kPlanes[1] + 0x08, 0x0000AAAA);
    CallGuest(addr::Stage_LoadLimits);
    CallGuest(addr::Stage_LoadPlaneModes);
    CallGuest(addr::Stage_LoadPlanePositions);
    const uint8_t r = uint8_t(c.record * 16);
    for (uint32_t i = 0; i < 4; ++i) {
      // Table bytes form big-endian words, so record 5 starts with 0x5051. The third and fourth
      // words, at +0x48A and +0x48C, are the lower and upper y limits that BgPlane_FollowPlayersY
      // obeys.
      EXPECT_EQ(U16(kArcadeWorkRam + 0x486 + 2 * i), uint16_t((r + 2 * i) << 8 | (r + 2 * i + 1)));
    }
    EXPECT_EQ(U16(kArcadeWorkRam + 0x48E), uint16_t(r << 8 | (r + 1)));
    for (uint32_t plane = 0; plane < 3; ++plane) {
      // Each plane takes a pair of bytes, the selectors its x and y mode dispatchers read.
      EXPECT_EQ(U8(kPlanes[plane] + 0x2A), uint8_t(r + 2 * plane));
      EXPECT_EQ(U8(kPlanes[plane] + 0x2B), uint8_t(r + 2 * plane + 1));
      // Each plane takes four bytes, the integer x and then the integer y. For record 5, plane 1
      // gets 0x5455 and 0x5657.
      EXPECT_EQ(U16(kPlanes[plane] + 0x08), uint16_t((r + 4 * plane) << 8 | (r + 4 * plane + 1)));
      EXPECT_EQ(U16(kPlanes[plane] + 0x0C), uint16_t((r + 4 * plane + 2) << 8 | (r + 4 * plane + 3)));
    }
    EXPECT_EQ(U16(kPlanes[1] + 0x0A), 0xAAAA);  // the fraction words are not touched
  }
}

TEST_F(FightStageSetupTest, VideoControlAlwaysRecordZeroAndTheStageWord) {
  Stub(addr::FighterArt_ApplyState);
  PutWords(0x83A323D0u, {0x12301111, 0x22223333});
  // Record 1 gets different words, so a step beyond record 0 would show.
  PutWords(0x83A323D8u, {0x99999999, 0x99999999});
  for (uint32_t i = 0; i < 20; ++i) PutU16(0x83A32530u + 2 * i, uint16_t(0x700 + i));
  PutU16(kStage, 17);
  PutU8(kMode, 1);
  PutU16(kArcadeWorkRam + 0x4E, 0xFFF5);
  PutU16(0x83BE84A0u, 0x7777);
  CallGuest(addr::Stage_LoadVideoControl);
  // Stage 17 less 13 is 4. The adjusted index is stored here for Stage_PublishStageWord, which
  // therefore has to run after this routine.
  EXPECT_EQ(U16(kArcadeWorkRam + 0x4E2), 4);
  // The low four bits of the old word survive under the record's upper twelve: 0xFFF5 and 0x1230
  // give 0x1235.
  EXPECT_EQ(U16(kArcadeWorkRam + 0x4E), 0x1235);
  EXPECT_EQ(U16(kArcadeWorkRam + 0x54), 0x1111);
  EXPECT_EQ(U16(kArcadeWorkRam + 0x318), 0x2222);
  EXPECT_EQ(U16(kArcadeWorkRam + 0x56), 0x3333);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::FighterArt_ApplyState}));
  PutU16(kStage, 2);  // the stage word reads +0x4E2, not the stage again
  CallGuest(addr::Stage_PublishStageWord);
  EXPECT_EQ(U16(0x83CA6C3Cu), 0x704);
  EXPECT_EQ(U16(0x83BE849Cu), 0x704);
  EXPECT_EQ(U16(0x83BE84A0u), 0);
}

TEST_F(FightStageSetupTest, BlankRuns) {
  constexpr uint32_t kMaps[3] = {0x40400000u, 0x40410000u, 0x40420000u};
  // The lists lie in reverse plane order, 0x80 bytes apart, with one pointer per stage, so stage 4
  // uses the entry at +16.
  constexpr uint32_t kLists[3] = {0x83A32668u, 0x83A325E8u, 0x83A32568u};
  constexpr uint32_t kRuns = 0x40430000u;
  for (int plane = 0; plane < 3; ++plane) {
    PutU32(0x83E09D00u + 8u * uint32_t(plane), kMaps[plane] + 0x44);  // the low byte is cleared
    // A fill other than the blank value 0x20 makes each cleared cell, and any stray write in this
    // range, show up as a change.
    PutBytes(kMaps[plane], std::vector<uint8_t>(0x100, 0xEE));
  }
  PutU16(kStage, 4);
  // Plane 1: two runs and a run of count 0; plane 2: none (0); plane 3: a list ending at once.
  PutU32(kLists[0] + 16, kRuns);
  // Each run is a byte offset and a count of 4-byte cells. 0x0010 with 2 blanks +0x10 and +0x14,
  // the counts 0 and 0xFFFF blank nothing, 0x0008 with 1 blanks +0x08, and the negative offset
  // 0x8000 ends the list.
  PutWords(kRuns, {0x00100002, 0x00400000, 0x0030FFFF, 0x00080001, 0x80000000});
  PutU32(kLists[1] + 16, 0);
  PutU32(kLists[2] + 16, kRuns + 0x40);
  PutWords(kRuns + 0x40, {0xFFFF0004});
  const auto snap = Snapshot();
  CallGuest(addr::Stage_ClearPlaneRanges);
  EXPECT_EQ(U32(kMaps[0] + 0x10), 0x20u);
  EXPECT_EQ(U32(kMaps[0] + 0x14), 0x20u);
  EXPECT_EQ(U32(kMaps[0] + 0x08), 0x20u);
  EXPECT_TRUE(snap.ChangesOutside({{kMaps[0] + 0x10, 8}, {kMaps[0] + 0x08, 4}}).empty());
}

}  // namespace fight_frame_stage_setup_test
