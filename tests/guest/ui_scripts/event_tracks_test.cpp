// Script arrays and animation event tracks on synthetic memory: the record's creation and its failures, the
// shared copy, owner and count, keys inserted in time order, the cursor search both ways, the handler key's
// run with the owner as current object, and the advance between two times with its wrap-around.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "guest/ui/arrays/routines.h"
#include "guest/ui_scripts/event_tracks/routines.h"
#include "guest/ui_scripts/values/routines.h"
#include "tests/support/guest_fixture.h"

namespace event_tracks_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kCurrentObject = 0x8480BD70u;
constexpr uint32_t kHeap = 0x40800000u;
constexpr uint32_t kKeys = 0x40200000u;  // 48-byte keys
constexpr uint32_t kOwner = 0x40600000u;
constexpr uint32_t kCopy = 0x40610000u;

// The record's fields, and a key's value word and kind.
constexpr uint32_t kArrayField = 4, kCursor = 8, kSetUpWord = 12, kOwnerField = 16;
constexpr uint32_t kValue = 16, kKind = 36;

// Runs the real track, value and array routines over stubbed allocation, logging, broadcast and
// handler calls. A test creates a track, inserts keys held in guest memory, then seeks or advances
// and reads the cursor and the recorded calls.
class EventTracksTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_event_tracks);
    InstallTable(guest::routine_lists::ui_scripts_values);
    InstallTable(guest::routine_lists::ui_arrays);
    PutFloat(kOne, 1.0f);
    // A bump allocator that never reuses memory. Sizes round up to 16 bytes, so the 20-byte record
    // takes 32. The call whose zero-based number equals fail_at_ returns null and leaves next_
    // where it was.
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t size = c.r3.u32;
      if (fail_at_ == allocations_++) {
        c.r3.u64 = 0;
        return;
      }
      c.r3.u64 = next_;
      next_ += (size + 15) & ~15u;
    });
    for (const uint32_t a : {addr::Mem_FreeTagged, addr::DebugLogChannelPrint, addr::DebugLogPrintA,
                             addr::ScreenStack_Broadcast, addr::ReturnMinusOne})
      Stub(a);
    Stub(addr::HandlerRef_Invoke, [this](vela::PPCContext& c, uint8_t*) {
      // The current object is captured during the call because the routine clears it afterwards,
      // when a test could no longer see it.
      object_during_call_ = U32(kCurrentObject);
      c.r3.u64 = 0x77;
    });
  }

  uint32_t Key(uint32_t i) const { return kKeys + 48 * i; }
  uint32_t NewTrack() {
    const uint32_t t = CallWith(addr::ScriptArray_Create, {});
    EXPECT_NE(t, 0u);
    return t;
  }
  // A key at a time that broadcasts the message `i + 1` (or of another kind).
  uint32_t PutKey(uint32_t i, float time, uint32_t kind = 2, uint32_t word = 0) {
    PutFloat(Key(i), time);
    PutU32(Key(i) + kKind, kind);
    // A word of 0 stands for the default i + 1, so a key that really needs a zero value must have
    // it written after this call.
    PutU32(Key(i) + kValue, word != 0 ? word : i + 1);
    return Key(i);
  }
  void Insert(uint32_t track, uint32_t key, uint32_t ordered = 1) {
    EXPECT_EQ(CallWith(addr::ScriptArray_InsertOrdered, {track, key, ordered}), 0u);
  }
  // The array holds the addresses of keys, not copies of them. A test can therefore change a key
  // after inserting it, and the track sees the new time, kind or value.
  std::vector<uint32_t> Entries(uint32_t track) {
    const uint32_t array = U32(track + kArrayField);
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < U32(array); ++i) out.push_back(U32(U32(array + 12) + 4 * i));
    return out;
  }
  int32_t Seek(uint32_t track, double t, bool reverse) {
    ctx().f1.f64 = t;
    // The time travels in f1, and r4 and r5 carry arbitrary values. Only the low byte of r6 gives
    // the direction: 0x100 is forward although the word is not zero, and 0x101 is reverse.
    CallWith(addr::EventTrack_Seek, {track, 0xDEAD, 0xBEEF, reverse ? 0x101u : 0x100u});
    // The answer is taken from the track's cursor field, not from a return value. It is signed, as
    // -1 and -2 have meanings of their own.
    return int32_t(U32(track + kCursor));
  }
  // The messages broadcast by one advance.
  std::vector<uint32_t> Advance(uint32_t track, double previous, double current, bool backward = false) {
    // Earlier calls are dropped first, so the messages returned belong to this advance alone. Call
    // records a test reads afterwards are also limited to it.
    ClearCalls();
    ctx().f1.f64 = previous;
    ctx().f2.f64 = current;
    // The two times go in f1 and f2. As in the seek, only the low byte of the last word gives the
    // direction, so 0x200 still means forward.
    EXPECT_EQ(CallWith(addr::AnimEventTrack_Advance, {track, 0, 0, 0x55, backward ? 0x201u : 0x200u}), 0u);
    std::vector<uint32_t> sent;
    for (const auto& c : CallsTo(addr::ScreenStack_Broadcast)) sent.push_back(c.r3());
    return sent;
  }
  int32_t Cursor(uint32_t track) const { return int32_t(U32(track + kCursor)); }

  uint32_t next_ = kHeap;
  // The default of -1 never equals the allocation count, which starts at 0, so nothing fails
  // unless a test asks for it.
  int allocations_ = 0, fail_at_ = -1;
  uint32_t object_during_call_ = 0;
};

