// The character select: the frame that turns held buttons into this frame's new presses (one pad driving
// both sides in game mode 2) and runs the select's sub-state, the cursor that moves over the grid of cells
// by the movement tables, the per-player cursor step, and the held-button check that picks a palette.
#include "guest/arcade/fight/dispatch.h"
#include "guest/arcade/fight/fight.h"
#include "guest/arcade/select_screen/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace select_detail {

using namespace arcade::fight;
using arcade::Size;

inline constexpr uint32_t kNewPresses[] = {0x83C133B0u, 0x83C133B2u};
inline constexpr uint32_t kOptionByte = 0x83CA6C75u;
inline constexpr uint32_t kSelectInput = 0x80, kSelectInput2 = 0x81, kSelectState = 0x5C60, kSelectSubState = 0x5C61;
inline constexpr uint8_t kSide1Bit = 0x10, kSide2Bit = 0x20;
inline constexpr arcade::StateTable kStates{0x83A2D55Cu, 0}, kSubStatesA{0x83A2D3FCu, 0}, kSubStatesB{0x83A2D530u, 0};

inline constexpr uint32_t kCells = 0x83CA6C9Cu, kCell32Flags = 0x83C133A8u, kCounters = 0x83C133C8u;
inline constexpr int8_t kFlagCell = 32, kCycleCellA = 16, kCycleCellB = 17;
inline constexpr uint8_t kCounterMask = 0x0F, kDirections = 0x0F;
// Each table has a row of four bytes per cell, one for each direction. Cells 0 to 32 take 33 * 4 =
// 132 bytes, and the tables start 136 bytes apart.
inline constexpr uint32_t kTablePlain = 0x83A2D188u, kTableModes = 0x83A2D210u;
inline constexpr uint32_t kTableRebalancedModes = 0x83A2D298u, kTableRebalanced = 0x83A2D320u;

// These are offsets in the player record, not in work RAM. kHoldCountdown and kSelectInput share
// the number 0x80 but count from different bases.
inline constexpr uint32_t kHoldCountdown = 0x80, kChoiceMade = 0x82, kWatchedButtons = 0x282;
inline constexpr uint32_t kCheckDone = 0x284, kCheckFromInput = 0x285, kCheckBlocked = 0x2A5;
inline constexpr uint8_t kRebalancedPalette = 8, kHeldPalette = 7;
inline constexpr uint16_t kCursorSound = 0x42;

// A4 is read again on each use, so these helpers follow any change a called routine makes to it.
inline uint32_t Player(const Arc& arc) { return arc.A(4); }
inline uint8_t P8(const uint8_t* base, const Arc& arc, uint32_t off) { return vela::Load8(base, Player(arc) + off); }
inline uint16_t P16(const uint8_t* base, const Arc& arc, uint32_t off) { return vela::Load16(base, Player(arc) + off); }
inline void SetP8(uint8_t* base, const Arc& arc, uint32_t off, uint8_t v) { vela::Store8(base, Player(arc) + off, v); }

}  // namespace select_detail

