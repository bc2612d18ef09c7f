/*
 * Feeds a fight report tracker frame by frame and checks which reports reach its sink. BeginFight
 * opens a fight by match generation and number, ObserveFight follows it, and FinishFight or the
 * next BeginFight closes it. The last two arguments of ObserveFight act as the current frame and
 * the newest confirmed frame. A leader seen on a frame can still change until that frame is
 * confirmed.
 */
#include "src/online/fight_reports.h"

#include <gtest/gtest.h>

#include <vector>

namespace pugil::online {
namespace fight_reports_test {

// The sink captures this, so a copied or moved Tracked would still append to the first object's
// list. Keep it as a local that stays in place.
struct Tracked {
  std::vector<FightReport> reports;
  FightReportTracker tracker;
  Tracked() {
    tracker.sink = [this](const FightReport& report) {
      reports.push_back(report);
      return true;
    };
  }
};

FightObservation Fighters(int32_t p1, int32_t p2, int32_t p1_wins = 0, int32_t p2_wins = 0) {
  // The first field is true when both numbers lie in 0 to 18.
  return FightObservation{p1 >= 0 && p1 < 19 && p2 >= 0 && p2 < 19, p1, p2, p1_wins, p2_wins, 1};
}

TEST(FightReportTrackerTest, AFightMakesOneStartAndOneEndReport) {
  Tracked t;
  t.tracker.BeginFight(4, 1);
  t.tracker.ObserveFight(Fighters(3, 17), false, 0, 0);
  EXPECT_TRUE(t.reports.empty());  // the fight proper has not begun
  t.tracker.ObserveFight(Fighters(3, 17), true, 1, 0);
  t.tracker.ObserveFight(Fighters(3, 17), true, 2, 0);
  ASSERT_EQ(t.reports.size(), 1u);
  EXPECT_EQ(t.reports[0].kind, 0);
  EXPECT_EQ(t.reports[0].match_generation, 4u);
  EXPECT_EQ(t.reports[0].fight, 1u);
  EXPECT_EQ(t.reports[0].p1, 3);
  EXPECT_EQ(t.reports[0].p2, 17);
  // The winner first shows on frame 500 with 499 confirmed, so the fight stays open. The next call
  // confirms 500 and completes it.
  t.tracker.ObserveFight(Fighters(3, 17, 2, 0), true, 500, 499);
  EXPECT_FALSE(t.tracker.completed);
  t.tracker.ObserveFight(Fighters(3, 17, 2, 0), true, 501, 500);
  EXPECT_TRUE(t.tracker.completed);
  t.tracker.FinishFight(Fighters(3, 17, 2, 0), true);
  ASSERT_EQ(t.reports.size(), 2u);
  EXPECT_EQ(t.reports[1].kind, 1);
  EXPECT_EQ(t.reports[1].result, 1);
  EXPECT_EQ(t.tracker.reported_result, 1);
  // The same fight cannot be begun again.
  t.tracker.BeginFight(4, 1);
  EXPECT_FALSE(t.tracker.active);
}

TEST(FightReportTrackerTest, AWinnerTakenBackBeforeItsFrameIsConfirmedIsNeverReported) {
  Tracked t;
  t.tracker.BeginFight(1, 1);
  t.tracker.ObserveFight(Fighters(0, 1, 0, 2), true, 500, 100);
  EXPECT_EQ(t.tracker.leader, 2);
  t.tracker.ObserveFight(Fighters(0, 1, 0, 0), true, 500, 499);  // re-simulated without the winner
  EXPECT_EQ(t.tracker.leader, 0);
  t.tracker.ObserveFight(Fighters(0, 1, 2, 0), true, 600, 550);
  EXPECT_EQ(t.tracker.leader_frame, 600u);
  // Confirming 600 would have settled the fight for player 1, but the changed leader moves the
  // wait to frame 610.
  t.tracker.ObserveFight(Fighters(0, 1, 2, 2), true, 610, 600);  // both pass the mark: a draw, waiting again
  EXPECT_EQ(t.tracker.leader, 3);
  EXPECT_EQ(t.tracker.final_result, 0);
  t.tracker.ObserveFight(Fighters(0, 1, 2, 2), true, 611, 610);
  EXPECT_EQ(t.tracker.final_result, 3);
}

TEST(FightReportTrackerTest, FightsWithoutFightersOrWinnerMakeNoReport) {
  struct Case {
    int32_t p1;
    int32_t p2;
    bool started;
  };
  for (const Case& c : {Case{-1, 3, false}, Case{19, 3, false}, Case{17, 18, true}}) {
    Tracked t;
    t.tracker.BeginFight(1, 1);
    // Sets the first field to true by hand, past the check in Fighters, so the tracker itself must
    // refuse -1 and 19.
    t.tracker.ObserveFight(FightObservation{true, c.p1, c.p2, 0, 0, 1}, true, 1, 1);
    EXPECT_EQ(t.tracker.started, c.started) << c.p1;
    t.tracker.FinishFight(FightObservation{true, c.p1, c.p2, 0, 0, 1}, true);
    EXPECT_EQ(t.tracker.ends, 0) << c.p1;
    EXPECT_EQ(t.tracker.incomplete, c.started ? 0 : 1) << c.p1;
  }
  // A new fight ends the one before it with its leader; an unstarted one counts as incomplete.
  Tracked t;
  t.tracker.BeginFight(1, 1);
  // Frame 10 is still unconfirmed when fight 2 begins, yet the end report of fight 1 carries
  // leader 2.
  t.tracker.ObserveFight(Fighters(2, 5, 0, 2), true, 10, 0);
  t.tracker.BeginFight(1, 2);
  ASSERT_EQ(t.reports.size(), 2u);
  EXPECT_EQ(t.reports[1].result, 2);
  EXPECT_EQ(t.reports[1].fight, 1u);
  t.tracker.BeginFight(1, 3);
  EXPECT_EQ(t.tracker.incomplete, 1);
}

TEST(FightReportTrackerTest, AnEmptyOrRefusingSinkCountsEveryReport) {
  FightReportTracker tracker;
  tracker.BeginFight(1, 1);
  tracker.ObserveFight(Fighters(1, 2, 2, 0), true, 1, 1);
  tracker.FinishFight(Fighters(1, 2, 2, 0), true);
  // Without a sink both reports fail, but starts and ends still count them.
  EXPECT_EQ(tracker.sink_failures, 2);
  EXPECT_EQ(tracker.starts, 1);
  EXPECT_EQ(tracker.ends, 1);
  tracker.sink = [](const FightReport&) { return false; };
  tracker.BeginFight(1, 2);
  tracker.ObserveFight(Fighters(1, 2), true, 1, 1);
  EXPECT_EQ(tracker.sink_failures, 3);
}

}  // namespace fight_reports_test
}  // namespace pugil::online
