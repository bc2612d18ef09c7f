// The engine's bitmap fonts (the three built-in fonts, the choice of font by display height, glyph look-up,
// UTF-8 decoding, measuring and drawing a text, the byte order of a loaded font) and the glyph quad cache
// whose buckets are drawn once per frame in the text pass.
#include <cstdint>
#include <cstdlib>

#include "guest/assets/glyph_quads.h"
#include "guest/assets/views/routines.h"
#include "guest/assets/views/views.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace views_fonts_detail {

using namespace views;

// The byte is sign-extended: 0xFF reads as -1. Size bytes in the font header and the advance and
// height in a glyph record all go through here, so each can be negative.
int32_t SignedByte(const uint8_t* base, uint32_t address) { return int8_t(vela::Load8(base, address)); }
uint32_t PageCount(const uint8_t* base, uint32_t font) { return vela::Load8(base, font + 3); }
// Glyph records have no fixed place: they follow the page words, four bytes per page, so a font
// with two pages has its first record at font + kFontPages + 8. The page count is a single byte,
// which is why this address can be worked out even before the font's halfwords are swapped.
uint32_t GlyphRecords(const uint8_t* base, uint32_t font) { return font + kFontPages + 4 * PageCount(base, font); }

// The halfword 0x1234 becomes 0x3412. The shift is done in int, and the cast drops the bits that
// pass above the low sixteen. A second swap restores the first value.
void Swap16(uint8_t* base, uint32_t address) {
  const uint16_t v = vela::Load16(base, address);
  vela::Store16(base, address, uint16_t(v << 8 | v >> 8));
}

// The three fonts of the executable's data: glyph data, pixels, palette, width, height, texture descriptor.
struct BuiltInFont {
  uint32_t glyphs, pixels, palette, width, height, descriptor;
};
// In each row the pixels start 64 bytes after the palette and the glyph data follows the pixels at
// four bits a pixel: 128 x 128 takes 0x2000 bytes, 256 x 128 takes 0x4000 and 256 x 256 takes
// 0x8000. A changed width or height must still agree with those gaps.
constexpr BuiltInFont kBuiltInFonts[3] = {
    {0x83A3CEB0u, 0x83A3AEB0u, 0x83A3AE70u, 128, 128, 0x8201E1B4u},
    {0x83A42A08u, 0x83A3EA08u, 0x83A3E9C8u, 256, 128, 0x8201E19Cu},
    {0x83A4C858u, 0x83A44858u, 0x83A44818u, 256, 256, 0x8201E180u},
};

}  // namespace views_fonts_detail