// Runs one select frame: new presses first, then the copying for one pad, then the state's
// routine. The state must come last because it works from the buttons prepared here.
PPC_FUNC(Select_RunFrame) {
  using namespace select_detail;
  Caller call(ctx, base, addr::Select_RunFrame);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram_at = vela::Load32(base, GA(arcade::work_ram::kBaseWord));
  const auto input = [&](int side, uint32_t off) { return ram_at + (side ? arcade::work_ram::kPlayerSide1 : arcade::work_ram::kPlayerSide0) + off; };
  for (int side : {0, 1}) {
    const uint16_t now = vela::Load16(base, input(side, player::kButtons)), last = vela::Load16(base, input(side, player::kButtonsPrevious));
    // Keeps only bits that are down now and were up before: last 0x0011 and now 0x0013 give
    // 0x0002.
    vela::Store16(base, GA(kNewPresses[side]), uint16_t(now & ~last));
  }
  if (GameMode(base) == kModeOnePad) {
    const int from = vela::Load8(base, GA(kPadSideByte)) == 0 ? 0 : 1, to = 1 - from;
    vela::Store16(base, GA(kNewPresses[to]), vela::Load16(base, GA(kNewPresses[from])));
    vela::Store16(base, input(to, player::kButtons), vela::Load16(base, input(from, player::kButtons)));
    // The previous buttons are copied as well because SelectCursor_StepPlayer works out the
    // presses again from the record. With an old value left there, the copied side could see
    // presses the driving pad never made.
    vela::Store16(base, input(to, player::kButtonsPrevious), vela::Load16(base, input(from, player::kButtonsPrevious)));
    for (uint32_t off : {kSelectInput2, kSelectInput}) {
      const uint8_t flags = vela::Load8(base, ram_at + off);
      // The driving side's bit, repeated for the other side.
      const uint8_t own = flags & (from == 0 ? kSide1Bit : kSide2Bit);
      // Either side's bit ends up as 0x30: 0x10 shifted up adds 0x20, and 0x20 shifted down adds
      // 0x10. Other bits are dropped, so 0x13 from side 0 also becomes 0x30.
      const uint8_t mirrored = from == 0 ? uint8_t(own | uint8_t(own << 1)) : uint8_t(own | uint8_t(int8_t(own) >> 1));
      vela::Store8(base, ram_at + off, mirrored);
    }
  }
  // Cleared on every frame before the state's routine runs, so nothing set here in one frame lasts
  // into the next frame's state.
  vela::Store8(base, GA(kOptionByte), 0);
  arc.SetDB(0, vela::Load8(base, ram_at + kSelectState));
  arcade::DispatchInTable(call, base, kStates, arcade::WordSelectorOffset(arc));
}

// The sub-state byte is read only after the attack button check, so a change made by that call
// takes effect in the same frame. The load fills all of D0, while Select_RunSubStateB replaces
// just its low byte.
PPC_FUNC(Select_RunSubStateA) {
  using namespace select_detail;
  Caller call(ctx, base, addr::Select_RunSubStateA);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::Arcade_CheckAttackButtons);
  arc.SetDL(0, vela::Load8(base, vela::Load32(base, GA(arcade::work_ram::kBaseWord)) + kSelectSubState));
  arcade::DispatchInTable(call, base, kSubStatesA, arcade::WordSelectorOffset(arc));
}

PPC_FUNC(Select_RunSubStateB) {
  using namespace select_detail;
  Caller call(ctx, base, addr::Select_RunSubStateB);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDB(0, vela::Load8(base, vela::Load32(base, GA(arcade::work_ram::kBaseWord)) + kSelectSubState));
  arcade::DispatchInTable(call, base, kSubStatesB, arcade::WordSelectorOffset(arc));
}

// The cursor of A4's side moves by the direction bits of D6.b; D0.w is the value under it. A cell outside
// the grid (written by something else) does not move: the tables have entries for cells 0 to 32 only.
PPC_FUNC(SelectCursor_Move) {
  using namespace select_detail;
  Arc arc(base);
  const uint8_t side = P8(base, arc, player::kSideIndex);
  const uint32_t cell_at = GA(kCells) + side;
  const uint8_t directions = arc.DB(6) & kDirections;
  if (directions != 0) {
    // The highest direction bit wins, so 0x0C moves as 0x08. The result is the column in the table
    // row.
    const int direction = (directions & 0x08) ? 0 : (directions & 0x04) ? 1 : (directions & 0x02) ? 2 : 3;
    const bool rebalanced = vela::Load8(base, GA(kRuleSetByte)) != 0;
    const bool mode = GameMode(base) != 0;
    uint32_t table = mode ? kTableModes : kTablePlain;
    bool flag = false;
    // An argument of 0 in r3 allows the tables for the rule set. A nonzero one under that rule set
    // uses kTableModes in every game mode and leaves the cell 32 flag alone.
    if (rebalanced && ctx.r3.u32 == 0) {
      table = mode ? kTableRebalancedModes : kTableRebalanced;
      flag = true;
    } else if (rebalanced) {
      table = kTableModes;
    }
    const int8_t cell = int8_t(vela::Load8(base, cell_at));
    {  // a cell outside the 33 reads the row its index names, as the game does
      // A row is four bytes, so cell 5 with direction 2 reads byte 22 of the table and that byte
      // is the new cell.
      const uint8_t next = vela::Load8(base, GA(table) + uint32_t(4 * cell + direction));
      vela::Store8(base, cell_at, next);
      // Written only on a move through the rule set's own tables. Each such move sets it for cell
      // 32 and clears it for any other.
      if (flag) vela::Store8(base, GA(kCell32Flags) + side, int8_t(next) == kFlagCell ? 1 : 0);
    }
  }
  int16_t value = int8_t(vela::Load8(base, cell_at));
  // Cells 16 and 17 give a running counter instead of their own number. It advances on each call,
  // even with no direction pressed, so the value keeps changing while the cursor rests there.
  if (value == kCycleCellA || value == kCycleCellB) {
    const uint32_t counter_at = GA(kCounters) + side;
    const uint8_t counter = vela::Load8(base, counter_at);
    value = int8_t(counter);
    // The old count is the result and the next one is stored: 15 is returned while 0 is saved.
    // Each side has its own counter.
    vela::Store8(base, counter_at, uint8_t((counter + 1) & kCounterMask));
  }
  arc.SetDW(0, uint16_t(value));
}

