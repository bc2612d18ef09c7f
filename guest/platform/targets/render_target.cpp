// Render targets: creation from a seven-word descriptor, the surface header and its EDRAM needs, the resolve
// texture created on demand, the format-to-texture-code table, and the destructors of the class family.
#include "guest/platform/targets/targets_common.h"

namespace guest {

namespace render_target_detail {

using namespace targets;

// Takes a render target object through its life in guest memory: allocation, set-up from the
// descriptor, the texture that receives its EDRAM picture, and destruction. Create runs Construct
// and then Init, which stores the sizes, lets RenderTarget_LayoutTiles decide on a split and
// builds the surface header from the result. The texture field and the fresh flag link the rest: a
// new texture starts stale, GetTexture resolves into it once before handing it out, and the
// destructors release it.
struct CodeEntry {
  uint32_t format;
  uint8_t code;
};

constexpr CodeEntry kTextureCodes[] = {
    {0x18280086u, 22}, {0x182800B6u, 22}, {0x18280186u, 22}, {0x182801B6u, 22}, {0x1A200086u, 3},  {0x1A200186u, 3},
    {0x1A20AB55u, 29}, {0x1A22AA60u, 30}, {0x1A22AB60u, 30}, {0x2D200196u, 24}, {0x2D20AB8Du, 28}, {0x2D22AA9Fu, 28},
    {0x2D22AB9Fu, 28}, {0x2D22ABA5u, 32}, {0x2DA2AAA4u, 26}, {0x2DA2ABA4u, 26},
};

// 13 becomes 13 - 5 + 8 = 16, while 16 and 0 stay as they are.
inline uint32_t RoundUp8(uint32_t v) { return (v & 7u) != 0 ? v - (v & 7u) + 8 : v; }

void DeleteObject(vela::PPCContext& ctx, uint8_t* base, uint32_t object, uint32_t from) {
  Caller(ctx, base, from)(callee::kMemDeleteObject, {object});
}

// The deleting destructors: the class's destructor body, then the memory when bit 0 of the flags is set.
void DeletingDestructor(vela::PPCContext& ctx, uint8_t* base, uint32_t body, uint32_t self) {
  // Both registers are read before the destructor body runs, since that call may overwrite them
  // and the flags are needed afterwards.
  const uint32_t object = ctx.r3.u32, flags = ctx.r4.u32;
  Caller(ctx, base, self)(body, {object});
  if (flags & 1u) DeleteObject(ctx, base, object, self);
  ctx.r3.u64 = object;
}

}  // namespace render_target_detail

// RenderTarget_Create(descriptor r3, &target r4).
PPC_FUNC(RenderTarget_Create) {
  using namespace targets;
  const uint32_t desc = ctx.r3.u32, out = ctx.r4.u32;
  const uint32_t self = addr::RenderTarget_Create;
  const uint32_t object = Caller(ctx, base, self)(kMemAllocAligned16, {kRenderTargetSize});
  // A failed allocation reports 0 through the output pointer and skips both construction and Init.
  if (object == 0) {
    vela::Store32(base, out, 0);
    return;
  }
  Caller(ctx, base, self)(addr::RenderTarget_Construct, {object});
  vela::Store32(base, out, object);
  Caller(ctx, base, self)(addr::RenderTarget_Init, {object, desc});
}

PPC_FUNC(RenderTarget_Construct) {
  using namespace targets;
  const uint32_t t = ctx.r3.u32;
  vela::Store32(base, t, GA(kRenderTargetVtable));
  for (uint32_t at : {4u, 8u, 16u, 20u, 24u, 28u, 88u, 92u, 108u, 136u, 144u, 148u, 156u, 160u, 164u, 168u, 172u}) {
    vela::Store32(base, t + at, 0);
  }
  for (uint32_t at : {12u, 104u, 116u, 120u, 124u, 128u}) vela::Store32(base, t + at, 0xFFFFFFFFu);
  for (uint32_t at : {32u, 112u, 113u, 132u, 133u, 134u, 176u, 177u}) vela::Store8(base, t + at, 0);
  vela::Store8(base, t + kRtTextureFresh, 1);
  vela::StoreFloat(base, t + kRtClearDepth, F32(base, kK1));
  // RenderTarget_LayoutTiles writes no count when its estimate is below 2, so an unsplit target
  // keeps this 1.
  vela::Store32(base, t + kRtTileCount, 1);
  ctx.r3.u64 = t;
}

// RenderTarget_Init(target r3, descriptor r4).
PPC_FUNC(RenderTarget_Init) {
  using namespace targets;
  namespace R = render_target_detail;
  const uint32_t t = ctx.r3.u32, desc = ctx.r4.u32;
  const uint32_t self = addr::RenderTarget_Init;
  StackFrame<0x60> frame(ctx, base, 16);
  // The descriptor holds format, multisample type, width and height at 0 to 12, flags at 20 and
  // the tile budget at 24; the word at 16 is not read.
  const uint32_t format = vela::Load32(base, desc), multisample = vela::Load32(base, desc + 4);
  const uint32_t width = vela::Load32(base, desc + 8), height = vela::Load32(base, desc + 12);
  const uint32_t flags = vela::Load32(base, desc + 20);
  vela::Store32(base, t + kRtFormat, format);
  vela::Store32(base, t + kRtMultisample, multisample);
  // RenderTarget_LayoutTiles reads width and height from the object, not from registers, so they
  // must be stored before that call.
  vela::Store32(base, t + kRtWidth, width);
  vela::Store32(base, t + kRtHeight, height);
  vela::Store32(base, t + kRtTextureWidth, width);
  vela::Store32(base, t + kRtSurfaceWidth, width);
  vela::Store32(base, t + kRtTextureHeight, height);
  vela::Store32(base, t + kRtSurfaceHeight, height);
  vela::Store32(base, t + kRtTexture, 0);
  vela::Store8(base, t + kRtZeroTexture, uint8_t((flags >> 1) & 1u));

  ctx.r3.u64 = t;
  ctx.r4.u64 = vela::Load32(base, desc + 24);
  ctx.r5.u64 = multisample;
  CallA(ctx, base, addr::RenderTarget_LayoutTiles, self);

  // Read only after the layout call, which sets the flag when it splits the surface. A 1280 x 720
  // target cut into two rows has its inner edge at 360 rounded up to 384, so the surface becomes
  // 1280 x 384 and the texture 1280 x 768. An unsplit 100 x 50 target gets 104 x 56 for both.
  const bool tiled = vela::Load8(base, t + kRtTiled) != 0;
  const uint32_t tex_w = R::RoundUp8(tiled ? vela::Load32(base, t + kRtTiledTextureWidth) : width);
  const uint32_t tex_h = R::RoundUp8(tiled ? vela::Load32(base, t + kRtTiledTextureHeight) : height);
  const uint32_t surf_w = R::RoundUp8(tiled ? vela::Load32(base, t + kRtTileWidth) : width);
  const uint32_t surf_h = R::RoundUp8(tiled ? vela::Load32(base, t + kRtTileHeight) : height);
  vela::Store32(base, t + kRtTextureWidth, tex_w);
  vela::Store32(base, t + kRtTextureHeight, tex_h);
  vela::Store32(base, t + kRtSurfaceWidth, surf_w);
  vela::Store32(base, t + kRtSurfaceHeight, surf_h);

  ctx.r3.u64 = surf_w;
  ctx.r4.u64 = surf_h;
  ctx.r5.u64 = format;
  ctx.r6.u64 = multisample;
  CallA(ctx, base, addr::Edram_SurfaceTileCount, self);
  // For a split target this is the need of one piece, because surf_w and surf_h then hold the tile
  // size.
  vela::Store32(base, t + kRtTileNeed, ctx.r3.u32);

  const uint32_t params = frame.Local(0);
  vela::GuestFill(base, params, 0, 16);
  ctx.r3.u64 = surf_w;
  ctx.r4.u64 = surf_h;
  ctx.r5.u64 = format;
  ctx.r6.u64 = multisample;
  ctx.r7.u64 = params;
  ctx.r8.u64 = t + kRtSurface;
  ctx.r9.u64 = 0;
  CallA(ctx, base, xg::kFillSurfaceHeader, self);

  // Comes last because the texture is built from fields stored above. Without bit 0 it waits for
  // the first RenderTarget_GetTexture.
  if (flags & 1u) Caller(ctx, base, self)(addr::RenderTarget_CreateTexture, {t});
}

// Expects the texture field to be 0, as it overwrites the pointer without freeing an earlier
// record; Init clears the field and GetTexture tests it before calling.
PPC_FUNC(RenderTarget_CreateTexture) {
  using namespace targets;
  const uint32_t t = ctx.r3.u32;
  const uint32_t self = addr::RenderTarget_CreateTexture;
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t code_word = frame.Local(0), flag_byte = frame.Local(4);
  ctx.r3.u64 = vela::Load32(base, t + kRtFormat);
  ctx.r4.u64 = code_word;
  ctx.r5.u64 = flag_byte;
  CallA(ctx, base, addr::Format_ToTextureCode, self);
  const uint32_t record = Caller(ctx, base, self)(kMemAllocAligned16, {kTexRecordSize});
  // Stored even when it is 0: GetTexture then tries again on its next call and returns 0 if that
  // fails too.
  vela::Store32(base, t + kRtTexture, record);
  // Without a record there is nothing to describe; the target keeps no texture.
  if (record == 0) return;
  uint32_t flags = vela::Load8(base, t + kRtZeroTexture) != 0 ? 8 : 0;
  // Format 0x18280086 has bit 8 clear, so its flag is 0 and bit 0 is added here; with the
  // zero-texture byte set as well, the flags become 9.
  if (vela::Load8(base, flag_byte) == 0) flags |= 1;
  ctx.r3.u64 = record;
  ctx.r4.u64 = vela::Load32(base, t + kRtWidth);
  ctx.r5.u64 = vela::Load32(base, t + kRtHeight);
  ctx.r6.u64 = vela::Load32(base, code_word);
  ctx.r7.u64 = 0;
  ctx.r8.u64 = flags;
  ctx.r9.u64 = 0;
  CallA(ctx, base, addr::Texture_Init, self);
  vela::Store8(base, t + kRtTextureFresh, 0);
}

// RenderTarget_GetTexture(target r3) -> r3 the texture record, resolved into first when stale.
PPC_FUNC(RenderTarget_GetTexture) {
  using namespace targets;
  const uint32_t t = ctx.r3.u32;
  const uint32_t self = addr::RenderTarget_GetTexture;
  if (vela::Load32(base, t + kRtTexture) == 0) Caller(ctx, base, self)(addr::RenderTarget_CreateTexture, {t});
  const uint32_t record = vela::Load32(base, t + kRtTexture);
  // Slot 6 receives the record and a 0 in the positions where RenderTarget_Resolve takes its
  // texture and clear request. While the flag stays 1 the copy is skipped.
  if (record != 0 && vela::Load8(base, t + kRtTextureFresh) == 0) {
    ctx.r4.u64 = record;
    ctx.r5.u64 = 0;
    Caller(ctx, base, self).Virtual(t, 6);
    vela::Store8(base, t + kRtTextureFresh, 1);
  }
  ctx.r3.u64 = record;
}

PPC_FUNC(RenderTarget_GetHeight) {
  using namespace targets;
  ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + kRtHeight);
}