namespace views {

// Word 0 is where the size search starts walking and word 4 is where Font_Register finds the node
// just appended. Both must be 0 before the first registration, or the walk would follow a stray
// address.
void FontList_Init(uint8_t* base, uint32_t list) {
  vela::Store32(base, list, 0);
  vela::Store32(base, list + 4, 0);
}

// A list node holds the font's address at 0, its texture holder at 4 and the next node at 8. The
// glyph data is used where it lies, so it must outlive the list. The result is that same address,
// or 0 when no node was had.
uint32_t Font_Register(Caller& call, uint8_t* base, uint32_t list, uint32_t glyphs, uint32_t pixels, uint32_t palette,
                       uint32_t width, uint32_t height, uint32_t descriptor) {
  call(addr::FontList_AppendNode, {list});
  // The append call leaves the new node in the list's second word, so it has to be read before
  // anything else is appended.
  const uint32_t node = vela::Load32(base, list + 4);
  if (node == 0) return 0;
  vela::Store32(base, node, glyphs);
  const uint32_t holder = call(addr::Console_malloc, {84});
  vela::Store32(base, node + 4, holder);
  // Without a holder the font has no page texture.
  if (holder != 0) {
    call(addr::Texture_InitFromIndexed4, {holder, pixels, palette, width, height, descriptor});
    // The texture made by the call is handed to the font as its first page word; further page
    // words are not touched here.
    vela::Store32(base, glyphs + kFontPages, vela::Load32(base, holder + 4));
  }
  return glyphs;
}

// The distance is the sum of the two size differences: for a request of 19 and 19, a font with
// size bytes 17 and 20 is 2 + 1 = 3 away. An empty list gives 0. The sums are 64-bit so that an
// extreme request cannot overflow them.
uint32_t FontList_FindNearestSize(const uint8_t* base, uint32_t list, int32_t s1, int32_t s2) {
  using namespace views_fonts_detail;
  uint32_t best_font = 0;
  int64_t best = 999999;
  for (uint32_t node = vela::Load32(base, list); node != 0; node = vela::Load32(base, node + 8)) {
    const uint32_t font = vela::Load32(base, node);
    const int64_t d = std::llabs(int64_t(SignedByte(base, font + 1)) - s1) +
                      std::llabs(int64_t(SignedByte(base, font + 2)) - s2);
    // Strictly less, so of two equally near fonts the one met first in the list stays chosen.
    if (d < best) {
      best = d;
      best_font = font;
    }
  }
  return best_font;
}

// Records are grouped by the low six bits of their code, and the halfword at font + 12 + 2 *
// bucket is the index of the group's first record. Code 0x41 starts at bucket 1 and may pass 0x81,
// which shares that bucket, before it matches. The result is the record's address, or 0 for no
// glyph.
uint32_t FontFindGlyph(const uint8_t* base, uint32_t font, uint32_t code) {
  using namespace views_fonts_detail;
  const uint32_t bucket = code & 63u, count = vela::Load16(base, font + 8);
  // A bucket start or a run of records past the font's last glyph record finds nothing.
  for (uint32_t i = vela::Load16(base, font + 12 + 2 * bucket); i < count; ++i) {
    const uint32_t record = GlyphRecords(base, font) + kGlyphSize * i;
    const uint32_t c = vela::Load16(base, record);
    // A zero code ends the search, and as it is tested before the match, looking up code 0 never
    // returns a record.
    if (c == 0) return 0;
    if (c == code) return record;
    // The groups lie one after another, so the first record of another bucket means the wanted
    // code is absent. This also covers an empty bucket whose start points into the next group.
    if ((c & 63u) != bucket) return 0;
  }
  return 0;
}

// A length of 0 is given only for the terminating NUL, and the measuring and drawing loops stop on
// it. A code of 0 with a length above 0 means nothing decodable was there and the caller steps on.
// Results have at most sixteen bits, to match the codes in the glyph records.
uint32_t Utf8_DecodeChar(const uint8_t* base, uint32_t text, uint32_t* length) {
  const uint32_t b0 = vela::Load8(base, text);
  uint32_t needed = 0, code = 0;
  if (b0 == 0) {
    *length = 0;
    return 0;
  }
  if (b0 < 0x80) {
    *length = 1;
    return b0;
  }
  if (b0 >= 0xC0 && b0 < 0xE0) {
    needed = 1;
    // The mask removes the lead byte's marker bits: for C3 A9, 0xC3 << 6 is 0x30C0, masked to
    // 0xC0, and the second byte's 0x29 makes it 0xE9.
    code = (b0 << 6) & 0x7FFu;
  } else if (b0 >= 0xE0 && b0 < 0xF0) {
    needed = 2;
    // Marker bits stay above bit 15 here and are cut off by the mask on return: E2 82 AC builds up
    // to 0xE20AC and returns 0x20AC.
    code = b0 << 12;
  } else {
    *length = 1;
    return 0;
  }
  for (uint32_t i = 1; i <= needed; ++i) {
    const uint32_t b = vela::Load8(base, text + i);
    // A text that ends inside a character ends there: its NUL is not stepped over.
    if (b == 0) {
      *length = i;
      return 0;
    }
    code |= (b & 0x3Fu) << (6 * (needed - i));
  }
  *length = needed + 1;
  return code & 0xFFFFu;
}

// Width is the sum of the advances and of the kerning between neighbours; height is the tallest
// glyph. A character without a glyph adds nothing and leaves the previous glyph in place, so
// kerning is then taken across it. An empty text stores 0 in both outputs.
void Font_MeasureText(Caller& call, uint8_t* base, uint32_t font, uint32_t text, uint32_t width_out,
                      uint32_t height_out) {
  using namespace views_fonts_detail;
  int32_t width = 0, height = 0;
  uint32_t previous = 0, length = 0;
  for (uint32_t p = text;; p += length) {
    const uint32_t code = Utf8_DecodeChar(base, p, &length);
    if (length == 0) break;
    const uint32_t glyph = FontFindGlyph(base, font, code);
    if (glyph == 0) continue;
    const int32_t advance = SignedByte(base, glyph + 8), tall = SignedByte(base, glyph + 9);
    if (previous == 0) {
      // The first glyph sets both values outright, so a negative height is kept rather than lost
      // against the initial 0.
      width = advance;
      height = tall;
    } else {
      // Only the low sixteen bits of the result count, as a signed number: 0xFFFE is -2, so
      // advances of 10 and 8 with that kerning measure 16.
      const int32_t kerning = int16_t(call(addr::Font_GetKerning, {font, previous, glyph}));
      width = WrapAdd(width, WrapAdd(kerning, advance));
      if (tall > height) height = tall;
    }
    previous = glyph;
  }
  vela::Store32(base, width_out, uint32_t(width));
  vela::Store32(base, height_out, uint32_t(height));
}

// The pen walks the text by the same rules as Font_MeasureText, kerning before a glyph and advance
// after it, so a change to one must be made in the other or measured and drawn widths part. The
// four words of `unread`, y, f3 and f4 go to each glyph's draw call unchanged.
void Font_DrawText(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t font, uint32_t text,
                   const uint32_t (&unread)[4], uint32_t colours, int32_t colour_count, float x, float y, float f3,
                   float f4) {
  using namespace views_fonts_detail;
  (void)ctx;
  double pen = x;
  uint32_t previous = 0, length = 0;
  int32_t n = 0;
  for (uint32_t p = text;; p += length) {
    const uint32_t code = Utf8_DecodeChar(base, p, &length);
    if (length == 0) break;
    // Every character takes the next colour; past the last colour the last one stays. With no colours the
    // first word of the array is used.
    int32_t index = n < colour_count - 1 ? n : colour_count - 1;
    if (index < 0) index = 0;
    // With three colours, the first five characters read words 0, 1, 2, 2 and 2.
    const uint32_t colour = vela::Load32(base, colours + 4 * uint32_t(index));
    // Counting comes before the glyph look-up, so a character with no glyph still uses up a
    // colour. The count stops at the largest int32 value instead of overflowing.
    if (n < 0x7FFFFFFF) ++n;
    const uint32_t glyph = FontFindGlyph(base, font, code);
    if (glyph == 0) continue;
    if (previous != 0) {
      pen = AddS(pen, double(int16_t(call(addr::Font_GetKerning, {font, previous, glyph}))));
    }
    call(addr::Font_DrawGlyph, {font, glyph, unread[0], unread[1], unread[2], unread[3], colour}, {pen, y, f3, f4});
    pen = AddS(pen, double(SignedByte(base, glyph + 8)));
    previous = glyph;
  }
}

// Only the page words are zeroed. No texture is released here, and the page count stays, so the
// glyph records keep their address.
void Font_ClearPages(uint8_t* base, uint32_t font) {
  using namespace views_fonts_detail;
  for (uint32_t k = 0; k < PageCount(base, font); ++k) vela::Store32(base, font + kFontPages + 4 * k, 0);
}

// Works in place and must run exactly once on a font in the other byte order, since a second run
// would undo it. The header goes first because the counts that bound the later loops are read from
// it after the swap.
void Font_SwapBytes(uint8_t* base, uint32_t font) {
  using namespace views_fonts_detail;
  Swap16(base, font + 8);
  Swap16(base, font + 10);
  for (uint32_t b = 0; b < 64; ++b) Swap16(base, font + 12 + 2 * b);
  // One more kerning record is swapped than the halfword at 10 says: a stored 0 still means one
  // record.
  const uint32_t glyphs = vela::Load16(base, font + 8), kernings = vela::Load16(base, font + 10) + 1u;
  const uint32_t records = GlyphRecords(base, font);
  for (uint32_t i = 0; i < glyphs; ++i) {
    // Four halfwords are swapped, bytes 0 to 7. The advance and height at 8 and 9 are single bytes
    // and have no order to change.
    for (uint32_t f = 0; f < 8; f += 2) Swap16(base, records + kGlyphSize * i + f);
  }
  // The kerning records start right behind the last glyph record, so this address depends on the
  // already swapped glyph count.
  const uint32_t pairs = records + kGlyphSize * glyphs;
  for (uint32_t i = 0; i < kernings; ++i) {
    for (uint32_t f = 0; f < 6; f += 2) Swap16(base, pairs + kKerningSize * i + f);
  }
}

// Setting the font already in place changes nothing. For another font, including 0, the halfwords
// at 20 to 26 return to the values GlyphCache_Init gives them.
void GlyphCache_SetFont(uint8_t* base, uint32_t cache, uint32_t font) {
  if (vela::Load32(base, cache + kCacheFont) == font) return;
  vela::Store32(base, cache + kCacheFont, font);
  vela::Store16(base, cache + 22, 0xFFFF);
  vela::Store16(base, cache + 20, 0xFFFF);
  vela::Store16(base, cache + 26, 0);
  vela::Store16(base, cache + 24, 0);
  const int32_t buckets = int32_t(vela::Load32(base, cache + kCacheBuckets));
  const uint32_t array = vela::Load32(base, cache + kCacheBucketArray);
  // Only word 0 of each bucket is cleared, the one GlyphCache_Flush uses to choose how to draw it.
  // The node list at word 4 is left as it is.
  for (int32_t i = 0; i < buckets && array != 0; ++i) vela::Store32(base, array + kBucketSize * uint32_t(i), 0);
}

// Sets up the state for drawing text over the frame. GlyphCache_Flush calls it once, before the
// first bucket that has nodes, and pairs it with ScreenText_RestoreStates at the end.
void Text_BeginPass(Caller& call, vela::PPCContext& ctx, uint8_t* base) {
  (void)ctx;
  const auto f = [base](uint32_t address) { return double(vela::LoadFloat(base, GA(address))); };
  call(addr::Render_DisableDepthTest);
  // Glyph positions arrive already scaled and offset by the placement, so matrices left over from
  // the scene must not transform them again.
  call(addr::Render_ResetViewMatrix);
  call(addr::Render_ResetWorldMatrix);
  call.FloatsOnly(addr::Render_SetOrthoProjection,
                  {f(kMinusOne), f(kOne), f(kMinusOne), f(kOne), f(kZero), f(kMinusOne)});
  call(addr::Render_SetTextureFilter0, {0, 0});
  call(addr::Render_WriteStateWord, {GA(kOnes)});
  call(addr::Render_DisableAlphaTest);
  call(addr::Render_SetStateFloatPair);
  call(addr::Render_SetCullNone);
  call(addr::Render_EnableAlphaBlend);
  call(addr::Render_SetBlendAlpha);
  call(addr::Render_ResetTextureMatrix0);
  call(addr::Render_SetWireframe, {0});
}

// Draws a bucket as plain coloured quads with no texture bound. The placement gives a scale at 8
// and 12 and an offset at 16 and 20: x = 10, width 20, scale 0.5 and offset 1 give a left edge of
// 6 and a right edge of 16. The list is only read; its nodes stay linked.
void GlyphCache_DrawBucket(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t cache, uint32_t placement,
                           uint32_t bucket) {
  (void)ctx;
  const double sx = vela::LoadFloat(base, placement + 8), sy = vela::LoadFloat(base, placement + 12);
  const double ox = vela::LoadFloat(base, placement + 16), oy = vela::LoadFloat(base, placement + 20);
  const uint32_t zero = Word(base, kZero);
  call(addr::Render_UnbindTexture0);
  // The number of quads is not known yet, so room for a full batch of 32 is asked for, 3072 bytes.
  // On submission the arena is advanced only by the bytes filled, such as 480 for five quads.
  uint32_t block = call(addr::FrameArena_AllocB, {96 * 32});
  uint32_t quads = 0;
  // Captures by reference, so it acts on the current block and count; it must run before either is
  // replaced.
  const auto submit = [&] {
    glyph_quads::AdvanceFrameArena(base, 96 * quads);
    call(addr::Render_DrawTexturedQuads, {quads, block});
  };
  const uint32_t first = vela::Load32(base, cache + kCacheBucketArray) + kBucketSize * bucket + 4;
  for (uint32_t node = vela::Load32(base, first); node != 0; node = vela::Load32(base, node)) {
    const uint32_t c = vela::Load32(base, node + 4);
    const uint32_t colour = glyph_quads::SwapRedBlue(c);
    // Position and size are signed halfwords widened to 32 bits, so x + w and y + h cannot
    // overflow.
    const int32_t w = int16_t(vela::Load16(base, node + 8)), h = int16_t(vela::Load16(base, node + 10));
    const int32_t x = int16_t(vela::Load16(base, node + 12)), y = int16_t(vela::Load16(base, node + 14));
    const float left = ConsoleNaN(float(MaddS(double(x), sx, ox)));
    const float right = ConsoleNaN(float(MaddS(double(x + w), sx, ox)));
    const float top = ConsoleNaN(float(MaddS(double(y), sy, oy)));
    const float bottom = ConsoleNaN(float(MaddS(double(y + h), sy, oy)));
    // (left, top), (left, bottom), (right, bottom), (right, top): the order the quad draw takes.
    const float corners[4][2] = {{left, top}, {left, bottom}, {right, bottom}, {right, top}};
    for (uint32_t v = 0; v < 4; ++v) {
      // A vertex is 24 bytes (three position words, the colour, two zero words) and a quad is four
      // of them, 96 bytes: vertex 2 of quad 3 lies at block + 336.
      const uint32_t at = block + 96 * quads + 24 * v;
      vela::StoreFloat(base, at, corners[v][0]);
      vela::StoreFloat(base, at + 4, corners[v][1]);
      vela::Store32(base, at + 8, zero);
      vela::Store32(base, at + 12, colour);
      vela::Store32(base, at + 16, zero);
      vela::Store32(base, at + 20, zero);
    }
    // A full batch is drawn at once and a new block taken, even when the list ends here. The count
    // is then 0 and the draw after the loop is skipped.
    if (++quads == 32) {
      submit();
      block = call(addr::FrameArena_AllocB, {96 * 32});
      quads = 0;
    }
  }
  if (quads != 0) submit();
}

}  // namespace views

