// The Online page's frame: its row list, the tab bar and the Settings tab with the Connection test section.
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "launcher_kit/kit_imgui.h"
#include "launcher_kit/settings_store.h"
#include "launcher_kit/utf8.h"
#include "src/launcher/gameplay_page.h"
#include "src/launcher/online_page.h"
#include "src/launcher/online_page_widgets.h"
#include "src/launcher/online_seams.h"
#include "src/online/online_names.h"
#include "src/online/online_service.h"
#include "src/online/status_texts.h"

namespace pugil {

using namespace online_page;

namespace {

// The tab labels, in tab order.
constexpr const char* kTabNames[] = {"Settings", "Friends", "Lobby"};

constexpr const char* kConnectionTestHelp =
    "Checks that you can reach the online service and that other players can reach you. Takes a few seconds.";

// Linear in all four channels, alpha included: t = 0 gives the first colour, 1 the second. t is
// not clamped, so callers keep it within that range.
ImVec4 Mix(const ImVec4& from, const ImVec4& to, float t) {
  return ImVec4(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t,
                from.w + (to.w - from.w) * t);
}

}  // namespace

// Without a callback the line is dropped; calling an empty std::function would throw.
void OnlinePage::Log(const std::string& line) const {
  if (log_) log_(line);
}

// Only leaves a request. DrawConnectionTestRow starts the clock when it next draws the row, so the
// pulse is not used up while the page is hidden.
void OnlinePage::ShowConnectionTest() {
  tab_ = kOnlineSettingsTab;
  highlight_requested_ = true;
}

bool OnlinePage::HasIncomingRequests() const { return !Service().TakeSnapshot().incoming_requests.empty(); }

// ImGui takes a widget's identity from "###" onwards, so "Friends###tab" turning into "Friends
// (2)###tab" stays the same button. All tabs share that ending, so the caller must push an ID of
// its own for each. A tab outside the range gets an empty name instead of a read past the array.
std::string OnlineTabLabel(int32_t tab, size_t incoming_requests) {
  std::string label = tab >= 0 && tab < 3 ? lumo::Tr(kTabNames[tab]) : "";
  if (tab == kOnlineFriendsTab && incoming_requests > 0) label += " (" + std::to_string(incoming_requests) + ")";
  return label + "###tab";
}

ReportMark ConnectionReportMark(int32_t status) {
  if (status == 0) return {"OK", kGood};
  if (status == 1) return {"--", kMuted};
  return {"!!", kWarning};
}

bool OnlineNameCharAllowed(unsigned int c) {
  // The range check has to come first: isalnum is only defined for values that fit an unsigned
  // char, and a typed character such as U+0141 does not.
  return c < 128 && (std::isalnum(static_cast<int>(c)) != 0 || c == '-' || c == '_');
}

// ImGui calls this for each character typed or pasted; returning 0 keeps it and 1 discards it.
int OnlineNameCharFilter(ImGuiInputTextCallbackData* data) {
  if (OnlineNameCharAllowed(data->EventChar)) return 0;
  if (auto* refused = static_cast<std::vector<uint32_t>*>(data->UserData)) {
    NoteRefusedNameChar(*refused, data->EventChar);
  }
  return 1;
}

// The size is checked before the push, so a list of 24 still takes one more. That 25th entry is
// only a sign that there were others: RefusedNameCharsText sees a size above 24 and never names
// it.
void NoteRefusedNameChar(std::vector<uint32_t>& refused, uint32_t c) {
  // A control character is nothing the player typed to see.
  if (c < 0x20 || c == 0x7F || refused.size() > kRefusedNameCharsNamed) return;
  if (std::find(refused.begin(), refused.end(), c) == refused.end()) refused.push_back(c);
}

std::string RefusedNameCharsText(const std::vector<uint32_t>& refused) {
  std::string text;
  for (size_t i = 0; i < refused.size() && i < kRefusedNameCharsNamed; ++i) {
    if (!text.empty()) text += ", ";
    if (refused[i] == ' ') {
      text += lumo::Tr("blank");
    } else {
      lumo::AppendUtf8(text, refused[i]);
    }
  }
  if (refused.size() > kRefusedNameCharsNamed) text += lumo::Tr(", and others");
  return text;
}

// The mark is placed from the last item's rectangle, so no other item may come between the button
// and the drawing. It is drawn after the button to lie on top of it.
bool DrawAcceptButton(lumo::Ui& ui, const char* label, const ImVec2& size) {
  ImGui::PushStyleColor(ImGuiCol_Button, Color(ui, kAccent));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, Color(ui, kAccentHovered));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, Color(ui, kAccent));
  ImGui::PushStyleColor(ImGuiCol_Text, Color(ui, kOnAccent));
  const bool pressed = ImGui::Button(label, size);
  ImGui::PopStyleColor(4);
  const ImGuiStyle& style = ImGui::GetStyle();
  const float font = ImGui::GetFontSize();
  const float a = 0.8f * font;
  const ImVec2 b(ImGui::GetItemRectMin().x + style.FramePadding.x,
                 ImGui::GetItemRectMin().y + style.FramePadding.y + 0.1f * font);
  const ImVec2 mark[] = {ImVec2(b.x + a * 0.1f, b.y + a * 0.55f), ImVec2(b.x + a * 0.4f, b.y + a * 0.85f),
                         ImVec2(b.x + a * 0.95f, b.y + a * 0.2f)};
  ImGui::GetWindowDrawList()->AddPolyline(mark, 3, lumo::kit::U32(Color(ui, kOnAccent)), ImDrawFlags_None, 0.18f * a);
  return pressed;
}

