// The fight's sub-state runners with the object phase and the slow-down frame skipping, the per-frame
// choice of the outcome routine of a finished round, and the two companion objects that follow the players.
#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/flow/routines.h"
#include "guest/arcade/flow/state.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace frame_runners_detail {

using namespace arcade::flow;

constexpr uint32_t kLowTimeStates = 0x83A2D6A0u, kTableA = 0x83A2D6ACu, kTableB = 0x83A2D6B4u;
constexpr uint32_t kTableC = 0x83A2D6C4u, kCompanionImages = 0x83B3F738u;
// The first three are the same work RAM bytes that `Fight_ObjectPassWithSlowMotion` counts down. A
// frame that went through both that pass and `Fight_RunStateFrameC` could count them twice.
constexpr uint32_t kSlowDown = 0x3A4, kSubCounter = 0x3C1, kReload = 0x3C2, kFreeze = 0x496;
constexpr uint32_t kShortPathCount = 0x4B4, kRoundsPlayed = 0x542, kLastRoundReached = 0x555;
constexpr uint32_t kRoundResult = 0x584, kLowTimeState = 0x59A, kWinThreshold = 0x6DA, kLastRound = 0x6DC;
constexpr uint32_t kSide1 = 0x700, kSide2 = 0xB00, kRoundsWon = 0x39C;
constexpr uint32_t kCompanions[2] = {0x1100, 0x1200};
constexpr uint16_t kCompanionY = 40;

// The runners' common tail: the sub-state routine may have changed the word, so it is read again.
void Tail(Caller& call, uint8_t* base) {
  // A sub-state of 0 after the routine means there is no object work in this frame, only the
  // flags.
  if (int16_t(WorkRam(base).U16(state::kSub)) != 0) {
    call(addr::Fight_RunObjectPhase);
    call(addr::Match_RunFrameHelpers);
  } else {
    call(addr::Match_SetFlags416);
  }
}

// Reads the sub-state before the routine runs. The routine may change it, which is why the callers
// end with `Tail`, and `Tail` loads the word anew.
void DispatchSubByWord(Caller& call, uint8_t* base, uint32_t table) {
  Arc arc(base);
  arc.SetDW(0, WorkRam(base).U16(state::kSub));
  arcade::DispatchAt(call, base, table, arcade::WordSelectorOffset(arc));
}

int8_t RoundsOver(const uint8_t* base, uint32_t player) {
  const uint32_t ram = arcade::work_ram::Base(base);
  // The byte difference is taken as signed: 1 win against a threshold of 2 gives 0xFF, or -1, and
  // 3 wins give 1. The sign holds only while the two bytes are less than 128 apart.
  return int8_t(vela::Load8(base, ram + player + kRoundsWon) - vela::Load8(base, ram + kWinThreshold));
}

}  // namespace frame_runners_detail

PPC_FUNC(WorkRam_DispatchByte59A) {
  using namespace frame_runners_detail;
  Caller call(ctx, base, addr::WorkRam_DispatchByte59A);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDB(0, WorkRam(base).U8(kLowTimeState));
  arcade::DispatchAt(call, base, kLowTimeStates, arcade::WordSelectorOffset(arc));
}

PPC_FUNC(Fight_RunStateFrameA) {
  using namespace frame_runners_detail;
  Caller call(ctx, base, addr::Fight_RunStateFrameA);
  StackFrame<0x60> frame(ctx, base);
  const int32_t sub = int16_t(WorkRam(base).U16(state::kSub));
  // Sub-states go up in steps of 2 and table entries are 4 bytes wide: sub-state 4 gives offset 8,
  // the third entry. The shift drops the low bit, so 5 selects the same entry.
  arcade::DispatchAt(call, base, kTableA, 4 * (sub >> 1));
  Tail(call, base);
}

PPC_FUNC(Fight_RunStateFrameB) {
  using namespace frame_runners_detail;
  Caller call(ctx, base, addr::Fight_RunStateFrameB);
  StackFrame<0x60> frame(ctx, base);
  // `Fight_RunStateFrameA` does its own tail, so returning here keeps the object phase from
  // running twice in mode 1.
  if (GameMode(base) == 1) {
    call(addr::Fight_RunStateFrameA);
    return;
  }
  DispatchSubByWord(call, base, kTableB);
  Arc arc(base);
  arcade::SetResultFlags(arc, WorkRam(base).U16(state::kSub), arcade::Size::Word);
  Tail(call, base);
}

PPC_FUNC(Fight_RunStateFrameC) {
  using namespace frame_runners_detail;
  Caller call(ctx, base, addr::Fight_RunStateFrameC);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arcade::SetResultFlags(arc, WorkRam(base).U8(kFreeze), arcade::Size::Byte);
  // Under a freeze the frame is handed to `Fight_RunStateFrameB`, which uses another table and
  // leaves the slow-down counters alone, so a slow-down resumes where it stopped.
  if (WorkRam(base).U8(kFreeze) != 0) {
    call(addr::Fight_RunStateFrameB);
    return;
  }
  DispatchSubByWord(call, base, kTableC);
  const WorkRam ram(base);
  // The sub-state routine has already run at this point, so slow-down never holds it back; only
  // the object phase and the helpers in `Tail` are skipped. The frame counter is not taken back,
  // unlike in `Fight_ObjectPassWithSlowMotion`.
  if (ram.U8(kSlowDown) != 0) {
    ram.Set8(kSlowDown, uint8_t(ram.U8(kSlowDown) - 1));
    ram.Set8(kSubCounter, uint8_t(ram.U8(kSubCounter) - 1));
    arcade::SetResultFlags(arc, ram.U8(kSubCounter), arcade::Size::Byte);
    // With a reload value of 2 the counter goes 1, 0, so every second frame runs the tail.
    if (ram.U8(kSubCounter) != 0) {
      call(addr::Match_SetFlags416);
      return;
    }
    ram.Set8(kSubCounter, ram.U8(kReload));
  }
  Tail(call, base);
}

