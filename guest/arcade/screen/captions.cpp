// The typed captions: multi-row texts that a task types into the sprite window one character at a time,
// 12 pixels apart, with an optional centred first row and a vertical adjustment of its own; the byte and the
// word kind, their erasers and the end of a caption task. Unlike the other window writers the captions keep
// the y value in an entry's first word and the x value in its second.
#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/arcade/screen/sprites.h"
#include "guest/arcade/screen/typing.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade::screen::caption_detail {

using namespace arcade::screen;

constexpr uint32_t kCentredX = 0x83C13324u;  // word: the x of a centred first row
constexpr uint32_t kCodeMap = 0x83A2AD54u;   // words by byte offset: the narrow codes of word captions
constexpr uint32_t kTaskNumber = 0x1A, kTaskRowFlag = 0x1D, kTaskDelay = 0x1E, kTaskAdjust = 0x1F;
constexpr uint32_t kRamInstant = 0x396, kRamLongDelay = 0x4E6, kRamSpriteFlags = 0x318;
constexpr uint16_t kXBias = 0x40, kYFlags = 0x6000;
constexpr uint8_t kSpace = 0x20;

struct Kind {
  uint32_t writer, eraser;
  bool words;
};
constexpr Kind kBytes{addr::Caption_TypeBytes, addr::Caption_EraseBytes, false};
constexpr Kind kWords{addr::Caption_TypeWords, addr::Caption_EraseWords, true};

struct Starter {
  uint32_t self, table_word;
  uint8_t delay, adjust;
  bool long_delay_flag;  // a delay of 9 while work RAM byte +0x4E6 is set
  const Kind* kind;
};

constexpr Starter kBytesA{addr::Task_CaptionBytesA, 0x83B3DEC4u, 6, 0xFE, false, &kBytes};
constexpr Starter kBytesB{addr::Task_CaptionBytesB, 0x83B3E320u, 3, 0x00, false, &kBytes};
constexpr Starter kWordsA{addr::Task_CaptionWordsA, 0x83B3E374u, 6, 0xFF, false, &kWords};
constexpr Starter kWordsB{addr::Task_CaptionWordsB, 0x83B3E5DCu, 3, 0x00, true, &kWords};

// The doubled text number is a signed index, as is the entry it finds.
uint32_t Record(const uint8_t* base, uint32_t table, uint16_t offset) {
  const uint32_t entry = table + uint32_t(int32_t(int16_t(offset)));
  return table + uint32_t(int32_t(int16_t(vela::Load16(base, entry))));
}

// y + the adjustment in the low byte, then the low byte complemented and 1 added to the whole word.
uint16_t FlipY(uint16_t y, uint8_t adjust) {
  const uint16_t adjusted = uint16_t((y & 0xFF00) | uint8_t(y + adjust));
  return uint16_t((adjusted ^ 0x00FF) + 1);
}

void Write(vela::PPCContext& ctx, uint8_t* base, const Kind& k) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, k.writer);
  Arc arc(base);
  const uint32_t task = arc.A(6), table = arc.A(1), ram = arc.A(5);
  vela::Store8(base, task + kTaskRowFlag, 0);
  const uint16_t number = vela::Load16(base, task + kTaskNumber);
  arc.SetDW(0, uint16_t(number << 1));
  if ((number & 0x8000) != 0) {
    call(k.eraser);
    return;
  }
  const uint32_t record = Record(base, table, arc.DW(0));
  uint32_t entry = SpriteTable(base) + kWindowOffset + vela::Load16(base, record);
  uint32_t p = record + 2;
  uint32_t position = 0;  // first word y, second word x
  uint16_t attribute = 0;
  const auto row = [&] {
    uint16_t x = k.words ? vela::Load16(base, p) : vela::Load8(base, p + 1);
    const uint16_t y = k.words ? vela::Load16(base, p + 2) : vela::Load8(base, p + 3);
    attribute = k.words ? vela::Load16(base, p + 4) : uint16_t(vela::Load8(base, p + 4) & 0x1F);
    p += k.words ? 6 : 5;
    if (vela::Load8(base, task + kTaskRowFlag) == 0 && vela::Load8(base, ram + kRamInstant) != 0)
      x = vela::Load16(base, GA(kCentredX));
    const uint16_t second = uint16_t((x + kXBias) | vela::Load16(base, ram + kRamSpriteFlags));
    const uint16_t first = uint16_t(FlipY(y, vela::Load8(base, task + kTaskAdjust)) | kYFlags);
    position = (uint32_t(first) << 16) | second;
    ResetToggle(base, kCaptionToggle);
  };
  const uint16_t row_end = k.words ? 0xFFFF : 0x2F;
  row();
  for (;;) {
    const uint16_t c = k.words ? vela::Load16(base, p) : vela::Load8(base, p);
    p += k.words ? 2 : 1;
    if (c == 0) break;
    if (c == row_end) {
      vela::Store8(base, task + kTaskRowFlag, 1);
      row();
      continue;
    }
    bool narrow = false;
    if (k.words || c != kSpace) {
      uint16_t code = uint16_t(c + 0x80);
      if (k.words) {
        narrow = c <= 0x80;
        code = narrow ? vela::Load16(base, GA(kCodeMap) + c) : c;
      }
      const uint32_t mirror = WindowMirror(base, entry);
      for (const uint32_t at : {entry, mirror}) {
        if (!k.words) call(addr::ArcadePosToCell, {at, 1});
        if (k.words && at == entry) call(addr::ArcadePosToCell, {at, 2});
        vela::Store32(base, at, position);
        vela::Store16(base, at + 4, code);
        vela::Store16(base, at + 6, attribute);
      }
      entry += kEntryBytes;
    }
    // Byte captions step the first word, word captions the whole position (a carry reaches the first word).
    if (k.words) {
      position += narrow ? 10 : 12;
    } else {
      position = (uint32_t(uint16_t((position >> 16) + 12)) << 16) | (position & 0xFFFF);
    }
    arc.SetA(0, entry);
    arc.SetA(1, p);
    PaceCharacter(call, base, vela::Load8(base, task + kTaskDelay), kCaptionToggle, true);
  }
  arc.SetA(0, entry);
  arc.SetA(1, p);
  call(addr::Caption_EndTask);
}

