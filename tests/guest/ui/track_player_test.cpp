// The track player's records, registration and lookups, and the track clock over its tempo ramp.
#include <gtest/gtest.h>

#include <cmath>

#include "guest/ui/tracks/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Runs the registration, lookup and clock routines against records laid out by hand in guest
// memory. Registration stores the player's address in a fixed guest word, and the lookups and
// clock calls after it are given no player argument, so a test must register first. The blocks lie
// far apart so that a write to one can't land in another; kExtra is what the allocator stub hands
// out.
constexpr uint32_t kPlayer = 0x40010000u, kEntries = 0x40020000u, kExtra = 0x40100000u;
constexpr uint32_t kSettings = 0x848189D8u;

// Fills the fixed guest addresses with the floats the tests count on before any routine runs. The
// clock reads its position through a stub, so a test moves time by assigning position_ between
// calls.
class TrackPlayerTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tracks);
    // The first three values reappear in the expectations: 0.5 at player + 0x98, 4 at player +
    // 0x9C and 9 at settings + 8. With a period of 0.5 and four beats a bar lasts 2 seconds.
    PutFloat(0x82000AD8u, 0.5f);
    PutFloat(0x82000BFCu, 4.0f);
    PutFloat(0x820224F8u, 9.0f);
    PutFloat(0x82000AA0u, 0.0f);
    PutFloat(0x82000A30u, 1.0f);
    PutFloat(0x82000AE0u, 2.0f);
    PutFloat(0x82000A2Cu, -1.0f);
    PutFloat(0x8201F170u, float(2 * M_PI));
    Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kExtra; });
    Stub(addr::DebugOutputSink);
    Stub(addr::Float_GetConstantAA0, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = position_; });
    // Runs last because it needs the constants above in place.
    Call(guest::TrackPlayerSettings_Init, {kSettings});
  }
  // Passes its arguments as floats alone and takes the result from f1, where the float routines
  // leave it; r3 means nothing here.
  double FloatCall(vela::PPCFunc* fn, std::initializer_list<double> floats = {}) {
    Call(fn, {}, floats);
    return ctx().f1.f64;
  }
  double position_ = 0.0;
};

TEST_F(TrackPlayerTest, SettingsAndRegistration) {
  EXPECT_EQ(U32(kSettings), 2u);
  EXPECT_EQ(U32(kSettings + 4), 0u);
  EXPECT_EQ(Float(kSettings + 8), 9.0f);
  EXPECT_EQ(U32(kSettings + 12), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kSettings + 16), 0xFF0000FFu);
  // The count at settings + 4 sizes the extra block: 3 records of 540 bytes, 1620 in all.
  PutU32(kSettings + 4, 3);
  // The fill pattern tells a field that registration sets, even to zero, from one it leaves alone,
  // such as the word at 0x2C.
  for (uint32_t i = 0; i < 0xB4; i += 4) PutU32(kPlayer + i, 0x5A5A5A5Au);
  EXPECT_EQ(Call(guest::TrackPlayer_Register, {kPlayer}), 0u);
  EXPECT_EQ(U32(0x848189CCu), kPlayer);
  EXPECT_EQ(U32(kPlayer + 0x84), 0u);
  EXPECT_EQ(U32(kPlayer + 0x88), 1u);
  for (uint32_t f : {0x10u, 0x18u, 0x24u}) EXPECT_EQ(U32(kPlayer + f), 0xFFFFFFFEu);
  EXPECT_EQ(Float(kPlayer + 0x98), 0.5f);
  EXPECT_EQ(Float(kPlayer + 0x9C), 4.0f);
  EXPECT_EQ(U32(kPlayer + 0x2C), 0x5A5A5A5Au) << "the entry table is not the registration's";
  EXPECT_EQ(U32(kPlayer + 0x38), kExtra);
  EXPECT_EQ(CallsTo(addr::Mem_Alloc)[0].r3(), 3u * 540);
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t e = kExtra + 540 * i;
    EXPECT_EQ(U32(e), 0x64D48F7Fu);
    EXPECT_EQ(U32(e + 388), 2u);
    EXPECT_EQ(U32(e + 392), 0xFFFFFFFFu);
    EXPECT_EQ(U32(e + 396), 0u);
  }
  // A count of zero must also overwrite the kExtra pointer left by the first registration.
  PutU32(kSettings + 4, 0);
  ClearCalls();
  Call(guest::TrackPlayer_Register, {kPlayer});
  EXPECT_TRUE(CallsTo(addr::Mem_Alloc).empty());
  EXPECT_EQ(U32(kPlayer + 0x38), 0u);
}

