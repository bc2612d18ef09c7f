// The stage layer passes, the per-layer step, the moving layer kinds, the floor strip and the slot release,
// on synthetic layer nodes and constants with every drawer and service stubbed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "guest/startup/stage_passes/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Checks how stage layers get from the node list to a drawer, and how the slots and nodes behind
// them are released. The front pass filters the list by key; the layer step applies the frame
// gate, scrolls the texture, works out the position from the camera factors and picks a drawer by
// the node's kind. Tests build nodes with Node, run a routine through Draw, Kind or CallGuest, and
// compare the recorded calls and the arguments in quads_. Constants, camera factors, selector and
// frame counter live in guest memory, so a value set for one case lasts until it is overwritten.
constexpr uint32_t kHead = 0x83E384C0u, kDefault = 0x83E384C8u, kSelector = 0x83E384CCu;
constexpr uint32_t kCx = 0x83E384D8u, kCy = 0x83E384DCu, kFrame = 0x83E37F78u;
constexpr uint32_t kWorkRam = 0x40000000u;
constexpr uint32_t kNode = 0x44000000u;

// One drawer call as the guest made it: the drawer's address, the node from r3, the rectangle from
// f1 to f4 and the raw r8 and r9. Those two keep all 64 bits, so comparisons of the colour narrow
// it first.
struct Quad {
  uint32_t target, node;
  double x, y, w, h;
  uint64_t r8, r9;
};

class StagePassesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_stage_passes);
    PutFloat(0x8200D9F4u, 640.0f);  // Wl
    PutFloat(0x8200D9F0u, 480.0f);  // Hl
    PutFloat(0x82000EA0u, 1280.0f);
    PutFloat(0x82000E9Cu, 720.0f);
    PutFloat(0x8200DA1Cu, 100.0f);  // T0
    PutFloat(0x82004B24u, 4.0f);    // Kx
    PutFloat(0x8200DA20u, 2.0f);    // Ky
    PutFloat(0x8200DA18u, 1.0f);    // Ky2
    PutFloat(0x82000A30u, 1.0f);    // K1
    PutFloat(0x82000A2Cu, 0.0f);    // Klo
    PutFloat(0x8200DA14u, -1.0f);   // Kwrap
    PutFloat(0x82000AE0u, 1.0f);    // K3
    PutFloat(0x82000AA0u, 0.0f);    // Kb0
    PutFloat(0x8200D73Cu, 8.0f);    // Kb1
    PutFloat(0x82000CE8u, 127.0f);  // Kb2
    PutU32(0x83E09CC0u, kWorkRam);
    for (uint32_t a : {addr::StageLayer_DrawQuad, addr::StageLayer_DrawTracked, addr::StageLayer_DrawIfState,
                       addr::StageLayer_DrawEventActor, addr::StageLayer_DrawStateArc}) {
      // The address is captured by value because one lambda body serves five drawers; it is what
      // lets a test tell which of them was chosen.
      Stub(a, [this, a](vela::PPCContext& c, uint8_t*) {
        quads_.push_back({a, c.r3.u32, c.f1.f64, c.f2.f64, c.f3.f64, c.f4.f64, c.r8.u64, c.r9.u64});
      });
    }
    // These services do nothing but leave an entry in the call log, which is enough for the tests
    // that check order.
    for (uint32_t a : {addr::FightAreaView_Setup, addr::StageLayer_DrawFloor, addr::Render_BindTexture0,
                       addr::Render_SetCullNone, addr::Render_SetTextureFilter0, addr::Render_SetTextureAddressMode0,
                       addr::Render_SetBlendOpaque, addr::Render_SetBlendAlpha, addr::SpriteBatch_BuildQuads,
                       addr::MemTracker_SetCategory, addr::MemSections_Leave, addr::FighterArt_ReleaseAll,
                       addr::SoundBank_Free, addr::Mem_Free}) {
      Stub(a);
    }
    // The image's texture object lies 4 bytes in, so image 0x45000000 must show up as 0x45000004
    // in the bind call.
    Stub(addr::SubObjectAt4, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 4; });
    Stub(addr::Input_IsBlocked, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blocked_; });
    // Not an easing curve: it returns twice the phase in f3, so expected heights can be worked out
    // by hand. The range in f1 and f2 is checked from the call log instead.
    Stub(addr::Math_CosineEase, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = c.f3.f64 * 2; });
    Stub(addr::Math_ClampBetween, [](vela::PPCContext& c, uint8_t*) {
      // The bounds may arrive in either order, and std::clamp requires low not above high, so they
      // are sorted first.
      const double lo = std::min(c.f2.f64, c.f3.f64), hi = std::max(c.f2.f64, c.f3.f64);
      c.f1.f64 = std::clamp(c.f1.f64, lo, hi);
    });
    Stub(addr::Vec3Set, [](vela::PPCContext& c, uint8_t* b) {
      vela::StoreFloat(b, c.r3.u32, float(c.f1.f64));
      vela::StoreFloat(b, c.r3.u32 + 4, float(c.f2.f64));
      vela::StoreFloat(b, c.r3.u32 + 8, float(c.f3.f64));
    });
    Stub(addr::Vec4Copy, [](vela::PPCContext& c, uint8_t* b) { vela::GuestCopy(b, c.r3.u32, c.r4.u32, 16); });
    ctx().r1.u64 = kStackTop;
  }
  // A node drawn on every frame with an image, at the given key.
  void Node(uint32_t at, uint32_t kind, int32_t key, uint32_t next = 0) {
    PutU32(at + 0, kind);
    PutU32(at + 4, 50);
    PutU32(at + 8, 60);
    PutU32(at + 12, 256);
    PutU32(at + 16, 128);
    PutU32(at + 36, uint32_t(key));
    // A rate of 1 passes the frame gate on every frame, and both rates are set so that the
    // selector makes no difference. Image index and count are not written here; a test that needs
    // them sets them after calling Node.
    PutU32(at + 48, 1);
    PutU32(at + 52, 1);
    PutU32(at + 56, 0x45000000u);
    PutU32(at + 60, next);
  }
  // Clears both records before the call, so counts in a test refer to one layer step. Frame,
  // selector and camera words must already be in place.
  void Draw(uint32_t node = kNode) {
    ClearCalls();
    quads_.clear();
    ctx().r3.u64 = node;
    CallGuest(addr::StageLayer_Draw);
  }
  std::vector<uint32_t> Called() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }

  std::vector<Quad> quads_;
  // Result of the input check; a nonzero value holds texture scrolling.
  uint32_t blocked_ = 0;
};

