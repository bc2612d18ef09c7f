// The small helpers every 2D drawer calls: vector and vertex field writers, texture-descriptor accessors,
// colour conversion, reference counting of resources, the current resource group and in-place byte swaps.
//
// The 16-byte vector routines work as the console's vector loads and stores do: the low four bits of their
// addresses are ignored. The three-float routines work on any 4-byte aligned address.
#include <cstdint>

#include "guest/assets/vectors/lanes.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/presentation/quads/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_quads {

constexpr uint32_t kConstDB00 = 0x8200DB00u, kConstDB10 = 0x8200DB10u, kConstDB40 = 0x8200DB40u;
constexpr uint32_t kConstDB60 = 0x8200DB60u, kSelectMask = 0x8200DB80u;
constexpr uint32_t kZeroFloat = 0x82000AA0u, kColourScale = 0x82000BD0u, kColourOffset = 0x8200DAF0u;
constexpr uint32_t kUiRoot = 0x847FAF4Cu;
constexpr uint32_t kCurrentGroup = 0x83E5EF7Cu, kRootGroup = 0x83E5EF78u;
constexpr uint32_t kRefCount = 88, kElementColour = 160, kFlagWord = 112;

using vectors::CopyVector;

// destination = op(a, b) element by element, on the vector unit.
template <typename Op>
void VectorBinary(vela::PPCContext& ctx, uint8_t* base, Op op) {
  const Vec4 a = LoadVec(base, ctx.r4.u32), b = LoadVec(base, ctx.r5.u32);
  Vec4 out;
  for (int i = 0; i < 4; ++i) out.e[i] = VectorOp(a.e[i], b.e[i], op);
  StoreVec(base, ctx.r3.u32, out);
}

}  // namespace presentation_quads

PPC_FUNC(Vec3Set) {
  const uint32_t d = ctx.r3.u32;
  vela::StoreFloat(base, d, float(ctx.f1.f64));
  vela::StoreFloat(base, d + 4, float(ctx.f2.f64));
  vela::StoreFloat(base, d + 8, float(ctx.f3.f64));
}

PPC_FUNC(Vec3Copy) {
  for (uint32_t i = 0; i < 12; i += 4) vela::Store32(base, ctx.r3.u32 + i, vela::Load32(base, ctx.r4.u32 + i));
}

PPC_FUNC(Vec4Copy) { presentation_quads::CopyVector(base, ctx.r3.u32, ctx.r4.u32); }

// The colour 0xAARRGGBB goes into the vertex as 0xAABBGGRR: its first and third bytes exchanged.
PPC_FUNC(Vertex_SetColor) {
  const uint32_t c = ctx.r4.u32;
  vela::Store32(base, ctx.r3.u32 + 12, (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16));
}

PPC_FUNC(Vertex_SetTexCoord) {
  vela::StoreFloat(base, ctx.r3.u32 + 16, float(ctx.f1.f64));
  vela::StoreFloat(base, ctx.r3.u32 + 20, float(ctx.f2.f64));
}

PPC_FUNC(Vec4_SetConstDB00) { presentation_quads::CopyVector(base, ctx.r3.u32, GA(presentation_quads::kConstDB00)); }
PPC_FUNC(Vec4_SetConstDB10) { presentation_quads::CopyVector(base, ctx.r3.u32, GA(presentation_quads::kConstDB10)); }
PPC_FUNC(Vec4_SetConstDB40) { presentation_quads::CopyVector(base, ctx.r3.u32, GA(presentation_quads::kConstDB40)); }
PPC_FUNC(Vec4_SetConstDB60) { presentation_quads::CopyVector(base, ctx.r3.u32, GA(presentation_quads::kConstDB60)); }

// (f1, k, k, k), k being the game's zero constant.
PPC_FUNC(Vec4_SetScalar) {
  const uint32_t d = VectorAddress(ctx.r3.u32);
  const uint32_t k = vela::Load32(base, GA(presentation_quads::kZeroFloat));
  vela::StoreFloat(base, d, float(ctx.f1.f64));
  for (uint32_t i = 4; i < 16; i += 4) vela::Store32(base, d + i, k);
}

PPC_FUNC(Vec4_Sub) { presentation_quads::VectorBinary(ctx, base, [](float a, float b) { return a - b; }); }
PPC_FUNC(Vec4_Add) { presentation_quads::VectorBinary(ctx, base, [](float a, float b) { return a + b; }); }

// Each element of a times the first element of b.
PPC_FUNC(Vec4_ScaleByFirst) {
  const Vec4 a = LoadVec(base, ctx.r4.u32), b = LoadVec(base, ctx.r5.u32);
  Vec4 out;
  for (int i = 0; i < 4; ++i) out.e[i] = VectorOp(a.e[i], b.e[0], [](float x, float y) { return x * y; });
  StoreVec(base, ctx.r3.u32, out);
}

// The source's bits where the game's mask has ones, the destination's own elsewhere.
PPC_FUNC(Vec4_SelectMasked) {
  const uint32_t d = VectorAddress(ctx.r3.u32), s = VectorAddress(ctx.r4.u32);
  const uint32_t m = VectorAddress(GA(presentation_quads::kSelectMask));
  for (uint32_t i = 0; i < 16; i += 4) {
    const uint32_t mask = vela::Load32(base, m + i);
    vela::Store32(base, d + i, (vela::Load32(base, s + i) & mask) | (vela::Load32(base, d + i) & ~mask));
  }
}

