// The pads' records, the copy of the two sides' records and the watch for a missing controller, engines with a
// member per image: the Title Update raises the missing-controller popup once per disconnection, latched per
// port, and keeps the stick from adding directions to a held one.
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

// The pads' records from the controllers' state, with the stick turned into direction inputs.
struct PadRecordRule {
  bool keep_cleared_first;           // the keep flag cleared right after its test, not at the pad's end
  bool held_direction_blocks_stick;  // no stick directions for a pad whose direction input reads as set
};
inline constexpr PadRecordRule kReleasePadRecords{false, false};
inline constexpr PadRecordRule kTitleUpdatePadRecords{true, true};

void UpdatePadRecords(vela::PPCContext& ctx, uint8_t* base, const PadRecordRule& rule);

}  // namespace guest::game_input
