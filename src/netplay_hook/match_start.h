// What a fight runtime needs before it can start a netplay session: whether a match is wanted and with whom, the
// session's tag and nonce, the steady clock of the rollback runtime, and the queue of the game's lobby packets
// sent before a multiplexer exists.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/netplay/endpoint.h"
#include "src/online/online_service.h"

namespace pugil::netplay {

// Milliseconds of the steady clock since the first call.
uint64_t SteadyMillis();

// PUGIL_DEVELOPER counts as set when present, not empty and not beginning with "0".
bool DeveloperValueSet(const char* value);
// The environment's answer, read once per process.
bool DeveloperMode();

struct MatchConfig {
  bool is_host = false;
  bool online = false;
  bool relayed = false;
  uint32_t generation = 0;
  Endpoint peer;
  bool bad_peer_address = false;
  std::string raw_address;
};

inline constexpr uint16_t kHostPort = 7001;
inline constexpr uint16_t kJoinerPort = 7002;

// The guest's own virtual network of console addresses: none of them is a real peer.
bool InGuestVirtualNetwork(uint32_t address);

// What a match resolves from: the service's active match (or none), the image this runtime serves, and the
// developer settings. True when a match is wanted; `cfg` is reset first.
struct MatchSources {
  std::optional<online::ActiveMatchRecord> active_match;
  std::string_view image_name;
  bool developer = false;
  std::string_view role;
  std::string_view peer_address;
};
bool ResolveMatchConfig(const MatchSources& sources, MatchConfig& cfg);

// One lobby packet of the game, carried to the peer through the multiplexer.
struct GuestLobbyPacket {
  uint16_t first = 0;
  uint16_t second = 0;
  std::vector<uint8_t> payload;
};

// Where lobby packets go once the match's multiplexer exists.
class GuestPacketSink {
 public:
  virtual ~GuestPacketSink() = default;
  virtual bool SendGuestPacket(const GuestLobbyPacket& packet) = 0;
  // The next tunnelled packet from the peer; false when none waits.
  virtual bool ReceiveGuestPacket(GuestLobbyPacket& packet) = 0;
};

// FNV-1a (32 bits) of the lobby session id; 0 becomes 1.
uint32_t LobbySessionHash(std::string_view session_id);

// Lobby packets the game sends before its match's multiplexer exists, kept for one lobby session and handed to
// the multiplexer whose tag is that session's hash. Reached from guest socket hooks on any guest thread.
class LobbyPacketQueue {
 public:
  static constexpr size_t kMaxPackets = 32;
  static constexpr size_t kMaxPayload = 1400;

  // Hands the packet to the active multiplexer, or keeps it for the service's current lobby session.
  bool QueueLobbyPacket(const GuestLobbyPacket& packet, const std::optional<online::LobbySessionIdentity>& session);
  // Makes `sink` (or none) the active multiplexer; with a tag equal to the kept packets' session, they go to it
  // in order.
  void AttachLobbyMux(GuestPacketSink* sink, uint32_t tag);
  // The next packet the active multiplexer received from the peer; false without one or when none waits.
  bool Receive(GuestLobbyPacket& packet);
  size_t QueuedForTest();

 private:
  std::mutex mutex_;
  GuestPacketSink* active_ = nullptr;
  uint32_t session_hash_ = 0;
  std::deque<GuestLobbyPacket> packets_;
};

LobbyPacketQueue& ProcessLobbyPacketQueue();

}  // namespace pugil::netplay
