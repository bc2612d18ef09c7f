// The RenderResource class: six texture layers and an extra texture, two texture transforms and four colour
// vectors. The resource owns its textures and frees them when destroyed.
#include "guest/platform/render/render_common.h"
#include "guest/platform/render/routines.h"

namespace guest {

namespace resource_detail {
// The six 32-byte layers fill 0x48 to 0x107 (0x48 + 6 * 32 = 0x108), so the extra texture's fields
// start right behind them; a change to the layer size or count has to move those too.
constexpr uint32_t kLayers = 0x48, kLayerSize = 32, kLayerCount = 6;
constexpr uint32_t kExtraKind = 0x108, kExtraTexture = 0x10C;
}  // namespace resource_detail

PPC_FUNC(RenderResource_Construct) {
  using namespace render;
  namespace R = resource_detail;
  const uint32_t object = ctx.r3.u32;
  const uint32_t self = addr::RenderResource_Construct;
  const float u = F32(base, kK1), o = F32(base, kK0);
  vela::Store32(base, object, GA(kRenderResourceVtable));
  vela::Store8(base, object + 4, 0);
  for (uint32_t i = 0; i < R::kLayerCount; ++i) {
    const uint32_t layer = object + R::kLayers + R::kLayerSize * i;
    vela::Store32(base, layer, 0);
    vela::Store32(base, layer + 4, 0);
    vela::Store32(base, layer + 8, 0);
    vela::Store32(base, layer + 12, 10);
    PutVec4(base, layer + 16, u, u, u, u);
  }
  vela::Store32(base, object + R::kExtraKind, 3);
  vela::Store32(base, object + R::kExtraTexture, 0);
  vela::Store32(base, object + 0x110, 0);
  vela::Store32(base, object + 0x114, 10);
  vela::StoreFloat(base, object + 0x118, u);
  PutVec4(base, object + 0x11C, u, u, u, u);
  PutVec4(base, object + 0x12C, u, u, u, u);
  PutVec4(base, object + 0x13C, o, o, o, o);
  PutVec4(base, object + 0x14C, o, o, o, o);
  vela::Store32(base, object + 0x15C, 0);
  vela::Store8(base, object + 0x160, 0);
  vela::Store8(base, object + 0x161, 0);
  // The object and index are loaded again on each pass because a guest call may change the
  // argument registers.
  for (uint32_t t = 0; t < 2; ++t) {
    ctx.r3.u64 = object;
    ctx.r4.u64 = t;
    CallA(ctx, base, callee::kTextureTransformSetIdentity, self);
  }
  // The constructor hands the object back in r3, which the calls above may have overwritten.
  ctx.r3.u64 = object;
}

// Frees the extra texture, then layers 5 down to 0; the texture words are left as they were.
PPC_FUNC(RenderResource_Destruct) {
  using namespace render;
  namespace R = resource_detail;
  const uint32_t object = ctx.r3.u32;
  const uint32_t self = addr::RenderResource_Destruct;
  vela::Store32(base, object, GA(kRenderResourceVtable));
  uint32_t words[R::kLayerCount + 1];
  words[0] = object + R::kExtraTexture;
  for (uint32_t i = 0; i < R::kLayerCount; ++i) {
    // Each word is the address of a layer's texture field, 4 bytes into the layer: i = 0 gives
    // layer 5 at 0xEC, i = 5 gives layer 0 at 0x4C.
    words[1 + i] = object + R::kLayers + R::kLayerSize * (R::kLayerCount - 1 - i) + 4;
  }
  for (uint32_t word : words) {
    const uint32_t texture = vela::Load32(base, word);
    // An empty slot holds zero and is skipped, so a freshly constructed resource frees nothing.
    if (texture == 0) continue;
    ctx.r3.u64 = texture;
    CallA(ctx, base, callee::kTextureFreeMemory, self);
  }
  // The base vtable goes in last, once this class's own teardown is done.
  vela::Store32(base, object, GA(kResourceBaseVtable));
}

PPC_FUNC(RenderResource_DeletingDestructor) {
  using namespace render;
  // Both arguments are copied first, since the destructor reuses r3 for the textures it frees.
  const uint32_t object = ctx.r3.u32, flags = ctx.r4.u32;
  const uint32_t self = addr::RenderResource_DeletingDestructor;
  CallA(ctx, base, addr::RenderResource_Destruct, self);
  // Bit 0 of the flags asks for the object's memory to be released as well; without it the object
  // is only torn down and its storage stays with the caller.
  if (flags & 1u) {
    ctx.r3.u64 = object;
    CallA(ctx, base, callee::kMemDeleteObject, self);
  }
  ctx.r3.u64 = object;
}

}  // namespace guest
