// Which console user played an arcade event: by game mode, the player objects' side flags and the user
// indices the menus recorded. Only a signed-in user's events are passed on.
#include <cstdint>

#include "guest/console/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/player_events/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace player_events_detail {

constexpr uint32_t kGameMode = 0x83CA294Fu;
constexpr uint32_t kWorkRamWord = 0x83E09CC0u;
constexpr uint32_t kSideFlags[] = {0xA82, 0xE82};  // +0x382 of each player object
constexpr uint32_t kSideUsers = 0x83A37C08u;       // side 1's user, then side 2's
constexpr uint32_t kActiveUser = 0x83A38770u;
constexpr uint32_t kOnlineLocalSide = 0x847D3A18u;
constexpr uint32_t kNoUser = 0xFFFFFFFFu;

uint8_t Mode(uint8_t* base) { return vela::Load8(base, GA(kGameMode)); }
uint8_t SideFlag(uint8_t* base, uint32_t side) {
  return vela::Load8(base, vela::Load32(base, GA(kWorkRamWord)) + kSideFlags[side]);
}
uint32_t SideUser(uint8_t* base, uint32_t side) { return vela::Load32(base, GA(kSideUsers) + 4 * side); }

void Report(Caller& call, uint32_t user, uint32_t event) {
  if (call(addr::Console_XamUserGetSigninState, {user}) != 0) call(addr::Lobby_PutUserTag23, {user, event});
}

}  // namespace player_events_detail

// r3 = event: in mode 0, for the one side whose flag is set.
PPC_FUNC(PlayerEvent_ReportFlaggedSide) {
  using namespace player_events_detail;
  Caller call(ctx, base, addr::PlayerEvent_ReportFlaggedSide);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t event = ctx.r3.u32;
  if (Mode(base) != 0) return;
  const uint8_t f1 = SideFlag(base, 0), f2 = SideFlag(base, 1);
  if (f1 == f2) return;
  if (f2 == 0) Report(call, SideUser(base, 0), event);
  if (f1 == 0) Report(call, SideUser(base, 1), event);
}

// r3 = side, r4 = event. A side other than 0 and 1 has no user.
PPC_FUNC(PlayerEvent_ReportSide) {
  using namespace player_events_detail;
  Caller call(ctx, base, addr::PlayerEvent_ReportSide);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t side = ctx.r3.u32, event = ctx.r4.u32;
  uint32_t user = kNoUser;
  const uint8_t mode = Mode(base);
  if ((mode == 0 || mode == 1) && side < 2) {
    if (SideFlag(base, side) != 0) user = SideUser(base, side);
  } else if (mode == 3 && side == vela::Load32(base, GA(kOnlineLocalSide))) {
    user = vela::Load32(base, GA(kActiveUser));
  }
  if (user != kNoUser) Report(call, user, event);
}

// r3 = event: in an online match, for the active user.
PPC_FUNC(ReportOnlineUserEvent) {
  using namespace player_events_detail;
  Caller call(ctx, base, addr::ReportOnlineUserEvent);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t event = ctx.r3.u32;
  if (Mode(base) != 3) return;
  const uint32_t user = vela::Load32(base, GA(kActiveUser));
  if (user != kNoUser) Report(call, user, event);
}

}  // namespace guest
