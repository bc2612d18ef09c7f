// The user interface's draw context: one shared record with a transform stack, a colour-multiplier stack and
// a blend-mode stack that the element draw methods push while they walk the element tree, the current render
// pass, the text renderer and the textures made with it; and the small render-state helpers an element
// applies before it draws.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui/draw/draw_context.h"
#include "guest/ui/draw/routines.h"

namespace guest {

using namespace ::guest::guest_values;

namespace draw_context_detail {

using namespace ::guest::ui_draw;

constexpr uint32_t kRenderStateBlock = 0x83A4EB40u;
constexpr uint32_t kScreenTextureName = 0x82024978u;
constexpr uint32_t kContextTextureName = 0x82024958u;
constexpr uint32_t kColourBias = 0x8200DAF0u;
constexpr uint32_t kSourceLine = 39;

// The blend-mode wrappers, by mode number.
constexpr uint32_t kBlendSetters[8] = {addr::Render_SetBlendOpaque,      addr::Render_SetBlendAlpha,
                                     addr::Render_SetBlendAdditive,    addr::Render_SetBlendSubtractive,
                                     addr::Render_SetBlendScreen,      addr::Render_SetBlendMultiply,
                                     addr::Render_SetBlendMax,         addr::Render_SetBlendMin};

int32_t Depth(const uint8_t* base, uint32_t at) { return int32_t(vela::Load32(base, at)); }
void SetDepth(uint8_t* base, uint32_t at, int32_t d) { vela::Store32(base, at, uint32_t(d)); }

// A push onto a full stack is refused: the entry would run into the next stack's words.
bool Full(int32_t d) { return d >= kStackEntries || d < 0; }
// A pop from an empty stack is refused: a later push would write before the record.
void Pop(uint8_t* base, uint32_t at) {
  const int32_t d = Depth(base, at);
  if (d > 0) SetDepth(base, at, d - 1);
}

}  // namespace draw_context_detail

namespace dcd = draw_context_detail;

// DrawContext_PushTransform(ctx, matrix): the entry keeps the matrix and its product with the entry below.
PPC_FUNC(DrawContext_PushTransform) {
  const uint32_t dc = ctx.r3.u32, m = ctx.r4.u32;
  const int32_t d = dcd::Depth(base, dc + dcd::kTransformDepth);
  if (dcd::Full(d)) return;
  StackFrame<0x60> frame(ctx, base, 64);
  Caller call(ctx, base, addr::DrawContext_PushTransform);
  const uint32_t entry = dc + dcd::kTransforms + dcd::kTransformSize * uint32_t(d);
  vela::GuestCopy(base, entry, m, 64);
  if (d <= 0) {
    vela::GuestCopy(base, entry + 64, m, 64);
  } else {
    const uint32_t product = frame.Local(0);
    call(addr::Matrix44_Multiply, {product, m, entry - dcd::kTransformSize + 64});
    vela::GuestCopy(base, entry + 64, product, 64);
  }
  dcd::SetDepth(base, dc + dcd::kTransformDepth, d + 1);
}

PPC_FUNC(DrawContext_PopTransform) { dcd::Pop(base, ctx.r3.u32 + dcd::kTransformDepth); }

PPC_FUNC(DrawContext_TopTransform) {
  const uint32_t dc = ctx.r3.u32;
  const int32_t d = dcd::Depth(base, dc + dcd::kTransformDepth);
  ctx.r3.u64 = d <= 0 ? 0 : dc + 48 + dcd::kTransformSize * uint32_t(d);
}

PPC_FUNC(DrawContext_ResetTransforms) { dcd::SetDepth(base, ctx.r3.u32 + dcd::kTransformDepth, 0); }

// DrawContext_PushColor(ctx, colour): the combined multiplier is the one below times the colour, plus the
// bias vector, lane by lane with the vector unit's multiply-add.
PPC_FUNC(DrawContext_PushColor) {
  const uint32_t dc = ctx.r3.u32, v = ctx.r4.u32;
  const int32_t d = dcd::Depth(base, dc + dcd::kColourDepth);
  ctx.r3.u64 = 0;
  if (dcd::Full(d)) return;
  const uint32_t entry = dc + dcd::kColours + dcd::kColourSize * uint32_t(d);
  const Vec4 colour = LoadVec(base, v);
  StoreVec(base, entry, colour);
  Vec4 combined = colour;
  if (d > 0) {
    const Vec4 below = LoadVec(base, entry - dcd::kColourSize + 16);
    const Vec4 bias = LoadVec(base, GA(dcd::kColourBias));
    for (int i = 0; i < 4; ++i) combined.e[i] = VectorMadd(below.e[i], colour.e[i], bias.e[i]);
  }
  StoreVec(base, entry + 16, combined);
  dcd::SetDepth(base, dc + dcd::kColourDepth, d + 1);
}

PPC_FUNC(DrawContext_PopColor) { dcd::Pop(base, ctx.r3.u32 + dcd::kColourDepth); }

PPC_FUNC(DrawContext_TopColor) {
  const uint32_t dc = ctx.r3.u32;
  const int32_t d = dcd::Depth(base, dc + dcd::kColourDepth);
  ctx.r3.u64 = d >= 1 && d <= dcd::kStackEntries ? dc + 2160 + dcd::kColourSize * uint32_t(d) : 0;
}

PPC_FUNC(DrawContext_PushBlendMode) {
  const uint32_t dc = ctx.r3.u32, mode = ctx.r4.u32;
  const int32_t d = dcd::Depth(base, dc + dcd::kBlendDepth);
  if (dcd::Full(d)) return;
  vela::Store32(base, dc + dcd::kBlendModes + 4 * uint32_t(d), mode);
  dcd::SetDepth(base, dc + dcd::kBlendDepth, d + 1);
}

PPC_FUNC(DrawContext_PopBlendMode) { dcd::Pop(base, ctx.r3.u32 + dcd::kBlendDepth); }

PPC_FUNC(DrawContext_TopBlendMode) {
  const uint32_t dc = ctx.r3.u32;
  const int32_t d = dcd::Depth(base, dc + dcd::kBlendDepth);
  ctx.r3.u64 = d >= 1 && d <= dcd::kStackEntries ? vela::Load32(base, dc + dcd::kBlendModes + 4 * uint32_t(d - 1))
                                                  : dcd::kEmptyBlendMode;
}

PPC_FUNC(DrawContext_ResetBlendModes) { dcd::SetDepth(base, ctx.r3.u32 + dcd::kBlendDepth, 0); }

// DrawContext_Acquire(): the one draw context, made on first use, with one more reference.
PPC_FUNC(DrawContext_Acquire) {
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::DrawContext_Acquire);
  uint32_t dc = Word(base, dcd::kDrawContextPtr);
  if (dc == 0) {
    dc = call(addr::Mem_AllocTagged, {dcd::kDrawContextSize, 0, 0, dcd::kSourceLine});
    SetWord(base, dcd::kDrawContextPtr, dc);
    if (dc == 0) {
      ctx.r3.u64 = 0;
      return;
    }
    call(addr::DrawContext_Construct, {dc});
  }
  vela::Store32(base, dc + dcd::kRefCount, vela::Load32(base, dc + dcd::kRefCount) + 1);
  ctx.r3.u64 = dc;
}

