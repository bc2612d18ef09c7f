// The chunk walk of a resource stream on any bytes: the stream (the input after its first byte) lies in a heap
// block that ends against an inaccessible page. It is opened with ParseTexture (when bit 1 of the first byte
// is set; the walk then starts after the signature whatever the answer) and the dispatchers' walk runs over
// it: each chunk's name taken with ChunkReader_PeekName, texture chunks to ChunkReader_LoadChild, shader and
// model chunks to their loaders, into a group that already holds a texture named "dup" (or into no group when
// the input's first byte is odd), every other chunk stepped over, until the id at the cursor is 0. The
// texture creator, the pixel reader, the shader and model parsers, the linking of textures, the shader
// release and the allocator's free entry are stood in for here.
// Properties: nothing is read outside the stream or the records (the guarded pages stop the run); the
// signature is accepted exactly when the stream starts with it; the walk ends within one step per eight bytes
// of stream; the cursor stays inside the stream; every name PeekName gives and every name the creator gets
// ends inside the stream; the pixel reader and the parsers start inside the stream, the parsers on a whole
// chunk; each record made is held once (by the group, or by the caller without a group); "dup" is never made
// under the group; the stream is unchanged.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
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
constexpr uint32_t kFreeRoutine = 0x82FF0010u;
constexpr uint32_t kStreamLimit = 0x100000u;

GuardedHeap g_heap(kHeapBase, kHeapSpan);

struct Run {
  uint32_t stream = 0, size = 0;
  bool with_group = false;
  uint32_t made = 0;
  std::vector<uint32_t> textures;
};
Run g_run;

bool InStream(uint32_t address) { return address - g_run.stream <= g_run.size; }

PPC_FUNC(CreateStandIn) {
  const std::string name = TextInside(base, ctx.r8.u32, g_run.stream, g_run.size);
  std::string folded = name;
  for (char& c : folded) c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
  FUZZ_CHECK(!(g_run.with_group && folded == "dup"));
  const uint32_t t = g_heap.Alloc(uint32_t(res::kTextureName + name.size() + 1));
  FUZZ_CHECK(t != 0);
  vela::Store32(base, t, res::kTextureType);
  vela::Store32(base, t + res::kTextureCount, 1);
  vela::GuestWrite(base, t + res::kTextureName, name.c_str(), uint32_t(name.size() + 1));
  g_run.made = t;
  ctx.r3.u64 = t;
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
PPC_FUNC(FreeMemoryStandIn) { FUZZ_CHECK(false); }  // nothing made here is destroyed
PPC_FUNC(ModelDestroyStandIn) { FUZZ_CHECK(false); }
PPC_FUNC(FreeStandIn) { FUZZ_CHECK(false); }

void Prepare(uint8_t* base) {
  OpenGuest(kTreePage, kGuestPage);
  OpenGuest(res::kResourceAllocator & ~(kGuestPage - 1), kGuestPage);
  InstallRoutines(guest::routine_lists::assets_resources);
  Place({
      {addr::Texture_Create, &CreateStandIn},
      {addr::Texture_LoadImageData, &LoadImageStandIn},
      {addr::Resource_SetParent, &SetParentStandIn},
      {addr::Texture_FreeMemory, &FreeMemoryStandIn},
      {addr::Material_Parse, &MaterialParseStandIn},
      {addr::Model_Parse, &ModelParseStandIn},
      {addr::Material_Release, &MaterialReleaseStandIn},
      {addr::Model_Destroy, &ModelDestroyStandIn},
      {kFreeRoutine, &FreeStandIn},
  });
  vela::Store32(base, res::kResourceAllocator, kAllocatorTable);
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
  g_run.size = uint32_t(size - 1);
  g_run.stream = g_heap.Alloc(g_run.size == 0 ? 1 : g_run.size);
  FUZZ_CHECK(g_run.stream != 0);
  if (g_run.size == 0) g_run.stream += 1;  // an empty stream right against the guard page
  if (g_run.size) std::memcpy(base + g_run.stream, data + 1, g_run.size);

  ZeroGuest(kTreePage, kGuestPage);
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
    if (id == 3) {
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