// With a threshold of 100 the node with key 99 is left out and the one with exactly 100 is drawn.
// The camera factors are -8 / 4 = -2 and 6 / 2 = 3; this pass uses the negative word as it is. The
// second view setup restores 1280 by 720 after the 640 by 480 one.
TEST_F(StagePassesTest, TheFrontPassSetsTheCameraFactorsAndDrawsLayersAtOrAboveTheThreshold) {
  Stub(addr::StageLayer_Draw);
  PutU16(0x83BE84D8u, uint16_t(-8));
  PutU16(kWorkRam + 0x36, 6);
  Node(0x44000000u, 0, 99, 0x44000100u);
  Node(0x44000100u, 0, 100, 0x44000200u);
  Node(0x44000200u, 0, 150, 0);
  PutU32(kHead, 0x44000000u);
  CallGuest(addr::StageLayers_DrawFront);
  EXPECT_EQ(Float(kCx), -2.0f);
  EXPECT_EQ(Float(kCy), 3.0f);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::FightAreaView_Setup, addr::StageLayer_Draw, addr::StageLayer_Draw,
                                             addr::FightAreaView_Setup}));
  const auto views = CallsTo(addr::FightAreaView_Setup);
  EXPECT_EQ(views[0].f[0], 640.0);
  EXPECT_EQ(views[0].f[1], 480.0);
  EXPECT_EQ(views[1].f[0], 1280.0);
  EXPECT_EQ(views[1].f[1], 720.0);
  EXPECT_EQ(CallsTo(addr::StageLayer_Draw)[0].r3(), 0x44000100u);  // key 100 equals T0: the front pass
  EXPECT_EQ(CallsTo(addr::StageLayer_Draw)[1].r3(), 0x44000200u);

  // An empty list still switches the view there and back.
  PutU32(kHead, 0);
  ClearCalls();
  CallGuest(addr::StageLayers_DrawFront);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::FightAreaView_Setup, addr::FightAreaView_Setup}));
}

