// The model side's record readers on any bytes: the input's first byte chooses the reader (animation clip,
// shader, model, material block, extra geometry or a mesh's buffer upload), the rest is the record, laid in
// a heap block that ends against an inaccessible page. As the chunk loaders do, a record whose size word
// claims more than the bytes there is not handed to its reader. The allocator, the look-ups, the players,
// the texture and mesh routines and the Direct3D buffer routines are stood in for here; the shader kinds'
// read entry takes nothing.
// Properties: nothing is read or written outside the record and the blocks made for it (the guarded pages
// stop the run); the cursor ends inside the record or in the padding after it (at its end when nothing is
// made); a reader that returns 0 leaves no block live; every name handed to a callee ends inside the record;
// a record is never written; copies into a device buffer stay inside it, and both buffers are given back.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/assets/models/models.h"
#include "guest/assets/models/routines.h"
#include "guest/console/d3d/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;
namespace m = guest::models;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x04000000u;
constexpr uint32_t kTreePage = 0x00D00000u;
constexpr uint32_t kCursorWord = kTreePage, kAllocatorTable = kTreePage + 0x100u, kOwner = kTreePage + 0x200u;
constexpr uint32_t kGroup = kTreePage + 0x800u;
constexpr uint32_t kAllocRoutine = 0x82FF0000u, kFreeRoutine = 0x82FF0010u, kKindRoutine = 0x82FF0020u;
constexpr uint32_t kRecordLimit = 0x40000u;

GuardedHeap g_heap(kHeapBase, kHeapSpan);

struct Run {
  uint32_t record = 0, size = 0;
  uint32_t vertex_buffer = 0, index_buffer = 0;
};
Run g_run;

void CheckName(uint8_t* base, uint32_t name) { TextInside(base, name, g_run.record, g_run.size); }

PPC_FUNC(AllocStandIn) {
  FUZZ_CHECK(ctx.r4.u32 == 16);
  ctx.r3.u64 = ctx.r3.u32 <= 0x01000000u ? g_heap.Alloc(ctx.r3.u32 == 0 ? 1 : ctx.r3.u32) : 0;
}
PPC_FUNC(FreeStandIn) { FUZZ_CHECK(g_heap.Free(ctx.r3.u32)); }
PPC_FUNC(FindNothing) { ctx.r3.u64 = 0; }
PPC_FUNC(FindInGroup) {
  CheckName(base, ctx.r4.u32);
  ctx.r3.u64 = 0;
}
PPC_FUNC(FindByName) {
  CheckName(base, ctx.r3.u32);
  ctx.r3.u64 = 0;
}
// A texture or shader that the readers make as a placeholder: a block the run frees at its end.
PPC_FUNC(CreateTexture) {
  CheckName(base, ctx.r3.u32);
  const uint32_t texture = g_heap.Alloc(128);
  FUZZ_CHECK(texture != 0);
  vela::Store32(base, texture + m::kTextureCount, 1);
  ctx.r3.u64 = texture;
}
// Linking into the group takes a reference.
void TakeReference(uint8_t* base, uint32_t count_word) {
  FUZZ_CHECK(g_heap.BlockHolding(count_word, 4) != 0);
  vela::Store32(base, count_word, vela::Load32(base, count_word) + 1);
}
PPC_FUNC(SetTextureParent) { TakeReference(base, ctx.r4.u32 + m::kTextureCount); }
PPC_FUNC(SetShaderParent) { TakeReference(base, ctx.r4.u32 + m::shader::kCount); }
PPC_FUNC(Ignore) {}
PPC_FUNC(BindAnimation) { CheckName(base, ctx.r4.u32); }
PPC_FUNC(StageMatrix) {
  FUZZ_CHECK(ctx.r4.u32 < 8);
  FUZZ_CHECK(OnFuzzStack(ctx.r5.u32, 64));
}
// The kind's payload reader: the cursor inside the record, nothing taken.
PPC_FUNC(KindStandIn) {
  if (ctx.r4.u32 == kCursorWord) {
    const uint32_t cursor = vela::Load32(base, kCursorWord);
    FUZZ_CHECK(cursor >= g_run.record && cursor <= g_run.record + g_run.size);
  }
  ctx.r3.u64 = 0;
}
PPC_FUNC(MeshStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == kCursorWord);
  ctx.r3.u64 = 0;
}
// Device buffers: heap blocks of their length, so a copy past one stops the run.
PPC_FUNC(CreateBuffer) {
  const uint32_t length = ctx.r3.u32;
  const uint32_t object = length != 0 && length <= 0x00100000u ? g_heap.Alloc(length) : 0;
  ctx.r3.u64 = object;
}
PPC_FUNC(LockBuffer) {
  FUZZ_CHECK(ctx.r3.u32 != 0);
  ctx.r3.u64 = ctx.r3.u32;
}
PPC_FUNC(ReleaseBuffer) { FUZZ_CHECK(g_heap.Free(ctx.r3.u32)); }

