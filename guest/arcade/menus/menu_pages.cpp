// The texts of the front-end's settings pages: the two-side page with a row cursor per side, and the pages
// of the display task that the front-end installs. Every text goes to the text queue with a position, the
// size, an attribute and the guest address of its text.
#include "guest/arcade/flow/state.h"
#include "guest/arcade/menus/routines.h"
#include "guest/arcade/menus/text.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace menu_pages_detail {

using namespace arcade::flow;
using arcade::menus::Text;

// Draws the text of the settings pages and changes none of the settings it shows.
// Menu_DisplayTaskHandler picks a page from a byte of the task's record, and Menu_DrawTwoSidePage
// draws the two-side page from global bytes. Rows follow one scheme: a row index is compared with
// a cursor to choose the attribute, and a setting's byte indexes a table of text addresses.
// ArcadeFloatTable_Get is called with 1 ahead of the page titles and with 0 ahead of most of the
// rows, so the order of those calls and the texts belongs together.
constexpr uint32_t kHighlighted = 1, kTitle = 3, kHeading = 6, kNormal = 7;
constexpr uint32_t kRowCursors = 0x83C19BF8u, kSideKinds[2] = {0x83CD62F0u, 0x83CD638Cu};
constexpr uint32_t kAssignments = 0x83CD5158u, kEnableMask = 0x83CD516Eu;
constexpr uint32_t kRowLabels = 0x83A2DA58u, kValueNames = 0x83A2DA38u;

// A coordinate is either a float of the game's data or an integer.
struct Coordinate {
  // True makes value the guest address of a float, false makes it the coordinate itself.
  bool from_data;
  uint32_t value;
};
constexpr Coordinate F(uint32_t address) { return {true, address}; }
constexpr Coordinate I(uint32_t value) { return {false, value}; }

// The integer form passes through int32_t, so a value with its top bit set becomes a negative
// coordinate and not a huge one.
double Value(const uint8_t* base, Coordinate c) {
  return c.from_data ? double(vela::LoadFloat(base, GA(c.value))) : double(int32_t(c.value));
}
double FloatAt(const uint8_t* base, uint32_t address) { return double(vela::LoadFloat(base, address)); }


// Overloads the imported Text on the coordinate type. The inner call passes doubles, so it
// resolves to the imported function and doesn't recurse.
void Text(vela::PPCContext& ctx, Caller& call, uint8_t* base, Coordinate x, Coordinate y, uint32_t attribute,
          uint32_t text) {
  Text(ctx, call, base, Value(base, x), Value(base, y), attribute, text);
}
void Table(Caller& call, uint32_t entry) { call(addr::ArcadeFloatTable_Get, {entry}); }

// Labels use the default of 1 for the selected row, while value columns pass 3, so the label and
// the value of one selected row get different attributes.
uint32_t Attribute(bool highlighted, uint32_t on = kHighlighted) { return highlighted ? on : kNormal; }

// A text chosen from a table of text addresses.
uint32_t Entry(const uint8_t* base, uint32_t table, int32_t index) {
  // Entries are 4-byte guest addresses: index 3 reads at table + 12. The index isn't checked here,
  // so it has to lie within the table.
  return vela::Load32(base, GA(table) + uint32_t(4 * index));
}

// Ties a value to its row: the setting at byte picks a text from table, and y is the guest address
// of a float.
struct PageValue {
  uint32_t table, byte, y;
};
// The position in this list is the row number. It covers rows 0 to 6 of Page1's ten labels; rows 7
// to 9 have a label but no value.
constexpr PageValue kPage1Values[] = {
    {0x83A2DB10u, 0x83CD5176u, 0x82004B90u}, {0x83A2DB10u, 0x83CD5177u, 0x82000BE0u},
    {0x83A2DAD0u, 0x83CD516Du, 0x82004B94u}, {0x83A2DAC8u, 0x83CD517Fu, 0x82000E94u},
    {0x83A2DAC8u, 0x83CD5180u, 0x82006A2Cu}, {0x83A2DAC8u, 0x83CD5178u, 0x820034F8u},
    {0x83A2DAC8u, 0x83CD5181u, 0x82004B30u},
};
struct FrameFloat {
  uint32_t field, source;
};
constexpr FrameFloat kPage1Frame[] = {{0x20, 0x82004A54u}, {0x24, 0x82006A28u}, {0x2C, 0x82004B10u},
                                      {0x30, 0x82000AE0u}, {0x50, 0x82004A5Cu}, {0x28, 0x82006A24u}};

