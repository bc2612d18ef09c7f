// The lobby's messages to the other consoles: queued per connection in the message records and sent as one
// datagram when a record is full or due, the worst load of the remote players' links, and the construction
// of the lobby's session block.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace lobby_sends {

// One shared buffer: the type byte 2 and then the payload, so a payload of n bytes makes a message
// of n + 1. The next Prepare overwrites it.
inline constexpr uint32_t kMessage = 0x847D4378u, kWholeMessage = 2;
// Three back-to-back arrays of 16 records, one record per connection index: 16 * 1288 = 20608 =
// 0x5080, the distance between the arrays. Word 0 of a record is the connection index it is bound
// to, the float at 8 a clock reading, and the 631 data bytes at 16 are followed by their used
// length at 648.
inline constexpr uint32_t kArray1 = 0x847E4310u, kArray2 = 0x847E9390u, kArray3 = 0x847EE410u, kRecordSize = 1288;
inline constexpr uint32_t kRecords = 16, kDataRoom = 631, kData = 16, kLength = 648;
inline constexpr uint32_t kSlotWords = 0x847D8D6Cu;

// The message buffer: the whole-message type byte and the payload.
inline void Prepare(uint8_t* base, uint32_t payload, uint32_t length) {
  vela::Store8(base, GA(kMessage), uint8_t(kWholeMessage));
  vela::GuestCopy(base, GA(kMessage) + 1, payload, length);
}

}  // namespace lobby_sends

// Puts one message into the record of the player's connection. r3 is an optional table of words
// per connection index, r4 a message already prepared or 0, and the size in r7 leaves out the type
// byte. The answer is 0 when queued, 8 for an invalid or local player, an unbound record or a
// connection already served, 9 without a usable slot, else the failure of a send that had to come
// first.
PPC_FUNC(Lobby_QueuePeerMessage) {
  Caller call(ctx, base, addr::Lobby_QueuePeerMessage);
  namespace snd = lobby_sends;
  const uint32_t table = ctx.r3.u32, player = ctx.r5.u32, payload = ctx.r6.u32, size = ctx.r7.u32;
  uint32_t message = ctx.r4.u32;
  const bool reliable = (ctx.r8.u32 & 0xFF) != 0, first_array = (ctx.r9.u32 & 0xFF) != 0;
  const double clock = double(lobby_state::LobbyFloat(base, lobby_state::kClock));
  const auto answer = [&](uint32_t v) { ctx.r3.u64 = v; };
  if (call(addr::LobbyPlayer_IsValid, {player}) == 0 || call(addr::LobbyPlayer_AddressIsLocal, {player}) != 0)
    return answer(8);
  const uint32_t slot = call(addr::LobbyPlayer_FindSlot, {player});
  if (slot == 0) return answer(9);
  // Without a prepared message the payload is built into the shared buffer here; a caller with
  // many receivers prepares it once and passes it in.
  if (message == 0) {
    snd::Prepare(base, payload, size);
    message = GA(snd::kMessage);
  }
  const int32_t index = lobby_state::SlotConnectionIndex(base, slot);
  if (index < 0 || index >= int32_t(snd::kRecords)) return answer(9);
  const uint32_t k = uint32_t(index);
  uint32_t array = snd::kArray3;
  // Unreliable messages go to the third array whatever r9 says. Reliable ones take the first when
  // the player's slot word is 0 or r9 asks for it, else the second. The slot word is indexed by
  // the signed first byte of the player record.
  if (reliable) {
    const uint32_t slot_word =
        vela::Load32(base, GA(snd::kSlotWords) + 4 * uint32_t(int32_t(int8_t(vela::Load8(base, player)))));
    array = slot_word == 0 || first_array ? snd::kArray1 : snd::kArray2;
  }
  const uint32_t record = GA(array) + snd::kRecordSize * k;
  // The constructor leaves -1 here and the connected event writes the index, so a record that was
  // never bound takes no messages.
  if (vela::Load32(base, record) != k) return answer(8);
  // Several players can sit behind one connection; the table lets it receive a broadcast once.
  if (table != 0 && vela::Load32(base, table + 4 * k) != 0) return answer(8);
  const auto length = [&] { return vela::Load32(base, record + snd::kLength); };
  // An empty record takes the message whole, as type byte and payload. Once a second message
  // joins, the data must be a run of items with a 3-byte header each, the two forms
  // Lobby_DeliverGamePayload tells apart by the first byte.
  bool whole = length() == 0;
  if (!whole) {
    if (vela::Load8(base, record + snd::kData) == snd::kWholeMessage) {
      // A whole message of length L becomes an item of L + 2 bytes. 629 turns into 631 and just
      // fits; 630 would need 632.
      if (length() >= snd::kDataRoom - 1) {
        // Its item form would not fit: the record goes first and the message starts it afresh.
        const uint32_t sent = call(addr::PendingMessage_Send, {record, 0, 0}, {clock});
        if (sent != 0) return answer(sent);
        whole = true;
      } else {
        // Rewrites the lone whole message in place as an item. The three header bytes replace the
        // one type byte, so 11 bytes holding a payload of 10 become 13.
        call(addr::PeerMessage_WrapData, {record + snd::kData, 0, record + snd::kData, length() - 1});
        vela::Store32(base, record + snd::kLength, length() + 2);
      }
    }
  }
  if (whole) {
    call(addr::PendingMessage_AppendData, {record, message, size + 1}, {clock});
  } else {
    // With 600 bytes used, 31 are free; a payload of 40 needs 43, so the record is sent first. A
    // failed send returns its code and the new message is not queued.
    if (int32_t(snd::kDataRoom - length()) < int32_t(size + 3)) {
      const uint32_t sent = call(addr::PendingMessage_Send, {record, 0, 0}, {clock});
      if (sent != 0) return answer(sent);
    }
    // The length is read from the record again at each use, so after a send the offset and the
    // room follow what the send left there.
    call(addr::PeerMessage_WrapData, {record + snd::kData + length(), snd::kDataRoom - length(), message, size});
    vela::Store32(base, record + snd::kLength, length() + size + 3);
  }
  // Marked only after queuing, so a refused or failed try leaves the connection open to another
  // player behind it.
  if (table != 0) vela::Store32(base, table + 4 * k, 1);
  answer(0);
}

