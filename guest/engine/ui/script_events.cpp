// The script event queues: two rings of 64 events between the routines that raise user-interface events and
// the scenes that read them during the screen flow's update; frozen by a commit, read without being consumed,
// emptied afterwards. Also the flag setter the script runtime uses on user-interface objects.
#include "guest/engine/ui/routines.h"
#include "guest/engine/ui/ui_common.h"

namespace guest {

namespace script_events_detail {

constexpr uint32_t kVtable = 0x820231D8u;
constexpr uint32_t kScriptEventIsBlocked = ::guest::addr::ScriptEvent_IsBlocked;

constexpr uint32_t kQueueA = 4, kQueueB = 1040;
constexpr uint32_t kRead = 0, kWrite = 4, kCommitted = 8, kEvents = 12;
constexpr uint32_t kEventSize = 16, kQueueLength = 64;
constexpr uint32_t kSceneLeaving = 0x200;

constexpr uint32_t kIndexWords[] = {kQueueA + kRead,  kQueueA + kWrite, kQueueA + kCommitted,
                                    kQueueB + kRead,  kQueueB + kWrite, kQueueB + kCommitted};

inline void ClearIndexes(uint8_t* base, uint32_t queues) {
  for (uint32_t offset : kIndexWords) vela::Store32(base, queues + offset, 0);
}

// Walks the visible events of one queue (read index up to the committed index) with a private cursor; `visit`
// answers false to stop the walk.
template <typename Visit>
inline void ForEachVisible(const uint8_t* base, uint32_t queue, Visit visit) {
  const uint32_t end = vela::Load32(base, queue + kCommitted);
  // The cursor starts at the read index as it stands and wraps at 64 as it moves on; the walk ends after 64
  // events at most, since a committed index it never meets would keep the host in it.
  uint32_t i = vela::Load32(base, queue + kRead);
  for (uint32_t n = 0; i != end && n < kQueueLength; ++n, i = (i + 1) % kQueueLength) {
    if (!visit(queue + kEvents + kEventSize * i)) return;
  }
}

}  // namespace script_events_detail

namespace sed = script_events_detail;

PPC_FUNC(ScriptEventQueues_Construct) {
  const uint32_t queues = ctx.r3.u32;
  vela::Store32(base, queues, GA(sed::kVtable));
  sed::ClearIndexes(base, queues);
  StackFrame<0x60> frame(ctx, base, 0);
  Caller(ctx, base, addr::ScriptEventQueues_Construct)(addr::ScriptEventQueues_Reset, {queues});
  ctx.r3.u64 = queues;
}

PPC_FUNC(ScriptEventQueues_Reset) { sed::ClearIndexes(base, ctx.r3.u32); }

PPC_FUNC(ScriptEventQueues_Destruct) { vela::Store32(base, ctx.r3.u32, GA(sed::kVtable)); }

PPC_FUNC(ScriptEventQueues_Delete) {
  const uint32_t queues = ctx.r3.u32;
  const uint32_t flags = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScriptEventQueues_Delete);
  call(addr::ScriptEventQueues_Destruct, {queues});
  if (flags & 1) call(uie::kMemDeleteObject, {queues});
  ctx.r3.u64 = queues;
}

// ScriptEventQueues_Commit: the events raised so far become visible to this frame's readers.
PPC_FUNC(ScriptEventQueues_Commit) {
  const uint32_t queues = ctx.r3.u32;
  for (uint32_t queue : {sed::kQueueA, sed::kQueueB}) {
    vela::Store32(base, queues + queue + sed::kCommitted, vela::Load32(base, queues + queue + sed::kWrite));
  }
}

// ScriptEventQueues_Deliver(queues, target, handler, scene): hands the scene its visible events: those of
// queue A addressed to its key, until the scene is being left, and those of queue B addressed to one of the
// target's two owner keys and not blocked for it.
PPC_FUNC(ScriptEventQueues_Deliver) {
  const uint32_t queues = ctx.r3.u32;
  const uint32_t target = ctx.r4.u32;
  const uint32_t handler = ctx.r5.u32;
  const uint32_t scene = ctx.r6.u32;
  const uint32_t key = target != 0 ? target : scene;
  uint32_t flags_scene = scene;
  if (scene == 0 && target != 0) {
    const uint32_t flow = vela::Load32(base, target + 220);
    flags_scene = flow != 0 ? vela::Load32(base, flow + 36) : 0;
  }
  if (handler == 0) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScriptEventQueues_Deliver);
  auto deliver = [&](uint32_t first, uint32_t event) {
    call.At(handler, {first, vela::Load32(base, event + 4), vela::Load32(base, event + 8),
                      vela::Load32(base, event + 12), scene});
  };
  sed::ForEachVisible(base, queues + sed::kQueueA, [&](uint32_t event) {
    if (flags_scene != 0 && (vela::Load32(base, flags_scene + 40) & sed::kSceneLeaving) != 0) return false;
    if (vela::Load32(base, event) == key) deliver(key, event);
    return true;
  });
  if (target == 0) return;
  const uint32_t k1 = vela::Load32(base, target + 324);
  const uint32_t k2 = vela::Load32(base, target + 328);
  if (k1 == 0 && k2 == 0) return;
  sed::ForEachVisible(base, queues + sed::kQueueB, [&](uint32_t event) {
    const uint32_t owner = vela::Load32(base, event);
    if (owner != k1 && owner != k2) return true;
    if (call(sed::kScriptEventIsBlocked, {target, vela::Load32(base, event + 4)}) == 0) deliver(target, event);
    return true;
  });
}

// UIObject_SetFlags(object, bits): ORs the bits into the object's state flags; bit 0x2 also marks the record
// of the object's second virtual operation.
PPC_FUNC(UIObject_SetFlags) {
  const uint32_t object = ctx.r3.u32;
  const uint32_t bits = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIObject_SetFlags);
  if ((bits & 0x2) != 0 && call.Virtual(object, 1) != 0) {
    const uint32_t record = call.Virtual(object, 1);
    if (record != 0) uie::OrWord(base, record + 20, 0x2);
  }
  uie::OrWord(base, vela::Load32(base, object + 16) + 36, bits);
}

}  // namespace guest
