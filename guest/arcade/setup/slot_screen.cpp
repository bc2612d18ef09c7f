// The slot screen: its per-frame driver over the native slot table, the step that stores the chosen slot
// operation's result, the message wait, the cursor search over the listed slots, and the start of the
// empty-table path.
#include <iterator>

#include "guest/arcade/fight/fight.h"
#include "guest/arcade/setup/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace slot_screen_detail {

using namespace arcade::fight;

// Drives the slot screen from a sub-state word in work RAM. Each run with the screen active scans
// the slot table into a mask of listed slots, then calls the handler for the sub-state. Storing a
// result picks a message, starts a 300-frame timer and hands over to the message wait, which goes
// back to slot picking when the message ends. The mask, cursor, timer and status byte are globals
// shared by these steps.
inline constexpr uint32_t kStatus = 0x83C19C02u, kTimer = 0x83C19C04u, kMask = 0x83C19C08u, kCursor = 0x83C19C0Cu;
inline constexpr uint32_t kSetupRecord = 0x83CD5158u;
inline constexpr uint32_t kActive = 0x10, kAssign = 0x12, kSlotSub = 0x14, kMessage = 0x16;
inline constexpr uint16_t kLeaveState = 3;
inline constexpr uint16_t kScanFailed = 0xFFFF;
inline constexpr uint8_t kScanFailedStatus = 12, kAssignBusy = 8, kUpdateBusy = 9;
inline constexpr uint16_t kMessageFrames = 300, kMessageSub = 5, kStoreSub = 4;
inline constexpr uint8_t kChainedMessage = 1, kFollowingMessage = 13, kEmptyMessage = 2;
inline constexpr uint32_t kSlots = 8;

inline uint8_t Status(uint8_t* base) { return vela::Load8(base, GA(kStatus)); }
inline void SetStatus(uint8_t* base, uint8_t v) { vela::Store8(base, GA(kStatus), v); }
inline void SetTimer(uint8_t* base, uint16_t v) { vela::Store16(base, GA(kTimer), v); }

// Bit n stands for slot n: a mask of 0x0005 lists slots 0 and 2.
inline bool Listed(uint8_t* base, int32_t slot) {
  return (vela::Load16(base, GA(kMask)) >> (uint32_t(slot) & 31) & 1) != 0;
}

}  // namespace slot_screen_detail

// Moves the cursor to another listed slot, trying slots of the same parity first, then the other
// one of its pair, then the lowest listed slot. With cursor 1 and only slot 4 listed, it tries 3,
// 5, 7 and 1, then 0 and 1, then scans up from 0 to 4. With an empty mask the cursor ends at 7.
PPC_FUNC(SlotScreen_NextListedSlot) {
  using namespace slot_screen_detail;
  const int32_t orig = int16_t(vela::Load16(base, GA(kCursor)));
  int32_t c = orig;
  const auto found = [&](bool exclude_orig) { return Listed(base, c) && (!exclude_orig || c != orig); };
  bool done = false;
  for (int i = 0; i < 4 && !done; ++i) {
    // Four steps of 2 modulo 8 come back to the start, so the pair step below begins from the
    // original slot.
    c = (c + 2) & 7;
    done = found(true);
  }
  for (int i = 0; i < 2 && !done; ++i) {
    c ^= 1;
    done = found(true);
  }
  if (!done) {
    c = -1;
    for (uint32_t i = 0; i < kSlots && !done; ++i) {
      ++c;
      // The original slot counts here, so the cursor can stay where it was.
      done = found(false);
    }
  }
  vela::Store16(base, GA(kCursor), uint16_t(c));
}

PPC_FUNC(SlotScreen_BeginIfEmpty) {
  using namespace slot_screen_detail;
  Arc arc(base);
  const Ram ram(arc, base);
  // Returns 0 in r3 and changes nothing if a slot is listed; otherwise it sets up the empty
  // message and returns 1.
  if (vela::Load16(base, GA(kMask)) != 0) {
    ctx.r3.u64 = 0;
    return;
  }
  ram.Set16(kSlotSub, 1);
  ram.Set16(kMessage, kEmptyMessage);
  SetStatus(base, kEmptyMessage);
  ctx.r3.u64 = 1;
}

