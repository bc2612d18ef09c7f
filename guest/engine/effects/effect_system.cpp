// The effect system record: its set-up over three caller-given buffers, the ring of node item slots, the
// release of spawned instances (deferred while a worker thread owns the update), clearing every node and the
// walk that updates the live nodes.
#include "guest/engine/effects/effects_common.h"
#include "guest/engine/effects/routines.h"

namespace guest {

namespace effect_system_detail {

using namespace fx;

inline bool WorkerEnabled(const uint8_t* base) { return vela::Load8(base, GA(kEffectWorkerEnabled)) != 0; }

// A 44-byte pool record from the engine allocator, laid over the buffer when the allocation succeeded.
inline uint32_t MakePool(Caller& call, uint8_t* base, uint32_t system, uint32_t field, uint32_t element_size,
                         uint32_t buffer, uint32_t size, uint32_t line) {
  const uint32_t record = call(kEngineAllocThunk, {44, 0, line});
  Put32(base, system + field, record);
  if (record != 0) call(kPoolInitInBuffer, {record, element_size, 16, buffer, size});
  return record;
}

inline uint32_t Slot(uint32_t instance, int32_t i) { return instance + inst::kSlots + 4 * uint32_t(i); }

// The owner's handle word and the instance's owner word are both cleared.
inline void LetOwnerGo(uint8_t* base, uint32_t instance) {
  const uint32_t owner = U32(base, instance + inst::kOwner);
  if (owner != 0) {
    Put32(base, owner, 0);
    Put32(base, instance + inst::kOwner, 0);
  }
}

// Every node in use in the system's node pool, in list order; the next link is read before the node's visit.
template <typename Visit>
inline void ForEachLiveNode(const uint8_t* base, uint32_t system, Visit visit) {
  const uint32_t nodes = U32(base, system + sys::kNodePool);
  uint32_t link = nodes != 0 ? U32(base, nodes + pool::kInUseHead) : 0;
  while (link != 0) {
    const uint32_t element = link + pool::kLinkSize;
    link = NextLink(base, element);
    visit(element);
  }
}

}  // namespace effect_system_detail

namespace esd = effect_system_detail;

// EffectSystem_Init(system, item buffer, size, node buffer, size, instance buffer, size, node value).
PPC_FUNC(EffectSystem_Init) {
  using namespace fx;
  const uint32_t system = ctx.r3.u32;
  const uint32_t item_buffer = ctx.r4.u32, item_size = ctx.r5.u32;
  const uint32_t node_buffer = ctx.r6.u32, node_size = ctx.r7.u32;
  const uint32_t instance_buffer = ctx.r8.u32, instance_size = ctx.r9.u32;
  Put32(base, system + sys::kNodeValue, ctx.r10.u32);
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::EffectSystem_Init);
  const uint32_t item_pool =
      esd::MakePool(call, base, system, sys::kItemPool, 176, item_buffer, item_size, 227);
  const uint32_t node_pool =
      esd::MakePool(call, base, system, sys::kNodePool, 144, node_buffer, node_size, 230);
  const uint32_t ring = call(kEngineAllocThunk, {16, 0, 233});
  Put32(base, system + sys::kSlotRing, ring);
  if (ring != 0) {
    // One slot per node the node pool holds; without a node pool the ring gets no slots.
    const uint32_t slots = node_pool != 0 ? U32(base, node_pool + pool::kCapacity) : 0;
    call(addr::SlotRing_Init, {ring, item_pool, slots});
  }
  esd::MakePool(call, base, system, sys::kInstancePool, 52, instance_buffer, instance_size, 236);
  Put32(base, system + sys::kDrawFlags, 29);
  if (esd::WorkerEnabled(base)) {
    call(kSemaCreate, {system + sys::kWorkSema, 0});
    call(kSemaCreate, {system + sys::kIdleSema, 1});
    Put32(base, system + sys::kWorkItem, 0);
    PutF32(base, system + sys::kWorkStep, Const(base, kZero));
    call(kThreadStart, {0, GA(kEffectWorkerMain), system + sys::kWorkSema, 0});
  }
  Put32(base, system + sys::kDeferredCount, 0);
  call(kConsoleMemset, {system + sys::kDeferred, 0, 4 * sys::kDeferredCapacity});
}

// SlotRing_Init(ring, item argument, N): N free slots, each with an 8-byte item over the item pool.
PPC_FUNC(SlotRing_Init) {
  using namespace fx;
  const uint32_t ring = ctx.r3.u32;
  const uint32_t argument = ctx.r4.u32;
  const int32_t n = ctx.r5.s32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::SlotRing_Init);
  Put32(base, ring + 0, uint32_t(n));
  const uint32_t items = call(kEngineAllocThunk, {4 * uint32_t(n), 0, 913});
  Put32(base, ring + 12, items);
  const uint32_t used = call(kEngineAllocThunk, {4 * uint32_t(n), 0, 914});
  Put32(base, ring + 8, used);
  Put32(base, ring + 4, 0);
  if (n > 0 && (items == 0 || used == 0)) {
    // Without its arrays the ring cannot hold a slot: it is left empty rather than written through 0.
    Put32(base, ring + 0, 0);
    return;
  }
  for (int32_t i = 0; i < n; ++i) {
    Put32(base, used + 4 * uint32_t(i), 0);
    const uint32_t item = call(kEngineAllocThunk, {8, 0, 923});
    Put32(base, items + 4 * uint32_t(i), item);
    if (item != 0) call(kSlotItemInit, {item, argument});
  }
}

