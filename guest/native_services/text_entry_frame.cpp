// The text-entry window's frame: the pads and the keyboard report read, the handlers run, the display text
// rebuilt and the window drawn, until the entry ends; and the keyboard report scan (held key and the keys
// new since the last report).
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/native_services/routines.h"
#include "guest/native_services/text_entry.h"
#include "guest/native_services/text_entry_text.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace native_services_text_entry_frame {

using namespace native_services_text_entry;

constexpr uint32_t kGlyphValueText = 1, kGlyphValueDefault = 0, kShortFieldColour = 15;
constexpr uint32_t kReportKeys = 2;
constexpr uint8_t kRolloverCode = 1;

// The first frame in pad mode: the selection back on the top-left key, no key shown pressed, romaji off.
void EnterPadMode(Caller& call, uint8_t* base) {
  call(addr::NativeSvc_PlaySound244);
  Set8(base, kGridPreviousColumn, 0);
  Set8(base, kGridColumn, Get8(base, kGridPreviousColumn));
  Set8(base, kGridPreviousRow, 0);
  Set8(base, kGridRow, Get8(base, kGridPreviousRow));
  Set8(base, kGridPreviousSelected, 0);
  Set8(base, kGridSelected, Get8(base, kGridPreviousSelected));
  Set8(base, kGridPressed, kNoPressedKey);
  Set8(base, kGridPressFrames, 0);
  if ((Mode(base) & kModeRomaji) != 0) {
    SetMode(base, uint16_t(Mode(base) & ~kModeRomaji));
    Set8(base, kKanaRomaji, 0);
  }
  call(addr::TextEntry_ApplyMode);
}

// The bytes still being composed: one per cell of the composition, two for a wide one.
void CountComposedBytes(Caller& call, uint8_t* base) {
  uint32_t n = 0;
  int32_t i = int32_t(call(addr::TextEntry_FindFirstChar));
  if (i >= 0) {
    const int32_t count = Get16(base, kCount);
    for (; i < count && !IsCommitted(CellFlags(base, i)); ++i) n += IsWide(CellFlags(base, i)) ? 2 : 1;
  }
  Set8(base, kComposedBytes, n);
}

}  // namespace native_services_text_entry_frame

// No arguments: one frame of the open window. Result 0 while the entry goes on, else the handler's result
// (1 confirmed, -1 cancelled; a confirmed entry that leaves an empty text counts as cancelled). The frame
// that ends the entry draws nothing and closes the window.
PPC_FUNC(TextEntry_Update) {
  using namespace native_services_text_entry;
  using namespace native_services_text_entry_frame;
  Caller call(ctx, base, addr::TextEntry_Update);
  call(addr::ArcadeFloatTable_Get, {kGlyphValueText});
  int32_t result = 0;
  if (Get8(base, kPadMode) == 0 && (call(addr::TextEntry_ReadPadButtons, {kBothPads}) & kPadButtonMask) != 0) {
    Set8(base, kPadMode, 1);
  }
  const uint32_t report = vela::Load32(base, GA(kKeyboardReportPointer));
  if (report != 0) result = int32_t(call(addr::TextEntry_ScanKeyReport, {report}));
  if (Get8(base, kPadMode) != 0) {
    if (Get8(base, kPreviousPadMode) != 0) {
      result = int32_t(call(addr::SoftKeyboard_HandlePad));
    } else {
      EnterPadMode(call, base);
    }
  }
  Set8(base, kPreviousPadMode, Get8(base, kPadMode));
  CountComposedBytes(call, base);
  call(addr::TextEntry_EditBuffer, {GA(kBuffer), GA(kDisplayText), 1});
  if (result == 0) {
    if ((Mode(base) & kModeShortField) != 0) {
      QueueFieldText(ctx, call, base, kShortFieldColour);
    } else {
      call(addr::TextEntry_DrawText);
    }
  } else {
    const uint32_t destination = vela::Load32(base, GA(kResultText));
    if (destination != 0 && result > 0) {
      call(addr::TextEntry_EditBuffer, {GA(kBuffer), destination, 0});
      if (vela::Load8(base, destination) == 0) result = kCancelled;
    }
  }
  if (result == 0) call(addr::TextEntry_DrawWindow);
  call(addr::ArcadeFloatTable_Get, {kGlyphValueDefault});
  if (result != 0) {
    Set8(base, kWindowOpen, 0);
    Set8(base, kAlternatePads, 0);
  }
  ctx.r3.u64 = uint64_t(int64_t(result));
}

// r3 = the keyboard report: counts how long its first key has been held, lists the keys not in the last
// report (the rollover code always counts as new), runs the keyboard handler and keeps the report's keys.
PPC_FUNC(TextEntry_ScanKeyReport) {
  using namespace native_services_text_entry;
  using namespace native_services_text_entry_frame;
  Caller call(ctx, base, addr::TextEntry_ScanKeyReport);
  const uint32_t report = ctx.r3.u32, keys = report + kReportKeys;
  const uint8_t previous_first = Get8(base, kPreviousKeys);
  const bool held = vela::Load8(base, keys) == previous_first && previous_first != 0;
  Set16(base, kHoldFrames, held ? Get16(base, kHoldFrames) + 1 : 0);
  uint32_t n = 0;
  for (uint32_t i = 0; i < kKeySlots; ++i) {
    Set8(base, kNewKeys + i, 0);
    const uint8_t k = vela::Load8(base, keys + i);
    bool found = false;
    for (uint32_t j = 0; j < kKeySlots && !found; ++j) found = Get8(base, kPreviousKeys + j) == k && k != kRolloverCode;
    if (!found) Set8(base, kNewKeys + n++, k);
  }
  const int32_t result = int32_t(call(addr::TextEntry_HandleKeyboard, {report}));
  for (uint32_t i = 0; i < kKeySlots; ++i) Set8(base, kPreviousKeys + i, vela::Load8(base, keys + i));
  ctx.r3.u64 = uint64_t(int64_t(result));
}

}  // namespace guest
