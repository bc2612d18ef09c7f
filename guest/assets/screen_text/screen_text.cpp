// The engine's screen text layer: the mapping from pixels to screen units for the display, the start-up and
// per-frame steps around the glyph queue (draw it, give its items back, reset the frame words, choose the
// font), the textured pass that draws one list of queued glyphs as quads straight into the frame arena (at
// most 32 to a draw), a single glyph drawn at once with the font's border and a scale, the kerning lookup of
// a glyph pair, the font list's append, and the render state put back after text.
//
// A glyph whose page number is past its font's page list is not drawn (no page address to bind).
#include <cstdint>

#include "guest/assets/glyph_quads.h"
#include "guest/assets/screen_text/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace screen_text_detail {

// The engine's instances and frame words.
constexpr uint32_t kMapping = 0x83E5EE2Cu, kQueue = 0x83E5EE44u;
constexpr uint32_t kFontChoice = 0x83E5EE18u, kWord1C = 0x83E5EE1Cu, kWord20 = 0x83E5EE20u;
constexpr uint32_t kWord24 = 0x83E5EE24u, kWord28 = 0x83E5EE28u;
constexpr uint32_t kQueueLists = 1, kQueueItems = 8192;

// Game constants.
constexpr uint32_t kOne = 0x82000A30u, kMinusOne = 0x82000A2Cu, kZero = 0x82000AA0u, kHalf = 0x82000AD8u;

// ScreenMapping, GlyphQueue, GlyphList, GlyphItem.
constexpr uint32_t kWidth = 0, kHeight = 4, kScaleX = 8, kScaleY = 12, kOffsetX = 16, kOffsetY = 20;
constexpr uint32_t kListCount = 0, kListTable = 4, kFreeHead = 12;
// The link word holds the address of the list's last item. Because kItemNext is 0, that is also
// the address of the item's next word, and GlyphQueue_Recycle stores straight through it.
constexpr uint32_t kListSize = 12, kListPage = 0, kListFirst = 4, kListLink = 8;
constexpr uint32_t kItemNext = 0, kItemColour = 4, kItemW = 8, kItemH = 10, kItemX = 12, kItemY = 14;
constexpr uint32_t kItemTexX = 16, kItemTexY = 18;

// Font and Glyph.
constexpr uint32_t kFontPages = 3, kFontBorder = 4, kFontGlyphs = 8, kFontPageList = 140, kGlyphSize = 16;
constexpr uint32_t kGlyphCode = 0, kGlyphTexX = 2, kGlyphTexY = 4, kGlyphKerning = 6, kGlyphDX = 10;
constexpr uint32_t kGlyphDY = 11, kGlyphW = 12, kGlyphH = 13, kGlyphPage = 14, kGlyphFlags = 15;
// The two masks test the glyph's flag byte. A kerning pair is 6 bytes: first code, second code and
// a signed adjustment, each a halfword.
constexpr uint32_t kHasPairs = 2, kMaySecond = 1, kPairSize = 6;

// Vertices of the quad passes.
constexpr uint32_t kVertexSize = 24, kChunkVertices = 128, kChunkBytes = kChunkVertices * kVertexSize;

using glyph_quads::SwapRedBlue;
float LoadF(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, address); }
// A value as a single-precision register holds it.
double AsSingle(double v) { return double(float(v)); }

// Held as doubles, like the registers the values come from, and narrowed to float only in
// WriteVertex. Depth and colour are passed separately because a quad's four corners share them.
struct Vertex {
  double x, y;
  double u, v;
};

void WriteVertex(uint8_t* base, uint32_t at, const Vertex& v, float z, uint32_t colour) {
  vela::StoreFloat(base, at + 0, float(v.x));
  vela::StoreFloat(base, at + 4, float(v.y));
  vela::StoreFloat(base, at + 8, z);
  vela::Store32(base, at + 12, colour);
  vela::StoreFloat(base, at + 16, float(v.u));
  vela::StoreFloat(base, at + 20, float(v.v));
}

