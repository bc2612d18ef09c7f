// Leaderboard reads: request 20's handler, the results handed to the game per view, the rank order, the
// results buffer and the value log text.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "guest/console/crt_sort/routines.h"
#include "tests/guest/network/lobby/live_profile_test_support.h"

namespace {

namespace addr = guest::addr;
using live_profile_test::kOverlapped;

// Fills guest memory with leaderboard requests and results, runs the guest routines on them and
// checks the console calls, posted events and lobby words that come out. The reading half feeds
// request 20's blocks to Lobby_CmdReadStats, which starts an enumerator or a direct read and
// leaves 20 in the state word while the answer is pending. The results half lays out a finished
// block by hand and calls Lobby_OnStatsRead, which posts it as events. The halves meet in shared
// guest words: the kind, the spec count, the id list, the results pointer and the kept-view flag.
constexpr uint32_t kExtError = 0x847D462Cu, kState = 0x847D4D28u, kIds = 0x847D4678u, kCurrentUser = 0x847D49ACu,
                   kFriendCount = 0x847D4A00u, kFriendIds = 0x847D4A08u, kRows = 0x847F7BF4u, kFirst = 0x847F7BF8u,
                   kSpecs = 0x847F7BFCu, kKind = 0x847F7E1Cu, kSpecCount = 0x847F7E20u, kCached = 0x847F7E24u,
                   kCachedView = 0x847F7E28u, kResults = 0x847F7E2Cu, kHandle = 0x847F7E30u, kCancel = 0x847F7E34u;
// Scratch addresses for a hand-made results block: its header, then the 16-byte view records, then
// the 48-byte rows the views point to.
constexpr uint32_t kBlock = 0x51000000u, kViews = 0x51000100u, kRowData = 0x51001000u;

class LiveStatsTest : public live_profile_test::LiveProfileTest {
 protected:
  void SetUp() override {
    LiveProfileTest::SetUp();
    // The sort's routines come from a table of their own; the friends' view needs them to put its
    // rows in rank order.
    InstallTable(guest::routine_lists::console_crt_sort);
    Stub(addr::Lobby_CheckSessionLost);
    // The answer carries the low 16 bits of the argument, so a test can tell which address was
    // looked up: 0x51001000 gives 0x41001000.
    Stub(addr::Lobby_FindPlayerById,
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x41000000u + (c.r3.u32 & 0xFFFF); });
    // The seven words are copied while the event is being posted, so later guest writes cannot
    // change what a test compares. A null record address is kept as an empty record, which is how
    // the failure event shows.
    Stub(addr::Lobby_PostEvent, [this](vela::PPCContext& c, uint8_t*) {
      events_.push_back({c.r3.u32, c.r4.u32 == 0 ? std::vector<uint32_t>{} : Words(c.r4.u32, 7)});
    });
    // Users 0 to 3 share one record with the id at +8. Any other index, 0xFFFFFFFF for no current
    // user included, gets a null record.
    Stub(addr::LocalUser_GetRecord, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 < 4 ? record_ : 0; });
    PutU64(record_ + 8, 0x00090000CAFEF00Dull);
    // 0xFFFFFFFF stands for no open enumerator. With it in place the results handler has nothing
    // to close unless a test stores a handle.
    PutU32(kHandle, 0xFFFFFFFFu);
  }
  std::vector<uint32_t> Words(uint32_t address, uint32_t n) const {
    std::vector<uint32_t> w;
    for (uint32_t i = 0; i < n; ++i) w.push_back(U32(address + 4 * i));
    return w;
  }
  // A results block of one view (id 7, 40 rows in all) with rows of the given ranks, ids 0x100 + index.
  void OneView(const std::vector<uint32_t>& ranks, uint32_t kind) {
    // The spec count has to equal the view count at the head of the block, since the handler
    // treats a difference as a failed read. Tests that want more views or a mismatch overwrite
    // these words after this call.
    PutU32(kKind, kind);
    PutU32(kSpecCount, 1);
    PutU32(kResults, kBlock);
    PutU32(kBlock, 1);
    PutU32(kBlock + 4, kViews);
    // A view record is four words: view id, rows in the whole leaderboard, rows present here, and
    // the address of those rows.
    PutWords(kViews, {7, 40, uint32_t(ranks.size()), kRowData});
    for (uint32_t r = 0; r < ranks.size(); ++r) {
      // Ids and the marker at +12 follow the order of creation, not the rank, so a row can still
      // be recognised after the sort has moved it.
      PutU64(kRowData + 48 * r, 0x0009000000000100ull + r);
      PutU32(kRowData + 48 * r + 8, ranks[r]);
      PutU32(kRowData + 48 * r + 12, 0xAB000000u + r);  // the rest of the row travels with it
    }
  }
  void RunResults() { CallGuest(addr::Lobby_OnStatsRead); }
  // Reads the ranks in memory order and sorts nothing itself; what it returns is the order the
  // handler left.
  std::vector<uint32_t> SortedRanks(uint32_t n) const {
    std::vector<uint32_t> ranks;
    for (uint32_t r = 0; r < n; ++r) ranks.push_back(U32(kRowData + 48 * r + 8));
    return ranks;
  }

  // Of the record's words, 1 is the row total, 2 the rows shown, 3 the address of the first one, 4
  // the view id, 5 the index of the user's row and 6 the lobby player.
  struct Event {
    uint32_t id;
    std::vector<uint32_t> record;
  };
  std::vector<Event> events_;
  uint32_t record_ = 0x41800000u;
};

