// The bug-report page's calls to the lobby service over a short link of their own, against a scripted link.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "src/launcher/online_seams.h"
#include "tests/src/online/service_fixture.h"

namespace {

using pugil::online::testing::Link;
using pugil::online::testing::ScriptedChannel;

const std::string kIncidentReceipt(64, 'b');
const std::string kSignedIn = R"({"re":1,"code":"ok","capabilities":{"protocol_version":3,"bug_reports":true}})";

// A connector whose every link plays the events given, and which keeps each link.
struct Script {
  std::vector<std::string> replies;  // after the connection
  bool connects = true;
  std::vector<std::shared_ptr<Link>> links;

  pugil::online::IncidentServiceConfig Config(std::vector<std::string>* lines = nullptr) {
    pugil::online::IncidentServiceConfig config;
    config.endpoint = "ws://127.0.0.1:1/";
    config.guest = "base013";
    config.build = 3;
    config.player_name = "Big Boss!";
    config.sign_in_timeout_ms = 200;
    config.request_timeout_ms = 200;
    config.connector = [this](const std::string&) -> std::unique_ptr<pugil::online::LobbyChannel> {
      links.push_back(std::make_shared<Link>());
      links.back()->events.push_back(connects ? pugil::online::ChannelEvent{0, ""}
                                              : pugil::online::ChannelEvent{3, "refused"});
      for (const std::string& reply : replies) links.back()->events.push_back({1, reply});
      return std::make_unique<ScriptedChannel>(links.back());
    };
    if (lines) config.log = [lines](const std::string& line) { lines->push_back(line); };
    return config;
  }
};

pugil::online::Identity Usable() { return pugil::online::IdentityFromToken(std::string(64, 'c')); }

pugil::BugReportPackage Package() {
  pugil::BugReportPackage package;
  package.fields = {{"description", "Description", "It froze."}, {"guest", "Game image", "base013"}};
  return package;
}

TEST(LauncherOnlineIncidents, FilingAReportGivesTheStatusOfEachOutcome) {
  const std::string filed = R"({"re":2,"code":"ok","ticket":"PUGL-ABC234","receipt":")" + kIncidentReceipt +
                            R"(","submitted_at":1700000000000})";
  const struct {
    const char* name;
    std::vector<std::string> replies;
    bool connects;
    int32_t status;
    const char* line;
  } cases[] = {
      {"sent", {kSignedIn, filed}, true, 0, "Bug report: sent as PUGL-ABC234"},
      {"no connection", {}, false, 3, "Bug report: no connection (refused)"},
      {"sign-in refused", {R"({"re":1,"code":"unauthorized"})"}, true, 5, "Bug report: sign-in refused (unauthorized)"},
      {"no capability", {R"({"re":1,"code":"ok"})"}, true, 6, "Bug report: the service takes no reports"},
      {"daily limit", {kSignedIn, R"({"re":2,"code":"incident_daily_limit"})"}, true, 2,
       "Bug report: not accepted (incident_daily_limit)"},
      {"hourly limit", {kSignedIn, R"({"re":2,"code":"incident_hourly_limit"})"}, true, 1,
       "Bug report: not accepted (incident_hourly_limit)"},
      {"limit", {kSignedIn, R"({"re":2,"code":"limit"})"}, true, 1, "Bug report: not accepted (limit)"},
      {"too large", {kSignedIn, R"({"re":2,"code":"too_large"})"}, true, 4, "Bug report: not accepted (too_large)"},
      {"unknown code", {kSignedIn, R"({"re":2,"code":"odd"})"}, true, 5, "Bug report: not accepted (odd)"},
      {"no answer", {kSignedIn}, true, 3, "Bug report: not accepted (timeout)"},
      {"foreign reply skipped", {kSignedIn, R"({"re":7,"code":"too_large"})", filed}, true, 0,
       "Bug report: sent as PUGL-ABC234"},
  };
  for (const auto& c : cases) {
    Script script{c.replies, c.connects};
    std::vector<std::string> lines;
    const pugil::BugReportReceipt receipt =
        pugil::online::MakeLobbyIncidentService()->FileBugReport(script.Config(&lines), Usable(), Package());
    EXPECT_EQ(int32_t(receipt.outcome), c.status) << c.name;
    EXPECT_EQ(lines, std::vector<std::string>{c.line}) << c.name;
    ASSERT_EQ(script.links.size(), 1u) << c.name;
    EXPECT_TRUE(script.links[0]->closed) << c.name;
    if (c.status == 0) {
      EXPECT_EQ(receipt.ticket, "PUGL-ABC234");
      EXPECT_EQ(receipt.receipt, kIncidentReceipt);
      EXPECT_EQ(receipt.submitted_at, 1700000000000);
      const Link& link = *script.links[0];
      ASSERT_EQ(link.Count("hello"), 1u);
      EXPECT_NE(link.Last("hello").find(R"("name":"BigBoss")"), std::string::npos);
      EXPECT_NE(link.Last("incident.file").find(R"("description":"It froze.","guest":"base013")"), std::string::npos);
    }
  }

  // No identity: nothing is contacted. A bad ticket, or a receipt of the wrong form.
  Script none{{kSignedIn, filed}};
  std::vector<std::string> lines;
  pugil::online::Identity missing;
  missing.error = "no friend code";
  const auto service = pugil::online::MakeLobbyIncidentService();
  EXPECT_EQ(service->FileBugReport(none.Config(&lines), missing, Package()).outcome, pugil::BugReportOutcome::Failed);
  EXPECT_EQ(lines, std::vector<std::string>{"Bug report: no online identity (no friend code)"});
  EXPECT_TRUE(none.links.empty());
  Script bad_ticket{{kSignedIn, R"({"re":2,"code":"ok","ticket":"PUGL-1","receipt":")" + kIncidentReceipt + "\"}"}};
  EXPECT_EQ(pugil::online::MakeLobbyIncidentService()->FileBugReport(bad_ticket.Config(), Usable(), Package()).outcome,
            pugil::BugReportOutcome::Failed);
  std::string upper = kIncidentReceipt;
  upper[3] = 'B';
  Script bad_receipt{{kSignedIn, R"({"re":2,"code":"ok","ticket":"PUGL-ABC234","receipt":")" + upper + "\"}"}};
  const pugil::BugReportReceipt kept =
      pugil::online::MakeLobbyIncidentService()->FileBugReport(bad_receipt.Config(), Usable(), Package());
  EXPECT_EQ(kept.outcome, pugil::BugReportOutcome::Sent);
  EXPECT_EQ(kept.receipt, "");
}

