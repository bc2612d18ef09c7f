// The game's UDP socket and the hole punch that watches it, as the online service drives them during a match:
// the process-wide OnlineGameSocket with a Rendezvous of its own as the socket's tap.
#pragma once

#include <functional>
#include <string>

#include "src/netplay/transport.h"
#include "src/online/match_socket.h"
#include "src/online/rendezvous.h"

namespace pugil::online {

class GameSocketPunch final : public MatchSocket {
 public:
  // Becomes the socket's tap until destroyed; log receives the hole punch's diagnostic lines.
  GameSocketPunch(netplay::OnlineGameSocket& socket, Rendezvous::LogSink log);
  ~GameSocketPunch() override;
  GameSocketPunch(const GameSocketPunch&) = delete;
  GameSocketPunch& operator=(const GameSocketPunch&) = delete;

  bool IsOpen() override { return socket_.IsOpen(); }
  uint16_t BoundPort() override { return socket_.BoundPort(); }
  void PumpReceive() override { socket_.PumpReceive(); }
  std::string RelayError() override { return socket_.LastError(); }
  netplay::RelayStats Counters() override { return socket_.Stats(); }
  void ResetRelay() override { netplay::MatchTransportState_Reset(socket_); }
  void ResetStats() override { socket_.ResetStats(); }
  void PrepareRelay(uint32_t relay_match, netplay::RelaySendFunction send) override;
  void ActivateRelay() override { socket_.ActivateRelay(); }
  void DeliverRelayed(const std::string& frame) override;
  void ResetPunch() override;
  PunchProgress StepPunch(const std::vector<netplay::Endpoint>* stun_servers, uint16_t bound_port,
                          uint64_t now_ms) override;
  std::vector<Candidate> PeerCandidates(const MatchPeerInfo& peer, const std::vector<std::string>& lan,
                                        const netplay::Endpoint& own_public) override;
  void BeginPunch(uint64_t token, uint8_t role, const std::vector<Candidate>& candidates, uint64_t now_ms) override;
  std::optional<Candidate> DirectCandidate() override;

 private:
  netplay::OnlineGameSocket& socket_;
  Rendezvous rendezvous_;
};


}  // namespace pugil::online
