/*
 * Checks the pure functions behind bug reports: turning a service answer into an outcome, a
 * package of fields into a stored record or readable text, and keeping the list of stored reports
 * ordered, capped and up to date. One package, built from the field table, runs through the
 * request, record and text checks, so their indexes follow that table's order. The list tests
 * build reports by hand and change them in place through sorting, removal and status merging. The
 * merge test carries state from step to step, so its rows must keep their order.
 */
#include "src/reports/sent_reports.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using pugil::BugReportOutcome;
using pugil::TrackedReport;

// 64 lower-case letters, the length and case the receipt checks below accept; the rejected
// receipts each change just one of the two.
const std::string kListReceipt(64, 'a');

// Follows the field table's order, which lets tests address fields by position, such as 2 for
// guest and 8 for log_text. Each value is its own key plus " value", so a dropped or swapped field
// shows up in the compared text.
pugil::BugReportPackage Package() {
  pugil::BugReportPackage package;
  for (const auto& name : pugil::BugReportFieldTable) {
    package.fields.push_back({name.key, name.label, std::string(name.key) + " value"});
  }
  return package;
}

TEST(SubmissionHelpersTest, ServiceWordsAsOutcomes) {
  struct Case {
    std::string word;
    BugReportOutcome outcome;
  };
  // Words are matched whole and by exact case: "ok" is Sent, while "OK", "limit " with its
  // trailing space and the empty word fall through to Failed. Several words may share an outcome,
  // as the two hourly ones do.
  for (const Case& c : std::vector<Case>{{"ok", BugReportOutcome::Sent},
                                         {"limit", BugReportOutcome::HourlyLimit},
                                         {"incident_hourly_limit", BugReportOutcome::HourlyLimit},
                                         {"incident_daily_limit", BugReportOutcome::DailyLimit},
                                         {"timeout", BugReportOutcome::Unreachable},
                                         {"link_lost", BugReportOutcome::Unreachable},
                                         {"unreachable", BugReportOutcome::Unreachable},
                                         {"too_large", BugReportOutcome::Rejected},
                                         {"bad_request", BugReportOutcome::Rejected},
                                         {"OK", BugReportOutcome::Failed},
                                         {"limit ", BugReportOutcome::Failed},
                                         {"", BugReportOutcome::Failed}}) {
    EXPECT_EQ(pugil::OutcomeFromServiceCode(c.word), c.outcome) << c.word;
  }
}

TEST(SubmissionHelpersTest, TicketsAndReceipts) {
  EXPECT_TRUE(pugil::IsReportTicket("PUGL-ABC234"));
  for (const char* bad : {"PUGL-ABC23", "PUGL-ABC2345", "pugl-ABC234", "PUGL_ABC234", "PUGL-ABc234", "PUGL-ABC230",
                          "PUGL-ABC231", "PUGL-ABCI34", "PUGL-ABCO34", ""}) {
    EXPECT_FALSE(pugil::IsReportTicket(bad)) << bad;
  }
  EXPECT_TRUE(pugil::IsReportReceipt(kListReceipt));
  EXPECT_FALSE(pugil::IsReportReceipt(std::string(64, 'A')));
  EXPECT_FALSE(pugil::IsReportReceipt(std::string(63, 'a')));
  EXPECT_FALSE(pugil::IsReportReceipt(std::string(65, 'a')));
}

