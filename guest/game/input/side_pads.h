// The copy of the two sides' pad records and the watch for a missing controller, one engine with a member per
// image: the Title Update raises the missing-controller popup once per disconnection, latched per port.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace guest::game_input {

struct SidePadWatch {
  uint32_t latches;  // the per-port latch bytes (0: none, the popup comes every tick)
};
inline constexpr SidePadWatch kReleaseSidePads{0};
inline constexpr SidePadWatch kTitleUpdateSidePads{0x83C27F1Cu};  // the Title Update's four latch bytes

// With the routine's own stack frame and calls, as the release routine makes them.
void UpdateSidePads(vela::PPCContext& ctx, uint8_t* base, const SidePadWatch& watch);

}  // namespace guest::game_input
