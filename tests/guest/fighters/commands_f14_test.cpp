// File F14's commands through its check list: each command completed, missed by a frame of its window and
// held by a wrong direction; the tables each step reads; the order and the record of the check list; the
// starts with every byte they write; the pending start and its two starters.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing::commands_f14_test {

namespace addr = guest::addr;

constexpr uint32_t kArcBlock = 0x83CD52A0u, kArcSize = 0x60;

class F14Commands : public F14CommandTest {
 protected:
  // Codes one per frame, then the last one with a button.
  void Enter(const std::vector<uint8_t>& codes, int32_t button) {
    for (size_t i = 0; i + 1 < codes.size(); ++i) Frame(codes[i]);
    Frame(codes.back(), button);
  }
  bool InMove(uint8_t move) const { return U8(kPlayer + 0x03) == 0x0C && U8(kPlayer + 0x8B) == move; }
  uint16_t Starts() const { return U16(kRam + 0x594); }
  void Idle() {
    for (uint32_t b : {0x03u, 0x8Bu, 0x8Du, 0x92u, 0x9Eu, 0xA5u}) PutU8(kPlayer + b, 0);
    PutU16(kRam + 0x594, 0);
  }
};

// Super throw, rule set clear: right, then a pair, six singles (index 0 of each table), a button.
const std::vector<uint8_t> kSuperCodes = {1, 5, 4, 6, 2, 1, 5, 4};
// Rule set set: the fourth step is skipped and the last takes any code with up.
const std::vector<uint8_t> kSuperRuleCodes = {1, 5, 4, 2, 9, 5, 10};
const std::vector<uint8_t> kThrowCodes = {1, 4, 6, 2};
const std::vector<uint8_t> kAltCodes = {5, 4, 6, 12};  // the last step takes any code with up
const std::vector<uint8_t> kLeapCodes = {2, 4, 6};

TEST_F(F14Commands, EachCommandCompletes) {
  struct Case {
    const char* name;
    bool rules;
    const std::vector<uint8_t>& codes;
    int32_t button;
    uint8_t move;
  };
  for (const Case& c : {Case{"super throw", false, kSuperCodes, 0x0020, 6},
                        Case{"super throw rules", true, kSuperRuleCodes, 0x0040, 6},
                        Case{"throw", false, kThrowCodes, 0x0040, 4},
                        Case{"throw rules", true, kThrowCodes, 0x0010, 4},
                        Case{"second throw", true, kAltCodes, 0x0020, 4},
                        Case{"leap", false, kLeapCodes, 0x0040, 0}}) {
    Idle();
    AlternativeRules(c.rules);
    Enter(c.codes, c.button);
    EXPECT_TRUE(InMove(c.move)) << c.name;
    EXPECT_EQ(Starts(), 1) << c.name;
  }
}

TEST_F(F14Commands, SuperThrowStartsWithItsStrengthIndexAndCatchesTheOpponent) {
  Enter(kSuperCodes, 0x0040);
  EXPECT_EQ(U8(kPlayer + 0xA1), 2);
  EXPECT_EQ(U8(kPlayer + 0x9E), 0);
  EXPECT_EQ(U8(kOpponent + 0x1F5), 1);
}

