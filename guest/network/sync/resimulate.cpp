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

namespace ns = net_sync;
namespace gv = guest_values;

uint8_t PassByte(const uint8_t* base, uint32_t address) { return vela::Load8(base, GA(address)); }
void SetPassByte(uint8_t* base, uint32_t address, uint8_t v) { vela::Store8(base, GA(address), v); }
int32_t PassWord(const uint8_t* base, uint32_t address) { return int32_t(vela::Load32(base, GA(address))); }
void SetPassWord(uint8_t* base, uint32_t address, int32_t v) { vela::Store32(base, GA(address), uint32_t(v)); }
double PassFloat(const uint8_t* base, uint32_t address) { return gv::FloatAt(base, GA(address)); }
void SetPassFloat(uint8_t* base, uint32_t address, double v) { gv::PutFloat(base, GA(address), v); }
uint32_t SlotAddress(const uint8_t* base, int32_t index) {
  return vela::Load32(base, GA(ns::kRingBase)) + ns::kSlotSize * uint32_t(index);
}
void RaiseEvent(Caller& call, const uint8_t* base, uint32_t event, uint32_t argument) {
  call.At(vela::Load32(base, GA(ns::kEventRoutine)), {event, argument});
}
// (n x average + sample) / (n + 1): one fused multiply-add and a division, each rounded to single.
double RunningAverage(double average, double sample, int32_t weight) {
  return DivS(MaddS(double(weight), average, sample), double(float(WrapAdd(weight, 1))));
}
double ResendInterval(const uint8_t* base) {
  return DivS(gv::Constant(base, ns::kResendUnit), PassFloat(base, ns::kStepRate));
}

}  // namespace
}  // namespace guest::net_sync_pass

