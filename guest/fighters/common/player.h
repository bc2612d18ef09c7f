// What the common player states share: the player record fields they read and write, the opponent and the
// work RAM they reach, and the dispatch through a state table of the game's data whose size is known.
#pragma once

#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/fight/dispatch.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::fighters {

// Fields of the player record (offsets from A6).
namespace field {
inline constexpr uint32_t kRoutine = 0x02, kState = 0x03, kSubState = 0x04, kSubSubState = 0x05;
inline constexpr uint32_t kImage = 0x14, kPose = 0x15, kFrameTimer = 0x18;
inline constexpr uint32_t kAnimFrame = 0x1C;  // the AnimFrame on show
inline constexpr uint32_t kX = 0x08, kY = 0x0C, kDirection = 0x11, kFacing = 0x12;
inline constexpr uint32_t kEffectPointer = 0x34;
inline constexpr uint32_t kVelocityX = 0x3C, kVelocityY = 0x3E, kAccelerationX = 0x40, kAccelerationY = 0x42;
inline constexpr uint32_t kVitality = 0x2C, kCommittedVitality = 0x2E;
inline constexpr uint32_t kWalkTable = 0x30;
inline constexpr uint32_t kStartDelay = 0x47, kWallContact = 0x48, kBlockContact = 0x5B;
inline constexpr uint32_t kFlaggedHit = 0x49, kHitKind = 0x4B, kHitReaction = 0x4C;
inline constexpr uint32_t kWord52 = 0x52, kHitDirection = 0x54, kReaction = 0x55, kDirectionCopy = 0x57;
inline constexpr uint32_t kMaskIndex = 0x58, kOrbitDuration = 0x60;
inline constexpr uint32_t kHeld = 0x63, kHitNoPush = 0x71, kLanding = 0x72, kLandingTaken = 0x73;
inline constexpr uint32_t kPendingDamage = 0x78, kTaskRequest = 0x7A;
inline constexpr uint32_t kNoFreezeBack = 0x123, kFollowUpRequest = 0x124, kPressCount = 0x125;
inline constexpr uint32_t kReactionToggle = 0x12C;
inline constexpr uint32_t kEffectRequest = 0x14C, kEffectCounter = 0x162;
inline constexpr uint32_t kFrameFlag169 = 0x169, kFrameCountdown = 0x1A;
inline constexpr uint32_t kLaunchSet = 0x100, kRelaunchSet = 0x108, kBounceSet = 0x110;
inline constexpr uint32_t kPushStream = 0x118, kReactionData = 0x11C, kImpactTaken = 0x120, kSequenceActive = 0x121;
inline constexpr uint32_t kSequenceAnimation = 0x128, kLandingObject = 0x12E, kOrbitByte = 0x12F;
inline constexpr uint32_t kSettled = 0x1A0, kAnimationOffset = 0x1FE;
inline constexpr uint32_t kGuardInput = 0x127, kTravel = 0x12A, kLandingTimer = 0x143, kFreezeCountdown = 0x145;
inline constexpr uint32_t kPosture = 0x188;
inline constexpr uint32_t kRoundEndVariant = 0x1A3, kFighter14Mark = 0x259;
inline constexpr uint32_t kPendingFollowUp = 0x16C, kClear16E = 0x16E;
inline constexpr uint32_t kAirborne = 0x181, kTakeOffChoice = 0x190;
inline constexpr uint32_t kFighterByte195 = 0x195, kClear196 = 0x196;
inline constexpr uint32_t kHitByte19C = 0x19C, kHitByte19E = 0x19E, kNoPush = 0x19F;
inline constexpr uint32_t kUpDisabled = 0x1AD, kOwnedObjectA = 0x1D4, kOwnedObjectB = 0x2AE;
inline constexpr uint32_t kByte1AC = 0x1AC, kByte1B2 = 0x1B2, kOpponentSide = 0x1BE, kFreezeBack = 0x1BF;
inline constexpr uint32_t kHitRun = 0x1F4;
inline constexpr uint32_t kFollowUpActive = 0x1F0, kFollowUpWord = 0x1F2;
inline constexpr uint32_t kFreeze = 0x1FA, kReactionIndexCopy = 0x1FC, kReactionIndex = 0x1FD;
inline constexpr uint32_t kOrbitRowTable = 0x256, kHitCount257 = 0x257;
inline constexpr uint32_t kGuardTurn = 0x280, kTurnKind = 0x281;
inline constexpr uint32_t kNoticeKind = 0x291, kNoticeValue = 0x292;
inline constexpr uint32_t kReactionCopy2A0 = 0x2A0, kHitByte2A1 = 0x2A1, kReactionCopy2A2 = 0x2A2;
inline constexpr uint32_t kHitByte2A3 = 0x2A3, kReactionCopy2A4 = 0x2A4;
inline constexpr uint32_t kPendingShiftFlag = 0x2A7, kPendingShift = 0x2AA;
inline constexpr uint32_t kClear2AC = 0x2AC, kMoveState = 0x2B0, kSuperMeter = 0x2B4;
inline constexpr uint32_t kHitRunFlag = 0x2C0, kHitRunFlagShown = 0x2C1, kOneHitNotice = 0x2C2;
inline constexpr uint32_t kSideIndex = 0x381, kSideActive = 0x382;
inline constexpr uint32_t kButtons = 0x390, kButtonsPrevious = 0x392;
inline constexpr uint32_t kStickInput = 0x3A4, kPendingLatch = 0x16D;
inline constexpr uint32_t kSpecialMove = 0x88, kPendingMove = 0x16A, kPendingStrength = 0x16B;
inline constexpr uint32_t kSpecialStarted = 0x18B;
inline constexpr uint32_t kFighter = 0x39D, kOpponent = 0x39E;
inline constexpr uint32_t kVersion = 0x3B6, kExtraFighter = 0x3C1;
inline constexpr uint32_t kStickInputPrevious = 0x3A6;  // the facing-relative input word of the last frame
}  // namespace field

