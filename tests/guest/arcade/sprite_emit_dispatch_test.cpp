// The hand-over of a prepared sprite layout to its emitter: the x flags, the palette override, the object's
// facing on the mirror bits, and the emitter the bits and the control byte choose, in both layout forms.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/core/routines.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::ArcadeCoreTest;
using pugil::testing::kArcadeWorkRam;
namespace addr = guest::addr;

// Loads the object bytes and registers for a sprite layout, calls the shared or the tile-attribute
// routine, and checks which of eight stubbed emitters was reached. Because the emitters are stubs,
// D0 to D2 after the call still hold what was handed over. These registers are both input and
// output, so the tests that check them load them again before each call.
constexpr uint32_t kObject = kArcadeWorkRam + 0x2000;
constexpr uint32_t kXFlags = 0x83C19FF0u, kLayoutX = 0x83C1A010u, kLayoutY = 0x83C1A00Cu;

class SpriteEmitDispatchTest : public ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    for (const uint32_t e : {addr::Sprite_EmitMirrored, addr::Sprite_EmitVMirrored, addr::Sprite_EmitRotated,
                             addr::Sprite_EmitPlain, addr::Sprite_EmitTileAttrMirrored,
                             addr::Sprite_EmitTileAttrVMirrored, addr::Sprite_EmitTileAttrRotated,
                             addr::Sprite_EmitTileAttrPlain})
      Stub(e);
    arc().SetA(1, kObject);
    PutU16(kLayoutX, 10);
    PutU16(kLayoutY, 20);
    // Serves as the x flags when the object's own word at +0x50 is 0; a non-zero own word wins.
    PutU16(kArcadeWorkRam + 0x318, 0x0C00);
  }
};

// The low two bits of facing are shifted to bits 5 and 6 and XORed into the attribute: facing 1
// turns 0x0003 into 0x0023, and 0x0023 back into 0x0003. Bit 5 wins over bit 6 and over control
// 0x80, which selects the rotated emitter when neither mirror bit is set.
TEST_F(SpriteEmitDispatchTest, TheMirrorBitsAndControlByteChooseTheEmitter) {
  const struct {
    const char* name;
    uint16_t attribute;
    uint8_t facing, control;
    uint32_t shared, tile_attr;
    uint16_t attribute_after;
    // True where the layout offsets are already applied at the hand-over: 100 - 10 = 90 in D0 and
    // 50 + 20 = 70 in D1. The mirrored emitters get both values unchanged.
    bool offsets;
  } cases[] = {
      {"plain", 0x0003, 0, 0, addr::Sprite_EmitPlain, addr::Sprite_EmitTileAttrPlain, 0x0003, true},
      {"rotated", 0x0003, 0, 0x80, addr::Sprite_EmitRotated, addr::Sprite_EmitTileAttrRotated, 0x0003, true},
      {"frame mirrored", 0x0023, 0, 0, addr::Sprite_EmitMirrored, addr::Sprite_EmitTileAttrMirrored, 0x0023, false},
      {"facing mirrors", 0x0003, 1, 0, addr::Sprite_EmitMirrored, addr::Sprite_EmitTileAttrMirrored, 0x0023, false},
      {"facing undoes the frame's mirror", 0x0023, 1, 0, addr::Sprite_EmitPlain, addr::Sprite_EmitTileAttrPlain,
       0x0003, true},
      {"vertical", 0x0003, 2, 0, addr::Sprite_EmitVMirrored, addr::Sprite_EmitTileAttrVMirrored, 0x0043, false},
      {"both ways go to the mirrored emitter", 0x0003, 3, 0x80, addr::Sprite_EmitMirrored,
       addr::Sprite_EmitTileAttrMirrored, 0x0063, false},
      {"facing's other bits are ignored", 0x0003, 0xFC, 0, addr::Sprite_EmitPlain, addr::Sprite_EmitTileAttrPlain,
       0x0003, true},
  };
  for (const auto& c : cases) {
    for (const bool shared : {true, false}) {
      PutU8(kObject + 0x12, c.facing);
      PutU8(kObject + 0x13, c.control);
      arc().SetDW(2, c.attribute);
      arc().SetDW(0, 100);
      arc().SetDW(1, 50);
      ClearCalls();
      CallGuest(shared ? addr::Sprite_EmitLayout : addr::Sprite_EmitTileAttrLayout);
      ASSERT_EQ(Calls().size(), 1u) << c.name;
      EXPECT_EQ(Calls()[0].target, shared ? c.shared : c.tile_attr) << c.name;
      EXPECT_EQ(arc().DW(2), c.attribute_after) << c.name;
      EXPECT_EQ(arc().DW(0), c.offsets ? 90 : 100) << c.name;
      EXPECT_EQ(arc().DW(1), c.offsets ? 70 : 50) << c.name;
    }
  }
}

TEST_F(SpriteEmitDispatchTest, XFlagsComeFromTheObjectOrWorkRam) {
  for (const auto& [own, expected] : {std::pair<uint16_t, uint16_t>{0, 0x0C00}, {0x0400, 0x0400}}) {
    PutU16(kObject + 0x50, own);
    CallGuest(addr::Sprite_EmitLayout);
    EXPECT_EQ(U16(kXFlags), expected);
  }
}

// The control byte is read as signed, so 0x7F is positive and 0x80 is not. With palette 7, 0x0F1F
// becomes 0x0F07: bits 3 and 4 are cleared, so the palette is replaced and not ORed in.
TEST_F(SpriteEmitDispatchTest, OnlyTheSharedFormTakesThePaletteOfAPositiveControlByte) {
  PutU16(kObject + 0x16, 0x0007);
  const struct {
    uint8_t control;
    uint16_t shared, tile_attr;
  } cases[] = {{1, 0x0F07, 0x0F1F}, {0x7F, 0x0F07, 0x0F1F}, {0, 0x0F1F, 0x0F1F}, {0x80, 0x0F1F, 0x0F1F}};
  for (const auto& c : cases) {
    PutU8(kObject + 0x13, c.control);
    arc().SetDW(2, 0x0F1F);
    CallGuest(addr::Sprite_EmitLayout);
    EXPECT_EQ(arc().DW(2), c.shared) << int(c.control);
    arc().SetDW(2, 0x0F1F);
    CallGuest(addr::Sprite_EmitTileAttrLayout);
    EXPECT_EQ(arc().DW(2), c.tile_attr) << int(c.control);
  }
}

}  // namespace
