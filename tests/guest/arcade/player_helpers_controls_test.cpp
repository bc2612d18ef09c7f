// The move programs' controller tests: new presses and releases, the attack-button decode, the held
// direction and the two mash amounts.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/player_helpers/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Runs the controller routines by address and checks what they leave in the emulated registers and
// in the player's bytes. A test stores the current and previous input words, loads the registers
// the routine reads, runs it, and then looks at the data registers, the flag values FR and FA and,
// where it matters, at which memory changed. SetUp points A6 and A4 at the same player, so a
// routine reading through either register sees the same input. For the random mash the draw is
// replaced by a fixed byte, which makes the tested mask bit predictable.
class PlayerControlsTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kPlayer = kSide1;
  static constexpr uint32_t kMaskPointer = 0x83B3D678u, kMasks = 0x40010000u, kAmounts = 0x83A3565Cu;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_helpers);
    arc().SetA(6, kPlayer);
    arc().SetA(4, kPlayer);
  }
  // The word at +0x390 is the current frame and the one at +0x392 the frame before, so a new press
  // is now & ~before and a release is before & ~now.
  void Input(uint16_t now, uint16_t before) {
    PutU16(kPlayer + 0x390, now);
    PutU16(kPlayer + 0x392, before);
  }
  // The random byte that the next draw gives.
  void RandomGives(uint8_t value) {
    // The value is captured by copy because the stub runs later, after this helper has returned.
    Stub(addr::Arcade_RandomByte, [value](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, value); });
  }
};

TEST_F(PlayerControlsTest, NewPressesAndReleasesAreMaskedEdges) {
  // In the row with mask 0x0070, 0x0770 & ~0x0301 is 0x0470 and the mask leaves 0x0070; the
  // released bit 0x0001 lies outside the mask, so the release answer is 0.
  const struct {
    uint16_t now, before, mask, press, release;
  } cases[] = {
      {0x0010, 0x0000, 0xFFFF, 0x0010, 0x0000},  // pressed this frame
      {0x0010, 0x0010, 0xFFFF, 0x0000, 0x0000},  // held in both frames
      {0x0000, 0x0010, 0xFFFF, 0x0000, 0x0010},  // released
      {0x0771, 0x0000, 0x0000, 0x0000, 0x0000},  // an empty mask answers nothing
      {0x0770, 0x0301, 0x0070, 0x0070, 0x0000},
      {0x8000, 0x0001, 0xFFFF, 0x8000, 0x0001},  // bit 15 gives a negative answer
  };
  for (const auto& c : cases) {
    Input(c.now, c.before);
    // The mask is loaded once for both runs, so the release check also relies on the press routine
    // leaving D1.w intact.
    arc().SetDW(1, c.mask);
    arc().SetDL(0, 0xABCD0000u);
    arc().SetFA(-1);
    Run(addr::Player_TestNewPress);
    EXPECT_EQ(arc().DL(0), 0xABCD0000u | c.press) << std::hex << c.now << " " << c.before;
    // FR carries the answer as a sign-extended word, so 0x8000 has to read as -32768.
    EXPECT_EQ(arc().FR(), int32_t(int16_t(c.press)));
    EXPECT_EQ(arc().FA(), 0);
    Run(addr::Player_TestNewRelease);
    EXPECT_EQ(arc().DL(0), 0xABCD0000u | c.release) << std::hex << c.now << " " << c.before;
    EXPECT_EQ(arc().FR(), int32_t(int16_t(c.release)));
  }
}

