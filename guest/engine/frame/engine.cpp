// The engine's side of the game's main loop: option defaults, memory and platform set-up, initialise, the
// frame of the menus and the user interface, shut-down, and the allocation callbacks that the display
// set-up and the asset system receive.
#include "guest/console/routines.h"
#include "guest/engine/debug/routines.h"
#include "guest/engine/frame/frame_common.h"
#include "guest/engine/frame/routines.h"
#include "guest/engine/memory/routines.h"
#include "guest/engine/ui/routines.h"
#include "guest/platform/services/routines.h"

namespace guest {

namespace engine_detail {

// Drives the guest engine from start to stop by loading guest registers and calling routines by
// address. The option record is filled first, and EngineInit reads it when it sets up the display.
// EngineInit also hands the display and the asset system tables that point at the EngineAlloc
// routines here, and stores the main view in a global that EngineFrame and EngineShutdown load
// again. EngineFrame steers by globals it shares with the frame services: the hold mode, the
// interface pass request and the device selection flags.
constexpr uint32_t kMemArenaBase = 0x847F9C9Cu;
constexpr uint32_t kMemorySystemInit = ::guest::addr::MemorySystem_Init;
constexpr uint32_t kPlatformServicesSetup = ::guest::addr::PlatformServices_Setup;
constexpr uint32_t kPlatformServicesRecord = 0x8480BCB0u;
constexpr uint32_t kConsoleMemset = ::guest::addr::Console_memset;
constexpr uint32_t kDefaultAspect = 0x82000A20u;

constexpr uint32_t kJobQueueInit = ::guest::addr::JobQueue_Init;
constexpr uint32_t kJobQueueShutdown = ::guest::addr::JobQueue_Shutdown;
constexpr uint32_t kAssetSystemInit = ::guest::addr::AssetSystem_Init;
constexpr uint32_t kAssetSystemShutdown = ::guest::addr::AssetSystem_Shutdown;
constexpr uint32_t kBuiltinTexturesCreate = ::guest::addr::BuiltinTextures_Create;
constexpr uint32_t kViewCreateMain = ::guest::addr::View_CreateMain;
constexpr uint32_t kViewFree = ::guest::addr::View_Free;
constexpr uint32_t kRenderSetDefaultStates = ::guest::addr::Render_SetDefaultStates;
constexpr uint32_t kGameInit = ::guest::addr::GameInit;

constexpr uint32_t kGameFrameUpdate = ::guest::addr::GameFrameUpdate;
constexpr uint32_t kFrameClockUpdate = ::guest::addr::FrameClock_Update;
constexpr uint32_t kRenderViewStackPush = ::guest::addr::RenderViewStack_Push;
constexpr uint32_t kRenderViewStackPop = ::guest::addr::RenderViewStack_Pop;
constexpr uint32_t kMainViewUpdate = ::guest::addr::MainView_Update;
constexpr uint32_t kFrameCounterAdvance = ::guest::addr::FrameCounter_Advance;
constexpr uint32_t kUiOffscreenRender = ::guest::addr::UiOffscreen_Render;
constexpr uint32_t kUiOffscreenRecord = 0x847FB158u;
constexpr uint32_t kUiViewUpdate = ::guest::addr::UiView_Update;
constexpr uint32_t kUiRenderFrame = ::guest::addr::UI_RenderFrame;
constexpr uint32_t kEffectSystemPrimary = 0x847FAFB8u;
constexpr uint32_t kUiLayerAdvance = ::guest::addr::UiLayer_Advance;
constexpr uint32_t kUiLayerRecord = 0x847FAF9Cu;
constexpr uint32_t kUiLayerStep = 0x83C1A8C4u;
constexpr uint32_t kScreenPassRender = ::guest::addr::ScreenPass_Render;
constexpr uint32_t kScreenPassRecord = 0x847FB108u;
constexpr uint32_t kUiRootDrawOverlay = ::guest::addr::UiRoot_DrawOverlay;
constexpr uint32_t kViewRestore = ::guest::addr::View_Restore;
constexpr uint32_t kAssetStreamingStep = ::guest::addr::AssetStreaming_Step;
constexpr uint32_t kSelectEventDone = 0x8202308Cu;
constexpr uint32_t kSelectEventOther = 0x820230A4u;
constexpr uint32_t kInputStateUpdate = ::guest::addr::InputState_Update;

constexpr uint32_t kCategoryTagFormat = 0x82023078u;
constexpr uint32_t kCategoryNames = 0x83A4ED18u;
constexpr uint32_t kAligned16Tag = 0x82023080u;

// View_Copy writes 480 bytes, then the words at 480 to 504, then 16 bytes from 512, so the saved
// record in EngineFrame needs the full 528 bytes.
constexpr uint32_t kViewRecordSize = 528;
constexpr uint32_t kDeviceAllocCategory = ::guest::addr::DeviceAlloc_Category;

// Fills one of the two allocation callback tables; they differ only in slot 0.
void FillCallbackTable(uint8_t* base, uint32_t table, uint32_t slot0) {
  // The five slots take 20 bytes. The device table at 0x8480BC60 therefore ends exactly where the
  // asset table starts, at 0x8480BC74, and that one ends at the game's argument list; a sixth slot
  // would overwrite the neighbour.
  const uint32_t slots[5] = {slot0, addr::EngineAlloc_Free, addr::EngineAlloc_Aligned16, addr::EngineAlloc_Resize,
                             addr::EngineAlloc_Free};
  for (uint32_t i = 0; i < 5; ++i) vela::Store32(base, GA(table) + 4 * i, GA(slots[i]));
}

}  // namespace engine_detail

namespace ed = engine_detail;

// EngineOptions_SetDefaults(record): fills the option record once per run, whatever record later calls name.
PPC_FUNC(EngineOptions_SetDefaults) {
  const uint32_t record = ctx.r3.u32;
  if (vela::Load8(base, GA(frm::kEngineOptionsSet)) != 0) return;
  // The flag lies outside the option record that EngineInit reads, so the clearing below does not
  // reset it.
  vela::Store8(base, GA(frm::kEngineOptionsSet), 1);
  StackFrame<0x60> frame(ctx, base, 0);
  ctx.r3.u64 = record;
  ctx.r4.u64 = 0;
  // 96 bytes reach through the last word, at +0x5C. Fields not written below stay zero: the word
  // at +0x4C, which EngineInit passes to Display_SetDeviceParams, and the byte at +0x01, which
  // keeps the overlay in EngineFrame off.
  ctx.r5.u64 = 96;
  CallA(ctx, base, ed::kConsoleMemset, addr::EngineOptions_SetDefaults);
  vela::Store8(base, record + 0x00, 1);
  vela::Store32(base, record + 0x04, 1);
  vela::Store32(base, record + 0x28, 1280);
  vela::Store32(base, record + 0x2C, 720);
  // Copied as a raw word, so the bits arrive unchanged without a float conversion.
  vela::Store32(base, record + 0x30, vela::Load32(base, GA(ed::kDefaultAspect)));
  vela::Store8(base, record + 0x34, 1);
  vela::Store8(base, record + 0x36, 1);
  vela::Store32(base, record + 0x38, 999);
  vela::Store8(base, record + 0x3C, 1);
  vela::Store32(base, record + 0x40, 720);
  vela::Store8(base, record + 0x44, 1);
  vela::Store32(base, record + 0x48, 0x900000);
  vela::Store32(base, record + 0x50, 4096);
  vela::Store32(base, record + 0x54, 768);
  vela::Store32(base, record + 0x58, 512);
  vela::Store32(base, record + 0x5C, 256);
}

// EngineMemory_Setup: the memory system (unless it exists already, with the caller's r3 passed on), then the
// platform services.
PPC_FUNC(EngineMemory_Setup) {
  Caller call(ctx, base, addr::EngineMemory_Setup);
  // Only the memory system depends on this test; the platform services set-up below runs on each
  // call.
  if (vela::Load32(base, GA(ed::kMemArenaBase)) == 0) call(ed::kMemorySystemInit);
  call.Tail(ed::kPlatformServicesSetup, {GA(ed::kPlatformServicesRecord)});
}

// EngineInit: device, job queue, asset system, built-in textures, main view, default states, then the game.
PPC_FUNC(EngineInit) {
  constexpr uint32_t self = addr::EngineInit;
  StackFrame<0x60> frame(ctx, base, 0);
  const uint32_t options = GA(frm::kEngineOptions);
  ctx.r3.u64 = vela::Load32(base, options + 0x4C);
  ctx.r4.u64 = vela::Load32(base, options + 0x48);
  CallA(ctx, base, addr::Display_SetDeviceParams, self);
  // The table must be complete before its address goes to Display_Setup.
  ed::FillCallbackTable(base, frm::kDeviceAllocCallbacks, ed::kDeviceAllocCategory);
  ctx.r3.u64 = GA(frm::kDeviceAllocCallbacks);
  ctx.r4.u64 = vela::Load32(base, options + 0x40);
  ctx.r5.u64 = vela::Load8(base, options + 0x44);
  ctx.r6.u64 = vela::Load8(base, options + 0x00);
  CallA(ctx, base, addr::Display_Setup, self);
  ed::FillCallbackTable(base, frm::kAssetAllocCallbacks, addr::EngineAlloc_Category);
  CallA(ctx, base, ed::kJobQueueInit, self);
  // Loaded after the job queue call, because a guest call may overwrite r3.
  ctx.r3.u64 = GA(frm::kAssetAllocCallbacks);
  CallA(ctx, base, ed::kAssetSystemInit, self);
  CallA(ctx, base, ed::kBuiltinTexturesCreate, self);
  CallA(ctx, base, ed::kViewCreateMain, self);
  // r3 holds the view that View_CreateMain returned; it is stored at once because the following
  // calls reuse the register.
  vela::Store32(base, GA(frm::kMainView), ctx.r3.u32);
  CallA(ctx, base, eng::kDebugOutputSink, self);
  CallA(ctx, base, ed::kRenderSetDefaultStates, self);
  // The signed count is widened to the full 64-bit register, so -1 would become all ones rather
  // than 0x00000000FFFFFFFF.
  ctx.r3.u64 = uint64_t(int64_t(vela::LoadS32(base, GA(frm::kGameArgCount))));
  ctx.r4.u64 = vela::Load32(base, GA(frm::kGameArgList));
  CallA(ctx, base, ed::kGameInit, self);
}

// EngineFrame: one frame of the menus and the user interface. While the display is held only the game update
// and the hold callback run; otherwise the frame is begun, the game updated, the main view drawn with the
// optional user-interface pass, and presented. Every frame then announces a finished storage-device
// selection, runs the frame callbacks and polls the controllers.
PPC_FUNC(EngineFrame) {
  constexpr uint32_t self = addr::EngineFrame;
  StackFrame<0x60> frame(ctx, base, ed::kViewRecordSize);
  const uint32_t saved_view = frame.Local(0);
  const uint32_t options = GA(frm::kEngineOptions);
  auto call_hold_callback = [&] {
    // Read afresh on each use, so a callback installed during this frame's game update already
    // runs in the same frame.
    const uint32_t callback = vela::Load32(base, GA(frm::kHoldFrameCallback));
    if (callback != 0) CallResolved(ctx, base, callback, self);
  };

  // This comes first because it may change the hold mode tested next. Entering the hold leaves a
  // display frame open, which is why the held branch neither begins nor presents one.
  CallA(ctx, base, addr::DisplayHold_Update, self);
  if (vela::Load32(base, GA(frm::kDisplayHoldMode)) != 0) {
    CallA(ctx, base, ed::kGameFrameUpdate, self);
    call_hold_callback();
  } else {
    CallA(ctx, base, frm::kDisplayBeginFrame, self);
    ctx.r3.u64 = GA(frm::kFrameRecord);
    CallA(ctx, base, ed::kFrameClockUpdate, self);
    CallA(ctx, base, eng::kDebugOutputSink, self);
    // A view still current from earlier work is removed before the main view is updated.
    if (vela::Load32(base, GA(frm::kCurrentView)) != 0) {
      CallA(ctx, base, addr::Render_UnbindTexture0, self);
      CallA(ctx, base, ed::kRenderViewStackPop, self);
    }
    CallA(ctx, base, ed::kMainViewUpdate, self);
    CallA(ctx, base, ed::kGameFrameUpdate, self);
    ctx.r3.u64 = GA(frm::kFrameRecord);
    CallA(ctx, base, ed::kFrameCounterAdvance, self);
    // The snapshot is taken after the game update, so it includes the game's changes to the main
    // view; the restore further down works from this copy.
    ctx.r3.u64 = saved_view;
    ctx.r4.u64 = vela::Load32(base, GA(frm::kMainView));
    CallA(ctx, base, addr::View_Copy, self);
    ctx.r3.u64 = vela::Load32(base, GA(frm::kMainView));
    CallA(ctx, base, ed::kRenderViewStackPush, self);
    // The request is good for one pass: it is cleared at the end of the block and must be set
    // again for another frame.
    if (vela::Load32(base, GA(frm::kUiPassRequest)) != 0) {
      CallA(ctx, base, addr::Render_DisableDepthWrite, self);
      ctx.r3.u64 = GA(ed::kUiOffscreenRecord);
      CallA(ctx, base, ed::kUiOffscreenRender, self);
      CallA(ctx, base, ed::kUiViewUpdate, self);
      // Depth writing is off only for the offscreen render and the view update; it has to be back
      // on before the interface frame is rendered.
      CallA(ctx, base, addr::Render_EnableDepthWrite, self);
      ctx.r3.u64 = GA(ed::kEffectSystemPrimary);
      CallA(ctx, base, ed::kUiRenderFrame, self);
      ctx.r3.u64 = GA(ed::kUiLayerRecord);
      // Floating-point registers hold doubles, so the stored float is widened before the call.
      ctx.f1.f64 = double(vela::LoadFloat(base, GA(ed::kUiLayerStep)));
      CallA(ctx, base, ed::kUiLayerAdvance, self);
      ctx.r3.u64 = GA(ed::kScreenPassRecord);
      CallA(ctx, base, ed::kScreenPassRender, self);
      vela::Store32(base, GA(frm::kUiPassRequest), 0);
    }
    CallA(ctx, base, ed::kRenderViewStackPop, self);
    if (vela::Load8(base, options + 0x01) != 0) {
      ctx.r3.u64 = vela::Load32(base, GA(eng::kUiRootPtr));
      CallA(ctx, base, ed::kUiRootDrawOverlay, self);
    }
    // One pop has already matched the push above. If a view is still current, it is popped as well
    // before the main view is restored.
    if (vela::Load32(base, GA(frm::kCurrentView)) != 0) CallA(ctx, base, ed::kRenderViewStackPop, self);
    ctx.r3.u64 = vela::Load32(base, GA(frm::kMainView));
    ctx.r4.u64 = saved_view;
    CallA(ctx, base, ed::kViewRestore, self);
    // The hold callback also runs in normal frames, after the restore and while the display frame
    // is still open.
    call_hold_callback();
    CallA(ctx, base, ed::kAssetStreamingStep, self);
    CallA(ctx, base, eng::kDebugOutputSink, self);
    CallA(ctx, base, frm::kDisplayPresent, self);
  }

  // Both flags are needed. DeviceSelect_Start sets the pending one; with it at zero, a done flag
  // alone announces nothing and stays set.
  if (vela::Load8(base, GA(frm::kDeviceSelectPending)) != 0 && vela::Load8(base, GA(frm::kDeviceSelectDone)) != 0) {
    const uint32_t result = vela::Load32(base, GA(frm::kDeviceSelectResult));
    // Results 0 and 183 choose the first event name; another value, such as 5, chooses the second.
    ctx.r3.u64 = GA(result == 0 || result == 183 ? ed::kSelectEventDone : ed::kSelectEventOther);
    CallA(ctx, base, addr::HashName, self);
    // r3 is left alone because it still holds the hash that HashName returned, which is the hook's
    // first argument.
    ctx.r4.u64 = 0;
    ctx.r5.u64 = 0;
    CallA(ctx, base, addr::CallRegisteredHook, self);
    // Clearing both flags keeps the next frame from announcing the same selection again.
    vela::Store8(base, GA(frm::kDeviceSelectPending), 0);
    vela::Store8(base, GA(frm::kDeviceSelectDone), 0);
  }
  CallA(ctx, base, addr::RunFrameCallbacks, self);
  CallA(ctx, base, ed::kInputStateUpdate, self);
}

// EngineShutdown: unbinds all eight texture stages, frees the main view, then the asset system and job queue.
PPC_FUNC(EngineShutdown) {
  constexpr uint32_t self = addr::EngineShutdown;
  StackFrame<0x60> frame(ctx, base, 0);
  for (uint32_t stage = 0; stage < 8; ++stage) {
    ctx.r3.u64 = stage;
    CallA(ctx, base, addr::Render_UnbindTexture, self);
  }
  ctx.r3.u64 = vela::Load32(base, GA(frm::kMainView));
  CallA(ctx, base, ed::kViewFree, self);
  // The reverse of EngineInit, which starts the job queue before the asset system.
  CallA(ctx, base, ed::kAssetSystemShutdown, self);
  CallA(ctx, base, ed::kJobQueueShutdown, self);
}

// EngineAlloc_Category(size, alignment, category): an aligned allocation labelled with the category's name.
PPC_FUNC(EngineAlloc_Category) {
  constexpr uint32_t self = addr::EngineAlloc_Category;
  // The arguments are saved first because formatting the label reuses r3 to r5.
  const uint32_t size = ctx.r3.u32;
  const uint32_t align = ctx.r4.u32;
  const uint32_t category = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base, 128);
  const uint32_t tag = frame.Local(0);
  ctx.r3.u64 = tag;
  ctx.r4.u64 = GA(ed::kCategoryTagFormat);
  // The name table holds 4-byte guest pointers, so category 3 reads the word at +12. The category
  // must be a valid index into it.
  ctx.r5.u64 = vela::Load32(base, GA(ed::kCategoryNames) + 4 * category);
  CallA(ctx, base, addr::FormatString, self);
  ctx.r3.u64 = size;
  ctx.r4.u64 = align;
  // Passed for each category here, whereas EngineAlloc_Aligned16 gives the same routine 0 in this
  // register.
  ctx.r5.u64 = 128;
  ctx.r6.u64 = tag;
  CallA(ctx, base, addr::Mem_LibAllocAligned, self);
}

