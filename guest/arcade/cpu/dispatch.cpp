// The CPU player's command machine: the dispatchers that pick the routine of the current script level, step,
// command type, opcode and sub-step, the fetch steps that load and begin the next command, and the command
// end that starts the next command at once.
#include "guest/arcade/cpu/cpu_player.h"

#include "guest/arcade/cpu/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_cpu_dispatch_detail {

namespace cpu = arcade::cpu;

// A dispatcher: its selector byte, its table of `entries` routines, whether it clears D0 first, and whether
// the selector is limited to 14.
struct Dispatcher {
  uint32_t selector;
  uint32_t table;
  uint32_t entries;
  bool clears;
  bool limited;
};

constexpr Dispatcher kRunLevel{cpu::kLevel, 0x83A25600u, 4, true, false};
constexpr Dispatcher kRunStepA{cpu::kStep, 0x83A255E0u, 2, true, false};
constexpr Dispatcher kRunStepB{cpu::kStep, 0x83A255E8u, 2, true, false};
constexpr Dispatcher kRunStepC{cpu::kStep, 0x83A255F0u, 2, true, false};
constexpr Dispatcher kRunStepD{cpu::kStep, 0x83A255F8u, 2, true, false};
constexpr Dispatcher kRunCommandA{cpu::kType, 0x83A25560u, 8, true, false};
constexpr Dispatcher kRunCommandB{cpu::kType, 0x83A25580u, 8, true, false};
constexpr Dispatcher kRunCommandC{cpu::kType, 0x83A255A0u, 8, true, true};
constexpr Dispatcher kRunCommandD{cpu::kType, 0x83A255C0u, 8, true, false};
constexpr Dispatcher kRunOpcodeA{cpu::kOpcode, 0x83A2544Cu, 8, false, false};
constexpr Dispatcher kBeginOpcodeB{cpu::kOpcode, 0x83A25538u, 8, false, false};
constexpr Dispatcher kRunSubStepA{cpu::kSubStep, 0x83A2547Cu, 3, false, false};
constexpr Dispatcher kRunSubStepB{cpu::kSubStep, 0x83A254D0u, 2, false, false};
constexpr Dispatcher kRunSubStepC{cpu::kSubStep, 0x83A254D8u, 2, false, false};
constexpr Dispatcher kRunSubStepD{cpu::kSubStep, 0x83A254E0u, 3, false, false};
constexpr Dispatcher kRunSubStepE{cpu::kSubStep, 0x83A2552Cu, 3, false, false};
constexpr Dispatcher kRunSubStepF{cpu::kSubStep, 0x83A25558u, 2, false, false};

// D0.b = the selector (D0 cleared first where the dispatcher does), the entry of D0.w runs. The dispatchers
// that keep D0 index by the whole word, as the game's do; a value that names no entry of the table runs
// nothing.
void Run(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const Dispatcher& d) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (d.clears) arc.SetDL(0, 0);
  arc.SetDB(0, vela::Load8(base, arc.A(6) + d.selector));
  if (d.limited && arc.DWs(0) >= 14) arc.SetDW(0, 14);
  cpu::DispatchBounded(call, base, d.table, d.entries, arc.DWs(0));
}

// The fetch step of a base level: a fetch that moved to the other base level runs its command through the
// other level's command table.
void BaseFetch(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t own, uint32_t other) {
  Caller call(ctx, base, self);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  arcade::NextState(base, player + cpu::kStep);
  vela::Store8(base, player + cpu::kFlag161, 0);
  call(addr::Cpu_FetchCommand);
  const int8_t outcome = int8_t(vela::Load8(base, player + cpu::kFetchOutcome));
  arcade::SetResultFlags(arc, uint8_t(outcome), arcade::Size::Byte);
  if (outcome != 0) {
    vela::Store8(base, player + cpu::kFetchOutcome, 0);
    arcade::NextState(base, player + cpu::kStep);
    call(other);
  } else {
    call(own);
  }
}

// The fetch of an interrupting level: its script's end returns to the base level.
void InterruptingFetch(Caller& call, uint8_t* base, uint32_t command_runner) {
  Arc arc(base);
  const uint32_t player = arc.A(6);
  call(addr::Cpu_FetchCommand);
  const int8_t outcome = int8_t(vela::Load8(base, player + cpu::kFetchOutcome));
  arcade::SetResultFlags(arc, uint8_t(outcome), arcade::Size::Byte);
  call(outcome < 0 ? addr::Cpu_ReturnToBaseLevel : command_runner);
}

}  // namespace arcade_cpu_dispatch_detail

using arcade_cpu_dispatch_detail::Run;

