// The lobby and match set-up natives: glue between the screens, the game layer and the online layer.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/lobby_natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace lobby_natives_detail {

constexpr uint32_t kLobbyReference = 0x8481A264u;
constexpr uint32_t kModeHandler = 0x83C1A820u, kActiveUser = 0x83A38770u, kViewStored = 0x83C3392Cu;
constexpr uint32_t kPairingByte = 0x83C9FFE7u;
constexpr uint32_t kErrorCode = 1, kErrorLevel = 300;
// The buffer's 0x4000 bytes end at 0x83C22110, exactly where its record starts, so the size cannot
// grow in place.
constexpr uint32_t kBufferRecord = 0x83C22110u, kBuffer = 0x83C1E110u, kBufferSize = 0x4000;
constexpr uint32_t kClearedBytes[] = {0x83C22222u, 0x83C22221u};
constexpr uint32_t kClearedWords = 0x83C23548u, kClearedWordCount = 8;
constexpr uint32_t kMatchStarted = 0x83C31F70u;
constexpr uint32_t kStatusText = 0x82008714u, kStatusBuffer = 0x83C22120u;
// Goes in the first byte of the twelve-byte start message; the other eleven stay 0.
constexpr uint8_t kStartMessageKind = 11;
constexpr uint32_t kStartMessageSize = 12;
constexpr uint32_t kLocalEntry = 0x847D3A1Du;
constexpr uint32_t kQueryWords[] = {0x83A37928u, 0x83A3792Cu, 0x83A37930u};
constexpr uint32_t kEngineNameFlag = 128;
constexpr uint32_t kEmptyText = 0x8200354Bu;
constexpr uint32_t kSelectElement = 0x8200C93Cu, kSelectHandler = 0x8200C928u;
// Match_SetKind writes these three words together; the first two hold the same value.
constexpr uint32_t kKindWords[] = {0x83A38648u, 0x83A38670u}, kKindMode = 0x83A38638u;
constexpr uint32_t kListA = 0x8200C918u, kListB = 0x8200C90Cu;
constexpr uint32_t kHandlerOn = 0x8200C8F0u, kHandlerOff = 0x8200C8D4u;
constexpr uint32_t kFlagWord = 112;

// The guest result is a byte, so the upper bits of the register are dropped before the test.
bool Valid(Caller& call, uint32_t player) { return uint8_t(call(addr::LobbyPlayer_IsValid, {player})) != 0; }
uint32_t Hash(Caller& call, uint32_t name) { return call(addr::HashName, {GA(name)}); }
// The result can be 0 when no such element is found; callers test it before they invoke a handler.
uint32_t Find(Caller& call, uint32_t name) { return call(addr::UI_FindElementLogged, {Hash(call, name)}); }
// Handlers are named by hash, like elements, so the handler name goes through Hash on the way.
void Invoke(Caller& call, uint32_t element, uint32_t handler) {
  call(addr::UIElement_InvokeNamedHandlerThunk, {element, Hash(call, handler)});
}

}  // namespace lobby_natives_detail

// Finds the local player and the matching entry, resets the match state, sends the start message
// and, if that succeeds, begins the match and records the local slot and the query results.
PPC_FUNC(Lobby_StartLocalMatch) {
  using namespace lobby_natives_detail;
  Caller call(ctx, base, addr::Lobby_StartLocalMatch);
  StackFrame<0x60> frame(ctx, base, 16);
  // Any one of the three being nonzero means there is nothing to start, and the routine leaves
  // before it changes anything.
  if (uint8_t(call(addr::OnlineMode_QueryStorage)) != 0 || vela::Load32(base, GA(kModeHandler)) != 0 ||
      vela::Load8(base, GA(kViewStored)) != 0) {
    return;
  }
  const uint32_t reference = GA(kLobbyReference);
  const uint32_t player = call(addr::Lobby_FindLocalPlayerByUser, {vela::Load32(base, GA(kActiveUser))});
  if (!Valid(call, player)) call(addr::SetError, {kErrorCode, kErrorLevel});
  const uint32_t entry = call(addr::LobbyPlayerRef_GetEntry, {reference, player});
  // Tested ahead of the resets below, so without a valid entry the match state stays as it was.
  if (!Valid(call, entry)) return;

  call(addr::LobbyRef_ResetEntryWords, {reference});
  call(addr::NetAddrRecord_Set, {GA(kBufferRecord), GA(kBuffer), kBufferSize});
  for (const uint32_t b : kClearedBytes) vela::Store8(base, GA(b), 0);
  for (uint32_t i = 0; i < kClearedWordCount; ++i) vela::Store32(base, GA(kClearedWords) + 4 * i, 0);
  vela::Store32(base, GA(kMatchStarted), 1);
  call(addr::GameLobby_FormatStatus, {GA(kStatusText), GA(kStatusBuffer)});

  // The message is built in the guest frame because the send routine takes a guest address; its 12
  // bytes fit in the 16 reserved.
  const uint32_t message = frame.Local(0);
  // Frame memory holds whatever was there before, so the bytes are zeroed before the kind is set.
  for (uint32_t i = 0; i < kStartMessageSize; ++i) vela::Store8(base, message + i, 0);
  vela::Store8(base, message, kStartMessageKind);
  // A nonzero result counts as a failed send, and none of the steps below is taken.
  if (call(addr::Lobby_SendToPlayer, {entry, message, kStartMessageSize, 1, 1}) != 0) return;

  const uint8_t local = uint8_t(call(addr::LobbyPlayerRef_GetEntryAt, {reference}));
  vela::Store8(base, GA(kLocalEntry), local);
  // The slot value is one more than the entry, because 0 is what Lobby_ClearLocalSlot stores:
  // entry 0 gives 1. The byte is widened first, so 255 gives 256 and does not wrap to 0.
  call(addr::Lobby_SetLocalSlotValue, {uint32_t(local) + 1});
  call(addr::GameLobby_BeginMatch);
  // The byte must be exactly 1; other nonzero values do not pair the players.
  if (vela::Load8(base, GA(kPairingByte)) == 1) call(addr::GameLobby_PairPlayers, {player, entry});
  // The first two words describe the local player and the third the other entry.
  vela::Store32(base, GA(kQueryWords[0]), call(addr::LobbyPlayerRef_QueryIndexed, {player}));
  vela::Store32(base, GA(kQueryWords[1]), call(addr::LobbyPlayerRef_Query, {player}));
  vela::Store32(base, GA(kQueryWords[2]), call(addr::LobbyPlayerRef_Query, {entry}));
}

