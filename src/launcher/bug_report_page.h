// The launcher's Bug Report page: the player describes a problem, chooses one game log, looks at what goes out after
// the privacy filter and sends it; below, "My reports" lists the reports sent from this PC with their status and the
// developer's replies. The package's build (reading the log and filtering it) and the network calls run on detached
// worker threads that share only a small record with the page; the page picks their results up on a later frame
// and never waits for them.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/launcher/online_seams.h"
#include "src/launcher/page_context.h"
#include "src/port_version.h"
#include "src/reports/bug_report_package.h"
#include "src/reports/redaction_terms.h"
#include "src/reports/report_store.h"
#include "src/reports/sent_reports.h"
#include "src/reports/session_logs.h"

struct ImGuiInputTextCallbackData;

namespace lumo {
class SettingsStore;
class Ui;
}  // namespace lumo

namespace pugil {

// What the bug-report page gets from the launcher for one frame.
struct BugReportContext {
  std::string launcher_version;
  std::string guest;
  std::string platform;
  std::string operating_system;
  std::string runtime;
  online::IncidentServiceConfig service;
  std::string online_name;
  std::vector<std::string> local_player_names;
  std::optional<bool> takes_reports;

  BuildFacts Facts() const { return {launcher_version, guest, platform, operating_system, runtime}; }
};

inline constexpr const char* kRuntimeVersionText = "Vela SDK 0.10.0";
// The platform the incident service's sign-in names, as the online service's own does.
inline constexpr const char* kServicePlatform = "Windows";

// The five facts of this build; `image` is the image of the last game-files check (1 the Title Update).
BuildFacts GatherBuildFacts(int32_t image);
// A context for this frame: the facts, the incident configuration, the cleaned online name, the changed local
// player names and whether the online service takes reports.
BugReportContext MakeBugReportContext(const BuildFacts& facts, const lumo::SettingsStore* settings);

class MyReports {
 public:
  using Clock = std::chrono::steady_clock;

  struct Check {
    std::atomic<bool> done{false};
    online::StatusCheck result;
  };
  struct Read {
    std::atomic<bool> done{false};
    std::string ticket;
    online::SentReportRead result;
  };

  // Loads the store at once.
  explicit MyReports(std::filesystem::path store);

  // Starts a background status check unless one runs or the list is empty; true when it started.
  bool StartStatusCheck(const BugReportContext& context, bool manual);
  // The check the page starts when it is opened: only when none started yet or the last one started 30 s ago.
  bool StartStatusCheckOnOpen(const BugReportContext& context);
  // Takes over a finished read-back and a finished status check (UI thread).
  void CollectResults();
  bool HasUnseenChange() const;
  bool HasUnseenReply() const;
  // The page's sidebar badge: collects, then true while any report has an unseen change or reply.
  bool Badge();
  bool Save();

  // The details card's actions and the list's requests.
  void ToggleDetails(const std::string& ticket);
  void Remove(const std::string& ticket);
  // Clears the report's unseen flags (and saves) when its card is shown.
  void MarkSeen(TrackedReport& report);
  // "What was sent": shows or hides the read-back of the report; false while another read-back runs.
  bool ToggleSentContent(const TrackedReport& report, const BugReportContext& context);

  void Draw(lumo::Ui& ui, const BugReportContext& context);

  std::filesystem::path store_path;
  std::vector<TrackedReport> reports;
  std::shared_ptr<Check> check;
  std::optional<Clock::time_point> last_check_start;
  bool last_check_manual = false;
  bool check_failed_notice = false;
  bool statuses_unsupported = false;
  bool scroll_to_heading = false;
  bool scroll_to_details = false;
  std::string open_ticket;
  // The report whose "View details" takes the keyboard's focus when next drawn, the neighbour of a removed report
  // (empty for none), and whether its ring shows.
  std::string focus_ticket;
  bool focus_ticket_ring = false;
  std::string reply_marked_ticket;
  std::shared_ptr<Read> read;
  std::string sent_ticket;
  std::string sent_text;
  bool sent_not_available = false;
  bool sent_load_failed = false;
  // Tests set their own clock.
  std::function<Clock::time_point()> now = [] { return Clock::now(); };

