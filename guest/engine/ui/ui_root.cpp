// The user-interface root: created on first use and reference-counted, three slots for loaded screen sets and
// the current one, the per-frame turn of controller buttons into screen events, the watched texts, and the
// loads that run inside a scoped heap.
#include "guest/engine/ui/routines.h"
#include "guest/engine/ui/ui_common.h"

namespace guest {

namespace ui_root_detail {

constexpr uint32_t kWatchedTextTable = 0x8481A220u;
constexpr uint32_t kPublishedWidth = 0x848189BCu;
constexpr uint32_t kPublishedHeight = 0x848189C0u;
constexpr uint32_t kViewWidth = 0x83A4EFF0u;
constexpr uint32_t kViewHeight = 0x83A4EFF4u;
constexpr uint32_t kAspectHeightScale = 0x82000A24u;

constexpr uint32_t kUiRootConstruct = ::guest::addr::UiRoot_Construct;
constexpr uint32_t kDisplayAspectTest = ::guest::addr::Display_AspectTest;
constexpr uint32_t kUiConfigLoadFile = ::guest::addr::UiConfig_LoadFile;
constexpr uint32_t kDrawContextStep = ::guest::addr::DrawContext_Step;
constexpr uint32_t kScreenStackSendToTop = ::guest::addr::ScreenStack_SendToTop;
constexpr uint32_t kScreenStackOfferToTopParts = ::guest::addr::ScreenStack_OfferToTopParts;

constexpr uint32_t kRootSize = 160;
constexpr uint32_t kRootAllocLine = 743;
constexpr uint32_t kConfigFileName = 0x82022554u;

// The button rows of the frame's dispatch, in the order they are sent: the event for the top screen and the
// event offered to the top screen's parts.
struct ButtonEvent {
  uint32_t mask;
  uint32_t screen_event;
  uint32_t part_event;
};
constexpr ButtonEvent kButtonEvents[] = {
    {0x2000, 0x23369815u, 0x1AE0B6B6u}, {0x4000, 0xF777A7CAu, 0x7EE22F55u}, {0x20, 0xBA3FC9AFu, 0x946FB155u},
    {0x40, 0x6E7EF670u, 0xF06D28B6u},   {0x400, 0x24A15331u, 0xA4CC86F7u},  {0x100, 0xBAC5C692u, 0xAE098FEEu},
    {0x80, 0x4E1173C3u, 0x14DDB742u},   {0x200, 0x40CAFBF1u, 0xC738ACF7u},  {0x1000, 0x374BDCEAu, 0xC226504Au},
    {0x800, 0xFAA0C861u, 0x0B536EDAu},  {0x8002, 0xF0E06CEEu, 0xC0CE1F14u}, {0x40010, 0x6E84F94Du, 0xCA0B160Du},
    {0x10004, 0x9A504C1Cu, 0x70DF2EA1u}, {0x20008, 0x948BC42Eu, 0xA33A3514u},
};

uint32_t Slot(const uint8_t* base, uint32_t root, uint32_t index) { return vela::Load32(base, root + 140 + 4 * index); }

}  // namespace ui_root_detail

namespace urd = ui_root_detail;

// UiRoot_Acquire: the root, built on first use; every call takes one more reference.
PPC_FUNC(UiRoot_Acquire) {
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UiRoot_Acquire);
  const uint32_t pointer = GA(uie::kUiRootPtr);
  uint32_t root = vela::Load32(base, pointer);
  if (root == 0) {
    root = call(uie::kMemAllocTagged, {urd::kRootSize, 0, 0, urd::kRootAllocLine});
    vela::Store32(base, pointer, root);
    if (root == 0) {
      uie::LogChannel(call, 0x820226C4u);
      ctx.r3.u64 = 0;
      return;
    }
    call(urd::kUiRootConstruct, {root});
  }
  vela::Store32(base, root, vela::Load32(base, root) + 1);
  ctx.r3.u64 = root;
}

// UiInput_Dispatch(root, dt): advances the user input and the draw context, sends the events of the buttons
// pressed this frame to the top screen and its parts, checks the watched texts and advances the current set.
PPC_FUNC(UiInput_Dispatch) {
  const uint32_t root = ctx.r3.u32;
  const double dt = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UiInput_Dispatch);
  if (vela::Load32(base, GA(uie::kUiRootPtr)) == 0) {
    uie::LogChannel(call, 0x8202263Cu);
    uie::SetResult(ctx, -1);
    return;
  }
  if (vela::Load32(base, root + 136) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.f1.f64 = dt;
  call(addr::UserInput_Update, {vela::Load32(base, GA(uie::kUserInputPtr))});
  ctx.f1.f64 = dt;
  call(urd::kDrawContextStep, {vela::Load32(base, GA(uie::kDrawContextPtr))});
  const uint32_t buttons = call(addr::UserInput_PressedOfActive, {vela::Load32(base, GA(uie::kUserInputPtr))});
  for (const urd::ButtonEvent& row : urd::kButtonEvents) {
    if ((buttons & row.mask) == 0) continue;
    call(urd::kScreenStackSendToTop, {row.screen_event});
    call(urd::kScreenStackOfferToTopParts, {row.part_event});
  }
  call(addr::UiRoot_CheckWatchedTexts, {root});
  ctx.f1.f64 = dt;
  call(addr::ScreenSet_Update, {vela::Load32(base, vela::Load32(base, GA(uie::kUiRootPtr)) + 136)});
  ctx.r3.u64 = 0;
}

