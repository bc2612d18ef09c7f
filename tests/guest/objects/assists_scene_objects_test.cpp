// The scene objects of the pointer-slot row on a synthetic object, work RAM, slot row and palette region:
// the gate, the palette-line copy, the frame starters, the layer scroll follower, the turning objects and the
// positioned animation.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/assists_fixture.h"

namespace {

namespace addr = guest::addr;
using assists_test::kObject;
using assists_test::kWorkRam;

// Covers small scene routines that share the object's state byte +0x02 and, in part, the scene
// step byte in work RAM. One group does a single job and moves the state on: the gate, the palette
// copy, the frame starters and the positioned start. The other runs each frame, stepping or
// restarting the animation and then calling CurObj_DispatchByte22. Since order matters in both
// groups, many tests replace a stub inside the loop to sample registers or fields at the moment of
// the call.
constexpr uint32_t kSceneStep = kWorkRam + 0x497;
constexpr uint32_t kPaletteRegionWord = 0x83E09CE8u;
constexpr uint32_t kPaletteRegion = 0x40100000u;
constexpr uint32_t kFrames = 0x40200000u;  // synthetic frames the slots name
// The place table starts 12 bytes after the base table, right behind its six words, so an index
// past the base entries reads places instead.
constexpr uint32_t kBaseTable = 0x83A33364u, kPlaceTable = 0x83A33370u, kListSlot = 0x83B47A54u;
constexpr uint32_t kOffsetList = 0x40210000u;

class AssistsSceneObjectsTest : public assists_test::AssistsTest {
 protected:
  void SetUp() override {
    AssistsTest::SetUp();
    StubAll({addr::CurObj_StartFrame, addr::CurObj_StepAnimation, addr::CurObj_StartAnimationFromList,
             addr::CurObj_DispatchByte22});
    // Keeps source and destination of each copy. Eight longs are 32 bytes, one palette line.
    Stub(addr::Arcade_CopyLongs8, [this](vela::PPCContext&, uint8_t*) {
      copies_.push_back({arc().A(0), arc().A(1)});
    });
  }
  struct Copy {
    uint32_t from, to;
    bool operator==(const Copy&) const = default;
  };
  std::vector<Copy> copies_;
};

TEST_F(AssistsSceneObjectsTest, TheGateOpensOnSceneStepTwoOnly) {
  // The rows with 3 and 255 show that the step must equal 2; being past it does not open the gate.
  const struct {
    uint8_t step, state_after;
  } cases[] = {{0, 4}, {1, 4}, {2, 6}, {3, 4}, {255, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.step));
    PutU8(kSceneStep, c.step);
    PutU8(kObject + 0x02, 4);
    const auto before = Snapshot();
    Call(addr::SceneObj_WaitStep2);
    EXPECT_EQ(Field8(0x02), c.state_after);
    EXPECT_TRUE(Called().empty());  // neither animated nor drawn
    // The comparison result stays behind in FR, which is zero just when the gate opens.
    EXPECT_EQ(arc().FR() == 0, c.step == 2);
    ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {guest::kArcFA, 4}, {guest::kArcFR, 4}});
  }
}

TEST_F(AssistsSceneObjectsTest, ThePaletteCopyMovesThreeLinesDownByOneAndAdvancesTheState) {
  PutU32(kPaletteRegionWord, kPaletteRegion | 0x5Au);  // the low 8 bits are not part of the address
  PutU8(kObject + 0x02, 2);
  const auto before = Snapshot();
  Call(addr::SceneObj_CopyPaletteLines);
  EXPECT_EQ(Field8(0x02), 4);
  // In lines of 32 bytes, 17 goes to 16, 66 to 65 and 98 to 97.
  EXPECT_EQ(copies_, (std::vector<Copy>{{kPaletteRegion + 0x220, kPaletteRegion + 0x200},
                                        {kPaletteRegion + 0x840, kPaletteRegion + 0x820},
                                        {kPaletteRegion + 0xC40, kPaletteRegion + 0xC20}}));
  ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {guest::ArcAAddress(1), 8}});
}

