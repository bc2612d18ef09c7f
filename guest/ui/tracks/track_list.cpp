// The track player's list view: rows built from the filtered entry table, sorted by one of eight columns,
// grouped with header rows where the sort column's value changes, and the natives that read the rows.
#include <algorithm>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/tracks/routines.h"

namespace guest {

using namespace ::guest::guest_values;

namespace track_list_detail {

// kPlayerPtr is the address of a pointer that can be 0, so the functions test Player() before they
// use it, while kSettings is the address of the settings record itself.
constexpr uint32_t kPlayerPtr = 0x848189CCu, kSettings = 0x848189D8u;
// Two numberings of rows share these arrays. List rows, kRowCount of them, index kRowEntries and
// kRowTexts; display rows, kDisplayRows of them, also count the headers and index the values,
// flags, colours and kRowHeaders once the grouped view is built.
constexpr uint32_t kFilter = 0x00, kEntryCount = 0x2C, kEntries = 0x30, kRowCount = 0x3C, kRowEntries = 0x40;
constexpr uint32_t kLastIndex = 0x44, kDisplayRows = 0x48, kRowTexts = 0x4C, kRowValues = 0x50;
constexpr uint32_t kRowHeaders = 0x54, kRowFlags = 0x58, kRowColours = 0x5C, kColumnIds = 0x60;
constexpr uint32_t kDefaultValue = 0x80, kSortColumn = 0x84, kFirstColumn = 0x88, kListFlags = 0x94;
constexpr uint32_t kRandomRow = 0x4;
// The sort columns 1 to 7 are consecutive words after kFlags, so column 1 is kValue1 at 392,
// column 2 is kValue2 at 396 and column 7 lies at 416.
constexpr uint32_t kEntrySize = 540, kName = 260, kFlags = 388, kValue1 = 392, kValue2 = 396;
constexpr uint32_t kEntryColour = 12, kHeaderColour = 16, kExtraCount = 4;
constexpr int32_t kColumns = 8, kLeastRows = 64;

uint32_t Player(const uint8_t* base) { return Word(base, kPlayerPtr); }
uint32_t Get(const uint8_t* base, uint32_t record, uint32_t field) { return vela::Load32(base, record + field); }
uint32_t Array(const uint8_t* base, uint32_t p, uint32_t field) { return Get(base, p, field); }
uint32_t Setting(const uint8_t* base, uint32_t field) { return vela::Load32(base, GA(kSettings) + field); }

// Whether the player's filter (or the default one) lists the entry.
bool Accepted(Caller& call, const uint8_t* base, uint32_t p, uint32_t e) {
  const uint32_t filter = Get(base, p, kFilter);
  // A filter is the address of a guest function that takes the entry and accepts it with any
  // nonzero result.
  if (filter != 0) return call.At(filter, {e}) != 0;
  return (Get(base, e, kFlags) & 1) == 0;
}

// The entry of display row r, or 0.
uint32_t RowEntry(const uint8_t* base, uint32_t p, int32_t r) {
  if (r < 0) return 0;
  // An entry row's kRowHeaders word is the number of headers above it, so display row 4 below two
  // headers is list row 2.
  const int32_t s = int32_t(WrapSub(r, int32_t(vela::Load32(base, Array(base, p, kRowHeaders) + 4 * uint32_t(r)))));
  if (s < 0 || s >= int32_t(Get(base, p, kRowCount))) return 0;
  return vela::Load32(base, Array(base, p, kRowEntries) + 4 * uint32_t(s));
}

// The column whose id is given, 0 when none.
uint32_t ColumnOfId(const uint8_t* base, uint32_t p, uint32_t id) {
  for (uint32_t j = 0; j < uint32_t(kColumns); ++j) {
    // The first match wins. Since 0 is also a valid column, a caller can't tell an unknown id from
    // the id of column 0.
    if (Get(base, p, kColumnIds + 4 * j) == id) return j;
  }
  return 0;
}

// The row is a display row when the grouped view calls this. The entry and text arrays are left
// alone, so they keep the list order.
void SetRow(uint8_t* base, uint32_t p, uint32_t row, uint32_t value, uint8_t flag, uint32_t colour, uint32_t headers) {
  vela::Store32(base, Array(base, p, kRowValues) + 4 * row, value);
  vela::Store8(base, Array(base, p, kRowFlags) + row, flag);
  vela::Store32(base, Array(base, p, kRowColours) + 4 * row, colour);
  vela::Store32(base, Array(base, p, kRowHeaders) + 4 * row, headers);
}

}  // namespace track_list_detail

namespace tlv = track_list_detail;

// TrackList_Rebuild(filter or 0): the accepted entries in table order, sorted again.
PPC_FUNC(TrackList_Rebuild) {
  const uint32_t filter = ctx.r3.u32;
  const uint32_t p = tlv::Player(base);
  ctx.r3.u64 = 0;
  if (p == 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackList_Rebuild);
  // The grouped view adds at most one header per entry, hence two rows for each. With n = 15 the
  // 30 rows are raised to 64, or 256 bytes per word array; with n = 40 there are 80 rows and 320
  // bytes.
  const uint32_t n = tlv::Get(base, p, tlv::kEntryCount) + tlv::Setting(base, tlv::kExtraCount);
  uint32_t capacity = 2 * n;
  if (capacity <= uint32_t(tlv::kLeastRows)) capacity = tlv::kLeastRows;
  const uint32_t bytes = (capacity * 4) & ~7u;
  for (uint32_t a : {tlv::kRowEntries, tlv::kRowTexts, tlv::kRowHeaders, tlv::kRowColours}) {
    vela::GuestFill(base, tlv::Array(base, p, a), 0, bytes);
  }
  // Filling with 0xFF makes each value UINT32_MAX, the same mark the grouped view gives its empty
  // rows.
  vela::GuestFill(base, tlv::Array(base, p, tlv::kRowValues), 0xFF, bytes);
  vela::GuestFill(base, tlv::Array(base, p, tlv::kRowFlags), 0, capacity);
  // The filter has to be stored before the entries are read, because Accepted takes it from the
  // player record; 0 selects the default test.
  vela::Store32(base, p + tlv::kFilter, filter);
  uint32_t k = 0;
  auto add = [&](uint32_t e, uint32_t value) {
    vela::Store32(base, tlv::Array(base, p, tlv::kRowEntries) + 4 * k, e);
    // The text is a pointer to the name inside the entry, not a copy, so it follows the entry's
    // memory.
    vela::Store32(base, tlv::Array(base, p, tlv::kRowTexts) + 4 * k, e != 0 ? e + tlv::kName : 0);
    tlv::SetRow(base, p, k, value, 1, tlv::Setting(base, tlv::kEntryColour), 0);
    ++k;
  };
  // The random row is a row whose entry is 0. It goes in first, and the comparison keeps it ahead
  // of the entries in later sorts.
  if (tlv::Get(base, p, tlv::kListFlags) & tlv::kRandomRow) add(0, tlv::Get(base, p, tlv::kDefaultValue));
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t e = call(addr::TrackPlayer_EntryAt, {i});
    if (e != 0 && tlv::Accepted(call, base, p, e)) add(e, tlv::Get(base, e, tlv::kValue1));
  }
  // SortBy and RefreshRows take the number of rows from the record, so it must be stored before
  // they run. Column 0 needs no sort, as the rows are already in table order.
  vela::Store32(base, p + tlv::kRowCount, k);
  const int32_t column = int32_t(tlv::Get(base, p, tlv::kSortColumn));
  if (column > 0) call(addr::TrackList_SortBy, {uint32_t(column)});
  ctx.r3.u64 = 0;
}

