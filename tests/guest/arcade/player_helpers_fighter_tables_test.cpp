// The per-fighter tables: the rule patches of a data block, the type-0x8F companion, the rolled parameters,
// the countdown step of a held blow and the attack-kind test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/player_helpers/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace player_helpers_fighter_tables_test {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Tests routines whose results come from tables indexed by fighter or selector. SetUp installs the
// routines, queues scripted random bytes and replaces the rule test with one shared answer, and
// the tests then build small tables in memory and store their addresses where the routines look
// them up. Most loops call SetUp again for a fresh state, so anything set on the fixture, such as
// the random queue or the rule answer, has to be set after that call. Results are read from
// registers, memory and the recorded calls.
class FighterTablesTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kPlayer = kSide2;
  // Bytes handed out one per draw, in order; once they run out, further draws give 0.
  std::vector<uint8_t> randoms;
  size_t next_random = 0;
  uint32_t rule_bits_set = 0;  // 0: none; 1: all
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_helpers);
    arc().SetA(6, kPlayer);
    randoms.clear();
    next_random = 0;
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t* b) {
      guest::Arc(b).SetDB(0, next_random < randoms.size() ? randoms[next_random++] : 0);
    });
    // The answer goes back in r3 and not in D0, unlike the random byte stub.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = rule_bits_set; });
    StubAll({addr::Arcade_ClearD0, addr::Player_FirstWord1D4Or2AE});
  }
};