TEST_F(AssistsSceneObjectsTest, EachFrameStarterStoresItsFieldsAndStartsTheFrameOfItsSlot) {
  // Marks a field the starter must leave alone; the check then expects the 0xEE seed to survive.
  constexpr int kNot = -1;
  const struct {
    uint32_t routine, slot;
    int layer, facing, turn;
  } cases[] = {
      {addr::SceneObj_StartFrameA, 0x83B47A1Cu, kNot, kNot, kNot},
      {addr::SceneObj_StartFrameB, 0x83B47A20u, kNot, kNot, kNot},
      {addr::SceneObj_StartFrameC, 0x83B47A24u, 0, kNot, kNot},
      {addr::SceneObj_StartFrameD, 0x83B47A28u, 6, kNot, kNot},
      {addr::SceneObj_StartFrameE, 0x83B47A2Cu, 6, kNot, kNot},
      {addr::SceneObj_StartFrameF, 0x83B47A30u, 6, 0x01, kNot},  // facing as given at creation
      {addr::SceneObj_StartFrameG, 0x83B47A34u, 6, kNot, 64},
      {addr::SceneObj_StartFrameH, 0x83B47A38u, 4, 0, 64},
      {addr::SceneObj_StartFrameI, 0x83B47A4Cu, 0, kNot, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot 0x" << std::hex << c.slot);
    // Gives each slot its own frame address, so that a read from a neighbouring slot shows up:
    // slot 0x83B47A20 holds kFrames + 0x20.
    for (uint32_t s = 0x83B47A1Cu; s <= 0x83B47A8Cu; s += 4) PutU32(s, kFrames + (s - 0x83B47A1Cu) * 8);
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x10, 0xEE);
    // The creation-time facing. Of these starters just the F row copies it to +0x12, while the H
    // row stores 0 there.
    PutU8(kObject + 0x11, 0x01);
    PutU8(kObject + 0x12, 0xEE);
    PutU8(kObject + 0x1A, 0xEE);
    uint32_t frame_at_start = 0;
    uint8_t state_at_start = 0;
    // Samples the state during the call, since the starter must store 4 before it starts the frame
    // and not after.
    Stub(addr::CurObj_StartFrame, [&](vela::PPCContext&, uint8_t*) {
      frame_at_start = arc().A(0);
      state_at_start = Field8(0x02);
    });
    const auto before = Snapshot();
    Call(c.routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StartFrame});
    EXPECT_EQ(frame_at_start, kFrames + (c.slot - 0x83B47A1Cu) * 8);
    EXPECT_EQ(state_at_start, 4);
    EXPECT_EQ(Field8(0x10), c.layer == kNot ? 0xEE : c.layer);
    EXPECT_EQ(Field8(0x12), c.facing == kNot ? 0xEE : c.facing);
    EXPECT_EQ(Field8(0x1A), c.turn == kNot ? 0xEE : c.turn);
    ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {kObject + 0x10, 1}, {kObject + 0x12, 1}, {kObject + 0x1A, 1},
                             {guest::ArcAAddress(0), 4}});
  }
}

TEST_F(AssistsSceneObjectsTest, TheThirdLayerFollowsTheImageShownAfterTheStep) {
  // Image 0 changes y alone and image 2 changes x alone; every other row gets the pair 0x0400,
  // 0x0700. The row with 0x82 shows that the whole byte is compared, not just its low bits.
  const struct {
    uint8_t image;
    uint16_t x, y;
  } cases[] = {{0, 0x0400, 0x0500}, {2, 0x0600, 0x0700}, {1, 0x0400, 0x0700},
               {4, 0x0400, 0x0700}, {0x82, 0x0400, 0x0700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.image));
    // The seed stands for the image before the step. A routine that read it too early would give
    // the default pair and fail the rows for images 0 and 2.
    PutU8(kObject + 0x15, 0x33);
    Stub(addr::CurObj_StepAnimation, [&](vela::PPCContext&, uint8_t*) { PutU8(kObject + 0x15, c.image); });
    const auto before = Snapshot();
    Call(addr::SceneObj_AnimateLayer3Scroll);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_DispatchByte22}));
    EXPECT_EQ(U16(kWorkRam + 0x38), c.x);
    EXPECT_EQ(U16(kWorkRam + 0x3A), c.y);
    ExpectOnlyWrote(before, {{kObject + 0x15, 1}, {kWorkRam + 0x38, 4}, {guest::ArcDAddress(2), 8},
                             {guest::kArcFA, 4}, {guest::kArcFR, 4}});
  }
}

