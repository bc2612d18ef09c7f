// The emblem on a synthetic object and synthetic pool: its set-up in both variants, the eight-frame count-in
// with its sound, the set of six objects (cut short when the pool runs out) and its two dispatchers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/objects/screens/routines.h"
#include "tests/guest/objects/screens_fixture.h"

namespace {

namespace addr = guest::addr;
using screens_test::kObject;
using screens_test::kObjectRange;
using screens_test::kRegisterRange;
using screens_test::kStateRoutines;

constexpr uint32_t kFramePointer = 0x83B448F4u, kFrame = 0x40045000u;
// Two longs fill the main table, and the other one follows it directly. Entries are picked by
// sub-states 0 and 2, so the routine for 2 is at offset 4.
constexpr uint32_t kMainTable = 0x83A32EF4u, kSubTable = 0x83A32EFCu;
constexpr uint32_t kSpawned = 0x40033000u;  // synthetic records the stubbed allocator hands out
constexpr uint32_t kRecordSize = 192;

class ScreensEmblemTest : public screens_test::ScreensObjectTest {
 protected:
  void SetUp() override {
    ScreensObjectTest::SetUp();
    StubAll({addr::CurObj_StartFrame, addr::CurObj_DispatchByte22, addr::SaveArcadeRegisters,
             addr::RestoreArcadeRegisters, addr::SoundCmd_RequestFromRegisters});
    PutU32(kFramePointer, kFrame);
    // Enough for a full set by default; a test that wants a shortage calls this again with a
    // smaller count.
    GiveRecords(6);
  }
  // The allocator hands out `count` records in a row, then reports the pool empty.
  void GiveRecords(int count) {
    // Starting over at 0 means the same records are handed out again, so a test can refill them
    // and repeat.
    handed_ = 0;
    Stub(addr::Obj_Alloc, [this, count](vela::PPCContext&, uint8_t*) {
      // On failure A4 is left alone and the zero is reported in both D0 and FR, so a caller that
      // goes on regardless would write through an old pointer.
      if (handed_ >= count) {
        arc().SetDL(0, 0);
        arc().SetFR(0);
        return;
      }
      // On success the new record is in A4 and a nonzero result in D0 and FR.
      arc().SetA(4, kSpawned + kRecordSize * uint32_t(handed_++));
      arc().SetDL(0, 1);
      arc().SetFR(1);
    });
  }
  uint32_t Record(int n) const { return kSpawned + kRecordSize * uint32_t(n); }
  int handed_ = 0;
};

TEST_F(ScreensEmblemTest, TheSetUpPlacesTheEmblemAndStartsItsFrameInEitherVariant) {
  // 1 and 0xFF must behave alike: any difference comes from the variant being zero or not.
  for (const uint8_t variant : {0, 1, 0xFF}) {
    SCOPED_TRACE(int(variant));
    // The full record is cleared, because the fields checked for 0 in one variant are set in
    // another.
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
    PutU8(kObject + 0x21, variant);
    PutU32(kMainTable + 4, kStateRoutines);  // the routine of sub-state 2
    Stub(kStateRoutines);
    const auto before = Snapshot();
    Call(addr::Emblem_Init);
    EXPECT_EQ(U16(kObject + 0x08), 0xA0);
    EXPECT_EQ(U16(kObject + 0x0C), 0xB0);
    EXPECT_EQ(U8(kObject + 0x10), 6);
    EXPECT_EQ(U8(kObject + 0x25), 0xFF);
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(Calls()[0].target, addr::CurObj_StartFrame);
    EXPECT_EQ(Calls()[0].a[0], kFrame);
    // With a nonzero variant the main state stays at 0 and the count-in is prepared. The word 0xC0
    // is eight times the 0x18 taken off per frame, which gives the eight frames.
    if (variant != 0) {
      EXPECT_EQ(U8(kObject + 0x02), 0);
      EXPECT_EQ(U8(kObject + 0x03), 2);
      EXPECT_EQ(U8(kObject + 0x13), 0xFF);
      EXPECT_EQ(U16(kObject + 0x16), 0xC0);
      EXPECT_EQ(U16(kObject + 0x1A), 0xB8);
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StartFrame});
    } else {
      // The shown-only emblem runs its sub-state 2 and is drawn in the same frame.
      EXPECT_EQ(U8(kObject + 0x02), 2);
      EXPECT_EQ(U8(kObject + 0x03), 2);
      EXPECT_EQ(U8(kObject + 0x13), 0);
      EXPECT_EQ(U16(kObject + 0x16), 0);
      EXPECT_EQ(Called(),
                (std::vector<uint32_t>{addr::CurObj_StartFrame, kStateRoutines, addr::CurObj_DispatchByte22}));
    }
    ExpectOnlyWrote(before, {kObjectRange, kRegisterRange});
  }
}

