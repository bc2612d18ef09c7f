/*
 * Keeps a table of routed sockets and moves their datagrams between guest memory and the lobby
 * link. Socket adds an entry, Bind gives it a port, SendTo passes data to the link, RecvFrom sorts
 * arrivals into per-socket queues and takes one from its own, and Close drops the entry. A handle
 * that is not in the table falls through to the replaced routine, except for sends to virtual
 * addresses. The table, its queues and the link pointer share one mutex; the pending error code is
 * kept per thread.
 */
#include "src/player_match_net_hook/guest_sockets.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "runtime/vela/ppc/memory.h"
#include "src/player_match_hook/hook_log.h"
#include "src/online/service_texts.h"
#include "src/player_match_hook/session_records.h"

namespace pugil::player_match_net {
namespace {

constexpr const char* kSource = "src/player_match_net_hook";

struct RoutedSocket {
  uint16_t port = 0;
  std::deque<LobbyDatagram> queue;
};

struct GuestSocketTable {
  std::mutex mutex;
  uint32_t next_handle = kFirstRoutedHandle;
  uint32_t session_key = 0;
  std::map<uint32_t, RoutedSocket> sockets;
  LobbyLink* link = nullptr;
};

GuestSocketTable& Table() {
  static GuestSocketTable table;
  return table;
}

thread_local uint32_t t_error = 0;
uint64_t g_received = 0;
uint64_t g_sent = 0;

template <typename... Args>
void Log(const NetHookImage& image, const char* routine, int line, fmt::format_string<Args...> format,
         Args&&... args) {
  player_match::HookLog(kSource, image.hooks_name, routine, line, format, std::forward<Args>(args)...);
}

// Packets 1 to 8 are logged, then 256, 512 and so on, which keeps steady traffic from flooding the
// log.
bool Logged(uint64_t n) { return n <= 8 || n % 256 == 0; }

bool IsRouted(uint32_t handle) {
  GuestSocketTable& table = Table();
  std::lock_guard lock(table.mutex);
  return table.sockets.count(handle) != 0;
}

// Datagrams of an earlier lobby session are never delivered. Called under the table mutex.
void CheckSessionKey(GuestSocketTable& table, const LobbyPeerIdentity& peer) {
  // No valid peer counts as key 0, so losing the session empties the queues as well. The sockets
  // themselves stay open and keep their ports.
  const uint32_t key = peer.valid ? peer.session_key : 0;
  if (key == table.session_key) return;
  table.session_key = key;
  for (auto& [handle, socket] : table.sockets) socket.queue.clear();
}

struct SocketAddress {
  uint32_t address = 0;
  uint16_t port = 0;
};

// Reads the port at +2 and the address at +4 of a guest socket address. A null record gives
// address 0 and port 0.
SocketAddress ReadAddress(const uint8_t* base, uint32_t record) {
  if (record == 0) return {};
  return {vela::Load32(base, record + 4), vela::Load16(base, record + 2)};
}

}  // namespace

// The table does not own the link. Send and Receive are called only under this mutex, so once this
// returns no call into the previous link is still running. A link must not call back into this
// table from either method, or it would deadlock.
void SetGuestLobbyLink(LobbyLink* link) {
  GuestSocketTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.link = link;
}

std::string HexHead(const uint8_t* data, size_t length) {
  return online::HexEncode(data, std::min<size_t>(length, 16));
}

void Socket(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced) {
  const uint32_t type = ctx.r4.u32;
  const uint32_t protocol = ctx.r5.u32;
  // Other protocols, and all sockets while the net hooks are inactive, stay with the console
  // routine and never enter the table.
  if (protocol != kVdpProtocol || !NetHooksActive()) {
    replaced(ctx, base);
    return;
  }
  uint32_t handle = 0;
  {
    GuestSocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    // Handles count up from 0x5D500001 and closing one does not free its number, so a stale handle
    // does not reach a newer socket.
    handle = table.next_handle++;
    table.sockets.emplace(handle, RoutedSocket{});
  }
  ctx.r3.u64 = handle;
  Log(image, "Socket", __LINE__, "player_match socket create handle={:08X} type={} protocol={}", handle, type,
      protocol);
}

void Close(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced) {
  const uint32_t handle = ctx.r3.u32;
  bool erased = false;
  {
    GuestSocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    // Erasing also discards datagrams still queued. The lock covers only the table access, so the
    // replaced routine and the log run without it.
    erased = table.sockets.erase(handle) != 0;
  }
  if (!erased) {
    replaced(ctx, base);
    return;
  }
  ctx.r3.u64 = 0;
  Log(image, "Close", __LINE__, "player_match socket close handle={:08X}", handle);
}

void SocketIoctlHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage&, vela::PPCFunc* replaced) {
  if (!IsRouted(ctx.r3.u32)) {
    replaced(ctx, base);
    return;
  }
  // Every request on a routed socket reports success without being examined. RecvFrom returns at
  // once when nothing is queued, so there is no blocking mode to remember.
  ctx.r3.u64 = 0;
}

void Bind(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced) {
  const uint32_t handle = ctx.r3.u32;
  const uint16_t port = ReadAddress(base, ctx.r4.u32).port;
  bool bound = false;
  {
    GuestSocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    const auto it = table.sockets.find(handle);
    if (it != table.sockets.end()) {
      // This port decides which arrivals the socket gets and is the source port of what it sends.
      it->second.port = port;
      bound = true;
    }
  }
  if (!bound) {
    replaced(ctx, base);
    return;
  }
  ctx.r3.u64 = 0;
  Log(image, "Bind", __LINE__, "player_match socket bind handle={:08X} port={}", handle, port);
}

