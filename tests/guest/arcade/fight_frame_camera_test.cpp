// The camera and the planes that follow it: plane 2 following the two players in x (margins, centring, the
// 6-pixel step and the stage's limits), the other planes following the camera with parallax and drift, the
// rise countdown, the start and state steps; and frames of the fight's fixed objects through the game's jump
// tables, with the players walking to both stage edges and the camera never past them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/arcade/fight_frame_fixture.h"

namespace fight_frame_camera_test {

using pugil::testing::kArcadeWorkRam;
using pugil::testing::Targets;
using pugil::testing::fight_frame::FightFrameTest;
using pugil::testing::fight_frame::kPlayer1;
using pugil::testing::fight_frame::kPlayer2;
namespace addr = guest::addr;

constexpr uint32_t kPlane1 = kArcadeWorkRam + 0xF00, kPlane2 = kArcadeWorkRam + 0xF80;
constexpr uint32_t kPlane3 = kArcadeWorkRam + 0x1000;
// The lowest and highest camera position on the stage, in whole pixels, as unsigned words here.
constexpr uint32_t kLowX = kArcadeWorkRam + 0x486, kHighX = kArcadeWorkRam + 0x488;
constexpr uint32_t kLowY = kArcadeWorkRam + 0x48A, kHighY = kArcadeWorkRam + 0x48C;

// Gives the stage x limits of 0x10 to 0x200 and each player a half width of 0x10. A player's edges
// are therefore x - 0x10 and x + 0x10, and the cases below measure from those edges, not from the
// x itself.
class FightCameraTest : public FightFrameTest {
 protected:
  void SetUp() override {
    FightFrameTest::SetUp();
    PutU16(kLowX, 0x0010);
    PutU16(kHighX, 0x0200);
    PutU16(kPlayer1 + 0x1C2, 0x10);
    PutU16(kPlayer2 + 0x1C2, 0x10);
  }
  // Sets a whole-pixel x with no fraction and no movement. The 0x55 in the direction byte is a
  // value the routine does not write, so an untouched byte can be recognised.
  void CameraAt(uint16_t x) {
    PutU32(kPlane2 + 0x08, uint32_t(x) << 16);
    PutU16(kPlane2 + 0x30, 0);
    PutU8(kPlane2 + 0x24, 0x55);
  }
  // The routine takes the plane it works on in A6.
  void Follow() {
    arc().SetA(6, kPlane2);
    CallGuest(addr::BgPlane2_FollowPlayersX);
  }
};

TEST_F(FightCameraTest, FollowPlayersX) {
  // Spans run from edge to edge: players at 0x50 and 0x130 are 0xE0 apart, plus two half widths of
  // 0x10, which is 0x100 and so already centred. Centring puts the midpoint 0xC0 from the camera:
  // 0x6E and 0x14E have their middle at 0xDE, giving 0x1E. For the margins, 0x13A + 0x10 = 0x14A
  // is 10 past 0x140, cut to 6. Direction is 4 towards higher x, also for a move of 0, and 0x0C
  // towards lower x.
  const struct {
    const char* name;
    int16_t x1, x2;
    uint16_t camera;
    uint16_t camera_after, moved;
    uint8_t direction;  // 0x55: unchanged
  } cases[] = {
      // Close together (span below 0x100): edges kept 0x40..0x140 from the camera.
      {"inside the margins: still", 0x80, 0xA0, 0x00, 0x00, 0, 0x55},
      {"right edge exactly at 0x140: a move of 0", 0x80, 0x130, 0x00, 0x00, 0, 4},
      {"right edge 10 past: 6 pixels", 0x80, 0x13A, 0x00, 0x06, 6, 4},
      {"right edge 3 past: 3 pixels", 0x80, 0x133, 0x00, 0x03, 3, 4},
      {"left edge 3 inside: 3 to lower x", 0x8D, 0x100, 0x40, 0x3D, 0xFFFD, 0x0C},
      {"left edge 10 inside: 6 to lower x", 0x86, 0x100, 0x40, 0x3A, 0xFFFA, 0x0C},
      {"left edge exactly at 0x40: still", 0x90, 0x100, 0x40, 0x40, 0, 0x55},
      {"crossed over: the same", 0x13A, 0x80, 0x00, 0x06, 6, 4},
      {"same x", 0x150, 0x150, 0x00, 0x06, 6, 4},
      // Far apart (0x100..0x17F): centred, 0xC0 from the camera.
      {"centred: still", 0x50, 0x130, 0x00, 0x00, 0, 4},
      {"centred: 6 to the right", 0x60, 0x150, 0x00, 0x06, 6, 4},
      {"centred: 2 to the left", 0x6E, 0x14E, 0x20, 0x1E, 0xFFFE, 0x0C},
      // Too far apart: still.
      {"0x180 apart: still", 0x40, 0x1A0, 0x00, 0x00, 0, 0x55},
      // The stage's limits.
      {"at the highest x: stops there", 0x330, 0x360, 0x1FE, 0x200, 2, 4},
      {"at the highest x already", 0x330, 0x360, 0x200, 0x200, 0, 4},
      {"at the lowest x: stops there", 0x30, 0x90, 0x13, 0x10, 0xFFFD, 0x0C},
      {"the new x equal to the lowest stops there", 0x30, 0x90, 0x16, 0x10, 0xFFFA, 0x0C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Place(kPlayer1, c.x1, 0x28);
    Place(kPlayer2, c.x2, 0x28);
    CameraAt(c.camera);
    Follow();
    EXPECT_EQ(U16(kPlane2 + 0x08), c.camera_after);
    // The movement is what really happened after the stage limit: from 0x1FE a step of 6 would
    // give 0x204, so the camera stops at 0x200 and the word is 2.
    EXPECT_EQ(U16(kPlane2 + 0x30), c.moved);
    EXPECT_EQ(U8(kPlane2 + 0x24), c.direction);
  }
}

TEST_F(FightCameraTest, FollowPlayersXLeadsAndStandIns) {
  // Player 2's lead of 0x20, facing clear, is negated; player 1 stands in at player 2's x.
  Place(kPlayer1, 0x80, 0x28);
  Place(kPlayer2, 0x13A, 0x28);
  // The byte switches the lead on, and the facing byte gives its sign. Facing set: 0x13A + 0x20 +
  // 0x10 = 0x16A, past 0x140. Facing clear: 0x13A - 0x20 + 0x10 = 0x12A, inside it.
  PutU8(kPlayer2 + 0x2A7, 1);
  PutU16(kPlayer2 + 0x2AA, 0x20);
  PutU8(kPlayer2 + 0x12, 1);
  CameraAt(0);
  Follow();
  EXPECT_EQ(U16(kPlane2 + 0x08), 6);  // right edge 0x16A: a move of 6
  PutU8(kPlayer2 + 0x12, 0);
  CameraAt(0);
  Follow();
  EXPECT_EQ(U16(kPlane2 + 0x08), 0);  // right edge 0x12A: still
  // With the lead off, player 2's own right edge would be 0x14A and move the camera by 6, so a
  // camera that stays at 0 shows that the other player's x was used.
  PutU8(kPlayer2 + 0x2A7, 0);
  PutU8(kPlayer2 + 0x1F5, 1);  // player 2 takes player 1's x: both at 0x80
  CameraAt(0);
  Follow();
  EXPECT_EQ(U16(kPlane2 + 0x08), 0);
}

// A following plane's x is the camera's plus its own offset word less 0xC0: 0x100 + 0xB0 - 0xC0 =
// 0xF0 for plane 1 and 0x100 + 0xD0 - 0xC0 = 0x110 for plane 3.
TEST_F(FightCameraTest, OtherPlanesFollowTheCamera) {
  PutU16(kPlane2 + 0x08, 0x100);
  PutU8(kPlane2 + 0x24, 0x0C);
  PutU16(kArcadeWorkRam + 0x1094, 0xB0);
  PutU16(kArcadeWorkRam + 0x1098, 0xD0);
  PutU16(kPlane1 + 0x08, 0xF8);
  arc().SetA(6, kPlane1);
  CallGuest(addr::BgPlane_FollowCameraXA);
  EXPECT_EQ(U16(kPlane1 + 0x08), 0xF0);
  // The change in the plane's x, 0xF0 - 0xF8 = -8.
  EXPECT_EQ(U16(kArcadeWorkRam + 0x6D2), 0xFFF8);
  EXPECT_EQ(U8(kPlane1 + 0x24), 0x0C);
  CallGuest(addr::BgPlane_FollowCameraXA);  // no change
  EXPECT_EQ(U16(kArcadeWorkRam + 0x6D2), 0);
  EXPECT_EQ(U8(kPlane1 + 0x24), 4);
  arc().SetA(6, kPlane3);
  CallGuest(addr::BgPlane_FollowCameraXB);
  EXPECT_EQ(U16(kPlane3 + 0x08), 0x110);
  // Plane 3 moved to a higher x here, yet its direction is 0x0C: this routine takes plane 2's
  // byte. Plane 1's routine goes by its own change, as the 4 after no movement shows.
  EXPECT_EQ(U8(kPlane3 + 0x24), 0x0C);
}

TEST_F(FightCameraTest, Parallax) {
  // The camera's y movement at 0x32 of plane 2 is scaled and added to the plane's 16.16 y. Half of
  // -3 is -1.5, or 0xFFFE8000, so the fraction is kept rather than rounded away.
  const struct {
    const char* name;
    uint32_t routine;
    uint16_t v;
    uint32_t moved;  // the y long's change
  } cases[] = {
      {"1/2 of -3", addr::BgPlane_ParallaxY1of2, 0xFFFD, 0xFFFE8000u},
      {"1/2 of 3", addr::BgPlane_ParallaxY1of2, 3, 0x00018000u},
      {"5/4 of 4", addr::BgPlane_ParallaxY5of4, 4, 0x00050000u},
      {"9/8 of 8", addr::BgPlane_ParallaxY9of8, 8, 0x00090000u},
      {"5/8 of 8", addr::BgPlane_ParallaxY5of8, 8, 0x00050000u},
      {"1 of -2", addr::BgPlane_ParallaxY1of1, 0xFFFE, 0xFFFE0000u},
      {"3/4 of 4", addr::BgPlane_ParallaxY3of4, 4, 0x00030000u},
      {"7/8 of 8", addr::BgPlane_ParallaxY7of8, 8, 0x00070000u},
      {"1/4 of 1", addr::BgPlane_ParallaxY1of4, 1, 0x00004000u},
      {"1/4 of -1", addr::BgPlane_ParallaxY1of4, 0xFFFF, 0xFFFFC000u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU16(kPlane2 + 0x32, c.v);
    PutU32(kPlane1 + 0x0C, 0x00400000);
    arc().SetA(6, kPlane1);
    arc().SetDL(0, 0);
    CallGuest(c.routine);
    EXPECT_EQ(U32(kPlane1 + 0x0C) - 0x00400000u, c.moved);
  }
  PutU16(kPlane2 + 0x32, 0xFFFD);
  // Starts with half a pixel in the fraction. The word form adds whole pixels to the upper half,
  // 0x40 - 3 = 0x3D, and leaves the 0x8000 as it was.
  PutU32(kPlane1 + 0x0C, 0x00408000);
  CallGuest(addr::BgPlane_ParallaxYWord);
  EXPECT_EQ(U32(kPlane1 + 0x0C), 0x003D8000u);
}

TEST_F(FightCameraTest, DriftAndCameraY) {
  // A quarter of a pixel below 0x200, so a single drift reaches it. The long then ends at exactly
  // 0x200 with no fraction, and reaching it also steps the sub-state and adds 0x100 to y.
  PutU32(kPlane1 + 0x08, 0x01FFC000);
  PutU16(kPlane1 + 0x0C, 0x10);
  arc().SetA(6, kPlane1);
  CallGuest(addr::BgPlane_DriftXAndStep);
  EXPECT_EQ(U32(kPlane1 + 0x08), 0x02000000u);
  EXPECT_EQ(U8(kPlane1 + 0x03), 2);
  EXPECT_EQ(U16(kPlane1 + 0x0C), 0x110);
  EXPECT_EQ(U8(kPlane1 + 0x24), 4);
  CallGuest(addr::BgPlane_DriftXAndStep);  // sub-state 2: no second step
  EXPECT_EQ(U8(kPlane1 + 0x03), 2);
  EXPECT_EQ(U16(kPlane1 + 0x0C), 0x110);
  CallGuest(addr::BgPlane_DriftX);
  // The plain drift adds half a pixel, 0x8000, and is not held at 0x200.
  EXPECT_EQ(U32(kPlane1 + 0x08), 0x02008000u);

  PutU16(kPlane2 + 0x0C, 0x30);
  PutU16(kPlane1 + 0x32, 5);
  CallGuest(addr::BgPlane_CameraYLessOffset);
  EXPECT_EQ(U16(kPlane1 + 0x0C), 0x2B);
  // The offset is used up: it is subtracted once, 0x30 - 5 = 0x2B, and then cleared.
  EXPECT_EQ(U16(kPlane1 + 0x32), 0);
  CallGuest(addr::BgPlane_CopyCameraY);
  EXPECT_EQ(U16(kPlane1 + 0x0C), 0x30);
}

TEST_F(FightCameraTest, CountDownToRise) {
  arc().SetA(6, kPlane1);
  // A count of 1 reaches 0 on this call, which moves the state from 2 to 4 and loads the two words
  // at 0x70 and 0x72 for the rise.
  PutU8(kPlane1 + 0x78, 1);
  PutU8(kPlane1 + 0x04, 2);
  PutU16(kPlane1 + 0x70, 0x99);
  CallGuest(addr::BgPlane_CountDownToRise);
  EXPECT_EQ(U8(kPlane1 + 0x04), 4);
  EXPECT_EQ(U16(kPlane1 + 0x70), 0);
  EXPECT_EQ(U16(kPlane1 + 0x72), 0x30);
  PutU8(kPlane1 + 0x78, 0);
  CallGuest(addr::BgPlane_CountDownToRise);
  // The count is lowered before it is tested, so 0 wraps to 0xFF and does not trigger the step
  // again.
  EXPECT_EQ(U8(kPlane1 + 0x78), 0xFF);
  EXPECT_EQ(U8(kPlane1 + 0x04), 4);
}

TEST_F(FightCameraTest, StartAndStateSteps) {
  // The set-up routines in the order BgPlane2_StartStage has to call them.
  const std::vector<uint32_t> setups = {addr::BgPlane1_SetupFrom480, addr::BgPlane2_SetupFrom480,
                                        addr::BgPlane3_SetupFrom480,  addr::Stage_LoadLimits,
                                        addr::Stage_LoadPlaneModes,   addr::Stage_LoadVideoControl,
                                        addr::Stage_PublishStageWord};
  for (const uint32_t r : setups) Stub(r);
  // The fields the start must clear are first given nonzero values.
  PutBytes(kPlane2 + 0x1E, {1, 2});
  PutBytes(kPlane2 + 0x24, {3, 4});
  PutU8(kArcadeWorkRam + 0x541, 1);
  PutWords(kArcadeWorkRam + 0x28, {0x11112222, 0x33330000});
  arc().SetA(6, kPlane2);
  CallGuest(addr::BgPlane2_StartStage);
  EXPECT_EQ(Targets(Calls()), setups);
  EXPECT_EQ(U8(kPlane2 + 0x03), 2);
  EXPECT_EQ(U8(kPlane2 + 0x00), 1);
  EXPECT_EQ(U16(kPlane2 + 0x1E), 0);
  EXPECT_EQ(U16(kPlane2 + 0x24), 0);
  EXPECT_EQ(U8(kArcadeWorkRam + 0x541), 0);
  EXPECT_EQ(U32(kArcadeWorkRam + 0x28), 0u);
  EXPECT_EQ(U16(kArcadeWorkRam + 0x2C), 0);

  PutU8(kPlane2 + 0x42, 1);
  CallGuest(addr::BgPlane2_NextState);
  EXPECT_EQ(U8(kPlane2 + 0x02), 2);
  EXPECT_EQ(U8(kPlane2 + 0x03), 0);
  EXPECT_EQ(U8(kPlane2 + 0x42), 0);
  // The start cleared this byte and leaving the state sets it again.
  EXPECT_EQ(U8(kArcadeWorkRam + 0x541), 1);

  // The plain start clears the same plane fields and steps the sub-state as well, without the
  // stage set-up calls.
  arc().SetA(6, kPlane1);
  PutBytes(kPlane1 + 0x1E, {1, 2});
  PutBytes(kPlane1 + 0x24, {3, 4});
  PutU8(kPlane1 + 0x42, 1);
  CallGuest(addr::BgPlane_StartPlain);
  EXPECT_EQ(U8(kPlane1 + 0x03), 2);
  EXPECT_EQ(U16(kPlane1 + 0x1E), 0);
  EXPECT_EQ(U16(kPlane1 + 0x24), 0);
  EXPECT_EQ(U8(kPlane1 + 0x42), 0);
  CallGuest(addr::BgPlane_NextSubState);
  EXPECT_EQ(U8(kPlane1 + 0x03), 4);
  CallGuest(addr::BgPlane_NextState);
  EXPECT_EQ(U8(kPlane1 + 0x02), 2);
  EXPECT_EQ(U8(kPlane1 + 0x03), 0);
}

TEST_F(FightCameraTest, AdvanceAndDrawFamily) {
  // These routines share one shape: add 2 to the state byte, then go on to the next routine with
  // the same object in A6. The byte column says whether that is the sub-state at 0x03 or the state
  // at 0x02.
  const struct {
    const char* name;
    uint32_t routine, byte, then;
  } members[] = {
      {"plane 2", addr::BgPlane2_StartDraw, 0x03, addr::BgPlane2_DrawStage},
      {"plane 1", addr::BgPlane1_StartDraw, 0x03, addr::BgPlane1_DrawStage},
      {"plane 3", addr::BgPlane3_StartDraw, 0x03, addr::BgPlane3_DrawStage},
      {"target item", addr::EffectObj_AdvanceStateAndStart, 0x02, addr::EffectObj_StartFacingFrom54},
  };
  constexpr uint32_t kObject = kArcadeWorkRam + 0x1900;
  for (const auto& m : members) {
    SCOPED_TRACE(m.name);
    // CallGuest adds to the record of calls, so each row clears what the previous one left.
    ClearCalls();
    Stub(m.then);
    PutU8(kObject + m.byte, 2);
    arc().SetA(6, kObject);
    CallGuest(m.routine);
    EXPECT_EQ(U8(kObject + m.byte), 4);
    ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{m.then}));
    EXPECT_EQ(Calls()[0].a[6], kObject);
  }
}

// Frames of the fixed objects with the game's tables naming the handlers: plane 2 follows the players in x
// and y, plane 1 follows the camera at an offset with half the camera's y movement, plane 3 at another.
class FightCameraFramesTest : public FightCameraTest {
 protected:
  void SetUp() override {
    FightCameraTest::SetUp();
    Stub(addr::DebugOutputSink);
    Stub(addr::FixedObject1080_Run);
    // The handlers are reached through these table entries, so a frame runs the same dispatch as
    // the game and not a direct call from the test.
    PutU32(0x83A32180u, addr::BgPlane2_Update);      // plane 2 state 0
    PutU32(0x83A320DCu, addr::BgPlane2_FollowPlayersX);
    PutU32(0x83A3212Cu, addr::BgPlane_FollowPlayersY);
    PutU32(0x83A32188u, addr::BgPlane1_Update);      // plane 1 state 0
    PutU32(0x83A320E4u, addr::BgPlane_FollowCameraXA);
    PutU32(0x83A32150u, addr::BgPlane_ParallaxY1of2);
    PutU32(0x83A32178u, addr::BgPlane3_Update);      // plane 3 state 0
    PutU32(0x83A32104u, addr::BgPlane_FollowCameraXB);
    PutU32(0x83A3210Cu, addr::BgPlane_CopyCameraY);
    PutU16(kArcadeWorkRam + 0x1094, 0xA0);
    PutU16(kArcadeWorkRam + 0x1098, 0xE0);
    PutU16(kLowX, 0x0020);
    PutU16(kHighX, 0x0100);
    PutU16(kLowY, 0x0000);
    PutU16(kHighY, 0x0010);
    // The camera starts at 0x80, between the limits of 0x20 and 0x100, so it has room to move both
    // ways.
    PutU32(kPlane2 + 0x08, 0x00800000);
  }
  void Frame() { CallGuest(addr::Fight_RunFixedObjects); }
  uint16_t Camera() const { return U16(kPlane2 + 0x08); }
};

// One long walk: right to the limit, a jump there, then left to the other limit. State carries
// over from frame to frame, and the players' speed of 4 stays below the camera's step of 6, so the
// camera can keep up.
TEST_F(FightCameraFramesTest, TheCameraFollowsThePlayersToBothEdgesNeverPast) {
  int16_t x1 = 0x100, x2 = 0x140;
  uint16_t previous = Camera();
  // Walking right, 4 pixels a frame, far past the stage's right end.
  for (int frame = 0; frame < 200; ++frame) {
    x1 = int16_t(x1 + 4);
    x2 = int16_t(x2 + 4);
    Place(kPlayer1, x1, 0x28);
    Place(kPlayer2, x2, 0x28);
    Frame();
    const uint16_t camera = Camera();
    ASSERT_LE(camera, 0x100) << frame;
    ASSERT_GE(camera, previous) << frame;
    ASSERT_LE(uint16_t(camera - previous), 6) << frame;
    // The movement word must match the real change on every frame, including 0 once the limit is
    // reached.
    EXPECT_EQ(U16(kPlane2 + 0x30), uint16_t(camera - previous));
    // The scroll words follow the camera in the same frame.
    EXPECT_EQ(U16(kArcadeWorkRam + 0x34), uint16_t(camera - 0xC0));
    // Plane 1's offset is 0xA0 and plane 3's is 0xE0; less 0xC0 these give the -0x20 here and the
    // +0x20 below.
    EXPECT_EQ(U16(kArcadeWorkRam + 0x30), uint16_t(camera - 0x20));
    EXPECT_EQ(U16(kArcadeWorkRam + 0x38), uint16_t(camera + 0x20));
    previous = camera;
  }
  EXPECT_EQ(Camera(), 0x100);
  EXPECT_EQ(U8(kPlane2 + 0x24), 4);
  // Jumping: plane 2 rises towards the higher player by 2 a frame, up to its limit; plane 1 by half.
  Place(kPlayer1, x1, 0xA8);
  // At 2 pixels a frame the limit of 0x10 is reached after 8 frames, so the last 4 check that it
  // holds.
  for (int frame = 0; frame < 12; ++frame) {
    const uint32_t before = U32(kPlane1 + 0x0C);
    const uint16_t camera_y = U16(kPlane2 + 0x0C);
    Frame();
    ASSERT_LE(U16(kPlane2 + 0x0C), 0x10);
    // A shift by 15 is half of a 16.16 pixel shift: a camera rise of 2 gives 0x10000, one whole
    // pixel for plane 1.
    EXPECT_EQ(U32(kPlane1 + 0x0C) - before, uint32_t(uint16_t(U16(kPlane2 + 0x0C) - camera_y)) << 15);
    EXPECT_EQ(U16(kPlane3 + 0x0C), U16(kPlane2 + 0x0C));
  }
  EXPECT_EQ(U16(kPlane2 + 0x0C), 0x10);
  // Bringing the player down again is what lets the camera's y return to 0 during the walk left.
  Place(kPlayer1, x1, 0x28);
  // Walking left, far past the stage's left end.
  for (int frame = 0; frame < 300; ++frame) {
    x1 = int16_t(x1 - 4);
    x2 = int16_t(x2 - 4);
    Place(kPlayer1, x1, 0x28);
    Place(kPlayer2, x2, 0x28);
    Frame();
    const uint16_t camera = Camera();
    ASSERT_LE(camera, 0x100) << frame;
    ASSERT_LE(camera, previous) << frame;
    ASSERT_LE(uint16_t(previous - camera), 6) << frame;
    previous = camera;
  }
  EXPECT_EQ(Camera(), 0x020);
  EXPECT_EQ(U8(kPlane2 + 0x24), 0x0C);
  EXPECT_EQ(U16(kPlane2 + 0x0C), 0);
  // The scroll word goes below zero at this end: 0x20 - 0xC0 = -0xA0, or 0xFF60 as a word.
  EXPECT_EQ(U16(kArcadeWorkRam + 0x34), 0xFF60);
}

}  // namespace fight_frame_camera_test
