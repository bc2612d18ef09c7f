// A fighting player's frame and the chain that turns a hit into its consequences: the fighter's own
// routine, the state routine, then the vitality check; a change of vitality raises the side's hit event,
// commits the new vitality and enters the hit state, and vitality run out leads to the knockout unless the
// side has already won the round.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace fight_frame_detail {

using namespace fighters;
using arcade::Size;

// Runs one frame of a fighting player, then compares its vitality with the value last committed
// and carries a difference on to a reaction or a knockout. PlayerCheckVitality loads the vitality
// into D3.w, PlayerApplyPendingDamage subtracts the waiting damage there, and PlayerReactToHit
// commits what D3.w holds, so that register is an argument along the whole chain. The routines
// reach one another through call() with a routine address. The hit's description must be copied
// before PlayerEnterState14 uses it to choose the hit state.
inline constexpr arcade::StateTable kFightStates{0x83A29AB8u, 11};  // states 0..20
inline constexpr arcade::StateTable kHitStates{0x83A299E8u, 41};  // as far as the next table bounds it
inline constexpr uint32_t kKnockoutStates = 0x83A29A8Cu;             // one state byte per hit kind / 2

// State values are even: the eleven entries of kFightStates cover states 0 to 20.
inline constexpr uint8_t kFighting = 2, kUntouchableState = 20, kHitState = 14;
inline constexpr uint64_t kMeterMode = 2;
inline constexpr int32_t kKnockoutLevel = 6, kFlaggedLevel = 2, kHitLevel = 1, kHeavyHitLevel = 3;
inline constexpr int32_t kHeavyDrop = 20;
inline constexpr uint8_t kFreezeBackReactions[] = {32, 22};
inline constexpr uint8_t kHeldBit = 0x80;
inline constexpr uint8_t kFirstHitNotice = 2;

// Pushes the task request word `request` with the opponent's side index, unless task requests are held.
inline void PushTaskRequest(Caller& call, uint8_t* base, const Player& p, uint16_t request) {
  Arc arc(base);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  arc.SetFA(0);
  if (p.Ram8(ram::kNoTaskRequests) != 0) return;
  // D0 is lost from here on, so a caller that needs it must load it after this call.
  arc.SetDW(0, request);
  arc.SetDL(1, 0);
  arc.SetDB(1, vela::Load8(base, opponent + field::kSideIndex));
  call(addr::TaskQueue_Push);
}

void PlayerRunFightFrame(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::Player_AddSuperMeterByMode, {kMeterMode});
  arc.SetDL(0, 0);
  p.Set8(field::kFrameFlag169, 0);
  call(addr::Player_CallFighterRoutine29498);
  arc.SetFA(0);
  if (p.Ram8(ram::kAnimateOnly) != 0) {
    call(addr::CurObj_StepAnimation);
    return;
  }
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  arc.SetFA(0);
  // A frozen opponent stops the timers, the state routine and the vitality check, but the meter
  // and the fighter's own routine have already run.
  if (vela::Load8(base, opponent + field::kFreeze) != 0) return;
  call(addr::PlayerTimers_Tick);
  arc.SetFA(0);
  // Only the top bit counts as held. This branch also skips the vitality check, so damage taken
  // while held waits for a later frame.
  if (p.U8(field::kHeld) & kHeldBit) {  // held and placed by the opponent
    call(addr::Player_RandomFromRecord);
    call(addr::Opponent_AnimateByFighterId);
    return;
  }
  arc.SetDL(0, 0);
  DispatchState(call, base, kFightStates, p.U8(field::kState));
  call(addr::Player_CheckVitality);
}

// Acts only while the routine byte is 2. A flagged hit is handled even if the vitality is
// unchanged; otherwise a negative vitality goes to the knockout, and one that differs from the
// committed value goes to the pending damage.
void PlayerCheckVitality(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arcade::SetCompareFlags(arc, p.U8(field::kRoutine), kFighting, Size::Byte, false);
  if (!arcade::Equal(arc)) return;
  arcade::SetResultFlags(arc, p.U8(field::kFlaggedHit), Size::Byte);
  if (!arcade::Equal(arc)) {
    call(addr::Player_ReactByVitality);
    return;
  }
  arc.SetDW(3, p.U16(field::kVitality));
  arcade::SetResultFlags(arc, arc.DW(3), Size::Word);
  if (arcade::Minus(arc)) {
    call(addr::Player_HandleKnockout);
    return;
  }
  arcade::SetCompareFlags(arc, arc.DW(3), p.U16(field::kCommittedVitality), Size::Word, false);
  if (!arcade::Equal(arc)) call(addr::Player_ApplyPendingDamage);
}

