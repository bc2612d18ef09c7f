// Whole matches of many fights between a host and a joiner over a slow, lossy in-memory link on a simulated
// clock: each match draws its link (delay each way, jitter up to 400 ms that reorders datagrams, or in rougher
// matches 700 ms to 1.6 s with loops that stall over a second, loss, duplicates, short one-way outages) and its
// players (quick or slow rematches, leaving at any moment around a
// fight's start and end, at their frame zero or just as the peer begins, fights short or long, and now and then
// a game whose setup words differ from the peer's) from a seed. In most matches the two frame zeros differ in a
// few blocks that move with every entry into the fight, and the joiner adopts the host's. Every match must
// complete its fights with both sides under one fight number, or end on the fight whose setup words differ
// within the silence time-out, saying so on both sides; no side may fault or otherwise time out, play a fight
// the peer never began or took back, begin a fight from another state than the peer's, wait at its frame zero
// for long while the peer waits there too or plays out alone a fight the two never played together, or wait
// for good. PUGIL_NETPLAY_MODEL_SEED and PUGIL_NETPLAY_MODEL_MATCHES set the first seed and the number of
// matches (a few by default).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "src/netplay/netplay_session.h"
#include "src/netplay/state_compare.h"
#include "tests/src/netplay/lossy_link.h"
#include "tests/src/netplay/stand_in_simulation.h"

namespace pugil::netplay {
namespace netplay_match_model_test {

using testing_support::LinkConditions;
using testing_support::LossyLink;
using testing_support::StandInSimulation;

constexpr Endpoint kHostAt = testing_support::kLossyHostAt;
constexpr Endpoint kJoinerAt = testing_support::kLossyJoinerAt;
constexpr uint64_t kFrameMs = 16;
// The frame-zero state, of which each entry into the fight may change a few blocks.
constexpr size_t kStateBytes = kSavedStateBytes;
// Both sides at their frame zero for this long stand still (an adoption over the worst links here takes a
// few seconds).
constexpr uint64_t kStandsStillMs = 20000;

uint64_t StateHash(const std::vector<uint8_t>& state) {
  uint64_t h = 0xCBF29CE484222325ull;
  for (const uint8_t b : state) h = (h ^ b) * 0x100000001B3ull;
  return h;
}

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == 0) return fallback;
  return std::strtoull(text, nullptr, 10);
}

// One side's player and game as the fight runtime drives the session: out of the fight for a while, then in it;
// the frame zero offered once the start is decided, the run begun once it agrees, the run stepped every frame
// until the fight's end or the player's leaving. When the peer's leaving ends the run, a run the session takes
// back puts the game at its frame zero again; any other is played out alone to the fight's end.
struct Player {
  Player(NetplaySession& s, int side_index, uint64_t seed) : session(s), side(side_index), random(seed) {}

  uint64_t Uniform(uint64_t low, uint64_t high) { return low + random() % (high - low + 1); }
  bool AtFrameZero() const { return in_fight && offered && !began; }

  void Enter(uint64_t now) {
    in_fight = true;
    offered = began = playing_alone = false;
    entered_at = now;
    // The game's frame zero: the fight's own state, with a few blocks of this entry's own.
    state = std::vector<uint8_t>(kStateBytes, 0x5A);
    if (random() % 100 < differing_percent) {
      for (uint64_t n = Uniform(1, 6); n > 0; --n) {
        const size_t block = random() % (kStateBytes / kFrameZeroBlockBytes);
        state[block * kFrameZeroBlockBytes + random() % kFrameZeroBlockBytes] = static_cast<uint8_t>(random());
      }
    }
    leave_after_offer = UINT64_MAX;
    // The game shows the fighters before it reaches the fight's frame zero.
    offer_at = now + (random() % 2 ? Uniform(0, 100) : Uniform(0, 1600));
    // Most fights are played to their end; some are left at any moment around their start, or just as the peer
    // begins.
    const uint64_t pick = random() % 100;
    leave_at = pick < 50   ? UINT64_MAX
               : pick < 62 ? now + Uniform(0, 300)
               : pick < 74 ? now + Uniform(0, 2500)
                           : UINT64_MAX - 1;  // shortly after the run begins, or at the peer's begin
    leave_after_frames = pick >= 74 && pick < 88 ? static_cast<uint32_t>(Uniform(0, 40)) : UINT32_MAX;
    leave_at_peer_begin = pick >= 88;
    // Some players leave at their frame zero, a moment after it is offered (and often come back at once).
    if (pick < 50 && random() % 5 == 0) leave_after_offer = Uniform(0, 1500);
  }
  void Leave(uint64_t now) {
    refused_since = 0;
    if (AtFrameZero()) NoteWait(now);
    in_fight = false;
    playing_alone = false;
    session.SetLocalFightActive(false);
    // Quick rematches as often as slow ones.
    enter_at = now + (random() % 2 ? Uniform(50, 150) : Uniform(50, 2000));
  }
  void NoteWait(uint64_t now) {
    if (offered_at != 0) longest_wait = std::max(longest_wait, now - offered_at);
  }

