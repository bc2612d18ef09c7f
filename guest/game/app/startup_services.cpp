// The services around the game's initialisation: the memory budgets and configuration record, the game
// context with the engine's callback table, the boot set-up, the view record, the game clock and shut-down.
#include <cstdint>
#include <iterator>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/app/app_common.h"
#include "guest/game/app/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace startup_services_detail {

constexpr uint32_t kBudget = 0x83A4EAF4u;
constexpr uint32_t kConfig = 0x83C1DA98u, kConfigPointer = 0x83A4EB00u;
constexpr uint32_t kSubRecordSize = 36;
// The two configuration sub-records: words 0 to 6 and the ninth argument (word 7).
struct SubRecord {
  uint32_t offset;
  uint32_t words[8];
};
constexpr SubRecord kSubRecords[] = {
    {20, {0, 0x0054CCE0u, 0, 0, 1, 2, 0x0054CCE0u, 0}},
    {56, {1, 0x00500000u, 1, 2, 1, 2, 0x00500000u, 0}},
};

// The routines the engine calls for game services, slot by slot from 0x8480BD34.
constexpr uint32_t kCallbackTable = 0x8480BD34u;
constexpr uint32_t GameCallbacks[] = {
    addr::GameCallback_OpenEntry,      addr::GameCallback_DisplayCall,  addr::GameCallback_SelectView,
    addr::GameCallback_SetUiStepEarly, addr::GameCallback_ReturnOne,    addr::GameCallback_IsSceneActive,
    addr::GameCallback_GetUiEventFlag, addr::GameCallback_IsStarting,   addr::GameCallback_MarkUiScene,
    addr::UiEvent_SendHash,            addr::GameCallback_SetUiEventFlag, addr::GameCallback_SceneRunA,
    addr::GameCallback_SceneQuery,     addr::GameCallback_SceneRunB,    addr::GameCallback_GetSceneWord40,
};

constexpr uint32_t kUiRootSize = 2076;
constexpr uint32_t kContextHeapSize = 0x300000u;
constexpr uint32_t kUiResourceName = 0x820084FCu;
constexpr uint32_t kUiSceneHash = 0xB14F365Eu;
constexpr uint32_t kGameSceneSize = 68;
constexpr uint32_t kGameSceneSource[] = {0x820084C0u, 192, 0x820084E4u, 0x820084F4u};
constexpr uint32_t kHandlerTable = 0x84819E10u;
constexpr uint32_t kEngineObjectA = 0x848189C8u, kEngineObjectB = 0x8481899Cu, kEngineObjectC = 0x8480BD30u;
constexpr uint32_t kBaseViewOwner = 0x83A4EB40u;

constexpr uint32_t kBootSetUpDone = 0x83C1E0F5u, kBootDone = 0x83E37F58u;
constexpr uint32_t kBootStatus = 0x83E38260u;
constexpr uint32_t kBootScriptName = 0x8200844Cu, kFirstBootEntry = 0x82008438u;
constexpr uint32_t kBootHeapSize = 0x7D000u;
constexpr uint32_t kDisplayWord20 = 0x00D80000u;

constexpr uint32_t kSceneActiveWord = 0x83C1A8A0u, kSceneActiveByte = 0x83C1A902u;
constexpr uint32_t kSceneFlagWord = 40, kSceneFlagBit = 0x200u;

constexpr uint32_t kViewFloat500 = 0x82000D08u, kViewFloat504 = 0x82000C3Cu;
constexpr uint32_t kUnit = 0x82000A30u, kViewFloat496 = 0x82000A20u, kViewVector = 0x8200DB00u;

constexpr uint32_t kPlatformTable = 0x83A4E920u;
constexpr uint32_t kClockObject = 0x84817D4Cu, kClockFloat = 0x84817D70u;

void CopyWord(uint8_t* base, uint32_t to, uint32_t from) { vela::Store32(base, to, vela::Load32(base, from)); }

}  // namespace startup_services_detail

