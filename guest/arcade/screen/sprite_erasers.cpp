// The sprite-window erasers: the remove mode of the sprite texts and groups, which walks the same record as
// the placer and blanks the entries it would have written, in the window and its mirror; two of them blank
// one character per step with the typed texts' pacing and end as a typed text does.
#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/arcade/screen/sprites.h"
#include "guest/arcade/screen/typing.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade::screen::eraser_detail {

using namespace arcade::screen;

constexpr uint32_t kSourceWord = 0x83C1331Cu;  // SpriteTextFlagWord
constexpr uint32_t kGroupTableWord = 0x83B3DDD0u;
constexpr uint32_t kRamSpriteFlags = 0x318;
constexpr uint32_t kTaskDelay = 0x1B;
constexpr uint8_t kSpace = 0x20;

struct Eraser {
  uint32_t self, table_word;
  bool words;       // word units with 0xFFFF rows; otherwise bytes with "/" rows and spaces passed over
  uint32_t header;  // bytes of a row header
  bool marks;       // the window entry is marked with 2 before it is blanked
  bool paced;       // one pacing step per unit, and the typed-text end
};

constexpr Eraser kBytes{addr::SpriteText_EraseBytes, 0x83B3D8E0u, false, 3, true, false};
constexpr Eraser kWide{addr::SpriteText_EraseWide, 0x83B3D9E0u, false, 5, true, false};
constexpr Eraser kWords{addr::SpriteText_EraseWords, 0x83B3DA24u, true, 6, false, false};
constexpr Eraser kBytesTyped{addr::SpriteText_EraseBytesTyped, 0x83B3D8E0u, false, 3, true, true};
constexpr Eraser kWordsTyped{addr::SpriteText_EraseWordsTyped, 0x83B3DA24u, true, 6, true, true};

uint32_t RecordAt(const uint8_t* base, uint32_t table_word, uint16_t offset) {
  const uint32_t table = vela::Load32(base, GA(table_word));
  return table + uint32_t(int32_t(int16_t(vela::Load16(base, table + offset))));
}

// The blank entry: the x word is the work RAM flag word, everything else 0.
uint32_t BlankLong(uint8_t* base) {
  return uint32_t(vela::Load16(base, Arc(base).A(5) + kRamSpriteFlags)) << 16;
}

void Blank(Caller& call, uint8_t* base, uint32_t entry, uint32_t blank, bool mark) {
  if (mark) call(addr::ArcadePosToCell, {entry, 2});
  for (const uint32_t at : {entry, WindowMirror(base, entry)}) {
    vela::Store32(base, at, blank);
    vela::Store32(base, at + 4, 0);
  }
}

void Erase(vela::PPCContext& ctx, uint8_t* base, const Eraser& e) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, e.self);
  Arc arc(base);
  const uint32_t record = RecordAt(base, e.table_word, arc.DW(0));
  uint32_t entry = SpriteTable(base) + kWindowOffset + vela::Load16(base, record);
  uint32_t p = record + 2;
  uint32_t blank = 0;
  const auto row = [&] {
    blank = BlankLong(base);
    p += e.header;
    if (e.paced) ResetToggle(base, kTypedTextToggle);
  };
  const uint16_t row_end = e.words ? 0xFFFF : 0x2F;
  row();
  for (;;) {
    const uint16_t unit = e.words ? vela::Load16(base, p) : vela::Load8(base, p);
    p += e.words ? 2 : 1;
    if (unit == 0) break;
    if (unit == row_end) {
      row();
      continue;
    }
    if (e.words || unit != kSpace) {
      Blank(call, base, entry, blank, e.marks);
      entry += kEntryBytes;
    }
    arc.SetA(0, entry);
    arc.SetA(1, p);
    if (e.paced) {
      const uint8_t delay = vela::Load8(base, CurrentTask(base) + kTaskDelay);
      PaceCharacter(call, base, delay, kTypedTextToggle, true);
    }
  }
  arc.SetA(0, entry);
  arc.SetA(1, p);
  if (e.paced) {
    call(addr::TypedText_FinishSprites);
    return;
  }
  vela::Store16(base, GA(kSourceWord), 0);
  call(addr::Arcade_RequestTimer31A);
}

}  // namespace arcade::screen::eraser_detail

// D0.w = the offset of the text's offset word in its table, as the writer leaves it.
PPC_FUNC(SpriteText_EraseBytes) {
  using namespace arcade::screen::eraser_detail;
  Erase(ctx, base, kBytes);
}

PPC_FUNC(SpriteText_EraseWide) {
  using namespace arcade::screen::eraser_detail;
  Erase(ctx, base, kWide);
}

PPC_FUNC(SpriteText_EraseWords) {
  using namespace arcade::screen::eraser_detail;
  Erase(ctx, base, kWords);
}

PPC_FUNC(SpriteText_EraseBytesTyped) {
  using namespace arcade::screen::eraser_detail;
  Erase(ctx, base, kBytesTyped);
}

PPC_FUNC(SpriteText_EraseWordsTyped) {
  using namespace arcade::screen::eraser_detail;
  Erase(ctx, base, kWordsTyped);
}

// D0.w = the offset of the group's offset word. The entries are counted as the placer counts them: the
// count word, or its low byte in the paired form, and at least one.
PPC_FUNC(SpriteGroup_Hide) {
  using namespace arcade::screen::eraser_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::SpriteGroup_Hide);
  Arc arc(base);
  const uint32_t record = RecordAt(base, kGroupTableWord, arc.DW(0));
  arc.SetA(1, record);
  uint32_t entry = SpriteTable(base) + kWindowOffset + vela::Load16(base, record);
  const uint16_t count = vela::Load16(base, record + 6);
  int16_t counter = int16_t(((count & 0x8000) != 0 ? (count & 0xFF) : count) - 1);
  const uint32_t blank = BlankLong(base);
  do {
    Blank(call, base, entry, blank, true);
    entry += kEntryBytes;
    counter = int16_t(counter - 1);
  } while (counter >= 0);
  arc.SetA(0, entry);
  call(addr::Arcade_RequestTimer31A);
}

}  // namespace guest
