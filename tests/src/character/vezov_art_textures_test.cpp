/*
 * Checks how the extra fighters' pictures are uploaded into guest textures and how the hook puts
 * those textures into the game's art words while the replaced drawer runs. Stubs answer the
 * guest's create, lock and unlock calls, with a pitch and size each test can set. The hook tests
 * write sprite sheets, choose a fighter per side, set the screen words and call the hook with a
 * body that copies the watched words. Comparing that copy with memory afterwards shows both the
 * swap and the restore. Texture entries, assets and the selection outlive a test, so the fixture
 * resets them at both ends.
 */
#include "src/character/vezov_art_textures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "src/character/vezov_asset_cache.h"
#include "src/character/vezov_selection.h"
#include "tests/src/support/log_capture.h"
#include "tests/src/support/temp_folder.h"
#include "tests/src/support/vezov_asset_builder.h"
#include "tests/support/guest_fixture.h"

namespace character_vezov_art_textures_test {

namespace {

namespace c = pugil::character;

// Guest function and word addresses are all taken from this image, whose texture entries are those
// that ArtEntry finds under first argument 0.
const c::VezovArtImage& kArt = c::Base013VezovArt::kImage;
// The lowest of the three blocks: the one-sided test treats a change at or above this address as
// texture data and a change below it as a word the hook failed to restore.
constexpr uint32_t kResources = 0x41000000u;
constexpr uint32_t kPixels = 0x42000000u;
constexpr uint32_t kPalette = 0x43000000u;

// The words the replaced drawer saw while it ran.
std::vector<uint32_t> g_watch;
std::vector<uint32_t> g_seen;
// Runs as the body inside the hook, so it reads guest memory between swap and restore. It appends
// in the order of g_watch and does not clear, so a test that calls the hook twice must empty
// g_seen in between.
void WatchingBody(vela::PPCContext&, uint8_t* base) {
  for (uint32_t a : g_watch) g_seen.push_back(vela::Load32(base, a));
}

class VezovArtTexturesTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    kernel_ = std::make_unique<vela::system::KernelState>(&pugil::testing::TestMemory());
    vela::system::SetKernelState(kernel_.get());
    c::ForgetArtTextures();
    pugil::ForgetVezovAssets();
    pugil::ResetVezovSelection();
    g_watch.clear();
    g_seen.clear();
    // With the flag off the hook leaves the game's words alone, as the last test shows.
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "true");
    // Each creation gives a new resource 0x1000 further on, 0x41000000 and then 0x41001000, so two
    // uploaded slots can be told apart by address. The first word must be 0x54 for the upload to
    // accept the resource, and the word at 0x18 is the size it checks the picture against.
    Stub(kArt.texture_create, [this](vela::PPCContext& ctx, uint8_t* m) {
      const uint32_t resource = kResources + 0x1000 * created_++;
      vela::Store32(m, resource, 0x54);
      vela::Store32(m, resource + 0x18, texture_size_);
      ctx.r3.u64 = resource;
    });
    // The pitch goes back through the address in r5 and the pixels through r3. All textures share
    // one pixel block, so it holds just the latest upload.
    Stub(kArt.lock_level, [this](vela::PPCContext& ctx, uint8_t* m) {
      vela::Store32(m, uint32_t(ctx.r5.u64), pitch_);
      ctx.r3.u64 = kPixels;
    });
    Stub(kArt.unlock_level);
    Stub(kArt.lock_palette, [](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = kPalette; });
    Stub(kArt.unlock_palette);
  }
  // The global kernel pointer is cleared before the kernel is destroyed, so it never points at a
  // dead object.
  void TearDown() override {
    vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
    c::ForgetArtTextures();
    pugil::ForgetVezovAssets();
    pugil::SetDarkTavorArtFolder({});
    pugil::SetSavageDaskAssetFolder({});
    pugil::ResetVezovSelection();
    vela::system::SetKernelState(nullptr);
    kernel_.reset();
    GuestTest::TearDown();
  }
  // Dark Tavor's sheet is written before kind 4 is added, so he lacks the optional slot 5 while
  // Savage Dask has it. Both folders are set even when no sheet is written, which makes a missing
  // file the reason for a failure.
  void WriteSheets(bool dark_tavor, bool savage_dask) {
    std::vector<pugil::testing::SpriteRecord> sprites = pugil::testing::MandatorySprites();
    if (dark_tavor) {
      pugil::testing::WriteFile(folder_.path() / "dark_tavor_sprites.bin",
                                pugil::testing::SpriteSheetFile(sprites, 0));
    }
    if (savage_dask) {
      sprites.push_back({4});  // his second large art
      pugil::testing::WriteFile(folder_.path() / "savage_dask_sprites.bin",
                                pugil::testing::SpriteSheetFile(sprites, 0));
    }
    pugil::SetDarkTavorArtFolder(folder_.path());
    pugil::SetSavageDaskAssetFolder(folder_.path());
  }
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& call : Calls()) out.push_back(call.target);
    return out;
  }
  pugil::testing::TempFolder folder_;
  std::unique_ptr<vela::system::KernelState> kernel_;
  uint32_t created_ = 0;
  // Together with the size below, this leaves room to see the clearing: a 3 by 2 picture uses two
  // rows of 8 bytes, with 5 spare bytes in each, and a third row stays unused.
  uint32_t pitch_ = 8;
  uint32_t texture_size_ = 8 * 3;
};

