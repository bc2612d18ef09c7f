// The render-pass table of the user interface: at most five passes of 248 bytes, each named by the hash of
// its name, with its flags, stencil reference, two texture stages and normally a render resource of its own;
// their lookups, the stencil set-up and the setters the scripts' natives call.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/draw/draw_context.h"
#include "guest/ui/draw/routines.h"

namespace guest {

using namespace ::guest::guest_values;

namespace render_passes_detail {

using namespace ::guest::ui_draw;

// RenderPassTable_Init uses this for the allocation and for the stored limit that
// RenderPass_Create checks, so the two cannot differ. The default pass and the three extra ones
// fill four entries, which leaves one for another caller.
constexpr uint32_t kCapacity = 5;
constexpr uint32_t kTextureNames[3] = {0x8202537Cu, 0x8202536Cu, 0x8202535Cu};
constexpr uint32_t kDefaultName = 0x8200151Cu, kOverlayAName = 0x82025334u, kOverlayBName = 0x82025340u;
constexpr uint32_t kPlainName = 0x82025354u;
constexpr uint32_t kStencilScale = 0x82004BB0u;

// The stage is not range-checked. Only 0 and 1 are given defaults by RenderPass_Create, so callers
// must keep to those.
uint32_t Stage(uint32_t entry, uint32_t stage) { return entry + kPassStages + kStageSize * stage; }

// Takes its arguments straight from the guest registers: entry in r3, stage in r4, value in r5. It
// must therefore run before anything else in the native changes them.
void StoreWord(vela::PPCContext& ctx, uint8_t* base, uint32_t field) {
  vela::Store32(base, Stage(ctx.r3.u32, ctx.r4.u32) + field, ctx.r5.u32);
}
// The value arrives in f1 as a double and is narrowed to the single the stage holds.
void StoreFloat(vela::PPCContext& ctx, uint8_t* base, uint32_t field) {
  vela::StoreFloat(base, Stage(ctx.r3.u32, ctx.r4.u32) + field, float(ctx.f1.f64));
}
// A pair setter: the first single setter with the first value, then the second with the second.
void Pair(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t first, uint32_t second, bool floats) {
  // All arguments are copied out first, because making the first call reuses the same argument
  // registers and the second still needs the entry, the stage and its own value.
  const uint32_t entry = ctx.r3.u32, stage = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, self);
  if (floats) {
    const double a = ctx.f1.f64, b = ctx.f2.f64;
    call(first, {entry, stage}, {a});
    call(second, {entry, stage}, {b});
  } else {
    const uint32_t a = ctx.r5.u32, b = ctx.r6.u32;
    call(first, {entry, stage, a});
    call(second, {entry, stage, b});
  }
}

// The index of the first entry with the id, or -1.
int32_t FindIndex(const uint8_t* base, uint32_t id) {
  // An empty table skips the loop and gives -1. If two entries share an id, the lower index wins,
  // so the later one can only be reached by index.
  const int32_t count = SignedWord(base, kPassCount);
  const uint32_t first = Word(base, kPassTablePtr);
  for (int32_t i = 0; i < count; ++i) {
    if (vela::Load32(base, first + kPassSize * uint32_t(i) + kPassId) == id) return i;
  }
  return -1;
}

}  // namespace render_passes_detail

namespace rpd = render_passes_detail;

PPC_FUNC(RenderPassTable_At) {
  // There is no range check, and RenderPass_Create depends on that: it asks for index `count`, one
  // past the last counted entry, to get the slot it is about to fill.
  ctx.r3.u64 = Word(base, rpd::kPassTablePtr) + rpd::kPassSize * ctx.r3.u32;
}

PPC_FUNC(RenderPassTable_FindIndex) { ctx.r3.u64 = S(rpd::FindIndex(base, ctx.r3.u32)); }

