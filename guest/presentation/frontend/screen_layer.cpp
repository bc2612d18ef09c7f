// The front-end screens' layer quads: the two borders beside the game area, the backdrop picture, the
// vertically scrolling backdrop and the large picture of a side's fighter. Each binds one texture, takes four
// textured vertices from the frame arena and draws them as one triangle strip.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/frontend/frontend.h"
#include "guest/presentation/frontend/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_frontend {

constexpr uint32_t kGameAreaRect = 0x83BE951Cu;
constexpr uint32_t kBackdropPicture = 0x83BE5AB0u, kLeftBorder = 0x83BE5AB4u, kRightBorder = 0x83BE5AB8u;
constexpr uint32_t kScrollingBackdrop = 0x83BE5ABCu;
constexpr uint32_t kBorderInUseRight = 0x83BE7C00u, kBorderInUseLeft = 0x83BE7C04u;
constexpr uint32_t kScrollOffset = 0x83BE7C08u, kScrollSpeed = 0x83A21A48u, kScrollMargin = 0x83A21A4Cu;
constexpr uint32_t kSelectSideWord[2] = {0x83CD62F8u, 0x83CD6394u};
constexpr uint32_t kSidePictureTop[2] = {0x83BE5BDCu, 0x83BE5BE4u};

constexpr uint32_t kTexLow = 0x82000AA0u, kTexHigh = 0x82000A30u, kBorderWidth = 0x82000AD0u;
constexpr uint32_t kScrollFactor = 0x82000AD4u;
constexpr uint32_t kPictureLeft[2] = {0x82000AC4u, 0x82000AA4u}, kPictureTop = 0x82000AC0u;
constexpr uint32_t kAtTopLeft[2] = {0x82000ACCu, 0x82000AC8u};
constexpr uint32_t kPictureScaleX = 0x82000AB8u, kPictureScaleY = 0x82000AB0u;  // doubles
constexpr uint32_t kPictureBottom = 0x82000AA8u;                                 // double

constexpr uint32_t kVertexBytes = 24, kQuadBytes = 4 * kVertexBytes, kTriangleStrip = 6;

// Offsets of the draws' return addresses from their routines' starts. The widescreen presentation's hook on
// the textured draw tells these draws apart by their return address, so each keeps the one of its own call
// site (in either image: the routines move whole).
constexpr uint32_t kLeftBorderSite = 0x21C, kRightBorderSite = 0x3EC;
constexpr uint32_t kScrollingSite = 0x29C, kPictureSite = 0x1BC;
constexpr uint32_t kFighterPictureSite[2] = {0x2D4, 0x584}, kAtTopSite[2] = {0x33C, 0x654};

double RectField(const uint8_t* base, uint32_t n) { return double(vela::LoadFloat(base, GA(kGameAreaRect) + 4 * n)); }

struct Edges {
  double left, right, top, bottom;
};

// One strip quad of this layer, in the order the routines build it: bound texture and vertices first, then
// the corners, the texture coordinates, the colour and the draw.
class LayerQuad {
 public:
  // Binds the art record's descriptor and takes the four vertices from the frame arena.
  LayerQuad(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t art, uint32_t scratch)
      : call_(call), ctx_(ctx), base_(base), scratch_(scratch) {
    descriptor_ = call(addr::SubObjectAt4, {art});
    call(addr::Render_BindTexture0, {descriptor_});
    vertices_ = call(addr::FrameArena_AllocB, {kQuadBytes});
    call(addr::FrameArena_Bump, {kQuadBytes});
  }
  uint32_t descriptor() const { return descriptor_; }

