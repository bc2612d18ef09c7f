// The lobby's achievements (earned bytes, the award, requests 22 and 23), the friends list (request 21) and the
// achievements screen.
#include <gtest/gtest.h>

#include <vector>

#include "tests/guest/network/lobby/live_profile_test_support.h"

namespace {

namespace addr = guest::addr;
using live_profile_test::kOverlapped;
using pugil::testing::DescribeChanges;

// The earned bytes are a table of 12 per user for 4 users, and the byte of an achievement is at
// kEarned + 12 * user + id - 1. The table's 48 bytes end at kKnown, which has one byte per user.
// The award's user and id follow as two adjacent words.
constexpr uint32_t kEarned = 0x847D49C0u, kKnown = 0x847D49F0u, kAwardUser = 0x847D49F4u, kAwardId = 0x847D49F8u,
                   kExtError = 0x847D462Cu, kItems = 0x847D4628u, kState = 0x847D4D28u, kCurrentUser = 0x847D49ACu,
                   kAchSize = 0x847D49B0u, kAchBuffer = 0x847D49B4u, kAchHandle = 0x847D49B8u, kAchUser = 0x847D49BCu,
                   kFriendHandle = 0x847D49FCu, kFriendCount = 0x847D4A00u, kFriendBuffer = 0x847D4A04u,
                   kFriendIds = 0x847D4A08u, kChannel = 0x847D4D30u;

// Follows the achievement and friends requests from the queued tag to their completion. A command
// routine starts a system call and sets the state word; the completion reads the item count and
// the extended error, updates the tables and returns the state to 0. The tests play the system
// themselves: they choose the answers of the stubbed calls, and fill the result buffers and the
// error word before running a completion.
class LiveAchievementsTest : public live_profile_test::LiveProfileTest {
 protected:
  // Arguments go in through r3 and r4 and the result comes back in r3: 0 for an accepted award, 8
  // for a refused user.
  uint32_t Award(uint32_t user, uint32_t id) {
    ctx().r3.u64 = user;
    ctx().r4.u64 = id;
    CallGuest(addr::Lobby_PutUserTag23);
    return ctx().r3.u32;
  }
  // Guest words are big-endian, so the expected blob has the most significant byte first.
  static std::vector<uint8_t> W(uint32_t v) {
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  }
};

TEST_F(LiveAchievementsTest, MarkingSetsTheUsersByteOfTheId) {
  const auto before = Snapshot();
  ctx().r3.u64 = 2;
  ctx().r4.u64 = 5;
  CallGuest(addr::Lobby_MarkAchievement);
  const auto changes = before.Changes();
  ASSERT_EQ(changes.size(), 1u) << DescribeChanges(changes);
  EXPECT_EQ(changes[0].address, 0x847D4600u + 0x3DC);
  // User 2, id 5: 0x847D49C0 + 24 + 4 = 0x847D49DC.
  EXPECT_EQ(U8(0x847D49DCu), 1u);
}

TEST_F(LiveAchievementsTest, TheEarnedTestAnswersOnlyForKnownUsers) {
  PutU8(kEarned + 12 * 1 + 4, 1);  // user 1, id 5
  struct Case {
    uint32_t user, id;
    bool known;
    uint32_t expected;
  };
  // The second case has the byte set but the user unknown and still answers 0. A row for user 4
  // would begin at kKnown, so that index has to be turned away before the table is read.
  for (const Case& c : {Case{1, 5, true, 1}, Case{1, 5, false, 0}, Case{1, 4, true, 0}, Case{4, 5, true, 0},
                        Case{0xFFFFFFFFu, 5, true, 0}}) {
    PutU8(kKnown + 1, c.known ? 1 : 0);
    ctx().r3.u64 = c.user;
    ctx().r4.u64 = c.id;
    CallGuest(addr::Lobby_IsAchievementEarned);
    EXPECT_EQ(ctx().r3.u32, c.expected) << c.user << " " << c.id << " " << c.known;
  }
}

// An award passes the earned test, sets the byte and queues tag 23 with two 4-byte blobs, the user
// and then the id. The byte set by the first award is what stops the second, and it counts because
// the user is known.
TEST_F(LiveAchievementsTest, AnAwardIsMarkedAndWrittenOnceForAKnownUser) {
  PutU8(kKnown + 3, 1);
  EXPECT_EQ(Award(3, 7), 0u);
  // The earned test and the mark are the lobby's own routines, run through the table.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::LobbyMsg_PutTag, addr::LobbyMsg_PutBlob, addr::LobbyMsg_PutBlob}));
  EXPECT_EQ(Calls()[0].r3(), kChannel);
  EXPECT_EQ(Calls()[1].r3(), kChannel);
  EXPECT_EQ(Calls()[1].r5(), 4u);
  EXPECT_EQ(U8(kEarned + 36 + 6), 1u);
  ASSERT_EQ(queued_.size(), 1u);
  EXPECT_EQ(queued_[0].tag, 23u);
  EXPECT_EQ(queued_[0].blobs, (std::vector<std::vector<uint8_t>>{W(3), W(7)}));
  // The second award of the same achievement is not written again.
  EXPECT_EQ(Award(3, 7), 0u);
  EXPECT_EQ(queued_.size(), 1u);
}

// The byte is marked here too, but the earned test answers 0 for an unknown user, so the repeat is
// queued as well.
TEST_F(LiveAchievementsTest, BeforeTheUsersAchievementsAreKnownEveryAwardIsWritten) {
  EXPECT_EQ(Award(0, 2), 0u);
  EXPECT_EQ(Award(0, 2), 0u);
  EXPECT_EQ(queued_.size(), 2u);
  EXPECT_EQ(U8(kEarned + 1), 1u);
}

TEST_F(LiveAchievementsTest, AnAwardForUserFourIsRefused) {
  const auto before = Snapshot();
  EXPECT_EQ(Award(4, 1), 8u);
  EXPECT_TRUE(queued_.empty());
  EXPECT_TRUE(Calls().empty());
  // The routine's own stack frames lie in the 0x1000 bytes below the stack top, so changes there
  // do not count.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
}

TEST_F(LiveAchievementsTest, TheWriteRequestStartsTheSystemsWriteAndWaitsInState23) {
  // 997 is the system's code for an operation that is still pending.
  answers_[addr::Console_XUserWriteAchievements] = 997;
  ctx().r3.u64 = 1;
  ctx().r4.u64 = 9;
  CallGuest(addr::Lobby_CmdAwardAchievement);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Lobby_PrepareOverlapped, addr::Console_XUserWriteAchievements}));
  EXPECT_EQ(Calls()[0].r3(), 0x847D4604u);
  EXPECT_EQ(Calls()[1].r3(), 1u);
  // The system call gets a count of 1 and a pointer to kAwardUser: the user and id words together
  // form the one entry. They stay in lobby memory because the write finishes later and a failure
  // needs them again.
  EXPECT_EQ(Calls()[1].r4(), kAwardUser);
  EXPECT_EQ(Calls()[1].r5(), kOverlapped);
  EXPECT_EQ(U32(kAwardUser), 1u);
  EXPECT_EQ(U32(kAwardId), 9u);
  EXPECT_EQ(U32(kState), 23u);
  // An answer other than pending leaves the state as it was.
  PutU32(kState, 0);
  answers_[addr::Console_XUserWriteAchievements] = 1627;
  CallGuest(addr::Lobby_CmdAwardAchievement);
  EXPECT_EQ(U32(kState), 0u);
}