PPC_FUNC(Match_SelectOutcomeRoutine) {
  using namespace frame_runners_detail;
  Caller call(ctx, base, addr::Match_SelectOutcomeRoutine);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  {
    const WorkRam ram(base);
    arcade::SetResultFlags(arc, ram.U8(kFreeze), arcade::Size::Byte);
    // A freeze chooses no outcome: the stage word moves on by 4 and the byte at `kShortPathCount`
    // counts the event.
    if (ram.U8(kFreeze) != 0) {
      ram.Set16(state::kStage, uint16_t(ram.U16(state::kStage) + 4));
      ram.Set8(kShortPathCount, uint8_t(ram.U8(kShortPathCount) + 1));
      return;
    }
    // A signed 16-bit difference: with 2 rounds played and a last round of 2 it is 0, which
    // already sets the flag. The flag is never cleared here.
    const int16_t left = int16_t(ram.U16(kRoundsPlayed) - ram.U16(kLastRound));
    arc.SetFR(left);
    if (left >= 0) ram.Set8(kLastRoundReached, 1);
    arcade::SetResultFlags(arc, ram.U8(kRoundResult), arcade::Size::Byte);
    // A round result with its top bit set, 0x80 to 0xFF, goes to the series check and the win
    // counts are not compared.
    if (int8_t(ram.U8(kRoundResult)) < 0) {
      call(addr::Match_CheckSeriesEnd);
      return;
    }
  }
  // A side must be above the threshold; reaching it is not enough. Side 1 is tested first and so
  // takes precedence if both are above. The routine names count from 0, so `Match_RecordSide1Win`
  // belongs to `kSide2`.
  if (RoundsOver(base, kSide1) > 0) {
    call(addr::Match_OutcomeSide0);
  } else if (RoundsOver(base, kSide2) > 0) {
    call(addr::Match_RecordSide1Win);
  } else {
    call(addr::Match_OutcomeNone);
  }
}

PPC_FUNC(Fight_RunCompanions) {
  using namespace frame_runners_detail;
  Caller call(ctx, base, addr::Fight_RunCompanions);
  StackFrame<0x60> frame(ctx, base);
  // `Companion_Update` takes its companion from A6 and its owner from A4, so both registers must
  // be set before each call. The object at 0x1100 follows side 1 and the one at 0x1200 side 2.
  for (int i = 0; i < 2; ++i) {
    const WorkRam ram(base);
    Arc arc(base);
    arc.SetA(6, ram.at(kCompanions[i]));
    arc.SetA(4, ram.at(i ? kSide2 : kSide1));
    call(addr::Companion_Update);
  }
}

PPC_FUNC(Companion_Update) {
  using namespace frame_runners_detail;
  Arc arc(base);
  const uint32_t companion = arc.A(6), owner = arc.A(4);
  auto c8 = [&](uint32_t f, uint8_t v) { vela::Store8(base, companion + f, v); };
  auto c16 = [&](uint32_t f, uint16_t v) { vela::Store16(base, companion + f, v); };
  // Byte 0x02 marks a companion that has been set up. Clearing it makes the next update run these
  // steps again and fetch the owner's side index anew.
  if (vela::Load8(base, companion + 0x02) == 0) {
    c8(0x02, 2);
    c8(0x00, 1);
    c8(0x1A, vela::Load8(base, owner + 0x381));
  }
  arcade::SetResultFlags(arc, vela::Load8(base, owner + 0x00), arcade::Size::Byte);
  if (vela::Load8(base, owner + 0x00) != 0) {
    c8(0x01, 1);
    c16(0x08, vela::Load16(base, owner + 0x08));
    c16(0x0C, kCompanionY);
    c8(0x12, vela::Load8(base, owner + 0x12));
    const uint32_t frame = vela::Load32(base, owner + 0x1C);
    arc.SetA(3, frame);
    // D0 is cleared as a whole first, because the byte load below replaces only its low byte and
    // the result is then used as a word index.
    arc.SetDL(0, 0);
    arc.SetDB(0, vela::Load8(base, frame + 14));
    arcade::SetResultFlags(arc, arc.DB(0), arcade::Size::Byte);
    // An image number of 0 means no image. Control then falls through to the end, where the 1 just
    // written to byte 0x01 is turned back to 0.
    if (arc.DB(0) != 0) {
      const uint32_t table = vela::Load32(base, GA(kCompanionImages));
      arc.SetDW(0, uint16_t(arc.DW(0) + arc.DW(0)));
      arc.SetDW(0, vela::Load16(base, table + arc.DW(0)));
      // Table entries are signed 16-bit distances from the start of the table. Image number 3
      // reads the word at table + 6, and an entry of 0xFFF0 there points 16 bytes before the
      // table.
      const uint32_t image = table + uint32_t(int32_t(int16_t(arc.DW(0))));
      arc.SetA(0, image);
      vela::Store32(base, companion + 0x1C, image);
      // The image begins with two words; the first goes to field 0x18 and the second to 0x14, not
      // in field order.
      c16(0x18, vela::Load16(base, image));
      c16(0x14, vela::Load16(base, image + 2));
      return;
    }
  }
  // Reached when the owner's byte 0 is clear or its frame has no image number. The position and
  // image written earlier stay in the record.
  c8(0x01, 0);
}

}  // namespace guest
