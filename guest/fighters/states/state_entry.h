// What the state entries share: the reaction timers cleared and, for a player of the old rules, the hand-over
// to the old entry; and the follow-up check, in which the pending follow-up byte is taken and cleared and,
// when it was set, the hit count closes and the fighter may take the follow-up over.
#pragma once

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/states/routines.h"

namespace guest::fighters {

// Clears the reaction timers; a player of the old rules goes to `old_entry` (after `before`, when non-zero,
// runs between the hit count and the field reset). Whether it did.
inline bool HandedToOldRules(Caller& call, const Player& p, uint32_t old_entry, void (*before)(const Player&)) {
  p.Set8(field::kFighterByte195, 0);
  p.Set8(field::kMoveState, 0);
  if (p.U8(field::kSideActive) != 0) return false;
  p.Set16(field::kWord52, 0);
  call(addr::Player_EndHitCount);
  if (before != nullptr) before(p);
  call(addr::Player_ResetStateFields);
  call(old_entry);
  return true;
}

// Whether the fighter's follow-up took over.
inline bool FollowUpTaken(Caller& call, Arc& arc, const Player& p) {
  arc.SetDB(1, p.U8(field::kPendingFollowUp));
  p.Set8(field::kPendingFollowUp, 0);
  if (arc.DB(1) == 0) return false;
  call(addr::Player_EndHitCount);
  if (!Asks(call, arc, addr::Player_CheckFighterFollowUp)) return false;
  call(addr::Player_StartFighterFollowUp);
  return true;
}

}  // namespace guest::fighters