PPC_FUNC(TrackList_RefreshRows) {
  const uint32_t p = tlv::Player(base);
  if (p == 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackList_RefreshRows);
  // This writes by list row over values and flags that the grouped view lays out by display row,
  // and leaves kRowHeaders as it was. After a sort the grouped view therefore has to be built
  // again before display rows are looked up.
  for (uint32_t i = 0; i < tlv::Get(base, p, tlv::kRowCount); ++i) {
    const uint32_t e = vela::Load32(base, tlv::Array(base, p, tlv::kRowEntries) + 4 * i);
    vela::Store32(base, tlv::Array(base, p, tlv::kRowTexts) + 4 * i, e != 0 ? e + tlv::kName : 0);
    vela::Store32(base, tlv::Array(base, p, tlv::kRowValues) + 4 * i,
                  e != 0 ? tlv::Get(base, e, tlv::kValue1) : tlv::Get(base, p, tlv::kDefaultValue));
    // An entry that is no longer accepted keeps its row with flag 0; only a rebuild takes it out
    // of the list.
    vela::Store8(base, tlv::Array(base, p, tlv::kRowFlags) + i, e == 0 || tlv::Accepted(call, base, p, e) ? 1 : 0);
  }
}

// TrackList_CompareRows(row A's entry word, row B's): rows without entry first, then by the sort column.
PPC_FUNC(TrackList_CompareRows) {
  // The arguments are addresses of words that hold entries, not the entries themselves. Two rows
  // without an entry compare equal.
  const uint32_t a = vela::Load32(base, ctx.r3.u32), b = vela::Load32(base, ctx.r4.u32);
  if (a == 0 || b == 0) {
    ctx.r3.u64 = S(a == 0 ? (b != 0 ? -1 : 0) : 1);
    return;
  }
  const uint32_t p = tlv::Player(base);
  const int32_t c = p != 0 ? int32_t(tlv::Get(base, p, tlv::kSortColumn)) : 0;
  if (c < 1 || c > 7) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t offset = tlv::kFlags + 4 * uint32_t(c);
  // Columns 1 to 3 hold string ids and are ordered by their text; columns 4 to 7 are compared as
  // unsigned numbers, so UINT32_MAX comes last.
  if (c <= 3) {
    StackFrame<0x60> frame(ctx, base);
    Caller call(ctx, base, addr::TrackList_CompareRows);
    const uint32_t tb = call(addr::StringTable_GetText, {tlv::Get(base, b, offset)});
    const uint32_t ta = call(addr::StringTable_GetText, {tlv::Get(base, a, offset)});
    int32_t result = 0;
    for (uint32_t i = 0;; ++i) {
      uint8_t x = vela::Load8(base, ta + i), y = vela::Load8(base, tb + i);
      if (x >= 'A' && x <= 'Z') x = uint8_t(x - 'A' + 'a');
      if (y >= 'A' && y <= 'Z') y = uint8_t(y - 'A' + 'a');
      // Only ASCII letters are folded, and the bytes compare unsigned. "Abc" against "abd" gives
      // -1, and "Ab" against "abc" gives 0 - 99 = -99, so a prefix comes first. Equal texts stop
      // at their shared terminator with 0.
      if (x != y || x == 0) {
        result = int32_t(x) - int32_t(y);
        break;
      }
    }
    ctx.r3.u64 = S(result);
    return;
  }
  const uint32_t va = tlv::Get(base, a, offset), vb = tlv::Get(base, b, offset);
  ctx.r3.u64 = S(va < vb ? -1 : va > vb ? 1 : 0);
}

