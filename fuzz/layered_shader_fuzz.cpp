// The layered shader's stream loader on any bytes: the input after its first byte is the stream, laid at the
// start of a heap block as long as the longest stream the loader can read (the rest zero), shifted by 0 to 3
// bytes (the first byte's low bits) so that the second-kind records' re-alignment is exercised; the record
// is a heap block of exactly the record's size, ending against an inaccessible page (or no block, when the
// first byte's bit 2 is set). The allocator, the constructor and the stand-in for the record's defaults are
// stood in for here.
// Properties: nothing is read or written outside the stream block and the record (the guarded pages stop
// the run); the cursor ends exactly where the counts say, within the longest stream; the stored counts stay
// within the capacities; the stream is unchanged.
#include <cstdint>
#include <cstring>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/assets/resources/resource_tree.h"
#include "guest/assets/shaders/layered_shader.h"
#include "guest/assets/shaders/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace {

using namespace pugil::fuzz;
namespace addr = guest::addr;
namespace layered = guest::shaders::layered;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x01000000u;
constexpr uint32_t kPage = 0x00D00000u;  // the cursor word and the allocator's table
constexpr uint32_t kCursorWord = kPage, kAllocatorTable = kPage + 0x100u;
constexpr uint32_t kAllocRoutine = 0x82FF0000u;

// The most bytes the loader reads: every counted kind at its capacity, every second-kind record padded by 3.
constexpr uint32_t kLongest = 16 + 2 * 56 + 8 * 30 + 8 * 64 + 3 * 20 + 4 * 20 + 4 * 16 + 16 * 104 + 4 * 16 +
                              16 * 36 + 60;

GuardedHeap g_heap(kHeapBase, kHeapSpan);
bool g_no_block = false;
uint32_t g_record = 0;

PPC_FUNC(AllocStandIn) {
  FUZZ_CHECK(ctx.r3.u32 == layered::kSize && ctx.r4.u32 == 16 && ctx.r5.u32 == 19);
  g_record = g_no_block ? 0 : g_heap.Alloc(layered::kSize);
  ctx.r3.u64 = g_record;
}
PPC_FUNC(ConstructStandIn) { FUZZ_CHECK(ctx.r3.u32 == g_record && g_record != 0); }

void Prepare(uint8_t* base) {
  OpenGuest(kPage, kGuestPage);
  OpenGuest(guest::resources::kResourceAllocator & ~(kGuestPage - 1), kGuestPage);
  Place({
      {addr::LayeredShader_Create, &guest::LayeredShader_Create},
      {addr::LayeredShader_Load, &guest::LayeredShader_Load},
      {addr::LayeredShader_Construct, &ConstructStandIn},
      {kAllocRoutine, &AllocStandIn},
  });
  vela::Store32(base, guest::resources::kResourceAllocator, kAllocatorTable);
  vela::Store32(base, kAllocatorTable, kAllocRoutine);
}

// The bytes the loader reads for these counts from a stream starting at `start`.
uint32_t ExpectedLength(uint32_t start, const layered::StreamCounts& c) {
  uint32_t at = start + 16 + 56 * c.r1;
  for (int i = 0; i < 8; ++i) at = (at + 27 + 3) & ~3u;
  at += 64 * c.r3 + 3 * 20 + 4 * 20 + 4 * 16 + 104 * c.r7 + 16 * c.r8 + 36 * c.r7 + 60;
  return at - start;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t* base = PreparedGuest(&Prepare);
  if (size < 1 || size - 1 > kLongest) return 0;
  const uint32_t shift = data[0] & 3u;
  g_no_block = (data[0] & 4u) != 0;
  const uint32_t length = uint32_t(size - 1);
  const uint32_t block = g_heap.Alloc(kLongest + shift);
  FUZZ_CHECK(block != 0);
  const uint32_t stream = block + shift;
  if (length) std::memcpy(base + stream, data + 1, length);
  vela::Store32(base, kCursorWord, stream);

  vela::PPCContext ctx{};
  ctx.r3.u64 = 0x00D00800u;  // an owner: only its label address is formed
  ctx.r4.u64 = kCursorWord;
  CallGuest(ctx, addr::LayeredShader_Load);
  const uint32_t record = ctx.r3.u32;
  FUZZ_CHECK(record == g_record);

  int32_t header[4] = {};
  for (uint32_t i = 0; i < 4; ++i) header[i] = int32_t(vela::Load32(base, stream + 4 * i));
  const layered::StreamCounts counts = layered::LimitCounts(header[0], header[1], header[2], header[3]);
  const uint32_t read = vela::Load32(base, kCursorWord) - stream;
  FUZZ_CHECK(read == ExpectedLength(stream, counts) && read <= kLongest);
  if (record != 0) {
    const int32_t capacity[4] = {2, 8, 16, 4};
    for (uint32_t i = 0; i < 4; ++i) {
      const int32_t stored = int32_t(vela::Load32(base, record + layered::kCounts + 4 * i));
      FUZZ_CHECK(stored == counts.stored[i] && stored <= capacity[i]);
    }
  }
  FUZZ_CHECK(length == 0 || std::memcmp(base + stream, data + 1, length) == 0);
  g_heap.Reset();
  return 0;
}
