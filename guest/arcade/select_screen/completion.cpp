// The end of the character select: each active side's select step, the wait for both sides, the stage
// select with one cursor that both pads drive, and the hand-over of the two fighter ids to the fight; and
// the option rows a side steps through after its choice.
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/select_screen/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace completion_detail {

using namespace arcade::fight;

inline constexpr uint32_t kSelectState = 0x5C60, kSelectCountdown = 0x5C6C, kBothFinished = 0x45A;
inline constexpr uint16_t kBothMustConfirm = 255;
inline constexpr uint32_t kFinished = 0x383, kSecondFinish = 0x3C5, kSideSelect = 0x3A2;
inline constexpr uint32_t kStageSelectOn = 0x83CA6C79u, kSelectChecks = 0x83CA6C74u, kClockOn = 0x83CA6C7Au;
inline constexpr uint32_t kStageState = 0x83C133A7u;
inline constexpr uint8_t kStageSetUp = 3, kStageChoosing = 7, kStageChosen = 15;
inline constexpr uint32_t kNextFighter = 0x83C133AEu;
inline constexpr uint32_t kNewPresses[] = {0x83C133B0u, 0x83C133B2u};
inline constexpr uint32_t kKeptCells[] = {0x83C133C4u, 0x83C133C5u}, kLastCell = 0x83C133C6u;
inline constexpr uint32_t kCells = 0x83CA6C9Cu;
inline constexpr uint8_t kKeptCellBit = 0x10;
inline constexpr uint32_t kSpecialStage = 0x83CA0BBEu, kStageOpen = 0x83CA2907u, kRememberedStage = 0x83CA290Fu;
inline constexpr uint32_t kSelectDone = 0x83A2D05Au;
inline constexpr uint32_t kSpecialSetting = 0x83CD517Fu;
inline constexpr uint32_t kSideFlags[] = {0x83C133ACu, 0x83C133ADu};
inline constexpr uint32_t kSideRecordFlags[] = {0x83CD62F8u, 0x83CD6394u};
inline constexpr uint32_t kSpecialAllowed = 0x8000;
inline constexpr uint32_t kFightFighters = 0x83CD628Cu;
inline constexpr uint16_t kOpenTask = 0x1CA8;
inline constexpr uint64_t kPatchSelect = 17, kPatchRowBase = 16;
// kToggle is a part of kDirections, and the forced masks further down are parts of kButtons, so a
// forced press looks like a real one to code testing these bits.
inline constexpr uint16_t kDirections = 0x000F, kButtons = 0x0770, kToggle = 0x000C;
struct SpecialStage {
  uint16_t stage;
  uint8_t special;
};
inline constexpr SpecialStage kSpecialStages[] = {{4, 29}, {8, 30}, {6, 31}};


// A side counts as finished when it is not played.
inline uint8_t Finished(const Ram& ram, int side, uint32_t flag) {
  // Treating an unplayed side as finished lets a one-player select end without waiting for a lock
  // that will not come.
  return ram.Player8(side, player::kSideActive) == 0 ? 1 : ram.Player8(side, flag);
}

// The two cursor cells kept for later, each only with bit 4 set.
inline void KeepCells(uint8_t* base) {
  for (int side : {0, 1}) {
    // A cell of 0x13 has the bit and is kept whole, while 0x03 is stored as 0, which the set-up
    // code takes as nothing kept.
    const uint8_t cell = Byte(base, kCells + uint32_t(side));
    SetByte(base, kKeptCells[side], (cell & kKeptCellBit) ? cell : 0);
  }
}

// The option rows.
inline constexpr uint32_t kRow = 0x83C133C0u, kChoice = 0x83C133BCu, kRowTimer = 0x83C133B4u;
inline constexpr uint32_t kRowMark = 0x83C133B8u, kRowActive = 0x83C133A6u;
inline constexpr uint32_t kRow0Off = 0x83CA6C7Cu, kRow0On = 0x83CA6C75u, kRow2Off = 0x83CA6C7Du, kRow2On = 0x83CA6C76u;
inline constexpr uint32_t kRow4On = 0x83CA6C77u;
inline constexpr uint32_t kStepA1 = 0xA1, kStepA2 = 0xA2, kVersion = 0x3B6;
inline constexpr uint8_t kRowMarkValue = 8, kRow0Mark = 3, kRow0Confirmed = 2;
inline constexpr uint16_t kForcedConfirm = 0x0010, kForcedButtons = 0x0070;

}  // namespace completion_detail

