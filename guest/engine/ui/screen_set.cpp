// Screen sets: the in-memory form of one user-interface file with its maps of elements, handlers, screens,
// arrays and tables and its stack of open screens; creating and loading one, registering and looking up its
// objects, and the per-frame operations on its stack with the callbacks handed to the map and tree walkers.
#include "guest/engine/ui/routines.h"
#include "guest/engine/ui/ui_common.h"

namespace guest {

namespace screen_set_detail {

constexpr uint32_t kSetSize = 140;
constexpr uint32_t kSourceText = 0x82022CECu;
constexpr uint32_t kTagText = 0x82022D08u;
constexpr uint32_t kAllocLine = 1234;
constexpr uint32_t kBroadcastValue = 0x847FD274u;
constexpr uint32_t kBaseElementVtable = 0x82022784u;

constexpr uint32_t kScreenSetCreateTables = ::guest::addr::ScreenSet_CreateTables;
constexpr uint32_t kScreenSetDestroy = ::guest::addr::ScreenSet_Destroy;
constexpr uint32_t kScreenSetLoadXml = ::guest::addr::ScreenSet_LoadXml;
constexpr uint32_t kScreenSetPopScreen = ::guest::addr::ScreenSet_PopScreen;
constexpr uint32_t kScreenSetClearFlagOfScreen = ::guest::addr::ScreenSet_ClearFlagOfScreen;
constexpr uint32_t kUIElementApplyBroadcast = ::guest::addr::UIElement_ApplyBroadcast;
constexpr uint32_t kUIHandlerApplyBroadcast = ::guest::addr::UIHandler_ApplyBroadcast;
constexpr uint32_t kReturnTrueStoreArg = ::guest::addr::ReturnTrueStoreArg;

// Fields of the screen set.
constexpr uint32_t kElementMap = 32, kHandlerCount = 36, kHandlerMap = 40, kScreenMap = 48, kTables = 52;
constexpr uint32_t kArrayCount = 56, kArrayMap = 60, kTableCount = 64, kTableMap = 68;
constexpr uint32_t kStack = 72, kStackCount = 136;
constexpr int32_t kStackCapacity = 16;

// A lookup by name hash that logs the formatted hash when the map has nothing under it.
inline void LookupOrWarn(vela::PPCContext& ctx, uint8_t* base, uint32_t map_field, uint32_t message,
                         uint32_t from) {
  const uint32_t set = ctx.r3.u32;
  const uint32_t hash = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, from);
  const uint32_t value = call(uie::kIntMapFindValue, {vela::Load32(base, set + map_field), hash});
  if (value == 0) {
    const uint32_t text = call(uie::kFormatIntTemp, {hash});
    uie::LogA(call, message, {text});
  }
  ctx.r3.u64 = value;
}

// A registration keyed by one word of the object (+0 unless given); the count grows whatever the map answers.
inline void AddKeyed(vela::PPCContext& ctx, uint8_t* base, uint32_t map_field, uint32_t count_field,
                     uint32_t from, uint32_t key_field = 0) {
  const uint32_t set = ctx.r3.u32;
  const uint32_t object = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, from);
  call(uie::kIntMapInsert, {vela::Load32(base, set + map_field), vela::Load32(base, object + key_field), object});
  const uint64_t result = ctx.r3.u64;
  vela::Store32(base, set + count_field, vela::Load32(base, set + count_field) + 1);
  ctx.r3.u64 = result;
}

// The UI root's word +16 names the table-record block of the set being loaded.
inline void SetRootTables(uint8_t* base, uint32_t tables) {
  const uint32_t root = vela::Load32(base, GA(uie::kUiRootPtr));
  if (root != 0) vela::Store32(base, root + 16, tables);
}

// Virtual slot `slot` of the object in r3 with the registers as passed; 0, or -2 for a null object.
inline void CallSlot(vela::PPCContext& ctx, uint8_t* base, uint32_t slot, uint32_t from) {
  const uint32_t object = ctx.r3.u32;
  if (object == 0) {
    uie::SetResult(ctx, -2);
    return;
  }
  StackFrame<0x60> frame(ctx, base, 0);
  Caller(ctx, base, from).Virtual(object, slot);
  ctx.r3.u64 = 0;
}