// Rank 0 means unranked and goes behind all ranked rows, so 0 against 3 gives 1. Ranks compare
// unsigned: 0x80000000 against 1 gives 1, where a signed comparison would give -1.
TEST_F(LiveStatsTest, RowsCompareRankedFirstByAscendingRank) {
  struct Case {
    uint32_t a, b;
    int32_t expected;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{0, 3, 1}, Case{3, 0, -1}, Case{2, 5, -1}, Case{5, 2, 1}, Case{4, 4, 0},
                        Case{0x80000000u, 1, 1}}) {
    // Two neighbouring rows, 48 bytes apart, each with its rank at +8.
    PutU32(0x51000008u, c.a);
    PutU32(0x51000038u, c.b);
    ctx().r3.u64 = 0x51000000u;
    ctx().r4.u64 = 0x51000030u;
    CallGuest(addr::StatsRow_CompareRank);
    EXPECT_EQ(int32_t(ctx().r3.u32), c.expected) << c.a << " " << c.b;
    // The result must be sign-extended over the whole 64-bit register, so -1 is all ones and not
    // 0x00000000FFFFFFFF.
    EXPECT_EQ(ctx().r3.u64, uint64_t(int64_t(c.expected)));
  }
}

TEST_F(LiveStatsTest, TheFriendsViewIsSortedByRankAndCutToTheWindow) {
  struct Case {
    uint32_t first, wanted, shown, first_row;
  };
  // The first rank counts from 1, and ranks 5, 0, 2 leave two ranked rows. Starting at 2 with 10
  // wanted shows 2 - 1 = 1 row from index 1. Starting at 4 lies past the end: the count stops at 0
  // instead of wrapping, while the row address still points to index 3.
  for (const Case& c : {Case{1, 10, 2, 0}, Case{2, 10, 1, 1}, Case{4, 10, 0, 3}, Case{1, 1, 1, 0}, Case{2, 1, 1, 1}}) {
    events_.clear();
    OneView({5, 0, 2}, 2);
    PutU32(kFirst, c.first);
    PutU32(kRows, c.wanted);
    PutU32(kState, 20);
    RunResults();
    EXPECT_EQ(SortedRanks(3), (std::vector<uint32_t>{2, 5, 0}));
    EXPECT_EQ(U32(kRowData + 12), 0xAB000002u);  // the row moved whole
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].id, 10u);
    const auto& r = events_[0].record;
    EXPECT_EQ(r[0], 2u);
    // The friends' view counts its ranked rows, 2, in place of the leaderboard total of 40 that
    // the view record holds.
    EXPECT_EQ(r[1], 2u) << "ranked rows";
    EXPECT_EQ(r[2], c.shown) << c.first << " " << c.wanted;
    EXPECT_EQ(r[3], kRowData + 48 * c.first_row);
    EXPECT_EQ(r[4], 7u);
    EXPECT_EQ(r[5], 0xFFFFFFFFu);
    // The flag and the view id mark the sorted rows as reusable; a later friends' request for view
    // 7 is then answered without a new read.
    EXPECT_EQ(U8(kCached), 1u);
    EXPECT_EQ(U32(kCachedView), 7u);
    EXPECT_EQ(U32(kState), 0u);
  }
}

