// The lobby's outgoing message records, one per connection index in each of three arrays: the send of a
// record with its retries, the item wrapper of the message sender, the per-record resend of a stale record,
// the test whether a player is this console and the lookup of a player's connection, and two small texts
// for network log lines.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace peer_messages {

inline constexpr uint32_t kNetContext = 0x847D2408u, kTitleAddress = 384, kAddressSize = 36;
inline constexpr uint32_t kPeerAddresses = 0x847F72C9u;
inline constexpr uint32_t kBounce = 0x847D4100u;
inline constexpr uint32_t kValueText = 0x847F7E60u, kValueTextSize = 25, kValueFormat = 0x820203A8u;
inline constexpr uint32_t kAddressText = 0x847F7E7Cu, kAddressTextSize = 40, kAddressFormat = 0x8201FA3Cu;
// A record's fields.
inline constexpr uint32_t kConnection = 0, kSendFlag = 4, kLastAttempt = 8, kFailures = 12, kData = 16,
                          kDataRoom = 631, kLength = 648, kSide = 652, kSideLength = 1284;
inline constexpr uint32_t kMostFailures = 8;
// A player's network address.
inline constexpr uint32_t kPlayerAddress = 16;

inline bool SameAddress(const uint8_t* base, uint32_t a, uint32_t b) {
  for (uint32_t i = 0; i < kAddressSize; ++i)
    if (vela::Load8(base, a + i) != vela::Load8(base, b + i)) return false;
  return true;
}

}  // namespace peer_messages

PPC_FUNC(Lobby_IsZero) { ctx.r3.u64 = ctx.r3.u32 == 0 ? 1 : 0; }

PPC_FUNC(LobbyPlayer_AddressIsLocal) {
  namespace pm = peer_messages;
  const uint32_t player = ctx.r3.u32;
  ctx.r3.u64 = 0;
  if (player == 0) return;
  const uint32_t transport = lobby_state::LobbyWord(base, pm::kNetContext);
  ctx.r3.u64 = pm::SameAddress(base, player + pm::kPlayerAddress, transport + pm::kTitleAddress) ? 1 : 0;
}

PPC_FUNC(Lobby_HasPlayers) {
  Caller call(ctx, base, addr::Lobby_HasPlayers);
  ctx.r3.u64 = call(addr::Lobby_FirstPlayer) != 0 ? 1 : 0;
}

PPC_FUNC(LobbyPlayer_FindSlot) {
  Caller call(ctx, base, addr::LobbyPlayer_FindSlot);
  namespace pm = peer_messages;
  using lobby_state::kConnectionTable;
  const uint32_t player = ctx.r3.u32;
  uint32_t found = 0;
  if (call(addr::LobbyPlayer_AddressIsLocal, {player}) == 0) {
    // The address table has an entry for slot indices 0 to 7 only: a slot above them has no address to match.
    const uint32_t slots = vela::Load32(base, GA(kConnectionTable) + lobby_state::kTableSlots);
    for (uint32_t i = 0; i < slots && i < 8; ++i) {
      const uint32_t slot = call(addr::NetHost_GetSlot, {GA(kConnectionTable), i});
      if (slot == 0 || vela::Load32(base, slot + lobby_state::kSlotState) != lobby_state::kSlotConnected) continue;
      if (pm::SameAddress(base, GA(pm::kPeerAddresses) + pm::kAddressSize * i, player + pm::kPlayerAddress)) {
        found = call(addr::NetHost_GetSlot, {GA(kConnectionTable), i});
        break;
      }
    }
  }
  ctx.r3.u64 = found;
}

