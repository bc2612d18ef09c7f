// The fight start native on synthetic work RAM and user state, with every callee stubbed: presence and the
// sides by game mode, the owner user, the player records, the side test in D0, FR and FA, and the hand-over
// to the fight control.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "guest/console/routines.h"
#include "guest/startup/match_start/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Guest addresses the tests use. SetUp stores kRam and kBlock in the pointer words at 0x83CD52DC
// and 0x83E09CC4, so the routine reaches both areas through those words. The second row holds
// fixed globals that the tests seed or read directly.
constexpr uint32_t kRam = 0x40000000u, kBlock = 0x41000000u;
constexpr uint32_t kMode = 0x83CA294Fu, kOwner = 0x83A37C08u, kSecond = 0x83A37C0Cu, kActive = 0x83A38770u;

// A test seeds guest memory, runs the native through Start, then checks the memory it left and the
// calls the stubs recorded. The stubs for the rule flag and the sign-in state read solo_ and
// signed_in_ at call time, so a test can change either one before a run.
class MatchStartTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::console);
    InstallTable(guest::routine_lists::startup_match_start);
    for (const uint32_t t :
         {addr::Arcade_RunNativeRoutine, addr::Match_PrepareFightB, addr::Match_PrepareFightA,
          addr::Task_SetContinuation, addr::Match_PrepareRound, addr::Fight_RunSideRoutines,
          addr::SoundBank_LoadCommon, addr::TaskQueue_Reset, addr::StreamThread_StartOnce,
          addr::NativeSvc_ClearRenderWord, addr::UI_SetNamedElementScalar, addr::SoundVoice_Release,
          addr::NetMatch_SetLatch, addr::EffectSystem_Clear, addr::Sdk_SetUserContext}) {
      Stub(t);
    }
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = solo_ ? 1 : 0; });
    // The user index arrives in r3 and the answer goes back in the same register: 1 for a user in
    // signed_in_, 0 for one outside it.
    Stub(addr::Console_XamUserGetSigninState, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = signed_in_.count(c.r3.u32) ? 1 : 0;
    });
    PutU32(0x83CD52DCu, kRam);
    PutU32(0x83E09CC4u, kBlock);
  }
  // Clearing the calls first makes the later call checks cover this run alone. Guest memory is not
  // cleared, so a second Start sees what the first one left, and tests that depend on a value must
  // write it again.
  void Start(uint8_t mode) {
    PutU8(kMode, mode);
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    CallGuest(addr::Match_StartFight);
  }
  // Collects (user, value) pairs in call order from r3 and r5. It also checks that r4 carries
  // 0x8001 in the calls it finds, so an unexpected context id fails the test that asked for the
  // pairs.
  std::vector<std::pair<uint32_t, uint32_t>> Presence() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& c : CallsTo(addr::Sdk_SetUserContext)) {
      EXPECT_EQ(c.r4(), 0x8001u);
      out.emplace_back(c.r3(), c.r5());
    }
    return out;
  }
  std::set<uint32_t> signed_in_ = {0, 1, 2, 3};
  bool solo_ = false;
};

using Presences = std::vector<std::pair<uint32_t, uint32_t>>;

