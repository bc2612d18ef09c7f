// The per-frame controller state of the user interface: each update turns the platform layer's buttons of the
// four pads into held, pressed and released words and, through each pad's action map, into 64-bit action
// masks. Button slot k of the map stands for button bit k and lists up to four action numbers; actions below
// 15 are the system's, 15 and above the game's.
#include <algorithm>

#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/input/routines.h"

namespace guest {

namespace input_state_detail {

constexpr uint32_t kLockWords = 0x848182D0u;
constexpr uint32_t kReleasedWords = 0x848182E0u;
constexpr uint32_t kPressedWords = 0x848182F0u;
constexpr uint32_t kHeldWords = 0x84818300u;
constexpr uint32_t kGameActionTable = 0x84818310u;
constexpr uint32_t kGameActionCount = 0x84818314u;
constexpr uint32_t kPadRecords = 0x84818318u;

constexpr uint32_t kButtonKeyCount = 0x83A4EF5Cu;
constexpr uint32_t kButtonKeyTable = 0x83A4EF60u;
constexpr uint32_t kBuiltInActionTable = 0x83A4EEE8u;
constexpr uint32_t kBuiltInActionCount = 15;

constexpr uint32_t kPads = 4;
constexpr uint32_t kPadRecordSize = 416;
constexpr uint32_t kSlots = 19;
constexpr uint32_t kListCapacity = 4;
constexpr uint32_t kCounts = 304;
constexpr uint32_t kHeldActions = 384, kPressedActions = 392, kReleasedActions = 400, kTakenActions = 408;
constexpr uint32_t kFirstGameAction = 15;

// The bit each of the 14 platform buttons of a pad sets, by button code 32p + c.
constexpr uint32_t kButtonBits[14] = {0x0008, 0x0010, 0x0002, 0x0004, 0x0080, 0x0100, 0x0200,
                                      0x0400, 0x0800, 0x1000, 0x0020, 0x0040, 0x2000, 0x4000};

uint32_t PadWord(uint32_t table, uint32_t pad) { return GA(table + 4 * pad); }
uint32_t PadRecord(uint32_t pad) { return GA(kPadRecords + kPadRecordSize * pad); }
bool ValidPad(uint32_t pad) { return pad < kPads; }  // negative pads compare as large

uint32_t Count(const uint8_t* base, uint32_t record, uint32_t slot) {
  return vela::Load32(base, record + kCounts + 4 * slot);
}
void SetCount(uint8_t* base, uint32_t record, uint32_t slot, uint32_t n) {
  vela::Store32(base, record + kCounts + 4 * slot, n);
}
uint32_t Entry(uint32_t record, uint32_t slot, uint32_t j) { return record + 16 * slot + 4 * j; }

// The mask bit of an action number: none when bit 6 is set.
uint64_t ActionBit(uint32_t action) { return (action & 64) ? 0 : uint64_t(1) << (action & 63); }

// The first entry of an 8-byte {key, value} table whose key matches, or -1.
uint32_t FindKey(const uint8_t* base, uint32_t key, uint32_t table, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (vela::Load32(base, table + 8 * i) == key) return vela::Load32(base, table + 8 * i + 4);
  }
  return UINT32_MAX;
}

// The button slot of a button key, or -1.
uint32_t ButtonSlot(const uint8_t* base, uint32_t key) {
  return FindKey(base, key, GA(kButtonKeyTable), vela::Load32(base, GA(kButtonKeyCount)));
}

// The index-th entry of the slot's list that is a system action (or a game action), else 0.
uint32_t NthOfGroup(const uint8_t* base, uint32_t key, uint32_t index, uint32_t pad, bool game) {
  if (!ValidPad(pad)) return 0;
  const uint32_t slot = ButtonSlot(base, key);
  if (slot == UINT32_MAX || slot >= kSlots) return 0;
  const uint32_t record = PadRecord(pad);
  const uint32_t n = Count(base, record, slot);
  uint32_t found = 0;
  for (uint32_t j = 0; j < n && j < kListCapacity; ++j) {
    const uint32_t action = vela::Load32(base, Entry(record, slot, j));
    if ((action >= kFirstGameAction) != game) continue;
    if (found == index) return action;
    ++found;
  }
  return 0;
}

}  // namespace input_state_detail

namespace isd = input_state_detail;

PPC_FUNC(KeyTable_Find) {
  ctx.r3.u64 = S(int32_t(isd::FindKey(base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32)));
}