// The super throw's button step on its own: the strength index in D1 and its byte, the record, the rule
// check, the opponent within box 4 (in D0); a refusal latches and answers D0 = FR = 0, the opponent out of
// reach leaves the latch alone.
TEST_F(F14Commands, SuperThrowButtonRecordsChecksAndReachesBeforeItStarts) {
  struct Case {
    int32_t refused, reach;
    std::vector<uint32_t> calls;
    uint8_t latch;
  };
  const uint32_t press = addr::Player_TestNewPress, check = addr::VezovRosterValueHook;
  const uint32_t reach = addr::Player_ReachCheckIfAllowed;
  for (const Case& c : {Case{0, 1, {press, check, reach, addr::F14_SuperThrowStart}, 0},
                        Case{1, 1, {press, check}, 1},
                        Case{0, 0, {press, check, reach}, 0}}) {
    Stub(addr::F14_SuperThrowStart);
    refused_ = c.refused;
    reach_ = c.reach;
    pressed_ = 0x0020;
    PutU8(kPlayer + 0xA0, 5);
    PutU8(kPlayer + 0x169, 1);
    PutU8(kPlayer + 0x16D, 0);
    ClearCalls();
    Call(addr::F14_SuperThrowCmdButton);
    EXPECT_EQ(Called(), c.calls) << c.refused << c.reach;
    EXPECT_EQ(Only(check).d[1], 1u);
    EXPECT_EQ(U8(kPlayer + 0xA1), 1);
    EXPECT_EQ(U8(kPlayer + 0x16A), 6);
    EXPECT_EQ(U8(kPlayer + 0x16B), 1);
    EXPECT_EQ(U8(kPlayer + 0x16D), c.latch);
    if (c.refused == 0) EXPECT_EQ(Only(reach).d[0], 4u);
    if (c.refused != 0) {
      EXPECT_EQ(arc().DL(0), 0u);
      EXPECT_EQ(arc().FR(), 0);
    }
  }
}

TEST_F(F14Commands, EachCommandMissesByAFrameOfItsWindow) {
  // A code that comes on the window's last frame is taken; one frame later the command has reset.
  struct Case {
    const char* name;
    bool rules;
    std::vector<uint8_t> codes;
    uint32_t state;
    uint8_t window;  // the window loaded after the first code
    uint8_t move;
  };
  for (const Case& c : {Case{"super throw", false, kSuperCodes, 0x9E, 17, 6},
                        Case{"throw", false, kThrowCodes, 0x92, 9, 4},
                        Case{"throw rules", true, kThrowCodes, 0x92, 15, 4},
                        Case{"second throw", true, kAltCodes, 0xA5, 15, 4},
                        Case{"leap", false, kLeapCodes, 0x8D, 9, 0}}) {
    for (int late : {0, 1}) {
      Idle();
      AlternativeRules(c.rules);
      Frame(c.codes[0]);
      for (int frame = 1; frame < c.window - 1 + late; ++frame) Frame(c.codes[0] == 2 ? 2 : 15);
      std::vector<uint8_t> rest(c.codes.begin() + 1, c.codes.end());
      Enter(rest, 0x0010);
      EXPECT_EQ(InMove(c.move), late == 0) << c.name << " late " << late;
    }
  }
}

TEST_F(F14Commands, WrongDirectionHoldsACommandUntilTheRightOneComes) {
  struct Case {
    const char* name;
    bool rules;
    std::vector<uint8_t> codes;
    uint8_t wrong;
    uint32_t state;
    uint8_t last_state;
    uint8_t move;
  };
  for (const Case& c : {Case{"super throw", false, kSuperCodes, 3, 0x9E, 14, 6},
                        Case{"throw", false, kThrowCodes, 8, 0x92, 6, 4},
                        Case{"second throw", true, kAltCodes, 1, 0xA5, 6, 4},
                        Case{"leap", false, kLeapCodes, 5, 0x8D, 4, 0}}) {
    Idle();
    AlternativeRules(c.rules);
    std::vector<uint8_t> codes = c.codes;
    codes.back() = c.wrong;  // the last direction wrong: the command stays before its last step
    for (uint8_t code : codes) Frame(code);
    EXPECT_EQ(U8(kPlayer + c.state), c.last_state) << c.name;
    Frame(0);                       // a neutral stick does not reset it either
    Frame(c.codes.back(), 0x0010);  // the right direction, still inside the window
    EXPECT_TRUE(InMove(c.move)) << c.name;
  }
}

TEST_F(F14Commands, AirDiveCompletesOnlyHighEnoughAndWithAllThreePunches) {
  struct Case {
    uint16_t height, now;
    bool starts;
  };
  PutU8(kPlayer + 0x181, 1);
  for (const Case& c : {Case{0x38, 0x0070, true}, Case{0x37, 0x0070, false}, Case{0x80, 0x0030, false}}) {
    Idle();
    PutU16(kPlayer + 0x0C, c.height);
    PutU16(kPlayer + 0x390, c.now);
    PutU16(kPlayer + 0x392, 0);
    Call(addr::F14_CheckList);
    EXPECT_EQ(InMove(2), c.starts) << c.height << " " << c.now;
  }
}

