// The shift script object on a synthetic work RAM: the script its variant picks, each step's deltas added into
// the shift words once, the waits its durations give (0 waiting 65,536 steps), its end on a negative duration,
// and the slot given back at once while the stop byte is raised.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

constexpr uint32_t kList = 0x40050100u, kLater = 0x82F40000u, kStopFlag = 0x83C19E0Cu;
constexpr uint32_t kShiftX = kRam + 0x54E, kShiftY = kRam + 0x550;

class StagePropsShiftScriptTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    LayJumpTable(0x83A34878u, {addr::ShiftScript_Start, addr::ShiftScript_Wait, addr::ShiftScript_Idle, kLater});
    StubAll({kLater, addr::CurObj_FreeSelf});
  }
  // A script of (dx, dy, duration) steps at `at`, named by entry `variant` of the offset list.
  void LayScript(uint8_t variant, uint32_t at, const std::vector<std::vector<int16_t>>& steps) {
    PutU16(kList + 2 * variant, uint16_t(at - kList));
    for (const auto& step : steps) {
      for (const int16_t word : step) {
        PutU16(at, uint16_t(word));
        at += 2;
      }
    }
  }
  // One logic step with A3 at the offset list, as the fight frame sees it: the shift it takes (and clears).
  std::pair<int16_t, int16_t> Step() {
    arc().SetA(3, kList);
    RunRoot(addr::ShiftScript_Root);
    const std::pair<int16_t, int16_t> shift{int16_t(U16(kShiftX)), int16_t(U16(kShiftY))};
    PutU16(kShiftX, 0);
    PutU16(kShiftY, 0);
    return shift;
  }
};

TEST_F(StagePropsShiftScriptTest, EachStepShiftsOnceAfterItsDurationAndANegativeDurationEndsTheScript) {
  constexpr uint32_t kScript0 = kList + 0x40, kScript1 = kList - 0x60;  // the second lies below the list
  LayScript(0, kScript0, {{5, 0, 2}, {-5, 0, -1}});
  LayScript(1, kScript1, {{-3, 7, 1}, {2, 2, 3}, {0, -1, -5}});
  using Shift = std::pair<int16_t, int16_t>;
  struct Case {
    uint8_t variant;
    std::vector<Shift> shifts;  // per logic step, the set-up step first
    size_t ended_in;            // the step that reads the negative duration
    uint32_t ending_step;       // where +0x80 rests once the script has ended
  };
  const Case cases[] = {
      {0, {{5, 0}, {0, 0}, {-5, 0}, {0, 0}, {0, 0}}, 2, kScript0 + 6},
      {1, {{-3, 7}, {2, 2}, {0, 0}, {0, 0}, {0, -1}, {0, 0}}, 4, kScript1 + 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.variant));
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x21, c.variant);
    const auto before = Snapshot();
    std::vector<Shift> shifts;
    std::vector<uint8_t> routines;
    for (size_t step = 0; step < c.shifts.size(); ++step) {
      shifts.push_back(Step());
      routines.push_back(U8(kObject + 0x02));
    }
    EXPECT_EQ(shifts, c.shifts);
    // It waits in routine 2 until the step that reads the negative duration, and idles from then on.
    std::vector<uint8_t> expected(c.shifts.size(), 2);
    for (size_t step = c.ended_in; step < expected.size(); ++step) expected[step] = 4;
    EXPECT_EQ(routines, expected);
    EXPECT_EQ(U32(kObject + 0x80), c.ending_step);
    EXPECT_TRUE(Called().empty());
    ExpectOnlyWrote(before, {{kObject, stage_props_test::kObjectSize},
                             {kShiftX, 4},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(StagePropsShiftScriptTest, AStepReadLeavesTheScriptPlaceInA3AndItsDurationAsTheResult) {
  constexpr uint32_t kScript = kList + 0x20;
  LayScript(2, kScript, {{0x100, -0x100, 7}, {1, 1, -1}});
  PutU8(kObject + 0x21, 2);
  PutU16(kShiftX, 0x0010);
  PutU16(kShiftY, 0x0010);
  arc().SetA(3, kList);
  RunRoot(addr::ShiftScript_Root);
  EXPECT_EQ(U16(kShiftX), 0x0110);  // added to what the fight frame has not taken yet
  EXPECT_EQ(U16(kShiftY), 0xFF10);
  EXPECT_EQ(arc().A(3), kScript + 6);
  EXPECT_EQ(arc().DW(0), 7);
  EXPECT_EQ(arc().DW(1), uint16_t(kScript - kList));
  EXPECT_EQ(arc().FR(), 7);
  EXPECT_EQ(U16(kObject + 0x1A), 7);
  EXPECT_EQ(U32(kObject + 0x80), kScript + 6);
}

TEST_F(StagePropsShiftScriptTest, ADurationOfZeroWaitsSixtyFiveThousandFiveHundredAndThirtySixSteps) {
  constexpr uint32_t kScript = kList + 0x20;
  LayScript(0, kScript, {{1, 1, 0}, {4, 4, -1}});
  EXPECT_EQ(Step(), (std::pair<int16_t, int16_t>{1, 1}));
  EXPECT_EQ(U16(kObject + 0x1A), 0);
  EXPECT_EQ(Step(), (std::pair<int16_t, int16_t>{0, 0}));
  EXPECT_EQ(U16(kObject + 0x1A), 0xFFFF);
  PutU16(kObject + 0x1A, 1);  // the 65,534 steps between
  EXPECT_EQ(Step(), (std::pair<int16_t, int16_t>{4, 4}));
  EXPECT_EQ(U8(kObject + 0x02), 4);
}

TEST_F(StagePropsShiftScriptTest, WithTheStopByteRaisedTheSetUpGivesTheSlotBackAndShiftsNothing) {
  LayScript(0, kList + 0x20, {{5, 5, -1}});
  PutU8(kStopFlag, 1);
  const auto before = Snapshot();
  arc().SetA(3, kList);
  RunRoot(addr::ShiftScript_Root);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_FreeSelf});
  EXPECT_EQ(U16(kShiftX), 0);
  EXPECT_EQ(U16(kShiftY), 0);
  EXPECT_EQ(U32(kObject + 0x80), 0u);
  ExpectOnlyObjectWrote(before);
}

}  // namespace
