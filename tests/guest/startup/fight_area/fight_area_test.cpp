// The fight-area view set-up on synthetic constants and game state, with the render wrappers, the display
// and the UI lookups stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/startup/fight_area/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Guest address that SetUp stores in the pointer word at 0x83E09CC0. Tests place state at offsets
// from it, such as 0x36 or 0x881.
constexpr uint32_t kWorkRam = 0x40000000u;
constexpr float kW = 640.0f, kH = 480.0f;

// The six arguments f1 to f6 of one projection call: the horizontal range, the vertical range,
// then the depth range.
struct Ortho {
  double f[6];
};

// Drives the view set-up through Setup and checks three outputs: the recorded calls, the
// projections collected in ortho_, and the words the routine leaves in guest memory. The helpers
// write the game state it branches on, and blocked_, root_ and element_ are what the input and UI
// stubs answer.
class FightAreaTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_fight_area);
    PutFloat(0x82000A30u, 1.0f);    // K1
    PutFloat(0x82000AD8u, 0.5f);    // K2
    PutFloat(0x82000AE0u, 2.0f);    // K3
    PutFloat(0x82000E94u, 4.0f);    // K4
    PutFloat(0x82000E98u, 100.0f);  // K5
    PutFloat(0x8200D4C4u, 0.75f);   // K6
    PutFloat(0x82000A24u, 0.5f);    // K7
    PutFloat(0x82000AA0u, 0.0f);    // K8
    PutFloat(0x82004B8Cu, -1.0f);   // K9
    PutFloat(0x83A21350u, 1.0f);    // A: a 4:3 display
    PutU32(0x83E09CC0u, kWorkRam);
    PutU32(0x848189BCu, 1280);
    PutU32(0x848189C0u, 720);
    // As a signed number this is -1, meaning no first user, so the viewport covers the full screen
    // unless a test sets one.
    PutU32(0x83A38628u, 0xFFFFFFFFu);
    for (uint32_t a : {addr::Render_SetDepthFunc, addr::Render_DisableDepthTest, addr::Render_ResetTextureMatrix0,
                       addr::Render_SetTextureFilter0, addr::Render_SetTextureAddressMode0,
                       addr::Render_EnableAlphaTest, addr::Render_EnableAlphaBlend, addr::Render_SetBlendAlpha,
                       addr::Render_SetViewport, addr::Render_SetCullNone, addr::Render_SetWireframe,
                       addr::Render_ResetWorldMatrix, addr::Vec3Set, addr::Matrix_BuildTranslation,
                       addr::Render_SetViewMatrix, addr::MakeColorVec4, addr::SetFlagBits112, addr::HashName}) {
      Stub(a);
    }
    Stub(addr::Render_SetOrthoProjection, [this](vela::PPCContext& c, uint8_t*) {
      ortho_.push_back({{c.f1.f64, c.f2.f64, c.f3.f64, c.f4.f64, c.f5.f64, c.f6.f64}});
    });
    Stub(addr::DisplayObject0_CallSlot1, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1280; });
    Stub(addr::DisplayObject0_CallSlot2, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 720; });
    Stub(addr::Input_IsBlocked, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blocked_; });
    Stub(addr::GetGameGlobal847FAF4C, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x45000000u; });
    Stub(addr::UIObject_GetField136, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = root_; });
    Stub(addr::UIObject_FindChild, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = element_; });
    ctx().r1.u64 = kStackTop;
  }
  // Clears the recorded calls and projections, so each check sees a single run. Guest memory is
  // kept, and with it the smoothed zoom value, which the next call continues from.
  void Setup(float w = kW, float h = kH) {
    ClearCalls();
    ortho_.clear();
    ctx().f1.f64 = w;
    ctx().f2.f64 = h;
    CallGuest(addr::FightAreaView_Setup);
  }
  // The display ratio of 0.75 together with the first two flags leaves the plain 4:3 path. The
  // fight byte then decides between the zoom and the mere widening of the horizontal range.
  void Widescreen(bool in_fight) {
    PutU8(0x83C1A828u, 1);
    PutU32(0x83E37F68u, 1);
    PutU8(0x83E09DB0u, in_fight ? 1 : 0);
    PutFloat(0x83A21350u, 0.75f);
  }
  // The routine smooths a stored value S toward a target T as S = ((smoothing - 1) x S + T) /
  // smoothing, then takes z = (S - offset) x mul and clamps it between base_b and limit. S starts
  // from base_b on the first run.
  void Zoom(float base_b, float limit, float smoothing, float offset, float mul) {
    PutFloat(0x83A3879Cu, base_b);
    PutFloat(0x83A38788u, limit);
    PutFloat(0x83A38794u, smoothing);
    PutFloat(0x83A38790u, offset);
    PutFloat(0x83A3878Cu, mul);
  }
  // The words are signed. The cast keeps the bit pattern, so -5 is stored as 0xFFFFFFFB and has to
  // be read back as -5.
  void Fighters(int32_t side1, int32_t side2) {
    PutU32(0x83B852D0u, uint32_t(side1));
    PutU32(0x83B852D4u, uint32_t(side2));
  }
  std::vector<uint32_t> Called() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }

  std::vector<Ortho> ortho_;
  uint32_t blocked_ = 0, root_ = 0, element_ = 0;
};

