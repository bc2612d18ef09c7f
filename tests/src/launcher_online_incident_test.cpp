// The bug-report page's calls to the lobby service over a short link of their own, against a scripted link.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "src/launcher/online_seams.h"
#include "tests/src/online/lobby_double.h"
#include "tests/src/online/lobby_protocol.h"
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
  bool lost_after_replies = false;    // the link is lost once the replies are read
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
      if (lost_after_replies) links.back()->events.push_back({3, "closed"});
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
    // The report went out and its answer did not come: the service may have it.
    bool answer_lost = false;
    bool lost_after_replies = false;
  } cases[] = {
      {"sent", {kSignedIn, filed}, true, 0, "Bug report: sent as PUGL-ABC234"},
      {"no connection", {}, false, 3, "Bug report: no connection (refused)"},
      {"no sign-in answer", {}, true, 3, "Bug report: sign-in refused (timeout)"},
      {"sign-in refused", {R"({"re":1,"code":"unauthorized"})"}, true, 5, "Bug report: sign-in refused (unauthorized)"},
      {"no capability", {R"({"re":1,"code":"ok"})"}, true, 6, "Bug report: the service takes no reports"},
      {"daily limit", {kSignedIn, R"({"re":2,"code":"incident_daily_limit"})"}, true, 2,
       "Bug report: not accepted (incident_daily_limit)"},
      {"hourly limit", {kSignedIn, R"({"re":2,"code":"incident_hourly_limit"})"}, true, 1,
       "Bug report: not accepted (incident_hourly_limit)"},
      {"limit", {kSignedIn, R"({"re":2,"code":"limit"})"}, true, 1, "Bug report: not accepted (limit)"},
      {"too large", {kSignedIn, R"({"re":2,"code":"too_large"})"}, true, 4, "Bug report: not accepted (too_large)"},
      {"unknown code", {kSignedIn, R"({"re":2,"code":"odd"})"}, true, 5, "Bug report: not accepted (odd)"},
      {"no answer", {kSignedIn}, true, 3, "Bug report: not accepted (timeout)", true},
      {"link lost before the answer", {kSignedIn}, true, 3, "Bug report: not accepted (link_lost)", true, true},
      {"foreign reply skipped", {kSignedIn, R"({"re":7,"code":"too_large"})", filed}, true, 0,
       "Bug report: sent as PUGL-ABC234"},
  };
  for (const auto& c : cases) {
    Script script{c.replies, c.connects, c.lost_after_replies};
    std::vector<std::string> lines;
    const pugil::BugReportReceipt receipt =
        pugil::online::MakeLobbyIncidentService()->FileBugReport(script.Config(&lines), Usable(), Package());
    EXPECT_EQ(int32_t(receipt.outcome), c.status) << c.name;
    EXPECT_EQ(receipt.answer_lost, c.answer_lost) << c.name;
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

// The status check signs in first, as the filing does: the service takes no request from a link that has not.
TEST(LauncherOnlineIncidents, StatusChecksSignInAndAskForThirtyReportsAtMost) {
  std::vector<pugil::TrackedReport> reports(45);
  for (size_t i = 0; i < reports.size(); ++i) reports[i].ticket = "PUGL-AAAA" + std::to_string(10 + i);
  Script script{{kSignedIn, R"({"re":2,"code":"ok","reports":[{"ticket":"PUGL-AAAA10","status":"fixed"}]})"}};
  const pugil::online::StatusCheck check =
      pugil::online::MakeLobbyIncidentService()->FetchReportStatuses(script.Config(), Usable(), reports);
  EXPECT_TRUE(check.answered);
  EXPECT_TRUE(check.supported);
  ASSERT_EQ(check.statuses.size(), 1u);
  EXPECT_EQ(check.statuses[0].status, "fixed");
  const Link& link = *script.links[0];
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(link.SeqOf("hello"), 1);
  EXPECT_NE(link.Last("hello").find(R"("token":")" + std::string(64, 'c') + "\""), std::string::npos);
  EXPECT_NE(link.Last("hello").find(R"("presence":false)"), std::string::npos);
  EXPECT_EQ(link.SeqOf("incident.status"), 2);
  const std::string request = link.Last("incident.status");
  size_t entries = 0;
  for (size_t at = request.find("\"ticket\""); at != std::string::npos; at = request.find("\"ticket\"", at + 1)) {
    ++entries;
  }
  EXPECT_EQ(entries, 30u);
  EXPECT_TRUE(link.closed);

  const struct {
    const char* name;
    std::vector<std::string> replies;
    bool ok;
    bool supported;
    size_t requests;  // sent on the link, the greeting included
  } cases[] = {
      {"refused", {kSignedIn, R"({"re":2,"code":"bad_request"})"}, true, false, 2},
      {"busy", {kSignedIn, R"({"re":2,"code":"busy"})"}, true, true, 2},
      {"no answer in time", {kSignedIn}, false, true, 2},
      {"sign-in refused", {R"({"re":1,"code":"unauthorized"})"}, false, true, 1},
      {"sign-in not answered", {}, false, true, 1},
      {"a service without reports", {R"({"re":1,"code":"ok"})"}, true, false, 1},
  };
  for (const auto& c : cases) {
    Script s{c.replies};
    const pugil::online::StatusCheck result =
        pugil::online::MakeLobbyIncidentService()->FetchReportStatuses(s.Config(), Usable(), reports);
    EXPECT_EQ(result.answered, c.ok) << c.name;
    EXPECT_EQ(result.supported, c.supported) << c.name;
    ASSERT_EQ(s.links.size(), 1u) << c.name;
    EXPECT_EQ(s.links[0]->sent.size(), c.requests) << c.name;
    EXPECT_EQ(s.links[0]->SeqOf("hello"), 1) << c.name;
  }
  // Nothing to ask, or no identity to sign in with: nothing is contacted.
  Script unused{{}};
  const pugil::online::StatusCheck empty =
      pugil::online::MakeLobbyIncidentService()->FetchReportStatuses(unused.Config(), Usable(), {});
  EXPECT_FALSE(empty.answered);
  EXPECT_TRUE(empty.supported);
  const pugil::online::StatusCheck nobody =
      pugil::online::MakeLobbyIncidentService()->FetchReportStatuses(unused.Config(), {}, reports);
  EXPECT_FALSE(nobody.answered);
  EXPECT_TRUE(nobody.supported);
  EXPECT_TRUE(unused.links.empty());
}

