#include "src/player_match_hook/session_bookkeeping.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include "runtime/vela/ppc/memory.h"
#include "src/player_match_hook/hook_log.h"
#include "src/player_match_hook/player_match_service.h"
#include "src/player_match_hook/session_records.h"

namespace pugil::player_match {
namespace {

// Lines of the shared operations, which belong to no one hook.
#define PM_INFO(...) HookLog("src/player_match_hook", "pugil::player_match", __func__, __LINE__, __VA_ARGS__)

ChangeLog<16> g_live_changes;
std::mutex g_live_mutex;
std::optional<uint64_t> g_logged_xuid;

std::mutex g_invite_mutex;
InviteTransition g_transition;
std::optional<online::SessionRecord> g_accepted;
std::atomic<bool> g_in_online_zone{false};

}  // namespace

LiveState CurrentLive() {
  LiveState live;
  if (!OnlineEnabled()) return live;
  PlayerMatchService* service = CurrentPlayerMatchService();
  if (service == nullptr) return live;
  const online::LiveIdentityInfo identity = service->LiveIdentity();
  if (!identity.signed_in || identity.code.empty()) return live;
  live.active = true;
  live.xuid = VirtualXuid(identity.code);
  live.name = identity.name;
  bool log = false;
  {
    std::lock_guard lock(g_live_mutex);
    if (g_logged_xuid != live.xuid) {
      g_logged_xuid = live.xuid;
      log = true;
    }
  }
  if (log) PM_INFO("online runtime LIVE state active xuid={:016X}", live.xuid);
  return live;
}

void LogOnChange(std::string_view message, int32_t value) {
  if (g_live_changes.Note(message, value)) PM_INFO("{} value={}", message, value);
}

std::string ErrorCodeName(uint32_t code) {
  if (code == 0) return "none";
  if (code == 14) return "connection_required";
  return "error_" + std::to_string(code);
}

InviteTransition CurrentInviteTransition() {
  std::lock_guard lock(g_invite_mutex);
  return g_transition;
}

InviteStart BeginInviteTransition(const online::SessionRecord& invite) {
  std::lock_guard lock(g_invite_mutex);
  if (g_transition.pending && g_transition.session == invite.session) return {false, g_transition.generation};
  // The invite lock comes before the service's own.
  PlayerMatchService* service = CurrentPlayerMatchService();
  const uint32_t generation = service != nullptr ? service->InviteGeneration() : 0;
  g_transition = {generation, invite.session, true, InviteState::kAccepted, 0, 0};
  g_accepted = invite;
  return {true, generation};
}

std::optional<online::SessionRecord> TakeAcceptedInvite(uint32_t* generation) {
  std::optional<online::SessionRecord> taken;
  std::lock_guard lock(g_invite_mutex);
  taken.swap(g_accepted);
  if (generation != nullptr) *generation = g_transition.generation;
  return taken;
}

ConfirmPass PassConfirmGate() {
  std::lock_guard lock(g_invite_mutex);
  if (g_transition.pending && g_transition.confirmed_generation == g_transition.generation) {
    ++g_transition.confirm_repeats_skipped;
    return {true, true, g_transition.generation};
  }
  if (g_transition.pending) g_transition.confirmed_generation = g_transition.generation;
  return {false, g_transition.pending, g_transition.generation};
}

std::optional<uint32_t> NoteInviteSessionCreated(std::string_view session) {
  std::lock_guard lock(g_invite_mutex);
  if (g_transition.state != InviteState::kConsumed || g_transition.session != session) return std::nullopt;
  g_transition.state = InviteState::kJoining;
  return g_transition.generation;
}

void NoteInviteTeardown(std::string_view cause) {
  uint32_t generation = 0;
  {
    std::lock_guard lock(g_invite_mutex);
    if (g_transition.state != InviteState::kAccepted) return;
    g_transition.state = InviteState::kTeardownBegun;
    generation = g_transition.generation;
  }
  PM_INFO("invite transition teardown begin generation={} cause={}", generation, cause);
}

void NoteInviteTeardownComplete() {
  uint32_t generation = 0;
  {
    std::lock_guard lock(g_invite_mutex);
    if (g_transition.state != InviteState::kTeardownBegun) return;
    g_transition.state = InviteState::kTeardownComplete;
    generation = g_transition.generation;
  }
  PM_INFO("invite transition teardown complete generation={}", generation);
}

void InviteConsumed(const uint8_t* base, const PlayerMatchImage& image, std::string_view what, bool accepted_before,
                    bool declined) {
  bool consumed = false;
  uint32_t generation = 0, skipped = 0;
  {
    std::lock_guard lock(g_invite_mutex);
    consumed = g_transition.pending;
    g_transition.pending = false;
    if (declined) {
      g_transition.state = InviteState::kIdle;
    } else if (consumed) {
      g_transition.state = InviteState::kConsumed;
    }
    generation = g_transition.generation;
    skipped = g_transition.confirm_repeats_skipped;
  }
  const bool accepted_after = vela::Load32(base, image.invite_accepted) != 0;
  HookLog("src/player_match_hook", image.hooks_name, "InviteConsumed", __LINE__,
          "player_match invite {} generation={} consumed={} accepted_flag={}->{} confirm_repeats_skipped={} "
          "online_zone={} guest={}",
          what, generation, consumed, accepted_before, accepted_after, skipped, InOnlineZone(), image.label);
}

void SetInOnlineZone(bool in_zone) { g_in_online_zone.store(in_zone); }
bool InOnlineZone() { return g_in_online_zone.load(); }

void ResetInviteTransition() {
  std::lock_guard lock(g_invite_mutex);
  g_transition = {};
  g_accepted.reset();
}

void ForcePlayerMatchSlots(uint8_t* base, const PlayerMatchImage& image) {
  const uint32_t players = vela::Load32(base, image.player_slots);
  const uint32_t private_slots = vela::Load32(base, image.private_slots);
  if (players == 2 && private_slots == 0) return;
  vela::Store32(base, image.player_slots, 2);
  vela::Store32(base, image.private_slots, 0);
  HookLog("src/player_match_hook", image.hooks_name, "ForcePlayerMatchSlots", __LINE__,
          "online_match slots forced players={} private=0 was players={} private={}", 2, players, private_slots);
}

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::atomic<uint32_t>& LobbyPacketCounter() {
  static std::atomic<uint32_t> counter{0};
  return counter;
}

void EndOnlineMatch(std::string_view reason, const std::function<void(std::string_view)>& release_input) {
  PlayerMatchService* service = CurrentPlayerMatchService();
  const bool was_active = ServiceHasActiveMatch();
  if (service != nullptr) service->LeaveMatch();
  if (release_input) release_input(reason);
  if (was_active) PM_INFO("player_match match left reason={}", reason);
}

}  // namespace pugil::player_match
