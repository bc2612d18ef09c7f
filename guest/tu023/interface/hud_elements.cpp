// The Title Update's HUD native: the screen-stack repair, then the release set-up.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/hud_setup.h"
#include "guest/game/natives/routines.h"
#include "guest/tu023/interface/routines.h"

namespace guest::tu023 {

namespace {

// The names of the two screens, strings of the Title Update's executable (the release has no such step).
constexpr uint32_t kRemovedScreenName = 0x820087CCu, kPushedScreenName = 0x82009810u;

}  // namespace

PPC_FUNC(HudElements_Init) {
  Caller call(ctx, base, addr::HudNative_Setup);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t removed = call(addr::HashName, {kRemovedScreenName});
  if (call(addr::ScreenStack_Contains, {removed}) != 0) {
    call(addr::ScreenStack_PopUntil, {removed});
    call(addr::ScreenStack_PopTop);
    call(addr::ScreenStack_PushById, {call(addr::HashName, {kPushedScreenName})});
  }
  game_natives::SetUpHud(call, base);
}

}  // namespace guest::tu023
