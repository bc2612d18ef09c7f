// The screen stack of the UI root: the top screen, broadcasts to the open screens, controller events for the top screen
// and its list selections, screens by id, and the script natives that push, pop, test and switch the open screens.
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"

namespace guest {

namespace screen_natives {

uint32_t RootStack(Caller& call, const uint8_t* base) {
  return call(addr::UIObject_GetField136, {vela::Load32(base, GA(kUiRootPtr))});
}

// The top entry; each way of having none is logged.
uint32_t TopScreen(Caller& call, const uint8_t* base) {
  const uint32_t stack = RootStack(call, base);
  if (stack == 0) {
    LogA(call, kUnplacedMessage);
    return 0;
  }
  const int32_t count = StackCount(base, stack);
  if (count <= 0) {
    LogA(call, kUnplacedMessage);
    return 0;
  }
  const uint32_t top = StackEntry(base, stack, count - 1);
  if (top == 0) LogChannel(call, kUnplacedMessage);
  return top;
}

// The top entry for the controller events: no stack is logged, no open screen is not.
uint32_t OpenTop(Caller& call, const uint8_t* base) {
  const uint32_t stack = RootStack(call, base);
  if (stack == 0) {
    LogChannel(call, kUnplacedMessage);
    return 0;
  }
  const int32_t count = StackCount(base, stack);
  return count <= 0 ? 0 : StackEntry(base, stack, count - 1);
}

// A screen the root knows, open or not, by id from the stack's screen map; a miss is logged by the map lookup and once
// more here.
uint32_t FindScreen(Caller& call, const uint8_t* base, uint32_t id) {
  const uint32_t stack = RootStack(call, base);
  if (stack == 0) {
    LogA(call, kUnplacedMessage);
    return 0;
  }
  const uint32_t screen = call(addr::UIScript_LookupOrWarnD, {stack, id});
  if (screen == 0) LogChannel(call, kUnplacedMessage, call(addr::FormatIntTemp, {id}));
  return screen;
}

uint32_t TopScreenIdIs(Caller& call, const uint8_t* base, uint32_t id) {
  const uint32_t top = TopScreen(call, base);
  return top != 0 && vela::Load32(base, top + kElementId) == id ? 1 : 0;
}

// Whether a screen with the id is open, searching from the top; a null entry ends the search with 0.
uint32_t StackContains(Caller& call, const uint8_t* base, uint32_t id) {
  const uint32_t stack = RootStack(call, base);
  if (stack == 0) {
    LogA(call, kUnplacedMessage);
    return 0;
  }
  for (int32_t i = StackCount(base, stack) - 1; i >= 0; --i) {
    const uint32_t entry = StackEntry(base, stack, i);
    if (entry == 0) {
      LogA(call, kUnplacedMessage);
      return 0;
    }
    if (vela::Load32(base, entry + kElementId) == id) return 1;
  }
  return 0;
}

void PopTopScreen(Caller& call, const uint8_t* base) {
  const uint32_t stack = RootStack(call, base);
  if (stack == 0) {
    LogA(call, kUnplacedMessage);
    return;
  }
  LogA(call, kUnplacedMessage);
  call(addr::ScreenStack_Pop, {stack});
}

}  // namespace screen_natives

namespace sn = screen_natives;

PPC_FUNC(ScreenStack_GetTop) {
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  ctx.r3.u64 = sn::TopScreen(call, base);
}

// ScreenStack_Broadcast(event): the event to every open screen's tree, bottom to top. The count is read once, so a
// handler that opens or closes a screen does not change how many entries are visited; each entry is read as the walk
// reaches it, and a null one is logged and skipped.
PPC_FUNC(ScreenStack_Broadcast) {
  const uint32_t event = ctx.r3.u32;
  const uint32_t root = vela::Load32(base, GA(sn::kUiRootPtr));
  if (root == 0) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenStack_Broadcast);
  const uint32_t stack = call(addr::UIObject_GetField136, {root});
  if (stack == 0) {
    sn::LogA(call, sn::kUnplacedMessage);
    return;
  }
  const int32_t count = sn::StackCount(base, stack);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t screen = sn::StackEntry(base, stack, i);
    if (screen == 0) {
      sn::LogChannel(call, sn::kUnplacedMessage);
      continue;
    }
    call(addr::UIElement_BroadcastToTree, {screen, event});
  }
}

// ScreenStack_SendToTop(event): the top screen's own handlers, then its whole tree (the top screen once more, then its
// descendants).
PPC_FUNC(ScreenStack_SendToTop) {
  const uint32_t event = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, addr::ScreenStack_SendToTop);
  const uint32_t top = sn::OpenTop(call, base);
  if (top == 0) return;
  vela::Store32(base, frame.Local(0), event);
  call(addr::UIElement_HandleEvent, {top, frame.Local(0)});
  call(addr::UIElement_BroadcastToTree, {top, event});
}

