// The arcade program's menu helpers: confirm tests on the per-side input records, cursor and value
// steppers by the direction nibble, the button set-up rows of one side, the menu backdrop, and the two
// screen exits.
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/setup/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace menus_detail {

using namespace arcade::fight;

// The per-side input records.
inline constexpr uint32_t kSideRecords = 0x83CD62F0u, kSideRecordSize = 156;
inline constexpr uint32_t kRecordKind = 0x00, kRecordPressed = 0x10, kRecordRepeat = 0x1C;
inline constexpr uint32_t kSecondConfirmKind = 2;
// The second mask contains the first (0x280 is 0x200 + 0x80), so a record of kind 2 accepts either
// bit as a confirm.
inline constexpr uint32_t kConfirm = 0x80, kConfirmBoth = 0x280;
inline constexpr uint32_t kNibble = 0x000F;
inline constexpr uint32_t kUp = 8, kDown = 4, kLeft = 2, kRight = 1;
// Step tests only the clamp and silent bits. The third is passed on to Menu_StepLeftRight by
// Menu_StepValueAlt.
inline constexpr uint32_t kClamp = 1, kSilent = 2, kSound66 = 4;

inline uint32_t Record(uint32_t n) { return GA(kSideRecords) + kSideRecordSize * n; }

// Moves `value` down on `less` and up on `more` (each only on that exact nibble), wrapping or clamping.
uint32_t Step(Caller& call, uint32_t nibble, int32_t value, int32_t count, uint32_t flags, uint32_t less,
              uint32_t more, uint32_t sound) {
  // A step stopped by the clamp makes no sound, since the value did not move; a step that wraps
  // does.
  const auto sound_unless = [&](bool skipped) {
    if (!skipped && (flags & kSilent) == 0) call(sound);
  };
  if (nibble == less) {
    bool skipped = false;
    // With a count of 9, stepping down from 0 gives 8, or stays at 0 when clamping.
    if (--value < 0) {
      if (flags & kClamp) {
        value = 0;
        skipped = true;
      } else {
        value = count - 1;
      }
    }
    sound_unless(skipped);
  }
  if (nibble == more) {
    bool skipped = false;
    // With a count of 9, stepping up from 8 gives 0, or stays at 8 when clamping.
    if (++value >= count) {
      if (flags & kClamp) {
        value = count - 1;
        skipped = true;
      } else {
        value = 0;
      }
    }
    sound_unless(skipped);
  }
  return uint32_t(value);
}

// A confirm newly pressed on record `n` by the record's kind.
bool ConfirmOn(Caller& call, uint8_t* base, uint32_t n) {
  // The mask depends on the kind of this very record, so two sides of different kinds are each
  // tested against their own buttons.
  const uint32_t mask = call(addr::SideRecord_ValueByKind, {n});
  return (vela::Load32(base, Record(n) + kRecordPressed) & mask) != 0;
}

// Record 1 is asked only when record 0 has no confirm, and the sound is played once even if both
// sides press together.
uint64_t Confirm(Caller& call, uint8_t* base, bool sound, uint32_t sound_routine) {
  if (!ConfirmOn(call, base, 0) && !ConfirmOn(call, base, 1)) return 0;
  if (sound) call(sound_routine);
  return 1;
}

// The button set-up.
inline constexpr uint32_t kRows = 0x83C19BF8u, kRowCount = 9;
// The cursor has nine rows: 0 to 5 edit the button bytes, 6 toggles the event bit and 7 restores
// the defaults. Row 8 can be reached, but ButtonConfig_RunSide does nothing on it.
inline constexpr uint32_t kSetupRecord = 0x83CD5158u, kSetupSideSize = 8, kButtonRows = 6, kButtonValues = 8;
inline constexpr uint32_t kEventMask = 0x83CD516Eu;
inline constexpr uint8_t kEventRow = 6, kDefaultsRow = 7;
// Covers the whole 8-byte side record: the first six bytes give each button its own value, and the
// last two lie beyond the button rows.
inline constexpr uint8_t kDefaults[kSetupSideSize] = {0, 1, 2, 3, 4, 5, 3, 0};
inline constexpr uint64_t kSetupEventLevel = 8;

// The backdrop and the exits.
inline constexpr uint16_t kMenuVideo4E = 0x12CF, kMenuVideo54 = 0x4570, kMenuDisplay = 0xC000, kMenuBackground = 0x0011;
inline constexpr uint16_t kPlaneY = 0x0020;
inline constexpr uint16_t kExitTask = 0x0C1C;
inline constexpr uint32_t kNativeCleared[] = {0x83CA07CAu, 0x83CA07CBu, 0x83CA07CEu, 0x83CA07CFu,
                                              0x83CA07D2u, 0x83CA07D3u, 0x83CA07D6u, 0x83CA07D7u};
inline constexpr uint16_t kSetupMenuState = 5;

}  // namespace menus_detail

