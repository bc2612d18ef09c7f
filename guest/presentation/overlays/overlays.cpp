// The box overlay and the screen side bars: untextured coloured rectangles drawn with the quad builder.
// The box overlay shows, while the game's debug switch holds it on, a marker at each side's position and
// the four boxes each player keeps (three red, one blue), mirrored with the player's facing. The side bars
// mask what would show past the left and right edges of the screen area.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/presentation/overlays/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_overlays {

constexpr uint32_t kWorkRamWord = 0x83E09CC0u, kPlayer0 = 0x700, kPlayer1 = 0xB00;
constexpr uint32_t kFacing = 18, kSide = 0x381;
constexpr uint32_t kBoxes0 = 0x83BE5BACu, kBoxes1 = 0x83BE5BC0u;
constexpr uint32_t kSideY = 0x83B852D0u, kSideX = 0x83B852D8u;
constexpr uint32_t kScaleY = 0x83A21A58u, kScaleX = 0x83A21A5Cu, kScaleH = 0x83A21A60u, kScaleW = 0x83A21A64u;
constexpr uint32_t kShiftY = 0x83BE7C18u, kShiftX = 0x83BE7C1Cu;
constexpr uint32_t kMarkerSize = 0x82000AE0u;
constexpr uint32_t kMarkerColour = 0xFF0000FFu, kRed = 0x44FF0000u, kBlue = 0x440000FFu;

constexpr uint32_t kBarRightX = 0x83A21A68u, kBarWidth = 0x83A21A6Cu, kBarHeight = 0x83A21A70u;
constexpr uint32_t kBarOverhang = 0x83A21A74u, kBarColour = 0x83A21A78u;
constexpr uint32_t kWidescreen = 0x83C1A828u, kScreenOption = 0x83E37F68u, kFightScene = 0x83E09DB0u;
constexpr int32_t kFrontEndShift = 64;

double FloatAt(uint8_t* base, uint32_t address) { return double(vela::LoadFloat(base, GA(address))); }
int32_t WordAt(uint8_t* base, uint32_t address) { return int32_t(vela::Load32(base, GA(address))); }

void Quad(Caller& call, double x, double y, double w, double h, uint32_t colour) {
  call(addr::SpriteQuad_Build, {0, 0, 0, 0, colour}, {x, y, w, h});
}

// One player's boxes: three red, then the blue one, from the group's pointers in the order +0, +8, +4, +12.
void DrawPlayerBoxes(Caller& call, uint8_t* base, uint32_t player, uint32_t group) {
  Arc(base).SetA(1, player);
  for (const uint32_t at : {0u, 8u, 4u}) call(addr::BoxOverlay_DrawBox, {vela::Load32(base, GA(group + at)), kRed});
  call(addr::BoxOverlay_DrawBox, {vela::Load32(base, GA(group + 12)), kBlue});
}

}  // namespace presentation_overlays

// r3 box record, r4 colour; the player in A1. The box is centred on its offset from the side's position and
// mirrored with the player's facing.
PPC_FUNC(BoxOverlay_DrawBox) {
  namespace o = presentation_overlays;
  Caller call(ctx, base, addr::BoxOverlay_DrawBox);
  const uint32_t box = ctx.r3.u32, colour = ctx.r4.u32;
  const uint32_t player = Arc(base).A(1);
  const uint8_t side = vela::Load8(base, player + o::kSide);
  // A box pointer left empty, or a side byte that names no side, draws nothing.
  if (box == 0 || side > 1) return;
  const uint8_t facing = vela::Load8(base, player + o::kFacing);
  const double sx = (facing & 1) ? -1.0 : 1.0, sy = (facing & 2) ? -1.0 : 1.0;
  const auto byte = [&](uint32_t i) { return int8_t(vela::Load8(base, box + i)); };

  const int32_t w = TruncToS32(MulS(MulS(double(byte(2)), o::FloatAt(base, o::kScaleW)), sx));
  const int32_t h = TruncToS32(MulS(MulS(double(byte(3)), o::FloatAt(base, o::kScaleH)), sy));
  const uint8_t alt = vela::Load8(base, box + 5);
  const int32_t vx = (alt & 0x80) ? -int32_t(alt) : int32_t(byte(0));
  const double side_x = double(float(o::WordAt(base, o::kSideX + 4 * side)));
  const double side_y = double(float(o::WordAt(base, o::kSideY + 4 * side)));

  double x = AddS(MulS(MulS(double(vx), o::FloatAt(base, o::kScaleX)), sx), MulS(sx, o::FloatAt(base, o::kShiftX)));
  x = SubS(AddS(x, side_x), double(float(w / 2)));
  double y = AddS(MulS(MulS(double(byte(1)), o::FloatAt(base, o::kScaleY)), sy), MulS(sy, o::FloatAt(base, o::kShiftY)));
  y = SubS(AddS(y, side_y), double(float(h / 2)));
  o::Quad(call, double(float(TruncToS32(x))), double(float(TruncToS32(y))), double(float(w)), double(float(h)),
          colour);
}

PPC_FUNC(BoxOverlay_Draw) {
  namespace o = presentation_overlays;
  Caller call(ctx, base, addr::BoxOverlay_Draw);
  if (vela::Load32(base, GA(o::kBoxes0)) == 0) return;
  const double size = o::FloatAt(base, o::kMarkerSize);
  for (uint32_t side = 0; side < 2; ++side) {
    o::Quad(call, double(float(o::WordAt(base, o::kSideX + 4 * side))),
            double(float(o::WordAt(base, o::kSideY + 4 * side))), size, size, o::kMarkerColour);
  }
  const uint32_t work_ram = vela::Load32(base, GA(o::kWorkRamWord));
  o::DrawPlayerBoxes(call, base, work_ram + o::kPlayer0, o::kBoxes0);
  o::DrawPlayerBoxes(call, base, work_ram + o::kPlayer1, o::kBoxes1);
}

// Two bars just outside the left and right edges of the screen area, over its height and an overhang above
// and below; one front-end state moves them 64 units further out.
PPC_FUNC(ScreenSideBars_Draw) {
  namespace o = presentation_overlays;
  Caller call(ctx, base, addr::ScreenSideBars_Draw);
  int32_t shift = 0;
  if (vela::Load8(base, GA(o::kWidescreen)) != 0 && vela::Load32(base, GA(o::kScreenOption)) != 0 &&
      vela::Load8(base, GA(o::kFightScene)) == 0) {
    shift = o::kFrontEndShift;
  }
  const int32_t w = o::WordAt(base, o::kBarWidth), overhang = o::WordAt(base, o::kBarOverhang);
  const int32_t height = o::WordAt(base, o::kBarHeight);
  const uint32_t colour = vela::Load32(base, GA(o::kBarColour));
  const double y = double(float(WrapNeg(overhang)));
  const double h = double(float(WrapAdd(WrapMul(2, overhang), height)));
  o::Quad(call, double(float(WrapAdd(o::WordAt(base, o::kBarRightX), shift))), y, double(float(w)), h, colour);
  o::Quad(call, double(float(WrapSub(WrapNeg(w), shift))), y, double(float(w)), h, colour);
}

}  // namespace guest
