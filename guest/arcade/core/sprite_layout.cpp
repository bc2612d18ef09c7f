// An object's frame art as sprite entries: the frame's sprite layout (a header, then the entry stream) checked
// against the frame's tile budget and the free sprite slots, its offsets, attribute word and palette prepared,
// and the stream handed to the emitter its form asks for. The placement list behind a layout number: the
// number picks a bank (its bits 7 and up) and a list within it (its low 7 bits); a bank is a table of signed
// 16-bit offsets from the bank's start, one per list.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/core/routines.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace arcade_sprite_layout_detail {

// Where the executable keeps the four bank pointers, the copy the arcade program uses, and the word whose bit 0
// says the copy is made.
constexpr uint32_t kBankSources[4] = {0x83B58558u, 0x83B58368u, 0x83B58164u, 0x83B57F84u};
constexpr uint32_t kBanks = 0x83C1A014u, kBanksCopied = 0x83C1A024u;
constexpr uint32_t kLayoutIndexMask = 0x7F, kBankShift = 7, kBankMask = 0xFF;

// The drawing's scratch words: the layout's x and y offsets.
constexpr uint32_t kLayoutX = 0x83C1A010u, kLayoutY = 0x83C1A00Cu;
// Work RAM: the tile budget of the frame being built.
constexpr uint32_t kTileBudget = 0x312;
// Object fields: the frame, the x shift, the palette source and the side index; the frame's mirror bits and y
// adjust (the `flipBits` and `flipShift` of the frame).
constexpr uint32_t kObjectFrame = 0x1C, kObjectShiftX = 0x52, kObjectPaletteSource = 0x22, kObjectControl = 0x13;
constexpr uint32_t kObjectPalette = 0x16, kObjectSide = 0x381;
constexpr uint32_t kFrameMirror = 0x13, kFrameYAdjust = 0x14, kFrameLayout = 4;
constexpr uint32_t kNoFrame = 0xDEADBEEFu;
constexpr int16_t kSwappedCounts = 704;
constexpr uint16_t kPaletteBits = 0x1F, kMirrorShift = 5, kTileAttributeBits = 0x00E0, kSizedBits = 0xFF00;
constexpr uint32_t kStreamOffset = 10;
// The emitters' x-flags word, the object's own x flags and work RAM's default; the object's facing byte.
constexpr uint32_t kXFlags = 0x83C19FF0u, kObjectXFlags = 0x50, kDefaultXFlags = 0x318, kObjectFacing = 0x12;
constexpr uint16_t kHMirror = 0x0020, kVMirror = 0x0040;

// The four emitters of one layout form.
struct Emitters {
  uint32_t mirrored, v_mirrored, rotated, plain;
};

// The hand-over to an emitter: the x flags, the palette override when `palette_override`, the object's facing
// on the mirror bits, and the emitter the mirror bits and the object's control byte choose.
void EmitBy(Caller& call, uint8_t* base, const Emitters& emitters, bool palette_override) {
  Arc arc(base);
  const uint32_t object = arc.A(1);
  vela::Store16(base, GA(kXFlags), vela::Load16(base, arcade::work_ram::Base(base) + kDefaultXFlags));
  const uint16_t own_flags = vela::Load16(base, object + kObjectXFlags);
  arc.SetDW(4, own_flags);
  if (own_flags != 0) vela::Store16(base, GA(kXFlags), own_flags);
  const int8_t control = int8_t(vela::Load8(base, object + kObjectControl));
  if (palette_override && control > 0) {
    arc.SetDW(2, uint16_t((arc.DW(2) & ~kPaletteBits) | vela::Load16(base, object + kObjectPalette)));
  }
  const uint16_t facing = vela::Load8(base, object + kObjectFacing) & 3;
  arc.SetDW(4, facing);
  arc.SetDW(2, uint16_t(arc.DW(2) ^ (facing << kMirrorShift)));
  if (arc.DW(2) & kHMirror) {
    call.Tail(emitters.mirrored);
  } else if (arc.DW(2) & kVMirror) {
    call.Tail(emitters.v_mirrored);
  } else {
    arc.SetDW(0, uint16_t(arc.DW(0) - vela::Load16(base, GA(kLayoutX))));
    arc.SetDW(1, uint16_t(arc.DW(1) + vela::Load16(base, GA(kLayoutY))));
    call.Tail(control < 0 ? emitters.rotated : emitters.plain);
  }
}

