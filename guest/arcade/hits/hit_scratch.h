// The hit tests' shared scratch globals, the box table and the records the hit tests read.
#pragma once

#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::hits {

// Object fields the hit tests read.
inline constexpr uint32_t kObjX = 0x08, kObjY = 0x0C;  // integer words of the 16.16 position
inline constexpr uint32_t kObjFacing = 0x12;            // byte, non-zero mirrors x offsets
inline constexpr uint32_t kObjFrame = 0x1C;             // long, the current animation frame
inline constexpr uint32_t kObjBoxTable = 0x34;          // long, the box table

// The box table's list words and the frame's index bytes.
inline constexpr uint32_t kListHurt0 = 0, kListHurt1 = 2, kListHurt2 = 4, kListAttack = 6, kListBody = 8;
inline constexpr uint32_t kFrameHurt0 = 0x08, kFrameHurt1 = 0x09, kFrameHurt2 = 0x0A, kFrameAttack = 0x0C,
                          kFrameBody = 0x0D;
inline constexpr uint32_t kBoxRecordSize = 4, kAttackRecordSize = 16;

// Box record bytes (signed).
inline constexpr uint32_t kBoxX = 0, kBoxY = 1, kBoxHalfWidth = 2, kBoxHalfHeight = 3;
// The record of `object`'s box in a 4-byte list for its current frame (the frame's index byte, signed, and the
// list word of its box table), or 0 when the frame has no box in that list.
inline uint32_t FrameBoxRecord(const uint8_t* base, uint32_t object, uint32_t list, uint32_t frame_byte) {
  const int8_t index = int8_t(vela::Load8(base, vela::Load32(base, object + kObjFrame) + frame_byte));
  if (index == 0) return 0;
  const uint32_t table = vela::Load32(base, object + kObjBoxTable);
  const int32_t offset = int16_t(vela::Load16(base, table + list));
  return table + uint32_t(offset) + uint32_t(int32_t(index) * int32_t(kBoxRecordSize));
}

// Attack record: byte +5 is the hit identity, or with bit 7 set the far x offset.
inline constexpr uint32_t kAttackFlags = 4;     // bit 7: heavy attack
inline constexpr uint32_t kAttackFarX = 5;
inline constexpr uint32_t kAttackCopy19C = 7, kAttackStrength = 8, kAttackReaction = 0x0B, kAttackEffect = 0x0D;

// The hit identity of an attack record: byte +5, or byte +0 when +5 carries the far x offset.
inline uint8_t HitIdentity(uint8_t byte0, uint8_t byte5) { return (byte5 & 0x80u) != 0 ? byte0 : byte5; }

// `HitScratch`.
inline constexpr uint32_t kChipShift = 0x83C13283u;       // byte: chip-damage shift of a guarded hit
inline constexpr uint32_t kQuarterDamage = 0x83C13286u;   // byte: a guarded heavy attack deals a quarter
inline constexpr uint32_t kTaskWordFinish = 0x83C13288u;  // word
inline constexpr uint32_t kTaskWordHit = 0x83C1328Cu;     // word
inline constexpr uint32_t kStruckPart = 0x83C13287u;      // byte: 0, 2 or 4
inline constexpr uint32_t kStruckMask = 0x83C13290u;      // word: bit n = hurt list n struck
inline constexpr uint32_t kContactY = 0x83C13294u, kContactX = 0x83C13298u;
inline constexpr uint32_t kDefenderCentre = 0x83C1329Cu;  // long: y word, then x word
inline constexpr uint32_t kDefenderY = 0x83C1329Cu, kDefenderX = 0x83C1329Eu;
inline constexpr uint32_t kAttackerY = 0x83C132A0u, kAttackerX = 0x83C132A4u;
inline constexpr uint32_t kTestSwitch = 0x83C132BEu;      // byte: no fight routine writes it
// Saved defender centres (longs) and vertical depths (words) of hurt lists 0, 1 and 2.
inline constexpr uint32_t kSavedCentre[3] = {0x83C132B0u, 0x83C132ACu, 0x83C132A8u};
inline constexpr uint32_t kSavedDepth[3] = {0x83C132BCu, 0x83C132B8u, 0x83C132B4u};

// 1 while a projectile's attack is tested in the object sweeps (its hits score for its owner), else 0.
inline constexpr uint32_t kProjectileAttack = 0x83C13282u;  // byte

// The struck-part chooser table: entry n (4-byte code addresses) serves struck-list mask n.
inline constexpr uint32_t kChooserTable = 0x83A2A7FCu;

// A projectile's strength word: negative once it is spent.
inline constexpr uint32_t kProjectileStrength = 0x2C;
inline bool ProjectileSpent(const uint8_t* base, uint32_t projectile) {
  return int16_t(vela::Load16(base, projectile + kProjectileStrength)) < 0;
}

// The side a hit on an object scores for: the attacker's side index, or its owner's while a projectile attacks.
inline uint8_t ScoringSide(const uint8_t* base, const Arc& arc) {
  constexpr uint32_t kOwner = 0x28, kSideIndex = 0x381;
  uint32_t scorer = arc.A(6);
  if (vela::Load8(base, GA(kProjectileAttack)) != 0) scorer = arc.A(5) + vela::Load16(base, scorer + kOwner);
  return vela::Load8(base, scorer + kSideIndex);
}

// Player fields shared by the attacks on a player.
inline constexpr uint32_t kPlayerVitality = 0x2C;  // signed word

// A guarded heavy attack deals a quarter of D6.w, at least 1.
inline void QuarterDamage(uint8_t* base, Arc& arc) {
  if (vela::Load8(base, GA(kQuarterDamage)) == 0) return;
  const uint16_t quarter = uint16_t(arc.DW(6) >> 2);
  arc.SetDW(6, quarter == 0 ? 1 : quarter);
}

// D6.w taken off the defender's vitality; answers what is left, negative for a finishing hit.
inline int16_t TakeVitality(uint8_t* base, const Arc& arc, uint32_t defender) {
  const int16_t left = int16_t(uint16_t(vela::Load16(base, defender + kPlayerVitality) - arc.DW(6)));
  vela::Store16(base, defender + kPlayerVitality, uint16_t(left));
  return left;
}

// The task word of a hit: the finishing hit's while the defender's vitality is negative.
inline uint16_t HitTaskWord(uint8_t* base, uint32_t defender) {
  const bool finished = int16_t(vela::Load16(base, defender + kPlayerVitality)) < 0;
  return vela::Load16(base, GA(finished ? kTaskWordFinish : kTaskWordHit));
}

}  // namespace guest::arcade::hits
