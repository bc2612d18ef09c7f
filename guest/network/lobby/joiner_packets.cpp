// The lobby packets on the joining side: the routine a console that joined a hosted session installs as its
// connection pool's data handler, which keeps its copy of the session in step with the host's; the
// connection to a listed player; and the buffer of game packets that arrive before the session is ready.
// The packets come from the network: a packet shorter than its type's layout is dropped, and the record
// counts it claims are cut to the records it holds (eight at most).
#include <algorithm>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace joiner_packets {

// A player record is 80 bytes and its first byte is the slot, which runs from 0 to 7 for a listed
// player. That is why eight records are the most that are taken from a packet.
inline constexpr uint32_t kRecordSize = 80, kMostRecords = 8;
// The type 6 packet has the type byte, a count byte, the session number at 2, the property entries
// at 6 and a 12-byte property header at 390, which ends where the first record begins (390 + 12 =
// 402). The word at 394 lies inside that header.
inline constexpr uint32_t kSetRecords = 402, kSetProperties = 6, kSetHeader = 390, kSetHeaderPointer = 394;
inline constexpr uint32_t kMigratedInfo = 6, kMigratedRecords = 66, kInfoSize = 60;
inline constexpr uint32_t kSessionNumber = 0x847D8D8Cu, kSessionFlagA = 0x847D8D60u, kSessionFlagB = 0x847D8D64u;
inline constexpr uint32_t kClearedA = 0x847D8DA8u, kClearedB = 0x847D8DACu, kPropertyListWord = 0x847D8DB0u;
inline constexpr uint32_t kSessionInfo = 0x847D8DCCu, kArbitration = 0x847D8E08u;
inline constexpr uint32_t kPropertyList = 0x847F6DE0u, kPropertyEntries = 0x847F6C60u;
inline constexpr uint32_t kMigrationInfo = 0x847F728Cu;
inline constexpr uint32_t kUpdateRecords = 0x847F8360u;
// The buffer's 2048 bytes end just before 0x847F7BEB, one byte short of the fill count at
// 0x847F7BEC, so a write beyond the capacity would soon run into the count.
inline constexpr uint32_t kEarlyBuffer = 0x847F73EBu, kEarlyUsed = 0x847F7BECu, kEarlyCapacity = 2048;
inline constexpr uint32_t kNetContext = 0x847D2408u;
inline constexpr uint16_t kPeerPort = 45000;
// Debug line formats of the game's data.
inline constexpr uint32_t kRefusedFormat = 0x82021868u, kSetFormat = 0x82021838u, kMigratedFormat = 0x82021814u,
                          kUnknownFormat = 0x82021700u;
inline constexpr uint32_t kNoLobbyFormats[] = {0x8202174Cu, 0x8202174Cu, 0x8202171Cu, 0x8202174Cu, 0x8202174Cu};

// The shortest packet of each type this side reads (0: no bound here).
inline uint32_t Shortest(uint8_t type) {
  // The bounds cover the fixed part of a packet, such as 5 + 80 = 85 for type 7: type, action word
  // and record. Records behind the fixed part of types 6, 8 and 9 are bounded by RecordsHeld
  // instead. A type without an entry passes with 0 and reaches the common handler.
  switch (type) {
    case 0: case 1: return 2;
    case 6: return kSetRecords;
    case 7: return 5 + kRecordSize;
    case 8: return 2;
    case 9: return kMigratedRecords;
    case 10: return 4;
    case 12: return 9;
    case 14: return 3 + kRecordSize;
    default: return 0;
  }
}

// The records a packet holds behind `first`, as many as it claims but no more than lie inside it.
inline uint32_t RecordsHeld(int32_t claimed, uint32_t length, uint32_t first) {
  // The length test has to precede the subtraction below, which is unsigned and would wrap to a
  // huge count for a packet shorter than `first`.
  if (claimed <= 0 || length < first) return 0;
  // A partial record at the end is not counted. With 562 bytes and `first` at 402, 160 bytes
  // remain, so a claim of 5 gives 2.
  return std::min({uint32_t(claimed), (length - first) / kRecordSize, kMostRecords});
}

}  // namespace joiner_packets

