// The HD effects: animated pictures of the effect scene tree, started under a name hash or from a definition
// at an arcade screen position and moved element by element as their object moves. Arcade pixels become
// scene coordinates through one conversion that follows the screen's aspect; the positions handed to the
// scene tree come from a ring of 512 vectors that is reused in turn.
//
// The facing flag (r6 of HdEffect_Spawn, r5 of HdEffect_Update) is the sprite's own mirror bit as the sprite
// drawer and the effect-feeding objects pass it: the effect art faces the other way from the arcade art, so
// a flag of 0 is the case that flips the effect (its offset subtracted, its scale mirrored), and 1 draws the
// effect as authored, under the mirrored name variant where the effect has one.
#include <bit>
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/presentation/hd_effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_hd_effects {

// Data of this subsystem.
constexpr uint32_t kRingIndex = 0x83BE5BF0u, kRing = 0x83BE5C00u, kRingSlots = 512, kRingStride = 16;
constexpr uint32_t kHashFlags = 0x83BE7C14u, kHashPlain = 0x83BE7C10u, kHashMirrored = 0x83BE7C0Cu;
// Data of the arcade program and the game's options.
constexpr uint32_t kScreenOption = 0x83E37F68u, kWidescreen = 0x83C1A828u, kHorizontalScroll = 0x83BE84D8u;
constexpr uint32_t kVerticalOffset = 0x36;  // 16-bit signed, in the work RAM (A5)
constexpr uint32_t kEffectSceneTree = 0x847FAFB8u;
// Constants of the game's read-only data and of its game data.
constexpr uint32_t kScaleWide = 0x82000A20u, kScaleNarrow = 0x82000A24u, kFill = 0x82000AA0u;
constexpr uint32_t kSpawnWideY = 0x83A21A50u, kUpdateWideY = 0x83A21A54u;
constexpr uint32_t kAdd = 0x82000AE8u, kDivX = 0x82000AE4u, kDivScale = 0x82000AE0u, kDivY = 0x82000ADCu;
constexpr uint32_t kCentreY = 0x82000AD8u, kDescriptorShift = 0x82000AD4u;
constexpr uint32_t kNamePlain = 0x82000B0Cu, kNameMirrored = 0x82000AECu;
constexpr uint32_t kBounds = 0x8200DAE0u, kPositionFill = 0x8200DAF0u, kDefaultScaleLanes = 0x8200DB60u;
constexpr uint32_t kHorizontalMask = 0x8200DB80u, kPermuteControl = 0x8200DAC0u, kCopyMask = 0x8200DBB0u;
// Scene records.
constexpr uint32_t kInstanceCount = 12, kInstanceNodes = 20, kNodePosition = 16, kNodeScale = 48;

using guest_values::Constant;

bool Widescreen(uint8_t* base) {
  return int32_t(vela::Load32(base, GA(kScreenOption))) > 0 && vela::Load8(base, GA(kWidescreen)) != 0;
}

double AspectScale(uint8_t* base) { return Constant(base, Widescreen(base) ? kScaleWide : kScaleNarrow); }

double VerticalOffset(uint8_t* base, uint32_t wide) { return Constant(base, Widescreen(base) ? wide : kFill); }

// x less the arcade program's second scroll layer, whose scroll and 256 are summed as integers.
double LessScroll(uint8_t* base, double x) {
  const int32_t scroll = int16_t(vela::Load16(base, GA(kHorizontalScroll)));
  return SubS(x, double(float(scroll + 256)));
}

// Scene x: s * ((x + A) / W) - s / R.
double SceneX(uint8_t* base, double s, double x) {
  const double scaled = MulS(s, DivS(AddS(x, Constant(base, kAdd)), Constant(base, kDivX)));
  return SubS(scaled, DivS(s, Constant(base, kDivScale)));
}

// (y + A) / H, the common part of both scene y rules.
double SceneYPart(uint8_t* base, double y) { return DivS(AddS(y, Constant(base, kAdd)), Constant(base, kDivY)); }

// The next ring slot. An index that game state has driven outside the ring names the memory it points to,
// as the game does.
uint32_t RingIndex(uint8_t* base) { return vela::Load32(base, GA(kRingIndex)); }

void AdvanceRing(uint8_t* base, uint32_t i) { vela::Store32(base, GA(kRingIndex), i + 1 >= kRingSlots ? 0 : i + 1); }

uint32_t RingSlot(uint32_t i) { return GA(kRing) + kRingStride * i; }

// dst = (from AND mask) OR (keep AND NOT mask), whole vectors, word by word.
void MergeMasked(uint8_t* base, uint32_t dst, uint32_t from, uint32_t keep, uint32_t mask) {
  dst = VectorAddress(dst);
  from = VectorAddress(from);
  keep = VectorAddress(keep);
  mask = VectorAddress(mask);
  uint32_t words[4];
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t m = vela::Load32(base, mask + 4 * i);
    words[i] = (vela::Load32(base, from + 4 * i) & m) | (vela::Load32(base, keep + 4 * i) & ~m);
  }
  for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, dst + 4 * i, words[i]);
}