TEST_F(FightAreaTest, AFourByThreeDisplayTakesThePlainPathWithTheStatesInOrder) {
  PutU32(0x83C1A820u, 0x82200000u);  // a mode runs, no script lock: the horizontal scale
  Setup();
  EXPECT_EQ(Called(), (std::vector<uint32_t>{
                          addr::Render_SetDepthFunc, addr::Render_DisableDepthTest, addr::Render_ResetTextureMatrix0,
                          addr::Render_SetTextureFilter0, addr::Render_SetTextureAddressMode0,
                          addr::Render_EnableAlphaTest, addr::Render_EnableAlphaBlend, addr::Render_SetBlendAlpha,
                          addr::DisplayObject0_CallSlot1, addr::DisplayObject0_CallSlot2, addr::Render_SetViewport,
                          addr::Render_SetOrthoProjection, addr::Render_SetCullNone, addr::Render_SetWireframe,
                          addr::Render_ResetWorldMatrix, addr::Vec3Set, addr::Matrix_BuildTranslation,
                          addr::Render_SetViewMatrix}));
  EXPECT_EQ(CallsTo(addr::Render_SetDepthFunc)[0].r3(), 7u);
  EXPECT_EQ(CallsTo(addr::Render_SetTextureFilter0)[0].r4(), 1u);
  EXPECT_EQ(CallsTo(addr::Render_SetTextureAddressMode0)[0].r3(), 2u);
  EXPECT_EQ(CallsTo(addr::Render_SetWireframe)[0].r3(), 0u);
  ASSERT_EQ(ortho_.size(), 1u);
  const double expected[] = {0, 640, 0, 480, 1, 100};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ortho_[0].f[i], expected[i]) << i;
  // The stored screen width is 1280 x 0.75 = 960, while the height stays as it is.
  EXPECT_EQ(U32(0x83A4EFF0u), 960u);
  EXPECT_EQ(U32(0x83A4EFF4u), 720u);

  const auto vec = CallsTo(addr::Vec3Set)[0];
  EXPECT_EQ(vec.f[0], 0.0);
  EXPECT_EQ(vec.f[2], -1.0);
  const auto build = CallsTo(addr::Matrix_BuildTranslation)[0];
  // The vector filled by Vec3Set is the input of the translation build, and the matrix built from
  // it goes on to the view matrix call. The matrix must lie on a 16-byte boundary.
  EXPECT_EQ(build.r4(), vec.r3());
  EXPECT_EQ(build.r3() % 16, 0u);
  EXPECT_EQ(CallsTo(addr::Render_SetViewMatrix)[0].r3(), build.r3());
}

TEST_F(FightAreaTest, ScreenSizeScalesOnANarrowDisplay) {
  // The horizontal scale gives 1280 x 0.75 = 960, the vertical one 720 x 0.5 = 360. In the last
  // two rows the product is 3000000000 or its negative, beyond 32 bits, and the result must
  // saturate at the largest or smallest signed word instead of wrapping.
  const struct {
    uint32_t mode;
    uint8_t lock;
    float k6;
    int32_t width, height;
    uint32_t out_w, out_h;
  } cases[] = {
      {1, 0, 0.75f, 1280, 720, 960, 720},
      {0, 0, 0.75f, 1280, 720, 1280, 360},  // no mode: the vertical scale
      {1, 1, 0.75f, 1280, 720, 1280, 360},  // the script lock: the vertical scale
      {1, 0, 3.0f, 1000000000, 720, 0x7FFFFFFFu, 720},
      {1, 0, 3.0f, -1000000000, 720, 0x80000000u, 720},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // State survives from case to case, so each one writes all five inputs, including those it
    // shares with the case before.
    PutU32(0x83C1A820u, c.mode);
    PutU8(0x83E37F80u, c.lock);
    PutFloat(0x8200D4C4u, c.k6);
    PutU32(0x848189BCu, uint32_t(c.width));
    PutU32(0x848189C0u, uint32_t(c.height));
    Setup();
    EXPECT_EQ(U32(0x83A4EFF0u), c.out_w);
    EXPECT_EQ(U32(0x83A4EFF4u), c.out_h);
  }
}