// Checks the lobby and the player, then queues without a table or a prepared message. Answers 5
// when the lobby is not open and 8 for an invalid or local player.
PPC_FUNC(Lobby_SendToPlayer) {
  Caller call(ctx, base, addr::Lobby_SendToPlayer);
  const uint32_t player = ctx.r3.u32, payload = ctx.r4.u32, size = ctx.r5.u32;
  const uint32_t reliable = ctx.r6.u32 & 0xFF, first_array = ctx.r7.u32 & 0xFF;
  if (lobby_state::LobbyByte(base, lobby_state::kOpen) == 0) {
    ctx.r3.u64 = 5;
    return;
  }
  if (call(addr::LobbyPlayer_IsValid, {player}) == 0 || call(addr::LobbyPlayer_AddressIsLocal, {player}) != 0) {
    ctx.r3.u64 = 8;
    return;
  }
  const uint32_t result = call(addr::Lobby_QueuePeerMessage, {0, 0, player, payload, size, reliable, first_array});
  // An unreliable message that was not queued counts as sent.
  ctx.r3.u64 = result != 0 && reliable != 0 ? result : 0;
}

// Queues one payload for the remote players, once per connection. The answer is 0 whenever the
// lobby is open, since the results of the single queue calls are not looked at.
PPC_FUNC(Lobby_SendToRemotePlayers) {
  Caller call(ctx, base, addr::Lobby_SendToRemotePlayers);
  namespace snd = lobby_sends;
  const uint32_t payload = ctx.r3.u32, size = ctx.r4.u32;
  const uint32_t reliable = ctx.r5.u32 & 0xFF, first_array = ctx.r6.u32 & 0xFF;
  if (lobby_state::LobbyByte(base, lobby_state::kOpen) == 0) {
    ctx.r3.u64 = 5;
    return;
  }
  StackFrame<0x60> frame(ctx, base, 4 * snd::kRecords);
  const uint32_t table = frame.Local(0);
  snd::Prepare(base, payload, size);
  // The table lives in this call's stack frame and must start at zero, because a nonzero word
  // means the connection has been served.
  for (uint32_t i = 0; i < snd::kRecords; ++i) vela::Store32(base, table + 4 * i, 0);
  const uint32_t list = GA(lobby_state::kSession);
  for (uint32_t p = call(addr::PlayerList_First, {list}); p != 0;) {
    // The successor is taken before the current player is used, so the walk does not depend on
    // that entry afterwards.
    const uint32_t next = call(addr::PlayerList_Next, {list, p});
    if (call(addr::LobbyPlayer_IsValid, {p}) != 0 && call(addr::LobbyPlayer_AddressIsLocal, {p}) == 0)
      call(addr::Lobby_QueuePeerMessage, {table, GA(snd::kMessage), p, payload, size, reliable, first_array});
    p = next;
  }
  ctx.r3.u64 = 0;
}

