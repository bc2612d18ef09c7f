// The per-fighter dispatch points: the common states hand over to a fighter's own code through tables of
// the game's data indexed by the fighter selector, to look for a special-move command, to run a fighter
// routine or to request the fighter's own sound; and a dispatch on the sub-sub-state byte.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace fighter_dispatch_detail {

using namespace fighters;

// The move-check tables, one per check.
inline constexpr uint32_t kMoveCheckA = 0x83A29520u, kMoveCheckB = 0x83A295A8u, kMoveCheckC = 0x83A29630u;
inline constexpr arcade::StateTable kSubSubStates{0x83A296FCu, 11};  // as far as the next table bounds it
inline constexpr uint32_t kFighterSounds = 0x83A29060u;
inline constexpr uint32_t kSoundPosition = 0x00042020u, kSoundPositionAfterHit = 0x00030020u;
inline constexpr uint16_t kSoundParameter = 0x0120;

void PlayerCallFighterMoveCheckA(Caller& call, uint8_t* base) {
  fighters::DispatchBySelector(call, base, fighter_dispatch_detail::kMoveCheckA, fighters::Player(base), true);
}

void PlayerCallFighterMoveCheckB(Caller& call, uint8_t* base) {
  fighters::DispatchBySelector(call, base, fighter_dispatch_detail::kMoveCheckB, fighters::Player(base), true);
}

void PlayerCallFighterMoveCheckC(Caller& call, uint8_t* base) {
  fighters::DispatchBySelector(call, base, fighter_dispatch_detail::kMoveCheckC, fighters::Player(base), true);
}

// The fighter's sound pair by fighter id alone, the half of the side's index; the registers the request
// uses come back as they were.
void PlayerRequestFighterSound(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::SaveArcadeRegisters);
  arc.SetDL(0, 0);
  arc.SetDB(0, p.U8(field::kFighter));
  arc.SetDW(0, uint16_t(arc.DW(0) << 2));
  arc.SetA(0, GA(kFighterSounds));
  uint32_t pair = vela::Load32(base, arc.A(0) + arc.DW(0));
  arc.SetFA(0);
  if (p.U8(field::kSideIndex) != 0) pair = (pair << 16) | (pair >> 16);
  arc.SetDL(1, pair);
  arc.SetDL(2, p.U8(field::kHitDirection) != 0 ? kSoundPositionAfterHit : kSoundPosition);
  arc.SetDW(3, kSoundParameter);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
}

void PlayerDispatchByte05(Caller& call, uint8_t* base) {
  Arc(base).SetDL(0, 0);
  DispatchState(call, base, kSubSubStates, Player(base).U8(field::kSubSubState));
}

}  // namespace fighter_dispatch_detail

// The sub-state dispatch points of one family: D0.b = the sub-state byte, then the routine of the member's
// own table for it. Each table holds at most the entries before the next table of the game's data.

namespace sub_state_dispatch_detail {

using fighters::Selector;
using fighters::SwitchRoutine;
using fighters::field::kSubState;

inline constexpr SwitchRoutine kMembers[] = {
    {addr::Player_DispatchSubState29728, {kSubState, 0x83A29728u, 7, Selector::Byte}},
    {addr::Player_DispatchSubState2974C, {kSubState, 0x83A2974Cu, 10, Selector::Byte}},
    {addr::Player_DispatchSubState29774, {kSubState, 0x83A29774u, 3, Selector::Byte}},
    {addr::Player_DispatchSubState29780, {kSubState, 0x83A29780u, 3, Selector::Byte}},
    {addr::Player_DispatchSubState2978C, {kSubState, 0x83A2978Cu, 3, Selector::Byte}},
    {addr::Player_DispatchSubState297A8, {kSubState, 0x83A297A8u, 3, Selector::Byte}},
    {addr::Player_DispatchSubState297DC, {kSubState, 0x83A297DCu, 27, Selector::Byte}},
    {addr::Player_DispatchSubState29848, {kSubState, 0x83A29848u, 5, Selector::Byte}},
    {addr::Player_DispatchSubState2985C, {kSubState, 0x83A2985Cu, 5, Selector::Byte}},
    {addr::Player_DispatchSubState29870, {kSubState, 0x83A29870u, 5, Selector::Byte}},
    {addr::Player_DispatchSubState29884, {kSubState, 0x83A29884u, 5, Selector::Byte}},
    {addr::Player_DispatchSubState29898, {kSubState, 0x83A29898u, 5, Selector::Byte}},
    {addr::Player_DispatchSubState298AC, {kSubState, 0x83A298ACu, 10, Selector::Byte}},
    {addr::Player_DispatchSubState298D4, {kSubState, 0x83A298D4u, 5, Selector::Byte}},
    {addr::Player_DispatchSubState298E8, {kSubState, 0x83A298E8u, 10, Selector::Byte}},
    {addr::Player_DispatchSubState29910, {kSubState, 0x83A29910u, 8, Selector::Byte}},
    {addr::Player_DispatchSubState29930, {kSubState, 0x83A29930u, 4, Selector::Byte}},
};

}  // namespace sub_state_dispatch_detail

PUGIL_FIGHTER_ROUTINE(Player_RequestFighterSound, fighter_dispatch_detail::PlayerRequestFighterSound)
PUGIL_FIGHTER_ROUTINE(Player_CallFighterMoveCheckA, fighter_dispatch_detail::PlayerCallFighterMoveCheckA)
PUGIL_FIGHTER_ROUTINE(Player_CallFighterMoveCheckB, fighter_dispatch_detail::PlayerCallFighterMoveCheckB)
PUGIL_FIGHTER_ROUTINE(Player_CallFighterMoveCheckC, fighter_dispatch_detail::PlayerCallFighterMoveCheckC)
PUGIL_FIGHTER_ROUTINE(Player_RunFighterRoutine292F8, fighters::Forward, addr::Player_DispatchFighterTable292F8)
PUGIL_FIGHTER_ROUTINE(Player_DispatchByte05, fighter_dispatch_detail::PlayerDispatchByte05)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState29728, sub_state_dispatch_detail::kMembers, 0)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState2974C, sub_state_dispatch_detail::kMembers, 1)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState29774, sub_state_dispatch_detail::kMembers, 2)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState29780, sub_state_dispatch_detail::kMembers, 3)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState2978C, sub_state_dispatch_detail::kMembers, 4)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState297A8, sub_state_dispatch_detail::kMembers, 5)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState297DC, sub_state_dispatch_detail::kMembers, 6)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState29848, sub_state_dispatch_detail::kMembers, 7)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState2985C, sub_state_dispatch_detail::kMembers, 8)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState29870, sub_state_dispatch_detail::kMembers, 9)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState29884, sub_state_dispatch_detail::kMembers, 10)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState29898, sub_state_dispatch_detail::kMembers, 11)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState298AC, sub_state_dispatch_detail::kMembers, 12)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState298D4, sub_state_dispatch_detail::kMembers, 13)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState298E8, sub_state_dispatch_detail::kMembers, 14)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState29910, sub_state_dispatch_detail::kMembers, 15)
PUGIL_FIGHTER_SWITCH(Player_DispatchSubState29930, sub_state_dispatch_detail::kMembers, 16)

}  // namespace guest
