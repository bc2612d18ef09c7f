// The entry form as a small tree of native tasks: the form task, which runs the form's logic and draws the
// texts of the current page every frame, and its children, five panel sprites shown by page and by the
// yes/no dialog and a cursor sprite that sits on the selected field.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/entry_form/entry_form.h"
#include "guest/presentation/entry_form/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_entry_form {

// The form task's states, in a table of four routines.
constexpr uint32_t kFormStates = 0x83A22B68u;  // four state routines

// New tasks come from list 0: the form task at the list's head, its children at its tail.
constexpr uint32_t kList = 0, kLinkHead = 0, kLinkTail = 1;
enum ChildKind : uint8_t { kFormKind = 0, kPanelKind = 1, kCursorKind = 2 };
constexpr uint32_t kStartPosition = 0x82000AA0u, kPlainTaskArgument = 0x83CA0A8Cu;

// Panels: sprite word per panel; panel 0 is shaded. Panels 1 and 2 belong to pages 0 and 1, panel 5 to the
// yes/no dialog; panels 3 and 4 to records 0 and 1.
constexpr uint32_t kPanelSprites = 0x83A22B3Cu, kPanelShade = 0x82000AD8u;  // six panels
constexpr uint8_t kShadedPanel = 0, kPage0Panel = 1, kPage1Panel = 2, kFirstRecordPanel = 3, kDialogPanel = 5;
constexpr uint8_t kPulsing = 0x20;

// The cursor: a position pair per field, the dialog's places, and its looks on text and action fields.
constexpr uint32_t kCursorPlaces = 0x83A229A8u, kDialogX = 0x820034FCu, kDialogY0 = 0x820034F8u;
constexpr uint32_t kDialogY1 = 0x82000BF4u, kActionAlpha = 0x82000E08u, kFullColour = 0x82000A30u;
constexpr uint16_t kTextFieldSprite = 28, kActionFieldSprite = 27;
enum CursorBlink : uint8_t { kCursorPulsing = 0, kCursorBlinking = 1, kCursorBlinkedOut = 2 };

// The page texts: a line is formatted into a 128-byte buffer, perhaps cut, and queued as glyphs.
constexpr uint32_t kLineBytes = 128, kLineDepth = 0x82003544u, kTextFormat = 0x82003548u;
constexpr uint32_t kNumberReadFormat = 0x82003504u, kPage0NumberFormat = 0x8200352Cu;
constexpr uint32_t kPage1NumberFormat = 0x82003524u, kNoText = 0x8200350Cu, kYesText = 0x82003518u;
constexpr uint32_t kTextSize = 1;

enum class LineKind { kText, kNumber, kYesNo };
struct PageLine {
  LineKind kind;
  uint32_t offset, extent, cut;  // cut 0: shown whole
  uint32_t x, y;
};
constexpr uint32_t kLeftColumn = 0x8200353Cu, kRow0 = 0x82003540u, kRow1 = 0x82003538u, kRow2 = 0x82003534u;
constexpr uint32_t kRow3 = 0x82003528u;
constexpr PageLine kPage0Lines[] = {
    {LineKind::kText, kRecText200, kText200Size, 0, kLeftColumn, kRow0},
    {LineKind::kText, kRecName, kNameSize, 38, kLeftColumn, kRow1},
    {LineKind::kText, kRecAddress, kAddressSize, 38, kLeftColumn, kRow2},
    {LineKind::kNumber, kRecNumber3, kNumber3Size, 0, 0x82000CE8u, kRow3},
};
constexpr PageLine kPage1Lines[] = {
    {LineKind::kText, kRecText100, kText100Size, 26, kLeftColumn, kRow0},
    {LineKind::kNumber, kRecNumber5, kNumber5Size, 0, 0x82001A28u, kRow0},
    {LineKind::kText, kRecText180, kText180Size, 0, 0x82000AD0u, kRow1},
    {LineKind::kText, kRecText18A, kText18ASize, 38, kLeftColumn, kRow2},
    {LineKind::kText, kRecText140, kText140Size, 14, kLeftColumn, kRow3},
    {LineKind::kYesNo, kRecYesNo, 1, 0, 0x82003508u, kRow3},
};

