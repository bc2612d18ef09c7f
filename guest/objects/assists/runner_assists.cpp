// The runner pair of one special move: two assists that come in from the screen edge away from their
// summoner, hop towards it and land beside it. The first waits out a countdown, enters and raises the shared
// ready flag; the second enters at once but waits for the flag and a further 60 frames before it moves.
#include "guest/arcade/core/machine.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/assists/assist_object.h"

namespace guest {

namespace objects::assists::runners {

using namespace assist;

constexpr uint32_t kRunnerReadyFlag = 0x83C19C42u;
constexpr uint16_t kGround = 56, kRightSideReach = 144, kRunDeceleration = 32;
constexpr uint32_t kSecondPaletteSlot = 0x83B47A48u, kSecondPaletteLine = 0x3A0;  // line 29
constexpr uint8_t kSecondStartDelay = 60;

struct Runner {
  uint32_t approach;
  uint32_t frame_pointer;
  uint16_t speed;
  uint16_t offset_same, limit_same;      // close window when the facings are equal
  uint16_t offset_differ, limit_differ;  // and when they differ
};

inline constexpr Runner kFirst{addr::RunnerAssist_ApproachA, 0x83C19CB0u, 704, 48, 96, 120, 240};
inline constexpr Runner kSecond{addr::RunnerAssist_ApproachB, 0x83C19CACu, 656, 88, 176, 160, 320};

void Enter(Caller& call, uint8_t* base, const Runner& r) {
  EnterFromFarEdge(base, Summoner(base), kRightSideReach, r.speed, kRunDeceleration, kGround);
  StartFrameAt(call, base, r.frame_pointer);
}

// Lands inside the close window (drawn, not moved); otherwise hops on and is drawn.
void Approach(Caller& call, uint8_t* base, const Runner& r) {
  Arc arc(base);
  const uint32_t summoner = Summoner(base);
  arc.SetA(3, summoner);
  arc.SetDW(1, uint16_t(ObjectWord(base, kX) - vela::Load16(base, summoner + kPlayerX)));
  arc.SetDB(3, uint8_t(vela::Load8(base, summoner + kFacing) ^ vela::Load8(base, Object(base) + kFacing)));
  const bool differ = arc.DB(3) != 0;
  arc.SetDW(1, uint16_t(arc.DW(1) + (differ ? r.offset_differ : r.offset_same)));
  if (arc.DW(1) <= (differ ? r.limit_differ : r.limit_same)) {
    AdvanceState(base, kSubState);
    SetObjectWord(base, kY, kGround);
    call(addr::CurObj_CullAndDispatchThunk);
    return;
  }
  arc.SetDW(1, r.speed);
  arc.SetDW(2, kRunDeceleration);
  call(addr::RunnerAssist_HopStep);
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace objects::assists::runners

PPC_FUNC(RunnerAssist_WaitAndEnterA) {
  using namespace objects::assists::runners;
  Caller call(ctx, base, addr::RunnerAssist_WaitAndEnterA);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint16_t old = ObjectWord(base, kTimer);
  SetObjectWord(base, kTimer, uint16_t(old - 1));
  arc.SetFA(int16_t(old));
  arc.SetFR(int16_t(old - 1));
  if (uint16_t(old - 1) != 0) return;
  AdvanceState(base, kState);
  vela::Store8(base, Object(base) + kSubState, 0);
  vela::Store8(base, GA(kRunnerReadyFlag), 1);
  Enter(call, base, kFirst);
}

PPC_FUNC(RunnerAssist_HopStep) {
  using namespace objects::assists::runners;
  Caller call(ctx, base, addr::RunnerAssist_HopStep);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // On or below the ground line: one more hop in the runner's direction.
  if (ObjectWord(base, kY) <= kGround) {
    SetRun(base, arc.DW(1), arc.DW(2), vela::Load8(base, Object(base) + kFacing) != 0);
    SetHop(base);
  }
  call(addr::CurObj_AccelerateAndMove);
}

PPC_FUNC(RunnerAssist_ApproachA) {
  using namespace objects::assists::runners;
  Caller call(ctx, base, addr::RunnerAssist_ApproachA);
  StackFrame<0x60> frame(ctx, base);
  Approach(call, base, kFirst);
}

PPC_FUNC(RunnerAssist_EnterB) {
  using namespace objects::assists::runners;
  Caller call(ctx, base, addr::RunnerAssist_EnterB);
  StackFrame<0x60> frame(ctx, base);
  AdvanceState(base, kState);
  MergeAssistPalette(call, base, kSecondPaletteSlot, kSecondPaletteLine);
  vela::Store8(base, Object(base) + kTimer, kSecondStartDelay);
  Enter(call, base, kSecond);
}

PPC_FUNC(RunnerAssist_ApproachB) {
  using namespace objects::assists::runners;
  Caller call(ctx, base, addr::RunnerAssist_ApproachB);
  StackFrame<0x60> frame(ctx, base);
  if (vela::Load8(base, GA(kRunnerReadyFlag)) == 0) return;
  const uint8_t delay = vela::Load8(base, Object(base) + kTimer);
  if (delay != 0) {
    vela::Store8(base, Object(base) + kTimer, uint8_t(delay - 1));
    return;
  }
  Approach(call, base, kSecond);
}

}  // namespace guest
