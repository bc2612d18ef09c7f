// Memory entry points over the console C runtime that one component of the game reaches through addresses
// stored in its data.
#include "guest/console/crt_alloc/routines.h"
#include "guest/platform/services/call_helpers.h"
#include "guest/platform/services/routines.h"

namespace guest::crt_entries_detail {

constexpr uint32_t kCrtAlignedMalloc = addr::Console_aligned_malloc;
constexpr uint32_t kCrtFree = addr::Console_free;
constexpr uint32_t kCrtMalloc = addr::Console_malloc;
constexpr uint32_t kCrtRealloc = addr::Console_realloc;

}  // namespace guest::crt_entries_detail

namespace guest {

PPC_FUNC(CrtAlignedAlloc_Thunk) {
  using namespace crt_entries_detail;
  CallA(ctx, base, kCrtAlignedMalloc, addr::CrtAlignedAlloc_Thunk);
}

// The runtime's aligned allocation keeps the address of the plain block it came from in the word just below
// the aligned block; that plain block is what gets freed.
PPC_FUNC(CrtAlignedFree_Thunk) {
  using namespace crt_entries_detail;
  const uint32_t block = ctx.r3.u32;
  if (block == 0) return;
  ctx.r3.u64 = vela::Load32(base, (block & ~3u) - 4u);
  CallA(ctx, base, kCrtFree, addr::CrtAlignedFree_Thunk);
}

PPC_FUNC(CrtMalloc_Thunk) {
  using namespace crt_entries_detail;
  CallA(ctx, base, kCrtMalloc, addr::CrtMalloc_Thunk);
}

PPC_FUNC(CrtRealloc_Thunk) {
  using namespace crt_entries_detail;
  CallA(ctx, base, kCrtRealloc, addr::CrtRealloc_Thunk);
}

}  // namespace guest
