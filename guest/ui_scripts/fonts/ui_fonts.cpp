// The UI's font objects: the paged font (its definition file and page textures, loaded by name) and the bitmap
// font object around a bitmap font record, with their construction, release, measuring and drawing; and the
// whole-file read the paged font loads with.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/core/vector.h"
#include "guest/ui_scripts/fonts/fonts.h"
#include "guest/ui_scripts/fonts/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace ui_fonts_detail {

using fonts::Definition;
using fonts::Font;

// The 0x82… and 0x83… constants are addresses in the guest's image and go through GA() before they
// are used or passed on.
constexpr uint32_t kFontReadMode = 0x82000A9Cu;
constexpr uint32_t kLoadTagA = 0x82028E0Cu, kLoadTagB = 0x82028E34u, kLoadTagLine = 67;
// Offset of the byte size in the 16-byte file record that File_Open fills on the stack.
constexpr uint32_t kWholeFileSize = 8;
constexpr uint32_t kWholeFileRecord = 16;
// The definition's file name: the name with the font suffix through the path format, or the bare name.
constexpr uint32_t kFontSuffix = 0x82028F2Cu;
constexpr uint32_t kPathFormat = 0x82028F20u;
// The page file's name and each page's texture name.
constexpr uint32_t kPageFileFormat = 0x82028F04u, kPageFileText = 0x82028F18u;
constexpr uint32_t kPageNameFormat = 0x82028EFCu;
// The word at this address holds the resource group that page textures are loaded into and looked
// up in; it may be 0, and then there is no lookup.
constexpr uint32_t kPageGroupWord = 0x83E5EF7Cu;
constexpr uint32_t kPageChunk = 3;
constexpr uint32_t kNameBuffer = 256;
constexpr uint32_t kChunkReader = 16;
// The page number takes at most ten digits and a sign in the page name.
constexpr uint32_t kNumberRoom = 11;
// The copy of the measured text.
constexpr uint32_t kMeasureBuffer = 4096;
constexpr uint32_t kBitmapRecordLine = 17;
constexpr uint32_t kOne = 0x82000A30u;
constexpr uint32_t kZeroVector = 0x8200DAF0u;
// The definition file's counts and record sizes (before its fields are turned to the guest's order).
constexpr uint32_t kGlyphCountField = 8, kKerningCountField = 10;
// For one page, 95 glyphs and 10 kerning pairs, the file needs 4 + 95 * 16 + 10 * 6 = 1584 bytes
// after its header.
constexpr uint32_t kGlyphRecord = 16, kKerningPair = 6;

// Counts the bytes before the NUL and has no upper limit, so the text must be terminated. The
// callers use it to check lengths before anything is copied into a fixed buffer.
uint32_t FontTextLength(const uint8_t* base, uint32_t text) {
  uint32_t n = 0;
  while (vela::Load8(base, text + n) != 0) ++n;
  return n;
}

// Copies up to and including the NUL with no bounds check: the caller must have established that
// the text fits. Copying to the end of an earlier text overwrites that text's NUL and so appends.
void Copy(uint8_t* base, uint32_t destination, uint32_t source) {
  for (uint32_t i = 0;; ++i) {
    const uint8_t c = vela::Load8(base, source + i);
    vela::Store8(base, destination + i, c);
    if (c == 0) break;
  }
}

// Whether a definition file of `size` bytes holds its header, its page words, its glyph records and its
// kerning pairs (the counts are the file's own little-endian words).
bool DefinitionFits(const uint8_t* base, uint32_t definition, uint32_t size) {
  // The header has to be there in full before its counts are read from it.
  if (size < Definition::page_words) return false;
  // Load16 reads in the guest's big-endian order, so the swap recovers the file's little-endian
  // count: bytes 5F 00 load as 0x5F00 and become 0x005F, 95. The page count is a single byte and
  // needs no swap.
  const uint16_t glyphs = __builtin_bswap16(vela::Load16(base, definition + kGlyphCountField));
  const uint16_t pairs = __builtin_bswap16(vela::Load16(base, definition + kKerningCountField));
  const uint64_t need = uint64_t(Definition::page_words) + 4u * vela::Load8(base, definition + Definition::page_count) +
                        uint64_t(kGlyphRecord) * glyphs + uint64_t(kKerningPair) * pairs;
  return need <= size;
}

}  // namespace ui_fonts_detail

