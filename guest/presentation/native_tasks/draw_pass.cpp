// The draw pass of one native task list: every task whose draw flag is set goes, in link order, to the
// drawing routine of its kind, starting from the same depth for each list.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/native_tasks/native_tasks.h"
#include "guest/presentation/native_tasks/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

// r3 = list index (low byte). The game passes 0 or 1; another index takes the head word its number names, as
// the game does. A list holds at most the pool's 64 tasks, so a walk that goes on longer (links damaged in
// memory, which would keep the host in the walk) stops there.
PPC_FUNC(NativeTaskList_Draw) {
  using namespace presentation_native_tasks;
  Caller call(ctx, base, addr::NativeTaskList_Draw);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32 & 0xFFu;
  uint32_t task = vela::Load32(base, GA(kListHeads + 4 * list));
  if (task == 0) return;
  vela::StoreFloat(base, GA(kTaskDepthCounter), vela::LoadFloat(base, GA(kDepthStart)));
  for (uint32_t walked = 0; task != 0 && walked < kPoolTasks; ++walked) {
    if (vela::Load8(base, task + kTaskDrawFlag) != 0) {
      const bool rect = (vela::Load8(base, task + kTaskKindFlags) & kKindColourRect) != 0;
      call(rect ? addr::NativeTask_DrawColorRect : addr::NativeTask_DrawSprite, {task});
    }
    task = vela::Load32(base, task + kTaskNext);
  }
}

}  // namespace guest
