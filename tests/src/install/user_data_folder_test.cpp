/*
 * Checks how ResolveUserDataFolder chooses between user_data beside the program and the per-user
 * legacy folder, and how it moves the legacy data across. The fixture tests arrange real folders
 * under a temporary root, call the resolver, and compare the outcome, the selected folder and
 * often snapshots of whole trees taken before and after. ScriptedOps sits between the resolver and
 * the file system: it records renames, copies and removals and can make a chosen one fail, which
 * is how the copy route is reached on a single disk. The remaining tests cover the line of text
 * for each outcome and the helpers that scan, list and copy folders.
 */
#include "src/install/user_data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/vela/cvar.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"

namespace pugil {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::WriteFile;

enum class Op { Rename, Copy, Remove };

// For Remove, the path being removed is in from and to stays empty, so tests can match on from for
// all three kinds.
struct Call {
  Op op;
  fs::path from;
  fs::path to;
};

// The real operations, recorded, with a chosen call turned into a failure or replaced by a stand-in.
struct ScriptedOps {
  // Returns true when it handled the call itself (the error it set is the result).
  std::function<bool(const Call&, std::error_code&)> intercept;
  // Kept in call order, including the calls that intercept answered itself.
  std::vector<Call> calls;

  // The returned functions hold a pointer to this object, so it must outlive them and stay where
  // it is. They look at intercept on each call, so it may be set before or after Make. A
  // default-made UserDataFileOps, captured by value, does the work for calls that are not
  // intercepted.
  UserDataFileOps Make() {
    UserDataFileOps real;
    UserDataFileOps ops;
    ops.rename = [this, real](const fs::path& from, const fs::path& to, std::error_code& error) {
      if (!Handled({Op::Rename, from, to}, error)) real.rename(from, to, error);
    };
    ops.copy_file = [this, real](const fs::path& from, const fs::path& to, std::error_code& error) {
      if (!Handled({Op::Copy, from, to}, error)) real.copy_file(from, to, error);
    };
    ops.remove_all = [this, real](const fs::path& path, std::error_code& error) {
      if (!Handled({Op::Remove, path, {}}, error)) real.remove_all(path, error);
    };
    return ops;
  }

  // Records first and asks intercept afterwards, so a call made to fail still shows up in calls.
  // With no intercept set, the real operation runs. Returning true without setting an error makes
  // the resolver see a success that did nothing.
  bool Handled(const Call& call, std::error_code& error) {
    calls.push_back(call);
    return intercept && intercept(call, error);
  }
  bool Used(Op op) const {
    for (const Call& call : calls) {
      if (call.op == op) return true;
    }
    return false;
  }
};

// Every entry of a tree: files with their contents, links with their targets, folders as "<dir>".
std::map<std::string, std::string> TreeEntries(const fs::path& root) {
  std::map<std::string, std::string> tree;
  // A missing root gives an empty map, where the iterator below would throw. Tests can then
  // snapshot folders that may not exist.
  if (!fs::exists(fs::symlink_status(root))) return tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string key = it->path().lexically_relative(root).string();
    // Links have to be tested first: is_directory and is_regular_file follow a link and would
    // report its target. The iterator does not descend into linked folders by default, so a link
    // stays a single entry.
    if (it->is_symlink()) {
      tree[key] = "-> " + fs::read_symlink(it->path()).string();
    } else if (it->is_directory()) {
      tree[key] = "<dir>";
    } else if (it->is_regular_file()) {
      tree[key] = TempFolder::Read(it->path().string());
    } else {
      // Covers FIFOs, which are not read because reading one would wait for a writer.
      tree[key] = "<other>";
    }
  }
  return tree;
}

// ASSERT_EQ needs a function returning void, and a failure returns only from this helper; the
// calling test goes on.
void MakeFifo(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }

// Taken from the standard library, so the expected texts follow the platform's own wording of the
// error.
const std::string kIoMessage = std::make_error_code(std::errc::io_error).message();

class UserDataFolderTest : public ::testing::Test {
 protected:
  // Both folders start out empty and user_data does not exist yet. Tests that need another start
  // remove or fill them first.
  void SetUp() override {
    fs::create_directories(program_);
    fs::create_directories(legacy_);
  }

