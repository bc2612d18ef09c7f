/*
 * Checks how virtual paths become host paths under a chosen folder, and how the user and
 * executable folders are found. The path tests share a fixture that builds a small tree on disk
 * first, because name matching is compared with files that really exist. One group maps relative
 * paths straight into that tree, and another goes through a device table that picks the folder
 * from the prefix before the colon. The host folder tests need no tree and depend on environment
 * variables and the running process instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "runtime/vela/filesystem.h"
#include "tests/src/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using vela::filesystem::DeviceTable;
using vela::filesystem::MapIntoFolder;
using vela::filesystem::PathError;

// A game folder with names in mixed case.
class VirtualPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here also skips the test body; with an empty root the lines below would
    // create files in the working directory.
    ASSERT_FALSE(root_.empty());
    fs::create_directories(root_ / "Media" / "Sub");
    Touch("Default.XEX");
    Touch("Media/Sub/File.Bin");
    Touch("ABC.txt");
    Touch("abc.TXT");
  }
  // The stream does not create parent folders, so Media/Sub must exist before the nested file is
  // touched.
  void Touch(const std::string& relative) { std::ofstream(root_ / relative) << "x"; }

  pugil::testing::TempFolder folder_;
  // Initialised from folder_, so it must stay declared after it.
  fs::path root_ = folder_.path();
};

TEST_F(VirtualPathTest, ComponentsAreFoundWhateverTheirCase) {
  struct Case {
    const char* relative;
    const char* expected;  // relative to the folder
  };
  // Matching goes component by component: in the missing-folder row "media" still becomes "Media"
  // and only the rest keeps its spelling. "Abc.txt" equals neither file exactly, and "ABC.txt"
  // wins because 'A' sorts before 'a'.
  const Case cases[] = {
      {"Default.XEX", "Default.XEX"},
      {"default.xex", "Default.XEX"},
      {"DEFAULT.xex", "Default.XEX"},
      {"media\\sub\\file.bin", "Media/Sub/File.Bin"},
      {"MEDIA/SUB/FILE.BIN", "Media/Sub/File.Bin"},
      {"media\\\\.\\sub\\/file.bin", "Media/Sub/File.Bin"},  // empty and "." components are skipped
      {"media\\missing\\File.bin", "Media/missing/File.bin"},  // what does not exist is kept as written
      {"media\\sub\\new.dat", "Media/Sub/new.dat"},
      {"abc.TXT", "abc.TXT"},  // an exact match wins
      {"Abc.txt", "ABC.txt"},  // otherwise the first match in name order
      {"", ""},
  };
  for (const auto& c : cases) {
    const auto mapped = MapIntoFolder(root_, c.relative);
    ASSERT_TRUE(mapped.ok()) << c.relative << ": " << mapped.message;
    // Appending an empty path would add a trailing separator and compare unequal to root_, so the
    // empty case expects root_ itself.
    EXPECT_EQ(mapped.host_path, c.expected[0] ? root_ / c.expected : root_) << c.relative;
  }
}

TEST_F(VirtualPathTest, PathsThatCouldLeaveTheFolderAreRefused) {
  // Held as std::string because the last entry contains a NUL: its explicit length of 9 keeps the
  // "b", where a C string would end after "media\a".
  const std::string cases[] = {
      "..",
      "..\\Default.XEX",
      "media\\..\\..\\etc\\passwd",
      "media/../Default.XEX",  // even when it would land inside again
      "/etc/passwd",
      "\\etc\\passwd",
      "C:\\Windows\\win.ini",
      "media\\game:\\x",
      std::string("media\\a\0b", 9),
  };
  for (const auto& relative : cases) {
    const auto mapped = MapIntoFolder(root_, relative);
    EXPECT_EQ(mapped.error, PathError::kRefused) << relative;
    EXPECT_TRUE(mapped.host_path.empty()) << relative;
    EXPECT_FALSE(mapped.message.empty()) << relative;
  }
  EXPECT_EQ(MapIntoFolder(fs::path(), "default.xex").error, PathError::kRefused)
      << "without a folder the path would land in the working directory";
}

TEST_F(VirtualPathTest, DevicesMapOntoTheirFolders) {
  DeviceTable devices;
  devices.Mount("game:", root_);
  struct Case {
    const char* virtual_path;
    PathError error;
    const char* expected;
  };
  // Separators after the colon are accepted here, although a leading one is refused when mapping
  // directly. A null expected path means that only the error is compared.
  const Case cases[] = {
      {"game:\\default.xex", PathError::kNone, "Default.XEX"},
      {"GAME:\\Media\\sub\\FILE.BIN", PathError::kNone, "Media/Sub/File.Bin"},
      {"game:default.xex", PathError::kNone, "Default.XEX"},
      {"game:\\\\etc\\passwd", PathError::kNone, "etc/passwd"},  // the root of the device is the folder
      {"game:\\..\\secret", PathError::kRefused, nullptr},
      {"game:\\media\\..\\..\\secret", PathError::kRefused, nullptr},
      {"game:\\c:\\secret", PathError::kRefused, nullptr},
      {"hdd:\\default.xex", PathError::kUnknownDevice, nullptr},
      {"default.xex", PathError::kNoDevice, nullptr},
      {"/etc/passwd", PathError::kNoDevice, nullptr},
  };
  for (const auto& c : cases) {
    const auto mapped = devices.Resolve(c.virtual_path);
    EXPECT_EQ(mapped.error, c.error) << c.virtual_path;
    if (c.expected) {
      EXPECT_EQ(mapped.host_path, root_ / c.expected) << c.virtual_path;
    }
  }

  DeviceTable other;
  other.Mount("Update:", root_ / "Media");
  EXPECT_EQ(other.Resolve("update:\\sub\\file.bin").host_path, root_ / "Media/Sub/File.Bin");
  other.Mount("UPDATE:", root_);
  EXPECT_EQ(other.Resolve("update:\\default.xex").host_path, root_ / "Default.XEX") << "mounting again replaces";
  // Three spellings address one entry. The unknown-device result below also shows that the second
  // mount did not stack on the first, since no earlier folder reappears.
  other.Unmount("update:");
  EXPECT_EQ(other.Resolve("update:\\default.xex").error, PathError::kUnknownDevice);
}

using ::pugil::testing::ScopedEnv;

TEST(HostFolderTest, UserFolderFollowsXdgDataHome) {
  ScopedEnv home("HOME", "/home/tester");
  {
    ScopedEnv xdg("XDG_DATA_HOME", "/data/xdg");
    EXPECT_EQ(vela::filesystem::GetUserFolder(), fs::path("/data/xdg"));
  }
  // Unset, empty and relative values all fall back to .local/share under the HOME fixed above.
  for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>(""),
                                                  std::optional<std::string>("relative/data")}) {
    ScopedEnv xdg("XDG_DATA_HOME", value);
    EXPECT_EQ(vela::filesystem::GetUserFolder(), fs::path("/home/tester/.local/share")) << value.value_or("(unset)");
  }
}

TEST(HostFolderTest, ExecutableFolderHoldsTheRunningProgram) {
  const fs::path folder = vela::filesystem::GetExecutableFolder();
  EXPECT_TRUE(folder.is_absolute());
  // canonical resolves symlinks and relative names against the working directory and throws if
  // nothing is there, so the program must be started by a path that is still valid from here.
  EXPECT_EQ(folder, fs::canonical(program_invocation_name).parent_path());
}

}  // namespace
