// The select screen's states and per-player routines and the versus screen's states, on a synthetic work
// RAM with a stubbed object pool.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/select_screen/routines.h"
#include "guest/core/arc.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

// Drives the select and versus screen routines one call at a time and checks the state words,
// spawned objects and outgoing calls. The fixture installs the select screen's routine list, stubs
// the helpers around it and replaces the object allocator with a counter over a fixed pool. Many
// tests are tables of cases that poke RAM, make one call and compare; the countdown test instead
// carries its state words from one routine to the next.
constexpr uint32_t kGameMode = 0x83CA294Fu, kRuleSet = 0x83A3876Du;
constexpr uint32_t kPool = 0x40003000u;  // the objects the stubbed pool hands out, 192 bytes apart

class ScreenStateTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    InstallTable(guest::routine_lists::arcade_select_screen);
    StubAll({addr::Stage_UpdateFromWords, addr::FighterArt_PatchSelect, addr::ObjPool_Run, addr::Match_RunFrameHelpers,
             addr::SoundCmd_PlayLeft, addr::SoundCmd_PlayRight, addr::Player_RunFighterSelectRoutine,
             addr::FighterArt_SetupSlots, addr::FighterArt_RunSetup, addr::StreamThread_StartOnce,
             addr::FighterArt_ApplyState, addr::Match_SumWord49A, addr::VideoRam_WriteCells, addr::Fight_ApplyGlobal49A,
             addr::BackgroundPlanes_Update21, addr::Stage_SpawnObjectsFromList, addr::NamePlate_DrawBySide,
             addr::Grid_SelectSourceShifted, addr::Task_Request, addr::Fight_CheckSideRequest, addr::Match_SetFlags416,
             addr::TaskQueue_Push});
    // Success is reported both in D0 and in the FR flags, with the new object in A4. Once free_
    // objects are handed out, A4 is left as it was, so a caller has to test the result before it
    // writes to the object.
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      const bool free = handed_ < free_;
      a.SetDL(0, free ? 1 : 0);
      a.SetFR(free ? 1 : 0);
      if (free) a.SetA(4, kPool + 0xC0 * handed_++);
    });
  }
  uint32_t Object(uint32_t i) const { return kPool + 0xC0 * i; }
  uint32_t free_ = 16, handed_ = 0;
};

