// Whole matches of many fights between a host and a joiner over a slow, lossy in-memory link on a simulated
// clock: each match draws its link (delay each way, jitter, loss, duplicates, short one-way outages) and its
// players (quick or slow rematches, leaving at any moment around a fight's start and end) from a seed. Every
// match must complete its fights with both sides under one fight number, and no side may fault, time out or
// wait for good. PUGIL_NETPLAY_MODEL_SEED and PUGIL_NETPLAY_MODEL_MATCHES set the first seed and the number of
// matches (a few by default).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "src/netplay/netplay_session.h"
#include "tests/src/netplay/stand_in_simulation.h"

namespace pugil::netplay {
namespace netplay_match_model_test {

using testing_support::StandInSimulation;

constexpr Endpoint kHostAt{0x7F000001, 7001};
constexpr Endpoint kJoinerAt{0x7F000001, 7002};
constexpr uint64_t kFrameMs = 16;

uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == 0) return fallback;
  return std::strtoull(text, nullptr, 10);
}

struct LinkConditions {
  uint32_t delay_ms[2] = {};  // [0] host to joiner, [1] joiner to host
  uint32_t jitter_ms = 0;
  double loss = 0;
  double duplicate = 0;
  // One-way outages: every datagram sent that way inside [from, to) is lost.
  struct Outage {
    int way;
    uint64_t from, to;
  };
  std::vector<Outage> outages;
};

// The two ends of one link. A datagram is due after its way's delay plus a random jitter, so datagrams come out
// of order; some are lost and some come twice.
class LossyLink {
 public:
  class End : public Transport {
   public:
    End(LossyLink& link, int way) : link_(link), way_(way) {}
    bool Send(const Endpoint& to, const uint8_t* data, size_t length) override {
      link_.Carry(way_, to, data, length);
      return true;
    }
    size_t Receive(uint8_t* buffer, size_t capacity, Endpoint& from) override {
      return link_.Deliver(1 - way_, buffer, capacity, from);
    }

   private:
    LossyLink& link_;
    int way_;  // the way of what this end sends
  };

  LossyLink(const LinkConditions& conditions, uint64_t seed) : conditions_(conditions), random_(seed) {}
  End& host() { return host_; }
  End& joiner() { return joiner_; }
  uint64_t now = 0;

 private:
  struct Datagram {
    Endpoint from;
    std::vector<uint8_t> bytes;
  };
  void Carry(int way, const Endpoint& to, const uint8_t* data, size_t length) {
    if (!(to == (way == 0 ? kJoinerAt : kHostAt))) return;
    for (const LinkConditions::Outage& outage : conditions_.outages) {
      if (outage.way == way && now >= outage.from && now < outage.to) return;
    }
    std::uniform_real_distribution<double> unit(0, 1);
    if (unit(random_) < conditions_.loss) return;
    const int copies = unit(random_) < conditions_.duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
      const uint64_t jitter = conditions_.jitter_ms ? random_() % (conditions_.jitter_ms + 1) : 0;
      in_flight_[way].insert({now + conditions_.delay_ms[way] + jitter,
                              {way == 0 ? kHostAt : kJoinerAt, std::vector<uint8_t>(data, data + length)}});
    }
  }
  size_t Deliver(int way, uint8_t* buffer, size_t capacity, Endpoint& from) {
    auto& queue = in_flight_[way];
    if (queue.empty() || queue.begin()->first > now) return 0;
    const Datagram& d = queue.begin()->second;
    const size_t n = std::min(capacity, d.bytes.size());
    std::copy_n(d.bytes.begin(), n, buffer);
    from = d.from;
    queue.erase(queue.begin());
    return n;
  }

  LinkConditions conditions_;
  std::mt19937_64 random_;
  std::multimap<uint64_t, Datagram> in_flight_[2];
  End host_{*this, 0};
  End joiner_{*this, 1};
};

