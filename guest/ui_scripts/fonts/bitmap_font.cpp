// The bitmap font record: its construction, load and release, the descriptor reader (a little-endian file of
// glyph records and a character table), the glyph look-up, and the text entry points: the expansion of 8-bit
// text into 16-bit characters, the measuring of a range of them, and the two draw entry points.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/fonts/fonts.h"
#include "guest/ui_scripts/fonts/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace bitmap_font_detail {

using fonts::Bitmap;

// These are the guest addresses of constants, not their values. Each goes through GA and a load
// before use.
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kZero = 0x82000AA0u;
constexpr uint32_t kTextureFormat = 0x8202AFECu;
constexpr uint32_t kDescriptorExtension = 0x8202AFE4u;
constexpr uint32_t kDescriptorReadMode = 0x82000A9Cu;
// The engine's layout byte: 0 measures in font units, anything else relative to the line height.
constexpr uint32_t kLayoutMode = 0x8480BCD1u;
// The file record of the file layer: its size and read position.
constexpr uint32_t kDescriptorFileSize = 8, kDescriptorFilePosition = 12;
// Space for the file record in the loader's frame. It has to reach past the read position, the
// word at +12 that the descriptor reader looks at.
constexpr uint32_t kDescriptorFileRecord = 16;
// The name buffers of the load: the formatted texture name and the descriptor name.
constexpr uint32_t kFormatBuffer = 128, kPathBuffer = 256;
// Each table entry is a 16-bit glyph index, so the 256 codes take 512 bytes.
constexpr uint32_t kTableBytes = 2 * Bitmap::kTableEntries;

// Counts bytes and not characters, so the 0xFF escapes of 8-bit text and their operands are
// included.
uint32_t BitmapTextLength(const uint8_t* base, uint32_t text) {
  uint32_t n = 0;
  while (vela::Load8(base, text + n) != 0) ++n;
  return n;
}

// Turns a little-endian word of the descriptor into its value: the bytes 20 00 00 00 load as
// 0x20000000 and become 0x20. Floats are swapped the same way, as plain words.
uint32_t Swap32(uint32_t v) { return __builtin_bswap32(v); }

}  // namespace bitmap_font_detail

PPC_FUNC(BitmapFont_Construct) {
  using namespace bitmap_font_detail;
  Caller call(ctx, base, addr::BitmapFont_Construct);
  const uint32_t record = ctx.r3.u32;
  const uint32_t path = ctx.r4.u32;
  vela::Store32(base, record + Bitmap::scale, vela::Load32(base, GA(kOne)));
  // These must be zero before the load, which takes a non-zero texture as a sign of an earlier
  // load and would then release whatever the raw memory held.
  for (const uint32_t field : {Bitmap::texture, Bitmap::glyph_table, Bitmap::glyphs}) {
    vela::Store32(base, record + field, 0);
  }
  call(addr::BitmapFont_Load, {record, path});
  // The load has used r3, so the record's address is put back as the constructor's answer.
  ctx.r3.u64 = record;
}

PPC_FUNC(BitmapFont_Release) {
  using namespace bitmap_font_detail;
  Caller call(ctx, base, addr::BitmapFont_Release);
  const uint32_t record = ctx.r3.u32;
  const uint32_t texture = vela::Load32(base, record + Bitmap::texture);
  if (texture != 0) {
    // The count is read before it is lowered, so 1 means this record held the last reference. A
    // count of 2 becomes 1 and the texture stays alive for its other users.
    const uint32_t count = vela::Load32(base, texture + fonts::kResourceRefCount);
    vela::Store32(base, texture + fonts::kResourceRefCount, count - 1);
    if (count == 1) call(addr::Resource_Destroy, {texture});
  }
  // Zero also marks the record as unloaded: BitmapFont_Load then does not release again, and the
  // drawer takes its path without a texture.
  vela::Store32(base, record + Bitmap::texture, 0);
  for (const uint32_t field : {Bitmap::glyphs, Bitmap::glyph_table}) {
    call(addr::Mem_Free, {vela::Load32(base, record + field)});
    // The record keeps no pointer to a freed block: a later load whose descriptor does not open leaves it
    // without glyphs rather than with the old ones.
    vela::Store32(base, record + field, 0);
  }
}

