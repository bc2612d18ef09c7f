// The Title Update's saved fight state: the record the netplay callback's save and load commands fill and
// read, and the fields the Title Update's routines keep beyond the release ones.
#pragma once

#include <cstdint>
#include <span>

#include "guest/startup/netplay/snapshot.h"

namespace guest::tu023 {

// The record, at its image A place (GA gives image B's, 0x83E0E7E0), and its size in both images.
inline constexpr uint32_t GameStateArea = 0x83E0E2C8u;
inline constexpr uint32_t NetplayStateRecord = GameStateArea;
inline constexpr uint32_t kGameStateAreaSize = 0x29A00u;

// The per-side flag bytes of special-move file F12 (side 0, side 1), at their image A place; the release
// record does not keep them.
inline constexpr uint32_t F12SideFlags = 0x83C19C48u;

// The record's offset of the grid-fill flag byte, which the save stores and the restore reads back.
inline constexpr uint32_t kGridFillFlagOffset = 0x28954u;

// The Title Update record's layout: the release rows, then the two flag bytes at the record's end.
const netplay_snapshot::Layout& SavedStateLayout();

}  // namespace guest::tu023
