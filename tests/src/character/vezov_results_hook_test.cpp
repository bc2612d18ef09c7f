/*
 * Exercises the hooks that make the move list, results screen, win quotes and winner banner treat
 * an extra fighter as himself rather than as his carrier, the base fighter he is played on.
 * Replaced takes the place of the game's routine and reports what it was handed, so a test can
 * check both the hook's input to it and the final answer in r3. Results depend on order:
 * RecordMatch has to run first, since it updates the host's counters and last-match marks that the
 * later queries read. The hooks also depend on global flags, which the fixture turns on together.
 */
#include "src/character/vezov_results_hook.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/character/character_moves_text.h"
#include "src/character/results_screen_patch.h"
#include "src/character/vezov_selection.h"
#include "tests/support/guest_fixture.h"

namespace character_vezov_results_hook_test {

namespace {

namespace c = pugil::character;

constexpr uint32_t kWorkRam = 0x40300000u;
constexpr uint32_t kRecord = 0x40400000u;  // the game's results record: 17 pairs
constexpr uint32_t kQuoteTexts = 0x40500000u;

// The routine the hooks stand in front of: answers `answer` in r3 and notes the win-quote table while it runs.
struct Body {
  int calls = 0;
  uint32_t answer = 0;
  uint32_t r3_seen = 0;
  uint32_t table = 0;  // the base fighter's six entries at this address are noted
  std::vector<uint32_t> entries;
};
Body g_body;
// Reads r3 before overwriting it with the answer, and copies the table while the call is running.
// A temporary change made by a hook would no longer be visible after it returns.
void Replaced(vela::PPCContext& ctx, uint8_t* base) {
  ++g_body.calls;
  g_body.r3_seen = uint32_t(ctx.r3.u64);
  g_body.entries.clear();
  // A table address of 0 means that the test does not look at quotes, so nothing is read from
  // guest memory.
  for (uint32_t k = 0; k < 6 && g_body.table != 0; ++k) {
    g_body.entries.push_back(vela::Load32(base, g_body.table + 4 * k));
  }
  ctx.r3.u64 = g_body.answer;
}

class VezovResultsHookTest : public pugil::testing::GuestTest,
                             public ::testing::WithParamInterface<const c::VezovResultsImage*> {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    // The counters and marks live in the host, not in guest memory, so they would carry over
    // between tests if they were not forgotten.
    c::ForgetVezovResults();
    pugil::ResetVezovSelection();
    g_body = {};
    SetFlags(true);
    PutU32(Image().work_ram_pointer, kWorkRam);
    PutU32(Image().a5, kWorkRam);
  }
  void TearDown() override {
    SetFlags(false);
    c::ForgetVezovResults();
    pugil::ResetVezovSelection();
    vela::system::SetKernelState(nullptr);
    kernel_.reset();
    GuestTest::TearDown();
  }
  static void SetFlags(bool on) {
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", on ? "true" : "false");
    // All seven patch flags change together with the fighters' option. A test can then turn a
    // single one off and know that it alone caused the difference.
    for (auto* flag : {&c::MoveListPatch().screen_patched, &c::MoveListPatch().scripts_patched,
                       &c::MoveListPatch().moves_text_patched, &c::ResultsPatch().screen, &c::ResultsPatch().scripts,
                       &c::ResultsPatch().grid, &c::ResultsPatch().animations}) {
      flag->store(on);
    }
  }
  const c::VezovResultsImage& Image() const { return *GetParam(); }
  // Side `side` plays `variant` on an active player of fighter `fighter`.
  void Plays(int side, uint8_t variant, uint8_t fighter, uint8_t boss = 0) {
    // The choice is kept by the host and the active player by the guest. Hooks that consult both
    // need the two to agree, so they are set in one place.
    pugil::SetVezovSide(side, variant);
    const uint32_t player = kWorkRam + (side == 0 ? 0x700u : 0xB00u);
    PutU8(player, 1);
    PutU8(player + 0x39D, fighter);
    PutU8(player + 0x3C1, boss);
  }
  // Runs one hook with r3 as the argument and `answer` as the game's result. The return value is
  // r3 afterwards: either the game's answer or what the hook put in its place.
  uint32_t Query(void (*hook)(vela::PPCContext&, uint8_t*, const c::VezovResultsImage&, vela::PPCFunc*),
                 uint32_t r3, uint32_t answer) {
    g_body.answer = answer;
    ctx().r3.u64 = r3;
    hook(ctx(), base(), Image(), &Replaced);
    return uint32_t(ctx().r3.u64);
  }
  uint32_t Counter(int side, uint32_t fighter, bool wins) const {
    // Wins and losses are separate tables with one row per side and one word per fighter. Fighter
    // 4 on side 1 is at the base + stats_stride + 16.
    return U32((wins ? Image().stats_wins : Image().stats_losses) + uint32_t(side) * Image().stats_stride +
               fighter * 4);
  }
  void PutCounter(int side, uint32_t fighter, bool wins, uint32_t value) {
    PutU32((wins ? Image().stats_wins : Image().stats_losses) + uint32_t(side) * Image().stats_stride + fighter * 4,
           value);
  }
  // Writes the match as the game leaves it and then runs the hook that counts it. The winner is a
  // side number, 0 or 1; the value 2 counts as a win for neither.
  void RecordMatch(uint32_t fighter0, uint32_t fighter1, uint32_t winner) {
    PutU32(Image().match_fighter[0], fighter0);
    PutU32(Image().match_fighter[1], fighter1);
    PutU32(Image().match_winner, winner);
    Query(&c::VezovResultsHookA, 0, 0);
  }