namespace guest {

namespace np = net_sync_pass;

PPC_FUNC(NetSync_UpdateLatency) {
  namespace ns = net_sync;
  Caller call(ctx, base, addr::NetSync_UpdateLatency);
  const double zero = guest_values::Constant(base, ns::kFloatZero);
  const int32_t weight = np::PassWord(base, ns::kAveragingWeight);
  double latency = zero;
  if (np::PassByte(base, ns::kLocalReceiver) != 0) {
    np::SetPassFloat(base, ns::kAverageRoundTrip, zero);
  } else {
    np::SetPassFloat(base, ns::kLastRoundTrip, zero);
    const uint32_t started = vela::Load32(base, GA(ns::kRoundTripStarted));
    if (!(started & 1)) {
      vela::Store32(base, GA(ns::kRoundTripStarted), started | 1);
      call(addr::Timer_Start, {GA(ns::kRoundTripTimers)});
      call(addr::Timer_Start, {GA(ns::kRoundTripTimers) + 16});
    }
    for (uint32_t i = 0; i < 2; ++i) {
      const uint32_t player = vela::Load32(base, GA(ns::kPlayers) + 4 * i);
      if (call(addr::LobbyPlayer_IsValid, {player}) == 0 || call(addr::LobbyPlayer_IsLocal, {player}) != 0) continue;
      call(addr::LobbyPlayer_RoundTripSeconds, {player});
      np::SetPassFloat(base, ns::kLastRoundTrip, ctx.f1.f64);
      const uint32_t timer = GA(ns::kRoundTripTimers) + 16 * i;
      call(addr::Timer_ElapsedSeconds, {timer});
      if (ctx.f1.f64 > np::PassFloat(base, ns::kRoundTripInterval)) {
        call(addr::Lobby_SendTimePing, {player});
        call(addr::Timer_LapSeconds, {timer});
        break;
      }
    }
    const double average = np::RunningAverage(np::PassFloat(base, ns::kAverageRoundTrip),
                                              np::PassFloat(base, ns::kLastRoundTrip), weight);
    np::SetPassFloat(base, ns::kAverageRoundTrip, average);
    latency = MulS(DivS(average, np::PassFloat(base, ns::kFrameTime)), guest_values::Constant(base, ns::kLatencyScale));
  }
  np::SetPassFloat(base, ns::kLatency, latency);
  const double behind = SubS(double(float(np::PassWord(base, ns::kLag))), np::PassFloat(base, ns::kLatency));
  const int32_t advantage = WrapAdd(TruncToS32(behind), np::PassWord(base, ns::kInputDelay));
  np::SetPassWord(base, ns::kFrameAdvantage, advantage);
  np::SetPassFloat(base, ns::kAverageAdvantage,
                   np::RunningAverage(np::PassFloat(base, ns::kAverageAdvantage), double(float(advantage)), weight));
}

PPC_FUNC(NetSync_Resimulate) {
  namespace ns = net_sync;
  Caller call(ctx, base, addr::NetSync_Resimulate);
  StackFrame<0x50> frame(ctx, base, 64);
  call(addr::Timer_ElapsedSeconds, {GA(ns::kProgressTimer)});
  if (ctx.f1.f64 > guest_values::Constant(base, ns::kStallLimit)) np::RaiseEvent(call, base, ns::kEventStalled, 0);
  const int32_t newest = np::PassWord(base, ns::kNewestSlot);
  const int32_t restore = np::PassWord(base, ns::kRestoreSlot);
  if (newest == restore) return;
  np::SetPassByte(base, ns::kResimulating, 1);
  call(addr::NetSyncFrame_NotifyEnd, {np::SlotAddress(base, restore)});
  np::SetPassWord(base, ns::kCurrentSlot, restore);
  call(addr::AdditiveRandom_Seed, {GA(ns::kGenerator), uint32_t(restore)});
  int32_t prev = restore;
  // The inputs held for players whose input has not arrived; before any has, a neutral 0.
  uint32_t held[ns::kSyncIndexes] = {};
  const uint32_t input_record = frame.Local(0);
  for (int32_t s = restore; s != np::PassWord(base, ns::kNewestSlot);) {
    if (np::PassByte(base, ns::kRunning) == 0) break;
    const uint32_t slot = np::SlotAddress(base, s), before = np::SlotAddress(base, prev);
    bool changed = false;
    np::SetPassByte(base, ns::kPresent, 0);
    for (uint32_t i = 0; i < ns::kSyncIndexes; ++i) {
      if (call(addr::LobbyPlayer_IsValid, {vela::Load32(base, GA(ns::kPlayers) + 4 * i)}) == 0) continue;
      if (vela::Load8(base, GA(ns::kReceivers) + i) != 0) continue;
      const uint32_t here = vela::Load32(base, slot + ns::slot::kInputs + 4 * i);
      const uint32_t there = vela::Load32(base, before + ns::slot::kInputs + 4 * i);
      uint32_t input = 0, previous = 0;
      if (np::PassByte(base, ns::kHoldMode) != 0 && vela::Load8(base, slot + ns::slot::kPresentBytes + i) == 0) {
        input = previous = held[i];
      } else {
        input = here;
        previous = there;
        held[i] = input;
      }
      vela::Store32(base, input_record, i);
      vela::Store32(base, input_record + 4, input);
      vela::Store32(base, input_record + 8, previous);
      np::RaiseEvent(call, base, ns::kEventSetInput, input_record);
      if (here != there) changed = true;
    }
    if (call(addr::NetSyncFrame_HasAllInputs, {slot}) != 0) {
      if (vela::Load8(base, slot + ns::slot::kConfirmed) == 0) {
        vela::Store8(base, slot + ns::slot::kConfirmed, 1);
        call(addr::NetSync_SaveSlotState, {slot});
        call(addr::Timer_ElapsedSeconds, {GA(ns::kRelayTimer)});
        const double elapsed = ctx.f1.f64;
        if (np::PassByte(base, ns::kLocalReceiver) == 0 &&
            (s == prev || np::PassByte(base, ns::kStopLatch) != 0 || changed || elapsed > np::ResendInterval(base))) {
          call(addr::Timer_LapSeconds, {GA(ns::kRelayTimer)});
          const uint32_t relay = GA(ns::kRelayMessage);
          vela::GuestFill(base, relay, 0, 40);
          vela::Store8(base, relay, ns::kMessageRelay);
          vela::Store8(base, relay + 1, np::PassByte(base, ns::kGeneration));
          vela::Store32(base, relay + 4, vela::Load32(base, slot + ns::slot::kFrame));
          vela::Store32(base, relay + 8, vela::Load32(base, slot + ns::slot::kInputs));
          vela::Store32(base, relay + 12, vela::Load32(base, slot + ns::slot::kInputs + 4));
          for (uint32_t i = 0; i < ns::kSyncIndexes; ++i) {
            if (vela::Load8(base, GA(ns::kReceivers) + i) == 0) continue;
            const uint32_t player = vela::Load32(base, GA(ns::kPlayers) + 4 * i);
            if (call(addr::LobbyPlayer_IsValid, {player}) == 0 || call(addr::LobbyPlayer_IsLocal, {player}) != 0) continue;
            call.At(vela::Load32(base, GA(ns::kSendRoutine)), {player, relay, 40, 1, 0});
          }
        }
      }
      if (vela::Load8(base, slot + ns::slot::kPresented) == 0) {
        vela::Store8(base, slot + ns::slot::kPresented, 1);
        np::SetPassByte(base, ns::kPresent, 1);
      }
      if (s != np::PassWord(base, ns::kRestoreSlot)) call(addr::NetSync_AdvanceFrame);
    }
    np::RaiseEvent(call, base, ns::kEventStep, 0);
    prev = s;
    s = int32_t(call(addr::NetSync_NextSlot, {S(s)}));
    np::SetPassWord(base, ns::kCurrentSlot, s);
    call(addr::AdditiveRandom_Seed, {GA(ns::kGenerator), uint32_t(s)});
  }
  np::SetPassByte(base, ns::kResimulating, 0);
  np::SetPassByte(base, ns::kPresent, 0);
  call(addr::NetSync_UpdateLatency);
  const int32_t current = np::PassWord(base, ns::kCurrentSlot);
  if (int32_t(vela::Load32(base, np::SlotAddress(base, current))) == -1) return;
  int32_t lagged = current;
  const double latency = np::PassFloat(base, ns::kLatency);
  if (latency > guest_values::Constant(base, ns::kLatencyMargin)) {
    int32_t d = TruncToS32(MulS(guest_values::Constant(base, ns::kLatencyScale), latency));
    d = d < 2 ? 2 : d >= 6 ? 6 : d;
    lagged = current - d;
    if (lagged < 0) lagged += np::PassWord(base, ns::kRingSize);
  }
  const int32_t ring = np::PassWord(base, ns::kRingSize);
  for (int32_t steps = 0; int32_t(vela::Load32(base, np::SlotAddress(base, lagged))) == -1 && steps < ring; ++steps)
    lagged = lagged + 1 >= ring ? 0 : lagged + 1;
  np::SetPassWord(base, ns::kLaggedSlot, lagged);
}

}  // namespace guest
