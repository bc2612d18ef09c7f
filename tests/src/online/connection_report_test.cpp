/*
 * Checks the report that AssembleConnectionReport makes from the findings of a probe run, with no
 * network involved. Each test starts from findings, often built by Fine or With, and compares the
 * rows, the summary or the log. Row 0 speaks of the identity and the service, row 1 of direct
 * connections; a router row and a relay row follow when they apply. The lines passed in stay at
 * the front of the log, and the report's own lines come after them.
 */
#include "src/online/connection_report.h"

#include <gtest/gtest.h>

namespace pugil::online {
namespace connection_report_test {

// Identity and service fine, port 7001 bound.
ConnectionFindings Fine() {
  ConnectionFindings f;
  f.identity_ok = true;
  f.service_ok = true;
  f.sign_in_ms = 85;
  f.local_port = 7001;
  return f;
}

// How the STUN servers answered: both with the same endpoint, one alone, both with different
// endpoints, none, or no server configured.
enum Stun { kConsistent, kOne, kTwoDifferent, kNone, kNoServer };

// Turns one outcome into the separate flags the report reads. For kOne that is first_stun_ok true,
// second_stun_ok false and stun_consistent false; kNone and kNoServer differ in stun_list_empty
// alone.
ConnectionFindings With(Stun stun, int32_t router, bool relay) {
  ConnectionFindings f = Fine();
  f.relay_offered = relay;
  f.router_class = router;
  f.stun_list_empty = stun == kNoServer;
  f.first_stun_ok = stun == kConsistent || stun == kOne || stun == kTwoDifferent;
  f.second_stun_ok = stun == kConsistent || stun == kTwoDifferent;
  f.stun_consistent = stun == kConsistent;
  return f;
}

TEST(ConnectionReportTest, TheVerdictFollowsTheTableOfOutcomes) {
  struct Case {
    Stun stun;
    // 1 is a UPnP mapping made, 2 a mapping on a router whose own address is not public, as the
    // log lines in the last test show.
    int32_t router;
    bool relay;
    int32_t direct_state;
    bool router_row;
    const char* summary;
  };
  // The summary and the direct row are judged apart. With no STUN answer, a mapping of class 1
  // still gives Ready though the row stays at 2, and a relay gives Ready with the row at 1. The
  // router row appears for two different endpoints unless the mapping is of class 1.
  const Case cases[] = {
      {kConsistent, 0, false, 0, false, "Ready for online play"},
      {kOne, 1, false, 1, false, "Ready for online play"},
      {kOne, 2, false, 1, false, "Probably ready: your network's NAT type could not be fully tested"},
      {kOne, 0, true, 1, false, "Ready for online play"},
      {kTwoDifferent, 1, false, 0, false, "Ready for online play"},
      {kTwoDifferent, 2, false, 2, true, "Limited: some players may not be able to connect to you"},
      {kTwoDifferent, 0, true, 1, true, "Ready for online play"},
      {kNone, 1, false, 2, false, "Ready for online play"},
      {kNone, 0, false, 2, false, "Limited: direct connections may be blocked by your network"},
      {kNone, 2, true, 1, false, "Ready for online play"},
      {kNoServer, 1, false, 1, false, "Ready for online play"},
      {kNoServer, 0, false, 1, false, "Limited: some players may not be able to connect to you"},
  };
  for (const Case& c : cases) {
    const ConnectionReport report = AssembleConnectionReport(With(c.stun, c.router, c.relay), {"probe"});
    // The rows have no names, so the index of the case, taken from the pointer difference, marks a
    // failure.
    const std::string at = std::to_string(&c - cases);
    ASSERT_GE(report.items.size(), 2u) << at;
    EXPECT_EQ(report.items[1].title, "Direct connections") << at;
    EXPECT_EQ(report.items[1].state, c.direct_state) << at;
    const bool has_router = report.items.size() > 2 && report.items[2].title == "Router configuration";
    EXPECT_EQ(has_router, c.router_row) << at;
    EXPECT_EQ(report.items.back().title == "Relay", c.relay) << at;
    EXPECT_EQ(report.summary, c.summary) << at;
    EXPECT_EQ(report.log.front(), "probe") << at;
  }
}

TEST(ConnectionReportTest, TheRowsTellWhatFailed) {
  // Findings as constructed count as no identity, and sign_in_ms reads -1 because no sign-in was
  // timed.
  ConnectionFindings no_identity;
  ConnectionReport report = AssembleConnectionReport(no_identity, {});
  EXPECT_EQ(report.items[0].detail, "Your online identity could not be created.");
  EXPECT_EQ(report.sign_in_ms, -1);
  EXPECT_EQ(report.summary, "Not ready: cannot reach the online service");

  ConnectionFindings refused = Fine();
  refused.service_ok = false;
  refused.service_detail = "The online service needs a different version of the game.";
  report = AssembleConnectionReport(refused, {});
  EXPECT_EQ(report.items[0].detail, refused.service_detail);
  EXPECT_EQ(report.summary, "Not ready: the online service did not accept this game");

  report = AssembleConnectionReport(Fine(), {});
  EXPECT_EQ(report.items[0].detail, "Connected \u00b7 85 ms");
  EXPECT_EQ(report.sign_in_ms, 85);

  ConnectionFindings taken = Fine();
  taken.relay_offered = true;
  // Port 0 together with a port_error means that no socket could be opened. The offered relay then
  // gets no row, since it needs that socket too, and the log has no NAT or peer line.
  taken.local_port = 0;
  taken.port_error = "7001 or 7002";
  report = AssembleConnectionReport(taken, {});
  EXPECT_EQ(report.items[1].detail,
            "Cannot open UDP port 7001 or 7002. Another program may already be using it, or network security may be "
            "blocking it.");
  EXPECT_EQ(report.summary, "Limited: the multiplayer UDP port could not be opened");
  EXPECT_EQ(report.items.back().title, "Direct connections");
  EXPECT_EQ(report.log, (std::vector<std::string>{"relay: needs the UDP port", "router: no UPnP mapping"}));

  ConnectionFindings any_port = With(kNone, 0, false);
  // Port 0 without a port_error text is not reported as a failure to open; the STUN outcome
  // decides the row.
  any_port.local_port = 0;
  EXPECT_EQ(AssembleConnectionReport(any_port, {}).items[1].detail, "May be blocked by your network or firewall.");
  EXPECT_EQ(AssembleConnectionReport(With(kConsistent, 0, false), {}).items[1].detail,
            "UDP endpoint available on UDP port 7001. Direct peer connectivity will be verified when joining a match.");
  EXPECT_EQ(AssembleConnectionReport(With(kOne, 0, false), {}).items[1].detail,
            "UDP endpoint available on UDP port 7001, but your network's NAT type could not be confirmed (only one "
            "STUN server answered). Direct peer connectivity will be verified when joining a match.");
}

TEST(ConnectionReportTest, TheLogEndsWithTheNatPeerRelayAndRouterLines) {
  ConnectionReport report = AssembleConnectionReport(With(kTwoDifferent, 2, true), {"a", "b"});
  EXPECT_EQ(report.log, (std::vector<std::string>{
                            "a", "b", "NAT: another public port per destination (symmetric NAT)",
                            "peer: direct UDP is only proven by a match's punch; without it the match is relayed",
                            "relay: available",
                            "router: UPnP mapping made, but the router's own address is not public (double NAT or "
                            "carrier-grade NAT)"}));
  // Without a relay the peer line ends differently, and one STUN answer cannot tell whether the
  // NAT changes ports per destination.
  report = AssembleConnectionReport(With(kOne, 1, false), {});
  EXPECT_EQ(report.log, (std::vector<std::string>{"NAT: type unknown, only one STUN server answered",
                                                  "peer: direct UDP is only proven by a match's punch; there is no "
                                                  "relay",
                                                  "relay: not offered by the service", "router: UPnP mapping made"}));
}

}  // namespace connection_report_test
}  // namespace pugil::online