TEST_F(F14Commands, EachStepReadsItsOwnTable) {
  // Code 12 appears in no other table: the step advances only when it reads the table named here.
  struct Case {
    uint32_t step, state, index, timer;
    uint8_t from;
    uint32_t table;
    bool rules;
    bool pair;
  };
  StubAll({addr::F14_SuperThrowCmdButton, addr::F14_ThrowCmdButton, addr::F14_ThrowAltCmdButton});
  for (const Case& c : {Case{addr::F14_SuperThrowCmdStep2, 0x9E, 0x9F, 0xA0, 2, 0x83A30F48, false, true},
                        Case{addr::F14_SuperThrowCmdStep2, 0x9E, 0x9F, 0xA0, 2, 0x83A30F50, true, true},
                        Case{addr::F14_SuperThrowCmdStep3, 0x9E, 0x9F, 0xA0, 4, 0x83A30F54, false, false},
                        Case{addr::F14_SuperThrowCmdStep4, 0x9E, 0x9F, 0xA0, 6, 0x83A30F5C, false, false},
                        Case{addr::F14_SuperThrowCmdStep5, 0x9E, 0x9F, 0xA0, 8, 0x83A30F64, false, false},
                        Case{addr::F14_SuperThrowCmdStep6, 0x9E, 0x9F, 0xA0, 10, 0x83A30F6C, false, false},
                        Case{addr::F14_SuperThrowCmdStep6, 0x9E, 0x9F, 0xA0, 10, 0x83A30F74, true, false},
                        Case{addr::F14_SuperThrowCmdStep7, 0x9E, 0x9F, 0xA0, 12, 0x83A30F78, false, false},
                        Case{addr::F14_SuperThrowCmdStep8, 0x9E, 0x9F, 0xA0, 14, 0x83A31058, false, false},
                        Case{addr::F14_ThrowAltCmdStep2, 0xA5, 0xA4, 0xA6, 2, 0x83A30F88, true, true},
                        Case{addr::F14_ThrowAltCmdStep3, 0xA5, 0xA4, 0xA6, 4, 0x83A30F8C, true, false},
                        Case{addr::F14_ThrowCmdStep2, 0x92, 0x91, 0x93, 2, 0x83A30F94, false, true},
                        Case{addr::F14_ThrowCmdStep3, 0x92, 0x91, 0x93, 4, 0x83A30F9C, false, false},
                        Case{addr::F14_ThrowCmdStep4, 0x92, 0x91, 0x93, 6, 0x83A31138, false, false}}) {
    AlternativeRules(c.rules);
    PutU8(c.table + 2, 12);
    PutU8(kPlayer + c.state, c.from);
    PutU8(kPlayer + c.index, 2);
    PutU8(kPlayer + c.timer, 5);
    Code(12);
    Call(c.step);
    EXPECT_EQ(U8(kPlayer + c.state), c.from + 2) << std::hex << c.table;
    if (c.pair) EXPECT_EQ(U8(kPlayer + c.index), 2) << std::hex << c.table;
    PutU8(c.table + 2, 13);
  }
  // The alternative throw's last step reads its own table (and takes the up bit, which 3 lacks).
  AlternativeRules(true);
  PutU8(0x83A31134 + 2, 3);
  PutU8(kPlayer + 0xA5, 6);
  PutU8(kPlayer + 0xA4, 2);
  PutU8(kPlayer + 0xA6, 5);
  Code(3);
  Call(addr::F14_ThrowAltCmdStep4);
  EXPECT_EQ(U8(kPlayer + 0xA5), 8);
}

