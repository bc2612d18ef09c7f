// The console's socket calls over the host's sockets, on 127.0.0.1 only: datagrams both ways, a datagram too
// long for the buffer, a closed handle, the non-blocking switch and the address conversions.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <vector>

#include "guest/console/net/routines.h"
#include "runtime/console/net/sockets.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace cs = guest::console_sockets;

// The areas are spaced so that the offsets used below never meet: datagram data reaches kBuffer +
// 0x240, and the address records at kAddress + 0x40 and + 0x80 end before kWord.
constexpr uint32_t kBuffer = 0x40000000u, kAddress = 0x40002000u, kWord = 0x40002100u, kText = 0x40002200u;

class ConsoleSocketTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::console_net);
  }
  void TearDown() override {
    // Most tests leave their sockets open, so they are closed here, while the guest fixture still
    // stands, and no bound port or waiting datagram reaches the next test.
    cs::CloseAll();
    GuestTest::TearDown();
  }
  uint32_t Call(uint32_t target, const std::vector<uint64_t>& args) {
    return CallWith(target, args);
  }
  // A datagram socket bound to 127.0.0.1 on a port the host picks; the port.
  uint16_t BoundDatagram(uint32_t& handle) {
    handle = Call(addr::Console_socket, {2, 2, cs::kVdpProtocol});
    EXPECT_NE(handle, cs::kInvalidSocket);
    // Port 0 asks the host to pick a free port, so tests running at the same time cannot collide.
    // Each call writes the same record at kAddress, so a destination put there earlier is lost.
    PutLoopback(kAddress, 0);
    EXPECT_EQ(Call(addr::Console_bind, {handle, kAddress, 16}), 0u);
    sockaddr_in a{};
    socklen_t size = sizeof(a);
    // The picked port is known to the host only, hence the query on the host's own descriptor.
    // EXPECT is used because ASSERT cannot return from a function that gives a value.
    EXPECT_EQ(getsockname(cs::HostSocket(handle), reinterpret_cast<sockaddr*>(&a), &size), 0);
    return ntohs(a.sin_port);
  }
  // Writes the 16-byte address record: family 2 at 0, port at 2, address at 4 and eight zero
  // bytes. Guest words are stored high byte first, which is network order too, so neither port nor
  // address is swapped.
  void PutLoopback(uint32_t at, uint16_t port) {
    PutU16(at, 2);
    PutU16(at + 2, port);
    PutU32(at + 4, 0x7F000001u);
    PutU64(at + 8, 0);
  }
};

