// The code-sequence steps at character select and the choice of a fighter's alternative version.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/alt_version/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// Puts one player in A4 and the other in A3, which is where the tests leave them for the routines.
// The sound routines are recording stubs, so a test can look at their arguments without a voice
// being made.
class AltVersionTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kPlayer = kSide1, kOther = kSide2;
  uint32_t online = 0;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_alt_version);
    arc().SetA(4, kPlayer);
    arc().SetA(3, kOther);
    StubAll({addr::SoundVoice_Create, addr::SoundCmd_PlayLeft, addr::SoundCmd_PlayRight});
    // The stub reads `online` when it is called, so a case switches between local and online play
    // by assigning the member, with no new stub.
    Stub(addr::NetMatch_IsRunning, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = online; });
    PutU8(kPlayer + 0x39D, 5);
    // The player's fighter number is 5 and this table has two bytes per fighter, so offset 10 is
    // that fighter's entry. The voice test expects to meet 0x0123 again.
    PutU16(0x83A35C14u + 10, 0x0123);
  }
  // Offset 0x390 is the input of this frame and 0x392 that of the frame before; a new press is a
  // bit set in the first and judged against the second.
  void Input(uint16_t now, uint16_t before) {
    PutU16(kPlayer + 0x390, now);
    PutU16(kPlayer + 0x392, before);
  }
};

// An accepted direction moves the step byte on by 2, from 2 to 4; a refused one leaves it at 2.
// The previous frame must have no direction bit at all: 0x0004 after 0x0001 is refused although
// the direction is new. An extra direction in the current frame does not hurt, as 0x0003 passes
// the step for 0x0002. FA ends at 0 either way.
TEST_F(AltVersionTest, DirectionStepsNeedANewPressFromANeutralStick) {
  const struct {
    uint32_t routine;
    uint16_t now, before;
    uint8_t step;
  } cases[] = {
      {addr::Select_StepOnNewDir2, 0x0002, 0, 4}, {addr::Select_StepOnNewDir2, 0x0003, 0, 4},
      {addr::Select_StepOnNewDir2, 0x0002, 0x0002, 2},  // held into the next frame
      {addr::Select_StepOnNewDir2, 0x0001, 0, 2},        // a wrong direction
      {addr::Select_StepOnNewDir8, 0x0008, 0x0010, 4},  // a button held before does not matter
      {addr::Select_StepOnNewDir1, 0x0001, 0, 4},       {addr::Select_StepOnNewDir4, 0x0004, 0, 4},
      {addr::Select_StepOnNewDir4, 0x0004, 0x0001, 2},
  };
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x90, 2);
    Input(c.now, c.before);
    Run(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x90), c.step) << std::hex << c.routine << " " << c.now << " " << c.before;
    EXPECT_EQ(arc().FA(), 0);
  }
}

// Either 0x0010 or 0x0040 closes the sequence, but only if neither was down the frame before:
// 0x0010 after 0x0040 is refused. Success sets both flag bytes and returns the step byte to 0; a
// refusal leaves all three alone.
TEST_F(AltVersionTest, TheClosingPressChoosesTheAlternativeVersion) {
  const struct {
    uint16_t now, before;
    bool chosen;
  } cases[] = {{0x0010, 0, true}, {0x0040, 0, true}, {0x0020, 0, false}, {0x0010, 0x0040, false}};
  for (const auto& c : cases) {
    // An accepted case leaves 1 at 0x3B6 and 0x2A5, and the refused cases after it expect 0 there,
    // so each case begins with the set-up again.
    SetUp();
    PutU8(kPlayer + 0x90, 8);
    Input(c.now, c.before);
    Run(addr::Select_ConfirmAltVersion);
    EXPECT_EQ(U8(kPlayer + 0x90), c.chosen ? 0 : 8);
    EXPECT_EQ(U8(kPlayer + 0x3B6), c.chosen ? 1 : 0);
    EXPECT_EQ(U8(kPlayer + 0x2A5), c.chosen ? 1 : 0);
  }
}

// Input bit 0x0100 asks for colour 9, its absence for 8. The other of the two is taken only when
// the opponent has the alternative version, the same fighter and that very colour: with 0x0100
// against version 1, fighter 5, colour 9, the result is 8.
TEST_F(AltVersionTest, TheColourDiffersFromTheOtherPlayersSameFighter) {
  const struct {
    uint16_t input;
    uint8_t other_version, other_fighter, other_colour, colour;
  } cases[] = {
      {0x0100, 0, 5, 9, 9}, {0x0000, 0, 5, 8, 8}, {0x0100, 1, 5, 9, 8}, {0x0000, 1, 5, 8, 9},
      {0x0100, 1, 6, 9, 9},  // another fighter
      {0x0100, 1, 5, 8, 9},
  };
  for (const auto& c : cases) {
    PutU16(kPlayer + 0x390, c.input);
    PutU8(kOther + 0x3B6, c.other_version);
    PutU8(kOther + 0x39D, c.other_fighter);
    PutU8(kOther + 0x3B1, c.other_colour);
    Run(addr::Select_ChooseAltVersion);
    EXPECT_EQ(U8(kPlayer + 0x3B1), c.colour) << std::hex << c.input << " " << int(c.other_version);
    // A4 is loaded once in SetUp, so the later cases work on the right player only if the routine
    // hands it back unchanged.
    EXPECT_EQ(arc().A(4), kPlayer);
  }
}

