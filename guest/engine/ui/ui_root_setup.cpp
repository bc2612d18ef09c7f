// The UI root's set-up, its child removal and its two draw passes, the shared UI input object, and the start
// of the engine services that the memory set-up brings up.
#include "guest/engine/ui/routines.h"
#include "guest/engine/ui/ui_common.h"

namespace guest {

namespace ui_root_setup_detail {

// Root fields.
constexpr uint32_t kDrawB = 4, kDrawA = 8, kInput = 12, kHeapSize = 20, kHeapByte = 24, kOffset = 32;
constexpr uint32_t kScalars = 48, kScale = 60, kTransform = 64, kOverlay = 132, kStack = 136;
constexpr uint32_t kLayerSlots[] = {140, 144, 148};
constexpr uint32_t kContentHeapSize = 0x00800000u;
// Executable constants the root starts with.
constexpr uint32_t kZeroVector = 0x8200DAF0u;
constexpr uint32_t kTransformRows[] = {0x8200DB40u, 0x8200DB50u, 0x8200DB60u, 0x8200DAF0u};
constexpr uint32_t kOneFloat = 0x82000A30u;

// The shared input object and its allocation.
constexpr uint32_t kInputSize = 120;
constexpr uint32_t kInputSourceText = 0x820225F0u;
constexpr uint32_t kInputTagText = 0x8202261Cu;
constexpr uint32_t kInputAllocLine = 127;
constexpr uint32_t kInputAllocFailed = 0x820225C0u;
constexpr uint32_t kDestroyFailed = 0x820226A8u;

// Overlay object: its flag word and the routine at +24 of its table.
constexpr uint32_t kOverlayFlags = 112, kOverlayShown = 0x2, kOverlayDrawSlot = 6;
constexpr uint32_t kClearDepth = 4;

constexpr uint32_t kFrameState = 0x83A4EB40u;
constexpr uint32_t kPoolRecord = 0x847FB174u;

void CopyWords(uint8_t* base, uint32_t dst, uint32_t src, uint32_t bytes) {
  for (uint32_t k = 0; k < bytes; k += 4) vela::Store32(base, dst + k, vela::Load32(base, src + k));
}

// The 2D view and default 2D state every pass starts with; -1 with no UI root or no screen stack.
bool BeginPass(Caller& call, uint8_t* base, uint32_t root) {
  if (vela::Load32(base, GA(uie::kUiRootPtr)) == 0 || vela::Load32(base, root + kStack) == 0) return false;
  call(addr::Render_Setup2DView, {vela::Load32(base, GA(uie::kDrawContextPtr))});
  call(addr::Render_SetDefault2DState, {vela::Load32(base, GA(uie::kDrawContextPtr))});
  return true;
}

}  // namespace ui_root_setup_detail

namespace usd = ui_root_setup_detail;

// UIRoot_Init(root): the root's fields, its two draw records, the shared input object, the engine's item
// pools and the constants; then its content is loaded inside a scoped heap. Returns 0.
PPC_FUNC(UIRoot_Init) {
  const uint32_t root = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIRoot_Init);
  vela::Store8(base, root + usd::kHeapByte, 0);
  vela::Store32(base, root + usd::kHeapSize, usd::kContentHeapSize);
  for (uint32_t field : {0u, usd::kStack, usd::kLayerSlots[0], usd::kLayerSlots[1], usd::kLayerSlots[2]}) {
    vela::Store32(base, root + field, 0);
  }
  vela::Store32(base, root + usd::kDrawA, call(addr::DrawRecord_CreateA));
  vela::Store32(base, root + usd::kDrawB, call(addr::DrawRecord_CreateB));
  vela::Store32(base, root + usd::kInput, call(addr::UIInput_Acquire));
  call(addr::EnginePools_Create);
  usd::CopyWords(base, root + usd::kOffset, GA(usd::kZeroVector), 16);
  const uint32_t zero = vela::Load32(base, GA(uie::kZeroFloat));
  for (uint32_t k = 0; k < 3; ++k) vela::Store32(base, root + usd::kScalars + 4 * k, zero);
  vela::Store32(base, root + usd::kScale, vela::Load32(base, GA(usd::kOneFloat)));
  for (uint32_t row = 0; row < 4; ++row) {
    usd::CopyWords(base, root + usd::kTransform + 16 * row, GA(usd::kTransformRows[row]), 16);
  }
  vela::Store32(base, root + usd::kOverlay, 0);
  call(addr::UIRoot_Load, {root});
  ctx.r3.u64 = 0;
}

