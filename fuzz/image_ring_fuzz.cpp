// The image ring's install of a loaded image file into a texture slot, and its deferred start with an
// entry's file name, over any bytes.
//
// Input: the file as the loader read it (its 16-byte header, then one texture chunk), at the start of the
// loader's buffer of 128 KiB, whose rest is zero; the same bytes are also an entry's 260-byte name field.
// Both blocks end against an inaccessible page.
// Properties: the install reads nothing outside the buffer; of the file it changes at most the one attribute
// byte, which lies inside the chunk's own length 3 bytes after the NUL that ends the chunk's name, and then
// reads 1; the chunk reader gets the cursor past the header and the slot's memory; the deferred start keeps
// the name within its field, terminated, and writes nothing but the name, the count and the state.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/image_ring/image_ring.h"
#include "guest/ui_scripts/image_ring/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace image_ring_fuzz {

namespace fz = ::pugil::fuzz;
namespace addr = ::guest::addr;
namespace ir = ::guest::image_ring;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x01000000u;
constexpr uint32_t kBufferSize = 0x20000u, kInputLimit = 0x10000u;
constexpr uint32_t kSlotMemory = 0x12345000u, kCreation = 0xC0DEu, kTexture = 0x45670000u;

uint32_t g_data = 0, g_slot = 0, g_reads = 0;

PPC_FUNC(ChunkReader) {
  ++g_reads;
  FUZZ_CHECK(ctx.r3.u32 == 0 && ctx.r5.u32 == 0);
  FUZZ_CHECK(vela::Load32(base, ctx.r4.u32) == g_data + ir::kFileHeader);
  FUZZ_CHECK(ctx.r6.u32 == kSlotMemory && ctx.r7.u32 == kCreation);
  ctx.r3.u64 = kTexture;
}
PPC_FUNC(Nothing) {}

void Prepare(uint8_t*) {
  fz::InstallRoutines(guest::routine_lists::ui_scripts_image_ring);
  fz::Place({{addr::Texture_Lock, &Nothing}, {addr::Texture_Unlock, &Nothing}});
  vela::RegisterLateFunction(ir::kTextureChunkReadRoutine, &ChunkReader);
}

}  // namespace image_ring_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace f = image_ring_fuzz;
  namespace ir = ::guest::image_ring;
  namespace addr = ::guest::addr;
  if (size > f::kInputLimit) return 0;
  uint8_t* base = pugil::fuzz::PreparedGuest(&f::Prepare);
  pugil::fuzz::GuardedHeap heap(f::kHeapBase, f::kHeapSpan);

  // The install into an empty slot.
  f::g_data = heap.Alloc(f::kBufferSize);
  f::g_slot = heap.Alloc(16);
  FUZZ_CHECK(f::g_data != 0 && f::g_slot != 0);
  for (uint32_t i = 0; i < f::kBufferSize; i += 4) vela::Store32(base, f::g_data + i, 0);
  vela::GuestWrite(base, f::g_data, data, uint32_t(size));
  const std::vector<uint8_t> before(base + f::g_data, base + f::g_data + f::kBufferSize);
  vela::Store32(base, f::g_slot + ir::slot::kTexture, 0);
  vela::Store32(base, f::g_slot + ir::slot::kMemory, f::kSlotMemory);
  vela::Store32(base, f::g_slot + ir::slot::kCreation, f::kCreation);
  vela::Store32(base, f::g_slot + ir::slot::kId, 0xFFFFFFFFu);
  f::g_reads = 0;
  vela::PPCContext ctx{};
  ctx.r3.u64 = f::g_slot;
  ctx.r4.u64 = f::g_data;
  ctx.r5.u64 = 77;
  pugil::fuzz::CallGuest(ctx, addr::ImageRing_InstallSlotTexture);
  FUZZ_CHECK(f::g_reads == 1);
  FUZZ_CHECK(vela::Load32(base, f::g_slot + ir::slot::kTexture) == f::kTexture);
  FUZZ_CHECK(vela::Load32(base, f::g_slot + ir::slot::kId) == 77);
  const uint32_t chunk = f::g_data + ir::kFileHeader;
  const uint32_t length = vela::Load32(base, chunk);
  uint32_t changed = 0;
  for (uint32_t i = 0; i < f::kBufferSize; ++i) {
    if (base[f::g_data + i] == before[i]) continue;
    ++changed;
    const uint32_t at = f::g_data + i - chunk;
    FUZZ_CHECK(f::g_data + i >= chunk && at >= ir::kChunkName + ir::kMarkedAttribute);
    FUZZ_CHECK(at + 1 + ir::kAttributeBytes - ir::kMarkedAttribute <= length);
    FUZZ_CHECK(base[f::g_data + i] == 1);
    FUZZ_CHECK(base[f::g_data + i - ir::kMarkedAttribute] == 0);
    for (uint32_t k = ir::kChunkName; k < at - ir::kMarkedAttribute; ++k) FUZZ_CHECK(vela::Load8(base, chunk + k) != 0);
  }
  FUZZ_CHECK(changed <= 1);

  // The deferred start behind a cancelled load, with the bytes as the entry's name field.
  const uint32_t load = heap.Alloc(284), name = heap.Alloc(ir::load::kNameSize);
  FUZZ_CHECK(load != 0 && name != 0);
  for (uint32_t i = 0; i < 284; i += 4) vela::Store32(base, load + i, 0);
  vela::GuestWrite(base, name, data, uint32_t(size < ir::load::kNameSize ? size : ir::load::kNameSize));
  vela::Store32(base, load + ir::load::kState, ir::load::kCancelled);
  ctx = vela::PPCContext{};
  ctx.r3.u64 = load;
  ctx.r4.u64 = name;
  ctx.r5.u64 = 9;
  pugil::fuzz::CallGuest(ctx, addr::AsyncFileLoad_Start);
  FUZZ_CHECK(ctx.r3.u32 == 1);
  FUZZ_CHECK(vela::Load32(base, load + ir::load::kState) == ir::load::kDeferred);
  FUZZ_CHECK(vela::Load32(base, load + ir::load::kCount) == 9);
  const std::string kept = pugil::fuzz::TextInside(base, load + ir::load::kName, load + ir::load::kName, ir::load::kNameSize);
  FUZZ_CHECK(kept.size() < ir::load::kNameSize);
  FUZZ_CHECK(std::memcmp(kept.data(), base + name, kept.size()) == 0);
  for (uint32_t i = 0; i < ir::load::kName; ++i) FUZZ_CHECK(vela::Load8(base, load + i) == 0);

  heap.Reset();
  return 0;
}
