/*
 * Shows Online Match invites during play and lets the player send them. The watcher looks for an
 * invite that has not been shown and posts it; the posted call opens the prompt, whose buttons
 * answer through the service helpers. The game's invite screen reaches the picker by the same
 * posting route. All parts share one static UiSlots, filled by CreateInviteUi; until that has run
 * there is no drawer, and OpenPrompt and OpenInvitePicker do nothing.
 */
#include "src/invite_ui.h"

#include <imgui.h>

#include <set>
#include <utility>

#include "launcher_kit/kit_imgui.h"
#include "runtime/vela/ui/imgui_shim.h"
#include "src/localization/ui_text.h"
#include "src/message_box_hook.h"
#include "src/online_runtime/online_runtime.h"
#include "src/player_match_hook/invite_delivery.h"

namespace pugil {

namespace invite_ui {

namespace shim = vela::ui::imgui_shim;

constexpr double kPollInterval = 0.5;

struct UiSlots {
  vela::ui::ImGuiDrawer* drawer = nullptr;
  std::function<void(std::function<void()>)> post;
  std::set<std::string> seen;  // InviteSeenSet
  InviteServiceCalls calls;
};

// Built on first use, so SetInviteServiceCalls works before or after CreateInviteUi.
UiSlots& Ui() {
  static UiSlots slots;
  return slots;
}

bool ModalOpen() { return ActiveModalDialog.load(std::memory_order_acquire) != nullptr; }

std::vector<online::InviteEntry> PendingInvites() {
  const InviteServiceCalls& calls = Ui().calls;
  return calls.pending_invites ? calls.pending_invites() : OnlineServiceInstance().InviteList();
}

std::optional<online::SessionRecord> AcceptInvite(const std::string& invite) {
  const InviteServiceCalls& calls = Ui().calls;
  return calls.accept_invite ? calls.accept_invite(invite) : OnlineServiceInstance().AcceptInvite(invite);
}

void DeclineInvite(const std::string& invite) {
  const InviteServiceCalls& calls = Ui().calls;
  if (calls.decline_invite) {
    calls.decline_invite(invite);
  } else {
    OnlineServiceInstance().DeclineInvite(invite);
  }
}

void DeliverAccepted(const online::SessionRecord& invite, int32_t device) {
  const InviteServiceCalls& calls = Ui().calls;
  if (calls.deliver_accepted) {
    calls.deliver_accepted(invite, device);
  } else {
    DeliverAcceptedInvite(invite, device);
  }
}

std::vector<online::OnlinePlayerRecord> Friends() {
  const InviteServiceCalls& calls = Ui().calls;
  if (calls.friends) return calls.friends();
  online::Snapshot snapshot = OnlineServiceInstance().TakeSnapshot();
  return std::move(snapshot.friends);
}

void SendInvite(const std::string& player) {
  const InviteServiceCalls& calls = Ui().calls;
  if (calls.send_invite) {
    calls.send_invite(player);
  } else {
    OnlineServiceInstance().SendInvite(player);
  }
}

// The prompt of one invite, posted by the watcher.
void OpenPrompt(online::InviteEntry entry) {
  UiSlots& ui = Ui();
  // The call was posted earlier, so another dialog may have opened since. Returning before the id
  // enters seen keeps the invite eligible, and the watcher can post it again at a later poll.
  if (ModalOpen() || ui.drawer == nullptr) return;
  // Two polls can post the same invite before the first post runs; the second insert then fails
  // and no double prompt opens.
  if (!ui.seen.insert(entry.id).second) return;
  new InvitePrompt(ui.drawer, std::move(entry));
}

// The device that pressed Accept: the controller's A, else Enter or Space, else the mouse.
int32_t AcceptingDevice() {
  // Reads the keys that are down now, so it must run in the frame in which the button fires. With
  // A and Enter both held, the controller wins.
  if (shim::IsKeyDown(shim::Key_GamepadFaceDown)) return kInviteDeviceController;
  if (shim::IsKeyDown(shim::Key_Enter) || shim::IsKeyDown(shim::Key_KeypadEnter) || shim::IsKeyDown(shim::Key_Space)) {
    return kInviteDeviceKeyboard;
  }
  return kInviteDeviceMouse;
}

// Pushes nothing while the font is null, and PopFont then pops nothing. The two balance only if
// PortUiFont does not change between set and null within a draw.
void PushFont() {
  if (ImFont* font = PortUiFont.load(std::memory_order_acquire)) ImGui::PushFont(font);
}
void PopFont() {
  if (PortUiFont.load(std::memory_order_acquire)) ImGui::PopFont();
}

}  // namespace invite_ui

void SetInviteServiceCalls(InviteServiceCalls calls) { invite_ui::Ui().calls = std::move(calls); }

bool InviteSeen(const std::string& invite) { return invite_ui::Ui().seen.count(invite) != 0; }

void CreateInviteUi(vela::ui::ImGuiDrawer* drawer, std::function<void(std::function<void()>)> post) {
  invite_ui::UiSlots& ui = invite_ui::Ui();
  ui.drawer = drawer;
  ui.post = std::move(post);
  new InviteWatcher(drawer);
  // The online glue's picker opener (SetInvitePickerOpener is SetInviteUiOpener).
  SetInviteUiOpener([] {
    invite_ui::UiSlots& slots = invite_ui::Ui();
    if (slots.post) slots.post(&OpenInvitePicker);
  });
}

void OpenInvitePicker() {
  invite_ui::UiSlots& ui = invite_ui::Ui();
  if (invite_ui::ModalOpen() || ui.drawer == nullptr) return;
  new InvitePicker(ui.drawer);
}

bool BeginInviteWindow(const char* name, ImGuiIO& io, bool& appeared) {
  // On a 1920 x 1080 display the window is centred at 960, 540 and is 576 to 1152 pixels wide.
  // Callers must call ImGui::End even when this returns false.
  const float w = io.DisplaySize.x, h = io.DisplaySize.y;
  ImGui::SetNextWindowPos(ImVec2(0.5f * w, 0.5f * h), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSizeConstraints(ImVec2(0.3f * w, 0.0f), ImVec2(0.6f * w, FLT_MAX));
  ImGui::SetNextWindowBgAlpha(0.94f);
  if (!appeared) {
    appeared = true;
    ImGui::SetNextWindowFocus();
  }
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                 ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
  return ImGui::Begin(name, nullptr, flags);
}

void InviteWatcher::OnDraw(ImGuiIO&) {
  const double now = ImGui::GetTime();
  if (now < next_poll_time_) return;
  // Set before the checks below, so a poll skipped for an open dialog waits a full interval too:
  // at 10.0 seconds the next try is at 10.5.
  next_poll_time_ = now + invite_ui::kPollInterval;
  if (invite_ui::ModalOpen()) return;
  invite_ui::UiSlots& ui = invite_ui::Ui();
  if (!ui.post) return;
  std::vector<online::InviteEntry> entries = invite_ui::PendingInvites();
  for (online::InviteEntry& entry : entries) {
    if (ui.seen.count(entry.id) != 0) continue;
    // The entry is not marked seen here, only when its prompt opens. The break leaves the loop
    // right after the entry was moved from; further invites wait for later polls.
    ui.post([entry = std::move(entry)]() mutable { invite_ui::OpenPrompt(std::move(entry)); });
    break;
  }
}

InvitePrompt::InvitePrompt(vela::ui::ImGuiDrawer* drawer, online::InviteEntry entry)
    : ModalDialog(drawer), invite_(std::move(entry.id)), session_(std::move(entry.session)) {}

void InvitePrompt::DrawContent(ImGuiIO& io) {
  invite_ui::PushFont();
  // ImGui hides what follows ## but includes it in the window ID, which sets this window apart
  // from others.
  const std::string title = std::string(LocalizeUiText("Online Match invite")) + "##invite_prompt";
  if (BeginInviteWindow(title.c_str(), io, appeared_)) {
    const std::string line = session_.name + LocalizeUiText(" invited you to an Online Match.");
    ImGui::TextUnformatted(line.c_str());
    ImGui::Spacing();
    if (ImGui::Button(LocalizeUiText("Accept"))) {
      const int32_t device = invite_ui::AcceptingDevice();
      // An empty result delivers nothing, yet the prompt closes; the id stays in seen, so the
      // invite is not prompted again in this run.
      if (std::optional<online::SessionRecord> accepted = invite_ui::AcceptInvite(invite_)) {
        invite_ui::DeliverAccepted(*accepted, device);
      }
      RequestClose();
    }
    ImGui::SameLine();
    if (ImGui::Button(LocalizeUiText("Decline"))) {
      invite_ui::DeclineInvite(invite_);
      RequestClose();
    }
    ImGui::Spacing();
    ImGui::TextDisabled("%s", LocalizeUiText("A  Choose     B  Later"));
  }
  ImGui::End();
  invite_ui::PopFont();
}

void InvitePicker::DrawContent(ImGuiIO& io) {
  invite_ui::PushFont();
  const std::string title = std::string(LocalizeUiText("Invite a friend")) + "##invite_picker";
  if (BeginInviteWindow(title.c_str(), io, appeared_)) {
    ImGui::TextUnformatted(LocalizeUiText("Invite a friend"));
    ImGui::Separator();
    // The candidates (BuildInviteCandidates is InvitePickerRows): invitable friends first.
    const std::vector<online::InvitePickerRow> candidates = online::InvitePickerRows(invite_ui::Friends());
    if (candidates.empty()) lumo::kit::TextWrapped(LocalizeUiText("No friends yet. Add them on the launcher's Online page."));
    for (const online::InvitePickerRow& candidate : candidates) {
      // The player string keeps rows apart when two friends share the same name and status, since
      // the label alone would give both the same ImGui ID.
      ImGui::PushID(candidate.player.c_str());
      const std::string label = candidate.name + "    " + candidate.status;
      const ImGuiSelectableFlags flags = candidate.invitable ? 0 : ImGuiSelectableFlags_Disabled;
      if (ImGui::Selectable(label.c_str(), false, flags) && candidate.invitable) {
        // The picker closes after one choice, whatever the service answers.
        invite_ui::SendInvite(candidate.player);
        RequestClose();
      }
      ImGui::PopID();
    }
    ImGui::Spacing();
    ImGui::TextDisabled("%s", LocalizeUiText("A  Invite     B  Back"));
  }
  ImGui::End();
  invite_ui::PopFont();
}

}  // namespace pugil
