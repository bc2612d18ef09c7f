/*
 * Shows achievements in two ways: a toast for each unlock and a modal list of them all. Unlock
 * events enter a queue under a mutex, and the draw call takes them from its front one at a time,
 * timing each from its first frame. The list window asks the manager for its entries again on
 * every drawn frame, so it keeps no copy that could go stale. An opener holds at most one list
 * window and learns of its end through the callback run by the window's destructor. A separate
 * process-wide callback, guarded by its own mutex, carries requests to show the list.
 */
#include "src/achievements_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "launcher_kit/kit_imgui.h"
#include "runtime/vela/ui/imgui_shim.h"
#include "src/localization/ui_text.h"

namespace pugil {

namespace shim = vela::ui::imgui_shim;

namespace {

// The steady clock never runs backwards, so a change of the system time cannot stretch or cut a
// toast.
int64_t SteadyNowNs() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

ImVec4 Color(const vela::ui::StyleColor& c, float alpha_scale = 1.0f) { return ImVec4(c.r, c.g, c.b, c.a * alpha_scale); }

}  // namespace

// --- List -------------------------------------------------------------------------------------------------------

std::vector<AchievementEntry> BuildAchievementList(const vela::system::AchievementManager& manager) {
  // The id is used for the unlock query before the info is moved into the entry; after the move,
  // info must not be read.
  std::vector<AchievementEntry> list;
  for (vela::system::AchievementInfo& info : manager.ListAchievements()) {
    AchievementEntry entry;
    entry.unlocked = manager.IsUnlocked(info.id);
    entry.info = std::move(info);
    list.push_back(std::move(entry));
  }
  // Sorting by id gives the rows a fixed order from frame to frame; entries with equal ids keep
  // the manager's order.
  std::stable_sort(list.begin(), list.end(),
                   [](const AchievementEntry& a, const AchievementEntry& b) { return a.info.id < b.info.id; });
  return list;
}

// Locked entries add to the totals only. Entries worth 10, 20 and 30 with the first two unlocked
// give 2 of 3 and 30 of 60.
AchievementSummary SummarizeAchievements(const std::vector<AchievementEntry>& list) {
  AchievementSummary summary;
  for (const AchievementEntry& entry : list) {
    ++summary.total;
    summary.total_gamerscore += entry.info.gamerscore;
    if (entry.unlocked) {
      ++summary.unlocked;
      summary.unlocked_gamerscore += entry.info.gamerscore;
    }
  }
  return summary;
}

// --- Toast ------------------------------------------------------------------------------------------------------

AchievementToast::AchievementToast(vela::ui::ImGuiDrawer* drawer, vela::ui::ImmediateDrawer* immediate_drawer,
                                   vela::Runtime* runtime)
    : vela::ui::AchievementNotificationDialog(drawer), icons_(immediate_drawer, runtime) {}

// Only queues the event, with no drawing. The lock lets it run on another thread than the one that
// draws, and the clock is read before the lock is taken to keep the locked part short.
void AchievementToast::Notify(const vela::system::AchievementEvent& event) {
  const int64_t now = clock_ ? clock_() : SteadyNowNs();
  std::lock_guard lock(mutex_);
  queue_.push_back({event.achievement, now, 0, false});
}

std::size_t AchievementToast::queued() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

// Returns a copy of what to show, so OnDraw can work without the lock while Notify adds entries.
// The loop drops each expired toast and starts the next in the same call.
std::optional<AchievementToast::Shown> AchievementToast::Step(int64_t now_ns) {
  std::lock_guard lock(mutex_);
  while (!queue_.empty()) {
    ToastEntry& front = queue_.front();
    // The time on screen counts from the first Step that reaches the entry, not from Notify, so a
    // toast that waited behind others still gets its full time.
    if (!front.started) {
      front.started = true;
      front.started_ns = now_ns;
    }
    // The difference is taken in integers and divided as a double; a float holding raw nanosecond
    // clock values would lose the small steps.
    const float elapsed = float(double(now_ns - front.started_ns) / 1e9);
    if (elapsed >= kShowSeconds) {
      queue_.pop_front();
      continue;
    }
    Shown shown;
    shown.achievement = front.achievement;
    shown.elapsed = elapsed;
    if (elapsed < kFadeInSeconds) {
      shown.opacity = elapsed / kFadeInSeconds;
    } else if (elapsed > kFadeOutStart) {
      // Falls to 0 at kShowSeconds and is 0.5 a quarter of a second before it. Earlier than half a
      // second before the end the product exceeds 1, which OnDraw clamps.
      shown.opacity = (kShowSeconds - elapsed) * 2.0f;
    } else {
      shown.opacity = 1.0f;
    }
    return shown;
  }
  return std::nullopt;
}

void AchievementToast::OnDraw(ImGuiIO& io) {
  // Must use the same clock as Notify and earlier frames, since Step subtracts a start time stored
  // by a previous call.
  std::optional<Shown> shown = Step(clock_ ? clock_() : SteadyNowNs());
  if (!shown) {
    return;
  }
  const vela::ui::Style& theme = drawer()->style();
  const float alpha = std::clamp(shown->opacity, 0.0f, 1.0f);
  // Set again each frame so that the toast follows a resized display. At 1280 x 720 it starts at
  // (944, 624) and ends at (1264, 694), 16 pixels from the right edge and 26 from the bottom.
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 320.0f - 16.0f, io.DisplaySize.y - 80.0f - 16.0f),
                          ImGuiCond_Always, ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(320.0f, 70.0f), ImGuiCond_Always);
  // The window background has its own alpha, so the fade is applied here as well as to the text
  // colour.
  ImGui::SetNextWindowBgAlpha(theme.toast_background_opacity * alpha);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, theme.toast_rounding);
  ImGui::PushStyleColor(ImGuiCol_Text, Color(theme.colors[vela::ui::Style::kToastText], alpha));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMouseInputs |
                                 ImGuiWindowFlags_NoNavInputs | ImGuiWindowFlags_NoNavFocus;
  ImGui::Begin("##ach_toast", nullptr, flags);
  // Without an icon the text group simply starts at the left edge.
  if (vela::ui::ImmediateTexture* icon = icons_.GetIcon(shown->achievement)) {
    ImGui::Image(static_cast<ImTextureID>(icon), ImVec2(theme.toast_icon_size, theme.toast_icon_size), ImVec2(0, 0),
                 ImVec2(1, 1));
    ImGui::SameLine();
  }
  ImGui::BeginGroup();
  ImGui::TextColored(Color(theme.colors[vela::ui::Style::kTitle], alpha), "%s", LocalizeUiText("Achievement Unlocked"));
  // Printed without format parsing, so a percent sign in a name appears as it is.
  ImGui::TextUnformatted(LocalizeUiTextString(shown->achievement.name).c_str());
  ImGui::SameLine();
  ImGui::TextDisabled(" (%dG)", int(shown->achievement.gamerscore));
  ImGui::EndGroup();
  ImGui::End();
  ImGui::PopStyleColor();
  ImGui::PopStyleVar();
}

