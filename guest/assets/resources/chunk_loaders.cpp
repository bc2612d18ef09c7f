// The chunk walk of the resource streams and the texture chunk loader. A reader is {base, cursor, size}; a
// chunk is {id, payload length, payload}. The stream comes from the game's files, so nothing here reads
// outside it: a chunk whose length runs past the stream's end ends the walk (the cursor goes to the end),
// and a texture chunk too short for its record is stepped over without being read.
#include <cstdint>

#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/resources/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace chunk_loaders_detail {

constexpr uint32_t kReaderBase = 0, kReaderCursor = 4, kReaderSize = 8;
constexpr uint32_t kChunkHeader = 8;
constexpr uint32_t kStreamWriters = 0x83B738F8u, kFloatWriter = 8;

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

}  // namespace chunk_loaders_detail

PPC_FUNC(ChunkReader_PeekWord) {
  using namespace chunk_loaders_detail;
  // The id is read only when a whole word of it lies inside the stream.
  const uint32_t reader = ctx.r3.u32;
  ctx.r3.u64 = Remaining(base, reader) >= 4 ? vela::Load32(base, vela::Load32(base, reader + kReaderCursor)) : 0;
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

PPC_FUNC(Texture_ReadChunk) {
  using namespace resources;
  Caller call(ctx, base, addr::Texture_ReadChunk);
  const uint32_t group = ctx.r3.u32, cursor_word = ctx.r4.u32, override_name = ctx.r5.u32;
  const uint32_t start = vela::Load32(base, cursor_word);
  const uint32_t record_size = vela::Load32(base, start);
  const uint32_t end = start + record_size;
  const auto give_up = [&] {
    vela::Store32(base, cursor_word, end);
    ctx.r3.u64 = 0;
  };

  // The stored name, its NUL, the four format bytes and the size words after the padding all lie inside the
  // record; a record that does not hold them is stepped over unread.
  const uint32_t stored_name = start + 4;
  uint32_t name_end = stored_name;
  while (name_end - start < record_size && vela::Load8(base, name_end) != 0) ++name_end;
  const uint32_t formats = name_end + 1;
  const uint32_t sizes = (formats + 4 + 3) & ~3u;
  if (name_end - start >= record_size || uint64_t(sizes) + 4 > uint64_t(start) + record_size) {
    give_up();
    return;
  }
  const uint32_t name = override_name != 0 ? override_name : stored_name;
  vela::Store32(base, cursor_word, formats);
  if (group != 0 && call(addr::Resource_FindChildByName, {group, name}) != 0) {
    give_up();  // already loaded there: neither returned nor referenced
    return;
  }
  const uint8_t format0 = vela::Load8(base, formats), format1 = vela::Load8(base, formats + 1);
  const uint8_t format2 = vela::Load8(base, formats + 2), format3 = vela::Load8(base, formats + 3);
  const uint16_t width = vela::Load16(base, sizes), height = vela::Load16(base, sizes + 2);
  vela::Store32(base, cursor_word, sizes + 4);
  const uint32_t texture = call(addr::Texture_Create, {width, height, format0, format1, format2, name});
  if (texture == 0) {
    give_up();  // no record could be made: nothing is written through it
    return;
  }
  vela::Store8(base, texture + kTextureFormat, format3);
  call(addr::Texture_LoadImageData, {texture + kTextureHeader, cursor_word});
  ctx.r3.u64 = texture;
}

PPC_FUNC(ChunkReader_LoadChild) {
  using namespace resources;
  using namespace chunk_loaders_detail;
  Caller call(ctx, base, addr::ChunkReader_LoadChild);
  const uint32_t reader = ctx.r3.u32, parent = ctx.r4.u32, override_name = ctx.r5.u32;
  uint32_t length = 0;
  if (!WholeChunk(base, reader, length)) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t chunk = vela::Load32(base, reader + kReaderCursor);
  const uint32_t payload = chunk + kChunkHeader;
  // The record's size word must fit the payload and the record must fit the chunk; otherwise the chunk is
  // stepped over as one that holds no texture.
  if (length < 4 || vela::Load32(base, payload) > length) {
    vela::Store32(base, reader + kReaderCursor, payload + length);
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, reader + kReaderCursor, payload);
  const uint32_t texture = call(addr::Texture_ReadChunk, {parent, reader + kReaderCursor, override_name});
  if (texture != 0 && parent != 0) {
    call(addr::Resource_SetParent, {parent, texture});
    if (DropReference(base, texture + kTextureCount)) call(addr::Resource_Destroy, {texture});
  }
  ctx.r3.u64 = texture;
}

PPC_FUNC(Stream_WriteVec3) {
  using namespace chunk_loaders_detail;
  Caller call(ctx, base, addr::Stream_WriteVec3);
  const uint32_t source = ctx.r3.u32, sink = ctx.r4.u32;
  const uint32_t writer = vela::Load32(base, GA(kStreamWriters) + kFloatWriter);
  for (uint32_t lane = 0; lane < 3; ++lane) {
    ctx.f1.f64 = double(vela::LoadFloat(base, source + 4 * lane));
    call.At(writer, {sink});
  }
}

}  // namespace guest
