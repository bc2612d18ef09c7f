// The main view and the camera: the view's extent, its projection from the field of view and the display's
// aspect, its orientation and position from a camera record (optionally shaken), and the engine camera.
// A change made while a view is current on the render view stack is made with that view popped and the
// main view pushed again.
#include <cmath>

#include "guest/core/convert.h"
#include "guest/core/vector.h"
#include "guest/engine/engine_support.h"
#include "guest/engine/frame/routines.h"

namespace guest {

namespace main_view_detail {

constexpr uint32_t kMainView = 0x8480BC90u;
constexpr uint32_t kEngineCamera = 0x8480BB00u;
constexpr uint32_t kScriptRows = 0x8480BAC0u;
constexpr uint32_t kLastExtentY = 0x8480BB80u;
constexpr uint32_t kLastExtentX = 0x8480BB84u;
constexpr uint32_t kExtentX = 0x83A4ECF0u, kExtentY = 0x83A4ECF4u;
constexpr uint32_t kDefaultExtentX = 0x83A4ECF8u, kDefaultExtentY = 0x83A4ECFCu;
constexpr uint32_t kFieldOfView = 0x83A4EBE4u;
constexpr uint32_t kFrameState = 0x83A4EB40u;
constexpr uint32_t kShakeAmplitude = 0x8480BA84u;
constexpr uint32_t kShakenCameraRequest = 0x83A4EC68u;
// Executable constants.
constexpr uint32_t kAngleFactor = 0x82000AD8u, kTanFactor = 0x8200D0A4u;
constexpr uint32_t kFovScale = 0x8200E1E8u, kFovSetting = 0x82023088u;
constexpr uint32_t kZero = 0x82000AA0u;
constexpr uint32_t kOneVector = 0x8200DB00u;
constexpr uint32_t kRowMask = 0x8200DBD0u;
// View fields.
constexpr uint32_t kTanAspect = 480, kTan = 484, kAngle = 492, kAspect = 496, kViewExtentX = 500;
constexpr uint32_t kViewExtentY = 504, kViewUnit = 512;
constexpr uint32_t kRows = 64;

float Const(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }
uint32_t MainView(const uint8_t* base) { return vela::Load32(base, GA(kMainView)); }
bool ViewCurrent(const uint8_t* base) { return vela::Load32(base, GA(eng::kCurrentView)) != 0; }

// Pops the current view when there is one; says whether it did.
bool PopCurrent(Caller& call, const uint8_t* base) {
  if (!ViewCurrent(base)) return false;
  call(addr::RenderViewStack_Pop);
  return true;
}

void CopyBytes(uint8_t* base, uint32_t dst, uint32_t src, uint32_t bytes) {
  for (uint32_t k = 0; k < bytes; k += 4) vela::Store32(base, dst + k, vela::Load32(base, src + k));
}
void XorRow(uint8_t* base, uint32_t dst, uint32_t src, uint32_t mask) {
  for (uint32_t k = 0; k < 16; k += 4) {
    vela::Store32(base, dst + k, vela::Load32(base, src + k) ^ vela::Load32(base, mask + k));
  }
}

}  // namespace main_view_detail

namespace mvd = main_view_detail;

// Engine_UpdateView(x, y): the main view's extent, rebuilt only when it changed.
PPC_FUNC(Engine_UpdateView) {
  const double x = ctx.f1.f64, y = ctx.f2.f64;
  if (x == vela::LoadFloat(base, GA(mvd::kLastExtentX)) && y == vela::LoadFloat(base, GA(mvd::kLastExtentY))) return;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::Engine_UpdateView);
  vela::StoreFloat(base, GA(mvd::kLastExtentX), float(x));
  vela::StoreFloat(base, GA(mvd::kLastExtentY), float(y));
  const bool popped = mvd::PopCurrent(call, base);
  const uint32_t view = mvd::MainView(base);
  vela::StoreFloat(base, view + mvd::kViewExtentX, float(x));
  vela::StoreFloat(base, view + mvd::kViewExtentY, float(y));
  call(addr::View_Update, {view});
  if (popped) call(addr::RenderViewStack_Push, {mvd::MainView(base)});
  vela::StoreFloat(base, GA(mvd::kExtentX), float(x));
  vela::StoreFloat(base, GA(mvd::kExtentY), float(y));
}

