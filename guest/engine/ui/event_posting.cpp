// Posting user-interface events through the lobby gate, the test whether an element may take an event now,
// the frame step that consumes both rings up to their marks, and the script interpreter's result forwarders.
#include "guest/engine/ui/routines.h"
#include "guest/engine/ui/ui_common.h"

namespace guest {

namespace event_posting_detail {

constexpr uint32_t kRingA = 4, kRingB = 1040;
constexpr uint32_t kRead = 0, kSavedWrite = 8;
// The one event that passes the gate of an online lobby without a local player.
constexpr uint32_t kAlwaysPassingEvent = 0x6C938971u;

// Element fields.
constexpr uint32_t kStateRecord = 16, kStateWord = 36, kOwner = 220, kAwaitedEvent = 320;
constexpr uint32_t kActive = 0x1, kWaiting = 0x100, kReceived = 0x200, kBusy = 0x400;

uint32_t LobbyGate(Caller& call) { return call(addr::Lobby_LocalPlayerGate); }

}  // namespace event_posting_detail

namespace epd = event_posting_detail;

// UIScript_DispatchEvent(queues, target, source, event, argument, argument, check, force): posts into ring A
// unless the lobby gate drops it (an event between different target and source, not forced and not the
// always-passing one) or the element check says the target may not take it now.
PPC_FUNC(UIScript_DispatchEvent) {
  const uint32_t queues = ctx.r3.u32, target = ctx.r4.u32, source = ctx.r5.u32, event = ctx.r6.u32;
  const uint32_t a1 = ctx.r7.u32, a2 = ctx.r8.u32;
  const bool check = (ctx.r9.u32 & 0xFF) != 0, force = (ctx.r10.u32 & 0xFF) != 0;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIScript_DispatchEvent);
  const uint32_t gate = epd::LobbyGate(call);
  if (gate == 0 && !force && target != source && event != epd::kAlwaysPassingEvent) return;
  if (check && call(addr::UIElement_IsEventBlocked, {target, event}) == 1) return;
  call(addr::UIEventQueue_Push, {queues + epd::kRingA, target, source, event, a1, a2});
}

// UIScript_DispatchEventB(queues, target, source, event, argument, argument, force): posts into ring B unless
// the gate drops it; a null target posts nothing. r3: the ring when posted, else the gate's answer.
PPC_FUNC(UIScript_DispatchEventB) {
  const uint32_t queues = ctx.r3.u32, target = ctx.r4.u32, source = ctx.r5.u32, event = ctx.r6.u32;
  const uint32_t a1 = ctx.r7.u32, a2 = ctx.r8.u32;
  const bool force = (ctx.r9.u32 & 0xFF) != 0;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIScript_DispatchEventB);
  const uint32_t gate = epd::LobbyGate(call);
  ctx.r3.u64 = gate;
  if (gate == 0 && !force && event != epd::kAlwaysPassingEvent) return;
  if (target == 0) return;
  call(addr::UIEventQueue_Push, {queues + epd::kRingB, target, source, event, a1, a2});
  ctx.r3.u64 = queues + epd::kRingB;
}

// UIElement_IsEventBlocked(element, event): 1 when the element may not take the event now. An element waiting
// for this event is marked as having received it (and takes nothing more now); otherwise an element with an
// owner is blocked while it waits or is busy, or when it is not active.
PPC_FUNC(UIElement_IsEventBlocked) {
  const uint32_t element = ctx.r3.u32, event = ctx.r4.u32;
  if (element == 0) {
    ctx.r3.u64 = 1;
    return;
  }
  const uint32_t record = vela::Load32(base, element + epd::kStateRecord);
  const uint32_t s = record != 0 ? vela::Load32(base, record + epd::kStateWord) : 0;
  if ((s & epd::kWaiting) != 0 && (s & epd::kReceived) == 0 &&
      vela::Load32(base, element + epd::kAwaitedEvent) == event) {
    StackFrame<0x60> frame(ctx, base, 0);
    Caller call(ctx, base, addr::UIElement_IsEventBlocked);
    call(addr::UIObject_SetFlags, {element, epd::kReceived});
    ctx.r3.u64 = 1;
    return;
  }
  const uint32_t owner = vela::Load32(base, element + epd::kOwner);
  const uint32_t o = owner != 0 ? vela::Load32(base, owner + epd::kStateWord) : 0;
  if (o == 0) {
    ctx.r3.u64 = 0;
  } else if ((s & (epd::kWaiting | epd::kBusy)) != 0) {
    ctx.r3.u64 = 1;
  } else {
    ctx.r3.u64 = (s & epd::kActive) != 0 ? 0 : 1;
  }
}

// UIObject_SetWordsB(queues): the events up to each ring's saved mark are consumed.
PPC_FUNC(UIObject_SetWordsB) {
  const uint32_t queues = ctx.r3.u32;
  for (uint32_t ring : {epd::kRingA, epd::kRingB}) {
    vela::Store32(base, queues + ring + epd::kRead, vela::Load32(base, queues + ring + epd::kSavedWrite));
  }
}

PPC_FUNC(Script_GetResultWord) { TailA(ctx, base, addr::Script_ResultWord); }
PPC_FUNC(Script_GetResultFloat) { TailA(ctx, base, addr::Script_ResultFloat); }

}  // namespace guest
