// The Infinite Time hook: it stands in the function table in front of the game's fight-timer routine and skips
// it while the option is in force on the exact game build whose routine starts with the expected code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "runtime/vela/ppc/context.h"

namespace pugil {

inline constexpr int kFightTimerCodeWords = 16;
using FightTimerCode = std::array<uint32_t, kFightTimerCodeWords>;

struct InfiniteTimeImage {
  const char* label;
  uint32_t fight_timer;  // the fight-timer routine, which the hook replaces
};

inline constexpr InfiniteTimeImage kInfiniteTimeBase013 = {"base013", 0x8224ED58u};
inline constexpr InfiniteTimeImage kInfiniteTimeTu023 = {"tu023", 0x8224EDA0u};

// The code the supported images hold at the routine's start. The program does not carry it yet; tests set their
// own. With none known, the build check alone guards the hook.
void SetExpectedFightTimerCode(const InfiniteTimeImage& image, std::optional<FightTimerCode> code);

// True when the routine at the image's address starts with the expected code (or none is known).
bool FightTimerCodeMatches(const uint8_t* base, const InfiniteTimeImage& image);

// The hook's work: skip `replaced` while Infinite Time is active, the build is exact and the code matched (the
// hook entries check the code on their first call and keep the answer).
void InfiniteTimeHook(vela::PPCContext& ctx, uint8_t* base, bool code_matches, vela::PPCFunc* replaced);

PPC_FUNC(InfiniteTimeHook_base013);
PPC_FUNC(InfiniteTimeHook_tu023);

}  // namespace pugil
