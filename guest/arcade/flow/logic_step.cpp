// The logic step that runs once per displayed frame (twice when the speed control asks for an extra pass),
// and the dispatchers of the inner levels of the game-state machine.
#include <array>

#include "guest/arcade/flow/routines.h"
#include "guest/arcade/flow/state.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade::flow {

// Turns a state value into a byte offset and calls the routine found there in the table. Words are
// read relative to A5 and object bytes relative to A6, so the register that fits the key must be
// set before the call.
void Dispatch(vela::PPCContext& ctx, uint8_t* base, const Dispatcher& d) {
  Caller call(ctx, base, d.self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  int32_t offset = 0;
  switch (d.key) {
    // State words go up in steps of 2 and entries are 4 bytes wide, so doubling is enough: value 6
    // gives offset 12, the fourth entry. The value also stays in D0 for the called routine.
    case Key::Word: {
      const uint16_t value = vela::Load16(base, arc.A(5) + d.field);
      arc.SetDW(0, value);
      offset = 2 * int32_t(int16_t(value));
      break;
    }
    // Gives the same offset as `Key::Word` for even values, but drops the low bit: 5 gives 8, not
    // 10. D0 is not written.
    case Key::WordHalved:
      offset = 4 * (int32_t(int16_t(vela::Load16(base, arc.A(5) + d.field))) >> 1);
      break;
    case Key::ObjectByte:
      arc.SetDB(0, vela::Load8(base, arc.A(6) + d.field));
      offset = WordSelectorOffset(arc);
      break;
  }
  DispatchAt(call, base, d.table, offset);
}

}  // namespace arcade::flow

namespace logic_step_detail {

using namespace arcade::flow;

constexpr uint32_t kOfflinePassCounter = 0x83E37F5Cu;

// Work RAM fields of the logic step.
constexpr uint32_t kFrameCounter = 0x1C;
constexpr uint32_t kInputSide1 = 0x88, kInputSide1Previous = 0x8A;
constexpr uint32_t kInputSide2 = 0x8C, kInputSide2Previous = 0x8E;
constexpr uint32_t kSlowMotion = 0x3A4;
constexpr uint32_t kExtraPassRequest = 0x50C;  // w, 0x00FF = one more pass in this call
constexpr uint32_t kExtraPassMarker = 0x50E;   // 0xFF during an extra pass

constexpr Dispatcher kWord04{addr::WorkRam_DispatchWord04, Key::Word, state::kMode, 0x83A2D01Cu, 9};
// This dispatcher and `kWord08B` read the same stage word but use different tables, so the
// caller's choice decides what a value means. The two for the sub word are related in the same
// way.
constexpr Dispatcher kWord08{addr::WorkRam_DispatchWord08, Key::Word, state::kStage, 0x83A2CFC8u, 11};
constexpr Dispatcher kWord08B{addr::WorkRam_DispatchWord08B, Key::Word, state::kStage, 0x83A2CF84u, 4};
constexpr Dispatcher kWord0C{addr::WorkRam_DispatchWord0C, Key::Word, state::kSub, 0x83A2CFACu, 7};
constexpr Dispatcher kWord0CB{addr::WorkRam_DispatchWord0CB, Key::WordHalved, state::kSub, 0x83A2CF94u, 3};

}  // namespace logic_step_detail

PPC_FUNC(Arcade_LogicStep) {
  using namespace logic_step_detail;
  Caller call(ctx, base, addr::Arcade_LogicStep);
  StackFrame<0x60> frame(ctx, base);
  // The body runs at least once and repeats while the request word is nonzero after the state
  // dispatch. Something called within the pass has to clear it, or the loop does not end.
  do {
    // The counter advances once per pass, extra passes included, but only while `NetMatch_Flag29`
    // returns 0 in its low byte.
    if (uint8_t(call(addr::NetMatch_Flag29)) == 0) {
      const uint32_t counter = GA(kOfflinePassCounter);
      vela::Store32(base, counter, vela::Load32(base, counter) + 1);
    }
    // With a request pending, the current inputs become the previous ones before the inputs are
    // updated, so a press already handled does not look new again.
    if (WorkRam(base).U16(kExtraPassRequest) != 0) {
      const WorkRam ram(base);
      ram.Set16(kInputSide1Previous, ram.U16(kInputSide1));
      ram.Set16(kInputSide2Previous, ram.U16(kInputSide2));
    }
    call(addr::Fight_StepSpeedControl);
    {
      const WorkRam ram(base);
      // An extra pass normally leaves the frame counter alone. During slow motion it advances as
      // well, because `Fight_ObjectPassWithSlowMotion` subtracts 1 on each pass it skips.
      if (ram.U8(kExtraPassMarker) == 0 || ram.U8(kSlowMotion) != 0)
        ram.Set8(kFrameCounter, uint8_t(ram.U8(kFrameCounter) + 1));
    }
    call(addr::Input_UpdateSides);
    call(addr::Input_UpdateRelativeWords);
    call(addr::GameState_Dispatch);
  } while (WorkRam(base).U16(kExtraPassRequest) != 0);
}

PPC_FUNC(WorkRam_DispatchWord04) {
  // The flag is cleared before the dispatch, so it stays set only if a routine called from here
  // sets it again.
  arcade::flow::SetGlobal8(base, arcade::flow::kFightSceneFlag, 0);
  arcade::flow::Dispatch(ctx, base, logic_step_detail::kWord04);
}

PPC_FUNC(WorkRam_DispatchWord08) { arcade::flow::Dispatch(ctx, base, logic_step_detail::kWord08); }
PPC_FUNC(WorkRam_DispatchWord08B) { arcade::flow::Dispatch(ctx, base, logic_step_detail::kWord08B); }
PPC_FUNC(WorkRam_DispatchWord0C) { arcade::flow::Dispatch(ctx, base, logic_step_detail::kWord0C); }
PPC_FUNC(WorkRam_DispatchWord0CB) { arcade::flow::Dispatch(ctx, base, logic_step_detail::kWord0CB); }

}  // namespace guest