PPC_FUNC(SideRecord_ValueByKind) {
  using namespace menus_detail;
  // Only the low byte of the argument counts, and it is taken as signed.
  const uint32_t n = uint32_t(int32_t(int8_t(ctx.r3.u32)));
  ctx.r3.u64 = vela::Load32(base, Record(n) + kRecordKind) == kSecondConfirmKind ? kConfirmBoth : kConfirm;
}

PPC_FUNC(Menu_ConfirmPressed) {
  Caller call(ctx, base, addr::Menu_ConfirmPressed);
  StackFrame<0x60> frame(ctx, base);
  const bool sound = ctx.r3.u32 != 0;
  ctx.r3.u64 = menus_detail::Confirm(call, base, sound, addr::SoundCmd_Send67);
}

// Differs from Menu_ConfirmPressed only in the sound routine it hands to Confirm.
PPC_FUNC(Menu_ConfirmPressedAlt) {
  Caller call(ctx, base, addr::Menu_ConfirmPressedAlt);
  StackFrame<0x60> frame(ctx, base);
  const bool sound = ctx.r3.u32 != 0;
  ctx.r3.u64 = menus_detail::Confirm(call, base, sound, addr::SoundCmd_Send69);
}

// The record index is a side: 0 or 1 (another reads the data past the two sides' records, as the game does).
PPC_FUNC(Menu_SideConfirmPressed) {
  using namespace menus_detail;
  Caller call(ctx, base, addr::Menu_SideConfirmPressed);
  StackFrame<0x60> frame(ctx, base);
  const bool sound = ctx.r3.u32 != 0;
  const uint32_t n = ctx.r4.u32;
  const bool pressed = ConfirmOn(call, base, n);
  if (pressed && sound) call(addr::SoundCmd_Send67);
  ctx.r3.u64 = pressed ? 1 : 0;
}

PPC_FUNC(Menu_StepByteValue) {
  Caller call(ctx, base, addr::Menu_StepByteValue);
  StackFrame<0x60> frame(ctx, base);
  // Copied before the first call, because its argument and its result go through the same
  // registers that brought the value in.
  const uint32_t value = ctx.r3.u32, count = ctx.r4.u32;
  const uint32_t input = call(addr::NativeSvc_ReadScratch, {ctx.r5.u32 & 0xFF});
  ctx.r3.u64 = call(addr::Menu_StepLeftRight, {input & 0xFFFF, value, count, 0});
}

PPC_FUNC(Menu_StepValueAlt) {
  Caller call(ctx, base, addr::Menu_StepValueAlt);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t value = ctx.r3.u32, count = ctx.r4.u32;
  const uint32_t input = call(addr::NativeSvc_ReadScratch, {ctx.r5.u32 & 0xFF});
  // Same path as Menu_StepByteValue, but with the kSound66 flag in place of 0.
  ctx.r3.u64 = call(addr::Menu_StepLeftRight, {input & 0xFFFF, value, count, menus_detail::kSound66});
}

