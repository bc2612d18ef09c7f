// The stage floor drawer with the vector helpers stubbed by their described behaviour, the clamp installed
// from its own list, and the render state and strip builder recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/startup/stage_layers/routines.h"
#include "guest/startup/vector_math/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Draws the floor from one layer record and checks the four corners and the texture slice handed
// to the strip builder. SetUp fills the layer and the guest constants with numbers that make the
// results easy to work out by hand; Draw sets the horizontal scroll and runs the routine. The
// builder's stub copies the corners into corners_ during the call, and the tests read them from
// there.
constexpr uint32_t kLayer = 0x40000000u, kTextureObject = 0x41000000u;

class StageFloorTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_vector_math);
    InstallTable(guest::routine_lists::startup_stage_layers);
    // Adds 4 to the address, which is why the tests expect kTextureObject + 4 in the bind and in
    // the strip builder.
    Stub(addr::SubObjectAt4, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 4; });
    Stub(addr::Vec3Set, [](vela::PPCContext& c, uint8_t* b) {
      for (int i = 0; i < 3; ++i) vela::StoreFloat(b, c.r3.u32 + 4 * i, float(c.fpr(1 + i).f64));
    });
    Stub(addr::Vec4Copy, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t i = 0; i < 16; i += 4) vela::Store32(b, c.r3.u32 + i, vela::Load32(b, c.r4.u32 + i));
    });
    // Corners are 16 bytes apart, with x and y in the first two floats. They are read during the
    // call, because the caller's memory may be reused once it returns.
    Stub(addr::SpriteBatch_BuildQuads, [this](vela::PPCContext& c, uint8_t* b) {
      corners_.clear();
      for (uint32_t i = 0; i < 4; ++i) {
        corners_.push_back({vela::LoadFloat(b, c.r3.u32 + 16 * i), vela::LoadFloat(b, c.r3.u32 + 16 * i + 4)});
      }
    });
    for (const uint32_t t : {addr::ConstructArray, addr::DebugOutputSink, addr::Render_SetCullNone,
                             addr::Render_SetTextureFilter0, addr::Render_SetTextureAddressMode0,
                             addr::Render_BindTexture0, addr::Render_SetBlendOpaque, addr::Render_SetBlendAlpha}) {
      Stub(t);
    }
    // Left, top, right and bottom: the area is 200 wide and 200 high, its left and right edges
    // adding up to 400.
    const float rect[4] = {100, 50, 300, 250};
    for (int i = 0; i < 4; ++i) PutFloat(0x83BE951Cu + 4 * i, rect[i]);
    PutFloat(0x83A38848u, 10.0f);   // G
    PutFloat(0x8200D9ECu, 100.0f);  // height divisor
    PutFloat(0x82000E18u, 0.0f);    // vertical scroll factor
    PutFloat(0x8200D9E8u, 10.0f);   // depth divisor
    PutDouble(0x8200D9E0u, 0.25);   // slice width
    PutDouble(0x82000E10u, 1.0);    // E
    PutDouble(0x8200D9D8u, 2.0);
    PutDouble(0x8200D9D0u, 4.0);
    PutFloat(0x82000AE0u, 2.0f);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutU32(kLayer + 12, 9);    // width
    PutU32(kLayer + 16, 100);  // height: a = 1
    PutU32(kLayer + 36, 5);    // depth: c = 0.5
    PutU32(kLayer + 56, kTextureObject);
  }
  // Places the scroll before the call, so a test can draw repeatedly with the same layer and
  // change nothing else.
  void Draw(float scroll_x) {
    PutFloat(0x83E384D8u, scroll_x);
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = kLayer;
    CallGuest(addr::StageLayer_DrawFloor);
  }
  std::vector<std::pair<float, float>> corners_;
};

TEST_F(StageFloorTest, TheFloorIsATrapezoidFromTheFarEdgeToAWiderNearEdge) {
  Draw(1.0f);
  // n = 1 / 4, d = n + 1 * 1 / 2 = 0.75; far y = 260 - 0.75 * 200, near y = 260 - 0.25 * 200; m = 400 / 2.
  ASSERT_EQ(corners_.size(), 4u);
  // The far edge keeps the area's own sides, 100 and 300. The near edge moves out by m = 200 on
  // both sides, giving 100 - 200 = -100 and 300 + 200 = 500.
  EXPECT_EQ(corners_[0], (std::pair{100.0f, 110.0f}));
  EXPECT_EQ(corners_[1], (std::pair{300.0f, 110.0f}));
  EXPECT_EQ(corners_[2], (std::pair{-100.0f, 210.0f}));
  EXPECT_EQ(corners_[3], (std::pair{500.0f, 210.0f}));
  const auto batch = CallsTo(addr::SpriteBatch_BuildQuads)[0];
  EXPECT_EQ(batch.r4(), kTextureObject + 4);
  EXPECT_EQ(batch.r5(), 9u);
  EXPECT_EQ(batch.r6(), 8u);
  EXPECT_EQ(uint32_t(batch.r[6]), 0xFFFFFFFFu);
  // The right end is the left end plus the slice width: 0.5 + 0.25 = 0.75.
  EXPECT_EQ(batch.f[0], 0.5);
  EXPECT_EQ(batch.f[1], 0.75);
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0)[0].r3(), kTextureObject + 4);
  const auto order = Calls();
  // Blending goes opaque, one call follows, and alpha blending is set again as the very last step,
  // so later drawing finds it on.
  EXPECT_EQ(order[order.size() - 3].target, addr::Render_SetBlendOpaque);
  EXPECT_EQ(order.back().target, addr::Render_SetBlendAlpha);
}

TEST_F(StageFloorTest, TheTextureSliceStaysWithinZeroToOne) {
  // The left end is clamped before the slice width is added: at -3 it becomes 0 and the right end
  // 0.25, not 0. At 4 the left end stops at 1, and the right end, 1.25, is clamped to 1 as well.
  const struct {
    float scroll;
    double u0, u1;
  } cases[] = {{0, 0, 0.25}, {4, 1, 1}, {-3, 0, 0.25}};
  for (const auto& c : cases) {
    Draw(c.scroll);
    const auto batch = CallsTo(addr::SpriteBatch_BuildQuads)[0];
    EXPECT_EQ(batch.f[0], c.u0) << c.scroll;
    EXPECT_EQ(batch.f[1], c.u1) << c.scroll;
  }
}

TEST_F(StageFloorTest, WithTheEdgesSummingToZeroTheNearEdgeIsAsWideAsTheFar) {
  // The sum -200 + 200 makes m zero, so nothing is added on either side and the near corners keep
  // the area's own edges.
  PutFloat(0x83BE951Cu, -200.0f);
  PutFloat(0x83BE9524u, 200.0f);
  Draw(0);
  EXPECT_EQ(corners_[2].first, -200.0f);
  EXPECT_EQ(corners_[3].first, 200.0f);
}

}  // namespace