// (path, size out or 0, tagged flag) -> a new block with the file's bytes, or 0 when the file does
// not open or the block cannot be had. The caller owns the block, which is exactly the file's size
// with no terminator added. The size is written only on success, so callers set their word to 0
// first.
PPC_FUNC(File_LoadWhole) {
  using namespace ui_fonts_detail;
  Caller call(ctx, base, addr::File_LoadWhole);
  const StackFrame<0x50> frame(ctx, base, kWholeFileRecord);
  const uint32_t file = frame.Local(0);
  const uint32_t path = ctx.r3.u32;
  const uint32_t size_out = ctx.r4.u32;
  const bool tagged = (ctx.r5.u32 & 0xFF) != 0;
  if ((call(addr::File_Open, {file, path, GA(kFontReadMode)}) & 0xFF) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t size = vela::Load32(base, file + kWholeFileSize);
  // The flag decides how the block must be released: PagedFont_Load asks for a tagged block and
  // uses Mem_FreeTagged, UIPagedFont_LoadPages asks for a plain one and uses Mem_Free.
  const uint32_t block = tagged ? call(addr::Mem_AllocTagged, {size, GA(kLoadTagA), GA(kLoadTagB), kLoadTagLine})
                                : call(addr::Mem_Alloc, {size});
  if (block == 0) {  // nothing to read into: the file is closed and nothing is answered
    call(addr::File_Close, {file, 1});
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::MemStream_Read, {file, block, size, 1});
  call(addr::File_Close, {file, 1});
  if (size_out != 0) vela::Store32(base, size_out, size);
  ctx.r3.u64 = block;
}

// (font, name): tries the name with the suffix, then the bare name, checks and converts the
// definition, and has the pages loaded into it. Success or failure shows only in the font's record
// word, which is the definition or 0.
PPC_FUNC(PagedFont_Load) {
  using namespace ui_fonts_detail;
  Caller call(ctx, base, addr::PagedFont_Load);
  // The locals take 2 * 256 + 16 = 528 bytes: the plain name at 0, the formatted path at 256 and
  // the size word at 512.
  const StackFrame<0x50> frame(ctx, base, 2 * kNameBuffer + 16);
  const uint32_t name_buffer = frame.Local(0);
  const uint32_t path = frame.Local(kNameBuffer);
  const uint32_t size_word = frame.Local(2 * kNameBuffer);
  const uint32_t font = ctx.r3.u32;
  const uint32_t name = ctx.r4.u32;
  const uint32_t length = FontTextLength(base, name);
  const uint32_t suffix = GA(kFontSuffix), format = GA(kPathFormat);
  // Both names are formed in fixed buffers; a name that would not fit them loads no font.
  const uint32_t named = length + FontTextLength(base, suffix);
  // The whole format text is counted along with the name, and the comparison leaves a byte for the
  // NUL. With a 4-character suffix and a 6-character format, a name of 245 characters passes (255)
  // and one of 246 does not. The bare name tried later is no longer, so it needs no check of its
  // own.
  if (named >= kNameBuffer || named + FontTextLength(base, format) >= kNameBuffer) {
    vela::Store32(base, font + Font::record, 0);
    return;
  }
  Copy(base, name_buffer, name);
  Copy(base, name_buffer + length, suffix);
  call(addr::FormatString, {path, format, name_buffer});
  vela::Store32(base, size_word, 0);
  uint32_t definition = call(addr::File_LoadWhole, {path, size_word, 1});
  if (definition == 0) {
    Copy(base, name_buffer, name);
    call(addr::FormatString, {path, format, name_buffer});
    definition = call(addr::File_LoadWhole, {path, size_word, 1});
    if (definition == 0) {
      vela::Store32(base, font + Font::record, 0);
      return;
    }
  }
  // The definition is a file of the game's data: one too short for the records it counts is not used.
  if (!DefinitionFits(base, definition, vela::Load32(base, size_word))) {
    call(addr::Mem_FreeTagged, {definition});
    vela::Store32(base, font + Font::record, 0);
    return;
  }
  // The fit check reads the counts in the file's order, so it must come before this swap. Both
  // calls come before the page load, which writes the page words into the definition.
  call(addr::FontDefinition_SwapFields, {definition});
  call(addr::FontDefinition_ClearPageSlots, {definition});
  const uint32_t pages = call(addr::UIPagedFont_LoadPages, {font, definition, name});
  // A definition with fewer textures than it counts is dropped. Pages already loaded stay counted
  // in the font object, where UIPagedFont_Destruct finds them.
  if (int32_t(pages) < int32_t(vela::Load8(base, definition + Definition::page_count))) {
    call(addr::Mem_FreeTagged, {definition});
    vela::Store32(base, font + Font::record, 0);
  } else {
    // From here the font owns the definition, and UIPagedFont_Destruct frees it.
    vela::Store32(base, font + Font::record, definition);
  }
}

// (font, definition, name) -> the number of pages loaded. One file holds the textures as a run of
// chunks; each usable one is kept in the font's page array and entered in the definition's page
// words. PagedFont_Load compares the answer with the definition's own count.
PPC_FUNC(UIPagedFont_LoadPages) {
  using namespace ui_fonts_detail;
  Caller call(ctx, base, addr::UIPagedFont_LoadPages);
  const StackFrame<0x50> frame(ctx, base, 2 * kNameBuffer + kChunkReader + 16);
  const uint32_t file_name = frame.Local(0);
  const uint32_t page_name = frame.Local(kNameBuffer);
  const uint32_t reader = frame.Local(2 * kNameBuffer);
  const uint32_t size_word = frame.Local(2 * kNameBuffer + kChunkReader);
  const uint32_t font = ctx.r3.u32;
  const uint32_t definition = ctx.r4.u32;
  const uint32_t name = ctx.r5.u32;
  const uint32_t length = FontTextLength(base, name);
  const uint32_t file_format = GA(kPageFileFormat), file_text = GA(kPageFileText);
  const uint32_t page_format = GA(kPageNameFormat);
  // The names are formed in fixed buffers: a name that would not fit them loads no page.
  if (length + FontTextLength(base, file_format) + FontTextLength(base, file_text) >= kNameBuffer ||
      length + FontTextLength(base, page_format) + kNumberRoom >= kNameBuffer) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::FormatString, {file_name, file_format, name, file_text});
  vela::Store32(base, size_word, 0);
  const uint32_t data = call(addr::File_LoadWhole, {file_name, size_word, 0});
  if (data == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  // The reader walks the loaded block, so the block is freed only after the loop.
  call(addr::ParseTexture, {reader, data, vela::Load32(base, size_word)});
  const uint32_t group = vela::Load32(base, GA(kPageGroupWord));
  vela::Store32(base, font + Font::page_count, 0);
  const uint32_t page_limit = vela::Load8(base, definition + Definition::page_count);
  for (;;) {
    const uint32_t word = call(addr::ChunkReader_PeekWord, {reader});
    if (word == 0) break;
    if (word != kPageChunk) {
      call(addr::ChunkReader_SkipBlock, {reader});
      continue;
    }
    // The running count is also the next page's index. It moves on only when a page is accepted,
    // so after a failed chunk the next page chunk is tried with the same number and the same slot.
    const uint32_t i = vela::Load32(base, font + Font::page_count);
    const uint32_t slot = font + Font::pages + 4 * i;
    call(addr::FormatString, {page_name, page_format, name, i});
    vela::Store32(base, slot, call(addr::ChunkReader_LoadChild, {reader, group, page_name}));
    // When the chunk yields no texture, one of the same name already in the group is used instead,
    // with its reference count raised for this further user.
    if (vela::Load32(base, slot) == 0 && group != 0) {
      const uint32_t shared = call(addr::Resource_FindChildByName, {group, page_name});
      if (shared != 0) {
        vela::Store32(base, shared + fonts::kResourceRefCount,
                      vela::Load32(base, shared + fonts::kResourceRefCount) + 1);
        vela::Store32(base, slot, shared);
      }
    }
    const uint32_t page = vela::Load32(base, slot);
    // The definition has room only for the page words it counts; a word written past them would
    // land on the data that follows.
    if (page != 0 && i < page_limit) {
      // The definition's word points 4 bytes into the page resource, while the font's array keeps
      // the resource's start.
      vela::Store32(base, definition + Definition::page_words + 4 * i, page + 4);
      vela::Store32(base, font + Font::page_count, i + 1);
      // The font's page array is full here. A definition that counts more than kMaxPages pages
      // therefore comes back short, and PagedFont_Load drops it.
      if (i == Font::kMaxPages - 1) break;
    }
  }
  call(addr::Mem_Free, {data});
  ctx.r3.u64 = vela::Load32(base, font + Font::page_count);
}

// Answers the font object whether or not the load succeeded; a record word of 0 tells that it
// failed.
PPC_FUNC(UIPagedFont_Construct) {
  using namespace ui_fonts_detail;
  Caller call(ctx, base, addr::UIPagedFont_Construct);
  const uint32_t font = ctx.r3.u32;
  vela::Store32(base, font, GA(fonts::UIPagedFontClass));
  call(addr::PagedFont_Load, {font, ctx.r4.u64, ctx.r5.u64});
  ctx.r3.u64 = font;
}

PPC_FUNC(UIPagedFont_Destruct) {
  using namespace ui_fonts_detail;
  Caller call(ctx, base, addr::UIPagedFont_Destruct);
  const uint32_t font = ctx.r3.u32;
  vela::Store32(base, font, GA(fonts::UIPagedFontClass));
  // The definition can go first because the loop below takes its pages from the font's own array,
  // not from the definition's page words.
  call(addr::Mem_FreeTagged, {vela::Load32(base, font + Font::record)});
  for (int32_t i = 0; i < vela::LoadS32(base, font + Font::page_count); ++i) {
    const uint32_t page = vela::Load32(base, font + Font::pages + 4 * uint32_t(i));
    const uint32_t parent = vela::Load32(base, page + fonts::kResourceParent);
    // The parent word points 4 bytes into the parent, so the 4 is taken off for the call. A word
    // of 0 or 4 would give no real parent, and the page is then left alone.
    if (parent != 0 && parent != 4) call(addr::Resource_RemoveChild, {parent - 4, page});
  }
  // The object is left as a plain base font; its own memory is not freed here.
  vela::Store32(base, font, GA(fonts::UIFontClass));
}

// (font, text, first, end, width out, height out, size in f1): measures the characters from first
// up to, not including, end. The range is copied so that it can be terminated without touching the
// caller's text. Either output may be 0 and is then skipped.
PPC_FUNC(UIPagedFont_MeasureText) {
  using namespace ui_fonts_detail;
  Caller call(ctx, base, addr::UIPagedFont_MeasureText);
  const StackFrame<0x50> frame(ctx, base, kMeasureBuffer + 16);
  const uint32_t copy = frame.Local(0);
  const uint32_t width_word = frame.Local(kMeasureBuffer);
  const uint32_t height_word = frame.Local(kMeasureBuffer + 4);
  const uint32_t font = ctx.r3.u32;
  const uint32_t text = ctx.r4.u32;
  const uint32_t first = ctx.r5.u32, end = ctx.r6.u32;
  const uint32_t width_out = ctx.r7.u32, height_out = ctx.r8.u32;
  const double scale = ctx.f1.f64;
  // The copy holds at most its buffer less the terminator; a longer text is measured up to there.
  uint32_t n = 0;
  for (; n < kMeasureBuffer - 1; ++n) {
    const uint8_t c = vela::Load8(base, text + first + n);
    vela::Store8(base, copy + n, c);
    if (c == 0) break;
  }
  vela::Store8(base, copy + n, 0);
  // With first 3 and end 8 the cut is 5, which keeps characters 3 to 7. An end before first wraps
  // to a huge unsigned value and cuts nothing, so the text is measured to its end or to the
  // buffer's limit.
  const uint32_t cut = end - first;
  if (cut < kMeasureBuffer) vela::Store8(base, copy + cut, 0);
  const uint32_t definition = vela::Load32(base, font + Font::record);
  call(addr::FontDefinition_Measure, {definition, copy, width_word, height_word});
  // The height is a signed byte: 0x20 reads as 32, 0xE0 as -32.
  const double size = double(int8_t(vela::Load8(base, definition + Definition::design_height)));
  if (width_out != 0) {
    const double w = double(float(double(vela::LoadS32(base, width_word))));
    // Scales from the definition's design height to the wanted size: a width of 48 at size 20 with
    // design height 32 gives 48 * 20 / 32 = 30. The multiplication comes first, each step in
    // single precision; another order could round differently.
    vela::StoreFloat(base, width_out, float(DivS(MulS(w, scale), size)));
  }
  if (height_out != 0) {
    const double h = double(float(double(vela::LoadS32(base, height_word))));
    vela::StoreFloat(base, height_out, float(DivS(MulS(h, scale), size)));
  }
}

PPC_FUNC(UIBitmapFont_Construct) {
  using namespace ui_fonts_detail;
  Caller call(ctx, base, addr::UIBitmapFont_Construct);
  const uint32_t font = ctx.r3.u32;
  const uint32_t path = ctx.r4.u32;
  const uint32_t passed = ctx.r5.u32;
  vela::Store32(base, font, GA(fonts::UIBitmapFontClass));
  const uint32_t record = call(addr::Mem_AllocTagged, {fonts::Bitmap::kSize, 0, 0, kBitmapRecordLine});
  // A failed allocation leaves the record 0, which UIBitmapFont_Destruct and UIBitmapFont_IsLoaded
  // both check for.
  vela::Store32(base, font + Font::record, record != 0 ? call(addr::BitmapFont_Construct, {record, path, passed}) : 0);
  ctx.r3.u64 = font;
}

PPC_FUNC(UIBitmapFont_Destruct) {
  using namespace ui_fonts_detail;
  Caller call(ctx, base, addr::UIBitmapFont_Destruct);
  const uint32_t font = ctx.r3.u32;
  vela::Store32(base, font, GA(fonts::UIBitmapFontClass));
  // A font whose record could not be made has nothing to release; the record is the object's own and goes
  // with it.
  const uint32_t record = vela::Load32(base, font + Font::record);
  if (record != 0) {
    call(addr::BitmapFont_Release, {record});
    call(addr::Mem_FreeTagged, {record});
    // Clearing the word keeps a second pass from releasing the record again.
    vela::Store32(base, font + Font::record, 0);
  }
  vela::Store32(base, font, GA(fonts::UIFontClass));
}

// Loaded means that the record, its texture and its glyph table are all there. The record is
// tested first, so nothing is read through a 0.
PPC_FUNC(UIBitmapFont_IsLoaded) {
  const uint32_t record = vela::Load32(base, ctx.r3.u32 + fonts::Font::record);
  ctx.r3.u64 = record != 0 && vela::Load32(base, record + fonts::Bitmap::texture) != 0 &&
               vela::Load32(base, record + fonts::Bitmap::glyph_table) != 0;
}

// Puts the record in place of the font object and jumps to BitmapFont_Load; the other arguments
// stay as the caller set them, and its result goes straight back.
PPC_FUNC(UIBitmapFont_Reload) {
  ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + fonts::Font::record);
  TailA(ctx, base, addr::BitmapFont_Load);
}

