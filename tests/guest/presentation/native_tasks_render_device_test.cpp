// A small native task list drawn through the arcade draw services, the frame arena and the platform layer's
// renderer down to the recording Direct3D device: the draws in list order with their textures, quad corners,
// depths and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "guest/platform/render/routines.h"
#include "guest/platform/texture/routines.h"
#include "guest/presentation/native_tasks/routines.h"
#include "guest/presentation/scene/routines.h"
#include "guest/startup/arcade_file_service/routines.h"
#include "guest/startup/arcade_images/routines.h"
#include "guest/startup/arcade_screen/routines.h"
#include "guest/startup/arcade_services/routines.h"
#include "runtime/console/d3d/device.h"
#include "tests/guest/presentation/native_tasks_fixture.h"

namespace {

using namespace native_tasks_test;
using vela::d3d::Op;

constexpr uint32_t kRenderDevice = 0x83E5DA18u;
constexpr uint32_t kArenaLimit = 0x83E3D8F8u, kArenaCursor = 0x83E3D8FCu, kArenaIndex = 0x83E3D900u;
constexpr uint32_t kArenaBuffer = 0x83E3D908u, kFrameOpen = 0x83E5DA53u;
constexpr uint32_t kImageIds = 0x83C739E8u, kImageObjects = 0x83C75928u;
constexpr uint32_t kDefsWord = 0x83E09E44u, kDefs = 0x40000000u, kParts = 0x40001000u;
constexpr uint32_t kImage = 0x40100000u, kTexture = 0x40110000u;

class NativeTasksRenderDeviceTest : public NativeTasksTest {
 protected:
  void SetUp() override {
    NativeTasksTest::SetUp();
    vela::d3d::Log().Reset();
    InstallTable(vela::d3d::StandInTable());
    for (const auto* list :
         {guest::routine_lists::presentation_scene, guest::routine_lists::startup_arcade_screen,
          guest::routine_lists::startup_arcade_services, guest::routine_lists::startup_arcade_images,
          guest::routine_lists::startup_arcade_file_service, guest::routine_lists::platform_render,
          guest::routine_lists::platform_texture, guest::routine_lists::presentation_native_tasks}) {
      InstallTable(list);
    }
    for (const uint32_t t : {addr::Render_SelectVertexShader, addr::Render_SelectPixelShader,
                             addr::Render_SelectVertexDecl, addr::Render_SetVertexFormatKey}) {
      Stub(t);
    }
    PutU32(kRenderDevice, vela::d3d::NewDevice(base()));
    // A frame open on arena buffer 0.
    PutU32(kArenaIndex, 0);
    PutU32(kArenaCursor, kArenaBuffer);
    PutU32(kArenaLimit, kArenaBuffer + 0x10000u);
    PutU8(kFrameOpen, 1);
    // Image 0x4805 registered in slot 3, its texture record at kTexture.
    PutU32(kImageIds + 12, 0x4805);
    PutU32(kImageObjects + 12, kImage);
    PutU32(kImage + 0x28, kTexture);
    // The screen mapping X = 2x + 10, Y = 3y + 16; the draw service's flip (720 - y) and depth scale (0.5).
    PutFloat(kScaleX, 2.0f);
    PutFloat(kScaleY, 3.0f);
    PutFloat(kOffsetX, 10.0f);
    PutFloat(kOffsetY, 20.0f);
    PutFloat(kOffsetYBase, 4.0f);
    PutFloat(0x82000E9Cu, 720.0f);
    PutFloat(0x82000AD8u, 0.5f);  // rounding offset
    PutFloat(0x82000CE0u, 128.0f);
    PutFloat(0x82001A34u, 0.0625f);
    PutFloat(0x82000AE0u, 2.0f);
    PutDouble(0x82000C18u, 1.0);
    PutDouble(0x82004BB8u, 0.5);
    PutFloat(0x82000AA0u, 0.0f);  // colour rectangle depth threshold
    PutFloat(0x82000A30u, 1.0f);  // and numerator
    PutU32(kDefsWord, kDefs);
    // The renderer's vertex count per primitive type: a strip of n triangles has n + 2 vertices.
    PutU32(0x8200E208u + 8 * 6, 1);
    PutU32(0x8200E208u + 8 * 6 + 4, 2);
  }
  void SpriteTask(uint32_t i, float x, float y) {
    PutU8(Task(i) + 0x02, 1);
    PutU16(Task(i) + 0x1E, 0);
    PutFloat(Task(i) + 0x20, x);
    PutFloat(Task(i) + 0x24, y);
    PutFloat(Task(i) + 0x2C, 1.0f);
    PutFloat(Task(i) + 0x30, 1.0f);
    for (const uint32_t c : {0x50u, 0x54u, 0x58u, 0x5Cu}) PutFloat(Task(i) + c, 1.0f);
  }
  // Sprite 0: anchor (0, 0), one part of image 0x4805, 16 by 16 texels drawn 16 by 16.
  void DefineSprite() {
    PutU16(kDefs + 2, 1);
    PutU32(kDefs + 8, kParts);
    PutU16(kParts, 0x4805);
    PutU16(kParts + 8, 16);
    PutU16(kParts + 10, 16);
    PutU16(kParts + 12, 16);
    PutU16(kParts + 14, 16);
  }
  // The position of device vertex v of a draw: x, y, z at +0, colour at +12, u and v at +16.
  struct Vertex {
    float x, y, z;
    uint32_t colour;
  };
  Vertex At(const vela::d3d::Call& draw, uint32_t v) const {
    const uint32_t at = draw.r[3] + draw.r[4] * v;
    return {Float(at), Float(at + 4), Float(at + 8), U32(at + 12)};
  }
};

TEST_F(NativeTasksRenderDeviceTest, AListOfTwoSpritesAndARectangleReachesTheDeviceInOrder) {
  DefineSprite();
  SpriteTask(0, 1.0f, 2.0f);
  SpriteTask(1, 5.0f, 6.0f);
  // Task 2: a colour rectangle at (1, 1), 2 wide and 1 high, reddish on the left and bluish on the right.
  PutU8(Task(2) + 0x02, 1);
  PutU8(Task(2) + 0x1D, 0x08);
  PutFloat(Task(2) + 0x20, 1.0f);
  PutFloat(Task(2) + 0x24, 1.0f);
  PutFloat(Task(2) + 0x84, 2.0f);
  PutFloat(Task(2) + 0x94, 1.0f);
  for (uint32_t k = 0; k < 4; ++k) {
    PutFloat(Task(2) + 0xA0 + 4 * k, 1.0f);
    PutFloat(Task(2) + 0xB0 + 4 * k, k < 2 ? 1.0f : 0.25f);
    PutFloat(Task(2) + 0xC0 + 4 * k, 0.5f);
    PutFloat(Task(2) + 0xD0 + 4 * k, k < 2 ? 0.25f : 1.0f);
  }
  LinkList(0, {0, 2, 1});
  PutFloat(kDepthStart, 0.5f);
  PutFloat(kDepthStep, 0.25f);
  Call(addr::NativeTaskList_Draw, {0});

  const auto draws = vela::d3d::Log().CallsOf(Op::kDrawPrimitiveUP);
  ASSERT_EQ(draws.size(), 3u);
  std::vector<uint32_t> bound;
  for (const auto& c : vela::d3d::Log().CallsOf(Op::kSetTexture)) {
    if (c.r[1] == 0) bound.push_back(c.r[2]);
  }
  // Stage 0 gets the image's texture (the Direct3D header inside it) for each sprite and none for the
  // rectangle.
  ASSERT_GE(bound.size(), 3u);
  EXPECT_EQ(bound.front(), kTexture + 28);
  EXPECT_EQ(bound.back(), kTexture + 28);
  EXPECT_EQ(std::count(bound.begin(), bound.end(), 0u), 1);
  for (const auto& d : draws) {
    EXPECT_EQ(d.r[1], 6u) << "a triangle strip";
    EXPECT_EQ(d.r[2], 4u) << "of four vertices";
  }
  // The first sprite: corners (12, 22) and (44, 70) on screen, flipped to 720 - y; depth 1 / -(0.5 + 0.5)
  // scaled by the service's 0.5; white.
  const Vertex first[4] = {{12, 698, -0.5f, 0xFFFFFFFFu}, {12, 650, -0.5f, 0xFFFFFFFFu},
                           {44, 698, -0.5f, 0xFFFFFFFFu}, {44, 650, -0.5f, 0xFFFFFFFFu}};
  // The rectangle: corners (12, 19) and (16, 22); depth 1 / (0.75 - 0) scaled by 0.5; the channels times 255
  // rounded by the arcade rounding (255, 127 and 63).
  const float rect_z = float(0.5 * double(1.0f / 0.75f));
  const Vertex rect[4] = {{12, 701, rect_z, 0xFFFF7F3Fu}, {12, 698, rect_z, 0xFFFF7F3Fu},
                          {16, 701, rect_z, 0xFF3F7FFFu}, {16, 698, rect_z, 0xFF3F7FFFu}};
  // The second sprite drawn third, one more depth step on: 1 / -(0.5 + 1.0) scaled by 0.5.
  const float last_z = float(0.5 * double(float(1.0 / -1.5)));
  const Vertex last[4] = {{20, 686, last_z, 0xFFFFFFFFu}, {20, 638, last_z, 0xFFFFFFFFu},
                          {52, 686, last_z, 0xFFFFFFFFu}, {52, 638, last_z, 0xFFFFFFFFu}};
  const Vertex* expected[3] = {first, rect, last};
  for (size_t d = 0; d < 3; ++d) {
    for (uint32_t v = 0; v < 4; ++v) {
      SCOPED_TRACE(testing::Message() << "draw " << d << " vertex " << v);
      const Vertex got = At(draws[d], v);
      EXPECT_EQ(got.x, expected[d][v].x);
      EXPECT_EQ(got.y, expected[d][v].y);
      EXPECT_EQ(got.z, expected[d][v].z);
      EXPECT_EQ(got.colour, expected[d][v].colour);
    }
  }
}

// The arcade rounding takes a channel of exactly 0 to -1 (0 - 0.5, then half away from zero), and the colour
// is packed without masking the channels, so such a colour comes out with every bit set, as the arcade
// program packs it.
TEST_F(NativeTasksRenderDeviceTest, AChannelOfZeroRoundsToMinusOneAndFillsTheColour) {
  DefineSprite();
  SpriteTask(0, 1.0f, 2.0f);
  PutFloat(Task(0) + 0x54, 0.5f);
  PutFloat(Task(0) + 0x58, 0.5f);
  PutFloat(Task(0) + 0x5C, 0.0f);  // 0xFF7F7F00 if the blue channel rounded to 0
  LinkList(1, {0});
  Call(addr::NativeTaskList_Draw, {1});
  const auto draws = vela::d3d::Log().CallsOf(Op::kDrawPrimitiveUP);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(At(draws[0], 0).colour, 0xFFFFFFFFu);
}

}  // namespace
