// Entry list objects: +0x00 entry table record {+0x00 first entry, +0x04 count}, +0x04 current index (-1 for
// none), +0x0C last chosen entry with flag 0x1, +0x28 flag word (0x2 forwards events), +0x58 float table (0
// for the default one), +0x5C 0 when choosing an entry applies its value word. Entries are 48 bytes:
// +0x04 value word, +0x1C flag word.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui/entry_lists/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace entry_lists_detail {

constexpr uint32_t kTable = 0x00, kCurrent = 0x04, kRemembered = 0x0C, kFlags = 0x28, kFloatTable = 0x58,
                   kNoApply = 0x5C;
constexpr uint32_t kTableFirst = 0x00, kTableCount = 0x04;
constexpr uint32_t kEntryBytes = 48, kEntryValue = 0x04, kEntryFlags = 0x1C;
constexpr uint32_t kForwardEvents = 0x2, kRememberEntry = 0x1;
constexpr uint32_t kDefaultFloatTable = 0x8484BC68u;
constexpr uint32_t kNone = 0xFFFFFFFFu;

}  // namespace entry_lists_detail

// (list or 0, index) -> f1: the float of the list's table, or of the default table.
PPC_FUNC(EntryList_TableFloat) {
  namespace d = entry_lists_detail;
  Caller call(ctx, base, addr::EntryList_TableFloat);
  const uint32_t list = ctx.r3.u32;
  uint32_t table = list == 0 ? 0 : vela::Load32(base, list + d::kFloatTable);
  if (table == 0) table = GA(d::kDefaultFloatTable);
  call.Tail(addr::FloatTable_Get, {table, ctx.r4.u64});
}

PPC_FUNC(EntryList_SelectEntry) {
  namespace d = entry_lists_detail;
  Caller call(ctx, base, addr::EntryList_SelectEntry);
  const uint32_t list = ctx.r3.u32, entry = ctx.r4.u32;
  if (entry == 0) {
    vela::Store32(base, list + d::kCurrent, d::kNone);
    return;
  }
  const uint32_t table = vela::Load32(base, list + d::kTable);
  const uint32_t first = vela::Load32(base, table + d::kTableFirst);
  const int32_t index = int32_t(entry - first) / int32_t(d::kEntryBytes);
  vela::Store32(base, list + d::kCurrent, uint32_t(index));
  const uint32_t chosen = first + uint32_t(index) * d::kEntryBytes;
  if (vela::Load32(base, list + d::kNoApply) == 0) {
    call(addr::UISetting_ApplyWord, {vela::Load32(base, chosen + d::kEntryValue)});
  }
  if (table == 0 || index < 0 || index >= int32_t(vela::Load32(base, table + d::kTableCount))) {
    vela::Store32(base, list + d::kCurrent, d::kNone);
    return;
  }
  if ((vela::Load32(base, chosen + d::kEntryFlags) & d::kRememberEntry) != 0) {
    vela::Store32(base, list + d::kRemembered, uint32_t(index));
  }
}

// (list, event hash, further arguments) -> 1 when forwarded (or for no list), 0 when forwarding is off.
PPC_FUNC(EntryList_ForwardIfEnabled) {
  namespace d = entry_lists_detail;
  Caller call(ctx, base, addr::EntryList_ForwardIfEnabled);
  const uint32_t list = ctx.r3.u32;
  if (list == 0) {
    ctx.r3.u64 = 1;
    return;
  }
  if ((vela::Load32(base, list + d::kFlags) & d::kForwardEvents) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::EntryList_SendEvent);  // every argument register as it came
  ctx.r3.u64 = 1;
}

}  // namespace guest