// UIInput_Acquire: the shared UI input object with one more reference, created on first use; 0 when its
// allocation fails.
PPC_FUNC(UIInput_Acquire) {
  const uint32_t pointer = GA(uie::kUserInputPtr);
  const uint32_t existing = vela::Load32(base, pointer);
  if (existing != 0) {
    vela::Store32(base, existing, vela::Load32(base, existing) + 1);
    ctx.r3.u64 = existing;
    return;
  }
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIInput_Acquire);
  const uint32_t object = call(addr::Mem_AllocTagged, {usd::kInputSize, GA(usd::kInputSourceText),
                                                       GA(usd::kInputTagText), usd::kInputAllocLine});
  vela::Store32(base, pointer, object);
  if (object == 0) {
    uie::LogChannel(call, usd::kInputAllocFailed);
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, object + 12, 0xFFFFFFFFu);
  call(addr::UIInputObject_Construct, {object});
  ctx.r3.u64 = vela::Load32(base, pointer);
}

// UIRoot_RemoveChild(root, child): empties the child screen stack, clears the root's slots that hold it and
// destroys it. Returns 0.
PPC_FUNC(UIRoot_RemoveChild) {
  const uint32_t root = ctx.r3.u32, child = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIRoot_RemoveChild);
  call(addr::ScreenStack_PopAll, {child});
  for (uint32_t field : {usd::kLayerSlots[0], usd::kLayerSlots[1], usd::kLayerSlots[2], usd::kStack}) {
    if (vela::Load32(base, root + field) == child) vela::Store32(base, root + field, 0);
  }
  if (call(addr::ScreenStack_Destroy, {child}) != 0) uie::LogChannel(call, usd::kDestroyFailed);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIObject_GetField136) { ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + 136); }

// UIRoot_Render(root): the full pass: the depth buffer is cleared when screens are open, layer 0 is drawn,
// then the overlay object when it is shown, and the 2D pass ends. 0 when drawn, -1 otherwise.
PPC_FUNC(UIRoot_Render) {
  const uint32_t root = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIRoot_Render);
  if (!usd::BeginPass(call, base, root)) {
    uie::SetResult(ctx, -1);
    return;
  }
  const uint32_t stack = vela::Load32(base, root + usd::kStack);
  if (vela::LoadS32(base, stack + 136) > 0) {
    call(addr::Render_Clear, {usd::kClearDepth, 0}, {double(uie::LoadF(base, GA(usd::kOneFloat)))});
  }
  call(addr::UILayer_Draw, {stack, 0});
  call(addr::Render_SetTextureAddressMode0, {0, 0});
  const uint32_t overlay = vela::Load32(base, root + usd::kOverlay);
  if (overlay != 0 && (vela::Load32(base, overlay + usd::kOverlayFlags) & usd::kOverlayShown) != 0) {
    call.Virtual(overlay, usd::kOverlayDrawSlot);
  }
  call(addr::Render_End2DPass, {vela::Load32(base, GA(uie::kDrawContextPtr))});
  ctx.r3.u64 = 0;
}

// UIRoot_DrawStack(root): the short pass: layer 1 only, no depth clear, no overlay, no finishing step.
PPC_FUNC(UIRoot_DrawStack) {
  const uint32_t root = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UIRoot_DrawStack);
  if (!usd::BeginPass(call, base, root)) {
    uie::SetResult(ctx, -1);
    return;
  }
  call(addr::UILayer_Draw, {vela::Load32(base, root + usd::kStack), 1});
  call(addr::Render_SetTextureAddressMode0, {0, 0});
  ctx.r3.u64 = 0;
}

// Engine_InitServices: the disk-file layer, input, the frame state and the small pool record, in that order.
PPC_FUNC(Engine_InitServices) {
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::Engine_InitServices);
  call(addr::Archive_Init);
  call(addr::Input_Init);
  call(addr::FrameState_Init, {GA(usd::kFrameState)});
  call(addr::PoolRecord_Init, {GA(usd::kPoolRecord)});
}

}  // namespace guest