// Returns the caller's own pointer when the address is usable, so that text must outlive the use
// of the result.
const char* OnlinePageDescription(const char* with_service) {
  const std::string endpoint = online::LobbyEndpoint();
  if (endpoint.empty()) return kNoLobbyDescription;
  return online::LobbyAddressRefusal(endpoint).empty() ? with_service : kRefusedLobbyDescription;
}

void OnlinePage::Draw(lumo::Ui& ui) {
  lumo::SettingsStore* store = lumo::LauncherUi_Settings(ui);
  if (!store) return;
  const bool online = OnlinePlayOn(*store);
  // Every tab drawn in this frame gets this one snapshot, so the request count on the tab and the
  // cards below it agree.
  const online::Snapshot snapshot = Service().TakeSnapshot();
  // The rows are chosen once: what a row changes shows from the next frame.
  const int32_t tab = tab_;

  if (!OnlinePlayAvailable()) {
    // The switch shows Off and cannot be used; the stored choice is left as the player made it.
    const std::string refusal = online::LobbyAddressRefusal(online::LobbyEndpoint());
    if (!refusal.empty()) ui.Paragraph(refusal.c_str());
    ui.Paragraph(kNoLobbyText);
    ui.Paragraph(kNameALobbyText);
    ui.Spacing(4);
    ImGui::BeginDisabled();
    ui.Row("Online play", refusal.empty() ? kNoLobbyToggleHelp : kRefusedLobbyToggleHelp);
    ui.Segmented("pugil_online_enabled", {"Off", "On"}, 0);
    ImGui::EndDisabled();
    ui.EndRows();
    return;
  }
  ui.ToggleRow("Online play",
               "Lets the game's own Online Match menu create and join matches. Players meet through the online "
               "service; the fight itself runs directly between your PCs.",
               "pugil_online_enabled", false, "Off", "On");
  // The footer's notice lasts a few seconds; the row keeps saying why Infinite Time is off.
  if (online && infinite_time_turned_off_) ui.Note(kInfiniteTimeTurnedOffText);
  if (online) {
    DrawTabs(ui, snapshot);
    // Uses the copy taken above, since DrawTabs may just have changed tab_. The clicked tab's body
    // follows in the next frame.
    switch (tab) {
      case kOnlineSettingsTab:
        DrawOnlineName(ui, *store);
        DrawFriendCode(ui, snapshot);
        DrawConnectionTestRow(ui, *store, snapshot, online);
        ui.ToggleRow("Ping display", "Shows the round trip to the other player in game. F3 switches it while playing.",
                     "pugil_online_ping_display", false, "Off", "On");
        DrawSecretCharacters(ui, *store, snapshot);
        break;
      case kOnlineFriendsTab:
        // Checked here because DrawFriendRequests adds its leading space even for an empty list.
        if (!snapshot.incoming_requests.empty()) DrawFriendRequests(ui, snapshot);
        DrawFriends(ui, snapshot);
        break;
      case kOnlineLobbyTab:
        DrawLobby(ui, *store, snapshot);
        break;
      default:
        break;
    }
  }
  ui.EndRows();
}

