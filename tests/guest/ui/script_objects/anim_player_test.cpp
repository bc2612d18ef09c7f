// The UI object natives that remain, the branches to the animation player natives and the player helpers:
// speed, pause, time scale and the three player lists of the game record.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/script_objects/routines.h"
#include "tests/support/guest_fixture.h"

namespace anim_player_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

// Guest routines for UI objects and animation players run against stubs, and the tests check which
// target was reached, with which registers, and which bytes changed. SetUp links an object to its
// method table at +0 and its record at +0x10, and writes the three float constants the player
// routines load. The targets of the branches and the list and part helpers are stubbed, so a
// stubbed call leaves guest memory unchanged. Snapshots taken just before a call confirm that a
// routine writes only the field it should.
constexpr uint32_t kObject = 0x40200000u, kRecord = 0x40210000u, kTable = 0x40220000u;
constexpr uint32_t kPlayer = 0x40300000u, kPartA = 0x40310000u, kPartB = 0x40320000u;
constexpr uint32_t kGame = 0x40400000u;
constexpr uint32_t kSlot224 = 0x82F00000u;
// Addresses of floats, not the values: SetUp stores 0.0, 0.001 and 0.01 there. Without those
// writes the speed and scale tests would compare against whatever the memory holds.
constexpr uint32_t kZero = 0x82000AA0u, kStillSpeed = 0x82000A2Cu, kLeast = 0x82004BCCu;
// The first two are offsets in a player, the third is an offset in one of its parts.
constexpr uint32_t kTimeScale = 0x14, kSpeed = 0x20, kPartRate = 0x8;

// Common guest state for these tests. Players, parts and the game record are not prepared here, so
// a test that needs them writes them itself.
class AnimPlayerTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_script_objects);
    PutFloat(kZero, 0.0f);
    PutFloat(kStillSpeed, 0.001f);
    PutFloat(kLeast, 0.01f);
    PutU32(kObject, kTable);
    PutU32(kObject + 0x10, kRecord);
    PutU32(kTable + 224, kSlot224);
    Stub(kSlot224);
    Stub(addr::AnimPart_SetRate);
    Stub(addr::IntrusiveList_Remove);
    Stub(addr::UIObject_FindByNameChainTemp);
    // Stubbing the final targets limits the branch test to the jump itself and lets the recorded
    // registers show what was passed through.
    for (uint32_t target : {addr::AnimPlayer_NativeRelease, addr::AnimPlayer_NativeSetTimeScale,
                            addr::AnimPlayer_NativeSetSpeed, addr::AnimPlayer_NativePause}) {
      Stub(target);
    }
  }
};

TEST_F(AnimPlayerTest, TheMarkNativeSetsOneRecordByte) {
  // The snapshot proves the width of the write: one byte becomes 0xFF and the bytes next to it
  // stay.
  const auto before = Snapshot();
  CallWith(addr::Native_SetRecordByte60, {kObject});
  EXPECT_EQ(U8(kRecord + 60), 0xFFu);
  EXPECT_TRUE(before.ChangesOutside({{kRecord + 60, 1}}).empty());
}

TEST_F(AnimPlayerTest, TheSlotNativeHandsItsArgumentsOnWithR6Clear) {
  // Junk goes into r6 so that the 0 expected later can only come from the native clearing it. f1
  // is set to show that the float argument passes through untouched.
  ctx().r6.u64 = 0x1234;
  ctx().f1.f64 = 2.5;
  CallWith(addr::Native_CallObjectSlot224, {kObject, 77});
  const auto calls = CallsTo(kSlot224);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].r3(), kObject);
  EXPECT_EQ(calls[0].r4(), 77u);
  EXPECT_EQ(calls[0].r6(), 0u);
  EXPECT_DOUBLE_EQ(calls[0].f[0], 2.5);
  // The link register still holds the test's own return address, so the slot returns straight to
  // the caller of the native.
  EXPECT_EQ(calls[0].lr, GuestTest::kTestReturn) << "a tail call";
}

