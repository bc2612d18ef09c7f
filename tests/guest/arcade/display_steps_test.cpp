// The timed display steps and the low-time machine on a synthetic work RAM: the runners' tables, the
// banner steps with a full object pool, the countdowns and the low-time phases over many calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/fight/routines.h"
#include "guest/core/arc.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

// Drives the timed display steps and the low-time routines call by call over guest work RAM. The
// step word at +0x10 advances in twos and selects the routine a runner calls, while +0x12 and
// +0x0E hold countdowns. Allocation, messages and stage changes are stubbed, so a step is judged
// by the words it leaves and the order of its calls. The call record covers just the latest Call.
constexpr uint32_t kStepRoutine = 0x82F00100u;  // synthetic step routines
constexpr uint32_t kBanner = 0x40002500u;       // the object the pool gives

class DisplayStepsTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    StubAll({addr::ObjPool_Run, addr::Match_RunFrameHelpers, addr::Match_SetFlags416, addr::Arcade_CheckAttackButtons,
             addr::Grid_SelectSource, addr::Match_NextStage, addr::Arcade_RequestTimer31AWithD3});
    // Success shows in both D0.b and FR, with the object in A4. A full pool leaves A4 untouched,
    // so a step must test the answer before writing through it.
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDL(0, pool_full_ ? 0 : 1);
      a.SetFR(pool_full_ ? 0 : 1);
      if (!pool_full_) a.SetA(4, kBanner);
    });
  }
  bool pool_full_ = false;
};

TEST_F(DisplayStepsTest, TheRunnersRunTheStepOfTheirTable) {
  const struct {
    uint32_t runner, table;
  } cases[] = {{addr::Screen_RunStepsA, 0x83A2D408u}, {addr::Screen_RunStepsB, 0x83A2D414u},
               {addr::Screen_RunStepsC, 0x83A2D630u}};
  for (uint32_t i = 0; i < 3; ++i) Stub(kStepRoutine + 4 * i, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(0); });
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.runner);
    // Step 4 selects entry 4 / 2 = 2, the routine at kStepRoutine + 8. Three entries fill table A
    // exactly up to the start of table B at 0x83A2D414.
    PutWords(c.table, {kStepRoutine, kStepRoutine + 4, kStepRoutine + 8});
    PutU16(kRam + 0x10, 4);
    Call(c.runner);
    std::vector<uint32_t> expected{kStepRoutine + 8};
    if (c.runner == addr::Screen_RunStepsA) expected.insert(expected.end(), {addr::ObjPool_Run, addr::Match_RunFrameHelpers});
    EXPECT_EQ(Called(), expected);
  }
  // A step that leaves FR non-zero ends runner A with the frame flags instead.
  Stub(kStepRoutine + 8, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(1); });
  PutWords(0x83A2D408u, {kStepRoutine, kStepRoutine + 4, kStepRoutine + 8});
  Call(addr::Screen_RunStepsA);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kStepRoutine + 8, addr::Match_SetFlags416}));
}

TEST_F(DisplayStepsTest, TheBannerSteps) {
  // A full pool affects the steps differently: the first banner keeps step 2 and wait 7, so the
  // next call tries again, while part 4 moves on to step 4 without a banner or message.
  const struct {
    const char* name;
    uint32_t step;
    bool full;
    uint8_t choice;
    uint16_t step_after, wait_after;
    uint8_t type, part;
    int64_t message;  // -1: none
  } cases[] = {
      {"banner", addr::Screen_SpawnBanner, false, 0, 4, 30, 0x3B, 0, 14},
      {"second banner", addr::Screen_SpawnBanner, false, 1, 16, 120, 0x4A, 0, -1},
      {"banner, pool full", addr::Screen_SpawnBanner, true, 0, 2, 7, 0, 0, -1},
      {"part 4", addr::Screen_SpawnBannerPart4, false, 0, 4, 7, 0x3B, 4, 16},
      {"part 4, pool full", addr::Screen_SpawnBannerPart4, true, 0, 4, 7, 0, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pool_full_ = c.full;
    PutU8(kRam + 0x555, c.choice);
    PutU16(kRam + 0x10, 2);
    PutU16(kRam + 0x12, 7);
    // Wiping the object keeps the previous case's type and part from passing for this case's
    // writes.
    PutBytes(kBanner, std::vector<uint8_t>(0x30, 0));
    Call(c.step);
    EXPECT_EQ(U16(kRam + 0x10), c.step_after);
    EXPECT_EQ(U16(kRam + 0x12), c.wait_after);
    EXPECT_EQ(U8(kBanner), c.type ? 1u : 0u);
    EXPECT_EQ(U8(kBanner + 0x20), c.type);
    EXPECT_EQ(U8(kBanner + 0x21), c.part);
    const auto messages = CallsTo(addr::Grid_SelectSource);
    ASSERT_EQ(messages.size(), c.message < 0 ? 0u : 1u);
    if (c.message >= 0) EXPECT_EQ(messages[0].d[0], uint32_t(c.message));
  }
}

TEST_F(DisplayStepsTest, TheWaitingSteps) {
  PutU16(kRam + 0x10, 2);
  Call(addr::Screen_AdvanceOnFlag497);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Arcade_CheckAttackButtons});
  EXPECT_EQ(U16(kRam + 0x10), 2u);
  PutU8(kRam + 0x497, 0x80);
  Call(addr::Screen_AdvanceOnFlag497);
  EXPECT_EQ(U16(kRam + 0x10), 4u);
  EXPECT_EQ(U16(kRam + 0x12), 60u);

  PutU8(0x83C983D1u, 1);
  // Zeroing the wait word makes the 60 below this step's own write, not a leftover of the step
  // above.
  PutU16(kRam + 0x12, 0);
  Call(addr::Screen_WaitFlagC983D1);
  EXPECT_EQ(U16(kRam + 0x10), 4u);
  PutU8(0x83C983D1u, 0);
  Call(addr::Screen_WaitFlagC983D1);
  EXPECT_EQ(U16(kRam + 0x10), 6u);
  EXPECT_EQ(U16(kRam + 0x12), 60u);
}