// One side's player and game as the fight runtime drives the session: out of the fight for a while, then in it;
// the frame zero offered once the start is decided, the run begun once it agrees, the run stepped every frame
// until the fight's end or the player's leaving, and the fight over when the peer's leaving ends the run.
struct Player {
  Player(NetplaySession& s, int side_index, uint64_t seed) : session(s), side(side_index), random(seed) {}

  uint64_t Uniform(uint64_t low, uint64_t high) { return low + random() % (high - low + 1); }

  void Enter(uint64_t now) {
    in_fight = true;
    offered = began = false;
    entered_at = now;
    run_ended_at = 0;
    // The game shows the fighters before it reaches the fight's frame zero.
    offer_at = now + (random() % 2 ? Uniform(0, 100) : Uniform(0, 1600));
    // Most fights are played to their end; some are left at any moment around their start.
    const uint64_t pick = random() % 100;
    leave_at = pick < 55   ? UINT64_MAX
               : pick < 70 ? now + Uniform(0, 300)
               : pick < 85 ? now + Uniform(0, 2500)
                           : UINT64_MAX - 1;  // shortly after the run begins
    leave_after_frames = pick >= 85 ? static_cast<uint32_t>(Uniform(0, 40)) : UINT32_MAX;
  }
  void Leave(uint64_t now) {
    in_fight = false;
    session.SetLocalFightActive(false);
    // Quick rematches as often as slow ones.
    enter_at = now + (random() % 2 ? Uniform(50, 150) : Uniform(50, 2000));
  }

  // One frame; false when the side did something no sound side does (its text in `failure`).
  void Frame(uint64_t now, uint32_t fight_frames) {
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
      const uint32_t ran = session.engine()->current_frame() - session.engine()->start_frame();
      if (ran >= fight_frames) {
        ++played_through;
        Leave(now);
      } else if (now >= leave_at || ran >= leave_after_frames) {
        Leave(now);
      }
      return;
    }
    session.Tick(now);
    if (session.state() != NetplaySessionState::Connected) return;
    if (began) {
      // The peer's leaving ended the run: the game plays its fight out alone and leaves it a moment later.
      if (run_ended_at == 0) run_ended_at = now + Uniform(0, 200);
      if (now >= run_ended_at) Leave(now);
      return;
    }
    if (now >= leave_at) {
      Leave(now);
      return;
    }
    if (!session.start_decided() || now < offer_at) return;
    if (!offered) {
      session.OfferFrameZero(std::vector<uint8_t>(600, 0x5A), 0x1000, {1, 2, 3});
      offered = true;
    }
    const int status = session.FrameZeroStatus();
    if (status == kFrameZeroRefused) {
      failure = "frame zero refused";
    } else if (status == kFrameZeroAgreed) {
      simulation = std::make_unique<StandInSimulation>();
      if (!session.BeginRollback(*simulation, now)) {
        failure = "the begin failed";
        return;
      }
      began = true;
      began_fights.push_back(session.fight_counter());
    }
  }

  NetplaySession& session;
  int side;
  std::mt19937_64 random;
  bool in_fight = false, offered = false, began = false;
  uint64_t enter_at = 0, entered_at = 0, offer_at = 0, leave_at = UINT64_MAX, run_ended_at = 0;
  uint32_t leave_after_frames = UINT32_MAX;
  std::unique_ptr<StandInSimulation> simulation;
  std::vector<uint32_t> began_fights;  // the fight counter after each begin
  int played_through = 0;
  std::string failure;
};

struct MatchOutcome {
  bool complete = false;
  std::string failure;
  uint32_t fights_both_began = 0;
  uint64_t simulated_ms = 0;
};

const char* StateName(NetplaySessionState state) {
  static constexpr const char* kNames[] = {"Idle",     "WaitHello", "Hello",  "Connected", "Running",
                                           "Rejected", "TimedOut",  "Closed", "Fault"};
  return kNames[static_cast<uint32_t>(state) % 9];
}