// Copies the path and then writes the extension over it from the first dot on. The extension has
// to bring its own dot: "font.tga" with ".abc" gives "font.abc". The destination must have room
// for the full source as well as for the result.
PPC_FUNC(Path_ReplaceExtension) {
  const uint32_t destination = ctx.r3.u32;
  const uint32_t source = ctx.r4.u32;
  const uint32_t extension = ctx.r5.u32;
  uint32_t n = 0;
  for (;; ++n) {
    const uint8_t c = vela::Load8(base, source + n);
    vela::Store8(base, destination + n, c);
    if (c == 0) break;
  }
  // The search stops at the first dot of the whole path, directory part included. With no dot it
  // stops at the terminator, and the extension is appended.
  uint32_t at = 0;
  while (at < n && vela::Load8(base, destination + at) != '.') ++at;
  for (uint32_t i = 0;; ++i) {
    const uint8_t c = vela::Load8(base, extension + i);
    vela::Store8(base, destination + at + i, c);
    if (c == 0) break;
  }
}

PPC_FUNC(BitmapFont_Load) {
  using namespace bitmap_font_detail;
  Caller call(ctx, base, addr::BitmapFont_Load);
  const StackFrame<0x50> frame(ctx, base, kFormatBuffer + kPathBuffer + kDescriptorFileRecord);
  const uint32_t formatted = frame.Local(0);
  const uint32_t path_buffer = frame.Local(kFormatBuffer);
  const uint32_t file = frame.Local(kFormatBuffer + kPathBuffer);
  const uint32_t record = ctx.r3.u32;
  const uint32_t path = ctx.r4.u32;
  // Loading into a record in use first gives back its texture and blocks, which the stores below
  // would otherwise lose.
  if (vela::Load32(base, record + Bitmap::texture) != 0) call(addr::BitmapFont_Release, {record});
  // Becomes the index just after the last slash, 6 for "fonts/a", and stays 0 for a path without a
  // directory. The 0 case is used again below to choose the descriptor's name.
  uint32_t name_at = 0;
  const uint32_t length = BitmapTextLength(base, path);
  for (uint32_t i = 0; i < length; ++i) {
    if (vela::Load8(base, path + i) == '/') name_at = i + 1;
  }
  // The names are formed in fixed buffers; a path whose names would not fit them loads nothing.
  const uint32_t format_length = BitmapTextLength(base, GA(kTextureFormat));
  const uint32_t extension_length = BitmapTextLength(base, GA(kDescriptorExtension));
  // The comparison leaves a byte for the terminator: a descriptor name of 255 characters fits the
  // 256-byte buffer, one of 256 does not. The return comes after the release above, so a refused
  // path leaves a record that was loaded before empty.
  if (format_length + length >= kFormatBuffer || length + extension_length >= kPathBuffer) return;
  call(addr::FormatString, {formatted, GA(kTextureFormat), path + name_at});
  vela::Store32(base, record + Bitmap::texture, call(addr::Texture_LoadNamed, {formatted}));
  call(addr::Path_ReplaceExtension, {path_buffer, path, GA(kDescriptorExtension)});
  uint32_t descriptor = path_buffer;
  // A bare name goes through the same format as the texture's name, while a path with a directory
  // is opened as it stands. The format buffer can be reused because the texture has already been
  // loaded.
  if (name_at == 0) {
    call(addr::FormatString, {formatted, GA(kTextureFormat), path_buffer});
    descriptor = formatted;
  }
  const uint32_t opened = call(addr::File_Open, {file, descriptor, GA(kDescriptorReadMode)});
  // Only the low byte of the answer carries the result. On failure the texture stays in the
  // record, so a later release or load still gives it back.
  if ((opened & 0xFF) == 0) return;
  call(addr::FileAccessLog_WritePath, {descriptor});
  call(addr::BitmapFont_ReadDescriptor, {record, file});
  vela::Store32(base, record + Bitmap::scale, vela::Load32(base, GA(kOne)));
  call(addr::File_Close, {file, 1});
}

