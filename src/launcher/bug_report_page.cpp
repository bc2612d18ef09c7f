/*
 * Lets the player send a bug report made of a description and one game log, and follow the reports
 * already sent from this PC. Drawing happens on the launcher's frames, while building, sending and
 * asking the service run on detached threads that fill a shared record and set its done flag last;
 * a later frame collects the record. A send goes through Validate, StartPreparation,
 * CompletePreparation and a delivery, and an open preview supplies its package directly. Changing
 * the text or the log calls ClosePreview, which drops the package and any build under way. State
 * is kept per LauncherPageContext address until ReleaseBugReportPage.
 */
#include "src/launcher/bug_report_page.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <thread>

#include "launcher_kit/kit_keys.h"
#include "launcher_kit/kit_imgui.h"
#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/pickers.h"
#include "launcher_kit/settings_store.h"
#include "runtime/vela/filesystem.h"
#include "runtime/vela/logging.h"
#include "src/install/host_description.h"
#include "src/log_policy.h"
#include "src/settings.h"

namespace pugil {

namespace fs = std::filesystem;

namespace {

// Gives 0 when there is no ImGui context, so time-based code can still run without a window.
double UiTime() { return ImGui::GetCurrentContext() ? ImGui::GetTime() : 0.0; }

const lumo::Theme& ThemeOf(const lumo::Ui& ui) { return ui.launcher.config.theme; }

ImFont* BoldOf(const lumo::Ui& ui) {
  const lumo::Fonts& fonts = ui.launcher.config.fonts;
  // Falls back from bold to heading to the current font, so the result can go straight to
  // PushFont.
  return fonts.bold ? fonts.bold : (fonts.heading ? fonts.heading : ImGui::GetFont());
}

// `font` null: the current one. Its lines are noted for the page's scroll.
void ColoredText(lumo::Ui& ui, const ImVec4& color, float size, const std::string& text, bool wrap,
                 ImFont* font = nullptr) {
  lumo::kit::PushFont(font, size);
  ImGui::PushStyleColor(ImGuiCol_Text, color);
  if (wrap) ImGui::PushTextWrapPos(0.0f);
  lumo::kit::WrappedText(text);
  // NoteTextLines records the text just drawn, which KeepTextLinesWhole later uses to find lines
  // cut by the scroll. Text drawn on this page without it can end up cut at the top of the view.
  ui.NoteTextLines();
  if (wrap) ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  lumo::kit::PopFont();
}

std::string Tr(const char* text) { return lumo::Tr(text); }

// One row of a report's facts table: the label in bold, the value wrapped, dimmed unless highlighted.
void DrawFactRow(lumo::Ui& ui, const char* label, const std::string& value, bool highlight) {
  const lumo::Theme& theme = ThemeOf(ui);
  ImGui::TableNextRow();
  ImGui::TableSetColumnIndex(0);
  lumo::kit::PushFont(BoldOf(ui), 16.0f);
  ImGui::TextUnformatted(Tr(label).c_str());
  ui.NoteTextLines();
  lumo::kit::PopFont();
  ImGui::TableSetColumnIndex(1);
  ImGui::PushStyleColor(ImGuiCol_Text, highlight ? theme.text : theme.text_dim);
  ImGui::PushTextWrapPos(0.0f);
  lumo::kit::WrappedText(value);
  ui.NoteTextLines();
  ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
}

bool PortugueseLanguage(const lumo::Ui& ui) {
  const lumo::SettingsStore* store = lumo::LauncherUi_Settings(ui);
  return store && store->Get("pugil_language", "en-US") == "pt-BR";
}

// Runs the body on a detached thread; the shared records it holds keep what it writes alive.
template <typename Body>
void Detach(Body body) {
  // Nothing joins the thread, so the body must own everything it touches: callers move in shared
  // records and copies, never references to the page. The body may be move-only, as the redaction
  // terms are held by a unique_ptr.
  std::thread(std::move(body)).detach();
}

// Runs on a worker thread. The page may be released meanwhile, since the delivery record and the
// package are held here by shared pointers.
void DeliverReportWorker(std::shared_ptr<BugReportPage::Delivery> delivery,
                         std::shared_ptr<const BugReportPackage> package, online::IncidentServiceConfig config,
                         fs::path user_data_folder) {
  const std::shared_ptr<online::IncidentService> service = online::GetIncidentService();
  const online::Identity identity = service->LoadOrCreateIdentity(user_data_folder);
  delivery->receipt = service->FileBugReport(config, identity, *package);
  // Set last: the frame reads the receipt only after it has seen done as true, so the receipt has
  // to be complete by then. The other workers below keep the same order.
  delivery->done.exchange(true);
}

// The personal terms come with the build and go with it.
void PrepareReportWorker(std::shared_ptr<BugReportPage::Preparation> preparation, std::function<void()> gate,
                         std::string description, SessionLogEntry log, BuildFacts facts,
                         std::unique_ptr<RedactionTerms> terms) {
  // An optional hook that runs on the worker before the build and can hold it back for as long as
  // it likes.
  if (gate) gate();
  preparation->package = BugReportPage::BuildPackage(description, log, facts, *terms, preparation->error);
  // Destroys the personal terms before the result is announced, so they are gone by the time a
  // frame can see the package.
  terms.reset();
  preparation->done.exchange(true);
}

// The checks sign in with the identity that sent the reports, from the user-data folder that holds their store.
void CheckStatusesWorker(std::shared_ptr<MyReports::Check> check, online::IncidentServiceConfig config,
                         std::vector<TrackedReport> reports, fs::path user_data_folder) {
  const std::shared_ptr<online::IncidentService> service = online::GetIncidentService();
  const online::Identity identity = service->LoadOrCreateIdentity(user_data_folder);
  check->result = service->FetchReportStatuses(config, identity, reports);
  check->done.exchange(true);
}

// Fetches one report as the service holds it. The ticket in the shared record was set before the
// thread began, so CollectResults can tell whether the answer is still wanted.
void ReadSentReportWorker(std::shared_ptr<MyReports::Read> read, online::IncidentServiceConfig config,
                          TrackedReport report, fs::path user_data_folder) {
  const std::shared_ptr<online::IncidentService> service = online::GetIncidentService();
  const online::Identity identity = service->LoadOrCreateIdentity(user_data_folder);
  read->result = service->FetchSentReport(config, identity, report);
  read->done.exchange(true);
}

std::string GameImageText(const std::string& guest) {
  if (guest == "base013") return "Original 0.0.1.3";
  if (guest == "tu023") return "Title Update 0.0.2.3";
  // An identifier not listed above is shown as it is, so a stored report with another value still
  // has a text.
  return guest;
}

std::string ReportStatusSummary(const TrackedReport& report) {
  std::string text;
  // The mark depends on the unseen flag, so it is gone from an opened card, where MarkSeen has
  // already cleared the flag.
  if (report.unseen) text = Tr("Updated") + " \xC2\xB7 ";
  return text + ReportStatusLine(report);
}

}  // namespace

// --- Context ---------------------------------------------------------------------------------------------------

BuildFacts GatherBuildFacts(int32_t image) {
  // Image 1 is named tu023 and every other value base013; GameImageText turns these two names into
  // display text.
  return {kPortVersion, image == 1 ? "tu023" : "base013", DescribePlatform(), DescribeOperatingSystem(),
          kRuntimeVersionText};
}

// Collects what a build and a send need from the facts and the settings. It is made anew for each
// drawn frame, so a changed name or endpoint takes effect at once, while work already started
// keeps its own copy. A null settings pointer gives the name \"Player\" and no local player names.
BugReportContext MakeBugReportContext(const BuildFacts& facts, const lumo::SettingsStore* settings) {
  BugReportContext context;
  context.launcher_version = facts.launcher_version;
  context.guest = facts.guest;
  context.platform = facts.platform;
  context.operating_system = facts.operating_system;
  context.runtime = facts.runtime;
  online::IncidentServiceConfig& service = context.service;
  service.guest = facts.guest;
  service.build = 3;
  service.version = facts.launcher_version;
  // The service knows the build by the platform the online service names it with; the report names the host's.
  service.platform = kServicePlatform;
  service.sign_in_timeout_ms = 8000;
  service.request_timeout_ms = 20000;
  service.log = [](const std::string& line) {
    vela::LogFrom("core", spdlog::level::info, "src/launcher", "pugil::BugContext::log", "{}", line);
  };
  const std::string stored_name = settings ? settings->Get("pugil_online_name", "Player") : "Player";
  context.online_name = online::SanitizeOnlineName(stored_name);
  for (const PlayerNameRow& row : PlayerNameTable) {
    const std::string name = settings ? settings->Get(row.port_flag, "") : std::string();
    // Only names the player has set are collected: an empty one or the row's default identifies
    // nobody. StartPreparation passes them to CollectRedactionTerms.
    if (!name.empty() && name != row.default_name) context.local_player_names.push_back(name);
  }
  service.endpoint = online::LobbyEndpoint();
  service.player_name = context.online_name;
  const online::OnlineServiceHooks hooks = online::GetOnlineServiceHooks();
  // Without this hook takes_reports stays unset, which means not known; ServiceCannotTakeReports
  // then leaves sending allowed.
  if (hooks.takes_bug_reports) context.takes_reports = hooks.takes_bug_reports();
  return context;
}

// --- My reports ------------------------------------------------------------------------------------------------

MyReports::MyReports(fs::path store) : store_path(std::move(store)) { BugReportHistory_Load(store_path, reports); }

bool MyReports::Save() { return BugReportHistory_Save(store_path, reports); }

// Starts at most one check at a time. It collects a finished one first, so that a completed check
// does not block the new one, and returns false without a request when a check is still running or
// there is nothing to ask about.
bool MyReports::StartStatusCheck(const BugReportContext& context, bool manual) {
  CollectResults();
  if (check || reports.empty()) return false;
  check = std::make_shared<Check>();
  last_check_start = now();
  last_check_manual = manual;
  // The worker gets a copy of the list, so the player can remove reports while it runs. The folder
  // is the store's parent, where the identity used for sending is loaded from.
  Detach([check = check, config = context.service, copy = reports, folder = store_path.parent_path()]() mutable {
    CheckStatusesWorker(std::move(check), std::move(config), std::move(copy), std::move(folder));
  });
  return true;
}

bool MyReports::StartStatusCheckOnOpen(const BugReportContext& context) {
  // Opening the page again within 30 seconds of the last check's start asks nothing: 12 seconds
  // after it returns false, 30 seconds after it checks. The Refresh button calls StartStatusCheck
  // directly and has no such wait.
  if (last_check_start && now() - *last_check_start < std::chrono::seconds(30)) return false;
  return StartStatusCheck(context, false);
}

// Takes over finished reads and checks on the frame's thread, the only place where worker results
// reach the list and the texts. It does nothing while the workers are busy, so it can be called as
// often as needed.
void MyReports::CollectResults() {
  if (read && read->done.load()) {
    // ResetReadBack clears sent_ticket when the player opens or closes a card, so an answer for a
    // report no longer wanted is dropped here instead of appearing under another one.
    if (read->ticket == sent_ticket) {
      sent_load_failed = !read->result.ok;
      // An answer that is ok but has no fields means the report is gone from the service, which
      // gets a different message from a failed request.
      sent_not_available = read->result.ok && !read->result.fields;
      sent_text = read->result.fields ? FormatBugReportText(*read->result.fields) : std::string();
    }
    read.reset();
  }
  if (check && check->done.load()) {
    const online::StatusCheck& result = check->result;
    // Only a check the player asked for reports its failure; automatic ones fail quietly and leave
    // the last known statuses on show.
    check_failed_notice = last_check_manual && !result.answered;
    statuses_unsupported = result.answered && !result.supported;
    // The store is written only when ApplyReportStatuses says something changed.
    if (result.answered && ApplyReportStatuses(reports, result.statuses)) Save();
    check.reset();
  }
}

bool MyReports::HasUnseenChange() const {
  return std::any_of(reports.begin(), reports.end(), [](const TrackedReport& r) { return r.unseen || r.message_unseen; });
}

bool MyReports::HasUnseenReply() const {
  return std::any_of(reports.begin(), reports.end(), [](const TrackedReport& r) { return r.message_unseen; });
}

// Collects first, so the badge can appear while another page is being drawn and this page's Draw
// is not running.
bool MyReports::Badge() {
  CollectResults();
  return HasUnseenChange();
}

void MyReports::ResetReadBack() {
  sent_ticket.clear();
  sent_text.clear();
  sent_not_available = false;
  sent_load_failed = false;
}

// One card is open at a time: opening a second ticket closes the first, and giving the open ticket
// closes it. Either way the read-back text is dropped, as it belonged to the earlier card.
void MyReports::ToggleDetails(const std::string& ticket) {
  if (ticket == open_ticket) {
    open_ticket.clear();
    reply_marked_ticket.clear();
  } else {
    open_ticket = ticket;
    reply_marked_ticket.clear();
    scroll_to_details = true;
  }
  ResetReadBack();
}

void MyReports::Remove(const std::string& ticket) {
  // The removed report's card goes, and with it the control that had the keyboard's focus: the focus moves to the
  // report after it in the list, else the one before it (with none left, the launcher gives it to the page list).
  const auto at =
      std::find_if(reports.begin(), reports.end(), [&](const TrackedReport& r) { return r.ticket == ticket; });
  // The neighbour is picked before RemoveReport changes the vector. With A, B, C in the list,
  // removing B moves the focus to C, and removing C moves it to B. Draw applies it on the next
  // frame, when that row is drawn.
  focus_ticket.clear();
  if (at != reports.end()) {
    if (at + 1 != reports.end()) {
      focus_ticket = (at + 1)->ticket;
    } else if (at != reports.begin()) {
      focus_ticket = (at - 1)->ticket;
    }
    const ImGuiContext* g = ImGui::GetCurrentContext();
    // Remembers whether the keyboard highlight was visible, so a removal made with the mouse does
    // not make a focus ring appear. Without an ImGui context it is false.
    focus_ticket_ring = g && !g->NavDisableHighlight;
  }
  if (ticket == open_ticket) {
    open_ticket.clear();
    reply_marked_ticket.clear();
    ResetReadBack();
  }
  RemoveReport(reports, ticket);
  Save();
}

void MyReports::MarkSeen(TrackedReport& report) {
  // Opening the card clears message_unseen at once, so the ticket is kept here for the \"New
  // reply\" mark to stay until the card is closed or another is opened.
  if (report.message_unseen) reply_marked_ticket = report.ticket;
  // MarkSeen runs on every frame the card is open; this test keeps the store from being written
  // each time.
  if (report.unseen || report.message_unseen) {
    report.unseen = false;
    report.message_unseen = false;
    Save();
  }
}

// Shows or hides the report as the service holds it. A second press for the same ticket hides the
// text, and while a read is running the call is refused, so there is never more than one read.
bool MyReports::ToggleSentContent(const TrackedReport& report, const BugReportContext& context) {
  if (read) return false;
  if (sent_ticket == report.ticket) {
    ResetReadBack();
    return true;
  }
  ResetReadBack();
  // Set before the thread starts, because CollectResults accepts an answer only when its ticket
  // equals this one.
  sent_ticket = report.ticket;
  read = std::make_shared<Read>();
  read->ticket = report.ticket;
  Detach([read = read, config = context.service, copy = report, folder = store_path.parent_path()]() mutable {
    ReadSentReportWorker(std::move(read), std::move(config), std::move(copy), std::move(folder));
  });
  return true;
}

// Draws the list in report order, with the open report as a card in place of its row. Presses are
// only noted during the loop and carried out after it.
void MyReports::Draw(lumo::Ui& ui, const BugReportContext& context) {
  const lumo::Theme& theme = ThemeOf(ui);
  const float s = ui.scale;
  ui.Spacing(10.0f);
  ImGui::AlignTextToFramePadding();
  lumo::kit::PushFont(BoldOf(ui), 19.0f);
  ImGui::TextUnformatted(Tr("My reports").c_str());
  ui.NoteTextLines();
  lumo::kit::PopFont();
  if (scroll_to_heading) {
    scroll_to_heading = false;
    ImGui::SetScrollHereY(0.0f);
  }
  if (!reports.empty()) {
    const std::string checking = Tr("Checking...");
    const std::string refresh = Tr("Refresh");
    const ImGuiStyle& style = ImGui::GetStyle();
    // The width fits the longer of the two labels, so the button does not change size when a check
    // starts or ends.
    const float width = std::max(ImGui::CalcTextSize(checking.c_str()).x, ImGui::CalcTextSize(refresh.c_str()).x) +
                        2.0f * style.FramePadding.x + 16.0f * s;
    const float heading = ImGui::GetItemRectSize().x;
    const float available = ImGui::GetContentRegionAvail().x;
    // The button goes at the right end of the heading's line when both fit, and otherwise falls to
    // a line of its own.
    if (heading + style.ItemSpacing.x + width <= available) {
      ImGui::SameLine(std::max(0.0f, ImGui::GetWindowContentRegionMax().x - width));
    }
    const bool running = static_cast<bool>(check);
    ImGui::BeginDisabled(running);
    // The part after ### alone makes the ImGui id, so the button stays the same control while its
    // label switches between the two texts.
    if (ImGui::Button(((running ? checking : refresh) + "###refresh").c_str(), ImVec2(width, 0.0f))) {
      StartStatusCheck(context, true);
    }
    ImGui::EndDisabled();
  }
  ui.Note("Only reports sent from this PC are listed here.");
  if (check_failed_notice) {
    ColoredText(ui, theme.warning, 15.0f, Tr("Could not check for updates. The last known status is shown."), true);
  }
  if (statuses_unsupported) {
    ColoredText(ui, theme.warning, 15.0f, Tr("The online service cannot update report statuses yet."), true);
  }
  if (reports.empty()) {
    ui.Paragraph("No reports sent from this PC");
    return;
  }
  // Toggling or removing inside the loop would change the list or the open ticket while a
  // reference to the current report is in use, so the request is kept until the rows have ended.
  std::string toggle_request;
  std::string remove_request;
  const bool numeric = PortugueseLanguage(ui);
  for (size_t i = 0; i < reports.size(); ++i) {
    TrackedReport& report = reports[i];
    if (report.ticket == open_ticket) {
      DrawReportDetails(ui, report, i, context, toggle_request, remove_request);
      continue;
    }
    const std::string shortened = ReportDescriptionPreview(report.description);
    ui.RowLabel(report.ticket.c_str(), shortened.c_str());
    ColoredText(ui, theme.accent, 15.0f, ReportStatusSummary(report), false);
    if (report.message_unseen) {
      ImGui::SameLine();
      lumo::kit::PushFont(BoldOf(ui), 15.0f);
      const ImVec2 pos = ImGui::GetCursorScreenPos();
      const float radius = 3.5f * s;
      ImGui::GetWindowDrawList()->AddCircleFilled(ImVec2(pos.x + radius, pos.y + ImGui::GetTextLineHeight() / 2.0f),
                                                  radius, ImGui::ColorConvertFloat4ToU32(theme.accent));
      ImGui::SetCursorScreenPos(ImVec2(pos.x + 2.0f * radius + 6.0f * s, pos.y));
      ImGui::PushStyleColor(ImGuiCol_Text, theme.accent);
      ImGui::TextUnformatted(Tr("New reply").c_str());
      ui.NoteTextLines();
      ImGui::PopStyleColor();
      lumo::kit::PopFont();
    }
    // The stored time is in milliseconds and FormatLogTime gets it divided by 1000: 90000 becomes
    // 90.
    ColoredText(ui, theme.text_dim, 15.0f, FormatLogTime(report.submitted_at / 1000, numeric), false);
    ui.RowControl();
    if (DetailsButton(report, "View details", ImVec2(-FLT_MIN, 0.0f))) toggle_request = report.ticket;
    // Gives the focus chosen by Remove to this row's button. It must follow the button directly,
    // as GetItemID names the last item drawn. The request is cleared so that the focus is moved
    // once.
    if (focus_ticket == report.ticket) {
      focus_ticket.clear();
      ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
      ImGuiContext& g = *ImGui::GetCurrentContext();
      g.NavDisableHighlight = !focus_ticket_ring;
      if (focus_ticket_ring) g.NavDisableMouseHover = g.NavMousePosDirty = true;
    }
  }
  ui.EndRows();
  if (!toggle_request.empty()) ToggleDetails(toggle_request);
  if (!remove_request.empty()) Remove(remove_request);
}

bool MyReports::DetailsButton(const TrackedReport& report, const char* label, const ImVec2& size) {
  // "View details" in the report's row and "Hide details" on its card are one control to ImGui, whichever the
  // row table around it: the keyboard's focus stays on it as it opens and closes the card.
  const ImGuiID list = ImHashStr("##my_reports", 0, ImGui::GetCurrentWindow()->ID);
  // The scope is made from the window's id and the ticket, not from the current id stack, so it
  // does not depend on the row table or on the report's index in the list.
  const ImGuiID scope = ImHashStr(report.ticket.c_str(), 0, list);
  ImGui::PushOverrideID(scope);
  const bool pressed = ImGui::Button(lumo::StableLabel(label, "details").c_str(), size);
  ImGui::PopID();
  return pressed;
}

// Draws the open report as a card. Its height is known only once the content is laid out, so the
// content is drawn first and the background afterwards on a lower draw channel.
void MyReports::DrawReportDetails(lumo::Ui& ui, TrackedReport& report, size_t index, const BugReportContext& context,
                                  std::string& toggle_request, std::string& remove_request) {
  const lumo::Theme& theme = ThemeOf(ui);
  const float s = ui.scale;
  ui.EndRows();
  // Comes before the status text, so the \"Updated\" prefix is already cleared in the card; the
  // reply mark survives through reply_marked_ticket.
  MarkSeen(report);
  ImDrawList* draw_list = ImGui::GetWindowDrawList();
  draw_list->ChannelsSplit(2);
  // The content goes to channel 1 and the background later to channel 0. ChannelsMerge puts 0
  // beneath 1, and the split must be merged on every path out of this method.
  draw_list->ChannelsSetCurrent(1);
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const float width = ImGui::GetContentRegionAvail().x;
  if (scroll_to_details) {
    scroll_to_details = false;
    const float window_top = ImGui::GetWindowPos().y;
    const float window_bottom = window_top + ImGui::GetWindowHeight();
    // Scrolls only when the card's top is out of view or within 140 scaled pixels of the window's
    // bottom, so opening a card that is already well in view does not move the page.
    if (top.y < window_top || top.y > window_bottom - 140.0f * s) ImGui::SetScrollHereY(0.1f);
  }
  ImGui::PushID(static_cast<int>(index));
  ImGui::Dummy(ImVec2(0.0f, 12.0f * s));
  ImGui::Indent(12.0f * s);
  ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + std::max(1.0f, width - 24.0f * s));
  const bool numeric = PortugueseLanguage(ui);

