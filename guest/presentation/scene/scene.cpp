// The fight scene: once per displayed frame, the front-end art or the fight view, the arcade screen image
// drawn from the eight priority lists, the eight layers of the HD sprite list, the overlays, the borders and
// the black mask around the game area. Also the screen position setting and the portrait pose reset.
#include <cstdint>

#include "guest/core/guest_values.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/scene/fight_scene.h"
#include "guest/presentation/scene/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_scene {

// Guest addresses of the game's globals. Byte, Word and Constant take them as they stand; the
// direct loads and stores below pass them through GA first.
constexpr uint32_t kScreenArtEnabled = 0x83A2127Fu, kFightSceneFlag = 0x83E09DB0u;
constexpr uint32_t kUiSceneViewWord = 0x83E380F4u, kGameUiScene = 0x83E37FD8u;
constexpr uint32_t kWorkRamWord = 0x83CD52DCu, kWorkRamViewByte = 0x2E;
constexpr uint32_t kHdSpriteSwitch = 0x83A2127Eu, kScreenLayoutFlag = 0x83A2127Du;
constexpr uint32_t kFlatTintSwitch = 0x83BE58E2u, kFlatTintGate = 0x83BE58E3u;
constexpr uint32_t kBoxOverlayFlag = 0x83BE5B9Au, kZoomImageIndex = 0x83A21304u;
constexpr uint32_t kGameModeByte = 0x83CA294Fu, kCycleMarkerFlag = 0x83C19C29u;
constexpr uint32_t kBorderGate = 0x83E37F80u, kFrameMaskFlag = 0x83BE8F40u;
constexpr uint32_t kMainViewPtr = 0x8480BC90u, kGameAreaRect = 0x83BE951Cu;
constexpr uint32_t kSpriteDepthCounter = 0x83BE5B8Cu;

constexpr uint32_t kViewBlend = 0x82000E1Cu, kViewScale = 0x82000C3Cu;
constexpr uint32_t kScreenWidth = 0x82000EA0u, kScreenHeight = 0x82000E9Cu;
constexpr uint32_t kOuterLeft = 0x82001820u, kOuterTop = 0x8200181Cu, kOuterRight = 0x82001818u;
constexpr uint32_t kOuterBottom = 0x82001814u, kVertexZ = 0x82000AA0u;

// A record counts as free when its 16-bit word at +8 is 0. The list is read as packed from the
// front, so the first free record marks its end.
constexpr uint32_t kSpriteList = 0x83B85320u, kSpriteRecords = 6000, kSpriteRecordSize = 32;
constexpr uint32_t kImageWord = 8, kLayerWord = 20;
constexpr uint32_t kMaskVertices = 10, kVertexSize = 16, kOpaqueBlack = 0xFF000000u;

using guest_values::Byte;
using guest_values::Constant;
using guest_values::Word;

// Neither the fight UI scene's view word nor the work-RAM view byte asks for the view-stack block.
bool NoViewBlock(uint8_t* base) {
  // The work-RAM word holds an address, and the view byte lies 0x2E bytes past it. It is read only
  // when the scene's view word is 0.
  return Word(base, kUiSceneViewWord) == 0 &&
         vela::Load8(base, Word(base, kWorkRamWord) + kWorkRamViewByte) == 0;
}

// Push and pop must stay paired on the main view pointer, and the fight area view is set up only
// after the pop, ready for what DrawFightScene draws next.
void DrawViewBlock(Caller& call, uint8_t* base) {
  call(addr::RenderViewStack_Push, {Word(base, kMainViewPtr)});
  call.FloatsOnly(addr::Engine_UpdateView, {Constant(base, kViewBlend), Constant(base, kViewScale)});
  call(addr::UI_RenderFrame, {GA(kGameUiScene)});
  call(addr::ParticleBatch_Reset, {GA(kGameUiScene)});
  call(addr::RenderViewStack_Pop, {Word(base, kMainViewPtr)});
  call.FloatsOnly(addr::FightAreaView_Setup, {Constant(base, kScreenWidth), Constant(base, kScreenHeight)});
}

