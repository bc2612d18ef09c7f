// Fighter file F9's shells: the strength from the buttons, the strength limits, the record and its latch,
// the start or the countdown; the deferred starts and the start of a recorded move.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/specials/f9.h"
#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f9_shells_test {

namespace addr = guest::addr;
namespace f9 = guest::fighters::specials::f9;
using pugil::testing::SpecialsTest;

class F9ShellTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    Answer(addr::Player_VersionRuleCheckEntry, refused_);
    Answer(addr::Player_VersionRuleCheckMarked, super_refused_);
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = uint64_t(rule_bit_); });
    for (uint32_t start : {addr::F9_EnterMove0, addr::F9_EnterMove4, addr::F9_EnterMove8, addr::F9_Move6Start,
                           addr::F9_StartMove8, addr::F9_StartPendingMove2, addr::F9_StartPendingMove4}) {
      Stub(start, [](vela::PPCContext&, uint8_t* b) {
        guest::Arc arc(b);
        arc.SetFA(0);
        arc.SetDL(0, 1);
        arc.SetFR(1);
      });
    }
    StubAll({addr::CurObj_UpdateState83, addr::F9_Cmd4ButtonWindow});
    PutWords(f9::kMove6LeastWindow, {0x00000003u, 0x0006FFFFu});  // strength 0: 0, 2: 3, 4: 6
    SetP8(0x16A, 0x77);
    SetP8(0x16B, 0x77);
  }
  void Shell(vela::PPCFunc* shell, uint16_t buttons) {
    guest::Arc(base()).SetDL(0, buttons);
    Run(shell);
  }

  int32_t refused_ = 0, super_refused_ = 0, rule_bit_ = 0;
};

// The lightest button of the group wins; move 6 counts its strengths in steps of 2.
TEST_F(F9ShellTest, TheLightestButtonGivesTheStrength) {
  struct Case {
    vela::PPCFunc* shell;
    uint16_t buttons;
    uint32_t byte;
    uint8_t strength;
  };
  for (Case c : {Case{guest::F9_Move8Shell, 0x0700, 0xC9, 0}, Case{guest::F9_Move8Shell, 0x0600, 0xC9, 1},
                 Case{guest::F9_Move8Shell, 0x0400, 0xC9, 2}, Case{guest::F9_Move0Shell, 0x0030, 0x85, 0},
                 Case{guest::F9_Move0Shell, 0x0060, 0x85, 1}, Case{guest::F9_Move4Shell, 0x0400, 0x96, 2},
                 Case{guest::F9_Move6Shell, 0x0060, 0xAE, 2}, Case{guest::F9_Move6Shell, 0x0040, 0xAE, 4}}) {
    SetUp();
    SetP8(0x84, 6);
    SetP8(0x95, 6);
    SetP8(0xAD, 12);
    Shell(c.shell, c.buttons);
    EXPECT_EQ(P8(c.byte), c.strength) << std::hex << c.buttons;
    EXPECT_EQ(P8(0x16B), c.strength);
  }
}

