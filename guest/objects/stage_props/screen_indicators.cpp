// The screen-fixed indicators of a fight: the side lamp and the index indicator, shown while their player's
// byte +0x89 is set, and the top indicator, whose animation work RAM +0x505 picks. The lamp and the index
// indicator sit 96 pixels higher while the layout flag is raised. None of them frees itself.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/stage_props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::screen_indicators {

inline constexpr uint32_t kRoutine = 0x02, kX = 0x08, kY = 0x0C, kAttribute = 0x10, kSide = 0x46, kShownIndex = 0x80;
inline constexpr uint32_t kPlayer1 = 0x700, kPlayer2 = 0xB00, kShowFlag = 0x89;  // work RAM and player fields
inline constexpr uint32_t kTopEntry = 0x505, kIndex = 0x506;                     // work RAM
inline constexpr uint32_t kLayoutFlag = 0x83CA290Eu;
inline constexpr uint32_t kLampFrame = 0x83B56F7Cu, kIndexAnimations = 0x83B56F80u, kTopAnimations = 0x83B56F90u;
inline constexpr uint32_t kIndexXPlayer1 = 0x83A34834u, kIndexXPlayer2 = 0x83A3482Cu;
inline constexpr uint16_t kRaised = 96, kRestart = 0xFFFF;
inline constexpr StateTable kIndexRootTable{kRoutine, 0x83A3484Cu, 4};

// The player the object watches: player 1, or player 2 when +0x46 is set.
uint32_t WatchedPlayer(uint8_t* base, Arc& arc) {
  const bool second = vela::Load8(base, arc.A(6) + kSide) != 0;
  arc.SetFA(0);
  return arc.A(5) + (second ? kPlayer2 : kPlayer1);
}

// The y of the lamp and the index indicator: `y`, 96 higher while the layout flag is raised.
uint16_t LaidOutY(const uint8_t* base, uint16_t y) {
  return vela::Load8(base, GA(kLayoutFlag)) != 0 ? uint16_t(y - kRaised) : y;
}

}  // namespace objects::stage_props::screen_indicators

PPC_FUNC(ScreenIndicator_ShowWhilePlayerFlag) {
  using namespace objects::stage_props::screen_indicators;
  Caller call(ctx, base, addr::ScreenIndicator_ShowWhilePlayerFlag);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t player = WatchedPlayer(base, arc);
  arc.SetA(1, player);
  if (vela::Load8(base, player + kShowFlag) == 0) return;
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(IndexIndicator_Follow) {
  using namespace objects::stage_props::screen_indicators;
  Caller call(ctx, base, addr::IndexIndicator_Follow);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arc.SetFA(0);
  if (vela::Load8(base, arc.A(1) + kShowFlag) == 0) {
    vela::Store16(base, object + kShownIndex, kRestart);
    return;
  }
  const uint16_t index = vela::Load16(base, arc.A(5) + kIndex);
  arc.SetDW(0, index);
  if (index != vela::Load16(base, object + kShownIndex)) {
    vela::Store16(base, object + kShownIndex, index);
    arc.SetA(0, vela::Load32(base, GA(kIndexAnimations)));
    call(addr::CurObj_StartAnimationFromList);
    // The x tables hold four places; a larger index reads the data after them, as the arcade program does.
    arc.SetDW(0, uint16_t(index * 2));
    const uint32_t table = vela::Load8(base, object + kSide) != 0 ? kIndexXPlayer2 : kIndexXPlayer1;
    vela::Store16(base, object + kX, vela::Load16(base, GA(table) + arc.DW(0)));
  }
  call(addr::CurObj_StepAnimation);
  call(addr::CurObj_DispatchByte22);
}

PPC_FUNC(TopIndicator_Start) {
  using namespace objects::stage_props::screen_indicators;
  Caller call(ctx, base, addr::TopIndicator_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kAttribute, 6);
  vela::Store16(base, object + kX, 188);
  vela::Store16(base, object + kY, 24);
  arc.SetDB(0, vela::Load8(base, arc.A(5) + kTopEntry));
  arc.SetA(0, vela::Load32(base, GA(kTopAnimations)));
  call(addr::CurObj_StartAnimationFromList);
}

PPC_FUNC(SideLamp_Start) {
  using namespace objects::stage_props::screen_indicators;
  Caller call(ctx, base, addr::SideLamp_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kAttribute, 0);
  vela::Store16(base, object + kX, vela::Load8(base, object + kSide) != 0 ? 336 : 48);
  vela::Store16(base, object + kY, LaidOutY(base, 112));
  arc.SetA(0, vela::Load32(base, GA(kLampFrame)));
  call(addr::CurObj_StartFrame);
  call(addr::ScreenIndicator_ShowWhilePlayerFlag);
}

PPC_FUNC(IndexIndicator_Start) {
  using namespace objects::stage_props::screen_indicators;
  Caller call(ctx, base, addr::IndexIndicator_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kAttribute, 4);
  vela::Store16(base, object + kY, LaidOutY(base, 128));
  vela::Store16(base, object + kShownIndex, kRestart);
  call(addr::IndexIndicator_Follow);
}

PPC_FUNC(IndexIndicator_Root) {
  using namespace objects::stage_props::screen_indicators;
  Caller call(ctx, base, addr::IndexIndicator_Root);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetA(1, WatchedPlayer(base, arc));
  objects::Dispatch(call, base, kIndexRootTable);
}

}  // namespace guest
