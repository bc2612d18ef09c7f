// Small display objects of the arcade program (the current object in A6): the typewriter text, the
// countdown sprite, the picture cycle with its final picture, and the palette fade to grey with the
// object's dispatchers.
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/switch.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace display_objects_detail {

using namespace fighters;

// Object fields.
inline constexpr uint32_t kState = 0x02, kSubState = 0x03, kCountSubState = 0x04;
inline constexpr uint32_t kTextPosition = 0x08, kTextNext = 0x0C, kTextEntry = 0x30;
// The text, picture and countdown objects share the countdown byte at 0x1A. The step and countdown
// are read as signed bytes, so a decrement from 0 gives -1 rather than 255.
inline constexpr uint32_t kCountdown = 0x1A, kStep = 0x1B, kVariant = 0x21, kPicture = 0x82;

// The sprite grid and its mirror.
inline constexpr uint32_t kGridBase = 0x83E09CC4u, kMirrorBase = 0x83E09D6Cu, kGridStart = 0xFB0;
// An entry is a position long at byte 0, a tile word at 4 and an attribute word at 6, which is the
// layout WriteEntry stores.
inline constexpr uint32_t kEntrySize = 8;

// The typewriter text.
inline constexpr uint32_t kTextPointer = 0x83B3D664u, kTextFirstEntry = 0x12D0;
inline constexpr uint16_t kTextX = 32, kTextY = 96;
// Typing happens on the call that finds the countdown at 0 and then sets it to 9, so one character
// appears every ten calls.
inline constexpr int8_t kCharWait = 9;
inline constexpr uint8_t kSpace = 0x20, kTileBase = 0x80;
inline constexpr uint16_t kTextAttribute = 13;
// Adds 12 to the high word of the packed position and leaves the low word alone.
inline constexpr uint32_t kCharAdvance = 0x000C0000u;
inline constexpr uint32_t kTextOwnerByte = 0x39E;

// The countdown sprite.
inline constexpr uint32_t kCountEntry = 0x1270, kCountTiles = 0x83A27E64u;
inline constexpr uint16_t kCountX = 172, kCountY = 184, kCountAttribute = 31;
// Steps 2, 1 and 0 last eight updates each, so the countdown ends on the 24th call of
// CountObjUpdate.
inline constexpr int8_t kImageFrames = 8, kFirstStep = 2;
inline constexpr uint32_t kCountCells = 0x42;

// The picture cycle.
inline constexpr uint32_t kCycleTable = 0x83B3D450u, kFinalTable = 0x83B3D448u, kListEntry = 16;
inline constexpr uint32_t kGate = 0x83BEA504u;
inline constexpr int8_t kPictureFrames = 10;
inline constexpr uint16_t kPictureColumn = 128, kPictureRow = 208, kPaletteBlock = 8;

// The palette fade.
inline constexpr arcade::StateTable kStates{0x83A27ECCu, 3}, kSubStates{0x83A27EC0u, 3};
inline constexpr uint32_t kFadeGateByte = kGate + 1;  // the low byte of the big-endian word
inline constexpr uint8_t kFading = 2;
inline constexpr uint32_t kFrameCounter = 0x1C, kFrameMask = 7;
inline constexpr uint32_t kVideoRegion = 0x83E09CE8u, kRegionMask = 0xFFFFFF00u;
// Byte offsets from the masked region address. A palette is 16 colours of two bytes, so these form
// two unbroken runs, 0x20 to 0x9F and 0x7E0 to 0x87F.
inline constexpr uint32_t kFadedPalettes[] = {0x20, 0x40, 0x60, 0x80, 0x7E0, 0x800, 0x820, 0x840, 0x860};
inline constexpr uint32_t kRaiseTable = 0x83A27E6Cu, kLowerTable = 0x83A27E8Cu;  // T1 and T2
inline constexpr uint32_t kPaletteColours = 16;

// A view of an object in guest memory. The address is fixed when the view is made, so a later
// change of A6 does not move it, and the const setters still write through to the guest.
struct Obj {
  uint8_t* base;
  uint32_t at;
  uint8_t U8(uint32_t off) const { return vela::Load8(base, at + off); }
  int8_t S8(uint32_t off) const { return int8_t(U8(off)); }
  uint16_t U16(uint32_t off) const { return vela::Load16(base, at + off); }
  uint32_t U32(uint32_t off) const { return vela::Load32(base, at + off); }
  void Set8(uint32_t off, uint8_t v) const { vela::Store8(base, at + off, v); }
  void Set16(uint32_t off, uint16_t v) const { vela::Store16(base, at + off, v); }
  void Set32(uint32_t off, uint32_t v) const { vela::Store32(base, at + off, v); }
  void Add8(uint32_t off, int v) const { Set8(off, uint8_t(U8(off) + v)); }
  // The frame countdown, counted down by one; returns what is left.
  int8_t TickCountdown() const {
    // A countdown already at 0 becomes -1, which callers testing for 0 treat as still running, so
    // it has to be loaded with a positive count first.
    const int8_t left = int8_t(S8(kCountdown) - 1);
    Set8(kCountdown, uint8_t(left));
    return left;
  }
};

inline Obj Current(uint8_t* base) { return Obj{base, Arc(base).A(6)}; }
inline uint32_t Grid(uint8_t* base) { return vela::Load32(base, GA(kGridBase)); }

// One grid entry and its mirror.
inline void WriteEntry(uint8_t* base, uint32_t at, uint32_t position, uint16_t tile, uint16_t attribute) {
  // The distance from an entry to its mirror, in wrapping unsigned arithmetic, so the mirror may
  // lie below the grid. The mirror starts at grid offset 0xFB0: the countdown entry at 0x1270 is
  // repeated at mirror base + 0x2C0.
  const uint32_t mirror = vela::Load32(base, GA(kMirrorBase)) - (Grid(base) + kGridStart);
  for (uint32_t entry : {at, at + mirror}) {
    vela::Store32(base, entry, position);
    vela::Store16(base, entry + 4, tile);
    vela::Store16(base, entry + 6, attribute);
  }
}

// The packed display position of (x, y) in D5.
inline uint32_t DisplayPosition(Caller& call, Arc& arc, uint16_t x, uint16_t y) {
  // The call takes x in D5.w and y in D6.w and hands the packed long back in D5, so both registers
  // are overwritten for the caller.
  arc.SetDW(5, x);
  arc.SetDW(6, y);
  call(addr::Arcade_DisplayFlagsUpdate);
  return arc.DL(5);
}

// Copies the picture at `picture` (three header words, then cells) to its place on the screen.
inline void CopyPicture(Caller& call, Arc& arc, uint8_t* base, uint32_t picture) {
  arc.SetDW(0, kPictureColumn);
  arc.SetDW(1, kPictureRow);
  call(addr::VideoRam_CellAddress);
  // D1 held the row for the address call and has to be cleared before the copy. The third header
  // word goes to D2, the first two to D3 and D4, and the cells start at byte 6.
  arc.SetDL(1, 0);
  arc.SetDW(3, vela::Load16(base, picture));
  arc.SetDW(4, vela::Load16(base, picture + 2));
  arc.SetDW(2, vela::Load16(base, picture + 4));
  arc.SetA(1, picture + 6);
  call(addr::Arcade_CopySwappedBlock);
}

// The list an offset table's entry 8 names, relative to the table.
inline uint32_t ListOf(uint8_t* base, uint32_t pointer) {
  // Two steps: the guest long at `pointer` gives the table, and the table's word is a signed
  // offset from the table's own start. A word of 0xFFF0 therefore names a list 16 bytes before the
  // table.
  const uint32_t table = vela::Load32(base, GA(pointer));
  return table + uint32_t(int32_t(int16_t(vela::Load16(base, table + kListEntry))));
}

// Component X pulled toward `raised` by the step table, when above it.
inline uint8_t PullToward(uint8_t* base, uint8_t x, uint8_t raised, uint32_t table) {
  // The step is looked up by the distance to the raised component, so x = 10 and raised = 5
  // subtract entry 5. Components are four bits and `raised` is at least 1, which keeps the index
  // between 1 and 14.
  if (x <= raised) return x;
  return uint8_t(x - uint8_t(vela::Load8(base, GA(table) + (x - raised))));
}

// Types one character when the wait has run out. The object's own fields hold the text pointer,
// the screen position and the next free grid entry between calls.
void TextObjTypeNextChar(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Obj obj = Current(base);
  if (const int8_t wait = obj.S8(kCountdown); wait != 0) {
    obj.Set8(kCountdown, uint8_t(wait - 1));
    return;
  }
  obj.Set8(kCountdown, uint8_t(kCharWait));
  const uint32_t next = obj.U32(kTextNext);
  const uint8_t ch = vela::Load8(base, next);
  arc.SetDL(0, ch);
  obj.Set32(kTextNext, next + 1);
  if (ch == 0) {
    // The zero byte ends the text: the byte at A5 + 0x39E is cleared, the object is freed, and the
    // return keeps the code below from writing to it.
    vela::Store8(base, arc.A(5) + kTextOwnerByte, 0);
    call(addr::Obj_Free);
    return;
  }
  uint32_t entry = obj.U32(kTextEntry);
  uint32_t position = obj.U32(kTextPosition);
  // A space takes no grid entry but still moves the position. "A B" uses two entries, with B
  // placed 24 to the right of A.
  if (ch != kSpace) {
    WriteEntry(base, entry, position, uint16_t(ch + kTileBase), kTextAttribute);
    entry += kEntrySize;
  }
  obj.Set32(kTextEntry, entry);
  position += kCharAdvance;
  obj.Set32(kTextPosition, position);
  arc.SetA(0, entry);
  arc.SetDL(5, position);
  call(addr::Arcade_RequestTimer31A);
}

void CountObjDraw(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Obj obj = Current(base);
  const uint32_t entry = Grid(base) + kCountEntry;
  arc.SetA(0, entry);
  const uint32_t position = DisplayPosition(call, arc, kCountX, kCountY);
  // The step indexes a table of words, so step 2 reads byte offset 4. CountObjUpdate does not draw
  // at step -1, which would read the word before the table.
  const uint16_t tile = vela::Load16(base, GA(kCountTiles) + uint32_t(2 * int32_t(obj.S8(kStep))));
  arc.SetDW(1, tile);
  WriteEntry(base, entry, position, tile, kCountAttribute);
  arc.SetA(0, entry);
  call(addr::Arcade_RequestTimer31A);
}

// Shows the next picture of the cycle; an empty cycle list shows nothing.
void PictureObjShowNext(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Obj obj = Current(base);
  arc.SetDB(1, 1);
  arc.SetDL(2, 0);
  arc.SetDW(3, kPaletteBlock);
  call(addr::VideoRam_FillBlock);
  const uint32_t list = ListOf(base, kCycleTable);
  // The index is advanced before it is used. The 0xFFFF set by PictureObjStart wraps to 0, so the
  // first call shows picture 0.
  uint16_t index = uint16_t(obj.U16(kPicture) + 1);
  obj.Set16(kPicture, index);
  uint32_t picture = vela::Load32(base, list + 4u * index);
  // A zero long ends the list, and the cycle starts again from its first picture.
  if (picture == 0) {
    index = 0;
    obj.Set16(kPicture, index);
    picture = vela::Load32(base, list);
  }
  arc.SetA(1, list);
  arc.SetDL(1, picture);
  if (picture == 0) return;
  CopyPicture(call, arc, base, picture);
}

void PictureObjShowFinal(Caller& call, uint8_t* base) {
  Arc arc(base);
  // Here the table's entry 8 leads straight to the picture data, whereas in the cycle it leads to
  // a list of picture addresses.
  CopyPicture(call, arc, base, ListOf(base, kFinalTable));
}

// Moves one palette a step toward grey. A1 points to its first colour on entry and just past its
// sixteenth on return, with D5.w set to 0xFFFF.
void PaletteStepTowardGrey(uint8_t* base) {
  Arc arc(base);
  uint32_t at = arc.A(1);
  for (uint32_t i = 0; i < kPaletteColours; ++i, at += 2) {
    const uint16_t c = vela::Load16(base, at);
    // Four bits per component, at bits 11, 6 and 1. A colour that is already grey is skipped and
    // keeps its stored word unchanged.
    uint8_t r = (c >> 11) & 15, g = (c >> 6) & 15, b = (c >> 1) & 15;
    if (r == g && g == b) continue;
    // The smallest component is raised; the two others are pulled toward it.
    if ((g == r && b < g) || (g > r && b < r) || (g < r && b <= g)) {
      // Raised first, because the pulls measure their distance to the new value. On a tie between
      // g and b, b goes up: (10, 4, 4) gives b = 5, g stays 4, and r drops by entry 5 of the raise
      // table.
      ++b;
      r = PullToward(base, r, b, kRaiseTable);
      g = PullToward(base, g, b, kRaiseTable);
    } else if (g < r) {  // b > g
      ++g;
      r = PullToward(base, r, g, kLowerTable);
      b = PullToward(base, b, g, kRaiseTable);
    } else {  // g == r with b > g, or g > r with b >= r
      ++r;
      g = PullToward(base, g, r, kLowerTable);
      b = PullToward(base, b, r, kLowerTable);
    }
    // Repacking sets bit 15 and clears bits 10, 5 and 0. For example, (2, 1, 1) is stored as
    // 0x9042.
    vela::Store16(base, at, uint16_t(0x8000u | uint32_t(r) << 11 | uint32_t(g) << 6 | uint32_t(b) << 1));
  }
  // `at` is now past the palette, so this zeroes the sixteenth colour, whatever the loop stored
  // there.
  vela::Store16(base, at - 2, 0);
  arc.SetA(1, at);
  arc.SetDW(5, 0xFFFF);
}

void TextObjStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Obj obj = Current(base);
  obj.Add8(kState, 2);
  obj.Set32(kTextPosition, DisplayPosition(call, arc, kTextX, kTextY));
  obj.Set32(kTextNext, vela::Load32(base, GA(kTextPointer)));
  obj.Set32(kTextEntry, Grid(base) + kTextFirstEntry);
  // A zero wait makes the call below type the first character at once. That call reads all the
  // fields set here, so they must be written before it.
  obj.Set8(kCountdown, 0);
  call(addr::TextObj_TypeNextChar);
}