  // A legacy folder as the player leaves it: settings, a save in a sub-folder, an empty folder and a link.
  void FillLegacy() {
    WriteFile(legacy_ / "settings.toml", "language = \"en-US\"\n");
    // 300 bytes, so that the one-byte copy made in a later test differs in size.
    WriteFile(legacy_ / "saves" / "slot1.sav", std::string(300, 's'));
    fs::create_directories(legacy_ / "empty" / "deeper");
    // The target is relative, so the link still finds settings.toml beside it after the folder has
    // moved.
    fs::create_symlink("settings.toml", legacy_ / "settings_link");
  }

  // Without arguments this uses the default operations and no explicit root. It reads program_ and
  // legacy_ at the time of the call, so a test may change them first.
  UserDataResolution Resolve(const UserDataFileOps& ops = {}, bool explicit_root = false) {
    return ResolveUserDataFolder(UserDataRequest{program_, legacy_, explicit_root}, ops);
  }

  // Worked out from program_ on each call, so it follows the tests that point program_ somewhere
  // else.
  fs::path Portable() const { return program_ / "user_data"; }
  fs::path CopyPath() const { return program_ / "user_data.migrating"; }

  // Fails the legacy folder's rename as across file systems, so that the move takes the copy route.
  bool FailLegacyRename(const Call& call, std::error_code& error) const {
    // Only the rename out of the legacy folder is failed. The later rename that puts the finished
    // copy in place starts at CopyPath() and still runs for real.
    if (call.op != Op::Rename || call.from != legacy_) return false;
    error = std::make_error_code(std::errc::cross_device_link);
    return true;
  }

  // Must come before the two paths below: members are initialized in order of declaration, and
  // both paths are built from it.
  TempFolder temp_;
  fs::path program_ = temp_ / "game";
  fs::path legacy_ = temp_ / "home" / "pugil_hd_port";
};

TEST_F(UserDataFolderTest, ExplicitRootIsUsedAsGivenAndNothingIsTouched) {
  FillLegacy();
  // The snapshot covers the whole temporary root, so a user_data folder created by mistake would
  // show up too.
  const auto before = TreeEntries(temp_.path());
  ScriptedOps ops;
  const UserDataResolution result = Resolve(ops.Make(), /*explicit_root=*/true);
  EXPECT_EQ(result.outcome, UserDataOutcome::ExplicitRoot);
  EXPECT_EQ(result.selected_folder, legacy_);
  EXPECT_EQ(result.portable_folder, Portable());
  EXPECT_EQ(result.legacy_folder, legacy_);
  EXPECT_TRUE(ops.calls.empty());
  EXPECT_EQ(TreeEntries(temp_.path()), before);
}

TEST_F(UserDataFolderTest, WithoutLegacyDataThePortableFolderIsCreatedAndProbed) {
  // A legacy folder of empty folders holds no data and stays where it is.
  fs::create_directories(legacy_ / "a" / "b");
  ScriptedOps ops;
  const UserDataResolution result = Resolve(ops.Make());
  EXPECT_EQ(result.outcome, UserDataOutcome::PortableSelected);
  EXPECT_EQ(result.selected_folder, Portable());
  EXPECT_TRUE(fs::is_directory(Portable()));
  EXPECT_FALSE(fs::exists(Portable() / ".write_test"));
  EXPECT_TRUE(fs::is_directory(legacy_ / "a" / "b"));
  // The folder is created and the probe written and removed without going through UserDataFileOps,
  // so the record stays empty.
  EXPECT_TRUE(ops.calls.empty());
  EXPECT_TRUE(result.error.empty());
}

TEST_F(UserDataFolderTest, MissingLegacyFolderSelectsPortable) {
  fs::remove_all(legacy_);
  EXPECT_EQ(Resolve().outcome, UserDataOutcome::PortableSelected);
  // Looking for legacy data must not bring the folder into being.
  EXPECT_FALSE(fs::exists(legacy_));
}

TEST_F(UserDataFolderTest, LegacyDataMovesByRenameWithoutACopy) {
  FillLegacy();
  MakeFifo(legacy_ / "pipe");  // a kind the copy cannot take moves unchanged with the folder
  const auto before = TreeEntries(legacy_);
  ScriptedOps ops;
  const UserDataResolution result = Resolve(ops.Make());
  EXPECT_EQ(result.outcome, UserDataOutcome::Migrated);
  EXPECT_EQ(result.selected_folder, Portable());
  EXPECT_EQ(TreeEntries(Portable()), before);
  EXPECT_FALSE(fs::exists(legacy_));
  EXPECT_FALSE(ops.Used(Op::Copy));
  // The copy route ends with a rename out of user_data.migrating. No such call, together with no
  // Copy, shows that the data moved in one step.
  for (const Call& call : ops.calls) EXPECT_NE(call.from, CopyPath());
  EXPECT_FALSE(fs::exists(CopyPath()));
}