// The C runtime's copy, inside live blocks only.
PPC_FUNC(CopyStandIn) {
  const uint32_t to = ctx.r3.u32, from = ctx.r4.u32, n = ctx.r5.u32;
  FUZZ_CHECK(g_heap.BlockHolding(to, n) != 0 && g_heap.BlockHolding(from, n) != 0);
  vela::GuestCopy(base, to, from, n);
}

void Prepare(uint8_t* base) {
  OpenGuest(kTreePage, kGuestPage);
  OpenGuest(m::kResourceAllocator & ~(kGuestPage - 1), kGuestPage);
  OpenGuest(m::kKindCreate & ~(kGuestPage - 1), kGuestPage);
  for (const uint32_t page : {m::kZero, m::kRowW, m::kScalarS0, m::kRotationScale, m::kTimelineScale, m::kLaneSelect}) {
    OpenGuest(page & ~(kGuestPage - 1), kGuestPage);
  }
  OpenGuest(m::kCurrentGroup & ~(kGuestPage - 1), kGuestPage);
  InstallRoutines(guest::routine_lists::assets_models);
  Place({
      {kAllocRoutine, &AllocStandIn},
      {kFreeRoutine, &FreeStandIn},
      {kKindRoutine, &KindStandIn},
      {addr::Animation_FindChildByName, &FindInGroup},
      {addr::ResourceGroup_FindShader, &FindInGroup},
      {addr::ResourceGroup_FindModel, &FindInGroup},
      {addr::Resource_FindByName, &FindByName},
      {addr::Material_FindByName, &FindByName},
      {addr::AnimClip_FindByName, &FindNothing},
      {addr::Texture_CreateNamed, &CreateTexture},
      {addr::Resource_SetParent, &SetTextureParent},
      {addr::Material_SetParent, &SetShaderParent},
      {addr::Material_BindAnimation, &BindAnimation},
      {addr::Material_SetStageMatrix, &StageMatrix},
      {addr::MeshChunk_Load, &MeshStandIn},
      {addr::Resource_Destroy, &Ignore},
      {addr::Console_memcpy, &CopyStandIn},
      {addr::D3D_CreateVertexBuffer, &CreateBuffer},
      {addr::D3D_CreateIndexBuffer, &CreateBuffer},
      {addr::D3D_LockVertexBuffer, &LockBuffer},
      {addr::D3D_LockIndexBuffer, &LockBuffer},
      {addr::D3D_UnlockVertexBuffer, &Ignore},
      {addr::D3D_UnlockIndexBuffer, &Ignore},
      {addr::D3D_ReleaseResource, &ReleaseBuffer},
  });
  vela::Store32(base, m::kResourceAllocator, kAllocatorTable);
  // Every entry of the eight kind tables.
  for (uint32_t entry = 0; entry < 8 * m::kKinds; ++entry) {
    vela::Store32(base, m::kKindCreate + 4 * entry, kKindRoutine);
  }
  vela::StoreFloat(base, m::kOne, 1.0f);
}

