// The console's socket and XNet calls over the host's sockets. Addresses in guest memory are the console's
// sockaddr_in: family (16 bits, 2), port and IPv4 address in network order, eight zero bytes.
#include "runtime/console/net/sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "guest/console/net/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::console_sockets {
namespace {

thread_local uint32_t t_last_error = 0;

struct SocketTable {
  std::mutex mutex;
  std::map<uint32_t, int> sockets;  // guest handle -> host socket
  uint32_t next = 0x100;
};

SocketTable& Table() {
  static SocketTable table;
  return table;
}

uint32_t Fail(uint32_t error) {
  t_last_error = error;
  return 0xFFFFFFFFu;
}

uint32_t FailErrno() { return Fail(WsaErrorOf(errno)); }

// The console's socket address at `address` as the host's.
sockaddr_in ReadAddress(const uint8_t* base, uint32_t address) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(vela::Load16(base, address + 2));
  a.sin_addr.s_addr = htonl(vela::Load32(base, address + 4));
  return a;
}

void WriteAddress(uint8_t* base, uint32_t address, const sockaddr_in& a) {
  vela::GuestFill(base, address, 0, 16);
  vela::Store16(base, address, 2);
  vela::Store16(base, address + 2, ntohs(a.sin_port));
  vela::Store32(base, address + 4, ntohl(a.sin_addr.s_addr));
}

// The host socket of a guest handle; sets WSAENOTSOCK when there is none.
int Resolve(uint32_t handle) {
  const int fd = HostSocket(handle);
  if (fd < 0) t_last_error = kNotSocket;
  return fd;
}

// Guest bytes and a host buffer of the same length (guest memory is not contiguous across 0xE0000000).
std::vector<uint8_t> Read(const uint8_t* base, uint32_t address, uint32_t size) {
  std::vector<uint8_t> bytes(size);
  if (size) vela::GuestRead(base, address, bytes.data(), size);
  return bytes;
}

// One datagram or stream read into guest memory. A datagram larger than the buffer is an error (WSAEMSGSIZE)
// as on the console, with the buffer filled; a stream read is simply short.
uint32_t Receive(uint8_t* base, int fd, uint32_t buffer, uint32_t size, uint32_t from, uint32_t from_size) {
  std::vector<uint8_t> bytes(size);
  sockaddr_in sender{};
  iovec io{bytes.data(), bytes.size()};
  msghdr message{};
  message.msg_name = &sender;
  message.msg_namelen = sizeof(sender);
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  const ssize_t n = ::recvmsg(fd, &message, 0);
  if (n < 0) return FailErrno();
  if (n > 0) vela::GuestWrite(base, buffer, bytes.data(), uint32_t(n));
  if (from) {
    WriteAddress(base, from, sender);
    if (from_size) vela::Store32(base, from_size, 16);
  }
  if (message.msg_flags & MSG_TRUNC) return Fail(kMessageSize);
  return uint32_t(n);
}

}  // namespace

uint32_t WsaErrorOf(int host_errno) {
  switch (host_errno) {
    case EAGAIN: return kWouldBlock;
    case EINPROGRESS: return 10036;
    case EALREADY: return 10037;
    case EBADF:
    case ENOTSOCK: return kNotSocket;
    case EMSGSIZE: return kMessageSize;
    case EADDRINUSE: return 10048;
    case EADDRNOTAVAIL: return 10049;
    case ENETUNREACH: return 10051;
    case ECONNRESET: return 10054;
    case EISCONN: return 10056;
    case ENOTCONN: return 10057;
    case ECONNREFUSED: return 10061;
    case EHOSTUNREACH: return 10065;
    case EAFNOSUPPORT: return kNoFamily;
    case EPROTONOSUPPORT: return kNoProtocol;
    default: return kInvalidArgument;
  }
}

uint32_t LastError() { return t_last_error; }

int HostSocket(uint32_t handle) {
  SocketTable& table = Table();
  std::lock_guard lock(table.mutex);
  const auto it = table.sockets.find(handle);
  return it == table.sockets.end() ? -1 : it->second;
}

void CloseAll() {
  SocketTable& table = Table();
  std::lock_guard lock(table.mutex);
  for (const auto& [handle, fd] : table.sockets) ::close(fd);
  table.sockets.clear();
}

}  // namespace guest::console_sockets

