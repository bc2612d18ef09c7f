// A small sprite list drawn layer by layer through the platform layer's texture binding and draw routines
// into the recording Direct3D device: the device sees, per sprite in list order, its texture bound and one
// strip of four vertices whose corners, depth and texture coordinates follow the list.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/platform/render/routines.h"
#include "guest/platform/texture/routines.h"
#include "runtime/console/d3d/device.h"
#include "tests/guest/presentation/sprites_fixture.h"

namespace sprites_test {
namespace {

using vela::d3d::Op;

class SpritesDeviceTest : public SpritesTest {
 protected:
  void StubDevice() override {
    vela::d3d::Log().Reset();
    InstallTable(vela::d3d::StandInTable());
    InstallTable(guest::routine_lists::platform_render);
    InstallTable(guest::routine_lists::platform_texture);
    for (const uint32_t t : {addr::Render_SelectVertexShader, addr::Render_SelectPixelShader,
                             addr::Render_SelectVertexDecl, addr::Render_SetVertexFormatKey}) {
      Stub(t);
    }
    PutU32(0x83E5DA18u, vela::d3d::NewDevice(base()));
    PutWords(0x8200E208u + 8 * 6, {1, 2});  // a strip of n primitives has n + 2 vertices
  }
  struct Draw {
    uint32_t texture;  // texture header bound to sampler 0 before the draw
    uint32_t palette;  // header bound to sampler 1, 0 for none
    std::vector<Vertex> vertices;
  };
  // The device's calls read as draws: the textures bound since the previous draw, then the strip drawn.
  std::vector<Draw> DeviceDraws() const {
    std::vector<Draw> out;
    Draw next{};
    for (const auto& call : vela::d3d::Log().calls()) {
      if (call.op == Op::kSetTexture && call.r[1] == 0) next.texture = call.r[2];
      if (call.op == Op::kSetTexture && call.r[1] == 1) next.palette = call.r[2];
      if (call.op != Op::kDrawPrimitiveUP) continue;
      EXPECT_EQ(call.r[1], 6u) << "a triangle strip";
      EXPECT_EQ(call.r[2], 4u) << "four vertices";
      EXPECT_EQ(call.r[4], 24u) << "textured vertices";
      next.vertices = Quad(call.r[3]);
      out.push_back(next);
      next = Draw{};
    }
    return out;
  }
};

TEST_F(SpritesDeviceTest, ASmallSpriteListReachesTheDeviceInOrder) {
  const uint32_t frame_a = PutFrame(0, 32, 48), frame_b = PutFrame(1, 16, 16), frame_c = PutFrame(2, 64, 32);
  const uint32_t tex_a = PutDescriptor(0, 32, 48, 64, 64);
  const uint32_t tex_b = PutDescriptor(1, 16, 16, 16, 32, 0x40500000u);  // with a palette texture of its own
  const uint32_t tex_c = PutDescriptor(2, 64, 32, 128, 32);
  PutRecord(0, {0x1001, 0, 10, 20, 3, tex_a, frame_a});
  PutRecord(1, {0x1002, 0, 100, 40, 1, tex_b, frame_b});  // another layer
  PutRecord(2, {0x1003, 0, -8, 150, 3, tex_b, frame_b});
  PutRecord(3, {0xC004, 0x8000, 200, 10, 3, tex_c, frame_c});  // an HD image mirrored by bit 15
  // Record 4 is free: the list ends there.
  PutRecord(5, {0x1005, 0, 0, 0, 3, tex_a, frame_a});

  DrawLayer(3);
  const auto draws = DeviceDraws();
  ASSERT_EQ(draws.size(), 3u);
  auto mirrored = ExpectedQuad(200, 10, 64, 32, 0.5f, 1.0f, Depth(3, 3));
  for (auto& v : mirrored) v.u = 0.5f - v.u;
  const std::vector<Draw> expected = {
      {tex_a + 28, 0, ExpectedQuad(10, 20, 32, 48, 0.5f, 0.75f, Depth(3, 1))},
      {tex_b + 28, 0x40500000u, ExpectedQuad(-8, 150, 16, 16, 1.0f, 0.5f, Depth(3, 2))},
      {tex_c + 28, 0, mirrored},
  };
  for (size_t i = 0; i < draws.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(draws[i].texture, expected[i].texture);
    EXPECT_EQ(draws[i].palette, expected[i].palette);
    EXPECT_EQ(draws[i].vertices, expected[i].vertices);
  }
  EXPECT_LT(draws[0].vertices[0].z, draws[1].vertices[0].z);
  EXPECT_LT(draws[1].vertices[0].z, draws[2].vertices[0].z);
  // The draws' vertices lie one after the other in the frame arena.
  EXPECT_EQ(U32(kCursor), kBuffer0 + 3 * 96);

  DrawLayer(1);
  const auto other = DeviceDraws();
  ASSERT_EQ(other.size(), 4u) << "the log keeps the first pass";
  EXPECT_EQ(other[3].texture, tex_b + 28);
  EXPECT_EQ(other[3].vertices, ExpectedQuad(100, 40, 16, 16, 1.0f, 0.5f, Depth(1, 1)));
}

}  // namespace
}  // namespace sprites_test