void Page1(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t record) {
  // Signed, because it is compared with signed row indices; a cursor outside the rows simply
  // highlights nothing.
  const int16_t cursor = int16_t(WorkRam(base).U16(state::kTimer12));
  Text(ctx, call, base, F(0x82004B98u), F(0x820068A8u), kTitle, GA(0x82006A34u));
  Table(call, 0);
  // Rows are 24 apart: row 0 is at 152 and row 9 at 152 + 216 = 368.
  for (int32_t i = 0; i < 10; ++i)
    Text(ctx, call, base, F(0x82006860u), I(uint32_t(152 + 24 * i)), Attribute(i == cursor), Entry(base, 0x83A2DB1Cu, i));
  for (int32_t row = 0; row < 7; ++row) {
    const PageValue& v = kPage1Values[row];
    const int32_t index = int8_t(Global8(base, v.byte));
    Text(ctx, call, base, F(0x82006A30u), F(v.y), Attribute(row == cursor, kTitle), Entry(base, v.table, index));
  }
  // The floats are copied as raw 32-bit words, so their bits reach the record unchanged.
  for (const FrameFloat& f : kPage1Frame) vela::Store32(base, record + f.field, Global32(base, f.source));
  // The byte is set first and cleared again in the last branch, so it ends as 1 for rows 4, 5 and
  // 6 and as 0 for the others. Rows 5 and 6 share one text.
  vela::Store8(base, record + 0x02, 1);
  if (cursor == 4) Text(ctx, call, base, F(0x820069E4u), F(0x82000E04u), kNormal, GA(0x820069E8u));
  else if (cursor == 5 || cursor == 6) Text(ctx, call, base, F(0x820069B8u), F(0x82000E04u), kNormal, GA(0x820069BCu));
  else vela::Store8(base, record + 0x02, 0);
}

void Page3(vela::PPCContext& ctx, Caller& call, uint8_t* base) {
  const int16_t cursor = int16_t(WorkRam(base).U16(state::kTimer12));
  Text(ctx, call, base, F(0x82000BE0u), F(0x82003540u), kTitle, GA(0x8200699Cu));
  for (int32_t i = 0; i < 3; ++i) {
    const uint32_t attribute = Attribute(i == cursor);
    // The positions come from two parallel float arrays: row 2 reads x at 0x83A2DAA0 and y at
    // 0x83A2DAB0.
    Text(ctx, call, base, FloatAt(base, GA(0x83A2DA98u) + 4u * i), FloatAt(base, GA(0x83A2DAA8u) + 4u * i), attribute,
         Entry(base, 0x83A2DAB8u, i));
    // Row 1 has a second text, which shares its attribute. It uses the fourth element of the same
    // x, y and text arrays, so those arrays hold four entries for three rows.
    if (i == 1)
      Text(ctx, call, base, FloatAt(base, GA(0x83A2DAA4u)), FloatAt(base, GA(0x83A2DAB4u)), attribute,
           Global32(base, 0x83A2DAC4u));
  }
}

}  // namespace menu_pages_detail

