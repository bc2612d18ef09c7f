/*
 * Drives the sprite drawing hook with one sprite record in guest memory and compares what the
 * replaced drawer sees with what remains afterwards. DrawSprite chooses a CPU marker, a select
 * picture, an HD palette or a move overlay from the sprite's id and kind, the selected fighters
 * and the move state, and lends it to the sprite for the length of the drawer call. Drawer copies
 * the fields while it runs, and ExpectSpriteBack checks that they were put back. Textures and
 * failures are remembered between draws, so the fixture resets that state around its tests.
 */
#include "src/character/vezov_hd_palette_hook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/character/cpu_marker_sheets.h"
#include "src/character/versus_cpu_hook.h"
#include "src/character/vezov_animation_hook.h"
#include "src/character/vezov_asset_cache.h"
#include "src/character/vezov_select_hook.h"
#include "src/character/vezov_selection.h"
#include "tests/src/support/log_capture.h"
#include "tests/src/support/temp_folder.h"
#include "tests/src/support/vezov_asset_builder.h"
#include "tests/support/guest_fixture.h"

namespace character_vezov_hd_palette_hook_test {

namespace {

namespace c = pugil::character;

const c::VezovSpriteImage& kImage = c::Base013VezovSprite::kImage;
const c::VezovArtImage& kArt = *kImage.art;
constexpr uint32_t kWorkRam = 0x40000000u;
constexpr uint32_t kPlayer0 = kWorkRam + 0x700;
constexpr uint32_t kPlayer1 = kWorkRam + 0xB00;
constexpr uint32_t kSprite = 0x40400000u;
constexpr uint32_t kHeader = 0x40400100u;
constexpr uint32_t kResources = 0x41000000u;
constexpr uint32_t kPixels = 0x42000000u;
constexpr uint32_t kPalette = 0x43000000u;

// What the drawer saw of the sprite and the colour bytes.
struct Seen {
  uint16_t x, y;
  uint32_t texture, header;
  uint8_t colour0, colour1;
};
std::vector<Seen> g_seen;
// Reads the fixed sprite address and not r3, so it also works when a test passes a record that
// cannot be used. The copy has to be made here because the hook restores the fields once the
// drawer returns.
void Drawer(vela::PPCContext&, uint8_t* m) {
  g_seen.push_back({vela::Load16(m, kSprite + 0x0C), vela::Load16(m, kSprite + 0x0E), vela::Load32(m, kSprite + 0x18),
                    vela::Load32(m, kSprite + 0x1C), vela::Load8(m, kImage.colour_byte[0]),
                    vela::Load8(m, kImage.colour_byte[1])});
}

size_t Count(const std::vector<std::string>& lines, const std::string& text) {
  return size_t(std::count(lines.begin(), lines.end(), text));
}

class VezovHdPaletteHookTest : public pugil::testing::GuestTest {
 protected:
  // The caches and states reset here are global to the process, so a texture or a failure left by
  // one test would change the next.
  void SetUp() override {
    GuestTest::SetUp();
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    c::ForgetArtTextures();
    c::ForgetVezovSpriteState();
    c::ResetVezovSelectHookState();
    c::ResetVersusCpu();
    c::CpuMarkerSheets() = {};
    c::DarkTavorAnimTables() = {};
    c::SavageDaskAnimTables() = {};
    pugil::ForgetVezovAssets();
    pugil::ResetVezovSelection();
    g_seen.clear();
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true");
    pugil::testing::WriteFile(folder_.path() / "dark_tavor_hd_palette.bin", pugil::testing::HdPaletteFile());
    pugil::testing::WriteFile(folder_.path() / "savage_dask_hd_palette.bin", pugil::testing::HdPaletteFile());
    pugil::testing::WriteFile(folder_.path() / "dark_tavor_sprites.bin",
                              pugil::testing::SpriteSheetFile(pugil::testing::MandatorySprites(), 0));
    pugil::testing::WriteFile(folder_.path() / "savage_dask_sprites.bin",
                              pugil::testing::SpriteSheetFile(pugil::testing::MandatorySprites(), 0));
    pugil::SetDarkTavorArtFolder(folder_.path());
    pugil::SetDarkTavorPaletteFolder(folder_.path());
    pugil::SetSavageDaskAssetFolder(folder_.path());
    Stub(kArt.texture_create, [this](vela::PPCContext& ctx, uint8_t* m) {
      const uint32_t resource = kResources + 0x1000 * created_++;
      vela::Store32(m, resource, 0x54);
      vela::Store32(m, resource + 0x18, 0x1000);
      ctx.r3.u64 = resource;
    });
    // Each lock returns the same pixel memory, and the palette lock below does likewise with its
    // own, so a test can inspect only what was copied last.
    Stub(kArt.lock_level, [](vela::PPCContext& ctx, uint8_t* m) {
      vela::Store32(m, uint32_t(ctx.r5.u64), 0x20);
      ctx.r3.u64 = kPixels;
    });
    Stub(kArt.unlock_level);
    Stub(kArt.lock_palette, [](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = kPalette; });
    Stub(kArt.unlock_palette);
    PutU32(kImage.work_ram_pointer, kWorkRam);
    for (uint32_t p : {kPlayer0, kPlayer1}) PutU8(p, 1);
    // Position, header offsets (-10, -20) and size (40 by 60) are all different numbers, so a
    // wrong term in a computed position shows up in the result.
    PutU16(kSprite + 0x0C, 100);
    PutU16(kSprite + 0x0E, 50);
    PutU32(kSprite + 0x18, 0x5555);
    PutU32(kSprite + 0x1C, kHeader);
    PutU16(kHeader + 0x0C, uint16_t(-10));
    PutU16(kHeader + 0x0E, uint16_t(-20));
    PutU16(kHeader + 0x10, 40);
    PutU16(kHeader + 0x12, 60);
    // The sides get different colours, so a change to the wrong side's byte is noticed.
    PutU8(kImage.colour_byte[0], 3);
    PutU8(kImage.colour_byte[1], 5);
  }
  void TearDown() override {
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
    c::ForgetArtTextures();
    c::ForgetVezovSpriteState();
    c::ResetVersusCpu();
    c::CpuMarkerSheets() = {};
    c::DarkTavorAnimTables() = {};
    c::SavageDaskAnimTables() = {};
    pugil::ForgetVezovAssets();
    pugil::SetDarkTavorArtFolder({});
    pugil::SetDarkTavorPaletteFolder({});
    pugil::SetSavageDaskAssetFolder({});
    pugil::ResetVezovSelection();
    vela::system::SetKernelState(nullptr);
    kernel_.reset();
    GuestTest::TearDown();
  }
  // Writes the id and kind into the record and runs the hook on it. The id also settles the side
  // in a fight: 0xE001 belongs to side 0 and 0x1234 to side 1.
  void Draw(uint16_t id, uint8_t kind) {
    PutU16(kSprite + 0x08, id);
    PutU8(kSprite + 0x0B, kind);
    ctx().r3.u64 = kSprite;
    c::DrawSprite(ctx(), base(), kImage, &Drawer);
  }
  // The sprite's four fields and both colour bytes are as before.
  void ExpectSpriteBack() {
    EXPECT_EQ(U16(kSprite + 0x0C), 100);
    EXPECT_EQ(U16(kSprite + 0x0E), 50);
    EXPECT_EQ(U32(kSprite + 0x18), 0x5555u);
    EXPECT_EQ(U32(kSprite + 0x1C), kHeader);
    EXPECT_EQ(U8(kImage.colour_byte[0]), 3);
    EXPECT_EQ(U8(kImage.colour_byte[1]), 5);
  }
  // Sets both the selection and the game's own fighter kind, 4, because Savage Dask is a variant
  // on top of that carrier.
  void PlaySavageDask(int side) {
    pugil::SetVezovSide(side, pugil::kVariantSavageDask);
    PutU8((side == 0 ? kPlayer0 : kPlayer1) + 0x39D, 4);
  }
  pugil::testing::TempFolder folder_;
  std::unique_ptr<vela::system::KernelState> kernel_;
  uint32_t created_ = 0;
};

TEST_F(VezovHdPaletteHookTest, AnUnusableRecordOrNoExtraFighterDrawsTheGamesSprite) {
  ctx().r3.u64 = 0x8000;
  c::DrawSprite(ctx(), base(), kImage, &Drawer);
  ASSERT_EQ(g_seen.size(), 1u);
  const auto before = Snapshot();
  Draw(0xCA15, 3);
  EXPECT_EQ(g_seen.size(), 2u);
  EXPECT_TRUE(Calls().empty());
  // The four bytes left out, 8 to 11, cover the id and kind that Draw itself writes.
  EXPECT_EQ(before.ChangesOutside({{kSprite + 8, 4}}).size(), 0u);
}

TEST_F(VezovHdPaletteHookTest, TheCpuMarkerIsDrawnForTheCpusSideEvenWithTheFlagOff) {
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
  c::CpuMarkerSheets().built[2] = true;
  c::CpuMarkerSheets().sheets[2].width = 4;
  c::CpuMarkerSheets().sheets[2].height = 2;
  c::CpuMarkerSheets().sheets[2].pixels.assign(8, 1);
  PutU8(kImage.game_mode, 1);
  c::VersusCpuState().level = 3;
  c::VersusCpuState().cpu_side = 1;
  Draw(0x335A, 0x1A);
  ASSERT_EQ(g_seen.size(), 1u);
  const c::ArtTextureEntry& entry = c::CpuMarkerEntry(0, 2);
  EXPECT_EQ(g_seen[0].texture, entry.texture);
  EXPECT_EQ(g_seen[0].header, entry.header);
  EXPECT_EQ(g_seen[0].x, 100);
  EXPECT_EQ(U32(entry.header + 0x10), U32(kHeader + 0x10)) << "the header copied whole";
  ExpectSpriteBack();
  // The 1P selector is not the CPU's: drawn as it is. Outside local versus neither is.
  Draw(0x3361, 0x1A);
  EXPECT_EQ(g_seen[1].texture, 0x5555u);
  PutU8(kImage.game_mode, 2);
  Draw(0x335A, 0x1A);
  EXPECT_EQ(g_seen[2].texture, 0x5555u);
}

TEST_F(VezovHdPaletteHookTest, AnUnbuiltCpuMarkerIsLoggedOnceAndTheSelectorDrawnAsItIs) {
  pugil::testing::LogLines log;
  PutU8(kImage.game_mode, 1);
  c::VersusCpuState().level = 1;
  c::VersusCpuState().cpu_side = 0;
  Draw(0x3361, 0x0A);
  Draw(0x3361, 0x0A);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].texture, 0x5555u);
  // The entry keeps its failure, so the second draw does not log again.
  EXPECT_TRUE(c::CpuMarkerEntry(0, 1).failed);
  EXPECT_EQ(Count(log.Texts(), "CPU select marker 1 unavailable"), 1u);
}

