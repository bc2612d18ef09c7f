// The glyph text overlay of the arcade program's screens. Callers queue strings as positioned glyph records
// (Shift JIS double-byte codes; single bytes are mapped into the row of the narrow forms); once a frame the
// queue is drawn through a cache of 480 decoded glyph images and emptied.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/glyph_text/routines.h"

namespace guest {

namespace glyph_text_detail {

// Globals of the overlay.
inline constexpr uint32_t kSetupDone = 0x83BEDB14u;     // byte
// Holds the guest address of the work area. GlyphText_Setup stores it, so anything that goes
// through Work() needs setup to have run.
inline constexpr uint32_t kWorkAddress = 0x83BEDB10u;   // long
inline constexpr uint32_t kTextScale = 0x83BEDB0Cu;     // float
inline constexpr uint32_t kRecordValue = 0x83BEDB08u;   // float copied into every record
inline constexpr uint32_t kQueueCount = 0x83BEA684u;    // long
inline constexpr uint32_t kQueue = 0x83BEA688u;         // kQueueSize records
inline constexpr uint32_t kScaleX = 0x83CD629Cu, kScaleY = 0x83CD6298u;
inline constexpr uint32_t kOffsetX = 0x83CB1780u, kOffsetY = 0x83CB177Cu;
inline constexpr uint32_t kFontRegion = 0x83E09D70u;    // long: base of the font data region
inline constexpr uint32_t kWorkOffset = 0x1DB000u;      // the work area's place in that region

// Game constants.
inline constexpr uint32_t kScaleTable = 0x83A28390u;
inline constexpr uint32_t kUnitConstant = 0x82000A30u;
inline constexpr uint32_t kVerticalShift = 0x82000AD4u;
inline constexpr uint32_t kNarrowDivisor = 0x82000AE0u;
inline constexpr uint32_t kDepthStep = 0x82004BCCu;
inline constexpr uint32_t kColourTable = 0x83A282D0u;   // 16-bit colours, four per colour index
inline constexpr uint32_t kRectTemplate = 0x83A29048u;  // 20 bytes; word +0 the full glyph width

// 480 records of 28 bytes take 0x3480 bytes, so the queue ends at 0x83BEDB08, exactly where
// kRecordValue lies. A larger queue or record would run over the overlay's other globals.
inline constexpr uint32_t kQueueSize = 480;
// A record holds the code at +0, the narrow mark at +2, the colour at +3, x, y and negated z as
// floats from +4, two scales at +16 and +20, and the record value at +24.
inline constexpr uint32_t kRecordSize = 28;
inline constexpr uint32_t kSlots = 480;
inline constexpr uint32_t kSmallImages = 8;

// The work area, from its start.
inline constexpr uint32_t kWorkSize = 0x95FD8u;
inline constexpr uint32_t kScratchSize = 0x800;  // 32 x 32 pixels of 16 bits
inline constexpr uint32_t kImageWidth = 32, kImageRowBytes = 64;
// Parallel arrays indexed by slot number. Codes take 2 bytes and the others 1, so the 960 bytes of
// codes end at 0xBC0, where the flags begin.
inline constexpr uint32_t kSlotCodes = 0x800, kSlotFlags = 0xBC0, kSlotColours = 0xF80, kSlotLives = 0x1160;
inline constexpr uint32_t kFontRows = 0x1344, kFontRowBytes = 0x1348, kFontGlyphBytes = 0x134C;
inline constexpr uint32_t kFontData = 0x1350, kCleared1354 = 0x1354;
inline constexpr uint32_t kSmallScratch = 0x135C;
// The offsets follow from the sizes: 480 descriptors of 44 bytes are 0x5280 bytes and lead from
// 0x1B5C to 0x6DDC, and 480 entries of 12 bytes lead on to 0x845C. Changing a count or size means
// moving what comes after it.
inline constexpr uint32_t kDescriptors = 0x1B5C, kEntries = 0x6DDC, kImageSet = 0x845C;
inline constexpr uint32_t kSmallDescriptors = 0x8464, kSmallEntries = 0x85C4, kSmallImageSet = 0x8624;
inline constexpr uint32_t kTail = 0x862C, kTailSize = 0x8D9ACu;
inline constexpr uint32_t kDescriptorSize = 44, kEntrySize = 12;
inline constexpr uint32_t kGlyphHeader = 16;

inline constexpr uint32_t kSlotImageIds = 0x1000, kSmallImageIds = 0x800;
inline constexpr uint32_t kSlotFormat = 0x900, kSmallFormat = 0x500;
inline constexpr uint32_t kFourPointZero = 0x40800000u, kTwoPointZero = 0x40000000u;
// The life falls by one per drawn queue, including the one that used the glyph, which leaves it at
// 7. Seven more draws without use bring it to 0, and the eighth frees the slot.
inline constexpr uint8_t kInUse = 1, kLife = 8;

// The draw of one glyph.
inline constexpr uint16_t kWideValue = 191, kNarrowValue = 95;
inline constexpr uint32_t kDrawMode = 33;

inline uint32_t Work(uint8_t* base) { return vela::Load32(base, GA(kWorkAddress)); }
inline float LoadF(uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }

struct Character {
  uint16_t code;
  uint8_t narrow;
  uint32_t length;  // bytes of the string it takes; 0 ends the string
};

// The character at `s`: a double-byte code for a lead byte, else the single byte mapped into the double-byte
// row of the narrow forms. A lead byte right before the terminator ends the string: there is no second byte.
inline Character ReadCharacter(uint8_t* base, uint32_t s) {
  const uint8_t c = vela::Load8(base, GA(s));
  if (c == 0) return {0, 0, 0};
  // Bytes from 0xA0 to 0xDF are left out because Shift JIS uses them as single-byte codes; they go
  // through the narrow mapping below.
  if ((c >= 0x80 && c <= 0x9F) || c >= 0xE0) {
    const uint8_t trail = vela::Load8(base, GA(s + 1));
    if (trail == 0) return {0, 0, 0};
    return {uint16_t(c << 8 | trail), 0, 2};
  }
  // 'A' (0x41) becomes 0x8560. The shift grows by one from 0x60 on so that 0x857F is skipped,
  // which is no valid second byte in Shift JIS: 0x5F gives 0x857E and 0x60 gives 0x8580. From 0xA1
  // the codes continue at 0x859F.
  const uint32_t shift = c <= 0x5F ? 0x851F : c <= 0x7F ? 0x8520 : 0x84FE;
  return {uint16_t(c + shift), 1, 1};
}

// The first slot that `fits` is marked in use with a fresh life; its number, or -1 when none fits.
template <typename Fits>
int64_t ClaimFirstSlot(uint8_t* base, Fits fits) {
  const uint32_t w = Work(base);
  for (uint32_t i = 0; i < kSlots; ++i) {
    if (!fits(w, i)) continue;
    const uint32_t flag = w + kSlotFlags + i;
    // Claiming also renews the life of a slot that was already in use, which is how a glyph that
    // keeps being drawn stays in the cache.
    vela::Store8(base, flag, uint8_t(vela::Load8(base, flag) | kInUse));
    vela::Store8(base, w + kSlotLives + i, kLife);
    return i;
  }
  return -1;
}

}  // namespace glyph_text_detail

PPC_FUNC(GlyphText_Setup) {
  using namespace glyph_text_detail;
  Caller call(ctx, base, addr::GlyphText_Setup);
  StackFrame<0x50> frame(ctx, base);
  // The block runs once, guarded by the byte; the two scale stores at the end run on each call.
  if (vela::Load8(base, GA(kSetupDone)) == 0) {
    vela::Store8(base, GA(kSetupDone), 1);
    vela::Store32(base, GA(kTextScale), vela::Load32(base, GA(kScaleTable)));
    vela::Store32(base, GA(kRecordValue), vela::Load32(base, GA(kUnitConstant)));
    const uint32_t font = vela::Load32(base, GA(kFontRegion));
    const uint32_t w = font + kWorkOffset;
    vela::Store32(base, GA(kWorkAddress), w);
    // This clears the font fields as well as the slots, so it has to come before anything that
    // fills them in.
    vela::GuestFill(base, w, 0, kWorkSize);
    call(addr::Arcade_SetupPictureRecord, {font, 0});
    for (uint32_t i = 0; i < kSlots; ++i) {
      // The slots share one 32 x 32 pixel area at the start of the work area; their image ids,
      // 0x1000 to 0x11DF, tell them apart.
      call(addr::ArcadeSvc_DescribeImage, {w + kDescriptors + kDescriptorSize * i, w, kSlotFormat, 32, 32});
      call(addr::ArcadeSvc_CopyRecord44,
           {w + kEntries + kEntrySize * i, w + kDescriptors, kSlotImageIds + i, kFourPointZero});
    }
    // An image set is two longs, the address of its entries and their count; it must be filled in
    // before the create call reads it.
    vela::Store32(base, w + kImageSet, w + kEntries);
    vela::Store32(base, w + kImageSet + 4, kSlots);
    call(addr::ArcadeSvc_CreateImage, {w + kImageSet});
    vela::GuestFill(base, w + kSlotCodes, 0, 2 * kSlots);
    vela::GuestFill(base, w + kSlotFlags, 0, kSlots);
    vela::Store32(base, w + kCleared1354, 0);
    vela::GuestFill(base, w + kTail, 0, kTailSize);
    vela::GuestFill(base, GA(kQueue), 0, kQueueSize * kRecordSize);
    vela::Store32(base, GA(kQueueCount), 0);
    for (uint32_t i = 0; i < kSmallImages; ++i) {
      call(addr::ArcadeSvc_DescribeImage,
           {w + kSmallDescriptors + kDescriptorSize * i, w + kSmallScratch, kSmallFormat, 32, 32});
      call(addr::ArcadeSvc_CopyRecord44, {w + kSmallEntries + kEntrySize * i, w + kSmallDescriptors,
                                          kSmallImageIds + i, kFourPointZero});
      call(addr::Stub_Args2, {kSmallImageIds + i, i});
    }
    vela::Store32(base, w + kSmallImageSet, w + kSmallEntries);
    vela::Store32(base, w + kSmallImageSet + 4, kSmallImages);
    call(addr::ArcadeSvc_CreateImage, {w + kSmallImageSet});
  }
  // Calling setup again puts both scales back to the unit constant, undoing a scale set by a
  // caller since.
  vela::Store32(base, GA(kScaleY), vela::Load32(base, GA(kUnitConstant)));
  vela::Store32(base, GA(kScaleX), vela::Load32(base, GA(kScaleY)));
}

PPC_FUNC(GlyphText_QueueString) {
  using namespace glyph_text_detail;
  // Arguments arrive in registers: x, y and z in f1 to f3, the colour in r6 and the string's guest
  // address in r7.
  const double scale_x = LoadF(base, kScaleX), scale_y = LoadF(base, kScaleY);
  double x = AddS(MulS(ctx.f1.f64, scale_x), LoadF(base, kOffsetX));
  const double y = AddS(MulS(ctx.f2.f64, scale_y), SubS(LoadF(base, kOffsetY), LoadF(base, kVerticalShift)));
  double z = ctx.f3.f64;
  const uint8_t colour = uint8_t(ctx.r6.u32);
  uint32_t s = ctx.r7.u32;
  uint32_t count = vela::Load32(base, GA(kQueueCount));
  // A full queue drops the string whole; a queue that fills midway keeps the glyphs already
  // stored.
  if (count >= kQueueSize) return;
  const uint32_t w = Work(base);
  for (uint32_t record = GA(kQueue) + kRecordSize * count;; record += kRecordSize) {
    const Character ch = ReadCharacter(base, s);
    if (ch.length == 0) return;
    s += ch.length;
    const uint32_t text_scale = vela::Load32(base, GA(kTextScale));
    vela::Store16(base, record, ch.code);
    vela::Store8(base, record + 2, ch.narrow);
    vela::Store8(base, record + 3, colour);
    vela::Store32(base, record + 20, text_scale);
    vela::Store32(base, record + 16, text_scale);
    vela::Store32(base, record + 24, vela::Load32(base, GA(kRecordValue)));
    vela::StoreFloat(base, record + 4, float(x));
    vela::StoreFloat(base, record + 8, float(y));
    // Depth is stored negated, and z moves by kDepthStep per character, so the glyphs of one
    // string do not share a depth.
    vela::StoreFloat(base, record + 12, float(-z));
    // The advance is the font's row count taken as the width of a full glyph, divided for narrow
    // forms and then scaled by the text scale and the horizontal scale.
    double advance = double(float(int32_t(vela::Load32(base, w + kFontRows))));
    if (ch.narrow) advance = DivS(advance, LoadF(base, kNarrowDivisor));
    x = AddS(x, MulS(MulS(LoadF(base, kTextScale), advance), scale_x));
    z = AddS(z, LoadF(base, kDepthStep));
    // The count is raised after the record is complete, so it covers finished records only.
    vela::Store32(base, GA(kQueueCount), ++count);
    if (count >= kQueueSize) return;
  }
}

PPC_FUNC(GlyphCache_Find) {
  using namespace glyph_text_detail;
  const uint16_t code = uint16_t(ctx.r3.u32);
  const uint8_t colour = uint8_t(ctx.r4.u32);
  // Colour is part of the key because decoding writes final colours into the image: the same
  // character in two colours takes two slots. The flag is tested too, since a freed slot keeps its
  // old colour.
  ctx.r3.s64 = ClaimFirstSlot(base, [&](uint32_t w, uint32_t i) {
    return vela::Load8(base, w + kSlotFlags + i) != 0 && vela::Load16(base, w + kSlotCodes + 2 * i) == code &&
           vela::Load8(base, w + kSlotColours + i) == colour;
  });
}

PPC_FUNC(GlyphCache_Allocate) {
  using namespace glyph_text_detail;
  // The slot comes back marked in use but still carries its former code and colour; the caller
  // must write both before the next lookup.
  ctx.r3.s64 =
      ClaimFirstSlot(base, [&](uint32_t w, uint32_t i) { return vela::Load8(base, w + kSlotFlags + i) == 0; });
}

namespace glyph_text_detail {

void GlyphCacheAge(uint8_t* base) {
  const uint32_t w = Work(base);
  for (uint32_t i = 0; i < kSlots; ++i) {
    if (vela::Load8(base, w + kSlotFlags + i) == 0) continue;
    const uint8_t life = vela::Load8(base, w + kSlotLives + i);
    if (life != 0) {
      vela::Store8(base, w + kSlotLives + i, uint8_t(life - 1));
    } else {
      // A slot whose life was already 0 is freed by clearing its flag and code, after which
      // GlyphCache_Allocate can hand it out again.
      vela::Store8(base, w + kSlotFlags + i, 0);
      vela::Store16(base, w + kSlotCodes + 2 * i, 0);
    }
  }
}

}  // namespace glyph_text_detail

// The font's 2-bit pixels, first pixel in the top bits, become colours of the glyph's colour row. A font whose
// rows or row width pass the 32 x 32 image keeps its reading pace, but only what fits in the image is written.
PPC_FUNC(GlyphText_DecodeGlyph) {
  using namespace glyph_text_detail;
  const uint32_t w = Work(base);
  const int32_t index = int16_t(uint16_t(ctx.r3.u32));
  const uint32_t image = ctx.r4.u32;
  // A colour row is four 16-bit values, 8 bytes, so colour index 3 starts 24 bytes into the table.
  const uint32_t colours = GA(kColourTable) + 8 * ctx.r5.u32;
  const int32_t rows = int32_t(vela::Load32(base, w + kFontRows));
  const int32_t row_bytes = int32_t(vela::Load32(base, w + kFontRowBytes));
  const uint32_t glyph_bytes = vela::Load32(base, w + kFontGlyphBytes);
  // Glyphs are stored one after another behind a 16-byte header: with 72 bytes per glyph, glyph 2
  // starts at 2 * 72 + 16 = 160.
  uint32_t p = vela::Load32(base, w + kFontData) + uint32_t(WrapMul(index, int32_t(glyph_bytes))) + kGlyphHeader;
  for (int32_t row = 0; row < rows && row < int32_t(kImageWidth); ++row) {
    const uint32_t start = image + kImageRowBytes * uint32_t(row);
    for (int32_t b = 0; b < row_bytes; ++b) {
      const uint8_t bits = vela::Load8(base, p + uint32_t(b));
      for (uint32_t pixel = 0; pixel < 4; ++pixel) {
        const uint32_t x = 4 * uint32_t(b) + pixel;
        if (x >= kImageWidth) break;
        // The shift runs 6, 4, 2, 0, so the byte 0xB4 gives the pixel values 2, 3, 1, 0.
        const uint32_t v = (bits >> (6 - 2 * pixel)) & 3;
        vela::Store16(base, start + 2 * x, vela::Load16(base, colours + 2 * v));
      }
    }
    // The source moves on by the full row width even when the row was clipped, which keeps the
    // following rows aligned.
    p += uint32_t(row_bytes);
  }
}

PPC_FUNC(GlyphText_DrawQueue) {
  using namespace glyph_text_detail;
  // Before setup the queue is neither drawn nor emptied.
  if (vela::Load8(base, GA(kSetupDone)) == 0) return;
  Caller call(ctx, base, addr::GlyphText_DrawQueue);
  StackFrame<0x50> frame(ctx, base, 0x40);
  const uint32_t w = Work(base);
  // The frame's 0x40 local bytes hold the 20-byte rectangle at 0 and the 32-byte quad at 0x20; the
  // quad points to the rectangle, so both must stay in place until the last draw.
  const uint32_t rect = frame.Local(0), quad = frame.Local(0x20);
  vela::GuestFill(base, w, 0, kScratchSize);
  call(addr::ArcadeSvc_SetImageDirectory, {w + kImageSet});
  vela::GuestCopy(base, rect, GA(kRectTemplate), 20);
  vela::Store32(base, quad + 20, 0);
  vela::Store32(base, quad + 24, w + kImageSet);
  vela::Store32(base, quad + 28, rect);
  // The full width is saved before the loop because the rectangle's first word is overwritten for
  // each glyph.
  const int16_t width = int16_t(vela::Load16(base, rect));
  for (uint32_t i = 0; i < vela::Load32(base, GA(kQueueCount)) && i < kQueueSize; ++i) {
    const uint32_t record = GA(kQueue) + kRecordSize * i;
    const uint16_t code = vela::Load16(base, record);
    const uint8_t colour = vela::Load8(base, record + 3);
    int32_t slot = int32_t(call(addr::GlyphCache_Find, {code, colour}));
    if (slot < 0) {
      slot = int32_t(call(addr::GlyphCache_Allocate));
      // With no free slot the rest of the queue goes undrawn this frame. Control still reaches the
      // ageing below, which may free slots for the next one.
      if (slot < 0) break;
      vela::Store16(base, w + kSlotCodes + 2 * uint32_t(slot), code);
      vela::Store8(base, w + kSlotColours + uint32_t(slot), colour);
      const uint32_t glyph = call(addr::Text_JisCellIndex, {code});
      // Each miss decodes into the same scratch image at the start of the work area, so its pixels
      // last only until the next miss.
      call(addr::GlyphText_DecodeGlyph, {glyph, w, colour});
      call(addr::Stub_Args4Ret0, {kSlotImageIds + uint32_t(slot), w, kTwoPointZero, 0});
    }
    const uint32_t flag = w + kSlotFlags + uint32_t(slot);
    vela::Store8(base, flag, uint8_t(vela::Load8(base, flag) | kInUse));
    // The slot number tells the draw which image of the set to use.
    vela::Store16(base, rect + 16, uint16_t(slot));
    vela::Store32(base, quad + 0, vela::Load32(base, record + 4));
    vela::Store32(base, quad + 4, vela::Load32(base, record + 8));
    const bool narrow = vela::Load8(base, record + 2) != 0;
    vela::Store16(base, rect + 0, uint16_t(narrow ? width / 2 : width));
    vela::Store16(base, rect + 12, narrow ? kNarrowValue : kWideValue);
    vela::StoreFloat(base, quad + 12, float(MulS(vela::LoadFloat(base, record + 16), LoadF(base, kScaleX))));
    vela::StoreFloat(base, quad + 16, float(MulS(vela::LoadFloat(base, record + 20), LoadF(base, kScaleY))));
    call(addr::Stub_Args1, {1});
    call(addr::ArcadeSvc_DrawBoxes, {quad, 0, 0, kDrawMode}, {double(vela::LoadFloat(base, record + 12))});
    call(addr::Stub_Args1, {0});
  }
  // Ageing comes after the loop, so glyphs found or allocated in this draw go from 8 to 7 and
  // cannot be freed by it.
  call(addr::GlyphCache_Age);
  // The queue is emptied even when the loop stopped early, so text that should stay on screen has
  // to be queued again for each frame.
  vela::Store32(base, GA(kQueueCount), 0);
}

PUGIL_FIGHTER_LEAF(GlyphCache_Age, glyph_text_detail::GlyphCacheAge)

}  // namespace guest