TEST_F(LiveStatsTest, TheViewAroundTheUserFindsTheUsersRow) {
  // Rows carry the ids 0x100 to 0x103 in their low part, so 0x102 is found at index 2. An id that
  // is in no row gives 0xFFFFFFFF, and the event is posted all the same.
  for (const auto& [user, index] : {std::pair{0x0009000000000102ull, 2u}, {0x0009000000000999ull, 0xFFFFFFFFu}}) {
    events_.clear();
    OneView({10, 11, 12, 13}, 1);
    // The handler takes the user's id from the head of the id list, where the read request stored
    // it.
    PutU64(kIds, user);
    RunResults();
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].record[5], index);
    EXPECT_EQ(events_[0].record[1], 40u);
    EXPECT_EQ(events_[0].record[2], 4u);
    EXPECT_EQ(SortedRanks(4), (std::vector<uint32_t>{10, 11, 12, 13}));
  }
}

TEST_F(LiveStatsTest, OnePlayersViewNamesTheLobbyPlayerOfItsFirstRow) {
  OneView({3}, 3);
  RunResults();
  ASSERT_EQ(events_.size(), 1u);
  // The lookup is given the row's address, because the id is the row's first field. The stub turns
  // 0x51001000 into 0x41001000, which must arrive in the last word.
  EXPECT_EQ(events_[0].record[6], 0x41000000u + (kRowData & 0xFFFF));
  EXPECT_EQ(CallsTo(addr::Lobby_FindPlayerById).at(0).r3(), kRowData);
  EXPECT_EQ(U8(kCached), 0u);
}

TEST_F(LiveStatsTest, EveryViewIsHandedOnInOrder) {
  OneView({1}, 0);
  // Both counts go up to 2 together, or the block would be taken for a failed read. The second
  // view has no rows and is still posted with its row address.
  PutU32(kSpecCount, 2);
  PutU32(kBlock, 2);
  PutWords(kViews + 16, {9, 3, 0, kRowData + 0x800});
  RunResults();
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[0].record[4], 7u);
  EXPECT_EQ(events_[1].record[4], 9u);
  EXPECT_EQ(events_[1].record[3], kRowData + 0x800u);
  EXPECT_TRUE(CallsTo(addr::Lobby_FindPlayerById).empty());
}

TEST_F(LiveStatsTest, FailuresPostOneFailureEventAndCancelledReadsNone) {
  struct Case {
    uint32_t error, spec_count;
    bool cancelled;
    std::vector<uint32_t> events;
    bool reported;
  };
  // An error is judged by its low 16 bits, so 0x80070012 gives 18 and passes. A real error posts
  // event 24 and is passed to the session check, while a wrong view count posts 24 without that
  // report.
  const Case cases[] = {
      {0, 1, false, {10}, false},
      {0x80070012u, 1, false, {10}, false},  // low bits 18: no more items, a success
      {0x8007065Bu, 1, false, {10}, false},  // low bits 1627: a success
      {0x80155101u, 1, false, {24}, true},
      {0x12345678u, 1, false, {24}, true},
      {0, 2, false, {24}, false},         // views count differs from what was asked
      {0x80155101u, 1, true, {}, false},  // cancelled: nothing is posted
  };
  for (const Case& c : cases) {
    events_.clear();
    ClearCalls();
    OneView({1, 2}, 0);
    // The block holds one view in each case, so a spec count of 2 is what makes the mismatch.
    PutU32(kSpecCount, c.spec_count);
    PutU32(kExtError, c.error);
    PutU8(kCancel, c.cancelled ? 1 : 0);
    PutU32(kState, 20);
    RunResults();
    std::vector<uint32_t> ids;
    for (const auto& e : events_) ids.push_back(e.id);
    EXPECT_EQ(ids, c.events) << std::hex << c.error;
    for (const auto& e : events_)
      if (e.id == 24) EXPECT_TRUE(e.record.empty());
    const auto reports = CallsTo(addr::Lobby_CheckSessionLost);
    EXPECT_EQ(reports.size(), c.reported ? 1u : 0u) << std::hex << c.error;
    if (c.reported) EXPECT_EQ(reports[0].r3(), c.error);
    // The cancel flag is used up by the read it cancelled; left set, it would swallow the next
    // read's results. The state returns to 0 on every path, so a new request can start.
    EXPECT_EQ(U8(kCancel), 0u);
    EXPECT_EQ(U32(kState), 0u);
  }
}

