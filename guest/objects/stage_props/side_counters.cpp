// The side counters and their digit objects. Each side keeps a two-digit decimal counter byte, which the hit
// code raises by one, restarting that side's 60-step flash timer. A digit object (a kind of the five-kind
// overlay) shows one decimal digit of one side's counter at its fixed place, flashes its colour while that
// side's timer runs (every digit of a side counts the timer down in its own step), and, unless work RAM +0x583
// says otherwise, the two sides' digits are displayed on alternate logic steps. Nothing here frees a digit.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage_props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::side_counters {

inline constexpr uint32_t kRoutine = 0x02, kX = 0x08, kY = 0x0C, kAttribute = 0x10, kShown = 0x13;
inline constexpr uint32_t kColour = 0x16, kDigit = 0x46;
inline constexpr uint32_t kStepCounter = 0x1C, kShowEveryStep = 0x583;  // work RAM
inline constexpr uint32_t kCounters = 0x83CA6CBBu, kTimers = 0x83CA6CB7u;  // one byte per side
inline constexpr uint32_t kDigitPlaces = 0x83A349E0u;                      // four x words by digit index
inline constexpr uint8_t kFlashSteps = 60;
inline constexpr uint16_t kY164 = 164, kSteadyColour = 29, kFlashColour = 6;

// Four digits, two per side: an index past the fourth digit reads the bytes that follow the counters, timers
// and places, as the arcade program does.
inline uint8_t DigitIndex(const uint8_t* base, uint32_t object) { return vela::Load8(base, object + kDigit); }
inline uint8_t DigitSide(uint8_t index) { return uint8_t(index >> 1); }

}  // namespace objects::stage_props::side_counters

PPC_FUNC(SideCounter_Bump) {
  using namespace objects::stage_props::side_counters;
  Caller call(ctx, base, addr::SideCounter_Bump);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDL(3, 0);
  arc.SetDL(4, 1);
  arc.SetA(4, GA(kCounters));
  // The hit code names side 0 or 1; another index writes past the two sides' bytes, as the arcade program does.
  const uint32_t side = uint32_t(int32_t(arc.DWs(0)));  // an address index: D0.w sign-extended
  vela::Store8(base, GA(kTimers) + side, kFlashSteps);
  arc.SetDB(3, vela::Load8(base, arc.A(4) + side));
  arc.SetFX(0);
  call(addr::Arcade_AddDecimalWithExtend, {GA(ArcDAddress(4)) + 3, GA(ArcDAddress(3)) + 3});
  vela::Store8(base, arc.A(4) + side, arc.DB(3));
}

PPC_FUNC(CounterDigit_ReadNibble) {
  using namespace objects::stage_props::side_counters;
  Arc arc(base);
  const uint8_t index = DigitIndex(base, arc.A(6));
  arc.SetDL(0, index);
  arc.SetA(1, GA(kCounters));
  const bool units = (index & 1) != 0;
  arc.SetFA(units ? -1 : 0);
  arc.SetDW(1, DigitSide(index));
  const uint8_t counter = vela::Load8(base, arc.A(1) + arc.DW(1));
  arc.SetDB(0, units ? uint8_t(counter & 0x0F) : uint8_t((counter & 0xF0) >> 4));
}

PPC_FUNC(CounterDigit_Kind) {
  using namespace objects::stage_props::side_counters;
  Caller call(ctx, base, addr::CounterDigit_Kind);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint8_t routine = vela::Load8(base, arc.A(6) + kRoutine);
  arcade::SetResultFlags(arc, routine, arcade::Size::Byte);
  call(routine != 0 ? addr::CounterDigit_Show : addr::CounterDigit_Start);
}

// The animation list is the one in A0 as the pool runner left it, from its type table.
PPC_FUNC(CounterDigit_Start) {
  using namespace objects::stage_props::side_counters;
  Caller call(ctx, base, addr::CounterDigit_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  vela::Store8(base, object + kAttribute, 6);
  // Side 0's counter and timer start again with the bytes just below the two arrays; side 1's stay.
  for (const uint32_t at : {kCounters, kCounters - 1, kTimers, kTimers - 1}) vela::Store8(base, GA(at), 0);
  vela::Store8(base, object + kShown, 1);
  vela::Store16(base, object + kColour, kSteadyColour);
  vela::Store16(base, object + kX, vela::Load16(base, GA(kDigitPlaces) + 2u * DigitIndex(base, object)));
  vela::Store16(base, object + kY, kY164);
  call(addr::CounterDigit_ReadNibble);
  call(addr::CurObj_StartAnimationFromList);
}

// The digit's entry starts again on every step, so a change of the counter shows in the next step.
PPC_FUNC(CounterDigit_Show) {
  using namespace objects::stage_props::side_counters;
  Caller call(ctx, base, addr::CounterDigit_Show);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t step = vela::Load8(base, arc.A(5) + kStepCounter);
  arc.SetDL(0, 0);
  vela::Store16(base, object + kColour, kSteadyColour);
  const uint8_t index = DigitIndex(base, object);
  arc.SetDB(0, DigitSide(index));
  const uint32_t timer = GA(kTimers) + arc.DW(0);
  const uint8_t left = vela::Load8(base, timer);
  if (left != 0) {
    vela::Store8(base, timer, uint8_t(left - 1));
    if ((step & 2) == 0) vela::Store16(base, object + kColour, kFlashColour);
  }
  call(addr::CounterDigit_ReadNibble);
  call(addr::CurObj_StartAnimationFromList);
  const uint8_t every_step = vela::Load8(base, arc.A(5) + kShowEveryStep);
  arcade::SetResultFlags(arc, every_step, arcade::Size::Byte);
  const bool sides_turn = ((index >> 1) & 1) == (step & 1);  // a side 1 digit has bit 1 of its index set
  if (every_step != 0 || sides_turn) call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
