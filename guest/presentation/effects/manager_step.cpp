// The effect manager's per-frame step: its clock, the emitters due this frame with their own time steps, the
// emission pass and the counters; and the entry that runs the step inline or hands it to the worker thread.
#include <cmath>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/engine/effects/effects_common.h"
#include "guest/engine/pools/pools.h"
#include "guest/presentation/effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace effects_manager_step {
// EffectManager fields.
constexpr uint32_t kWorkToken = 4, kIdleToken = 8, kWorkManager = 12, kWorkStep = 16;  // +4 work, +8 idle
constexpr uint32_t kEmitterCount = 284, kParticleCount = 288, kStepCounter = 296, kClock = 300;
constexpr uint32_t kDistanceCallback = 304, kEmitterPool = 320, kLibrary = 328, kFlags = 332;
constexpr uint32_t kHiddenSlow = 0x08, kUseDistance = 0x10;
constexpr uint32_t kLibrarySuspended = 32;
constexpr uint32_t kPoolHead = 20;
// Emitter fields.
constexpr uint32_t kEmitterPosition = 16, kEmitterRadius = 28, kEmitterCountdown = 108, kEmitterLastSeen = 112;
// Globals.
constexpr uint32_t kThreadEnabled = 0x83A4ED05u;  // byte
constexpr uint32_t kEffectClock = 0x8480BCB8u;
constexpr uint32_t kEffectTimeVector = 0x8481AB90u;
// Constants of the executable's data.
constexpr uint32_t kZeroF = 0x82000AA0u, kOne4 = 0x8200DB00u;
constexpr uint32_t kIntervalScale = 0x820258A4u, kHiddenFactor = 0x820224F8u;
// The worker runs on hardware thread 5 of the current thread's pseudo-handle.
constexpr uint32_t kCurrentThread = 0xFFFFFFFEu, kWorkerHardwareThread = 5;

float DataFloat(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }

// How many frames apart the emitter is stepped: 8 for a hidden one, else by its distance against its size.
uint32_t StepInterval(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t manager, uint32_t emitter,
                      double clock, double dt) {
  const uint32_t flags = vela::Load32(base, manager + kFlags);
  if ((flags & kHiddenSlow) != 0) {
    const double unseen = SubS(clock, vela::LoadFloat(base, emitter + kEmitterLastSeen));
    if (unseen > MulS(dt, DataFloat(base, kHiddenFactor))) return 8;
  }
  const uint32_t callback = vela::Load32(base, manager + kDistanceCallback);
  if ((flags & kUseDistance) == 0 || callback == 0) return 1;
  StackFrame<0x50> frame(ctx, base, 32);
  const uint32_t position = frame.Local(0), out = frame.Local(16);
  StoreVec(base, position, LoadVec(base, emitter + kEmitterPosition));
  call.At(callback, {position, out});
  const float radius = std::fabs(vela::LoadFloat(base, emitter + kEmitterRadius));
  const float distance = vela::LoadFloat(base, out);
  const float q = radius > LoadVec(base, GA(kOne4)).e[0]
                      ? float(MulS(distance, fx::RefinedReciprocal(radius)))
                      : distance;
  const int32_t n = TruncToS32(MulS(q, DataFloat(base, kIntervalScale)));
  return n <= 0 ? 1 : n >= 9 ? 8 : uint32_t(n);
}

}  // namespace effects_manager_step

PPC_FUNC(EffectManager_Update) {
  namespace ms = effects_manager_step;
  Caller call(ctx, base, addr::EffectManager_Update);
  const uint32_t manager = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  if (vela::Load8(base, GA(ms::kThreadEnabled)) == 0) {
    call(addr::EffectManager_Step, {manager}, {dt});
    return;
  }
  // The idle token, through the manager's wait wrapper.
  call(addr::EffectManager_WaitIdle, {manager});
  vela::StoreFloat(base, manager + ms::kWorkStep, float(dt));
  vela::Store32(base, manager + ms::kWorkManager, manager);
  call.Tail(addr::Sema_Release, {manager + ms::kWorkToken});
}

// The worker's entry, with the manager's work token (manager + 4): it steps the manager each time the token is
// released and gives the idle token back after the step. It runs for the life of the program.
PPC_FUNC(EffectManager_WorkerMain) {
  namespace ms = effects_manager_step;
  Caller call(ctx, base, addr::EffectManager_WorkerMain);
  const uint32_t work = ctx.r3.u32;
  call(addr::Thread_BindToHardwareThread, {ms::kCurrentThread, ms::kWorkerHardwareThread});
  for (;;) {
    call(addr::Sema_Wait, {work});
    const double dt = vela::LoadFloat(base, work + ms::kWorkStep - ms::kWorkToken);
    const uint32_t manager = vela::Load32(base, work + ms::kWorkManager - ms::kWorkToken);
    call(addr::EffectManager_Step, {manager}, {dt});
    call(addr::Sema_Release, {work + ms::kIdleToken - ms::kWorkToken});
  }
}

PPC_FUNC(EffectManager_Step) {
  namespace ms = effects_manager_step;
  Caller call(ctx, base, addr::EffectManager_Step);
  const uint32_t manager = ctx.r3.u32;
  const double dt = double(float(ctx.f1.f64));
  if (vela::Load8(base, vela::Load32(base, manager + ms::kLibrary) + ms::kLibrarySuspended) != 0) return;
  vela::Store32(base, manager + ms::kParticleCount, 0);
  const double clock = AddS(vela::LoadFloat(base, manager + ms::kClock), dt);
  vela::StoreFloat(base, manager + ms::kClock, float(clock));

  call(addr::Timer_ElapsedSeconds, {GA(ms::kEffectClock)});
  const float zero = ms::DataFloat(base, ms::kZeroF);
  StoreVec(base, GA(ms::kEffectTimeVector), {{float(ctx.f1.f64), zero, zero, zero}});

  uint32_t walked = 0;
  const uint32_t pool = vela::Load32(base, manager + ms::kEmitterPool);
  for (uint32_t emitter = pools::FirstElement(base, pool + ms::kPoolHead), next = 0; emitter != 0; emitter = next) {
    next = pools::NextElement(base, emitter);
    ++walked;
    const uint32_t steps = ms::StepInterval(call, ctx, base, manager, emitter, clock, dt);
    const double countdown = SubS(vela::LoadFloat(base, emitter + ms::kEmitterCountdown), dt);
    vela::StoreFloat(base, emitter + ms::kEmitterCountdown, float(countdown));
    if (countdown > 0.0 && steps != 1) continue;
    const double emitter_dt = MulS(double(float(steps)), dt);
    call(addr::Emitter_StepParticles, {emitter, manager, manager}, {emitter_dt});
    vela::StoreFloat(base, emitter + ms::kEmitterCountdown, float(emitter_dt));
  }
  vela::Store32(base, manager + ms::kEmitterCount, walked);
  call(addr::EffectManager_Emit, {manager}, {dt});
  vela::Store32(base, manager + ms::kStepCounter, vela::Load32(base, manager + ms::kStepCounter) + 1);
}

}  // namespace guest