// DrawContext_Construct(ctx): the text renderer, the render passes, the screen-sized texture, the context's
// own texture and the engine-object pool; all three stacks empty.
PPC_FUNC(DrawContext_Construct) {
  const uint32_t dc = ctx.r3.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::DrawContext_Construct);
  vela::Store32(base, dc + dcd::kRefCount, 0);
  vela::Store32(base, dc + dcd::kRenderState, GA(dcd::kRenderStateBlock));
  vela::Store32(base, dc + dcd::kTextRenderer, call(addr::TextRenderer_Acquire));
  call(addr::RenderPassTable_Init, {0});
  call(addr::DrawContext_SetRenderPass, {dc, 0});
  const uint32_t height = call(addr::DisplayObject0_CallSlot2);
  const uint32_t width = call(addr::DisplayObject0_CallSlot1);
  const uint32_t texture = call(addr::Texture_Create, {width, height, 22, 0, 0, GA(dcd::kScreenTextureName)});
  SetWord(base, dcd::kScreenTexturePtr, texture);
  vela::Store32(base, dc + dcd::kTexture, call(addr::DrawContext_LoadTexture, {dc, GA(dcd::kContextTextureName)}));
  const uint32_t record = call(addr::DebugLog_GetOptions);  // the record named by the word 0x83A4EB30
  call(addr::EngineObjects_Init, {vela::Load32(base, record + 4)});
  for (uint32_t depth : {dcd::kTransformDepth, dcd::kColourDepth, dcd::kBlendDepth}) {
    dcd::SetDepth(base, dc + depth, 0);
  }
}

