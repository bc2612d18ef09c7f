#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_kit/launcher_kit.h"
#include "tests/src/lumo_kit_harness.h"

namespace {

using lumo_test::Harness;
using lumo_test::MemoryStore;
using lumo_test::NinePages;

// Centres of the prompt's buttons: the proceeding row over the full-width buttons, counted from the bottom.
struct PromptLayout {
  ImGuiWindow* window;
  ImVec2 Proceeding(int index, int count) const {
    const float inner = window->Size.x - 48.0f;
    const float width = (inner - static_cast<float>(count - 1) * 8.0f) / static_cast<float>(count);
    return ImVec2(window->Pos.x + 24.0f + static_cast<float>(index) * (width + 8.0f) + width / 2, Row(leaving_rows));
  }
  ImVec2 Leaving(int index) const {
    return ImVec2(window->Pos.x + window->Size.x / 2, Row(leaving_rows - 1 - index));
  }
  // Rows of 34 with 6 between them, the last one 20 above the bottom.
  float Row(int rows_below) const {
    return window->Pos.y + window->Size.y - 20.0f - 17.0f - static_cast<float>(rows_below) * 40.0f;
  }
  int leaving_rows;
};

class LumoKitPlay : public ::testing::Test {
 protected:
  lumo::FrameResult Frame() { return harness_.Frame(*launcher_); }
  void Build() { launcher_.emplace(std::move(config_)); }
  // The prompt after it has been laid out.
  PromptLayout Prompt(int leaving_rows) {
    Frame();
    Frame();
    ImGuiWindow* window = lumo_test::Window("##lumo_prompt");
    EXPECT_NE(window, nullptr);
    EXPECT_TRUE(window && window->Active);
    return {window, leaving_rows};
  }

