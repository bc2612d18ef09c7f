// A whole online fight without the game: a host and a joiner on real UDP sockets over loopback, each driving the
// stand-in simulation through its session and engine, with a seeded fault layer between them that drops,
// duplicates, reorders and delays datagrams. Every loop runs on an injected clock.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "src/netplay/netplay_session.h"
#include "src/netplay/transport.h"
#include "tests/src/netplay/stand_in_simulation.h"

namespace pugil::netplay {
namespace online_fight_test {

using testing_support::StandInSimulation;

struct Faults {
  double drop = 0;       // share of datagrams lost
  double duplicate = 0;  // share delivered twice
  uint32_t jitter_ms = 0;
};

// Sits between a session and its socket. Arrivals are read from the socket at once and handed on when their
// delay on the injected clock has passed, so they may come late, twice, out of order or never. Every
// rollback checksum the side sends is noted as its checksum stream.
class FaultLayer : public Transport {
 public:
  FaultLayer(Transport& lower, const Faults& faults, uint32_t seed, const uint64_t& now)
      : lower_(lower), faults_(faults), random_(seed), now_(now) {}

  bool Send(const Endpoint& to, const uint8_t* data, size_t length) override {
    const DecodedRollbackPacket packet = DecodeRollbackPacket(data, length);
    if (packet.valid) {
      if (const auto* c = std::get_if<StateChecksumMessage>(&packet.message)) sent_checksums[c->frame] = c->checksum;
    }
    return lower_.Send(to, data, length);
  }

  size_t Receive(uint8_t* buffer, size_t capacity, Endpoint& from) override {
    uint8_t scratch[512];
    for (;;) {
      Endpoint source;
      const size_t got = lower_.Receive(scratch, sizeof(scratch), source);
      if (got == 0) break;
      std::uniform_real_distribution<double> unit(0, 1);
      if (unit(random_) < faults_.drop) continue;
      const int copies = unit(random_) < faults_.duplicate ? 2 : 1;
      for (int i = 0; i < copies; ++i) {
        const uint64_t due = now_ + (faults_.jitter_ms ? random_() % (faults_.jitter_ms + 1) : 0);
        held_.push_back({due, source, std::vector<uint8_t>(scratch, scratch + got)});
      }
    }
    for (auto it = held_.begin(); it != held_.end(); ++it) {
      if (it->due <= now_) {
        const size_t n = std::min(capacity, it->bytes.size());
        std::copy_n(it->bytes.begin(), n, buffer);
        from = it->from;
        held_.erase(it);
        return n;
      }
    }
    return 0;
  }

  std::map<uint32_t, uint32_t> sent_checksums;