// The screen stack's fields besides the set's maps.
constexpr uint32_t kElementCount = 28, kScreenLists = 376, kScreenInputValue = 392;
constexpr uint32_t kScreenFlags = 112, kScreenOpen = 0x3, kScreenName = 28;
constexpr uint32_t kAlreadyOpenText = 0x820224E4u;
constexpr uint32_t kMissingHandlerText = 0x820229CCu;

inline uint32_t OpenCount(const uint8_t* base, uint32_t stack) {
  const int32_t n = vela::LoadS32(base, stack + kStackCount);
  return n < 0 ? 0 : n > kStackCapacity ? uint32_t(kStackCapacity) : uint32_t(n);
}
inline uint32_t Entry(const uint8_t* base, uint32_t stack, uint32_t k) {
  return vela::Load32(base, stack + kStack + 4 * k);
}

// The UI input object takes the screen's input value.
inline void FollowScreen(Caller& call, uint8_t* base, uint32_t screen) {
  call(addr::UIInput_SetFloat112, {vela::Load32(base, GA(uie::kUserInputPtr))},
       {double(uie::LoadF(base, screen + kScreenInputValue))});
}

}  // namespace screen_set_detail

namespace ssd = screen_set_detail;

// ScreenSet_Create(name, _, value): a new set with its five maps and its table-record block; a failed step
// releases what was built before it.
PPC_FUNC(ScreenSet_Create) {
  const uint32_t name = ctx.r3.u32;
  const uint32_t value = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenSet_Create);
  const uint32_t set =
      call(uie::kMemAllocTagged, {ssd::kSetSize, GA(ssd::kSourceText), GA(ssd::kTagText), ssd::kAllocLine});
  if (set == 0) {
    uie::LogChannel(call, 0x82022CC0u);
    ctx.r3.u64 = 0;
    return;
  }
  auto field = [&](uint32_t offset) { return vela::Load32(base, set + offset); };
  auto empty_map = [&](uint32_t offset) { call(uie::kIntMapClearWith, {field(offset), 0}); };
  auto fail = [&](uint32_t message, std::initializer_list<uint32_t> maps_to_empty, bool destroy) {
    if (message != 0) uie::LogChannel(call, message);
    if (destroy) {
      call(ssd::kScreenSetDestroy, {set});
    } else {
      for (uint32_t m : maps_to_empty) empty_map(m);
      call(uie::kMemFreeTagged, {set});
    }
    ctx.r3.u64 = 0;
  };
  auto create_map = [&](uint32_t count_offset, uint32_t map_offset) {
    vela::Store32(base, set + count_offset, 0);
    vela::Store32(base, set + map_offset, call(uie::kIntMapCreate));
    return field(map_offset) != 0;
  };

  vela::Store32(base, set + 4, value);
  if (!create_map(28, ssd::kElementMap)) return fail(0x82022C84u, {}, false);
  if (!create_map(ssd::kHandlerCount, ssd::kHandlerMap)) return fail(0x82022C48u, {ssd::kElementMap}, false);
  if (!create_map(44, ssd::kScreenMap)) return fail(0x82022C10u, {ssd::kHandlerMap, ssd::kElementMap}, false);
  vela::Store32(base, set + ssd::kTables, call(ssd::kScreenSetCreateTables, {field(4)}));
  if (field(ssd::kTables) == 0) return fail(0x82022C10u, {}, true);
  if (!create_map(ssd::kArrayCount, ssd::kArrayMap)) return fail(0, {}, true);
  if (!create_map(ssd::kTableCount, ssd::kTableMap)) return fail(0, {}, true);

  vela::Store32(base, set, call(uie::kHashName, {name}));
  vela::Store32(base, set + ssd::kStack, 0);
  ssd::SetRootTables(base, field(ssd::kTables));
  for (uint32_t offset : {8u, 12u, 16u}) vela::Store32(base, set + offset, 0);
  ctx.r3.u64 = set;
}

// ScreenSet_Load(name, _, value): creates the set and fills it from its file; a failed load is only logged and
// leaves the set as far as it got.
PPC_FUNC(ScreenSet_Load) {
  const uint32_t name = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenSet_Load);
  const uint32_t set = call(addr::ScreenSet_Create, {name, ctx.r4.u64, ctx.r5.u64});
  if (set == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::ScreenSet_LoadDefinition, {set, name, 0});
  ssd::SetRootTables(base, 0);
  vela::Store32(base, set + ssd::kStackCount, 0);
  ctx.r3.u64 = set;
}