// Work RAM fields (offsets from A5).
namespace ram {
inline constexpr uint32_t kAnimateOnly = 0x3A5;
inline constexpr uint32_t kNoTaskRequests = 0x555;
inline constexpr uint32_t kControlMode = 0x397, kStageScore = 0x598, kHoldStep = 0x59D;
inline constexpr uint32_t kDemo = 0x398, kMeterOff = 0x3C9, kStageFlag = 0x496, kTimeOver = 0x587;
inline constexpr uint32_t kRoundResult = 0x584;
inline constexpr uint32_t kFirstHitLatch = 0x5A0;
inline constexpr uint32_t kStartCount = 0x594;  // a word: every attack and special move started
}  // namespace ram

inline constexpr uint32_t kGameModeByte = 0x83CA294Fu;
inline constexpr uint32_t kRuleSetByte = 0x83A3876Du;

// The player in A6, field by field.
class Player {
 public:
  explicit Player(uint8_t* base) : base_(base), arc_(base) {}
  uint32_t at() const { return arc_.A(6); }
  uint8_t U8(uint32_t off) const { return vela::Load8(base_, at() + off); }
  uint16_t U16(uint32_t off) const { return vela::Load16(base_, at() + off); }
  int16_t S16(uint32_t off) const { return int16_t(U16(off)); }
  void Set8(uint32_t off, uint8_t v) const { vela::Store8(base_, at() + off, v); }
  void Set16(uint32_t off, uint16_t v) const { vela::Store16(base_, at() + off, v); }
  void Set32(uint32_t off, uint32_t v) const { vela::Store32(base_, at() + off, v); }
  void Copy8(uint32_t to, uint32_t from) const { Set8(to, U8(from)); }
  void Copy16(uint32_t to, uint32_t from) const { Set16(to, U16(from)); }
  // The opponent's record: the work RAM base long plus the opponent offset word.
  uint32_t Opponent() const {
    return vela::Load32(base_, GA(arcade::work_ram::kBaseWord)) + U16(field::kOpponent);
  }
  // A byte of the work RAM that A5 addresses.
  uint8_t Ram8(uint32_t off) const { return vela::Load8(base_, arc_.A(5) + off); }
  void SetRam8(uint32_t off, uint8_t v) const { vela::Store8(base_, arc_.A(5) + off, v); }

 private:
  uint8_t* base_;
  Arc arc_;
};

// The fighter selector of the per-fighter tables, formed in D0.b: the fighter id, 16 for an extra fighter
// whatever its version, otherwise plus 17 for the other version.
inline constexpr uint8_t kExtraFighterSelector = 16, kVersionSelectors = 17;  // 34 selectors
inline uint8_t FighterSelector(Arc& arc, const Player& p) {
  arc.SetDB(0, p.U8(field::kFighter));
  arcade::SetResultFlags(arc, p.U8(field::kExtraFighter), arcade::Size::Byte);
  if (p.U8(field::kExtraFighter) != 0) {
    arc.SetDB(0, kExtraFighterSelector);
  } else {
    arcade::SetResultFlags(arc, p.U8(field::kVersion), arcade::Size::Byte);
    if (p.U8(field::kVersion) != 0) arc.SetDB(0, uint8_t(arc.DB(0) + kVersionSelectors));
  }
  return arc.DB(0);
}

// The routine of a per-fighter table for `selector`, with D0.w = selector x 4 and A0 = the routine's
// address; a selector past the table (or a negative one) takes the word of the data there.
inline void DispatchSelectorEntry(Caller& call, uint8_t* base, uint32_t table, uint8_t selector, bool clear_d0) {
  Arc arc(base);
  arc.SetDW(0, uint16_t(int16_t(int8_t(selector)) * 4));
  const int32_t offset = arc.DWs(0);
  const uint32_t routine = vela::Load32(base, GA(table) + uint32_t(offset));
  arc.SetA(0, routine);
  if (clear_d0) arc.SetDL(0, 0);
  call.At(routine);
}

// The routine of a 34-entry per-fighter table for the player's selector (the version's half when it counts).
inline void DispatchBySelector(Caller& call, uint8_t* base, uint32_t table, const Player& p, bool clear_d0) {
  Arc arc(base);
  DispatchSelectorEntry(call, base, table, FighterSelector(arc, p), clear_d0);
}

// Moves a state byte on to the next (even) state.
inline void Advance(const Player& p, uint32_t step) { p.Set8(step, uint8_t(p.U8(step) + 2)); }

// Whether the player's animation has shown its last image (the image word negative, as the flags test it).
inline bool LastFrame(Arc& arc, const Player& p) {
  arcade::SetResultFlags(arc, p.U16(field::kImage), arcade::Size::Word);
  return arcade::Minus(arc);
}

// Runs a test routine; whether it answered yes (FR non-zero).
inline bool Asks(Caller& call, const Arc& arc, uint32_t test) {
  call(test);
  return arc.FR() != 0;
}

}  // namespace guest::fighters
