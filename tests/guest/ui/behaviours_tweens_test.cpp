// The vector and rotation tweens: set-up, rates, updates with their apply and easing natives, the
// registrars and the transition-native look-up, and the two apply natives.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/behaviours/routines.h"
#include "guest/ui/script_objects/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace behaviours_tweens_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
using Words = std::vector<uint32_t>;

// kBlock holds an array of pointers to points, and the points themselves lie at kPoints, 16 bytes
// apart.
constexpr uint32_t kRecord = 0x40001000u, kBlock = 0x40002000u, kPoints = 0x40002100u, kOwner = 0x40003000u;
constexpr uint32_t kNatives = 0x8480BD88u, kApply = 0x82F00000u, kEase = 0x82F00010u, kOther = 0x82F00020u;
constexpr uint32_t kMode1 = 0x82F00030u, kMode2 = 0x82F00040u;
// Indices into the native table at kNatives. Records keep the apply and easing natives as such
// indices, but the update native as a function address.
constexpr uint32_t kApplyIndex = 1, kEaseIndex = 2, kWrongIndex = 3, kEmptyIndex = 4, kMode1Index = 5;
constexpr uint32_t kMode2Index = 6, kRotApplyIndex = 7;
// State bits in byte 111 of a record. The updates treat a new record differently from a linked or
// running one.
constexpr uint8_t kLinked = 8, kNew = 16, kRunning = 32;

class TweenTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_behaviours);
    InstallTable(guest::routine_lists::ui_script_objects);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    // The ends of a narrow band, 0.0001 to 0.001, in which the rate calculations treat small
    // values specially. Values below the band are used as they are.
    PutFloat(0x8201EB70u, 0.0001f);
    PutFloat(0x82004BCCu, 0.001f);
    // A table entry is 12 bytes: signature, function, zero. The set-ups compare the signature with
    // the one a role needs: 214 applies a vector, 207 applies a rotation, 29 eases and 20 updates.
    PutWords(kNatives + 12 * kApplyIndex, {214, kApply, 0});
    PutWords(kNatives + 12 * kEaseIndex, {29, kEase, 0});
    PutWords(kNatives + 12 * kWrongIndex, {20, kOther, 0});
    PutWords(kNatives + 12 * kEmptyIndex, {214, kOther, 0});
    PutWords(kNatives + 12 * kMode1Index, {20, kMode1, 0});
    PutWords(kNatives + 12 * kMode2Index, {20, kMode2, 0});
    PutWords(kNatives + 12 * kRotApplyIndex, {207, kApply, 0});
    // Cached indices in the order empty apply native, then the update natives of modes 0, 1 and 2.
    // For vectors mode 0 shares the native of mode 1, while for rotations, in the block below, it
    // shares that of mode 2.
    PutWords(0x8484B618u, {kEmptyIndex, kMode1Index, kMode1Index, kMode2Index});  // empty, modes 0..2
    PutWords(0x8484B608u, {kEmptyIndex, kMode2Index, kMode1Index, kMode2Index});
    Stub(kApply, [this](vela::PPCContext& c, uint8_t* m) {
      applied_.push_back({vela::LoadFloat(m, c.r3.u32), vela::LoadFloat(m, c.r3.u32 + 4), vela::LoadFloat(m, c.r3.u32 + 8)});
    });
    // Squares the progress in f3, so eased results are easy to tell from linear ones: 0.5 becomes
    // 0.25.
    Stub(kEase, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = c.f3.f64 * c.f3.f64; });
    Stub(kOther);
    // Stores the plain reciprocal as the rate at the start of the record, so a duration of 0.5
    // gives a rate of 2.
    Stub(addr::VectorTween_RateFromDuration, [](vela::PPCContext& c, uint8_t* m) {
      vela::StoreFloat(m, c.r3.u32, float(1.0 / c.f1.f64));
    });
  }
  // An empty list writes a null pointer for that point. Callers give four entries, because a
  // pointer left out would keep its value from an earlier call.
  void Points(std::initializer_list<std::vector<float>> points) {
    uint32_t k = 0;
    for (const auto& p : points) {
      if (p.empty()) {
        PutU32(kBlock + 4 * k, 0);
      } else {
        for (uint32_t i = 0; i < p.size(); ++i) PutFloat(kPoints + 16 * k + 4 * i, p[i]);
        PutU32(kBlock + 4 * k, kPoints + 16 * k);
      }
      ++k;
    }
  }
  // VectorTween_Setup: r5 mode, r7 apply, r8 rate mode, r9 blocking, r10 easing, f1 amount, f2 start.
  void SetupVector(uint32_t mode, uint32_t apply, uint32_t rate_mode, uint32_t blocking, uint32_t easing,
                   double amount, double start) {
    Call(guest::VectorTween_Setup, {kRecord, kBlock, mode, 0, apply, rate_mode, blocking, easing}, {amount, start});
  }
  // The first three floats given to the apply native at each call, copied at once because the
  // pointer may refer to a temporary.
  std::vector<std::vector<float>> applied_;
};