TEST(SubmissionHelpersTest, RequestFieldsRecordAndText) {
  const pugil::BugReportPackage package = Package();
  const auto fields = pugil::IncidentRequestFields(package);
  ASSERT_EQ(fields.size(), 9u);
  EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"description", "description value"}));
  EXPECT_EQ(fields[8].first, "log_text");

  // The single submission time fills both submitted_at and status_updated_at, and the status
  // begins as "new" although the result passed in carries none.
  const TrackedReport report =
      pugil::MakeTrackedReport(package, {BugReportOutcome::Sent, "PUGL-ABC234", kListReceipt, 1700000000000});
  EXPECT_EQ(report.ticket, "PUGL-ABC234");
  EXPECT_EQ(report.receipt, kListReceipt);
  EXPECT_EQ(report.submitted_at, 1700000000000);
  EXPECT_EQ(report.status_updated_at, 1700000000000);
  EXPECT_EQ(report.status, "new");
  EXPECT_EQ(report.description, "description value");
  EXPECT_EQ(report.operating_system, "operating_system value");
  EXPECT_FALSE(report.unseen);
  EXPECT_FALSE(report.message_unseen);
  // Works on a copy because the full package is needed again below. Index 2 is the guest field;
  // with it gone, the record gets an empty guest instead of the call failing.
  pugil::BugReportPackage without_guest = package;
  without_guest.fields.erase(without_guest.fields.begin() + 2);
  EXPECT_EQ(pugil::MakeTrackedReport(without_guest, {}).guest, "");

  const TrackedReport fresh;
  EXPECT_EQ(fresh.status, "new");
  EXPECT_EQ(fresh.submitted_at, 0);
  EXPECT_FALSE(fresh.unseen);

  // Emptying guest shows how a short field without a value is printed: "Game image: -". The
  // description and the log are laid out as blocks, with the heading on its own line and the text
  // beneath.
  std::vector<pugil::BugReportField> shown = package.fields;
  shown[2].value = "";
  EXPECT_EQ(pugil::FormatBugReportText(shown),
            "Description:\ndescription value\n\n"
            "Port version: launcher_version value\nGame image: -\nPlatform: platform value\n"
            "Operating system: operating_system value\nRuntime: runtime value\nSelected log: log_file value\n"
            "Log shortened to its end: log_clipped value\n\nLog after privacy filtering:\nlog_text value\n");
  EXPECT_EQ(pugil::FormatBugReportText({}), "");
  // An empty log gets no dash, unlike a short field: the heading is followed by an empty line.
  EXPECT_EQ(pugil::FormatBugReportText({{"log_text", "Log after privacy filtering", ""}}),
            "Log after privacy filtering:\n\n");
}

TEST(SubmissionHelpersTest, FieldsOfAReportReadBack) {
  // The result has the table's nine fields whatever comes in. The unknown key "extra" is dropped,
  // and log_text, which is not given, still has its place at index 8 with an empty value.
  const std::vector<pugil::BugReportField> fields =
      pugil::SentReportFields({{"description", "It froze."}, {"extra", "x"}, {"guest", "tu023"}});
  ASSERT_EQ(fields.size(), 9u);
  EXPECT_EQ(fields[0].value, "It froze.");
  EXPECT_EQ(fields[2].value, "tu023");
  EXPECT_EQ(fields[8].key, "log_text");
  EXPECT_EQ(fields[8].value, "");
}

TEST(ReportListTest, StatusLabelsLinesAndPreviews) {
  EXPECT_STREQ(pugil::ReportStatusLabel("not_a_bug"), "Not a bug");
  EXPECT_STREQ(pugil::ReportStatusLabel("new"), "Open");
  // Unknown words give a null pointer, not an empty label, so callers have to test for it before
  // use. "open" fails too, since Open is only the label of "new".
  for (const char* unknown : {"", "New", " new", "new ", "open"}) EXPECT_EQ(pugil::ReportStatusLabel(unknown), nullptr);
  struct Case {
    std::string status, fixed_version, line;
  };
  // The version is added only when the status is "fixed" and a version is set, so "investigating"
  // ignores 0.4.1. A status without a label, such as "waiting", is shown as it came.
  for (const Case& c : std::vector<Case>{{"fixed", "0.4.1", "Fixed in version 0.4.1"},
                                         {"fixed", "", "Fixed"},
                                         {"investigating", "0.4.1", "Investigating"},
                                         {"waiting", "", "waiting"},
                                         {"", "", ""}}) {
    TrackedReport report;
    report.status = c.status;
    report.fixed_version = c.fixed_version;
    EXPECT_EQ(pugil::ReportStatusLine(report), c.line) << c.status;
  }
  std::string seventy_wide;
  // These two bytes are one UTF-8 character, so 70 of them take 140 bytes. The preview counts
  // characters: it keeps 60, which is the 120 bytes compared below, and never splits a pair.
  for (int i = 0; i < 70; ++i) seventy_wide += "\xC3\xA9";
  EXPECT_EQ(pugil::ReportDescriptionPreview(std::string(60, 'x')), std::string(60, 'x'));
  EXPECT_EQ(pugil::ReportDescriptionPreview(std::string(61, 'x')), std::string(60, 'x') + "...");
  EXPECT_EQ(pugil::ReportDescriptionPreview(seventy_wide), seventy_wide.substr(0, 120) + "...");
  // A line feed turns into a space while the carriage return before it stays.
  EXPECT_EQ(pugil::ReportDescriptionPreview("a\r\nb"), "a\r b");
  EXPECT_EQ(pugil::ReportDescriptionPreview(""), "");
}

