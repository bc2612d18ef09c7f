// Viewport clamping and target binding.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/platform/render/render_fixture.h"
#include "tests/support/case_names.h"

namespace render_test {
namespace {

using vela::d3d::Op;
namespace rec = vela::d3d::rec;

// The objects sit 0x1000 bytes apart, and the highest field offset these tests write directly is
// 172, so those writes cannot reach a neighbour.
constexpr uint32_t kTargetA = 0x40000000, kTargetB = 0x40001000, kDepthA = 0x40002000, kDepthB = 0x40003000;
// Start of four consecutive words: x, y, width, height. The word right after them, 0x83E5DA48, is
// a separate value that SizeAccessorsAndTargets checks.
constexpr uint32_t kViewportX = 0x83E5DA38;
// This byte is 1 while a tiled frame is open; a bind that finds it set ends that frame first.
constexpr uint32_t kTiledOpen = 0x83E5DA31;

class ViewportTest : public RenderTest {
 protected:
  // Target A goes into entry 0 of the display table, so a test starts with a 640x480 colour target
  // bound, and the clamp measures against that size.
  void SetUp() override {
    RenderTest::SetUp();
    MakeTarget(kTargetA, 640, 480);
    PutU32(kDisplayObjectTable, kTargetA);
  }
  std::vector<int32_t> Viewport() {
    return {int32_t(U32(kViewportX)), int32_t(U32(kViewportX + 4)), int32_t(U32(kViewportX + 8)),
            int32_t(U32(kViewportX + 12))};
  }
};

// The far corner is exclusive: x1 and y1 lie one past the last pixel, so 0 to 640 is 640 wide.
struct ClampCase {
  int32_t x0, y0, x1, y1;
  std::vector<int32_t> viewport;  // x, y, width, height
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ClampCase.
void PrintTo(const ClampCase& c, std::ostream* os) {
  *os << "from " << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
}

// ViewportTest already derives from the GoogleTest base, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ViewportClampTest : public ViewportTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ViewportClampTest, ClampsToTargetZeroAndApplies) {
  const ClampCase& c = GetParam();
  // Writing s64 sign-extends a negative corner such as -5 across the whole 64-bit register.
  ctx().r3.s64 = c.x0;
  ctx().r4.s64 = c.y0;
  ctx().r5.s64 = c.x1;
  ctx().r6.s64 = c.y1;
  CallGuest(0x823F4340);
  EXPECT_EQ(Viewport(), c.viewport);
  const auto set = D3DCalls(Op::kSetViewport);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].routine, 0x839A48C0u);
  // The record: x, y, width, height, then the depth range K0..K1.
  std::vector<uint8_t> expected;
  for (int32_t v : c.viewport) {
    // The record is big-endian, high byte first: 640 is 0x280 and becomes 00 00 02 80.
    for (int s = 24; s >= 0; s -= 8) expected.push_back(uint8_t(uint32_t(v) >> s));
  }
  for (uint8_t b : {0x00, 0x00, 0x00, 0x00, 0x3F, 0x80, 0x00, 0x00}) expected.push_back(b);
  EXPECT_EQ(set[0].data, expected);
  // No expected width is 0, so clearing r3 makes a width getter that leaves the register alone
  // fail.
  ctx().r3.u64 = 0;
  CallGuest(0x823F4098);
  EXPECT_EQ(ctx().r3.s32, c.viewport[2]);
  CallGuest(0x823F40A8);
  EXPECT_EQ(ctx().r3.s32, c.viewport[3]);
}

// The result keeps at least one pixel inside the target. From 700 to 800, the right edge drops to
// 640 and the left to 639, giving width 1. From 100 to 20, the right edge rises to 101. With
// INT32_MAX the bound wraps to INT32_MIN and no longer raises the right edge, which stays 10 and
// pulls the left to 9. In the last case the width is INT32_MIN - INT32_MAX, which wraps to 1.
INSTANTIATE_TEST_SUITE_P(Rects, ViewportClampTest,
                         ::testing::Values(ClampCase{0, 0, 640, 480, {0, 0, 640, 480}},
                                           ClampCase{-5, -5, 0, 0, {0, 0, 1, 1}},
                                           ClampCase{700, 10, 800, 20, {639, 10, 1, 10}},
                                           ClampCase{10, 480, 20, 490, {10, 479, 10, 1}},  // on the bottom edge
                                           ClampCase{100, 50, 20, 10, {100, 50, 1, 1}},
                                           ClampCase{-100, 0, 2000, 1000, {0, 0, 640, 480}},
                                           ClampCase{160, 0, 1120, 480, {160, 0, 480, 480}},
                                           // A corner at the largest value: its bound one past wraps to the
                                           // smallest, as the console's add does.
                                           ClampCase{INT32_MAX, INT32_MAX, 10, 10, {9, 9, 1, 1}},
                                           ClampCase{INT32_MAX, 0, INT32_MIN, 10, {INT32_MAX, 0, 1, 10}}),
                         ::pugil::testing::CaseName());