void OnlinePage::DrawTabs(lumo::Ui& ui, const online::Snapshot& snapshot) {
  const float s = ui.scale;
  ui.Spacing(4);
  // Taken before the buttons move the cursor, since the separator has to span the full row.
  const float left = ImGui::GetCursorScreenPos().x;
  const float width = ImGui::GetContentRegionAvail().x;
  PushSemibold(ui, 17.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(14.0f * s, 7.0f * s));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
  ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, Color(ui, kTabHovered));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, Color(ui, kTabPressed));
  // The click is kept here and applied after the loop. Changing tab_ inside it would give the
  // clicked tab the muted text of the old state together with the underline of the new one.
  int32_t pressed = -1;
  float bottom = 0.0f;
  ImRect selected;
  // Stays false when tab_ matches none of the three, and then no underline is drawn.
  bool selected_drawn = false;
  for (int32_t t = 0; t < 3; ++t) {
    if (t > 0) ImGui::SameLine(0.0f, 0.0f);
    ImGui::PushID(t);
    ImGui::PushStyleColor(ImGuiCol_Text, Color(ui, t == tab_ ? kAccent : kMuted));
    if (ImGui::Button(OnlineTabLabel(t, snapshot.incoming_requests.size()).c_str())) pressed = t;
    const ImRect rect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    bottom = std::max(bottom, rect.Max.y);
    if (t == tab_) {
      selected = rect;
      selected_drawn = true;
    }
    ImGui::PopStyleColor();
    ImGui::PopID();
  }
  ImGui::PopStyleColor(3);
  ImGui::PopStyleVar(3);
  PopFont();

  // Rounded down to a whole pixel so the one-pixel separator stays sharp. The accent line shares
  // its lower edge and is drawn later, over it.
  const float y = std::floor(bottom);
  ImDrawList* draw = ImGui::GetWindowDrawList();
  draw->AddRectFilled(ImVec2(left, y - 1.0f), ImVec2(left + width, y), lumo::kit::U32(Color(ui, kSeparator)));
  if (selected_drawn) {
    // Whole pixels, never under 2: scale 1.25 gives 2.5, rounded to 3, while scale 0.5 gives 1,
    // raised to 2.
    const float thickness = std::max(std::round(2.0f * s), 2.0f);
    draw->AddRectFilled(ImVec2(selected.Min.x, y - thickness), ImVec2(selected.Max.x, y),
                        lumo::kit::U32(Color(ui, kAccent)));
  }
  if (pressed >= 0) tab_ = pressed;
  ui.Spacing(4);
}

void OnlinePage::DrawOnlineName(lumo::Ui& ui, lumo::SettingsStore& store) {
  ui.Row("Online name", kOnlineNameHelp);
  const std::string stored = store.Get("pugil_online_name", "");
  // 16 bytes for the name and one for the terminator, which the zero fill provides as at most 16
  // are copied. A longer stored name is shown cut, but is not written back unless the player edits
  // it.
  char buffer[17] = {};
  std::memcpy(buffer, stored.data(), std::min<size_t>(stored.size(), 16));
  ImGui::PushID("pugil_online_name");
  ImGui::SetNextItemWidth(-FLT_MIN);
  const bool open = lumo::kit::BeginTextField("##text", ui.scale);
  // Collects this frame's refusals only; the filter writes to it through the user data during the
  // call.
  std::vector<uint32_t> refused;
  const bool changed = ImGui::InputTextWithHint("##text", lumo::Tr("Player"), buffer, sizeof(buffer),
                                                ImGuiInputTextFlags_CallbackCharFilter, &OnlineNameCharFilter,
                                                &refused);
  // What the field left out is said at once and stays said until the field is entered again.
  if (ImGui::IsItemActivated()) name_refused_.clear();
  for (const uint32_t c : refused) NoteRefusedNameChar(name_refused_, c);
  lumo::kit::EndTextField(open);
  // Saved with each edit, not on leaving the field. The notes below still compare the value read
  // at the start, so they catch up in the next frame.
  if (changed) store.Set("pugil_online_name", buffer);
  ImGui::PopID();
  if (const std::string left_out = RefusedNameCharsText(name_refused_); !left_out.empty()) {
    ui.Note((lumo::Tr("Not kept: ") + left_out + ". " + lumo::Tr(kOnlineNameKeptText)).c_str());
  }
  if (!stored.empty()) {
    // The filter only guards typing in this field; a name already in the store may hold other
    // characters, and then the player is told what the others see.
    const std::string seen = online::SanitizeOnlineName(stored);
    if (seen != stored) ui.Note((lumo::Tr("Other players see ") + seen + ".").c_str());
  }
}

