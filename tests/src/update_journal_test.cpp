#include "launcher_kit/update_journal.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/src/support/temp_folder.h"

namespace lumo::update {
namespace {

namespace fs = std::filesystem;
using pugil::testing::ReadFile;
using pugil::testing::TempFolder;
using pugil::testing::WriteFile;

// The line with the check a journal's or the notes' line carries: "|" and its CRC-32 in eight hexadecimal digits.
std::string CheckedLine(const std::string& line) {
  const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(line.data()),
                            static_cast<uInt>(line.size()));
  char digits[9];
  std::snprintf(digits, sizeof(digits), "%08lx", static_cast<unsigned long>(crc & 0xFFFFFFFFul));
  return line + "|" + digits;
}

TEST(UpdateJournalText, ReadsBackWhatItWrites) {
  const UpdateJournal journal{JournalState::BackedUp,
                              {{"pugil_hd_port", true}, {"data/new/b.txt", false}, {"caf\xC3\xA9.txt", true}},
                              {"data/new", "data/new/deeper"}};
  const std::string text = FormatUpdateJournal(journal);
  EXPECT_EQ(text,
            "format=1\nstate=backed-up\nreplaced=pugil_hd_port\nadded=data/new/b.txt\nreplaced=caf\xC3\xA9.txt\n"
            "folder=data/new\nfolder=data/new/deeper\n");
  std::string error = "stale";
  const std::optional<UpdateJournal> read = ParseUpdateJournal(text, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(read->state, JournalState::BackedUp);
  ASSERT_EQ(read->files.size(), 3u);
  EXPECT_EQ(read->files[1].path, "data/new/b.txt");
  EXPECT_FALSE(read->files[1].replaced);
  EXPECT_EQ(read->folders, journal.folders);
  for (const char* state : {"planned", "applied"}) {
    EXPECT_TRUE(ParseUpdateJournal(std::string("format=1\nstate=") + state + "\n", error)) << state;
  }
}

TEST(UpdateJournalText, RefusesAnythingElse) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "The update journal is not of format 1."},
      {"format=1\n", "The update journal is not of format 1."},
      {"format=2\nstate=planned\n", "The update journal is not of format 1."},
      {"format=1\nstate=planned", "The update journal's last line is not ended."},
      {"format=1\nstate=done\n", "The update journal has no valid state."},
      {"format=1\nadded=a\n", "The update journal has no valid state."},
      {"format=1\nstate=planned\nremoved=a\n", "The update journal has an unknown line."},
      {"format=1\nstate=planned\nadded=../a\n", "The update journal lists an unsafe path: ../a."},
      {"format=1\nstate=planned\nadded=/etc/passwd\n", "The update journal lists an unsafe path: /etc/passwd."},
      {"format=1\nstate=planned\nreplaced=a/./b\n", "The update journal lists an unsafe path: a/./b."},
      {"format=1\nstate=planned\nadded=logs/x\n", "The update journal lists an unsafe path: logs/x."},
      {"format=1\nstate=planned\nfolder=lumo-update-recovery\n",
       "The update journal lists an unsafe path: lumo-update-recovery."},
      {"format=1\nstate=planned\nadded=a\r\n", "The update journal lists an unsafe path: a\r."},
      {"format=1\nstate=planned\nadded=\n", "The update journal lists an unsafe path: ."},
      {"format=1\nstate=planned\nadded=a\nreplaced=a\n", "The update journal lists a file twice."},
      {"format=1\nstate=planned\nfolder=d\nfolder=d\n", "The update journal lists a folder twice."},
      {"format=1\nstate=planned\nfolder=d\nadded=d/a\n", "The update journal lists a file after its folders."},
  };
  for (const auto& [text, message] : cases) {
    std::string error;
    EXPECT_FALSE(ParseUpdateJournal(text, error)) << text;
    EXPECT_EQ(error, message) << text;
  }
}

// What the helper writes now: every line but the first with its check, read back the same.
TEST(UpdateJournalText, ACheckedJournalReadsBackWhatItWrites) {
  UpdateJournal journal{JournalState::Applied, {{"a.txt", false}, {"data/b.bin", true}}, {"data"}};
  journal.checked = true;
  const std::string text = FormatUpdateJournal(journal);
  EXPECT_EQ(text.substr(0, 9), "format=1\n");
  std::string error;
  const std::optional<UpdateJournal> read = ParseUpdateJournal(text, error);
  ASSERT_TRUE(read) << error;
  EXPECT_TRUE(read->checked);
  EXPECT_EQ(read->state, JournalState::Applied);
  ASSERT_EQ(read->files.size(), 2u);
  EXPECT_EQ(read->files[1].path, "data/b.bin");
  EXPECT_TRUE(read->files[1].replaced);
  EXPECT_EQ(read->folders, journal.folders);
  EXPECT_EQ(FormatUpdateJournal(*read), text);
}