// The completion queues the award again from the stored user and id words, so the blobs are the
// same after each failure. An extended error of 0 ends the repetition.
TEST_F(LiveAchievementsTest, AFailedWriteIsQueuedAgainEachTime) {
  PutU32(kAwardUser, 2);
  PutU32(kAwardId, 11);
  PutU32(kState, 23);
  for (int attempt = 0; attempt < 2; ++attempt) {
    PutU32(kExtError, 0x80070005u);
    CallGuest(addr::Lobby_OnAchievementWritten);
    EXPECT_EQ(U32(kState), 0u);
  }
  ASSERT_EQ(queued_.size(), 2u);
  for (const auto& q : queued_) {
    EXPECT_EQ(q.tag, 23u);
    EXPECT_EQ(q.blobs, (std::vector<std::vector<uint8_t>>{W(2), W(11)}));
  }
  PutU32(kExtError, 0);
  CallGuest(addr::Lobby_OnAchievementWritten);
  EXPECT_EQ(queued_.size(), 2u);
}

// The enumerator call reports the buffer size, here 12 records of 36 bytes or 432. The buffer is
// allocated and cleared to that size before the enumeration is started.
TEST_F(LiveAchievementsTest, ReadingAUsersAchievementsEnumeratesIntoAClearedBuffer) {
  sizes_[addr::Console_XUserCreateAchievementEnumerator] = 12 * 36;
  answers_[addr::Console_XEnumerate] = 997;
  // The stubbed create call leaves the handle word alone, so the value put here is the one
  // XEnumerate must receive.
  PutU32(kAchHandle, 0x1234);
  ctx().r3.u64 = 2;
  CallGuest(addr::Lobby_CmdReadAchievements);
  EXPECT_EQ(Targets(),
            (std::vector<uint32_t>{addr::Console_XUserCreateAchievementEnumerator, addr::Console_malloc,
                                   addr::Console_memset, addr::Lobby_PrepareOverlapped, addr::Console_XEnumerate}));
  const auto& create = Calls()[0];
  EXPECT_EQ(std::vector<uint64_t>(create.r, create.r + 8),
            (std::vector<uint64_t>{0, 2, 0, 0x21, 0, 12, kAchSize, kAchHandle}));
  EXPECT_EQ(Calls()[1].r3(), 12u * 36);
  EXPECT_EQ(Calls()[2].r3(), uint32_t(kHeap));
  EXPECT_EQ(Calls()[2].r4(), 0u);
  EXPECT_EQ(Calls()[2].r5(), 12u * 36);
  const auto& enumerate = Calls()[4];
  EXPECT_EQ(std::vector<uint64_t>(enumerate.r, enumerate.r + 5),
            (std::vector<uint64_t>{0x1234, kHeap, 12 * 36, 0, kOverlapped}));
  EXPECT_EQ(U32(kAchBuffer), uint32_t(kHeap));
  // The user is kept because the completion has to know whose row to replace.
  EXPECT_EQ(U32(kAchUser), 2u);
  EXPECT_EQ(U32(kState), 22u);
}

