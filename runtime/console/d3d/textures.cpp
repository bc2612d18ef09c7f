// The console Direct3D runtime's texture, surface, shader and declaration routines, and the texture helpers of
// its XG library. Texture headers describe memory the game owns; the stand-in reads and writes that memory only
// in the tiling helpers. Shader and declaration objects are small blocks of the stand-in's arena.
#include <algorithm>

#include "guest/console/d3d/routines.h"
#include "runtime/console/d3d/device.h"
#include "runtime/console/d3d/stand_in.h"
#include "runtime/vela/ppc/memory.h"

namespace vela::d3d {

namespace textures_detail {

inline uint32_t AlignUp(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

// Bits per texel of a GPU format number; block formats count per texel too (4 or 8).
uint32_t BitsPerTexel(uint32_t gpu) {
  switch (gpu) {
    case 2:
      return 8;
    case 3:
    case 4:
    case 10:
    case 15:
      return 16;
    case 18:
      return 4;
    case 19:
    case 20:
      return 8;
    case 26:
    case 32:
    case 37:
      return 64;
    default:
      return 32;
  }
}

inline bool IsBlockFormat(uint32_t gpu) { return gpu >= 18 && gpu <= 20; }

}  // namespace textures_detail

LevelLayout TextureLevel(uint32_t format, uint32_t width, uint32_t height, uint32_t level, uint32_t pitch) {
  using namespace textures_detail;
  const uint32_t gpu = format & 0x3Fu;
  LevelLayout out;
  for (uint32_t k = 0; k <= level; ++k) {
    LevelLayout l;
    l.width = std::max<uint32_t>(1, k < 32 ? width >> k : 0);
    l.height = std::max<uint32_t>(1, k < 32 ? height >> k : 0);
    if (IsBlockFormat(gpu)) {
      const uint32_t block_bytes = gpu == 18 ? 8 : 16;
      l.rows = AlignUp(l.height, 128) / 4;
      l.pitch = AlignUp(AlignUp(l.width, 128) / 4 * block_bytes, 256);
    } else {
      l.rows = AlignUp(l.height, 32);
      l.pitch = AlignUp(AlignUp(l.width, 32) * BitsPerTexel(gpu) / 8, 256);
    }
    if (k == 0) l.pitch = std::max(l.pitch, pitch);
    l.size = l.pitch * l.rows;
    l.offset = k == 0 ? 0 : out.offset + out.size;
    out = l;
  }
  return out;
}

uint32_t TextureSize(uint32_t format, uint32_t width, uint32_t height, uint32_t levels, uint32_t pitch) {
  const LevelLayout last = TextureLevel(format, width, height, std::max<uint32_t>(levels, 1) - 1, pitch);
  return last.offset + last.size;
}

}  // namespace vela::d3d

namespace guest {

namespace d3d_textures_detail {

using vela::d3d::Call;
using vela::d3d::Op;
namespace rec = vela::d3d::rec;
namespace tex = vela::d3d::tex;

using d3d_stand_in::Begin;
using d3d_stand_in::SetWord;
using d3d_stand_in::StackArg;

// A level of the texture a header describes.
vela::d3d::LevelLayout HeaderLevel(const uint8_t* base, uint32_t header, uint32_t level) {
  return vela::d3d::TextureLevel(vela::Load32(base, header + tex::kFormat), vela::Load16(base, header + tex::kWidth),
                                 vela::Load16(base, header + tex::kHeight), level,
                                 vela::Load32(base, header + tex::kPitch));
}

uint32_t NewObject(uint8_t* base, uint32_t type, uint32_t refers_to, uint32_t extra, uint32_t size = 16) {
  const uint32_t object = vela::d3d::Log().Allocate(base, size);
  if (object != 0) {
    vela::Store32(base, object, type);
    vela::Store32(base, object + 4, 1);
    vela::Store32(base, object + 8, refers_to);
    vela::Store32(base, object + 12, extra);
  }
  return object;
}

// LockTextureLevel / LockSurface: the level's pitch and address go to out +0 and +4; the address is returned.
uint32_t LockLevel(uint8_t* base, uint32_t header, uint32_t level, uint32_t out) {
  const auto l = HeaderLevel(base, header, level);
  const uint32_t address = vela::Load32(base, header + tex::kAddress) + l.offset;
  vela::Store32(base, out, l.pitch);
  vela::Store32(base, out + 4, address);
  return address;
}

// CreatePixelShader / CreateVertexShader(program r3) -> r3 object.
void CreateShader(vela::PPCContext& ctx, uint8_t* base, Op op, uint32_t routine, uint32_t type) {
  Call call = Begin(op, routine, ctx);
  call.value = NewObject(base, type, ctx.r3.u32, 0);
  ctx.r3.u64 = call.value;
  vela::d3d::Log().Append(std::move(call));
}

// SetShaderConstantB(device r3, first r4, words r5, count r6): one word per register, kept as 0 or 1.
void SetBools(vela::PPCContext& ctx, uint8_t* base, Op op, uint32_t routine, uint32_t shadow) {
  Call call = Begin(op, routine, ctx);
  const uint32_t first = ctx.r4.u32;
  const uint32_t count = first >= 32 ? 0 : std::min<uint32_t>(ctx.r6.u32, 32 - first);
  call.data.resize(size_t(count) * 4);
  vela::GuestRead(base, ctx.r5.u32, call.data.data(), count * 4);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t value = vela::Load32(base, ctx.r5.u32 + 4 * i) != 0 ? 1 : 0;
    vela::Store32(base, ctx.r3.u32 + shadow + 4 * (first + i), value);
  }
  vela::d3d::Log().Append(std::move(call));
}

// Copies the level's rows between a layout with `pitch` and the stand-in's tiled layout (rows reversed).
void ConvertRows(uint8_t* base, const vela::d3d::LevelLayout& l, uint32_t linear, uint32_t linear_pitch,
                 uint32_t tiled, bool to_tiled) {
  const uint32_t bytes = std::min(l.pitch, linear_pitch);
  for (uint32_t r = 0; r < l.rows; ++r) {
    const uint32_t line = linear + r * linear_pitch;
    const uint32_t block = tiled + (l.rows - 1 - r) * l.pitch;
    if (to_tiled) {
      vela::GuestCopy(base, block, line, bytes);
    } else {
      vela::GuestCopy(base, line, block, bytes);
    }
  }
}

}  // namespace d3d_textures_detail

// UnlockTextureLevel(header r3, level r4).
PPC_FUNC(D3D_UnlockTextureLevel) {
  (void)base;
  vela::d3d::Log().Append(
      d3d_textures_detail::Begin(vela::d3d::Op::kUnlockTextureLevel, addr::D3D_UnlockTextureLevel, ctx));
}

// UnlockSurface(surface r3).
PPC_FUNC(D3D_UnlockSurface) {
  (void)base;
  vela::d3d::Log().Append(d3d_textures_detail::Begin(vela::d3d::Op::kUnlockSurface, addr::D3D_UnlockSurface, ctx));
}

// GetLevelSurface(header r3, level r4) -> r3 a surface object of that level, or 0 past the last level.
PPC_FUNC(D3D_GetLevelSurface) {
  using namespace d3d_textures_detail;
  Call call = Begin(Op::kGetLevelSurface, addr::D3D_GetLevelSurface, ctx);
  const uint32_t header = ctx.r3.u32, level = ctx.r4.u32;
  uint32_t surface = 0;
  if (header != 0 && level < std::max<uint32_t>(vela::Load32(base, header + tex::kLevels), 1)) {
    surface = NewObject(base, tex::kTypeSurface, header, level);
  }
  call.value = surface;
  vela::d3d::Log().Append(std::move(call));
  ctx.r3.u64 = surface;
}

// LockTextureLevel(header r3, level r4, out {pitch, address} r5, r6, r7).
PPC_FUNC(D3D_LockTextureLevel) {
  using namespace d3d_textures_detail;
  Call call = Begin(Op::kLockTextureLevel, addr::D3D_LockTextureLevel, ctx);
  call.value = LockLevel(base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32);
  vela::d3d::Log().Append(std::move(call));
}

// LockSurface(surface r3, out {pitch, address} r4, r5, r6).
PPC_FUNC(D3D_LockSurface) {
  using namespace d3d_textures_detail;
  Call call = Begin(Op::kLockSurface, addr::D3D_LockSurface, ctx);
  const uint32_t surface = ctx.r3.u32;
  call.value = LockLevel(base, vela::Load32(base, surface + 8), vela::Load32(base, surface + 12), ctx.r4.u32);
  vela::d3d::Log().Append(std::move(call));
}

PPC_FUNC(D3D_SetVertexShaderConstantB) {
  using namespace d3d_textures_detail;
  SetBools(ctx, base, Op::kSetVertexShaderConstantB, addr::D3D_SetVertexShaderConstantB, rec::kVertexBools);
}

PPC_FUNC(D3D_SetPixelShaderConstantB) {
  using namespace d3d_textures_detail;
  SetBools(ctx, base, Op::kSetPixelShaderConstantB, addr::D3D_SetPixelShaderConstantB, rec::kPixelBools);
}

// SetPixelShader / SetVertexShader / SetVertexDeclaration(device r3, object r4 or 0).
PPC_FUNC(D3D_SetPixelShader) {
  using namespace d3d_textures_detail;
  SetWord(ctx, base, Op::kSetPixelShader, addr::D3D_SetPixelShader, rec::kPixelShader);
}

PPC_FUNC(D3D_SetVertexShader) {
  using namespace d3d_textures_detail;
  SetWord(ctx, base, Op::kSetVertexShader, addr::D3D_SetVertexShader, rec::kVertexShader);
}

PPC_FUNC(D3D_SetVertexDeclaration) {
  using namespace d3d_textures_detail;
  SetWord(ctx, base, Op::kSetVertexDeclaration, addr::D3D_SetVertexDeclaration, rec::kVertexDecl);
}

// CreateVertexDeclaration(elements r3) -> r3 object. The object keeps a copy of the elements up to and with
// the end marker (stream 0xFF), at most 64 of them; the log holds the same bytes.
PPC_FUNC(D3D_CreateVertexDeclaration) {
  using namespace d3d_textures_detail;
  Call call = Begin(Op::kCreateVertexDeclaration, addr::D3D_CreateVertexDeclaration, ctx);
  const uint32_t list = ctx.r3.u32;
  uint32_t count = 0;
  while (count < 64 && vela::Load16(base, list + 12 * count) != 0xFF) ++count;
  const uint32_t bytes = 12 * std::min<uint32_t>(count + 1, 64);
  call.data.resize(bytes);
  vela::GuestRead(base, list, call.data.data(), bytes);
  const uint32_t object = NewObject(base, tex::kTypeDeclaration, 0, count, 16 + bytes);
  if (object != 0) {
    vela::GuestWrite(base, object + 16, call.data.data(), bytes);
    vela::Store32(base, object + 8, object + 16);
  }
  call.value = object;
  vela::d3d::Log().Append(std::move(call));
  ctx.r3.u64 = object;
}

PPC_FUNC(D3D_CreatePixelShader) {
  using namespace d3d_textures_detail;
  CreateShader(ctx, base, Op::kCreatePixelShader, addr::D3D_CreatePixelShader, tex::kTypePixelShader);
}

PPC_FUNC(D3D_CreateVertexShader) {
  using namespace d3d_textures_detail;
  CreateShader(ctx, base, Op::kCreateVertexShader, addr::D3D_CreateVertexShader, tex::kTypeVertexShader);
}

// Release(object r3): lowers the object's reference count (never below 0).
PPC_FUNC(D3D_Release) {
  using namespace d3d_textures_detail;
  Call call = Begin(Op::kRelease, addr::D3D_Release, ctx);
  d3d_stand_in::DropReference(base, call, ctx.r3.u32);
  vela::d3d::Log().Append(std::move(call));
}

// BindShaderToDeclaration(shader r3, r4, declaration r5, address of the stride word r6, r7).
PPC_FUNC(D3D_BindShaderToDeclaration) {
  using namespace d3d_textures_detail;
  Call call = Begin(Op::kBindShaderToDeclaration, addr::D3D_BindShaderToDeclaration, ctx);
  call.value = ctx.r6.u32 != 0 ? vela::Load32(base, ctx.r6.u32) : 0;
  vela::d3d::Log().Append(std::move(call));
}

// DescribeLevel(header r3, level r4, out r5): +0 format, +4 width, +8 height, +12 depth 1, +16 pitch, +20 rows,
// +24 byte size of the level.
PPC_FUNC(XG_DescribeLevel) {
  using namespace d3d_textures_detail;
  Call call = Begin(Op::kDescribeLevel, addr::XG_DescribeLevel, ctx);
  const uint32_t header = ctx.r3.u32, out = ctx.r5.u32;
  const auto l = HeaderLevel(base, header, ctx.r4.u32);
  const uint32_t words[7] = {vela::Load32(base, header + tex::kFormat), l.width, l.height, 1, l.pitch, l.rows, l.size};
  for (uint32_t i = 0; i < 7; ++i) vela::Store32(base, out + 4 * i, words[i]);
  call.value = l.size;
  vela::d3d::Log().Append(std::move(call));
}

// FillSurfaceHeader(width r3, height r4, format r5, multisample r6, parameters r7, header r8, size out r9).
// The 48-byte header: type, reference count, format, width, height, multisample type, 0, then the EDRAM word
// (+28) with the base tile in bits 0..11 (0 here) and the surface's width in 80-sample tile columns above.
PPC_FUNC(XG_FillSurfaceHeader) {
  using namespace d3d_textures_detail;
  Call call = Begin(Op::kFillSurfaceHeader, addr::XG_FillSurfaceHeader, ctx);
  const uint32_t header = ctx.r8.u32;
  if (header != 0) {
    const uint32_t w = ctx.r3.u32, columns = (w + 79) / 80;
    const uint32_t words[8] = {tex::kTypeRenderSurface, 1, ctx.r5.u32, w, ctx.r4.u32, ctx.r6.u32, 0, columns << 12};
    vela::GuestFill(base, header, 0, 48);
    for (uint32_t i = 0; i < 8; ++i) vela::Store32(base, header + 4 * i, words[i]);
  }
  if (ctx.r9.u32 != 0) vela::Store32(base, ctx.r9.u32, 0);
  vela::d3d::Log().Append(std::move(call));
}

// FillTextureHeader(width r3, height r4, levels r5, usage r6, format r7, pool r8, base offset r9, mip offset
// r10, pitch (9th), header or 0 (10th), two more words) -> r3 byte size of all levels.
PPC_FUNC(XG_FillTextureHeader) {
  using namespace d3d_textures_detail;
  Call call = Begin(Op::kFillTextureHeader, addr::XG_FillTextureHeader, ctx);
  const uint32_t width = ctx.r3.u32, height = ctx.r4.u32, levels = std::max<uint32_t>(ctx.r5.u32, 1);
  const uint32_t format = ctx.r7.u32;
  const uint32_t pitch = StackArg(base, ctx, 0), header = StackArg(base, ctx, 1);
  call.stack[0] = pitch;
  call.stack[1] = header;
  const uint32_t size = vela::d3d::TextureSize(format, width, height, levels, pitch);
  if (header != 0) {
    vela::GuestFill(base, header, 0, tex::kHeaderSize);
    vela::Store32(base, header + tex::kType, tex::kTypeTexture);
    vela::Store32(base, header + tex::kRefCount, 1);
    vela::Store32(base, header + tex::kFormat, format);
    vela::Store16(base, header + tex::kWidth, uint16_t(width));
    vela::Store16(base, header + tex::kHeight, uint16_t(height));
    vela::Store32(base, header + tex::kLevels, levels);
    vela::Store32(base, header + tex::kPitch, pitch);
    const uint32_t fetch = header + tex::kFetch;
    vela::Store32(base, fetch, 2u | ((format & 0x100u) << 23));
    vela::Store32(base, fetch + 4, format & 0x3Fu);
    vela::Store32(base, fetch + 8, ((width - 1) & 0x1FFFu) | (((height - 1) & 0x1FFFu) << 13));
    vela::Store32(base, fetch + 12, tex::kIdentitySwizzle << 1);
    vela::Store32(base, fetch + 20, levels - 1);
  }
  call.value = size;
  vela::d3d::Log().Append(std::move(call));
  ctx.r3.u64 = size;
}

// SetTextureAddress(header r3, address r4): the memory of the texture; fetch word 1 keeps its low 12 bits.
PPC_FUNC(XG_SetTextureAddress) {
  using namespace d3d_textures_detail;
  Call call = Begin(Op::kSetTextureAddress, addr::XG_SetTextureAddress, ctx);
  const uint32_t header = ctx.r3.u32, address = ctx.r4.u32;
  call.old_value = vela::Load32(base, header + tex::kAddress);
  call.value = address;
  vela::Store32(base, header + tex::kAddress, address);
  const uint32_t word = header + tex::kFetch + 4;
  vela::Store32(base, word, (vela::Load32(base, word) & 0xFFFu) | (address & ~0xFFFu));
  vela::d3d::Log().Append(std::move(call));
}

// TileLevel(width r3, height r4, level r5, GPU format r6, flags r7, destination r8, point r9, source r10,
// source pitch (9th), rectangle (10th)).
PPC_FUNC(XG_TileLevel) {
  using namespace d3d_textures_detail;
  Call call = Begin(Op::kTileLevel, addr::XG_TileLevel, ctx);
  call.stack[0] = StackArg(base, ctx, 0);
  call.stack[1] = StackArg(base, ctx, 1);
  const auto l = vela::d3d::TextureLevel(ctx.r6.u32, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32);
  ConvertRows(base, l, ctx.r10.u32, call.stack[0], ctx.r8.u32, true);
  vela::d3d::Log().Append(std::move(call));
}

// UntileLevel(width r3, height r4, level r5, GPU format r6, flags r7, destination r8, destination pitch r9,
// point r10, source (9th), rectangle (10th)).
PPC_FUNC(XG_UntileLevel) {
  using namespace d3d_textures_detail;
  Call call = Begin(Op::kUntileLevel, addr::XG_UntileLevel, ctx);
  call.stack[0] = StackArg(base, ctx, 0);
  call.stack[1] = StackArg(base, ctx, 1);
  const auto l = vela::d3d::TextureLevel(ctx.r6.u32, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32);
  ConvertRows(base, l, ctx.r8.u32, ctx.r9.u32, call.stack[0], false);
  vela::d3d::Log().Append(std::move(call));
}

}  // namespace guest
