#include "src/player_match_hook/invite_delivery.h"

#include <mutex>
#include <optional>
#include <utility>

#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/ppc/memory.h"
#include "src/player_match_hook/hook_log.h"
#include "src/player_match_hook/identity_hooks.h"
#include "src/player_match_hook/match_input_owner.h"
#include "src/player_match_hook/session_records.h"

namespace pugil {
namespace {

constexpr const char* kSource = "src/player_match_hook";

std::mutex g_opener_mutex;
std::function<void()> g_opener;

// The local user who plays the invited match, by the device that accepted it.
player_match::MatchInputOwner InviteOwner(int32_t device, const player_match::MatchInputActivity& input,
                                          uint32_t live_user) {
  // Unsigned: -1 (no user yet) is never below 4.
  const uint32_t owner = uint32_t(input.owner_user);
  const uint32_t last_pad = uint32_t(input.last_pad_user);
  const uint32_t last_input = uint32_t(input.last_input_user);
  if (device == kInviteDeviceKeyboard) return {0, "invite-keyboard"};
  if (device == kInviteDeviceController) {
    if (last_pad < 4) return {int32_t(last_pad), "invite-controller"};
    if (owner >= 1 && owner <= 3) return {int32_t(owner), "invite-controller-owner"};
    return {1, "invite-controller-first-pad"};
  }
  for (const uint32_t user : {owner, last_pad, last_input, live_user}) {
    if (user < 4) return {int32_t(user), "invite-mouse-fallback"};
  }
  return {0, "invite-mouse-fallback"};
}

}  // namespace

void DeliverAcceptedInvite(const online::SessionRecord& invite, int32_t device) {
  const player_match::InviteStart start = player_match::BeginInviteTransition(invite);
  if (!start.started) {
    player_match::HookLog(kSource, "pugil", "DeliverAcceptedInvite", __LINE__,
                          "player_match invite ignored session={} reason=already_delivered generation={}",
                          invite.session, start.generation);
    return;
  }
  player_match::HookLog(kSource, "pugil", "DeliverAcceptedInvite", __LINE__,
                        "invite state accepted generation={} session={}", start.generation, invite.session);

  const uint32_t live_user = player_match::LiveUserIndex().load();
  player_match::MatchInputActivity seen;
  const std::optional<player_match::MatchInputOwner> owner =
      player_match::ChooseMatchInputOwner([&](player_match::MatchInputActivity& input) {
        seen = input;
        input.owner_chosen_time = player_match::SteadySeconds();
        return InviteOwner(device, input, live_user);
      });
  player_match::SetMatchInputOwner(*owner);
  player_match::HookLog(kSource, "pugil", "DeliverAcceptedInvite", __LINE__,
                        "player_match invite accepted session={} generation={} user={} source={} "
                        "last_input_user={} last_pad_user={} live_user={}",
                        invite.session, start.generation, owner->user, owner->source, seen.last_input_user,
                        seen.last_pad_user, live_user);
  if (vela::system::KernelState* kernel = vela::system::kernel_state()) {
    kernel->BroadcastNotification(player_match::kLiveInviteAccepted, uint32_t(owner->user));
  }
}

void SetInviteUiOpener(std::function<void()> opener) {
  std::function<void()> previous;  // destroyed outside the lock
  std::lock_guard lock(g_opener_mutex);
  previous = std::exchange(g_opener, std::move(opener));
}

namespace player_match {

void ResetInviteUiOpener() { SetInviteUiOpener({}); }

void ShowGameInviteUi(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image, vela::PPCFunc* replaced) {
  if (!CurrentLive().active) {
    replaced(ctx, base);
    return;
  }
  HookLog(kSource, image.hooks_name, "ShowGameInviteUi", __LINE__, "player_match invite open user={} guest={}",
          ctx.r3.u32, image.label);
  std::function<void()> opener;
  {
    std::lock_guard lock(g_opener_mutex);
    opener = g_opener;
  }
  if (opener) opener();
  // The port's picker stands in for the console's screen, which is not shown.
  ctx.r3.u64 = 0;
}

void InviteAcceptedInfo(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                        vela::PPCFunc* replaced) {
  uint32_t generation = 0;
  const std::optional<online::SessionRecord> invite = TakeAcceptedInvite(&generation);
  const LiveState live = CurrentLive();
  const uint32_t record = ctx.r4.u32;
  if (!invite || record == 0 || !live.active) {
    replaced(ctx, base);
    return;
  }
  const vela::system::KernelState* kernel = vela::system::kernel_state();
  WriteInviteInfo(vela::GuestPtr(base, record), live.xuid, VirtualXuid(invite->player), invite->session,
                  kernel != nullptr ? kernel->title_id() : 0);
  ctx.r3.u64 = 0;
  HookLog(kSource, image.hooks_name, "InviteAcceptedInfo", __LINE__,
          "player_match invite delivered to game session={} host={} generation={}", invite->session, invite->player,
          generation);
}

void InviteJoinNoteHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                        vela::PPCFunc* replaced) {
  const bool accepted_before = vela::Load32(base, image.invite_accepted) != 0;
  replaced(ctx, base);
  NoteInviteTeardownComplete();
  InviteConsumed(base, image, "join", accepted_before, false);
}

void InviteDeclineNoteHook(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                           vela::PPCFunc* replaced) {
  const bool accepted_before = vela::Load32(base, image.invite_accepted) != 0;
  replaced(ctx, base);
  InviteConsumed(base, image, "declined", accepted_before, true);
}

}  // namespace player_match
}  // namespace pugil