PPC_FUNC(PendingMessage_Send) {
  Caller call(ctx, base, addr::PendingMessage_Send);
  namespace pm = peer_messages;
  const uint32_t record = ctx.r3.u32;
  const bool final_attempt = ctx.r5.u32 != 0;
  const float now = float(ctx.f1.f64);
  const uint32_t side = vela::Load32(base, record + pm::kSideLength);
  if (side != 0)
    call(addr::NetSideStream_QueueOutgoing,
         {lobby_state::LobbyWord(base, pm::kNetContext), record + pm::kSide, side});
  const uint32_t slot =
      call(addr::NetHost_GetSlot, {GA(lobby_state::kConnectionTable), vela::Load32(base, record + pm::kConnection)});
  if (slot == 0) {
    ctx.r3.u64 = 9;
    return;
  }
  const int32_t sent = int32_t(call(addr::NetHostSlot_Send,
                                    {slot, record + pm::kData, vela::Load32(base, record + pm::kLength),
                                     vela::Load32(base, record + pm::kSendFlag) != 0 ? 1u : 0u}));
  const auto empty = [&] {
    vela::StoreFloat(base, record + pm::kLastAttempt, now);
    vela::Store32(base, record + pm::kFailures, 0);
    vela::Store32(base, record + pm::kSideLength, 0);
    vela::Store32(base, record + pm::kLength, 0);
  };
  if (sent >= 0) {
    empty();
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t failures = vela::Load32(base, record + pm::kFailures) + 1;
  vela::Store32(base, record + pm::kFailures, failures);
  if (failures <= pm::kMostFailures && !final_attempt) {
    ctx.r3.u64 = 7;
    return;
  }
  call(addr::NetPoolSlot_Disconnect, {slot, 0});
  for (uint32_t i = 0; i < pm::kDataRoom; ++i) vela::Store8(base, record + pm::kData + i, 0);
  empty();
  ctx.r3.u64 = 9;
}

PPC_FUNC(PeerMessage_WrapData) {
  namespace pm = peer_messages;
  const uint32_t destination = ctx.r3.u32, source = ctx.r5.u32, length = ctx.r6.u32;
  // Through the bounce buffer: the sender wraps a record's own data in place, source and destination overlapping.
  for (uint32_t i = 0; i < length; ++i) vela::Store8(base, GA(pm::kBounce) + i, vela::Load8(base, source + 1 + i));
  for (uint32_t i = 0; i < length; ++i) vela::Store8(base, destination + 3 + i, vela::Load8(base, GA(pm::kBounce) + i));
  vela::Store8(base, destination, 3);
  vela::Store16(base, destination + 1, uint16_t(length));
}

PPC_FUNC(PeerMessage_ResendIfStale) {
  Caller call(ctx, base, addr::PeerMessage_ResendIfStale);
  namespace pm = peer_messages;
  const uint32_t record = ctx.r3.u32;
  uint32_t answer = 0;
  if (vela::Load32(base, record + pm::kLength) != 0) {
    const float age = float(ctx.f1.f64 - double(vela::LoadFloat(base, record + pm::kLastAttempt)));
    if (double(age) > ctx.f2.f64)
      answer = call(addr::PendingMessage_Send, {record, 0, 0}, {ctx.f1.f64}) != 0 ? 1 : 0;
  }
  ctx.r3.u64 = answer;
}

PPC_FUNC(NetText_FormatValue) {
  Caller call(ctx, base, addr::NetText_FormatValue);
  namespace pm = peer_messages;
  call(addr::Console_snprintf, {GA(pm::kValueText), pm::kValueTextSize, GA(pm::kValueFormat), ctx.r3.u32});
  ctx.r3.u64 = GA(pm::kValueText);
}

PPC_FUNC(NetText_FormatInAddr) {
  Caller call(ctx, base, addr::NetText_FormatInAddr);
  namespace pm = peer_messages;
  // The address's four bytes are the upper half of the register, first to last.
  const uint64_t in = ctx.r3.u64;
  call(addr::Console_snprintf, {GA(pm::kAddressText), pm::kAddressTextSize, GA(pm::kAddressFormat), (in >> 56) & 0xFF,
                                (in >> 48) & 0xFF, (in >> 40) & 0xFF, (in >> 32) & 0xFF});
  ctx.r3.u64 = GA(pm::kAddressText);
}

}  // namespace guest
