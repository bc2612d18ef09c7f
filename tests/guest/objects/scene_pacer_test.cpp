// The pacing walker on a synthetic object: its set-up by start facing, the two turning points, the walk
// that animates until the scene event, and the event's sound, burst objects and frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/scene_fixture.h"

namespace {

using namespace pugil::testing::scene_objects;

// The walker's sub-state at 0x03 chooses between the walk and what follows the event, while 0x04
// holds the direction and chooses the step routine from a second table. On each walking frame the
// step runs before the event is looked at, so the burst starts from the moved position. Turning
// changes direction, speed and flip together, and they must stay in agreement. The sub-state table
// has two longs and ends exactly where the direction table begins.
constexpr uint32_t kSubTable = 0x83A32A94u, kDirTable = 0x83A32A9Cu;
constexpr uint32_t kEventFrameLong = 0x83B42110u, kEventFrame = 0x83B70000u;
constexpr uint32_t kHandler = 0x82F30000u;

class ScenePacerTest : public SceneObjectTest {
 protected:
  void SetUp() override {
    SceneObjectTest::SetUp();
    PutU32(kEventFrameLong, kEventFrame);
    // The real step routines go into the table, so the walk tests move the object through them and
    // not through stubs. Direction 0 picks the first and 2 the second.
    PutU32(kDirTable, addr::Pacer_WalkPositive);
    PutU32(kDirTable + 4, addr::Pacer_WalkNegative);
  }
};

TEST_F(ScenePacerTest, TheSetUpStartsTheWalkByTheStartFacing) {
  const struct {
    uint8_t facing;
    uint8_t direction, flip, palette_flag;
    uint16_t velocity, palette;
  } cases[] = {{0, 0, 0, 0, 256, 0}, {1, 2, 1, 1, 0xFF00, 29}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.facing));
    PutBytes(kSelf + 0x03, {0, 0});
    PutU8(kSelf + 0x11, c.facing);
    PutU8(kSelf + 0x12, 0);
    PutU8(kSelf + 0x13, 0);
    PutU16(kSelf + 0x16, 0);
    const auto before = Snapshot();
    RunOnSelf(addr::Pacer_Init);
    EXPECT_EQ(U8(kSelf + 0x03), 2);
    EXPECT_EQ(U8(kSelf + 0x04), c.direction);
    EXPECT_EQ(U16(kSelf + 0x3C), c.velocity);
    EXPECT_EQ(U8(kSelf + 0x12), c.flip);
    EXPECT_EQ(U8(kSelf + 0x13), c.palette_flag);
    EXPECT_EQ(U16(kSelf + 0x16), c.palette);
    ExpectWroteOnly(before, {{kSelf + 0x03, 2}, {kSelf + 0x12, 2}, {kSelf + 0x16, 2}, {kSelf + 0x3C, 2}});
  }
}

TEST_F(ScenePacerTest, TheWalksTurnAtTheirLimits) {
  const struct {
    uint32_t routine;
    uint16_t x_before;
    uint16_t velocity;
    uint16_t x_after;
    uint8_t direction_after;
    bool turned;
  } cases[] = {
      {addr::Pacer_WalkPositive, 800, 256, 801, 0, false},
      {addr::Pacer_WalkPositive, 801, 256, 802, 2, true},
      {addr::Pacer_WalkPositive, 0xFFFF, 256, 0, 0, false},  // the compare is unsigned
      {addr::Pacer_WalkNegative, 716, 0xFF00, 715, 2, false},
      {addr::Pacer_WalkNegative, 715, 0xFF00, 714, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x_before);
    PutU8(kSelf + 0x04, c.routine == addr::Pacer_WalkPositive ? 0 : 2);
    // The half unit in the fraction must come through unchanged, since the speeds are whole units.
    PutU32(kSelf + 0x08, uint32_t(c.x_before) << 16 | 0x8000);
    PutU16(kSelf + 0x3C, c.velocity);
    PutU8(kSelf + 0x12, 0);
    const auto before = Snapshot();
    RunOnSelf(c.routine);
    EXPECT_EQ(U32(kSelf + 0x08), uint32_t(c.x_after) << 16 | 0x8000);
    EXPECT_EQ(U8(kSelf + 0x04), c.direction_after);
    // A turn negates the speed and toggles the flip within the same call, so the next frame
    // already walks the other way.
    EXPECT_EQ(U16(kSelf + 0x3C), c.turned ? uint16_t(-c.velocity) : c.velocity);
    EXPECT_EQ(U8(kSelf + 0x12), c.turned ? 1 : 0);
    ExpectWroteOnly(before, {{kSelf + 0x04, 1}, {kSelf + 0x08, 4}, {kSelf + 0x12, 1}, {kSelf + 0x3C, 2}});
  }
}

