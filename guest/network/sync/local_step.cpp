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

namespace nsync = net_sync;

uint8_t StepByte(const uint8_t* base, uint32_t address) { return vela::Load8(base, GA(address)); }
void SetStepByte(uint8_t* base, uint32_t address, uint8_t v) { vela::Store8(base, GA(address), v); }
int32_t StepWord(const uint8_t* base, uint32_t address) { return int32_t(vela::Load32(base, GA(address))); }
void SetStepWord(uint8_t* base, uint32_t address, int32_t v) { vela::Store32(base, GA(address), uint32_t(v)); }
// Slots lie back to back from the address in kRingBase, so index 3 starts at base + 3 x slot_size.
// The index is not checked here.
uint32_t SlotOf(const uint8_t* base, int32_t index, const nsync::RingLayout& ring) {
  return vela::Load32(base, GA(nsync::kRingBase)) + ring.slot_size * uint32_t(index);
}
void Event(Caller& call, const uint8_t* base, uint32_t event, uint32_t argument) {
  call.At(vela::Load32(base, GA(nsync::kEventRoutine)), {event, argument});
}

}  // namespace
}  // namespace guest::net_sync_step

namespace guest {

// input_word is the guest address of a four-byte scratch word for the read event. kFrame and
// kNewestSlot are written only in the last lines, so a call given up at a gate is tried again for
// the same frame.
void net_sync::LocalStep(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t input_word,
                         const RingLayout& ring) {
  namespace nstep = net_sync_step;
  namespace nsync = net_sync;
  const int32_t n = nstep::StepWord(base, nsync::kNewestSlot), restore = nstep::StepWord(base, nsync::kRestoreSlot);
  // s is the slot run just before the newest. On an empty ring (n == restore) there is none, and n
  // stands in for it.
  const int32_t s = n == restore ? n : int32_t(call(addr::NetSync_PrevSlot, {S(n)}));
  // A section that is to end ends once the last produced frame is confirmed here.
  if (nstep::StepByte(base, nsync::kStopLatch) != 0) {
    // Resimulate sets this byte once a slot has all its inputs. Until then the latch stays set and
    // the stop is tried again on the next call.
    if (vela::Load8(base, nstep::SlotOf(base, s, ring) + nsync::slot::kConfirmed) == 0) return;
    call(addr::NetSync_Reset);
    nstep::SetStepByte(base, nsync::kRunning, 0);
    return;
  }
  if (nstep::StepByte(base, nsync::kRunning) == 0 || nstep::StepByte(base, nsync::kStall) != 0 ||
      nstep::StepByte(base, nsync::kSkipOneStep) != 0 || nstep::StepByte(base, nsync::kHoldByte) != 0) {
    // Cleared whichever of the four gates closed, so one skip request costs at most one call.
    nstep::SetStepByte(base, nsync::kSkipOneStep, 0);
    return;
  }
  const bool receiver = nstep::StepByte(base, nsync::kLocalReceiver) != 0;
  if (receiver && n != restore && call(addr::NetSyncFrame_HasAllInputs, {nstep::SlotOf(base, s, ring)}) == 0) return;
  if (call(addr::NetMatch_LagBelowLimit) != 0) {
    // While the call above returns nonzero this flag flips each time, so one call is given up and
    // the next goes on. A zero result clears it, and a later run of nonzero results starts with a
    // skipped call.
    if (nstep::StepByte(base, nsync::kAlternateSkip) == 0) {
      nstep::SetStepByte(base, nsync::kAlternateSkip, 1);
      return;
    }
    nstep::SetStepByte(base, nsync::kAlternateSkip, 0);
  } else {
    nstep::SetStepByte(base, nsync::kAlternateSkip, 0);
  }
  if (call(addr::NetSync_MustWait) != 0) return;
  call(addr::Timer_LapSeconds, {GA(nsync::kProgressTimer)});
  const int32_t m = int32_t(call(addr::NetSync_NextSlot, {S(n)}));
  nstep::SetStepWord(base, nsync::kNextSlot, m);
  // Moving onto the restore slot would make newest equal restore, which both halves read as an
  // empty ring. One slot therefore stays free: a ring of 8 holds at most 7 frames.
  if (m == restore) {
    // The flag was zero at the gate above, so if it is set now a call in between set it, and the
    // event is not raised again.
    if (nstep::StepByte(base, nsync::kStall) != 0) return;
    nstep::Event(call, base, nsync::kEventRingFull, 0);
    nstep::SetStepByte(base, nsync::kStall, 1);
    return;
  }
  const int32_t f = nstep::StepWord(base, nsync::kFrame), delay = nstep::StepWord(base, nsync::kInputDelay);
  const uint32_t local = uint32_t(nstep::StepWord(base, nsync::kLocalIndex));
  const uint32_t message = GA(nsync::kInputMessage);
  const uint32_t v = input_word;
  // Cleared first, so a handler that writes nothing yields input 0.
  vela::Store32(base, v, 0);
  // Input is read once per frame number, and a receiver contributes none.
  if (nstep::StepWord(base, nsync::kLastReadFrame) != f && !receiver) {
    nstep::Event(call, base, nsync::kEventReadInput, v);
    const uint32_t input = vela::Load32(base, v);
    vela::Store8(base, message, local == 0 ? 0 : 1);
    vela::Store8(base, message + 1, nstep::StepByte(base, nsync::kGeneration));
    // Only the low byte travels: an average of -1.5 becomes -1 and is sent as 255.
    vela::Store8(base, message + 2, uint8_t(TruncToS32(guest_values::FloatAt(base, GA(nsync::kAverageAdvantage)))));
    vela::Store8(base, message + 3, uint8_t(delay));
    // With f = 100 and delay 3, the message and the local ring both file this input under frame
    // 103, so both sides use it on the same frame.
    vela::Store32(base, message + 4, uint32_t(WrapAdd(f, delay)));
    vela::Store32(base, message + 8, input);
    nstep::SetStepWord(base, nsync::kLastReadFrame, f);
    call(addr::NetSync_StoreInput, {uint32_t(WrapAdd(f, delay)), local, input});
  }
  nstep::Event(call, base, nsync::kEventStep, 0);
  const uint32_t newest = nstep::SlotOf(base, n, ring);
  if (n == restore) call(addr::NetSync_SaveSlotState, {newest});
  vela::Store32(base, newest + nsync::slot::kFrame, uint32_t(f));
  if (!receiver) {
    int32_t t = n;
    // t ends delay slots past n and u is the one before it. In a ring of 8, n = 6 and delay 2 give
    // t = 0 and u = 7; with delay 0, t is n.
    for (int32_t i = 0; i < delay; ++i) t = int32_t(call(addr::NetSync_NextSlot, {S(t)}));
    const int32_t u = int32_t(call(addr::NetSync_PrevSlot, {S(t)}));
    call(addr::Timer_ElapsedSeconds, {GA(nsync::kSendTimer)});
    const double elapsed = ctx.f1.f64;
    const double interval = DivS(guest_values::Constant(base, nsync::kResendUnit),
                                 guest_values::FloatAt(base, GA(nsync::kStepRate)));
    const bool changed = vela::Load32(base, nstep::SlotOf(base, u, ring) + nsync::slot::kInputs + 4 * local) !=
                         vela::Load32(base, nstep::SlotOf(base, t, ring) + nsync::slot::kInputs + 4 * local);
    // An unchanged input is repeated only after the interval. If no input was read in this call,
    // the message still holds what was last built in it.
    if (n == restore || nstep::StepByte(base, nsync::kStopLatch) != 0 || changed || elapsed > interval) {
      call(addr::Timer_LapSeconds, {GA(nsync::kSendTimer)});
      for (uint32_t i = 0; i < nsync::kSyncIndexes; ++i) {
        // Receivers get no input message from here; Resimulate relays complete frames to them.
        if (vela::Load8(base, GA(nsync::kReceivers) + i) != 0) continue;
        const uint32_t player = vela::Load32(base, GA(nsync::kPlayers) + 4 * i);
        if (call(addr::LobbyPlayer_IsValid, {player}) == 0 || call(addr::LobbyPlayer_IsLocal, {player}) != 0) continue;
        if (call.At(vela::Load32(base, GA(nsync::kSendRoutine)), {player, message, 12, 1, 1}) != 0)
          nstep::Event(call, base, nsync::kEventNotSent, 0);
      }
    }
  }
  // Resimulate stops short of the newest slot, so slot n joins its range only now, after its frame
  // number and inputs are in place.
  nstep::SetStepWord(base, nsync::kCurrentSlot, m);
  nstep::SetStepWord(base, nsync::kNewestSlot, m);
  nstep::SetStepWord(base, nsync::kFrame, WrapAdd(f, 1));
  // Resimulate seeds with the slot index too, so a slot run again starts from the same seed.
  call(addr::AdditiveRandom_Seed, {GA(nsync::kGenerator), uint32_t(m)});
}

PPC_FUNC(NetSync_LocalStep) {
  Caller call(ctx, base, addr::NetSync_LocalStep);
  StackFrame<0x50> frame(ctx, base, 16);
  net_sync::LocalStep(ctx, call, base, frame.Local(0), net_sync::kReleaseRing);
}

}  // namespace guest