// The caller's third argument (r5) is dropped and those after it move down one place, with a 0
// added as the last.
PPC_FUNC(UIBitmapFont_Draw) {
  Caller call(ctx, base, addr::UIBitmapFont_Draw);
  const uint32_t record = vela::Load32(base, ctx.r3.u32 + fonts::Font::record);
  call.Tail(addr::BitmapFont_DrawString,
            {record, ctx.r4.u64, ctx.r6.u64, ctx.r7.u64, ctx.r8.u64, ctx.r9.u64, 0});
}

// The record's measuring writes unscaled sizes straight to the caller's outputs, which are then
// multiplied in place: 40 at scale 0.5 becomes 20. Unlike the paged font, no design height is
// divided out. The scale and output addresses are read first because the call may overwrite their
// registers.
PPC_FUNC(UIBitmapFont_MeasureText) {
  Caller call(ctx, base, addr::UIBitmapFont_MeasureText);
  const double scale = ctx.f1.f64;
  const uint32_t width_out = ctx.r7.u32, height_out = ctx.r8.u32;
  const uint32_t record = vela::Load32(base, ctx.r3.u32 + fonts::Font::record);
  call(addr::BitmapFont_MeasureText, {record, ctx.r4.u64, ctx.r5.u64, ctx.r6.u64, width_out, height_out});
  if (width_out != 0) vela::StoreFloat(base, width_out, float(MulS(vela::LoadFloat(base, width_out), scale)));
  if (height_out != 0) vela::StoreFloat(base, height_out, float(MulS(vela::LoadFloat(base, height_out), scale)));
}