// The band between the outer screen rectangle and the game area, as one strip of ten black vertices.
void DrawMask(Caller& call, uint8_t* base, uint32_t vertices) {
  // The rectangle is four floats, left, top, right, bottom, as ScreenPosition_Apply stores them.
  const uint32_t rect = GA(kGameAreaRect);
  const float l = vela::LoadFloat(base, rect), t = vela::LoadFloat(base, rect + 4);
  const float r = vela::LoadFloat(base, rect + 8), b = vela::LoadFloat(base, rect + 12);
  const float ol = float(Constant(base, kOuterLeft)), ot = float(Constant(base, kOuterTop));
  const float orr = float(Constant(base, kOuterRight)), ob = float(Constant(base, kOuterBottom));
  // Outer and inner corners alternate, so each side is two triangles: vertices 0 to 3 make the
  // top, 2 to 5 the right, 4 to 7 the bottom, 6 to 9 the left. The second and ninth vertices sit
  // on the outer left edge at the game area's top, because the top band already covers that
  // corner; changing the order would break the ring.
  const float corners[kMaskVertices][2] = {{ol, ot}, {ol, t},  {orr, ot}, {r, t},  {orr, ob},
                                           {r, b},   {ol, ob}, {l, b},    {ol, t}, {l, t}};
  const float z = float(Constant(base, kVertexZ));
  for (uint32_t i = 0; i < kMaskVertices; ++i) {
    // Each vertex is x, y, z and a colour word, so the ten fill 160 bytes of the caller's stack.
    const uint32_t v = vertices + kVertexSize * i;
    vela::StoreFloat(base, v, corners[i][0]);
    vela::StoreFloat(base, v + 4, corners[i][1]);
    vela::StoreFloat(base, v + 8, z);
    vela::Store32(base, v + 12, kOpaqueBlack);
  }
  call(addr::ArcadeSvc_DrawColouredStrip, {vertices, kMaskVertices, 0});
}

void DrawFightScene(Caller& call, uint8_t* base, uint32_t vertices, ScreenDrawGate gate) {
  bool borders = true;
  // Both flags are read once, so a routine called below cannot change the path halfway through the
  // frame. The view block test, in contrast, is made afresh before the front layers.
  const bool art = Byte(base, kScreenArtEnabled) != 0;
  const bool fight = Byte(base, kFightSceneFlag) != 0;
  if (art) {
    if (!fight) {
      call(addr::ScreenBackdrop_Draw);
      call(addr::ScreenArt_Draw);
    } else if (NoViewBlock(base)) {
      call(addr::StageLayers_DrawBackground);
    } else {
      DrawViewBlock(call, base);
      // With the view block drawn, borders and mask appear only if the border gate byte is set.
      borders = false;
    }
  }
  call(addr::ArcadeScreen_Clear);
  for (uint32_t list = 0; list < 8; ++list) call(addr::ArcadeSpriteList_Draw, {list});
  // Both switches must be on and both tint bytes 0 to leave the arcade screen image out. With the
  // switches at 1 and one tint byte at 1, the image is still drawn, subject to the gate.
  const bool flat_hd = Byte(base, kHdSpriteSwitch) != 0 && Byte(base, kScreenLayoutFlag) != 0 &&
                       Byte(base, kFlatTintSwitch) == 0 && Byte(base, kFlatTintGate) == 0;
  if (!flat_hd && (gate == ScreenDrawGate::Always || fight)) call(addr::ArcadeScreen_Draw, {0});
  for (uint32_t layer = 0; layer < 8; ++layer) call(addr::SpriteList_DrawLayer, {layer});
  if (fight) {
    if (art && NoViewBlock(base)) call(addr::StageLayers_DrawFront);
    if (Byte(base, kBoxOverlayFlag) != 0) call(addr::BoxOverlay_Draw);
    // -1 means no image; index 0 is a real one.
    if (int32_t(Word(base, kZoomImageIndex)) != -1) call(addr::ZoomImage_Draw);
    if (Byte(base, kGameModeByte) == 0 && Byte(base, kCycleMarkerFlag) != 0) {
      call(addr::ScreenArt_DrawCycleMarker);
    }
  }
  // Must follow all eight layer passes, since each one walks the list from its start; left out,
  // this frame's records would still be there for the next.
  call(addr::SpriteList_Clear);
  if (borders || Byte(base, kBorderGate) != 0) {
    call(addr::ScreenBorders_Draw);
    if (Byte(base, kFrameMaskFlag) != 0) DrawMask(call, base, vertices);
  }
}

}  // namespace presentation_scene

