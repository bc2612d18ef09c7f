// Emitter groups and emitters of an effect scene: stopping a group, releasing an emitter with its
// particles and their sub-effects, the particle-list registry, and the spawning half of an emitter's step.
#include "guest/engine/effects/effects_common.h"
#include "guest/engine/effects/routines.h"

namespace guest {

namespace emitters_detail {

using namespace fx;

constexpr uint32_t kEffectManager = 0x847FB108u;
// Scene fields beyond the ones the effect system shares.
constexpr uint32_t kSceneGroupList = sys::kInstancePool;  // +308
constexpr uint32_t kSceneRegistry = sys::kSlotRing;       // +312
constexpr uint32_t kSceneEmitterList = sys::kNodePool;    // +320
constexpr uint32_t kSceneClock = sys::kStartValue;        // +300
constexpr uint32_t kSceneCleared = 304;
constexpr uint32_t kSceneFlags = sys::kDrawFlags;         // +332
constexpr uint32_t kSceneStretchInterval = 0x8;
constexpr uint32_t kSceneStartFlags = 0x1D;
// Emitter fields.
constexpr uint32_t kCountdown = 4, kInterval = 12, kParamScale = 28, kPrevious = 32;
constexpr uint32_t kParticles = 96, kLive = 100, kMostPerStep = 104, kParent = 116;
constexpr uint32_t kSpawning = 0x2;
// Particle fields.
constexpr uint32_t kChildGroupA = 144, kChildGroupB = 148, kAttachedEffect = 152;
// Definition fields.
constexpr uint32_t kDefLimit = 436, kDefParamFactor = 444;
constexpr uint32_t kDefStopsWithGroup = 0x100;
// Constants of the executable.
constexpr uint32_t kLagFactor = 0x820224F8u;
constexpr uint32_t kStretch = 0x82000BFCu;
constexpr uint32_t kParamFloatScale = 0x82024A48u;

// The first particle of a pool-backed list (the node's data lies 8 bytes after it), or 0.
uint32_t FirstParticle(const uint8_t* base, uint32_t list) {
  const uint32_t node = U32(base, list);
  return IsListEnd(node) ? 0 : node + pool::kLinkSize;
}
uint32_t NextParticle(const uint8_t* base, uint32_t particle) {
  const uint32_t node = U32(base, particle - 4);
  return IsListEnd(node) ? 0 : node + pool::kLinkSize;
}

// Removes particles from the head of the list until it is empty. The removal unlinks the head, so each
// round sees a new head; a head that does not change means the list cannot be emptied, and the loop ends.
template <typename Each>
void DrainParticles(Caller& call, const uint8_t* base, uint32_t list, Each each) {
  uint32_t particle = FirstParticle(base, list);
  while (particle != 0) {
    // Taking the next one first: the release of this one may free its node.
    for (uint32_t p = particle; p != 0;) {
      const uint32_t next = NextParticle(base, p);
      each(p);
      call(addr::PoolList_Remove, {list, p});
      p = next;
    }
    const uint32_t head = FirstParticle(base, list);
    if (head == particle) break;
    particle = head;
  }
}

}  // namespace emitters_detail

namespace emd = emitters_detail;

// EmitterGroup_Stop(scene, group): a retired group is left alone. The group's emitters that stop with their
// group are released; then, unless that retired it already, the group is detached, retired (which ends the
// spawning of the emitters that stay), unlinked from the scene and counted out.
PPC_FUNC(EmitterGroup_Stop) {
  using namespace fx;
  Caller call(ctx, base, addr::EmitterGroup_Stop);
  StackFrame<0x60> frame(ctx, base, 0);
  const uint32_t scene = ctx.r3.u32;
  const uint32_t group = ctx.r4.u32;
  if (vela::Load8(base, group + inst::kReleased) != 0) return;
  const int32_t slots = S32(base, group + inst::kSlotCount);
  for (int32_t i = 0; i < slots; ++i) {
    const uint32_t emitter = U32(base, group + inst::kSlots + 4 * uint32_t(i));
    if (emitter == 0) continue;
    const uint32_t def = U32(base, emitter + node::kTemplate);
    if ((U32(base, def + tmpl::kFlags) & emd::kDefStopsWithGroup) == 0) continue;
    call(addr::Emitter_Release, {emitter, scene});
  }
  if (vela::Load8(base, group + inst::kReleased) != 0) return;
  call(addr::EmitterGroup_Detach, {group});
  call(addr::EmitterGroup_SetReleased, {group, 1});
  call(addr::IntrusiveList_Remove, {U32(base, scene + emd::kSceneGroupList), group});
  AddS32(base, scene + sys::kLiveInstances, -1);
}

// Emitter_Release(emitter, scene): stops the particles' child groups and releases their attached effects
// while the particle list empties, takes the list out of the scene's registry, unlinks the emitter from
// the scene and its group (a group left without emitters is stopped) and releases its parameter handle.
PPC_FUNC(Emitter_Release) {
  using namespace fx;
  Caller call(ctx, base, addr::Emitter_Release);
  StackFrame<0x60> frame(ctx, base, 0);
  const uint32_t emitter = ctx.r3.u32;
  const uint32_t scene = ctx.r4.u32;
  const uint32_t list = U32(base, emitter + emd::kParticles);
  emd::DrainParticles(call, base, list, [&](uint32_t particle) {
    for (uint32_t field : {emd::kChildGroupA, emd::kChildGroupB}) {
      const uint32_t child = U32(base, particle + field);
      if (child != 0) call(addr::EmitterGroup_Stop, {scene, child});
    }
    const uint32_t effect = U32(base, particle + emd::kAttachedEffect);
    if (effect != 0) call(addr::EffectManager_Release, {GA(emd::kEffectManager), effect});
  });
  call(addr::ParticleListRegistry_Remove, {U32(base, scene + emd::kSceneRegistry), list});
  AddS32(base, scene + sys::kLiveNodes, -1);
  const uint32_t emitters = U32(base, scene + emd::kSceneEmitterList);
  if (U32(base, emitters + pool::kInUseHead) != 0) {
    call(addr::IntrusiveList_Remove, {emitters, emitter});
    const uint32_t parent = U32(base, emitter + emd::kParent);
    if (parent != 0) {
      AddS32(base, parent + inst::kAlive, -1);
      const uint32_t slot = U32(base, emitter + node::kSlotAddress);
      if (slot != 0) Put32(base, slot, 0);
      Put32(base, emitter + node::kSlotAddress, 0);
      if (U32(base, parent + inst::kAlive) == 0) call(addr::EmitterGroup_Stop, {scene, parent});
    }
  }
  const uint32_t handle = U32(base, emitter + node::kParamKey);
  if (handle != 0) {
    call(addr::ParamTable_Release, {GA(kEffectParamTable), handle});
    Put32(base, emitter + node::kParamKey, 0);
  }
}

// ParticleListRegistry_Remove(registry, list): clears the list's registry value and empties the list; a
// list that is not registered is left alone.
PPC_FUNC(ParticleListRegistry_Remove) {
  using namespace fx;
  Caller call(ctx, base, addr::ParticleListRegistry_Remove);
  StackFrame<0x60> frame(ctx, base, 0);
  const uint32_t registry = ctx.r3.u32;
  const uint32_t list = ctx.r4.u32;
  const int32_t count = S32(base, registry);
  const uint32_t values = U32(base, registry + 8);
  const uint32_t keys = U32(base, registry + 12);
  for (int32_t i = 0; i < count; ++i) {
    if (U32(base, keys + 4 * uint32_t(i)) != list) continue;
    Put32(base, values + 4 * uint32_t(i), 0);
    emd::DrainParticles(call, base, list, [](uint32_t) {});
    return;
  }
}

// Emitter_Step(emitter, scene, dt): while the emitter spawns and its countdown is due, the due particles
// (scaled by the spawn factor, cut to the definition's limit and the per-step most) are spawned along the
// movement of this frame; then the position becomes the previous one and the parameters are published.
PPC_FUNC(Emitter_Step) {
  using namespace fx;
  Caller call(ctx, base, addr::Emitter_Step);
  StackFrame<0x70> frame(ctx, base, 0);
  const uint32_t emitter = ctx.r3.u32;
  const uint32_t scene = ctx.r5.u32;
  const double dt = ctx.f1.f64;
  const uint32_t flags = U32(base, emitter + node::kFlags);
  const double countdown = F32(base, emitter + emd::kCountdown);
  if ((flags & node::kInstanceReleased) != 0 || countdown > Const(base, kZero) || (flags & emd::kSpawning) == 0) {
    return;
  }
  double interval = F32(base, emitter + emd::kInterval);
  if ((U32(base, scene + emd::kSceneFlags) & emd::kSceneStretchInterval) != 0) {
    const double lag = SubS(F32(base, scene + emd::kSceneClock), F32(base, emitter + node::kStartValue));
    if (lag > MulS(Const(base, emd::kLagFactor), dt)) interval = MulS(interval, Const(base, emd::kStretch));
  }
  const int32_t n = TruncToS32(SubS(Const(base, kOne), DivS(countdown, interval)));
  PutF32(base, emitter + emd::kCountdown, float(MaddS(double(float(n)), interval, countdown)));
  call(addr::Emitter_SpawnFactor, {emitter});
  const double factor = call.F1();
  int32_t request = TruncToS32(MulS(factor, double(float(n))));
  const uint32_t def = U32(base, emitter + node::kTemplate);
  const int32_t limit = S32(base, def + emd::kDefLimit);
  const int32_t live = S32(base, emitter + emd::kLive);
  if (limit > 0 && WrapAdd(live, request) > limit) request = WrapSub(limit, live);
  const int32_t most = S32(base, emitter + emd::kMostPerStep);
  if (request > most) request = most;
  if (request > 0) call(addr::Emitter_Spawn, {emitter, uint32_t(request), scene});
  CopyV(base, emitter + emd::kPrevious, emitter + node::kPosition);
  const uint32_t handle = U32(base, emitter + node::kParamKey);
  if (handle == 0) return;
  call(addr::ParamTable_SetVector, {GA(kEffectParamTable), handle, emitter + node::kPosition});
  const double level =
      MulS(MulS(F32(base, def + emd::kDefParamFactor), F32(base, emitter + emd::kParamScale)),
           Const(base, emd::kParamFloatScale));
  call(addr::ParamTable_SetFloat, {GA(kEffectParamTable), handle}, {level});
}

// Emitter_Spawn(emitter, n, scene): n new particles spread evenly from this frame's position towards the
// previous one; stops early when the particle list's pool is empty.
PPC_FUNC(Emitter_Spawn) {
  using namespace fx;
  Caller call(ctx, base, addr::Emitter_Spawn);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t emitter = ctx.r3.u32;
  const uint32_t n = ctx.r4.u32;
  const uint32_t scene = ctx.r5.u32;
  const float inverse = RefinedReciprocal(float(int32_t(n)));
  const Vec4 position = LoadVec(base, emitter + node::kPosition);
  const Vec4 movement = Sub(LoadVec(base, emitter + emd::kPrevious), position);
  const Vec4 step = MulAdd(movement, Splat(inverse), ConstV(base, kZeroVector));
  const uint32_t p = frame.Local(0);
  StoreVec(base, p, position);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t particle = call(addr::PoolList_Add, {U32(base, emitter + emd::kParticles)});
    if (particle == 0) return;
    call(addr::Particle_Init, {particle, emitter, p, scene});
    AddS32(base, emitter + emd::kLive, 1);
    StoreVec(base, p, Add(LoadVec(base, p), step));
  }
}

// Particle_Init(particle, emitter, start position, scene): sets the particle up; returns it.
PPC_FUNC(Particle_Init) {
  Caller call(ctx, base, addr::Particle_Init);
  StackFrame<0x60> frame(ctx, base, 0);
  const uint32_t particle = ctx.r3.u32;
  call(addr::Particle_Setup, {particle, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32});
  ctx.r3.u64 = particle;
}

// EffectScene_InitCounters(scene): no groups or emitters, the clock at its start, the start flags.
PPC_FUNC(EffectScene_InitCounters) {
  using namespace fx;
  const uint32_t scene = ctx.r3.u32;
  Put32(base, scene + sys::kLiveNodes, 0);
  Put32(base, scene + sys::kLiveInstances, 0);
  Put32(base, scene + emd::kSceneCleared, 0);
  Put32(base, scene + emd::kSceneClock, U32(base, GA(kZero)));
  Put32(base, scene + emd::kSceneFlags, emd::kSceneStartFlags);
}

}  // namespace guest