TEST_F(VezovHdPaletteHookTest, ASelectPictureBelongsToTheSideOfItsScreenHalf) {
  pugil::SetVezovSide(1, pugil::kVariantDarkTavor);
  struct Case {
    int16_t x;
    uint16_t id;
    uint8_t kind;
    bool replaced;
    uint32_t slot;
  };
  // The right half begins at x = 192: 191 leaves the picture alone and 192 replaces it. Id and
  // kind have to agree as well: 0x0703 is replaced with kind 0x0D but not with 0x0C, and 0x040E is
  // not replaced with 0x0C.
  for (const Case test : {Case{191, 0x0408, 0x0C, false, 4}, Case{192, 0x0408, 0x0C, true, 4},
                          Case{300, 0x0703, 0x0D, true, 3}, Case{300, 0x0703, 0x0C, false, 3},
                          Case{300, 0x040E, 0x0C, false, 4}}) {
    g_seen.clear();
    PutU16(kSprite + 0x0C, uint16_t(test.x));
    // Cleared for each case, so a non-zero stamp comes from the draw that follows.
    c::PortraitTimeStamp(1) = 0;
    Draw(test.id, test.kind);
    ASSERT_EQ(g_seen.size(), 1u);
    const c::ArtTextureEntry& entry = c::ArtEntry(0, c::kArtFighterDarkTavor, test.slot);
    EXPECT_EQ(g_seen[0].texture == entry.texture && entry.texture != 0, test.replaced) << test.x << " " << test.id;
    EXPECT_EQ(c::PortraitTimeStamp(1) != 0, test.replaced);
    EXPECT_EQ(U16(kSprite + 0x0C), uint16_t(test.x));
    EXPECT_EQ(U32(kSprite + 0x18), 0x5555u);
  }
}