TEST_F(ViewportTest, ClampRectAsksWidthThenHeight) {
  PutWords(0x40040000, {uint32_t(-3), 5, 1000, 6});
  // The four edges are passed by address and rewritten in place: left -3 becomes 0 and right 1000
  // becomes 640, while 5 to 6 is already one row high and stays.
  ctx().r3.u64 = 0x40040000;
  ctx().r4.u64 = 0x40040004;
  ctx().r5.u64 = 0x40040008;
  ctx().r6.u64 = 0x4004000C;
  CallGuest(0x823F3FA8);
  ASSERT_GE(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].target, SlotAddress(kTargetA, 1));
  EXPECT_EQ(Calls()[1].target, SlotAddress(kTargetA, 2));
  EXPECT_EQ(Calls()[0].r3(), kTargetA);
  EXPECT_EQ(U32(0x40040000), 0u);
  EXPECT_EQ(U32(0x40040004), 5u);
  EXPECT_EQ(U32(0x40040008), 640u);
  EXPECT_EQ(U32(0x4004000C), 6u);
}

TEST_F(ViewportTest, SizeAccessorsAndTargets) {
  // The junk in r3 shows that the accessor takes its target from the display table and not from
  // the caller.
  ctx().r3.u64 = 0xDEAD0000u;
  CallGuest(0x823F3E48);
  EXPECT_EQ(ctx().r3.u32, 640u);
  // The link register still holds the test's own return address, so the slot method returns
  // straight to the test.
  EXPECT_EQ(CallsTo(SlotAddress(kTargetA, 1)).back().lr, kTestReturn) << "a tail call";
  EXPECT_EQ(CallsTo(SlotAddress(kTargetA, 1)).back().r3(), kTargetA) << "on the target itself";
  ctx().r3.u64 = 0xDEAD0000u;
  CallGuest(0x823F3E60);
  EXPECT_EQ(ctx().r3.u32, 480u);
  EXPECT_EQ(CallsTo(SlotAddress(kTargetA, 2)).back().r3(), kTargetA) << "on the target itself";
  // Table entries are 4-byte words, so index 2 below reads offset 8.
  PutU32(kDisplayObjectTable + 8, kTargetB);
  PutU32(kDisplayDepthObject, kDepthA);
  ctx().r3.u64 = 0x40040000;
  ctx().r4.u64 = 2;
  ctx().r5.u64 = 0x40040004;
  CallGuest(0x823F4120);
  EXPECT_EQ(U32(0x40040000), kTargetB);
  EXPECT_EQ(U32(0x40040004), kDepthA);
  ctx().r3.u64 = 0x40005000;
  CallGuest(0x823F4148);
  EXPECT_EQ(U32(0x83E5DA48), 0x40005000u);
}

class BindTest : public ViewportTest {
 protected:
  void Bind(uint32_t colour, uint32_t index, uint32_t depth) {
    ctx().r3.u64 = colour;
    ctx().r4.u64 = index;
    ctx().r5.u64 = depth;
    CallGuest(0x823F53F0);
  }
};

// The viewport is applied even when neither object changes, but nothing is bound or cleared.
TEST_F(BindTest, BindingTheSameObjectsOnlyAppliesTheViewport) {
  PutU32(kDisplayDepthObject, kDepthA);
  MakeTarget(kDepthA, 640, 480);
  ClearCalls();
  Bind(kTargetA, 0, kDepthA);
  EXPECT_EQ(log().Ops(), (std::vector<Op>{Op::kSetViewport}));
  EXPECT_TRUE(Calls().empty()) << "no slot is asked";
}