TEST_F(AssistsSceneObjectsTest, TheTurningObjectsFlipEverySixtyFourFramesOnTheirSideOfTheStep) {
  const struct {
    uint32_t routine;
    bool step_first;
  } cases[] = {{addr::SceneObj_AnimateAndTurnEvery64, true}, {addr::SceneObj_TurnEvery64AndAnimate, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step_first);
    // The count reaches zero on call 64, flips the facing and is loaded with 64 again. The next
    // flip is call 128, and two more calls leave 62.
    PutU8(kObject + 0x1A, 64);
    PutU8(kObject + 0x12, 0);
    std::vector<uint8_t> facing_at_step;
    // Notes the facing each time the animation is stepped, which shows on which side of the step
    // the flip happens.
    Stub(addr::CurObj_StepAnimation, [&](vela::PPCContext&, uint8_t*) { facing_at_step.push_back(Field8(0x12)); });
    std::vector<int> flips;
    const auto before = Snapshot();
    for (int frame = 1; frame <= 130; ++frame) {
      const uint8_t facing = Field8(0x12);
      Call(c.routine);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_DispatchByte22}));
      if (Field8(0x12) != facing) flips.push_back(frame);
    }
    EXPECT_EQ(flips, (std::vector<int>{64, 128}));
    // On the turning frame the step sees the old facing when it runs first, the new one when it runs after.
    EXPECT_EQ(facing_at_step[63], c.step_first ? 0 : 1);
    EXPECT_EQ(Field8(0x1A), 62);
    ExpectOnlyWrote(before, {{kObject + 0x12, 1}, {kObject + 0x1A, 1}, {guest::kArcFA, 4}, {guest::kArcFR, 4}});
  }
}

TEST_F(AssistsSceneObjectsTest, ThePositionedAnimationPlacesTheObjectAndPicksItsEntryByTheRuleWord) {
  // The base words are 3, 7, 9, 11, 13 and 15. The rule word is a byte offset into them, so rule 2
  // picks 7.
  PutWords(kBaseTable, {0x00030007u, 0x0009000Bu, 0x000D000Fu});  // six base entries
  for (uint32_t i = 0; i < 6; ++i) {
    // Places are pairs of x and y, four bytes each, so the rule word is doubled to reach them:
    // rule 2 reads 0x101 and 0x201.
    PutU16(kPlaceTable + 4 * i, uint16_t(0x100 + i));
    PutU16(kPlaceTable + 4 * i + 2, uint16_t(0x200 + i));
  }
  PutU32(kListSlot, kOffsetList);
  // The entry number is the base word plus half the word at work RAM +0x16: 7 + 5 / 2 gives 9. For
  // 0x8000 the half is 0x4000, giving 0x4003, where an arithmetic shift would give 0xC003.
  const struct {
    uint16_t rule, entry_word;
    uint16_t x, y, d0w;
  } cases[] = {
      {0, 0, 0x100, 0x200, 0x0003},
      {2, 0, 0x101, 0x201, 0x0007},
      {2, 5, 0x101, 0x201, 0x0009},        // half of +0x16 is added
      {0, 0x8000, 0x100, 0x200, 0x4003},  // a logical shift
      {10, 0, 0x105, 0x205, 0x000F},
      // Past the six entries the tables read on: the base word of rule 12 is the place table's first word.
      {12, 0, 0x106, 0x206, 0x0100},
      // A negative rule word reads before the tables (signed offsets): its place is the last base words.
      {0xFFFE, 0, 0x000D, 0x000F, 0x0021},
  };
  // The words around the tables need known values for the out-of-range rows. Rule 12 doubles to
  // byte 24 of the place table, and rule -2 takes its base word from two bytes before the base
  // table.
  PutU16(kPlaceTable + 24, 0x106);
  PutU16(kPlaceTable + 26, 0x206);
  PutU16(kBaseTable - 2, 0x0021);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    PutU16(kWorkRam + 0x380, c.rule);
    PutU16(kWorkRam + 0x16, c.entry_word);
    PutU8(kObject + 0x02, 0);
    // The seeds differ from the expected results, so the clear of +0x10 and the 0xFF in +0x25 must
    // come from the routine.
    PutU8(kObject + 0x10, 6);
    PutU8(kObject + 0x25, 0);
    PutU16(kObject + 0x0A, 0x1234);
    uint16_t d0w = 0;
    uint32_t list = 0;
    // The entry number travels in the low word of D0 and the list address in A0; both are read
    // during the call.
    Stub(addr::CurObj_StartAnimationFromList, [&](vela::PPCContext&, uint8_t*) {
      d0w = arc().DW(0);
      list = arc().A(0);
    });
    const auto before = Snapshot();
    Call(addr::SceneObj_StartPositionedAnim);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StartAnimationFromList});
    EXPECT_EQ(Field8(0x02), 2);
    EXPECT_EQ(Field8(0x10), 0);
    EXPECT_EQ(Field8(0x25), 0xFF);
    EXPECT_EQ(Field16(0x08), c.x);
    EXPECT_EQ(Field16(0x0C), c.y);
    EXPECT_EQ(Field16(0x0A), 0x1234);  // the fraction is kept
    EXPECT_EQ(d0w, c.d0w);
    EXPECT_EQ(list, kOffsetList);
    ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {kObject + 0x08, 2}, {kObject + 0x0C, 2}, {kObject + 0x10, 1},
                             {kObject + 0x25, 1}, {guest::ArcDAddress(1), 8}, {guest::ArcAAddress(0), 4}});
  }
}

