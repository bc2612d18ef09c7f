// The memory tracker's category switch and its free-memory sample.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/mem_tracker/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace mem_tracker_detail {

constexpr uint32_t kCurrentCategory = 4;
constexpr uint32_t kMemoryStatusSize = 32;
constexpr uint32_t kAvailablePhysical = 12;  // of the memory-status record
constexpr uint32_t kStartupRowCount = 0x83E5EE14u;

}  // namespace mem_tracker_detail

// r3 = tracker, r4 = category: what was used since the last sample goes to the category that was current.
PPC_FUNC(MemTracker_SetCategory) {
  using namespace mem_tracker_detail;
  Caller call(ctx, base, addr::MemTracker_SetCategory);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t tracker = ctx.r3.u32, category = ctx.r4.u32;
  if (vela::Load32(base, tracker + kCurrentCategory) == category) return;
  call(addr::MemSections_Charge, {tracker, category});
  vela::Store32(base, tracker + kCurrentCategory, category);
}

PPC_FUNC(Mem_QueryFreeBytes) {
  using namespace mem_tracker_detail;
  Caller call(ctx, base, addr::Mem_QueryFreeBytes);
  StackFrame<0x60> frame(ctx, base, kMemoryStatusSize);
  const uint32_t status = frame.Local(0);
  call(addr::GlobalMemoryStatus, {status});
  ctx.r3.u64 = vela::Load32(base, status + kAvailablePhysical);
}

PPC_FUNC(GetGameGlobal83E5EE14) { ctx.r3.u64 = vela::Load32(base, GA(mem_tracker_detail::kStartupRowCount)); }

}  // namespace guest
