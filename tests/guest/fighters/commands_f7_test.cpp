// File F7's detector services: the window loaders with their tables, the failure exits, every move entry
// with each byte it writes, the calls it makes and its answer, the super throw's reach test, and the
// deferred starts of the three-button moves and of the punch throw.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing::commands_f7_test {

namespace addr = guest::addr;

// The block that the entry test lets change freely; writes elsewhere have to be listed one by one.
constexpr uint32_t kArcBlock = 0x83CD52A0u, kArcSize = 0x60;
// One reach record number per punch strength, read by the deferred punch throw.
constexpr uint32_t kReachRecords = 0x83A2F6E8u;

// The fixture runs the real entries and loaders and replaces only what they call: the event
// counter, the meter, the sound, the random byte's table data and the two reach checks, whose
// answers come from the members at the end.
class F7Services : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    StubAll({addr::Match_BumpEventCounter, addr::Player_AddSuperMeter, addr::SoundCmd_PlayObjectSound});
    StubClearD0();
    Answer(addr::Player_ReachCheckIfAllowed, reach_, Reply::Register);
    Answer(addr::Player_GrabReachCheck, caught_, Reply::Register);
    // Each window table holds its index plus a base of its own; side 1 gets a bonus of 3.
    for (auto [table, first] : {std::pair{0x83A2F710u, 0x10}, {0x83A2F730u, 0x30}, {0x83A2F750u, 0x50},
                                {0x83A2F770u, 0x70}}) {
      // The loaders keep five bits of the random byte, which is why 32 entries are enough: 0x25
      // selects entry 5.
      for (uint32_t i = 0; i < 32; ++i) PutU8(table + i, uint8_t(first + i));
    }
    PutU8(kWindowBonus + 0, 0);
    PutU8(kWindowBonus + 1, 3);
    // The tests play as side 1, so the bonus of 3 is part of each drawn window, and a loader that
    // read side 0 would come out 3 short.
    PutU8(kPlayer + 0x381, 1);
  }
  uint8_t P8(uint32_t offset) const { return U8(kPlayer + offset); }
  // A false answer must show in D0 and in the FR value alike, with FA at 0, so clearing D0 alone
  // does not pass.
  void ExpectFalse() {
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    EXPECT_EQ(arc().FA(), 0);
  }
  // The same value is expected in D0 and FR. An answer of 0xFFFFFFFF is compared as unsigned, so a
  // signed -1 in FR matches it.
  void ExpectAnswer(uint32_t value) {
    EXPECT_EQ(arc().DL(0), value);
    EXPECT_EQ(uint32_t(arc().FR()), value);
    EXPECT_EQ(arc().FA(), 0);
  }

  // The refusal member has no effect until a test installs the answer that uses it, as the two
  // three-button tests do.
  int32_t reach_ = 1, caught_ = 1, refused_ = 0;
};

TEST_F(F7Services, WindowLoadersDrawFromTheirTablesWithTheSideBonus) {
  struct Case {
    const char* name;
    uint32_t loader, window;
    bool rules;
    uint8_t random;
    uint8_t expected;
    bool draws;
  };
  // The random byte is cut to five bits, then table byte and bonus are added: 0x25 gives 0x10 + 5
  // + 3 = 0x18. Under the alternative rules the kick throw doubles its sum, 0x74 to 0xE8, while
  // punch throw B takes a fixed 15 with no draw and no bonus.
  for (const Case& c : {Case{"move 10", addr::F7_RollWindowB4, 0xB4, false, 0x25, 0x10 + 5 + 3, true},
                        Case{"move 10 rules", addr::F7_RollWindowB4, 0xB4, true, 0x02, 0x10 + 2 + 3, true},
                        Case{"move 8 plus 8", addr::F7_RollWindowAE, 0xAE, false, 0x1F, 0x30 + 31 + 3 + 8, true},
                        Case{"punch throw B", addr::F7_RollWindow82, 0x82, false, 0x04, 0x50 + 4 + 3, true},
                        Case{"punch throw B rules", addr::F7_RollWindow82, 0x82, true, 0x04, 15, false},
                        Case{"kick throw", addr::F7_RollWindow9D, 0x9D, false, 0x01, 0x70 + 1 + 3, true},
                        Case{"kick throw rules doubled", addr::F7_RollWindow9D, 0x9D, true, 0x01, 0xE8, true},
                        Case{"punch throw A", addr::F7_SetWindowB9, 0xB9, false, 0x07, 15, false}}) {
    AlternativeRules(c.rules);
    random_ = c.random;
    // A value that none of the cases expects, so a loader that writes a different byte is noticed.
    PutU8(kPlayer + c.window, 0xEE);
    Call(c.loader);
    EXPECT_EQ(P8(c.window), c.expected) << c.name;
    EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), c.draws ? 1u : 0u) << c.name;
  }
}

