// The fight frame: the speed control's catch-up decision, the per-frame engine services and the fight scene on
// a drawn step, the arcade program's frame services unless a network match takes them over, the fade
// handshake, the screen fade, and the present and game tick that close a drawn frame.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/engine/frame/routines.h"
#include "guest/engine/ui/routines.h"
#include "guest/platform/render/routines.h"
#include "guest/platform/services/routines.h"
#include "guest/startup/boot/routines.h"
#include "guest/startup/frame/fight_frame.h"
#include "guest/startup/frame/routines.h"
#include "guest/startup/netplay/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace fight_frame_detail {

// The timer and kStepCount are restarted together wherever this code resets them, since the
// expected number of steps is worked out from the time on this timer.
constexpr uint32_t kSpeedTimer = 0x83E37FC8u;  // EngineTimer
constexpr uint32_t kStepCount = 0x83E37F5Cu;
// Catch-up steps taken in a row, compared with the limit of 2 or 3.
constexpr uint32_t kCatchUpRun = 0x83E38258u;
constexpr uint32_t kCatchUpStep = 0x83E3825Cu;  // byte
constexpr uint32_t kElapsedStore = 0x83E38254u;  // float
// The same byte that Input_IsBlocked reads as the release of a block request.
constexpr uint32_t kTimingTestOff = 0x83E37F7Du;  // byte

constexpr uint32_t kWorkRamWord = 0x83E09CC0u;
constexpr uint32_t kSpeed = 0x504, kExtraSteps = 0x50C, kExtraVeto = 0x3A4;  // work RAM
constexpr uint32_t kFadeAsk = 0x667, kFadeAskToo = 0x666, kFadeAnswer = 0x680;

constexpr uint32_t kRateFactorF = 0x8200D57Cu;
constexpr uint32_t kSpeedDivisorF = 0x82000CE0u;
constexpr uint32_t kTimerFloorF = 0x82008E6Cu;
constexpr uint32_t kFrameStepF = 0x820084A4u;
constexpr uint32_t kAreaWidthF = 0x82000EA0u, kAreaHeightF = 0x82000E9Cu;

constexpr uint32_t kGameMode = 0x83CA294Fu;  // byte; 3 = online match
constexpr uint8_t kOnlineMatch = 3;
constexpr uint32_t kOnlinePadBytes[] = {0x83E37F7Eu, 0x83CA6D65u};
constexpr uint32_t kModeHandler = 0x83C1A820u;
constexpr uint32_t kPresentationWord = 0x83A2130Cu;
constexpr uint32_t kUiActive = 0x83E37F57u;
constexpr uint32_t kPadLatchOff = 0x83C9FFCBu;
constexpr uint32_t kSideRoutinesOn = 0x83C19C28u;
constexpr uint32_t kDelayTimerA = 0x83C132D2u, kDelayTimerB = 0x83C13314u;
constexpr uint32_t kFadeLevel = 0x83C132D0u;  // word: 0 clear, 0x00FF fully dark
constexpr uint16_t kFullyDark = 0x00FF;
constexpr uint32_t kStepDoneByte = 0x83CA6CAEu;
constexpr uint32_t kArcA5 = 0x83CD52DCu;
constexpr uint32_t kCurrentTask = 0x83A2DA2Cu, kFramePumpTask = 0x83C13DF0u;

constexpr uint32_t kUiFrameUpdate = 0x847FAFB8u, kGameFrameUpdate = 0x83E37FD8u, kJobQueue = 0x847CBFB0u;
constexpr uint32_t kUiObjectWord = 0x8480BD80u;

}  // namespace fight_frame_detail

