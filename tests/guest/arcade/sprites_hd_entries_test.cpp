// Marker entries for high-definition art and the sprite table's clear before a build.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/sprites/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Drives the two marker routines and the table clear with a stubbed screen position, so the
// expected words follow from fixed inputs. A0 names the entry to write and moves down 8 bytes once
// one is written; A1 holds the object.
class HdEntryTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kOwner = kSide1, kObject = kRam + 0x2000, kTable = 0x40020000u;
  static constexpr uint32_t kEntry = kTable + 0x100, kFrames = 0x40030500u;
  uint16_t screen_y = 100;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_sprites);
    Stub(addr::Obj_ScreenPosition, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDW(0, 0x0123);
      a.SetDW(1, screen_y);
    });
    Stub(addr::ArcadePosToCell);
    arc().SetA(1, kObject);
    arc().SetA(0, kEntry);
    PutU8(0x83A2127Du, 1);
    PutU8(kOwner + 0x39D, 3);
    PutU8(0x83BE5AC8u + 3, 1);
    PutU8(0x83BE5AC8u + 16, 1);
    // The bases in the two range tables lie 0x100 apart so that the result tells them apart. The
    // frame sits at kFrames + 0x48, so an offset of 0x48 means the first table was used and 0x148
    // the second.
    PutU32(0x83A21678u + 12 * 3, kFrames);
    PutU32(0x83A21810u + 12 * 3, kFrames - 0x100);
    PutU32(0x83A21678u + 12 * 16, kFrames);
    PutU32(0x83A21810u + 12 * 16, kFrames - 0x100);
    PutU32(kObject + 0x1C, kFrames + 0x48);
    PutU32(kFrames + 0x48 + 4, 0x40040000u);
  }
  void Emit(uint32_t layer) {
    ctx().r3.u64 = kOwner;
    ctx().r4.u64 = layer;
    Run(addr::Sprite_EmitHdFrameEntry);
  }
};

// The code word is 0xCC00 plus side << 8, layer << 5 and the selector: side 1, layer 3 and
// selector 3 give 0xCD63. Facing 0 sets bit 0x8000 in the offset word.
TEST_F(HdEntryTest, AFramesMarkerNamesItsOffsetSideAndLayer) {
  const struct {
    uint8_t facing, side, rules, extra, version, mode;
    uint32_t layer;
    uint16_t code, offset;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 3, 0xCC00 | 0x60 | 3, 0x8048},
      {1, 0, 0, 0, 0, 0, 1, 0xCC00 | 0x20 | 3, 0x0048},
      {1, 1, 0, 0, 0, 0, 3, 0xCC00 | 0x100 | 0x60 | 3, 0x0048},
      {1, 0, 1, 0, 0, 0, 2, 0xCC00 | 0x40 | 3, 0x0148},  // the rebalanced rules' ranges
      {1, 0, 1, 1, 0, 0, 2, 0xCC00 | 0x40 | 16, 0x0048},  // an extra fighter without the version: classic
      {1, 0, 1, 1, 0, 2, 2, 0xCC00 | 0x40 | 16, 0x0148},  // in game mode 2 the rule set counts again
      {1, 0, 1, 1, 1, 0, 2, 0xCC00 | 0x40 | 16, 0x0148},
  };
  for (const auto& c : cases) {
    PutU8(kObject + 0x12, c.facing);
    PutU8(kOwner + 0x381, c.side);
    PutU8(0x83A3876Du, c.rules);
    PutU8(kOwner + 0x3C1, c.extra);
    PutU8(kOwner + 0x382, c.version);
    PutU8(0x83CA294Fu, c.mode);
    // Without this reset A0 would still be 8 lower from the case before, and the old calls would
    // break the count of one conversion below.
    arc().SetA(0, kEntry);
    ClearCalls();
    Emit(c.layer);
    EXPECT_EQ(U16(kEntry), 0xE123);
    EXPECT_EQ(U16(kEntry + 2), 100);
    EXPECT_EQ(U16(kEntry + 4), c.code) << int(c.side) << " " << int(c.rules) << " " << int(c.extra);
    EXPECT_EQ(U16(kEntry + 6), c.offset) << int(c.side) << " " << int(c.rules) << " " << int(c.extra);
    EXPECT_EQ(arc().A(0), kEntry - 8);
    EXPECT_EQ(arc().A(2), 0x40040000u);
    ASSERT_EQ(CallsTo(addr::ArcadePosToCell).size(), 1u);
    EXPECT_EQ(CallsTo(addr::ArcadePosToCell)[0].r3(), kEntry);
    EXPECT_EQ(CallsTo(addr::ArcadePosToCell)[0].r4(), 1u);
  }
}

