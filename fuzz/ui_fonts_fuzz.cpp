// The UI fonts' readers of the game's font files on any bytes: the bitmap font's descriptor (read through
// the font load, then its text expanded and measured and the font released), the paged font's definition file
// (kept or dropped by the load), the paged font's page file walk (its chunk words from the input), and the
// paged font's drawing of a markup text (the string tables' text with its control bytes).
// Every block ends against an inaccessible page, so a read or write outside what a reader was given stops the
// run. Properties: the glyph blocks hold the glyph count's records and the 256-entry table; an expanded text
// holds at most 1,023 characters and its terminator; a kept definition holds its header, page words, glyphs
// and kerning pairs, and a dropped one is given back; the page walk counts at most the definition's pages and
// 64, with every counted slot holding a page; the markup drawing measures and draws only inside its text, takes
// colours only inside the colour array, and leaves the text as it found it; every block is given back.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/guest_space.h"
#include "guest/core/image.h"
#include "guest/ui_scripts/fonts/fonts.h"
#include "guest/ui_scripts/fonts/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace ui_fonts_fuzz {

namespace fz = ::pugil::fuzz;
namespace addr = ::guest::addr;
namespace fo = ::guest::fonts;

constexpr uint32_t kHeapBase = 0x40000000u, kHeapSpan = 0x08000000u;
constexpr uint32_t kScratch = 0x83F00000u;  // the path, the texture record, the group
constexpr uint32_t kPath = kScratch, kTexture = kScratch + 0x100, kGroup = kScratch + 0x400;
constexpr uint32_t kCodesBytes = 2048;

fz::GuardedHeap g_heap(kHeapBase, kHeapSpan);
const uint8_t* g_input = nullptr;
size_t g_input_size = 0;
uint32_t g_file_block = 0;
// The page walk's chunk words and where it stands.
size_t g_word = 0;
uint32_t g_pages_made = 0;
// The markup drawing's text and colour blocks.
uint32_t g_text = 0, g_text_size = 0, g_colours = 0, g_colour_count = 0;
constexpr uint32_t kDrawStandIn = 0x82F00020u;
constexpr uint32_t kMarkupFont = kScratch + 0x800, kMarkupDefinition = kScratch + 0x900, kFontEntry = kScratch + 0xA00;

uint32_t InputWord(size_t at) {
  uint32_t w = 0;
  for (size_t i = 0; i < 4; ++i) w = (w << 8) | (at + i < g_input_size ? g_input[at + i] : 0);
  return w;
}

// The formatted print: the format's first argument text, as the names only need to be texts.
PPC_FUNC(FormatStandIn) {
  const std::string text = fz::TextInside(base, ctx.r5.u32, ctx.r5.u32, 0x1000);
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r3.u32, text.size() + 1));
  for (size_t i = 0; i <= text.size(); ++i) vela::Store8(base, ctx.r3.u32 + uint32_t(i), uint8_t(text.c_str()[i]));
}
PPC_FUNC(Nothing) {}
PPC_FUNC(Take) { ctx.r3.u64 = ctx.r3.u32 < 0x01000000u ? g_heap.Alloc(ctx.r3.u32 == 0 ? 1 : ctx.r3.u32) : 0; }
PPC_FUNC(Give) { FUZZ_CHECK(ctx.r3.u32 == 0 || g_heap.Free(ctx.r3.u32)); }
PPC_FUNC(TextureStandIn) { ctx.r3.u64 = kTexture; }
// A file record {+4 data, +8 size, +12 position} over a block holding the input.
PPC_FUNC(OpenStandIn) {
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r3.u32, 16));
  vela::Store32(base, ctx.r3.u32 + 4, g_file_block);
  vela::Store32(base, ctx.r3.u32 + 8, uint32_t(g_input_size));
  vela::Store32(base, ctx.r3.u32 + 12, 0);
  ctx.r3.u64 = 1;
}
PPC_FUNC(ReadStandIn) {
  const uint32_t file = ctx.r3.u32, size = vela::Load32(base, file + 8), position = vela::Load32(base, file + 12);
  const uint32_t left = position < size ? size - position : 0;
  const uint32_t elements = std::min(ctx.r5.u32, left / ctx.r6.u32), bytes = elements * ctx.r6.u32;
  if (bytes != 0) {
    FUZZ_CHECK(g_heap.BlockHolding(ctx.r4.u32, bytes) != 0);
    vela::GuestCopy(base, ctx.r4.u32, vela::Load32(base, file + 4) + position, bytes);
  }
  vela::Store32(base, file + 12, position + bytes);
  ctx.r3.u64 = elements;
}
// The definition's services check that the block holds what they touch.
PPC_FUNC(SwapStandIn) {
  const uint32_t d = ctx.r3.u32;
  const uint16_t glyphs = __builtin_bswap16(vela::Load16(base, d + 8)), pairs = __builtin_bswap16(vela::Load16(base, d + 10));
  const uint64_t need = 140 + 4u * vela::Load8(base, d + 3) + 16u * glyphs + 6u * pairs;
  FUZZ_CHECK(g_heap.BlockHolding(d, need) == d);
}
PPC_FUNC(ClearSlotsStandIn) {
  const uint32_t d = ctx.r3.u32;
  FUZZ_CHECK(g_heap.BlockHolding(d, 140 + 4u * vela::Load8(base, d + 3)) == d);
}
// The page loader answers the definition's page count or one fewer, by the input's last byte.
PPC_FUNC(PagesStandIn) {
  const uint32_t pages = vela::Load8(base, ctx.r4.u32 + 3);
  ctx.r3.u64 = (g_input[g_input_size - 1] & 1) && pages != 0 ? pages - 1 : pages;
}
// A whole-file read of the input into a block of its own.
PPC_FUNC(LoadWholeStandIn) {
  const uint32_t block = g_heap.Alloc(uint32_t(g_input_size));
  FUZZ_CHECK(block != 0);
  for (size_t i = 0; i < g_input_size; ++i) vela::Store8(base, block + uint32_t(i), g_input[i]);
  if (ctx.r4.u32 != 0) vela::Store32(base, ctx.r4.u32, uint32_t(g_input_size));
  ctx.r3.u64 = block;
}
// The chunk reader over the input's words: 0 at the end.
PPC_FUNC(PeekStandIn) { ctx.r3.u64 = g_word + 4 <= g_input_size ? (InputWord(g_word) & 7) : 0; }
PPC_FUNC(SkipStandIn) { g_word += 4; }
PPC_FUNC(ChildStandIn) {
  const bool made = (InputWord(g_word) & 8) != 0;
  g_word += 4;
  ctx.r3.u64 = made ? kTexture + 0x10 * (++g_pages_made % 8) : 0;
}
PPC_FUNC(FindChildStandIn) { ctx.r3.u64 = (InputWord(g_word) & 16) ? kTexture + 0x80 : 0; }