// --- Overlay ----------------------------------------------------------------------------------------------------

ImVec2 AchievementsOverlaySize(const ImVec2& display) {
  // Takes 70% of the display, limited to the cap and the least size, then leaves 32 pixels free.
  // Across, 1280 gives 896 and is capped to 560; 400 gives 280, is raised to 420 and cut to 368.
  // The free margin is applied after the least size so that it wins on a small display, and the
  // last step keeps a tiny display from giving a negative size.
  auto axis = [](float d, float cap, float least) {
    float v = 0.7f * d;
    v = v > cap ? cap : std::max(v, least);
    v = std::min(v, d - 32.0f);
    return std::max(v, 0.0f);
  };
  return ImVec2(axis(display.x, 560.0f, 420.0f), axis(display.y, 460.0f, 320.0f));
}

AchievementsOverlay::AchievementsOverlay(vela::ui::ImGuiDrawer* drawer, vela::ui::ImmediateDrawer* immediate_drawer,
                                         vela::Runtime* runtime, vela::system::AchievementManager* manager,
                                         std::function<void()> on_close)
    : ModalDialog(drawer), manager_(manager), icons_(immediate_drawer, runtime), on_close_(std::move(on_close)) {}

// Runs however the overlay is destroyed, which is how the opener's pointer gets cleared whether
// the dialog closes itself or Destroy deletes it.
AchievementsOverlay::~AchievementsOverlay() {
  if (on_close_) {
    on_close_();
  }
}

