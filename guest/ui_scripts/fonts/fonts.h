// The UI's font records: the bitmap font record, the two font objects, and the paged font's definition file.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "runtime/vela/ppc/context.h"

namespace guest::fonts {

// The 32-byte bitmap font record.
struct Bitmap {
  static constexpr uint32_t kSize = 32;
  static constexpr uint32_t scale = 0;          // f32, the engine's one once loaded
  static constexpr uint32_t texture = 4;        // texture resource
  static constexpr uint32_t glyph_table = 8;    // 256 u16 glyph indexes by character code
  static constexpr uint32_t glyphs = 12;        // glyph records
  static constexpr uint32_t line_height = 16;   // f32
  static constexpr uint32_t height_divisor = 20;
  static constexpr uint32_t width_scale = 24;   // f32, a glyph's advance is its width times this
  static constexpr uint32_t glyph_count = 28;   // u32
  static constexpr uint32_t kGlyphSize = 12;    // u, v, width
  static constexpr uint32_t kGlyphWidth = 8;
  static constexpr uint32_t kTableEntries = 256;
};

// The font objects: class table, type word (1 paged, 0 bitmap); the bitmap font's record pointer, or the paged
// font's definition, page slots and page count.
struct Font {
  static constexpr uint32_t type = 4;
  static constexpr uint32_t record = 8;       // bitmap font record / paged font definition
  static constexpr uint32_t pages = 36;       // 64 page texture resources
  static constexpr uint32_t page_count = 292;
  static constexpr uint32_t kMaxPages = 64;
  static constexpr uint32_t kPagedSize = 296;
  static constexpr uint32_t kBitmapSize = 12;
};

// The font definition file, as read into one block: design height, page count, the glyph and kerning counts,
// the glyph buckets and the page words; the glyph records follow the page words and the kerning pairs follow
// the glyph records.
struct Definition {
  static constexpr uint32_t design_height = 2;  // s8
  static constexpr uint32_t page_count = 3;     // u8
  static constexpr uint32_t glyph_count = 8;    // u16
  static constexpr uint32_t pair_count = 10;    // u16
  static constexpr uint32_t buckets = 12;       // 64 x u16, the first glyph of each low-six-bit code
  static constexpr uint32_t page_words = 140;   // one word per page: its texture resource + 4
  static constexpr uint32_t kBuckets = 64;
  static constexpr uint32_t kGlyphSize = 16;
  static constexpr uint32_t kPairSize = 6;
};

// Resource fields the fonts use: the reference count and the parent word (the parent's address plus 4).
inline constexpr uint32_t kResourceRefCount = 88;
inline constexpr uint32_t kResourceParent = 100;

// The class tables of the font base class and of the two fonts.
inline constexpr uint32_t UIFontClass = 0x8202508Cu;
inline constexpr uint32_t UIBitmapFontClass = 0x820250A4u;
inline constexpr uint32_t UIPagedFontClass = 0x820250BCu;

// The longest expanded text the fixed code buffers hold, in 16-bit characters before the terminator.
inline constexpr uint32_t kMaxWideCharacters = 1023;

}  // namespace guest::fonts

namespace guest {

// The bitmap font drawer's test of a character: 0 for every character.
uint32_t Font_TestChar(uint32_t character);

// The bitmap font object's draw with an offset vector: r3 font object, r4 text, r5 vector address or 0, r6..r9
// passed on, f1 size. The vector becomes the zero vector plus (1 / size) times itself, lane by lane; then the
// whole text is drawn with the record.
void Kind0Font_DrawOffset(Caller& call, vela::PPCContext& ctx, uint8_t* base);

// The address of the first byte of the text that is one of the set's bytes (the set ends with a zero), or 0
// when there is none.
uint32_t Text_FindAnyOf(const uint8_t* base, uint32_t text, uint32_t set);

// The paged font's draw of text with markup: r3 font, r4 text (writable: control bytes are zeroed while a run
// is measured and drawn, and put back), r5 box width, r6 colours (one per byte), r7 colour count, r8 horizontal
// mode, r9 vertical mode, f1 scale. Each run is drawn with the font definition's text drawing, whose guest
// address the caller gives. Answers the address of the bounds quad of what was drawn.
uint32_t PagedFont_DrawMarkup(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t draw_text);

}  // namespace guest