namespace guest {

namespace cs = console_sockets;

// XNetStartup: r3 the start-up parameters; r3 = 0. The host's network needs no start.
PPC_FUNC(Console_XNetStartup) { ctx.r3.u64 = 0; }

// XOnlineStartup: r3 = 0.
PPC_FUNC(Console_XOnlineStartup) { ctx.r3.u64 = 0; }

// XOnlineCleanup: r3 = 0.
PPC_FUNC(Console_XOnlineCleanup) { ctx.r3.u64 = 0; }

// XNetGetTitleXnAddr: r3 the 36-byte console address; fills it with the loopback address (no online part)
// and answers its flags.
PPC_FUNC(Console_XNetGetTitleXnAddr) {
  const uint32_t record = ctx.r3.u32;
  vela::GuestFill(base, record, 0, 36);
  vela::Store32(base, record, INADDR_LOOPBACK);
  ctx.r3.u64 = cs::kTitleAddressFlags;
}

// XNetXnAddrToInAddr: r3 console address, r4 key id, r5 address of the IPv4 result; the address the record
// carries (its first word), r3 = 0.
PPC_FUNC(Console_XNetXnAddrToInAddr) {
  vela::Store32(base, ctx.r5.u32, vela::Load32(base, ctx.r3.u32));
  ctx.r3.u64 = 0;
}

// XNetInAddrToXnAddr: r3 IPv4 address, r4 console address result, r5 key id result or 0; a record carrying the
// address, r3 = 0.
PPC_FUNC(Console_XNetInAddrToXnAddr) {
  vela::GuestFill(base, ctx.r4.u32, 0, 36);
  vela::Store32(base, ctx.r4.u32, ctx.r3.u32);
  if (ctx.r5.u32) vela::GuestFill(base, ctx.r5.u32, 0, 8);
  ctx.r3.u64 = 0;
}

// XNetGetConnectStatus: r3 IPv4 address; r3 = 2 (connected): the host's network needs no key exchange.
PPC_FUNC(Console_XNetGetConnectStatus) { ctx.r3.u64 = 2; }

// socket: r3 family, r4 type (1 stream, 2 datagram), r5 protocol (0, 6, 17 or the console's VDP 254);
// r3 = the handle, or -1.
PPC_FUNC(Console_socket) {
  const uint32_t family = ctx.r3.u32, type = ctx.r4.u32, protocol = ctx.r5.u32;
  if (family != 2) {
    ctx.r3.u64 = cs::Fail(cs::kNoFamily);
    return;
  }
  int host_type = 0, host_protocol = 0;
  if (type == 1 && (protocol == 0 || protocol == IPPROTO_TCP)) {
    host_type = SOCK_STREAM;
    host_protocol = IPPROTO_TCP;
  } else if (type == 2 && (protocol == 0 || protocol == IPPROTO_UDP || protocol == cs::kVdpProtocol)) {
    host_type = SOCK_DGRAM;
    host_protocol = IPPROTO_UDP;
  } else {
    ctx.r3.u64 = cs::Fail(cs::kNoProtocol);
    return;
  }
  const int fd = ::socket(AF_INET, host_type | SOCK_CLOEXEC, host_protocol);
  if (fd < 0) {
    ctx.r3.u64 = cs::FailErrno();
    return;
  }
  cs::SocketTable& table = cs::Table();
  std::lock_guard lock(table.mutex);
  const uint32_t handle = table.next++;
  table.sockets[handle] = fd;
  ctx.r3.u64 = handle;
}

// closesocket: r3 handle; r3 = 0, or -1 for a handle that is not open.
PPC_FUNC(Console_closesocket) {
  cs::SocketTable& table = cs::Table();
  std::lock_guard lock(table.mutex);
  const auto it = table.sockets.find(ctx.r3.u32);
  if (it == table.sockets.end()) {
    ctx.r3.u64 = cs::Fail(cs::kNotSocket);
    return;
  }
  ::close(it->second);
  table.sockets.erase(it);
  ctx.r3.u64 = 0;
}

// ioctlsocket: r3 handle, r4 command, r5 address of the argument word. FIONBIO switches non-blocking mode on
// for a non-zero word; FIONREAD stores the bytes waiting. Other commands are refused.
PPC_FUNC(Console_ioctlsocket) {
  const int fd = cs::Resolve(ctx.r3.u32);
  const uint32_t command = ctx.r4.u32, argument = ctx.r5.u32;
  if (fd < 0) {
    ctx.r3.u64 = 0xFFFFFFFFu;
    return;
  }
  if (command == cs::kFionbio) {
    const int flags = ::fcntl(fd, F_GETFL);
    const bool on = vela::Load32(base, argument) != 0;
    const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    ctx.r3.u64 = flags < 0 || ::fcntl(fd, F_SETFL, wanted) < 0 ? cs::FailErrno() : 0;
    return;
  }
  if (command == cs::kFionread) {
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) < 0) {
      ctx.r3.u64 = cs::FailErrno();
      return;
    }
    vela::Store32(base, argument, uint32_t(waiting));
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = cs::Fail(cs::kInvalidArgument);
}

// bind: r3 handle, r4 socket address, r5 its length; r3 = 0 or -1.
PPC_FUNC(Console_bind) {
  const int fd = cs::Resolve(ctx.r3.u32);
  if (fd < 0 || ctx.r5.u32 < 16) {
    ctx.r3.u64 = fd < 0 ? 0xFFFFFFFFu : cs::Fail(cs::kInvalidArgument);
    return;
  }
  const sockaddr_in a = cs::ReadAddress(base, ctx.r4.u32);
  ctx.r3.u64 = ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) < 0 ? cs::FailErrno() : 0;
}