  // Summary.
  lumo::kit::PushFont(BoldOf(ui), 17.0f);
  lumo::kit::WrappedText(report.ticket);
  ui.NoteTextLines();
  lumo::kit::PopFont();
  ImGui::Dummy(ImVec2(0.0f, 3.0f * s));
  ColoredText(ui, theme.text_dim, 15.0f, ReportDescriptionPreview(report.description), true);
  ColoredText(ui, theme.accent, 15.0f, ReportStatusSummary(report), true);
  ColoredText(ui, theme.text_dim, 15.0f, FormatLogTime(report.submitted_at / 1000, numeric), true);
  // About a third of the card, held between 280 and 360 scaled pixels but never over 0.4 of the
  // card. At scale 1 a width of 1000 gives 340; a width of 600 gives 204, raised to 280 and then
  // cut to 240.
  const float action = std::min(0.4f * width, std::clamp(0.34f * width, 280.0f * s, 360.0f * s));
  if (DetailsButton(report, "Hide details", ImVec2(action, 0.0f))) toggle_request = report.ticket;
  ImGui::Dummy(ImVec2(0.0f, 8.0f * s));

  // The developer's message.
  if (!report.player_message.empty()) {
    ColoredText(ui, theme.accent, 17.0f, Tr("Message from developer"), false, BoldOf(ui));
    if (reply_marked_ticket == report.ticket) {
      ImGui::SameLine();
      ColoredText(ui, theme.accent, 15.0f, Tr("New reply"), false, BoldOf(ui));
    }
    ImGui::Dummy(ImVec2(0.0f, 6.0f * s));
    ColoredText(ui, theme.text, 16.0f, report.player_message, true);
    ImGui::Dummy(ImVec2(0.0f, 8.0f * s));
  }