PPC_FUNC(Font_FindGlyph) { ctx.r3.u64 = views::FontFindGlyph(base, ctx.r3.u32, ctx.r4.u32); }

// r3 = font, r4 = text, r5 and r6 = where its width and height go (32-bit signed words).
PPC_FUNC(FontFile_MeasureText) {
  Caller call(ctx, base, addr::FontFile_MeasureText);
  StackFrame<0x50> frame(ctx, base);
  views::Font_MeasureText(call, base, ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32);
}

// The setting picks the size: 1 gives 19, 2 gives 29, -1 goes by the display, and other values
// give 13. The nearest font is then made current in the glyph cache and its metrics are published
// in the text words.
PPC_FUNC(Font_SelectForDisplay) {
  using namespace views_fonts_detail;
  Caller call(ctx, base, addr::Font_SelectForDisplay);
  StackFrame<0x50> frame(ctx, base);
  const int32_t setting = int32_t(Word(base, kSizeSetting));
  int32_t size = 13;
  if (setting == -1) {
    const int32_t height = int32_t(call(addr::Display_GetModeWordB));
    // A height of 1080 or more takes 29, 720 to 1079 takes 19, anything lower 13.
    size = height >= 1080 ? 29 : height >= 720 ? 19 : 13;
  } else if (setting == 1) {
    size = 19;
  } else if (setting == 2) {
    size = 29;
  }
  const uint32_t font = FontList_FindNearestSize(base, Word(base, kFontListWord), size, size);
  GlyphCache_SetFont(base, GA(kGlyphCache), font);
  // Before any font is registered there are no size bytes to take.
  if (font == 0) return;
  // The lead takes off a tenth of the requested size, not of the font's own, in whole numbers: a
  // size byte of 22 chosen for size 19 gives 22 - 1 = 21.
  SetWord(base, kTextLead, uint32_t(SignedByte(base, font + 2) - size / 10));
  SetWord(base, kFontSize1, uint32_t(SignedByte(base, font + 1)));
  SetWord(base, kFontSize2, uint32_t(SignedByte(base, font + 2)));
}

