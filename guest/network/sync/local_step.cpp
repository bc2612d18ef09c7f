// The local side of the game's own online match: one frame per call, run at once on the inputs held, recorded
// in the newest slot, and the local input sent to the other active player for the frame both will use it at.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/network/sync/routines.h"
#include "guest/network/sync/sync.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::net_sync_step {
namespace {

namespace ns = net_sync;

uint8_t StepByte(const uint8_t* base, uint32_t address) { return vela::Load8(base, GA(address)); }
void SetStepByte(uint8_t* base, uint32_t address, uint8_t v) { vela::Store8(base, GA(address), v); }
int32_t StepWord(const uint8_t* base, uint32_t address) { return int32_t(vela::Load32(base, GA(address))); }
void SetStepWord(uint8_t* base, uint32_t address, int32_t v) { vela::Store32(base, GA(address), uint32_t(v)); }
uint32_t SlotOf(const uint8_t* base, int32_t index) {
  return vela::Load32(base, GA(ns::kRingBase)) + ns::kSlotSize * uint32_t(index);
}
void Event(Caller& call, const uint8_t* base, uint32_t event, uint32_t argument) {
  call.At(vela::Load32(base, GA(ns::kEventRoutine)), {event, argument});
}

}  // namespace
}  // namespace guest::net_sync_step

namespace guest {

PPC_FUNC(NetSync_LocalStep) {
  namespace ls = net_sync_step;
  namespace ns = net_sync;
  Caller call(ctx, base, addr::NetSync_LocalStep);
  StackFrame<0x50> frame(ctx, base, 16);
  const int32_t n = ls::StepWord(base, ns::kNewestSlot), restore = ls::StepWord(base, ns::kRestoreSlot);
  const int32_t s = n == restore ? n : int32_t(call(addr::NetSync_PrevSlot, {S(n)}));
  // A section that is to end ends once the last produced frame is confirmed here.
  if (ls::StepByte(base, ns::kStopLatch) != 0) {
    if (vela::Load8(base, ls::SlotOf(base, s) + ns::slot::kConfirmed) == 0) return;
    call(addr::NetSync_Reset);
    ls::SetStepByte(base, ns::kRunning, 0);
    return;
  }
  if (ls::StepByte(base, ns::kRunning) == 0 || ls::StepByte(base, ns::kStall) != 0 ||
      ls::StepByte(base, ns::kSkipOneStep) != 0 || ls::StepByte(base, ns::kHoldByte) != 0) {
    ls::SetStepByte(base, ns::kSkipOneStep, 0);
    return;
  }
  const bool receiver = ls::StepByte(base, ns::kLocalReceiver) != 0;
  if (receiver && n != restore && call(addr::NetSyncFrame_HasAllInputs, {ls::SlotOf(base, s)}) == 0) return;
  if (call(addr::NetMatch_LagBelowLimit) != 0) {
    if (ls::StepByte(base, ns::kAlternateSkip) == 0) {
      ls::SetStepByte(base, ns::kAlternateSkip, 1);
      return;
    }
    ls::SetStepByte(base, ns::kAlternateSkip, 0);
  } else {
    ls::SetStepByte(base, ns::kAlternateSkip, 0);
  }
  if (call(addr::NetSync_MustWait) != 0) return;
  call(addr::Timer_LapSeconds, {GA(ns::kProgressTimer)});
  const int32_t m = int32_t(call(addr::NetSync_NextSlot, {S(n)}));
  ls::SetStepWord(base, ns::kNextSlot, m);
  if (m == restore) {
    if (ls::StepByte(base, ns::kStall) != 0) return;
    ls::Event(call, base, ns::kEventRingFull, 0);
    ls::SetStepByte(base, ns::kStall, 1);
    return;
  }
  const int32_t f = ls::StepWord(base, ns::kFrame), delay = ls::StepWord(base, ns::kInputDelay);
  const uint32_t local = uint32_t(ls::StepWord(base, ns::kLocalIndex));
  const uint32_t message = GA(ns::kInputMessage);
  const uint32_t v = frame.Local(0);
  vela::Store32(base, v, 0);
  if (ls::StepWord(base, ns::kLastReadFrame) != f && !receiver) {
    ls::Event(call, base, ns::kEventReadInput, v);
    const uint32_t input = vela::Load32(base, v);
    vela::Store8(base, message, local == 0 ? 0 : 1);
    vela::Store8(base, message + 1, ls::StepByte(base, ns::kGeneration));
    vela::Store8(base, message + 2, uint8_t(TruncToS32(guest_values::FloatAt(base, GA(ns::kAverageAdvantage)))));
    vela::Store8(base, message + 3, uint8_t(delay));
    vela::Store32(base, message + 4, uint32_t(WrapAdd(f, delay)));
    vela::Store32(base, message + 8, input);
    ls::SetStepWord(base, ns::kLastReadFrame, f);
    call(addr::NetSync_StoreInput, {uint32_t(WrapAdd(f, delay)), local, input});
  }
  ls::Event(call, base, ns::kEventStep, 0);
  const uint32_t newest = ls::SlotOf(base, n);
  if (n == restore) call(addr::NetSync_SaveSlotState, {newest});
  vela::Store32(base, newest + ns::slot::kFrame, uint32_t(f));
  if (!receiver) {
    int32_t t = n;
    for (int32_t i = 0; i < delay; ++i) t = int32_t(call(addr::NetSync_NextSlot, {S(t)}));
    const int32_t u = int32_t(call(addr::NetSync_PrevSlot, {S(t)}));
    call(addr::Timer_ElapsedSeconds, {GA(ns::kSendTimer)});
    const double elapsed = ctx.f1.f64;
    const double interval = DivS(guest_values::Constant(base, ns::kResendUnit),
                                 guest_values::FloatAt(base, GA(ns::kStepRate)));
    const bool changed = vela::Load32(base, ls::SlotOf(base, u) + ns::slot::kInputs + 4 * local) !=
                         vela::Load32(base, ls::SlotOf(base, t) + ns::slot::kInputs + 4 * local);
    if (n == restore || ls::StepByte(base, ns::kStopLatch) != 0 || changed || elapsed > interval) {
      call(addr::Timer_LapSeconds, {GA(ns::kSendTimer)});
      for (uint32_t i = 0; i < ns::kSyncIndexes; ++i) {
        if (vela::Load8(base, GA(ns::kReceivers) + i) != 0) continue;
        const uint32_t player = vela::Load32(base, GA(ns::kPlayers) + 4 * i);
        if (call(addr::LobbyPlayer_IsValid, {player}) == 0 || call(addr::LobbyPlayer_IsLocal, {player}) != 0) continue;
        if (call.At(vela::Load32(base, GA(ns::kSendRoutine)), {player, message, 12, 1, 1}) != 0)
          ls::Event(call, base, ns::kEventNotSent, 0);
      }
    }
  }
  ls::SetStepWord(base, ns::kCurrentSlot, m);
  ls::SetStepWord(base, ns::kNewestSlot, m);
  ls::SetStepWord(base, ns::kFrame, WrapAdd(f, 1));
  call(addr::AdditiveRandom_Seed, {GA(ns::kGenerator), uint32_t(m)});
}

}  // namespace guest
