// The memory panel's start values, one engine with a member per image.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace guest::memory_use {

struct PanelMember {
  bool clears_flag_58;  // the Title Update's record has a flag byte at +0x58
};
inline constexpr PanelMember kReleasePanel{false};
inline constexpr PanelMember kTitleUpdatePanel{true};

// r3 = the panel record; the routine's own stack frame and calls, as the release routine makes them.
void InitPanel(vela::PPCContext& ctx, uint8_t* base, const PanelMember& member);

}  // namespace guest::memory_use