PPC_FUNC(RenderPassTable_Find) {
  // The index -1 is turned into address 0, so callers can test the result as a pointer.
  const int32_t i = rpd::FindIndex(base, ctx.r3.u32);
  ctx.r3.u64 = i < 0 ? 0 : Word(base, rpd::kPassTablePtr) + rpd::kPassSize * uint32_t(i);
}

// RenderPass_ApplyStencil(entry): a stencil pass turns the alpha test off and the stencil test on.
PPC_FUNC(RenderPass_ApplyStencil) {
  const uint32_t entry = ctx.r3.u32;
  // A null pass or one without the stencil flag leaves the render state untouched, so
  // Screen_DrawQuadPass need not look at the flag before calling.
  if (entry == 0 || (vela::Load32(base, entry + rpd::kPassFlags) & rpd::kPassStencil) == 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::RenderPass_ApplyStencil);
  call(addr::Render_DisableAlphaTest);
  // Only the low byte of the reference is used: the default 255 goes through whole, while a stored
  // 0x1FF would also arrive as 0xFF.
  call(addr::Render_EnableStencil, {vela::Load32(base, entry + rpd::kPassStencilRef) & 0xFF});
}

// RenderPass_SetStencilRef(entry, value): the value scaled, converted toward zero as the console does.
PPC_FUNC(RenderPass_SetStencilRef) {
  // The product is not clamped. A scaled 127.9 is stored as 127 and -0.5 as 0; of the 64-bit
  // result the low 32 bits are kept, and RenderPass_ApplyStencil later narrows them to a byte.
  const double scaled = MulS(ctx.f1.f64, Constant(base, rpd::kStencilScale));
  vela::Store32(base, ctx.r3.u32 + rpd::kPassStencilRef, uint32_t(TruncToS64(scaled)));
}

PPC_FUNC(RenderPass_SetFloat164) {
  vela::StoreFloat(base, ctx.r3.u32 + rpd::kPassFloat, float(ctx.f1.f64));
}

PPC_FUNC(RenderPass_SetStageAddressModeU) { rpd::StoreWord(ctx, base, rpd::kStageModeU); }
PPC_FUNC(RenderPass_SetStageAddressModeV) { rpd::StoreWord(ctx, base, rpd::kStageModeV); }
PPC_FUNC(RenderPass_SetStageAddressModes) {
  // False makes Pair take the two values as words from r5 and r6; the float pairs below pass true
  // and read f1 and f2.
  rpd::Pair(ctx, base, addr::RenderPass_SetStageAddressModes, addr::RenderPass_SetStageAddressModeU,
            addr::RenderPass_SetStageAddressModeV, false);
}
PPC_FUNC(RenderPass_SetStageOffsetU) { rpd::StoreFloat(ctx, base, rpd::kStageOffsetU); }
PPC_FUNC(RenderPass_SetStageOffsetV) { rpd::StoreFloat(ctx, base, rpd::kStageOffsetV); }
PPC_FUNC(RenderPass_SetStageOffset) {
  rpd::Pair(ctx, base, addr::RenderPass_SetStageOffset, addr::RenderPass_SetStageOffsetU,
            addr::RenderPass_SetStageOffsetV, true);
}
PPC_FUNC(RenderPass_SetStageFloat3) { rpd::StoreFloat(ctx, base, rpd::kStageFloat3); }
PPC_FUNC(RenderPass_SetStageFloat4) { rpd::StoreFloat(ctx, base, rpd::kStageFloat4); }
PPC_FUNC(RenderPass_SetStageFloats34) {
  rpd::Pair(ctx, base, addr::RenderPass_SetStageFloats34, addr::RenderPass_SetStageFloat3,
            addr::RenderPass_SetStageFloat4, true);
}
PPC_FUNC(RenderPass_SetStageFloat5) { rpd::StoreFloat(ctx, base, rpd::kStageFloat5); }
PPC_FUNC(RenderPass_SetStageScaleU) { rpd::StoreFloat(ctx, base, rpd::kStageScaleU); }
PPC_FUNC(RenderPass_SetStageScaleV) { rpd::StoreFloat(ctx, base, rpd::kStageScaleV); }
PPC_FUNC(RenderPass_SetStageScale) {
  rpd::Pair(ctx, base, addr::RenderPass_SetStageScale, addr::RenderPass_SetStageScaleU,
            addr::RenderPass_SetStageScaleV, true);
}

