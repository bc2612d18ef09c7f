// What the native menus share: the sides' menu input, the confirm and cancel questions, the cursor steps
// with wrap-around or clamping and their click, the one-shot menu sounds, the two sound-control requests
// made for the arcade program, and the widening of a one-byte text to the two-byte characters the native
// text drawing uses.
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"

namespace guest {

namespace menu_input_detail {

// The sides' input records (`SideInputRecord`): the button word and the direction half-word of each.
struct Side {
  uint32_t buttons, directions;
};
constexpr Side kSides[] = {{0x83CD6300u, 0x83CD630Cu}, {0x83CD639Cu, 0x83CD63A8u}};
// The game's shared input half-words.
constexpr uint32_t kSharedDirections = 0x83CA2970u, kSharedButtons = 0x83CA2974u;
constexpr uint16_t kDirectionBits = 0x000F, kSharedConfirm = 0x0080;

uint16_t MenuInput(const uint8_t* base, uint32_t buttons, uint32_t directions) {
  return uint16_t(vela::Load32(base, GA(buttons)) | (vela::Load16(base, GA(directions)) & kDirectionBits));
}

uint16_t SidesInput(const uint8_t* base, uint8_t mask) {
  uint16_t value = 0;
  for (uint32_t side = 0; side < 2; ++side) {
    if (mask & (1u << side)) value |= MenuInput(base, kSides[side].buttons, kSides[side].directions);
  }
  return value;
}

void PlaySound(Caller& call, uint32_t sound) { call(addr::SoundCmd_PlayQueued, {0, sound, 0, 0}); }

// The confirm question: side 1 with its own mask, else side 2 with its own; both masks are asked first.
bool ConfirmPressed(Caller& call, const uint8_t* base, bool shared) {
  const uint32_t mask1 = call(addr::SideRecord_ValueByKind, {0});
  const uint32_t mask2 = call(addr::SideRecord_ValueByKind, {1});
  return (vela::Load32(base, GA(kSides[0].buttons)) & mask1) != 0 ||
         (vela::Load32(base, GA(kSides[1].buttons)) & mask2) != 0 ||
         (shared && (vela::Load16(base, GA(kSharedButtons)) & kSharedConfirm) != 0);
}

constexpr uint32_t kConfirmSound = 241, kCancelSound = 243;

// A cursor step: `down` decrements and `up` increments, each only on an exact direction value; flags bit 0
// clamps at the ends (no click), otherwise the cursor wraps (with the click).
int32_t StepCursor(Caller& call, uint16_t input, int32_t cursor, int32_t last, uint32_t flags, uint16_t down,
                   uint16_t up) {
  const uint16_t d = input & kDirectionBits;
  const bool clamp = (flags & 1) != 0;
  if (d == down) {
    cursor = int32_t(uint32_t(cursor) - 1);
    if (cursor < 0 && clamp) {
      cursor = 0;
    } else {
      if (cursor < 0) cursor = last;
      call(addr::NativeSvc_PlaySound240);
    }
  }
  if (d == up) {
    cursor = int32_t(uint32_t(cursor) + 1);
    if (cursor > last && clamp) {
      cursor = last;
    } else {
      if (cursor > last) cursor = 0;
      call(addr::NativeSvc_PlaySound240);
    }
  }
  return cursor;
}

void RunStep(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t flags, uint16_t down, uint16_t up) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const int32_t cursor = StepCursor(call, uint16_t(ctx.r3.u32), int32_t(ctx.r4.u32), int32_t(ctx.r5.u32), flags, down, up);
  ctx.r3.u64 = uint64_t(int64_t(cursor));
}

// A confirm question: 1 on yes (with the confirm sound for the sounding ones), else 0.
void RunConfirm(vela::PPCContext& ctx, uint8_t* base, uint32_t self, bool shared, bool sound) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const bool yes = ConfirmPressed(call, base, shared);
  if (yes && sound) PlaySound(call, kConfirmSound);
  ctx.r3.u64 = yes ? 1 : 0;
}

// A stepper that passes its three values on with fixed flags.
void ForwardStep(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t stepper, uint32_t flags) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  call(stepper, {ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, flags});
}

void RunSound(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t sound) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  PlaySound(call, sound);
}

void SoundControl(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t command) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t kept = arc.DL(0);
  arc.SetDL(0, 0x00000888u);
  call(command);
  arc.SetDL(0, kept);
}

constexpr uint16_t kDown12 = 2, kUp12 = 1, kDown48 = 8, kUp48 = 4;

// The wide characters, one 32-bit address per code from 0x20 on.
constexpr uint32_t kWideCharacters = 0x83A36A50u;
constexpr uint8_t kFirstCode = 0x20, kTwoByteLead = 0x80;

}  // namespace menu_input_detail

