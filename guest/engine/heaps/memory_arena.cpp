// The memory arena: the one block the memory manager divides into the engine heaps, taken from the console as
// virtual memory at a fixed address or as physical memory, as a start-up configuration byte selects.
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/engine/heaps/routines.h"
#include "runtime/vela/ppc/context.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace memory_arena {

// +60 of the start-up configuration record: non-zero takes the arena as virtual memory.
constexpr uint32_t kArenaUseVirtualMemory = 0x8480BD0Cu;
constexpr uint32_t kArenaAddress = 0x18000000u;
constexpr uint32_t kCommitReserveNoZero = 0x803000u;
constexpr uint32_t kReadWrite = 4;
constexpr uint32_t kAnyAddress = 0xFFFFFFFFu;

}  // namespace memory_arena

// MemoryArena_Allocate(size): the arena's address, or 0 when the console refuses it.
PPC_FUNC(MemoryArena_Allocate) {
  namespace ma = memory_arena;
  Caller call(ctx, base, addr::MemoryArena_Allocate);
  const uint32_t size = ctx.r3.u32;
  if (vela::Load8(base, GA(ma::kArenaUseVirtualMemory)) != 0) {
    call(addr::SetLastError, {0});
    call(addr::NtAllocateVirtualMemory, {ma::kArenaAddress, size, ma::kCommitReserveNoZero, ma::kReadWrite});
    return;
  }
  call(addr::Console_XPhysicalAlloc, {size, ma::kAnyAddress, 0, ma::kReadWrite});
}

}  // namespace guest