  // Corners 0 to 3: top left, top right, bottom left, bottom right, each set into the local vector first and
  // copied from there.
  void Corners(const Edges& e) {
    const double z = F(base_, kVertexZ);
    const double xy[4][2] = {{e.left, e.top}, {e.right, e.top}, {e.left, e.bottom}, {e.right, e.bottom}};
    for (uint32_t i = 0; i < 4; ++i) {
      call_(addr::Vec3Set, {scratch_}, {xy[i][0], xy[i][1], z});
      call_(addr::Vec3Copy, {Vertex(i), scratch_});
    }
  }
  // u runs from low to high, left to right; v is `top` along the top edge and `bottom` along the bottom one.
  void TexCoords(double low, double high, double top, double bottom) {
    const double uv[4][2] = {{low, top}, {high, top}, {low, bottom}, {high, bottom}};
    for (uint32_t i = 0; i < 4; ++i) call_(addr::Vertex_SetTexCoord, {Vertex(i)}, {uv[i][0], uv[i][1]});
  }
  // Opaque white on all four, then the draw, whose return address is `site` bytes past the routine's start.
  void Draw(uint32_t site) {
    for (uint32_t i = 0; i < 4; ++i) call_(addr::Vertex_SetColor, {Vertex(i), kWhite});
    ctx_.r3.u64 = kTriangleStrip;
    ctx_.r4.u64 = 4;
    ctx_.r5.u64 = vertices_;
    vela::Call(ctx_, base_, GACode(addr::Render_DrawTexturedPrimitives), CodeAddressInImage(call_.self()) + site);
  }

 private:
  uint32_t Vertex(uint32_t i) const { return vertices_ + kVertexBytes * i; }

  Caller& call_;
  vela::PPCContext& ctx_;
  uint8_t* base_;
  uint32_t scratch_, descriptor_ = 0, vertices_ = 0;
};

// A quad with the plain texture coordinates: u low to high, v high along the top and low along the bottom.
void DrawPlainQuad(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t art, uint32_t scratch,
                   const Edges& e, uint32_t site) {
  LayerQuad quad(call, ctx, base, art, scratch);
  quad.Corners(e);
  const double low = F(base, kTexLow), high = F(base, kTexHigh);
  quad.TexCoords(low, high, high, low);
  quad.Draw(site);
}

// The large fighter picture of a side, from `left` and `top` and sized from its texture; at the fixed place
// the bottom edge is measured from the fixed bottom constant, otherwise from the top.
void DrawFighterPicture(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t scratch, uint32_t art,
                        double left, double top, bool fixed_place, uint32_t site) {
  LayerQuad quad(call, ctx, base, art, scratch);
  const double w = double(call(addr::TextureDesc_GetWidth, {quad.descriptor()}) & 0xFFFFu);
  const double h = double(call(addr::TextureDesc_GetHeight, {quad.descriptor()}) & 0xFFFFu);
  const double right = double(float(left + w * D(base, kPictureScaleX)));
  const double from = fixed_place ? D(base, kPictureBottom) : top;
  const double bottom = double(float(from + h * D(base, kPictureScaleY)));
  quad.Corners({left, right, top, bottom});
  const double low = F(base, kTexLow), high = F(base, kTexHigh);
  quad.TexCoords(low, high, high, low);
  quad.Draw(site);
}

// The scrolling backdrop's offset after one more step, as stored.
double AdvanceScroll(uint8_t* base) {
  double speed = F(base, kScrollSpeed);
  if ((Word(base, kSelectSideWord[0]) | Word(base, kSelectSideWord[1])) != 0) {
    speed = MulS(speed, F(base, kScrollFactor));
  }
  const uint32_t offset_at = GA(kScrollOffset);
  const double high = F(base, kTexHigh);
  double offset = AddS(double(vela::LoadFloat(base, offset_at)), speed);
  vela::StoreFloat(base, offset_at, float(offset));
  if (offset > high) {
    offset = SubS(offset, high);
    vela::StoreFloat(base, offset_at, float(offset));
  }
  return offset;
}

// The picture of a side's fighter: the entry of the picture table, or 0 when the side has no fighter (or an
// id past the table).
uint32_t FighterPicture(const uint8_t* base, int side) {
  return Entry(base, kFighterPictureTable, SideFighter(base, side));
}

}  // namespace presentation_frontend

