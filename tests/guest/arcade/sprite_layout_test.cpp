// The choice of a sprite layout from a layout number: the bank pointers copied once, the bank picked by the
// number's bits 7 and up, the layout by its low 7 bits through the bank's signed offsets.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::ArcadeCoreTest;

constexpr uint32_t kSources[4] = {0x83B58558u, 0x83B58368u, 0x83B58164u, 0x83B57F84u};
constexpr uint32_t kCopies = 0x83C1A014u, kCopied = 0x83C1A024u;
constexpr uint32_t kBank0 = 0x41100000u, kBank3 = 0x41130000u;

class SpriteLayoutTest : public ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    for (uint32_t i = 0; i < 4; ++i) PutU32(kSources[i], kBank0 + 0x10000u * i);
    PutU16(kBank0 + 2 * 5, 0x0040);          // layout 5 of bank 0 at +0x40
    PutU16(kBank3 + 2 * 0x7F, 0xFFF0);       // layout 127 of bank 3 at -0x10
  }
  uint32_t Select(uint16_t number) {
    arc().SetDW(4, number);
    CallGuest(guest::addr::SpriteLayout_Select);
    return arc().A(3);
  }
};

TEST_F(SpriteLayoutTest, TheFirstCallCopiesTheBanksAndLaterCallsUseTheCopy) {
  PutU32(kCopied, 0x80000000u);
  const auto snap = Snapshot();
  EXPECT_EQ(Select(5), kBank0 + 0x40);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(kCopies + 4 * i), kBank0 + 0x10000u * i);
  EXPECT_EQ(U32(kCopied), 0x80000001u) << "only bit 0 is set";
  EXPECT_TRUE(snap.ChangesOutside({{kCopies, 20}, {guest::ArcAAddress(3), 4}, {guest::ArcDAddress(4), 4}}).empty());
  // A changed source is not copied again.
  PutU32(kSources[0], 0x41F00000u);
  EXPECT_EQ(Select(5), kBank0 + 0x40);
  EXPECT_EQ(U32(kCopies), kBank0);
}

TEST_F(SpriteLayoutTest, TheBankComesFromBitsSevenUpAndTheOffsetIsSigned) {
  EXPECT_EQ(Select(3 << 7 | 0x7F), kBank3 - 0x10);
  EXPECT_EQ(Select(0x8000 | 5), kBank0 + 0x40) << "bit 15 is not used";
  EXPECT_EQ(arc().DW(4), 0x8005u) << "D4 is kept";
}

}  // namespace

namespace {

constexpr uint32_t kObject = 0x41200000u, kFrame = 0x41210000u, kLayout = 0x41220000u;
constexpr uint32_t kLayoutX = 0x83C1A010u, kLayoutY = 0x83C1A00Cu;
constexpr uint32_t kBudget = pugil::testing::kArcadeWorkRam + 0x312;

// The frame art drawing with the screen position and the emitters as stubs; the placement lists of bank 0.
class FrameArtTest : public SpriteLayoutTest {
 protected:
  void SetUp() override {
    SpriteLayoutTest::SetUp();
    Stub(guest::addr::Obj_ScreenPosition, [this](vela::PPCContext&, uint8_t*) {
      arc().SetDW(0, 0x0100);
      arc().SetDW(1, 0x0080);
    });
    for (const uint32_t emitter : {guest::addr::Sprite_EmitLayout, guest::addr::Sprite_EmitTileAttrLayout}) {
      Stub(emitter, [this](vela::PPCContext&, uint8_t*) {
        emitted_d2_ = arc().DW(2);
        emitted_d3_ = arc().DW(3);
        emitted_a2_ = arc().A(2);
        emitted_a3_ = arc().A(3);
      });
    }
    arc().SetA(1, kObject);
    arc().SetDW(7, 40);
    PutU32(kObject + 0x1C, kFrame);
    PutU32(kFrame + 4, kLayout);
    PutU16(kBudget, 704);
    PutU16(kObject + 0x52, 3);
  }
  // A shared-attribute layout: count, attribute, placement id 5, offsets 0x10 and 0x20.
  void Layout(uint16_t count, uint16_t attribute, bool swapped = false) {
    const uint16_t words[5] = {count, attribute, 5, 0x10, 0x20};
    for (uint32_t i = 0; i < 5; ++i) {
      const uint16_t w = words[i];
      PutU16(kLayout + 2 * i, swapped && i > 0 ? uint16_t(w << 8 | w >> 8) : w);
    }
  }
  void Draw() {
    ClearCalls();
    emitted_d3_ = 0xEEEE;
    CallGuest(guest::addr::Obj_DrawFrameArt);
  }
  uint16_t emitted_d2_ = 0, emitted_d3_ = 0;
  uint32_t emitted_a2_ = 0, emitted_a3_ = 0;
};

TEST_F(FrameArtTest, ASharedAttributeLayoutGoesToTheEmitterWithItsHeaderPrepared) {
  Layout(3, 0x0025);
  Draw();
  ASSERT_EQ(CallsTo(guest::addr::Sprite_EmitLayout).size(), 1u);
  EXPECT_EQ(Calls()[0].target, guest::addr::Obj_ScreenPosition);
  EXPECT_EQ(emitted_d3_, 2u) << "the count less one";
  EXPECT_EQ(emitted_d2_, 0x0021u) << "a player's palette 5 becomes 1 on side 0";
  EXPECT_EQ(emitted_a2_, kLayout + 10);
  EXPECT_EQ(emitted_a3_, kBank0 + 0x40) << "placement list 5 of bank 0";
  EXPECT_EQ(U16(kLayoutX), 0x10u - 3u);
  EXPECT_EQ(U16(kLayoutY), 0x20u);
  EXPECT_EQ(U16(kBudget), 701u);
  // A count above 704 marks a swapped header: 0x0300 reads as 3, and the other header words swap too.
  Layout(0x0300, 0x0025, true);
  Draw();
  EXPECT_EQ(emitted_d3_, 2u);
  EXPECT_EQ(emitted_d2_, 0x0021u);
  EXPECT_EQ(emitted_a3_, kBank0 + 0x40);
  EXPECT_EQ(U16(kLayoutY), 0x20u);
  EXPECT_EQ(U16(kBudget), 698u);
}

TEST_F(FrameArtTest, TheBudgetTheSlotsAndAMissingFrameOrLayoutStopTheDrawing) {
  Layout(4, 0x0001);
  PutU16(kBudget, 4);
  Draw();
  EXPECT_EQ(U16(kBudget), 0u) << "a count equal to the budget is drawn";
  EXPECT_EQ(CallsTo(guest::addr::Sprite_EmitLayout).size(), 1u);
  Draw();
  EXPECT_EQ(U16(kBudget), 0u) << "the next is skipped and the budget kept";
  EXPECT_TRUE(CallsTo(guest::addr::Sprite_EmitLayout).empty());
  // No free slot: skipped, but the budget is charged.
  PutU16(kBudget, 100);
  arc().SetDW(7, 0);
  Draw();
  EXPECT_EQ(U16(kBudget), 96u);
  EXPECT_TRUE(CallsTo(guest::addr::Sprite_EmitLayout).empty());
  arc().SetDW(7, 40);
  // Nothing for a count of 0, a layout of 0 or an object without a frame; only the screen position is taken.
  for (int c = 0; c < 3; ++c) {
    Layout(c == 0 ? 0 : 4, 1);
    if (c == 1) PutU32(kFrame + 4, 0);
    if (c == 2) PutU32(kObject + 0x1C, 0xDEADBEEFu);
    const auto snap = Snapshot();
    Draw();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, guest::addr::Obj_ScreenPosition);
    EXPECT_TRUE(snap.ChangesOutside({{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}}).empty());
  }
}