TEST_F(AnimPlayerTest, TheHandlerNativeNeedsAnObjectAndAKind) {
  // The kind is in bits 26 to 29 of the word at +80, mask 0x3C000000. 0xC3FFFFFF has all the other
  // bits set and still does not run, while 0x04000005 has just one kind bit and does. The first
  // row has a valid kind, so the null object alone stops it.
  struct Case {
    uint32_t object, reference;
    bool runs;
  } const cases[] = {{0, 0x3C000001u, false},
                     {kObject, 0x0003FFFFu, false},
                     {kObject, 0xC3FFFFFFu, false},
                     {kObject, 0x04000005u, true},
                     {kObject, 0x3C000000u, true}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU32(kObject + 80, c.reference);
    CallWith(addr::Native_InvokeObjectHandler, {c.object, 9});
    const auto calls = CallsTo(addr::UIObject_FindByNameChainTemp);
    ASSERT_EQ(calls.size(), c.runs ? 1u : 0u) << std::hex << c.reference;
    if (!c.runs) continue;
    // The handler lookup receives the address of the reference inside the object, not the word
    // stored there.
    EXPECT_EQ(calls[0].r3(), kObject + 80);
    EXPECT_EQ(calls[0].r4(), 9u);
    EXPECT_EQ(calls[0].r5(), 0u);
  }
}

TEST_F(AnimPlayerTest, TheFourBranchesLeadToThePlayerNatives) {
  struct Case {
    uint32_t native, target;
  } const cases[] = {{addr::Native_AnimPlayerRelease, addr::AnimPlayer_NativeRelease},
                     {addr::Native_AnimPlayerSetTimeScale, addr::AnimPlayer_NativeSetTimeScale},
                     {addr::Native_AnimPlayerSetSpeed, addr::AnimPlayer_NativeSetSpeed},
                     {addr::Native_AnimPlayerPause, addr::AnimPlayer_NativePause}};
  for (const auto& c : cases) {
    ClearCalls();
    ctx().f1.f64 = 0.75;
    CallWith(c.native, {kObject, 5});
    ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{c.target});
    EXPECT_EQ(Calls()[0].r3(), kObject);
    EXPECT_EQ(Calls()[0].r4(), 5u);
    EXPECT_DOUBLE_EQ(Calls()[0].f[0], 0.75);
    // As with the slot native, an unchanged link register shows a plain branch, so the player
    // native's result goes directly to the original caller.
    EXPECT_EQ(Calls()[0].lr, GuestTest::kTestReturn);
  }
  const auto before = Snapshot();
  ClearCalls();
  // The empty routine must neither call anything nor write a byte.
  CallWith(addr::EmptyRoutine, {kObject});
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({}).empty());
}

// Negative zero compares equal to zero and is replaced too, while -1.0 is kept, so the replacement
// is a test for zero and not a lower limit.
TEST_F(AnimPlayerTest, ASpeedOfZeroBecomesTheStillSpeed) {
  struct Case {
    double in;
    float stored;
  } const cases[] = {{0.0, 0.001f}, {-0.0, 0.001f}, {-1.0, -1.0f}, {2.0, 2.0f}};
  for (const auto& c : cases) {
    ctx().f1.f64 = c.in;
    const auto before = Snapshot();
    CallWith(addr::AnimPlayer_SetSpeed, {kPlayer});
    EXPECT_FLOAT_EQ(Float(kPlayer + kSpeed), c.stored) << c.in;
    EXPECT_TRUE(before.ChangesOutside({{kPlayer + kSpeed, 4}}).empty());
  }
  CallWith(addr::AnimPlayer_Pause, {kPlayer});
  // Pause stores a real zero, which SetSpeed would have turned into 0.001. Comparing the raw word
  // also rules out negative zero.
  EXPECT_EQ(U32(kPlayer + kSpeed), 0u);
}