// SlotRing_Acquire(ring): the first free slot from the next-search index on, wrapping once past the end;
// 0 when every slot is used, with the index unchanged. A ring without slots hands out nothing.
PPC_FUNC(SlotRing_Acquire) {
  using namespace fx;
  const uint32_t ring = ctx.r3.u32;
  const int32_t n = S32(base, ring + 0);
  const int32_t start = S32(base, ring + 4);
  const uint32_t used = U32(base, ring + 8);
  ctx.r3.u64 = 0;
  if (n <= 0) return;
  int32_t i = (start >= 0 && start < n) ? start : 0;
  for (int32_t probe = 0; probe < n; ++probe) {
    if (U32(base, used + 4 * uint32_t(i)) == 0) {
      Put32(base, used + 4 * uint32_t(i), 1);
      Put32(base, ring + 4, uint32_t((i + 1) % n));
      ctx.r3.u64 = U32(base, U32(base, ring + 12) + 4 * uint32_t(i));
      return;
    }
    i = i + 1 == n ? 0 : i + 1;
  }
}

// EffectSystem_ReleaseInstance(system, instance): with the worker on, the release waits in the deferred list
// (up to 64) and the owner lets go at once; otherwise the nodes are destroyed now and the instance goes back
// to its pool unless the last node's destruction has released it already.
PPC_FUNC(EffectSystem_ReleaseInstance) {
  using namespace fx;
  const uint32_t system = ctx.r3.u32;
  const uint32_t instance = ctx.r4.u32;
  if (instance == 0) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::EffectSystem_ReleaseInstance);
  if (esd::WorkerEnabled(base)) {
    const int32_t n = S32(base, system + sys::kDeferredCount);
    if (n > 63) {
      call(kEffectSystemReleaseInstanceNow, {system, instance});
      return;
    }
    Put32(base, system + sys::kDeferred + 4 * uint32_t(n), instance);
    Put32(base, system + sys::kDeferredCount, uint32_t(n + 1));
    esd::LetOwnerGo(base, instance);
    return;
  }
  for (int32_t i = 0; i < S32(base, instance + inst::kSlotCount); ++i) {
    const uint32_t node = U32(base, esd::Slot(instance, i));
    if (node != 0) call(kEffectNodeDestroy, {node, system});
  }
  if (vela::Load8(base, instance + inst::kReleased) == 0) {
    call(addr::EffectInstance_Detach, {instance});
    call(kIntrusiveListRemove, {U32(base, system + sys::kInstancePool), instance});
    AddS32(base, system + sys::kLiveInstances, -1);
  }
}

// EffectSystem_Clear(system): destroys every live node (under the worker's idle token when it runs) and
// resets the start value of new nodes.
PPC_FUNC(EffectSystem_Clear) {
  using namespace fx;
  const uint32_t system = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::EffectSystem_Clear);
  if (esd::WorkerEnabled(base)) {
    call(kEffectSystemWaitIdle, {system});
    call(kEffectSystemFlushReleases, {system});
    call(kEffectSystemSignalIdle, {system});
  }
  esd::ForEachLiveNode(base, system,
                       [&](uint32_t element) { call(addr::EffectSystem_DestroyNode, {system, element}); });
  PutF32(base, system + sys::kStartValue, Const(base, kZero));
}

// EffectSystem_DestroyNode(system, node): the node destruction with its arguments the other way round.
PPC_FUNC(EffectSystem_DestroyNode) {
  const uint32_t system = ctx.r3.u32;
  ctx.r3.u64 = ctx.r4.u32;
  ctx.r4.u64 = system;
  TailA(ctx, base, fx::kEffectNodeDestroy);
}

// EffectSystem_UpdateNodes(system, time step): every live node's update, unless the library is paused.
PPC_FUNC(EffectSystem_UpdateNodes) {
  using namespace fx;
  const uint32_t system = ctx.r3.u32;
  const double step = ctx.f1.f64;
  if (vela::Load8(base, U32(base, system + sys::kLibrary) + lib::kPaused) != 0) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::EffectSystem_UpdateNodes);
  esd::ForEachLiveNode(base, system, [&](uint32_t element) {
    ctx.f1.f64 = step;
    // The emitter step takes its scene in r5.
    call(kEffectNodeUpdate, {element, system, system});
  });
}

// EffectInstance_MarkReleased(instance, value): the released byte, mirrored in bit 0x4 of each node's flags.
PPC_FUNC(EffectInstance_MarkReleased) {
  using namespace fx;
  const uint32_t instance = ctx.r3.u32;
  const uint8_t value = uint8_t(ctx.r4.u32);
  vela::Store8(base, instance + inst::kReleased, value);
  for (int32_t i = 0; i < S32(base, instance + inst::kSlotCount); ++i) {
    const uint32_t node = U32(base, esd::Slot(instance, i));
    if (node == 0) continue;
    const uint32_t flags = U32(base, node + node::kFlags);
    Put32(base, node + node::kFlags,
          value != 0 ? (flags | node::kInstanceReleased) : (flags & ~node::kInstanceReleased));
  }
}

// EffectInstance_Detach(instance): the owner lets go of the instance and its nodes forget it.
PPC_FUNC(EffectInstance_Detach) {
  using namespace fx;
  const uint32_t instance = ctx.r3.u32;
  esd::LetOwnerGo(base, instance);
  for (int32_t i = 0; i < S32(base, instance + inst::kSlotCount); ++i) {
    const uint32_t node = U32(base, esd::Slot(instance, i));
    if (node != 0) Put32(base, node + node::kInstance, 0);
  }
}

}  // namespace guest