// Without an enumerator nothing is allocated and the state stays 0. For user 4 not even the
// enumerator is requested.
TEST_F(LiveAchievementsTest, AReadThatCannotStartEndsTheRequest) {
  answers_[addr::Console_XUserCreateAchievementEnumerator] = 1627;
  ctx().r3.u64 = 0;
  CallGuest(addr::Lobby_CmdReadAchievements);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Console_XUserCreateAchievementEnumerator}));
  EXPECT_EQ(U32(kState), 0u);
  ClearCalls();
  ctx().r3.u64 = 4;
  CallGuest(addr::Lobby_CmdReadAchievements);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(LiveAchievementsTest, TheReadAchievementsReplaceTheUsersEarnedBytes) {
  constexpr uint32_t kBuffer = 0x51000000u;
  PutU32(kAchUser, 1);
  PutU32(kAchBuffer, kBuffer);
  PutU32(kAchHandle, 0x4321);
  PutU32(kState, 22);
  // Every byte of the row is set first, so that a 0 afterwards proves the row was cleared before
  // the new ids were marked.
  for (uint32_t id = 1; id <= 12; ++id) PutU8(kEarned + 12 + id - 1, 1);  // stale bytes of the user
  PutU8(kEarned, 1);                                                      // user 0's stay
  // Three records: ids 2 and 9 earned, id 4 not.
  for (const auto& [k, id, flags] : {std::tuple{0u, 2u, 0x00020000u}, {1u, 4u, 0x00010000u}, {2u, 9u, 0x00020001u}}) {
    PutU32(kBuffer + 36 * k, id);
    PutU32(kBuffer + 36 * k + 32, flags);
  }
  PutU32(kItems, 3);
  PutU32(kExtError, 0);
  CallGuest(addr::Lobby_OnAchievementsRead);
  for (uint32_t id = 1; id <= 12; ++id) EXPECT_EQ(U8(kEarned + 12 + id - 1), (id == 2 || id == 9) ? 1u : 0u) << id;
  EXPECT_EQ(U8(kEarned), 1u);
  EXPECT_EQ(U8(kKnown + 1), 1u);
  EXPECT_EQ(U32(kAchHandle), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kAchBuffer), 0u);
  EXPECT_EQ(U32(kState), 0u);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Console_CloseHandle, addr::Console_free}));
  EXPECT_EQ(Calls()[0].r3(), 0x4321u);
  EXPECT_EQ(Calls()[1].r3(), kBuffer);
}

