// The completion of a command on file F1's records: the strength from the lightest button, the least
// window left, the simple-mode guard, the own-object refusal, the latch of the first refused command of a
// frame, the starters and the latched starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing {
namespace {

namespace addr = guest::addr;

// Written by move 0's decision and read by its starter: while the byte is 1, the start gains no
// meter.
constexpr uint32_t kNoShotFlags = 0x83C19C40u;

// Runs the real decisions with their checks and starters stubbed. A decision takes the buttons
// from D0, derives a strength, compares the window left with a threshold, asks a check, and then
// either calls the starter or leaves the move pending. The list of called stubs shows how far it
// came.
class Completion : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    InstallTable(guest::routine_lists::fighters_commands);  // the decisions themselves, not their stubs
    // The answers follow the members as they stand at the call. One refused_ serves three checks,
    // so a test tells them apart by the called address and not by the answer.
    Answer(addr::Player_VersionRuleCheckEntry, refused_, Reply::Register);
    Answer(addr::VezovRosterValueHook, refused_, Reply::Register);
    Answer(addr::Player_ReachCheckIfAllowed, near_, Reply::Register);
    Answer(addr::Player_VersionRuleCheckB, refused_, Reply::Register);
    // Stubbed after the table is installed, so that these addresses record a call instead of
    // running the real starters.
    StubAll({addr::F1_Move0Start, addr::F1_Move2Start, addr::F1_Move4Start, addr::F1_Move6Start,
             addr::F1_Move8Start, addr::F1_Move2DecideAir});
    // The strengths 0, 2 and 4 are also the byte offsets of these words, so the least windows are
    // 3, 4 and 5 frames.
    for (uint32_t table : {0x83A2E4E8u, 0x83A2E4F0u, 0x83A2E4F8u, 0x83A2E578u}) {
      PutU16(table + 0, 3);  // strength 0 needs 3 frames left
      PutU16(table + 2, 4);
      PutU16(table + 4, 5);
    }
    // Ten frames satisfy each threshold used here, the alternative rules' 7 included, so a test
    // has to lower a timer to see a refusal.
    for (uint32_t timer : {0x91u, 0x95u, 0x99u, 0xA1u, 0xE1u}) PutU8(kPlayer + timer, 10);
  }
  void Decide(uint32_t decision, uint16_t buttons) {
    arc().SetDL(0, buttons);
    Call(decision);
  }
  int32_t refused_ = 0, near_ = 0;
};

TEST_F(Completion, StrengthIsTheLightestButtonFound) {
  struct Case {
    uint16_t buttons;
    uint8_t strength;
  };
  // The lowest bit set within 0x0070 decides: 0x0060 holds 0x0020 and 0x0040, and 0x0020 gives
  // strength 2.
  for (const Case& c : {Case{0x0070, 0}, Case{0x0010, 0}, Case{0x0060, 2}, Case{0x0020, 2}, Case{0x0040, 4}}) {
    Decide(addr::F1_Move4Decide, c.buttons);
    // The candidate at +0x9A is written first; +0x9B takes the same value because the check
    // allowed the start.
    EXPECT_EQ(U8(kPlayer + 0x9A), c.strength) << c.buttons;
    EXPECT_EQ(U8(kPlayer + 0x9B), c.strength) << c.buttons;
    EXPECT_EQ(U8(kPlayer + 0x88), 4);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_VersionRuleCheckEntry, addr::F1_Move4Start}));
  }
}

TEST_F(Completion, MoveEightAlwaysTakesTheHeaviestStrength) {
  // 0x0010 would be strength 0 for move 4. Here the button has no say, and the check asked is the
  // roster hook.
  Decide(addr::F1_Move8Decide, 0x0010);
  EXPECT_EQ(U8(kPlayer + 0xA3), 4);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::VezovRosterValueHook, addr::F1_Move8Start}));
}

TEST_F(Completion, LightestKickMarksMoveZeroUnderTheAlternativeRules) {
  AlternativeRules(true);
  Decide(addr::F1_Move0Decide, 0x0100);
  EXPECT_EQ(U8(kNoShotFlags), 1);
  EXPECT_EQ(U8(kPlayer + 0x97), 0);
  // A punch under the same rules has to take the mark back, or the next start would lose its
  // meter.
  Decide(addr::F1_Move0Decide, 0x0040);
  EXPECT_EQ(U8(kNoShotFlags), 0);
  EXPECT_EQ(U8(kPlayer + 0x97), 4);
  AlternativeRules(false);
  // Set by hand to show that the decision clears a stale mark even without the alternative rules.
  // The kick bit 0x0100 is then ignored, and 0x0020 alone gives strength 2.
  PutU8(kNoShotFlags, 1);
  Decide(addr::F1_Move0Decide, 0x0120);
  EXPECT_EQ(U8(kNoShotFlags), 0);
  EXPECT_EQ(U8(kPlayer + 0x97), 2);
}

