// Services around the engine frame: the display hold, blank frames, the view copy, the exit request, the
// engine-started storage-device selection and the frame record reset.
#include "guest/engine/frame/frame_common.h"
#include "guest/engine/frame/routines.h"

namespace guest {

namespace frame_services_detail {

constexpr uint32_t kStringTableGetText = ::guest::addr::StringTable_GetText;
constexpr uint32_t kStorageDeviceSelectStart = ::guest::addr::StorageDevice_SelectStart;
constexpr uint32_t kExitMessageLimit = 127;

}  // namespace frame_services_detail

namespace fsd = frame_services_detail;

// DisplayHold_Update: brings the display-hold mode to the requested one. Entering the hold opens a frame that
// stays open; leaving it clears and presents that frame and three blank ones.
PPC_FUNC(DisplayHold_Update) {
  constexpr uint32_t self = addr::DisplayHold_Update;
  const uint32_t request = vela::Load32(base, GA(frm::kDisplayHoldRequest));
  if (request == vela::Load32(base, GA(frm::kDisplayHoldMode))) return;
  StackFrame<0x60> frame(ctx, base, 0);
  if (request == 1) {
    CallA(ctx, base, eng::kDebugOutputSink, self);
    CallA(ctx, base, eng::kDebugOutputSink, self);
    CallA(ctx, base, frm::kDisplayBeginFrame, self);
  } else {
    frm::ClearAll(ctx, base, vela::LoadFloat(base, GA(frm::kUnitDepth)), self);
    CallA(ctx, base, frm::kDisplayPresent, self);
    CallA(ctx, base, addr::Display_PresentBlankFrames, self);
  }
  vela::Store32(base, GA(frm::kDisplayHoldMode), request);
}

// Display_PresentBlankFrames: presents an open frame cleared, then three blank frames, and opens a new frame
// again when one was open on entry.
PPC_FUNC(Display_PresentBlankFrames) {
  constexpr uint32_t self = addr::Display_PresentBlankFrames;
  StackFrame<0x60> frame(ctx, base, 0);
  CallA(ctx, base, frm::kDisplayGetModeFlag, self);
  const bool open = ctx.r3.u32 != 0;
  const float depth = vela::LoadFloat(base, GA(frm::kUnitDepth));
  if (open) {
    frm::ClearAll(ctx, base, depth, self);
    CallA(ctx, base, frm::kDisplayPresent, self);
    CallA(ctx, base, eng::kDebugOutputSink, self);
    CallA(ctx, base, eng::kDebugOutputSink, self);
  }
  for (int i = 0; i < 3; ++i) {
    CallA(ctx, base, frm::kDisplayBeginFrame, self);
    frm::ClearAll(ctx, base, depth, self);
    CallA(ctx, base, frm::kDisplayPresent, self);
  }
  if (open) CallA(ctx, base, frm::kDisplayBeginFrame, self);
}

// View_Copy(destination, source): the 528-byte view record except its word at +508.
PPC_FUNC(View_Copy) {
  const uint32_t dst = ctx.r3.u32;
  const uint32_t src = ctx.r4.u32;
  vela::GuestCopy(base, dst, src, 480);
  for (uint32_t offset = 480; offset < 508; offset += 4) {
    vela::Store32(base, dst + offset, vela::Load32(base, src + offset));
  }
  vela::GuestCopy(base, dst + 512, src + 512, 16);
}

// Engine_RequestExit(text or null): keeps at most 127 characters of the text as the exit message and asks
// the run loop to end.
PPC_FUNC(Engine_RequestExit) {
  const uint32_t text = ctx.r3.u32;
  const uint32_t message = GA(frm::kExitMessage);
  if (text != 0) {
    // A bounded string copy: the rest of the 127 bytes is filled with NULs.
    const uint32_t length = eng::GuestStrLen(base, text, fsd::kExitMessageLimit);
    vela::GuestCopy(base, message, text, length);
    vela::GuestFill(base, message + length, 0, fsd::kExitMessageLimit - length);
    vela::Store8(base, message + fsd::kExitMessageLimit, 0);
  } else {
    vela::Store8(base, message, 0);
  }
  vela::Store8(base, GA(frm::kExitRequested), 1);
}

// Native_ExitWithText(string-table index): exits with that text of the current language.
PPC_FUNC(Native_ExitWithText) {
  Caller call(ctx, base, addr::Native_ExitWithText);
  call(fsd::kStringTableGetText);
  call.Tail(addr::Engine_RequestExit);
}

// DeviceSelect_Start(r3, r4): marks the selection as the engine's and shows the storage-device selector.
PPC_FUNC(DeviceSelect_Start) {
  vela::Store8(base, GA(frm::kDeviceSelectPending), 1);
  TailA(ctx, base, fsd::kStorageDeviceSelectStart);
}

// FrameRecord_Reset(record): byte +240 = 0, byte +241 = 1, word +168 = 0.
PPC_FUNC(FrameRecord_Reset) {
  const uint32_t record = ctx.r3.u32;
  vela::Store8(base, record + 240, 0);
  vela::Store8(base, record + 241, 1);
  vela::Store32(base, record + 168, 0);
}

}  // namespace guest