// The copy the three wrappers hand on: the vector with its lanes under the copy mask taken from the fill.
void MaskedCopy(uint8_t* base, uint32_t dst, uint32_t src) {
  MergeMasked(base, dst, GA(kPositionFill), src, GA(kCopyMask));
}

// The bytes of (f, k, k, k), k the fill constant.
void ScalarBytes(uint8_t* base, double f, uint8_t out[16]) {
  const uint32_t words[4] = {std::bit_cast<uint32_t>(float(f)), vela::Load32(base, GA(kFill)), vela::Load32(base, GA(kFill)),
                             vela::Load32(base, GA(kFill))};
  for (uint32_t i = 0; i < 16; ++i) out[i] = uint8_t(words[i / 4] >> (24 - 8 * (i % 4)));
}

// The two creation wrappers: r3 tree, r4 key, r5 position, r6 slot; the result of `create` in r3.
void CreateAtMaskedPosition(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t create) {
  Caller call(ctx, base, self);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t tree = ctx.r3.u32, key = ctx.r4.u32, slot = ctx.r6.u32, copy = frame.Local(0);
  MaskedCopy(base, copy, ctx.r5.u32);
  ctx.r3.u64 = call(create, {tree, key, copy, slot});
}

}  // namespace presentation_hd_effects

namespace hdfx = presentation_hd_effects;


PPC_FUNC(HdEffect_AspectScale) { ctx.f1.f64 = hdfx::AspectScale(base); }

// 1 when each of the first three floats lies within plus or minus its bound.
PPC_FUNC(Vec3_InBounds) {
  const uint32_t v = VectorAddress(ctx.r3.u32), b = VectorAddress(GA(hdfx::kBounds));
  bool in = true;
  for (uint32_t i = 0; i < 12; i += 4) {
    const float value = vela::LoadFloat(base, v + i), bound = vela::LoadFloat(base, b + i);
    in = in && -bound <= value && value <= bound;
  }
  ctx.r3.u64 = in ? 1 : 0;
}

PPC_FUNC(Vec3_GetZ) { ctx.f1.f64 = double(vela::LoadFloat(base, ctx.r3.u32 + 8)); }

PPC_FUNC(Vec4_SetMaskedScalar) {
  const uint32_t v = VectorAddress(ctx.r3.u32), m = VectorAddress(GA(hdfx::kHorizontalMask));
  uint8_t scalar[16];
  hdfx::ScalarBytes(base, ctx.f1.f64, scalar);
  for (uint32_t i = 0; i < 16; ++i) {
    const uint8_t mask = vela::Load8(base, m + i);
    vela::Store8(base, v + i, uint8_t((scalar[i] & mask) | (vela::Load8(base, v + i) & ~mask)));
  }
}

// Each byte from the old vector or from (f1, k, k, k), as the permute control says.
PPC_FUNC(Vec4_PermuteScalar) {
  const uint32_t v = VectorAddress(ctx.r3.u32), control = VectorAddress(GA(hdfx::kPermuteControl));
  uint8_t scalar[16], old[16], result[16];
  hdfx::ScalarBytes(base, ctx.f1.f64, scalar);
  for (uint32_t i = 0; i < 16; ++i) old[i] = vela::Load8(base, v + i);
  for (uint32_t i = 0; i < 16; ++i) {
    const uint8_t c = vela::Load8(base, control + i);
    result[i] = (c & 0x10) ? scalar[c & 15] : old[c & 15];
  }
  for (uint32_t i = 0; i < 16; ++i) vela::Store8(base, v + i, result[i]);
}

