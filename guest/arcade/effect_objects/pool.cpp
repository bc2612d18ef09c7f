// The effect-object pool's runner: once per logic step, every active object of the eight slots at work RAM
// +0x1300, in slot order, through the entry routine that the pool's type table names for its type.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/effect_objects/effect_objects.h"
#include "guest/arcade/effect_objects/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effect_object_pool_detail {

namespace eo = arcade::effect_objects;

// The value the runner hands the debug sink before its loop.
constexpr uint32_t kSinkValue = 8;
constexpr uint16_t kTypeEntrySize = 4;

}  // namespace effect_object_pool_detail

// A6 walks the slots and D7.w counts them down from 7; the entry routine is called with A0 = its own address
// and D0 = 0, and leaves A6 and D7 as it found them.
PPC_FUNC(EffectObjPool_Run) {
  namespace d = effect_object_pool_detail;
  namespace eo = arcade::effect_objects;
  Caller call(ctx, base, addr::EffectObjPool_Run);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  arc.SetDL(0, d::kSinkValue);
  call(addr::DebugOutputSink);
  arc.SetA(6, arcade::work_ram::Base(base) + eo::kPoolOffset);
  arc.SetDW(7, uint16_t(eo::kSlots - 1));
  for (;;) {
    const uint32_t object = arc.A(6);
    const uint8_t active = vela::Load8(base, object + eo::field::kActive);
    arcade::SetResultFlags(arc, active, arcade::Size::Byte);
    if (active != 0) {
      arc.SetDL(0, 0);
      arc.SetDB(0, vela::Load8(base, object + eo::field::kType));
      arc.SetDW(0, uint16_t(arc.DW(0) * d::kTypeEntrySize));
      const uint32_t entry = vela::Load32(base, GA(eo::kTypeTable) + uint32_t(int32_t(arc.DWs(0))));
      arc.SetA(0, entry);
      arc.SetDL(0, 0);
      call.At(entry);
    }
    arc.SetA(6, arc.A(6) + eo::kObjectSize);
    const uint16_t count = arc.DW(7), next = uint16_t(count - 1);
    arc.SetDW(7, next);
    arcade::SetCounterFlags(arc, count, next, arcade::Size::Word, false);
    if (int16_t(next) < 0) break;
  }
}

}  // namespace guest