void Erase(vela::PPCContext& ctx, uint8_t* base, const Kind& k) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, k.eraser);
  Arc arc(base);
  const uint32_t record = Record(base, arc.A(1), arc.DW(0));
  uint32_t entry = SpriteTable(base) + kWindowOffset + vela::Load16(base, record);
  const uint32_t header = k.words ? 6 : 5;
  uint32_t p = record + 2 + header;
  const uint16_t row_end = k.words ? 0xFFFF : 0x2F;
  for (;;) {
    const uint16_t c = k.words ? vela::Load16(base, p) : vela::Load8(base, p);
    p += k.words ? 2 : 1;
    if (c == 0) break;
    if (c == row_end) {
      p += header;
      continue;
    }
    if (!k.words && c == kSpace) continue;
    for (const uint32_t at : {entry, WindowMirror(base, entry)}) {
      vela::Store32(base, at, 0);
      vela::Store32(base, at + 4, 0);
    }
    entry += kEntryBytes;
  }
  arc.SetA(0, entry);
  arc.SetA(1, p);
  call(addr::Caption_EndTask);
}

void Start(vela::PPCContext& ctx, uint8_t* base, const Starter& s) {
  Caller call(ctx, base, s.self);
  Arc arc(base);
  const uint32_t task = CurrentTask(base), ram = arc.A(5);
  arc.SetA(6, task);
  uint8_t delay = s.delay;
  if (s.long_delay_flag && vela::Load8(base, ram + kRamLongDelay) != 0) {
    delay = 9;
  } else if (vela::Load8(base, ram + kRamInstant) != 0) {
    delay = 0;
  }
  vela::Store8(base, task + kTaskDelay, delay);
  vela::Store8(base, task + kTaskAdjust, s.adjust);
  arc.SetA(1, vela::Load32(base, GA(s.table_word)));
  call.Tail(s.kind->writer);
}

}  // namespace arcade::screen::caption_detail

PPC_FUNC(Caption_EndTask) {
  using namespace arcade::screen::caption_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Caption_EndTask);
  call(addr::Arcade_RequestTimer31A);
  vela::Store8(base, Arc(base).A(5) + kRamTypingDone, 0);
  call(addr::Task_EndCurrentThunk);
}

// A1 = the caption table, D0.w = 2 x the caption number.
PPC_FUNC(Caption_EraseBytes) {
  using namespace arcade::screen::caption_detail;
  Erase(ctx, base, kBytes);
}

PPC_FUNC(Caption_EraseWords) {
  using namespace arcade::screen::caption_detail;
  Erase(ctx, base, kWords);
}

// A1 = the caption table, A6 = the task record.
PPC_FUNC(Caption_TypeBytes) {
  using namespace arcade::screen::caption_detail;
  Write(ctx, base, kBytes);
}

PPC_FUNC(Caption_TypeWords) {
  using namespace arcade::screen::caption_detail;
  Write(ctx, base, kWords);
}

PPC_FUNC(Task_CaptionBytesA) {
  using namespace arcade::screen::caption_detail;
  Start(ctx, base, kBytesA);
}

PPC_FUNC(Task_CaptionBytesB) {
  using namespace arcade::screen::caption_detail;
  Start(ctx, base, kBytesB);
}

PPC_FUNC(Task_CaptionWordsA) {
  using namespace arcade::screen::caption_detail;
  Start(ctx, base, kWordsA);
}

PPC_FUNC(Task_CaptionWordsB) {
  using namespace arcade::screen::caption_detail;
  Start(ctx, base, kWordsB);
}

}  // namespace guest