  // Facts.
  const float label_width = std::clamp(0.28f * width, 130.0f * s, 220.0f * s);
  if (ImGui::BeginTable("##facts", 2, ImGuiTableFlags_SizingFixedFit)) {
    ImGui::TableSetupColumn("##label", ImGuiTableColumnFlags_WidthFixed, label_width);
    ImGui::TableSetupColumn("##value", ImGuiTableColumnFlags_WidthStretch);
    auto fact = [&](const char* label, const std::string& value, bool highlight) {
      DrawFactRow(ui, label, value, highlight);
    };
    fact("Report ID", report.ticket, false);
    fact("Submitted", FormatLogTime(report.submitted_at / 1000, numeric), false);
    fact("Description", report.description, false);
    fact("Selected log", report.log_file, false);
    fact("Game image", GameImageText(report.guest), false);
    fact("Port version", report.launcher_version, false);
    const char* label = ReportStatusLabel(report.status);
    // A status with no label of its own is shown as the service's raw text.
    fact("Status", label ? Tr(label) : report.status, false);
    fact("Status updated", FormatLogTime(report.status_updated_at / 1000, numeric), false);
    if (report.status == "fixed" && !report.fixed_version.empty()) fact("Fixed in version", report.fixed_version, true);
    ImGui::EndTable();
  }
  ImGui::Dummy(ImVec2(0.0f, 8.0f * s));