PPC_FUNC(BitmapFont_ReadDescriptor) {
  using namespace bitmap_font_detail;
  Caller call(ctx, base, addr::BitmapFont_ReadDescriptor);
  const uint32_t record = ctx.r3.u32;
  const uint32_t file = ctx.r4.u32;
  // The file is read in sequence, so the order of this list is the order of the fields in the
  // descriptor and cannot be changed freely.
  for (const uint32_t field : {Bitmap::glyph_count, Bitmap::line_height, Bitmap::height_divisor,
                               Bitmap::width_scale}) {
    call(addr::MemStream_Read, {file, record + field, 4, 1});
    vela::Store32(base, record + field, Swap32(vela::Load32(base, record + field)));
  }
  const uint32_t count = vela::Load32(base, record + Bitmap::glyph_count);
  // The descriptor is a file of the game's data: a glyph count whose records and table do not fit in what is
  // left of the file is refused, and the font keeps no glyphs.
  const uint32_t size = vela::Load32(base, file + kDescriptorFileSize);
  const uint32_t position = vela::Load32(base, file + kDescriptorFilePosition);
  // A position past the end counts as nothing left, where the unsigned subtraction would wrap to a
  // huge remainder.
  const uint64_t left = position <= size ? size - position : 0;
  // The product is formed in 64 bits, since in 32 bits a large count could wrap to a small size
  // and pass. A count that passes also keeps the 32-bit allocation size below from wrapping.
  if (uint64_t(count) * Bitmap::kGlyphSize + kTableBytes > left) {
    vela::Store32(base, record + Bitmap::glyph_count, 0);
    return;
  }
  const uint32_t glyphs = call(addr::EngineAlloc_Thunk, {count * Bitmap::kGlyphSize});
  vela::Store32(base, record + Bitmap::glyphs, glyphs);
  if (glyphs == 0) {
    // The text routines test a glyph index against this count and nothing else before they read a
    // glyph, so the count must not outlive a missing block.
    vela::Store32(base, record + Bitmap::glyph_count, 0);
    return;
  }
  const double one = vela::LoadFloat(base, GA(kOne));
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t glyph = glyphs + Bitmap::kGlyphSize * i;
    call(addr::MemStream_Read, {file, glyph, Bitmap::kGlyphSize, 1});
    // The whole record is swapped word by word, so the values below can be loaded as ordinary
    // floats.
    for (uint32_t w = 0; w < Bitmap::kGlyphSize; w += 4) {
      vela::Store32(base, glyph + w, Swap32(vela::Load32(base, glyph + w)));
    }
    // The second word is the glyph's v coordinate, which is measured from the other end from here
    // on: 0.25 becomes 0.75. This must follow the swap, because before it the word is not a usable
    // float.
    const double v = vela::LoadFloat(base, glyph + 4);
    vela::StoreFloat(base, glyph + 4, float(SubS(one, v)));
  }
  const uint32_t table = call(addr::EngineAlloc_Thunk, {kTableBytes});
  vela::Store32(base, record + Bitmap::glyph_table, table);
  if (table == 0) return;
  call(addr::MemStream_Read, {file, table, kTableBytes, 1});
  for (uint32_t i = 0; i < Bitmap::kTableEntries; ++i) {
    // The table's halfwords are little-endian too: 0x4100 as loaded becomes 0x0041.
    const uint16_t h = vela::Load16(base, table + 2 * i);
    vela::Store16(base, table + 2 * i, uint16_t((h >> 8) | (h << 8)));
  }
}