// RenderPass_Create(resource or 0): the next entry with its defaults, or 0 when the table is full or the
// pass's own resource cannot be made.
PPC_FUNC(RenderPass_Create) {
  const uint32_t given = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::RenderPass_Create);
  const int32_t count = SignedWord(base, rpd::kPassCount);
  // With a capacity of 5, a count of 4 gives 5 > 5, which is false, so the fifth pass is made; a
  // count of 5 returns 0 before the table is touched.
  if (count + 1 > SignedWord(base, rpd::kPassCapacity)) {
    ctx.r3.u64 = 0;
    return;
  }
  // The slot lies beyond the counted entries until the count is raised at the end. A failure
  // before that leaves it invisible to the lookups, and the next call uses it again.
  const uint32_t entry = call(addr::RenderPassTable_At, {S(count)});
  vela::Store32(base, entry + rpd::kPassGivenResource, given);
  if (given == 0) {
    // Only a pass without a given resource gets one of its own. A 0 from the allocation or from
    // the constructor ends the creation with 0.
    uint32_t resource = call(addr::Mem_AllocAligned16, {rpd::kRenderResourceSize, 0});
    if (resource != 0) resource = call(addr::RenderResource_Construct, {resource});
    if (resource == 0) {
      ctx.r3.u64 = 0;
      return;
    }
    vela::Store32(base, entry + rpd::kPassOwnResource, resource);
    vela::Store32(base, resource + rpd::kResourceOwned, 1);
    // This is only the starting value: RenderPass_BindStages sets the kind again for each draw, to
    // 2 with a target and 0 without.
    vela::Store32(base, resource + rpd::kResourceInputKind, 2);
    vela::Store32(base, resource + rpd::kResourceClass, 10);
  }
  // This runs before the stores below, so the defaults written there are the ones that remain in
  // their fields.
  call(addr::RenderPassParams_Init, {entry + rpd::kPassParams, entry});
  vela::Store32(base, entry + rpd::kPassFlags, 0);
  vela::Store32(base, entry + rpd::kPassOverlayArg, 0);
  vela::Store32(base, entry + rpd::kPassStencilRef, 255);
  // The constants are copied as raw 32-bit words, so the float fields receive their exact bit
  // patterns without a conversion.
  const uint32_t one = Word(base, rpd::kOne), zero = Word(base, rpd::kZero);
  vela::Store32(base, entry + rpd::kPassFloat, one);
  for (uint32_t stage = 0; stage < 2; ++stage) {
    const uint32_t s = rpd::Stage(entry, stage);
    vela::Store32(base, s + rpd::kStageModeU, 2);
    vela::Store32(base, s + rpd::kStageModeV, 2);
    // The bound is inclusive and each step is one word, so everything from offset U up to and
    // including float 5 is cleared. A field placed between them would be cleared as well.
    for (uint32_t f = rpd::kStageOffsetU; f <= rpd::kStageFloat5; f += 4) vela::Store32(base, s + f, zero);
    vela::Store32(base, s + rpd::kStageScaleU, one);
    vela::Store32(base, s + rpd::kStageScaleV, one);
  }
  // The count goes up only once the entry is filled, which is what makes the pass visible to
  // RenderPassTable_FindIndex.
  SetWord(base, rpd::kPassCount, uint32_t(count + 1));
  ctx.r3.u64 = entry;
}