TEST_F(HdEntryTest, NothingIsWrittenWithoutHdArtOrBelowTheScreen) {
  const struct {
    const char* name;
    uint8_t hd, frames_flag;
    uint16_t y;
  } cases[] = {{"no HD art", 0, 1, 100}, {"selector without marker", 1, 0, 100}, {"negative y", 1, 1, 0xFFF0}};
  for (const auto& c : cases) {
    SetUp();
    PutU8(0x83A2127Du, c.hd);
    PutU8(0x83BE5AC8u + 3, c.frames_flag);
    PutU8(0x83BE5AD0u, c.frames_flag);  // the shadow switch, off with the frame markers
    screen_y = c.y;
    // Taken after the case's own writes, so a difference can come only from the two routines.
    // Registers are left out of the comparison, which is why A0 is checked by itself.
    const auto before = Snapshot();
    Emit(1);
    Run(addr::Sprite_EmitShadowEntry);
    EXPECT_EQ(arc().A(0), kEntry) << c.name;
    const auto changes = before.ChangesOutside({Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << c.name << DescribeChanges(changes);
  }
}

// The three runs share one A0. The first fills kEntry, the second lands at kEntry - 8 with its
// second long at kEntry - 4, and the third, switched off, leaves A0 at kEntry - 16.
TEST_F(HdEntryTest, ShadowMarker) {
  PutU8(0x83BE5AD0u, 1);
  Run(addr::Sprite_EmitShadowEntry);
  EXPECT_EQ(U32(kEntry), 0xE1230064u);
  EXPECT_EQ(U32(kEntry + 4), 0xC3DE8000u);
  PutU8(kObject + 0x12, 1);
  Run(addr::Sprite_EmitShadowEntry);
  EXPECT_EQ(U32(kEntry - 4), 0xC3DE0000u);
  PutU8(0x83BE5AD0u, 0);
  Run(addr::Sprite_EmitShadowEntry);
  EXPECT_EQ(arc().A(0), kEntry - 16);
}

TEST_F(HdEntryTest, TheClearForAFrame) {
  PutU32(0x83E09CC4u, kTable);
  Stub(addr::Console_memset);
  const struct {
    uint16_t steps;
    uint8_t hd;
    // Offset and length pairs. Without HD art the first range runs to 0xFB0 and covers the second
    // too (0xD00 + 0x2B0 = 0xFB0); with it the first stops at 0x900, so 0x900 to 0xCFF is left
    // alone.
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
  } cases[] = {
      {0, 0, {{0, 0xFB0}, {0xD00, 0x2B0}, {0x1100, 0xF00}}},
      {0, 1, {{0, 0x900}, {0xD00, 0x2B0}, {0x1100, 0xF00}}},
      {1, 1, {{0x1100, 0xF00}}},
  };
  for (const auto& c : cases) {
    SetW(0x50C, c.steps);
    PutU8(0x83A2127Du, c.hd);
    ClearCalls();
    Run(addr::SpriteTable_ClearForFrame);
    const auto calls = CallsTo(addr::Console_memset);
    ASSERT_EQ(calls.size(), c.ranges.size());
    for (size_t k = 0; k < calls.size(); ++k) {
      EXPECT_EQ(calls[k].r3(), kTable + c.ranges[k].first);
      EXPECT_EQ(calls[k].r4(), 0u);
      EXPECT_EQ(calls[k].r5(), c.ranges[k].second);
    }
  }
}

}  // namespace
