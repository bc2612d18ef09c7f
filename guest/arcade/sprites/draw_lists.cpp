// The sprite table's build from the object draw lists: a build starts at slot 501 with 500 free slots and a
// tile budget of 704; each list is a stack of 16-bit work RAM offsets pushed during the object phase and drawn
// from its top (the object pushed last first), emptied as it is drawn and kept in a saved copy for a redraw;
// the front list, the two super-move effect objects and the two fixed orders of the lists.
#include "guest/arcade/sprites/draw_lists.h"

namespace guest {

namespace draw_list_detail {

constexpr uint32_t kFrontMode = 0x50B, kFrontCount = 0x6DF, kFrontPointer = 0x6E0;

// The front list's slots: a marker at slot 32, objects from slot 31 down; with nothing on it slots 0 to 32 clear.
constexpr uint32_t kFrontMarkerSlot = 0x100, kFrontClearLongs = 66;
constexpr uint32_t kFrontMarker = 0x80008000u;

// The super-move effect objects: active byte +0, visible byte +1.
constexpr uint32_t kSuperEffectSide1 = 0x83C98428u, kSuperEffectSide2 = 0x83C984A8u;

void DrawSuperEffect(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t object) {
  Caller call(ctx, base, self);
  Arc arc(base);
  SetPlainYFlags(base);
  const uint32_t at = GA(object);
  if (vela::Load8(base, at) == 0 || vela::Load8(base, at + 1) == 0) return;
  arc.SetA(1, at);
  call(addr::Obj_DrawFrameArt);
}

}  // namespace draw_list_detail

PPC_FUNC(SuperEffect_DrawSide1) {
  namespace d = draw_list_detail;
  d::DrawSuperEffect(ctx, base, addr::SuperEffect_DrawSide1, d::kSuperEffectSide1);
}

PPC_FUNC(SuperEffect_DrawSide2) {
  namespace d = draw_list_detail;
  d::DrawSuperEffect(ctx, base, addr::SuperEffect_DrawSide2, d::kSuperEffectSide2);
}

PPC_FUNC(DrawList_Layer1) {
  namespace d = draw_list_detail;
  d::DrawList_Run(ctx, base, addr::DrawList_Layer1, d::Layer(1));
}

PPC_FUNC(DrawList_Layer3) {
  namespace d = draw_list_detail;
  d::DrawList_Run(ctx, base, addr::DrawList_Layer3, d::Layer(3));
}

PPC_FUNC(DrawList_Layer6) {
  namespace d = draw_list_detail;
  d::DrawList_Run(ctx, base, addr::DrawList_Layer6, d::Layer(6));
}

PPC_FUNC(DrawList_Run5CB) {
  namespace d = draw_list_detail;
  d::DrawList_Run(ctx, base, addr::DrawList_Run5CB, d::Layer(0));
}

PPC_FUNC(DrawList_Run5CD) {
  namespace d = draw_list_detail;
  d::DrawList_Run(ctx, base, addr::DrawList_Run5CD, d::Layer(2));
}

PPC_FUNC(DrawList_Run5CF) {
  namespace d = draw_list_detail;
  d::DrawList_Run(ctx, base, addr::DrawList_Run5CF, d::Layer(4));
}

PPC_FUNC(DrawList_Run5D0) {
  namespace d = draw_list_detail;
  d::DrawList_Run(ctx, base, addr::DrawList_Run5D0, d::Layer(5));
}

PPC_FUNC(DrawList_Run5D2) {
  namespace d = draw_list_detail;
  d::DrawList_Run(ctx, base, addr::DrawList_Run5D2, d::Layer(7));
}

PPC_FUNC(DrawList_Run5C7) {
  namespace d = draw_list_detail;
  d::DrawList_Run(ctx, base, addr::DrawList_Run5C7, d::Extra(0));
}

PPC_FUNC(DrawList_Front) {
  namespace d = draw_list_detail;
  Caller call(ctx, base, addr::DrawList_Front);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  if (vela::Load8(base, ram + d::kFrontMode) == 0) return;
  d::SetPlainYFlags(base);
  const uint32_t grid = d::GridBase(base);
  arc.SetA(4, grid + d::kFrontMarkerSlot);
  const uint8_t count = vela::Load8(base, ram + d::kFrontCount);
  arc.SetDB(0, count);
  arcade::SetResultFlags(arc, count, arcade::Size::Byte);
  if (count != 0) {
    vela::Store32(base, arc.A(4), d::kFrontMarker);
    arc.SetA(0, arc.A(4) - 8);
    d::DrawEntries(call, base, arc, ram + d::kFrontCount, ram + d::kFrontPointer);
    return;
  }
  for (uint32_t k = 0; k < d::kFrontClearLongs; ++k) vela::Store32(base, grid + 4 * k, 0);
}

PPC_FUNC(DrawList_Extra1) {
  namespace d = draw_list_detail;
  d::DrawList_Run(ctx, base, addr::DrawList_Extra1, d::Extra(1));
}

PPC_FUNC(DrawList_Extra2) {
  namespace d = draw_list_detail;
  d::DrawList_Run(ctx, base, addr::DrawList_Extra2, d::Extra(2));
}

PPC_FUNC(Arcade_InitGridFA8) {
  namespace d = draw_list_detail;
  Caller call(ctx, base, addr::Arcade_InitGridFA8);
  Arc arc(base);
  d::StartBuild(base, arc);
  call(addr::DrawLists_RunReduced);
  call.Tail(addr::SpriteTable_ClearUnused);
}

// The third step of both orders draws the objects of the routine at Objects_DrawListE, where the extra
// fighters' frame pointer hook stands.
PPC_FUNC(DrawLists_RunOrderA) {
  Caller call(ctx, base, addr::DrawLists_RunOrderA);
  for (uint32_t step : {addr::DrawList_Layer1, addr::DrawList_Layer0, addr::Objects_DrawListE,
                        addr::DrawLists_RunPlayers, addr::DrawList_Extra1, addr::Sprite_DrawCompanions,
                        addr::DrawList_Layer2, addr::DrawList_Extra0, addr::DrawList_Layer3})
    call(step);
}

PPC_FUNC(DrawLists_RunOrderB) {
  Caller call(ctx, base, addr::DrawLists_RunOrderB);
  for (uint32_t step : {addr::DrawList_Layer1, addr::DrawList_Layer0, addr::Objects_DrawListE,
                        addr::DrawLists_RunPlayers, addr::Sprite_DrawCompanions, addr::DrawList_Extra2,
                        addr::DrawList_Extra1, addr::DrawList_Layer2, addr::DrawList_Extra0, addr::DrawList_Layer3})
    call(step);
}

PPC_FUNC(Arcade_RedrawSavedLists) {
  namespace d = draw_list_detail;
  Caller call(ctx, base, addr::Arcade_RedrawSavedLists);
  Arc arc(base);
  d::StartBuild(base, arc);
  call.Tail(addr::DrawLists_RestoreAndRun);
}

}  // namespace guest
