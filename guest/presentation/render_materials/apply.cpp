// Applying a render material before a draw: its constant upload and texture binding through its virtual
// table, then its shader pair; and the binding of the textures of its slots to the samplers.
#include <cstdint>

#include "guest/core/stack_frame.h"
#include "guest/presentation/render_materials/materials.h"

namespace guest {

namespace render_materials_apply_detail {

using namespace render_materials;

// Virtual operations of every material class.
constexpr uint32_t kUploadSlot = 6, kBindSlot = 7;

struct ShaderPair {
  int32_t vertex, pixel;
};

// Runs the material's upload and binding, then selects the pair `choose` gives for it.
template <typename Choose>
void Apply(vela::PPCContext& ctx, uint8_t* base, uint32_t self, Choose choose) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t material = ctx.r3.u32;
  call.Virtual(material, kUploadSlot);
  call.Virtual(material, kBindSlot);
  const ShaderPair pair = choose(base, material);
  call(addr::Render_SelectVertexShader, {S(pair.vertex)});
  call(addr::Render_SelectPixelShader, {S(pair.pixel)});
}

constexpr auto Fixed(ShaderPair pair) {
  return [pair](const uint8_t*, uint32_t) { return pair; };
}

// RenderMaterial12 takes the plain pair when every setting is the neutral one a new render resource has
// (tested in this order; floats compare equal, a NaN never does).
bool Neutral(const uint8_t* base, uint32_t material) {
  const auto word = [&](uint32_t o) { return vela::Load32(base, material + o); };
  const auto floats_equal = [&](uint32_t from, uint32_t count, uint32_t constant) {
    const float want = vela::LoadFloat(base, GA(constant));
    for (uint32_t i = 0; i < count; ++i) {
      if (!(vela::LoadFloat(base, material + from + 4 * i) == want)) return false;
    }
    return true;
  };
  const auto byte = [&](uint32_t o) { return vela::Load8(base, material + o); };
  const uint32_t slot0 = kSlots;
  return byte(kFlag) == 0 && word(348) == 1 && int32_t(word(slot0 + kSlotKind)) == kKindTexture &&
         word(slot0 + kSlotFirst) == 0 && word(slot0 + kSlotSecond) == 10 && word(264) == 3 && byte(356) == 0 &&
         byte(357) == 0 && floats_equal(300, 4, kOne) && floats_equal(316, 8, kZero);
}

ShaderPair Choose12(const uint8_t* base, uint32_t material) {
  return Neutral(base, material) ? ShaderPair{1, 2} : ShaderPair{12, 17};
}

// Binds the texture of each of the first `slots` slots that holds one; the others keep their sampler's texture.
void BindTextures(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t slots) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t material = ctx.r3.u32;
  call(addr::DebugOutputSink, {material});
  const uint32_t device = vela::Load32(base, GA(kRenderDevice));
  for (uint32_t k = 0; k < slots; ++k) {
    const uint32_t slot = Slot(material, k);
    if (int32_t(vela::Load32(base, slot + kSlotKind)) != kKindTexture) continue;
    const uint32_t texture = vela::Load32(base, slot + kSlotTexture);
    if (texture == 0) continue;
    call(addr::D3D_SetTexture, {device, k, texture + kTextureHeaderD3D, uint32_t(1) << (31 - k)});
  }
}

}  // namespace render_materials_apply_detail

PPC_FUNC(RenderMaterial9_Apply) {
  using namespace render_materials_apply_detail;
  Apply(ctx, base, addr::RenderMaterial9_Apply, Fixed({9, 14}));
}

PPC_FUNC(RenderMaterial10_Apply) {
  using namespace render_materials_apply_detail;
  Apply(ctx, base, addr::RenderMaterial10_Apply, Fixed({10, 15}));
}

PPC_FUNC(RenderMaterial11_Apply) {
  using namespace render_materials_apply_detail;
  Apply(ctx, base, addr::RenderMaterial11_Apply, Fixed({11, 16}));
}

PPC_FUNC(RenderMaterial12_Apply) {
  using namespace render_materials_apply_detail;
  Apply(ctx, base, addr::RenderMaterial12_Apply, Choose12);
}

PPC_FUNC(RenderMaterial9_BindTextures) {
  using namespace render_materials_apply_detail;
  BindTextures(ctx, base, addr::RenderMaterial9_BindTextures, 4);
}

PPC_FUNC(RenderMaterial11_BindTextures) {
  using namespace render_materials_apply_detail;
  BindTextures(ctx, base, addr::RenderMaterial11_BindTextures, 5);
}

}  // namespace guest