TEST_F(TrackPlayerTest, WithoutAPlayerNothingIsReadThroughTheEmptyWord) {
  const auto before = Snapshot();
  EXPECT_EQ(Call(guest::TrackPlayer_Reset, {}), 0u);
  EXPECT_EQ(Call(guest::TrackPlayer_EntryAt, {0}), 0u);
  EXPECT_EQ(Call(guest::TrackPlayer_FindEntryById, {5}), 0u);
  EXPECT_EQ(FloatCall(guest::TrackClock_TimeToBeat, {0.0}), 0.0);
  EXPECT_EQ(FloatCall(guest::TrackClock_BeatPulse), 0.0);
  // The routines may use their stack; any other changed byte would be a write made without a
  // player.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(TrackPlayerTest, EntriesTransitionsAndColumns) {
  Call(guest::TrackPlayer_Register, {kPlayer});
  PutU32(kPlayer + 0x2C, 3);
  PutU32(kPlayer + 0x30, kEntries);
  PutU32(kPlayer + 0x80, 0xDEF);
  // The ids are 10, 11 and 11, so a search for 11 has two matches to choose from.
  for (uint32_t i = 0; i < 3; ++i) PutU32(kEntries + 540 * i, i == 2 ? 11 : 10 + i);
  EXPECT_EQ(Call(guest::TrackPlayer_EntryAt, {2}), kEntries + 1080);
  EXPECT_EQ(Call(guest::TrackPlayer_EntryAt, {3}), 0u);
  EXPECT_EQ(Call(guest::TrackPlayer_EntryAt, {uint64_t(-1)}), 0u);
  EXPECT_EQ(Call(guest::TrackPlayer_FindEntryById, {11}), kEntries + 540) << "the lower index of two";
  EXPECT_EQ(Call(guest::TrackPlayer_FindEntryById, {99}), 0u);
  const uint32_t e = kEntries;
  // Transitions are 140 bytes long with their id at + 4; the entry holds their address at 528 and
  // their number at 532.
  PutU32(e + 528, 0x40030000u);
  PutU32(e + 532, 2);
  PutU32(0x40030000u + 4, 0x111);
  PutU32(0x40030000u + 140 + 4, 0x222);
  EXPECT_EQ(Call(guest::TrackEntry_FindTransition, {e, 0x222}), 0x40030000u + 140);
  EXPECT_EQ(Call(guest::TrackEntry_FindTransition, {e, 0x333}), 0u);
  // Columns 0 and 1 hold 100 and 101 here, yet the cases expect all ones for them, as for 8 and
  // -1. An entry of zero gives the player's word at 0x80 instead.
  for (uint32_t c = 0; c < 8; ++c) PutU32(e + 388 + 4 * c, 100 + c);
  struct Case {
    uint32_t entry;
    int32_t column;
    uint32_t value;
  } const cases[] = {{e, 0, 0xFFFFFFFFu}, {e, 1, 0xFFFFFFFFu}, {e, 2, 102}, {e, 3, 103}, {e, 7, 107},
                     {e, 8, 0xFFFFFFFFu}, {e, -1, 0xFFFFFFFFu}, {0, 5, 0xDEF}};
  // Widening through int64_t keeps the sign, so -1 reaches the routine as a negative register and
  // not as a large positive number.
  for (const Case& c : cases) EXPECT_EQ(Call(guest::TrackEntry_ColumnValue, {c.entry, uint64_t(int64_t(c.column))}), c.value);
  PutU32(kPlayer + 0x04, 1);
  PutU32(kPlayer + 0x0C, 0x77);
  PutFloat(kPlayer + 0x98, 3.0f);
  EXPECT_EQ(Call(guest::TrackPlayer_Reset, {}), 0u);
  EXPECT_EQ(U32(kPlayer + 0x04), 0u);
  EXPECT_EQ(U32(kPlayer + 0x0C), 0x77u) << "the current entry stays";
  EXPECT_EQ(Float(kPlayer + 0x98), 0.5f);
  EXPECT_EQ(CallsTo(addr::DebugOutputSink).size(), 1u);
}

