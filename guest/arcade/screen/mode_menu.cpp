// The title states of the mode menu: the caption that names the game mode, the menu in which the players
// pick one of five modes (with its idle timer, the items that are not open and the confirmation of each
// mode), the menu's two exits, the reset to title state 0 and the four states that hand over to the
// sub-state dispatchers of the fight control and the post-match sequence.
#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade::screen::menu_detail {

// kGameMode outlives the menu: Confirm writes it, ModeCaption_Start turns it into the first
// cursor, and ModeMenu_StartMatch starts its extra task only when it is 0.
constexpr uint32_t kGameMode = 0x83CA294Fu, kSideFlag = 0x83CA294Eu;
constexpr uint32_t kInput = 0x83C13420u, kMenuInput = 0x83C13428u;
constexpr uint32_t kSide1Record = 0x83CD62F0u, kSide2Record = 0x83CD638Cu, kButtons = 0x10;
constexpr uint32_t kStatus = 0x83CA296Cu, kStatusItem3Closed = 0xFFFFFFFDu;
constexpr uint32_t kDateFlag = 0x83CD5183u, kSettings13 = 0x83CD516Bu, kSettings1E = 0x83CD5176u,
                   kSettings1F = 0x83CD5177u;
constexpr uint32_t kOption2906 = 0x83CA2906u, kOption0BBF = 0x83CA0BBFu, kOption0A92 = 0x83CA0A92u,
                   kOption6C84 = 0x83CA6C84u, kOption6C85 = 0x83CA6C85u, kOption6C88 = 0x83CA6C88u,
                   kOption6C89 = 0x83CA6C89u;
constexpr uint32_t kCaptionShown = 0x83CA6D64u;
constexpr uint32_t kCaptionTexts = 0x83A2AB18u, kCaptionPositions = 0x83A2AB2Cu, kModeItems = 0x83A2AB40u;
constexpr uint32_t kItems = 5;

// Work RAM fields.
constexpr uint32_t kState = 0x00, kIdle = 0x02, kCursor = 0x06, kSub = 0x08;
// kWait holds the title back: ModeCaption_Start and Confirm set it to 1 before they queue a task,
// and the waiting states do not move on until it reads 0, which effect 6 of ScreenEffect_Start
// writes. kSides is a bit mask, bit 0 for side 1 and bit 1 for side 2; ModeMenu_StartMatch
// prepares the sides from it.
constexpr uint32_t kStartFlag = 0x38C, kCaptionByte = 0x398, kCount39B = 0x39B, kCount39C = 0x39C,
                   kSides = 0x3A2, kMenuWord = 0x45A, kWait = 0x667;
constexpr uint16_t kIdleFrames = 0x4650;  // 18,000 frames
constexpr uint32_t kTitleWords = 12;

// A view of guest memory at a fixed address, with offsets in bytes. The setters are const because
// they change guest memory, not the view; the address is taken once and does not follow a later
// change of A5.
struct Ram {
  uint8_t* base;
  uint32_t at;
  uint16_t W(uint32_t o) const { return vela::Load16(base, at + o); }
  uint8_t B(uint32_t o) const { return vela::Load8(base, at + o); }
  void SetW(uint32_t o, uint16_t v) const { vela::Store16(base, at + o, v); }
  void SetB(uint32_t o, uint8_t v) const { vela::Store8(base, at + o, v); }
};

Ram WorkRam(uint8_t* base) { return {base, Arc(base).A(5)}; }
uint8_t Byte(const uint8_t* base, uint32_t g) { return vela::Load8(base, GA(g)); }
void SetByte(uint8_t* base, uint32_t g, uint8_t v) { vela::Store8(base, GA(g), v); }

bool BothSidesPresent(const uint8_t* base) {
  return vela::Load32(base, GA(kSide1Record)) != 0 && vela::Load32(base, GA(kSide2Record)) != 0;
}

// Item 1 needs both sides; item 3 is closed by the status long; the others (a cursor outside the five items
// too, which then reads the item tables' neighbours) are open, as in the game.
bool ItemOpen(const uint8_t* base, uint16_t item) {
  if (item == 1) return BothSidesPresent(base);
  // Only this exact value closes the item; any other status leaves it open.
  if (item == 3) return vela::Load32(base, GA(kStatus)) != kStatusItem3Closed;
  return true;
}

// A dispatch state: a tail branch to the sub-state dispatcher of another part of the program.
void HandOver(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t dispatcher) {
  Caller call(ctx, base, self);
  call.Tail(dispatcher);
}