// Appends one packet behind those already buffered. A packet of type 2 is rewritten as type 3 with
// an explicit 16-bit length, while other types are copied as they are. An empty packet or one that
// no longer fits ends in Lobby_LeaveOnError instead of being skipped. The buffer is emptied by the
// type 6 packet and by Lobby_Reset.
PPC_FUNC(Lobby_BufferGamePacket) {
  using namespace joiner_packets;
  Caller call(ctx, base, addr::Lobby_BufferGamePacket);
  const uint32_t packet = ctx.r3.u32, size = ctx.r4.u32;
  const uint32_t used = lobby_state::LobbyWord(base, kEarlyUsed);
  const bool single = vela::Load8(base, packet) == 2;
  // The rewritten form replaces one type byte with a type byte and two length bytes, hence size +
  // 2: a 10-byte packet takes 12 bytes, with 9 stored as its length.
  const uint32_t n = single ? size + 2 : size;
  if (size == 0 || uint64_t(used) + n > kEarlyCapacity) {
    call(addr::Lobby_LeaveOnError, {S(-2000)});
    return;
  }
  const uint32_t at = GA(kEarlyBuffer) + used;
  if (single) {
    vela::Store8(base, at, 3);
    vela::Store16(base, at + 1, uint16_t(size - 1));
    vela::GuestCopy(base, at + 3, packet + 1, size - 1);
  } else {
    vela::GuestCopy(base, at, packet, size);
  }
  lobby_state::SetLobbyWord(base, kEarlyUsed, used + n);
}

// Opens the connection to the console of a player whose record is already in the list. The
// record's address at offset 16 is turned into a socket address with the session info as key
// material, so kSessionInfo must be filled in before this runs.
PPC_FUNC(Lobby_ConnectToPlayer) {
  using namespace joiner_packets;
  Caller call(ctx, base, addr::Lobby_ConnectToPlayer);
  StackFrame<0x60> frame(ctx, base, 48);
  const uint32_t player = ctx.r3.u32;
  const uint32_t address = frame.Local(0), text = frame.Local(16);
  const uint32_t pool = GA(lobby_state::kConnectionTable);
  if (call(addr::XnAddr_ToSockAddr,
           {lobby_state::LobbyWord(base, kNetContext), player + 16, GA(kSessionInfo), address}) == 0) {
    call(addr::Lobby_LeaveOnError, {S(-2000)});
    return;
  }
  // A slot with this address means the console is already connected, as when two listed players
  // share it, and a second connection must not be opened.
  if (int32_t(call(addr::NetHost_FindSlotByAddress, {pool, address, 0})) >= 0) return;
  call(addr::NetAddr_FormatText, {address, text});
  call(addr::NetHost_AcceptPeer, {pool, text, S(int16_t(kPeerPort)), 1, 0});
}