// A quad in the order (left, top), (left, bottom), (right, bottom), (right, top).
void WriteQuad(uint8_t* base, uint32_t at, double x0, double y0, double x1, double y1, double u0, double v0,
               double u1, double v1, float z, uint32_t colour) {
  WriteVertex(base, at, {x0, y0, u0, v0}, z, colour);
  WriteVertex(base, at + kVertexSize, {x0, y1, u0, v1}, z, colour);
  WriteVertex(base, at + 2 * kVertexSize, {x1, y1, u1, v1}, z, colour);
  WriteVertex(base, at + 3 * kVertexSize, {x1, y0, u1, v0}, z, colour);
}

// The vertices written so far in the chunk go into the arena and are drawn.
void DrawChunk(uint8_t* base, Caller& call, uint32_t chunk, uint32_t vertices) {
  // The arena moves on by the bytes filled, not by the whole chunk: three quads are 12 vertices,
  // so 288 of the 3072 bytes.
  glyph_quads::AdvanceFrameArena(base, vertices * kVertexSize);
  call(addr::Render_DrawTexturedQuads, {vertices / 4, chunk});
}

// The per-frame words the screen text starts each frame with.
void ResetFrameWords(uint8_t* base) {
  // kWord1C and kFontChoice are left alone here; only ScreenText_Init sets those two to all ones.
  vela::Store32(base, GA(kWord28), 0);
  vela::Store32(base, GA(kWord24), 0);
  vela::Store32(base, GA(kWord20), 0xFFFFFFFFu);
}

}  // namespace screen_text_detail

// Turns a view rectangle, given in fractions of half the display, into a pixel size and a
// pixel-to-screen scale and offset. With mode words 1280 and 720, edges of -1 and 1, and constants
// holding 1 and -1, the size is 1280 by 720, the x scale 1/640 and the offsets -1 and 1, so pixel
// x 320 maps to -0.5.
PPC_FUNC(ScreenMapping_Compute) {
  using namespace screen_text_detail;
  Caller call(ctx, base, addr::ScreenMapping_Compute);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t m = ctx.r3.u32;
  const double left = ctx.f1.f64, top = ctx.f2.f64, right = ctx.f3.f64, bottom = ctx.f4.f64;
  // The halves are divisors below, so both mode words must be at least 2. An odd word loses its
  // half pixel in the shift.
  const int32_t hw = int32_t(call(addr::Display_GetModeWordA)) >> 1;
  const int32_t hh = int32_t(call(addr::Display_GetModeWordB)) >> 1;
  const double fw = AsSingle(double(hw)), fh = AsSingle(double(hh));
  vela::StoreFloat(base, m + kScaleX, float(DivS(LoadF(base, GA(kOne)), fw)));
  vela::StoreFloat(base, m + kScaleY, float(DivS(LoadF(base, GA(kMinusOne)), fh)));
  // The edges are cut to whole pixels first and the offsets are then made from the cut values, so
  // the origin falls on a pixel. With a half width of 427, a left edge of -0.9 gives -384.3, cut
  // to -384, and an offset of -384/427.
  const int32_t xl = TruncToS32(MulS(fw, left)), xr = TruncToS32(MulS(fw, right));
  const int32_t yb = TruncToS32(MulS(fh, bottom)), yt = TruncToS32(MulS(fh, top));
  vela::Store32(base, m + kWidth, uint32_t(WrapSub(xr, xl)));
  // Top minus bottom, since screen y grows upwards while the negative y scale lets pixel rows
  // count downwards from the top.
  vela::Store32(base, m + kHeight, uint32_t(WrapSub(yt, yb)));
  vela::StoreFloat(base, m + kOffsetX, float(DivS(AsSingle(double(xl)), fw)));
  vela::StoreFloat(base, m + kOffsetY, float(DivS(AsSingle(double(yt)), fh)));
}