  std::unique_ptr<vela::system::KernelState> kernel_;
};

const auto kBothImages =
    ::testing::Values(&c::Base013VezovResults::kImage, &c::TitleUpdate023VezovResults::kImage);
std::string ImageName(const ::testing::TestParamInfo<const c::VezovResultsImage*>& info) {
  return info.param->index == 0 ? "base013" : "tu023";
}
INSTANTIATE_TEST_SUITE_P(BothImages, VezovResultsHookTest, kBothImages, ImageName);

// The argument is the side and the game's answer is a fighter number. It is replaced only if that
// side plays the variant and the answer is its carrier: 0 becomes 17 for Dark Tavor and 4 becomes
// 18 for Savage Dask.
TEST_P(VezovResultsHookTest, TheMoveListIsToldTheExtraFightersNumberOnlyWithEverythingOn) {
  Plays(0, pugil::kVariantDarkTavor, 0);
  Plays(1, pugil::kVariantSavageDask, 4);
  EXPECT_EQ(Query(&c::VezovSlotStateHook, 0, 0), 17u);
  EXPECT_EQ(Query(&c::VezovSlotStateHook, 1, 4), 18u);
  EXPECT_EQ(Query(&c::VezovSlotStateHook, 1, 0), 0u) << "side 1 is no Dark Tavor";
  EXPECT_EQ(Query(&c::VezovSlotStateHook, 0, 3), 3u);
  EXPECT_EQ(g_body.calls, 4);
  c::MoveListPatch().moves_text_patched.store(false);
  EXPECT_EQ(Query(&c::VezovSlotStateHook, 0, 0), 0u) << "the moves text patch failed: Tavor is shown";
  c::MoveListPatch().moves_text_patched.store(true);
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
  EXPECT_EQ(Query(&c::VezovSlotStateHook, 0, 0), 0u);
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true");
  // The same selection and fighter as at the start, with only the boss byte at +0x3C1 set.
  Plays(0, pugil::kVariantDarkTavor, 0, 1);
  EXPECT_EQ(Query(&c::VezovSlotStateHook, 0, 0), 0u) << "a boss is no extra fighter";
}

TEST_P(VezovResultsHookTest, AMatchOfTwoExtraFightersIsCountedByTheHostAndTakenFromTheCarriers) {
  pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
  pugil::SetVezovSide(1, pugil::kVariantSavageDask);
  // Side 0 is about to lose with its loss counter already at 0, so taking one away has to stop
  // there instead of wrapping to 0xFFFFFFFF.
  PutCounter(0, 0, false, 0);
  PutCounter(0, 0, true, 4);
  PutCounter(1, 4, true, 3);
  // Side 1 wins. The host gains a loss for Dark Tavor and a win for Savage Dask, and the carrier's
  // wins on side 1 drop from 3 to 2.
  RecordMatch(0, 4, 1);
  const c::VezovResultsCounters& counters = c::VezovResults();
  EXPECT_EQ(counters.dark_tavor_losses[0], 1);
  EXPECT_EQ(counters.savage_dask_wins[1], 1);
  EXPECT_EQ(counters.dark_tavor_wins[0] + counters.dark_tavor_wins[1] + counters.savage_dask_losses[0] +
                counters.savage_dask_losses[1] + counters.dark_tavor_losses[1] + counters.savage_dask_wins[0],
            0);
  EXPECT_EQ(Counter(0, 0, false), 0u) << "never below 0";
  EXPECT_EQ(Counter(0, 0, true), 4u) << "a loss leaves the wins";
  EXPECT_EQ(Counter(1, 4, true), 2u);
  PutCounter(1, 4, false, 2);
  // Now side 1 loses: the carrier's losses go from 2 to 1 and its wins stay at 2.
  RecordMatch(0, 4, 0);
  EXPECT_EQ(Counter(1, 4, false), 1u);
  EXPECT_EQ(Counter(1, 4, true), 2u) << "a loss leaves the wins";
  // No player record is set up in this test; the answer follows from the match just recorded. As
  // in the move list, the game's number must be the carrier's, and a side other than 0 or 1 is
  // passed through.
  EXPECT_EQ(Query(&c::VezovResultsHookC, 0, 0), 17u);
  EXPECT_EQ(Query(&c::VezovResultsHookC, 1, 4), 18u);
  EXPECT_EQ(Query(&c::VezovResultsHookC, 1, 0), 0u);
  EXPECT_EQ(Query(&c::VezovResultsHookC, 2, 0), 0u);
  c::ResultsPatch().grid.store(false);
  EXPECT_EQ(Query(&c::VezovResultsHookC, 0, 0), 0u);
}

// Counting and marking are separate steps. Without a winning side no counter moves, neither the
// host's nor the game's, yet the side is still marked as having played Dark Tavor.
TEST_P(VezovResultsHookTest, AWinnerWordOfTwoCorrectsNothingButStillMarksTheLastMatch) {
  pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
  PutCounter(0, 0, true, 5);
  RecordMatch(0, 2, 2);
  EXPECT_EQ(c::VezovResults().dark_tavor_wins[0], 0);
  EXPECT_EQ(c::VezovResults().last_dark_tavor[0], 1);
  EXPECT_EQ(Counter(0, 0, true), 5u);
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
  // This match does have a winner, so the unchanged counters are due to the option being off. The
  // hook still runs the game's routine and still clears the marks.
  RecordMatch(0, 2, 0);
  EXPECT_EQ(c::VezovResults().last_dark_tavor[0], 0) << "with the fighters off the marks are cleared";
  EXPECT_EQ(c::VezovResults().dark_tavor_wins[0], 0);
  EXPECT_EQ(Counter(0, 0, true), 5u);
  EXPECT_EQ(g_body.calls, 2);
}

// Both sides play the same variant, which shows that the reset is by side: side 0 loses its win
// and its mark, while side 1 keeps its loss and its mark.
TEST_P(VezovResultsHookTest, ClearingASideClearsItsCountersAndMarks) {
  pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
  pugil::SetVezovSide(1, pugil::kVariantDarkTavor);
  RecordMatch(0, 0, 0);
  Query(&c::VezovResultsHookD, 0, 0);
  EXPECT_EQ(c::VezovResults().dark_tavor_wins[0], 0);
  EXPECT_EQ(c::VezovResults().last_dark_tavor[0], 0);
  EXPECT_EQ(c::VezovResults().dark_tavor_losses[1], 1);
  EXPECT_EQ(c::VezovResults().last_dark_tavor[1], 1);
  EXPECT_EQ(g_body.calls, 2);
}

TEST_P(VezovResultsHookTest, TheResultsRecordPutsTheExtraFightersRowsBesideTheirCarriers) {
  // Fills the record with values that name their own pair, 0x41 for the first word and 0x42 for
  // the second, so a moved pair can be traced to where it came from.
  for (uint32_t pair = 0; pair < 17; ++pair) PutWords(kRecord + pair * 8, {0x41000000u + pair, 0x42000000u + pair});
  pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
  pugil::SetVezovSide(1, pugil::kVariantSavageDask);
  RecordMatch(0, 4, 0);
  // The same match twice makes the counts 2, so they cannot be confused with the marks, which are
  // only 0 or 1.
  RecordMatch(0, 4, 0);
  // The copy has 19 pairs: carrier 0, Dark Tavor, carrier 4, Savage Dask, then the others. An
  // added pair holds pointers to the wins and losses as text, so Dark Tavor's are at 8 and 12 and
  // Savage Dask's at 24 and 28.
  const uint32_t record = Query(&c::VezovResultsHookB, 0, kRecord);
  ASSERT_NE(record, kRecord);
  EXPECT_EQ(U32(record), 0x41000000u);
  EXPECT_EQ(String(U32(record + 8)), "2");
  EXPECT_EQ(String(U32(record + 12)), "0");
  EXPECT_EQ(U32(record + 16), 0x41000004u);
  EXPECT_EQ(String(U32(record + 24)), "0");
  // The game's pairs without 0 and 4, in their old order. New pair 4 is old pair 1, and new pair
  // 18 is old pair 16.
  const std::vector<uint32_t> rest = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  for (uint32_t pair = 4; pair < 19; ++pair) {
    EXPECT_EQ(U32(record + pair * 8), 0x41000000u + rest[pair - 4]);
    EXPECT_EQ(U32(record + pair * 8 + 4), 0x42000000u + rest[pair - 4]);
  }
  EXPECT_EQ(String(U32(Query(&c::VezovResultsHookB, 1, kRecord) + 28)), "2") << "Savage Dask's losses on side 1";
  // Slots 0 and 1 show a side's counters. Slot 5 belongs to no side, yet it gets the same layout,
  // with empty texts in the added rows.
  const uint32_t slot5 = Query(&c::VezovResultsHookB, 5, kRecord);
  for (const uint32_t at : {8u, 12u, 24u, 28u}) EXPECT_EQ(String(U32(slot5 + at)), "");
  EXPECT_EQ(Query(&c::VezovResultsHookB, 0, kRecord), record) << "the slot's record is kept";
  // Slot 8 is out of range, so the game's record is returned uncopied; a null record in the next
  // check stays null.
  EXPECT_EQ(Query(&c::VezovResultsHookB, 8, kRecord), kRecord);
  EXPECT_EQ(Query(&c::VezovResultsHookB, 0, 0), 0u);
  c::ResultsPatch().animations.store(false);
  EXPECT_EQ(Query(&c::VezovResultsHookB, 0, kRecord), kRecord);
}

TEST_P(VezovResultsHookTest, WithoutGuestMemoryForCopiesTheGamesAnswersStay) {
  // Without a kernel state no guest memory can be had for a copy. The hooks must then fall back to
  // the game's own record and key instead of failing.
  vela::system::SetKernelState(nullptr);
  Plays(1, pugil::kVariantSavageDask, 4);
  EXPECT_EQ(Query(&c::VezovResultsHookB, 0, kRecord), kRecord);
  PutString(0x40600000u, "WINS_DASK");
  PutU8(kWorkRam + 0x584, 2);
  EXPECT_EQ(g_body.calls, 1);
  Query(&c::VezovMoveNameHook, 0x40600000u, 0);
  EXPECT_EQ(g_body.r3_seen, 0x40600000u);
}

class VezovWinQuoteTest : public VezovResultsHookTest {
 protected:
  void SetUp() override {
    VezovResultsHookTest::SetUp();
    // A key's hash is the address of its copy; its id is that address too, and its text is numbered by its key.
    Stub(Image().hash_name, [](vela::PPCContext&, uint8_t*) {});
    // Hashing leaves r3 alone, so the key's address arrives here and can be read back as a string.
    // A key listed in missing_ is answered with 0xFFFFFFFF, meaning that no such id exists.
    Stub(Image().find_id, [this](vela::PPCContext& ctx, uint8_t* m) {
      if (missing_.count(vela::LoadCString(m, uint32_t(ctx.r3.u64), 64)) != 0) ctx.r3.u64 = 0xFFFFFFFFu;
    });
    Stub(Image().get_text, [this](vela::PPCContext& ctx, uint8_t* m) {
      const auto found = texts_.find(vela::LoadCString(m, uint32_t(ctx.r3.u64), 64));
      ctx.r3.u64 = found == texts_.end() ? 0 : found->second;
    });
    const char* keys[] = {"Krasko_FastLariat", "Krasko_SlowLariat", "Krasko_SpinningPiledrive", "Krasko_RunningGrab",
                          "Krasko_DoubleSuplex", "Mabu_SumoToss", "Mabu_Super", "Selka_Kiblast", "Selka_UpKick"};
    // The first five keys get texts 1 to 5 and the last four start again at 1: Mabu_SumoToss has k
    // = 5, so its text is number 5 - 4 = 1.
    for (uint32_t k = 0; k < 9; ++k) texts_[keys[k]] = kQuoteTexts + 0x100 * (k < 5 ? k + 1 : k - 4);
    for (uint32_t fighter : {0u, 4u}) {
      // A fighter has six words, 24 bytes, in the quote table, so fighter 4 starts at +96.
      for (uint32_t k = 0; k < 6; ++k) PutU32(Image().quote_table + fighter * 24 + 4 * k, 0x43000000u + k);
    }
  }
  // The hook learns the side from the link register, which holds the address of the call site, and
  // the fighter from r3. The entries returned are those seen during the call; the loop then checks
  // that the table has its old contents again.
  std::vector<uint32_t> Show(uint32_t fighter, int side) {
    g_body.table = Image().quote_table + fighter * 24;
    ctx().r3.u64 = fighter;
    ctx().lr = Image().quote_site[side];
    c::VezovMoveListTextHook(ctx(), base(), Image(), &Replaced);
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(U32(g_body.table + 4 * k), 0x43000000u + k) << "table put back";
    return g_body.entries;
  }
  // Turns text numbers into the addresses that the text lookup returns for them, so expectations
  // can be written as short lists.
  static std::vector<uint32_t> Quotes(std::initializer_list<uint32_t> numbers) {
    std::vector<uint32_t> out;
    for (const uint32_t n : numbers) out.push_back(n == 0 ? 0 : kQuoteTexts + 0x100 * n);
    return out;
  }
  // What the table holds when the hook leaves it alone.
  const std::vector<uint32_t> kOwn = {0x43000000u, 0x43000001u, 0x43000002u,
                                      0x43000003u, 0x43000004u, 0x43000005u};
  std::map<std::string, uint32_t> texts_;
  std::set<std::string> missing_;
};

INSTANTIATE_TEST_SUITE_P(BothImages, VezovWinQuoteTest, kBothImages, ImageName);

TEST_P(VezovWinQuoteTest, TheExtraFightersQuotesStandInTheTableForOneCall) {
  pugil::SetVezovSide(1, pugil::kVariantSavageDask);
  pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
  // Savage Dask has four quotes and Dark Tavor five, but the table has six places, so the list
  // starts over: 1 2 3 4 1 2 and 1 2 3 4 5 1.
  EXPECT_EQ(Show(4, 1), Quotes({1, 2, 3, 4, 1, 2}));
  EXPECT_EQ(Show(0, 0), Quotes({1, 2, 3, 4, 5, 1}));
  EXPECT_EQ(ctx().r3.u64, 0u) << "the body's own answer";
  EXPECT_EQ(Show(0, 1), kOwn) << "side 1 plays Savage Dask";
  EXPECT_EQ(Show(4, 0), kOwn);
  // A return address that is neither quote site. The hook must recognise this before it looks up a
  // key, so the recorded calls are cleared first and none to hash_name may follow.
  ctx().lr = 0x82000000u;
  ClearCalls();
  g_body.table = 0;
  ctx().r3.u64 = 0;
  c::VezovMoveListTextHook(ctx(), base(), Image(), &Replaced);
  EXPECT_TRUE(CallsTo(Image().hash_name).empty()) << "another call site";
}

// The quotes are replaced as a whole or not at all: one unknown key or one null text is enough to
// show all six of the game's.
TEST_P(VezovWinQuoteTest, AnUnknownKeyOrEmptyTextOrAnyFlagOffShowsTheGamesQuotes) {
  pugil::SetVezovSide(1, pugil::kVariantSavageDask);
  missing_.insert("Selka_Kiblast");
  EXPECT_EQ(Show(4, 1), kOwn);
  missing_.clear();
  texts_["Mabu_Super"] = 0;
  EXPECT_EQ(Show(4, 1), kOwn);
  // Restores the key's original text, number 6 - 4 = 2, so that the next failure can only come
  // from the flag.
  texts_["Mabu_Super"] = kQuoteTexts + 0x200;
  c::MoveListPatch().scripts_patched.store(false);
  EXPECT_EQ(Show(4, 1), kOwn);
  c::MoveListPatch().scripts_patched.store(true);
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
  EXPECT_EQ(Show(4, 1), kOwn);
}

// The byte at +0x584 is the winning side plus one, with 0 for none. The key is changed only if it
// names the carrier of the variant on that side: WINS_TAVOR with 1 changes, but with 2 it points
// at Savage Dask's side and stays.
TEST_P(VezovResultsHookTest, TheWinnerBannerOfAnExtraFighterTakesHisKey) {
  constexpr uint32_t kKey = 0x40600000u;
  Plays(0, pugil::kVariantDarkTavor, 0);
  Plays(1, pugil::kVariantSavageDask, 4);
  struct Case {
    const char* key;
    uint8_t shown;
    const char* seen;
  };
  const Case cases[] = {{"WINS_TAVOR", 1, "Dask_CycloneHeel"}, {"WINS_DASK", 2, "Mabu_PalmFlurry"},
                        {"WINS_TAVOR", 2, "WINS_TAVOR"},       {"WINS_DASK", 1, "WINS_DASK"},
                        {"WINS_DASK", 0, "WINS_DASK"},         {"WINS_GORRATH", 1, "WINS_GORRATH"},
                        {"WINS_TAVOR", 1, "Dask_CycloneHeel"}};  // asked again: the same guest copy
  std::map<std::string, uint32_t> copies;
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.key) + " " + std::to_string(test.shown));
    // The different keys are written to the same address in turn, so the hook has to go by the
    // text and not by the pointer.
    PutString(kKey, test.key);
    PutU8(kWorkRam + 0x584, test.shown);
    Query(&c::VezovMoveNameHook, kKey, 0);
    EXPECT_EQ(String(g_body.r3_seen), test.seen);
    // emplace keeps the first address seen for a text and ignores later ones. The repeated
    // WINS_TAVOR case therefore has to yield the same copy as the first, not a new allocation.
    EXPECT_EQ(copies.emplace(test.seen, g_body.r3_seen).first->second, g_body.r3_seen) << "one copy of a key";
  }
  // This key and byte were replaced in the loop above, so the carrier's key coming through now is
  // due to the flag alone.
  PutString(kKey, "WINS_DASK");
  PutU8(kWorkRam + 0x584, 2);
  c::MoveListPatch().moves_text_patched.store(false);
  Query(&c::VezovMoveNameHook, kKey, 0);
  EXPECT_EQ(g_body.r3_seen, kKey) << "the moves text patch failed: the carrier's banner stays";
  c::MoveListPatch().moves_text_patched.store(true);
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
  Query(&c::VezovMoveNameHook, kKey, 0);
  EXPECT_EQ(g_body.r3_seen, kKey);
}

}  // namespace

}  // namespace character_vezov_results_hook_test