// Runs one frame of the screen as a chain of waits: both locks, the second finish where required,
// then the stage choice. Each unmet wait leaves through frame_end, and only a frame that passes
// them all reaches the hand-over at the bottom.
PPC_FUNC(Select_FinishStep) {
  using namespace completion_detail;
  Caller call(ctx, base, addr::Select_FinishStep);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  // SideFrame reads this byte as its start delay and holds a side while it is nonzero. The count
  // stops at 0 instead of wrapping to 255.
  if (const uint8_t left = ram.U8(kSelectCountdown); left != 0) ram.Set8(kSelectCountdown, uint8_t(left - 1));
  call(addr::Select_JoinChallenger);
  call(addr::Select_TickClock);
  for (int side : {0, 1}) {
    if (ram.Player8(side, player::kSideActive) == 0) continue;
    SetByte(base, kNextFighter, ram.Player8(side, player::kFighter));
    // The side step finds its own player record in A4, with the opponent's in A3, so both are set
    // again for each side.
    arc.SetA(4, ram.Player(side));
    arc.SetA(3, ram.Player(1 - side));
    call(addr::Select_RunSideStep);
  }
  // Objects and frame helpers must run on waiting frames as well, so each exit below goes through
  // this.
  const auto frame_end = [&] {
    call(addr::ObjPool_Run);
    call(addr::Match_RunFrameHelpers);
  };
  // A bitwise AND of the two flags: an unplayed side gives 1 and a locked side holds 1, so one
  // side still choosing makes it 0.
  if ((Finished(ram, 0, kFinished) & Finished(ram, 1, kFinished)) == 0) return frame_end();
  // The same setting value makes SideFrame run the choice stage, so a locked fighter alone is not
  // enough here. Demo play is exempt in both places.
  if (ram.U16(kBothFinished) == kBothMustConfirm && ram.U8(ram::kDemo) == 0 &&
      (Finished(ram, 0, kSecondFinish) & Finished(ram, 1, kSecondFinish)) == 0) {
    return frame_end();
  }
  const uint8_t mode = GameMode(base);
  // Select_RunSideStep may have cleared this byte earlier in the frame, so the write has to follow
  // the side loop.
  if (mode == kModeOnline || (mode == 0 && Byte(base, kRuleSetByte) != 0)) SetByte(base, kSelectDone, 1);
  if (Byte(base, kSelectChecks) != 0) {
    const uint8_t stage_state = Byte(base, kStageState);
    // Without a stage select there is no cursor phase; the frame just waits until the stage state
    // equals the work RAM byte.
    if (Byte(base, kStageSelectOn) == 0) {
      if (stage_state != ram.U8(kSideSelect)) return frame_end();
      KeepCells(base);
      call(addr::FighterArt_PatchSelect, {kPatchSelect});
    } else if (stage_state == kStageChoosing) {
      call(addr::StageSelect_ReadInput);
      // When the input call has just chosen a stage, control falls through and the hand-over
      // happens on this same frame.
      if (Byte(base, kStageState) != kStageChosen) return frame_end();
    } else if (stage_state == kStageSetUp) {
      arc.SetDW(0, kOpenTask);
      arc.SetDW(1, 0);
      call(addr::TaskQueue_Push);
      SetByte(base, kStageOpen, 1);
      call(addr::Select_WriteHeaderWords);
      call(addr::Select_SpawnMarkers);
      // Must come before the writes to kCells below, which overwrite both cursor cells.
      KeepCells(base);
      SetByte(base, kCells + 1, Byte(base, kRememberedStage));
      SetByte(base, kCells, Byte(base, kCells + 1));
      // A kept last cell wins over the remembered stage. With 0x13 kept both cells start at 0x13;
      // with 0 they stay on the remembered stage.
      if (Byte(base, kLastCell) != 0) {
        SetByte(base, kCells + 1, Byte(base, kLastCell));
        SetByte(base, kCells, Byte(base, kCells + 1));
      }
      // Moving the state from 3 to 7 makes the set-up run once; input is first read on the next
      // frame.
      SetByte(base, kStageState, kStageChoosing);
      return frame_end();
    } else if (stage_state != kStageChosen) {
      return frame_end();
    }
  }
  ram.Set8(kSelectState, uint8_t(ram.U8(kSelectState) + 2));
  const bool rebalanced = Byte(base, kRuleSetByte) != 0;
  for (int side : {0, 1}) {
    // The extra fighter counts only when the rule-set byte is nonzero; the fight then receives 16
    // in place of the side's stored id.
    const bool extra = rebalanced && ram.Player8(side, player::kExtraFighter) != 0;
    SetByte(base, kFightFighters + uint32_t(side), extra ? 16 : ram.Player8(side, player::kFighter));
  }
  // The stage is a big-endian word, so the byte at +1 is its low half: stage 6 is remembered as 6.
  SetByte(base, kRememberedStage, ram.U8(ram::kStage + 1));
  call(addr::Lobby_ReadPlayerSlots);
  const uint8_t cell = Byte(base, kCells);
  SetByte(base, kLastCell, (cell & kKeptCellBit) ? cell : 0);
  frame_end();
}

