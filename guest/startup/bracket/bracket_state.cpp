// The live bracket of the lobby's players, and the questions the screens ask of the live or the stored
// bracket (the stored one from the selected record of the bracket record board).
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/bracket/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace bracket_state_detail {

// Answers questions about a bracket by node number, from the lobby and fifteen node records for
// the live view and from the board's selected record for the stored one. The champion's fighter is
// the exception, as node 0's record is read first in both views. The byte read by Stored picks the
// source; while it is set, the reset leaves the live records alone and the live-only questions
// give 0. Results go back in r3, except the meter, which goes back in f1.
constexpr uint32_t kViewStored = 0x83C3392Cu;
// Node k starts at 6 * k. Fifteen nodes are the full bracket of eight players: 8 + 4 + 2 + 1.
constexpr uint32_t kNodes = 0x83C23570u, kNodeSize = 6, kNodeCount = 15;
// Byte offsets within a node: the meter takes 16 bits, the other fields one byte each.
constexpr uint32_t kFighter = 0, kMeter = 2, kMarks = 4, kMeterValid = 5;
// Sign-extended, this becomes -1, the value the champion's panel tests for.
constexpr uint8_t kNoFighter = 255;
constexpr uint32_t kLobbyReference = 0x8481A264u;
constexpr uint32_t kResetByte = 0x83C22223u;
constexpr uint32_t kEngineNameFlag = 128;
constexpr uint32_t kActiveUser = 0x83A38770u;
constexpr uint32_t kZero = 0x82000AA0u, kMeterScale = 0x8200B8DCu, kEmptyText = 0x8200354Bu;
constexpr uint32_t kErrorCode = 1, kErrorLevel = 300;

bool Stored(uint8_t* base) { return vela::Load8(base, GA(kViewStored)) != 0; }
uint32_t Node(uint32_t k) { return GA(kNodes) + kNodeSize * k; }
uint32_t Reference() { return GA(kLobbyReference); }
uint32_t Board(Caller& call) { return call(addr::EntryTable_Instance); }
uint32_t PlayerOf(Caller& call, uint32_t index) { return call(addr::LobbyPlayerRef_GetName, {Reference(), index}); }

}  // namespace bracket_state_detail

PPC_FUNC(Bracket_PlayerCount) {
  using namespace bracket_state_detail;
  Caller call(ctx, base, addr::Bracket_PlayerCount);
  StackFrame<0x60> frame(ctx, base);
  // Whichever call runs leaves the count in r3 as this routine's result, so no other call may
  // follow it.
  if (Stored(base)) {
    call(addr::EntryTable_SelPlayerCount, {Board(call)});
  } else {
    call(addr::SessionRef_GetWord12, {Reference()});
  }
}

// The fighter on the final, or, live with none there, a fighter of the final's player on a lower node.
PPC_FUNC(Bracket_ChampionFighter) {
  using namespace bracket_state_detail;
  Caller call(ctx, base, addr::Bracket_ChampionFighter);
  StackFrame<0x60> frame(ctx, base);
  const uint8_t final_fighter = vela::Load8(base, Node(0) + kFighter);
  // In the stored view node 0 decides alone, because the search below asks the live lobby for its
  // players. A 255 there becomes -1 by the sign extension.
  if (final_fighter != kNoFighter || Stored(base)) {
    ctx.r3.u64 = uint32_t(int32_t(int8_t(final_fighter)));
    return;
  }
  const uint32_t champion = PlayerOf(call, 0);
  const int32_t players = int32_t(call(addr::SessionRef_GetWord12, {Reference()}));
  // Nodes 0 to 2n - 2 hold the bracket, never more than its fifteen.
  const int32_t last = 2 * players - 2 < int32_t(kNodeCount) - 1 ? 2 * players - 2 : int32_t(kNodeCount) - 1;
  // Node 0 matches its own player but has no fighter at this point, so the search passes it. The
  // lowest-numbered node with the same player and a fighter gives the result.
  for (int32_t e = 0; e <= last; ++e) {
    const uint8_t fighter = vela::Load8(base, Node(uint32_t(e)) + kFighter);
    if (PlayerOf(call, uint32_t(e)) == champion && fighter != kNoFighter) {
      ctx.r3.u64 = uint32_t(int32_t(int8_t(fighter)));
      return;
    }
  }
  ctx.r3.u64 = 0xFFFFFFFFu;
}

