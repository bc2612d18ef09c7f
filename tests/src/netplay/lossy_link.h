// A slow, lossy in-memory link between a host and a joiner on a simulated clock: each way has its delay, a
// random jitter (so datagrams come out of order), loss, duplicates and one-way outages.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "src/netplay/transport.h"

namespace pugil::netplay::testing_support {

inline constexpr Endpoint kLossyHostAt{0x7F000001, 7001};
inline constexpr Endpoint kLossyJoinerAt{0x7F000001, 7002};

struct LinkConditions {
  uint32_t delay_ms[2] = {};  // [0] host to joiner, [1] joiner to host
  uint32_t jitter_ms = 0;
  double loss = 0;
  double duplicate = 0;
  // One-way outages: every datagram sent that way inside [from, to) is lost.
  struct Outage {
    int way;
    uint64_t from, to;
  };
  std::vector<Outage> outages;
};

// The two ends of one link. A datagram is due after its way's delay plus a random jitter, so datagrams come out
// of order; some are lost and some come twice.
class LossyLink {
 public:
  class End : public Transport {
   public:
    End(LossyLink& link, int way) : link_(link), way_(way) {}
    bool Send(const Endpoint& to, const uint8_t* data, size_t length) override {
      link_.Carry(way_, to, data, length);
      return true;
    }
    size_t Receive(uint8_t* buffer, size_t capacity, Endpoint& from) override {
      return link_.Deliver(1 - way_, buffer, capacity, from);
    }

   private:
    LossyLink& link_;
    int way_;  // the way of what this end sends
  };

  LossyLink(const LinkConditions& conditions, uint64_t seed) : conditions_(conditions), random_(seed) {}
  End& host() { return host_; }
  // What the link does from now on.
  void set_conditions(const LinkConditions& conditions) { conditions_ = conditions; }
  End& joiner() { return joiner_; }
  uint64_t now = 0;

 private:
  struct Datagram {
    Endpoint from;
    std::vector<uint8_t> bytes;
  };
  void Carry(int way, const Endpoint& to, const uint8_t* data, size_t length) {
    if (!(to == (way == 0 ? kLossyJoinerAt : kLossyHostAt))) return;
    for (const LinkConditions::Outage& outage : conditions_.outages) {
      if (outage.way == way && now >= outage.from && now < outage.to) return;
    }
    std::uniform_real_distribution<double> unit(0, 1);
    if (unit(random_) < conditions_.loss) return;
    const int copies = unit(random_) < conditions_.duplicate ? 2 : 1;
    for (int i = 0; i < copies; ++i) {
      const uint64_t jitter = conditions_.jitter_ms ? random_() % (conditions_.jitter_ms + 1) : 0;
      in_flight_[way].insert({now + conditions_.delay_ms[way] + jitter,
                              {way == 0 ? kLossyHostAt : kLossyJoinerAt, std::vector<uint8_t>(data, data + length)}});
    }
  }
  size_t Deliver(int way, uint8_t* buffer, size_t capacity, Endpoint& from) {
    auto& queue = in_flight_[way];
    if (queue.empty() || queue.begin()->first > now) return 0;
    const Datagram& d = queue.begin()->second;
    const size_t n = std::min(capacity, d.bytes.size());
    std::copy_n(d.bytes.begin(), n, buffer);
    from = d.from;
    queue.erase(queue.begin());
    return n;
  }

  LinkConditions conditions_;
  std::mt19937_64 random_;
  std::multimap<uint64_t, Datagram> in_flight_[2];
  End host_{*this, 0};
  End joiner_{*this, 1};
};

}  // namespace pugil::netplay::testing_support
