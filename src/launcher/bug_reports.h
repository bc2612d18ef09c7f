// Bug reports as the launcher's Bug Report page handles them: the list of game logs to choose from, the privacy
// filter that takes personal and secret details out of a log before it leaves the PC, the report package and its
// text form, and the local store of sent reports ("bug_reports.json" in the user-data folder).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/launcher/online_seams.h"

namespace pugil {

struct GameLogEntry {
  std::filesystem::path path;
  std::string file_name;  // UTF-8
  int64_t last_written = 0;  // seconds since the Unix epoch
  int64_t size = 0;
  int32_t has_gameplay = 0;
  // 1 the current session's log, 2 the newest other log with gameplay, 3 another log with gameplay, 4 a log
  // without gameplay.
  int32_t kind = 0;
};

// Up to `maximum` numbered game logs of the folder, newest first. Logs of sessions that only showed the launcher
// ("Launcher closed" without "Guest memory arena mapped" in their first 128 KB) are left out, except the current
// one.
std::vector<GameLogEntry> ListGameLogs(const std::filesystem::path& logs_folder,
                                       const std::filesystem::path& current_log, size_t maximum);
// True for "pugil_hd_port_" followed by 3 to 9 decimal digits and ".log".
bool IsListedLogName(std::string_view file_name);

// Local time as "Jan 5, 2025 14:07", or "05/01/2025 14:07" with `numeric`; empty when it cannot be converted.
std::string FormatReportTime(int64_t seconds, bool numeric);
// "1.5 MB" from 1 MiB on, else "N KB" (rounded, at least 1).
std::string FormatLogSize(uint64_t bytes);
// Without spaces, tabs, carriage returns and line feeds at both ends.
std::string TrimText(std::string_view text);
// The number of UTF-8 characters (bytes that are not continuation bytes).
size_t CountUtf8Characters(std::string_view text);
// The first 60 characters with line feeds as spaces, "..." after them when the text was longer.
std::string ShortenReportText(std::string_view text);

// --- Privacy filter -------------------------------------------------------------------------------------------------

struct PrivacyFilter {
  struct Literal {
    std::string text;
    std::string label;  // "<home>", "<secret>" ...
    bool whole_word = false;
  };
  // Longest first, so that a folder is taken out before the user name inside it.
  std::vector<Literal> literals;
};

// What the filter takes out besides the fixed patterns. The environment's user, computer and domain names and the
// home folder, and the saved online identity of the user-data folder, are added by BuildPrivacyFilter.
struct PrivacyInputs {
  std::vector<std::filesystem::path> private_folders;
  std::filesystem::path user_data_folder;
  std::string online_name;
  std::vector<std::string> local_names;
};
PrivacyFilter BuildPrivacyFilter(const PrivacyInputs& inputs);
// The filter from exactly these inputs, without the environment or the identity file (tests, and the base of
// BuildPrivacyFilter).
PrivacyFilter BuildPrivacyFilterFrom(const PrivacyInputs& inputs, const std::vector<std::string>& secrets,
                                     const std::vector<std::string>& user_names, const std::string& home);
// One line through the filter: the known texts, then secret values after well-known keys ("password=",
// "token: " ...), long hexadecimal strings, friend codes, e-mail addresses and IPv4 addresses other than 0.x and
// 127.x. IPv6 addresses are not recognised yet.
std::string RedactLine(const PrivacyFilter& filter, std::string_view line);
// Every line of the text through RedactLine; line feeds are kept, a carriage return before one is dropped.
std::string RedactText(const PrivacyFilter& filter, std::string_view text);

// --- Report package -------------------------------------------------------------------------------------------------

struct BugReportField {
  std::string key;
  std::string label;  // English; translated when shown
  std::string value;
};

struct BugReportPackage {
  std::vector<BugReportField> fields;
  // The value of the first field with this key; empty when there is none.
  std::string Value(std::string_view key) const;
};

// The facts of this build that every report carries.
struct BuildFacts {
  std::string launcher_version;
  std::string guest;
  std::string platform;
  std::string operating_system;
  std::string runtime;
};

constexpr size_t kReportLogReadBytes = 256 * 1024;
constexpr size_t kReportLogKeptBytes = 64 * 1024;
constexpr size_t kReportDescriptionMinimum = 10;

// error: 0 none, 1 the log cannot be read or is empty, 2 the description is too short.
struct BugReportBuild {
  std::shared_ptr<const BugReportPackage> package;
  int error = 0;
};
BugReportBuild BuildBugReportPackage(std::string_view description, const GameLogEntry& log, const BuildFacts& facts,
                                     const PrivacyFilter& filter);
// Labelled lines; the description and the log as blocks under their labels; "-" for an empty value.
std::string PackageToText(const BugReportPackage& package);

// --- Stored reports -------------------------------------------------------------------------------------------------

struct TrackedReport {
  std::string ticket;
  std::string receipt;
  int64_t submitted_at = 0;  // milliseconds
  std::string description;
  std::string log_file;
  std::string launcher_version;
  std::string guest;
  std::string platform;
  std::string operating_system;
  std::string status = "new";
  int64_t status_updated_at = 0;  // milliseconds
  std::string fixed_version;
  std::string player_message;
  bool unseen = false;
  bool message_unseen = false;
};

constexpr size_t kMaxStoredReports = 30;

// "PUGL-" and six of A-Z and 2-9 without I and O.
bool IsReportTicket(std::string_view ticket);
// 64 lowercase hexadecimal digits.
bool IsReceiptKey(std::string_view receipt);
TrackedReport MakeTrackedReport(const BugReportPackage& package, const BugReportReceipt& receipt);
// "Open", "Investigating" ... for the known keys; null for any other.
const char* ReportStatusLabel(std::string_view status);
// Translated: "Fixed in version 1.2.3", the status label, or the key itself.
std::string ReportStatusLine(const TrackedReport& report);

// The store's document for the list, on one line.
std::string SerializeReports(const std::vector<TrackedReport>& reports);
// Empties the list and reads the store; a store that cannot be parsed is moved aside with ".damaged" added.
void LoadReports(const std::filesystem::path& store, std::vector<TrackedReport>& reports);
// Writes through "<store>.new" (owner-only rights), then moves it over the store; true on success.
bool SaveReports(const std::filesystem::path& store, const std::vector<TrackedReport>& reports);
// Newest first (stable), at most 30 kept.
void SortReports(std::vector<TrackedReport>& reports);
bool RemoveReports(std::vector<TrackedReport>& reports, std::string_view ticket);
// Merges the service's statuses; true when any report changed.
bool ApplyReportStatuses(std::vector<TrackedReport>& reports, const std::vector<online::ReportStatus>& statuses);

}  // namespace pugil
