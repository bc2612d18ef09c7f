// The chunk walk of a resource stream on any bytes: the stream (the input after its first byte) lies in a heap
// block that ends against an inaccessible page. It is opened with ParseTexture (when bit 1 of the first byte
// is set; the walk then starts after the signature whatever the answer) and the dispatchers' walk runs over
// it: each chunk's name taken with ChunkReader_PeekName, texture chunks to ChunkReader_LoadChild (or, when bit 2
// of the first byte is set, whole texture records to Texture_ReadChunkEx), shader and model chunks to their
// loaders, clip chunks to ChunkReader_LoadAnimClip (with the model side's clip reader), hierarchy chunks to
// ChunkReader_LoadHierarchy (whose reader stand-in takes the bones' matrices with ChunkReader_ReadMatrix43), into a group that already holds a texture named "dup" (or into no group when
// the input's first byte is odd), every other chunk stepped over, until the id at the cursor is 0. The
// texture creator, the pixel reader, the shader and model parsers, the linking of textures, the shader
// release and the allocator's two entries are stood in for here.
// Properties: nothing is read outside the stream or the records (the guarded pages stop the run); the
// signature is accepted exactly when the stream starts with it; the walk ends within one step per eight bytes
// of stream; the cursor stays inside the stream; every name PeekName gives and every name the creator gets
// ends inside the stream; the pixel reader and the parsers start inside the stream, the parsers on a whole
// chunk; a clip is made only from a record that lies whole inside its chunk; each record made is held once (by the group, or by the caller without a group); "dup" is never made
// under the group; the stream is unchanged.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/assets/resources/chunk_loaders.h"
#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/resources/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;
namespace res = guest::resources;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x01000000u;
constexpr uint32_t kTreePage = 0x00D00000u;  // the reader, the group and its texture
constexpr uint32_t kReader = kTreePage, kGroup = kTreePage + 0x100u, kExisting = kTreePage + 0x200u;
constexpr uint32_t kAllocatorTable = kTreePage + 0x400u;
constexpr uint32_t kAllocRoutine = 0x82FF0000u, kFreeRoutine = 0x82FF0010u;
constexpr uint32_t kStreamLimit = 0x100000u;

GuardedHeap g_heap(kHeapBase, kHeapSpan);

struct Run {
  uint32_t stream = 0, size = 0;
  bool with_group = false, extended = false;
  uint32_t made = 0;
  std::vector<uint32_t> textures;
};
Run g_run;

bool InStream(uint32_t address) { return address - g_run.stream <= g_run.size; }

