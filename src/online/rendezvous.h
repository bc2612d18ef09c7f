// The online service's observer of the game socket while a match's path is being found: the STUN exchange that
// learns the socket's public endpoint, and the UDP hole punch towards the endpoints the service named for the
// peer. Every member is touched with the game socket's mutex held.
//
// Only the endpoints the service named for the peer take part in the punch: a punch packet from any other sender
// is not answered, not heard and selects nothing, so a stranger who learns the match token cannot steer the path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "src/netplay/endpoint.h"
#include "src/netplay/transport.h"
#include "src/online/service_records.h"
#include "src/online/stun.h"

namespace pugil::online {

// An endpoint of the peer worth trying.
struct Candidate {
  uint32_t type = 1;  // 0 lan, 1 stun, 2 observed, 3 peer
  uint32_t address = 0;
  uint16_t port = 0;

  netplay::Endpoint endpoint() const { return {address, port}; }
};

// "lan", "stun", "observed", and "peer" for 3 and above.
const char* CandidateTypeText(uint32_t type);

enum StunState : int32_t { kStunIdle = 0, kStunRunning = 1, kStunMapped = 2, kStunFailed = 3 };
enum PunchState : int32_t { kPunchIdle = 0, kPunchRunning = 1, kPunchSelected = 2, kPunchFailed = 3 };

// The hole-punch packet: "PGPN", kind (1 probe, 2 answer), the sender's role (1 host, 2 join), the match token.
inline constexpr size_t kPunchPacketBytes = 14;

// The match token: the 64-bit FNV-1a hash of the match id's bytes, 1 in place of 0.
uint64_t PunchToken(const std::string& match_id);

// The peer's public address when "public_port" is set and "public_ip" names an IPv4 address; else 0.
uint32_t UsablePublicAddress(const MatchPeerInfo& peer);
// A "lan" text of the peer that names this computer's loopback ("127." and more).
bool IsLoopbackText(const std::string& text);

// The peer's endpoints in trial order, without repeats.
std::vector<Candidate> BuildPunchCandidates(const MatchPeerInfo& peer, const std::vector<std::string>& own_local,
                                            uint32_t own_public_address);

class Rendezvous : public netplay::DatagramTap {
 public:
  using LogSink = std::function<void(const std::string&)>;

  explicit Rendezvous(LogSink log = {}) : log_(std::move(log)) {}

  void StartStun(const std::vector<netplay::Endpoint>& servers, uint16_t local_port, uint64_t now_ms,
                 netplay::Transport& transport);
  void BeginPunch(uint64_t token, uint8_t role, const std::vector<Candidate>& candidates, uint64_t now_ms,
                  netplay::Transport& transport);
  void Tick(uint64_t now_ms, netplay::Transport& transport);
  // Back to the state after construction: nothing running, no token, no probes, targets or heard endpoints.
  void Reset();
  bool OnDatagram(const netplay::Endpoint& from, const uint8_t* data, size_t length,
                  netplay::Transport& reply) override;

  int32_t stun_state() const { return stun_state_; }
  const netplay::Endpoint& mapped_endpoint() const { return mapped_; }
  int32_t punch_state() const { return punch_state_; }
  const Candidate& selected() const { return selected_; }
  const std::vector<netplay::Endpoint>& heard() const { return heard_; }
  size_t target_count() const { return targets_.size(); }
  // Valid punch packets from endpoints the service did not name for the match: consumed and left unanswered.
  uint32_t unnamed_senders() const { return unnamed_senders_; }

 private:
  struct StunProbe {
    netplay::Endpoint server;
    StunTransactionId id{};
    bool answered = false;
  };
  struct PunchTarget {
    Candidate candidate;
    bool logged = false;
  };

  void Log(const std::string& line) const;
  void OnStunAnswer(const uint8_t* data, size_t length);
  const PunchTarget* FindTarget(const netplay::Endpoint& endpoint) const;

  LogSink log_;

  int32_t stun_state_ = kStunIdle;
  std::vector<StunProbe> probes_;
  uint16_t local_port_ = 0;
  uint64_t stun_deadline_ = 0;
  uint64_t next_stun_send_ = 0;
  int32_t stun_sends_ = 0;
  netplay::Endpoint mapped_;
  bool second_logged_ = false;

  int32_t punch_state_ = kPunchIdle;
  uint64_t token_ = 0;
  uint8_t role_ = 0;
  std::vector<PunchTarget> targets_;
  std::vector<netplay::Endpoint> heard_;
  uint64_t punch_deadline_ = 0;
  uint64_t next_punch_send_ = 0;
  Candidate selected_;
  uint32_t unnamed_senders_ = 0;
};

}  // namespace pugil::online
