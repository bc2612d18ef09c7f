// Starting the track player's tracks and switching between them.
#include <gtest/gtest.h>

#include "guest/ui/tracks/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Drives the track player over five linked entries and records every stream start as a string,
// which shows the path, slot and flag in one comparison. A play request resolves a group to a leaf
// or picks a transition, chooses a slot and starts the stream. The switch natives find a sibling
// of the current entry first, then either play it at once or queue a timer. Tests set the current
// entry at player + 0x0C by hand, as a start leaves that field unchanged here.
constexpr uint32_t kPlayer = 0x40010000u, kEntries = 0x40020000u, kBlock = 0x40030000u;
constexpr uint32_t Entry(uint32_t i) { return kEntries + 540 * i; }

class TrackPlaybackTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tracks);
    Stub(addr::Mem_Alloc);
    Stub(addr::DebugOutputSink);
    Stub(addr::LazyBlock280_Get, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kBlock; });
    // The folder put before each file name, followed below by the number of stream slots, which
    // one test lowers to 1.
    PutString(kBlock + 136, "music/");
    PutU32(kBlock + 276, 2);
    // Stream starts arrive at this routine with the path in r3, the slot in r4 and the flag in r5,
    // recorded as "path@slot/flag".
    Stub(addr::Stub_ReturnZero, [this](vela::PPCContext& c, uint8_t*) {
      started_.push_back(String(c.r3.u32) + "@" + std::to_string(c.r4.u32) + "/" + std::to_string(c.r5.u32));
      c.r3.u64 = 0;
    });
    Stub(addr::TimerList_Add);
    Stub(addr::TrackClock_TimeToBar, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 1.25; });
    Call(guest::TrackPlayer_Register, {kPlayer});
    PutU32(kPlayer + 0x2C, 5);
    PutU32(kPlayer + 0x30, kEntries);
    // Entry 0 is a group of 1, 2 and 3; entry 4 stands alone.
    for (uint32_t i = 0; i < 5; ++i) {
      PutU32(Entry(i), 100 + i);
      PutString(Entry(i) + 132, "t" + std::to_string(i) + ".xma");
    }
    // The links are first child at 520, parent at 516 and next sibling at 524. There is no
    // backward link, so finding a previous sibling means going through the parent and walking
    // forward.
    PutU32(Entry(0) + 520, Entry(1));
    for (uint32_t i = 1; i <= 3; ++i) PutU32(Entry(i) + 516, Entry(0));
    PutU32(Entry(1) + 524, Entry(2));
    PutU32(Entry(2) + 524, Entry(3));
    PutU32(Entry(2) + 388, 0x4);
  }
  std::vector<std::string> started_;
};

TEST_F(TrackPlaybackTest, AGroupPlaysItsFirstLeafAndSlotsAlternate) {
  Call(guest::TrackPlayer_PlayEntry, {Entry(0)});
  // Entry 0 is only a group, so the file started is that of its first child, entry 1.
  EXPECT_EQ(started_, (std::vector<std::string>{"music/t1.xma@0/0"}));
  EXPECT_EQ(U32(kPlayer + 0x1C), Entry(1));
  EXPECT_EQ(U32(kPlayer + 0x08), 2u);
  EXPECT_EQ(U32(kPlayer + 0x24), 0u);
  // With slot 0 in use the next start takes slot 1; with one slot only, the player is reset first.
  PutU32(kPlayer + 0x10, 0);
  // A value that is no slot number, so the checks show that the slot was really chosen by the call
  // and not left over.
  PutU32(kPlayer + 0x24, 0xFFFFFFFEu);
  Call(guest::TrackPlayer_PickStreamSlot, {kPlayer});
  EXPECT_EQ(U32(kPlayer + 0x24), 1u);
  PutU32(kBlock + 276, 1);
  PutU32(kPlayer + 0x24, 0xFFFFFFFEu);
  Call(guest::TrackPlayer_PickStreamSlot, {kPlayer});
  EXPECT_EQ(U32(kPlayer + 0x24), 0u);
  EXPECT_EQ(CallsTo(addr::DebugOutputSink).size(), 1u) << "the reset";
  Call(guest::TrackPlayer_StartEntryStream, {Entry(2), 1});
  // Entry 2 has 0x4 in its flag word, which becomes the final 1.
  EXPECT_EQ(started_.back(), "music/t2.xma@1/1") << "flag bit 2 goes with the start";
}