void PictureObjStart(Caller& call, uint8_t* base) {
  const Obj obj = Current(base);
  obj.Add8(kState, 2);
  obj.Set16(kPicture, 0xFFFF);
  obj.Set8(kCountdown, uint8_t(kPictureFrames));
  call(addr::PictureObj_ShowNext);
}

void PictureObjUpdate(Caller& call, uint8_t* base) {
  const Obj obj = Current(base);
  if (obj.TickCountdown() == 0) {
    obj.Set8(kCountdown, uint8_t(kPictureFrames));
    call(addr::PictureObj_ShowNext);
    return;
  }
  // The gate is tested only on calls that do not change the picture. If it opens on a changing
  // call, the final picture comes one call later.
  if (vela::Load16(base, GA(kGate)) != 0) {
    obj.Add8(kSubState, 2);
    call(addr::PictureObj_ShowFinal);
  }
}

void CountObjStart(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Obj obj = Current(base);
  obj.Add8(kCountSubState, 2);
  obj.Set8(kCountdown, uint8_t(kImageFrames));
  obj.Set8(kStep, uint8_t(kFirstStep));
  call(addr::CountObj_Draw);
  arc.SetDL(0, kCountCells);
  call(addr::Grid_UpdateCells);
}

void CountObjUpdate(Caller& call, uint8_t* base) {
  const Obj obj = Current(base);
  if (obj.TickCountdown() != 0) {
    call(addr::CountObj_Draw);
    return;
  }
  // The eight updates of this step are over. At -1 the sub-state moves on by 2 and nothing is
  // drawn.
  obj.Set8(kCountdown, uint8_t(kImageFrames));
  const int8_t step = int8_t(obj.S8(kStep) - 1);
  obj.Set8(kStep, uint8_t(step));
  if (step >= 0) {
    call(addr::CountObj_Draw);
  } else {
    obj.Add8(kCountSubState, 2);
  }
}