// Loads D3.w itself because PlayerCheckVitality branches here before it has done so, and
// PlayerReactToHit commits that register.
void PlayerReactByVitality(Caller& call, uint8_t* base) {
  Arc arc(base);
  arc.SetDW(3, fighters::Player(base).U16(fighters::field::kVitality));
  arcade::SetResultFlags(arc, arc.DW(3), arcade::Size::Word);
  call(arcade::Minus(arc) ? addr::Player_HandleKnockout : addr::Player_ReactToHit);
}

void PlayerApplyPendingDamage(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::Player_ApplyPendingShift);
  const uint32_t opponent = p.Opponent();
  arc.SetA(0, opponent);
  // The latch lies in the work RAM, not in a player, so one hit by either side uses it up. Its old
  // value is kept in D0.b before it is set.
  arc.SetDB(0, p.Ram8(ram::kFirstHitLatch));
  p.SetRam8(ram::kFirstHitLatch, 1);
  if (arc.DB(0) == 0) {
    vela::Store8(base, opponent + field::kNoticeKind, kFirstHitNotice);
    vela::Store8(base, opponent + field::kNoticeValue, 0);
  }
  p.Set8(field::kHitCount257, uint8_t(p.U8(field::kHitCount257) + 1));
  p.Set8(field::kReactionToggle, uint8_t(p.U8(field::kReactionToggle) ^ 1));
  arc.SetFA(0);
  // With no damage waiting, the vitality itself was changed, and D3.w already holds the value to
  // commit.
  if (p.U16(field::kPendingDamage) == 0) {
    call(addr::Player_ReactToHit);
    return;
  }
  PushTaskRequest(call, base, p, vela::Load16(base, opponent + field::kTaskRequest));
  // Loaded after the task request, which used D0 for its own word.
  arc.SetDW(0, p.U16(field::kPendingDamage));
  // Cleared before the knockout call below, so that PlayerHandleKnockout finds no damage and
  // pushes no second request.
  p.Set16(field::kPendingDamage, 0);
  const int16_t before = arc.DWs(3);
  // The subtraction wraps at 16 bits and is then read as signed: 10 less 15 gives 0xFFFB, or -5,
  // which is stored as 0xFFFF.
  const uint16_t after = uint16_t(arc.DW(3) - arc.DW(0));
  arc.SetDW(3, after);
  arc.SetFR(int16_t(after));
  arc.SetFA(int32_t(before) ^ int32_t(int16_t(after)));
  if (int16_t(after) < 0) {
    arc.SetDW(3, 0xFFFF);
    p.Set16(field::kVitality, 0xFFFF);
    call(addr::Player_HandleKnockout);
    return;
  }
  call(addr::Player_ReactToHit);
}

void PlayerHandleKnockout(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  // In state 20 nothing is changed, so the vitality stays negative and PlayerCheckVitality comes
  // back here on later frames until the state is left.
  arcade::SetCompareFlags(arc, p.U8(field::kState), kUntouchableState, Size::Byte, false);
  if (arcade::Equal(arc)) return;
  const uint8_t result = p.Ram8(ram::kRoundResult);
  arcade::SetResultFlags(arc, result, Size::Byte);
  const uint8_t side = p.U8(field::kSideIndex);
  // The result byte has one bit per side: 2 means side 1 has won, since 2 >> 1 leaves bit 0 set. A
  // negative byte counts as no win for either side.
  if (!arcade::Minus(arc) && (result >> (side & 7)) & 1) {
    // The side has won the round: it cannot be knocked out, the vitality is committed as 0.
    arc.SetDW(0, p.U16(field::kPendingDamage));
    p.Set16(field::kPendingDamage, 0);
    arc.SetFA(0);
    if (arc.DW(0) != 0) PushTaskRequest(call, base, p, p.U16(field::kTaskRequest));
    arc.SetDL(3, 0);
    call(addr::Player_ReactToHit);
    return;
  }
  call(addr::EventFlag_Raise, {side, uint64_t(kKnockoutLevel)});
  // Once the routine byte is no longer 2, PlayerCheckVitality returns at once and the knockout is
  // not entered twice.
  Advance(p, field::kRoutine);
  arc.SetDL(0, 0);
  p.Set8(field::kState, 0);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  call(addr::Player_ClearByte1B2);
  for (uint32_t off : {field::kTakeOffChoice, field::kFollowUpRequest, field::kFollowUpActive}) p.Set8(off, 0);
  // Two neighbouring hit kinds share a table byte: kinds 6 and 7 both read byte 3. The byte read
  // replaces the state 0 set above.
  arc.SetDB(0, p.U8(field::kHitKind));
  arc.SetDW(0, uint16_t(arc.DW(0) >> 1));
  p.Set8(field::kState, vela::Load8(base, GA(kKnockoutStates) + arc.DW(0)));
  p.Set8(field::kHeld, 0);
  arc.SetDL(0, 0);
  call(addr::Player_DispatchState297BC);
}