// Both pads drive one cursor; a button chooses the stage (a special stage under its conditions).
PPC_FUNC(StageSelect_ReadInput) {
  using namespace completion_detail;
  Caller call(ctx, base, addr::StageSelect_ReadInput);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const Ram ram(arc, base);
  arc.SetA(4, ram.Player(0));
  arc.SetA(3, ram.Player(1));
  // The presses of both pads are merged, so either player can move or choose.
  const uint16_t presses = uint16_t(vela::Load16(base, GA(kNewPresses[0])) | vela::Load16(base, GA(kNewPresses[1])));
  arc.SetDW(6, presses);
  call(addr::SelectCursor_Move, {1});
  arc.SetA(4, ram.Player(1));
  call(addr::SelectCursor_Move, {1});
  // The stage is D0.w as it stands after the second cursor call, so nothing that changes D0 may go
  // between them.
  ram.Set16(ram::kStage, arc.DW(0));
  if (presses & kDirections) call(addr::SoundCmd_Send66);
  if ((presses & kButtons) == 0) return;
  // Cleared on each choice so that a special stage from an earlier select does not carry over.
  SetByte(base, kSpecialStage, 0);
  const bool allowed = (vela::Load32(base, GA(kSideRecordFlags[0])) & kSpecialAllowed) != 0 ||
                       (vela::Load32(base, GA(kSideRecordFlags[1])) & kSpecialAllowed) != 0;
  // Both side flags must be set, but the record bit of either side is enough. A side that confirms
  // choice 1 on row 4 clears its flag, which rules out the special stage for both.
  if (GameMode(base) == kModeOneBoth && Byte(base, kSpecialSetting) != 0 &&
      (Byte(base, kSideFlags[0]) & Byte(base, kSideFlags[1])) != 0 && allowed) {
    for (const SpecialStage& s : kSpecialStages) {
      // Stage 6 stores 31, while stage 5 matches no entry and leaves the 0 written above.
      if (ram.U16(ram::kStage) == s.stage) SetByte(base, kSpecialStage, s.special);
    }
  }
  SetByte(base, kStageState, kStageChosen);
  SetByte(base, kStageOpen, 0);
  call(addr::SoundCmd_Send67);
}

