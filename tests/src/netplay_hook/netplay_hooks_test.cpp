// The small netplay hooks, the code check and the hook helpers on synthetic guest memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "guest/core/tables.h"
#include "src/netplay_hook/code_check.h"
#include "src/netplay_hook/hook_helpers.h"
#include "src/netplay_hook/netplay_hooks.h"
#include "src/netplay_hook/netplay_traits.h"
#include "src/netplay_hook/thread_flags.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/guest_fixture.h"

namespace pugil::netplay::hooks_test {
namespace {

int g_replaced_calls = 0;
// Plays the guest routine behind a hook. Its 0x77 in r3 cannot be confused with the 0 of a closed
// gate.
void Replaced(vela::PPCContext& ctx, uint8_t*) {
  ++g_replaced_calls;
  ctx.r3.u64 = 0x77;
}
// Returns the nesting depth as it is during the call. The hook restores the depth before it
// returns, so a test could not see this value from outside.
void ReplacedSeesDepth(vela::PPCContext& ctx, uint8_t*) {
  ++g_replaced_calls;
  ctx.r3.u64 = uint64_t(CurrentThreadFlags().fight_loop_depth);
}

// The thread flags and the current trace outlive a single test, so both are cleared before and
// after each one; a flag left set would close the gate in whichever test runs next on this thread.
class NetplayHooksTest : public testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    g_replaced_calls = 0;
    CurrentThreadFlags() = {};
    g_current_trace = nullptr;
  }
  void TearDown() override {
    CurrentThreadFlags() = {};
    g_current_trace = nullptr;
    GuestTest::TearDown();
  }
};

TEST_F(NetplayHooksTest, GateAnswersZeroWhileResimulatingEvenWhenTheGameIsOnline) {
  PutU8(Base013Netplay::kOnlineMatchFlag, 1);
  CurrentThreadFlags().resimulating = true;
  // A value that is neither 0 nor 0x77, so the 0 checked below must have been written by the hook.
  ctx().r3.u64 = 5;
  NetplayResimSkip(ctx(), base(), &Replaced);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_EQ(g_replaced_calls, 0);
  CurrentThreadFlags().resimulating = false;
  NetplayResimSkip(ctx(), base(), &Replaced);
  EXPECT_EQ(ctx().r3.u64, 0x77u);
  EXPECT_EQ(g_replaced_calls, 1);
}

TEST_F(NetplayHooksTest, ResimulatingOnAnotherThreadDoesNotCloseThisThreadsGate) {
  std::thread other([] { CurrentThreadFlags().resimulating = true; });
  // Joined before the gate is tried, so the other thread has certainly set its flag by then. If
  // the flags were shared, the routine below would be skipped.
  other.join();
  NetplayResimSkip(ctx(), base(), &Replaced);
  EXPECT_EQ(g_replaced_calls, 1);
}

TEST_F(NetplayHooksTest, FramePumpNestingIsCountedAroundTheReplacedRoutine) {
  FightLoopNesting(ctx(), base(), &ReplacedSeesDepth);
  EXPECT_EQ(ctx().r3.u64, 1u);
  EXPECT_EQ(CurrentThreadFlags().fight_loop_depth, 0);
  // Starting from 2 shows that the hook adds one and takes one off again, rather than setting the
  // depth to 1 and clearing it to 0.
  CurrentThreadFlags().fight_loop_depth = 2;
  FightLoopNesting(ctx(), base(), &ReplacedSeesDepth);
  EXPECT_EQ(ctx().r3.u64, 3u);
  EXPECT_EQ(CurrentThreadFlags().fight_loop_depth, 2);
}

