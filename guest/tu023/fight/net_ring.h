// The Title Update's ring of the game's own net-match synchronisation: 80-byte entries, with each index's
// input of the preceding frame at +0x28 and the present bytes behind them at +0x48; the watchdog time is the
// float at 0x82000C44.
#pragma once

#include <cstdint>

#include "guest/network/sync/sync.h"

namespace guest::tu023 {

inline constexpr uint32_t kNetRingEntrySize = 80, kNetRingPreviousInputs = 0x28, kNetRingPresentBytes = 0x48;
inline constexpr net_sync::RingLayout kNetRing{kNetRingEntrySize, kNetRingPresentBytes, kNetRingPreviousInputs,
                                               0x82000C44u};

}  // namespace guest::tu023
