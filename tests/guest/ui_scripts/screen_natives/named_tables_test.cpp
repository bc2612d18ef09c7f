// The natives on the screen sets' value tables and keyed tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "guest/ui_scripts/screen_natives/tasks/tasks.h"
#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

constexpr uint32_t kValues = 0x4C000000u, kKeyed = 0x4C001000u, kBare = 0x4C002000u;
constexpr uint32_t kValuesName = 0x11110000u, kKeyedName = 0x22220000u, kBareName = 0x33330000u;

class NamedTablesTest : public ScreenNativesTest {
 protected:
  void SetUp() override {
    ScreenNativesTest::SetUp();
    // Tables: +4 the entry array {count, entries of 8 bytes}.
    MakeTable(kValues, {{7, 0}, {8, 0}, {9, 0}});
    // Key first, value second. The key 0xA occurs twice to show which entry wins, and 0xC holds a
    // zero value, which must not be triggered.
    MakeTable(kKeyed, {{0xA, 100}, {0xB, 200}, {0xA, 300}, {0xC, 0}});
    // A table that is found by name but has no entry array. It is registered as both kinds to keep
    // "empty" apart from "not found".
    PutU32(kBare + 4, 0);
    value_tables_ = {{kValuesName, kValues}, {kBareName, kBare}};
    keyed_tables_ = {{kKeyedName, kKeyed}, {kBareName, kBare}};
    Stub(addr::UIScript_LookupOrWarnA, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Find(value_tables_, c); });
    Stub(addr::UIScript_LookupOrWarnC, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Find(keyed_tables_, c); });
    Stub(addr::ScriptValue_ArrayCount, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t array = vela::Load32(b, c.r3.u32 + 4);
      c.r3.u64 = array == 0 ? 0 : vela::Load32(b, array);
    });
    // Takes the array itself rather than the table, and gives the entry's address: entry 2 lies at
    // 4 + 8 * 2 = 20 bytes into the array.
    Stub(addr::DynArray_At, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 4 + 8 * c.r4.u32; });
    // Gives the entry's first word, or 0 when the index is negative or reaches the count. A caller
    // cannot tell that 0 from a stored one.
    Stub(addr::UIEngine_GetTableEntry, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t array = vela::Load32(b, c.r3.u32 + 4);
      c.r3.u64 = c.r4.s32 < 0 || c.r4.u32 >= vela::Load32(b, array) ? 0 : vela::Load32(b, array + 4 + 8 * c.r4.u32);
    });
    // Compares first words and stops at the first match. The array address is read before r3 is
    // overwritten, because r3 carries both the argument and the result. The -1 stays when nothing
    // matches.
    Stub(addr::DynArray_IndexOfWord, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t array = vela::Load32(b, c.r3.u32 + 4);
      c.r3.s64 = -1;
      for (uint32_t i = 0; i < vela::Load32(b, array); ++i) {
        if (vela::Load32(b, array + 4 + 8 * i) == c.r4.u32) {
          c.r3.u64 = i;
          return;
        }
      }
    });
    Stub(addr::Random_Next, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = random_; });
    Stub(addr::ReturnMinusOne, [](vela::PPCContext& c, uint8_t*) { c.r3.s64 = -1; });
    Stub(addr::UIElement_TriggerOn);
    PutFloat(sn::kOneFloat, 1.0f);
  }
  // Puts the entry array 0x100 bytes after its table, which fits because the tables lie 0x1000
  // apart. The table then points to it from +4.
  void MakeTable(uint32_t table, const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
    const uint32_t array = table + 0x100;
    PutU32(table + 4, array);
    PutU32(array, uint32_t(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
      PutWords(array + 4 + 8 * uint32_t(i), {entries[i].first, entries[i].second});
  }
  // Stands in for both lookups and also checks that the native passed the screen stack in r3. An
  // unknown name gives 0.
  static uint32_t Find(const std::map<uint32_t, uint32_t>& tables, const vela::PPCContext& c) {
    EXPECT_EQ(c.r3.u32, kStack);
    const auto it = tables.find(c.r4.u32);
    return it == tables.end() ? 0 : it->second;
  }
  // The values triggered, with their modes.
  std::vector<std::pair<uint32_t, uint32_t>> Triggered() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& call : CallsTo(addr::ReturnMinusOne)) {
      EXPECT_EQ(call.r4(), 0u);
      EXPECT_EQ(call.r5(), 0u);
      EXPECT_EQ(call.f[0], 1.0);
      out.emplace_back(call.r3(), call.r6());
    }
    return out;
  }
  std::map<uint32_t, uint32_t> value_tables_, keyed_tables_;
  // What the stubbed generator returns next, so that a test can choose the entry.
  uint32_t random_ = 0;
};

