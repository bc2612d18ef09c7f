// The list box record: its set-up, its reading from a screen set (common properties, settings, axes,
// template, highlight, rate and colours), the sizing of its arrays, and the cells built from the template,
// each copy renamed with its row and column.
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/list_boxes/list_box.h"
#include "guest/ui/list_boxes/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace list_box_detail {

namespace lb = list_box;
namespace gv = guest_values;

uint32_t Word(const uint8_t* base, uint32_t record, uint32_t field) { return vela::Load32(base, record + field); }
void SetWord(uint8_t* base, uint32_t record, uint32_t field, uint32_t v) { vela::Store32(base, record + field, v); }
uint64_t Signed(int32_t v) { return uint64_t(int64_t(v)); }

// An axis as the set-up leaves it: zeroes, total and visible count 1, scale and colour factors all ones.
void ResetAxis(uint8_t* base, uint32_t axis) {
  vela::GuestFill(base, axis, 0, lb::kAxisBytes);
  SetWord(base, axis, lb::kAxisTotal, 1);
  SetWord(base, axis, lb::kAxisVisible, 1);
  vela::GuestCopy(base, axis + lb::kAxisScaleFactor, GA(lb::kOnesVector), 16);
  vela::GuestCopy(base, axis + lb::kAxisColourFactor, GA(lb::kOnesVector), 16);
}

// The element a template or highlight child describes: its text names the element tag, its first child
// element is the element's node.
uint32_t CreateFromChild(Caller& call, uint32_t child, uint32_t text) {
  const uint32_t kind = call(addr::UIElementKind_FromTagHash, {call(addr::HashName, {text})});
  const uint32_t node = call(addr::XmlNode_FirstChildElement, {child});
  return call(addr::UIElementFactory_Create, {kind, 0, node, 0, 0});
}

uint32_t PackedColour(Caller& call, uint32_t text, uint32_t vector) {
  call(addr::Text_ParseVector4, {text, vector});
  return call(addr::Color_PackFloat4, {vector});
}

}  // namespace list_box_detail

PPC_FUNC(UIListBox_Init) {
  namespace d = list_box_detail;
  namespace lb = list_box;
  namespace gv = guest_values;
  Caller call(ctx, base, addr::UIListBox_Init);
  const uint32_t box = ctx.r3.u32;
  call(addr::UIElement_InitBase, {box});
  d::SetWord(base, box, lb::kKindWord, lb::kListBoxKind);
  for (uint32_t i = 0; i < 4; ++i) d::SetWord(base, box, lb::kSettings + 4 * i, 1);
  gv::PutFloat(base, box + lb::kActivity, gv::Constant(base, lb::kZeroFloat));
  d::ResetAxis(base, list_box::AxisAt(box, 0));
  d::ResetAxis(base, list_box::AxisAt(box, 1));
  d::SetWord(base, box, lb::kAxisItems0, 0);
  d::SetWord(base, box, lb::kAxisItems1, 0);
  const double zero = gv::Constant(base, lb::kZeroFloat);
  gv::PutFloat(base, box + lb::kHighlightBase, zero);
  gv::PutFloat(base, box + lb::kHighlightBase + 4, zero);
  gv::PutFloat(base, box + lb::kHighlightBase + 8, gv::Constant(base, lb::kHighlightDepth));
  d::SetWord(base, box, lb::kHighlight, 0);
  d::SetWord(base, box, lb::kTemplate, 0);
  gv::PutFloat(base, box + lb::kRate, gv::Constant(base, lb::kOneFloat));
  d::SetWord(base, box, lb::kCurrentCell, 0);
  d::SetWord(base, box, lb::kCells, 0);
  d::SetWord(base, box, lb::kColourFilled, lb::kInitColourFilled);
  d::SetWord(base, box, lb::kColourEmpty, lb::kInitColourEmpty);
  d::SetWord(base, box, lb::kColourCurrent, lb::kInitColourCurrent);
}