TEST_F(NetplayHooksTest, TraceHooksCountOnlyWithACurrentRecord) {
  ctx().lr = 0x82300010u;
  NetplayTraceCaller(ctx(), base(), &Replaced);
  NetplayTraceCount(ctx(), base(), &Replaced);
  NetplayResimSkip(ctx(), base(), &Replaced);
  // Without a record the hooks must still run the routine they stand in front of; just the
  // counting falls away.
  EXPECT_EQ(g_replaced_calls, 3);

  FrameTrace trace;
  {
    // Sets the current record for this block. The inner braces end it before the checks, which
    // also expect the pointer to be null again.
    const TraceScope scope(&trace);
    for (uint32_t i = 0; i < 8; ++i) {
      ctx().lr = 0x82300000u + 4 * i;
      NetplayTraceCaller(ctx(), base(), &Replaced);
    }
    NetplayTraceCount(ctx(), base(), &Replaced);
    NetplayTraceCount(ctx(), base(), &Replaced);
    NetplayResimSkip(ctx(), base(), &Replaced);
  }
  EXPECT_EQ(g_current_trace, nullptr);
  // Three calls without a record, then 8 + 2 + 1 = 11 with one.
  EXPECT_EQ(g_replaced_calls, 3 + 11);
  EXPECT_EQ(trace.rand, 8u);  // the seventh and eighth calls are counted, their callers not kept
  EXPECT_EQ(trace.side_setup, 2u);
  EXPECT_EQ(trace.gate, 1u);
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(trace.lr[i], 0x82300000u + 4 * i);
}

vela::PPCFunc* EntryAt(const vela::FunctionTableEntry* table, uint64_t address) {
  // The table ends at an entry in which both fields are empty; an entry with just one of them
  // empty does not stop the search. An address that is not listed gives null.
  for (; table->guest_address || table->host_routine; ++table) {
    if (table->guest_address == address) return table->host_routine;
  }
  return nullptr;
}

TEST(NetplayHookEntries, TheTraceHookStandsInFrontOfTheRandomRoutineInEachImage) {
  // Finding the hook under the random routine's address means that a lookup in the table leads to
  // the hook and not straight to the routine.
  EXPECT_EQ(EntryAt(guest::kBase013FunctionTable, Base013Netplay::kArcadeRandom), &NetplayTraceCallerHook_base013);
  EXPECT_EQ(EntryAt(guest::kTitleUpdate023FunctionTable, TitleUpdate023Netplay::kArcadeRandom),
            &NetplayTraceCallerHook_tu023);
}

TEST_F(NetplayHooksTest, TheTraceHookEntryCountsTheDrawAndRunsTheRandomRoutine) {
  // The random routine reads its index at +0x7C of the state in r3 and its two tables; all zero here.
  ctx().r3.u64 = 0x40000000u;
  FrameTrace trace;
  {
    const TraceScope scope(&trace);
    ctx().lr = 0x82301234u;
    NetplayTraceCallerHook_base013(ctx(), base());
  }
  EXPECT_EQ(trace.rand, 1u);
  EXPECT_EQ(trace.lr[0], 0x82301234u);
}