TEST_F(UserDataFolderTest, AnEmptyPortableFolderIsReplacedByTheMovedData) {
  FillLegacy();
  // A folder holding nothing but folders counts as empty. It has to be cleared first, since a
  // rename cannot replace a directory that has entries, and the comparison below shows that
  // nothing_here is gone.
  fs::create_directories(Portable() / "nothing_here");
  const auto before = TreeEntries(legacy_);
  const UserDataResolution result = Resolve();
  EXPECT_EQ(result.outcome, UserDataOutcome::Migrated);
  EXPECT_EQ(TreeEntries(Portable()), before);
  EXPECT_FALSE(fs::exists(legacy_));
}

TEST_F(UserDataFolderTest, FailedRenameFallsBackToAVerifiedCopy) {
  FillLegacy();
  WriteFile(CopyPath() / "stale.bin", "left by an interrupted start");
  const auto before = TreeEntries(legacy_);
  ScriptedOps ops;
  // Both folders lie under the same temporary root, where the rename would normally succeed, so
  // the failure has to be staged.
  ops.intercept = [&](const Call& call, std::error_code& error) { return FailLegacyRename(call, error); };
  const UserDataResolution result = Resolve(ops.Make());
  EXPECT_EQ(result.outcome, UserDataOutcome::Migrated);
  EXPECT_EQ(result.selected_folder, Portable());
  EXPECT_TRUE(result.error.empty());
  EXPECT_EQ(TreeEntries(Portable()), before);  // links stay links, the stale file is gone
  EXPECT_TRUE(fs::is_symlink(Portable() / "settings_link"));
  EXPECT_FALSE(fs::exists(CopyPath()));
  EXPECT_FALSE(fs::exists(legacy_));
  EXPECT_TRUE(ops.Used(Op::Copy));
}

