// The list-table natives: the lobby screens' player-card list, value list and paged entry list, each reached
// through its instance routine and one of its operations with the script's arguments, or a field of it.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/natives.h"
#include "guest/game/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_list_natives_detail {

// A byte offset from the address ListTableB_Instance returns; the getter below adds it without
// loading anything.
constexpr uint32_t kPlayerCardBlock = 648;  // of the player-card list
constexpr uint32_t kValueBlock = 412;       // of the value list
// The entry list's fields.
constexpr uint32_t kEntryRowsHeld = 3264, kEntryFirstRow = 3268, kEntryTotalRows = 3280, kEntryWord = 3284;
// The rows begin directly after the word at 3284, so that word cannot grow without running into
// them.
constexpr uint32_t kEntryRows = 3288;
// Signed, because it is compared with a signed difference of row numbers.
constexpr int32_t kEntryPageRows = 8;

}  // namespace game_list_natives_detail

namespace game_natives {

// The rows the entry list shows on its page: none while it holds none, else up to a page from its first row.
uint32_t EntryTable_RowsOnPage(const uint8_t* base, uint32_t table) {
  namespace d = game_list_natives_detail;
  // The held-rows word decides first: at zero the answer is 0, whatever the total and first-row
  // words still contain.
  if (vela::Load32(base, table + d::kEntryRowsHeld) == 0) return 0;
  // The + 1 counts the first row itself, as rows are numbered from 1. With 20 rows in total, first
  // row 17 leaves 20 - 17 + 1 = 4 rows, and first row 9 leaves 12, which the next step cuts to a
  // page of 8.
  const int32_t left = WrapAdd(WrapSub(int32_t(vela::Load32(base, table + d::kEntryTotalRows)),
                                       int32_t(vela::Load32(base, table + d::kEntryFirstRow))),
                               1);
  return uint32_t(left < d::kEntryPageRows ? left : d::kEntryPageRows);
}

// The entry list's word +3284.
void EntryTable_SetWord3284(uint8_t* base, uint32_t table, uint32_t value) {
  // A plain store into the list object: no list operation runs, so nothing else in the list
  // changes here.
  vela::Store32(base, table + game_list_natives_detail::kEntryWord, value);
}

}  // namespace game_natives

PPC_FUNC(ListNative_ResetPlayerCards) {
  Caller call(ctx, base, addr::ListNative_ResetPlayerCards);
  StackFrame<0x60> frame(ctx, base);
  // The arguments must be copied before the instance routine is called, since it returns its
  // result in r3, where the first argument arrives. The other natives here that take arguments do
  // the same.
  const uint32_t a = ctx.r3.u32, b = ctx.r4.u32;
  // The instance goes in front, so the script's arguments move up one register: a from r3 to r4
  // and b from r4 to r5.
  call(addr::ListTableB_Reset, {call(addr::ListTableB_Instance), a, b});
}

PPC_FUNC(ListNative_GetPlayerCardBlock) {
  Caller call(ctx, base, addr::ListNative_GetPlayerCardBlock);
  StackFrame<0x60> frame(ctx, base);
  // The result is an address inside the list object and not a copy, so the caller sees later
  // changes and its own writes land in the list.
  ctx.r3.u64 = call(addr::ListTableB_Instance) + game_list_natives_detail::kPlayerCardBlock;
}

PPC_FUNC(ListNative_ShowPlayerCard) {
  Caller call(ctx, base, addr::ListNative_ShowPlayerCard);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t index = ctx.r3.u32;
  // The index is passed on unchecked by this native; any range rule is left to
  // ListTableB_ShowCard.
  call(addr::ListTableB_ShowCard, {call(addr::ListTableB_Instance), index});
}

PPC_FUNC(ListNative_RequestPlayerCard) {
  Caller call(ctx, base, addr::ListNative_RequestPlayerCard);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t value = ctx.r3.u32;
  // Nothing is written to r3 as an answer here, so a script should not read one from this native.
  call(addr::ListTableB_Request, {call(addr::ListTableB_Instance), value});
}

PPC_FUNC(ListNative_RequestValues) {
  Caller call(ctx, base, addr::ListNative_RequestValues);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t a = ctx.r3.u32, b = ctx.r4.u32;
  // This goes to the value list, ListTableA, while the three player-card natives with arguments or
  // a show step above use ListTableB.
  call(addr::ListTableA_Request, {call(addr::ListTableA_Instance), a, b});
}

PPC_FUNC(ListNative_GetValueBlock) {
  Caller call(ctx, base, addr::ListNative_GetValueBlock);
  StackFrame<0x60> frame(ctx, base);
  // Like the player-card block, this is a pointer into the live list, at byte 412.
  ctx.r3.u64 = call(addr::ListTableA_Instance) + game_list_natives_detail::kValueBlock;
}

PPC_FUNC(ListNative_OpenEntries) {
  Caller call(ctx, base, addr::ListNative_OpenEntries);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t value = ctx.r3.u32;
  call(addr::EntryTable_Open, {call(addr::EntryTable_Instance), value});
}

PPC_FUNC(ListNative_SetEntriesActive) {
  Caller call(ctx, base, addr::ListNative_SetEntriesActive);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t flag = ctx.r3.u32;
  // The flag is passed through as it came, not reduced to 0 or 1.
  call(addr::EntryTable_SetActive, {call(addr::EntryTable_Instance), flag});
}

PPC_FUNC(ListNative_GetRowsOnPage) {
  Caller call(ctx, base, addr::ListNative_GetRowsOnPage);
  StackFrame<0x60> frame(ctx, base);
  // The count is computed from the list's current fields on each call, so it follows a page change
  // at once.
  ctx.r3.u64 = game_natives::EntryTable_RowsOnPage(base, call(addr::EntryTable_Instance));
}

PPC_FUNC(ListNative_GetEntryRows) {
  Caller call(ctx, base, addr::ListNative_GetEntryRows);
  StackFrame<0x60> frame(ctx, base);
  // This is the address of the row storage from its start; it does not move with the first-row
  // field.
  ctx.r3.u64 = call(addr::EntryTable_Instance) + game_list_natives_detail::kEntryRows;
}

PPC_FUNC(ListNative_NextPage) {
  Caller call(ctx, base, addr::ListNative_NextPage);
  StackFrame<0x60> frame(ctx, base);
  // The operation's own result is handed back to the script, unlike the open and set-active
  // natives, which drop it.
  ctx.r3.u64 = call(addr::EntryTable_NextPage, {call(addr::EntryTable_Instance)});
}

PPC_FUNC(ListNative_PrevPage) {
  Caller call(ctx, base, addr::ListNative_PrevPage);
  StackFrame<0x60> frame(ctx, base);
  ctx.r3.u64 = call(addr::EntryTable_PrevPage, {call(addr::EntryTable_Instance)});
}

PPC_FUNC(ListNative_SetEntryWord) {
  Caller call(ctx, base, addr::ListNative_SetEntryWord);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t value = ctx.r3.u32;
  // The value was saved in a local above because the instance call overwrites r3 before the store
  // is made.
  game_natives::EntryTable_SetWord3284(base, call(addr::EntryTable_Instance), value);
}

}  // namespace guest
