// The lobby's outgoing message records, one per connection index in each of three arrays: the send of a
// record with its retries, the item wrapper of the message sender, the per-record resend of a stale record,
// the test whether a player is this console and the lookup of a player's connection, and two small texts
// for network log lines.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace peer_messages {

// Collects outgoing bytes for each connection in fixed records and sends them when they grow stale
// or no longer fit. The append routines fill a record's main or side payload and force a send when
// there is no room. Lobby_UpdatePeerMessages, which needs the session flag, adds voice bytes as
// side data and then calls PeerMessage_ResendIfStale on the records of each remote player. Both
// paths end in PendingMessage_Send, which empties the record on success and, after too many
// failures, disconnects the peer. LobbyPlayer_FindSlot links the two sides by matching a player's
// address with a connected slot.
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

// Compares the 36 address bytes in the player's record with those kept by the network context. A
// null player gives 0.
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

// Returns 0 both for a player on this console and for one without a connected slot, so a caller
// that needs to tell them apart must test the address itself.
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
      // An address entry is compared only while its slot is connected; entries of other slots are
      // passed over.
      if (slot == 0 || vela::Load32(base, slot + lobby_state::kSlotState) != lobby_state::kSlotConnected) continue;
      if (pm::SameAddress(base, GA(pm::kPeerAddresses) + pm::kAddressSize * i, player + pm::kPlayerAddress)) {
        found = call(addr::NetHost_GetSlot, {GA(kConnectionTable), i});
        break;
      }
    }
  }
  ctx.r3.u64 = found;
}

// Returns 0 when the data was sent, 7 when it is kept for another try, and 9 when the connection
// has no slot or was given up. A nonzero r5 allows no further try. The time comes in f1.
PPC_FUNC(PendingMessage_Send) {
  Caller call(ctx, base, addr::PendingMessage_Send);
  namespace pm = peer_messages;
  const uint32_t record = ctx.r3.u32;
  const bool final_attempt = ctx.r5.u32 != 0;
  const float now = float(ctx.f1.f64);
  const uint32_t side = vela::Load32(base, record + pm::kSideLength);
  // Side data goes to the side stream, apart from the main payload, which is sent through the slot
  // below.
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
  // Restarts the record's age and zeroes both lengths. A zero main length is what makes
  // PeerMessage_ResendIfStale leave the record alone.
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
  // Failures 1 to 8 keep the data and return 7; the ninth in a row disconnects. The last-attempt
  // time is not touched here, so the record remains stale and is tried again at the next upkeep.
  if (failures <= pm::kMostFailures && !final_attempt) {
    ctx.r3.u64 = 7;
    return;
  }
  call(addr::NetPoolSlot_Disconnect, {slot, 0});
  for (uint32_t i = 0; i < pm::kDataRoom; ++i) vela::Store8(base, record + pm::kData + i, 0);
  // The record is emptied after a disconnect too, so appended bytes find room again and the
  // failure count starts from zero.
  empty();
  ctx.r3.u64 = 9;
}

// Writes type 3, a 16-bit length and the data, leaving out the source's first byte. The result is
// length + 3 bytes long: 10 data bytes make a 13-byte item.
PPC_FUNC(PeerMessage_WrapData) {
  namespace pm = peer_messages;
  const uint32_t destination = ctx.r3.u32, source = ctx.r5.u32, length = ctx.r6.u32;
  // Through the bounce buffer: the sender wraps a record's own data in place, source and destination overlapping.
  for (uint32_t i = 0; i < length; ++i) vela::Store8(base, GA(pm::kBounce) + i, vela::Load8(base, source + 1 + i));
  // The data moves up by two bytes when wrapped in place. A direct forward copy would write byte 3
  // before reading it as the third data byte.
  for (uint32_t i = 0; i < length; ++i) vela::Store8(base, destination + 3 + i, vela::Load8(base, GA(pm::kBounce) + i));
  vela::Store8(base, destination, 3);
  vela::Store16(base, destination + 1, uint16_t(length));
}

// Returns 1 when a send was tried and did not succeed, and 0 when the record was empty, still
// fresh or sent.
PPC_FUNC(PeerMessage_ResendIfStale) {
  Caller call(ctx, base, addr::PeerMessage_ResendIfStale);
  namespace pm = peer_messages;
  const uint32_t record = ctx.r3.u32;
  uint32_t answer = 0;
  // Only the main payload's length is tested; a record holding side data alone is not sent from
  // here.
  if (vela::Load32(base, record + pm::kLength) != 0) {
    const float age = float(ctx.f1.f64 - double(vela::LoadFloat(base, record + pm::kLastAttempt)));
    // The age counts from the last successful send or give-up, not from the last append. An age
    // equal to the limit is not yet stale.
    if (double(age) > ctx.f2.f64)
      answer = call(addr::PendingMessage_Send, {record, 0, 0}, {ctx.f1.f64}) != 0 ? 1 : 0;
  }
  ctx.r3.u64 = answer;
}