TEST_F(ScenePacerTest, WithoutTheEventTheWalkStepsAndAnimates) {
  PutU8(kSelf + 0x03, 2);
  PutU8(kSelf + 0x04, 0);
  PutU16(kSelf + 0x08, 100);
  PutU16(kSelf + 0x3C, 0x0200);
  const auto before = Snapshot();
  EXPECT_EQ(RunOnSelf(addr::Pacer_WalkUntilEvent), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  // The speed 0x0200 is two units, and x goes from 100 to 102.
  EXPECT_EQ(U16(kSelf + 0x08), 102);
  ExpectWroteOnly(before, {{kSelf + 0x08, 4}});
}

TEST_F(ScenePacerTest, TheEventThrowsTheBurstFromWhereTheLastStepLeftIt) {
  const struct {
    int free;
    uint8_t facing;
    int16_t side;
  } cases[] = {{3, 0, 20}, {4, 1, -20}, {1, 0, 20}, {0, 1, -20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.free);
    PutU8(kSelf + 0x03, 2);
    PutU8(kSelf + 0x04, 2);
    PutU16(kSelf + 0x08, 750);
    PutU16(kSelf + 0x0C, 40);
    PutU16(kSelf + 0x3C, 0xFF00);
    PutU8(kSelf + 0x12, c.facing);
    PutU8(kSceneEvent, 1);
    std::vector<uint32_t> records;
    for (int i = 0; i < c.free; ++i) records.push_back(Slot(1 + i));
    FreeRecords(records);
    for (int i = 1; i <= 4; ++i) PutBytes(Slot(i), std::vector<uint8_t>(kRecordSize, 0));
    const auto before = Snapshot();
    const auto called = RunOnSelf(addr::Pacer_WalkUntilEvent);
    const int made = c.free < 3 ? c.free : 3;
    std::vector<uint32_t> expected = {addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                      addr::RestoreArcadeRegisters};
    // With fewer than three free records one more allocation is tried and fails, which ends the
    // loop. The event frame is started even when nothing was made.
    for (int i = 0; i < made + (c.free < 3 ? 1 : 0); ++i) expected.push_back(addr::Obj_Alloc);
    expected.push_back(addr::CurObj_StartFrame);
    EXPECT_EQ(called, expected);
    const auto sound = Seen(addr::SoundCmd_RequestFromRegisters).at(0);
    EXPECT_EQ(sound.d[1] & 0xFFFF, 417u);
    EXPECT_EQ(sound.d[2], 0x00071020u);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 80u);
    EXPECT_EQ(Seen(addr::CurObj_StartFrame).at(0).a[0], kEventFrame);
    EXPECT_EQ(U8(kSelf + 0x03), 4);
    EXPECT_EQ(U8(kSelf + 0x04), 0);
    EXPECT_EQ(U16(kSelf + 0x08), 749);  // the direction step ran first
    for (int i = 1; i <= made; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(U8(Slot(i) + 0x00), 1);
      EXPECT_EQ(U8(Slot(i) + 0x20), 15);
      EXPECT_EQ(U8(Slot(i) + 0x25), 4);
      // The pieces start 20 units to the side the flip gives, right for 0 and left for 1, counted
      // from the stepped x: 769 or 729. Their height is the walker's 40 plus 75.
      EXPECT_EQ(U16(Slot(i) + 0x08), uint16_t(749 + c.side));
      EXPECT_EQ(U16(Slot(i) + 0x0C), 115);
    }
    ExpectWroteOnly(before, {{kSelf + 0x03, 2}, {kSelf + 0x08, 4}, {Slot(1), kRecordSize * uint32_t(made)}});
  }
}

TEST_F(ScenePacerTest, TheSubStateDispatcherServesTwoEntriesThenCulls) {
  for (uint32_t i = 0; i < 3; ++i) {
    // The third long is the first entry of the direction table, so this overwrites the routine
    // placed by the set-up. That does no harm here, as the stubs never start a walk.
    PutU32(kSubTable + 4 * i, kHandler + 4 * i);
    Stub(kHandler + 4 * i);
  }
  const struct {
    uint8_t sub;
    std::vector<uint32_t> called;
  } cases[] = {{0, {kHandler, addr::CurObj_CullAndDispatch}},
               {2, {kHandler + 4, addr::CurObj_CullAndDispatch}},
               {4, {kHandler + 8, addr::CurObj_CullAndDispatch}}};  // the word past the two entries
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.sub));
    PutU8(kSelf + 0x03, c.sub);
    EXPECT_EQ(RunOnSelf(addr::CurObj_DispatchByte3_2A94), c.called);
  }
}

}  // namespace