TEST_F(F14Commands, WindowLoadersDrawFromTheirOwnTables) {
  FillWindows(0x83A30EB4, 1);
  FillWindows(0x83A30ED4, 2);
  FillWindows(0x83A30EF4, 3);
  random_ = 0xFF;
  PutU8(0x83A30EB4 + 31, 21);
  Call(addr::F14_SuperThrowCmdSetTimer);
  EXPECT_EQ(U8(kPlayer + 0xA0), 29);
  Call(addr::F14_LeapCmdSetTimer);
  EXPECT_EQ(U8(kPlayer + 0x8E), 2);
  Call(addr::F14_ThrowCmdSetTimer);
  EXPECT_EQ(U8(kPlayer + 0x93), 3);
}

TEST_F(F14Commands, LeapButtonMustComeWhileTheWindowStillReachesItsStrengthsThreshold) {
  struct Case {
    uint8_t window;
    int32_t button;
    bool starts;
  };
  // Thresholds 3, 5 and 7 frames left for light, medium and heavy.
  for (const Case& c : {Case{7, 0x0040, true}, Case{6, 0x0040, false}, Case{5, 0x0020, true},
                        Case{4, 0x0020, false}, Case{3, 0x0010, true}, Case{2, 0x0010, false},
                        Case{4, 0x0030, true}}) {
    Idle();
    PutU8(kPlayer + 0x8D, 6);
    PutU8(kPlayer + 0x8E, uint8_t(c.window + 1));  // counted down first
    PutU8(kPlayer + 0x16D, 0);
    PutU8(kPlayer + 0x16A, 0x55);
    Frame(0, c.button);
    EXPECT_EQ(InMove(0), c.starts) << int(c.window) << " " << c.button;
    EXPECT_EQ(U8(kPlayer + 0x16A), c.starts ? 0 : 0x55);  // too late: nothing recorded
    if (c.starts) EXPECT_EQ(U8(kPlayer + 0x8F), U8(kPlayer + 0x90));
  }
}

TEST_F(F14Commands, CheckListRecordsTheFirstRefusedCompletionOfAFrame) {
  // The throw's codes lie inside the super throw's path: both complete on the button frame.
  refused_ = 1;
  PutU8(kPlayer + 0x169, 1);
  Enter(kSuperCodes, 0x0020);
  EXPECT_EQ(U8(kPlayer + 0x16A), 6);
  EXPECT_EQ(U8(kPlayer + 0x16B), 1);
  EXPECT_EQ(U8(kPlayer + 0x16D), 1);
  EXPECT_EQ(U8(kPlayer + 0x92), 8);  // the throw completed too and waits in its button step
  EXPECT_EQ(U8(kPlayer + 0x94), 2);  // its strength byte written, the record left alone
  PutU8(kPlayer + 0x9E, 0);          // on the next frame, alone, it records itself
  Frame(0, 0x0010);
  EXPECT_EQ(U8(kPlayer + 0x16A), 4);
  EXPECT_EQ(U8(kPlayer + 0x16B), 0);
}

TEST_F(F14Commands, SecondThrowRunsOnlyUnderTheAlternativeRulesAndTheLeapNotWhileTheWordIs1F) {
  PutU8(kPlayer + 0xA5, 0x55);
  Frame(1);
  EXPECT_EQ(U8(kPlayer + 0xA5), 0x55);
  PutU16(kRam + 0x480, 0x1F);
  PutU8(kPlayer + 0x8D, 0);
  Frame(2);
  EXPECT_EQ(U8(kPlayer + 0x8D), 0);
  PutU16(kRam + 0x480, 0);
  Frame(2);
  EXPECT_EQ(U8(kPlayer + 0x8D), 2);
  PutU8(kPlayer + 0x3B6, 1);  // the version byte stops the super throw only
  PutU8(kPlayer + 0x9E, 0);
  Frame(1);
  EXPECT_EQ(U8(kPlayer + 0x9E), 0);
  EXPECT_EQ(U8(kPlayer + 0x92), 2);
}

