// The arcade screen and the arcade program's polygon services. Vertices are built in the per-frame arena and
// drawn as triangle strips (primitive type 6); every vertical position but the boxes' is flipped.
#include <cstdint>

#include "guest/console/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/arcade_screen/routines.h"
#include "guest/startup/arcade_screen/vertices.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace arcade_screen_detail {

// Holds the address of the screen pixels that the clear fills and the draw uploads. It is the
// alias word of index 28 (0x83E09E48 + 4 * 28), which ArcadeMemory_Init points at region 15, so
// the buffer exists only after that has run with a successful allocation.
constexpr uint32_t kScreenBufferWord = 0x83E09EB8u;
// Two bytes a pixel: 0x40000 bytes are 0x20000 pixels. Region 15 spans exactly this much, from
// 0x010000 to 0x050000 in the block, so a larger size would run into region 16.
constexpr uint32_t kScreenBytes = 0x40000, kScreenPixels = 0x20000;
// Two consecutive texture pointer words, and the word whose lowest bit picks one of them.
constexpr uint32_t kScreenTextures = 0x83C339DCu, kScreenTextureIndex = 0x83E09F44u;
constexpr uint32_t kFightScreenRect = 0x83BE951Cu;  // x0, y0, x1, y1
constexpr uint32_t kMarkerByte = 0x83BE5ADAu;
constexpr uint16_t kMarkerColour = 0x7C1F;

constexpr uint32_t kFlip = 0x82000E9Cu, kDepthScale = 0x82004BD0u, kLayerDepth = 0x82000E18u;
constexpr uint32_t kLeftU = 0x82001A14u, kRightU = 0x82001A18u, kTopV = 0x82001A10u, kBottomV = 0x82001A0Cu;

using vertices::kTriangleStrip;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu, kBoxColour = 0xFF0000FFu;
constexpr uint32_t kLockRecordSize = 32;
// Byte offset of the texture pointer inside the record that ImageRegistry_Find returns.
constexpr uint32_t kImageTexture = 40;

using guest_values::Constant;
double FloatAt(uint8_t* base, uint32_t address) { return double(vela::LoadFloat(base, address)); }

using vertices::TakeArena;
using vertices::PutVertex16;
using vertices::PutVertex24;

}  // namespace arcade_screen_detail

PPC_FUNC(ArcadeScreen_Clear) {
  using namespace arcade_screen_detail;
  Caller call(ctx, base, addr::ArcadeScreen_Clear);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t screen = vela::Load32(base, GA(kScreenBufferWord));
  if (vela::Load8(base, GA(kMarkerByte)) != 0) {
    // Filled pixel by pixel because the two bytes of the marker colour differ, which a memset of
    // one repeated byte cannot produce.
    for (uint32_t i = 0; i < kScreenPixels; ++i) vela::Store16(base, screen + 2 * i, kMarkerColour);
  } else {
    call(addr::Console_memset, {screen, 0, kScreenBytes});
  }
}

// r3 = layer: uploads the screen into the texture whose turn it is and draws it over the fight screen.
PPC_FUNC(ArcadeScreen_Draw) {
  using namespace arcade_screen_detail;
  Caller call(ctx, base, addr::ArcadeScreen_Draw);
  StackFrame<0x60> frame(ctx, base, kLockRecordSize);
  // Taken out of r3 before the first call, since calls put their arguments and results in the same
  // register.
  const int32_t layer = int32_t(ctx.r3.u32);
  const uint32_t index_at = GA(kScreenTextureIndex);
  const uint32_t index = vela::Load32(base, index_at) & 1;  // 0 or 1: never a word past the two textures
  const uint32_t texture = vela::Load32(base, GA(kScreenTextures) + 4 * index);
  // The lock fills a record in this frame's 32 bytes of locals, which is why the frame is opened
  // with that extra size.
  const uint32_t pixels = call(addr::Texture_LockLevel, {texture, 0, frame.Local(0), 4});
  // When the lock gives no address the copy is skipped, and the quad is still drawn with what the
  // texture already holds.
  if (pixels != 0) call(addr::Console_memcpy, {pixels, vela::Load32(base, GA(kScreenBufferWord)), kScreenBytes});
  call(addr::Texture_UnlockLevel, {texture, 0, 1});

  // Higher layers get a smaller z: layer 3 gives 5 times the layer depth, layer 8 gives 0.
  const double z = MulS(double(float(WrapSub(8, layer))), Constant(base, kLayerDepth));
  const uint32_t rect = GA(kFightScreenRect);
  const double x0 = FloatAt(base, rect), y0 = FloatAt(base, rect + 4);
  const double x1 = FloatAt(base, rect + 8), y1 = FloatAt(base, rect + 12);
  const double ul = Constant(base, kLeftU), ur = Constant(base, kRightU);
  const double vt = Constant(base, kTopV), vb = Constant(base, kBottomV);
  // Strip order is a zigzag, first both y0 corners and then both y1 corners, so the triangles
  // 0-1-2 and 1-2-3 share a diagonal and fill the rectangle. Going round the outline instead would
  // leave part of it uncovered.
  const struct {
    double x, y, u, v;
  } corners[4] = {{x0, y0, ul, vt}, {x1, y0, ur, vt}, {x0, y1, ul, vb}, {x1, y1, ur, vb}};

  call(addr::Render_BindTexture0, {texture});
  // Flips only the lowest bit, so the next draw uploads into the other texture and leaves the one
  // just bound for this draw alone.
  vela::Store32(base, index_at, vela::Load32(base, index_at) ^ 1);
  const uint32_t vertices = TakeArena(call, 96);
  const double flip = Constant(base, kFlip);
  for (uint32_t i = 0; i < 4; ++i) {
    const auto& c = corners[i];
    // Subtracting from the flip constant turns the vertical axis over: y = 0 lands at the constant
    // itself, and larger y lands lower.
    PutVertex24(base, vertices + 24 * i, c.x, SubS(flip, c.y), z, kOpaqueWhite, c.u, c.v);
  }
  call(addr::Render_DrawTexturedPrimitives, {kTriangleStrip, 4, vertices});
}