TEST_F(Completion, WindowLeftMustReachTheThreshold) {
  struct Case {
    bool rules;
    // Each rule set is tried one frame below its threshold and exactly on it, which pins the
    // comparison as "at least".
    uint8_t left;
    bool goes_on;
  };
  // Move 4 with a punch of strength 1: the table asks for 4, the alternative rules for 7.
  for (const Case& c : {Case{false, 3, false}, Case{false, 4, true}, Case{true, 6, false}, Case{true, 7, true}}) {
    AlternativeRules(c.rules);
    PutU8(kPlayer + 0x99, c.left);
    Decide(addr::F1_Move4Decide, 0x0020);
    EXPECT_EQ(CallsTo(addr::F1_Move4Start).size(), c.goes_on ? 1u : 0u) << c.rules << " " << int(c.left);
  }
  PutU8(kPlayer + 0xA1, 1);  // move 8 needs 2 frames left
  Decide(addr::F1_Move8Decide, 0x0010);
  // Not even the roster hook is called: the window is tested before the check.
  EXPECT_TRUE(Called().empty());
  Simple(true);  // simple mode takes no threshold
  Decide(addr::F1_Move8Decide, 0x0010);
  EXPECT_EQ(CallsTo(addr::F1_Move8Start).size(), 1u);
}

TEST_F(Completion, SimpleModePunchNearTheOpponentCancelsTheGuardedMoves) {
  Simple(true);
  pressed_ = 0x0020;
  near_ = 1;
  for (uint32_t decision : {addr::F1_Move0Decide, addr::F1_Move6Decide, addr::F1_Move8Decide}) {
    Decide(decision, 0x0010);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_TestNewPress, addr::Player_ReachCheckIfAllowed}));
    // 0x0060 is the two heavier punches, so a new press of the lightest one does not trigger the
    // guard.
    EXPECT_EQ(Only(addr::Player_TestNewPress).d[1] & 0xFFFF, 0x0060u);
    EXPECT_EQ(Only(addr::Player_ReachCheckIfAllowed).d[0], 0u);
  }
  Decide(addr::F1_Move4Decide, 0x0010);  // move 4 has no guard
  EXPECT_EQ(CallsTo(addr::F1_Move4Start).size(), 1u);

  // The guard uses D0 and D1 for its own calls, so the decision has to bring the buttons back
  // before it decodes them: 0x0040 must still give strength 4.
  near_ = 0;  // out of reach: the buttons are restored and the strength comes from them
  Decide(addr::F1_Move6Decide, 0x0040);
  EXPECT_EQ(U8(kPlayer + 0xE3), 4);
  EXPECT_EQ(CallsTo(addr::F1_Move6Start).size(), 1u);
}

TEST_F(Completion, LiveObjectRefusesBeforeTheLatch) {
  // A nonzero word here stands for an object still alive. The marker 0x77 shows that the refusal
  // comes before the pending move is written.
  PutU16(kPlayer + 0x1D4, 0x1234);
  PutU8(kPlayer + 0x16A, 0x77);
  Decide(addr::F1_Move6Decide, 0x0010);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x16A), 0x77);
  Decide(addr::F1_Move4Decide, 0x0010);  // move 4 spawns nothing and does not look
  EXPECT_EQ(CallsTo(addr::F1_Move4Start).size(), 1u);
}

TEST_F(Completion, FirstLatchingCommandOfAFrameKeepsTheLatch) {
  refused_ = 1;
  // +0x169 permits latching, +0x16A and +0x16B hold the pending move and its strength, and +0x16D
  // says that they are held. With +0x169 clear the pair is written but not held.
  PutU8(kPlayer + 0x169, 0);
  Decide(addr::F1_Move4Decide, 0x0040);  // refused and not latched: the next one overwrites it
  EXPECT_EQ(U8(kPlayer + 0x16A), 4);
  EXPECT_EQ(U8(kPlayer + 0x16D), 0);
  PutU8(kPlayer + 0x169, 1);
  Decide(addr::F1_Move6Decide, 0x0020);
  EXPECT_EQ(U8(kPlayer + 0x16A), 6);
  EXPECT_EQ(U8(kPlayer + 0x16B), 2);
  EXPECT_EQ(U8(kPlayer + 0x16D), 1);
  EXPECT_EQ(U8(kPlayer + 0xE2), 2);  // the candidate is kept
  EXPECT_EQ(U8(kPlayer + 0xE3), 0);
  // +0x16D is still 1, so move 0 neither starts nor replaces the pending 6 and 2.
  Decide(addr::F1_Move0Decide, 0x0010);
  EXPECT_EQ(U8(kPlayer + 0x16A), 6);
  EXPECT_EQ(U8(kPlayer + 0x16B), 2);
  EXPECT_TRUE(CallsTo(addr::F1_Move0Start).empty());
}

