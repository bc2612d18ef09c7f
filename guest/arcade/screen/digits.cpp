// Numbers and short codes as sprite entries and text-layer cells: the two position builders, the one-entry
// digit and code writers with their leading-zero suppression, and the splitters of BCD bytes, words and longs
// into digits.
#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/arcade/screen/sprites.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade::screen::digit_detail {

using namespace arcade::screen;

constexpr uint32_t kRamSpriteFlags = 0x318;
constexpr uint32_t kStep12 = 0x000C0000u, kStep16 = 0x00100000u;
constexpr uint32_t kEntry516 = 0x1020;

uint16_t Flip(uint16_t v) { return uint16_t((v ^ 0x00FF) + 1); }
uint32_t Swap(uint32_t v) { return (v << 16) | (v >> 16); }

// One digit or code writer of the table of writers.
struct Writer {
  uint32_t self;
  uint16_t code_base, mask;
  bool suppresses;
  uint32_t step;
  bool writes_attribute;
};

constexpr Writer kDigit12{addr::SpriteDigit_Put12, 0x00B0, 0x0F, true, kStep12, true};
constexpr Writer kDigit16{addr::SpriteDigit_Put16, 0x0100, 0x0F, true, kStep16, true};
constexpr Writer kDigit16Keep{addr::SpriteDigit_Put16Keep, 0x0100, 0x0F, false, kStep16, false};
constexpr Writer kChar12{addr::SpriteChar_Put12, 0x0080, 0xFF, false, kStep12, true};

// The zero suppression: true when the digit in D0 is to be written; D2 says whether a digit has been yet.
bool Shows(Arc& arc) {
  if (arc.DB(2) != 0) return true;
  arc.SetDL(2, 1);
  if ((arc.DW(0) & 0xF) != 0) return true;
  arc.SetDL(2, 0);
  return false;
}

void WriteEntry(uint8_t* base, uint32_t entry, uint32_t position, uint16_t code, uint16_t attribute,
                bool writes_attribute) {
  vela::Store32(base, entry, position);
  vela::Store16(base, entry + 4, code);
  if (writes_attribute) vela::Store16(base, entry + 6, attribute);
}

void Put(vela::PPCContext& ctx, uint8_t* base, const Writer& w) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, w.self);
  Arc arc(base);
  if (w.suppresses && !Shows(arc)) {
    arc.SetDL(5, arc.DL(5) + w.step);
    return;
  }
  const uint16_t code = uint16_t(w.code_base + (arc.DW(0) & w.mask));
  arc.SetDW(0, code);
  const uint32_t entry = arc.A(0);
  const uint32_t mirror = entry - (SpriteTable(base) + kWindowOffset) + SpriteMirror(base);
  call(addr::ArcadePosToCell, {entry, 1});
  WriteEntry(base, entry, arc.DL(5), code, arc.DW(3), w.writes_attribute);
  call(addr::ArcadePosToCell, {mirror, 1});
  WriteEntry(base, mirror, arc.DL(5), code, arc.DW(3), w.writes_attribute);
  arc.SetA(0, entry + kEntryBytes);
  arc.SetDL(5, arc.DL(5) + w.step);
  call(addr::Arcade_RequestTimer31A);
}

// The high digit of D0.b, then the low one, through `digit`.
void SplitByte(Caller& call, Arc& arc, uint32_t digit) {
  const uint8_t byte = arc.DB(0);
  arc.SetDB(1, byte);
  arc.SetDB(0, uint8_t(byte >> 4));
  call(digit);
  arc.SetDB(0, arc.DB(1));
  call(digit);
}

// The high byte of D0.w, then the low one (masked to it when `mask_low`), through `byte_writer`.
void SplitWord(Caller& call, Arc& arc, uint32_t byte_writer, bool mask_low) {
  const uint16_t word = arc.DW(0);
  arc.SetDW(4, word);
  arc.SetDW(0, uint16_t(word >> 8));
  call(byte_writer);
  arc.SetDW(0, mask_low ? uint16_t(arc.DW(4) & 0xFF) : arc.DW(4));
  call(byte_writer);
}

// The position from D5.w and D6.w, then the high word of D0 (its top digit masked off by `high_mask`) and the
// low word through `word_writer`.
void SplitLong(Caller& call, Arc& arc, uint32_t word_writer, uint16_t high_mask) {
  call(addr::SpritePos_PackWithFlags);
  arc.SetDL(0, Swap(arc.DL(0)));
  arc.SetDW(0, uint16_t(arc.DW(0) & high_mask));
  call(word_writer);
  arc.SetDL(0, Swap(arc.DL(0)));
  call(word_writer);
}

}  // namespace arcade::screen::digit_detail

PPC_FUNC(SpritePos_Pack) {
  using namespace arcade::screen::digit_detail;
  (void)ctx;
  Arc arc(base);
  const uint16_t x = uint16_t(arc.DW(5) + 0x40);
  const uint16_t y = Flip(uint16_t(arc.DW(6) & 0x9FFF));
  arc.SetDW(6, y);
  arc.SetDL(5, (uint32_t(uint16_t(y | 0x6000)) << 16) | x);
}

