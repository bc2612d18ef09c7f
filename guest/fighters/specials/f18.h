// Fighter file F18's fields of the player record and the game's data its moves and normal attacks read.
#pragma once

#include <cstdint>

namespace guest::fighters::specials::f18 {

// The file's fields of the player record (offsets from A6).
namespace field {
// The running move's number, the moves' strengths and flags.
inline constexpr uint32_t kMoveNumber = 0x86, kDashStrength = 0x87, kArcStrength = 0xAD;
inline constexpr uint32_t kMoveFlag = 0xA8, kForwardState = 0x80;
// The charge dash: its travel timer and the byte its travel sets.
inline constexpr uint32_t kDashTimer = 0xA6, kDashMark = 0xA7;
// The rapid-press attack: this run's new presses (word), the re-press timer, the strength, the drift.
inline constexpr uint32_t kNewPresses = 0x94, kRepressTimer = 0x97, kMashStrength = 0x98, kDrift = 0xB5;
// The normal attacks: the repeat permission, the repeat's gap threshold (word), near and far variants and
// button mask (word); the gap to the opponent (word) and the attack kind.
inline constexpr uint32_t kRepeatAllowed = 0x9F, kRepeatGap = 0xA0, kRepeatNear = 0xA2, kRepeatFar = 0xA3;
inline constexpr uint32_t kRepeatMask = 0xA4, kGap = 0x182, kAttackKind = 0x188;
// The opponent's byte a repeat clears.
inline constexpr uint32_t kOpponentRepeatByte = 0x4A;
}  // namespace field

// The moves' numbers.
inline constexpr uint8_t kChargeDash = 0, kMashAttack = 2, kRisingArc = 4;

// The rising arc: its animation, the launch by strength (8 bytes: x velocity, x acceleration, y velocity,
// y acceleration for facing 1), its fall and its sub-states.
inline constexpr uint16_t kArcAnimation = 0x52, kArcFallSpeed = 0xFC00, kArcFallGravity = 0x004C;
inline constexpr uint32_t kArcLaunches = 0x83A31C90u, kArcStates = 0x83A31CE0u;
// The charge dash: its animation, its speed by strength (words), its sub-states, the travel's marks, its
// side sound pair (side index 1 in the upper word) and the sound's parameter, the second stretch's time by
// strength, the rebound's motion and sub-state, and the work RAM word that turns the travel into the
// rebound.
inline constexpr uint16_t kDashAnimation = 0x50;
inline constexpr uint32_t kDashSpeeds = 0x83A31D68u, kDashStates = 0x83A31CF0u;
inline constexpr uint8_t kDashMarkValue = 45, kDashFirstStretch = 10, kDashLongStretch = 40, kDashShortStretch = 9;
inline constexpr uint32_t kDashSounds = 0x014E0078u;
inline constexpr uint16_t kDashSoundParameter = 0x00A0;
inline constexpr uint16_t kReboundSpeed = 0x0400, kReboundDeceleration = 0xFFE0;
inline constexpr uint8_t kReboundState = 8;
inline constexpr uint32_t kReboundRamWord = 0x6D0;
// The rapid-press attack: its animation (sub-index the strength, 3 more for the recovery), the re-press
// thresholds by strength (bytes), its sub-states, the re-press timer's reload, the strike frame that sounds
// and its sound pair, the drift's speeds (16.16) and the bits of an image word that give a frame's offset.
inline constexpr uint16_t kMashAnimation = 0x4E, kRecoveryIndex = 3;
inline constexpr uint32_t kRepressThresholds = 0x83A31D08u, kMashStates = 0x83A31D98u;
inline constexpr uint8_t kRepressFrames = 15;
inline constexpr uint16_t kStrikeSoundImage = 0x7048;
inline constexpr uint32_t kStrikeSounds = 0x014B0075u;
inline constexpr uint32_t kDriftForward = 0x12000u, kDriftBack = 0xA000u;
inline constexpr uint16_t kFrameOffsetBits = 0x01FF;

// The normal attacks: the kinds' entries by button group, the strength tables, the animations of the kinds
// and groups, the attack states by kind, sub-state and variant; the animations the dispatchers C and D start.
inline constexpr uint32_t kKind0ByGroup = 0x83A31D14u, kKind2ByGroup = 0x83A31D1Cu, kKind4ByGroup = 0x83A31D24u;
inline constexpr uint32_t kStrengthsA = 0x83A31CB0u, kStrengthsB = 0x83A31CBCu, kStrengthsC = 0x83A31CC8u;
inline constexpr uint32_t kStrengthsD = 0x83A31CD4u;
inline constexpr uint16_t kAnimationC = 0x48, kAnimationD = 0x4A;
inline constexpr uint32_t kAttackAnimations = 0x83A31C88u, kAttacksByKind = 0x83A31C40u;
inline constexpr uint32_t kStepsA = 0x83A31D2Cu, kStepsB = 0x83A31D34u;
inline constexpr uint32_t kVariantsA = 0x83A31D3Cu, kVariantsB = 0x83A31D5Cu;
// The grab's rule bit and its stick masks (with and without it); the gaps of the near variants.
inline constexpr uint32_t kGrabRuleBit = 6;
inline constexpr uint16_t kGrabMaskRule = 0x0003, kGrabMask = 0x000B;
inline constexpr uint16_t kNearGap0 = 0x39, kNearGap = 0x46;
// The turning attacks: the image word of the turn and the step over.
inline constexpr uint16_t kTurnImage = 0x8000, kTurnStep = 0x0028;

}  // namespace guest::fighters::specials::f18
