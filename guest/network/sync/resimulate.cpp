// The rollback half of the game's own online match: every call reloads the state saved at the restore slot
// and runs each slot again up to the newest one with the inputs known (or held), confirming, relaying and
// presenting the slots whose inputs are all there; then the latency estimate and the frame advantage.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/network/sync/routines.h"
#include "guest/network/sync/sync.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::net_sync_pass {
namespace {

namespace nsync = net_sync;
namespace gv = guest_values;

uint8_t PassByte(const uint8_t* base, uint32_t address) { return vela::Load8(base, GA(address)); }
void SetPassByte(uint8_t* base, uint32_t address, uint8_t v) { vela::Store8(base, GA(address), v); }
int32_t PassWord(const uint8_t* base, uint32_t address) { return int32_t(vela::Load32(base, GA(address))); }
void SetPassWord(uint8_t* base, uint32_t address, int32_t v) { vela::Store32(base, GA(address), uint32_t(v)); }
double PassFloat(const uint8_t* base, uint32_t address) { return gv::FloatAt(base, GA(address)); }
void SetPassFloat(uint8_t* base, uint32_t address, double v) { gv::PutFloat(base, GA(address), v); }
uint32_t SlotAddress(const uint8_t* base, int32_t index, const nsync::RingLayout& ring) {
  return vela::Load32(base, GA(nsync::kRingBase)) + ring.slot_size * uint32_t(index);
}
void RaiseEvent(Caller& call, const uint8_t* base, uint32_t event, uint32_t argument) {
  call.At(vela::Load32(base, GA(nsync::kEventRoutine)), {event, argument});
}
// (n x average + sample) / (n + 1): one fused multiply-add and a division, each rounded to single.
double RunningAverage(double average, double sample, int32_t weight) {
  // With average 10, sample 20 and weight 4 this gives (40 + 20) / 5 = 12. A weight of 0 returns
  // the sample itself.
  return DivS(MaddS(double(weight), average, sample), double(float(WrapAdd(weight, 1))));
}
// The same quotient LocalStep uses for repeating inputs, so both kinds of message repeat at the
// same interval.
double ResendInterval(const uint8_t* base) {
  return DivS(gv::Constant(base, nsync::kResendUnit), PassFloat(base, nsync::kStepRate));
}

}  // namespace
}  // namespace guest::net_sync_pass