// The expected code of image A's eleven regions, as the analysed image holds it.
struct Region {
  // The guest address at which the region starts, in base013 and in tu023.
  uint32_t a, b;
  std::vector<uint32_t> words;
  // Pairs of word index and replacement that turn the base013 words into those of tu023. In the
  // first region, word 13 is 0x398CD0D8 in base013 and 0x398CD130 in tu023.
  std::vector<std::pair<size_t, uint32_t>> b_changes;
};
const std::vector<Region>& ExpectedCode() {
  static const std::vector<Region> regions = {
      {0x823E90C0u, 0x823E97F8u, {0x7D8802A6, 0x9181FFF8, 0xFBE1FFF0, 0x9421FF80, 0x90610094, 0x9081009C, 0x81610094,
        0x91610068, 0x81610068, 0x2B0B000C, 0x4199037C, 0x81610068, 0x3D808201, 0x398CD0D8, 0x7C0C58AE,
        0x5400103A}, {{13, 0x398CD130}}},
      {0x8223DDB8u, 0x8223DEE0u, {0x7D8802A6, 0x9181FFF8, 0x9421FFA0, 0x481DEE55, 0x546B063F, 0x40820018, 0x3D6083E3,
        0x816B7F5C, 0x396B0001, 0x3D4083E3, 0x916A7F5C, 0x3D6083CD, 0x816B52DC, 0xA16B050C, 0x2B0B0000,
        0x419A0034}, {{3, 0x481DF405}, {6, 0x3D6083E4}, {7, 0x816B8474}, {9, 0x3D4083E4}, {10, 0x916A8474},
                      {12, 0x816B57F4}}},
      {0x8241CC48u, 0x8241D320u, {0x3D60847D, 0x396B3A2B, 0x894B0002, 0x280A0000, 0x41820014, 0x896B0000, 0x280B0000,
        0x39600000, 0x41820008, 0x39600001, 0x5563063E, 0x4E800020, 0x3D60847D, 0xC00B39AC, 0xFC00001E,
        0xD801FFF0}, {{1, 0x396B3F4B}, {2, 0x894B0001}, {13, 0xC00B3ECC}}},
      {0x8223DEA8u, 0x8223DFD0u, {0x7D8802A6, 0x9181FFF8, 0x9421FFA0, 0x3D6083C1, 0x39400000, 0x994B3390, 0x3D6083CD,
        0x816B52DC, 0x39400000, 0x994B039F, 0x3D6083CD, 0x39400001, 0x914B52CC, 0x4813D235, 0x481772A9,
        0x3D6083C2}, {{5, 0x994B3410}, {7, 0x816B57F4}, {12, 0x914B57E4}, {13, 0x4813D1DD}, {14, 0x481771B1}}},
      {0x82250968u, 0x822509B0u, {0x7D8802A6, 0x9181FFF8, 0x9421FFA0, 0x3D6083CD, 0x396B62F0, 0x816B0010, 0x3D4083CD,
        0x394A62F0, 0x814A00AC, 0x7D6B5378, 0x3D4083C1, 0x394A3418, 0x916A0010, 0x3D6083CD, 0x396B62F0,
        0x816B0008}, {{4, 0x396B6808}, {7, 0x394A6808}, {11, 0x394A3498}, {14, 0x396B6808}}},
      {0x8237B170u, 0x8237B240u, {0x7D8802A6, 0x9181FFF8, 0x9421FFA0, 0x3D6083C2, 0x396B9F40, 0xA16B001C, 0x3D4083C2,
        0x394A9F40, 0xB16A001E, 0x3D6083C2, 0x396B9F40, 0xA16B001A, 0x3D4083C2, 0x394A9F40, 0xB16A001C,
        0x3D6083C2}, {{4, 0x396B9FC0}, {7, 0x394A9FC0}, {10, 0x396B9FC0}, {13, 0x394A9FC0}}},
      {0x823E1CF0u, 0x823E23C8u, {0x8163007C, 0x3D4083A4, 0x3D2083A4, 0x556B103A, 0x394A88D0, 0x39298950, 0x7D4B502E,
        0x7D6B482E, 0x5549103A, 0x556B103A, 0x9143007C, 0x554A003E, 0x5548103A, 0x7D49182E, 0x7D6B182E,
        0x7D6A5A14}, {{4, 0x394A8948}, {5, 0x392989C8}}},
      {0x82318618u, 0x82318558u, {0x7D8802A6, 0x9181FFF8, 0x9421FFA0, 0x3D6083CD, 0x396B52CC, 0x39400000, 0xB14B0002,
        0x49632B5D, 0x48000054, 0x3D6083E1, 0x816B9CC0, 0x3940FFFF, 0xB14B072C, 0x3D6083E1, 0x816B9CC0,
        0x3940FFFF}, {{4, 0x396B57E4}, {7, 0x49469AA5}, {10, 0x816BA1D8}, {14, 0x816BA1D8}}},
      {0x8241CC08u, 0x8241D2E0u, {0x3D60847D, 0x886B3A2D, 0x4E800020}, {{1, 0x886B3F4C}}},
      {0x823EDF04u, 0x823EE670u, {0x4802ED05, 0x546B063F, 0x4082013C, 0x4BFFBAE9}, {{0, 0x4802EC71}, {3, 0x4BFFBAB5}}},
      {0x82252B90u, 0x82252BD8u, {0x7D8802A6, 0x9181FFF8, 0x9421FFA0, 0x90610074, 0x4819AF79, 0x481CA065},
       {{4, 0x4819B621}, {5, 0x481CA6F5}}},
  };
  return regions;
}