  // Actions.
  const bool loading = static_cast<bool>(read);
  // Right after the press this is already true while the read still runs, which is why the
  // button's label tests loading first.
  const bool shown = sent_ticket == report.ticket;
  // Disabled during any read, including one begun for another card, since ToggleSentContent
  // refuses a second read.
  ImGui::BeginDisabled(loading);
  const char* first_label = loading ? "Loading..." : (shown ? "Hide report" : "What was sent");
  const bool first_pressed = ImGui::Button(lumo::StableLabel(first_label, "sent").c_str());
  ImGui::EndDisabled();
  ImGui::SameLine();
  if (ImGui::Button(Tr("Remove from this PC").c_str())) ImGui::OpenPopup("##remove");
  // The popup is opened and asked for under the same id scope, the PushID of the index above; in
  // different scopes the question would not open.
  if (ui.ConfirmQuestion("##remove", "Remove this report from this PC?", "Remove", "Cancel", true)) {
    remove_request = report.ticket;
  }
  ColoredText(ui, theme.text_dim, 15.0f, Tr("Removes it from this list only. The report stays with the developer."),
              true);
  if (first_pressed) ToggleSentContent(report, context);
  if (sent_ticket == report.ticket) {
    if (sent_load_failed) {
      ColoredText(ui, theme.warning, 15.0f, Tr("Could not load the report. Try again in a moment."), true);
    }
    if (sent_not_available) {
      ColoredText(ui, theme.warning, 15.0f, Tr("This report is no longer available online."), true);
    }
    if (!sent_text.empty()) {
      // The size counts the string's terminating zero, which ImGui expects inside the buffer. The
      // box is read-only, so the string is never written past its length.
      ImGui::InputTextMultiline("##sent", sent_text.data(), sent_text.size() + 1, ImVec2(-FLT_MIN, 300.0f * s),
                                ImGuiInputTextFlags_ReadOnly);
    }
  }
  ImGui::PopTextWrapPos();
  ImGui::Dummy(ImVec2(0.0f, 12.0f * s));
  ImGui::Unindent(12.0f * s);

  // The card behind it.
  const float px = ui.pixel_scale > 0.0f ? ui.pixel_scale : 1.0f;
  // The outline is a whole number of physical pixels turned back into layout units. At scale 1.5
  // and pixel scale 1, the 1.5 rounds to 2 and the extra pixel makes 3.
  const float outline = (std::max(std::round(s * px), 1.0f) + 1.0f) / px;
  const ImVec2 bottom_right(top.x + width, ImGui::GetCursorScreenPos().y);
  const ImVec2 a(lumo::kit::Snap(top.x, px), lumo::kit::Snap(top.y, px));
  const ImVec2 b(lumo::kit::Snap(bottom_right.x, px), lumo::kit::Snap(bottom_right.y, px));
  draw_list->ChannelsSetCurrent(0);
  // Fills the whole card with the border colour; the smaller panel drawn over it leaves only the
  // outline visible. The inner radius is reduced by the outline so that the corners stay even.
  draw_list->AddRectFilled(a, b, ImGui::ColorConvertFloat4ToU32(theme.border), 12.0f * s);
  const ImVec2 ia(a.x + outline, a.y + outline);
  const ImVec2 ib(b.x - outline, b.y - outline);
  draw_list->AddRectFilled(ia, ib, ImGui::ColorConvertFloat4ToU32(theme.panel), 12.0f * s - outline);
  draw_list->AddRectFilled(ia, ib, lumo::ColorWithAlpha(theme.control, 0.35f), 12.0f * s - outline);
  draw_list->ChannelsMerge();
  ImGui::PopID();
}

// --- The page --------------------------------------------------------------------------------------------------

int LimitDescription(ImGuiInputTextCallbackData* data) {
  // Counts characters rather than bytes, because the box holds UTF-8. It runs on each edit and
  // cuts the text where the first character over the limit starts, so pasted text keeps its
  // beginning and no character is split.
  int characters = 0;
  for (int i = 0; i < data->BufTextLen; ++i) {
    const auto b = static_cast<unsigned char>(data->Buf[i]);
    // Bytes 0x80 to 0xBF continue a character begun earlier and are not counted: a two-byte \"é\"
    // adds one.
    if (b >= 0x80 && b <= 0xBF) continue;
    if (++characters > static_cast<int>(BugReportPage::kDescriptionCharacters)) {
      data->DeleteChars(i, data->BufTextLen - i);
      break;
    }
  }
  return 0;
}

// The path of the report store is built from the member user_data_folder, as the parameter has
// been moved from by then. Members are initialised in the order of their declaration, so
// user_data_folder has to be declared before my_reports.
BugReportPage::BugReportPage(fs::path logs, fs::path current, fs::path user_data, std::vector<fs::path> folders)
    : logs_folder(std::move(logs)),
      current_log(std::move(current)),
      user_data_folder(std::move(user_data)),
      private_folders(std::move(folders)),
      my_reports(user_data_folder / "bug_reports.json") {}