// EngineAlloc_Free(block): a null block is ignored; otherwise the library free.
PPC_FUNC(EngineAlloc_Free) {
  // On null the routine returns without entering the library. Both tables name it twice, in slots
  // 1 and 4.
  if (ctx.r3.u32 == 0) return;
  TailA(ctx, base, addr::Mem_LibFree);
}

// Leaves the registers and guest memory untouched, so a caller finds r3 as it passed it.
PPC_FUNC(Engine_Nop) {
  (void)ctx;
  (void)base;
}

// EngineAlloc_Aligned16(size): a 16-byte aligned allocation with the engine's fixed tag.
PPC_FUNC(EngineAlloc_Aligned16) {
  // The size stays in r3, and the tail call hands the library's result straight back to the
  // caller.
  ctx.r4.u64 = 16;
  ctx.r5.u64 = 0;
  ctx.r6.u64 = GA(ed::kAligned16Tag);
  TailA(ctx, base, addr::Mem_LibAllocAligned);
}

// EngineAlloc_Resize(block, size): the library resize.
PPC_FUNC(EngineAlloc_Resize) {
  // The block and the size pass through in r3 and r4; only the third argument is set here.
  ctx.r5.u64 = 0;
  TailA(ctx, base, addr::Mem_LibResize);
}

}  // namespace guest
