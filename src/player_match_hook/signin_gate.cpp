/*
 * Decides whether a request to go online may proceed and leaves the answer in r3. The caller's
 * return address separates the game tick's invite confirmation from the menus: a confirmation
 * first passes PassConfirmGate, and its result is kept for the repeats. The request then ends
 * either in the unavailable popup or in the game's own sign-in routine. A menu request that
 * succeeds also chooses the match input owner. The link register is borrowed for nested calls and
 * must hold the caller's value again at the end.
 */
#include "src/player_match_hook/signin_gate.h"

#include <atomic>
#include <cstring>
#include <optional>
#include <string>

#include "runtime/vela/ppc/call.h"
#include "runtime/vela/ppc/memory.h"
#include "src/localization/ui_text.h"
#include "src/player_match_hook/hook_log.h"
#include "src/player_match_hook/match_input_owner.h"
#include "src/player_match_hook/player_match_service.h"
#include "src/player_match_hook/zone_slot_hooks.h"

namespace pugil::player_match {
namespace {

constexpr const char* kSource = "src/player_match_hook";
constexpr uint32_t kConnectionRequired = 14;
constexpr uint32_t kUnavailableLevel = 100;
// An invite chose the owner this recently: going online from the menus keeps it.
constexpr double kInviteOwnerHold = 60.0;

// Written after each confirmation that was let through, and returned unchanged to the repeats that
// are skipped.
std::atomic<uint32_t> g_last_gate_result{0};

// Copies a text into a zeroed guest buffer of `size` bytes, keeping the last byte for the terminator.
void PutPopupText(uint8_t* base, uint32_t address, uint32_t size, const char* text) {
  // Writes no terminator itself: the buffer must have been zeroed beforehand, and the byte kept
  // free serves as the end of the text.
  std::memcpy(vela::GuestPtr(base, address), text, Utf8CutLength(text, size - 1));
}

// The player goes online from the menus: unless an invite chose the owner a moment ago, the active user plays.
void ChooseMenuOwner(uint8_t* base, const SignInImage& signin) {
  const uint32_t active_user = vela::Load32(base, signin.active_user_word);
  const double now = SteadySeconds();
  const std::optional<MatchInputOwner> owner =
      ChooseMatchInputOwner([&](MatchInputActivity& input) -> std::optional<MatchInputOwner> {
        // A negative time means no owner was chosen yet. An owner chosen at second 100 is kept at
        // second 130, but from second 160 on the menu choice replaces it.
        if (input.owner_chosen_time >= 0 && now - input.owner_chosen_time < kInviteOwnerHold) return std::nullopt;
        // Unsigned comparison, so the -1 for no active user fails the test and falls through to
        // the user of the last input, then to user 0.
        if (active_user < 4) return MatchInputOwner{int32_t(active_user), "menu"};
        if (uint32_t(input.last_input_user) < 4) return MatchInputOwner{input.last_input_user, "menu-last-input"};
        return MatchInputOwner{0, "keyboard-default"};
      });
  if (owner) SetMatchInputOwner(*owner);
}

}  // namespace

uint32_t LastGateResult() { return g_last_gate_result.load(); }
void ResetLastGateResult() { g_last_gate_result.store(0); }

size_t Utf8CutLength(const char* text, size_t limit) {
  const size_t length = std::strlen(text);
  if (length <= limit) return length;
  // Steps back over continuation bytes (10xxxxxx) to the start of a character. For the bytes 61 C3
  // A9 and a limit of 2, position 2 holds A9, so the cut moves to 1 and the two-byte character is
  // dropped whole.
  size_t cut = limit;
  while (cut > 0 && (uint8_t(text[cut]) & 0xC0u) == 0x80u) --cut;
  return cut;
}

void RequestOnlineSignIn(vela::PPCContext& ctx, uint8_t* base, const PlayerMatchImage& image,
                         const SignInImage& signin, vela::PPCFunc* replaced, vela::PPCFunc* error_popup) {
  // Kept because the nested calls overwrite the link register, and because it tells which call
  // site is asking.
  const uint64_t caller_lr = ctx.lr;
  const uint32_t caller = uint32_t(caller_lr);
  const bool from_gate = caller == signin.confirm_gate_return;
  if (from_gate) {
    const ConfirmPass pass = PassConfirmGate();
    // A repeat gets the recorded answer at once, without a second popup or sign-in.
    if (pass.skip) {
      ctx.r3.u64 = g_last_gate_result.load();
      return;
    }
    HookLog(kSource, image.hooks_name, "SkipConfirmRepeat", __LINE__,
            "player_match invite confirm gate generation={} pending={} accepted_flag={} online_zone={} "
            "active_match={} guest={}",
            pass.generation, pass.pending, vela::Load32(base, image.invite_accepted) != 0, InOnlineZone(),
            ServiceHasActiveMatch(), image.label);
  }

  const uint32_t argument = ctx.r3.u32;
  const bool online = OnlineEnabled();
  const LiveState live = CurrentLive();
  const uint32_t active_user = vela::Load32(base, signin.active_user_word);
  // Used for the log lines only; an active user outside 0 to 3 is shown as 0.
  const uint32_t live_user = active_user < 4 ? active_user : 0;
  if (!from_gate && argument == 1) {
    HookLog(kSource, image.hooks_name, "RequestOnlineSignIn", __LINE__, "online_match selected guest={}",
            image.label);
    HookLog(kSource, image.hooks_name, "RequestOnlineSignIn", __LINE__,
            "online_match gate begin online={} live={} user={} live_user={}", online, live.active,
            int32_t(active_user), live_user);
  }
  HookLog(kSource, image.hooks_name, "RequestOnlineSignIn", __LINE__,
          "online sign-in request begin argument={} live={}", argument, live.active);
  HookLog(kSource, image.hooks_name, "RequestOnlineSignIn", __LINE__, "online sign-in request caller={:08X}",
          caller);

  std::string result_text = "not_called";
  std::string popup_text;
  const bool refreshed = argument == 1 && online && live.active;
  // Only a request for an online match is refused here. With online play off, or with another
  // argument, the game's own routine decides.
  if (argument == 1 && online && !live.active) {
    // No Live identity: the console's sign-in screens are never reached.
    ctx.r3.u64 = kConnectionRequired;
    ctx.r4.u64 = kUnavailableLevel;
    // The popup routine sees a return address inside the sign-in function this hook stands in for,
    // as if that function had called it.
    ctx.lr = signin.hook_address + 4;
    error_popup(ctx, base);
    // Done after the popup routine so that the texts below have the last word. One call clears
    // both buffers, since the title starts 512 bytes after the message.
    std::memset(vela::GuestPtr(base, signin.popup_message), 0, kPopupMessageBytes + kPopupTitleBytes);
    PutPopupText(base, signin.popup_message, kPopupMessageBytes,
                 LocalizeUiText("Unable to connect to the online service."));
    PutPopupText(base, signin.popup_title, kPopupTitleBytes, LocalizeUiText("ONLINE UNAVAILABLE"));
    ctx.r3.u64 = 0;
    popup_text = "online_unavailable";
  } else {
    if (refreshed) {
      vela::Call(ctx, base, signin.local_users_refresh, signin.hook_address + 4);
      // The refresh may change r3, so the argument is put back before the game's sign-in reads it.
      ctx.r3.u64 = 1;
      HookLog(kSource, image.hooks_name, "RequestOnlineSignIn", __LINE__,
              "player_match local users refreshed live_user={} xuid={:016X} guest={}", live_user, live.xuid,
              image.label);
    }
    // Cleared so that the code read after the call can only come from a popup raised since this
    // point.
    ClearLastPopupCode();
    // The game's routine must see its real caller, not the address used for the refresh.
    ctx.lr = caller_lr;
    replaced(ctx, base);
    result_text = std::to_string(ctx.r3.u32);
    popup_text = ErrorCodeName(LastPopupCode());
  }
  ctx.lr = caller_lr;

  const uint32_t result = ctx.r3.u32;
  // Confirmations record their result and never choose an owner. A refused menu request, or one
  // made during an active match, leaves the current owner alone.
  if (from_gate) {
    g_last_gate_result.store(result);
  } else if (refreshed && result != 0 && !ServiceHasActiveMatch()) {
    ChooseMenuOwner(base, signin);
  }
  HookLog(kSource, image.hooks_name, "RequestOnlineSignIn", __LINE__, "online sign-in request original_result={}",
          result_text);
  HookLog(kSource, image.hooks_name, "RequestOnlineSignIn", __LINE__, "online sign-in request override_result={}",
          result);
  HookLog(kSource, image.hooks_name, "RequestOnlineSignIn", __LINE__, "online sign-in request branch={}",
          result != 0 ? "allow" : "deny");
  HookLog(kSource, image.hooks_name, "RequestOnlineSignIn", __LINE__, "online sign-in request popup={}",
          popup_text);
}

}  // namespace pugil::player_match