uint32_t CreateTexture(uint8_t* base, uint32_t name_address) {
  const std::string name = TextInside(base, name_address, g_run.stream, g_run.size);
  std::string folded = name;
  for (char& c : folded) c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
  FUZZ_CHECK(!(g_run.with_group && folded == "dup"));
  const uint32_t t = g_heap.Alloc(uint32_t(res::kTextureName + name.size() + 1));
  FUZZ_CHECK(t != 0);
  vela::Store32(base, t, res::kTextureType);
  vela::Store32(base, t + res::kTextureCount, 1);
  vela::GuestWrite(base, t + res::kTextureName, name.c_str(), uint32_t(name.size() + 1));
  g_run.made = t;
  return t;
}
PPC_FUNC(CreateStandIn) {
  FUZZ_CHECK(!g_run.extended);
  ctx.r3.u64 = CreateTexture(base, ctx.r8.u32);
}
PPC_FUNC(CreateExStandIn) {
  FUZZ_CHECK(g_run.extended && ctx.r9.u32 == 0x1234u && ctx.r10.u32 == 0x5678u);
  ctx.r3.u64 = CreateTexture(base, ctx.r8.u32);
}
PPC_FUNC(LoadImageStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == g_run.made + res::kTextureHeader && ctx.r4.u32 == kReader + 4);
  const uint32_t cursor = vela::Load32(base, ctx.r4.u32);
  FUZZ_CHECK(InStream(cursor));
  // One byte per texel, as far as the stream goes.
  const uint32_t texels = uint32_t(vela::Load16(base, cursor - 4)) * vela::Load16(base, cursor - 2);
  const uint32_t left = g_run.stream + g_run.size - cursor;
  vela::Store32(base, ctx.r4.u32, cursor + (texels < left ? texels : left));
}
PPC_FUNC(SetParentStandIn) {
  FUZZ_CHECK(g_run.with_group && ctx.r3.u32 == kGroup && ctx.r4.u32 == g_run.made);
  vela::Store32(base, ctx.r4.u32 + res::kTextureCount, vela::Load32(base, ctx.r4.u32 + res::kTextureCount) + 1);
}
// The shader and model parsers: the payload must lie whole inside the stream; each reads it all and makes a
// record of count 1 unless the payload's last byte is odd.
uint32_t ParseStandIn(uint8_t* base, uint32_t cursor_word, uint32_t count) {
  FUZZ_CHECK(cursor_word == kReader + 4);
  const uint32_t payload = vela::Load32(base, cursor_word);
  FUZZ_CHECK(payload - 8 - g_run.stream <= g_run.size);
  const uint32_t length = vela::Load32(base, payload - 4);
  FUZZ_CHECK(uint64_t(payload) + length <= uint64_t(g_run.stream) + g_run.size);
  vela::Store32(base, cursor_word, payload + length);
  if (length != 0 && (vela::Load8(base, payload + length - 1) & 1) != 0) return 0;
  const uint32_t record = g_heap.Alloc(0x200);
  FUZZ_CHECK(record != 0);
  vela::Store32(base, record + count, 1);
  g_run.made = record;
  return record;
}
PPC_FUNC(MaterialParseStandIn) { ctx.r3.u64 = ParseStandIn(base, ctx.r4.u32, res::kShaderCount); }
PPC_FUNC(ModelParseStandIn) { ctx.r3.u64 = ParseStandIn(base, ctx.r4.u32, res::kMemberCount); }
PPC_FUNC(MaterialReleaseStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == g_run.made);
  FUZZ_CHECK(!res::DropReference(base, ctx.r3.u32 + res::kShaderCount));
}
// The clip reader's block: it must hold the clip, and a clip is made only from a record inside the stream.
PPC_FUNC(AllocStandIn) {
  FUZZ_CHECK(ctx.r4.u32 == 16);
  const uint32_t cursor = vela::Load32(base, kReader + 4);
  FUZZ_CHECK(InStream(cursor));
  ctx.r3.u64 = ctx.r3.u32 <= 0x01000000u ? g_heap.Alloc(ctx.r3.u32 == 0 ? 1 : ctx.r3.u32) : 0;
  g_run.made = ctx.r3.u32;
}
// The hierarchy reader: its payload lies whole inside the stream and holds the bone count; the stand-in
// takes as many matrices as the payload holds and steps over the rest.
PPC_FUNC(HierarchyReadStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == kReader + 4);
  const uint32_t payload = vela::Load32(base, ctx.r3.u32);
  FUZZ_CHECK(payload - 8 - g_run.stream <= g_run.size);
  const uint32_t length = vela::Load32(base, payload - 4);
  FUZZ_CHECK(length >= 4 && uint64_t(payload) + length <= uint64_t(g_run.stream) + g_run.size);
  const uint32_t bones = vela::Load32(base, payload);
  vela::Store32(base, ctx.r3.u32, payload + 4);
  const uint32_t scratch = kTreePage + 0x800u;
  for (uint32_t i = 0; i < bones && 4 + 48 * uint64_t(i + 1) <= length; ++i) {
    res::ChunkReader_ReadMatrix43(base, scratch, ctx.r3.u32);
  }
  FUZZ_CHECK(vela::Load32(base, ctx.r3.u32) <= payload + length);
  vela::Store32(base, ctx.r3.u32, payload + length);
  ctx.r3.u64 = 0;
}
PPC_FUNC(FreeMemoryStandIn) { FUZZ_CHECK(false); }  // nothing made here is destroyed
PPC_FUNC(ModelDestroyStandIn) { FUZZ_CHECK(false); }
PPC_FUNC(ClipDestroyStandIn) { FUZZ_CHECK(false); }
PPC_FUNC(FreeStandIn) { FUZZ_CHECK(false); }