// The code check keeps its result per process, so it is reset on both sides of a test; otherwise
// an earlier result would answer for memory laid out later.
class CodeCheckTest : public NetplayHooksTest {
 protected:
  void SetUp() override {
    NetplayHooksTest::SetUp();
    ResetCodeMatchesForTest();
  }
  void TearDown() override {
    ResetCodeMatchesForTest();
    NetplayHooksTest::TearDown();
  }
  // Works on a copy of the words, because the expected list is shared by the tests. The two
  // layouts overlap: sixteen words from 0x8223DEA8 in base013 run past 0x8223DEE0, where a tu023
  // region starts. Laying out one image can therefore damage the other, and a test has to lay out
  // the image it is about to check.
  void LayOut(NetplayImage image) {
    for (const Region& region : ExpectedCode()) {
      std::vector<uint32_t> words = region.words;
      if (image == NetplayImage::TitleUpdate023) {
        for (const auto& [index, word] : region.b_changes) words[index] = word;
      }
      PutWords(image == NetplayImage::Base013 ? region.a : region.b, words);
    }
  }
};

TEST_F(CodeCheckTest, EachImageMatchesItsOwnCodeOnly) {
  LayOut(NetplayImage::Base013);
  EXPECT_TRUE(CodeRegionsMatch(base(), NetplayImage::Base013));
  EXPECT_FALSE(CodeRegionsMatch(base(), NetplayImage::TitleUpdate023));
  LayOut(NetplayImage::TitleUpdate023);
  EXPECT_TRUE(CodeRegionsMatch(base(), NetplayImage::TitleUpdate023));
}

TEST_F(CodeCheckTest, AnyChangedWordOfAnyRegionFailsTheCheck) {
  for (const NetplayImage image : {NetplayImage::Base013, NetplayImage::TitleUpdate023}) {
    for (const Region& region : ExpectedCode()) {
      // Tries the first and the last word of the region, so a check that stopped one word short
      // would show up.
      for (const size_t index : {size_t(0), region.words.size() - 1}) {
        SCOPED_TRACE(::testing::Message() << std::hex << region.a << " word " << index);
        // Lays the image out anew for each case, which also undoes the bit flipped in the case
        // before.
        LayOut(image);
        const uint32_t at = (image == NetplayImage::Base013 ? region.a : region.b) + uint32_t(4 * index);
        // XOR with a non-zero mask is sure to change the word, whatever it holds.
        PutU32(at, U32(at) ^ 0x00010000u);
        // Uses the direct comparison. CodeMatches would keep its first answer and say nothing
        // about the later cases.
        EXPECT_FALSE(CodeRegionsMatch(base(), image));
      }
    }
  }
}

TEST_F(CodeCheckTest, TheResultIsKeptForTheProcessAndADifferenceIsLoggedOnce) {
  testing::LogLines lines;
  EXPECT_FALSE(CodeMatches(base(), NetplayImage::TitleUpdate023));
  LayOut(NetplayImage::TitleUpdate023);
  // The right code is in memory now, but the first answer stands, and the second call adds no log
  // line.
  EXPECT_FALSE(CodeMatches(base(), NetplayImage::TitleUpdate023));
  EXPECT_EQ(lines.Count("netplay determinism test off: tu023 code differs from the analysed image"), 1);
  // The answers are kept per image: the failure of tu023 does not count against base013, whose
  // first check comes here.
  LayOut(NetplayImage::Base013);
  EXPECT_TRUE(CodeMatches(base(), NetplayImage::Base013));
  // Damages the first region after a good result. The answer below stays true because memory is
  // not read again.
  PutU32(0x823E90C0u, 0);
  EXPECT_TRUE(CodeMatches(base(), NetplayImage::Base013));
}

TEST(InputWordText, NamesButtonsThenDirection) {
  // The low four bits are the direction and 0 is left out. 0x0016 is 0x0010 for LP plus direction
  // 6; 0x0600 is 0x0200 for MK plus 0x0400 for HK. Bit 0x0080 belongs to no button, so alone it
  // reads as none.
  const std::pair<uint16_t, const char*> cases[] = {
      {0x0016, "LP+dir6"}, {0x0600, "MK+HK"}, {0x0000, "none"},          {0x000F, "dir15"},
      {0x0080, "none"},    {0x0770, "LP+MP+HP+LK+MK+HK"}, {0x0103, "LK+dir3"},
  };
  for (const auto& [word, text] : cases) EXPECT_EQ(InputWordText(word), text) << std::hex << word;
}