// Counts whole lines that equal the text, so a message with other numbers in it is not counted.
size_t Count(const std::vector<std::string>& lines, const std::string& text) {
  return size_t(std::count(lines.begin(), lines.end(), text));
}

// Pixels count up from 1, so in the small pictures used here no pixel can be mistaken for a
// cleared byte.
pugil::SpriteImage Picture(uint32_t width, uint32_t height) {
  pugil::SpriteImage image;
  image.width = width;
  image.height = height;
  for (uint32_t i = 0; i < width * height; ++i) image.pixels.push_back(uint8_t(i + 1));
  return image;
}

TEST_F(VezovArtTexturesTest, AnUploadFillsThePitchedRowsClearsTheRestAndKeysMagenta) {
  pugil::SpriteImage image = Picture(3, 2);
  image.has_palette = true;
  // Entry 0 reads FF 00 FF in bytes 1 to 3 and must be cleared. Entry 1 misses the key because its
  // byte 2 is 01, so it must survive unchanged.
  image.palette[0] = 0x80, image.palette[1] = 0xFF, image.palette[2] = 0x00, image.palette[3] = 0xFF;
  image.palette[4] = 0xFF, image.palette[5] = 0xFF, image.palette[6] = 0x01, image.palette[7] = 0xFF;
  // The filler makes a byte the upload failed to write show up as 0xEE instead of passing for a
  // cleared zero.
  PutBytes(kPixels, std::vector<uint8_t>(24, 0xEE));
  c::ArtTextureEntry entry;
  ASSERT_TRUE(c::UploadArt(ctx(), base(), kArt, entry, image, false));
  EXPECT_EQ(Bytes(kPixels, 24), (std::vector<uint8_t>{1, 2, 3, 0, 0, 0, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0,
                                                      0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(kPalette, 8), (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0xFF, 0x01, 0xFF}));
  EXPECT_EQ(entry.resource, kResources);
  EXPECT_EQ(entry.texture, kResources + 4);
  EXPECT_NE(entry.header, 0u);
  // The level is unlocked before the palette is locked; the two locks do not overlap.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kArt.texture_create, kArt.lock_level, kArt.unlock_level,
                                              kArt.lock_palette, kArt.unlock_palette}));
  const auto& create = Calls()[0];
  EXPECT_EQ(std::vector<uint64_t>(create.r, create.r + 6),
            (std::vector<uint64_t>{3, 2, 5, 3, 0, c::kArtTextureName}));
  // The level is locked through the texture, 4 bytes into the resource, not through the resource
  // address itself.
  EXPECT_EQ(Calls()[1].r3(), kResources + 4);
  EXPECT_EQ(Calls()[1].r6(), 4u);
  // Mirrored: each row right to left.
  c::ArtTextureEntry mirrored;
  ASSERT_TRUE(c::UploadArt(ctx(), base(), kArt, mirrored, Picture(3, 2), true));
  // Eleven bytes reach the end of the second row's pixels: that row starts at pitch 8 and is 3
  // wide.
  EXPECT_EQ(Bytes(kPixels, 11), (std::vector<uint8_t>{3, 2, 1, 0, 0, 0, 0, 0, 6, 5, 4}));
}

