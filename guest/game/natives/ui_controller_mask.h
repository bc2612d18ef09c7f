// The script native that tells the menus which controllers they accept, one engine with a member per image.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace guest::game_natives {

struct UiMaskRule {
  bool needs_side_user;  // the release leaves the mask alone unless the active user controls a side
  bool all_when_none;    // the Title Update accepts every controller when neither side has one
};
inline constexpr UiMaskRule kReleaseUiMask{true, false};
inline constexpr UiMaskRule kTitleUpdateUiMask{false, true};

// With the routine's own stack frame and calls, as the release routine makes them.
void SetUiControllerMask(vela::PPCContext& ctx, uint8_t* base, const UiMaskRule& rule);

}  // namespace guest::game_natives