// Expects the new vitality in D3.w and chooses the event level from the drop, unless the hit is
// flagged, which gives level 2.
void PlayerReactToHit(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  int32_t level = kFlaggedLevel;
  if (p.U8(field::kFlaggedHit) == 0) {
    // Must be measured before the commit below makes the two equal. From 100 to 79 the drop is 21
    // and the level 3; from 100 to 80 it is exactly 20 and the level stays 1.
    const int32_t drop = int32_t(p.S16(field::kCommittedVitality)) - int32_t(arc.DWs(3));
    level = drop > kHeavyDrop ? kHeavyHitLevel : kHitLevel;
  }
  call(addr::EventFlag_Raise, {p.U8(field::kSideIndex), uint64_t(level)});
  p.Set8(field::kByte1AC, 0);
  p.Set8(field::kTakeOffChoice, 0);
  // Both words get the same value; if they differed, PlayerCheckVitality would find a new hit on
  // the next frame.
  p.Set16(field::kCommittedVitality, arc.DW(3));
  p.Set16(field::kVitality, arc.DW(3));
  call(addr::Player_ClearByte1B2);
  // The description of the hit becomes the reaction's.
  p.Copy8(field::kReaction, field::kHitKind);
  p.Copy8(field::kReactionIndex, field::kHitReaction);
  p.Copy8(field::kReactionCopy2A0, field::kHitByte19E);
  p.Copy8(field::kReactionCopy2A2, field::kHitByte2A1);
  p.Copy8(field::kReactionCopy2A4, field::kHitByte2A3);
  p.Copy8(field::kNoPush, field::kHitNoPush);
  p.Copy8(field::kReactionIndexCopy, field::kHitByte19C);
  // A follow-up that was requested or active is ended by this hit, and the random follow-up runs
  // in place of the entry into state 14.
  arc.SetDB(0, uint8_t(p.U8(field::kFollowUpRequest) | p.U8(field::kFollowUpActive)));
  p.Set8(field::kFollowUpRequest, 0);
  p.Set8(field::kFollowUpActive, 0);
  arcade::SetResultFlags(arc, arc.DB(0), Size::Byte);
  if (arc.DB(0) != 0) {
    call(addr::Player_HitFollowUpRandom);
    return;
  }
  call(addr::Player_StartHitFollowUp);
  call(addr::Player_EnterState14);
}

void PlayerEnterState14(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kState, kHitState);
  p.Set8(field::kSubState, 0);
  p.Set8(field::kSubSubState, 0);
  p.Set8(field::kFreezeBack, 0);
  // PlayerReactToHit has already read this flag for its level; left set, it would make
  // PlayerCheckVitality react again on the next frame.
  p.Set8(field::kFlaggedHit, 0);
  arc.SetFA(0);
  if (p.U8(field::kNoFreezeBack) == 0) {
    // Only reactions 32 and 22 set the byte, and kNoFreezeBack prevents even those.
    for (uint8_t reaction : kFreezeBackReactions) {
      arcade::SetCompareFlags(arc, p.U8(field::kReaction), reaction, Size::Byte, false);
      if (arcade::Equal(arc)) {
        p.Set8(field::kFreezeBack, 1);
        break;
      }
    }
  }
  call(addr::Player_UpdateEffect14C);
  arc.SetDL(0, 0);
  call(addr::Player_DispatchByte55);
}

// The table index comes from the reaction, not from the state, which is 14 for every entry made
// through PlayerEnterState14.
void PlayerDispatchByte55(Caller& call, uint8_t* base) {
  fighters::DispatchState(call, base, fight_frame_detail::kHitStates,
                          fighters::Player(base).U8(fighters::field::kReaction));
}

}  // namespace fight_frame_detail

PUGIL_FIGHTER_ROUTINE(Player_DispatchByte55, fight_frame_detail::PlayerDispatchByte55)
PUGIL_FIGHTER_ROUTINE(Player_EnterState14, fight_frame_detail::PlayerEnterState14)
PUGIL_FIGHTER_ROUTINE(Player_ReactToHit, fight_frame_detail::PlayerReactToHit)
PUGIL_FIGHTER_ROUTINE(Player_HandleKnockout, fight_frame_detail::PlayerHandleKnockout)
PUGIL_FIGHTER_ROUTINE(Player_ApplyPendingDamage, fight_frame_detail::PlayerApplyPendingDamage)
PUGIL_FIGHTER_ROUTINE(Player_ReactByVitality, fight_frame_detail::PlayerReactByVitality)
PUGIL_FIGHTER_ROUTINE(Player_CheckVitality, fight_frame_detail::PlayerCheckVitality)
PUGIL_FIGHTER_ROUTINE(Player_RunFightFrame, fight_frame_detail::PlayerRunFightFrame)

}  // namespace guest