std::vector<int64_t> Times(const std::vector<TrackedReport>& reports) {
  std::vector<int64_t> times;
  for (const auto& r : reports) times.push_back(r.submitted_at);
  return times;
}

TEST(ReportListTest, OrderCapAndRemoval) {
  // Reports A and C share time 5. The sort must be stable for A to stay ahead of C at index 2.
  std::vector<TrackedReport> reports = {{"A", "", 5}, {"B", "", 9}, {"C", "", 5}, {"D", "", 7}};
  pugil::SortAndTrimReports(reports);
  EXPECT_EQ(Times(reports), (std::vector<int64_t>{9, 7, 5, 5}));
  EXPECT_EQ(reports[2].ticket, "A");
  std::vector<TrackedReport> many;
  // T0 to T29 take times 10 to 39, and one more report with time 10 makes 31. The cap of 30 cuts
  // from the end, so of the two oldest the one added later goes.
  for (int i = 0; i < 30; ++i) many.push_back({"T" + std::to_string(i), "", 10 + i});
  many.push_back({"last-of-equal", "", 10});
  pugil::SortAndTrimReports(many);
  ASSERT_EQ(many.size(), 30u);
  EXPECT_EQ(many.back().ticket, "T0");

  // Removal takes out every report with the ticket: both X entries go, leaving times 2 and 4. An
  // empty ticket is matched like any other.
  std::vector<TrackedReport> list = {{"X", "", 1}, {"Y", "", 2}, {"X", "", 3}, {"", "", 4}};
  EXPECT_FALSE(pugil::RemoveReport(list, "Z"));
  EXPECT_TRUE(pugil::RemoveReport(list, "X"));
  EXPECT_EQ(Times(list), (std::vector<int64_t>{2, 4}));
  EXPECT_TRUE(pugil::RemoveReport(list, ""));
  EXPECT_EQ(Times(list), (std::vector<int64_t>{2}));
}

TEST(ReportListTest, StatusChecksMergeOnlyKnownKeysAndRealChanges) {
  std::vector<TrackedReport> reports = {{"PUGL-ABC234", kListReceipt, 5}, {"PUGL-ABC234", kListReceipt, 4}};
  struct Step {
    pugil::ReportStatusRecord record;
    bool changed, unseen, message_unseen;
  };
  // Rows build on each other. An unknown status rejects the whole record, its message included.
  // Row four changes only the time and still counts as a change; so does row six, going from 10 to
  // 11. The last row empties the message, which clears message_unseen.
  const std::vector<Step> steps = {
      {{"PUGL-ABC234", "weird", 9, "", "hi"}, false, false, false},
      {{"PUGL-ZZZ999", "closed", 1, "", ""}, false, false, false},
      {{"PUGL-ABC234", "new", 0, "", ""}, false, false, false},
      {{"PUGL-ABC234", "new", 9, "", ""}, true, true, false},
      {{"PUGL-ABC234", "fixed", 10, "0.4.1", "Thanks"}, true, true, true},
      {{"PUGL-ABC234", "fixed", 11, "0.4.1", "Thanks"}, true, true, true},
      {{"PUGL-ABC234", "fixed", 11, "0.4.1", ""}, true, true, false},
  };
  for (const Step& step : steps) {
    // Only unseen is reset, so each row shows whether it was raised anew. message_unseen is left
    // alone and can carry over from the row before.
    reports[0].unseen = false;
    EXPECT_EQ(pugil::ApplyReportStatuses(reports, {step.record}), step.changed) << step.record.status;
    EXPECT_EQ(reports[0].unseen, step.unseen) << step.record.status;
    EXPECT_EQ(reports[0].message_unseen, step.message_unseen) << step.record.status;
  }
  EXPECT_EQ(reports[0].status, "fixed");
  EXPECT_EQ(reports[0].fixed_version, "0.4.1");
  EXPECT_EQ(reports[1].status, "new");  // only the first report of a ticket takes the status
  // Two records for one ticket in a single call are applied in turn, so the later one stands.
  // Their times, 1 and 2, lie below the 11 of the last step and are accepted all the same.
  EXPECT_TRUE(pugil::ApplyReportStatuses(reports, {{"PUGL-ABC234", "closed", 1, "", ""},
                                                   {"PUGL-ABC234", "duplicate", 2, "", ""}}));
  EXPECT_EQ(reports[0].status, "duplicate");
}

}  // namespace
