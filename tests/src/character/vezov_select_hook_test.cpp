/*
 * Drives the select-screen hooks against emulated guest memory, once for each supported game
 * image. Hooks are mostly called directly with Body in place of the game's own routine, so a test
 * can tell what the hook did itself, what the routine saw while it ran, and what was restored
 * afterwards. Input arrives through guest registers. Results are read back from guest memory, the
 * registers and the process-wide pick state. That state, along with the flags and readiness bits,
 * outlives a test, so the fixture resets it on both ends.
 */
#include "src/character/vezov_select_hook.h"

#include <gtest/gtest.h>

#include <string>

#include "guest/core/arc.h"
#include "runtime/vela/cvar.h"
#include "src/character/versus_cpu_hook.h"
#include "src/character/vezov_asset_cache.h"
#include "src/character/vezov_selection.h"
#include "src/launcher/gameplay_page.h"
#include "tests/src/support/temp_folder.h"
#include "tests/src/support/vezov_asset_builder.h"
#include "tests/support/case_names.h"
#include "tests/support/guest_fixture.h"

namespace character_vezov_select_hook_test {

namespace {

namespace c = pugil::character;

// SetUp compares the parameter with the second entry to choose the active guest image, so the
// order here matters.
constexpr const c::VezovSelectImage* kImages[] = {&c::Base013VezovSelect::kImage,
                                                  &c::TitleUpdate023VezovSelect::kImage};
// SetUp stores this address in the image's work RAM pointer. The two player blocks lie inside it,
// 0x400 bytes apart.
constexpr uint32_t kWorkRam = 0x40000000u;
constexpr uint32_t kPlayer0 = kWorkRam + 0x700;
constexpr uint32_t kPlayer1 = kWorkRam + 0xB00;
// Direction bits as Press places them in the low byte of D6.
constexpr uint8_t kUp = 8, kDown = 4, kLeft = 2, kRight = 1;

// Written by Body. Only the call count is cleared in SetUp; the seen values hold whatever the
// latest Body run read, so check them only after a hook that does call through.
int g_body_calls = 0;
uint32_t g_gate_seen = 0;
uint16_t g_buttons_seen = 0;
uint8_t g_slot_seen = 0;
uint8_t g_lobby_seen = 0;
const c::VezovSelectImage* g_image = nullptr;
// Samples memory at the moment the hook hands over to the game, which exposes values that are
// swapped in for the call and put back after it. It is a plain function with no access to the
// fixture, hence the global image pointer. It writes no guest memory, so any change a test finds
// came from the hook.
void Body(vela::PPCContext&, uint8_t* base) {
  ++g_body_calls;
  g_gate_seen = vela::Load32(base, g_image->pick_gate);
  g_buttons_seen = vela::Load16(base, kPlayer0 + 0x390);
  g_slot_seen = vela::Load8(base, g_image->cursor_slot);
  g_lobby_seen = vela::Load8(base, g_image->lobby_byte);
}

// Game mode 0 with every capability on (flags, packages and the gameplay file), side 0's player in A4.
class VezovSelectHookTest : public pugil::testing::GuestTest,
                            public ::testing::WithParamInterface<const c::VezovSelectImage*> {
 protected:
  // Everything a pick depends on is switched on here, so that each test can take away the one
  // condition it is about. The gameplay file has to exist on disk as well, because Savage Dask's
  // ready flag alone does not make him available.
  void SetUp() override {
    GuestTest::SetUp();
    guest::SetActiveImage(GetParam() == kImages[1] ? guest::Image::TitleUpdate023 : guest::Image::Base013);
    g_image = GetParam();
    g_body_calls = 0;
    pugil::ResetVezovSelection();
    c::ResetVezovSelectHookState();
    c::VersusCpuState() = {};
    pugil::ForgetVezovAssets();
    pugil::SetSavageDaskAssetFolder(temp_.path());
    pugil::testing::WriteFile(temp_.path() / "savage_dask_gameplay.bin", pugil::testing::GameplayFile());
    pugil::VezovFilesReady().dark_tavor.store(true);
    pugil::VezovFilesReady().savage_dask.store(true);
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true");
    vela::cvar::SetFlagByName("pugil_enable_gorrath", "true");
    PutU32(image().work_ram_pointer, kWorkRam);
    // Byte 0x381 of a player block holds its side number.
    PutU8(kPlayer0 + 0x381, 0);
    PutU8(kPlayer1 + 0x381, 1);
    arc().SetA(4, kPlayer0);
  }
  // Flags, readiness, the asset folder, the picks and the active image are process-wide, so all
  // are put back here before the base fixture is torn down.
  void TearDown() override {
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
    vela::cvar::SetFlagByName("pugil_enable_gorrath", "false");
    pugil::VezovFilesReady().dark_tavor.store(false);
    pugil::VezovFilesReady().savage_dask.store(false);
    pugil::ForgetVezovAssets();
    pugil::SetSavageDaskAssetFolder({});
    pugil::ResetVezovSelection();
    c::ResetVezovSelectHookState();
    guest::SetActiveImage(guest::Image::Base013);
    GuestTest::TearDown();
  }
  const c::VezovSelectImage& image() const { return *GetParam(); }
  using Hook = void (*)(vela::PPCContext&, uint8_t*, const c::VezovSelectImage&, vela::PPCFunc*);
  // Calls the hook the way the guest would, with r3 as the first argument and Body as the routine
  // to fall through to. For the input hook, r3 = 0 is the case in which it acts at all.
  void RunHook(Hook hook, uint32_t r3 = 0) {
    ctx().r3.u64 = r3;
    hook(ctx(), base(), image(), &Body);
  }
  void Press(uint8_t bits, uint32_t r3 = 0) {
    arc().SetDB(6, bits);
    RunHook(&c::VezovSelectInputHook, r3);
  }
  // The cursor slots are consecutive bytes, one per side, so side 1 is at the base address plus 1.
  uint8_t Slot(int side = 0) const { return U8(image().cursor_slot + uint32_t(side)); }
  void SetSlot(uint8_t slot, int side = 0) { PutU8(image().cursor_slot + uint32_t(side), slot); }

  pugil::testing::TempDir temp_;
};

// Slots 9 and 8 are the ways in to the two extra fighters. While one is picked, the cursor byte
// holds the slot of the fighter that carries him: 0 for Dark Tavor, 4 for Savage Dask. Entering
// also clears the on-boss byte, preset to 1 here so that the write shows.
TEST_P(VezovSelectHookTest, RightAtSlotNineEntersDarkTavorAfterTheGamesOwnMove) {
  SetSlot(9);
  PutU8(image().on_boss, 1);
  Press(kRight);
  EXPECT_EQ(pugil::VezovVariantCode(0), pugil::kVariantDarkTavor);
  EXPECT_EQ(Slot(), 0);
  EXPECT_EQ(U8(image().on_boss), 0);
  EXPECT_EQ(g_body_calls, 1);
  // Down switches to Savage Dask, left leaves him for slot 8; the game's own routine never runs.
  Press(kDown);
  EXPECT_EQ(pugil::VezovVariantCode(0), pugil::kVariantSavageDask);
  EXPECT_EQ(Slot(), 4);
  Press(kLeft);
  EXPECT_EQ(pugil::VezovVariantCode(0), pugil::kVariantNone);
  EXPECT_EQ(Slot(), 8);
  EXPECT_EQ(g_body_calls, 1);
}

// A press towards an unavailable fighter is swallowed: the pick stays, and the game's routine does
// not run either, so the call count remains 1.
TEST_P(VezovSelectHookTest, WithoutSavageDaskDownOnDarkTavorIsHeldAndWithoutTheFlagNothingIsEntered) {
  pugil::VezovFilesReady().savage_dask.store(false);
  SetSlot(9);
  Press(kRight);
  const pugil::testing::MemorySnapshot before = Snapshot();
  Press(kDown);
  EXPECT_EQ(pugil::VezovVariantCode(0), pugil::kVariantDarkTavor);
  EXPECT_EQ(Slot(), 0);
  EXPECT_EQ(g_body_calls, 1);
  // The four bytes of D6 are exempt because Press itself writes the direction there.
  EXPECT_TRUE(before.ChangesOutside({{guest::GA(guest::ArcDAddress(6)), 4}}).empty());

  pugil::ResetVezovSelection();
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
  SetSlot(9);
  Press(kRight);
  EXPECT_EQ(pugil::VezovVariantCode(0), pugil::kVariantNone);
  EXPECT_EQ(Slot(), 9);
  // The second call is the press with the flag off, which goes through to the game. Slot 9 stays
  // only because Body moves nothing.
  EXPECT_EQ(g_body_calls, 2);
}

// Availability is checked again on a press, not just on entry, so a pick cannot outlive the files
// it needs.
TEST_P(VezovSelectHookTest, APickWhoseCapabilityWentAwayIsDroppedOnTheNextPress) {
  SetSlot(8);
  Press(kRight);
  ASSERT_EQ(pugil::VezovVariantCode(0), pugil::kVariantSavageDask);
  pugil::VezovFilesReady().savage_dask.store(false);
  Press(kUp);
  EXPECT_EQ(pugil::VezovVariantCode(0), pugil::kVariantNone);
}

// The boss has slot 0x20, outside the normal grid. Going up stores the column left behind (slot 14
// is column 5) in selection[0], so that down can return to slot 14; leaving resets it to -1.
TEST_P(VezovSelectHookTest, UpFromTheTopRowReachesTheBossAndDownOrUpLeavesHim) {
  SetSlot(14);  // column 5 of game mode 0's top row
  Press(kUp);
  EXPECT_EQ(Slot(), 0x20);
  EXPECT_EQ(U8(image().on_boss), 1);
  EXPECT_EQ(arc().DW(0), 0x20);
  EXPECT_EQ(pugil::VezovSelection().selection[0], 5);
  Press(kDown);
  EXPECT_EQ(Slot(), 14);
  EXPECT_EQ(U8(image().on_boss), 0);
  EXPECT_EQ(pugil::VezovSelection().selection[0], -1);
  SetSlot(14);
  Press(kUp);
  Press(kUp);  // up from the boss wraps to the bottom row
  EXPECT_EQ(Slot(), 15);
  // A down press from the top row does nothing of the hook's own.
  SetSlot(14);
  Press(kDown);
  EXPECT_EQ(Slot(), 14);
}

// A remembered column means something only in the layout it was taken from. Column 5 was stored
// under game mode 0, so a down press under mode 1 ignores it and uses column 2, slot 1. The second
// half places the cursor on the boss directly, with no column stored, and column 2 of mode 0 is
// slot 3.
TEST_P(VezovSelectHookTest, ALayoutChangeSendsTheCursorToTheDefaultColumn) {
  SetSlot(14);
  Press(kUp);
  PutU8(image().game_mode, 1);
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");  // keep the press off the extra fighters
  Press(kDown);
  EXPECT_EQ(Slot(), 1);  // column 2 of the other layout's top row
  PutU8(image().game_mode, 0);
  SetSlot(0x20);
  Press(kDown);
  EXPECT_EQ(Slot(), 3);
}

// The 7 in D0 is a marker: it turns into 0x20 if the hook writes the register and stays 7 if it
// does not. Under rule set 1 the up press still reaches the boss, but D0 is left alone.
TEST_P(VezovSelectHookTest, OnTheBossTheHoldKeepsTheCursorWhileTheRuleSetIsZero) {
  SetSlot(0x20);
  arc().SetDW(0, 7);
  Press(0);
  EXPECT_EQ(Slot(), 0x20);
  EXPECT_EQ(arc().DW(0), 0x20);
  PutU8(image().rule_set, 1);
  arc().SetDW(0, 7);
  SetSlot(14);
  Press(kUp);
  EXPECT_EQ(Slot(), 0x20);
  EXPECT_EQ(arc().DW(0), 7);  // D0 is not written under the other rule set
  SetSlot(0x20);
  Press(0);
  EXPECT_EQ(arc().DW(0), 7);
}

// With r3 = 1 both presses go straight to Body, though slots 9 and 14 would otherwise lead to Dark
// Tavor and the boss.
TEST_P(VezovSelectHookTest, APressWithAModeArgumentIsTheGamesAlone) {
  SetSlot(9);
  Press(kRight, 1);
  SetSlot(14);
  Press(kUp, 1);
  EXPECT_EQ(pugil::VezovVariantCode(0), pugil::kVariantNone);
  EXPECT_EQ(Slot(), 14);
  EXPECT_EQ(g_body_calls, 2);
}

// Step B prepares the pick while the cursor is on the boss. Step C then opens the gate and adds
// 0x0070 to the buttons for the length of the game's call only: 0x0100 becomes 0x0170, then both
// values return to what they were.
TEST_P(VezovSelectHookTest, TheBossPickFeedsTheGamesSecretInputAndPutsEverythingBack) {
  SetSlot(0x20);
  arc().SetFR(1);
  RunHook(&c::VezovSelectStepHookB);
  EXPECT_EQ(U8(kPlayer0 + 0xA2), 2);
  EXPECT_GT(c::VezovSelectActivityMillis(), 0);

  PutU32(image().pick_gate, 0x55);
  PutU16(kPlayer0 + 0x390, 0x0100);
  PutU8(image().on_boss, 1);
  RunHook(&c::VezovSelectStepHookC);
  EXPECT_EQ(g_gate_seen, 1u);
  EXPECT_EQ(g_buttons_seen, 0x0170);
  EXPECT_EQ(U32(image().pick_gate), 0x55u);
  EXPECT_EQ(U16(kPlayer0 + 0x390), 0x0100);
  EXPECT_EQ(U8(image().on_boss), 1);  // the game did not make him the boss

  PutU8(kPlayer0 + 0x3C1, 0);
  // This replacement routine sets byte 0x3C1 as the game would on taking the pick; the hook then
  // clears the on-boss byte. A lambda used as a function pointer cannot capture, so it relies on
  // the constant kPlayer0.
  vela::PPCFunc* picks = [](vela::PPCContext&, uint8_t* base) { vela::Store8(base, kPlayer0 + 0x3C1, 1); };
  ctx().r3.u64 = 0;
  c::VezovSelectStepHookC(ctx(), base(), image(), picks);
  EXPECT_EQ(U8(image().on_boss), 0);
}

// The mark byte is read through A5 by step A, and the flow hook uses it later, so the order of
// calls matters. Value 2 is bit 1, which stands for side 0. Side 0 also has fighter byte 0x39D at
// 0, Dark Tavor's carrier, so its pick holds while side 1 loses its own.
TEST_P(VezovSelectHookTest, TheVersusFlowKeepsOnlyTheMarkedSidesPickInGameModeZero) {
  PutU8(kWorkRam + 0x490, 2);  // side 0 marked
  arc().SetA(5, kWorkRam);
  RunHook(&c::VezovSelectStepHookA);
  pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
  pugil::SetVezovSide(1, pugil::kVariantSavageDask);
  pugil::VezovSelection().per_side_block[3] = 9;
  PutU8(kPlayer0 + 0x382, 1);
  PutU8(kPlayer0 + 0x39D, 0);
  PutU8(kPlayer0 + 0x3B6, 4);
  RunHook(&c::VezovVersusFlowHookB);
  EXPECT_EQ(pugil::VezovVariantCode(0), pugil::kVariantDarkTavor);
  EXPECT_EQ(pugil::VezovVariantCode(1), pugil::kVariantNone);
  EXPECT_EQ(pugil::VezovSelection().per_side_block[3], 0);
  EXPECT_EQ(U8(kPlayer0 + 0x3B6), 0);
  // Within the phase nothing is recomputed; the next phase outside game mode 0 drops every pick.
  pugil::SetVezovSide(1, pugil::kVariantSavageDask);
  RunHook(&c::VezovVersusFlowHookB);
  EXPECT_EQ(pugil::VezovVariantCode(1), pugil::kVariantSavageDask);
}

// Pick bits 0 and 1 are Dark Tavor on sides 0 and 1, bits 2 and 3 Savage Dask on the same sides.
// So 0x9 is Dark Tavor on side 0 plus Savage Dask on side 1, and keeping only side 1 leaves 0x8.
// The mark bits run the other way round: marked_bit0 is side 1.
TEST(VezovSelectionFromPlayersTest, OnlyTheMarkedSideKeepsAPickThatStillHolds) {
  c::VezovEligibility record;
  record.eligible = true;
  record.dark_tavor = record.savage_dask = true;
  record.marked_bit0 = true;  // side 1 marked
  record.players[1] = {true, 4, false};
  EXPECT_EQ(c::VezovSelectionFromPlayers(0x9, record), 0x8);
  record.players[1].boss = true;
  EXPECT_EQ(c::VezovSelectionFromPlayers(0x9, record), 0);
  record.players[1] = {true, 0, false};
  EXPECT_EQ(c::VezovSelectionFromPlayers(0x8, record), 0);  // Savage Dask needs fighter 4
  // Fighter 0 does carry Dark Tavor, so for 0x2 the double mark is the only reason to drop the
  // pick; below, the cleared eligible field is the only one.
  record.marked_bit1 = true;                                // both marked: nobody keeps
  EXPECT_EQ(c::VezovSelectionFromPlayers(0x2, record), 0);
  record.marked_bit1 = false;
  record.eligible = false;
  EXPECT_EQ(c::VezovSelectionFromPlayers(0x2, record), 0);
}

// The game reads 0 during its call, and the real value 7 is back afterwards. In the last case the
// argument 1 matches cpu_side, and side 1 has no pick of its own.
TEST_P(VezovSelectHookTest, TheLobbyByteIsHiddenForAnExtraFighterSideOrTheCpuSide) {
  PutU8(image().lobby_byte, 7);
  RunHook(&c::VezovVersusFlowHookA, 0);
  EXPECT_EQ(g_lobby_seen, 7);
  pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
  RunHook(&c::VezovVersusFlowHookA, 0);
  EXPECT_EQ(g_lobby_seen, 0);
  EXPECT_EQ(U8(image().lobby_byte), 7);
  PutU8(image().game_mode, 1);
  c::VersusCpuState().level = 2;
  c::VersusCpuState().cpu_side = 1;
  RunHook(&c::VezovVersusFlowHookA, 1);
  EXPECT_EQ(g_lobby_seen, 0);
}

// The hook lends the game slot 19 for the drawing call and restores 4 afterwards. Table entries
// are 4 bytes, two 16-bit halves, so entry 19 starts at byte 76.
TEST_P(VezovSelectHookTest, TheCursorIsDrawnAtTheExtraFightersPlace) {
  const uint32_t cursor = 0x40100000u;
  arc().SetA(6, cursor);
  PutU8(cursor + 0x21, 0);
  SetSlot(4);
  pugil::SetVezovSide(0, pugil::kVariantSavageDask);
  RunHook(&c::VezovVersusFlowHookC);
  EXPECT_EQ(g_slot_seen, 19);
  EXPECT_EQ(Slot(), 4);
  EXPECT_EQ(U16(image().cursor_table_a + 4 * 19), 0x150);
  EXPECT_EQ(U16(image().cursor_table_a + 4 * 19 + 2), 0x10);
  EXPECT_EQ(U16(image().cursor_table_b + 4 * 19), 0x130);
  pugil::ClearVezovSide(0);
  RunHook(&c::VezovVersusFlowHookC);
  EXPECT_EQ(g_slot_seen, 4);
}

// On a match the hook answers by itself: D1 becomes 1 and Body is not called. FA starts at 5 so
// that its clearing can be seen.
TEST_P(VezovSelectHookTest, TheVersionRulePassesForAnExtraFighterOnItsCarrier) {
  arc().SetA(6, kPlayer1);
  PutU8(kPlayer1, 1);
  PutU8(kPlayer1 + 0x39D, 0);
  pugil::SetVezovSide(1, pugil::kVariantDarkTavor);
  arc().SetFA(5);
  RunHook(&c::VezovRosterValueHook);
  EXPECT_EQ(g_body_calls, 0);
  EXPECT_EQ(arc().DL(1), 1u);
  EXPECT_EQ(arc().FR(), 1);
  EXPECT_EQ(arc().FA(), 0);
  PutU8(kPlayer1 + 0x39D, 4);  // not Dark Tavor's carrier
  RunHook(&c::VezovRosterValueHook);
  EXPECT_EQ(g_body_calls, 1);
}

// Goes through the guest address of the input routine instead of calling the hook, so it fails if
// registration did not put the hook there.
TEST_P(VezovSelectHookTest, RegistrationPlacesTheInputHook) {
  c::RegisterVezovSelectHooks(base(), guest::ActiveImage());
  SetSlot(9);
  arc().SetDB(6, kRight);
  ctx().r3.u64 = 0;
  CallGuest(image().input_routine);
  EXPECT_EQ(pugil::VezovVariantCode(0), pugil::kVariantDarkTavor);
}

INSTANTIATE_TEST_SUITE_P(BothImages, VezovSelectHookTest, ::testing::ValuesIn(kImages),
                         ::pugil::testing::BothImagesName());

}  // namespace

}  // namespace character_vezov_select_hook_test
