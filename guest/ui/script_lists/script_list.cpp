// The script lists: creation with the default id, reads by position, the shuffle by random transpositions
// and the sort back into the order of appending.
#include "guest/ui/script_lists/script_list.h"

#include <algorithm>
#include <array>
#include <vector>

#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/arrays/dyn_array.h"
#include "guest/ui/script_lists/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::script_list {
namespace {

// Each list operation is a plain function over guest addresses, taking base for memory and, where
// it calls other guest routines, a Caller. The PPC_FUNC wrappers below it take the arguments from
// r3 upward, run the function and put any result back in r3. A list record leads to a guest array
// of entries, and each entry carries its order word with it when it moves. Append gives out that
// word, the shuffle moves whole entries, and the sort reads the word to put them back.
constexpr uint32_t kTagSource = 0x82025760u, kTagSite = 0x8202577Cu, kLine = 39;
constexpr uint32_t kMsgCapacity = 0x82025798u, kMsgNoRecord = 0x82025738u, kMsgNoArray = 0x8202570Cu;
constexpr uint32_t kMsgIndex = 0x820257D8u, kMsgEmptySlot = 0x82025808u;

uint32_t Entries(const uint8_t* base, uint32_t list) { return vela::Load32(base, list + kEntries); }
// A list without an array counts as empty, so the callers that check the count first stop before
// they use a null array address.
int32_t EntryCount(const uint8_t* base, uint32_t list) {
  const uint32_t entries = Entries(base, list);
  return entries == 0 ? 0 : int32_t(vela::Load32(base, entries + dyn_array::kCount));
}

// The entry's word at `field`, or 0 with a message when the index is out of range.
uint32_t EntryWord(Caller& call, uint8_t* base, uint32_t list, int32_t index, uint32_t field) {
  // The index is signed so that negatives are caught: with three entries, 0 to 2 pass, while -1
  // and 3 give 0. A 0 can also be a real answer, such as the order of the first entry appended.
  if (index < 0 || index >= EntryCount(base, list)) {
    call(addr::DebugLogPrintA, {GA(kMsgIndex)});
    return 0;
  }
  const uint32_t entry = call(addr::DynArray_At, {Entries(base, list), uint64_t(int64_t(index))});
  return vela::Load32(base, entry + field);
}

}  // namespace

uint32_t ScriptList_Create(Caller& call, uint8_t* base, int32_t capacity) {
  // A capacity of 1, 0 or less is reported with the value as passed, then raised to 2.
  if (capacity < 2) {
    call(addr::DebugLogPrintA, {GA(kMsgCapacity), uint64_t(int64_t(capacity))});
    capacity = 2;
  }
  const uint32_t list = call(addr::Mem_AllocTagged, {kRecordSize, GA(kTagSource), GA(kTagSite), kLine});
  if (list == 0) {
    call(addr::DebugLogChannelPrint, {GA(kMsgNoRecord)});
    return 0;
  }
  const uint32_t entries = call(addr::DynArray_Create, {uint32_t(capacity), kEntrySize});
  vela::Store32(base, list + kEntries, entries);
  // The record already exists here, so it is freed before the failure is returned.
  if (entries == 0) {
    call(addr::DebugLogChannelPrint, {GA(kMsgNoArray)});
    call(addr::Mem_FreeTagged, {list});
    return 0;
  }
  vela::Store32(base, list + kId, kDefaultId);
  return list;
}

uint32_t ScriptList_GetValue(Caller& call, uint8_t* base, uint32_t list, int32_t index) {
  return EntryWord(call, base, list, index, kEntryValue);
}

uint32_t ScriptList_GetOrder(Caller& call, uint8_t* base, uint32_t list, int32_t index) {
  return EntryWord(call, base, list, index, kEntryOrder);
}

void ScriptList_Shuffle(Caller& call, uint8_t* base, uint32_t list) {
  const int32_t n = EntryCount(base, list);
  if (n < 2) return;
  // Half as many passes as entries, rounded down: five entries get two passes. Each pass makes two
  // draws.
  for (int32_t pass = 0; pass < n / 2; ++pass) {
    const uint32_t i = call(addr::Random_Next) % uint32_t(n);
    const uint32_t j = call(addr::Random_Next) % uint32_t(n);
    // Equal draws use up the pass; no new pair is drawn.
    if (i == j) continue;
    const uint32_t a = call(addr::DynArray_At, {Entries(base, list), i});
    const uint32_t b = call(addr::DynArray_At, {Entries(base, list), j});
    // Holds the first entry outside guest memory while the second is copied over it. All eight
    // bytes move, so value and order stay together.
    std::array<uint8_t, kEntrySize> held;
    vela::GuestRead(base, a, held.data(), kEntrySize);
    vela::GuestCopy(base, a, b, kEntrySize);
    vela::GuestWrite(base, b, held.data(), kEntrySize);
  }
}

