// The stage backdrop's background pass over a synthetic layer list, and the two quad drawers, with the
// per-layer step, the 2D view switch, the frame arena and the draw routines stubbed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "guest/startup/stage_layers/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Checks the background pass and the two quad drawers by the vertices they write and the render
// calls they make. The arena stubs hand out memory at cursor_, so after Quad resets it to kArena
// the four vertices of the next quad sit at a known place, where Vertex reads them. Quad also
// clears the call log, which lets a test count the draws of a single call. The background test
// instead builds a linked list with Layer and runs the whole pass.
constexpr uint32_t kHead = 0x83E384C0u, kArena = 0x43000000u, kLayers = 0x40000000u, kRam = 0x41000000u;

class StageLayerQuadsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_stage_layers);
    // Allocation returns the cursor without moving it, and only the bump advances it, by the
    // amount in r3. A second allocation without a bump would therefore get the same address.
    Stub(addr::FrameArena_AllocB, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = cursor_; });
    Stub(addr::FrameArena_Bump, [this](vela::PPCContext& c, uint8_t*) { cursor_ += c.r3.u32; });
    for (const uint32_t t : {addr::StageLayer_Draw, addr::OverlayPass_Render, addr::Render_DrawTexturedPrimitives,
                             addr::Render_SetTextureAddressMode0}) {
      Stub(t);
    }
    PutFloat(0x82004B24u, 4.0f);
    PutFloat(0x8200DA20u, 2.0f);
    PutFloat(0x8200D9F4u, 640.0f);
    PutFloat(0x8200D9F0u, 480.0f);
    PutFloat(0x82000EA0u, 1280.0f);
    PutFloat(0x82000E9Cu, 720.0f);
    PutFloat(0x8200DA1Cu, 5.0f);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x8200D9F8u, 0.5f);
    PutFloat(0x82000CD8u, 10.0f);
    PutU32(0x83CD52DCu, kRam);
    PutU32(0x83E09CC0u, kRam);
  }
  // Layers lie 0x40 bytes apart and are linked through +60, so a list is built from its tail,
  // since the next address must be known. The texture offsets 0.25 and 0.5 differ so that swapped
  // coordinates would show.
  uint32_t Layer(uint32_t i, int32_t depth, uint32_t next) {
    const uint32_t l = kLayers + 0x40 * i;
    PutU32(l + 36, uint32_t(depth));
    PutU32(l + 60, next);
    PutFloat(l + 20, 0.25f);
    PutFloat(l + 24, 0.5f);
    return l;
  }
  void Quad(uint32_t routine, uint32_t layer, double x, double y, double w, double h, uint32_t mirror = 0) {
    ClearCalls();
    // Without this reset a second quad would land behind the first, and Vertex would read stale
    // corners.
    cursor_ = kArena;
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = layer;
    ctx().f1.f64 = x;
    ctx().f2.f64 = y;
    ctx().f3.f64 = w;
    ctx().f4.f64 = h;
    ctx().r8.u64 = 0xFFFFFFFFu;
    ctx().r9.u64 = mirror;
    CallGuest(routine);
  }
  std::vector<float> Vertex(uint32_t i) const {
    std::vector<float> out;
    // A vertex is 24 bytes: position at 0, 4 and 8, colour at 12, texture coordinates at 16 and
    // 20. The colour is left out because it is an integer and is checked on its own.
    for (uint32_t f : {0u, 4u, 8u, 16u, 20u}) out.push_back(Float(kArena + 24 * i + f));
    return out;
  }
  uint32_t cursor_ = kArena;
};

// The threshold is 5 and the depths are 4, 5 and 9, so only the first layer is drawn. The scroll
// word -5 is stored back as 120 before use, giving 120 / 4 = 30, and the other word gives -30 / 2
// = -15.
TEST_F(StageLayerQuadsTest, TheBackgroundPassDrawsLayersBelowTheThresholdBetweenTwoViews) {
  const uint32_t c = Layer(2, 9, 0), b = Layer(1, 5, c), a = Layer(0, 4, b);
  PutU32(kHead, a);
  PutU16(0x83BE84D8u, uint16_t(-5));
  PutU16(kRam + 0x36, uint16_t(-30));
  ctx().r1.u64 = kStackTop;
  CallGuest(addr::StageLayers_DrawBackground);
  EXPECT_EQ(U16(0x83BE84D8u), 120u) << "a negative scroll word is corrected first";
  EXPECT_EQ(Float(0x83E384D8u), 30.0f);
  EXPECT_EQ(Float(0x83E384DCu), -15.0f);
  ASSERT_EQ(CallsTo(addr::StageLayer_Draw).size(), 1u) << "the layer at the threshold is the foreground's";
  EXPECT_EQ(CallsTo(addr::StageLayer_Draw)[0].r3(), a);
  const auto views = CallsTo(addr::OverlayPass_Render);
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views[0].f[0], 640.0);
  EXPECT_EQ(views[1].f[1], 720.0);
  EXPECT_EQ(Calls().front().target, addr::OverlayPass_Render);
  EXPECT_EQ(Calls().back().target, addr::OverlayPass_Render);
}

