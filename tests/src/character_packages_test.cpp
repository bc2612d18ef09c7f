/*
 * Checks how character package files are validated against a table of expected sizes and digests,
 * and what follows from the result. The fixture writes a complete set of small files and registers
 * their real sizes and digests, so each test starts from a valid folder and damages what it needs.
 * A check returns a status per file, decides which of the two fighters is ready, publishes that
 * through global flags and, when run as part of start-up, logs warnings and one summary line. The
 * expectations and flags are process-wide and are cleared after each test.
 */
#include "src/character_packages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/vela/logging.h"
#include "src/launcher/gameplay_page.h"
#include "os/sha256.h"
#include "tests/src/support/log_capture.h"
#include "tests/src/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using pugil::kCharacterPackageCount;

// A program folder with "assets/characters" holding the sixteen packages, each a few distinct bytes, and the
// table filled with their sizes and digests.
class CharacterPackagesTest : public ::testing::Test {
 protected:
  // The digest is taken from the same bytes that are written, so all files are valid until a test
  // changes one.
  void SetUp() override {
    folder_ = temp_.path() / "assets" / "characters";
    fs::create_directories(folder_);
    const auto& table = pugil::CharacterPackageTable();
    for (size_t i = 0; i < kCharacterPackageCount; ++i) {
      const std::string bytes = Content(i);
      pugil::testing::TempFolder::Write((folder_ / table[i].file_name).string(), bytes);
      pugil::SetCharacterPackageExpectation(i, bytes.size(), pugil::Sha256Hex(bytes));
    }
    // The summary is logged at info level, so a stricter level left by another test would hide it.
    // The old level is restored in TearDown.
    saved_level_ = vela::Logger("core").level();
    vela::Logger("core").set_level(spdlog::level::info);
  }
  // The expectations describe this fixture's made-up files, and the readiness flags would enable
  // fighters in other tests, so neither may stay behind.
  void TearDown() override {
    vela::Logger("core").set_level(saved_level_);
    pugil::ClearCharacterPackageExpectations();
    pugil::VezovFilesReady().dark_tavor.store(false);
    pugil::VezovFilesReady().savage_dask.store(false);
    pugil::VezovFilesReady().any_present.store(false);
  }

  // Contents differ by index, so each file has its own digest. They begin with a lower-case p,
  // which the changed-byte tests rely on.
  static std::string Content(size_t index) { return "package " + std::to_string(index) + " of this build"; }
  fs::path File(size_t index) const { return folder_ / pugil::CharacterPackageTable()[index].file_name; }

  // Keeps only package messages of one level, in the order they were logged. Other output on the
  // same logger is ignored, so tests can compare exact counts.
  std::vector<std::string> Lines(spdlog::level::level_enum level) const {
    std::vector<std::string> out;
    for (const auto& line : log_.Entries("core")) {
      if (line.level == level && line.text.find("Character package") != std::string::npos) out.push_back(line.text);
    }
    return out;
  }
  // Messages are compared by their ending, so text in front of the expected part does not matter.
  // The length check comes first because the subtraction would wrap around for a text shorter than
  // the tail.
  static bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  }

  pugil::testing::TempFolder temp_;
  fs::path folder_;
  spdlog::level::level_enum saved_level_ = spdlog::level::info;
  pugil::testing::LogLines log_;
};

// Row 0 serves both fighters, rows 1 to 7 belong to Dark Tavor and rows 8 to 15 to Savage Dask.
// Each group of eight ends in four optional rows, 4 to 7 and 12 to 15. The readiness rules below
// are built on these positions, so moving a row changes who depends on it.
TEST_F(CharacterPackagesTest, TableListsTheSixteenFilesWithOwnersAndOptionalRows) {
  const auto& table = pugil::CharacterPackageTable();
  EXPECT_STREQ(table[0].file_name, "vezov_portraits.bin");
  EXPECT_EQ(table[0].owner, pugil::kPackageForBoth);
  EXPECT_STREQ(table[3].file_name, "dark_tavor_hd_palette.bin");
  EXPECT_STREQ(table[8].file_name, "savage_dask_gameplay.bin");
  EXPECT_STREQ(table[15].file_name, "savage_dask_ending.bin");
  for (size_t i = 1; i < kCharacterPackageCount; ++i) {
    EXPECT_EQ(table[i].owner, i < 8 ? pugil::kPackageForDarkTavor : pugil::kPackageForSavageDask) << i;
  }
  for (size_t i = 0; i < kCharacterPackageCount; ++i) EXPECT_EQ(table[i].optional, (i % 8) >= 4) << i;
}

