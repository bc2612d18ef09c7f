/*
 * Runs the game's own routines for error popups, the online zone and the slot counts, and adds the
 * player match's side around them. The error hook leaves the code of the last shown popup in a
 * shared atomic, which the sign-in request clears before the game's sign-in and reads afterwards.
 * The zone hook drives the invite teardown and stops matchmaking that is no longer wanted.
 */
#include "src/player_match_hook/zone_slot_hooks.h"

#include <atomic>

#include "runtime/vela/ppc/memory.h"
#include "src/player_match_hook/hook_log.h"
#include "src/player_match_hook/match_input_owner.h"
#include "src/player_match_hook/player_match_service.h"

namespace pugil::player_match {
namespace {
std::atomic<uint32_t> g_last_popup_code{0};
}  // namespace

uint32_t LastPopupCode() { return g_last_popup_code.load(); }
void ClearLastPopupCode() { g_last_popup_code.store(0); }

void SetErrorHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, const ErrorPopupImage& popup,
                  vela::PPCFunc* replaced) {
  const uint32_t code = ctx.r3.u32;
  const int32_t level = int32_t(ctx.r4.u32);
  const uint32_t caller = uint32_t(ctx.lr);
  // Compared before the game's routine runs, as that may change the stored level. The test is
  // strict: an error of the same level as the current one does not count as shown.
  const bool shown = level > vela::LoadS32(base, popup.error_level);
  replaced(ctx, base);
  if (shown) {
    g_last_popup_code.store(code);
    if (OnlineEnabled()) {
      const int32_t owner = MatchInputOwnerUser();
      const uint32_t input = vela::Load32(base, popup.ui_input_pointer);
      // The unsigned comparison also rejects a negative owner, so the shift below stays within
      // users 0 to 3.
      if (code >= 1 && code <= 3 && uint32_t(owner) < 4) {
        // The owner's controller answers the popup.
        vela::Store32(base, popup.active_user_word, uint32_t(owner));
        // One bit per user, starting at bit 1: user 0 gives 2 and user 3 gives 16.
        if (input != 0) vela::Store32(base, input + 8, 2u << owner);
      }
      HookLog("src/player_match_hook", image.hooks_name, "SetError", __LINE__,
              "player_match error popup code={} level={} match_input_user={} active_user={} controller_mask={:#x} "
              "caller={:08X} guest={}",
              code, level, owner, int32_t(vela::Load32(base, popup.active_user_word)),
              input != 0 ? vela::Load32(base, input + 8) : 0u, caller, image.label);
    }
  }
  // Logged even when the popup was not shown or online play is off, so a suppressed request can
  // still be traced to its caller.
  if (code == 14) {
    HookLog("src/player_match_hook", image.hooks_name, "SetError", __LINE__,
            "connection_required popup source={:08X} level={} shown={} guest={}", caller, level, shown, image.label);
  }
}
void SetInOnlineZoneHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                         vela::PPCFunc* replaced) {
  // Read before the call, since r3 need not survive it.
  const bool entering = ctx.r3.u32 != 0;
  replaced(ctx, base);
  SetInOnlineZone(entering);
  // Entering the zone completes an invite's teardown; leaving it begins one, but only under Live.
  if (entering) {
    NoteInviteTeardownComplete();
  } else if (CurrentLive().active) {
    NoteInviteTeardown("zone_left");
  }
  PlayerMatchService* service = CurrentPlayerMatchService();
  const bool active_match = ServiceHasActiveMatch();
  HookLog("src/player_match_hook", image.hooks_name, "SetInOnlineZone", __LINE__,
          "player_match online zone={} active_match={} teardown=false", entering, active_match);
  if (entering) {
    // Leaving the zone with no active match withdraws a hosted match and ends the search. An
    // active match is left running.
    HookLog("src/player_match_hook", image.hooks_name, "SetInOnlineZone", __LINE__,
            "online_match enter player_match_fsm guest={}", image.label);
  } else if (!active_match && service != nullptr) {
    service->CancelPlayerMatch();
    service->StopPlayerMatchSearch();
  }
}

void ForceSlotsAfter(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced) {
  // The counts are written after the game's routine, so they replace whatever it stored there.
  replaced(ctx, base);
  ForcePlayerMatchSlots(base, image);
}

void ForceSlotsBefore(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced) {
  // Here the counts are written first, so the game's routine already finds them in place when it
  // runs.
  ForcePlayerMatchSlots(base, image);
  replaced(ctx, base);
}

}  // namespace pugil::player_match
