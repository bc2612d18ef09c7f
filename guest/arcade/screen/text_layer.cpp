// The text-layer texts: byte texts written into the text layer's cells at once or typed one character at a
// time, their erasers (at once or paced), the two ends every typed text runs, and the task routines that run
// the typed writers as the body of a task.
#include <cstdint>

#include "guest/arcade/screen/routines.h"
#include "guest/arcade/screen/typing.h"
#include "guest/arcade/screen/video_regions.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade::screen::layer_detail {

using namespace arcade::screen;

constexpr uint32_t kByteTextTableWord = 0x83B3D8E0u;
constexpr uint32_t kTaskNumber = 0x19, kTaskClears39E = 0x1A, kTaskDelay = 0x1B, kTaskKeepAlive = 0x1C;
constexpr uint8_t kNewRow = 0x2F;

// One walk over a byte text: written (code = the character, attribute = the row's) or blanked, at once or
// paced after every cell, and how it ends.
struct Walk {
  uint32_t self;
  bool erase;
  bool paced;
  bool refresh_before_wait;
  uint32_t end;  // the end routine, or 0 to return
};

constexpr Walk kWrite{addr::TextLayer_WriteText, false, false, false, 0};
constexpr Walk kType{addr::TextLayer_TypeText, false, true, false, addr::TypedText_FinishLayer};
constexpr Walk kErase{addr::TextLayer_EraseText, true, false, false, 0};
constexpr Walk kEraseTyped{addr::TextLayer_EraseTextTyped, true, true, true, addr::TypedText_FinishLayer};

// The record of the text whose offset word lies at D0.w of the offset list.
uint32_t Record(const uint8_t* base, uint16_t offset) {
  const uint32_t table = vela::Load32(base, GA(kByteTextTableWord));
  return table + uint32_t(int32_t(int16_t(vela::Load16(base, table + offset))));
}

void Run(vela::PPCContext& ctx, uint8_t* base, const Walk& w) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, w.self);
  Arc arc(base);
  const uint32_t layer = TextLayer(base);
  uint32_t p = Record(base, arc.DW(0)) + 2;  // past the entry offset word
  uint32_t cell = 0;
  uint16_t attribute = 0;
  const auto row = [&] {
    // Column and row bytes give a 16-bit offset into the layer.
    cell = layer + uint16_t(4 * vela::Load8(base, p) + 128 * vela::Load8(base, p + 1));
    attribute = vela::Load8(base, p + 2);
    p += 3;
    if (w.paced) ResetToggle(base, kTypedTextToggle);
  };
  row();
  for (;;) {
    const uint8_t c = vela::Load8(base, p++);
    if (c == 0) break;
    if (c == kNewRow) {
      row();
      continue;
    }
    vela::Store16(base, cell, w.erase ? kBlankCode : c);
    vela::Store16(base, cell + 2, w.erase ? 0 : attribute);
    cell += 4;
    arc.SetA(0, cell);
    arc.SetA(1, p);
    if (w.paced) {
      const uint8_t delay = vela::Load8(base, CurrentTask(base) + kTaskDelay);
      PaceCharacter(call, base, delay, kTypedTextToggle, w.refresh_before_wait);
    }
  }
  arc.SetA(0, cell);
  arc.SetA(1, p);
  if (w.end != 0) call(w.end);
}

// The writers' front: the number's low byte doubled; its bit 7 hands over to the eraser.
void Writer(vela::PPCContext& ctx, uint8_t* base, const Walk& w, uint32_t eraser, bool number_from_task) {
  Arc arc(base);
  if (number_from_task) arc.SetDL(0, vela::Load8(base, CurrentTask(base) + kTaskNumber));
  const uint8_t number = arc.DB(0);
  arc.SetDB(0, uint8_t(number << 1));
  if ((number & 0x80) != 0) {
    const KeepReturnAddress keep(ctx);
    Caller call(ctx, base, w.self);
    call(eraser);
    return;
  }
  Run(ctx, base, w);
}

// The start of a typed text as a task: A6 = the current task, which the end routines may end.
void TypingTask(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t writer) {
  Caller call(ctx, base, self);
  const uint32_t task = CurrentTask(base);
  Arc(base).SetA(6, task);
  vela::Store8(base, task + kTaskKeepAlive, 0);
  call.Tail(writer);
}

// The shared end of the typed texts: the typing-done byte, then the task unless it is kept alive.
void Finish(vela::PPCContext& ctx, uint8_t* base, uint32_t self, bool refresh) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, self);
  const uint32_t task = CurrentTask(base);
  if (vela::Load8(base, task + kTaskClears39E) != 0) vela::Store8(base, Arc(base).A(5) + kRamTypingDone, 0);
  if (refresh) call(addr::Arcade_RequestTimer31A);
  if (vela::Load8(base, task + kTaskKeepAlive) == 0) call(addr::Task_EndCurrentThunk);
}

}  // namespace arcade::screen::layer_detail

// D0.w = the text number; bit 7 erases the text instead.
PPC_FUNC(TextLayer_WriteText) {
  using namespace arcade::screen::layer_detail;
  Writer(ctx, base, kWrite, addr::TextLayer_EraseText, false);
}

PPC_FUNC(TextLayer_TypeText) {
  using namespace arcade::screen::layer_detail;
  Writer(ctx, base, kType, addr::TextLayer_EraseTextTyped, true);
}

// D0.w = the offset of the text's offset word, as the writers leave it.
PPC_FUNC(TextLayer_EraseText) {
  using namespace arcade::screen::layer_detail;
  Run(ctx, base, kErase);
}

PPC_FUNC(TextLayer_EraseTextTyped) {
  using namespace arcade::screen::layer_detail;
  Run(ctx, base, kEraseTyped);
}

PPC_FUNC(TypedText_FinishLayer) {
  using namespace arcade::screen::layer_detail;
  Finish(ctx, base, addr::TypedText_FinishLayer, false);
}

PPC_FUNC(TypedText_FinishSprites) {
  using namespace arcade::screen::layer_detail;
  Finish(ctx, base, addr::TypedText_FinishSprites, true);
}

PPC_FUNC(Task_TypeTextLayerText) {
  using namespace arcade::screen::layer_detail;
  TypingTask(ctx, base, addr::Task_TypeTextLayerText, addr::TextLayer_TypeText);
}

PPC_FUNC(Task_TypeSpriteBytes) {
  using namespace arcade::screen::layer_detail;
  TypingTask(ctx, base, addr::Task_TypeSpriteBytes, addr::SpriteText_TypeBytes);
}

PPC_FUNC(Task_TypeSpriteWords) {
  using namespace arcade::screen::layer_detail;
  TypingTask(ctx, base, addr::Task_TypeSpriteWords, addr::SpriteText_TypeWords);
}

}  // namespace guest