TEST_F(UserDataFolderTest, OldFolderThatCannotBeRemovedIsKeptAndReported) {
  struct Case {
    const char* name;
    bool removal_reports_error;
    std::string error;
  };
  const Case cases[] = {
      {"removal fails", true, "cannot remove the old folder: " + kIoMessage},
      {"removal succeeds but the folder stays", false, "cannot remove the old folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case leaves migrated files in user_data. Without clearing them, the second would
    // find data in both folders and not migrate at all.
    fs::remove_all(Portable());
    fs::remove_all(legacy_);
    FillLegacy();
    const auto before = TreeEntries(legacy_);
    ScriptedOps ops;
    ops.intercept = [&](const Call& call, std::error_code& error) {
      if (FailLegacyRename(call, error)) return true;
      // Answers for the removal without doing it. In the second case no error is set either, so
      // the resolver can learn that the folder is still there only by looking.
      if (call.op == Op::Remove && call.from == legacy_) {
        if (c.removal_reports_error) error = std::make_error_code(std::errc::io_error);
        return true;
      }
      return false;
    };
    const UserDataResolution result = Resolve(ops.Make());
    EXPECT_EQ(result.outcome, UserDataOutcome::MigratedOldFolderKept);
    EXPECT_EQ(result.selected_folder, Portable());
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(TreeEntries(Portable()), before);
    // Both trees are complete at this point: the removal is the last step, and its failure costs
    // the player no data.
    EXPECT_EQ(TreeEntries(legacy_), before);
    const UserDataDescription line = DescribeUserDataOutcome(result);
    EXPECT_TRUE(line.warning);
    EXPECT_EQ(line.text,
              "User data: migrated legacy data into user_data; the old folder was not removed (" + c.error + ")");
  }
}

// A failure at each step of the move: the legacy folder stays whole and in use, no copy is left behind.
TEST_F(UserDataFolderTest, FailedMoveLeavesTheLegacyDataWhereItWas) {
  using Intercept = std::function<bool(const Call&, std::error_code&)>;
  // Returns true so that it can end an && chain: the error is set only when the conditions before
  // it matched, and the chain's value then says the call was handled.
  const auto fail_io = [](std::error_code& error) {
    error = std::make_error_code(std::errc::io_error);
    return true;
  };
  // Holds one failing step. empty_portable_folder puts an empty user_data in place beforehand, and
  // copy_path_kept both plants a stale earlier copy and expects it to survive.
  struct Case {
    const char* name;
    bool empty_portable_folder;
    Intercept intercept;
    std::string error;
    bool copy_path_kept = false;
  };
  const Case cases[] = {
      {"clearing the empty portable folder", true,
       [&](const Call& call, std::error_code& error) {
         // The legacy rename is not failed here. The move already ends when the empty folder
         // cannot be cleared.
         return call.op == Op::Remove && call.from == Portable() && fail_io(error);
       },
       "cannot clear the empty user_data folder: " + kIoMessage},
      {"clearing an earlier copy", false,
       [&](const Call& call, std::error_code& error) {
         if (FailLegacyRename(call, error)) return true;
         // With the old copy still in the way, the move stops before copying anything, so the
         // stale file is expected to be there afterwards.
         return call.op == Op::Remove && call.from == CopyPath() && fail_io(error);
       },
       "cannot clear an earlier migration attempt: " + kIoMessage, true},
      {"copying the second file", false,
       [&, copies = 0](const Call& call, std::error_code& error) mutable {
         // The count lives inside the lambda, which is why it is mutable. FillLegacy writes two
         // regular files, so the failure comes when one file has already been copied and a partial
         // copy has to be cleaned up.
         if (FailLegacyRename(call, error)) return true;
         return call.op == Op::Copy && ++copies == 2 && fail_io(error);
       },
       "cannot copy the data: " + kIoMessage},
      {"a copy that comes out short", false,
       [&](const Call& call, std::error_code& error) {
         if (FailLegacyRename(call, error)) return true;
         if (call.op != Op::Copy || call.from.filename() != "slot1.sav") return false;
         // Writes 1 byte in place of 300 and reports success. No operation signals the fault, so
         // it can be found only by comparing the copy with the original.
         WriteFile(call.to, "s");
         return true;
       },
       "the copy does not match the original"},
      {"a copy with an extra file", false,
       [&](const Call& call, std::error_code& error) {
         if (FailLegacyRename(call, error)) return true;
         // Plants a stray file and then returns false, so the real copy still runs. All the
         // original files are present in the result, and the comparison must also notice entries
         // the original lacks.
         if (call.op == Op::Copy && call.from.filename() == "slot1.sav") WriteFile(call.to.parent_path() / "x", "");
         return false;
       },
       "the copy does not match the original"},
      {"activating the copy", false,
       [&](const Call& call, std::error_code& error) {
         if (FailLegacyRename(call, error)) return true;
         // The copy is complete and checked by now; only the last rename into user_data fails, and
         // the finished copy must still be removed.
         return call.op == Op::Rename && call.from == CopyPath() && fail_io(error);
       },
       "cannot activate the copied data: " + kIoMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This clears user_data and user_data.migrating as well, since both lie inside the program
    // folder, so no case sees what another left.
    fs::remove_all(program_);
    fs::remove_all(legacy_);
    fs::create_directories(program_);
    FillLegacy();
    if (c.empty_portable_folder) fs::create_directories(Portable() / "empty");
    if (c.copy_path_kept) WriteFile(CopyPath() / "stale.bin", "stale");
    const auto before = TreeEntries(legacy_);
    ScriptedOps ops;
    ops.intercept = [&](const Call& call, std::error_code& error) { return c.intercept(call, error); };
    const UserDataResolution result = Resolve(ops.Make());
    EXPECT_EQ(result.outcome, UserDataOutcome::MigrationFailed);
    EXPECT_EQ(result.selected_folder, legacy_);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(TreeEntries(legacy_), before);
    // Where no stale copy was planted, this shows that the failed move removed its own partial
    // copy.
    EXPECT_EQ(fs::exists(CopyPath()), c.copy_path_kept);
    if (c.copy_path_kept) EXPECT_EQ(TempFolder::Read((CopyPath() / "stale.bin").string()), "stale");
    // user_data may exist only if the test put it there: a failed move must not leave a new one,
    // which the next start could take for the player's data.
    EXPECT_EQ(fs::exists(Portable()), c.empty_portable_folder);
    const UserDataDescription line = DescribeUserDataOutcome(result);
    EXPECT_TRUE(line.warning);
    EXPECT_EQ(line.text, "User data: migrating legacy data into user_data failed (" + c.error +
                             "); using the legacy folder for this run: " + legacy_.string() + " (portable folder " +
                             Portable().string() + ")");
  }
}

TEST_F(UserDataFolderTest, CopyRouteRefusesAnUnsupportedEntryAndRemovesItsPartialCopy) {
  FillLegacy();
  // A FIFO is neither file, folder nor link, and the copy route refuses it. The rename route in an
  // earlier test moves one along with its folder.
  MakeFifo(legacy_ / "saves" / "pipe");
  const auto before = TreeEntries(legacy_);
  ScriptedOps ops;
  ops.intercept = [&](const Call& call, std::error_code& error) { return FailLegacyRename(call, error); };
  const UserDataResolution result = Resolve(ops.Make());
  EXPECT_EQ(result.outcome, UserDataOutcome::MigrationFailed);
  EXPECT_EQ(result.error,
            "cannot copy the data: " + std::make_error_code(std::errc::operation_not_supported).message());
  EXPECT_EQ(TreeEntries(legacy_), before);
  EXPECT_FALSE(fs::exists(CopyPath()));
  EXPECT_FALSE(fs::exists(Portable()));
}

TEST_F(UserDataFolderTest, FilesInBothFoldersSelectPortableAndMoveNothing) {
  FillLegacy();
  // One file in user_data is enough to make it win; the two settings files are not merged or
  // compared.
  WriteFile(Portable() / "settings.toml", "portable");
  const auto legacy_before = TreeEntries(legacy_);
  ScriptedOps ops;
  const UserDataResolution result = Resolve(ops.Make());
  EXPECT_EQ(result.outcome, UserDataOutcome::BothExistPortableSelected);
  EXPECT_EQ(result.selected_folder, Portable());
  EXPECT_EQ(TreeEntries(legacy_), legacy_before);
  EXPECT_EQ(TempFolder::Read((Portable() / "settings.toml").string()), "portable");
  EXPECT_TRUE(ops.calls.empty());
}

TEST_F(UserDataFolderTest, PortablePathThatIsNotAFolder) {
  const fs::path linked = temp_ / "elsewhere";
  struct Case {
    const char* name;
    std::function<void()> make_portable;
    bool legacy_data;
    UserDataOutcome outcome;
    bool portable_selected;
    std::string error;
  };
  // What decides is whether user_data leads to files. A link to a folder with files is used as it
  // is, whether or not legacy data exists. A file, a dangling link or a link to an empty folder is
  // not cleared away to make room, so with legacy data present the move fails and the legacy
  // folder stays in use.
  const Case cases[] = {
      {"a file, with legacy data", [&] { WriteFile(Portable(), "not a folder"); }, true,
       UserDataOutcome::MigrationFailed, false, "user_data exists and is not a folder"},
      {"a file, without legacy data", [&] { WriteFile(Portable(), "not a folder"); }, false,
       UserDataOutcome::PortableUnavailable, false, "cannot create it: Not a directory"},
      {"a link to an empty folder, with legacy data",
       [&] {
         fs::create_directories(linked);
         fs::create_directory_symlink(linked, Portable());
       },
       true, UserDataOutcome::MigrationFailed, false, "user_data exists and is not a folder"},
      {"a dangling link, with legacy data", [&] { fs::create_directory_symlink(temp_ / "gone", Portable()); }, true,
       UserDataOutcome::MigrationFailed, false, "user_data exists and is not a folder"},
      {"a link to a folder with files, with legacy data",
       [&] {
         WriteFile(linked / "settings.toml", "portable");
         fs::create_directory_symlink(linked, Portable());
       },
       true, UserDataOutcome::BothExistPortableSelected, true, ""},
      {"a link to a folder with files, without legacy data",
       [&] {
         WriteFile(linked / "settings.toml", "portable");
         fs::create_directory_symlink(linked, Portable());
       },
       false, UserDataOutcome::PortableSelected, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(program_);
    fs::remove_all(legacy_);
    // Needs its own removal: remove_all deletes a symbolic link without following it, so clearing
    // program_ leaves the folder behind the link alone.
    fs::remove_all(linked);
    fs::create_directories(program_);
    fs::create_directories(legacy_);
    if (c.legacy_data) FillLegacy();
    c.make_portable();
    const auto legacy_before = TreeEntries(legacy_);
    const auto linked_before = TreeEntries(linked);
    const UserDataResolution result = Resolve();
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.selected_folder, c.portable_selected ? Portable() : legacy_);
    EXPECT_EQ(result.error, c.error);
    EXPECT_EQ(TreeEntries(legacy_), legacy_before);
    // The link's target must be unchanged in each case, including those where the link itself is
    // selected as the portable folder.
    EXPECT_EQ(TreeEntries(linked), linked_before);
    EXPECT_FALSE(fs::exists(CopyPath()));
  }
}

TEST_F(UserDataFolderTest, UnwritableProgramFolderFallsBackToLegacy) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    const char* error;
  };
  const Case cases[] = {
      // The program folder's path runs through a file, so no folder can be made there.
      {"folder cannot be created",
       [&] {
         fs::remove_all(program_);
         WriteFile(program_, "a file");
         // Portable() is built from program_, so from here on it lies below a regular file.
         program_ /= "bin";
       },
       "cannot create it: Not a directory"},
      // The probe's name is taken by a folder, so the probe cannot be opened.
      {"probe cannot be written", [&] { fs::create_directories(Portable() / ".write_test"); },
       "cannot write in it: Is a directory"},
  };
  // The first case redirects program_, so each pass restores it from this copy before building the
  // folders again.
  const fs::path program = program_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    program_ = program;
    fs::remove_all(program_);
    fs::create_directories(program_);
    c.arrange();
    const UserDataResolution result = Resolve();
    EXPECT_EQ(result.outcome, UserDataOutcome::PortableUnavailable);
    EXPECT_EQ(result.selected_folder, legacy_);
    EXPECT_EQ(result.error, c.error);
    // The text is only searched for the legacy path, to show that the player is told which folder
    // is in use.
    EXPECT_NE(DescribeUserDataOutcome(result).text.find(legacy_.string()), std::string::npos);
    EXPECT_TRUE(fs::is_directory(legacy_));
  }
}

