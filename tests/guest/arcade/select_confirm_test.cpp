// A side's confirm with its colour by button, the extra fighter's code, the preview and the confirm sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/select/routines.h"
#include "guest/tu023/fight/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// kDisplayed is the byte with the fighter shown for side 0; values of 16 and more take special
// paths in the tests below.
constexpr uint32_t kGameMode = 0x83CA294Fu, kRuleSet = 0x83A3876Du, kDisplayed = 0x83CA6C9Cu;

// Most tests act for side 0: A4 points to its record at work RAM offset 0x700 and A3 to the other
// side's at 0xB00. Tests that change A4 do so to try the second side.
class ConfirmTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_select);
    StubAll({addr::FighterArt_RunSetup, addr::FighterArt_PatchSelect, addr::Grid_SelectSourceShifted,
             addr::NamePlate_DrawBySide, addr::SoundCmd_PlayLeft, addr::SoundCmd_PlayRight});
    // Only rule 13 can be switched on, through rule13_; other rules read as 0.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 13 ? rule13_ : 0; });
    // Six 16-bit colour words packed in pairs, high half first. Colour n reads the word at 2 * n,
    // so colour 3 gets 0x0444.
    PutWords(0x83A2D178u, {0x01110222u, 0x03330444u, 0x05550666u});
    arc().SetA(4, kSide1);
    arc().SetA(3, kSide2);
    SetB(0xB00 + 0x381, 1);
  }
  // A button counts as pressed when its bit is set in now and clear in before.
  void Presses(uint16_t now, uint16_t before = 0) {
    PutU16(kSide1 + 0x390, now);
    PutU16(kSide1 + 0x392, before);
  }
  // The routine answers in FR, which must be read right after the run.
  bool Confirm() {
    Run(addr::Select_CheckConfirm);
    return arc().FR() != 0;
  }
  uint64_t rule13_ = 0;
};

// The attack buttons are bits 4 to 6 and 8 to 10, giving colours 0 to 5 in that order; bit 7 is
// not one of them. The lowest pressed bit decides. The second rule set stores 8 for the first
// button but still takes its word from entry 0.
TEST_F(ConfirmTest, ColourByTheFirstAttackButton) {
  const struct {
    uint16_t now, before;
    uint8_t rules;
    bool confirms;
    uint8_t colour;
    uint16_t word;
  } cases[] = {
      {0x0010, 0, 0, true, 0, 0x0111}, {0x0020, 0, 0, true, 1, 0x0222}, {0x0040, 0, 0, true, 2, 0x0333},
      {0x0100, 0, 0, true, 3, 0x0444}, {0x0200, 0, 0, true, 4, 0x0555}, {0x0400, 0, 0, true, 5, 0x0666},
      {0x0240, 0, 0, true, 2, 0x0333},   // bits 6 and 9 together: the lower wins
      {0x0010, 0, 1, true, 8, 0x0111},   // second rule set, first button: colour 8, entry 0
      {0x0020, 0x0020, 0, false, 0, 0},  // held, not pressed
      {0x0001, 0, 0, false, 0, 0},       // no attack button
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.now << " rules " << int(c.rules));
    PutU8(kRuleSet, c.rules);
    Presses(c.now, c.before);
    // Colour 0 is a valid result, so the byte starts at 0xEE to show that the confirm wrote it.
    SetB(0x700 + 0x3B1, 0xEE);
    SetB(0x700 + 0x80, 0);
    EXPECT_EQ(Confirm(), c.confirms);
    EXPECT_EQ(arc().DL(0), c.confirms ? 1u : 0u);
    if (!c.confirms) continue;
    EXPECT_EQ(B(0x700 + 0x3B1), c.colour);
    EXPECT_EQ(W(0x700 + 0x282), c.word);
    EXPECT_EQ(B(0x700 + 0x285), 0);
    EXPECT_EQ(B(0x700 + 0x80), 0x44);
  }
}

// Attack buttons and a start request are both present, so the block is the only reason left to
// refuse.
TEST_F(ConfirmTest, ABlockedSideNeverConfirms) {
  SetB(0x700 + 0x81, 1);
  Presses(0x0070);
  PutU32(0x83CD6300u, 0x8000);
  EXPECT_FALSE(Confirm());
}

