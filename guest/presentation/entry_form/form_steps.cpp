// The entry form's logic, once per frame in the form task: a fade in from black, then the form itself (the
// cursor moving over the fields, a text field edited through the on-screen text entry, the yes/no dialog,
// the page switches, the incomplete-record message and the confirmation), then a fade out and the hand-back
// to the service that started the form.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/entry_form/entry_form.h"
#include "guest/presentation/entry_form/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_entry_form {

// Field f of record r: its text's address is the word 10 r + f of the field text table; its text-entry
// descriptor is 16 bytes, the text's address going to +8.
constexpr uint32_t kFieldTexts = 0x83A22AA0u, kFieldsPerRecord = 10;
constexpr uint32_t kDescriptors = 0x83A22A10u, kDescriptorSize = 16, kDescriptorText = 8;

// The layout: page 0's field per row, page 1's grid (5 c + row; bit 7 marks an empty place), each field's
// place (column, row) and its jump pair (key A, key B).
constexpr uint32_t kPage0Rows = 0x83A22AFCu, kPage1Grid = 0x83A22AF0u, kPlaces = 0x83A22B04u;
constexpr uint32_t kJumpPairs = 0x83A22B20u;
constexpr uint32_t kRows = 5, kLastRow = 4, kLastColumn = 1, kLastDialogCursor = 1;
constexpr uint8_t kEmptyPlace = 0x80;

// The jump keys count while the enable word is non-zero: key A wins over key B.
constexpr uint32_t kJumpEnable = 0x83CD6918u, kJumpKeysA = 0x83CD62E0u, kJumpKeysB = 0x83CD62DCu;
constexpr uint16_t kJumpKeyA = 0x20, kJumpKeyB = 0x40;

constexpr uint32_t kBothPads = 3;
constexpr uint32_t kFadeColour = 0xFF000000u, kFadeFrames = 10, kFadeIn = 0, kFadeOut = 1;
constexpr uint32_t kIncompleteMessage = 1, kConfirmMessage = 47;
constexpr uint32_t kConfirmFlag = 0x83C983D3u, kNumberFormat = 0x82003504u;
constexpr uint8_t kBlinkFrames = 16;
constexpr uint16_t kSwitchWait = 16, kBackSwitchWait = 1, kConfirmWait = 16;

// The step bytes of the services that start the form for record 1 and for record 0, and the byte both share.
constexpr uint32_t kRecord1ServiceStep = 0x83CA07CEu, kRecord0ServiceStep = 0x83CA07D3u;
constexpr uint32_t kSharedServiceStep = 0x83CA07D2u;

enum Mode : uint8_t { kNavigate = 0, kAct = 1, kPageSwitch = 2, kIncompleteNotice = 3 };
enum LeaveReason : uint8_t { kLeftByConfirming = 0, kLeftByBack = 1 };
enum WrapperStep : uint8_t { kFadeInStart, kFadeInWait, kFormRunning, kFadeOutStart, kFadeOutWait, kHandBack };

// The decimal number texts: where they lie in the record and how many bytes their field holds.
struct NumberText {
  uint32_t field, offset, size;
};
constexpr NumberText kNumberTexts[] = {{3, kRecNumber3, kNumber3Size}, {5, kRecNumber5, kNumber5Size}};

const NumberText* NumberTextOf(uint32_t field) {
  for (const auto& n : kNumberTexts) {
    if (n.field == field) return &n;
  }
  return nullptr;
}

class Form {
 public:
  Form(Caller& call, uint8_t* base, uint32_t task)
      : call_(call), base_(base), task_(task), r_(Byte(base, task, kTaskRecord)), record_(RecordAddress(r_)) {}