PPC_FUNC(ScreenMapping_ComputeFull) {
  using namespace screen_text_detail;
  Caller call(ctx, base, addr::ScreenMapping_ComputeFull);
  StackFrame<0x50> frame(ctx, base, 16);
  const uint32_t m = ctx.r3.u32;
  // The extents come back through guest addresses, so the four floats need slots in the guest
  // stack frame rather than host variables.
  const uint32_t left = frame.Local(0), top = frame.Local(4), right = frame.Local(8), bottom = frame.Local(12);
  call(addr::Display_GetViewExtents, {left, top, right, bottom});
  call(addr::ScreenMapping_Compute, {m},
       {double(LoadF(base, left)), double(LoadF(base, top)), double(LoadF(base, right)), double(LoadF(base, bottom))});
}

PPC_FUNC(ScreenText_Init) {
  using namespace screen_text_detail;
  Caller call(ctx, base, addr::ScreenText_Init);
  StackFrame<0x50> frame(ctx, base);
  call(addr::GlyphQueue_Init, {GA(kQueue), kQueueLists, kQueueItems});
  call(addr::ScreenMapping_ComputeFull, {GA(kMapping)});
  vela::Store32(base, GA(kWord28), 0);
  vela::Store32(base, GA(kWord24), 0);
  for (const uint32_t word : {kWord20, kWord1C, kFontChoice}) vela::Store32(base, GA(word), 0xFFFFFFFFu);
  call(addr::ScreenText_SelectFont);
}

// The mapping is computed afresh so that the draw uses the current display mode. Recycling must
// follow the draw because it empties the lists, and the font is selected only after the frame
// words are reset, as in ScreenText_Init.
PPC_FUNC(ScreenText_Frame) {
  using namespace screen_text_detail;
  Caller call(ctx, base, addr::ScreenText_Frame);
  StackFrame<0x50> frame(ctx, base);
  call(addr::ScreenMapping_ComputeFull, {GA(kMapping)});
  call(addr::GlyphQueue_Draw, {GA(kQueue), GA(kMapping)});
  call(addr::GlyphQueue_Recycle, {GA(kQueue)});
  ResetFrameWords(base);
  call(addr::ScreenText_SelectFont);
}

// Splices each list onto the free chain without walking its items. With free items F, G and a list
// A, B, C, the chain becomes A, B, C, F, G. A count of zero or less does nothing.
PPC_FUNC(GlyphQueue_Recycle) {
  using namespace screen_text_detail;
  const uint32_t q = ctx.r3.u32;
  const int32_t count = vela::LoadS32(base, q + kListCount);
  const uint32_t table = vela::Load32(base, q + kListTable);
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t list = table + kListSize * uint32_t(i);
    const uint32_t first = vela::Load32(base, list + kListFirst);
    // An empty list has a zero link word, so going on would store to guest address 0.
    if (first == 0) continue;
    // The whole list goes back at once: its last item links to the old free head.
    vela::Store32(base, vela::Load32(base, list + kListLink), vela::Load32(base, q + kFreeHead));
    vela::Store32(base, q + kFreeHead, first);
    // Both words are cleared so that the list no longer refers to items now on the free chain. Its
    // page word stays as it was.
    vela::Store32(base, list + kListLink, 0);
    vela::Store32(base, list + kListFirst, 0);
  }
}