// The menu sounds: one queued sound each.
PPC_FUNC(NativeSvc_PlaySound241) { menu_input_detail::RunSound(ctx, base, addr::NativeSvc_PlaySound241, 241); }
PPC_FUNC(NativeSvc_PlaySound243) { menu_input_detail::RunSound(ctx, base, addr::NativeSvc_PlaySound243, 243); }
PPC_FUNC(NativeSvc_PlaySound240) { menu_input_detail::RunSound(ctx, base, addr::NativeSvc_PlaySound240, 240); }
PPC_FUNC(NativeSvc_PlayMenuSoundF5) { menu_input_detail::RunSound(ctx, base, addr::NativeSvc_PlayMenuSoundF5, 245); }
PPC_FUNC(NativeSvc_PlaySound244) { menu_input_detail::RunSound(ctx, base, addr::NativeSvc_PlaySound244, 244); }
PPC_FUNC(NativeSvc_PlaySound242) { menu_input_detail::RunSound(ctx, base, addr::NativeSvc_PlaySound242, 242); }

PPC_FUNC(NativeSvc_ConfirmPressed) {
  menu_input_detail::RunConfirm(ctx, base, addr::NativeSvc_ConfirmPressed, false, true);
}

PPC_FUNC(NativeSvc_ConfirmPressedSilent) {
  menu_input_detail::RunConfirm(ctx, base, addr::NativeSvc_ConfirmPressedSilent, false, false);
}

PPC_FUNC(NativeSvc_ConfirmPressedAny) {
  menu_input_detail::RunConfirm(ctx, base, addr::NativeSvc_ConfirmPressedAny, true, true);
}

// The cancel question as the game has it: the cancel sound, and yes on every call.
PPC_FUNC(NativeSvc_CancelPressed) {
  Caller call(ctx, base, addr::NativeSvc_CancelPressed);
  StackFrame<0x60> frame(ctx, base);
  menu_input_detail::PlaySound(call, menu_input_detail::kCancelSound);
  ctx.r3.u64 = 1;
}

PPC_FUNC(NativeSvc_StepCursor12) {
  namespace d = menu_input_detail;
  d::RunStep(ctx, base, addr::NativeSvc_StepCursor12, ctx.r6.u32, d::kDown12, d::kUp12);
}

PPC_FUNC(NativeSvc_StepByInput12Clamped) {
  menu_input_detail::ForwardStep(ctx, base, addr::NativeSvc_StepByInput12Clamped, addr::NativeSvc_StepCursor12, 1);
}

PPC_FUNC(NativeSvc_StepByInput48) {
  namespace d = menu_input_detail;
  d::RunStep(ctx, base, addr::NativeSvc_StepByInput48, ctx.r6.u32, d::kDown48, d::kUp48);
}

PPC_FUNC(NativeSvc_StepCursorWrap) {
  menu_input_detail::ForwardStep(ctx, base, addr::NativeSvc_StepCursorWrap, addr::NativeSvc_StepByInput48, 0);
}

PPC_FUNC(NativeSvc_StepCursorClamp) {
  menu_input_detail::ForwardStep(ctx, base, addr::NativeSvc_StepCursorClamp, addr::NativeSvc_StepByInput48, 1);
}

PPC_FUNC(NativeSvc_ReadSideInput) { ctx.r3.u64 = menu_input_detail::SidesInput(base, uint8_t(ctx.r3.u32)); }

PPC_FUNC(NativeSvc_ReadInputAll) {
  namespace d = menu_input_detail;
  const uint16_t value = d::SidesInput(base, uint8_t(ctx.r3.u32));
  ctx.r3.u64 = uint16_t(value | vela::Load16(base, GA(d::kSharedButtons)) |
                        (vela::Load16(base, GA(d::kSharedDirections)) & d::kDirectionBits));
}

PPC_FUNC(NativeSvc_TestSide0Buttons) {
  ctx.r3.u64 = vela::Load32(base, GA(menu_input_detail::kSides[0].buttons)) & (ctx.r3.u32 & 0xFFFF);
}

PPC_FUNC(NativeSvc_ToDoubleByteText) {
  namespace d = menu_input_detail;
  uint32_t source = ctx.r3.u32, out = ctx.r4.u32;
  for (uint8_t c = vela::Load8(base, source); c != 0; c = vela::Load8(base, source)) {
    if (c & d::kTwoByteLead) {
      source += 2;
      continue;
    }
    const uint32_t wide = vela::Load32(base, GA(d::kWideCharacters) + 4 * uint32_t(int32_t(c) - d::kFirstCode));
    vela::Store8(base, out, vela::Load8(base, wide));
    vela::Store8(base, out + 1, vela::Load8(base, wide + 1));
    out += 2;
    ++source;
  }
  vela::Store8(base, out, 0);
}

PPC_FUNC(NativeSvc_SoundControlFF06) {
  menu_input_detail::SoundControl(ctx, base, addr::NativeSvc_SoundControlFF06, addr::SoundCmd_SendFF06);
}

PPC_FUNC(NativeSvc_SoundControlFF07) {
  menu_input_detail::SoundControl(ctx, base, addr::NativeSvc_SoundControlFF07, addr::SoundCmd_SendFF07);
}

}  // namespace guest
