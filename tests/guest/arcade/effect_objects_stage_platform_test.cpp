// The stage platform: the shift taken over from the work RAM, the carried players, and the mode, rider and
// sub-state dispatch through the game's tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/effect_objects_module_fixture.h"

namespace effect_objects_stage_platform_test {

using namespace effect_objects_module_fixture;

// Runs the platform routines against guest memory and checks both the resulting positions and the
// routines they call. The fixture fills the dispatch tables with stub addresses and places the
// platform at (100, 50), with both players active at (90, 40). Shift leaves a pending offset in
// work RAM, which Platform_ApplyShift consumes before it calls the mode's routine. Platform_Run
// does that step first and only then reaches the sub-state and the drawing.
constexpr uint32_t kPlatform = kWorkRam + 0x2500 + 4 * 192;
constexpr uint32_t kRiderTable = 0x83A34C98u, kModeTable = 0x83A34CA8u, kSubStateTable = 0x83A34CB8u;
// Gives each table entry its own address, so a recorded call identifies both the table and the
// index. Mode entry 2 is 0x82610000 + 0xA8 * 0x100 + 8 = 0x8261A808.
constexpr uint32_t Routine(uint32_t table, uint32_t k) { return 0x82610000u + (table & 0xFF) * 0x100 + 4 * k; }

class PlatformTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    for (const uint32_t table : {kRiderTable, kModeTable}) {
      for (uint32_t k = 0; k < 4; ++k) {
        PutU32(table + 4 * k, Routine(table, k));
        Stub(Routine(table, k));
      }
    }
    for (uint32_t k = 0; k < 2; ++k) {
      PutU32(kSubStateTable + 4 * k, Routine(kSubStateTable, k));
      Stub(Routine(kSubStateTable, k));
    }
    PutU16(kPlatform + 0x08, 100);
    PutU16(kPlatform + 0x0C, 50);
    for (const uint32_t p : {kPlayer1, kPlayer2}) {
      PutU8(p, 1);
      PutU16(p + 0x08, 90);
      PutU16(p + 0x0C, 40);
    }
  }
  void Shift(int16_t dx, int16_t dy) {
    PutU16(kWorkRam + 0x54E, uint16_t(dx));
    PutU16(kWorkRam + 0x550, uint16_t(dy));
  }
};

// A positive shift adds to x but subtracts from y: (3, 2) takes the platform from (100, 50) to
// (103, 48) and a carried player from (90, 40) to (93, 38). Bit 0 of the rider byte stands for
// player 1 and bit 1 for player 2. The bit alone is not enough, since an inactive player 2 stays
// put, as does player 1 while its byte +0x181 is set.
TEST_F(PlatformTest, TheShiftMovesThePlatformAndItsRiders) {
  struct Case {
    const char* what;
    uint8_t riders, active2, carried1;
    int16_t x1, y1, x2, y2;
  } cases[] = {
      {"both ride", 3, 1, 0, 93, 38, 93, 38},
      {"player 1 rides", 1, 1, 0, 93, 38, 90, 40},
      {"player 2 inactive", 2, 0, 0, 90, 40, 90, 40},
      {"player 1 not carried", 3, 1, 1, 90, 40, 93, 38},
      {"nobody", 0, 1, 0, 90, 40, 90, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const uint32_t p : {kPlayer1, kPlayer2}) {
      PutU16(p + 0x08, 90);
      PutU16(p + 0x0C, 40);
    }
    PutU16(kPlatform + 0x08, 100);
    PutU16(kPlatform + 0x0C, 50);
    PutU8(kPlatform + 0x90, c.riders);
    PutU8(kPlayer2, c.active2);
    PutU8(kPlayer1 + 0x181, c.carried1);
    // The mode value is the table index itself, so 2 reaches entry 2; the sub-state byte, in
    // contrast, counts in twos.
    PutU8(kWorkRam + 0x397, 2);
    Shift(3, 2);
    arc().SetA(6, kPlatform);
    const auto before = Snapshot();
    RunAt(ga::Platform_ApplyShift, kPlatform);
    EXPECT_TRUE(before.ChangesOutside({{kPlatform + 0x08, 2}, {kPlatform + 0x0C, 2}, {kPlayer1 + 0x08, 2}, {kPlayer1 + 0x0C, 2},
                                       {kPlayer2 + 0x08, 2}, {kPlayer2 + 0x0C, 2}, {kWorkRam + 0x54E, 4},
                                       {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}, {kStackTop - 0x1000, 0x1000}})
                    .empty());
    EXPECT_EQ(U16(kPlatform + 0x08), 103u);
    EXPECT_EQ(U16(kPlatform + 0x0C), 48u);
    EXPECT_EQ(int16_t(U16(kPlayer1 + 0x08)), c.x1);
    EXPECT_EQ(int16_t(U16(kPlayer1 + 0x0C)), c.y1);
    EXPECT_EQ(int16_t(U16(kPlayer2 + 0x08)), c.x2);
    EXPECT_EQ(int16_t(U16(kPlayer2 + 0x0C)), c.y2);
    // Both shift words are cleared once used, otherwise the next frame would move everything
    // again. D5 and D6 still hold the 3 and the 2 afterwards.
    EXPECT_EQ(U16(kWorkRam + 0x54E), 0u);
    EXPECT_EQ(U16(kWorkRam + 0x550), 0u);
    EXPECT_EQ(CallTargets(), std::vector<uint32_t>{Routine(kModeTable, 2)}) << "the mode's routine";
    EXPECT_EQ(arc().DW(5), 3u);
    EXPECT_EQ(arc().DW(6), 2u);
  }
}

TEST_F(PlatformTest, RunAppliesTheShiftThenDispatchesItsSubStateAndDraws) {
  // Sub-state bytes step by 2, so 2 selects entry 1 of the two-entry table.
  PutU8(kPlatform + 0x03, 2);
  PutU8(kWorkRam + 0x397, 0);
  Shift(-1, 0);
  arc().SetDL(0, 0);
  RunAt(ga::Platform_Run, kPlatform);
  EXPECT_EQ(U16(kPlatform + 0x08), 99u);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{Routine(kModeTable, 0), ga::CurObj_RunWhenPlayersIdle,
                                                   Routine(kSubStateTable, 1), ga::CurObj_CullAndDispatch}));
}

TEST_F(PlatformTest, TheRiderRoutineFollowsTheRiderByte) {
  for (uint8_t riders = 0; riders < 4; ++riders) {
    PutU8(kPlatform + 0x90, riders);
    arc().SetDL(0, 0);
    RunAt(ga::Platform_RunRiderRoutine, kPlatform);
    EXPECT_EQ(CallTargets(), std::vector<uint32_t>{Routine(kRiderTable, riders)});
    // D0 is left holding twice the rider byte: riders 3 reaches entry 3 with D0 at 6.
    EXPECT_EQ(arc().DW(0), uint16_t(2 * riders));
  }
}

}  // namespace effect_objects_stage_platform_test