inline void CopyWord(uint8_t* base, uint32_t to, uint32_t from) { vela::Store32(base, to, vela::Load32(base, from)); }
using guest_values::Constant;

// A new task of list 0 run by the form's kind dispatcher, hidden.
uint32_t NewFormTask(Caller& call, uint8_t* base, uint32_t link, uint8_t kind, uint8_t parameter) {
  const uint32_t task = call(addr::NativeSvc_Dispatch, {0, kList, link});
  if (task == 0) return 0;
  SetByte(base, task, kTaskDrawFlag, 0);
  vela::Store32(base, task + kTaskHandler, GACode(addr::FormTask_DispatchKind));
  SetByte(base, task, kTaskKind, kind);
  SetByte(base, task, kTaskRecord, parameter);
  return task;
}

// The record's text for a line: the text itself when it ends inside its field, else its whole characters
// that fit the field, ended, in `scratch` (a text that runs on would carry the line past its buffer).
uint32_t BoundedText(uint8_t* base, uint32_t text, uint32_t extent, uint32_t scratch) {
  if (BoundedLength(base, text, extent) < extent) return text;
  const uint32_t kept = MeasureWholeCharacters(base, text, int64_t(extent) - 1).length;
  vela::GuestCopy(base, scratch, text, kept);
  vela::Store8(base, scratch + kept, 0);
  return scratch;
}

void DrawLine(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t record, const PageLine& line,
              uint32_t number_format, uint32_t buffer, uint32_t scratch) {
  const uint32_t field = record + line.offset;
  switch (line.kind) {
    case LineKind::kText:
      call(addr::FormatString, {buffer, GA(kTextFormat), BoundedText(base, field, line.extent, scratch)});
      break;
    case LineKind::kNumber: {
      // A text that does not read as a number shows 0.
      const int32_t v = ScanNumber(base, field, line.extent, GA(kNumberReadFormat)).value_or(0);
      call(addr::FormatString, {buffer, GA(number_format), S(v)});
      break;
    }
    case LineKind::kYesNo:
      call(addr::FormatString, {buffer, GA(kTextFormat), GA(vela::Load8(base, field) == 0 ? kNoText : kYesText)});
      break;
  }
  if (line.cut != 0) call(addr::Text_TruncateBytes, {buffer, line.cut});
  ctx.f1.f64 = Constant(base, line.x);
  ctx.f2.f64 = Constant(base, line.y);
  ctx.f3.f64 = Constant(base, kLineDepth);
  ctx.r6.u64 = 0;
  ctx.r7.u64 = buffer;
  call(addr::GlyphText_QueueString);
}

void DrawPage(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t form, uint32_t buffer,
              uint32_t scratch) {
  // The record the index byte names, past the two records too, as the game reads it.
  const uint32_t record = RecordAddress(Byte(base, form, kTaskRecord));
  switch (Byte(base, form, kTaskPage)) {
    case 0:
      for (const auto& line : kPage0Lines) DrawLine(ctx, call, base, record, line, kPage0NumberFormat, buffer, scratch);
      break;
    case 1:
      for (const auto& line : kPage1Lines) DrawLine(ctx, call, base, record, line, kPage1NumberFormat, buffer, scratch);
      break;
    default:
      break;
  }
}

// A field past the table's places reads the words after them, as the game does.
void PlaceCursorOnField(uint8_t* base, uint32_t cursor, uint8_t field) {
  const uint32_t place = GA(kCursorPlaces) + 8 * field;
  CopyWord(base, cursor + kTaskX, place);
  CopyWord(base, cursor + kTaskY, place + 4);
}