TEST_F(AssistsSceneObjectsTest, ThePositionedAnimationHoldsItsFirstFrameWhileTheSceneStepIsZero) {
  PutWords(kBaseTable, {0x00030007u});
  PutU16(kWorkRam + 0x380, 2);
  PutU32(kListSlot, kOffsetList);
  // A step of 0 starts the entry again, and any other step tested, 0x80 included, advances the
  // animation.
  const struct {
    uint8_t step;
    uint16_t entry_word;
    std::vector<uint32_t> called;
  } cases[] = {
      {0, 0, {addr::CurObj_StartAnimationFromList, addr::CurObj_DispatchByte22}},
      {0, 4, {addr::CurObj_StartAnimationFromList, addr::CurObj_DispatchByte22}},
      {1, 0, {addr::CurObj_StepAnimation, addr::CurObj_DispatchByte22}},
      {0x80, 0, {addr::CurObj_StepAnimation, addr::CurObj_DispatchByte22}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.step));
    PutU8(kSceneStep, c.step);
    PutU16(kWorkRam + 0x16, c.entry_word);
    uint16_t d0w = 0xFFFF;
    Stub(addr::CurObj_StartAnimationFromList, [&](vela::PPCContext&, uint8_t*) { d0w = arc().DW(0); });
    const auto before = Snapshot();
    // Three calls in a row show that the first frame is held by restarting the entry each time,
    // not by starting it once and waiting.
    for (int frame = 0; frame < 3; ++frame) {
      Call(addr::SceneObj_RunPositionedAnim);
      EXPECT_EQ(Called(), c.called);
    }
    // The start stub runs just in the rows with step 0. With an entry word of 4 the number is 7 +
    // 2 = 9, by the same rule as in the positioned start.
    if (c.step == 0) EXPECT_EQ(d0w, 7 + c.entry_word / 2);
    // Neither the object nor the scene step is listed, so the routine itself must leave both
    // alone.
    ExpectOnlyWrote(before, {{guest::ArcDAddress(1), 8}, {guest::ArcAAddress(0), 4}, {guest::kArcFA, 4},
                             {guest::kArcFR, 4}});
  }
}

}  // namespace