PPC_FUNC(Menu_MoveCursorByInput) {
  using namespace menus_detail;
  Caller call(ctx, base, addr::Menu_MoveCursorByInput);
  StackFrame<0x60> frame(ctx, base);
  // Up lowers the cursor and down raises it. The nibble must match exactly, so a diagonal such as
  // 0xA (up with left) moves nothing.
  ctx.r3.u64 = S(int32_t(Step(call, ctx.r3.u32 & kNibble, int32_t(ctx.r4.u32), int32_t(ctx.r5.u32), ctx.r6.u32, kUp,
                              kDown, addr::SoundCmd_Send66)));
}

// One frame of side r3's rows on the button set-up screen.
PPC_FUNC(ButtonConfig_RunSide) {
  using namespace menus_detail;
  Caller call(ctx, base, addr::ButtonConfig_RunSide);
  StackFrame<0x60> frame(ctx, base);
  // Only the lowest bit is kept, so the record, row and setup addresses below stay within the two
  // sides.
  const uint32_t side = ctx.r3.u32 & 1;
  const uint32_t record = Record(side);
  // A direction in either the pressed or the repeat word counts. They are merged before the exact
  // match, so up in one and left in the other moves neither the cursor nor a value.
  const uint32_t input =
      (vela::Load32(base, record + kRecordPressed) | vela::Load16(base, record + kRecordRepeat)) & kNibble;
  const uint32_t row_at = GA(kRows) + side;
  // The flags are 0, so the cursor wraps: up from row 0 leads to row 8. The new row is stored at
  // once, and the branches below act on it in the same pass.
  const int8_t row = int8_t(call(addr::Menu_MoveCursorByInput,
                                 {input, S(int8_t(vela::Load8(base, row_at))), kRowCount, 0}));
  vela::Store8(base, row_at, uint8_t(row));
  const uint32_t bytes = GA(kSetupRecord) + kSetupSideSize * side;
  // The row is signed, and the lower bound keeps a negative one from writing in front of the
  // side's bytes.
  if (row >= 0 && row < int8_t(kButtonRows)) {
    const uint32_t at = bytes + uint32_t(row);
    vela::Store8(base, at, uint8_t(call(addr::Menu_StepLeftRight, {input, vela::Load8(base, at), kButtonValues, 0})));
  } else if (row == kEventRow) {
    // Menu_SideConfirmPressed plays its own sound, so the separate one below is only for a toggle
    // by left or right. A confirm and a direction in the same pass toggle once.
    bool toggle = call(addr::Menu_SideConfirmPressed, {1, side}) != 0;
    if (!toggle && (input == kRight || input == kLeft)) {
      call(addr::SoundCmd_Send68);
      toggle = true;
    }
    if (toggle) {
      // Flips this side's bit and leaves the other's: for side 1, a mask of 1 becomes 3. The event
      // is raised only when the bit has just turned on.
      const uint8_t mask = uint8_t(vela::Load8(base, GA(kEventMask)) ^ (1u << side));
      vela::Store8(base, GA(kEventMask), mask);
      if (mask & (1u << side)) call(addr::EventFlag_Raise, {side, kSetupEventLevel});
    }
  } else if (row == kDefaultsRow) {
    if (call(addr::Menu_SideConfirmPressed, {1, side}) != 0) {
      for (uint32_t i = 0; i < kSetupSideSize; ++i) vela::Store8(base, bytes + i, kDefaults[i]);
      // The mask lies outside the side records, so the loop above does not reset it. Only this
      // side's bit is cleared: for side 1, a mask of 3 becomes 1. No event is raised here.
      vela::Store8(base, GA(kEventMask), uint8_t(vela::Load8(base, GA(kEventMask)) & ~(1u << side)));
    }
  }
}

