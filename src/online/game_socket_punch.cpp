/*
 * Lets the hole punch share the game's UDP socket instead of opening one of its own. The
 * rendezvous is the socket's tap for the lifetime of this object, and calls on it run inside
 * WithTransport, which lends it the transport to send on. StepPunch advances discovery and
 * punching and returns a snapshot, BeginPunch hands over the peer's candidates, and
 * DirectCandidate reads out the path found. Relay calls go straight to the socket.
 */
#include "src/online/game_socket_punch.h"

#include <utility>

namespace pugil::online {

GameSocketPunch::GameSocketPunch(netplay::OnlineGameSocket& socket, Rendezvous::LogSink log)
    : socket_(socket), rendezvous_(std::move(log)) {
  socket_.SetTap(&rendezvous_);
}

// The body runs before the members are destroyed, so the tap is cleared while rendezvous_ still
// exists.
GameSocketPunch::~GameSocketPunch() { socket_.SetTap(nullptr); }

void GameSocketPunch::PrepareRelay(uint32_t relay_match, netplay::RelaySendFunction send) {
  socket_.PrepareRelay(relay_match, std::move(send));
}

void GameSocketPunch::DeliverRelayed(const std::string& frame) {
  socket_.DeliverRelayed(reinterpret_cast<const uint8_t*>(frame.data()), frame.size());
}

void GameSocketPunch::ResetPunch() {
  socket_.WithTransport([this](netplay::Transport&) { rendezvous_.Reset(); });
}

PunchProgress GameSocketPunch::StepPunch(const std::vector<netplay::Endpoint>* stun_servers, uint16_t bound_port,
                                         uint64_t now_ms) {
  PunchProgress progress;
  socket_.WithTransport([&](netplay::Transport& transport) {
    // A null list only advances what is already running; a list starts discovery before the tick
    // of the same step.
    if (stun_servers) {
      rendezvous_.StartStun(*stun_servers, bound_port, now_ms, transport);
    }
    rendezvous_.Tick(now_ms, transport);
    progress.discovery = rendezvous_.stun_state();
    progress.public_endpoint = rendezvous_.mapped_endpoint();
    progress.punch = rendezvous_.punch_state();
    // Until a candidate is selected, progress.selected keeps its default value.
    if (progress.punch == kPunchSelected) {
      progress.selected = rendezvous_.selected();
    }
  });
  return progress;
}

std::vector<Candidate> GameSocketPunch::PeerCandidates(const MatchPeerInfo& peer, const std::vector<std::string>& lan,
                                                       const netplay::Endpoint& own_public) {
  return BuildPunchCandidates(peer, lan, own_public.address);
}

void GameSocketPunch::BeginPunch(uint64_t token, uint8_t role, const std::vector<Candidate>& candidates,
                                 uint64_t now_ms) {
  socket_.WithTransport([&](netplay::Transport& transport) {
    rendezvous_.BeginPunch(token, role, candidates, now_ms, transport);
  });
}

std::optional<Candidate> GameSocketPunch::DirectCandidate() {
  std::optional<Candidate> candidate;
  socket_.WithTransport([&](netplay::Transport&) {
    // The selected candidate takes precedence; failing that, the first endpoint heard from is
    // used, and with neither the result is empty.
    if (rendezvous_.punch_state() == kPunchSelected) {
      candidate = rendezvous_.selected();
    } else if (!rendezvous_.heard().empty()) {
      candidate = Candidate{3, rendezvous_.heard().front().address, rendezvous_.heard().front().port};
    }
  });
  return candidate;
}

}  // namespace pugil::online
