// Two in-memory transports joined to each other: what one sends, the other receives from the sender's
// endpoint, in order. The tests use it to run a host and a joiner against each other without sockets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "src/netplay/netplay_session.h"
#include "src/netplay/transport.h"

namespace pugil::netplay::testing_support {

class LinkedTransport : public Transport {
 public:
  explicit LinkedTransport(Endpoint self) : self_(self) {}
  void Connect(LinkedTransport& other) { other_ = &other; }

  bool Send(const Endpoint& to, const uint8_t* data, size_t length) override {
    sent_to.push_back(to);
    if (other_ == nullptr || !deliver || !(to == other_->self_)) return deliver;
    other_->inbox.push_back({self_, std::vector<uint8_t>(data, data + length)});
    return true;
  }
  size_t Receive(uint8_t* buffer, size_t capacity, Endpoint& from) override {
    if (inbox.empty()) return 0;
    const auto& [source, bytes] = inbox.front();
    const size_t n = std::min(capacity, bytes.size());
    std::copy_n(bytes.begin(), n, buffer);
    from = source;
    inbox.pop_front();
    return n;
  }
  // A datagram from anywhere.
  void Arrive(Endpoint from, std::vector<uint8_t> bytes) { inbox.push_back({from, std::move(bytes)}); }

  Endpoint self() const { return self_; }
  bool deliver = true;
  std::vector<Endpoint> sent_to;
  std::deque<std::pair<Endpoint, std::vector<uint8_t>>> inbox;

 private:
  Endpoint self_;
  LinkedTransport* other_ = nullptr;
};

inline constexpr Endpoint kLinkedHostAt{0x7F000001, 7001};
inline constexpr Endpoint kLinkedJoinerAt{0x7F000001, 7002};

// A host and a joiner started over linked transports; Run ticks both every 10 ms.
struct LinkedSessions {
  explicit LinkedSessions(bool require_agreement) : host_link(kLinkedHostAt), joiner_link(kLinkedJoinerAt) {
    host_link.Connect(joiner_link);
    joiner_link.Connect(host_link);
    NetplaySessionConfig config{kRoleHost, kLinkedJoinerAt, &host_link};
    config.require_frame_zero_agreement = require_agreement;
    host = std::make_unique<NetplaySession>(config);
    config = {kRoleJoiner, kLinkedHostAt, &joiner_link};
    config.require_frame_zero_agreement = require_agreement;
    joiner = std::make_unique<NetplaySession>(config);
    host->Start(now);
    joiner->Start(now);
  }
  void Run(uint64_t ms) {
    for (uint64_t t = 0; t < ms; t += 10) {
      now += 10;
      host->Tick(now);
      joiner->Tick(now);
    }
  }
  LinkedTransport host_link, joiner_link;
  std::unique_ptr<NetplaySession> host, joiner;
  uint64_t now = 5000;
};

}  // namespace pugil::netplay::testing_support
