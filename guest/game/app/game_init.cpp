// The game's initialisation, the game update that the engine frame runs, and its user-interface step.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/app/app_common.h"
#include "guest/game/app/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_init_detail {

constexpr uint32_t kUiResourceName = 0x82008528u;
constexpr uint32_t kBaseViewOwner = 0x83A4EB40u;
constexpr uint32_t kUiNameTable = 0x83A37C78u;
constexpr uint32_t kGameStateWord8 = 8;
constexpr uint32_t kGameStateReady = 2;

}  // namespace game_init_detail

// The last step of the engine's initialisation: clock, engine services, base view, game state, natives,
// the start-up sequence, then the arcade program, which returns only when the program ends.
PPC_FUNC(GameInit) {
  namespace d = game_init_detail;
  namespace g = game_app;
  using guest_values::SetWord;
  Caller call(ctx, base, addr::GameInit);
  StackFrame<0x50> frame(ctx, base, 64);
  call(addr::FrameTiming_Reset);
  call(addr::Game_CreateEngineServices);
  call(addr::RenderPassTable_Init, {GA(d::kUiResourceName)});
  call(addr::Engine_RestoreViewSize);
  const uint32_t matrix = call(addr::Matrix_LoadDefaultRows, {frame.Local(0)});
  call(addr::Scene_BeginCamera, {GA(d::kBaseViewOwner), matrix});
  call(addr::MarkupToken_Register, {GA(d::kUiNameTable)});
  SetWord(base, g::kSlotStride, call(addr::GameState_SlotStride));
  uint32_t state = call(addr::GameState_Create);
  if (state) state = call(addr::GameState_Construct, {state});
  SetWord(base, g::kGameState, state);
  // Without a game state there is no word to mark (the allocation failed).
  if (state) vela::Store32(base, state + d::kGameStateWord8, d::kGameStateReady);
  call(addr::Game_SetUpNativeRegistry);
  call(addr::RegisterGameNatives);
  call(addr::BracketNatives_Register);
  call(addr::Game_RunStartup);
  call(addr::Arcade_StartProgram);
}

// The game update of one engine frame: a tick, then the mode handlers in turn until the engine stops.
PPC_FUNC(GameFrameUpdate) {
  namespace g = game_app;
  using guest_values::Byte, guest_values::Word;
  Caller call(ctx, base, addr::GameFrameUpdate);
  StackFrame<0x50> frame(ctx, base);
  call(addr::GameTick);
  guest_values::SetWord(base, g::kModeHandler, GA(addr::Startup_ModeHandler));
  if (call(addr::Engine_GetStateWord)) return;
  for (;;) {
    if (Byte(base, g::kUiStepEnable) && !Byte(base, g::kUiStepSuppress)) {
      call(addr::InputState_Update);
      call(addr::ScriptEventQueues_Commit, {Word(base, g::kUiRoot)});
      ctx.r4.u64 = 0;
      call.FloatsOnly(addr::Game_UpdateUiScene, {guest_values::Constant(base, g::kUiTimeStep)});
      call(addr::UIObject_SetWordsB, {Word(base, g::kUiRoot)});
    }
    if (const uint32_t handler = Word(base, g::kModeHandler)) {
      call.At(handler);
    } else {
      call(addr::ScreenFrame_Render);
      call(addr::GameTick);
    }
    if (call(addr::Engine_GetStateWord)) return;
  }
}

// The user-interface step: a pending boot entry first (unless r4 keeps it waiting), then the game scene.
PPC_FUNC(Game_UpdateUiScene) {
  namespace g = game_app;
  using guest_values::Word;
  const double step = ctx.f1.f64;
  const bool keep_pending = (ctx.r4.u32 & 0xFFu) != 0;
  Caller call(ctx, base, addr::Game_UpdateUiScene);
  StackFrame<0x50> frame(ctx, base);
  if (!keep_pending && Word(base, g::kPendingEntry)) {
    call(addr::GameCallback_OpenEntry, {Word(base, g::kPendingEntryKey), Word(base, g::kPendingEntry)});
    guest_values::SetWord(base, g::kPendingEntry, 0);
  }
  if (!Word(base, g::kContextReady)) {
    guest_values::SetWord(base, g::kUiStepEarly, 1);
    return;
  }
  const uint32_t scene = Word(base, g::kGameScene);
  call(addr::ScreenFlow_Update, {scene, 0}, {step});
  const uint32_t ui_scene = call(addr::SceneNode_Field36, {scene});
  vela::Store32(base, ui_scene + 92, 1);
  if (Word(base, g::kUiEventEachStep)) call(addr::UiEvent_SendHash, {g::kUiStepEvent, 0, 0});
}

// The native registry made ready for the game's registrars: signatures, an empty table, the engine's natives.
PPC_FUNC(Game_SetUpNativeRegistry) {
  Caller call(ctx, base, addr::Game_SetUpNativeRegistry);
  StackFrame<0x50> frame(ctx, base);
  call(addr::NativeSignatureTable_Init, {0});
  call(addr::NativeTable_Clear);
  call(addr::RegisterAllNatives);
}

// The four default rows into a 64-byte matrix (its address taken down to a multiple of 16).
PPC_FUNC(Matrix_LoadDefaultRows) {
  const uint32_t matrix = ctx.r3.u32 & ~15u;
  for (uint32_t row = 0; row < 4; ++row) {
    vela::GuestCopy(base, matrix + 16 * row, GA(game_app::kDefaultRows[row]), 16);
  }
}

}  // namespace guest
