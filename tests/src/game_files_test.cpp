/*
 * Checks how an installed game folder is judged, on small synthetic files written to temporary
 * folders. The fixture replaces the expected sizes with tiny ones, and CheckGameFiles then turns
 * names, sizes, versions and checksums into a state and an image number. Separate tests take the
 * version reader and the checksum helper to their limits, and the last ones fix the wording of the
 * log and error texts. The expected values are shared by the whole process, so the fixture resets
 * them after each test.
 */
#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "src/game_files.h"
#include "tests/runtime/xex_builder.h"

namespace {

namespace fs = std::filesystem;

// A folder of its own for each test, removed afterwards.
struct TempDir {
  // Must be declared before path, which is initialised from it.
  pugil::testing::TempFolder folder;
  fs::path path = folder.path();
};

using pugil::testing::PutBe32;

// A console executable header as the version reader sees it: magic, header size, one optional-header entry
// pointing at a record whose second word is the version; padded to `size` bytes.
std::vector<uint8_t> XexBytes(uint32_t key, uint32_t version, size_t size) {
  // Makes room for the full header first, so the writes below stay in bounds, and the resize at
  // the end brings the buffer to the size asked for.
  std::vector<uint8_t> b(std::max<size_t>(size, 48), 0);
  b[0] = 'X';
  b[1] = 'E';
  b[2] = 'X';
  b[3] = '2';
  PutBe32(b, 8, 48);   // header size
  PutBe32(b, 20, 1);   // one entry
  PutBe32(b, 24, key);
  PutBe32(b, 28, 32);  // record at 32
  PutBe32(b, 36, version);
  b.resize(size);
  return b;
}

// Binary mode keeps the bytes as they are, without newline conversion. The stream closes on
// return, so the file is complete when the next check opens it.
void Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

uint32_t Crc(const std::vector<uint8_t>& b) { return uint32_t(crc32(0, b.data(), uInt(b.size()))); }

class GameFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With these sizes an executable of 64 bytes and an archive of 100 count as right. The
    // checksums keep their defaults, which accept the synthetic content.
    pugil::ExpectedGameFiles small;
    small.xex_size = 64;
    small.fpg_size = 100;
    small.xexp_size = 80;
    pugil::SetExpectedGameFiles(small);
  }
  void TearDown() override { pugil::ResetExpectedGameFiles(); }

 public:
  // These helpers are public because the case table's lambdas reach them through a GameFilesTest
  // reference, which protected access would not allow.
  void PutGame() {
    Write(dir.path / "default.xex", XexBytes(0x00040006, 0x00000103, 64));
    Write(dir.path / "zido_x360.fpg", std::vector<uint8_t>(100, 7));
  }
  // An update carries its version under a different header key than the executable. The defaults
  // describe the supported update, 0x00000203 or 0.0.2.3.
  void PutUpdate(uint32_t version = 0x00000203, size_t size = 80) {
    Write(dir.path / "default.xexp", XexBytes(0x000005FF, version, size));
  }
  TempDir dir;
};

