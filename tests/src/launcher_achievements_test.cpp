/*
 * Checks how the achievements page builds, caches and lists the records of an achievement manager.
 * The fixture draws the page through a one-page launcher and gives it a factory that notes each
 * requested language ID in built_, so a test can count builds over several frames while cached_
 * carries the result between them. What was drawn is read back from the texts sent to the
 * recording translator. The last two tests skip the page and construct the records from an empty
 * folder, to check the failed load and what it logs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/vela/kernel/achievement_manager.h"
#include "runtime/vela/logging.h"
#include "src/launcher/achievements_page.h"
#include "src/launcher_achievements.h"
#include "tests/src/launcher_page_test_support.h"
#include "tests/src/lumo_kit_harness.h"
#include "tests/src/settings_test_support.h"
#include "tests/src/support/temp_folder.h"

namespace {

using launcher_page_test::RecordText;
using launcher_page_test::TextRecorded;

// Both descriptions derive from the name: "A1" gives "A1 done" and "A1 hidden", so a test can tell
// which of the two reached an item.
vela::system::AchievementInfo Achievement(uint32_t id, const char* name, uint32_t points) {
  vela::system::AchievementInfo info;
  info.id = id;
  info.name = name;
  info.description = std::string(name) + " done";
  info.locked_description = std::string(name) + " hidden";
  info.gamerscore = points;
  return info;
}

// The member order matters. The launcher takes the addresses of store_ and draw_, so both come
// before it and outlive it; draw_ gets its function later, in the constructor body. cached_
// follows manager_, so the records go before the manager they were built with.
class LauncherAchievementsPage : public ::testing::Test {
 protected:
  LauncherAchievementsPage() : launcher_(lumo_test::OnePage(&store_, &draw_)) {
    lumo::SetTranslator(RecordText);
    launcher_page_test::RecordedTexts().clear();
    std::vector<vela::system::AchievementInfo> list;
    // The IDs go in from 12 down to 1, so items that come out in ID order were sorted and did not
    // just keep the order they were added in.
    for (uint32_t id = 12; id >= 1; --id) list.push_back(Achievement(id, ("A" + std::to_string(id)).c_str(), 10));
    manager_.SetAchievements(list);
    draw_ = [this](lumo::Ui& ui) {
      pugil::DrawAchievements(ui, ready_, language_, cached_, [this](int32_t id) {
        built_.push_back(id);
        return std::make_unique<pugil::LauncherAchievements>(manager_, id);
      });
    };
  }
  // The translator is global, so it is reset here to keep it from recording for later tests.
  ~LauncherAchievementsPage() override { lumo::SetTranslator(nullptr); }
  void Frame() { harness_.Frame(launcher_); }

  lumo_test::Harness harness_;
  lumo_test::MemoryStore store_;
  std::function<void(lumo::Ui&)> draw_;
  lumo::Launcher launcher_;
  vela::system::AchievementManager manager_;
  std::unique_ptr<pugil::LauncherAchievements> cached_;
  std::vector<int32_t> built_;
  bool ready_ = true;
  int32_t language_ = 1;
};

TEST_F(LauncherAchievementsPage, WithoutGameFilesShowsTheInstallHintAndBuildsNothing) {
  ready_ = false;
  Frame();
  EXPECT_TRUE(TextRecorded("Install the game to see its achievements."));
  EXPECT_TRUE(built_.empty());
  ready_ = true;
  // The frame without game files must not leave an empty result behind: once they are ready, the
  // same page builds for language 1.
  Frame();
  EXPECT_EQ(built_, std::vector<int32_t>{1});
}

TEST_F(LauncherAchievementsPage, BuildsOncePerLanguageIdAndListsRecordsById) {
  // Two of twelve achievements at 10 points each give the totals below: 20 of 120. Items count
  // from 0, so items[2] is ID 3 (unlocked) and items[3] is ID 4 (locked).
  manager_.RestoreUnlocked({3, 5});
  Frame();
  Frame();
  EXPECT_EQ(built_, std::vector<int32_t>{1});
  ASSERT_TRUE(cached_ && cached_->ok);
  // The translator sees the format string before its numbers are filled in, so the placeholders
  // are what is looked for.
  EXPECT_TRUE(TextRecorded("%d / %d unlocked"));
  EXPECT_FALSE(TextRecorded("%dG / %dG"));  // the points are never translated
  const std::vector<lumo::AchievementItem> items = pugil::MakeAchievementItems(*cached_);
  ASSERT_EQ(items.size(), 12u);
  EXPECT_EQ(items[0].name, "A1");
  EXPECT_EQ(items[0].locked_description, "A1 hidden");
  EXPECT_EQ(items[0].points, 10);
  EXPECT_TRUE(items[2].unlocked);
  EXPECT_FALSE(items[3].unlocked);
  EXPECT_EQ(items[0].icon, ImTextureID(0));  // no runtime, no icon
  const pugil::AchievementTotals totals = pugil::SummarizeAchievements(cached_->records);
  EXPECT_EQ(totals.unlocked, 2u);
  EXPECT_EQ(totals.total, 12u);
  EXPECT_EQ(totals.unlocked_gamerscore, 20u);
  EXPECT_EQ(totals.total_gamerscore, 120u);
  // The cached records belong to language 1, so a change to 4 makes the next frame build once more
  // and replace them.
  language_ = 4;  // French
  Frame();
  EXPECT_EQ(built_, (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(cached_->language, 4);
}

TEST_F(LauncherAchievementsPage, AnEmptyListCountsAsUnreadableAndIsNotRetriedEveryFrame) {
  manager_.SetAchievements({});
  Frame();
  // The failed result is cached like a good one, so the second frame adds no build.
  Frame();
  EXPECT_TRUE(TextRecorded("The achievements could not be read from the game files."));
  EXPECT_EQ(built_.size(), 1u);
}

TEST(LauncherAchievements, GameFolderWithoutTheExecutableGivesNoRuntimeAndNoRecords) {
  pugil::testing::FlagValuesGuard flags;  // the achievements runtime sets the console language flag
  pugil::testing::TempFolder folder;
  pugil::LauncherAchievements achievements(folder.path(), folder.path(), 4, nullptr);
  EXPECT_FALSE(achievements.ok);
  EXPECT_FALSE(achievements.runtime);
  EXPECT_TRUE(achievements.records.empty());
  EXPECT_EQ(achievements.language, 4);
}

// The launcher reads the achievements with a runtime of its own; the session's log must not take that for a
// launch of the game, or the Bug Report page later offers a launcher-only session as the last gameplay.
TEST(LauncherAchievements, ReadingThemDoesNotMarkTheSessionAsAGameLaunch) {
  pugil::testing::FlagValuesGuard flags;
  pugil::testing::TempFolder folder;
  auto sink = std::make_shared<vela::LogCaptureSink>();
  sink->set_pattern("%v");
  vela::AddSink(sink);
  { pugil::LauncherAchievements achievements(folder.path(), folder.path(), 1, nullptr); }
  // The records were destroyed at the end of the inner block, so lines logged during their
  // teardown are captured too.
  vela::RemoveSink(sink);
  for (const auto& line : sink->Lines()) EXPECT_EQ(line.text.find("Guest memory arena mapped"), std::string::npos);
}

}  // namespace