TEST_F(FightAreaTest, AWidescreenDisplayOutsideAFightWidensTheHorizontalRange) {
  Widescreen(false);
  PutU32(0x83C1A820u, 0x82200000u);
  Setup();
  ASSERT_EQ(ortho_.size(), 1u);
  // 640 / 0.75 is about 853.33, which is 213.33 wider than before. Half of that goes to each side,
  // so the range runs from about -106.67 to 746.67. The sums are done in float and only then
  // widened, to match the guest's rounding exactly.
  const float wa = kW / 0.75f, e = (wa - kW) / 2.0f;
  EXPECT_EQ(ortho_[0].f[0], double(-e));
  EXPECT_EQ(ortho_[0].f[1], double(wa - e));
  EXPECT_EQ(ortho_[0].f[3], double(kH));
  EXPECT_EQ(U32(0x83A4EFF0u), 1280u);  // no narrow-display scaling
  EXPECT_EQ(U32(0x83E38144u), 0u);     // the zoom is left alone
}

TEST_F(FightAreaTest, TheZoomSmoothsTowardTheLargerFighterWord) {
  Widescreen(true);
  Zoom(100, 300, 4, 10, 2);
  Fighters(200, 150);
  PutU16(kWorkRam + 0x36, 20);
  PutU16(kWorkRam + 0x2A, 5);
  Setup();
  // Bit 0 records that the smoothed value has been initialised. It was clear before this run, so
  // smoothing began from the base of 100.
  EXPECT_EQ(U32(0x83E38144u) & 1, 1u);
  EXPECT_EQ(Float(0x83E38140u), 125.0f);  // ((4 - 1) x 100 + 200) / 4
  ASSERT_EQ(ortho_.size(), 1u);
  // z = (125 - 10) x 2 = 230, inside [100, 300]; then (230 - 15) x 480 / 4.
  const double expected[] = {0, 640, 25800, 25800 + 480 * 0.75, 1, 100};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ortho_[0].f[i], expected[i]) << i;

  Setup();
  // (3 x 125 + 200) / 4 = 143.75.
  EXPECT_EQ(Float(0x83E38140u), 143.75f);  // from the stored value, not from B again
  Fighters(-5, -7);
  // The initialised bit is already set, so this 0 is used as it stands and not replaced by the
  // base. The result is (3 x 0 - 5) / 4 = -1.25; an unsigned reading of the word would give a huge
  // positive number.
  PutFloat(0x83E38140u, 0.0f);
  Setup();
  EXPECT_EQ(Float(0x83E38140u), -1.25f);  // the larger signed word
}

// The base may lie above the limit, so the clamp has to order its bounds first. With base 300 and
// limit 100, a target of 200 passes unchanged, 50 becomes 100 and 350 becomes 300.
TEST_F(FightAreaTest, TheZoomClampKeepsZBetweenBaseAndLimitEitherWayRound) {
  const struct {
    float b, l;
    int32_t t;
    float z;
  } cases[] = {
      {100, 300, 50, 100},  {100, 300, 350, 300}, {100, 300, 230, 230},
      {300, 100, 50, 100},  {300, 100, 350, 300}, {300, 100, 200, 200},
  };
  Widescreen(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.b << " " << c.l << " " << c.t);
    Zoom(c.b, c.l, 1, 0, 1);  // N = 1: the target alone
    Fighters(c.t, c.t);
    Setup();
    ASSERT_EQ(ortho_.size(), 1u);
    // The two work-RAM halfwords are not set here, so nothing is subtracted from z. A z of 100
    // gives 100 x 480 / 4 = 12000.
    EXPECT_EQ(ortho_[0].f[2], double(c.z * kH / 4.0f));
  }
}

TEST_F(FightAreaTest, SumModeAddsBothTakenFightersOrTheBase) {
  Widescreen(true);
  Zoom(100, 1000, 4, 0, 1);
  // Switches the target from the larger fighter word to a sum over both sides, where a side that
  // is not taken counts as the base. As two values are added, the old one is weighted with
  // smoothing - 2.
  PutU8(0x83A38798u, 1);
  Fighters(300, 500);
  Setup();
  EXPECT_EQ(Float(0x83E38140u), 100.0f);  // ((4 - 2) x 100 + (100 + 100)) / 4
  // Marks side 1 as taken; the byte 0x400 further on does the same for side 2. The smoothed value
  // is put back to 100 each time, so the expected results do not build on one another.
  PutU8(kWorkRam + 0x881, 1);
  PutFloat(0x83E38140u, 100.0f);
  Setup();
  EXPECT_EQ(Float(0x83E38140u), 150.0f);  // (200 + (300 + 100)) / 4
  PutU8(kWorkRam + 0xC81, 1);
  PutFloat(0x83E38140u, 100.0f);
  Setup();
  EXPECT_EQ(Float(0x83E38140u), 250.0f);  // (200 + (300 + 500)) / 4
}

