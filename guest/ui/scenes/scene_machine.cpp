// The user-interface scene state machine: clearing and resetting a scene, starting it through its start
// node, running transitions through their nodes, handling events, evaluating the conditional transitions
// of the current state and the global ones, and the per-frame update with its timer and event queue.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/scenes/routines.h"
#include "guest/ui/scenes/scenes.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace scene_machine_detail {

namespace s = ui_scene;
// Written to an index field to mean no state. Index reads it back as -1, so StateAt turns it down
// as negative and UIScene_RunTransition can compare with -1.
constexpr uint32_t kNone = 0xFFFFFFFFu;

uint32_t Flags(const uint8_t* base, uint32_t scene) { return vela::Load32(base, scene + s::kFlags); }
void SetFlags(uint8_t* base, uint32_t scene, uint32_t v) { vela::Store32(base, scene + s::kFlags, v); }
void OrFlags(uint8_t* base, uint32_t scene, uint32_t bits) { SetFlags(base, scene, Flags(base, scene) | bits); }
void ClearFlags(uint8_t* base, uint32_t scene, uint32_t bits) { SetFlags(base, scene, Flags(base, scene) & ~bits); }
// Signed on purpose, so that a stored kNone comes out below zero instead of as a huge index.
int32_t Index(const uint8_t* base, uint32_t scene, uint32_t field) { return int32_t(vela::Load32(base, scene + field)); }

// The state entry of an index of the scene's description, or 0 when the index names none.
uint32_t StateAt(const uint8_t* base, uint32_t scene, int32_t index) {
  const uint32_t description = vela::Load32(base, scene + s::kDescription);
  if (description == 0 || index < 0) return 0;
  // Valid indices run from 0 to count - 1: with three states, index 2 gives the table plus 96
  // bytes and index 3 gives 0.
  if (index >= int32_t(vela::Load32(base, description + s::kStateCount))) return 0;
  return vela::Load32(base, description + s::kStateTable) + s::kStateSize * uint32_t(index);
}
uint32_t CurrentState(const uint8_t* base, uint32_t scene) {
  return StateAt(base, scene, Index(base, scene, s::kCurrent));
}
// The same state word serves as the group for the global transitions and as the value
// UIScene_Update publishes to the mode channel. Without a state the group is 0.
uint32_t GroupWord(const uint8_t* base, uint32_t state) {
  return state == 0 ? 0 : vela::Load32(base, state + s::kModeValue);
}
// A node method (enter, exit or next transition), called with r3 = node, r4 = scene.
uint32_t Method(Caller& call, const uint8_t* base, uint32_t node, uint32_t method, uint32_t scene) {
  // The node's first word points to its method table, and the method argument is a byte offset
  // into that table. The node must not be 0, so callers that may have no node test it first.
  const uint32_t table = vela::Load32(base, node + s::kMethods);
  return call.At(vela::Load32(base, table + method), {node, scene});
}
bool Internal(const uint8_t* base, uint32_t transition) {
  return (vela::Load32(base, transition + s::kTransitionFlags) & s::kInternal) != 0;
}

}  // namespace scene_machine_detail

// With a live heap word the links, indices and flags are wiped, and the description read
// afterwards is then 0, so the definition is reset only when the heap word is kNone and the old
// description is still there. The timer, event arguments and float slots are left alone;
// UIScene_Reset sets those.
PPC_FUNC(UIScene_Clear) {
  namespace s = ui_scene;
  Caller call(ctx, base, addr::UIScene_Clear);
  const uint32_t scene = ctx.r3.u32;
  if (vela::Load32(base, GA(s::kCurrentHeapWord)) != scene_machine_detail::kNone) {
    vela::Store32(base, scene + s::kDescription, 0);
    vela::Store32(base, scene + s::kOwner, 0);
    // The indices take kNone and not 0, since 0 is a valid state index.
    for (uint32_t f : {s::kCurrent, s::kPrevious, s::kPending}) vela::Store32(base, scene + f, scene_machine_detail::kNone);
    vela::Store32(base, scene + s::kFlags, 0);
    vela::Store32(base, scene + s::kClearedC, 0);
    vela::Store32(base, scene + s::kVarTable, 0);
  }
  if (const uint32_t description = vela::Load32(base, scene + s::kDescription); description != 0) {
    call(addr::ScriptFsm_ResetDefinition, {description});
  }
  vela::Store32(base, scene + s::kPublishMode, 0);
}

