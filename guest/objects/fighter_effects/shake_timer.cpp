// The shake timer (type 0x36): for a fixed number of 8-frame cycles it writes a 3-pixel offset into the
// work RAM's shake words on every other frame, picking the words by the background; one shake at a time.
#include <cstdint>
#include <initializer_list>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/fighter_effects/effect_object.h"
#include "guest/objects/fighter_effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace shake_timer_detail {

namespace fx = objects::fighter_effects;

constexpr uint8_t kShakeType = 0x36;
constexpr uint32_t kCycleFrame = 0x1B;
constexpr uint8_t kLongShake = 8, kShortShake = 5, kLastFrame = 7;
constexpr uint16_t kOffset = 3;
// Work RAM.
constexpr uint32_t kShakeWords[] = {0x28, 0x2A, 0x2C};
constexpr uint32_t kFightGate = 0x3C9, kBackground = 0x480, kBackgroundShifted = 0x496, kSceneGate = 0x55A;
constexpr uint32_t kShakeOut = 0x58D, kShakeFrame = 0x58E;
constexpr uint16_t kShiftedBackgrounds = 13;
// Game data: the routine per background, room for 20.
constexpr uint32_t kBackgroundRoutines = 0x83A33740u;

constexpr objects::Dispatcher kDispatcher{addr::ShakeTimer_Dispatch, {0x02, 0x83A3372Cu, 5}};

void Spawn(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint8_t cycles) {
  Caller call(ctx, base, self);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  arc.SetFA(0);
  for (const uint32_t gate : {kSceneGate, kFightGate, kShakeOut}) {
    arc.SetFR(fx::Byte(base, ram + gate));
    if (arc.FR() != 0) return;
  }
  const uint32_t object = fx::TakeObject(call, base, arc, kShakeType);
  arc.SetFA(0);
  if (object == 0) return;
  vela::Store8(base, object + fx::field::kCounter, cycles);
  vela::Store8(base, ram + kShakeOut, 1);
}

void SetWords(uint8_t* base, std::initializer_list<uint32_t> words) {
  Arc arc(base);
  for (const uint32_t w : words) vela::Store16(base, arc.A(5) + w, arc.DW(0));
}

void ClearShakeWords(uint8_t* base, uint32_t ram) {
  for (const uint32_t w : kShakeWords) vela::Store16(base, ram + w, 0);
}

}  // namespace shake_timer_detail

PPC_FUNC(ShakeTimer_Dispatch) {
  using namespace shake_timer_detail; objects::RunDispatcher(ctx, base, kDispatcher); }

PPC_FUNC(SpawnObjectType36) {
  using namespace shake_timer_detail; Spawn(ctx, base, addr::SpawnObjectType36, kLongShake); }
PPC_FUNC(SpawnObjectType36Short) {
  using namespace shake_timer_detail; Spawn(ctx, base, addr::SpawnObjectType36Short, kShortShake); }

PPC_FUNC(ShakeTimer_Start) {
  using namespace shake_timer_detail;
  const uint32_t object = Arc(base).A(6);
  fx::AddToState(base, object);
  vela::Store8(base, object + kCycleFrame, kLastFrame);
}

PPC_FUNC(ShakeTimer_Set28And2A) {
  using namespace shake_timer_detail; SetWords(base, {0x28, 0x2A}); }
PPC_FUNC(ShakeTimer_Set28To2C) {
  using namespace shake_timer_detail; SetWords(base, {0x28, 0x2A, 0x2C}); }
PPC_FUNC(ShakeTimer_Set2AAnd2C) {
  using namespace shake_timer_detail; SetWords(base, {0x2A, 0x2C}); }

PPC_FUNC(ShakeTimer_Finish) {
  using namespace shake_timer_detail;
  Caller call(ctx, base, addr::ShakeTimer_Finish);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t ram = Arc(base).A(5);
  vela::Store8(base, ram + kShakeOut, 0);
  ClearShakeWords(base, ram);
  call(addr::Obj_Free);
}

// The background number (13 lower while the shifted flag is set) picks the routine; D0 passes through. A
// number outside the table's 20 entries takes its routine from the data around it, as the arcade program
// does.
PPC_FUNC(ShakeTimer_ApplyByBackground) {
  using namespace shake_timer_detail;
  Caller call(ctx, base, addr::ShakeTimer_ApplyByBackground);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  uint16_t d1 = vela::Load16(base, ram + kBackground);
  if (fx::Byte(base, ram + kBackgroundShifted) != 0) d1 = uint16_t(d1 - kShiftedBackgrounds);
  d1 = uint16_t(int16_t(int8_t(uint8_t(d1 + d1))));
  arc.SetDW(1, d1);
  const int32_t offset = 2 * int32_t(int16_t(d1));
  call.At(vela::Load32(base, GA(kBackgroundRoutines) + uint32_t(offset)));  // past the 20: the data after
}

PPC_FUNC(ShakeTimer_FinishThunk) {
  objects::CallOnly<0x50>(ctx, base, addr::ShakeTimer_FinishThunk, addr::ShakeTimer_Finish);
}

PPC_FUNC(ShakeTimer_Run) {
  using namespace shake_timer_detail;
  Caller call(ctx, base, addr::ShakeTimer_Run);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5), object = arc.A(6);
  ClearShakeWords(base, ram);
  uint8_t now = fx::CountDown(base, arc, object + kCycleFrame);
  if (int8_t(now) < 0) {
    if (fx::CountDown(base, arc, object + fx::field::kCounter) == 0) {
      fx::AddToState(base, object);
      vela::Store16(base, ram + kShakeFrame, 0);
      return;
    }
    now = kLastFrame;
    vela::Store8(base, object + kCycleFrame, now);
  }
  if ((now & 1) != 0) {
    vela::Store16(base, ram + kShakeFrame, kOffset);
    arc.SetDL(0, kOffset);
    call(addr::ShakeTimer_ApplyByBackground);
  } else {
    vela::Store16(base, ram + kShakeFrame, 0);
  }
}

}  // namespace guest
