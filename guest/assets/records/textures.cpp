// Texture resources: the tree's texture record (kind 'T', count 1, in no group) around the platform layer's
// texture header, followed by its name. Three constructors differ only in how the header is set up: from a
// size and format codes, the same with two memory arguments passed on, and a one-texel placeholder.
#include <cstdint>

#include "guest/assets/records/routines.h"
#include "guest/assets/resources/resource_tree.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace record_textures_detail {

using namespace resources;

constexpr uint32_t kTextureTag = 21, kTextureFixedSize = 108;

// A texture record named after the caller's name, or 0 when the allocator has no block for it (then
// nothing is written and no header is set up).
uint32_t NewTexture(uint8_t* base, Caller& call, uint32_t name) {
  uint32_t length = 0;
  while (vela::Load8(base, name + length) != 0) ++length;
  const uint32_t texture = AllocateBlock(base, call, length + kTextureFixedSize, kRecordAlignment, kTextureTag, name);
  if (texture == 0) return 0;
  vela::GuestCopy(base, texture + kTextureName, name, length + 1);
  vela::Store32(base, texture + kTypeWord, kTextureType);
  vela::Store32(base, texture + kTextureCount, 1);
  for (const uint32_t word : {kNodeNext, kNodePrevious, kNodeOwner}) vela::Store32(base, texture + kTextureNode + word, 0);
  vela::Store8(base, texture + kTextureFormat, 0);
  return texture;
}

}  // namespace record_textures_detail

PPC_FUNC(Texture_Create) {
  using namespace resources;
  Caller call(ctx, base, addr::Texture_Create);
  const uint64_t width = ctx.r3.u64, height = ctx.r4.u64, format = ctx.r5.u64, palette = ctx.r6.u64;
  const uint64_t flags = ctx.r7.u64;
  const uint32_t texture = record_textures_detail::NewTexture(base, call, ctx.r8.u32);
  if (texture != 0) {
    // The header keeps the record's own copy of the name.
    call(addr::Texture_Init, {texture + kTextureHeader, width, height, format, palette, flags, texture + kTextureName});
  }
  ctx.r3.u64 = texture;
}

PPC_FUNC(Texture_CreateEx) {
  using namespace resources;
  Caller call(ctx, base, addr::Texture_CreateEx);
  StackFrame<0x60> frame(ctx, base);
  const uint64_t width = ctx.r3.u64, height = ctx.r4.u64, format = ctx.r5.u64, palette = ctx.r6.u64;
  const uint64_t flags = ctx.r7.u64, memory0 = ctx.r9.u64;
  const uint32_t name = ctx.r8.u32, memory1 = ctx.r10.u32;
  const uint32_t texture = record_textures_detail::NewTexture(base, call, name);
  if (texture != 0) {
    // The two memory arguments go on to the platform layer's memory set-up, the second on the stack; the
    // header gets the caller's name.
    frame.Arg<0>(memory1);
    call(addr::Texture_InitWithMemory, {texture + kTextureHeader, width, height, format, palette, flags, name, memory0});
  }
  ctx.r3.u64 = texture;
}

PPC_FUNC(Texture_CreateNamed) {
  using namespace resources;
  Caller call(ctx, base, addr::Texture_CreateNamed);
  const uint32_t name = ctx.r3.u32;
  const uint32_t texture = record_textures_detail::NewTexture(base, call, name);
  if (texture != 0) call(addr::Texture_InitPlaceholder, {texture + kTextureHeader, name});
  ctx.r3.u64 = texture;
}

}  // namespace guest