TEST_F(UserDataFolderTest, LegacyFolderHoldingTheProgramIsNotMovedIntoItself) {
  // The program placed inside the per-user folder: its "user_data" would lie within the folder being moved.
  FillLegacy();
  program_ = legacy_ / "game";
  // The program's own file counts as legacy data, so there is something to move and the resolver
  // has to notice the nesting.
  WriteFile(program_ / "pugil_hd_port", "program");
  const auto before = TreeEntries(legacy_);
  ScriptedOps ops;
  const UserDataResolution result = Resolve(ops.Make());
  EXPECT_EQ(result.outcome, UserDataOutcome::PortableUnavailable);
  EXPECT_EQ(result.selected_folder, legacy_);
  EXPECT_EQ(TreeEntries(legacy_), before);
  // The nesting is found before any operation is tried, not by way of a rename that fails.
  EXPECT_TRUE(ops.calls.empty());
}

TEST_F(UserDataFolderTest, AProgramFolderReachedThroughALinkIntoTheLegacyFolderIsSeenInsideIt) {
  // The program started through a link whose target lies inside the per-user folder: the link is followed.
  FillLegacy();
  WriteFile(legacy_ / "game" / "pugil_hd_port", "program");
  fs::remove_all(program_);
  // Compared as text, program_ ("game") lies outside legacy_ ("home/pugil_hd_port"). Only
  // following the link shows that user_data would end up inside the folder being moved.
  fs::create_directory_symlink(legacy_ / "game", program_);
  const auto before = TreeEntries(legacy_);
  ScriptedOps ops;
  const UserDataResolution result = Resolve(ops.Make());
  EXPECT_EQ(result.outcome, UserDataOutcome::PortableUnavailable);
  EXPECT_EQ(result.selected_folder, legacy_);
  EXPECT_EQ(TreeEntries(legacy_), before);
  EXPECT_TRUE(ops.calls.empty());
}

