// The sprite text writers: fixed texts from the byte, wide and word text tables written as rows of sprite
// entries in the window and its mirror, at once or typed one character at a time as the body of a task, and
// the entry points that set the source word first.
#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/arcade/screen/sprites.h"
#include "guest/arcade/screen/typing.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade::screen::text_detail {

using namespace arcade::screen;

constexpr uint32_t kSourceWord = 0x83C1331Cu;    // SpriteTextFlagWord: 0 or 0xE000
constexpr uint32_t kSuppress = 0x83C19C29u;      // byte: word texts write nothing while it is set
constexpr uint32_t kShiftByte = 0x83CA290Eu;     // byte: the shifted entry point moves on by 18 texts
constexpr uint32_t kRamSpriteFlags = 0x318;      // work RAM word ORed into the x words
constexpr uint16_t kXBias = 0x40, kYFlags = 0x6000, kSpace = 0x20;

enum class Kind { kBytes, kWide, kWords };

struct Format {
  uint32_t self, table_word, eraser;
  Kind kind;
  uint16_t step;
  // Typed: the number comes from the current task, the source word is neither applied nor cleared, a byte
  // text's y has no flag bits, every character is followed by a pacing step, and the text ends as a task.
  bool typed;
};

constexpr uint32_t kTaskNumber = 0x19, kTaskDelay = 0x1B;

constexpr Format kBytes{addr::SpriteText_WriteBytes, 0x83B3D8E0u, addr::SpriteText_EraseBytes, Kind::kBytes, 8, false};
constexpr Format kWide{addr::SpriteText_WriteWide, 0x83B3D9E0u, addr::SpriteText_EraseWide, Kind::kWide, 12, false};
constexpr Format kWords{addr::SpriteText_WriteWords, 0x83B3DA24u, addr::SpriteText_EraseWords, Kind::kWords, 16, false};
constexpr Format kTypeBytes{addr::SpriteText_TypeBytes,      0x83B3D8E0u, addr::SpriteText_EraseBytesTyped,
                            Kind::kBytes, 8, true};
constexpr Format kTypeWords{addr::SpriteText_TypeWords,      0x83B3DA24u, addr::SpriteText_EraseWordsTyped,
                            Kind::kWords, 16, true};

uint16_t FlipY(uint16_t y) { return uint16_t((y ^ 0x00FF) + 1); }
void SetSourceWord(uint8_t* base, uint16_t v) { vela::Store16(base, GA(kSourceWord), v); }

struct Row {
  uint16_t x, y, attribute;
};

// Reads a row header at `p` and moves `p` past it.
Row ReadRow(const uint8_t* base, const Format& f, uint32_t& p, uint16_t ram_flags, uint16_t source) {
  Row row{};
  switch (f.kind) {
    case Kind::kBytes:
      row = {uint16_t(8 * vela::Load8(base, p) + kXBias),
             uint16_t((2 * vela::Load8(base, p + 1)) | (f.typed ? 0 : kYFlags)), vela::Load8(base, p + 2)};
      p += 3;
      break;
    case Kind::kWide:
      row = {uint16_t(vela::Load16(base, p) + kXBias), uint16_t(FlipY(vela::Load16(base, p + 2)) | kYFlags),
             uint16_t(vela::Load8(base, p + 4) & 0x1F)};
      p += 5;
      break;
    case Kind::kWords:
      row = {uint16_t(vela::Load16(base, p) + kXBias), uint16_t(FlipY(vela::Load16(base, p + 2)) | kYFlags),
             vela::Load16(base, p + 4)};
      p += 6;
      break;
  }
  row.x = uint16_t(row.x | ram_flags);
  if (source != 0) row.x = uint16_t((row.x & 0x1FFF) | source);
  return row;
}

// The mark value of a word text row: the non-zero words from its first code on, up to the first zero word.
uint32_t CountWords(const uint8_t* base, uint32_t p) {
  uint32_t n = 0;
  while (vela::Load16(base, p + 2 * n) != 0) ++n;
  return n;
}

void PutEntry(uint8_t* base, uint32_t entry, const Row& row, uint16_t code) {
  vela::Store16(base, entry, row.x);
  vela::Store16(base, entry + 2, row.y);
  vela::Store16(base, entry + 4, code);
  vela::Store16(base, entry + 6, row.attribute);
}

