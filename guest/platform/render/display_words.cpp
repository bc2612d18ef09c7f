// Accessors of the display globals the set-up records, two display-derived floats, the render parameter block
// and the RenderResource base methods.
#include "guest/platform/render/render_common.h"
#include "guest/platform/render/routines.h"

namespace guest {

namespace display_words_detail {
inline constexpr uint32_t kE0 = 0x8200E278u;
inline constexpr uint32_t kE1 = 0x82004A50u;
inline constexpr uint32_t kW16 = 0x82000A20u;
inline constexpr uint32_t kW4 = 0x82000A24u;
inline constexpr uint32_t kParam1 = 0x83A38B48u;
inline constexpr uint32_t kParam2 = 0x83A38B4Cu;
inline constexpr uint32_t kParam3 = 0x83E5DA54u;
inline constexpr uint32_t kParam4 = 0x83A38B50u;
inline constexpr uint32_t kParam5 = 0x83A38B54u;
}  // namespace display_words_detail

PPC_FUNC(Display_GetVideoModeFlag) {
  using namespace render;
  ctx.r3.u64 = U8(base, kVideoMode169);
}

// Set before the display set-up: the multisample type of the targets and the ring buffer's secondary size.
PPC_FUNC(Display_SetDeviceParams) {
  using namespace render;
  Put32(base, kMultisampleType, ctx.r3.u32);
  Put32(base, kRingSecondarySize, ctx.r4.u32);
}

PPC_FUNC(Display_GetModeFlag) {
  using namespace render;
  ctx.r3.u64 = U8(base, kFrameOpen);
}

PPC_FUNC(Display_GetViewExtents) {
  using namespace render;
  namespace d = display_words_detail;
  const float e0 = F32(base, d::kE0);
  const float e1 = F32(base, d::kE1);
  vela::StoreFloat(base, ctx.r3.u32, e0);
  vela::StoreFloat(base, ctx.r4.u32, e1);
  vela::StoreFloat(base, ctx.r5.u32, e1);
  vela::StoreFloat(base, ctx.r6.u32, e0);
}

PPC_FUNC(Display_GetModeWordA) {
  using namespace render;
  ctx.r3.u64 = U32(base, kBackBufferWidth);
}

PPC_FUNC(Display_GetModeWordB) {
  using namespace render;
  ctx.r3.u64 = U32(base, kBackBufferHeight);
}

// The display's aspect ratio over the back buffer's.
PPC_FUNC(Display_GetPixelAspect) {
  using namespace render;
  const float width = float(int32_t(U32(base, kBackBufferWidth)));
  const float height = float(int32_t(U32(base, kBackBufferHeight)));
  // 0 / 0 gives the console's positive NaN, which the second quotient passes on.
  const double q = DivS(width, height);
  ctx.f1.f64 = DivS(F32(base, kAspectRatio), q);
}

PPC_FUNC(Display_GetAspectConstant) {
  using namespace render;
  namespace d = display_words_detail;
  ctx.f1.f64 = double(F32(base, U8(base, kWidescreen) != 0 ? d::kW16 : d::kW4));
}

PPC_FUNC(Render_SetParamBlock) {
  using namespace render;
  namespace d = display_words_detail;
  Put8(base, kParamFlag, uint8_t(ctx.r3.u32));
  PutF32(base, d::kParam1, float(ctx.f1.f64));
  PutF32(base, d::kParam2, float(ctx.f2.f64));
  PutF32(base, d::kParam3, float(ctx.f3.f64));
  PutF32(base, d::kParam4, float(ctx.f4.f64));
  PutF32(base, d::kParam5, float(ctx.f5.f64));
}

PPC_FUNC(RenderResource_GetByte4) { ctx.r3.u64 = vela::Load8(base, ctx.r3.u32 + 4); }

PPC_FUNC(RenderResource_SetByte4) { vela::Store8(base, ctx.r3.u32 + 4, uint8_t(ctx.r4.u32)); }

// The base class's deleting destructor: back to the base table; bit 0 of the flags frees the object.
PPC_FUNC(RenderResourceBase_DeletingDestructor) {
  using namespace render;
  const uint32_t object = ctx.r3.u32;
  vela::Store32(base, object, GA(kResourceBaseVtable));
  if (ctx.r4.u32 & 1u) {
    ctx.r3.u64 = object;
    CallA(ctx, base, callee::kMemDeleteObject, addr::RenderResourceBase_DeletingDestructor);
  }
  ctx.r3.u64 = object;
}

}  // namespace guest
