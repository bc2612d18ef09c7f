// Textures asked for by short name: found among the loaded resources, or loaded from a texture file of the
// game's file layer and linked into the current resource group.
#include "guest/engine/frame/frame_common.h"
#include "guest/engine/frame/routines.h"

namespace guest {

namespace texture_load_detail {

constexpr uint32_t kPathPrefix = 0x8200D0C0u;  // 10 bytes with the NUL
constexpr uint32_t kPathPrefixBytes = 10;
constexpr uint32_t kFileSuffix = 0x82000A34u;
constexpr uint32_t kSecondTrySuffix = 0x82022D84u;
constexpr uint32_t kOpenMode = 0x82000A9Cu;
constexpr uint32_t kCurrentResourceGroup = 0x83E5EF7Cu;

constexpr uint32_t kPathBaseName = ::guest::addr::PathBaseName;
constexpr uint32_t kResourceFindByName = ::guest::addr::Resource_FindByName;
constexpr uint32_t kResourceSetParent = ::guest::addr::Resource_SetParent;
constexpr uint32_t kResourceDestroy = ::guest::addr::Resource_Destroy;
constexpr uint32_t kFileOpen = ::guest::addr::File_Open;
constexpr uint32_t kFileClose = ::guest::addr::File_Close;
constexpr uint32_t kParseTexture = ::guest::addr::ParseTexture;
constexpr uint32_t kChunkPeekWord = ::guest::addr::ChunkReader_PeekWord;
constexpr uint32_t kChunkLoadChild = ::guest::addr::ChunkReader_LoadChild;
constexpr uint32_t kChunkSkipBlock = ::guest::addr::ChunkReader_SkipBlock;

constexpr uint32_t kResourceRefCount = 88;
constexpr uint32_t kNamePathBuffer = 264;
constexpr uint32_t kFilePathBuffer = 1032;
constexpr uint32_t kHandleRecord = 64;   // room for the file layer's handle record
constexpr uint32_t kChunkReader = 16;    // 12-byte reader: start, cursor, size
constexpr uint32_t kTextureChunk = 3;

// Appends a guest string to the one at `dst` (whose length is `dst_length`); returns the new length.
uint32_t Append(uint8_t* base, uint32_t dst, uint32_t dst_length, uint32_t src) {
  const uint32_t n = eng::GuestStrLen(base, src);
  vela::GuestCopy(base, dst + dst_length, src, n);
  vela::Store8(base, dst + dst_length + n, 0);
  return dst_length + n;
}

// Looks the base name up; a texture that is already loaded gets one more reference and is the result.
uint32_t FindLoaded(vela::PPCContext& ctx, uint8_t* base, uint32_t name) {
  ctx.r3.u64 = name;
  CallA(ctx, base, kResourceFindByName, addr::Texture_LoadNamed);
  const uint32_t found = ctx.r3.u32;
  if (found != 0) {
    vela::Store32(base, found + kResourceRefCount, vela::Load32(base, found + kResourceRefCount) + 1);
  }
  return found;
}

// Loads the texture file of `path` (two tries) and links the result under the current resource group.
uint32_t LoadAndLink(vela::PPCContext& ctx, uint8_t* base, uint32_t path, uint32_t name) {
  constexpr uint32_t self = addr::Texture_LoadNamed;
  ctx.r3.u64 = path;
  ctx.r4.u64 = name;
  CallA(ctx, base, addr::TextureFile_Load, self);
  uint32_t texture = ctx.r3.u32;
  if (texture == 0) {
    ctx.r3.u64 = path;
    ctx.r4.u64 = name;
    CallA(ctx, base, addr::TextureFile_LoadAgain, self);
    texture = ctx.r3.u32;
  }
  if (texture == 0) return 0;
  ctx.r3.u64 = vela::Load32(base, GA(kCurrentResourceGroup));
  ctx.r4.u64 = texture;
  CallA(ctx, base, kResourceSetParent, self);
  const int32_t count = WrapSub(vela::LoadS32(base, texture + kResourceRefCount), 1);
  vela::Store32(base, texture + kResourceRefCount, uint32_t(count));
  if (count == 0) {
    // No group kept a reference: the texture is gone and must not be handed out.
    ctx.r3.u64 = texture;
    CallA(ctx, base, kResourceDestroy, self);
    return 0;
  }
  return texture;
}

}  // namespace texture_load_detail

namespace tld = texture_load_detail;

// Texture_LoadNamed(name): the loaded texture of that name with one more reference, else a texture loaded
// from the name's file, else from the file with the second-try suffix; 0 when none can be had.
PPC_FUNC(Texture_LoadNamed) {
  const uint32_t name = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, tld::kNamePathBuffer);
  const uint32_t path = frame.Local(0);
  const uint32_t prefix_length = eng::GuestStrLen(base, GA(tld::kPathPrefix), tld::kPathPrefixBytes);
  const uint32_t name_length = eng::GuestStrLen(base, name);
  const uint32_t suffix_length = eng::GuestStrLen(base, GA(tld::kSecondTrySuffix));
  if (uint64_t(prefix_length) + name_length + suffix_length >= tld::kNamePathBuffer) {
    ctx.r3.u64 = 0;  // the path would not fit the buffer
    return;
  }
  vela::GuestCopy(base, path, GA(tld::kPathPrefix), tld::kPathPrefixBytes);
  const uint32_t length = tld::Append(base, path, prefix_length, name);

