#include "src/netplay_hook/match_start.h"

#include <chrono>
#include <cstdlib>

#include "src/online/ipv4.h"

namespace pugil::netplay {

uint64_t SteadyMillis() {
  static const auto start = std::chrono::steady_clock::now();
  return uint64_t(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

bool DeveloperValueSet(const char* value) { return value && value[0] != '\0' && value[0] != '0'; }

bool DeveloperMode() {
  static const bool set = DeveloperValueSet(std::getenv("PUGIL_DEVELOPER"));
  return set;
}

bool InGuestVirtualNetwork(uint32_t address) { return (address & 0xFFFF0000u) == 0x0A530000u; }

namespace {

// A usable peer address: it parses and is not one of the guest's virtual console addresses, which only the
// tunnel knows and which must never reach a real socket.
uint32_t PeerAddress(const std::string& text) {
  const uint32_t address = online::ParseIpv4Strict(text);
  return InGuestVirtualNetwork(address) ? 0 : address;
}

}  // namespace

bool ResolveMatchConfig(const MatchSources& sources, MatchConfig& cfg) {
  cfg = MatchConfig{};
  if (sources.active_match && sources.active_match->guest == sources.image_name) {
    const online::ActiveMatchRecord& match = *sources.active_match;
    cfg.is_host = match.is_host;
    cfg.relayed = match.transport != 0;
    cfg.generation = match.generation;
    cfg.raw_address = match.peer_address;
    const uint32_t address = PeerAddress(match.peer_address);
    cfg.bad_peer_address = !cfg.is_host && address == 0;
    cfg.peer = address != 0 ? Endpoint{address, match.peer_port} : Endpoint{};
    cfg.online = true;
    return true;
  }
  if (!sources.developer || (sources.role != "host" && sources.role != "join")) return false;
  cfg.is_host = sources.role == "host";
  // Both sides name their peer: the joiner sends to the host's port, and the host takes a Hello only from the
  // joiner's port of that address, never from whoever sends first.
  cfg.raw_address = std::string(sources.peer_address);
  const uint32_t address = PeerAddress(cfg.raw_address);
  cfg.bad_peer_address = address == 0;
  cfg.peer = address != 0 ? Endpoint{address, cfg.is_host ? kJoinerPort : kHostPort} : Endpoint{};
  return true;
}

uint32_t LobbySessionHash(std::string_view session_id) {
  uint32_t hash = 0x811C9DC5u;
  for (const char c : session_id) {
    hash ^= uint8_t(c);
    hash *= 16777619u;
  }
  return hash == 0 ? 1 : hash;
}

bool LobbyPacketQueue::QueueLobbyPacket(const GuestLobbyPacket& packet,
                                        const std::optional<online::LobbySessionIdentity>& session) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (active_) return active_->SendGuestPacket(packet);
  if (!session || session->match_id.empty() || session->peer_player.empty()) return false;
  const uint32_t hash = LobbySessionHash(session->match_id);
  if (packet.payload.size() > kMaxPayload) return false;
  if (hash != session_hash_) {
    packets_.clear();
    session_hash_ = 0;
  }
  if (packets_.size() >= kMaxPackets) return false;
  session_hash_ = hash;
  packets_.push_back(packet);
  return true;
}

bool LobbyPacketQueue::Receive(GuestLobbyPacket& packet) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return active_ && active_->ReceiveGuestPacket(packet);
}

void LobbyPacketQueue::AttachLobbyMux(GuestPacketSink* sink, uint32_t tag) {
  const std::lock_guard<std::mutex> lock(mutex_);
  active_ = sink;
  std::deque<GuestLobbyPacket> taken;
  if (sink && tag != 0 && tag == session_hash_) taken.swap(packets_);
  packets_.clear();
  session_hash_ = 0;
  for (const GuestLobbyPacket& packet : taken) sink->SendGuestPacket(packet);
}

size_t LobbyPacketQueue::QueuedForTest() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return packets_.size();
}

LobbyPacketQueue& ProcessLobbyPacketQueue() {
  static LobbyPacketQueue* queue = new LobbyPacketQueue();  // reached from guest threads until the process ends
  return *queue;
}

}  // namespace pugil::netplay