void StepCursor(Caller& call, uint8_t* base, uint32_t cursor) {
  const uint32_t form = vela::Load32(base, cursor + kTaskParent);
  if (form == 0) return;
  const uint8_t field = Byte(base, form, kTaskField);
  if (Byte(base, cursor, kTaskField) != field) {
    SetByte(base, cursor, kTaskField, field);
    for (const uint32_t channel : {kTaskAlpha, kTaskRed, kTaskGreen, kTaskBlue}) {
      CopyWord(base, cursor + channel, GA(kFullColour));
    }
    SetByte(base, cursor, kTaskKindFlags, 0);
    vela::Store16(base, cursor + kTaskSprite, kTextFieldSprite);
    PlaceCursorOnField(base, cursor, field);
    if (field >= kFirstActionField) {
      vela::Store16(base, cursor + kTaskPulseStarted, 0);
      CopyWord(base, cursor + kTaskAlpha, GA(kActionAlpha));
      vela::Store16(base, cursor + kTaskSprite, kActionFieldSprite);
      SetByte(base, cursor, kTaskKindFlags, Byte(base, cursor, kTaskKindFlags) | kPulsing);
    }
  }
  if (field >= kFirstActionField) {
    switch (Byte(base, cursor, kCursorBlinkStep)) {
      case kCursorPulsing:
        if (vela::Load8(base, GA(kBlinkRequest)) == 0) {
          call(addr::NativeTask_PulseColour, {cursor});
        } else {
          SetByte(base, cursor, kCursorBlinkStep, kCursorBlinking);
        }
        break;
      case kCursorBlinking:
        if (call(addr::NativeTask_BlinkCountdown, {cursor}) != 0) {
          SetByte(base, cursor, kCursorBlinkStep, kCursorBlinkedOut);
        }
        break;
      default:
        break;
    }
  }
  const uint8_t dialog = Byte(base, form, kTaskDialogShown);
  if (Byte(base, cursor, kCursorSeenDialog) != dialog) {
    SetByte(base, cursor, kCursorSeenDialog, dialog);
    if (dialog == 0) {
      PlaceCursorOnField(base, cursor, field);
      return;
    }
  }
  if (Byte(base, cursor, kCursorSeenDialog) != 0) {
    CopyWord(base, cursor + kTaskX, GA(kDialogX));
    CopyWord(base, cursor + kTaskY, GA(Byte(base, form, kTaskDialogCursor) == 0 ? kDialogY0 : kDialogY1));
  }
}

}  // namespace presentation_entry_form

// r3 = the record index (low byte). Result: the form task, or 0 when no task was free.
PPC_FUNC(EntryForm_Start) {
  using namespace presentation_entry_form;
  Caller call(ctx, base, addr::EntryForm_Start);
  StackFrame<0x60> frame(ctx, base);
  const uint8_t r = uint8_t(ctx.r3.u32);
  const uint32_t form = NewFormTask(call, base, kLinkHead, kFormKind, r);
  if (form != 0) {
    for (const uint32_t at : {kTaskX, kTaskY, kTaskDepthBias}) CopyWord(base, form + at, GA(kStartPosition));
  }
  ctx.r3.u64 = form;
}

// r3 = the form task, r4 = the kind, r5 = the parameter (bytes). Result: the child, or 0.
PPC_FUNC(FormTask_StartChild) {
  using namespace presentation_entry_form;
  Caller call(ctx, base, addr::FormTask_StartChild);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t form = ctx.r3.u32;
  const uint8_t kind = uint8_t(ctx.r4.u32), parameter = uint8_t(ctx.r5.u32);
  const uint32_t child = NewFormTask(call, base, kLinkTail, kind, parameter);
  if (child != 0) vela::Store32(base, child + kTaskParent, form);
  ctx.r3.u64 = child;
}

// r3 = the form task, in its first state: the form's bytes, a plain sprite task, the panels and the cursor,
// then the form's first frame.
PPC_FUNC(EntryForm_Open) {
  using namespace presentation_entry_form;
  Caller call(ctx, base, addr::EntryForm_Open);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t form = ctx.r3.u32;
  AddToByte(base, form, kTaskState, 1);
  const uint8_t r = Byte(base, form, kTaskRecord);
  SetByte(base, form, kTaskPage, 0);
  SetByte(base, form, kTaskLeaveReason, 0);
  SetByte(base, form, kTaskColumn, 0);
  SetByte(base, form, kTaskRow, r != 0 ? 1 : 0);
  SetByte(base, form, kTaskField, r != 0 ? 1 : 0);
  call(addr::Stub_Args1Ret0, {GA(kPlainTaskArgument)});
  call(addr::NativeObj_StartTask);
  for (const uint8_t panel : {kShadedPanel, kPage0Panel, kPage1Panel, uint8_t(kFirstRecordPanel + r), kDialogPanel}) {
    call(addr::FormTask_StartChild, {form, kPanelKind, panel});
  }
  vela::Store32(base, form + kTaskCursor, call(addr::FormTask_StartChild, {form, kCursorKind, 0}));
  call(addr::EntryForm_RunWithFades, {form});
}