// Prefers the first log in the list where the game was started and which is not the current
// session's. Failing that it takes the first one that is not current, and otherwise entry 0, which
// with an empty list is no valid index.
void BugReportPage::ChooseDefaultLog() {
  selected_log = 0;
  for (size_t i = 0; i < logs.size(); ++i) {
    if (logs[i].game_started == 1 && logs[i].kind != SessionLogKind::Current) {
      selected_log = i;
      return;
    }
  }
  for (size_t i = 0; i < logs.size(); ++i) {
    if (logs[i].kind != SessionLogKind::Current) {
      selected_log = i;
      return;
    }
  }
}

// Called after each control that can follow the description box, so the first one drawn takes the
// focus and clears the request. With no logs listed, that is the preview button.
void BugReportPage::TakeFocusAfterDescription() {
  if (!focus_after_description) return;
  focus_after_description = false;
  ImGui::SetFocusID(ImGui::GetItemID(), ImGui::GetCurrentWindow());
  ImGuiContext& g = *ImGui::GetCurrentContext();
  g.NavDisableHighlight = false;
  g.NavDisableMouseHover = g.NavMousePosDirty = true;
}

// Reads the list again and chooses the default log anew, so the player's own choice is lost. It
// runs on the first draw and after a log could not be read.
void BugReportPage::ListLogs() {
  logs = ListSessionLogs(logs_folder, current_log, kListedLogs);
  logs_listed = true;
  ChooseDefaultLog();
}

// Returns 0 when a report can be made, 1 for a description that is too short and 2 for no log; a
// short text hides a missing log. Spaces at the ends do not count. With record false it only
// looks, which Draw uses to see whether the shown error still holds.
int BugReportPage::Validate(double now, bool record) {
  const size_t characters = CountCodePoints(TrimWhitespace(description));
  const int value = characters < kReportDescriptionMinimum ? 1 : (logs.empty() ? 2 : 0);
  if (record) {
    validation = value;
    // The start of the warning flash, so each new press on an invalid form flashes the box again.
    validation_time = now;
    focus_request = value != 0;
  }
  return value;
}

std::shared_ptr<const BugReportPackage> BugReportPage::BuildPackage(const std::string& description,
                                                                    const SessionLogEntry& log, const BuildFacts& facts,
                                                                    const RedactionTerms& terms,
                                                                    BugReportBuildError& error) {
  BugReportBuild build = BuildBugReportPackage(description, log, facts, terms);
  error = build.error;
  // A failed build gives a null package with the reason in error; the caller tells success from
  // failure by the pointer.
  if (!build.package) return nullptr;
  return std::make_shared<const BugReportPackage>(std::move(*build.package));
}

void BugReportPage::StartPreparation(const BugReportContext& context, bool for_send) {
  package_error = BugReportBuildError::None;
  // The list may be empty or the index stale, so this is checked before logs is indexed. No worker
  // is started; the list is read again and the error shows in the log section.
  if (logs.empty() || selected_log >= logs.size()) {
    package_error = BugReportBuildError::LogUnreadable;
    focus_request = true;
    ListLogs();
    return;
  }
  preparation = std::make_shared<Preparation>();
  preparation->for_send = for_send;
  // The service settings are stored with the build, so the delivery that follows it uses those in
  // force when Send was pressed.
  preparation->service = context.service;
  // The terms are gathered here, from the environment and two small files, and live only as long as this one
  // build; reading and filtering the log is the worker's.
  auto terms = std::make_unique<RedactionTerms>(
      CollectRedactionTerms(private_folders, user_data_folder, context.online_name, context.local_player_names));
  // The worker gets copies of the text and the log entry and sole ownership of the terms, so it
  // reads nothing that belongs to the page.
  Detach([preparation = preparation, gate = build_gate, text = std::string(description), log = logs[selected_log],
          facts = context.Facts(), terms = std::move(terms)]() mutable {
    PrepareReportWorker(std::move(preparation), std::move(gate), std::move(text), std::move(log), std::move(facts),
                        std::move(terms));
  });
}

// Takes a finished build and either shows it as the preview or starts its delivery. Returns true
// when a build was collected, even a failed one, and false when there is none or it is still
// running.
bool BugReportPage::CompletePreparation() {
  if (!preparation || !preparation->done.load()) return false;
  const std::shared_ptr<Preparation> done = std::move(preparation);
  preparation.reset();
  if (!done->package) {
    package_error = done->error;
    focus_request = true;
    // The log may have been removed or replaced since it was listed, so the list is refreshed for
    // the player to choose again.
    if (package_error == BugReportBuildError::LogUnreadable) ListLogs();
    return true;
  }
  std::shared_ptr<const BugReportPackage> package = done->package;
  if (!done->for_send) {
    preview_package = package;
    preview_text = FormatBugReportText(package->fields);
    return true;
  }
  last_receipt.reset();
  delivery = std::make_shared<Delivery>();
  delivery->package = package;
  result_scroll_request = true;
  // The package is shared, not copied: the delivery record keeps it too, because CompleteDelivery
  // needs it to make the entry for My reports.
  Detach([delivery = delivery, package, config = done->service, folder = user_data_folder]() mutable {
    DeliverReportWorker(std::move(delivery), std::move(package), std::move(config), std::move(folder));
  });
  return true;
}

// Must be called whenever the description or the log changes, so that a package made from the
// earlier input can be neither shown nor sent. It also clears the build error, which spoke of that
// input.
void BugReportPage::ClosePreview() {
  preview_package.reset();
  preview_text.clear();
  package_error = BugReportBuildError::None;
  // A package still being built for the preview or a send was made of what changed: its worker ends on its own and
  // its result is dropped.
  preparation.reset();
}

// Closes an open preview, or else starts a build for one. A press while a build is running does
// nothing, and an invalid form records its error through Validate.
void BugReportPage::TogglePreview(const BugReportContext& context, double now) {
  if (preview_package) {
    ClosePreview();
    return;
  }
  if (Preparing()) return;
  if (Validate(now, true) != 0) return;
  StartPreparation(context, false);
}

// A status check the service refused says nothing of filing: it hides the statuses only.
bool BugReportPage::ServiceCannotTakeReports(const BugReportContext& context) const {
  // Either the service refused a report earlier in this page's life, or the context says it takes
  // none. An unset takes_reports does not block sending.
  return service_refused_reports || (context.takes_reports && !*context.takes_reports);
}

const char* BugReportPage::SendUnavailableReason(const BugReportContext& context) const {
  if (ServiceCannotTakeReports(context)) return kSendUnavailableServiceText;
  // A send being prepared or delivered has its card right under the button.
  if (Preparing() && !preparation->for_send) return kSendUnavailablePreviewText;
  // Send stays pressable here: it then says the same in its card, which replaces this line.
  if (context.service.endpoint.empty() && !no_report_service) return kSendUnavailableNoServiceText;
  return nullptr;
}

// Covers the whole of a send and also a build for the preview, so two reports cannot be under way
// at once.
bool BugReportPage::SendingDisabled(const BugReportContext& context) const {
  return delivery || preparation || ServiceCannotTakeReports(context);
}

// Returns true when a build or a delivery has been started, not when the report has arrived; the
// outcome comes later through CompleteDelivery.
bool BugReportPage::Send(const BugReportContext& context, double now) {
  if (SendingDisabled(context)) return false;
  if (Validate(now, true) != 0) return false;
  // Without a service to send to no send can work: the page says so, and the text and the log stay as they are.
  no_report_service = context.service.endpoint.empty();
  if (no_report_service) {
    last_receipt.reset();
    result_scroll_request = true;
    return false;
  }
  last_receipt.reset();
  // With no preview open the package has to be built first, and CompletePreparation goes on to
  // deliver it. With one open, the very package the player looked at is sent.
  if (!preview_package) {
    // Built first, off the frame; the delivery starts when the package is ready.
    StartPreparation(context, true);
    // StartPreparation can give up without a worker when no log is usable. The scroll then stays
    // free to show that error instead of the send card.
    if (preparation) result_scroll_request = true;
    return Preparing();
  }
  std::shared_ptr<const BugReportPackage> package = preview_package;
  delivery = std::make_shared<Delivery>();
  delivery->package = package;
  result_scroll_request = true;
  Detach([delivery = delivery, package, config = context.service, folder = user_data_folder]() mutable {
    DeliverReportWorker(std::move(delivery), std::move(package), std::move(config), std::move(folder));
  });
  return true;
}