// An empty path, an empty folder and a folder that does not exist give the same blank result,
// without an error.
TEST_F(GameFilesTest, EmptyPathAndEmptyFolderAreIncomplete) {
  for (const fs::path& p : {fs::path(), dir.path, dir.path / "missing"}) {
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
  PutGame();
  const auto s = pugil::CheckGameFiles(dir.path);
  EXPECT_EQ(s.state, pugil::Ready);
  EXPECT_EQ(s.image, 0);
  EXPECT_EQ(s.xex_version, "0.0.1.3");
  EXPECT_EQ(s.xex_crc32, Crc(XexBytes(0x00040006, 0x00000103, 64)));
}

TEST_F(GameFilesTest, SupportedTitleUpdateGivesImageB) {
  PutGame();
  PutUpdate();
  const auto s = pugil::CheckGameFiles(dir.path);
  EXPECT_EQ(s.state, pugil::Ready);
  EXPECT_EQ(s.image, 1);
  EXPECT_EQ(s.xexp_version, "0.0.2.3");
  EXPECT_NE(s.xexp_crc32, 0u);
}

// The table separates the version from the checksum. An executable of the wrong size still reports
// its version but is not hashed, so its checksum stays 0. A folder named like the update is
// ignored, and an unsupported update without a game counts as an incomplete package instead of a
// lone update. The image stays 0 in these cases.
TEST_F(GameFilesTest, StatesForWrongOrMissingPieces) {
  struct Case {
    const char* name;
    std::function<void(GameFilesTest&)> arrange;
    int32_t state;
    std::string xex_version;
    bool xex_crc;
  };
  const Case cases[] = {
      {"wrong release version", [](GameFilesTest& t) {
         t.PutGame();
         Write(t.dir.path / "default.xex", XexBytes(0x00040006, 0x00000104, 64));
       }, pugil::ExecutableWrong, "0.0.1.4", true},
      {"wrong executable size", [](GameFilesTest& t) {
         t.PutGame();
         Write(t.dir.path / "default.xex", XexBytes(0x00040006, 0x00000103, 65));
       }, pugil::ExecutableWrong, "0.0.1.3", false},
      {"archive one byte short", [](GameFilesTest& t) {
         t.PutGame();
         Write(t.dir.path / "zido_x360.fpg", std::vector<uint8_t>(99, 7));
       }, pugil::PackageIncomplete, "0.0.1.3", true},
      {"unsupported update", [](GameFilesTest& t) {
         t.PutGame();
         t.PutUpdate(0x00000303);
       }, pugil::UnsupportedTitleUpdate, "0.0.1.3", true},
      {"update folder instead of file", [](GameFilesTest& t) {
         t.PutGame();
         fs::create_directory(t.dir.path / "default.xexp");
       }, pugil::Ready, "0.0.1.3", true},
      {"update only", [](GameFilesTest& t) { t.PutUpdate(); }, pugil::TitleUpdateOnly, "", false},
      {"unsupported update only", [](GameFilesTest& t) { t.PutUpdate(0x00000303); }, pugil::PackageIncomplete, "",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir fresh;
    // Points the helpers at a new folder, so files from the previous case cannot affect this one.
    // The swap at the end of the loop gives the fixture its own path back.
    std::swap(dir.path, fresh.path);
    c.arrange(*this);
    const auto s = pugil::CheckGameFiles(dir.path);
    EXPECT_EQ(s.state, c.state);
    EXPECT_EQ(s.image, 0);
    EXPECT_EQ(s.xex_version, c.xex_version);
    EXPECT_EQ(s.xex_crc32 != 0, c.xex_crc);
    std::swap(dir.path, fresh.path);
  }
}

// The check renames files on disk, so it is not a pure read: afterwards the folder holds the
// lower-case name.
TEST_F(GameFilesTest, FileNamesAreGivenTheirLowerCase) {
  Write(dir.path / "DEFAULT.XEX", XexBytes(0x00040006, 0x00000103, 64));
  Write(dir.path / "zido_x360.fpg", std::vector<uint8_t>(100, 7));
  const auto s = pugil::CheckGameFiles(dir.path);
  EXPECT_EQ(s.state, pugil::Ready);
  EXPECT_TRUE(fs::exists(dir.path / "default.xex"));
  EXPECT_FALSE(fs::exists(dir.path / "DEFAULT.XEX"));
}

// With two candidates it is unclear which one is meant, so the check stops before hashing either,
// although both would pass.
TEST_F(GameFilesTest, TwoNamesDifferingOnlyInCaseAreRefused) {
  PutGame();
  Write(dir.path / "Default.xex", XexBytes(0x00040006, 0x00000103, 64));
  const auto s = pugil::CheckGameFiles(dir.path);
  EXPECT_EQ(s.state, pugil::ExecutableWrong);
  EXPECT_EQ(s.xex_crc32, 0u) << "nothing hashed";
}

TEST_F(GameFilesTest, KnownChecksumMustMatchToo) {
  PutGame();
  // Starts from the current expectations, so the small sizes stay and the checksum is the one
  // thing that differs. The computed checksum is still reported, which lets the log show what was
  // found.
  pugil::ExpectedGameFiles e = pugil::GetExpectedGameFiles();
  e.xex_crc32 = 0x12345678;
  pugil::SetExpectedGameFiles(e);
  const auto s = pugil::CheckGameFiles(dir.path);
  EXPECT_EQ(s.state, pugil::ExecutableWrong);
  EXPECT_EQ(s.xex_crc32, Crc(XexBytes(0x00040006, 0x00000103, 64)));
}

// The version word splits into 4, 4, 16 and 8 bits from the top, so 0x00000103 reads 0.0.1.3. Each
// bad file below changes one thing in a good header, and the reader answers with an empty string
// instead of an error.
TEST(XexVersionTest, FormatAndHeaderLimits) {
  EXPECT_EQ(pugil::FormatXexVersion(0x00000103), "0.0.1.3");
  EXPECT_EQ(pugil::FormatXexVersion(0xFFFFFFFF), "15.15.65535.255");
  TempDir dir;
  auto good = XexBytes(0x00040006, 0x00000203, 64);
  Write(dir.path / "good", good);
  EXPECT_EQ(pugil::ReadXexVersion(dir.path / "good"), "0.0.2.3");

  auto big = good;
  // One more than 1 MiB, and far beyond the 64 bytes the file has.
  PutBe32(big, 8, 1048577);
  Write(dir.path / "big", big);
  EXPECT_EQ(pugil::ReadXexVersion(dir.path / "big"), "");

  auto many = good;
  // 65 entries of 8 bytes after the first 24 bytes would need 544 bytes, far more than the 48-byte
  // header.
  PutBe32(many, 20, 65);
  Write(dir.path / "many", many);
  EXPECT_EQ(pugil::ReadXexVersion(dir.path / "many"), "");

  auto past = good;
  // The record's two words take 8 bytes, so 41 + 8 = 49 is one too many, while 40 would just fit.
  PutBe32(past, 28, 41);  // record would end past the 48-byte header
  Write(dir.path / "past", past);
  EXPECT_EQ(pugil::ReadXexVersion(dir.path / "past"), "");

  auto cut = good;
  // The version word at 36 to 39 is still in the file, but a header that is not there in full is
  // refused.
  cut.resize(40);  // header size says 48
  Write(dir.path / "cut", cut);
  EXPECT_EQ(pugil::ReadXexVersion(dir.path / "cut"), "");

  auto magic = good;
  magic[3] = '1';
  Write(dir.path / "magic", magic);
  EXPECT_EQ(pugil::ReadXexVersion(dir.path / "magic"), "");
  EXPECT_EQ(pugil::ReadXexVersion(dir.path / "missing"), "");
}

TEST(XexVersionTest, SizeAndCrcTestWritesTheCrcOnlyWhenTheSizeMatched) {
  TempDir dir;
  // The digits 1 to 9 are the usual check input for CRC-32, with 0xCBF43926 as the known result.
  std::vector<uint8_t> bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  Write(dir.path / "f", bytes);
  // 77 marks the output as untouched. A wrong size leaves it at 77 because the file is not hashed,
  // while a wrong checksum returns false but still hands out the computed value.
  uint32_t out = 77;
  EXPECT_TRUE(pugil::CheckFileSizeAndCrc32(dir.path / "f", 9, 0xCBF43926u, out));
  EXPECT_EQ(out, 0xCBF43926u);
  out = 77;
  EXPECT_FALSE(pugil::CheckFileSizeAndCrc32(dir.path / "f", 10, 0xCBF43926u, out));
  EXPECT_EQ(out, 77u);
  EXPECT_FALSE(pugil::CheckFileSizeAndCrc32(dir.path / "f", 9, 1, out));
  EXPECT_EQ(out, 0xCBF43926u);
}

}  // namespace

namespace {

// A freshly made status already reads as missing. A checksum of 0 means none was computed and
// drops out of the text, as in the unsupported version line, and other values are padded to eight
// digits.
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