PPC_FUNC(Menu_DrawTwoSidePage) {
  using namespace menu_pages_detail;
  Caller call(ctx, base, addr::Menu_DrawTwoSidePage);
  StackFrame<0x60> frame(ctx, base);
  Table(call, 1);
  Text(ctx, call, base, F(0x82003534u), F(0x820068A8u), kTitle, GA(0x820068ACu));
  Table(call, 0);
  Text(ctx, call, base, F(0x8200689Cu), F(0x82004B9Cu), kHeading, GA(0x820068A0u));
  Text(ctx, call, base, F(0x82006890u), F(0x82004B9Cu), kHeading, GA(0x82006894u));
  // Row cursors are signed bytes, widened here so that the comparisons with row numbers are signed
  // too.
  auto cursor = [&](uint32_t side) { return int32_t(int8_t(Global8(base, kRowCursors + side))); };
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t side = i / 8, row = i % 8;
    // A kind of 2 selects the second group of eight labels: row 3 then reads label 11. Other kinds
    // use labels 0 to 7.
    const uint32_t label = Global32(base, kSideKinds[side]) == 2 ? row + 8 : row;
    Text(ctx, call, base, F(side ? 0x82006888u : 0x8200688Cu), I(172 + 24 * row), Attribute(int32_t(row) == cursor(side)),
         Entry(base, kRowLabels, int32_t(label)));
  }
  // Row 8 lies below the eight labelled rows and has the same text on both sides, at x 77 and 329.
  for (uint32_t side = 0; side < 2; ++side)
    Text(ctx, call, base, I(77 + 252 * side), F(0x82006878u), Attribute(cursor(side) == 8), GA(0x8200687Cu));
  for (uint32_t side = 0; side < 2; ++side) {
    // Row 6 shows a bit, not a table text: bit 0 of the mask belongs to side 0 and bit 1 to side
    // 1.
    const bool enabled = (Global8(base, kEnableMask) >> side & 1) != 0;
    Text(ctx, call, base, I(203 + 252 * side), F(0x8200686Cu), Attribute(cursor(side) == 6, kTitle),
         GA(enabled ? 0x82006870u : 0x82006864u));
  }
  for (uint32_t j = 0; j < 15; ++j) {
    // Each side has a stride of eight bytes, of which rows 0 to 5 are drawn. This skips j = 6, 7
    // and 14; j = 10 is side 1, row 2, at y 220.
    if (j % 8 >= 6) continue;
    const uint32_t side = j / 8, row = j % 8;
    const uint8_t value = Global8(base, kAssignments + j);
    Text(ctx, call, base, F(side ? 0x8200685Cu : 0x82006860u), I(172 + 24 * row),
         Attribute(int32_t(row) == cursor(side), kTitle), Entry(base, kValueNames, value));
  }
}

PPC_FUNC(Menu_DisplayTaskHandler) {
  using namespace menu_pages_detail;
  Caller call(ctx, base, addr::Menu_DisplayTaskHandler);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  // Cleared before the page is chosen, because Page1 may set it again; clearing it afterwards
  // would undo that.
  vela::Store8(base, record + 0x02, 0);
  vela::Store16(base, record + 0x1E, 109);
  Table(call, 1);
  // An unlisted page number draws no text but still gets both table calls.
  switch (vela::Load8(base, record + 0x60)) {
    case 0: {
      Text(ctx, call, base, F(0x82004B2Cu), F(0x82006A4Cu), kTitle, GA(0x82006A50u));
      Table(call, 0);
      // This page takes its cursor from kTimer0A, whereas Page1 and Page3 use kTimer12.
      const int16_t cursor = int16_t(WorkRam(base).U16(state::kTimer0A));
      for (int32_t i = 0; i < 6; ++i)
        Text(ctx, call, base, F(0x82006A48u), I(uint32_t(192 + 24 * i)), Attribute(i == cursor), Entry(base, 0x83A2DB44u, i));
      break;
    }
    case 1:
      Page1(ctx, call, base, record);
      break;
    case 2:
      Text(ctx, call, base, F(0x82000BE0u), F(0x82003540u), kTitle, GA(0x8200699Cu));
      break;
    case 3:
      Page3(ctx, call, base);
      break;
    default:
      break;
  }
  // Pages 2 and 3 don't make this call themselves, so it is made here for whatever is drawn next.
  Table(call, 0);
}

}  // namespace guest