  uint8_t Mode() const { return Byte(base_, task_, kTaskMode); }
  uint8_t SubStep() const { return Byte(base_, task_, kTaskSubStep); }
  void Set(uint32_t field, uint8_t v) { SetByte(base_, task_, field, v); }
  void SetModeAndStep(uint8_t mode, uint8_t sub_step) {
    Set(kTaskMode, mode);
    Set(kTaskSubStep, sub_step);
  }
  void Leave(LeaveReason reason) {
    Set(kTaskLeaveReason, reason);
    AddToByte(base_, task_, kTaskWrapperStep, 1);
  }

  void Navigate();
  void Act();
  void SwitchPage();
  void ShowIncomplete();
  void RunToggle(uint32_t yes_no);

 private:
  uint32_t Buttons() { return call_(addr::NativeSvc_ReadButtons, {kBothPads}); }
  bool BackPressed() { return call_(addr::NativeSvc_Forward1F28) != 0; }
  bool AcceptPressed() { return call_(addr::NativeSvc_AcceptPressed) != 0; }
  bool FadeEnded() { return call_(addr::ServiceRecord_GetWord12) == 0; }
  int32_t WindowPhase() { return int32_t(call_(addr::NativeObj_GetStateByte)); }
  void Fade(uint32_t direction) { call_(addr::ServiceRecord_Set, {kFadeColour, kFadeFrames, direction}); }

  uint16_t Counter() const { return vela::Load16(base_, task_ + kTaskCounter); }
  void SetCounter(uint16_t v) { vela::Store16(base_, task_ + kTaskCounter, v); }
  // The counter counts one frame down: true while frames are left.
  bool CountDown() {
    const int16_t left = int16_t(Counter() - 1);
    SetCounter(uint16_t(left));
    return left > 0;
  }

  uint8_t Page0Field(uint32_t row) const { return vela::Load8(base_, GA(kPage0Rows) + row); }
  uint8_t GridPlace(uint32_t column, uint32_t row) const {
    return vela::Load8(base_, GA(kPage1Grid) + kRows * column + row);
  }
  uint32_t FieldText(uint32_t field) const {
    return vela::Load32(base_, GA(kFieldTexts) + 4 * (kFieldsPerRecord * r_ + field));
  }
  bool RecordComplete() {
    return vela::Load8(base_, record_ + kRecText200) != 0 && vela::Load8(base_, record_ + kRecName) != 0 &&
           call_(addr::EntryForm_CheckAddress, {r_}) == 0;
  }

  // The cursor task the form keeps in +0x10 (none when no task was free for it).
  uint32_t Cursor() const { return vela::Load32(base_, task_ + kTaskCursor); }
  void SetCursor(uint32_t field, uint8_t v) {
    if (Cursor() != 0) SetByte(base_, Cursor(), field, v);
  }
  void ShowCursorAgain() {
    SetCursor(kCursorBlinkStep, 0);
    SetCursor(kCursorBlinkPhase, 0);
    SetCursor(kTaskDrawFlag, 1);
  }
  // Sub-steps 0 and 1 of a page switch and of the confirmation: the cursor blinks out (its blink starts
  // over and a 16-frame blink is posted) and the form waits as long. True on the frame the wait ends, which
  // moves on to sub-step 2.
  bool BlinkWaitEnded() {
    if (SubStep() == 0) {
      Set(kTaskSubStep, 1);
      SetCursor(kCursorBlinkPhase, 0);
      const uint32_t request = GA(kBlinkRequest);
      vela::Store8(base_, request, kBlinkFrames);
      SetCounter(uint16_t(int16_t(int8_t(vela::Load8(base_, request)))));
      return false;
    }
    if (CountDown()) return false;
    Set(kTaskSubStep, 2);
    return true;
  }

  void EditText(uint32_t field);
  void Confirm();
  void RewriteNumber(const NumberText& n);
  void RepairNumber(const NumberText& n);

  Caller& call_;
  uint8_t* base_;
  uint32_t task_;
  uint32_t r_;
  uint32_t record_;
};