// Offline, the side byte alone picks the left or right command, whatever the rule byte holds.
// Online, the side must also equal the local side's word, so side 1 with local side 0 stays
// silent.
TEST_F(AltVersionTest, TheSelectionVoiceOnThePlayersSide) {
  const struct {
    uint8_t side, rule;
    uint32_t online, local;
    uint32_t left, right;
  } cases[] = {
      {0, 0, 0, 0, 1, 0}, {1, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 1},
      {0, 1, 1, 0, 1, 0},  // online: the local side plays
      {1, 1, 1, 0, 0, 0},  // the remote side's voice is created but not played
  };
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x381, c.side);
    PutU8(0x83A3876Eu, c.rule);
    PutU32(0x847D3A18u, c.local);
    online = c.online;
    ClearCalls();
    Run(addr::Select_ChooseAltVersion);
    const auto created = CallsTo(addr::SoundVoice_Create);
    ASSERT_EQ(created.size(), 1u);
    // Voice records are 28 bytes apart: 28 * 0x123 is 0x1FD4, which gives 0x83C2CEBC.
    EXPECT_EQ(created[0].r3(), 0x83C2AEE8u + 28 * 0x123);
    EXPECT_EQ(created[0].r4(), 0u);
    EXPECT_EQ(Count(addr::SoundCmd_PlayLeft), c.left);
    EXPECT_EQ(Count(addr::SoundCmd_PlayRight), c.right);
    // The play command has to be the last call made, with the voice number in the low word of D1.
    // A silent case has no such call to check.
    if (c.left + c.right) EXPECT_EQ(Calls().back().d[1] & 0xFFFF, 0x123u);
  }
}

}  // namespace

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

class AltSequenceTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kPlayer = kSide1;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_alt_version);
    arc().SetA(4, kPlayer);
  }
};

TEST_F(AltSequenceTest, TheFightersSequenceRunsTheHandlerOfTheStep) {
  // Fighter 5 uses member 9; its step 2 (byte 4) is handled by a stand-in routine.
  PutU32(0x83A35D78u + 20, addr::Select_AltVersionSteps09);
  const uint32_t handler = addr::SoundCmd_PlayLeft;
  Stub(handler);
  // A member's row is 20 bytes, five handlers of 4 bytes. Step bytes count in twos, so step byte 4
  // selects the handler at offset 8.
  PutU32(0x83A35C34u + 20 * 9 + 8, handler);
  PutU8(kPlayer + 0x39D, 5);
  PutU8(kPlayer + 0x90, 4);
  // All ones beforehand show that the upper bits of D0 are really cleared when the handler sees 4.
  arc().SetDL(0, 0xFFFFFFFFu);
  Run(addr::Select_RunAltVersionSequence);
  ASSERT_EQ(Count(handler), 1u);
  EXPECT_EQ(CallsTo(handler)[0].d[0], 4u);  // the step byte, the rest of D0 cleared
}

TEST_F(AltSequenceTest, EveryMemberReadsItsOwnStepTable) {
  const uint32_t handler = addr::SoundCmd_PlayRight;
  Stub(handler);
  const uint32_t members[16] = {
      addr::Select_AltVersionSteps00, addr::Select_AltVersionSteps01, addr::Select_AltVersionSteps02,
      addr::Select_AltVersionSteps03, addr::Select_AltVersionSteps04, addr::Select_AltVersionSteps05,
      addr::Select_AltVersionSteps06, addr::Select_AltVersionSteps07, addr::Select_AltVersionSteps08,
      addr::Select_AltVersionSteps09, addr::Select_AltVersionSteps10, addr::Select_AltVersionSteps11,
      addr::Select_AltVersionSteps12, addr::Select_AltVersionSteps13, addr::Select_AltVersionSteps14,
      addr::Select_AltVersionSteps15};
  // Step byte 8 selects offset 16, the last handler of a 20-byte row.
  PutU8(kPlayer + 0x90, 8);
  for (uint32_t k = 0; k < 16; ++k) {
    EXPECT_EQ(members[k], 0x823A9068u + 104 * k);
    PutU32(0x83A35C34u + 20 * k + 16, handler);
    ClearCalls();
    Run(members[k]);
    EXPECT_EQ(Count(handler), 1u) << k;
    // Clearing the entry leaves the handler in one row at a time, so a member that read another's
    // row would not reach it.
    PutU32(0x83A35C34u + 20 * k + 16, 0);
  }
}

// A nonzero byte at 0x2A5 makes the routine return before it loads D0 or calls a handler, hence
// the untouched register.
TEST_F(AltSequenceTest, AChosenVersionEndsTheSequence) {
  PutU8(kPlayer + 0x2A5, 1);
  arc().SetDL(0, 0x12345678u);
  Run(addr::Select_RunAltVersionSequence);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(arc().DL(0), 0x12345678u);
}

}  // namespace