TEST_F(NamedTablesTest, ValueTablesAreReadByIndexAndCounted) {
  RunWith(guest::ValueTable_GetEntry, {kValuesName, 1});
  EXPECT_EQ(ctx().r3.u32, 8u);
  RunWith(guest::ValueTable_Count, {kValuesName});
  EXPECT_EQ(ctx().r3.u32, 3u);
  RunWith(guest::ValueTable_Count, {kBareName});
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(Logs(), 0u) << "a table without entries is not logged";

  // The two edges of a table with 3 entries: -1 just below the first and 3 just past the last.
  for (const uint32_t index : {0xFFFFFFFFu, 3u}) {
    ClearCalls();
    RunWith(guest::ValueTable_GetEntry, {kValuesName, index});
    EXPECT_EQ(ctx().r3.u32, 0u);
    ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
    EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r4(), index) << "the index is logged";
  }
  ClearCalls();
  RunWith(guest::ValueTable_GetEntry, {0x999u, 0});
  RunWith(guest::ValueTable_Count, {0x999u});
  // Checks the result of the count alone, since the second run has replaced the first result. The
  // log count covers both.
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 2u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r4(), 0x999u) << "the name is logged";

  // Clearing this root field takes the screen stack away. The native must stop before the lookup,
  // which would otherwise be given no stack to search.
  PutU32(kRoot + 136, 0);
  ClearCalls();
  RunWith(guest::ValueTable_Count, {kValuesName});
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u) << "no screen stack";
  EXPECT_EQ(CallsTo(addr::UIScript_LookupOrWarnA).size(), 0u);
}

TEST_F(NamedTablesTest, KeyedTablesGiveTheValueWord) {
  RunWith(guest::KeyedTable_GetValueAt, {kKeyedName, 1});
  EXPECT_EQ(ctx().r3.u32, 200u);
  // Four entries end at index 3, so 4 is the first index out of range.
  RunWith(guest::KeyedTable_GetValueAt, {kKeyedName, 4});
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(Logs(), 2u) << "the range check and the native";
  // Takes the table's address in place of a name and reads the second word of the entry, here 300
  // from the second 0xA.
  RunWith(guest::ScriptValue_GetTableEntry, {kKeyed, 2});
  EXPECT_EQ(ctx().r3.u32, 300u);
}

TEST_F(NamedTablesTest, TriggersByKeyUseTheFirstMatchingEntry) {
  RunWith(guest::KeyedTable_TriggerByKey, {kKeyedName, 0xA});
  RunWith(guest::KeyedTable_TriggerByKeyMode2, {kKeyedName, 0xB});
  // The key 0xA gives 100 from entry 0 and not 300 from entry 2. The two natives differ in the
  // mode they pass, 0 or 2.
  EXPECT_EQ(Triggered(), (std::vector<std::pair<uint32_t, uint32_t>>{{100, 0}, {200, 2}}));
  EXPECT_EQ(Logs(), 0u);

  const auto before = Snapshot();
  ClearCalls();
  RunWith(guest::KeyedTable_TriggerByKey, {kKeyedName, 0xD});
  EXPECT_EQ(CallsTo(addr::FormatIntTemp)[0].r3(), 0xDu) << "a missing key is logged";
  RunWith(guest::KeyedTable_TriggerByKey, {kKeyedName, 0xC});
  RunWith(guest::KeyedTable_TriggerByKey, {0x999u, 0xA});
  EXPECT_TRUE(Triggered().empty()) << "a zero value and a missing table trigger nothing";
  // One line each for the missing key, the zero value and the missing table.
  EXPECT_EQ(Logs(), 3u);
  EXPECT_TRUE(WrittenBeyondStack(before).empty());
}