// The memory budgets and the game configuration record, laid out and published.
PPC_FUNC(GameConfig_Init) {
  namespace d = startup_services_detail;
  Caller call(ctx, base, addr::GameConfig_Init);
  StackFrame<0x60> frame(ctx, base, d::kSubRecordSize + 12);
  call(addr::Game_ConfigurePlatform, {1});
  const uint32_t budget = GA(d::kBudget);
  vela::Store32(base, budget + 0, 0x08F00000u);
  vela::Store32(base, budget + 8, 0x15400000u);
  vela::Store32(base, budget + 4, 0x03BFE000u);
  const uint32_t config = GA(d::kConfig);
  vela::Store32(base, config + 8, 0x00161480u);
  vela::Store32(base, config + 0, 0);
  vela::Store32(base, config + 4, 2);
  vela::Store32(base, config + 600, 1);
  const uint32_t record = frame.Local(0);
  for (const d::SubRecord& sub : d::kSubRecords) {
    const uint32_t* w = sub.words;
    frame.Arg<0>(w[7]);
    call(addr::ConfigSubRecord_Fill, {record, w[0], w[1], w[2], w[3], w[4], w[5], w[6]});
    vela::GuestCopy(base, config + sub.offset, record, d::kSubRecordSize);
  }
  call(addr::GameConfig_Apply, {config});
  guest_values::SetWord(base, d::kConfigPointer, config);
}

// Words 0 to 5 from r4..r9, word 6 from r10 (r5 when r10 is -1), word 7 from the caller's ninth argument.
PPC_FUNC(ConfigSubRecord_Fill) {
  const uint32_t record = ctx.r3.u32;
  for (int r = 4; r <= 9; ++r) vela::Store32(base, record + 4u * uint32_t(r - 4), ctx.gpr(r).u32);
  const uint32_t word6 = ctx.r10.s32 == -1 ? ctx.r5.u32 : ctx.r10.u32;
  vela::Store32(base, record + 24, word6);
  vela::Store32(base, record + 28, vela::Load32(base, ctx.r1.u32 + 0x54));
}

// The engine's callback table, the UI root, and on a first start the game scene with its UI scene; on a
// restart the engine globals saved in the game context block come back.
PPC_FUNC(Game_InitContext) {
  namespace d = startup_services_detail;
  namespace g = game_app;
  using guest_values::SetWord, guest_values::Word;
  const bool first_start = (ctx.r3.u32 & 0xFFu) != 0;
  Caller call(ctx, base, addr::Game_InitContext);
  StackFrame<0x50> frame(ctx, base);
  for (uint32_t slot = 0; slot < std::size(d::GameCallbacks); ++slot) {
    SetWord(base, d::kCallbackTable + 4 * slot, GA(d::GameCallbacks[slot]));
  }
  const uint32_t root = call(addr::Mem_Alloc, {d::kUiRootSize});
  SetWord(base, g::kUiRoot, root);
  if (root) call(addr::ScriptEventQueues_Construct, {root});
  if (first_start) {
    SetWord(base, g::kMemoryTag, g::kUntagged);
    const uint32_t display = Word(base, g::kDisplayObject);
    call(addr::Mem_CreateScopedHeap, {d::kContextHeapSize, vela::Load8(base, display + 24)});
    call(addr::ScreenSetTable_Reset);
    call(addr::Mem_ResetScopedHeap);
    call(addr::ScreenSet_LoadFile, {GA(d::kUiResourceName), 255, 255});
    const uint32_t ui_scene = call(addr::UIScene_Create, {d::kUiSceneHash, 0, 255});
    const uint32_t scene =
        call(addr::EngineAlloc_Thunk, {d::kGameSceneSize, GA(d::kGameSceneSource[0]), d::kGameSceneSource[1],
                                       GA(d::kGameSceneSource[2]), GA(d::kGameSceneSource[3])});
    SetWord(base, g::kGameScene, scene);
    call(addr::ScreenFlow_Init, {scene, ui_scene, 255, 0});
    call(addr::SceneTable_RunForSlot, {scene, 255, 0});
    const uint32_t handlers = call(addr::HandlerTable_Create);
    SetWord(base, g::kContextHandlerTable, handlers);
    SetWord(base, d::kHandlerTable, handlers);
    call(addr::ScreenSetTable_Clear);
    call(addr::Mem_DestroyScopedHeap, {d::kContextHeapSize, 0});
  } else {
    call(addr::TrackPlayer_Register, {Word(base, g::kContextUiState)});
    const uint32_t display = Word(base, g::kContextDisplay);
    SetWord(base, g::kDisplayObject, display);
    for (const uint32_t view_word : {136u, 140u, 144u}) vela::Store32(base, display + view_word, 0);
    d::CopyWord(base, GA(d::kEngineObjectA), GA(g::kContextEngineA));
    const uint32_t engine_b = Word(base, g::kContextEngineB);
    SetWord(base, d::kEngineObjectB, engine_b);
    vela::Store32(base, engine_b + 4, GA(d::kBaseViewOwner));
    d::CopyWord(base, GA(d::kEngineObjectC), GA(g::kContextEngineC));
    d::CopyWord(base, GA(d::kHandlerTable), GA(g::kContextHandlerTable));
    d::CopyWord(base, GA(g::kPrimaryTable), GA(g::kContextStringTable));
    call(addr::ScreenFlow_RegisterSlotScenes, {Word(base, g::kGameScene), 255, 0});
  }
  SetWord(base, g::kContextReady, 1);
  call(addr::UiLinkPools_Init);
}