// A damaged journal: the strict reader refuses it, and what can be read of it is every intact line.
TEST(UpdateJournalText, WhatCanBeReadOfADamagedJournalIsEveryIntactLine) {
  UpdateJournal journal{JournalState::BackedUp,
                        {{"pugil_hd_port", true}, {"data/a.bin", true}, {"data/new.txt", false}},
                        {"data/fresh"}};
  journal.checked = true;
  const std::string whole = FormatUpdateJournal(journal);
  std::string changed = whole;
  changed[changed.find("data/a.bin")] = 'D';  // one byte of a path
  UpdateJournal applied{JournalState::Applied, {}, {}};
  applied.checked = true;
  const std::string applied_line = FormatUpdateJournal(applied).substr(9);  // "state=applied" with its check
  const std::string state_line = whole.substr(9, whole.find('\n', 9) + 1 - 9);
  std::string unchecked_changed = FormatUpdateJournal(UpdateJournal{journal.state, journal.files, journal.folders});
  unchecked_changed[unchecked_changed.find("data/a.bin")] = 'D';
  struct Case {
    const char* what;
    std::string text;
    bool state_known;
    std::vector<std::string> files;
    size_t folders;
  };
  const Case cases[] = {
      {"7 bytes cut off", whole.substr(0, whole.size() - 7), true, {"pugil_hd_port", "data/a.bin", "data/new.txt"}, 0},
      {"cut in the second file", whole.substr(0, whole.find("data/a.bin") + 4), true, {"pugil_hd_port"}, 0},
      {"a changed byte", changed, true, {"pugil_hd_port", "data/new.txt"}, 1},
      {"a changed byte without checks", unchecked_changed, true, {"pugil_hd_port", "Data/a.bin", "data/new.txt"}, 1},
      {"cut in the state line", whole.substr(0, 14), false, {}, 0},
      {"the format line lost", whole.substr(9), true, {"pugil_hd_port", "data/a.bin", "data/new.txt"}, 1},
      {"nothing", "", false, {}, 0},
      // A journal has one state line: of two that differ neither is believed, so that a damaged journal is never
      // read as "applied" (and cleared) where it is to be undone. The same line twice is damage all the same.
      {"a second state line saying applied", whole + applied_line, false,
       {"pugil_hd_port", "data/a.bin", "data/new.txt"}, 1},
      {"a state line saying applied before its own", whole.substr(0, 9) + applied_line + whole.substr(9), false,
       {"pugil_hd_port", "data/a.bin", "data/new.txt"}, 1},
      {"its state line twice", whole + state_line, true, {"pugil_hd_port", "data/a.bin", "data/new.txt"}, 1},
  };
  for (const Case& c : cases) {
    std::string error;
    if (std::string(c.what) != "a changed byte without checks") {
      EXPECT_FALSE(ParseUpdateJournal(c.text, error)) << c.what;
    }
    const SalvagedJournal read = SalvageUpdateJournal(c.text);
    EXPECT_EQ(read.damaged, std::string(c.what) != "a changed byte without checks") << c.what;
    EXPECT_EQ(read.stateKnown, c.state_known) << c.what;
    if (c.state_known) EXPECT_EQ(read.journal.state, JournalState::BackedUp) << c.what;
    std::vector<std::string> files;
    for (const JournalFile& file : read.journal.files) files.push_back(file.path);
    EXPECT_EQ(files, c.files) << c.what;
    EXPECT_EQ(read.journal.folders.size(), c.folders) << c.what;
  }
  const SalvagedJournal intact = SalvageUpdateJournal(whole);
  EXPECT_FALSE(intact.damaged);
  EXPECT_EQ(intact.journal.files.size(), 3u);
}

