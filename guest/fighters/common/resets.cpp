// Small routines the common player states share: the per-move flag reset, the fighter's follow-up check
// and start, the end of a run of hits with the opponent's notice, a flag latch, the fighter's sound and the
// player's start-up pose.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace player_resets_detail {

using namespace fighters;

// These routines work on the player record in A6, and some also write the opponent's. Follow-ups
// take two calls: the check runs the fighter's own test and answers in FR, and the start runs the
// matching routine after a yes, as the neutral entry does. Both find their routine through the
// same fighter selector. Messages go out as a kind and a value in one pair of bytes per record, so
// a later notice replaces an earlier one.
inline constexpr uint32_t kHitFlags[] = {0x18B, 0x29D, 0x4D, 0x62, 0x70, 0x56, 0x2A7, 0x2B5};
inline constexpr uint32_t kFollowUpChecks = 0x83A290C8u, kFollowUpStarts = 0x83A291D8u;
inline constexpr uint32_t kFighterSoundPairs = 0x83A292B0u;
inline constexpr uint8_t kNoticeHitRun = 1, kNoticeFollowUp = 4, kNoticeOneHitKnockout = 5;
inline constexpr uint8_t kStartPose = 2;

inline void Notice(uint8_t* base, uint32_t player, uint8_t kind, uint8_t value) {
  vela::Store8(base, player + field::kNoticeKind, kind);
  vela::Store8(base, player + field::kNoticeValue, value);
}

void PlayerClearHitFlags(uint8_t* base) {
  const fighters::Player p(base);
  // The pending shift's flag at +0x2A7 is among these, but the shift word at +0x2AA keeps its
  // value.
  for (uint32_t off : player_resets_detail::kHitFlags) p.Set8(off, 0);
}

void PlayerCheckFighterFollowUp(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The selector indexes a table of longs: fighter 5 in the other version gives 5 + 17 = 22, read
  // at byte 88. D0 is cleared before the test runs.
  DispatchBySelector(call, base, kFollowUpChecks, p, true);
  if (arc.FR() == 0) return;
  // Only a yes changes facing and leaves the notice, which goes on the player's own record, not
  // the opponent's.
  p.Copy8(field::kFacing, field::kOpponentSide);
  Notice(base, p.at(), kNoticeFollowUp, 0);
  arc.SetDL(0, 1);
}

void PlayerStartFighterFollowUp(Caller& call, uint8_t* base) {
  const Player p(base);
  for (uint32_t off : {field::kFighterByte195, field::kMoveState, field::kGuardTurn}) p.Set8(off, 0);
  // D0 is not cleared here, so the routine starts with selector x 4 in D0.w.
  DispatchBySelector(call, base, kFollowUpStarts, p, false);
}

// Closes the run of hits the player has taken: the opponent is told how many followed the first, or, for a
// knock-out by a single hit where the player asks for it, that it was one.
void PlayerEndHitCount(uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  const int8_t hits = int8_t(p.U8(field::kHitRun));
  const int8_t more = int8_t(uint8_t(hits) - 1);
  arc.SetDB(0, uint8_t(more));
  // The signs differ when the run is 0 (0 becomes -1), which means no run to report; 0x80 becoming
  // 127 goes the same way. A run of 4 reports 3, and a run of 1 reports 0.
  if ((hits < 0) == (more < 0)) {
    const uint32_t opponent = p.Opponent();
    arc.SetA(4, opponent);
    Notice(base, opponent, kNoticeHitRun, uint8_t(more));
    vela::Store8(base, opponent + field::kHitRunFlagShown, p.U8(field::kHitRunFlag));
  } else if (p.S16(field::kVitality) < 0) {
    const uint32_t opponent = p.Opponent();
    arc.SetA(4, opponent);
    if (int16_t(vela::Load16(base, opponent + field::kVitality)) >= 0 && p.U8(field::kOneHitNotice) != 0) {
      Notice(base, opponent, kNoticeOneHitKnockout, 0);
    }
  }
  // Cleared on every path, so another call before new hits reports no run.
  p.Set8(field::kHitRun, 0);
  p.Set8(field::kHitRunFlag, 0);
}

void PlayerLatchFlag123(uint8_t* base) {
  Arc arc(base);
  const fighters::Player p(base);
  arc.SetFA(0);
  // Without the flag, a request already set at +0x124 stays as it is. With it, the flag is used
  // up, so one flag makes one request.
  if (p.U8(fighters::field::kNoFreezeBack) == 0) return;
  p.Set8(fighters::field::kFollowUpRequest, 1);
  p.Set8(fighters::field::kNoFreezeBack, 0);
}

void PlayerPlayFighterSound(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // The whole register is cleared first because only its low byte is loaded next, while the index
  // is formed from the full word.
  arc.SetDL(1, 0);
  arc.SetDB(1, p.U8(field::kFighter));
  arc.SetFA(0);
  // Unlike FighterSelector, the version is not added, so both versions of a fighter share an
  // entry; fighter 3 reads the long at byte 12.
  if (p.U8(field::kExtraFighter) != 0) arc.SetDL(1, kExtraFighterSelector);
  arc.SetDW(1, uint16_t(arc.DW(1) * 4));
  arc.SetDL(1, vela::Load32(base, GA(kFighterSoundPairs) + arc.DW(1)));
  call(addr::SoundCmd_PlayObjectSound);
}

void PlayerInitAndStartPose(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::Player_InitFromFighterData);
  call(addr::Obj_SpawnType8F);
  arc.SetDL(0, kStartPose);
  // Set after the initialisation so that these values stand whatever it wrote. The 2 is the same
  // direction bit that the neutral entry sets.
  p.Set8(field::kDirection, kStartPose);
  p.Set8(field::kDirectionCopy, kStartPose);
  arc.SetDW(1, kStartPose);
  call(addr::Player_SetAnimationFirst);
}

}  // namespace player_resets_detail

PUGIL_FIGHTER_ROUTINE(Player_InitAndStartPose, player_resets_detail::PlayerInitAndStartPose)
PUGIL_FIGHTER_LEAF(Player_ClearHitFlags, player_resets_detail::PlayerClearHitFlags)
PUGIL_FIGHTER_ROUTINE(Player_CheckFighterFollowUp, player_resets_detail::PlayerCheckFighterFollowUp)
PUGIL_FIGHTER_LEAF(Player_EndHitCount, player_resets_detail::PlayerEndHitCount)
PUGIL_FIGHTER_ROUTINE(Player_StartFighterFollowUp, player_resets_detail::PlayerStartFighterFollowUp)
PUGIL_FIGHTER_LEAF(Player_LatchFlag123, player_resets_detail::PlayerLatchFlag123)
PUGIL_FIGHTER_ROUTINE(Player_PlayFighterSound, player_resets_detail::PlayerPlayFighterSound)

}  // namespace guest
