// What the transport's tests share: the area's routines and the console's socket calls installed, the
// engine routines they call stubbed, a transport record and socket heads in synthetic memory.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <initializer_list>
#include <vector>

#include "guest/console/net/routines.h"
#include "guest/network/transport/routines.h"
#include "guest/network/transport/transport.h"
#include "runtime/console/net/sockets.h"
#include "tests/support/guest_fixture.h"

namespace transport_test {

namespace addr = guest::addr;
namespace nt = guest::net_transport;

inline constexpr uint32_t kTransport = 0x40000000u;
inline constexpr uint32_t kHeadA = 0x40001000u, kHeadB = 0x40002000u;
inline constexpr uint32_t kScratch = 0x40003000u;

class TransportTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::network_transport);
    InstallTable(guest::routine_lists::console_net);
    for (const uint32_t a : {addr::Timer_Start, addr::Timer_LapMilliseconds, addr::FormatString, addr::NetHost_Service,
                             addr::NetTransport_Pump})
      Stub(a);
  }
  void TearDown() override {
    guest::console_sockets::CloseAll();
    GuestTest::TearDown();
  }
  uint32_t Call(uint32_t target, const std::vector<uint64_t>& args) {
    return CallWith(target, args);
  }
  int32_t SignedCall(uint32_t target, const std::vector<uint64_t>& args) { return int32_t(Call(target, args)); }
  // A registered transport in the given state.
  void PutTransport(int32_t state) {
    PutU32(nt::kTransportWord, kTransport);
    PutU32(kTransport + nt::tr::kState, uint32_t(state));
  }
  // A head with no socket.
  void PutHead(uint32_t head, uint32_t flags) {
    PutU32(head + nt::head::kFlags, flags);
    PutU32(head + nt::head::kHandle, nt::kNoSocket);
  }
  // The stack, which routines with frames write.
  static std::pair<uint32_t, uint32_t> Stack() { return {kStackTop - kStackSize, kStackSize}; }
};

inline void PutSocketAddress(uint8_t* base, uint32_t at, uint32_t address, uint16_t port) {
  vela::GuestFill(base, at, 0, 16);
  vela::Store16(base, at, 2);
  vela::Store16(base, at + 2, port);
  vela::Store32(base, at + 4, address);
}

}  // namespace transport_test