// Selector 0 uses the rate at +48 and selector 1 the one at +52. Rate 0 hides the node; 1, a
// negative rate and 10000 show it on every frame. From 2 to 9999 the image shown is (frame mod
// (rate * count)) / rate: with rate 3 and count 4, frame 19 leaves 7 and gives image 2. A product
// of zero hides the node, whether the count is 0 or the multiplication wraps, as 2 * 2^31 does.
TEST_F(StagePassesTest, TheFrameGateShowsAnAnimatedNodeOnlyOnItsFrame) {
  const struct {
    uint8_t selector;
    int32_t rate, rate_alt, count, index;
    uint32_t frame;
    bool drawn;
  } cases[] = {
      {0, 0, 1, 4, 0, 0, false},        {0, 1, 0, 4, 9, 7, true},        {0, -5, 0, 4, 9, 7, true},
      {0, 10000, 0, 4, 9, 7, true},     {0, 3, 0, 4, 2, 7, true},        {0, 3, 0, 4, 1, 7, false},
      {0, 3, 0, 4, 2, 19, true},        {0, 3, 0, 4, 4, 12, false},      {0, 3, 0, 0, 0, 7, false},
      {1, 1, 3, 4, 2, 7, true},         {1, 1, 0, 4, 2, 7, false},       {0, 9999, 0, 2, 1, 10000, true},
      {0, 2, 0, INT32_MIN, 0, 4, false},  // a product of 0 modulo 2^32
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.selector) << " " << c.rate << " " << c.count << " " << c.index << " " << c.frame);
    Node(kNode, 0x12345678u, 100);
    PutU32(kNode + 48, uint32_t(c.rate));
    PutU32(kNode + 52, uint32_t(c.rate_alt));
    PutU32(kNode + 44, uint32_t(c.count));
    PutU32(kNode + 40, uint32_t(c.index));
    PutFloat(kNode + 28, 0.25f);
    PutFloat(kNode + 20, 0.5f);
    PutU8(kSelector, c.selector);
    PutU32(kFrame, c.frame);
    Draw();
    EXPECT_EQ(quads_.size(), c.drawn ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Render_BindTexture0).size(), c.drawn ? 1u : 0u);
    // The speed is subtracted, 0.5 - 0.25 = 0.25, and that happens behind the gate.
    EXPECT_EQ(Float(kNode + 20), c.drawn ? 0.25f : 0.5f);  // a hidden frame does not scroll
  }
}

// The key sets how far a layer shifts with the camera, and 640 is the key with no shift. Key 700
// and factor 0.5 give x = 50 - 60 * 0.5 = 20, while y = 60 - 3 = 57 does not depend on the key.
TEST_F(StagePassesTest, PlacementUsesTheCameraFactorsAndTheNodeRectangle) {
  Node(kNode, 0x12345678u, 700);
  PutFloat(kCx, 0.5f);
  PutFloat(kCy, 3.0f);
  Draw();
  ASSERT_EQ(quads_.size(), 1u);
  EXPECT_EQ(quads_[0].target, addr::StageLayer_DrawQuad);
  EXPECT_EQ(quads_[0].node, kNode);
  EXPECT_EQ(quads_[0].x, 50.0 - (700.0 - 640.0) * 0.5);
  EXPECT_EQ(quads_[0].y, 60.0 - 3.0 * 1.0);
  EXPECT_EQ(quads_[0].w, 256.0);
  EXPECT_EQ(quads_[0].h, 128.0);
  EXPECT_EQ(uint32_t(quads_[0].r8), 0xFFFFFFFFu);
  EXPECT_EQ(quads_[0].r9, 0u);
  EXPECT_EQ(CallsTo(addr::SubObjectAt4)[0].r3(), 0x45000000u);
  EXPECT_EQ(CallsTo(addr::Render_BindTexture0)[0].r3(), 0x45000004u);
}

