// The stage loader's switch of the stage's sound set, one engine with a member per image.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace guest::asset_loader {

struct StageSoundRule {
  uint32_t drop_when;  // the loaded sets are dropped first when they carry any of these bits
};
inline constexpr StageSoundRule kReleaseStageSounds{0x21F};
inline constexpr StageSoundRule kTitleUpdateStageSounds{0x200};

// r3 = the stage number; the routine's own stack frame and calls, as the release routine makes them.
void LoadStage(vela::PPCContext& ctx, uint8_t* base, const StageSoundRule& rule);

}  // namespace guest::asset_loader
