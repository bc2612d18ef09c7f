// The follow-up check of a state entry: the pending follow-up byte is taken and cleared; when it was set the
// hit count closes and the fighter may take the follow-up over.
#pragma once

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/states/routines.h"

namespace guest::fighters {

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