// The row is cleared before the error is looked at, so user 3 loses the old byte although no
// record is taken over. The known byte stays 0, which means later awards for this user are written
// without the earned test holding them back.
TEST_F(LiveAchievementsTest, AFailedReadLeavesTheBytesClearedAndTheUserUnknown) {
  PutU32(kAchUser, 3);
  PutU32(kAchBuffer, 0x51000000u);
  PutU32(kAchHandle, 0x4321);
  PutU8(kEarned + 36 + 2, 1);
  PutU32(kItems, 1);
  PutU32(0x51000000u + 32, 0x00020000u);
  PutU32(kExtError, 0x8015190Au);
  // A close that answers 0 makes the routine ask for the last error and keep the handle word; the
  // buffer is freed all the same.
  close_answer_ = 0;  // the handle cannot be closed either: it is kept
  CallGuest(addr::Lobby_OnAchievementsRead);
  EXPECT_EQ(U8(kEarned + 36 + 2), 0u);
  EXPECT_EQ(U8(kKnown + 3), 0u);
  EXPECT_EQ(U32(kAchHandle), 0x4321u);
  EXPECT_EQ(Targets(),
            (std::vector<uint32_t>{addr::Console_CloseHandle, addr::Console_GetLastError, addr::Console_free}));
}

// The new enumerator is created before the old buffer is freed, so a failed create can leave the
// old buffer in place. The size is 100 records of 196 bytes, 19600 in all, and this buffer is not
// cleared.
TEST_F(LiveAchievementsTest, TheFriendsEnumerationReplacesTheOldBuffer) {
  sizes_[addr::Console_XFriendsCreateEnumerator] = 100 * 196;
  answers_[addr::Console_XEnumerate] = 997;
  PutU32(kCurrentUser, 1);
  PutU32(kFriendBuffer, 0x51000000u);
  PutU32(kFriendHandle, 0x777);
  CallGuest(addr::Lobby_StartFriendsEnumeration);
  EXPECT_EQ(Targets(),
            (std::vector<uint32_t>{addr::Console_XFriendsCreateEnumerator, addr::Console_free, addr::Console_malloc,
                                   addr::Lobby_PrepareOverlapped, addr::Console_XEnumerate}));
  EXPECT_EQ(Calls()[0].r3(), 1u);
  EXPECT_EQ(Calls()[0].r4(), 0u);
  EXPECT_EQ(Calls()[0].r5(), 100u);
  EXPECT_EQ(Calls()[0].r[4], kFriendHandle);
  EXPECT_EQ(Calls()[1].r3(), 0x51000000u);
  EXPECT_EQ(Calls()[2].r3(), 100u * 196);
  EXPECT_EQ(std::vector<uint64_t>(Calls()[4].r, Calls()[4].r + 5),
            (std::vector<uint64_t>{0x777, kHeap, 100 * 196, 0, kOverlapped}));
  EXPECT_EQ(U32(kFriendBuffer), uint32_t(kHeap));
  EXPECT_EQ(U32(kState), 21u);
}

TEST_F(LiveAchievementsTest, AFailedFriendsEnumeratorKeepsTheOldWords) {
  answers_[addr::Console_XFriendsCreateEnumerator] = 0x80004005u;
  PutU32(kFriendBuffer, 0x51000000u);
  PutU32(kFriendHandle, 0x777);
  // The old buffer and handle are put in before the snapshot, so freeing or replacing either of
  // them would show as a change.
  const auto before = Snapshot();
  CallGuest(addr::Lobby_StartFriendsEnumeration);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Console_XFriendsCreateEnumerator}));
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
}

