// The remaining interface natives: two counted interface switches whose changes every screen of the current
// stack hears, a message box with a string-table text, the one binding of the session's picture array,
// music track 72 in place of track 60, and the ending view that opens in display slot 1 and closes again.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/audio/audio.h"
#include "guest/game/natives/natives.h"
#include "guest/game/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_interface_natives_detail {

// One counted switch: its count, its on and off event names and the words that keep their hashes.
struct Switch {
  uint32_t count;
  uint32_t guard;
  uint32_t on_hash, on_name;
  uint32_t off_hash, off_name;
};
constexpr Switch kSwitchA = {0x83A379A4u, 0x83C27A08u, 0x83C27A04u, 0x82008E90u, 0x83C27A00u, 0x82008E80u};
constexpr Switch kSwitchB = {0x83A379A8u, 0x83C27A14u, 0x83C27A10u, 0x82008EACu, 0x83C27A0Cu, 0x82008EA0u};

// Sends the switch's on or off event to every screen of the stack, hashing the names on first use; the
// count becomes the argument.
void SetSwitch(Caller& call, uint8_t* base, const Switch& s, uint32_t on) {
  const auto cached = [&](uint32_t bit, uint32_t hash, uint32_t name) {
    const uint32_t guard = guest_values::Word(base, s.guard);
    if ((guard & bit) != 0) return;
    guest_values::SetWord(base, s.guard, guard | bit);
    guest_values::SetWord(base, hash, call(addr::HashName, {GA(name)}));
  };
  cached(1, s.on_hash, s.on_name);
  cached(2, s.off_hash, s.off_name);
  call(addr::ScreenStack_Broadcast, {guest_values::Word(base, on != 0 ? s.on_hash : s.off_hash)});
  guest_values::SetWord(base, s.count, on);
}

void SetCount(uint8_t* base, const Switch& s, int32_t v) { guest_values::SetWord(base, s.count, uint32_t(v)); }
// The switch's count moved by one holder; the new count.
int32_t StepCount(uint8_t* base, const Switch& s, int32_t by) {
  const int32_t count = WrapAdd(guest_values::SignedWord(base, s.count), by);
  SetCount(base, s, count);
  return count;
}

constexpr uint32_t kSessionArray = 0x83C24DD0u, kDefaultPicture = 0x83C2356Cu;
constexpr uint32_t kTrack60 = 60, kTrack72 = 72;

constexpr uint32_t kDisplayObject = 0x847FAF4Cu;
constexpr uint32_t kBootStatus = 0x83E38260u;
constexpr uint32_t kGameState = 0x83C1A8B8u, kSlotRecords = 7976;
constexpr uint32_t kEndingSlot = 1;
constexpr uint32_t kSlotView = 348, kSlotHandle = 304;
constexpr uint32_t kNamedEntryHandle = 0x84819E14u;
constexpr uint32_t kViewTag = 254;

uint32_t Display(const uint8_t* base) { return guest_values::Word(base, kDisplayObject); }
uint32_t EndingSlotRecord(Caller& call, const uint8_t* base) {
  return call(addr::GameState_SlotRecord, {guest_values::Word(base, kGameState) + kSlotRecords, kEndingSlot});
}

}  // namespace game_interface_natives_detail

PPC_FUNC(UiToggleA_Set) {
  namespace d = game_interface_natives_detail;
  Caller call(ctx, base, addr::UiToggleA_Set);
  StackFrame<0x60> frame(ctx, base);
  d::SetSwitch(call, base, d::kSwitchA, ctx.r3.u32);
}

PPC_FUNC(UiToggleA_Push) {
  namespace d = game_interface_natives_detail;
  Caller call(ctx, base, addr::UiToggleA_Push);
  StackFrame<0x60> frame(ctx, base);
  const int32_t count = d::StepCount(base, d::kSwitchA, 1);
  if (count == 1) call(addr::UiToggleA_Set, {1});
}

PPC_FUNC(UiToggleA_Pop) {
  namespace d = game_interface_natives_detail;
  Caller call(ctx, base, addr::UiToggleA_Pop);
  StackFrame<0x60> frame(ctx, base);
  const int32_t count = d::StepCount(base, d::kSwitchA, -1);
  if (count == 0) call(addr::UiToggleA_Set, {0});
}

PPC_FUNC(UiToggleB_Set) {
  namespace d = game_interface_natives_detail;
  Caller call(ctx, base, addr::UiToggleB_Set);
  StackFrame<0x60> frame(ctx, base);
  d::SetSwitch(call, base, d::kSwitchB, ctx.r3.u32);
}