PPC_FUNC(GlyphQueue_DrawTextured) {
  using namespace screen_text_detail;
  Caller call(ctx, base, addr::GlyphQueue_DrawTextured);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t q = ctx.r3.u32, m = ctx.r4.u32, index = ctx.r5.u32;
  const uint32_t list = vela::Load32(base, q + kListTable) + kListSize * index;
  const double sx = LoadF(base, m + kScaleX), sy = LoadF(base, m + kScaleY);
  const double ox = LoadF(base, m + kOffsetX), oy = LoadF(base, m + kOffsetY);
  const uint32_t page = vela::Load32(base, list + kListPage);
  const double one = LoadF(base, GA(kOne));
  // The page's first halfword scales u and its second scales v, so iw, despite its name, goes with
  // the vertical coordinate.
  const double iw = DivS(one, double(vela::Load16(base, page + 2))), iu = DivS(one, double(vela::Load16(base, page)));
  const float z = LoadF(base, GA(kZero));

  call(addr::Render_BindTexture0, {page});
  // The chunk is taken before the list is looked at. For an empty list nothing is drawn and the
  // arena is not advanced.
  uint32_t chunk = call(addr::FrameArena_AllocB, {kChunkBytes});
  uint32_t n = 0;
  for (uint32_t item = vela::Load32(base, list + kListFirst); item != 0; item = vela::Load32(base, item + kItemNext)) {
    const uint32_t colour = SwapRedBlue(vela::Load32(base, item + kItemColour));
    const int32_t w = vela::LoadS16(base, item + kItemW), h = vela::LoadS16(base, item + kItemH);
    const int32_t x = vela::LoadS16(base, item + kItemX), y = vela::LoadS16(base, item + kItemY);
    const int32_t tx = vela::LoadS16(base, item + kItemTexX), ty = vela::LoadS16(base, item + kItemTexY);
    // Size is added in whole pixels before the mapping. With x 100, w 20, scale 1/640 and offset
    // -1, the edges are -0.84375 and -0.8125.
    const double x0 = MaddS(double(x), sx, ox), x1 = MaddS(double(x + w), sx, ox);
    const double y0 = MaddS(double(y), sy, oy), y1 = MaddS(double(y + h), sy, oy);
    const double u0 = MulS(double(tx), iu), v0 = MulS(double(ty), iw);
    // The far edge is the last texel plus one. With tx 16, w 20 and a page 256 wide, u runs from
    // 16/256 to 36/256.
    const double u1 = MulS(AddS(double(tx + w - 1), one), iu), v1 = MulS(AddS(double(ty + h - 1), one), iw);
    WriteQuad(base, chunk + kVertexSize * n, x0, y0, x1, y1, u0, v0, u1, v1, z, colour);
    const uint32_t before = n;
    n += 4;
    // True once the 32nd quad is written (before is 124). Drawing at that point means the next
    // quad always has room, and a list of exactly 32 items leaves n at 0, so the final draw is
    // skipped.
    if (before >= kChunkVertices - 4) {
      DrawChunk(base, call, chunk, n);
      chunk = call(addr::FrameArena_AllocB, {kChunkBytes});
      n = 0;
    }
  }
  if (n > 0) DrawChunk(base, call, chunk, n);
}

// The position is used as given, without a ScreenMapping, and the two scales do not resize the
// quad: they only convert the border into texels. The colour arrives in r9 because the four float
// arguments use up the places of r5 to r8.
PPC_FUNC(Font_DrawGlyph) {
  using namespace screen_text_detail;
  Caller call(ctx, base, addr::Font_DrawGlyph);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t font = ctx.r3.u32, glyph = ctx.r4.u32, colour = SwapRedBlue(ctx.r9.u32);
  const double x = AsSingle(ctx.f1.f64), y = AsSingle(ctx.f2.f64);
  const double hscale = AsSingle(ctx.f3.f64), vscale = AsSingle(ctx.f4.f64);
  const uint32_t page_number = vela::Load8(base, glyph + kGlyphPage);
  if (page_number >= vela::Load8(base, font + kFontPages)) return;
  const uint32_t page = vela::Load32(base, font + kFontPageList + 4 * page_number);
  const double one = LoadF(base, GA(kOne));
  const float z = LoadF(base, GA(kZero));
  const double b = MulS(double(vela::Load8(base, font + kFontBorder)), LoadF(base, GA(kHalf)));
  const int32_t dx = vela::LoadS8(base, glyph + kGlyphDX), dy = vela::LoadS8(base, glyph + kGlyphDY);
  const int32_t w = vela::LoadS8(base, glyph + kGlyphW), h = vela::LoadS8(base, glyph + kGlyphH);
  const int32_t tx = vela::Load16(base, glyph + kGlyphTexX), ty = vela::Load16(base, glyph + kGlyphTexY);
  // The border widens the quad on both sides. With x 100, dx -1, w 10 and b 2, it runs from 97 to
  // 111.
  const double x0 = SubS(AddS(x, double(dx)), b), x1 = AddS(x, AddS(double(dx + w), b));
  const double y0 = SubS(AddS(y, double(dy)), b), y1 = AddS(y, AddS(double(dy + h), b));
  const double iw = DivS(one, double(vela::Load16(base, page))), ih = DivS(one, double(vela::Load16(base, page + 2)));
  // The texture rectangle grows by the border divided by the scale, so a border of 2 at scale 2
  // covers one texel. Both scales must be nonzero.
  const double bu = DivS(b, hscale), bv = DivS(b, vscale);
  const double s0 = MulS(SubS(double(tx), bu), iw), s1 = MulS(AddS(double(tx + w), bu), iw);
  const double t0 = MulS(SubS(double(ty), bv), ih), t1 = MulS(AddS(double(ty + h), bv), ih);
  call(addr::Render_BindTexture0, {page});
  // Exactly one quad, 96 bytes, is requested, and no AdvanceFrameArena follows as it does for a
  // chunk.
  const uint32_t vertices = call(addr::FrameArena_Alloc, {4 * kVertexSize});
  WriteQuad(base, vertices, x0, y0, x1, y1, s0, t0, s1, t1, z, colour);
  call(addr::Render_DrawTexturedQuads, {1, vertices});
}

