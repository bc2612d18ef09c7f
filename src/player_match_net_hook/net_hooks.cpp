/*
 * Answers the guest's network calls by taking arguments from the PowerPC registers and guest
 * memory, writing the result back there and setting r3, or by handing the call to the replaced
 * routine. Address mapping and QoS lookup both start from ReadXnAddr, which recognises marked
 * records. Reverse mapping and connection status compare the address with the peer identity the
 * lobby service currently holds. The game-lobby hooks work the other way round: they run the
 * replaced routine first and only log what it returned. The change log and the last mapped address
 * are shared between calls and affect nothing but logging.
 */
#include "src/player_match_net_hook/net_hooks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/kernel/xevent.h"
#include "runtime/vela/memory.h"
#include "runtime/vela/ppc/memory.h"
#include "src/netplay/wire_bytes.h"
#include "src/netplay_hook/match_start.h"
#include "src/player_match_hook/hook_log.h"
#include "src/online/service_texts.h"
#include "src/player_match_hook/session_records.h"
#include "src/player_match_lobby_hook/lobby_hooks.h"

namespace pugil::player_match_net {
namespace {

constexpr const char* kSource = "src/player_match_net_hook";
constexpr uint32_t kXnAddrSize = 36;
// Size of one answer record after the 8-byte header. XnQosSize and WriteXnQos both compute with
// it, so one target takes 8 + 24 = 32 bytes before its data.
constexpr uint32_t kQosRecordSize = 24;
constexpr uint32_t kMaxQosTargets = 64;
// Inclusive limit: 512 bytes are stored, 513 are not, though the call still reaches the console
// routine.
constexpr uint32_t kMaxQosListenBytes = 512;
// A fixed round trip given for every matched session; nothing is measured here.
constexpr uint16_t kQosRttMs = 50;

// Holds the last value logged for each key. The hooks below use seven of the eight keys, which
// leaves one for other callers of LogChange.
player_match::ChangeLog<8> g_changes;
// Only the latest address is remembered, so two peers mapped in turn are logged at each switch.
uint32_t g_last_mapped = 0;

// The call site passes its own __LINE__, because used in here it would give the same line for
// every message.
template <typename... Args>
void Log(const NetHookImage& image, const char* routine, int line, fmt::format_string<Args...> format,
         Args&&... args) {
  player_match::HookLog(kSource, image.hooks_name, routine, line, format, std::forward<Args>(args)...);
}

// LogChange names no hook of its own: its lines carry the helper's name.
constexpr NetHookImage kHelperImage = {"", "(anonymous namespace)", 0};

using player_match::OnlineEnabled;

// A marked record carries the peer's XUID after "PGHD"; it is consistent when its address is that XUID's.
struct MarkedXnAddr {
  uint64_t xuid = 0;
  uint32_t address = 0;
  bool consistent = false;
};

// Reads the address at offset 0, the XUID at 16 and the marker at 24. A null pointer or a record
// without the marker gives the default result, whose consistent flag is false, so callers need no
// null test of their own.
MarkedXnAddr ReadXnAddr(const uint8_t* base, uint32_t pointer) {
  MarkedXnAddr result;
  if (pointer == 0) return result;
  if (std::memcmp(vela::GuestPtr(base, pointer + 24), "PGHD", 4) != 0) return result;
  result.xuid = vela::Load64(base, pointer + 16);
  result.address = vela::Load32(base, pointer);
  // Recomputing the address from the XUID rejects a record that has the marker but whose two
  // fields do not belong together.
  result.consistent = result.address == player_match::VirtualHostAddress(result.xuid);
  return result;
}

// Finds the first listed session whose player maps to the target's XUID and decodes its hex QoS
// text. With no match the default answer stands: unreachable, no data.
QosAnswer QosResultFor(const MarkedXnAddr& target, const std::vector<online::SessionRecord>& sessions) {
  QosAnswer answer;
  if (!target.consistent) return answer;
  for (const online::SessionRecord& session : sessions) {
    if (player_match::VirtualXuid(session.player) != target.xuid) continue;
    answer.data = online::HexDecode(session.qos);
    // A matched session without decodable data counts as unreachable. It still gets the 50 ms, but
    // WriteXnQos skips the times of unreachable targets.
    answer.reachable = !answer.data.empty();
    answer.rtt_ms = kQosRttMs;
    break;
  }
  return answer;
}

// Sets the event a finished lookup names; a handle of another kind of object is given back untouched.
void SetQosEvent(vela::system::KernelState& kernel, uint32_t handle) {
  vela::system::XObject* object = kernel.object_table()->LookupObject(handle);
  if (object == nullptr) return;
  if (object->type() == vela::system::XObject::Type::kEvent) static_cast<vela::system::XEvent*>(object)->Set();
  object->Release();
}

}  // namespace

player_match::PlayerMatchService* Service() { return player_match::CurrentPlayerMatchService(); }

// Hooks that go on to use Service() without a null test rely on this having returned true.
bool NetHooksActive() {
  player_match::PlayerMatchService* service = Service();
  return OnlineEnabled() && service != nullptr && service->LiveIdentity().signed_in;
}

// The guest sockets' session key is the match start's lobby session hash of the same id.
uint32_t LobbySessionKey(std::string_view session_id) { return netplay::LobbySessionHash(session_id); }

// Without a service the default identity has valid false, which sends the reverse map hook on to
// the console routine.
LobbyPeerIdentity CurrentLobbyIdentity() {
  player_match::PlayerMatchService* service = Service();
  if (service == nullptr) return {};
  return player_match_lobby::LobbyTransportIdentity(service->LobbySessionInfo());
}

void LogChange(std::string_view key, int64_t value) {
  if (g_changes.Note(key, value)) Log(kHelperImage, "LogChange", __LINE__, "player_match {} value={}", key, value);
}

// Takes the address in host order, highest byte first: 0x0A530102 becomes 10.83.1.2.
std::string Ipv4Text(uint32_t address) {
  return fmt::format("{}.{}.{}.{}", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF, address & 0xFF);
}

// Header, records and data together: two answers, one with 100 bytes and one with none, need 8 +
// 48 + 100 = 156. WriteXnQos clears exactly this many bytes, so the destination must be at least
// that large.
uint32_t XnQosSize(const std::vector<QosAnswer>& answers) {
  uint32_t size = 8 + kQosRecordSize * uint32_t(answers.size());
  for (const QosAnswer& answer : answers) size += uint32_t(answer.data.size());
  return size;
}

// Lays out the target count, then one record for each answer in order, then the data of the
// reachable ones back to back. Clearing the block first leaves the unused fields of each record
// zero.
void WriteXnQos(uint8_t* destination, uint32_t guest_address, const std::vector<QosAnswer>& answers) {
  std::memset(destination, 0, XnQosSize(answers));
  netplay::wire::Store32(destination, uint32_t(answers.size()));
  // Data starts behind the last record. With two reachable answers of 10 and 20 bytes, the first
  // lies at 8 + 48 = 56 and the second at 66.
  uint32_t data_offset = 8 + kQosRecordSize * uint32_t(answers.size());
  for (size_t i = 0; i < answers.size(); ++i) {
    const QosAnswer& answer = answers[i];
    uint8_t* record = destination + 8 + kQosRecordSize * i;
    if (!answer.reachable) {
      record[0] = 0x05;  // complete, target disabled
      continue;
    }
    const uint16_t length = uint16_t(answer.data.size());
    // Gives 0x0B with data and 0x03 without; in the second case the pointer at offset 8 stays
    // zero.
    record[0] = uint8_t(0x03 | (length ? 0x08 : 0));
    netplay::wire::Store16(record + 2, 1);
    netplay::wire::Store16(record + 4, 1);
    netplay::wire::Store16(record + 6, length);
    if (length) {
      // The guest follows this pointer itself, so it must be a guest address, while the copy below
      // uses the host pointer to the same bytes.
      netplay::wire::Store32(record + 8, guest_address + data_offset);
      std::memcpy(destination + data_offset, answer.data.data(), length);
      data_offset += length;
    }
    netplay::wire::Store16(record + 12, answer.rtt_ms);
    netplay::wire::Store16(record + 14, answer.rtt_ms);
  }
}

void XnAddrToInAddr(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced) {
  const uint32_t xnaddr = ctx.r3.u32;
  const uint32_t in_addr = ctx.r5.u32;
  if (xnaddr != 0 && in_addr != 0 && NetHooksActive()) {
    const MarkedXnAddr marked = ReadXnAddr(base, xnaddr);
    if (marked.consistent) {
      // Both sides are guest memory, so the four bytes are copied as they are, with no change of
      // byte order.
      std::memcpy(vela::GuestPtr(base, in_addr), vela::GuestPtr(base, xnaddr), 4);
      ctx.r3.u64 = 0;
      if (marked.address != g_last_mapped) {
        g_last_mapped = marked.address;
        Log(image, "XnAddrToInAddr", __LINE__, "player_match xnet map created xuid={:016X} address={}", marked.xuid,
            Ipv4Text(marked.address));
      }
      return;
    }
  }
  replaced(ctx, base);
  Log(image, "XnAddrToInAddr", __LINE__, "XNetXnAddrToInAddr original result={}", ctx.r3.u32);
}

void XNetReverseMapHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage&, vela::PPCFunc* replaced) {
  const uint32_t address = ctx.r3.u32;
  const uint32_t xnaddr = ctx.r4.u32;
  // The range test comes first, so other addresses reach the console routine without the service
  // being asked.
  if (player_match::IsVirtualGuestAddress(address) && xnaddr != 0) {
    const LobbyPeerIdentity peer = CurrentLobbyIdentity();
    if (peer.valid && peer.address == address) {
      player_match::WriteVirtualNetworkAddress(vela::GuestPtr(base, xnaddr), peer.xuid);
      ctx.r3.u64 = 0;
      LogChange("xnet reverse map", address);
      return;
    }
  }
  replaced(ctx, base);
}

void XNetConnectStatusHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage&, vela::PPCFunc* replaced) {
  const uint32_t address = ctx.r3.u32;
  if (player_match::IsVirtualGuestAddress(address)) {
    const LobbyPeerIdentity peer = CurrentLobbyIdentity();
    // The current peer is tested before the failed session, so a peer who is back in the lobby
    // reads as connected even while an earlier failure is still on record.
    if (peer.valid && peer.address == address) {
      ctx.r3.u64 = 2;  // connected
      LogChange("xnet connect status", 2);
      return;
    }
    const std::optional<online::FailedMatch> failed = Service() ? Service()->FailedLobbySession() : std::nullopt;
    // A failure counts only when it names both a match and a peer, and only for the address
    // derived from that peer. Other virtual addresses fall through to the console routine.
    if (failed && !failed->match_id.empty() && !failed->peer.empty() &&
        player_match::VirtualHostAddress(player_match::VirtualXuid(failed->peer)) == address) {
      ctx.r3.u64 = 3;  // lost
      LogChange("xnet connect status", 3);
      return;
    }
  }
  replaced(ctx, base);
}

void XNetQosListenHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage&, vela::PPCFunc* replaced) {
  const uint32_t data = ctx.r4.u32;
  const uint32_t count = ctx.r5.u32;
  const uint32_t flags = ctx.r7.u32;
  // Data is taken over only when flag bit 0x04 is set and the length is 1 to 512; otherwise the
  // service keeps what it had. The console routine runs in either case.
  if (data != 0 && (flags & 0x04) != 0 && count >= 1 && count <= kMaxQosListenBytes && NetHooksActive()) {
    const uint8_t* bytes = vela::GuestPtr(base, data);
    Service()->SetQosData(std::vector<uint8_t>(bytes, bytes + count));
  }
  replaced(ctx, base);
}