void PaletteFadeNinePalettes(Caller& call, uint8_t* base) {
  Arc arc(base);
  // The fade steps only when the low three bits of the counter byte are zero, so a counter rising
  // by one per call gives one step in eight. D0.w keeps those bits either way.
  const uint16_t frame_bits = vela::Load8(base, arc.A(5) + kFrameCounter) & kFrameMask;
  arc.SetDW(0, frame_bits);
  if (frame_bits != 0) return;
  const uint32_t region = vela::Load32(base, GA(kVideoRegion)) & kRegionMask;
  for (uint32_t palette : kFadedPalettes) {
    arc.SetA(1, region + palette);
    call(addr::Palette_StepTowardGrey);
  }
}

void PaletteObjDispatchByte3(Caller& call, uint8_t* base) {
  DispatchState(call, base, kSubStates, Current(base).U8(kSubState));
}

// The order of the tests sets the priority: a nonzero variant byte goes to its own dispatch, then
// a gate byte of 2 runs the fade, and only otherwise does the state byte choose the routine.
void PaletteObjUpdate(Caller& call, uint8_t* base) {
  Arc arc(base);
  const Obj obj = Current(base);
  arc.SetFA(0);
  if (obj.U8(kVariant) != 0) {
    call(addr::Obj_DispatchByte02);
    return;
  }
  const uint8_t gate = vela::Load8(base, GA(kFadeGateByte));
  arc.SetFR(int32_t(gate) - kFading);
  if (gate == kFading) {
    call(addr::Palette_FadeNinePalettes);
    return;
  }
  DispatchState(call, base, kStates, obj.U8(kState));
}

}  // namespace display_objects_detail

