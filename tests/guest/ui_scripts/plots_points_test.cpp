// The plot's point sprites: sizes, images and the four vertices of each point.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/ui_scripts/plots/plot_element.h"
#include "guest/ui_scripts/plots/routines.h"
#include "tests/support/guest_fixture.h"

namespace plots_points_test {

namespace addr = guest::addr;
namespace pl = guest::plots;
using pugil::testing::Targets;

// Draws points through the plot element's point routine and checks the vertices it writes and the
// device calls it makes. Stubs compute key times and values from the track's address and the key
// index, and every frame allocation starts a new block of 0x100 bytes. The V helper relies on
// that: the point's number picks the block. Tests change sizes, images and counts through element
// and track fields before calling Draw.
constexpr uint32_t kElement = 0x50000000u, kTracks = 0x51000000u, kArena = 0x52000000u, kImages = 0x53000000u;
constexpr uint32_t kImageBase = 0x54000000u;

// Track t, key i: time 10 i + t, value 100 t + i (raw and revealed alike).
class PlotPointsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_plots);
    for (const uint32_t a : {addr::Render_BindTexture0, addr::Render_UnbindTexture0, addr::Render_DrawTexturedPrimitives,
                             addr::Render_ResetTextureMatrix0, addr::Render_SetTextureAddressMode0}) {
      Stub(a);
    }
    // One allocation is expected per point: four vertices of 24 bytes take 96 bytes, well inside
    // the step of 0x100.
    Stub(addr::FrameArena_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = kArena + next_;
      next_ += 0x100;
    });
    // Tracks are 88 bytes apart, so the whole-number division turns a track's address back into
    // its index.
    const auto time = [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 10.0 * c.r4.u32 + (c.r3.u32 - kTracks) / 88; };
    const auto value = [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 100.0 * ((c.r3.u32 - kTracks) / 88) + c.r4.u32; };
    Stub(addr::KeyTrack_KeyTimeRevealed, time);
    Stub(addr::KeyTrack_KeyValueRevealed, value);
    Stub(addr::UIGraphDataSet_GetY, value);
    Stub(addr::ScriptValue_ArrayCount, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = images_; });
    Stub(addr::ScriptList_GetValue, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kImageBase + 0x10 * c.r4.u32; });
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x8200DAF0u, 0.0f);
    PutFloat(0x82014BCCu, 1e-6f);
    // This 2.0 and the 3.0 put into the plot matrix below give the 6.0 expected as the third lane
    // of a vertex.
    PutFloat(0x83A4F2D4u, 2.0f);
    PutFloat(kElement + 504, 3.0f);
    PutU32(kElement + pl::track::kElementTrackArray, kTracks);
    PutU32(kElement + pl::plot::kTrackCount, 4);
    // Point 1 is the current point, the one drawn at the largest size and with image 1.
    PutU32(kElement + 372, 1);
    // Plot matrix: first row length 2, second row length 4, so the vertical half-size is s / 2.
    PutFloat(kElement + 464, 2.0f);
    PutFloat(kElement + 480 + 4, 4.0f);
    PutFloat(kElement + 1060, 1.0f);  // smallest
    PutFloat(kElement + 1056, 5.0f);  // largest
  }
  // Times come from track 0 and values from track 1. All ones as the size or image track means
  // none.
  void Draw(uint32_t n, uint32_t size_track, uint32_t image_track) {
    CallWith(addr::PlotElement_DrawPoints, {kElement, n, 0, 1, size_track, image_track, 0x80FF2010u});
  }
  // A vertex has six lanes: position in 0 to 2, packed colour in 3, texture coordinates in 4 and
  // 5.
  float V(uint32_t point, uint32_t vertex, uint32_t lane) const {
    return Float(kArena + 0x100 * point + 24 * vertex + 4 * lane);
  }
  uint32_t next_ = 0;
  uint32_t images_ = 0;
};