TEST_F(DisplayStepsTest, TheCountdownSteps) {
  // A countdown ends at zero or below: 2 becomes 1 and runs on, 1 becomes 0 and ends, and 0 wraps
  // to 0xFFFF and still ends. Result 0xFF means no winner, so a message precedes the next stage
  // and +0x59C stays 0.
  const struct {
    const char* name;
    uint32_t step, word;
    uint16_t start;
    uint8_t result;
    std::vector<uint32_t> calls;
    uint16_t step_after;
    uint8_t done_after;
  } cases[] = {
      {"advance runs on", addr::Screen_CountdownAdvance, 0x0E, 2, 0, {}, 2, 0},
      {"advance at 0", addr::Screen_CountdownAdvance, 0x0E, 1, 0, {}, 4, 1},
      {"timer 12 runs on", addr::Screen_CountdownTimer12, 0x12, 2, 0, {}, 2, 0},
      {"timer 12 at 0", addr::Screen_CountdownTimer12, 0x12, 1, 0, {addr::Match_NextStage}, 2, 0},
      {"result with a winner", addr::Screen_CountdownResult, 0x0E, 1, 2, {addr::Match_NextStage}, 2, 1},
      {"result without a winner", addr::Screen_CountdownResult, 0x0E, 1, 0xFF,
       {addr::Grid_SelectSource, addr::Match_NextStage}, 2, 0},
      {"result already at 0", addr::Screen_CountdownResult, 0x0E, 0, 1, {addr::Match_NextStage}, 2, 1},
      {"result runs on", addr::Screen_CountdownResult, 0x0E, 3, 1, {}, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU16(kRam + c.word, c.start);
    PutU16(kRam + 0x10, 2);
    PutU8(kRam + 0x584, c.result);
    PutU8(kRam + 0x59C, 0);
    Call(c.step);
    EXPECT_EQ(U16(kRam + c.word), uint16_t(c.start - 1));
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U16(kRam + 0x10), c.step_after);
    EXPECT_EQ(U8(kRam + 0x59C), c.done_after);
    if (!CallsTo(addr::Grid_SelectSource).empty()) EXPECT_EQ(CallsTo(addr::Grid_SelectSource)[0].d[0] & 0xFFFF, 0x8Au);
  }
}

TEST_F(DisplayStepsTest, TheLowTimeMachineAlternatesItsPhases) {
  // The low-time table of the game's data, as the state byte indexes it.
  const uint32_t phases[] = {addr::LowTime_Start, addr::LowTime_PhaseLong, addr::LowTime_PhaseShort};
  std::vector<std::pair<int, uint32_t>> services;
  Stub(addr::Arcade_RequestTimer31AWithD3, [&](vela::PPCContext&, uint8_t* b) {
    // The 0 is a placeholder for the call number, which the loop fills in. A second request within
    // one call would leave a 0 behind and fail the comparison.
    services.push_back({0, guest::Arc(b).DW(3)});
  });
  for (int call = 1; call <= 11; ++call) {
    const uint8_t state = U8(kRam + 0x59A);
    // States 0, 2 and 4 index the three routines as state / 2; 6 or more would read past the
    // array.
    ASSERT_LE(state, 4);
    const size_t before = services.size();
    Call(phases[state / 2]);
    if (services.size() > before) services.back().first = call;
  }
  // Request 14 follows 13 after four calls and 13 follows 14 after two, so the full cycle takes
  // six.
  EXPECT_EQ(services, (std::vector<std::pair<int, uint32_t>>{{1, 13}, {5, 14}, {7, 13}, {11, 14}}));
}

}  // namespace