PPC_FUNC(BitmapFont_GlyphIndex) {
  using fonts::Bitmap;
  const uint32_t record = ctx.r3.u32;
  // Character codes are 16 bits wide, so the upper half of the register is ignored.
  const uint32_t code = ctx.r4.u32 & 0xFFFF;
  // The table covers the codes 0..255; a larger code answers the glyph count, which names no glyph.
  if (code >= Bitmap::kTableEntries) {
    ctx.r3.u64 = vela::Load32(base, record + Bitmap::glyph_count);
    return;
  }
  // The entry comes from the file and is not compared with the glyph count here. Callers do that
  // before they use it as an index.
  ctx.r3.u64 = vela::Load16(base, vela::Load32(base, record + Bitmap::glyph_table) + 2 * code);
}

// A 0xFF byte makes the next byte the high half of the characters after it, until another escape
// changes it. The bytes 41 FF 02 42 43 give 0x0041, 0x0242 and 0x0243.
PPC_FUNC(TextNarrow_ToWide) {
  uint32_t out = ctx.r4.u32;
  const uint32_t text = ctx.r5.u32;
  uint32_t high = 0;
  bool escape = false;
  // The fixed buffers hold 1,023 characters and the terminator: a longer text is cut there.
  uint32_t written = 0;
  for (uint32_t i = 0; written < fonts::kMaxWideCharacters; ++i) {
    const uint8_t b = vela::Load8(base, text + i);
    // This test comes before the escape handling, so a zero byte ends the text even directly after
    // 0xFF.
    if (b == 0) break;
    if (escape) {
      high = b;
      escape = false;
    } else if (b == 0xFF) {
      escape = true;
    } else {
      vela::Store16(base, out, uint16_t((high << 8) | b));
      out += 2;
      // Only characters produced count towards the limit, not the escape bytes read. 1,023
      // characters and the terminator fill 2,048 bytes.
      ++written;
    }
  }
  vela::Store16(base, out, 0);
}

// Adds up the advances of the codes from first to last, both included, and stops early at a zero
// code. The layout byte decides whether the results are in font units or relative to the line
// height.
PPC_FUNC(Font_MeasureText) {
  using namespace bitmap_font_detail;
  Caller call(ctx, base, addr::Font_MeasureText);
  const uint32_t font = ctx.r3.u32;
  const uint32_t codes = ctx.r4.u32;
  const int32_t first = ctx.r5.s32;
  const int32_t last = ctx.r6.s32;
  const uint32_t width_out = ctx.r7.u32;
  const uint32_t height_out = ctx.r8.u32;
  const bool font_units = vela::Load8(base, GA(kLayoutMode)) == 0;
  const uint32_t count = vela::Load32(base, font + Bitmap::glyph_count);
  const uint32_t glyphs = vela::Load32(base, font + Bitmap::glyphs);
  double width = vela::LoadFloat(base, GA(kZero));
  double line = width;
  const double zero = width;
  // The 64-bit index lets the loop end even when last is the largest 32-bit value.
  for (int64_t i = first; i <= last; ++i) {
    const uint16_t c = vela::Load16(base, codes + uint32_t(2 * i));
    if (c == 0) break;
    const uint32_t g = call(addr::BitmapFont_GlyphIndex, {font, c});
    // A glyph index of the file's table that names no glyph adds nothing.
    const double advance = g < count ? vela::LoadFloat(base, glyphs + Bitmap::kGlyphSize * g + Bitmap::kGlyphWidth)
                                     : zero;
    // In font units, line collects the current line and width keeps the widest so far: lines of 30
    // and 20 give 30. The advance of the newline's own glyph is added before its line is closed.
    if (font_units) {
      line = AddS(line, advance);
      if (c == 10) {
        if (line > width) width = line;
        line = zero;
      }
    } else {
      width = AddS(width, advance);
      if (c == 10) width = zero;
    }
  }
  const double scale = vela::LoadFloat(base, font + Bitmap::width_scale);
  const double line_height = vela::LoadFloat(base, font + Bitmap::line_height);
  double height;
  if (font_units) {
    // The last line usually has no newline after it, so it is compared here.
    if (line > width) width = line;
    width = MulS(width, scale);
    height = line_height;
  } else {
    // Expressed in line heights: a width of 40 with scale 1 and a line height of 20 gives 2, and
    // the height is then one line.
    width = MulS(width, DivS(scale, line_height));
    height = vela::LoadFloat(base, GA(kOne));
  }
  // Either result may be left out by passing 0 for its address.
  if (width_out != 0) vela::StoreFloat(base, width_out, float(width));
  if (height_out != 0) vela::StoreFloat(base, height_out, float(height));
}

