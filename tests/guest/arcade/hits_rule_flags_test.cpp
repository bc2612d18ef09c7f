// The rule switches: the bit test over a table of masks, the presets of both rule sets, the player's own
// mask with its derived work RAM values, the date-gated flag and the option word of game mode 2.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/hits/routines.h"
#include "guest/arcade/hits/rule_flags.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::ArcadeCoreTest;
using pugil::testing::DescribeChanges;
using pugil::testing::kArcadeWorkRam;
namespace addr = guest::addr;
namespace rf = guest::arcade::rule_flags;

// The guest stack grows down from kStackTop, so this is the start of the range that change checks
// excuse when a routine needs a stack frame.
constexpr uint32_t kStackBottom = pugil::testing::GuestTest::kStackTop - pugil::testing::GuestTest::kStackSize;

// Each test seeds guest memory, runs one routine through CallGuest and compares the answer and the
// written bytes with plain C++ arithmetic.
class RuleSwitchesTest : public ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    InstallTable(guest::routine_lists::arcade_hits);
  }
  // The mask is stored as two 32-bit words and read back by Mask() as one 64-bit value from kHigh,
  // so the low word has to follow the high one directly.
  void PutMask(uint64_t mask) {
    PutU32(rf::kHigh, uint32_t(mask >> 32));
    PutU32(rf::kLow, uint32_t(mask));
  }
  uint64_t Mask() const { return U64(rf::kHigh); }
  // The bit number is sign-extended to the full register, so -1 arrives as a negative number and
  // not as 0x00000000FFFFFFFF. Only the low word of the answer is returned here; the upper half
  // needs its own check.
  uint32_t Test(uint32_t address, int32_t n) {
    ctx().r3.u64 = uint64_t(int64_t(n));
    CallGuest(address);
    return ctx().r3.u32;
  }
};

TEST_F(RuleSwitchesTest, TestBitOverMasks) {
  // The values cover no bits, all bits, the two outermost bits, the two bits on either side of the
  // word boundary (31 and 32), the preset of rule set 0 and the even bits alone.
  const uint64_t masks[] = {0, ~0ull, 0x8000000000000001ull, 0x0000000180000000ull, 0xE4000180D640FFBFull,
                            0x5555555555555555ull};
  for (const uint64_t mask : masks) {
    PutMask(mask);
    const auto before = Snapshot();
    for (int32_t n = 0; n < 64; ++n) {
      // Numbers 0 to 31 look in the low word and 32 to 63 in the high one. The answer is the
      // masked word, not 0 or 1: number 33 with its bit set gives 2.
      const uint32_t word = uint32_t(n < 32 ? mask : mask >> 32);
      const uint32_t expected = word & (1u << (n & 31));
      EXPECT_EQ(Test(addr::RuleFlags_TestBit, n), expected) << std::hex << mask << " bit " << std::dec << n;
      EXPECT_EQ(ctx().r3.u64, expected);  // the whole register, not only its low word
    }
    // Numbers outside 0 to 63 must answer 0 instead of wrapping. Taken modulo 32, -32 and 64 would
    // land on bit 0 and 95 on bit 31, which several of these masks have set.
    for (const int32_t n : {64, 65, 95, 96, 1000, 0x7FFFFFFF, -1, -32})
      EXPECT_EQ(Test(addr::RuleFlags_TestBit, n), 0u) << std::hex << mask << " bit " << std::dec << n;
    EXPECT_EQ(DescribeChanges(before.Changes()), "");
  }
}

TEST_F(RuleSwitchesTest, TestBitAnswersTheMaskedWord) {
  // Only bits 31 and 32 are set, the last of one word and the first of the other. Callers have to
  // compare the answer with zero, since neither 1 nor a positive signed value is guaranteed.
  PutMask(0x0000000180000000ull);
  EXPECT_EQ(Test(addr::RuleFlags_TestBit, 31), 0x80000000u);
  EXPECT_EQ(Test(addr::RuleFlags_TestBit, 32), 1u);  // bit 0 of the high word
}