TEST_F(BindTest, NewTargetsAreBoundSizedAndCleared) {
  MakeTarget(kTargetB, 1280, 720);
  MakeTarget(kDepthA, 1280, 720);
  MakeTarget(kDepthB, 1280, 720);
  PutU32(kDisplayDepthObject, kDepthA);
  // Byte 32 marks an object as bound. The old pair starts at 1 so that the drop to 0 after the
  // bind is visible.
  PutU8(kTargetA + 32, 1);
  PutU8(kDepthA + 32, 1);
  PutU8(kTargetB + 132, 1);
  PutU8(kDepthB + 133, 1);
  PutU8(kDepthTestMirror, 1);
  PutU8(kStencilMirror, 1);
  ClearCalls();
  Bind(kTargetB, 0, kDepthB);

  // The replaced targets were asked for their textures (slot 5, argument 0), colour first.
  const auto calls = Calls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0].target, SlotAddress(kTargetA, 5));
  EXPECT_EQ(calls[0].r4(), 0u);
  EXPECT_EQ(calls[1].target, SlotAddress(kDepthA, 5));
  // Depth is set first, then colour is unbound and bound again, and the viewport is applied before
  // the clear as well as after it.
  EXPECT_EQ(log().Ops(), (std::vector<Op>{Op::kSetDepthStencilSurface, Op::kSetRenderTarget, Op::kSetRenderTarget,
                                          Op::kSetViewport, Op::kClear, Op::kSetViewport}));
  const auto& c = log().calls();
  // The device is given the surface embedded at offset 36 of an object, not the object's own
  // address.
  EXPECT_EQ(c[0].r[1], kDepthB + 36);
  EXPECT_EQ(c[1].r[1], 0u);
  EXPECT_EQ(c[1].r[2], 0u) << "the old target is unbound first";
  EXPECT_EQ(c[2].r[2], kTargetB + 36);
  EXPECT_EQ(c[4].r[3], 0x3Fu) << "colour, depth and stencil";
  EXPECT_EQ(Viewport(), (std::vector<int32_t>{0, 0, 1280, 720}));
  EXPECT_EQ(U8(kTargetA + 32), 0u);
  EXPECT_EQ(U8(kDepthA + 32), 0u);
  EXPECT_EQ(U8(kTargetB + 32), 1u);
  EXPECT_EQ(U8(kDepthB + 32), 1u);
  EXPECT_EQ(U32(kDisplayObjectTable), kTargetB);
  EXPECT_EQ(U32(kDisplayDepthObject), kDepthB);
  EXPECT_EQ(U8(kTargetB + 132), 1u) << "the clear recorded the new target's colour";
  EXPECT_EQ(U32(device() + rec::kRenderTargets), kTargetB + 36);
  EXPECT_EQ(U32(device() + rec::kDepthStencil), kDepthB + 36);
}

TEST_F(BindTest, TiledOverTiledEndsTheOldFrameBeforeBeginningTheNew) {
  MakeTarget(kTargetA, 1280, 720, 0, true);
  MakeTarget(kTargetB, 1280, 720, 0, true);
  // These fields feed the begin call checked below: offsets 148 and 152 go to r[1] and r[2], and
  // offset 172 to r[3].
  PutWords(kTargetB + 148, {0x11, 3});
  PutU32(kTargetB + 172, 0x40050000);
  PutFloat(0x83E5EA10, 0.25f);
  PutU8(kTiledOpen, 1);
  Bind(kTargetB, 0, 0);
  ASSERT_EQ(log().Ops(), (std::vector<Op>{Op::kEndTiling, Op::kSetRenderTarget, Op::kSetRenderTarget, Op::kSetViewport,
                                          Op::kBeginTiling, Op::kClear, Op::kSetViewport}));
  const auto& end = log().calls()[0];
  EXPECT_EQ(end.f1, 1.0);
  for (int r = 1; r < 8; ++r) {
    // The log counts from r3, so r[5] is r8, whose place is taken by the float in f1.
    if (r != 5) {
      EXPECT_EQ(end.r[r], 0u) << r;  // r8 is not an argument
    }
  }
  const auto& begin = log().calls()[4];
  EXPECT_EQ(begin.r[1], 0x11u);
  EXPECT_EQ(begin.r[2], 3u);
  EXPECT_EQ(begin.r[3], 0x40050000u);
  EXPECT_EQ(begin.r[4], 0x83E5EA10u);
  EXPECT_EQ(begin.f1, 1.0);
  EXPECT_EQ(begin.r[6], 0u);
  EXPECT_EQ(U8(kTiledOpen), 1u);
}

TEST_F(BindTest, UnbindingLeavesTheViewport) {
  // Recognisable values show that unbinding recomputes nothing: they survive although the viewport
  // is applied again, and no clear follows.
  PutWords(kViewportX, {1, 2, 3, 4});
  Bind(0, 0, 0);
  EXPECT_EQ(log().Ops(), (std::vector<Op>{Op::kSetRenderTarget, Op::kSetViewport}));
  EXPECT_EQ(log().calls()[0].r[2], 0u);
  EXPECT_EQ(Viewport(), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(U32(kDisplayObjectTable), 0u);
  EXPECT_EQ(U8(kTargetA + 32), 0u);
}

// Binding a different depth object resets its byte 133 but keeps byte 132. Colour is unchanged, so
// no colour bind and no clear appear in the log.
TEST_F(BindTest, NewDepthObjectDropsItsDepthRecord) {
  PutU8(kDepthB + 133, 1);
  PutU8(kDepthB + 132, 1);
  Bind(kTargetA, 0, kDepthB);
  EXPECT_EQ(U8(kDepthB + 133), 0u);
  EXPECT_EQ(U8(kDepthB + 132), 1u);
  EXPECT_EQ(log().Ops(), (std::vector<Op>{Op::kSetDepthStencilSurface, Op::kSetViewport}));
}

}  // namespace
}  // namespace render_test