TEST(PackSetupWords, EightWordsAndTheSecretsWordOnlyWithCapabilities) {
  FightSetupRecord setup;
  setup.mode = 3;
  setup.prefight[0] = 0x0001;
  setup.prefight[1] = 0x0203;
  setup.prefight[2] = 0x0405;
  setup.prefight[3] = 0x0607;
  setup.stage = 0x0000000B;
  const uint8_t side1[6] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
  const uint8_t side2[6] = {0x20, 0x21, 0x22, 0x23, 0x24, 0x25};
  std::copy(side1, side1 + 6, setup.side1);
  std::copy(side2, side2 + 6, setup.side2);
  const std::vector<SetupWord> words = PackSetupWords(setup);
  ASSERT_EQ(words.size(), 8u);
  // The 16-bit values are packed in pairs, the first in the high half: 0x0001 and 0x0203 give
  // 00010203. Six button bytes take two words, four in the first and the last two in the low half
  // of the second, so 0x14 and 0x15 give 00001415.
  EXPECT_EQ(SetupWordsText(words),
            " mode=00000003 phase01=00010203 phase23=04050607 stage=0000000B buttons_p1=10111213"
            " buttons_p1_ext=00001415 buttons_p2=20212223 buttons_p2_ext=00002425");
  // Any earlier count of eight came from capability bits of 0. With 5 a ninth word follows, its
  // low half holding the bits: 0x53430000 + 5.
  setup.capability_bits = 5;
  const std::vector<SetupWord> with_secrets = PackSetupWords(setup);
  ASSERT_EQ(with_secrets.size(), 9u);
  EXPECT_STREQ(with_secrets[8].name, "secrets");
  EXPECT_EQ(with_secrets[8].value, 0x53430005u);
  EXPECT_NE(SetupWordsText(with_secrets).find(" secrets=53430005"), std::string::npos);
}

// The reader gets at the fight through two pointers in guest memory, so SetUp plants both and the
// tests write behind them.
class FightStateTest : public NetplayHooksTest {
 protected:
  static constexpr uint32_t kWorkRam = 0x40000000u;
  static constexpr uint32_t kA5 = 0x40010000u;
  void SetUp() override {
    NetplayHooksTest::SetUp();
    PutU32(Base013Netplay::kWorkRamPointer, kWorkRam);
    PutU32(Base013Netplay::kArcadeA5, kA5);
  }
  static constexpr FightStateImage kImage = FightStateImageOf<Base013Netplay>();
};