TEST_F(UserDataFolderTest, UnsetOperationFailsTheMoveInsteadOfThrowing) {
  FillLegacy();
  const auto before = TreeEntries(legacy_);
  UserDataFileOps ops;
  // Calling an empty std::function throws std::bad_function_call. The resolver has to turn that
  // into MigrationFailed, because the program must still get a folder to use.
  ops.rename = nullptr;
  UserDataResolution result;
  EXPECT_NO_THROW(result = Resolve(ops));
  EXPECT_EQ(result.outcome, UserDataOutcome::MigrationFailed);
  EXPECT_EQ(result.selected_folder, legacy_);
  EXPECT_EQ(TreeEntries(legacy_), before);
  EXPECT_FALSE(fs::exists(CopyPath()));
}

TEST_F(UserDataFolderTest, AliasFormTakesTheSameRequest) {
  // This overload takes the operations first and the request's fields one by one. No source is
  // named for the explicit root, and the line then uses the wording for the command line.
  const UserDataLocation location = ResolveUserDataFolder(UserDataFileOps{}, program_, legacy_, true);
  EXPECT_EQ(location.outcome, UserDataOutcome::ExplicitRoot);
  EXPECT_EQ(DescribeUserDataLocation(location).text, "User data: --user_data_root selected");
}