void Form::Navigate() {
  uint8_t page = Byte(base_, task_, kTaskPage);
  uint8_t row = Byte(base_, task_, kTaskRow);
  uint8_t column = Byte(base_, task_, kTaskColumn);
  uint8_t field = 0;
  // Record 1 never rests on row 0 of page 0: the row moves on in the same frame. A row that stays on 0 (no
  // direction held, or a jump that lands there) would keep the game in this loop for good; it goes to row 1
  // once every row has had its turn. Rows, columns and fields are taken as the game holds them.
  for (uint32_t pass = 0;; ++pass) {
    row = uint8_t(call_(addr::NativeSvc_StepCursorVertical, {Buttons(), S(int8_t(row)), kLastRow}));
    if (vela::Load32(base_, GA(kJumpEnable)) != 0) {
      const uint16_t keys = vela::Load16(base_, GA(kJumpKeysA)) | vela::Load16(base_, GA(kJumpKeysB));
      const uint8_t current = Byte(base_, task_, kTaskField);
      if ((keys & (kJumpKeyA | kJumpKeyB)) != 0) {
        const uint32_t key = (keys & kJumpKeyA) != 0 ? 0 : 1;
        const uint8_t to = vela::Load8(base_, GA(kJumpPairs) + 2 * current + key);
        column = vela::Load8(base_, GA(kPlaces) + 2 * to);
        row = vela::Load8(base_, GA(kPlaces) + 2 * to + 1);
        call_(addr::NativeSvc_PlayCursorSound);
      }
    }
    if (page == 0 && r_ != 0 && row == 0) {
      if (pass + 1 < kRows) continue;
      row = 1;
    }
    break;
  }
  if (page == 0) {
    field = Page0Field(row);
  } else {
    if ((GridPlace(1, row) & kEmptyPlace) == 0) {
      column = uint8_t(call_(addr::NativeSvc_StepCursor, {Buttons(), column, kLastColumn}));
    }
    const uint32_t c = (GridPlace(column, row) & kEmptyPlace) != 0 ? 0 : column;
    field = GridPlace(c, row);
  }
  Set(kTaskRow, row);
  Set(kTaskColumn, column);
  Set(kTaskField, field);
  if (BackPressed()) {
    if (page != 0) {
      SetModeAndStep(kPageSwitch, 1);
      SetCounter(kBackSwitchWait);
    } else {
      Leave(kLeftByBack);
    }
    return;
  }
  if (AcceptPressed()) {
    Set(kTaskIncomplete, RecordComplete() ? 0 : 1);
    SetModeAndStep(kAct, 0);
  }
}

void Form::Act() {
  const uint8_t field = Byte(base_, task_, kTaskField);
  if (field < kTextFields) {
    EditText(field);
  } else if (field == kYesNoField) {
    call_(addr::EntryForm_RunToggle, {task_, record_ + kRecYesNo});
  } else if (field == kCheckedSwitchField) {
    if (Byte(base_, task_, kTaskIncomplete) == 0) {
      SetModeAndStep(kPageSwitch, 0);
    } else {
      Set(kTaskMode, kIncompleteNotice);
    }
  } else if (field == kSwitchField) {
    Set(kTaskMode, kPageSwitch);
    SetCounter(kSwitchWait);
  } else if (field == kConfirmField) {
    Confirm();
  } else {
    SetModeAndStep(kNavigate, 0);  // no such field: nothing to act on
  }
}

// A number text before its entry opens: the number it reads as, written again with the number format. The
// value is held to what the field's bytes can show, so the text and its terminator stay inside the field.
void Form::RewriteNumber(const NumberText& n) {
  const uint32_t text = record_ + n.offset;
  int32_t v = int32_t(call_(addr::Text_ParseNumber, {text}));
  if (v < 0) v = 0;
  // The field is cleared and the number written as it reads: one with more digits than the field holds runs
  // on into the next field, as the game writes it.
  vela::GuestFill(base_, text, 0, n.size);
  call_(addr::FormatString, {text, GA(kNumberFormat), S(v)});
}