TEST_F(F14Commands, StartsWriteTheirFieldsAndNothingElse) {
  struct Case {
    uint32_t start;
    std::vector<std::pair<uint32_t, uint8_t>> bytes;  // player bytes after the start
    uint32_t meter;   // 0: none
    bool meter_first;
    bool bumps;
    uint32_t answer;
  };
  const std::vector<Case> cases = {
      {addr::F14_LeapStart, {{0x03, 0x0C}, {0x04, 0}, {0x05, 0}, {0x8D, 0}, {0x18B, 1}}, 6, true, true, 1},
      {addr::F14_AirDiveStart, {{0x03, 0x0C}, {0x04, 0}, {0x05, 0}, {0x8C, 0}, {0x18B, 1}}, 8, false, true, 1},
      {addr::F14_ThrowBegin,
       {{0x03, 0x0C}, {0x04, 0}, {0x05, 0}, {0x92, 0}, {0x18B, 1}, {0x2BF, 1}},
       20,
       false,
       true,
       1},
      {addr::F14_SuperThrowStart,
       {{0x03, 0x0C}, {0x04, 0}, {0x05, 0}, {0x9E, 0}, {0x8B, 6}, {0x18B, 1}, {0x2BF, 1}},
       0,
       false,
       true,
       0xFFFFFFFFu},
      {addr::F14_ThrowMissBegin,
       {{0x03, 0x0C}, {0x04, 0}, {0x05, 0}, {0x92, 0}, {0x8B, 4}, {0xAD, 1}, {0xAE, 0}, {0xAC, 7}, {0xA7, 1},
        {0xA8, 0}, {0x95, 2}},
       0,
       false,
       false,
       0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    for (uint32_t b : {0x03u, 0x04u, 0x05u, 0x8Bu, 0x8Cu, 0x8Du, 0x92u, 0x9Eu, 0xA7u, 0xA8u, 0xACu, 0xADu, 0xAEu,
                       0x95u, 0x18Bu, 0x2BFu}) {
      PutU8(kPlayer + b, 0x33);
    }
    PutU8(kPlayer + 0x93, 7);
    PutU8(kPlayer + 0x94, 2);
    PutU16(kPlayer + 0x390, 0x0002);
    PutU8(kOpponent + 0x1F5, 0);
    PutU16(kRam + 0x594, 5);
    const MemorySnapshot before = Snapshot();
    Call(c.start);
    std::vector<std::pair<uint32_t, uint32_t>> allowed = {{kArcBlock, kArcSize}, {kRam + 0x594, 2}};
    for (auto [b, v] : c.bytes) {
      EXPECT_EQ(U8(kPlayer + b), v) << std::hex << c.start << " +" << b;
      allowed.push_back({kPlayer + b, 1});
    }
    const bool catches = c.start == addr::F14_ThrowBegin || c.start == addr::F14_SuperThrowStart;
    EXPECT_EQ(U8(kOpponent + 0x1F5), catches ? 1 : 0) << std::hex << c.start;
    if (catches) allowed.push_back({kOpponent + 0x1F5, 1});
    EXPECT_EQ(U16(kRam + 0x594), 6);
    EXPECT_EQ(arc().DL(0), c.answer);
    EXPECT_EQ(uint32_t(arc().FR()), c.answer);
    std::vector<uint32_t> calls;
    if (c.meter != 0 && c.meter_first) calls.push_back(addr::Player_AddSuperMeter);
    if (c.bumps) calls.push_back(addr::Match_BumpEventCounter);
    if (c.meter != 0 && !c.meter_first) calls.push_back(addr::Player_AddSuperMeter);
    EXPECT_EQ(Called(), calls) << std::hex << c.start;
    if (c.meter != 0) EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], c.meter);
    // The stack and the registers aside, only the listed bytes.
    std::vector<ByteChange> outside;
    for (const auto& change : before.Changes()) {
      bool inside = change.address - (kStackTop - kStackSize) < kStackSize;
      for (const auto& [start, size] : allowed) inside = inside || (change.address - start < size);
      if (!inside) outside.push_back(change);
    }
    EXPECT_TRUE(outside.empty()) << std::hex << c.start << " " << DescribeChanges(outside);
  }
  // The miss start takes the side of the input word's bit 0.
  PutU16(kPlayer + 0x390, 0x0001);
  Call(addr::F14_ThrowMissBegin);
  EXPECT_EQ(U8(kPlayer + 0xAD), 0);
}