// Takes a finished delivery. A sent report goes into My reports and empties the form; every other
// outcome keeps the text for another try.
bool BugReportPage::CompleteDelivery() {
  if (!delivery || !delivery->done.load()) return false;
  const BugReportReceipt receipt = delivery->receipt;
  last_receipt = receipt;
  if (receipt.outcome == BugReportOutcome::Sent) {
    // Without a receipt from the service no entry is made for the report, and the result card says
    // it could not be added.
    if (!receipt.receipt.empty()) {
      TrackedReport report = MakeTrackedReport(*delivery->package, receipt);
      // Removes an entry with the same ticket first, so that the list holds each ticket once.
      RemoveReport(my_reports.reports, report.ticket);
      my_reports.reports.push_back(std::move(report));
      SortAndTrimReports(my_reports.reports);
      stored_in_my_reports = my_reports.Save();
    } else {
      stored_in_my_reports = false;
    }
  }
  // Stays set for the life of this page object, so Send remains disabled after such an answer.
  if (receipt.outcome == BugReportOutcome::ServiceWithoutReports) service_refused_reports = true;
  // The package was needed until here for the tracked report. Only once the delivery is gone can
  // another send begin.
  delivery.reset();
  result_scroll_request = true;
  if (receipt.outcome == BugReportOutcome::Sent) {
    description[0] = '\0';
    ClosePreview();
  }
  return true;
}

void BugReportPage::KeepTextLinesWhole(const lumo::Ui& ui) {
  // The scroll that shows the focused control (or a wheel's step) can stop anywhere; inside a line of text, that
  // line shows cut at its top under the page's heading. The scroll goes on to the first place after it outside every
  // line, with room added below the page where it cannot scroll that far yet; or back to the last one before it
  // when going on would take the top of the focused control under the heading.
  const std::vector<lumo::Ui::TextLine>& lines = ui.TextLines();
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const float scroll = window->Scroll.y;
  const auto cut = [&lines](float y) -> const lumo::Ui::TextLine* {
    for (const lumo::Ui::TextLine& line : lines) {
      // One pixel at each edge does not count as cut, so a scroll resting on a line's top or
      // bottom is left alone. It also ends the searches below, as each stops at the edge of the
      // line it has just found.
      if (y > line.top + 1.0f && y < line.bottom - 1.0f) return &line;
    }
    return nullptr;
  };
  if (!cut(scroll)) return;
  // Lines may overlap or touch, so the search goes on until no line is cut. With a line from 100
  // to 118 and a scroll of 110, after becomes 118.
  float after = scroll;
  while (const lumo::Ui::TextLine* line = cut(after)) after = std::ceil(line->bottom);
  float target = after;
  const ImGuiContext& g = *ImGui::GetCurrentContext();
  if (g.NavWindow == window && g.NavId != 0) {
    // Turns the focused item's rectangle, which is stored relative to the window, into the same
    // scrolled coordinates as the noted lines, so the two can be compared.
    const float focus_top = window->NavRectRel[0].Min.y + window->DC.CursorStartPos.y - (window->Pos.y - scroll);
    // Holds when going on would hide the top of the focused control. In the example above, a
    // control starting at 112 lies between 109 and 118, so the scroll goes back to 100 instead.
    if (focus_top >= scroll - 1.0f && focus_top < after) {
      target = scroll;
      while (const lumo::Ui::TextLine* line = cut(target)) target = std::floor(line->top);
      target = std::max(target, 0.0f);
    }
  }
  // ScrollMax already includes the room added on earlier frames, so it is taken off before working
  // out what is missing. With a real maximum of 110 and a target of 118, the room becomes 8. It
  // only grows, so the page does not jump as the player scrolls.
  const float without_room = window->ScrollMax.y - scroll_room;
  if (target > without_room) scroll_room = std::max(scroll_room, target - without_room);
  ImGui::SetScrollY(target);
}

// The build comes first, because collecting it may create the delivery that the second call looks
// at.
void BugReportPage::CompleteFinishedWork() {
  CompletePreparation();
  CompleteDelivery();
}

// True when the request may have reached the service although its answer was lost, and the text is
// still in the box. Sending again could then file the same report twice, which is why this is told
// apart from an ordinary unsent text.
bool BugReportPage::LastSendMayHaveArrived() const {
  return !delivery && last_receipt && last_receipt->outcome == BugReportOutcome::Unreachable &&
         last_receipt->answer_lost && !TrimWhitespace(description).empty();
}

void BugReportPage::SetDescription(std::string_view text) {
  // Longer text is cut to leave one byte for the terminating zero.
  const size_t n = std::min(text.size(), kDescriptionBytes - 1);
  std::memcpy(description, text.data(), n);
  description[n] = '\0';
  ClosePreview();
}

void BugReportPage::SelectLog(size_t index) {
  // Choosing the log already selected keeps the preview open; an index past the list is ignored.
  if (index >= logs.size() || index == selected_log) return;
  selected_log = index;
  ClosePreview();
}