PPC_FUNC(SpritePos_PackE000) {
  using namespace arcade::screen::digit_detail;
  (void)ctx;
  Arc arc(base);
  const uint16_t x = uint16_t((arc.DW(5) | 0xE000) + 0x40);
  const uint16_t y = Flip(uint16_t(arc.DW(6) & 0x9FFF));
  arc.SetDW(6, y);
  arc.SetDL(5, (uint32_t(x) << 16) | uint16_t(y | 0x6000));
}

PPC_FUNC(SpritePos_PackWithFlags) {
  using namespace arcade::screen::digit_detail;
  Caller call(ctx, base, addr::SpritePos_PackWithFlags);
  Arc arc(base);
  arc.SetDW(5, uint16_t(arc.DW(5) | vela::Load16(base, arc.A(5) + kRamSpriteFlags)));
  call.Tail(addr::SpritePos_Pack);
}

PPC_FUNC(SpriteDigit_Put12) {
  using namespace arcade::screen::digit_detail;
  Put(ctx, base, kDigit12);
}

PPC_FUNC(SpriteDigit_Put16) {
  using namespace arcade::screen::digit_detail;
  Put(ctx, base, kDigit16);
}

PPC_FUNC(SpriteDigit_Put16Keep) {
  using namespace arcade::screen::digit_detail;
  Put(ctx, base, kDigit16Keep);
}

PPC_FUNC(SpriteChar_Put12) {
  using namespace arcade::screen::digit_detail;
  Put(ctx, base, kChar12);
}

// Codes 0x347 and 0x348 in two window entries, the first marked with 2; no mirror copies, no refresh.
PPC_FUNC(SpriteCodes_Put347And348) {
  using namespace arcade::screen::digit_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SpriteCodes_Put347And348);
  Arc arc(base);
  const uint32_t entry = arc.A(0);
  call(addr::ArcadePosToCell, {entry, 2});
  vela::Store32(base, entry, arc.DL(5));
  vela::Store16(base, entry + 4, 0x0347);
  arc.SetDL(5, arc.DL(5) + kStep16);
  vela::Store32(base, entry + 8, arc.DL(5));
  vela::Store16(base, entry + 12, 0x0348);
  arc.SetA(0, entry + 2 * kEntryBytes);
}

PPC_FUNC(SpriteBcd_PutByte12) {
  using namespace arcade::screen::digit_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SpriteBcd_PutByte12);
  Arc arc(base);
  SplitByte(call, arc, addr::SpriteDigit_Put12);
}

PPC_FUNC(SpriteBcd_PutWord12) {
  using namespace arcade::screen::digit_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SpriteBcd_PutWord12);
  Arc arc(base);
  SplitWord(call, arc, addr::SpriteBcd_PutByte12, false);
}

// Seven digits of the BCD long in D0: the top digit is dropped.
PPC_FUNC(SpriteBcd_PutScore12) {
  using namespace arcade::screen::digit_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SpriteBcd_PutScore12);
  Arc arc(base);
  SplitLong(call, arc, addr::SpriteBcd_PutWord12, 0x0FFF);
}

PPC_FUNC(SpriteChars_PutWord12) {
  using namespace arcade::screen::digit_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SpriteChars_PutWord12);
  Arc arc(base);
  SplitWord(call, arc, addr::SpriteChar_Put12, true);
}

PPC_FUNC(SpriteChars_PutLong12) {
  using namespace arcade::screen::digit_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SpriteChars_PutLong12);
  Arc arc(base);
  SplitLong(call, arc, addr::SpriteChars_PutWord12, 0xFFFF);
}

PPC_FUNC(SpriteBcd_PutByte16At516) {
  using namespace arcade::screen::digit_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SpriteBcd_PutByte16At516);
  Arc arc(base);
  arc.SetA(0, SpriteTable(base) + kEntry516);
  SplitByte(call, arc, addr::SpriteDigit_Put16Keep);
}

// One text-layer cell: D3.w, then the digit (or 0x0020 for a suppressed zero).
PPC_FUNC(TextLayerDigit_Put) {
  using namespace arcade::screen::digit_detail;
  (void)ctx;
  Arc arc(base);
  const uint32_t cell = arc.A(0);
  const bool shows = Shows(arc);
  vela::Store16(base, cell, arc.DW(3));
  vela::Store16(base, cell + 2, shows ? uint16_t(arc.DW(0) & 0xF) : uint16_t(0x0020));
  arc.SetA(0, cell + 4);
}

PPC_FUNC(TextLayerBcd_PutByte) {
  using namespace arcade::screen::digit_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::TextLayerBcd_PutByte);
  Arc arc(base);
  SplitByte(call, arc, addr::TextLayerDigit_Put);
}

}  // namespace guest
