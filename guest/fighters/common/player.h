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
inline constexpr uint32_t kDirection = 0x11;
inline constexpr uint32_t kVitality = 0x2C, kCommittedVitality = 0x2E;
inline constexpr uint32_t kWalkTable = 0x30;
inline constexpr uint32_t kFlaggedHit = 0x49, kHitKind = 0x4B, kHitReaction = 0x4C;
inline constexpr uint32_t kWord52 = 0x52, kReaction = 0x55, kDirectionCopy = 0x57;
inline constexpr uint32_t kHeld = 0x63, kHitNoPush = 0x71;
inline constexpr uint32_t kPendingDamage = 0x78, kTaskRequest = 0x7A;
inline constexpr uint32_t kNoFreezeBack = 0x123, kFollowUpRequest = 0x124;
inline constexpr uint32_t kReactionToggle = 0x12C;
inline constexpr uint32_t kFrameFlag169 = 0x169;
inline constexpr uint32_t kPendingFollowUp = 0x16C, kClear16E = 0x16E;
inline constexpr uint32_t kAirborne = 0x181, kTakeOffChoice = 0x190;
inline constexpr uint32_t kFighterByte195 = 0x195, kClear196 = 0x196;
inline constexpr uint32_t kHitByte19C = 0x19C, kHitByte19E = 0x19E, kNoPush = 0x19F;
inline constexpr uint32_t kUpDisabled = 0x1AC, kFreezeBack = 0x1BF;
inline constexpr uint32_t kFollowUpActive = 0x1F0;
inline constexpr uint32_t kFreeze = 0x1FA, kReactionIndexCopy = 0x1FC, kReactionIndex = 0x1FD;
inline constexpr uint32_t kHitCount257 = 0x257;
inline constexpr uint32_t kNoticeKind = 0x291, kNoticeValue = 0x292;
inline constexpr uint32_t kReactionCopy2A0 = 0x2A0, kHitByte2A1 = 0x2A1, kReactionCopy2A2 = 0x2A2;
inline constexpr uint32_t kHitByte2A3 = 0x2A3, kReactionCopy2A4 = 0x2A4;
inline constexpr uint32_t kClear2AC = 0x2AC, kMoveState = 0x2B0;
inline constexpr uint32_t kSideIndex = 0x381, kSideActive = 0x382;
inline constexpr uint32_t kFighter = 0x39D, kOpponent = 0x39E;
inline constexpr uint32_t kVersion = 0x3B6, kExtraFighter = 0x3C1;
}  // namespace field

// Work RAM fields (offsets from A5).
namespace ram {
inline constexpr uint32_t kAnimateOnly = 0x3A5;
inline constexpr uint32_t kNoTaskRequests = 0x555;
inline constexpr uint32_t kRoundResult = 0x584;
inline constexpr uint32_t kFirstHitLatch = 0x5A0;
}  // namespace ram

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

// D0.b = `state`, then the routine at table + 2 x D0.b (sign-extended), inside the table.
inline void DispatchState(Caller& call, uint8_t* base, arcade::StateTable table, uint8_t state) {
  Arc arc(base);
  arc.SetDB(0, state);
  arcade::DispatchInTable(call, base, table, arcade::ByteSelectorOffset(arc));
}

}  // namespace guest::fighters
