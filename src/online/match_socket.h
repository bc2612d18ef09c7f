// The game's UDP socket as the online service drives it during a match: its relay through the lobby service, its
// traffic counters and the hole punch that watches its datagrams. The socket and the punch live with the datagram
// transports; the service reaches them only through this interface, and every operation takes the socket's own
// lock inside it (the service mutex is always taken first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "src/netplay/endpoint.h"
#include "src/netplay/transport.h"
#include "src/online/rendezvous.h"
#include "src/online/service_records.h"

namespace pugil::online {

// What one step of the hole punch reports.
struct PunchProgress {
  int32_t discovery = 0;  // 2 own public endpoint found, 3 discovery failed, anything else still running
  int32_t punch = 0;      // 2 direct path confirmed, 3 no direct path, anything else still running
  netplay::Endpoint public_endpoint;
  std::optional<Candidate> selected;
};

class MatchSocket {
 public:
  virtual ~MatchSocket() = default;
  virtual bool IsOpen() = 0;
  virtual uint16_t BoundPort() = 0;
  // Reads the datagrams waiting on the network; hole-punch packets go to the punch first.
  virtual void PumpReceive() = 0;
  // "send_refused" or "receive_overflow" once the relay failed; empty while it works.
  virtual std::string RelayError() = 0;
  virtual netplay::RelayStats Counters() = 0;
  // Forgets the relay of the match (its match id, its sender, its active flag).
  virtual void ResetRelay() = 0;
  virtual void ResetStats() = 0;
  // Arms the relay: frames of the match go to send once it is active.
  virtual void PrepareRelay(uint32_t relay_match, netplay::RelaySendFunction send) = 0;
  // Makes a prepared relay carry the match; nothing without one.
  virtual void ActivateRelay() = 0;
  // One relay frame the service forwarded to this PC.
  virtual void DeliverRelayed(const std::string& frame) = 0;

  // The hole punch. Reset returns it to its initial state.
  virtual void ResetPunch() = 0;
  // One step; stun_servers, when given, starts the discovery of the own public endpoint with them.
  virtual PunchProgress StepPunch(const std::vector<netplay::Endpoint>* stun_servers, uint16_t bound_port,
                                  uint64_t now_ms) = 0;
  // The addresses to probe for the peer, in the order they are logged.
  virtual std::vector<Candidate> PeerCandidates(const MatchPeerInfo& peer, const std::vector<std::string>& lan,
                                                    const netplay::Endpoint& own_public) = 0;
  virtual void BeginPunch(uint64_t token, uint8_t role, const std::vector<Candidate>& candidates,
                          uint64_t now_ms) = 0;
  // The confirmed candidate, else the first address the peer was heard from (type 3).
  virtual std::optional<Candidate> DirectCandidate() = 0;
};

}  // namespace pugil::online
