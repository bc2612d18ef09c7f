// The rule flag screen: a two-row menu, five presets and a 16 by 4 grid of the 64 rule switches, drawn with
// the sprite list; the sprite text writer, the clearing of the sprite area, the mask cells and the reset of
// the scroll planes to the menu view.
#include "guest/arcade/flow/state.h"
#include "guest/arcade/menus/routines.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace rule_flags_detail {

using namespace arcade::flow;

// Runs the rule flag screen: input edits 64 switches held as bits in two global longs, and drawing
// turns the same longs into sprites. A sub-state word decides whether input goes to the two-row
// menu, the presets or the grid. The grid and the text writer append to one list through a write
// pointer kept in guest memory, so MenuRules_Run puts both between the begin and terminate calls.
// The edited switches are passed on when the player cancels out of the two-row menu.
constexpr uint32_t kSwitchesHigh = 0x83CD518Cu, kSwitchesLow = 0x83CD5188u, kMaskCells = 0x83CD5184u;
constexpr uint32_t kPresets = 0x83A2DF10u, kCellTable = 0x83A2DEC0u, kLeftFrontEnd = 0x83CA6C9Bu;
constexpr uint32_t kSpritePointer = 0x83C19C24u, kSpriteArea = 0x83E09CC4u, kSpriteAreaLongs = 2048;
constexpr uint32_t kTileLayer = 0x83E09D10u;
constexpr uint32_t kSub = state::kSub, kMenuRow = state::kTimer0E, kPresetRow = state::kTimer12;
constexpr uint32_t kColumn = state::kWord14, kGridRow = 0x16, kBusy = 0x680, kBothSides = 3;
constexpr uint16_t kSwitchSet = 0xB1, kSwitchClear = 0xB0, kCursorAttribute = 0x0C, kSwitchAttribute = 0x0D;

// Positions are given before the offsets that Menu_PutSpriteText adds.
struct SpriteText {
  uint16_t x, y, attribute;
  uint32_t text;
};
constexpr SpriteText kTexts[] = {{114, 8, 12, 0x82006E90u}, {52, 32, 13, 0x82006E80u}, {108, 48, 13, 0x82006E70u},
                                 {108, 62, 13, 0x82006E60u}, {108, 76, 13, 0x82006E50u}, {108, 90, 13, 0x82006E40u},
                                 {108, 104, 13, 0x82006E30u}, {52, 128, 13, 0x82006E20u}};

// The pointer lives in a guest global, so consecutive drawing routines continue the same list. A
// sprite is four words in the order x, y, tile, attribute; leaving one out would shift the meaning
// of those that follow.
void AppendWord(uint8_t* base, uint16_t word) {
  const uint32_t at = Global32(base, kSpritePointer);
  vela::Store16(base, at, word);
  SetGlobal32(base, kSpritePointer, at + 2);
}

// Numbers the switches row by row: row 2, column 5 is switch 37.
int32_t CursorSwitch(const WorkRam& ram) { return 16 * int16_t(ram.U16(kGridRow)) + int16_t(ram.U16(kColumn)); }

// Stores the low 16 bits but returns the full result, which is why the preset branch masks it
// before using it as an index.
uint32_t StepCursor(Caller& call, const WorkRam& ram, uint32_t word, uint32_t rows) {
  const uint32_t v = call(addr::Menu_StepCursor, {ram.U16(word), rows, kBothSides});
  ram.Set16(word, uint16_t(v));
  return v;
}

bool Pressed(Caller& call, uint32_t test) { return call(test, {1}) == 1; }

