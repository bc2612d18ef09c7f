// The arcade program's small native services on synthetic guest memory, their callees stubbed: the copy,
// the scaled clock, the trigonometry of an integer angle, rounding, the random top byte, the resource
// helpers, the first loading-frame routine and the do-nothing services.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "guest/console/crt_math/routines.h"
#include "guest/core/convert.h"
#include "guest/console/routines.h"
#include "guest/startup/arcade_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::ImageScope;

// Small routines are run one at a time, with arguments placed in registers by the test and results
// read from r3 or f1. The constants they load from program data are written in SetUp, so expected
// values follow from numbers seen here. Callees are replaced by stubs that feed chosen values or
// record what they got, while sine and cosine run through the real math routines. Snapshots taken
// before a call show that nothing but the expected bytes changed.
constexpr uint32_t kRandomLast = 0x83C3393Cu, kD0 = 0x83CD52CCu;
// An angle is turned into degrees as angle * 360 / 4096 and from there into radians with the
// factor below.
constexpr uint32_t kClockScale = 0x82008E6Cu, kAngleScale = 0x8200D0D0u, kAngleDivisor = 0x8200D0CCu;
constexpr uint32_t kRadianFactor = 0x8200D0A4u, kRoundingOffset = 0x82000AD8u;
constexpr uint32_t kShortestStep = 0x82000AA0u, kLongestStep = 0x82000D08u;

class ArcadeServicesTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::console_crt_math);
    InstallTable(guest::routine_lists::startup_arcade_services);
    PutFloat(kClockScale, 0.5f);
    PutFloat(kAngleScale, 360.0f);
    PutFloat(kAngleDivisor, 4096.0f);
    // Stored in single precision, so expected values must start from the rounded factor and not
    // from the double.
    PutFloat(kRadianFactor, float(M_PI / 180.0));
    PutFloat(kRoundingOffset, 0.5f);
    PutFloat(kShortestStep, 0.0f);
    PutFloat(kLongestStep, 0.1f);
  }
  // Other argument registers are the caller's job and must be set again before each call, as the
  // result overwrites r3. Recorded calls are not cleared here.
  uint32_t Call(uint32_t routine) {
    ctx().r1.u64 = kStackTop;
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // For routines that take and return a floating-point value in f1; integer arguments still go in
  // r3 beforehand.
  double CallF(uint32_t routine, double f1) {
    ctx().f1.f64 = f1;
    Call(routine);
    return ctx().f1.f64;
  }
};

