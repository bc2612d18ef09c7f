/*
 * Finds a working UDP path to the peer over the game socket in two phases. StartStun asks STUN
 * servers which public endpoint the socket has, and BeginPunch sends probes to a list of peer
 * endpoints, such as the one BuildPunchCandidates makes. Each phase has its own state and
 * deadline, so one can run without the other. The caller passes the time to Tick, which sends what
 * is due and ends a phase whose time is up, and passes received packets to OnDatagram, which
 * records answers and moves a phase to success.
 */
#include "src/online/rendezvous.h"

#include <algorithm>

#include "src/online/ipv4.h"

namespace pugil::online {

namespace {

using netplay::Endpoint;

constexpr uint64_t kStunBudgetMs = 2500;
constexpr uint64_t kPunchBudgetMs = 10000;
constexpr uint64_t kPunchIntervalMs = 100;
constexpr uint8_t kProbe = 1;
constexpr uint8_t kAnswer = 2;

std::array<uint8_t, kPunchPacketBytes> PunchPacket(uint8_t kind, uint8_t role, uint64_t token) {
  std::array<uint8_t, kPunchPacketBytes> packet = {'P', 'G', 'P', 'N', kind, role};
  // The token goes out most significant byte first: i = 0 shifts by 56 and i = 7 by 0. OnDatagram
  // rebuilds it in the same order, so the byte order of either computer does not matter.
  for (int i = 0; i < 8; ++i) {
    packet[6 + i] = static_cast<uint8_t>(token >> (56 - 8 * i));
  }
  return packet;
}

// Address and port alone decide what a repeat is, so the type of the first entry stays. An
// endpoint added as lan (0) and later as observed (2) remains lan.
void AddCandidate(std::vector<Candidate>& out, uint32_t type, uint32_t address, uint16_t port) {
  for (const Candidate& c : out) {
    if (c.address == address && c.port == port) {
      return;
    }
  }
  out.push_back({type, address, port});
}

}  // namespace

bool IsLoopbackText(const std::string& text) { return text.size() > 3 && text.compare(0, 4, "127.") == 0; }

uint32_t UsablePublicAddress(const MatchPeerInfo& peer) {
  uint32_t address = 0;
  const int form = netplay::ParseIpv4Address(peer.public_ip, address);
  if (peer.public_port == 0 || form < netplay::kIpv4Plain || form > netplay::kIpv4WithPort) {
    return 0;
  }
  return address;
}

const char* CandidateTypeText(uint32_t type) {
  switch (type) {
    case 0:
      return "lan";
    case 1:
      return "stun";
    case 2:
      return "observed";
    default:
      return "peer";
  }
}

uint64_t PunchToken(const std::string& match_id) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (const char c : match_id) {
    // The cast keeps a byte of 0x80 or more from being sign-extended where char is signed;
    // otherwise two platforms could hash one match id to different tokens.
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001B3ull;
  }
  // OnDatagram reads a token_ of 0 as "no punch begun", so a real token must not be 0.
  return hash == 0 ? 1 : hash;
}

std::vector<Candidate> BuildPunchCandidates(const MatchPeerInfo& peer, const std::vector<std::string>& own_local,
                                            uint32_t own_public_address) {
  std::vector<Candidate> out;
  const uint32_t peer_public = UsablePublicAddress(peer);
  // Two peers with one public address are taken to sit behind the same router. The test against 0
  // keeps two unknown addresses from counting as equal.
  const bool local = peer.same_network || (peer_public != 0 && peer_public == own_public_address);
  if (local) {
    std::vector<std::string> lan;
    for (const std::string& text : peer.lan) {
      if (!IsLoopbackText(text)) {
        lan.push_back(text);
      }
    }
    // A LAN address that this computer also holds is taken as a sign that both games run on one
    // machine.
    const bool on_this_pc = std::any_of(lan.begin(), lan.end(), [&](const std::string& text) {
      return std::find(own_local.begin(), own_local.end(), text) != own_local.end();
    });
    if ((lan.empty() || on_this_pc) && peer.port != 0) {
      AddCandidate(out, 0, 0x7F000001, peer.port);
    }
    for (const std::string& text : lan) {
      const uint32_t address = ParseIpv4Strict(text);
      if (address != 0 && peer.port != 0) {
        AddCandidate(out, 0, address, peer.port);
      }
    }
  }
  // This entry pairs the public address with public_port, while the observed one below uses
  // peer.port, since a router may map the socket to another port. If both ports and addresses
  // agree, AddCandidate keeps just this one.
  if (peer_public != 0) {
    AddCandidate(out, 1, peer_public, peer.public_port);
  }
  const uint32_t observed = ParseIpv4Strict(peer.ip);
  if (observed != 0 && peer.port != 0) {
    AddCandidate(out, 2, observed, peer.port);
  }
  return out;
}

