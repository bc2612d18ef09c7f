// Display and device set-up: the back-buffer size from the requested height and the display's shape, the
// display globals, the Direct3D device, the front-buffer textures, the colour and depth targets.
#include "guest/platform/render/render_common.h"
#include "guest/platform/render/routines.h"
#include "guest/console/kernel/routines.h"

namespace guest {

namespace display_setup_detail {

using namespace render;

// These three are guest addresses of floats that F32 reads at run time, not the ratios themselves.
constexpr uint32_t kRatioLimit = 0x82000BFCu;
constexpr uint32_t kAspectPillarbox = 0x82000A24u;
constexpr uint32_t kAspectWide = 0x82000A20u;

// Six consecutive words of the system's record, starting at its offset 4. QueryVideoMode fills
// them by position, so the field order must match the order of its loads. refresh_bits is the raw
// word, which Display_SetVideoMode stores unchanged.
struct VideoMode {
  uint32_t height, interlaced, widescreen, high_definition, refresh_bits, standard;
};

// Clears a 48-byte record on the caller's stack and has the system fill it.
VideoMode QueryVideoMode(vela::PPCContext& ctx, uint8_t* base, uint32_t record, uint32_t from) {
  ctx.r3.u64 = record;
  ctx.r4.u64 = 0;
  ctx.r5.u64 = 48;
  CallA(ctx, base, callee::kMemset2, from);
  // r3 is loaded again because the calling convention does not preserve it across the memset.
  ctx.r3.u64 = record;
  CallA(ctx, base, addr::XGetVideoMode, from);
  return {vela::Load32(base, record + 4),  vela::Load32(base, record + 8),  vela::Load32(base, record + 12),
          vela::Load32(base, record + 16), vela::Load32(base, record + 20), vela::Load32(base, record + 24)};
}

// RenderTarget_Create on a seven-word description; the new target, or 0.
uint32_t CreateTarget(vela::PPCContext& ctx, uint8_t* base, const StackFrame<0x60>& frame, uint32_t format,
                      uint32_t width, uint32_t height, uint32_t budget, uint32_t from) {
  // The description takes 28 bytes from 0x80 and the result word sits at 0xA0, so the caller's
  // frame needs locals up to 0xA4 and nothing live in that range.
  const uint32_t desc = frame.Local(0x80);
  const uint32_t out = frame.Local(0xA0);
  const uint32_t words[7] = {format, U32(base, kMultisampleType), width, height, 0, 0, budget};
  for (uint32_t i = 0; i < 7; ++i) vela::Store32(base, desc + 4 * i, words[i]);
  // Zeroed first, so a create call that leaves the word unwritten reads back as 0, which the
  // caller takes as no target.
  vela::Store32(base, out, 0);
  ctx.r3.u64 = desc;
  ctx.r4.u64 = out;
  CallA(ctx, base, callee::kRenderTargetCreate, from);
  return vela::Load32(base, out);
}

}  // namespace display_setup_detail

// Display_Setup(allocation callbacks r3, requested height r4, force 16:9 r5, depth target wanted r6).
PPC_FUNC(Display_Setup) {
  using namespace render;
  namespace S = display_setup_detail;
  const uint32_t callbacks = ctx.r3.u32;
  uint32_t h = ctx.r4.u32;
  // Only the low byte of each flag counts: 0x100 is taken as 0.
  const uint8_t force169 = uint8_t(ctx.r5.u32), want_depth = uint8_t(ctx.r6.u32);
  const uint32_t self = addr::Display_Setup;
  StackFrame<0x60> frame(ctx, base, 48);
  const S::VideoMode mode = S::QueryVideoMode(ctx, base, frame.Local(0), self);

  // A high-definition mode raises smaller requests to 720 lines; larger ones stay for the limits
  // below.
  if (mode.high_definition != 0 && h <= 720) h = 720;
  const uint32_t ms = U32(base, kMultisampleType);
  const uint32_t f = (ms == 1 || ms == 2) ? 2 : 1;
  // An interlaced mode counts half its lines, so 480 interlaced gives d = 240.
  const uint32_t d = mode.interlaced != 0 ? mode.height >> 1 : mode.height;
  const float fh = float(double(f) * double(h));
  const float q = fh / float(double(d));
  // Past the limit, h is set so that f * h is four times d. With d = 240 this gives 960 for f = 1
  // and 480 for f = 2.
  if (q > F32(base, S::kRatioLimit)) h = (4 * d) / f;
  // Has to follow the ratio step, whose result can itself exceed 720: the 960 lines from a 480
  // interlaced mode are cut to 720 here.
  if ((mode.height == 480 || mode.height == 576) && mode.interlaced != 0 && h > 720) h = 720;

  uint32_t w;
  // The forced case comes first and leaves kPillarbox alone; a widescreen mode gets the same width
  // but also sets that byte, which Display_SetVideoMode reads to choose the aspect ratio. The
  // tests below use the adjusted h, not the requested one.
  if (force169 != 0) {
    w = (16 * h) / 9;
  } else if (mode.widescreen != 0) {
    w = (16 * h) / 9;
    Put8(base, kPillarbox, 1);
  } else if (h == 480 && (mode.standard == 1 || mode.standard == 2)) {
    w = 720;
  } else if (h == 576 && mode.standard == 3) {
    w = 720;
  } else {
    w = (4 * h) / 3;
  }
  // Rounds up to a multiple of 8: h = 480 at 16:9 gives 853, remainder 5, so 856. Exact multiples
  // such as 1280 are kept.
  if (w % 8 != 0) w = w - (w % 8) + 8;

  ctx.r3.u64 = callbacks;
  ctx.r4.u64 = w;
  ctx.r5.u64 = h;
  ctx.r6.u64 = force169;
  ctx.r7.u64 = want_depth;
  // Display_SetVideoMode calls Device_Create in turn, so the device and targets are set up, or
  // have failed, by the time this returns.
  CallA(ctx, base, addr::Display_SetVideoMode, self);
}

// Display_SetVideoMode(allocation callbacks r3, width r4, height r5, 16:9 requested r6, depth wanted r7).
PPC_FUNC(Display_SetVideoMode) {
  using namespace render;
  namespace S = display_setup_detail;
  const uint32_t callbacks = ctx.r3.u32, width = ctx.r4.u32, height = ctx.r5.u32;
  const uint8_t requested169 = uint8_t(ctx.r6.u32), want_depth = uint8_t(ctx.r7.u32);
  const uint32_t self = addr::Display_SetVideoMode;
  StackFrame<0x60> frame(ctx, base, 48);
  // The mode is queried afresh, since the caller passes only the size and two flags.
  const S::VideoMode mode = S::QueryVideoMode(ctx, base, frame.Local(0), self);

  Put32(base, kBackBufferWidth, width);
  Put32(base, kBackBufferHeight, height);
  Put8(base, kVideoMode169, requested169);
  Put32(base, kRefreshRate, mode.refresh_bits);
  Put8(base, kInterlaced, mode.interlaced != 0 ? 1 : 0);
  Put8(base, kWidescreen, mode.widescreen != 0 ? 1 : 0);
  float aspect;
  // The pillarbox byte must be tested before the widescreen flag, because Display_Setup sets it
  // only in widescreen modes. A forced 16:9 picture on a display that is not wide reaches the last
  // case: 1280 by 720 gives about 1.78.
  if (U8(base, kPillarbox) != 0) {
    aspect = F32(base, S::kAspectPillarbox);
  } else if (mode.widescreen != 0) {
    aspect = F32(base, S::kAspectWide);
  } else {
    aspect = float(int32_t(width)) / float(int32_t(height));
  }
  PutF32(base, kAspectRatio, aspect);
  // 0xFFFFFFFF marks a target as not wanted; Device_Create tests for it, so it must be written
  // before the call. When depth is wanted, the format already in the global is used.
  if (want_depth == 0) Put32(base, kDepthTargetFormat, 0xFFFFFFFFu);
  ctx.r3.u64 = callbacks;
  CallA(ctx, base, addr::Device_Create, self);
}

// Device_Create(allocation callbacks r3 or 0).
PPC_FUNC(Device_Create) {
  using namespace render;
  namespace S = display_setup_detail;
  const uint32_t callbacks = ctx.r3.u32;
  const uint32_t self = addr::Device_Create;

  // A zero cursor means no buffer is in use until FrameArena_Reset points it at the start of
  // buffer 0.
  Put32(base, kFrameArenaCursor, 0);
  Put32(base, kFrameArenaIndex, 0);
  for (uint32_t i = 0; i < 4; ++i) Put32(base, kDisplayObjectTable + 4 * i, 0);
  Put32(base, kAllocCallbacksInUse, callbacks != 0 ? callbacks : GA(kDefaultAllocCallbacks));
  Put32(base, kPresentedFrames, 0);

  // Keep each ring-buffer segment at most 512 KiB. (A zero count would divide by zero; it is left as it is.)
  const uint32_t secondary = U32(base, kRingSecondarySize);
  const uint32_t segments = U32(base, kRingSegmentCount);
  // For example, 2 MiB in 2 segments is 1 MiB each, so the count becomes 2 MiB >> 19 = 4. The new
  // count goes back to the global, which the ring description below reads.
  if (segments != 0 && secondary / segments > 0x80000u) Put32(base, kRingSegmentCount, secondary >> 19);

  const uint32_t width = U32(base, kBackBufferWidth), height = U32(base, kBackBufferHeight);
  // One frame serves two uses: the parameter block fills the first 124 bytes, and CreateTarget
  // uses 0x80 to 0xA3. A longer block would run into the target description.
  StackFrame<0x60> frame(ctx, base, 0xB0);
  const uint32_t params = frame.Local(0);
  // Words not stored below stay 0, among them the ring's flags and both its addresses.
  vela::GuestFill(base, params, 0, 124);
  vela::Store32(base, params + 0, width);
  vela::Store32(base, params + 4, height);
  vela::Store32(base, params + 24, 1);
  vela::Store32(base, params + 52, 0x80000000u);
  vela::Store32(base, params + 56, 1);
  vela::Store32(base, params + 60, 1);
  vela::Store32(base, params + 64, U32(base, kFrontBufferFormat));
  const uint32_t ring = params + 72;  // flags 0, primary size, address 0, secondary size, address 0, segments
  vela::Store32(base, ring + 4, U32(base, kRingPrimarySize));
  vela::Store32(base, ring + 12, U32(base, kRingSecondarySize));
  vela::Store32(base, ring + 20, U32(base, kRingSegmentCount));

  ctx.r3.u64 = 0;
  ctx.r4.u64 = 1;
  ctx.r5.u64 = 0;
  ctx.r6.u64 = 1;
  ctx.r7.u64 = params;
  ctx.r8.u64 = GA(kRenderDevice);
  CallA(ctx, base, d3d::kCreateDevice, self);
  // A negative result is a failure code: no textures, shaders or targets are made, but the globals
  // written above keep their new values.
  if (ctx.r3.s32 < 0) return;

  for (uint32_t i = 0; i < 2; ++i) {
    // The arguments are loaded on each pass because these registers do not survive a call.
    ctx.r3.u64 = width;
    ctx.r4.u64 = height;
    ctx.r5.u64 = 1;
    ctx.r6.u64 = 1;
    ctx.r7.u64 = 1;
    ctx.r8.u64 = U32(base, kFrontBufferFormat);
    ctx.r9.u64 = 0;
    ctx.r10.u64 = 3;
    CallA(ctx, base, d3d::kCreateTexture, self);
    Put32(base, kFrontBuffers + 4 * i, ctx.r3.u32);
  }

  ctx.r3.u64 = width >> 1;
  ctx.r4.u64 = height >> 1;
  ctx.r5.u64 = 0;
  CallA(ctx, base, callee::kEdramTileCount32, self);
  // Both targets get this same budget, half of what the count leaves of 2048: a count of 184 gives
  // 1864 >> 1 = 932.
  const uint32_t budget = (2048u - ctx.r3.u32) >> 1;

  // 0 stands for a target that is not wanted or could not be created; the steps below test for it.
  uint32_t colour = 0, depth = 0;
  if (U32(base, kColourTargetFormat) != 0xFFFFFFFFu) {
    colour = S::CreateTarget(ctx, base, frame, U32(base, kColourTargetFormat), width, height, budget, self);
  }
  if (U32(base, kDepthTargetFormat) != 0xFFFFFFFFu) {
    depth = S::CreateTarget(ctx, base, frame, U32(base, kDepthTargetFormat), width, height, budget, self);
  }

  ctx.r3.u64 = GA(kBoundShaderCache);
  ctx.r4.u64 = 0;
  ctx.r5.u64 = 0xA80;
  CallA(ctx, base, callee::kMemset, self);
  vela::GuestFill(base, GA(kVertexFormatKeys), 0, 32);

  CallA(ctx, base, callee::kVertexDeclCacheInit, self);
  CallA(ctx, base, callee::kShadersCreateAll, self);
  ctx.r3.u64 = width;
  ctx.r4.u64 = height;
  CallA(ctx, base, callee::kDebugOutputSink, self);

  const uint32_t a = GA(kResourceA);
  vela::Store32(base, a + 0x15C, 1);
  vela::Store32(base, a + 0x48, 2);
  vela::Store32(base, a + 0x4C, 0);
  vela::Store32(base, a + 0x50, 0);
  // Render_ApplyRenderResource falls back to this resource when none is current, so it needs
  // usable fields before the first such draw.
  const uint32_t r = GA(kDefaultResource);
  vela::Store8(base, r + 0x004, 0);
  vela::Store8(base, r + 0x160, 1);
  // 0x161 is byte 353, which Render_SetStateFloatPair later clears.
  vela::Store8(base, r + 0x161, 1);
  vela::Store32(base, r + 0x15C, 1);
  vela::Store32(base, r + 0x48, 2);
  vela::Store32(base, r + 0x50, 0);
  vela::Store32(base, r + 0x108, 3);

  if (colour != 0) {
    ctx.r3.u64 = colour;
    CallA(ctx, base, callee::kRenderTargetAcquireEdram, self);
  }
  if (depth != 0) {
    ctx.r3.u64 = depth;
    CallA(ctx, base, callee::kRenderTargetAcquireEdram, self);
  }
  // Binding follows the EDRAM calls for both targets and passes 0 for a missing one.
  BindTargets(ctx, base, colour, depth, self);
  // With no colour target nothing is cleared here, even if a depth target exists.
  if (colour != 0) ClearTargets(ctx, base, depth != 0 ? 7 : 1, 0, self);
}

}  // namespace guest
