// The grid cell: making, copying and deleting one with its children, its eased slide from base to target,
// the child-list helpers every element uses, the grid's four move requests and two small element methods.
#include <cmath>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/ui/grid_elements/grid_records.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace grid_cell_detail {

namespace ug = ui_grid;

uint32_t FirstChild(const uint8_t* base, uint32_t element) {
  return vela::Load32(base, element + ug::kElementFirstChild);
}
uint32_t NextSibling(const uint8_t* base, uint32_t element) {
  return vela::Load32(base, element + ug::kElementNextSibling);
}
uint32_t Kind(const uint8_t* base, uint32_t element) { return vela::Load32(base, element + ug::kElementKindWord); }
void AddFlags(uint8_t* base, uint32_t element, uint32_t flags) {
  vela::Store32(base, element + ug::kElementFlags, vela::Load32(base, element + ug::kElementFlags) | flags);
}

// A move request: only while no scroll runs, the move, the visibility update and the event, whatever the move
// answered.
void RequestMove(Caller& call, const uint8_t* base, uint32_t grid, uint32_t move, uint32_t event) {
  if (guest_values::FloatAt(base, grid + ug::kScrollProgress) < guest_values::Constant(base, ug::kScrollAnimStart)) {
    call(move, {grid});
    call(addr::UIGrid_UpdateCellVisibility, {grid});
    call(addr::UIElement_SendEvent, {grid, event, 1});
  }
}

}  // namespace grid_cell_detail

PPC_FUNC(UIGrid_RequestMoveUp) {
  Caller call(ctx, base, addr::UIGrid_RequestMoveUp);
  grid_cell_detail::RequestMove(call, base, ctx.r3.u32, addr::UIGrid_MoveUp, ui_grid::kEventMovedUp);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIGrid_RequestMoveDown) {
  Caller call(ctx, base, addr::UIGrid_RequestMoveDown);
  grid_cell_detail::RequestMove(call, base, ctx.r3.u32, addr::UIGrid_MoveDown, ui_grid::kEventMovedDown);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIGrid_RequestMoveLeft) {
  Caller call(ctx, base, addr::UIGrid_RequestMoveLeft);
  grid_cell_detail::RequestMove(call, base, ctx.r3.u32, addr::UIGrid_MoveLeft, ui_grid::kEventMovedLeft);
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIGrid_RequestMoveRight) {
  Caller call(ctx, base, addr::UIGrid_RequestMoveRight);
  grid_cell_detail::RequestMove(call, base, ctx.r3.u32, addr::UIGrid_MoveRight, ui_grid::kEventMovedRight);
  ctx.r3.u64 = 0;
}

// A new empty cell, or 0 when the memory is refused (the game's debug report of it has no effect).
PPC_FUNC(UIGridCell_New) {
  namespace d = grid_cell_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGridCell_New);
  const KeepReturnAddress keep(ctx);
  const uint32_t cell = ug::NewRecord(
      call, base, {ug::kCellBytes, ug::kCellAllocSource, ug::kCellAllocSite, ug::kCellAllocLine, ug::kCellClassTable});
  if (cell == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, cell + ug::kElementKindWord, ug::kCellKind);
  vela::GuestCopy(base, cell + ug::kElementColour, GA(ug::kCellDefaultColour), ug::kVectorBytes);
  d::AddFlags(base, cell, ug::kFlagChanged);
  vela::Store32(base, cell + ug::kElementFirstChild, 0);
  vela::GuestCopy(base, cell + ug::kItemRestOffset, GA(ug::kZeroVector), ug::kVectorBytes);
  vela::GuestCopy(base, cell + ug::kItemTargetOffset, GA(ug::kZeroVector), ug::kVectorBytes);
  vela::Store8(base, cell + ug::kCellReleasesImages, 0);
  ctx.r3.u64 = cell;
}

// (template or 0) -> a copy with copies of the template's text and class-element children (children of any
// other kind are left out); an empty cell for no template; 0 when the copy's record is refused.
PPC_FUNC(UIGridCell_Clone) {
  namespace d = grid_cell_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGridCell_Clone);
  const KeepReturnAddress keep(ctx);
  const uint32_t source = ctx.r3.u32;
  const uint32_t copy = call(addr::UIGridCell_New);
  if (source == 0 || copy == 0) {
    ctx.r3.u64 = copy;
    return;
  }
  vela::GuestCopy(base, copy, source, ug::kCellBytes);
  vela::Store32(base, copy + ug::kElementFirstChild, 0);
  call(addr::UIElement_CopyBindings, {copy, source});
  for (uint32_t child = d::FirstChild(base, source); child != 0; child = d::NextSibling(base, child)) {
    uint32_t child_copy = 0;
    if (d::Kind(base, child) == ug::kTextElementKind) {
      child_copy = call(addr::UIText_Setup, {child});
    } else if (d::Kind(base, child) == ug::kClassElementKind) {
      child_copy = call(addr::UIElement_CloneByClass, {child});
    }
    if (child_copy != 0) call(addr::UIElement_AppendChild, {copy, child_copy});
  }
  ctx.r3.u64 = copy;
}