void AchievementsOverlay::DrawContent(ImGuiIO& io) {
  using vela::ui::Style;
  const Style& theme = drawer()->style();

  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(AchievementsOverlaySize(io.DisplaySize), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.92f);
  // Focus is requested on the first frame only; asking on each frame would keep pulling it back
  // from other windows.
  if (!focused_once_) {
    focused_once_ = true;
    ImGui::SetNextWindowFocus();
  }
  // Pushed before Begin, because the window takes its padding there. Both values are popped after
  // End, outside the if, so the stack balances when Begin returns false too.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(theme.window_padding[0], theme.window_padding[1]));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(theme.item_spacing[0], theme.item_spacing[1]));
  const std::string title = std::string(LocalizeUiText("Achievements")) + "##overlay";
  const ImGuiWindowFlags flags =
      ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::Begin(title.c_str(), nullptr, flags)) {
    // Built anew on each visible frame, so an unlock made while the window is open shows up on the
    // next one. A null manager gives an empty list.
    const std::vector<AchievementEntry> list =
        manager_ ? BuildAchievementList(*manager_) : std::vector<AchievementEntry>();
    const AchievementSummary summary = SummarizeAchievements(list);
    // Kept so that the close button, drawn after the header, can be placed level with its first
    // line.
    const float header_y = ImGui::GetCursorPosY();

    // Header: count, gamerscore, progress.
    ImGui::TextColored(Color(theme.colors[Style::kSummaryText]), LocalizeUiText("%d / %d unlocked"),
                       int(summary.unlocked), int(summary.total));
    ImGui::SameLine();
    ImGui::TextColored(Color(theme.colors[Style::kGamerscore]), "%dG / %dG", int(summary.unlocked_gamerscore),
                       int(summary.total_gamerscore));
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, Color(theme.colors[Style::kAccent]));
    // An empty list shows an empty bar instead of dividing by zero. The empty text replaces the
    // percentage ImGui prints by default.
    ImGui::ProgressBar(summary.total ? float(summary.unlocked) / float(summary.total) : 0.0f, ImVec2(-1.0f, 6.0f), "");
    ImGui::PopStyleColor();
    ImGui::TextDisabled("%s", LocalizeUiText("Unlock progress is saved automatically"));
    ImGui::Separator();
    ImGui::Spacing();

    // The close button at the top right.
    const ImVec2 saved_cursor = ImGui::GetCursorPos();
    ImGui::SetCursorPos(ImVec2(ImGui::GetWindowWidth() - theme.window_padding[0] - 22.0f,
                               (ImGui::GetTextLineHeight() - 22.0f) * 0.5f + header_y - 2.0f));
    const ImVec4 accent = Color(theme.colors[Style::kAccent]);
    ImGui::PushStyleColor(ImGuiCol_Text, accent);
    ImGui::PushStyleColor(ImGuiCol_Border, accent);
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(accent.x, accent.y, accent.z, 0.3f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(accent.x, accent.y, accent.z, 0.5f));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    // Drawing goes on after the request, and the code below still uses icons_ and the theme, so
    // the overlay must stay alive until this call returns.
    if (ImGui::Button("X##close_achievements", ImVec2(22.0f, 22.0f))) {
      RequestClose();
    }
    ImGui::PopStyleVar();
    ImGui::PopStyleColor(5);
    // Moves back below the header; otherwise the list would start beside the close button.
    ImGui::SetCursorPos(saved_cursor);

    // The list, with one footer line below it.
    const float footer = 2.0f * theme.item_spacing[1] + 1.2f * ImGui::GetFontSize() + 3.0f;
    ImGui::BeginChild("##achlist", ImVec2(0.0f, -footer));
    const bool up = shim::IsKeyDown(shim::Key_GamepadDpadUp) || shim::IsKeyDown(shim::Key_UpArrow);
    const bool down = shim::IsKeyDown(shim::Key_GamepadDpadDown) || shim::IsKeyDown(shim::Key_DownArrow);
    float direction = 0.0f;
    // Opposite keys held together cancel out, and the stick decides, as when neither is held.
    if (up != down) {
      direction = up ? -1.0f : 1.0f;
    } else {
      const float v = shim::GetKeyAnalog(shim::Key_GamepadLStickUp) - shim::GetKeyAnalog(shim::Key_GamepadLStickDown);
      if (std::fabs(v) > 0.25f) {
        // Rescales what lies beyond the dead zone so that speed grows from 0 without a jump: 0.625
        // gives 0.375 / 0.75 = 0.5. Stick up is positive while scrolling up lowers the offset,
        // hence the sign change below.
        const float magnitude = std::min((std::fabs(v) - 0.25f) / 0.75f, 1.0f);
        direction = v > 0.0f ? -magnitude : magnitude;
      }
    }
    if (direction != 0.0f) {
      // Full speed is 480 pixels a second at any frame rate, 8 pixels in a frame of 1/60 second.
      // This runs inside the child so that the list scrolls and not the outer window.
      const float scroll = ImGui::GetScrollY() + direction * 480.0f * io.DeltaTime;
      ImGui::SetScrollY(std::clamp(scroll, 0.0f, ImGui::GetScrollMaxY()));
    }

    const float icon = theme.list_icon_size;
    for (const AchievementEntry& entry : list) {
      ImGui::PushID(int(entry.info.id));
      ImDrawList* draw_list = ImGui::GetWindowDrawList();
      // The highlight must lie behind the row, but its height is known only once the wrapped text
      // is laid out. The content therefore goes to channel 1 and the rectangle later to channel 0,
      // which the merge puts underneath.
      draw_list->ChannelsSplit(2);
      draw_list->ChannelsSetCurrent(1);
      const float row_top = ImGui::GetCursorScreenPos().y;
      ImGui::Dummy(ImVec2(0.0f, 2.0f));
      const ImVec4 text = Color(theme.colors[entry.unlocked ? Style::kListText : Style::kLockedText]);
      const ImVec4 secondary = Color(theme.colors[entry.unlocked ? Style::kListSecondary : Style::kLockedSecondary]);
      if (vela::ui::ImmediateTexture* texture = icons_.GetIcon(entry.info)) {
        shim::ImageWithBg(static_cast<ImTextureID>(texture), ImVec2(icon, icon), ImVec2(0, 0), ImVec2(1, 1),
                          ImVec4(0, 0, 0, 0),
                          Color(theme.colors[entry.unlocked ? Style::kIconTintUnlocked : Style::kIconTintLocked]));
      } else {
        // Takes the icon's space so that the text of all rows lines up.
        ImGui::Dummy(ImVec2(icon, icon));
      }
      ImGui::SameLine();
      ImGui::BeginGroup();
      ImGui::TextColored(text, "%s", entry.unlocked ? "[*]" : "[ ]");
      ImGui::SameLine();
      ImGui::TextColored(Color(theme.colors[Style::kGamerscore]), "%dG", int(entry.info.gamerscore));
      ImGui::SameLine();
      ImGui::TextColored(text, "%s", entry.info.name.c_str());
      // A locked entry shows its locked description if it has one; an empty one falls back to the
      // normal description.
      const std::string& line = !entry.unlocked && !entry.info.locked_description.empty()
                                    ? entry.info.locked_description
                                    : entry.info.description;
      ImGui::PushStyleColor(ImGuiCol_Text, secondary);
      lumo::kit::TextWrapped(line.c_str());
      ImGui::PopStyleColor();
      ImGui::EndGroup();
      ImGui::Dummy(ImVec2(0.0f, 2.0f));
      const float row_bottom = ImGui::GetCursorScreenPos().y;
      if (entry.unlocked) {
        draw_list->ChannelsSetCurrent(0);
        const ImVec2 window_pos = ImGui::GetWindowPos();
        draw_list->AddRectFilled(ImVec2(window_pos.x + 2.0f, row_top),
                                 ImVec2(window_pos.x + ImGui::GetWindowWidth() - 2.0f, row_bottom),
                                 ImGui::GetColorU32(Color(theme.colors[Style::kHighlight])),
                                 theme.highlight_rounding);
      }
      // Needed for locked rows too, since each split must be merged before the next row splits
      // again.
      draw_list->ChannelsMerge();
      ImGui::Separator();
      ImGui::PopID();
    }
    ImGui::EndChild();
    ImGui::Dummy(ImVec2(0.0f, 3.0f));
    // The factor of 1.2 matches the footer height reserved above the list; change both together.
    shim::PushFontSize(1.2f * ImGui::GetFontSize());
    ImGui::TextColored(Color(theme.colors[Style::kSummaryText]), "%s", LocalizeUiText("B  Back"));
    shim::PopFontSize();
  }
  ImGui::End();
  ImGui::PopStyleVar(2);
}

