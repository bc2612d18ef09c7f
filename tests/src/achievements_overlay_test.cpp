/*
 * These tests drive the achievement list, the toast that announces unlocks and the overlay that
 * shows the list, all without a real screen. An unlock goes from the manager to its callbacks, and
 * the list is built from the manager's state, sorted and summed. The toast and the overlay take
 * their time from clocks that the tests set, so fades and queue order can be checked at exact
 * moments. Work asked of the overlay, such as closing, takes effect in the next drawer frame,
 * which is why the tests draw a frame before they look at the result. One modal dialog is active
 * at a time, and that state is shared by the whole process.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/vela/kernel/achievement_manager.h"
#include "runtime/vela/runtime.h"
#include "runtime/vela/ui/imgui_shim.h"
#include "src/achievements_overlay.h"
#include "tests/src/overlay_test_support.h"

namespace pugil {
namespace {

using vela::system::AchievementEvent;
using vela::system::AchievementInfo;
using vela::system::AchievementManager;

// Turns milliseconds into the nanoseconds that Step and the toast's clock count in: 4500 * kMs is
// 4.5 s.
constexpr int64_t kMs = 1'000'000;

AchievementInfo Achievement(uint32_t id, std::string name, uint32_t score, std::string description = "done",
                            std::string locked = "") {
  AchievementInfo info;
  info.id = id;
  info.name = std::move(name);
  info.gamerscore = score;
  info.description = std::move(description);
  info.locked_description = std::move(locked);
  return info;
}

// --- Manager and list -------------------------------------------------------------------------------------------

TEST(AchievementManagerTest, UnlockTellsEveryCallbackOnceAndOnlyForDefinedAchievements) {
  AchievementManager manager;
  manager.SetAchievements({Achievement(1, "First", 10), Achievement(2, "Second", 20)});
  std::vector<std::string> told;
  const uint64_t a = manager.RegisterNotificationCallback([&](const AchievementEvent& e) { told.push_back("a " + e.achievement.name); });
  manager.RegisterNotificationCallback([&](const AchievementEvent& e) { told.push_back("b " + e.achievement.name); });
  EXPECT_TRUE(manager.Unlock(2));
  // The second unlock of id 2 changes nothing and answers false, as does id 9, which is not
  // defined. Neither adds a line to `told`.
  EXPECT_FALSE(manager.Unlock(2));
  EXPECT_FALSE(manager.Unlock(9));
  // From here only the second callback is left, so unlocking id 1 adds "b First" and no "a First".
  manager.UnregisterCallback(a);
  EXPECT_TRUE(manager.Unlock(1));
  EXPECT_EQ(told, (std::vector<std::string>{"a Second", "b Second", "b First"}));
  EXPECT_TRUE(manager.IsUnlocked(1));
  // Restoring adds to what is unlocked already and takes an id without a definition, so 7 joins 1
  // and 2. It must not be announced, or `told` would be the wrong witness for new unlocks.
  manager.RestoreUnlocked({7});
  EXPECT_EQ(manager.UnlockedIds(), (std::vector<uint32_t>{1, 2, 7}));
}

TEST(AchievementListTest, SortedByIdWithStateAndSummedScores) {
  AchievementManager manager;
  // Id 0x80000001 comes first here and would also sort first if ids were compared as signed
  // numbers. The two entries with id 3 are given in the order they must keep.
  manager.SetAchievements({Achievement(0x80000001u, "High", 50), Achievement(3, "Three", 15),
                           Achievement(1, "One", 5), Achievement(3, "Three again", 1)});
  manager.Unlock(3);
  manager.Unlock(0x80000001u);
  std::vector<AchievementEntry> list = BuildAchievementList(manager);
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].info.name, "One");
  EXPECT_EQ(list[1].info.name, "Three");
  EXPECT_EQ(list[2].info.name, "Three again");  // stable for equal ids
  EXPECT_EQ(list[3].info.name, "High");         // unsigned order
  EXPECT_FALSE(list[0].unlocked);
  EXPECT_TRUE(list[1].unlocked && list[2].unlocked && list[3].unlocked);
  AchievementSummary summary = SummarizeAchievements(list);
  EXPECT_EQ(summary.unlocked, 3u);
  EXPECT_EQ(summary.total, 4u);
  // Both entries with id 3 count as unlocked by the one call: 50 + 15 + 1 = 66, and the locked
  // entry's 5 makes the total 71.
  EXPECT_EQ(summary.unlocked_gamerscore, 66u);
  EXPECT_EQ(summary.total_gamerscore, 71u);
  AchievementSummary empty = SummarizeAchievements({});
  EXPECT_EQ(empty.total + empty.unlocked + empty.total_gamerscore + empty.unlocked_gamerscore, 0u);
}

TEST(AchievementsOverlaySizeTest, BoundsPerAxis) {
  struct Case {
    ImVec2 display;
    ImVec2 size;
  };
  // The expected sizes fit 70 % of the display, held between 420 x 320 and 560 x 460 and then to
  // the display less 32. A width of 700 gives 490; 500 gives 350, raised to 420; 430 also starts
  // at 420 but is cut to 398. A display smaller than the margin gives 0, not a negative size.
  for (const Case& c : {Case{{1280, 720}, {560, 460}}, Case{{700, 500}, {490, 350}}, Case{{500, 400}, {420, 320}},
                        Case{{430, 300}, {398, 268}}, Case{{20, 10}, {0, 0}}}) {
    ImVec2 size = AchievementsOverlaySize(c.display);
    EXPECT_FLOAT_EQ(size.x, c.size.x) << c.display.x;
    EXPECT_FLOAT_EQ(size.y, c.size.y) << c.display.y;
  }
}

// --- Toast ------------------------------------------------------------------------------------------------------

class AchievementToastTest : public ::testing::Test, protected testing::HostFixtureBase {
 protected:
  std::unique_ptr<vela::ui::ImGuiDrawer> drawer_ = MakeDrawer();
  AchievementToast* toast_ = new AchievementToast(drawer_.get(), nullptr, nullptr);
};

TEST_F(AchievementToastTest, ToastsFollowEachOtherEachShownForItsOwnTime) {
  // All three are queued before the first Step, so their times on screen must come from the steps
  // and not from when they were notified.
  for (uint32_t id : {1u, 2u, 3u}) toast_->Notify({Achievement(id, "A" + std::to_string(id), 10)});
  EXPECT_EQ(toast_->queued(), 3u);
  auto shown = [&](int64_t ms) {
    auto s = toast_->Step(ms * kMs);
    return s ? s->achievement.name : std::string("-");
  };
  EXPECT_EQ(shown(1000), "A1");   // the first starts at its first frame on screen
  EXPECT_EQ(shown(5499), "A1");
  EXPECT_EQ(shown(5500), "A2");   // 4.5 s later the next starts now
  EXPECT_EQ(shown(9999), "A2");
  EXPECT_EQ(shown(20000), "A3");  // a late frame: the third starts at that frame, not before
  EXPECT_EQ(shown(24499), "A3");
  EXPECT_EQ(shown(24500), "-");
  EXPECT_EQ(toast_->queued(), 0u);
}

TEST_F(AchievementToastTest, OpacityFadesInAndOut) {
  toast_->Notify({Achievement(1, "A", 10)});
  struct Case {
    int64_t ms;
    float opacity;
  };
  // The first Step starts the toast, here at 0, so the times in the cases are also the toast's
  // age.
  toast_->Step(0);
  // The values fit a fade-in over 300 ms and a fade-out over the last 500 of 4500 ms: 150 / 300 =
  // 0.5, (4500 - 4250) / 500 = 0.5 and (4500 - 4400) / 500 = 0.2.
  for (const Case& c : {Case{0, 0.0f}, Case{150, 0.5f}, Case{300, 1.0f}, Case{2000, 1.0f}, Case{4000, 1.0f},
                        Case{4250, 0.5f}, Case{4400, 0.2f}}) {
    auto s = toast_->Step(c.ms * kMs);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->opacity, c.opacity, 1e-4) << c.ms;
  }
}

TEST_F(AchievementToastTest, NotifyFromAnotherThreadAndDrawWithoutAnIcon) {
  int64_t now = 0;
  toast_->SetClock([&] { return now; });
  // The join makes sure the toast is queued before the first frame, so the test covers a notify
  // from another thread without depending on timing.
  std::thread([&] { toast_->Notify({Achievement(5, "Far away", 25)}); }).join();
  drawer_->Frame();
  now = 200 * kMs;
  drawer_->Frame();
  // 5000 ms is past the toast's 4500, counted from the first frame at 0, so this frame takes it
  // off the queue.
  now = 5000 * kMs;
  drawer_->Frame();
  EXPECT_EQ(toast_->queued(), 0u);
}

// --- Overlay ----------------------------------------------------------------------------------------------------

class AchievementsOverlayTest : public ::testing::Test, protected testing::HostFixtureBase {
 protected:
  AchievementsOverlayTest() {
    drawer_->SetClock([this] { return now_; });
    manager_.SetAchievements({Achievement(1, "One", 10, "Won a round", "Win a round"),
                              Achievement(2, "Two", 20, "Shown once unlocked", "")});
    manager_.Unlock(1);
  }
  // The overlay lives in the drawer, so the opener lets go of it while the drawer still exists.
  // The drawer goes next, before the members it works with.
  ~AchievementsOverlayTest() override {
    opener_.Destroy();
    drawer_.reset();
  }
  void Frame() {
    // The drawer's clock moves only here, one sixtieth of a second for each frame, so the run does
    // not depend on real time.
    now_ += 1.0 / 60.0;
    drawer_->Frame();
  }
  AchievementsOverlayOpener::Parts Parts() { return {drawer_.get(), immediate_.get(), &runtime_, &manager_}; }

  double now_ = 0.0;
  std::unique_ptr<vela::ui::ImGuiDrawer> drawer_ = MakeDrawer();
  std::unique_ptr<vela::ui::ImmediateDrawer> immediate_ = vela::ui::CreateMemoryImmediateDrawer();
  vela::Runtime runtime_{"", "", "", "", ""};
  AchievementManager manager_;
  AchievementsOverlayOpener opener_;
};

TEST_F(AchievementsOverlayTest, TheOverlayDrawsTheListAndScrollsHeadless) {
  opener_.Open(Parts());
  ASSERT_NE(opener_.overlay(), nullptr);
  EXPECT_EQ(ActiveModalDialog.load(), opener_.overlay());
  Frame();
  // The stick is held at 0.9 and not released, so both frames that follow see it as down.
  vela::ui::imgui_shim::AddKeyAnalogEvent(drawer_->GetIO(), vela::ui::imgui_shim::Key_GamepadLStickDown, true, 0.9f);
  Frame();
  Frame();
  EXPECT_NE(opener_.overlay(), nullptr);
}

TEST_F(AchievementsOverlayTest, TheToggleOpensClosesAndRefusesWhileAnotherModalIsOpen) {
  opener_.Toggle(Parts());
  AchievementsOverlay* overlay = opener_.overlay();
  ASSERT_NE(overlay, nullptr);
  Frame();
  opener_.Toggle(Parts());  // asks the open overlay to close
  EXPECT_TRUE(overlay->close_requested());
  // The close request is carried out in this frame. `overlay` dangles from here on, so the test
  // asks the opener instead.
  Frame();
  EXPECT_EQ(opener_.overlay(), nullptr) << "the drawer deleted it and its close callback ran";
  EXPECT_EQ(ActiveModalDialog.load(), nullptr);

  struct Other final : ModalDialog {
    using ModalDialog::ModalDialog;
    void DrawContent(ImGuiIO&) override {}
  };
  // Building another modal dialog is enough to make it the active one; while it exists, Toggle
  // opens nothing.
  auto other = std::make_unique<Other>(drawer_.get());
  opener_.Toggle(Parts());
  EXPECT_EQ(opener_.overlay(), nullptr);
  other.reset();
  opener_.Open({drawer_.get(), immediate_.get(), &runtime_, nullptr});
  EXPECT_EQ(opener_.overlay(), nullptr) << "no achievement manager";
}

TEST_F(AchievementsOverlayTest, ShowAchievementsCallbackIsCalledWhenSet) {
  int calls = 0;
  SetShowAchievementsCallback([&] { ++calls; });
  EXPECT_TRUE(CallShowAchievementsCallback());
  // Clearing the callback also keeps the lambda, which refers to the local `calls`, from outliving
  // this test.
  SetShowAchievementsCallback(nullptr);
  EXPECT_FALSE(CallShowAchievementsCallback());
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace pugil