// Each shell: allowed, the move code (for 6 and 8) and the strength copied, then the start; refused, the
// latch set only when the record may be kept; the level countdown of moves 0 and 4 after a refusal.
TEST_F(F9ShellTest, TheShellsStartOrKeepTheRecord) {
  struct Case {
    vela::PPCFunc* shell;
    uint16_t buttons;
    uint32_t start, countdown, running;
    uint8_t code;
    bool sets_move_code;
  };
  for (Case c : {Case{guest::F9_Move8Shell, 0x0200, addr::F9_EnterMove8, 0, 0xCA, 8, true},
                 Case{guest::F9_Move6Shell, 0x0020, addr::F9_Move6Start, 0, 0xAF, 6, true},
                 Case{guest::F9_Move0Shell, 0x0020, addr::F9_EnterMove0, addr::CurObj_UpdateState83, 0x86, 0, false},
                 Case{guest::F9_Move4Shell, 0x0200, addr::F9_EnterMove4, addr::F9_Cmd4ButtonWindow, 0x97, 4,
                      false}}) {
    for (int refused = 0; refused < 2; ++refused) {
      for (uint8_t allowed = 0; allowed < 2; ++allowed) {
        SetUp();
        SetP8(0x84, 6);
        SetP8(0x95, 6);
        SetP8(0xAD, 12);
        SetP8(0x98, 0x55);
        SetP8(0x169, allowed);
        refused_ = super_refused_ = refused;
        Shell(c.shell, c.buttons);
        const uint8_t strength = c.code == 6 ? 2 : 1;
        EXPECT_EQ(P8(0x16A), c.code);
        EXPECT_EQ(Count(c.start), refused ? 0u : 1u);
        EXPECT_EQ(P8(c.running), refused ? 0 : strength);
        EXPECT_EQ(P8(0x98), !refused && c.sets_move_code ? c.code : 0x55);
        EXPECT_EQ(P8(0x16D), refused && allowed ? 1 : 0);
        if (c.countdown != 0) EXPECT_EQ(Count(c.countdown), refused ? 1u : 0u);
      }
    }
  }
  // Move 8 asks the super check, the others the version check.
  SetUp();
  Shell(guest::F9_Move8Shell, 0x0100);
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckMarked), 1u);
  EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), 0u);
}

// A record of this run stays; only move 0 writes its record over it, and only with the version flag.
TEST_F(F9ShellTest, ALatchedRecordStaysExceptMoveZerosWithTheVersionFlag) {
  struct Case {
    vela::PPCFunc* shell;
    uint16_t buttons;
    uint8_t version;
    bool overwrites;
  };
  for (Case c : {Case{guest::F9_Move8Shell, 0x0100, 0, false}, Case{guest::F9_Move6Shell, 0x0010, 0, false},
                 Case{guest::F9_Move4Shell, 0x0100, 0, false}, Case{guest::F9_Move0Shell, 0x0010, 0, false},
                 Case{guest::F9_Move0Shell, 0x0010, 1, true}}) {
    SetUp();
    SetP8(0x84, 6);
    SetP8(0x95, 6);
    SetP8(0xAD, 12);
    SetP8(0x16D, 1);
    SetP8(0x169, 1);
    SetP8(0x3B6, c.version);
    refused_ = super_refused_ = 1;
    Shell(c.shell, c.buttons);
    EXPECT_EQ(P8(0x16A), c.overwrites ? 0 : 0x77);
    EXPECT_EQ(P8(0x16D), 1);
  }
}

// Moves 0 and 4 take a strength only while the level allows it; move 6 only with its least window left.
TEST_F(F9ShellTest, TheStrengthLimitsRefuseALateButton) {
  struct Case {
    vela::PPCFunc* shell;
    uint16_t buttons;
    uint32_t limit;
    uint8_t value;
    bool taken;
    uint32_t countdown;
  };
  for (Case c : {Case{guest::F9_Move0Shell, 0x0040, 0x84, 4, false, addr::CurObj_UpdateState83},
                 Case{guest::F9_Move0Shell, 0x0040, 0x84, 6, true, 0},
                 Case{guest::F9_Move4Shell, 0x0200, 0x95, 2, false, addr::F9_Cmd4ButtonWindow},
                 Case{guest::F9_Move4Shell, 0x0100, 0x95, 2, true, 0},
                 Case{guest::F9_Move6Shell, 0x0040, 0xAD, 5, false, 0},
                 Case{guest::F9_Move6Shell, 0x0040, 0xAD, 6, true, 0},
                 Case{guest::F9_Move6Shell, 0x0020, 0xAD, 3, true, 0}}) {
    SetUp();
    SetP8(c.limit, c.value);
    Shell(c.shell, c.buttons);
    EXPECT_EQ(P8(0x16A), c.taken ? (c.limit == 0x84 ? 0 : c.limit == 0x95 ? 4 : 6) : 0x77)
        << std::hex << c.buttons << " " << int(c.value);
    EXPECT_EQ(Count(addr::Player_VersionRuleCheckEntry), c.taken ? 1u : 0u);
    if (c.countdown != 0) EXPECT_EQ(Count(c.countdown), 1u);
  }
}