// Covers the record layout: rate at 0, four points of three floats from 4, mode at 52, apply index
// at 56, flags at 60, easing index at 64, update function at 92 and elapsed time at 96.
TEST_F(TweenTest, VectorSetUpCopiesPointsAndChecksItsNatives) {
  Points({{1, 2, 3}, {4, 5, 6}, {}, {7, 8, 9}});
  // The filler shows that the zeros of the null third point are written by the set-up and were not
  // there before.
  for (uint32_t i = 0; i < 112; ++i) PutU8(kRecord + i, 0x5A);
  SetupVector(3, kApplyIndex, 0, 0, kEaseIndex, 0.5, 0.5);
  const float want[12] = {1, 2, 3, 4, 5, 6, 0, 0, 0, 7, 8, 9};
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(Float(kRecord + 4 + 4 * i), want[i]) << i;
  EXPECT_EQ(U32(kRecord + 52), 1u) << "mode 3 becomes 1";
  EXPECT_EQ(Float(kRecord), 2.0f);
  // The start is given as progress but stored as time: 0.5 / 2.0 = 0.25. The update multiplies by
  // the rate again and gets back 0.5.
  EXPECT_EQ(Float(kRecord + 96), 0.25f) << "start progress over the rate";
  EXPECT_EQ(U32(kRecord + 92), kMode1);
  EXPECT_EQ(U32(kRecord + 56), kApplyIndex);
  EXPECT_EQ(U32(kRecord + 64), kEaseIndex);
  // Flags without blocking. Blocking adds the value 2, which makes the 7 checked below.
  EXPECT_EQ(U32(kRecord + 60), 5u);
  // Natives of the wrong signature: the empty apply native, no easing; blocking sets bit 2; mode 2 kept.
  SetupVector(2, kWrongIndex, 0, 1, kApplyIndex, 1.0, 0.0);
  EXPECT_EQ(U32(kRecord + 52), 2u);
  EXPECT_EQ(U32(kRecord + 92), kMode2);
  EXPECT_EQ(U32(kRecord + 56), kEmptyIndex);
  EXPECT_EQ(U32(kRecord + 64), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kRecord + 60), 7u);
  // An index of 0xFFFFFFFF means no native: apply falls back to the empty one, and easing stays
  // unset.
  SetupVector(1, 0xFFFFFFFFu, 0, 0, 0xFFFFFFFFu, 1.0, 0.0);
  EXPECT_EQ(U32(kRecord + 56), kEmptyIndex);
  EXPECT_EQ(U32(kRecord + 64), 0xFFFFFFFFu);
}