// Steps the cursor of A4's player until a choice is made. The fighter is written on every call,
// not just on a move, because the cycling cells change their value while the cursor stands still.
PPC_FUNC(SelectCursor_StepPlayer) {
  using namespace select_detail;
  Caller call(ctx, base, addr::SelectCursor_StepPlayer);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (P8(base, arc, kChoiceMade) != 0) return;
  // D6 carries the new presses into SelectCursor_Move, which leaves it unchanged, so the direction
  // test after the call can use it again.
  arc.SetDW(6, uint16_t(~P16(base, arc, player::kButtonsPrevious) & P16(base, arc, player::kButtons)));
  call(addr::SelectCursor_Move, {0});
  SetP8(base, arc, player::kFighter, arc.DB(0));
  if ((arc.DB(6) & kDirections) == 0) return;
  // Moving to another cell drops the palette picked for the previous one: back to 8 under the rule
  // set, otherwise to 0.
  SetP8(base, arc, player::kPalette, vela::Load8(base, GA(kRuleSetByte)) != 0 ? kRebalancedPalette : 0);
  arc.SetDW(1, kCursorSound);
  call(P8(base, arc, player::kSideIndex) == 0 ? addr::SoundCmd_PlayLeft : addr::SoundCmd_PlayRight);
}

// Holding a watched button until the countdown runs out picks another palette; the first frame with none
// of them held ends the check.
PPC_FUNC(Select_CheckHeldButtons) {
  using namespace select_detail;
  Caller call(ctx, base, addr::Select_CheckHeldButtons);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // Any of these three bytes ends the call before the countdown is touched.
  if (P8(base, arc, kCheckBlocked) != 0 || P8(base, arc, player::kExtraFighter) != 0 || P8(base, arc, kCheckDone) != 0) {
    return;
  }
  arc.SetDW(0, P16(base, arc, player::kButtons));
  // Only the low byte of D0 is replaced by the work RAM input. The high byte still comes from the
  // player's buttons.
  if (P8(base, arc, kCheckFromInput) & 0x80) {
    arc.SetDB(0, vela::Load8(base, vela::Load32(base, GA(arcade::work_ram::kBaseWord)) + kSelectInput));
  }
  arc.SetDW(1, P16(base, arc, kWatchedButtons));
  arc.SetDW(0, uint16_t(arc.DW(0) & arc.DW(1)));
  if (arc.DW(0) != 0) {
    // A countdown of 3 goes 2, 1, 0 and acts on the third held frame. Starting from 0 it wraps to
    // 255 and needs 256.
    const uint8_t left = uint8_t(P8(base, arc, kHoldCountdown) - 1);
    SetP8(base, arc, kHoldCountdown, left);
    if (left != 0) return;
    uint8_t palette = kHeldPalette;
    if (vela::Load8(base, GA(kRuleSetByte)) != 0) {
      const uint8_t was = P8(base, arc, player::kPalette);
      // Under the rule set, palettes 8 and 0 to 2 go to 0, while 3 to 7 go to 7. The compare is
      // signed, so a byte of 0x80 or more also gives 0.
      palette = was == kRebalancedPalette ? 0 : (int8_t(was) < 3 ? 0 : kHeldPalette);
    }
    SetP8(base, arc, player::kPalette, palette);
    // A3 must already point to the other player's record, since this method never sets it. If that
    // player has settled on the same fighter and palette, the one just stored is stepped on.
    call(addr::Select_ResolveSamePalette);
  }
  // Reached after a palette was picked and also when no watched button is held. Either way the
  // check stays off until this byte is cleared.
  SetP8(base, arc, kCheckDone, 1);
}

}  // namespace guest