// Settles kCatchUpStep first, then acts on it twice: a step with the byte at 1 skips the scene,
// the present and GameTick but still runs the arcade services. That is how the game gains time
// without drawing.
void fight_frame::RunFightFrame(vela::PPCContext& ctx, Caller& call, uint8_t* base, const CallSites& sites) {
  using namespace fight_frame_detail;
  const uint32_t kWishTestReturn = sites.wish_test_return, kTakeoverTestReturn = sites.takeover_test_return;
  const auto byte = [&](uint32_t a) { return vela::Load8(base, GA(a)); };
  const auto word = [&](uint32_t a) { return vela::Load32(base, GA(a)); };
  const auto put = [&](uint32_t a, uint32_t v) { vela::Store32(base, GA(a), v); };
  const auto put8 = [&](uint32_t a, uint8_t v) { vela::Store8(base, GA(a), v); };
  const auto f = [&](uint32_t a) { return double(vela::LoadFloat(base, GA(a))); };
  const auto blocked = [&] { return uint8_t(call(addr::Input_IsBlocked)) != 0; };
  // Passes the return address explicitly, because the callee answers by it. In the release image
  // the two tests return to FightFrame + 0x108 and + 0x3F0, so one answer must not be reused for
  // the other.
  const auto network = [&](uint32_t return_offset) {
    vela::Call(ctx, base, GACode(addr::NetMatch_IsRunning), sites.self + return_offset);
    return ctx.r3.u32 != 0;
  };
  const uint32_t ram = word(kWorkRamWord);

  // Speed measurement.
  call(addr::Timer_ElapsedSeconds, {GA(kSpeedTimer)});
  // Taken from f1 at once, before another call can overwrite the register.
  const double t = double(GetF(ctx.f1));
  const int16_t speed = int16_t(vela::Load16(base, ram + kSpeed));
  // The rate grows with speed + 32: speed 0 gives 32 and speed 8 gives 40, a rate 1.25 times as
  // high.
  const double rate = MulS(f(kRateFactorF), DivS(double(float(int32_t(speed) + 32)), f(kSpeedDivisorF)));
  const uint32_t expected = uint32_t(uint64_t(TruncToS64(MulS(t, rate))));

  // Catch-up wish and limit.
  bool want = vela::Load16(base, ram + kExtraSteps) != 0 && vela::Load8(base, ram + kExtraVeto) == 0;
  // With a limit of 2 the run goes 0, 1, 2 and the next frame is drawn and sets it back to 0, so
  // at most two steps go undrawn between drawn ones on this path.
  const int32_t limit = speed >= 9 ? 3 : 2;
  // In a network match the timer comparison is not used. The catch-up test comes after the
  // slow-down test and wins if both answer yes.
  if (network(kWishTestReturn)) {
    if (call(addr::NetMatch_SlowDownTest) != 0) {
      put(kStepCount, word(kStepCount) + 1);
      want = false;
    }
    if (call(addr::NetMatch_CatchUpTest) != 0) want = true;
  } else if (speed != 0 && word(kStepCount) < expected && byte(kTimingTestOff) == 0) {
    want = true;
  }

  // Decision.
  if (call(addr::NetMatch_Flag29) != 0) {
    put8(kCatchUpStep, 1);
  } else if (blocked()) {
    // Restarts the measurement, so the time spent blocked does not turn into steps to catch up
    // afterwards.
    put(kStepCount, 0);
    call(addr::Timer_LapSeconds, {GA(kSpeedTimer)});
    put8(kCatchUpStep, 0);
  } else if (!want || int32_t(word(kCatchUpRun)) >= limit) {
    put(kCatchUpRun, 0);
    put8(kCatchUpStep, 0);
  } else {
    put(kCatchUpRun, word(kCatchUpRun) + 1);
    // Gives up a debt of more than 60 steps instead of running it all off. With 100 steps counted,
    // 160 expected keeps the measurement and 161 restarts it.
    if (word(kStepCount) + 60 < expected || t < f(kTimerFloorF)) {
      put(kStepCount, 0);
      call(addr::Timer_LapSeconds, {GA(kSpeedTimer)});
    }
    put8(kCatchUpStep, 1);
    // GameTick reads the pads and updates the lobby on a drawn frame. It is skipped on this step,
    // so that work is done here.
    call(addr::GamePads_Read);
    call(addr::GameLobby_Update, {0, 2}, {f(kFrameStepF)});
    if (byte(kGameMode) == kOnlineMatch) {
      // The first of these bytes is what Input_IsBlocked returns in an online match, so the test
      // below sees only a block set after this point.
      for (uint32_t a : kOnlinePadBytes) put8(a, 0);
    } else {
      call(addr::PlayerPads_Assign);
    }
    call(addr::GameLobby_StepPlayers, {1});
    if (!blocked()) call(addr::PlayerPads_UpdateRepeat);
  }

  // Drawn step.
  if (byte(kCatchUpStep) == 0) {
    // A blocked frame is still drawn; only the updates stand still. They advance by the fixed
    // frame step, while the measured time is merely stored.
    if (!blocked()) {
      const double dt = f(kFrameStepF);
      vela::StoreFloat(base, GA(kElapsedStore), float(t));
      // Ends a release of the block request after one unblocked drawn step: if the request byte is
      // still set, Input_IsBlocked reports a block again when offline.
      put8(kTimingTestOff, 0);
      call(addr::FrameUpdate_RunOnUIThread, {GA(kUiFrameUpdate)}, {dt});
      call(addr::FrameUpdate_RunOnUIThread, {GA(kGameFrameUpdate)}, {dt});
      call(addr::JobQueue_Tick, {GA(kJobQueue)}, {dt});
    }
    // The width and height travel in f1 and f2, so no other call may come between these lines and
    // the render call.
    ctx.f1.f64 = f(kAreaWidthF);
    ctx.f2.f64 = f(kAreaHeightF);
    call(addr::OverlayPass_Render);  // the fight-area view set-up
    // Game_ReturnToFrontEnd sets this word to 10 and the mode handler to 0, after which neither
    // branch draws.
    if (word(kPresentationWord) == 1) {
      call(addr::BootLogo_Update);
    } else if (word(kModeHandler) != 0) {
      call(addr::FightScene_PrepareLayers);
      call(addr::FightScene_Draw);
    }
    if (byte(kUiActive) != 0) {
      call(addr::InputState_Update);
      call(addr::ScriptEventQueues_Commit, {word(kUiObjectWord)});
      call(addr::GameUI_Update, {0, 0}, {f(kFrameStepF)});
      call(addr::UIObject_SetWordsB, {word(kUiObjectWord)});
    }
  }

  // Arcade frame services.
  put8(kStepDoneByte, 0);
  put(kArcA5, ram);
  // Runs on drawn and undrawn steps alike. A block stops the tasks and timers but not the sound
  // commands; a network takeover stops both.
  if (!network(kTakeoverTestReturn)) {
    if (!blocked()) {
      if (byte(kPadLatchOff) == 0) call(addr::FightInput_Apply);
      if (byte(kSideRoutinesOn) != 0) call(addr::Fight_RunSideRoutines);
      if (byte(kDelayTimerA) != 0) call(addr::DelayTimerA_Tick);
      if (byte(kDelayTimerB) != 0) call(addr::DelayTimerB_Tick);
      put(kCurrentTask, GA(kFramePumpTask));
      call(addr::TaskQueue_StartNext);
      call(addr::FramePump_ServiceA);
      call(addr::FramePump_ServiceB);
      // The fade handshake, on the timer byte as the services left it.
      if (byte(kDelayTimerA) == 0 && vela::Load8(base, ram + kFadeAsk) != 0) {
        // Only the two end levels give an answer, 1 for dark and 0 for clear. A level between
        // them, such as 0x40, starts delay timer A and leaves the request standing, so it is
        // tested again once that timer is back at 0.
        const uint16_t fade = vela::Load16(base, GA(kFadeLevel));
        bool answered = true;
        if (fade == kFullyDark) {
          vela::Store16(base, ram + kFadeAnswer, 1);
        } else if (fade != 0) {
          put8(kDelayTimerA, 1);
          answered = false;
        } else {
          vela::Store16(base, ram + kFadeAnswer, 0);
        }
        if (answered) {
          vela::Store8(base, ram + kFadeAsk, 0);
          vela::Store8(base, ram + kFadeAskToo, 0);
        }
      }
    }
    call(addr::SoundCmd_Process);
  }
  call(addr::ScreenFade_Draw);
  // GameTick must come last: it opens and clears the next frame, so everything for this one has to
  // be drawn before it.
  if (byte(kCatchUpStep) == 0) {
    if (call(addr::Display_GetModeFlag) != 0) call(addr::ScreenFrame_Render);
    call(addr::GameTick);
  }
}

PPC_FUNC(FightFrame) {
  Caller call(ctx, base, addr::FightFrame);
  StackFrame<0x70> frame(ctx, base);
  fight_frame::RunFightFrame(ctx, call, base, fight_frame::kReleaseCallSites);
}

}  // namespace guest