// The doubled window is kept in a byte without a cap, so a larger table value can end in a shorter
// window.
TEST_F(F7Services, KickWindowDoublesModulo256) {
  AlternativeRules(true);
  PutU8(0x83A2F770u + 9, 0x8D);  // 0x8D + the bonus 3 = 0x90, doubled 0x120
  random_ = 9;
  Call(addr::F7_RollWindow9D);
  EXPECT_EQ(P8(0x9D), 0x20);
}

TEST_F(F7Services, FailureExitsClearTheirStepAndAnswerFalse) {
  for (auto [exit, byte] : {std::pair{addr::F7_FailDetectorAC, 0xACu}, {addr::F7_FailDetectorB7, 0xB7u},
                            {addr::F7_FailDetector80, 0x80u}, {addr::F7_FailDetector9B, 0x9Bu}}) {
    PutU8(kPlayer + byte, 6);
    // D0 and FR start nonzero so that the exit has to set the false answer itself.
    arc().SetDL(0, 7);
    arc().SetFR(1);
    Call(exit);
    EXPECT_EQ(P8(byte), 0) << std::hex << byte;
    ExpectFalse();
  }
  // Move 10's reset leaves the registers as they were.
  PutU8(kPlayer + 0xB3, 4);
  // Unlike the exits above, this reset gives no answer, so a caller may rely on D0 across it.
  arc().SetDL(0, 7);
  Call(addr::F7_ResetDetectorB3);
  EXPECT_EQ(P8(0xB3), 0);
  EXPECT_EQ(arc().DL(0), 7u);
}

// One entry routine with its full set of effects. The byte list also serves as the list of
// permitted writes, so a byte missing from it is reported as a stray change.
struct EntryCase {
  const char* name;
  uint32_t entry;
  std::vector<std::pair<uint32_t, uint8_t>> bytes;  // every player byte written, with its value
  std::vector<uint32_t> calls;                      // in order
  uint8_t meter;
  uint32_t answer;
};