  void Frame(uint64_t now, const std::function<uint32_t(uint32_t)>& fight_frames) {
    if (!in_fight) {
      session.SetLocalFightActive(false);
      session.Tick(now);
      if (now >= enter_at) Enter(now);
      return;
    }
    session.SetLocalFightActive(true);
    if (session.state() == NetplaySessionState::Running) {
      const RollbackEngine* engine = session.engine();
      const uint32_t frame = engine->next_local_frame();
      const uint16_t input = static_cast<uint16_t>((frame * 2654435761u + side * 40503u) >> 7);
      if (session.Step(input, now) == kStepFailed) {
        failure = "a step failed";
        return;
      }
      if (session.state() != NetplaySessionState::Running) return;
      ran = session.engine()->current_frame() - session.engine()->start_frame();
      if (ran >= fight_frames(run_fight)) {
        ++played_through;
        played_fights.push_back(run_fight);
        Leave(now);
      } else if (now >= leave_at || ran >= leave_after_frames) {
        Leave(now);
      }
      return;
    }
    session.Tick(now);
    if (session.state() != NetplaySessionState::Connected) return;
    if (began) {
      if (session.run_taken_back()) {
        // Nothing of the run was played together: the game is back at its frame zero and offers it again.
        began = false;
        offered = false;
        offer_at = now;
        taken_back_fights.push_back(run_fight);
        ++taken_back;
        return;
      }
      // The peer's leaving ended a run played together: the game plays the rest of its fight out alone.
      if (!playing_alone) {
        playing_alone = true;
        alone_confirmed = session.run_confirmed();
        alone_fight = run_fight;
        alone_until = now + uint64_t{fight_frames(run_fight) - std::min(ran, fight_frames(run_fight))} * 16;
        ++play_outs;
        played_fights.push_back(run_fight);
      }
      if (now >= alone_until) Leave(now);
      return;
    }
    if (now >= leave_at || (leave_at_peer_begin && peer->session.state() == NetplaySessionState::Running) ||
        (offered && leave_after_offer != UINT64_MAX && now >= offered_at + leave_after_offer)) {
      Leave(now);
      return;
    }
    if (!offered && (!session.start_decided() || now < offer_at)) return;
    if (!offered) {
      ++offers;
      const bool differ = differ_from_offer != 0 && offers >= differ_from_offer;
      session.OfferFrameZero(state, 0x1000, differ ? std::vector<uint32_t>{1, 2, 4} : std::vector<uint32_t>{1, 2, 3});
      offered = true;
      offered_at = now;
    }
    // The joiner takes the host's bytes of the blocks that differ into its game, and offers that state.
    FrameZeroCheck* check = session.frame_zero_check();
    if (check != nullptr && check->ReadyToAdopt()) {
      const HostBlockAdoption adoption = check->ApplyHostBlocks(state);
      if (!adoption.valid) {
        failure = "an adoption was not valid";
        return;
      }
      ++adoptions;
      session.OfferAdoptedFrameZero(state);
    }
    if (!session.start_decided()) {
      refused_since = 0;
      return;
    }
    const int status = session.FrameZeroStatus();
    if (status == kFrameZeroRefused) {
      if (refused_since == 0) {
        refused_since = now;
        stalled_at_refusal = stalled_ms;
        ++refusals;
      }
    } else {
      refused_since = 0;
    }
    if (status == kFrameZeroAgreed) {
      simulation = std::make_unique<StandInSimulation>();
      if (!session.BeginRollback(*simulation, now)) {
        failure = "the begin failed";
        return;
      }
      NoteWait(now);
      offered_at = 0;
      began = true;
      ran = 0;
      run_fight = session.fight_counter();
      began_fights.push_back(run_fight);
      began_states[run_fight] = StateHash(state);
    }
  }