TEST_F(LiveStatsTest, TheEnumeratorIsClosedOrKeptForTheNextTry) {
  OneView({1}, 0);
  PutU32(kHandle, 0x5555);
  // CloseHandle answers 0 on failure. The handler then asks for the last error and keeps the
  // handle, and the next run closes it and stores 0xFFFFFFFF. The third run finds no handle and
  // makes no close call.
  close_answer_ = 0;
  RunResults();
  EXPECT_EQ(U32(kHandle), 0x5555u);
  EXPECT_EQ(CallsTo(addr::Console_GetLastError).size(), 1u);
  close_answer_ = 1;
  ClearCalls();
  RunResults();
  EXPECT_EQ(U32(kHandle), 0xFFFFFFFFu);
  EXPECT_EQ(CallsTo(addr::Console_CloseHandle).at(0).r3(), 0x5555u);
  ClearCalls();
  RunResults();
  EXPECT_TRUE(CallsTo(addr::Console_CloseHandle).empty());
}

TEST_F(LiveStatsTest, TheResultsBufferIsReplaced) {
  PutU32(kResults, 0x51230000u);
  PutU8(kCached, 1);
  ctx().r3.u64 = 0x400;
  CallGuest(addr::Lobby_ReallocBuffer);
  // The old buffer is freed before the new one is allocated, so its contents are not carried over.
  // The kept-view flag has to drop with it, since the rows it vouched for are gone.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Console_free, addr::Console_malloc}));
  EXPECT_EQ(Calls()[0].r3(), 0x51230000u);
  EXPECT_EQ(Calls()[1].r3(), 0x400u);
  EXPECT_EQ(U32(kResults), uint32_t(kHeap));
  EXPECT_EQ(U8(kCached), 0u);
  ClearCalls();
  // With no buffer yet, the free is skipped and the allocation is the single call.
  PutU32(kResults, 0);
  CallGuest(addr::Lobby_ReallocBuffer);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Console_malloc}));
}

class ReadStatsTest : public LiveStatsTest {
 protected:
  // Request 20's blocks: one spec (view id 7, columns 3 and 9), the kind, first rank 1, 10 rows, the player.
  void Feed(uint32_t kind, uint32_t player = 0) {
    // Blocks must be queued in the order and size the handler asks for: the stub answers 0 and
    // consumes nothing when the front block's size differs.
    FeedWord(1);
    FeedWord(7);
    FeedWord(2);
    // Two big-endian 16-bit column ids, 3 and 9, sent as one 4-byte block.
    FeedBytes({0, 3, 0, 9});
    FeedWord(kind);
    FeedWord(1);
    FeedWord(10);
    FeedWord(player);
  }
  void Run() { CallGuest(addr::Lobby_CmdReadStats); }
};

TEST_F(ReadStatsTest, ALeaderboardFromARankIsEnumerated) {
  Feed(0);
  sizes_[addr::Console_XUserCreateStatsEnumeratorByRank] = 0x1000;
  // 997 is the Win32 answer for an operation still pending, the one that leaves the state at 20.
  answers_[addr::Console_XEnumerate] = 997;
  PutU8(kCached, 1);
  // The creation stub writes no handle, so XEnumerate getting 0x4444 shows that the handler reads
  // the handle word that it passed to the creation.
  PutU32(kHandle, 0x4444);
  Run();
  EXPECT_TRUE(feed_.empty());
  EXPECT_EQ(U32(kSpecCount), 1u);
  EXPECT_EQ(Words(kSpecs, 2), (std::vector<uint32_t>{7, 2}));
  EXPECT_EQ(U16(kSpecs + 8), 3u);
  EXPECT_EQ(U16(kSpecs + 10), 9u);
  EXPECT_EQ(U32(kKind), 0u);
  EXPECT_EQ(U32(kFirst), 1u);
  EXPECT_EQ(U32(kRows), 10u);
  EXPECT_EQ(U8(kCached), 0u);
  const auto create = CallsTo(addr::Console_XUserCreateStatsEnumeratorByRank).at(0);
  // Element 0 of a recorded call's registers is r3, so this covers r3 to r7: 0, first rank 1, 10
  // rows, one spec and the spec's address.
  EXPECT_EQ(std::vector<uint64_t>(create.r, create.r + 5), (std::vector<uint64_t>{0, 1, 10, 1, kSpecs}));
  EXPECT_EQ(create.r[6], kHandle);
  const auto enumerate = CallsTo(addr::Console_XEnumerate).at(0);
  EXPECT_EQ(enumerate.r[0], 0x4444u);
  EXPECT_EQ(enumerate.r[1], uint64_t(kHeap));
  EXPECT_EQ(enumerate.r[2], 0x1000u);
  EXPECT_EQ(enumerate.r[3], 0u);
  EXPECT_EQ(enumerate.r[4], kOverlapped);
  EXPECT_EQ(U32(kResults), uint32_t(kHeap));
  EXPECT_EQ(U32(kState), 20u);
}