// A start has no button colour, so it stores colour 6, the word 16 and a 1 at +0x285, which stays
// 0 for a button. It also turns an armed code window (+0xA2 at 1) into an open one (2) and
// restarts its frame count at +0xA1.
TEST_F(ConfirmTest, StartButtonConfirmsWithColourSixAndOpensAnArmedWindow) {
  PutU32(0x83CD6300u, 0x8000);
  SetB(0x700 + 0xA2, 1);
  SetB(0x700 + 0xA1, 9);
  EXPECT_TRUE(Confirm());
  EXPECT_EQ(B(0x700 + 0x3B1), 6);
  EXPECT_EQ(B(0x700 + 0x285), 1);
  EXPECT_EQ(W(0x700 + 0x282), 16);
  EXPECT_EQ(B(0x700 + 0xA2), 2);
  EXPECT_EQ(B(0x700 + 0xA1), 0);
  EXPECT_EQ(U8(0x83C133D4u), 1);
  // Side 1's start does not confirm side 0.
  PutU32(0x83CD6300u, 0);
  // The start words of the two sides are 0x9C bytes apart.
  PutU32(0x83CD639Cu, 0x8000);
  EXPECT_FALSE(Confirm());
}

// The byte at 0x80 holds this frame's start bits and the one at 0x81 those of the frame before.
// Side 0's start is bit 0x10, and it counts only when it is new.
TEST_F(ConfirmTest, ModeTwoReadsTheStartBitsOfWorkRam) {
  PutU8(kGameMode, 2);
  SetB(0x80, 0x10);
  SetB(0x81, 0x00);
  EXPECT_TRUE(Confirm());
  SetB(0x81, 0x10);  // held from the last frame
  EXPECT_FALSE(Confirm());
}

TEST_F(ConfirmTest, OnlineStarts) {
  PutU8(kGameMode, 3);
  PutU32(0x83CD6300u, 0x8000);
  PutU8(kDisplayed, 16);  // ignored while the side shows 16 or more
  EXPECT_FALSE(Confirm());
  // The refused start must not be recorded either, or it would confirm later through the recorded
  // flag.
  EXPECT_EQ(U8(0x83C133D4u), 0);
  // A recorded start flag confirms only its own side, with D1.w as the caller left it.
  PutU32(0x83CD6300u, 0);
  PutU8(0x83C133D5u, 1);
  EXPECT_FALSE(Confirm());
  arc().SetA(4, kSide2);
  arc().SetDW(1, 0x1234);
  EXPECT_TRUE(Confirm());
  EXPECT_EQ(W(0xB00 + 0x282), 0x1234);
}

// With fighter 32 displayed, the confirm replaces the side's fighter number 5 by 0 and marks the
// extra fighter at +0x3C1. The art set-up takes the side's record in A6, so the caller's A6 has to
// be saved and restored around it.
TEST_F(ConfirmTest, SecondRulesTurnTheDisplayedExtraFighterIntoTheSide) {
  PutU8(kRuleSet, 1);
  PutU8(kDisplayed, 32);
  SetB(0x700 + 0x39D, 5);
  Presses(0x0020);
  arc().SetA(6, 0x40001234u);
  uint32_t a6_at_setup = 0;
  Stub(addr::FighterArt_RunSetup, [&](vela::PPCContext&, uint8_t*) { a6_at_setup = arc().A(6); });
  EXPECT_TRUE(Confirm());
  EXPECT_EQ(B(0x700 + 0x39D), 0);
  EXPECT_EQ(B(0x700 + 0x3C1), 1);
  EXPECT_EQ(a6_at_setup, kSide1);
  EXPECT_EQ(arc().A(6), 0x40001234u);
}

// The count at +0xA1 rises only while the cursor stays on the routine's fighter. The 60th frame in
// a row resets it and moves the state at +0xA0 from 2 to 4. The step for fighters 0 and 4 also
// arms the window at +0xA2.
TEST_F(ConfirmTest, CodeEntryStatesWatchTheCursorForSixtyFrames) {
  const struct {
    uint32_t routine;
    uint8_t fighter;
    bool arms;
  } cases[] = {{addr::Select_CodeStepFighter3, 3, false},
               {addr::Select_CodeStepFighter12, 12, false},
               {addr::Select_CodeStepFighter0Or4, 0, true},
               {addr::Select_CodeStepFighter0Or4, 4, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.fighter));
    SetB(0x700 + 0xA0, 2);
    SetB(0x700 + 0xA1, 0);
    SetB(0x700 + 0xA2, 0);
    SetB(0x700 + 0x39D, c.fighter);
    for (int frame = 0; frame < 59; ++frame) Run(c.routine);
    EXPECT_EQ(B(0x700 + 0xA1), 59);
    // Leaving on frame 59 restarts the count and keeps the state.
    SetB(0x700 + 0x39D, 7);
    Run(c.routine);
    EXPECT_EQ(B(0x700 + 0xA1), 0);
    EXPECT_EQ(B(0x700 + 0xA0), 2);
    SetB(0x700 + 0x39D, c.fighter);
    for (int frame = 0; frame < 60; ++frame) Run(c.routine);
    EXPECT_EQ(B(0x700 + 0xA0), 4);
    EXPECT_EQ(B(0x700 + 0xA1), 0);
    EXPECT_EQ(B(0x700 + 0xA2), c.arms ? 1 : 0);
  }
  Run(addr::Select_CodeStepArm);
  EXPECT_EQ(B(0x700 + 0xA0), 10);
  EXPECT_EQ(B(0x700 + 0xA2), 1);
}

