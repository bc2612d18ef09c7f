// The leaf routines of the effect modules: the animation switch that keeps the frame number, and E9's
// pause-end setter.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/core/routines.h"
#include "tests/guest/arcade/effect_objects_module_fixture.h"

namespace effect_objects_module_leaf_test {

using effect_objects_module_fixture::ModuleTest;
using effect_objects_module_fixture::Slot;
namespace ga = guest::addr;

class LeafTest : public ModuleTest {};

TEST_F(LeafTest, TheSwitchKeepsTheFrameNumberTimerAndImageWord) {
  InstallTable(guest::routine_lists::arcade_core);
  const uint32_t object = Slot(2);
  // The low byte of the image word is the frame number n, and a frame takes 24 bytes: 3 * 24 = 72
  // and 0xFF * 24 = 6120. The high byte, 0x80 or 0x12 here, has no effect. D0 ends with 24 * n and
  // D1 with 8 * n.
  struct Case {
    uint16_t image;
    uint32_t offset;
    uint16_t d0, d1;
  } cases[] = {{0x8003, 72, 0x0048, 0x0018}, {0x0000, 0, 0, 0}, {0x12FF, 6120, 0x17E8, 0x07F8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    PutU16(object + 0x14, c.image);
    PutU16(object + 0x18, 9);
    // Marks in the upper halves show that the routine writes only the low words of D0 and D1.
    arc().SetDL(0, 0xAAAA0000u);
    arc().SetDL(1, 0xBBBB0000u);
    arc().SetA(0, 0x4A001000u);
    const auto before = Snapshot();
    RunAt(ga::CurObj_SwitchAnimKeepFrame, object);
    EXPECT_EQ(U32(object + 0x1C), 0x4A001000u + c.offset);
    EXPECT_EQ(arc().A(0), 0x4A001000u + c.offset);
    EXPECT_EQ(arc().DL(0), 0xAAAA0000u | c.d0) << "upper half kept";
    EXPECT_EQ(arc().DL(1), 0xBBBB0000u | c.d1);
    EXPECT_EQ(U16(object + 0x18), 9u);
    EXPECT_EQ(U16(object + 0x14), c.image);
    EXPECT_TRUE(before.ChangesOutside({{object + 0x1C, 4}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}}).empty());
  }
}

TEST_F(LeafTest, E9PauseEndSetsItsThreeAttackBytes) {
  const uint32_t object = Slot(5);
  // The three bytes start with values other than the expected ones, so each write shows up as a
  // change.
  PutU8(object + 0x56, 1);
  PutU8(object + 0x4D, 0x77);
  PutU8(object + 0x4E, 0x88);
  arc().SetFR(-5);
  arc().SetFA(3);
  // RunAt sets A6 too, but it has to hold the object before the snapshot, or it would count as a
  // change below.
  arc().SetA(6, object);
  const auto before = Snapshot();
  RunAt(ga::EffectObjE9_SetTimer4EAndByte56, object);
  EXPECT_EQ(U8(object + 0x4D), 1u);
  EXPECT_EQ(U8(object + 0x4E), 20u);
  EXPECT_EQ(U8(object + 0x56), 2u);
  EXPECT_EQ(arc().FR(), -5);
  EXPECT_EQ(arc().FA(), 3);
  EXPECT_TRUE(Calls().empty());
  // The register block is not excluded here, so the three bytes must be the only changes,
  // registers included.
  EXPECT_EQ(before.Changes().size(), 3u);
}

}  // namespace effect_objects_module_leaf_test