TEST_F(ConsoleSocketTest, TwoDatagramSocketsExchangeBytesAndTheSenderIsReported) {
  uint32_t a = 0, b = 0;
  const uint16_t port_a = BoundDatagram(a), port_b = BoundDatagram(b);
  PutBytes(kBuffer, {1, 2, 3, 4, 5});
  // Written after both binds, since each of them puts a port 0 record at kAddress.
  PutLoopback(kAddress, port_b);
  EXPECT_EQ(Call(addr::Console_sendto, {a, kBuffer, 5, 0, kAddress, 16}), 5u);
  // The size word goes in as the room for the sender's address and must still read 16 after the
  // call.
  PutU32(kWord, 16);
  // Received 0x100 above the sent bytes, so the comparison below cannot be met by the sender's own
  // copy.
  EXPECT_EQ(Call(addr::Console_recvfrom, {b, kBuffer + 0x100, 64, 0, kAddress + 0x40, kWord}), 5u);
  EXPECT_EQ(Bytes(kBuffer + 0x100, 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(U16(kAddress + 0x40), 2u);
  EXPECT_EQ(U16(kAddress + 0x42), port_a);
  EXPECT_EQ(U32(kAddress + 0x44), 0x7F000001u);
  EXPECT_EQ(U32(kWord), 16u);
}

TEST_F(ConsoleSocketTest, ADatagramTooLongForTheBufferIsAMessageSizeError) {
  uint32_t a = 0, b = 0;
  BoundDatagram(a);
  const uint16_t port_b = BoundDatagram(b);
  std::vector<uint8_t> big(100, 0x5A);
  PutBytes(kBuffer, big);
  PutLoopback(kAddress, port_b);
  EXPECT_EQ(Call(addr::Console_sendto, {a, kBuffer, 100, 0, kAddress, 16}), 100u);
  // Room for 10 of the 100 bytes. The two zeros at the end are null pointers: the caller does not
  // ask who sent the datagram.
  EXPECT_EQ(Call(addr::Console_recvfrom, {b, kBuffer + 0x200, 10, 0, 0, 0}), cs::kInvalidSocket);
  EXPECT_EQ(Call(addr::Console_WSAGetLastError, {}), cs::kMessageSize);
  EXPECT_EQ(U8(kBuffer + 0x200 + 9), 0x5A);  // the buffer is filled, as the console does
  // Guest memory starts zeroed and the sent bytes end at kBuffer + 0x64, so a zero here shows that
  // nothing was written past the 10 bytes of room.
  EXPECT_EQ(U8(kBuffer + 0x200 + 10), 0);
}

TEST_F(ConsoleSocketTest, NonBlockingReceiveWithNothingWaitingWouldBlock) {
  uint32_t a = 0;
  BoundDatagram(a);
  // A word other than zero switches blocking off; with the socket still blocking, the receive
  // below would wait for ever, as nobody sends.
  PutU32(kWord, 1);
  EXPECT_EQ(Call(addr::Console_ioctlsocket, {a, cs::kFionbio, kWord}), 0u);
  EXPECT_EQ(Call(addr::Console_recvfrom, {a, kBuffer, 64, 0, 0, 0}), cs::kInvalidSocket);
  EXPECT_EQ(Call(addr::Console_WSAGetLastError, {}), cs::kWouldBlock);
  EXPECT_EQ(Call(addr::Console_ioctlsocket, {a, cs::kFionread, kWord}), 0u);
  // The word held 1 from the switch above, so the zero was written by the call: no bytes are
  // waiting.
  EXPECT_EQ(U32(kWord), 0u);
  EXPECT_EQ(Call(addr::Console_ioctlsocket, {a, 1, kWord}), cs::kInvalidSocket);
  EXPECT_EQ(Call(addr::Console_WSAGetLastError, {}), cs::kInvalidArgument);
}

TEST_F(ConsoleSocketTest, AClosedHandleIsNoSocket) {
  uint32_t a = 0;
  BoundDatagram(a);
  EXPECT_EQ(Call(addr::Console_closesocket, {a}), 0u);
  EXPECT_EQ(cs::HostSocket(a), -1);
  // Every call that takes a handle must report the same error for a closed one. For bind, kAddress
  // still holds the good record from BoundDatagram, so the handle alone is at fault.
  struct Case {
    uint32_t target;
    std::vector<uint64_t> args;
  };
  for (const Case& c : std::vector<Case>{Case{addr::Console_closesocket, {a}}, Case{addr::Console_recvfrom, {a, kBuffer, 64, 0, 0, 0}},
                        Case{addr::Console_sendto, {a, kBuffer, 4, 0, kAddress, 16}},
                        Case{addr::Console_bind, {a, kAddress, 16}}, Case{addr::Console_ioctlsocket, {a, cs::kFionbio, kWord}},
                        Case{addr::NetDll_recv, {a, kBuffer, 64, 0}}, Case{addr::NetDll_send, {a, kBuffer, 4, 0}},
                        Case{addr::NetDll_listen, {a, 5}}}) {
    EXPECT_EQ(Call(c.target, c.args), cs::kInvalidSocket) << std::hex << c.target;
    EXPECT_EQ(Call(addr::Console_WSAGetLastError, {}), cs::kNotSocket);
  }
}

TEST_F(ConsoleSocketTest, SocketRefusesOtherFamiliesAndProtocols) {
  EXPECT_EQ(Call(addr::Console_socket, {23, 2, 17}), cs::kInvalidSocket);
  EXPECT_EQ(Call(addr::Console_WSAGetLastError, {}), cs::kNoFamily);
  // Protocol 6 is refused for socket type 2 only: the same number with type 1 gives a stream
  // socket below.
  EXPECT_EQ(Call(addr::Console_socket, {2, 2, 6}), cs::kInvalidSocket);
  EXPECT_EQ(Call(addr::Console_WSAGetLastError, {}), cs::kNoProtocol);
  const uint32_t stream = Call(addr::Console_socket, {2, 1, 6});
  EXPECT_NE(stream, cs::kInvalidSocket);
  EXPECT_NE(cs::HostSocket(stream), -1);
}

TEST_F(ConsoleSocketTest, AStreamSocketListensAcceptsAConnectAndCarriesBytes) {
  // The client runs through the console's calls and the accepted end through the host's, so each
  // direction is checked against a real peer. The steps are ASSERTs because accept and recv would
  // block if one before them had failed.
  const uint32_t server = Call(addr::Console_socket, {2, 1, 6});
  PutLoopback(kAddress, 0);
  ASSERT_EQ(Call(addr::Console_bind, {server, kAddress, 16}), 0u);
  ASSERT_EQ(Call(addr::NetDll_listen, {server, 0x7FFFFFFF}), 0u);
  sockaddr_in a{};
  socklen_t size = sizeof(a);
  ASSERT_EQ(getsockname(cs::HostSocket(server), reinterpret_cast<sockaddr*>(&a), &size), 0);
  const uint32_t client = Call(addr::Console_socket, {2, 1, 6});
  PutLoopback(kAddress, ntohs(a.sin_port));
  // One thread is enough: the host completes the connection into the listening socket's queue, so
  // connect returns before accept is called.
  ASSERT_EQ(Call(addr::Console_connect, {client, kAddress, 16}), 0u);
  PutBytes(kBuffer, {9, 8, 7});
  EXPECT_EQ(Call(addr::NetDll_send, {client, kBuffer, 3, 0}), 3u);
  const int accepted = accept(cs::HostSocket(server), nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  uint8_t got[3] = {};
  // A stream may hand over its bytes in pieces; MSG_WAITALL waits for all three.
  EXPECT_EQ(recv(accepted, got, 3, MSG_WAITALL), 3);
  EXPECT_EQ(got[0], 9);
  EXPECT_EQ(send(accepted, got, 2, 0), 2);
  // A receive returns what has arrived, here 2 bytes, and does not wait to fill its room of 16.
  EXPECT_EQ(Call(addr::NetDll_recv, {client, kBuffer + 0x10, 16, 0}), 2u);
  EXPECT_EQ(Bytes(kBuffer + 0x10, 2), (std::vector<uint8_t>{9, 8}));
  // This descriptor came from the host's accept, not from a console call, so no console handle
  // stands for it and the test closes it itself.
  close(accepted);
}

TEST_F(ConsoleSocketTest, AddressTextAndConsoleAddresses) {
  PutString(kText, "127.0.0.1");
  EXPECT_EQ(Call(addr::NetDll_inet_addr, {kText}), 0x7F000001u);
  PutString(kText, "not an address");
  // Text that is no address gives all ones, the usual error value of inet_addr.
  EXPECT_EQ(Call(addr::NetDll_inet_addr, {kText}), 0xFFFFFFFFu);
  EXPECT_EQ(Call(addr::Console_XNetGetTitleXnAddr, {kAddress}), cs::kTitleAddressFlags);
  EXPECT_EQ(U32(kAddress), 0x7F000001u);
  // An address other than the title's own 0x7F000001, so a conversion that merely gave back the
  // local address would fail. The record made here is turned back into the same number by the next
  // call.
  EXPECT_EQ(Call(addr::Console_XNetInAddrToXnAddr, {0x7F000002u, kAddress + 0x40, kAddress + 0x80}), 0u);
  EXPECT_EQ(U32(kAddress + 0x40), 0x7F000002u);
  EXPECT_EQ(Call(addr::Console_XNetXnAddrToInAddr, {kAddress + 0x40, 0, kWord}), 0u);
  EXPECT_EQ(U32(kWord), 0x7F000002u);
  EXPECT_EQ(Call(addr::Console_XNetGetConnectStatus, {0x7F000001u}), 2u);
  EXPECT_EQ(Call(addr::Console_XNetStartup, {kBuffer}), 0u);
  EXPECT_EQ(Call(addr::Console_XOnlineStartup, {}), 0u);
  EXPECT_EQ(Call(addr::Console_XOnlineCleanup, {}), 0u);
}

}  // namespace
