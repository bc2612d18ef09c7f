// The show-achievements hook. It stands in each image's function table in place of the game's call of the
// console's achievements screen (a two-instruction wrapper: "li r4,0", then a branch to the import thunk of
// XamShowAchievementsUI). When the game's code there is that wrapper and the port has an opener for its
// achievements overlay, the hook calls the opener and answers 0 (success) to the guest; otherwise the
// console's call runs as before.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace pugil {

// The hooked routine per image.
inline constexpr uint32_t kShowAchievementsBase013 = 0x839C3D20u;
inline constexpr uint32_t kShowAchievementsTu023 = 0x839C4480u;

// Whether the first two instruction words of the hooked routine are "li r4,0" and an unconditional relative
// branch ("b target": no link, not absolute).
bool IsShowAchievementsWrapper(uint32_t first, uint32_t second);

// The hook entries of the two function tables.
PPC_FUNC(ShowAchievementsUiHook_base013);
PPC_FUNC(ShowAchievementsUiHook_tu023);

// Forgets both images' code checks, so that the next call checks again (for tests).
void ResetShowAchievementsCodeCheck();

}  // namespace pugil