// Puts the scene back to not started, so the next unfrozen UIScene_Update starts it again. Only
// the low byte of r4 counts: when set, a valid pending state survives and is entered in place of
// the start node.
PPC_FUNC(UIScene_Reset) {
  namespace s = ui_scene;
  namespace d = scene_machine_detail;
  const uint32_t scene = ctx.r3.u32;
  const bool keep_pending = (ctx.r4.u32 & 0xFF) != 0;
  d::ClearFlags(base, scene, s::kStarted | s::kChangePending);
  // On this path the current index stays as it is, because UIScene_Update still has to call that
  // state's exit method before it enters the pending one.
  if (keep_pending && d::Index(base, scene, s::kPending) >= 0) {
    d::OrFlags(base, scene, s::kChangePending);
  } else {
    vela::Store32(base, scene + s::kCurrent, d::kNone);
    vela::Store32(base, scene + s::kPending, d::kNone);
  }
  vela::Store32(base, scene + s::kPrevious, d::kNone);
  for (uint32_t f : {s::kEventArgA, s::kEventArgB, s::kClearedA, s::kClearedB}) vela::Store32(base, scene + f, 0);
  vela::StoreFloat(base, scene + s::kTimer, 0.0f);
  // Drops every flag but kChangePending, kFrozen and kRunning included. Flags of 0x481 with a kept
  // pending state become 0x400, then 0x480, and end as 0x80.
  d::SetFlags(base, scene, d::Flags(base, scene) & s::kChangePending);
  for (uint32_t i = 0; i < s::kFloatSlots; ++i) {
    vela::Store32(base, scene + s::kFloats + 4 * i, vela::Load32(base, scene + s::kInitialFloats + 4 * i));
  }
}

// An internal transition only runs its action. Any other leaves the node, runs its action and enters its
// target, and goes on through the next transitions that pass-through nodes yield until one yields none.
PPC_FUNC(UIScene_RunTransition) {
  namespace s = ui_scene;
  namespace d = scene_machine_detail;
  Caller call(ctx, base, addr::UIScene_RunTransition);
  const uint32_t scene = ctx.r3.u32;
  uint32_t node = ctx.r4.u32, transition = ctx.r5.u32;
  // Set for internal transitions too: kRanInPass is what makes UIScene_Update run another pass.
  d::OrFlags(base, scene, s::kRanInPass | s::kRanInFrame);
  if (d::Internal(base, transition)) {
    call(addr::ScriptFsm_RunTransitionAction, {transition, scene});
  } else {
    // Read once before the loop, so a chain from state A through a pass-through node to state B
    // records A as the previous state, not the node between.
    const uint32_t from = vela::Load32(base, scene + s::kCurrent);
    while (true) {
      if (node != 0) d::Method(call, base, node, s::kMethodExit, scene);  // no state: nothing to leave
      call(addr::ScriptFsm_RunTransitionAction, {transition, scene});
      node = vela::Load32(base, transition + s::kTarget);
      if (node != 0 && vela::Load32(base, node + s::kNodeKind) == s::kStateNodeKind) {
        call(addr::UIScene_EnterNode, {scene, node});
      } else {
        // A pass-through node or an empty target has no state index, so the scene has no current
        // state while such a node's methods run.
        vela::Store32(base, scene + s::kCurrent, d::kNone);
      }
      vela::Store32(base, scene + s::kPrevious, from);
      if (node == 0) break;  // an empty target: nothing to enter
      d::Method(call, base, node, s::kMethodEnter, scene);
      // Asked only after the enter method has run. A result of 0 means the scene rests at this
      // node.
      transition = d::Method(call, base, node, s::kMethodNext, scene);
      if (transition == 0) break;
    }
    // Internal transitions don't get here, so they leave kDoneInFrame clear and the state still
    // gets its update in the same frame.
    d::OrFlags(base, scene, s::kDoneInPass | s::kDoneInFrame);
  }
  // A chain that ended outside a state resets the scene. That clears kStarted, so the next update
  // goes through the start node again, and clears kRanInPass, which ends the pass loop.
  if (d::Index(base, scene, s::kCurrent) == -1) call(addr::UIScene_Reset, {scene, 0});
}

