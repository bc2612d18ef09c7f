// The falling lander and the bouncing debris piece on a synthetic object: the lander's drop, floor, fall
// and landing; the piece's launch from its tables, its bounce, its flight and blink, and its hidden frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/scene_fixture.h"

namespace {

using namespace pugil::testing::scene_objects;

// Each test sets fields of one object in guest memory, runs a single guest routine on it and reads
// the fields back. Byte 0x02 holds the state and byte 0x03 the sub-state, so a test can enter a
// sequence at any step by writing them. The routines hand values on through the object: 0x1A
// counts frames, 0x80 holds the floor height, and 0x3C to 0x43 hold speeds and accelerations. The
// guest tables and pointers must be filled before a routine runs, which the fixture's set-up does.
// These three longs hold pointers to the frame data, not the data itself.
constexpr uint32_t kFallFrameLong = 0x83B44298u, kLandFrameLong = 0x83B4429Cu, kDebrisListLong = 0x83B442A4u;
constexpr uint32_t kFallFrame = 0x83B70000u, kLandFrame = 0x83B71000u, kDebrisList = 0x83B72000u;
// The tables lie back to back: eight words fill 0x10 bytes and the sixteen words of kOffsetsY fill
// 0x20, so a larger index would read the neighbouring table.
constexpr uint32_t kFloors = 0x83A32D10u, kOffsetsY = 0x83A32D20u, kOffsetsX = 0x83A32D40u;
constexpr uint32_t kLaunchY = 0x83A32D50u, kLaunchX = 0x83A32D60u, kBounceY = 0x83A32D70u;
constexpr uint32_t kHandler = 0x82F30000u;

class SceneLanderDebrisTest : public SceneObjectTest {
 protected:
  void SetUp() override {
    SceneObjectTest::SetUp();
    PutU32(kFallFrameLong, kFallFrame);
    PutU32(kLandFrameLong, kLandFrame);
    PutU32(kDebrisListLong, kDebrisList);
    // Each entry encodes its own index, so a result names both the table and the entry it came
    // from: 0x302 can only be entry 2 of kLaunchY.
    for (uint32_t i = 0; i < 8; ++i) {
      PutU16(kFloors + 2 * i, uint16_t(i));
      PutU16(kOffsetsX + 2 * i, uint16_t(-int(i)));
      PutU16(kLaunchY + 2 * i, uint16_t(0x300 + i));
      PutU16(kLaunchX + 2 * i, uint16_t(0x100 + i));
      PutU16(kBounceY + 2 * i, uint16_t(0x200 + i));
    }
    for (uint32_t i = 0; i < 16; ++i) PutU16(kOffsetsY + 2 * i, uint16_t(20 + i));
    // The move: velocity less acceleration, then added to the position.
    Stub(addr::CurObj_AccelerateAndMove, [this](vela::PPCContext&, uint8_t*) {
      PutU16(kSelf + 0x3C, uint16_t(U16(kSelf + 0x3C) - U16(kSelf + 0x40)));
      PutU16(kSelf + 0x3E, uint16_t(U16(kSelf + 0x3E) - U16(kSelf + 0x42)));
      // Speeds are 8.8 and positions 16.16, hence the shift by 8. The cast through int16_t extends
      // the sign first, so a speed of 0xFF00 moves the object by -1.0 instead of +255.
      PutU32(kSelf + 0x08, U32(kSelf + 0x08) + (uint32_t(int32_t(int16_t(U16(kSelf + 0x3C)))) << 8));
      PutU32(kSelf + 0x0C, U32(kSelf + 0x0C) + (uint32_t(int32_t(int16_t(U16(kSelf + 0x3E)))) << 8));
    });
  }
};

TEST_F(SceneLanderDebrisTest, TheLanderDropsOnItsMarkerFrameAfterAShortWait) {
  RunOnSelf(addr::Lander_Init);
  EXPECT_EQ(U8(kSelf + 0x02), 2);
  EXPECT_EQ(U8(kSelf + 0x10), 6);
  EXPECT_EQ(CallsTo(addr::CurObj_StartFrame).at(0).a[0], kFallFrame);
  // A nonzero word at 0x14 keeps the lander waiting, with only the animation stepped; zero lets it
  // go on.
  PutU16(kSelf + 0x14, 5);
  EXPECT_EQ(RunOnSelf(addr::Lander_AwaitDrop), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  PutU16(kSelf + 0x14, 0);
  RandomBytes({0xFF});
  RunOnSelf(addr::Lander_AwaitDrop);
  EXPECT_EQ(U8(kSelf + 0x03), 2);
  // 0xFF80 is -0x80, half a unit downwards per frame; a smaller y is lower.
  EXPECT_EQ(U16(kSelf + 0x3E), 0xFF80);
  EXPECT_EQ(U8(kSelf + 0x1A), 8);
  // The count of 8 gives seven calls that do nothing, not even a draw. The eighth call makes the
  // draw and picks the floor.
  for (int i = 1; i < 8; ++i) EXPECT_EQ(RunOnSelf(addr::Lander_PickFloor), std::vector<uint32_t>{});
  RandomBytes({2});
  RunOnSelf(addr::Lander_PickFloor);
  EXPECT_EQ(U8(kSelf + 0x03), 4);
  EXPECT_EQ(U16(kSelf + 0x80), 61);
}

TEST_F(SceneLanderDebrisTest, TheLanderFallsOntoItsFloorAndLandsForFifteenFrames) {
  PutU8(kSelf + 0x03, 4);
  PutU32(kSelf + 0x0C, 100u << 16);
  PutU16(kSelf + 0x3E, 0xFF80);
  PutU16(kSelf + 0x80, 61);
  RunOnSelf(addr::Lander_Fall);
  // One frame takes 0x20 from the speed, -0x80 to -0xA0, and the new speed is the one added to y:
  // -0xA0 shifted by 8 is -0xA000, or 0.625 of a unit.
  EXPECT_EQ(U16(kSelf + 0x3E), uint16_t(-0xA0));
  EXPECT_EQ(U32(kSelf + 0x0C), (100u << 16) - 0xA000);
  int frames = 1;
  // The limit of 1000 makes a fall that never lands fail the checks below instead of hanging the
  // run.
  while (U8(kSelf + 0x03) == 4 && frames < 1000) {
    RunOnSelf(addr::Lander_Fall);
    ++frames;
  }
  EXPECT_EQ(U8(kSelf + 0x03), 6);
  // The last step may carry y past the floor, so the whole part must be set to the floor exactly.
  EXPECT_EQ(U16(kSelf + 0x0C), 61);
  EXPECT_EQ(U8(kSelf + 0x1A), 15);
  EXPECT_EQ(CallsTo(addr::CurObj_StartFrame).at(0).a[0], kLandFrame);
  // The state is set to 2 by hand so that the change to 4 on the fifteenth call can be seen.
  PutU8(kSelf + 0x02, 2);
  for (int i = 1; i < 15; ++i) {
    EXPECT_EQ(RunOnSelf(addr::Lander_Land), std::vector<uint32_t>{addr::CurObj_StepAnimation});
    EXPECT_EQ(U8(kSelf + 0x02), 2);
  }
  RunOnSelf(addr::Lander_Land);
  EXPECT_EQ(U8(kSelf + 0x02), 4);
  EXPECT_EQ(U8(kSelf + 0x03), 0);
}

TEST_F(SceneLanderDebrisTest, TheDebrisLayerIsSetOnTenDrawsInSixteen) {
  // The draw carries 0x30 above the nibble to show that only the low four bits choose.
  for (uint8_t n = 0; n < 16; ++n) {
    PutU8(kSelf + 0x02, 0);
    PutU8(kSelf + 0x10, 0x33);
    PutU8(kSelf + 0x82, 9);
    PutU8(kSelf + 0x21, 4);
    RandomBytes({uint8_t(n | 0x30)});
    RunOnSelf(addr::Debris_Init);
    // 0x9249 has bits 0, 3, 6, 9, 12 and 15 set. On those six draws the old value 0x33 stays; on
    // the other ten the byte becomes 6.
    EXPECT_EQ(U8(kSelf + 0x10), ((0x9249 >> n) & 1) ? 0x33 : 6) << int(n);
    EXPECT_EQ(U8(kSelf + 0x82), 0);
    EXPECT_EQ(U8(kSelf + 0x02), 2);
    EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromList).at(0).a[0], kDebrisList);
    EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromList).at(0).d[0] & 0xFF, 4u);
  }
}

