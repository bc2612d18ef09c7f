// Joining a hosted session: the connection to the host and the wait for its answer, the joining side's
// connection events (the join request once the host's connection is up, the loss of the host), the host-data
// lookup, the player-list request and the per-player value every console reports for its local player.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_calls.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace lobby_joining {

inline constexpr uint32_t kRecordSize = 80, kAddressSize = 36;
inline constexpr uint32_t kNetContext = 0x847D2408u, kTitleAddress = 384;
// The host address starts 8 bytes into the session info, right behind the session identifier that
// opens it.
inline constexpr uint32_t kSessionId = 0x847D8DCCu, kHostAddress = 0x847D8DD4u;
inline constexpr uint32_t kQosLookup = 0x847F6EB8u, kHostDescription = 0x847F5838u;
// The 24-byte entry ends at 0x847D8E28, where the description word begins, so a longer copy would
// overwrite that word.
inline constexpr uint32_t kHostQosEntry = 0x847D8E10u, kDescriptionWord = 0x847D8E28u;
inline constexpr uint32_t kPeerAddresses = 0x847F72C9u;
// The arrays lie 20608 bytes apart, which is 16 records of 1288 bytes each. This is the reason for
// the limit of 16 peers where they are written.
inline constexpr uint32_t kMessageArrays[] = {0x847E4310u, 0x847E9390u, 0x847EE410u};
inline constexpr uint32_t kMessageKinds[] = {1, 1, 0};
inline constexpr uint32_t kMessageSize = 1288;
inline constexpr uint32_t kPlayerListTime = 0x847F7E58u;
// The port is passed as a sign-extended 16-bit value: 45000 - 65536 = -20536.
inline constexpr int16_t kHostPort = -20536;  // 45000 as an unsigned port
// The description words copied into the lobby's list: {description offset, list word}.
struct Copy {
  uint32_t from, to;
};
// The word from offset 16 lands in 0x847D8D60, which the host's type 6 packet overwrites later
// with its own flag bit.
inline constexpr Copy kDescriptionCopies[] = {{0, 0x847D8E2Cu},  {4, 0x847D8E30u},  {8, 0x847D8D58u},
                                              {12, 0x847D8D5Cu}, {16, 0x847D8D60u}, {20, 0x847D8D68u},
                                              {24, 0x847D8DA0u}, {28, 0x847D8DA4u}};
enum PoolEvent : uint32_t { kEnded = 0, kFailed = 1, kConnected = 2, kStalled = 3, kLost = 4, kReleased = 5 };

}  // namespace lobby_joining

// Starts the join. The answer comes through the two handlers: Lobby_OnClientPoolEvent sends the
// join request when the connection is up, and Lobby_ReceiveJoinerPacket sets kAccepted when the
// host's type 6 packet arrives.
PPC_FUNC(Lobby_ConnectToHost) {
  using namespace lobby_state;
  using namespace lobby_joining;
  Caller call(ctx, base, addr::Lobby_ConnectToHost);
  StackFrame<0x60> frame(ctx, base, 48);
  const uint32_t pool = GA(kConnectionTable), address = frame.Local(0), text = frame.Local(16);
  vela::Store32(base, GA(kSession) + kSessionRole, 1);
  // Both handlers go in before the connection is opened, so that no early event or packet reaches
  // whatever handlers the pool had before.
  call(addr::NetHost_SetEventHandler, {pool, GACode(addr::Lobby_OnClientPoolEvent), 0});
  call(addr::NetHost_SetOtherHandler, {pool, GACode(addr::Lobby_ReceiveJoinerPacket), 0});
  vela::GuestFill(base, address, 0, 16);
  call(addr::XnAddr_ToSockAddr, {LobbyWord(base, kNetContext), GA(kHostAddress), GA(kSessionId), address});
  call(addr::NetAddr_FormatText, {address, text});
  call(addr::NetHost_AcceptPeer, {pool, text, S(kHostPort), 1, 0});
  // A value left from an earlier join would make Lobby_WaitResult take this one as answered.
  SetLobbyByte(base, kAccepted, 0);
  call(addr::LobbyMsg_PutTag, {GA(kQueue), 6});
}