TEST_F(PlayerControlsTest, AttackButtonDecodesKindAndStrengthByTheLowestNewButton) {
  // Bits 4 to 6 give kind 0 and bits 8 to 10 give kind 2, with strength 0, 2 or 4 by position in
  // the group. With 0x0430 now and 0x0010 before, the new buttons are 0x0420, whose lowest bit 5
  // gives kind 0, strength 2.
  const struct {
    uint16_t now, before;
    uint8_t kind, strength;
  } cases[] = {
      {0x0010, 0, 0, 0}, {0x0020, 0, 0, 2}, {0x0040, 0, 0, 4}, {0x0100, 0, 2, 0},
      {0x0200, 0, 2, 2}, {0x0400, 0, 2, 4}, {0x0110, 0, 0, 0},  // group 0 beats group 2
      {0x0060, 0, 0, 2}, {0x0430, 0x0010, 0, 2},                 // a held button is not new
      {0x0680, 0, 2, 2},                                         // bit 7 is not a button
  };
  for (const auto& c : cases) {
    Input(c.now, c.before);
    // 0x55 is no valid result, so an expected 0 passes only if the routine really stored it.
    PutU8(kPlayer + 0x186, 0x55);
    PutU8(kPlayer + 0x187, 0x55);
    arc().SetDL(1, 0xFFFFFFFFu);
    const auto before = Snapshot();
    Run(addr::Player_ReadAttackButton);
    EXPECT_EQ(U8(kPlayer + 0x186), c.kind) << std::hex << c.now;
    EXPECT_EQ(U8(kPlayer + 0x187), c.strength) << std::hex << c.now;
    EXPECT_EQ(arc().DL(1), c.strength);
    EXPECT_EQ(arc().DW(5), uint16_t(c.now & ~c.before & 0x0770));
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
    EXPECT_EQ(arc().FA(), 0);
    const auto changes = before.ChangesOutside({{kPlayer + 0x186, 2}, Registers()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(PlayerControlsTest, NoNewAttackButtonChangesNothingButD0) {
  // All four bits lie outside the button mask 0x0770, so nothing counts as an attack.
  Input(0x000F, 0x0000);
  PutU8(kPlayer + 0x186, 2);
  PutU8(kPlayer + 0x187, 4);
  arc().SetDL(0, 0x12345678u);
  arc().SetDL(1, 7);
  arc().SetDL(5, 0x99999999u);
  Run(addr::Player_ReadAttackButton);
  // The clear is word-sized: the upper half 0x1234 stays.
  EXPECT_EQ(arc().DL(0), 0x12340000u);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(U8(kPlayer + 0x186), 2);
  EXPECT_EQ(U8(kPlayer + 0x187), 4);
  EXPECT_EQ(arc().DL(1), 7u);
  EXPECT_EQ(arc().DL(5), 0x99999999u);
}

TEST_F(PlayerControlsTest, SideFromInputTakesTheHeldHorizontalDirection) {
  // Bit 0 gives side 1 and bit 1 gives side 0, with FR equal to the bit found. With neither held,
  // bit 1 is set in the old side and FR is 0: 1 becomes 3, 0 becomes 2, and 3 stays 3.
  const struct {
    uint16_t input;
    uint8_t before, after;
    int32_t fr;
  } cases[] = {
      {0x0001, 0, 1, 1}, {0x0003, 0, 1, 1},  // both held: bit 0 wins
      {0x0002, 1, 0, 2}, {0x0004, 1, 3, 0}, {0x0000, 0, 2, 0}, {0x0770, 3, 3, 0},
  };
  for (const auto& c : cases) {
    PutU16(kPlayer + 0x390, c.input);
    PutU8(kPlayer + 0x11, c.before);
    arc().SetFA(-1);
    Run(addr::Player_SetSideFromInput);
    EXPECT_EQ(U8(kPlayer + 0x11), c.after) << std::hex << c.input;
    EXPECT_EQ(arc().FR(), c.fr);
    EXPECT_EQ(arc().DW(0), c.input);
    EXPECT_EQ(arc().FA(), -1);
  }
}

TEST_F(PlayerControlsTest, InputMashCountsFreshDirectionsAndNewButtons) {
  // A direction adds 3 if the previous word had none, and a new button adds 1. D1 reports that
  // neutral previous stick by itself, so the held button 0x0010 gives amount 0 but D1 = 1.
  const struct {
    uint16_t now, before, amount;
    uint32_t d1;
  } cases[] = {
      {0x0001, 0x0000, 3, 1},  // a direction from a neutral stick
      {0x0010, 0x0000, 1, 1},  // a new button
      {0x0011, 0x0000, 4, 1},  // both
      {0x0013, 0x0002, 1, 0},  // direction held before: only the button counts
      {0x0002, 0x0001, 0, 0},  // a new direction while another was held
      {0x0010, 0x0010, 0, 1},  // a held button
  };
  for (const auto& c : cases) {
    Input(c.now, c.before);
    arc().SetDL(3, 0xFFFFFFFFu);
    Run(addr::Obj_InputMashAmount);
    EXPECT_EQ(arc().DL(3), c.amount) << std::hex << c.now << " " << c.before;
    EXPECT_EQ(arc().DL(1), c.d1);
    EXPECT_EQ(arc().DW(2), uint16_t(c.now & ~c.before & 0x0770));
    EXPECT_EQ(arc().FA(), 0);
  }
}

TEST_F(PlayerControlsTest, RandomMashTakesTheFightersAmountOnAChance) {
  PutU32(kMaskPointer, kMasks);
  // This word indexes 32-bit masks, so 3 selects the one at kMasks + 12.
  PutU16(kPlayer + 0x58, 3);
  PutU32(kMasks + 12, 0x00000024u);  // bits 2 and 5
  for (uint8_t id = 0; id < 17; ++id) PutU8(kAmounts + id, uint8_t(0x40 + id));
  const struct {
    uint8_t random, fighter, extra;
    uint32_t d3;
  } cases[] = {
      {0x02, 5, 0, 0x45}, {0x25, 5, 0, 0x45},  // only the low five bits choose the bit
      {0x05, 5, 1, 0x50},                      // the extra fighter takes entry 16
      {0x03, 5, 0, 0},    {0x1F, 5, 0, 0},
  };
  // A draw of 0x25 keeps 5 after the low five bits are taken; bit 5 of 0x24 is set, so fighter 5
  // gets 0x40 + 5 = 0x45.
  for (const auto& c : cases) {
    RandomGives(c.random);
    PutU8(kPlayer + 0x39D, c.fighter);
    PutU8(kPlayer + 0x3C1, c.extra);
    arc().SetDL(3, 0xFFFFFFFFu);
    ClearCalls();
    const auto before = Snapshot();
    Run(addr::Obj_RandomMashAmount);
    EXPECT_EQ(arc().DL(3), c.d3) << int(c.random);
    EXPECT_EQ(Count(addr::Arcade_RandomByte), 1u);
    EXPECT_EQ(arc().DL(2), 0x24u);
    EXPECT_EQ(arc().A(0), kMasks);
    const auto changes = before.ChangesOutside({Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(PlayerControlsTest, RandomMashWithAnEmptyMaskStillDraws) {
  PutU32(kMaskPointer, kMasks);
  RandomGives(0);
  Run(addr::Obj_RandomMashAmount);
  EXPECT_EQ(arc().DL(3), 0u);
  EXPECT_EQ(arc().FR(), 0);
  // The draw is made even though no bit could match, so the random sequence advances equally with
  // or without a mask.
  EXPECT_EQ(Count(addr::Arcade_RandomByte), 1u);
}

}  // namespace