TEST(UpdateJournalFile, IsReplacedWholeAndLeavesNothingBeside) {
  TempFolder install;
  fs::create_directories(RecoveryFolder(install.path()));
  std::string error;
  UpdateJournal journal{JournalState::Planned, {{"a.txt", false}}, {}};
  ASSERT_TRUE(WriteUpdateJournal(install.path(), journal, error)) << error;
  journal.state = JournalState::Applied;
  ASSERT_TRUE(WriteUpdateJournal(install.path(), journal, error)) << error;
  EXPECT_EQ(ReadFile(JournalPath(install.path())), "format=1\nstate=applied\nadded=a.txt\n");
  // Beside it only the mark that its backups are an unsettled update's, written once, before the first journal.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(RecoveryFolder(install.path()))) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"journal.txt", "unsettled.txt"}));
  EXPECT_EQ(ReadFile(RecoveryFolder(install.path()) / "unsettled.txt"), "format=1\n");
  // Without its folder the journal cannot be written, and says so.
  TempFolder bare;
  EXPECT_FALSE(WriteUpdateJournal(bare.path(), journal, error));
  EXPECT_EQ(error, "Cannot write the update journal.");
}

TEST(SameContent, TellsOneFileOrEqualBytesFromDifferentOnes) {
  TempFolder folder;
  WriteFile(folder / "a", "same bytes");
  WriteFile(folder / "b", "same bytes");
  WriteFile(folder / "c", "other byte");
  WriteFile(folder / "d", "short");
  fs::create_hard_link(folder / "a", folder / "a2");
  EXPECT_TRUE(SameContent(folder / "a", folder / "a2"));
  EXPECT_TRUE(SameContent(folder / "a", folder / "b"));
  EXPECT_FALSE(SameContent(folder / "a", folder / "c"));
  EXPECT_FALSE(SameContent(folder / "a", folder / "d"));
  EXPECT_FALSE(SameContent(folder / "a", folder / "missing"));
  fs::create_directory(folder / "dir");
  EXPECT_FALSE(SameContent(folder / "dir", folder / "dir"));
}

// A roll-back's notes know a file by its size and the SHA-256 of its content; an earlier helper's notes (device,
// file number, size, time of last change) are read as well and written back as they were, so that what an earlier
// roll-back vouched for stays vouched for.
TEST(RestoreNotesText, ReadsBothFormsAndWritesEachBackAsItWas) {
  const std::string digest = "2c26b46b68ffc68ff99b453c1d30413413422d706483bfa0f98a5e886266e7ae";
  RestoreNote by_content;
  by_content.path = "data/a.bin";
  by_content.size = 3;
  by_content.digest = digest;
  RestoreNote earlier;
  earlier.path = "pugil_hd_port";
  earlier.device = 2049;
  earlier.inode = 1311;
  earlier.size = 40;
  earlier.modified = 1700000000123456789u;
  const std::string text = FormatRestoreNotes({by_content, earlier});
  EXPECT_EQ(text, "format=2\n" + CheckedLine("restored=3:" + digest + ":data/a.bin") + "\n" +
                      CheckedLine("restored=2049:1311:40:1700000000123456789:pugil_hd_port") + "\n");
  EXPECT_EQ(ReadRestoreNotes(text), (std::vector<RestoreNote>{by_content, earlier}));
  // An earlier helper's file, "format=1" and its lines, reads the same.
  std::string earlier_text = FormatRestoreNotes({earlier});
  earlier_text.replace(0, 8, "format=1");
  EXPECT_EQ(ReadRestoreNotes(earlier_text), std::vector<RestoreNote>{earlier});

  // Lines that are no note of either form, each with an intact check, as a forger can make one.
  const std::string upper = "2C26B46B68FFC68FF99B453C1D30413413422D706483BFA0F98A5E886266E7AE";
  const std::pair<const char*, std::string> refused[] = {
      {"a digest in capitals", "3:" + upper + ":data/a.bin"},
      {"a digest one digit short", "3:" + digest.substr(1) + ":data/a.bin"},
      {"a digest one digit long", "3:" + digest + "0:data/a.bin"},
      {"no size", ":" + digest + ":data/a.bin"},
      {"a size that is no number", "x3:" + digest + ":data/a.bin"},
      {"no path", "3:" + digest + ":"},
      {"a path outside", "3:" + digest + ":../a.bin"},
      {"an earlier note with a field missing", "2049:1311:40:pugil_hd_port"},
  };
  for (const auto& [what, fields] : refused) {
    EXPECT_TRUE(ReadRestoreNotes("format=2\n" + CheckedLine("restored=" + fields) + "\n").empty()) << what;
  }
  EXPECT_EQ(ReadRestoreNotes("format=2\n" + CheckedLine("restored=3:" + digest + ":data/a.bin") + "\n"),
            std::vector<RestoreNote>{by_content});
}

