// The dim overlay: when it is drawn and with which alpha, and the four starts of the dim sequences.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::ScreenTest;
namespace addr = guest::addr;
namespace s = guest::arcade::screen;

// Checks the drawing of the dim overlay and the routines that start its darkening and lightening
// sequences. The starts and the draw share the on word, the running byte and the dim level: a
// start sets them up and arms the timer record with a delay and a step routine, and the draw reads
// them to decide whether a quad is laid and with which alpha. The step routines are not run here;
// their addresses in the record are compared instead.
class DimOverlayTest : public ScreenTest {
 protected:
  static constexpr uint32_t kRecord = 0x40140000u;
  static constexpr uint32_t kDrawEnable = 0x83CD692Cu;
  void SetUp() override {
    ScreenTest::SetUp();
    Stub(addr::SpriteQuad_Build);
    PutU32(s::kTimerARecord, kRecord);
    // An armed start copies this delay to offset 4 of the record, so 2 is expected there.
    PutU8(s::kTimerADelay, 2);
  }
};

TEST_F(DimOverlayTest, DrawLaysTheQuadOnlyWhileTheOverlayShows) {
  const uint32_t rect[4] = {0x82006444u, 0x8200181Cu, 0x82006448u, 0x8200644Cu};
  const float values[4] = {-1.0f, 1.0f, 2.0f, -0.5f};
  // The four floats sit at separate addresses, and distinct values show that they reach the quad
  // builder in this order as its first float arguments.
  for (int i = 0; i < 4; ++i) PutFloat(rect[i], values[i]);
  struct Case {
    uint16_t enable, on;
    uint8_t running;
    uint16_t dim;
    bool draws;
  };
  // A nonzero running byte is enough without the on word. The alpha comes from the low byte of the
  // level: 0x1FF draws with 0xFF, passed as 0xFF000000.
  const Case cases[] = {
      {0, 1, 0, 0x80, false},  // drawing disabled
      {1, 0, 0, 0x80, false},  // overlay off and no sequence running
      {1, 1, 0, 0x00, false},  // on, but fully clear
      {1, 1, 0, 0x80, true},   {1, 0, 0xFF, 0x10, true},  {1, 0, 1, 0x1FF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.enable << c.on << int(c.running) << " " << c.dim);
    ClearCalls();
    PutU16(kDrawEnable, c.enable);
    SetW(s::kRamOverlayOn, c.on);
    SetB(s::kRamOverlayRunning, c.running);
    PutU16(s::kDimLevel, c.dim);
    const auto before = Snapshot();
    Run(addr::DimOverlay_Draw);
    const auto quads = CallsTo(addr::SpriteQuad_Build);
    ASSERT_EQ(quads.size(), c.draws ? 1u : 0u);
    if (c.draws) {
      EXPECT_EQ(uint32_t(quads[0].r[4]), uint32_t(c.dim & 0xFF) << 24);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(quads[0].f[i], values[i]) << i;
    }
    const auto changes = before.ChangesOutside({Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(DimOverlayTest, DarkeningStartsArmTheRecordUnlessAlreadyBlack) {
  struct Case {
    uint32_t routine, step;
    uint16_t on, dim;
    bool arms;
    uint16_t dim_after;
  };
  const uint32_t darken = addr::DimOverlay_StartDarken, clear = addr::DimOverlay_StartDarkenThenClear,
                 hold = addr::DimOverlay_StartDarkenHold;
  // The starts are skipped where the overlay is on at level 0xFF. Otherwise the first two routines
  // restart the level at 0, while the hold variant carries on from the present one.
  const std::vector<Case> cases = {
      {darken, addr::DimOverlay_StepDarken, 0, 0x40, true, 0},
      {darken, addr::DimOverlay_StepDarken, 1, 0x80, true, 0},
      {darken, addr::DimOverlay_StepDarken, 1, 0xFF, false, 0xFF},
      {clear, addr::DimOverlay_StepDarkenThenClear, 0, 0x40, true, 0},
      {clear, addr::DimOverlay_StepDarkenThenClear, 1, 0xFF, false, 0xFF},
      {hold, addr::DimOverlay_StepDarkenHold, 0, 0x40, true, 0x40},  // keeps the present level
      {hold, addr::DimOverlay_StepDarkenHold, 1, 0x90, true, 0x90},
      {hold, addr::DimOverlay_StepDarkenHold, 1, 0xFF, false, 0xFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.routine << " on " << c.on << " dim " << c.dim);
    // These values differ from what an armed start writes, so a skipped start must leave them and
    // an armed one must replace them.
    PutU32(kRecord + 4, 0x55);
    PutU32(kRecord + 12, 0x66);
    SetW(s::kRamOverlayOn, c.on);
    SetB(s::kRamOverlayRunning, 0);
    PutU16(s::kDimLevel, c.dim);
    const auto before = Snapshot();
    Run(c.routine);
    EXPECT_EQ(U16(s::kDimLevel), c.dim_after);
    if (c.arms) {
      EXPECT_EQ(W(s::kRamOverlayOn), 0);
      EXPECT_EQ(B(s::kRamOverlayRunning), 0xFF);
      EXPECT_EQ(U32(kRecord + 12), c.step);
      EXPECT_EQ(U32(kRecord + 4), 2u);
    } else {
      const auto changes = before.ChangesOutside({});
      EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    }
  }
}

TEST_F(DimOverlayTest, LighteningStartArmsTheRecordUnlessAlreadyClear) {
  struct Case {
    uint16_t on, dim;
    bool arms;
  };
  // Lightening is skipped with the overlay off at level 0. With the on word set it starts even
  // from level 0, and the level is raised to 0xFF first.
  for (const Case& c : {Case{0, 0, false}, Case{0, 0x30, true}, Case{1, 0, true}, Case{1, 0xFF, true}}) {
    SCOPED_TRACE(testing::Message() << "on " << c.on << " dim " << c.dim);
    PutU32(kRecord + 4, 0x55);
    PutU32(kRecord + 12, 0x66);
    SetW(s::kRamOverlayOn, c.on);
    SetB(s::kRamOverlayRunning, 0);
    SetW(0x4E, 0x0100);
    PutU16(s::kDimLevel, c.dim);
    const auto before = Snapshot();
    Run(addr::DimOverlay_StartLighten);
    // This word changes whether or not the record is armed, so the skipped case has to allow it in
    // the comparison below.
    EXPECT_EQ(W(0x4E), 0x010E);
    if (c.arms) {
      EXPECT_EQ(W(s::kRamOverlayOn), 1);
      EXPECT_EQ(U16(s::kDimLevel), 0xFF);
      EXPECT_EQ(B(s::kRamOverlayRunning), 1);
      EXPECT_EQ(U32(kRecord + 12), addr::DimOverlay_StepLighten);
      EXPECT_EQ(U32(kRecord + 4), 2u);
    } else {
      const auto changes = before.ChangesOutside({{kRam + 0x4E, 2}});
      EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    }
  }
}

TEST_F(DimOverlayTest, GetWordSignExtends) {
  for (uint16_t v : {uint16_t(0x0005), uint16_t(0x8001)}) {
    PutU16(0x83C132D8u, v);
    Run(addr::DimOverlay_GetWord132D8);
    // 0x8001 must come back as -32767 across the whole 64-bit register, not as 32769.
    EXPECT_EQ(ctx().r3.s64, int16_t(v));
  }
}

}  // namespace