// Once per process: the boot script object, the boot data, the display object, the help texts, the first
// boot entry and no active user, with the boot status object raised meanwhile.
PPC_FUNC(Game_BootSetUpOnce) {
  namespace d = startup_services_detail;
  namespace g = game_app;
  using guest_values::SetWord;
  if (guest_values::Byte(base, d::kBootSetUpDone)) return;
  Caller call(ctx, base, addr::Game_BootSetUpOnce);
  StackFrame<0x50> frame(ctx, base);
  call(addr::MemTracker_SetCategory, {GA(d::kBootStatus), 1});
  const uint32_t script = call(addr::BootScript_Create, {GA(d::kBootScriptName)});
  SetWord(base, g::kBootScript, script);
  SetWord(base, g::kContextBootScript, script);
  call(addr::Mem_CreateScopedHeap, {d::kBootHeapSize, 0});
  call(addr::ScriptRuntime_Init, {1});
  call(addr::Mem_DestroyScopedHeap, {d::kBootHeapSize, 0});
  const uint32_t display = call(addr::UiRoot_Acquire);
  SetWord(base, g::kContextDisplay, display);
  vela::Store32(base, display + 20, d::kDisplayWord20);
  vela::Store8(base, display + 24, 1);
  call(addr::LoadHelpText);
  call(addr::BootScript_OpenEntry, {GA(d::kFirstBootEntry), 0});
  call(addr::ActiveUser_Set, {0});
  vela::Store8(base, GA(d::kBootDone), 1);
  vela::Store8(base, GA(d::kBootSetUpDone), guest_values::Byte(base, d::kBootDone));
  call(addr::MemSections_Leave, {GA(d::kBootStatus)});
}

// Engine callback: the boot entry that the key names in the boot script, opened when the script has one.
PPC_FUNC(GameCallback_OpenEntry) {
  const uint32_t key = ctx.r4.u32;
  Caller call(ctx, base, addr::GameCallback_OpenEntry);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t entry = call(addr::BootScript_Lookup, {guest_values::Word(base, game_app::kBootScript), key});
  if (entry) call(addr::BootScript_OpenEntry, {entry, 0});
}

// Engine callback: view table entry r3 of the display object becomes its current view.
PPC_FUNC(GameCallback_SelectView) {
  const uint32_t index = ctx.r3.u32;
  Caller call(ctx, base, addr::GameCallback_SelectView);
  call.Tail(addr::View_SelectTarget, {guest_values::Word(base, game_app::kDisplayObject), index});
}

PPC_FUNC(GameCallback_GetSceneWord40) {
  ctx.r3.u64 = vela::Load32(base, guest_values::Word(base, game_app::kGameScene) + 40);
}