void OnlinePage::DrawFriendCode(lumo::Ui& ui, const online::Snapshot& snapshot) {
  ui.AccentRow("Your friend code", "Share this code so another player can add you.");
  // Lowers the text to the baseline of the framed button that follows on the same line.
  ImGui::AlignTextToFramePadding();
  if (snapshot.friend_code.empty()) {
    ImGui::TextDisabled("%s", lumo::Tr(snapshot.status == 3 ? "Not available right now" : "Connecting..."));
    return;
  }
  PushSemibold(ui, 17.0f);
  ImGui::TextUnformatted(snapshot.friend_code.c_str());
  PopFont();
  ImGui::SameLine();
  if (ImGui::Button(lumo::Tr("Copy"), ImVec2(-FLT_MIN, 0.0f))) {
    const bool copied = CopyFriendCode(snapshot.friend_code, copier_, log_);
    ui.ShowStatus(copied ? "Friend code copied." : "Could not copy the friend code.", 4.0);
  }
}

void OnlinePage::DrawConnectionTestRow(lumo::Ui& ui, lumo::SettingsStore& store, const online::Snapshot& snapshot,
                                       bool online) {
  // A recorded test counts only for the ports it was run with. With "udp 7001,7002" stored, a
  // change of either port makes the texts differ and the test is required again; an empty record
  // never matches. A running test keeps the box even when an earlier record matches.
  const bool required =
      online && (snapshot.test_running || store.Get("pugil_online_connection_test", "") != UdpConfigurationText());
  // Off while the test runs: the box stays, but its content takes the plain row layout and button
  // colours. The value is passed on twice, for the colours and for the layout.
  const bool accent = required && !snapshot.test_running;
  const bool firewall_hint = online && snapshot.test_running;
  if (!required) {
    // A highlight asked for while no test is needed is dropped.
    highlight_requested_ = false;
    highlight_started_ = -1.0;
    DrawConnectionTest(ui, snapshot, required, accent, accent, firewall_hint, false);
    return;
  }

  const float s = ui.scale;
  const double now = ImGui::GetTime();
  bool focus = false;
  // The request is used up in one frame, so the keyboard focus is moved once and not pulled back
  // while the pulse goes on.
  if (highlight_requested_) {
    highlight_requested_ = false;
    highlight_started_ = now;
    focus = true;
  }
  float pulse = 0.0f;
  bool scroll_into_view = false;
  // A negative start means no highlight. At 0 s the pulse is 1, at about 0.42 s (t = 1/6) the
  // cosine is -1 and it is 0, and at about 0.83 s (t = 1/3) it peaks again at only 0.67. A clock
  // that went backwards ends it as well.
  if (highlight_started_ >= 0.0) {
    const double t = (now - highlight_started_) / 2.5;
    if (t >= 1.0 || t < 0.0) {
      highlight_started_ = -1.0;
    } else {
      // Three pulses that fade out over 2.5 s.
      pulse = static_cast<float>((std::cos(t * 3.0 * 2.0 * std::numbers::pi) * 0.5 + 0.5) * (1.0 - t));
      // Only the first 0.4 s hold the box in view; after that the player can scroll away while it
      // still pulses.
      scroll_into_view = now - highlight_started_ < 0.4;
    }
  }

  ui.EndRows();
  ui.Spacing(4);
  BoxStyle style;
  // At rest the border is 2 wide over a fill with 5 % accent; at full pulse it is 4 wide over 15
  // %, and the border's opacity goes from 0.8 to 1.
  style.border = 2.0f * pulse + 2.0f;
  style.background = WithAlpha(Mix(Color(ui, kPanel), Color(ui, kAccent), 0.05f + 0.1f * pulse), 0.96f);
  style.border_color = WithAlpha(Color(ui, kAccent), 0.8f + 0.2f * pulse);
  FramedBox box(ui, "##connection_test_required", style);
  DrawConnectionTest(ui, snapshot, required, accent, accent, firewall_hint, focus);
  ui.EndRows();
  box.End();
  // Read right after the box ends, before the spacing, while the box is still the last item.
  const ImRect rect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
  ui.Spacing(4);

  if (scroll_into_view) {
    const float top = ImGui::GetWindowPos().y;
    const float height = ImGui::GetWindowHeight();
    const float margin = 8.0f * s;
    // Scrolls just far enough. With the window's top at 100, height 400 and margin 8, a box ending
    // at 520 passes the limit of 492 and the scroll grows by 28. The top edge is tested first, so
    // a box too tall for the window shows its beginning.
    if (rect.Min.y < top + margin) {
      ImGui::SetScrollY(ImGui::GetScrollY() - (top + margin - rect.Min.y));
    } else if (rect.Max.y > top + height - margin) {
      ImGui::SetScrollY(ImGui::GetScrollY() + (rect.Max.y - (top + height - margin)));
    }
  }
}

