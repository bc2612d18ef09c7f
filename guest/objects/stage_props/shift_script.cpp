// The shift script object: an unseen object that plays a short script of position deltas into work RAM's
// shift words +0x54E (x) and +0x550 (y), which the fight frame applies once and clears. A script is a run of
// steps of three signed words (dx, dy, duration): each step is added in, and its duration is the number of
// logic steps until the next one is read (0 waits 65,536); a negative duration ends the script once its deltas
// are in. The variant byte picks the script out of an offset list; with the stop byte raised the object gives
// its slot back in its set-up step and shifts nothing.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/stage_props/routines.h"
#include "guest/objects/stage_props/steps.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::shift_script {

inline constexpr uint32_t kRoutine = 0x02, kCountdown = 0x1A, kScript = 0x21, kNextStep = 0x80;
inline constexpr uint32_t kShiftX = 0x54E, kShiftY = 0x550;  // work RAM
inline constexpr uint32_t kStopFlag = 0x83C19E0Cu;
inline constexpr uint8_t kEnded = 4;

}  // namespace objects::stage_props::shift_script

PPC_FUNC(ShiftScript_Idle) {}

PPC_FUNC(ShiftScript_NextStep) {
  using namespace objects::stage_props::shift_script;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arc.SetA(3, vela::Load32(base, object + kNextStep));
  // D0.w = the next word of the script, A3 past it.
  const auto next_word = [&]() {
    const uint16_t word = vela::Load16(base, arc.A(3));
    arc.SetA(3, arc.A(3) + 2);
    arc.SetDW(0, word);
    return word;
  };
  const auto shift = [&](uint32_t at) {
    const uint32_t word = arc.A(5) + at;
    vela::Store16(base, word, uint16_t(vela::Load16(base, word) + next_word()));
  };
  shift(kShiftX);
  shift(kShiftY);
  const uint16_t duration = next_word();
  arcade::SetResultFlags(arc, duration, arcade::Size::Word);
  if (int16_t(duration) < 0) {
    vela::Store8(base, object + kRoutine, kEnded);
    return;
  }
  vela::Store32(base, object + kNextStep, arc.A(3));
  vela::Store16(base, object + kCountdown, duration);
}

PPC_FUNC(ShiftScript_Start) {
  using namespace objects::stage_props::shift_script;
  Caller call(ctx, base, addr::ShiftScript_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kRoutine);
  const uint8_t stop = vela::Load8(base, GA(kStopFlag));
  arcade::SetResultFlags(arc, stop, arcade::Size::Byte);
  if (stop != 0) {
    call(addr::CurObj_FreeSelf);
    return;
  }
  // The offset list is the one in A3 as the handler run before this one left it.
  arc.SetDW(0, uint16_t(2 * vela::Load8(base, object + kScript)));
  const uint32_t list = arc.A(3);
  const uint16_t offset = vela::Load16(base, list + arc.DW(0));
  arc.SetDW(1, offset);
  arc.SetA(3, list + uint32_t(int32_t(int16_t(offset))));
  vela::Store32(base, object + kNextStep, arc.A(3));
  call(addr::ShiftScript_NextStep);
}

PPC_FUNC(ShiftScript_Wait) {
  using namespace objects::stage_props::shift_script;
  Caller call(ctx, base, addr::ShiftScript_Wait);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (objects::stage_props::CountDownWord(base, arc, arc.A(6) + kCountdown) == 0) call(addr::ShiftScript_NextStep);
}

}  // namespace guest