void Prepare(uint8_t* base) {
  OpenGuest(kTreePage, kGuestPage);
  OpenGuest(res::kResourceAllocator & ~(kGuestPage - 1), kGuestPage);
  InstallRoutines(guest::routine_lists::assets_resources);
  Place({
      {addr::Texture_Create, &CreateStandIn},
      {addr::Texture_CreateEx, &CreateExStandIn},
      {addr::Hierarchy_Read, &HierarchyReadStandIn},
      {addr::Texture_LoadImageData, &LoadImageStandIn},
      {addr::Resource_SetParent, &SetParentStandIn},
      {addr::Texture_FreeMemory, &FreeMemoryStandIn},
      {addr::Material_Parse, &MaterialParseStandIn},
      {addr::Model_Parse, &ModelParseStandIn},
      {addr::Material_Release, &MaterialReleaseStandIn},
      {addr::Model_Destroy, &ModelDestroyStandIn},
      {addr::Animation_Destroy, &ClipDestroyStandIn},
      {kAllocRoutine, &AllocStandIn},
      {kFreeRoutine, &FreeStandIn},
  });
  vela::Store32(base, res::kResourceAllocator, kAllocatorTable);
  vela::Store32(base, kAllocatorTable, kAllocRoutine);
  vela::Store32(base, kAllocatorTable + 4, kFreeRoutine);
}