// The button bit settles it without the call; otherwise the menu's own confirm test decides for
// that side.
bool SideConfirms(Caller& call, const uint8_t* base, uint32_t record, uint32_t side) {
  if ((vela::Load32(base, GA(record + kButtons)) & 0x8000u) != 0) return true;
  return call(addr::Menu_SideConfirmPressed, {0, side}) != 0;
}

// Applies the chosen item for the sides that confirmed (1, 2 or 3 for both; the caller never
// passes 0). Sub-state, mode and sides are written first, then the wait byte is set and the task
// queued, so the match start or next state finds them ready.
void Confirm(Caller& call, uint8_t* base, const Ram& ram, uint8_t sides) {
  Arc arc(base);
  call(addr::SoundCmd_Send67);
  // Entries are four bytes with the mode in byte 2, so cursor 3 reads the table's byte 14. The
  // mode comes from the table and need not equal the cursor.
  const uint8_t mode = vela::Load8(base, GA(kModeItems) + 4u * ram.W(kCursor) + 2);
  SetByte(base, kGameMode, mode);
  // The byte is sign-extended to a word: 0xFF becomes 0xFFFF.
  ram.SetW(kMenuWord, uint16_t(int16_t(int8_t(Byte(base, kSettings13)))));
  ram.SetB(kStartFlag, 1);
  // From 0 to 1, so ModeMenu_State goes to the wait for the match start on its next call. Modes 3
  // and 4 overwrite this below.
  ram.SetW(kSub, uint16_t(ram.W(kSub) + 1));
  call(addr::NativeObj_ResetCursorWords);
  call(addr::HighScore_ResetTop);
  SetByte(base, kOption2906, 0);
  SetByte(base, kOption0BBF, 0);
  call(addr::Match_PrepareFightA);
  call(addr::Match_PrepareFightB);
  call(addr::RuleFlags_LoadCustom);
  // Cleared for every mode, so that values of an earlier choice do not stay; modes 0 and 1 then
  // load two of them from the settings.
  for (uint32_t g : {kOption6C88, kOption6C89, kOption6C84, kOption6C85, kOption0A92}) SetByte(base, g, 0);
  const auto copy_settings = [&] {
    SetByte(base, kOption6C84, Byte(base, kSettings1E));
    SetByte(base, kOption6C85, Byte(base, kSettings1F));
  };
  switch (mode) {
    case 0:
      if (Byte(base, kOption0BBF) != 0) SetByte(base, kOption2906, 0);
      ram.SetB(kSides, sides);
      copy_settings();
      if (call(addr::RuleFlags_TestBit, {33}) != 0) {
        SetByte(base, kOption2906, 0);
        SetByte(base, kOption0BBF, 0);
        // Reduces the mask to one side, side 1 winning: 1 gives 1, 2 gives 2, and 3 gives 1.
        ram.SetB(kSides, uint8_t(2 - (sides & 1)));
        SetByte(base, kOption0A92, ram.B(kSides));
        ram.SetB(kStartFlag, 0);
      }
      break;
    case 1:
      // Both sides play whichever of them confirmed.
      ram.SetB(kSides, 3);
      copy_settings();
      break;
    case 2:
      // One side only: 3 counts as side 1, and the side flag is 1 just for side 2 alone.
      ram.SetB(kSides, sides == 2 ? 2 : 1);
      SetByte(base, kSideFlag, sides == 2 ? 1 : 0);
      call(addr::NativeSvc_ClearRenderWord);
      break;
    case 3:
      // Leaves the menu state altogether, with the sub-state back at 0, so the wait for the match
      // start is not entered. Mode 4 does the same but keeps the old side mask.
      ram.SetW(kState, 10);
      ram.SetW(kSub, 0);
      ram.SetB(kSides, (sides & 1) != 0 ? 1 : 2);
      SetByte(base, kSideFlag, (sides & 1) != 0 ? 0 : 1);
      call(addr::RuleFlags_Select);
      break;
    case 4:
      ram.SetW(kState, 10);
      ram.SetW(kSub, 0);
      break;
    default:
      break;
  }
  ram.SetB(kWait, 1);
  arc.SetDW(0, 0x0C1C);
  arc.SetDL(1, 2);
  call(addr::TaskQueue_Push);
}

}  // namespace arcade::screen::menu_detail

