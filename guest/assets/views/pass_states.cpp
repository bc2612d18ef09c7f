// The drawing passes' device states, the vertex declaration type of a vertex element, the preset pools of
// the render-state blocks, the start-up reset of the asset globals, and the render defaults block with its
// default direction.
#include <cstdint>

#include "guest/assets/views/routines.h"
#include "guest/assets/views/views.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace views_pass_detail {

using namespace views;

// The states every pass kind and the default state begin with.
void CommonPassStates(Caller& call, uint8_t* base) {
  const uint32_t options = GA(kRenderOptions);
  call(addr::Render_SetDepthFunc, {3});
  call(addr::Render_ResetTextureMatrix0);
  call(addr::Render_SetTextureFilter0, {1, 1});
  call(addr::Render_SetTextureAddressMode0, {0, 0});
  call(vela::Load8(base, options + 1) != 0 ? addr::Render_SetCullDefault : addr::Render_SetCullNone);
  call(addr::Render_EnableDepthWrite);
  call(addr::Render_SetCullMode, {vela::Load32(base, options + 4)});
  call(addr::Render_SetAlphaTestFunc, {6, 8, 255});
  call(addr::Render_SetBlendAlpha);
  call(addr::Render_DisableStencil);
}

// The declaration types by component type (1 to 12) and count (1 to 4); 0 where the pair has none.
constexpr uint32_t kDeclTypes[13][4] = {
    {0, 0, 0, 0},
    {0, 0, 0, 0x1A2286},
    {0, 0x2C2359, 0, 0x1A235A},
    {0, 0, 0, 0x1A2186},
    {0, 0, 0, 0x1A2086},
    {0, 0x2C2159, 0, 0x1A215A},
    {0, 0x2C2059, 0, 0x1A205A},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0x2C235F, 0, 0x1A2360},
    {0x2C83A4, 0x2C23A5, 0x2A23B9, 0x1A23A6},
    {0, 0, 0, 0},
    {0, 0, 0x2A2190, 0},
};

}  // namespace views_pass_detail

namespace views {

void Render_ApplyPassState(Caller& call, vela::PPCContext& ctx, uint8_t* base, int32_t kind) {
  using namespace views_pass_detail;
  StackFrame<0x50> frame(ctx, base, 64);
  SetWord(base, kActivePass, uint32_t(kind));
  CommonPassStates(call, base);
  // The vectors go to the stack, and the routines get their addresses there.
  const uint32_t zero = frame.Local(0), ones = frame.Local(16);
  StoreVec(base, zero, LoadVec(base, GA(kUnitW)));
  StoreVec(base, ones, LoadVec(base, GA(kOnes)));
  const bool blend = vela::Load8(base, GA(kRenderOptions)) != 0;
  switch (kind) {
    case 0:
      call(addr::Render_UnbindTexture0);
      call(addr::Render_WriteStateWord, {ones});
      call(addr::Render_SetColorWriteAlphaOnly);
      call(addr::Render_DisableAlphaTest);
      call(addr::Render_DisableAlphaBlend);
      break;
    case 1:
    case 2:
    case 3:
      call(addr::Render_WriteStateBlock, {zero, zero, zero, ones});
      call(addr::Render_SetColorWriteAll);
      call(kind == 1 ? addr::Render_DisableAlphaTest : addr::Render_EnableAlphaTest);
      call(kind == 3 || blend ? addr::Render_EnableAlphaBlend : addr::Render_DisableAlphaBlend);
      break;
    case 4:
      call(addr::Render_UnbindTexture0);
      call(addr::Render_SetCullNone);
      call(addr::Render_WriteStateWord, {ones});
      call(addr::Render_SetColorWriteAlphaOnly);
      call(addr::Render_DisableDepthWrite);
      call(addr::Render_DisableAlphaTest);
      call(addr::Render_DisableAlphaBlend);
      call(addr::Render_EnableStencilWrite);
      call(addr::Render_SetStencilFunc, {0, 7, 0, 0xFFFFFFFFu});
      call(addr::Render_SetStencilFunc, {1, 7, 0, 0xFFFFFFFFu});
      call(addr::Render_SetStencilOps, {0, 0, 0, 7});
      call(addr::Render_SetStencilOps, {1, 0, 0, 6});
      break;
    default:
      break;  // other kinds set only the common states
  }
}

void Render_ApplyDefaultPassState(Caller& call, vela::PPCContext& ctx, uint8_t* base) {
  using namespace views_pass_detail;
  StackFrame<0x50> frame(ctx, base, 16);
  SetWord(base, kActivePass, 0xFFFFFFFFu);
  const uint32_t ones = frame.Local(0);
  StoreVec(base, ones, LoadVec(base, GA(kOnes)));
  call(addr::Render_SetDepthFunc, {3});
  call(addr::Render_ResetTextureMatrix0);
  call(addr::Render_SetTextureFilter0, {1, 1});
  call(addr::Render_SetTextureAddressMode0, {0, 0});
  call(addr::Render_EnableAlphaTest);
  call(addr::Render_EnableAlphaBlend);
  call(addr::Render_SetCullDefault);
  call(addr::Render_UnbindTexture0);
  call(addr::Render_SetAlphaTestFunc, {6, 8, 255});
  call(addr::Render_SetBlendAlpha);
  call(addr::Render_EnableDepthWrite);
  call(addr::Render_SetCullMode, {2});
  call(addr::Render_SetColorWriteAll);
  call(addr::Render_WriteStateWord, {ones});
  call(addr::Render_DisableStencil);
}

}  // namespace views