PPC_FUNC(FightScene_Draw) {
  using namespace presentation_scene;
  Caller call(ctx, base, addr::FightScene_Draw);
  // The mask's vertices live in this frame, so it has to last until DrawFightScene returns.
  StackFrame<0x60> frame(ctx, base, kMaskVertices * kVertexSize);
  DrawFightScene(call, base, frame.Local(0), ScreenDrawGate::Always);
}

// r3 = layer: draws the records of that layer in list order, up to the first free record.
PPC_FUNC(SpriteList_DrawLayer) {
  using namespace presentation_scene;
  Caller call(ctx, base, addr::SpriteList_DrawLayer);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t layer = ctx.r3.u32;
  // Stored at the start of each layer, even one that turns out to have no records.
  vela::StoreFloat(base, GA(kSpriteDepthCounter), float(Constant(base, kVertexZ)));
  const uint32_t list = GA(kSpriteList);
  for (uint32_t i = 0; i < kSpriteRecords; ++i) {
    const uint32_t record = list + kSpriteRecordSize * i;
    // Stops the walk rather than skipping: a used record behind a free one is not drawn in any
    // layer.
    if (vela::Load16(base, record + kImageWord) == 0) break;
    if (vela::Load16(base, record + kLayerWord) == layer) call(addr::Sprite_Draw, {record});
  }
}

PPC_FUNC(SpriteList_Clear) {
  using namespace presentation_scene;
  const uint32_t list = GA(kSpriteList);
  // Clears only the word that marks a record as used, in all 6000 records; the other fields keep
  // their old contents.
  for (uint32_t i = 0; i < kSpriteRecords; ++i) vela::Store16(base, list + kSpriteRecordSize * i + kImageWord, 0);
}

// r3 = x step, r4 = y step (signed): the screen offset of the arcade drawing and the game area rectangle.
PPC_FUNC(ScreenPosition_Apply) {
  using namespace presentation_scene;
  constexpr uint32_t kOffsetX = 0x83CB1780u, kOffsetY = 0x83CB177Cu;
  constexpr uint32_t kOffsetYBase = 0x82000AD4u, kAreaInset = 0x82000AE8u;
  constexpr uint32_t kAreaWidth = 0x82001A08u, kAreaHeight = 0x82001A04u;
  // The steps are signed: 0xFFFFFFFF becomes -1.0.
  const double x = double(float(int32_t(ctx.r3.u32))), y = double(float(int32_t(ctx.r4.u32)));
  const double inset = Constant(base, kAreaInset);
  vela::StoreFloat(base, GA(kOffsetX), float(x));
  vela::StoreFloat(base, GA(kOffsetY), float(AddS(y, Constant(base, kOffsetYBase))));
  // Right and bottom are built from the moved left and top, so a step of 3 in x shifts both
  // vertical edges by 3 and the area keeps its size.
  const double left = AddS(x, inset), top = AddS(y, inset);
  const uint32_t rect = GA(kGameAreaRect);
  vela::StoreFloat(base, rect, float(left));
  vela::StoreFloat(base, rect + 4, float(top));
  vela::StoreFloat(base, rect + 8, float(AddS(left, Constant(base, kAreaWidth))));
  vela::StoreFloat(base, rect + 12, float(AddS(top, Constant(base, kAreaHeight))));
}

// Takes no arguments and calls nothing: frame and tick go back to 0 together, so the cycle
// restarts with a full count of ticks ahead of it.
PPC_FUNC(PanelCycle_Reset) {
  vela::Store32(base, GA(0x83BE5BECu), 0);           // pose frame
  vela::Store32(base, GA(0x83BE5BE8u), 0);           // pose tick
  vela::Store32(base, GA(0x83A215A0u), 1);           // pose step
  vela::Store32(base, GA(0x83A215A4u), 0xFFFFFFFFu);  // pose tint
  vela::Store32(base, GA(0x83A215A8u), 30);          // ticks per pose step
}

}  // namespace guest