TEST_F(AnimPlayerTest, TheTimeScaleRescalesEachPartAndHasAFloor) {
  PutFloat(kPlayer + kTimeScale, 2.0f);
  // The first two words of a player are its parts, and either may be null.
  PutWords(kPlayer, {kPartA, kPartB});
  PutFloat(kPartA + kPartRate, 3.0f);
  PutFloat(kPartB + kPartRate, 5.0f);
  ctx().f1.f64 = 4.0;
  CallWith(addr::AnimPlayer_SetTimeScale, {kPlayer});
  const auto rates = CallsTo(addr::AnimPart_SetRate);
  ASSERT_EQ(rates.size(), 2u);
  EXPECT_EQ(rates[0].r3(), kPartA);
  // A part's new rate is its rate times the old scale over the new one: 3.0 * 2.0 / 4.0 = 1.5 here
  // and 5.0 * 2.0 / 4.0 = 2.5 for the second part.
  EXPECT_DOUBLE_EQ(rates[0].f[0], 1.5);
  EXPECT_EQ(rates[1].r3(), kPartB);
  EXPECT_DOUBLE_EQ(rates[1].f[0], 2.5);
  EXPECT_FLOAT_EQ(Float(kPlayer + kTimeScale), 4.0f);

  // Without parts only the scale changes; 0.0 and the minimum itself give the minimum.
  for (double in : {0.0, -3.0, double(0.01f)}) {
    ClearCalls();
    PutWords(kPlayer, {0, 0});
    // Taken after the parts are cleared, so that only the routine's own write to the scale counts
    // as a change.
    const auto before = Snapshot();
    ctx().f1.f64 = in;
    CallWith(addr::AnimPlayer_SetTimeScale, {kPlayer});
    EXPECT_TRUE(Calls().empty());
    EXPECT_FLOAT_EQ(Float(kPlayer + kTimeScale), 0.01f) << in;
    EXPECT_TRUE(before.ChangesOutside({{kPlayer + kTimeScale, 4}}).empty());
  }
  // Only the second part present.
  ClearCalls();
  PutWords(kPlayer, {0, kPartB});
  PutFloat(kPlayer + kTimeScale, 1.0f);
  ctx().f1.f64 = 0.5;
  CallWith(addr::AnimPlayer_SetTimeScale, {kPlayer});
  ASSERT_EQ(CallsTo(addr::AnimPart_SetRate).size(), 1u);
  EXPECT_EQ(CallsTo(addr::AnimPart_SetRate)[0].r3(), kPartB);
  // 5.0 * 1.0 / 0.5 = 10.0. The part's rate is still 5.0 because AnimPart_SetRate is a stub and
  // the earlier call stored nothing.
  EXPECT_DOUBLE_EQ(CallsTo(addr::AnimPart_SetRate)[0].f[0], 10.0);
}

TEST_F(AnimPlayerTest, EachUnlinkUsesItsOwnListOfTheGameRecord) {
  PutU32(0x83C1A8B8u, kGame);
  // The global word leads to the game record, where three consecutive words at 6852, 6856 and 6860
  // name the lists. Three different values make a routine that reads its neighbour's word fail.
  PutWords(kGame + 6852, {0x40500000u, 0x40600000u, 0x40700000u});
  struct Case {
    uint32_t routine, list;
  } const cases[] = {{addr::AnimPlayer_UnlinkA, 0x40500000u},
                     {addr::AnimPlayer_UnlinkB, 0x40600000u},
                     {addr::AnimPlayer_UnlinkC, 0x40700000u}};
  for (const auto& c : cases) {
    ClearCalls();
    const auto before = Snapshot();
    CallWith(c.routine, {kPlayer});
    const auto calls = CallsTo(addr::IntrusiveList_Remove);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].r3(), c.list);
    EXPECT_EQ(calls[0].r4(), kPlayer);
    // The unlink routines only pick the list and pass the player on; with the removal stubbed,
    // guest memory must stay as it was.
    EXPECT_TRUE(before.ChangesOutside({}).empty());
  }
}

}  // namespace anim_player_test