// The window at +0xA2 must be open (2), and the count at +0xA1 limits it. After 28 idle frames the
// buttons are read on the 29th and still count; after 29 the next run is the 30th, which closes
// the window without looking at them.
TEST_F(ConfirmTest, ExtraFighterCodeWithinThirtyFrames) {
  const struct {
    const char* name;
    uint8_t fighter;
    int frames_before;  // frames of the window before the buttons are held
    // 0x0070 is bits 4, 5 and 6, the three buttons the code needs. A further held button does not
    // spoil it, but two of the three are not enough.
    uint16_t held;
    bool selected;
    uint8_t colour;
  } cases[] = {
      {"three buttons at once", 0, 0, 0x0070, true, 10},
      {"with a kick held", 4, 10, 0x0170, true, 11},
      {"on the 29th frame", 0, 28, 0x0070, true, 10},
      {"on the 30th frame, too late", 0, 29, 0x0070, false, 0},
      {"two buttons only", 0, 0, 0x0030, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    SetB(0x700 + 0x39D, c.fighter);
    SetB(0x700 + 0xA2, 2);
    SetB(0x700 + 0xA1, 0);
    SetB(0x700 + 0x3C1, 0);
    SetB(0x700 + 0x3B1, 1);
    // Nothing is held while the earlier frames pass; otherwise the code would be accepted on the
    // first of them.
    PutU16(kSide1 + 0x390, 0);
    for (int f = 0; f < c.frames_before; ++f) Run(addr::Select_ExtraFighterCode);
    PutU16(kSide1 + 0x390, c.held);
    Run(addr::Select_ExtraFighterCode);
    EXPECT_EQ(B(0x700 + 0x3C1), c.selected ? 1 : 0);
    if (c.selected) {
      EXPECT_EQ(B(0x700 + 0x3B1), c.colour);
      EXPECT_EQ(B(0x700 + 0x39D), 0);
      EXPECT_EQ(U8(0x83CA6C88u), 0);
      EXPECT_EQ(Count(addr::FighterArt_RunSetup), 1u);
    }
    // The window closes after a selection or on its 30th frame, and stays open otherwise.
    const bool closed = c.selected || c.frames_before == 29;
    EXPECT_EQ(B(0x700 + 0xA2), closed ? 3 : 2);
    EXPECT_EQ(Count(addr::FighterArt_PatchSelect), closed ? 1u : 0u);
    if (closed) EXPECT_EQ(CallsTo(addr::FighterArt_PatchSelect).back().r3(), 2u);
  }
}

// Each pair breaks one condition: fighter 3 with an open window, then fighters 0 and 4 with a
// window that is only armed or already closed. The buttons are right in all three rounds, and the
// routine must leave memory alone apart from the stack.
TEST_F(ConfirmTest, TheCodeNeedsFighterZeroOrFourAndAnOpenWindow) {
  for (const auto& [fighter, window] : {std::pair{3, 2}, std::pair{0, 1}, std::pair{4, 3}}) {
    ClearCalls();
    SetB(0x700 + 0x39D, uint8_t(fighter));
    SetB(0x700 + 0xA2, uint8_t(window));
    PutU16(kSide1 + 0x390, 0x0070);
    const auto before = Snapshot();
    Run(addr::Select_ExtraFighterCode);
    const auto changes = before.ChangesOutside({Stack()});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

// Under the second rule set the displayed fighter alone decides: 31 does nothing, while 32 selects
// at once with no buttons held. The art set-up is not run here; under these rules the confirm runs
// it.
TEST_F(ConfirmTest, SecondRulesSelectTheDisplayedExtraFighter) {
  PutU8(kRuleSet, 1);
  PutU8(kDisplayed, 31);
  Run(addr::Select_ExtraFighterCode);
  EXPECT_TRUE(Calls().empty());
  PutU8(kDisplayed, 32);
  Run(addr::Select_ExtraFighterCode);
  EXPECT_EQ(B(0x700 + 0x3C1), 1);
  EXPECT_EQ(U8(0x83CA6C88u), 0xFF);
  EXPECT_EQ(Count(addr::FighterArt_RunSetup), 0u);
  EXPECT_EQ(B(0x700 + 0xA2), 3);
}

// The other side already has the extra fighter, so the new one takes whichever of colours 10 and
// 11 is free. Rule 13 leaves that choice as it is but makes the displayed fighter 32 instead of 0.
TEST_F(ConfirmTest, BothSidesOnTheExtraFighter) {
  const struct {
    uint64_t rule;
    uint8_t other_colour, colour, shown;
  } cases[] = {{0, 10, 11, 0}, {0, 11, 10, 0}, {1, 10, 11, 32}};
  for (const auto& c : cases) {
    PutU8(kDisplayed, 0);
    rule13_ = c.rule;
    SetB(0xB00 + 0x382, 1);
    SetB(0xB00 + 0x3C1, 1);
    SetB(0xB00 + 0x3B1, c.other_colour);
    SetB(0x700 + 0x39D, 0);
    SetB(0x700 + 0xA2, 2);
    SetB(0x700 + 0xA1, 0);
    PutU16(kSide1 + 0x390, 0x0070);
    Run(addr::Select_ExtraFighterCode);
    EXPECT_EQ(B(0x700 + 0x3B1), c.colour);
    EXPECT_EQ(U8(kDisplayed), c.shown);
  }
}

// The side remembers the last drawn fighter at +0xA3 and colour at +0xA4. A refresh with both
// unchanged draws no name plate, and starting with 0xFF forces the first drawing.
TEST_F(ConfirmTest, PreviewRefreshesOnAChange) {
  SetB(0x700 + 0x39D, 3);
  SetB(0x700 + 0x3B1, 2);
  SetB(0x700 + 0xA3, 0xFF);
  Run(addr::Select_RefreshPreview);
  EXPECT_EQ(CallsTo(addr::Grid_SelectSourceShifted)[0].d[0] & 0xFFFF, 23u);
  EXPECT_EQ(Count(addr::NamePlate_DrawBySide), 1u);
  EXPECT_EQ(B(0x700 + 0xA3), 3);
  EXPECT_EQ(B(0x700 + 0xA4), 2);
  EXPECT_EQ(U8(0x83C133ABu), 2);
  ClearCalls();
  Run(addr::Select_RefreshPreview);
  EXPECT_EQ(Count(addr::NamePlate_DrawBySide), 0u);
  arc().SetA(4, kSide2);
  SetB(0xB00 + 0xA3, 0xFF);
  Run(addr::Select_RefreshPreview);
  ASSERT_EQ(Count(addr::NamePlate_DrawBySide), 1u);
  EXPECT_EQ(CallsTo(addr::Grid_SelectSourceShifted)[1].d[0] & 0xFFFF, 24u);
  EXPECT_EQ(CallsTo(addr::NamePlate_DrawBySide)[0].d[0] & 0xFF, 1u);
}

TEST_F(ConfirmTest, ConfirmSoundOnTheSidesPosition) {
  Run(addr::Select_PlayConfirmSound);
  arc().SetA(4, kSide2);
  // The stub overwrites A4 during the call. The confirm sound routine has to put it back, because
  // its callers go on using A4 as the side's record.
  Stub(addr::SoundCmd_PlayRight, [this](vela::PPCContext&, uint8_t*) { arc().SetA(4, 0); });
  Run(addr::Select_PlayConfirmSound);
  EXPECT_EQ(CallsTo(addr::SoundCmd_PlayLeft)[0].d[1] & 0xFFFF, 0x43u);
  EXPECT_EQ(Count(addr::SoundCmd_PlayRight), 1u);
  EXPECT_EQ(arc().A(4), kSide2);
}

// The Title Update's choice step at its own place: no latch bytes, a side record's request bit confirms at
// once for its own side's player in every cursor slot, the work RAM's start bits count in every mode against
// D1 as the caller left it, and the confirm block holds only in mode 2, where the attack buttons still confirm.
TEST_F(ConfirmTest, TheTitleUpdatesChoiceStepKeepsNoLatches) {
  constexpr uint32_t kStepB = 0x822410A8u, kSetupB = 0x823B5ED0u;
  constexpr uint32_t kGameModeB = 0x83CA2E67u, kCursorB = 0x83CA71B4u, kRequestB[2] = {0x83CD6818u, 0x83CD68B4u};
  // The bytes are filled with a pattern before each case and compared afterwards, so that a write
  // to the latches' translated address shows.
  constexpr uint32_t kLatchPlaceB = 0x83C13454u;  // where the release latches would move: another byte here
  const struct {
    const char* name;
    uint8_t mode, side, blocked, bits, held;
    uint32_t request0, request1;
    uint16_t d1, presses;
    bool confirms, by_start;
    uint16_t word;
  } cases[] = {
      {"online, side 0's request in slot 16", 3, 0, 0, 0, 0, 0x8000, 0, 0x1234, 0, true, true, 0x1234},
      {"side 1's request does not confirm side 0", 0, 0, 0, 0, 0, 0, 0x8000, 0, 0, false, false, 0},
      {"both requests: side 1's player confirms", 0, 1, 0, 0, 0, 0x8000, 0x8000, 0x0055, 0, true, true, 0x0055},
      {"work RAM start bit against the caller's D1", 0, 0, 0, 0x10, 0, 0, 0, 0x0010, 0, true, true, 0x0010},
      {"work RAM start bit of the other side's D1", 0, 0, 0, 0x10, 0, 0, 0, 0x0020, 0, false, false, 0},
      {"a held start bit", 0, 0, 0, 0x10, 0x10, 0, 0, 0x0010, 0, false, false, 0},
      {"the block does nothing outside mode 2", 0, 0, 1, 0, 0, 0x8000, 0, 0x0077, 0, true, true, 0x0077},
      {"mode 2, side 1's start bit", 2, 1, 0, 0x20, 0, 0, 0, 0xFFFF, 0, true, true, 32},
      {"mode 2 ignores the side records", 2, 0, 0, 0, 0, 0x8000, 0, 0x0010, 0, false, false, 0},
      {"mode 2, blocked: no start", 2, 0, 1, 0x10, 0, 0, 0, 0x0010, 0, false, false, 0},
      {"mode 2, blocked: an attack button confirms", 2, 0, 1, 0x10, 0, 0, 0, 0x0010, 0x0020, true, false, 0x0222},
  };
  // Must come before the installation and the address check, since the translation of guest
  // addresses depends on the selected image.
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  Install(kStepB, &guest::tu023::CharSelect_ChooseFighter);
  // Guards the pattern check: if the translation led elsewhere, unchanged bytes at this address
  // would prove nothing.
  ASSERT_EQ(guest::GA(0x83C133D4u), kLatchPlaceB);
  Stub(kSetupB);
  arc().SetA(5, kRam);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    const uint32_t player = c.side == 0 ? kSide1 : kSide2;
    arc().SetA(4, player);
    arc().SetA(3, c.side == 0 ? kSide2 : kSide1);
    // The high half is filled with a pattern to show that only D1.w takes part in the mask and in
    // the stored word.
    arc().SetDL(1, 0xABCD0000u | c.d1);
    PutU8(kGameModeB, c.mode);
    // Both cursors are on slot 16, where the other choice step ignores an online start; here the
    // start must still confirm.
    PutU8(kCursorB, 16);
    PutU8(kCursorB + 1, 16);
    PutU32(kRequestB[0], c.request0);
    PutU32(kRequestB[1], c.request1);
    SetB(0x80, c.bits);
    SetB(0x81, c.held);
    PutU8(player + 0x81, c.blocked);
    PutU8(player + 0x80, 0);
    PutU8(player + 0x3B1, 0xEE);
    PutU16(player + 0x282, 0);
    PutU16(player + 0x390, c.presses);
    PutU16(player + 0x392, 0);
    PutU8(kLatchPlaceB, 0x5A);
    PutU8(kLatchPlaceB + 1, 0xA5);
    // The step is called directly, so the stack pointer is set back for each round.
    ctx().r1.u64 = kStackTop;
    CallGuest(kStepB);
    EXPECT_EQ(arc().FR() != 0, c.confirms);
    EXPECT_EQ(arc().DL(0), c.confirms ? 1u : 0u);
    EXPECT_EQ(U8(kLatchPlaceB), 0x5Au);
    EXPECT_EQ(U8(kLatchPlaceB + 1), 0xA5u);
    EXPECT_TRUE(Calls().empty()) << "the first rule set runs no art set-up";
    if (!c.confirms) continue;
    EXPECT_EQ(U8(player + 0x80), 0x44u);
    EXPECT_EQ(U8(player + 0x285), c.by_start ? 1u : 0u);
    // A start stores colour 6. The one case that confirms by button presses 0x0020, the second
    // attack button, which is colour 1 with word 0x0222.
    EXPECT_EQ(U8(player + 0x3B1), c.by_start ? 6u : 1u);
    EXPECT_EQ(U16(player + 0x282), c.word);
  }
}

}  // namespace
