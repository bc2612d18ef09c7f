#include "src/player_match_hook/zone_slot_hooks.h"

#include "src/player_match_hook/hook_log.h"
#include "src/player_match_hook/player_match_service.h"

namespace pugil::player_match {
void SetInOnlineZoneHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                         vela::PPCFunc* replaced) {
  const bool entering = ctx.r3.u32 != 0;
  replaced(ctx, base);
  SetInOnlineZone(entering);
  if (entering) {
    NoteInviteTeardownComplete();
  } else if (CurrentLive().active) {
    NoteInviteTeardown("zone_left");
  }
  PlayerMatchService* service = CurrentPlayerMatchService();
  const bool active_match = service != nullptr && service->HasActiveMatch();
  HookLog("src/player_match_hook", image.hooks_name, "SetInOnlineZone", __LINE__,
          "player_match online zone={} active_match={} teardown=false", entering, active_match);
  if (entering) {
    HookLog("src/player_match_hook", image.hooks_name, "SetInOnlineZone", __LINE__,
            "online_match enter player_match_fsm guest={}", image.label);
  } else if (!active_match && service != nullptr) {
    service->CancelPlayerMatch();
    service->StopPlayerMatchSearch();
  }
}

void ForceSlotsAfter(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced) {
  replaced(ctx, base);
  ForcePlayerMatchSlots(base, image);
}

void ForceSlotsBefore(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced) {
  ForcePlayerMatchSlots(base, image);
  replaced(ctx, base);
}

}  // namespace pugil::player_match