PPC_FUNC(Engine_RestoreViewSize) {
  Caller call(ctx, base, addr::Engine_RestoreViewSize);
  ctx.f1.f64 = vela::LoadFloat(base, GA(mvd::kDefaultExtentX));
  ctx.f2.f64 = vela::LoadFloat(base, GA(mvd::kDefaultExtentY));
  call.Tail(addr::Engine_UpdateView);
}

// View_SetProjection(view, angle, aspect): the angle, the aspect and the projection terms derived from them.
PPC_FUNC(View_SetProjection) {
  const uint32_t view = ctx.r3.u32;
  const double angle = ctx.f1.f64, aspect = ctx.f2.f64;
  vela::StoreFloat(base, view + mvd::kAngle, float(angle));
  vela::StoreFloat(base, view + mvd::kAspect, float(aspect));
  const double half = MulS(MulS(angle, mvd::Const(base, mvd::kAngleFactor)), mvd::Const(base, mvd::kTanFactor));
  const float t = float(std::tan(half));
  vela::StoreFloat(base, view + mvd::kTan, t);
  vela::StoreFloat(base, view + mvd::kTanAspect, float(MulS(t, aspect)));
  mvd::CopyBytes(base, view + mvd::kViewUnit, GA(mvd::kOneVector), 16);
}

// MainView_SetFieldOfView(angle): the main view's projection from the angle and the display's aspect; a
// display without height leaves the projection as it was.
PPC_FUNC(MainView_SetFieldOfView) {
  const double angle = ctx.f1.f64;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::MainView_SetFieldOfView);
  const bool popped = mvd::PopCurrent(call, base);
  const int32_t height = int32_t(call(addr::Render_GetViewportHeight));
  if (height >= 1) {
    const int32_t width = int32_t(call(addr::Render_GetViewportWidth));
    call(addr::Display_GetPixelAspect);
    const double factor = call.F1();
    const double aspect = MulS(DivS(double(float(width)), double(float(height))), factor);
    const uint32_t view = mvd::MainView(base);
    call(addr::View_SetProjection, {view}, {MulS(angle, mvd::Const(base, mvd::kFovScale)), aspect});
    call(addr::View_Update, {mvd::MainView(base)});
  }
  if (popped) call(addr::RenderViewStack_Push, {mvd::MainView(base)});
}

// MainView_FrameUpdate: the field of view from the setting, then the engine camera applied to the main view.
PPC_FUNC(MainView_FrameUpdate) {
  StackFrame<0x60> frame(ctx, base, mvd::kRows);
  Caller call(ctx, base, addr::MainView_FrameUpdate);
  const double fov = MulS(vela::LoadFloat(base, GA(mvd::kFieldOfView)), mvd::Const(base, mvd::kFovSetting));
  ctx.f1.f64 = fov;
  call(addr::MainView_SetFieldOfView);
  const uint32_t camera = call(addr::Engine_GetCamera);
  const uint32_t local = frame.Local(0);
  mvd::CopyBytes(base, local, camera, mvd::kRows);
  call(addr::MainView_ApplyCamera, {GA(mvd::kFrameState), local, mvd::MainView(base)});
}

// MainView_ApplyCamera(_, camera, view): the plain camera builder, or the shaken one while a shaken camera
// is requested.
PPC_FUNC(MainView_ApplyCamera) {
  const uint32_t camera = ctx.r4.u32, view = ctx.r5.u32;
  Caller call(ctx, base, addr::MainView_ApplyCamera);
  if (vela::Load32(base, GA(mvd::kShakenCameraRequest)) == 0) {
    call.Tail(addr::View_SetFromCameraPlain, {view, camera});
  } else {
    call.Tail(addr::View_SetFromCamera, {view, camera, 1});
  }
}

