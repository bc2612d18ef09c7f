// The material shaders' fixture: the area's routines in the lookup, every routine they call stubbed with a
// recording stub, and the game constants they read laid out with synthetic values.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/assets/models/routines.h"
#include "guest/assets/shaders/routines.h"
#include "guest/assets/shaders/shader_records.h"
#include "tests/guest/assets/assets_test_support.h"

namespace shaders_test {

namespace addr = guest::addr;
namespace sh = guest::shaders;

using assets_test::kAllocRoutine;
using assets_test::kFreeRoutine;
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
    addr::Render_SetCurrentRenderResource, addr::Render_SetTextureFilterEx, addr::Render_SetTextureAddressMode,
    addr::Texture_FreeMemory,          addr::TextureTransform_SetIdentity, addr::FilterCode_ToDevice,
    addr::AddressCode_ToDevice,        addr::EffectShader_SetupMaterial9, addr::EffectShader_SetupMaterial10,
    addr::EffectShader_SetupMaterial11, addr::Mem_DeleteObject,
};

inline uint32_t Bits(float v) { return std::bit_cast<uint32_t>(v); }

class ShadersTest : public assets_test::AssetsTest {
 protected:
  // Synthetic values of the game constants.
  static constexpr float kThreshold = 1.0f, kFiller = 0.0f;

  void SetUp() override {
    AssetsTest::SetUp();
    InstallTable(guest::routine_lists::assets_shaders);
    for (const uint32_t a : kNeighbours) Stub(a);
    // The basic shader's parameter getter is the material parameter block's, on the model side.
    Install(addr::BasicShader_GetParam, &guest::MaterialBlock_GetParam);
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
  }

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
};

}  // namespace shaders_test
