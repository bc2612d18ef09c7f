// The launcher's Online page: its tabs and rows, the per-frame hand-over of the online settings to the online
// service, the Connection test bookkeeping, the friend-code input with its clipboard paste clean-up, and the
// action behind the "Copy" button of the player's own friend code.
//
// The widgets write diagnostic lines, each beginning "online friend ", through a log callback of their caller.
// Clipboard contents and friend codes are never written as they are: lines carry their length and their shape
// with every letter and digit masked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_kit/clipboard.h"
#include "src/launcher/page_context.h"

struct ImGuiInputTextCallbackData;
struct ImVec2;

namespace lumo {
class SettingsStore;
class Ui;
}

namespace pugil::online {
class OnlineService;
struct Snapshot;
}

namespace pugil {

using ClipboardRead = lumo::ClipboardReadResult;
using FriendLog = std::function<void(const std::string&)>;

// "len=N shape=..." for a text that must not reach the log: the first 64 bytes with tab, line feed and carriage
// return escaped, other control bytes as "?", letters and digits as "*", everything else as it is.
std::string MaskForLog(std::string_view text);

class FriendCodeField {
 public:
  // One frame of the input over the caller's zero-terminated buffer; width 0 or less is 60 % of the row. `scale` is
  // the launcher's UI scale, for the outline of the open field.
  void Draw(char* buffer, size_t size, const FriendLog& log, float width, float scale = 1.0f);

  std::function<ClipboardRead(const FriendLog& log)> clipboard_reader;
  bool was_active = false;
  bool paste_pending = false;
  bool paste_applied = false;
  std::string pending_text;

 private:
  void Paste(const FriendLog& log);
};

// Puts the code on the clipboard through the copier; false without a copier.
bool CopyFriendCode(const std::string& code,
                    const std::function<bool(const std::string& code, const FriendLog& log)>& copier,
                    const FriendLog& log);

// The tabs of the page; the launcher relies on Settings being 0.
enum OnlinePageTab : int32_t { kOnlineSettingsTab = 0, kOnlineFriendsTab = 1, kOnlineLobbyTab = 2 };

// The launcher's Online page: online play on or off, the online name, the friend code, the Connection test, the
// ping display and the secret characters on its Settings tab, friends and requests on its Friends tab, the public
// Lobby on its Lobby tab. It keeps almost nothing between frames: each frame it reads the settings store and one
// snapshot of the online service, and turns clicks into settings writes and service operations.
class OnlinePage {
 public:
  using Persist = std::function<bool(std::string_view key, const std::string& value)>;
  using Copier = std::function<bool(const std::string& code, const FriendLog& log)>;

  OnlinePage();

  // The page body, every frame while the page is shown.
  void Draw(lumo::Ui& ui);
  // Every launcher frame, shown or not: the settings to the service, one service step, Infinite Time off while
  // online play is on, and a finished Connection test recorded. Returns the sentences for the player, oldest first.
  std::vector<std::string> Apply(lumo::SettingsStore& store);
  // The launcher's Play check asks for the Connection test: the Settings tab, with the test's box pulsing.
  void ShowConnectionTest();
  // The sidebar badge, from a snapshot of its own: friend requests wait for this player's answer.
  bool HasIncomingRequests() const;
  online::OnlineService& Service() const { return service_(); }

  // The page's state, in this order.
  void* window_ = nullptr;
  Persist persist_setting_;
  int32_t tab_ = kOnlineSettingsTab;
  bool online_was_on_ = false;
  bool highlight_requested_ = false;
  double highlight_started_ = -1.0;
  int32_t seen_test_completions_ = 0;
  // Apply turned Infinite Time off since the launcher opened: the Online play row says why.
  bool infinite_time_turned_off_ = false;
  char code_input_[64] = {};
  FriendCodeField add_field_;
  int8_t send_enabled_logged_ = -1;
  // The characters the Online name field refused since it was last entered, for its note.
  std::vector<uint32_t> name_refused_;

  // What the page reaches: the process-wide online service and its clock, the diagnostic log, and the clipboard
  // writer of "Copy". Tests put their own in.
  std::function<online::OnlineService&()> service_;
  std::function<double()> clock_;
  FriendLog log_;
  Copier copier_;

