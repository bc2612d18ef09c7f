// One displayed frame of the game's screens (notifications, lobby, the camera passes of the UI scene, the
// full-screen 2D pass, the boot logos, the UI root, present), and the tick and UI frame wrappers.
#include <cstddef>
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/screen_frame/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace screen_frame_detail {

constexpr uint32_t kFrameTimeTimer = 0x83E38128u;
constexpr uint32_t kShortestStep = 0x82000AA0u, kLongestStep = 0x82000D08u;
constexpr uint32_t kStepTime = 0x820084A4u;
constexpr uint32_t kUnit = 0x82000A30u;  // depth clear value and camera scale
constexpr uint32_t kScreenWidth = 0x82000EA0u, kScreenHeight = 0x82000E9Cu;
constexpr uint32_t kFirstViewSize[] = {0x8200D574u, 0x8200D578u};
constexpr uint32_t kSecondViewSize[] = {0x82000E1Cu, 0x82000C3Cu};
constexpr uint32_t kModeHandler = 0x83C1A820u;
constexpr uint32_t kPresentation = 0x83A2130Cu;  // 1 while this frame draws the boot logos
constexpr uint32_t kPassAGates[] = {0x83A2127Du, 0x83E09DB0u};
constexpr uint32_t kPassADrawGate = 0x83A3876Cu;
constexpr uint32_t kMatrixA = 0x83E38210u, kMatrixB = 0x83E381D0u;
constexpr uint32_t kStaticGuard = 0x83E38250u;
constexpr uint32_t kCurrentView = 0x8480BC90u;
constexpr uint32_t kViewSnapshot = 0x8481A370u;
constexpr uint32_t kUiFrame = 0x847FAFB8u, kScreenPass = 0x847FB108u, kJobObject = 0x847CBFB0u;
constexpr uint32_t kUiInput = 0x8480BD80u;
constexpr uint32_t kClearDepth = 4, kClearColour = 0xFF000000u;

// The frame's working vectors and its local matrix, in the locals of its stack frame.
constexpr uint32_t kLocalMatrix = 0x00, kVectorA = 0x40, kVectorB = 0x50, kRowOne = 0x60, kRowTwo = 0x70;
constexpr uint32_t kScale = 0x80, kLocalsSize = 0x90;

// A call whose only arguments are floats (f1 onward).
template <size_t N>
void CallWithFloats(vela::PPCContext& ctx, Caller& call, uint32_t target, const double (&floats)[N]) {
  for (size_t i = 0; i < N; ++i) ctx.fpr(1 + int(i)).f64 = floats[i];
  call(target);
}

float FloatAt(uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }
uint32_t WordAt(uint8_t* base, uint32_t address) { return vela::Load32(base, GA(address)); }

// The default camera with its row 1 from the DB60 constant and row 2 from the first floats of the stored
// vector, the DB10 vector and the stored vector again. The working vector's fourth float is not given by
// those: it starts at 0, so row 2 ends in 0.
void BuildMatrix(Caller& call, uint8_t* base, const StackFrame<0x60>& frame, uint32_t matrix) {
  const uint32_t local = frame.Local(kLocalMatrix), a = frame.Local(kVectorA), b = frame.Local(kVectorB);
  const uint32_t row_one = frame.Local(kRowOne), row_two = frame.Local(kRowTwo);
  call(addr::Matrix_LoadDefault, {local});
  call(addr::Mat4_Copy, {GA(matrix), local});
  call(addr::Vec_SetConstDB60, {row_one});
  call(addr::Vec4Copy, {GA(matrix + 0x10), row_one});
  call(addr::Vec_StoreVector, {a});
  call(addr::Vec_SetConstDB10, {b});
  for (uint32_t i = 0; i < 16; i += 4) vela::Store32(base, row_two + i, 0);
  call(addr::Vec3_SetFromPointers, {row_two, a, b, a});
  call(addr::Vec4Copy, {GA(matrix + 0x20), row_two});
}

// The camera pass of the UI scene through the current view; pass B also keeps a copy of the whole view.
// The scale vector's fourth float is left to this routine: it is the unit too, so all four columns scale
// alike (by 1 with the game's constants).
void CameraPass(vela::PPCContext& ctx, Caller& call, uint8_t* base, const StackFrame<0x60>& frame, uint32_t matrix, bool keep_view) {
  const double unit = double(FloatAt(base, kUnit));
  const uint32_t scale = frame.Local(kScale);
  vela::StoreFloat(base, scale + 12, float(unit));
  call(addr::Vec3Set, {scale}, {unit, unit, unit});
  call(addr::Mat4_ScaleColumns, {GA(matrix), scale});
  const uint32_t view = WordAt(base, kCurrentView);
  call(addr::Mat4_Copy, {view, GA(matrix)});
  call(addr::RenderViewStack_Push, {view});
  for (const auto& size : {kFirstViewSize, kSecondViewSize}) {
    CallWithFloats(ctx, call, addr::Engine_UpdateView, {double(FloatAt(base, size[0])), double(FloatAt(base, size[1]))});
  }
  if (keep_view) call(addr::View_CopyRecord, {GA(kViewSnapshot), view});
  call(addr::Render_Clear, {kClearDepth, kClearColour, 0}, {unit});
  call(addr::UI_RenderFrame, {GA(kUiFrame)});
  call(addr::ParticleBatch_Reset, {GA(kUiFrame)});
  call(addr::ScreenPass_Render, {GA(kScreenPass)});
  call(addr::RenderViewStack_Pop, {view});
}

void SetGuardBit(uint8_t* base, uint32_t bit) {
  const uint32_t guard = GA(kStaticGuard);
  vela::Store32(base, guard, vela::Load32(base, guard) | bit);
}

void Overlay(vela::PPCContext& ctx, Caller& call, uint8_t* base) {
  const double width = double(FloatAt(base, kScreenWidth)), height = double(FloatAt(base, kScreenHeight));
  CallWithFloats(ctx, call, addr::OverlayPass_Render, {width, height});
}

bool FrameOpen(Caller& call) { return call(addr::Display_GetModeFlag) != 0; }

}  // namespace screen_frame_detail

