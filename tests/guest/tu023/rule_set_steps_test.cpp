// The Title Update's command steps of files F7 and F8 in image B on a synthetic player: the stick values the
// first step of F7's stick command takes under each rule set, with the registers it leaves, and the stick
// value F8's fifth step of detector 96 counts under each rule set, with its count-down.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "guest/core/arc.h"
#include "guest/core/image.h"
#include "guest/fighters/commands/routines.h"
#include "guest/tu023/specials/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
using pugil::testing::ImageScope;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

constexpr uint32_t kPlayer = 0x83D10000u;
constexpr uint32_t kRuleSetB = 0x83A387E5u;

class RuleSetStepTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    scope_ = std::make_unique<ImageScope>(guest::Image::TitleUpdate023);
    InstallTable(guest::routine_lists::tu023_specials_image_b);
    guest::Arc(base()).SetA(6, kPlayer);
    // The reset and clear routines clear their byte, as the game's do.
    Stub(guest::CodeAddressInImage(addr::F7_FailDetectorAC), [](vela::PPCContext&, uint8_t* b) {
      vela::Store8(b, kPlayer + 0xAC, 0);
      guest::Arc(b).SetDL(0, 0);
    });
    Stub(guest::CodeAddressInImage(addr::CurObj_ClearByte96),
         [](vela::PPCContext&, uint8_t* b) { vela::Store8(b, kPlayer + 0x96, 0); });
    Stub(guest::CodeAddressInImage(addr::F7_RollWindowAE));
    Stub(guest::CodeAddressInImage(addr::F8_ReloadStepTimer97));
  }
  void TearDown() override {
    scope_.reset();
    GuestTest::TearDown();
  }
  void Rules(bool alternative) { PutU8(kRuleSetB, alternative ? 1 : 0); }
  std::unique_ptr<ImageScope> scope_;
};

TEST_F(RuleSetStepTest, F7FirstStepTakesOneAndTwoUnderTheAlternativeRules) {
  struct Case {
    bool rules;
    uint8_t stick;
    int record;   // -1: refused
    uint32_t d1;  // D1 as the step leaves it
  };
  for (const Case& c : {Case{true, 1, 0, 0}, Case{true, 2, 2, 2}, Case{true, 8, -1, 2}, Case{true, 4, -1, 2},
                        Case{false, 1, 0, 0}, Case{false, 2, 2, 2}, Case{false, 8, 4, 4}, Case{false, 4, 6, 6},
                        Case{false, 3, -1, 6}, Case{true, 5, -1, 2}, Case{false, 10, -1, 6}}) {
    Rules(c.rules);
    ClearCalls();
    PutU8(kPlayer + 0xAC, 4);
    PutU8(kPlayer + 0xAD, 0x33);
    PutU16(kPlayer + 0x390, uint16_t(0x0770 | c.stick));  // buttons held do not disturb the test
    CallGuest(addr_b::F7StickCommand_FirstStep);
    guest::Arc arc(base());
    const bool taken = c.record >= 0;
    EXPECT_EQ(U8(kPlayer + 0xAC), taken ? 6 : 4) << c.rules << " " << int(c.stick);
    EXPECT_EQ(U8(kPlayer + 0xAD), taken ? c.record : 0x33) << c.rules << " " << int(c.stick);
    EXPECT_EQ(CallsTo(guest::CodeAddressInImage(addr::F7_RollWindowAE)).size(), taken ? 1u : 0u);
    EXPECT_EQ(arc.DL(1), c.d1) << c.rules << " " << int(c.stick);
    EXPECT_EQ(arc.DL(2) & 0xFF, c.stick);
  }
}

TEST_F(RuleSetStepTest, F7FirstStepResetsOnANeutralStick) {
  for (const bool rules : {false, true}) {
    Rules(rules);
    ClearCalls();
    PutU8(kPlayer + 0xAC, 4);
    PutU16(kPlayer + 0x390, 0x0770);
    CallGuest(addr_b::F7StickCommand_FirstStep);
    EXPECT_EQ(U8(kPlayer + 0xAC), 0);
    EXPECT_EQ(CallsTo(guest::CodeAddressInImage(addr::F7_FailDetectorAC)).size(), 1u);
    EXPECT_TRUE(CallsTo(guest::CodeAddressInImage(addr::F7_RollWindowAE)).empty());
  }
}

TEST_F(RuleSetStepTest, F7FirstStepCompareLeavesTheLastDifferenceAndBorrow) {
  // Stick 8 under the classic rules: 1 and 2 compared before 8 matches; FR the difference, FA no borrow.
  Rules(false);
  PutU16(kPlayer + 0x390, 8);
  CallGuest(addr_b::F7StickCommand_FirstStep);
  guest::Arc arc(base());
  EXPECT_EQ(arc.FR(), 0);
  EXPECT_EQ(arc.FA(), 0);
  // Stick 8 under the alternative rules: refused right after the compare with 2.
  Rules(true);
  PutU8(kPlayer + 0xAC, 0);
  PutU16(kPlayer + 0x390, 8);
  CallGuest(addr_b::F7StickCommand_FirstStep);
  EXPECT_EQ(arc.FR(), 6);
  EXPECT_EQ(arc.FA(), 0);
  // Stick 3 under the classic rules: no value matches, the compare with 4 borrows.
  Rules(false);
  PutU16(kPlayer + 0x390, 3);
  CallGuest(addr_b::F7StickCommand_FirstStep);
  EXPECT_EQ(arc.FR(), -1);
  EXPECT_EQ(arc.FA(), -1);
}

TEST_F(RuleSetStepTest, F8FifthStepCountsSixClassicAndFiveAlternative) {
  struct Case {
    bool rules;
    uint16_t code;
    bool advances;
  };
  for (const Case& c : {Case{false, 6, true}, Case{false, 5, false}, Case{true, 5, true}, Case{true, 6, false},
                        Case{false, 0x0776, true}}) {
    Rules(c.rules);
    ClearCalls();
    PutU8(kPlayer + 0x96, 8);
    PutU8(kPlayer + 0x97, 5);
    PutU16(kPlayer + 0x3A4, c.code);
    CallGuest(addr_b::F8_Detector96_StepE);
    EXPECT_EQ(U8(kPlayer + 0x96), c.advances ? 10 : 8) << c.rules << " " << c.code;
    EXPECT_EQ(U8(kPlayer + 0x97), 4);
    EXPECT_EQ(CallsTo(guest::CodeAddressInImage(addr::F8_ReloadStepTimer97)).size(), c.advances ? 1u : 0u);
  }
}

TEST_F(RuleSetStepTest, F8FifthStepClearsTheDetectorWhenTheCountRunsOut) {
  Rules(false);
  PutU8(kPlayer + 0x96, 8);
  PutU8(kPlayer + 0x97, 1);
  PutU16(kPlayer + 0x3A4, 6);
  CallGuest(addr_b::F8_Detector96_StepE);
  EXPECT_EQ(U8(kPlayer + 0x96), 0);
  EXPECT_EQ(U8(kPlayer + 0x97), 0);
  EXPECT_TRUE(CallsTo(guest::CodeAddressInImage(addr::F8_ReloadStepTimer97)).empty());
}

}  // namespace