PPC_FUNC(GlyphCache_Init) {
  using namespace views;
  Caller call(ctx, base, addr::GlyphCache_Init);
  StackFrame<0x50> frame(ctx, base);
  // The cache has one bucket more than r4 says: 7 makes eight.
  const uint32_t cache = ctx.r3.u32, buckets = ctx.r4.u32 + 1;
  const int32_t count = int32_t(ctx.r5.u32);
  const uint32_t nodes = count > 0 ? uint32_t(count) : 0;
  vela::Store32(base, cache + kCacheBuckets, buckets);
  // The size is worked out in 64 bits and capped, so an oversized request asks for the largest
  // block rather than wrapping round to a small one that the loop below would overrun.
  const uint32_t pool = call(addr::Console_malloc, {uint64_t(nodes) * kCacheNodeSize > 0xFFFFFFFFull
                                                        ? 0xFFFFFFFFull
                                                        : uint64_t(nodes) * kCacheNodeSize});
  vela::Store32(base, cache + kCachePool, pool);
  const uint64_t array_size = uint64_t(buckets) * kBucketSize;
  const uint32_t array = call(addr::Console_malloc, {array_size > 0xFFFFFFFFull ? 0xFFFFFFFFull : array_size});
  vela::Store32(base, cache + kCacheBucketArray, array);
  // A cache whose bucket array could not be had has no buckets; one without a pool has no free nodes.
  if (array == 0) {
    vela::Store32(base, cache + kCacheBuckets, 0);
  } else {
    // Zeroed buckets have empty lists, which GlyphCache_Flush relies on when it tests word 4.
    vela::GuestFill(base, array, 0, uint32_t(array_size));
  }
  vela::Store32(base, cache + kCacheFree, pool != 0 && nodes != 0 ? pool : 0);
  for (uint32_t i = 0; pool != 0 && i < nodes; ++i) {
    const uint32_t node = pool + kCacheNodeSize * i;
    // The free list runs through the pool in address order, each node's first word naming the next
    // and the last holding 0.
    vela::Store32(base, node, i + 1 < nodes ? node + kCacheNodeSize : 0);
  }
  vela::Store32(base, cache + kCacheFont, 0);
  vela::Store16(base, cache + 22, 0xFFFF);
  vela::Store16(base, cache + 20, 0xFFFF);
  vela::Store16(base, cache + 26, 0);
  vela::Store16(base, cache + 24, 0);
}