TEST_F(PlotPointsTest, PointsWithoutSizeTrackHighlightTheCurrentPoint) {
  Draw(2, 0xFFFFFFFFu, 0xFFFFFFFFu);
  EXPECT_EQ(CallsTo(addr::Render_DrawTexturedPrimitives).size(), 2u);
  EXPECT_EQ(CallsTo(addr::Render_UnbindTexture0).size(), 2u) << "no image array";
  // Point 0: t = 0, s = 1; point 1 (current): t = 1, s = 5.
  EXPECT_EQ(V(0, 0, 0), -1.0f);
  EXPECT_EQ(V(0, 0, 1), 100.0f - 0.5f);
  EXPECT_EQ(V(0, 0, 2), 6.0f);
  // The alpha byte stays in place and the other three are reversed: 80 FF 20 10 becomes 80 10 20
  // FF.
  EXPECT_EQ(U32(kArena + 12), 0x801020FFu);
  EXPECT_EQ(V(0, 0, 4), 0.0f);
  EXPECT_EQ(V(0, 0, 5), 1.0f);
  EXPECT_EQ(V(0, 2, 0), 1.0f);
  EXPECT_EQ(V(0, 2, 1), 100.5f);
  EXPECT_EQ(V(0, 2, 4), 1.0f);
  EXPECT_EQ(V(0, 2, 5), 0.0f);
  // The current point has s = 5, so its right edge is 5 past time 10 and its lower edge is 5 x 2 /
  // 4 = 2.5 below value 101.
  EXPECT_EQ(V(1, 1, 0), 10.0f + 5.0f);
  EXPECT_EQ(V(1, 1, 1), 101.0f - 2.5f);
  const auto& draw = CallsTo(addr::Render_DrawTexturedPrimitives)[1];
  EXPECT_EQ(draw.r3(), 5u);
  EXPECT_EQ(draw.r4(), 4u);
  EXPECT_EQ(draw.r5(), kArena + 0x100);
  const auto tail = Targets(Calls());
  EXPECT_EQ(tail[tail.size() - 2], addr::Render_ResetTextureMatrix0);
  EXPECT_EQ(CallsTo(addr::Render_SetTextureAddressMode0)[0].r3(), 2u);
  EXPECT_EQ(CallsTo(addr::Render_SetTextureAddressMode0)[0].r4(), 2u);
}

TEST_F(PlotPointsTest, SizeTrackLimitsTheCountAndScalesThePoints) {
  // Five points are asked for, but one key in the size track leaves one point. Its value 200 is
  // the bottom of the range 200 to 202, which gives the smallest size.
  PutU32(kTracks + 2 * 88 + 4, 1);  // size track 2 has one key
  PutFloat(kTracks + 2 * 88 + 28, 200.0f);
  PutFloat(kTracks + 2 * 88 + 32, 202.0f);
  Draw(5, 2, 0xFFFFFFFFu);
  ASSERT_EQ(CallsTo(addr::Render_DrawTexturedPrimitives).size(), 1u);
  EXPECT_EQ(V(0, 1, 0), 1.0f) << "t = 0: s = 1";
  PutU32(kTracks + 2 * 88 + 4, 0);
  ClearCalls();
  Draw(5, 2, 0xFFFFFFFFu);
  EXPECT_TRUE(Calls().empty()) << "no point: no device call";
  ClearCalls();
  Draw(0, 0xFFFFFFFFu, 0xFFFFFFFFu);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PlotPointsTest, ImagesComeFromTheArray) {
  PutU32(kElement + pl::plot::kPointImages, kImages);
  // Without an image track only indices 0 and 1 are used, even though three images exist.
  images_ = 3;
  Draw(2, 0xFFFFFFFFu, 0xFFFFFFFFu);
  auto binds = CallsTo(addr::Render_BindTexture0);
  ASSERT_EQ(binds.size(), 2u);
  EXPECT_EQ(binds[0].r3(), kImageBase + 4) << "index 0 for the other points";
  EXPECT_EQ(binds[1].r3(), kImageBase + 0x10 + 4) << "index 1 for the current point";
  // A ready image track: values 300 + i over the range 300..302 pick index trunc(3 (v - 300) / 2).
  PutU32(kTracks + 3 * 88 + 8, 1);
  PutFloat(kTracks + 3 * 88 + 28, 300.0f);
  PutFloat(kTracks + 3 * 88 + 32, 302.0f);
  ClearCalls();
  next_ = 0;
  Draw(3, 0xFFFFFFFFu, 3);
  binds = CallsTo(addr::Render_BindTexture0);
  ASSERT_EQ(binds.size(), 3u);
  EXPECT_EQ(binds[0].r3(), kImageBase + 4);
  EXPECT_EQ(binds[1].r3(), kImageBase + 0x10 + 4);
  EXPECT_EQ(binds[2].r3(), kImageBase + 0x20 + 4) << "an index equal to the count becomes the last";
  // A track past the count is not used.
  ClearCalls();
  // The element has four tracks, so index 4 is out of range and the point falls back to image 0.
  Draw(1, 0xFFFFFFFFu, 4);
  EXPECT_EQ(CallsTo(addr::ScriptList_GetValue)[0].r4(), 0u);
}

}  // namespace plots_points_test