uint32_t Call(uint32_t target, uint32_t r3, uint32_t r4 = 0) {
  vela::PPCContext ctx{};
  ctx.r3.u64 = r3;
  ctx.r4.u64 = r4;
  CallGuest(ctx, target);
  return ctx.r3.u32;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < 1 || size - 1 > kRecordLimit) return 0;
  g_run = Run{};
  g_run.size = uint32_t(size - 1);
  g_run.record = g_heap.Alloc(g_run.size == 0 ? 1 : g_run.size);
  FUZZ_CHECK(g_run.record != 0);
  if (g_run.size == 0) g_run.record += 1;
  if (g_run.size) std::memcpy(base + g_run.record, data + 1, g_run.size);
  const uint32_t reader = data[0] % 6;
  ZeroGuest(kTreePage, kGuestPage);
  vela::Store32(base, kAllocatorTable, kAllocRoutine);
  vela::Store32(base, kAllocatorTable + 4, kFreeRoutine);
  vela::Store32(base, kCursorWord, g_run.record);
  const size_t live_before = g_heap.Live();
  vela::PPCContext ctx{};
  ctx.r1.u64 = kFuzzStackPointer;
  guest::Caller call(ctx, base, addr::Shader_Read);

  uint32_t made = 1;
  const uint32_t cursor_limit = g_run.record + g_run.size;
  if (reader <= 2) {
    // The size word must be there and fit the bytes, as the chunk loaders see to.
    if (g_run.size < 4 || vela::Load32(base, g_run.record) > g_run.size) {
      g_heap.Reset();
      return 0;
    }
    const uint32_t end = g_run.record + vela::Load32(base, g_run.record);
    if (reader == 0) {
      made = m::AnimClip_Read(call, base, kGroup, kCursorWord);
    } else {
      made = Call(reader == 1 ? addr::Shader_Read : addr::Model_Read, kGroup, kCursorWord);
    }
    const uint32_t cursor = vela::Load32(base, kCursorWord);
    // A record may end without the padding before its meshes: the cursor then stands up to 3 bytes past it.
    FUZZ_CHECK(made == 0 ? cursor == end : cursor >= g_run.record && cursor <= end + 3);
  } else if (reader == 3) {
    // The material block's form is of fixed size: its reader is handed at least that much.
    if (g_run.size >= 75) {
      made = m::MaterialBlock_Read(call, base, kOwner, kCursorWord);
      FUZZ_CHECK(made != 0 && vela::Load32(base, kCursorWord) <= g_run.record + 75);
    }
  } else if (reader == 4) {
    made = m::ExtraGeometry_Read(call, base, kCursorWord, 0, cursor_limit);
    FUZZ_CHECK(vela::Load32(base, kCursorWord) <= cursor_limit + 3);
  } else if (g_run.size >= 64) {
    // A mesh record: the 64 header bytes and the batch table from the input, the table's and the geometry's
    // sizes bounded by the input, the geometry data after the table.
    const uint32_t mesh = g_run.record, rest = g_run.size - 64;
    const uint32_t table_size = vela::Load32(base, mesh + m::mesh::kTableSize) % (rest + 1);
    vela::Store32(base, mesh + m::mesh::kTableSize, table_size);
    vela::Store32(base, mesh + m::mesh::kGeometrySize, rest - table_size);
    Call(addr::Mesh_UploadBuffers, mesh, mesh + 64 + table_size);
    Call(addr::Mesh_ReleaseBuffers, mesh);
    FUZZ_CHECK(g_heap.Live() == live_before);
  }
  if (reader <= 4) FUZZ_CHECK(g_run.size == 0 || std::memcmp(base + g_run.record, data + 1, g_run.size) == 0);
  if (made == 0) FUZZ_CHECK(g_heap.Live() == live_before);
  g_heap.Reset();
  return 0;
}