// The speed is subtracted first and one wrap step follows: 1.5 - 0.25 = 1.25 is above 1 and
// becomes 0.25, and 0.25 - 0.5 = -0.25 is below 0 and becomes 0.75. Results of exactly 1 or 0
// stay. These fractions are exact in binary, so the test can compare without a tolerance.
TEST_F(StagePassesTest, ScrollingWrapsStrictlyAndStopsWhileInputIsBlocked) {
  const struct {
    float u, speed;
    uint32_t blocked;
    float expected;
  } cases[] = {
      {0.5f, 0.25f, 0, 0.25f}, {1.5f, 0.25f, 0, 0.25f},  {1.25f, 0.25f, 0, 1.0f},   // exactly K1 stays
      {0.25f, 0.5f, 0, 0.75f}, {0.25f, 0.25f, 0, 0.0f},  // exactly Klo stays
      {0.5f, 0.25f, 1, 0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.u << " " << c.speed << " " << c.blocked);
    Node(kNode, 0x12345678u, 100);
    PutFloat(kNode + 20, c.u);
    PutFloat(kNode + 28, c.speed);
    // The second axis gets the same numbers, so one expected value covers both.
    PutFloat(kNode + 24, c.u);
    PutFloat(kNode + 32, c.speed);
    blocked_ = c.blocked;
    Draw();
    EXPECT_EQ(Float(kNode + 20), c.expected);
    EXPECT_EQ(Float(kNode + 24), c.expected);
    EXPECT_EQ(quads_.size(), 1u);  // drawn either way
  }
}

TEST_F(StagePassesTest, TheKindChoosesTheDrawer) {
  // These drawers belong to the table under test, so their real code would run; stubbing them here
  // keeps the check to the choice made by the step.
  for (uint32_t a : {addr::StageLayer_DrawSwingLong, addr::StageLayer_DrawSwingShort, addr::StageLayer_DrawSway,
                     addr::StageLayer_DrawFloorA}) {
    Stub(a, [this, a](vela::PPCContext& c, uint8_t*) {
      quads_.push_back({a, c.r3.u32, c.f1.f64, c.f2.f64, c.f3.f64, c.f4.f64, c.r8.u64, c.r9.u64});
    });
  }
  const struct {
    uint32_t kind, target;
    int64_t r9;  // -2: not set by the step
  } cases[] = {
      {0xE75F04B4u, addr::StageLayer_DrawSwingLong, -2},  {0x7C97DE91u, addr::StageLayer_DrawSwingShort, -2},
      {0x333D5F96u, addr::StageLayer_DrawSway, -2},       {0x1ABDFBE8u, addr::StageLayer_DrawTracked, -2},
      {0x8BF11829u, addr::StageLayer_DrawIfState, 0},     {0xDB2C1696u, addr::StageLayer_DrawIfState, 0},
      {0x8E8EB225u, addr::StageLayer_DrawIfState, 1},     {0xD500C136u, addr::StageLayer_DrawIfState, 1},
      {0x5EC1035Du, addr::StageLayer_DrawEventActor, 0},  {0xC7C852E7u, addr::StageLayer_DrawEventActor, 1},
      {0x6A99F031u, addr::StageLayer_DrawStateArc, -2},   {0x00000000u, addr::StageLayer_DrawQuad, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.kind);
    // Key 640 cancels the camera shift, so x stays at the node's 50 for every kind.
    Node(kNode, c.kind, 640);
    // A marker value: if it reaches the drawer unchanged, the step did not set r9 for that kind.
    // Where the step does set it, the same drawer can serve two kinds with selector 0 or 1.
    ctx().r9.u64 = 0x777;
    Draw();
    ASSERT_EQ(quads_.size(), 1u);
    EXPECT_EQ(quads_[0].target, c.target);
    EXPECT_EQ(quads_[0].r9, c.r9 == -2 ? 0x777u : uint64_t(c.r9));
    EXPECT_EQ(quads_[0].x, 50.0);
    EXPECT_EQ(uint32_t(quads_[0].r8), 0xFFFFFFFFu);
  }
  for (const auto& [kind, floor] : {std::pair{0x570744EEu, addr::StageLayer_DrawFloorA},
                                    std::pair{0xCA32F60Fu, addr::StageLayer_DrawFloor}}) {
    SCOPED_TRACE(testing::Message() << std::hex << kind);
    Node(kNode, kind, 640);
    Draw();
    const auto calls = Called();
    // Guards the iterator arithmetic below, which needs at least three calls.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<uint32_t>(calls.end() - 3, calls.end()),
              (std::vector<uint32_t>{addr::FightAreaView_Setup, floor, addr::FightAreaView_Setup}));
    const auto views = CallsTo(addr::FightAreaView_Setup);
    // The floor kinds are drawn in the 1280-wide view and the 640 view is put back afterwards,
    // because the layers after them in the pass expect it.
    EXPECT_EQ(views[0].f[0], 1280.0);
    EXPECT_EQ(views[1].f[0], 640.0);
    EXPECT_EQ(CallsTo(floor).empty() ? quads_[0].node : CallsTo(floor)[0].r3(), kNode);
  }
}