// The key reaches every one of the 256 entries, first and last included, and only those that read magenta in
// bytes 1 to 3, whatever their byte 0.
TEST_F(VezovArtTexturesTest, TheColourKeyClearsEveryMagentaEntryOfTheWholePalette) {
  // Byte 0 runs from 0 to 255 across the entries, so a key that compared it would miss nearly all
  // of them.
  std::vector<uint8_t> all_magenta;
  for (uint32_t i = 0; i < 256; ++i) all_magenta.insert(all_magenta.end(), {uint8_t(i), 0xFF, 0x00, 0xFF});
  PutBytes(kPalette, all_magenta);
  PutBytes(kPalette + 1024, {0xAB, 0xCD, 0xEF, 0x12});  // the word after the palette is not the palette's
  c::ApplyColourKey(base(), kPalette);
  EXPECT_EQ(Bytes(kPalette, 1024), std::vector<uint8_t>(1024, 0));
  EXPECT_EQ(Bytes(kPalette + 1024, 4), (std::vector<uint8_t>{0xAB, 0xCD, 0xEF, 0x12}));

  // Near misses in each of the three bytes stay as they are, between keyed entries.
  const std::vector<uint8_t> near_misses[] = {{0x00, 0xFE, 0x00, 0xFF}, {0x00, 0xFF, 0x01, 0xFF},
                                              {0x00, 0xFF, 0x00, 0xFE}, {0xFF, 0x00, 0xFF, 0x00}};
  std::vector<uint8_t> mixed;
  std::vector<uint8_t> expected;
  for (uint32_t i = 0; i < 256; ++i) {
    // Steps of 4 and 5 share no factor, so each near miss turns up beside keyed entries: entry 0
    // is keyed, 1 to 4 take misses 1, 2, 3 and 0, and 5 is keyed again. The fourth miss has FF 00
    // FF one byte too early.
    const std::vector<uint8_t>& miss = near_misses[i % 4];
    const bool keyed = i % 5 == 0 || i == 255;
    const std::vector<uint8_t> entry = keyed ? std::vector<uint8_t>{0x7F, 0xFF, 0x00, 0xFF} : miss;
    mixed.insert(mixed.end(), entry.begin(), entry.end());
    if (keyed) {
      expected.insert(expected.end(), 4, 0);
    } else {
      expected.insert(expected.end(), entry.begin(), entry.end());
    }
  }
  PutBytes(kPalette, mixed);
  c::ApplyColourKey(base(), kPalette);
  EXPECT_EQ(Bytes(kPalette, 1024), expected);
}

TEST_F(VezovArtTexturesTest, AnUploadThatDoesNotFitOrFindsNoTextureFails) {
  pugil::testing::LogLines log;
  pitch_ = 2;  // narrower than the picture
  c::ArtTextureEntry entry;
  EXPECT_FALSE(c::UploadArt(ctx(), base(), kArt, entry, Picture(3, 2), false));
  EXPECT_EQ(entry.texture, 0u);
  // The pitch is known only after the lock, so the failure comes late: the level is still
  // unlocked, and the palette is never touched.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{kArt.texture_create, kArt.lock_level, kArt.unlock_level}));
  EXPECT_EQ(Count(log.Texts(), "Character art skipped: texture pitch 2 size 24 does not fit"), 1u);
  pitch_ = 8;
  // Two rows at pitch 8 need 16 bytes, one more than this.
  texture_size_ = 15;  // smaller than height x pitch
  EXPECT_FALSE(c::UploadArt(ctx(), base(), kArt, entry, Picture(3, 2), false));
  Stub(kArt.texture_create, [](vela::PPCContext& ctx, uint8_t* m) {
    vela::Store32(m, kResources, 0x55);  // not a texture resource
    ctx.r3.u64 = kResources;
  });
  // Calls add up over the uploads above, so they are dropped here to show that a wrong resource
  // type stops the upload before any lock.
  ClearCalls();
  EXPECT_FALSE(c::UploadArt(ctx(), base(), kArt, entry, Picture(3, 2), false));
  EXPECT_EQ(Targets(), std::vector<uint32_t>{kArt.texture_create});
}

