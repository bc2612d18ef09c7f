// The screen quake on a synthetic work RAM, grid base and cell tables, run through its start and its two
// step routines from synthetic variant tables: the hook calls, the shake and its undoing, the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/convert.h"
#include "tests/guest/objects/assists_fixture.h"

namespace {

namespace addr = guest::addr;
using assists_test::kObject;
using assists_test::kWorkRam;

// Runs a screen quake from start to end through its real dispatch path, with the routine tables
// rebuilt in synthetic memory. The state byte +0x02 selects the start or the variant dispatcher,
// and the variant byte +0x21 selects the plain or the shaking tick. The start loads a timer of 12
// and clears the scene step; each tick counts down, calls the hook when the count is a multiple of
// four, and at the end sets the scene step to 1 and frees the object. The last tests call the
// shift, the shaking tick and the hook directly.
constexpr uint32_t kStateTable = 0x83A3360Cu, kSetUpTable = 0x83A3361Cu, kStepTable = 0x83A33624u;
constexpr uint32_t kGrid = 0x40200000u, kSecondTable = 0x40210000u;
constexpr uint32_t kSceneStep = kWorkRam + 0x497;
constexpr float kHookArgument = 0.75f;

class AssistsScreenQuakeTest : public assists_test::AssistsTest {
 protected:
  void SetUp() override {
    AssistsTest::SetUp();
    PutWords(kStateTable, {addr::Quake_Start, addr::CurObj_DispatchVariant_3624});
    PutWords(kSetUpTable, {addr::Quake_SetTimer12, addr::Quake_SetTimer12});
    PutWords(kStepTable, {addr::Quake_Tick, addr::Quake_TickAndShift});
    PutU32(0x83E09CC4u, kGrid);
    PutU32(0x83E09D6Cu, kSecondTable);
    PutFloat(0x82000A30u, kHookArgument);
    // Records the hook's arguments from the PowerPC registers, along with the timer as it stands
    // during the call.
    Stub(addr::Stub_Args2Float1, [this](vela::PPCContext& c, uint8_t*) {
      hooks_.push_back(Hook{c.r3.u32, c.r4.u32, c.f1.f64, U8(kObject + 0x1A)});
    });
    // Clearing +0x00 is what ends the loops in the tests, which run while that byte is nonzero.
    Stub(addr::Obj_Free, [this](vela::PPCContext&, uint8_t*) { PutU8(kObject + 0x00, 0); });
    StubAll({addr::Arcade_RequestTimer31A});
    // Each cell is 8 bytes with the shaken word at +2. Every cell gets its own value, so a shift
    // that hits the wrong cell can be placed.
    for (uint32_t i = 0; i < 100; ++i) {
      PutU16(kGrid + 0xFB0 + 8 * i + 2, uint16_t(0x100 + i));
      PutU16(kSecondTable + 8 * i + 2, uint16_t(0x200 + i));
    }
    // Each word holds 0x1000 plus its own offset, so the one at 0xF8C starts as 0x1F8C.
    for (uint32_t word : {0xF8Cu, 0x100Cu, 0x36u, 0x3Au}) PutU16(kWorkRam + word, uint16_t(0x1000 + word));
  }
  struct Hook {
    uint32_t r3, r4;
    double f1;
    uint8_t timer;
  };
  void Begin(uint8_t variant) {
    PutU8(kObject + 0x00, 1);
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x21, variant);
    // A nonzero seed, so that the zero checked below must come from the start routine.
    PutU8(kSceneStep, 7);
    Step();
    EXPECT_EQ(Field8(0x02), 2);
    EXPECT_EQ(U8(kSceneStep), 0);
    EXPECT_EQ(Field8(0x1A), 12);
  }
  // One pass of the pool runner over the object: its type's dispatcher, entered with D0 to D6 = 0.
  void Step() {
    for (int n = 0; n <= 6; ++n) arc().SetDL(n, 0);
    Call(addr::CurObj_DispatchByte2_360C);
  }
  std::vector<Hook> hooks_;
};

TEST_F(AssistsScreenQuakeTest, ThePlainQuakeCallsTheHookOnEveryFourthCountAndEndsOnTheSceneStep) {
  Begin(0);
  const auto before = Snapshot();
  int steps = 0;
  // The bound of 20 keeps a quake that never frees itself from hanging the test.
  while (Field8(0x00) != 0 && steps < 20) {
    // Set again before each step, because every tick has to clear this word, not just the first.
    PutU16(kObject + 0x80, 0x5555);
    Step();
    EXPECT_EQ(Field16(0x80), 0);
    ++steps;
  }
  EXPECT_EQ(steps, 12);
  ASSERT_EQ(hooks_.size(), 3u);
  for (size_t i = 0; i < hooks_.size(); ++i) {
    // The hook sees the count before it is lowered, so the three calls come at 12, 8 and 4.
    EXPECT_EQ(hooks_[i].timer, 12 - 4 * i);
    EXPECT_EQ(hooks_[i].r3, 0xFFFFFFFFu);
    EXPECT_EQ(hooks_[i].r4, 0u);
    EXPECT_EQ(hooks_[i].f1, double(kHookArgument));
  }
  EXPECT_EQ(U8(kSceneStep), 1);
  EXPECT_EQ(U8(kWorkRam + 0x4B8), 0);
  ExpectOnlyWrote(before, {{kObject, 1}, {kObject + 0x1A, 1}, {kObject + 0x80, 2}, {kWorkRam + 0x32, 2},
                           {kSceneStep, 1}});
}