// ScreenSet_LoadDefinition(set, name, r5): runs the XML loader; its error value is logged and returned.
PPC_FUNC(ScreenSet_LoadDefinition) {
  const uint32_t name = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenSet_LoadDefinition);
  call(ssd::kScreenSetLoadXml, {ctx.r3.u64, name, ctx.r5.u64});
  const uint64_t result = ctx.r3.u64;
  if (uint32_t(result) != 0) uie::LogChannel(call, 0x82022A48u, {name});
  ctx.r3.u64 = result;
}

PPC_FUNC(ScreenSet_FindScreen) {
  ssd::LookupOrWarn(ctx, base, ssd::kScreenMap, 0x820229A4u, addr::ScreenSet_FindScreen);
}
PPC_FUNC(UIScript_LookupOrWarnA) {
  ssd::LookupOrWarn(ctx, base, ssd::kArrayMap, 0x820229ECu, addr::UIScript_LookupOrWarnA);
}
PPC_FUNC(UIScript_LookupOrWarnC) {
  ssd::LookupOrWarn(ctx, base, ssd::kTableMap, 0x82022A1Cu, addr::UIScript_LookupOrWarnC);
}
PPC_FUNC(ScreenSet_AddArray) {
  ssd::AddKeyed(ctx, base, ssd::kArrayMap, ssd::kArrayCount, addr::ScreenSet_AddArray);
}
PPC_FUNC(ScreenSet_AddTable) {
  ssd::AddKeyed(ctx, base, ssd::kTableMap, ssd::kTableCount, addr::ScreenSet_AddTable);
}

// ScreenSet_DestroyEntry(key, object): the node function of the set's teardown; destroys the object.
PPC_FUNC(ScreenSet_DestroyEntry) {
  const uint32_t object = ctx.r4.u32;
  if (object == 0) {
    uie::SetResult(ctx, -2);
    return;
  }
  StackFrame<0x60> frame(ctx, base, 0);
  Caller(ctx, base, addr::ScreenSet_DestroyEntry).Virtual(object, 4);
  ctx.r3.u64 = 0;
}

// ScreenSet_Update(set, dt): the topmost screen's own step, then every stacked screen's step from the bottom;
// the count is read again before each step.
PPC_FUNC(ScreenSet_Update) {
  const uint32_t set = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenSet_Update);
  if ((call(ssd::kReturnTrueStoreArg, {vela::Load32(base, set + 4)}) & 0xFFu) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const int32_t count = vela::LoadS32(base, set + ssd::kStackCount);
  if (count > 0) {
    ctx.f1.f64 = dt;
    call.Virtual(vela::Load32(base, set + 68 + 4 * uint32_t(count)), 9);
  }
  for (int32_t i = 0; i < vela::LoadS32(base, set + ssd::kStackCount); ++i) {
    ctx.f1.f64 = dt;
    call.Virtual(vela::Load32(base, set + ssd::kStack + 4 * uint32_t(i)), 5);
  }
  ctx.r3.u64 = 0;
}

// ScreenSet_PopAll(set): pops screens while the count is a sane 1..16.
PPC_FUNC(ScreenSet_PopAll) {
  const uint32_t set = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenSet_PopAll);
  for (int32_t n = vela::LoadS32(base, set + ssd::kStackCount); n >= 1 && n <= ssd::kStackCapacity;
       n = vela::LoadS32(base, set + ssd::kStackCount)) {
    call(ssd::kScreenSetPopScreen, {set});
  }
  ctx.r3.u64 = 0;
}

// ScreenSet_Broadcast(set, value): hands the value to every screen and, when there are any, every handler.
PPC_FUNC(ScreenSet_Broadcast) {
  const uint32_t set = ctx.r3.u32;
  vela::Store32(base, GA(ssd::kBroadcastValue), ctx.r4.u32);
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenSet_Broadcast);
  call(uie::kIntMapForEach, {vela::Load32(base, set + ssd::kScreenMap), GA(addr::ScreenSet_BroadcastScreen)});
  if (vela::LoadS32(base, set + ssd::kHandlerCount) > 0) {
    call(uie::kIntMapForEach, {vela::Load32(base, set + ssd::kHandlerMap), GA(addr::ScreenSet_BroadcastHandler)});
  }
}