// (list box, node, copied): a copied list box has its axes reset before the node's axes are read.
PPC_FUNC(UIListBox_ReadXml) {
  namespace d = list_box_detail;
  namespace lb = list_box;
  namespace gv = guest_values;
  namespace xt = element_xml::xml_text;
  Caller call(ctx, base, addr::UIListBox_ReadXml);
  StackFrame<0x50> frame(ctx, base, 0x10);
  const uint32_t box = ctx.r3.u32, node = ctx.r4.u32, copied = ctx.r5.u32;
  call(addr::UIElement_ReadCommonXml, {box, node, copied});
  call(addr::XmlAttributeRecord_Read, {box + lb::kSettings, node});
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t axis = list_box::AxisAt(box, i);
    if (copied != 0) d::ResetAxis(base, axis);
    const uint32_t name = gv::Word(base, i == 0 ? lb::kAxisNodeName0 : lb::kAxisNodeName1);
    const uint32_t axis_node = call(addr::XmlNode_FirstChildElementNamed, {node, name});
    if (axis_node != 0) call(addr::UIListBoxAxis_ReadXml, {axis, axis_node});
  }
  call(addr::UIListBox_SizeArrays, {box});
  const uint32_t colour = frame.Local(0);
  for (uint32_t child = call(addr::XmlNode_FirstChildElement, {node}); child != 0;
       child = call(addr::XmlNode_NextSiblingElement, {child})) {
    const uint32_t hash = call(addr::HashName, {xt::TagName(base, child)});
    const uint32_t text = xt::TagText(base, child);
    switch (hash) {
      case lb::kTagTemplate: {
        const uint32_t element = d::CreateFromChild(call, child, text);
        d::SetWord(base, box, lb::kTemplate, element);
        call(addr::UIListBox_BuildCells, {box, element});
        break;
      }
      case lb::kTagHighlight: {
        const uint32_t element = d::CreateFromChild(call, child, text);
        d::SetWord(base, box, lb::kHighlight, element);
        if (element != 0) {
          d::SetWord(base, element, lb::kNextSibling, d::Word(base, box, lb::kFirstChild));
          d::SetWord(base, box, lb::kFirstChild, element);
        }
        break;
      }
      case lb::kTagRate:
        call(addr::Text_ParseFloat, {text});
        gv::PutFloat(base, box + lb::kRate, ctx.f1.f64);
        break;
      case lb::kTagColourFilled: d::SetWord(base, box, lb::kColourFilled, d::PackedColour(call, text, colour)); break;
      case lb::kTagColourEmpty: d::SetWord(base, box, lb::kColourEmpty, d::PackedColour(call, text, colour)); break;
      case lb::kTagColourCurrent: d::SetWord(base, box, lb::kColourCurrent, d::PackedColour(call, text, colour)); break;
      default: break;
    }
  }
}

// The column and row item arrays sized to the axis totals, the cell array to their product, every cell reset
// (a cell the array could not be grown to hold is not there to reset).
PPC_FUNC(UIListBox_SizeArrays) {
  namespace d = list_box_detail;
  namespace lb = list_box;
  Caller call(ctx, base, addr::UIListBox_SizeArrays);
  const uint32_t box = ctx.r3.u32;
  int32_t product = 1;
  for (uint32_t i = 0; i < 2; ++i) {
    const int32_t n = int32_t(d::Word(base, list_box::AxisAt(box, i), lb::kAxisTotal));
    product = WrapMul(product, n);
    const uint32_t field = i == 0 ? lb::kAxisItems0 : lb::kAxisItems1;
    if (const uint32_t items = d::Word(base, box, field); items != 0) {
      call(addr::DynArray_Resize, {items, d::Signed(n)});
    } else {
      d::SetWord(base, box, field, call(addr::DynArray_Create, {d::Signed(n), lb::kAxisItemBytes}));
    }
  }
  if (const uint32_t cells = d::Word(base, box, lb::kCells); cells != 0) {
    call(addr::DynArray_Resize, {cells, d::Signed(product)});
  } else {
    d::SetWord(base, box, lb::kCells, call(addr::DynArray_Create, {d::Signed(product), lb::kCellBytes}));
  }
  const uint32_t cells = d::Word(base, box, lb::kCells);
  const int32_t held = cells == 0 ? 0 : int32_t(d::Word(base, cells, lb::kArraySize));
  for (int32_t i = 0; i < product && i < held; ++i) {
    if (const uint32_t cell = call(addr::DynArray_At, {cells, d::Signed(i)}); cell != 0) {
      call(addr::CellVectorReset, {cell});
    }
  }
}

