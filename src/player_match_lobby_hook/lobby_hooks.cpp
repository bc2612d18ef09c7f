/*
 * Watches the game's lobby routines and steers one of them. Each hook gets the guest registers,
 * the memory base, the image's address record and the routine it stands in front of, which it
 * calls exactly once; the hooks differ in whether they read guest state before that call, after it
 * or on both sides. Log text comes from the name lookups and DescribeLobby, and network lines also
 * pass through one process-wide NetLog. Only the connection wait changes what the game gets back,
 * while the wait result travels the other way, to the player-match service.
 */
#include "src/player_match_lobby_hook/lobby_hooks.h"

#include <algorithm>
#include <cstring>

#include "runtime/vela/ppc/memory.h"
#include "src/player_match_hook/hook_log.h"
#include "src/player_match_hook/player_match_service.h"
#include "src/player_match_hook/session_bookkeeping.h"
#include "src/player_match_hook/session_records.h"

namespace pugil::player_match_lobby {
namespace {

constexpr const char* kSource = "src/player_match_lobby_hook";
constexpr size_t kMaxNetLine = 1024;
constexpr uint32_t kNetLinesPerSecond = 40;
constexpr size_t kPacketHeadBytes = 16;

// The index is the lobby state word, so the order must not change: index 6 has to stay
// WAIT_FOR_PLAYER_LIST to agree with kWaitForPlayerList, and the last entry is 36.
constexpr const char* kOperationNames[] = {
    "none",
    "none",
    "CREATE",
    "ANSWER_JOINER_AND_PROPAGATE_HIS_JOIN",
    "JOIN_LOCAL",
    "JOIN_REMOTE",
    "WAIT_FOR_PLAYER_LIST",
    "VERIFY_FULL_CONNECTIVITY_ON_JOIN",
    "VERIFY_FULL_CONNECTIVITY",
    "START",
    "END",
    "INVITE",
    "LEAVE_LOCAL",
    "LEAVE_REMOTE",
    "DELETE",
    "DISCONNECT",
    "REMOVE_ALL_PLAYERS",
    "START_LEAVE_LOBBY",
    "CONTINUE_LEAVE_LOBBY",
    "COMPLETE_LEAVE_LOBBY",
    "READ_STATS",
    "READ_FRIENDS",
    "READ_ACHIEVEMENTS",
    "WRITE_ACHIEVEMENTS",
    "SEARCH",
    "QOS_PROBE_LOBBIES",
    "QOS_PROBE_INVITE",
    "HOST_START_ARBIT",
    "REGISTER_ARBIT",
    "HOST_SEND_ARBITED_LIST",
    "CLIENT_WAIT_FOR_ARBITED_LIST",
    "CLIENT_ACK_ARBITED_LIST",
    "RETRIEVE_GAMERPIC_KEY",
    "RETRIEVE_GAMERPIC",
    "MIGRATE_HOST",
    "WAIT_FOR_HOST_MIGRATION",
    "MIGRATE_HOST_TO_ME",
};

// Indexed by the first byte of a packet. The repeated "game" entries hold their places so that
// later types keep their numbers, such as 6 for player_set and 14 for player_update.
constexpr const char* kPacketTypeNames[] = {
    "player_ready", "player_unready", "game", "game",        "game",          "game", "player_set",
    "player_change", "player_list",   "host_migrated", "player_value", "game", "arbitration", "game",
    "player_update",
};

template <typename... Args>
void Log(const LobbyImage& image, const char* routine, int line, fmt::format_string<Args...> format,
         Args&&... args) {
  player_match::HookLog(kSource, image.hooks_name, routine, line, format, std::forward<Args>(args)...);
}

using player_match::OnlineEnabled;

NetLog& TheNetLog() {
  static NetLog log;
  return log;
}

std::string HexHead(const uint8_t* data, size_t size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // A 20-byte packet yields 32 digits, since the loop stops at 16 bytes. The high half of a byte
  // comes first, so 0x3F becomes "3F".
  for (size_t i = 0; i < std::min(size, kPacketHeadBytes); ++i) {
    text += kDigits[data[i] >> 4];
    text += kDigits[data[i] & 0xF];
  }
  return text;
}

}  // namespace

const char* LobbyOperationName(uint32_t state) {
  return state < std::size(kOperationNames) ? kOperationNames[state] : "unknown";
}

const char* LobbyPacketTypeName(uint8_t type) {
  return type < std::size(kPacketTypeNames) ? kPacketTypeNames[type] : "unknown";
}

const char* LeaveReason(const LobbyImage& image, uint32_t call) {
  for (const LeaveCaller& caller : image.leave_callers) {
    if (caller.call == call) return caller.reason;
  }
  return "other";
}

std::string DescribeLobby(const LobbyImage& image, const uint8_t* base) {
  // The four words are 4 bytes apart, with the counts after the limits: words 2, 0, 1, 0 print as
  // public=1/2 private=0/0.
  const auto slot = [&](uint32_t i) { return vela::Load32(base, image.slot_words + 4 * i); };
  return fmt::format("players={} public={}/{} private={}/{} op={}", vela::Load32(base, image.player_count), slot(2),
                     slot(0), slot(3), slot(1), LobbyOperationName(vela::Load32(base, image.state_word)));
}

void NetLog::Print(std::string_view text, double now, const std::function<void(const std::string&)>& emit) {
  std::lock_guard lock(mutex_);
  // Tested before the rate limit, so repeats use up none of the 40 lines. Only directly
  // consecutive lines match; A, B, A is three separate lines.
  if (text == last_) {
    ++repeats_;
    return;
  }
  last_ = std::string(text);
  const uint32_t repeated = std::exchange(repeats_, 0);
  // A window opens with the first new line at least a second after the previous window began, not
  // on fixed second marks. If one opens at 10.0, the 41st different line before 11.0 is dropped,
  // and the first new line from 11.0 on is preceded by the note about it. The start value of -1e9
  // makes the very first line open a window.
  if (now - window_start_ >= 1.0) {
    window_start_ = now;
    window_lines_ = 0;
  }
  if (window_lines_ >= kNetLinesPerSecond) {
    ++dropped_;
    return;
  }
  ++window_lines_;
  if (repeated > 0) emit(fmt::format("guest net: (previous line repeated {} more times)", repeated));
  if (dropped_ != 0) {
    emit(fmt::format("guest net: ({} lines dropped by the rate limit)", dropped_));
    dropped_ = 0;
  }
  // The callback runs with mutex_ held, so it must not call Print or Reset on this log: std::mutex
  // is not recursive.
  emit("guest net: " + last_);
}

void NetLog::Reset() {
  std::lock_guard lock(mutex_);
  last_.clear();
  repeats_ = 0;
  window_start_ = -1e9;
  window_lines_ = 0;
  dropped_ = 0;
}

void ResetNetLog() { TheNetLog().Reset(); }

player_match_net::LobbyPeerIdentity LobbyTransportIdentity(
    const std::optional<online::LobbySessionIdentity>& session) {
  player_match_net::LobbyPeerIdentity identity;
  // Without both a match id and a peer the default identity goes back, and the socket hooks route
  // nothing unless valid is set.
  if (!session || session->match_id.empty() || session->peer_player.empty()) return identity;
  identity.xuid = player_match::VirtualXuid(session->peer_player);
  // The address is computed from the xuid, so the xuid has to be set first.
  identity.address = player_match::VirtualHostAddress(identity.xuid);
  identity.session_key = player_match_net::LobbySessionKey(session->match_id);
  identity.host = session->host;
  identity.valid = true;
  return identity;
}

void NetPrintf(vela::PPCContext& ctx, uint8_t* base, const LobbyImage& image, vela::PPCFunc* replaced) {
  // The game's routine goes first, because its line is read from the print buffer afterwards.
  replaced(ctx, base);
  if (!OnlineEnabled()) return;
  const char* buffer = reinterpret_cast<const char*>(vela::GuestPtr(base, image.print_buffer));
  // The length is capped at 1024 bytes in case no NUL turns up. The view points into guest memory;
  // Print makes its own copy.
  std::string_view text(buffer, strnlen(buffer, kMaxNetLine));
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.remove_suffix(1);
  if (text.empty()) return;
  TheNetLog().Print(text, player_match::SteadySeconds(),
                    [&](const std::string& line) { Log(image, "NetPrintf", __LINE__, "{}", line); });
}

void LobbyFatalError(vela::PPCContext& ctx, uint8_t* base, const LobbyImage& image, vela::PPCFunc* replaced) {
  // The link register holds the return address, one 4-byte instruction past the call. In base013 a
  // value of 0x824273A8 gives 0x824273A4, which LeaveReason finds as leave_local_failed.
  const uint32_t call = uint32_t(ctx.lr) - 4;
  Log(image, "LobbyFatalError", __LINE__, "player_match leave requested reason={} error={} caller={:08X} guest={}",
      LeaveReason(image, call), int32_t(ctx.r3.u32), call, image.label);
  // Logged ahead of the game's routine, so the line shows the lobby as it was when the leave was
  // requested.
  Log(image, "LobbyFatalError", __LINE__, "player_match leave state {}", DescribeLobby(image, base));
  replaced(ctx, base);
}

void LobbyPacket(vela::PPCContext& ctx, uint8_t* base, const LobbyImage& image, vela::PPCFunc* replaced) {
  const uint32_t connection = ctx.r4.u32;
  const uint32_t packet = ctx.r5.u32;
  const uint32_t size = ctx.r6.u32;
  std::atomic<uint32_t>& counter = player_match::LobbyPacketCounter();
  const uint32_t logged = counter.load();
  // The empty and null cases must leave here because the type is read from bytes[0] below. Once 16
  // packets are logged, later ones go straight to the game.
  if (size == 0 || packet == 0 || logged >= kLoggedLobbyPackets) {
    replaced(ctx, base);
    return;
  }
  const uint32_t n = logged + 1;
  counter.store(n);
  const uint8_t* bytes = vela::GuestPtr(base, packet);
  Log(image, "LobbyPacket", __LINE__, "player_match lobby packet n={} conn={} type={}({}) size={} head={} before {}",
      n, connection, LobbyPacketTypeName(bytes[0]), uint32_t(bytes[0]), size, HexHead(bytes, size),
      DescribeLobby(image, base));
  replaced(ctx, base);
  Log(image, "LobbyPacket", __LINE__, "player_match lobby packet n={} after {}", n, DescribeLobby(image, base));
}

void PlayerInsert(vela::PPCContext& ctx, uint8_t* base, const LobbyImage& image, vela::PPCFunc* replaced) {
  // The arguments are saved up front, since the game's routine may overwrite r4 and r5 and the
  // slot is logged after it.
  const uint32_t record = ctx.r4.u32;
  const uint32_t slot = ctx.r5.u32;
  const uint32_t before = vela::Load32(base, image.player_count);
  if (record != 0) {
    Log(image, "PlayerInsert", __LINE__, "player_match remote insert begin slot={} xuid={:016X} private={} {}", slot,
        vela::Load64(base, record + 8), uint32_t(vela::Load8(base, record + 54)), DescribeLobby(image, base));
  }
  replaced(ctx, base);
  const uint32_t after = vela::Load32(base, image.player_count);
  Log(image, "PlayerInsert", __LINE__, "player_match remote insert result={} slot={}", int32_t(ctx.r3.u32), slot);
  Log(image, "PlayerInsert", __LINE__, "player_match GameLobby players before={} after={} guest={}", before, after,
      image.label);
}

void LobbyWaitConnectedHook(vela::PPCContext& ctx, uint8_t* base, const LobbyImage& image,
                            vela::PPCFunc* replaced) {
  replaced(ctx, base);
  // The game's own check has already run, and outside this one state its answer stands untouched.
  if (vela::Load32(base, image.state_word) != kWaitForPlayerList || !OnlineEnabled()) return;
  player_match::PlayerMatchService* service = player_match::CurrentPlayerMatchService();
  const int32_t verdict = service != nullptr ? service->GuestWaitBegin() : 0;
  // Verdict 2 reports connected and verdict 1 keeps the game waiting, whatever its own check said.
  // Any other verdict, or no service, falls back to the game's answer.
  if (verdict == 2) {
    ctx.r3.u64 = 1;
  } else if (verdict == 1) {
    ctx.r3.u64 = 0;
  } else {
    // Only the low byte of the game's result counts and it is normalised to 0 or 1: 0x1FF becomes
    // 1, 0x100 becomes 0.
    ctx.r3.u64 = (ctx.r3.u32 & 0xFFu) != 0 ? 1 : 0;
  }
}

void LobbyWaitResultHook(vela::PPCContext& ctx, uint8_t* base, const LobbyImage& image, vela::PPCFunc* replaced) {
  if (OnlineEnabled()) {
    if (player_match::PlayerMatchService* service = player_match::CurrentPlayerMatchService()) {
      // The result byte is read before the game's routine runs, so the service gets the value that
      // routine starts from.
      service->GuestWaitComplete(vela::Load8(base, image.wait_result) != 0);
    }
  }
  replaced(ctx, base);
}

}  // namespace pugil::player_match_lobby