// Set-up is given the program folder and finds the packages below it, then hands that folder to
// each asset store. The game folder is only recorded here; it is never created.
TEST_F(CharacterPackagesTest, AllValidGivesNoWarningsBothFightersReadyAndStoresTheFolders) {
  const fs::path game = temp_.path() / "game";
  const pugil::CharacterPackageStatus status = pugil::SetUpCharacterPackages(temp_.path(), game);
  for (size_t i = 0; i < kCharacterPackageCount; ++i) EXPECT_EQ(status.status[i], pugil::kPackageValid) << i;
  EXPECT_EQ(status.valid_count, 16);
  EXPECT_TRUE(status.dark_tavor_ready);
  EXPECT_TRUE(status.savage_dask_ready);
  EXPECT_TRUE(pugil::VezovFilesReady().dark_tavor.load());
  EXPECT_TRUE(pugil::VezovFilesReady().savage_dask.load());
  EXPECT_TRUE(pugil::VezovFilesReady().any_present.load());

  EXPECT_TRUE(Lines(spdlog::level::warn).empty());
  const std::vector<std::string> info = Lines(spdlog::level::info);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_TRUE(EndsWith(info[0], "Character packages: 16 of 16 valid, Dark Tavor ready, Savage Dask ready")) << info[0];

  for (int s = 0; s < pugil::kCharacterAssetStoreCount; ++s) {
    EXPECT_EQ(pugil::CharacterAssetFolder(pugil::CharacterAssetStoreId(s)), folder_) << s;
  }
  EXPECT_EQ(pugil::ExtensionCharactersFolder(), folder_);
  EXPECT_EQ(pugil::ExtensionGameFolder(), game);
}

// The flags are set to true first, so finding them false proves that the check clears them and
// does not merely leave them untouched.
TEST_F(CharacterPackagesTest, WithoutTheFolderEveryPackageIsMissingAndBothFightersDisabled) {
  fs::remove_all(folder_);
  pugil::VezovFilesReady().dark_tavor.store(true);
  pugil::VezovFilesReady().savage_dask.store(true);
  pugil::VezovFilesReady().any_present.store(true);
  const pugil::CharacterPackageStatus status = pugil::SetUpCharacterPackages(temp_.path(), temp_.path() / "game");
  for (size_t i = 0; i < kCharacterPackageCount; ++i) EXPECT_EQ(status.status[i], pugil::kPackageMissing) << i;
  EXPECT_EQ(status.valid_count, 0);
  EXPECT_FALSE(pugil::VezovFilesReady().dark_tavor.load());
  EXPECT_FALSE(pugil::VezovFilesReady().savage_dask.load());
  EXPECT_FALSE(pugil::VezovFilesReady().any_present.load()) << "a source build has none of the files";

  const std::vector<std::string> warn = Lines(spdlog::level::warn);
  // Optional files are reported too: there is one warning per table row, in table order.
  ASSERT_EQ(warn.size(), kCharacterPackageCount);
  for (size_t i = 0; i < kCharacterPackageCount; ++i) {
    const std::string expected =
        std::string("Character package ") + pugil::CharacterPackageTable()[i].file_name + ": missing";
    EXPECT_TRUE(EndsWith(warn[i], expected)) << warn[i];
  }
  const std::vector<std::string> info = Lines(spdlog::level::info);
  ASSERT_EQ(info.size(), 1u);
  EXPECT_TRUE(EndsWith(info[0], "Character packages: 0 of 16 valid, Dark Tavor disabled, Savage Dask disabled"));
}

// Ways to damage one package. The same-size variant exists because a size comparison alone would
// not notice it.
enum class Fault { kRemove, kWrongSize, kSameSizeOtherContent, kFolderInPlace };

// One damaged package with its expected status and the readiness of each fighter afterwards. The
// name becomes part of the test name, so it has to be unique and consist of characters GoogleTest
// accepts there.
struct FaultCase {
  const char* name;
  size_t index;
  Fault fault;
  uint8_t status;
  bool dark_tavor_ready;
  bool savage_dask_ready;
};
// GoogleTest picks this up when it prints a parameter; without it the struct would be shown as raw
// bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class CharacterPackageFaultTest : public CharacterPackagesTest, public ::testing::WithParamInterface<FaultCase> {};

