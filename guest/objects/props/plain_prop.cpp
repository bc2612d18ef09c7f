// A stage prop whose own code is only its start: a drawing layer and the animation of its variant; its later
// states are routines its table names.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/props/dispatchers.h"
#include "guest/objects/props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace plain_prop_detail {
inline constexpr uint32_t kState = 0x02, kLayer = 0x10, kVariant = 0x21;
inline constexpr uint8_t kPropLayer = 6;
inline constexpr uint32_t kAnimations = 0x83B44FC0u;  // game data: the animation list
}  // namespace plain_prop_detail

PUGIL_OBJECT_DISPATCHER(objects::props::kPropDispatchers, PlainProp_RunState, 3)

PPC_FUNC(PlainProp_Init) {
  using namespace plain_prop_detail;
  Caller call(ctx, base, addr::PlainProp_Init);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kLayer, kPropLayer);
  objects::props::StartEntry(call, arc, base, kAnimations, vela::Load8(base, object + kVariant));
}

}  // namespace guest
