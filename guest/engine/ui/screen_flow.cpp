// The screen flow: the state machine of the menu scenes. One scene is current; a request makes another one
// current and saves the old one on a stack of up to eight, a pop request returns to the saved one. The flow
// knows its scenes through a table keyed by scene key, with the player slot each belongs to.
#include <algorithm>

#include "guest/engine/ui/routines.h"
#include "guest/engine/ui/ui_common.h"

namespace guest {

namespace screen_flow_detail {

constexpr uint32_t kRootSceneSlot = 0x83A4EB08u;
constexpr uint32_t kScriptVmRecordPtr = 0x83A4EB00u;
constexpr uint32_t kPlayerRecordsPtr = 0x83C1A8CCu;
constexpr uint32_t kPlayerRecordSize = 48;

constexpr uint32_t kSceneTableFindKey = ::guest::addr::SceneTable_FindKey;
constexpr uint32_t kArray12Append = ::guest::addr::Array12_Append;
constexpr uint32_t kSceneDescGetKeyList = ::guest::addr::SceneDesc_GetKeyList;
constexpr uint32_t kUISceneCreate = ::guest::addr::UIScene_Create;
constexpr uint32_t kUISceneUpdate = ::guest::addr::UIScene_Update;
constexpr uint32_t kUISceneSetActive = ::guest::addr::UIScene_SetActive;
constexpr uint32_t kUISceneRegisterScreenSet = ::guest::addr::UIScene_RegisterScreenSet;
constexpr uint32_t kActiveSlotPush = ::guest::addr::ActiveSlot_Push;
constexpr uint32_t kActiveSlotPop = ::guest::addr::ActiveSlot_Pop;

// Fields of the flow.
constexpr uint32_t kDepth = 0, kSaved = 4, kCurrent = 36, kTable = 44, kPending = 60, kPopRequest = 64;
constexpr int32_t kStackCapacity = 8;
// Fields of the scene table and its 12-byte entries.
constexpr uint32_t kEntries = 0, kCapacity = 4, kMode = 8, kCount = 12, kEntrySize = 12;
constexpr uint32_t kSceneFlags = 40, kSceneLeaving = 0x200;

inline uint32_t SceneKey(const uint8_t* base, uint32_t scene) {
  return vela::Load32(base, vela::Load32(base, scene) + 48);
}

inline void ClearSaved(uint8_t* base, uint32_t flow) {
  for (int32_t i = 0; i < kStackCapacity; ++i) vela::Store32(base, flow + kSaved + 4 * uint32_t(i), 0);
}

// Marks the current scene as being left and makes `scene` pending.
inline void Request(uint8_t* base, uint32_t flow, uint32_t scene) {
  const uint32_t current = vela::Load32(base, flow + kCurrent);
  if (current != 0) uie::OrWord(base, current + kSceneFlags, kSceneLeaving);
  vela::Store32(base, flow + kPending, scene);
}

// Sends a key that found nothing to the debug output, which drops it.
inline void ReportKey(Caller& call, uint32_t key) {
  const uint32_t text = call(uie::kFormatIntTemp, {key});
  call(uie::kDebugOutputSink, {text});
}

}  // namespace screen_flow_detail

namespace sfd = screen_flow_detail;

// SceneTable_Alloc(table, n, mode): room for n entries from the engine allocator (2) or the heaps (1).
PPC_FUNC(SceneTable_Alloc) {
  const uint32_t table = ctx.r3.u32;
  const uint32_t n = ctx.r4.u32;
  const uint32_t mode = ctx.r5.u32;
  vela::Store32(base, table + sfd::kCapacity, n);
  vela::Store32(base, table + sfd::kMode, mode);
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::SceneTable_Alloc);
  if (mode == 2) {
    vela::Store32(base, table + sfd::kEntries,
                  call(uie::kEngineAllocThunk,
                       {sfd::kEntrySize * n, GA(0x820230C4u), 22, GA(0x820230F0u), GA(0x820084F4u)}));
  } else if (mode == 1) {
    vela::Store32(base, table + sfd::kEntries, call(uie::kMemAlloc, {sfd::kEntrySize * n}));
  }
}

PPC_FUNC(SceneTable_Init) {
  vela::Store32(base, ctx.r3.u32 + sfd::kCount, 0);
  TailA(ctx, base, addr::SceneTable_Alloc);
}

