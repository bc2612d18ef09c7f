// The lobby packets between the consoles of a session (first byte the type): the host's receive routine, the
// types both sides handle, and the host's paced sending of the player list to every peer. The packets come
// from the network: a packet shorter than its type's layout is ignored, and counts and peer indexes are
// kept within the arrays they index.
#include <algorithm>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace lobby_packets {

// Reads incoming lobby packets by their first byte and walks the player list out to the connected
// peers. Lobby_HandlePacket takes the types that change the lobby's players or peer words and
// passes the rest to Lobby_HandleCommonPacket, whose result says whether it knew the type.
// Lobby_SendPlayerList installs Lobby_HandlePacket as a connection handler, then works as a state
// machine called repeatedly, with its phase and next peer kept in lobby words between calls. Its
// last phase sets the hosting flag when the session allows it, and without that flag join requests
// are turned away.
inline constexpr uint32_t kRecordSize = 80;
// Sizes follow from the layouts: join 1 + 4 + 80 = 85, join answer 402 + 8 * 80 = 1042, list 66 +
// 8 * 80 = 706, talkers 1 + 4 * 8 + 1 + 4 = 38.
inline constexpr uint32_t kJoinSize = 85, kJoinAnswerSize = 1042, kListSize = 706, kTalkerSize = 38;
inline constexpr uint32_t kJoinRequest = 2;
inline constexpr uint32_t kAnswerWords = 8, kRoundTripWords = 16;
inline constexpr uint32_t kMostTalkers = 4, kMostMuted = 8;
inline constexpr uint32_t kUserMask = 0x847F8B4Cu, kLiveUserMask = 0x847F8B54u;
inline constexpr uint32_t kSessionPropertySet = 0x847F6DE0u;
inline constexpr uint32_t kSessionFlagA = 0x847D8D60u, kSessionFlagB = 0x847D8D64u;
// One more than two list packets (2 * 706 = 1412), compared with the result of
// Lobby_SendSpaceLeft.
inline constexpr int32_t kListSendRoom = 1413;

// The shortest packet of each type the handlers read (0: any length).
inline uint32_t Shortest(uint8_t type) {
  switch (type) {
    case 0: case 1: case 13: return 2;
    case 4: case 5: return 5;
    case 7: return kJoinSize;
    case 10: return 4;
    case 11: return 3;
    case 15: return 1;
    case 16: case 17: return kTalkerSize;
    // One type byte, four mute counts and so on up to the last id: 38 + 4 * 64 = 294, so the
    // largest clamped player and mute indexes still read inside the packet.
    case 18: return 294;
    default: return 0;
  }
}


// Records a peer's answer (type 13) or acknowledgement (type 15) and whether every joined peer has one.
void NotePeerWord(uint8_t* base, uint32_t table, uint32_t peer, uint32_t all, uint32_t each, uint32_t value) {
  if (peer >= kAnswerWords) return;  // the words exist for peers 0 to 7 only
  // The value goes in before the scan, so the last missing peer completes the set in this same
  // call. With three joined peers and words 1, 2, 0 the result stays 0; once peer 2 stores its
  // word it becomes 1.
  lobby_state::SetLobbyWord(base, each + 4 * peer, value);
  lobby_state::SetLobbyWord(base, all, 1);
  const int32_t joined = int32_t(vela::Load32(base, table + lobby_state::kTableJoined));
  for (int32_t i = 0; i < joined && i < int32_t(kAnswerWords); ++i) {
    if (lobby_state::LobbyWord(base, each + 4 * uint32_t(i)) == 0) {
      lobby_state::SetLobbyWord(base, all, 0);
      return;
    }
  }
}

}  // namespace lobby_packets

