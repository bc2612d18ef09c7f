// The common endings that answer a question, the one-level register save area, and the dispatch of the
// current object's routine by its routine byte.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_machine_detail {

constexpr uint32_t kSaveArea = 0x83C19F18u;  // A4, D5, D3, D2, D1 at +0, +4, +8, +12, +16
constexpr uint32_t kObjectRoutineTable = 0x83A354F4u;
constexpr uint32_t kRoutineByte = arcade::work_ram::object::kRoutine22;

}  // namespace arcade_machine_detail

PPC_FUNC(Arcade_SetD0True) {
  Arc arc(base);
  arcade::ReturnCondition(arc, 0, true);
}

PPC_FUNC(Arcade_ClearD0) {
  Arc arc(base);
  arcade::ReturnCondition(arc, 0, false);
}

PPC_FUNC(SaveArcadeRegisters) {
  using arcade_machine_detail::kSaveArea;
  Arc arc(base);
  const uint32_t area = GA(kSaveArea);
  vela::Store32(base, area + 0x00, arc.A(4));
  vela::Store32(base, area + 0x04, arc.DL(5));
  vela::Store32(base, area + 0x10, arc.DL(1));
  vela::Store32(base, area + 0x0C, arc.DL(2));
  vela::Store32(base, area + 0x08, arc.DL(3));
}

PPC_FUNC(RestoreArcadeRegisters) {
  using arcade_machine_detail::kSaveArea;
  Arc arc(base);
  const uint32_t area = GA(kSaveArea);
  arc.SetDL(1, vela::Load32(base, area + 0x10));
  arc.SetDL(2, vela::Load32(base, area + 0x0C));
  arc.SetDL(3, vela::Load32(base, area + 0x08));
  arc.SetDL(5, vela::Load32(base, area + 0x04));
  arc.SetA(4, vela::Load32(base, area + 0x00));
}

// D0.l = the routine byte of the object in A6 (zero-extended); the routine at entry D0.b x 2 runs.
PPC_FUNC(CurObj_DispatchByte22) {
  using namespace arcade_machine_detail;
  Caller call(ctx, base, addr::CurObj_DispatchByte22);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDL(0, vela::Load8(base, arc.A(6) + kRoutineByte));
  arcade::DispatchAt(call, base, kObjectRoutineTable, arcade::ByteSelectorOffset(arc));
}

}  // namespace guest