TEST_F(ReadStatsTest, ALeaderboardAroundTheUserUsesTheUsersId) {
  Feed(1);
  PutU32(kCurrentUser, 2);
  answers_[addr::Console_XEnumerate] = 997;
  Run();
  EXPECT_EQ(U64(kIds), 0x00090000CAFEF00Dull);
  const auto create = CallsTo(addr::Console_XUserCreateStatsEnumeratorByXuid).at(0);
  EXPECT_EQ(create.r[1], 0x00090000CAFEF00Dull);
  EXPECT_EQ(create.r[2], 10u);
  EXPECT_EQ(U32(kState), 20u);
  // Without a current user's record nothing is asked.
  ClearCalls();
  // The first read left 20 here; clearing it lets the last check show that the refused request
  // never set it.
  PutU32(kState, 0);
  Feed(1);
  PutU32(kCurrentUser, 0xFFFFFFFFu);
  Run();
  EXPECT_TRUE(CallsTo(addr::Console_XUserCreateStatsEnumeratorByXuid).empty());
  EXPECT_EQ(U32(kState), 0u);
}

TEST_F(ReadStatsTest, TheFriendsLeaderboardReadsEveryFriendAndTheUser) {
  Feed(2);
  PutU32(kFriendCount, 100);
  for (uint32_t k = 0; k < 100; ++k) PutU64(kFriendIds + 8 * k, 0x0009000000002000ull + k);
  PutU32(kCurrentUser, 0);
  // The stub gives one answer per routine, so the size query and the read both get 122. The first
  // is what lets the request go on, the second ends it.
  answers_[addr::Console_XUserReadStats] = 122;
  sizes_[addr::Console_XUserReadStats] = 0x3000;
  Run();
  const auto reads = CallsTo(addr::Console_XUserReadStats);
  ASSERT_EQ(reads.size(), 2u);
  EXPECT_EQ(std::vector<uint64_t>(reads[0].r, reads[0].r + 5), (std::vector<uint64_t>{0, 101, kIds, 1, kSpecs}));
  // The size query passes neither buffer nor overlapped block. The second call repeats it with the
  // buffer allocated for the size it returned.
  EXPECT_EQ(reads[0].r[6], 0u);
  EXPECT_EQ(reads[0].r[7], 0u);
  EXPECT_EQ(reads[1].r[6], uint64_t(kHeap));
  EXPECT_EQ(reads[1].r[7], kOverlapped);
  EXPECT_EQ(U64(kIds + 8 * 99), 0x0009000000002000ull + 99);
  // The user comes after the 100 friends, at 0x847D4678 + 800 = 0x847D4998. The list therefore
  // ends at 0x847D49A0, 12 bytes below the current user word.
  EXPECT_EQ(U64(kIds + 8 * 100), 0x00090000CAFEF00Dull);
  EXPECT_EQ(U32(kCurrentUser), 0u);  // the id list ends below the current user word
  EXPECT_EQ(U32(kState), 0u);        // the stub answered 122 to the read as well: not pending
}

TEST_F(ReadStatsTest, TheFriendsLeaderboardOfTheKeptViewIsHandedOnAgain) {
  // Replaces the results handler, so the test sees the direct call and the kept rows stay
  // untouched.
  Stub(addr::Lobby_OnStatsRead);
  Feed(2);
  PutU8(kCached, 1);
  PutU32(kCachedView, 7);
  Run();
  EXPECT_EQ(Targets().back(), addr::Lobby_OnStatsRead);
  EXPECT_TRUE(CallsTo(addr::Console_XUserReadStats).empty());
  EXPECT_EQ(U8(kCached), 1u);
  // Another view is read again.
  ClearCalls();
  Feed(2);
  // The request asks for view 7 while view 8 is kept, so the kept rows don't apply. The flag falls
  // even though the size query here answers 0 and no read follows.
  PutU32(kCachedView, 8);
  Run();
  EXPECT_TRUE(CallsTo(addr::Lobby_OnStatsRead).empty());
  EXPECT_EQ(CallsTo(addr::Console_XUserReadStats).at(0).r4(), 1u);  // no friends: the user alone
  EXPECT_EQ(U8(kCached), 0u);
}

