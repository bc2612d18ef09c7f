// The three stage layer drawers driven by fight state and events, with the quad drawer and the fast cosine
// stubbed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "guest/startup/stage_layers/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Runs the three layer drawers on guest memory and checks, for a chosen member, state and frame,
// whether a quad is emitted and where. SetUp seeds the float constants; Draw then writes the
// member and the second period into one shared layer at kLayer, loads the registers, calls the
// routine and reads the recorded DrawQuad call. A test sets the state, mode, event and frame words
// itself beforehand, because Draw leaves them alone. Positions come back through x_ and y_.
constexpr uint32_t kLayer = 0x40000000u, kState0 = 0x83E384D0u, kFrame = 0x83E37F78u, kMode = 0x83E384CCu;

class StageLayerEventsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_stage_layers);
    Stub(addr::StageLayer_DrawQuad);
    // The angle arrives and the cosine leaves in f1. Rounding it to float is why the bounce test
    // compares y with a tolerance.
    Stub(addr::Math_FastCos, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = double(float(std::cos(c.f1.f64))); });
    PutFloat(0x82000CDCu, 64.0f);
    PutFloat(0x82008E6Cu, -100.0f);
    PutFloat(0x8200DA10u, -50.0f);
    PutFloat(0x82007CD4u, 2.0f);
    PutFloat(0x82000AE0u, 2.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82004B94u, 10.0f);
    PutFloat(0x8200D9FCu, 8.0f);
  }
  // Draws member `member` with selector r9; returns whether the quad was drawn.
  bool Draw(uint32_t routine, int32_t member, uint32_t selector = 0, int32_t period_b = 0) {
    PutU32(kLayer + 40, uint32_t(member));
    PutU32(kLayer + 52, uint32_t(period_b));
    // Forgets earlier calls, so quads[0] below belongs to this draw and an empty list means this
    // draw was hidden.
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = kLayer;
    ctx().f1.f64 = 100;
    ctx().f2.f64 = 200;
    ctx().f3.f64 = 30;
    ctx().f4.f64 = 40;
    ctx().r8.u64 = 0x80FFFFFFu;
    ctx().r9.u64 = selector;
    CallGuest(routine);
    const auto quads = CallsTo(addr::StageLayer_DrawQuad);
    if (quads.empty()) return false;
    EXPECT_EQ(quads[0].r3(), kLayer);
    EXPECT_EQ(quads[0].f[2], 30.0);
    EXPECT_EQ(uint32_t(quads[0].r[5]), 0x80FFFFFFu) << "the caller's colour";
    EXPECT_EQ(uint32_t(quads[0].r[6]), 0u) << "unmirrored";
    x_ = quads[0].f[0];
    y_ = quads[0].f[1];
    return true;
  }
  // A hidden draw returns before writing these, so they still hold the previous position; read
  // them only after Draw returned true.
  double x_ = 0, y_ = 0;
};

// State word 0 holds 1 and word 1 holds 0, so selector 0 shows member 1 and selector 1 shows
// member 0.
TEST_F(StageLayerEventsTest, StateWordsChooseTheMemberShown) {
  PutU32(kState0, 1);
  PutU32(kState0 + 4, 0);
  EXPECT_TRUE(Draw(addr::StageLayer_DrawIfState, 1, 0));
  EXPECT_FALSE(Draw(addr::StageLayer_DrawIfState, 0, 0));
  EXPECT_TRUE(Draw(addr::StageLayer_DrawIfState, 0, 1));
  EXPECT_EQ(x_, 100.0);
  EXPECT_EQ(y_, 200.0);
  EXPECT_TRUE(Draw(addr::StageLayer_DrawStateArc, 1));
  EXPECT_FALSE(Draw(addr::StageLayer_DrawStateArc, 0));
  PutU32(kState0, 0);
  EXPECT_TRUE(Draw(addr::StageLayer_DrawStateArc, 0));
  EXPECT_FALSE(Draw(addr::StageLayer_DrawStateArc, 2));
}