// Returns in f1 the largest of two ratios, backlog to capacity and queued to window, over the
// remote players that have a slot. Without such a player the answer is the zero of the game's
// data. Ratios are not capped: 1500 queued against a window of 1000 gives 1.5.
PPC_FUNC(Lobby_GetWorstLinkLoad) {
  Caller call(ctx, base, addr::Lobby_GetWorstLinkLoad);
  float worst = lobby_state::LobbyFloat(base, lobby_state::kZero);
  const uint32_t list = GA(lobby_state::kSession);
  const auto figure = [&](uint32_t routine, uint32_t connection) {
    call(routine, {connection, 1});
    // The figure is taken from the full r3 as a signed 64-bit number, not from the call's 32-bit
    // result.
    return float(int64_t(ctx.r3.u64));
  };
  for (uint32_t p = call(addr::PlayerList_First, {list}); p != 0;) {
    const uint32_t next = call(addr::PlayerList_Next, {list, p});
    if (call(addr::LobbyPlayer_AddressIsLocal, {p}) == 0) {
      const uint32_t slot = call(addr::LobbyPlayer_FindSlot, {p});
      if (slot != 0) {
        const uint32_t connection = slot + 12;
        const float used = figure(addr::NetConn_ChannelBacklog, connection);
        const float capacity = figure(addr::NetConnection_ChannelCapacity, connection);
        const float queued = figure(addr::NetConnection_ChannelQueued, connection);
        const float window = figure(addr::NetConnection_ChannelWindow, connection);
        // The divisors may be 0: 0/0 gives a NaN, which fails the comparisons and is passed over,
        // while a positive figure over 0 gives infinity and becomes the worst.
        const float x = used / capacity, y = queued / window;
        if (x > worst) worst = x;
        if (y > worst) worst = y;
      }
    }
    p = next;
  }
  ctx.f1.f64 = double(worst);
}

PPC_FUNC(SmallRecord_Clear) { TailA(ctx, base, addr::PropertySet_Clear); }

// Brings the session block to its empty state: the host at 928, the three record arrays and the
// small records behind them.
PPC_FUNC(LobbySession_Construct) {
  Caller call(ctx, base, addr::LobbySession_Construct);
  namespace snd = lobby_sends;
  const uint32_t block = ctx.r3.u32;
  call(addr::NetHost_Init, {block + 928});
  const float zero = 0.0f;
  // The offsets lie 20608 apart, the size of 16 records, matching the distance between the arrays
  // the queue routine uses.
  for (const uint32_t offset : {46544u, 67152u, 87760u}) {
    for (uint32_t k = 0; k < snd::kRecords; ++k) {
      const uint32_t record = block + offset + snd::kRecordSize * k;
      vela::StoreFloat(base, record + 8, zero);
      // No connection index equals -1, so Lobby_QueuePeerMessage refuses the record until
      // Lobby_OnConnectionEvent binds it.
      vela::Store32(base, record + 0, uint32_t(-1));
      vela::Store32(base, record + 4, 1);
      for (uint32_t i = 0; i < snd::kDataRoom; ++i) vela::Store8(base, record + snd::kData + i, 0);
      vela::Store32(base, record + snd::kLength, 0);
      vela::Store32(base, record + 12, 0);
      vela::Store32(base, record + 1284, 0);
    }
  }
  // Ten records of 12 bytes, from 122456 up to 122576.
  for (uint32_t i = 0; i < 10; ++i) call(addr::SmallRecord_Clear, {block + 122456 + 12 * i});
  for (const uint32_t offset : {123040u, 123656u, 124144u}) call(addr::SmallRecord_Clear, {block + offset});
}

}  // namespace guest

