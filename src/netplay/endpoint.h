// A UDP endpoint of the online match: an IPv4 address and a port, both in host byte order. They are swapped to
// network order only at the socket calls.
#pragma once

#include <cstdint>

namespace pugil::netplay {

struct Endpoint {
  uint32_t address = 0;  // 127.0.0.1 is 0x7F000001
  uint16_t port = 0;

  friend bool operator==(const Endpoint&, const Endpoint&) = default;
};

}  // namespace pugil::netplay
