// Spawning an effect: the definition named by id or index gives one instance and one node per entry, each
// node initialised from its template at the caller's origin. The rate helpers at the end serve the node
// update.
#include <cmath>

#include "guest/engine/effects/effects_common.h"
#include "guest/engine/effects/routines.h"

namespace guest {

namespace effect_spawn_detail {

using namespace fx;

constexpr uint32_t kSkippedNodeFormat = 0x82022500u;
constexpr uint32_t kDebugTextSize = 256;

inline uint32_t NodePoolCapacity(const uint8_t* base, uint32_t system) {
  return U32(base, U32(base, system + sys::kNodePool) + pool::kCapacity);
}

}  // namespace effect_spawn_detail

namespace espd = effect_spawn_detail;

// EffectSystem_SpawnByName(system, id, origin, handle): 1 when the definition with that id was spawned.
PPC_FUNC(EffectSystem_SpawnByName) {
  using namespace fx;
  const uint32_t system = ctx.r3.u32;
  const uint32_t id = ctx.r4.u32;
  const uint32_t origin = ctx.r5.u32;
  const uint32_t handle = ctx.r6.u32;
  if (id == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::EffectSystem_SpawnByName);
  const uint32_t index = call(kEffectDefFindById, {U32(base, system + sys::kLibrary) + lib::kDefs, id});
  call(addr::EffectSystem_SpawnByIndex, {system, S(int32_t(index)), origin, handle});
}

// EffectSystem_SpawnByIndex(system, index, origin, handle).
PPC_FUNC(EffectSystem_SpawnByIndex) {
  using namespace fx;
  const uint32_t system = ctx.r3.u32;
  const int32_t index = ctx.r4.s32;
  if (index < 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t defs = U32(base, U32(base, system + sys::kLibrary) + lib::kDefs + lib::kTableData);
  const uint32_t def = defs + lib::kDefSize * uint32_t(index);
  if (def == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r4.u64 = def;
  TailA(ctx, base, addr::EffectSystem_CreateInstance);
}

// EffectSystem_CreateInstance(system, definition, origin, handle): all of the definition's nodes or nothing
// at the room test; a node that still cannot be made leaves its slot empty.
PPC_FUNC(EffectSystem_CreateInstance) {
  using namespace fx;
  const uint32_t system = ctx.r3.u32;
  const uint32_t def = ctx.r4.u32;
  const uint32_t origin = ctx.r5.u32;
  const uint32_t handle = ctx.r6.u32;
  ctx.r3.u64 = 0;
  if (def == 0) return;
  const int32_t count = S32(base, def + lib::kDefCount);
  if (int32_t(espd::NodePoolCapacity(base, system)) < S32(base, system + sys::kLiveNodes) + count) return;
  StackFrame<0x60> frame(ctx, base, espd::kDebugTextSize);
  Caller call(ctx, base, addr::EffectSystem_CreateInstance);
  AddS32(base, system + sys::kLiveInstances, 1);
  const uint32_t instance = call(kPoolAlloc, {U32(base, system + sys::kInstancePool)});
  if (instance == 0) {
    AddS32(base, system + sys::kLiveInstances, -1);
    ctx.r3.u64 = 0;
    return;
  }
  Put32(base, instance + inst::kOwner, handle);
  Put32(base, instance + inst::kDef, def);
  vela::Store8(base, instance + inst::kReleased, 0);
  Put32(base, instance + inst::kSlotCount, uint32_t(count));
  Put32(base, instance + inst::kAlive, uint32_t(count));
  const float zero = Const(base, kZero);
  for (int32_t i = 0; i < S32(base, def + lib::kDefCount); ++i) {
    const uint32_t entry = def + lib::kDefEntries + lib::kEntrySize * uint32_t(i);
    const uint32_t slot = instance + inst::kSlots + 4 * uint32_t(i);
    const uint32_t tmp = U32(base, entry);
    if (F32(base, tmp + tmpl::kLifetime) < zero && handle == 0) {
      // A node that would end at once and that no owner could release is not made; the debug text that
      // names its template goes nowhere.
      const uint32_t id_text = call(kFormatIntTemp, {U32(base, tmp + tmpl::kId)});
      call(kFormatString, {frame.Local(0), GA(espd::kSkippedNodeFormat), id_text});
      Put32(base, slot, 0);
      continue;
    }
    const uint32_t n = call(addr::EffectSystem_CreateNode, {system, tmp, origin});
    Put32(base, slot, n);
    if (n != 0) {
      Put32(base, n + node::kInstance, instance);
      Put32(base, n + node::kSlotAddress, slot);
      Put32(base, n + node::kEntry, entry);
    }
  }
  const Vec4 colour = ConstV(base, kOneVector);
  for (int32_t i = 0; i < S32(base, instance + inst::kSlotCount); ++i) {
    const uint32_t n = U32(base, instance + inst::kSlots + 4 * uint32_t(i));
    if (n != 0) StoreVec(base, n + node::kColour, colour);
  }
  if (handle != 0) Put32(base, handle, instance);
  ctx.r3.u64 = 1;
}

// EffectSystem_CreateNode(system, template, origin): a node from the node pool while it has room, or 0.
PPC_FUNC(EffectSystem_CreateNode) {
  using namespace fx;
  const uint32_t system = ctx.r3.u32;
  const uint32_t tmp = ctx.r4.u32;
  const uint32_t origin = ctx.r5.u32;
  ctx.r3.u64 = 0;
  if (!(S32(base, system + sys::kLiveNodes) < int32_t(espd::NodePoolCapacity(base, system)))) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::EffectSystem_CreateNode);
  const uint32_t n = call(kPoolAlloc, {U32(base, system + sys::kNodePool)});
  if (n == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::EffectNode_Init, {n, tmp, origin, system});
  PutF32(base, n + node::kStartValue, F32(base, system + sys::kStartValue));
  Put32(base, n + node::kFlags, U32(base, n + node::kFlags) | node::kCreated);
  ctx.r3.u64 = n;
}

// EffectNode_Init(node, template, origin, system).
PPC_FUNC(EffectNode_Init) {
  using namespace fx;
  const uint32_t n = ctx.r3.u32;
  const uint32_t tmp = ctx.r4.u32;
  const uint32_t origin = ctx.r5.u32;
  const uint32_t system = ctx.r6.u32;
  StackFrame<0x60> frame(ctx, base, 32);
  Caller call(ctx, base, addr::EffectNode_Init);
  const float zero = Const(base, kZero);
  const float one = Const(base, kOne);
  Put32(base, n + node::kSystemValue, U32(base, system + sys::kNodeValue));

  // A plain template starts the flags afresh and has no rate; a ranged one adds its bit to the flags, has its
  // own start value, and takes its rate from its triple.
  const bool ranged = (U32(base, tmp + tmpl::kFlags) & tmpl::kFlagRanged) != 0;
  Put32(base, n + node::kFlags, ranged ? (U32(base, n + node::kFlags) | node::kRanged) : 0);
  const float start = F32(base, tmp + (ranged ? tmpl::kRangedStart : tmpl::kPlainStart));
  PutF32(base, n + node::kValue, start);
  PutF32(base, n + node::kValue2, start);
  PutF32(base, n + node::kInvStart, one / start);
  float rate = zero;
  if (ranged) {
    ctx.f1.f64 = double(F32(base, tmp + tmpl::kLifetime));
    call(addr::Float_RateOverDuration, {tmp + tmpl::kRangedTriple, frame.Local(0)});
    rate = F32(base, frame.Local(0));
  }
  PutF32(base, n + node::kRate, rate);
  const float delay = F32(base, tmp + tmpl::kDelay);
  PutF32(base, n + node::kTime, F32(base, n + node::kInvStart) + delay);
  const float lifetime = F32(base, tmp + tmpl::kLifetime);
  PutF32(base, n + node::kEndTime, lifetime < zero ? Const(base, kNoEndTime) : delay + lifetime);

  StoreVec(base, n + node::kDirection, LoadVec(base, tmp + tmpl::kDirection));
  const Vec4 position = Add(LoadVec(base, origin), LoadVec(base, tmp + tmpl::kOffset));
  StoreVec(base, n + node::kPosition, position);
  StoreVec(base, n + node::kStartPosition, position);

  Put32(base, n + node::kFlags, U32(base, n + node::kFlags) & ~node::kInstanceReleased);
  PutF32(base, n + node::kStartValue, zero);
  PutF32(base, n + node::kWord108, zero);
  Put32(base, n + node::kTemplate, tmp);
  Put32(base, n + node::kWord100, 0);
  Put32(base, n + node::kItem, call(addr::SlotRing_Acquire, {U32(base, system + sys::kSlotRing)}));

  const uint32_t table = GA(kEffectParamTable);
  const uint32_t copy = frame.Local(16);
  const float one_shot = F32(base, tmp + tmpl::kOneShotLevel);
  if (one_shot > zero) {
    // A one-shot entry at the node's position; its key is not kept.
    CopyV(base, copy, n + node::kPosition);
    ctx.f1.f64 = double(one_shot);
    call(kParamTableAddVector, {table, copy});
  }
  if (InBand(base, F32(base, tmp + tmpl::kTrackedLevel))) {
    Put32(base, n + node::kParamKey, 0);
  } else {
    const uint32_t key = call(kParamTableAddEntry, {table});
    Put32(base, n + node::kParamKey, key);
    CopyV(base, copy, n + node::kPosition);
    call(kParamTableSetVector, {table, key, copy});
    ctx.f1.f64 = double(zero);
    call(kParamTableSetFloat, {table, key});
  }
  AddS32(base, system + sys::kLiveNodes, 1);
}

// Float_RateOverDuration({duration, from, to}, out, scale): (to - from) / (duration * scale); the output
// holds the difference first.
PPC_FUNC(Float_RateOverDuration) {
  using namespace fx;
  const uint32_t r = ctx.r3.u32;
  const uint32_t out = ctx.r4.u32;
  // The scale is the full double f1; each step is one single-precision operation (0 / 0 gives the
  // console's NaN).
  const double scale = ctx.f1.f64;
  const float diff = F32(base, r + 8) - F32(base, r + 4);
  PutF32(base, out, diff);
  PutF32(base, out, float(DivS(diff, MulS(F32(base, r + 0), scale))));
}

// Vec_RateOverDuration({duration, vec from at +16, vec to at +32}, out, scale): the difference times the
// reciprocal of duration * scale, plus the zero vector.
PPC_FUNC(Vec_RateOverDuration) {
  using namespace fx;
  const uint32_t r = ctx.r3.u32;
  const uint32_t out = ctx.r4.u32;
  const double scale = ctx.f1.f64;
  const Vec4 diff = Sub(LoadVec(base, r + 32), LoadVec(base, r + 16));
  StoreVec(base, out, diff);
  const float s = float(MulS(F32(base, r + 0), scale));
  const float reciprocal = 1.0f / s;
  StoreVec(base, out, MulAdd(diff, Splat(reciprocal), ConstV(base, kZeroVector)));
}

// Float_RateOverRemaining({start, _, from, to}, out, scale): (to - from) / ((K - start) * scale).
PPC_FUNC(Float_RateOverRemaining) {
  using namespace fx;
  const uint32_t r = ctx.r3.u32;
  const uint32_t out = ctx.r4.u32;
  const double scale = ctx.f1.f64;
  const float diff = F32(base, r + 12) - F32(base, r + 8);
  PutF32(base, out, diff);
  PutF32(base, out, float(DivS(diff, MulS(SubS(Const(base, kOne), F32(base, r + 0)), scale))));
}

// EffectNode_ReachFactor(node): how far the node has travelled in units of its template's reach, at least K.
PPC_FUNC(EffectNode_ReachFactor) {
  using namespace fx;
  const uint32_t n = ctx.r3.u32;
  const float one = Const(base, kOne);
  const float reach = F32(base, U32(base, n + node::kTemplate) + tmpl::kReach);
  float result = one;
  if (reach != Const(base, kZero)) {
    const Vec4 d = Sub(LoadVec(base, n + node::kPosition), LoadVec(base, n + node::kStartPosition));
    const float d2 = Dot3(d, d);
    if (!(d2 < reach * reach)) {
      const float f = std::sqrt(d2) / reach;
      result = f > one ? f : one;
    }
  }
  ctx.f1.f64 = double(result);
}

}  // namespace guest