// Returns 1 in r3 for a type it handles and 0 for an empty, short or unknown packet. The arguments
// are copied out of the registers first because r3 is also the result.
PPC_FUNC(Lobby_HandleCommonPacket) {
  using namespace lobby_state;
  using namespace lobby_packets;
  Caller call(ctx, base, addr::Lobby_HandleCommonPacket);
  StackFrame<0x60> frame(ctx, base, 48);
  const uint32_t table = ctx.r3.u32, peer = ctx.r4.u32, packet = ctx.r5.u32, length = ctx.r6.u32;
  ctx.r3.u64 = 0;
  if (length == 0) return;
  const uint8_t type = vela::Load8(base, packet);
  if (length < Shortest(type)) return;
  switch (type) {
    case 2:
    case 3:
      // Until the session is ready, game payloads go to the queue routine instead of being
      // delivered.
      call(LobbyByte(base, kSessionReady) == 0 ? addr::Lobby_QueueGameBlock : addr::Lobby_DeliverGamePayload,
           {packet, length});
      break;
    case 4: {
      const uint32_t slot = call(addr::NetHost_GetSlot, {table, peer});
      if (slot != 0) {
        // The packet is turned around in place: only the type byte changes, so the four bytes
        // after it go back to the sender exactly as they came.
        vela::Store8(base, packet, 5);
        call(addr::NetHostSlot_Send, {slot, packet, 5, 1});
      }
      break;
    }
    case 5:
      if (peer < kRoundTripWords) {
        // The echoed float is subtracted from the current clock. An echo stamped 12.50 that
        // returns at 12.75 records 0.25 for that connection.
        SetLobbyFloat(base, kRoundTrips + 4 * peer, LobbyFloat(base, kClock) - vela::LoadFloat(base, packet + 1));
      }
      break;
    case 16:
    case 17: {
      // Type 17 is a list that asks for one in return. The reply is type 16, which asks for
      // nothing, so the exchange ends after one answer. The sender's own list is then handled
      // below like a type 16.
      if (type == 17) {
        const uint32_t answer = frame.Local(0);
        vela::GuestFill(base, answer, 0, kTalkerSize);
        vela::Store8(base, answer, 16);
        call(addr::Lobby_ListLocalXuids, {answer + 1, answer + 33, 0});
        // A zero word at offset 34 tells the receiver to add the listed talkers; a nonzero one
        // makes it remove them.
        vela::Store32(base, answer + 34, 0);
        const uint32_t slot = call(addr::NetHost_GetSlot, {table, peer});
        if (slot != 0) call(addr::NetHostSlot_Send, {slot, answer, kTalkerSize, 1});
      }
      const uint32_t player = call(addr::Lobby_FindPlayerByConnectionIndex, {peer});
      if (player != 0) {
        const uint32_t count = std::min<uint32_t>(vela::Load8(base, packet + 33), kMostTalkers);
        if (vela::Load32(base, packet + 34) == 0) {
          call(addr::Talker_AddRemoteTalkers, {S(int8_t(vela::Load8(base, player))), packet + 1, count});
        } else {
          call(addr::Talkers_RemoveList, {packet + 1, count});
        }
      }
      // Runs even when no player belongs to the connection and the list itself was passed over.
      call(addr::Lobby_SendMuteLists);
      break;
    }
    case 18: {
      const uint32_t players = std::min<uint32_t>(vela::Load8(base, packet + 1), kMostTalkers);
      // A user counts only when its bit is set in both masks.
      const uint32_t present = LobbyWord(base, kUserMask) & LobbyWord(base, kLiveUserMask);
      for (uint32_t user = 0; user < 4; ++user) {
        if ((present & (1u << user)) == 0) continue;
        for (uint32_t j = 0; j < players; ++j) {
          const uint64_t xuid = vela::Load64(base, packet + 6 + 8 * j);
          // The mute is cleared first and set again only if this user's id is in the remote
          // player's list, so a user missing from the list ends up unmuted.
          call(addr::Talker_ClearMutedByRemote, {user, xuid});
          const uint32_t record = call(addr::LocalUser_GetRecord, {user});
          const uint64_t own = vela::Load64(base, record + 8);
          const uint32_t muted = std::min<uint32_t>(vela::Load8(base, packet + 2 + j), kMostMuted);
          for (uint32_t k = 0; k < muted; ++k) {
            // Each remote player has a block of eight 8-byte ids. Player 1, entry 2 is at 38 + 64
            // + 16 = 118; player 3, entry 7 is at 286 and ends at 294, the shortest length
            // accepted.
            if (vela::Load64(base, packet + 38 + 64 * j + 8 * k) == own) {
              call(addr::Talker_SetMutedByRemote, {user, xuid});
              break;
            }
          }
        }
      }
      break;
    }
    default:
      return;
  }
  ctx.r3.u64 = 1;
}