// Every element takes the scale; a scale whose x, y and z lie within the bounds takes the default instead.
PPC_FUNC(SceneInstance_SetScale) {
  Caller call(ctx, base, addr::SceneInstance_SetScale);
  const uint32_t instance = ctx.r3.u32, v = ctx.r4.u32;
  const bool in = call(addr::Vec3_InBounds, {v}) != 0;
  for (int32_t e = 0; e < int32_t(vela::Load32(base, instance + hdfx::kInstanceCount)); ++e) {
    const uint32_t node = vela::Load32(base, instance + hdfx::kInstanceNodes + 4 * uint32_t(e));
    if (node == 0) continue;
    if (in) {
      hdfx::MergeMasked(base, node + hdfx::kNodeScale, GA(hdfx::kPositionFill), GA(hdfx::kDefaultScaleLanes), GA(hdfx::kCopyMask));
    } else {
      StoreVec(base, node + hdfx::kNodeScale, LoadVec(base, v));
    }
  }
}

PPC_FUNC(SceneInstance_SetScaleVec) {
  Caller call(ctx, base, addr::SceneInstance_SetScaleVec);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t instance = ctx.r3.u32, copy = frame.Local(0);
  hdfx::MaskedCopy(base, copy, ctx.r4.u32);
  call(addr::SceneInstance_SetScale, {instance, copy});
}

// r3 tree, r4 name hash or definition, r5 position, r6 slot: the scene tree's creation routine with a
// masked copy of the position.
PPC_FUNC(SceneTree_CreateByHashAt) {
  hdfx::CreateAtMaskedPosition(ctx, base, addr::SceneTree_CreateByHashAt, addr::EffectSystem_SpawnByName);
}

PPC_FUNC(SceneTree_CreateFromDefAt) {
  hdfx::CreateAtMaskedPosition(ctx, base, addr::SceneTree_CreateFromDefAt, addr::EffectSystem_CreateInstance);
}

// r3 slot word, f1 x, f2 y (arcade pixels), r6 facing flag, r7 name hash, r8 horizontal offset in pixels.
PPC_FUNC(HdEffect_Spawn) {
  Caller call(ctx, base, addr::HdEffect_Spawn);
  StackFrame<0x50> frame(ctx, base, 48);
  const uint32_t slot = ctx.r3.u32, facing = ctx.r6.u32;
  uint32_t hash = ctx.r7.u32;
  const int32_t dx = int32_t(ctx.r8.u32);
  double x = ctx.f1.f64;
  const double y = ctx.f2.f64;
  const uint32_t scale = frame.Local(0), lanes = frame.Local(16), position = frame.Local(32);

  call(addr::HdEffect_AspectScale);
  const double s = call.F1();
  const double yoff = hdfx::VerticalOffset(base, hdfx::kSpawnWideY);

  // The two name hashes are made once per process, the guard bit first.
  const uint32_t flags = vela::Load32(base, GA(hdfx::kHashFlags));
  if ((flags & 1u) == 0) {
    vela::Store32(base, GA(hdfx::kHashFlags), vela::Load32(base, GA(hdfx::kHashFlags)) | 1u);
    vela::Store32(base, GA(hdfx::kHashPlain), call(addr::HashName, {GA(hdfx::kNamePlain)}));
  }
  if ((vela::Load32(base, GA(hdfx::kHashFlags)) & 2u) == 0) {
    vela::Store32(base, GA(hdfx::kHashFlags), vela::Load32(base, GA(hdfx::kHashFlags)) | 2u);
    vela::Store32(base, GA(hdfx::kHashMirrored), call(addr::HashName, {GA(hdfx::kNameMirrored)}));
  }
  if (hash == vela::Load32(base, GA(hdfx::kHashPlain)) && facing != 0) hash = vela::Load32(base, GA(hdfx::kHashMirrored));

  if ((call(addr::Input_IsBlocked) & 0xFFu) != 0) {
    vela::Store32(base, slot, 0);
    return;
  }

  call(addr::Vec4_SetConstDB40, {scale});
  if (facing == 0) {
    x = SubS(x, double(float(dx)));
    call(addr::Vec4_SetConstDB10, {lanes});
    call(addr::Vec4_SelectMasked, {scale, lanes});
  } else {
    x = AddS(x, double(float(dx)));
  }
  x = hdfx::LessScroll(base, x);

  const double scene_x = hdfx::SceneX(base, s, x);
  const double scene_y = AddS(SubS(hdfx::SceneYPart(base, y), hdfx::Constant(base, hdfx::kCentreY)), yoff);
  const uint32_t i = hdfx::RingIndex(base), ring = hdfx::RingSlot(i);
  call(addr::Vec3Set, {position}, {scene_x, scene_y, hdfx::Constant(base, hdfx::kFill)});
  call(addr::Vec4Copy, {ring, position});

  call(addr::SceneTree_CreateByHashAt, {GA(hdfx::kEffectSceneTree), hash, ring, slot});
  const uint32_t instance = vela::Load32(base, slot);
  if (instance == 0) {
    vela::Store32(base, slot, 0);
    return;
  }
  call(addr::SceneInstance_SetScaleVec, {instance, scale});
  hdfx::AdvanceRing(base, i);
}

