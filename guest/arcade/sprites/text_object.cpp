// The text object at work RAM +0x5CA0 drawn as sprites: line headers set the pen, each character or raw
// tile is one sprite and a large glyph four, charging the frame's tile budget and free slots.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/sprites/art_entry.h"
#include "guest/arcade/sprites/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace text_object_detail {

constexpr uint32_t kWorkRamBase = 0x83E09CC0u, kTextObject = 0x5CA0;
constexpr uint32_t kActive = 0x00, kPenX = 0x08, kPenY = 0x0C, kStream = 0x1C;
constexpr uint32_t kBudget = 0x312, kXFlags = 0x318;  // work RAM
// The character code itself is the byte offset into kCharacterTiles, so codes step by two: code
// 0x04 takes the third word. The 0x10 bytes between kGlyphAdvances and kGlyphSprites hold the
// advance words of glyphs 0 to 7.
constexpr uint32_t kCharacterTiles = 0x83A361C0u, kGlyphAdvances = 0x83A36300u, kGlyphSprites = 0x83A36310u;
constexpr uint16_t kEnd = 0x7F, kGlyph = 0x7E, kNewLine = 0x7C, kRawTiles = 0x80;
constexpr uint16_t kLeftMargin = 0x40, kYFlags = 0x6000, kAttribute = 0x000D;
constexpr uint16_t kCharacterAdvance = 10, kRawAdvance = 12;

class TextWalk {
 public:
  TextWalk(Caller& call, uint8_t* base) : call_(call), base_(base), arc_(base) {}

  void Run() {
    const uint32_t ram = vela::Load32(base_, GA(kWorkRamBase));
    ram_ = ram;
    const uint32_t object = ram + kTextObject;
    arc_.SetA(1, object);
    arc_.SetFA(0);
    if (vela::Load8(base_, object + kActive) == 0) return Stop();
    arc_.SetA(2, vela::Load32(base_, object + kStream));
    // The stream opens with the two header words of its first line, with no new-line code ahead of
    // them.
    LineHeader();
    for (;;) {
      const uint16_t code = Next();
      arc_.SetDW(4, code);
      if (code >= kRawTiles) {
        if (!Sprite(code, kRawAdvance)) return;
      } else if (code == kEnd) {
        return;
      } else if (code == kGlyph) {
        if (!Glyph()) return;
      } else if (code == kNewLine) {
        LineHeader();
      } else {
        if (!Sprite(vela::Load16(base_, GA(kCharacterTiles) + code), kCharacterAdvance)) return;
      }
    }
  }

 private:
  uint16_t Next() {
    const uint32_t at = arc_.A(2);
    arc_.SetA(2, at + 2);
    return vela::Load16(base_, at);
  }
  uint16_t Pen(uint32_t field) const { return vela::Load16(base_, arc_.A(1) + field); }
  void SetPen(uint32_t field, uint16_t v) { vela::Store16(base_, arc_.A(1) + field, v); }
  void Stop() { call_(addr::DebugOutputSink); }

  void LineHeader() {
    const uint16_t x = uint16_t(uint16_t(Next() + kLeftMargin) | vela::Load16(base_, ram_ + kXFlags));
    arc_.SetDW(0, x);
    SetPen(kPenX, x);
    uint16_t y = Next();
    // Complementing the low byte and adding 1 gives 256 less the height when the high byte is 0:
    // 0x0030 becomes 0x00CF, then 0x00D0, and 0x60D0 with the flags. A height of 0 carries into
    // the high byte and gives 0x0100.
    y = uint16_t((y & 0xFF00) | uint8_t(~y));
    y = uint16_t(uint16_t(y + 1) | kYFlags);
    arc_.SetDW(1, y);
    SetPen(kPenY, y);
  }

  // Charges `count` tiles; false, leaving the budget, when its sign would change.
  bool Charge(uint16_t count) {
    const uint16_t budget = vela::Load16(base_, ram_ + kBudget);
    const uint16_t left = uint16_t(budget - count);
    arc_.SetDW(6, left);
    // A budget of 4 charged 4 goes to 0 and passes; a budget of 3 would go to -1, so it is refused
    // and stays 3. D6 holds the difference either way.
    if (((left ^ budget) & 0x8000) != 0) return false;
    vela::Store16(base_, ram_ + kBudget, left);
    return true;
  }

  void Write(uint16_t x, uint16_t y, uint16_t tile, uint16_t attribute) {
    art_entry_detail::WriteArtEntry(call_, base_, x, y, tile, attribute);
  }

  bool Sprite(uint16_t tile, uint16_t advance) {
    if (!Charge(1)) {
      Stop();
      return false;
    }
    arc_.SetFA(0);
    // The tile is already charged to the budget when this test finds no free slot.
    if (arc_.DW(7) == 0) {
      Stop();
      return false;
    }
    arc_.SetDW(7, uint16_t(arc_.DW(7) - 1));
    arc_.SetDW(4, tile);
    Write(Pen(kPenX), Pen(kPenY), tile, kAttribute);
    SetPen(kPenX, uint16_t(Pen(kPenX) + advance));
    return true;
  }

  bool Glyph() {
    if (!Charge(4)) {
      Stop();
      return false;
    }
    arc_.SetDW(7, uint16_t(arc_.DW(7) - 4));
    // All four slots or none: with 3 left the count goes to -1 and is set to 0, so the glyph is
    // not begun and no negative count is left in D7.
    if (arc_.DWs(7) < 0) {
      arc_.SetDL(7, 0);
      Stop();
      return false;
    }
    const uint16_t glyph = Next();
    // A glyph takes 32 bytes, four rows of x offset, y offset, tile and attribute; glyph 2 starts
    // at +64. The offsets are relative to the pen, and the flags are ORed in after the addition.
    const uint32_t rows = GA(kGlyphSprites) + 32u * glyph;
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t row = rows + 8 * k;
      const uint16_t x = uint16_t(uint16_t(vela::Load16(base_, row) + Pen(kPenX)) | vela::Load16(base_, ram_ + kXFlags));
      const uint16_t y = uint16_t(uint16_t(vela::Load16(base_, row + 2) + Pen(kPenY)) | kYFlags);
      Write(x, y, vela::Load16(base_, row + 4), vela::Load16(base_, row + 6));
    }
    SetPen(kPenX, uint16_t(Pen(kPenX) + vela::Load16(base_, GA(kGlyphAdvances) + 2u * glyph)));
    return true;
  }

  Caller& call_;
  uint8_t* base_;
  Arc arc_;
  uint32_t ram_ = 0;
};

}  // namespace text_object_detail

PPC_FUNC(Sprite_DrawTextObject) {
  Caller call(ctx, base, addr::Sprite_DrawTextObject);
  text_object_detail::TextWalk(call, base).Run();
}

}  // namespace guest
