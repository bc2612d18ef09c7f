#include "src/player_match_hook/match_input_owner.h"

#include <array>
#include <mutex>

#include "runtime/vela/ppc/memory.h"
#include "src/player_match_hook/hook_log.h"

namespace pugil {
namespace {

constexpr int kTriggerThreshold = 30;
constexpr uint32_t kStickDeadZone = 7849;

struct PadActivity {
  bool active = false;
  uint16_t buttons = 0;
};

struct MatchInputState {
  std::mutex mutex;
  player_match::MatchInputActivity record;
  std::array<PadActivity, 4> pads;
};

MatchInputState& State() {
  static MatchInputState state;
  return state;
}

bool AxisActive(int16_t axis) { return uint16_t(axis < 0 ? -int32_t(axis) : axis) > kStickDeadZone; }

}  // namespace

int32_t MatchInputOwnerUser() {
  std::lock_guard lock(State().mutex);
  return State().record.owner_user;
}

int32_t MatchInputUser(uint32_t fallback) {
  std::lock_guard lock(State().mutex);
  const player_match::MatchInputActivity& r = State().record;
  if (r.owner_active && uint32_t(r.owner_user) < 4) return r.owner_user;
  return fallback < 4 ? int32_t(fallback) : 0;
}

void EndMatchInput(std::string_view reason) {
  int32_t user = -1;
  {
    std::lock_guard lock(State().mutex);
    player_match::MatchInputActivity& r = State().record;
    if (!r.owner_active) return;
    r.owner_active = false;
    r.owner_chosen_time = -1.0;
    user = r.owner_user;
  }
  player_match::HookLog("src/player_match_hook", "pugil", "EndMatchInput", __LINE__,
                        "player_match input owner released user={} reason={}", user, reason);
}

namespace player_match {

void SetMatchInputOwner(const MatchInputOwner& owner) {
  {
    std::lock_guard lock(State().mutex);
    State().record.owner_user = owner.user;
    State().record.owner_source = owner.source;
    State().record.owner_active = true;
  }
  HookLog("src/player_match_hook", "(anonymous namespace)", "SetMatchInputOwner", __LINE__,
          "player_match input owner set user={} source={}", owner.user, owner.source);
}

void SetMatchInputOwnerChosenTime(double seconds) {
  std::lock_guard lock(State().mutex);
  State().record.owner_chosen_time = seconds;
}

MatchInputActivity CurrentMatchInput() {
  std::lock_guard lock(State().mutex);
  return State().record;
}

std::optional<MatchInputOwner> ChooseMatchInputOwner(
    const std::function<std::optional<MatchInputOwner>(MatchInputActivity&)>& choose) {
  std::lock_guard lock(State().mutex);
  return choose(State().record);
}

void ResetMatchInput() {
  std::lock_guard lock(State().mutex);
  State().record = {};
  State().pads = {};
}

void PadInputStateHook(vela::PPCContext& ctx, uint8_t* base, vela::PPCFunc* replaced) {
  const uint32_t user = ctx.r3.u32;
  const uint32_t record = ctx.r4.u32;
  replaced(ctx, base);
  if (ctx.r3.u32 != 0 || record == 0) return;
  const uint16_t buttons = vela::Load16(base, record + 4);
  const uint8_t left_trigger = vela::Load8(base, record + 6);
  const uint8_t right_trigger = vela::Load8(base, record + 7);
  bool active = buttons != 0 || left_trigger > kTriggerThreshold || right_trigger > kTriggerThreshold;
  for (uint32_t axis = 0; axis < 4; ++axis) active = active || AxisActive(vela::LoadS16(base, record + 8 + 2 * axis));

  std::lock_guard lock(State().mutex);
  if (user > 3) return;
  PadActivity& pad = State().pads[user];
  if (!active) {
    pad = {false, buttons};
    return;
  }
  if (pad.active && pad.buttons == buttons) return;
  pad = {true, buttons};
  State().record.last_input_user = int32_t(user);
  if (user != 0) State().record.last_pad_user = int32_t(user);
}

}  // namespace player_match
}  // namespace pugil
