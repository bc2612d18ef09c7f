// The native menu flow's slot screen and two of its pages: the option page, with an optional message and a four-option choice
// whose available options depend on a mode byte, and the choice page, a three-item menu whose first two
// items run an option routine.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/native_services/routines.h"

namespace guest {

namespace menu_pages_detail {

// Flow bytes and the pages' globals.
constexpr uint32_t kScreenStep = 0x83CA07D3u, kPageStep = 0x83CA07D2u, kSub = 0x83CA07CEu, kOption = 0x83CA07CFu;
// The flow's start and restart phases zero this byte along with the step, sub and option bytes
// above it.
constexpr uint32_t kCursor = 0x83CA07CBu;
// `kCounter` is the same half-word the edit screen uses as its window parameter, so a value left
// here does not survive that screen. The slot screen also uses it to carry a message number
// between steps.
constexpr uint32_t kPageTimer = 0x83CA2902u, kCounter = 0x83CA2920u, kNextPage = 0x83CA06AAu;
constexpr uint32_t kConfirmed = 0x83C9F0E2u, kMode = 0x83C9F0E3u, kChosen = 0x83C9F0DFu, kExtraMessage = 0x83C997FFu;
// One row of four bytes per mode, 0 meaning the cursor may rest there. The 12 bytes up to
// `kChoiceRoutines` hold the rows of modes 0, 1 and 2, the values the slot screen stores.
constexpr uint32_t kAvailability = 0x83A3698Cu, kOptions = 4, kOptionSteps = 10;
constexpr uint32_t kChoiceMenu = 0x83A36968u, kChoiceMenuCount = 24, kChoiceRoutines = 0x83A36998u;
constexpr uint8_t kConfirmMark = 16, kLeavePage = 3, kSlotOption = 1, kBackItem = 2;
constexpr int32_t kExtraMessageNumber = 4, kChoiceEffect = 34;

// The areas the option page clears when it starts.
struct Area {
  uint32_t at, size;
};
// The two-byte areas at 07CC and 07D0 stop just short of `kSub` (07CE) and `kPageStep` (07D2).
// Widening either one would wipe the step the page has just stored.
constexpr Area kClearedAreas[] = {{0x83C9FF0Cu, 8},   {0x83CA0528u, 128}, {0x83CA05A8u, 128}, {0x83CA0628u, 128},
                                  {0x83C9F590u, 1},   {0x83CA06B0u, 1},   {0x83CA07CCu, 2},   {0x83CA07D0u, 2},
                                  {0x83C9FFD4u, 18}};

// Holds only a reference to the entry's `Caller`, so it must not outlive that call. Everything
// that lasts between passes is in guest memory.
struct Page {
  Caller& call;
  uint8_t* base;
  uint8_t Byte(uint32_t a) const { return vela::Load8(base, GA(a)); }
  void SetByte(uint32_t a, uint32_t v) const { vela::Store8(base, GA(a), uint8_t(v)); }
  int16_t Half(uint32_t a) const { return int16_t(vela::Load16(base, GA(a))); }
  void SetHalf(uint32_t a, int32_t v) const { vela::Store16(base, GA(a), uint16_t(v)); }
  // Stores the lowered value before returning it, as a signed half-word, so the test decides the
  // length: from 10, `< 0` first holds on the 11th call and `<= 0` on the 10th.
  int16_t CountDown(uint32_t a) const {
    SetHalf(a, Half(a) - 1);
    return Half(a);
  }
  void Fade(uint32_t direction) const { call(addr::ServiceRecord_Set, {0xFF000000u, 10, direction}); }
  bool FadeDone() const { return call(addr::ServiceRecord_GetWord12) == 0; }
  bool Confirm() const { return call(addr::NativeSvc_ConfirmPressed) == 1; }
  bool Cancel() const { return call(addr::NativeSvc_CancelPressed) == 1; }
  // The sign matters, hence the signed byte: the slot screen waits for a negative value after
  // opening its first message, and for 0 after closing one before it opens the next.
  int8_t Window() const { return int8_t(call(addr::NativeObj_GetStateByte)); }
  uint8_t StepWrap(uint32_t value, uint32_t last) const {
    const uint32_t input = call(addr::NativeSvc_ReadSideInput, {0});
    return uint8_t(call(addr::NativeSvc_StepCursorWrap, {input, value, last}));
  }
};

// Runs as page step 1 and hands over to step 2, at once if no message is flagged. The local `sub`
// is updated together with the stored byte from sub-step 2 on, so one pass can fall through
// several sub-steps.
void ExtraMessage(const Page& p) {
  int sub = p.Byte(kSub);
  if (sub == 0) {
    if (!p.FadeDone()) return;
    if (p.Byte(kExtraMessage) == 0) {
      p.SetByte(kPageStep, 2);
      p.SetByte(kSub, 0);
    } else {
      p.SetByte(kSub, 1);
    }
    return;
  }
  if (sub == 1) {
    // The flag is consumed here, so the message appears once for each time the slot screen raises
    // it.
    p.SetByte(kExtraMessage, 0);
    p.call(addr::NativeObj_SetStateBytes, {kExtraMessageNumber});
    p.SetHalf(kCounter, 1232);
    p.SetByte(kSub, 2);
    return;
  }
  if (sub == 2) {
    if (p.Window() > 0) return;
    p.SetByte(kSub, sub = 3);
  }
  if (sub == 3) {
    // The count drops first and the confirm question is asked only while it is above 0. From 1232,
    // the 1232nd pass closes the message without asking, and so without the confirm sound.
    if (p.CountDown(kCounter) > 0 && !p.Confirm()) return;
    p.call(addr::NativeObj_SetStateByteF1, {kExtraMessageNumber});
    p.SetHalf(kCounter, 12);
    p.SetByte(kSub, sub = 4);
  }
  if (sub == 4 && p.Window() == 0) {
    p.SetByte(kSub, 0);
    p.SetByte(kPageStep, 2);
    p.SetHalf(kCounter, 0);
  }
}

// Stops at the first option whose byte in the mode's row is 0. The limit of ten tries keeps a row
// without a reachable 0 from looping forever. Mode 1 with option 2 reads byte 4 * 1 + 2 = 6 of the
// table.
void StepOption(const Page& p) {
  const uint32_t row = GA(kAvailability) + kOptions * p.Byte(kMode);
  for (uint32_t i = 0; i < kOptionSteps; ++i) {
    const uint8_t option = p.StepWrap(p.Byte(kOption), kOptions - 1);
    p.SetByte(kOption, option);
    if (vela::Load8(p.base, row + option) == 0) break;
  }
}

void ChooseOption(const Page& p) {
  if (p.Cancel()) {
    p.SetByte(kPageStep, 4);
    p.SetByte(kNextPage, kLeavePage);
    p.SetHalf(kPageTimer, 10);
    p.Fade(1);
  } else if (p.Confirm()) {
    const uint8_t option = p.Byte(kOption);
    p.SetByte(kConfirmed, kConfirmMark);
    p.SetHalf(kPageTimer, 16);
    p.SetByte(kPageStep, 3);
    p.SetByte(kNextPage, option);
    if (option == kSlotOption) {
      p.SetByte(kPageStep, 5);
      p.call(addr::NativeMenu_ClearWords278);
      p.SetByte(kChosen, 1);
    } else if (option == 0 || option == 2) {
      p.SetByte(kChosen, option);
    }
  } else {
    StepOption(p);
  }
}

// Each call runs one case, and a new page step takes effect on the next pass.
void OptionPage(const Page& p) {
  switch (p.Byte(kPageStep)) {
    case 0:
      p.SetByte(kPageStep, 1);
      p.SetByte(kSub, 0);
      p.call(addr::NativeTask_FreeList, {0});
      // Mode 1, stored by the slot screen when its comparison returns 0, starts the cursor on
      // option 1. Modes 0 and 2 start it on option 0.
      p.SetByte(kOption, p.Byte(kMode) == 1 ? 1 : 0);
      p.Fade(0);
      p.call(addr::OptionTask_StartStrip, {GA(kOption)});
      p.call(addr::NativeObj_StartTask);
      for (const Area& a : kClearedAreas) vela::GuestFill(p.base, GA(a.at), 0, a.size);
      break;
    case 1: ExtraMessage(p); break;
    case 2: ChooseOption(p); break;
    case 3:
      if (p.CountDown(kPageTimer) < 0) {
        p.SetByte(kPageStep, 4);
        p.SetHalf(kPageTimer, 10);
        p.Fade(1);
      }
      break;
    case 4:
      if (p.CountDown(kPageTimer) < 0) {
        // The screen step is the index `MenuFlow_RunPage` uses, one above the stored value:
        // `kLeavePage` (3) gives page 4. The page step and sub byte are zeroed with it because the
        // pages share them and begin at 0.
        p.SetByte(kScreenStep, p.Byte(kNextPage) + 1u);
        p.SetByte(kPageStep, 0);
        p.SetByte(kSub, 0);
      }
      break;
    case 5: p.SetByte(kPageStep, 6); break;
    case 6: {
      const int32_t r = int32_t(p.call(addr::SlotCheck_Confirm));
      if (r == 1) {
        p.SetHalf(kCounter, 0);
        p.SetByte(kPageStep, 4);
      } else if (r == -3) {
        p.SetByte(kPageStep, 7);
      } else if (r == -4) {
        p.SetByte(kPageStep, 8);
      }
      p.SetHalf(kPageTimer, 40);
      p.Fade(1);
      break;
    }
    case 7:
      if (p.FadeDone()) p.SetByte(kPageStep, 0);
      break;
    case 8:
      if (p.FadeDone()) p.call(addr::TextCard_SetStateByte2);
      break;
    default: break;
  }
}

// Steps 0 and 2 update the local `step` too, so they run on into the next step in the same pass,
// while steps 1 and 3 return and leave the next step to a later pass.
void ChoicePage(const Page& p) {
  int step = p.Byte(kPageStep);
  if (step == 0) {
    p.Fade(0);
    p.SetHalf(kCounter, 0);
    p.SetByte(kCursor, 0);
    p.SetByte(kPageStep, step = 1);
    p.call(addr::NativeTask_FreeList, {0});
    p.call(addr::NativeObj_StartTask);
    p.call(addr::NativeObj_StartEffectTask, {kChoiceEffect});
    p.call(addr::OptionTask_StartCursorOnce, {GA(kCursor), GA(kChoiceMenu), kChoiceMenuCount});
  }
  if (step == 1) {
    if (!p.FadeDone()) return;
    p.SetByte(kCursor, p.StepWrap(p.Byte(kCursor), 2));
    if (p.Cancel()) {
      p.SetByte(kPageStep, 3);
      p.SetByte(kCursor, kBackItem);
      p.SetHalf(kCounter, 0);
      p.Fade(1);
    } else if (p.Confirm()) {
      p.SetByte(kConfirmed, kConfirmMark);
      if (p.Byte(kCursor) < 3) {
        p.SetByte(kPageStep, 2);
        p.SetHalf(kCounter, 0);
      }
    }
    return;
  }
  if (step == 2) {
    p.SetHalf(kCounter, p.Half(kCounter) + 1);
    // The count goes up before the test, so from 0 the 16th pass moves on.
    if (p.Half(kCounter) < 16) return;
    p.SetHalf(kCounter, 0);
    p.SetByte(kPageStep, step = 3);
    p.Fade(1);
  }
  if (step == 3) {
    if (!p.FadeDone()) return;
    // The cursor byte carries the decision across the fade: items 0 and 1 go on to their routine,
    // item 2 returns to screen step 0.
    if (p.Byte(kCursor) < kBackItem) {
      p.SetByte(kPageStep, 4);
      p.SetByte(kSub, 0);
    } else if (p.Byte(kCursor) == kBackItem) {
      p.SetByte(kScreenStep, 0);
      p.SetByte(kPageStep, 0);
    }
    return;
  }
  // Only items 0 and 1 come here from step 3, matching the two words before the page table at
  // 0x83A369A0. The page never leaves step 4 itself, so the routine runs again each pass until
  // something else changes the page step.
  if (step == 4) p.call.At(vela::Load32(p.base, GA(kChoiceRoutines) + 4 * uint32_t(p.Byte(kCursor))));
}

// The slot screen's globals.
constexpr uint32_t kScreen = 0x83CA07D6u, kChoice = 0x83CA07CAu, kCountdown = 0x83CA291Cu;
// `kBlockReference` lies 1850 bytes into the 1876-byte block that the edit screen saves and
// restores, so a cancelled edit puts these bytes back too.
constexpr uint32_t kReferenceBytes = 0x83CA0A8Cu, kBlockReference = 0x83CA30D2u;
constexpr uint32_t kResultA = 0x83C1A250u, kResultB = 0x83C1A251u, kRetryConfirmed = 0x83C983D3u;
constexpr uint32_t kEdited = 0x83CA07BCu, kStored = 0x83CA07C4u;
constexpr uint32_t kStartButton = 0x8000;
constexpr int32_t kIntroMessage = 69, kWaitMessage = 29, kResultMessage = 70;
constexpr int32_t kFailureMessage = 57, kChangedMessage = 5, kDoneMessage = 56;

// Here the screen step is the screen's own state and not a page index. Steps 0 to 4 introduce and
// start the load, 6 and 7 take its result, 8 to 12 show messages and move to the next screen, and
// 20 to 25 handle a failure or leave.
void SlotScreen(const Page& p) {
  const auto go = [&](uint32_t step) { p.SetByte(kScreenStep, step); };
  const auto close = [&](int32_t message) { p.call(addr::NativeObj_SetStateByteF1, {uint32_t(message)}); };
  switch (p.Byte(kScreenStep)) {
    case 0:
      p.call(addr::Stub_Args1Ret0, {GA(kReferenceBytes)});
      p.SetByte(kMode, 0);
      p.call(addr::NativeTask_FreeList, {0});
      p.call(addr::NativeObj_SetStateBytes, {kIntroMessage});
      p.call(addr::NativeObj_StartTask);
      p.Fade(0);
      go(1);
      p.SetByte(kExtraMessage, 0);
      break;
    case 1:
      if (p.Window() < 0) go(2);
      break;
    case 2:
      if (p.Cancel()) {
        go(25);
        p.SetHalf(kCountdown, 0);
        p.SetHalf(kCounter, 0);
        p.SetByte(kPageStep, 0);
        p.Fade(1);
      } else if (p.call(addr::NativeSvc_TestSide0Buttons, {kStartButton}) != 0) {
        go(3);
        close(kIntroMessage);
      }
      break;
    case 3:
      if (p.Window() == 0) {
        go(4);
        p.SetByte(kPageStep, 0);
        p.call(addr::NativeObj_SetStateBytes, {kWaitMessage});
      }
      break;
    case 4:
      // The step is stored before the call, so a step written during the call is not overwritten.
      go(5);
      p.SetByte(kPageStep, 0);
      p.call(addr::FrontEnd_LoadModeRow);
      break;
    case 6: {
      const int32_t r = int32_t(p.call(addr::SlotTable_LoadFile, {1, 0}));
      // -1 keeps step 6, so the load is asked again next pass. Any other nonzero result goes to
      // the failure steps, and 0 goes on to step 7.
      if (r == -1) break;
      if (r != 0) {
        go(20);
        // From here `kCounter` holds a message number, not a count; step 21 opens the message with
        // it. Step 7 does the same for step 10.
        p.SetHalf(kCounter, kFailureMessage);
      } else {
        p.SetByte(kChoice, 1);
        go(7);
        p.SetByte(kResultA, 1);
      }
      break;
    }
    case 7:
      go(8);
      close(kWaitMessage);
      if (p.Byte(kChoice) != 0) {
        if (p.call(addr::NativeSvc_Compare6, {GA(kBlockReference)}) != 0) {
          p.SetHalf(kCounter, kChangedMessage);
          p.SetByte(kMode, 2);
          p.call(addr::Stub_Args1Ret0, {GA(kReferenceBytes)});
        } else {
          p.SetByte(kMode, 1);
          p.SetHalf(kCounter, kDoneMessage);
        }
        p.call(addr::SideProfile_Build, {0});
        p.call(addr::SideProfile_Build, {1});
        // A signed comparison: 3 against 5 raises the flag, equal values do not. The option page
        // reads the flag later.
        if (int32_t(vela::Load32(p.base, GA(kEdited))) < int32_t(vela::Load32(p.base, GA(kStored)))) {
          p.SetByte(kExtraMessage, 1);
        }
      } else {
        p.SetHalf(kCounter, kDoneMessage);
      }
      break;
    case 8:
      if (p.Window() == 0) {
        p.call(addr::NativeObj_OpenWindowEx, {kResultMessage, p.Byte(kResultA), p.Byte(kResultB), 0});
        go(9);
        p.SetHalf(kCountdown, 332);
      }
      break;
    case 9:
      // From 332, the first 151 passes ignore input. The 152nd reaches 180 and is the first to ask
      // for a confirm, and the 332nd closes the message by itself without asking.
      if (p.CountDown(kCountdown) > 180) break;
      if (p.Half(kCountdown) <= 0 || p.Confirm()) {
        go(10);
        close(kResultMessage);
      }
      break;
    case 10:
      if (p.Window() == 0) {
        go(11);
        p.call(addr::NativeObj_SetStateBytes, {uint32_t(int32_t(p.Half(kCounter)))});
        p.SetHalf(kCountdown, 46);
      }
      break;
    case 11:
      // Counts 46 passes down to 0 and asks for a confirm from the 47th on. There is no time-out
      // here.
      if (p.Half(kCountdown) > 0) {
        p.CountDown(kCountdown);
      } else if (p.Confirm()) {
        go(12);
        p.Fade(1);
      }
      break;
    case 12:
      if (!p.FadeDone()) break;
      // The flow picks its screen routine by this byte, so the next pass runs the following
      // screen. The shared step bytes are zeroed for it, while `kMode` and `kExtraMessage` are
      // kept because the option page needs them.
      p.SetByte(kScreen, p.Byte(kScreen) + 1u);
      for (const uint32_t b : {kChoice, kCursor, kSub, kOption, kPageStep}) p.SetByte(b, 0);
      go(0);
      p.SetHalf(kCountdown, 0);
      p.SetHalf(kCounter, 0);
      break;
    case 20:
      close(kWaitMessage);
      go(21);
      break;
    case 21:
      if (p.Window() == 0) {
        go(22);
        // 1 stands for trying again: step 25 restarts the screen on a nonzero choice. It must be
        // set before the task gets the byte's address.
        p.SetByte(kChoice, 1);
        p.call(addr::NativeObj_StartStateTask, {uint32_t(int32_t(p.Half(kCounter))), GA(kChoice)});
      }
      break;
    case 22:
      if (p.Window() < 0) go(23);
      break;
    case 23:
      p.SetByte(kChoice, p.StepWrap(p.Byte(kChoice), 1));
      if (p.Confirm()) {
        go(24);
        p.SetHalf(kCountdown, 16);
        p.SetByte(kRetryConfirmed, 1);
      }
      break;
    case 24:
      if (p.CountDown(kCountdown) > 0) break;
      go(25);
      p.Fade(1);
      break;
    case 25:
      if (!p.FadeDone()) break;
      // A choice of 0 stores 2 in the flow's phase, which makes the flow leave to the game.
      // Otherwise the screen starts over from step 0 with its counters cleared.
      if (p.Byte(kChoice) != 0) {
        go(0);
        p.SetByte(kPageStep, 0);
        p.SetByte(kChoice, 0);
        p.SetHalf(kCounter, 0);
        p.SetHalf(kCountdown, 0);
      } else {
        p.call(addr::TextCard_SetStateByte2);
      }
      break;
    default: break;  // 5, 13 to 19 and 26 on wait for a write from outside
  }
}

}  // namespace menu_pages_detail

PPC_FUNC(MenuFlow_OptionPage) {
  Caller call(ctx, base, addr::MenuFlow_OptionPage);
  StackFrame<0x70> frame(ctx, base);
  menu_pages_detail::OptionPage(menu_pages_detail::Page{call, base});
}

PPC_FUNC(MenuFlow_SlotScreen) {
  Caller call(ctx, base, addr::MenuFlow_SlotScreen);
  StackFrame<0x70> frame(ctx, base);
  menu_pages_detail::SlotScreen(menu_pages_detail::Page{call, base});
}

// The page step must be 0 on the first call, or the setup is skipped and the cursor keeps its old
// value.
PPC_FUNC(MenuFlow_ChoicePage) {
  Caller call(ctx, base, addr::MenuFlow_ChoicePage);
  StackFrame<0x70> frame(ctx, base);
  menu_pages_detail::ChoicePage(menu_pages_detail::Page{call, base});
}

}  // namespace guest