// One frame of side r3's option rows; a row that is off or does not apply is skipped.
PPC_FUNC(VersusOptions_StepSide) {
  using namespace completion_detail;
  Caller call(ctx, base, addr::VersusOptions_StepSide);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t side = ctx.r3.u32 & 1;
  const uint32_t player = arc.A(4);
  const auto p8 = [&](uint32_t off) { return vela::Load8(base, player + off); };
  // Select_StoreSideStageResult tests this byte at the end, so a skipped row has its cells cleared
  // but stores no result.
  SetByte(base, kRowActive, 0);
  const int8_t row = int8_t(Byte(base, kRow + side));
  bool applies = true;
  switch (row) {
    case 0:
      applies = Byte(base, kRow0Off) == 0 && Byte(base, kRow0On) != 0 && p8(player::kExtraFighter) == 0;
      // Provisional value: confirming this row with choice 0 replaces the 3 by 2, the value
      // SideFrame compares with kCodeWindowOpen.
      if (applies) vela::Store8(base, player + kStepA2, kRow0Mark);
      break;
    case 2:
      applies = Byte(base, kRow2Off) == 0 && Byte(base, kRow2On) != 0 && p8(kVersion) == 0 &&
                p8(player::kExtraFighter) == 0;
      break;
    case 4:
      applies = Byte(base, kRow4On) != 0 && GameMode(base) == kModeOneBoth && p8(player::kSideActive) != 0 &&
                p8(kVersion) == 0;
      break;
    // Other row numbers keep `applies` true: they accept a toggle and a confirm, but the confirm
    // has no effect of its own.
    default:
      break;
  }
  bool advance = !applies;
  if (applies) {
    SetByte(base, kRowActive, 1);
    const uint16_t presses = vela::Load16(base, GA(kNewPresses[0]) + 2 * side);
    // Either toggle bit flips the choice between 0 and 1, and both together flip it just once.
    if (presses & kToggle) {
      SetByte(base, kChoice + side, uint8_t(Byte(base, kChoice + side) ^ 1));
      call(addr::SoundCmd_Send66);
    }
    bool confirmed = (presses & kButtons) != 0;
    if (Byte(base, kClockOn) != 0) {
      const uint32_t timer = GA(kRowTimer) + 2 * side;
      const int16_t left = int16_t(vela::Load16(base, timer) - 1);
      vela::Store16(base, timer, uint16_t(left));
      // A timer of 1 becomes 0 and confirms on this frame. The confirm bit is also put into the
      // player's button word, for the calls below that take a button from it.
      if (left <= 0) {
        vela::Store16(base, player + player::kButtons, uint16_t(vela::Load16(base, player + player::kButtons) | kForcedConfirm));
        confirmed = true;
      }
    }
    if (confirmed) {
      // Read after the toggle, so a toggle and a confirm on the same frame use the new choice.
      const uint8_t choice = Byte(base, kChoice + side);
      const int8_t now = int8_t(Byte(base, kRow + side));
      if (now == 0 && choice == 0) {
        vela::Store8(base, player + kStepA2, kRow0Confirmed);
        vela::Store8(base, player + kStepA1, 0);
        vela::Store16(base, player + player::kButtons, uint16_t(vela::Load16(base, player + player::kButtons) | kForcedButtons));
        call(addr::Select_ExtraFighterCode);
      } else if (now == 2 && choice == 1) {
        call(addr::Player_SetVersionFromButton);
      } else if (now == 4 && choice == 1) {
        SetByte(base, kSideFlags[0] + side, 0);
      }
      call(addr::SoundCmd_Send67);
      // The art setup is given the player in A6, so the caller's A6 is saved and put back
      // afterwards.
      const uint32_t a6 = arc.A(6);
      arc.SetA(6, arc.A(4));
      call(addr::FighterArt_RunSetup);
      arc.SetA(6, a6);
      advance = true;
    }
  }
  if (advance) {
    if (int8_t(Byte(base, kRow + side)) == 4) {
      // The patch number is 16 plus the side flag: 16 when choice 1 cleared it, 17 when it is 1.
      // This also runs when row 4 was skipped.
      call(addr::FighterArt_PatchSelect, {uint64_t(int64_t(int8_t(Byte(base, kSideFlags[0] + side))) + kPatchRowBase)});
    }
    SetByte(base, kRow + side, uint8_t(Byte(base, kRow + side) + 1));
    SetByte(base, kRowMark + side, kRowMarkValue);
  }
  call(addr::Select_StoreSideStageResult, {side});
}

}  // namespace guest