TEST_F(VezovHdPaletteHookTest, TwoSavageDasksDrawWithTheirColourAndPaletteTen) {
  PlaySavageDask(0);
  PlaySavageDask(1);
  Draw(0xE001, 3);  // side 0
  Draw(0x1234, 3);  // side 1
  ASSERT_EQ(g_seen.size(), 2u);
  // During the draw the colour byte is 0x0A for side 0 and 0x0B for side 1 in place of the chosen
  // 3 and 5, and the words at 0xC0 and 0xC4 hold the matching textures.
  EXPECT_EQ(g_seen[0].colour0, 0x0A);
  EXPECT_EQ(g_seen[1].colour1, 0x0B);
  const c::HdPaletteTexture& first = c::HdPaletteTextureOf(0, c::kArtFighterSavageDask, 0);
  const c::HdPaletteTexture& second = c::HdPaletteTextureOf(0, c::kArtFighterSavageDask, 1);
  // Side 0 keeps its colour 3, but side 1 gets palette 10 instead of its colour 5, because both
  // sides play the same fighter.
  EXPECT_EQ(first.colour, 3);
  EXPECT_EQ(second.colour, 10);
  EXPECT_EQ(U32(kImage.palette_words + 0xC0), first.texture);
  EXPECT_EQ(U32(kImage.palette_words + 0xC4), second.texture);
  EXPECT_EQ(U8(kPalette + 5), 10) << "palette 10's bytes were copied last";
  ExpectSpriteBack();
  // The same colour again needs no palette lock.
  ClearCalls();
  Draw(0xE001, 3);
  EXPECT_TRUE(CallsTo(kArt.lock_palette).empty());
}