PPC_FUNC(Cpu_RunLevel) { Run(ctx, base, addr::Cpu_RunLevel, arcade_cpu_dispatch_detail::kRunLevel); }
PPC_FUNC(Cpu_RunStepA) { Run(ctx, base, addr::Cpu_RunStepA, arcade_cpu_dispatch_detail::kRunStepA); }
PPC_FUNC(Cpu_RunStepB) { Run(ctx, base, addr::Cpu_RunStepB, arcade_cpu_dispatch_detail::kRunStepB); }
PPC_FUNC(Cpu_RunStepC) { Run(ctx, base, addr::Cpu_RunStepC, arcade_cpu_dispatch_detail::kRunStepC); }
PPC_FUNC(Cpu_RunStepD) { Run(ctx, base, addr::Cpu_RunStepD, arcade_cpu_dispatch_detail::kRunStepD); }
PPC_FUNC(Cpu_RunCommandA) { Run(ctx, base, addr::Cpu_RunCommandA, arcade_cpu_dispatch_detail::kRunCommandA); }
PPC_FUNC(Cpu_RunCommandB) { Run(ctx, base, addr::Cpu_RunCommandB, arcade_cpu_dispatch_detail::kRunCommandB); }
PPC_FUNC(Cpu_RunCommandC) { Run(ctx, base, addr::Cpu_RunCommandC, arcade_cpu_dispatch_detail::kRunCommandC); }
PPC_FUNC(Cpu_RunCommandD) { Run(ctx, base, addr::Cpu_RunCommandD, arcade_cpu_dispatch_detail::kRunCommandD); }
PPC_FUNC(Cpu_RunOpcodeA) { Run(ctx, base, addr::Cpu_RunOpcodeA, arcade_cpu_dispatch_detail::kRunOpcodeA); }
PPC_FUNC(Cpu_RunSubStepA) { Run(ctx, base, addr::Cpu_RunSubStepA, arcade_cpu_dispatch_detail::kRunSubStepA); }
PPC_FUNC(Cpu_RunSubStepB) { Run(ctx, base, addr::Cpu_RunSubStepB, arcade_cpu_dispatch_detail::kRunSubStepB); }
PPC_FUNC(Cpu_RunSubStepC) { Run(ctx, base, addr::Cpu_RunSubStepC, arcade_cpu_dispatch_detail::kRunSubStepC); }
PPC_FUNC(Cpu_RunSubStepD) { Run(ctx, base, addr::Cpu_RunSubStepD, arcade_cpu_dispatch_detail::kRunSubStepD); }
PPC_FUNC(Cpu_RunSubStepE) { Run(ctx, base, addr::Cpu_RunSubStepE, arcade_cpu_dispatch_detail::kRunSubStepE); }
PPC_FUNC(Cpu_RunSubStepF) { Run(ctx, base, addr::Cpu_RunSubStepF, arcade_cpu_dispatch_detail::kRunSubStepF); }

// A command of the second opcode table starts: its sub-step advances and the flags of a running command clear.
PPC_FUNC(Cpu_BeginOpcodeB) {
  namespace cpu = arcade::cpu;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  arcade::NextState(base, player + cpu::kSubStep);
  vela::Store8(base, player + cpu::kFlag213, 0);
  vela::Store8(base, player + cpu::kAttackRequest, 0);
  vela::Store8(base, player + cpu::kHolding, 0);
  cpu::MarkCommandOver(base, player);
  Run(ctx, base, addr::Cpu_BeginOpcodeB, arcade_cpu_dispatch_detail::kBeginOpcodeB);
}

PPC_FUNC(Cpu_FetchStepA) {
  arcade_cpu_dispatch_detail::BaseFetch(ctx, base, addr::Cpu_FetchStepA, addr::Cpu_RunCommandA, addr::Cpu_RunCommandB);
}
PPC_FUNC(Cpu_FetchStepB) {
  arcade_cpu_dispatch_detail::BaseFetch(ctx, base, addr::Cpu_FetchStepB, addr::Cpu_RunCommandB, addr::Cpu_RunCommandA);
}

PPC_FUNC(Cpu_FetchStepC) {
  Caller call(ctx, base, addr::Cpu_FetchStepC);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arcade::NextState(base, arc.A(6) + arcade::cpu::kStep);
  arcade_cpu_dispatch_detail::InterruptingFetch(call, base, addr::Cpu_RunCommandD);
}

// Level 4's requests of kinds 0x10 and 4 end as soon as nothing holds them.
PPC_FUNC(Cpu_FetchStepD) {
  namespace cpu = arcade::cpu;
  Caller call(ctx, base, addr::Cpu_FetchStepD);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  arcade::NextState(base, player + cpu::kStep);
  const uint8_t kind = vela::Load8(base, player + cpu::kRequestKind);
  if ((kind == 0x10 || kind == 4) && vela::Load8(base, player + cpu::kRequestHold) == 0) {
    call(addr::Cpu_ReturnToBaseLevel);
    return;
  }
  arcade_cpu_dispatch_detail::InterruptingFetch(call, base, addr::Cpu_RunCommandC);
}

// The command ends (bit 0 of the direction is kept) and the level's next command starts at once.
PPC_FUNC(Cpu_EndCommand) {
  namespace cpu = arcade::cpu;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  for (const uint32_t field : {cpu::kStep, cpu::kSubStep, cpu::kAttackRequest, cpu::kHolding, cpu::kFlag213})
    vela::Store8(base, player + field, 0);
  cpu::MarkCommandOver(base, player);
  TailA(ctx, base, addr::Cpu_RunLevel);
}

PPC_FUNC(Cpu_EndCommandThunk) { TailA(ctx, base, addr::Cpu_EndCommand); }

PPC_FUNC(Cpu_EndHoldCommand) {
  Arc arc(base);
  vela::Store8(base, arc.A(6) + arcade::cpu::kHolding, 0);
  TailA(ctx, base, addr::Cpu_EndCommand);
}

}  // namespace guest
