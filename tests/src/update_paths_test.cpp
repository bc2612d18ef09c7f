/*
 * Checks the path rules an update depends on: the normal form of a relative path, the names that
 * count as reserved or protected, whether a path lies within a folder, and strict decoding of
 * UTF-8. NormalizeRelativePath is driven by a table, one test per row, then by hand at its length
 * limits. The two name checks are given a list of matches followed by a list of near misses. The
 * containment and plain-file checks build real folders and links in a TempFolder, because their
 * answers depend on what is on disk.
 */
#include "launcher_kit/update_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>

#include "tests/src/support/temp_folder.h"
#include "tests/support/case_names.h"

namespace lumo::update {
namespace {

namespace fs = std::filesystem;
using pugil::testing::TempFolder;

// One row of the table. A null `normalized` selects the refusal branch, where `reason` is
// compared; an accepted row leaves `reason` at its default. `input` is a std::string so that a row
// can hold a NUL byte.
struct NormalizeCase {
  std::string input;
  const char* normalized;  // null: refused
  const char* reason = "";
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// NormalizeCase.
void PrintTo(const NormalizeCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.input); }

class NormalizeRelativePathTable : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeRelativePathTable, GivesTheNormalFormOrTheReason) {
  const NormalizeCase& c = GetParam();
  // Starts out filled, so an accepted row passes only if the call really writes its result.
  std::string normalized = "left over";
  std::string reason;
  const bool ok = NormalizeRelativePath(c.input, normalized, &reason);
  if (c.normalized) {
    EXPECT_TRUE(ok) << reason;
    EXPECT_EQ(normalized, c.normalized);
    EXPECT_EQ(reason, "");
  } else {
    EXPECT_FALSE(ok) << normalized;
    // The exact text matters, and so does which rule speaks first: "D:a" also holds a colon, yet
    // it must be refused as drive-qualified, and "\\\\server\\share\\a" as absolute rather than
    // for an empty segment.
    EXPECT_EQ(reason, c.reason);
  }
  // Without a reason to fill, the answer is the same.
  std::string again;
  EXPECT_EQ(NormalizeRelativePath(c.input, again), ok);
}

// Rows are chosen to break one length limit at a time. 1,024 letters fit the path limit but not
// the 255 of a segment; four segments of 255, four slashes and eight letters make 1,032 bytes with
// no segment too long. A "." segment is dropped before another segment but refused at the end. The
// row with a NUL gives its length, 3, since a bare literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeRelativePathTable,
    ::testing::Values(
        NormalizeCase{"a\\b\\c", "a/b/c"}, NormalizeCase{"a/b/", "a/b"}, NormalizeCase{"a/b//", "a/b"},
        NormalizeCase{"./a/./b", "a/b"}, NormalizeCase{"Tool/A.TXT", "Tool/A.TXT"}, NormalizeCase{"a.b", "a.b"},
        NormalizeCase{"lpt0", "lpt0"}, NormalizeCase{"nul1", "nul1"}, NormalizeCase{"console/com0", "console/com0"},
        NormalizeCase{"caf\xC3\xA9/\x7F", "caf\xC3\xA9/\x7F"},
        NormalizeCase{std::string(1024, 'a'), nullptr, "path segment too long"},
        NormalizeCase{std::string(255, 'a') + "/" + std::string(255, 'b') + "/" + std::string(255, 'c') + "/" +
                          std::string(255, 'd') + "/abcdefgh",
                      nullptr, "path too long"},
        NormalizeCase{"", nullptr, "empty path"}, NormalizeCase{".", nullptr, "empty path segment"},
        NormalizeCase{"a/.", nullptr, "empty path segment"}, NormalizeCase{"a//b", nullptr, "empty path segment"},
        NormalizeCase{"a/../b", nullptr, "path traversal"}, NormalizeCase{"..\\evil.txt", nullptr, "path traversal"},
        NormalizeCase{"/a", nullptr, "absolute path"}, NormalizeCase{"\\a", nullptr, "absolute path"},
        NormalizeCase{"\\\\server\\share\\a", nullptr, "absolute path"},
        NormalizeCase{"D:a", nullptr, "drive-qualified path"}, NormalizeCase{"d:/a", nullptr, "drive-qualified path"},
        NormalizeCase{"D:evil.txt", nullptr, "drive-qualified path"},
        NormalizeCase{"ab:c", nullptr, "invalid character in path"},
        NormalizeCase{"a\tb", nullptr, "invalid character in path"},
        NormalizeCase{std::string("a\0b", 3), nullptr, "invalid character in path"},
        NormalizeCase{"a*", nullptr, "invalid character in path"},
        NormalizeCase{"x/\"q\"", nullptr, "invalid character in path"},
        NormalizeCase{"a<b", nullptr, "invalid character in path"}, NormalizeCase{"a>b", nullptr, "invalid character in path"},
        NormalizeCase{"a?", nullptr, "invalid character in path"}, NormalizeCase{"a|b", nullptr, "invalid character in path"},
        NormalizeCase{"...", nullptr, "invalid path segment ending"},
        NormalizeCase{"x/a.", nullptr, "invalid path segment ending"},
        NormalizeCase{"a /b", nullptr, "invalid path segment ending"},
        NormalizeCase{"nul", nullptr, "reserved path name"}, NormalizeCase{"NUL.txt", nullptr, "reserved path name"},
        NormalizeCase{"lpt9", nullptr, "reserved path name"},
        NormalizeCase{"x/Aux.tar.gz", nullptr, "reserved path name"}), ::pugil::testing::CaseName());