// Reacts to the pool's connection events on the joining side. The number of connected peers tells
// the host from the others: the first connection to come up is the host's. Event 3 has no case and
// does nothing.
PPC_FUNC(Lobby_OnClientPoolEvent) {
  using namespace lobby_state;
  using namespace lobby_joining;
  Caller call(ctx, base, addr::Lobby_OnClientPoolEvent);
  StackFrame<0x60> frame(ctx, base, 128);
  const uint32_t pool = ctx.r3.u32, peer = ctx.r4.u32, event = ctx.r5.u32;
  call(addr::NetPoolEvent_Name, {event});
  const int32_t connected = int32_t(vela::Load32(base, pool + kTableJoined));
  switch (event) {
    case kEnded:
    case kFailed: {
      if (!LobbyFlagSet(base, kFlagJoining)) return;
      // A single failed or closed connection does not end the join while others stand. An ended
      // event counts with at most one peer connected, a failed one with none.
      if ((event == kEnded && connected >= 2) || (event == kFailed && connected >= 1)) return;
      SetLobbyFloat(base, kDeadline, LobbyFloat(base, kZero));
      lobby_calls::AbandonJoin(call, base, 22);
      return;
    }
    case kConnected: {
      if (call(addr::Lobby_IsCommandPending, {14}) != 0 || !LobbyFlagSet(base, kFlagSession)) return;
      const uint32_t slot = call(addr::NetHost_GetSlot, {pool, peer});
      // With one peer connected this is the host, so the join request goes out now. It is a type 7
      // packet with action 2 and this player's record, 1 + 4 + 80 = 85 bytes.
      if (connected == 1) {
        const uint32_t request = frame.Local(0);
        vela::Store8(base, request, 7);
        vela::Store32(base, request + 1, 2);
        const uint32_t own = call(addr::LocalUser_GetRecord, {LobbyWord(base, kCurrentUser)});
        vela::GuestCopy(base, request + 5, own, kRecordSize);
        // The address and the NAT byte are written after the record copy, which would otherwise
        // replace them with the stored values. The 36 address bytes at 16 end at 52, where the NAT
        // byte sits. Other consoles use this address to connect to the player.
        vela::GuestCopy(base, request + 5 + 16, LobbyWord(base, kNetContext) + kTitleAddress, kAddressSize);
        vela::Store8(base, request + 5 + 52, uint8_t(call(addr::Console_NatTypeQuery)));
        if (slot == 0) {
          call(addr::Lobby_LeaveOnError, {S(-2000)});
        } else {
          call(addr::NetHostSlot_Send, {slot, request, 85, 1});
        }
      }
      // The peer's console address, for peers 0 to 7 (the table holds eight).
      if (peer < 8) {
        // Offset 88 clears the 85 bytes of the request, and the 36 bytes written here end at 124
        // of the frame's 128.
        const uint32_t converted = frame.Local(88);
        vela::GuestFill(base, converted, 0, kAddressSize);
        call(addr::NetAddr_ToXnAddr, {LobbyWord(base, kNetContext), slot, converted});
        vela::GuestCopy(base, GA(kPeerAddresses) + kAddressSize * peer, converted, kAddressSize);
      }
      // Gives the peer fresh records in the three message arrays, so that nothing remains from an
      // earlier peer with the same number.
      if (peer < 16) {
        for (uint32_t a = 0; a < 3; ++a) {
          const uint32_t record = GA(kMessageArrays[a]) + kMessageSize * peer;
          vela::Store32(base, record, peer);
          vela::Store32(base, record + 4, kMessageKinds[a]);
          vela::StoreFloat(base, record + 8, LobbyFloat(base, kClock));
          vela::Store32(base, record + 12, 0);
          vela::GuestFill(base, record + 16, 0, 631);
          vela::Store32(base, record + 648, 0);
          vela::Store32(base, record + 1284, 0);
        }
      }
      return;
    }
    case kLost:
    case kReleased: {
      // With a stop bit set or no session there is nothing to migrate, so even the host's loss
      // just removes its players.
      if (LobbyFlagSet(base, kStopBits) || !LobbyFlagSet(base, kFlagSession)) {
        call(addr::Lobby_DropPlayersOfConnection, {peer, 0});
        return;
      }
      const uint32_t player = call(addr::Lobby_FindPlayerByConnectionIndex, {peer});
      // The host is the first player in the list, so the lost peer is the host exactly when its
      // player is that record.
      if (player != 0 && player == call(addr::Lobby_FirstPlayer)) {
        call(addr::Lobby_OnHostLost, {player});
      } else {
        call(addr::Lobby_DropPlayersOfConnection, {peer, 0});
      }
      return;
    }
    default:
      return;
  }
}

PPC_FUNC(Lobby_WaitResult) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_WaitResult);
  SetLobbyState(base, 0);
  // Lobby_ConnectToHost cleared this byte, and a type 6 packet is what sets it. If it is still 0
  // when the wait is over, the join is given up with code 22.
  if (LobbyByte(base, kAccepted) != 0) return;
  lobby_calls::AbandonJoin(call, base, 22);
}

