// The text-entry window's text drawing (the display text queued at the field's position) and one step of
// the kana-kanji conversion of the composition (the reading built from the characters still being composed
// and handed to the conversion dictionary).
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/native_services/routines.h"
#include "guest/native_services/text_entry.h"
#include "guest/native_services/text_entry_text.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace native_services_text_entry_convert {

using namespace native_services_text_entry;

constexpr uint32_t kGlyphValueText = 1, kGlyphValueDefault = 0, kTextColour = 0;

}  // namespace native_services_text_entry_convert

// No arguments: queues the display text at the text field's position.
PPC_FUNC(TextEntry_DrawText) {
  using namespace native_services_text_entry;
  using namespace native_services_text_entry_convert;
  Caller call(ctx, base, addr::TextEntry_DrawText);
  call(addr::ArcadeFloatTable_Get, {kGlyphValueText});
  QueueFieldText(ctx, call, base, kTextColour);
  call(addr::ArcadeFloatTable_Get, {kGlyphValueDefault});
}

// r3 = the command number of the edit code: one conversion step. With no conversion open the reading is
// built from the composition; the dictionary then asked for candidates answers none, which closes the
// conversion again.
PPC_FUNC(TextEntry_ConvertKanji) {
  using namespace native_services_text_entry;
  Caller call(ctx, base, addr::TextEntry_ConvertKanji);
  const int32_t count = Get16(base, kCount);
  int32_t i = FirstUncommittedCell(base);
  if (i >= count) return;
  if (Get8(base, kConversionActive) == 0) {
    Set16(base, kCompositionFirst, i);
    uint32_t to = GA(kReading);
    for (; i < count && !IsCommitted(CellFlags(base, i)); ++i) {
      const uint16_t code = CellCode(base, i);
      if (IsWide(CellFlags(base, i))) vela::Store8(base, to++, uint8_t(code >> 8));
      vela::Store8(base, to++, uint8_t(code));
    }
    vela::Store8(base, to, 0);
    Set16(base, kCompositionAfter, i);
    Set8(base, kConversionActive, 1);
    Set8(base, kReadingWidth, to - GA(kReading));
    Set8(base, kConvertRequest, 0);
    Set16(base, kCompositionEntries, i - Get16(base, kCompositionFirst));
  }
  if (Get8(base, kCandidatesLoaded) == 0) {
    const int32_t candidates =
        int32_t(call(addr::Stub_Args3Ret0, {GA(kReading), GA(kDictionaryResult), GA(kDictionaryWork)}));
    vela::Store32(base, GA(kCandidateCount), uint32_t(candidates));
    if (candidates <= 0) {
      Set8(base, kConversionActive, 0);
      return;
    }
    // The dictionary of this system has no candidates; a list of them is never opened.
  }
}

}  // namespace guest