uint16_t Swapped(uint16_t w, bool swap) { return swap ? uint16_t(w << 8 | w >> 8) : w; }

// The next header word at A2, A2 moved on.
uint16_t NextWord(Arc& arc, uint8_t* base, bool swap) {
  const uint32_t at = arc.A(2);
  arc.SetA(2, at + 2);
  return Swapped(vela::Load16(base, at), swap);
}

// Charges the count (D3.w) against the tile budget; false, leaving the budget, when its sign would change.
bool ChargeBudget(Arc& arc, uint8_t* base) {
  const uint32_t budget = arcade::work_ram::Base(base) + kTileBudget;
  const uint16_t old = vela::Load16(base, budget);
  const uint16_t left = uint16_t(old - arc.DW(3));
  arc.SetDW(6, left);
  if (((left ^ old) & 0x8000) != 0) return false;
  vela::Store16(base, budget, left);
  return true;
}

// The placement list of the id in the next word, then the layout's two offsets.
void ReadPlacement(Caller& call, Arc& arc, uint8_t* base, bool swap) {
  arc.SetDW(4, NextWord(arc, base, swap));
  const uint32_t after = arc.A(2);
  call(addr::SpriteLayout_Select);
  arc.SetA(2, after);
  vela::Store16(base, GA(kLayoutX), NextWord(arc, base, swap));
  vela::Store16(base, GA(kLayoutY), NextWord(arc, base, swap));
}

// The frame's mirror bits toggle the attribute's and bring its y adjust; A2 = the entry stream; the object's
// x shift taken off the layout's x offset.
void ApplyFrame(Arc& arc, uint8_t* base, uint32_t object, uint32_t layout) {
  const uint32_t frame = vela::Load32(base, object + kObjectFrame);
  arc.SetA(2, frame);
  const uint16_t mirror = vela::Load8(base, frame + kFrameMirror) & 3;
  arc.SetDW(4, mirror);
  if (mirror != 0) {
    arc.SetDW(2, uint16_t(arc.DW(2) ^ (mirror << kMirrorShift)));
    vela::Store16(base, GA(kLayoutY), uint16_t(vela::Load16(base, GA(kLayoutY)) + vela::Load8(base, frame + kFrameYAdjust)));
  }
  arc.SetA(2, layout + kStreamOffset);
  vela::Store16(base, GA(kLayoutX), uint16_t(vela::Load16(base, GA(kLayoutX)) - vela::Load16(base, object + kObjectShiftX)));
}

}  // namespace arcade_sprite_layout_detail

// SpriteLayout_Select: D4.w the layout number; A3 = the layout's (dx, dy) pairs. The first call copies the
// bank pointers; bit 15 of the number is not used.
PPC_FUNC(SpriteLayout_Select) {
  namespace sl = arcade_sprite_layout_detail;
  Arc arc(base);
  const uint32_t copied = vela::Load32(base, GA(sl::kBanksCopied));
  if ((copied & 1) == 0) {
    for (uint32_t i = 0; i < 4; ++i) {
      vela::Store32(base, GA(sl::kBanks) + 4 * i, vela::Load32(base, GA(sl::kBankSources[i])));
    }
    vela::Store32(base, GA(sl::kBanksCopied), copied | 1);
  }
  const uint16_t number = arc.DW(4);
  const uint32_t bank = vela::Load32(base, GA(sl::kBanks) + 4 * ((number >> sl::kBankShift) & sl::kBankMask));
  const int16_t offset = int16_t(vela::Load16(base, bank + 2 * (number & sl::kLayoutIndexMask)));
  arc.SetA(3, bank + uint32_t(int32_t(offset)));
}

// Sprite_EmitLayout: the shared-attribute form's hand-over to its emitter (A1 the object, D0.w/D1.w the origin,
// D2.w the attribute word).
PPC_FUNC(Sprite_EmitLayout) {
  namespace sl = arcade_sprite_layout_detail;
  Caller call(ctx, base, addr::Sprite_EmitLayout);
  sl::EmitBy(call, base,
             {addr::Sprite_EmitMirrored, addr::Sprite_EmitVMirrored, addr::Sprite_EmitRotated, addr::Sprite_EmitPlain},
             true);
}

