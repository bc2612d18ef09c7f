// Animation players on clips and players the test lays out: the timeline position and its clamps, the reset
// outputs, transform keys with equal and spanning times (the spherical blend stubbed), parameter keys in each
// mode and step flag, and the advance of the time with its wraps in both directions.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "tests/guest/assets/models_test_support.h"

namespace {

using namespace models_test;

// The tests write a clip and a player straight into guest memory, call the routine under test and
// read the records back. The player holds the address of its clip, and its output entries start
// kOutputs bytes into its own record. Tests that evaluate also lay out two neighbouring keys and
// point the cursor of channel 0 at the first, since the key after the cursor is the one blended
// towards. The cursor routines are stubs that move nothing, so the advance tests judge them by the
// number of calls.
constexpr uint32_t kClip = 0x51000000u, kPlayer = 0x52000000u, kKeys = 0x51000400u;
constexpr uint32_t kOutputs = 64;  // 40 + 4 x 4 channels, rounded up to 16

class ModelsPlayerTest : public ModelsTest {
 protected:
  void SetUp() override {
    ModelsTest::SetUp();
    Stub(addr::Pose_ResetKeyCursors);
    Stub(addr::Pose_SeekKeyCursors);
    // The blend answers with a marker quaternion in its output record.
    Stub(addr::Quaternion_Slerp, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t lane = 0; lane < 4; ++lane) vela::StoreFloat(b, c.r3.u32 + 4 * lane, 0.5f + float(lane));
    });
  }
  // A clip of `format` with a duration, its format header at +56 and channel table at +80.
  void LayOutClip(uint32_t format, float duration, uint32_t channels) {
    PutU32(kClip, 65);
    PutU32(kClip + m::clip::kFormat, format);
    PutU32(kClip + m::clip::kChannels, channels);
    PutFloat(kClip + m::clip::kDuration, duration);
    PutU32(kClip + m::clip::kHeader, 56);
    PutU32(kClip + m::clip::kChannelTable, 80);
    // A stored position of (1, 2, 3) decodes to 1 x 2 + 100 = 102, 2 x 4 + 200 = 208 and 3 x 8 +
    // 300 = 324. The six floats fill 56 to 79, so they end where the channel table begins.
    PutFloats(kClip + 56, {2, 4, 8, 100, 200, 300});  // scale, then bias
  }
  void LayOutPlayer(uint32_t kind, uint32_t active, float time) {
    // The entry size has to match the kind: 32 bytes for a transform (two rows of four floats), 12
    // for a parameter (identifier, mode, value). Tests pass the same size to Entry.
    PutWords(kPlayer, {80, kind, kOutputs, 4, active, kClip, kind == 0 ? 32u : 12u, 0, 0});
    PutFloat(kPlayer + m::player::kTime, time);
  }
  // A key takes 16 bytes: position at +0, time at +6, rotation at +8. The next key of the channel
  // therefore goes at +16.
  void TransformKey(uint32_t at, int16_t x, int16_t y, int16_t z, uint16_t time, int16_t rx, int16_t ry,
                    int16_t rz, int16_t rw) {
    for (const int16_t v : {x, y, z}) {
      PutU16(at, uint16_t(v));
      at += 2;
    }
    PutU16(at, time);
    at += 2;
    for (const int16_t v : {rx, ry, rz, rw}) {
      PutU16(at, uint16_t(v));
      at += 2;
    }
  }
  // A key takes 8 bytes, and the value is raw bits: a float or an integer, depending on the
  // channel's mode.
  void ParameterKey(uint32_t at, uint16_t time, uint16_t flags, uint32_t value) {
    PutU16(at, time);
    PutU16(at + 2, flags);
    PutU32(at + 4, value);
  }
  int32_t Position() { return m::TimelinePosition(base(), kPlayer); }
  void Evaluate() {
    auto call = MakeCaller();
    m::AnimPlayer_Evaluate(call, ctx(), base(), kPlayer);
  }
  uint32_t Entry(uint32_t i, uint32_t size) const { return kPlayer + kOutputs + size * i; }
};

TEST_F(ModelsPlayerTest, TimelinePositionRoundsAndClamps) {
  LayOutClip(1, 2.0f, 1);
  struct Case {
    float time;
    // With a duration of 2, time 1.0 gives 0.5 x 65535 = 32767.5, and the rounding constant of 0.5
    // lifts it to 32768. Time 0.5 gives 16383.75 and so 16384.
    int32_t position;
  } cases[] = {{0.0f, 0}, {1.0f, 32768}, {2.0f, 65535}, {5.0f, 65535}, {-1.0f, 0}, {0.5f, 16384}};
  for (const auto& tc : cases) {
    LayOutPlayer(1, 1, tc.time);
    EXPECT_EQ(Position(), tc.position) << tc.time;
  }
  // A clip of no duration gives an infinite or undefined quotient: clamped, never a trap.
  LayOutClip(1, 0.0f, 1);
  // 1 / 0 is infinity, which goes to the upper limit; 0 / 0 below is not a number and goes to 0.
  LayOutPlayer(1, 1, 1.0f);
  EXPECT_EQ(Position(), 65535);
  LayOutPlayer(1, 1, 0.0f);
  EXPECT_EQ(Position(), 0);
}

