// The post-match panels (type 0x1D) on synthetic work RAM and a stubbed allocator: the two spawners and
// their companions, the once-only type 0x31 object, and what each variant does by the mode byte.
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

constexpr uint32_t kRam = 0x40000000u;
constexpr uint32_t kSpawned = 0x40033000u;  // synthetic records the stubbed allocator hands out
constexpr uint32_t kRecordSize = 192;
constexpr uint32_t kRoutineTable = 0x83A33038u;
constexpr uint32_t kFighterRoutines = 0x82F50000u;  // synthetic per-fighter routines, 4 bytes apart

// The panel tests share an allocator stub with a fixed supply of records: Record(0) is what the
// first successful call hands out and Record(1) the second, which is how a test knows where a
// spawned object lies.
class ScreensPanelsTest : public screens_test::ScreensObjectTest {
 protected:
  void SetUp() override {
    ScreensObjectTest::SetUp();
    arc().SetA(5, kRam);
    StubAll({addr::Palette_DesaturateTick, addr::VideoRam_CellAddress, addr::Palette_UpdateFromRegisters});
    // The spawners copy these two bytes into the panel, to 0x80 and 0x8A, where the spawn test
    // looks for them.
    PutU8(kRam + 0x49D, 0x0C);
    PutU8(kRam + 0x4DA, 0x03);
    GiveRecords(8);
  }
  // Refills the supply by restarting handed_ and replacing the stub with one bound to the new
  // count. Success puts the record in A4 and 1 in both D0 and FR; with the supply used up both are
  // 0 and A4 keeps its old value, so a caller must test the result before using A4.
  void GiveRecords(int count) {
    handed_ = 0;
    Stub(addr::Obj_Alloc, [this, count](vela::PPCContext&, uint8_t*) {
      const bool taken = handed_ < count;
      if (taken) arc().SetA(4, Record(handed_++));
      arc().SetDL(0, taken ? 1 : 0);
      arc().SetFR(taken ? 1 : 0);
    });
  }
  uint32_t Record(int n) const { return kSpawned + kRecordSize * uint32_t(n); }
  void ClearRecords() {
    for (int n = 0; n < 3; ++n) {
      PutBytes(Record(n), std::vector<uint8_t>(kRecordSize, 0));
      // Non-zero fill in 0x84 and 0x88 tells a field the spawner leaves alone from one it sets to
      // 0.
      PutU8(Record(n) + 0x84, 0x66);
      PutU16(Record(n) + 0x88, 0x6666);
    }
  }
  int handed_ = 0;
};

TEST_F(ScreensPanelsTest, TheSpawnersMakeThePanelAndItsCompanionAsThePoolAllows) {
  const struct {
    uint32_t spawner;
    int room;
    uint8_t side;
    bool panel, companion;
  } cases[] = {
      {addr::SpawnPanelSetA, 8, 0, true, true},   {addr::SpawnPanelSetA, 8, 1, true, true},
      {addr::SpawnPanelSetA, 1, 0, true, false},  {addr::SpawnPanelSetA, 0, 0, false, false},
      {addr::SpawnPanelSetB, 8, 1, true, true},   {addr::SpawnPanelSetB, 1, 0, true, false},
      {addr::SpawnPanelSetB, 0, 0, false, false},
  };
  for (const auto& c : cases) {
    const bool a = c.spawner == addr::SpawnPanelSetA;
    SCOPED_TRACE(testing::Message() << (a ? "A" : "B") << " room " << c.room << " side " << int(c.side));
    ClearRecords();
    PutU8(kRam + 0x54C, c.side);
    GiveRecords(c.room);
    const auto before = Snapshot();
    Call(c.spawner);
    const uint32_t panel = Record(0), companion = Record(1);
    EXPECT_EQ(U8(panel + 0x00), c.panel ? 1 : 0);
    if (c.panel) {
      EXPECT_EQ(U8(panel + 0x20), 0x1D);
      EXPECT_EQ(U8(panel + 0x21), a ? 0 : 1);
      EXPECT_EQ(U8(panel + 0x80), 0x0C);
      EXPECT_EQ(U8(panel + 0x8A), 0x03);
      EXPECT_EQ(U16(panel + 0x08), a ? 0x10 : 0x40);
      EXPECT_EQ(U16(panel + 0x0C), 0xB0);
      // Spawner A clears 0x84 and picks 0x700 or 0xB00 by the side byte, while spawner B leaves
      // the fill in both fields.
      EXPECT_EQ(U8(panel + 0x84), a ? 0 : 0x66);
      EXPECT_EQ(U16(panel + 0x88), a ? (c.side ? 0xB00 : 0x700) : 0x6666);
    }
    EXPECT_EQ(U8(companion + 0x00), c.companion ? 1 : 0);
    if (c.companion) {
      EXPECT_EQ(U8(companion + 0x20), 0x92);
      EXPECT_EQ(U8(companion + 0x21), 1);
      EXPECT_EQ(U16(companion + 0x08), a ? 0x70 : 0xE0);
      EXPECT_EQ(U16(companion + 0x0C), 0x50);
    }
    // With one record left the companion is still asked for and refused, making two calls; with
    // none left the panel's refusal ends the spawner after one.
    EXPECT_EQ(CallsTo(addr::Obj_Alloc).size(), size_t(c.room == 0 ? 1 : 2));
    ExpectOnlyWrote(before, {kRegisterRange, {kSpawned, uint32_t(c.room < 2 ? c.room : 2) * kRecordSize}});
  }
}