// TopScreen_SendToListSelections(event): the event to the selected element of each of the top screen's lists, in slot
// order, and to its descendants.
PPC_FUNC(TopScreen_SendToListSelections) {
  const uint32_t event = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::TopScreen_SendToListSelections);
  const uint32_t top = sn::OpenTop(call, base);
  if (top == 0) return;
  for (uint32_t k = 0; k < sn::kScreenListSlots; ++k) {
    const uint32_t list = vela::Load32(base, top + sn::kScreenLists + 4 * k);
    if (list == 0) continue;
    const uint32_t element = sn::ListSelectedElement(call, base, list, vela::Load32(base, list + sn::kListRow),
                                                     vela::Load32(base, list + sn::kListColumn));
    if (element != 0) call(addr::UIElement_SendEvent, {element, event, 1});
  }
}

PPC_FUNC(ScreenStack_FindScreen) {
  const uint32_t id = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  ctx.r3.u64 = sn::FindScreen(call, base, id);
}

PPC_FUNC(TopScreen_IdIs) {
  const uint32_t id = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  ctx.r3.u64 = sn::TopScreenIdIs(call, base, id);
}

// ScreenStack_PopUntil(id): when a screen with the id is open, closes the screens above it from the top down. A pop
// that leaves the count as it was (a count the stack cannot hold) ends the loop, which would otherwise never end.
PPC_FUNC(ScreenStack_PopUntil) {
  const uint32_t id = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenStack_PopUntil);
  if (sn::StackContains(call, base, id) == 0) return;
  for (;;) {
    if (sn::TopScreen(call, base) == 0) return;
    if (sn::TopScreenIdIs(call, base, id) != 0) return;
    const uint32_t stack = sn::RootStack(call, base);
    const int32_t before = sn::StackCount(base, stack);
    sn::PopTopScreen(call, base);
    if (sn::StackCount(base, stack) >= before) return;
  }
}

// Screen_BroadcastById(event, id): the event to the tree of a screen the root knows, open or not.
PPC_FUNC(Screen_BroadcastById) {
  const uint32_t event = ctx.r3.u32;
  const uint32_t id = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t screen = sn::FindScreen(call, base, id);
  if (screen != 0) call(addr::UIElement_BroadcastToTree, {screen, event});
}

namespace screen_natives {

// One bit of a known screen's flag word, set for any non-zero switch; a missing id is logged.
void SetScreenFlagBit(vela::PPCContext& ctx, uint8_t* base, uint32_t bit) {
  const uint32_t id = ctx.r3.u32;
  const uint32_t on = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, kUnplacedRoutine);
  const uint32_t screen = FindScreen(call, base, id);
  if (screen == 0) {
    LogA(call, kUnplacedMessage, call(addr::FormatIntTemp, {id}));
    return;
  }
  const uint32_t flags = vela::Load32(base, screen + kElementFlags);
  vela::Store32(base, screen + kElementFlags, on != 0 ? flags | bit : flags & ~bit);
}

}  // namespace screen_natives

PPC_FUNC(Screen_SetFlagBit0) { sn::SetScreenFlagBit(ctx, base, sn::kFlagBit0); }
PPC_FUNC(Screen_SetFlagBit1) { sn::SetScreenFlagBit(ctx, base, sn::kFlagBit1); }

PPC_FUNC(TopScreen_ClearHandle) {
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t top = sn::TopScreen(call, base);
  if (top != 0) call(addr::UIElement_ClearHandle, {top});
}

// ScreenStack_PushById(id): the screen of the id from the screen map, pushed; the push's refusals (a screen already
// open, a full stack) leave the stack as it was.
PPC_FUNC(ScreenStack_PushById) {
  const uint32_t id = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenStack_PushById);
  const uint32_t stack = sn::RootStack(call, base);
  if (stack == 0) {
    sn::LogA(call, sn::kUnplacedMessage);
    return;
  }
  const uint32_t screen = call(addr::UIScript_LookupOrWarnD, {stack, id});
  sn::LogA(call, sn::kUnplacedMessage, call(addr::FormatIntTemp, {id}));
  if (screen != 0) call(addr::ScreenStack_Push, {stack, screen});
}

PPC_FUNC(ScreenStack_PopTop) {
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenStack_PopTop);
  sn::PopTopScreen(call, base);
}

PPC_FUNC(ScreenStack_CloseAll) {
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t stack = sn::RootStack(call, base);
  if (stack == 0) {
    sn::LogA(call, sn::kUnplacedMessage);
    return;
  }
  sn::LogA(call, sn::kUnplacedMessage);
  call(addr::ScreenStack_PopAll, {stack});
}

PPC_FUNC(ScreenStack_Contains) {
  const uint32_t id = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenStack_Contains);
  ctx.r3.u64 = sn::StackContains(call, base, id);
}

// ScreenStack_SetScreensActive(switch): every open screen active (non-zero) or inactive. Without a screen stack the
// native logs and changes nothing.
PPC_FUNC(ScreenStack_SetScreensActive) {
  const uint32_t on = ctx.r3.u32 != 0 ? 1 : 0;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, sn::kUnplacedRoutine);
  const uint32_t stack = sn::RootStack(call, base);
  if (stack == 0) {
    sn::LogA(call, sn::kUnplacedMessage);
    return;
  }
  call(addr::ScreenStack_ForEachSetActive, {stack, on});
}

}  // namespace guest
