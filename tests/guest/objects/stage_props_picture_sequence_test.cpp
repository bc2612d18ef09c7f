// The picture sequence (type 0x96) on a synthetic work RAM: the set-up of a picture and of a lead-in, the
// fades on the first colour word's level, the hold that creates the next picture, and the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

constexpr uint32_t kNext = kRam + 0x2500u + 192 * 5;
constexpr uint32_t kBuffer = 0x40050000u, kCellBlock = 0x40060000u;

class StagePropsPictureSequenceTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    PutU32(0x83E09EE4u, kBuffer);
    for (uint32_t i = 0; i < 12; ++i) {
      PutU16(0x83A34714u + 2 * i, uint16_t(0x100 + i));
      PutU16(0x83A346FCu + 2 * i, uint16_t(0x200 + i));
      PutU16(kRam + 0x5E20 + 2 * i, uint16_t(0x300 + i));
    }
    Stub(addr::VideoRam_CellAddress, [this](vela::PPCContext&, uint8_t*) { arc().SetA(0, kCellBlock); });
    Stub(addr::Palette_UpdateFromRegisters);
    Stub(addr::VideoRam_ClearBlock8x7);
    Stub(addr::Obj_Free);
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) {
      arc().SetA(4, kNext);
      arc().SetDL(0, free_ ? 1 : 0);
      arc().SetFR(free_ ? 1 : 0);
    });
  }
  bool free_ = true;
};

TEST_F(StagePropsPictureSequenceTest, APictureDrawsItsCellsAndLoadsItsPaletteIntoItsHalf) {
  for (uint8_t half : {0, 1}) {
    SCOPED_TRACE(int(half));
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutU8(kObject + 0x21, 4);
    PutU8(kObject + 0x11, half);
    PutU8(kObject + 0x46, uint8_t(1 - half));
    PutU32(kRam + 0x34, 0xFFFFFFFFu);
    Call(addr::ObjType96_Init);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U32(kRam + 0x34), 0u);
    const auto cells = CallsTo(addr::VideoRam_CellAddress);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0].d[0] & 0xFFFF, 0x104u);
    EXPECT_EQ(cells[0].d[1] & 0xFFFF, 0x204u);
    EXPECT_EQ(U32(kObject + 0x38), kCellBlock);
    const uint32_t palette = kBuffer + (half == 0 ? 0x200 : 0);
    EXPECT_EQ(U32(kObject + 0x28), palette);
    const auto loads = CallsTo(addr::Palette_UpdateFromRegisters);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].a[1], palette);
    EXPECT_EQ(loads[0].d[1], 0u);
    EXPECT_EQ(loads[0].d[2], half);
    EXPECT_EQ(loads[0].d[3], 0x304u);
    EXPECT_EQ(U8(kRam + 0x4B2), 1 - half);
  }
}

TEST_F(StagePropsPictureSequenceTest, ALeadInOnlyWaits) {
  for (uint8_t index : {0xFF, 0x80}) {
    SCOPED_TRACE(int(index));
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutU8(kObject + 0x21, index);
    Call(addr::ObjType96_Init);
    EXPECT_EQ(U16(kObject + 0x1A), 240);
    EXPECT_EQ(U8(kObject + 0x03), 2);
    EXPECT_TRUE(Called().empty());
  }
}

TEST_F(StagePropsPictureSequenceTest, AnIndexPastTheTwelvePicturesReadsTheDataAfterTheTables) {
  // The y table lies just below the x table, so picture 12's y is the first x; its x is the word after.
  PutU16(0x83A34714u + 2 * 12, 0x10C);
  PutU8(kObject + 0x21, 12);
  Call(addr::ObjType96_Init);
  const auto cells = CallsTo(addr::VideoRam_CellAddress);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0].d[0] & 0xFFFF, 0x10Cu);
  EXPECT_EQ(cells[0].d[1] & 0xFFFF, 0x100u);
  EXPECT_EQ(U8(kObject + 0x02), 2);
}