// The rate is speed over distance, and both the distance and the resulting rate are raised to
// 0.001 when they lie between 0.0001 and 0.001.
TEST_F(TweenTest, RateFromSpeedRaisesOnlyValuesInsideTheBand) {
  struct Case {
    float dx, speed, want;
  };
  // In order: 10 / 5 = 2; distance 0.0005 is raised, so 0.001 / 0.001 = 1; distance 0.00005 is
  // below the band, so 0.001 / 0.00005 = 20; rate 0.05 / 100 = 0.0005 is raised to 0.001; rate
  // 0.00001 is below the band and stays.
  for (const Case& c : {Case{5.0f, 10.0f, 2.0f}, Case{0.0005f, 0.001f, 1.0f}, Case{0.00005f, 0.001f, 20.0f},
                        Case{100.0f, 0.05f, 0.001f}, Case{1.0f, 0.00001f, 0.00001f}}) {
    Points({{0, 1, 1}, {c.dx, 1, 1}, {}, {}});
    SetupVector(1, kApplyIndex, 1, 0, 0xFFFFFFFFu, c.speed, 0.0);
    // The tolerance scales with the expected value, since the wanted rates run from 0.00001 to 20.
    EXPECT_NEAR(Float(kRecord), c.want, c.want * 1e-5) << c.dx << " " << c.speed;
  }
  // Writes the points straight into the record: start at zero and end at (3, 4, 0), so the
  // distance is 5 and speed 10 gives 2. This shows that the length uses more than one axis.
  for (uint32_t i = 0; i < 6; ++i) PutFloat(kRecord + 4 + 4 * i, i == 3 ? 3.0f : i == 4 ? 4.0f : 0.0f);
  Call(guest::VectorTween_RateFromSpeed, {kRecord}, {10.0});
  EXPECT_EQ(Float(kRecord), 2.0f);
}

// Steps one record through its states by writing the time and the state bits directly. The time
// step is zero, so the progress is exactly the stored time times the rate.
TEST_F(TweenTest, VectorUpdateAppliesEasedValuesAndTheExactEnd) {
  Points({{0, 0, 0}, {4, 8, -4}, {}, {}});
  SetupVector(1, kApplyIndex, 0, 1, kEaseIndex, 1.0, 0.0);
  PutU8(kRecord + 111, kRunning);
  PutFloat(kRecord + 96, 0.5f);
  // The update returns 1 while a blocking tween runs, 2 while one that does not block runs, and 3
  // when it has ended. Progress 0.5 is eased to 0.25, which gives (1, 2, -1).
  EXPECT_EQ(Call(guest::VectorTween_Update, {kRecord, kOwner}, {0.0}), 1u) << "blocking";
  ASSERT_EQ(applied_.size(), 1u);
  EXPECT_EQ(applied_[0], (std::vector<float>{1, 2, -1})) << "a quarter of the way";
  const auto apply = CallsTo(kApply)[0];
  EXPECT_EQ(apply.r4(), kOwner);
  EXPECT_EQ(apply.r5(), kRecord);
  EXPECT_EQ(CallsTo(kEase)[0].f[0], 0.0);
  EXPECT_EQ(CallsTo(kEase)[0].f[1], 1.0);
  EXPECT_EQ(CallsTo(kEase)[0].f[2], 0.5);
  // Time 1 at rate 1 reaches the end. The stored end point is applied directly, so easing cannot
  // shift the final value.
  PutFloat(kRecord + 96, 1.0f);
  EXPECT_EQ(Call(guest::VectorTween_Update, {kRecord, kOwner}, {0.0}), 3u);
  EXPECT_EQ(applied_.back(), (std::vector<float>{4, 8, -4}));
  EXPECT_EQ(CallsTo(kEase).size(), 1u) << "the end is not eased";
  ClearCalls();
  // A record still marked new is skipped: nothing is applied, and the result is 2 although the
  // blocking flag is set.
  PutU8(kRecord + 111, kNew);
  EXPECT_EQ(Call(guest::VectorTween_Update, {kRecord, kOwner}, {0.0}), 2u);
  EXPECT_TRUE(Calls().empty());
  // A linked record without the running bit is still updated. With flags 5 it does not block, and
  // without easing a time of 0.25 gives the same quarter.
  PutU8(kRecord + 111, kLinked);
  PutU32(kRecord + 60, 5);
  PutU32(kRecord + 64, 0xFFFFFFFFu);
  PutFloat(kRecord + 96, 0.25f);
  EXPECT_EQ(Call(guest::VectorTween_Update, {kRecord, kOwner}, {0.0}), 2u);
  EXPECT_EQ(applied_.back(), (std::vector<float>{1, 2, -1}));
}

