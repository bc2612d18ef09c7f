// A transport for the tests: hands out the arrivals it was given and records what is sent through it, with the
// time the test last set.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "src/netplay/transport.h"

namespace pugil::netplay::testing_support {

class ScriptTransport : public Transport {
 public:
  struct Datagram {
    Endpoint peer;
    std::vector<uint8_t> bytes;
    uint64_t at = 0;
  };

  bool Send(const Endpoint& to, const uint8_t* data, size_t length) override {
    sent.push_back({to, std::vector<uint8_t>(data, data + length), now});
    return true;
  }
  size_t Receive(uint8_t* buffer, size_t capacity, Endpoint& from) override {
    if (arrivals.empty()) return 0;
    const Datagram d = arrivals.front();
    arrivals.erase(arrivals.begin());
    const size_t n = std::min(capacity, d.bytes.size());
    std::copy_n(d.bytes.begin(), n, buffer);
    from = d.peer;
    return n;
  }

  uint64_t now = 0;
  std::vector<Datagram> sent;
  std::vector<Datagram> arrivals;
};

}  // namespace pugil::netplay::testing_support
