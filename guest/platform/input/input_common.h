// Input values, slot addressing and the addresses the controller layer shares.
#pragma once

#include <bit>
#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::input {

// Input value tags (top three bits).
constexpr uint32_t kTagNone = 0;
constexpr uint32_t kTagDigital = 1;
constexpr uint32_t kTagAnalog = 2;
constexpr uint32_t kTagStick = 3;
constexpr uint32_t kDigitalUp = 0x20000000u;
constexpr uint32_t kDigitalDown = 0x20000001u;
constexpr uint32_t kStickTag = 0x60000000u;

inline uint32_t Tag(uint32_t value) { return value >> 29; }
inline float AnalogLevel(uint32_t value) { return std::bit_cast<float>(value << 3); }
inline uint32_t MakeAnalog(float level) { return 0x40000000u | (std::bit_cast<uint32_t>(level) >> 3); }
inline uint32_t MakeDigital(bool down) { return down ? kDigitalDown : kDigitalUp; }

// Records and globals.
constexpr uint32_t kRecordA = 0x83E3A148;
constexpr uint32_t kRecordB = 0x83E3A97C;
constexpr uint32_t kRecordSize = 2100;
constexpr uint32_t kGlobalSlots = 256;
constexpr uint32_t kPlayerSlotsOffset = 1024;
constexpr uint32_t kPlayerSlotsStride = 144;
constexpr uint32_t kPreviousRecordWord = 0x83E3A040;
constexpr uint32_t kMergeTableWord = 0x83A38B10;
constexpr uint32_t kMergeCountWord = 0x83A38B14;
constexpr uint32_t kDefaultMergeTable = 0x8200E020;
constexpr uint32_t kDefaultMergeCount = 109;

// The word holding this frame's record; the Title Update keeps it elsewhere.
inline uint32_t CurrentRecordWord() {
  return ActiveImage() == Image::Base013 ? 0x83E3A044u : 0x83E3A564u;
}

constexpr uint32_t kPadConnectionTable = 0x83E3B0B0;
constexpr uint32_t kKeystrokeHeldSlot = 0x83E3B0C0;
constexpr uint32_t kKeystrokePollCount = 0x83E3B0C4;
constexpr uint32_t kPadStorage = 0x83E3B0C8;
constexpr uint32_t kPadStorageSize = 2568;
constexpr uint32_t kPadStorageBytes = 2560;

// Constants of the executable's read-only data.
constexpr uint32_t kZero = 0x82000AA0;   // Z
constexpr uint32_t kUnit = 0x82000A30;   // U
constexpr uint32_t kStickAngleScale = 0x8200E1D4;   // SA
constexpr uint32_t kStickMagnitudeScale = 0x8200E1D8;  // SM
constexpr uint32_t kStickRadians = 0x8200D0A4;      // SR
constexpr uint32_t kTriggerScale = 0x8200E1FC;      // TS
constexpr uint32_t kStickCentre = 0x82000AD8;       // K
constexpr uint32_t kStickScale = 0x8200E1F8;        // S
constexpr uint32_t kAngleScale = 0x8200E1E8;        // A1
constexpr uint32_t kDeadZone = 0x8200E1F4;          // D
constexpr uint32_t kMagnitudeScale = 0x8200E1F0;    // MS
constexpr uint32_t kPackMagnitude = 0x8200E1EC;     // PM
constexpr uint32_t kPackAngle = 0x8200E1E0;         // PA
constexpr uint32_t kNegativeRounding = 0x8200E1E4;  // N
constexpr uint32_t kVibrationScale = 0x8200E1DC;    // VS

inline float ConstFloat(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }

// Slot k of player p in a record.
inline uint32_t PlayerSlot(uint32_t record, uint32_t player, uint32_t k) {
  return record + kPlayerSlotsOffset + kPlayerSlotsStride * player + 4 * k;
}

// The slot an id names inside a record, or 0 for an id that names none.
inline uint32_t SlotAddress(uint32_t record, uint32_t id) {
  if (id < kGlobalSlots) return record + 4 * id;
  const uint32_t d = id - 0x1073u;
  if (d > 16383u) return 0;
  const uint32_t player = d >> 12;
  const uint32_t c = id & 0xFFFu;
  if (c < 115 || c > 150) return 0;
  return PlayerSlot(record, player, c - 115);
}

inline uint32_t GetSlot(const uint8_t* base, uint32_t record, uint32_t id) {
  const uint32_t slot = SlotAddress(record, id);
  return slot ? vela::Load32(base, slot) : 0;
}

inline void SetSlot(uint8_t* base, uint32_t record, uint32_t id, uint32_t value) {
  if (const uint32_t slot = SlotAddress(record, id)) vela::Store32(base, slot, value);
}

inline uint32_t CurrentRecord(const uint8_t* base) { return vela::Load32(base, CurrentRecordWord()); }
inline uint32_t PreviousRecord(const uint8_t* base) { return vela::Load32(base, GA(kPreviousRecordWord)); }

inline float Clamp(float v, float lo, float hi) {
  if (v < lo) return lo;
  if (v > hi) return hi;
  return v;
}

}  // namespace guest::input
