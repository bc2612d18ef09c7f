// Saving, the play request with its check and question, the prompt window, and the start-up and reset rows.
#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <string>

#include "launcher_kit/kit_imgui.h"
#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/settings_store.h"

namespace lumo {

// Without a settings store the result is false, even if on_save succeeds. The tracked values move
// only when both parts succeed, so after a partial failure the changes still count as unsaved.
bool Launcher::SaveQuietly() {
  bool ok = config.settings ? config.settings->Save() : false;
  if (config.on_save) {
    // Called before the results are combined, so the host's own saving runs even when the store
    // failed.
    const bool extra = config.on_save();
    ok = ok && extra;
  }
  // What was saved is no longer an unsaved change.
  if (ok) {
    // ok can be true only with a store, so it needs no null test here. Values and keys pair up by
    // index, and the shorter list ends the loop.
    for (size_t i = 0; i < tracked_values.size() && i < config.tracked_keys.size(); ++i) {
      tracked_values[i] = config.settings->Get(config.tracked_keys[i], "");
    }
  }
  return ok;
}

bool Launcher::Save() {
  const bool ok = SaveQuietly();
  if (ok) {
    // Asked after the save, so the notice can speak about this attempt; an empty one selects the
    // built-in text.
    const std::string notice = config.save_notice ? config.save_notice() : std::string();
    if (notice.empty()) {
      ShowStatus("Settings saved.", 3.0);
    } else {
      ShowStatus(notice, 10.0);
    }
  } else {
    // The store may say why (a folder that cannot be made).
    const std::string why = config.save_notice ? config.save_notice() : std::string();
    ShowStatus(why.empty() ? std::string("Could not save the settings.") : why, why.empty() ? 6.0 : 10.0);
  }
  return ok;
}

// Runs in a fixed order: the check, the question, then the save. False means play does not go
// ahead now; a shown question leads back here through play_requested once a proceeding button is
// chosen.
bool Launcher::TryPlay() {
  if (config.play_check) {
    const PlayCheck check = config.play_check();
    if (!check.ok) {
      if (!check.message.empty()) ShowStatus(check.message, 5.0);
      // A page outside the list, such as -1, leaves the current page alone.
      if (check.page >= 0 && check.page < static_cast<int>(config.pages.size())) pending_page = check.page;
      return false;
    }
  }
  // The flag is tested first, so before_play is not asked again after the player has agreed;
  // otherwise the same question could return after each confirmation.
  if (!prompt_confirmed && config.before_play) {
    if (std::optional<Prompt> question = config.before_play()) {
      ShowPrompt(std::move(*question));
      return false;
    }
  }
  // A confirmation counts for one play only.
  prompt_confirmed = false;
  // A failed save is reported but does not stop play.
  if (config.save_on_play && !SaveQuietly()) {
    // The launcher is about to close: the footer would not be seen.
    std::fputs("[lumo-launcher] could not save the settings\n", stderr);
  }
  return true;
}

void Launcher::ShowPrompt(Prompt shown) {
  // Guarantees a way out, which Escape in DrawPrompt relies on. A lone proceeding "Play" becomes
  // Play and Back, and an empty list gets Back, since any_of is false for it.
  const bool can_leave =
      std::any_of(shown.buttons.begin(), shown.buttons.end(), [](const PromptButton& b) { return !b.proceeds; });
  if (!can_leave) shown.buttons.push_back(PromptButton{"Back", false, false, {}});
  prompt = std::move(shown);
  // Opening waits for DrawPrompt because ImGui ties a popup's name to the ID stack, so OpenPopup
  // and BeginPopupModal must run in the same scope.
  prompt_pending_open = true;
}

void Launcher::DrawPrompt() {
  if (!prompt) return;
  const float s = ui_scale;
  const Theme& theme = config.theme;
  // Opened once per question; opening it each frame would bring the popup back after it closed.
  if (prompt_pending_open) {
    ImGui::OpenPopup("##lumo_prompt");
    prompt_pending_open = false;
  }
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
                          ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
  // At scale 1 a viewport 1280 wide gives min(1240, 600) = 600, and one 500 wide gives 460,
  // leaving 20 on each side. Height 0 fits the content.
  ImGui::SetNextWindowSize(ImVec2(std::min(viewport->Size.x - 40 * s, 600 * s), 0));
  // Begin reads these styles, so they are pushed before it and popped right after, which also
  // keeps the stacks balanced on the early return.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(24 * s, 20 * s));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 12 * s);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 1.0f);
  ImGui::PushStyleColor(ImGuiCol_PopupBg, theme.panel);
  ImGui::PushStyleColor(ImGuiCol_Border, theme.warning_fill);
  const bool open = ImGui::BeginPopupModal("##lumo_prompt", nullptr,
                                           ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                               ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
  ImGui::PopStyleColor(2);
  ImGui::PopStyleVar(3);
  // The popup was closed without a button, so the question is dropped with no action run. EndPopup
  // belongs only to a Begin that returned true.
  if (!open) {
    prompt.reset();
    return;
  }

  // GetFontSize already includes the global scale and PushFont applies it again, so it is divided
  // out: 30 at scale 1.5 gives 1.2 * 30 / 1.5 = 24, drawn at 36. The floor avoids dividing by
  // zero.
  kit::PushFont(config.fonts.heading, 1.2f * ImGui::GetFontSize() / std::max(0.0001f, ImGui::GetIO().FontGlobalScale));
  ImGui::TextUnformatted(Tr(prompt->title.c_str()));
  kit::PopFont();
  ImGui::Dummy(ImVec2(0, 6 * s));
  // WrappedText wraps only at a pushed position; 0 means the window's right content edge.
  ImGui::PushTextWrapPos(0.0f);
  for (const std::string& line : prompt->lines) {
    kit::WrappedText(Tr(line.c_str()));
    ImGui::Dummy(ImVec2(0, 6 * s));
  }
  if (!prompt->note.empty()) {
    ImGui::PushStyleColor(ImGuiCol_Text, theme.text_dim);
    kit::WrappedText(Tr(prompt->note.c_str()));
    ImGui::PopStyleColor();
  }
  ImGui::PopTextWrapPos();
  ImGui::Dummy(ImVec2(0, 10 * s));

  const std::vector<PromptButton>& buttons = prompt->buttons;
  // A question that can destroy opens with the focus on a choice that keeps: the first button that neither destroys
  // nor goes on (Back), else the first that does not destroy. Escape takes a keeping choice too.
  const auto first = [&buttons](auto&& wanted) {
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (wanted(buttons[i])) return static_cast<int>(i);
    }
    return -1;
  };
  // Stays -1 when nothing is destructive, leaving the first focus to ImGui. For Delete
  // (destructive), Keep (proceeds) and Back it becomes 2.
  int keeping = -1;
  if (first([](const PromptButton& b) { return b.destructive; }) >= 0) {
    keeping = first([](const PromptButton& b) { return !b.destructive && !b.proceeds; });
    if (keeping < 0) keeping = first([](const PromptButton& b) { return !b.destructive; });
  }
  int chosen = -1;
  const int proceeding = static_cast<int>(std::count_if(buttons.begin(), buttons.end(),
                                                        [](const PromptButton& b) { return b.proceeds; }));
  if (proceeding > 0) {
    const float gap = 8 * s;
    // Proceeding buttons share one row equally: two of them in 552 with a gap of 8 get 272 each.
    const float width =
        (ImGui::GetContentRegionAvail().x - static_cast<float>(proceeding - 1) * gap) / static_cast<float>(proceeding);
    bool first = true;
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (!buttons[i].proceeds) continue;
      if (!first) ImGui::SameLine(0, gap);
      first = false;
      // The index keeps two buttons with the same label apart.
      ImGui::PushID(static_cast<int>(i));
      kit::AccentColors accent(theme, buttons[i].primary);
      // EnterPressesFocusedButton looks at the last item, so nothing may be drawn between it and
      // the button.
      if (ImGui::Button(Tr(buttons[i].label.c_str()), ImVec2(width, 0)) || kit::EnterPressesFocusedButton()) {
        chosen = static_cast<int>(i);
      }
      if (static_cast<int>(i) == keeping) ImGui::SetItemDefaultFocus();
      ImGui::PopID();
    }
  }
  int first_leaving = -1;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (buttons[i].proceeds) continue;
    // Escape's choice is the first leaving button, traded for a later one only while it is
    // destructive and the later one is not: Discard, Back ends at Back.
    if (first_leaving < 0 || (buttons[first_leaving].destructive && !buttons[i].destructive)) {
      first_leaving = static_cast<int>(i);
    }
    ImGui::PushID(100 + static_cast<int>(i));
    kit::AccentColors accent(theme, buttons[i].primary);
    if (ImGui::Button(Tr(buttons[i].label.c_str()), ImVec2(-FLT_MIN, 0)) || kit::EnterPressesFocusedButton()) {
      chosen = static_cast<int>(i);
    }
    if (static_cast<int>(i) == keeping) ImGui::SetItemDefaultFocus();
    ImGui::PopID();
  }
  if (chosen < 0 && first_leaving >= 0 && lumo::IsKeyPressed(Key_Escape, false)) chosen = first_leaving;

  if (chosen < 0) {
    ImGui::EndPopup();
    return;
  }
  // Copied, because prompt.reset() below destroys the list that buttons refers to.
  const PromptButton choice = buttons[chosen];
  ImGui::CloseCurrentPopup();
  ImGui::EndPopup();
  // Cleared before the action runs, so an action may call ShowPrompt and its new question
  // survives.
  prompt.reset();
  if (choice.action) choice.action();
  if (choice.proceeds) {
    prompt_confirmed = true;
    play_requested = true;
  }
}

