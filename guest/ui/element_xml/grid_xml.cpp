// The grids of the screen sets: a grid element with its counts, window, cursor, flags, highlight, cell style
// and items; the cell style record; and a screen's element grid of named elements in rows and columns.
#include <bit>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/element_xml/routines.h"
#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/tree/element_tree.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace grid_xml {
namespace {

namespace ut = ::guest::ui_tree;
namespace xt = ::guest::element_xml::xml_text;

// UIGrid fields the reader writes.
constexpr uint32_t kGridColumns = 0x174, kGridVisibleRows = 0x178, kGridBound = 0x17C;
constexpr uint32_t kGridCursorRow = 0x180, kGridCursorColumn = 0x184, kGridRowOffset = 0x190;
constexpr uint32_t kGridColumnOffset = 0x194, kGridScrollSpeed = 0x1A0, kGridLayoutValid = 0x1AC;
// The cell style lies inside the grid: its 64 bytes run from 0x1B0 to 0x1EF, and the highlight
// word at 0x1F0 follows directly.
constexpr uint32_t kGridCellStyle = 0x1B0, kGridHighlight = 0x1F0;

// The grid tags.
constexpr uint32_t kTagItemList = 0x8054DA7Au, kTagCursorColumn = 0x8BE55423u, kTagCursorRow = 0x1C645488u;
constexpr uint32_t kTagBound = 0x098D32A5u, kTagVisibleRows = 0x481EC9C5u, kTagHighlight = 0x8D5AC6DBu;
constexpr uint32_t kTagScrollSpeed = 0x962E119Au, kTagCellStyle = 0x5B685CC0u;
// Pairs a tag's name hash with the flag bits its text switches; the word those bits belong to is
// chosen by the code that walks the table.
struct FlagTag {
  uint32_t hash, mask;
};
// These masks apply to the element flags word that the grid shares with other elements, so a new
// one must not overlap the bits used there.
constexpr FlagTag kGridFlags[] = {{0x154A06E0u, 0x00010000u}, {0x80110004u, 0x00040000u}, {0xCA9A2F03u, 0x00080000u},
                                  {0x7C91EFC9u, 0x00200000u}, {0xD4830FC8u, 0x00800000u}};
// The names of the count children.
constexpr uint32_t kRowsName = 0x820261D4u, kColumnsName = 0x8202617Cu;

// UIGridCellStyle (64 bytes): offset, rotation, colour and a further vector.
constexpr uint32_t kStyleOffset = 0x00, kStyleRotation = 0x10, kStyleColour = 0x20, kStyleExtra = 0x30;
constexpr uint32_t kVectorBytes = 16;
constexpr uint32_t kStyleDefault = 0x8200DB00u, kStyleRotationDefault = 0x8200DAF0u, kPosMask = 0x8200DB80u;
constexpr uint32_t kZeroFloat = 0x82000AA0u;
// Some hashes here are also PropertyTag values in the element reader: 0x167EA426 is a position
// vector there, but a single float in a cell style.
constexpr uint32_t kTagStyleExtra = 0x097DF944u, kTagStylePos = 0x167EA426u, kTagStyleOffset = 0x6EEBDA46u;
constexpr uint32_t kTagStyleColourA = 0x2FFDE616u, kTagStyleColourB = 0x91028A59u;
constexpr uint32_t kTagStyleRotationA = 0x9BEF74CBu, kTagStyleRotationB = 0xEF4F04BDu;

// UIElementGrid fields and tags.
constexpr uint32_t kEgFlags = 0x00, kEgNumberA = 0x0C, kEgNumberA2 = 0x1C, kEgNumberB = 0x10, kEgNumberB2 = 0x20;
constexpr uint32_t kEgNumberC = 0x24;
constexpr uint32_t kTagRow = 0x1297B451u, kTagEgNumberA = 0x467F563Cu, kTagEgNumberB = 0xD1FE5697u;
constexpr uint32_t kTagEgNumberC = 0x530081DBu;
constexpr FlagTag kElementGridFlags[] = {{0x2B220810u, 0x1}, {0x7910B2A3u, 0x2}, {0xEE91B208u, 0x4}};
constexpr uint32_t kItemName = 0x820233D8u, kNoElementText = 0x820232C0u;

// Debug messages.
constexpr uint32_t kMsgNoXml = 0x820261DCu, kMsgCloneFailed = 0x82026104u, kMsgNoRows = 0x82026188u;
constexpr uint32_t kMsgNoColumnsA = 0x82026150u, kMsgNoColumnsB = 0x8202612Cu, kMsgNoStyle = 0x82026020u;
constexpr uint32_t kMsgNoGridArgs = 0x82025968u, kMsgItemNoText = 0x8202599Cu;
constexpr uint32_t kMsgItemUnknownA = 0x820259B8u, kMsgItemUnknownB = 0x820259DCu;

uint32_t Word(const uint8_t* base, uint32_t at) { return vela::Load32(base, at); }
void SetWord(uint8_t* base, uint32_t at, uint32_t value) { vela::Store32(base, at, value); }
uint32_t HashOf(Caller& call, const uint8_t* base, uint32_t tag) { return call(addr::HashName, {xt::TagName(base, tag)}); }
// Text without digits gives 0, and a negative number keeps its bit pattern, so "-1" becomes
// 0xFFFFFFFF.
uint32_t NumberOf(const uint8_t* base, uint32_t tag) { return uint32_t(xt::Number(base, xt::TagText(base, tag))); }

// The count in the child of that exact name, or 1 (with the messages) without one.
uint32_t Count(Caller& call, const uint8_t* base, uint32_t xml, uint32_t name, uint32_t msg_a, uint32_t msg_b) {
  const uint32_t child = call(addr::XmlNode_FirstChildElementNamed, {xml, GA(name)});
  // The default of 1 is only for a missing child; a child that is there but holds no digits gives
  // 0.
  if (child != 0) return NumberOf(base, child);
  call(addr::DebugLogPrintA, {GA(msg_a)});
  if (msg_b != 0) call(addr::DebugLogPrintA, {GA(msg_b)});
  return 1;
}

// A cursor tag: below the bound the cursor takes the value, else the scroll offset with the cursor at 0.
void SetCursor(uint8_t* base, uint32_t grid, uint32_t n, uint32_t cursor, uint32_t offset) {
  // The comparison is signed, and rows and columns use the same bound. With a bound of 5, the
  // value 3 becomes the cursor and leaves the offset alone, while 7 becomes the offset and puts
  // the cursor at 0. The bound is the one the grid holds at this moment, so a bound tag counts
  // only if it comes before the cursor tag.
  if (int32_t(n) < int32_t(Word(base, grid + kGridBound))) {
    SetWord(base, grid + cursor, n);
  } else {
    SetWord(base, grid + offset, n);
    SetWord(base, grid + cursor, 0);
  }
  vela::Store8(base, grid + kGridLayoutValid, 0);
}

// Turns the cursor into an item index, row by row: with 4 columns, row 2 and column 1 give 2 * 4 +
// 1 = 9. The scroll offsets do not enter into it.
void SelectAtCursor(Caller& call, const uint8_t* base, uint32_t grid) {
  const uint32_t index = Word(base, grid + kGridCursorRow) * Word(base, grid + kGridColumns) +
                         Word(base, grid + kGridCursorColumn);
  call(addr::UIGrid_SelectIndex, {grid, index});
}

// Handles one child of the grid's XML. UIElement_ReadXml has already walked the same children;
// none of the hashes used here is one of its property tags, so the two passes do not apply a
// property twice.
void ReadGridTag(Caller& call, uint8_t* base, uint32_t grid, uint32_t tag) {
  const uint32_t hash = HashOf(call, base, tag);
  switch (hash) {
    case kTagItemList: call(addr::UIGrid_ReadItemList, {grid, tag}); return;
    case kTagCursorColumn: SetCursor(base, grid, NumberOf(base, tag), kGridCursorColumn, kGridColumnOffset); return;
    case kTagCursorRow: SetCursor(base, grid, NumberOf(base, tag), kGridCursorRow, kGridRowOffset); return;
    case kTagBound:
    case kTagVisibleRows:
      // The new size is stored and the layout marked invalid before the selection is made again,
      // so the selecting routine sees the new value.
      SetWord(base, grid + (hash == kTagBound ? kGridBound : kGridVisibleRows), NumberOf(base, tag));
      vela::Store8(base, grid + kGridLayoutValid, 0);
      SelectAtCursor(call, base, grid);
      return;
    case kTagHighlight: SetWord(base, grid + kGridHighlight, call(addr::UIGrid_ReadHighlight, {tag})); return;
    case kTagScrollSpeed:
      // The parsed number comes back in the floating-point result register, so it has to be taken
      // from there before another call replaces it.
      call(addr::XmlElement_FloatAttribute, {xt::TagText(base, tag)});
      vela::StoreFloat(base, grid + kGridScrollSpeed, float(call.F1()));
      return;
    case kTagCellStyle: call(addr::UIGridCellStyle_ReadXml, {grid + kGridCellStyle, tag}); return;
    default: break;
  }
  // Anything not handled above is tried as a flag tag. The hashes in the table differ, so at most
  // one entry matches, and an unknown tag changes nothing.
  for (const FlagTag& f : kGridFlags) {
    if (f.hash == hash) call(addr::Xml_SetFlagFromText, {xt::TagText(base, tag), grid + ut::kElementFlags, f.mask});
  }
}

void ReadRow(Caller& call, uint8_t* base, uint32_t screen, uint32_t grid, uint32_t row_tag, uint32_t row) {
  // Counts the cells placed so far, not the items read. For the items A, no element, an unknown
  // name and B, A gets column 0, the empty cell column 1 and B column 2.
  uint32_t column = 0;
  for (uint32_t item = call(addr::XmlNode_FirstChildElementNamed, {row_tag, GA(kItemName)}); item != 0;
       item = call(addr::XmlNode_NextSiblingElementNamed, {item, GA(kItemName)})) {
    // This only reports the missing text; the item then goes on with the empty text and is treated
    // like any other.
    if (!xt::HasText(base, item)) call(addr::DebugLogPrintA, {GA(kMsgItemNoText)});
    const uint32_t text = xt::TagText(base, item);
    if (xt::TextEquals(base, text, GA(kNoElementText))) {
      // An intended gap is placed as element 0 and uses up a column, which keeps the later items
      // in their places.
      call(addr::UIElementGrid_Place, {grid, 0, row, column++});
      continue;
    }
    const uint32_t element = call(addr::UIScreen_FindElement, {screen, call(addr::HashName, {text})});
    if (element == 0) {
      call(addr::DebugLogPrintA, {GA(kMsgItemUnknownA), text});
      call(addr::DebugLogPrintA, {GA(kMsgItemUnknownB)});
      // An unknown name uses no column, so the items after it move one column to the left.
      continue;
    }
    call(addr::UIElementGrid_Place, {grid, element, row, column++});
  }
}

}  // namespace
}  // namespace grid_xml

