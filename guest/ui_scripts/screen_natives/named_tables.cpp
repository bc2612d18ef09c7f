// The script natives on the screen sets' named tables: value tables (a list of words) and keyed tables (key and value
// pairs), found by the hash of their names in the maps of the UI root's screen stack; reading them, and handing the
// value of an entry picked by key or at random on to a trigger.
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"
#include "guest/ui_scripts/screen_natives/tasks/tasks.h"

namespace guest {

namespace screen_natives {

namespace {

constexpr uint32_t kTableEntries = 4, kEntryValue = 4;
constexpr uint32_t kTriggerMode0 = 0, kTriggerMode2 = 2;

// A table of the screen stack's value-table or keyed-table map, 0 (logged) when there is no stack or the map has no
// table of the name; the map lookup logs a missing name itself.
uint32_t FindTable(Caller& call, const uint8_t* base, uint32_t lookup, uint32_t name) {
  const uint32_t stack = RootStack(call, base);
  if (stack == 0) {
    LogA(call, kUnplacedMessage);
    return 0;
  }
  const uint32_t table = call(lookup, {stack, name});
  if (table == 0) LogChannel(call, kUnplacedMessage, name);
  return table;
}

// The value word of a keyed-table entry; an index outside the table is logged and gives 0.
uint32_t KeyedValueAt(Caller& call, const uint8_t* base, uint32_t table, int32_t index) {
  const int32_t count = int32_t(call(addr::ScriptValue_ArrayCount, {table}));
  if (index < 0 || index >= count) {
    LogA(call, kUnplacedMessage, uint32_t(index));
    return 0;
  }
  const uint32_t entry = call(addr::DynArray_At, {vela::Load32(base, table + kTableEntries), uint32_t(index)});
  return vela::Load32(base, entry + kEntryValue);
}

// The value of the first entry of the keyed table whose key matches, 0 (logged) when none does.
uint32_t KeyedValueOf(Caller& call, const uint8_t* base, uint32_t name, uint32_t key) {
  const uint32_t table = FindTable(call, base, addr::UIScript_LookupOrWarnC, name);
  if (table == 0) return 0;
  const int32_t index = int32_t(call(addr::DynArray_IndexOfWord, {table, key}));
  if (index == -1) {
    LogChannel(call, kUnplacedMessage, call(addr::FormatIntTemp, {key}));
    return 0;
  }
  const uint32_t value = KeyedValueAt(call, base, table, index);
  if (value == 0) LogChannel(call, kUnplacedMessage);
  return value;
}

// The trigger: the engine's cue start service, whose answer is dropped.
void Trigger(Caller& call, const uint8_t* base, uint32_t value, uint32_t mode) {
  call(addr::ReturnMinusOne, {value, 0, 0, mode}, {double(vela::LoadFloat(base, GA(kOneFloat)))});
}

}  // namespace


namespace {

void TriggerByKey(vela::PPCContext& ctx, uint8_t* base, uint32_t mode) {
  const uint32_t name = ctx.r3.u32, key = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, kUnplacedRoutine);
  const uint32_t value = KeyedValueOf(call, base, name, key);
  if (value != 0) Trigger(call, base, value, mode);
}

void TriggerRandom(vela::PPCContext& ctx, uint8_t* base, uint32_t mode) {
  const uint32_t name = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, kUnplacedRoutine);
  const uint32_t table = FindTable(call, base, addr::UIScript_LookupOrWarnC, name);
  if (table == 0) return;
  const int32_t n = int32_t(call(addr::ScriptValue_ArrayCount, {table}));
  if (n == 0) {
    LogChannel(call, kUnplacedMessage);
    return;
  }
  // The game's random integer from 0 to n - 1.
  ctx.r3.u64 = 0;
  ctx.r4.u64 = uint32_t(WrapSub(n, 1));
  Random_IntBetween(ctx, base);
  const int32_t index = ctx.r3.s32;
  const uint32_t value = KeyedValueAt(call, base, table, index);
  if (value == 0) {
    LogChannel(call, kUnplacedMessage);
    return;
  }
  Trigger(call, base, value, mode);
}

}  // namespace

}  // namespace screen_natives

namespace sn = screen_natives;

PPC_FUNC(ValueTable_GetEntry) {
  const uint32_t name = ctx.r3.u32, index = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t table = sn::FindTable(call, base, addr::UIScript_LookupOrWarnA, name);
  uint32_t value = 0;
  if (table != 0) {
    value = call(addr::UIEngine_GetTableEntry, {table, index});
    if (value == 0) sn::LogChannel(call, sn::kUnplacedMessage, index);
  }
  ctx.r3.u64 = value;
}

PPC_FUNC(ValueTable_Count) {
  const uint32_t name = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t table = sn::FindTable(call, base, addr::UIScript_LookupOrWarnA, name);
  ctx.r3.u64 = table == 0 ? 0 : call(addr::ScriptValue_ArrayCount, {table});
}

PPC_FUNC(KeyedTable_GetValueAt) {
  const uint32_t name = ctx.r3.u32;
  const int32_t index = ctx.r4.s32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t table = sn::FindTable(call, base, addr::UIScript_LookupOrWarnC, name);
  uint32_t value = 0;
  if (table != 0) {
    value = sn::KeyedValueAt(call, base, table, index);
    if (value == 0) sn::LogChannel(call, sn::kUnplacedMessage, uint32_t(index));
  }
  ctx.r3.u64 = value;
}

PPC_FUNC(ScriptValue_GetTableEntry) {
  const uint32_t table = ctx.r3.u32;
  const int32_t index = ctx.r4.s32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  ctx.r3.u64 = sn::KeyedValueAt(call, base, table, index);
}


PPC_FUNC(KeyedTable_TriggerByKey) { sn::TriggerByKey(ctx, base, sn::kTriggerMode0); }
PPC_FUNC(KeyedTable_TriggerByKeyMode2) { sn::TriggerByKey(ctx, base, sn::kTriggerMode2); }
PPC_FUNC(KeyedTable_TriggerRandom) { sn::TriggerRandom(ctx, base, sn::kTriggerMode0); }
PPC_FUNC(KeyedTable_TriggerRandomMode2) { sn::TriggerRandom(ctx, base, sn::kTriggerMode2); }

PPC_FUNC(TopScreen_TriggerKeyedEntry) {
  const uint32_t name = ctx.r3.u32, key = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t value = sn::KeyedValueOf(call, base, name, key);
  if (value == 0) return;
  const uint32_t top = sn::TopScreen(call, base);
  if (top != 0) call(addr::UIElement_TriggerOn, {top, value});
}

}  // namespace guest