void RunInput(Caller& call, uint8_t* base) {
  const WorkRam ram(base);
  switch (ram.U16(kSub)) {
    case 0:
      // While the busy word is set the state stays 0 and no input is read. Once it clears, the
      // fall-through lets the menu react in the same call.
      if (ram.U16(kBusy) != 0) return;
      ram.Set16(kSub, 1);
      [[fallthrough]];
    case 1:
      StepCursor(call, ram, kMenuRow, 2);
      if (Pressed(call, addr::Menu_ConfirmPressed)) {
        // Row 0 opens the presets and row 1 the grid.
        ram.Set16(kSub, ram.U16(kMenuRow) == 0 ? 2 : 3);
      } else if (Pressed(call, addr::Menu_CancelPressed)) {
        ram.Set16(state::kStage, 3);
        // The 32-bit store clears the sub-state and the word after it.
        ram.Set32(kSub, 0);
        // This is the place where RunInput hands the switches on; changes made in states 2 and 3
        // stay in the two longs until then.
        call(addr::MenuRules_ApplyToRuleFlags);
        SetGlobal8(base, kLeftFrontEnd, 1);
      }
      return;
    case 2: {
      const uint32_t preset = StepCursor(call, ram, kPresetRow, 5);
      if (Pressed(call, addr::Menu_ConfirmPressed)) {
        // A preset is eight bytes, high long first: preset 3 is read at offsets 24 and 28. Loading
        // one replaces all 64 switches, including single changes made in the grid.
        const uint32_t entry = GA(kPresets) + 8 * (preset & 0xFFFF);
        SetGlobal32(base, kSwitchesHigh, vela::Load32(base, entry));
        SetGlobal32(base, kSwitchesLow, vela::Load32(base, entry + 4));
      } else if (Pressed(call, addr::Menu_CancelPressed)) {
        ram.Set16(kSub, 1);
      }
      return;
    }
    case 3: {
      ram.Set16(kColumn, uint16_t(call(addr::Menu_StepValueAlt, {ram.U16(kColumn), 16, kBothSides})));
      StepCursor(call, ram, kGridRow, 4);
      if (Pressed(call, addr::Menu_ConfirmPressedAlt)) {
        const int32_t n = CursorSwitch(ram);
        // Switch 0 is the top bit of the high long. Switch 37 is in the low long at bit 63 - 37 =
        // 26. The mask with 31 keeps the shift within the width of the long.
        if (n < 32) SetGlobal32(base, kSwitchesHigh, Global32(base, kSwitchesHigh) ^ (1u << (31 - n)));
        else SetGlobal32(base, kSwitchesLow, Global32(base, kSwitchesLow) ^ (1u << ((63 - n) & 31)));
      } else if (Pressed(call, addr::Menu_CancelPressed)) {
        ram.Set16(kSub, 1);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace rule_flags_detail

PPC_FUNC(MenuRules_Run) {
  using namespace rule_flags_detail;
  Caller call(ctx, base, addr::MenuRules_Run);
  StackFrame<0x60> frame(ctx, base);
  call(addr::SpriteList_Begin);
  // Input runs before the drawing, so a moved cursor or a flipped switch shows in the same call.
  RunInput(call, base);
  call(addr::SetupMenu_DrawCursor);
  call(addr::MenuRules_DrawBitGrid);
  for (const SpriteText& t : kTexts) call(addr::Menu_PutSpriteText, {t.x, t.y, t.attribute, GA(t.text)});
  call(addr::SpriteList_Terminate);
  const WorkRam ram(base);
  // The sub-state is read after the input, so the text follows a change into or out of the grid at
  // once.
  if (ram.U16(kSub) != 3) return;
  const int32_t n = CursorSwitch(ram);
  // The text index counts from the other end, as the bits do: switch 37 asks for text 26.
  if (n < 64) call(addr::Text_DrawIndexedIfEnabled, {uint64_t(int64_t(63 - n))});
}

PPC_FUNC(MenuRules_DrawBitGrid) {
  using namespace rule_flags_detail;
  const WorkRam ram(base);
  // Outside the grid state the cursor is -1, which matches no cell in either half.
  const int32_t cursor = ram.U16(kSub) == 3 ? CursorSwitch(ram) : -1;
  uint16_t x = 0xE082, y = 0x60A4;
  const uint32_t longs[2] = {Global32(base, kSwitchesHigh), Global32(base, kSwitchesLow)};
  for (int half = 0; half < 2; ++half) {
    // Makes the cursor relative to the half being drawn: 37 stays 37 in the first half, beyond its
    // cells, and becomes 5 in the second.
    const int32_t c = cursor - 32 * half;
    for (int32_t k = 0; k < 32; ++k) {
      AppendWord(base, x);
      AppendWord(base, y);
      // The top bit is drawn first, which must agree with the bit that RunInput flips for the same
      // cell.
      AppendWord(base, (longs[half] >> (31 - k) & 1) ? kSwitchSet : kSwitchClear);
      AppendWord(base, k == c ? kCursorAttribute : kSwitchAttribute);
      x = uint16_t(x + 0x10);
      // Sixteen steps of 0x10 have moved x by 0x100, so this returns it to the left edge and goes
      // one row down.
      if ((k + 1) % 16 == 0) {
        x = uint16_t(x - 0x100);
        y = uint16_t(y + 0x10);
      }
    }
  }
}

// Appends one sprite per character until the zero byte; an empty text appends nothing. The
// position and attribute are cut to 16 bits.
PPC_FUNC(Menu_PutSpriteText) {
  using namespace rule_flags_detail;
  uint16_t x = uint16_t(ctx.r3.u32);
  const uint16_t y = uint16_t(ctx.r4.u32), attribute = uint16_t(ctx.r5.u32);
  for (uint32_t text = ctx.r6.u32;; ++text) {
    const uint8_t c = vela::Load8(base, text);
    if (c == 0) break;
    // With x = 114 and y = 8 the words become 178 | 0xE000 = 0xE0B2 and 24 | 0x6000 = 0x6018.
    AppendWord(base, uint16_t((x + 64) | 0xE000));
    AppendWord(base, uint16_t((y + 16) | 0x6000));
    // The character is sign-extended before the offset: 0x41 gives tile 0xC1, while 0xFF gives
    // 0x7F.
    AppendWord(base, uint16_t(int16_t(int8_t(c)) + 0x80));
    AppendWord(base, attribute);
    x = uint16_t(x + 12);
  }
}

PPC_FUNC(Menu_ClearSpriteArea) {
  using namespace rule_flags_detail;
  // The global holds the address of the area, not the area itself. The length is in bytes: 2048
  // longs are 8192.
  vela::GuestFill(base, Global32(base, kSpriteArea), 0, 4 * kSpriteAreaLongs);
}

PPC_FUNC(Menu_DrawMaskCells) {
  using namespace rule_flags_detail;
  int32_t v = int32_t(Global32(base, kMaskCells));
  // Dropping the low byte puts the base on a 256-byte boundary, which is also the distance between
  // two rows of cells.
  const uint32_t layer = Global32(base, kTileLayer) & 0xFFFFFF00u;
  for (const uint32_t block : {0x3908u, 0x3C08u}) {
    for (uint32_t k = 0; k < 16; ++k) {
      // Two blocks of 16 cells take the 32 bits from the lowest up. Bit 27 is k = 11 of the second
      // block: second row, fourth cell, at 0x3C08 + 256 + 12.
      const uint32_t cell = layer + block + (k / 8) * 256 + (k % 8) * 4;
      const uint32_t entry = GA(kCellTable) + 4 * k;
      // A clear bit replaces the first word of the cell; the second word comes from the table
      // either way.
      vela::Store16(base, cell, (v & 1) ? vela::Load16(base, entry) : uint16_t(0x000F));
      vela::Store16(base, cell + 2, vela::Load16(base, entry + 2));
      v >>= 1;
    }
  }
}

PPC_FUNC(Menu_ResetScrollPlanes) {
  using namespace rule_flags_detail;
  Caller call(ctx, base, addr::Menu_ResetScrollPlanes);
  StackFrame<0x60> frame(ctx, base);
  {
    const WorkRam ram(base);
    ram.Set16(0x4E, 0x12CF);
    ram.Set16(0x54, 0x7045);
    ram.Set16(0x56, 0);
    ram.Set16(0x318, 0xC000);
  }
  call(addr::FighterArt_ApplyState, {1});
  // Written after FighterArt_ApplyState, so nothing that call does can replace the value.
  WorkRam(base).Set16(0x49A, 0x0010);
  call(addr::ObjSystem_Reset);
  call(addr::Fight_ApplyGlobal49A);
  const WorkRam ram(base);
  struct Plane {
    uint32_t record, x_word, y_word;
    uint16_t y;
  };
  constexpr Plane kPlanes[] = {{0x1000, 0x38, 0x3A, 0x0010}, {0xF80, 0x34, 0x36, 0}, {0xF00, 0x30, 0x32, 0}};
  // Scroll values are stored twice, in the plane's record and in a work RAM word, and both must
  // agree: the first plane gets 0x10 at 0x100C and at 0x3A. The loop leaves A6 on the record at
  // 0xF00 for the call that follows.
  for (const Plane& p : kPlanes) {
    Arc(base).SetA(6, ram.at(p.record));
    ram.Set16(p.record + 0x08, 0);
    ram.Set16(p.record + 0x0C, p.y);
    ram.Set16(p.x_word, 0);
    ram.Set16(p.y_word, p.y);
  }
  call(addr::Match_SumWord49A);
}

}  // namespace guest
