// The online records' copy and destroy operations.
#include "src/online/online_records.h"

#include <gtest/gtest.h>

namespace online_online_records_test {

namespace {

using namespace pugil::online;

// SessionRecord_Copy runs once on an empty rule list and once on three rules, one of them
// negative.
TEST(OnlineRecordsTest, SessionCopyKeepsRulesInOrder) {
  SessionRecord record;
  record.session = "s1";
  record.player = "p1";
  record.guest = "tu023";
  EXPECT_TRUE(SessionRecord_Copy(record).rules.empty());
  record.rules = {{"a", 1}, {"m", -2}, {"z", 3}};
  const SessionRecord copy = SessionRecord_Copy(record);
  // Vector equality compares position by position, so the same rules in another order would fail
  // here.
  EXPECT_EQ(copy.rules, record.rules);
  EXPECT_EQ(copy.session, "s1");
  // The source is destroyed before the copy is read again; a copy that shared the list would have
  // lost its rules by now.
  SessionRecord_Destroy(record);
  EXPECT_TRUE(record.rules.empty());
  EXPECT_EQ(copy.rules.size(), 3u) << "the copy owns its own list";
}

TEST(OnlineRecordsTest, DestroyingEmptiesEveryRecord) {
  Snapshot snapshot;
  snapshot.friends.push_back({"p1", "Ana", true});
  snapshot.invites.push_back({"i1", {}});
  Snapshot_Destroy(snapshot);
  EXPECT_TRUE(snapshot.friends.empty());
  EXPECT_TRUE(snapshot.invites.empty());
  // match was never set, so destroying also has to cope with an empty optional.
  EXPECT_FALSE(snapshot.match.has_value());
  EXPECT_FALSE(snapshot.test_report.has_value());
  // The destroyed snapshot is filled again, so it must still be usable afterwards.
  snapshot.test_report = ConnectionReport{{{0, "Sign-in", "ok"}}, true, "Ready for online play"};
  Snapshot_Destroy(snapshot);
  EXPECT_FALSE(snapshot.test_report.has_value());

  std::vector<InviteEntry> invites{{"i1", {}}, {"i2", {}}};
  SessionRecordList_Destroy(invites);
  EXPECT_TRUE(invites.empty());
  std::vector<InviteCandidate> candidates{{"p1", "Ana", "Online", true}};
  InviteCandidateList_Destroy(candidates);
  EXPECT_TRUE(candidates.empty());
  OnlinePlayerRecord offline{"p2", "Bo", false};
  EXPECT_EQ(offline.state, PresenceState::Unknown);
  OnlinePlayerRecord_Destroy(offline);
  EXPECT_TRUE(offline.player.empty());
  ConnectionReport report{{{2, "Relay", "blocked"}}, false, "Not ready", 120, {"line"}};
  ConnectionReport_Destroy(report);
  EXPECT_TRUE(report.items.empty());
  // A destroyed report holds -1 here, not 0, which keeps it distinct from a time of 0 ms.
  EXPECT_EQ(report.sign_in_ms, -1);
}

}  // namespace

}  // namespace online_online_records_test
