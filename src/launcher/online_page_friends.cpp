// The Online page's Friends and Lobby tabs: incoming request cards, adding a friend by code, the player's own
// pending requests, the friends list, and the public Lobby.
#include <imgui.h>

#include <cctype>
#include <cfloat>
#include <cstring>
#include <string>

#include "launcher_kit/kit_imgui.h"
#include "launcher_kit/settings_store.h"
#include "src/launcher/online_page.h"
#include "src/launcher/online_page_widgets.h"
#include "src/online/online_names.h"
#include "src/online/online_service.h"
#include "src/online/status_texts.h"

namespace pugil {

using namespace online_page;

namespace {

constexpr const char* kAcceptLabel = "     Accept";  // the blanks leave room for the check mark

// The card and list boxes: rounded, with a thin border and the panel colour.
BoxStyle CardStyle(const lumo::Ui& ui, const ImVec4& border) {
  // Both users of this style, the request cards and the Lobby list, differ only in the border
  // colour they pass.
  BoxStyle style;
  style.background = WithAlpha(Color(ui, kPanel), 0.96f);
  style.border_color = border;
  return style;
}

// Counts bytes up to the terminating zero, so the text must be terminated. The cast matters
// because isalnum is undefined for a negative char, which any byte above 127 can be. "ABCD-EFG"
// gives 7, since the dash is not counted.
size_t CountLettersAndDigits(const char* text) {
  size_t count = 0;
  for (const char* c = text; *c; ++c) count += std::isalnum(static_cast<unsigned char>(*c)) ? 1 : 0;
  return count;
}

// A player's name in the label column with the status line under it.
void PlayerLabel(lumo::Ui& ui, const std::string& name, const std::string& status, bool version_mismatch) {
  // RowLabel opens the label column, the status line goes under the name, and RowControl moves on
  // to the control column. The caller must draw its button or text right after this.
  ui.RowLabel(name.c_str(), nullptr);
  PlayerStatusLine(ui, status, version_mismatch);
  ui.RowControl();
}

}  // namespace

// Works on the frame's snapshot, so a card just answered is still drawn to its end and goes away
// only with a later snapshot.
void OnlinePage::DrawFriendRequests(lumo::Ui& ui, const online::Snapshot& snapshot) {
  ui.Spacing(4);
  for (const online::FriendRequestEntry& request : snapshot.incoming_requests) {
    // Each card uses the same box name and button labels, so the player id keeps them apart. The
    // prefix also separates the same player's widgets here from those under "out", "f" and
    // "lobby".
    ImGui::PushID(("request" + request.player).c_str());
    FramedBox card(ui, "##card", CardStyle(ui, WithAlpha(Color(ui, kAccent), 0.55f)));
    PushSemibold(ui, 17.0f);
    ImGui::TextUnformatted(lumo::Tr("New friend request"));
    PopFont();
    ColoredText(Color(ui, kMuted), (request.name + lumo::Tr(" wants to be your friend")).c_str());
    ImGui::Dummy(ImVec2(0.0f, 2.0f * ui.scale));
    if (DrawAcceptButton(ui, lumo::Tr(kAcceptLabel), ImVec2(0.0f, 0.0f))) Service().AcceptFriend(request.player);
    ImGui::SameLine();
    if (ImGui::Button(lumo::Tr("Decline"))) Service().DeclineFriend(request.player);
    card.End();
    ImGui::PopID();
    ui.Spacing(4);
  }
}

void OnlinePage::DrawFriends(lumo::Ui& ui, const online::Snapshot& snapshot) {
  // The service's status line comes first; its notice is shown only while there is no status to
  // report.
  const std::string status = ServiceStatusLine(snapshot);
  if (!status.empty()) {
    ui.Note(status.c_str());
  } else if (!snapshot.notice.empty()) {
    ui.Note(snapshot.notice.c_str());
  }

  ui.Row("Add a friend", "Their friend code, for example ABCD-EFGH.");
  const ImGuiStyle& style = ImGui::GetStyle();
  const char* send = lumo::Tr("Send request");
  // What is left of the row after the button (its text plus padding on both sides) and one gap.
  // With 400 available, text 90, padding 8 and spacing 8 the field gets 400 - 106 - 8 = 286. If a
  // narrow row makes this 0 or less, the field falls back to its own default width.
  const float field_width = ImGui::GetContentRegionAvail().x -
                            (2.0f * style.FramePadding.x + ImGui::CalcTextSize(send).x) - style.ItemSpacing.x;
  add_field_.Draw(code_input_, sizeof(code_input_), log_, field_width, ui.scale);
  // Read after the field was drawn, so this frame's typing or paste already counts. An empty
  // result means no usable code and keeps the button disabled.
  const std::string code = online::NormalizeFriendCode(code_input_);
  const bool enabled = !code.empty();
  // Logs only when the button's state changes, not every frame. The member starts at -1, which
  // equals neither 0 nor 1, so the first frame is logged too.
  if (static_cast<int8_t>(enabled) != send_enabled_logged_) {
    send_enabled_logged_ = static_cast<int8_t>(enabled);
    std::string line = std::string("online friend send enabled=") + (enabled ? "1" : "0");
    if (!enabled) {
      line += code_input_[0] == '\0'                    ? " reason=empty"
              : CountLettersAndDigits(code_input_) < 8 ? " reason=incomplete"
                                                       : " reason=invalid";
    }
    // What was typed or pasted may be anything: the log gets its length and shape only.
    Log(line + " value=" + MaskForLog(code_input_));
  }
  ImGui::SameLine();
  ImGui::BeginDisabled(!enabled);
  if (ImGui::Button(send)) {
    Log("online friend send clicked code=" + MaskForLog(code));
    // The input is cleared only for a request that was sent; after any other result the text stays
    // for another try. The local code keeps its value, so the note below does not appear in this
    // frame.
    if (Service().AddFriend(code) == online::FriendRequestResult::Sent) std::memset(code_input_, 0, sizeof(code_input_));
  }
  ImGui::EndDisabled();
  // Counts bytes, dash included, so the note holds back until 8 have been entered and does not
  // scold someone still typing "ABCD-EF".
  if (code.empty() && std::strlen(code_input_) > 7) ImGui::TextDisabled("%s", lumo::Tr("That is not a valid friend code."));

  for (const online::FriendRequestEntry& request : snapshot.outgoing_requests) {
    ui.Row(request.name.c_str(), "Your request is waiting for an answer.");
    ImGui::PushID(("out" + request.player).c_str());
    // Taking back one's own request uses the same service call as declining another player's.
    if (ImGui::Button(lumo::Tr("Cancel request"), ImVec2(-FLT_MIN, 0.0f))) Service().DeclineFriend(request.player);
    ImGui::PopID();
  }
  for (const online::OnlinePlayerRecord& entry : snapshot.friends) {
    const online::FriendListRow row = online::FriendRow(snapshot, entry);
    PlayerLabel(ui, entry.name, row.text, row.version_mismatch);
    ImGui::PushID(("f" + entry.player).c_str());
    if (ImGui::Button(lumo::Tr("Remove"), ImVec2(-FLT_MIN, 0.0f))) Service().RemoveFriend(entry.player);
    ImGui::PopID();
  }
  // Without friends_loaded, a list that has not arrived yet would be announced as having no
  // friends.
  if (snapshot.friends_loaded && snapshot.friends.empty() && snapshot.incoming_requests.empty() &&
      snapshot.outgoing_requests.empty()) {
    ui.EndRows();
    ui.Note("No friends yet. Add someone with their friend code.");
  }
  ui.EndRows();
}

void OnlinePage::DrawLobby(lumo::Ui& ui, lumo::SettingsStore& store, const online::Snapshot& snapshot) {
  // The service reads the list only while it is watched, and at once when the tab opens after a pause.
  Service().WantLobbyList();
  // The default must match the one given to ToggleRow, or the help text could describe another
  // state than the switch shows.
  const bool visible = store.GetBool("pugil_online_lobby_visible", false);
  ui.ToggleRow("Show me in Lobby",
               visible ? "Other players of this game can see your Online name, status, platform and game version in "
                         "the Lobby and send you a friend request. Nothing else about you is shown."
                       : "Turn on to let other players of this game see your Online name in the Lobby and send you "
                         "a friend request.",
               "pugil_online_lobby_visible", false, "Off", "On");
  ui.Section("Players in the Lobby");
  // For status 1, 3 and 4 the general service line stands; for others the Lobby's own text
  // replaces it. Any text left at the end takes the place of the list.
  std::string message = ServiceStatusLine(snapshot);
  if (snapshot.status != 1 && snapshot.status != 3 && snapshot.status != 4) message = online::LobbyStatusText(snapshot);
  if (!message.empty()) {
    ui.Note(message.c_str());
    return;
  }
  // No return here: players still in the snapshot are listed under this note.
  if (snapshot.lobby_failed) ui.Note("Could not refresh the Lobby.");
  if (snapshot.lobby_players.empty()) return;

  ui.EndRows();
  ui.Spacing(4);
  ImGui::PushID("lobby-list");
  {
    FramedBox list(ui, "##lobby_list", CardStyle(ui, Color(ui, kListBorder)));
    for (const online::PublicLobbyPlayer& entry : snapshot.lobby_players) {
      const online::LobbyRow row = online::LobbyPlayerRow(snapshot, entry);
      PlayerLabel(ui, entry.name, row.label, row.version_mismatch);
      ImGui::PushID(("lobby" + entry.player).c_str());
      // 0 is a player who can be added, 1 a friend, 2 someone already asked, 3 someone waiting for
      // this player's answer. Any other value draws no control.
      switch (row.relation) {
        case 0:
          ImGui::BeginDisabled(!row.can_add);
          if (ImGui::Button(lumo::Tr("Add friend"), ImVec2(-FLT_MIN, 0.0f))) (void)Service().AddFriend(entry.player);
          ImGui::EndDisabled();
          break;
        case 1:
        case 2:
          ImGui::AlignTextToFramePadding();
          ImGui::TextDisabled("%s", lumo::Tr(row.relation == 1 ? "Friend" : "Request sent"));
          break;
        case 3: {
          const float spacing = ImGui::GetStyle().ItemSpacing.x;
          // Half of what remains after the gap: 300 wide with spacing 8 gives 146 each, and 146 +
          // 8 + 146 fills the row. SameLine must get the same spacing.
          const float w = (ImGui::GetContentRegionAvail().x - spacing) * 0.5f;
          if (DrawAcceptButton(ui, lumo::Tr(kAcceptLabel), ImVec2(w, 0.0f))) Service().AcceptFriend(entry.player);
          ImGui::SameLine(0.0f, spacing);
          if (ImGui::Button(lumo::Tr("Decline"), ImVec2(w, 0.0f))) Service().DeclineFriend(entry.player);
          break;
        }
        default:
          break;
      }
      ImGui::PopID();
    }
    // The rows were opened inside the box, so they are closed before the box ends.
    ui.EndRows();
    list.End();
  }
  ImGui::PopID();
}

}  // namespace pugil