PPC_FUNC(Font_GetKerning) {
  using namespace screen_text_detail;
  const uint32_t font = ctx.r3.u32, first = ctx.r4.u32, second = ctx.r5.u32;
  // Zero is the answer for every exit without a match. The arguments are read first because r3 is
  // both the font and the result.
  ctx.r3.u64 = 0;
  if ((vela::Load8(base, first + kGlyphFlags) & kHasPairs) == 0) return;
  if ((vela::Load8(base, second + kGlyphFlags) & kMaySecond) == 0) return;
  // The pair table follows the header, the page list and the glyph records: with 2 pages and 100
  // glyphs it starts at 140 + 8 + 1600 = 1748.
  const uint32_t pairs = font + kFontPageList + 4 * uint32_t(vela::Load8(base, font + kFontPages)) +
                         kGlyphSize * uint32_t(vela::Load16(base, font + kFontGlyphs));
  const uint16_t code = vela::Load16(base, first + kGlyphCode), wanted = vela::Load16(base, second + kGlyphCode);
  // The glyph holds the index of its first pair. The scan has no count, so a run ends only at a
  // pair with a different first code.
  for (uint32_t pair = pairs + kPairSize * uint32_t(vela::Load16(base, first + kGlyphKerning));
       vela::Load16(base, pair) == code; pair += kPairSize) {
    const uint16_t other = vela::Load16(base, pair + 2);
    // Pairs of one first code must be in ascending order of second code; this early exit would
    // miss matches otherwise.
    if (other > wanted) return;
    if (other == wanted) {
      ctx.r3.u64 = uint64_t(int64_t(vela::LoadS16(base, pair + 4)));
      return;
    }
  }
}

// Appends a 12-byte node to a list that keeps its head at +0 and tail at +4, with the next link at
// node +8, and returns the node. Its first 8 bytes are not written here. If allocation fails, the
// list is unchanged and the result is 0.
PPC_FUNC(FontList_AppendNode) {
  Caller call(ctx, base, addr::FontList_AppendNode);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t list = ctx.r3.u32;
  const uint32_t node = call(addr::Console_malloc, {12});
  if (node == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t last = vela::Load32(base, list + 4);
  // The head decides whether the list is empty; the tail word is followed only when there is a
  // head.
  if (vela::Load32(base, list) != 0)
    vela::Store32(base, last + 8, node);
  else
    vela::Store32(base, list, node);
  vela::Store32(base, node + 8, 0);
  vela::Store32(base, list + 4, node);
  ctx.r3.u64 = node;
}

PPC_FUNC(ScreenText_RestoreStates) {
  Caller call(ctx, base, addr::ScreenText_RestoreStates);
  StackFrame<0x50> frame(ctx, base);
  call(addr::Render_SetTextureFilter0, {1, 1});
  call(addr::Render_EnableAlphaTest);
  call(addr::Render_SetCullDefault);
}

}  // namespace guest
