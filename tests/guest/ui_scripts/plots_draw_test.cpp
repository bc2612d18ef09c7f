// The plot element's per-frame update, its draw dispatch over the draw modes, and its line strips.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/ui_scripts/plots/plot_element.h"
#include "guest/ui_scripts/plots/routines.h"
#include "tests/support/guest_fixture.h"

namespace plots_draw_test {

namespace addr = guest::addr;
namespace pl = guest::plots;
using pugil::testing::Targets;

// Checks the plot element's update, its choice of draw routine and its line strips on an element
// with two tracks, with layout and rendering replaced by stubs. Update examines the series slots
// and keeps the outcome as bit 0x2 of the word at +1008, and Draw needs that bit before it draws
// any series. The dispatch test sets the flag words by hand and so does not depend on Update.
// Expected vertex values come from formulas in the key stubs.
constexpr uint32_t kElement = 0x50000000u, kTracks = 0x51000000u, kArena = 0x52000000u, kContext = 0x53000000u;

class PlotDrawTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_plots);
    for (const uint32_t a : {addr::UIElement_UpdateBase, addr::PlotElement_Layout, addr::Render_SetCullNone,
                             addr::Render_SetCullDefault, addr::Render_SetWorldMatrix,
                             addr::UIElement_ApplyRenderState, addr::PlotElement_DrawMode1,
                             addr::PlotElement_DrawMode2, addr::PlotElement_DrawPoints, addr::PlotElement_DrawStacked,
                             addr::Draw_LineStrip}) {
      Stub(a);
    }
    // Reads check_ at the time of the call, so a test can make the check fail after SetUp.
    Stub(addr::PlotElement_CheckSeries, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = check_; });
    Stub(addr::Color_PackVector, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x11223344u; });
    Stub(addr::FrameArena_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kArena; });
    // The time is the track's byte offset plus the key number, and the value is 1000 more. Key 2
    // of track 1 gives 88 + 2 = 90 and 1090, so a mixed-up track shows in the result.
    Stub(addr::KeyTrack_KeyTimeRevealed,
         [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = double(c.r3.u32 - kTracks) + c.r4.u32; });
    Stub(addr::KeyTrack_KeyValueRevealed,
         [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 1000.0 + double(c.r3.u32 - kTracks) + c.r4.u32; });
    PutFloat(0x82000AA0u, 0.0f);
    PutU32(0x8481899Cu, kContext);
    PutU32(kElement + pl::track::kElementTrackArray, kTracks);
    PutU32(kElement + pl::plot::kTrackCount, 2);
  }
  uint32_t Slot(uint32_t k) const { return kElement + pl::plot::kSeries + pl::plot::kSeriesSize * k; }
  void Update() { CallWith(addr::PlotElement_Update, {kElement}); }
  uint32_t check_ = 1;
};

TEST_F(PlotDrawTest, UpdateValidatesRestartsTheRevealAndRequestsALayout) {
  // One series in slot 4 is enough for the element to be valid, though the check runs over all 16
  // slots.
  PutU32(Slot(4), 1);
  // The floats at +60 and +64 of a track hold its reveal state. One is set in each track to show
  // that both fields and both tracks are reset.
  PutFloat(kTracks + 60, 0.7f);
  PutFloat(kTracks + 88 + 64, 0.7f);
  PutFloat(kTracks + 2 * 88 + 60, 0.7f);  // past the track count
  Update();
  EXPECT_EQ(CallsTo(addr::PlotElement_CheckSeries).size(), 16u);
  EXPECT_EQ(U32(kElement + 1008), 0x2u);
  EXPECT_EQ(Float(kTracks + 60), 0.0f);
  EXPECT_EQ(Float(kTracks + 88 + 64), 0.0f);
  EXPECT_EQ(Float(kTracks + 2 * 88 + 60), 0.7f);
  EXPECT_EQ(U32(kElement + 112), 0x10u);
  // The layout runs in the same update that requests it.
  EXPECT_EQ(CallsTo(addr::PlotElement_Layout).size(), 1u);
  // Still valid the next frame: no restart.
  PutFloat(kTracks + 60, 0.5f);
  Update();
  // The restart belongs to the change from not valid to valid, so a reveal in progress is left
  // alone.
  EXPECT_EQ(Float(kTracks + 60), 0.5f);
  // Bit 0x10 stays set because the layout is a stub here and does not clear it.
  EXPECT_EQ(CallsTo(addr::PlotElement_Layout).size(), 2u) << "the layout request is still set";
  EXPECT_EQ(CallsTo(addr::UIElement_UpdateBase).size(), 2u);
}

TEST_F(PlotDrawTest, UpdateWithoutSeriesOrTracksOrWithAFailedCheckIsNotValid) {
  // Starts as valid with bit 0x1 set too; the update must drop 0x2 and keep 0x1.
  PutU32(kElement + 1008, 0x3);
  Update();
  EXPECT_EQ(U32(kElement + 1008), 0x1u) << "no series present";
  EXPECT_TRUE(CallsTo(addr::PlotElement_Layout).empty());
  PutU32(Slot(0), 1);
  check_ = 0;
  ClearCalls();
  Update();
  EXPECT_EQ(CallsTo(addr::PlotElement_CheckSeries).size(), 1u) << "the walk stops at the first failed check";
  EXPECT_EQ(U32(kElement + 1008), 0x1u);
  // Without a track array the slots are not checked at all, but the base update still runs.
  PutU32(kElement + pl::track::kElementTrackArray, 0);
  check_ = 1;
  ClearCalls();
  Update();
  EXPECT_TRUE(CallsTo(addr::PlotElement_CheckSeries).empty());
  EXPECT_EQ(CallsTo(addr::UIElement_UpdateBase).size(), 1u);
}

