// One sprite record of the frame's HD sprite list drawn as one textured quad, scaled from the arcade
// program's pixels to the screen: the online side rule and the screen-state rule may hide it, arcade-style
// images mirror by their frame word and move by their origin, three images draw under a view at unit scale,
// fighter sprites anchor their HD effect, the quad takes a colour by its image and, for the length of the
// draw, the palette of the player's colour. A fighter in the shadow layer is drawn as its soft shadow.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/hd_sprites/sprite_colour.h"
#include "guest/presentation/quads/vertex_calls.h"
#include "guest/presentation/sprites/routines.h"
#include "guest/presentation/sprites/sprite_draw.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_sprites {

constexpr uint32_t kOnlineGate = 0x83A3876Eu, kNetLocalSide = 0x847D3A18u;
constexpr uint32_t kScreenOption = 0x83E37F68u, kFightSceneFlag = 0x83E09DB0u, kWidthDivisor = 0x83A21350u;
constexpr uint32_t kDepthCounter = 0x83BE5B8Cu, kScreenState = 0x480;
constexpr uint32_t kOnlineMiddle = 0x82000CD8u, kScaleX = 0x82000B28u, kOffset = 0x82000AE8u;
constexpr uint32_t kCounterStep = 0x82000E1Cu, kScreenWidth = 0x82000EA0u;
constexpr uint32_t kFarPlane = 0x82000E98u;

bool InRange(uint16_t image, uint16_t first, uint16_t last) { return image >= first && image <= last; }

// Step 2: while an online match runs, image classes 0x07 and 0x0F show only on their own player's half of
// the screen, and each side's marker only to its own player.
bool HiddenOnline(Caller& call, uint8_t* base, const Sprite& s) {
  if (vela::Load8(base, GA(kOnlineGate)) == 0 || call(addr::NetMatch_IsRunning) == 0) return false;
  const int32_t side = int32_t(vela::Load32(base, GA(kNetLocalSide)));
  if (((s.image >> 8) & 0xF7) == 0x07) {
    const bool left = s.x < Constant(base, kOnlineMiddle);
    if (left ? side != 0 : side != 1) return true;
  }
  if (side != 0 && s.image == 0x3361) return true;
  return side != 1 && s.image == 0x335A;
}

// Step 3: two image ranges show only in the screen states that use them.
bool HiddenByScreenState(uint8_t* base, const Sprite& s) {
  const uint16_t state = vela::Load16(base, WorkRam(base) + kScreenState);
  if (state != 8 && InRange(s.image, 0x6001, 0x600F)) return true;
  return state != 3 && InRange(s.image, 0x6041, 0x604F);
}

// Step 4: arcade-style images mirror by bits 5 and 6 of their frame word and move by their origin.
void MirrorArcadeStyle(uint8_t* base, Sprite& s) {
  if (s.image >= 0xC000 || s.image == 0x3361) return;
  s.mirror_x = (s.frame_word & 0x0020) != 0;
  s.mirror_y = (s.frame_word & 0x0040) != 0;
  if (s.image == 0x338E) {
    if (s.mirror_x) s.x = SubS(s.x, double(vela::Load16(base, s.frame + kFrameWidth) >> 1));
    if (s.mirror_y) s.y = SubS(s.y, double(vela::Load16(base, s.frame + kFrameHeight) >> 1));
  } else if (s.mirror_y) {
    s.y = SubS(s.y, double(int16_t(vela::Load16(base, s.frame + kFrameOriginY))));
  } else if (s.mirror_x) {
    s.x = SubS(s.x, double(int16_t(vela::Load16(base, s.frame + kFrameOriginX))));
  }
}

bool UnitScaleView(uint8_t* base, const Sprite& s) {
  return (s.image == 0x0118 || s.image == 0x0128 || s.image == 0x0138) &&
         vela::Load32(base, GA(kScreenOption)) != 0 && vela::Load8(base, GA(kFightSceneFlag)) != 0;
}

// Step 5: the scene's view formula with both of its scales at the unit.
void SetUnitScaleView(Caller& call, uint8_t* base) {
  const double w = Constant(base, kScreenWidth), h = Constant(base, kScreenHeight);
  const double g = double(vela::LoadFloat(base, GA(kWidthDivisor)));
  const double unit = Constant(base, kUnit), k = Constant(base, kCentring), scale = unit;
  const double x_off = MulS(MulS(SubS(unit, scale), w), k), y_off = MulS(MulS(SubS(unit, scale), h), k);
  const double wide = DivS(w, g);
  const double m = DivS(SubS(wide, w), Constant(base, kHalf));
  call.FloatsOnly(addr::Render_SetOrthoProjection,
                  {MaddS(-scale, m, x_off), MaddS(scale, SubS(wide, m), x_off), y_off, MaddS(h, scale, y_off), unit,
        Constant(base, kFarPlane)});
}

}  // namespace presentation_sprites