PPC_FUNC(ScreenFlow_FindScene) {
  StackFrame<0x60> frame(ctx, base, 0);
  const uint32_t entry = Caller(ctx, base, addr::ScreenFlow_FindScene)(sfd::kSceneTableFindKey,
                                                                             {ctx.r3.u64, ctx.r4.u64});
  ctx.r3.u64 = entry != 0 ? vela::Load32(base, entry + 4) : 0;
}

// ScreenFlow_AddScene(flow, scene, slot): enters the scene under its key unless the key is known already.
PPC_FUNC(ScreenFlow_AddScene) {
  const uint32_t flow = ctx.r3.u32;
  const uint32_t scene = ctx.r4.u32;
  const uint32_t slot = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenFlow_AddScene);
  const uint32_t key = sfd::SceneKey(base, scene);
  if (call(addr::ScreenFlow_FindScene, {flow, key}) != 0) return;
  const uint32_t entry = call(sfd::kArray12Append, {flow + sfd::kTable});
  vela::Store32(base, entry, key);
  vela::Store32(base, entry + 4, scene);
  vela::Store32(base, entry + 8, slot);
}

// ScreenFlow_Init(flow, root, slot, n): the root scene is current; its description's key list names the
// scenes to create for the slot, and the table gets room for all of them (at least n).
PPC_FUNC(ScreenFlow_Init) {
  const uint32_t flow = ctx.r3.u32;
  const uint32_t root = ctx.r4.u32;
  const uint32_t slot = ctx.r5.u32;
  const uint32_t n = ctx.r6.u32;
  vela::Store32(base, flow + sfd::kCurrent, root);
  vela::Store32(base, flow + sfd::kDepth, 0);
  vela::Store32(base, flow + sfd::kPending, 0);
  vela::Store8(base, flow + sfd::kPopRequest, 0);
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenFlow_Init);
  if (root == 0) {
    if (n != 0) {
      call(addr::SceneTable_Init, {flow + sfd::kTable, n, 2});
      sfd::ClearSaved(base, flow);
    }
    return;
  }
  const uint32_t list = call(sfd::kSceneDescGetKeyList, {vela::Load32(base, root)});
  const uint32_t first = vela::Load32(base, list + 4);
  const uint32_t k = first != 0 ? (vela::Load32(base, list + 8) - first) / 4 : 0;
  call(addr::SceneTable_Init, {flow + sfd::kTable, std::max(k + 1, n), 2});
  sfd::ClearSaved(base, flow);
  call(addr::ScreenFlow_AddScene, {flow, root, vela::Load32(base, GA(sfd::kRootSceneSlot))});
  if (k == 0) return;
  call(sfd::kActiveSlotPush, {slot});
  for (uint32_t i = 0; i < k; ++i) {
    const uint32_t key = vela::Load32(base, first + 4 * i);
    if (call(addr::ScreenFlow_FindScene, {flow, key}) != 0) continue;
    const uint32_t scene = call(sfd::kUISceneCreate, {key, vela::Load32(base, root + 16), slot});
    if (scene != 0) {
      call(addr::ScreenFlow_AddScene, {flow, scene, slot});
    } else {
      sfd::ReportKey(call, key);
    }
  }
  call(sfd::kActiveSlotPop);
}

// ScreenFlow_RequestScene(flow, key): the key's scene becomes pending; an unknown key changes nothing.
PPC_FUNC(ScreenFlow_RequestScene) {
  const uint32_t flow = ctx.r3.u32;
  const uint32_t key = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenFlow_RequestScene);
  const uint32_t entry = call(sfd::kSceneTableFindKey, {flow, key});
  if (entry == 0) {
    sfd::ReportKey(call, key);
    return;
  }
  sfd::Request(base, flow, vela::Load32(base, entry + 4));
}

// ScreenFlow_RequestSceneForSlot(flow, key): prefers the key's scene of one of the players' own slots.
PPC_FUNC(ScreenFlow_RequestSceneForSlot) {
  const uint32_t flow = ctx.r3.u32;
  const uint32_t key = ctx.r4.u32;
  const int32_t n = vela::LoadS32(base, vela::Load32(base, GA(sfd::kScriptVmRecordPtr)) + 4);
  if (n > 1) {
    const uint32_t players = vela::Load32(base, GA(sfd::kPlayerRecordsPtr));
    const uint32_t entries = vela::Load32(base, flow + sfd::kTable + sfd::kEntries);
    const int32_t count = vela::LoadS32(base, flow + sfd::kTable + sfd::kCount);
    for (int32_t s = 0; s <= n - 2; ++s) {
      const uint32_t player_slot = vela::Load32(base, players + sfd::kPlayerRecordSize * uint32_t(s) + 8);
      for (int32_t i = 0; i < count; ++i) {
        const uint32_t entry = entries + sfd::kEntrySize * uint32_t(i);
        if (vela::Load32(base, entry) == key && vela::Load32(base, entry + 8) == player_slot) {
          sfd::Request(base, flow, vela::Load32(base, entry + 4));
          return;
        }
      }
    }
  }
  TailA(ctx, base, addr::ScreenFlow_RequestScene);
}

