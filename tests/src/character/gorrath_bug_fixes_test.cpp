/*
 * Runs the boss fix hooks against a hand-built frames block, once per game image. The first hook
 * reads the setting and the game mode at a player start, then writes the fixed bytes or puts the
 * old ones back, logging a state when it changes. The second answers one particular move question
 * itself while the fixes are active and otherwise hands over to the game's body. Body counts those
 * hand-overs, and the fixture resets the shared fix state around a test.
 */
#include "src/character/gorrath_bug_fixes.h"

#include <gtest/gtest.h>

#include <string>

#include "guest/core/arc.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/logging.h"
#include "tests/src/support/log_capture.h"
#include "tests/support/case_names.h"
#include "tests/support/guest_fixture.h"

namespace character_gorrath_bug_fixes_test {

namespace {

namespace c = pugil::character;

// The order matters: SetUp compares the parameter with entry 1 to decide which image to activate.
constexpr const c::GorrathFixImage* kImages[] = {&c::Base013GorrathFixes::kImage,
                                                 &c::TitleUpdate023GorrathFixes::kImage};
constexpr uint32_t kRecord = 0x40000000u;
constexpr uint32_t kBlock = 0x40001000u;
constexpr uint32_t kTableA = kBlock + 0x100;  // offsets at +0x4C
constexpr uint32_t kTableB = kBlock + 0x800;  // offsets at +0x4E
// Indexed by a patch's kind; gives the byte's place inside a 24-byte frame. Kind 0 is at +12,
// while kinds 1 to 3 are at +8 to +10.
constexpr uint32_t kFieldOffset[4] = {12, 8, 9, 10};

int g_body_calls = 0;
void Body(vela::PPCContext&, uint8_t*) { ++g_body_calls; }

class GorrathFixesTest : public pugil::testing::GuestTest,
                         public ::testing::WithParamInterface<const c::GorrathFixImage*> {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    guest::SetActiveImage(GetParam() == kImages[1] ? guest::Image::TitleUpdate023 : guest::Image::Base013);
    g_body_calls = 0;
    c::GorrathFixes() = {};
    saved_level_ = vela::Logger("core").level();
    // The tests count info lines, so the level must let them through whatever it was before;
    // TearDown restores it.
    vela::Logger("core").set_level(spdlog::level::info);
    // The frames block: first value 79, two tables, animations 0..5 each 48 bytes apart.
    PutU32(image().frames_record, kRecord);
    // The block is found in two steps: the image's address holds the record, and the record holds
    // the block at +12.
    PutU32(kRecord + 12, kBlock);
    PutU16(kBlock, 79);
    PutU16(kBlock + 0x4C, uint16_t(kTableA - kBlock));
    PutU16(kBlock + 0x4E, uint16_t(kTableB - kBlock));
    for (uint16_t a = 0; a < 6; ++a) {
      // Offsets count from the table's own start, so animation 3 begins at 0x20 + 0x40 * 3 = 0xE0.
      // The first 0x20 bytes leave room for the six offsets.
      PutU16(kTableA + 2 * a, uint16_t(0x20 + 0x40 * a));
      PutU16(kTableB + 2 * a, uint16_t(0x20 + 0x40 * a));
    }
    // The fixes are accepted on known bytes only, so the block must start with the unfixed value
    // at each patched address.
    for (size_t i = 0; i < c::kGorrathPatchCount; ++i) PutU8(Address(i), c::GorrathPatches()[i].unfixed);
  }
  void TearDown() override {
    vela::cvar::SetFlagByName("pugil_gorrath_bug_fixes", "false");
    vela::Logger("core").set_level(saved_level_);
    c::GorrathFixes() = {};
    guest::SetActiveImage(guest::Image::Base013);
    GuestTest::TearDown();
  }
  const c::GorrathFixImage& image() const { return *GetParam(); }
  static uint32_t Address(size_t i) {
    const c::GorrathPatch& p = c::GorrathPatches()[i];
    const uint32_t table = p.table_offset == 0x4C ? kTableA : kTableB;
    // For animation 3, frame 1, kind 3 this gives 0x20 + 0xC0 + 24 + 10 = 0x102 bytes past the
    // table's start.
    return table + 0x20 + 0x40 * p.animation + 24 * p.frame + kFieldOffset[p.kind];
  }
  // A single differing byte gives false either way, so AllAre(false) means that each byte is
  // unfixed, not merely that some are.
  bool AllAre(bool fixed) const {
    for (size_t i = 0; i < c::kGorrathPatchCount; ++i) {
      const c::GorrathPatch& p = c::GorrathPatches()[i];
      if (U8(Address(i)) != (fixed ? p.fixed : p.unfixed)) return false;
    }
    return true;
  }
  void PlayerStart() {
    c::GorrathBugFixesHook(ctx(), base(), image(), &Body);
  }

