// The session search list's filter, search, join and reset, and the saved-content start, with the online
// layer and the string table stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "guest/startup/session_search/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Drives the search routines on one list in guest memory and checks its bytes, the words kept
// outside it and the calls that reach the stubbed online layer. SetUp constructs the list, and the
// calls a test makes then build on one another through it: a start sets the byte at +641, and a
// later start or reset finds it and abandons the request. Call clears the record first, so call
// counts refer to the latest routine alone.
constexpr uint32_t kList = 0x83C26B10u, kRequest = 0x83C31F78u;

class SessionSearchTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_session_search);
    for (const uint32_t t : {addr::Lobby_AbandonRequest, addr::SmallRecord_Clear, addr::ContentThread_Start}) Stub(t);
    Stub(addr::Live_ShowGamerCard, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    Stub(addr::Lobby_JoinSearchResult, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = join_result_; });
    // Together with the next stub this makes string ids predictable from the name's address:
    // 0x8200B810 hashes to 0xB810 and is found as 0xB811.
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 & 0xFFFF; });
    Stub(addr::StringTable_FindId, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 1; });
    // Copies the filter out while the call is running, because the caller may reuse that memory
    // afterwards. The record in r5 has the property address at +4 and their count in the byte at
    // +8; properties are 24 bytes apart, with the id at +0 and the value at +16.
    Stub(addr::Lobby_SearchSessions, [this](vela::PPCContext& c, uint8_t* b) {
      filter_.clear();
      const uint32_t record = c.r5.u32, props = vela::Load32(b, record + 4);
      for (uint32_t i = 0; i < vela::Load8(b, record + 8); ++i) {
        EXPECT_EQ(vela::Load8(b, props + 24 * i + 8), 1u);
        filter_.emplace_back(vela::Load32(b, props + 24 * i), vela::Load32(b, props + 24 * i + 16));
      }
    });
    // Comes last so that the constructor runs with the stubs in place.
    Call(addr::SessionSearch_Construct, {kList});
  }
  // Arguments go into r3 and upwards, so {kList, 3} puts the list in r3 and 3 in r4. The result is
  // whatever r3 holds on return, which means something only for a routine that returns a value.
  uint32_t Call(uint32_t routine, std::vector<uint64_t> args) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    for (size_t i = 0; i < args.size(); ++i) ctx().gpr(3 + int(i)).u64 = args[i];
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // Needs eight values, as the loop reads that many whatever the vector holds. The words follow
  // the order of the filter's properties, not of their addresses.
  void Settings(std::vector<uint32_t> values) {
    const uint32_t words[] = {0x83A38658u, 0x83A38660u, 0x83A3866Cu, 0x83A38674u,
                              0x83A38678u, 0x83A3865Cu, 0x83A38668u, 0x83A38670u};
    for (size_t i = 0; i < 8; ++i) PutU32(words[i], values[i]);
  }
  std::vector<std::pair<uint32_t, uint32_t>> filter_;
  uint32_t join_result_ = 0;
};

TEST_F(SessionSearchTest, TheFilterIsMadeOfTheMatchSettings) {
  // The first seven values are the ones that leave their setting out of the search, and they are
  // not alike: the second is 1 and the sixth is all ones, while the others are 2. The eighth
  // setting is still sent.
  Settings({2, 1, 2, 2, 2, 0xFFFFFFFFu, 2, 5});
  Call(addr::SessionSearch_Start, {kList});
  EXPECT_EQ(filter_, (std::vector<std::pair<uint32_t, uint32_t>>{{0x1000000Fu, 5}})) << "everything left out";
  EXPECT_EQ(U8(kList + 641), 1u);
  // Several settings are 0 here and still reach the filter, so 0 counts as a real choice and not
  // as unset.
  Settings({0, 0, 1, 3, 0, 0, 7, 2});
  Call(addr::SessionSearch_Start, {kList});
  EXPECT_EQ(filter_, (std::vector<std::pair<uint32_t, uint32_t>>{{0x1000000Eu, 0}, {0x10000009u, 0},
                                                                  {0x1000008Fu, 1}, {0x10000020u, 3},
                                                                  {0x10000021u, 0}, {0x1000000Bu, 0},
                                                                  {0x1000000Au, 7}, {0x1000000Fu, 2}}));
  EXPECT_EQ(CallsTo(addr::Lobby_AbandonRequest).size(), 1u) << "the earlier search is abandoned";
  EXPECT_EQ(CallsTo(addr::Lobby_SearchSessions)[0].r3(), 1u);
  EXPECT_EQ(CallsTo(addr::Lobby_SearchSessions)[0].r4(), 0u);
}