// Damages one row, then checks three things: the other fifteen stay valid, exactly one warning
// names the damaged file, and readiness changes only for fighters that require it. The published
// flags must agree with the returned status.
TEST_P(CharacterPackageFaultTest, OnePackageOffGivesOneWarningAndTheReadinessOfItsRules) {
  const FaultCase& c = GetParam();
  const fs::path file = File(c.index);
  std::string other = Content(c.index);
  switch (c.fault) {
    case Fault::kRemove: fs::remove(file); break;
    case Fault::kWrongSize: pugil::testing::TempFolder::Write(file.string(), other + "!"); break;
    case Fault::kSameSizeOtherContent:
      // Flipping bit 0x20 turns the leading p (0x70) into P (0x50), so the length is the same and
      // only the digest can differ.
      other[0] ^= 0x20;
      pugil::testing::TempFolder::Write(file.string(), other);
      break;
    // The name exists, but it is a folder. The expected result is missing, not different.
    case Fault::kFolderInPlace:
      fs::remove(file);
      fs::create_directory(file);
      break;
  }
  const pugil::CharacterPackageStatus status = pugil::SetUpCharacterPackages(temp_.path(), temp_.path() / "game");
  for (size_t i = 0; i < kCharacterPackageCount; ++i) {
    // The explicit uint8_t gives both branches of the conditional the same type as the status
    // field.
    EXPECT_EQ(status.status[i], i == c.index ? c.status : uint8_t{pugil::kPackageValid}) << i;
  }
  EXPECT_EQ(status.valid_count, 15);
  EXPECT_EQ(status.dark_tavor_ready, c.dark_tavor_ready);
  EXPECT_EQ(status.savage_dask_ready, c.savage_dask_ready);
  EXPECT_EQ(pugil::VezovFilesReady().dark_tavor.load(), c.dark_tavor_ready);
  EXPECT_EQ(pugil::VezovFilesReady().savage_dask.load(), c.savage_dask_ready);
  EXPECT_TRUE(pugil::VezovFilesReady().any_present.load()) << "the other files are there";

  const std::vector<std::string> warn = Lines(spdlog::level::warn);
  ASSERT_EQ(warn.size(), 1u);
  const std::string expected = std::string("Character package ") + pugil::CharacterPackageTable()[c.index].file_name +
                               (c.status == pugil::kPackageMissing ? ": missing" : ": different from this build");
  EXPECT_TRUE(EndsWith(warn[0], expected)) << warn[0];
  const std::vector<std::string> info = Lines(spdlog::level::info);
  ASSERT_EQ(info.size(), 1u);
  const std::string summary = std::string("Character packages: 15 of 16 valid, Dark Tavor ") +
                              (c.dark_tavor_ready ? "ready" : "disabled") + ", Savage Dask " +
                              (c.savage_dask_ready ? "ready" : "disabled");
  EXPECT_TRUE(EndsWith(info[0], summary)) << info[0];
}