TEST_F(AssistsScreenQuakeTest, TheShakingQuakeMovesEveryShakenValueAndEndsWhereItStarted) {
  Begin(1);
  const auto before = Snapshot();
  std::vector<uint16_t> offsets, main_y;
  while (Field8(0x00) != 0 && offsets.size() < 20) {
    Step();
    offsets.push_back(U16(kWorkRam + 0x32));
    main_y.push_back(U16(kWorkRam + 0xF8C));
  }
  ASSERT_EQ(offsets.size(), 12u);
  // The last step is left out because it ends the quake, and its offset is checked on its own
  // below.
  for (size_t i = 0; i + 1 < offsets.size(); ++i) {
    // Count 12 - i: even counts shift by +8, odd ones by -8.
    const bool up = (12 - i) % 2 == 0;
    EXPECT_EQ(offsets[i], up ? 8 : 0);
    // Count 12 raises the word to 0x1F94 and count 11 brings it back to 0x1F8C, and so on in pairs
    // down to count 1.
    EXPECT_EQ(main_y[i], up ? 0x1F8C + 8 : 0x1F8C);
  }
  EXPECT_EQ(offsets.back(), 0);
  EXPECT_EQ(U8(kSceneStep), 1);
  EXPECT_EQ(U8(kWorkRam + 0x4B8), 2);
  EXPECT_EQ(hooks_.size(), 3u);
  // Twelve shifts that cancel out: every value is back where it was.
  ExpectOnlyWrote(before, {{kObject, 1}, {kObject + 0x1A, 1}, {kObject + 0x80, 2}, {kSceneStep, 1},
                           {kWorkRam + 0x4B8, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(AssistsScreenQuakeTest, OneShiftMovesTheFourRunsOfBothCellTables) {
  arc().SetDW(0, uint16_t(-8));
  PutU16(kWorkRam + 0x32, 3);
  const auto before = Snapshot();
  Call(addr::Quake_ShiftScreen);
  // One request for each run of cells moved: two runs in each of the two tables.
  EXPECT_EQ(Called(), std::vector<uint32_t>(4, addr::Arcade_RequestTimer31A));
  EXPECT_EQ(U16(kWorkRam + 0x32), 3);  // a negative shift leaves the offset
  for (uint32_t word : {0xF8Cu, 0x100Cu, 0x36u, 0x3Au}) EXPECT_EQ(U16(kWorkRam + word), 0x1000 + word - 8);
  for (uint32_t i = 0; i < 100; ++i) {
    // The runs are cells 23 to 62, forty in all, and cells 84 to 87; their neighbours must keep
    // their seeds.
    const bool shaken = (i >= 23 && i <= 62) || (i >= 84 && i <= 87);
    EXPECT_EQ(U16(kGrid + 0xFB0 + 8 * i + 2), uint16_t(0x100 + i - (shaken ? 8 : 0))) << i;
    EXPECT_EQ(U16(kSecondTable + 8 * i + 2), uint16_t(0x200 + i - (shaken ? 8 : 0))) << i;
  }
  EXPECT_EQ(arc().DW(0), uint16_t(-8));
  EXPECT_EQ(arc().DW(1), 0xFFFF);
  // A0 ends just past the last run: cell 84 starts at 84 * 8 = 0x2A0, and four cells add 32 bytes.
  EXPECT_EQ(arc().A(0), kSecondTable + 0x2A0 + 32);
  ExpectOnlyWrote(before, {{kWorkRam + 0xF8C, 2}, {kWorkRam + 0x100C, 2}, {kWorkRam + 0x36, 2}, {kWorkRam + 0x3A, 2},
                           {kGrid + 0xFB0 + 23 * 8, 40 * 8}, {kGrid + 0xFB0 + 84 * 8, 4 * 8},
                           {kSecondTable + 23 * 8, 40 * 8}, {kSecondTable + 84 * 8, 4 * 8},
                           {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(AssistsScreenQuakeTest, ATimerOfOneShiftsOnceWithoutTheHookAndFreesAtOnce) {
  PutU8(kObject + 0x00, 1);
  // A count of 1 is no multiple of four, so the hook stays silent. It is odd, so the shift is -8,
  // and it is the last, so the object is freed in the same call.
  PutU8(kObject + 0x1A, 1);
  Call(addr::Quake_TickAndShift);
  EXPECT_TRUE(hooks_.empty());
  EXPECT_EQ(U16(kWorkRam + 0xF8C), 0x1F8C - 8);  // not undone
  EXPECT_EQ(Field8(0x00), 0);
  EXPECT_EQ(U8(kSceneStep), 1);
}

TEST_F(AssistsScreenQuakeTest, TheHookKeepsItsArgumentsInItsCallersSaveArea) {
  const uint32_t sp = 0x40300000u;
  ctx().r3.u64 = 0xFFFFFFFFu;
  ctx().r4.u64 = 5;
  ctx().f1.f64 = 0.1;
  const auto before = Snapshot();
  // Puts the real routine in place of the recording stub from SetUp, as this test is about what
  // the routine itself stores.
  Install(addr::Stub_Args2Float1, &guest::Stub_Args2Float1);
  ctx().r1.u64 = sp;
  CallGuest(addr::Stub_Args2Float1);
  // The arguments have 8-byte slots, and each 32-bit value lies in the last four bytes of its
  // slot, hence 20, 28 and 36. The double in f1 is narrowed to single precision before it is
  // stored.
  EXPECT_EQ(U32(sp + 20), 0xFFFFFFFFu);
  EXPECT_EQ(U32(sp + 28), 5u);
  EXPECT_EQ(U32(sp + 36), std::bit_cast<uint32_t>(0.1f));
  ExpectOnlyWrote(before, {{sp + 20, 4}, {sp + 28, 4}, {sp + 36, 4}});
}

}  // namespace