TEST_F(ScreensPanelsTest, TheType31ObjectIsMadeOncePerPanel) {
  PutU8(kObject + 0x84, 0);
  Call(addr::Panel_SpawnType31Once);
  EXPECT_EQ(U8(kObject + 0x84), 1);
  EXPECT_EQ(U8(Record(0) + 0x00), 1);
  EXPECT_EQ(U8(Record(0) + 0x20), 0x31);
  EXPECT_EQ(U8(Record(0) + 0x21), 1);
  Call(addr::Panel_SpawnType31Once);
  // Each Call starts a new list of calls, so an empty list here speaks of the second call alone.
  EXPECT_TRUE(Called().empty());
  // The mark is set even when the pool is empty, so no later try is made.
  PutU8(kObject + 0x84, 0);
  GiveRecords(0);
  Call(addr::Panel_SpawnType31Once);
  EXPECT_EQ(U8(kObject + 0x84), 1);
  Call(addr::Panel_SpawnType31Once);
  EXPECT_TRUE(Called().empty());
}

TEST_F(ScreensPanelsTest, Variant0FollowsTheModeByteEveryFrame) {
  for (uint32_t i = 0; i < 16; ++i) {
    PutU32(kRoutineTable + 4 * i, kFighterRoutines + 4 * i);
    Stub(kFighterRoutines + 4 * i);
  }
  // One long more than the 16 entries, so that index 16 lands on a known stub at byte 64.
  PutU32(kRoutineTable + 64, kFighterRoutines + 64);
  Stub(kFighterRoutines + 64);
  // Mode 1 asks for the type 0x31 object, mode 2 ticks the palette, and the other modes tried, 0,
  // 3 and 0xFF, run the fighter's entry at table + 4 * fighter: fighter 3 takes byte 12.
  const struct {
    uint8_t mode, fighter;
    std::vector<uint32_t> called;
  } cases[] = {
      {1, 3, {addr::Obj_Alloc}},       {2, 3, {addr::Palette_DesaturateTick}},
      {0, 3, {kFighterRoutines + 12}}, {3, 15, {kFighterRoutines + 60}},
      {0xFF, 0, {kFighterRoutines}},   {0, 16, {kFighterRoutines + 64}},  // past the table: the next datum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.fighter));
    PutU8(kObject + 0x21, 0);
    PutU8(kObject + 0x84, 0);
    PutU8(kObject + 0x80, c.fighter);
    PutU8(kRam + 0x4B8, c.mode);
    Call(addr::Panel_TypeRoutine);
    EXPECT_EQ(Called(), c.called);
  }
}

TEST_F(ScreensPanelsTest, Variant1DrawsItsPictureThenCountsDownToTheType31Object) {
  PutU8(kObject + 0x21, 1);
  PutU8(kObject + 0x80, 0x0C);
  PutU8(kObject + 0x84, 0);
  PutU8(kRam + 0x4B1, 0x85);
  PutU8(kRam + 0x4DA, 0x04);
  PutU8(kRam + 0x4B8, 0);
  // D2 starts full of ones, so the check for exactly 0x85 shows that the byte from 0x4B1 is
  // zero-extended to the whole register.
  arc().SetDL(2, 0xFFFFFFFFu);
  const auto before = Snapshot();
  Call(addr::Panel_TypeRoutine);
  EXPECT_EQ(U8(kObject + 0x02), 2);
  EXPECT_EQ(U8(kObject + 0x1A), 60);
  ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::VideoRam_CellAddress, addr::Palette_UpdateFromRegisters}));
  EXPECT_EQ(Calls()[0].d[0] & 0xFFFF, 0xA0u);
  EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 0xB0u);
  EXPECT_EQ(Calls()[1].d[3] & 0xFF, 0x0Cu);
  EXPECT_EQ(Calls()[1].d[2], 0x85u);
  EXPECT_EQ(Calls()[1].d[1] & 0xFF, 0x04u);
  ExpectOnlyWrote(before, {kObjectRange, kRegisterRange});

  // The fade mode holds the countdown.
  PutU8(kRam + 0x4B8, 2);
  for (int frame = 0; frame < 5; ++frame) Call(addr::Panel_TypeRoutine);
  EXPECT_EQ(U8(kObject + 0x1A), 60);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Palette_DesaturateTick});

  PutU8(kRam + 0x4B8, 0);
  int frames = 0;
  // The countdown starts at 60 and drops by one per call, so the 60th call brings it to 0 and asks
  // for the object; the limit of 300 ends the loop if that request does not come.
  while (CallsTo(addr::Obj_Alloc).empty() && frames < 300) {
    Call(addr::Panel_TypeRoutine);
    ++frames;
  }
  EXPECT_EQ(frames, 60);
  EXPECT_EQ(U8(Record(0) + 0x20), 0x31);
  // The byte wraps and counts on, but no second object comes.
  for (int frame = 0; frame < 256; ++frame) Call(addr::Panel_TypeRoutine);
  // The allocator still has records, so Record(1) stays blank because of the mark at 0x84 and not
  // for lack of room.
  EXPECT_EQ(U8(Record(1) + 0x00), 0);
}

TEST_F(ScreensPanelsTest, AVariant1PanelWithAnOldMarkNeverMakesTheType31Object) {
  PutU8(kObject + 0x21, 1);
  PutU8(kObject + 0x02, 2);
  PutU8(kObject + 0x1A, 1);
  // The count of 1 runs out in this call, so the missing allocation is due to the mark, for which
  // 7 serves as well as 1.
  PutU8(kObject + 0x84, 7);
  Call(addr::Panel_TypeRoutine);
  EXPECT_TRUE(CallsTo(addr::Obj_Alloc).empty());
}

}  // namespace