PPC_FUNC(Lobby_HandlePacket) {
  using namespace lobby_state;
  using namespace lobby_packets;
  Caller call(ctx, base, addr::Lobby_HandlePacket);
  // The frame holds the 80-byte record copy, a 16-byte gap whose first word carries the peer
  // index, and the join answer from offset 96.
  StackFrame<0x60> frame(ctx, base, kJoinAnswerSize + kRecordSize + 16);
  const uint32_t table = ctx.r3.u32, peer = ctx.r4.u32, packet = ctx.r5.u32, length = ctx.r6.u32;
  if (length == 0) return;
  // Without a session the packet is not read at all; tag 15 is queued in its place.
  if (!LobbyFlagSet(base, kFlagSession)) {
    call(addr::LobbyMsg_PutTag, {GA(kQueue), 15});
    return;
  }
  const uint8_t type = vela::Load8(base, packet);
  if (length < Shortest(type)) return;
  const uint32_t session = GA(kSession);
  // The listed player of a slot number read from the packet, or 0.
  const auto player_of = [&](uint32_t slot) -> uint32_t {
    // The slot number is checked before the lookup and the record found is checked after it, so
    // callers need to test for 0 only.
    if (call(addr::Lobby_IsValidSlot, {slot}) == 0) return 0;
    const uint32_t player = call(addr::PlayerList_GetBySlot, {session, slot});
    return call(addr::LobbyPlayer_IsValid, {player}) != 0 ? player : 0;
  };
  switch (type) {
    case 0:
    case 1: {
      const uint32_t player = player_of(vela::Load8(base, packet + 1));
      if (player != 0) vela::Store8(base, player + 55, type == 0 ? 1 : 0);
      return;
    }
    case 7: {
      // A console that is not hosting drops the connection that asked to join.
      if (!LobbyFlagSet(base, kFlagHosting)) {
        const uint32_t slot = call(addr::NetHost_GetSlot, {table, peer});
        if (slot != 0) call(addr::NetHostSlot_Drop, {slot});
        return;
      }
      const uint32_t copy = frame.Local(0), answer = frame.Local(kRecordSize + 16);
      vela::GuestCopy(base, copy, packet + 5, kRecordSize);
      if (vela::Load32(base, packet + 1) != kJoinRequest) return;
      if (call(addr::LobbyPlayer_AddressIsLocal, {copy}) != 0) return;
      // The slot byte sent by the requester is replaced by 0xFF before the record is added; the
      // slot number that counts is the one Lobby_AddRemotePlayer returns.
      vela::Store8(base, copy, 0xFF);
      vela::Store32(base, packet + 1, 0);
      const int32_t slot = int32_t(call(addr::Lobby_AddRemotePlayer, {copy}));
      // Without a slot from 0 to 7 nothing is queued for the requester.
      if (slot < 0 || slot > 7) return;
      vela::Store8(base, copy, uint8_t(slot));
      vela::Store32(base, packet + 1, 0);
      vela::GuestFill(base, answer, 0, kJoinAnswerSize);
      vela::Store8(base, answer, 6);
      const uint8_t count = uint8_t(vela::Load32(base, session + kSessionCount));
      vela::Store8(base, answer + 1, count);
      vela::Store32(base, answer + 2, vela::Load32(base, session + kSessionWord));
      uint32_t player = call(addr::PlayerList_First, {session});
      if (player == 0) {
        call(addr::Lobby_LeaveOnError, {S(-2000)});
        return;
      }
      // The answer has room for eight records, so the walk stops there even if the session's count
      // is larger.
      for (uint32_t i = 0; i < count && i < 8 && player != 0; ++i) {
        vela::GuestCopy(base, answer + 402 + kRecordSize * i, player, kRecordSize);
        player = call(addr::PlayerList_Next, {session, player});
      }
      call(addr::PropertyList_Copy, {answer + 390, answer + 6, 16, GA(kSessionPropertySet)});
      uint8_t flags = 0;
      if (LobbyWord(base, kSessionFlagA) != 0) flags |= 0x08;
      if (LobbyWord(base, kSessionFlagB) != 0) flags |= 0x04;
      // Stored after the property copy, which is also handed this address; written earlier, the
      // flags could be overwritten. Both session words set give 0x0C.
      vela::Store8(base, answer + 390, flags);
      const uint32_t index = frame.Local(kRecordSize);
      vela::Store32(base, index, peer);
      const uint32_t queue = GA(kQueue);
      // The answer is queued, not sent here. A reader of tag 3 has to take the blobs in this
      // order: request, peer index, answer.
      call(addr::LobbyMsg_PutTag, {queue, 3});
      call(addr::LobbyMsg_PutBlob, {queue, packet, kJoinSize});
      call(addr::LobbyMsg_PutBlob, {queue, index, 4});
      call(addr::LobbyMsg_PutBlob, {queue, answer, kJoinAnswerSize});
      call(addr::Lobby_UpdateQosListen, {0, 1});
      return;
    }
    case 10: {
      const uint32_t player = player_of(vela::Load8(base, packet + 1));
      if (player == 0) return;
      // This 16-bit value is the one Lobby_UpdatePeerMessages compares to decide which peers get
      // this console's voice. The same four bytes are then passed on to the peers.
      vela::Store16(base, player + 58, vela::Load16(base, packet + 2));
      call(addr::NetConnPool_SendAll, {table, packet, 4, 1});
      return;
    }
    case 11:
      // Acts on the host only, and both slot numbers must name valid players; the second is the
      // one dropped.
      if (call(addr::Lobby_CurrentUserIsHost) != 0 && player_of(vela::Load8(base, packet + 1)) != 0) {
        const uint32_t dropped = player_of(vela::Load8(base, packet + 2));
        if (dropped != 0) call(addr::Lobby_DropPlayersAtAddress, {dropped});
      }
      return;
    case 13:
      // A zero answer is stored as 2, because 0 in the word means that the peer has not answered
      // yet.
      NotePeerWord(base, table, peer, kAllAnswered, kAnswers, vela::Load8(base, packet + 1) != 0 ? 1 : 2);
      return;
    case 15:
      NotePeerWord(base, table, peer, kAllAcknowledged, kAcknowledged, 1);
      return;
    default:
      call(addr::Lobby_HandleCommonPacket, {table, peer, packet, length});
      return;
  }
}