// r3 = ArcadeVertex16 array, r4 = count.
PPC_FUNC(ArcadeSvc_DrawColouredStrip) {
  using namespace arcade_screen_detail;
  Caller call(ctx, base, addr::ArcadeSvc_DrawColouredStrip);
  StackFrame<0x60> frame(ctx, base);
  // Both arguments are saved first because the unbind and arena calls reuse r3 and r4.
  const uint32_t input = ctx.r3.u32, count = ctx.r4.u32;
  call(addr::Render_UnbindTexture0);
  const uint32_t vertices = TakeArena(call, count * 16);
  const double flip = Constant(base, kFlip), depth = Constant(base, kDepthScale);
  // The signed comparison means a count of 0 or below writes no vertices.
  for (int32_t i = 0; i < int32_t(count); ++i) {
    const uint32_t in = input + 16 * uint32_t(i);
    PutVertex16(base, vertices + 16 * uint32_t(i), FloatAt(base, in), SubS(flip, FloatAt(base, in + 4)),
                MulS(FloatAt(base, in + 8), depth), vela::Load32(base, in + 12));
  }
  call(addr::Render_DrawColouredPrimitives, {kTriangleStrip, count, vertices});
}

// r3 = ArcadeVertex24 array, r4 = count, r5 = image key. The quad has room for four vertices; a count above
// four draws the first four rather than writing past them.
PPC_FUNC(ArcadeSvc_DrawImageB) {
  using namespace arcade_screen_detail;
  Caller call(ctx, base, addr::ArcadeSvc_DrawImageB);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t input = ctx.r3.u32, key = ctx.r5.u32;
  const int32_t count = int32_t(ctx.r4.u32) > 4 ? 4 : int32_t(ctx.r4.u32);
  const uint32_t image = call(addr::ImageRegistry_Find, {key});
  // An unknown key leaves the texture binding as it was, and the draw below still takes place.
  if (image != 0) call(addr::Render_BindTexture0, {vela::Load32(base, image + kImageTexture)});
  // Always room for four vertices of 24 bytes, whatever the count, which is what the limit of four
  // above protects.
  const uint32_t vertices = TakeArena(call, 96);
  const double flip = Constant(base, kFlip), depth = Constant(base, kDepthScale);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t in = input + 24 * uint32_t(i);
    // The field order changes on the way: the input keeps u, v and then colour at +12, +16 and
    // +20, while the drawn vertex has colour at +12 and u, v at +16 and +20.
    PutVertex24(base, vertices + 24 * uint32_t(i), FloatAt(base, in), SubS(flip, FloatAt(base, in + 4)),
                MulS(FloatAt(base, in + 8), depth), vela::Load32(base, in + 20), FloatAt(base, in + 12),
                FloatAt(base, in + 16));
  }
  call(addr::Render_DrawTexturedPrimitives, {kTriangleStrip, uint32_t(count < 0 ? ctx.r4.u32 : uint32_t(count)), vertices});
}

// r3 = ArcadeBox array, r4 = count: each box a strip of four corners, unflipped.
PPC_FUNC(ArcadeSvc_DrawBoxes) {
  using namespace arcade_screen_detail;
  Caller call(ctx, base, addr::ArcadeSvc_DrawBoxes);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t input = ctx.r3.u32;
  const int32_t count = int32_t(ctx.r4.u32);
  call(addr::Render_UnbindTexture0);
  const double depth = Constant(base, kDepthScale);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t box = input + 32 * uint32_t(i);
    const double x = FloatAt(base, box), y = FloatAt(base, box + 4), z = MulS(FloatAt(base, box + 8), depth);
    // Half extents around the centre: x = 100 with w = 20 spans 80 to 120.
    const double w = FloatAt(base, box + 12), h = FloatAt(base, box + 16);
    // Each box takes its own 64 bytes (four vertices of 16) and its own draw call, because one
    // shared strip would join neighbouring boxes with stray triangles.
    const uint32_t vertices = TakeArena(call, 64);
    const double left = SubS(x, w), right = AddS(x, w), low = SubS(y, h), high = AddS(y, h);
    PutVertex16(base, vertices, left, low, z, kBoxColour);
    PutVertex16(base, vertices + 16, left, high, z, kBoxColour);
    PutVertex16(base, vertices + 32, right, low, z, kBoxColour);
    PutVertex16(base, vertices + 48, right, high, z, kBoxColour);
    call(addr::Render_DrawColouredPrimitives, {kTriangleStrip, 4, vertices});
  }
}

}  // namespace guest