PPC_FUNC(UIScene_HandleEvent) {
  namespace s = ui_scene;
  namespace d = scene_machine_detail;
  Caller call(ctx, base, addr::UIScene_HandleEvent);
  const uint32_t scene = ctx.r3.u32;
  uint32_t id = ctx.r4.u32;
  const uint32_t a = ctx.r5.u32, b = ctx.r6.u32;
  // A request wraps another event: a is kept as the request value and b becomes the id to look up.
  // An event (kRequestEvent, 5, X) is handled as X with both arguments 0.
  if (id == s::kRequestEvent) {
    vela::Store32(base, scene + s::kRequestValue, a);
    id = b;
    vela::Store32(base, scene + s::kEventArgA, 0);
    vela::Store32(base, scene + s::kEventArgB, 0);
  } else {
    vela::Store32(base, scene + s::kEventArgA, a);
    vela::Store32(base, scene + s::kEventArgB, b);
  }
  const uint32_t state = d::CurrentState(base, scene);
  uint32_t transition = call(addr::ScriptFsm_FindStateTransition, {state, id});
  if (transition == 0) {
    // The state's own transitions come first; the global ones are searched only when the state has
    // none for this id.
    transition = call(addr::ScriptFsm_FindGlobalTransition,
                      {vela::Load32(base, scene + s::kDescription), d::GroupWord(base, state), id});
    if (transition == 0) return;
  }
  if (call(addr::ScriptFsm_TransitionAllowed, {transition, scene}) == 0) return;
  // The current state is looked up again here, after the calls above, and may be 0, which
  // UIScene_RunTransition accepts.
  call(addr::UIScene_RunTransition, {scene, d::CurrentState(base, scene), transition});
}

// The start node is only asked for its next transition; its enter method is not called here,
// though UIScene_RunTransition does call its exit method. The scene needs a description with a
// start node that yields a transition, as none of these is tested.
PPC_FUNC(UIScene_Start) {
  namespace s = ui_scene;
  Caller call(ctx, base, addr::UIScene_Start);
  const uint32_t scene = ctx.r3.u32;
  const uint32_t start = vela::Load32(base, vela::Load32(base, scene + s::kDescription) + s::kStartNode);
  const uint32_t transition = scene_machine_detail::Method(call, base, start, s::kMethodNext, scene);
  call.Tail(addr::UIScene_RunTransition, {scene, start, transition});
}

// The result tells the queue walk whether to go on: 1 continues, 0 stops it because of the owner
// object's flags.
PPC_FUNC(UIScene_EventCallback) {
  namespace s = ui_scene;
  Caller call(ctx, base, addr::UIScene_EventCallback);
  const uint32_t owner = ctx.r3.u32, id = ctx.r4.u32, a = ctx.r5.u32, b = ctx.r6.u32, scene = ctx.r7.u32;
  if (owner == 0) {
    ctx.r3.u64 = 1;
    return;
  }
  const uint32_t object = vela::Load32(base, owner + s::kOwnerObject);
  if (vela::Load32(base, object + s::kObjectFlags) & s::kOwnerStopBits) {
    ctx.r3.u64 = 0;
    return;
  }
  // kRunning is set only during UIScene_Update. If an event resets the scene, the flag is lost and
  // the events after it are passed over, still with result 1.
  if (scene_machine_detail::Flags(base, scene) & s::kRunning) call(addr::UIScene_HandleEvent, {scene, id, a, b});
  ctx.r3.u64 = 1;
}