namespace guest {

namespace nsyncpass = net_sync_pass;

// Resimulate calls this after its pass and reads kLatency straight afterwards. The averaged
// advantage written at the end is the value LocalStep puts in its input message.
PPC_FUNC(NetSync_UpdateLatency) {
  namespace nsync = net_sync;
  Caller call(ctx, base, addr::NetSync_UpdateLatency);
  const double zero = guest_values::Constant(base, nsync::kFloatZero);
  const int32_t weight = nsyncpass::PassWord(base, nsync::kAveragingWeight);
  double latency = zero;
  // For a receiver latency stays at the zero constant, so its advantage comes from lag and input
  // delay alone.
  if (nsyncpass::PassByte(base, nsync::kLocalReceiver) != 0) {
    nsyncpass::SetPassFloat(base, nsync::kAverageRoundTrip, zero);
  } else {
    // Reset on every call, so when no valid remote player is found the average is fed a zero
    // sample and sinks towards zero.
    nsyncpass::SetPassFloat(base, nsync::kLastRoundTrip, zero);
    const uint32_t started = vela::Load32(base, GA(nsync::kRoundTripStarted));
    // Bit 0 records that both timers have been started, so they are started once; the other bits
    // are kept.
    if (!(started & 1)) {
      vela::Store32(base, GA(nsync::kRoundTripStarted), started | 1);
      call(addr::Timer_Start, {GA(nsync::kRoundTripTimers)});
      call(addr::Timer_Start, {GA(nsync::kRoundTripTimers) + 16});
    }
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t player = vela::Load32(base, GA(nsync::kPlayers) + 4 * i);
      if (call(addr::LobbyPlayer_IsValid, {player}) == 0 || call(addr::LobbyPlayer_IsLocal, {player}) != 0) continue;
      call(addr::LobbyPlayer_RoundTripSeconds, {player});
      // Stored before the next timer call, which returns its own result in the same register, f1.
      nsyncpass::SetPassFloat(base, nsync::kLastRoundTrip, ctx.f1.f64);
      const uint32_t timer = GA(nsync::kRoundTripTimers) + 16 * i;
      call(addr::Timer_ElapsedSeconds, {timer});
      if (ctx.f1.f64 > nsyncpass::PassFloat(base, nsync::kRoundTripInterval)) {
        call(addr::Lobby_SendTimePing, {player});
        call(addr::Timer_LapSeconds, {timer});
        // At most one ping goes out per call. Leaving here also keeps this player's round trip as
        // the sample; otherwise a later remote player would overwrite it.
        break;
      }
    }
    const double average = nsyncpass::RunningAverage(nsyncpass::PassFloat(base, nsync::kAverageRoundTrip),
                                              nsyncpass::PassFloat(base, nsync::kLastRoundTrip), weight);
    nsyncpass::SetPassFloat(base, nsync::kAverageRoundTrip, average);
    // Dividing by the frame time turns the averaged round trip into a number of frames, which is
    // then scaled.
    latency = MulS(DivS(average, nsyncpass::PassFloat(base, nsync::kFrameTime)), guest_values::Constant(base, nsync::kLatencyScale));
  }
  nsyncpass::SetPassFloat(base, nsync::kLatency, latency);
  const double behind = SubS(double(float(nsyncpass::PassWord(base, nsync::kLag))), nsyncpass::PassFloat(base, nsync::kLatency));
  // The difference is truncated before the whole-number delay is added. Lag 3, latency 4.5 and
  // delay 2 give -1.5, then -1, then an advantage of 1.
  const int32_t advantage = WrapAdd(TruncToS32(behind), nsyncpass::PassWord(base, nsync::kInputDelay));
  nsyncpass::SetPassWord(base, nsync::kFrameAdvantage, advantage);
  nsyncpass::SetPassFloat(base, nsync::kAverageAdvantage,
                   nsyncpass::RunningAverage(nsyncpass::PassFloat(base, nsync::kAverageAdvantage), double(float(advantage)), weight));
}

PPC_FUNC(NetSync_Resimulate) {
  Caller call(ctx, base, addr::NetSync_Resimulate);
  StackFrame<0x50> frame(ctx, base, 64);
  // The scratch local holds the three-word input record: player index, input, previous input.
  net_sync::Resimulate(ctx, call, base, frame.Local(0), net_sync::kReleaseRing);
}

}  // namespace guest