TEST_F(F7Services, EntriesWriteTheirBytesCallInOrderAndAnswer) {
  const uint32_t bump = addr::Match_BumpEventCounter, meter = addr::Player_AddSuperMeter,
                 sound = addr::SoundCmd_PlayObjectSound;
  // These three bytes are common to all the entries: 0x03 becomes 12 and the two after it are
  // cleared.
  const std::vector<std::pair<uint32_t, uint8_t>> state = {{0x03, 12}, {0x04, 0}, {0x05, 0}};
  auto with = [&](std::vector<std::pair<uint32_t, uint8_t>> own) {
    own.insert(own.end(), state.begin(), state.end());
    return own;
  };
  // The values 0x41 to 0x44 are copies of bytes seeded below, such as 0xB5 taken from 0xB6. The
  // kick throw adds its meter before the event, the reverse of the punch throws. Move 10 answers
  // 1, the rest all ones, and the two missed throws make none of the watched calls.
  const std::vector<EntryCase> cases = {
      {"move 10", addr::F7_EnterMove10, with({{0xB3, 0}, {0x96, 10}, {0xB5, 0x41}, {0x18B, 1}}), {bump, meter}, 6, 1},
      {"move 8", addr::F7_EnterMove8, with({{0x96, 8}, {0xAC, 0}, {0x18B, 1}, {0x2BF, 1}}), {bump}, 0, 0xFFFFFFFFu},
      {"three punches", addr::F7_EnterThreePunchMove, with({{0x18B, 1}, {0x95, 0}, {0x96, 0}}), {bump, sound, meter},
       6, 0xFFFFFFFFu},
      {"three kicks", addr::F7_EnterThreeKickMove, with({{0x18B, 1}, {0x95, 0}, {0x96, 6}}), {bump, sound, meter}, 6,
       0xFFFFFFFFu},
      {"punch throw A", addr::F7_EnterPunchThrowA,
       with({{0xA0, 0}, {0xA1, 0}, {0x87, 1}, {0x96, 2}, {0x84, 0x42}, {0xB7, 0}, {0x18B, 1}, {0x2BF, 1}}),
       {bump, meter}, 20, 0xFFFFFFFFu},
      {"punch throw B", addr::F7_EnterPunchThrowB,
       with({{0xA0, 0}, {0xA1, 0}, {0x87, 1}, {0x96, 2}, {0x84, 0x42}, {0x80, 0}, {0x18B, 1}, {0x2BF, 1}}),
       {bump, meter}, 20, 0xFFFFFFFFu},
      {"punch throw missed", addr::F7_EnterPunchThrowMiss,
       with({{0xA7, 1}, {0xA8, 0}, {0xA6, 0x44}, {0xA0, 1}, {0xA1, 0}, {0x96, 2}, {0x84, 0x42}, {0x80, 0}}), {}, 0,
       0xFFFFFFFFu},
      {"kick throw", addr::F7_EnterKickThrow,
       with({{0x9A, 1}, {0xA0, 0}, {0xA1, 0}, {0x96, 4}, {0x99, 0x43}, {0x9B, 0}, {0x18B, 1}, {0x2BF, 1}}),
       {meter, bump}, 24, 0xFFFFFFFFu},
      {"kick throw missed", addr::F7_EnterKickThrowMiss,
       with({{0xA0, 1}, {0xA1, 0}, {0x96, 4}, {0x99, 0x43}, {0x9B, 0}}), {}, 0, 0xFFFFFFFFu},
  };
  for (const EntryCase& c : cases) {
    // Each target byte starts at 0x33, which no case expects, so an expected 0 or 1 has to be
    // written by the entry.
    for (uint32_t b : {0x03u, 0x04u, 0x05u, 0x80u, 0x84u, 0x87u, 0x95u, 0x96u, 0x99u, 0x9Au, 0x9Bu, 0xA0u, 0xA1u,
                       0xA6u, 0xA7u, 0xA8u, 0xACu, 0xB3u, 0xB5u, 0xB7u, 0x18Bu, 0x2BFu}) {
      PutU8(kPlayer + b, 0x33);
    }
    // Four sources with four different values, so a copy taken from the wrong one is caught.
    PutU8(kPlayer + 0xB6, 0x41);
    PutU8(kPlayer + 0x9E, 0x42);
    PutU8(kPlayer + 0x9F, 0x43);
    PutU8(kPlayer + 0x82, 0x44);
    PutU16(kPlayer + 0x390, 0x0002);  // the right stick bit clear: the direction flags are 1
    // Starting from 0xFFFF, one increment gives 0, which checks both that the start is counted
    // once and that the count is a plain 16-bit word.
    PutU16(kRam + 0x594, 0xFFFF);     // the count wraps
    ClearCalls();
    // Taken after the seeding, so the changes it reports come from the entry alone.
    const MemorySnapshot before = Snapshot();
    Call(c.entry);
    std::vector<std::pair<uint32_t, uint32_t>> allowed = {{kArcBlock, kArcSize}, {kRam + 0x594, 2}};
    for (auto [b, v] : c.bytes) {
      EXPECT_EQ(P8(b), v) << c.name << " +" << std::hex << b;
      allowed.push_back({kPlayer + b, 1});
    }
    EXPECT_EQ(U16(kRam + 0x594), 0) << c.name;
    ExpectAnswer(c.answer);
    std::vector<uint32_t> watched;
    // Other calls are dropped here; only the order among these three matters.
    for (uint32_t target : Called())
      if (target == bump || target == meter || target == sound) watched.push_back(target);
    EXPECT_EQ(watched, c.calls) << c.name;
    if (c.meter != 0) EXPECT_EQ(Only(meter).d[0], c.meter) << c.name;
    std::vector<ByteChange> outside;
    for (const auto& change : before.Changes()) {
      bool inside = change.address - (kStackTop - kStackSize) < kStackSize;
      // The subtraction is unsigned, so an address below the start wraps to a huge number and one
      // comparison covers both ends: for a start of 0x100 and size 2, 0xFF gives 0xFFFFFFFF and is
      // outside.
      for (const auto& [start, size] : allowed) inside = inside || (change.address - start < size);
      if (!inside) outside.push_back(change);
    }
    EXPECT_TRUE(outside.empty()) << c.name << " " << DescribeChanges(outside);
  }
}