 private:
  struct Held {
    uint64_t due;
    Endpoint from;
    std::vector<uint8_t> bytes;
  };
  Transport& lower_;
  Faults faults_;
  std::mt19937 random_;
  const uint64_t& now_;
  std::vector<Held> held_;
};

// The local player's input for a frame: the same in every run, whatever the timing.
uint16_t InputFor(int side, uint32_t frame) {
  uint32_t x = frame * 2654435761u + static_cast<uint32_t>(side) * 40503u;
  x ^= x >> 13;
  return static_cast<uint16_t>((x >> (frame % 7)) & 0x0FFF);
}

struct FightResult {
  std::map<uint32_t, uint32_t> host_checksums, joiner_checksums;
  RollbackCounters host, joiner;
};

FightResult Fight(const Faults& faults, uint32_t seed, uint32_t frames) {
  constexpr uint32_t kLoopback = 0x7F000001;
  UdpTransport host_socket, joiner_socket;
  EXPECT_TRUE(host_socket.Open(0, true));
  EXPECT_TRUE(joiner_socket.Open(0, true));
  const Endpoint host_at{kLoopback, host_socket.BoundPort()}, joiner_at{kLoopback, joiner_socket.BoundPort()};
  uint64_t now = 50000;
  FaultLayer host_faults(host_socket, faults, seed, now), joiner_faults(joiner_socket, faults, seed + 1, now);
  LobbyMux host_mux(host_faults), joiner_mux(joiner_faults);
  // The clock runs far ahead of the sockets: a busy machine that is slow to hand a datagram over must not look
  // like a silent peer.
  NetplaySessionConfig config{kRoleHost, joiner_at, &host_mux};
  config.handshake_timeout_ms = config.silence_timeout_ms = 3600000;
  NetplaySession host(config);
  config.role = kRoleJoiner;
  config.peer = host_at;
  config.transport = &joiner_mux;
  NetplaySession joiner(config);
  StandInSimulation host_sim, joiner_sim;
  std::vector<uint8_t> frame_zero(kSavedStateBytes, 0x5A);

  host.Start(now);
  joiner.Start(now);
  host.SetLocalFightActive(true);
  joiner.SetLocalFightActive(true);
  bool host_offered = false, joiner_offered = false;
  FightResult result;
  for (int iteration = 0; iteration < 200000; ++iteration) {
    now += (iteration % 3 == 0) ? 17 : 16;
    for (auto [session, sim, side, offered] :
         {std::tuple{&host, &host_sim, 0, &host_offered}, std::tuple{&joiner, &joiner_sim, 1, &joiner_offered}}) {
      if (session->state() == NetplaySessionState::Running) {
        const RollbackEngine* engine = session->engine();
        if (FrameDiff(engine->confirmed_frame(), frames) < 0) {
          session->Step(InputFor(side, engine->next_local_frame()), now);
        } else {
          session->Tick(now);
        }
        continue;
      }
      session->Tick(now);
      if (session->state() == NetplaySessionState::Connected && session->start_decided()) {
        if (!*offered) {
          session->OfferFrameZero(frame_zero, 0x83E0E2C8, {1, 2});
          *offered = true;
        }
        if (session->FrameZeroStatus() == kFrameZeroAgreed) session->BeginRollback(*sim, now);
      }
    }
    EXPECT_LE(static_cast<uint32_t>(host.state()), 4u);
    EXPECT_LE(static_cast<uint32_t>(joiner.state()), 4u);
    if (host.state() > NetplaySessionState::Running || joiner.state() > NetplaySessionState::Running) break;
    const auto done = [&](const NetplaySession& s) {
      return s.engine() && FrameDiff(s.engine()->confirmed_frame(), frames) >= 0;
    };
    if (done(host) && done(joiner)) break;
  }
  EXPECT_EQ(host.state(), NetplaySessionState::Running);
  EXPECT_EQ(joiner.state(), NetplaySessionState::Running);
  if (host.engine() && joiner.engine()) {
    EXPECT_GE(host.engine()->confirmed_frame(), frames);
    EXPECT_GE(joiner.engine()->confirmed_frame(), frames);
    result.host = host.engine()->counters();
    result.joiner = joiner.engine()->counters();
  }
  result.host_checksums = host_faults.sent_checksums;
  result.joiner_checksums = joiner_faults.sent_checksums;
  return result;
}

TEST(OnlineFight, TenThousandFramesOverLoopbackWithFaultsAgreeWithARunWithout) {
  constexpr uint32_t kFrames = 10000;
  const FightResult clean = Fight({}, 1, kFrames);
  const FightResult faulty = Fight({0.10, 0.05, 100}, 7, kFrames);

  ASSERT_GE(clean.host_checksums.size(), kFrames / 30 - 1);
  EXPECT_EQ(clean.host_checksums, clean.joiner_checksums);
  EXPECT_EQ(faulty.host_checksums, faulty.joiner_checksums);
  // The faulty run may stop sending a few checksums earlier or later; the frames both have agree.
  size_t shared = 0;
  for (const auto& [frame, checksum] : faulty.host_checksums) {
    const auto it = clean.host_checksums.find(frame);
    if (it == clean.host_checksums.end()) continue;
    ++shared;
    EXPECT_EQ(checksum, it->second) << frame;
  }
  EXPECT_GE(shared, kFrames / 30 - 2);
  for (const RollbackCounters* c : {&faulty.host, &faulty.joiner}) {
    EXPECT_EQ(c->checksum_mismatches, 0u);
    EXPECT_GT(c->checksums_compared, kFrames / 30 - 10);
    EXPECT_GT(c->rollbacks, 0u) << "the faults made late inputs";
    EXPECT_LE(c->deepest_rollback, 8u);
  }
  EXPECT_EQ(clean.host.checksum_mismatches, 0u);
}

}  // namespace online_fight_test
}  // namespace pugil::netplay