TEST_F(TrackPlaybackTest, ATransitionFromTheCurrentEntryIsPlayedInstead) {
  PutU32(kPlayer + 0x0C, Entry(4));
  // Entry 4 gets a table of one transition: the target entry at + 4 and the file to play at + 8.
  // Since the target matches the request, that file replaces "t3.xma".
  PutU32(Entry(4) + 528, 0x40040000u);
  PutU32(Entry(4) + 532, 1);
  PutU32(0x40040000u + 4, Entry(3));
  PutString(0x40040000u + 8, "x4to3.xma");
  Call(guest::TrackPlayer_PlayEntry, {Entry(3)});
  EXPECT_EQ(started_, (std::vector<std::string>{"music/x4to3.xma@0/0"}));
  EXPECT_EQ(U32(kPlayer + 0x08), 1u);
  Call(guest::TrackPlayer_PlayEntry, {0});
  EXPECT_EQ(U32(kPlayer + 0x20), 0u) << "no entry resets";
}

TEST_F(TrackPlaybackTest, SwitchesBetweenSiblings) {
  // The switch natives return 0 when a sibling was found and 1 when there is nothing to switch to.
  EXPECT_EQ(Call(guest::TrackNative_SwitchToNext, {}, {-1.0}), 1u) << "no current entry";
  PutU32(kPlayer + 0x0C, Entry(2));
  EXPECT_EQ(Call(guest::TrackNative_SwitchToNext, {}, {-1.0}), 0u);
  EXPECT_EQ(started_.back(), "music/t3.xma@0/0") << "a negative delay switches at once";
  EXPECT_EQ(Call(guest::TrackNative_SwitchToPrevious, {}, {0.0}), 0u);
  // The current entry is still 2 after the switch to 3, so the one before it is 1.
  EXPECT_EQ(U32(kPlayer + 0x1C), Entry(1));
  ASSERT_EQ(CallsTo(addr::TimerList_Add).size(), 1u) << "a delay of 0 waits for the bar";
  EXPECT_EQ(CallsTo(addr::TimerList_Add)[0].r4(), addr::TrackPlayer_PlayRequested);
  // The delay is the time to the next bar as answered by the clock stub, not the 0 passed in.
  EXPECT_EQ(CallsTo(addr::TimerList_Add)[0].f[0], 1.25);
  PutU32(kPlayer + 0x0C, Entry(1));
  EXPECT_EQ(Call(guest::TrackNative_SwitchToPrevious, {}, {0.0}), 1u) << "the first child has none before it";
  EXPECT_EQ(Call(guest::TrackNative_SwitchToNth, {0}, {0.0}), 0u);
  EXPECT_EQ(U32(kPlayer + 0x1C), Entry(1));
  // Positions count from 0 and the group has three children, so 3 is one too far.
  EXPECT_EQ(Call(guest::TrackNative_SwitchToNth, {3}, {0.0}), 1u);
  EXPECT_EQ(Call(guest::TrackNative_SwitchToId, {103}, {0.0}), 0u);
  EXPECT_EQ(U32(kPlayer + 0x1C), Entry(3));
  // Id 104 belongs to an existing entry, but that entry has no parent in common with the current
  // one.
  EXPECT_EQ(Call(guest::TrackNative_SwitchToId, {104}, {0.0}), 1u) << "not a sibling";
}

TEST_F(TrackPlaybackTest, TheIndexAndIdNatives) {
  Call(guest::TrackNative_PlayIndex, {4});
  EXPECT_EQ(started_.back(), "music/t4.xma@0/0");
  Call(guest::TrackNative_PlayIndex, {9});
  // Index 9 is beyond the five entries, so the count of starts stays at one.
  EXPECT_EQ(started_.size(), 1u);
  PutFloat(0x83A4F00Cu, 3.5f);
  Call(guest::TrackNative_SelectIndex, {2});
  EXPECT_EQ(U32(0x848189D0u), Entry(2));
  // Selecting also copies the float at 0x83A4F00C next to the selected entry.
  EXPECT_EQ(Float(0x848189D4u), 3.5f);
  EXPECT_EQ(started_.size(), 1u) << "selecting plays nothing";
  Call(guest::TrackNative_PlayId, {102});
  EXPECT_EQ(started_.back(), "music/t2.xma@0/1");
  EXPECT_EQ(Call(guest::TrackNative_Restart, {}), 0u);
  EXPECT_EQ(started_.size(), 2u) << "no current entry: nothing to restart";
  // Returns its upper bound, so the largest possible pick is exercised; the bound is inclusive and
  // must be 4 for five entries.
  Stub(addr::Random_IntInclusive, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32; });
  Call(guest::TrackNative_PlayRandom, {});
  EXPECT_EQ(CallsTo(addr::Random_IntInclusive)[0].r4(), 4u);
}

}  // namespace
