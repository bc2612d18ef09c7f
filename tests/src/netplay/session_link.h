// Two in-memory transports joined to each other: what one sends, the other receives from the sender's
// endpoint, in order. The tests use it to run a host and a joiner against each other without sockets.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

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

}  // namespace pugil::netplay::testing_support