  ctx.r3.u64 = path;
  CallA(ctx, base, tld::kPathBaseName, addr::Texture_LoadNamed);
  const uint32_t base_name = ctx.r3.u32;

  uint32_t texture = tld::FindLoaded(ctx, base, base_name);
  if (texture == 0) texture = tld::LoadAndLink(ctx, base, path, base_name);
  if (texture == 0) {
    tld::Append(base, path, length, GA(tld::kSecondTrySuffix));
    texture = tld::FindLoaded(ctx, base, base_name);
    if (texture == 0) texture = tld::LoadAndLink(ctx, base, path, base_name);
  }
  ctx.r3.u64 = texture;
}

// TextureFile_Load(path without suffix, resource name): opens the texture file, starts the texture stream
// parser over its bytes and loads the first texture chunk, stepping over chunks of type 0 before it.
PPC_FUNC(TextureFile_Load) {
  constexpr uint32_t self = addr::TextureFile_Load;
  const uint32_t path_in = ctx.r3.u32;
  const uint32_t name = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, tld::kFilePathBuffer + tld::kHandleRecord + tld::kChunkReader);
  const uint32_t path = frame.Local(0);
  const uint32_t handle = frame.Local(tld::kFilePathBuffer);
  const uint32_t reader = frame.Local(tld::kFilePathBuffer + tld::kHandleRecord);

  const uint32_t path_length = eng::GuestStrLen(base, path_in);
  const uint32_t suffix_length = eng::GuestStrLen(base, GA(tld::kFileSuffix));
  if (uint64_t(path_length) + suffix_length >= tld::kFilePathBuffer) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::GuestCopy(base, path, path_in, path_length);
  vela::Store8(base, path + path_length, 0);
  tld::Append(base, path, path_length, GA(tld::kFileSuffix));

  ctx.r3.u64 = handle;
  ctx.r4.u64 = path;
  ctx.r5.u64 = GA(tld::kOpenMode);
  CallA(ctx, base, tld::kFileOpen, self);
  if ((ctx.r3.u32 & 0xFF) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  auto close = [&] {
    ctx.r3.u64 = handle;
    ctx.r4.u64 = 1;
    CallA(ctx, base, tld::kFileClose, self);
  };

  ctx.r3.u64 = reader;
  ctx.r4.u64 = vela::Load32(base, handle + 4);
  ctx.r5.u64 = vela::Load32(base, handle + 8);
  CallA(ctx, base, tld::kParseTexture, self);
  if (ctx.r3.u32 == 0) {
    close();
    ctx.r3.u64 = 0;
    return;
  }

  uint32_t result = 0;
  for (;;) {
    ctx.r3.u64 = reader;
    CallA(ctx, base, tld::kChunkPeekWord, self);
    const uint32_t type = ctx.r3.u32;
    if (type == tld::kTextureChunk) {
      ctx.r3.u64 = reader;
      ctx.r4.u64 = 0;
      ctx.r5.u64 = name;
      CallA(ctx, base, tld::kChunkLoadChild, self);
      result = ctx.r3.u32;
      break;
    }
    if (type != 0) break;
    const uint32_t cursor = vela::Load32(base, reader + 4);
    const uint32_t end = vela::Load32(base, reader + 0) + vela::Load32(base, reader + 8);
    if (cursor >= end) break;
    ctx.r3.u64 = reader;
    CallA(ctx, base, tld::kChunkSkipBlock, self);
    // A chunk that does not move the cursor forward would be met again for ever.
    if (vela::Load32(base, reader + 4) <= cursor) break;
  }
  close();
  ctx.r3.u64 = result;
}

// A second entry to the same loader.
PPC_FUNC(TextureFile_LoadAgain) { TailA(ctx, base, addr::TextureFile_Load); }

}  // namespace guest
