// The rows node of a grid's XML: row by row its offset and its cells, each cell read in place (a new one made
// where the slot is empty) and dropped from its slot when it ends up without content; a row's columns after
// its last cell are cleared.
#include "guest/core/call.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace grid_rows_xml_detail {

uint64_t Signed(int32_t v) { return uint64_t(int64_t(v)); }

}  // namespace grid_rows_xml_detail

PPC_FUNC(UIGrid_ReadItemList) {
  namespace d = grid_rows_xml_detail;
  namespace ug = ui_grid;
  namespace xt = element_xml::xml_text;
  Caller call(ctx, base, addr::UIGrid_ReadItemList);
  const KeepReturnAddress keep(ctx);
  const uint32_t grid = ctx.r3.u32, node = ctx.r4.u32;
  int32_t r = 0;
  for (uint32_t row_node = call(addr::XmlNode_FirstChildElement, {node}); row_node != 0;
       row_node = call(addr::XmlNode_NextSiblingElement, {row_node}), ++r) {
    const uint32_t row = call(addr::UIGrid_RowAt, {grid, d::Signed(r)});
    int32_t c = 0;
    for (uint32_t x = call(addr::XmlNode_FirstChildElement, {row_node}); x != 0;
         x = call(addr::XmlNode_NextSiblingElement, {x})) {
      const uint32_t hash = call(addr::HashName, {xt::TagName(base, x)});
      if (hash == ug::kTagRowOffset) {
        // A row past the grid's rows has no record; the file's offset for it is not read into address 0.
        if (row != 0) call(addr::UIGridRow_ReadProperty, {row, x});
        continue;
      }
      if (hash != ug::kTagCell) continue;
      uint32_t cell = call(addr::UIGrid_CellAt, {grid, d::Signed(r), d::Signed(c)});
      if (cell == 0) {
        cell = call(addr::UIGridCell_New);
        if (cell == 0) {
          call(addr::DebugLogPrintA, {GA(ug::kMsgNoCell)});
          ++c;
          continue;
        }
        call(addr::UIGrid_SetCell, {grid, d::Signed(r), d::Signed(c), cell});
      }
      call(addr::UIGridCell_ReadXml, {cell, x});
      if (vela::Load32(base, cell + ug::kElementFirstChild) == 0) {
        call(addr::UIGrid_SetCell, {grid, d::Signed(r), d::Signed(c), 0});
      }
      ++c;
    }
    for (const int32_t columns = int32_t(vela::Load32(base, grid + ug::kNumCols)); c < columns; ++c) {
      call(addr::UIGrid_SetCell, {grid, d::Signed(r), d::Signed(c), 0});
    }
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