TEST_F(RuleSwitchesTest, SelectLoadsThePresetOfTheRuleSet) {
  // The value 0x80 stands beside 1 to show that the rule set byte is tested for non-zero, not for
  // being equal to 1.
  const struct {
    uint8_t rule_set;
    uint64_t mask;
  } cases[] = {{0, 0xE4000180D640FFBFull}, {1, 0xE7F83E0084320040ull}, {0x80, 0xE7F83E0084320040ull}};
  for (const auto& c : cases) {
    PutU8(rf::kRuleSetByte, c.rule_set);
    // The old mask, 0x7777 and 9 differ from every expected result, so a write that is left out
    // shows up.
    PutMask(0x0123456789ABCDEFull);
    PutU16(kArcadeWorkRam + rf::kDamageTableWord, 0x7777);
    PutU8(kArcadeWorkRam + rf::kBit60Mirror, 9);
    const auto before = Snapshot();
    CallGuest(addr::RuleFlags_Select);
    EXPECT_EQ(Mask(), c.mask) << int(c.rule_set);
    EXPECT_EQ(U16(kArcadeWorkRam + rf::kDamageTableWord), 2u);  // 2 even though rule set 0 has bit 21 clear
    // Bit 60 is clear in both presets (their top digit is 0xE, bits 63 to 61), so the mirror byte
    // agrees with the mask.
    EXPECT_EQ(U8(kArcadeWorkRam + rf::kBit60Mirror), 0u);
    // The stack is not excused here, so the selection has to manage without writing to it.
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{rf::kHigh, 8},
                                                     {kArcadeWorkRam + rf::kDamageTableWord, 2},
                                                     {kArcadeWorkRam + rf::kBit60Mirror, 1}})),
              "");
  }
  // The presets' bits as the rule table lists them.
  const int set0[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 22, 25, 26, 28, 30, 31, 39, 40, 58, 61, 62, 63};
  const int set1[] = {6, 17, 20, 21, 26, 31, 41, 42, 43, 44, 45, 51, 52, 53, 54, 55, 56, 57, 58, 61, 62, 63};
  // This part calls no guest code. It rebuilds both constants from bit numbers: 31, 30, 28, 26, 25
  // and 22, for example, make the leading 0xD64 of the first preset's low word.
  uint64_t m0 = 0, m1 = 0;
  for (const int b : set0) m0 |= 1ull << b;
  for (const int b : set1) m1 |= 1ull << b;
  EXPECT_EQ(m0, cases[0].mask);
  EXPECT_EQ(m1, cases[1].mask);
}

TEST_F(RuleSwitchesTest, LoadCustomTakesThePlayersMaskLowWordFirst) {
  // Bit 21 of the low word turns the damage word into 2, and bit 28 of the high word, bit 60 of
  // the whole mask, turns the mirror into 1. The last row sets all bits except these two and
  // expects zeros, so no other bit feeds either value.
  const struct {
    uint32_t low, high;
    uint16_t damage_word;
    uint8_t mirror;
  } cases[] = {{0, 0, 0, 0},
               {1u << 21, 0, 2, 0},
               {0, 1u << 28, 0, 1},
               {0xFFFFFFFFu, 0xFFFFFFFFu, 2, 1},
               {~(1u << 21), ~(1u << 28), 0, 0}};
  for (const auto& c : cases) {
    // The two words go in separately so that an exchange is noticed: with the halves swapped, bit
    // 21 would turn up as bit 53.
    PutU32(rf::kSettings + rf::kSettingsMaskLow, c.low);
    PutU32(rf::kSettings + rf::kSettingsMaskHigh, c.high);
    PutU16(kArcadeWorkRam + rf::kDamageTableWord, 0x7777);
    PutU8(kArcadeWorkRam + rf::kBit60Mirror, 9);
    const auto before = Snapshot();
    CallGuest(addr::RuleFlags_LoadCustom);
    EXPECT_EQ(Mask(), (uint64_t(c.high) << 32) | c.low);
    EXPECT_EQ(U16(kArcadeWorkRam + rf::kDamageTableWord), c.damage_word) << std::hex << c.low;
    EXPECT_EQ(U8(kArcadeWorkRam + rf::kBit60Mirror), c.mirror) << std::hex << c.high;
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{rf::kHigh, 8},
                                                     {kArcadeWorkRam + rf::kDamageTableWord, 2},
                                                     {kArcadeWorkRam + rf::kBit60Mirror, 1},
                                                     {kStackBottom, pugil::testing::GuestTest::kStackSize}})),
              "");
  }
  // Both names stand for one address, so the menu's entry needs no test of its own.
  EXPECT_EQ(addr::MenuRules_ApplyToRuleFlags, addr::RuleFlags_LoadCustom);
}