TEST_F(Completion, MoveTwoTakesTheLightestKickAndClearsItsBytesAtTheStart) {
  // Both bytes start nonzero so that their clearing shows.
  PutU8(kPlayer + 0x9C, 1);
  PutU8(kPlayer + 0x9B, 5);
  // 0x0300 holds the two lighter kicks; 0x0100 is the lower bit and gives strength 0.
  Decide(addr::F1_Move2Decide, 0x0300);
  EXPECT_EQ(U8(kPlayer + 0x93), 0);
  EXPECT_EQ(U8(kPlayer + 0x88), 2);
  EXPECT_EQ(U8(kPlayer + 0x9C), 0);
  EXPECT_EQ(U8(kPlayer + 0x9B), 0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_VersionRuleCheckEntry, addr::F1_Move2Start}));
  PutU8(kPlayer + 0x91, 4);  // strength 4 needs 5 frames left
  Decide(addr::F1_Move2Decide, 0x0400);
  EXPECT_TRUE(Called().empty());
  Simple(true);
  pressed_ = 0x0200;
  // The 4 frames left would satisfy strength 0, so the missing start can come from the guard
  // alone. Its mask 0x0600 is the two heavier kicks.
  near_ = 1;
  Decide(addr::F1_Move2Decide, 0x0100);
  EXPECT_EQ(Only(addr::Player_TestNewPress).d[1] & 0xFFFF, 0x0600u);
  EXPECT_TRUE(CallsTo(addr::F1_Move2Start).empty());
}

TEST_F(Completion, MoveTwoInTheAirTakesTheAirStartAndLatchesNothing) {
  // A nonzero +0x181 sends the decision to the air routine, after the candidate at +0x92 is
  // written but before the check and the latch.
  PutU8(kPlayer + 0x181, 1);
  PutU8(kPlayer + 0x16A, 0x77);
  Decide(addr::F1_Move2Decide, 0x0200);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::F1_Move2DecideAir});
  EXPECT_EQ(U8(kPlayer + 0x92), 2);
  EXPECT_EQ(U8(kPlayer + 0x16A), 0x77);

  // Puts the real air routine in place of its stub. It takes its strength from +0x92, where the
  // decision above left 2.
  Install(addr::F1_Move2DecideAir, guest::F1_Move2DecideAir);
  struct Case {
    uint16_t height;
    int32_t refused;
    bool starts;
  };
  // 0x38 is the least height. 0xFFFF passes, so the comparison is unsigned; as a signed word it
  // would be -1 and fail.
  for (const Case& c : {Case{0x37, 0, false}, Case{0x38, 1, false}, Case{0x38, 0, true}, Case{0xFFFF, 0, true}}) {
    PutU16(kPlayer + 0x0C, c.height);
    refused_ = c.refused;
    PutU8(kPlayer + 0x9C, 0);
    PutU8(kPlayer + 0x9B, 3);
    Call(addr::F1_Move2DecideAir);
    EXPECT_EQ(CallsTo(addr::F1_Move2Start).size(), c.starts ? 1u : 0u) << c.height << " " << c.refused;
    // An air start sets +0x9C to 1, where the ground start of the same move clears it.
    EXPECT_EQ(U8(kPlayer + 0x9C), c.starts ? 1 : 0);
    if (c.starts) {
      EXPECT_EQ(U8(kPlayer + 0x93), 2);
      EXPECT_EQ(U8(kPlayer + 0x9B), 0);
    }
    EXPECT_EQ(U8(kPlayer + 0x16A), 0x77);
  }
}

TEST_F(Completion, PendingMoveStartsThroughItsLatchedStartWhenAllowed) {
  const uint32_t entries[] = {Handler(0), Handler(1), Handler(2), Handler(3), Handler(4)};
  PutTable(0x83A2E564, {entries[0], entries[1], entries[2], entries[3], entries[4]});
  // The start answers true, so the FR of 1 seen later must come from the start and not from the
  // routine around it.
  Stub(entries[3], [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(1); });
  // Leftover bits in D0 show that the false answer clears the whole register.
  arc().SetDL(0, 0x12345678);
  Call(addr::F1_StartPendingMove);  // no buffer flag: no check
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);

  PutU8(kPlayer + 0x169, 1);
  PutU8(kPlayer + 0x16A, 6);
  refused_ = 1;
  Call(addr::F1_StartPendingMove);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_VersionRuleCheckEntry});
  EXPECT_EQ(arc().FR(), 0);
  refused_ = 0;
  Call(addr::F1_StartPendingMove);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_VersionRuleCheckEntry, entries[3]}));
  EXPECT_EQ(U8(kPlayer + 0x88), 6);
  // The move code itself is the index in D0: code 6 picks entry 3, two per entry.
  EXPECT_EQ(Only(entries[3]).d[0], 6u);
  EXPECT_EQ(arc().FR(), 1);
  PutU8(kPlayer + 0x16A, 8);
  Call(addr::F1_StartPendingMove);
  // Code 8 goes through the roster hook instead of the entry check.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::VezovRosterValueHook, entries[4]}));
}