PPC_FUNC(ScreenSet_BroadcastScreen) {
  const uint32_t screen = ctx.r4.u32;
  if (screen == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = screen;
  ctx.r4.u64 = vela::Load32(base, GA(ssd::kBroadcastValue));
  TailA(ctx, base, ssd::kUIElementApplyBroadcast);
}

PPC_FUNC(ScreenSet_BroadcastHandler) {
  const uint32_t handler = ctx.r4.u32;
  if (handler == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = handler;
  ctx.r4.u64 = vela::Load32(base, GA(ssd::kBroadcastValue));
  TailA(ctx, base, ssd::kUIHandlerApplyBroadcast);
}

// ScreenSet_ClearFlag4000(set): clears flag 0x4000 of the type-1 elements of every screen's tree.
PPC_FUNC(ScreenSet_ClearFlag4000) {
  ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + ssd::kScreenMap);
  ctx.r4.u64 = GA(ssd::kScreenSetClearFlagOfScreen);
  TailA(ctx, base, uie::kIntMapForEach);
}

PPC_FUNC(Element_ClearFlag4000IfType1) {
  const uint32_t element = ctx.r3.u32;
  if (vela::Load32(base, element + 20) == 1) uie::ClearBits(base, element + 112, 0x4000);
  ctx.r3.u64 = 0;
}

PPC_FUNC(Element_CallSlot2) { ssd::CallSlot(ctx, base, 2, addr::Element_CallSlot2); }

// Element_CompareFarFirst(&a, &b): the sort order of the draw list, larger +24 first.
PPC_FUNC(Element_CompareFarFirst) {
  const float fa = uie::LoadF(base, vela::Load32(base, ctx.r3.u32) + 24);
  const float fb = uie::LoadF(base, vela::Load32(base, ctx.r4.u32) + 24);
  uie::SetResult(ctx, fa > fb ? -1 : (fb > fa ? 1 : 0));
}

// UIElement_DeletingDestructor(element, flags): the base class's deleting destructor.
PPC_FUNC(UIElement_DeletingDestructor) {
  const uint32_t element = ctx.r3.u32;
  vela::Store32(base, element, GA(ssd::kBaseElementVtable));
  if (ctx.r4.u32 & 1) {
    StackFrame<0x60> frame(ctx, base, 0);
    Caller(ctx, base, addr::UIElement_DeletingDestructor)(uie::kMemDeleteObject, {element});
  }
  ctx.r3.u64 = element;
}

// ScreenStack_Push(stack, screen): opens the screen on top: its descendants are activated, its lists reset,
// the screen activated and its input value handed to the input object. A null screen, one already open and
// a push onto a full stack (sixteen screens) give -1.
PPC_FUNC(ScreenStack_Push) {
  const uint32_t stack = ctx.r3.u32;
  const uint32_t screen = ctx.r4.u32;
  if (screen == 0) {
    uie::SetResult(ctx, -1);
    return;
  }
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenStack_Push);
  call(addr::UIObject_SetFlagAdjust136, {screen, 0});
  const uint32_t count = ssd::OpenCount(base, stack);
  for (uint32_t k = 0; k < count; ++k) {
    if (ssd::Entry(base, stack, k) != screen) continue;
    uie::LogA(call, ssd::kAlreadyOpenText, {screen + ssd::kScreenName});
    uie::SetResult(ctx, -1);
    return;
  }
  if (count >= uint32_t(ssd::kStackCapacity)) {
    uie::SetResult(ctx, -1);
    return;
  }
  uie::OrWord(base, screen + ssd::kScreenFlags, ssd::kScreenOpen);
  call(addr::UIElement_ForEachDescendant, {screen, GA(addr::UIObject_CallSlot2), 0});
  vela::Store32(base, stack + ssd::kStack + 4 * count, screen);
  vela::Store32(base, stack + ssd::kStackCount, count + 1);
  for (uint32_t k = 0; k < 4; ++k) {
    const uint32_t list = vela::Load32(base, screen + ssd::kScreenLists + 4 * k);
    if (list != 0) call(addr::UIList_Reset, {list});
  }
  call(addr::UIScreen_Activate, {screen});
  ssd::FollowScreen(call, base, screen);
  ctx.r3.u64 = 0;
}

