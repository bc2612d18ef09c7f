// Clear and the clear-state cache kept in the bound render targets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/guest/platform/render/render_fixture.h"
#include "tests/support/case_names.h"

namespace render_test {
namespace {

using vela::d3d::Op;

// Drives the guest clear and invalidate routines and checks both what reaches the runtime and what
// stays in the target objects. The colour object has a valid byte at +132 and the last colour at
// +136; the depth object has valid bytes at +133 and +134, the depth at +140 and the stencil at
// +144. A clear compares its request with these records, sends on what differs and then updates
// them, while the invalidate routine drops them. The parameterised suites write the records
// directly to reach each combination.
constexpr uint32_t kClearRoutine = 0x823F44D8;
constexpr uint32_t kInvalidate = 0x823F4158;
constexpr uint32_t kColour = 0x40000000;
constexpr uint32_t kDepth = 0x40001000;

class ClearTest : public RenderTest {
 protected:
  // Both test mirrors start at 1 because a clear updates the depth and stencil records only while
  // the matching test is on. Left at 0, a second equal clear would not find its depth and stencil
  // recorded.
  void SetUp() override {
    RenderTest::SetUp();
    PutU32(kDisplayObjectTable, kColour);
    PutU32(kDisplayDepthObject, kDepth);
    PutU8(kDepthTestMirror, 1);
    PutU8(kStencilMirror, 1);
  }
  // Request bits: 1 is colour, 2 stencil, 4 depth. The runtime sees them as 0xF, 0x20 and 0x10, so
  // a full request of 7 arrives as 0x3F.
  void Clear(uint32_t flags, uint32_t colour, uint32_t stencil, double depth) {
    ctx().r3.u64 = flags;
    ctx().r4.u64 = colour;
    ctx().r5.u64 = stencil;
    ctx().f1.f64 = depth;
    CallGuest(kClearRoutine);
  }
  std::vector<vela::d3d::Call> Clears() const { return D3DCalls(Op::kClear); }
};

TEST_F(ClearTest, SecondEqualClearCallsNothing) {
  Clear(7, 0x80808080, 3, 1.0);
  ASSERT_EQ(Clears().size(), 1u);
  EXPECT_EQ(Clears()[0].r[3], 0x3Fu);
  log().Clear();
  auto snap = Snapshot();
  Clear(7, 0x80808080, 3, 1.0);
  EXPECT_TRUE(log().calls().empty());
  // The guest stack below kStackTop is scratch space, so changes there are allowed; a write
  // anywhere else would mean the skipped clear still touched its records.
  EXPECT_TRUE(snap.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
}

TEST_F(ClearTest, DrawingBetweenClearsMakesTheSecondReachTheRuntime) {
  Clear(7, 0x80808080, 3, 1.0);
  CallGuest(kInvalidate);  // what every draw does
  log().Clear();
  Clear(7, 0x80808080, 3, 1.0);
  ASSERT_EQ(Clears().size(), 1u);
  EXPECT_EQ(Clears()[0].r[3], 0x3Fu);
}

TEST_F(ClearTest, PassesTheRuntimeItsArguments) {
  Clear(7, 0x11223344, 9, 0.5);
  const auto clears = Clears();
  ASSERT_EQ(clears.size(), 1u);
  const auto& c = clears[0];
  // r[0] stands for guest register r3, so r[3] is r6 with the flags and r[6] is r9. The depth
  // travels in f1.
  EXPECT_EQ(c.routine, 0x839A9850u);
  EXPECT_EQ(c.device(), device());
  EXPECT_EQ(c.r[1], 0u) << "no rectangles";
  EXPECT_EQ(c.r[2], 0u);
  // Only the value handed to the runtime has its bytes exchanged: 0x11223344 becomes 0x11443322.
  // The record must keep the unswapped word, since the next request is compared in that form.
  EXPECT_EQ(c.r[4], 0x11443322u) << "red and blue exchanged for the runtime";
  EXPECT_EQ(c.f1, 0.5);
  EXPECT_EQ(c.r[6], 9u) << "stencil in r9";
  EXPECT_EQ(c.r[7], 0u);
  EXPECT_EQ(U32(kColour + 136), 0x11223344u) << "the record keeps the engine's colour word";
  EXPECT_EQ(Float(kDepth + 140), 0.5f);
  EXPECT_EQ(U32(kDepth + 144), 9u);
  EXPECT_EQ(U8(kColour + 132), 1u);
  EXPECT_EQ(U8(kDepth + 133), 1u);
  EXPECT_EQ(U8(kDepth + 134), 1u);
}

// If recording came first, the invalidate routine would wipe the record just written and the next
// equal clear would be sent again. The stub tells the two orders apart by reading the colour valid
// byte at the moment it is called.
TEST_F(ClearTest, InvalidatesAfterTheRuntimeClearAndBeforeRecording) {
  std::vector<std::string> order;
  Stub(0x839A9850, [&](vela::PPCContext&, uint8_t*) { order.push_back("clear"); });
  Stub(kInvalidate, [&](vela::PPCContext&, uint8_t* b) {
    order.push_back(vela::Load8(b, kColour + 132) ? "invalidate-after-record" : "invalidate");
  });
  Clear(1, 5, 0, 1.0);
  EXPECT_EQ(order, (std::vector<std::string>{"clear", "invalidate"}));
  EXPECT_EQ(U8(kColour + 132), 1u);
}

TEST_F(ClearTest, NoFlagsNoCall) {
  auto snap = Snapshot();
  Clear(0, 1, 2, 1.0);
  EXPECT_TRUE(log().calls().empty());
  EXPECT_TRUE(snap.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
}

TEST_F(ClearTest, NanDepthIsAlwaysCleared) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The stored depth is a valid NaN, so only the comparison can let the clear through. NaN is
  // unequal to itself, hence both calls must reach the runtime.
  PutU8(kDepth + 133, 1);
  PutFloat(kDepth + 140, std::numeric_limits<float>::quiet_NaN());
  Clear(4, 0, 0, nan);
  Clear(4, 0, 0, nan);
  const auto clears = Clears();
  ASSERT_EQ(clears.size(), 2u);
  EXPECT_EQ(clears[0].r[3], 0x10u);
  EXPECT_TRUE(std::isnan(clears[1].f1));
}

// The clear itself still goes out; only the bookkeeping is skipped. The old 0.25 and the invalid
// byte must both survive.
TEST_F(ClearTest, DepthClearWithDepthTestOffLeavesTheRecord) {
  PutU8(kDepthTestMirror, 0);
  PutU8(kDepth + 133, 0);
  PutFloat(kDepth + 140, 0.25f);
  Clear(4, 0, 0, 1.0);
  ASSERT_EQ(Clears().size(), 1u);
  EXPECT_EQ(U8(kDepth + 133), 0u);
  EXPECT_EQ(Float(kDepth + 140), 0.25f);
}

TEST_F(ClearTest, StencilClearWithStencilTestOffLeavesTheRecord) {
  PutU8(kStencilMirror, 0);
  // 77 differs from the requested 5, so an unwanted update of the stencil record would show.
  PutU32(kDepth + 144, 77);
  Clear(2, 0, 5, 1.0);
  ASSERT_EQ(Clears().size(), 1u);
  EXPECT_EQ(Clears()[0].r[3], 0x20u);
  EXPECT_EQ(U8(kDepth + 134), 0u);
  EXPECT_EQ(U32(kDepth + 144), 77u);
}

TEST_F(ClearTest, ColourWithoutTargetZeroIsIgnored) {
  PutU32(kDisplayObjectTable, 0);
  Clear(1, 0xFF, 0, 1.0);
  EXPECT_TRUE(log().calls().empty());
  // Request 5 is colour plus depth. With no object in slot 0 the colour part drops out and depth
  // alone goes through as 0x10.
  Clear(5, 0xFF, 0, 1.0);
  ASSERT_EQ(Clears().size(), 1u);
  EXPECT_EQ(Clears()[0].r[3], 0x10u);
}

TEST_F(ClearTest, DepthAndStencilWithoutDepthObjectAreIgnored) {
  PutU32(kDisplayDepthObject, 0);
  Clear(6, 0, 1, 1.0);
  EXPECT_TRUE(log().calls().empty());
}

// Which parts of a request reach the runtime, given the records the targets hold.
struct CacheCase {
  // Doubles as the gtest name suffix, so it has to be unique within the suite and made of letters
  // and digits.
  const char* name;
  uint32_t request;
  bool colour_valid;
  uint32_t stored_colour;
  bool depth_valid;
  float stored_depth;
  bool stencil_valid;
  uint32_t stored_stencil;
  uint32_t colour;
  // Kept as a double while stored_depth is a float, because the comparison must not narrow the
  // request. 0.1f widens to about 0.10000000149, which differs from 0.1, so DepthAsDoubleNotSingle
  // expects a clear.
  double depth;
  uint32_t stencil;
  uint32_t expected_flags;  // 0: no call
};

class ClearCacheTest : public ClearTest, public ::testing::WithParamInterface<CacheCase> {};

TEST_P(ClearCacheTest, SkipsWhatIsAlreadyThere) {
  const CacheCase& c = GetParam();
  // Records are written straight into the objects, so each case starts from a chosen state and not
  // from an earlier clear.
  PutU8(kColour + 132, c.colour_valid);
  PutU32(kColour + 136, c.stored_colour);
  PutU8(kDepth + 133, c.depth_valid);
  PutFloat(kDepth + 140, c.stored_depth);
  PutU8(kDepth + 134, c.stencil_valid);
  PutU32(kDepth + 144, c.stored_stencil);
  Clear(c.request, c.colour, c.stencil, c.depth);
  const auto clears = Clears();
  if (c.expected_flags == 0) {
    EXPECT_TRUE(clears.empty());
  } else {
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].r[3], c.expected_flags);
  }
}

// A part is sent when it is requested and its record is either invalid or different.
// ColourRecordInvalid stores the same 5 it asks for and still expects 0xF, while
// OnlyRequestedParts has three invalid records but asks for stencil alone and expects 0x20.
INSTANTIATE_TEST_SUITE_P(
    Records, ClearCacheTest,
    ::testing::Values(CacheCase{"AllCached", 7, true, 5, true, 1.0f, true, 2, 5, 1.0, 2, 0},
                      CacheCase{"ColourDiffers", 7, true, 5, true, 1.0f, true, 2, 6, 1.0, 2, 0xF},
                      CacheCase{"ColourRecordInvalid", 1, false, 5, true, 1.0f, true, 2, 5, 1.0, 2, 0xF},
                      CacheCase{"DepthDiffers", 7, true, 5, true, 1.0f, true, 2, 5, 0.5, 2, 0x10},
                      CacheCase{"DepthRecordInvalid", 4, true, 5, false, 1.0f, true, 2, 5, 1.0, 2, 0x10},
                      CacheCase{"StencilDiffers", 7, true, 5, true, 1.0f, true, 2, 5, 1.0, 3, 0x20},
                      CacheCase{"StencilRecordInvalid", 2, true, 5, true, 1.0f, false, 2, 5, 1.0, 2, 0x20},
                      CacheCase{"OnlyRequestedParts", 2, false, 0, false, 0.0f, false, 0, 1, 1.0, 1, 0x20},
                      CacheCase{"DepthAsDoubleNotSingle", 4, true, 0, true, 0.1f, true, 0, 0, 0.1, 0, 0x10},
                      CacheCase{"EverythingNew", 7, false, 0, false, 0.0f, false, 0, 1, 1.0, 1, 0x3F}),
    [](const ::testing::TestParamInfo<CacheCase>& info) { return std::string(info.param.name); });

struct InvalidateCase {
  uint8_t depth_test, stencil_test;
  // The byte at +84 falls to 0 when either test is on; each valid byte falls only with its own
  // test. Depth test on and stencil test off therefore gives 0, 0, 1.
  uint8_t fresh, depth_valid, stencil_valid;  // depth object bytes afterwards, from 1, 1, 1
};
// gtest calls this to print a parameter. The casts matter, because a uint8_t would be streamed as
// a character.
void PrintTo(const InvalidateCase& c, std::ostream* os) {
  *os << "depth test " << int(c.depth_test) << " stencil test " << int(c.stencil_test);
}

class InvalidateTest : public ClearTest, public ::testing::WithParamInterface<InvalidateCase> {};

TEST_P(InvalidateTest, DropsColourRecordsAlwaysAndDepthRecordsWhileTested) {
  const InvalidateCase& c = GetParam();
  // The empty second slot has to be skipped without ending the walk: the targets in slots 2 and 3
  // must still lose their records.
  const uint32_t targets[4] = {kColour, 0, 0x40002000, 0x40003000};
  for (uint32_t i = 0; i < 4; ++i) {
    PutU32(kDisplayObjectTable + 4 * i, targets[i]);
    if (targets[i]) {
      PutU8(targets[i] + 84, 1);
      PutU8(targets[i] + 132, 1);
      // Set to 1 so that a routine treating colour targets like the depth object would be caught.
      PutU8(targets[i] + 133, 1);
    }
  }
  PutBytes(kDepth + 84, {1});
  PutBytes(kDepth + 133, {1, 1});
  PutU8(kDepthTestMirror, c.depth_test);
  PutU8(kStencilMirror, c.stencil_test);
  CallGuest(kInvalidate);
  for (uint32_t t : targets) {
    if (!t) continue;
    EXPECT_EQ(U8(t + 84), 0u);
    EXPECT_EQ(U8(t + 132), 0u);
    EXPECT_EQ(U8(t + 133), 1u) << "a colour target's depth byte is not touched";
  }
  EXPECT_EQ(U8(kDepth + 84), c.fresh);
  EXPECT_EQ(U8(kDepth + 133), c.depth_valid);
  EXPECT_EQ(U8(kDepth + 134), c.stencil_valid);
  EXPECT_TRUE(log().calls().empty());
}

INSTANTIATE_TEST_SUITE_P(Mirrors, InvalidateTest,
                         ::testing::Values(InvalidateCase{0, 0, 1, 1, 1}, InvalidateCase{1, 0, 0, 0, 1},
                                           InvalidateCase{0, 1, 0, 1, 0}, InvalidateCase{1, 1, 0, 0, 0}),
                         ::pugil::testing::CaseName());

}  // namespace
}  // namespace render_test