// TrackList_SortBy(column): the rows' entries ordered by the column (when it is one), then refreshed.
PPC_FUNC(TrackList_SortBy) {
  const int32_t c = int32_t(ctx.r3.u32);
  const uint32_t p = tlv::Player(base);
  ctx.r3.u64 = 0;
  if (p == 0) return;
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, addr::TrackList_SortBy);
  if (c >= 0 && c < tlv::kColumns) {
    // CompareRows reads the column from the record, so it must be stored before the sort starts.
    // An index outside 0 to 7 leaves both column and order unchanged, but the rows are still
    // refreshed.
    vela::Store32(base, p + tlv::kSortColumn, uint32_t(c));
    const uint32_t rows = tlv::Array(base, p, tlv::kRowEntries), count = tlv::Get(base, p, tlv::kRowCount);
    std::vector<uint32_t> entries(count);
    for (uint32_t i = 0; i < count; ++i) entries[i] = vela::Load32(base, rows + 4 * i);
    // The comparison takes guest addresses, so each pair of entries is put into two words of the
    // guest stack frame for the call.
    const uint32_t pair = frame.Local(0);
    // Stability matters: rows with equal values keep their previous order, so sorting by one
    // column and then another leaves the first as the order within each group. Column 0 compares
    // all entries equal and thus keeps the current order; it does not bring back table order.
    std::stable_sort(entries.begin(), entries.end(), [&](uint32_t x, uint32_t y) {
      vela::Store32(base, pair, x);
      vela::Store32(base, pair + 4, y);
      return int32_t(call(addr::TrackList_CompareRows, {pair, pair + 4})) < 0;
    });
    for (uint32_t i = 0; i < count; ++i) vela::Store32(base, rows + 4 * i, entries[i]);
  }
  call(addr::TrackList_RefreshRows);
  ctx.r3.u64 = 0;
}