PPC_FUNC(UIGrid_CreateFromXml) {
  namespace gx = grid_xml;
  Caller call(ctx, base, addr::UIGrid_CreateFromXml);
  const uint32_t from = ctx.r3.u32, xml = ctx.r4.u32;
  if (xml == 0) {
    call(addr::DebugLogPrintA, {GA(gx::kMsgNoXml)});
    ctx.r3.u64 = 0;
    return;
  }
  uint32_t grid = 0;
  // With a source grid the new one starts as its clone and the count children are not read;
  // without one the counts must be known first, because the grid is created from them.
  if (from != 0) {
    grid = call(addr::UIGrid_Clone, {from});
    if (grid == 0) {
      call(addr::DebugLogPrintA, {GA(gx::kMsgCloneFailed)});
      ctx.r3.u64 = 0;
      return;
    }
    // The clone remembers the grid it was made from.
    gx::SetWord(base, grid + ui_tree::kElementTemplate, from);
  } else {
    const uint32_t rows = gx::Count(call, base, xml, gx::kRowsName, gx::kMsgNoRows, 0);
    const uint32_t columns = gx::Count(call, base, xml, gx::kColumnsName, gx::kMsgNoColumnsA, gx::kMsgNoColumnsB);
    grid = call(addr::UIGrid_Create, {rows, columns});
  }
  // The common element properties are read first. That call also takes the loaded copy of the
  // flags, so the flag tags in the loop below are applied to the live flags word only.
  call(addr::UIElement_ReadXml, {grid, xml});
  for (uint32_t tag = call(addr::XmlNode_FirstChildElement, {xml}); tag != 0;
       tag = call(addr::XmlNode_NextSiblingElement, {tag})) {
    gx::ReadGridTag(call, base, grid, tag);
  }
  ctx.r3.u64 = grid;
}

