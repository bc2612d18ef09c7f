// Where the arcade program meets the native layer: the frame pump and the start of a task in a slot called
// with the arcade registers, the integer clamp, two sub-state dispatchers, and the reset and start of the
// arcade mode flags.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/states/routines.h"

namespace guest {

namespace states_bridges_detail {

// The switches on a byte of the object in A6.
inline constexpr fighters::SwitchRoutine kObjectSwitches[] = {
    {addr::CurObj_DispatchByte2, {fighters::field::kRoutine, 0x83A27EACu, 2, fighters::Selector::Byte}},
    {addr::CurObj_DispatchByte4, {fighters::field::kSubState, 0x83A27EB4u, 3, fighters::Selector::Byte}},
};
inline constexpr uint32_t kModeActive = 0x83C9FF1Eu, kModeBlocked = 0x83BEA546u;
inline constexpr uint32_t kModeBytes[] = {0x83C9FF1Eu, 0x83C9FF1Bu, 0x83C9FF1Au, 0x83C9FF19u, 0x83C9FF0Bu, 0x83C9FF0Au,
                                          0x83C9FEF3u, 0x83C9FEF2u, 0x83C9F8CFu, 0x83C9FDEFu, 0x83C9FDEEu};
inline constexpr uint32_t kModeWords[] = {0x83C9F6C0u, 0x83C9F58Cu};

uint32_t SignExtendedWord(uint16_t w) { return uint32_t(int32_t(int16_t(w))); }

// One frame of the native frame pump, whatever D0.w holds.
void ArcadeRunFramePump(Caller& call, uint8_t* base) {
  call(addr::FramePump_Run, {SignExtendedWord(Arc(base).DW(0))});
}

void ArcadeStartTaskInSlot(Caller& call, uint8_t* base) {
  const Arc arc(base);
  call(addr::Task_StartRecord, {SignExtendedWord(arc.DW(0)), arc.A(0)});
}

}  // namespace states_bridges_detail

PPC_FUNC(Arcade_ClampInt) {
  const int32_t value = int32_t(ctx.r3.u32), low = int32_t(ctx.r4.u32), high = int32_t(ctx.r5.u32);
  const int32_t result = value < low ? low : value > high ? high : value;
  ctx.r3.u64 = uint64_t(int64_t(result));
}

namespace states_bridges_detail {

void ArcadeModeClearFlags(uint8_t* base) {
  for (uint32_t at : kModeBytes) vela::Store8(base, GA(at), 0);
  for (uint32_t at : kModeWords) vela::Store16(base, GA(at), 0);
}

void ArcadeModeStartUnlessBlocked(Caller& call, uint8_t* base) {
  if (vela::Load8(base, GA(kModeBlocked)) != 0) {
    vela::Store8(base, GA(kModeActive), 0);
    return;
  }
  call(addr::FrontEnd_Restart, {1});
}

}  // namespace states_bridges_detail

PUGIL_FIGHTER_SWITCH(CurObj_DispatchByte2, states_bridges_detail::kObjectSwitches, 0)
PUGIL_FIGHTER_SWITCH(CurObj_DispatchByte4, states_bridges_detail::kObjectSwitches, 1)
PUGIL_FIGHTER_ROUTINE(Arcade_StartTaskInSlot, states_bridges_detail::ArcadeStartTaskInSlot)
PUGIL_FIGHTER_ROUTINE(Arcade_RunFramePump, states_bridges_detail::ArcadeRunFramePump)
PUGIL_FIGHTER_LEAF(ArcadeMode_ClearFlags, states_bridges_detail::ArcadeModeClearFlags)
PUGIL_FIGHTER_ROUTINE(ArcadeMode_StartUnlessBlocked, states_bridges_detail::ArcadeModeStartUnlessBlocked)

}  // namespace guest