TEST(UserDataDescriptionTest, EveryOutcomeHasItsLine) {
  struct Case {
    // A plain integer, so the table can hold 7 and -1, which stand for no outcome and give an
    // empty line without a warning. It also fixes the numeric value of each outcome, so reordering
    // the enum fails here.
    int32_t outcome;
    bool warning;
    const char* text;
  };
  const Case cases[] = {
      {0, false, "User data: portable path selected"},
      {1, false, "User data: migrated legacy data into user_data"},
      {2, true, "User data: migrated legacy data into user_data; the old folder was not removed (E)"},
      {3, true, "User data: portable and legacy data both exist; portable data selected"},
      {4, true,
       "User data: migrating legacy data into user_data failed (E); using the legacy folder for this run: "
       "/home/p/.local/share/pugil_hd_port (portable folder /opt/pugilon/user_data)"},
      {5, true,
       "User data: portable path unavailable (E); using the legacy folder for this run: "
       "/home/p/.local/share/pugil_hd_port (portable folder /opt/pugilon/user_data)"},
      {6, false, "User data: --user_data_root selected"},
      {7, false, ""},
      {-1, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    UserDataResolution resolution;
    resolution.outcome = static_cast<UserDataOutcome>(c.outcome);
    // Set for every case, including those whose text must not show it: outcomes 0, 1, 3 and 6
    // leave the error out, while 2, 4 and 5 put it in brackets.
    resolution.error = "E";
    resolution.legacy_folder = "/home/p/.local/share/pugil_hd_port";
    resolution.portable_folder = "/opt/pugilon/user_data";
    const UserDataDescription line = DescribeUserDataOutcome(resolution);
    EXPECT_EQ(line.warning, c.warning);
    EXPECT_EQ(line.text, c.text);
  }
}

// The line of an explicit folder names what chose it: the command line's --user_data_root, the environment
// variable VELA_USER_DATA_ROOT, or user_data_root in pugil_hd_port.toml.
TEST(UserDataDescriptionTest, AnExplicitFolderIsSaidToComeFromWhatChoseIt) {
  struct Case {
    const char* source;
    const char* line;
  };
  const Case cases[] = {
      {"command line", "User data: --user_data_root selected"},
      {"environment", "User data: the environment variable VELA_USER_DATA_ROOT selected"},
      {"configuration file", "User data: user_data_root in pugil_hd_port.toml selected"},
  };
  TempFolder temp;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    // Flag values are shared by the whole process, so each pass gets its own guard, created before
    // any flag is set.
    testing::FlagValuesGuard flags;
    const std::string folder = (temp / "chosen").string();
    const std::string source = c.source;
    if (source == "command line") {
      const char* words[] = {"pugil_hd_port", nullptr};
      // Kept in a named string because words[1] points into it during Init. It is gone when this
      // block ends, yet the flag is read after that.
      const std::string word = "--user_data_root=" + folder;
      words[1] = word.c_str();
      vela::cvar::Init(2, words);
    } else if (source == "environment") {
      // The variable is set only while env is in scope, so the environment has to be applied
      // inside this block.
      testing::ScopedEnv env("VELA_USER_DATA_ROOT", folder);
      vela::cvar::ApplyEnvironment();
    } else {
      WriteFile(temp / "pugil_hd_port.toml", "user_data_root = \"" + folder + "\"\n");
      ASSERT_TRUE(vela::cvar::LoadConfig(temp / "pugil_hd_port.toml"));
    }
    // Makes sure the value arrived by the chosen way; otherwise a wrong line below could come from
    // a flag that was never set.
    ASSERT_EQ(vela::cvar::GetFlagByName("user_data_root"), folder);
    // The last field of the request, filled by UserDataRootNamedBy(), carries the source. The
    // folder and the explicit flag are the same in each case, so the line can differ only through
    // it.
    const UserDataResolution resolution =
        ResolveUserDataFolder(UserDataRequest{temp / "game", folder, true, UserDataRootNamedBy()}, {});
    EXPECT_EQ(resolution.outcome, UserDataOutcome::ExplicitRoot);
    EXPECT_EQ(DescribeUserDataOutcome(resolution).text, c.line);
  }
}