namespace guest {

namespace lobby_packets_out {

// These are packet types, not flag values: type 0 means ready, and SendReady stores 1 in the
// player's ready byte for it.
inline constexpr uint32_t kReadySet = 0, kReadyClear = 1, kTimePing = 4, kReadyByte = 55;

// The ready flag of this console's first player, told to every connected peer.
inline void SendReady(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t type) {
  using namespace lobby_state;
  const uint32_t list = GA(kSession);
  // Without a session or with an empty player list nothing is sent and the answer is 8.
  if (!LobbyFlagSet(base, kFlagSession) || call(addr::PlayerList_First, {list}) == 0) {
    ctx.r3.u64 = 8;
    return;
  }
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t packet = frame.Local(0);
  vela::Store8(base, packet, uint8_t(type));
  vela::Store8(base, packet + 1, 0);
  for (uint32_t p = call(addr::PlayerList_First, {list}); p != 0; p = call(addr::PlayerList_Next, {list, p})) {
    if (call(addr::LobbyPlayer_AddressIsLocal, {p}) != 0) {
      // The first local player in list order is the one meant. Its own record is changed along
      // with the packet, and its first byte tells the peers which player it is.
      vela::Store8(base, p + kReadyByte, type == kReadySet ? 1 : 0);
      vela::Store8(base, packet + 1, vela::Load8(base, p));
      break;
    }
  }
  call(addr::NetConnPool_SendAll, {GA(kConnectionTable), packet, 2, 1});
  ctx.r3.u64 = 0;
}

}  // namespace lobby_packets_out

PPC_FUNC(Lobby_SetLocalReady) {
  Caller call(ctx, base, addr::Lobby_SetLocalReady);
  lobby_packets_out::SendReady(call, ctx, base, lobby_packets_out::kReadySet);
}

PPC_FUNC(Lobby_ClearLocalReady) {
  Caller call(ctx, base, addr::Lobby_ClearLocalReady);
  lobby_packets_out::SendReady(call, ctx, base, lobby_packets_out::kReadyClear);
}

// Sends one player's console this lobby's clock in 5 bytes: the type and an unaligned float.
// Answers 8 outside a session and 1 for an invalid player; a player without a slot gets nothing,
// yet the answer is 0.
PPC_FUNC(Lobby_SendTimePing) {
  Caller call(ctx, base, addr::Lobby_SendTimePing);
  using namespace lobby_state;
  const uint32_t player = ctx.r3.u32;
  if (!LobbyFlagSet(base, kFlagSession)) {
    ctx.r3.u64 = 8;
    return;
  }
  if (call(addr::LobbyPlayer_IsValid, {player}) == 0) {
    ctx.r3.u64 = 1;
    return;
  }
  const uint32_t slot = call(addr::LobbyPlayer_FindSlot, {player});
  if (slot != 0) {
    StackFrame<0x60> frame(ctx, base, 16);
    const uint32_t packet = frame.Local(0);
    vela::Store8(base, packet, uint8_t(lobby_packets_out::kTimePing));
    vela::StoreFloat(base, packet + 1, LobbyFloat(base, kClock));
    call(addr::NetHostSlot_Send, {slot, packet, 5, 1});
  }
  ctx.r3.u64 = 0;
}

// Goes through the eight player slots for one whose connection has the wanted index. Where several
// players share the connection, the lowest slot wins; 0 means none was found.
PPC_FUNC(Lobby_FindPlayerByConnectionIndex) {
  Caller call(ctx, base, addr::Lobby_FindPlayerByConnectionIndex);
  const int32_t wanted = int32_t(ctx.r3.u32);
  uint32_t found = 0;
  for (uint32_t s = 0; s < 8 && found == 0; ++s) {
    const uint32_t player = call(addr::PlayerList_GetBySlot, {GA(lobby_state::kSession), s});
    // The byte is read unsigned, so 0xFF is passed over like the other values from 8 up.
    if (player == 0 || vela::Load8(base, player) >= 8) continue;
    const uint32_t slot = call(addr::LobbyPlayer_FindSlot, {player});
    if (slot != 0 && lobby_state::SlotConnectionIndex(base, slot) == wanted) found = player;
  }
  ctx.r3.u64 = found;
}

}  // namespace guest

