// The game's VDP sockets (protocol 254), carried over the match's lobby link instead of a console network. The
// hooks give out handles of their own, remember each socket's bound port, hand datagrams sent to the lobby peer to
// the link and deliver what arrives to the socket bound to its destination port. Datagrams are only ever
// exchanged with the peer of the current lobby session: a routed socket sends nowhere else and every datagram it
// receives comes from that peer. No datagram for the guest's virtual 10.83.0.0/16 network reaches a real socket.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/vela/ppc/context.h"
#include "src/player_match_net_hook/net_hooks.h"

namespace pugil {

// One tunnelled guest datagram.
struct LobbyDatagram {
  uint16_t source_port = 0;
  uint16_t destination_port = 0;
  std::vector<uint8_t> payload;
};

// Where tunnelled datagrams leave and enter the guest socket table.
class LobbyLink {
 public:
  virtual ~LobbyLink() = default;
  virtual bool Send(const LobbyDatagram& datagram) = 0;
  virtual bool Receive(LobbyDatagram& datagram) = 0;
};

namespace player_match_net {

// The link the routed sockets use (the match's lobby multiplexer); null: nothing leaves or arrives.
void SetGuestLobbyLink(LobbyLink* link);

inline constexpr uint32_t kVdpProtocol = 254;
inline constexpr uint32_t kFirstRoutedHandle = 0x5D500001u;
inline constexpr size_t kRoutedQueueLimit = 128;
inline constexpr uint32_t kWouldBlock = 10035;

// The first 16 bytes as lowercase hexadecimal.
std::string HexHead(const uint8_t* data, size_t length);

void Socket(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void Close(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void SocketIoctlHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void Bind(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void Connect(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void RecvFrom(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void SendTo(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);
void SocketLastErrorHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced);

}  // namespace player_match_net
}  // namespace pugil