// DrawContext_LoadTexture(ctx, name): the texture of that name, or 0.
PPC_FUNC(DrawContext_LoadTexture) {
  const uint32_t name = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::DrawContext_LoadTexture);
  call(addr::HashName, {name});
  ctx.r3.u64 = call(addr::Texture_LoadNamed, {name});
}

// DrawContext_ReleaseTexture(ctx, texture): one reference less; the resource goes at zero.
PPC_FUNC(DrawContext_ReleaseTexture) {
  const uint32_t texture = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::DrawContext_ReleaseTexture);
  const uint32_t count = vela::Load32(base, texture + dcd::kResourceRefCount) - 1;
  vela::Store32(base, texture + dcd::kResourceRefCount, count);
  if (count == 0) call(addr::Resource_Destroy, {texture});
  ctx.r3.u64 = 0;
}

// DrawContext_SetBlendMode(ctx, mode): the device's blend state of modes 0..7; other modes change nothing.
PPC_FUNC(DrawContext_SetBlendMode) {
  const uint32_t mode = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::DrawContext_SetBlendMode);
  if (mode < 8) call(dcd::kBlendSetters[mode]);
  ctx.r3.u64 = 0;
}

// DrawContext_SetRenderPass(ctx, index): the pass of that index, or the first pass when there is none.
PPC_FUNC(DrawContext_SetRenderPass) {
  const uint32_t dc = ctx.r3.u32, index = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::DrawContext_SetRenderPass);
  uint32_t pass = call(addr::RenderPassTable_At, {S(int32_t(index))});
  if (pass == 0) pass = call(addr::RenderPassTable_At, {0});
  vela::Store32(base, dc + dcd::kRenderPass, pass);
  ctx.r3.u64 = 0;
}

// RenderPassTable_FindIndexChecked(ignored, id): the pass's index, or 0 when no pass has the id.
PPC_FUNC(RenderPassTable_FindIndexChecked) {
  const uint32_t id = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::RenderPassTable_FindIndexChecked);
  const int32_t index = int32_t(call(addr::RenderPassTable_FindIndex, {id}));
  if (index < 0) {
    call(addr::FormatIntTemp, {id});  // for a message the build leaves out
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = S(index);
}

PPC_FUNC(DrawContext_SetTextureAddressModes) {
  const uint32_t u = ctx.r4.u32, v = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::DrawContext_SetTextureAddressModes);
  call(addr::Render_SetTextureAddressMode0, {u, v});
  ctx.r3.u64 = 0;
}

PPC_FUNC(DrawContext_ResetStencil) {
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::DrawContext_ResetStencil);
  call(addr::Render_ResetStencil);
  ctx.r3.u64 = 0;
}

// Draw_LineStrip(ctx, vertices, count, width): a line strip of 16-byte vertices into no render target.
PPC_FUNC(Draw_LineStrip) {
  const uint32_t vertices = ctx.r4.u32, count = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::Draw_LineStrip);
  call(addr::Render_ClearRenderTarget0);
  call(addr::Render_DrawUserPrimitives, {3, count, vertices});
  ctx.r3.u64 = 0;
}

// The engine-object list, reached through this module.
PPC_FUNC(EngineObjects_UpdateAll_Fwd) { TailA(ctx, base, addr::EngineObjects_UpdateAll); }
PPC_FUNC(EngineObjects_Walk_Fwd) { TailA(ctx, base, addr::EngineObjects_Walk); }

PPC_FUNC(EngineObjects_Find_Fwd) {
  ctx.r3.u64 = ctx.r4.u64;
  TailA(ctx, base, addr::EngineObjects_Find);
}

PPC_FUNC(EngineObject_Detach_Fwd) {
  const uint32_t object = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base);
  Caller call(ctx, base, addr::EngineObject_Detach_Fwd);
  call(addr::EngineObject_Detach, {object});
  ctx.r3.u64 = 0;
}

}  // namespace guest