TEST_F(EventTracksTest, ANewRecordHasAnUnsetCursorAndOwnsItsArray) {
  const uint32_t t = NewTrack();
  const auto alloc = CallsTo(addr::Mem_AllocTagged)[0];
  // Twenty bytes hold the ownership byte at offset 0 and four words at offsets 4, 8, 12 and 16.
  EXPECT_EQ(alloc.r3(), 20u);
  EXPECT_EQ(alloc.r4(), 0x820293F8u);
  EXPECT_EQ(alloc.r5(), 0x82029418u);
  EXPECT_EQ(alloc.r6(), 35u);
  // 1 marks a record that owns its array; a shared copy has 0 here.
  EXPECT_EQ(U8(t), 1u);
  EXPECT_EQ(int32_t(U32(t + kCursor)), -1);
  EXPECT_EQ(int32_t(U32(t + kSetUpWord)), -1);
  EXPECT_EQ(U32(t + kOwnerField), 0u);
  const uint32_t array = U32(t + kArrayField);
  EXPECT_EQ(U32(array), 0u);      // count
  EXPECT_EQ(U32(array + 4), 2u);  // capacity
  EXPECT_EQ(U32(array + 8), 4u);  // element size
  EXPECT_EQ(CallWith(addr::ScriptValue_ArrayCount, {t}), 0u);
}

TEST_F(EventTracksTest, AFailedAllocationIsLoggedAndAPartRecordFreed) {
  // The record itself is the first allocation, so on this failure there is nothing to free yet.
  fail_at_ = 0;
  EXPECT_EQ(CallWith(addr::ScriptArray_Create, {}), 0u);
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r3(), 0x820293D0u);
  ClearCalls();
  allocations_ = 0;
  fail_at_ = 1;  // the array's record
  // Taken before the call, this is the address the record is about to get, since the allocator
  // hands out next_ as it stands. It must be the one block freed when the array's allocation
  // fails.
  const uint32_t record = next_;
  EXPECT_EQ(CallWith(addr::ScriptArray_Create, {}), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).back().r3(), 0x8202939Cu);
  ASSERT_EQ(CallsTo(addr::Mem_FreeTagged).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged)[0].r3(), record);
}

TEST_F(EventTracksTest, ASharedCopyCarriesTheWordsButDoesNotOwnTheArray) {
  const uint32_t t = NewTrack();
  EXPECT_EQ(CallWith(addr::ScriptArray_SetOwner, {t, kOwner, 0x1234u}), 0u);
  EXPECT_EQ(U32(t + kOwnerField), kOwner);
  EXPECT_EQ(U32(t + kSetUpWord), 0x1234u);
  PutU32(t + kCursor, 3);
  // A value that is neither 0 nor 1 proves that the copy writes the ownership byte instead of
  // leaving it alone.
  PutU8(kCopy, 9);
  const auto snapshot = Snapshot();
  EXPECT_EQ(CallWith(addr::ScriptArray_CopyShared, {kCopy, t}), 0u);
  EXPECT_EQ(U8(kCopy), 0u);
  for (const uint32_t w : {kArrayField, kCursor, kSetUpWord, kOwnerField}) EXPECT_EQ(U32(kCopy + w), U32(t + w)) << w;
  EXPECT_TRUE(snapshot.ChangesOutside({{kCopy, 20}, {kStackTop - kStackSize, kStackSize}}).empty())
      << DescribeChanges(snapshot.Changes());
  // A record without an array counts as empty; its null array word must not be followed to find a
  // count.
  PutU32(kCopy + kArrayField, 0);
  EXPECT_EQ(CallWith(addr::ScriptValue_ArrayCount, {kCopy}), 0u);
}