// The starters, each on its own.
class Starters : public CommandTest {
 protected:
  // Loads the state bytes with values that differ from the results, so each later check proves a
  // write.
  void Start(uint32_t starter) {
    PutU8(kPlayer + 0x03, 2);
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x05, 4);
    Call(starter);
  }
};

TEST_F(Starters, EnterTheSpecialMoveStateAndCountTheStart) {
  struct Case {
    uint32_t starter, tracker;
    // The order counts: move 6 adds its meter before it bumps the event counter, the others after
    // it, and move 8 adds none.
    std::vector<uint32_t> calls;
    uint32_t meter;
  };
  const uint32_t bump = addr::Match_BumpEventCounter, meter = addr::Player_AddSuperMeter;
  for (const Case& c : {Case{addr::F1_Move0Start, 0x94, {bump, meter}, 2},
                        Case{addr::F1_Move2Start, 0x90, {bump, meter}, 6},
                        Case{addr::F1_Move4Start, 0x98, {bump, meter}, 7},
                        Case{addr::F1_Move6Start, 0xE0, {meter, bump}, 2},
                        Case{addr::F1_Move8Start, 0xA0, {bump}, 0}}) {
    // All five trackers run, so a starter that cleared a neighbour's would be caught.
    for (uint32_t t : {0x90u, 0x94u, 0x98u, 0xA0u, 0xE0u}) PutU8(kPlayer + t, 6);
    // One count from 0xFFFF wraps to 0, which also shows that the counter is 16 bits wide and is
    // raised once.
    PutU16(kRam + 0x594, 0xFFFF);
    Start(c.starter);
    EXPECT_EQ(Called(), c.calls) << std::hex << c.starter;
    if (c.meter != 0) EXPECT_EQ(Only(meter).d[0], c.meter);
    EXPECT_EQ(U8(kPlayer + 0x03), 12);
    EXPECT_EQ(U8(kPlayer + 0x04), 0);
    EXPECT_EQ(U8(kPlayer + 0x05), 0);
    EXPECT_EQ(U8(kPlayer + 0x18B), 1);
    EXPECT_EQ(U16(kRam + 0x594), 0);
    for (uint32_t t : {0x90u, 0x94u, 0x98u, 0xA0u, 0xE0u}) {
      EXPECT_EQ(U8(kPlayer + t), t == c.tracker ? 0 : 6) << std::hex << c.starter << " " << t;
    }
    // The answer "started" is D0 = 1 with FR = 1 and FA = 0.
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
    EXPECT_EQ(arc().FA(), 0);
  }
}

TEST_F(Starters, MarkedMoveZeroGainsNoMeter) {
  PutU8(kNoShotFlags, 1);
  Start(addr::F1_Move0Start);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Match_BumpEventCounter});
}

TEST_F(Starters, LatchedStartCommitsTheLatchedStrength) {
  // For move 4 the committed byte is +0x9B itself, so it ends as 2. The clearing of +0x9B is
  // therefore checked for move 2 alone, the one that also resets +0x9C.
  for (auto [resume, committed, starter] : {std::tuple{addr::F1_Move0Resume, 0x97u, addr::F1_Move0Start},
                                            {addr::F1_Move2Resume, 0x93u, addr::F1_Move2Start},
                                            {addr::F1_Move4Resume, 0x9Bu, addr::F1_Move4Start},
                                            {addr::F1_Move6Resume, 0xE3u, addr::F1_Move6Start},
                                            {addr::F1_Move8Resume, 0xA3u, addr::F1_Move8Start}}) {
    Stub(starter);
    PutU8(kPlayer + 0x16B, 2);
    PutU8(kPlayer + 0x9C, 1);
    PutU8(kPlayer + 0x9B, 1);
    Call(resume);
    EXPECT_EQ(U8(kPlayer + 0x9C), resume == addr::F1_Move2Resume ? 0 : 1);
    if (resume == addr::F1_Move2Resume) EXPECT_EQ(U8(kPlayer + 0x9B), 0);
    EXPECT_EQ(U8(kPlayer + committed), 2);
    EXPECT_EQ(Called(), std::vector<uint32_t>{starter});
  }
}

}  // namespace
}  // namespace pugil::testing
