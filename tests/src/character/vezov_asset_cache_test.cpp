/*
 * Checks the cache between the asset files on disk and the code that asks for them. An accessor
 * looks in its group's folder, reads and parses the file on first use, and from then on gives the
 * same answer, be it data or null, until ForgetVezovAssets is called. Tests therefore put their
 * files in place before the first access. Folders and results are shared by the whole process, so
 * the fixture resets both around each test.
 */
#include "src/character/vezov_asset_cache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/src/support/temp_folder.h"
#include "tests/src/support/vezov_asset_builder.h"

namespace character_vezov_asset_cache_test {

namespace {

namespace fs = std::filesystem;
namespace t = pugil::testing;

// Every group pointed at one temporary folder, every file untried.
class VezovAssetCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pugil::ForgetVezovAssets();
    SetAll(temp_.path());
  }
  // Runs while temp_ still exists, so the process-wide folders stop pointing at it before it is
  // destroyed.
  void TearDown() override {
    pugil::ForgetVezovAssets();
    SetAll(fs::path());
  }
  static void SetAll(const fs::path& folder) {
    pugil::SetDarkTavorArtFolder(folder);
    pugil::SetDarkTavorVoiceFolder(folder);
    pugil::SetDarkTavorPaletteFolder(folder);
    pugil::SetSavageDaskVoiceFolder(folder);
    pugil::SetSavageDaskAssetFolder(folder);
  }
  // Writing a file changes nothing for an accessor that has already tried it.
  void Put(const char* name, const std::vector<uint8_t>& bytes) const { t::WriteFile(temp_.path() / name, bytes); }

  t::TempDir temp_;
};

TEST_F(VezovAssetCacheTest, EveryAccessorGivesItsParsedFile) {
  std::vector<t::SpriteRecord> sprites = t::MandatorySprites();
  // A single pixel of value 0x44 for kind 4, which lands in slot 5. Savage Dask's sheet goes
  // without that kind.
  sprites.push_back({4, 1, 1, false, 0x44});
  Put("dark_tavor_sprites.bin", t::SpriteSheetFile(sprites, 0));
  Put("savage_dask_sprites.bin", t::SpriteSheetFile(t::MandatorySprites(), 0));
  Put("dark_tavor_hud_icon.bin", t::HudIconFile());
  Put("savage_dask_hud_icon.bin", t::HudIconFile());
  Put("dark_tavor_audio.bin", t::VoiceBankFile("PUGLDTV1", t::AllClips(6)));
  Put("savage_dask_audio.bin", t::VoiceBankFile("PUGLSDV1", t::AllClips(8)));
  Put("dark_tavor_palette.bin", t::PaletteFile());
  Put("savage_dask_palette.bin", t::PaletteFile());
  Put("dark_tavor_hd_palette.bin", t::HdPaletteFile());
  Put("savage_dask_hd_palette.bin", t::HdPaletteFile());
  Put("savage_dask_gameplay.bin", t::GameplayFile());

  ASSERT_NE(pugil::DarkTavorSprite(5), nullptr);
  EXPECT_EQ(pugil::DarkTavorSprite(5)->pixels, std::vector<uint8_t>{0x44});
  EXPECT_EQ(pugil::DarkTavorSprite(0x100), pugil::DarkTavorSprite(0));  // the low 8 bits choose the slot
  // Slots run from 0 to 5, so 6 is the first number past the end.
  EXPECT_EQ(pugil::DarkTavorSprite(6), nullptr);
  ASSERT_NE(pugil::SavageDaskSprite(5), nullptr);
  // A missing optional picture still gives a non-null pointer, with no pixels in it; a caller must
  // check the pixels as well as the pointer.
  EXPECT_TRUE(pugil::SavageDaskSprite(5)->pixels.empty());
  EXPECT_NE(pugil::DarkTavorHudIcon(), nullptr);
  EXPECT_NE(pugil::SavageDaskHudIcon(), nullptr);
  ASSERT_NE(pugil::DarkTavorVoices(), nullptr);
  // The two fighters need different numbers of clips, 6 here and 8 for Savage Dask.
  EXPECT_EQ(pugil::DarkTavorVoices()->clips.size(), 6u);
  ASSERT_NE(pugil::SavageDaskVoices(), nullptr);
  EXPECT_EQ(pugil::SavageDaskVoices()->clips.size(), 8u);
  // An empty status means the bank loaded.
  EXPECT_EQ(pugil::DarkTavorVoiceStatus(), "");
  EXPECT_NE(pugil::DarkTavorPalettes(), nullptr);
  EXPECT_NE(pugil::SavageDaskPalettes(), nullptr);
  EXPECT_NE(pugil::DarkTavorHdPalettes(), nullptr);
  EXPECT_NE(pugil::SavageDaskHdPalettes(), nullptr);
  ASSERT_NE(pugil::SavageDaskGameplay(), nullptr);
  EXPECT_EQ(pugil::SavageDaskGameplay()->sequences.size(), 1u);
}

