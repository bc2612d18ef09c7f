/*
 * Puts small made-up game files into temporary folders and checks what CheckGameFiles reports
 * about them: state, image, versions, checksums and sizes. The expected sizes and checksums are
 * shared by the whole program, so the GameFilesTest fixture replaces them before each of its tests
 * and resets them afterwards. The XexVersionTest tests call the header and checksum readers
 * directly on single files, without that fixture. The text tests at the end fill in a status by
 * hand and compare the wording made from it, without touching the disk.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "src/install/game_files.h"
#include "tests/src/support/game_folder.h"
#include "tests/src/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using pugil::testing::PutBe32;
using pugil::testing::PutSmallGame;
using pugil::testing::PutSmallTitleUpdate;
using pugil::testing::TempFolder;
using pugil::testing::WriteFile;
using pugil::testing::XexBytes;

// Computes the reference checksum with zlib from the bytes in memory, so the tests do not rely on
// the file hashing they check.
uint32_t Crc(const std::vector<uint8_t>& b) { return uint32_t(crc32(0, b.data(), uInt(b.size()))); }

class GameFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { pugil::SetExpectedGameFiles(pugil::testing::SmallGameFiles()); }
  // Without the reset, the small sizes would stay in force for later tests in the same program.
  void TearDown() override { pugil::ResetExpectedGameFiles(); }

  TempFolder dir;
};

TEST_F(GameFilesTest, EmptyPathAndEmptyFolderAreIncomplete) {
  // An empty path, an existing folder with nothing in it and a folder that was never made must all
  // give the same blank status.
  for (const fs::path& p : {fs::path(), dir.path(), dir.path() / "missing"}) {
    const auto s = pugil::CheckGameFiles(p);
    EXPECT_EQ(s.state, pugil::PackageIncomplete);
    EXPECT_EQ(s.image, 0);
    EXPECT_EQ(s.xex_crc32, 0u);
    EXPECT_EQ(s.xexp_crc32, 0u);
    EXPECT_TRUE(s.xex_version.empty());
    EXPECT_TRUE(s.xexp_version.empty());
  }
}

TEST_F(GameFilesTest, ReleaseAloneIsReadyForImageA) {
  PutSmallGame(dir.path());
  const auto s = pugil::CheckGameFiles(dir.path());
  EXPECT_EQ(s.state, pugil::Ready);
  EXPECT_EQ(s.image, 0);
  EXPECT_EQ(s.xex_version, "0.0.1.3");
  EXPECT_EQ(s.xex_crc32, Crc(XexBytes(0x00040006, 0x00000103, 64)));
}

TEST_F(GameFilesTest, SupportedTitleUpdateGivesImageB) {
  PutSmallGame(dir.path());
  PutSmallTitleUpdate(dir.path());
  const auto s = pugil::CheckGameFiles(dir.path());
  EXPECT_EQ(s.state, pugil::Ready);
  // Image 0 is the release alone, image 1 the release with the supported update.
  EXPECT_EQ(s.image, 1);
  EXPECT_EQ(s.xexp_version, "0.0.2.3");
  EXPECT_NE(s.xexp_crc32, 0u);
}

TEST_F(GameFilesTest, StatesForWrongOrMissingPieces) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> arrange;
    int32_t state;
    std::string xex_version;
    // Whether a checksum was computed at all. A wrong size leaves it at 0, while a wrong version
    // of the right size is still hashed.
    bool xex_crc;
    // The sizes read with the versions (0: not looked at).
    uint64_t xex_size = 0;
    uint64_t xexp_size = 0;
  };
  const Case cases[] = {
      {"wrong release version", [](const fs::path& game) {
         PutSmallGame(game);
         // Replaces the good executable with one of the same size, so only the version differs:
         // 0x104 reads as 0.0.1.4.
         WriteFile(game / "default.xex", XexBytes(0x00040006, 0x00000104, 64));
       }, pugil::ExecutableWrong, "0.0.1.4", true},
      {"wrong executable size", [](const fs::path& game) {
         PutSmallGame(game);
         // One byte more than the supported 64; the version is still read, but the file is not
         // hashed.
         WriteFile(game / "default.xex", XexBytes(0x00040006, 0x00000103, 65));
       }, pugil::ExecutableWrong, "0.0.1.3", false, 65, 0},
      {"archive one byte short", [](const fs::path& game) {
         PutSmallGame(game);
         WriteFile(game / "zido_x360.fpg", std::vector<uint8_t>(99, 7));
       }, pugil::PackageIncomplete, "0.0.1.3", true},
      {"unsupported update", [](const fs::path& game) {
         PutSmallGame(game);
         PutSmallTitleUpdate(game, 0x00000303);
       }, pugil::UnsupportedTitleUpdate, "0.0.1.3", true},
      {"update cut short", [](const fs::path& game) {
         PutSmallGame(game);
         // The version is the supported one, so the refusal comes from the size of 60 bytes.
         PutSmallTitleUpdate(game, 0x00000203, 60);
       }, pugil::UnsupportedTitleUpdate, "0.0.1.3", true, 64, 60},
      {"update folder instead of file", [](const fs::path& game) {
         PutSmallGame(game);
         // A folder of that name does not count as an update, so the release stays ready with
         // image 0.
         fs::create_directory(game / "default.xexp");
       }, pugil::Ready, "0.0.1.3", true},
      {"update only", [](const fs::path& game) { PutSmallTitleUpdate(game); }, pugil::TitleUpdateOnly, "", false},
      {"unsupported update only", [](const fs::path& game) { PutSmallTitleUpdate(game, 0x00000303); },
       pugil::PackageIncomplete, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder; files left by an earlier case would change the result of the
    // next.
    TempFolder fresh;
    c.arrange(fresh.path());
    const auto s = pugil::CheckGameFiles(fresh.path());
    EXPECT_EQ(s.state, c.state);
    EXPECT_EQ(s.image, 0);
    EXPECT_EQ(s.xex_version, c.xex_version);
    EXPECT_EQ(s.xex_crc32 != 0, c.xex_crc);
    if (c.xex_size || c.xexp_size) {
      EXPECT_EQ(s.xex_size, c.xex_size);
      EXPECT_EQ(s.xexp_size, c.xexp_size);
    }
  }
}

// CheckGameFiles changes the folder here: it renames the file to the lower-case name and then
// judges it as usual.
TEST_F(GameFilesTest, FileNamesAreGivenTheirLowerCase) {
  WriteFile(dir.path() / "DEFAULT.XEX", XexBytes(0x00040006, 0x00000103, 64));
  WriteFile(dir.path() / "zido_x360.fpg", std::vector<uint8_t>(100, 7));
  const auto s = pugil::CheckGameFiles(dir.path());
  EXPECT_EQ(s.state, pugil::Ready);
  EXPECT_TRUE(fs::exists(dir.path() / "default.xex"));
  EXPECT_FALSE(fs::exists(dir.path() / "DEFAULT.XEX"));
}

TEST_F(GameFilesTest, TwoNamesDifferingOnlyInCaseAreRefused) {
  PutSmallGame(dir.path());
  // Both executables hold the same valid bytes, so only the clash of names can cause the refusal.
  WriteFile(dir.path() / "Default.xex", XexBytes(0x00040006, 0x00000103, 64));
  const auto s = pugil::CheckGameFiles(dir.path());
  EXPECT_EQ(s.state, pugil::ExecutableWrong);
  EXPECT_EQ(s.xex_crc32, 0u) << "nothing hashed";
}

TEST_F(GameFilesTest, KnownChecksumMustMatchToo) {
  PutSmallGame(dir.path());
  // Starts from the small game's values and changes the checksum alone. Size and version still
  // match, so the check gets as far as hashing, and the computed value is reported although the
  // file is refused.
  pugil::ExpectedGameFiles e = pugil::GetExpectedGameFiles();
  e.xex_crc32 = 0x12345678;
  pugil::SetExpectedGameFiles(e);
  const auto s = pugil::CheckGameFiles(dir.path());
  EXPECT_EQ(s.state, pugil::ExecutableWrong);
  EXPECT_EQ(s.xex_crc32, Crc(XexBytes(0x00040006, 0x00000103, 64)));
}

TEST(XexVersionTest, FormatAndHeaderLimits) {
  EXPECT_EQ(pugil::FormatXexVersion(0x00000103), "0.0.1.3");
  // The 32 bits split into 4, 4, 16 and 8. All ones give 15, 15, 65535 and 255, and 0x00000103
  // gives 0, 0, 1 and 3.
  EXPECT_EQ(pugil::FormatXexVersion(0xFFFFFFFF), "15.15.65535.255");
  TempFolder dir;
  auto good = XexBytes(0x00040006, 0x00000203, 64);
  WriteFile(dir.path() / "good", good);
  EXPECT_EQ(pugil::ReadXexVersion(dir.path() / "good"), "0.0.2.3");

  // This and the following variants each copy the good header and spoil one thing, so the empty
  // version can only come from that. Here the header size at byte 8 becomes 1 MiB plus one.
  auto big = good;
  PutBe32(big, 8, 1048577);
  WriteFile(dir.path() / "big", big);
  EXPECT_EQ(pugil::ReadXexVersion(dir.path() / "big"), "");

  auto many = good;
  PutBe32(many, 20, 65);
  WriteFile(dir.path() / "many", many);
  EXPECT_EQ(pugil::ReadXexVersion(dir.path() / "many"), "");

  auto past = good;
  PutBe32(past, 28, 41);  // record would end past the 48-byte header
  WriteFile(dir.path() / "past", past);
  EXPECT_EQ(pugil::ReadXexVersion(dir.path() / "past"), "");

  auto cut = good;
  cut.resize(40);  // header size says 48
  WriteFile(dir.path() / "cut", cut);
  EXPECT_EQ(pugil::ReadXexVersion(dir.path() / "cut"), "");

  auto magic = good;
  magic[3] = '1';
  WriteFile(dir.path() / "magic", magic);
  EXPECT_EQ(pugil::ReadXexVersion(dir.path() / "magic"), "");
  EXPECT_EQ(pugil::ReadXexVersion(dir.path() / "missing"), "");
}

TEST(XexVersionTest, SizeAndCrcTestWritesTheCrcOnlyWhenTheSizeMatched) {
  TempFolder dir;
  // The digits 1 to 9 are the usual check input for CRC-32, whose result is 0xCBF43926.
  std::vector<uint8_t> bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  WriteFile(dir.path() / "f", bytes);
  // 77 is a marker: if it is still there after the call, nothing was written.
  uint32_t out = 77;
  EXPECT_TRUE(pugil::CheckFileSizeAndCrc32(dir.path() / "f", 9, 0xCBF43926u, out));
  EXPECT_EQ(out, 0xCBF43926u);
  out = 77;
  EXPECT_FALSE(pugil::CheckFileSizeAndCrc32(dir.path() / "f", 10, 0xCBF43926u, out));
  EXPECT_EQ(out, 77u);
  // The size matches and the checksum does not, so the call fails but still hands out the computed
  // value.
  EXPECT_FALSE(pugil::CheckFileSizeAndCrc32(dir.path() / "f", 9, 1, out));
  EXPECT_EQ(out, 0xCBF43926u);
}

}  // namespace

namespace {

TEST(GameFilesTextTest, LogLines) {
  pugil::GameFilesStatus fresh;
  EXPECT_EQ(pugil::DescribeGameFiles(fresh), "Game files: missing (default.xex)");
  pugil::GameFilesStatus ready;
  ready.state = pugil::Ready;
  ready.image = 1;
  ready.xex_version = "0.0.1.3";
  ready.xex_crc32 = 0xABCD;
  ready.xexp_version = "0.0.2.3";
  ready.xexp_crc32 = 0x1234;
  EXPECT_EQ(pugil::DescribeGameFiles(ready),
            "Game files: valid (default.xex 0.0.1.3, CRC32 0000ABCD; default.xexp to 0.0.2.3, CRC32 00001234)");
  pugil::GameFilesStatus wrong;
  // No checksum is set, so the text leaves out the CRC32 part instead of printing zeros.
  wrong.state = pugil::ExecutableWrong;
  wrong.xex_version = "0.0.1.4";
  EXPECT_EQ(pugil::DescribeGameFiles(wrong),
            "Game files: unsupported version (default.xex 0.0.1.4; expected default.xex 0.0.1.3, optional "
            "default.xexp to 0.0.2.3)");
  pugil::GameFilesStatus only;
  only.state = pugil::TitleUpdateOnly;
  only.xexp_version = "0.0.2.3";
  EXPECT_EQ(pugil::DescribeGameFiles(only),
            "Game files: Title Update installed, game package missing (default.xexp to 0.0.2.3)");
  // Zero stands for "not computed"; other values are padded to eight hex digits.
  EXPECT_EQ(pugil::FormatCrc32Suffix(0), "");
  EXPECT_EQ(pugil::FormatCrc32Suffix(0x0000ABCD), ", CRC32 0000ABCD");
}

TEST(GameFilesTextTest, VersionMismatchNamesBothVersions) {
  EXPECT_EQ(pugil::FormatVersionMismatch(0, "0.0.2.3"),
            "The game executable loaded as version 0.0.2.3, but the installed game files call for version "
            "0.0.1.3. Reinstall the game package from the launcher's Play page.");
  EXPECT_EQ(pugil::FormatVersionMismatch(1, ""),
            "The game executable loaded as version unknown, but the installed game files call for version "
            "0.0.2.3. Reinstall the game package from the launcher's Play page.");
}

}  // namespace