// Required rows are 0 to 3 and 8 to 11. Losing row 0 disables both fighters, losing row 2 only
// Dark Tavor, losing row 9 only Savage Dask. Optional rows such as 4, 6, 13 and 15 still cost a
// warning and lower the valid count to 15, but both fighters stay ready.
INSTANTIATE_TEST_SUITE_P(
    Faults, CharacterPackageFaultTest,
    ::testing::Values(
        FaultCase{"SharedPortraitsMissingDisablesBoth", 0, Fault::kRemove, pugil::kPackageMissing, false, false},
        FaultCase{"DarkTavorPaletteMissing", 2, Fault::kRemove, pugil::kPackageMissing, false, true},
        FaultCase{"DarkTavorOptionalAudioMissing", 6, Fault::kRemove, pugil::kPackageMissing, true, true},
        FaultCase{"DarkTavorOptionalAssetsMissing", 4, Fault::kRemove, pugil::kPackageMissing, true, true},
        FaultCase{"SavageDaskSpritesMissing", 9, Fault::kRemove, pugil::kPackageMissing, true, false},
        FaultCase{"SavageDaskOptionalEndingMissing", 15, Fault::kRemove, pugil::kPackageMissing, true, true},
        FaultCase{"DarkTavorHdPaletteWrongSize", 3, Fault::kWrongSize, pugil::kPackageDifferent, false, true},
        FaultCase{"SavageDaskGameplayWrongSize", 8, Fault::kWrongSize, pugil::kPackageDifferent, true, false},
        FaultCase{"SavageDaskPaletteWrongDigest", 10, Fault::kSameSizeOtherContent, pugil::kPackageDifferent, true,
                  false},
        FaultCase{"SharedPortraitsWrongDigest", 0, Fault::kSameSizeOtherContent, pugil::kPackageDifferent, false,
                  false},
        FaultCase{"OptionalHudIconWrongDigest", 13, Fault::kSameSizeOtherContent, pugil::kPackageDifferent, true,
                  true},
        FaultCase{"UnreadableFolderInPlaceOfSprites", 1, Fault::kFolderInPlace, pugil::kPackageMissing, false, true}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

// The files are damaged in the order 12, 5, 1 and the warnings are expected as 1, 5, 12, so the
// order cannot come from when the damage was done. Missing and different files are mixed in one
// sequence, not grouped by kind.
TEST_F(CharacterPackagesTest, WarningsFollowTableOrder) {
  fs::remove(File(12));
  pugil::testing::TempFolder::Write(File(5).string(), "x");
  fs::remove(File(1));
  pugil::SetUpCharacterPackages(temp_.path(), temp_.path() / "game");
  const std::vector<std::string> warn = Lines(spdlog::level::warn);
  ASSERT_EQ(warn.size(), 3u);
  EXPECT_TRUE(EndsWith(warn[0], "Character package dark_tavor_sprites.bin: missing")) << warn[0];
  EXPECT_TRUE(EndsWith(warn[1], "Character package dark_tavor_hud_icon.bin: different from this build")) << warn[1];
  EXPECT_TRUE(EndsWith(warn[2], "Character package savage_dask_assets.bin: missing")) << warn[2];
}

// A build that ships without its sizes and digests validates nothing: present files differ, absent ones are
// missing, and neither fighter is ready.
TEST_F(CharacterPackagesTest, EmptyTableValidatesNoFile) {
  pugil::ClearCharacterPackageExpectations();
  fs::remove(File(7));
  pugil::testing::TempFolder::Write(File(3).string(), "");  // an empty file against an empty row
  // Takes the characters folder itself, unlike SetUpCharacterPackages, which starts from the
  // program folder.
  const pugil::CharacterPackageStatus status = pugil::CheckCharacterPackages(folder_);
  for (size_t i = 0; i < kCharacterPackageCount; ++i) {
    EXPECT_EQ(status.status[i], i == 7 ? pugil::kPackageMissing : pugil::kPackageDifferent) << i;
  }
  EXPECT_EQ(status.valid_count, 0);
  EXPECT_FALSE(status.dark_tavor_ready);
  EXPECT_FALSE(status.savage_dask_ready);
}

// The check publishes readiness itself, without the full set-up, and a later run replaces the
// earlier answer. Removing the shared row 0 therefore takes both fighters back to not ready.
TEST_F(CharacterPackagesTest, EachCheckRepublishesTheReadinessFlags) {
  EXPECT_TRUE(pugil::CheckCharacterPackages(folder_).dark_tavor_ready);
  EXPECT_TRUE(pugil::VezovFilesReady().dark_tavor.load());
  fs::remove(File(0));
  pugil::CheckCharacterPackages(folder_);
  EXPECT_FALSE(pugil::VezovFilesReady().dark_tavor.load());
  EXPECT_FALSE(pugil::VezovFilesReady().savage_dask.load());
}

}  // namespace

namespace {

// Goes through the results for one file in turn, each step replacing the state left by the one
// before. Row 2 is a required Dark Tavor file, but the single-file check returns only a status and
// leaves readiness out of it.
TEST_F(CharacterPackagesTest, OnePackageCheckTellsMissingWrongSizeChangedByteAndValid) {
  const pugil::PackageEntry& entry = pugil::CharacterPackageTable()[2];
  EXPECT_EQ(pugil::CheckCharacterPackage(folder_, entry), pugil::kPackageValid);
  std::string changed = Content(2);
  // Same length as before, so this step depends on the digest; the next one adds a character and
  // changes the size as well.
  changed[0] = 'P';
  pugil::testing::TempFolder::Write(File(2).string(), changed);
  EXPECT_EQ(pugil::CheckCharacterPackage(folder_, entry), pugil::kPackageDifferent);
  pugil::testing::TempFolder::Write(File(2).string(), Content(2) + "?");
  EXPECT_EQ(pugil::CheckCharacterPackage(folder_, entry), pugil::kPackageDifferent);
  fs::remove(File(2));
  EXPECT_EQ(pugil::CheckCharacterPackage(folder_, entry), pugil::kPackageMissing);
  fs::create_directories(File(2));  // a folder of the file's name cannot be queried as a file
  EXPECT_EQ(pugil::CheckCharacterPackage(folder_, entry), pugil::kPackageMissing);
}

}  // namespace