TEST(LauncherOnlineIncidents, ASentReportIsReadBackWithItsNineKnownFields) {
  pugil::TrackedReport report;
  report.ticket = "PUGL-ABC234";
  report.receipt = kIncidentReceipt;
  Script script{{kSignedIn, R"({"re":2,"code":"ok","report":{"description":"It froze.","extra":"x"}})"}};
  const pugil::online::SentReportRead read =
      pugil::online::MakeLobbyIncidentService()->FetchSentReport(script.Config(), Usable(), report);
  ASSERT_TRUE(read.ok);
  ASSERT_TRUE(read.fields);
  ASSERT_EQ(read.fields->size(), 9u);
  EXPECT_EQ((*read.fields)[0].value, "It froze.");
  EXPECT_EQ((*read.fields)[8].key, "log_text");
  EXPECT_EQ((*read.fields)[8].value, "");
  EXPECT_EQ(script.links[0]->SeqOf("hello"), 1);
  EXPECT_EQ(script.links[0]->SeqOf("incident.read"), 2);
  EXPECT_NE(script.links[0]->Last("incident.read").find("PUGL-ABC234"), std::string::npos);

  Script gone{{kSignedIn, R"({"re":2,"code":"not_found"})"}};
  const pugil::online::SentReportRead missing =
      pugil::online::MakeLobbyIncidentService()->FetchSentReport(gone.Config(), Usable(), report);
  EXPECT_TRUE(missing.ok);
  EXPECT_FALSE(missing.fields);
  Script silent{{kSignedIn}};
  EXPECT_FALSE(pugil::online::MakeLobbyIncidentService()->FetchSentReport(silent.Config(), Usable(), report).ok);
  Script refused{{R"({"re":1,"code":"unauthorized"})", R"({"re":2,"code":"not_found"})"}};
  EXPECT_FALSE(pugil::online::MakeLobbyIncidentService()->FetchSentReport(refused.Config(), Usable(), report).ok)
      << "a refused sign-in tells nothing of the report";
  EXPECT_EQ(refused.links[0]->Count("incident.read"), 0u);
}

// Against the lobby service's side on loopback, over real links: a report filed is then checked and read back,
// each on a link of its own that signs in first. The service refuses every incident request of a link that has
// not signed in with "bad_request", which a status check without a sign-in took for a service without statuses.
TEST(LauncherOnlineIncidents, AFiledReportIsCheckedAndReadBackFromTheLoopbackService) {
  pugil::online::testing::LobbyProtocol::Options options;
  options.bug_reports = true;
  pugil::online::testing::LobbyProtocol protocol(options);
  pugil::online::testing::LobbyDouble lobby(protocol.Script(), 0, true);
  pugil::online::IncidentServiceConfig config;
  config.endpoint = lobby.address();
  config.guest = "base013";
  config.build = 3;
  config.player_name = "Boxer";
  config.sign_in_timeout_ms = 5000;
  config.request_timeout_ms = 5000;
  const auto service = pugil::online::MakeLobbyIncidentService();

  const pugil::BugReportReceipt filed = service->FileBugReport(config, Usable(), Package());
  ASSERT_EQ(filed.outcome, pugil::BugReportOutcome::Sent);
  ASSERT_FALSE(filed.receipt.empty());
  pugil::TrackedReport report;
  report.ticket = filed.ticket;
  report.receipt = filed.receipt;

  const pugil::online::StatusCheck check = service->FetchReportStatuses(config, Usable(), {report});
  EXPECT_TRUE(check.answered);
  EXPECT_TRUE(check.supported) << "the service answered the status check";
  ASSERT_EQ(check.statuses.size(), 1u);
  EXPECT_EQ(check.statuses[0].ticket, filed.ticket);
  EXPECT_EQ(check.statuses[0].status, "investigating");
  EXPECT_EQ(check.statuses[0].player_message, "Looking into it.");

  const pugil::online::SentReportRead read = service->FetchSentReport(config, Usable(), report);
  ASSERT_TRUE(read.ok);
  ASSERT_TRUE(read.fields);
  EXPECT_EQ((*read.fields)[0].value, "It froze.");

  // A receipt that is not the report's reads nothing back and gets no status.
  report.receipt = std::string(64, 'f');
  EXPECT_TRUE(service->FetchReportStatuses(config, Usable(), {report}).statuses.empty());
  const pugil::online::SentReportRead other = service->FetchSentReport(config, Usable(), report);
  EXPECT_TRUE(other.ok);
  EXPECT_FALSE(other.fields);
  const std::vector<std::string> ops = protocol.ops();
  EXPECT_EQ(std::count(ops.begin(), ops.end(), "hello"), 5) << "every link signed in";
}

}  // namespace