namespace bitmap_font_detail {

// The code buffers of the text entry points, 2,048 bytes each: the measuring entry's and the two layouts' of the
// drawer.
constexpr uint32_t kMeasureCodes = 0x848541B8u, kPixelCodes = 0x848549B8u, kLineUnitCodes = 0x848551B8u;
// The drawer's result block (four vectors: the corners of the drawn text) and the guard word of its first use.
constexpr uint32_t kResultBlock = 0x848559C0u, kResultGuard = 0x84855A00u;
constexpr uint32_t kHalf = 0x82000AD8u;
constexpr uint32_t kArenaCursor = 0x83E3D8FCu;
// Four vertices of 24 bytes make a quad of 96. The same size reserves the space, moves the cursor
// and turns the bytes written back into a number of quads.
constexpr uint32_t kVertexSize = 24, kQuadBytes = 4 * kVertexSize;
// The glyphs past the game's own set are drawn in its grey, with the caller's alpha.
constexpr uint32_t kLastColouredGlyph = 194, kGreyGlyphColour = 0xC4C6C3u;
// The line-unit layout draws no quad for the control codes 1 to 3, and skips four units after an escape unit.
constexpr uint32_t kEscapeA = 0x200, kEscapeB = 0x300, kEscapeBytes = 10;

// A, R, G, B becomes A, B, G, R: the second and fourth bytes exchanged.
uint32_t VertexColour(uint32_t c) { return (c & 0xFF00FF00u) | ((c >> 16) & 0xFF) | ((c & 0xFF) << 16); }

// The layout of one vertex: position at +0, +4 and +8, the colour word at +12 and the texture
// coordinates at +16 and +20. This fills the 24 bytes of kVertexSize.
void PutVertex(uint8_t* base, uint32_t at, double x, double y, double z, uint32_t colour, double u, double v) {
  vela::StoreFloat(base, at, float(x));
  vela::StoreFloat(base, at + 4, float(y));
  vela::StoreFloat(base, at + 8, float(z));
  vela::Store32(base, at + 12, colour);
  vela::StoreFloat(base, at + 16, float(u));
  vela::StoreFloat(base, at + 20, float(v));
}

// The start of a line or column: the point less the extent's share that the alignment mode asks for.
double Aligned(const uint8_t* base, double at, double extent, uint32_t mode) {
  if (mode == 1) return SubS(at, MulS(extent, vela::LoadFloat(base, GA(kHalf))));
  // The extent ends at the point: a point of 100 and an extent of 40 start at 60. Modes other than
  // 1 and 2 start at the point itself.
  if (mode == 2) return SubS(at, extent);
  return at;
}

}  // namespace bitmap_font_detail

PPC_FUNC(BitmapFont_MeasureText) {
  using namespace bitmap_font_detail;
  Caller call(ctx, base, addr::BitmapFont_MeasureText);
  const StackFrame<0x60> frame(ctx, base);
  // All arguments are copied out before the first call, which reuses their registers. The encoded
  // text goes into one fixed buffer, so each call overwrites the codes of the one before.
  const uint32_t font = ctx.r3.u32, text = ctx.r4.u32, first = ctx.r5.u32, last = ctx.r6.u32;
  const uint32_t width = ctx.r7.u32, height = ctx.r8.u32;
  call(addr::BitmapFont_EncodeText, {font, GA(kMeasureCodes), text});
  call(addr::BitmapFont_MeasureCodes, {font, GA(kMeasureCodes), first, last, width, height});
}