TEST_F(VezovArtTexturesTest, EachSlotIsUploadedOnceAndAFailureIsNeitherRetriedNorLoggedAgain) {
  pugil::testing::LogLines log;
  WriteSheets(true, false);
  // A 2 by 2 picture from the sheet builder fills this texture exactly: 2 rows of 2 bytes are 4
  // bytes.
  pitch_ = 2;
  texture_size_ = 4;
  c::ArtTextureEntry* art = c::VezovArtTextureFor(ctx(), base(), kArt, 2, c::kArtFighterDarkTavor);
  ASSERT_NE(art, nullptr);
  // The second request returns the same entry without another creation, so callers may ask for a
  // slot on each draw.
  EXPECT_EQ(c::VezovArtTextureFor(ctx(), base(), kArt, 2, c::kArtFighterDarkTavor), art);
  EXPECT_EQ(CallsTo(kArt.texture_create).size(), 1u);
  // Dark Tavor's sheet has no slot 5; Savage Dask has no sheet at all.
  ClearCalls();
  EXPECT_EQ(c::VezovArtTextureFor(ctx(), base(), kArt, 5, c::kArtFighterDarkTavor), nullptr);
  EXPECT_EQ(c::VezovArtTextureFor(ctx(), base(), kArt, 0, c::kArtFighterSavageDask), nullptr);
  // The entry's failed mark answers this repeat, which is why the log below holds the message
  // once.
  EXPECT_EQ(c::VezovArtTextureFor(ctx(), base(), kArt, 0, c::kArtFighterSavageDask), nullptr);
  EXPECT_TRUE(c::ArtEntry(0, c::kArtFighterSavageDask, 0).failed);
  EXPECT_FALSE(c::ArtEntry(1, c::kArtFighterSavageDask, 0).failed) << "image B keeps its own entries";
  EXPECT_EQ(Count(log.Texts(), "Dark Tavor art 5 unavailable"), 1u);
  EXPECT_EQ(Count(log.Texts(), "Savage Dask art 0 unavailable"), 1u);
}

TEST_F(VezovArtTexturesTest, OnAOneSidedScreenTheCarriersArtWordsHoldTheExtraFightersWhileTheBodyRuns) {
  WriteSheets(true, true);
  pitch_ = 2;
  texture_size_ = 4;
  pugil::SetVezovSide(1, pugil::kVariantSavageDask);
  PutU32(kArt.presentation_mode, 6);
  PutU32(kArt.art_side, 2);
  PutU32(kArt.shown_fighter[1], 4);
  // The tables are indexed by shown fighter, here 4: single_art has 4 bytes a fighter, giving 16,
  // and the colour tables have 40, giving 160 for the first word of his row and 160 + 36 = 196 for
  // the last.
  g_watch = {kArt.single_art + 16, kArt.colour_art + 160, kArt.colour_art + 196, kArt.colour_art_second + 196};
  for (uint32_t a : g_watch) PutU32(a, 0x1234);
  // Taken after the setup writes, so the changes compared below come from the hook alone.
  const auto before = Snapshot();
  c::VezovArtTextureHook(ctx(), base(), kArt, &WatchingBody);
  // Savage Dask has a second large art: slot 5 is shown.
  const uint32_t shown = c::ArtEntry(0, c::kArtFighterSavageDask, 5).resource;
  ASSERT_NE(shown, 0u);
  EXPECT_EQ(g_seen, std::vector<uint32_t>(4, shown));
  for (uint32_t a : g_watch) EXPECT_EQ(U32(a), 0x1234u);
  for (const auto& change : before.Changes()) {
    EXPECT_GE(change.address, 0x41000000u) << "only the new textures and blocks change: " << std::hex
                                            << change.address;
  }
  // Another side word: the body alone.
  g_seen.clear();
  PutU32(kArt.art_side, 3);
  c::VezovArtTextureHook(ctx(), base(), kArt, &WatchingBody);
  EXPECT_EQ(g_seen, std::vector<uint32_t>(4, 0x1234));
}

