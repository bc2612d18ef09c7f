// The computer-controlled player's fields in its player record, and the bounded dispatch its command machine
// uses.
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/work_ram.h"

namespace guest::arcade::cpu {

// Script reader.
inline constexpr uint32_t kLevel0Script = 0x130, kLevel2Script = 0x134;
inline constexpr uint32_t kLevel0Pc = 0x138, kLevel2Pc = 0x13A;
inline constexpr uint32_t kLoadedSituation = 0x140;  // w
inline constexpr uint32_t kSituation = 0x1D6;        // w
inline constexpr uint32_t kFlag1A1 = 0x1A1, kFlag217 = 0x217, kKeepLevel0Pc = 0x21D;
inline constexpr uint32_t kLevel6Request = 0x16F, kLevel6Ended = 0x19B;
// Command machine.
inline constexpr uint32_t kLevel = 0x200, kStep = 0x201, kSubStep = 0x202;
inline constexpr uint32_t kType = 0x204, kOpcode = 0x205, kArg1 = 0x206, kArg2 = 0x207, kArg3 = 0x208;
inline constexpr uint32_t kFetchOutcome = 0x210;
inline constexpr uint32_t kDirection = 0x211, kFlag213 = 0x213, kHolding = 0x215;
inline constexpr uint32_t kAttackRequest = 0x147, kFlag161 = 0x161;
inline constexpr uint32_t kRequestKind = 0x27A, kRequestHold = 0x278;

inline constexpr uint8_t kEndedScript = 0xFF;
inline constexpr uint8_t kExtraFighterIndex = 16;

// The index of the player's fighter in the per-fighter tables: the extra fighter has its own, 16.
inline uint8_t FighterIndex(const uint8_t* base, uint32_t player) {
  return vela::Load8(base, player + work_ram::player::kExtraFighter) != 0
             ? kExtraFighterIndex
             : vela::Load8(base, player + work_ram::player::kFighter);
}

// Bit 1 of the direction byte marks that a command is over; bit 0 keeps the direction.
inline void MarkCommandOver(uint8_t* base, uint32_t player) {
  vela::Store8(base, player + kDirection, uint8_t(vela::Load8(base, player + kDirection) | 2u));
}

// A return to the saved base level leaves no command step or working byte behind.
inline void ClearCommandOnReturn(uint8_t* base, uint32_t player) {
  for (const uint32_t f : {kStep, kSubStep, kFetchOutcome, kFlag161, kAttackRequest, kHolding, kFlag213})
    vela::Store8(base, player + f, 0);
  MarkCommandOver(base, player);
}

// A dispatch through a table of `entries` code addresses by the even state value `v` (entry v / 2). A value
// that names no entry of the table (odd, or past its end) runs nothing.
inline bool DispatchBounded(Caller& call, uint8_t* base, uint32_t table, uint32_t entries, int32_t v) {
  if (v < 0 || (v & 1) != 0 || uint32_t(v / 2) >= entries) return false;
  DispatchAt(call, base, table, 2 * v);
  return true;
}

}  // namespace guest::arcade::cpu