PPC_FUNC(MarkupMeasure) {
  const std::string text = fz::TextInside(base, ctx.r4.u32, ctx.r4.u32 == 0x82005318u ? 0x82005318u : g_text,
                                          ctx.r4.u32 == 0x82005318u ? 0x100 : g_text_size);
  FUZZ_CHECK(fz::OnFuzzStack(ctx.r5.u32, 4) && fz::OnFuzzStack(ctx.r6.u32, 4));
  vela::Store32(base, ctx.r5.u32, uint32_t(7 * text.size()));
  vela::Store32(base, ctx.r6.u32, 9);
}
PPC_FUNC(MarkupDraw) {
  fz::TextInside(base, ctx.r4.u32, g_text, g_text_size);
  FUZZ_CHECK(ctx.r6.s32 >= 1);
  FUZZ_CHECK(g_heap.BlockHolding(ctx.r5.u32, 4ull * ctx.r6.u32) == g_colours);
  FUZZ_CHECK(ctx.r5.u32 >= g_colours && ctx.r5.u32 + 4ull * ctx.r6.u32 <= g_colours + 4ull * g_colour_count);
}
PPC_FUNC(LookupStandIn) { ctx.r3.u64 = (ctx.r4.u32 & 1) ? kFontEntry : 0; }

void Prepare(uint8_t* base) {
  for (const uint32_t page : {0x82000000u, 0x82004000u, 0x82005000u, 0x8200D000u, 0x8200E000u, 0x82025000u,
                              0x82028000u, 0x8202A000u, 0x83E5E000u, 0x847FA000u, 0x8480B000u, 0x8484B000u}) {
    fz::OpenGuest(page, fz::kGuestPage);
  }
  fz::OpenGuest(kScratch, fz::kGuestPage);
  fz::InstallRoutines(guest::routine_lists::ui_scripts_fonts);
  vela::StoreFloat(base, 0x82000A30u, 1.0f);
  vela::Store32(base, 0x83E5EF7Cu, kGroup);
  for (const auto& [at, text] : {std::pair{0x8202AFECu, "%s"}, std::pair{0x8202AFE4u, ".f"},
                                 std::pair{0x82028F04u, "%s"}, std::pair{0x82028EFCu, "%s"},
                                 std::pair{0x82028F2Cu, "_p"}, std::pair{0x82028F20u, "%s"},
                                 std::pair{kPath, "fonts/menu"}}) {
    for (size_t i = 0; i <= std::strlen(text); ++i) vela::Store8(base, at + uint32_t(i), uint8_t(text[i]));
  }
  fz::Place({{addr::FormatString, &FormatStandIn}, {addr::Texture_LoadNamed, &TextureStandIn},
             {addr::File_Open, &OpenStandIn}, {addr::File_Close, &Nothing}, {addr::MemStream_Read, &ReadStandIn},
             {addr::FileAccessLog_WritePath, &Nothing}, {addr::EngineAlloc_Thunk, &Take}, {addr::Mem_Free, &Give},
             {addr::Mem_FreeTagged, &Give}, {addr::Mem_AllocTagged, &Take}, {addr::Mem_Alloc, &Take},
             {addr::Resource_Destroy, &Nothing}, {addr::FontDefinition_SwapFields, &SwapStandIn},
             {addr::FontDefinition_ClearPageSlots, &ClearSlotsStandIn},
             {addr::File_LoadWhole, &LoadWholeStandIn}, {addr::ParseTexture, &Nothing},
             {addr::ChunkReader_PeekWord, &PeekStandIn}, {addr::ChunkReader_SkipBlock, &SkipStandIn},
             {addr::ChunkReader_LoadChild, &ChildStandIn}, {addr::Resource_FindChildByName, &FindChildStandIn},
             {addr::UIFont_Lookup, &LookupStandIn}, {addr::DebugLogPrintA, &Nothing},
             {addr::DebugLogChannelPrint, &Nothing}, {kDrawStandIn, &MarkupDraw}});
  // The markup drawing's fonts: the UI root's font owner answers a second font for odd ids.
  vela::Store8(base, 0x82028EF9u, 0x0A);
  vela::Store8(base, 0x82028EFAu, 0x06);
  vela::Store32(base, 0x8200DB80u, 0xFFFFFFFFu);
  vela::Store8(base, 0x82005318u, 'M');
  vela::Store32(base, 0x847FAF4Cu, kScratch + 0xB00);
  vela::Store32(base, kScratch + 0xB00 + 136, kScratch + 0xC00);
  vela::Store32(base, kScratch + 0xC00 + 52, kScratch + 0xD00);
  vela::Store32(base, kFontEntry, kMarkupFont + 0x40);
  vela::Store32(base, kMarkupFont + 0x40 + 8, kMarkupDefinition + 0x40);
  vela::Store8(base, kMarkupDefinition + 0x40 + 2, 0xF3);
  vela::Store32(base, kMarkupFont + 8, kMarkupDefinition);
  vela::Store8(base, kMarkupDefinition + 2, 24);
}

