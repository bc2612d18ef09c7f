// The menu input helpers every front-end page uses: the cancel tests, the steppers of a value or a cursor
// by the direction bits, the slot test and the page entry that starts the exit of the front-end.
#include "guest/arcade/flow/state.h"
#include "guest/arcade/menus/routines.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace menu_input_detail {

using namespace arcade::flow;

// Records lie 156 bytes apart, so side 1's pressed bits are at 0x83CD62F0 + 156 + 0x10 =
// 0x83CD639C.
constexpr uint32_t kSideRecords = 0x83CD62F0u, kSideRecordSize = 156, kPressed = 0x10;
constexpr uint32_t kCancel = 0x100;
// The flags combine as bits. kSound66 only selects which sound is used, so it has no effect
// together with kSilent.
constexpr uint32_t kClamp = 1, kSilent = 2, kSound66 = 4;

// One step of a value or a cursor: `down` and `up` are the direction nibbles that lower and raise it.
int32_t Step(Caller& call, uint32_t input, int32_t v, int32_t n, uint32_t flags, uint32_t down, uint32_t up,
             uint32_t sound) {
  // The whole nibble is compared, so two directions held together match neither: input 3 against 2
  // and 1 leaves the value alone.
  const uint32_t d = input & 0xF;
  bool sounds = false;
  if (d == down) {
    v -= 1;
    if (v < 0) {
      // A clamped step at the edge returns before the sound, so pushing against the end is silent.
      if (flags & kClamp) return 0;
      // With n = 6, a step down from 0 wraps to 5. The count must be at least 1 for the result to
      // stay in 0..n-1.
      v = n - 1;
    }
    sounds = true;
  } else if (d == up) {
    v += 1;
    if (v >= n) {
      if (flags & kClamp) return n - 1;
      v = 0;
    }
    sounds = true;
  }
  if (sounds && (flags & kSilent) == 0) call(sound);
  return v;
}

// Only the low byte of the side reaches the input call.
uint32_t SideInput(Caller& call, uint64_t side) { return call(addr::NativeSvc_ReadScratch, {side & 0xFF}); }

bool CancelOn(const uint8_t* base, uint32_t side) {
  return (Global32(base, kSideRecords + kSideRecordSize * side + kPressed) & kCancel) != 0;
}

// `flag` decides only whether a press is heard; the result is 1 for a press either way.
uint32_t Cancel(Caller& call, uint64_t flag, bool pressed) {
  if (!pressed) return 0;
  if (flag != 0) call(addr::SoundCmd_Send65);
  return 1;
}

// r3 = value, r4 = count, r5 = side. Value and count are saved before the input call, which reuses
// r3, and then passed on in the stepper's order: input, value, count, flags. The stepper's r3 is
// the result.
void Stepper(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t stepper, uint32_t flags) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const uint64_t value = ctx.r3.u64, count = ctx.r4.u64;
  const uint32_t input = SideInput(call, ctx.r5.u64);
  call(stepper, {input, value, count, flags});
}

}  // namespace menu_input_detail

// r3 = the sound flag. Presses on both sides in one frame still give a single 1 and one sound.
PPC_FUNC(Menu_CancelPressed) {
  using namespace menu_input_detail;
  Caller call(ctx, base, addr::Menu_CancelPressed);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = Cancel(call, ctx.r3.u64, CancelOn(base, 0) || CancelOn(base, 1));
}

// r3 = the sound flag, r4 = the side, cut to its low two bits: side 5 reads record 1.
PPC_FUNC(Menu_SideCancelPressed) {
  using namespace menu_input_detail;
  Caller call(ctx, base, addr::Menu_SideCancelPressed);
  StackFrame<0x60> frame(ctx, base);
  // The side names one of the controller records.
  const uint32_t side = ctx.r4.u32 & 3;
  ctx.r3.u64 = Cancel(call, ctx.r3.u64, CancelOn(base, side));
}

// r3 = input, r4 = value, r5 = count, r6 = flags. Direction 2 lowers and 1 raises; the result is
// sign-extended into the full r3.
PPC_FUNC(Menu_StepLeftRight) {
  using namespace menu_input_detail;
  Caller call(ctx, base, addr::Menu_StepLeftRight);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t flags = ctx.r6.u32;
  const int32_t v = Step(call, ctx.r3.u32, int32_t(ctx.r4.u32), int32_t(ctx.r5.u32), flags, 2, 1,
                         (flags & kSound66) ? addr::SoundCmd_Send66 : addr::SoundCmd_Send68);
  ctx.r3.u64 = uint64_t(int64_t(v));
}

// Without the clamp flag the value wraps: value 0, count 4 and direction 2 give 3, with no sound.
PPC_FUNC(Menu_StepValueQuiet) {
  menu_input_detail::Stepper(ctx, base, addr::Menu_StepValueQuiet, addr::Menu_StepLeftRight, menu_input_detail::kSilent);
}

PPC_FUNC(Menu_StepCursorQuiet) {
  menu_input_detail::Stepper(ctx, base, addr::Menu_StepCursorQuiet, addr::Menu_MoveCursorByInput,
                             menu_input_detail::kSilent);
}

PPC_FUNC(Menu_StepCursor) {
  menu_input_detail::Stepper(ctx, base, addr::Menu_StepCursor, addr::Menu_MoveCursorByInput, 0);
}

PPC_FUNC(MenuSlot_IsSlotUsable) {
  Caller call(ctx, base, addr::MenuSlot_IsSlotUsable);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t slot = ctx.r3.u32;
  const uint64_t mask = call(addr::SlotTable_ScanForSide, {slot});
  const uint32_t shift = slot & 63;
  // Slot 5 tests mask 0x20. The range check comes first because shifting a 32-bit value by 32 or
  // more is undefined; slots whose low six bits are 32 to 63 give 0.
  ctx.r3.u64 = shift < 32 && (uint32_t(mask) & (1u << shift)) != 0 ? 1 : 0;
}

// Mode 3 with subpage 1 joins FrontEnd_RunExitSequence at its waiting step, which passes at once
// if the task busy byte is already zero.
PPC_FUNC(Menu_StartExitUnlessBusy) {
  using namespace arcade::flow;
  const WorkRam ram(base);
  if (ram.U16(0x680) != 0) return;
  ram.Set16(state::kStage, 3);
  ram.Set16(state::kSub, 1);
  for (const uint32_t w : {state::kSub2, state::kTimer12, state::kWord14, uint32_t(0x16)}) ram.Set16(w, 0);
}

}  // namespace guest
