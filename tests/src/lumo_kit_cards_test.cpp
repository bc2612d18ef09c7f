/*
 * Draws the launcher kit's status, task, sponsor and achievement cards and checks their heights,
 * their clicks and the texts they ask to have translated. The fixture's launcher has one page that
 * calls whatever draw_ holds at that moment, so HeightOf can swap in a widget, run a frame and
 * measure how far the cursor moved. The translator is a process-wide setting: the fixture installs
 * a recording one after clearing its set, and removes it in the destructor.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/pickers.h"
#include "launcher_kit/task.h"
#include "os/dialogs.h"
#include "tests/src/lumo_kit_harness.h"

namespace {

using lumo_test::Harness;
using lumo_test::LastItem;
using lumo_test::MemoryStore;

// The translator is a plain function pointer with no room for state, so the set is static. Being a
// set, it counts a text as 0 or 1 however often it was asked for.
std::set<std::string>& Asked() {
  static std::set<std::string> asked;
  return asked;
}

// Returns the pointer it was given, so recording changes no text and no measured height. The text
// must not be null, as a std::string is built from it.
const char* Recording(const char* text) {
  Asked().insert(text);
  return text;
}

class LumoKitCards : public ::testing::Test {
 protected:
  LumoKitCards() : launcher_(lumo_test::OnePage(&store_, &draw_)) {
    Asked().clear();
    lumo::SetTranslator(&Recording);
  }
  ~LumoKitCards() override { lumo::SetTranslator(nullptr); }

  // The height a widget takes, drawn in a page of the launcher.
  float HeightOf(const std::function<void(lumo::Ui&)>& widget) {
    float height = 0.0f;
    // This lambda refers to locals of HeightOf, so draw_ must get a new value before a test runs
    // another frame itself, as the task and sponsor tests do.
    draw_ = [&](lumo::Ui& ui) {
      const float top = ImGui::GetCursorScreenPos().y;
      widget(ui);
      height = ImGui::GetCursorScreenPos().y - top;
    };
    harness_.Frame(launcher_);
    return height;
  }

  // The launcher holds pointers to store_ and draw_, so it is declared last: it is built after
  // them and destroyed before them.
  Harness harness_;
  MemoryStore store_;
  std::function<void(lumo::Ui&)> draw_;
  lumo::Launcher launcher_;
};

TEST_F(LumoKitCards, StatusCardGrowsWithItsDetailOnlyWithoutAProgressBar) {
  const std::string detail(600, 'w');
  const float plain = HeightOf([](lumo::Ui& ui) { ui.StatusCard(lumo::StatusKind::Ok, "Game files ready", nullptr, -1); });
  const float wrapped =
      HeightOf([&](lumo::Ui& ui) { ui.StatusCard(lumo::StatusKind::Warning, "Missing", detail.c_str(), -1); });
  const float bar =
      HeightOf([&](lumo::Ui& ui) { ui.StatusCard(lumo::StatusKind::Busy, "Installing", detail.c_str(), 0.5f); });
  // 10 + 17 + 6 + 15 + 10 for the card, 6 below it and the spacing of the empty item.
  EXPECT_NEAR(plain, 58.0f + 6.0f + 6.0f, 0.5f);
  // The plain card's 70 already includes one 15-high detail line, so a height above 85 means the
  // 600 letters took more than one further line.
  EXPECT_GT(wrapped, plain + 15.0f);
  // The same 600 letters leave the height at 70 here, because a card with a progress bar does not
  // grow with its detail.
  EXPECT_NEAR(bar, plain, 0.5f);
  EXPECT_EQ(Asked().count("Installing"), 1u);
  EXPECT_EQ(Asked().count(detail), 1u);
}

TEST_F(LumoKitCards, TaskProgressShowsWhileTheTaskRunsAndCancelSetsTheFlagOnce) {
  lumo::Task task;
  // A task that was not started draws nothing at all, so not even the item spacing is added.
  EXPECT_EQ(HeightOf([&](lumo::Ui& ui) { EXPECT_FALSE(ui.TaskProgress(task)); }), 0.0f);

  std::atomic<bool> release{false};
  ASSERT_TRUE(task.Start("Copying game files", [&](lumo::Task& self) {
    self.total = 4;
    self.done = 1;
    while (!self.cancel_requested.load() && !release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::string();
  }));
  ImRect cancel;
  bool shown = false;
  draw_ = [&](lumo::Ui& ui) {
    shown = ui.TaskProgress(task);
    // The last item TaskProgress draws is its Cancel button; its rectangle is known only after a
    // frame has run.
    cancel = LastItem();
  };
  harness_.Frame(launcher_);
  EXPECT_TRUE(shown);
  EXPECT_EQ(Asked().count("Copying game files"), 1u);
  EXPECT_EQ(Asked().count("Cancel"), 1u);
  harness_.Click(launcher_, cancel.GetCenter());
  EXPECT_TRUE(task.cancel_requested.load());
  while (task.state.load() == lumo::Running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The job returns the same value as the one in the next test, which ends as Succeeded; the
  // cancel flag makes the difference.
  EXPECT_EQ(task.Finish(), lumo::Cancelled);
  harness_.Frame(launcher_);
  EXPECT_FALSE(shown);
  release = true;
}

TEST_F(LumoKitCards, TaskProgressWithUnknownTotalShowsOnlyTheStatus) {
  lumo::Task task;
  std::atomic<bool> release{false};
  ASSERT_TRUE(task.Start("Checking", [&](lumo::Task&) {
    while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return std::string();
  }));
  // A negative progress stands for an unknown total, since this job sets neither total nor done.
  EXPECT_LT(task.Progress(), 0.0f);
  bool shown = false;
  draw_ = [&](lumo::Ui& ui) { shown = ui.TaskProgress(task); };
  harness_.Frame(launcher_);
  harness_.Frame(launcher_);
  EXPECT_TRUE(shown);
  // The worker reads release by reference, so the loop below must see it finish before the test
  // returns.
  release = true;
  while (task.state.load() == lumo::Running) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(task.Finish(), lumo::Succeeded);
}

TEST_F(LumoKitCards, SponsorCardNeedsAUrlAndOpensIt) {
  // Stands in for the real desktop, so clicks are recorded instead of opening a browser. It is a
  // local, hence the reset to null at the end.
  pugil::os::RecordingDesktop desktop;
  lumo::SetDesktopForTesting(&desktop);
  EXPECT_EQ(HeightOf([](lumo::Ui& ui) { ui.SponsorCard("Support the port.", "Thank you."); }), 0.0f);

  launcher_.config.sponsor_url = "https://sponsors.example.org/pugil";
  launcher_.config.sponsor_label = "Sponsor";
  ImVec2 pos;
  float width = 0.0f;
  float height = 0.0f;
  draw_ = [&](lumo::Ui& ui) {
    pos = ImGui::GetCursorScreenPos();
    width = ImGui::GetContentRegionAvail().x;
    ui.SponsorCard("Support the port.", "Thank you.");
    height = ImGui::GetCursorScreenPos().y - pos.y;
  };
  harness_.Frame(launcher_);
  // Padding 12 on both sides of a 53-high column (button 34, gap 4, link 15), 6 below, then the item spacing.
  EXPECT_NEAR(height, 24.0f + 53.0f + 6.0f + 6.0f, 0.5f);
  const float label = ImGui::GetFont()->CalcTextSizeA(18.0f, FLT_MAX, 0.0f, "Sponsor").x;
  const float button_width = 48.0f + label;
  // The button ends 12 from the card's right edge, so its centre is half its width further left;
  // 12 + 17 is the middle of its 34 height.
  harness_.Click(launcher_, ImVec2(pos.x + width - 12.0f - button_width / 2, pos.y + 12.0f + 17.0f));
  // The link under the button shows the address without its scheme.
  EXPECT_EQ(Asked().count("Sponsor"), 1u);
  // The link starts 34 + 4 = 38 below the padding, and 7 more is about the middle of its 15
  // height.
  harness_.Click(launcher_, ImVec2(pos.x + width - 12.0f - button_width / 2, pos.y + 12.0f + 38.0f + 7.0f));
  EXPECT_EQ(desktop.opened, (std::vector<std::string>{"https://sponsors.example.org/pugil",
                                                      "https://sponsors.example.org/pugil"}));
  lumo::SetDesktopForTesting(nullptr);
}

TEST_F(LumoKitCards, AchievementGridUsesTwoColumnsOnlyAbove700) {
  // Two cards fit on one line at 701 wide, 104 high; at 700, or with one column allowed, they
  // stack to 208.
  struct Case {
    float width;
    int max_columns;
    float height;
  };
  // Two cards: 86 high each with 6 below a line, plus the item spacing.
  const Case cases[] = {{701.0f, 2, 86 + 6 + 6 + 6}, {700.0f, 2, 2 * (86 + 6 + 6 + 6)}, {701.0f, 1, 2 * (86 + 6 + 6 + 6)}};
  const std::vector<lumo::AchievementItem> items = {{0, "First Blood", "Win a fight.", "", 10, true},
                                                    {0, "Secret", "Beat Gorrath.", "???", 50, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    float height = 0.0f;
    harness_.Run([&] {
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(c.width, 600));
      // The grid is drawn outside the launcher's frame, so its style is set by hand: without
      // padding the grid gets exactly the window's width, and the spacing of 6 is part of the
      // expected heights.
      ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
      ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 6));
      ImGui::Begin("grid", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoScrollbar);
      const float top = ImGui::GetCursorScreenPos().y;
      launcher_.ui.AchievementGrid(items, c.max_columns);
      height = ImGui::GetCursorScreenPos().y - top;
      ImGui::End();
      ImGui::PopStyleVar(2);
    });
    EXPECT_NEAR(height, c.height, 0.5f);
  }
  // The locked card with a locked description shows it; points and names are drawn.
  EXPECT_EQ(Asked().count("???"), 1u);
  EXPECT_EQ(Asked().count("Beat Gorrath."), 0u);
  EXPECT_EQ(Asked().count("UNLOCKED"), 1u);
  EXPECT_EQ(Asked().count("50 G"), 0u);  // points are not translated
}

TEST_F(LumoKitCards, LockedAchievementWithoutLockedTextShowsItsDescription) {
  // Only the frame matters here, for the texts it asks for; the height is ignored.
  HeightOf([](lumo::Ui& ui) { ui.AchievementCard({0, "Veteran", "Play 100 fights.", "", 0, false}, 0); });
  EXPECT_EQ(Asked().count("Play 100 fights."), 1u);
  EXPECT_EQ(Asked().count("UNLOCKED"), 0u);
}

TEST_F(LumoKitCards, AchievementSummaryNamesPointsOnlyWhenThereAreAny) {
  HeightOf([](lumo::Ui& ui) { ui.AchievementSummary(1, 12, 0, 0); });
  EXPECT_EQ(Asked().count("%d / %d unlocked"), 1u);
  // The set keeps growing within a test, so this absence must be checked before the second summary
  // is drawn. The formats are looked up with their placeholders, before any number is filled in.
  EXPECT_EQ(Asked().count("%d / %d unlocked     %d / %d G"), 0u);
  HeightOf([](lumo::Ui& ui) { ui.AchievementSummary(1, 12, 10, 200); });
  EXPECT_EQ(Asked().count("%d / %d unlocked     %d / %d G"), 1u);
}

}  // namespace
