// The per-fighter dispatch points of the common states that the fighter's frame and reaction timers go
// through, the fighter's voice request, and the state switches: one engine for every switch, a table of
// members each at its own address.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/states/routines.h"

namespace guest {

namespace state_dispatch_detail {

using namespace fighters;

inline constexpr uint32_t kFrameRoutines = 0x83A29498u, kTimerRoutines = 0x83A29150u;
inline constexpr uint32_t kPlainRoutines = 0x83A292F8u;
inline constexpr uint32_t kFighterSounds = 0x83A29060u;
inline constexpr uint32_t kSoundPosition = 0x00042020u, kSoundPositionMirrored = 0x00030020u;
inline constexpr uint16_t kSoundParameter = 0x0120;
inline constexpr uint32_t kStateDetail = 0x76, kReactionActive = 0x18B;
inline constexpr uint8_t kMirroredDetail = 10;

// The state switches: the byte each reads (D0 cleared first for some) and its table (entries as far as
// the next table of the game's data, or the count the program's values reach).
inline constexpr SwitchRoutine kSwitches[] = {
    {addr::Player_RunSubSubState, {field::kSubSubState, 0x83A296E4u, 6, Selector::Byte, true}},
    {addr::Player_SubStateSwitchA, {field::kSubState, 0x83A29714u, 5, Selector::Byte}},
    {addr::Player_SubStateSwitchB, {field::kSubState, 0x83A2973Cu, 2, Selector::Byte}},
    {addr::Player_SubSubStateSwitchB, {field::kSubSubState, 0x83A29744u, 2, Selector::Byte}},
    {addr::Player_SubStateSwitchC, {field::kSubState, 0x83A29760u, 5, Selector::Byte}},
    {addr::Player_SubStateSwitchD, {field::kSubState, 0x83A297F0u, 7, Selector::Byte}},
    {addr::Player_SubStateSwitchE, {field::kSubState, 0x83A2980Cu, 5, Selector::Byte}},
    {addr::Player_SubStateSwitchF, {field::kSubState, 0x83A29820u, 5, Selector::Byte}},
    {addr::Player_SubStateSwitchG, {field::kSubState, 0x83A29834u, 5, Selector::Byte}},
    {addr::Player_SubStateSwitchH, {field::kSubState, 0x83A298C0u, 5, Selector::Byte}},
    {addr::Player_SubStateSwitchI, {field::kSubState, 0x83A298FCu, 5, Selector::Byte}},
    {addr::Player_SubStateSwitchJ, {field::kSubState, 0x83A29948u, 6, Selector::Byte}},
    {addr::CurObj_DispatchByte76, {kStateDetail, 0x83A29960u, 10, Selector::Byte}},
    {addr::CurObj_DispatchByte127, {field::kGuardInput, 0x83A29988u, 7, Selector::Byte, true}},
    {addr::Player_SubStateSwitchAirborne, {field::kSubState, 0x83A299A4u, 5, Selector::Byte}},
    {addr::Player_SubStateSwitchK, {field::kSubState, 0x83A299B8u, 2, Selector::Byte}},
    // The phase table ends where the next table of the game's data begins: phases 0, 2 and 4.
    {addr::Player_RunPhase, {field::kRoutine, 0x83A29AE4u, 3, Selector::Byte}},
};

// The routine of a 17-entry table: the fighter id, 16 for the extra fighter, the version not consulted; an
// id past the table takes the word of the data there.
void DispatchPlain(Caller& call, uint8_t* base, uint32_t table, const Player& p) {
  Arc arc(base);
  arc.SetDB(0, p.U8(field::kFighter));
  if (p.U8(field::kExtraFighter) != 0) arc.SetDL(0, kExtraFighterSelector);
  DispatchSelectorEntry(call, base, table, arc.DB(0), false);
}

// The fighter's own frame routine, unless the opponent is frozen.
void PlayerRunFighterFrameRoutine(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  arc.SetA(0, p.Opponent());
  if (vela::Load8(base, arc.A(0) + field::kFreeze) != 0) return;
  DispatchBySelector(call, base, kFrameRoutines, p, true);
}

// The reaction timers count down (the first only outside a hit stop, both cleared while +0x63 holds), the
// reaction is marked active, then the fighter's routine for it runs.
void PlayerTickTimersAndDispatch(Caller& call, uint8_t* base) {
  const Player p(base);
  if (p.U8(field::kStartDelay) == 0) {
    if (p.U8(field::kHeld) != 0) {
      p.Set8(field::kFighterByte195, 0);
      p.Set8(field::kMoveState, 0);
    }
    if (p.U8(field::kFighterByte195) != 0) p.Set8(field::kFighterByte195, uint8_t(p.U8(field::kFighterByte195) - 1));
  }
  if (p.U8(field::kMoveState) != 0) p.Set8(field::kMoveState, uint8_t(p.U8(field::kMoveState) - 1));
  p.Set8(kReactionActive, 1);
  DispatchBySelector(call, base, kTimerRoutines, p, false);
}

void PlayerDispatchFighter292F8(Caller& call, uint8_t* base) {
  DispatchPlain(call, base, kPlainRoutines, Player(base));
}

// The fighter's voice: its sound pair by fighter id alone (halves exchanged for side index 1), panned by
// the push direction, mirrored again for state detail 10.
void PlayerRequestFighterSoundB(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Player p(base);
  call(addr::SaveArcadeRegisters);
  arc.SetDL(0, 0);
  arc.SetDB(0, p.U8(field::kFighter));
  uint32_t pair = vela::Load32(base, GA(kFighterSounds) + 4u * arc.DB(0));
  if (p.U8(field::kSideIndex) != 0) pair = (pair << 16) | (pair >> 16);
  arc.SetDL(1, pair);
  const bool mirrored = (p.U8(field::kHitDirection) != 0) != (p.U8(kStateDetail) == kMirroredDetail);
  arc.SetDL(2, mirrored ? kSoundPositionMirrored : kSoundPosition);
  arc.SetDW(3, kSoundParameter);
  call(addr::SoundCmd_RequestFromRegisters);
  call(addr::RestoreArcadeRegisters);
}

}  // namespace state_dispatch_detail

PUGIL_FIGHTER_ROUTINE(Player_TickTimersAndDispatch, state_dispatch_detail::PlayerTickTimersAndDispatch)
PUGIL_FIGHTER_ROUTINE(Player_DispatchFighter292F8, state_dispatch_detail::PlayerDispatchFighter292F8)
PUGIL_FIGHTER_ROUTINE(Player_RequestFighterSoundB, state_dispatch_detail::PlayerRequestFighterSoundB)
PUGIL_FIGHTER_ROUTINE(Player_RunFighterFrameRoutine, state_dispatch_detail::PlayerRunFighterFrameRoutine)
PUGIL_FIGHTER_SWITCH(Player_RunSubSubState, state_dispatch_detail::kSwitches, 0)
PUGIL_FIGHTER_SWITCH(Player_SubStateSwitchA, state_dispatch_detail::kSwitches, 1)
PUGIL_FIGHTER_SWITCH(Player_SubStateSwitchB, state_dispatch_detail::kSwitches, 2)
PUGIL_FIGHTER_SWITCH(Player_SubSubStateSwitchB, state_dispatch_detail::kSwitches, 3)
PUGIL_FIGHTER_SWITCH(Player_SubStateSwitchC, state_dispatch_detail::kSwitches, 4)
PUGIL_FIGHTER_SWITCH(Player_SubStateSwitchD, state_dispatch_detail::kSwitches, 5)
PUGIL_FIGHTER_SWITCH(Player_SubStateSwitchE, state_dispatch_detail::kSwitches, 6)
PUGIL_FIGHTER_SWITCH(Player_SubStateSwitchF, state_dispatch_detail::kSwitches, 7)
PUGIL_FIGHTER_SWITCH(Player_SubStateSwitchG, state_dispatch_detail::kSwitches, 8)
PUGIL_FIGHTER_SWITCH(Player_SubStateSwitchH, state_dispatch_detail::kSwitches, 9)
PUGIL_FIGHTER_SWITCH(Player_SubStateSwitchI, state_dispatch_detail::kSwitches, 10)
PUGIL_FIGHTER_SWITCH(Player_SubStateSwitchJ, state_dispatch_detail::kSwitches, 11)
PUGIL_FIGHTER_SWITCH(CurObj_DispatchByte76, state_dispatch_detail::kSwitches, 12)
PUGIL_FIGHTER_SWITCH(CurObj_DispatchByte127, state_dispatch_detail::kSwitches, 13)
PUGIL_FIGHTER_SWITCH(Player_SubStateSwitchAirborne, state_dispatch_detail::kSwitches, 14)
PUGIL_FIGHTER_SWITCH(Player_SubStateSwitchK, state_dispatch_detail::kSwitches, 15)
PUGIL_FIGHTER_SWITCH(Player_RunPhase, state_dispatch_detail::kSwitches, 16)

}  // namespace guest