TEST_F(FrameArtTest, SizedEntriesFrameMirrorsAndPalettes) {
  // A non-zero high byte in the attribute draws one entry; the whole count is charged.
  Layout(5, 0x1201);
  Draw();
  EXPECT_EQ(emitted_d3_, 0u);
  EXPECT_EQ(U16(kBudget), 699u);
  // The frame's mirror bits toggle bits 5 and 6 and bring the y adjust.
  PutU8(kFrame + 0x13, 3);
  PutU8(kFrame + 0x14, 0x30);
  Layout(1, 0x0020);
  Draw();
  EXPECT_EQ(emitted_d2_ & 0x60, 0x40u);
  EXPECT_EQ(U16(kLayoutY), 0x50u);
  PutU8(kFrame + 0x13, 0);
  struct Case {
    uint8_t source, side;
    uint16_t palette, drawn;
  } cases[] = {{0, 0, 9, 9}, {0, 1, 15, 15}, {0, 1, 17, 6}, {0, 0, 3, 1}, {0, 1, 3, 16}, {1, 1, 3, 3}};
  for (const Case& c : cases) {
    PutU8(kObject + 0x22, c.source);
    PutU8(kObject + 0x381, c.side);
    Layout(1, uint16_t(0x0100 | c.palette));
    Draw();
    EXPECT_EQ(emitted_d2_, uint16_t(0x0100 | c.drawn)) << int(c.palette);
  }
}

TEST_F(FrameArtTest, AnOwnAttributeLayoutTakesOnlyTheMirrorBitsOfItsHeader) {
  PutU16(kLayout, 0x8003);
  PutU16(kLayout + 2, 0x12F5);
  PutU16(kLayout + 4, 5);
  PutU16(kLayout + 6, 0x0010);
  PutU16(kLayout + 8, 0x0020);
  PutU8(kObject + 0x22, 1);
  PutU8(kObject + 0x13, 2);
  PutU16(kObject + 0x16, 0x0007);
  Draw();
  EXPECT_TRUE(CallsTo(guest::addr::Sprite_EmitLayout).empty());
  ASSERT_EQ(CallsTo(guest::addr::Sprite_EmitTileAttrLayout).size(), 1u);
  EXPECT_EQ(emitted_d3_, 2u);
  EXPECT_EQ(emitted_d2_, 0x00E7u) << "bits 5 to 7 of the header, the object's palette";
  EXPECT_EQ(emitted_a2_, kLayout + 10);
  EXPECT_EQ(emitted_a3_, kBank0 + 0x40);
  EXPECT_EQ(U16(kBudget), 701u);
  // An object with a negative control byte keeps the header's palette bits clear.
  PutU8(kObject + 0x13, 0x80);
  Draw();
  EXPECT_EQ(emitted_d2_, 0x00E0u);
}

}  // namespace
