// Fighter file F12's shared names: the fields of the player record that its command machines, move starts
// and move states use, and the constants both halves of the file read.
#pragma once

#include <cstdint>

#include "guest/fighters/commands/recogniser.h"
#include "guest/fighters/specials/special_frame.h"

namespace guest::fighters::specials::f12 {

// The file's fields of the player record (offsets from A6). Moves 1 to 5 are the charge moves.
namespace field {
inline constexpr uint32_t kCmd3 = 0x88, kTimer3 = 0x89, kStrength3 = 0x8A, kCopy3 = 0x8B;
inline constexpr uint32_t kCmd4 = 0x8C, kTimer4 = 0x8D, kStrength4 = 0x8E, kCopy4 = 0x8F;
inline constexpr uint32_t kCmd5 = 0x90, kTimer5 = 0x91, kStrength5 = 0x92, kCopy5 = 0x93;
inline constexpr uint32_t kMoveId = 0x94, kMoveByte95 = 0x95;
inline constexpr uint32_t kCmd2 = 0x99, kTimer2 = 0x9A, kStrength2 = 0x9B;
inline constexpr uint32_t kCmd1 = 0x9D, kTimer1 = 0x9E, kStrength1 = 0x9F, kCopy1 = 0xA0;
inline constexpr uint32_t kStateSelect = 0x87;  // the byte the hit-stop dispatcher runs by
inline constexpr uint32_t kClass = 0x188;       // the attack family
}  // namespace field

inline constexpr uint16_t kBit0 = 0x0001, kBit1 = 0x0002, kBit2 = 0x0004, kBit3 = 0x0008;
inline constexpr uint8_t kMove2Code = 10;  // the id of move 2, the one with the super-move rule check

inline bool RuleSet(uint8_t* base) { return commands::AlternativeRules(base); }

}  // namespace guest::fighters::specials::f12