TEST_F(ModelsPlayerTest, ResetOutputsByKind) {
  LayOutClip(1, 1.0f, 2);
  PutWords(kClip + 80, {1187, 0, 1188, 1});
  LayOutPlayer(1, 2, 0);
  // A leftover value in the third word shows that the reset clears it and does not merely set
  // identifier and mode.
  PutU32(Entry(0, 12) + 8, 0xDEAD);
  m::AnimPlayer_ResetOutputs(base(), kPlayer);
  EXPECT_EQ(U32(Entry(0, 12)), 1187u);
  EXPECT_EQ(U32(Entry(0, 12) + 4), 0u);
  EXPECT_EQ(U32(Entry(0, 12) + 8), 0u);
  EXPECT_EQ(U32(Entry(1, 12)), 1188u);
  EXPECT_EQ(U32(Entry(1, 12) + 4), 1u);

  LayOutPlayer(0, 1, 0);
  m::AnimPlayer_ResetOutputs(base(), kPlayer);
  EXPECT_EQ(Floats(Entry(0, 32), 8), std::vector<float>({0, 0, 0, 1, 0, 0, 0, 1}));

  // Other kinds and no active channels: nothing is written.
  for (const auto& [kind, active] : {std::pair{2u, 1u}, std::pair{0u, 0u}}) {
    // Kind 2 has an active channel but no known output layout, while kind 0 has a layout but no
    // channel to write.
    LayOutPlayer(kind, active, 0);
    const auto before = Snapshot();
    m::AnimPlayer_ResetOutputs(base(), kPlayer);
    EXPECT_TRUE(before.Changes().empty());
  }
}

TEST_F(ModelsPlayerTest, ResetOutputsTakesTheConstantsWhereEachImageKeepsThem) {
  for (const auto image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    // Every constant gets a value of its own, so the expected entry tells which one filled each
    // lane: the row constant the first four, zero the next three, one the last.
    PutFloats(guest::GA(m::kRowW), {7, 8, 9, 10});
    PutFloat(guest::GA(m::kZero), -0.0f);
    PutFloat(guest::GA(m::kOne), 2.0f);
    LayOutClip(0, 1.0f, 1);
    LayOutPlayer(0, 1, 0);
    m::AnimPlayer_ResetOutputs(base(), kPlayer);
    EXPECT_EQ(Floats(Entry(0, 32), 8), std::vector<float>({7, 8, 9, 10, -0.0f, -0.0f, -0.0f, 2}));
    // -0.0f compares equal to 0.0f, so only the sign bit proves that the zero was read from
    // memory.
    EXPECT_TRUE(std::signbit(Float(Entry(0, 32) + 16)));
  }
}

TEST_F(ModelsPlayerTest, TransformKeysWithEqualTimesGiveTheFirstKey) {
  LayOutClip(0, 1.0f, 1);
  LayOutPlayer(0, 1, 0.5f);
  PutU32(kPlayer + m::player::kCursors, kKeys);
  // Both keys stand at time 100, so the span is zero and no fraction can be formed from it.
  // Rotation is scaled by 1 / 16384, which turns 8192 into 0.5.
  TransformKey(kKeys, 1, 2, 3, 100, 16384, 0, -16384, 8192);
  TransformKey(kKeys + 16, 9, 9, 9, 100, 0, 0, 0, 0);
  Evaluate();
  EXPECT_EQ(Floats(Entry(0, 32), 3), std::vector<float>({102, 208, 324}));
  EXPECT_EQ(Floats(Entry(0, 32) + 16, 4), std::vector<float>({1, 0, -1, 0.5f}));
  EXPECT_TRUE(CallsTo(addr::Quaternion_Slerp).empty());
}

TEST_F(ModelsPlayerTest, TransformKeysBlendPositionAndRotation) {
  LayOutClip(0, 1.0f, 1);
  // Time 0.5 is position 32768 of the timeline; keys at 0 and 65535 give t = 32768 / 65535.
  LayOutPlayer(0, 1, 0.5f);
  PutU32(kPlayer + m::player::kCursors, kKeys);
  TransformKey(kKeys, 0, 0, 0, 0, 16384, 0, 0, 0);
  TransformKey(kKeys + 16, 10, 20, 30, 65535, 0, 16384, 0, 0);
  Evaluate();
  const double t = double(float(32768.0 / 65535.0));
  // The keys decode to x = 100 and x = 120, so the result is just above 110. The casts to float
  // follow the single precision rounding of each step.
  const float x = float(double(float(1.0 - t)) * 100 + double(float(t * 120)));
  EXPECT_FLOAT_EQ(Float(Entry(0, 32)), x);
  ASSERT_EQ(CallsTo(addr::Quaternion_Slerp).size(), 1u);
  const auto slerp = CallsTo(addr::Quaternion_Slerp)[0];
  EXPECT_EQ(Floats(slerp.r4(), 4), std::vector<float>({1, 0, 0, 0}));
  EXPECT_EQ(Floats(uint32_t(slerp.r[3]), 4), std::vector<float>({0, 1, 0, 0}));
  EXPECT_FLOAT_EQ(float(slerp.f[0]), float(t));
  // The stub's marker, and neither key's rotation, must end up in the rotation half of the entry.
  EXPECT_EQ(Floats(Entry(0, 32) + 16, 4), std::vector<float>({0.5f, 1.5f, 2.5f, 3.5f}));
}