// The game sorts with the C runtime's sort and the order comparison as its guest comparator; the port has
// no stand-in for that sort, so the entries are ordered here by the same comparison. Orders are distinct in
// a list built by appending, so the result is the one the runtime's sort gives.
void ScriptList_Sort(Caller& call, uint8_t* base, uint32_t list) {
  (void)call;
  const int32_t n = EntryCount(base, list);
  // This also returns before the array address is read for a list that has no array.
  if (n < 2) return;
  const uint32_t data = vela::Load32(base, Entries(base, list) + dyn_array::kData);
  const auto at = [data](uint32_t k) { return data + kEntrySize * k; };
  std::vector<uint32_t> places(static_cast<size_t>(n));
  for (uint32_t k = 0; k < uint32_t(n); ++k) places[k] = k;
  // Only the index list is rearranged, so the entries being compared stay put during the sort.
  // Orders 2, 0, 1 give places 1, 2, 0.
  std::stable_sort(places.begin(), places.end(), [&](uint32_t x, uint32_t y) {
    return ScriptList_CompareOrder(base, at(x), at(y)) < 0;
  });
  // The entries are gathered in a separate buffer and written back in one go, since writing in
  // place would overwrite entries still to be read.
  std::vector<uint8_t> sorted(kEntrySize * static_cast<size_t>(n));
  for (size_t k = 0; k < places.size(); ++k) vela::GuestRead(base, at(places[k]), &sorted[kEntrySize * k], kEntrySize);
  vela::GuestWrite(base, data, sorted.data(), uint32_t(sorted.size()));
}

int32_t ScriptList_CompareOrder(const uint8_t* base, uint32_t a, uint32_t b) {
  const int32_t x = int32_t(vela::Load32(base, a + kEntryOrder)), y = int32_t(vela::Load32(base, b + kEntryOrder));
  // Comparing instead of subtracting keeps the sign right for orders far apart, where a difference
  // could overflow.
  return x < y ? -1 : (x > y ? 1 : 0);
}

int32_t ScriptList_AppendNamed(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t list, uint32_t name,
                               uint32_t extra) {
  const StackFrame<0x50> frame(ctx, base, kEntrySize);
  // The table is looked up through the root on each call, so the name is resolved in whichever
  // table is current.
  const uint32_t table = vela::Load32(base, vela::Load32(base, GA(kUIRootPtr)) + kRootAssetTable);
  const uint32_t slot = call(addr::UIResource_FindOrCreate2, {table, name, extra});
  // No slot at all (the asset table could make no entry) holds no image either.
  const uint32_t image = slot == 0 ? 0 : vela::Load32(base, slot);
  if (image == 0) {
    call(addr::DebugLogChannelPrint, {GA(kMsgEmptySlot), name});
    return dyn_array::kAllocationFailed;
  }
  const uint32_t entry = frame.Local(0);
  vela::Store32(base, entry + kEntryValue, image);
  // The count is taken before the append, so the first entry gets 0 and a fourth gets 3.
  vela::Store32(base, entry + kEntryOrder, call(addr::ScriptValue_ArrayCount, {list}));
  call(addr::DynArray_Append, {Entries(base, list), entry});
  return 0;
}

}  // namespace guest::script_list

namespace guest {

PPC_FUNC(ScriptList_CompareOrder) {
  // Sign extension makes -1 fill the whole 64-bit register.
  ctx.r3.u64 = uint64_t(int64_t(script_list::ScriptList_CompareOrder(base, ctx.r3.u32, ctx.r4.u32)));
}

PPC_FUNC(ScriptList_Create) {
  Caller call(ctx, base, addr::ScriptList_Create);
  const KeepReturnAddress keep(ctx);
  ctx.r3.u64 = script_list::ScriptList_Create(call, base, int32_t(ctx.r3.u32));
}

PPC_FUNC(ScriptList_GetValue) {
  Caller call(ctx, base, addr::ScriptList_GetValue);
  const KeepReturnAddress keep(ctx);
  // The low word of r4 is read as signed, so 0xFFFFFFFF arrives as -1 and fails the range check.
  ctx.r3.u64 = script_list::ScriptList_GetValue(call, base, ctx.r3.u32, int32_t(ctx.r4.u32));
}

PPC_FUNC(ScriptList_GetOrder) {
  Caller call(ctx, base, addr::ScriptList_GetOrder);
  const KeepReturnAddress keep(ctx);
  ctx.r3.u64 = script_list::ScriptList_GetOrder(call, base, ctx.r3.u32, int32_t(ctx.r4.u32));
}

PPC_FUNC(ScriptList_Shuffle) {
  Caller call(ctx, base, addr::ScriptList_Shuffle);
  const KeepReturnAddress keep(ctx);
  script_list::ScriptList_Shuffle(call, base, ctx.r3.u32);
}

PPC_FUNC(ScriptList_Sort) {
  Caller call(ctx, base, addr::ScriptList_Sort);
  const KeepReturnAddress keep(ctx);
  script_list::ScriptList_Sort(call, base, ctx.r3.u32);
}

PPC_FUNC(ScriptList_AppendNamed) {
  Caller call(ctx, base, addr::ScriptList_AppendNamed);
  const KeepReturnAddress keep(ctx);
  const int32_t status = script_list::ScriptList_AppendNamed(ctx, call, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32);
  ctx.r3.u64 = uint64_t(int64_t(status));
}

}  // namespace guest