// The mode change rewrites both the mode word and the update function, which must agree. The same
// call still applies a step: half of the way from 0 to 2 is 1.
TEST_F(TweenTest, TheModeTwoNativeSwitchesToModeOne) {
  Points({{0, 0, 0}, {2, 2, 2}, {}, {}});
  SetupVector(2, kApplyIndex, 0, 0, 0xFFFFFFFFu, 1.0, 0.0);
  PutU8(kRecord + 111, kRunning);
  PutFloat(kRecord + 96, 0.5f);
  EXPECT_EQ(Call(guest::VectorTween_UpdateMode2, {kRecord, kOwner}, {0.0}), 2u);
  EXPECT_EQ(U32(kRecord + 52), 1u);
  EXPECT_EQ(U32(kRecord + 92), kMode1);
  EXPECT_EQ(applied_.back(), (std::vector<float>{1, 1, 1}));
}

TEST_F(TweenTest, DurationAndRotationRate) {
  struct Case {
    float rate, want;
  };
  // The duration is 1 / rate, but a rate inside the band gives 0. The upper end is outside the
  // band, so 0.001 gives 1000, and 0.00005 below it gives 20000.
  for (const Case& c : {Case{2.0f, 0.5f}, Case{0.0005f, 0.0f}, Case{0.00005f, 20000.0f}, Case{0.001f, 1000.0f}}) {
    PutFloat(kRecord, c.rate);
    Call(guest::ScriptTaskArgs_Rate, {kRecord});
    EXPECT_FLOAT_EQ(float(ctx().f1.f64), c.want) << c.rate;
  }
  // Here a duration inside the band is raised to 0.001 instead, so 0.0005 gives a rate of 1000.
  // The rotation keeps its rate at offset 64.
  for (const Case& c : {Case{4.0f, 0.25f}, Case{0.0005f, 1000.0f}, Case{0.00005f, 20000.0f}}) {
    Call(guest::RotationTween_SetDuration, {kRecord}, {c.rate});
    EXPECT_FLOAT_EQ(Float(kRecord + 64), c.want) << c.rate;
  }
}