// One pass over the conditional transitions: the current state's list (the state and the count are read
// again for every record, as a fired transition may change them), then the description's global list.
// A fired internal transition lets the pass go on; any other ends it.
PPC_FUNC(UIScene_EvaluateTransitions) {
  namespace s = ui_scene;
  namespace d = scene_machine_detail;
  Caller call(ctx, base, addr::UIScene_EvaluateTransitions);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t scene = ctx.r3.u32;
  const uint32_t handler_copy = frame.Local(0);
  for (uint32_t i = 0;; ++i) {
    const uint32_t state = d::CurrentState(base, scene);
    if (state == 0) break;
    const uint32_t list = state + s::kTransitionList;
    if (int32_t(i) >= int32_t(vela::Load32(base, list + s::kListCount))) break;
    const uint32_t record = vela::Load32(base, list + s::kListData) + s::kRecordSize * i;
    const uint32_t id = vela::Load32(base, record + s::kRecordEvent);
    const uint32_t transition = vela::Load32(base, record + s::kStateRecordTransition);
    bool fire = false;
    // An expired timer fires the timeout record without testing its condition, at most once per
    // update, as UIScene_Update clears kTimeoutPosted. Otherwise the record is tested like the
    // rest.
    if (id == s::kTimeoutEvent && (d::Flags(base, scene) & s::kTimeoutPosted) == 0 &&
        vela::LoadFloat(base, scene + s::kTimer) <= 0.0f) {
      d::OrFlags(base, scene, s::kTimeoutPosted);
      vela::StoreFloat(base, scene + s::kTimer, 0.0f);
      fire = true;
    } else {
      if (call(addr::ScriptFsm_TestCondition, {record + s::kStateRecordCondition, scene, 0}) == 0) continue;
      const uint32_t handler = vela::Load32(base, transition + s::kHandler);
      // A handler word with any of these bits is a second condition that must also hold; one
      // without them, such as 0x00001234, lets the record fire at once. The test takes an address,
      // hence the copy in the stack frame.
      if (handler & s::kHandlerKindBits) {
        vela::Store32(base, handler_copy, handler);
        fire = call(addr::ScriptFsm_TestCondition, {handler_copy, scene, 0}) != 0;
      } else {
        fire = true;
      }
    }
    if (!fire) continue;
    // Only the id is passed on. UIScene_HandleEvent finds the transition itself, so this record's
    // transition serves just for the handler and internal tests.
    call(addr::UIScene_HandleEvent, {scene, id, 0, 0});
    if (!d::Internal(base, transition)) return;
  }
  for (uint32_t j = 0;; ++j) {
    const uint32_t description = vela::Load32(base, scene + s::kDescription);
    const uint32_t list = description + s::kGlobalList;
    if (int32_t(j) >= int32_t(vela::Load32(base, list + s::kListCount))) return;
    const uint32_t record = vela::Load32(base, list + s::kListData) + s::kRecordSize * j;
    const uint32_t transition = vela::Load32(base, record + s::kGlobalRecordTransition);
    // Worked out for each record, since an internal transition fired earlier in this loop may have
    // changed the scene.
    const uint32_t group = d::GroupWord(base, d::CurrentState(base, scene));
    if (call(addr::ScriptFsm_GlobalTransitionBlocked, {transition, group}) != 0) continue;
    if (call(addr::ScriptFsm_TestCondition, {record + s::kGlobalRecordCondition, scene, 0}) == 0) continue;
    call(addr::UIScene_HandleEvent, {scene, vela::Load32(base, record + s::kRecordEvent), 0, 0});
    if (!d::Internal(base, transition)) return;
  }
}