TEST_F(EventTracksTest, OrderedKeysGoAfterEveryKeyOfTheirTime) {
  const uint32_t t = NewTrack();
  const uint32_t a = PutKey(0, 2.0f), b = PutKey(1, 1.0f), c = PutKey(2, 2.0f), d = PutKey(3, 0.5f);
  // The order grows as a, then b a, then b a c, then d b a c. Key c has the same time as a and
  // lands behind it, so keys of equal time keep their order of insertion.
  for (const uint32_t k : {a, b, c, d}) Insert(t, k);
  EXPECT_EQ(Entries(t), (std::vector<uint32_t>{d, b, a, c}));  // grown past its first capacity
  const uint32_t late = PutKey(4, 0.1f);
  // An ordered insert would have put the time 0.1 first, so finding the key last shows that it was
  // appended.
  Insert(t, late, 0x100);  // only the low byte counts: appended
  EXPECT_EQ(Entries(t).back(), late);
  const uint32_t u = NewTrack();
  Insert(u, a);
  EXPECT_EQ(Entries(u), (std::vector<uint32_t>{a}));
  PutFloat(Key(5), std::numeric_limits<float>::quiet_NaN());  // a time that is not a number never stops
  Insert(u, Key(5));
  EXPECT_EQ(Entries(u), (std::vector<uint32_t>{a, Key(5)}));
}

TEST_F(EventTracksTest, TheSeekFindsTheKeyOfATimeInEitherDirection) {
  const uint32_t t = NewTrack();
  for (const auto& [i, time] : std::vector<std::pair<uint32_t, float>>{{0, 0.5f}, {1, 1.0f}, {2, 2.0f}, {3, 2.0f}})
    Insert(t, PutKey(i, time));
  // Forward, the seek takes the first key at or after the time; in reverse, the last key at or
  // before it. Of the two keys at 2.0, forward gives index 2 and reverse index 3.
  EXPECT_EQ(Seek(t, 1.5, false), 2);
  EXPECT_EQ(Seek(t, 2.0, false), 2);
  EXPECT_EQ(Seek(t, 2.0, true), 3);
  // -2 means that the search found no key, as opposed to the -1 of a cursor that was never set.
  EXPECT_EQ(Seek(t, 0.25, true), -2);
  EXPECT_EQ(Seek(t, 3.0, false), -2);
  // Every comparison with this time is false, so the search stops there in both directions. Had
  // the key been passed over, forward would give 2 and reverse 0.
  PutFloat(Key(1), std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Seek(t, 0.75, false), 1);
  EXPECT_EQ(Seek(t, 0.75, true), 1);
  EXPECT_EQ(Seek(NewTrack(), 0.0, false), -2);
}

TEST_F(EventTracksTest, AHandlerKeyRunsWithTheOwnerAsCurrentObject) {
  const uint32_t t = NewTrack();
  PutU32(t + kOwnerField, kOwner);
  PutU32(kCurrentObject, 0x5151u);
  // The four bits under 0x3C000000 are clear and all others are set, so nothing else in the word
  // may cause a handler to run.
  const uint32_t none = PutKey(0, 0.0f, 1, 0xC3FFFFFFu & ~0x3C000000u);
  CallWith(addr::EventTrack_InvokeHandlerKey, {t, none});
  EXPECT_TRUE(CallsTo(addr::HandlerRef_Invoke).empty());
  EXPECT_EQ(U32(kCurrentObject), 0x5151u);  // kind 0: nothing, not even the current object
  const uint32_t key = PutKey(1, 0.0f, 1, 0x08040007u);
  CallWith(addr::EventTrack_InvokeHandlerKey, {t, key});
  const auto calls = CallsTo(addr::HandlerRef_Invoke);
  ASSERT_EQ(calls.size(), 1u);
  // Both arguments are addresses: r3 points to the handler word, and r4 to a block of four words
  // that starts with the owner.
  EXPECT_EQ(U32(calls[0].r3()), 0x08040007u);
  EXPECT_EQ(U32(calls[0].r4()), kOwner);
  EXPECT_EQ(U32(calls[0].r4() + 4), 45u);
  EXPECT_EQ(U32(calls[0].r4() + 8), 0u);
  EXPECT_EQ(U32(calls[0].r4() + 12), 0u);
  EXPECT_EQ(object_during_call_, kOwner);
  // The current object ends as zero; the 0x5151 it held before the call is not put back.
  EXPECT_EQ(U32(kCurrentObject), 0u);
}