// Phase 0 builds the packet, 1 waits for send room, 2 sends to one peer, 3 finishes. The phases
// fall through, so one call can build and send the first list. A nonzero argument abandons the run
// and skips the queued blobs.
PPC_FUNC(Lobby_SendPlayerList) {
  using namespace lobby_state;
  using namespace lobby_packets;
  Caller call(ctx, base, addr::Lobby_SendPlayerList);
  const uint32_t session = GA(kSession), table = GA(kConnectionTable), buffer = GA(kListPacket);
  if (ctx.r3.u32 != 0) {
    SetLobbyWord(base, kListPhase, 0);
    SetLobbyState(base, 0);
    call(addr::LobbyMsg_SkipBlobs, {GA(kQueue)});
    return;
  }
  SetLobbyState(base, 36);
  const int32_t room = int32_t(call(addr::Lobby_SendSpaceLeft, {0}));
  if ((LobbyWord(base, kListTypeWritten) & 1) == 0) {
    SetLobbyWord(base, kListTypeWritten, LobbyWord(base, kListTypeWritten) | 1);
    vela::Store8(base, buffer, 9);
  }
  if (LobbyWord(base, kListPhase) == 0) {
    call(addr::NetHost_SetEventHandler, {table, GACode(addr::Lobby_OnConnectionEvent), 0});
    call(addr::NetHost_SetOtherHandler, {table, GACode(addr::Lobby_HandlePacket), 0});
    vela::Store32(base, session + kSessionRole, 0);
    uint32_t player = call(addr::PlayerList_First, {session});
    // An empty player list ends the migration as well: the migration byte is cleared, and that
    // byte is what Lobby_StepMigration waits on.
    if (player == 0) {
      call(addr::Lobby_LeaveOnError, {S(-2000)});
      SetLobbyState(base, 0);
      SetLobbyByte(base, kMigrationByte, 0);
      lobby_state::ClearLobbyFlags(base, kFlagHostLost);
      return;
    }
    vela::Store8(base, buffer + 1, uint8_t(vela::Load32(base, session + kSessionCount)));
    vela::Store32(base, buffer + 2, vela::Load32(base, session + kSessionWord));
    for (uint32_t i = 0; i < 8 && player != 0; ++i) {
      vela::GuestCopy(base, buffer + 66 + kRecordSize * i, player, kRecordSize);
      player = call(addr::PlayerList_Next, {session, player});
    }
    vela::GuestCopy(base, buffer + 6, session + kSessionInfo, 60);
    SetLobbyWord(base, kListPhase, 1);
    SetLobbyWord(base, kListPeer, 0);
  }
  if (LobbyWord(base, kListPhase) == 1) {
    // The lobby state stays at 36 here, and the next call tries again from this phase.
    if (room < kListSendRoom) return;
    SetLobbyWord(base, kListPhase, 2);
  }
  if (LobbyWord(base, kListPhase) == 2) {
    const int32_t slots = int32_t(vela::Load32(base, table + kTableSlots));
    for (int32_t peer = int32_t(LobbyWord(base, kListPeer)); peer < slots; ++peer) {
      // The next peer is stored before the send, so a later call resumes behind this one. With
      // four slots and peers 0 and 2 connected, the first call sends to 0, the second to 2, and
      // the third finds nobody and finishes.
      SetLobbyWord(base, kListPeer, uint32_t(peer + 1));
      const uint32_t slot = call(addr::NetHost_GetSlot, {table, uint32_t(peer)});
      if (slot != 0 && vela::Load32(base, slot + kSlotState) == kSlotConnected) {
        call(addr::NetHostSlot_Send, {slot, buffer, kListSize, 1});
        // Back to the waiting phase, so send room is checked again before each further list.
        SetLobbyWord(base, kListPhase, 1);
        return;
      }
    }
    SetLobbyWord(base, kListPhase, 3);
  }
  if (LobbyWord(base, kListPhase) == 3) {
    SetLobbyByte(base, kMigrationByte, 0);
    lobby_state::ClearLobbyFlags(base, kFlagHostLost);
    // Hosting is taken up only while the first session word is zero and the started flag is clear.
    if (LobbyWord(base, kSessionFlagA) == 0 && !LobbyFlagSet(base, kFlagStarted)) {
      SetLobbyWord(base, kFlags, LobbyFlags(base) | kFlagHosting);
    }
    call(addr::Lobby_UpdateQosListen, {0, 0});
    call(addr::Lobby_PostEvent, {11, session + kSessionHostSlot});
    SetLobbyState(base, 0);
    // Back to phase 0, so the next run builds the packet from the player list of that time.
    SetLobbyWord(base, kListPhase, 0);
  }
}

}  // namespace guest