PPC_FUNC(SlotScreen_StoreResult) {
  using namespace slot_screen_detail;
  Caller call(ctx, base, addr::SlotScreen_StoreResult);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  const bool assign = ram.U16(kAssign) != 0;
  const uint64_t cursor = S(int16_t(vela::Load16(base, GA(kCursor))));
  const int32_t r = int32_t(call(assign ? addr::SlotTable_Assign : addr::SlotTable_Update, {0, cursor}));
  // On -1 only the status changes. The sub-state stays, so the next run makes the same call again.
  if (r == -1) {
    SetStatus(base, assign ? kAssignBusy : kUpdateBusy);
    return;
  }
  ram.Set16(kSlotSub, kMessageSub);
  SetTimer(base, kMessageFrames);
  // Assigning gives message 4 for a result of 0 and 5 for other results; updating gives 6 and 7.
  const uint8_t message = uint8_t((assign ? 4 : 6) + (r != 0 ? 1 : 0));
  ram.Set16(kMessage, message);
  SetStatus(base, message);
}

PPC_FUNC(SlotScreen_WaitMessage) {
  using namespace slot_screen_detail;
  Caller call(ctx, base, addr::SlotScreen_WaitMessage);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  SetStatus(base, uint8_t(ram.U16(kMessage)));
  const uint16_t timer = uint16_t(vela::Load16(base, GA(kTimer)) - 1);
  SetTimer(base, timer);
  // A timer that has run out ends the message without polling the buttons, and a confirm skips the
  // cancel poll.
  const bool ends = timer == 0 || call(addr::Menu_ConfirmPressed, {1}) != 0 || call(addr::Menu_CancelPressed, {1}) != 0;
  if (!ends) return;
  // Message 1 is followed by message 13 with a full timer, still in this sub-state; the status
  // byte takes the new number on the next call.
  if (Status(base) == kChainedMessage) {
    ram.Set16(kMessage, kFollowingMessage);
    SetTimer(base, kMessageFrames);
  } else {
    SetStatus(base, 0);
    ram.Set16(kSlotSub, 0);
    ram.Set16(kMessage, 0);
  }
}

PPC_FUNC(SlotScreen_Run) {
  using namespace slot_screen_detail;
  Caller call(ctx, base, addr::SlotScreen_Run);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  if (ram.U16(kActive) == 0) {
    ram.Set16(ram::kSubState, kLeaveState);
    ram.Set16(kActive, 0);
    ram.Set16(kSlotSub, 0);
    ram.Set16(kMessage, 0);
    call(addr::ObjSystem_Reset);
    call(addr::NativeSvc_ResetWindows);
    call(addr::MenuBackdrop_Reset);
    return;
  }
  const uint16_t mask = uint16_t(call(addr::SlotTable_ScanBusy));
  vela::Store16(base, GA(kMask), mask);
  // A failed scan has all bits set and would list every slot, so the stored mask is replaced by 0.
  // Sub-state 0 then runs in this same call.
  if (mask == kScanFailed) {
    SetStatus(base, kScanFailedStatus);
    ram.Set16(kSlotSub, 0);
    vela::Store16(base, GA(kMask), 0);
  }
  static constexpr uint32_t kSubStates[] = {addr::MenuSlot_PickSlot,       addr::MenuSlot_ShowMessage,
                                            addr::MenuSlot_ConfirmFirst, addr::MenuSlot_ConfirmSecond,
                                            addr::SlotScreen_StoreResult,  addr::SlotScreen_WaitMessage,
                                            addr::MenuSlot_NoSlot};
  const uint16_t sub = ram.U16(kSlotSub);
  // A sub-state of 7 or more calls nothing.
  if (sub < std::size(kSubStates)) call(kSubStates[sub], {GA(kSetupRecord)});
}

}  // namespace guest