TEST(NormalizeRelativePath, LengthLimitsAreInclusive) {
  std::string out;
  const std::string segment255(255, 's');
  EXPECT_TRUE(NormalizeRelativePath(segment255, out));
  // 256 bytes are far below the path limit, so only the segment limit can refuse this.
  EXPECT_FALSE(NormalizeRelativePath(segment255 + "s", out));
  // 1,024 bytes: segments of 255, 255, 255, 254 and 1 joined by four slashes.
  const std::string path1024 =
      segment255 + "/" + segment255 + "/" + segment255 + "/" + std::string(254, 't') + "/x";
  ASSERT_EQ(path1024.size(), 1024u);
  EXPECT_TRUE(NormalizeRelativePath(path1024, out));
  EXPECT_EQ(out, path1024);
  // The last segment grows from one byte to two, so it is the total of 1,025 bytes that is
  // refused.
  EXPECT_FALSE(NormalizeRelativePath(path1024 + "e", out));
  // Trailing separators are removed before the length is measured.
  EXPECT_TRUE(NormalizeRelativePath(path1024 + "///", out));
}

// The stem ends at the first dot, which is why "Aux.tar.gz" is reserved. Port digits run from 1 to
// 9: "com0" and "com10" are ordinary names.
TEST(IsReservedDeviceName, DeviceStemsInAnyCase) {
  for (const char* name : {"con", "PRN", "aux", "Nul", "com1", "COM9", "lpt1", "con.txt", "Aux.tar.gz", "COM3.log"}) {
    EXPECT_TRUE(IsReservedDeviceName(name)) << name;
  }
  for (const char* name : {"com0", "lpt0", "console", "con1", "com10", "co", "", "xcon", "lpt"}) {
    EXPECT_FALSE(IsReservedDeviceName(name)) << name;
  }
}

