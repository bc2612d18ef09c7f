// The rule flag screen, the sprite text writer, the sprite area, the mask cells and the plane reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/menus/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// The 64 switches live in two longs, with switch 0 at bit 31 of kHigh and switch 32 at bit 31 of
// kLow. kSprites is the buffer that receives the sprite list.
constexpr uint32_t kSprites = 0x41700000u, kHigh = 0x83CD518Cu, kLow = 0x83CD5188u;

// Runs the rule screen with a cursor that never moves by itself: tests place it through the state
// words, and only confirm and cancel are simulated. Sprites are then read back from the list in
// guest memory.
class RuleFlagsTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_menus);
    // Rewinds the write pointer as each list begins, so every frame's sprites are again counted
    // from 0.
    Stub(addr::SpriteList_Begin, [this](vela::PPCContext&, uint8_t*) { PutU32(0x83C19C24u, kSprites); });
    StubAll({addr::SpriteList_Terminate, addr::SetupMenu_DrawCursor, addr::Text_DrawIndexedIfEnabled,
             addr::MenuRules_ApplyToRuleFlags, addr::FighterArt_ApplyState, addr::ObjSystem_Reset,
             addr::Fight_ApplyGlobal49A, addr::Match_SumWord49A});
    Stub(addr::Menu_StepCursor, [](vela::PPCContext&, uint8_t*) {});  // keeps r3
    Stub(addr::Menu_StepValueAlt, [](vela::PPCContext&, uint8_t*) {});
    Stub(addr::Menu_ConfirmPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = confirm_; });
    Stub(addr::Menu_ConfirmPressedAlt, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = confirm_; });
    Stub(addr::Menu_CancelPressed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = cancel_; });
  }
  // A sprite is four halfwords, 8 bytes: x, y, character and attribute, in that order.
  uint16_t Sprite(uint32_t n, uint32_t word) const { return U16(kSprites + 8 * n + 2 * word); }
  uint64_t confirm_ = 0, cancel_ = 0;
};

TEST_F(RuleFlagsTest, SpriteText) {
  PutString(0x41710000u, "AB");
  PutU32(0x83C19C24u, kSprites);
  ctx().r3.u64 = 10;
  ctx().r4.u64 = 20;
  ctx().r5.u64 = 13;
  ctx().r6.u64 = 0x41710000u;
  Run(addr::Menu_PutSpriteText);
  EXPECT_EQ(U32(0x83C19C24u), kSprites + 16);
  // Positions are offset by 64 across and 16 down before the high bits are added: 10 gives 0xE04A
  // and 20 gives 0x6024. The second letter lies 12 further right, at 22.
  EXPECT_EQ(Sprite(0, 0), (10 + 64) | 0xE000);
  EXPECT_EQ(Sprite(0, 1), (20 + 16) | 0x6000);
  EXPECT_EQ(Sprite(0, 2), 'A' + 0x80);
  EXPECT_EQ(Sprite(1, 0), (22 + 64) | 0xE000);
  PutString(0x41710000u, "");
  Run(addr::Menu_PutSpriteText);
  EXPECT_EQ(U32(0x83C19C24u), kSprites + 16);
}

TEST_F(RuleFlagsTest, GridTogglesAndPresets) {
  SetW(0x0C, 3);
  SetW(0x14, 0);
  // Word 0x14 is the column and 0x16 the row, 16 switches to a row, so row 2 column 0 is 2 * 16 +
  // 0 = 32.
  SetW(0x16, 2);  // switch 32: bit 31 of the low long
  confirm_ = 1;
  Run(addr::MenuRules_Run);
  EXPECT_EQ(U32(kLow), 0x80000000u);
  EXPECT_EQ(CallsTo(addr::Text_DrawIndexedIfEnabled)[0].r3(), 31u);
  // The cursor switch carries attribute 0x0C in the grid: sprite 32 after the 8 texts' sprites? The grid
  // comes first, before the texts.
  EXPECT_EQ(Sprite(32, 3), 0x0C);
  // 0xB1 is the digit 1 plus 0x80, so the grid already shows the switch as on in the frame that
  // flips it.
  EXPECT_EQ(Sprite(32, 2), 0xB1);
  EXPECT_EQ(Sprite(0, 0), 0xE082);
  // Sprite 16 starts the second row, hence the same x as sprite 0.
  EXPECT_EQ(Sprite(16, 0), 0xE082);
  EXPECT_EQ(Sprite(16, 1), 0x60B4);
  SetW(0x14, 3);
  SetW(0x16, 0);
  Run(addr::MenuRules_Run);
  // Switch 3 is in row 0, at bit 31 - 3 = 28 of the high long.
  EXPECT_EQ(U32(kHigh), 1u << 28);
  // Presets are pairs of longs, 8 bytes each, high long first; row 4 in word 0x12 selects this
  // pair, which replaces both longs whole.
  PutWords(0x83A2DF10u + 8 * 4, {0x11111111u, 0x22222222u});
  SetW(0x0C, 2);
  SetW(0x12, 4);
  Run(addr::MenuRules_Run);
  EXPECT_EQ(U32(kHigh), 0x11111111u);
  EXPECT_EQ(U32(kLow), 0x22222222u);
  for (uint32_t n = 0; n < 64; ++n) EXPECT_EQ(Sprite(n, 3), 0x0D) << n;  // no cursor outside the grid
}