// The cell's delete operation: its children one by one (their images released first when the cell says so),
// then the record.
PPC_FUNC(UIGridCell_Destroy) {
  namespace d = grid_cell_detail;
  namespace ug = ui_grid;
  Caller call(ctx, base, addr::UIGridCell_Destroy);
  const uint32_t cell = ctx.r3.u32;
  for (uint32_t child = d::FirstChild(base, cell); child != 0; child = d::FirstChild(base, cell)) {
    vela::Store32(base, cell + ug::kElementFirstChild, d::NextSibling(base, child));
    if (d::Kind(base, child) == ug::kClassElementKind && vela::Load8(base, cell + ug::kCellReleasesImages) != 0) {
      call(addr::UIGraphic_SetImage, {child, 0});
    }
    call.Virtual(child, ug::kSlotDestroy);
  }
  call(addr::Mem_FreeTagged, {cell});
  ctx.r3.u64 = 0;
}

// (element, pointer list): the shown children with a visible alpha go to the list's array at its count.
PPC_FUNC(UIElement_CollectShownChildren) {
  namespace d = grid_cell_detail;
  namespace ug = ui_grid;
  const uint32_t element = ctx.r3.u32, list = ctx.r4.u32;
  if ((vela::Load32(base, element + ug::kElementFlags) & ug::kFlagVisible) != 0) {
    for (uint32_t child = d::FirstChild(base, element); child != 0; child = d::NextSibling(base, child)) {
      if ((vela::Load32(base, child + ug::kElementFlags) & ug::kFlagVisible) == 0) continue;
      if (!(vela::LoadFloat(base, child + ug::kElementAlpha) > 0.0f)) continue;
      const uint32_t count = vela::Load32(base, list + ug::kShownCount);
      vela::Store32(base, vela::Load32(base, list + ug::kShownArray) + 4 * count, child);
      vela::Store32(base, list + ug::kShownCount, count + 1);
    }
  }
  ctx.r3.u64 = 0;
}

// (element, kind) -> the first child of that kind, or 0.
PPC_FUNC(UIElement_FindChildByKey) {
  namespace d = grid_cell_detail;
  const uint32_t element = ctx.r3.u32, kind = ctx.r4.u32;
  uint32_t child = d::FirstChild(base, element);
  while (child != 0 && d::Kind(base, child) != kind) child = d::NextSibling(base, child);
  ctx.r3.u64 = child;
}

// (parent, child) -> 0 with the child last in the parent's list, or -2 for no child.
PPC_FUNC(UIElement_AppendChild) {
  namespace d = grid_cell_detail;
  namespace ug = ui_grid;
  const uint32_t parent = ctx.r3.u32, child = ctx.r4.u32;
  if (child == 0) {
    ctx.r3.u64 = uint64_t(int64_t(ug::kNoChild));
    return;
  }
  d::AddFlags(base, child, ug::kAppendedFlags);
  uint32_t link = parent + ug::kElementFirstChild;
  for (uint32_t last = vela::Load32(base, link); last != 0; last = vela::Load32(base, link)) {
    link = last + ug::kElementNextSibling;
  }
  vela::Store32(base, link, child);
  vela::Store32(base, child + ug::kElementNextSibling, 0);
  ctx.r3.u64 = 0;
}

// (cell, f1 progress t): each of x, y and z slides from base to target by t; one within t of its target is
// placed on it. Flag 0x10 tells that a component slid.
PPC_FUNC(UIGridCell_EaseOffset) {
  namespace ug = ui_grid;
  const uint32_t cell = ctx.r3.u32;
  const double t = ctx.f1.f64;
  bool slid = false;
  for (uint32_t lane = 0; lane < 12; lane += 4) {
    const double from = vela::LoadFloat(base, cell + ug::kItemRestOffset + lane);
    const double to = vela::LoadFloat(base, cell + ug::kItemTargetOffset + lane);
    const double distance = SubS(to, from);
    double v = to;
    if (std::fabs(distance) > t) {
      v = MaddS(distance, t, from);
      slid = true;
    }
    vela::StoreFloat(base, cell + ug::kElementPosition + lane, float(v));
  }
  if (slid) grid_cell_detail::AddFlags(base, cell, ug::kFlagMoved);
}

PPC_FUNC(UIElement_FreeSelf) {
  Caller call(ctx, base, addr::UIElement_FreeSelf);
  call(addr::Mem_FreeTagged, {ctx.r3.u64});
  ctx.r3.u64 = 0;
}

PPC_FUNC(UIElement_UnlinkMethod) {
  Caller call(ctx, base, addr::UIElement_UnlinkMethod);
  call(addr::UIElement_Unlink, {ctx.r3.u64});
  ctx.r3.u64 = 0;
}

}  // namespace guest