void Markup(uint8_t* base) {
  fz::Place(addr::FontFile_MeasureText, &MarkupMeasure);
  g_text_size = uint32_t(g_input_size) + 1;
  g_text = g_heap.Alloc(g_text_size);
  for (size_t i = 0; i < g_input_size; ++i) vela::Store8(base, g_text + uint32_t(i), g_input[i]);
  g_colour_count = g_input[0] % 64;
  g_colours = g_heap.Alloc(4 * (g_colour_count + 1));
  vela::PPCContext ctx{};
  ctx.r1.u64 = fz::kFuzzStackPointer;
  ctx.lr = fz::kFuzzReturn;
  ctx.r3.u64 = kMarkupFont;
  ctx.r4.u64 = g_text;
  ctx.r5.u64 = g_input_size > 1 ? g_input[1] : 0;
  ctx.r6.u64 = g_colours;
  ctx.r7.u64 = g_colour_count;
  ctx.r8.u64 = g_input_size > 2 ? g_input[2] % 4 : 0;
  ctx.r9.u64 = g_input_size > 3 ? g_input[3] % 4 : 0;
  ctx.f1.f64 = 1.0;
  guest::Caller call(ctx, base, addr::UIPagedFont_MeasureText);
  FUZZ_CHECK(guest::PagedFont_DrawMarkup(call, ctx, base, kDrawStandIn) == 0x8484BC10u);
  FUZZ_CHECK(ctx.r1.u64 == fz::kFuzzStackPointer);
  for (size_t i = 0; i < g_input_size; ++i) FUZZ_CHECK(vela::Load8(base, g_text + uint32_t(i)) == g_input[i]);
  FUZZ_CHECK(vela::Load32(base, kMarkupFont + 8) == kMarkupDefinition);
  FUZZ_CHECK(g_heap.Free(g_text));
  FUZZ_CHECK(g_heap.Free(g_colours));
}

vela::PPCContext Args(std::initializer_list<uint64_t> ints) {
  vela::PPCContext ctx{};
  int r = 3;
  for (const uint64_t v : ints) ctx.gpr(r++).u64 = v;
  return ctx;
}

