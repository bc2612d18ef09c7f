// Named value lists (name hash and value pairs filled from the UI root's named entries), the name list
// resolver, the handle list's push-back and the search over 48-byte records by their key word.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/values/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace value_lists_detail {

// The owner of a named value list: the game's dynamic array of 8-byte pairs at +4 (count at its +0).
constexpr uint32_t kPairs = 4;
constexpr uint32_t kArrayCount = 0;
struct NamedValue {
  static constexpr uint32_t hash = 0;
  static constexpr uint32_t value = 4;
  static constexpr uint32_t size = 8;
};

// A guest standard vector of words held at owner +4: its first element at owner +8, its end at +12.
constexpr uint32_t kVectorAt = 4;
constexpr uint32_t kVectorFirst = 8;
constexpr uint32_t kVectorEnd = 12;

// A handle list's id (its low bits go into handles above the element index).
constexpr uint32_t kListId = 0;
constexpr uint32_t kIdMask = 63;
constexpr uint32_t kIdShift = 26;

// The 48-byte record array: first record at owner +0, count at +4, key word at record +4.
constexpr uint32_t kRecords = 0;
constexpr uint32_t kRecordCount = 4;
constexpr uint32_t kRecordKey = 4;
constexpr uint32_t kRecordSize = 48;

// The UI root pointer and its object of named entries.
constexpr uint32_t kUiRoot = 0x847FAF4Cu;
constexpr uint32_t kRootObject = 16;

// Debug texts of the game image.
constexpr uint32_t kMsgNoEntry = 0x82028D44u;
constexpr uint32_t kMsgBadIndex = 0x82028D70u;
constexpr uint32_t kMsgUnknownHash = 0x82028D9Cu;

void SetResult(vela::PPCContext& ctx, int32_t value) { ctx.r3.u64 = uint64_t(int64_t(value)); }

int32_t PairCount(const uint8_t* base, uint32_t owner) {
  return int32_t(vela::Load32(base, vela::Load32(base, owner + kPairs) + kArrayCount));
}

// Elements of the standard vector of words at owner +4 (0 when it has no storage).
int32_t VectorCount(const uint8_t* base, uint32_t owner) {
  const uint32_t first = vela::Load32(base, owner + kVectorFirst);
  if (first == 0) return 0;
  return int32_t(vela::Load32(base, owner + kVectorEnd) - first) / 4;
}

}  // namespace value_lists_detail

PPC_FUNC(ScreenValueList_Add) {
  namespace d = value_lists_detail;
  Caller call(ctx, base, addr::ScreenValueList_Add);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t owner = ctx.r3.u32;
  const uint32_t name = ctx.r4.u32;
  const uint32_t root = vela::Load32(base, guest_values::Word(base, d::kUiRoot) + d::kRootObject);
  const uint32_t value_at = call(addr::UIResource_FindOrCreate3, {root, name, ctx.r5.u32});
  const uint32_t value = vela::Load32(base, value_at);
  if (value == 0) {
    call(addr::DebugLogChannelPrint, {GA(d::kMsgNoEntry), name});
    d::SetResult(ctx, -2);
    return;
  }
  const uint32_t pair = frame.Local(0);
  const uint32_t hash = name != 0 ? call(addr::HashName, {name}) : 0;
  vela::Store32(base, pair + d::NamedValue::hash, hash);
  vela::Store32(base, pair + d::NamedValue::value, value);
  call(addr::DynArray_Append, {vela::Load32(base, owner + d::kPairs), pair});
  ctx.r3.u64 = 0;
}

