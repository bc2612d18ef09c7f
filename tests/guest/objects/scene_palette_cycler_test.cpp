// The event-started palette cycler on a synthetic object and video memory: the wait for the scene event,
// the ten-step period, the step list's wrap and the masked copy into the palette line.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/scene_fixture.h"

namespace {

using namespace pugil::testing::scene_objects;

// The list holds eight words, each the number of a 32-byte palette, so the byte offset kept at
// 0x26 runs 0, 2, up to 14 before it wraps.
constexpr uint32_t kStepList = 0x83A32A84u;
constexpr uint32_t kPaletteLong = 0x83B420F4u, kPalettes = 0x83B60000u;
constexpr uint32_t kRegionLong = 0x83E09CE8u, kRegion = 0x40100000u;
// The destination is sixteen words at 0x401003E0, which is reached only if the low byte 0x5A is
// dropped from the stored long.
constexpr uint32_t kLine = kRegion + 0x3E0;

class ScenePaletteCyclerTest : public SceneObjectTest {
 protected:
  void SetUp() override {
    SceneObjectTest::SetUp();
    PutU32(kPaletteLong, kPalettes);
    PutU32(kRegionLong, kRegion | 0x5A);  // the low byte is not part of the address
    // The highest entry is 9, which is why ten palettes are filled below.
    const uint16_t order[8] = {3, 1, 4, 1, 5, 9, 2, 6};
    for (uint32_t i = 0; i < 8; ++i) PutU16(kStepList + 2 * i, order[i]);
    // High starting values make the mask visible: word 2 of palette 3 is 0xFCFD and has to arrive
    // as 0x78DC.
    for (uint32_t p = 0; p < 10; ++p)
      for (uint32_t w = 0; w < 16; ++w) PutU16(kPalettes + 32 * p + 2 * w, uint16_t(0xFFFF - p * 0x100 - w));
  }
};

TEST_F(ScenePaletteCyclerTest, TheWaitArmsTheCycleOnTheEventOnly) {
  PutU8(kSelf + 0x03, 0);
  // Values that arming never produces, so the first run shows that nothing is touched and the
  // second that both fields are really reset.
  PutU8(kSelf + 0x1A, 0x77);
  PutU16(kSelf + 0x26, 0x1234);
  auto before = Snapshot();
  RunOnSelf(addr::PaletteCycler_WaitEvent);
  ExpectWroteOnly(before, {});
  EXPECT_EQ(arc().FR(), 0);
  PutU8(kSceneEvent, 1);
  // Taken after the event byte is set, so the test's own write does not count as one by the
  // routine.
  before = Snapshot();
  RunOnSelf(addr::PaletteCycler_WaitEvent);
  EXPECT_EQ(U8(kSelf + 0x03), 2);
  EXPECT_EQ(U8(kSelf + 0x1A), 10);
  EXPECT_EQ(U16(kSelf + 0x26), 0);
  ExpectWroteOnly(before, {{kSelf + 0x03, 1}, {kSelf + 0x1A, 1}, {kSelf + 0x26, 2}});
}

TEST_F(ScenePaletteCyclerTest, EveryTenthStepCopiesTheNextPaletteAndTheListWraps) {
  // Arming through the wait routine gives the step its starting state: counter 10 and list offset
  // 0.
  PutU8(kSceneEvent, 1);
  RunOnSelf(addr::PaletteCycler_WaitEvent);
  // The ninth number repeats the first, because the offset wraps after eight entries.
  const uint16_t order[9] = {3, 1, 4, 1, 5, 9, 2, 6, 3};
  for (int write = 0; write < 9; ++write) {
    SCOPED_TRACE(write);
    // Nine steps change nothing but the counter; the tenth copies and reloads it with 10.
    for (int step = 0; step < 9; ++step) {
      PutU16(kLine, 0x8000);
      const auto before = Snapshot();
      RunOnSelf(addr::PaletteCycler_Step);
      ExpectWroteOnly(before, {{kSelf + 0x1A, 1}});
    }
    PutU16(kLine, write % 2 ? 0x8000 : 0x0000);  // the flag bit of the first word
    const auto before = Snapshot();
    RunOnSelf(addr::PaletteCycler_Step);
    const uint32_t source = kPalettes + 32u * order[write];
    // Bit 15 comes from the old first word of the line, not from the palette. On write 1, word 0
    // of palette 1 is 0xFEFF, masked to 0x7ADE and stored as 0xFADE.
    for (uint32_t w = 0; w < 15; ++w)
      EXPECT_EQ(U16(kLine + 2 * w), (U16(source + 2 * w) & 0x7BDE) | (write % 2 ? 0x8000 : 0)) << w;
    EXPECT_EQ(U16(kLine + 30), 0);
    EXPECT_EQ(U8(kSelf + 0x1A), 10);
    // After write 7 the offset is 16 & 0x0E = 0, and after write 8 it is 18 & 0x0E = 2.
    EXPECT_EQ(U16(kSelf + 0x26), ((write + 1) * 2) & 0x0E);
    ExpectWroteOnly(before, {{kSelf + 0x1A, 1}, {kSelf + 0x26, 2}, {kLine, 32}});
  }
}

TEST_F(ScenePaletteCyclerTest, TheCopyLeavesItsRegistersAsTheCallersRead) {
  constexpr uint32_t kFrom = 0x40200000u, kTo = 0x40210000u;
  for (uint32_t w = 0; w < 16; ++w) PutU16(kFrom + 2 * w, uint16_t(0x1111 * (w + 1)));
  // These are exactly the four bits the mask 0x7BDE clears, so the result shows that bit 15 alone
  // is carried over from the destination.
  PutU16(kTo, 0x8421);
  arc().SetA(0, kFrom);
  arc().SetA(1, kTo);
  const auto before = Snapshot();
  Call(addr::Palette_CopyBlockMasked);
  // Both pointers pass the whole sixteen words, although the last one is written as zero instead
  // of being copied.
  EXPECT_EQ(arc().A(0), kFrom + 32);
  EXPECT_EQ(arc().A(1), kTo + 32);
  EXPECT_EQ(arc().DW(0), 0xFFFF);
  EXPECT_EQ(arc().DW(1), 0x8000);
  // The last copied word is 0xFFFF, so D2 ends as 0x7BDE | 0x8000 = 0xFBDE.
  EXPECT_EQ(arc().DW(2), uint16_t((0x1111 * 15) & 0x7BDE) | 0x8000);
  for (uint32_t w = 0; w < 15; ++w) EXPECT_EQ(U16(kTo + 2 * w), ((0x1111 * (w + 1)) & 0x7BDE) | 0x8000) << w;
  EXPECT_EQ(U16(kTo + 30), 0);
  ExpectWroteOnly(before, {{kTo, 32}});
}

}  // namespace