TEST(LauncherOnlineIncidents, StatusChecksAskForThirtyReportsAtMost) {
  std::vector<pugil::TrackedReport> reports(45);
  for (size_t i = 0; i < reports.size(); ++i) reports[i].ticket = "PUGL-AAAA" + std::to_string(10 + i);
  Script script{{R"({"re":1,"code":"ok","reports":[{"ticket":"PUGL-AAAA10","status":"fixed"}]})"}};
  const pugil::online::StatusCheck check =
      pugil::online::MakeLobbyIncidentService()->FetchReportStatuses(script.Config(), reports);
  EXPECT_TRUE(check.answered);
  ASSERT_EQ(check.statuses.size(), 1u);
  EXPECT_EQ(check.statuses[0].status, "fixed");
  const std::string request = script.links[0]->Last("incident.status");
  size_t entries = 0;
  for (size_t at = request.find("\"ticket\""); at != std::string::npos; at = request.find("\"ticket\"", at + 1)) {
    ++entries;
  }
  EXPECT_EQ(entries, 30u);

  const struct {
    std::vector<std::string> replies;
    bool ok;
    bool supported;
  } cases[] = {
      {{R"({"re":1,"code":"bad_request"})"}, true, false},
      {{R"({"re":1,"code":"busy"})"}, true, true},
      {{}, false, true},  // no answer in time
  };
  for (const auto& c : cases) {
    Script s{c.replies};
    const pugil::online::StatusCheck result =
        pugil::online::MakeLobbyIncidentService()->FetchReportStatuses(s.Config(), reports);
    EXPECT_EQ(result.answered, c.ok);
    EXPECT_EQ(result.supported, c.supported);
  }
  Script unused{{}};
  const pugil::online::StatusCheck empty =
      pugil::online::MakeLobbyIncidentService()->FetchReportStatuses(unused.Config(), {});
  EXPECT_FALSE(empty.answered);
  EXPECT_TRUE(empty.supported);
  EXPECT_TRUE(unused.links.empty());
}

TEST(LauncherOnlineIncidents, ASentReportIsReadBackWithItsNineKnownFields) {
  pugil::TrackedReport report;
  report.ticket = "PUGL-ABC234";
  report.receipt = kIncidentReceipt;
  Script script{{R"({"re":1,"code":"ok","report":{"description":"It froze.","extra":"x"}})"}};
  const pugil::online::SentReportRead read =
      pugil::online::MakeLobbyIncidentService()->FetchSentReport(script.Config(), report);
  ASSERT_TRUE(read.ok);
  ASSERT_TRUE(read.fields);
  ASSERT_EQ(read.fields->size(), 9u);
  EXPECT_EQ((*read.fields)[0].value, "It froze.");
  EXPECT_EQ((*read.fields)[8].key, "log_text");
  EXPECT_EQ((*read.fields)[8].value, "");
  EXPECT_NE(script.links[0]->Last("incident.read").find("PUGL-ABC234"), std::string::npos);

  Script gone{{R"({"re":1,"code":"not_found"})"}};
  const pugil::online::SentReportRead missing =
      pugil::online::MakeLobbyIncidentService()->FetchSentReport(gone.Config(), report);
  EXPECT_TRUE(missing.ok);
  EXPECT_FALSE(missing.fields);
  Script silent{{}};
  EXPECT_FALSE(pugil::online::MakeLobbyIncidentService()->FetchSentReport(silent.Config(), report).ok);
}

}  // namespace