PPC_FUNC(TrackList_SortByNextColumn) {
  const uint32_t p = tlv::Player(base);
  ctx.r3.u64 = 0;
  if (p == 0) return;
  int32_t next = int32_t(tlv::Get(base, p, tlv::kFirstColumn));
  // An id of UINT32_MAX marks a column to pass over. From column 3 with column 4 marked, the next
  // is 5; from column 7 the loop doesn't run and kFirstColumn is used.
  for (int32_t c = int32_t(tlv::Get(base, p, tlv::kSortColumn)) + 1; c >= 0 && c < tlv::kColumns; ++c) {
    if (tlv::Get(base, p, tlv::kColumnIds + 4 * uint32_t(c)) != UINT32_MAX) {
      next = c;
      break;
    }
  }
  Caller call(ctx, base, addr::TrackList_SortByNextColumn);
  call.Tail(addr::TrackList_SortBy, {uint32_t(next)});
}

// TrackList_BuildGroupedView(): display rows with a header before each new value of the sort column,
// filled up to 64 rows.
PPC_FUNC(TrackList_BuildGroupedView) {
  const uint32_t p = tlv::Player(base);
  ctx.r3.u64 = 0;
  if (p == 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackList_BuildGroupedView);
  const uint32_t count = tlv::Get(base, p, tlv::kRowCount);
  const uint32_t entry_colour = tlv::Setting(base, tlv::kEntryColour);
  const uint32_t header_colour = tlv::Setting(base, tlv::kHeaderColour);
  // Here r counts list rows and d display rows, while h and m both count the headers so far. Since
  // previous starts as UINT32_MAX, a first group with that very value gets no header.
  uint32_t r = 0, d = 0, previous = UINT32_MAX, h = 0, m = 0;
  while (r < count) {
    const uint32_t e = vela::Load32(base, tlv::Array(base, p, tlv::kRowEntries) + 4 * r);
    if (e == 0) {
      tlv::SetRow(base, p, d, tlv::Get(base, p, tlv::kDefaultValue), 1, entry_colour, m);
      ++r;
    } else {
      const uint32_t v = call(addr::TrackEntry_ColumnValue, {e, tlv::Get(base, p, tlv::kSortColumn)});
      // A header uses up a display row but not a list row, so the next pass meets the same entry
      // again and writes it below. Column values 7, 7, 9 give header, entry, entry, header, entry
      // with kRowHeaders -1, 1, 1, -2, 2. Equal values must be adjacent, or their header is
      // repeated.
      if (v != previous) {
        tlv::SetRow(base, p, d, v, 0, header_colour, uint32_t(-int32_t(h + 1)));
        ++h;
        ++m;
        previous = v;
      } else {
        tlv::SetRow(base, p, d, tlv::Get(base, e, tlv::kValue1), 1, entry_colour, m);
        ++r;
      }
    }
    ++d;
  }
  // The padding counts towards kDisplayRows: five rows get 59 empty ones and the stored count is
  // 64. Colours and header words of the padding are not reset.
  for (; d < uint32_t(tlv::kLeastRows); ++d) {
    vela::Store32(base, tlv::Array(base, p, tlv::kRowValues) + 4 * d, UINT32_MAX);
    vela::Store8(base, tlv::Array(base, p, tlv::kRowFlags) + d, 0);
  }
  vela::Store32(base, p + tlv::kDisplayRows, d);
  ctx.r3.u64 = tlv::Array(base, p, tlv::kRowValues);
}

