// The Title Update's timing of the game's own net-match synchronisation: the latency probe, split from the
// timing update, keeps its last sample between calls; the update computes the frame difference itself; the
// threshold and the frame advantage fall back to their start values at every restart and on every held pass.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/network/sync/sync.h"
#include "guest/tu023/fight/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::tu023 {

namespace {

namespace nsync = net_sync;
namespace gv = guest_values;

uint8_t Byte(const uint8_t* base, uint32_t address) { return vela::Load8(base, GA(address)); }
int32_t Word(const uint8_t* base, uint32_t address) { return int32_t(vela::Load32(base, GA(address))); }
void SetWord(uint8_t* base, uint32_t address, int32_t v) { vela::Store32(base, GA(address), uint32_t(v)); }
double Float(const uint8_t* base, uint32_t address) { return gv::FloatAt(base, GA(address)); }
void SetFloat(uint8_t* base, uint32_t address, double v) { gv::PutFloat(base, GA(address), v); }

// (n x average + sample) / (n + 1): one fused multiply-add and a division, each rounded to single.
double RunningAverage(double average, double sample, int32_t weight) {
  return DivS(MaddS(double(weight), average, sample), double(float(WrapAdd(weight, 1))));
}

}  // namespace

PPC_FUNC(NetSync_ResetThreshold) {
  SetFloat(base, nsync::kAverageAdvantage, gv::Constant(base, nsync::kFloatZero));
  SetWord(base, nsync::kFrameAdvantage, 0);
}

PPC_FUNC(NetSync_ProbeLatency) {
  Caller call(ctx, base, InImage(addr_b::NetSync_ProbeLatency));
  const uint32_t started = vela::Load32(base, GA(nsync::kRoundTripStarted));
  if (!(started & 1)) {
    vela::Store32(base, GA(nsync::kRoundTripStarted), started | 1);
    call(addr::Timer_Start, {GA(nsync::kRoundTripTimers)});
    call(addr::Timer_Start, {GA(nsync::kRoundTripTimers) + 16});
  }
  for (uint32_t p = 0; p < 2; ++p) {
    const uint32_t player = vela::Load32(base, GA(nsync::kPlayers) + 4 * p);
    if (call(addr::LobbyPlayer_IsValid, {player}) == 0 || call(addr::LobbyPlayer_IsLocal, {player}) != 0) continue;
    call(addr::LobbyPlayer_RoundTripSeconds, {player});
    SetFloat(base, nsync::kLastRoundTrip, ctx.f1.f64);
    const uint32_t timer = GA(nsync::kRoundTripTimers) + 16 * p;
    call(addr::Timer_ElapsedSeconds, {timer});
    if (ctx.f1.f64 > Float(base, nsync::kRoundTripInterval)) {
      call(addr::Lobby_SendTimePing, {player});
      call(addr::Timer_LapSeconds, {timer});
      return;
    }
  }
}

PPC_FUNC(NetSync_UpdateThreshold) {
  Caller call(ctx, base, addr::NetSync_UpdateLatency);
  const double start = gv::Constant(base, nsync::kFloatZero);
  const int32_t weight = Word(base, nsync::kAveragingWeight);
  double latency = start;
  if (Byte(base, nsync::kLocalReceiver) != 0) {
    SetFloat(base, nsync::kAverageRoundTrip, start);
  } else {
    call.At(addr_b::NetSync_ProbeLatency);
    const double average =
        RunningAverage(Float(base, nsync::kAverageRoundTrip), Float(base, nsync::kLastRoundTrip), weight);
    SetFloat(base, nsync::kAverageRoundTrip, average);
    latency = MulS(DivS(average, Float(base, nsync::kFrameTime)), gv::Constant(base, nsync::kLatencyScale));
  }
  SetFloat(base, nsync::kLatency, latency);
  // The frames the local counter is ahead of the last received message.
  const int32_t lag = WrapSub(Word(base, nsync::kFrame), Word(base, nsync::kLastMessageFrame));
  SetWord(base, nsync::kLag, lag);
  const double behind = SubS(double(float(lag)), Float(base, nsync::kLatency));
  const int32_t advantage = WrapAdd(TruncToS32(behind), Word(base, nsync::kInputDelay));
  SetWord(base, nsync::kFrameAdvantage, advantage);
  SetFloat(base, nsync::kAverageAdvantage,
           RunningAverage(Float(base, nsync::kAverageAdvantage), double(float(advantage)), weight));
}

}  // namespace guest::tu023
