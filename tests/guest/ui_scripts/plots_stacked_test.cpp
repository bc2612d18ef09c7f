// The plot's stacked bands.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/ui_scripts/plots/plot_element.h"
#include "guest/ui_scripts/plots/routines.h"
#include "tests/support/guest_fixture.h"

namespace plots_stacked_test {

namespace addr = guest::addr;
namespace pl = guest::plots;
using pugil::testing::Targets;

// Draws stacked bands for two series and checks the strips' vertices, texture state and batches.
// Each sample gives a lower and an upper vertex per series, and the upper edge of one series is
// the lower edge of the next. Sampling is stubbed to a constant per track, so the bands are flat
// and their levels easy to add up. Tests adjust the element's fields and some global settings,
// then call Draw again.
constexpr uint32_t kElement = 0x50000000u, kTracks = 0x51000000u, kArena = 0x52000000u;

// KeyTrack_Sample of track t at x answers t + 1 (series values 1, 2, ...), whatever x.
class PlotStackedTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_plots);
    for (const uint32_t a : {addr::Render_BindTexture0, addr::Render_UnbindTexture0, addr::Render_DrawTexturedPrimitives,
                             addr::Render_ResetTextureMatrix0, addr::Render_SetTextureAddressMode0,
                             addr::ScriptList_GetValue}) {
      Stub(a);
    }
    // Records the vertical offset in the matrix's last row at the moment of the call, as the
    // caller may reuse the matrix memory afterwards.
    Stub(addr::Render_SetTextureMatrix0, [this](vela::PPCContext& c, uint8_t*) {
      last_row_v_.push_back(Float(c.r3.u32 + 52));
    });
    // A full batch of 128 vertices takes 3072 bytes, so the step of 0x2000 keeps the buffers
    // apart.
    Stub(addr::FrameArena_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = kArena + next_;
      next_ += 0x2000;
    });
    Stub(addr::KeyTrack_Sample, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = double((c.r3.u32 - kTracks) / 88 + 1); });
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x8200DAF0u, 0.0f);
    PutFloat(0x83A4F2E4u, 1.0f);  // samples per unit of world length
    PutFloat(0x82004BCCu, -1e-6f);
    PutFloat(0x8201EB70u, 1e-6f);
    PutFloat(0x8200E1E4u, -0.5f);
    PutFloat(0x83A4F2E0u, 0.25f);
    PutU32(kElement + pl::track::kElementTrackArray, kTracks);
    // A length of 5 at one sample per unit gives five samples. Over the range 0 to 8 they are 8 /
    // 4 = 2 apart.
    PutFloat(kElement + 400, 5.0f);  // five samples
    PutFloat(kElement + 608, 0.0f);
    PutFloat(kElement + 612, 8.0f);
    // Series 2 reads track 0 and has value 1; series 7 reads track 1 and has value 2. The slots
    // between them are absent and skipped.
    PutWords(kElement + 624 + 24 * 2, {1, 0, 0});
    PutWords(kElement + 624 + 24 * 7, {1, 0, 1});
  }
  float V(uint32_t buffer, uint32_t vertex, uint32_t lane) const {
    return Float(kArena + 0x2000 * buffer + 24 * vertex + 4 * lane);
  }
  void Draw() { CallWith(addr::PlotElement_DrawStacked, {kElement, 0x80FF2010u}); }
  uint32_t next_ = 0;
  std::vector<float> last_row_v_;
};

