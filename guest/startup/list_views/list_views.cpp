// The online list views: the session search rows with their texts, the leaderboard views' handling of a
// completed statistics read (ask for the next page, or store or clear the rows and tell the screens), and
// the row helpers of the statistics rows and the entry table.
#include <cstdint>
#include <string>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/list_views/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace list_views_detail {

// SessionListView.
constexpr uint32_t kRows = 0x000, kRowSize = 64, kMaxRows = 10;
// The ten rows of 64 bytes end at 0x280, where the mode byte starts. The text pointers fill 0x288
// up to 0x3A0, which is room for 70 words, or seven texts for each of ten rows.
constexpr uint32_t kMode = 0x280, kRebuild = 0x281, kRowCount = 0x284, kTextPointers = 0x288;
// The text bytes are cleared as one block on a rebuild, so the size has to cover the whole text
// area.
constexpr uint32_t kTexts = 0x3A0, kTextBytes = 0x4A6;
// A session row.
constexpr uint32_t kRowName = 0x00, kRowNameBytes = 0x18, kRowUserId = 0x18, kRowStatus = 0x20, kRowSlots = 0x24;
// The fields close the row exactly: the last word, at 0x3C, ends at 0x40, which is kRowSize. A new
// field needs a larger row and moves everything after the rows.
constexpr uint32_t kRowFree = 0x28, kRowTotal = 0x2C, kRowOpen = 0x30, kRowProperty0F = 0x34, kRowFriend = 0x38;
constexpr uint32_t kRowProperty0B = 0x3C;
// A search result record.
constexpr uint32_t kResultSize = 120;
// Parallel to kPropertyFields: the property with id kPropertyIds[k] is stored in the row field
// kPropertyFields[k], so 0x1000000E goes to the status word at 0x20. Keep both arrays in the same
// order and the loop bound of 3 in step.
constexpr uint32_t kPropertyIds[] = {0x1000000Bu, 0x1000000Eu, 0x1000000Fu};
constexpr uint32_t kPropertyFields[] = {kRowProperty0B, kRowStatus, kRowProperty0F};
// A property record has its id at 0x00, its type byte at 0x08 and its value at 0x10.
constexpr uint32_t kPropertySize = 24;
constexpr uint8_t kIntegerProperty = 1;

constexpr uint32_t kActiveUser = 0x83A38770u;
constexpr uint32_t kNumberFormat = 0x82003504u, kChoiceFormat = 0x82003548u;
constexpr uint32_t kSlotsFormat = 0x8200B840u, kValueFormat = 0x8200B824u, kRatingFormat = 0x8200B86Cu;
// Indexed by a row's status word, 0 or 1.
constexpr uint32_t kStatusKeys[] = {0x8200B858u, 0x8200B848u};
constexpr uint32_t kYesKey = 0x8200B834u, kNoKey = 0x8200B828u;
constexpr uint32_t kRowsBuiltEvent = 0x820086ECu;
constexpr uint32_t kReadDoneEvent = 0x8200B894u, kRowsEvent = 0x8200B874u, kNoRowsEvent = 0x8200B884u;

// RankingView.
constexpr uint32_t kRankRows = 0x180, kRankFirstLoad = 0x184, kRankRequestA = 0x188, kRankState = 0x18C;
// Busy and pending are single bytes next to each other, so they must be read and written with the
// 8-bit accessors.
constexpr uint32_t kRankBusy = 0x190, kRankPending = 0x191, kRankLimit = 0x194, kRankKept = 0x198;
constexpr uint32_t kRankData = 0x23C, kRankDataBytes = 0x348;

// EntryTable.
constexpr uint32_t kPageSize = 0x198, kPageEntries = 0x50, kPageEntrySize = 16;  // eight pages of eight
// A page's slots hold entry numbers, not entries. Eight pages of 0x198 bytes end at 0xCC0, where
// the table's own fields begin.
constexpr uint32_t kPageSlots = 0xD4, kEmptySlot = 0xFF;
constexpr uint32_t kTableTotal = 0xCC0, kTableFirst = 0xCC4, kTableRequest = 0xCC8, kTableBusy = 0xCCC;
constexpr uint32_t kTablePending = 0xCCD, kTableLast = 0xCD0, kTablePage = 0xCD4;
// The 24 pointers end at 0xD38, exactly where the texts they point to begin.
constexpr uint32_t kTableTextPointers = 0xCD8, kTableTexts = 0xD38, kTableTextCount = 24, kTableTextSize = 32;
constexpr uint32_t kPageRowsMax = 8;