// ScreenFlow_Update(flow, queues, dt): steps the current scene, then carries out a pending request or a pop
// request and steps the scene that is then current, until neither is left.
PPC_FUNC(ScreenFlow_Update) {
  const uint32_t flow = ctx.r3.u32;
  const uint64_t queues = ctx.r5.u64;
  const double dt = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenFlow_Update);
  for (;;) {
    const uint32_t current = vela::Load32(base, flow + sfd::kCurrent);
    if (current != 0) {
      ctx.r3.u64 = current;
      ctx.r5.u64 = queues;
      ctx.f1.f64 = dt;
      CallA(ctx, base, sfd::kUISceneUpdate, addr::ScreenFlow_Update);
    }
    if (vela::Load32(base, flow + sfd::kPending) != 0) {
      call(addr::ScreenFlow_Push, {flow});
    } else if (vela::Load8(base, flow + sfd::kPopRequest) != 0) {
      call(addr::ScreenFlow_Pop, {flow});
    } else {
      break;
    }
  }
}

// ScreenFlow_Push(flow): the current scene is saved and the pending one becomes current. With the stack full
// the scene left is not saved.
PPC_FUNC(ScreenFlow_Push) {
  const uint32_t flow = ctx.r3.u32;
  const int32_t depth = vela::LoadS32(base, flow + sfd::kDepth);
  if (depth >= 0 && depth < sfd::kStackCapacity) {
    vela::Store32(base, flow + sfd::kSaved + 4 * uint32_t(depth), vela::Load32(base, flow + sfd::kCurrent));
    vela::Store32(base, flow + sfd::kDepth, uint32_t(depth + 1));
  }
  vela::Store32(base, flow + sfd::kCurrent, vela::Load32(base, flow + sfd::kPending));
  vela::Store32(base, flow + sfd::kPending, 0);
}

// ScreenFlow_Pop(flow): the current scene is told it leaves and the last saved scene becomes current. With
// nothing saved only the pop request is dropped.
PPC_FUNC(ScreenFlow_Pop) {
  const uint32_t flow = ctx.r3.u32;
  const int32_t depth = WrapSub(vela::LoadS32(base, flow + sfd::kDepth), 1);
  if (depth < 0 || depth >= sfd::kStackCapacity) {
    vela::Store8(base, flow + sfd::kPopRequest, 0);
    return;
  }
  vela::Store32(base, flow + sfd::kDepth, uint32_t(depth));
  StackFrame<0x60> frame(ctx, base, 0);
  const uint32_t current = vela::Load32(base, flow + sfd::kCurrent);
  if (current != 0) Caller(ctx, base, addr::ScreenFlow_Pop)(sfd::kUISceneSetActive, {current, 0});
  const uint32_t saved = flow + sfd::kSaved + 4 * uint32_t(depth);
  vela::Store32(base, flow + sfd::kCurrent, vela::Load32(base, saved));
  vela::Store32(base, saved, 0);
  vela::Store8(base, flow + sfd::kPopRequest, 0);
}

// ScreenFlow_RegisterSlotScenes(flow, slot, bits): registers the slot's scenes with the scene list and marks
// them with the bits.
PPC_FUNC(ScreenFlow_RegisterSlotScenes) {
  const uint32_t flow = ctx.r3.u32;
  const uint32_t slot = ctx.r4.u32;
  const uint32_t bits = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenFlow_RegisterSlotScenes);
  for (int32_t i = 0; i < vela::LoadS32(base, flow + sfd::kTable + sfd::kCount); ++i) {
    const uint32_t entry = vela::Load32(base, flow + sfd::kTable + sfd::kEntries) + sfd::kEntrySize * uint32_t(i);
    if (vela::Load32(base, entry + 8) != slot) continue;
    const uint32_t scene = vela::Load32(base, entry + 4);
    if (scene == 0) continue;
    call(sfd::kUISceneRegisterScreenSet, {scene});
    uie::OrWord(base, scene + sfd::kSceneFlags, bits);
  }
}

}  // namespace guest