void OnlinePage::DrawConnectionTest(lumo::Ui& ui, const online::Snapshot& snapshot, bool required, bool accent,
                                    bool required_layout, bool firewall_hint, bool focus) {
  (void)required;
  const char* button = snapshot.test_running ? "Testing..." : "Run test";
  if (required_layout) {
    ui.RowLabel("Connection test", kConnectionTestHelp);
    PushSemibold(ui, 17.0f);
    ColoredText(Color(ui, kAccent), lumo::Tr("Connection test required"));
    PopFont();
    ui.RowControl();
  } else {
    ui.Row("Connection test", kConnectionTestHelp);
  }
  // The button keeps one identity, and with it the keyboard's focus, in the highlighted box and in the plain row,
  // whatever its label: while the test runs and after it, when the box gives way to the row.
  ImGui::PushOverrideID(ConnectionTestButtonScope(ImGui::GetCurrentWindow()->ID));
  bool pressed = false;
  {
    // The block ends the colour object right after the button, before the notes and the report are
    // drawn.
    lumo::kit::AccentColors colors(ui.launcher.config.theme, accent);
    pressed = ImGui::Button(lumo::StableLabel(button, "button").c_str(), ImVec2(-FLT_MIN, 0.0f));
  }
  ImGui::PopID();
  // Acts on the last item, so it must come before the note below.
  if (focus) FocusLastItem();
  // The button is not disabled during a test, which lets it keep the focus; a press in that time
  // is ignored here instead.
  if (pressed && !snapshot.test_running) Service().StartConnectionTest();
  if (firewall_hint) {
    ui.Note("If Windows asks whether to allow network access, choose Allow access so other players can connect "
            "to you.");
  }
  // An earlier report is hidden while a new test runs, and nothing below may read the report
  // unless there is one.
  if (!snapshot.test_report || snapshot.test_running) return;
  ui.EndRows();
  ui.Section(snapshot.test_report->summary.c_str());
  for (const online::ConnectionReportItem& item : snapshot.test_report->items) {
    const ReportMark mark = ConnectionReportMark(item.state);
    ColoredText(Color(ui, static_cast<ThemeSlot>(mark.theme_slot)), mark.text);
    ImGui::SameLine();
    lumo::kit::TextWrapped(std::string(lumo::Tr(item.title.c_str())) + ": " + item.detail);
  }
  ui.Spacing(8);
}

void OnlinePage::DrawSecretCharacters(lumo::Ui& ui, lumo::SettingsStore& store, const online::Snapshot& snapshot) {
  online::SecretCapabilities local;
  local.supports = {true, true, true};
  const bool vezov = store.GetBool("pugil_enable_vezov_fighters", false);
  // Held by reference and read again each frame, so files that become ready later show without
  // reopening the page.
  const VezovFiles& files = VezovFilesReady();
  // In the order Gorrath, Dark Tavor, Savage Dask, matching supports above. The last two need the
  // shared switch and their own files: with the switch on and only dark_tavor ready, they come out
  // as true and false.
  local.enabled = {store.GetBool("pugil_enable_gorrath", false), vezov && files.dark_tavor.load(),
                   vezov && files.savage_dask.load()};
  ui.Section("Secret characters");
  for (const online::SecretCharacterRow& row : online::SecretCharacterRows(snapshot, local)) {
    ui.Row(row.name.c_str(), nullptr);
    ImGui::AlignTextToFramePadding();
    ColoredText(Color(ui, row.active ? kGood : kMuted), row.status.c_str());
  }
  ui.EndRows();
  ui.Note("Gorrath, Dark Tavor and Savage Dask are in an Online Match only when both players have them on. Turn "
          "them on in Gameplay.");
}

}  // namespace pugil