 private:
  void ResetReadBack();
  // The report's "View details" or "Hide details" button, under one identity for both.
  static bool DetailsButton(const TrackedReport& report, const char* label, const ImVec2& size);
  void DrawReportDetails(lumo::Ui& ui, TrackedReport& report, size_t index, const BugReportContext& context,
                         std::string& toggle_request, std::string& remove_request);
};

class BugReportPage {
 public:
  static constexpr size_t kDescriptionBytes = 2001;
  static constexpr size_t kDescriptionCharacters = 500;
  static constexpr size_t kListedLogs = 5;

  struct Delivery {
    std::atomic<bool> done{false};
    BugReportReceipt receipt;  // Failed until the worker stores the answer
    std::shared_ptr<const BugReportPackage> package;
  };
  // A package built on a worker thread (reading the log and filtering it can take a while): the page keeps drawing
  // and takes the result on a later frame.
  struct Preparation {
    std::atomic<bool> done{false};
    std::shared_ptr<const BugReportPackage> package;  // empty when it could not be built
    BugReportBuildError error = BugReportBuildError::None;
    bool for_send = false;                  // a send goes on with the package once it is built
    online::IncidentServiceConfig service;  // where that send goes
  };

  BugReportPage(std::filesystem::path logs_folder, std::filesystem::path current_log,
                std::filesystem::path user_data_folder, std::vector<std::filesystem::path> private_folders);

  void Draw(lumo::Ui& ui, const BugReportContext& context);

  // The steps the page's draw runs, one by one.
  void ListLogs();
  // 0 valid, 1 description too short, 2 no game log. With `record` the stored validation, its time and the focus
  // request are set.
  int Validate(double now, bool record);
  // Builds the package from the description, the chosen log and the personal terms: a new package, or an empty
  // pointer with the error set. The preparation's worker thread runs it, never the page's frame.
  static std::shared_ptr<const BugReportPackage> BuildPackage(const std::string& description,
                                                              const SessionLogEntry& log, const BuildFacts& facts,
                                                              const RedactionTerms& terms, BugReportBuildError& error);
  // Starts building the package on a worker thread, with the description, the chosen log and the personal terms
  // of this moment; for a send, the delivery follows once it is built.
  void StartPreparation(const BugReportContext& context, bool for_send);
  // Takes over a finished build: the preview shows, or the send goes on, or the error shows; true when one was
  // taken.
  bool CompletePreparation();
  bool Preparing() const { return static_cast<bool>(preparation); }
  // The Preview button: closes an open preview, else starts building one.
  void TogglePreview(const BugReportContext& context, double now);
  // Closes the preview and drops a package still being built for it.
  void ClosePreview();
  // The Send button; true when a send started (its package being built, or its delivery).
  bool Send(const BugReportContext& context, double now);
  // Takes over a finished delivery; true when one was taken.
  bool CompleteDelivery();
  // Takes over a finished build and a finished delivery: the launcher does it every frame, whichever page is shown,
  // so that a receipt is stored in My reports as soon as it comes.
  void CompleteFinishedWork();
  // The last send went out to the service and no answer came back, and its text is still in the box.
  bool LastSendMayHaveArrived() const;
  bool SendingDisabled(const BugReportContext& context) const;
  bool ServiceCannotTakeReports(const BugReportContext& context) const;
  // The line at Send that says why it cannot send a report now, or null when none is due (a send being prepared
  // or delivered says so in its card under the button).
  const char* SendUnavailableReason(const BugReportContext& context) const;
  void SetDescription(std::string_view text);
  void SelectLog(size_t index);
  std::string Description() const { return std::string(description); }

