// The reports sent from this PC: the record of one sent report, the helpers around a filing (the request's
// fields, the service's refusal words, the ticket form, the record made from a receipt, the text of a package
// and the fields of a report read back), and the rules of the list (statuses, order and cap, removal, and the
// merge of a status check).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/online/service_records.h"
#include "src/reports/bug_report_package.h"

namespace pugil {

enum class BugReportOutcome : int32_t {
  Sent = 0,
  HourlyLimit = 1,
  DailyLimit = 2,
  Unreachable = 3,
  Rejected = 4,
  Failed = 5,
  ServiceWithoutReports = 6,
};

// The answer to a filing. Anything but Sent carries empty strings and a time of 0.
struct BugReportReceipt {
  BugReportOutcome outcome = BugReportOutcome::Failed;
  std::string ticket;
  std::string receipt;       // 64 lowercase hexadecimal digits, or empty
  int64_t submitted_at = 0;  // milliseconds since 1970-01-01 UTC
  // Unreachable after the report went out: the service signed in and was given the report, then went quiet or
  // lost the link before it answered, so it may have the report all the same.
  bool answer_lost = false;
};

struct TrackedReport {
  std::string ticket;
  std::string receipt;
  int64_t submitted_at = 0;  // milliseconds since 1970-01-01 UTC
  std::string description;
  std::string log_file;
  std::string launcher_version;
  std::string guest;
  std::string platform;
  std::string operating_system;
  std::string status = "new";
  int64_t status_updated_at = 0;  // milliseconds since 1970-01-01 UTC
  std::string fixed_version;
  std::string player_message;
  bool unseen = false;
  bool message_unseen = false;
};

using ReportStatusRecord = online::ReportStatusRecord;

inline constexpr size_t kMaxTrackedReports = 30;

// --- Filing ---------------------------------------------------------------------------------------------------

// Key and value of every package field, in package order.
std::vector<std::pair<std::string, std::string>> IncidentRequestFields(const BugReportPackage& package);
// The service's word ("ok", "limit", "timeout", ...) as an outcome; any other word is Failed.
BugReportOutcome OutcomeFromServiceCode(const std::string& code);
// "PUGL-" and six of the 32 characters A-Z and 2-9 without I and O.
bool IsReportTicket(std::string_view ticket);
// 64 lowercase hexadecimal digits.
bool IsReportReceipt(std::string_view receipt);
TrackedReport MakeTrackedReport(const BugReportPackage& package, const BugReportReceipt& receipt);
// The preview's text: the description and the log as blocks under their labels, every other field on a line of
// its own ("-" for an empty value). Labels are translated.
std::string FormatBugReportText(const std::vector<BugReportField>& fields);
// The nine package fields of a report read back, by key; missing keys give empty values.
std::vector<BugReportField> SentReportFields(const std::map<std::string, std::string>& fields);

// --- The list -------------------------------------------------------------------------------------------------

// The English text of a status key ("new" is "Open"), or null for an unknown key.
const char* ReportStatusLabel(std::string_view status);
// Translated: "Fixed in version" and the version, the status text, or the raw key.
std::string ReportStatusLine(const TrackedReport& report);
// At most 60 characters on one line, "..." after them when the text was longer.
std::string ReportDescriptionPreview(std::string_view description);
// Newest first (stable), at most 30.
void SortAndTrimReports(std::vector<TrackedReport>& reports);
// Removes every report with the ticket; true when the list became shorter.
bool RemoveReport(std::vector<TrackedReport>& reports, std::string_view ticket);
// Merges a status check; true when a stored report changed. Never adds, removes or reorders.
bool ApplyReportStatuses(std::vector<TrackedReport>& reports, const std::vector<ReportStatusRecord>& statuses);

}  // namespace pugil