void AchievementsOverlayOpener::Open(const Parts& parts) {
  // Refuses while any modal dialog is active, not just this overlay, so two never stack.
  if (overlay_ || ActiveModalDialog.load(std::memory_order_acquire)) {
    return;
  }
  if (!parts.runtime || !parts.manager || !parts.imgui_drawer || !parts.immediate_drawer) {
    return;
  }
  // The callback captures this opener, so the opener must outlive the overlay. overlay_ does not
  // delete it by itself; the pointer is only cleared when the overlay goes.
  overlay_ = new AchievementsOverlay(parts.imgui_drawer, parts.immediate_drawer, parts.runtime, parts.manager,
                                     [this] { overlay_ = nullptr; });
}

// Closes by request instead of deleting, so it leaves the overlay object in place for a draw in
// progress. When another dialog is the active one, nothing happens.
void AchievementsOverlayOpener::Toggle(const Parts& parts) {
  if (overlay_ || ActiveModalDialog.load(std::memory_order_acquire)) {
    if (overlay_) {
      overlay_->RequestClose();
    }
    return;
  }
  Open(parts);
}

// Deletes at once, so it must not be called from within the overlay's own drawing. With no overlay
// open it does nothing.
void AchievementsOverlayOpener::Destroy() {
  delete overlay_;  // its close callback clears overlay_
  overlay_ = nullptr;
}

// --- The game's request -----------------------------------------------------------------------------------------

namespace {
// A local static is built on first use, so the callback can be set during start-up without
// depending on the order in which globals are initialized.
std::mutex& CallbackMutex() {
  static std::mutex mutex;
  return mutex;
}
std::function<void()>& ShowCallback() {
  static std::function<void()> callback;
  return callback;
}
}  // namespace

// An empty function removes the callback. The old one may own objects whose destructors call back
// into these functions, which would lock the same non-recursive mutex twice.
void SetShowAchievementsCallback(std::function<void()> callback) {
  std::function<void()> previous;  // destroyed outside the lock
  std::lock_guard lock(CallbackMutex());
  previous = std::move(ShowCallback());
  ShowCallback() = std::move(callback);
}

// Calls a copy with the lock released, so the callback may replace or clear itself. A call already
// under way can therefore still run the old callback after a new one is set. False means none was
// set.
bool CallShowAchievementsCallback() {
  std::function<void()> callback;
  {
    std::lock_guard lock(CallbackMutex());
    callback = ShowCallback();
  }
  if (!callback) {
    return false;
  }
  callback();
  return true;
}

}  // namespace pugil