PPC_FUNC(Vec3_SetZFromPtr) { vela::Store32(base, ctx.r3.u32 + 8, vela::Load32(base, ctx.r4.u32)); }

PPC_FUNC(TextureDesc_GetWidth) { ctx.r3.u64 = vela::Load16(base, ctx.r3.u32); }
PPC_FUNC(TextureDesc_GetHeight) { ctx.r3.u64 = vela::Load16(base, ctx.r3.u32 + 2); }
PPC_FUNC(TextureDesc_GetStoredWidth) { ctx.r3.u64 = vela::Load16(base, ctx.r3.u32 + 4); }
PPC_FUNC(TextureDesc_GetStoredHeight) { ctx.r3.u64 = vela::Load16(base, ctx.r3.u32 + 6); }
PPC_FUNC(TextureDesc_GetByte10) { ctx.r3.u64 = vela::Load8(base, ctx.r3.u32 + 10); }
PPC_FUNC(TextureDesc_GetBitsPerPixel) { ctx.r3.u64 = uint32_t(vela::Load8(base, ctx.r3.u32 + 13)) * 8u; }

PPC_FUNC(SubObjectAt4) { ctx.r3.u64 = uint32_t(ctx.r3.u32 + 4u); }
PPC_FUNC(SubObjectAt64) { ctx.r3.u64 = uint32_t(ctx.r3.u32 + 64u); }
PPC_FUNC(Object_GetWord92) { ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + 92); }

PPC_FUNC(RefCounted_GetCount) { ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + presentation_quads::kRefCount); }

// One reference less; the release that takes the count from 1 to 0 destroys the resource. A count that goes
// below 0 answers 1 as well but destroys nothing.
PPC_FUNC(RefCounted_Release) {
  using namespace presentation_quads;
  Caller call(ctx, base, addr::RefCounted_Release);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t resource = ctx.r3.u32;
  const int32_t count = WrapSub(int32_t(vela::Load32(base, resource + kRefCount)), 1);
  vela::Store32(base, resource + kRefCount, uint32_t(count));
  if (count == 0) call(addr::Resource_Destroy, {resource});
  ctx.r3.u64 = count <= 0 ? 1 : 0;
}

PPC_FUNC(GetGameGlobal847FAF4C) { ctx.r3.u64 = vela::Load32(base, GA(presentation_quads::kUiRoot)); }

PPC_FUNC(SetFlagBits112) {
  const uint32_t at = ctx.r3.u32 + presentation_quads::kFlagWord;
  vela::Store32(base, at, vela::Load32(base, at) | ctx.r4.u32);
}

// Element i = (byte i of the colour, from the low end) x s + c[i]: 0xAARRGGBB gives (BB, GG, RR, AA) scaled
// and offset, on the vector unit's multiply-add.
PPC_FUNC(ColorU32ToVec4) {
  using namespace presentation_quads;
  const uint32_t colour = ctx.r4.u32;
  const float s = vela::LoadFloat(base, GA(kColourScale));
  const Vec4 c = LoadVec(base, GA(kColourOffset));
  Vec4 out;
  for (int i = 0; i < 4; ++i) out.e[i] = VectorMadd(float((colour >> (8 * i)) & 0xFFu), s, c.e[i]);
  StoreVec(base, ctx.r3.u32, out);
}

PPC_FUNC(UIElement_SetColor) {
  using namespace presentation_quads;
  Caller call(ctx, base, addr::UIElement_SetColor);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t element = ctx.r3.u32, colour = ctx.r4.u32;
  call(addr::ColorU32ToVec4, {frame.Local(0), colour});
  CopyVector(base, element + kElementColour, frame.Local(0));
}

// r3 = first element, r4 = element size, r5 = count, r6 = constructor (an address of the running image):
// the constructor on each element in ascending order; a count of 0 or below constructs nothing.
PPC_FUNC(ConstructArray) {
  Caller call(ctx, base, addr::ConstructArray);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t first = ctx.r3.u32, size = ctx.r4.u32, constructor = ctx.r6.u32;
  const int32_t count = int32_t(ctx.r5.u32);
  for (int32_t k = 0; k < count; ++k) call.At(constructor, {first + uint32_t(k) * size});
}

PPC_FUNC(ResourceGroup_SetCurrent) {
  using namespace presentation_quads;
  const uint32_t group = ctx.r3.u32 != 0 ? ctx.r3.u32 : vela::Load32(base, GA(kRootGroup));
  vela::Store32(base, GA(kCurrentGroup), group);
}

PPC_FUNC(ByteSwap32InPlace) {
  const uint32_t v = vela::Load32(base, ctx.r3.u32);
  vela::Store32(base, ctx.r3.u32, __builtin_bswap32(v));
}

PPC_FUNC(ByteSwap16InPlace) {
  const uint16_t v = vela::Load16(base, ctx.r3.u32);
  vela::Store16(base, ctx.r3.u32, uint16_t(v << 8 | v >> 8));
}

}  // namespace guest
