// The command sequence recogniser: a record of the special-move program (state, step, timer, result) follows
// the player's new presses through a list of input words. The first word is taken by any of its bits newly
// pressed; every later word only by exactly its bits, before the step's time runs out. The last word (bit 15)
// completes the command: D0 = -1.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace command_sequence_detail {

constexpr uint32_t kStateRoutines = 0x83A356D0u;  // the recogniser's two states
constexpr uint32_t kFixedList = 0x83A355D4u;      // the list of the fixed command
constexpr uint32_t kStepBonus = 0x83CA6C94u;      // one byte per side, added to the step time

// The record.
constexpr uint32_t kState = 0, kStep = 1, kTimer = 4, kResult = 7;
// Player fields.
constexpr uint32_t kInput = 0x3A4, kInputBefore = 0x3A6, kSide = 0x381;

constexpr uint16_t kAskedBits = 0x077F, kLastStep = 0x8000;
constexpr uint8_t kStepTime = 0x1C;

uint8_t Record(uint8_t* base, uint32_t field) { return vela::Load8(base, Arc(base).A(4) + field); }
void SetRecord(uint8_t* base, uint32_t field, uint8_t v) { vela::Store8(base, Arc(base).A(4) + field, v); }

// The bits newly pressed this frame.
uint16_t NewPresses(uint8_t* base) {
  const uint32_t player = Arc(base).A(6);
  return uint16_t(vela::Load16(base, player + kInput) & ~vela::Load16(base, player + kInputBefore));
}

// The step matched: the last one completes the command, any other waits for the next.
void StepMatched(Caller& call, uint16_t step) {
  call.Tail((step & kLastStep) != 0 ? addr::Player_CmdSeqMatched : addr::Player_CmdSeqAdvance);
}

}  // namespace command_sequence_detail

PPC_FUNC(Player_CmdSeqPending) {
  Arc arc(base);
  command_sequence_detail::SetRecord(base, command_sequence_detail::kResult, 0);
  arcade::ReturnAnswer(arc, 0, 0);
}

PPC_FUNC(Player_CmdSeqAdvance) {
  namespace d = command_sequence_detail;
  Caller call(ctx, base, addr::Player_CmdSeqAdvance);
  d::SetRecord(base, d::kStep, uint8_t(d::Record(base, d::kStep) + 2));
  call(addr::Arcade_RandomByte);
  const uint8_t side = vela::Load8(base, Arc(base).A(6) + d::kSide);
  d::SetRecord(base, d::kTimer, uint8_t(vela::Load8(base, GA(d::kStepBonus) + side) + d::kStepTime));
  call.Tail(addr::Player_CmdSeqPending);
}

PPC_FUNC(Player_CmdSeqMatched) {
  Arc arc(base);
  command_sequence_detail::SetRecord(base, command_sequence_detail::kResult, 0);
  arcade::ReturnAnswer(arc, 0, 0xFFFFFFFFu);
}

PPC_FUNC(Player_CmdSeqAbort) {
  namespace d = command_sequence_detail;
  Caller call(ctx, base, addr::Player_CmdSeqAbort);
  d::SetRecord(base, d::kState, 0);
  call.Tail(addr::Player_CmdSeqPending);
}

PPC_FUNC(Player_CmdSeqStart) {
  namespace d = command_sequence_detail;
  Caller call(ctx, base, addr::Player_CmdSeqStart);
  Arc arc(base);
  d::SetRecord(base, d::kStep, 0);
  const uint16_t step = vela::Load16(base, arc.A(3));
  if ((d::NewPresses(base) & step & d::kAskedBits) == 0) {
    call.Tail(addr::Player_CmdSeqAbort);
    return;
  }
  arcade::NextState(base, arc.A(4) + d::kState);
  d::StepMatched(call, step);
}

PPC_FUNC(Player_CmdSeqWait) {
  namespace d = command_sequence_detail;
  Caller call(ctx, base, addr::Player_CmdSeqWait);
  Arc arc(base);
  const uint8_t left = uint8_t(d::Record(base, d::kTimer) - 1);
  d::SetRecord(base, d::kTimer, left);
  if (left == 0) {
    call.Tail(addr::Player_CmdSeqAbort);
    return;
  }
  const uint16_t step = vela::Load16(base, arc.A(3) + d::Record(base, d::kStep));
  if (d::NewPresses(base) == (step & d::kAskedBits)) {
    d::StepMatched(call, step);
    return;
  }
  call.Tail(addr::Player_CmdSeqPending);
}

PPC_FUNC(Player_CmdSeqRun) {
  namespace d = command_sequence_detail;
  Caller call(ctx, base, addr::Player_CmdSeqRun);
  Arc arc(base);
  arc.SetDL(0, d::Record(base, d::kState));
  arcade::DispatchAt(call, base, d::kStateRoutines, int32_t(arc.DW(0)) * 2);
}

PPC_FUNC(Player_CmdSeqRunFixedList) {
  namespace d = command_sequence_detail;
  Caller call(ctx, base, addr::Player_CmdSeqRunFixedList);
  Arc(base).SetA(3, GA(d::kFixedList));
  call.Tail(addr::Player_CmdSeqRun);
}

}  // namespace guest