TEST_F(ModelsPlayerTest, ParameterKeysByModeAndStepFlags) {
  constexpr uint32_t kHalf = 0x3F000000u;  // 0.5
  struct Case {
    const char* what;
    uint32_t mode;
    uint16_t flags, next_flags;
    uint32_t value, next_value;
    uint16_t next_time;
    uint32_t expected;
  } cases[] = {
      {"linear float half way", 0, 0, 0, std::bit_cast<uint32_t>(2.0f), std::bit_cast<uint32_t>(4.0f), 49152,
       std::bit_cast<uint32_t>(3.0f)},
      {"rounded integer", 1, 0, 0, 10, 21, 49152, 16},
      {"rounded negative integer", 1, 0, 0, uint32_t(-10), uint32_t(-21), 49152, uint32_t(-16)},
      {"held mode", 2, 0, 0, kHalf, 7, 49152, kHalf},
      {"step-out on the current key", 0, 2, 0, kHalf, 7, 49152, kHalf},
      {"step-in on the next key", 1, 0, 1, 5, 7, 49152, 5},
      {"keys at one time", 0, 0, 0, kHalf, 7, 16384, kHalf},
  };
  LayOutClip(1, 2.0f, 1);
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    LayOutPlayer(1, 1, 1.0f);  // position 32768: half way from key time 16384 to 49152
    PutU32(kPlayer + m::player::kCursors, kKeys);
    // Evaluation takes the mode from the output entry, where the reset normally puts it, so the
    // test can set it here without a channel table.
    PutWords(Entry(0, 12), {1187, tc.mode, 0});
    ParameterKey(kKeys, 16384, tc.flags, tc.value);
    ParameterKey(kKeys + 8, tc.next_time, tc.next_flags, tc.next_value);
    Evaluate();
    EXPECT_EQ(U32(Entry(0, 12) + 8), tc.expected);
  }
}

TEST_F(ModelsPlayerTest, AdvanceWrapsAndRewinds) {
  struct Case {
    const char* what;
    float duration, time, step, expected;
    bool wrapped, rewinds;
  } cases[] = {
      {"forward within", 1.0f, 0.25f, 0.25f, 0.5f, false, false},
      {"by zero", 1.0f, 0.5f, 0.0f, 0.5f, false, false},
      {"past the end", 1.0f, 0.9f, 0.25f, 0.9f + 0.25f - 1.0f, true, true},
      {"a negative step larger than the duration", 1.0f, 0.5f, -2.75f, 0.75f, true, false},
      {"to the end exactly", 1.0f, 0.5f, 0.5f, 0.0f, true, true},
      {"far beyond the duration", 1.0f, 0.5f, 3.0e9f, 0.0f, true, true},
      {"no duration", 0.0f, 0.5f, 0.25f, 0.0f, false, true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    LayOutClip(1, tc.duration, 1);
    // No channels are active, so the advance has no outputs to evaluate and needs no keys here.
    LayOutPlayer(1, 0, tc.time);
    Call(addr::AnimPlayer_Advance, {kPlayer}, tc.step);
    EXPECT_FLOAT_EQ(Float(kPlayer + m::player::kTime), tc.expected);
    EXPECT_EQ(U32(kPlayer + m::player::kWrapped), tc.wrapped ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Pose_ResetKeyCursors).size(), tc.rewinds ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Pose_SeekKeyCursors).size(), 1u);
    ClearCalls();
  }
}

TEST_F(ModelsPlayerTest, AdvanceLeavesAHeldOrClipLessPlayerAlone) {
  LayOutClip(1, 1.0f, 1);
  LayOutPlayer(1, 0, 0.5f);
  PutU32(kPlayer + m::player::kHold, 1);
  auto before = Snapshot();
  Call(addr::AnimPlayer_Advance, {kPlayer}, 0.25);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
  LayOutPlayer(1, 0, 0.5f);
  PutU32(kPlayer + m::player::kClip, 0);
  before = Snapshot();
  Call(addr::AnimPlayer_Advance, {kPlayer}, 0.25);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
  // Calls are not cleared between the two halves, so this covers the held player as well as the
  // one without a clip.
  EXPECT_TRUE(CallsTo(addr::Pose_SeekKeyCursors).empty());
}

}  // namespace