// Format_ToTextureCode(format r3, &code r4, &tiled flag r5) -> r3 the flag.
PPC_FUNC(Format_ToTextureCode) {
  namespace R = render_target_detail;
  const uint32_t format = ctx.r3.u32;
  // A format that is not in the table keeps code 22 and flag 1.
  uint32_t code = 22, flag = 1;
  for (const auto& e : R::kTextureCodes) {
    if (e.format == format) {
      code = e.code;
      flag = (format >> 8) & 1u;
      break;
    }
  }
  vela::Store32(base, ctx.r4.u32, code);
  vela::Store8(base, ctx.r5.u32, uint8_t(flag));
  ctx.r3.u64 = flag;
}

// Matches a single format word exactly; the same word with bit 8 clear, 0x2D200096, gives 0.
PPC_FUNC(Format_IsDepthStencil) {
  (void)base;
  ctx.r3.u64 = ctx.r3.u32 == 0x2D200196u ? 1 : 0;
}

// The texture record and its memory go; the EDRAM tiles and the tile rectangles stay as they are.
PPC_FUNC(RenderTarget_Destruct) {
  using namespace targets;
  const uint32_t t = ctx.r3.u32;
  const uint32_t self = addr::RenderTarget_Destruct;
  vela::Store32(base, t, GA(kRenderTargetVtable));
  const uint32_t record = vela::Load32(base, t + kRtTexture);
  if (record != 0) {
    // The memory is released through the record, so the record must be deleted second.
    Caller(ctx, base, self)(addr::Texture_FreeMemory, {record});
    render_target_detail::DeleteObject(ctx, base, record, self);
    // TexturedRenderTarget_Destruct deletes whatever this field holds, so a pointer left here
    // would free the record twice.
    vela::Store32(base, t + kRtTexture, 0);
  }
  Caller(ctx, base, self)(addr::TexturedRenderTarget_Destruct, {t});
}

