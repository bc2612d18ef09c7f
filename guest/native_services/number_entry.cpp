// The native menu's number entry: a two-item menu over a number of up to eight digits (edit it with the
// text-entry window, or take it), behind a fade from black and closed by a fade to black; beside it, every
// frame, the lines of the stored values and of the number being edited.
#include "guest/core/call.h"
#include "guest/core/scan_format.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"
#include "guest/native_services/tasks.h"
#include "guest/native_services/text_entry.h"

namespace guest {

namespace number_entry_detail {

// `NumberEntryState`: four signed 16-bit words.
constexpr uint32_t kState = 0x83CA28FCu, kCursor = 0x83CA28FEu, kResult = 0x83CA2900u, kCountdown = 0x83CA2902u;
// The number being edited, its text, and the three values of the first line (a half-word and two bytes).
constexpr uint32_t kNumber = 0x83C1A258u, kText = 0x83C1A268u, kTextSize = 10;
constexpr uint32_t kHeadValues = 0x83C1A25Cu, kHeadByte1 = 0x83C1A25Eu, kHeadByte2 = 0x83C1A25Fu;
// The value the entry edits and the two stored values shown beside it.
constexpr uint32_t kEdited = 0x83CA07BCu, kStoredFirst = 0x83CA07C0u, kStoredSecond = 0x83CA07C4u;
// Game data: the number's scan and print format, the line formats, the menu picture's opacity.
constexpr uint32_t kNumberFormat = 0x82003504u, kStoredFormat = 0x8200352Cu, kEditedFormat = 0x82007D9Cu;
constexpr uint32_t kHeadFormat = 0x82007DB0u, kPictureAlpha = 0x82000AD8u;

constexpr int16_t kStart = 0, kOpen = 1, kMenu = 2, kTaking = 3, kClosing = 4, kEditing = 5;
constexpr int16_t kTaken = 1, kCancelled = 2, kTakeFrames = 16;
constexpr int16_t kEditItem = 0, kTakeItem = 1, kLastItem = 1;
constexpr uint32_t kMenuPicture = 25, kMenuFrame = 26;
constexpr uint32_t kLargest = 99999999u, kTooLarge = 100000000u;
// The text-entry window's set-up: eight digits, typed in place, at the window's second position.
constexpr int16_t kDigits = 8;
constexpr uint16_t kRequestedModes = 0x0882, kPermittedModes = 0x08F2;
constexpr uint8_t kWindowPreset = 1;
constexpr uint32_t kBlack = 0xFF000000u, kFadeFrames = 10, kFadeIn = 0, kFadeOut = 1;
constexpr uint32_t kTextScale = 1, kDefaultScale = 0;
// The frame's locals: the window's parameter record, then the buffer a shown line is formatted into.
constexpr uint32_t kParamsLocal = 0, kLineLocal = 16, kLineSize = 64;

struct Entry {
  Caller& call;
  uint8_t* base;
  uint32_t locals;
  int16_t Get(uint32_t w) const { return int16_t(vela::Load16(base, GA(w))); }
  void Put(uint32_t w, int32_t v) const { vela::Store16(base, GA(w), uint16_t(v)); }
  uint32_t Number() const { return vela::Load32(base, GA(kNumber)); }
  void Fade(uint32_t direction) const { call(addr::ServiceRecord_Set, {kBlack, kFadeFrames, direction}); }
  bool FadeDone() const { return call(addr::ServiceRecord_GetWord12) == 0; }
};

void Open(const Entry& e) {
  e.call(addr::NativeObj_StartTask);
  const uint32_t picture = e.call(addr::NativeObj_StartEffectTask, {kMenuPicture});
  vela::StoreFloat(e.base, picture + native_tasks::field::kAlpha, vela::LoadFloat(e.base, GA(kPictureAlpha)));
  e.call(addr::NativeObj_StartEffectTask, {kMenuFrame});
  e.call(addr::SelectorSprites_Start, {GA(kCursor)});
  e.Fade(kFadeIn);
}

// The number as text, then the text-entry window over it.
void StartEditing(const Entry& e) {
  namespace te = native_services_text_entry;
  vela::GuestFill(e.base, GA(kText), 0, kTextSize);
  e.call(addr::FormatString, {GA(kText), GA(kNumberFormat), e.Number()});
  const uint32_t params = e.locals + kParamsLocal;
  vela::GuestFill(e.base, params, 0, te::kParamsSize);
  vela::Store16(e.base, params + te::kParamMaxLength, uint16_t(kDigits));
  vela::Store16(e.base, params + te::kParamRequested, kRequestedModes);
  vela::Store16(e.base, params + te::kParamPermitted, kPermittedModes);
  vela::Store32(e.base, params + te::kParamResultText, GA(kText));
  vela::Store8(e.base, params + te::kParamPreset, kWindowPreset);
  e.call(addr::TextEntry_Open, {params});
}

void Menu(const Entry& e) {
  if (e.call(addr::NativeSvc_CancelPressed) == 1) {
    e.Put(kState, kClosing);
    e.Put(kResult, kCancelled);
    e.Fade(kFadeOut);
    return;
  }
  const int16_t cursor = e.Get(kCursor);
  if (e.call(addr::NativeSvc_ConfirmPressedAny) == 0) {
    const uint32_t input = e.call(addr::NativeSvc_ReadInputAll, {0});
    e.Put(kCursor, int32_t(e.call(addr::NativeSvc_StepCursorWrap, {input, uint32_t(int32_t(cursor)), kLastItem})));
  } else if (cursor == kEditItem) {
    e.Put(kState, kEditing);
    StartEditing(e);
  } else if (cursor == kTakeItem) {
    e.Put(kState, kTaking);
    e.Put(kResult, kTaken);
    e.Put(kCountdown, kTakeFrames);
    vela::Store32(e.base, GA(kEdited), e.Number());
  }
}

// The text back into the number once the window has closed: an empty text reads as 0, and the number
// keeps to eight digits.
void Editing(const Entry& e) {
  if (e.call(addr::TextEntry_Update) == 0) return;
  e.Put(kState, kMenu);
  if (vela::Load8(e.base, GA(kText)) == 0) vela::Store16(e.base, GA(kText), uint16_t('0' << 8));
  ScanFormat(e.base, GA(kText), GA(kNumberFormat), {GA(kNumber)});
  if (e.Number() >= kTooLarge) vela::Store32(e.base, GA(kNumber), kLargest);
}

int32_t Step(const Entry& e) {
  const int16_t state = e.Get(kState);
  switch (state) {
    case kStart:
      e.Put(kState, kOpen);
      e.Put(kCursor, 0);
      e.Put(kResult, 0);
      e.call(addr::Stub_Args1Ret0, {GA(kHeadValues)});
      vela::Store32(e.base, GA(kNumber), vela::Load32(e.base, GA(kEdited)));
      break;
    case kOpen:
      e.Put(kState, kMenu);
      Open(e);
      break;
    case kMenu: Menu(e); break;
    case kTaking:
      e.Put(kCountdown, e.Get(kCountdown) - 1);
      if (e.Get(kCountdown) == 0) {
        e.Put(kState, kClosing);
        e.Fade(kFadeOut);
      }
      break;
    case kClosing:
      if (e.FadeDone()) return e.Get(kResult);
      break;
    default:
      if (state >= kEditing) Editing(e);
      break;
  }
  return 0;
}

uint32_t Capped(uint32_t value) { return value < kLargest ? value : kLargest; }

// The shown lines: the three first-line values, the two stored values and the number, each at most eight
// digits. Their screen positions are floats of the game data not known here, so each line is formatted
// and not yet queued to the string drawer.
void Show(const Entry& e) {
  const uint32_t line = e.locals + kLineLocal;
  e.call(addr::ArcadeFloatTable_Get, {kTextScale});
  e.call(addr::FormatString, {line, GA(kHeadFormat), vela::Load16(e.base, GA(kHeadValues)),
                              vela::Load8(e.base, GA(kHeadByte1)), vela::Load8(e.base, GA(kHeadByte2))});
  e.call(addr::FormatString, {line, GA(kStoredFormat), Capped(vela::Load32(e.base, GA(kStoredFirst)))});
  e.call(addr::FormatString, {line, GA(kStoredFormat), Capped(vela::Load32(e.base, GA(kStoredSecond)))});
  e.call(addr::FormatString, {line, GA(kEditedFormat), Capped(e.Number())});
  e.call(addr::ArcadeFloatTable_Get, {kDefaultScale});
}

}  // namespace number_entry_detail

// No arguments. One frame of the number entry; 0 while it runs, then (once the closing fade has ended) 1 after
// the number was taken or 2 after a cancel, on that call and every later one.
PPC_FUNC(NumberEntry_Run) {
  namespace d = number_entry_detail;
  Caller call(ctx, base, addr::NumberEntry_Run);
  StackFrame<0x60> frame(ctx, base, d::kLineLocal + d::kLineSize);
  const d::Entry entry{call, base, frame.Local(0)};
  const int32_t result = d::Step(entry);
  d::Show(entry);
  ctx.r3.u64 = uint64_t(int64_t(result));
}

}  // namespace guest