// connect: r3 handle, r4 socket address, r5 its length; r3 = 0 or -1 (a non-blocking stream socket answers -1
// with WSAEWOULDBLOCK while it connects).
PPC_FUNC(Console_connect) {
  const int fd = cs::Resolve(ctx.r3.u32);
  if (fd < 0 || ctx.r5.u32 < 16) {
    ctx.r3.u64 = fd < 0 ? 0xFFFFFFFFu : cs::Fail(cs::kInvalidArgument);
    return;
  }
  const sockaddr_in a = cs::ReadAddress(base, ctx.r4.u32);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof(a)) < 0) {
    ctx.r3.u64 = errno == EINPROGRESS ? cs::Fail(cs::kWouldBlock) : cs::FailErrno();
    return;
  }
  ctx.r3.u64 = 0;
}

// recvfrom: r3 handle, r4 buffer, r5 its size, r6 flags, r7 sender address result or 0, r8 address of its
// length word or 0; r3 = the bytes received, or -1.
PPC_FUNC(Console_recvfrom) {
  const int fd = cs::Resolve(ctx.r3.u32);
  ctx.r3.u64 = fd < 0 ? 0xFFFFFFFFu : cs::Receive(base, fd, ctx.r4.u32, ctx.r5.u32, ctx.r7.u32, ctx.r8.u32);
}

// sendto: r3 handle, r4 data, r5 length, r6 flags, r7 destination address, r8 its length; r3 = the bytes sent,
// or -1.
PPC_FUNC(Console_sendto) {
  const int fd = cs::Resolve(ctx.r3.u32);
  if (fd < 0 || ctx.r8.u32 < 16) {
    ctx.r3.u64 = fd < 0 ? 0xFFFFFFFFu : cs::Fail(cs::kInvalidArgument);
    return;
  }
  const std::vector<uint8_t> bytes = cs::Read(base, ctx.r4.u32, ctx.r5.u32);
  const sockaddr_in a = cs::ReadAddress(base, ctx.r7.u32);
  const ssize_t n = ::sendto(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&a),
                             sizeof(a));
  ctx.r3.u64 = n < 0 ? cs::FailErrno() : uint32_t(n);
}

// WSAGetLastError: r3 = the calling thread's last socket error.
PPC_FUNC(Console_WSAGetLastError) { ctx.r3.u64 = cs::LastError(); }

}  // namespace guest

namespace vela::imports {

namespace cs = guest::console_sockets;

// inet_addr: r3 dotted IPv4 text; r3 = the address in network order, or 0xFFFFFFFF when the text is not one.
PPC_FUNC(__imp__NetDll_inet_addr) {
  std::string text;
  for (uint32_t p = ctx.r3.u32; text.size() < 64; ++p) {
    const char c = char(vela::Load8(base, p));
    if (!c) break;
    text.push_back(c);
  }
  in_addr a{};
  ctx.r3.u64 = text.size() < 64 && ::inet_pton(AF_INET, text.c_str(), &a) == 1 ? ntohl(a.s_addr) : 0xFFFFFFFFu;
}

// listen: r3 handle, r4 backlog; r3 = 0 or -1.
PPC_FUNC(__imp__NetDll_listen) {
  const int fd = cs::Resolve(ctx.r3.u32);
  if (fd < 0) {
    ctx.r3.u64 = 0xFFFFFFFFu;
    return;
  }
  const int backlog = ctx.r4.s32 < 0 ? SOMAXCONN : ctx.r4.s32;
  ctx.r3.u64 = ::listen(fd, backlog) < 0 ? cs::FailErrno() : 0;
}

// recv: r3 handle, r4 buffer, r5 its size, r6 flags; r3 = the bytes received, or -1.
PPC_FUNC(__imp__NetDll_recv) {
  const int fd = cs::Resolve(ctx.r3.u32);
  ctx.r3.u64 = fd < 0 ? 0xFFFFFFFFu : cs::Receive(base, fd, ctx.r4.u32, ctx.r5.u32, 0, 0);
}

// send: r3 handle, r4 data, r5 length, r6 flags; r3 = the bytes sent, or -1.
PPC_FUNC(__imp__NetDll_send) {
  const int fd = cs::Resolve(ctx.r3.u32);
  if (fd < 0) {
    ctx.r3.u64 = 0xFFFFFFFFu;
    return;
  }
  const std::vector<uint8_t> bytes = cs::Read(base, ctx.r4.u32, ctx.r5.u32);
  const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  ctx.r3.u64 = n < 0 ? cs::FailErrno() : uint32_t(n);
}

}  // namespace vela::imports
