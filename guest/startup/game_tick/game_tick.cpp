// One game tick: the frame that the next present shows is opened, cleared and set up, the pads are read,
// the lobby steps, the sides get their pads, and a started lobby runs the invite flow once.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/game_tick/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_tick_detail {

constexpr uint32_t kActiveUser = 0x83A38770u;  // signed; -1 = none
constexpr uint32_t kSourceSettings = 0x83C31C48u, kActiveSettings = 0x83C31DD8u;
constexpr uint32_t kSettingsSize = 100;  // four users
constexpr uint32_t kScreenScale[] = {0x2C, 0x30};
constexpr uint32_t kClearColourAndDepth = 5, kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kClearDepthF = 0x82000A30u;
constexpr uint32_t kAreaWidthF = 0x82000EA0u, kAreaHeightF = 0x82000E9Cu;
constexpr uint32_t kFrameStepF = 0x820084A4u;
constexpr uint32_t kModeHandler = 0x83C1A820u;
constexpr uint32_t kGameMode = 0x83CA294Fu;  // byte; 3 = online match
constexpr uint8_t kOnlineMatch = 3;
constexpr uint32_t kOnlinePadBytes[] = {0x83E37F7Eu, 0x83CA6D65u};
constexpr uint32_t kGateBusy = 0x83E381AEu, kGateLobbySeen = 0x83E381ADu, kGateDone = 0x83E381ACu;
constexpr uint32_t kGateRecording = 0x83A38785u;

}  // namespace game_tick_detail

PPC_FUNC(GameTick) {
  using namespace game_tick_detail;
  Caller call(ctx, base, addr::GameTick);
  StackFrame<0x60> frame(ctx, base);
  const auto f = [&](uint32_t a) { return double(vela::LoadFloat(base, GA(a))); };
  const auto byte = [&](uint32_t a) { return vela::Load8(base, GA(a)); };
  const auto put8 = [&](uint32_t a, uint8_t v) { vela::Store8(base, GA(a), v); };

  // The settings tables hold the four users' records; -1 is no user, and another index copies the words its
  // index names, as the game does.
  const int32_t user = vela::LoadS32(base, GA(kActiveUser));
  if (user != -1) {
    for (uint32_t field : kScreenScale) {
      const uint32_t at = kSettingsSize * uint32_t(user) + field;
      vela::Store32(base, GA(kActiveSettings) + at, vela::Load32(base, GA(kSourceSettings) + at));
    }
  }
  if (call(addr::Display_GetModeFlag) == 0) call(addr::Display_BeginFrame);
  const uint32_t h = call(addr::DisplayObject0_CallSlot2);
  const uint32_t w = call(addr::DisplayObject0_CallSlot1);
  call(addr::Render_SetViewport, {0, 0, w, h});
  call(addr::Render_Clear, {kClearColourAndDepth, kOpaqueBlack, 0}, {f(kClearDepthF)});
  call.FloatsOnly(addr::FightAreaView_Setup, {f(kAreaWidthF), f(kAreaHeightF)});
  call(addr::GamePads_Read);
  call(addr::GameLobby_Update, {0, 0}, {f(kFrameStepF)});
  if (vela::Load32(base, GA(kModeHandler)) != 0) {
    if (byte(kGameMode) == kOnlineMatch) {
      for (uint32_t a : kOnlinePadBytes) put8(a, 0);
    } else {
      call(addr::PlayerPads_Assign);
    }
  }

  if (byte(kGateBusy) != 0) return;
  put8(kGateBusy, 1);
  if (byte(kGateRecording) != 0) {
    put8(kGateLobbySeen, uint8_t(call(addr::Lobby_IsStarted)));
  } else if (call(addr::Lobby_IsStarted) == 0) {
    put8(kGateDone, 0);
  } else if (byte(kGateDone) == 0) {
    if (call(addr::InviteConfirmGate_Update, {byte(kGateLobbySeen)}) != 0) {
      put8(kGateLobbySeen, 0);
      put8(kGateDone, 1);
    }
  }
  put8(kGateBusy, 0);
}

}  // namespace guest