// (list box, template): every old child but the highlight deleted, then one renamed copy of the template
// per cell, row by row, linked after the highlight. The cells the array could not be grown to hold are not
// built (the build ends where the array does), and a copy that could not be made leaves its cell empty.
PPC_FUNC(UIListBox_BuildCells) {
  namespace d = list_box_detail;
  namespace lb = list_box;
  namespace gv = guest_values;
  Caller call(ctx, base, addr::UIListBox_BuildCells);
  StackFrame<0x50> frame(ctx, base, 0x100);
  const uint32_t box = ctx.r3.u32, element = ctx.r4.u32;
  const uint32_t highlight = d::Word(base, box, lb::kHighlight);
  if (const uint32_t first = d::Word(base, box, lb::kFirstChild); highlight != 0 && first != 0) {
    d::SetWord(base, box, lb::kFirstChild, d::Word(base, first, lb::kNextSibling));
    d::SetWord(base, first, lb::kNextSibling, 0);
  }
  for (uint32_t child = d::Word(base, box, lb::kFirstChild); child != 0;) {
    const uint32_t next = d::Word(base, child, lb::kNextSibling);
    call.Virtual(child, lb::kSlotDelete);
    child = next;
  }
  d::SetWord(base, box, lb::kFirstChild, highlight);
  const uint32_t suffix = frame.Local(0);
  const uint32_t cells = d::Word(base, box, lb::kCells);
  const int32_t held = cells == 0 ? 0 : int32_t(d::Word(base, cells, lb::kArraySize));
  int32_t index = 0;
  for (int32_t row = 0; row < int32_t(d::Word(base, box, lb::kRowTotal)) && index < held; ++row) {
    for (int32_t column = 0; column < int32_t(d::Word(base, box, lb::kColumnTotal)) && index < held; ++column) {
      const uint32_t cell = call(addr::DynArray_At, {cells, d::Signed(index)});
      ++index;
      if (cell == 0) continue;
      const uint32_t copy = call(addr::UIElement_CloneWithChildren, {element});
      d::SetWord(base, cell, lb::kCellElement, copy);
      if (copy == 0) continue;
      call(addr::FormatString, {suffix, GA(lb::kSuffixFormat), d::Signed(row), d::Signed(column)});
      call(addr::UIElement_ForEachDescendant, {copy, GACode(addr::UIElement_AppendNameSuffix), suffix});
      call(addr::UIElement_AppendNameSuffix, {copy, suffix});
      call(addr::UIElement_AddChild, {box, copy});
    }
  }
  gv::PutFloat(base, box + lb::kActivity, gv::Constant(base, lb::kOneFloat));
}

// (element, suffix) -> 0: the element's name with the suffix appended.
PPC_FUNC(UIElement_AppendNameSuffix) {
  namespace lb = list_box;
  Caller call(ctx, base, addr::UIElement_AppendNameSuffix);
  StackFrame<0x50> frame(ctx, base, 0x100);
  const uint32_t element = ctx.r3.u32, suffix = ctx.r4.u32;
  const uint32_t name = frame.Local(0);
  call(addr::FormatString, {name, GA(lb::kNameFormat), element + lb::kName, suffix});
  call(addr::UIObject_SetName, {element, name});
  ctx.r3.u64 = 0;
}

}  // namespace guest