// Covers the rotation record: start quaternion at 0, end at 16, rate at 64, mode at 68, apply
// index at 72, flags at 76 and easing index at 80. Its update function and time share the offsets
// of the vector tween.
TEST_F(TweenTest, RotationSetUpAndUpdate) {
  Points({{0, 0, 0, 1}, {}, {}, {}});
  // Modes other than 1 are stored as 2. Mode 1 comes last because the checks after the loop read
  // the record it leaves.
  for (const auto& [mode, want] : {std::pair<uint32_t, uint32_t>{3, 2}, {0, 2}, {1, 1}}) {
    Call(guest::RotationTween_Setup, {kRecord, kBlock, mode, 0, kRotApplyIndex, kEaseIndex}, {2.0, 0.5});
    EXPECT_EQ(U32(kRecord + 68), want);
  }
  EXPECT_EQ(U32(kRecord + 92), kMode1) << "mode 1 takes the mode-1 native";
  // A null end point is replaced by the identity quaternion (0, 0, 0, 1).
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Float(kRecord + 16 + 4 * i), i == 3 ? 1.0f : 0.0f) << "identity";
  EXPECT_EQ(Float(kRecord + 64), 0.5f);
  // Duration 2 gives rate 0.5, and start progress 0.5 over that rate is a time of 1.
  EXPECT_EQ(Float(kRecord + 96), 1.0f);
  EXPECT_EQ(U32(kRecord + 72), kRotApplyIndex);
  EXPECT_EQ(U32(kRecord + 80), kEaseIndex);
  EXPECT_EQ(U32(kRecord + 76), 5u);
  Call(guest::RotationTween_Setup, {kRecord, kBlock, 2, 0, kApplyIndex, kWrongIndex}, {2.0, 0.0});
  EXPECT_EQ(U32(kRecord + 72), kEmptyIndex) << "a vector apply native does not apply a rotation";
  EXPECT_EQ(U32(kRecord + 80), 0xFFFFFFFFu);

  // The stub produces no quaternion, so the checks look at its arguments and not at the applied
  // value.
  Stub(addr::Quaternion_Slerp);
  Call(guest::RotationTween_Setup, {kRecord, kBlock, 2, 0, kRotApplyIndex, kEaseIndex}, {2.0, 0.0});
  PutU8(kRecord + 111, kRunning);
  // Time 1 at rate 0.5 is progress 0.5, which the easing squares to 0.25.
  PutFloat(kRecord + 96, 1.0f);
  EXPECT_EQ(Call(guest::RotationTween_Update, {kRecord, kOwner}, {0.0}), 2u);
  const auto slerp = CallsTo(addr::Quaternion_Slerp);
  ASSERT_EQ(slerp.size(), 1u);
  EXPECT_EQ(slerp[0].r4(), kRecord);
  EXPECT_EQ(slerp[0].r[3], kRecord + 16);
  EXPECT_EQ(slerp[0].f[0], 0.25) << "eased from 0.5";
  ASSERT_EQ(CallsTo(kApply).size(), 1u);
  EXPECT_EQ(CallsTo(kApply)[0].r3() == slerp[0].r3(), false) << "the apply native gets a copy";
  PutFloat(kRecord + 96, 2.0f);
  // Changes the end so that it differs from the identity start. Applying 0.5 then proves that the
  // end was read from the record.
  PutFloat(kRecord + 16, 0.5f);
  EXPECT_EQ(Call(guest::RotationTween_Update, {kRecord, kOwner}, {0.0}), 3u);
  EXPECT_EQ(applied_.back()[0], 0.5f) << "the exact end quaternion";
  EXPECT_EQ(CallsTo(addr::Quaternion_Slerp).size(), 1u);
  // The mode-1 native switches to mode 2.
  PutFloat(kRecord + 96, 0.0f);
  EXPECT_EQ(Call(guest::RotationTween_UpdateMode1, {kRecord, kOwner}, {0.0}), 2u);
  EXPECT_EQ(U32(kRecord + 68), 2u);
  EXPECT_EQ(U32(kRecord + 92), kMode2);
}

// The stub numbers the registrations from 40, which lets the cached blocks be checked against the
// order of the calls.
TEST_F(TweenTest, RegistrarsAndTheTransitionNatives) {
  uint32_t next = 40;
  Stub(addr::RegisterNativeByName, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = next++; });
  Call(guest::RegisterVectorTweenNatives, {});
  Call(guest::RegisterRotationTweenNatives, {});
  const auto regs = CallsTo(addr::RegisterNativeByName);
  ASSERT_EQ(regs.size(), 6u);
  const uint32_t want[6][3] = {{0x82027F94u, 20, addr::VectorTween_Update},
                               {0x82027F6Cu, 20, addr::VectorTween_UpdateMode2},
                               {0x82027F38u, 214, addr::DebugOutputSink},
                               {0x82028018u, 20, addr::RotationTween_UpdateMode1},
                               {0x82027FF0u, 20, addr::RotationTween_Update},
                               {0x82027FB8u, 207, addr::DebugOutputSink}};
  for (uint32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(regs[i].r3(), want[i][0]);
    EXPECT_EQ(regs[i].r4(), want[i][1]);
    EXPECT_EQ(regs[i].r5(), want[i][2]);
  }
  // The vector block reads 42, 40, 40, 41 and the rotation block 45, 44, 43, 44: the empty native
  // first, then modes 0 to 2. SetUp fills its two blocks in the same layout, so a change here must
  // be made there too.
  EXPECT_EQ(U32(0x8484B618u), 42u);
  EXPECT_EQ(U32(0x8484B61Cu), 40u);
  EXPECT_EQ(U32(0x8484B620u), 40u);
  EXPECT_EQ(U32(0x8484B624u), 41u);
  EXPECT_EQ(U32(0x8484B608u), 45u);
  EXPECT_EQ(U32(0x8484B60Cu), 44u);
  EXPECT_EQ(U32(0x8484B610u), 43u);
  EXPECT_EQ(U32(0x8484B614u), 44u);

  PutWords(0x83A4F268u, {0x11, 0x22, 0x33, 0x44});
  Stub(addr::NativeTable_FindByHash, [](vela::PPCContext& c, uint8_t*) {
    // Returns the hash plus one as the index, and no match for 0x33, so the third word shows that
    // a failed look-up is stored as 0xFFFFFFFF.
    c.r3.u64 = c.r3.u32 == 0x33 ? 0xFFFFFFFFu : c.r3.u32 + 1;
  });
  Call(guest::ResolveTransitionNatives, {});
  EXPECT_EQ(U32(0x8484B5D4u), 0x12u);
  EXPECT_EQ(U32(0x8484B5D8u), 0x23u);
  EXPECT_EQ(U32(0x8484B5DCu), 0xFFFFFFFFu);
  EXPECT_EQ(U32(0x8484B5E0u), 0x45u);
}