TEST_F(RuleSwitchesTest, DateFlag) {
  const uint32_t flag = rf::kSettings + rf::kSettingsDateFlag, unlocks = rf::kSettings + rf::kSettingsUnlocks;
  // The flag needs year 2000 or later, month 12 or later and day 22 or later, each compared by
  // itself. That is why 2001-1-25 fails although it is later than 2000-12-22, and why month 255
  // and day 255 pass: there is no upper limit.
  const struct {
    uint8_t flag_before;
    uint32_t unlocks;
    bool platform_answers;
    uint16_t year;
    uint8_t month, day;
    uint8_t flag_after;
    size_t queries;
  } cases[] = {
      {1, 0, true, 2000, 12, 22, 1, 0},               // already set: nothing asked
      {0, 0xFFFFFFFFu, true, 0, 0, 0, 1, 0},          // every unlock: set without a date
      {0, 1, true, 2000, 12, 22, 1, 1},
      {0, 1, true, 2001, 1, 25, 0, 1},                // month 1 < 12: each field alone
      {0, 1, true, 2030, 12, 21, 0, 1},
      {0, 1, true, 1999, 12, 31, 0, 1},
      {0, 1, true, 2000, 255, 255, 1, 1},
      {0, 0, true, 2000, 12, 22, 0, 1},               // no unlock at all
      {0, 1, false, 0, 0, 0, 0, 1},                   // a platform that gives no date
  };
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(flag, c.flag_before);
    PutU32(unlocks, c.unlocks);
    // The record behind r3 holds the year in two bytes, then month and day in one byte each. When
    // the platform gives no date the stub leaves the record as it found it.
    Stub(addr::Stub_Args1Ret0, [&c](vela::PPCContext& x, uint8_t* b) {
      if (c.platform_answers) {
        vela::Store16(b, x.r3.u32, c.year);
        vela::Store8(b, x.r3.u32 + 2, c.month);
        vela::Store8(b, x.r3.u32 + 3, c.day);
      }
      // The result is 0 with or without a date, so the routine can judge by the record's contents
      // alone.
      x.r3.u64 = 0;
    });
    // Stack garbage where the record goes must not count as a date.
    for (uint32_t a = kStackBottom + kStackSize - 0x200; a < kStackBottom + kStackSize; a += 4) PutU32(a, 0xFFFFFFFFu);
    const auto before = Snapshot();
    CallGuest(addr::RuleFlags_UpdateDateFlag);
    // Left in place, the garbage would read as year 65535, month 255, day 255 and set the flag.
    // The last row expects 0, so the record has to be cleared before the query.
    EXPECT_EQ(U8(flag), c.flag_after) << c.year << "-" << int(c.month) << "-" << int(c.day);
    EXPECT_EQ(CallsTo(addr::Stub_Args1Ret0).size(), c.queries);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{flag, 1}, {kStackBottom, kStackSize}})), "");
  }
}

TEST_F(RuleSwitchesTest, ModeBitOnlyInGameModeTwo) {
  // Bits 0, 1 and 31 are set, and the loop asks for exactly these, so the zeros come from the game
  // mode and not from an empty word.
  PutU32(rf::kModeOptionWord, 0x80000003u);
  for (const uint8_t mode : {0, 1, 3, 0xFF}) {
    PutU8(rf::kGameMode, mode);
    for (const int32_t n : {0, 1, 31}) EXPECT_EQ(Test(addr::RuleFlags_TestModeBit, n), 0u) << int(mode);
  }
  PutU8(rf::kGameMode, 2);
  // The out-of-range numbers all fold onto set bits modulo 32 (32, 64 and -32 onto bit 0, -1 onto
  // bit 31), so a wrapping test would answer non-zero.
  const struct {
    int32_t n;
    uint32_t answer;
  } cases[] = {{0, 1}, {1, 2}, {2, 0}, {31, 0x80000000u}, {32, 0}, {64, 0}, {-1, 0}, {-32, 0}};
  for (const auto& c : cases) EXPECT_EQ(Test(addr::RuleFlags_TestModeBit, c.n), c.answer) << c.n;
  EXPECT_EQ(addr::Arcade_TestModeMaskBit, addr::RuleFlags_TestModeBit);
}

}  // namespace