void Write(vela::PPCContext& ctx, uint8_t* base, const Format& f) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, f.self);
  Arc arc(base);
  if (f.kind == Kind::kWords && !f.typed && vela::Load8(base, GA(kSuppress)) != 0) return;
  if (f.typed) arc.SetDL(0, vela::Load8(base, CurrentTask(base) + kTaskNumber));
  const uint8_t number = arc.DB(0);
  arc.SetDB(0, uint8_t(number << 1));
  if ((number & 0x80) != 0) {
    call(f.eraser);
    return;
  }
  const uint32_t table = vela::Load32(base, GA(f.table_word));
  const uint32_t record = table + uint32_t(int32_t(int16_t(vela::Load16(base, table + arc.DW(0)))));
  uint32_t entry = SpriteTable(base) + kWindowOffset + vela::Load16(base, record);
  const uint32_t mirror_delta = SpriteMirror(base) - (SpriteTable(base) + kWindowOffset);
  const uint16_t ram_flags = vela::Load16(base, arc.A(5) + kRamSpriteFlags);
  const uint16_t source = f.typed ? 0 : vela::Load16(base, GA(kSourceWord));
  const bool words = f.kind == Kind::kWords;
  const uint16_t row_end = words ? 0xFFFF : 0x2F;
  uint32_t p = record + 2;
  const auto pace = [&] {
    if (!f.typed) return;
    arc.SetA(0, entry);
    arc.SetA(1, p);
    PaceCharacter(call, base, vela::Load8(base, CurrentTask(base) + kTaskDelay), kTypedTextToggle, true);
  };
  Row row = ReadRow(base, f, p, ram_flags, source);
  if (f.typed) ResetToggle(base, kTypedTextToggle);
  uint32_t n = words ? CountWords(base, p) : 0;
  for (;;) {
    const uint16_t c = words ? vela::Load16(base, p) : vela::Load8(base, p);
    p += words ? 2 : 1;
    if (c == 0) break;
    if (c == row_end) {
      row = ReadRow(base, f, p, ram_flags, source);
      if (f.typed) ResetToggle(base, kTypedTextToggle);
      if (words) n = CountWords(base, p);
      continue;
    }
    if (!words && c == kSpace) {
      row.x = uint16_t(row.x + f.step);
      pace();
      continue;
    }
    const uint16_t code = f.kind == Kind::kWide ? uint16_t(c + 0x80) : c;
    if (f.kind == Kind::kBytes) call(addr::ArcadePosToCell, {entry, 2});
    if (words) call(addr::ArcadePosToCell, {entry, n});
    PutEntry(base, entry, row, code);
    if (words) call(addr::ArcadePosToCell, {entry + mirror_delta, n});
    PutEntry(base, entry + mirror_delta, row, code);
    entry += kEntryBytes;
    row.x = uint16_t(row.x + f.step);
    pace();
  }
  arc.SetA(0, entry);
  arc.SetA(1, p);
  if (f.typed) {
    call(addr::TypedText_FinishSprites);
    return;
  }
  SetSourceWord(base, 0);
  call(addr::Arcade_RequestTimer31A);
}

void WithSource(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint16_t source, uint32_t writer) {
  Caller call(ctx, base, self);
  SetSourceWord(base, source);
  call.Tail(writer);
}

}  // namespace arcade::screen::text_detail

// D0.w = the text number; bit 7 erases the text instead.
PPC_FUNC(SpriteText_WriteBytes) {
  using namespace arcade::screen::text_detail;
  Write(ctx, base, kBytes);
}

PPC_FUNC(SpriteText_WriteWide) {
  using namespace arcade::screen::text_detail;
  Write(ctx, base, kWide);
}

PPC_FUNC(SpriteText_WriteWords) {
  using namespace arcade::screen::text_detail;
  Write(ctx, base, kWords);
}

// The typed texts: the number and the delay come from the current task record.
PPC_FUNC(SpriteText_TypeBytes) {
  using namespace arcade::screen::text_detail;
  Write(ctx, base, kTypeBytes);
}

PPC_FUNC(SpriteText_TypeWords) {
  using namespace arcade::screen::text_detail;
  Write(ctx, base, kTypeWords);
}

PPC_FUNC(SpriteText_WriteBytesE000) {
  using namespace arcade::screen::text_detail;
  WithSource(ctx, base, addr::SpriteText_WriteBytesE000, 0xE000, addr::SpriteText_WriteBytes);
}

PPC_FUNC(SpriteText_WriteWideE000) {
  using namespace arcade::screen::text_detail;
  WithSource(ctx, base, addr::SpriteText_WriteWideE000, 0xE000, addr::SpriteText_WriteWide);
}

PPC_FUNC(SpriteText_WriteWidePlain) {
  using namespace arcade::screen::text_detail;
  WithSource(ctx, base, addr::SpriteText_WriteWidePlain, 0, addr::SpriteText_WriteWide);
}

PPC_FUNC(SpriteText_WriteWordsE000) {
  using namespace arcade::screen::text_detail;
  WithSource(ctx, base, addr::SpriteText_WriteWordsE000, 0xE000, addr::SpriteText_WriteWords);
}

PPC_FUNC(SpriteText_WriteWordsPlain) {
  using namespace arcade::screen::text_detail;
  if (vela::Load8(base, GA(kSuppress)) != 0) return;
  WithSource(ctx, base, addr::SpriteText_WriteWordsPlain, 0, addr::SpriteText_WriteWords);
}

PPC_FUNC(SpriteText_WriteWordsShifted) {
  using namespace arcade::screen::text_detail;
  Caller call(ctx, base, addr::SpriteText_WriteWordsShifted);
  Arc arc(base);
  if (vela::Load8(base, GA(kShiftByte)) != 0) arc.SetDW(0, uint16_t(arc.DW(0) + 18));
  call.Tail(addr::SpriteText_WriteWordsPlain);
}

}  // namespace guest