// The comparisons are strict, so a quad that just touches an edge is still drawn: x = 640 passes
// and 640.5 does not, and -10 + 10 = 0 passes while -20 + 10 = -10 does not.
TEST_F(StageLayerQuadsTest, QuadsOutsideTheViewAreCulledAndEdgesAreDrawn) {
  const uint32_t l = Layer(0, 0, 0);
  const struct {
    const char* name;
    double x, y, w, h;
    bool drawn;
  } cases[] = {
      {"inside", 10, 10, 100, 100, true},        {"x at the view width", 640, 0, 10, 10, true},
      {"right edge at 0", -10, 0, 10, 10, true}, {"past the right", 640.5, 0, 10, 10, false},
      {"left of the view", -20, 0, 10, 10, false}, {"below", 0, 481, 10, 10, false},
      {"above", 0, -11, 10, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Quad(addr::StageLayer_DrawQuad, l, c.x, c.y, c.w, c.h);
    EXPECT_EQ(CallsTo(addr::Render_DrawTexturedPrimitives).size(), c.drawn ? 1u : 0u);
  }
}

// The quad spans one whole texture from the layer's offset, so u runs from 0.25 to 1.25. The top
// edge takes the larger v, 1.5, and the bottom 0.5. Mirroring swaps u between left and right and
// depends on the low byte alone: 0x100 does not mirror, 0x01 and 0xFF do.
TEST_F(StageLayerQuadsTest, QuadCornersAndTextureCoordinatesMirrorByTheLowByte) {
  const uint32_t l = Layer(0, 0, 0);
  Quad(addr::StageLayer_DrawQuad, l, 10, 20, 100, 50, 0x100);  // low byte 0: not mirrored
  EXPECT_EQ(Vertex(0), (std::vector<float>{10, 20, 0, 0.25f, 1.5f}));
  EXPECT_EQ(Vertex(1), (std::vector<float>{110, 20, 0, 1.25f, 1.5f}));
  EXPECT_EQ(Vertex(2), (std::vector<float>{10, 70, 0, 0.25f, 0.5f}));
  EXPECT_EQ(Vertex(3), (std::vector<float>{110, 70, 0, 1.25f, 0.5f}));
  EXPECT_EQ(U32(kArena + 12), 0xFFFFFFFFu);
  for (const uint32_t mirror : {0x01u, 0xFFu}) {
    Quad(addr::StageLayer_DrawQuad, l, 10, 20, 100, 50, mirror);
    EXPECT_EQ(Vertex(0)[3], 1.25f);
    EXPECT_EQ(Vertex(1)[3], 0.25f);
  }
  const auto draw = CallsTo(addr::Render_DrawTexturedPrimitives)[0];
  EXPECT_EQ(draw.r3(), 6u);
  EXPECT_EQ(draw.r4(), 4u);
  EXPECT_EQ(draw.r5(), kArena);
}

TEST_F(StageLayerQuadsTest, ScrollingLayersWrapTheirTextureWhileDrawn) {
  const uint32_t l = Layer(0, 0, 0);
  const struct {
    float u, v;
    bool scrolling;
  } cases[] = {{0, 0, false}, {0.1f, 0, true}, {0, -0.1f, true}, {std::numeric_limits<float>::quiet_NaN(), 0, true}};
  // A speed that is not equal to zero on either axis counts as scrolling; NaN compares unequal to
  // everything, so it does too. Mode 0 is set before the draw and mode 2 right after it, so that
  // later draws do not inherit wrapping.
  for (const auto& c : cases) {
    PutFloat(l + 28, c.u);
    PutFloat(l + 32, c.v);
    Quad(addr::StageLayer_DrawQuad, l, 0, 0, 10, 10);
    const auto modes = CallsTo(addr::Render_SetTextureAddressMode0);
    ASSERT_EQ(modes.size(), c.scrolling ? 2u : 0u);
    if (c.scrolling) {
      EXPECT_EQ(modes[0].r3(), 0u);
      EXPECT_EQ(modes[1].r3(), 2u);
      EXPECT_EQ(modes[1].r4(), 2u);
      EXPECT_EQ(Calls()[Calls().size() - 2].target, addr::Render_DrawTexturedPrimitives);
    }
  }
}

// The height follows a word of the object at 0xF00 in work RAM: 250 shifts the quad down by 8,
// from 20 to 28. At x = 5000 the other drawer would have culled it.
TEST_F(StageLayerQuadsTest, TheTrackedLayerFollowsTheArcadeObject) {
  const uint32_t l = Layer(0, 0, 0);
  PutFloat(l + 28, 1.0f);  // speeds and mirror are ignored
  PutU16(kRam + 0xF00 + 0x0C, 250);
  Quad(addr::StageLayer_DrawTracked, l, 5000, 20, 100, 50, 1);
  // dy = 0.5 * (10 - (250 - 256)) = 8
  EXPECT_EQ(Vertex(0), (std::vector<float>{5000, 28, 0, 0.25f, 1.5f}));
  EXPECT_EQ(Vertex(3), (std::vector<float>{5100, 78, 0, 1.25f, 0.5f}));
  EXPECT_TRUE(CallsTo(addr::Render_SetTextureAddressMode0).empty());
  EXPECT_EQ(CallsTo(addr::Render_DrawTexturedPrimitives).size(), 1u) << "no culling";
  // With this byte at 2 the offset is dropped and y stays at the caller's 20.
  PutU8(kRam + 0xF00 + 0x2B, 2);
  Quad(addr::StageLayer_DrawTracked, l, 0, 20, 100, 50);
  EXPECT_EQ(Vertex(0)[1], 20.0f);
}

}  // namespace
