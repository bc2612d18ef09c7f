// The select art requests: for every member of the family the loads it records (file numbers from its
// tables, buffers from the region words or fixed), its mark, and when it records nothing; the A and B
// members of one slot called in turn; and the hand-over of slots 3 and 4 with the art loading thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/presentation/select_art_fixture.h"

namespace {

using namespace select_art_test;

// One file of a member's art as the test expects it: the file-number table, and either the region word
// that holds the buffer's address or (word == 0) a fixed buffer.
struct File {
  uint32_t numbers, word, fixed;
};
struct Member {
  uint32_t routine;
  int slot;
  bool checks_slot, marks;
  std::vector<File> files;
};

File W(uint32_t numbers, uint32_t word) { return {numbers, word, 0}; }
File F(uint32_t numbers, uint32_t fixed) { return {numbers, 0, fixed}; }

const std::vector<Member>& Members() {
  static const std::vector<Member> members = {
      {addr::FighterArt_QueueSlot3A, 3, true, false, {W(0x83A36E38u, 0x83E09EC0u), W(0x83A36FE8u, 0x83E09EB0u)}},
      {addr::FighterArt_QueueSlot3B, 3, true, true, {W(0x83A36E80u, 0x83E09EA0u), W(0x83A36FA0u, 0x83E09EA8u)}},
      {addr::FighterArt_QueueSlot0A, 0, true, false, {W(0x83A36E38u, 0x83E09E60u), W(0x83A36FE8u, 0x83E09E58u)}},
      {addr::FighterArt_QueueSlot0B, 0, true, true, {W(0x83A36F10u, 0x83E09E48u), W(0x83A36FA0u, 0x83E09E50u)}},
      {addr::FighterArt_QueueSlot4A, 4, true, false, {W(0x83A36E38u, 0x83E09EC4u), W(0x83A36FE8u, 0x83E09EB4u)}},
      {addr::FighterArt_QueueSlot4B, 4, true, true, {W(0x83A36EC8u, 0x83E09EA4u), W(0x83A36FA0u, 0x83E09EACu)}},
      {addr::FighterArt_QueueSlot1A, 1, true, false, {W(0x83A36E38u, 0x83E09E64u), W(0x83A36FE8u, 0x83E09E5Cu)}},
      {addr::FighterArt_QueueSlot1B, 1, true, true, {W(0x83A36F58u, 0x83E09E4Cu), W(0x83A36FA0u, 0x83E09E54u)}},
      {addr::FighterArt_QueueSlot5A, 5, true, true,
       {W(0x83A3702Cu, 0x83E09F14u), W(0x83A36C10u, 0x83E09F18u), W(0x83A36C58u, 0x83E09F20u),
        W(0x83A36CA0u, 0x83E09F28u), F(0x83A36CE8u, 0x83DE1CB8u), F(0x83A36D30u, 0x83DD9150u),
        F(0x83A36D78u, 0x83DD6950u)}},
      {addr::FighterArt_QueueSlot5B, 5, true, true,
       {F(0x83A3704Cu, 0x83DE9CB8u), W(0x83A36DC0u, 0x83E09F18u), F(0x83A36DD8u, 0x83DE1CB8u),
        W(0x83A36DC8u, 0x83E09F20u), F(0x83A36DE0u, 0x83DD9150u), W(0x83A36DD0u, 0x83E09F28u),
        F(0x83A36DE8u, 0x83DD6950u)}},
      {addr::FighterArt_QueueSlot2A, 2, true, false,
       {W(0x83A3702Cu, 0x83E09E74u), W(0x83A36C10u, 0x83E09E68u), W(0x83A36C58u, 0x83E09E6Cu),
        W(0x83A36CA0u, 0x83E09E70u)}},
      {addr::FighterArt_QueueSlot2B, 2, false, true,
       {F(0x83A36CE8u, 0x83DE1CB8u), F(0x83A36D30u, 0x83DD9150u), F(0x83A36D78u, 0x83DD6950u)}},
  };
  return members;
}

// A table's entry for a selection: a number of its own for every entry address (slot 5's B tables lie
// eight bytes apart, so their entries interleave).
uint16_t FileNumber(uint32_t numbers, int32_t selection) {
  return uint16_t((numbers + 2 * uint32_t(selection)) >> 1);
}
// The buffer a region word holds.
uint32_t Buffer(uint32_t word) { return 0x40000000u + (word & 0xFFFu) * 0x1000u; }

class SelectArtRequestsTest : public SelectArtTest {
 protected:
  void SetUp() override {
    SelectArtTest::SetUp();
    for (const Member& m : Members()) {
      for (const File& f : m.files) {
        for (int32_t s = 0; s < 40; ++s) PutU16(f.numbers + 2 * uint32_t(s), FileNumber(f.numbers, s));
        if (f.word != 0) PutU32(f.word, Buffer(f.word));
      }
    }
  }
  // What a member records for a selection, after the loads already in the ring.
  static void Expect(std::vector<Command>& ring, const Member& m, int32_t selection) {
    for (const File& f : m.files) {
      ring.push_back({kLoad, FileNumber(f.numbers, selection), f.word != 0 ? Buffer(f.word) : f.fixed});
    }
    if (m.marks) ring.push_back({kMark, uint16_t(selection), kSlots[m.slot]});
  }
};

TEST_F(SelectArtRequestsTest, EveryMemberInvalidatesItsSlotAndRecordsItsLoads) {
  for (const Member& m : Members()) {
    SCOPED_TRACE(m.routine);
    SetAllSlots(30);
    PutU8(kRingIndex, 0);
    PutU8(kRingCount, 0);
    const auto before = Snapshot();
    Request(m.routine, 7);
    std::vector<Command> expected;
    Expect(expected, m, 7);
    EXPECT_EQ(Ring(), expected);
    EXPECT_EQ(U8(kRingCount), expected.size());
    for (int n = 0; n < 6; ++n) EXPECT_EQ(Slot(n), n == m.slot ? -1 : 30) << "slot " << n;
    const auto changes = before.ChangesOutside({{kSlots[m.slot], 2}, kRingRange, kRingWords, kStack});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

// A member whose slot holds the selection does nothing; only slot 2's B member always records.
TEST_F(SelectArtRequestsTest, AMemberWhoseSlotHoldsTheSelectionDoesNothing) {
  for (const Member& m : Members()) {
    SCOPED_TRACE(m.routine);
    for (const int32_t selection : {0, 12, 33}) {
      SetAllSlots(int16_t(selection));
      PutU8(kRingIndex, 0);
      PutU8(kRingCount, 0);
      const auto before = Snapshot();
      Request(m.routine, selection);
      if (m.checks_slot) {
        const auto changes = before.ChangesOutside({kStack});
        EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
        EXPECT_TRUE(Ring().empty());
      } else {
        std::vector<Command> expected;
        Expect(expected, m, selection);
        EXPECT_EQ(Ring(), expected);
        EXPECT_EQ(Slot(m.slot), -1);
      }
    }
  }
}

// Only the slot word's 16 bits, read as signed, are compared with the 32-bit selection.
TEST_F(SelectArtRequestsTest, TheSlotWordIsComparedAsASignedHalfWord) {
  const struct {
    int16_t slot;
    int32_t selection;
    bool records;
  } cases[] = {{-1, -1, false}, {-1, 0xFFFF, true}, {5, 5, false}, {5, 0x10005, true}, {0x7FFF, 0x7FFF, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selection);
    SetSlot(3, c.slot);
    PutU8(kRingIndex, 0);
    Stub(addr::ArtCommand_Push);
    Request(addr::FighterArt_QueueSlot3B, c.selection);
    EXPECT_EQ(CallsTo(addr::ArtCommand_Push).empty(), !c.records);
  }
}

// The select commands call a slot's A member and then its B member with one selection: the A member
// invalidates the slot, so the B member differs again and records its loads and the mark.
TEST_F(SelectArtRequestsTest, TheBMemberAfterTheAMemberRecordsToo) {
  const auto& m = Members();
  const struct {
    size_t a, b;
  } pairs[] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {10, 11}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(m[p.a].routine);
    SetAllSlots(3);
    PutU8(kRingIndex, 0);
    PutU8(kRingCount, 0);
    Request(m[p.a].routine, 9);
    Request(m[p.b].routine, 9);
    std::vector<Command> expected;
    Expect(expected, m[p.a], 9);
    Expect(expected, m[p.b], 9);
    EXPECT_EQ(Ring(), expected);
    EXPECT_EQ(Slot(m[p.a].slot), -1);
  }
}

// A selection of -1 matches an invalidated slot: nothing is recorded, again and again.
TEST_F(SelectArtRequestsTest, NoSelectionOnAnInvalidatedSlotRecordsNothing) {
  for (const Member& m : Members()) {
    if (!m.checks_slot) continue;
    SCOPED_TRACE(m.routine);
    SetAllSlots(-1);
    PutU8(kRingIndex, 0);
    Request(m.routine, -1);
    Request(m.routine, -1);
    EXPECT_TRUE(Ring().empty());
    EXPECT_EQ(U8(kRingCount), 0);
  }
}

// A negative selection would read before the file-number tables: the slot is invalidated and the mark
// recorded, but no load.
TEST_F(SelectArtRequestsTest, ANegativeSelectionRecordsNoLoad) {
  for (const Member& m : Members()) {
    SCOPED_TRACE(m.routine);
    SetAllSlots(4);
    PutU8(kRingIndex, 0);
    Request(m.routine, m.checks_slot ? -2 : -1);
    std::vector<Command> expected;
    if (m.marks) expected.push_back({kMark, uint16_t(m.checks_slot ? 0xFFFE : 0xFFFF), kSlots[m.slot]});
    EXPECT_EQ(Ring(), expected);
    EXPECT_EQ(Slot(m.slot), -1);
  }
}

// Slots 3 and 4 are shared with the art loading thread: a request leaves the slot at -1, the thread loads
// the slot's files and stores the selection, and the same request then finds it and records nothing.
TEST_F(SelectArtRequestsTest, TheArtLoadingThreadHandsTheSlotBack) {
  for (const int slot : {3, 4}) {
    SCOPED_TRACE(slot);
    const uint32_t member = slot == 3 ? addr::FighterArt_QueueSlot3B : addr::FighterArt_QueueSlot4B;
    SetSlot(slot, 2);
    PutU8(kRingIndex, 0);
    Request(member, 6);
    EXPECT_EQ(Slot(slot), -1) << "the thread now sees a selection it lacks";
    const size_t recorded = Ring().size();
    Request(member, 6);
    EXPECT_EQ(Ring().size(), 2 * recorded) << "until the thread stores it, every request records again";
    SetSlot(slot, 6);  // the art loading thread, once the slot's files are in
    Request(member, 6);
    EXPECT_EQ(Ring().size(), 2 * recorded);
    EXPECT_EQ(Slot(slot), 6);
    Request(member, 8);
    EXPECT_EQ(Slot(slot), -1);
    EXPECT_EQ(Ring().size(), 3 * recorded);
  }
}

}  // namespace