// Switch B is on with one holder and off from two on.
PPC_FUNC(UiToggleB_Push) {
  namespace d = game_interface_natives_detail;
  Caller call(ctx, base, addr::UiToggleB_Push);
  StackFrame<0x60> frame(ctx, base);
  const int32_t count = d::StepCount(base, d::kSwitchB, 1);
  if (count == 2) {
    call(addr::UiToggleB_Set, {0});
    d::SetCount(base, d::kSwitchB, 2);
  }
}

PPC_FUNC(UiToggleB_Pop) {
  namespace d = game_interface_natives_detail;
  Caller call(ctx, base, addr::UiToggleB_Pop);
  StackFrame<0x60> frame(ctx, base);
  const int32_t count = d::StepCount(base, d::kSwitchB, -1);
  if (count == 1) call(addr::UiToggleB_Set, {1});
}

PPC_FUNC(MessageBox_ShowTextId) {
  Caller call(ctx, base, addr::MessageBox_ShowTextId);
  StackFrame<0x60> frame(ctx, base);
  call(addr::MessageBox_ShowText, {call(addr::StringTable_GetText, {ctx.r3.u32})});
}

PPC_FUNC(SessionArray_Bind) {
  namespace d = game_interface_natives_detail;
  Caller call(ctx, base, addr::SessionArray_Bind);
  StackFrame<0x60> frame(ctx, base);
  if (guest_values::Word(base, d::kSessionArray) != 0) return;
  const uint32_t hash = ctx.r3.u32;
  const uint32_t view = call(addr::UIObject_GetField136, {call(addr::GetGameGlobal847FAF4C)});
  const uint32_t object = call(addr::UIScript_LookupOrWarnA, {view, hash});
  guest_values::SetWord(base, d::kSessionArray, object);
  if (object == 0) return;
  const uint32_t first = call(addr::DynArray_At, {vela::Load32(base, object + 4), 0});
  if (first != 0) guest_values::SetWord(base, d::kDefaultPicture, vela::Load32(base, first));
}

PPC_FUNC(Music_StartTrack72) {
  namespace d = game_interface_natives_detail;
  Caller call(ctx, base, addr::Music_StartTrack72);
  StackFrame<0x60> frame(ctx, base);
  call(addr::SoundBank_Free, {game_audio::MusicRecordAt(d::kTrack60)});
  call(addr::SoundCmd_StartSound, {d::kTrack72});
}

// r3 = the view's name, r4 = the hash of the entry to run; r5 is not used.
PPC_FUNC(EndingView_Open) {
  namespace d = game_interface_natives_detail;
  Caller call(ctx, base, addr::EndingView_Open);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t name = ctx.r3.u32, entry = ctx.r4.u32;
  call(addr::StatusObject_SetValue, {GA(d::kBootStatus), 1});
  call(addr::LoadingFrames_SetRoutine, {GACode(addr::TickFrame_Run)});
  call(addr::ActiveSlot_Set, {d::kEndingSlot});
  const uint32_t view = call(addr::View_LoadNamed, {d::Display(base), name, 0, d::kViewTag});
  const uint32_t record = d::EndingSlotRecord(call, base);
  vela::Store32(base, record + d::kSlotView, view);
  if (view != 0) call(addr::View_TagElements, {view, d::kViewTag});
  call(addr::NamedEntryTable_RenewHandle);
  vela::Store32(base, record + d::kSlotHandle, guest_values::Word(base, d::kNamedEntryHandle));
  call(addr::Display_SetViewEntry, {d::Display(base), d::kEndingSlot, view});
  call(addr::View_SelectTarget, {d::Display(base), d::kEndingSlot});
  call(addr::UiPendingFlag_Set, {0});
  call(addr::View_RunEntry, {entry});
  call(addr::LoadingFrames_SetRoutine, {0});
  call(addr::StatusObject_Clear, {GA(d::kBootStatus)});
}

// The released view is cleared from slot record 1, so that a second close does not release it again.
PPC_FUNC(EndingView_Close) {
  namespace d = game_interface_natives_detail;
  Caller call(ctx, base, addr::EndingView_Close);
  StackFrame<0x60> frame(ctx, base);
  call(addr::StatusObject_SetValue, {GA(d::kBootStatus), 1});
  const uint32_t record = d::EndingSlotRecord(call, base);
  const uint32_t view = vela::Load32(base, record + d::kSlotView);
  if (view != 0) {
    call(addr::Display_ReleaseView, {d::Display(base), view});
    vela::Store32(base, record + d::kSlotView, 0);
  }
  call(addr::View_SelectTarget, {d::Display(base), 0});
  call(addr::StatusObject_Clear, {GA(d::kBootStatus)});
}

}  // namespace guest
