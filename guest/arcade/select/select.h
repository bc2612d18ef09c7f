// What the character select's routines share: the match settings block, the selection bytes, the select
// stage words of work RAM and the two player records.
#pragma once

#include <cstdint>

#include "guest/arcade/flow/state.h"

namespace guest::arcade::select {

using flow::Global32;
using flow::Global8;
using flow::SetGlobal32;
using flow::SetGlobal8;
using flow::WorkRam;

// `MatchSettings`: ten bytes written whole at every match preparation.
inline constexpr uint32_t kMatchSettings = 0x83CA6C74u, kMatchSettingsSize = 10;
namespace setting {
inline constexpr uint32_t kLobbyFighters = 0, kRuleSetOne = 2, kOptionStage = 4, kTimeLimits = 6, kCodeEntry = 8;
}  // namespace setting
inline uint8_t Setting(const uint8_t* base, uint32_t byte) { return Global8(base, kMatchSettings + byte); }

// The selection bytes both the match preparation and the select stage clear (0x83C1A2E3 is another's).
inline constexpr uint32_t kSelectionBytes[] = {0x83C1A2DFu, 0x83C1A2E1u, 0x83C1A2E0u,
                                               0x83C1A2E2u, 0x83C1A2E5u, 0x83C1A2E4u};
inline void ClearSelectionBytes(uint8_t* base) {
  for (const uint32_t byte : kSelectionBytes) SetGlobal8(base, byte, 0);
}

// Work RAM of the select.
inline constexpr uint32_t kSelectStage = 0x5C60, kSelectSubStage = 0x5C61, kStageTimer = 0x5C68;
inline constexpr uint32_t kSide1 = 0x700, kSide2 = 0xB00;
inline constexpr uint32_t SideOffset(unsigned side) { return side ? kSide2 : kSide1; }

// The select stage moves on: its sub-stage starts again at 0.
inline void NextSelectStage(const WorkRam& ram) {
  ram.Set8(kSelectStage, uint8_t(ram.U8(kSelectStage) + 2));
  ram.Set8(kSelectSubStage, 0);
}

}  // namespace guest::arcade::select
