// The material shaders' fixture: the area's routines in the lookup, every routine they call stubbed with a
// recording stub, the game constants they read laid out with synthetic values, and a resource allocator
// whose alloc entry hands out zeroed 16-byte-aligned blocks (or 0 on request) and whose free entry records.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/assets/models/routines.h"
#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/shaders/routines.h"
#include "guest/assets/shaders/shader_records.h"
#include "tests/support/guest_fixture.h"

namespace shaders_test {

namespace addr = guest::addr;
namespace sh = guest::shaders;

inline constexpr uint32_t kAllocatorTable = 0x83F10000u;
inline constexpr uint32_t kAllocRoutine = 0x82FF0100u, kFreeRoutine = 0x82FF0110u;
inline constexpr uint32_t kHeap = 0x51000000u, kBlockStride = 0x2000u;
inline constexpr uint32_t kReferenceMask = 0x8200DBB0u;

// Every routine of another area that the shaders call.
inline constexpr uint32_t kNeighbours[] = {
    addr::Render_EnableDepthWrite,     addr::Render_DisableDepthWrite,   addr::Render_SetCullDefault,
    addr::Render_SetCullNone,          addr::Render_SetColorWriteAll,    addr::Render_SetColorWriteAlphaOnly,
    addr::Render_WriteStateBlock,      addr::Render_WriteStateWord,      addr::Render_SetFloatState,
    addr::Render_SetCullMode,          addr::Render_SetDepthFunc,        addr::Render_SetBlendAlpha,
    addr::Render_SetBlendAdditive,     addr::Render_SetBlendSubtractive, addr::Render_SetBlendScreen,
    addr::Render_SetBlendOpaque,       addr::Render_SetBlendMultiply,    addr::Render_SetBlendMax,
    addr::Render_SetBlendMin,          addr::Render_UnbindTexture0,      addr::Render_SetTextureFilter0,
    addr::Render_SetTextureAddressMode0, addr::Render_ResetTextureMatrix0, addr::Render_SetTextureMatrix0,
    addr::Render_BindTexture0,         addr::VertexFormat_ElementType,   addr::Stream_WriteVec3,
    addr::Vec4_MatchesReference,
    addr::EffectShader_SetParam1,      addr::EffectShader_SetParam2,     addr::EffectShader_SetParam3,
    addr::LayeredShader_Construct,     addr::LayeredShader_InitPreset,   addr::LayeredShader_Save,
    addr::BasicShader_Save,            addr::Mem_DeleteObjectB,
    addr::Mem_AllocAligned16B,         addr::DebugOutputSink,            addr::D3D_CreateVertexDeclaration,
};

inline uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

class ShadersTest : public pugil::testing::GuestTest {
 protected:
  // Synthetic values of the game constants.
  static constexpr float kThreshold = 1.0f, kFiller = 0.0f;

  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::assets_shaders);
    for (const uint32_t a : kNeighbours) Stub(a);
    // The basic shader's parameter getter is the material parameter block's, on the model side.
    Install(addr::BasicShader_GetParam, &guest::MaterialBlock_GetParam);
    PutU32(guest::resources::kResourceAllocator, kAllocatorTable);
    PutWords(kAllocatorTable, {kAllocRoutine, kFreeRoutine});
    Stub(kAllocRoutine, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = fail_alloc_ ? 0 : kHeap + kBlockStride * blocks_++;
    });
    Stub(kFreeRoutine);
    PutVec(sh::kNeutralAdd, {0, 0, 0, 1});
    PutVec(sh::kNeutralMul, {1, 1, 1, 1});
    PutFloat(sh::kFloatUnit, kThreshold);
    PutFloat(sh::kFloatFiller, kFiller);
    // The game's lane constants: the mask takes element 0, the controls put the second vector's element 0
    // into element 1 or 2, and the alpha control makes (N1.x, N1.y, N1.z, alpha).
    PutBytes(sh::kLaneSelectMask, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    PutBytes(sh::kLanePermute1, {0, 1, 2, 3, 16, 17, 18, 19, 8, 9, 10, 11, 12, 13, 14, 15});
    PutBytes(sh::kLanePermute2, {0, 1, 2, 3, 4, 5, 6, 7, 16, 17, 18, 19, 12, 13, 14, 15});
    PutBytes(sh::kAlphaPermute, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19});
    // The reference test's mask: element 3.
    PutBytes(kReferenceMask, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    ctx().r1.u64 = kStackTop;
  }

  void PutVec(uint32_t address, std::initializer_list<float> v) {
    uint32_t a = address;
    for (const float f : v) PutFloat(a, f), a += 4;
  }
  std::vector<float> Vec(uint32_t address) const {
    return {Float(address), Float(address + 4), Float(address + 8), Float(address + 12)};
  }
  uint32_t Call(uint32_t target, std::initializer_list<uint32_t> args) {
    int r = 3;
    for (const uint32_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(target);
    return ctx().r3.u32;
  }
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }
  uint32_t Block(uint32_t n) const { return kHeap + kBlockStride * n; }
  // The one block asked of the allocator for a shader record: its size, alignment 16, tag 19, and the
  // owner's name as its label (0 without an owner).
  void ExpectShaderAllocation(uint32_t size, uint32_t owner) const {
    const auto alloc = CallsTo(kAllocRoutine);
    ASSERT_EQ(alloc.size(), 1u);
    EXPECT_EQ(alloc[0].r3(), size);
    EXPECT_EQ(alloc[0].r4(), 16u);
    EXPECT_EQ(alloc[0].r5(), 19u);
    EXPECT_EQ(alloc[0].r6(), owner ? owner + sh::kMaterialName : 0u);
  }

  bool fail_alloc_ = false;
  uint32_t blocks_ = 0;
};

}  // namespace shaders_test