// With owner 2, second user 3 and active user 1, arcade gives value 5 to user 1 and 2 to the
// others. Versus gives 5 to users 2 and 3, then 2 to users 0 and 1. Online sets no presence at
// all.
TEST_F(MatchStartTest, PresenceAndSidesByGameMode) {
  const struct {
    const char* name;
    uint8_t mode;
    Presences presence;
    uint8_t mask;
  } cases[] = {
      {"arcade", 0, {{1, 5}, {0, 2}, {2, 2}, {3, 2}}, 1},
      {"local versus", 1, {{2, 5}, {3, 5}, {0, 2}, {1, 2}}, 3},
      {"mode 2", 2, {{1, 5}, {0, 2}, {2, 2}, {3, 2}}, 1},
      {"online", 3, {}, 0x77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A run can replace the owner, so the seeds are written again for each case instead of
    // carrying over.
    PutU32(kOwner, 2);
    PutU32(kSecond, 3);
    PutU32(kActive, 1);
    PutU8(0x83A3876Fu, 0);
    // The seed 0x77 matches neither mask 1 nor mask 3, so finding it again after the online case
    // proves that mode leaves the byte alone.
    PutU8(kRam + 0x3A2, 0x77);
    Start(c.mode);
    // Versus keeps its owner; mode 2 keeps it while the byte is clear: then the others are all but the owner.
    Presences expected = c.presence;
    // This replaces the table row for mode 2. The active user 1 gets value 5 first, then the pass
    // over the others skips owner 2 and not user 1, so user 1 appears a second time with value 2.
    if (c.mode == 2) expected = {{1, 5}, {0, 2}, {1, 2}, {3, 2}};
    EXPECT_EQ(Presence(), expected);
    EXPECT_EQ(U8(kRam + 0x3A2), c.mask);
    EXPECT_EQ(CallsTo(addr::NativeSvc_ClearRenderWord).size(), c.mode == 2 ? 1u : 0u);
  }
}

// 0xFFFFFFFF is -1 as a signed word, which marks the owner as not set. The loop covers the four
// modes, including versus and online, where a valid owner is not replaced by the mode itself in
// the presence cases.
TEST_F(MatchStartTest, ANegativeOwnerBecomesTheActiveUserInEveryMode) {
  for (const uint8_t mode : {0, 1, 2, 3}) {
    PutU32(kOwner, 0xFFFFFFFFu);
    PutU32(kActive, 2);
    Start(mode);
    EXPECT_EQ(U32(kOwner), 2u) << int(mode);
  }
  PutU32(kOwner, 1);
  PutU8(0x83A3876Fu, 1);  // mode 2 with the byte set: the owner does not stay
  // The owner is a valid 1 here, and the active user is still 2 from the loop, so the change to 2
  // comes from the set byte and not from the rule for negative owners.
  Start(2);
  EXPECT_EQ(U32(kOwner), 2u);
}

// Users 0 and 1 would get value 5 as owner and second user, but both are signed out and are passed
// over. User 3 is the one left, and gets the value for a user who is not playing.
TEST_F(MatchStartTest, OnlySignedInUsersGetPresence) {
  signed_in_ = {3};
  PutU32(kOwner, 0);
  PutU32(kSecond, 1);
  Start(1);
  EXPECT_EQ(Presence(), (Presences{{3, 2}}));
}

TEST_F(MatchStartTest, TheSideTestLeavesItsAnswerInD0FRAndFA) {
  const struct {
    uint8_t mode, versus;
    uint32_t d0;
    int32_t fa, fr;
  } cases[] = {
      {1, 1, 2, 0, 0},   // both sides played: mask 3
      {0, 1, 1, -1, -2},  // one side: mask 1
      {1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    PutU8(kRam + 0x448, c.versus);
    // The seed has bits set in both halves. Comparing the full word afterwards shows that the
    // routine replaces all 32 bits of D0 and not just its low part.
    PutU32(0x83CD52CCu, 0x12345678u);
    Start(c.mode);
    EXPECT_EQ(U32(0x83CD52CCu), c.d0);
    EXPECT_EQ(int32_t(U32(0x83CD52A0u)), c.fa);
    EXPECT_EQ(int32_t(U32(0x83CD52A8u)), c.fr);
  }
}

TEST_F(MatchStartTest, PlayerRecordsAreResetAndLinked) {
  // The fill value 0x5A differs from the expected results, so a field the routine failed to write
  // would show up. The range 0x380 to 0x3CF spans the fields checked below in both records.
  for (const uint32_t p : {0x700u, 0xB00u}) {
    for (uint32_t i = 0x380; i < 0x3D0; ++i) PutU8(kRam + p + i, 0x5A);
  }
  for (uint32_t i = 0; i < 0x18; ++i) PutU8(kRam + i, 0x5A);
  Start(1);
  const uint32_t p1 = kRam + 0x700, p2 = kRam + 0xB00;
  // The link keeps just the low 16 bits of the other record's address: player 1 at 0x40000700
  // holds 0x0B00, and player 2 at 0x40000B00 holds 0x0700.
  EXPECT_EQ(U16(p1 + 0x39E), uint16_t(p2));
  EXPECT_EQ(U16(p2 + 0x39E), uint16_t(p1));
  EXPECT_EQ(U32(0x83CD52F0u), p1) << "A0";
  // Byte 0x381 tells the two records apart, 0 for the first and 1 for the second. The loop below
  // checks the fields that are the same in both.
  EXPECT_EQ(U8(p1 + 0x381), 0u);
  EXPECT_EQ(U8(p2 + 0x381), 1u);
  for (const uint32_t p : {p1, p2}) {
    EXPECT_EQ(U8(p + 0x380), 2u) << "played by a player";
    EXPECT_EQ(U8(p + 0x384), 4u);
    EXPECT_EQ(U8(p + 0x385), 0u);
    EXPECT_EQ(U8(p + 0x382), 1u);
    EXPECT_EQ(U8(p + 0x3A3), 0xFFu);
    EXPECT_EQ(U32(p + 0x3BC), 0u);
    for (const uint32_t at : {0x3AFu, 0x3AEu, 0x383u, 0x3B1u, 0x3B6u, 0x3C1u, 0x3C4u, 0x3C5u, 0x39Du, 0x3A9u}) {
      EXPECT_EQ(U8(p + at), 0u) << std::hex << at;
    }
  }
  for (uint32_t i = 0; i < 0x18; ++i) EXPECT_EQ(U8(kRam + i), 0u);
  EXPECT_EQ(U8(kRam + 0x3A3), 1u);
  // This run works on the records the versus run filled in, so the second player's 2 and 1 must be
  // actively written back to 0.
  Start(0);  // mask 1: player 2 is not played
  EXPECT_EQ(U8(p2 + 0x380), 0u);
  EXPECT_EQ(U8(p2 + 0x382), 0u);
}

TEST_F(MatchStartTest, TheSetUpRunsInOrderAndHandsOverToTheFightControl) {
  Start(1);
  std::vector<uint32_t> order;
  // Keeps the calls to the listed targets in the order they were made and drops the rest. A target
  // called twice would appear twice, so the comparison also proves that these steps happen once.
  for (const auto& c : Calls()) {
    for (const uint32_t t : {addr::TaskQueue_Reset, addr::Arcade_RunNativeRoutine, addr::Match_PrepareRound,
                             addr::Match_PrepareFightA, addr::Match_PrepareFightB, addr::NetMatch_SetLatch,
                             addr::Task_SetContinuation}) {
      if (c.target == t) order.push_back(t);
    }
  }
  EXPECT_EQ(order, (std::vector<uint32_t>{addr::TaskQueue_Reset, addr::Arcade_RunNativeRoutine,
                                          addr::Match_PrepareRound, addr::Match_PrepareFightA,
                                          addr::Match_PrepareFightB, addr::NetMatch_SetLatch,
                                          addr::Task_SetContinuation}));
  // The continuation is what hands control on: its first argument must be the address of the fight
  // control loop.
  EXPECT_EQ(CallsTo(addr::Task_SetContinuation)[0].r3(), addr::FightControl_Loop);
  EXPECT_EQ(U32(0x83A2DA2Cu), 0x83C13D78u);
  EXPECT_EQ(U32(0x83A2130Cu), 10u);
  EXPECT_EQ(U16(0x83C132D0u), 0xFF00u);
  EXPECT_TRUE(CallsTo(addr::Fight_RunSideRoutines).empty()) << "only in mode 0";
  // The flag byte is set by hand first, since a zero found in fresh memory would not show that the
  // routine clears it.
  PutU8(0x83C19C28u, 1);
  Start(1);
  EXPECT_EQ(U8(0x83C19C28u), 0u);
  Start(0);
  EXPECT_EQ(CallsTo(addr::Fight_RunSideRoutines).size(), 1u);
}

// Two neighbouring words stand for one held voice and one empty slot. The value 7 selects the
// voice at 0x83C2AEE8 + 28 * 7 = 0x83C2AFAC, and the zero word must cause no release.
TEST_F(MatchStartTest, HeldVoicesAreReleasedAndTheMatchBlockCleared) {
  PutU32(0x83C2A6BCu, 7);
  PutU32(0x83C2A6C0u, 0);
  // These two words straddle the end of the cleared range. The word at 0x1FFC becomes 0 and the
  // one at 0x2000 survives, so the clear stops at exactly 0x2000 bytes.
  PutU32(kBlock + 0x1FFC, 0xFFFFFFFFu);
  PutU32(kBlock + 0x2000, 0xFFFFFFFFu);
  Start(1);
  ASSERT_EQ(CallsTo(addr::SoundVoice_Release).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SoundVoice_Release)[0].r3(), 0x83C2AEE8u + 28 * 7);
  EXPECT_EQ(U32(0x83C2A6BCu), 7u) << "the word keeps its value";
  EXPECT_EQ(U32(kBlock + 0x1FFC), 0u);
  EXPECT_EQ(U32(kBlock + 0x2000), 0xFFFFFFFFu);
}

// The user index selects a block of 100 bytes, and the word at 0x28 in it is compared with the
// byte at 0x83A38784. With index 1, word 1 against byte 0 reloads the sounds, while 1 against 1
// does not.
TEST_F(MatchStartTest, TheCommonSoundsReloadWhenTheFirstUsersOptionChanged) {
  PutU32(0x83A38628u, 1);
  PutU32(0x83C31DD8u + 100 + 0x28, 1);
  PutU8(0x83A38784u, 0);
  Start(1);
  EXPECT_EQ(CallsTo(addr::SoundBank_LoadCommon).size(), 1u);
  PutU8(0x83A38784u, 1);
  Start(1);
  EXPECT_TRUE(CallsTo(addr::SoundBank_LoadCommon).empty());
  // No such user: the block its index names, past the four, is read as the game reads it.
  PutU32(0x83A38628u, 9);
  // Index 9 gives an offset of 900. The byte is still 1 from the step above, so a 0 here counts as
  // a change and brings a reload.
  PutU32(0x83C31DD8u + 900 + 0x28, 0);
  Start(1);
  EXPECT_EQ(CallsTo(addr::SoundBank_LoadCommon).size(), 1u);
}

// The rule stub answers 1 for any bit, so the last check pins down that bit 33 is the first one
// asked for. The bytes expected to become 0 start out nonzero.
TEST_F(MatchStartTest, TheSoloRuleInArcadeMode) {
  solo_ = true;
  PutU8(0x83CA0BBFu, 1);
  PutU8(0x83CA2906u, 1);
  PutU8(kRam + 0x38C, 9);
  Start(0);
  EXPECT_EQ(U8(0x83CA0A92u), 1u);
  EXPECT_EQ(U8(0x83CA0BBFu), 0u);
  EXPECT_EQ(U8(0x83CA2906u), 0u);
  EXPECT_EQ(U8(kRam + 0x38C), 0u);
  EXPECT_EQ(CallsTo(addr::RuleFlags_TestBit)[0].r3(), 33u);
}

}  // namespace