// Draws one frame of the page. Finished work is collected before anything is drawn, so the buttons
// and cards below agree on one state. The controls then act on that state, and a change they make
// may show only on the next frame.
void BugReportPage::Draw(lumo::Ui& ui, const BugReportContext& context) {
  const lumo::Theme& theme = ThemeOf(ui);
  const float s = ui.scale;
  const double now = UiTime();
  if (!logs_listed) ListLogs();
  CompleteFinishedWork();
  const int frame = ImGui::GetFrameCount();
  // A gap in the frame numbers means the page was not drawn on the previous frame, so it has just
  // been opened; that starts the automatic check.
  if (frame != last_drawn_frame + 1) my_reports.StartStatusCheckOnOpen(context);
  last_drawn_frame = frame;
  // Drops the shown error as soon as the form no longer has that same fault. It does not put a new
  // one in its place, since errors appear only after a press.
  if (Validate(now, false) != validation) validation = 0;

  ImGuiWindow* window = ImGui::GetCurrentWindow();
  const float narrowed = std::floor(18.0f * s);
  // Narrows the area for everything drawn below and is undone at the end of this method. A return
  // in between would leave the window's rectangles narrowed.
  window->WorkRect.Max.x -= narrowed;
  window->ContentRegionRect.Max.x -= narrowed;

  ColoredText(ui, theme.accent, 0.0f, Tr("No personal user data is intentionally included."), true);
  ui.Paragraph(
      "Before anything is sent, the launcher takes addresses, user and computer names, private folders, passwords, "
      "online secrets and other players' details out of the selected log. Automatic filtering cannot promise to catch "
      "everything, so open the preview if you want to check what goes out.");
  if (ServiceCannotTakeReports(context)) {
    ColoredText(ui, theme.warning, 0.0f,
                Tr("The online service you use cannot take reports yet, so this version cannot send one."), true);
    }
  my_reports.CollectResults();
  if (my_reports.HasUnseenChange()) {
    const bool reply = my_reports.HasUnseenReply();
    if (ui.ButtonRow(reply ? "A report has a new reply" : "A report has an update",
                     reply ? "The developer replied to one of your reports." : "Its status changed since you last looked.",
                     "Show", false)) {
      // My reports is drawn further down in this same frame and scrolls to its heading there.
      my_reports.scroll_to_heading = true;
    }
  }

  // 1. The description.
  const bool sending = static_cast<bool>(delivery);
  // While a package is built or sent, what it is made of stays as it is.
  const bool busy = sending || Preparing();
  const bool preparing_send = Preparing() && preparation->for_send;
  ui.Section("1. Report the problem");
  const bool short_error = validation == 1 || package_error == BugReportBuildError::DescriptionTooShort;
  ImVec4 frame_color = ImGui::GetStyleColorVec4(ImGuiCol_FrameBg);
  if (short_error) {
    // The warning tint starts at 0.5 and fades over 0.9 seconds to 0.16, where it stays while the
    // error is shown: after 0.45 seconds it is 0.33.
    const float w = static_cast<float>(std::max(1.0 - (now - validation_time) / 0.9, 0.0)) * 0.34f + 0.16f;
    frame_color.x += (theme.warning.x - frame_color.x) * w;
    frame_color.y += (theme.warning.y - frame_color.y) * w;
    frame_color.z += (theme.warning.z - frame_color.z) * w;
    // One flag serves all the errors; the section that shows the matching error takes and clears
    // it, so the view moves once per press.
    if (focus_request) {
      focus_request = false;
      ImGui::SetKeyboardFocusHere();
    }
  }
  ImGui::PushStyleColor(ImGuiCol_FrameBg, frame_color);
  ImGui::BeginDisabled(busy);
  // Escape leaves the box with what was typed (ImGui's own Escape puts back the text from before the edit), and
  // Tab goes on to the next control, as a multi-line box keeps no Tab of its own.
  const bool was_editing = ImGui::GetActiveID() == ImGui::GetID("##description");
  const bool tab = was_editing && lumo::IsKeyPressed(lumo::Key_Tab, false);
  const bool leave_key = tab || (was_editing && lumo::IsKeyPressed(lumo::Key_Escape, false));
  // Copied before the box is drawn, because ImGui restores the old text while handling Escape.
  // SetDescription puts this copy back afterwards.
  const std::string typed = leave_key ? std::string(description) : std::string();
  const bool open = lumo::kit::BeginTextField("##description", s, true);
  bool edited = ImGui::InputTextMultiline("##description", description, sizeof(description),
                                          ImVec2(-FLT_MIN, 112.0f * s), ImGuiInputTextFlags_CallbackEdit,
                                          LimitDescription);
  lumo::kit::EndTextField(open);
  if (leave_key) {
    if (typed != description) {
      SetDescription(typed);
      edited = true;
    }
    if (ImGui::GetActiveID() == ImGui::GetItemID()) ImGui::ClearActiveID();
    if (tab) {
      // ImGui's own Tab only looks for the next text box, and finding none it comes back to this one.
      ImGui::NavMoveRequestCancel();
      // Only a plain Tab hands the focus to the next control; with Shift the box is left without
      // naming one.
      focus_after_description = !ImGui::GetIO().KeyShift;
    }
  }
  ImGui::EndDisabled();
  ImGui::PopStyleColor();
  if (edited) ClosePreview();
  // Counts all that was typed, spaces at the ends included, while Validate trims them first. A
  // text of spaces alone raises this counter and is still too short.
  const size_t characters = CountCodePoints(description);
  ColoredText(ui, characters >= kDescriptionCharacters ? theme.warning : theme.text_dim, 15.0f,
              std::to_string(characters) + " / " + std::to_string(kDescriptionCharacters), false);
  if (short_error) {
    ImGui::SameLine();
    ColoredText(ui, theme.warning, 15.0f, Tr("Please describe the problem, minimum 10 characters"), false);
  }
  ui.Note("What were you doing, what went wrong, and does it happen every time?");

  // 2. The log.
  ui.Section("2. Choose one game log");
  const bool numeric = PortugueseLanguage(ui);
  if (logs.empty()) {
    ui.Paragraph(
        "No game log is available yet, so a report cannot be sent. Start the game once and try again. With Detailed "
        "logging off on the About page, only sessions that crashed keep a log.");
    if (validation == 2) {
      ColoredText(ui, theme.warning, 0.0f, Tr("There is no game log to send."), true);
      if (focus_request) {
        focus_request = false;
        ImGui::SetScrollHereY(0.5f);
      }
    }
  } else {
    ui.Note("The newest logs of the game, most recent first. Only the one you choose is sent.");
    static constexpr const char* kKinds[] = {nullptr, "Current session", "Last gameplay", "Gameplay session",
                                             "Launcher only"};
    for (size_t i = 0; i < logs.size(); ++i) {
      const SessionLogEntry& log = logs[i];
      const std::string detail =
          FormatLogTime(log.last_written, numeric) + " \xC2\xB7 " + FormatLogSize(log.size);
      ui.RowLabel(log.file_name.c_str(), detail.c_str());
      // The kind is used as an index, so it is checked against the table's range; entry 0 is null
      // and shows no label.
      if (const int32_t kind = int32_t(log.kind); kind >= 1 && kind <= 4) {
        ColoredText(ui, theme.accent, 15.0f, Tr(kKinds[kind]), false);
      }
      ui.RowControl();
      // The radio buttons share one label, so the index keeps their ids apart.
      ImGui::PushID(static_cast<int>(i));
      ImGui::BeginDisabled(busy);
      if (ImGui::RadioButton(Tr("Send this log").c_str(), i == selected_log)) SelectLog(i);
      TakeFocusAfterDescription();
      ImGui::EndDisabled();
      ImGui::PopID();
    }
    ui.EndRows();
    if (package_error == BugReportBuildError::LogUnreadable) {
      ColoredText(ui, theme.warning, 0.0f, Tr("That log could not be read. Choose another one and try again."), true);
      if (focus_request) {
        focus_request = false;
        ImGui::SetScrollHereY(0.5f);
      }
    }
    // The index can lie past the list, so the selection is drawn only when it points at an entry.
    if (selected_log < logs.size()) {
      const SessionLogEntry& log = logs[selected_log];
      ImGui::Dummy(ImVec2(0.0f, 5.0f * s));
      if (ImGui::BeginTable("##selected", 4, ImGuiTableFlags_SizingStretchProp)) {
        auto cell = [&](const char* label, const std::string& value) {
          ImGui::TableNextColumn();
          lumo::kit::PushFont(BoldOf(ui), 17.0f);
          ImGui::TextUnformatted(Tr(label).c_str());
          ui.NoteTextLines();
          lumo::kit::PopFont();
          ImGui::TableNextColumn();
          ImGui::PushStyleColor(ImGuiCol_Text, theme.text_dim);
          ImGui::TextUnformatted(value.c_str());
          ui.NoteTextLines();
          ImGui::PopStyleColor();
        };
        cell("Selected log", log.file_name);
        cell("Last written", FormatLogTime(log.last_written, numeric));
        cell("Size", FormatLogSize(log.size));
        ImGui::TableNextColumn();
        const float available = ImGui::GetContentRegionAvail().x;
        // Follows the proportions of the button on a report card, but is never wider than its
        // column.
        const float button = std::min(available, std::clamp(0.34f * available, 280.0f * s, 360.0f * s));
        if (ImGui::Button(Tr("View selected log").c_str(), ImVec2(button, 0.0f))) lumo::OpenWithShell(log.path.string());
        ImGui::EndTable();
      }
    }
  }

  // 3. The preview.
  ui.Section("3. Preview what will be sent");
  ImGui::BeginDisabled(busy);
  if (ui.ButtonRow("Preview", "Shows exactly what will be sent, after the privacy filter.",
                   preview_package ? "Close preview" : (Preparing() && !preparing_send ? "Preparing..." : "Open preview"),
                   false)) {
    TogglePreview(context, now);
  }
  TakeFocusAfterDescription();
  ImGui::EndDisabled();
  if (Preparing() && !preparing_send) {
    ui.Spacing(4.0f);
    ui.StatusCard(lumo::StatusKind::Busy, kPreparingReportTitle, kPreparingReportDetail, -1.0f);
  }
  if (preview_package) {
    ui.EndRows();
    ImGui::InputTextMultiline("##preview", preview_text.data(), preview_text.size() + 1, ImVec2(-FLT_MIN, 300.0f * s),
                              ImGuiInputTextFlags_ReadOnly);
  }

  // 4. Send.
  ui.Section("4. Send");
  // Above the button, so that it is in view with the button when the keyboard's focus scrolls to it.
  if (const char* reason = SendUnavailableReason(context)) ColoredText(ui, theme.warning, 15.0f, Tr(reason), true);
  // Disabled only when SendingDisabled says so. A missing service address or a short text leaves
  // the button active, so that pressing it explains the problem.
  ImGui::BeginDisabled(SendingDisabled(context));
  if (ui.ButtonRow("Send report", "Sends the selected log after the privacy filter is applied.",
                   sending ? "Sending..." : (preparing_send ? "Preparing..." : "Send report"), true)) {
    Send(context, now);
  }
  ImGui::EndDisabled();
  ui.EndRows();

  // The result.
  struct CardText {
    const char* title;
    const char* detail;
  };
  // Indexed by the outcome's number, so the order must match BugReportOutcome, with Sent first and
  // six failures after it.
  static constexpr CardText kCards[] = {
      {"Report sent successfully", "Report ID:"},
      {"Too many reports were sent recently", "Please try again later"},
      {"Daily report limit reached", "Please try again later"},
      {"Cannot reach the online service", "Check your connection and press Send report again; your text is kept."},
      {"The report was not accepted", "Change the description or choose another log, then send it again."},
      {"The online service could not take the report",
       "This is not your fault. Try again in a few minutes; your text is kept."},
      {"The online service cannot take reports yet",
       "Direct reports need a newer online service. Your text is kept; try again after the service is updated."},
  };
  // Work under way comes before an old result, so a receipt from an earlier send cannot show
  // beside a running one.
  if (preparing_send) {
    ui.Spacing(4.0f);
    ui.StatusCard(lumo::StatusKind::Busy, kPreparingReportTitle, kPreparingReportDetail, -1.0f);
  } else if (delivery) {
    ui.Spacing(4.0f);
    ui.StatusCard(lumo::StatusKind::Busy, "Sending your report...", "This takes a few seconds.", -1.0f);
  } else if (last_receipt && last_receipt->outcome == BugReportOutcome::Sent) {
    ui.Spacing(4.0f);
    const std::string detail = Tr(kCards[0].detail) + " " + last_receipt->ticket;
    ui.StatusCard(lumo::StatusKind::Ok, kCards[0].title, detail.c_str(), -1.0f);
    ui.Spacing(4.0f);
    if (ImGui::Button(Tr("Copy report ID").c_str())) {
      ImGui::SetClipboardText(last_receipt->ticket.c_str());
      ui.ShowStatus(Tr("Report ID copied."), 4.0);
    }
    if (!stored_in_my_reports) ui.Note("The report was sent, but it could not be added to My reports on this PC.");
  } else if (last_receipt && int32_t(last_receipt->outcome) >= 1 && int32_t(last_receipt->outcome) <= 6) {
    ui.Spacing(4.0f);
    // An outcome with a lost answer gets its own text, since the general one would tell the player
    // to send again a report that may have arrived.
    const CardText card = last_receipt->answer_lost ? CardText{kAnswerLostTitle, kAnswerLostDetail}
                                                    : kCards[int32_t(last_receipt->outcome)];
    ui.StatusCard(lumo::StatusKind::Warning, card.title, card.detail, -1.0f);
  } else if (no_report_service) {
    ui.Spacing(4.0f);
    ui.StatusCard(lumo::StatusKind::Warning, "This build has no report service", kNoReportServiceDetail, -1.0f);
  }
  // Has to stay right after the cards: the scroll goes to the last item drawn, which must be the
  // result and not something from My reports.
  if (result_scroll_request) {
    result_scroll_request = false;
    ImGui::SetScrollHereY(1.0f);
  }
  my_reports.CollectResults();
  my_reports.Draw(ui, context);
  KeepTextLinesWhole(ui);
  // The room below that lets the scroll stop at the end of a line.
  if (scroll_room > 0.0f) ImGui::Dummy(ImVec2(0.0f, scroll_room));
  window->WorkRect.Max.x += narrowed;
  window->ContentRegionRect.Max.x += narrowed;
}