  NetplaySession& session;
  int side;
  Player* peer = nullptr;
  std::mt19937_64 random;
  bool in_fight = false, offered = false, began = false, playing_alone = false, alone_confirmed = false;
  bool leave_at_peer_begin = false;
  uint64_t enter_at = 0, entered_at = 0, offer_at = 0, leave_at = UINT64_MAX, alone_until = 0;
  uint64_t offered_at = 0, refused_since = 0, longest_wait = 0;
  // The time the player's loop stood still in the match, and when the refusal began (a stalled loop's refusal
  // counts only the time it runs).
  uint64_t stalled_ms = 0, stalled_at_refusal = 0;
  uint32_t leave_after_frames = UINT32_MAX, ran = 0, run_fight = 0, alone_fight = 0;
  // From this offer on (counted from 1), the game's setup words differ from the peer's; 0 never.
  uint32_t offers = 0, differ_from_offer = 0;
  // How often an entry's frame zero has blocks of its own, and when the player leaves it after offering it.
  uint64_t differing_percent = 0, leave_after_offer = UINT64_MAX;
  std::vector<uint8_t> state;
  std::map<uint32_t, uint64_t> began_states;  // the frame zero's hash by the fight counter after each begin
  int adoptions = 0, refusals = 0;
  std::unique_ptr<StandInSimulation> simulation;
  std::vector<uint32_t> began_fights;  // the fight counter after each begin
  std::vector<uint32_t> taken_back_fights;  // and after each begin that was taken back
  // The fight counter of each run played to the fight's end, with the peer or the last frames alone.
  std::vector<uint32_t> played_fights;
  int played_through = 0, taken_back = 0, play_outs = 0;
  std::string failure;
};

struct MatchOutcome {
  bool complete = false;
  bool refused_end = false;  // the match ended on a fight whose setup words differ, as it must
  std::string failure;
  uint32_t fights_both_began = 0;
  uint64_t simulated_ms = 0;
  int taken_back = 0, play_outs = 0, adoptions = 0, refusals = 0, leaves_lost = 0;
  uint64_t longest_wait = 0, longest_both_wait = 0, longest_refusal = 0;  // the last in matches whose words agree
};

const char* StateName(NetplaySessionState state) {
  static constexpr const char* kNames[] = {"Idle",     "WaitHello", "Hello",  "Connected", "Running",
                                           "Rejected", "TimedOut",  "Closed", "Fault"};
  return kNames[static_cast<uint32_t>(state) % 9];
}

uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