namespace guest {

// The lobby connection's events: a connected peer's console address is kept and its three message records
// are bound to its connection index; a lost connection drops the remote players behind it.
PPC_FUNC(Lobby_OnConnectionEvent) {
  Caller call(ctx, base, addr::Lobby_OnConnectionEvent);
  namespace snd = lobby_sends;
  constexpr uint32_t kNetContext = 0x847D2408u, kPeerAddresses = 0x847F72C9u, kAddressSize = 36, kAddresses = 8;
  const uint32_t connection = ctx.r3.u32, index = ctx.r4.u32, event = ctx.r5.u32;
  if (event == 2) {
    StackFrame<0x60> frame(ctx, base, 48);
    const uint32_t address = frame.Local(0);
    // Cleared first, so bytes the conversion does not write are zero and not old stack contents.
    vela::GuestFill(base, address, 0, kAddressSize);
    const uint32_t slot = call(addr::NetHost_GetSlot, {connection, index});
    call(addr::NetAddr_ToXnAddr, {lobby_state::LobbyWord(base, kNetContext), slot, address});
    // The address table has eight entries; a higher index has no place in it.
    if (index < kAddresses) vela::GuestCopy(base, GA(kPeerAddresses) + kAddressSize * index, address, kAddressSize);
    // Binding also empties the three records, so data left from an earlier connection with this
    // index cannot reach the new peer.
    if (index < snd::kRecords) {
      const float clock = lobby_state::LobbyFloat(base, lobby_state::kClock);
      for (const uint32_t array : {snd::kArray1, snd::kArray2, snd::kArray3}) {
        const uint32_t record = GA(array) + snd::kRecordSize * index;
        vela::Store32(base, record, index);
        vela::StoreFloat(base, record + 8, clock);
        vela::GuestFill(base, record + snd::kData, 0, snd::kDataRoom);
        vela::Store32(base, record + snd::kLength, 0);
        vela::Store32(base, record + 12, 0);
        vela::Store32(base, record + 1284, 0);
        // The array for unreliable messages gets 0 here and the two reliable ones 1; the
        // constructor had set 1 in all three.
        vela::Store32(base, record + 4, array == snd::kArray3 ? 0 : 1);
      }
    }
  } else if (event == 4 || event == 5) {
    call(addr::Lobby_DropPlayersOfConnection, {index, 0});
  }
}

}  // namespace guest