void BitmapDescriptor(uint8_t* base) {
  g_file_block = g_heap.Alloc(uint32_t(g_input_size));
  for (size_t i = 0; i < g_input_size; ++i) vela::Store8(base, g_file_block + uint32_t(i), g_input[i]);
  const uint32_t record = g_heap.Alloc(fo::Bitmap::kSize);
  vela::Store32(base, kTexture + fo::kResourceRefCount, 2);
  vela::PPCContext ctx = Args({record, kPath});
  fz::CallGuest(ctx, addr::BitmapFont_Construct);
  const uint32_t count = vela::Load32(base, record + fo::Bitmap::glyph_count);
  const uint32_t glyphs = vela::Load32(base, record + fo::Bitmap::glyphs);
  const uint32_t table = vela::Load32(base, record + fo::Bitmap::glyph_table);
  if (glyphs != 0) FUZZ_CHECK(g_heap.BlockHolding(glyphs, uint64_t(count) * 12) == glyphs);
  if (table != 0) FUZZ_CHECK(g_heap.BlockHolding(table, 512) == table);
  // The file's bytes as a text, expanded and measured with the font (a loaded one, or one without glyphs).
  const uint32_t text = g_heap.Alloc(uint32_t(g_input_size) + 1);
  for (size_t i = 0; i < g_input_size; ++i) vela::Store8(base, text + uint32_t(i), g_input[i]);
  const uint32_t codes = g_heap.Alloc(kCodesBytes);
  ctx = Args({record, codes, text});
  fz::CallGuest(ctx, addr::TextNarrow_ToWide);
  uint32_t n = 0;
  while (vela::Load16(base, codes + 2 * n) != 0) ++n;
  FUZZ_CHECK(n <= fo::kMaxWideCharacters);
  if (table != 0 && glyphs != 0) {
    const uint32_t outs = g_heap.Alloc(8);
    const uint32_t first = g_input_size > 1 ? g_input[1] % 8 : 0;
    ctx = Args({record, codes, first, n, outs, outs + 4});
    fz::CallGuest(ctx, addr::Font_MeasureText);
    FUZZ_CHECK(g_heap.Free(outs));
  }
  ctx = Args({record});
  fz::CallGuest(ctx, addr::BitmapFont_Release);
  for (const uint32_t block : {codes, text, record, g_file_block}) FUZZ_CHECK(g_heap.Free(block));
}

void PagedDefinition(uint8_t* base) {
  fz::Place(addr::UIPagedFont_LoadPages, &PagesStandIn);
  const uint32_t font = g_heap.Alloc(fo::Font::kPagedSize);
  vela::PPCContext ctx = Args({font, kPath});
  fz::CallGuest(ctx, addr::PagedFont_Load);
  const uint32_t definition = vela::Load32(base, font + fo::Font::record);
  if (definition != 0) {
    FUZZ_CHECK(g_heap.Live() == 2);
    FUZZ_CHECK(g_heap.Free(definition));
  }
  FUZZ_CHECK(g_heap.Free(font));
}

void PageWalk(uint8_t* base) {
  fz::Place(addr::UIPagedFont_LoadPages, &guest::UIPagedFont_LoadPages);
  g_word = 1;
  g_pages_made = 0;
  const uint32_t pages = g_input[0];
  const uint32_t font = g_heap.Alloc(fo::Font::kPagedSize);
  const uint32_t definition = g_heap.Alloc(fo::Definition::page_words + 4 * pages);
  vela::Store8(base, definition + fo::Definition::page_count, uint8_t(pages));
  vela::Store32(base, kTexture + 0x80 + fo::kResourceRefCount, 1);
  vela::PPCContext ctx = Args({font, definition, kPath});
  fz::CallGuest(ctx, addr::UIPagedFont_LoadPages);
  const uint32_t counted = ctx.r3.u32;
  FUZZ_CHECK(counted == vela::Load32(base, font + fo::Font::page_count));
  FUZZ_CHECK(counted <= pages && counted <= fo::Font::kMaxPages);
  for (uint32_t i = 0; i < counted; ++i) {
    const uint32_t page = vela::Load32(base, font + fo::Font::pages + 4 * i);
    FUZZ_CHECK(page != 0);
    FUZZ_CHECK(vela::Load32(base, definition + fo::Definition::page_words + 4 * i) == page + 4);
  }
  FUZZ_CHECK(g_heap.Free(definition));
  FUZZ_CHECK(g_heap.Free(font));
}

}  // namespace ui_fonts_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace uf = ui_fonts_fuzz;
  uint8_t* base = pugil::fuzz::PreparedGuest(&uf::Prepare);
  if (size < 2 || size > 0x10000) return 0;
  uf::g_input = data + 1;
  uf::g_input_size = size - 1;
  switch (data[0] % 4) {
    case 0: uf::BitmapDescriptor(base); break;
    case 1: uf::PagedDefinition(base); break;
    case 2: uf::PageWalk(base); break;
    default: uf::Markup(base); break;
  }
  FUZZ_CHECK(uf::g_heap.Live() == 0);
  uf::g_heap.Reset();
  return 0;
}
