/*
 * Follows a bug report from its package of fields to an entry in the list of sent reports, and
 * then through later status changes. IncidentRequestFields flattens the package for sending,
 * OutcomeFromServiceCode sorts the answer, and MakeTrackedReport joins package and receipt into a
 * list entry. The ticket, receipt and status checks decide which stored entries
 * BugReportHistory_Load keeps. Nothing here holds state or writes to disk: the list functions edit
 * the caller's vector, and removal and status updates return whether it changed.
 */
#include "src/reports/sent_reports.h"

#include <algorithm>

#include "src/localization/ui_text.h"

namespace pugil {

namespace {

constexpr std::string_view kTicketAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// The first field with the key wins; a missing key reads the same as an empty value.
std::string FieldValue(const BugReportPackage& package, std::string_view key) {
  for (const BugReportField& field : package.fields) {
    if (field.key == key) return field.value;
  }
  return {};
}

}  // namespace

std::vector<std::pair<std::string, std::string>> IncidentRequestFields(const BugReportPackage& package) {
  std::vector<std::pair<std::string, std::string>> fields;
  fields.reserve(package.fields.size());
  for (const BugReportField& field : package.fields) fields.emplace_back(std::string(field.key), field.value);
  return fields;
}

// Matching is exact and case-sensitive; a code outside the table, the empty one included, becomes
// Failed.
BugReportOutcome OutcomeFromServiceCode(const std::string& code) {
  static const std::pair<std::string_view, BugReportOutcome> kWords[] = {
      {"ok", BugReportOutcome::Sent},
      {"limit", BugReportOutcome::HourlyLimit},
      {"incident_hourly_limit", BugReportOutcome::HourlyLimit},
      {"incident_daily_limit", BugReportOutcome::DailyLimit},
      {"timeout", BugReportOutcome::Unreachable},
      {"link_lost", BugReportOutcome::Unreachable},
      {"unreachable", BugReportOutcome::Unreachable},
      {"too_large", BugReportOutcome::Rejected},
      {"bad_request", BugReportOutcome::Rejected},
  };
  for (const auto& [word, outcome] : kWords) {
    if (word == code) return outcome;
  }
  return BugReportOutcome::Failed;
}

bool IsReportTicket(std::string_view ticket) {
  // The length test comes first, so begin() + 5 below stays in range. Six characters of the
  // alphabet must follow the prefix: "PUGL-AB23CD" passes, "PUGL-AB10CD" does not, since 1 and 0
  // are not in it.
  if (ticket.size() != 11 || ticket.substr(0, 5) != "PUGL-") return false;
  return std::all_of(ticket.begin() + 5, ticket.end(),
                     [](char c) { return kTicketAlphabet.find(c) != std::string_view::npos; });
}

bool IsReportReceipt(std::string_view receipt) {
  return receipt.size() == 64 && std::all_of(receipt.begin(), receipt.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

TrackedReport MakeTrackedReport(const BugReportPackage& package, const BugReportReceipt& receipt) {
  TrackedReport report;
  report.ticket = receipt.ticket;
  report.receipt = receipt.receipt;
  report.submitted_at = receipt.submitted_at;
  report.description = FieldValue(package, "description");
  report.log_file = FieldValue(package, "log_file");
  report.launcher_version = FieldValue(package, "launcher_version");
  report.guest = FieldValue(package, "guest");
  report.platform = FieldValue(package, "platform");
  report.operating_system = FieldValue(package, "operating_system");
  // Must stay a key of ReportStatusLabel, or the next load would drop the entry.
  report.status = "new";
  report.status_updated_at = receipt.submitted_at;
  return report;
}

std::string FormatBugReportText(const std::vector<BugReportField>& fields) {
  std::string text;
  for (const BugReportField& field : fields) {
    const std::string label = LocalizeUiTextString(std::string(field.label));
    // These two values go on lines of their own under the label, set off by a blank line from what
    // precedes them; an empty one stays empty, while the one-line fields show "-".
    if (field.key == "description" || field.key == "log_text") {
      if (!text.empty()) text += '\n';
      text += label + ":\n" + field.value + "\n";
      if (field.key == "description") text += '\n';
    } else {
      text += label + ": " + (field.value.empty() ? std::string("-") : field.value) + "\n";
    }
  }
  return text;
}

std::vector<BugReportField> SentReportFields(const std::map<std::string, std::string>& fields) {
  std::vector<BugReportField> out;
  out.reserve(BugReportFieldTable.size());
  // Walking the table fixes the order whatever the map's own order is; keys the table lacks are
  // dropped, and missing ones stay as empty fields.
  for (const BugReportFieldName& name : BugReportFieldTable) {
    const auto found = fields.find(std::string(name.key));
    out.push_back({name.key, name.label, found == fields.end() ? std::string() : found->second});
  }
  return out;
}

// Also the test for a known status: null makes the load drop an entry and ApplyReportStatuses skip
// a record, so a new status needs a row here first. The label is returned untranslated.
const char* ReportStatusLabel(std::string_view status) {
  static constexpr std::pair<std::string_view, const char*> kStatuses[] = {
      {"new", "Open"},
      {"investigating", "Investigating"},
      {"fixed", "Fixed"},
      {"cannot_reproduce", "Cannot reproduce"},
      {"duplicate", "Duplicate"},
      {"not_a_bug", "Not a bug"},
      {"closed", "Closed"},
  };
  for (const auto& [key, text] : kStatuses) {
    if (key == status) return text;
  }
  return nullptr;
}

std::string ReportStatusLine(const TrackedReport& report) {
  if (report.status == "fixed" && !report.fixed_version.empty()) {
    return std::string(LocalizeUiText("Fixed in version")) + " " + report.fixed_version;
  }
  if (const char* label = ReportStatusLabel(report.status)) return LocalizeUiText(label);
  return report.status;
}

std::string ReportDescriptionPreview(std::string_view description) {
  const std::string_view prefix = CutToCodePoints(description, 60);
  std::string preview(prefix);
  std::replace(preview.begin(), preview.end(), '\n', ' ');
  // Newlines were replaced one for one in the copy, so comparing byte lengths still tells whether
  // text was cut off.
  if (prefix.size() < description.size()) preview += "...";
  return preview;
}

void SortAndTrimReports(std::vector<TrackedReport>& reports) {
  // Sorting before the cut makes the oldest entries the ones dropped; reports with equal times
  // keep their order.
  std::stable_sort(reports.begin(), reports.end(),
                   [](const TrackedReport& a, const TrackedReport& b) { return a.submitted_at > b.submitted_at; });
  if (reports.size() > kMaxTrackedReports) reports.resize(kMaxTrackedReports);
}

bool RemoveReport(std::vector<TrackedReport>& reports, std::string_view ticket) {
  return std::erase_if(reports, [&](const TrackedReport& r) { return r.ticket == ticket; }) > 0;
}

// Updates entries already in the list and adds none; a record with an unknown status or ticket is
// skipped whole, its message included.
bool ApplyReportStatuses(std::vector<TrackedReport>& reports, const std::vector<ReportStatusRecord>& statuses) {
  bool changed = false;
  for (const ReportStatusRecord& record : statuses) {
    if (!ReportStatusLabel(record.status)) continue;
    const auto stored = std::find_if(reports.begin(), reports.end(),
                                     [&](const TrackedReport& r) { return r.ticket == record.ticket; });
    if (stored == reports.end()) continue;
    TrackedReport& r = *stored;
    // An identical record leaves the flags alone, so a report already seen is not marked unseen
    // again.
    if (r.status == record.status && r.status_updated_at == record.status_updated_at &&
        r.fixed_version == record.fixed_version && r.player_message == record.player_message) {
      continue;
    }
    // Has to run before player_message is overwritten below. A new text sets the flag, an emptied
    // one clears it, and a change of status alone leaves it as it was.
    if (r.player_message != record.player_message) r.message_unseen = !record.player_message.empty();
    r.status = record.status;
    r.status_updated_at = record.status_updated_at;
    r.fixed_version = record.fixed_version;
    r.player_message = record.player_message;
    r.unseen = true;
    changed = true;
  }
  return changed;
}

}  // namespace pugil
