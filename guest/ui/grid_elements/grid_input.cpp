// A focused grid's controller input: direction buttons move the cursor (up before down, left before right),
// a newly selected cell is activated, accept goes to the selected cell, and the grid hears of its moves.
#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace grid_input_detail {

namespace ug = ui_grid;

// Turns button presses into cursor moves and events, but only while no scroll is running. Idle
// compares the scroll progress that UIGrid_Draw advances with the start constant, and both entry
// points do nothing until it is below that. UIGrid_HandleInput reads the buttons, moves the
// cursor, then sends events, so receivers already find the new selection. UIGrid_Accept sends the
// accept event without reading any button.
bool Idle(const uint8_t* base, uint32_t grid) {
  return guest_values::FloatAt(base, grid + ug::kScrollProgress) < guest_values::Constant(base, ug::kScrollAnimStart);
}
void Send(Caller& call, uint32_t element, uint32_t event) {
  call(addr::UIElement_SendEvent, {element, event, ug::kToDescendants});
}

}  // namespace grid_input_detail

PPC_FUNC(UIGrid_HandleInput) {
  namespace d = grid_input_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGrid_HandleInput);
  const uint32_t grid = ctx.r3.u32;
  if (!d::Idle(base, grid)) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t input = guest_values::Word(base, ug::kUIInputObject);
  const bool second = (vela::Load32(base, grid + ug::kElementFlags) & ug::kFlagSecondInputSet) != 0;
  const uint32_t query = second ? addr::UIObject_SelectSlotB : addr::UIObject_SelectSlotA;
  // Each direction has two button bits and either one counts; the second is queried only when the
  // first is not pressed.
  const auto pressed = [&](const uint32_t (&bits)[2]) {
    return call(query, {input, bits[0]}) != 0 || call(query, {input, bits[1]}) != 0;
  };
  const bool up = pressed(ug::kButtonsUp);
  const bool down = !up && pressed(ug::kButtonsDown);
  const bool left = pressed(ug::kButtonsLeft);
  const bool right = !left && pressed(ug::kButtonsRight);
  // Taken before the moves so that the selection can be compared afterwards. One vertical and one
  // horizontal move may both happen in a call, and they lead to a single activation of the final
  // cell.
  const uint32_t before = call(addr::UIGrid_SelectedCell, {grid});
  if (up) {
    call(addr::UIGrid_MoveUp, {grid});
  } else if (down) {
    call(addr::UIGrid_MoveDown, {grid});
  }
  if (left) {
    call(addr::UIGrid_MoveLeft, {grid});
  } else if (right) {
    call(addr::UIGrid_MoveRight, {grid});
  }
  const uint32_t after = call(addr::UIGrid_SelectedCell, {grid});
  // A move that ends on the same cell, or on an empty slot, activates nothing.
  if (after != before && after != 0) d::Send(call, after, ug::kEventActivate);
  if (up || down || left || right) call(addr::UIGrid_UpdateCellVisibility, {grid});
  if (call(addr::UIObject_SelectSlotA, {input, ug::kButtonAccept}) != 0 && after != 0) {
    d::Send(call, after, ug::kEventAccept);
  }
  // These depend on the button, not on the outcome, so the grid is told of a direction even when
  // the selection stayed the same.
  if (up) {
    d::Send(call, grid, ug::kEventMovedUp);
  } else if (down) {
    d::Send(call, grid, ug::kEventMovedDown);
  }
  if (left) {
    d::Send(call, grid, ug::kEventMovedLeft);
  } else if (right) {
    d::Send(call, grid, ug::kEventMovedRight);
  }
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIGrid_Accept) {
  namespace d = grid_input_detail;
  Caller call(ctx, base, addr::UIGrid_Accept);
  const uint32_t grid = ctx.r3.u32;
  if (d::Idle(base, grid)) {
    const uint32_t selected = call(addr::UIGrid_SelectedCell, {grid});
    // An empty selection skips only the cell's event; the grid itself is still sent the accept.
    if (selected != 0) d::Send(call, selected, ui_grid::kEventAccept);
    d::Send(call, grid, ui_grid::kEventAccept);
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
