// The resource streams: the signature "SG28XT03", the chunk walk and the chunk loaders of textures, shaders,
// animation clips and models. A reader is {base, cursor, size}; a chunk is {id, payload length, payload}.
// The stream comes from the game's files, so nothing here reads outside it: a stream shorter than its
// signature is refused unread, a chunk whose length runs past the stream's end ends the walk (the cursor goes
// to the end), a name that does not end inside its chunk is no name, and a texture or clip chunk too short
// for the record its size word claims is stepped over without being read.
#include <cstdint>

#include "guest/assets/models/models.h"
#include "guest/assets/resources/chunk_loaders.h"
#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/resources/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace chunk_loaders_detail {

constexpr uint32_t kReaderBase = 0, kReaderCursor = 4, kReaderSize = 8;
constexpr uint32_t kChunkHeader = 8;
constexpr uint32_t kSignature0 = 0x53473238u, kSignature1 = 0x58543033u;  // "SG28" "XT03"
constexpr uint32_t kSignatureSize = 8;

// The bytes from the cursor to the stream's end, or 0 when the cursor is not inside the stream (before its
// base included).
uint32_t Remaining(const uint8_t* base, uint32_t reader) {
  const int32_t size = vela::LoadS32(base, reader + kReaderSize);
  const uint32_t offset = vela::Load32(base, reader + kReaderCursor) - vela::Load32(base, reader + kReaderBase);
  return size > 0 && offset < uint32_t(size) ? uint32_t(size) - offset : 0;
}

void EndWalk(uint8_t* base, uint32_t reader) {
  const int32_t size = vela::LoadS32(base, reader + kReaderSize);
  vela::Store32(base, reader + kReaderCursor, vela::Load32(base, reader + kReaderBase) + uint32_t(size > 0 ? size : 0));
}

// The payload length of the chunk at the cursor when the whole chunk lies inside the stream; otherwise the
// cursor goes to the stream's end and the result is false.
bool WholeChunk(uint8_t* base, uint32_t reader, uint32_t& length) {
  const uint32_t remaining = Remaining(base, reader);
  if (remaining >= kChunkHeader) {
    length = vela::Load32(base, vela::Load32(base, reader + kReaderCursor) + 4);
    if (length <= remaining - kChunkHeader) return true;
  }
  EndWalk(base, reader);
  return false;
}

// Where a chunk keeps its name: the payload's second word on for textures, shaders, models and the named
// chunks of id 9, past the clip's header for clips; 0 for the ids that carry none.
uint32_t NameOffset(uint32_t id) {
  switch (id) {
    case 3:
    case 4:
    case 6:
    case 9:
      return 12;
    case 5:
      return 28;
    default:
      return 0;
  }
}

// The bytes of the chunk at the cursor that lie inside the stream: its header and payload, cut at the
// stream's end (only what is left of the stream when the length word itself is not inside).
uint32_t ChunkBytes(const uint8_t* base, uint32_t reader) {
  const uint32_t remaining = Remaining(base, reader);
  if (remaining < kChunkHeader) return remaining;
  const uint32_t length = vela::Load32(base, vela::Load32(base, reader + kReaderCursor) + 4);
  return length <= remaining - kChunkHeader ? kChunkHeader + length : remaining;
}

// Steps past the header of the chunk at the cursor onto its payload when the chunk is whole and the record
// there fits it: its size word lies inside the payload and claims no more than the payload holds. A chunk
// past the stream's end ends the walk; a record that does not fit is stepped over with its chunk. False in
// both cases, with nothing read past the chunk.
bool EnterSizedRecord(uint8_t* base, uint32_t reader) {
  uint32_t length = 0;
  if (!WholeChunk(base, reader, length)) return false;
  const uint32_t payload = vela::Load32(base, reader + kReaderCursor) + kChunkHeader;
  if (length < 4 || vela::Load32(base, payload) > length) {
    vela::Store32(base, reader + kReaderCursor, payload + length);
    return false;
  }
  vela::Store32(base, reader + kReaderCursor, payload);
  return true;
}

// A chunk loader of the parsed kinds: the kind's parser reads the payload and gives a record with its
// creator's reference; linked under a group, the group's reference replaces the creator's.
struct ParsedKind {
  uint32_t self, parser, set_parent;
  void (*drop_creator)(uint8_t* base, Caller& call, uint32_t record);
};

void DropShaderCreator(uint8_t*, Caller& call, uint32_t shader) { call(addr::Material_Release, {shader}); }
void DropModelCreator(uint8_t* base, Caller& call, uint32_t model) {
  if (resources::DropReference(base, model + resources::kMemberCount)) call(addr::Model_Destroy, {model});
}

constexpr ParsedKind kShaderChunk{addr::ChunkReader_LoadMaterial, addr::Material_Parse, addr::Material_SetParent,
                                  &DropShaderCreator};