// UiRoot_CheckWatchedTexts(root): asks every watched text for its current value and raises the root's
// changed flag when one of them hashes differently from last time.
PPC_FUNC(UiRoot_CheckWatchedTexts) {
  const uint32_t root = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::UiRoot_CheckWatchedTexts);
  vela::Store32(base, root + 128, 0);
  for (uint32_t entry = vela::Load32(base, GA(urd::kWatchedTextTable));
       entry != 0 && vela::Load8(base, vela::Load32(base, entry)) != 0; entry += 20) {
    const uint32_t text = call.At(vela::Load32(base, entry + 4), {vela::Load32(base, entry + 8)});
    if (text == 0) continue;
    const uint32_t hash = call(uie::kHashName, {text});
    if (hash != vela::Load32(base, entry + 12)) {
      vela::Store32(base, entry + 12, hash);
      vela::Store32(base, root + 128, 1);
    }
  }
}

// ScreenSet_LoadScoped(config, name, a, b): loads a screen set inside a scoped heap of the configured size.
PPC_FUNC(ScreenSet_LoadScoped) {
  const uint32_t config = ctx.r3.u32;
  const uint32_t name = ctx.r4.u32;
  const uint64_t a = ctx.r5.u64;
  const uint64_t b = ctx.r6.u64;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::ScreenSet_LoadScoped);
  uie::LogB(call, 0x82022690u, {name});
  const uint32_t size = vela::Load32(base, config + 20);
  const uint8_t choice = vela::Load8(base, config + 24);
  call(uie::kMemCreateScopedHeap, {size, choice});
  const uint32_t set = call(addr::ScreenSet_Load, {name, a, b});
  call(uie::kMemDestroyScopedHeap, {size, choice});
  if (set == 0) uie::LogChannel(call, 0x8202265Cu, {name});
  ctx.r3.u64 = set;
}

// Xml_LoadFixedFileScoped(config): reads the user interface's configuration file inside a scoped heap.
PPC_FUNC(Xml_LoadFixedFileScoped) {
  const uint32_t config = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::Xml_LoadFixedFileScoped);
  const uint32_t size = vela::Load32(base, config + 20);
  const uint8_t choice = vela::Load8(base, config + 24);
  call(uie::kMemCreateScopedHeap, {size, choice});
  call(urd::kUiConfigLoadFile, {GA(urd::kConfigFileName)});
  const uint64_t result = ctx.r3.u64;
  call(uie::kMemDestroyScopedHeap, {size, choice});
  ctx.r3.u64 = result;
}

// View_SelectTarget(root, i): makes slot i's set current and publishes its size as integers; the second copy
// of the height is scaled when the display's aspect asks for it.
PPC_FUNC(View_SelectTarget) {
  const uint32_t root = ctx.r3.u32;
  const uint32_t index = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::View_SelectTarget);
  const uint32_t set = urd::Slot(base, root, index);
  vela::Store32(base, root + 136, set);
  if (set == 0) return;
  const uint32_t id_text = call(uie::kFormatIntTemp, {vela::Load32(base, set)});
  uie::LogB(call, 0x82022700u, {id_text, index});
  const uint32_t width = uint32_t(TruncToS32(uie::LoadF(base, set + 20)));
  vela::Store32(base, GA(urd::kPublishedWidth), width);
  vela::Store32(base, GA(urd::kViewWidth), width);
  const uint32_t height = uint32_t(TruncToS32(uie::LoadF(base, set + 24)));
  vela::Store32(base, GA(urd::kPublishedHeight), height);
  vela::Store32(base, GA(urd::kViewHeight), height);
  if (vela::Load32(base, GA(uie::kUiRootPtr)) == 0) return;
  if ((call(urd::kDisplayAspectTest) & 0xFFu) == 0) return;
  const float h = float(vela::LoadS32(base, GA(urd::kPublishedHeight)));
  const float scaled = h * uie::LoadF(base, GA(urd::kAspectHeightScale));
  vela::Store32(base, GA(urd::kViewHeight), uint32_t(TruncToS32(scaled)));
}

PPC_FUNC(View_SetSlot) { vela::Store32(base, ctx.r3.u32 + 140 + 4 * ctx.r4.u32, ctx.r5.u32); }

PPC_FUNC(View_SlotHasId) {
  const uint32_t set = urd::Slot(base, ctx.r3.u32, ctx.r4.u32);
  ctx.r3.u64 = (set != 0 && vela::Load32(base, set) == ctx.r5.u32) ? 1 : 0;
}

// View_ReleaseSlots(root): clears flag 0x4000 across the screens of every filled slot; the slots stay.
PPC_FUNC(View_ReleaseSlots) {
  const uint32_t root = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::View_ReleaseSlots);
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t set = urd::Slot(base, root, i);
    if (set != 0) call(addr::ScreenSet_ClearFlag4000, {set});
  }
}

}  // namespace guest