// The low byte of the frame counter is folded into a phase: values below 128 are used directly and
// the rest become 255 minus the value, so 0x85 = 133 gives 122. Frames 127 and 128 therefore share
// the peak, and 255 and 256 share the bottom.
TEST_F(StagePassesTest, TheBobbingLayerRisesAndFallsOverTwoHundredFiftySixFrames) {
  const struct {
    uint32_t frame, t;
  } cases[] = {{0, 0}, {5, 5}, {127, 127}, {128, 127}, {0x85, 122}, {255, 0}, {256, 0}, {256 + 5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    Node(kNode, 0xCCA50690u, 640);
    PutU32(kFrame, c.frame);
    Draw();
    const auto ease = CallsTo(addr::Math_CosineEase);
    ASSERT_EQ(ease.size(), 1u);
    EXPECT_EQ(ease[0].f[0], 0.0);
    EXPECT_EQ(ease[0].f[1], 8.0);
    // Divided as floats and only then widened, since the guest works in single precision and the
    // comparison is exact.
    EXPECT_EQ(ease[0].f[2], double(float(c.t) / 127.0f));
    ASSERT_EQ(quads_.size(), 1u);
    EXPECT_EQ(quads_[0].target, addr::StageLayer_DrawQuad);
    // The stub returns twice the phase, so at the peak the layer stands at 60 - 2 = 58.
    EXPECT_EQ(quads_[0].y, double(60.0f - float(c.t) / 127.0f * 2));
    EXPECT_EQ(quads_[0].r9, 0u);
  }
}

// The moving kinds, called as the layer step calls them.
class MovingLayerTest : public StagePassesTest {
 protected:
  // Calls a moving drawer directly, with the registers the layer step would pass. The call log is
  // not cleared here, so tests look at quads_ or at the last call. The default x is a value no
  // formula produces, which shows whether a drawer uses it.
  void Kind(uint32_t routine, uint32_t frame, double x_in = 12345.0) {
    PutU32(kFrame, frame);
    quads_.clear();
    ctx().r3.u64 = kNode;
    ctx().f1.f64 = x_in;
    ctx().f2.f64 = 60;
    ctx().f3.f64 = 256;
    ctx().f4.f64 = 128;
    ctx().r8.u64 = ~0ull;
    CallGuest(routine);
  }
};

// The long swing has a 1800-frame cycle: 2 * frame - 900 up to frame 899, then -2 * (frame - 900),
// mirrored. The short one has 1200 frames: 900 + 1.5 * frame, then -900 + 3 * (frame - 600),
// mirrored. So frame 599 gives 900 + 898.5 = 1798.5, and frame 600 starts at -900.
TEST_F(MovingLayerTest, TheSwingsMirrorExactlyAtHalfTheirCycle) {
  PutFloat(0x82004E80u, 2.0f);   // Ka
  PutFloat(0x8200DA08u, 900.0f); // Kd
  PutDouble(0x8200DA00u, 2.0);   // Kd3
  PutFloat(0x8200DA0Cu, 600.0f); // Kc
  // Overrides the 0.0 from SetUp at the same address; the scroll wrap reads this constant too, so
  // it must not be carried into tests of the layer step. SetUp writes it afresh for each test.
  PutFloat(0x82000A2Cu, 0.5f);   // Klo
  PutFloat(0x82000AE0u, 1.0f);   // K3
  PutFloat(0x82000BFCu, 3.0f);   // Ke
  PutFloat(kCx, 0.5f);
  Node(kNode, 0, 900);
  // 130, the same camera shift as in the layer step; the swing drawers apply it themselves because
  // they replace x altogether.
  const double parallax = (900 - 640) * 0.5;
  const struct {
    uint32_t routine, frame;
    double a;
    uint64_t mirror;
  } cases[] = {
      {addr::StageLayer_DrawSwingLong, 0, -900, 0},       {addr::StageLayer_DrawSwingLong, 899, 898, 0},
      {addr::StageLayer_DrawSwingLong, 900, 0, 1},        {addr::StageLayer_DrawSwingLong, 1799, -1798, 1},
      {addr::StageLayer_DrawSwingLong, 1800, -900, 0},    {addr::StageLayer_DrawSwingShort, 0, 900, 0},
      {addr::StageLayer_DrawSwingShort, 599, 1798.5, 0},  {addr::StageLayer_DrawSwingShort, 600, -900, 1},
      {addr::StageLayer_DrawSwingShort, 1199, 897, 1},    {addr::StageLayer_DrawSwingShort, 1200, 900, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << std::dec << " " << c.frame);
    Kind(c.routine, c.frame);
    ASSERT_EQ(quads_.size(), 1u);
    EXPECT_EQ(quads_[0].target, addr::StageLayer_DrawQuad);
    EXPECT_EQ(quads_[0].x, c.a - parallax);  // the incoming x plays no part
    EXPECT_EQ(quads_[0].y, 60.0);
    EXPECT_EQ(quads_[0].w, 256.0);
    EXPECT_EQ(quads_[0].r9, c.mirror);
    // The quad call is a tail call: the link register still holds the caller's return address, not
    // one inside the swing routine.
    EXPECT_EQ(Calls().back().lr, kTestReturn);  // the drawer returns to the layer step
  }
}

// The offset grows by 4 a frame for 512 frames and then shrinks: frame 511 gives 2044, 512 gives
// 2048 with direction 1, and 1023 gives 2048 - 4 * 511 = 4. With 16 frames per image, frame 511 is
// at 63 in the 64-frame cycle, so image 3 has its turn.
TEST_F(MovingLayerTest, TheSwayRunsATriangleAndTakesTurnsByImage) {
  Node(kNode, 0, 640);
  PutU32(kNode + 48, 10016);  // 16 display frames per image, a 64-frame cycle
  const struct {
    uint32_t frame;
    int32_t index;
    uint8_t selector;
    bool drawn;
    uint32_t offset;
    uint8_t direction;
  } cases[] = {
      {0, 0, 0, true, 0, 0},       {511, 3, 0, true, 2044, 0},  {512, 0, 0, true, 2048, 1},
      {1023, 3, 0, true, 4, 1},    {20, 1, 0, true, 80, 0},     {20, 0, 0, false, 80, 0},
      {21, 4, 0, false, 84, 0},    {22, 4, 1, true, 84, 0},     {23, 2, 1, false, 84, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame << " " << c.index << " " << int(c.selector));
    PutU32(kNode + 40, uint32_t(c.index));
    // With selector 1 the image with index 4 is shown in place of the turns, and the stored offset
    // stands still. Frames 22 and 23 therefore still expect the 84 left by frame 21, which makes
    // the order of these rows matter.
    PutU8(kSelector, c.selector);
    Kind(addr::StageLayer_DrawSway, c.frame, 3000.0);
    // Offset and direction are written before the gate decides, so a node whose turn it is not
    // still moves them: frame 20 stores 80 for index 1 and index 0 alike.
    EXPECT_EQ(U32(0x83E384E4u), c.offset);
    EXPECT_EQ(U8(0x83E384E0u), c.direction);
    ASSERT_EQ(quads_.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      EXPECT_EQ(quads_[0].x, 3000.0 - c.offset);
      // The direction doubles as the mirror flag, so the image turns round when the sway does.
      EXPECT_EQ(quads_[0].r9, c.direction);
    }
  }
  // A rate of exactly 10,000 leaves the gate without a divisor: the node is skipped.
  PutU32(kNode + 48, 10000);
  PutU32(kNode + 40, 0);
  PutU8(kSelector, 0);
  Kind(addr::StageLayer_DrawSway, 40);
  EXPECT_TRUE(quads_.empty());
  // 4 * 40 = 160: the sway advances although the node was skipped.
  EXPECT_EQ(U32(0x83E384E4u), 160u);
}

// The texture window is 0.25 wide and stays within 0 to 1. Pushed past the right end by key 5,
// both edges sit at 1.0; pushed past the left by key -5, the start is held at 0 and the end is
// 0.25, as for key 0.
TEST_F(StagePassesTest, TheFloorStripSpansItsRectangleWithAClampedTextureWindow) {
  PutFloat(0x8200D9ECu, 2.0f);  // Kh
  PutFloat(0x82000E18u, 1.0f);  // Kcy
  PutFloat(0x8200D9E8u, 1.0f);  // Kk
  PutFloat(0x82000AE0u, 2.0f);  // K3
  PutDouble(0x8200D9E0u, 0.25);
  PutDouble(0x82000E10u, 1.0);
  PutDouble(0x8200D9D8u, 1.0);
  PutDouble(0x8200D9D0u, 2.0);
  PutWords(0x83BE951Cu, {0, 0, 0, 0});
  // The narrow edge's corners come from this rectangle: x from 10 to 30 at y = 20.
  for (uint32_t i = 0; i < 4; ++i) PutFloat(0x83BE951Cu + 4 * i, std::vector<float>{10, 20, 30, 60}[i]);
  const struct {
    int32_t key;
    float cx;
    double u0, u1;
  } cases[] = {{0, 0.0f, 0.0, 0.25}, {5, 1.0f, 1.0, 1.0}, {-5, 1.0f, 0.0, 0.25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Node(kNode, 0x570744EEu, c.key);
    // Written after Node, which would otherwise put its height of 128 back.
    PutU32(kNode + 16, 1);
    PutFloat(kCx, c.cx);
    ClearCalls();
    ctx().r3.u64 = kNode;
    CallGuest(addr::StageLayer_DrawFloorA);
    const auto batch = CallsTo(addr::SpriteBatch_BuildQuads);
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0].r4(), 0x45000004u);
    EXPECT_EQ(batch[0].r5(), 256u);
    EXPECT_EQ(batch[0].r6(), 8u);
    EXPECT_EQ(uint32_t(batch[0].r[6]), 0xFFFFFFFFu);  // r9
    EXPECT_EQ(batch[0].f[0], c.u0);
    EXPECT_EQ(batch[0].f[1], c.u1);
    // Narrow left, narrow right, wide left, wide right.
    const float corners[4][2] = {{10, 20}, {30, 20}, {0, 0}, {40, 0}};
    for (uint32_t i = 0; i < 4; ++i) {
      // Corners are 16 bytes apart, and the first three floats of each are checked, read through
      // the pointer the batch call received.
      EXPECT_EQ(Float(batch[0].r3() + 16 * i), corners[i][0]) << i;
      EXPECT_EQ(Float(batch[0].r3() + 16 * i + 4), corners[i][1]) << i;
      EXPECT_EQ(Float(batch[0].r3() + 16 * i + 8), 0.0f) << i;
    }
    const auto calls = Called();
    // The render state has to be in place before the quads are built, and opaque blending is set
    // just around them; alpha blending is restored at the end for whatever is drawn next.
    EXPECT_EQ(std::vector<uint32_t>(calls.end() - 7, calls.end()),
              (std::vector<uint32_t>{addr::Render_SetCullNone, addr::Render_SetTextureFilter0,
                                     addr::Render_SetTextureAddressMode0, addr::Render_BindTexture0,
                                     addr::Render_SetBlendOpaque, addr::SpriteBatch_BuildQuads,
                                     addr::Render_SetBlendAlpha}));
    EXPECT_EQ(CallsTo(addr::Render_BindTexture0)[0].r3(), 0x45000004u);
  }
}