// Compares current values, not edits, so a setting changed and then put back no longer counts.
bool Launcher::HasUnsavedChanges() const {
  if (!config.settings) return false;
  for (size_t i = 0; i < tracked_values.size() && i < config.tracked_keys.size(); ++i) {
    if (config.settings->Get(config.tracked_keys[i], "") != tracked_values[i]) return true;
  }
  return false;
}

// A key that is not tracked gives false.
bool Launcher::TrackedSettingChanged(std::string_view key) const {
  if (!config.settings) return false;
  for (size_t i = 0; i < tracked_values.size() && i < config.tracked_keys.size(); ++i) {
    if (config.tracked_keys[i] == key) return config.settings->Get(config.tracked_keys[i], "") != tracked_values[i];
  }
  return false;
}

// Moves the comparison value without saving. The loop does not stop at the first match, so a key
// listed twice is updated in both places.
void Launcher::TakeAsUnchanged(std::string_view key) {
  if (!config.settings) return;
  for (size_t i = 0; i < tracked_values.size() && i < config.tracked_keys.size(); ++i) {
    if (config.tracked_keys[i] == key) tracked_values[i] = config.settings->Get(config.tracked_keys[i], "");
  }
}

void Launcher::InvokeHook(std::string_view argument) {
  if (config.spare_hook) config.spare_hook(argument);
}

bool Ui::StartupRow(const char* key) {
  return ToggleRow("Show this launcher", "Off starts the game directly. Hold Shift while starting to bring it back.",
                   key, true, "Off", "At startup");
}

bool Ui::ResetSettingsRow() {
  if (!ConfirmButtonRow("Reset settings", "Put every setting back to its default.", "Reset all settings",
                        "Put every setting back to its default?", "Reset", "Cancel")) {
    return false;
  }
  // The store is reset before on_reset runs, so the hook sees the defaults. Tracked values are not
  // touched here, so tracked settings the reset changed count as unsaved.
  if (SettingsStore* store = launcher.config.settings) store->ResetToDefaults();
  if (launcher.config.on_reset) launcher.config.on_reset();
  launcher.ShowStatus("Settings reset to defaults.", 4.0);
  return true;
}

}  // namespace lumo