TEST_F(StagePropsPictureSequenceTest, TheFadesMoveEveryWordByLevelsTestingTheFirstWord) {
  PutU32(kObject + 0x28, kBuffer);
  for (uint32_t i = 0; i < 128; ++i) PutU16(kBuffer + 2 * i, uint16_t(0x0ABC + (i == 0 ? 0 : 0x3000)));
  uint32_t steps = 0;
  while (U8(kObject + 0x03) == 0 && steps < 100) {
    PutU8(kRam + 0x1C, uint8_t(steps));
    Call(addr::ObjType96_FadeIn);
    ++steps;
  }
  // Levels 0 to 0xE take 14 working steps and the 15th starts the hold; counts 0, 8 and 16 do nothing.
  EXPECT_EQ(steps, 18u);
  EXPECT_EQ(U16(kBuffer), 0xEABC);
  EXPECT_EQ(U16(kBuffer + 2), 0x1ABC);  // the others move alike and wrap
  EXPECT_EQ(U16(kObject + 0x1A), 260);
  PutU8(kObject + 0x02, 4);
  steps = 0;
  while (U8(kObject + 0x02) == 4 && steps < 100) {
    PutU8(kRam + 0x1C, uint8_t(steps));
    Call(addr::ObjType96_FadeOut);
    ++steps;
  }
  EXPECT_EQ(steps, 30u);  // 14 levels on odd steps, then the test on the next odd step
  EXPECT_EQ(U16(kBuffer), 0x0ABC);
  EXPECT_EQ(U16(kBuffer + 254), 0x3ABC);
}

TEST_F(StagePropsPictureSequenceTest, TheHoldCreatesTheNextPictureOrEndsTheSequence) {
  const struct {
    uint8_t index;
    bool free;
    uint8_t routine;
    bool chained, over;
    uint8_t next_index;
  } cases[] = {
      {3, true, 4, true, false, 4},
      {0xFF, true, 6, true, false, 0},     // a lead-in creates picture 0 and skips the fade-out
      {0x80, true, 6, true, false, 0x81},
      {11, true, 4, false, true, 0},       // the last picture allocates nothing
      {5, false, 4, false, true, 0},       // no free object ends the sequence early
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.index));
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutBytes(kNext, std::vector<uint8_t>(192, 0));
    PutU8(kRam + 0x4F2, 0);
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x03, 2);
    PutU8(kObject + 0x21, c.index);
    PutU8(kObject + 0x11, 1);
    PutU16(kObject + 0x1A, 1);
    free_ = c.free;
    Call(addr::ObjType96_HoldAndChain);
    EXPECT_EQ(U8(kObject + 0x02), c.routine);
    EXPECT_EQ(U8(kObject + 0x03), 0);
    EXPECT_EQ(CallsTo(addr::Obj_Alloc).size(), c.index == 11 ? 0u : 1u);
    EXPECT_EQ(U8(kRam + 0x4F2), c.over ? 1 : 0);
    EXPECT_EQ(U8(kNext + 0x00), c.chained ? 1 : 0);
    if (c.chained) {
      EXPECT_EQ(U8(kNext + 0x20), 0x96);
      EXPECT_EQ(U8(kNext + 0x21), c.next_index);
      EXPECT_EQ(U8(kNext + 0x46), 1);
      EXPECT_EQ(U8(kNext + 0x11), 0);
    }
  }
}

TEST_F(StagePropsPictureSequenceTest, TheEndClearsAPicturesCellsAndFreesTheObject) {
  for (uint8_t index : {2, 0x81}) {
    SCOPED_TRACE(int(index));
    PutU8(kObject + 0x21, index);
    PutU32(kObject + 0x38, kCellBlock);
    Call(addr::ObjType96_End);
    if (index < 0x80) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::VideoRam_ClearBlock8x7, addr::Obj_Free}));
      EXPECT_EQ(CallsTo(addr::VideoRam_ClearBlock8x7)[0].a[0], kCellBlock);
    } else {
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Obj_Free});
    }
  }
}

}  // namespace
