// The neutral state: its entry, which resets what a finished action left behind and either hands the player
// to the fighter's own follow-up or runs the first neutral step in the same frame; the way in that asks for
// the follow-up check; the neutral start step; and the state and sub-state dispatch points.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace neutral_detail {

using namespace fighters;

inline constexpr arcade::StateTable kStateTable{0x83A297BCu, 8};     // states 0..14
inline constexpr arcade::StateTable kNeutralSubStates{0x83A297B4u, 2};  // sub-states 0 and 2
inline constexpr uint32_t kWalkTables = 0x83B3D258u;                  // the long holding their address
inline constexpr uint32_t kWalkTableSize = 16;
inline constexpr uint8_t kEnteredNeutral = 2;  // bit of the walk direction

void PlayerEnterState0(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  p.Set8(field::kFighterByte195, 0);
  p.Set8(field::kMoveState, 0);
  arcade::SetResultFlags(arc, p.U8(field::kSideActive), arcade::Size::Byte);
  if (p.U8(field::kSideActive) == 0) {  // the computer's side
    p.Set16(field::kWord52, 0);
    call(addr::Player_EndHitCount);
    call(addr::Player_ResetStateFields);
    call(addr::Player_EnterStand);
    return;
  }
  call(addr::Arcade_TestGlobal496);
  p.Set16(field::kWord52, 0);
  call(addr::Player_SetSideFromInput);
  p.Set8(field::kDirection, uint8_t(p.U8(field::kDirection) | kEnteredNeutral));
  p.Copy8(field::kDirectionCopy, field::kDirection);
  call(addr::Player_ClearByte1B2);
  arc.SetDL(0, 0);
  p.Set8(field::kState, 0);
  p.Set16(field::kSubState, 0);
  arc.SetDB(1, p.U8(field::kPendingFollowUp));
  p.Set8(field::kPendingFollowUp, 0);
  arcade::SetResultFlags(arc, arc.DB(1), arcade::Size::Byte);
  if (arc.DB(1) != 0) {
    call(addr::Player_EndHitCount);
    call(addr::Player_CheckFighterFollowUp);
    if (arc.FR() != 0) {
      call(addr::Player_StartFighterFollowUp);
      return;
    }
  }
  call(addr::Player_DispatchSubState297B4);
}

void PlayerSetPendingAndEnterState0(Caller& call, uint8_t* base) {
  const fighters::Player p(base);
  for (uint32_t off : {fighters::field::kClear2AC, fighters::field::kFreezeBack, fighters::field::kClear196,
                       fighters::field::kClear16E}) {
    p.Set8(off, 0);
  }
  p.Set8(fighters::field::kPendingFollowUp, 1);
  call(addr::Player_EnterState0);
}

void PlayerDispatchState297BC(Caller& call, uint8_t* base) {
  fighters::DispatchState(call, base, neutral_detail::kStateTable, fighters::Player(base).U8(fighters::field::kState));
}

void PlayerDispatchSubState297B4(Caller& call, uint8_t* base) {
  fighters::DispatchState(call, base, neutral_detail::kNeutralSubStates,
                          fighters::Player(base).U8(fighters::field::kSubState));
}

void PlayerStandStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  Advance(p, field::kSubState);
  arc.SetDL(0, 0);
  p.Set8(field::kAirborne, 0);
  call(addr::Player_ClearByte1B2);
  // The fighter's walk table by its selector.
  uint32_t walk = vela::Load32(base, GA(kWalkTables));
  FighterSelector(arc, p);
  arc.SetDW(0, uint16_t(arc.DW(0) * kWalkTableSize));
  walk += uint32_t(int32_t(arc.DWs(0)));
  arc.SetA(0, walk);
  p.Set32(field::kWalkTable, walk);
  arc.SetDW(1, 0);
  call(addr::Player_SetAnimationFacing);
  call(addr::Player_StandStep);
}

}  // namespace neutral_detail

PUGIL_FIGHTER_ROUTINE(Player_StandStart, neutral_detail::PlayerStandStart)
PUGIL_FIGHTER_ROUTINE(Player_DispatchSubState297B4, neutral_detail::PlayerDispatchSubState297B4)
PUGIL_FIGHTER_ROUTINE(Player_EnterState0, neutral_detail::PlayerEnterState0)
PUGIL_FIGHTER_ROUTINE(Player_SetPendingAndEnterState0, neutral_detail::PlayerSetPendingAndEnterState0)
PUGIL_FIGHTER_ROUTINE(Player_DispatchState297BC, neutral_detail::PlayerDispatchState297BC)

}  // namespace guest