TEST_F(F7Services, ThrowDirectionFlagsFollowTheRightStickBit) {
  // A missed punch throw keeps its flag at 0xA7 instead of 0x87. The missed kick throw is absent
  // because it writes no direction flag.
  for (auto [entry, byte] : {std::pair{addr::F7_EnterPunchThrowA, 0x87u}, {addr::F7_EnterPunchThrowB, 0x87u},
                             {addr::F7_EnterPunchThrowMiss, 0xA7u}, {addr::F7_EnterKickThrow, 0x9Au}}) {
    for (uint16_t buttons : {uint16_t(0x0001), uint16_t(0x0000)}) {
      PutU8(kPlayer + byte, 0x33);
      PutU16(kPlayer + 0x390, buttons);
      Call(entry);
      // The flag is the inverse of bit 0: pressed gives 0, released gives 1.
      EXPECT_EQ(P8(byte), buttons == 0 ? 1 : 0) << std::hex << entry << " " << buttons;
    }
  }
}

TEST_F(F7Services, ThreeMoveSoundPairsByRuleSet) {
  struct Case {
    uint32_t entry;
    bool rules;
    uint32_t pair;
  };
  // Only the kicks under the alternative rules get another pair; the punches keep theirs under
  // both sets.
  for (const Case& c : {Case{addr::F7_EnterThreePunchMove, false, 0x01570081u},
                        Case{addr::F7_EnterThreePunchMove, true, 0x01570081u},
                        Case{addr::F7_EnterThreeKickMove, false, 0x01570081u},
                        Case{addr::F7_EnterThreeKickMove, true, 0x015A0084u}}) {
    AlternativeRules(c.rules);
    ClearCalls();
    Call(c.entry);
    EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], c.pair) << std::hex << c.entry << " " << c.rules;
  }
}

TEST_F(F7Services, MissedThrowsLeaveMeterAndEventsButCountTheStart) {
  for (uint32_t entry : {addr::F7_EnterPunchThrowMiss, addr::F7_EnterKickThrowMiss}) {
    PutU16(kRam + 0x594, 3);
    // Successful throws set these two bytes to 1, so starting from 0 shows that a miss leaves both
    // alone.
    PutU8(kPlayer + 0x18B, 0);
    PutU8(kPlayer + 0x2BF, 0);
    ClearCalls();
    Call(entry);
    EXPECT_EQ(U16(kRam + 0x594), 4);
    EXPECT_EQ(P8(0x18B), 0);
    EXPECT_EQ(P8(0x2BF), 0);
    EXPECT_TRUE(CallsTo(addr::Player_AddSuperMeter).empty());
    EXPECT_TRUE(CallsTo(addr::Match_BumpEventCounter).empty());
  }
}

TEST_F(F7Services, SuperThrowNeedsTheOpponentInsideReachRecord15) {
  for (int32_t in_reach : {1, 0}) {
    reach_ = in_reach;
    PutU8(kPlayer + 0x03, 2);
    // State, move and step get values that differ from what an entry writes, so the out-of-reach
    // pass can show that none of the three was touched.
    PutU8(kPlayer + 0x96, 0x33);
    PutU8(kPlayer + 0xAC, 6);
    arc().SetDL(0, 0x77);
    ClearCalls();
    Call(addr::F7_TryMove8InReach);
    EXPECT_EQ(Only(addr::Player_ReachCheckIfAllowed).d[0], 15u);
    if (in_reach) {
      EXPECT_EQ(P8(0x03), 12);
      EXPECT_EQ(P8(0x96), 8);
      EXPECT_EQ(P8(0xAC), 0);
      // The answer is 1 here although the move 8 entry itself answers all ones, so the deferred
      // path sets its own result after the entry returns.
      ExpectAnswer(1);
    } else {
      EXPECT_EQ(P8(0x03), 2);
      EXPECT_EQ(P8(0x96), 0x33);
      EXPECT_EQ(P8(0xAC), 6);
      // The false answer goes through the shared clear routine, called once.
      EXPECT_EQ(CallsTo(addr::Arcade_ClearD0).size(), 1u);
      ExpectFalse();
    }
  }
}