TEST_F(SessionSearchTest, JoiningAndTheJoinFlag) {
  EXPECT_EQ(Call(addr::SessionSearch_Join, {kList, 3}), 0u);
  EXPECT_EQ(CallsTo(addr::Lobby_JoinSearchResult)[0].r3(), 3u);
  // A join that answers 0 raises the flag, and taking it also clears it, so the second take finds
  // 0.
  EXPECT_EQ(Call(addr::SessionSearch_TakeJoinFlag, {kList}), 1u);
  EXPECT_EQ(Call(addr::SessionSearch_TakeJoinFlag, {kList}), 0u);
  // A nonzero result is passed back to the caller unchanged and leaves the flag down.
  join_result_ = 5;
  EXPECT_EQ(Call(addr::SessionSearch_Join, {kList, 3}), 5u);
  EXPECT_EQ(Call(addr::SessionSearch_TakeJoinFlag, {kList}), 0u);
}

TEST_F(SessionSearchTest, ResetsAndTheHostsGamerCard) {
  Call(addr::SessionSearch_Reset, {kList, 0, 0});
  // Nothing is outstanding on a newly constructed list, so the reset has nothing to abandon.
  EXPECT_TRUE(CallsTo(addr::Lobby_AbandonRequest).empty());
  PutU8(kList + 642, 1);
  Call(addr::SessionSearch_Reset, {kList, 0, 0});
  EXPECT_EQ(CallsTo(addr::Lobby_AbandonRequest).size(), 1u);
  EXPECT_EQ(U8(kList + 642), 0u);
  Call(addr::SessionSearch_Reset, {kList, 1, 1});
  EXPECT_EQ(U8(kList + 640), 1u);
  EXPECT_EQ(U32(0x83C31F68u), 1u);
  // Slot 69 is the last of the address table: 648 + 4 * 70 = 928, where the 17-byte entries begin.
  // It must point to the last entry, at 928 + 1173.
  EXPECT_EQ(U32(kList + 648 + 4 * 69), kList + 928 + 17 * 69);
  // Results are 64 bytes apart with the id at +24. Number 9 is the last of the ten, which end at
  // 640, where the list's state bytes begin.
  PutU64(kList + 64 * 9 + 24, 0x0009000000000042ull);
  Call(addr::SessionSearch_ShowGamerCard, {kList, 9});
  // Compared in all 64 bits, since the upper half of the id is not zero and a cut to 32 bits would
  // lose it.
  EXPECT_EQ(CallsTo(addr::Live_ShowGamerCard)[0].r[0], 0x0009000000000042ull);
  // A result past the ten takes the id its number names after them.
  PutU64(kList + 64 * 10 + 24, 0x000A000000000043ull);
  Call(addr::SessionSearch_ShowGamerCard, {kList, 10});
  ASSERT_EQ(CallsTo(addr::Live_ShowGamerCard).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Live_ShowGamerCard)[0].r[0], 0x000A000000000043ull);
}