TEST_F(VezovHdPaletteHookTest, TheSlideKickFlickersOnEvenFramesAndAMarkedFrameGetsItsOverlay) {
  PlaySavageDask(0);
  // A reference to the live state of side 0, so the writes below and the reset after the loop
  // reach the hook.
  c::ExtraFighterMoveState& state = c::MoveStateOf(0);
  state.mode = 4;
  state.phase = 1;
  PutU8(kPlayer0 + 3, 12);
  for (int32_t frame : {2, 3, 4, 5}) {
    state.frame_count = frame;
    g_seen.clear();
    Draw(0xCA15, 3);
    // On even frames the drawer is not called, so the sprite is missing for that frame.
    EXPECT_EQ(g_seen.size(), frame % 2 == 0 ? 0u : 1u) << frame;
  }
  // A marked frame outside the slide: drawn with the overlay at its rectangle.
  state = {};
  // A frame counts as marked when the player's pointer at 0x1C is found in the list of that side.
  c::SavageDaskAnimTables()[0].marked_count = 1;
  c::SavageDaskAnimTables()[0].marked[0] = 0x40500000u;
  PutU32(kPlayer0 + 0x1C, 0x40500000u);
  g_seen.clear();
  Draw(0xCA04, 3);
  ASSERT_EQ(g_seen.size(), 1u);
  const c::ArtTextureEntry& overlay = c::ArtEntry(0, c::kArtFighterSavageDask, 1);
  EXPECT_EQ(g_seen[0].texture, overlay.texture);
  // The overlay's left edge is added and the header's own offset taken away: 100 - 33 + 10 = 77.
  // In y this gives 50 - 78 + 20 = -8, which wraps to 65528 in the 16-bit field.
  EXPECT_EQ(g_seen[0].x, uint16_t(100 - 33 + 10));
  EXPECT_EQ(g_seen[0].y, uint16_t(50 + 20 - 78));
  EXPECT_EQ(int16_t(U16(overlay.header + 0x0C)), -33);
  EXPECT_EQ(U16(overlay.header + 0x10), 128);
  ExpectSpriteBack();
}