// Dark Tavor has no second large art: a one-sided screen shows his first (slot 2).
TEST_F(VezovArtTexturesTest, OnAOneSidedScreenAFighterWithoutASecondLargeArtShowsHisFirst) {
  WriteSheets(true, true);
  pitch_ = 2;
  texture_size_ = 4;
  pugil::SetVezovSide(1, pugil::kVariantDarkTavor);
  PutU32(kArt.presentation_mode, 6);
  PutU32(kArt.art_side, 2);
  PutU32(kArt.shown_fighter[1], 0);
  // Fighter 0 makes the row offset 0, so 36 is again the last word of a ten-word row.
  g_watch = {kArt.single_art, kArt.colour_art, kArt.colour_art + 36, kArt.colour_art_second + 36};  // his carrier's
  for (uint32_t a : g_watch) PutU32(a, 0x1234);
  g_seen.clear();
  c::VezovArtTextureHook(ctx(), base(), kArt, &WatchingBody);
  const uint32_t shown = c::ArtEntry(0, c::kArtFighterDarkTavor, 2).resource;
  ASSERT_NE(shown, 0u);
  EXPECT_EQ(g_seen, std::vector<uint32_t>(4, shown));
}

TEST_F(VezovArtTexturesTest, OnATwoSidedScreenSavageDaskAgainstPlainDaskTakesSlotOne) {
  WriteSheets(false, true);
  pitch_ = 2;
  texture_size_ = 4;
  pugil::SetVezovSide(0, pugil::kVariantSavageDask);
  pugil::SetVezovSide(1, pugil::kVariantDarkTavor);
  PutU32(kArt.presentation_mode, 3);
  PutU32(kArt.shown_fighter[0], 4);
  PutU32(kArt.shown_fighter[1], 4);  // side 1 picked Dark Tavor but shows Dask: a plain Dask
  // One borrowed word holds a value and its slot_art_b partner stays zero; both must come back as
  // they were.
  PutU32(kArt.slot_art_a + 4, 0x1111);
  g_watch = {kArt.shown_fighter[0], kArt.shown_fighter[1], kArt.slot_art_a + 4, kArt.slot_art_b + 4,
             kArt.colour_art_second + 40 + 36};
  c::VezovArtTextureHook(ctx(), base(), kArt, &WatchingBody);
  const uint32_t large = c::ArtEntry(0, c::kArtFighterSavageDask, 2).resource;
  const uint32_t second = c::ArtEntry(0, c::kArtFighterSavageDask, 5).resource;
  // In the order of g_watch: side 0 reads as fighter 1 while side 1 keeps 4, so the two sides no
  // longer share table words. Fighter 1's words hold the large art in slot_art_a and in the second
  // colour table, where 40 + 36 is the end of his row, and the second large art in slot_art_b.
  EXPECT_EQ(g_seen, (std::vector<uint32_t>{1, 4, large, second, large}));
  EXPECT_EQ(U32(kArt.shown_fighter[0]), 4u);
  EXPECT_EQ(U32(kArt.slot_art_a + 4), 0x1111u);
  EXPECT_EQ(U32(kArt.slot_art_b + 4), 0u);
}

TEST_F(VezovArtTexturesTest, OnATwoSidedScreenADarkTavorWithoutArtShowsNoFighterAndTheFlagOffShowsTheGames) {
  WriteSheets(false, false);
  pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
  PutU32(kArt.presentation_mode, 2);
  PutU32(kArt.shown_fighter[0], 0);
  PutU32(kArt.shown_fighter[1], 17);
  g_watch = {kArt.shown_fighter[0], kArt.shown_fighter[1], kArt.slot_art_a + 4 * 17};
  c::VezovArtTextureHook(ctx(), base(), kArt, &WatchingBody);
  // Side 1's 17 reads as 0xFFFFFFFF too, although just side 0 was given an extra fighter. Both
  // numbers are back once the hook returns.
  EXPECT_EQ(g_seen, (std::vector<uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu, 0}));
  EXPECT_EQ(U32(kArt.shown_fighter[0]), 0u);
  EXPECT_EQ(U32(kArt.shown_fighter[1]), 17u);
  g_seen.clear();
  vela::cvar::SetFlagByName("pugil_enable_vezov_fighters", "false");
  c::VezovArtTextureHook(ctx(), base(), kArt, &WatchingBody);
  EXPECT_EQ(g_seen, (std::vector<uint32_t>{0, 17, 0}));
}

}  // namespace

}  // namespace character_vezov_art_textures_test
