#include "launcher_kit/update_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/src/support/temp_folder.h"

namespace lumo::update {
namespace {

namespace fs = std::filesystem;
using pugil::testing::ReadFile;
using pugil::testing::TempFolder;
using pugil::testing::WriteFile;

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

TEST(UpdateJournalFile, IsReplacedWholeAndLeavesNothingBeside) {
  TempFolder install;
  fs::create_directories(RecoveryFolder(install.path()));
  std::string error;
  UpdateJournal journal{JournalState::Planned, {{"a.txt", false}}, {}};
  ASSERT_TRUE(WriteUpdateJournal(install.path(), journal, error)) << error;
  journal.state = JournalState::Applied;
  ASSERT_TRUE(WriteUpdateJournal(install.path(), journal, error)) << error;
  EXPECT_EQ(ReadFile(JournalPath(install.path())), "format=1\nstate=applied\nadded=a.txt\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(RecoveryFolder(install.path())), fs::directory_iterator()), 1);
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

}  // namespace
}  // namespace lumo::update
