// The fight reports of an online match: one when both fighters are known and one with the winner. The tracker
// decides when they are made; rollback can take frames back, so a winner counts only once its frame is confirmed.
#pragma once

#include <cstdint>
#include <functional>

namespace pugil::online {

struct FightReport {
  int32_t kind = 0;  // 0 the fight started, anything else it completed
  uint32_t match_generation = 0;
  uint32_t fight = 0;
  int32_t p1 = -1;
  int32_t p2 = -1;
  int32_t result = 0;  // 1 player 1 won, 2 player 2 won, 3 draw; anything else no result
};

// One frame of the fight as the fight runtime reads it from the game.
struct FightObservation {
  bool valid = false;  // both character ids are below 19
  int32_t p1_fighter = -1;
  int32_t p2_fighter = -1;
  int32_t p1_wins = 0;
  int32_t p2_wins = 0;
  int32_t wins_to_beat = 0;  // a player whose wins exceed it has won the fight
};

class FightReportTracker {
 public:
  using Sink = std::function<bool(const FightReport&)>;

  void BeginFight(int32_t generation, int32_t fight);
  void ObserveFight(const FightObservation& observation, bool running, uint32_t frame, uint32_t confirmed_frame);
  void FinishFight(const FightObservation& observation, bool running);

  Sink sink;
  bool active = false;
  bool started = false;
  bool completed = false;
  bool has_key = false;
  int32_t key_generation = 0;
  int32_t key_fight = 0;
  int32_t current_generation = 0;
  int32_t current_fight = 0;
  int32_t p1 = -1;
  int32_t p2 = -1;
  int32_t leader = 0;
  uint32_t leader_frame = 0;
  int32_t final_result = 0;
  int32_t reported_result = 0;
  int32_t starts = 0;
  int32_t ends = 0;
  int32_t sink_failures = 0;
  int32_t incomplete = 0;

 private:
  void Send(int32_t kind, int32_t result);
  bool TryStart(const FightObservation& observation, bool running);
  void End();
};

}  // namespace pugil::online