// Fills a style in place, returning 0 when done and -2 without a style. Defaults are written first
// and the tags then override them, so reading into a used style does not keep its old offset,
// rotation or colour.
PPC_FUNC(UIGridCellStyle_ReadXml) {
  namespace gx = grid_xml;
  Caller call(ctx, base, addr::UIGridCellStyle_ReadXml);
  const uint32_t style = ctx.r3.u32, xml = ctx.r4.u32;
  if (style == 0) {
    call(addr::DebugLogPrintA, {GA(gx::kMsgNoStyle)});
    ctx.r3.s64 = -2;
    return;
  }
  // Offset, colour and rotation get defaults, but the further vector does not: without its tag it
  // keeps what the style already held.
  vela::GuestCopy(base, style + gx::kStyleOffset, GA(gx::kStyleDefault), gx::kVectorBytes);
  vela::GuestCopy(base, style + gx::kStyleColour, GA(gx::kStyleDefault), gx::kVectorBytes);
  vela::GuestCopy(base, style + gx::kStyleRotation, GA(gx::kStyleRotationDefault), gx::kVectorBytes);
  // Room on the guest stack for one vector, where the colour is parsed before it is copied into
  // the style.
  const StackFrame<0x60> frame(ctx, base, gx::kVectorBytes);
  for (uint32_t tag = call(addr::XmlNode_FirstChildElement, {xml}); tag != 0;
       tag = call(addr::XmlNode_NextSiblingElement, {tag})) {
    const uint32_t hash = gx::HashOf(call, base, tag);
    const uint32_t text = element_xml::xml_text::TagText(base, tag);
    switch (hash) {
      case gx::kTagStyleExtra: call(addr::Xml_ParseVector3, {text, style + gx::kStyleExtra}); break;
      case gx::kTagStyleOffset: call(addr::Xml_ParseVector3, {text, style + gx::kStyleOffset}); break;
      case gx::kTagStyleRotationA:
      case gx::kTagStyleRotationB: call(addr::Xml_ParseVector3, {text, style + gx::kStyleRotation}); break;
      case gx::kTagStyleColourA:
      case gx::kTagStyleColourB:
        call(addr::Text_ParseVec4, {text, frame.Local(0)});
        vela::GuestCopy(base, style + gx::kStyleColour, frame.Local(0), gx::kVectorBytes);
        break;
      // This tag and the offset tag both write the style's offset, so when both are present their
      // order in the XML decides the result.
      case gx::kTagStylePos: {
        call(addr::XmlElement_FloatAttribute, {text});
        const float v = float(call.F1());
        const float c = vela::LoadFloat(base, GA(gx::kZeroFloat));
        // Merges one float into the offset bit by bit: lane 0 offers the parsed value and lanes 1
        // to 3 the constant. Set mask bits take the new value and clear ones keep the old, so a
        // lane mask of 0xFFFFFFFF replaces the lane and 0 leaves it alone.
        for (uint32_t lane = 0; lane < 4; ++lane) {
          const uint32_t mask = vela::Load32(base, GA(gx::kPosMask) + 4 * lane);
          const uint32_t bits = std::bit_cast<uint32_t>(lane == 0 ? v : c);
          const uint32_t at = style + gx::kStyleOffset + 4 * lane;
          vela::Store32(base, at, (bits & mask) | (vela::Load32(base, at) & ~mask));
        }
        break;
      }
      default: break;
    }
  }
  ctx.r3.u64 = 0;
}