// A number text after its entry closes: emptied when it does not read as a number, and "0" when empty.
void Form::RepairNumber(const NumberText& n) {
  const uint32_t text = record_ + n.offset;
  if (int32_t(call_(addr::Text_ParseNumber, {text})) < 0) vela::Store8(base_, text, 0);
  if (vela::Load8(base_, text) == 0) vela::Store16(base_, text, uint16_t('0' << 8));
}

void Form::EditText(uint32_t field) {
  const NumberText* number = NumberTextOf(field);
  if (SubStep() == 0) {
    if (number != nullptr) RewriteNumber(*number);
    const uint32_t descriptor = GA(kDescriptors) + kDescriptorSize * field;
    vela::Store32(base_, descriptor + kDescriptorText, FieldText(field));
    call_(addr::TextEntry_Begin, {descriptor});
    Set(kTaskSubStep, 1);
    return;
  }
  if (call_(addr::TextEntry_Step) == 0) return;
  if (field == 0 && r_ == 0) call_(addr::EntryForm_FilterName, {FieldText(0)});
  if (number != nullptr) RepairNumber(*number);
  SetModeAndStep(kNavigate, 0);
}

void Form::Confirm() {
  switch (SubStep()) {
    case 0:
    case 1:
      if (!BlinkWaitEnded()) return;
      Set(kTaskAnswer, 1);
      call_(addr::NativeObj_StartStateTask, {kConfirmMessage, task_ + kTaskAnswer});
      return;
    case 2:
      if (WindowPhase() < 0) Set(kTaskSubStep, 3);
      return;
    case 3: {
      uint8_t answer = uint8_t(call_(addr::NativeSvc_StepCursorVerticalClamped,
                                     {Buttons(), Byte(base_, task_, kTaskAnswer), kLastDialogCursor}));
      if (BackPressed()) answer = 1;
      Set(kTaskAnswer, answer);
      if (AcceptPressed()) {
        Set(kTaskSubStep, 4);
        SetCounter(kConfirmWait);
        vela::Store8(base_, GA(kConfirmFlag), 1);
      }
      return;
    }
    case 4:
      if (CountDown()) return;
      Set(kTaskSubStep, 5);
      call_(addr::NativeObj_SetStateByteF1, {kConfirmMessage});
      return;
    default:
      if (WindowPhase() != 0) return;
      if (Byte(base_, task_, kTaskAnswer) == 0) {
        Leave(kLeftByConfirming);
        return;
      }
      SetModeAndStep(kNavigate, 0);
      SetCursor(kTaskField, kNoField);
      ShowCursorAgain();
      return;
  }
}

void Form::SwitchPage() {
  switch (SubStep()) {
    case 0:
    case 1:
      if (BlinkWaitEnded()) Fade(kFadeOut);
      return;
    case 2: {
      if (!FadeEnded()) return;
      ShowCursorAgain();
      Set(kTaskSubStep, 3);
      const uint8_t page = Byte(base_, task_, kTaskPage) ^ 1;
      Set(kTaskPage, page);
      Set(kTaskRow, 0);
      Set(kTaskColumn, 0);
      Fade(kFadeIn);
      if (page != 0) {
        Set(kTaskField, GridPlace(0, 0));
      } else {
        if (r_ != 0) Set(kTaskRow, 1);
        Set(kTaskField, Page0Field(Byte(base_, task_, kTaskRow)));
      }
      return;
    }
    default:
      if (FadeEnded()) SetModeAndStep(kNavigate, 0);
      return;
  }
}

void Form::ShowIncomplete() {
  switch (SubStep()) {
    case 0:
      Set(kTaskSubStep, 1);
      call_(addr::NativeObj_SetStateBytes, {kIncompleteMessage});
      [[fallthrough]];
    case 1:
      if (WindowPhase() < 0) Set(kTaskSubStep, 2);
      return;
    case 2:
      if (!AcceptPressed() && !BackPressed()) return;
      Set(kTaskSubStep, 3);
      call_(addr::NativeObj_SetStateByteF1, {kIncompleteMessage});
      [[fallthrough]];
    default:
      if (WindowPhase() == 0) SetModeAndStep(kNavigate, 0);
      return;
  }
}