PPC_FUNC(ScreenFrame_Render) {
  using namespace screen_frame_detail;
  Caller call(ctx, base, addr::ScreenFrame_Render);
  StackFrame<0x60> frame(ctx, base, kLocalsSize);
  if (!FrameOpen(call)) return;

  call(addr::Timer_LapSeconds, {GA(kFrameTimeTimer)});
  float step = float(ctx.f1.f64);
  const float shortest = FloatAt(base, kShortestStep), longest = FloatAt(base, kLongestStep);
  if (shortest > step) {
    step = shortest;
  } else if (step > longest) {
    step = longest;
  }
  CallWithFloats(ctx, call, addr::NotificationPump, {double(step)});

  const double step_time = double(FloatAt(base, kStepTime));
  CallWithFloats(ctx, call, addr::GameFrame_PreUpdate, {step_time});
  ctx.r4.u64 = 1;
  CallWithFloats(ctx, call, addr::GameLobby_Update, {step_time});

  const bool mode_handler = WordAt(base, kModeHandler) != 0;
  if (mode_handler && vela::Load8(base, GA(kPassAGates[0])) != 0 && vela::Load8(base, GA(kPassAGates[1])) != 0) {
    SetGuardBit(base, 1);
    BuildMatrix(call, base, frame, kMatrixA);
    if (vela::Load8(base, GA(kPassADrawGate)) != 0) CameraPass(ctx, call, base, frame, kMatrixA, false);
  }

  Overlay(ctx, call, base);
  if (WordAt(base, kPresentation) == 1) call(addr::BootLogo_Update);
  if (mode_handler) {
    Overlay(ctx, call, base);
    call(addr::FightArea_Layout);
  }

  call(addr::Render_EnableDepthTest);
  const uint32_t root = call(addr::GetGameGlobal847FAF4C);
  call(addr::UiInput_Dispatch, {root}, {step_time});
  call(addr::UIRoot_DrawStack, {root});
  call(addr::UiRoot_DrawOverlay, {root});
  call(addr::Render_DisableDepthTest);

  if (!mode_handler) {
    call(addr::FrameUpdate_RunOnUIThread, {GA(kUiFrame)}, {step_time});
    call(addr::JobQueue_Tick, {GA(kJobObject)}, {step_time});
    SetGuardBit(base, 2);
    BuildMatrix(call, base, frame, kMatrixB);
    CameraPass(ctx, call, base, frame, kMatrixB, true);
  }

  call(addr::Display_Present);
  call(addr::RunFrameCallbacks);
  if (call(addr::Engine_GetStateWord) != 0) call(addr::Game_RelaunchTitle);
}

// One game tick and one presented frame, in whichever order leaves a frame open for the next.
PPC_FUNC(TickFrame_Run) {
  using namespace screen_frame_detail;
  Caller call(ctx, base, addr::TickFrame_Run);
  StackFrame<0x60> frame(ctx, base);
  if (FrameOpen(call)) {
    call(addr::ScreenFrame_Render);
    call(addr::GameTick);
  } else {
    call(addr::GameTick);
    call(addr::ScreenFrame_Render);
  }
}

// One whole UI frame: the open frame is presented first, then the game and its screen are updated and the
// frame the tick began is presented.
PPC_FUNC(UiFrame_Run) {
  using namespace screen_frame_detail;
  Caller call(ctx, base, addr::UiFrame_Run);
  StackFrame<0x60> frame(ctx, base);
  if (FrameOpen(call)) call(addr::ScreenFrame_Render);
  call(addr::GameTick);
  call(addr::InputState_Update);
  call(addr::ScriptEventQueues_Commit, {WordAt(base, kUiInput)});
  ctx.r4.u64 = 0;
  CallWithFloats(ctx, call, addr::GameUI_Update, {double(FloatAt(base, kStepTime))});
  call(addr::UIObject_SetWordsB, {WordAt(base, kUiInput)});
  call(addr::ScreenFrame_Render);
}

}  // namespace guest