// Buckets are drawn in index order. Empty ones are skipped, and when all are empty no render state
// is touched, as both the set-up and the restore depend on `drew`.
PPC_FUNC(GlyphCache_Flush) {
  using namespace views;
  Caller call(ctx, base, addr::GlyphCache_Flush);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t cache = ctx.r3.u32, placement = ctx.r4.u32;
  const int32_t buckets = int32_t(vela::Load32(base, cache + kCacheBuckets));
  bool drew = false;
  for (int32_t i = 0; i < buckets; ++i) {
    const uint32_t bucket = vela::Load32(base, cache + kCacheBucketArray) + kBucketSize * uint32_t(i);
    if (vela::Load32(base, bucket + 4) == 0) continue;
    if (!drew) Text_BeginPass(call, ctx, base);
    drew = true;
    // A non-zero word 0 sends the bucket to the textured draw; 0 means plain coloured quads.
    if (vela::Load32(base, bucket) != 0) {
      call(addr::GlyphQueue_DrawTextured, {cache, placement, uint32_t(i)});
    } else {
      GlyphCache_DrawBucket(call, ctx, base, cache, placement, uint32_t(i));
    }
  }
  if (drew) call(addr::ScreenText_RestoreStates);
}

// Runs once, guarded by the byte at kFontsRegistered. A repeat would empty the list and allocate
// nodes and textures again, so the byte is set after all the work is done.
PPC_FUNC(Fonts_InitBuiltIn) {
  using namespace views_fonts_detail;
  Caller call(ctx, base, addr::Fonts_InitBuiltIn);
  StackFrame<0x50> frame(ctx, base);
  if (vela::Load8(base, GA(kFontsRegistered)) != 0) return;
  const uint32_t list = GA(kFontList);
  FontList_Init(base, list);
  // Font_SelectForDisplay finds the list through this word.
  SetWord(base, kFontListWord, list);
  for (const BuiltInFont& f : kBuiltInFonts) {
    Font_Register(call, base, list, GA(f.glyphs), GA(f.pixels), GA(f.palette), f.width, f.height, GA(f.descriptor));
  }
  call(addr::ScreenText_Init);
  vela::Store8(base, GA(kFontsRegistered), 1);
}

}  // namespace guest
