// The session option, search filter and ranking-list natives, with the clamp, the custom search and the
// ranking list's own operations stubbed.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "tests/guest/game/natives/natives_test_support.h"

namespace {

using namespace game_natives_test;
namespace addr = guest::addr;

// Both are arrays of 32-bit words that the natives index from 0. The filters begin 44 bytes after
// the options, of which the presets write the first 40.
constexpr uint32_t kOptions = 0x83A3862Cu, kFilters = 0x83A38658u;
constexpr uint32_t kSearch = 0x83C26B10u, kRanking = 0x83C25540u;

// Steps and the accessors below work on guest memory directly, so a test can start a native from
// any value, including ones its own cycle does not produce.
class SessionNativesTest : public NativesTest {
 protected:
  void SetUp() override {
    NativesTest::SetUp();
    // This stub really clamps, as signed values, because the private slot tests depend on the
    // result. std::clamp needs the low bound not to exceed the high one, so a test must set a slot
    // count of at least 1.
    Stub(addr::Arcade_ClampInt,
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(std::clamp(c.r3.s32, c.r4.s32, c.r5.s32)); });
    // The two lists become fixed addresses, so tests can plant fields such as the result count at
    // +644 and recognise the list pointer in r3.
    Stub(addr::ListTableB_Instance, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kSearch; });
    Stub(addr::ListTableA_Instance, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kRanking; });
    for (uint32_t a : {addr::CustomSearch_Start, addr::TopScreen_FirstSlotNotify, addr::RankingList_Clear,
                       addr::RankingList_ShowRowGamerCard})
      Stub(a);
  }
  uint32_t Option(uint32_t n) const { return U32(kOptions + 4 * n); }
  // Read as signed because -1 is a regular filter value.
  int32_t Filter(uint32_t n) const { return int32_t(U32(kFilters + 4 * n)); }
  void SetFilter(uint32_t n, int32_t v) { PutU32(kFilters + 4 * n, uint32_t(v)); }
  // The values a stepping native gives from each start value.
  std::vector<int32_t> Steps(uint32_t name, uint32_t word, std::vector<int32_t> from) {
    // Each start value is written afresh, so the results are independent single steps and not a
    // chain. The kHeld check also confirms that the stepping natives return nothing.
    std::vector<int32_t> out;
    for (int32_t v : from) {
      PutU32(word, uint32_t(v));
      EXPECT_EQ(Script(name), kHeld);
      out.push_back(int32_t(U32(word)));
    }
    return out;
  }
};

TEST_F(SessionNativesTest, PresetsSetAllTenOptions) {
  struct Case {
    uint32_t routine;
    std::vector<uint32_t> options;
  };
  for (const Case& k : {Case{addr::SessionOptions_ApplyPresetA, {0, 2, 3, 2, 0, 1, 0, 0, 0, 0}},
                        Case{addr::SessionOptions_PresetB, {0, 2, 3, 6, 0, 1, 0, 0, 0, 0}},
                        Case{addr::SessionOptions_PresetC, {0, 2, 3, 8, 0, 1, 0, 1, 0, 0}}}) {
    // The fill covers the ten options and the word after them, so an option the preset skips keeps
    // 0x77777777 and fails.
    PutBytes(kOptions, std::vector<uint8_t>(44, 0x77));
    const auto before = Snapshot();
    Run(k.routine);
    // The routine is run directly, so neither the call block nor the result cell changes; only the
    // options and the stack may.
    EXPECT_TRUE(before.ChangesOutside({{kOptions, 40}, {kStackTop - kStackSize, kStackSize}}).empty());
    for (uint32_t n = 0; n < 10; ++n) EXPECT_EQ(Option(n), k.options[n]) << n;
    EXPECT_EQ(U32(kOptions + 40), 0x77777777u);  // search filter 0 is not an option
  }
  PutU32(kOptions, 5);
  Script(0x8200A73Cu);
  EXPECT_EQ(Option(0), 0u);
}

TEST_F(SessionNativesTest, OptionCyclersWrapAsTheirRangesSay) {
  EXPECT_EQ(Steps(0x8200A7F0u, kOptions, {0, 1, 5}), (std::vector<int32_t>{1, 0, 0}));
  EXPECT_EQ(Steps(0x8200A7B8u, kOptions, {0, 1}), (std::vector<int32_t>{1, 0}));
  // The step adds one and then compares as signed. 3 becomes 4, is above the range and restarts at
  // 1, but 0x7FFFFFFF wraps to a negative number, which is not above the range and is kept.
  EXPECT_EQ(Steps(0x8200A704u, kOptions + 4, {1, 2, 3, 5, 0x7FFFFFFF}), (std::vector<int32_t>{2, 3, 1, 1, INT32_MIN}));
  EXPECT_EQ(Steps(0x8200A6E8u, kOptions + 4, {3, 2, 1, 0}), (std::vector<int32_t>{2, 1, 3, 3}));
}