PPC_FUNC(UIScene_Update) {
  namespace s = ui_scene;
  namespace d = scene_machine_detail;
  Caller call(ctx, base, addr::UIScene_Update);
  const uint32_t scene = ctx.r3.u32, queue = ctx.r5.u32;
  const double dt = ctx.f1.f64;
  const double t = SubS(double(vela::LoadFloat(base, scene + s::kTimer)), dt);
  // The timer stops at zero: 0.01 left and a step of 0.016 store 0. This comes before the frozen
  // test, so a frozen scene still counts down.
  vela::StoreFloat(base, scene + s::kTimer, t < 0.0 ? 0.0f : float(t));
  if (d::Flags(base, scene) & s::kFrozen) return;
  d::ClearFlags(base, scene, s::kTimeoutPosted);
  if ((d::Flags(base, scene) & s::kStarted) == 0) {
    if ((d::Flags(base, scene) & s::kChangePending) == 0) {
      call(addr::UIScene_Start, {scene});
    } else {
      const int32_t pending = d::Index(base, scene, s::kPending);
      if (const uint32_t next = d::StateAt(base, scene, pending); next != 0) {
        if (const uint32_t current = d::CurrentState(base, scene); current != 0) {
          d::Method(call, base, current, s::kMethodExit, scene);
        }
        // The order matters: the old state is left while it is still current, and the new index is
        // stored before the new state's enter method runs.
        vela::Store32(base, scene + s::kCurrent, uint32_t(pending));
        if (vela::Load32(base, scene + s::kPublishMode) != 0) {
          call(addr::UIModeChannel_Set, {vela::Load32(base, next + s::kModeValue)});
        }
        const bool reenter = (vela::Load32(base, next + s::kReenter) & s::kReenterBit) != 0;
        // A re-entering state stays pending, so a later UIScene_Reset that keeps the pending state
        // enters it again.
        vela::Store32(base, scene + s::kPending, reenter ? uint32_t(pending) : d::kNone);
        d::Method(call, base, next, s::kMethodEnter, scene);
        d::ClearFlags(base, scene, s::kChangePending);
      } else {
        call(addr::UIScene_Start, {scene});
        d::ClearFlags(base, scene, s::kChangePending);
      }
    }
    d::OrFlags(base, scene, s::kStarted);
  }
  d::OrFlags(base, scene, s::kRunning);
  // Cleared after the start, so a transition run while starting does not hold back this frame's
  // state update.
  d::ClearFlags(base, scene, s::kRanInPass | s::kRanInFrame | s::kDoneInPass | s::kDoneInFrame);
  const uint32_t owner = vela::Load32(base, scene + s::kOwner);
  const uint32_t callback = owner != 0 ? addr::UIScene_EventCallback : addr::UIScene_QueueCallback;
  call(addr::ScriptEventQueues_Deliver,
       {queue != 0 ? queue : vela::Load32(base, GA(s::kDefaultEventQueue)), owner, GACode(callback), scene});
  if ((d::Flags(base, scene) & s::kStopEvaluating) == 0) {
    // Repeats while passes run transitions, as a new state may have conditions that already hold.
    // The limit of 32 passes ends the frame even if transitions keep firing.
    for (uint32_t pass = 0; pass < s::kMaxPasses; ++pass) {
      d::ClearFlags(base, scene, s::kRanInPass | s::kDoneInPass);
      call(addr::UIScene_EvaluateTransitions, {scene});
      const uint32_t flags = d::Flags(base, scene);
      if ((flags & s::kRanInPass) == 0 || (flags & s::kStopEvaluating) != 0) break;
    }
  }
  // After a completed state change the state update waits for the next frame.
  if ((d::Flags(base, scene) & s::kDoneInFrame) == 0) {
    call(addr::ScriptFsm_UpdateState, {d::CurrentState(base, scene), scene});
  }
  // A stop request lasts for one update: set before or during it, it ends the evaluation and is
  // dropped here.
  d::ClearFlags(base, scene, s::kStopEvaluating | s::kRunning);
}

}  // namespace guest