PPC_FUNC(GameCallback_SetUiStepEarly) { guest_values::SetWord(base, game_app::kUiStepEarly, ctx.r3.u32); }
PPC_FUNC(GameCallback_IsStarting) { ctx.r3.u64 = guest_values::Word(base, game_app::kContextReady) == 0 ? 1 : 0; }
PPC_FUNC(GameCallback_SetUiEventFlag) { guest_values::SetWord(base, game_app::kUiEventEachStep, ctx.r3.u32); }
PPC_FUNC(GameCallback_GetUiEventFlag) { ctx.r3.u64 = guest_values::Word(base, game_app::kUiEventEachStep); }
PPC_FUNC(GameCallback_ReturnOne) { ctx.r3.u64 = 1; }

PPC_FUNC(GameCallback_IsSceneActive) {
  namespace d = startup_services_detail;
  const bool active = guest_values::Word(base, d::kSceneActiveWord) && guest_values::Byte(base, d::kSceneActiveByte);
  ctx.r3.u64 = active ? 1 : 0;
}

// Engine callback: marks the UI scene (word +36 of the game scene) with bit 0x200 of its word +40.
PPC_FUNC(GameCallback_MarkUiScene) {
  namespace d = startup_services_detail;
  const uint32_t ui_scene = vela::Load32(base, guest_values::Word(base, game_app::kGameScene) + 36);
  const uint32_t at = ui_scene + d::kSceneFlagWord;
  vela::Store32(base, at, vela::Load32(base, at) | d::kSceneFlagBit);
}

// Word +36 of an object (of the game scene: its UI scene).
PPC_FUNC(SceneNode_Field36) { ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + 36); }

// The view record's defaults: scale floats, the default matrix, cleared tables and the view vector.
PPC_FUNC(ViewRecord_Init) {
  namespace d = startup_services_detail;
  const uint32_t view = ctx.r3.u32;
  d::CopyWord(base, view + 500, GA(d::kViewFloat500));
  d::CopyWord(base, view + 504, GA(d::kViewFloat504));
  vela::Store32(base, view + 488, 1);
  for (uint32_t row = 0; row < 4; ++row) vela::GuestCopy(base, view + 16 * row, GA(game_app::kDefaultRows[row]), 16);
  vela::GuestFill(base, view + 256, 0, 96);
  vela::GuestFill(base, view + 352, 0, 128);
  d::CopyWord(base, view + 492, GA(d::kUnit));
  d::CopyWord(base, view + 484, GA(d::kUnit));
  d::CopyWord(base, view + 496, GA(d::kViewFloat496));
  d::CopyWord(base, view + 480, GA(d::kViewFloat496));
  vela::GuestCopy(base, view + 512, GA(d::kViewVector), 16);
}

// The view scale: +480 = +484 x f1 (single precision), +496 = f1, the view vector again; r3 = its address.
PPC_FUNC(ViewRecord_SetScale) {
  namespace d = startup_services_detail;
  const uint32_t view = ctx.r3.u32;
  const double scale = ctx.f1.f64;
  vela::StoreFloat(base, view + 480, float(MulS(double(vela::LoadFloat(base, view + 484)), scale)));
  vela::StoreFloat(base, view + 496, float(scale));
  vela::GuestCopy(base, view + 512, GA(d::kViewVector), 16);
  ctx.r3.u64 = view + 512;
}

// Slot 8 of the platform table, called with 11; its result is this routine's.
PPC_FUNC(PlatformTable_CallSlot8) {
  const uint32_t table = guest_values::Word(base, startup_services_detail::kPlatformTable);
  ctx.r3.u64 = 11;
  TailResolved(ctx, base, vela::Load32(base, table + 8));
}

// One step of the game clock, then the clock-driven object advanced by the clock's first float.
PPC_FUNC(Game_AdvanceClock) {
  namespace d = startup_services_detail;
  const double step = ctx.f1.f64;
  Caller call(ctx, base, addr::Game_AdvanceClock);
  StackFrame<0x50> frame(ctx, base);
  call.FloatsOnly(addr::FrameTiming_Update, {step});
  call(addr::FileRequestQueue_ProcessOne, {GA(d::kClockObject), 0},
       {guest_values::FloatAt(base, GA(d::kClockFloat))});
}

PPC_FUNC(Game_Shutdown) { TailA(ctx, base, addr::Game_RelaunchTitle); }

}  // namespace guest