PPC_FUNC(InputState_GetPressedButtons) {
  const uint32_t pad = ctx.r3.u32;
  ctx.r3.u64 = isd::ValidPad(pad) ? vela::Load32(base, isd::PadWord(isd::kPressedWords, pad)) : 0;
}

PPC_FUNC(InputState_GetReleasedButtons) {
  const uint32_t pad = ctx.r3.u32;
  ctx.r3.u64 = isd::ValidPad(pad) ? vela::Load32(base, isd::PadWord(isd::kReleasedWords, pad)) : 0;
}

PPC_FUNC(InputState_GetHeldButtons) {
  const uint32_t pad = ctx.r3.u32;
  ctx.r3.u64 = isd::ValidPad(pad) ? vela::Load32(base, isd::PadWord(isd::kHeldWords, pad)) : 0;
}

PPC_FUNC(InputState_GetPressedActions) {
  const uint32_t pad = ctx.r3.u32;
  ctx.r3.u64 = isd::ValidPad(pad) ? vela::Load64(base, isd::PadRecord(pad) + isd::kPressedActions) : 0;
}

PPC_FUNC(InputState_GetReleasedActions) {
  const uint32_t pad = ctx.r3.u32;
  ctx.r3.u64 = isd::ValidPad(pad) ? vela::Load64(base, isd::PadRecord(pad) + isd::kReleasedActions) : 0;
}

PPC_FUNC(InputState_GetHeldActions) {
  const uint32_t pad = ctx.r3.u32;
  ctx.r3.u64 = isd::ValidPad(pad) ? vela::Load64(base, isd::PadRecord(pad) + isd::kHeldActions) : 0;
}

// InputState_ConsumeActions(pad, mask): the actions of the mask count as taken until the next update.
PPC_FUNC(InputState_ConsumeActions) {
  const uint32_t pad = ctx.r3.u32;
  const uint64_t mask = ctx.r4.u64;
  if (!isd::ValidPad(pad)) return;
  const uint32_t record = isd::PadRecord(pad);
  vela::Store64(base, record + isd::kTakenActions, vela::Load64(base, record + isd::kTakenActions) | mask);
  for (uint32_t field : {isd::kHeldActions, isd::kPressedActions, isd::kReleasedActions}) {
    vela::Store64(base, record + field, vela::Load64(base, record + field) & ~mask);
  }
}

// InputAction_FromName(key): the game's own table first, then the built-in one; 0 when neither has the key.
PPC_FUNC(InputAction_FromName) {
  const uint32_t key = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::InputAction_FromName);
  const uint32_t game_count = vela::Load32(base, GA(isd::kGameActionCount));
  uint32_t action = UINT32_MAX;
  if (game_count != 0) {
    action = isd::FindKey(base, key, vela::Load32(base, GA(isd::kGameActionTable)), game_count);
  }
  if (action == UINT32_MAX) {
    action = isd::FindKey(base, key, GA(isd::kBuiltInActionTable), isd::kBuiltInActionCount);
  }
  if (action == UINT32_MAX) {
    call(addr::FormatIntTemp, {key});  // for a message the build leaves out
    action = 0;
  }
  ctx.r3.u64 = action;
}

// ActionList_Add(record, slot, action): appends the action unless the list holds it already. A full list of
// four takes no fifth action.
PPC_FUNC(ActionList_Add) {
  const uint32_t record = ctx.r3.u32, slot = ctx.r4.u32, action = ctx.r5.u32;
  if (slot >= isd::kSlots) return;
  const uint32_t n = isd::Count(base, record, slot);
  for (uint32_t j = 0; j < n && j < isd::kListCapacity; ++j) {
    if (vela::Load32(base, isd::Entry(record, slot, j)) == action) return;
  }
  if (n >= isd::kListCapacity) return;
  vela::Store32(base, isd::Entry(record, slot, n), action);
  isd::SetCount(base, record, slot, n + 1);
}

// ActionList_DropGameActions(record, slot, game only): removes the game actions, or every action.
PPC_FUNC(ActionList_DropGameActions) {
  const uint32_t record = ctx.r3.u32, slot = ctx.r4.u32, game_only = ctx.r5.u32;
  if (slot >= isd::kSlots) return;
  if (game_only == 0) {
    isd::SetCount(base, record, slot, 0);
    return;
  }
  const uint32_t n = std::min(isd::Count(base, record, slot), isd::kListCapacity);
  uint32_t kept = 0;
  for (uint32_t j = 0; j < n; ++j) {
    const uint32_t action = vela::Load32(base, isd::Entry(record, slot, j));
    if (action >= isd::kFirstGameAction) continue;
    vela::Store32(base, isd::Entry(record, slot, kept++), action);
  }
  isd::SetCount(base, record, slot, kept);
}