TEST_F(F9ShellTest, MoveSixsDeferredStartWritesTheMoveCodeByVersionAndRuleBit) {
  struct Case {
    uint8_t version;
    int32_t bit;
    uint8_t move_code, record;
  };
  for (Case c : {Case{0, 0, 6, 0x77}, Case{1, 0, 6, 6}, Case{1, 1, 0x55, 6}}) {
    SetUp();
    SetP8(0x3B6, c.version);
    SetP8(0x98, 0x55);
    SetP8(0x16B, 4);
    rule_bit_ = c.bit;
    Run(guest::F9_Move6DeferredStart);
    EXPECT_EQ(P8(0x98), c.move_code) << int(c.version) << c.bit;
    EXPECT_EQ(P8(0x16A), c.record);
    EXPECT_EQ(P8(0xAF), 4);
    EXPECT_EQ(Count(addr::F9_Move6Start), 1u);
    if (c.version != 0) EXPECT_EQ(Only(addr::RuleFlags_TestBit).r3(), 0u);
  }
  SetUp();
  SetP8(0x16B, 2);
  Run(guest::F9_Move0DeferredStart);
  EXPECT_EQ(P8(0x85), 2);
  EXPECT_EQ(P8(0x86), 2);
  EXPECT_EQ(Count(addr::F9_EnterMove0), 1u);
}

// The recorded move starts only while one waits and the rules allow it; move 8 through the super check
// unless the version flag is set, the others through the game's table of deferred starts.
TEST_F(F9ShellTest, TheRecordedMoveStartsWhenTheRulesAllow) {
  const uint32_t starts[] = {0x82F00100u, 0x82F00104u, 0x82F00108u, 0x82F0010Cu, 0x82F00110u};
  struct Case {
    uint8_t waiting, version, code;
    int32_t refused, super_refused;
    uint32_t started;  // 0: nothing
  };
  for (Case c : {Case{0, 0, 4, 0, 0, 0}, Case{1, 0, 8, 0, 1, 0}, Case{1, 0, 8, 1, 0, addr::F9_StartMove8},
                 Case{1, 1, 8, 0, 1, starts[4]}, Case{1, 0, 4, 0, 0, starts[2]}, Case{1, 0, 0, 1, 0, 0}}) {
    SetUp();
    for (uint32_t i = 0; i < 5; ++i) {
      PutU32(f9::kDeferredStarts + 4 * i, starts[i]);
      Stub(starts[i], [](vela::PPCContext&, uint8_t* b) {
        guest::Arc(b).SetDL(0, 1);
        guest::Arc(b).SetFR(1);
      });
    }
    SetP8(0x169, c.waiting);
    SetP8(0x3B6, c.version);
    SetP8(0x16A, c.code);
    refused_ = c.refused;
    super_refused_ = c.super_refused;
    guest::Arc(base()).SetDL(0, 0xFFFFFFFFu);
    Run(guest::F9_RunDeferredMove);
    const auto started = Targets({addr::F9_StartMove8, starts[0], starts[1], starts[2], starts[3], starts[4]});
    EXPECT_EQ(started, c.started ? std::vector<uint32_t>{c.started} : std::vector<uint32_t>{})
        << int(c.waiting) << int(c.version) << int(c.code);
    EXPECT_EQ(arc().FR(), c.started ? 1 : 0);
    EXPECT_EQ(arc().DL(0), c.started ? 1u : 0u);
  }
}

}  // namespace specials_f9_shells_test