MatchOutcome PlayMatch(uint64_t seed, uint32_t fights) {
  std::mt19937_64 random(seed);
  const auto uniform = [&](uint64_t low, uint64_t high) { return low + random() % (high - low + 1); };
  LinkConditions conditions;
  // A third of the links jitter by 200 ms or more, which reorders much of what they carry.
  const bool jittery = random() % 3 == 0;
  conditions.delay_ms[0] = static_cast<uint32_t>(uniform(20, 300));
  conditions.delay_ms[1] = static_cast<uint32_t>(uniform(20, 300));
  conditions.jitter_ms = static_cast<uint32_t>(jittery ? uniform(200, 400) : uniform(0, 40));
  conditions.loss = static_cast<double>(uniform(0, 30)) / 100;
  conditions.duplicate = static_cast<double>(uniform(0, 5)) / 100;
  // Each fight lasts as long on both games (they count fights alike); in half the matches one fight in four is
  // long (10 to 40 s).
  const uint32_t short_frames = static_cast<uint32_t>(uniform(60, 150));
  const bool long_fights = random() % 2 == 0;
  const uint64_t length_key = random();
  const auto fight_frames = [&](uint32_t fight) -> uint32_t {
    const uint64_t h = Mix(length_key ^ fight);
    return long_fights && h % 4 == 0 ? static_cast<uint32_t>(600 + (h >> 8) % 1800) : short_frames;
  };
  // Up to two one-way outages of up to 3 s somewhere in the match, each in its own part of it, so that no way
  // is silent for as long as the silence time-out.
  const uint64_t start = 100000;
  const uint64_t outages = uniform(0, 2);
  const uint64_t part = 2000ull * fights / std::max<uint64_t>(outages, 1);
  for (uint64_t i = 0; i < outages; ++i) {
    const uint64_t from = start + 2000 + i * part + uniform(0, part - 4000);
    conditions.outages.push_back({static_cast<int>(random() % 2), from, from + uniform(200, 3000)});
  }
  LossyLink link(conditions, random());
  NetplaySessionConfig config{kRoleHost, kJoinerAt, &link.host()};
  NetplaySession host(config);
  config = {kRoleJoiner, kHostAt, &link.joiner()};
  NetplaySession joiner(config);
  Player players[2] = {{host, 0, random()}, {joiner, 1, random()}};
  players[0].peer = &players[1];
  players[1].peer = &players[0];
  for (Player& p : players) p.enter_at = start + uniform(0, 2000);
  // In most matches the two frame zeros differ, in blocks that move with every entry.
  const uint64_t differing_pick = random() % 8;
  for (Player& p : players) p.differing_percent = differing_pick < 6 ? 100 : differing_pick < 7 ? 50 : 0;
  // In one match in eight, one side's game offers other setup words from some fight on.
  const bool words_differ = random() % 8 == 0;
  if (words_differ) players[random() % 2].differ_from_offer = static_cast<uint32_t>(uniform(1, 12));
  const uint64_t silence = config.silence_timeout_ms;
  // Rougher links in some matches: jitter of 700 to 900 ms with a player's loop that stalls over a second now
  // and then (milder stalls at 700 ms), or jitter of 1.6 s, so that packets are overtaken by more than a second.
  // Their outages are short, so that no way is silent for as long as the time-out.
  const uint64_t rough = random() % 4;
  uint64_t stall_low = 0, stall_high = 0;
  if (rough != 0) {
    conditions.jitter_ms = rough == 1 ? 900 : rough == 2 ? 700 : 1600;
    if (rough == 1) stall_low = 1000, stall_high = 2000;
    if (rough == 2) stall_low = 1000, stall_high = 1300;
    for (LinkConditions::Outage& outage : conditions.outages) outage.to = std::min(outage.to, outage.from + 1000);
    link.set_conditions(conditions);
  }
  uint64_t stalled_until[2] = {0, 0};

  MatchOutcome outcome;
  uint64_t now = start;
  link.now = now;
  host.Start(now);
  joiner.Start(now);
  // A fight takes a minute at most, its rematch a few seconds; what goes past that for every fight waits for good.
  // (Half as long again over the rougher links.)
  const uint64_t deadline = start + 20000 + uint64_t{fights} * (2400 * 16 + 8000) * (rough != 0 ? 3 : 2) / 2;
  std::map<uint32_t, int> began_by;  // fight counter after the begin: bit 0 the host, bit 1 the joiner
  size_t seen[2] = {0, 0};
  uint64_t both_at_frame_zero_since = 0, first_end_at = 0;
  const auto describe = [&](const char* what) {
    return fmt::format(
        "seed {}: {} at {} ms (delays {}/{} ms, jitter {}, stalls {}-{} ms, loss {:.2f}, duplicates {:.2f}, {} "
        "outages, {} fights, "
        "frame zeros differ {} %, words differ from offer {}/{}); host {} fight {} in={}, joiner {} fight {} in={}; "
        "{} fights both began",
        seed, what, now - start, conditions.delay_ms[0], conditions.delay_ms[1], conditions.jitter_ms, stall_low,
        stall_high, conditions.loss, conditions.duplicate, conditions.outages.size(), long_fights ? "long" : "short",
        players[0].differing_percent, players[0].differ_from_offer, players[1].differ_from_offer,
        StateName(host.state()), host.fight_counter(),
        players[0].in_fight, StateName(joiner.state()), joiner.fight_counter(), players[1].in_fight,
        outcome.fights_both_began);
  };
  const auto ended = [](const NetplaySession& s) { return s.state() > NetplaySessionState::Running; };

  while (outcome.fights_both_began < fights) {
    if (now > deadline) {
      outcome.failure = describe("waits without end");
      break;
    }
    now += kFrameMs;
    link.now = now;
    // The two PCs' frames fall at different moments. A loop that stalls runs no frame (its session reads
    // nothing) until it goes on.
    for (int side = 0; side < 2 && stall_high != 0; ++side) {
      if (now >= stalled_until[side] && random() % 1000 == 0) stalled_until[side] = now + uniform(stall_low, stall_high);
      if (now < stalled_until[side]) players[side].stalled_ms += kFrameMs;
    }
    if (!ended(host) && now >= stalled_until[0]) players[0].Frame(now, fight_frames);
    link.now = now + 7;
    if (!ended(joiner) && now >= stalled_until[1]) players[1].Frame(now + 7, fight_frames);
    link.now = now;
    for (Player& p : players) {
      if (!p.failure.empty()) outcome.failure = describe(p.failure.c_str());
      // Frame zeros that moved may refuse for a while (the host holds the joiner's adoption of the host's frame
      // zero before), until the joiner's next offer comes, which an outage may hold up for some seconds; a
      // refusal in a match whose words agree never stands for as long as it takes to end the match.
      if (p.refused_since != 0 && !words_differ) {
        outcome.longest_refusal = std::max(outcome.longest_refusal, now - std::min(now, p.refused_since));
      }
      if (p.refused_since != 0 && !words_differ && now >= p.refused_since + silence) {
        outcome.failure = describe("frame zero refused");
      }
      // (A loop that stalls ends its match only once it goes on, and its refusal counts only the time it runs.)
      if (p.refused_since != 0 && !ended(p.session) &&
          now > p.refused_since + silence + 1000 + stall_high + (p.stalled_ms - p.stalled_at_refusal)) {
        outcome.failure = describe("a refused fight does not end");
      }
    }
    // A fight refused because the setup words differ ends the match on both sides: the side whose refusal
    // stood as long as silence is given times out, and tells the peer, which says the same. Only a peer that
    // got none of the Leave's copies (a way out at that moment) times out by silence.
    if (ended(host) || ended(joiner)) {
      const bool refused = host.start_refused() || joiner.start_refused();
      if (!refused || !words_differ) {
        const bool stood = host.start_timed_out() || joiner.start_timed_out();
        outcome.failure = describe(stood ? "a session ended (start_timeout)" : "a session ended");
      } else {
        if (first_end_at == 0) first_end_at = now;
        for (const NetplaySession* s : {&host, &joiner}) {
          if (!ended(*s)) continue;
          const bool says_refused = s->start_refused() && (s->state() == NetplaySessionState::TimedOut ||
                                                            s->state() == NetplaySessionState::Closed);
          const bool by_silence = s->state() == NetplaySessionState::TimedOut && !s->start_refused();
          const int way = s == &host ? 1 : 0;  // the way the peer's Leave took to this side
          const bool way_out = std::any_of(conditions.outages.begin(), conditions.outages.end(), [&](const auto& o) {
            return o.way == way && first_end_at >= o.from && first_end_at < o.to + 400;
          });
          if (!says_refused && !(by_silence && way_out)) {
            outcome.failure = describe("the two sides give two reasons for the match's end");
          }
        }
        if (ended(host) && ended(joiner)) {
          for (const NetplaySession* s : {&host, &joiner}) outcome.leaves_lost += !s->start_refused();
          outcome.refused_end = true;
          break;
        }
        if (now - first_end_at > silence + 1000 + stall_high) {
          outcome.failure = describe("one side goes on after a refusal");
        }
      }
    }
    if (host.state() == NetplaySessionState::Running && joiner.state() == NetplaySessionState::Running &&
        host.fight_counter() != joiner.fight_counter()) {
      outcome.failure = describe("both run, under two fight numbers");
    }
    // Neither side waits at its frame zero for longer than silence is given while the other waits there too, or
    // while the other plays out alone a fight the two never played together.
    if (players[0].AtFrameZero() && players[1].AtFrameZero() && players[0].refused_since == 0 &&
        players[1].refused_since == 0) {
      if (both_at_frame_zero_since == 0) both_at_frame_zero_since = now;
      outcome.longest_both_wait = std::max(outcome.longest_both_wait, now - both_at_frame_zero_since);
      if (now - both_at_frame_zero_since > kStandsStillMs) outcome.failure = describe("both wait at frame zero");
    } else {
      both_at_frame_zero_since = 0;
    }
    for (int side = 0; side < 2; ++side) {
      const Player& waiting = players[side];
      const Player& other = players[1 - side];
      if (waiting.AtFrameZero() && other.playing_alone && !other.alone_confirmed &&
          now > waiting.offered_at + silence) {
        outcome.failure = describe("waits at frame zero while the peer plays out a fight never played together");
      }
    }
    if (!outcome.failure.empty()) break;
    for (int side = 0; side < 2; ++side) {
      for (; seen[side] < players[side].began_fights.size(); ++seen[side]) {
        int& sides = began_by[players[side].began_fights[seen[side]]];
        sides |= 1 << side;
        if (sides == 3) ++outcome.fights_both_began;
      }
    }
  }
  // Every fight a side played to its end, with the peer or its last frames alone, was begun by the other side
  // too and not taken back there (a side that begins first and leaves before the peer's begin plays nothing of
  // its fight).
  for (int side = 0; side < 2 && outcome.failure.empty(); ++side) {
    const Player& other = players[1 - side];
    for (const uint32_t fight : players[side].played_fights) {
      const auto count = [&](const std::vector<uint32_t>& list) { return std::count(list.begin(), list.end(), fight); };
      if (count(other.began_fights) <= count(other.taken_back_fights)) {
        outcome.failure = describe(fmt::format("fight {} was played by the {} alone", fight,
                                               side == 0 ? "host" : "joiner").c_str());
        break;
      }
    }
  }
  // Every fight both began, both began from one frame-zero state.
  for (const auto& [fight, hash] : players[0].began_states) {
    const auto other = players[1].began_states.find(fight);
    if (outcome.failure.empty() && other != players[1].began_states.end() && other->second != hash) {
      outcome.failure = describe(fmt::format("fight {} was begun from two states", fight).c_str());
    }
  }
  outcome.simulated_ms = now - start;
  outcome.complete = outcome.failure.empty();
  for (const Player& p : players) {
    outcome.taken_back += p.taken_back;
    outcome.play_outs += p.play_outs;
    outcome.adoptions += p.adoptions;
    outcome.refusals += p.refusals;
    outcome.longest_wait = std::max(outcome.longest_wait, p.longest_wait);
  }
  return outcome;
}