TEST_F(VezovHdPaletteHookTest, AColourOfTenOrAMissingPaletteDrawsTheCarrierAndDarkTavorWarnsOnce) {
  pugil::testing::LogLines log;
  pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
  // 10 is also 0x0A, the value the hook writes when it does use a palette, so the colour byte
  // alone proves nothing; the texture of 0 checked below shows that no palette was made.
  PutU8(kImage.colour_byte[0], 10);
  Draw(0xE001, 3);
  Draw(0xE001, 3);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].colour0, 10);
  EXPECT_EQ(Count(log.Texts(), "Dark Tavor HD palette unavailable for colour 10"), 1u);
  EXPECT_EQ(c::HdPaletteTextureOf(0, c::kArtFighterDarkTavor, 0).texture, 0u);
  // With a usable colour the palette texture is made and used.
  PutU8(kImage.colour_byte[0], 3);
  // The refusal belongs to the colour and not to the fighter, so choosing 3 afterwards works.
  Draw(0xE001, 3);
  EXPECT_EQ(g_seen[2].colour0, 0x0A);
  EXPECT_EQ(U32(kImage.palette_words), c::HdPaletteTextureOf(0, c::kArtFighterDarkTavor, 0).texture);
}

TEST_F(VezovHdPaletteHookTest, AFailedPaletteTextureIsNeverUsedAgain) {
  pugil::testing::LogLines log;
  PlaySavageDask(0);
  // Creation fails by returning 0. Unlike a refused colour, this failure is kept for later draws,
  // so two draws make one creation call and one log line.
  Stub(kArt.texture_create, [](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 0; });
  Draw(0xE001, 3);
  Draw(0xE001, 3);
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].colour0, 3);
  EXPECT_EQ(CallsTo(kArt.texture_create).size(), 1u);
  EXPECT_EQ(Count(log.Texts(), "Dark Tavor HD palette unavailable: palette texture creation failed"), 1u);
}

TEST(VezovSpriteParts, TheMoveFrameClassAndTheOverlayGeometry) {
  struct Case {
    uint8_t mode, phase;
    bool special, tagged;
    uint8_t value;
  };
  // With special set, mode 1 gives 1, 2, 3 and 0 for phases 0, 1, 4 and 5, and mode 4 in phase 1
  // gives 2. Without special the same mode 4 gives 0. Both tagged cases give 5, one with special
  // and one without.
  for (const Case test : {Case{2, 0, true, false, 4}, Case{4, 1, true, false, 2}, Case{4, 3, true, true, 5},
                          Case{1, 0, true, false, 1}, Case{1, 1, true, false, 2}, Case{1, 4, true, false, 3},
                          Case{1, 5, true, false, 0}, Case{4, 1, false, false, 0}, Case{0, 0, false, true, 5}}) {
    c::ExtraFighterMoveState state;
    state.mode = test.mode;
    state.phase = test.phase;
    EXPECT_EQ(c::ClassifyVezovMoveFrame(state, test.special, test.tagged), test.value)
        << int(test.mode) << " " << int(test.phase);
  }
}

TEST_F(VezovHdPaletteHookTest, AMirroredOverlayKeepsItsRightEdgeAndAnUnusableHeaderChangesNothing) {
  c::ArtTextureEntry entry{kResources, kResources + 4, 0x40600000u, false};
  PutU8(kSprite + 0x0A, 0x80);
  c::SpriteFieldsBackup backup;
  c::AttachArtToSprite(backup, kSprite, entry, {-48, -108, 96, 112}, base());
  EXPECT_TRUE(backup.valid);
  // Mirroring matches the right edges: the old one lies at -10 + 40 = 30 and the new one at -48 +
  // 96 = 48, so x becomes 100 + 30 - 48 = 82. The vertical rule is the same as for an unmirrored
  // sprite: 50 + 20 - 108 = -38.
  EXPECT_EQ(U16(kSprite + 0x0C), uint16_t(100 + (-10 + 40) - (-48 + 96)));
  EXPECT_EQ(U16(kSprite + 0x0E), uint16_t(50 + 20 - 108));
  EXPECT_EQ(U32(kSprite + 0x1C), 0x40600000u);
  EXPECT_EQ(U32(0x40600000u + 0x18), kResources + 4);
  c::RestoreSprite(kSprite, backup, base());
  ExpectSpriteBack();
  PutU32(kSprite + 0x1C, 0x100);
  const auto before = Snapshot();
  // The backup is still valid from the first attach, so this also proves that a rejected header
  // clears it and does not leave old fields to be restored.
  c::AttachArtToSprite(backup, kSprite, entry, {}, base());
  EXPECT_FALSE(backup.valid);
  EXPECT_TRUE(before.Changes().empty());
}

}  // namespace

}  // namespace character_vezov_hd_palette_hook_test