constexpr ParsedKind kModelChunk{addr::ChunkReader_LoadModel, addr::Model_Parse, addr::Model_SetParent,
                                 &DropModelCreator};

void LoadParsed(vela::PPCContext& ctx, uint8_t* base, const ParsedKind& kind) {
  Caller call(ctx, base, kind.self);
  const uint32_t reader = ctx.r3.u32, group = ctx.r4.u32;
  uint32_t length = 0;
  // A chunk that runs past the stream's end is not handed to the parser: the walk ends there.
  if (!WholeChunk(base, reader, length)) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, reader + kReaderCursor, vela::Load32(base, reader + kReaderCursor) + kChunkHeader);
  const uint32_t record = call(kind.parser, {group, reader + kReaderCursor});
  if (record != 0 && group != 0) {
    call(kind.set_parent, {group, record});
    kind.drop_creator(base, call, record);
  }
  ctx.r3.u64 = record;
}

}  // namespace chunk_loaders_detail

PPC_FUNC(ParseTexture) {
  using namespace chunk_loaders_detail;
  const uint32_t reader = ctx.r3.u32, stream = ctx.r4.u32, size = ctx.r5.u32;
  vela::Store32(base, reader + kReaderBase, stream);
  vela::Store32(base, reader + kReaderCursor, stream + kSignatureSize);
  vela::Store32(base, reader + kReaderSize, size);
  // A stream shorter than its signature is refused without a read past its end.
  const bool whole = int32_t(size) >= int32_t(kSignatureSize);
  ctx.r3.u64 = whole && vela::Load32(base, stream) == kSignature0 && vela::Load32(base, stream + 4) == kSignature1;
}

PPC_FUNC(ChunkReader_PeekWord) {
  using namespace chunk_loaders_detail;
  // The id is read only when a whole word of it lies inside the stream.
  const uint32_t reader = ctx.r3.u32;
  ctx.r3.u64 = Remaining(base, reader) >= 4 ? vela::Load32(base, vela::Load32(base, reader + kReaderCursor)) : 0;
}

PPC_FUNC(ChunkReader_PeekName) {
  using namespace chunk_loaders_detail;
  Caller call(ctx, base, addr::ChunkReader_PeekName);
  const uint32_t reader = ctx.r3.u32;
  const uint32_t offset = NameOffset(call(addr::ChunkReader_PeekWord, {reader}));
  const uint32_t bytes = ChunkBytes(base, reader), chunk = vela::Load32(base, reader + kReaderCursor);
  ctx.r3.u64 = 0;
  if (offset == 0) return;
  // The name's address only when its NUL lies inside the chunk and the stream, since the callers read it.
  for (uint32_t at = offset; at < bytes; ++at) {
    if (vela::Load8(base, chunk + at) == 0) {
      ctx.r3.u64 = chunk + offset;
      return;
    }
  }
}

PPC_FUNC(ChunkReader_SkipBlock) {
  using namespace chunk_loaders_detail;
  const uint32_t reader = ctx.r3.u32;
  uint32_t length = 0;
  if (WholeChunk(base, reader, length)) {
    const uint32_t cursor = vela::Load32(base, reader + kReaderCursor);
    vela::Store32(base, reader + kReaderCursor, cursor + kChunkHeader + length);
  }
  ctx.r3.u64 = vela::Load32(base, reader + kReaderCursor);
}

namespace chunk_loaders_detail {

// The texture creator a texture record goes to: Texture_Create, or Texture_CreateEx with its two further
// words.
struct TextureCreator {
  uint32_t routine, extra0 = 0, extra1 = 0;
  bool with_extras = false;
};

uint32_t ReadTextureRecord(Caller& call, uint8_t* base, uint32_t group, uint32_t cursor_word,
                           uint32_t override_name, const TextureCreator& creator) {
  using namespace resources;
  const uint32_t start = vela::Load32(base, cursor_word);
  const uint32_t record_size = vela::Load32(base, start);
  const uint32_t end = start + record_size;
  const auto give_up = [&] {
    vela::Store32(base, cursor_word, end);
    return 0u;
  };

  // The stored name, its NUL, the four format bytes and the size words after the padding all lie inside the
  // record; a record that does not hold them is stepped over unread.
  const uint32_t stored_name = start + 4;
  uint32_t name_end = stored_name;
  while (name_end - start < record_size && vela::Load8(base, name_end) != 0) ++name_end;
  const uint32_t formats = name_end + 1;
  const uint32_t sizes = (formats + 4 + 3) & ~3u;
  if (name_end - start >= record_size || uint64_t(sizes) + 4 > uint64_t(start) + record_size) return give_up();
  const uint32_t name = override_name != 0 ? override_name : stored_name;
  vela::Store32(base, cursor_word, formats);
  // Already loaded there: neither returned nor referenced.
  if (group != 0 && call(addr::Resource_FindChildByName, {group, name}) != 0) return give_up();
  const uint8_t format0 = vela::Load8(base, formats), format1 = vela::Load8(base, formats + 1);
  const uint8_t format2 = vela::Load8(base, formats + 2), format3 = vela::Load8(base, formats + 3);
  const uint16_t width = vela::Load16(base, sizes), height = vela::Load16(base, sizes + 2);
  vela::Store32(base, cursor_word, sizes + 4);
  const uint32_t texture =
      creator.with_extras
          ? call(creator.routine, {width, height, format0, format1, format2, name, creator.extra0, creator.extra1})
          : call(creator.routine, {width, height, format0, format1, format2, name});
  if (texture == 0) return give_up();  // no record could be made: nothing is written through it
  vela::Store8(base, texture + kTextureFormat, format3);
  call(addr::Texture_LoadImageData, {texture + kTextureHeader, cursor_word});
  return texture;
}

}  // namespace chunk_loaders_detail

