// A grid cell's XML node: its event bindings go onto the cell's binding lists, its text and class-element
// children become the cell's items in document order; any other child is logged and skipped.
#include "guest/core/call.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/grid_elements/routines.h"
#include "guest/ui/grid_elements/ui_grid.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace grid_cell_xml_detail {

namespace ug = ui_grid;

// The reader of a binding child, or 0 for an item child.
uint32_t BindingReader(uint32_t hash) {
  switch (hash) {
    case ug::kTagNameBinding:
      return addr::UIElement_ReadNameBinding;
    case ug::kTagScriptBinding:
      return addr::UIElement_ReadScriptBinding;
    case ug::kTagAnimEventBinding:
      return addr::UIElement_ReadAnimEventBinding;
    default:
      return 0;
  }
}

}  // namespace grid_cell_xml_detail

PPC_FUNC(UIGridCell_ReadXml) {
  namespace d = grid_cell_xml_detail;
  namespace ug = ui_grid;
  namespace xt = element_xml::xml_text;
  Caller call(ctx, base, addr::UIGridCell_ReadXml);
  const KeepReturnAddress keep(ctx);
  const uint32_t cell = ctx.r3.u32, node = ctx.r4.u32;
  for (uint32_t child = call(addr::XmlNode_FirstChildElement, {node}); child != 0;
       child = call(addr::XmlNode_NextSiblingElement, {child})) {
    const uint32_t name = xt::TagName(base, child);
    const uint32_t reader = d::BindingReader(call(addr::HashName, {name}));
    if (reader != 0) {
      call(reader, {cell, child});
      continue;
    }
    const int32_t kind = int32_t(call(addr::UIElementKind_FromTagName, {name}));
    uint32_t item = 0;
    if (kind == int32_t(ug::kTextElementKind)) {
      item = call(addr::UIText_ReadXml, {0, child});
    } else if (kind == int32_t(ug::kClassElementKind)) {
      item = call(addr::UIClassElement_ReadXml, {0, child});
    } else {
      call(addr::DebugLogPrintA, {GA(ug::kMsgCellItemKind), name});
      continue;
    }
    if (item != 0) {
      call(addr::UIElement_AppendChild, {cell, item});
    } else {
      call(addr::DebugLogPrintA, {GA(ug::kMsgCellItemFailed)});
    }
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