  Harness harness_;
  MemoryStore store_;
  lumo::LauncherConfig config_ = NinePages(&store_);
  std::optional<lumo::Launcher> launcher_;
};

TEST_F(LumoKitPlay, SaveRunsTheStoreAndTheExtraStepAndTellsTheOutcome) {
  struct Case {
    bool with_store;
    bool store_ok;
    int on_save;  // -1 none, 0 fails, 1 succeeds
    bool result;
  };
  const Case cases[] = {{true, true, -1, true},  {true, false, -1, false}, {true, true, 0, false},
                        {true, true, 1, true},   {true, false, 1, false},  {false, false, 1, false},
                        {false, false, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.with_store << c.store_ok << c.on_save);
    MemoryStore store;
    store.save_result = c.store_ok;
    int extra_runs = 0;
    lumo::LauncherConfig config;
    config.settings = c.with_store ? &store : nullptr;
    if (c.on_save >= 0) {
      config.on_save = [&, ok = c.on_save == 1] {
        ++extra_runs;
        return ok;
      };
    }
    lumo::Launcher launcher(std::move(config));
    harness_.Frame(launcher);
    EXPECT_EQ(launcher.Save(), c.result);
    EXPECT_EQ(store.saves, c.with_store ? 1 : 0);
    EXPECT_EQ(extra_runs, c.on_save >= 0 ? 1 : 0);
    EXPECT_EQ(launcher.status_text, c.result ? "Settings saved." : "Could not save the settings.");
    EXPECT_NEAR(launcher.status_until - ImGui::GetTime(), c.result ? 3.0 : 6.0, 1e-6);
  }
}

// The store's sentence replaces the usual text after a save, and after a failed one says why; with none the usual
// texts stand.
TEST_F(LumoKitPlay, ASaveNoticeReplacesTheUsualTextAndSaysWhyASaveFailed) {
  const struct {
    bool store_ok;
    const char* notice;
    const char* shown;
  } cases[] = {
      {true, "Settings saved. The old file was kept as settings.toml.bak.",
       "Settings saved. The old file was kept as settings.toml.bak."},
      {true, "", "Settings saved."},
      {false, "Could not save the settings: the folder /mnt/usb/ud cannot be made (/mnt is not writable).",
       "Could not save the settings: the folder /mnt/usb/ud cannot be made (/mnt is not writable)."},
      {false, "", "Could not save the settings."},
  };
  for (const auto& c : cases) {
    MemoryStore store;
    store.save_result = c.store_ok;
    lumo::LauncherConfig config;
    config.settings = &store;
    config.save_notice = [&c] { return std::string(c.notice); };
    lumo::Launcher launcher(std::move(config));
    harness_.Frame(launcher);
    launcher.Save();
    EXPECT_EQ(launcher.status_text, c.shown);
  }
}

TEST_F(LumoKitPlay, RefusedPlayShowsTheMessageAndTheValidPage) {
  lumo::PlayCheck check{false, "Install the game first.", 3};
  config_.play_check = [&] { return check; };
  Build();
  Frame();
  EXPECT_FALSE(launcher_->TryPlay());
  EXPECT_EQ(launcher_->status_text, "Install the game first.");
  EXPECT_NEAR(launcher_->status_until - ImGui::GetTime(), 5.0, 1e-6);
  Frame();
  EXPECT_EQ(launcher_->current_page, 3);

  check = {false, "Sign in first.", 12};
  EXPECT_FALSE(launcher_->TryPlay());
  EXPECT_EQ(launcher_->pending_page, -1);
  EXPECT_EQ(launcher_->status_text, "Sign in first.");

  // Nothing to say and nowhere to go: nothing changes, and Play can be pressed again.
  check = {false, "", -1};
  launcher_->status_text.clear();
  EXPECT_FALSE(launcher_->TryPlay());
  EXPECT_TRUE(launcher_->status_text.empty());
  check = {true, "", -1};
  EXPECT_TRUE(launcher_->TryPlay());
  EXPECT_EQ(store_.saves, 1);
}

TEST_F(LumoKitPlay, SavingOnPlayIsOptionalAndAFailureGoesToStandardError) {
  config_.save_on_play = false;
  Build();
  Frame();
  EXPECT_TRUE(launcher_->TryPlay());
  EXPECT_EQ(store_.saves, 0);

  MemoryStore failing;
  failing.save_result = false;
  lumo::LauncherConfig config = NinePages(&failing);
  lumo::Launcher launcher(std::move(config));
  Frame();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(launcher.TryPlay());  // the game starts anyway
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[lumo-launcher] could not save the settings\n");
  EXPECT_EQ(failing.saves, 1);
  EXPECT_TRUE(launcher.status_text.empty());
}

TEST_F(LumoKitPlay, PromptGetsABackButtonAndEscapeChoosesIt) {
  int played_actions = 0;
  int asks = 0;
  config_.before_play = [&]() -> std::optional<lumo::Prompt> {
    ++asks;
    lumo::Prompt prompt;
    prompt.title = "Online play is on";
    prompt.lines = {"Infinite Time is off online."};
    prompt.buttons = {{"Play anyway", true, true, [&] { ++played_actions; }}, {"Play offline", false, true, {}}};
    return prompt;
  };
  Build();
  EXPECT_EQ(harness_.Tap(*launcher_, 13), lumo::FrameResult::Running);
  ASSERT_TRUE(launcher_->prompt.has_value());
  ASSERT_EQ(launcher_->prompt->buttons.size(), 3u);
  EXPECT_EQ(launcher_->prompt->buttons[2].label, "Back");
  EXPECT_FALSE(launcher_->prompt->buttons[2].proceeds);
  EXPECT_FALSE(launcher_->prompt->buttons[2].primary);
  Prompt(1);
  // Escape chooses Back: the prompt closes, nothing plays, and the launcher does not quit.
  EXPECT_EQ(harness_.Tap(*launcher_, 27), lumo::FrameResult::Running);
  EXPECT_FALSE(launcher_->prompt.has_value());
  EXPECT_EQ(Frame(), lumo::FrameResult::Running);
  EXPECT_EQ(played_actions, 0);
  EXPECT_EQ(asks, 1);
}

TEST_F(LumoKitPlay, AProceedingChoicePlaysWithoutAskingAgain) {
  int played_actions = 0;
  int asks = 0;
  bool ready = true;
  config_.play_check = [&] { return lumo::PlayCheck{ready, ready ? "" : "Wait for the install.", -1}; };
  config_.before_play = [&]() -> std::optional<lumo::Prompt> {
    ++asks;
    lumo::Prompt prompt;
    prompt.title = "Start?";
    prompt.buttons = {{"Start", true, true, [&] { ++played_actions; }}, {"Not now", false, false, {}}};
    return prompt;
  };
  Build();
  harness_.Tap(*launcher_, 13);
  ASSERT_EQ(launcher_->prompt->buttons.size(), 2u);  // it has a way back already
  PromptLayout layout = Prompt(1);
  EXPECT_EQ(harness_.Click(*launcher_, layout.Proceeding(0, 1)), lumo::FrameResult::Play);
  EXPECT_EQ(played_actions, 1);
  EXPECT_EQ(asks, 1);
  EXPECT_EQ(store_.saves, 1);

  // Refused by the play check after the choice: the next Play does not ask either.
  harness_.Tap(*launcher_, 13);
  layout = Prompt(1);
  ready = false;
  EXPECT_EQ(harness_.Click(*launcher_, layout.Proceeding(0, 1)), lumo::FrameResult::Running);
  EXPECT_EQ(launcher_->status_text, "Wait for the install.");
  EXPECT_EQ(asks, 2);
  ready = true;
  EXPECT_EQ(harness_.Tap(*launcher_, 13), lumo::FrameResult::Play);
  EXPECT_EQ(asks, 2);
  // The confirmation is used up: the one after asks again.
  harness_.Tap(*launcher_, 13);
  EXPECT_EQ(asks, 3);

  // The button that does not proceed closes the prompt.
  layout = Prompt(1);
  EXPECT_EQ(harness_.Click(*launcher_, layout.Leaving(0)), lumo::FrameResult::Running);
  EXPECT_FALSE(launcher_->prompt.has_value());
}

// Enter takes the prompt's button that has the keyboard's focus, as Space does; with the focus ring hidden the first
// Enter shows it and chooses nothing. A question with a choice that destroys opens on one that keeps.
TEST(LumoKitPrompt, EnterTakesTheFocusedChoice) {
  struct Case {
    const char* name;
    int downs;         // Down arrows after the prompt opened
    bool ring_hidden;  // the mouse was used last
    int enters;
    const char* chosen;  // null: none yet
    bool drops_first;    // the first button is Quit without saving, which destroys
  };
  const Case cases[] = {
      {"the first button", 0, false, 1, "Back", false},
      {"one down", 1, false, 1, "Save and quit", false},
      {"two down", 2, false, 1, "Quit without saving", false},
      {"ring hidden: the first Enter shows it", 0, true, 1, nullptr, false},
      {"ring hidden: the second Enter chooses", 0, true, 2, "Back", false},
      {"a question that destroys opens on the first choice that keeps", 0, false, 1, "Back", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness harness;
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    MemoryStore store;
    lumo::Launcher launcher(NinePages(&store));
    std::vector<std::string> chosen;
    lumo::Prompt prompt;
    prompt.title = "Save your changes?";
    for (const char* label : {"Back", "Save and quit", "Quit without saving"}) {
      prompt.buttons.push_back({label, false, false, [&chosen, label] { chosen.emplace_back(label); }});
    }
    if (c.drops_first) {
      prompt.buttons.back().destructive = true;
      std::rotate(prompt.buttons.begin(), prompt.buttons.end() - 1, prompt.buttons.end());
    }
    launcher.ShowPrompt(std::move(prompt));
    harness.Frame(launcher);
    harness.Frame(launcher);
    ASSERT_TRUE(launcher.prompt.has_value());
    // The question opens with the focus on its first button and the ring hidden; the first arrow shows the ring.
    if (!c.ring_hidden) harness.Tap(launcher, 40);
    for (int i = 0; i < c.downs; ++i) harness.Tap(launcher, 40);
    if (c.ring_hidden) GImGui->NavDisableHighlight = true;
    for (int i = 0; i < c.enters; ++i) {
      EXPECT_EQ(harness.Tap(launcher, 13), lumo::FrameResult::Running) << "Enter in a question does not play";
    }
    if (c.chosen) {
      EXPECT_EQ(chosen, std::vector<std::string>{c.chosen});
      EXPECT_FALSE(launcher.prompt.has_value());
    } else {
      EXPECT_TRUE(chosen.empty());
      EXPECT_TRUE(launcher.prompt.has_value());
      EXPECT_FALSE(GImGui->NavDisableHighlight);
    }
  }
}

TEST_F(LumoKitPlay, AutoplaySkipsTheQuestionButNotThePlayCheck) {
  int asks = 0;
  bool ready = false;
  config_.play_check = [&] { return lumo::PlayCheck{ready, "", -1}; };
  config_.before_play = [&]() -> std::optional<lumo::Prompt> {
    ++asks;
    return lumo::Prompt{"Start?", {}, "", {}};
  };
  Build();
  launcher_->autoplay_frames = 2;
  EXPECT_EQ(Frame(), lumo::FrameResult::Running);
  EXPECT_EQ(Frame(), lumo::FrameResult::Running);  // refused, and not tried again
  ready = true;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame(), lumo::FrameResult::Running);
  EXPECT_EQ(asks, 0);

  launcher_->autoplay_frames = 1;
  EXPECT_EQ(Frame(), lumo::FrameResult::Play);
  EXPECT_EQ(asks, 0);
}

TEST_F(LumoKitPlay, ABeforePlayWithoutAQuestionLetsThePlayGoAhead) {
  int asks = 0;
  config_.before_play = [&]() -> std::optional<lumo::Prompt> {
    ++asks;
    return std::nullopt;
  };
  Build();
  EXPECT_EQ(harness_.Tap(*launcher_, 13), lumo::FrameResult::Play);
  EXPECT_EQ(asks, 1);
}

TEST_F(LumoKitPlay, APromptWithoutButtonsCanBeLeftAndANewOneReplacesIt) {
  Build();
  Frame();
  launcher_->ShowPrompt({"Notice", {"Line."}, "A note.", {}});
  ASSERT_EQ(launcher_->prompt->buttons.size(), 1u);
  EXPECT_EQ(launcher_->prompt->buttons[0].label, "Back");
  launcher_->ShowPrompt({"Second", {}, "", {{"Leave", false, false, {}}}});
  EXPECT_EQ(launcher_->prompt->title, "Second");
  EXPECT_EQ(launcher_->prompt->buttons.size(), 1u);
  PromptLayout layout = Prompt(1);
  harness_.Click(*launcher_, layout.Leaving(0));
  EXPECT_FALSE(launcher_->prompt.has_value());
}

TEST_F(LumoKitPlay, TrackedKeysTellUnsavedChanges) {
  store_.values = {{"pugil_language", "pt-BR"}, {"fullscreen", ""}};
  config_.tracked_keys = {"pugil_language", "fullscreen"};
  Build();
  EXPECT_EQ(launcher_->tracked_values, (std::vector<std::string>{"pt-BR", ""}));
  EXPECT_FALSE(launcher_->HasUnsavedChanges());
  store_.values["fullscreen"] = "on";
  EXPECT_TRUE(launcher_->HasUnsavedChanges());
  store_.values["fullscreen"] = "";
  EXPECT_FALSE(launcher_->HasUnsavedChanges());
  store_.ResetToDefaults();
  EXPECT_TRUE(launcher_->HasUnsavedChanges());

  lumo::Launcher untracked(NinePages(&store_));
  store_.values["pugil_language"] = "es-ES";
  EXPECT_FALSE(untracked.HasUnsavedChanges());
}

// One tracked setting at a time: whether it changed, and a change of the program's own taken as unchanged, which
// leaves the others as they were. An untracked key is never changed and cannot be taken.
TEST_F(LumoKitPlay, ATrackedSettingChangedByTheProgramCanBeTakenAsUnchanged) {
  store_.values = {{"pugil_online_enabled", "true"}, {"pugil_infinite_time", "true"}, {"fullscreen", ""}};
  config_.tracked_keys = {"pugil_online_enabled", "pugil_infinite_time"};
  Build();
  EXPECT_FALSE(launcher_->TrackedSettingChanged("pugil_infinite_time"));
  store_.values["pugil_infinite_time"] = "false";
  store_.values["pugil_online_enabled"] = "false";
  EXPECT_TRUE(launcher_->TrackedSettingChanged("pugil_infinite_time"));
  EXPECT_TRUE(launcher_->TrackedSettingChanged("pugil_online_enabled"));
  launcher_->TakeAsUnchanged("pugil_infinite_time");
  EXPECT_FALSE(launcher_->TrackedSettingChanged("pugil_infinite_time"));
  EXPECT_TRUE(launcher_->TrackedSettingChanged("pugil_online_enabled")) << "the other change stays";
  EXPECT_TRUE(launcher_->HasUnsavedChanges());
  store_.values["pugil_online_enabled"] = "true";
  EXPECT_FALSE(launcher_->HasUnsavedChanges());
  store_.values["pugil_infinite_time"] = "true";
  EXPECT_TRUE(launcher_->HasUnsavedChanges()) << "the value taken is the one that counts as unchanged";

  store_.values["fullscreen"] = "on";
  EXPECT_FALSE(launcher_->TrackedSettingChanged("fullscreen"));
  launcher_->TakeAsUnchanged("fullscreen");
  EXPECT_EQ(launcher_->tracked_values, (std::vector<std::string>{"true", "false"}));
}

// A save makes the saved values the ones that count as unchanged; a failed save leaves them changed.
TEST_F(LumoKitPlay, ASavedChangeIsNoLongerUnsaved) {
  store_.values = {{"pugil_language", "pt-BR"}};
  config_.tracked_keys = {"pugil_language"};
  Build();
  store_.values["pugil_language"] = "es-ES";
  store_.save_result = false;
  EXPECT_FALSE(launcher_->Save());
  EXPECT_TRUE(launcher_->HasUnsavedChanges());
  store_.save_result = true;
  EXPECT_TRUE(launcher_->Save());
  EXPECT_FALSE(launcher_->HasUnsavedChanges());
  store_.values["pugil_language"] = "pt-BR";
  EXPECT_TRUE(launcher_->HasUnsavedChanges());
}

TEST_F(LumoKitPlay, InvokeHookForwardsToTheSpareHook) {
  Build();
  launcher_->InvokeHook("ignored");  // no hook: nothing happens
  std::vector<std::string> seen;
  launcher_->config.spare_hook = [&](std::string_view argument) { seen.emplace_back(argument); };
  launcher_->InvokeHook("refresh");
  EXPECT_EQ(seen, std::vector<std::string>{"refresh"});
}

}  // namespace
