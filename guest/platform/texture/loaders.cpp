// Texture content: one image from a byte stream (texels of all levels, then the palette), a 1 by 1
// placeholder, and a 4-bit indexed picture expanded through a 16-colour table.
#include "guest/platform/texture/texture_common.h"

namespace guest {

namespace texture_loaders_detail {

using namespace texture;

void Copy(vela::PPCContext& ctx, uint8_t* base, uint32_t dst, uint32_t src, uint32_t size, uint32_t from) {
  ctx.r3.u64 = dst;
  ctx.r4.u64 = src;
  ctx.r5.u64 = size;
  CallA(ctx, base, callee::kMemcpy, from);
}

// Texture_Init with palette format 0 and flags 0.
void Init(vela::PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t width, uint32_t height, uint32_t code,
          uint32_t extra, uint32_t from) {
  ctx.r3.u64 = record;
  ctx.r4.u64 = width;
  ctx.r5.u64 = height;
  ctx.r6.u64 = code;
  ctx.r7.u64 = 0;
  ctx.r8.u64 = 0;
  ctx.r9.u64 = extra;
  CallA(ctx, base, addr::Texture_Init, from);
}

}  // namespace texture_loaders_detail

// Texture_LoadImageData(record r3, address of the cursor word r4).
PPC_FUNC(Texture_LoadImageData) {
  using namespace texture;
  namespace L = texture_loaders_detail;
  const uint32_t record = ctx.r3.u32, cursor_word = ctx.r4.u32;
  const uint32_t self = addr::Texture_LoadImageData;
  StackFrame<0x70> frame(ctx, base, 16);
  const uint32_t texels = LockLevel0(ctx, base, record, frame.Local(0), 4, self);
  if (texels == 0) return;
  uint32_t cursor = vela::Load32(base, cursor_word);
  const uint8_t has_palette = vela::Load8(base, cursor);
  const uint32_t retile = vela::Load32(base, cursor + 1);
  cursor += 5;
  const uint32_t size = vela::Load32(base, record + kTexLinearSize);
  L::Copy(ctx, base, texels, cursor, size, self);
  cursor += size;
  UnlockLevel0(ctx, base, record, (retile & 0xFFu) != 0 ? 3 : 0, self);
  if (has_palette != 0) {
    const uint32_t entries = uint32_t(vela::Load8(base, record + kTexPaletteGroups)) * 8;
    const uint32_t palette = Caller(ctx, base, self)(addr::Texture_LockPalette, {record});
    if (palette != 0) {
      L::Copy(ctx, base, palette, cursor, entries * 4, self);
      cursor += entries * 4;
      Caller(ctx, base, self)(addr::Texture_UnlockPalette, {record});
    }
  }
  vela::Store32(base, cursor_word, (cursor + 3u) & ~3u);
}

// Texture_InitPlaceholder(record r3, r4 passed on): a 1 by 1 texture of code 1 whose first texel is 0xFC1F.
PPC_FUNC(Texture_InitPlaceholder) {
  using namespace texture;
  namespace L = texture_loaders_detail;
  const uint32_t record = ctx.r3.u32;
  const uint32_t self = addr::Texture_InitPlaceholder;
  StackFrame<0x70> frame(ctx, base, 16);
  L::Init(ctx, base, record, 1, 1, 1, ctx.r4.u32, self);
  const uint32_t texels = LockLevel0(ctx, base, record, frame.Local(0), 6, self);
  if (texels != 0) vela::Store16(base, texels, 0xFC1F);
  UnlockLevel0(ctx, base, record, 3, self);
}

// Texture_InitFromIndexed4(record r3, source r4, table r5, width r6, height r7, r8 passed on): a texture of
// code 3; each source byte gives two texels, the low nibble first.
PPC_FUNC(Texture_InitFromIndexed4) {
  using namespace texture;
  namespace L = texture_loaders_detail;
  const uint32_t record = ctx.r3.u32, table = ctx.r5.u32;
  uint32_t source = ctx.r4.u32;
  const int32_t width = ctx.r6.s32, height = ctx.r7.s32;
  const uint32_t self = addr::Texture_InitFromIndexed4;
  StackFrame<0x70> frame(ctx, base, 16);
  L::Init(ctx, base, record, uint32_t(width), uint32_t(height), 3, ctx.r8.u32, self);
  const uint32_t pitch_word = frame.Local(0);
  const uint32_t texels = LockLevel0(ctx, base, record, pitch_word, 6, self);
  if (texels != 0) {
    const uint32_t pitch = vela::Load32(base, pitch_word);
    for (int32_t row = 0; row < height; ++row) {
      uint32_t out = texels + uint32_t(row) * pitch;
      for (int32_t i = 0; i < width / 2; ++i) {
        const uint8_t b = vela::Load8(base, source++);
        vela::Store32(base, out, vela::Load32(base, table + 4 * (b & 0x0Fu)));
        vela::Store32(base, out + 4, vela::Load32(base, table + 4 * (b >> 4)));
        out += 8;
      }
    }
  }
  UnlockLevel0(ctx, base, record, 3, self);
}

}  // namespace guest