PPC_FUNC(BitmapFont_DrawText) {
  using namespace bitmap_font_detail;
  Caller call(ctx, base, addr::BitmapFont_DrawText);
  // The five further arguments lie in the caller's parameter area.
  const uint32_t params = ctx.r1.u32;
  // The words lie eight bytes apart, one to each parameter slot. They are read before this routine
  // opens its own frame, while r1 still points at the caller's.
  const uint32_t colours = vela::Load32(base, params + 92);
  const int32_t colour_count = vela::LoadS32(base, params + 100);
  const uint32_t horizontal = vela::Load32(base, params + 108);
  const uint32_t vertical = vela::Load32(base, params + 116);
  const uint32_t clip = vela::Load32(base, params + 124);
  const uint32_t font = ctx.r3.u32, text = ctx.r5.u32, first = ctx.r6.u32, last = ctx.r7.u32;
  const bool matrix = (ctx.r4.u32 & 0xFF) != 0;
  const double at_x = ctx.f1.f64, at_y = ctx.f2.f64, z = ctx.f3.f64, scale = ctx.f4.f64;
  const StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t block = GA(kResultBlock);
  const uint32_t guard = GA(kResultGuard);
  // Bit 0 only records that the block has been used. The corners themselves are not set here.
  if ((vela::Load32(base, guard) & 1) == 0) vela::Store32(base, guard, vela::Load32(base, guard) | 1);
  // Callers get the block's address even without a text, and its corners are then those left by an
  // earlier call.
  if (text == 0) {
    ctx.r3.u64 = block;
    return;
  }
  const bool line_units = vela::Load8(base, GA(kLayoutMode)) != 0;
  const uint32_t codes = GA(line_units ? kLineUnitCodes : kPixelCodes);
  const uint32_t measured_width = frame.Local(0), measured_height = frame.Local(4);
  call(addr::BitmapFont_EncodeText, {font, codes, text});
  call(addr::BitmapFont_MeasureCodes, {font, codes, first, last, measured_width, measured_height});
  const double w0 = vela::LoadFloat(base, measured_width), h0 = vela::LoadFloat(base, measured_height);

  const double line_height = vela::LoadFloat(base, font + Bitmap::line_height);
  const double width_scale = vela::LoadFloat(base, font + Bitmap::width_scale);
  const double one = vela::LoadFloat(base, GA(kOne));
  // In line units the measured width is already relative to the line height and is used as it is.
  // In the other layout every size is multiplied by the caller's scale.
  const double width = line_units ? w0 : MulS(w0, scale);
  const double step = line_units ? one : MulS(h0, scale);
  const double quad_height = line_units ? one : MulS(line_height, scale);
  // The glyph's extent in v, the same for all glyphs: a line height of 32 and a divisor of 256
  // give 0.125.
  const double glyph_height = DivS(line_height, vela::LoadFloat(base, font + Bitmap::height_divisor));
  // The line-unit form agrees with the measuring routine's relative layout, which alignment
  // depends on. A glyph of width 10 with width scale 1 and line height 20 advances 0.5, while in
  // the other layout at scale 2 it advances 20.
  auto advance_of = [&](double glyph_width) {
    return line_units ? DivS(MulS(glyph_width, width_scale), line_height)
                      : MulS(MulS(glyph_width, width_scale), scale);
  };

  const double x0 = Aligned(base, at_x, width, horizontal);
  // The measured height is that of a single line, so text of several lines is aligned vertically
  // by its first line.
  const double y0 = Aligned(base, at_y, line_units ? h0 : step, vertical);
  if (line_units) {
    // The block holds four 16-byte vectors: the starting corner at 0, the right one at 16, the
    // bottom left at 32 and the bottom right at 48. Only their x and y are written, and only in
    // this layout. The right and bottom values follow after the loop.
    vela::StoreFloat(base, block + 0, float(x0));
    vela::StoreFloat(base, block + 32, float(x0));
    vela::StoreFloat(base, block + 4, float(y0));
    vela::StoreFloat(base, block + 20, float(y0));
  }

  // Reserves a quad for each index of the inclusive range: 2 to 5 gives four quads, 384 bytes.
  // Newlines and undrawn codes use none of it.
  const uint32_t vertices = call(addr::FrameArena_AllocB, {(last - first + 1u) * kQuadBytes});
  const uint32_t count = vela::Load32(base, font + Bitmap::glyph_count);
  const uint32_t glyphs = vela::Load32(base, font + Bitmap::glyphs);
  const bool clipped = line_units && clip != 0;
  uint32_t cursor = vertices;
  uint32_t at = codes + 2 * (first & 0x7FFFFFFFu);
  int32_t colour_index = 1;
  uint32_t colour_at = colours;
  double x = x0, y = y0;
  // Stands in for an advance when no glyph is drawn at all. It is used only for the right edge of
  // the result block.
  double last_advance = scale;
  for (uint32_t i = first; i <= last; ++i) {
    const uint32_t c = vela::Load16(base, at);
    if (c == 0) break;
    uint32_t colour = vela::Load32(base, colour_at);
    // Each character takes the next colour, newlines and undrawn codes included, and the last
    // colour repeats. Three colours over five characters are used as 1, 2, 3, 3, 3.
    if (colour_index < colour_count) {
      ++colour_index;
      colour_at += 4;
    }
    if (c == 10) {
      x = x0;
      // The two layouts run in opposite vertical directions: in line units y grows down the page,
      // in the other it grows upwards.
      y = line_units ? AddS(y, step) : SubS(y, step);
    } else {
      const uint32_t g = call(addr::BitmapFont_GlyphIndex, {font, c});
      // A code that is not drawn also leaves x and the last advance as they were, so it takes no
      // room in the line.
      const bool drawn = g < count && !(line_units && c >= 1 && c <= 3);
      if (drawn) {
        if (!line_units && g > kLastColouredGlyph) colour = (colour & 0xFF000000u) | kGreyGlyphColour;
        const uint32_t glyph = glyphs + Bitmap::kGlyphSize * g;
        const double u = vela::LoadFloat(base, glyph), v = vela::LoadFloat(base, glyph + 4);
        const double glyph_width = vela::LoadFloat(base, glyph + Bitmap::kGlyphWidth);
        last_advance = advance_of(glyph_width);
        const double x1 = AddS(x, last_advance);
        double left = x, right = x1, u_left = u, u_right = AddS(u, glyph_width);
        if (clipped) {
          // The clip rectangle's words at +0 and +8 are its left and right edges. Nothing is
          // clipped vertically.
          const double clip_left = vela::LoadFloat(base, clip), clip_right = vela::LoadFloat(base, clip + 8);
          if (x < clip_left) {
            left = clip_left;
            u_left = AddS(MulS(u, DivS(clip_left, x)), u);
          }
          if (x1 > clip_right) {
            right = clip_right;
            u_right = MulS(u_right, DivS(clip_right, x1));
          }
        }
        const uint32_t shade = VertexColour(colour);
        const double top = AddS(y, quad_height), v_far = AddS(v, glyph_height);
        // The texture rows follow the direction of y. With v 0.25 and a glyph height of 0.125, the
        // edge at y gets 0.25 in line units and 0.375 in the other layout, and the edge at top
        // gets the other value.
        const double v_low = line_units ? v : v_far, v_high = line_units ? v_far : v;
        // The corners go round the quad in order: left and right at y are the first and last, with
        // the two at top between them.
        PutVertex(base, cursor, left, y, z, shade, u_left, v_low);
        PutVertex(base, cursor + kVertexSize, left, top, z, shade, u_left, v_high);
        PutVertex(base, cursor + 2 * kVertexSize, right, top, z, shade, u_right, v_high);
        PutVertex(base, cursor + 3 * kVertexSize, right, y, z, shade, u_right, v_low);
        cursor += kQuadBytes;
        // The pen moves to the unclipped right edge, so clipping one glyph does not shift the
        // next.
        x = x1;
      }
    }
    // An escape unit moves the reading position by 10 bytes, itself and four more units, but the
    // range's index still rises by one.
    at += line_units && (c == kEscapeA || c == kEscapeB) ? kEscapeBytes : 2;
  }
  if (line_units) {
    const double right = AddS(x, last_advance), bottom = AddS(y, one);
    vela::StoreFloat(base, block + 16, float(right));
    vela::StoreFloat(base, block + 48, float(right));
    vela::StoreFloat(base, block + 36, float(bottom));
    vela::StoreFloat(base, block + 52, float(bottom));
  }
  const uint32_t written = cursor - vertices;
  // With no quads, the arena cursor and the render state are left untouched.
  if (written == 0) {
    ctx.r3.u64 = block;
    return;
  }
  const uint32_t arena = GA(kArenaCursor);
  // The cursor moves by the bytes written and not by the amount reserved. This has to happen
  // before anything else takes space from the arena, or the vertices would be overwritten.
  vela::Store32(base, arena, vela::Load32(base, arena) + ((written + 3) & ~3u));
  // A font without a texture clears the slot, so its quads do not pick up whatever was set before.
  if (const uint32_t texture = vela::Load32(base, font + Bitmap::texture); texture != 0) {
    call(addr::Render_SetRenderTarget0, {texture + 4});
  } else {
    call(addr::Render_ClearRenderTarget0);
  }
  if (matrix) call(addr::Render_SetMatrixBVariant, {call(addr::ViewMatrix_PrepareGlobals)});
  // The vertex bytes give the quad count: 288 bytes are 3 quads.
  call(addr::Render_BindSurface, {written / kQuadBytes, vertices});
  ctx.r3.u64 = block;
}