TEST_F(ReadStatsTest, OnePlayersStatisticsNeedAValidSlotAndTheSizeAnswer) {
  constexpr uint32_t kPlayer = 0x41000400u;
  PutU8(kPlayer, 3);
  PutU64(kPlayer + 8, 0x0009000000000042ull);
  Feed(3, kPlayer);
  answers_[addr::Console_XUserReadStats] = 122;
  Run();
  EXPECT_EQ(U64(kIds), 0x0009000000000042ull);
  EXPECT_EQ(CallsTo(addr::Console_XUserReadStats).size(), 2u);
  // A slot of 8 or a first answer other than 122 ends the request.
  for (const auto& [slot, answer] : {std::pair{8u, 122u}, {3u, 0u}}) {
    ClearCalls();
    PutU8(kPlayer, uint8_t(slot));
    answers_[addr::Console_XUserReadStats] = answer;
    Feed(3, kPlayer);
    Run();
    EXPECT_LE(CallsTo(addr::Console_XUserReadStats).size(), 1u);
    EXPECT_TRUE(CallsTo(addr::Lobby_PrepareOverlapped).empty());
  }
}

TEST_F(ReadStatsTest, AnotherKindOrAFailedStartEndsTheRequest) {
  Feed(4);
  Run();
  EXPECT_TRUE(CallsTo(addr::Lobby_PrepareOverlapped).empty());
  Feed(0);
  answers_[addr::Console_XUserCreateStatsEnumeratorByRank] = 0x80070057u;
  ClearCalls();
  Run();
  EXPECT_TRUE(CallsTo(addr::Console_XEnumerate).empty());
  Feed(0);
  answers_[addr::Console_XUserCreateStatsEnumeratorByRank] = 0;
  // The creation succeeds this time and the enumeration fails at once. Any answer but pending must
  // leave the state at 0, or the lobby would wait for a completion that never comes.
  answers_[addr::Console_XEnumerate] = 1627;
  Run();
  EXPECT_EQ(U32(kState), 0u);
}

TEST_F(LiveStatsTest, AValueTextIsFormattedByItsType) {
  Stub(addr::Console_snprintf);
  constexpr uint32_t kValue = 0x51000000u, kText = 0x847F7EA4u;
  auto bits = [](double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
  };
  struct Case {
    uint8_t type;
    uint32_t format;
    uint64_t argument;
    bool has_argument;
  };
  // The payload's halves differ so that the width and offset of each read show: types 1 and 6 take
  // the word at +8, which is 1, type 4 the word at +12, which is 2, and type 2 all eight bytes.
  PutU64(kValue + 8, 0x0000000100000002ull);
  const Case words[] = {{1, 0x820203ACu, 1, true},
                        {2, 0x820203B4u, 0x0000000100000002ull, true},
                        {4, 0x820203C8u, 2, true},
                        {6, 0x820203D8u, 1, true},
                        {9, 0x820203E0u, 0, false}};
  for (const Case& c : words) {
    ClearCalls();
    PutU8(kValue, c.type);
    ctx().r3.u64 = kValue;
    CallGuest(addr::NetText_FormatUserData);
    // The text is returned in one fixed 40-byte buffer, so the next call overwrites it and a
    // caller must use or copy it first.
    EXPECT_EQ(ctx().r3.u32, kText);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].r3(), kText);
    EXPECT_EQ(Calls()[0].r4(), 40u);
    EXPECT_EQ(Calls()[0].r5(), c.format) << int(c.type);
    if (c.has_argument) EXPECT_EQ(Calls()[0].r[3], c.argument) << int(c.type);
  }
  // A double is rounded to single precision first; a float is widened.
  PutU8(kValue, 3);
  // 0.1 has no exact binary form, so rounding to single precision changes its bits and the
  // comparison can tell that the step took place.
  PutDouble(kValue + 8, 0.1);
  ClearCalls();
  ctx().r3.u64 = kValue;
  CallGuest(addr::NetText_FormatUserData);
  EXPECT_EQ(Calls()[0].r5(), 0x820203C0u);
  EXPECT_EQ(Calls()[0].r[3], bits(double(0.1f)));
  PutU8(kValue, 5);
  PutFloat(kValue + 8, 2.5f);
  ClearCalls();
  ctx().r3.u64 = kValue;
  CallGuest(addr::NetText_FormatUserData);
  EXPECT_EQ(Calls()[0].r5(), 0x820203D0u);
  EXPECT_EQ(Calls()[0].r[3], bits(2.5));
}

}  // namespace