// State word 0 is the start frame and e is the current frame minus it. The quad moves 8 across per
// frame and its height offset is k * (t - t * t) with t = e / 64: frame 1032 gives x = 100 + 8 *
// 32 = 356 and y = 200 - 100 * 0.25 = 175.
TEST_F(StageLayerEventsTest, AStateArcFliesForSixtyFiveFramesAndBlinks) {
  const struct {
    uint32_t frame;
    int32_t member;
    bool drawn;
    double x, y;
  } cases[] = {
      {1000, 2, true, 100, 200},           // e = 0: no offset yet (hidden: 1000 mod 6 is 4)
      {1001, 2, true, 108, 200 - 100 * (1 / 64.0 - 1 / 4096.0)},
      {1032, 2, true, 356, 175},           // e = 32: t = 0.5, k = -100
      {1032, 3, true, 356, 187.5},         // another member: k = -50
      {1064, 2, true, 612, 200},           // e = 64: the last frame still drawn
      {1065, 2, false, 0, 0},              // the flight is over
      {999, 2, false, 0, 0},               // a start after the counter wraps e
      {1000, 1, false, 0, 0},              // members below 2 are not thrown
  };
  PutU32(kState0, 1000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    PutU32(kFrame, c.frame);
    const bool blink = c.frame % 6 >= 4;  // the blinking follows the frame counter
    const bool drawn = Draw(addr::StageLayer_DrawStateArc, c.member);
    // The flight and the blink must both allow the quad. Frames 1000 and 1001 leave 4 and 5 modulo
    // 6, so those rows check that it is hidden, and positions are compared for 1032 and 1064.
    EXPECT_EQ(drawn, c.drawn && !blink);
    if (drawn) {
      EXPECT_EQ(x_, c.x);
      EXPECT_EQ(y_, c.y);
    }
  }
  PutU32(kFrame, 1010);  // 1010 mod 6 = 2: shown; 1012 mod 6 = 4: hidden
  EXPECT_TRUE(Draw(addr::StageLayer_DrawStateArc, 2));
  PutU32(kFrame, 1012);
  EXPECT_FALSE(Draw(addr::StageLayer_DrawStateArc, 2));
}

// In mode 0 even member 5 is drawn with the event flag set. In mode 1 with the flag clear, member
// 1 is drawn and members 0 and 2 are not.
TEST_F(StageLayerEventsTest, EventActorsWithoutAnEvent) {
  PutU8(kMode, 0);
  PutU8(0x83C19D08u, 1);
  EXPECT_TRUE(Draw(addr::StageLayer_DrawEventActor, 5, 0, 0)) << "mode 0 ignores the event";
  PutU8(kMode, 1);
  PutU8(0x83C19D08u, 0);
  EXPECT_TRUE(Draw(addr::StageLayer_DrawEventActor, 1, 0, 3));
  EXPECT_FALSE(Draw(addr::StageLayer_DrawEventActor, 2, 0, 3));
  EXPECT_FALSE(Draw(addr::StageLayer_DrawEventActor, 0, 0, 0));
}

TEST_F(StageLayerEventsTest, DuringAnEventMembersTwoAndThreeTakeTurnsAndDriftAndBounce) {
  PutU8(kMode, 1);
  PutU8(0x83C19D09u, 1);
  PutU32(0x83C19D10u, 100);
  for (uint32_t frame = 100; frame < 116; ++frame) {
    PutU32(kFrame, frame);
    // The period 10004 gives turns of 4 frames, counted on the frame counter and not from the
    // event's start: 100 mod 8 is 4, so member 3 goes first and member 2 follows at frame 104.
    const int32_t turn = int32_t((frame % 8) / 4) + 2;
    EXPECT_EQ(Draw(addr::StageLayer_DrawEventActor, 2, 1, 10004), turn == 2) << frame;
    EXPECT_EQ(Draw(addr::StageLayer_DrawEventActor, 3, 1, 10004), turn == 3) << frame;
  }
  PutU32(kFrame, 110);  // elapsed 10: dx = (1 * 2 - 1) * (2 * 10) = 20; dy = 8 - 8 cos(1)
  ASSERT_TRUE(Draw(addr::StageLayer_DrawEventActor, 3, 1, 10004));
  EXPECT_EQ(x_, 120.0);
  EXPECT_NEAR(y_, 200 + 8 - 8 * std::cos(1.0), 1e-4);
  EXPECT_FALSE(Draw(addr::StageLayer_DrawEventActor, 1, 1, 10004));
  EXPECT_FALSE(Draw(addr::StageLayer_DrawEventActor, 2, 1, 10000)) << "no turn to take";
}

}  // namespace