// --- Wiring ----------------------------------------------------------------------------------------------------

namespace {

// The page and the facts are made separately, each on first need, because some callers want the
// page without a report context.
struct PageState {
  std::unique_ptr<BugReportPage> page;
  std::optional<BuildFacts> facts;
};

std::map<const LauncherPageContext*, PageState>& States() {
  static std::map<const LauncherPageContext*, PageState> states;
  return states;
}

// Makes the page on first use and returns the same one afterwards. References stay valid while
// other contexts are added, as a std::map does not move its entries.
PageState& StateFor(LauncherPageContext& context) {
  PageState& state = States()[&context];
  if (!state.page) {
    std::vector<fs::path> folders;
    // These folders are passed on as private folders for the redaction terms; an unset game folder
    // is left out.
    if (!context.game_folder.empty()) folders.push_back(context.game_folder);
    folders.push_back(vela::filesystem::GetExecutableFolder());
    state.page = std::make_unique<BugReportPage>(context.logs_folder, CurrentLogFilePath(), context.user_data_folder,
                                                 std::move(folders));
  }
  return state;
}

}  // namespace

BugReportPage& BugReportPageFor(LauncherPageContext& page) { return *StateFor(page).page; }

BugReportContext BugContext(LauncherPageContext& page) {
  PageState& state = StateFor(page);
  // The facts describe the platform and the system, so they are gathered once and kept with the
  // page, while the rest of the context is built on every call.
  if (!state.facts) state.facts = GatherBuildFacts(page.game_files.image);
  return MakeBugReportContext(*state.facts, page.settings);
}

void DrawBugReportPage(LauncherPageContext& page, lumo::Ui& ui) {
  const BugReportContext context = BugContext(page);
  BugReportPageFor(page).Draw(ui, context);
}

// Creates the page if need be, which also loads the stored reports, so an unseen change from an
// earlier run shows before the page is opened.
bool BugReportPageBadge(LauncherPageContext& page) { return BugReportPageFor(page).my_reports.Badge(); }

// Counts as an automatic check, so a failure stays quiet. When it starts, opening the page within
// the next 30 seconds does not ask again.
void StartStartupReportCheck(LauncherPageContext& page) {
  const BugReportContext context = BugContext(page);
  BugReportPageFor(page).my_reports.StartStatusCheck(context, false);
}

// Lets a build or a delivery go on while another page is shown. It looks the page up without
// creating one, as a page never opened has no work to finish.
void CompleteBugReportWork(const LauncherPageContext& page) {
  const auto found = States().find(&page);
  if (found != States().end() && found->second.page) found->second.page->CompleteFinishedWork();
}

// Tells the caller what would be lost or left uncertain if the page went away now. A running
// delivery comes first, then a send whose answer was lost, then unsent text; a send still being
// built counts as unsent.
HeldBugReport BugReportPageHeldReport(const LauncherPageContext& page) {
  const auto found = States().find(&page);
  if (found == States().end() || !found->second.page) return HeldBugReport::None;
  const BugReportPage& held = *found->second.page;
  if (held.delivery) return HeldBugReport::Sending;
  if (held.LastSendMayHaveArrived()) return HeldBugReport::MaybeSent;
  return TrimWhitespace(held.description).empty() ? HeldBugReport::None : HeldBugReport::Unsent;
}

// Drops the page with any unsent text. Workers still running end on their own and their results
// are not collected, so a delivery finishing after this is not added to My reports. It must run
// before the context's address can be used again.
void ReleaseBugReportPage(const LauncherPageContext& page) { States().erase(&page); }

}  // namespace pugil