TEST_F(FightStateTest, ReadsFightersWinsAndThreshold) {
  struct Case {
    const char* name;
    uint8_t fighter0, boss0, wins0, fighter1, boss1, wins1;
    int32_t expect_fighter0, expect_fighter1, expect_wins0, expect_wins1;
    bool valid;
  };
  // Fighter byte 16 is still a fighter, while 17 reads as -1 and makes the whole state invalid.
  // The boss byte replaces the fighter byte, so 40 becomes 16. Win bytes are signed: 0x80 is -128
  // and 0xFF is -1, and both read as 0.
  const Case cases[] = {
      {"plain", 3, 0, 1, 16, 0, 2, 3, 16, 1, 2, true},
      {"fighter byte 17 is none", 17, 0, 0, 2, 0, 0, -1, 2, 0, 0, false},
      {"hidden boss wins over the byte", 40, 1, 0, 5, 0, 0, 16, 5, 0, 0, true},
      {"negative wins read as 0", 1, 0, 0x80, 2, 0, 0xFF, 1, 2, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two sides' records start at +0x700 and +0xB00 of the work RAM and use the same offsets
    // inside.
    PutU8(kWorkRam + 0x700 + 0x39D, c.fighter0);
    PutU8(kWorkRam + 0x700 + 0x3C1, c.boss0);
    PutU8(kWorkRam + 0x700 + 0x39C, c.wins0);
    PutU8(kWorkRam + 0xB00 + 0x39D, c.fighter1);
    PutU8(kWorkRam + 0xB00 + 0x3C1, c.boss1);
    PutU8(kWorkRam + 0xB00 + 0x39C, c.wins1);
    // The high byte is filled to show that it is ignored: 0x0102 gives a threshold of 2.
    PutU16(kA5 + 0x6DA, 0x0102);
    const FightReportState state = ReadFightReportState(base(), kImage);
    EXPECT_EQ(state.valid, c.valid);
    EXPECT_EQ(state.fighter[0], c.expect_fighter0);
    EXPECT_EQ(state.fighter[1], c.expect_fighter1);
    EXPECT_EQ(state.wins[0], c.expect_wins0);
    EXPECT_EQ(state.wins[1], c.expect_wins1);
    EXPECT_EQ(state.win_threshold, 2);
  }
}

TEST_F(FightStateTest, UnusablePointersGiveTheEmptyState) {
  // Every pair has one good pointer and one that is too low or too high, so a single bad pointer
  // has to be enough to empty the whole state.
  for (const auto& [ram, a5] : {std::pair{0xFFFFu, kA5}, std::pair{kWorkRam, 0u}, std::pair{0xFFFF0000u, kA5},
                                std::pair{kWorkRam, 0xFFFFFFF0u}}) {
    PutU32(Base013Netplay::kWorkRamPointer, ram);
    PutU32(Base013Netplay::kArcadeA5, a5);
    const FightReportState state = ReadFightReportState(base(), kImage);
    EXPECT_FALSE(state.valid);
    EXPECT_EQ(state.fighter[0], -1);
    EXPECT_EQ(state.fighter[1], -1);
    EXPECT_EQ(state.win_threshold, 0);
  }
}

TEST_F(FightStateTest, TelemetryCodeCheckFindsEveryPatternWithRegistersIgnored) {
  for (const bool image_b : {false, true}) {
    SCOPED_TRACE(image_b ? "tu023" : "base013");
    const FightStateImage image = image_b ? FightStateImageOf<TitleUpdate023Netplay>() : kImage;
    const uint32_t ram = image.work_ram_load_pattern, a5 = image.a5_load_pattern;
    // The low halves are the offsets of the test above, taken from the work RAM: 0x700 + 0x39C is
    // 0xA9C, and 0xB00 + 0x3C1 is 0xEC1. Register fields are left at zero here.
    const std::vector<std::pair<uint32_t, std::vector<uint32_t>>> routines = {
        {image.win_routine[0], {0x88000A9Cu, 0x98000A9Cu, 0xA00006DAu, 0x98000494u, ram, a5}},
        {image.win_routine[1], {0x88000E9Cu, 0x98000E9Cu, 0xA00006DAu, 0x98000494u, ram, a5}},
        {image.versus_setup, {0x88000A9Du, 0x88000AC1u, 0x88000E9Du, 0x88000EC1u, ram}},
    };
    auto lay_out = [&] {
      // The two images' routines overlap: start from code that holds none of the patterns.
      vela::GuestFill(base(), 0x82239000u, 0, 0x13000u);
      for (const auto& [routine, patterns] : routines) {
        // Pattern 0 goes to word 70, pattern 1 to word 60, and pattern 5 to word 20, so a search
        // that expects them in list order would fail.
        for (size_t i = 0; i < patterns.size(); ++i) {
          // Register fields filled in, patterns in reverse order and spread through the routine.
          PutU32(routine + uint32_t(4 * (70 - 10 * i)), patterns[i] | 0x03E00000u | (uint32_t(i) << 16));
        }
      }
    };
    lay_out();
    EXPECT_TRUE(TelemetryCodeMatches(base(), image));
    for (const auto& [routine, patterns] : routines) {
      for (size_t i = 0; i < patterns.size(); ++i) {
        // Restores the complete code first, so that exactly one pattern is missing in each round.
        lay_out();
        // Bit 2 lies outside the register fields, so the check may not ignore it; the word counts
        // as a different instruction and the routine lacks one pattern.
        PutU32(routine + uint32_t(4 * (70 - 10 * i)), patterns[i] ^ 0x4u);
        EXPECT_FALSE(TelemetryCodeMatches(base(), image)) << std::hex << routine << " pattern " << i;
      }
    }
  }
}

TEST(FlushAgreementLog, WritesTheLinesInOrderAndEmptiesTheList) {
  testing::LogLines lines;
  std::vector<std::string> pending = {"netplay frame0 first", "netplay frame0 second"};
  FlushAgreementLog(std::move(pending));
  // std::move is just a cast, so the list is empty here because the call took its lines. A second
  // flush would then write nothing twice.
  EXPECT_TRUE(pending.empty());
  const std::vector<std::string> texts = lines.Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "netplay frame0 first");
  EXPECT_EQ(texts[1], "netplay frame0 second");
}

}  // namespace
}  // namespace pugil::netplay::hooks_test