PPC_FUNC(TrackList_RandomEntryIndex) {
  const uint32_t p = tlv::Player(base);
  ctx.r3.u64 = S(-1);
  if (p == 0) return;
  const uint32_t rows = tlv::Array(base, p, tlv::kRowEntries), count = tlv::Get(base, p, tlv::kRowCount);
  // A random row at the top is left out of the draw. With five rows and skip 1, k is 0 to 3 and
  // picks rows 1 to 4; the test below also keeps the modulo from dividing by zero.
  const uint32_t skip = vela::Load32(base, rows) == 0 ? 1 : 0;
  if (!(int32_t(count) > int32_t(skip))) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackList_RandomEntryIndex);
  const uint32_t k = call(addr::Random_Next) % (count - skip);
  const uint32_t e = vela::Load32(base, rows + 4 * (k + skip));
  // The call to Random_Next went through r3, so the failure result has to be set again.
  ctx.r3.u64 = S(-1);
  if (e == 0) return;
  const int32_t entries = int32_t(tlv::Get(base, p, tlv::kEntryCount));
  for (int32_t i = 0; i < entries; ++i) {
    // Entries are matched by their first word rather than by address, and the lowest matching
    // index wins. An entry whose word is not in the table leaves -1.
    if (tlv::Get(base, tlv::Get(base, p, tlv::kEntries) + tlv::kEntrySize * uint32_t(i), 0) == tlv::Get(base, e, 0)) {
      ctx.r3.u64 = S(i);
      return;
    }
  }
}

// TrackList_RowToEntryIndex(display row): the entry index of the row's entry, or -1.
PPC_FUNC(TrackList_RowToEntryIndex) {
  const int32_t r = int32_t(ctx.r3.u32);
  const uint32_t p = tlv::Player(base);
  ctx.r3.u64 = S(-1);
  if (p == 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::TrackList_RowToEntryIndex);
  const int32_t o = r >= 0 ? int32_t(vela::Load32(base, tlv::Array(base, p, tlv::kRowHeaders) + 4 * uint32_t(r))) : -1;
  // Header rows hold a negative word and end here, as does a negative row, for which o is set to
  // -1.
  if (o < 0 || r < o) {
    vela::Store32(base, p + tlv::kLastIndex, UINT32_MAX);
    ctx.r3.u64 = S(-1);
    return;
  }
  const uint32_t e = vela::Load32(base, tlv::Array(base, p, tlv::kRowEntries) + 4 * uint32_t(r - o));
  if (e == 0) {
    // Each call for the random row draws anew, so kLastIndex is the way to learn afterwards which
    // entry was drawn.
    const uint32_t i = call(addr::TrackList_RandomEntryIndex);
    vela::Store32(base, p + tlv::kLastIndex, i);
    ctx.r3.u64 = S(int32_t(i));
    return;
  }
  const uint32_t n = 2 * (tlv::Get(base, p, tlv::kEntryCount) + tlv::Setting(base, tlv::kExtraCount));
  for (uint32_t w = 0; w < n; ++w) {
    // The index is stored before each probe, so on a match kLastIndex already holds the result.
    // The result is an index for TrackPlayer_EntryAt and can lie beyond kEntryCount.
    vela::Store32(base, p + tlv::kLastIndex, w);
    if (call(addr::TrackPlayer_EntryAt, {w}) == e) {
      ctx.r3.u64 = w;
      return;
    }
  }
  vela::Store32(base, p + tlv::kLastIndex, UINT32_MAX);
  ctx.r3.u64 = S(-1);
}

PPC_FUNC(TrackNative_SortColumn) {
  const uint32_t p = tlv::Player(base);
  ctx.r3.u64 = p != 0 ? tlv::Get(base, p, tlv::kSortColumn) : 0;
}

