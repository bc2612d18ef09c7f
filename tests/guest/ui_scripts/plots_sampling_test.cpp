// Reading a plot's key tracks under their reveal limits, sampling between keys, and series keys as points.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "guest/ui_scripts/plots/plot_element.h"
#include "guest/ui_scripts/plots/routines.h"
#include "tests/support/guest_fixture.h"

namespace plots_sampling_test {

namespace addr = guest::addr;
namespace pl = guest::plots;

// Checks how single keys are read under a reveal limit, how a track is sampled between two keys,
// and how a series key becomes a point. The raw keys follow a simple formula and the easing is
// linear here, so the expected results can be worked out by hand. FindKey answers segment_
// whatever time it is given, so a test chooses the segment itself. Results come back in f1, which
// is also where the time to sample goes in.
constexpr uint32_t kElement = 0x50000000u, kTracks = 0x51000000u, kTrack = kTracks, kOut = 0x52000000u;

// Key i of every track has time 10 i and value 100 + i; the easing answers from + (to - from) * t.
class PlotSamplingTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_plots);
    Stub(addr::UIGraphDataSet_GetX, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 10.0 * c.r4.u32; });
    Stub(addr::UIGraphDataSet_GetY, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 100.0 + c.r4.u32; });
    // A straight line replaces the cosine curve, so a fraction of 0.5 gives exactly the middle
    // value.
    Stub(addr::Math_CosineEase,
         [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = c.f1.f64 + (c.f2.f64 - c.f1.f64) * c.f3.f64; });
    Stub(addr::KeyTrack_FindKey, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = segment_; });
    PutU32(kElement + pl::track::kElementTrackArray, kTracks);
  }
  double Call(uint32_t routine, uint32_t track, uint32_t key) {
    // A value no key can give, so a routine that leaves f1 alone is noticed.
    ctx().f1.f64 = -99.0;
    CallWith(routine, {track, key});
    return ctx().f1.f64;
  }
  // The time limit uses the range at +20 and +24 with the fraction at +60; the value limit uses
  // +28 and +32 with +64. Bits 0x80 and 0x100 switch them on separately.
  void Reveal(uint32_t track, uint32_t bits, float from, float to, float t, float vfrom, float vto, float vt) {
    PutU32(track + pl::track::kFlags, bits);
    PutFloat(track + 20, from), PutFloat(track + 24, to), PutFloat(track + 60, t);
    PutFloat(track + 28, vfrom), PutFloat(track + 32, vto), PutFloat(track + 64, vt);
  }
  uint32_t segment_ = 0;
};

TEST_F(PlotSamplingTest, KeysAreHeldUnderTheRevealLimit) {
  Reveal(kTrack, 0, 0, 100, 0.25f, 0, 0, 0);
  EXPECT_EQ(Call(addr::KeyTrack_KeyTimeRevealed, kTrack, 5), 50.0) << "bit clear: the time as it is";
  EXPECT_TRUE(CallsTo(addr::Math_CosineEase).empty());
  // The time limit is 0 + 100 x 0.25 = 25: key 1 at 10 is below it and unchanged, key 5 at 50 is
  // held to 25. The value limit would be 102, but its bit is clear, so 103 passes.
  Reveal(kTrack, 0x80, 0, 100, 0.25f, 100, 104, 0.5f);
  EXPECT_EQ(Call(addr::KeyTrack_KeyTimeRevealed, kTrack, 1), 10.0);
  EXPECT_EQ(Call(addr::KeyTrack_KeyTimeRevealed, kTrack, 5), 25.0);
  EXPECT_EQ(Call(addr::KeyTrack_KeyValueRevealed, kTrack, 3), 103.0) << "bit 0x100 clear";
  Reveal(kTrack, 0x100, 0, 100, 0.25f, 100, 104, 0.5f);
  EXPECT_EQ(Call(addr::KeyTrack_KeyValueRevealed, kTrack, 1), 101.0);
  EXPECT_EQ(Call(addr::KeyTrack_KeyValueRevealed, kTrack, 3), 102.0);
  const auto ease = CallsTo(addr::Math_CosineEase).back();
  EXPECT_EQ(ease.f[0], 100.0);
  EXPECT_EQ(ease.f[1], 104.0);
  EXPECT_EQ(ease.f[2], 0.5);
}