namespace render_passes_detail {

// The four named passes: a new pass, its id, and the flags and words each kind adds.
enum class PassKind { Default, Overlay, Plain };
void CreateNamed(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t name, PassKind kind) {
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, self);
  // Passing 0 makes RenderPass_Create build the pass's own resource, which the switch below writes
  // to.
  const uint32_t entry = call(addr::RenderPass_Create, {0});
  // A full table or a failed resource ends here without a report; the name then simply has no
  // pass.
  if (entry == 0) return;
  // The hash becomes the id that the lookups compare, so a search for this name succeeds only from
  // here on.
  vela::Store32(base, entry + kPassId, call(addr::HashName, {GA(name)}));
  const uint32_t resource = vela::Load32(base, entry + kPassOwnResource);
  switch (kind) {
    case PassKind::Default:
      vela::Store32(base, resource + kResourceOwned, 1);
      vela::Store32(base, resource + kResourceInputKind, 2);
      break;
    case PassKind::Overlay:
      // The no-quad bit makes Screen_DrawQuadPass skip its own quad, and the overlay bit makes
      // RenderPass_DrawOverlay draw in its place, with the argument stored below.
      vela::Store32(base, entry + kPassFlags, vela::Load32(base, entry + kPassFlags) | kPassOverlay | kPassNoQuad);
      vela::Store32(base, entry + kPassOverlayArg, 1);
      vela::Store32(base, resource + kResourceOwned, 1);
      break;
    case PassKind::Plain:
      break;
  }
}

}  // namespace render_passes_detail

PPC_FUNC(RenderPass_CreateDefault) {
  rpd::CreateNamed(ctx, base, addr::RenderPass_CreateDefault, rpd::kDefaultName, rpd::PassKind::Default);
}
PPC_FUNC(RenderPass_CreateOverlayA) {
  rpd::CreateNamed(ctx, base, addr::RenderPass_CreateOverlayA, rpd::kOverlayAName, rpd::PassKind::Overlay);
}
PPC_FUNC(RenderPass_CreateOverlayB) {
  rpd::CreateNamed(ctx, base, addr::RenderPass_CreateOverlayB, rpd::kOverlayBName, rpd::PassKind::Overlay);
}
PPC_FUNC(RenderPass_CreatePlain) {
  rpd::CreateNamed(ctx, base, addr::RenderPass_CreatePlain, rpd::kPlainName, rpd::PassKind::Plain);
}

// RenderPassTable_CreateExtra(): the overlay and plain passes, when fewer than two passes exist.
PPC_FUNC(RenderPassTable_CreateExtra) {
  // The test is on the count, not on names. With only the default pass the count is 1 and three
  // more are made; a repeated call then sees 4 and does nothing.
  if (SignedWord(base, rpd::kPassCount) >= 2) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::RenderPassTable_CreateExtra);
  call(addr::RenderPass_CreateOverlayA);
  call(addr::RenderPass_CreateOverlayB);
  call(addr::RenderPass_CreatePlain);
}

// RenderPassTable_Init(with extra): makes the table once, with its three textures and the default pass.
PPC_FUNC(RenderPassTable_Init) {
  const uint32_t extra = ctx.r3.u32;
  // The table pointer doubles as the "already made" mark. A later call returns here whatever its
  // argument, so it cannot add the extra passes to an existing table.
  if (Word(base, rpd::kPassTablePtr) != 0) return;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::RenderPassTable_Init);
  // The count, capacity and table pointer must be in place before the first pass is made, since
  // RenderPass_Create reads all three.
  SetWord(base, rpd::kPassCount, 0);
  SetWord(base, rpd::kPassCapacity, rpd::kCapacity);
  SetWord(base, rpd::kPassTablePtr, call(addr::Mem_Alloc, {rpd::kCapacity * rpd::kPassSize}));
  for (int i = 0; i < 3; ++i) {
    SetWord(base, rpd::kPassTextures[i], call(addr::Texture_LoadNamed, {GA(rpd::kTextureNames[i])}));
  }
  // Made first, the default pass takes index 0, and the extra passes follow it.
  call(addr::RenderPass_CreateDefault);
  if (extra != 0) call(addr::RenderPassTable_CreateExtra);
}

}  // namespace guest