// The two borders left and right of the game area, on the character-select and versus screens.
PPC_FUNC(ScreenBorders_Draw) {
  using namespace presentation_frontend;
  const int32_t mode = SWord(base, kScreenModeWord);
  if (mode != 2 && mode != 9) return;
  Caller call(ctx, base, addr::ScreenBorders_Draw);
  StackFrame<0x60> frame(ctx, base, 16);
  vela::Store32(base, GA(kBorderInUseLeft), Word(base, kLeftBorder));
  vela::Store32(base, GA(kBorderInUseRight), Word(base, kRightBorder));
  const double x1 = RectField(base, 0), y1 = RectField(base, 1), x2 = RectField(base, 2), y2 = RectField(base, 3);
  const double width = F(base, kBorderWidth);
  if (const uint32_t left = Word(base, kBorderInUseLeft); left != 0) {
    DrawPlainQuad(call, ctx, base, left, frame.Local(0), {x1 - width, x1, y1, y2}, kLeftBorderSite);
  }
  if (const uint32_t right = Word(base, kBorderInUseRight); right != 0) {
    DrawPlainQuad(call, ctx, base, right, frame.Local(0), {x2, x2 + width, y1, y2}, kRightBorderSite);
  }
}

// The backdrop picture over the game area.
PPC_FUNC(Backdrop_DrawPicture) {
  using namespace presentation_frontend;
  const uint32_t art = Word(base, kBackdropPicture);
  if (art == 0) return;
  Caller call(ctx, base, addr::Backdrop_DrawPicture);
  StackFrame<0x60> frame(ctx, base, 16);
  DrawPlainQuad(call, ctx, base, art, frame.Local(0),
                {RectField(base, 0), RectField(base, 2), RectField(base, 1), RectField(base, 3)}, kPictureSite);
}

// The scrolling backdrop over the game area widened on both sides: the texture repeats, and its vertical
// offset moves by one speed step per call (a scaled step while a select side is busy), wrapping once past
// the high texture coordinate. Without its art the offset still moves, and nothing is drawn.
PPC_FUNC(Backdrop_DrawScrolling) {
  using namespace presentation_frontend;
  Caller call(ctx, base, addr::Backdrop_DrawScrolling);
  StackFrame<0x60> frame(ctx, base, 16);
  call(addr::Render_SetTextureAddressMode0, {0, 0});
  const uint32_t art = Word(base, kScrollingBackdrop);
  if (art == 0) {
    AdvanceScroll(base);
    return;
  }
  LayerQuad quad(call, ctx, base, art, frame.Local(0));
  const double margin = F(base, kScrollMargin);
  quad.Corners({RectField(base, 0) - margin, RectField(base, 2) + margin, RectField(base, 1), RectField(base, 3)});
  const double offset = AdvanceScroll(base);
  quad.TexCoords(F(base, kTexLow), F(base, kTexHigh), AddS(offset, F(base, kTexHigh)), offset);
  quad.Draw(kScrollingSite);
}

// r3 = side (0: side 0, any other value side 1): the large picture of the side's fighter at its fixed place.
PPC_FUNC(FighterPicture_Draw) {
  using namespace presentation_frontend;
  const int side = ctx.r3.u32 == 0 ? 0 : 1;
  const uint32_t art = FighterPicture(base, side);
  if (art == 0) return;
  Caller call(ctx, base, addr::FighterPicture_Draw);
  StackFrame<0x60> frame(ctx, base, 16);
  DrawFighterPicture(call, ctx, base, frame.Local(0), art, F(base, kPictureLeft[side]), F(base, kPictureTop), true,
                     kFighterPictureSite[side]);
}

// r3 = side, as above: the same picture with its top edge at the side's picture top (0: none).
PPC_FUNC(FighterPicture_DrawAtTop) {
  using namespace presentation_frontend;
  const int side = ctx.r3.u32 == 0 ? 0 : 1;
  const uint32_t art = FighterPicture(base, side);
  if (art == 0) return;
  const int16_t top = int16_t(vela::Load16(base, GA(kSidePictureTop[side])));
  if (top == 0) return;
  Caller call(ctx, base, addr::FighterPicture_DrawAtTop);
  StackFrame<0x60> frame(ctx, base, 16);
  DrawFighterPicture(call, ctx, base, frame.Local(0), art, F(base, kAtTopLeft[side]), double(top), false,
                     kAtTopSite[side]);
}

}  // namespace guest