// Sprite_EmitTileAttrLayout: the same for the form whose entries carry their own attributes, without the
// palette override.
PPC_FUNC(Sprite_EmitTileAttrLayout) {
  namespace sl = arcade_sprite_layout_detail;
  Caller call(ctx, base, addr::Sprite_EmitTileAttrLayout);
  sl::EmitBy(call, base,
             {addr::Sprite_EmitTileAttrMirrored, addr::Sprite_EmitTileAttrVMirrored, addr::Sprite_EmitTileAttrRotated,
              addr::Sprite_EmitTileAttrPlain},
             false);
}

// Obj_DrawFrameArt: A1 the object; A0 and D7.w the next free sprite entry and the free slots, work RAM +0x312
// the tile budget.
PPC_FUNC(Obj_DrawFrameArt) {
  namespace sl = arcade_sprite_layout_detail;
  Caller call(ctx, base, addr::Obj_DrawFrameArt);
  Arc arc(base);
  const uint32_t object = arc.A(1);
  call(addr::Obj_ScreenPosition);
  const uint32_t frame = vela::Load32(base, object + sl::kObjectFrame);
  arc.SetA(2, frame);
  if (frame == sl::kNoFrame) return;
  const uint32_t layout = vela::Load32(base, frame + sl::kFrameLayout);
  arc.SetA(2, layout);
  if (layout == 0) return;
  uint16_t count = vela::Load16(base, layout);
  arc.SetDW(3, count);
  arc.SetFR(int32_t(int16_t(count)));
  arc.SetA(2, layout + 2);
  const bool swap = int16_t(count) > sl::kSwappedCounts;
  if (swap) {
    count = sl::Swapped(count, true);
    arc.SetDW(3, count);
  }
  if (arc.FR() == 0) return;
  if (arc.FR() < 0) {
    call(addr::Obj_DrawFrameArtAttributed);
    return;
  }
  if (!sl::ChargeBudget(arc, base)) return;
  if (arc.DW(7) == 0) return;
  arc.SetDW(2, sl::NextWord(arc, base, swap));
  if ((arc.DW(2) & sl::kSizedBits) != 0) arc.SetDW(3, 1);
  arc.SetDW(3, uint16_t(arc.DW(3) - 1));
  sl::ReadPlacement(call, arc, base, swap);
  sl::ApplyFrame(arc, base, object, layout);
  if (vela::Load8(base, object + sl::kObjectPaletteSource) == 0) {
    uint16_t palette = arc.DW(2) & sl::kPaletteBits;
    if (palette == 17) {
      palette = 6;
    } else if (palette != 9 && palette != 15) {
      palette = vela::Load8(base, object + sl::kObjectSide) != 0 ? 16 : 1;
    }
    arc.SetDW(2, uint16_t((arc.DW(2) & ~sl::kPaletteBits) | palette));
  }
  call(addr::Sprite_EmitLayout);
}

// Obj_DrawFrameArtAttributed: the form whose entries carry their own attributes; A2 just past the count word,
// D3.w the count as read. Its header is never stored in the other byte order.
PPC_FUNC(Obj_DrawFrameArtAttributed) {
  namespace sl = arcade_sprite_layout_detail;
  Caller call(ctx, base, addr::Obj_DrawFrameArtAttributed);
  Arc arc(base);
  const uint32_t object = arc.A(1), layout = arc.A(2) - 2;
  arc.SetDW(3, arc.DW(3) & 0x7FFF);
  if (!sl::ChargeBudget(arc, base)) return;
  if (arc.DW(7) == 0) return;
  arc.SetDW(3, uint16_t(arc.DW(3) - 1));
  arc.SetDW(2, sl::NextWord(arc, base, false) & sl::kTileAttributeBits);
  sl::ReadPlacement(call, arc, base, false);
  sl::ApplyFrame(arc, base, object, layout);
  const int8_t control = int8_t(vela::Load8(base, object + sl::kObjectControl));
  if (vela::Load8(base, object + sl::kObjectPaletteSource) != 0 && control > 0) {
    arc.SetDW(2, uint16_t((arc.DW(2) & ~sl::kPaletteBits) | vela::Load16(base, object + sl::kObjectPalette)));
  }
  call(addr::Sprite_EmitTileAttrLayout);
}

}  // namespace guest
