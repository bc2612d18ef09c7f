// The search results: the host's published description, the search's completion into session records, the
// end of the probes while leaving and the descriptions posted to the game.
#include "tests/guest/network/lobby/lobby_machine_support.h"

namespace {

using namespace lobby_machine_test;

// Follows a session search from its raw result buffer to what the game is told. Completion turns
// the results into 912-byte session records, frees the buffer and queues command 25 for probing,
// or posts an empty event 0 at once when nothing was found. After the probes, one description per
// record is posted with event 0. The tests place the buffer, records and flags at fixed guest
// addresses, and the last one runs the sequence through the update loop.
constexpr uint32_t kBuffer = 0x41A00000u, kArray = 0x41A00100u, kProps = 0x41A01000u, kContexts = 0x41A02000u,
                   kName = 0x41A03000u;
uint32_t Entry(uint32_t i) { return 0x847F3498u + 912 * i; }

class SearchResultsTest : public LobbyMachineTest {
 protected:
  void SetUp() override {
    LobbyMachineTest::SetUp();
    // The count and array address are copied during the call, because the block r4 points to need
    // not outlive it.
    Stub(addr::Lobby_PostEvent, [this](vela::PPCContext& x, uint8_t*) {
      events_.push_back(x.r3.u32);
      counts_.push_back(U32(x.r4.u32));
      arrays_.push_back(U32(x.r4.u32 + 4));
    });
    Stub(addr::Console_free);
  }
  std::vector<uint32_t> events_, counts_, arrays_;
};

TEST_F(SearchResultsTest, TheHostsDescription) {
  const uint32_t list = ls::kSession, data = kScratch;
  PutU32(list + 220, 3);
  PutU32(list + 224, 0);
  PutU32(list + 80, 4);
  PutU32(list + 92, 1);
  for (uint32_t s = 0; s < 8; ++s) PutU8(list + 264 + 80 * s, 0xFF);
  // The join order is slot 2, then slot 5, so the ids must come out as 0x22, 0x55 without gaps for
  // the empty slots.
  PutU32(list + 228, 2);
  PutU32(list + 232, 5);
  PutU32(list + 904, 2);
  PutU8(list + 264 + 160, 2);
  PutU64(list + 264 + 160 + 8, 0x22);
  PutU8(list + 264 + 400, 5);
  PutU64(list + 264 + 400 + 8, 0x55);
  // A marker directly behind the player count at +104; it must survive, which shows where the
  // writing stops.
  PutU32(data + 108, 0xAAAA);
  Run(addr::PlayerList_BuildQosData, {data, list});
  EXPECT_EQ(U32(data), 3u);
  EXPECT_EQ(U32(data + 24), 4u);
  EXPECT_EQ(U32(data + 36), 1u);
  EXPECT_EQ(U64(data + 40), 0x22u);
  EXPECT_EQ(U64(data + 48), 0x55u);
  EXPECT_EQ(U32(data + 104), 2u);
  EXPECT_EQ(U32(data + 108), 0xAAAAu);
}

TEST_F(SearchResultsTest, AnEmptySearchPostsNoResultsWithoutProbing) {
  Run(addr::Lobby_OnSearchComplete);  // no buffer
  EXPECT_EQ(events_, (std::vector<uint32_t>{0}));
  EXPECT_EQ(counts_[0], 0u);
  EXPECT_EQ(arrays_[0], 0u);
  // Now there is a buffer, but its count is 0. It must be freed and its pointer cleared, and the
  // flag and state go back to 0 with no probe command queued.
  PutU32(0x847F7260u, kBuffer);
  PutWords(kBuffer, {0, kArray});
  PutU32(ls::kFlags, 0x400);
  PutU32(ls::kState, 24);
  Run(addr::Lobby_OnSearchComplete);
  EXPECT_EQ(events_.size(), 2u);
  EXPECT_TRUE(Held().empty());
  EXPECT_EQ(Flags(), 0u);
  EXPECT_EQ(State(), 0u);
  EXPECT_EQ(U32(0x847F7260u), 0u);
  EXPECT_EQ(CallsTo(addr::Console_free)[0].r3(), kBuffer);
}

TEST_F(SearchResultsTest, ResultsBecomeSessionRecordsAndAreProbed) {
  PutU32(0x847F7260u, kBuffer);
  PutWords(kBuffer, {12, kArray});  // more than ten: ten kept
  for (uint32_t i = 0; i < 12; ++i) {
    const uint32_t r = kArray + 92 * i;
    // Each result's first 60 bytes carry its index, so the copy in the last kept record must be
    // sixty nines.
    for (uint32_t b = 0; b < 60; ++b) PutU8(r + b, uint8_t(i));
    // The first four words are two pairs of counts, open then filled: 3 + 2 gives the 5 expected
    // at +80 and 1 + 1 the 2 at +84. Then come the property and context counts and their
    // addresses.
    PutWords(r + 60, {3, 1, 2, 1, 3, 2, kProps, kContexts});
  }
  // The host's name (wide), the session value and one other property; contexts: game type and mode.
  PutWords(kProps, {0x40008109u, 0, 0, 0, 10, kName});
  const char* host = "Hosty";
  for (uint32_t c = 0; c < 6; ++c) PutU16(kName + 2 * c, uint16_t(host[c]));
  PutWords(kProps + 24, {0x20008107u, 0, 0, 0});
  PutU64(kProps + 24 + 16, 0x0102030405060708ull);
  // This property is neither the name nor the session value, so it is the one kept in the property
  // table, with a count of 1.
  PutWords(kProps + 48, {0x10000001u, 0, 0x01000000u, 0, 9, 0});
  PutWords(kContexts, {0x800A, 0, 0x800B, 4});
  Run(addr::Lobby_OnSearchComplete);
  EXPECT_EQ(U32(0x847F3490u), 10u);
  EXPECT_EQ(Bytes(Entry(9) + 124, 60), std::vector<uint8_t>(60, 9));
  EXPECT_EQ(U32(Entry(0) + 80), 5u);
  EXPECT_EQ(U32(Entry(0) + 84), 2u);
  EXPECT_EQ(String(Entry(0) + 64), "Hosty");
  EXPECT_EQ(U64(Entry(0) + 104), 0x0102030405060708ull);
  EXPECT_EQ(U32(Entry(0) + 224), 0u);
  EXPECT_EQ(U32(Entry(0) + 220), 4u);
  EXPECT_EQ(U8(0x847F6B98u + 8), 1u);
  EXPECT_EQ(U32(0x847F6B98u + 4), 0x847F5C98u);
  EXPECT_EQ(U32(0x847F5C98u), 0x10000001u);
  // The results wait for the probes, so command 25 is queued and the game has heard nothing yet.
  EXPECT_EQ(Held(), TagBytes(25));
  EXPECT_TRUE(events_.empty());
}

TEST_F(SearchResultsTest, TheGameGetsOneDescriptionPerResult) {
  PutU32(0x847F3490u, 2);
  const uint32_t e = Entry(1);
  // Capacities 4 and 2 with 1 filled in each leave 3 and 1 open, the values expected at +28 and
  // +32.
  PutWords(e + 80, {4, 2, 1, 1});
  PutU32(e + 220, 6);
  PutU32(e + 224, 0);
  PutU16(e + 206, 33);
  PutU32(e + 24, 0x1FF);
  PutU32(e + 216, kScratch);
  for (uint32_t i = 0; i < 8; ++i) PutU64(kScratch + 40 + 8 * i, 0x100 + i);
  // The ids occupy +48 to +111 of the description, eight of 8 bytes, and the count follows at
  // +112. Copying a ninth would overwrite it, so 12 is cut to 8.
  PutU32(kScratch + 104, 12);  // claims more ids than the description holds
  Run(addr::Lobby_PostSearchResults);
  ASSERT_EQ(events_, (std::vector<uint32_t>{0}));
  EXPECT_EQ(counts_[0], 2u);
  // Descriptions are 120 bytes apart; this is the second, for Entry(1).
  const uint32_t d = arrays_[0] + 120;
  EXPECT_EQ(U32(d + 0), 4u);
  EXPECT_EQ(U32(d + 8), 6u);
  EXPECT_EQ(U32(d + 12), 1u);
  EXPECT_EQ(U32(d + 24), 0x847F6B98u + 12);
  EXPECT_EQ(U32(d + 28), 3u);
  EXPECT_EQ(U32(d + 32), 1u);
  EXPECT_EQ(U32(d + 36), 33u);
  EXPECT_EQ(U32(d + 40), e + 64);
  EXPECT_EQ(U32(d + 112), 8u);
  EXPECT_EQ(U64(d + 48 + 56), 0x107u);
  EXPECT_EQ(U8(d + 116), 0xFFu);
  EXPECT_EQ(U32(arrays_[0] + 112), 0u);  // no host description read
  // Leaving while the probes run: no results.
  events_.clear();
  counts_.clear();
  Stub(addr::XNetQosRelease);
  PutU32(0x847F6EB8u, 0x41B00000u);
  // The two records are still stored, yet the posted count must be 0, and the lookup is released.
  PutU32(ls::kState, 25);
  Run(addr::Lobby_OnQosLookupDone);
  EXPECT_EQ(CallsTo(addr::XNetQosRelease)[0].r3(), 0x41B00000u);
  EXPECT_EQ(counts_, (std::vector<uint32_t>{0}));
  EXPECT_EQ(State(), 0u);
}

}  // namespace