// Undoes the slot value set by Lobby_StartLocalMatch; entries are stored there from 1 up.
PPC_FUNC(Lobby_ClearLocalSlot) {
  Caller call(ctx, base, addr::Lobby_ClearLocalSlot);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Lobby_SetLocalSlotValue, {0});
}

// Advances the host when the host test passes, there is a local player, and the session's value
// equals the lobby's stored word. Otherwise it changes nothing itself.
PPC_FUNC(Lobby_HostCheck) {
  using namespace lobby_natives_detail;
  Caller call(ctx, base, addr::Lobby_HostCheck);
  StackFrame<0x60> frame(ctx, base);
  if (call(addr::GameLobby_HostTest) == 0 || uint8_t(call(addr::GameLobby_LocalPlayer)) == 0) return;
  if (call(addr::SessionRef_Forward40, {GA(kLobbyReference)}) == call(addr::Lobby_GetWord90D8)) {
    call(addr::GameLobby_HostAdvance);
  }
}

// r3 = entry number.
PPC_FUNC(Lobby_SelectEntry) {
  using namespace lobby_natives_detail;
  Caller call(ctx, base, addr::Lobby_SelectEntry);
  StackFrame<0x60> frame(ctx, base);
  // Taken out of r3 before the first call, which reuses the argument registers.
  const uint32_t k = ctx.r3.u32;
  // Set ahead of all the checks, so it holds even when the routine returns early.
  vela::Store32(base, call(addr::GetGameGlobal847FAF4C) + kEngineNameFlag, 1);
  if (vela::Load8(base, GA(kViewStored)) != 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t reference = GA(kLobbyReference);
  if (call(addr::Ref_GetWord0, {reference}) == 0) return;
  const uint32_t player = call(addr::SessionRef_Lookup, {reference, k});
  // A valid player is announced with 1 and shown, and the list selection is left alone.
  if (Valid(call, player)) {
    call(addr::TopScreen_FirstSlotNotify, {k, 1});
    call(addr::GameLobby_ShowPlayer, {player});
    call(addr::DebugOutputSink);
    return;
  }
  call(addr::TopScreen_FirstSlotNotify, {k, 0});
  // If the list still has the entry without a valid player selected, the selection moves to item 0
  // and the element's handler is run.
  if (call(addr::TopScreen_FirstListSelection) == k) {
    call(addr::TopScreen_SelectInFirstList, {0});
    const uint32_t element = Find(call, kSelectElement);
    if (element != 0) Invoke(call, element, kSelectHandler);
  }
  call(addr::DebugOutputSink, {GA(kEmptyText)});
}

// Kind 0 gives mode 6 and any other kind gives mode 8.
PPC_FUNC(Match_SetKind) {
  using namespace lobby_natives_detail;
  const uint32_t kind = ctx.r3.u32;
  for (const uint32_t w : kKindWords) vela::Store32(base, GA(w), kind);
  vela::Store32(base, GA(kKindMode), kind != 0 ? 8 : 6);
}

// r3 = flag: the second list follows the first list's selection of item 0 (flag set) or item 1 (flag clear).
PPC_FUNC(UI_SyncTwoItemList) {
  using namespace lobby_natives_detail;
  Caller call(ctx, base, addr::UI_SyncTwoItemList);
  StackFrame<0x60> frame(ctx, base);
  // Just the low byte of r3 counts as the flag.
  const bool flag = uint8_t(ctx.r3.u32) != 0;
  const uint32_t selected = call(addr::UIList_GetSelectedIndex, {Find(call, kListA)});
  const uint32_t other = Find(call, kListB);
  if (other == 0) return;  // no second list on this screen
  // Flag set with item 0 selected runs the first handler, and flag clear with item 1 selected runs
  // the second. The other combinations leave the second list as it is.
  if (flag && selected == 0) {
    Invoke(call, other, kHandlerOn);
  } else if (!flag && selected == 1) {
    Invoke(call, other, kHandlerOff);
  }
}

// Clears the bits given in r4 and keeps the rest: a word of 0x0F with a mask of 0x05 becomes 0x0A.
PPC_FUNC(ClearFlagBits112) {
  const uint32_t word = ctx.r3.u32 + lobby_natives_detail::kFlagWord;
  vela::Store32(base, word, vela::Load32(base, word) & ~ctx.r4.u32);
}

}  // namespace guest