TEST_F(F7Services, DeferredThreeMovesEnterAndAnswerOne) {
  for (auto [start, move] : {std::pair{addr::F7_StartThreePunchMove, 0}, {addr::F7_StartThreeKickMove, 6}}) {
    PutU8(kPlayer + 0x03, 2);
    // Seeded because the three-punch move is number 0, which would otherwise look the same as a
    // byte never written.
    PutU8(kPlayer + 0x96, 0x33);
    Call(start);
    EXPECT_EQ(P8(0x03), 12);
    EXPECT_EQ(P8(0x96), move);
    // As with move 8, the deferred start turns the entry's all ones into 1.
    ExpectAnswer(1);
  }
}

TEST_F(F7Services, DeferredPunchThrowTakesTheReachRecordOfItsStrength) {
  // Consecutive numbers make the expected record simply 5 plus the strength: heavy, strength 2,
  // asks for record 7.
  PutBytes(kReachRecords, {5, 6, 7});
  for (int32_t caught : {1, 0}) {
    for (uint8_t strength : {0, 1, 2}) {
      caught_ = caught;
      PutU8(kPlayer + 0x16B, strength);
      PutU8(kPlayer + 0x9E, strength);
      // The live window and the latched one differ, so the miss case can tell which of them ends
      // up in 0xA6.
      PutU8(kPlayer + 0x82, 0x21);
      PutU8(kPlayer + 0xAB, 0x19);
      PutU8(kPlayer + 0x80, 4);
      ClearCalls();
      Call(addr::F7_StartPunchThrow);
      EXPECT_EQ(Only(addr::Player_GrabReachCheck).d[0], uint32_t(5 + strength));
      EXPECT_EQ(P8(0x84), strength);
      // The start also keeps what it used, the strength in 0xA9 and the reach record in 0xAA,
      // whether or not the throw caught.
      EXPECT_EQ(P8(0xA9), strength);
      EXPECT_EQ(P8(0xAA), 5 + strength);
      EXPECT_EQ(P8(0x96), 2);
      EXPECT_EQ(P8(0x80), 0);
      // A catch goes to punch throw B's entry, which clears 0xA0; a failed reach goes to the miss
      // entry, which sets it. Both count as a start, so the answer is 1 either way.
      EXPECT_EQ(P8(0xA0), caught ? 0 : 1) << "caught " << caught;
      if (!caught) EXPECT_EQ(P8(0xA6), 0x19);  // the latched window, over the one the miss entry took
      ExpectAnswer(1);
    }
  }
}