// A slot is released when its loaded flag is set and its number is not the current stage. A
// current value outside 0 to 15, such as 20 or -1, protects no slot. If at least one slot was
// released, the node list is freed once afterwards and its head cleared.
TEST_F(StagePassesTest, SlotReleaseFreesEveryLoadedSlotButTheCurrentOne) {
  for (uint32_t i = 0; i < 16; ++i) {
    // Three words per slot, in tables indexed by the slot number: the resource group, and two
    // sound record numbers. The first number equals the slot and the second is 20 above it, so the
    // two frees can be told apart.
    PutU32(0x83BE5B48u + 4 * i, 0x46000000u + 0x100 * i);
    PutU32(0x83A37078u + 4 * i, i);
    PutU32(0x83A370B8u + 4 * i, 20 + i);
  }
  PutU32(0x83A370B8u + 4 * 5, 73);  // one past the sound records: the memory after them is freed as one
  const std::vector<uint32_t> kNodes = {0x44000000u, 0x44000100u};
  PutU32(kNodes[0] + 60, kNodes[1]);
  PutU32(kNodes[1] + 60, 0);
  const struct {
    int32_t current;
    std::vector<uint32_t> loaded, freed;
    uint32_t head;
    size_t nodes_freed;
  } cases[] = {
      {2, {2}, {}, 0x44000000u, 0},
      {2, {0, 2, 5}, {0, 5}, 0x44000000u, 2},
      {20, {1, 15}, {1, 15}, 0x44000000u, 2},
      {-1, {3}, {3}, 0x47000000u, 0},  // the head is the default node: nothing freed, still cleared
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    for (uint32_t i = 0; i < 16; ++i) PutU8(0x83BE5B34u + i, 0);
    for (uint32_t i : c.loaded) PutU8(0x83BE5B34u + i, 1);
    PutU32(0x83A21308u, uint32_t(c.current));
    PutU32(kHead, c.head);
    // A marker that must survive when nothing is released and be zero otherwise.
    PutU32(0x83E384C4u, 0x99);
    // The node at this address is the shared default. When the head points to it, no node is
    // freed, but the head is cleared all the same.
    PutU32(kDefault, 0x47000000u);
    ClearCalls();
    CallGuest(addr::StageSlots_ReleaseUnused);

    std::vector<uint32_t> expected;
    for (size_t n = 0; n < c.freed.size(); ++n) {
      // Per slot, the art is released in one memory section and both sound records in a second
      // one. Each section is left before the next is entered, so the tracker's sections never
      // nest.
      expected.insert(expected.end(), {addr::MemTracker_SetCategory, addr::FighterArt_ReleaseAll,
                                       addr::MemSections_Leave, addr::MemTracker_SetCategory,
                                       addr::SoundBank_Free, addr::SoundBank_Free, addr::MemSections_Leave});
    }
    if (!c.freed.empty()) {
      expected.push_back(addr::MemTracker_SetCategory);
      // The nodes share a single section that follows the last slot, not one section per slot.
      for (size_t n = 0; n < c.nodes_freed; ++n) expected.push_back(addr::Mem_Free);
      expected.push_back(addr::MemSections_Leave);
    }
    EXPECT_EQ(Called(), expected);
    for (uint32_t i : c.freed) {
      EXPECT_EQ(U8(0x83BE5B34u + i), 0u);
      EXPECT_EQ(U32(0x83BE5B48u + 4 * i), 0u);
    }
    for (uint32_t i : c.loaded) {
      // A loaded slot that is not in the freed list is the current one, and both its flag and its
      // resource group must be untouched.
      if (std::find(c.freed.begin(), c.freed.end(), i) == c.freed.end()) {
        EXPECT_EQ(U8(0x83BE5B34u + i), 1u);
        EXPECT_EQ(U32(0x83BE5B48u + 4 * i), 0x46000000u + 0x100 * i);
      }
    }
    EXPECT_EQ(U32(kHead), c.freed.empty() ? c.head : 0u);
    EXPECT_EQ(U32(0x83E384C4u), c.freed.empty() ? 0x99u : 0u);
    // Without a release there are no recorded calls, and indexing the lists below would run past
    // their end.
    if (!c.freed.empty()) {
      const auto sections = CallsTo(addr::MemTracker_SetCategory);
      EXPECT_EQ(sections[0].r3(), 0x83E38260u);
      EXPECT_EQ(sections[0].r4(), 5u);
      EXPECT_EQ(sections[1].r4(), 6u);
      EXPECT_EQ(CallsTo(addr::FighterArt_ReleaseAll)[0].r3(), 0x46000000u + 0x100 * c.freed[0]);
      // Sound records are 28 bytes each; slot 1 maps to record 1, so its first free gets the base
      // plus 28.
      EXPECT_EQ(CallsTo(addr::SoundBank_Free)[0].r3(), 0x83C2A6E8u + 28 * c.freed[0]);
      const auto frees = CallsTo(addr::Mem_Free);
      // Nodes are freed from the head onwards, following the link at +60 until it is null.
      for (size_t n = 0; n < c.nodes_freed; ++n) EXPECT_EQ(frees[n].r3(), kNodes[n]);
    }
    EXPECT_EQ(U32(0x83A37078u + 4 * 3), 3u);  // the index tables are left alone
  }
}

}  // namespace