void QosLookup(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced) {
  const uint32_t count = ctx.r3.u32;
  const uint32_t targets = ctx.r4.u32;
  // The first eight arguments arrive in r3 to r10; the event handle and the result pointer come
  // later in the list and are read from the guest stack.
  const uint32_t event = vela::Load32(base, ctx.r1.u32 + 0x64);
  const uint32_t result_pointer = vela::Load32(base, ctx.r1.u32 + 0x6C);
  if (targets == 0 || result_pointer == 0 || count < 1 || count > kMaxQosTargets || !NetHooksActive()) {
    replaced(ctx, base);
    return;
  }
  Log(image, "QosLookup", __LINE__, "player_match qos begin targets={}", count);
  // Fetched once, so all targets of this lookup are answered from the same list.
  const std::vector<online::SessionRecord> sessions = Service()->SessionList();
  std::vector<QosAnswer> answers(count);
  bool any_counts = false;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t pointer = vela::Load32(base, targets + 4 * i);
    // A null entry keeps its default answer instead of being dropped, so record i still belongs to
    // target i.
    if (pointer == 0) continue;
    const MarkedXnAddr target = ReadXnAddr(base, pointer);
    answers[i] = QosResultFor(target, sessions);
    // One consistent target is enough to answer the whole lookup here, even if it proves
    // unreachable; unmarked targets beside it are then written as disabled. With none, the console
    // routine takes the call.
    any_counts = any_counts || target.consistent;
    Log(image, "QosLookup", __LINE__, "player_match qos lookup peer={:016X}", target.consistent ? target.xuid : 0);
    Log(image, "QosLookup", __LINE__, "player_match qos result reachable={} rtt={} data={}", answers[i].reachable,
        answers[i].rtt_ms, answers[i].data.size());
  }
  vela::system::KernelState* kernel = vela::system::kernel_state();
  if (!any_counts || kernel == nullptr || kernel->memory() == nullptr) {
    replaced(ctx, base);
    return;
  }
  // The block must lie in guest memory because the game reads it through the pointer stored below.
  const uint32_t block = kernel->memory()->SystemHeapAlloc(XnQosSize(answers), 32, 1);
  if (block == 0) {
    replaced(ctx, base);
    return;
  }
  WriteXnQos(vela::GuestPtr(base, block), block, answers);
  vela::Store32(base, result_pointer, block);
  // Signalled last: a guest thread woken by the event may read the result pointer and the block at
  // once.
  if (event != 0) SetQosEvent(*kernel, event);
  ctx.r3.u64 = 0;
  Log(image, "QosLookup", __LINE__, "player_match qos complete targets={}", count);
}

void LiveUserNameHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced) {
  uint32_t active = vela::Load32(base, image.active_user_word);
  // An index outside 0 to 3 is treated as user 0.
  if (active >= 4) active = 0;
  const uint32_t buffer = ctx.r4.u32;
  const uint32_t size = ctx.r5.u32;
  player_match::PlayerMatchService* service = Service();
  if (ctx.r3.u32 == active && buffer != 0 && size != 0 && OnlineEnabled() && service != nullptr) {
    const online::LiveIdentityInfo live = service->LiveIdentity();
    if (live.signed_in && !live.name.empty()) {
      // At most 16 bytes including the terminator: a size of 8 leaves room for 7 characters, a
      // size of 64 for 15. The size is not zero here, so room - 1 cannot wrap, and the cleared
      // last byte ends the text.
      const uint32_t room = std::min<uint32_t>(size, 16);
      uint8_t* out = vela::GuestPtr(base, buffer);
      std::memset(out, 0, room);
      std::memcpy(out, live.name.data(), std::min<size_t>(live.name.size(), room - 1));
      ctx.r3.u64 = 0;
      return;
    }
  }
  replaced(ctx, base);
}

void GameLobbyInLobbyHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage&, vela::PPCFunc* replaced) {
  replaced(ctx, base);
  if (NetHooksActive()) LogChange("GameLobby in_lobby", ctx.r3.u32 & 0xFF);
}

void GameLobbyPlayersHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage&, vela::PPCFunc* replaced) {
  replaced(ctx, base);
  if (!NetHooksActive()) return;
  // Read as signed, so a negative result does not pass for a large number of players.
  const int32_t players = int32_t(ctx.r3.u32);
  LogChange("GameLobby players", players);
  // The value is 1 each time, so the line does not repeat as the player count changes.
  if (players >= 2) LogChange("remote player visible", 1);
}

void GameLobbyReadyHook(vela::PPCContext& ctx, uint8_t* base, const NetHookImage&, vela::PPCFunc* replaced) {
  // Saved before the call because r3 holds the routine's result afterwards.
  const uint32_t slot = ctx.r3.u32;
  replaced(ctx, base);
  if (!NetHooksActive() || slot > 1) return;
  LogChange(slot == 0 ? "ready slot0" : "ready slot1", ctx.r3.u32 & 0xFF);
}

void SetGameStarted(vela::PPCContext& ctx, uint8_t* base, const NetHookImage& image, vela::PPCFunc* replaced) {
  // Kept from before the call, which may overwrite r3; a zero argument is not logged.
  const uint32_t started = ctx.r3.u32;
  replaced(ctx, base);
  if (NetHooksActive() && started != 0) {
    Log(image, "SetGameStarted", __LINE__, "player_match game start guest={}", image.label);
  }
}

}  // namespace pugil::player_match_net