TEST_F(PlotDrawTest, DrawDispatchesOnTheMode) {
  EXPECT_EQ(CallWith(addr::PlotElement_Draw, {kElement}), 0u);
  EXPECT_TRUE(Calls().empty()) << "not drawn";
  // Bit 0x2 makes the element visible. It is not yet valid, so Draw just sets the render state and
  // puts the culling back.
  PutU32(kElement + 112, 0x2);
  CallWith(addr::PlotElement_Draw, {kElement});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Render_SetCullNone, addr::Render_SetWorldMatrix,
                                                     addr::UIElement_ApplyRenderState, addr::Render_SetCullDefault}));
  PutU32(kElement + 1008, 0x2);
  // Slot words: present, x track, y track, size track, one more word, and the key count. All ones
  // in the size track means none.
  PutWords(Slot(1), {1, 0, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 5});
  PutWords(Slot(9), {1, 1, 0, 1, 0, 3});
  struct Case {
    uint32_t mode;
    uint32_t target;
  };
  for (const Case c : {Case{0, addr::PlotElement_DrawLineStrip}, Case{1, addr::PlotElement_DrawMode1},
                       Case{2, addr::PlotElement_DrawMode2}}) {
    // SetUp leaves this routine real for the line strip test, so it is stubbed here to record the
    // dispatch.
    Stub(addr::PlotElement_DrawLineStrip);
    PutU32(kElement + 1040, c.mode);
    ClearCalls();
    CallWith(addr::PlotElement_Draw, {kElement});
    const auto draws = CallsTo(c.target);
    ASSERT_EQ(draws.size(), 2u) << c.mode;
    // Slot 1 comes before slot 9, so the first draw carries its 5 keys.
    EXPECT_EQ(draws[0].r4(), 5u);
    EXPECT_EQ(uint32_t(draws[1].r[4]), 0x11223344u);
    const auto points = CallsTo(addr::PlotElement_DrawPoints);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(uint32_t(points[1].r[4]), 1u) << "size track";
    EXPECT_EQ(uint32_t(points[1].r[6]), 0x11223344u);
    // The matrix is set a second time, now to the one at +464, before the series are drawn in data
    // coordinates.
    EXPECT_EQ(CallsTo(addr::Render_SetWorldMatrix)[1].r3(), kElement + 464);
  }
  PutU32(kElement + 1040, 3);
  ClearCalls();
  CallWith(addr::PlotElement_Draw, {kElement});
  // Mode 3 makes one call for the whole element instead of one for each series, and draws no
  // separate points.
  ASSERT_EQ(CallsTo(addr::PlotElement_DrawStacked).size(), 1u);
  EXPECT_EQ(CallsTo(addr::PlotElement_DrawStacked)[0].r4(), 0x11223344u);
  EXPECT_TRUE(CallsTo(addr::PlotElement_DrawPoints).empty());
  // A mode without a draw routine skips the points as well, but culling must still be restored.
  PutU32(kElement + 1040, 7);
  ClearCalls();
  CallWith(addr::PlotElement_Draw, {kElement});
  EXPECT_TRUE(CallsTo(addr::PlotElement_DrawPoints).empty());
  EXPECT_EQ(CallsTo(addr::Render_SetCullDefault).size(), 1u);
}

TEST_F(PlotDrawTest, LineStripWritesOneVertexPerKey) {
  PutFloat(kElement + 1044, 2.5f);
  // Three keys, x from track 1 and y from track 0, then the colour.
  CallWith(addr::PlotElement_DrawLineStrip, {kElement, 3, 1, 0, 0x80FF2010u});
  // 3 vertices of 16 bytes: three floats and a colour word.
  EXPECT_EQ(CallsTo(addr::FrameArena_Alloc)[0].r3(), 48u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Float(kArena + 16 * i), 88.0f + i);
    EXPECT_EQ(Float(kArena + 16 * i + 4), 1000.0f + i);
    EXPECT_EQ(Float(kArena + 16 * i + 8), 0.0f);
    // The top byte stays and the lower three are reversed: 80 FF 20 10 becomes 80 10 20 FF.
    EXPECT_EQ(U32(kArena + 16 * i + 12), 0x801020FFu);
  }
  const auto& draw = CallsTo(addr::Draw_LineStrip)[0];
  EXPECT_EQ(draw.r3(), kContext);
  EXPECT_EQ(draw.r4(), kArena);
  EXPECT_EQ(draw.r5(), 3u);
  EXPECT_EQ(draw.f[0], 2.5);
  ClearCalls();
  PutWords(kArena + 48, {7});
  const auto snap = Snapshot();
  // With no keys the snapshot must show no change outside the stack, so not a single vertex may be
  // written to the arena.
  CallWith(addr::PlotElement_DrawLineStrip, {kElement, 0, 1, 0, 0});
  EXPECT_EQ(CallsTo(addr::FrameArena_Alloc)[0].r3(), 0u);
  EXPECT_EQ(CallsTo(addr::Draw_LineStrip).size(), 1u) << "submitted also without vertices";
  EXPECT_TRUE(CallsTo(addr::KeyTrack_KeyTimeRevealed).empty());
  EXPECT_TRUE(snap.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
}

}  // namespace plots_draw_test