// The three-button commands: the buttons of this frame and the last, the rule set, the rule check's answer
// and the allowed flag; what the pending record, the latch and the state show afterwards.
TEST_F(F7Services, ThreeButtonCommands) {
  struct Case {
    const char* name;
    uint32_t check;
    uint16_t now, before;
    bool rules;
    int32_t refused;
    uint8_t allowed;
    bool found;
    uint8_t move;
  };
  const uint32_t punches = addr::F7_CheckThreePunchCommand, kicks = addr::F7_CheckThreeKickCommand;
  Answer(addr::Player_VersionRuleCheckEntry, refused_, Reply::Register);
  // All the buttons must be new in the same frame: 0x0070 after 0x0030 leaves only 0x0040. Three
  // buttons are found even with others added, as 0x0170 shows, but a pair must match exactly, so
  // 0x0221 fails and 0x0170 is no light pair. Pairs count only under the alternative rules.
  for (const Case& c : {
           Case{"three punches", punches, 0x0070, 0, false, 0, 0, true, 0},
           Case{"two then the third", punches, 0x0070, 0x0030, false, 0, 0, false, 0},
           Case{"held", punches, 0x0070, 0x0070, false, 0, 0, false, 0},
           Case{"medium pair without the rules", punches, 0x0220, 0, false, 0, 0, false, 0},
           Case{"medium pair", punches, 0x0220, 0, true, 0, 0, true, 0},
           Case{"heavy pair", punches, 0x0440, 0, true, 0, 0, true, 0},
           Case{"medium pair with a stick bit", punches, 0x0221, 0, true, 0, 0, false, 0},
           Case{"three punches and a kick", punches, 0x0170, 0, true, 0, 0, true, 0},
           Case{"three kicks", kicks, 0x0700, 0, false, 0, 0, true, 6},
           Case{"light pair", kicks, 0x0110, 0, true, 0, 0, true, 6},
           Case{"light pair without the rules", kicks, 0x0110, 0, false, 0, 0, false, 6},
           Case{"three punches and a light kick", kicks, 0x0170, 0, true, 0, 0, false, 6},
           Case{"punches refused, latched", punches, 0x0070, 0, false, 1, 1, true, 0},
           Case{"kicks refused, latched", kicks, 0x0700, 0, false, 1, 1, true, 6},
           Case{"refused, not allowed", punches, 0x0070, 0, false, 1, 0, true, 0},
       }) {
    AlternativeRules(c.rules);
    PutU16(kPlayer + 0x390, c.now);
    PutU16(kPlayer + 0x392, c.before);
    PutU8(kPlayer + 0x03, 2);
    PutU8(kPlayer + 0x16A, 0x33);
    PutU8(kPlayer + 0x16B, 0x33);
    // Cleared for each case, because a latch left from an earlier one would keep the pending
    // record from being written.
    PutU8(kPlayer + 0x16D, 0);
    PutU8(kPlayer + 0x169, c.allowed);
    refused_ = c.refused;
    Call(c.check);
    // A recognised command is recorded with its move and strength 0 even when the rule check then
    // refuses it; the refusal only decides whether the move starts.
    EXPECT_EQ(U8(kPlayer + 0x16A), c.found ? c.move : 0x33) << c.name;
    EXPECT_EQ(U8(kPlayer + 0x16B), c.found ? 0 : 0x33) << c.name;
    const bool started = c.found && c.refused == 0;
    EXPECT_EQ(U8(kPlayer + 0x03), started ? 12 : 2) << c.name;
    if (started) EXPECT_EQ(U8(kPlayer + 0x96), c.move) << c.name;
    // The latch needs all three: the command found, refused, and the allowed flag set. A refusal
    // without that flag is simply dropped.
    EXPECT_EQ(U8(kPlayer + 0x16D), c.found && c.refused != 0 && c.allowed != 0 ? 1 : 0) << c.name;
    // With nothing found, the low word of D0 holds the newly pressed buttons: 0x0040 for the case
    // of two and then the third.
    if (!c.found) EXPECT_EQ(arc().DW(0), uint16_t(c.now & ~c.before)) << c.name;
  }
}

TEST_F(F7Services, LatchedThreePunchesKeepThePendingRecordFromTheKicks) {
  Answer(addr::Player_VersionRuleCheckEntry, refused_, Reply::Register);
  refused_ = 1;
  AlternativeRules(false);
  // The word 0x0770 has all three punches and all three kicks, so either check would recognise its
  // command.
  PutU16(kPlayer + 0x390, 0x0770);
  PutU16(kPlayer + 0x392, 0);
  PutU8(kPlayer + 0x169, 1);
  PutU8(kPlayer + 0x16D, 0);
  // The punches go first, as in the check list. Their refusal sets the latch, and the kicks then
  // find their buttons but must leave move 0 in the record.
  Call(addr::F7_CheckThreePunchCommand);
  Call(addr::F7_CheckThreeKickCommand);
  EXPECT_EQ(U8(kPlayer + 0x16A), 0);
  EXPECT_EQ(U8(kPlayer + 0x16D), 1);
  // The version flag rewrites the punches' record over a latch.
  PutU8(kPlayer + 0x3B6, 1);
  // Move 6 is planted while the latch is still set, so reading 0 afterwards means the punches
  // wrote their record in spite of it.
  PutU8(kPlayer + 0x16A, 6);
  Call(addr::F7_CheckThreePunchCommand);
  EXPECT_EQ(U8(kPlayer + 0x16A), 0);
}

}  // namespace pugil::testing::commands_f7_test