// ScreenStack_Pop(stack): closes the top screen (its descendants are deactivated) and hands the new top
// screen's input value to the input object. The entry word stays; only the count changes. Always 0.
PPC_FUNC(ScreenStack_Pop) {
  const uint32_t stack = ctx.r3.u32;
  const int32_t n = vela::LoadS32(base, stack + ssd::kStackCount);
  ctx.r3.u64 = 0;
  if (n <= 0 || n > ssd::kStackCapacity) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenStack_Pop);
  const uint32_t count = uint32_t(n) - 1;
  vela::Store32(base, stack + ssd::kStackCount, count);
  const uint32_t screen = ssd::Entry(base, stack, count);
  call(addr::UIObject_SetFlagAdjust136, {screen, 0});
  call(addr::UIElement_ForEachDescendant, {screen, GA(addr::UIObject_CallSlot3), 0});
  call(addr::UIObject_ResetWord396, {screen});
  if (count > 0) ssd::FollowScreen(call, base, ssd::Entry(base, stack, count - 1));
  ctx.r3.u64 = 0;
}

// ScreenStack_SetStateAll(stack, on): the state of every open screen from the bottom; only r4's low byte
// counts.
PPC_FUNC(ScreenStack_SetStateAll) {
  const uint32_t stack = ctx.r3.u32;
  const uint32_t on = (ctx.r4.u32 & 0xFF) != 0 ? 1 : 0;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenStack_SetStateAll);
  for (uint32_t k = 0; k < ssd::OpenCount(base, stack); ++k) {
    call(addr::UIObject_SetFlagAdjust136, {ssd::Entry(base, stack, k), on});
  }
}

// UIObject_GetSlotValue(stack): the top entry (the word before the entries when the stack is empty).
PPC_FUNC(UIObject_GetSlotValue) {
  const uint32_t stack = ctx.r3.u32;
  ctx.r3.u64 = vela::Load32(base, stack + ssd::kStack - 4 + 4 * ssd::OpenCount(base, stack));
}

// UIObject_FindChild(_, key): the element with the name hash on the open screens, the lowest screen first.
PPC_FUNC(UIObject_FindChild) {
  const uint32_t key = ctx.r4.u32;
  const uint32_t root = vela::Load32(base, GA(uie::kUiRootPtr));
  ctx.r3.u64 = 0;
  if (root == 0) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIObject_FindChild);
  const uint32_t stack = call(addr::UIObject_GetField136, {root});
  ctx.r3.u64 = 0;
  if (stack == 0) return;
  for (uint32_t k = 0; k < ssd::OpenCount(base, stack); ++k) {
    const uint32_t found = call(addr::UIScreen_FindElement, {ssd::Entry(base, stack, k), key});
    if (found != 0) {
      ctx.r3.u64 = found;
      return;
    }
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(ScreenStack_AddElement) {
  ssd::AddKeyed(ctx, base, ssd::kElementMap, ssd::kElementCount, addr::ScreenStack_AddElement, 16);
}
PPC_FUNC(ScreenStack_AddHandler) {
  ssd::AddKeyed(ctx, base, ssd::kHandlerMap, ssd::kHandlerCount, addr::ScreenStack_AddHandler, 4);
}
PPC_FUNC(UIScript_LookupOrWarnB) {
  ssd::LookupOrWarn(ctx, base, ssd::kHandlerMap, ssd::kMissingHandlerText, addr::UIScript_LookupOrWarnB);
}

// ScreenStack_Destroy(record): its resources, the values of two of its maps, then the record itself.
PPC_FUNC(ScreenStack_Destroy) {
  const uint32_t record = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenStack_Destroy);
  call(addr::UIScreenRes_Destroy, {vela::Load32(base, record + ssd::kTables)});
  call(uie::kIntMapClearWith, {vela::Load32(base, record + ssd::kScreenMap), GA(addr::UIObject_ReleaseMapValue)});
  call(uie::kIntMapClearWith, {vela::Load32(base, record + ssd::kElementMap), GA(addr::UIObject_ReleaseMapValue)});
  call(uie::kMemFreeTagged, {record});
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIObject_CallSlot3) { ssd::CallSlot(ctx, base, 3, addr::UIObject_CallSlot3); }

// UIElement_ClearKind1Marks(_, element): clears mark 0x4000 of every kind-1 descendant.
PPC_FUNC(UIElement_ClearKind1Marks) {
  const uint32_t element = ctx.r4.u32;
  if (element == 0) {
    uie::SetResult(ctx, -2);
    return;
  }
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIElement_ClearKind1Marks);
  call(addr::UIElement_ForEachDescendant, {element, GA(addr::UIElement_ClearMark4000), 0});
  ctx.r3.u64 = 0;
}

}  // namespace guest