TEST_F(FightAreaTest, TheViewportFollowsTheFirstUsersScreenSize) {
  const uint32_t records = 0x83C31DD8u;
  // Four records of 100 bytes, one per user. The first word tells whether the record is in use,
  // and the floats at 44 and 48 are the width and height fractions. User 1 is left unused on
  // purpose.
  for (uint32_t u = 0; u < 4; ++u) {
    PutU32(records + 100 * u, u == 1 ? 0 : 1);
    PutFloat(records + 100 * u + 44, 0.9f);
    PutFloat(records + 100 * u + 48, 0.8f);
  }
  // The margins come to about (1280 - 1152) / 2 = 64 and (720 - 576) / 2 = 72, and are truncated
  // to integers further down.
  const float x0 = (1280.0f - 1280.0f * 0.9f) / 2.0f, y0 = (720.0f - 720.0f * 0.8f) / 2.0f;
  const struct {
    int32_t user;
    bool scaled;
  } cases[] = {{-1, false}, {0, true}, {1, false}, {3, true}, {4, false}, {-2, false}};
  // Users -2, -1 and 4 fall outside the four records and user 1 has an unused one, so these get
  // the full screen.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.user);
    PutU32(0x83A38628u, uint32_t(c.user));
    ClearCalls();
    CallGuest(addr::FightAreaView_SetViewport);
    const auto v = CallsTo(addr::Render_SetViewport);
    ASSERT_EQ(v.size(), 1u);
    const uint32_t x = c.scaled ? uint32_t(int32_t(x0)) : 0, y = c.scaled ? uint32_t(int32_t(y0)) : 0;
    EXPECT_EQ(v[0].r3(), x);
    EXPECT_EQ(v[0].r4(), y);
    // The last two arguments are the right and bottom edges, not a size: with a margin of 64 the
    // call gets 1216, where the width would be 1152.
    EXPECT_EQ(v[0].r5(), 1280 - x);
    EXPECT_EQ(v[0].r6(), 720 - y);
  }
}

TEST_F(FightAreaTest, TheBlockedInputElementIsFlaggedOnlyInAFightWhileBlocked) {
  // The first row meets all conditions, and each later row breaks exactly one. The last two cover
  // a missing UI root and a missing element, for which neither the colour nor the flag call may be
  // made.
  const struct {
    uint8_t fight, request;
    uint32_t blocked, root, element;
    bool flagged;
  } cases[] = {
      {1, 0, 1, 0x46000000u, 0x47000000u, true}, {0, 0, 1, 0x46000000u, 0x47000000u, false},
      {1, 1, 1, 0x46000000u, 0x47000000u, false}, {1, 0, 0, 0x46000000u, 0x47000000u, false},
      {1, 0, 1, 0, 0x47000000u, false},           {1, 0, 1, 0x46000000u, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.fight) << int(c.request) << c.blocked << " " << c.root << " " << c.element);
    PutU8(0x83E09DB0u, c.fight);
    PutU8(0x83E37F7Cu, c.request);
    blocked_ = c.blocked;
    root_ = c.root;
    element_ = c.element;
    Setup();
    EXPECT_EQ(CallsTo(addr::MakeColorVec4).size(), c.flagged ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::SetFlagBits112).size(), c.flagged ? 1u : 0u);
    // Guarded because the call lists are empty in the other rows and indexing them would be out of
    // bounds.
    if (c.flagged) {
      EXPECT_EQ(CallsTo(addr::MakeColorVec4)[0].r3(), c.element);
      EXPECT_EQ(CallsTo(addr::MakeColorVec4)[0].r4(), 0u);
      EXPECT_EQ(CallsTo(addr::SetFlagBits112)[0].r4(), 0x20u);
      EXPECT_EQ(CallsTo(addr::UIObject_GetField136)[0].r3(), 0x45000000u);
      EXPECT_EQ(CallsTo(addr::HashName)[0].r3(), 0x8200D4C0u);
      EXPECT_EQ(CallsTo(addr::UIObject_FindChild)[0].r3(), c.root);
    }
  }
}

}  // namespace
