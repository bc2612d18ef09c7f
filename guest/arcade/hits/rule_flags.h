// The rule switches' places: the 64-bit mask (bit n is rule n; the high word first), the rule-set byte, the
// settings record that holds the player's own mask, and the option word of game mode 2.
#pragma once

#include <cstdint>

namespace guest::arcade::rule_flags {

inline constexpr uint32_t kHigh = 0x83CA6C44u;  // bits 32..63
inline constexpr uint32_t kLow = 0x83CA6C48u;   // bits 0..31
inline constexpr uint32_t kRuleSetByte = 0x83A3876Du;
inline constexpr uint32_t kGameMode = 0x83CA294Fu;
inline constexpr uint32_t kModeOptionWord = 0x83CA6CA0u;

// The settings record and its fields.
inline constexpr uint32_t kSettings = 0x83CD5158u;
inline constexpr uint32_t kSettingsDateFlag = 0x2B;   // byte
inline constexpr uint32_t kSettingsUnlocks = 0x2C;    // long
inline constexpr uint32_t kSettingsMaskLow = 0x30;    // bits 0..31
inline constexpr uint32_t kSettingsMaskHigh = 0x34;   // bits 32..63

// Work RAM values derived from the mask.
inline constexpr uint32_t kDamageTableWord = 0x380;  // word
inline constexpr uint32_t kBit60Mirror = 0x3C5;      // byte

}  // namespace guest::arcade::rule_flags