TEST_F(PlotSamplingTest, SampleEasesBetweenTheSegmentKeys) {
  // Segment 2 runs from time 20 to 30 and from value 102 to 103, so time 25 lies halfway and gives
  // 102.5.
  segment_ = 2;
  ctx().f1.f64 = 25.0;
  CallWith(addr::KeyTrack_Sample, {kTrack});
  EXPECT_EQ(ctx().f1.f64, 102.5);
  EXPECT_EQ(CallsTo(addr::KeyTrack_FindKey)[0].f[0], 25.0);
  // Two keys whose revealed times are equal: the first value, without easing.
  Reveal(kTrack, 0x80, 5, 5, 0, 0, 0, 0);
  ClearCalls();
  ctx().f1.f64 = 25.0;
  CallWith(addr::KeyTrack_Sample, {kTrack});
  EXPECT_EQ(ctx().f1.f64, 102.0);
  EXPECT_EQ(CallsTo(addr::Math_CosineEase).size(), 2u) << "only the two reveal limits";
}

TEST_F(PlotSamplingTest, KeyToPointMapsThroughThePlotMatrix) {
  const uint32_t slot = kElement + pl::plot::kSeries + 3 * pl::plot::kSeriesSize;
  PutWords(slot, {1, 0, 1});
  const uint32_t m = kElement + pl::plot::kPlotMatrix;
  // Scales by 2, 3 and 1, with the offset 5, 6, 7 in the last row.
  const float rows[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  for (uint32_t i = 0; i < 16; ++i) PutFloat(m + 4 * i, rows[i]);
  const float k[4] = {0.5f, 0.25f, 0.0f, 1.0f};
  for (uint32_t i = 0; i < 4; ++i) PutFloat(0x8200DAF0u + 4 * i, k[i]);
  PutFloat(0x82000AA0u, 0.0f);
  EXPECT_EQ(CallWith(addr::PlotElement_KeyToPoint, {kOut, kElement, 3, 2}), kOut);
  EXPECT_EQ(CallsTo(addr::UIGraphDataSet_GetX)[0].r3(), kTracks);
  EXPECT_EQ(CallsTo(addr::UIGraphDataSet_GetY)[0].r3(), kTracks + 88);
  // The constant vector is added to the transformed point: x is 40 + 5 + 0.5 = 45.5, and the last
  // lane is 1 + 1 = 2.
  EXPECT_EQ(Float(kOut), 20.0f * 2 + 0.5f + 5);
  EXPECT_EQ(Float(kOut + 4), 0.25f + 102.0f * 3 + 6);
  EXPECT_EQ(Float(kOut + 8), 7.0f);
  EXPECT_EQ(Float(kOut + 12), 2.0f);

  for (const auto& [slot_index, xt, yt] : std::vector<std::tuple<uint32_t, uint32_t, uint32_t>>{
           {16, 0, 1}, {0xFFFFFFFFu, 0, 1}, {3, 0xFFFFFFFFu, 1}, {3, 0, 0xFFFFFFFFu}}) {
    PutWords(slot, {0, xt, yt});
    // The nines show that all four output lanes are overwritten, here with the constant vector
    // alone.
    PutWords(kOut, {9, 9, 9, 9});
    CallWith(addr::PlotElement_KeyToPoint, {kOut, kElement, slot_index, 2});
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Float(kOut + 4 * i), k[i]) << slot_index << " " << xt << " " << yt;
  }
}

}  // namespace plots_sampling_test