  pugil::testing::LogLines log_;
  spdlog::level::level_enum saved_level_ = spdlog::level::info;
};

TEST_P(GorrathFixesTest, TheTableHoldsTheTwentyOneBytesInOrder) {
  const c::GorrathPatch* p = c::GorrathPatches();
  EXPECT_EQ(p[0].animation, 3);
  EXPECT_EQ(p[0].kind, 1);
  EXPECT_EQ(p[5].frame, 1);
  EXPECT_EQ(p[5].kind, 3);
  EXPECT_EQ(p[17].animation, 5);
  EXPECT_EQ(p[18].unfixed, 54);
  EXPECT_EQ(p[20].animation, 2);
  EXPECT_EQ(p[20].unfixed, 56);
}

TEST_P(GorrathFixesTest, FlagOffFromTheStartWritesNothingAndLogsOffOnce) {
  const pugil::testing::MemorySnapshot before = Snapshot();
  // Two starts with one log line show that an unchanged state is not reported again, while the
  // game's body still runs both times.
  PlayerStart();
  PlayerStart();
  EXPECT_TRUE(before.Changes().empty());
  EXPECT_EQ(log_.Count("Gorrath bug fixes: Off"), 1);
  EXPECT_EQ(g_body_calls, 2);
}

TEST_P(GorrathFixesTest, FlagOnInLocalPlayFixesTheBytesOnceAndOffPutsThemBack) {
  vela::cvar::SetFlagByName("pugil_gorrath_bug_fixes", "true");
  PlayerStart();
  EXPECT_TRUE(AllAre(true));
  EXPECT_TRUE(c::GorrathFixes().active);
  PlayerStart();
  EXPECT_EQ(log_.Count("Gorrath bug fixes enabled doom_rush=true red_fireball=true rise_fist=true air_fireball=false"),
            1);
  // Mode 3 counts as online play: the bytes go back to the unfixed values although the flag is
  // still on.
  PutU8(image().game_mode, 3);
  PlayerStart();
  EXPECT_TRUE(AllAre(false));
  EXPECT_EQ(log_.Count("Gorrath bug fixes: On, inactive for online play"), 1);
  // This local start applies the fixes again. Without it the bytes would already be unfixed and
  // switching the flag off would prove nothing.
  PutU8(image().game_mode, 0);
  PlayerStart();
  vela::cvar::SetFlagByName("pugil_gorrath_bug_fixes", "false");
  PlayerStart();
  EXPECT_TRUE(AllAre(false));
  EXPECT_FALSE(c::GorrathFixes().active);
  EXPECT_EQ(log_.Count("Gorrath bug fixes: Off"), 1);
}

TEST_P(GorrathFixesTest, UnknownBytesOrABadBlockAreRejectedOnceAndLeftAlone) {
  vela::cvar::SetFlagByName("pugil_gorrath_bug_fixes", "true");
  // The value 9 is neither the fixed nor the unfixed byte of entry 7. One such byte rejects the
  // whole set, so the entries that do match stay unwritten too.
  PutU8(Address(7), 9);
  const pugil::testing::MemorySnapshot before = Snapshot();
  PlayerStart();
  PlayerStart();
  EXPECT_TRUE(before.Changes().empty());
  EXPECT_EQ(log_.Count("Gorrath bug fixes rejected: Neoform Gorrath frames are not the expected bytes"), 1);
  EXPECT_FALSE(c::GorrathFixes().active);

  PutU8(Address(7), 0);
  // The block must begin with 79; another first value or a null block address is refused before
  // the entries matter.
  PutU16(kBlock, 78);
  EXPECT_FALSE(c::ApplyGorrathFixes(base(), kBlock, true));
  EXPECT_FALSE(c::ApplyGorrathFixes(base(), 0, true));
  PutU16(kBlock, 79);
  EXPECT_TRUE(c::ApplyGorrathFixes(base(), kBlock, false));  // already unfixed: nothing to do
  EXPECT_TRUE(AllAre(false));
}

TEST_P(GorrathFixesTest, TheMoveHelperAnswersNoOnlyInItsCaseUnderANonZeroRuleSet) {
  constexpr uint32_t kWorkRam = 0x40100000u;
  const uint32_t boss = kWorkRam + 0x700;
  const uint32_t opponent = kWorkRam + 0xB00;
  PutU32(image().work_ram_pointer, kWorkRam);
  guest::Arc arc(base());
  arc.SetA(6, boss);
  PutU8(boss + 0x3C1, 1);
  PutU8(boss + 3, 12);
  PutU8(boss + 0x88, 10);
  PutU8(boss + 4, 6);
  // The opponent is stored as a 16-bit offset from work RAM, so 0xB00 leads to the record at
  // kWorkRam + 0xB00.
  PutU16(boss + 0x39E, 0xB00);
  PutU8(opponent + 3, 8);
  PutU16(opponent + 0x390, 0x0008);
  PutU8(image().rule_set, 1);
  // Set directly, because this hook depends on the active mark and not on the frame bytes.
  c::GorrathFixes().active = true;
  Stub(image().clear_d0, [](vela::PPCContext&, uint8_t* m) { guest::Arc(m).SetDL(0, 0); });
  // D0 starts at 5, so the zero checked below must come from the stubbed clear routine, which the
  // hook calls in place of the body.
  arc.SetDL(0, 5);
  c::GorrathFixMoveHelperHook(ctx(), base(), image(), &Body);
  EXPECT_EQ(CallsTo(image().clear_d0).size(), 1u);
  EXPECT_EQ(g_body_calls, 0);
  EXPECT_EQ(arc.DL(0), 0u);

  // Three calls follow, with one condition broken in each: the rule set, the opponent's bits at
  // +0x390, then the active mark. The earlier condition is restored first, so the three body calls
  // have separate causes.
  PutU8(image().rule_set, 0);
  c::GorrathFixMoveHelperHook(ctx(), base(), image(), &Body);
  PutU8(image().rule_set, 1);
  PutU16(opponent + 0x390, 0);
  c::GorrathFixMoveHelperHook(ctx(), base(), image(), &Body);
  PutU16(opponent + 0x390, 8);
  c::GorrathFixes().active = false;
  c::GorrathFixMoveHelperHook(ctx(), base(), image(), &Body);
  EXPECT_EQ(g_body_calls, 3);
  EXPECT_EQ(CallsTo(image().clear_d0).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothImages, GorrathFixesTest, ::testing::ValuesIn(kImages),
                         ::pugil::testing::BothImagesName());

}  // namespace

}  // namespace character_gorrath_bug_fixes_test