TEST_F(F14Commands, PendingStartRunsTheRecordedMovesStarter) {
  const uint32_t leap = Handler(0), dive = Handler(1);
  PutTable(kPendingTable, {leap, dive, addr::F14_ThrowPendingStart, addr::F14_SuperThrowPendingStart});
  struct Case {
    uint8_t flag169, version, move;
    int32_t refused;
    uint32_t check;   // the permission check asked (0: none)
    uint32_t routine; // the starter reached (0: none)
  };
  for (const Case& c : {Case{0, 0, 6, 0, 0, 0},
                        Case{1, 0, 6, 0, addr::VezovRosterValueHook, addr::Player_ReachCheckIfAllowed},
                        Case{1, 1, 6, 0, addr::Player_VersionRuleCheckEntry, addr::Player_ReachCheckIfAllowed},
                        Case{1, 0, 4, 0, addr::Player_VersionRuleCheckEntry, addr::Player_GrabReachCheck},
                        Case{1, 0, 0, 0, addr::Player_VersionRuleCheckEntry, leap},
                        Case{1, 0, 2, 1, addr::Player_VersionRuleCheckEntry, 0}}) {
    Idle();
    refused_ = c.refused;
    PutU8(kPlayer + 0x169, c.flag169);
    PutU8(kPlayer + 0x3B6, c.version);
    PutU8(kPlayer + 0x16A, c.move);
    PutU8(kPlayer + 0x16B, 2);
    PutU8(kPlayer + 0x8B, 0x55);
    Call(addr::F14_PendingSpecialStart);
    const auto calls = Called();
    EXPECT_EQ(calls.empty() ? 0u : calls[0], c.check) << int(c.move);
    if (c.routine != 0) {
      ASSERT_GE(calls.size(), 2u);
      EXPECT_EQ(calls[1], c.routine) << int(c.move);
      EXPECT_EQ(U8(kPlayer + 0x8B), c.move);
    } else {
      EXPECT_EQ(calls.size(), c.check != 0 ? 1u : 0u);
      EXPECT_EQ(U8(kPlayer + 0x8B), 0x55);
      EXPECT_EQ(arc().DL(0), 0u);
    }
  }
}

TEST_F(F14Commands, PendingThrowCatchesWithTheRecordedStrengthOrMisses) {
  struct Case {
    bool rules;
    int32_t caught;
    bool begins, misses;
  };
  for (const Case& c : {Case{false, 1, true, false}, Case{true, 1, true, false}, Case{true, 0, false, true},
                        Case{false, 0, false, false}}) {
    Idle();
    AlternativeRules(c.rules);
    caught_ = c.caught;
    PutU8(kPlayer + 0x16B, 4);
    PutU8(kPlayer + 0x94, 2);
    PutU8(kPlayer + 0x95, 0x55);
    PutU8(kPlayer + 0xA7, 9);
    PutU8(kPlayer + 0x8B, 4);
    Call(addr::F14_ThrowPendingStart);
    EXPECT_EQ(Only(addr::Player_GrabReachCheck).d[0], 3u);
    EXPECT_EQ(U8(kPlayer + 0x03), c.begins || c.misses ? 0x0C : 0);
    EXPECT_EQ(U8(kPlayer + 0x95), c.begins ? 4 : c.misses ? 2 : 0x55);  // the miss start takes +0x94
    EXPECT_EQ(U8(kPlayer + 0xA7), c.begins ? (c.rules ? 0 : 9) : c.misses ? 1 : 9);
    EXPECT_EQ(arc().DL(0), c.begins ? 1u : c.misses ? 0xFFFFFFFFu : 0u);
  }
  // The super throw's pending starter needs the opponent within box 4.
  for (int32_t reach : {1, 0}) {
    Idle();
    reach_ = reach;
    Call(addr::F14_SuperThrowPendingStart);
    EXPECT_EQ(Only(addr::Player_ReachCheckIfAllowed).d[0], 4u);
    EXPECT_EQ(InMove(6), reach != 0);
    EXPECT_EQ(arc().DL(0), reach != 0 ? 0xFFFFFFFFu : 0u);
  }
}

}  // namespace pugil::testing::commands_f14_test
