// Names shared by the fight-frame routines: the player fields the interaction step and its measures keep, the
// work RAM flags they read and the guest globals of the run order.
#pragma once

#include <cstdint>

#include "guest/arcade/core/work_ram.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::arcade::fight_frame {

namespace wr = work_ram;

// Player fields (`ArcadePlayer`), besides the shared object fields of work_ram::object.
namespace field {
inline constexpr uint32_t kActive = wr::object::kActive, kState = wr::object::kRoutine;
inline constexpr uint32_t kX = wr::object::kX, kY = wr::object::kY;            // l, 16.16; the word is the pixel
inline constexpr uint32_t kFacing = wr::object::kFacing, kFrame = wr::object::kFrame;
inline constexpr uint32_t kWordPairA = 0x2C, kWordPairB = 0x2E;
inline constexpr uint32_t kWallContact = wr::player::kWallContact, kBlockContact = wr::player::kBlockContact;
inline constexpr uint32_t kColumn = wr::player::kLevel;                         // w
inline constexpr uint32_t kCountdown5C = 0x5C, kWord5E = 0x5E;                  // w
inline constexpr uint32_t kCatch = 0x63;
inline constexpr uint32_t kCountdown12F = 0x12F, kCountdown143 = 0x143, kCountdown14B = 0x14B;
inline constexpr uint32_t kFrameRecordEnable = 0x14C;
inline constexpr uint32_t kCountdown151 = 0x151;
inline constexpr uint32_t kNoStickSides = wr::player::kAirborne;               // +0x181
inline constexpr uint32_t kGap = wr::player::kGap;                              // w
inline constexpr uint32_t kVerticalGap = 0x184;                                 // w
inline constexpr uint32_t kCountdown191 = 0x191;
inline constexpr uint32_t kIdleFlag = 0x192, kIdleCountdown = 0x193;
inline constexpr uint32_t kOpponentVertical = 0x197;
inline constexpr uint32_t kFrozen = 0x1A0, kCountdown1A1 = 0x1A1;
inline constexpr uint32_t kRecordCopied = 0x1A2, kRecordWord0 = 0x1A4, kRecordWord1 = 0x1A6, kRecordLong = 0x1A8;
inline constexpr uint32_t kRecordTable = 0x1B4;                                 // l, 8-byte records
inline constexpr uint32_t kLastStepY = 0x1B8;                                   // l
inline constexpr uint32_t kOpponentSide = wr::player::kOpponentSide;            // +0x1BE
inline constexpr uint32_t kHalfWidth = 0x1C2;                                   // w
inline constexpr uint32_t kMoveX = 0x1C4, kMoveY = 0x1C8;                       // l
inline constexpr uint32_t kStepX = wr::player::kPreviousX, kStepY = wr::player::kPreviousY;  // l
inline constexpr uint32_t kCountdown1EF = 0x1EF, kCountdown1F2 = 0x1F2;         // b, w
inline constexpr uint32_t kCountdown280 = 0x280;
inline constexpr uint32_t kRangeReach = 0x29E;                                  // w
inline constexpr uint32_t kVersion = wr::player::kPadControlled;                // +0x382
inline constexpr uint32_t kInput = wr::player::kButtons;                        // w
inline constexpr uint32_t kFighter = wr::player::kFighter, kColour = wr::player::kVariant;
inline constexpr uint32_t kExtraFighter = wr::player::kExtraFighter;
}  // namespace field

// `AnimFrame` bytes read here.
inline constexpr uint32_t kFrameDrawOrder = 0x0F, kFrameRecordNumber = 0x15;

// Work RAM (`ArcadeWorkRam` +offset).
namespace ram {
inline constexpr uint32_t kFreezeSides = wr::global::kFightFrameTest3A5;        // +0x3A5
inline constexpr uint32_t kDrawOrder = 0x3A7;
inline constexpr uint32_t kFlag3C9 = wr::global::kSuperMoveTest;                // +0x3C9
inline constexpr uint32_t kFirstRunner = wr::global::kSideNumber;               // +0x3F0: 1 or 2
inline constexpr uint32_t kStage = wr::global::kStage;                          // w
inline constexpr uint32_t kColumn = 0x484;                                      // w
inline constexpr uint32_t kFreeze = wr::global::kFreeze;                        // +0x496
inline constexpr uint32_t kDrawOrderOverride = 0x552, kStage1EGaps = 0x556, kFlag55A = 0x55A;
inline constexpr uint32_t kCatchInProgress = 0x590, kPreviousDrawOrder = 0x591;
inline constexpr uint32_t kMeasureHold = 0x592;
inline constexpr uint32_t kFlag5A4 = 0x5A4;
inline constexpr uint32_t kBodyContact = 0x6D0;                                 // w
}  // namespace ram

// The run-order record (the 16-byte block at 0x83C19C4C the rollback snapshot keeps): work RAM offsets.
inline constexpr uint32_t kRunSecond = 0x83C19C4Cu, kRunFirst = 0x83C19C50u;
inline constexpr uint32_t kCatchSecond = 0x83C19C54u, kCatchFirst = 0x83C19C58u;

// Stages with their own gap rule.
inline constexpr uint16_t kStageFixedGaps = 0x1F, kStageMarks = 0x1D, kStageEffectGaps = 0x1E;

inline uint8_t Byte(const uint8_t* base, uint32_t at) { return vela::Load8(base, at); }
inline uint16_t Word(const uint8_t* base, uint32_t at) { return vela::Load16(base, at); }
inline uint32_t Long(const uint8_t* base, uint32_t at) { return vela::Load32(base, at); }

// A countdown byte or word moves one step towards 0; returns the value it holds afterwards.
inline uint8_t CountDownByte(uint8_t* base, uint32_t at) {
  uint8_t v = vela::Load8(base, at);
  if (v != 0) vela::Store8(base, at, --v);
  return v;
}
inline uint16_t CountDownWord(uint8_t* base, uint32_t at) {
  uint16_t v = vela::Load16(base, at);
  if (v != 0) vela::Store16(base, at, --v);
  return v;
}

}  // namespace guest::arcade::fight_frame