namespace {

// A whole matchmaking query through the per-frame update and the offline console's search: the search request,
// its console call completed at once, the completion polled, and the game told that nothing was found.
TEST_F(SearchResultsTest, AQuickSearchOfTheOfflineConsoleEndsWithNoResults) {
  for (const uint32_t a : {addr::Live_PollSigninChanges, addr::Lobby_PollNotifications,
                           addr::Lobby_PollUserNotifications}) {
    Stub(a);
  }
  Stub(addr::Console_malloc, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0x41C00000u; });
  PutU8(ls::kInitialised, 1);
  PutU8(ls::kFirstStep, 1);
  PutU8(ls::kOpen, 1);
  PutU32(ls::kRequest + 32, addr::Lobby_NullCallback);
  PutU32(kScratch + 4, kScratch + 0x40);
  PutU8(kScratch + 8, 0);
  ASSERT_EQ(Run(addr::Lobby_RequestSessionSearch, {3, 1, kScratch}), 0u);
  EXPECT_EQ(Flags(), 0x400u);
  // The search needs several updates to finish; the limit of four keeps a stalled one from looping
  // forever.
  for (int frame = 0; frame < 4 && events_.empty(); ++frame) RunF(addr::Lobby_Update, 0.1);
  ASSERT_EQ(events_, (std::vector<uint32_t>{0}));
  EXPECT_EQ(counts_[0], 0u);
  EXPECT_EQ(Flags(), 0u);
  EXPECT_EQ(State(), 0u);
  EXPECT_TRUE(Held().empty());
}

}  // namespace