// Takes the text and position by the cursor, not by kGameMode, so the caption follows the
// selection before it is confirmed.
PPC_FUNC(ModeCaption_Show) {
  using namespace arcade::screen::menu_detail;
  Caller call(ctx, base, addr::ModeCaption_Show);
  StackFrame<0x60> frame(ctx, base);
  const uint16_t mode = WorkRam(base).W(kCursor);
  // A mode past the five reads the caption tables' neighbours, as the game does.
  const uint32_t text = vela::Load32(base, GA(kCaptionTexts) + 4u * mode);
  const float x = vela::LoadFloat(base, GA(kCaptionPositions) + 4u * mode);
  // The fraction of x is dropped and its low 16 bits are passed on.
  call(addr::NativeObj_SetWindowText, {text, 2, uint16_t(TruncToS32(x)), 372, 29});
}

PPC_FUNC(ModeCaption_Start) {
  using namespace arcade::screen::menu_detail;
  Caller call(ctx, base, addr::ModeCaption_Start);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram = WorkRam(base);
  SetByte(base, kCaptionShown, 1);
  ram.SetW(kState, uint16_t(ram.W(kState) + 2));
  ram.SetB(kCount39C, ram.B(kCount39B));
  // Loaded here because ModeCaption_Finish does not clear this word; the menu counts down from it.
  ram.SetW(kIdle, kIdleFrames);
  ram.SetW(kCursor, uint16_t(int16_t(int8_t(Byte(base, kGameMode)))));
  ram.SetB(kWait, 1);
  arc.SetDW(0, 0x0C10);
  arc.SetDW(1, 0x0001);
  call(addr::TaskQueue_Push);
  call(addr::SoundCmd_SendFF05);
  call(addr::ModeCaption_Show);
}

PPC_FUNC(ModeCaption_Wait) {
  using namespace arcade::screen::menu_detail;
  Caller call(ctx, base, addr::ModeCaption_Wait);
  StackFrame<0x60> frame(ctx, base);
  const Ram ram = WorkRam(base);
  if (ram.B(kWait) == 0) ram.SetW(kState, uint16_t(ram.W(kState) + 2));
  call(addr::ModeCaption_Show);
}

PPC_FUNC(ModeCaption_Finish) {
  using namespace arcade::screen::menu_detail;
  Caller call(ctx, base, addr::ModeCaption_Finish);
  StackFrame<0x60> frame(ctx, base);
  const Ram ram = WorkRam(base);
  // While the wait byte is set, only the caption is refreshed.
  if (ram.B(kWait) == 0) {
    ram.SetB(kCaptionByte, 0);
    if (Byte(base, kGameMode) == 3) {
      ram.SetW(kState, 8);
    } else {
      const uint32_t input = vela::Load32(base, GA(kInput));
      uint16_t next = 6;
      // Bit 0x40 goes before 0x20, so an input of 0x60 gives state 12. Bit 0x20 counts only with
      // the date flag set.
      if ((input & 0x40) != 0) {
        next = 12;
      } else if (Byte(base, kDateFlag) != 0 && (input & 0x20) != 0) {
        next = 14;
      }
      ram.SetW(kState, next);
      // Offset 0x08 is the sub-state, so the menu begins in sub-state 0. The idle count and cursor
      // at 0x02 and 0x06 are left out on purpose of the list, as the menu still needs them.
      for (uint32_t o : {0x08u, 0x0Cu, 0x0Eu, 0x10u, 0x12u, 0x14u, 0x16u}) ram.SetW(o, 0);
    }
    call(addr::NativeSvc_ResetWindows);
  }
  call(addr::ModeCaption_Show);
}