TEST(NetplayMatchModel, ManyFightsOverASlowLossyLinkCompleteWithTheCountersInStep) {
  const uint64_t first_seed = EnvNumber("PUGIL_NETPLAY_MODEL_SEED", 71);
  const uint64_t matches = EnvNumber("PUGIL_NETPLAY_MODEL_MATCHES", 12);
  constexpr uint32_t kFights = 30;
  uint64_t fights = 0, simulated_ms = 0, longest_wait = 0, longest_both_wait = 0, longest_refusal = 0;
  int failed = 0, refused_ends = 0, taken_back = 0, play_outs = 0, adoptions = 0, refusals = 0, leaves_lost = 0;
  for (uint64_t i = 0; i < matches; ++i) {
    const MatchOutcome outcome = PlayMatch(first_seed + i, kFights);
    fights += outcome.fights_both_began;
    simulated_ms += outcome.simulated_ms;
    refused_ends += outcome.refused_end;
    taken_back += outcome.taken_back;
    play_outs += outcome.play_outs;
    adoptions += outcome.adoptions;
    refusals += outcome.refusals;
    leaves_lost += outcome.leaves_lost;
    longest_wait = std::max(longest_wait, outcome.longest_wait);
    longest_both_wait = std::max(longest_both_wait, outcome.longest_both_wait);
    longest_refusal = std::max(longest_refusal, outcome.longest_refusal);
    if (!outcome.complete) {
      ++failed;
      ADD_FAILURE() << outcome.failure;
    }
  }
  std::printf(
      "netplay model: %llu matches from seed %llu, %llu fights both began, %d adoptions, %d ended on a refused "
      "fight (%d sides timed out by silence), %d refusals seen (the longest where the words agree %.1f s), %d runs "
      "taken back, %d played out alone, longest wait at frame zero %.1f s (both there %.1f s), %.1f simulated "
      "hours, %d failed\n",
      static_cast<unsigned long long>(matches), static_cast<unsigned long long>(first_seed),
      static_cast<unsigned long long>(fights), adoptions, refused_ends, leaves_lost, refusals,
      static_cast<double>(longest_refusal) / 1000, taken_back, play_outs,
      static_cast<double>(longest_wait) / 1000, static_cast<double>(longest_both_wait) / 1000,
      static_cast<double>(simulated_ms) / 3.6e6, failed);
}

}  // namespace netplay_match_model_test
}  // namespace pugil::netplay