void Form::RunToggle(uint32_t yes_no) {
  Set(kTaskDialogShown, 1);
  const uint8_t sub_step = SubStep();
  if (sub_step == 0) {
    Set(kTaskSubStep, 1);
    Set(kTaskDialogCursor, vela::Load8(base_, yes_no) ^ 1);
  } else if (sub_step != 1) {
    return;
  }
  const uint8_t cursor = uint8_t(call_(addr::NativeSvc_StepCursorVerticalClamped,
                                       {Buttons(), Byte(base_, task_, kTaskDialogCursor), kLastDialogCursor}));
  Set(kTaskDialogCursor, cursor);
  if (BackPressed()) {
    SetModeAndStep(kNavigate, 0);
  } else if (AcceptPressed()) {
    vela::Store8(base_, yes_no, cursor ^ 1);
    SetModeAndStep(kNavigate, 0);
  }
}

}  // namespace presentation_entry_form

// r3 = the form task: the fades around the form, and the hand-back to the form's next state once the player
// has left.
PPC_FUNC(EntryForm_RunWithFades) {
  using namespace presentation_entry_form;
  Caller call(ctx, base, addr::EntryForm_RunWithFades);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t task = ctx.r3.u32;
  switch (Byte(base, task, kTaskWrapperStep)) {
    case kFadeInStart:
      call(addr::ServiceRecord_Set, {kFadeColour, kFadeFrames, kFadeIn});
      SetByte(base, task, kTaskWrapperStep, kFadeInWait);
      break;
    case kFadeInWait:
      if (call(addr::ServiceRecord_GetWord12) == 0) SetByte(base, task, kTaskWrapperStep, kFormRunning);
      break;
    case kFormRunning:
      call(addr::EntryForm_Step, {task});
      break;
    case kFadeOutStart:
      call(addr::ServiceRecord_Set, {kFadeColour, kFadeFrames, kFadeOut});
      SetByte(base, task, kTaskWrapperStep, kFadeOutWait);
      break;
    case kFadeOutWait:
      if (call(addr::ServiceRecord_GetWord12) == 0) SetByte(base, task, kTaskWrapperStep, kHandBack);
      break;
    case kHandBack:
      AddToByte(base, task, kTaskState, 1);
      if (Byte(base, task, kTaskLeaveReason) == kLeftByBack) {
        const bool record1 = Byte(base, task, kTaskRecord) == 1;
        vela::Store8(base, GA(record1 ? kRecord1ServiceStep : kRecord0ServiceStep), 0);
        vela::Store8(base, GA(kSharedServiceStep), 0);
      }
      break;
    default:
      break;
  }
}

// r3 = the form task: one frame of the form, by its mode.
PPC_FUNC(EntryForm_Step) {
  using namespace presentation_entry_form;
  Caller call(ctx, base, addr::EntryForm_Step);
  StackFrame<0x60> frame(ctx, base);
  Form form(call, base, ctx.r3.u32);
  form.Set(kTaskDialogShown, 0);
  switch (form.Mode()) {
    case kNavigate: form.Navigate(); break;
    case kAct: form.Act(); break;
    case kPageSwitch: form.SwitchPage(); break;
    case kIncompleteNotice: form.ShowIncomplete(); break;
    default: break;
  }
}

// r3 = the form task, r4 = the yes/no byte: one frame of the yes/no dialog.
PPC_FUNC(EntryForm_RunToggle) {
  using namespace presentation_entry_form;
  Caller call(ctx, base, addr::EntryForm_RunToggle);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t yes_no = ctx.r4.u32;
  Form(call, base, ctx.r3.u32).RunToggle(yes_no);
}

}  // namespace guest
