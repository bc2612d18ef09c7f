// The screen quake: an invisible timer object that counts down once per step, calls the presentation's
// empty quake hook on every fourth count and, at the end, sets the scene step and frees itself. Its second
// form also shakes the picture vertically by 8 pixels, alternately up and down: two scroll records, two
// further scroll words and a band of entries of both background cell tables. Also the empty hook itself.
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/assists/assist_object.h"
#include "guest/objects/core/dispatch.h"

namespace guest {

namespace objects::assists::quake {

using namespace assist;

constexpr uint32_t kCleared = 0x80;
// Work RAM fields (from A5).
constexpr uint32_t kShakeOffset = 0x32, kSceneStep = 0x497, kQuakeEnded = 0x4B8;
constexpr uint32_t kShakenWords[] = {0xF8C, 0x100C, 0x36, 0x3A};
constexpr uint32_t kGridBase = 0x83E09CC4u, kSecondCellTable = 0x83E09D6Cu;
constexpr uint32_t kHookArgument = 0x82000A30u;
constexpr uint8_t kTimer12 = 12;
constexpr uint16_t kShake = 8;

inline constexpr StateTable kSetUps{field::kVariant, 0x83A3361Cu, 2, IndexForm::Word, true};

// The runs of cell-table entries moved by the shake: (table base, offset, entries - 1).
struct Run {
  uint32_t table;
  uint32_t offset;
  uint16_t count_less_one;
};
constexpr Run kRuns[] = {{kGridBase, 0x1068, 39}, {kSecondCellTable, 0xB8, 39}, {kGridBase, 0x1250, 3},
                         {kSecondCellTable, 0x2A0, 3}};

void SetSceneStep(uint8_t* base, uint8_t step) { vela::Store8(base, WorkRam(base) + kSceneStep, step); }

// The start of each step: the shake offset and the object's word +0x80 cleared; the hook on every fourth
// count.
void BeginStep(Caller& call, uint8_t* base) {
  vela::Store16(base, WorkRam(base) + kShakeOffset, 0);
  SetObjectWord(base, kCleared, 0);
  if ((vela::Load8(base, Object(base) + kTimer) & 3) == 0) {
    call(addr::Stub_Args2Float1, {~uint64_t{0}, 0}, {double(vela::LoadFloat(base, GA(kHookArgument)))});
  }
}

// One count down; true when the timer has run out.
bool CountDown(uint8_t* base) {
  const uint8_t timer = uint8_t(vela::Load8(base, Object(base) + kTimer) - 1);
  vela::Store8(base, Object(base) + kTimer, timer);
  return timer == 0;
}

}  // namespace objects::assists::quake

PPC_FUNC(Stub_Args2Float1) {
  // Keeps its arguments in its caller's argument save area, nothing more.
  const uint32_t sp = ctx.r1.u32;
  vela::Store32(base, sp + 20, ctx.r3.u32);
  vela::Store32(base, sp + 28, ctx.r4.u32);
  vela::StoreFloat(base, sp + 36, GetF(ctx.f1));
}

PPC_FUNC(Quake_SetTimer12) {
  using namespace objects::assists::quake;
  vela::Store8(base, Object(base) + kTimer, kTimer12);
}

PPC_FUNC(Quake_Tick) {
  using namespace objects::assists::quake;
  Caller call(ctx, base, addr::Quake_Tick);
  StackFrame<0x60> frame(ctx, base);
  BeginStep(call, base);
  if (!CountDown(base)) return;
  SetSceneStep(base, 1);
  call(addr::Obj_Free);
}

PPC_FUNC(Quake_ShiftRecords) {
  using namespace objects::assists::quake;
  Caller call(ctx, base, addr::Quake_ShiftRecords);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint16_t amount = arc.DW(0);
  // D1.w + 1 records (a loop counted down to -1).
  do {
    const uint32_t word = arc.A(0) + 2;
    vela::Store16(base, word, uint16_t(vela::Load16(base, word) + amount));
    arc.SetA(0, arc.A(0) + 8);
    arc.SetDW(1, uint16_t(arc.DW(1) - 1));
  } while (arc.DW(1) != 0xFFFF);
  call(addr::Arcade_RequestTimer31A);
}

PPC_FUNC(Quake_Start) {
  using namespace objects::assists::quake;
  Caller call(ctx, base, addr::Quake_Start);
  StackFrame<0x60> frame(ctx, base);
  AdvanceState(base, kState);
  SetSceneStep(base, 0);
  objects::Dispatch(call, base, kSetUps);
}

PPC_FUNC(Quake_ShiftScreen) {
  using namespace objects::assists::quake;
  Caller call(ctx, base, addr::Quake_ShiftScreen);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint16_t amount = arc.DW(0);
  const uint32_t ram = WorkRam(base);
  if (int16_t(amount) >= 0) vela::Store16(base, ram + kShakeOffset, uint16_t(vela::Load16(base, ram + kShakeOffset) + amount));
  for (uint32_t word : kShakenWords) vela::Store16(base, ram + word, uint16_t(vela::Load16(base, ram + word) + amount));
  for (const Run& run : kRuns) {
    arc.SetA(0, vela::Load32(base, GA(run.table)) + run.offset);
    arc.SetDW(1, run.count_less_one);
    call(addr::Quake_ShiftRecords);
  }
}

PPC_FUNC(Quake_TickAndShift) {
  using namespace objects::assists::quake;
  Caller call(ctx, base, addr::Quake_TickAndShift);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  BeginStep(call, base);
  arc.SetDW(0, (vela::Load8(base, Object(base) + kTimer) & 1) != 0 ? uint16_t(-kShake) : kShake);
  call(addr::Quake_ShiftScreen);
  if (!CountDown(base)) return;
  vela::Store16(base, WorkRam(base) + kShakeOffset, 0);
  SetSceneStep(base, 1);
  vela::Store8(base, WorkRam(base) + kQuakeEnded, 2);
  call(addr::Obj_Free);
}

}  // namespace guest