// Names match as whole segments anywhere in the path, in any letter case; extensions count on the
// last segment only, so "assets/x.LOG" is protected and "x.log/readme" is not. "dir/.gz" counts
// too, although std::filesystem would see no extension in ".gz".
TEST(IsProtectedUpdatePath, BySegmentOrByFinalExtension) {
  for (const char* path :
       {"assets/Logs/x.bin", "assets/x.LOG", "CACHE", "user_data/settings.toml", "a/user_data.migrating/b",
        "settings.toml.bak", "Settings.toml.invalid", "save", "saves/x", "savegames.dat", "screenshot",
        "screenshots/a.png", "game-install-temp/x", "game-install-backup", "game/x.bin", "content/x", "DLC",
        "default.xex", "default.xexp", "zido_x360.fpg", "data.tar.gz", "a.7z", "x.xsh", "x.sav", "crash.dmp",
        "p.pdb", "p.ilk", "p.obj", "p.bak", "p.tmp", "p.zip", "p.rar", "p.tar", "p.xpso", "p.part", "p.invalid",
        "Pugilon.AppImage", "dir/.gz"}) {
    EXPECT_TRUE(IsProtectedUpdatePath(path)) << path;
  }
  for (const char* path : {"saved/x", "cached", "my_logs/a.txt", "x.log/readme", "notes", "readme.txt", "Game.exe",
                           "", "assets/characters/savage.bin", "gz", "a.gzip"}) {
    EXPECT_FALSE(IsProtectedUpdatePath(path)) << path;
  }
}

TEST(IsPathWithin, ResolvesBothAndComparesElementByElement) {
  TempFolder temp;
  const fs::path base = temp / "A";
  fs::create_directories(base / "b");
  // "c.txt" is not created: the answer must also hold for a path that does not exist yet.
  EXPECT_TRUE(IsPathWithin(base / "b" / "c.txt", base));
  EXPECT_TRUE(IsPathWithin(base, base));
  EXPECT_TRUE(IsPathWithin(base / "b" / ".." / "x", base));
  EXPECT_FALSE(IsPathWithin(base / ".." / "x", base));
  // "Ab" begins with the letters of "A", so a comparison of plain text prefixes would wrongly
  // accept it.
  EXPECT_FALSE(IsPathWithin(temp / "Ab", base));
  EXPECT_FALSE(IsPathWithin(temp.path(), base));
  // This host tells letter case apart: another case is another folder.
  EXPECT_FALSE(IsPathWithin(temp / "a" / "b", base));

  // A link inside the base that leads out of it is followed.
  fs::create_directories(temp / "outside");
  fs::create_directory_symlink(temp / "outside", base / "link");
  EXPECT_FALSE(IsPathWithin(base / "link" / "f", base));

  // A relative base is taken from the current folder.
  const fs::path here = fs::current_path();
  // The current folder belongs to the whole process and is put back below. The checks in between
  // are EXPECT, since a failing ASSERT would return before that.
  fs::current_path(temp.path());
  EXPECT_TRUE(IsPathWithin(temp / "A" / "q", "A"));
  EXPECT_FALSE(IsPathWithin(temp / "B", "A"));
  fs::current_path(here);
}

TEST(Utf8ToPath, DecodesStrictly) {
  EXPECT_EQ(Utf8ToPath("caf\xC3\xA9/x.txt"), fs::path(u8"caf\u00e9/x.txt"));
  EXPECT_THROW(Utf8ToPath("bad\xC3"), std::invalid_argument);
  // Decoded loosely, these two bytes would give 0x2F, a separator that a search of the raw bytes
  // for "/" does not find.
  EXPECT_THROW(Utf8ToPath("\xC0\xAF"), std::invalid_argument);  // an overlong slash
  EXPECT_THROW(Utf8ToPath("\xED\xA0\x80"), std::invalid_argument);  // an encoded surrogate
}

TEST(IsPlainFile, OnlyAnExistingFileThatIsNoLink) {
  TempFolder temp;
  TempFolder::Write(temp.File("file"), "x");
  fs::create_directory(temp / "folder");
  fs::create_symlink(temp / "file", temp / "link");
  EXPECT_TRUE(IsPlainFile(temp / "file"));
  EXPECT_FALSE(IsPlainFile(temp / "folder"));
  // The link leads to a plain file, so following it would give true; the link itself is what must
  // be judged.
  EXPECT_FALSE(IsPlainFile(temp / "link"));
  EXPECT_FALSE(IsPlainFile(temp / "missing"));
}

}  // namespace
}  // namespace lumo::update