TEST_F(EventTracksTest, EventsFireByTheirKind) {
  const uint32_t t = NewTrack();
  PutU32(t + kOwnerField, kOwner);
  Insert(t, PutKey(0, 0.1f, 1, 0x04000002u));
  Insert(t, PutKey(1, 0.2f, 2, 0xABCDu));
  Insert(t, PutKey(2, 0.3f, 3, 0x99u));
  Insert(t, PutKey(3, 0.4f, 3));
  // PutKey would have turned a zero into 4. Writing it after the insert still works because the
  // track refers to the key itself.
  PutU32(Key(3) + kValue, 0);  // a default operation without a word does nothing
  Insert(t, PutKey(4, 0.5f, 0));     // a vector key does nothing
  Insert(t, PutKey(5, 0.6f, 7));
  // All six keys lie between the two times, so every one is passed, yet only the key of kind 2
  // broadcasts.
  EXPECT_EQ(Advance(t, 0.0, 1.0), (std::vector<uint32_t>{0xABCDu}));
  EXPECT_EQ(CallsTo(addr::HandlerRef_Invoke).size(), 1u);
  const auto ops = CallsTo(addr::ReturnMinusOne);
  // Of the two keys of kind 3, only the one with a word reaches the operation.
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].r3(), 0x99u);
  EXPECT_EQ(ops[0].r4(), 0u);
  EXPECT_EQ(ops[0].r6(), 0u);
  EXPECT_EQ(ops[0].f[0], 1.0);
  EXPECT_EQ(Cursor(t), -2);
}

TEST_F(EventTracksTest, ForwardAdvancesFireEachPassedEventOnceAndWrapAround) {
  const uint32_t t = NewTrack();
  for (const auto& [i, time] : std::vector<std::pair<uint32_t, float>>{{0, 0.25f}, {1, 0.5f}, {2, 0.75f}})
    Insert(t, PutKey(i, time));
  EXPECT_EQ(Advance(t, 0.0, 0.5), (std::vector<uint32_t>{1, 2}));  // an event at the current time fires
  EXPECT_EQ(Cursor(t), 2);
  // The cursor already waits at the key of 0.75, which is later than 0.625, so nothing fires and
  // it stays there.
  EXPECT_EQ(Advance(t, 0.5, 0.625), (std::vector<uint32_t>{}));
  // A current time below the previous one means a wrap. The cursor still points at the key of
  // 0.75, which fires although 0.875 is past it; a fresh seek would have missed it. From the
  // start, 0.25 is later than 0.125, so the cursor rests at 0.
  EXPECT_EQ(Advance(t, 0.875, 0.125), (std::vector<uint32_t>{3}));  // the pending one, then from the start
  EXPECT_EQ(Cursor(t), 0);
  EXPECT_EQ(Advance(t, 0.125, 0.875), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(Cursor(t), -2);
  // The next advance seeks again from its previous time: an event at that time fires once more, earlier
  // ones do not.
  EXPECT_EQ(Advance(t, 0.75, 0.875), (std::vector<uint32_t>{3}));
}

TEST_F(EventTracksTest, BackwardAdvancesRunDownToTheFirstEvent) {
  const uint32_t t = NewTrack();
  for (const auto& [i, time] : std::vector<std::pair<uint32_t, float>>{{0, 0.25f}, {1, 0.5f}, {2, 0.75f}})
    Insert(t, PutKey(i, time));
  // The unset cursor is sought in reverse from 1.0 and lands on index 2. Keys fire down to and
  // including the current time, which leaves index 0 pending.
  EXPECT_EQ(Advance(t, 1.0, 0.5, true), (std::vector<uint32_t>{3, 2}));
  EXPECT_EQ(Cursor(t), 0);
  EXPECT_EQ(Advance(t, 0.5, 0.0, true), (std::vector<uint32_t>{1}));
  EXPECT_EQ(Cursor(t), -1);  // the next advance seeks again
  // Started over: the seek from 0.125 finds nothing to fire, and the track restarts at its last event.
  EXPECT_EQ(Advance(t, 0.125, 0.875, true), (std::vector<uint32_t>{}));
  // Going backward, a current time above the previous one is the wrap. The restart at index 2
  // fires nothing yet, because 0.75 is still below 0.875.
  EXPECT_EQ(Cursor(t), 2);
  EXPECT_EQ(Advance(t, 0.875, 0.5, true), (std::vector<uint32_t>{3, 2}));
}

TEST_F(EventTracksTest, AnEmptyTrackWrapsToNoCursorAndFiresNothing) {
  const uint32_t t = NewTrack();
  // The stub leaves the cursor at -2, as the real seek does for an empty track, and lets the test
  // see the registers the advance passes on.
  Stub(addr::EventTrack_Seek, [this](vela::PPCContext& c, uint8_t*) { PutU32(c.r3.u32 + kCursor, uint32_t(-2)); });
  EXPECT_EQ(Advance(t, 0.9, 0.1), (std::vector<uint32_t>{}));
  EXPECT_EQ(Cursor(t), -2);
  const auto seeks = CallsTo(addr::EventTrack_Seek);
  // The wrap from 0.9 to 0.1 does not seek a second time.
  ASSERT_EQ(seeks.size(), 1u);
  EXPECT_EQ(seeks[0].r5(), 0x55u);   // the caller's r6
  EXPECT_EQ(seeks[0].r6(), 0x200u);  // the caller's backward flag
  EXPECT_EQ(seeks[0].f[0], 0.9);
}

}  // namespace event_tracks_test
