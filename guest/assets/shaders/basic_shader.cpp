// The basic shader: a 112-byte record of colour-transform vectors, a tint, an alpha value, a blend kind and
// the depth, colour-write, cull and sampling switches. Its parameters are set by id (27 of them), and its
// blend kind, alpha and stage-0 texture choose the sort class in which the model drawing code draws the
// material's parts; the getter reads the parameters back. The material type table reaches these through
// the entry routines at the end.
#include <cstdint>

#include "guest/assets/shaders/routines.h"
#include "guest/assets/shaders/shader_records.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace basic_shader_detail {

using namespace shaders;

enum class Kind : uint8_t { kNone, kFlag, kWord, kSelect, kPermute1, kPermute2 };

struct Param {
  Kind kind;
  uint8_t offset;
  bool sort_after;  // the sort class depends on the field
};

// Ids 0..26. A float parameter is stored as the word's bits, as an integer one is.
constexpr Param kParams[27] = {
    {Kind::kFlag, basic::kTransform, false},      {Kind::kFlag, basic::kTint, false},
    {Kind::kSelect, basic::kM1, false},           {Kind::kPermute1, basic::kM1, false},
    {Kind::kPermute2, basic::kM1, false},         {Kind::kWord, basic::kAlpha, true},
    {Kind::kSelect, basic::kM2, false},           {Kind::kPermute1, basic::kM2, false},
    {Kind::kPermute2, basic::kM2, false},         {Kind::kSelect, basic::kM3, false},
    {Kind::kPermute1, basic::kM3, false},         {Kind::kPermute2, basic::kM3, false},
    {Kind::kSelect, basic::kTintColour, false},   {Kind::kPermute1, basic::kTintColour, false},
    {Kind::kPermute2, basic::kTintColour, false}, {Kind::kWord, basic::kTintLevel, false},
    {Kind::kWord, basic::kSpare, false},          {Kind::kWord, basic::kBlend, true},
    {Kind::kFlag, basic::kDepthWrite, false},     {Kind::kFlag, basic::kColourWrite, false},
    {Kind::kFlag, basic::kQuietSwitch, false},    {Kind::kWord, basic::kDepthCompare, false},
    {Kind::kWord, basic::kCull, false},           {Kind::kFlag, basic::kAddressU, false},
    {Kind::kFlag, basic::kAddressV, false},       {Kind::kFlag, basic::kSampling0, false},
    {Kind::kFlag, basic::kSampling1, false},
};

// Element 0 of a vector field replaced through the select mask, or element 1 or 2 through a permute control.
void SetLane(uint8_t* base, uint32_t field, Kind kind, uint32_t value) {
  const VecBytes x = LoadVecBytes(base, field);
  const VecBytes p = SplatLane0(value, vela::Load32(base, GA(kFloatFiller)));
  const VecBytes out =
      kind == Kind::kSelect
          ? SelectBits(x, p, LoadVecBytes(base, GA(kLaneSelectMask)))
          : PermuteBytes(x, p, LoadVecBytes(base, GA(kind == Kind::kPermute1 ? kLanePermute1 : kLanePermute2)));
  StoreVecBytes(base, field, out);
}

uint8_t SortClass(const uint8_t* base, uint32_t shader, uint32_t material) {
  const uint32_t texture = vela::Load32(base, material + kMaterialTexture0);
  const uint8_t alpha_kind = texture != 0 ? vela::Load8(base, texture + kTextureAlphaKind) : 0;
  const int32_t blend = vela::LoadS32(base, shader + basic::kBlend);
  if (blend == 7) return alpha_kind == 0 ? 1 : 2;
  if (blend != 0) return 3;
  // An unordered comparison (a NaN alpha) is not "below the threshold".
  if (vela::LoadFloat(base, GA(kFloatUnit)) > vela::LoadFloat(base, shader + basic::kAlpha)) return 3;
  return alpha_kind == 1 ? 2 : alpha_kind == 2 ? 3 : 1;
}

}  // namespace basic_shader_detail

PPC_FUNC(BasicShader_GetSize) { ctx.r3.u64 = shaders::basic::kSize; }

PPC_FUNC(BasicShader_SetParam) {
  using namespace basic_shader_detail;
  const uint32_t shader = ctx.r3.u32, id = ctx.r4.u32, value = ctx.r5.u32;
  if (id >= 27) return;  // compared unsigned: any id past the table changes nothing
  const Param& p = kParams[id];
  const uint32_t field = shader + p.offset;
  switch (p.kind) {
    case Kind::kFlag:
      vela::Store8(base, field, value != 0 ? 1 : 0);
      break;
    case Kind::kWord:
      vela::Store32(base, field, value);
      break;
    case Kind::kNone:
      break;
    default:
      SetLane(base, field, p.kind, value);
      break;
  }
  if (p.sort_after) TailA(ctx, base, addr::BasicShader_UpdateSortClass);
}

PPC_FUNC(BasicShader_UpdateSortClass) {
  using namespace basic_shader_detail;
  Caller call(ctx, base, addr::BasicShader_UpdateSortClass);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t shader = ctx.r3.u32;
  const uint32_t material = vela::Load32(base, shader + basic::kOwner);
  vela::Store8(base, material + kMaterialSortClass, SortClass(base, shader, material));
  uint8_t tint_needed = 0;
  if (vela::Load8(base, shader + basic::kTint) != 0) {
    const uint32_t copy = frame.Local(0);
    StoreVecBytes(base, copy, LoadVecBytes(base, shader + basic::kTintColour));
    tint_needed = call(addr::Vec4_MatchesReference, {copy}) == 0 ? 1 : 0;
  }
  vela::Store8(base, material + kMaterialTintNeeded, tint_needed);
}

// The entry routines the material type table holds: each continues in its routine with the same arguments.
PPC_FUNC(BasicShader_GetParamThunk) { TailA(ctx, base, addr::BasicShader_GetParam); }
PPC_FUNC(BasicShader_UpdateSortThunk) { TailA(ctx, base, addr::BasicShader_UpdateSortClass); }
PPC_FUNC(BasicShader_SaveThunk) { TailA(ctx, base, addr::BasicShader_Save); }
PPC_FUNC(BasicShader_SetParamThunk) { TailA(ctx, base, addr::BasicShader_SetParam); }

}  // namespace guest