// f1 x, f2 y (arcade pixels), r5 effect definition: a fire-and-forget effect at a sprite anchor.
PPC_FUNC(HdEffect_SpawnFromDescriptor) {
  Caller call(ctx, base, addr::HdEffect_SpawnFromDescriptor);
  StackFrame<0x50> frame(ctx, base, 48);
  const uint32_t definition = ctx.r5.u32;
  double x = ctx.f1.f64, y = ctx.f2.f64;
  const uint32_t fill = frame.Local(0), lane_x = frame.Local(16), lane_y = frame.Local(32);

  call(addr::HdEffect_AspectScale);
  const double s = call.F1();
  if ((call(addr::Input_IsBlocked) & 0xFFu) != 0) return;
  const double shift = hdfx::Constant(base, hdfx::kDescriptorShift);
  x = SubS(x, shift);
  y = SubS(y, shift);

  const double scene_x = hdfx::SceneX(base, s, x);
  const double scene_y = SubS(hdfx::Constant(base, hdfx::kCentreY), hdfx::SceneYPart(base, y));
  const uint32_t i = hdfx::RingIndex(base), ring = hdfx::RingSlot(i);
  call(addr::Vec_StoreVector, {fill});
  call(addr::Vec4Copy, {ring, fill});
  call(addr::Vec4_SetScalar, {lane_x}, {scene_x});
  call(addr::Vec4_SelectMasked, {ring, lane_x});
  call(addr::Vec4_SetScalar, {lane_y}, {scene_y});
  call(addr::Vec3_SetZFromPtr, {ring, lane_y});

  call(addr::SceneTree_CreateFromDefAt, {GA(hdfx::kEffectSceneTree), definition, ring, 0});
  hdfx::AdvanceRing(base, i);
}

// f1 x, f2 y (arcade pixels), r5 facing flag, r6 scene instance or 0: every element moves to the new place
// plus its own offset.
PPC_FUNC(HdEffect_Update) {
  Caller call(ctx, base, addr::HdEffect_Update);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t facing = ctx.r5.u32, instance = ctx.r6.u32;
  const uint32_t offset = frame.Local(0);
  const uint32_t work_ram = Arc(base).A(5);
  const double y = SubS(ctx.f2.f64, double(float(int16_t(vela::Load16(base, work_ram + hdfx::kVerticalOffset)))));
  const double x = hdfx::LessScroll(base, ctx.f1.f64);

  call(addr::HdEffect_AspectScale);
  const double s = call.F1();
  const double yoff = hdfx::VerticalOffset(base, hdfx::kUpdateWideY);
  if (instance == 0) return;

  const double scene_x = hdfx::SceneX(base, s, x);
  const double scene_y = AddS(SubS(hdfx::SceneYPart(base, y), hdfx::Constant(base, hdfx::kCentreY)), yoff);
  for (int32_t e = 0; e < int32_t(vela::Load32(base, instance + hdfx::kInstanceCount)); ++e) {
    const uint32_t node = vela::Load32(base, instance + hdfx::kInstanceNodes + 4 * uint32_t(e));
    if (node == 0) continue;
    const uint32_t definition = call(addr::Object_GetWord92, {node});
    call(addr::Vec4Copy, {offset, call(addr::SubObjectAt64, {definition})});
    call(addr::Float_Read, {offset});
    const double ox = call.F1();
    const double ex = facing == 0 ? SubS(scene_x, ox) : AddS(scene_x, ox);
    call(addr::Vec4_SetMaskedScalar, {node + hdfx::kNodePosition}, {ex});
    call(addr::Vec3_GetZ, {offset});
    const double ey = AddS(scene_y, call.F1());
    call(addr::Vec4_PermuteScalar, {node + hdfx::kNodePosition}, {ey});
  }
}

}  // namespace guest