// The text lives in one fixed buffer, so the next call overwrites it. Use or copy the result
// before formatting another value.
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
  // Upper-half bytes 01 02 03 04 are passed to the format as 1, 2, 3, 4. The result shares one
  // fixed buffer between calls.
  call(addr::Console_snprintf, {GA(pm::kAddressText), pm::kAddressTextSize, GA(pm::kAddressFormat), (in >> 56) & 0xFF,
                                (in >> 48) & 0xFF, (in >> 40) & 0xFF, (in >> 32) & 0xFF});
  ctx.r3.u64 = GA(pm::kAddressText);
}

}  // namespace guest

namespace guest {

namespace peer_upkeep {

// The arrays lie 0x5080 = 20608 bytes apart, which is exactly 16 records of 1288 bytes, so an
// index of 16 would reach into the next array.
inline constexpr uint32_t kArray1 = 0x847E4310u, kArray2 = 0x847E9390u, kArray3 = 0x847EE410u, kRecordSize = 1288;
inline constexpr uint32_t kSlotWords = 0x847D8D6Cu, kVoiceWord = 0x847D8D5Cu;
// Guest addresses of floats, not the time-outs themselves.
inline constexpr uint32_t kTimeOutA = 0x82020DBCu, kTimeOutB = 0x82000A2Cu, kTimeOutOthers = 0x82000A30u;
inline constexpr uint32_t kUpdateSize = 256, kConnections = 16;
inline constexpr uint32_t kPlayerValue = 58;

inline uint32_t Record(uint32_t array, uint32_t index) { return GA(array) + kRecordSize * index; }

// The connection index of a player's slot, or -1.
inline int32_t ConnectionIndex(Caller& call, const uint8_t* base, uint32_t player) {
  // A player on this console has no slot and so gives -1 as well.
  const uint32_t slot = call(addr::LobbyPlayer_FindSlot, {player});
  return slot != 0 ? lobby_state::SlotConnectionIndex(base, slot) : -1;
}

// The first byte of a player's record is its slot number and selects the word that
// LobbyPlayer_SetSlotWord stores.
inline uint32_t SlotWordOf(const uint8_t* base, uint32_t player) {
  return vela::Load32(base, GA(kSlotWords) + 4 * uint32_t(int32_t(int8_t(vela::Load8(base, player)))));
}

}  // namespace peer_upkeep

PPC_FUNC(Lobby_FirstPlayerThunk) { TailA(ctx, base, addr::Lobby_FirstPlayer); }

// Has no effect for an invalid player or without a session. Zero sends the player's voice bytes
// through the first record array, any other value through the second.
PPC_FUNC(LobbyPlayer_SetSlotWord) {
  Caller call(ctx, base, addr::LobbyPlayer_SetSlotWord);
  const uint32_t player = ctx.r3.u32, value = ctx.r4.u32;
  if (call(addr::LobbyPlayer_IsValid, {player}) != 0 && lobby_state::LobbyFlagSet(base, lobby_state::kFlagSession))
    vela::Store32(base, GA(peer_upkeep::kSlotWords) + 4 * vela::Load8(base, player), value);
}

// The per-frame upkeep: a fresh voice update into the record of every peer of this console's group, then the
// resend of every stale record.
PPC_FUNC(Lobby_UpdatePeerMessages) {
  Caller call(ctx, base, addr::Lobby_UpdatePeerMessages);
  namespace pu = peer_upkeep;
  using namespace lobby_state;
  const bool selector = (ctx.r3.u32 & 0xFF) != 0;
  ctx.r3.u64 = 0;
  if (!LobbyFlagSet(base, kFlagSession)) return;
  const double clock = double(LobbyFloat(base, kClock));
  // While joining, or with the voice word at zero, only the voice part is skipped; the resends
  // below still run.
  if (LobbyWord(base, pu::kVoiceWord) != 0 && !LobbyFlagSet(base, kFlagJoining)) {
    StackFrame<0x60> frame(ctx, base, pu::kUpdateSize + 16);
    const uint32_t buffer = frame.Local(0), length = frame.Local(pu::kUpdateSize);
    // The word holds the buffer's capacity on the way in and the number of bytes used after
    // Voice_Exchange.
    vela::Store32(base, length, pu::kUpdateSize);
    if (call(addr::Talkers_UpdateLocal) != 0) call(addr::Lobby_SendMuteLists);
    call(addr::Voice_Exchange, {buffer, length});
    const uint32_t used = vela::Load32(base, length);
    if (used != 0) {
      // Several players can share one connection. The mark keeps the same voice bytes from being
      // added twice to what that connection receives.
      bool done[pu::kConnections] = {};
      uint32_t me = 0;
      for (uint32_t p = call(addr::Lobby_FirstPlayer); p != 0; p = call(addr::Lobby_NextPlayer, {p}))
        if (call(addr::LobbyPlayer_IsLocal, {p}) != 0) {
          me = p;
          break;
        }
      for (uint32_t p = call(addr::Lobby_FirstPlayer); p != 0;) {
        // The next player is fetched before this one is handled, because an append can force a
        // send that ends in a disconnect.
        const uint32_t next = call(addr::Lobby_NextPlayer, {p});
        // Players with the same 16-bit value as the local player form its group. If no local
        // player is listed, every listed player qualifies.
        if (p != me && (me == 0 || vela::Load16(base, p + pu::kPlayerValue) == vela::Load16(base, me + pu::kPlayerValue))) {
          const int32_t k = pu::ConnectionIndex(call, base, p);
          if (k >= 0 && k < int32_t(pu::kConnections)) {
            const uint32_t rec = pu::Record(pu::SlotWordOf(base, p) == 0 ? pu::kArray1 : pu::kArray2, uint32_t(k));
            // A record is used only if its connection field holds its own index.
            if (!done[k] && vela::Load32(base, rec) == uint32_t(k)) {
              call(addr::PendingMessage_AppendSideData, {rec, buffer, used}, {clock});
              done[k] = true;
            }
          }
        }
        p = next;
      }
    }
  }
  // The selector changes the time-out of the first array only; the other two share a third value.
  const double first_time_out = double(vela::LoadFloat(base, GA(selector ? pu::kTimeOutB : pu::kTimeOutA)));
  const double other_time_out = double(vela::LoadFloat(base, GA(pu::kTimeOutOthers)));
  for (uint32_t p = call(addr::Lobby_FirstPlayer); p != 0;) {
    const uint32_t next = call(addr::Lobby_NextPlayer, {p});
    if (call(addr::LobbyPlayer_AddressIsLocal, {p}) == 0) {
      const int32_t k = pu::ConnectionIndex(call, base, p);
      if (k >= 0 && k < int32_t(pu::kConnections)) {
        const uint32_t index = uint32_t(k);
        const uint32_t a = pu::Record(pu::kArray1, index), b = pu::Record(pu::kArray2, index);
        if (vela::Load32(base, a) == index) call(addr::PeerMessage_ResendIfStale, {a}, {clock, first_time_out});
        if (vela::Load32(base, b) == index) call(addr::PeerMessage_ResendIfStale, {b}, {clock, other_time_out});
        call(addr::PeerMessage_ResendIfStale, {pu::Record(pu::kArray3, index)}, {clock, other_time_out});
      }
    }
    p = next;
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest

namespace guest {

namespace peer_append {

// Adds bytes to one of a record's two payloads; bytes that do not fit even after the record was sent are
// dropped.
inline void Append(Caller& call, uint8_t* base, vela::PPCContext& ctx, uint32_t payload, uint32_t length_word) {
  const uint32_t record = ctx.r3.u32, data = ctx.r4.u32, size = ctx.r5.u32;
  const double now = ctx.f1.f64;
  constexpr uint32_t kRoom = 631;
  // With 600 bytes stored and 40 to add, 31 are free, so the record is sent first. The subtraction
  // is unsigned and relies on the length staying at 631 or less, which this routine keeps.
  if (kRoom - vela::Load32(base, record + length_word) < size) {
    // Sent as a final attempt: success and a failed send both empty the record. It stays full only
    // when the connection has no slot, and the second test then drops the new bytes, as it does
    // for any block above 631.
    call(addr::PendingMessage_Send, {record, 0, 1}, {now});
    if (kRoom - vela::Load32(base, record + length_word) < size) return;
  }
  const uint32_t length = vela::Load32(base, record + length_word);
  vela::GuestCopy(base, record + payload + length, data, size);
  vela::Store32(base, record + length_word, length + size);
}

}  // namespace peer_append

PPC_FUNC(PendingMessage_AppendSideData) {
  Caller call(ctx, base, addr::PendingMessage_AppendSideData);
  // Offsets of the side payload and its length. A send forced from here takes the main payload
  // along, since PendingMessage_Send handles both.
  peer_append::Append(call, base, ctx, 652, 1284);
}

PPC_FUNC(PendingMessage_AppendData) {
  Caller call(ctx, base, addr::PendingMessage_AppendData);
  // Offsets of the main payload and its length, the one whose age PeerMessage_ResendIfStale
  // watches.
  peer_append::Append(call, base, ctx, 16, 648);
}

}  // namespace guest