// Builds the element grid from its XML and attaches it to the screen. The result is 0 on success
// and -2 when the screen or the XML is absent, in which case nothing is created.
PPC_FUNC(UIScreen_LoadElementGrid) {
  namespace gx = grid_xml;
  Caller call(ctx, base, addr::UIScreen_LoadElementGrid);
  const uint32_t screen = ctx.r3.u32, xml = ctx.r4.u32;
  if (screen == 0 || xml == 0) {
    call(addr::DebugLogPrintA, {GA(gx::kMsgNoGridArgs)});
    ctx.r3.s64 = -2;
    return;
  }
  const uint32_t grid = call(addr::UIElementGrid_Create, {screen, xml});
  uint32_t row = 0;
  for (uint32_t tag = call(addr::XmlNode_FirstChildElement, {xml}); tag != 0;
       tag = call(addr::XmlNode_NextSiblingElement, {tag})) {
    const uint32_t hash = gx::HashOf(call, base, tag);
    // The number is read before the tag is known; it has no side effects, and the row and flag
    // tags simply do not use it.
    const uint32_t n = gx::NumberOf(base, tag);
    switch (hash) {
      // Each row tag takes the next row number, even when it places no item; other tags between
      // the rows do not count.
      case gx::kTagRow: gx::ReadRow(call, base, screen, grid, tag, row++); break;
      case gx::kTagEgNumberA:
        // Numbers A and B are each written to two fields 16 bytes apart, 0x0C with 0x1C and 0x10
        // with 0x20, and both must be set together; number C has a single field.
        gx::SetWord(base, grid + gx::kEgNumberA, n);
        gx::SetWord(base, grid + gx::kEgNumberA2, n);
        break;
      case gx::kTagEgNumberB:
        gx::SetWord(base, grid + gx::kEgNumberB, n);
        gx::SetWord(base, grid + gx::kEgNumberB2, n);
        break;
      case gx::kTagEgNumberC: gx::SetWord(base, grid + gx::kEgNumberC, n); break;
      default:
        // The flag bits belong to the element grid's own first word, not to the flags of an
        // element.
        for (const gx::FlagTag& f : gx::kElementGridFlags) {
          if (f.hash == hash) {
            call(addr::Xml_SetFlagFromText, {element_xml::xml_text::TagText(base, tag), grid + gx::kEgFlags, f.mask});
          }
        }
        break;
    }
  }
  // The grid is handed to the screen only after every row and setting has been read, so the screen
  // receives it filled.
  call(addr::UIScreen_SetElementGrid, {screen, grid});
  ctx.r3.u64 = 0;
}

}  // namespace guest
