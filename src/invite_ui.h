// Online Match invites in the game: each new invite from a friend is prompted once (Accept, Decline, or B for
// later), and the game's invite-friends screen opens a picker of the player's friends.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/vela/ui/drawers.h"
#include "src/modal_dialog.h"
#include "src/online/service_records.h"
#include "src/online/status_texts.h"

namespace pugil {

// What the invite dialogs ask of the online service (the process's service unless tests put their own).
struct InviteServiceCalls {
  std::function<std::vector<online::InviteEntry>()> pending_invites;
  std::function<std::optional<online::SessionRecord>(const std::string& invite)> accept_invite;
  std::function<void(const std::string& invite)> decline_invite;
  std::function<std::vector<online::OnlinePlayerRecord>()> friends;
  std::function<bool(const std::string& player)> send_invite;
  std::function<void(const online::SessionRecord& invite, int32_t device)> deliver_accepted;
};
// Empty calls are answered by the process's online service and the online glue.
void SetInviteServiceCalls(InviteServiceCalls calls);

// Creates the invite watcher on `drawer` and gives the online glue the picker's opener, which posts the picker's
// creation to the UI thread through `post`.
void CreateInviteUi(vela::ui::ImGuiDrawer* drawer, std::function<void(std::function<void()>)> post);

// The invite windows' common frame: centred, a third to three fifths of the display wide, focused once.
bool BeginInviteWindow(const char* name, ImGuiIO& io, bool& appeared);

// Polls the service's invites twice a second while no modal dialog is open; posts the first one not yet prompted.
class InviteWatcher final : public vela::ui::ImGuiDialog {
 public:
  explicit InviteWatcher(vela::ui::ImGuiDrawer* drawer) : ImGuiDialog(drawer) {}
  void OnDraw(ImGuiIO& io) override;

 private:
  double next_poll_time_ = 0.0;
};

class InvitePrompt final : public ModalDialog {
 public:
  InvitePrompt(vela::ui::ImGuiDrawer* drawer, online::InviteEntry entry);

 protected:
  void DrawContent(ImGuiIO& io) override;

 private:
  std::string invite_;
  online::SessionRecord session_;
  bool appeared_ = false;
};

class InvitePicker final : public ModalDialog {
 public:
  explicit InvitePicker(vela::ui::ImGuiDrawer* drawer) : ModalDialog(drawer) {}

 protected:
  void DrawContent(ImGuiIO& io) override;

 private:
  bool appeared_ = false;
};

// Opens the picker on the invite drawer unless a modal dialog is open (then the request is dropped).
void OpenInvitePicker();

// Whether the invite has been prompted in this run.
bool InviteSeen(const std::string& invite);

}  // namespace pugil