// Results of a statistics read.
constexpr uint32_t kResultTotal = 0x04, kResultRows = 0x08, kResultKept = 0x14;
constexpr uint8_t kInteger64Column = 2;

// The start that both leaderboard views give a completed statistics read. The busy byte is cleared; while
// no page request is pending and the read's row total is below the view's limit, the next page is asked
// for (`request`) and the read is not complete; otherwise the pending byte is cleared, the read-done event
// raised, and the caller stores or clears the rows.
struct ReadFields {
  // Offsets from the start of the view, not addresses, so that one routine can serve two views
  // with different layouts.
  uint32_t busy, pending, limit;
};

// A false result means that another page was asked for and the caller must return without touching
// its rows. A true result means that the caller goes on to store or clear them.
template <typename Request>
bool ReadComplete(Caller& call, uint8_t* base, uint32_t view, uint32_t results, const ReadFields& f, Request request) {
  vela::Store8(base, view + f.busy, 0);
  // The comparison is unsigned. With nothing pending, a total of 40 against a limit of 50 asks for
  // another page, while a total of 50 completes the read.
  if (vela::Load8(base, view + f.pending) == 0 &&
      vela::Load32(base, results + kResultTotal) < vela::Load32(base, view + f.limit)) {
    request();
    return false;
  }
  // Clearing the pending byte here lets the next completed read ask for a page again if its total
  // is below the limit.
  vela::Store8(base, view + f.pending, 0);
  call(addr::CallRegisteredHook, {call(addr::HashName, {GA(kReadDoneEvent)})});
  return true;
}

// The screens are told by the hash of the event's name, so the name is hashed first and the result
// handed on.
void Broadcast(Caller& call, uint32_t event) { call(addr::ScreenStack_Broadcast, {call(addr::HashName, {GA(event)})}); }

}  // namespace list_views_detail