TEST_F(VezovAssetCacheTest, AFailedFileIsTriedOnceAndNotRetriedWhenPutInPlaceLater) {
  std::vector<uint8_t> bad = t::GameplayFile();
  // One byte too many is enough to make the parse fail, and that failure is then remembered.
  bad.push_back(0);
  Put("savage_dask_gameplay.bin", bad);
  EXPECT_EQ(pugil::SavageDaskGameplay(), nullptr);
  Put("savage_dask_gameplay.bin", t::GameplayFile());
  EXPECT_EQ(pugil::SavageDaskGameplay(), nullptr);
  // A good file loaded once stays loaded after it is damaged.
  Put("dark_tavor_palette.bin", t::PaletteFile());
  const pugil::FighterPalettes* first = pugil::DarkTavorPalettes();
  ASSERT_NE(first, nullptr);
  Put("dark_tavor_palette.bin", std::vector<uint8_t>{1});
  // The same pointer comes back, so the data is neither read again nor moved when the file on disk
  // changes.
  EXPECT_EQ(pugil::DarkTavorPalettes(), first);
}

TEST_F(VezovAssetCacheTest, VoiceStatusTellsUnreadableFilesFromDamagedBanks) {
  EXPECT_EQ(pugil::DarkTavorVoices(), nullptr);
  EXPECT_EQ(pugil::DarkTavorVoiceStatus(), "open file");
  // Seven of the eight clips: the file opens and its records are sound, but the bank is
  // incomplete.
  Put("savage_dask_audio.bin", t::VoiceBankFile("PUGLSDV1", t::AllClips(7)));
  EXPECT_EQ(pugil::SavageDaskVoices(), nullptr);
  EXPECT_EQ(pugil::SavageDaskVoiceStatus(), "missing clip");
}

TEST_F(VezovAssetCacheTest, HdPaletteReadBoundsDifferByFighterButBothDemandTheExactSize) {
  std::vector<uint8_t> hd = t::HdPaletteFile();
  // Just the length is altered here, so the size check has to be what refuses the file.
  hd.resize(20000, 0);
  Put("dark_tavor_hd_palette.bin", hd);
  Put("savage_dask_hd_palette.bin", hd);
  EXPECT_EQ(pugil::DarkTavorHdPalettes(), nullptr);
  EXPECT_EQ(pugil::SavageDaskHdPalettes(), nullptr);
}

TEST_F(VezovAssetCacheTest, EachGroupReadsFromItsOwnFolder) {
  const fs::path other = temp_.path() / "other";
  // This moves one group after the fixture has pointed all of them at temp_; the sprites of the
  // same fighter are still found in the old place.
  pugil::SetDarkTavorPaletteFolder(other);
  Put("dark_tavor_palette.bin", t::PaletteFile());
  Put("dark_tavor_sprites.bin", t::SpriteSheetFile(t::MandatorySprites(), 0));
  t::WriteFile(other / "dark_tavor_hd_palette.bin", t::HdPaletteFile());
  EXPECT_EQ(pugil::VezovAssetFolder(pugil::VezovAssetGroup::kDarkTavorPalettes), other);
  // The file does exist in temp_, but the palette group now looks in the other folder and does not
  // fall back.
  EXPECT_EQ(pugil::DarkTavorPalettes(), nullptr);
  EXPECT_NE(pugil::DarkTavorHdPalettes(), nullptr);
  EXPECT_NE(pugil::DarkTavorSprite(0), nullptr);
}

}  // namespace

}  // namespace character_vezov_asset_cache_test