// Both apply natives must make the same four flag calls after their setter. Comparing the whole
// call list checks the order and rules out extra calls, including the second 0x8000000.
TEST_F(TweenTest, ApplyNativesSetTheVectorThenTheFlags) {
  for (uint32_t a : {addr::UIObject_SetVector0, addr::UIObject_SetVector16, addr::UIObject_SetFlags}) Stub(a);
  for (const auto& [fn, setter] : {std::pair<vela::PPCFunc*, uint32_t>{guest::TweenApply_Vector0, addr::UIObject_SetVector0},
                                   {guest::TweenApply_Vector16, addr::UIObject_SetVector16}}) {
    ClearCalls();
    Call(fn, {kPoints, kOwner, kRecord});
    EXPECT_EQ(pugil::testing::Targets(Calls()), (Words{setter, addr::UIObject_SetFlags, addr::UIObject_SetFlags,
                                                       addr::UIObject_SetFlags, addr::UIObject_SetFlags}));
    EXPECT_EQ(Calls()[0].r3(), kOwner);
    EXPECT_EQ(Calls()[0].r4(), kPoints);
    Words flags;
    for (uint32_t i = 1; i < 5; ++i) {
      EXPECT_EQ(Calls()[i].r3(), kOwner);
      flags.push_back(Calls()[i].r4());
    }
    EXPECT_EQ(flags, (Words{0x8000, 0x8000000, 0x4000, 0x8000000}));
  }
}

// The native finds its target by table index and shifts the other arguments down by one: vector,
// owner, record. The vector goes as a copy, so its address differs while its value is the same.
TEST_F(TweenTest, CallNativeApplyPassesACopy) {
  PutFloat(kPoints, 9.0f);
  Call(guest::Native_CallWithVector, {kApplyIndex, kPoints, kOwner, kRecord});
  const auto apply = CallsTo(kApply);
  ASSERT_EQ(apply.size(), 1u);
  EXPECT_NE(apply[0].r3(), kPoints);
  EXPECT_EQ(applied_[0][0], 9.0f);
  EXPECT_EQ(apply[0].r4(), kOwner);
  EXPECT_EQ(apply[0].r5(), kRecord);
}

TEST_F(TweenTest, InitialisersOfTheTweenRecords) {
  // The filler makes the zeros checked below evidence that the initialiser writes them.
  for (uint32_t i = 0; i < 112; ++i) PutU8(kRecord + i, 0x5A);
  Call(guest::Behaviour_InitVectorTween, {kRecord});
  EXPECT_EQ(U32(kRecord + 92), addr::VectorTween_Update);
  EXPECT_EQ(U32(kRecord + 60), 0u);
  EXPECT_EQ(U32(kRecord + 84), 0u);
  // 0xFFFF marks a record that has no slot yet.
  EXPECT_EQ(U16(kRecord + 108), 0xFFFFu);
  // Despite its general name, this initialiser sets up a rotation tween, as the update function
  // shows.
  Call(guest::HandleTable112Record_InitB, {kRecord});
  EXPECT_EQ(U32(kRecord + 92), addr::RotationTween_Update);
}

}  // namespace behaviours_tweens_test