// Works in two passes: the first turns the search records into rows in the view, the second writes
// texts from those rows into the view's text buffers. It does nothing unless the rebuild byte is
// set, and clears that byte at the end.
PPC_FUNC(SessionList_BuildRows) {
  using namespace list_views_detail;
  Caller call(ctx, base, addr::SessionList_BuildRows);
  // The local bytes give the friend query a guest address to write its answer to; a host variable
  // would not do.
  StackFrame<0x70> frame(ctx, base, 0x10);
  const uint32_t view = ctx.r3.u32, results = ctx.r4.u32;
  if (vela::Load8(base, view + kRebuild) == 0) return;
  // The limit keeps the rows inside the view's array: 25 results give 10 rows. The count is
  // signed, so zero or less skips both loops.
  const int32_t rows = int32_t(call(addr::Int_Min, {vela::Load32(base, results), kMaxRows}));
  vela::Store32(base, view + kRowCount, uint32_t(rows));
  // Mode 0 builds full rows. With a status of 0 or 1, a full row has seven texts and a row in the
  // other modes has four.
  const bool full = vela::Load8(base, view + kMode) == 0;
  const uint32_t records = vela::Load32(base, results + 4);
  const uint32_t answer = frame.Local(0);

  for (int32_t i = 0; i < rows; ++i) {
    // Records and rows advance by different sizes: for row 3 the record is 360 bytes into the
    // results and the row 192 bytes into the view.
    const uint32_t r = records + kResultSize * uint32_t(i), d = view + kRowSize * uint32_t(i);
    if (full) {
      // The name field ends where the user id begins: a longer name is cut to fit with its zero byte.
      const std::string name = vela::LoadCString(base, vela::Load32(base, r + 0x28), kRowNameBytes - 1);
      vela::GuestWrite(base, d + kRowName, name.c_str(), uint32_t(name.size() + 1));
      vela::Store64(base, d + kRowUserId, vela::Load64(base, r + 0x30));
      // Cleared for each row, so an answer from the row before cannot be taken for this one.
      vela::Store32(base, answer, 0);
      // The user id is passed by address, pointing at the row's own copy, so the id must already
      // have been stored there.
      const uint32_t failed = call(addr::Sdk_AreUsersFriends, {vela::Load32(base, GA(kActiveUser)), d + kRowUserId, 1, answer, 0});
      // A nonzero return counts as a failure, and a failed query shows the user as not a friend.
      vela::Store8(base, d + kRowFriend, failed == 0 && vela::Load32(base, answer) != 0 ? 1 : 0);
    }
    vela::Store32(base, d + kRowSlots, vela::Load32(base, r + 0x24));
    // The total is the sum of two record words, and the free count is what the word at 0x1C leaves
    // of it: 2 and 6 give a total of 8, and 3 taken leaves 5.
    const uint32_t total = vela::Load32(base, r + 0x00) + vela::Load32(base, r + 0x04);
    vela::Store32(base, d + kRowTotal, total);
    vela::Store32(base, d + kRowFree, total - vela::Load32(base, r + 0x1C));
    vela::Store32(base, d + kRowOpen, vela::Load32(base, r + 0x10));
    // The property block may be null; the count is then 0 and the loop below reads nothing.
    const uint32_t block = vela::Load32(base, r + 0x18);
    const uint32_t properties = block ? vela::Load32(base, block + 4) : 0;
    const uint32_t count = block ? vela::Load8(base, block + 8) : 0;
    for (uint32_t p = 0; p < count; ++p) {
      const uint32_t prop = properties + kPropertySize * p;
      // Other property types are passed over because the value is read as a 32-bit integer.
      if (vela::Load8(base, prop + 8) != kIntegerProperty) continue;
      const uint32_t id = vela::Load32(base, prop);
      for (uint32_t k = 0; k < 3; ++k) {
        if (id == kPropertyIds[k]) vela::Store32(base, d + kPropertyFields[k], vela::Load32(base, prop + 0x10));
      }
    }
  }

  call(addr::Console_memset, {view + kTexts, 0, kTextBytes});
  uint32_t next = view + kTextPointers;
  // Hands out the text pointers in sequence, across rows as well as within one. The order of the
  // writes below therefore decides which text lands in which buffer, and moving one moves all that
  // follow.
  const auto buffer = [&] {
    const uint32_t b = vela::Load32(base, next);
    next += 4;
    return b;
  };
  // Goes from key name to hash, from hash to text id, and from id to the text's guest address.
  const auto text_of_key = [&](uint32_t key_name) {
    return call(addr::StringTable_GetText, {call(addr::StringTable_FindId, {call(addr::HashName, {GA(key_name)})})});
  };
  // Copies the whole text with its zero byte and checks no length, so the target buffer must be
  // large enough.
  const auto copy_text = [&](uint32_t to, uint32_t from) {
    const std::string s = vela::LoadCString(base, from);
    vela::GuestWrite(base, to, s.c_str(), uint32_t(s.size() + 1));
  };
  for (int32_t i = 0; i < rows; ++i) {
    const uint32_t d = view + kRowSize * uint32_t(i);
    const auto field = [&](uint32_t at) { return vela::Load32(base, d + at); };
    if (full) {
      copy_text(buffer(), d + kRowName);
    } else {
      // The number passed is the zero-based row index.
      call(addr::FormatString, {buffer(), GA(kNumberFormat), uint32_t(i)});
    }
    const uint32_t status = field(kRowStatus);
    // The check keeps the index inside the two-entry key table.
    if (status <= 1) copy_text(buffer(), text_of_key(kStatusKeys[status]));
    if (full) call(addr::FormatString, {buffer(), GA(kSlotsFormat), field(kRowFree), field(kRowTotal)});
    call(addr::FormatString, {buffer(), GA(kNumberFormat), field(kRowSlots)});
    if (full) {
      const uint32_t text = text_of_key(vela::Load8(base, d + kRowFriend) ? kYesKey : kNoKey);
      call(addr::FormatString, {buffer(), GA(kChoiceFormat), text});
    }
    const uint32_t open = text_of_key(field(kRowOpen) != 0 ? kYesKey : kNoKey);
    call(addr::FormatString, {buffer(), GA(kChoiceFormat), open});
    if (full) call(addr::FormatString, {buffer(), GA(kValueFormat), field(kRowProperty0B)});
  }
  // Raised after all texts are in place and while the rebuild byte is still set.
  call(addr::CallRegisteredHook, {call(addr::HashName, {GA(kRowsBuiltEvent)})});
  vela::Store8(base, view + kRebuild, 0);
}