PUGIL_FIGHTER_ROUTINE(TextObj_TypeNextChar, display_objects_detail::TextObjTypeNextChar)
PUGIL_FIGHTER_ROUTINE(CountObj_Draw, display_objects_detail::CountObjDraw)
PUGIL_FIGHTER_ROUTINE(PictureObj_ShowNext, display_objects_detail::PictureObjShowNext)
PUGIL_FIGHTER_ROUTINE(PictureObj_ShowFinal, display_objects_detail::PictureObjShowFinal)
PUGIL_FIGHTER_LEAF(Palette_StepTowardGrey, display_objects_detail::PaletteStepTowardGrey)
PUGIL_FIGHTER_ROUTINE(TextObj_Start, display_objects_detail::TextObjStart)
PUGIL_FIGHTER_ROUTINE(PictureObj_Start, display_objects_detail::PictureObjStart)
PUGIL_FIGHTER_ROUTINE(PictureObj_Update, display_objects_detail::PictureObjUpdate)
PUGIL_FIGHTER_ROUTINE(CountObj_Start, display_objects_detail::CountObjStart)
PUGIL_FIGHTER_ROUTINE(CountObj_Update, display_objects_detail::CountObjUpdate)
PUGIL_FIGHTER_ROUTINE(Palette_FadeNinePalettes, display_objects_detail::PaletteFadeNinePalettes)
PUGIL_FIGHTER_ROUTINE(PaletteObj_DispatchByte3, display_objects_detail::PaletteObjDispatchByte3)
PUGIL_FIGHTER_ROUTINE(PaletteObj_Update, display_objects_detail::PaletteObjUpdate)

}  // namespace guest