// r3 = the form task, every frame: its state routine, then the texts of its current page.
PPC_FUNC(FormTask_DispatchAndDraw) {
  using namespace presentation_entry_form;
  Caller call(ctx, base, addr::FormTask_DispatchAndDraw);
  StackFrame<0x60> frame(ctx, base, 2 * kLineBytes);
  const uint32_t form = ctx.r3.u32;
  const uint32_t state = Byte(base, form, kTaskState);
  // The state byte names its routine word wherever it lies, past the table's four too, as the game does.
  call.At(vela::Load32(base, GA(kFormStates) + 4 * state), {form});
  call(addr::ArcadeFloatTable_Get, {kTextSize});
  DrawPage(ctx, call, base, form, frame.Local(0), frame.Local(kLineBytes));
}

// r3 = a panel: shown, with its sprite, at the form's position; then shown or hidden by page and dialog.
PPC_FUNC(FormPanel_Init) {
  using namespace presentation_entry_form;
  Caller call(ctx, base, addr::FormPanel_Init);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t panel = ctx.r3.u32, form = vela::Load32(base, panel + kTaskParent);
  AddToByte(base, panel, kTaskState, 1);
  SetByte(base, panel, kTaskDrawFlag, 1);
  const uint8_t p = Byte(base, panel, kTaskRecord);
  vela::Store16(base, panel + kTaskSprite, vela::Load16(base, GA(kPanelSprites) + 2 * p));  // past: the next word
  if (form != 0) {
    for (const uint32_t at : {kTaskX, kTaskY, kTaskDepthBias}) CopyWord(base, panel + at, form + at);
  }
  if (p == kShadedPanel) {
    for (const uint32_t channel : {kTaskRed, kTaskGreen, kTaskBlue}) CopyWord(base, panel + channel, GA(kPanelShade));
    SetByte(base, panel, kTaskKindFlags, Byte(base, panel, kTaskKindFlags) | kPulsing);
  }
  call(addr::FormPanel_UpdateVisibility, {panel});
}

// r3 = a panel: the page panels show with their page, the dialog panel with the dialog.
PPC_FUNC(FormPanel_UpdateVisibility) {
  using namespace presentation_entry_form;
  const uint32_t panel = ctx.r3.u32, form = vela::Load32(base, panel + kTaskParent);
  if (form == 0) return;
  const uint8_t p = Byte(base, panel, kTaskRecord);
  if (p == kPage0Panel || p == kPage1Panel) {
    SetByte(base, panel, kTaskDrawFlag, p == Byte(base, form, kTaskPage) + 1 ? 1 : 0);
  } else if (p == kDialogPanel) {
    SetByte(base, panel, kTaskDrawFlag, Byte(base, form, kTaskDialogShown));
  }
}

// r3 = the cursor: shown, placed on no field yet, then its first step.
PPC_FUNC(FormCursor_Init) {
  using namespace presentation_entry_form;
  Caller call(ctx, base, addr::FormCursor_Init);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t cursor = ctx.r3.u32, form = vela::Load32(base, cursor + kTaskParent);
  AddToByte(base, cursor, kTaskState, 1);
  SetByte(base, cursor, kTaskDrawFlag, 1);
  SetByte(base, cursor, kTaskField, kNoField);
  SetByte(base, cursor, kCursorSeenDialog, form != 0 ? Byte(base, form, kTaskDialogShown) : 0);
  call(addr::FormCursor_Step, {cursor});
}

// r3 = the cursor: on the selected field, pulsing and then blinking out on an action field, and on the
// dialog's answer while the yes/no dialog is shown.
PPC_FUNC(FormCursor_Step) {
  using namespace presentation_entry_form;
  Caller call(ctx, base, addr::FormCursor_Step);
  StackFrame<0x60> frame(ctx, base);
  StepCursor(call, base, ctx.r3.u32);
}

}  // namespace guest
