// The online layer's set-up at start-up: the lobby task list, the socket layer and network manager, the lobby
// layer's callbacks into the game, the slot records' pictures and text buffers, and the users' presence.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/match/lobby_setup.h"
#include "guest/game/match/match_common.h"
#include "guest/game/match/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace match_lobby_setup_detail {

constexpr uint32_t kTasks = 16, kTaskBytes = 1200;
// The last two addresses are the same on purpose of the call's shape: the fourth and fifth
// arguments receive one value.
constexpr uint32_t kManagerFloats[5] = {0x820087C8u, 0x82004E80u, 0x82000CF4u, 0x82000C3Cu, 0x82000C3Cu};
constexpr uint32_t kManagerPeers = 2048, kManagerChannels = 2, kManagerBytes = 0x12C000u;
constexpr uint32_t kPictureSize = 64, kPictureFormat = 22, kPictureName = 0x820087BCu;
constexpr uint32_t kOfflineRecords = 0x83C235D0u, kSides = 2, kSlots = 8;
constexpr uint32_t kTextBufferCount = 34, kTextBufferSize = 12;
constexpr uint32_t kUserRecords = 0x83C31808u, kUsers = 4;
constexpr uint32_t kLoaded = 1;

// Fills the record's 34 pointers with buffers of 12 bytes each. In the release layout they run
// from offset 444 up to 580, inside the 608-byte record.
void AllocateTexts(Caller& call, uint8_t* base, uint32_t record, uint32_t buffers) {
  for (uint32_t k = 0; k < kTextBufferCount; ++k) {
    vela::Store32(base, record + buffers + 4 * k, call(addr::Mem_Alloc, {kTextBufferSize}));
  }
}

}  // namespace match_lobby_setup_detail

namespace lobby_setup {

// Must run before the per-frame lobby step can do its online passes: those wait for kOnlineReady,
// which is set only after the manager, callbacks and records are in place.
void SetUp(Caller& call, uint8_t* base, const LobbySetupLayout& layout) {
  namespace d = match_lobby_setup_detail;
  namespace m = game_match;
  m::MatchCalls match(call);
  call(addr::TaskList_Init, {GA(m::kTaskList), d::kTasks, d::kTaskBytes});
  call(addr::NetSockets_Startup, {GA(m::kSocketRecord), 0});
  double floats[5];
  for (int i = 0; i < 5; ++i) floats[i] = guest_values::Constant(base, d::kManagerFloats[i]);
  call(addr::NetManager_Create, {1, d::kManagerPeers, d::kManagerChannels, d::kManagerBytes},
       {floats[0], floats[1], floats[2], floats[3], floats[4]});
  // Registered ahead of Lobby_Setup, so an event raised from then on finds its handler.
  call(addr::Lobby_SetEventHandler, {GACode(addr::GameLobby_OnLobbyEvent)});
  call(addr::Lobby_Setup, {1, 1, 0});
  call(addr::Lobby_SetFrameCallback, {GACode(addr::GameFrame_Pump)});
  call(addr::ListTableB_Instance);
  const uint32_t slots = GA(game_lobby::kSlotTable);
  for (uint32_t s = 0; s < d::kSlots; ++s) {
    const uint32_t record = slots + layout.record_size * s;
    vela::Store32(base, record + 4,
                  call(addr::Texture_Create, {d::kPictureSize, d::kPictureSize, d::kPictureFormat, 0, 0,
                                              GA(d::kPictureName)}));
    d::AllocateTexts(call, base, record, layout.text_buffers);
  }
  // The local record lies one record size below the slot table, hence the subtraction; the release
  // layout skips this.
  if (layout.clears_local_copy) vela::Store8(base, slots - layout.record_size + d::kLoaded, 0);
  // The side records get text buffers but no picture of their own, so their texture word is set to
  // 0.
  for (uint32_t s = 0; s < d::kSides; ++s) {
    const uint32_t record = GA(d::kOfflineRecords) + layout.record_size * s;
    vela::Store32(base, record + 4, 0);
    d::AllocateTexts(call, base, record, layout.text_buffers);
  }
  // Clears only the first word of each record; the rest of its bytes stay as they are.
  for (uint32_t u = 0; u < d::kUsers; ++u) vela::Store32(base, GA(d::kUserRecords) + layout.user_record_size * u, 0);
  m::SetByte(base, m::kOnlineReady, 1);
  // A sign-in state of 0 means nobody is signed in on that user index, and such a user gets no
  // presence value.
  for (uint32_t u = 0; u < d::kUsers; ++u) {
    if (call(addr::XamUserGetSigninState, {u}) != 0) match.Presence(u, m::kPresenceSignedIn);
  }
}

}  // namespace lobby_setup

PPC_FUNC(OnlineLobby_Init) {
  Caller call(ctx, base, addr::OnlineLobby_Init);
  StackFrame<0x60> frame(ctx, base);
  lobby_setup::SetUp(call, base, lobby_setup::kReleaseLobbySetup);
}

}  // namespace guest
