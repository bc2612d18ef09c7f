// The game's texel format codes: their Direct3D formats, bits per texel and palette sizes, and the rule by
// which a texture's pitch and byte size are computed.
#include "guest/platform/texture/texture_common.h"

namespace guest {

namespace texture_formats_detail {

constexpr uint32_t kDefaultFormat = 0x18280186u;  // tiled 8:8:8:8

struct FormatInfo {
  uint8_t bits;
  uint16_t palette_entries;
  uint32_t linear;  // 0: no mapping of its own
};

constexpr FormatInfo kFormats[33] = {
    {16, 0, 0},           {16, 0, 0},           {16, 0, 0},           {32, 0, 0x1A200086u}, {4, 16, 0},
    {8, 256, 0x28000002u}, {0, 0, 0},           {0, 0, 0},            {4, 0, 0x1A200052u},  {8, 0, 0x1A200053u},
    {8, 0, 0x1A200054u},  {4, 16, 0},           {8, 32, 0},           {8, 8, 0},            {4, 0, 0},
    {4, 0, 0},            {8, 0, 0},            {8, 0, 0x28000002u},  {16, 0, 0x0800004Au}, {16, 0, 0x28280044u},
    {16, 0, 0x18280043u}, {16, 0, 0x1828004Fu}, {32, 0, 0x18280086u}, {16, 0, 0},           {32, 0, 0x2D200096u},
    {0, 0, 0},            {32, 0, 0x2DA2AAA4u}, {32, 0, 0x2D200099u}, {32, 0, 0x2D22AA9Fu}, {64, 0, 0x1A20005Au},
    {64, 0, 0x1A22AA60u}, {32, 0, 0x280000A1u}, {64, 0, 0x2D22AAA5u},
};

inline FormatInfo Info(uint32_t code) { return code < 33 ? kFormats[code] : FormatInfo{0, 0, 0}; }

inline int32_t AlignUp(int32_t v, int32_t a) { return WrapMul(WrapDiv(WrapAdd(v, a - 1), a), a); }

}  // namespace texture_formats_detail

// TextureFormat_ToD3DFormat(code r3, tiled r4 low byte).
PPC_FUNC(TextureFormat_ToD3DFormat) {
  namespace F = texture_formats_detail;
  const auto info = F::Info(ctx.r3.u32);
  uint32_t format = F::kDefaultFormat;
  if (info.linear != 0) format = info.linear + ((ctx.r4.u32 & 0xFFu) != 0 ? 0x100u : 0u);
  ctx.r3.u64 = format;
}

PPC_FUNC(TextureFormat_BitsPerTexel) {
  (void)base;
  ctx.r3.u64 = texture_formats_detail::Info(ctx.r3.u32).bits;
}

PPC_FUNC(TextureFormat_PaletteEntries) {
  (void)base;
  ctx.r3.u64 = texture_formats_detail::Info(ctx.r3.u32).palette_entries;
}

// PaletteFormat_EntryBits(palette format r3): 16 for 0..2 and 4..8, 32 for 3, 0 above.
PPC_FUNC(PaletteFormat_EntryBits) {
  (void)base;
  const uint32_t code = ctx.r3.u32;
  ctx.r3.u64 = code == 3 ? 32 : code <= 8 ? 16 : 0;
}

// Texture_ComputeLayout(kind r3, format r4, tiled r5, width r6, height r7, &size r8, &pitch r9, &width r10,
// &height as the ninth argument); every output pointer may be 0. Only kind 5 is ever asked for.
PPC_FUNC(Texture_ComputeLayout) {
  namespace F = texture_formats_detail;
  const uint32_t code = ctx.r4.u32;
  const bool tiled = ctx.r5.u32 != 0;
  int32_t w = ctx.r6.s32, h = ctx.r7.s32;
  const uint32_t out_size = ctx.r8.u32, out_pitch = ctx.r9.u32, out_width = ctx.r10.u32;
  const uint32_t out_height = vela::Load32(base, ctx.r1.u32 + 0x54);
  uint32_t pitch = 0, size = 0;
  if (w < 1 || h < 1) {
    w = h = 0;
  } else if (code >= 8 && code <= 10) {
    w = F::AlignUp(w, 128);
    h = F::AlignUp(h, 128);
    pitch = (code == 8 ? 8u : 16u) * uint32_t(w / 4);
    if (!tiled) pitch = (pitch + 255u) & ~255u;
    size = uint32_t(h / 4) * pitch;
  } else {
    w = F::AlignUp(w, 32);
    h = F::AlignUp(h, 32);
    const uint32_t bits = F::Info(code).bits;
    pitch = (uint32_t(w) * bits + 4u) / 8u;
    if (!tiled) pitch = (pitch + 255u) & ~255u;
    // A code without a texel size has no valid divisor here: the width comes out as 0, pitch and size stand.
    w = bits != 0 ? int32_t(pitch * 8u / bits) : 0;
    size = pitch * uint32_t(h);
  }
  if (out_pitch) vela::Store32(base, out_pitch, pitch);
  if (out_size) vela::Store32(base, out_size, size);
  if (out_width) vela::Store32(base, out_width, uint32_t(w));
  if (out_height) vela::Store32(base, out_height, uint32_t(h));
}

}  // namespace guest
