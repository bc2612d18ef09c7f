// Leaderboard reads (request 20): the request handler, which starts a statistics enumeration or read of the
// system, the handling of its results (one record per view, handed to the game as lobby event 10), the rank
// order the friends' rows are sorted by, the results buffer, and the log text of a typed statistic value.
#include <cstring>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/live_profile.h"
#include "guest/network/lobby/live_stats.h"
#include "guest/network/lobby/routines.h"

namespace guest {
namespace live_stats {

// The kinds of request 20.
inline constexpr uint32_t kFromRank = 0, kAroundUser = 1, kFriends = 2, kOnePlayer = 3;
// Extended errors whose low 16 bits count as success: no more items, and the read's partial answer.
inline constexpr uint32_t kNoMoreItems = 18, kPartial = 1627;
// The byte of the event record that the Title Update's view around the user sets.
inline constexpr uint32_t kPartialByte = 28;
// Format texts of the typed values, by type 1..6, and the one for any other type.
inline constexpr uint32_t kValueFormats[] = {0x820203ACu, 0x820203B4u, 0x820203C0u,
                                             0x820203C8u, 0x820203D0u, 0x820203D8u};
inline constexpr uint32_t kOtherValueFormat = 0x820203E0u;
// Equals the 40 bytes reserved at kStatsValueText, so the two must change together.
inline constexpr uint32_t kValueTextSize = 40;

}  // namespace live_stats

// Replaces the results block instead of growing it: the old block is freed first and its rows are
// lost. Callers must read kStatsResults again afterwards, since the address changes.
PPC_FUNC(Lobby_ReallocBuffer) {
  Caller call(ctx, base, addr::Lobby_ReallocBuffer);
  namespace lp = live_profile;
  const uint32_t size = ctx.r3.u32;
  const uint32_t old = lp::Word(base, lp::kStatsResults);
  if (old != 0) call(addr::Console_free, {old});
  lp::SetWord(base, lp::kStatsResults, call(addr::Console_malloc, {size}));
  // The kept friends result lived in the block just freed, so it may not be handed on again.
  lp::SetByte(base, lp::kStatsCached, 0);
}

// Ranked rows first, by ascending rank; unranked rows (rank 0) last.
PPC_FUNC(StatsRow_CompareRank) {
  // The rank is the word at +8 of a row.
  const uint32_t a = vela::Load32(base, ctx.r3.u32 + 8), b = vela::Load32(base, ctx.r4.u32 + 8);
  int32_t order = 0;
  // Ranks 0 and 5 give 1, which puts the 5 first; two zero ranks count as equal.
  if (a == 0 || b == 0) {
    order = a == b ? 0 : (a == 0 ? 1 : -1);
  } else if (a != b) {
    // Compared rather than subtracted, because the difference of two unsigned ranks can wrap and
    // turn the order round.
    order = a < b ? -1 : 1;
  }
  ctx.r3.u64 = S(order);
}

// Takes the whole message from the queue before any check can return, then prepares the read by
// kind and starts it without waiting. The state word becomes kReadStats only when the system
// answers pending; each early return leaves it as it was. The outcome is handled later by
// Lobby_OnStatsRead.
PPC_FUNC(Lobby_CmdReadStats) {
  Caller call(ctx, base, addr::Lobby_CmdReadStats);
  namespace lp = live_profile;
  namespace ls = live_stats;
  // Locals: +0 the fourth word (a lobby player), +4 the size word, +16 the column ids of one spec.
  StackFrame<0x60> frame(ctx, base, 16 + 2 * 64);
  const uint32_t player_word = frame.Local(0), size_word = frame.Local(4), columns = frame.Local(16);
  const uint32_t channel = GA(lp::kChannel);
  const auto blob = [&](uint32_t destination, uint32_t size) {
    call(addr::LobbyMsg_GetBlob, {channel, destination, size});
  };

  blob(GA(lp::kStatsSpecCount), 4);
  const uint32_t specs = GA(lp::kStatsSpecs);
  const uint32_t count = lp::Word(base, lp::kStatsSpecCount);
  for (uint32_t i = 0; i < count; ++i) {
    // A spec is the view id, the column count, then room for 64 column ids of two bytes: 8 + 2 *
    // 64 = 136.
    const uint32_t spec = specs + lp::kSpecSize * i;
    blob(spec, 4);
    blob(spec + 4, 4);
    const uint32_t column_count = vela::Load32(base, spec + 4);
    // A spec without columns has no column blob in the message, so none may be fetched here.
    if (column_count != 0) {
      blob(columns, 2 * column_count);
      vela::GuestCopy(base, spec + 8, columns, 2 * column_count);
    }
  }
  blob(GA(lp::kStatsKind), 4);
  blob(GA(lp::kStatsFirstRank), 4);
  blob(GA(lp::kStatsRows), 4);
  blob(player_word, 4);
  vela::Store32(base, size_word, 0);

  const uint32_t kind = lp::Word(base, lp::kStatsKind);
  // Any other kind ends the kept friends result here, even if the handler returns before it
  // reaches Lobby_ReallocBuffer.
  if (kind != ls::kFriends) lp::SetByte(base, lp::kStatsCached, 0);
  const uint32_t ids = GA(lp::kStatsIds), handle = GA(lp::kStatsHandle);
  const uint32_t rows = lp::Word(base, lp::kStatsRows);
  uint32_t id_count = 1;
  // Asks only for the size: with no buffer and a size of 0 the system answers kInsufficientBuffer
  // and puts the bytes needed in the size word. Any other answer means there is nothing to go on
  // with.
  const auto read_size = [&](uint32_t n) {
    return call(addr::Console_XUserReadStats, {0, n, ids, count, specs, size_word, 0, 0});
  };
  switch (kind) {
    case ls::kFromRank:
      if (call(addr::Console_XUserCreateStatsEnumeratorByRank,
               {0, lp::Word(base, lp::kStatsFirstRank), rows, count, specs, size_word, handle}) != 0)
        return;
      break;
    case ls::kAroundUser: {
      const uint32_t record = call(addr::LocalUser_GetRecord, {lp::Word(base, lp::kCurrentUser)});
      if (record == 0) return;
      // The user's id is kept as the first of the ids because CompleteRead looks for it there to
      // find his row.
      vela::Store64(base, ids, vela::Load64(base, record + 8));
      if (call(addr::Console_XUserCreateStatsEnumeratorByXuid,
               {0, vela::Load64(base, ids), rows, count, specs, size_word, handle}) != 0)
        return;
      break;
    }
    case ls::kFriends: {
      // The same single view as the kept result: hand that on again without asking the system.
      if (lp::Byte(base, lp::kStatsCached) != 0 && count == 1 &&
          lp::Word(base, lp::kStatsCachedView) == vela::Load32(base, specs)) {
        // The completion runs at once on the kept rows and cuts a new window from the first rank
        // and row count just read. Going from ranks 1..10 to 11..20 thus costs no new read.
        call(addr::Lobby_OnStatsRead);
        return;
      }
      lp::SetByte(base, lp::kStatsCached, 0);
      const uint32_t friends = lp::Word(base, lp::kFriendCount);
      vela::GuestCopy(base, ids, GA(lp::kFriendIds), 8 * friends);
      const uint32_t record = call(addr::LocalUser_GetRecord, {lp::Word(base, lp::kCurrentUser)});
      if (record == 0) return;
      // The current user follows his friends: with 3 friends he is entry 3 and id_count is 4. The
      // full list of 100 friends makes 101 ids, just what kStatsIds holds.
      vela::Store64(base, ids + 8 * friends, vela::Load64(base, record + 8));
      id_count = friends + 1;
      if (read_size(id_count) != lp::kInsufficientBuffer) return;
      break;
    }
    case ls::kOnePlayer: {
      const uint32_t player = vela::Load32(base, player_word);
      if (vela::Load8(base, player) >= 8) return;
      vela::Store64(base, ids, vela::Load64(base, player + 8));
      if (read_size(1) != lp::kInsufficientBuffer) return;
      break;
    }
    default:
      return;
  }

  const uint32_t size = vela::Load32(base, size_word);
  call(addr::Lobby_ReallocBuffer, {size});
  const uint32_t overlapped = call(addr::Lobby_PrepareOverlapped, {GA(lp::kRequest)});
  // Fetched only now, since Lobby_ReallocBuffer has changed the word.
  const uint32_t results = lp::Word(base, lp::kStatsResults);
  uint32_t answer;
  // The first two kinds read through the enumerator opened above; the others repeat the sizing
  // call, now with the buffer and the overlapped block.
  if (kind == ls::kFromRank || kind == ls::kAroundUser) {
    answer = call(addr::Console_XEnumerate, {vela::Load32(base, handle), results, size, 0, overlapped});
  } else {
    answer = call(addr::Console_XUserReadStats, {0, id_count, ids, count, specs, size_word, results, overlapped});
  }
  if (answer == lp::kIoPending) lp::SetWord(base, lp::kState, lp::kReadStats);
}

namespace live_stats {

// Turns a finished read into lobby events. A cancelled read posts nothing, a failed one posts
// kEventStatsFailed, and otherwise each view gets its own event. All of these paths go on to close
// the enumerator and clear the state word.
void CompleteRead(Caller& call, vela::PPCContext& ctx, uint8_t* base, const ReadCompletion& member) {
  namespace lp = live_profile;
  namespace ls = live_stats;
  // The record size is rounded up to a multiple of 8: 28 becomes 32.
  StackFrame<0x60> frame(ctx, base, (member.event_size + 7u) & ~7u);
  const uint32_t result = frame.Local(0);

  const uint32_t error = lp::Word(base, lp::kExtendedError);
  // The system code sits in the low half of an extended error: 0x80070012 gives 18, no more items.
  const uint32_t low = error & 0xFFFFu;
  const uint32_t block = lp::Word(base, lp::kStatsResults);
  // The cancel byte serves one read, so it is cleared here and the next read reports normally.
  if (lp::Byte(base, lp::kStatsCancel) != 0) {
    lp::SetByte(base, lp::kStatsCancel, 0);
  } else if (error != 0 && low != ls::kNoMoreItems && low != ls::kPartial) {
    call(addr::Lobby_CheckSessionLost, {error});
    call(addr::Lobby_PostEvent, {lp::kEventStatsFailed, 0});
  } else if (vela::Load32(base, block) != lp::Word(base, lp::kStatsSpecCount)) {
    call(addr::Lobby_PostEvent, {lp::kEventStatsFailed, 0});
  } else {
    const uint32_t kind = lp::Word(base, lp::kStatsKind);
    const uint32_t views = vela::Load32(base, block + 4), count = vela::Load32(base, block);
    for (uint32_t v = 0; v < count; ++v) {
      const uint32_t view = views + lp::kViewSize * v;
      const uint32_t rows = vela::Load32(base, view + 12), returned = vela::Load32(base, view + 8);
      // The record holds the kind, the view's total rows, the rows returned, their address, the
      // view id and the index of the user's row, which stays -1 unless that row is found.
      vela::Store32(base, result, kind);
      vela::Store32(base, result + 4, vela::Load32(base, view + 4));
      vela::Store32(base, result + 8, returned);
      vela::Store32(base, result + 12, rows);
      vela::Store32(base, result + 16, vela::Load32(base, view));
      vela::Store32(base, result + 20, 0xFFFFFFFFu);
      if (member.checks_around_user) vela::Store8(base, result + kPartialByte, 0);
      if (kind == ls::kAroundUser) {
        const uint64_t user = vela::Load64(base, GA(lp::kStatsIds));
        for (uint32_t r = 0; r < returned; ++r) {
          if (vela::Load64(base, rows + lp::kRowSize * r) == user) {
            vela::Store32(base, result + 20, r);
            break;
          }
        }
        if (member.checks_around_user) {
          const uint32_t code = lp::Word(base, lp::kExtendedError) & 0xFFFFu;
          if (code == ls::kPartial) {
            call(addr::Lobby_PostEvent, {lp::kEventStatsFailed, 0});
            // Leaves the loop over the views, so the remaining ones are not posted either.
            break;
          }
          if (code == ls::kNoMoreItems) vela::Store8(base, result + kPartialByte, 1);
        }
      } else if (kind == ls::kFriends) {
        // The sort is done in place, and the count below relies on it: the first row with rank 0
        // ends the ranked ones.
        call(addr::Console_qsort, {rows, returned, lp::kRowSize, GA(addr::StatsRow_CompareRank)});
        uint32_t ranked = 0;
        while (ranked < returned && vela::Load32(base, rows + lp::kRowSize * ranked + 8) != 0) ++ranked;
        // For friends the total is the number of ranked rows, not the size of the whole
        // leaderboard.
        vela::Store32(base, result + 4, ranked);
        const int32_t first = int32_t(lp::Word(base, lp::kStatsFirstRank));
        const int32_t wanted = int32_t(lp::Word(base, lp::kStatsRows));
        // The first rank counts from 1 within the sorted friends, so rank 21 starts at row 20.
        vela::Store32(base, result + 12, rows + uint32_t(lp::kRowSize * uint32_t(first - 1)));
        // With 30 ranked, first 21 and 20 wanted, 30 - 21 + 1 = 10 rows are shown. With only 5
        // ranked the result is -15, which becomes 0; the arithmetic is signed for this reason.
        int32_t shown = int32_t(ranked) - first + 1;
        if (shown >= wanted) shown = wanted;
        if (shown < 1) shown = 0;
        vela::Store32(base, result + 8, uint32_t(shown));
        // The block stays allocated with its sorted rows, and the view id noted here tells
        // Lobby_CmdReadStats whether a later friends request matches.
        lp::SetByte(base, lp::kStatsCached, 1);
        lp::SetWord(base, lp::kStatsCachedView, vela::Load32(base, view));
      } else if (kind == ls::kOnePlayer) {
        // The word at +24 is filled for this kind only.
        vela::Store32(base, result + 24, call(addr::Lobby_FindPlayerById, {rows}));
      }
      call(addr::Lobby_PostEvent, {lp::kEventStatsView, result});
    }
  }

  const uint32_t handle = lp::Word(base, lp::kStatsHandle);
  // The friends and one-player reads open no enumerator, so there may be none to close.
  if (handle != lp::kNoHandle) {
    if (call(addr::Console_CloseHandle, {handle}) != 0) {
      lp::SetWord(base, lp::kStatsHandle, lp::kNoHandle);
    } else {
      call(addr::Console_GetLastError);
    }
  }
  lp::SetWord(base, lp::kState, 0);
}

}  // namespace live_stats

// Reached when a read has finished, and also directly from Lobby_CmdReadStats for a kept friends
// result.
PPC_FUNC(Lobby_OnStatsRead) {
  Caller call(ctx, base, addr::Lobby_OnStatsRead);
  live_stats::CompleteRead(call, ctx, base, live_stats::kReleaseCompletion);
}

// Writes the value as text by its type byte and returns the address of the one shared buffer, so
// the next call overwrites the text.
PPC_FUNC(NetText_FormatUserData) {
  Caller call(ctx, base, addr::NetText_FormatUserData);
  namespace ls = live_stats;
  const uint32_t value = ctx.r3.u32;
  const uint32_t text = GA(live_profile::kStatsValueText);
  const uint8_t type = vela::Load8(base, value);
  const auto format = [&](uint32_t address, uint64_t v) {
    call(addr::Console_snprintf, {text, ls::kValueTextSize, GA(address), v});
  };
  // Copies the bit pattern unchanged; a plain conversion to an integer would lose the fraction.
  const auto bits = [](double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
  };
  switch (type) {
    case 1:
      format(ls::kValueFormats[0], vela::Load32(base, value + 8));
      break;
    case 2:
      format(ls::kValueFormats[1], vela::Load64(base, value + 8));
      break;
    // Floating values go to the formatted print as doubles, the way variable arguments carry them.
    case 3:
      // The double is narrowed to a float and widened again, so digits beyond float precision are
      // dropped before printing.
      format(ls::kValueFormats[2], bits(double(float(vela::LoadDouble(base, value + 8)))));
      break;
    case 4:
      // Type 4 passes the word at +12, not the one at +8, the same place Live_SetUserProperty
      // takes its pointer from.
      format(ls::kValueFormats[3], vela::Load32(base, value + 12));
      break;
    case 5:
      format(ls::kValueFormats[4], bits(double(vela::LoadFloat(base, value + 8))));
      break;
    case 6:
      format(ls::kValueFormats[5], vela::Load32(base, value + 8));
      break;
    default:
      call(addr::Console_snprintf, {text, ls::kValueTextSize, GA(ls::kOtherValueFormat)});
      break;
  }
  ctx.r3.u64 = text;
}

}  // namespace guest