// The settling observer for one test: each path it is shown, relative to the recovery folder ("." for the folder
// itself); `at_step` may act on a path before the clearing goes on.
class ClearingSteps {
 public:
  explicit ClearingSteps(const fs::path& install, std::function<void(const fs::path&)> at_step = nullptr)
      : folder_(RecoveryFolder(install)) {
    SetSettlingObserver([this, at_step](const fs::path& path) {
      steps_.push_back(path.lexically_relative(folder_).generic_string());
      if (at_step) at_step(path);
    });
  }
  ~ClearingSteps() { SetSettlingObserver(nullptr); }
  const std::vector<std::string>& steps() const { return steps_; }
  size_t Index(const std::string& step) const {
    return size_t(std::find(steps_.begin(), steps_.end(), step) - steps_.begin());
  }

 private:
  fs::path folder_;
  std::vector<std::string> steps_;
};

// A settled update's recovery folder goes backups first, then whatever else was left there (a cut write's
// temporary file, a stray folder), then the mark, the journal and the folder last, so that a clearing cut short
// is still read as the update it was.
TEST(RecoveryFolderClearing, TakesTheBackupsAndLeftoversFirstAndTheJournalLast) {
  TempFolder install;
  const fs::path folder = RecoveryFolder(install.path());
  WriteFile(folder / "backup" / "a.txt", "a");
  WriteFile(folder / "backup" / "many" / "b.txt", "b");
  WriteFile(folder / "journal.txt.new", "format=1\n");
  WriteFile(folder / "stray" / "c.txt", "c");
  WriteFile(folder / "unsettled.txt", "format=1\n");
  WriteFile(folder / "journal.txt", "format=1\nstate=applied\n");
  ClearingSteps clearing(install.path());
  EXPECT_TRUE(ClearRecoveryFolder(install.path()));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder)));
  const std::vector<std::string>& steps = clearing.steps();
  ASSERT_GE(steps.size(), 3u);
  EXPECT_EQ(steps.back(), ".");
  EXPECT_EQ(steps[steps.size() - 2], "journal.txt");
  EXPECT_EQ(steps[steps.size() - 3], "unsettled.txt");
  for (const char* early : {"backup/a.txt", "backup/many/b.txt", "backup/many", "backup", "journal.txt.new",
                            "stray/c.txt", "stray"}) {
    EXPECT_LT(clearing.Index(early), steps.size() - 3) << early;
  }
  EXPECT_LT(clearing.Index("backup"), clearing.Index("journal.txt.new")) << "the backups before anything else";
}

// No recovery folder is a cleared one.
TEST(RecoveryFolderClearing, NoFolderIsClearedAlready) {
  TempFolder install;
  EXPECT_TRUE(ClearRecoveryFolder(install.path()));
}

// A link in the recovery folder's place goes alone: nothing is removed through it.
TEST(RecoveryFolderClearing, ALinkInTheFolderPlaceGoesAloneAndNothingThroughIt) {
  TempFolder install, elsewhere;
  WriteFile(elsewhere / "backup" / "a.txt", "a");
  WriteFile(elsewhere / "journal.txt", "format=1\nstate=applied\n");
  fs::create_directory_symlink(elsewhere.path(), RecoveryFolder(install.path()));
  EXPECT_TRUE(ClearRecoveryFolder(install.path()));
  EXPECT_FALSE(fs::exists(fs::symlink_status(RecoveryFolder(install.path()))));
  EXPECT_EQ(ReadFile(elsewhere / "backup" / "a.txt"), "a");
  EXPECT_EQ(ReadFile(elsewhere / "journal.txt"), "format=1\nstate=applied\n");
}

// A folder that something filled again before it could go is not cleared, and says so.
TEST(RecoveryFolderClearing, AFolderThatCannotGoAtTheEndIsNotCleared) {
  TempFolder install;
  const fs::path folder = RecoveryFolder(install.path());
  WriteFile(folder / "backup" / "a.txt", "a");
  WriteFile(folder / "journal.txt", "format=1\nstate=applied\n");
  ClearingSteps clearing(install.path(), [&](const fs::path& path) {
    if (path == folder) WriteFile(folder / "late.txt", "late");
  });
  EXPECT_FALSE(ClearRecoveryFolder(install.path()));
  EXPECT_EQ(ReadFile(folder / "late.txt"), "late");
  EXPECT_FALSE(fs::exists(folder / "journal.txt"));
}

}  // namespace
}  // namespace lumo::update
