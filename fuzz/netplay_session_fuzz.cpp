// Datagrams from the network reaching a netplay session: a host waiting for its Hello, a joiner waiting for the
// reply, and a linked pair in a rollback run with a frame-zero check, each fed the input's datagrams.
//
// The input is a list of datagrams, each a 2-byte big-endian length and its bytes; the first byte of the
// input chooses the session (0 host, 1 joiner, else the running pair's host) and its low bit of the second
// whether the datagrams come from the peer or a stranger.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "src/netplay/netplay_session.h"

namespace netplay = pugil::netplay;

namespace {

constexpr netplay::Endpoint kHostAt{0x7F000001, 7001};
constexpr netplay::Endpoint kJoinerAt{0x7F000001, 7002};
constexpr netplay::Endpoint kStranger{0x7F000001, 9};
// The frame-zero state of the running pair: 80 blocks, more than an adoption may take, so that every path of the
// check is open to the datagrams; a state of the game's full size would only spend each run on hashing it.
constexpr size_t kStateBytes = 80 * netplay::kFrameZeroBlockBytes;

class Queue : public netplay::Transport {
 public:
  bool Send(const netplay::Endpoint& to, const uint8_t* data, size_t length) override {
    FUZZ_CHECK(length >= netplay::kRollbackHeaderBytes && length <= netplay::kRollbackMaxPacket);
    FUZZ_CHECK(netplay::DecodeRollbackPacket(data, length).valid);
    if (peer != nullptr && to == peer_at) peer->arrivals.push_back({self, std::vector<uint8_t>(data, data + length)});
    return true;
  }
  size_t Receive(uint8_t* buffer, size_t capacity, netplay::Endpoint& from) override {
    if (arrivals.empty()) return 0;
    const auto [source, bytes] = std::move(arrivals.front());
    arrivals.pop_front();
    const size_t n = std::min(capacity, bytes.size());
    std::copy_n(bytes.begin(), n, buffer);
    from = source;
    return n;
  }
  netplay::Endpoint self, peer_at;
  Queue* peer = nullptr;
  std::deque<std::pair<netplay::Endpoint, std::vector<uint8_t>>> arrivals;
};

class Counter : public netplay::Simulation {
 public:
  bool SaveState(std::vector<uint8_t>& state) override {
    state.assign(4, static_cast<uint8_t>(frame));
    return true;
  }
  bool LoadState(const std::vector<uint8_t>& state) override {
    frame = state.empty() ? 0 : state[0];
    return true;
  }
  bool AdvanceFrame(const uint16_t inputs[2], bool) override {
    frame += 1 + inputs[0] + inputs[1];
    return true;
  }
  uint32_t Query() override { return frame; }
  uint32_t frame = 0;
};

// Tag 5 and a fixed nonce, so that the seeds' packets carry the tag the sessions agree on.
bool FixedRandom(uint8_t* data, size_t size) {
  const uint8_t bytes[8] = {0, 0, 0, 5, 0, 0, 0, 7};
  std::copy_n(bytes, std::min(size, sizeof(bytes)), data);
  return true;
}

// The genuine joiner's inputs for the running host, from the frame the engine waits for on.
std::vector<uint8_t> GenuineInputs(const netplay::NetplaySession& host) {
  const netplay::RollbackEngine& engine = *host.engine();
  const netplay::InputsMessage inputs{engine.next_local_frame(), engine.next_remote_frame(),
                                      std::vector<uint16_t>(netplay::kMaxInputsPerPacket, 0)};
  std::vector<uint8_t> packet(netplay::kRollbackMaxPacket);
  packet.resize(netplay::EncodeRollbackPacket(
      {static_cast<uint16_t>(host.fight_counter()), host.agreed_tag(), 0, 0}, inputs, packet.data(), packet.size()));
  return packet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int mode = data[0];
  const netplay::Endpoint source = (data[1] & 1) ? kStranger : kJoinerAt;
  Queue host_link, joiner_link;
  host_link.self = kHostAt;
  host_link.peer_at = kJoinerAt;
  joiner_link.self = kJoinerAt;
  joiner_link.peer_at = kHostAt;
  uint64_t now = 1000;
  netplay::NetplaySessionConfig host_config{netplay::kRoleHost, kJoinerAt, &host_link};
  host_config.random = FixedRandom;
  netplay::NetplaySessionConfig joiner_config{netplay::kRoleJoiner, kHostAt, &joiner_link};
  joiner_config.random = FixedRandom;
  netplay::NetplaySession host(host_config);
  netplay::NetplaySession joiner(joiner_config);
  Counter host_sim, joiner_sim;
  host.Start(now);
  joiner.Start(now);
  if (mode > 1) {
    host_link.peer = &joiner_link;
    joiner_link.peer = &host_link;
    host.SetLocalFightActive(true);
    joiner.SetLocalFightActive(true);
    const std::vector<uint8_t> state(kStateBytes, 1);
    for (int i = 0; i < 40; ++i) {
      now += 16;
      host.Tick(now);
      joiner.Tick(now);
      if (i == 10) {
        host.OfferFrameZero(state, 0x83E0E2C8, {1});
        joiner.OfferFrameZero(state, 0x83E0E2C8, {1});
      }
      if (host.FrameZeroStatus() == netplay::kFrameZeroAgreed && host.state() == netplay::NetplaySessionState::Connected)
        host.BeginRollback(host_sim, now);
    }
  }
  netplay::NetplaySession& target = mode == 1 ? joiner : host;
  Queue& link = mode == 1 ? joiner_link : host_link;
  const netplay::Endpoint from = mode == 1 ? (data[1] & 1 ? kStranger : kHostAt) : source;
  std::vector<uint8_t> patched(kStateBytes, 1);
  const uint64_t first_datagram_at = now;
  size_t at = 2;
  while (at + 2 <= size) {
    const size_t length = (size_t{data[at]} << 8) | data[at + 1];
    at += 2;
    const size_t n = std::min(length, size - at);
    link.arrivals.push_back({from, std::vector<uint8_t>(data + at, data + at + n)});
    at += n;
    now += 16;
    const uint32_t fight = target.fight_counter();
    const netplay::NetplaySessionState before = target.state();
    target.Tick(now);
    // Datagrams end a match in a fault only through a peer that goes on offering the fight before for longer
    // than silence would last and the time to follow: a setup of the next fight ends a run, never the match.
    if (before != netplay::NetplaySessionState::Fault && target.state() == netplay::NetplaySessionState::Fault) {
      const uint64_t given = host_config.silence_timeout_ms + netplay::NetplaySession::kFightDisagreementMs;
      FUZZ_CHECK(now - first_datagram_at >= given);
    }
    target.Step(static_cast<uint16_t>(at), now);
    // A datagram moves the fight number on by one at most (a peer offering the next fight), never back.
    FUZZ_CHECK(target.fight_counter() - fight <= 1);
    if (netplay::FrameZeroCheck* check = target.frame_zero_check()) {
      const netplay::HostBlockAdoption adoption = check->ApplyHostBlocks(patched);
      FUZZ_CHECK(!adoption.valid || adoption.blocks_changed <= netplay::kMaxAdoptedBlocks);
      if (adoption.valid) patched.assign(kStateBytes, 1);
      check->lines.clear();
    }
  }
  // A stranger never becomes the peer, and the host never takes anyone but the selected joiner.
  if (target.state() >= netplay::NetplaySessionState::Connected && target.state() <= netplay::NetplaySessionState::Running) {
    FUZZ_CHECK(target.peer_endpoint() == (mode == 1 ? kHostAt : kJoinerAt));
  }
  if (mode == 0 && (data[1] & 1)) FUZZ_CHECK(host.state() == netplay::NetplaySessionState::WaitHello);
  // Whatever the datagrams carried, the genuine peer's inputs go on confirming the running fight: no input the
  // engine took can cost it one it holds.
  if (mode > 1 && host.state() == netplay::NetplaySessionState::Running && host.engine() != nullptr) {
    for (int i = 0; i < 3 && host.state() == netplay::NetplaySessionState::Running; ++i) {
      host_link.arrivals.push_back({kJoinerAt, GenuineInputs(host)});
      now += 16;
      host.Step(0, now);
    }
    const netplay::RollbackEngine* engine = host.engine();
    if (host.state() == netplay::NetplaySessionState::Running && engine != nullptr) {
      FUZZ_CHECK(engine->confirmed_frame() == engine->current_frame());
    }
  }
  return 0;
}