TEST_F(SceneLanderDebrisTest, TheLaunchDrawsItsTablesInOrder) {
  PutU16(kSelf + 0x08, 300);
  PutU16(kSelf + 0x0C, 40);
  // The draws serve, in order, x speed, y speed, x offset, y offset and floor. A draw is masked to
  // an even byte offset into a word table: 0x02 gives entry 1, 0x1E entry 15, and 0xFF keeps only
  // 0x0E, entry 7.
  RandomBytes({0x02, 0x04, 0x06, 0x1E, 0xFF});
  const auto before = Snapshot();
  RunOnSelf(addr::Debris_Launch);
  EXPECT_EQ(U8(kSelf + 0x03), 2);
  EXPECT_EQ(U16(kSelf + 0x3C), 0x101);
  EXPECT_EQ(U16(kSelf + 0x3E), 0x302);
  // 300 plus entry 3 of the x offsets, which is -3.
  EXPECT_EQ(U16(kSelf + 0x08), 297);
  EXPECT_EQ(U16(kSelf + 0x0C), 40 + 35);
  EXPECT_EQ(U16(kSelf + 0x80), 7 + 0x28);
  EXPECT_EQ(U16(kSelf + 0x40), 0);
  EXPECT_EQ(U16(kSelf + 0x42), 0x40);
  EXPECT_EQ(U8(kSelf + 0x1A), 50);
  // The eight bytes from 0x3C cover both speeds and both accelerations.
  ExpectWroteOnly(before, {{kSelf + 0x03, 1}, {kSelf + 0x08, 2}, {kSelf + 0x0C, 2}, {kSelf + 0x1A, 1},
                           {kSelf + 0x3C, 8}, {kSelf + 0x80, 2}});
}

