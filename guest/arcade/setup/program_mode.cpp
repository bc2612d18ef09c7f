// The arcade program's top-level mode word: entering the program, the mode steps that set or advance
// the word, and the fixed text page.
#include "guest/arcade/fight/dispatch.h"
#include "guest/arcade/setup/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace program_mode_detail {

// Keeps the program's top-level mode as one 16-bit word in guest memory. Entering clears the video
// RAM and resets the windows before it picks mode 1 or 8, and the small steps then store a fixed
// mode or add one to the word. Restarting stores 0 and sets the task's continuation to the boot
// routine. The text page neither reads nor changes the mode.
inline constexpr uint32_t kMode = 0x83CA6D44u, kModeOneWord = 0x83CA6D50u, kChooseMode8 = 0x83CA2973u;
inline constexpr uint16_t kEnteredMode = 1, kEnteredAltMode = 8;

// The text page: eleven records of x, y, colour, two unread bytes and the text's address.
inline constexpr uint32_t kPage = 0x83A2D7D8u, kPageRecords = 11, kPageRecordSize = 12;
inline constexpr uint32_t kPageX = 0, kPageY = 2, kPageColour = 4, kPageText = 8;
inline constexpr uint32_t kPageScale = 0x82006844u;

inline void SetMode(uint8_t* base, uint16_t mode) { vela::Store16(base, GA(kMode), mode); }

}  // namespace program_mode_detail

PPC_FUNC(ArcadeMode_Enter) {
  using namespace program_mode_detail;
  Caller call(ctx, base, addr::ArcadeMode_Enter);
  StackFrame<0x60> frame(ctx, base);
  call(addr::Arcade_ClearVideoRam);
  call(addr::NativeSvc_ResetWindows);
  // Mode 8 returns here, so the one word, the presentation reset and the text set-up belong to
  // mode 1 alone.
  if (vela::Load8(base, GA(kChooseMode8)) != 0) {
    SetMode(base, kEnteredAltMode);
    return;
  }
  SetMode(base, kEnteredMode);
  vela::Store16(base, GA(kModeOneWord), 1);
  call(addr::NativeSvc_ResetPresentation);
  call(addr::ArcadeText_SetupOnce);
}

PPC_FUNC(ArcadeMode_RunNativeStep) { arcade::Forward(ctx, base, addr::ArcadeMode_RunNativeStep, addr::NativeSvc_RunSlotScreen); }

PPC_FUNC(ArcadeMode_Set6) { program_mode_detail::SetMode(base, 6); }

PPC_FUNC(ArcadeMode_Set7) { program_mode_detail::SetMode(base, 7); }

PPC_FUNC(ArcadeMode_Restart) {
  Caller call(ctx, base, addr::ArcadeMode_Restart);
  StackFrame<0x60> frame(ctx, base);
  program_mode_detail::SetMode(base, 0);
  call(addr::Task_SetContinuation, {GA(addr::ArcadeBoot_Run)});
}

PPC_FUNC(ArcadeMode_DrawTextPage) {
  using namespace program_mode_detail;
  Caller call(ctx, base, addr::ArcadeMode_DrawTextPage);
  StackFrame<0x60> frame(ctx, base);
  call(addr::ArcadeFloatTable_Get, {0});
  for (uint32_t i = 0; i < kPageRecords; ++i) {
    const uint32_t record = GA(kPage) + kPageRecordSize * i;
    // The draw takes its arguments in registers, which a call may overwrite, so all five are
    // loaded again for each record.
    ctx.r7.u64 = vela::Load32(base, record + kPageText);
    ctx.r6.u64 = vela::Load16(base, record + kPageColour);
    ctx.f3.f64 = vela::LoadFloat(base, GA(kPageScale));
    // Coordinates are signed words: 0xFFF0 becomes -16.0, not 65520.0.
    ctx.f2.f64 = double(float(int16_t(vela::Load16(base, record + kPageY))));
    ctx.f1.f64 = double(float(int16_t(vela::Load16(base, record + kPageX))));
    call(addr::ArcadeText_Draw);
  }
  call(addr::ArcadeFloatTable_Get, {0});
  call(addr::ArcadeData_Initialize);
}

PPC_FUNC(ArcadeMode_Advance) {
  using namespace program_mode_detail;
  // The sum is cut to 16 bits, so 1 becomes 2 and 0xFFFF becomes 0.
  vela::Store16(base, GA(kMode), uint16_t(vela::Load16(base, GA(kMode)) + 1));
}

}  // namespace guest