TEST_F(ScreenStateTest, TheSelectScreenObjects) {
  const struct {
    const char* name;
    uint8_t stage_flag, checks, stage_on;
    uint32_t free;
    uint32_t made;
  } cases[] = {
      {"marker and three displays", 0, 0, 0, 16, 4},
      {"marker and two displays", 0, 1, 0, 16, 3},
      {"marker only", 0, 1, 1, 16, 1},
      {"pool empty", 0, 0, 0, 0, 0},
      {"stage flag", 1, 0, 0, 16, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Objects keep their bytes between cases, so the four that a case can use are cleared before
    // the count restarts.
    PutBytes(kPool, std::vector<uint8_t>(0xC0 * 4, 0));
    handed_ = 0;
    free_ = c.free;
    PutU8(kRam + 0x496, c.stage_flag);
    PutU8(0x83CA6C74u, c.checks);
    PutU8(0x83CA6C79u, c.stage_on);
    PutU16(kRam + 0x480, 0x0007);
    PutU8(kSide1 + 0x39D, 4);
    PutU8(kRam + 0x497, 0);
    PutU8(kRam + 0x5C61, 2);
    Call(addr::Select_SpawnScreenObjects);
    // The state moves from 2 to 4 in every case, even when the pool is empty or the stage flag
    // prevents the objects.
    EXPECT_EQ(U8(kRam + 0x5C61), 4u);
    EXPECT_EQ(handed_, c.made);
    if (c.made > 0) {
      EXPECT_EQ(U8(Object(0) + 0x20), 0x2Eu);
      EXPECT_EQ(U8(Object(0) + 0x80), 4u);
      EXPECT_EQ(U8(Object(0) + 0x81), 7u);
    }
    if (c.made > 1) {
      EXPECT_EQ(U8(Object(1) + 0x21), 8u);
      EXPECT_EQ(U16(Object(1) + 0x0C), 208u);
      EXPECT_EQ(U8(Object(1) + 0x46), 7u);
    }
    // The stage flag path sets the ready byte itself, the same byte Select_WaitReadyByte waits
    // for.
    EXPECT_EQ(U8(kRam + 0x497), c.stage_flag ? 0xFFu : 0u);
    EXPECT_EQ(CallsTo(addr::FighterArt_PatchSelect).back().r3(), 7u);
  }
}

TEST_F(ScreenStateTest, TheSelectArtPatchesByTheSides) {
  // Patch 8 is expected when bit 0 of sides is clear or side 1 is inactive, patch 9 when bit 1 is
  // clear or side 2 is inactive, and 7 comes last each time. Sides 2 with both active therefore
  // gives 8, 7.
  const struct {
    uint8_t sides, active1, active2;
    std::vector<uint32_t> patches;
  } cases[] = {{2, 1, 1, {8, 7}}, {1, 1, 1, {9, 7}}, {3, 0, 0, {8, 9, 7}}, {3, 1, 0, {9, 7}}, {3, 1, 1, {7}}};
  for (const auto& c : cases) {
    PutU8(kRam + 0x3A2, c.sides);
    PutU8(kSide1 + 0x382, c.active1);
    PutU8(kSide2 + 0x382, c.active2);
    Call(addr::Select_SpawnScreenObjects);
    std::vector<uint32_t> patches;
    for (const auto& p : CallsTo(addr::FighterArt_PatchSelect)) patches.push_back(p.r3());
    EXPECT_EQ(patches, c.patches) << int(c.sides);
  }
}

TEST_F(ScreenStateTest, TheReadyWaitAndTheClock) {
  Call(addr::Select_WaitReadyByte);
  EXPECT_EQ(U8(kRam + 0x5C61), 0u);
  PutU8(kRam + 0x497, 0xFF);
  Call(addr::Select_WaitReadyByte);
  EXPECT_EQ(U8(kRam + 0x5C61), 2u);
  EXPECT_EQ(U16(0x83CA6C98u), 300u);
  EXPECT_EQ(U16(kRam + 0x5C68), 60u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::ObjPool_Run, addr::Match_RunFrameHelpers}));

  PutU8(0x83CA6C7Au, 1);
  // Frames left, seconds left and the done byte. The last frame reloads 60 and takes the last
  // second, which sets done; the second call then finds the clock stopped and changes nothing.
  PutBytes(kRam + 0x5C64, {1, 1, 0});
  Call(addr::Select_TickClock);
  EXPECT_EQ(Bytes(kRam + 0x5C64, 3), (std::vector<uint8_t>{60, 0, 1}));
  Call(addr::Select_TickClock);
  EXPECT_EQ(Bytes(kRam + 0x5C64, 3), (std::vector<uint8_t>{60, 0, 1}));
  PutBytes(kRam + 0x5C64, {5, 3, 0});
  // With the enable byte at 0, the 5 frames left do not count down.
  PutU8(0x83CA6C7Au, 0);
  Call(addr::Select_TickClock);
  EXPECT_EQ(U8(kRam + 0x5C64), 5u);
}

TEST_F(ScreenStateTest, TheThreeWayCursor) {
  // Bit 1 of the input steps down and wraps from 0 to 2; bit 0 steps up and wraps from 2 to 0.
  // With both set, cursor 1 goes to 0, so the downward step wins, and the sound plays once.
  const struct {
    uint16_t cursor;
    uint32_t input;
    uint16_t after;
    bool sound;
  } cases[] = {{0, 0x2, 2, true}, {2, 0x1, 0, true}, {1, 0x3, 0, true}, {1, 0, 1, false}};
  arc().SetA(4, kSide2);
  PutU8(kSide2 + 0x381, 1);
  for (const auto& c : cases) {
    PutU16(kRam + 0x506, c.cursor);
    arc().SetDL(0, c.input);
    Call(addr::Menu_StepThreeWayCursor);
    EXPECT_EQ(U16(kRam + 0x506), c.after);
    EXPECT_EQ(Called(), c.sound ? std::vector<uint32_t>{addr::SoundCmd_PlayRight} : std::vector<uint32_t>{});
  }
}