// Ends the host-data lookup. On success the host's description is spread over the lobby's list; a
// missing or incomplete lookup abandons the join with code 21. Both paths return the state to 0.
PPC_FUNC(Lobby_OnHostDataLookup) {
  using namespace lobby_state;
  using namespace lobby_joining;
  Caller call(ctx, base, addr::Lobby_OnHostDataLookup);
  const uint32_t lookup = LobbyWord(base, kQosLookup);
  if (lookup != 0) {
    const uint8_t flags = vela::Load8(base, lookup + 8);
    // Both bits must be set before the data pointer at offset 16 is followed.
    if ((flags & 0x01) != 0 && (flags & 0x08) != 0) {
      vela::GuestCopy(base, GA(kHostQosEntry), lookup + 8, 24);
      const uint32_t description = GA(kHostDescription);
      // The data belongs to the lookup, so its 112 bytes are copied out before the release, and
      // the description word is pointed at the lobby's copy.
      vela::GuestCopy(base, description, vela::Load32(base, lookup + 16), 112);
      SetLobbyWord(base, kDescriptionWord, description);
      for (const Copy& c : kDescriptionCopies) SetLobbyWord(base, c.to, vela::Load32(base, description + c.from));
      call(addr::Console_XNetQosRelease, {lookup});
      // A zero word marks that no lookup is held, so the released one is not used or released
      // again.
      SetLobbyWord(base, kQosLookup, 0);
      SetLobbyState(base, 0);
      return;
    }
    call(addr::Console_XNetQosRelease, {lookup});
    SetLobbyWord(base, kQosLookup, 0);
  }
  lobby_calls::AbandonJoin(call, base, 21);
  SetLobbyState(base, 0);
}

// Asks the host for the player list with a one-byte packet of type 15, then waits in state 31. The
// type 8 answer sets kRoundStarted in that state.
PPC_FUNC(Lobby_CmdRequestPlayerList) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_CmdRequestPlayerList);
  StackFrame<0x60> frame(ctx, base, 16);
  if (LobbyByte(base, kOpen) == 0) return;
  const uint32_t host = call(addr::Lobby_FirstPlayer);
  if (host == 0 || vela::Load8(base, host) > 7) {
    call(addr::Lobby_LeaveOnError, {S(-2000)});
    return;
  }
  const uint32_t slot = call(addr::LobbyPlayer_FindSlot, {host});
  // Without a connection to the host this returns quietly: nothing is sent and the state and
  // deadline stay as they were.
  if (slot == 0) return;
  vela::Store8(base, frame.Local(0), 15);
  call(addr::NetHostSlot_Send, {slot, frame.Local(0), 1, 1});
  SetLobbyState(base, 31);
  // The waiting time is the fifth of the times given to Lobby_Init (0x847F7E48 + 16).
  SetDeadlineAfter(base, lobby_joining::kPlayerListTime);
  SetLobbyWord(base, kRoundStarted, 0);
}

// Stores the low 16 bits of the argument in the first local player's record and passes them on in
// a type 10 packet. Outside a session the call has no effect.
PPC_FUNC(Lobby_SetPlayerValue) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_SetPlayerValue);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint16_t value = uint16_t(ctx.r3.u32);
  if (!LobbyFlagSet(base, kFlagSession)) return;
  uint32_t local = 0;
  for (uint32_t p = call(addr::Lobby_FirstPlayer); call(addr::LobbyPlayer_IsValid, {p}) != 0;
       p = call(addr::Lobby_NextPlayer, {p})) {
    if (call(addr::LobbyPlayer_IsLocal, {p}) != 0) {
      local = p;
      break;
    }
  }
  if (local == 0) {
    call(addr::Lobby_LeaveOnError, {S(-2000)});
    return;
  }
  vela::Store16(base, local + 58, value);
  const uint32_t host = call(addr::Lobby_FirstPlayer);
  if (call(addr::LobbyPlayer_IsValid, {host}) == 0) {
    call(addr::Lobby_LeaveOnError, {S(-2000)});
    return;
  }
  const uint32_t packet = frame.Local(0);
  vela::Store8(base, packet, 10);
  vela::Store8(base, packet + 1, vela::Load8(base, local));
  vela::Store16(base, packet + 2, value);
  // If this console is the host it sends the value to all connections; otherwise it sends to the
  // host alone.
  if (call(addr::LobbyPlayer_AddressIsLocal, {host}) != 0) {
    call(addr::NetConnPool_SendAll, {GA(kConnectionTable), packet, 4, 1});
    return;
  }
  const uint32_t slot = call(addr::LobbyPlayer_FindSlot, {host});
  if (slot == 0) {
    call(addr::Lobby_LeaveOnError, {S(-2000)});
    return;
  }
  call(addr::NetHostSlot_Send, {slot, packet, 4, 1});
}

}  // namespace guest
