// A STUN server on 127.0.0.1 for the tests: answers each Binding request with the sender's endpoint as
// XOR-MAPPED-ADDRESS when Serve is called.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "src/netplay/transport.h"

namespace pugil::online::testing_support {

// Has no thread of its own: requests wait in the socket until the test calls Serve, which reads
// until Receive returns 0 and returns how many it answered.
class StunResponder {
 public:
  StunResponder() { EXPECT_TRUE(socket_.Open(0, true)); }
  netplay::Endpoint endpoint() const { return {0x7F000001, socket_.BoundPort()}; }
  int Serve() {
    int answered = 0;
    uint8_t buffer[1500];
    netplay::Endpoint from;
    while (const size_t got = socket_.Receive(buffer, sizeof(buffer), from)) {
      // A bare Binding request is the 20-byte header with type 0x0001; anything else is dropped
      // and not counted.
      if (got != 20 || buffer[0] != 0 || buffer[1] != 1) continue;
      // The length 0x000C is 12: a 4-byte attribute header and 8 bytes of value.
      std::vector<uint8_t> answer = {0x01, 0x01, 0x00, 0x0C, 0x21, 0x12, 0xA4, 0x42};
      answer.insert(answer.end(), buffer + 8, buffer + 20);
      // The port is combined with the upper half of the magic cookie: 7001 is 0x1B59 and goes out
      // as 0x3A4B.
      const uint16_t port = from.port ^ 0x2112;
      const uint32_t address = from.address ^ 0x2112A442;
      const uint8_t attribute[] = {0x00, 0x20, 0x00, 0x08, 0x00, 0x01, uint8_t(port >> 8), uint8_t(port),
                                   uint8_t(address >> 24), uint8_t(address >> 16), uint8_t(address >> 8),
                                   uint8_t(address)};
      answer.insert(answer.end(), attribute, attribute + sizeof(attribute));
      socket_.Send(from, answer.data(), answer.size());
      ++answered;
    }
    return answered;
  }

 private:
  netplay::UdpTransport socket_;
};

}  // namespace pugil::online::testing_support