// ActionList_Remove(record, slot, action): the first entry equal to the action goes; later ones move down.
PPC_FUNC(ActionList_Remove) {
  const uint32_t record = ctx.r3.u32, slot = ctx.r4.u32, action = ctx.r5.u32;
  if (slot >= isd::kSlots) return;
  const uint32_t n = std::min(isd::Count(base, record, slot), isd::kListCapacity);
  bool found = false;
  for (uint32_t j = 0; j < n; ++j) {
    if (!found && vela::Load32(base, isd::Entry(record, slot, j)) == action) found = true;
    if (found && j + 1 < n) {
      vela::Store32(base, isd::Entry(record, slot, j), vela::Load32(base, isd::Entry(record, slot, j + 1)));
    }
  }
  if (found) isd::SetCount(base, record, slot, n - 1);
}

// InputState_ResetPad(record): the action lists, their counts and the four masks, all but the spare word.
PPC_FUNC(InputState_ResetPad) {
  const uint32_t record = ctx.r3.u32;
  for (uint32_t offset = 0; offset < 380; offset += 4) vela::Store32(base, record + offset, 0);
  for (uint32_t offset = isd::kHeldActions; offset < isd::kPadRecordSize; offset += 8) {
    vela::Store64(base, record + offset, 0);
  }
}

PPC_FUNC(PadState_DropAllGameActions) {
  const uint32_t record = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::PadState_DropAllGameActions);
  for (uint32_t k = 0; k < isd::kSlots; ++k) call(addr::ActionList_DropGameActions, {record, k, 1});
}

// InputState_MapButtonsToActions(record, held, pressed, released, lock): the four masks from the button words.
PPC_FUNC(InputState_MapButtonsToActions) {
  const uint32_t record = ctx.r3.u32;
  const uint32_t words[4] = {ctx.r4.u32, ctx.r5.u32, ctx.r6.u32, ctx.r7.u32};
  constexpr uint32_t kMasks[4] = {isd::kHeldActions, isd::kPressedActions, isd::kReleasedActions,
                                  isd::kTakenActions};
  uint64_t masks[4] = {};
  for (uint32_t k = 0; k < isd::kSlots; ++k) {
    const uint32_t n = std::min(isd::Count(base, record, k), isd::kListCapacity);
    for (uint32_t j = 0; j < n; ++j) {
      const uint64_t bit = isd::ActionBit(vela::Load32(base, isd::Entry(record, k, j)));
      for (int m = 0; m < 4; ++m) {
        if (words[m] & (1u << k)) masks[m] |= bit;
      }
    }
  }
  for (int m = 0; m < 4; ++m) vela::Store64(base, record + kMasks[m], masks[m]);
}

// InputAction_TakePress(action, pad): 1 once per press, which it then takes.
PPC_FUNC(InputAction_TakePress) {
  const uint32_t action = ctx.r3.u32, pad = ctx.r4.u32;
  if (!isd::ValidPad(pad)) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint64_t bit = isd::ActionBit(action);
  if ((vela::Load64(base, isd::PadRecord(pad) + isd::kPressedActions) & bit) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::InputAction_TakePress);
  call(addr::InputState_ConsumeActions, {pad, bit});
  ctx.r3.u64 = 1;
}

PPC_FUNC(InputAction_WasReleased) {
  const uint32_t action = ctx.r3.u32, pad = ctx.r4.u32;
  ctx.r3.u64 = isd::ValidPad(pad) &&
               (vela::Load64(base, isd::PadRecord(pad) + isd::kReleasedActions) & isd::ActionBit(action)) != 0;
}

PPC_FUNC(InputAction_IsHeld) {
  const uint32_t action = ctx.r3.u32, pad = ctx.r4.u32;
  ctx.r3.u64 = isd::ValidPad(pad) &&
               (vela::Load64(base, isd::PadRecord(pad) + isd::kHeldActions) & isd::ActionBit(action)) != 0;
}