TEST_F(NamedTablesTest, RandomTriggersPickAnEntryFromTheGenerator) {
  random_ = 9;  // 9 modulo 4 entries: entry 1
  RunWith(guest::KeyedTable_TriggerRandom, {kKeyedName});
  // The remainder has to be unsigned: 0xFFFFFFFE modulo 4 is 2, while the same bits read as -2
  // would give a negative index.
  random_ = 0xFFFFFFFEu;  // entry 2
  RunWith(guest::KeyedTable_TriggerRandomMode2, {kKeyedName});
  EXPECT_EQ(Triggered(), (std::vector<std::pair<uint32_t, uint32_t>>{{200, 0}, {300, 2}}));
  random_ = 3;  // entry 3 holds 0
  RunWith(guest::KeyedTable_TriggerRandom, {kKeyedName});
  EXPECT_EQ(Triggered().size(), 2u);
  EXPECT_EQ(Logs(), 1u);

  ClearCalls();
  // The count must be checked before the number is drawn, as a remainder by zero entries has no
  // meaning.
  RunWith(guest::KeyedTable_TriggerRandom, {kBareName});
  EXPECT_EQ(Logs(), 1u) << "an empty table";
  EXPECT_EQ(CallsTo(addr::Random_Next).size(), 0u) << "does not touch the generator";
}

// The result is lo + r modulo (hi - lo + 1): for 0 to 3 and r = 9 that is 9 modulo 4 = 1, and for
// -2 to 2 and r = 7 it is -2 + 2 = 0. Reversed bounds give lo. For the full 32 bit range the size
// wraps to 0, so r is added whole: 0x80000000 + 42 = 0x8000002A.
TEST_F(NamedTablesTest, RandomIntegersCoverTheRangeInclusive) {
  struct {
    int32_t lo, hi;
    uint32_t r, expected;
  } const cases[] = {
      {0, 3, 9, 1}, {5, 5, 1234, 5}, {-2, 2, 7, 0}, {4, 1, 99, 4}, {int32_t(0x80000000u), 0x7FFFFFFF, 42, 0x8000002Au},
  };
  for (const auto& c : cases) {
    random_ = c.r;
    RunWith(guest::Random_IntBetween, {uint32_t(c.lo), uint32_t(c.hi)});
    EXPECT_EQ(ctx().r3.u32, c.expected) << c.lo << ".." << c.hi;
  }
}

TEST_F(NamedTablesTest, TheTopScreenIsTriggeredWithTheKeyedValue) {
  RunWith(guest::TopScreen_TriggerKeyedEntry, {kKeyedName, 0xB});
  EXPECT_EQ(CallsTo(addr::UIElement_TriggerOn).size(), 0u) << "no open screen";
  OpenScreens(2);
  RunWith(guest::TopScreen_TriggerKeyedEntry, {kKeyedName, 0xB});
  ASSERT_EQ(CallsTo(addr::UIElement_TriggerOn).size(), 1u);
  // With two screens open the top one is at index 1. It gets the looked-up value 200, not the key.
  EXPECT_EQ(CallsTo(addr::UIElement_TriggerOn)[0].r3(), ScreenAt(1));
  EXPECT_EQ(CallsTo(addr::UIElement_TriggerOn)[0].r4(), 200u);
  RunWith(guest::TopScreen_TriggerKeyedEntry, {kKeyedName, 0xC});
  EXPECT_EQ(CallsTo(addr::UIElement_TriggerOn).size(), 1u) << "a zero value";
  // This native goes through UIElement_TriggerOn, so the other trigger path must stay unused.
  EXPECT_TRUE(Triggered().empty());
}

}  // namespace