// r3 = a sprite record. Draws it (or its shadow), may start or move the fighter's HD effect, and leaves the
// texture descriptor's palette word as it found it.
PPC_FUNC(Sprite_Draw) {
  using namespace presentation_sprites;
  using presentation_vertices::PutTextured;
  Caller call(ctx, base, addr::Sprite_Draw);
  StackFrame<0x60> frame(ctx, base, 2 * kCornerBytes + 16 + 16);
  Sprite s{};
  s.record = ctx.r3.u32;
  s.corners = frame.Local(0);
  s.shadow = frame.Local(kCornerBytes);
  s.temp = frame.Local(2 * kCornerBytes);
  s.anchor = frame.Local(2 * kCornerBytes + 16);

  // Step 1: the record, its frame and its texture.
  s.frame = vela::Load32(base, s.record + kRecordFrame);
  s.descriptor = vela::Load32(base, s.record + kRecordTexture);
  s.image = vela::Load16(base, s.record + kRecordImage);
  s.frame_word = vela::Load16(base, s.record + kRecordFrameWord);
  s.layer = vela::Load16(base, s.record + kRecordLayer);
  s.x = double(int16_t(vela::Load16(base, s.record + kRecordX)));
  s.y = double(int16_t(vela::Load16(base, s.record + kRecordY)));
  s.w = double(vela::Load16(base, s.frame + kFrameWidth));
  s.h = double(vela::Load16(base, s.frame + kFrameHeight));
  const uint32_t d = s.descriptor;
  const double u_max = DivS(double(vela::Load16(base, d)), double(vela::Load16(base, d + 4)));
  const double v_max = DivS(double(vela::Load16(base, d + 2)), double(vela::Load16(base, d + 6)));
  s.mirror_x = (s.frame_word & 0x8000) != 0;
  s.mirror_y = false;

  if (HiddenOnline(call, base, s) || HiddenByScreenState(base, s)) return;
  MirrorArcadeStyle(base, s);
  const bool unit_view = UnitScaleView(base, s);
  if (unit_view) SetUnitScaleView(call, base);
  FeedEffects(call, base, s);

  // Step 7: to the screen.
  const double sx = Constant(base, kScaleX), sy = Constant(base, kHalf), off = Constant(base, kOffset);
  s.x = MaddS(s.x, sx, off);
  s.y = MaddS(s.y, sy, off);
  s.w = MulS(s.w, sx);
  s.h = MulS(s.h, sy);

  // Step 8: later sprites of a layer pass lie deeper.
  const uint32_t counter_at = GA(kDepthCounter);
  const double counter = AddS(FloatAt(base, counter_at), Constant(base, kCounterStep));
  vela::StoreFloat(base, counter_at, float(counter));
  const double z = MaddS(double(WrapSub(8, int32_t(s.layer))), Constant(base, kLayerDepth), counter);

  // Step 9: the corner array and the colour.
  const double uv_base = Constant(base, kBase);
  const double u_left = s.mirror_x ? u_max : uv_base, u_right = s.mirror_x ? uv_base : u_max;
  const double v_top = s.mirror_y ? v_max : uv_base, v_bottom = s.mirror_y ? uv_base : v_max;
  const double x1 = AddS(s.x, s.w), y1 = AddS(s.y, s.h);
  const uint32_t colour = presentation_hd_sprites::SpriteQuadColour(base, s.record);
  const double corners[4][4] = {
      {s.x, s.y, u_left, v_top}, {s.x, y1, u_left, v_bottom}, {x1, s.y, u_right, v_top}, {x1, y1, u_right, v_bottom}};
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t c = s.corners + kCornerSize * i;
    vela::StoreFloat(base, c + kCornerX, float(corners[i][0]));
    vela::StoreFloat(base, c + kCornerY, float(corners[i][1]));
    vela::StoreFloat(base, c + kCornerZ, float(z));
    vela::StoreFloat(base, c + kCornerU, float(corners[i][2]));
    vela::StoreFloat(base, c + kCornerV, float(corners[i][3]));
    vela::Store32(base, c + kCornerColour, colour);
  }

  // Step 10: the palette lent for this draw, and the texture bound.
  const uint32_t palette_at = d + kDescriptorPalette;
  const uint32_t saved_palette = presentation_hd_sprites::LendSpritePalette(call, base, s.record);
  call(addr::Render_BindTexture0, {d});

  // Step 11: a fighter in the shadow layer is its shadow only.
  if (s.layer == kShadowLayer && (s.image == 0xDEAD || IsFighterImage(s.image))) {
    DrawShadow(call, base, s);
    if (s.image == 0xDEAD && saved_palette != 0) vela::Store32(base, palette_at, saved_palette);
    return;
  }

  // Step 12: the quad, with the screen's y axis pointing up.
  const double screen_h = Constant(base, kScreenHeight);
  const uint32_t block = presentation_vertices::TakeArena(call, kCornerBytes);
  for (uint32_t i = 0; i < 4; ++i) {
    const uint32_t c = s.corners + kCornerSize * i;
    PutTextured(call, block + kCornerSize * i, s.temp, FloatAt(base, c + kCornerX),
                SubS(screen_h, FloatAt(base, c + kCornerY)), FloatAt(base, c + kCornerZ), FloatAt(base, c + kCornerU),
                FloatAt(base, c + kCornerV), vela::Load32(base, c + kCornerColour));
  }
  call(addr::Render_SetTextureFilter0, {1, 1});
  call(addr::Render_DrawTexturedPrimitives, {presentation_vertices::kTriangleStrip, 4, block});
  if (UnitScaleView(base, s)) call.FloatsOnly(addr::FightAreaView_Setup, {Constant(base, kScreenWidth), screen_h});
  if (saved_palette != 0) vela::Store32(base, palette_at, saved_palette);
}

}  // namespace guest