// A reset without the full reset abandons an outstanding search, join or both, once, and clears both bytes;
// a full reset clears them (and +644) without abandoning anything.
TEST_F(SessionSearchTest, AResetAbandonsAnOutstandingSearchOrJoin) {
  const struct {
    uint8_t searching, joining, full;
    size_t abandons;
  } cases[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {0, 0, 0, 0}, {1, 1, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.searching) << int(c.joining) << int(c.full));
    PutU8(kList + 641, c.searching);
    PutU8(kList + 642, c.joining);
    // A nonzero filler, so that a word left alone can be told from one that was cleared.
    PutU32(kList + 644, 0x5A5A5A5Au);
    Call(addr::SessionSearch_Reset, {kList, c.full, 0});
    EXPECT_EQ(CallsTo(addr::Lobby_AbandonRequest).size(), c.abandons);
    EXPECT_EQ(U8(kList + 641), 0u);
    EXPECT_EQ(U8(kList + 642), 0u);
    EXPECT_EQ(U32(kList + 644), c.full ? 0u : 0x5A5A5A5Au);
  }
  // A search outstanding from the start is abandoned by the reset that follows.
  Settings({2, 1, 2, 2, 2, 0xFFFFFFFFu, 2, 5});
  // Here the byte is set by the start routine itself and not by the test, which ties the two
  // routines together.
  Call(addr::SessionSearch_Start, {kList});
  Call(addr::SessionSearch_Reset, {kList, 0, 0});
  EXPECT_EQ(CallsTo(addr::Lobby_AbandonRequest).size(), 1u);
  EXPECT_EQ(U8(kList + 641), 0u);
}

TEST_F(SessionSearchTest, TheSavedContentRequest) {
  PutU32(0x83A38628u, 0);
  // The first word of a user's 100-byte record being nonzero marks it as filled, which keeps that
  // user current although user 2 is passed in.
  PutU32(0x83C31DD8u, 1);  // user 0's record is filled
  Call(addr::UserContent_Start, {2});
  EXPECT_EQ(U32(0x83A38628u), 0u) << "user 0 stays current";
  ASSERT_EQ(CallsTo(addr::ContentThread_Start).size(), 1u);
  const auto start = CallsTo(addr::ContentThread_Start)[0];
  EXPECT_EQ(start.r3(), kRequest);
  EXPECT_EQ(start.r4(), 0x82008EB8u);
  EXPECT_EQ(start.r5(), 0x83C31DD8u + 200);
  // The given user's record and not the current one's: 2 * 100 = 200, with the record size
  // following in r6.
  EXPECT_EQ(start.r6(), 100u);
  EXPECT_EQ(U32(kRequest + 40), 2u);
  EXPECT_EQ(U32(kRequest + 4), (0x8200B810u & 0xFFFF) + 1);
  EXPECT_EQ(U32(kRequest + 36), (0x8200B708u & 0xFFFF) + 1);
  EXPECT_EQ(U32(0x8481A2A8u), addr::UserContent_CallbackA);
  // With user 0's record empty, the given user becomes current. That happens even though the busy
  // request keeps the thread from starting.
  PutU32(0x83C31DD8u, 0);
  PutU32(kRequest + 44, 1);  // busy
  Call(addr::UserContent_Start, {3});
  EXPECT_EQ(U32(0x83A38628u), 3u);
  EXPECT_TRUE(CallsTo(addr::ContentThread_Start).empty());
}

// A user past the four records takes the record its number names after them, as current user and as given.
TEST_F(SessionSearchTest, AUserPastTheFourTakesTheRecordAfterThem) {
  PutU32(0x83A38628u, 5);
  PutU32(0x83C31DD8u + 500, 1);  // "user 5" has a record
  Call(addr::UserContent_Start, {6});
  EXPECT_EQ(U32(0x83A38628u), 5u) << "user 5 stays current";
  ASSERT_EQ(CallsTo(addr::ContentThread_Start).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ContentThread_Start)[0].r5(), 0x83C31DD8u + 600);
  EXPECT_EQ(U32(kRequest + 40), 6u);
}

}  // namespace