TEST_F(ArcadeServicesTest, CopyMemoryCopiesTheCountAndReturnsTheDestination) {
  Stub(addr::Console_memcpy, [](vela::PPCContext& c, uint8_t* b) {
    guest::Console_memcpy(c, b);
    c.r3.u64 = 0x12345678u;  // whatever the copy leaves in r3, the service returns the destination
  });
  for (const uint32_t count : {0u, 1u, 7u, 64u}) {
    SCOPED_TRACE(count);
    // The destination is restored for each count, so bytes copied in the previous round can't pass
    // for this one's.
    PutBytes(0x40000000u, {1, 2, 3, 4, 5, 6, 7, 8});
    for (uint32_t i = 0; i < 64; ++i) PutU8(0x40001000u + i, uint8_t(0xA0 + i));
    ctx().r3.u64 = 0x40000000u;
    ctx().r4.u64 = 0x40001000u;
    ctx().r5.u64 = count;
    const auto before = Snapshot();
    EXPECT_EQ(Call(addr::ArcadeSvc_CopyMemory), 0x40000000u);
    // The allowed range is exactly the count, so one byte too many is reported, and with a count
    // of 0 only the stack may change.
    const auto changes = before.ChangesOutside({{0x40000000u, count}, {kStackTop - 0x1000u, 0x1000u}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(U8(0x40000000u + i), uint8_t(0xA0 + i));
  }
}

TEST_F(ArcadeServicesTest, ElapsedScaledScalesTheClockTimerInSinglePrecision) {
  const struct {
    uint64_t ms;
    float scale;
    uint32_t expected;
  } cases[] = {
      {0, 0.5f, 0},
      {1001, 0.5f, 500},                    // 500.5 truncates toward zero
      {16777217, 1.0f, 16777216},           // the count is rounded to single precision first
      {uint64_t(1) << 40, 1.0f, 0},         // a 64-bit result keeps only its low word
      {uint64_t(1) << 62, 4.0f, 0xFFFFFFFFu},  // too large for 64 bits: saturates, low word all ones
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ms);
    PutFloat(kClockScale, c.scale);
    Stub(addr::Timer_ElapsedMilliseconds, [&](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = c.ms; });
    ClearCalls();
    EXPECT_EQ(Call(addr::ArcadeSvc_ElapsedScaled), c.expected);
    ASSERT_EQ(CallsTo(addr::Timer_ElapsedMilliseconds).size(), 1u);
    // The routine passes the address of its own timer object, a fixed global.
    EXPECT_EQ(CallsTo(addr::Timer_ElapsedMilliseconds)[0].r3(), 0x83E09F30u);
  }
}

TEST_F(ArcadeServicesTest, TrigOfAnAngleGoesThroughTheScaledSineAndCosine) {
  const struct {
    int32_t angle;
    double sine, cosine;
  } cases[] = {
      {0, 0.0, 1.0},
      {1024, 1.0, 0.0},   // a quarter of 4096 units is 90 degrees
      {2048, 0.0, -1.0},
      {-1024, -1.0, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    // The cast leaves the upper half of r3 clear, so -1024 arrives as 0xFFFFFC00 and must be read
    // as a signed word to give -90 degrees.
    ctx().r3.u64 = uint32_t(c.angle);
    // f1 holds 7.0 on entry to show that the result depends on r3 alone.
    EXPECT_NEAR(CallF(addr::ArcadeSvc_TrigOfAngleA, 7.0), c.sine, 1e-6);
    ctx().r3.u64 = uint32_t(c.angle);
    EXPECT_NEAR(CallF(addr::ArcadeSvc_TrigOfAngleB, 7.0), c.cosine, 1e-6);
  }
  // Angle 0 must come out exact and not merely within the tolerance used above.
  ctx().r3.u64 = 0;
  EXPECT_EQ(CallF(addr::ArcadeSvc_TrigOfAngleA, 0.0), 0.0);
  ctx().r3.u64 = 0;
  EXPECT_EQ(CallF(addr::ArcadeSvc_TrigOfAngleB, 0.0), 1.0);
}

TEST_F(ArcadeServicesTest, ScaledSineAndCosineRoundToSinglePrecision) {
  for (const double x : {0.0, 30.0, 45.0, 123.25, -400.0}) {
    SCOPED_TRACE(x);
    // The radians are rounded to single precision before the sine is taken, and the sine is
    // rounded again. Leaving out the first rounding could change the last bits.
    const double y = double(float(x * double(float(M_PI / 180.0))));
    const double sine = CallF(addr::Math_SinScaled, x);
    EXPECT_EQ(sine, double(float(std::sin(y))));
    // A value that survives the trip through float unchanged was already single precision.
    EXPECT_EQ(double(float(sine)), sine);
    EXPECT_EQ(CallF(addr::Math_CosScaled, x), double(float(std::cos(y))));
  }
}

TEST_F(ArcadeServicesTest, RoundShiftedGivesAWholeNumber) {
  // The rounding routine of the game: toward zero after adding the offset with the value's sign.
  Stub(addr::ArcadeSvc_RoundToInt, [](vela::PPCContext& c, uint8_t*) {
    const double v = c.f1.f64;
    // The result sits in the low word with the upper half clear, so the caller has to convert it
    // as a signed 32-bit number.
    c.r3.u64 = uint32_t(guest::TruncToS32(v + std::copysign(0.5, v)));
  });
  // The offset 0.5 is subtracted before rounding: 2.75 becomes 2.25, then 2.75 after the stub's
  // half, and truncates to 2; 0.0 becomes -0.5, then -1.0. 3e9 saturates at 2147483647, which
  // turns into 2147483648 when converted to single precision.
  const struct {
    double in, out;
  } cases[] = {{0.0, -1.0}, {0.5, 0.0}, {2.0, 2.0}, {2.75, 2.0}, {-3.25, -4.0}, {1e9, 1e9}, {3e9, 2147483648.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    const double out = CallF(addr::ArcadeSvc_RoundShifted, c.in);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(out, std::trunc(out));
  }
}

TEST_F(ArcadeServicesTest, TopByteCopiesTheLastValuesTopByteIntoD0InBothImages) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    // The scope must be open before the tables and relocations are set, as they are meant for the
    // image running in this pass.
    ImageScope scope(image);
    const uint32_t shift = image == guest::Image::Base013 ? 0 : 0x518u;
    // The range takes in both words the routine uses, the last random value and D0.
    static const guest::DataRelocation kMoved[] = {{0x83C30000u, 0x83CE0000u, 0x518}};
    if (shift) guest::SetDataRelocations({kMoved, 1});
    InstallTable(guest::routine_lists::startup_arcade_services);
    Install(guest::addr_b::ArcadeRandom_TopByte, &guest::ArcadeRandom_TopByte);
    PutU32(kRandomLast + shift, 0xC3112233u);
    PutU32(kD0 + shift, 0x11223344u);
    const auto before = Snapshot();
    ctx().r1.u64 = kStackTop;
    CallGuest(guest::GA(addr::ArcadeRandom_TopByte));
    EXPECT_EQ(ctx().r3.u64, 0xC3u);
    // Only the lowest byte is replaced, 0x11223344 becoming 0x112233C3. Guest words are
    // big-endian, so that byte is at offset 3, the one address allowed to change below.
    EXPECT_EQ(U32(kD0 + shift), 0x112233C3u);
    CallGuest(guest::GA(addr::ArcadeRandom_TopByte));
    EXPECT_EQ(ctx().r3.u64, 0xC3u) << "the state does not move";
    const auto changes = before.ChangesOutside({{kD0 + shift + 3, 1}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(ArcadeServicesTest, ResourceHelpers) {
  PutU32(0x83E5EF7Cu, 0x40500000u);
  EXPECT_EQ(Call(addr::ResourceGroup_GetCurrent), 0x40500000u);
  // The reference count is at offset 88. It starts at its highest value to show that the increment
  // is plain 32-bit arithmetic with no saturation.
  PutU32(0x40600000u + 88, 0xFFFFFFFFu);
  ctx().r3.u64 = 0x40600000u;
  const auto before = Snapshot();
  EXPECT_EQ(Call(addr::Resource_AddRef), 0x40600000u);
  EXPECT_EQ(U32(0x40600000u + 88), 0u) << "the count wraps";
  const auto changes = before.ChangesOutside({{0x40600000u + 88, 4}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(ArcadeServicesTest, NativeDispatchThunkPassesItsArgumentsAndResult) {
  Stub(addr::NativeObj_Dispatch2048, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + c.r4.u32 + c.r5.u32; });
  ctx().r3.u64 = 1;
  ctx().r4.u64 = 20;
  ctx().r5.u64 = 300;
  EXPECT_EQ(Call(addr::NativeObj_Dispatch2048Thunk), 321u);
  ASSERT_EQ(CallsTo(addr::NativeObj_Dispatch2048).size(), 1u);
  // The link register still holds the test's own return address, so the thunk jumped to its target
  // without making a call of its own; the target returns straight to the test.
  EXPECT_EQ(CallsTo(addr::NativeObj_Dispatch2048)[0].lr, kTestReturn) << "a tail branch";
}

// The lap time is limited to the range from 0 to 0.1 seconds before it is passed on, so a stall or
// a backward timer can't give the pump an odd step.
TEST_F(ArcadeServicesTest, LoadingFramePumpsTheClampedFrameStep) {
  const struct {
    const char* name;
    float lap, pumped;
  } cases[] = {
      {"within the bounds", 0.016f, 0.016f},
      {"longer than the upper bound", 0.5f, 0.1f},
      {"a timer running backwards", -0.25f, 0.0f},
      {"exactly the upper bound", 0.1f, 0.1f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The lap is widened from float, so a value inside the bounds must reach the pump bit for bit.
    Stub(addr::Timer_LapSeconds, [&](vela::PPCContext& ctx, uint8_t*) { ctx.f1.f64 = double(c.lap); });
    Stub(addr::NotificationPump);
    ClearCalls();
    Call(addr::LoadingFrame_PumpNotifications);
    // Exactly two calls, the timer first, because its result is the pump's argument.
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].target, addr::Timer_LapSeconds);
    EXPECT_EQ(Calls()[0].r3(), 0x83E38128u);
    EXPECT_EQ(Calls()[1].target, addr::NotificationPump);
    EXPECT_EQ(Calls()[1].f[0], double(c.pumped));
  }
}

TEST_F(ArcadeServicesTest, DoNothingServicesKeepOrClearTheirFirstArgument) {
  const struct {
    uint32_t routine;
    uint64_t result;  // kFirst: r3 unchanged
  } kFirst = {0, ~0ull}, cases[] = {
      {addr::Stub_ReturnZero, 0},  {addr::Stub_Args1, ~0ull},       {addr::Stub_Args1Ret0, 0},
      {addr::Stub_Args1Ret0B, 0},  {addr::Stub_Args2, ~0ull},       {addr::Stub_Args2Ret0, 0},
      {addr::Stub_Args3, ~0ull},   {addr::Stub_Args3Ret0, 0},       {addr::Stub_Args5, ~0ull},
      {addr::Stub_Return65, 65},   {addr::Stub_ByteRet0, 0},        {addr::Stub_Bytes2Ret0, 0},
      {addr::Stub_WordByte, ~0ull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.routine);
    // Two different inputs tell a routine that keeps r3 from one that returns a constant.
    for (const uint64_t r3 : {0x12345678ull, 0xFFull}) {
      ctx().r3.u64 = r3;
      ctx().r4.u64 = 0x44;
      const auto before = Snapshot();
      // All ones in 64 bits is the mark for an unchanged r3. It can't clash with a real result,
      // because Call returns 32 bits.
      EXPECT_EQ(uint64_t(Call(c.routine)), c.result == kFirst.result ? r3 : c.result);
      EXPECT_EQ(ctx().r4.u64, 0x44u);
      // The whole of guest memory is compared, the stack included, so these routines may not even
      // save a register.
      EXPECT_TRUE(before.Changes().empty()) << DescribeChanges(before.Changes());
    }
  }
}

}  // namespace