TEST_F(FighterTablesTest, TheRulePatchesBySelector) {
  // The rule bit asked for by each selector, with 0 for a selector that has no patch. Selectors 17
  // to 32 repeat the bits of 0 to 15, and 35 shares bit 57 with 16.
  const uint8_t bits[36] = {48, 49, 0, 50, 51, 52, 53, 54, 0, 0, 0,  0,  0,  0,  55, 56, 57, 48,
                            49, 0,  50, 51, 52, 53, 54, 0, 0, 0, 0, 0, 0, 55, 56, 0,  0,  57};
  // The loop runs past the 36 entries to show that selectors 36 to 39 change nothing.
  for (uint32_t selector = 0; selector < 40; ++selector) {
    SetUp();
    rule_bits_set = 1;
    constexpr uint32_t kLists = 0x40010000u, kRecords = 0x40011000u, kBlock = 0x40012000u;
    PutU32(0x83B57E2Cu, kLists);
    PutU32(0x83B57E30u, kRecords);
    // A list takes 8 bytes per selector. Its number 1 is the destination record, so the 16 bytes
    // land at 0x40 + 16 = 0x50 in the block.
    PutU8(kLists + selector * 8, 1);
    PutU16(kRecords + selector * 2, 0x100);
    PutWords(kRecords + 0x100, {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u});
    PutU16(kBlock + 6, 0x41);  // bit 0 cleared: the records start 0x40 into the block
    ctx().r3.u64 = selector;
    ctx().r4.u64 = kBlock;
    const auto before = Snapshot();
    Run(addr::FighterData_ApplyRulePatches);
    const bool patched = selector < 36 && bits[selector] != 0;
    SCOPED_TRACE(selector);
    EXPECT_EQ(U32(kBlock + 0x40 + 16), patched ? 0x11111111u : 0u);
    EXPECT_EQ(U32(kBlock + 0x40 + 28), patched ? 0x44444444u : 0u);
    const auto tests = CallsTo(addr::RuleFlags_TestBit);
    // A selector without a patch must not even ask for a rule bit.
    ASSERT_EQ(tests.size(), patched ? 1u : 0u);
    if (patched) EXPECT_EQ(tests[0].r3(), bits[selector]);
    const auto changes = before.ChangesOutside({{kBlock + 0x50, 16}, Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(FighterTablesTest, TheRulePatchList) {
  constexpr uint32_t kLists = 0x40010000u, kRecords = 0x40011000u, kBlock = 0x40012000u;
  const struct {
    const char* name;
    std::vector<uint8_t> list;
    uint32_t bit_set;
    // Position in the list picks the source record and the number there picks the destination. For
    // {3, 1, 0, 5}, source 0 goes to record 3 and source 1 to record 1, then the 0 ends the list
    // and 5 is not reached. 0xFF is read as -1, 16 bytes before the records.
    std::vector<int> patched;  // record numbers written, in source order
  } cases[] = {
      {"the rule bit clear", {1, 2}, 0, {}},
      {"an empty list", {0, 1, 2}, 1, {}},
      {"two records, then the end", {3, 1, 0, 5}, 1, {3, 1}},
      {"eight records and no ninth", {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"a negative record number", {0xFF}, 1, {-1}},
  };
  for (const auto& c : cases) {
    SetUp();
    rule_bits_set = c.bit_set;
    PutU32(0x83B57E2Cu, kLists);
    PutU32(0x83B57E30u, kRecords);
    PutBytes(kLists + 5 * 8, c.list);
    PutU16(kRecords + 5 * 2, 0x40);
    // Nine source records are filled so that a copy running past the limit of eight would leave
    // visible data.
    for (uint32_t i = 0; i < 9; ++i) PutWords(kRecords + 0x40 + 16 * i, {0xA0 + i, 0xB0 + i, 0xC0 + i, 0xD0 + i});
    PutU16(kBlock + 6, 0x100);
    ctx().r3.u64 = 5;
    ctx().r4.u64 = kBlock;
    Run(addr::FighterData_ApplyRulePatches);
    SCOPED_TRACE(c.name);
    std::vector<int> written;
    for (int record = -1; record <= 9; ++record) {
      const uint32_t at = kBlock + 0x100 + uint32_t(record * 16);
      const uint32_t first = U32(at);
      if (first == 0) continue;
      written.push_back(record);
      // The fourth word of a source is 0x30 above its first (0xD0 + i against 0xA0 + i), so this
      // shows the record was copied from one source to its end.
      EXPECT_EQ(U32(at + 12), first + 0x30);
    }
    std::vector<int> expected = c.patched;
    // The scan finds records in ascending order, so the list order has to be sorted before
    // comparing.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(written, expected);
    for (size_t i = 0; i < c.patched.size(); ++i) {
      EXPECT_EQ(U32(kBlock + 0x100 + uint32_t(c.patched[i] * 16)), 0xA0u + uint32_t(i));  // in list order
    }
  }
}

TEST_F(FighterTablesTest, TheCompanionObject) {
  constexpr uint32_t kObject = kRam + 0x3000;
  for (uint8_t far_byte : {0, 1}) {
    for (bool free : {true, false}) {
      SetUp();
      Stub(addr::Obj_AllocFromList6D8, [free](vela::PPCContext&, uint8_t* b) {
        guest::Arc a(b);
        // A4 is left alone when no object is free, so D0 and FR alone carry the failure.
        if (free) a.SetA(4, kObject);
        a.SetDL(0, free ? 1 : 0);
        a.SetFR(free ? 1 : 0);
      });
      PutU8(kPlayer + 0x381, 1);
      // The byte is planted in the object before it is allocated. The player's own +0x381 is 1 in
      // both rounds, so the choice between 14 and 12 at +0x10 follows the object's byte.
      PutU8(kObject + 0x381, far_byte);
      const auto before = Snapshot();
      Run(addr::Obj_SpawnType8F);
      if (!free) {
        const auto changes = before.ChangesOutside({Registers(), Stack()});
        EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
        continue;
      }
      EXPECT_EQ(U8(kObject + 0x00), 1);
      EXPECT_EQ(U8(kObject + 0x20), 0x8F);
      EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
      EXPECT_EQ(U8(kObject + 0x46), 1);
      EXPECT_EQ(U8(kObject + 0x10), far_byte ? 14 : 12);
    }
  }
}

TEST_F(FighterTablesTest, TheRolledParametersNeverDropBelowOne) {
  constexpr uint32_t kRows = 0x40010000u, kFighterRows = kRows + 0x200;
  for (uint8_t extra : {0, 1}) {
    SetUp();
    PutU32(0x83B57DE4u, kRows);
    PutU8(kPlayer + 0x39D, 3);
    PutU8(kPlayer + 0x3C1, extra);
    PutU16(kRows + 2 * (extra ? 16 : 3), 0x200);
    PutU16(kPlayer + 0x58, 5);
    // Base and addition are summed as a signed byte and raised to at least 1: 5 - 7 gives 1, 10 +
    // 2 gives 12, and 0x7F + 1 wraps to -128 and also gives 1.
    const uint8_t bases[8] = {5, 10, 1, 0x7F, 20, 3, 0, 9};
    const int8_t additions[8] = {-7, 2, 0, 1, -20, -2, 0, 4};
    for (uint32_t i = 0; i < 8; ++i) {
      // Rows are 32 bytes long. The first eight hold the bases, read at the column in the player's
      // +0x58, here 5; the next eight hold the additions, read at the column drawn at random.
      PutU8(kFighterRows + 32 * i + 5, bases[i]);
      PutU8(kFighterRows + 32 * (8 + i) + uint32_t(i + 1), uint8_t(additions[i]));
      randoms.push_back(uint8_t(0xE0 | (i + 1)));  // only the low five bits choose the column
    }
    Run(addr::Player_RollBytes1D8);
    const uint8_t expected[8] = {1, 12, 1, 1, 1, 1, 1, 13};
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(U8(kPlayer + 0x1D8 + i), expected[i]) << i << " extra " << int(extra);
    EXPECT_EQ(Count(addr::Arcade_RandomByte), 8u);
  }
}

TEST_F(FighterTablesTest, TheCountdownStepOfAHeldBlow) {
  constexpr uint32_t kMasks = 0x40010000u, kHolder = kSide1;
  const struct {
    const char* name;
    uint8_t held_blow;
    uint32_t mask;
    uint8_t random, extra;
    uint32_t d3;
  } cases[] = {
      {"no held blow", 0, 0xFFFFFFFFu, 3, 0, 0},
      {"a mask of 0", 1, 0, 3, 0, 0},
      {"the random bit clear", 1, 0xFFFFFFF7u, 3, 0, 0},
      {"all ones: the fighter's step", 1, 0xFFFFFFFFu, 3, 0, 6},
      {"the caller's extra-fighter flag picks 16", 1, 0xFFFFFFFFu, 0x23, 1, 9},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU32(0x83B3D674u, kMasks);
    // The holder's word at +0x58 is 2, so the second 32-bit mask after the first is used. The
    // draws 3 and 0x23 both test bit 3, which 0xFFFFFFF7 has clear.
    PutU32(kMasks + 4 * 2, c.mask);
    PutU8(0x83A35648u + 5, 6);
    PutU8(0x83A35648u + 16, 9);
    PutU16(kHolder + 0x58, 2);
    PutU8(kHolder + 0x286, c.held_blow);
    PutU8(kHolder + 0x39D, 5);
    // The extra-fighter flag is read from the player in A6, while the fighter number and mask
    // index come from the holder in A4.
    PutU8(kPlayer + 0x3C1, c.extra);
    randoms = {c.random};
    arc().SetA(4, kHolder);
    arc().SetDL(3, 0xABCDEF12u);
    Run(addr::Obj_RandomCountdownStep);
    EXPECT_EQ(arc().DL(3), c.d3) << c.name;
  }
}

TEST_F(FighterTablesTest, TheAttackKindTest) {
  const struct {
    const char* name;
    uint8_t extra;
    uint16_t mask;
    uint32_t kind;  // D1.w = kind x 2
    bool allowed;
  } cases[] = {
      {"an allowed kind", 0, 0x0004, 4, true},
      {"a kind not in the mask", 0, 0x0004, 2, false},
      {"kind 0", 0, 0x0001, 0, true},
  };
  for (const auto& c : cases) {
    SetUp();
    PutU8(kPlayer + 0x39D, 3);
    // The masks are words, so fighter 3 uses offset 6. D1.w is halved to a bit number: 4 tests bit
    // 2, which 0x0004 has, and 2 tests bit 1, which it lacks.
    PutU16(0x83A35670u + 6, c.mask);
    PutU16(kPlayer + 0x1D4, 0x8123);
    arc().SetDL(0, 0);
    arc().SetDW(1, uint16_t(c.kind));
    Run(addr::Player_AttackKindAllowed);
    SCOPED_TRACE(c.name);
    if (c.allowed) {
      EXPECT_EQ(arc().DW(0), 0x8123);
      EXPECT_LT(arc().FR(), 0);  // the word sign-extended
      EXPECT_EQ(Count(addr::Arcade_ClearD0), 0u);
    } else {
      EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::Arcade_ClearD0});
    }
  }
  // The extra fighter never reads the mask table.
  SetUp();
  PutU8(kPlayer + 0x3C1, 1);
  Run(addr::Player_AttackKindAllowed);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::Player_FirstWord1D4Or2AE});
  // The button entry passes the decoded kind in D1.b.
  SetUp();
  PutU8(kPlayer + 0x39D, 3);
  PutU16(0x83A35670u + 6, 0x0002);
  // Kind 2 is halved to bit 1, which mask 0x0002 allows. D1 ends as 0xFFFF0001, so the upper half
  // must survive.
  PutU8(kPlayer + 0x186, 2);
  PutU16(kPlayer + 0x1D4, 0x0042);
  arc().SetDL(0, 0);
  arc().SetDL(1, 0xFFFF0000u);
  Run(addr::Player_AttackButtonAllowed);
  EXPECT_EQ(arc().DW(0), 0x0042);
  EXPECT_EQ(arc().DL(1), 0xFFFF0001u);
}

}  // namespace player_helpers_fighter_tables_test