// View_SetFromCamera(view, camera, shake): the view rows from the camera's rows 0, 2, 2 and 3 (the first
// masked), its position shaken by up to the amplitude when asked, rebuilt into a basis.
PPC_FUNC(View_SetFromCamera) {
  const uint32_t view = ctx.r3.u32, camera = ctx.r4.u32, shake = ctx.r5.u32;
  StackFrame<0x60> frame(ctx, base, mvd::kRows + 16);
  Caller call(ctx, base, addr::View_SetFromCamera);
  const uint32_t work = frame.Local(0);
  const uint32_t random = frame.Local(mvd::kRows);
  const uint32_t mask = GA(mvd::kRowMask);
  mvd::XorRow(base, work, camera, mask);
  mvd::CopyBytes(base, work + 16, camera + 32, 16);
  mvd::CopyBytes(base, work + 32, camera + 32, 16);
  mvd::CopyBytes(base, work + 48, camera + 48, 16);
  const double amplitude = vela::LoadFloat(base, GA(mvd::kShakeAmplitude));
  if (shake != 0 && mvd::Const(base, mvd::kZero) < amplitude) {
    const double b = MulS(amplitude, mvd::Const(base, mvd::kAngleFactor));
    ctx.f2.f64 = b;
    call(addr::Vec_RandomInRange, {random}, {-b});
    const Vec4 offset = LoadVec(base, random);
    Vec4 position = LoadVec(base, work + 48);
    for (int i = 0; i < 4; ++i) position.e[i] = VectorOp(position.e[i], offset.e[i], [](float p, float q) { return p + q; });
    StoreVec(base, work + 48, position);
  }
  call(addr::Matrix_RebuildBasis, {work});
  mvd::XorRow(base, view, work, mask);
  mvd::CopyBytes(base, view + 16, work + 16, 16);
  mvd::XorRow(base, view + 32, work + 32, mask);
  mvd::CopyBytes(base, view + 48, work + 48, 16);
  call(addr::View_Update, {view});
}

// Scene_BeginCamera(_, camera): the camera becomes the engine camera and the main view's, the main view is
// made current, and 3D drawing starts with depth test and write, alpha blending and the default culling.
PPC_FUNC(Scene_BeginCamera) {
  const uint32_t camera = ctx.r4.u32;
  StackFrame<0x60> frame(ctx, base, 0);
  Caller call(ctx, base, addr::Scene_BeginCamera);
  mvd::CopyBytes(base, GA(mvd::kEngineCamera), camera, mvd::kRows);
  call(addr::MainView_ApplyCamera, {ctx.r3.u64, GA(mvd::kEngineCamera), mvd::MainView(base)});
  mvd::PopCurrent(call, base);
  call(addr::RenderViewStack_Push, {mvd::MainView(base)});
  call(addr::Render_EnableDepthTest);
  call(addr::Render_EnableDepthWrite);
  call(addr::Render_SetBlendAlpha);
  call(addr::Render_SetCullDefault);
}

// Vec_RandomInRange(out, f1, f2): each component between f2 and f1. The random vector's fourth component is
// 0, so the fourth component of the result is f2.
PPC_FUNC(Vec_RandomInRange) {
  const uint32_t out = ctx.r3.u32;
  const float high = float(ctx.f1.f64), low = float(ctx.f2.f64);
  StackFrame<0x60> frame(ctx, base, 16);
  Caller call(ctx, base, addr::Vec_RandomInRange);
  const uint32_t random = frame.Local(0);
  call(addr::Random_RangeB, {random});
  const Vec4 r = LoadVec(base, random);
  const float span = VectorOp(high, low, [](float a, float b) { return a - b; });
  Vec4 result;
  for (int i = 0; i < 4; ++i) result.e[i] = VectorMadd(span, r.e[i], low);
  StoreVec(base, out, result);
}

PPC_FUNC(Engine_GetCamera) { ctx.r3.u64 = GA(mvd::kEngineCamera); }
PPC_FUNC(GetEngineGlobal8480BAC0) { ctx.r3.u64 = GA(mvd::kScriptRows); }

}  // namespace guest