void Rendezvous::Log(const std::string& line) const {
  if (log_) {
    log_(line);
  }
}

void Rendezvous::StartStun(const std::vector<Endpoint>& servers, uint16_t local_port, uint64_t now_ms,
                           netplay::Transport& transport) {
  probes_.clear();
  mapped_ = Endpoint();
  second_logged_ = false;
  local_port_ = local_port;
  for (const Endpoint& server : servers) {
    if (server.address == 0 || server.port == 0) {
      continue;
    }
    StunProbe probe;
    probe.server = server;
    // An answer is matched to its probe by this id, so a server without one is left out and the
    // others still run.
    if (!DrawStunTransactionId(probe.id)) {
      continue;
    }
    probes_.push_back(probe);
  }
  if (probes_.empty()) {
    stun_state_ = kStunFailed;
    Log("stun mapped endpoint=none reason=no_server local_port=" + std::to_string(local_port_));
    return;
  }
  stun_state_ = kStunRunning;
  stun_deadline_ = now_ms + kStunBudgetMs;
  stun_sends_ = 0;
  // A send time of now makes the Tick below send the first round at once; BeginPunch does the
  // same.
  next_stun_send_ = now_ms;
  Tick(now_ms, transport);
}

void Rendezvous::BeginPunch(uint64_t token, uint8_t role, const std::vector<Candidate>& candidates, uint64_t now_ms,
                            netplay::Transport& transport) {
  token_ = token;
  role_ = role;
  targets_.clear();
  heard_.clear();
  selected_ = Candidate();
  for (const Candidate& candidate : candidates) {
    // One target per endpoint, because OnDatagram finds the target by the sender's endpoint.
    if (FindTarget(candidate.endpoint()) == nullptr) {
      targets_.push_back({candidate, false});
    }
  }
  if (targets_.empty()) {
    punch_state_ = kPunchFailed;
    Log("udp rendezvous failed reason=no_candidates");
    return;
  }
  punch_state_ = kPunchRunning;
  punch_deadline_ = now_ms + kPunchBudgetMs;
  next_punch_send_ = now_ms;
  Tick(now_ms, transport);
}

void Rendezvous::Reset() {
  stun_state_ = kStunIdle;
  probes_.clear();
  mapped_ = Endpoint();
  punch_state_ = kPunchIdle;
  // With a token of 0, OnDatagram still consumes punch packets but neither answers nor records
  // them.
  token_ = 0;
  targets_.clear();
  heard_.clear();
  selected_ = Candidate();
}

void Rendezvous::Tick(uint64_t now_ms, netplay::Transport& transport) {
  if (stun_state_ == kStunRunning) {
    // The deadline is tested before the send time, so a late Tick ends the phase without another
    // round.
    if (now_ms >= stun_deadline_) {
      stun_state_ = kStunFailed;
      Log("stun mapped endpoint=none reason=no_answer local_port=" + std::to_string(local_port_));
    } else if (now_ms >= next_stun_send_) {
      for (const StunProbe& probe : probes_) {
        if (!probe.answered) {
          // Each resend carries the same id, so a slow answer to an earlier round still matches.
          const auto request = BuildStunBindingRequest(probe.id);
          transport.Send(probe.server, request.data(), request.size());
        }
      }
      // The wait doubles from 250 ms to at most 2000 ms. With punctual ticks the rounds go out at
      // 0, 250, 750 and 1750 ms; the next would fall at 3750, past the 2500 ms budget.
      next_stun_send_ = now_ms + (uint64_t{250} << std::min(stun_sends_, 3));
      ++stun_sends_;
    }
  }
  if (punch_state_ == kPunchRunning) {
    if (now_ms >= punch_deadline_) {
      punch_state_ = kPunchFailed;
      // An answer from a target would have ended the running phase, so peer_heard=true here means
      // that probes arrived but no answer did.
      Log("udp rendezvous failed reason=punch_timeout candidates=" + std::to_string(targets_.size()) +
          " peer_heard=" + (heard_.empty() ? "false" : "true"));
    } else if (now_ms >= next_punch_send_) {
      const auto probe = PunchPacket(kProbe, role_, token_);
      for (PunchTarget& target : targets_) {
        transport.Send(target.candidate.endpoint(), probe.data(), probe.size());
        if (!target.logged) {
          target.logged = true;
          Log("udp punch tx endpoint=" + Endpoint_ToString(target.candidate.endpoint()) +
              " type=" + CandidateTypeText(target.candidate.type));
        }
      }
      next_punch_send_ = now_ms + kPunchIntervalMs;
    }
  }
}