uint32_t Call(uint32_t target, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) {
  vela::PPCContext ctx{};
  ctx.r3.u64 = r3;
  ctx.r4.u64 = r4;
  ctx.r5.u64 = r5;
  CallGuest(ctx, target);
  return ctx.r3.u32;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < 1 || size - 1 > kStreamLimit) return 0;
  g_run = Run{};
  g_run.with_group = (data[0] & 1) == 0;
  g_run.extended = (data[0] & 4) != 0;
  g_run.size = uint32_t(size - 1);
  g_run.stream = g_heap.Alloc(g_run.size == 0 ? 1 : g_run.size);
  FUZZ_CHECK(g_run.stream != 0);
  if (g_run.size == 0) g_run.stream += 1;  // an empty stream right against the guard page
  if (g_run.size) std::memcpy(base + g_run.stream, data + 1, g_run.size);

  ZeroGuest(kTreePage, kGuestPage);
  vela::Store32(base, kAllocatorTable, kAllocRoutine);
  vela::Store32(base, kAllocatorTable + 4, kFreeRoutine);
  vela::Store32(base, kGroup, res::kGroupType);
  vela::Store32(base, kExisting, res::kTextureType);
  vela::Store32(base, kExisting + res::kTextureCount, 1);
  vela::GuestWrite(base, kExisting + res::kTextureName, "DUP", 4);
  const uint32_t node = kExisting + res::kTextureNode, list = kGroup + res::kTextureList;
  vela::Store32(base, node + res::kNodeOwner, list);
  vela::Store32(base, list + res::kListFirst, node);
  vela::Store32(base, list + res::kListLast, node);
  vela::Store32(base, list + res::kListCount, 1);
  vela::Store32(base, kReader, g_run.stream);
  vela::Store32(base, kReader + 4, g_run.stream);
  vela::Store32(base, kReader + 8, g_run.size);

  if ((data[0] & 2) != 0) {
    static constexpr uint8_t kSignature[8] = {'S', 'G', '2', '8', 'X', 'T', '0', '3'};
    const bool signed_stream = g_run.size >= 8 && std::memcmp(data + 1, kSignature, 8) == 0;
    FUZZ_CHECK(Call(addr::ParseTexture, kReader, g_run.stream, g_run.size) == (signed_stream ? 1u : 0u));
    FUZZ_CHECK(vela::Load32(base, kReader + 4) == g_run.stream + 8);
    if (g_run.size < 8) {
      // The cursor lies past the end of so short a stream: the walk finds nothing.
      FUZZ_CHECK(Call(addr::ChunkReader_PeekWord, kReader) == 0);
      FUZZ_CHECK(Call(addr::ChunkReader_PeekName, kReader) == 0);
      g_heap.Reset();
      return 0;
    }
  }

  const uint32_t group = g_run.with_group ? kGroup : 0;
  uint32_t steps = 0;
  for (;;) {
    const uint32_t id = Call(addr::ChunkReader_PeekWord, kReader);
    FUZZ_CHECK(InStream(vela::Load32(base, kReader + 4)));
    if (id == 0) break;
    FUZZ_CHECK(++steps <= g_run.size / 8 + 1);
    const uint32_t name = Call(addr::ChunkReader_PeekName, kReader);
    if (name != 0) TextInside(base, name, g_run.stream, g_run.size);
    g_run.made = 0;
    if (id == 3 && g_run.extended) {
      // A dispatcher of its own: only a record that lies whole inside a whole chunk is read.
      const uint32_t chunk = vela::Load32(base, kReader + 4), left = g_run.stream + g_run.size - chunk;
      const uint32_t length = left >= 8 ? vela::Load32(base, chunk + 4) : 0;
      if (left < 8 || length > left - 8 || length < 4 || vela::Load32(base, chunk + 8) > length) {
        Call(addr::ChunkReader_SkipBlock, kReader);
        continue;
      }
      vela::Store32(base, kReader + 4, chunk + 8);
      vela::PPCContext ctx{};
      guest::Caller call(ctx, base, addr::Texture_ReadChunk);
      const uint32_t t = res::Texture_ReadChunkEx(call, base, group, kReader + 4, 0, 0x1234u, 0x5678u);
      FUZZ_CHECK(t == g_run.made);
      if (t != 0) g_run.textures.push_back(t);
      vela::Store32(base, kReader + 4, chunk + 8 + length);
    } else if (id == 2) {
      vela::PPCContext ctx{};
      guest::Caller call(ctx, base, addr::ChunkReader_LoadChild);
      FUZZ_CHECK(res::ChunkReader_LoadHierarchy(call, base, kReader) == 0);
    } else if (id == 3) {
      const uint32_t t = Call(addr::ChunkReader_LoadChild, kReader, group, 0);
      FUZZ_CHECK(t == g_run.made);
      if (t != 0) {
        FUZZ_CHECK(vela::Load32(base, t + res::kTextureCount) == 1);
        g_run.textures.push_back(t);
      }
    } else if (id == 4 || id == 6) {
      const bool shader = id == 4;
      const uint32_t r = Call(shader ? addr::ChunkReader_LoadMaterial : addr::ChunkReader_LoadModel, kReader, group);
      FUZZ_CHECK(r == g_run.made);
      if (r != 0) {
        const uint32_t node = r + (shader ? res::kShaderNode : res::kMemberNode);
        FUZZ_CHECK(vela::Load32(base, r + (shader ? res::kShaderCount : res::kMemberCount)) == 1);
        FUZZ_CHECK(vela::Load32(base, node + res::kNodeOwner) ==
                   (group != 0 ? group + (shader ? res::kShaderList : res::kModelList) : 0u));
      }
    } else if (id == 5) {
      const uint32_t chunk = vela::Load32(base, kReader + 4);
      const uint32_t clip = Call(addr::ChunkReader_LoadAnimClip, kReader, group);
      FUZZ_CHECK(clip == g_run.made);
      if (clip != 0) {
        // The record lay whole inside its chunk, which lay whole inside the stream.
        const uint32_t length = vela::Load32(base, chunk + 4);
        FUZZ_CHECK(uint64_t(chunk) + 8 + length <= uint64_t(g_run.stream) + g_run.size);
        FUZZ_CHECK(vela::Load32(base, chunk + 8) <= length);
        FUZZ_CHECK(vela::Load32(base, clip + res::kMemberCount) == 1);
        FUZZ_CHECK(vela::Load32(base, clip + res::kMemberNode + res::kNodeOwner) ==
                   (group != 0 ? group + res::kAnimClipList : 0u));
      }
    } else {
      Call(addr::ChunkReader_SkipBlock, kReader);
    }
    FUZZ_CHECK(InStream(vela::Load32(base, kReader + 4)));
  }
  FUZZ_CHECK(g_run.size == 0 || std::memcmp(base + g_run.stream, data + 1, g_run.size) == 0);
  FUZZ_CHECK(vela::Load32(base, kExisting + res::kTextureCount) == 1);
  g_heap.Reset();
  return 0;
}
