// The default render state through the platform layer's real render-state wrappers, down to the recording
// Direct3D device: the vertex constants, the lights and the device states the engine starts from.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/platform/render/routines.h"
#include "guest/platform/texture/routines.h"
#include "guest/presentation/engine_services/routines.h"
#include "runtime/console/d3d/device.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
namespace rec = vela::d3d::rec;

constexpr uint32_t kRenderDevice = 0x83E5DA18u, kLightFog = 0x83A38B58u;
constexpr uint32_t kVectorA = 0x8200DAF0u, kVectorB = 0x8200DB00u, kRow0 = 0x8200DB40u;
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u;

class EngineServicesRenderDeviceTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    vela::d3d::Log().Reset();
    InstallTable(vela::d3d::StandInTable());
    InstallTable(guest::routine_lists::platform_render);
    InstallTable(guest::routine_lists::platform_texture);
    InstallTable(guest::routine_lists::presentation_engine_services);
    // Shader and declaration selection have nothing to select here.
    for (const uint32_t t : {addr::Render_SelectVertexShader, addr::Render_SelectPixelShader,
                             addr::Render_SelectVertexDecl, addr::Render_SetVertexFormatKey}) {
      Stub(t);
    }
    device_ = vela::d3d::NewDevice(base());
    PutU32(kRenderDevice, device_);
    // The game's constants: A the lower clamp (and the fourth identity row), B the upper clamp and c14, then
    // the three identity rows.
    PutVec(kVectorA, 0, 0, 0, 1);
    PutVec(kVectorB, 1, 1, 1, 1);
    PutVec(kRow0, 1, 0, 0, 0);
    PutVec(kRow0 + 16, 0, 1, 0, 0);
    PutVec(kRow0 + 32, 0, 0, 1, 0);
    PutFloat(kZero, 0.0f);
    PutFloat(kOne, 1.0f);
    PutFloat(0x82000A2Cu, -1.0f);
    PutFloat(0x82000E98u, 100.0f);
    PutFloat(0x82000AE0u, 2.0f);
  }
  void PutVec(uint32_t at, float x, float y, float z, float w) {
    PutFloat(at, x);
    PutFloat(at + 4, y);
    PutFloat(at + 8, z);
    PutFloat(at + 12, w);
  }
  void ExpectVertexConstant(uint32_t r, float x, float y, float z, float w) {
    const uint32_t at = device_ + rec::kVertexConstants + 16 * r;
    EXPECT_EQ(Float(at), x) << "c" << r;
    EXPECT_EQ(Float(at + 4), y) << "c" << r;
    EXPECT_EQ(Float(at + 8), z) << "c" << r;
    EXPECT_EQ(Float(at + 12), w) << "c" << r;
  }
  void ExpectIdentityRows(uint32_t first) {
    ExpectVertexConstant(first, 1, 0, 0, 0);
    ExpectVertexConstant(first + 1, 0, 1, 0, 0);
    ExpectVertexConstant(first + 2, 0, 0, 1, 0);
  }
  void Run() {
    ctx().r1.u64 = kStackTop;
    CallGuest(addr::Render_SetDefaultStates);
  }
  uint32_t device_ = 0;
};

TEST_F(EngineServicesRenderDeviceTest, MatricesAreIdentityAndC14HoldsVectorB) {
  for (uint32_t r = 0; r < 64; ++r) PutFloat(device_ + rec::kVertexConstants + 16 * r, 7.0f);
  Run();
  ExpectIdentityRows(0);
  ExpectIdentityRows(3);
  for (uint32_t slot = 0; slot < 8; ++slot) ExpectIdentityRows(34 + 3 * slot);
  ExpectVertexConstant(14, 1, 1, 1, 1);
}

// Four light indices though only three light entries exist: the fourth reaches the ambient colour, and every
// colour just set is cleared again, whatever vector A holds.
TEST_F(EngineServicesRenderDeviceTest, EveryLightColourAndTheAmbientEndAtZero) {
  PutVec(kVectorA, 0.5f, 0.25f, 0.75f, 1.0f);
  for (uint32_t light = 0; light < 3; ++light) {
    for (uint32_t i = 0; i < 3; ++i) PutFloat(kLightFog + 60 * light + 24 + 4 * i, 9.0f);
  }
  for (uint32_t i = 0; i < 4; ++i) PutFloat(kLightFog + 224 + 4 * i, 9.0f);
  Run();
  for (uint32_t light = 0; light < 3; ++light) {
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Float(kLightFog + 60 * light + 24 + 4 * i), 0.0f) << light;
  }
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Float(kLightFog + 224 + 4 * i), 0.0f) << "ambient " << i;
  EXPECT_EQ(U8(kLightFog + 240), 1) << "the lighting is marked changed";
}

TEST_F(EngineServicesRenderDeviceTest, TheDeviceStartsInTheKnownState) {
  Run();
  using vela::d3d::RenderState;
  const auto state = [this](RenderState s) { return vela::d3d::ReadRenderState(base(), device_, s); };
  EXPECT_EQ(state(RenderState::kZFunc), 3u) << "less or equal";
  EXPECT_EQ(state(RenderState::kZEnable), 1u);
  EXPECT_EQ(state(RenderState::kZWriteEnable), 1u);
  EXPECT_EQ(state(RenderState::kAlphaTestEnable), 1u);
  EXPECT_EQ(state(RenderState::kAlphaFunc), 6u) << "greater or equal";
  EXPECT_EQ(state(RenderState::kAlphaBlendEnable), 1u);
  EXPECT_EQ(state(RenderState::kStencilEnable), 0u);
  EXPECT_EQ(state(RenderState::kColorWriteEnable0), 15u);
}

}  // namespace