namespace guest::net_sync {

namespace nsyncpass = net_sync_pass;

// input_record is guest scratch space of at least 12 bytes, rewritten for each player. The pass
// covers restore up to but not including newest: in a ring of 8, restore 6 and newest 1 run slots
// 6, 7 and 0.
void Resimulate(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t input_record, const RingLayout& ring) {
  namespace nsync = net_sync;
  call(addr::Timer_ElapsedSeconds, {GA(nsync::kProgressTimer)});
  // Tested before the empty-ring return, so a stall is reported even with nothing to run, and
  // again on each call while the time stays over the limit.
  if (ctx.f1.f64 > guest_values::Constant(base, ring.stall_limit)) nsyncpass::RaiseEvent(call, base, nsync::kEventStalled, 0);
  const int32_t newest = nsyncpass::PassWord(base, nsync::kNewestSlot);
  const int32_t restore = nsyncpass::PassWord(base, nsync::kRestoreSlot);
  if (newest == restore) return;
  nsyncpass::SetPassByte(base, nsync::kResimulating, 1);
  call(addr::NetSyncFrame_NotifyEnd, {nsyncpass::SlotAddress(base, restore, ring)});
  // The slot index and the seed go back together, so the first slot runs again under the index and
  // seed it had before.
  nsyncpass::SetPassWord(base, nsync::kCurrentSlot, restore);
  call(addr::AdditiveRandom_Seed, {GA(nsync::kGenerator), uint32_t(restore)});
  // Equal to s only for the first slot of the pass, which is what forces a relay for that slot
  // further down.
  int32_t prev = restore;
  // The inputs held for players whose input has not arrived; before any has, a neutral 0.
  uint32_t held[nsync::kSyncIndexes] = {};
  // The end is read again on each turn, since the handlers and routines called in the loop may
  // move it.
  for (int32_t s = restore; s != nsyncpass::PassWord(base, nsync::kNewestSlot);) {
    // Leaving by break still reaches the clean-up and the latency update below.
    if (nsyncpass::PassByte(base, nsync::kRunning) == 0) break;
    const uint32_t slot = nsyncpass::SlotAddress(base, s, ring), before = nsyncpass::SlotAddress(base, prev, ring);
    bool changed = false;
    // Lowered for every slot and raised again before the step event, so it speaks only for the
    // slot being stepped.
    nsyncpass::SetPassByte(base, nsync::kPresent, 0);
    for (uint32_t i = 0; i < nsync::kSyncIndexes; ++i) {
      if (call(addr::LobbyPlayer_IsValid, {vela::Load32(base, GA(nsync::kPlayers) + 4 * i)}) == 0) continue;
      if (vela::Load8(base, GA(nsync::kReceivers) + i) != 0) continue;
      const uint32_t here = vela::Load32(base, slot + nsync::slot::kInputs + 4 * i);
      // The previous frame's input: the slot's own where it keeps one, else the slot run before in this pass.
      const uint32_t there = ring.previous_inputs != 0
                                 ? vela::Load32(base, slot + ring.previous_inputs + 4 * i)
                                 : vela::Load32(base, before + nsync::slot::kInputs + 4 * i);
      uint32_t input = 0, previous = 0;
      // A missing input repeats the last one seen in this pass as both current and previous, so no
      // change appears. If a player has 5 in slot 3 and nothing in slot 4, slot 4 runs with 5 and
      // 5. Without hold mode the stored words are used as they are.
      if (nsyncpass::PassByte(base, nsync::kHoldMode) != 0 && vela::Load8(base, slot + ring.present_bytes + i) == 0) {
        input = previous = held[i];
      } else {
        input = here;
        previous = there;
        held[i] = input;
      }
      vela::Store32(base, input_record, i);
      vela::Store32(base, input_record + 4, input);
      vela::Store32(base, input_record + 8, previous);
      nsyncpass::RaiseEvent(call, base, nsync::kEventSetInput, input_record);
      // Compares the stored words, not the held values handed to the handler.
      if (here != there) changed = true;
    }
    if (call(addr::NetSyncFrame_HasAllInputs, {slot}) != 0) {
      // This byte limits the save and the relay to one time per slot, however many passes run it.
      // LocalStep waits on the same byte before it ends a section.
      if (vela::Load8(base, slot + nsync::slot::kConfirmed) == 0) {
        vela::Store8(base, slot + nsync::slot::kConfirmed, 1);
        // Saved before the step event below, so the slot keeps the state its frame starts from.
        call(addr::NetSync_SaveSlotState, {slot});
        call(addr::Timer_ElapsedSeconds, {GA(nsync::kRelayTimer)});
        const double elapsed = ctx.f1.f64;
        // Receivers never relay. For the others an unchanged slot is sent only when the interval
        // has passed, and one left out is not offered again, as it is already confirmed.
        if (nsyncpass::PassByte(base, nsync::kLocalReceiver) == 0 &&
            (s == prev || nsyncpass::PassByte(base, nsync::kStopLatch) != 0 || changed || elapsed > nsyncpass::ResendInterval(base))) {
          call(addr::Timer_LapSeconds, {GA(nsync::kRelayTimer)});
          const uint32_t relay = GA(nsync::kRelayMessage);
          // Only bytes 0, 1 and 4 to 15 are written below; clearing all 40 keeps old contents out
          // of the rest.
          vela::GuestFill(base, relay, 0, 40);
          vela::Store8(base, relay, nsync::kMessageRelay);
          vela::Store8(base, relay + 1, nsyncpass::PassByte(base, nsync::kGeneration));
          vela::Store32(base, relay + 4, vela::Load32(base, slot + nsync::slot::kFrame));
          vela::Store32(base, relay + 8, vela::Load32(base, slot + nsync::slot::kInputs));
          vela::Store32(base, relay + 12, vela::Load32(base, slot + nsync::slot::kInputs + 4));
          for (uint32_t i = 0; i < nsync::kSyncIndexes; ++i) {
            // The reverse of the test in LocalStep: only receivers are served here, and the result
            // of the send is not looked at.
            if (vela::Load8(base, GA(nsync::kReceivers) + i) == 0) continue;
            const uint32_t player = vela::Load32(base, GA(nsync::kPlayers) + 4 * i);
            if (call(addr::LobbyPlayer_IsValid, {player}) == 0 || call(addr::LobbyPlayer_IsLocal, {player}) != 0) continue;
            call.At(vela::Load32(base, GA(nsync::kSendRoutine)), {player, relay, 40, 1, 0});
          }
        }
      }
      // A slot may run in several passes but is marked for presenting once, on the first pass that
      // finds its inputs complete.
      if (vela::Load8(base, slot + nsync::slot::kPresented) == 0) {
        vela::Store8(base, slot + nsync::slot::kPresented, 1);
        nsyncpass::SetPassByte(base, nsync::kPresent, 1);
      }
      // The restore slot is read afresh, not taken from the copy made before the loop, because an
      // earlier turn may have changed it.
      if (s != nsyncpass::PassWord(base, nsync::kRestoreSlot)) call(addr::NetSync_AdvanceFrame);
    }
    // Raised for incomplete slots as well; they run on the inputs at hand and run again in later
    // passes while they stay in range.
    nsyncpass::RaiseEvent(call, base, nsync::kEventStep, 0);
    prev = s;
    s = int32_t(call(addr::NetSync_NextSlot, {S(s)}));
    // Index and seed are set for the next slot before it steps. After a full pass they belong to
    // the newest slot, which LocalStep runs next.
    nsyncpass::SetPassWord(base, nsync::kCurrentSlot, s);
    call(addr::AdditiveRandom_Seed, {GA(nsync::kGenerator), uint32_t(s)});
  }
  nsyncpass::SetPassByte(base, nsync::kResimulating, 0);
  nsyncpass::SetPassByte(base, nsync::kPresent, 0);
  // Must come before kLatency is read below, since this call recomputes it.
  call(addr::NetSync_UpdateLatency);
  const int32_t current = nsyncpass::PassWord(base, nsync::kCurrentSlot);
  // A first word of -1 marks a slot that cannot be used; kLaggedSlot then keeps its old value.
  if (int32_t(vela::Load32(base, nsyncpass::SlotAddress(base, current, ring))) == -1) return;
  int32_t lagged = current;
  const double latency = nsyncpass::PassFloat(base, nsync::kLatency);
  if (latency > guest_values::Constant(base, nsync::kLatencyMargin)) {
    int32_t d = TruncToS32(MulS(guest_values::Constant(base, nsync::kLatencyScale), latency));
    // Held between 2 and 6 slots: products of 1.9, 4.7 and 8.2 give 2, 4 and 6.
    d = d < 2 ? 2 : d >= 6 ? 6 : d;
    lagged = current - d;
    // Wraps back into the ring: with 8 slots, current 1 and d 4 give -3, then 5.
    if (lagged < 0) lagged += nsyncpass::PassWord(base, nsync::kRingSize);
  }
  const int32_t count = nsyncpass::PassWord(base, nsync::kRingSize);
  // Walks forward to the first usable slot. The current slot was found usable above, so the search
  // ends there at the latest, and the step limit bounds it to one lap.
  for (int32_t steps = 0; int32_t(vela::Load32(base, nsyncpass::SlotAddress(base, lagged, ring))) == -1 && steps < count; ++steps)
    lagged = lagged + 1 >= count ? 0 : lagged + 1;
  nsyncpass::SetPassWord(base, nsync::kLaggedSlot, lagged);
}

}  // namespace guest::net_sync