PPC_FUNC(NamedValueList_ValueAt) {
  namespace d = value_lists_detail;
  Caller call(ctx, base, addr::NamedValueList_ValueAt);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t owner = ctx.r3.u32;
  const int32_t index = int32_t(ctx.r4.u32);
  if (index < 0 || index >= d::PairCount(base, owner)) {
    call(addr::DebugLogPrintA, {GA(d::kMsgBadIndex)});
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t pair = call(addr::DynArray_At, {vela::Load32(base, owner + d::kPairs), uint32_t(index)});
  ctx.r3.u64 = vela::Load32(base, pair + d::NamedValue::value);
}

PPC_FUNC(DynArray_IndexOfWord) {
  namespace d = value_lists_detail;
  Caller call(ctx, base, addr::DynArray_IndexOfWord);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t owner = ctx.r3.u32;
  const uint32_t hash = ctx.r4.u32;
  for (int32_t i = 0; i < d::PairCount(base, owner); ++i) {
    const uint32_t pair = call(addr::DynArray_At, {vela::Load32(base, owner + d::kPairs), uint32_t(i)});
    if (vela::Load32(base, pair + d::NamedValue::hash) == hash) {
      d::SetResult(ctx, i);
      return;
    }
  }
  const uint32_t text = call(addr::FormatIntTemp, {hash});
  call(addr::DebugLogChannelPrint, {GA(d::kMsgUnknownHash), text});
  d::SetResult(ctx, -1);
}

PPC_FUNC(NameList_RequestAll) {
  namespace d = value_lists_detail;
  Caller call(ctx, base, addr::NameList_RequestAll);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t owner = ctx.r3.u32;
  const uint32_t slot = ctx.r4.u32;
  const uint32_t key = ctx.r5.u32;
  const int32_t count = d::VectorCount(base, owner);
  if (count <= 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t result = call(addr::EngineAlloc_Thunk, {(uint32_t(count) + 1) * 4});
  if (result == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, result, uint32_t(count));
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t name = vela::Load32(base, vela::Load32(base, owner + d::kVectorFirst) + 4 * uint32_t(i));
    const uint32_t answer = call(addr::NamedEntryTable_Request, {slot, key, name});
    vela::Store32(base, result + 4 + 4 * uint32_t(i), answer);
  }
  ctx.r3.u64 = result;
}

// (vector of words, address of a word): the word appended behind the last one; a full vector first takes storage
// half as large again (at least one more word) and gives the old storage back. Past 0x3FFFFFFF words the length
// error is raised.
PPC_FUNC(StdWordVector_PushBack) {
  constexpr uint32_t kFirst = 4, kLast = 8, kEnd = 12, kMaxWords = 0x3FFFFFFFu;
  Caller call(ctx, base, addr::StdWordVector_PushBack);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t vector = ctx.r3.u32;
  const uint32_t word = vela::Load32(base, ctx.r4.u32);
  const uint32_t first = vela::Load32(base, vector + kFirst), last = vela::Load32(base, vector + kLast);
  const uint32_t end = vela::Load32(base, vector + kEnd);
  if (first != 0 && last < end) {
    vela::Store32(base, last, word);
    vela::Store32(base, vector + kLast, last + 4);
    return;
  }
  const uint32_t size = first == 0 ? 0 : (last - first) / 4, capacity = first == 0 ? 0 : (end - first) / 4;
  if (size >= kMaxWords) {
    call(addr::Std_LengthError);  // does not return on the console
    return;
  }
  uint32_t grown = kMaxWords - capacity / 2 < capacity ? 0 : capacity + capacity / 2;
  if (grown < size + 1) grown = size + 1;
  const uint32_t storage = call(addr::Mem_AllocAligned16, {4 * grown});
  vela::GuestCopy(base, storage, first, 4 * size);
  vela::Store32(base, storage + 4 * size, word);
  if (first != 0) call(addr::Mem_DeleteObject, {first});
  vela::Store32(base, vector + kFirst, storage);
  vela::Store32(base, vector + kLast, storage + 4 * (size + 1));
  vela::Store32(base, vector + kEnd, storage + 4 * grown);
}

PPC_FUNC(HandleList_PushBack) {
  namespace d = value_lists_detail;
  Caller call(ctx, base, addr::HandleList_PushBack);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t out = ctx.r3.u32;
  const uint32_t owner = ctx.r4.u32;
  const uint32_t word = frame.Local(0);
  vela::Store32(base, word, ctx.r5.u32);
  const uint32_t index = uint32_t(d::VectorCount(base, owner));
  call(addr::StdWordVector_PushBack, {owner + d::kVectorAt, word});
  const uint32_t id = vela::Load32(base, owner + d::kListId) & d::kIdMask;
  vela::Store32(base, out, (id << d::kIdShift) | index);
}

PPC_FUNC(Table48_FindByKey) {
  namespace d = value_lists_detail;
  const uint32_t owner = ctx.r3.u32;
  const uint32_t key = ctx.r4.u32;
  const uint32_t records = vela::Load32(base, owner + d::kRecords);
  const int32_t count = int32_t(vela::Load32(base, owner + d::kRecordCount));
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t record = records + d::kRecordSize * uint32_t(i);
    if (vela::Load32(base, record + d::kRecordKey) == key) {
      ctx.r3.u64 = record;
      return;
    }
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest

namespace guest {

namespace name_tables_detail {

// A named table: its own name hash (this value until the screen-set reader names it) and its array of 8-byte
// entries.
constexpr uint32_t kTableName = 0, kTableEntries = 4, kTableBytes = 8, kEntryBytes = 8;
constexpr uint32_t kUnnamed = 0xBA1E2EA0u;
constexpr int32_t kLeastCapacity = 2;
// The allocation's tag texts and the debug messages' texts are not known: the empty text stands for them.
constexpr uint32_t kEmptyText = 0x8200354Bu;
constexpr uint32_t kAllocLine = 0;

}  // namespace name_tables_detail

// (capacity) -> a new unnamed table with an empty entry array of that capacity (at least 2), or 0.
PPC_FUNC(NameTable_Create) {
  namespace d = name_tables_detail;
  Caller call(ctx, base, addr::NameTable_Create);
  StackFrame<0x60> frame(ctx, base);
  int32_t capacity = ctx.r3.s32;
  if (capacity < d::kLeastCapacity) {
    call(addr::DebugLogPrintA, {GA(d::kEmptyText), uint64_t(int64_t(capacity))});
    capacity = d::kLeastCapacity;
  }
  const uint32_t table = call(addr::Mem_AllocTagged, {d::kTableBytes, GA(d::kEmptyText), GA(d::kEmptyText), d::kAllocLine});
  if (table == 0) {
    call(addr::DebugLogChannelPrint, {GA(d::kEmptyText)});
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t entries = call(addr::DynArray_Create, {uint32_t(capacity), d::kEntryBytes});
  if (entries == 0) {
    call(addr::DebugLogChannelPrint, {GA(d::kEmptyText)});
    call(addr::Mem_FreeTagged, {table});
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, table + d::kTableEntries, entries);
  vela::Store32(base, table + d::kTableName, d::kUnnamed);
  ctx.r3.u64 = table;
}

}  // namespace guest
