// Fighter file F9's fields of the player record and the game's data its support routines read: the
// commands' state, charge, window and strength bytes, the move code byte, the charge-time pointer tables
// and the release-window tables.
#pragma once

#include <cstdint>

namespace guest::fighters::specials::f9 {

// The file's fields of the player record (offsets from A6).
namespace field {
// Move 0 (the +0x80 command): state, charge time, release window.
inline constexpr uint32_t kCmd80 = 0x80, kCharge81 = 0x81, kWindow82 = 0x82, kButtons83 = 0x83, kLevel84 = 0x84;
// Move 2 (the +0x88 command): state, charge time, release window; strength of the command and of the move.
inline constexpr uint32_t kCmd88 = 0x88, kCharge89 = 0x89, kWindow8A = 0x8A, kButtons8B = 0x8B, kLevel8C = 0x8C;
inline constexpr uint32_t kMove2Strength = 0x8D, kMove2Running = 0x8E;
// Move 4 (the +0x91 command): state, charge time, release window, button window and level.
inline constexpr uint32_t kCmd91 = 0x91, kCharge92 = 0x92, kWindow93 = 0x93, kButtons94 = 0x94, kLevel95 = 0x95;
inline constexpr uint32_t kMove4Strength = 0x96, kMove4Running = 0x97;
// The running special move and the hit-pause copy its states keep.
inline constexpr uint32_t kMoveCode = 0x98, kPauseCopy = 0xA6;
// Move 6 (the +0xAC command): state and charge time; strength of the move and of the command.
inline constexpr uint32_t kCmdAC = 0xAC, kChargeAD = 0xAD, kMove6Running = 0xC0, kMove6Strength = 0xC1;
// Move 8 (the +0xC5 command): state, hold count, window; strength of the move.
inline constexpr uint32_t kCmdC5 = 0xC5, kChargeC6 = 0xC6, kWindowC7 = 0xC7, kButtonsC8 = 0xC8, kMove8Running = 0xCA;
}  // namespace field

// The move code byte's values.
inline constexpr uint8_t kMove0 = 0, kMove2 = 2, kMove4 = 4, kMove6 = 6, kMove8 = 8;

// The three tables of pointers to the game's value bytes: the first rule set, the first with the version
// flag, the second rule set.
inline constexpr uint32_t kValuesFirst = 0x83B41AA8u, kValuesVersion = 0x83B41B38u, kValuesSecond = 0x83B41BD0u;
// The charge-time entries of those tables, one per command.
inline constexpr uint32_t kCharge88Entry = 0x50, kCharge80Entry = 0x54, kCharge91Entry = 0x58;
inline constexpr uint32_t kChargeACEntry = 0x5C, kChargeC5Entry = 0x60;
// The release windows (32 bytes each, indexed by the low five bits of a random byte).
inline constexpr uint32_t kWindowsC7 = 0x83A2FE4Cu, kWindows82 = 0x83A2FE8Cu, kWindows8A = 0x83A2FEACu;
inline constexpr uint32_t kWindows93 = 0x83A2FECCu;
inline constexpr uint32_t kWindowsAD = 0x83A2FE6Cu;
// The command machines' state tables.
inline constexpr uint32_t kStatesAC = 0x83A30170u, kStates80 = 0x83A30184u, kStates88 = 0x83A30198u;
inline constexpr uint32_t kStates91 = 0x83A301ACu, kStatesC5 = 0x83A30154u;
// After the last direction: the button window's frames and level; move 6's and move 8's button windows.
inline constexpr uint8_t kButtonFrames = 8, kButtonLevel = 6, kWindowAfterAC = 12, kWindowAfterC5 = 14;
// The work RAM stage word on which move 6's command is not run.
inline constexpr uint16_t kStageWithoutAC = 31;
// The shells: the least remaining window per strength of move 6 (words, strength 0, 2, 4) and the
// deferred starts by pending code.
inline constexpr uint32_t kMove6LeastWindow = 0x83A30044u, kDeferredStarts = 0x83A3004Cu;
// Move 6's and move 2's strength bytes of the command and of the move.
namespace field {
inline constexpr uint32_t kMove0Strength = 0x85, kMove0Running = 0x86, kMove6Command = 0xAE, kMove6Move = 0xAF;
inline constexpr uint32_t kMove8Strength = 0xC9;
}  // namespace field
// The dispatchers' tables (the index byte named after each).
inline constexpr uint32_t kByMoveCode = 0x83A30210u, kSubStatesA = 0x83A30080u, kSubStatesB = 0x83A30090u;
inline constexpr uint32_t kByButtonIndex = 0x83A30060u, kPausedStatesA = 0x83A30104u, kPausedStatesB = 0x83A3011Cu;
inline constexpr uint32_t kPausedStatesC = 0x83A30138u, kPausedSubSubStates = 0x83A30148u;
inline constexpr uint32_t kPausedStatesFirst = 0x83A301CCu, kPausedStatesVersion = 0x83A300A0u;
inline constexpr uint32_t kLowerAttacks = 0x83A300F8u, kUpperAttacks = 0x83A300E8u;
inline constexpr uint32_t kFlightSteps = 0x83A301ECu, kStatesA = 0x83A30078u;
// The normal attacks' states: by the attack stance, and by the state byte +0x92.
inline constexpr uint32_t kAttacksByStance = 0x83A2FE2Cu, kStatesBy92 = 0x83A2FE38u;
// The single-button attacks' tables: the standing entry by kind, the step by stance, the strengths, the
// attack's sub-states and its variants.
inline constexpr uint32_t kStandingByKind = 0x83A300B8u, kAttackSteps = 0x83A301C0u, kStrengthsB = 0x83A3006Cu;
inline constexpr uint32_t kAttackStates = 0x83A300C0u, kAttackVariants = 0x83A300C8u;
namespace field {
inline constexpr uint32_t kFlightStep = 0xA7, kSwingPhase = 0xA8, kLungeVariant = 0xCB;
// Move 0's leap: its animation, the values it takes from its tables and the x it started from.
inline constexpr uint32_t kLeapAnimation = 0xA0, kLeapValueA2 = 0xA2, kLeapStartX = 0xA4, kLeapValueAA = 0xAA;
// The normal attacks: the state byte of their second table and the attack stance (0, 2 or 4 in the air).
inline constexpr uint32_t kAttackState92 = 0x92, kAttackStance = 0x188;
// The repeat block of an attack that a second press repeats: enable, near and far index, the button's bit
// number, the distance (word) and the repeat animation (word).
inline constexpr uint32_t kRepeatOn = 0xB0, kRepeatNear = 0xB1, kRepeatFar = 0xB2, kRepeatBit = 0xB3;
inline constexpr uint32_t kRepeatDistance = 0xB4, kRepeatAnimation = 0xB6;
// The attack's distance to the opponent (word), and the byte a repeat clears.
inline constexpr uint32_t kDistance = 0x182, kRepeatCleared = 0x4A;
}  // namespace field
// Move 4: its contact byte and the opponent's facing taken at contact; the rule flag that keeps the hit
// pause on a landing, its animation and the air steering (5 pixels, 16.16).
namespace field {
inline constexpr uint32_t kMove4Contact = 0x90, kOpponentFacingA9 = 0xA9;
// The strength the leap's sub-index reads (the byte after the pending strength).
inline constexpr uint32_t kLeapStrength = 0x97;
}  // namespace field
inline constexpr uint32_t kRuleKeepsHitPause = 25, kAirSteer = 0x50000u;
inline constexpr uint16_t kMove4Animation = 0x56;
// Move 4's leaps: the least height of the high leap, the opponent's byte that forbids it, the leap kinds,
// the low leap's sub-index and the motion words of each (x velocity and acceleration, y velocity and
// acceleration, for the leap toward growing x).
inline constexpr uint16_t kHighLeapLeastY = 64;
inline constexpr uint32_t kOpponentBlocksHighLeap = 0x123;
inline constexpr uint8_t kHighLeap = 2, kLowLeap = 0;
inline constexpr uint32_t kLowLeapIndex = 12;
struct LeapMotion {
  uint16_t vx, ax, vy, ay;
};
inline constexpr LeapMotion kHighLeapMotion{0x0680, 0x004E, 0x0800, 0x0080};
inline constexpr LeapMotion kHighLeapFlatter{0x0900, 0x0050, 0x0800, 0x0080};
inline constexpr LeapMotion kLowLeapMotion{0x0380, 0x0005, 0x0500, 0x0048};
// Move 6's follow-up strike, toward growing x.
inline constexpr LeapMotion kFollowUpMotion{0x0800, 0x00E0, 0x0580, 0x0040};
// Move 6's turn-around flag; its animation, the landing strike's height above the ground and first
// sub-index, and the turn's shift. Move 0's side sounds (side index 1 in the upper word) and their
// parameter; move 2's jump animation.
namespace field {
inline constexpr uint32_t kFollowUpWindow = 0xC2, kMove6Turned = 0xC3;
}  // namespace field
inline constexpr uint16_t kMove6Animation = 0x5A, kLandingStrikeHeight = 24, kTurnShift = 24;
inline constexpr uint8_t kLandingStrikeFirstIndex = 6;
inline constexpr uint32_t kMove0Sounds = 0x018E018Du;
inline constexpr uint16_t kMove0SoundParameter = 0x0050, kMove2JumpAnimation = 0x58;
// The repeat button bit of the kick group's repeatable attacks.
inline constexpr uint8_t kKickRepeatBit = 8;
// The standing close throws' attack indexes: the heavy and the medium entry's.
inline constexpr uint8_t kThrowIndex = 7, kMediumThrowIndex = 6;
// The attack stances of stance 2 and the air; the stance-2 upper-group heavy attack's variant index, its
// side sounds (side index 1 in the upper word, 0 in the lower) and the sound's parameter.
inline constexpr uint8_t kStance2 = 2, kAirborneStance = 4, kStance2VariantIndex = 3;
inline constexpr uint32_t kStance2HeavySounds = 0x01A30195u;
inline constexpr uint16_t kStance2HeavySoundParameter = 0x00B0;
// The airborne attack's animations and the state its moving kind-0 medium attack turns into.
inline constexpr uint16_t kAirAttackAnimation = 76, kAirAttackAnimationKind2 = 78;
inline constexpr uint8_t kAirAttackTurnState = 10;
// The ground attacks' animations: standing and stance 2, for button kind 0 and kind 2.
inline constexpr uint16_t kStandingAttackAnimation = 68, kStandingAttackAnimationKind2 = 70;
inline constexpr uint16_t kStance2AttackAnimation = 72, kStance2AttackAnimationKind2 = 74;
// The swing's change of speed per frame.
inline constexpr uint16_t kSwingStep = 64;
// The upper-group heavy stance-2 attack: its launch speeds (velocity and deceleration words per strength
// index), its animations, the variant's attack index and fixed deceleration.
inline constexpr uint32_t kLungeSpeeds = 0x83A2FEECu;
inline constexpr uint16_t kLungeAnimation = 74, kLungeVariantAnimation = 92, kLungeVariantDeceleration = 0x00C0;
inline constexpr uint8_t kLungeIndex = 2;
// Move 0's leap: per strength 4 bytes of the x speed and the +0xA2 value, and of the +0xAA value; its rise.
inline constexpr uint32_t kLeapSpeeds = 0x83A2FFC0u, kLeapValuesAA = 0x83A2FFB8u;
inline constexpr uint16_t kLeapRise = 0x0400, kLeapGravity = 0x00C0;
// The window the second rule set gives move 8 whatever the draw.
inline constexpr uint8_t kRuleSetWindowC7 = 12;
// The band of the visible screen whose objects keep their facing: from camera x + 96 to camera x + 288.
inline constexpr uint16_t kBandStart = 96, kBandWidth = 192;

// The throw's grab: its object sounds (side index 1 in the upper word) and the opponent's thrown state's
// parameter; the size of an AnimFrame record (the next one follows it).
inline constexpr uint32_t kThrowGrabSounds = 0x016D0097u, kAnimFrameSize = 24;
inline constexpr uint16_t kThrowGrabParameter = 11;
// Move 6's leap: the x velocity and acceleration by the gap (16 words each, indexed by (gap >> 4) & 0x1E),
// the y velocity and acceleration by the strength; its animation and the turn toward the target (32 pixels
// short of it, covered in 20 frames).
inline constexpr uint32_t kMove6SpeedX = 0x83A2FF90u, kMove6AccelX = 0x83A2FF70u;
inline constexpr uint32_t kMove6SpeedY = 0x83A2FF68u, kMove6AccelY = 0x83A2FF60u;
inline constexpr uint16_t kTurnShort = 32, kTurnFrames = 20;
inline constexpr uint8_t kTurnFirstIndex = 3;
// Move 0's start: the animation by strength; the flag and word it sets without the version flag.
inline constexpr uint32_t kMove0Animations = 0x83A2FFB0u;
inline constexpr uint16_t kMove0StartWord = 104;
namespace field {
inline constexpr uint32_t kMove0StartFlag = 0x29D, kMove0StartWord29E = 0x29E;
// The byte of the AnimFrame on show that the aims read on the opponent.
inline constexpr uint32_t kAnimFrameFlag = 0x12;
}  // namespace field
// The aims: the height of the opponent's body point by fighter id (airborne, frame flag set, otherwise),
// the greatest height difference aimed at, the aim's shift (the distance in 32 frames).
inline constexpr uint32_t kMove4BodyAirborne = 0x83A30024u, kMove4BodyFlagged = 0x83A30004u;
inline constexpr uint32_t kMove4BodyStanding = 0x83A2FFE4u;
inline constexpr uint32_t kMove6AimAirborne = 0x83A2FF38u, kMove6AimFlagged = 0x83A2FF18u;
inline constexpr uint32_t kMove6AimStanding = 0x83A2FEF8u, kMove6AimOffsetX = 0x83A2FF58u;
inline constexpr uint16_t kAimMostHeight = 144, kMove4ArcTerm = 0x0400, kMove6AimGravity = 4;
inline constexpr uint16_t kMove4StartAnimation = 86;
// The follow-up window the flight opens past its apex; the air attack's follow-up (button 0x0020, sub-index
// 6 of animation 76); the bounce at the landing; move 6's braking frames and its ground approach height.
inline constexpr uint8_t kFollowUpFrames = 29, kBrakeFrames = 8;
inline constexpr uint16_t kFollowUpButton = 0x0020, kFollowUpAnimation = 76;
inline constexpr uint8_t kFollowUpIndex = 6;
inline constexpr LeapMotion kBounceMotion{0x0A00, 0xFFF0, 0x0200, 0x0030};
// Move 0's hover ends with this gravity; move 2's launch by strength (8 bytes: x velocity, x acceleration,
// y velocity, y acceleration for facing 1).
inline constexpr uint16_t kHoverEndGravity = 0x00C0;
inline constexpr uint32_t kMove2Launches = 0x83A2FFCCu;

}  // namespace guest::fighters::specials::f9