// Expects the row layout that StatsRow_Copy writes, in r5, and an array of five text pointers in
// r4.
PPC_FUNC(StatsRow_FormatTexts) {
  using namespace list_views_detail;
  Caller call(ctx, base, addr::StatsRow_FormatTexts);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t texts = ctx.r4.u32, row = ctx.r5.u32;
  const auto text = [&](uint32_t k) { return vela::Load32(base, texts + 4 * k); };
  call(addr::FormatString, {text(0), GA(kValueFormat), vela::Load32(base, row + 0x08)});
  // The field may use all 16 bytes without a zero, so the read is bounded; the text buffer then
  // receives 17 bytes with the added zero.
  const std::string tag = vela::LoadCString(base, row + 0x0C, 16);
  vela::GuestWrite(base, text(1), tag.c_str(), uint32_t(tag.size() + 1));
  call(addr::FormatString, {text(2), GA(kRatingFormat), vela::Load64(base, row + 0x20)});
  call(addr::FormatString, {text(3), GA(kValueFormat), vela::Load32(base, row + 0x28)});
  call(addr::FormatString, {text(4), GA(kValueFormat), vela::Load32(base, row + 0x2C)});
}

// Rearranges a statistics record into the stored row: the name moves from 0x18 to 0x0C, and the
// 64-bit value from 0x10 to 0x20. The first two columns are reduced to 32-bit words.
PPC_FUNC(StatsRow_Copy) {
  using namespace list_views_detail;
  const uint32_t to = ctx.r4.u32, from = ctx.r5.u32;
  vela::Store64(base, to + 0x00, vela::Load64(base, from + 0x00));
  vela::Store32(base, to + 0x08, vela::Load32(base, from + 0x08));
  vela::GuestCopy(base, to + 0x0C, from + 0x18, 16);
  vela::Store64(base, to + 0x20, vela::Load64(base, from + 0x10));
  const uint32_t columns = vela::Load32(base, from + 0x28), column = vela::Load32(base, from + 0x2C);
  for (uint32_t k = 0; k < 2; ++k) {
    // A row with fewer columns has nothing to copy for the missing one.
    const uint32_t c = column + 24 * k;
    // The count is tested first, so a column that is not there is not read. A missing column, or
    // one of another type, is stored as 0.
    const bool integer = k < columns && vela::Load8(base, c + 0x08) == kInteger64Column;
    // Guest memory is big-endian, so the low half of the 64-bit value lies four bytes in. A value
    // of 1500 is stored as 1500, and bits above the low 32 are dropped.
    vela::Store32(base, to + 0x28 + 4 * k, integer ? vela::Load32(base, c + 0x10 + 4) : 0);
  }
}

PPC_FUNC(RankingView_ApplyResults) {
  using namespace list_views_detail;
  Caller call(ctx, base, addr::RankingView_ApplyResults);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t view = ctx.r3.u32, results = ctx.r4.u32;
  // The request words are loaded when the request is made, not when this lambda is created.
  const auto request = [&] {
    call(addr::RankBoard_Open, {view, vela::Load32(base, view + kRankRequestA), vela::Load32(base, view + kRankState)});
  };
  if (!ReadComplete(call, base, view, results, {kRankBusy, kRankPending, kRankLimit}, request)) return;
  // With no rows, the view is emptied before the event goes out, so a screen that reacts at once
  // finds it cleared.
  if (vela::Load32(base, results + kResultRows) == 0) {
    call(addr::Console_memset, {view + kRankData, 0, kRankDataBytes});
    vela::Store32(base, view + kRankRows, 0);
    // With a limit of 0, no unsigned total is below it, so a later completion asks for no further
    // page until the limit is set again.
    vela::Store32(base, view + kRankLimit, 0);
    Broadcast(call, kNoRowsEvent);
    return;
  }
  // Here the event goes out before the rows are filled, the reverse of the empty case.
  Broadcast(call, kRowsEvent);
  // State 1 also records the results' kept word and the value the fill returns, then drops to 0.
  // Later reads in state 0 just fill the rows and leave both recorded words alone.
  if (vela::Load32(base, view + kRankState) == 1) {
    vela::Store32(base, view + kRankKept, vela::Load32(base, results + kResultKept));
    vela::Store32(base, view + kRankFirstLoad, call(addr::RankBoard_Fill, {view, results}));
    vela::Store32(base, view + kRankState, 0);
  } else {
    call(addr::RankBoard_Fill, {view, results});
  }
}