PPC_FUNC(ModeMenu_Update) {
  using namespace arcade::screen::menu_detail;
  Caller call(ctx, base, addr::ModeMenu_Update);
  StackFrame<0x60> frame(ctx, base);
  const Ram ram = WorkRam(base);
  // The count must pass below zero: 18,000 calls without input bring it to 0, and the next one
  // ends the menu. Expiry is tested before the input, so a press in that call comes too late.
  const int16_t idle = int16_t(ram.W(kIdle) - 1);
  ram.SetW(kIdle, uint16_t(idle));
  if (idle < 0) {
    ram.SetW(kSub, 2);
    return;
  }
  if (vela::Load32(base, GA(kInput)) != 0) ram.SetW(kIdle, kIdleFrames);
  const uint32_t menu = vela::Load32(base, GA(kMenuInput));
  if ((menu & 0x0C) != 0) {
    const bool back = (menu & 0x08) != 0;
    int32_t cursor = int16_t(ram.W(kCursor));
    // Skips closed items and wraps at both ends: back from 0 gives 4, and forward from 2 gives 4
    // while item 3 is closed. It ends because items 0, 2 and 4 are always open. With both
    // direction bits set, back wins.
    do {
      cursor += back ? -1 : 1;
      if (cursor < 0) cursor = kItems - 1;
      if (cursor >= int32_t(kItems)) cursor = 0;
    } while (!ItemOpen(base, uint16_t(cursor)));
    ram.SetW(kCursor, uint16_t(cursor));
    call(addr::SoundCmd_Send66);
  }
  // The item under the cursor can close without a move, for instance when a side's record becomes
  // 0; item 0 is always open.
  if (!ItemOpen(base, ram.W(kCursor))) {
    ram.SetW(kCursor, 0);
    call(addr::SoundCmd_Send66);
  }
  // Both sides are asked even if the first confirms, so one call can yield 3. Cancel is tested
  // only when neither did.
  uint8_t sides = 0;
  if (SideConfirms(call, base, kSide1Record, 0)) sides |= 1;
  if (SideConfirms(call, base, kSide2Record, 1)) sides |= 2;
  if (sides != 0) {
    Confirm(call, base, ram, sides);
  } else if (call(addr::Menu_CancelPressed, {1}) != 0) {
    ram.SetW(kSub, 2);
  }
}

PPC_FUNC(ModeMenu_State) {
  using namespace arcade::screen::menu_detail;
  Caller call(ctx, base, addr::ModeMenu_State);
  StackFrame<0x60> frame(ctx, base);
  // The sub-state is read once, so a change made by ModeMenu_Update takes effect on the next call.
  // Any value but 0 and 1 leads to the reset.
  switch (WorkRam(base).W(kSub)) {
    case 0:
      call(addr::ModeMenu_Update);
      break;
    case 1:
      call(addr::ModeMenu_WaitThenStartMatch);
      break;
    default:
      call(addr::ModeMenu_WaitThenReset);
      break;
  }
  call(addr::ModeCaption_Show);
}

PPC_FUNC(ModeMenu_WaitThenStartMatch) {
  using namespace arcade::screen::menu_detail;
  Caller call(ctx, base, addr::ModeMenu_WaitThenStartMatch);
  if (WorkRam(base).B(kWait) == 0) call.Tail(addr::ModeMenu_StartMatch);
}

PPC_FUNC(ModeMenu_WaitThenReset) {
  using namespace arcade::screen::menu_detail;
  Caller call(ctx, base, addr::ModeMenu_WaitThenReset);
  if (WorkRam(base).B(kWait) == 0) call.Tail(addr::Title_ResetToState0);
}

// Clears the words at 0x00 to 0x16, among them state, idle count, cursor and sub-state. The side
// mask and start flag lie above them and are not touched by this loop.
PPC_FUNC(Title_ResetToState0) {
  using namespace arcade::screen::menu_detail;
  Caller call(ctx, base, addr::Title_ResetToState0);
  StackFrame<0x60> frame(ctx, base);
  Arc(base).SetDL(0, 0);
  const Ram ram = WorkRam(base);
  for (uint32_t i = 0; i < kTitleWords; ++i) ram.SetW(2 * i, 0);
  call(addr::TaskQueue_Reset);
  call(addr::Arcade_RunNativeRoutine);
  call(addr::ErrorPopup_Show);
}

// The four dispatch states keep no state of their own and differ only in their target; the
// target's return goes straight to this routine's caller.
PPC_FUNC(TitleState_DispatchA) {
  arcade::screen::menu_detail::HandOver(ctx, base, addr::TitleState_DispatchA, addr::SetupMenu_Run);
}

PPC_FUNC(TitleState_DispatchB) {
  arcade::screen::menu_detail::HandOver(ctx, base, addr::TitleState_DispatchB, addr::Menu_DispatchModeB);
}

PPC_FUNC(TitleState_DispatchC) {
  arcade::screen::menu_detail::HandOver(ctx, base, addr::TitleState_DispatchC, addr::Menu_DispatchModeC);
}

PPC_FUNC(TitleState_DispatchD) {
  arcade::screen::menu_detail::HandOver(ctx, base, addr::TitleState_DispatchD, addr::Side_DispatchByWord8);
}

}  // namespace guest
