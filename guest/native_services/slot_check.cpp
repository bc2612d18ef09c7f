// The slot checks of the native menu flow: the slot table and the 1876-byte data block checked against the
// identity bytes, with message windows, a success message and a retry question after a failure; and the
// compare of the block's six reference bytes.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"

namespace guest {

namespace slot_check_detail {

// `SlotCheckState`: five 32-bit words.
constexpr uint32_t kRetried = 0x83C1A274u, kMessage = 0x83C1A278u, kChoice = 0x83C1A27Cu, kSub = 0x83C1A280u;
constexpr uint32_t kState = 0x83C1A284u;
// The counter is a signed half-word, unlike the 32-bit state words, and both checks use it for
// their delays.
constexpr uint32_t kCounter = 0x83CA2920u, kRetryConfirmed = 0x83C983D3u, kScanPassed = 0x83B73B84u;
// `SlotDataBlock` and the identity and reference bytes it is checked against.
constexpr uint32_t kBlock = 0x83CA2998u, kIdentity = 0x732, kIdentityBytes = 0x83CA0A84u, kIdentitySize = 8;
// The reference bytes directly follow the eight identity bytes, both in the block (0x732 + 8 =
// 0x73A) and in the copies kept outside it.
constexpr uint32_t kReference = 0x73A, kReferenceBytes = 0x83CA0A8Cu, kReferenceSize = 6;
// Going by its use below, a set bit is needed for the check to go on; a clear one leads to the
// failure path.
constexpr uint32_t kBusyBit = 1;
// The load and save calls return this while they are still working; the state is then left alone
// and the same call is made again next time.
constexpr int32_t kNotFinished = -1;
constexpr int32_t kCheckMessage = 34, kSuccessMessage = 50, kFailureMessage = 62, kRetryMessage = 65;
constexpr int32_t kConfirmMessage = 27, kGiveUpMessage = 64;
constexpr int32_t kFirstFailure = 99, kRepeatedFailure = 100;
constexpr int32_t kGaveUp = -3, kGaveUpAfterFailure = -4;

// A view over state kept in guest memory. It is rebuilt on every call and holds no progress of its
// own, so whatever must last until the next frame has to go through Put or SetCounter.
struct Check {
  Caller& call;
  uint8_t* base;
  uint32_t Get(uint32_t w) const { return vela::Load32(base, GA(w)); }
  int32_t GetS(uint32_t w) const { return int32_t(Get(w)); }
  void Put(uint32_t w, uint32_t v) const { vela::Store32(base, GA(w), v); }
  int16_t Counter() const { return int16_t(vela::Load16(base, GA(kCounter))); }
  void SetCounter(int32_t v) const { vela::Store16(base, GA(kCounter), uint16_t(v)); }
  // Decrements first and returns the new value, so a counter set to 16 reaches 0 on the sixteenth
  // call.
  int16_t CountDown() const {
    SetCounter(Counter() - 1);
    return Counter();
  }
  // Resets the sub-state unless told otherwise, so the new state starts at its first step and not
  // at the step the old one had reached.
  void Go(int32_t state, int32_t sub = 0) const {
    Put(kState, uint32_t(state));
    Put(kSub, uint32_t(sub));
  }
  void Sub(int32_t sub) const { Put(kSub, uint32_t(sub)); }
  // Records the message number as well, because CloseOpen closes whichever message was recorded
  // last.
  void Open(int32_t message) const {
    call(addr::NativeObj_SetStateBytes, {uint32_t(message)});
    Put(kMessage, uint32_t(message));
  }
  void OpenWithChoice(int32_t message) const {
    call(addr::NativeObj_StartStateTask, {uint32_t(message), GA(kChoice)});
    Put(kMessage, uint32_t(message));
  }
  void CloseOpen() const { call(addr::NativeObj_SetStateByteF1, {Get(kMessage) & 0xFF}); }
  // The byte is read as signed: the steps below wait for zero before opening a message, and some
  // wait for a negative value before taking input.
  int8_t Window() const { return int8_t(call(addr::NativeObj_GetStateByte)); }
  bool Confirm() const { return call(addr::NativeSvc_ConfirmPressed) == 1; }
  bool Cancel() const { return call(addr::NativeSvc_CancelPressed) == 1; }
  // The choice moves between 0 and 1 and wraps. What each value means depends on the question
  // being asked.
  void StepChoice() const {
    const uint32_t input = call(addr::NativeSvc_ReadSideInput, {0});
    Put(kChoice, call(addr::NativeSvc_StepCursorWrap, {input, Get(kChoice), 1}));
  }
  void FadeOut() const { call(addr::ServiceRecord_Set, {0xFF000000u, 10, 1}); }
  bool FadeDone() const { return call(addr::ServiceRecord_GetWord12) == 0; }
  bool Busy() const { return (call(addr::SlotTable_ScanBusy) & kBusyBit) != 0; }
  bool Ready() const { return call(addr::SlotTable_StateIs2, {1, 0}) != 0; }
  // Compares the loaded block, so it is meaningful only after SlotTable_LoadFile has finished with
  // 0.
  bool IdentityMatches() const {
    for (uint32_t i = 0; i < kIdentitySize; ++i) {
      if (vela::Load8(base, GA(kBlock) + kIdentity + i) != vela::Load8(base, GA(kIdentityBytes) + i)) return false;
    }
    return true;
  }
};

// The run check's failure: the retry question once a failure has been acknowledged, else the first notice.
void RunFailed(const Check& c) { c.Go(c.Get(kRetried) != 0 ? kRepeatedFailure : kFirstFailure); }

// Closes the open message, shows the success message, fades out and returns 1 once the fade has
// ended.
int32_t RunSuccess(const Check& c) {
  switch (c.GetS(kSub)) {
    case 0:
      c.CloseOpen();
      c.Sub(1);
      break;
    case 1:
      if (c.Window() == 0) {
        c.Open(kSuccessMessage);
        c.SetCounter(332);
        c.Sub(2);
      }
      break;
    case 2:
      // The counter starts at 332 and a press counts only below 240, so the message stays up for
      // at least 93 frames. Without a press it ends by itself after 332.
      if (c.CountDown() < 240 && (c.Counter() <= 0 || c.Confirm())) {
        c.FadeOut();
        c.Sub(3);
      }
      break;
    case 3:
      if (c.FadeDone()) {
        c.call(addr::NativeTask_FreeList, {0});
        return 1;
      }
      break;
    default: break;
  }
  return 0;
}

// The opening of a failure's message: the open message closed, the choice preset to 1, the new message
// opened once the window has closed, and the wait until it shows. True once it is up (sub-state 3 on).
bool OpenFailure(const Check& c, int32_t message, bool with_choice) {
  // The step that moves to sub-state 3 still returns false, so the caller's own steps begin on the
  // next frame.
  switch (c.GetS(kSub)) {
    case 0:
      c.CloseOpen();
      c.Put(kChoice, 1);
      c.Sub(1);
      return false;
    case 1:
      if (c.Window() == 0) {
        if (with_choice) {
          c.OpenWithChoice(message);
        } else {
          c.Open(message);
        }
        c.Sub(2);
      }
      return false;
    case 2:
      if (c.Window() <= 0) c.Sub(3);
      return false;
    default: return true;
  }
}

// Once acknowledged, the whole check starts again from state 1, whichever step failed.
void RunFirstFailure(const Check& c) {
  if (!OpenFailure(c, kFailureMessage, false)) return;
  switch (c.GetS(kSub)) {
    case 3:
      if (c.Confirm()) {
        // From here on RunFailed chooses the retry question in place of this notice.
        c.Put(kRetried, 1);
        c.Sub(4);
        c.call(addr::NativeObj_SetStateByteF1, {kFailureMessage});
      }
      break;
    case 4:
      if (c.Window() == 0) {
        c.Go(1);
        c.Put(kChoice, 0);
      }
      break;
    default: break;
  }
}

// Choice 1, the preset, tries again; choice 0 fades out and returns -3. After a confirmed retry
// the delays of 16, 12 and 152 frames add up to 180 before the check restarts.
int32_t RunRepeatedFailure(const Check& c) {
  if (!OpenFailure(c, kRetryMessage, true)) return 0;
  switch (c.GetS(kSub)) {
    case 3:
      c.StepChoice();
      if (c.Confirm()) {
        vela::Store8(c.base, GA(kRetryConfirmed), 1);
        c.SetCounter(16);
        c.Sub(4);
      }
      break;
    case 4:
      if (c.CountDown() < 1) {
        // The choice stays in guest memory through the delay and is read again in sub-state 5, so
        // both steps take the same branch.
        if (c.Get(kChoice) != 0) {
          c.CloseOpen();
          c.SetCounter(12);
        } else {
          c.FadeOut();
          c.SetCounter(10);
        }
        c.Sub(5);
      }
      break;
    case 5:
      if (c.CountDown() < 1) {
        if (c.Get(kChoice) == 0) return kGaveUp;
        // The check message is shown again before the restart, so the success or failure that
        // follows has an open message to close.
        c.Open(kCheckMessage);
        c.SetCounter(152);
        c.Sub(6);
      }
      break;
    case 6:
      if (c.CountDown() < 1) {
        c.Go(1);
        c.Put(kChoice, 0);
        c.Put(kRetried, 1);
      }
      break;
    default: break;
  }
  return 0;
}

// States 1 to 4 scan, load, save and report success; a failure goes to 99 or 100, both of which
// can lead back to 1. Returns 0 while running, 1 on success and -3 when the user gives up.
int32_t Run(const Check& c) {
  switch (c.GetS(kState)) {
    case 0:
      c.Put(kState, 1);
      c.Put(kRetried, 0);
      // Only records the number and opens nothing, so the first CloseOpen is aimed at this
      // message.
      c.Put(kMessage, kCheckMessage);
      break;
    case 1:
      if (!c.Busy() || !c.Ready()) {
        RunFailed(c);
      } else {
        c.Put(kScanPassed, 1);
        c.Go(2);
      }
      break;
    case 2: {
      const int32_t r = int32_t(c.call(addr::SlotTable_LoadFile, {1, 0}));
      if (r == kNotFinished) break;
      // A finished load is not enough: a block with other identity bytes counts as a failure too.
      if (r != 0 || !c.IdentityMatches()) {
        RunFailed(c);
        break;
      }
      const uint32_t reference = GA(kBlock) + kReference;
      // The kept reference bytes are replaced only when they differ from the block's, and before
      // state 3 starts the save.
      if (c.call(addr::NativeSvc_Compare6, {reference}) != 0) {
        vela::GuestCopy(c.base, GA(kReferenceBytes), reference, kReferenceSize);
      }
      c.Go(3);
      c.call(addr::Stub_Args1Ret0, {GA(kReferenceBytes)});
      break;
    }
    case 3: {
      const int32_t r = int32_t(c.call(addr::SlotTable_SaveFile, {1, 0}));
      if (r == kNotFinished) break;
      if (r == 0) {
        c.Go(4);
      } else {
        RunFailed(c);
      }
      break;
    }
    case 4: return RunSuccess(c);
    case kFirstFailure: RunFirstFailure(c); break;
    case kRepeatedFailure: return RunRepeatedFailure(c);
    default: break;
  }
  return 0;
}

// Here choice 1, the preset, gives up with -3 and choice 0 goes on to the check, the reverse of
// the retry question.
int32_t ConfirmQuestion(const Check& c) {
  int32_t sub = c.GetS(kSub);
  if (sub == 0) {
    c.OpenWithChoice(kConfirmMessage);
    c.Sub(1);
    c.Put(kChoice, 1);
    return 0;
  }
  if (sub == 1) {
    if (c.Window() >= 0) return 0;
    // Updates the local copy along with the stored one, so input is already read on the frame the
    // window becomes ready.
    c.Sub(sub = 2);
  }
  if (sub == 2) {
    if (c.Confirm()) {
      c.SetCounter(16);
      c.Sub(3);
      vela::Store8(c.base, GA(kRetryConfirmed), 1);
    } else if (c.Cancel()) {
      // Cancel only moves the choice to 1; a confirm is still needed to leave.
      c.Put(kChoice, 1);
    } else {
      c.StepChoice();
    }
    return 0;
  }
  if (sub == 3 && c.CountDown() <= 0) {
    if (c.Get(kChoice) != 0) return kGaveUp;
    c.Go(1);
  }
  return 0;
}

// Choice 1 goes back to state 2 and scans again, while choice 0 returns -4, which tells giving up
// after a failure from declining the first question.
int32_t ConfirmGiveUp(const Check& c) {
  int32_t sub = c.GetS(kSub);
  if (sub == 0) {
    c.CloseOpen();
    c.Sub(sub = 1);
  }
  if (sub == 1) {
    if (c.Window() != 0) return 0;
    c.Put(kChoice, 1);
    c.OpenWithChoice(kGiveUpMessage);
    c.Sub(sub = 2);
  }
  if (sub == 2) {
    if (c.Window() >= 0) return 0;
    c.Sub(sub = 3);
  }
  if (sub == 3) {
    c.StepChoice();
    if (c.Confirm()) {
      vela::Store8(c.base, GA(kRetryConfirmed), 1);
      c.SetCounter(16);
      c.Sub(4);
    }
    return 0;
  }
  if (sub == 4 && c.CountDown() <= 0) {
    if (c.Get(kChoice) == 0) return kGaveUpAfterFailure;
    c.Go(2);
  }
  return 0;
}

// Uses the same state words as Run but gives the numbers other meanings: 99 is a question here and
// a notice there. A new check of either kind must therefore begin with the state at 0.
int32_t Confirm(const Check& c) {
  switch (c.GetS(kState)) {
    case 0: return ConfirmQuestion(c);
    case 1: c.Put(kState, 2); break;
    case 2:
      if (c.Busy() && c.Ready()) {
        c.Put(kState, 3);
      } else {
        c.Go(kFirstFailure);
      }
      break;
    case 3: {
      const int32_t r = int32_t(c.call(addr::SlotTable_LoadFile, {1, 0}));
      if (r == kNotFinished) break;
      // Success needs only a finished load and matching identity bytes; this path neither updates
      // the reference bytes nor saves.
      if (r == 0 && c.IdentityMatches()) return 1;
      c.Go(kFirstFailure);
      break;
    }
    case kFirstFailure: return ConfirmGiveUp(c);
    default: break;
  }
  return 0;
}

}  // namespace slot_check_detail

PPC_FUNC(SlotCheck_Run) {
  Caller call(ctx, base, addr::SlotCheck_Run);
  StackFrame<0x70> frame(ctx, base);
  const slot_check_detail::Check check{call, base};
  // Widened through a signed 64-bit value, so -3 fills the whole register and still reads as
  // negative.
  ctx.r3.u64 = uint64_t(int64_t(slot_check_detail::Run(check)));
}

// Takes the address of six bytes in r3 and returns 0 when they equal the kept reference bytes, 1
// when at least one differs.
PPC_FUNC(NativeSvc_Compare6) {
  namespace d = slot_check_detail;
  uint32_t differ = 0;
  for (uint32_t i = 0; i < d::kReferenceSize; ++i) {
    if (vela::Load8(base, ctx.r3.u32 + i) != vela::Load8(base, GA(d::kReferenceBytes) + i)) differ = 1;
  }
  ctx.r3.u64 = differ;
}

// Returns 0 while running, 1 when the data is accepted, -3 when the first question is declined and
// -4 when the user gives up after a failure.
PPC_FUNC(SlotCheck_Confirm) {
  Caller call(ctx, base, addr::SlotCheck_Confirm);
  StackFrame<0x70> frame(ctx, base);
  const slot_check_detail::Check check{call, base};
  ctx.r3.u64 = uint64_t(int64_t(slot_check_detail::Confirm(check)));
}

}  // namespace guest