TEST_F(ScreenStateTest, FighterThirteensIdleCounter) {
  arc().SetA(4, kSide1);
  for (uint8_t fighter : {12, 13}) {
    PutU8(kSide1 + 0x39D, fighter);
    PutU8(kSide1 + 0xA0, 0);
    PutU8(kSide1 + 0xA1, 0);
    // For fighter 13, 120 calls leave 4 in the first counter and 0 in the second. Fighter 12 shows
    // that others are left alone.
    for (int i = 0; i < 120; ++i) Call(addr::Select_TickIdle13);
    EXPECT_EQ(U8(kSide1 + 0xA0), fighter == 13 ? 4u : 0u);
    EXPECT_EQ(U8(kSide1 + 0xA1), 0u);
  }
}

TEST_F(ScreenStateTest, TheFighterSelectRoutineAndTheSamePalette) {
  arc().SetA(4, kSide1);
  arc().SetA(3, kSide2);
  Call(addr::Select_RunFighterRoutine);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_RunFighterSelectRoutine});
  // A nonzero byte here keeps the fighter routine from being called.
  PutU8(kSide1 + 0x2A5, 1);
  Call(addr::Select_RunFighterRoutine);
  EXPECT_TRUE(Called().empty());

  // The palette of side 1 moves on only if side 2 is active and has the same one. Under rule set
  // 0, 2 becomes 3 and 6 wraps to 0; under rule set 1, 6 skips to 8 and 8 goes to 1.
  const struct {
    uint8_t rules, palette, other_palette, other_active;
    uint8_t after;
  } cases[] = {{0, 6, 6, 1, 0}, {0, 2, 2, 1, 3}, {1, 6, 6, 1, 8}, {1, 8, 8, 1, 1}, {0, 2, 3, 1, 2}, {0, 2, 2, 0, 2}};
  PutU8(kSide1 + 0x39D, 5);
  PutU8(kSide2 + 0x39D, 5);
  PutU8(kSide2 + 0x383, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.rules) << " " << int(c.palette));
    PutU8(kRuleSet, c.rules);
    PutU8(kSide1 + 0x3B1, c.palette);
    PutU8(kSide2 + 0x3B1, c.other_palette);
    PutU8(kSide2 + 0x382, c.other_active);
    Call(addr::Select_ResolveSamePalette);
    EXPECT_EQ(U8(kSide1 + 0x3B1), c.after);
  }
}