TEST(UserDataHelpersTest, DescribeFsErrorAddsTheMessageOnlyForAnError) {
  // An empty error code adds neither a colon nor a message, so callers can pass the code along
  // without testing it first.
  EXPECT_EQ(DescribeFsError("cannot copy the data", {}), "cannot copy the data");
  const std::error_code error = std::make_error_code(std::errc::permission_denied);
  EXPECT_EQ(DescribeFsError("cannot copy the data", error), "cannot copy the data: " + error.message());
}

TEST(UserDataHelpersTest, HasUserFilesCountsAnythingButFolders) {
  TempFolder temp;
  const fs::path root = temp / "root";
  fs::create_directories(root / "a" / "b");
  fs::create_directories(root / "c");
  EXPECT_FALSE(HasUserFiles(root));
  // The target does not exist, but the link itself is an entry the player may have made, so it
  // counts.
  fs::create_symlink(temp / "nowhere", root / "a" / "b" / "link");
  EXPECT_TRUE(HasUserFiles(root));
  fs::remove(root / "a" / "b" / "link");
  // A link to a folder of empty folders is still a link, not a folder of the tree.
  fs::create_directory_symlink(root / "c", root / "a" / "dir_link");
  EXPECT_TRUE(HasUserFiles(root));
  fs::remove(root / "a" / "dir_link");
  // The file is empty: what matters is that it exists, not its size.
  WriteFile(root / "c" / "deep.txt", "");
  EXPECT_TRUE(HasUserFiles(root));
  // A folder that cannot be opened may hold anything.
  EXPECT_TRUE(HasUserFiles(temp / "missing"));
}

TEST(UserDataHelpersTest, InventoryListsEveryEntryInPathOrder) {
  TempFolder temp;
  const fs::path root = temp / "root";
  WriteFile(root / "B.txt", "bb");
  WriteFile(root / "a" / "c.txt", "ccc");
  WriteFile(root / "A.txt", "a");
  fs::create_symlink("A.txt", root / "link");
  MakeFifo(root / "pipe");
  // Starts with a leftover entry to show that the listing replaces the map's content and does not
  // add to it.
  UserDataInventory inventory{{"stale", {}}};
  std::error_code error;
  ASSERT_TRUE(InventoryFolder(root, inventory, error));
  EXPECT_FALSE(error);
  std::vector<std::pair<std::string, UserDataEntry>> listed;
  for (const auto& [path, entry] : inventory) listed.emplace_back(path.string(), entry);
  // Capitals sort before small letters, and a folder comes directly before what it holds. Only
  // regular files carry a size; folders, links and the pipe have 0, so a copy is not judged by
  // sizes that depend on the file system.
  const std::vector<std::pair<std::string, UserDataEntry>> expected = {
      {"A.txt", {UserDataEntryKind::File, 1}},   {"B.txt", {UserDataEntryKind::File, 2}},
      {"a", {UserDataEntryKind::Folder, 0}},     {"a/c.txt", {UserDataEntryKind::File, 3}},
      {"link", {UserDataEntryKind::Symlink, 0}}, {"pipe", {UserDataEntryKind::Other, 0}},
  };
  EXPECT_EQ(listed, expected);
  EXPECT_FALSE(InventoryFolder(temp / "missing", inventory, error));
  EXPECT_TRUE(error);
}

TEST(UserDataHelpersTest, CopyFolderTreeNeedsTheTargetsParentAndRefusesAnExistingFile) {
  TempFolder temp;
  WriteFile(temp / "src" / "a.txt", "a");
  std::error_code error;
  // Neither "no" nor anything below it exists. The copy does not build the chain of folders above
  // its target, so a wrong path fails instead of growing new folders.
  EXPECT_FALSE(CopyFolderTree(temp / "src", temp / "no" / "parent", UserDataFileOps{}, error));
  EXPECT_TRUE(error);
  // An existing target folder is accepted, but a file already in it is not overwritten.
  WriteFile(temp / "dst" / "a.txt", "kept");
  EXPECT_FALSE(CopyFolderTree(temp / "src", temp / "dst", UserDataFileOps{}, error));
  EXPECT_TRUE(error);
  EXPECT_EQ(TempFolder::Read((temp / "dst" / "a.txt").string()), "kept");
}

}  // namespace
}  // namespace pugil