PPC_FUNC(Ptr_StoreWord) { vela::Store32(base, ctx.r3.u32, ctx.r4.u32); }

// Looks up an entry in two steps, slot to entry number and then to address, and returns 0 for an
// empty slot. On page 2, a slot holding 3 gives table + 0x330 + 0x50 + 0x30, which is table +
// 0x3B0.
PPC_FUNC(EntryTable_EntryAt) {
  using namespace list_views_detail;
  const uint32_t table = ctx.r3.u32, slot = ctx.r4.u32;
  // The table holds eight pages of eight entries; the page and slot values are the game's own and name their
  // page and entry wherever they lie, past them too, as the game reads them. 0xFF is an empty slot.
  const uint32_t page_index = vela::Load32(base, table + kTablePage);
  const uint32_t page = table + kPageSize * page_index;
  const uint32_t s = vela::Load32(base, page + kPageSlots + 4 * slot);
  ctx.r3.u64 = s == kEmptySlot ? 0 : page + kPageEntries + kPageEntrySize * s;
}

PPC_FUNC(EntryTable_Construct) {
  using namespace list_views_detail;
  Caller call(ctx, base, addr::EntryTable_Construct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t table = ctx.r3.u32;
  for (uint32_t k = 0; k < kTableTextCount; ++k) {
    // Text k starts 32 bytes after the one before it, so the last pointer, k = 23, is table +
    // 0x1018.
    vela::Store32(base, table + kTableTextPointers + 4 * k, table + kTableTexts + kTableTextSize * k);
  }
  call(addr::EntryTable_Reset, {table, 1});
  // The reset call may have changed r3, so the table's address is put back as the result.
  ctx.r3.u64 = table;
}

PPC_FUNC(EntryTable_ApplyResults) {
  using namespace list_views_detail;
  Caller call(ctx, base, addr::EntryTable_ApplyResults);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t table = ctx.r3.u32, results = ctx.r4.u32;
  const auto request = [&] { call(addr::EntryTable_Open, {table, vela::Load32(base, table + kTableRequest)}); };
  // The table's last-row word serves as the limit here, the same word that EntryTable_PageRowCount
  // reads.
  if (!ReadComplete(call, base, table, results, {kTableBusy, kTablePending, kTableLast}, request)) return;
  if (vela::Load32(base, results + kResultRows) != 0) {
    Broadcast(call, kRowsEvent);
    call(addr::EntryTable_Fill, {table, results});
  } else {
    // Cleared before the event, while the branch above announces its rows before filling them.
    call(addr::EntryTable_Clear, {table});
    Broadcast(call, kNoRowsEvent);
  }
}

PPC_FUNC(EntryTable_PageRowCount) {
  using namespace list_views_detail;
  Caller call(ctx, base, addr::EntryTable_PageRowCount);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t table = ctx.r3.u32;
  // Without this test, a table whose first and last words are both 0 would count as one row.
  if (vela::Load32(base, table + kTableTotal) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  // First and last are both included: 17 to 20 gives 4 rows, and 1 to 24 gives 24, which is then
  // cut to 8. The wrapping helpers keep signed overflow defined.
  const int32_t rows = WrapAdd(WrapSub(vela::LoadS32(base, table + kTableLast), vela::LoadS32(base, table + kTableFirst)), 1);
  // The result stays in r3 and is this routine's own return value.
  call(addr::Int_Min, {kPageRowsMax, S(rows)});
}

}  // namespace guest