// r3 = node: f1 = its meter, scaled; 0 for a node without a valid player. A node past the fifteen has none.
PPC_FUNC(Bracket_NodeMeter) {
  using namespace bracket_state_detail;
  Caller call(ctx, base, addr::Bracket_NodeMeter);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t k = ctx.r3.u32;
  const uint32_t player = PlayerOf(call, k);
  // The range test stands before the validity call and the raw meter read, so neither runs for
  // node 15 or above; a negative node is a large unsigned number and stops here too.
  if (k >= kNodeCount || uint8_t(call(addr::LobbyPlayer_IsValid, {player})) == 0) {
    ctx.f1.f64 = double(vela::LoadFloat(base, GA(kZero)));
    return;
  }
  const int32_t value = int32_t(call(addr::BracketNode_MeterRaw, {k}));
  // The value is rounded to single precision before it is scaled, so low bits go above 2^24:
  // 16777217 becomes 16777216.
  ctx.f1.f64 = MulS(double(float(double(value))), double(vela::LoadFloat(base, GA(kMeterScale))));
}

PPC_FUNC(Bracket_NodeMarks) {
  using namespace bracket_state_detail;
  Caller call(ctx, base, addr::Bracket_NodeMarks);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t k = ctx.r3.u32;
  if (Stored(base)) {
    call(addr::EntryTable_SelNodeValue2, {Board(call), k});
  } else {
    // The byte is read as signed: 2 stays 2, and 0xFF becomes 0xFFFFFFFF, the same answer as for a
    // node past the fifteen.
    ctx.r3.u64 = k < kNodeCount ? uint32_t(int32_t(int8_t(vela::Load8(base, Node(k) + kMarks)))) : 0xFFFFFFFFu;
  }
}

// r3 = node: the address of its name text, never 0.
PPC_FUNC(Bracket_NodeName) {
  using namespace bracket_state_detail;
  Caller call(ctx, base, addr::Bracket_NodeName);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t k = ctx.r3.u32;
  // Set on each call before the name is fetched, in either view, and not cleared again here.
  vela::Store32(base, call(addr::GetGameGlobal847FAF4C) + kEngineNameFlag, 1);
  uint32_t text = Stored(base) ? call(addr::EntryTable_EntryAt, {Board(call), k})
                               : call(addr::LobbyRef_EntryName, {Reference(), k});
  if (text == 0) text = GA(kEmptyText);
  // The address stays in a local across this call, since r3 has to be set again for the caller
  // afterwards.
  call(addr::DebugOutputSink, {text});
  ctx.r3.u64 = text;
}

PPC_FUNC(Bracket_ResetLive) {
  using namespace bracket_state_detail;
  Caller call(ctx, base, addr::Bracket_ResetLive);
  StackFrame<0x60> frame(ctx, base);
  if (Stored(base)) return;
  vela::Store8(base, GA(kResetByte), 0);
  if (call(addr::SessionRef_GetWord4, {Reference()}) == 0) {
    if (call(addr::GameLobby_LocalPlayer) != 0) call(addr::Lobby_ProcessPlayers);
    // A failed preparation is reported but does not end the reset; the nodes below are cleared all
    // the same.
    if (uint8_t(call(addr::LobbyRef_Prepare, {Reference(), 1})) == 0) call(addr::SetError, {kErrorCode, kErrorLevel});
  }
  for (uint32_t k = 0; k < kNodeCount; ++k) {
    const uint32_t node = Node(k);
    // Zero would be a real fighter number, so an empty node needs 255, while marks and meter start
    // at 0. Until the valid byte is set again, Bracket_UpdateScreen passes 1 as the node's range
    // flag.
    vela::Store8(base, node + kFighter, kNoFighter);
    vela::Store8(base, node + kMarks, 0);
    vela::Store8(base, node + kMeterValid, 0);
    vela::Store16(base, node + kMeter, 0);
  }
}

PPC_FUNC(Bracket_HasLocalEntry) {
  using namespace bracket_state_detail;
  Caller call(ctx, base, addr::Bracket_HasLocalEntry);
  StackFrame<0x60> frame(ctx, base);
  if (Stored(base)) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t player = call(addr::Lobby_FindLocalPlayerByUser, {vela::Load32(base, GA(kActiveUser))});
  // The active user leads to a player and the player to an entry; only whether that entry exists
  // is returned, as 1 or 0.
  ctx.r3.u64 = call(addr::LobbyPlayerRef_GetEntry, {Reference(), player}) != 0 ? 1 : 0;
}

PPC_FUNC(Bracket_LiveSessionWord) {
  using namespace bracket_state_detail;
  Caller call(ctx, base, addr::Bracket_LiveSessionWord);
  StackFrame<0x60> frame(ctx, base);
  if (Stored(base)) {
    ctx.r3.u64 = 0;
    return;
  }
  // The word stays in r3 as the result; it is the same one Bracket_ResetLive tests for zero before
  // preparing the lobby.
  call(addr::SessionRef_GetWord4, {Reference()});
}

}  // namespace guest