PPC_FUNC(MenuBackdrop_Reset) {
  using namespace menus_detail;
  Caller call(ctx, base, addr::MenuBackdrop_Reset);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram_at = vela::Load32(base, GA(arcade::work_ram::kBaseWord));
  // A5 gets the work RAM address before the Ram accessor is built from these registers.
  arc.SetA(5, ram_at);
  const Ram ram(arc, base);
  ram.Set16(ram::kVideoWord4E, kMenuVideo4E);
  ram.Set16(ram::kVideoWord54, kMenuVideo54);
  ram.Set16(ram::kVideoWord56, 0);
  ram.Set16(ram::kDisplayFlags, kMenuDisplay);
  call(addr::FighterArt_ApplyState, {1});
  ram.Set16(ram::kBackground, kMenuBackground);
  call(addr::ObjSystem_Reset);
  call(addr::Fight_ApplyGlobal49A);
  // The plane is moved to x 0 and y 0x20, with A6 pointing at it, before the background update
  // runs.
  const uint32_t plane = ram.at() + ram::kBackdrop;
  arc.SetA(6, plane);
  vela::Store16(base, plane + 0x08, 0);
  vela::Store16(base, plane + 0x0C, kPlaneY);
  ram.Set16(ram::kDisplayWord34, 0);
  ram.Set16(ram::kDisplayWord36, 0);
  call(addr::BackgroundPlanes_Update21);
  call(addr::Match_SumWord49A);
}

// Advances at most one step per call, so it has to be called repeatedly: the first call starts the
// task, later ones wait for it, and the clean-up runs in the call after the wait has ended.
PPC_FUNC(Menu_RunExitSequence) {
  using namespace menus_detail;
  Caller call(ctx, base, addr::Menu_RunExitSequence);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  switch (ram.U16(ram::kSubSubState)) {
    case 0:
      ram.Set16(ram::kSubSubState, 1);
      // Set before the push. Despite its name, a nonzero value means the task is still awaited,
      // and step 1 moves on when the byte reads 0.
      ram.Set8(ram::kTaskDone, 1);
      // By the queue's request format, the high byte 0x0C is the byte offset of the task routine,
      // the low byte 0x1C its first parameter, and the 2 in D1 its second.
      arc.SetDW(0, kExitTask);
      arc.SetDL(1, 2);
      call(addr::TaskQueue_Push);
      break;
    case 1:
      if (ram.U8(ram::kTaskDone) == 0) ram.Set16(ram::kSubSubState, 2);
      break;
    case 2:
      call(addr::NativeSvc_ResetWindows);
      call(addr::ObjSystem_Reset);
      call(addr::Arcade_ClearVideoRam);
      // Clears the twelve words from 0x16 down to 0. The counter is signed so that it can pass
      // below 0 and end the loop.
      for (int32_t word = 0x16; word >= 0; word -= 2) ram.Set16(uint32_t(word), 0);
      call(addr::FramePump_Run, {1});
      call(addr::NativeSvc_SetPointerPair);
      call(addr::Screen_SetUpStage20);
      break;
    default:
      break;
  }
}

PPC_FUNC(Menu_EnterNativeScreen) {
  using namespace menus_detail;
  Caller call(ctx, base, addr::Menu_EnterNativeScreen);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // The word selects the stage: 0 clears the screen and sets the task's continuation, 1 does
  // nothing, and any higher value hands control back to the setup menu's state.
  switch (ram.U16(ram::kCountdown12)) {
    case 0:
      call(addr::Arcade_ClearVideoRam);
      // Two adjacent bytes out of every four are cleared, and the two between the pairs are left
      // as they are.
      for (uint32_t at : kNativeCleared) vela::Store8(base, GA(at), 0);
      call(addr::NativeSvc_EmptyStub);
      ram.Set16(ram::kVideoWord4E, 0);
      call(addr::Task_SetContinuation, {GA(addr::FrontEnd_Continuation)});
      break;
    case 1:
      break;
    default:
      ram.Set8(ram::kFlowWait, 0);
      // The sub-state is set together with a sub-sub-state of 0, so the state it selects begins at
      // its first step.
      ram.Set16(ram::kSubState, kSetupMenuState);
      ram.Set16(ram::kSubSubState, 0);
      break;
  }
}

}  // namespace guest