// Deletes the record without calling Texture_FreeMemory. When reached from RenderTarget_Destruct
// it finds 0 and just steps the vtable down to the base class.
PPC_FUNC(TexturedRenderTarget_Destruct) {
  using namespace targets;
  const uint32_t object = ctx.r3.u32;
  vela::Store32(base, object, GA(kTexturedRenderTargetVtable));
  const uint32_t owned = vela::Load32(base, object + kRtTexture);
  if (owned != 0) render_target_detail::DeleteObject(ctx, base, owned, addr::TexturedRenderTarget_Destruct);
  vela::Store32(base, object + kRtTexture, 0);
  vela::Store32(base, object, GA(kRenderTargetBaseVtable));
}

PPC_FUNC(RenderTarget_DeletingDestructor) {
  render_target_detail::DeletingDestructor(ctx, base, addr::RenderTarget_Destruct,
                                           addr::RenderTarget_DeletingDestructor);
}

PPC_FUNC(TexturedRenderTarget_DeletingDestructor) {
  render_target_detail::DeletingDestructor(ctx, base, addr::TexturedRenderTarget_Destruct,
                                           addr::TexturedRenderTarget_DeletingDestructor);
}

PPC_FUNC(RenderTargetBase_DeletingDestructor) {
  using namespace targets;
  const uint32_t object = ctx.r3.u32, flags = ctx.r4.u32;
  vela::Store32(base, object, GA(kRenderTargetBaseVtable));
  if (flags & 1u) render_target_detail::DeleteObject(ctx, base, object, addr::RenderTargetBase_DeletingDestructor);
  ctx.r3.u64 = object;
}

}  // namespace guest