  std::filesystem::path logs_folder;
  std::filesystem::path current_log;
  std::filesystem::path user_data_folder;
  std::vector<std::filesystem::path> private_folders;
  char description[kDescriptionBytes] = {};
  std::vector<SessionLogEntry> logs;
  bool logs_listed = false;
  size_t selected_log = 0;
  int validation = 0;
  bool focus_request = false;
  double validation_time = 0.0;
  std::shared_ptr<const BugReportPackage> preview_package;
  std::string preview_text;
  BugReportBuildError package_error = BugReportBuildError::None;
  std::shared_ptr<Preparation> preparation;
  // Runs on the build's worker thread before it builds: tests hold the build there.
  std::function<void()> build_gate;
  std::shared_ptr<Delivery> delivery;
  std::optional<BugReportReceipt> last_receipt;
  bool result_scroll_request = false;
  bool stored_in_my_reports = true;
  bool service_refused_reports = false;
  // Send was pressed in a build that names no online service: nothing was sent, and the page says so.
  bool no_report_service = false;
  MyReports my_reports;
  int last_drawn_frame = -2;
  // Tab left the description: the next control drawn takes the keyboard focus.
  bool focus_after_description = false;
  // Blank room below the page that lets its scroll stop at the end of a line of text.
  float scroll_room = 0.0f;

  // Where the page's scroll stops inside a line of text the page drew in this frame (`ui`'s noted lines), it
  // moves out of it.
  void KeepTextLinesWhole(const lumo::Ui& ui);

 private:
  void ChooseDefaultLog();
  void TakeFocusAfterDescription();
};

// The description box's edit callback: keeps at most 500 UTF-8 characters.
int LimitDescription(::ImGuiInputTextCallbackData* data);

// What the card of a Send without a report service says: the description is not written anywhere, so it lasts only
// while the program runs; the log stays in the logs folder.
inline constexpr const char* kNoReportServiceDetail =
    "Reports cannot be sent from this copy of the program. Your text stays in the box only until the program ends; "
    "the chosen log stays in the logs folder, which Open logs folder on the About page shows.";

// The lines at Send that say why it cannot send now.
inline constexpr const char* kSendUnavailableServiceText =
    "Send is unavailable: the online service you use cannot take reports yet.";
inline constexpr const char* kSendUnavailablePreviewText = "Send is unavailable until the preview is ready.";
inline constexpr const char* kSendUnavailableNoServiceText =
    "This copy of the program names no online service, so it cannot send a report.";

// The card of a send that went out and got no answer (the service may have the report), in place of the one that
// says the service cannot be reached.
inline constexpr const char* kAnswerLostTitle = "The report may have arrived";
inline constexpr const char* kAnswerLostDetail =
    "It went out to the online service, but no answer came back, so the launcher cannot tell whether the service "
    "has it. Your text is kept; sending it again may file it twice.";

// What the page shows while a package is being built.
inline constexpr const char* kPreparingReportTitle = "Preparing the report...";
inline constexpr const char* kPreparingReportDetail =
    "The chosen log is read and personal data is taken out of it. You can keep using the launcher meanwhile.";

// The page as the launcher dialog wires it. The page object lives with the page context until released.
void DrawBugReportPage(LauncherPageContext& page, lumo::Ui& ui);
BugReportPage& BugReportPageFor(LauncherPageContext& page);
// The sidebar badge of the page.
bool BugReportPageBadge(LauncherPageContext& page);
// The automatic status check of the launcher's first frame.
void StartStartupReportCheck(LauncherPageContext& page);
// The context of this frame (build facts gathered on the first call per page context).
BugReportContext BugContext(LauncherPageContext& page);
// Takes over what the page of this context finished in the background (CompleteFinishedWork); nothing when the page
// was never opened. The launcher calls it every frame and before it answers the window's close.
void CompleteBugReportWork(const LauncherPageContext& page);
// What ending the launcher now would cut short on the page of this context: nothing (also when the page was never
// opened), a description typed and not sent (blanks alone are none), a report being sent, which the service may
// already have, or the text of a report whose send went out and got no answer, which the service may have too.
enum class HeldBugReport { None, Unsent, Sending, MaybeSent };
HeldBugReport BugReportPageHeldReport(const LauncherPageContext& page);
// Drops the page object of this context (the dialog's destructor).
void ReleaseBugReportPage(const LauncherPageContext& page);

}  // namespace pugil