TEST_F(SceneLanderDebrisTest, TheBounceSnapsToTheFloorWithANewSpeed) {
  const struct {
    uint16_t y, floor;
    bool bounced;
  } cases[] = {{50, 50, true}, {49, 50, true}, {51, 50, false}, {0xFFF0, 50, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    PutU16(kSelf + 0x0C, c.y);
    PutU16(kSelf + 0x80, c.floor);
    PutU16(kSelf + 0x3E, 0xFF00);
    RandomBytes({0x05});
    RunOnSelf(addr::Debris_Bounce);
    EXPECT_EQ(U16(kSelf + 0x0C), c.bounced ? c.floor : c.y);
    // The draw 5 loses its low bit and becomes byte offset 4, entry 2 of kBounceY, 0x202. Without
    // a bounce the falling speed stays.
    EXPECT_EQ(U16(kSelf + 0x3E), c.bounced ? 0x202 : 0xFF00);
  }
}

TEST_F(SceneLanderDebrisTest, ThePieceFliesFiftyFramesThenBlinksThirtyShownOnEvenCounts) {
  for (uint32_t i = 0; i < 4; ++i) {
    // The real fly and blink routines sit at entries 1 and 2, reached by sub-states 2 and 4, so
    // the test runs the change between them through the dispatcher.
    PutU32(0x83A32DA0u + 4 * i, i == 1 ? addr::Debris_Fly : i == 2 ? addr::Debris_Blink : kHandler);
  }
  Stub(kHandler);
  PutU8(kSelf + 0x02, 2);
  PutU8(kSelf + 0x03, 2);
  PutU8(kSelf + 0x1A, 50);
  PutU32(kSelf + 0x0C, 200u << 16);
  PutU16(kSelf + 0x80, 40);
  PutU16(kSelf + 0x3E, 0x100);
  PutU16(kSelf + 0x42, 0x40);
  int flying = 0;
  while (U8(kSelf + 0x03) == 2 && flying < 1000) {
    arc().SetDL(0, 0);
    RunOnSelf(addr::Debris_Main);
    ++flying;
    // The bounce lifts the piece back to its floor of 40 within the same frame, so no frame may
    // end below it.
    EXPECT_GE(U16(kSelf + 0x0C), 40);
  }
  EXPECT_EQ(flying, 50);
  EXPECT_EQ(U8(kSelf + 0x82), 30);
  // The count is the value after the frame's decrement, so 30 runs from 29 down to 0. The piece
  // shows on 15 of them, including the last, which also ends the state.
  for (int count = 29; count >= 0; --count) {
    arc().SetDL(0, 0);
    const auto called = RunOnSelf(addr::Debris_Main);
    const bool drawn = !called.empty() && called.back() == addr::CurObj_CullAndDispatch;
    EXPECT_EQ(drawn, count % 2 == 0) << count;
  }
  EXPECT_EQ(U8(kSelf + 0x02), 4);
  EXPECT_EQ(U8(kSelf + 0x03), 0);
}

TEST_F(SceneLanderDebrisTest, TheStateRunnersKeepToTheirTables) {
  const struct {
    uint32_t dispatcher, table, byte, room;
    bool culls;
  } cases[] = {{addr::Lander_RunState, 0x83A32D00u, 0x02, 4, false},
               {addr::Lander_Main, 0x83A32D80u, 0x03, 4, true},
               {addr::Debris_RunState, 0x83A32D90u, 0x02, 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.dispatcher);
    ExpectDispatchesWithin(c.dispatcher, c.table, c.byte, c.room,
                           c.culls ? std::vector<uint32_t>{addr::CurObj_CullAndDispatch} : std::vector<uint32_t>{});
  }
}

}  // namespace