TEST_F(TrackPlayerTest, TheTempoRampAndItsInverse) {
  // The arguments are start rate, end rate, ramp length and time. Equal rates give 2 x 3 = 6, and
  // a ramp of length zero runs at the end rate at once, also 2 x 3.
  EXPECT_EQ(FloatCall(guest::TempoRamp_BeatsAt, {2.0, 2.0, 5.0, 3.0}), 6.0);
  EXPECT_EQ(FloatCall(guest::TempoRamp_BeatsAt, {1.0, 2.0, 0.0, 3.0}), 6.0);
  EXPECT_EQ(FloatCall(guest::TempoRamp_BeatsAt, {1.0, 2.0, 4.0, 0.0}), 0.0);
  EXPECT_EQ(FloatCall(guest::TempoRamp_BeatsAt, {1.0, 3.0, 2.0, 2.0}), 4.0) << "1 to 3 over 2 seconds";
  EXPECT_EQ(FloatCall(guest::TempoRamp_BeatsAt, {1.0, 3.0, 2.0, 3.0}), 7.0) << "then 3 a second";
  // All these times lie inside the ramp, where beats grow with the square of time: t = 1 gives 1 +
  // 0.5 = 1.5 beats. The inverse therefore needs a tolerance.
  for (double t : {0.25, 0.5, 1.0, 1.5, 1.9}) {
    const double n = FloatCall(guest::TempoRamp_BeatsAt, {1.0, 3.0, 2.0, t});
    EXPECT_NEAR(FloatCall(guest::TempoRamp_TimeOfBeat, {1.0, 3.0, 2.0, n}), t, 1e-5) << t;
  }
  // Past the ramp the inverse is linear again: 4 beats take 2 seconds, and the other 3 take one
  // more.
  EXPECT_EQ(FloatCall(guest::TempoRamp_TimeOfBeat, {1.0, 3.0, 2.0, 7.0}), 3.0);
  EXPECT_EQ(FloatCall(guest::TempoRamp_TimeOfBeat, {2.0, 2.0, 2.0, 3.0}), 1.5);
}

TEST_F(TrackPlayerTest, TheClockWithoutARamp) {
  Call(guest::TrackPlayer_Register, {kPlayer});
  PutFloat(kPlayer + 0xA0, 0.0f);  // no ramp
  // Exactly on a beat, the next one is a whole period away, not zero. The argument adds beats: 0.5
  // + 2 x 0.5 = 1.5.
  EXPECT_EQ(FloatCall(guest::TrackClock_TimeToBeat, {0.0}), 0.5);
  EXPECT_EQ(FloatCall(guest::TrackClock_TimeToBeat, {2.0}), 1.5);
  EXPECT_EQ(FloatCall(guest::TrackClock_TimeToBar, {0.0}), 2.0);
  EXPECT_EQ(FloatCall(guest::TrackClock_BeatPeriod), 0.5);
  EXPECT_EQ(FloatCall(guest::TrackClock_BarPulse), 1.0) << "H x 2 at position 0";
  // At 0.6 the beat at 0.5 is nearest and the next comes at 1.0. The remaining part of the beat is
  // 0.4 / 0.5 = 0.8.
  position_ = 0.6;
  EXPECT_NEAR(FloatCall(guest::TrackClock_TimeToBeat, {0.0}), 0.4, 1e-6);
  EXPECT_NEAR(FloatCall(guest::TrackClock_NearestBeatDistance), 0.1, 1e-6);
  EXPECT_NEAR(FloatCall(guest::TrackClock_BeatRemaining), 0.8, 1e-6);
  EXPECT_NEAR(FloatCall(guest::TrackClock_BarRemaining), 1.4 / 2.0, 1e-6);
  // A ramp duration without positive ramp lengths keeps the fixed period instead of looping.
  PutFloat(kPlayer + 0xB0, 3.0f);
  EXPECT_EQ(FloatCall(guest::TrackClock_BeatPeriod), 0.5);
}

TEST_F(TrackPlayerTest, TheClockOnARamp) {
  Call(guest::TrackPlayer_Register, {kPlayer});
  PutFloat(kPlayer + 0xA0, 1.0f);   // 1 beat a second
  PutFloat(kPlayer + 0xA4, 0.5f);   // to 2 beats a second
  PutFloat(kPlayer + 0xB0, 2.0f);   // over 2 seconds
  position_ = 1.0;                  // 1.25 beats in
  const double next = FloatCall(guest::TrackClock_TimeToBeat, {0.0});
  // The next whole beat is number 2, which solves t + t x t / 4 = 2, so t is about 1.464 and the
  // wait about 0.464. The clock must agree with the ramp's own inverse.
  EXPECT_NEAR(next + 1.0, FloatCall(guest::TempoRamp_TimeOfBeat, {1.0, 2.0, 2.0, 2.0}), 1e-6);
  EXPECT_GT(FloatCall(guest::TrackClock_BeatPeriod), 0.0);
}

}  // namespace
