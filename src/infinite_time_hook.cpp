/*
 * Keeps the expected first words of the fight-timer routine for each image and decides per call
 * whether that routine runs. Each hook entry compares guest memory with the stored words on its
 * first call, then hands the kept answer to InfiniteTimeHook. Expected code must therefore be set
 * before an entry first runs; a later change no longer reaches it.
 */
#include "src/infinite_time_hook.h"

#include <mutex>

#include "guest/arcade/fight/routines.h"
#include "runtime/vela/ppc/memory.h"
#include "src/infinite_time.h"
#include "src/settings.h"

namespace pugil {

namespace infinite_time_hook {

struct ExpectedCode {
  std::mutex lock;
  std::optional<FightTimerCode> base013;
  std::optional<FightTimerCode> tu023;
};

ExpectedCode& Expected() {
  static ExpectedCode expected;
  return expected;
}

// An image with any address other than tu023's gets the base013 slot. The caller must hold the
// lock, as the result refers to shared state.
std::optional<FightTimerCode>& ExpectedFor(ExpectedCode& expected, const InfiniteTimeImage& image) {
  return image.fight_timer == kInfiniteTimeTu023.fight_timer ? expected.tu023 : expected.base013;
}

template <const InfiniteTimeImage& Image>
void Hook(vela::PPCContext& ctx, uint8_t* base) {
  // The check runs once per process and image, under the thread-safe initialisation of a local static.
  static const bool matched = FightTimerCodeMatches(base, Image);
  InfiniteTimeHook(ctx, base, matched, &guest::Fight_TickTimer);
}

}  // namespace infinite_time_hook

void SetExpectedFightTimerCode(const InfiniteTimeImage& image, std::optional<FightTimerCode> code) {
  infinite_time_hook::ExpectedCode& expected = infinite_time_hook::Expected();
  std::lock_guard<std::mutex> hold(expected.lock);
  infinite_time_hook::ExpectedFor(expected, image) = code;
}

bool FightTimerCodeMatches(const uint8_t* base, const InfiniteTimeImage& image) {
  infinite_time_hook::ExpectedCode& expected = infinite_time_hook::Expected();
  std::lock_guard<std::mutex> hold(expected.lock);
  const std::optional<FightTimerCode>& code = infinite_time_hook::ExpectedFor(expected, image);
  if (!code) return true;
  for (int i = 0; i < kFightTimerCodeWords; ++i) {
    // Sixteen words at 4-byte steps: for base013 the last one read is at 0x8224ED58 + 60 =
    // 0x8224ED94.
    if (vela::Load32(base, image.fight_timer + 4 * uint32_t(i)) != (*code)[i]) return false;
  }
  return true;
}

void InfiniteTimeHook(vela::PPCContext& ctx, uint8_t* base, bool code_matches, vela::PPCFunc* replaced) {
  if (InfiniteTimeActive && ExactGameBuild.load() && code_matches) return;
  replaced(ctx, base);
}

PPC_FUNC(InfiniteTimeHook_base013) { infinite_time_hook::Hook<kInfiniteTimeBase013>(ctx, base); }
PPC_FUNC(InfiniteTimeHook_tu023) { infinite_time_hook::Hook<kInfiniteTimeTu023>(ctx, base); }

}  // namespace pugil