 private:
  void DrawTabs(lumo::Ui& ui, const online::Snapshot& snapshot);
  void DrawOnlineName(lumo::Ui& ui, lumo::SettingsStore& store);
  void DrawFriendCode(lumo::Ui& ui, const online::Snapshot& snapshot);
  void DrawConnectionTestRow(lumo::Ui& ui, lumo::SettingsStore& store, const online::Snapshot& snapshot,
                             bool online);
  void DrawConnectionTest(lumo::Ui& ui, const online::Snapshot& snapshot, bool required, bool accent,
                          bool required_layout, bool firewall_hint, bool focus);
  void DrawSecretCharacters(lumo::Ui& ui, lumo::SettingsStore& store, const online::Snapshot& snapshot);
  void DrawFriendRequests(lumo::Ui& ui, const online::Snapshot& snapshot);
  void DrawFriends(lumo::Ui& ui, const online::Snapshot& snapshot);
  void DrawLobby(lumo::Ui& ui, lumo::SettingsStore& store, const online::Snapshot& snapshot);
  void Log(const std::string& line) const;
};

// What Apply says when it turns Infinite Time off, in the footer and, from then on, under the Online play row.
inline constexpr const char* kInfiniteTimeTurnedOffText = "Infinite Time was turned off because Online play is on.";

// What the page says of online play in a copy of the program that names no lobby service (online::LobbyEndpoint
// empty): the page's description in the header line, the two paragraphs above its rows (which do not say the
// description again), and the help of the Online play row, which then shows Off and cannot be used. A named
// address the program refuses gets its own description and help, and the refusal above the two paragraphs.
inline constexpr const char* kNoLobbyDescription = "Online play needs a lobby service, and none is named.";
inline constexpr const char* kRefusedLobbyDescription =
    "Online play needs a lobby service, and the address named for it is refused.";
inline constexpr const char* kRefusedLobbyToggleHelp =
    "Stays Off while the lobby service's address is refused: the game's own Online Match menu needs a service "
    "to create and join matches.";
inline constexpr const char* kNoLobbyText =
    "Friends, the Lobby and online matches are not available, and nothing online is reached.";
inline constexpr const char* kNoLobbyToggleHelp =
    "Stays Off while no lobby service is named: the game's own Online Match menu needs one to create and join "
    "matches.";
inline constexpr const char* kNameALobbyText =
    "To use a lobby service, start the program with the environment variable PUGIL_LOBBY set to its address, "
    "which begins with ws:// or wss://.";
// The Online page's description: `with_service` while a usable lobby service is named, else kNoLobbyDescription
// or kRefusedLobbyDescription.
const char* OnlinePageDescription(const char* with_service);

// "udp", a blank, the primary and the fallback game port joined by a comma: "udp 7001,7002" for the game socket.
std::string UdpConfigurationText(uint16_t primary, uint16_t fallback);
std::string UdpConfigurationText();
// Online play can be on: a lobby service is named and its address can be used (online::LobbyServiceUsable).
bool OnlinePlayAvailable();
// Online play is on: the store holds it on and it can be. Without a usable lobby service it is off while the
// store keeps the player's choice as it is, for a start that names one.
bool OnlinePlayOn(const lumo::SettingsStore& store);
// Online play is on, and a Connection test runs or none has finished for the current UDP configuration.
bool ConnectionTestRequired(const lumo::SettingsStore& store, online::OnlineService& service);

// A tab's label: the localised "Settings", "Friends" or "Lobby", the Friends tab with the number of incoming
// requests in parentheses while there are any, and always the same identity "###tab".
std::string OnlineTabLabel(int32_t tab, size_t incoming_requests);

// The mark before a step of the Connection test's report: "OK" in the good colour for a passed step (0), "--" in
// the muted colour for one not checked (1), "!!" in the warning colour for any other status. Slots of the theme.
struct ReportMark {
  const char* text;
  int theme_slot;
};
ReportMark ConnectionReportMark(int32_t status);

// The Online name field's filter: only ASCII letters, digits, "-" and "_" get through. A refused character is
// added to the std::vector<uint32_t> the callback's user data points at, when it has one.
bool OnlineNameCharAllowed(unsigned int c);
int OnlineNameCharFilter(ImGuiInputTextCallbackData* data);
// The refused characters the Online name row's note lists: each once, in the order typed, control characters not
// at all, and no more than one past kRefusedNameCharsNamed (a long paste stays a short list).
inline constexpr size_t kRefusedNameCharsNamed = 24;
void NoteRefusedNameChar(std::vector<uint32_t>& refused, uint32_t c);
// The list as the note says it: "Ł, blank, Ø", a blank as the word "blank", and ", and others" after the first
// kRefusedNameCharsNamed.
std::string RefusedNameCharsText(const std::vector<uint32_t>& refused);
// The Online name row's help, and what its note says after the characters the field left out.
inline constexpr const char* kOnlineNameHelp =
    "What other players see: up to 16 of the letters A-Z and a-z, the digits 0-9, - and _.";
inline constexpr const char* kOnlineNameKeptText =
    "An online name keeps only the letters A-Z and a-z without accents, the digits 0-9, - and _.";

// A button in the accent colours with a check mark drawn over its left part, where the label leaves room for it
// with five leading blanks. The label is shown as given. True when pressed.
bool DrawAcceptButton(lumo::Ui& ui, const char* label, const ImVec2& size);

// The page as the launcher dialog wires it; its state lives with the page context until released. An installed
// body replaces the page's own.
using OnlinePageBody = std::function<void(OnlinePage& state, lumo::Ui& ui)>;
void SetOnlinePageBody(OnlinePageBody body);
void DrawOnlinePage(LauncherPageContext& page, lumo::Ui& ui);
OnlinePage& OnlinePageFor(LauncherPageContext& page);
void ReleaseOnlinePage(const LauncherPageContext& page);

// The clipboard actions the page uses by default: the system clipboard, with every line masked.
ClipboardRead ReadSystemClipboard(const FriendLog& log);
bool CopyToSystemClipboard(const std::string& code, const FriendLog& log);
// Copies through the given clipboard; the clipboard's own lines reach the log with the code masked.
bool CopyToClipboard(os::Clipboard& clipboard, const std::string& code, const FriendLog& log);

}  // namespace pugil