namespace resources {

uint32_t Texture_ReadChunkEx(Caller& call, uint8_t* base, uint32_t group, uint32_t cursor_word,
                             uint32_t override_name, uint32_t extra0, uint32_t extra1) {
  return chunk_loaders_detail::ReadTextureRecord(call, base, group, cursor_word, override_name,
                                                 {addr::Texture_CreateEx, extra0, extra1, true});
}

uint32_t ChunkReader_LoadHierarchy(Caller& call, uint8_t* base, uint32_t reader) {
  using namespace chunk_loaders_detail;
  uint32_t length = 0;
  if (!WholeChunk(base, reader, length)) return 0;
  const uint32_t payload = vela::Load32(base, reader + kReaderCursor) + kChunkHeader;
  if (length < 4) {
    vela::Store32(base, reader + kReaderCursor, payload + length);
    return 0;
  }
  vela::Store32(base, reader + kReaderCursor, payload);
  return call(addr::Hierarchy_Read, {reader + kReaderCursor});
}

}  // namespace resources

// r3 = reader: the hierarchy of the chunk at its cursor, or 0.
PPC_FUNC(ChunkReader_LoadHierarchy) {
  Caller call(ctx, base, addr::ChunkReader_LoadHierarchy);
  ctx.r3.u64 = resources::ChunkReader_LoadHierarchy(call, base, ctx.r3.u32);
}

PPC_FUNC(Texture_ReadChunk) {
  Caller call(ctx, base, addr::Texture_ReadChunk);
  ctx.r3.u64 = chunk_loaders_detail::ReadTextureRecord(call, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32,
                                                       {addr::Texture_Create});
}

PPC_FUNC(ChunkReader_LoadChild) {
  using namespace resources;
  using namespace chunk_loaders_detail;
  Caller call(ctx, base, addr::ChunkReader_LoadChild);
  const uint32_t reader = ctx.r3.u32, parent = ctx.r4.u32, override_name = ctx.r5.u32;
  if (!EnterSizedRecord(base, reader)) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t texture = call(addr::Texture_ReadChunk, {parent, reader + kReaderCursor, override_name});
  if (texture != 0 && parent != 0) {
    call(addr::Resource_SetParent, {parent, texture});
    if (DropReference(base, texture + kTextureCount)) call(addr::Resource_Destroy, {texture});
  }
  ctx.r3.u64 = texture;
}

PPC_FUNC(ChunkReader_LoadMaterial) {
  chunk_loaders_detail::LoadParsed(ctx, base, chunk_loaders_detail::kShaderChunk);
}

PPC_FUNC(ChunkReader_LoadAnimClip) {
  using namespace resources;
  using namespace chunk_loaders_detail;
  Caller call(ctx, base, addr::ChunkReader_LoadAnimClip);
  const uint32_t reader = ctx.r3.u32, group = ctx.r4.u32;
  if (!EnterSizedRecord(base, reader)) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t clip = models::AnimClip_Read(call, base, group, reader + kReaderCursor);
  // Linked under a group, the group's reference replaces the creator's. Without a group the clip keeps its
  // creation reference for the caller: dropping it there would destroy the clip the loader hands back.
  if (clip != 0 && group != 0) {
    call(addr::Animation_SetParent, {group, clip});
    if (DropReference(base, clip + kMemberCount)) call(addr::Animation_Destroy, {clip});
  }
  ctx.r3.u64 = clip;
}

PPC_FUNC(ChunkReader_LoadModel) { chunk_loaders_detail::LoadParsed(ctx, base, chunk_loaders_detail::kModelChunk); }

PPC_FUNC(Stream_WriteVec3) {
  using namespace chunk_loaders_detail;
  Caller call(ctx, base, addr::Stream_WriteVec3);
  const uint32_t source = ctx.r3.u32, sink = ctx.r4.u32;
  const uint32_t writer = resources::StreamFloatWriter(base);
  for (uint32_t lane = 0; lane < 3; ++lane) {
    ctx.f1.f64 = double(vela::LoadFloat(base, source + 4 * lane));
    call.At(writer, {sink});
  }
}

}  // namespace guest