TEST_F(ScreensEmblemTest, TheCountInEndsOnItsEighthFrameWithTheSoundAndTheSet) {
  PutU8(kObject + 0x03, 2);
  PutU8(kObject + 0x13, 0xFF);
  PutU16(kObject + 0x16, 0xC0);
  // Seven frames bring the word from 0xC0 down to 0x18 without a single call, so neither sound nor
  // object can come early.
  for (int frame = 1; frame <= 7; ++frame) {
    Call(addr::Emblem_CountIn);
    EXPECT_TRUE(Called().empty()) << frame;
    EXPECT_EQ(U8(kObject + 0x03), 2);
    EXPECT_EQ(U16(kObject + 0x16), 0xC0 - 0x18 * frame);
  }
  const auto before = Snapshot();
  Call(addr::Emblem_CountIn);
  EXPECT_EQ(U16(kObject + 0x16), 0);
  EXPECT_EQ(U8(kObject + 0x03), 4);
  EXPECT_EQ(U8(kObject + 0x13), 0);
  // The sound is requested before the first allocation, so it does not depend on room in the pool.
  const std::vector<uint32_t> expected = {addr::SaveArcadeRegisters,
                                          addr::SoundCmd_RequestFromRegisters,
                                          addr::RestoreArcadeRegisters,
                                          addr::Obj_Alloc,
                                          addr::Obj_Alloc,
                                          addr::Obj_Alloc,
                                          addr::Obj_Alloc,
                                          addr::Obj_Alloc,
                                          addr::Obj_Alloc};
  ASSERT_EQ(Called(), expected);
  EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 0x01A0u);
  EXPECT_EQ(Calls()[1].d[2], 0x00071820u);
  EXPECT_EQ(Calls()[1].d[3] & 0xFFFF, 0x01C7u);
  // The six records are contiguous, so a single range of 6 * 192 bytes covers the whole set.
  ExpectOnlyWrote(before, {kObjectRange, kRegisterRange, {kSpawned, 6 * kRecordSize}});
}

TEST_F(ScreensEmblemTest, ACountInThatMissesZeroRunsOnWithTheWordWrapping) {
  PutU8(kObject + 0x03, 2);
  // 0x10 is not a multiple of 0x18, so the subtraction steps over zero: 16 - 24 = -8, stored as
  // 0xFFF8. The end is found by reaching exactly zero, not by a change of sign, which is why the
  // sub-state stays 2 and nothing is called.
  PutU16(kObject + 0x16, 0x10);
  Call(addr::Emblem_CountIn);
  EXPECT_EQ(U16(kObject + 0x16), 0xFFF8);
  // FA keeps the value before the subtraction and FR the signed result.
  EXPECT_EQ(arc().FA(), 0x10);
  EXPECT_EQ(arc().FR(), -8);
  EXPECT_EQ(U8(kObject + 0x03), 2);
  EXPECT_TRUE(Called().empty());
}

TEST_F(ScreensEmblemTest, TheSetIsMadeInItsOrderAndCutShortWhenThePoolRunsOut) {
  // 0x7777, 0x55 and 0x33 mark fields the set leaves alone. The first four objects get a variant
  // but no place, the last two a place but no variant, and just the sixth gets a facing.
  const struct {
    uint8_t type, variant;
    uint16_t x, y;
    uint8_t facing;
  } rows[] = {{0x53, 1, 0x7777, 0x7777, 0x55}, {0x54, 1, 0x7777, 0x7777, 0x55}, {0x29, 0, 0x7777, 0x7777, 0x55},
              {0x29, 1, 0x7777, 0x7777, 0x55}, {0x65, 0x33, 0x110, 0x40, 0x55}, {0x65, 0x33, 0x70, 0x40, 1}};
  for (const int room : {6, 3, 0}) {
    SCOPED_TRACE(room);
    // What the records held when last freed: fields the set does not write keep these.
    for (int n = 0; n < 6; ++n) {
      // Byte 0 is cleared with the rest, so a record that was never handed out can be told by its
      // zero.
      PutBytes(Record(n), std::vector<uint8_t>(kRecordSize, 0));
      PutU8(Record(n) + 0x21, 0x33);
      PutU16(Record(n) + 0x08, 0x7777);
      PutU16(Record(n) + 0x0C, 0x7777);
      PutU8(Record(n) + 0x12, 0x55);
    }
    GiveRecords(room);
    const auto before = Snapshot();
    Call(addr::Emblem_SpawnSet);
    // The first failed request ends the set: with room for three there are four requests, and with
    // an empty pool one. A full set makes six and does not ask again.
    EXPECT_EQ(CallsTo(addr::Obj_Alloc).size(), size_t(room < 6 ? room + 1 : 6));
    for (int n = 0; n < 6; ++n) {
      SCOPED_TRACE(n);
      if (n >= room) {
        EXPECT_EQ(U8(Record(n) + 0x00), 0);
        continue;
      }
      EXPECT_EQ(U8(Record(n) + 0x00), 1);
      EXPECT_EQ(U8(Record(n) + 0x20), rows[n].type);
      EXPECT_EQ(U8(Record(n) + 0x21), rows[n].variant);
      EXPECT_EQ(U16(Record(n) + 0x08), rows[n].x);
      EXPECT_EQ(U16(Record(n) + 0x0C), rows[n].y);
      EXPECT_EQ(U8(Record(n) + 0x12), rows[n].facing);
    }
    // With no room the range has length 0, so a write to any record would fail the test.
    ExpectOnlyWrote(before, {kRegisterRange, {kSpawned, uint32_t(room) * kRecordSize}});
  }
}

TEST_F(ScreensEmblemTest, BothDispatchersRunTheSubStatesEntryAndOnlyTheMainOneDraws) {
  // The final true marks the main dispatcher as the one that also draws. Both select by byte 0x03
  // and have two entries.
  ExpectDispatchers({{addr::Emblem_Main, 0x03, kMainTable, 2, true}, {addr::Emblem_RunSubState, 0x03, kSubTable, 2}});
}

}  // namespace