// r3 = the pass kind.
PPC_FUNC(Render_ApplyPassState) {
  Caller call(ctx, base, addr::Render_ApplyPassState);
  views::Render_ApplyPassState(call, ctx, base, int32_t(ctx.r3.u32));
}

// Callers hand over the kind their pass began with; the common states take no argument.
PPC_FUNC(Render_ApplyDefaultPassState) {
  Caller call(ctx, base, addr::Render_ApplyDefaultPassState);
  views::Render_ApplyDefaultPassState(call, ctx, base);
}

PPC_FUNC(VertexElement_ToDeclType) {
  using namespace views_pass_detail;
  const uint32_t record = ctx.r3.u32, i = ctx.r4.u32;
  const uint32_t type = vela::Load8(base, record + 36 + i), count = vela::Load8(base, record + 20 + i);
  uint32_t code = 0;
  if (type < 13 && count >= 1 && count <= 4) code = kDeclTypes[type][count - 1];
  // Four packed components of type 4 are declared apart for the two colour elements.
  if (type == 4 && count == 4 && (i == 3 || i == 4)) code = 0x182886;
  ctx.r3.u64 = code;
}

PPC_FUNC(AssetGlobals_Reset) {
  using namespace views_pass_detail;
  for (uint32_t a = 0x83E5EFC0u; a < 0x83E5EFC0u + 13 * 24; a += 4) SetWord(base, a, 0);
  for (const uint32_t a : {0x83E5EFB8u, 0x83E5F0F8u, 0x83E5F0FCu, 0x83E5F108u, 0x83E5F100u, 0x83E5F104u}) {
    SetWord(base, a, 0);
  }
}

PPC_FUNC(DefaultsRecord_Reset) {
  using views::Word;
  const uint32_t record = ctx.r3.u32;
  vela::Store32(base, record + 4, 0);
  for (uint32_t off = 28; off < 60; off += 4) vela::Store32(base, record + off, 0);
  vela::Store32(base, record + 92, Word(base, 0x82000CF4u));
  vela::Store32(base, record + 96, Word(base, 0x82004B88u));
}

PPC_FUNC(RenderDefaults_Init) {
  using namespace views_pass_detail;
  Caller call(ctx, base, addr::RenderDefaults_Init);
  StackFrame<0x50> frame(ctx, base, 32);
  call(addr::DefaultsRecord_Reset, {GA(kDefaultsRecord)});
  vela::Store8(base, GA(kDefaultsSwitch0 + 3), 1);
  vela::Store8(base, GA(kDefaultsSwitch0 + 2), 0);
  const uint32_t in = frame.Local(0), out = frame.Local(16);
  vela::Store32(base, in, Word(base, 0x8201EB74u));
  vela::Store32(base, in + 4, Word(base, 0x82000AE0u));
  vela::Store32(base, in + 8, Word(base, 0x82000E18u));
  vela::Store32(base, in + 12, 0);
  // The normaliser writes three floats; the fourth of the stored direction is 0.
  vela::Store32(base, out + 12, 0);
  call(addr::Vec3Normalize, {out, in});
  StoreVec(base, GA(kDefaultDirection), LoadVec(base, out));
  SetWord(base, 0x83E5FAA8u, Word(base, 0x82004B84u));
  vela::Store8(base, GA(kDefaultsSwitch0 + 1), 0);
  SetWord(base, 0x83E5FAA4u, 96);
  vela::Store8(base, GA(kDefaultsSwitch0), 0);
}

}  // namespace guest