// InputState_Update(): the button words and action masks of the four pads for this frame.
PPC_FUNC(InputState_Update) {
  StackFrame<0x70> frame(ctx, base);
  Caller call(ctx, base, addr::InputState_Update);
  for (uint32_t p = 0; p < isd::kPads; ++p) {
    const uint32_t record = isd::PadRecord(p);
    if (call(addr::Input_GetController, {p}) == 0) {
      for (uint32_t table : {isd::kHeldWords, isd::kPressedWords, isd::kReleasedWords, isd::kLockWords}) {
        vela::Store32(base, isd::PadWord(table, p), 0);
      }
      call(addr::InputState_ResetPad, {record});
      continue;
    }
    auto buttons = [&](uint32_t query) {
      uint32_t word = 0;
      for (uint32_t c = 0; c < 14; ++c) {
        if (call(query, {32 * p + c}) != 0) word |= isd::kButtonBits[c];
      }
      return word;
    };
    const uint32_t held = buttons(addr::Input_ReadButtonState);
    const uint32_t lock = vela::Load32(base, isd::PadWord(isd::kLockWords, p)) & ~held;
    vela::Store32(base, isd::PadWord(isd::kLockWords, p), lock);
    vela::Store32(base, isd::PadWord(isd::kHeldWords, p), held);
    const uint32_t pressed = buttons(addr::Input_WasButtonPressed) & ~lock;
    vela::Store32(base, isd::PadWord(isd::kPressedWords, p), pressed);
    const uint32_t released = buttons(addr::Input_WasButtonReleased);
    vela::Store32(base, isd::PadWord(isd::kReleasedWords, p), released);
    call(addr::InputState_MapButtonsToActions, {record, held, pressed, released, lock});
  }
}

// InputMap_Bind(button key, action, pad), InputMap_Unbind: add or remove the action in the button's list.
PPC_FUNC(InputMap_Bind) {
  const uint32_t key = ctx.r3.u32, action = ctx.r4.u32, pad = ctx.r5.u32;
  if (!isd::ValidPad(pad)) return;
  const uint32_t slot = isd::ButtonSlot(base, key);
  if (slot == UINT32_MAX) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::InputMap_Bind);
  call(addr::ActionList_Add, {isd::PadRecord(pad), slot, action});
}

PPC_FUNC(InputMap_UnbindGameActionsOfButton) {
  const uint32_t key = ctx.r3.u32, pad = ctx.r4.u32;
  if (!isd::ValidPad(pad)) return;
  const uint32_t slot = isd::ButtonSlot(base, key);
  if (slot == UINT32_MAX) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::InputMap_UnbindGameActionsOfButton);
  call(addr::ActionList_DropGameActions, {isd::PadRecord(pad), slot, 1});
}

PPC_FUNC(InputMap_Unbind) {
  const uint32_t key = ctx.r3.u32, action = ctx.r4.u32, pad = ctx.r5.u32;
  if (!isd::ValidPad(pad)) return;
  const uint32_t slot = isd::ButtonSlot(base, key);
  if (slot == UINT32_MAX) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::InputMap_Unbind);
  call(addr::ActionList_Remove, {isd::PadRecord(pad), slot, action});
}

PPC_FUNC(InputMap_ClearGameBindings) {
  const uint32_t pad = ctx.r3.u32;
  if (!isd::ValidPad(pad)) return;
  Caller call(ctx, base, addr::InputMap_ClearGameBindings);
  call.Tail(addr::PadState_DropAllGameActions, {isd::PadRecord(pad)});
}

PPC_FUNC(InputMap_GetSystemAction) {
  ctx.r3.u64 = isd::NthOfGroup(base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, false);
}

PPC_FUNC(InputMap_GetGameAction) {
  ctx.r3.u64 = isd::NthOfGroup(base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, true);
}

// PadState_RemoveActionEverywhere(record, action, game only): the action out of every button's list.
PPC_FUNC(PadState_RemoveActionEverywhere) {
  const uint32_t record = ctx.r3.u32, action = ctx.r4.u32, game_only = ctx.r5.u32;
  if (game_only != 0 && action < isd::kFirstGameAction) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::PadState_RemoveActionEverywhere);
  for (uint32_t k = 0; k < isd::kSlots; ++k) call(addr::ActionList_Remove, {record, k, action});
}

PPC_FUNC(InputMap_UnbindGameAction) {
  const uint32_t action = ctx.r3.u32, pad = ctx.r4.u32;
  if (!isd::ValidPad(pad)) return;
  Caller call(ctx, base, addr::InputMap_UnbindGameAction);
  call.Tail(addr::PadState_RemoveActionEverywhere, {isd::PadRecord(pad), action, 1});
}

}  // namespace guest