void Connect(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced) {
  const uint32_t handle = ctx.r3.u32;
  const uint32_t record = ctx.r4.u32;
  if (!IsRouted(handle)) {
    replaced(ctx, base);
    return;
  }
  // Connecting records nothing: each SendTo names its own destination.
  ctx.r3.u64 = 0;
  Log(image, "Connect", __LINE__, "player_match socket connect handle={:08X} address={}", handle,
      record ? Ipv4Text(ReadAddress(base, record).address) : std::string("-"));
}

void SendTo(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced) {
  const uint32_t handle = ctx.r3.u32;
  const uint32_t buffer = ctx.r4.u32;
  const uint32_t length = ctx.r5.u32;
  const SocketAddress to = ReadAddress(base, ctx.r7.u32);
  if (!IsRouted(handle)) {
    // The guest's virtual network exists only inside the lobby link: a datagram addressed to it never goes out
    // of a real socket, where 10.83.x.y would name some other machine.
    if (player_match::IsVirtualGuestAddress(to.address)) {
      ctx.r3.u64 = length;
      Log(image, "SendTo", __LINE__, "player_match socket unrouted send dropped handle={:08X} to={}:{}", handle,
          Ipv4Text(to.address), to.port);
      return;
    }
    replaced(ctx, base);
    return;
  }
  const LobbyPeerIdentity peer = CurrentLobbyIdentity();
  const uint8_t* bytes = vela::GuestPtr(base, buffer);
  bool routed = false;
  {
    GuestSocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    CheckSessionKey(table, peer);
    // Looked up again because another thread may have closed the socket after the IsRouted check
    // released the lock.
    const auto it = table.sockets.find(handle);
    if (it != table.sockets.end() && peer.valid && to.address == peer.address && table.link != nullptr) {
      LobbyDatagram datagram{it->second.port, to.port,
                             buffer ? std::vector<uint8_t>(bytes, bytes + length) : std::vector<uint8_t>()};
      routed = table.link->Send(datagram);
    }
  }
  const uint64_t n = ++g_sent;
  if (Logged(n)) {
    Log(image, "SendTo", __LINE__, "player_match lobby packet tx n={} handle={:08X} to={}:{} bytes={} routed={} head={}",
        n, handle, Ipv4Text(to.address), to.port, length, routed, buffer ? HexHead(bytes, length) : std::string());
  }
  // The full length is returned even when nothing was routed, so the game sees an ordinary
  // datagram send; the log's routed field tells the difference.
  ctx.r3.u64 = length;
}

void RecvFrom(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced) {
  const uint32_t handle = ctx.r3.u32;
  if (!IsRouted(handle)) {
    replaced(ctx, base);
    return;
  }
  const uint32_t buffer = ctx.r4.u32;
  const uint32_t length = ctx.r5.u32;
  const uint32_t source = ctx.r7.u32;
  const uint32_t source_length = ctx.r8.u32;
  const LobbyPeerIdentity peer = CurrentLobbyIdentity();
  std::optional<LobbyDatagram> taken;
  {
    GuestSocketTable& table = Table();
    std::lock_guard lock(table.mutex);
    CheckSessionKey(table, peer);
    const auto self = table.sockets.find(handle);
    if (peer.valid && self != table.sockets.end()) {
      LobbyDatagram datagram;
      // One call drains the link for every socket, not just its own, so a datagram for another
      // port waits in that socket's queue.
      while (table.link != nullptr && table.link->Receive(datagram)) {
        for (auto& [h, socket] : table.sockets) {
          // The first socket in handle order with this port and fewer than 128 waiting datagrams
          // takes it. If there is none, the datagram is dropped.
          if (socket.port == datagram.destination_port && socket.queue.size() < kRoutedQueueLimit) {
            socket.queue.push_back(std::move(datagram));
            break;
          }
        }
        datagram = {};
      }
      if (!self->second.queue.empty()) {
        taken = std::move(self->second.queue.front());
        self->second.queue.pop_front();
      }
    }
  }
  if (!taken) {
    t_error = kWouldBlock;
    // The low 32 bits read as -1 in the guest. The reason is left in t_error for this thread's
    // next last-error call.
    ctx.r3.u64 = uint32_t(-1);
    return;
  }
  // A datagram is consumed whole: with a 64-byte buffer and a 100-byte payload, 64 bytes are
  // copied and the other 36 are lost.
  const uint32_t copied = std::min<uint32_t>(length, uint32_t(taken->payload.size()));
  if (copied) std::memcpy(vela::GuestPtr(base, buffer), taken->payload.data(), copied);
  if (source != 0) {
    // The peer the session was opened with, whatever the datagram claims.
    vela::Store16(base, source, 2);
    vela::Store16(base, source + 2, taken->source_port);
    vela::Store32(base, source + 4, peer.address);
    std::memset(vela::GuestPtr(base, source + 8), 0, 8);
  }
  // Matches the record written above: 2 bytes family, 2 port, 4 address and 8 of zeros.
  if (source_length != 0) vela::Store32(base, source_length, 16);
  const uint64_t n = ++g_received;
  if (Logged(n)) {
    Log(image, "RecvFrom", __LINE__, "player_match lobby packet rx n={} handle={:08X} from={}:{} bytes={} head={}", n,
        handle, Ipv4Text(peer.address), taken->source_port, copied, HexHead(taken->payload.data(), copied));
  }
  ctx.r3.u64 = copied;
}

void SocketLastErrorHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage&, vela::PPCFunc* replaced) {
  if (t_error == 0) {
    replaced(ctx, base);
    return;
  }
  ctx.r3.u64 = t_error;
  // The code is handed out once; after that the console's own last error is visible again.
  t_error = 0;
}

}  // namespace pugil::player_match_net