MatchOutcome PlayMatch(uint64_t seed, uint32_t fights) {
  std::mt19937_64 random(seed);
  const auto uniform = [&](uint64_t low, uint64_t high) { return low + random() % (high - low + 1); };
  LinkConditions conditions;
  conditions.delay_ms[0] = static_cast<uint32_t>(uniform(20, 150));
  conditions.delay_ms[1] = static_cast<uint32_t>(uniform(20, 150));
  conditions.jitter_ms = static_cast<uint32_t>(uniform(0, 40));
  conditions.loss = static_cast<double>(uniform(0, 20)) / 100;
  conditions.duplicate = static_cast<double>(uniform(0, 5)) / 100;
  const uint32_t fight_frames = static_cast<uint32_t>(uniform(60, 150));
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
  for (Player& p : players) p.enter_at = start + uniform(0, 2000);

  MatchOutcome outcome;
  uint64_t now = start;
  link.now = now;
  host.Start(now);
  joiner.Start(now);
  // A fight takes a few seconds at most, its rematch two; what goes past that for every fight waits for good.
  const uint64_t deadline = start + 20000 + uint64_t{fights} * (fight_frames * 60 + 6000);
  std::map<uint32_t, int> began_by;  // fight counter after the begin: bit 0 the host, bit 1 the joiner
  size_t seen[2] = {0, 0};
  const auto describe = [&](const char* what) {
    return fmt::format(
        "seed {}: {} at {} ms (delays {}/{} ms, jitter {}, loss {:.2f}, duplicates {:.2f}, {} outages); host {} "
        "fight {} in={}, joiner {} fight {} in={}; {} fights both began",
        seed, what, now - start, conditions.delay_ms[0], conditions.delay_ms[1], conditions.jitter_ms,
        conditions.loss, conditions.duplicate, conditions.outages.size(), StateName(host.state()),
        host.fight_counter(), players[0].in_fight, StateName(joiner.state()), joiner.fight_counter(),
        players[1].in_fight, outcome.fights_both_began);
  };
  while (outcome.fights_both_began < fights) {
    if (now > deadline) {
      outcome.failure = describe("waits without end");
      break;
    }
    now += kFrameMs;
    link.now = now;
    // The two PCs' frames fall at different moments.
    players[0].Frame(now, fight_frames);
    link.now = now + 7;
    players[1].Frame(now + 7, fight_frames);
    link.now = now;
    for (Player& p : players) {
      if (!p.failure.empty()) outcome.failure = describe(p.failure.c_str());
    }
    for (const NetplaySession* s : {&host, &joiner}) {
      if (s->state() > NetplaySessionState::Running) outcome.failure = describe("a session ended");
    }
    if (host.state() == NetplaySessionState::Running && joiner.state() == NetplaySessionState::Running &&
        host.fight_counter() != joiner.fight_counter()) {
      outcome.failure = describe("both run, under two fight numbers");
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
  outcome.simulated_ms = now - start;
  outcome.complete = outcome.failure.empty();
  return outcome;
}

TEST(NetplayMatchModel, ManyFightsOverASlowLossyLinkCompleteWithTheCountersInStep) {
  const uint64_t first_seed = EnvNumber("PUGIL_NETPLAY_MODEL_SEED", 71);
  const uint64_t matches = EnvNumber("PUGIL_NETPLAY_MODEL_MATCHES", 12);
  constexpr uint32_t kFights = 30;
  uint64_t fights = 0, simulated_ms = 0;
  int failed = 0;
  for (uint64_t i = 0; i < matches; ++i) {
    const MatchOutcome outcome = PlayMatch(first_seed + i, kFights);
    fights += outcome.fights_both_began;
    simulated_ms += outcome.simulated_ms;
    if (!outcome.complete) {
      ++failed;
      ADD_FAILURE() << outcome.failure;
    }
  }
  std::printf("netplay model: %llu matches from seed %llu, %llu fights both began, %.1f simulated hours, %d failed\n",
              static_cast<unsigned long long>(matches), static_cast<unsigned long long>(first_seed),
              static_cast<unsigned long long>(fights), static_cast<double>(simulated_ms) / 3.6e6, failed);
}

}  // namespace netplay_match_model_test
}  // namespace pugil::netplay
