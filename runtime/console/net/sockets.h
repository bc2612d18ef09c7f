// The console's socket library, stood in for by the host's own sockets. Guest handles are small numbers of
// this library's own; each stands for one host socket. A VDP socket (protocol 254) is a plain UDP socket: the
// game frames its datagrams itself. Errors are the console's Winsock codes, kept per thread for
// WSAGetLastError.
#pragma once

#include <cstdint>

namespace guest::console_sockets {

// Winsock error codes the stand-in answers with.
inline constexpr uint32_t kWouldBlock = 10035;      // WSAEWOULDBLOCK
inline constexpr uint32_t kNotSocket = 10038;       // WSAENOTSOCK
inline constexpr uint32_t kMessageSize = 10040;     // WSAEMSGSIZE
inline constexpr uint32_t kInvalidArgument = 10022;  // WSAEINVAL
inline constexpr uint32_t kNoProtocol = 10043;      // WSAEPROTONOSUPPORT
inline constexpr uint32_t kNoFamily = 10047;        // WSAEAFNOSUPPORT

// The console's ioctlsocket commands.
inline constexpr uint32_t kFionbio = 0x8004667Eu;
inline constexpr uint32_t kFionread = 0x4004667Fu;

inline constexpr uint32_t kInvalidSocket = 0xFFFFFFFFu;
inline constexpr uint32_t kVdpProtocol = 254;

// The title address flags the stand-in reports: an Ethernet address given statically, not online.
inline constexpr uint32_t kTitleAddressFlags = 0x06;

// The Winsock code of a host errno.
uint32_t WsaErrorOf(int host_errno);
// The last error of the calling thread, as WSAGetLastError answers.
uint32_t LastError();
// The host socket behind a guest handle, or -1.
int HostSocket(uint32_t handle);
// Closes every socket still open (the end of a test, or of the program).
void CloseAll();

}  // namespace guest::console_sockets