PPC_FUNC(Font_DrawTextRange) {
  using namespace bitmap_font_detail;
  Caller call(ctx, base, addr::Font_DrawTextRange);
  // The ninth argument lies in the caller's parameter area.
  const uint32_t ninth = vela::Load32(base, ctx.r1.u32 + 0x54);
  const uint32_t font = ctx.r3.u32, text = ctx.r4.u32, first = ctx.r5.u32, last = ctx.r6.u32;
  const uint32_t p5 = ctx.r7.u32, p6 = ctx.r8.u32, p7 = ctx.r9.u32, p8 = ctx.r10.u32;
  const double scale = ctx.f1.f64;
  const StackFrame<0x80> frame(ctx, base);
  // The drawer's scale takes the ninth place; its five further words follow it.
  frame.Arg<1>(p5);
  // The words go out in the order they came in: p5 to p8 from registers, then the ninth from the
  // stack.
  frame.Arg<2>(p6);
  frame.Arg<3>(p7);
  frame.Arg<4>(p8);
  frame.Arg<5>(ninth);
  const double zero = vela::LoadFloat(base, GA(kZero));
  // The three zeros place the text at the origin on each axis, and the scale is the only number
  // that comes from the caller.
  ctx.r3.u64 = call(addr::Font_DrawTextEx, {font, 1, text, first, last}, {zero, zero, zero, scale});
}

PPC_FUNC(Font_DrawText) {
  using namespace bitmap_font_detail;
  Caller call(ctx, base, addr::Font_DrawText);
  const uint32_t font = ctx.r3.u32, text = ctx.r4.u32;
  const uint32_t p3 = ctx.r5.u32, p4 = ctx.r6.u32, p5 = ctx.r7.u32, p6 = ctx.r8.u32, p7 = ctx.r9.u32;
  const StackFrame<0x60> frame(ctx, base);
  // The range routine's eight integer registers are all taken, so the seventh argument here
  // travels in the stack word that Font_DrawTextRange reads at 0x54.
  frame.Arg<0>(p7);
  // A length in bytes used as the last index of an inclusive range reaches past the final
  // character: five bytes give 0 to 5. That covers the whole text even when escapes make it
  // shorter in characters, and the zero code after the text ends the loops over it. The text must
  // not be null, since it is read here.
  const uint32_t length = BitmapTextLength(base, text);
  const double one = vela::LoadFloat(base, GA(kOne));
  ctx.r3.u64 = call(addr::Font_DrawTextRange, {font, text, 0, length, p3, p4, p5, p6}, {one});
}

}  // namespace guest