// Answers in f1 the same signed byte that UIPagedFont_MeasureText divides by, so measuring at this
// size leaves widths and heights unscaled. The font's record must be set.
PPC_FUNC(PagedFont_GetDesignHeight) {
  const uint32_t definition = vela::Load32(base, ctx.r3.u32 + fonts::Font::record);
  ctx.f1.f64 = double(int8_t(vela::Load8(base, definition + fonts::Definition::design_height)));
}

// Answers 0 for every character.
uint32_t Font_TestChar(uint32_t) { return 0; }

// Draws the text of the font's record, first scaling the optional vector by the reciprocal of the
// size in f1. A vector of 0 skips the scaling and is passed on as 0.
void Kind0Font_DrawOffset(Caller& call, vela::PPCContext& ctx, uint8_t* base) {
  using namespace ui_fonts_detail;
  const uint32_t font = ctx.r3.u32, text = ctx.r4.u32, vector = ctx.r5.u32;
  const uint32_t a = ctx.r6.u32, b = ctx.r7.u32, c = ctx.r8.u32, d = ctx.r9.u32;
  if (vector != 0) {
    const float k = float(DivS(vela::LoadFloat(base, GA(kOne)), ctx.f1.f64));
    const Vec4 v = LoadVec(base, vector);
    const Vec4 offset = LoadVec(base, GA(kZeroVector));
    Vec4 out{};
    for (int lane = 0; lane < 4; ++lane) out.e[lane] = VectorMadd(k, v.e[lane], offset.e[lane]);
    // The result replaces the caller's own vector, all four lanes, so a caller that draws again
    // with the same vector must set it anew or it is scaled twice.
    StoreVec(base, vector, out);
  }
  call(addr::Font_DrawText, {vela::Load32(base, font + fonts::Font::record), text, a, b, c, d, vector});
}

}  // namespace guest