TEST_F(RuleFlagsTest, MenuAndLeaving) {
  SetW(0x680, 1);
  Run(addr::MenuRules_Run);
  EXPECT_EQ(W(0x0C), 0);
  // Even while word 0x680 holds the screen, the sprite list is closed.
  EXPECT_EQ(Count(addr::SpriteList_Terminate), 1u);
  SetW(0x680, 0);
  confirm_ = 1;
  Run(addr::MenuRules_Run);
  // One call carries word 0x0C from 0 to 2, so the menu row is acted on in the same frame as the
  // opening step.
  EXPECT_EQ(W(0x0C), 2);  // row 0: the presets
  confirm_ = 0;
  cancel_ = 1;
  // Cancel goes up one level at a time: from the presets to the menu here, then out of the screen
  // in the next call.
  Run(addr::MenuRules_Run);
  EXPECT_EQ(W(0x0C), 1);
  SetW(0x0E, 1);
  Run(addr::MenuRules_Run);
  EXPECT_EQ(W(0x08), 3);
  EXPECT_EQ(W(0x0C), 0);
  EXPECT_EQ(W(0x0E), 0);
  // The count spans the whole test, so the rules are applied on leaving and not by the earlier
  // frames.
  EXPECT_EQ(Count(addr::MenuRules_ApplyToRuleFlags), 1u);
  EXPECT_EQ(U8(0x83CA6C9Bu), 1);
}

TEST_F(RuleFlagsTest, SpriteAreaAndMaskCells) {
  PutU32(0x83E09CC4u, 0x41800000u);
  // Eight bytes more than the 8192 to be cleared, so that an overrun is caught.
  PutBytes(0x41800000u, std::vector<uint8_t>(8200, 0x5A));
  Run(addr::Menu_ClearSpriteArea);
  EXPECT_EQ(Bytes(0x41800000u, 8192), std::vector<uint8_t>(8192, 0));
  EXPECT_EQ(U8(0x41800000u + 8192), 0x5A);
  // The low bits 0x77 must be dropped from the base; otherwise the first cell would land at
  // 0x4190397F.
  PutU32(0x83E09D10u, 0x41900077u);
  for (uint32_t k = 0; k < 16; ++k) PutWords(0x83A2DEC0u + 4 * k, {(0x100 + k) << 16 | (0x200 + k)});
  // Bits 0, 2 and 16 are set. A set bit draws its table pair into a four-byte cell, a clear one
  // puts 0x000F there. Bit 16 uses pair 0 again and starts 0x300 bytes further on; bit 25 is the
  // second cell of the row after it, at 256 + 4.
  PutU32(0x83CD5184u, 0x00010005u);
  Run(addr::Menu_DrawMaskCells);
  EXPECT_EQ(U16(0x41903908u), 0x100);
  EXPECT_EQ(U16(0x41903908u + 2), 0x200);
  EXPECT_EQ(U16(0x41903908u + 4), 0x000F);
  EXPECT_EQ(U16(0x41903908u + 8), 0x102);
  EXPECT_EQ(U16(0x41903C08u), 0x100);           // bit 16
  EXPECT_EQ(U16(0x41903C08u + 256 + 4), 0x000F);  // bit 25
}

TEST_F(RuleFlagsTest, ScrollPlanes) {
  SetW(0x1008, 5);
  Run(addr::Menu_ResetScrollPlanes);
  EXPECT_EQ(W(0x4E), 0x12CF);
  EXPECT_EQ(W(0x318), 0xC000);
  // The routines that work on word 0x49A are stubs, so this value does not come from them.
  EXPECT_EQ(W(0x49A), 0x0010);
  EXPECT_EQ(W(0x1008), 0);
  EXPECT_EQ(W(0x100C), 0x10);
  EXPECT_EQ(W(0x3A), 0x10);
  EXPECT_EQ(arc().A(6), kRam + 0xF00);
  EXPECT_EQ(Targets().back(), addr::Match_SumWord49A);
}

}  // namespace