// The pointer leads into targets_ and holds until that vector is changed.
const Rendezvous::PunchTarget* Rendezvous::FindTarget(const Endpoint& endpoint) const {
  for (const PunchTarget& target : targets_) {
    if (target.candidate.endpoint() == endpoint) {
      return &target;
    }
  }
  return nullptr;
}

// Returns true for a packet it consumes, even one it ignores, and false for one that is not its
// own. Length splits the two protocols: a STUN header has 20 bytes, so anything shorter can only
// be a 14-byte punch packet.
bool Rendezvous::OnDatagram(const Endpoint& from, const uint8_t* data, size_t length, netplay::Transport& reply) {
  if (data == nullptr) {
    return false;
  }
  if (length < 20) {
    if (length != kPunchPacketBytes || data[0] != 'P' || data[1] != 'G' || data[2] != 'P' || data[3] != 'N') {
      return false;
    }
    const uint8_t kind = data[4];
    const uint8_t role = data[5];
    uint64_t token = 0;
    for (int i = 0; i < 8; ++i) {
      token = (token << 8) | data[6 + i];
    }
    // A packet with this side's own role is dropped, so a probe that comes back to its sender
    // cannot count as the peer.
    if ((kind != kProbe && kind != kAnswer) || token_ == 0 || token != token_ || role == role_) {
      return true;
    }
    const PunchTarget* target = FindTarget(from);
    if (target == nullptr) {
      ++unnamed_senders_;
      return true;
    }
    if (std::find(heard_.begin(), heard_.end(), from) == heard_.end()) {
      heard_.push_back(from);
      Log("udp punch rx endpoint=" + Endpoint_ToString(from));
    }
    // Probes are answered whatever punch_state_ is: after this side has selected, the peer may
    // still be waiting for its answer.
    if (kind == kProbe) {
      const auto answer = PunchPacket(kAnswer, role_, token_);
      reply.Send(from, answer.data(), answer.size());
      return true;
    }
    // Only an answer selects, since it shows that packets pass in both directions. The first one
    // wins, and later ones change nothing.
    if (punch_state_ != kPunchRunning) {
      return true;
    }
    selected_ = {target->candidate.type, from.address, from.port};
    punch_state_ = kPunchSelected;
    Log("udp candidate selected endpoint=" + Endpoint_ToString(from) + " type=" + CandidateTypeText(selected_.type));
    return true;
  }
  // STUN messages have the top two bits of the first byte clear and the magic cookie 0x2112A442 in
  // bytes 4 to 7. The length test above keeps these reads within the packet.
  if (data[0] <= 0x3F && data[4] == 0x21 && data[5] == 0x12 && data[6] == 0xA4 && data[7] == 0x42) {
    OnStunAnswer(data, length);
    return true;
  }
  return false;
}

// The transaction id picks the probe. The first answer sets mapped_; the second is only compared
// with it in the log, where a difference shows that the mapping depends on the server. An answer
// after the deadline marks its probe but leaves the state failed.
void Rendezvous::OnStunAnswer(const uint8_t* data, size_t length) {
  for (StunProbe& probe : probes_) {
    Endpoint endpoint;
    if (probe.answered || !ParseStunBindingResponse(data, length, probe.id, endpoint)) {
      continue;
    }
    probe.answered = true;
    if (stun_state_ == kStunMapped) {
      if (!second_logged_) {
        second_logged_ = true;
        Log("stun second endpoint=" + Endpoint_ToString(endpoint) + " agrees=" + (endpoint == mapped_ ? "true" : "false"));
      }
    } else if (stun_state_ == kStunRunning) {
      stun_state_ = kStunMapped;
      mapped_ = endpoint;
      Log("stun mapped endpoint=" + Endpoint_ToString(mapped_) + " local_port=" + std::to_string(local_port_));
    }
    return;
  }
}

}  // namespace pugil::online