namespace guest {

namespace join_answer {

// The progress is kept in guest memory because one answer is spread over several calls: the phase,
// the next connection index to notify and the joiner's connection index.
inline constexpr uint32_t kPhase = 0x847F835Cu, kPeer = 0x847F7EE0u, kJoiner = 0x847F7EE4u;
inline constexpr uint32_t kNotice = 0x847F8300u, kNoticeSize = 85, kAnswer = 0x847F7EE8u, kAnswerSize = 1042;
inline constexpr uint32_t kSetUp = 0x847F8358u, kAnswerProperties = 0x847F806Eu;
// Both thresholds are twice the packet's size: 2 * 1042 = 2084 and 2 * 85 = 170.
inline constexpr uint32_t kAnswerRoom = 2084, kNoticeRoom = 170, kState = 3;

}  // namespace join_answer

// A host's answer to a joining console, paced by the free room of the lobby connection's send buffer: the
// large answer to the joiner, then a notice of the new player to every other connected peer, one per call.
PPC_FUNC(Lobby_SendJoinAnswer) {
  // Phase 0 takes the request's data, 1 waits for room, 2 sends the answer, 3 waits for room
  // again, 4 handles one peer and 5 ends in the default case. A nonzero r3 abandons the work.
  Caller call(ctx, base, addr::Lobby_SendJoinAnswer);
  namespace ja = join_answer;
  using namespace lobby_state;
  const bool stop = (ctx.r3.u32 & 0xFF) != 0;
  // Each bit lets its part of the buffer preparation run once; later calls find both bits set.
  uint32_t set_up = LobbyWord(base, ja::kSetUp);
  if ((set_up & 1) == 0) {
    SetLobbyByte(base, ja::kNotice, 7);
    set_up |= 1;
  }
  if ((set_up & 2) == 0) {
    SetLobbyByte(base, ja::kAnswer, 6);
    call(addr::SmallRecord_Clear, {GA(ja::kAnswerProperties)});
    set_up |= 2;
  }
  SetLobbyWord(base, ja::kSetUp, set_up);
  if (stop) {
    // Back to phase 0, so the next request starts by taking its own data and does not resume this
    // one.
    SetLobbyWord(base, ja::kPhase, 0);
    SetLobbyState(base, 0);
    call(addr::LobbyMsg_SkipBlobs, {GA(kQueue)});
    return;
  }
  SetLobbyState(base, ja::kState);
  // The room is asked for once per call, so phase 1 must subtract the answer's share itself. With
  // 2300 free, 216 remain and phase 3 passes in the same call; with 2200, 116 remain and the
  // notices wait.
  int32_t room = int32_t(call(addr::Lobby_SendSpaceLeft, {0}));
  const uint32_t table = GA(kConnectionTable);
  for (;;) {
    switch (LobbyWord(base, ja::kPhase)) {
      case 0:
        // The three blobs are taken in this order: the notice, the joiner's connection index, the
        // answer.
        call(addr::LobbyMsg_GetBlob, {GA(kQueue), GA(ja::kNotice), ja::kNoticeSize});
        call(addr::LobbyMsg_GetBlob, {GA(kQueue), GA(ja::kJoiner), 4});
        call(addr::LobbyMsg_GetBlob, {GA(kQueue), GA(ja::kAnswer), ja::kAnswerSize});
        SetLobbyWord(base, ja::kPhase, 1);
        break;
      case 1:
        if (room <= int32_t(ja::kAnswerRoom)) return;
        room -= int32_t(ja::kAnswerRoom);
        SetLobbyWord(base, ja::kPhase, 2);
        break;
      case 2: {
        const uint32_t slot = call(addr::NetHost_GetSlot, {table, LobbyWord(base, ja::kJoiner)});
        // A joiner whose connection has gone ends the work at phase 5, and the other peers are not
        // told of it.
        if (slot != 0 && vela::Load32(base, slot + kSlotState) == kSlotConnected) {
          call(addr::NetHostSlot_Send, {slot, GA(ja::kAnswer), ja::kAnswerSize, 1});
          SetLobbyWord(base, ja::kPeer, 0);
          SetLobbyWord(base, ja::kPhase, 3);
        } else {
          SetLobbyWord(base, ja::kPhase, 5);
        }
        break;
      }
      case 3:
        if (room <= int32_t(ja::kNoticeRoom)) return;
        SetLobbyWord(base, ja::kPhase, 4);
        break;
      case 4: {
        const uint32_t peer = LobbyWord(base, ja::kPeer);
        // One connection index per call.
        if (int32_t(peer) < int32_t(vela::Load32(base, table + kTableSlots))) {
          if (peer != LobbyWord(base, ja::kJoiner)) {
            const uint32_t slot = call(addr::NetHost_GetSlot, {table, peer});
            if (slot != 0 && vela::Load32(base, slot + kSlotState) == kSlotConnected) {
              // The unaligned word after the type byte is 0 for a new player; the leave notice in
              // Lobby_StartRemovePlayer has the same type with 1 there.
              vela::Store32(base, GA(ja::kNotice) + 1, 0);
              call(addr::NetHostSlot_Send, {slot, GA(ja::kNotice), ja::kNoticeSize, 1});
              // A sent notice goes back to the room check before the next one. An index that was
              // skipped keeps phase 4, since it used no room.
              SetLobbyWord(base, ja::kPhase, 3);
            }
          }
          // The index moves on even when nothing was sent, so the joiner itself and unconnected
          // slots cannot hold up the walk.
          SetLobbyWord(base, ja::kPeer, peer + 1);
          return;
        } else {
          SetLobbyWord(base, ja::kPhase, 5);
        }
        break;
      }
      default:
        // The lobby becomes idle and the phase returns to 0, ready for the next join request.
        SetLobbyState(base, 0);
        SetLobbyWord(base, ja::kPhase, 0);
        return;
    }
  }
}

}  // namespace guest