TEST_F(ScreenStateTest, TheVersusScreenSetUp) {
  // Each active side adds one picture and each distinct value two objects: 2 + 4 = 6 with both
  // sides, 1 + 4 = 5 with side 2 alone. Only low bytes are compared, so 0x0005 and 0x0105 count as
  // the same value and give 2 + 2 = 4. An empty pool does not hold back the texts.
  const struct {
    const char* name;
    uint8_t active1, active2;
    uint16_t stage, second;
    uint32_t free;
    uint32_t made;
    std::vector<uint32_t> texts;
  } cases[] = {
      {"both sides, different values", 1, 1, 0x0005, 0x0009, 16, 6, {23, 24}},
      {"both sides, the same value", 1, 1, 0x0005, 0x0105, 16, 4, {23, 24}},
      {"only side 2", 0, 1, 0x0005, 0x0009, 16, 5, {24}},
      {"pool empty", 1, 1, 0x0005, 0x0009, 0, 0, {23, 24}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutBytes(kPool, std::vector<uint8_t>(0xC0 * 8, 0));
    handed_ = 0;
    free_ = c.free;
    PutU8(kSide1 + 0x382, c.active1);
    PutU8(kSide2 + 0x382, c.active2);
    PutU16(kRam + 0x480, c.stage);
    PutU16(kRam + 0x4BA, c.second);
    PutU16(kRam + 0x0C, 0);
    Call(addr::Versus_SetUpScreen);
    EXPECT_EQ(U16(kRam + 0x0C), 2u);
    EXPECT_EQ(U16(kRam + 0x12), 60u);
    EXPECT_EQ(U16(kRam + 0x4E), 0x06C1u);
    EXPECT_EQ(U32(0x83A21374u), 0xFFFFFFFFu);
    EXPECT_EQ(handed_, c.made);
    std::vector<uint32_t> texts;
    for (const auto& t : CallsTo(addr::Grid_SelectSourceShifted)) texts.push_back(t.d[0] & 0xFFFF);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(CallsTo(addr::NamePlate_DrawBySide).size(), size_t(c.active1 + c.active2));
    EXPECT_EQ(Called().back(), addr::Task_Request);
    if (c.name == std::string("only side 2")) {
      EXPECT_EQ(U16(Object(0) + 0x08), 336u);  // side 2's picture
      EXPECT_EQ(U8(Object(1) + 0x46), 0x05u);  // value L from the stage word
      EXPECT_EQ(U8(Object(3) + 0x46), 0x09u);
    }
    // Objects 0 and 1 are the two pictures, so object 2 is the first one made for the shared
    // value.
    if (c.name == std::string("both sides, the same value")) EXPECT_EQ(U16(Object(2) + 0x08), 192u);
  }
}

TEST_F(ScreenStateTest, TheVersusCountdowns) {
  // One frame left, so the very next call finishes the delay and spawns the marker.
  PutU16(kRam + 0x12, 1);
  PutU16(kRam + 0x480, 0x0003);
  PutU16(kRam + 0x4BA, 0x0008);
  Call(addr::Versus_SpawnMarkerAfterDelay);
  EXPECT_EQ(U16(kRam + 0x10), 2u);
  EXPECT_EQ(U8(Object(0) + 0x20), 0x2Eu);
  EXPECT_EQ(U8(Object(0) + 0x21), 3u);  // side 1 is not played
  EXPECT_EQ(U8(Object(0) + 0x80), 8u);
  EXPECT_EQ(U8(Object(0) + 0x81), 3u);
  // The allocator stub leaves FR at 1 on success, so the 0 has to come from the routine after the
  // allocation.
  EXPECT_EQ(arc().FR(), 0);

  Call(addr::Versus_WaitReadyByte);
  EXPECT_EQ(U16(kRam + 0x10), 2u);
  PutU8(kRam + 0x497, 0xFF);
  Call(addr::Versus_WaitReadyByte);
  EXPECT_EQ(U16(kRam + 0x10), 4u);
  EXPECT_EQ(U16(kRam + 0x12), 90u);
  // The delay is 90 calls: 89 leave the step at 4, and the next one resets it to 0 and moves the
  // outer state at 0x0C on by 2.
  for (int i = 0; i < 89; ++i) Call(addr::Versus_CountdownToNext);
  EXPECT_EQ(U16(kRam + 0x10), 4u);
  Call(addr::Versus_CountdownToNext);
  EXPECT_EQ(U16(kRam + 0x10), 0u);
  EXPECT_EQ(U16(kRam + 0x0C), 2u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Fight_CheckSideRequest});

  Call(addr::Versus_StartExitTask);
  EXPECT_EQ(U16(kRam + 0x10), 2u);
  EXPECT_EQ(U8(kRam + 0x667), 1u);
  EXPECT_EQ(CallsTo(addr::TaskQueue_Push)[0].d[0] & 0xFFFF, 0x0C1Cu);
}

}  // namespace