PPC_FUNC(TrackNative_SortColumnId) {
  const uint32_t p = tlv::Player(base);
  const uint32_t c = p != 0 ? tlv::Get(base, p, tlv::kSortColumn) : UINT32_MAX;
  // Without a player c is UINT32_MAX, which fails the same range test as a stored column that is
  // negative or too large.
  ctx.r3.u64 = c < uint32_t(tlv::kColumns) ? tlv::Get(base, p, tlv::kColumnIds + 4 * c) : UINT32_MAX;
}

PPC_FUNC(TrackNative_RowValue1) {
  const uint32_t p = tlv::Player(base);
  const uint32_t e = p != 0 ? tlv::RowEntry(base, p, int32_t(ctx.r3.u32)) : 0;
  ctx.r3.u64 = e != 0 ? tlv::Get(base, e, tlv::kValue1) : UINT32_MAX;
}

PPC_FUNC(TrackNative_RowValue2) {
  const uint32_t p = tlv::Player(base);
  const uint32_t e = p != 0 ? tlv::RowEntry(base, p, int32_t(ctx.r3.u32)) : 0;
  ctx.r3.u64 = e != 0 ? tlv::Get(base, e, tlv::kValue2) : UINT32_MAX;
}

PPC_FUNC(TrackNative_RowColumnValue) {
  const uint32_t p = tlv::Player(base);
  const uint32_t e = p != 0 ? tlv::RowEntry(base, p, int32_t(ctx.r3.u32)) : 0;
  if (e == 0) {
    ctx.r3.u64 = UINT32_MAX;
    return;
  }
  Caller call(ctx, base, addr::TrackNative_RowColumnValue);
  // The caller passes a column id, not an index; an unknown id reads column 0.
  call.Tail(addr::TrackEntry_ColumnValue, {e, tlv::ColumnOfId(base, p, ctx.r4.u32)});
}

PPC_FUNC(TrackNative_EntryColumnValue) {
  const int32_t i = int32_t(ctx.r3.u32);
  const uint32_t p = tlv::Player(base);
  // This index goes straight into the entry table, so neither filter nor sort order affects it.
  if (p == 0 || i < 0 || i >= int32_t(tlv::Get(base, p, tlv::kEntryCount))) {
    ctx.r3.u64 = UINT32_MAX;
    return;
  }
  Caller call(ctx, base, addr::TrackNative_EntryColumnValue);
  call.Tail(addr::TrackEntry_ColumnValue, {tlv::Get(base, p, tlv::kEntries) + tlv::kEntrySize * uint32_t(i),
                                           tlv::ColumnOfId(base, p, ctx.r4.u32)});
}

PPC_FUNC(TrackNative_LastRowIndex) {
  const uint32_t p = tlv::Player(base);
  ctx.r3.u64 = p != 0 ? tlv::Get(base, p, tlv::kLastIndex) : UINT32_MAX;
}

PPC_FUNC(TrackNative_HasRandomRow) {
  const uint32_t p = tlv::Player(base);
  // The shift by 2 brings the kRandomRow bit, 0x4, down to 0 or 1.
  ctx.r3.u64 = p != 0 ? (tlv::Get(base, p, tlv::kListFlags) >> 2) & 1 : 0;
}

PPC_FUNC(TrackNative_RowTexts) {
  const uint32_t p = tlv::Player(base);
  // The result is the guest address of the live array. The texts stay in list order even after
  // grouping, unlike the flags and colours, so a display row has to be reduced by its headers
  // before it indexes them.
  ctx.r3.u64 = p != 0 ? tlv::Get(base, p, tlv::kRowTexts) : 0;
}
PPC_FUNC(TrackNative_RowFlags) {
  const uint32_t p = tlv::Player(base);
  ctx.r3.u64 = p != 0 ? tlv::Get(base, p, tlv::kRowFlags) : 0;
}
PPC_FUNC(TrackNative_RowColours) {
  const uint32_t p = tlv::Player(base);
  ctx.r3.u64 = p != 0 ? tlv::Get(base, p, tlv::kRowColours) : 0;
}

}  // namespace guest