// Checks come in a fixed order: sender, session, length, then the type's own case.
// Lobby_LeaveOnError returns to its caller, so a case that must stop after `fatal` has to return
// by itself.
PPC_FUNC(Lobby_ReceiveJoinerPacket) {
  using namespace lobby_state;
  using namespace joiner_packets;
  Caller call(ctx, base, addr::Lobby_ReceiveJoinerPacket);
  // The calls below load their own arguments into these registers, so the originals are kept for
  // the default case, which passes them on to the common handler.
  const uint64_t r3 = ctx.r3.u64, r4 = ctx.r4.u64, r5 = ctx.r5.u64, r6 = ctx.r6.u64, r7 = ctx.r7.u64, r8 = ctx.r8.u64;
  StackFrame<0x60> frame(ctx, base, kMostRecords * kRecordSize + 16);
  const uint32_t peer = uint32_t(r4), packet = uint32_t(r5), length = uint32_t(r6);
  if (length == 0) return;
  const uint8_t type = vela::Load8(base, packet);
  // Types 6 and 7 are let through from an unlisted connection because they are the packets that
  // fill the player list; before the first type 6 there may be nobody to find.
  if (type != 6 && type != 7 && call(addr::Lobby_FindPlayerByConnectionIndex, {peer}) == 0) {
    call(addr::NetPrintf, {GA(kRefusedFormat), peer});
    return;
  }
  const uint32_t queue = GA(kQueue), session = GA(kSession);
  if (!LobbyFlagSet(base, kFlagSession)) {
    for (const uint32_t format : kNoLobbyFormats) call(addr::NetPrintf, {GA(format)});
    call(addr::LobbyMsg_PutTag, {queue, 15});
    return;
  }
  if (length < Shortest(type)) return;
  const auto fatal = [&]() { call(addr::Lobby_LeaveOnError, {S(-2000)}); };
  const auto clear_flag = [&](uint32_t bit) { SetLobbyWord(base, kFlags, LobbyFlags(base) & ~bit); };
  const auto player_count = [&]() { return int32_t(vela::Load32(base, session + kSessionCount)); };
  const auto is_local = [&](uint32_t record) { return call(addr::LobbyPlayer_AddressIsLocal, {record}) != 0; };
  switch (type) {
    case 0:
    case 1: {
      // Type 0 sets the player's byte 55 and type 1 clears it. Type 8 clears it for the whole
      // list.
      const uint32_t slot = vela::Load8(base, packet + 1);
      if (slot > 7) return;
      const uint32_t player = call(addr::PlayerList_GetBySlot, {session, slot});
      if (call(addr::LobbyPlayer_IsValid, {player}) != 0) vela::Store8(base, player + 55, type == 0 ? 1 : 0);
      return;
    }
    case 6: {
      // From here on type 7 packets are taken, and Lobby_WaitResult treats the join as answered.
      SetLobbyByte(base, kAccepted, 1);
      SetLobbyWord(base, kSessionNumber, vela::Load32(base, packet + 2));
      const uint8_t flags = vela::Load8(base, packet + kSetHeader);
      // The two header bits are kept as words because the type 8 packet later uses them to decide
      // whether kFlagHosting and kFlag512 stay set.
      SetLobbyWord(base, kSessionFlagA, (flags >> 3) & 1);
      SetLobbyWord(base, kSessionFlagB, (flags >> 2) & 1);
      SetLobbyWord(base, kClearedA, 0);
      SetLobbyWord(base, kClearedB, 0);
      // The count byte is read as signed, so 0x80 and above turn negative and RecordsHeld gives 0.
      const int32_t claimed = int8_t(vela::Load8(base, packet + 1));
      const uint32_t held = RecordsHeld(claimed, length, kSetRecords);
      const uint32_t kept = frame.Local(0);
      uint32_t k = 0;
      for (uint32_t i = 0; i < held; ++i) {
        const uint32_t record = packet + kSetRecords + kRecordSize * i;
        if (call(addr::LobbyPlayer_IsValid, {record}) == 0) continue;
        const uint32_t slot = vela::Load8(base, record);
        if (is_local(record)) {
          call(addr::Lobby_AddPlayer, {record, slot});
          continue;
        }
        // A player who was not placed in the slot the host named is skipped and not counted in k,
        // which makes the comparison with the claimed count fail further down.
        if (call(addr::Lobby_AddRemotePlayer, {record, slot}) != slot) continue;
        const uint32_t player = call(addr::Lobby_GetPlayerBySlot, {slot});
        if (player == 0) {
          fatal();
          continue;
        }
        call(addr::Lobby_ConnectToPlayer, {player});
        if (k < kMostRecords) vela::GuestCopy(base, kept + kRecordSize * k++, player, kRecordSize);
      }
      // The pointer in the header came from another console's memory and means nothing here. It is
      // redirected to the entries inside this packet before PropertyList_Copy follows it.
      vela::Store32(base, packet + kSetHeaderPointer, packet + kSetProperties);
      call(addr::PropertyList_Copy, {GA(kPropertyList), GA(kPropertyEntries), 16, packet + kSetHeader});
      SetLobbyWord(base, kPropertyListWord, GA(kPropertyList));
      if (k == 0) {
        fatal();
      } else {
        call(addr::NetPrintf, {GA(kSetFormat), k});
        // The claim must equal both the list's count and k + 1, meaning that exactly one of the
        // players is local. For a claim of 4 there must be three remote players kept and four in
        // the list. On a mismatch nothing is queued.
        if (claimed != player_count() || claimed != int32_t(k + 1)) {
          fatal();
          return;
        }
        const uint32_t count = frame.Local(kMostRecords * kRecordSize);
        // The count is written behind the 640 bytes of kept records in the same frame, and it is
        // queued ahead of the 80 * k bytes it describes.
        vela::Store32(base, count, k);
        call(addr::LobbyMsg_PutTag, {queue, 7});
        call(addr::LobbyMsg_PutBlob, {queue, count, 4});
        call(addr::LobbyMsg_PutBlob, {queue, kept, kRecordSize * k});
      }
      SetLobbyWord(base, kEarlyUsed, 0);
      return;
    }
    case 7: {
      // A change to the list has no meaning until the type 6 packet has delivered the list itself.
      if (LobbyByte(base, kAccepted) == 0) return;
      const uint32_t record = frame.Local(0);
      vela::GuestCopy(base, record, packet + 5, kRecordSize);
      const uint32_t action = vela::Load32(base, packet + 1);
      const uint32_t slot = vela::Load8(base, record);
      // Action 1 drops the player and action 0 adds one; action 2, which the join request carries,
      // changes nothing. A bad slot is ignored for a drop but fatal for an add, and a local record
      // is fatal for both. There is no Lobby_ConnectToPlayer here: the newcomer makes that call
      // for the players in its own type 6 packet.
      if (action == 1) {
        if (slot <= 7) {
          if (is_local(record)) {
            fatal();
          } else {
            call(addr::Lobby_DropPlayer, {record, 1});
          }
        }
      } else if (action == 0) {
        if (slot <= 7 && !is_local(record)) {
          if (call(addr::Lobby_AddRemotePlayer, {record, slot}) > 7) fatal();
        } else {
          fatal();
        }
      } else if (action != 2) {
        fatal();
      }
      if (player_count() == 0) fatal();
      return;
    }
    case 8: {
      const uint32_t held = RecordsHeld(vela::Load8(base, packet + 1), length, 2);
      call(addr::Lobby_ApplyPlayerList, {packet + 2, held});
      call(addr::Lobby_PostEvent, {6, 0});
      if (LobbyWord(base, kSessionFlagA) == 0) clear_flag(kFlagHosting);
      if (LobbyWord(base, kSessionFlagB) == 0) clear_flag(kFlag512);
      // State 31 is the wait that Lobby_CmdRequestPlayerList starts, and this packet is what it
      // waits for.
      if (LobbyWord(base, kState) == 31) SetLobbyWord(base, kRoundStarted, 1);
      call(addr::LobbyMsg_PutTag, {queue, 8});
      call(addr::LobbyMsg_PutTag, {queue, 9});
      for (uint32_t p = call(addr::PlayerList_First, {session}); p != 0; p = call(addr::PlayerList_Next, {session, p})) {
        vela::Store8(base, p + 55, 0);
        vela::Store8(base, p + 56, 0);
      }
      return;
    }
    case 9: {
      call(addr::NetPrintf, {GA(kMigratedFormat)});
      vela::GuestCopy(base, GA(kMigrationInfo), packet + kMigratedInfo, kInfoSize);
      // The wait for the new host may be the current state or still sit in the queue, so both are
      // ended before tag 34 takes its place.
      if (LobbyWord(base, kState) == 35) SetLobbyState(base, 0);
      call(addr::LobbyMsg_RemoveTag, {queue, 35});
      SetLobbyByte(base, kMigrationByte, 1);
      clear_flag(kFlagHosting);
      call(addr::LobbyMsg_PutTag, {queue, 34});
      const uint32_t held = RecordsHeld(vela::Load8(base, packet + 1), length, kMigratedRecords);
      call(addr::Lobby_ApplyPlayerList, {packet + kMigratedRecords, held});
      return;
    }
    case 10: {
      // The packet is the one Lobby_SetPlayerValue builds: type, slot, then the 16-bit value for
      // offset 58.
      const uint32_t player = call(addr::PlayerList_GetBySlot, {session, vela::Load8(base, packet + 1)});
      if (player != 0) vela::Store16(base, player + 58, vela::Load16(base, packet + 2));
      return;
    }
    case 12:
      vela::GuestCopy(base, GA(kArbitration), packet + 1, 8);
      call(addr::LobbyMsg_PutTag, {queue, 28});
      return;
    case 14: {
      const uint32_t index = vela::Load8(base, packet + 1), last = vela::Load8(base, packet + 2);
      if (index > 7) return;
      vela::GuestCopy(base, GA(kUpdateRecords) + kRecordSize * index, packet + 3, kRecordSize);
      // Records arrive one per packet and are gathered until the one whose index equals `last`, so
      // the earlier ones must have come before it. With `last` at 3, the packet with index 3
      // applies four records. As index is at most 7, last + 1 is at most 8 here.
      if (index == last) {
        call(addr::Lobby_ApplyPlayerList, {GA(kUpdateRecords), last + 1});
        SetLobbyWord(base, kPlayerRecordsIn, 1);
      }
      return;
    }
    default:
      ctx.r3.u64 = r3;
      ctx.r4.u64 = r4;
      ctx.r5.u64 = r5;
      ctx.r6.u64 = r6;
      ctx.r7.u64 = r7;
      ctx.r8.u64 = r8;
      if (call(addr::Lobby_HandleCommonPacket) == 0) call(addr::NetPrintf, {GA(kUnknownFormat)});
      return;
  }
}

}  // namespace guest
