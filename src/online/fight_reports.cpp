/*
 * Turns what is seen of a fight each frame into a start report and a result report, handed to the
 * sink as they are made. BeginFight opens a fight under its generation and number, ObserveFight
 * sends the start once both fighters are readable and then follows the leader, and FinishFight
 * closes it. The active flag gates the last two, so they do nothing unless a fight is open.
 */
#include "src/online/fight_reports.h"

namespace pugil::online {

namespace {

constexpr uint32_t kLastFighter = 18;

}  // namespace

void FightReportTracker::Send(int32_t kind, int32_t result) {
  const FightReport report{kind, static_cast<uint32_t>(current_generation), static_cast<uint32_t>(current_fight),
                           p1, p2, result};
  // A missing sink counts as a failure like one that returns false, and the report is not kept for
  // another try.
  if (!sink || !sink(report)) {
    ++sink_failures;
  }
}

bool FightReportTracker::TryStart(const FightObservation& observation, bool running) {
  // The unsigned cast turns an id of -1 into a huge number, so one comparison also rejects
  // negative ids.
  if (!running || !observation.valid || static_cast<uint32_t>(observation.p1_fighter) > kLastFighter ||
      static_cast<uint32_t>(observation.p2_fighter) > kLastFighter) {
    return false;
  }
  started = true;
  ++starts;
  p1 = observation.p1_fighter;
  p2 = observation.p2_fighter;
  Send(0, 0);
  return true;
}

void FightReportTracker::End() {
  // Without a confirmed result the leader of the last observed frame is reported; with neither,
  // nothing is sent.
  const int32_t result = final_result != 0 ? final_result : leader;
  if (result == 0) {
    return;
  }
  reported_result = result;
  ++ends;
  Send(1, result);
}

void FightReportTracker::BeginFight(int32_t generation, int32_t fight) {
  if (has_key && generation == key_generation && fight == key_fight) {
    return;
  }
  // End must run before the key and fighters are overwritten, because Send reads them for the old
  // fight.
  if (active) {
    active = false;
    if (started) {
      End();
    } else {
      ++incomplete;
    }
  }
  key_generation = current_generation = generation;
  key_fight = current_fight = fight;
  has_key = true;
  active = true;
  started = completed = false;
  p1 = p2 = -1;
  leader = 0;
  leader_frame = 0;
  final_result = reported_result = 0;
}

void FightReportTracker::ObserveFight(const FightObservation& observation, bool running, uint32_t frame,
                                      uint32_t confirmed_frame) {
  if (!active) {
    return;
  }
  if (!started && !TryStart(observation, running)) {
    return;
  }
  if (final_result != 0) {
    return;
  }
  int32_t now_leading = 0;
  if (observation.valid) {
    const int32_t beat = observation.wins_to_beat;
    const bool one = observation.p1_wins > beat;
    const bool two = observation.p2_wins > beat;
    now_leading = one && two ? 3 : one ? 1 : two ? 2 : 0;
  }
  // A leader first seen at frame 100 stays pending while confirmed_frame is 97 and becomes final
  // at 100. If a replayed frame shows no leader before that, the wait starts afresh.
  if (now_leading != leader) {
    leader = now_leading;
    leader_frame = frame;
    final_result = 0;
  }
  if (leader != 0 && confirmed_frame >= leader_frame) {
    final_result = leader;
    completed = true;
  }
}

void FightReportTracker::FinishFight(const FightObservation& observation, bool running) {
  if (!active) {
    return;
  }
  active = false;
  if (!started && !TryStart(observation, running)) {
    ++incomplete;
    return;
  }
  End();
}

}  // namespace pugil::online