TEST_F(PlotStackedTest, BandsStackTheSeries) {
  Draw();
  const auto draws = CallsTo(addr::Render_DrawTexturedPrimitives);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].r3(), 6u);
  // Two vertices for each of the five samples.
  EXPECT_EQ(draws[0].r4(), 10u);
  EXPECT_EQ(draws[1].r5(), kArena + 0x2000);
  // Total 3, level starts at -1.5: band of series 2 from -1.5 to -0.5, of series 7 from -0.5 to 1.5.
  for (uint32_t s = 0; s < 5; ++s) {
    EXPECT_EQ(V(0, 2 * s, 0), 2.0f * s);
    EXPECT_EQ(V(0, 2 * s, 1), -1.5f);
    EXPECT_EQ(V(0, 2 * s + 1, 1), -0.5f);
    EXPECT_EQ(V(1, 2 * s, 1), -0.5f);
    EXPECT_EQ(V(1, 2 * s + 1, 1), 1.5f);
    EXPECT_EQ(V(1, 2 * s + 1, 2), 0.25f);
    EXPECT_EQ(V(1, 2 * s + 1, 4), 2.0f * s);
    EXPECT_EQ(V(1, 2 * s + 1, 5), 1.5f) << "v follows the level";
  }
  EXPECT_EQ(U32(kArena + 12), 0x801020FFu);
  EXPECT_EQ(CallsTo(addr::Render_UnbindTexture0).size(), 2u);
  const auto modes = CallsTo(addr::Render_SetTextureAddressMode0);
  ASSERT_EQ(modes.size(), 2u);
  // Mode 0 is set for drawing and mode 2 is put back at the end.
  EXPECT_EQ(modes[0].r3(), 0u);
  EXPECT_EQ(modes[1].r3(), 2u);
  EXPECT_EQ(Targets(Calls()).back(), addr::Render_ResetTextureMatrix0);
}

TEST_F(PlotStackedTest, StretchedTexturesAndScrollingBands) {
  // With this bit set, v runs from 0 to 1 across each band instead of following the level.
  PutU32(kElement + 1008, 1);
  PutU32(kElement + 1052, 0x60000000u);
  // The flag turns scrolling on for track 1 only. Its offset becomes 1.0 + 0.5 x 4.0 = 3.0, while
  // series 2 keeps the matrix's 1.0.
  PutU32(kTracks + 88 + 8, 0x400);
  PutFloat(kTracks + 88 + 80, 0.5f);
  PutFloat(0x84817D74u, 4.0f);
  PutFloat(kElement + 528 + 52, 1.0f);
  Draw();
  EXPECT_EQ(V(0, 0, 5), 0.0f);
  EXPECT_EQ(V(0, 1, 5), 1.0f);
  EXPECT_EQ(last_row_v_, (std::vector<float>{1.0f, 3.0f})) << "only series 7's track scrolls";
  ASSERT_EQ(CallsTo(addr::Render_BindTexture0).size(), 2u);
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0)[0].r3(), 0x60000004u);
}

TEST_F(PlotStackedTest, BatchesOverlapAndDegenerateRangesDrawNothing) {
  PutFloat(kElement + 400, 100.0f);
  // With an overlap of two samples the second batch starts at 62: 64 samples give 128 vertices,
  // the remaining 38 give 76. Both series are drawn for a batch before the next one starts.
  PutU32(0x83A4F2DCu, 2);
  Draw();
  const auto draws = CallsTo(addr::Render_DrawTexturedPrimitives);
  ASSERT_EQ(draws.size(), 4u) << "samples 0..63 and 62..99";
  EXPECT_EQ(draws[0].r4(), 128u);
  EXPECT_EQ(draws[2].r4(), 76u);
  // An overlap as long as the batch would never move forward, so drawing ends after the first
  // batch.
  PutU32(0x83A4F2DCu, 64);
  ClearCalls();
  Draw();
  EXPECT_EQ(CallsTo(addr::Render_DrawTexturedPrimitives).size(), 2u) << "a whole-batch overlap stops";
  PutFloat(kElement + 612, 0.0f);
  ClearCalls();
  Draw();
  EXPECT_TRUE(Calls().empty());
  PutFloat(kElement + 612, 8.0f);
  // A length of 1.5 yields one sample, and a strip needs two.
  PutFloat(kElement + 400, 1.5f);
  ClearCalls();
  Draw();
  EXPECT_TRUE(Calls().empty()) << "fewer than two samples";
}

}  // namespace plots_stacked_test