TEST_F(SessionNativesTest, PrivateSlotsCycleBelowTheSlotCountThroughTheClamp) {
  // Word 3 is the slot count and word 4 the private slots, which must stay below it: with 2 slots
  // the values are 0 and 1.
  PutU32(kOptions + 12, 2);
  EXPECT_EQ(Steps(0x8200A620u, kOptions + 16, {0, 1}), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(Steps(0x8200A620u, kOptions + 16, {4}), (std::vector<int32_t>{1}));  // 2 + 2 clamps to 1
  // Every Script call clears the log first, so this holds the last step only: 4 + 1 = 5, clamped
  // to the range 0 to 1.
  const auto clamp = CallsTo(addr::Arcade_ClampInt);
  ASSERT_EQ(clamp.size(), 1u);
  EXPECT_EQ(clamp[0].r3(), 5u);
  EXPECT_EQ(clamp[0].r4(), 0u);
  EXPECT_EQ(clamp[0].r5(), 1u);
  PutU32(kOptions + 12, 8);
  Run(addr::SessionOptions_SetPrivateSlots, {0xFFFFFFFFu});
  EXPECT_EQ(Option(4), 0u);
}

TEST_F(SessionNativesTest, FilterCyclers) {
  // Filter 0 steps down from 0 to 1, whereas the next three go from 0 to 2.
  EXPECT_EQ(Steps(0x8200A358u, kFilters, {2, 1, 0}), (std::vector<int32_t>{1, 0, 1}));
  EXPECT_EQ(Steps(0x8200A328u, kFilters + 20, {2, 1, 0}), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(Steps(0x8200A274u, kFilters + 32, {2, 1, 0}), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(Steps(0x8200A170u, kFilters + 16, {2, 1, 0}), (std::vector<int32_t>{1, 0, 2}));
  EXPECT_EQ(Steps(0x8200A234u, kFilters + 4, {-1, 0, 3, 4}), (std::vector<int32_t>{0, 1, 4, -1}));
  // Filter 6 picks the cycle of filter 2: with 0 it wraps from 6 to 1, with 1 it goes from 1 to 4
  // and wraps from 8.
  SetFilter(6, 0);
  EXPECT_EQ(Steps(0x8200A1E0u, kFilters + 8, {1, 5, 6}), (std::vector<int32_t>{2, 6, 1}));
  SetFilter(6, 1);
  EXPECT_EQ(Steps(0x8200A1E0u, kFilters + 8, {1, 4, 7, 8}), (std::vector<int32_t>{4, 5, 8, 1}));
}

TEST_F(SessionNativesTest, ResettingTheFiltersLeavesFiltersZeroThreeFourAndSix) {
  // 9 is none of the reset values, so a 9 left afterwards marks a filter the reset did not touch.
  for (uint32_t n = 0; n < 9; ++n) SetFilter(n, 9);
  Script(0x8200A138u);
  const int32_t want[] = {9, -1, 1, 9, 9, 2, 9, 2, 2};
  for (uint32_t n = 0; n < 9; ++n) EXPECT_EQ(Filter(n), want[n]) << n;
}

TEST_F(SessionNativesTest, TheSearchStartsOnTheCustomSearchAndItsRowsFollowItsResults) {
  Script(0x8200A41Cu);
  ASSERT_EQ(CallsTo(addr::CustomSearch_Start).size(), 1u);
  EXPECT_EQ(CallsTo(addr::CustomSearch_Start)[0].r3(), kSearch);
  // All ten rows are notified each time, and r4 tells whether a row has a result: none for 0, rows
  // 0 to 2 for 3, and all ten for 12.
  for (uint32_t results : {0u, 3u, 12u}) {
    PutU32(kSearch + 644, results);
    Script(0x8200A114u);
    const auto rows = CallsTo(addr::TopScreen_FirstSlotNotify);
    ASSERT_EQ(rows.size(), 10u);
    for (uint32_t r = 0; r < 10; ++r) {
      EXPECT_EQ(rows[r].r3(), r);
      EXPECT_EQ(rows[r].r4(), r < results ? 1u : 0u) << results << " row " << r;
    }
  }
  PutU32(kSearch + 644, 7);
  EXPECT_EQ(Run(addr::SearchResults_Count), 7u);
}

TEST_F(SessionNativesTest, RankingListNativesForwardToTheList) {
  Script(0x8200A0F8u, {0x101});  // only the low byte of the flag
  ASSERT_EQ(CallsTo(addr::RankingList_Clear).size(), 1u);
  EXPECT_EQ(CallsTo(addr::RankingList_Clear)[0].r3(), kRanking);
  EXPECT_EQ(CallsTo(addr::RankingList_Clear)[0].r4(), 1u);
  Script(0x8200A08Cu, {6});
  EXPECT_EQ(CallsTo(addr::RankingList_ShowRowGamerCard)[0].r3(), kRanking);
  EXPECT_EQ(CallsTo(addr::RankingList_ShowRowGamerCard)[0].r4(), 6u);
  struct Case {
    uint32_t name, routine, result;
  };
  for (const Case& k :
       {Case{0x8200A0ACu, addr::RankingList_PageRows, 5}, Case{0x8200A048u, addr::RankingList_PageDown, 1},
        Case{0x8200A028u, addr::RankingList_PageUp, 0}}) {
    Stub(k.routine, [&](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, kRanking);
      c.r3.u64 = k.result;
    });
    EXPECT_EQ(Script(k.name), k.result);
    // Fixes the order as well: the list is fetched first, then the operation runs on it, with
    // nothing else called.
    EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::ListTableA_Instance, k.routine}));
  }
  PutU32(kRanking + 408, 0xFFFFFFFFu);
  EXPECT_EQ(Script(0x8200A000u), 0xFFFFFFFFu);
}

}  // namespace