TEST_F(LiveAchievementsTest, TheReadFriendsLeaveOutPendingRequests) {
  constexpr uint32_t kBuffer = 0x51000000u;
  PutU32(kFriendBuffer, kBuffer);
  PutU32(kFriendHandle, 0x777);
  PutU32(kFriendCount, 55);
  PutU32(kState, 21);
  // The word at offset 24 decides: 0x80000000 and 0x40000000 mark pending requests, while other
  // bits, as in 0x1234, do not exclude a friend.
  const uint32_t states[] = {0, 0x80000000u, 0x40000000u, 0x00001234u};
  for (uint32_t k = 0; k < 4; ++k) {
    PutU64(kBuffer + 196 * k, 0x0009000000000100ull + k);
    PutU32(kBuffer + 196 * k + 24, states[k]);
  }
  PutU32(kItems, 4);
  PutU32(kExtError, 0);
  CallGuest(addr::Lobby_OnFriendsRead);
  EXPECT_EQ(U32(kState), 0u);
  EXPECT_EQ(U32(kFriendHandle), 0xFFFFFFFFu);
  // The new count replaces the 55. The kept ids are packed together, so record 3 moves up to the
  // second place.
  EXPECT_EQ(U32(kFriendCount), 2u);
  EXPECT_EQ(U64(kFriendIds), 0x0009000000000100ull);
  EXPECT_EQ(U64(kFriendIds + 8), 0x0009000000000103ull);
  EXPECT_EQ(U32(kFriendBuffer), kBuffer);  // kept for the next enumeration to free
}

// With every friend pending the count is 0 after a successful read. The failed read also sets it
// to 0, but frees the buffer and zeroes its pointer instead of keeping it.
TEST_F(LiveAchievementsTest, AllFriendsPendingOrAFailedReadCollectNone) {
  constexpr uint32_t kBuffer = 0x51000000u;
  PutU32(kFriendBuffer, kBuffer);
  for (uint32_t k = 0; k < 3; ++k) PutU32(kBuffer + 196 * k + 24, 0x80000000u);
  PutU32(kItems, 3);
  CallGuest(addr::Lobby_OnFriendsRead);
  EXPECT_EQ(U32(kFriendCount), 0u);
  // A failed read frees the buffer.
  PutU32(kExtError, 18);
  ClearCalls();
  CallGuest(addr::Lobby_OnFriendsRead);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Console_CloseHandle, addr::Console_free}));
  EXPECT_EQ(U32(kFriendBuffer), 0u);
  EXPECT_EQ(U32(kFriendCount), 0u);
}

// The list holds a hundred ids and the request word follows it: a system that answers more records than the
// enumeration asked for does not write past the list.
TEST_F(LiveAchievementsTest, AFriendsAnswerLongerThanAHundredKeepsAHundred) {
  constexpr uint32_t kBuffer = 0x51000000u;
  PutU32(kFriendBuffer, kBuffer);
  // The state words stay 0, so none of the 120 records is filtered out and the limit alone cuts
  // the list.
  for (uint32_t k = 0; k < 120; ++k) PutU64(kBuffer + 196 * k, 0x0009000000001000ull + k);
  PutU32(kItems, 120);
  CallGuest(addr::Lobby_OnFriendsRead);
  EXPECT_EQ(U32(kFriendCount), 100u);
  EXPECT_EQ(U64(kFriendIds + 8 * 99), 0x0009000000001000ull + 99);
  // The hundred ids take 800 bytes from 0x847D4A08 and end at 0x847D4D28, the state word, where a
  // further id would land.
  EXPECT_EQ(U32(kState), 0u);
}

TEST_F(LiveAchievementsTest, TheAchievementsScreenIsShownForUsersZeroToThree) {
  Stub(addr::XamUi_ShowAchievements);
  ctx().r3.u64 = 3;
  CallGuest(addr::Live_ShowAchievements);
  EXPECT_EQ(ctx().r3.u32, 0u);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::XamUi_ShowAchievements);
  EXPECT_EQ(Calls()[0].r3(), 3u);
  ClearCalls();
  // User 4 gets 8 back and the system's screen is not called.
  ctx().r3.u64 = 4;
  CallGuest(addr::Live_ShowAchievements);
  EXPECT_EQ(ctx().r3.u32, 8u);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
