// The sprite table's build from the object draw lists: a build starts at slot 501 with 500 free slots and a
// tile budget of 704; each list is a stack of 16-bit work RAM offsets pushed during the object phase and drawn
// from its top (the object pushed last first), emptied as it is drawn and kept in a saved copy for a redraw;
// the front list, the two super-move effect objects and the two fixed orders of the lists.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/sprites/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace draw_list_detail {

constexpr uint32_t kWorkRamBase = 0x83E09CC0u, kGridBase = 0x83E09CC4u;
constexpr uint32_t kYFlags = 0x83C19FF4u;
constexpr uint16_t kPlainYFlags = 0x4000;

// Work RAM.
constexpr uint32_t kBuildUnderWay = 0x43E, kBuildStarted = 0x416, kTileBudget = 0x312;
constexpr uint32_t kFrontMode = 0x50B, kFrontCount = 0x6DF, kFrontPointer = 0x6E0;

// The build's start: slot 501, 500 free slots, 704 tiles.
constexpr uint32_t kFirstSlot = 0xFA8;
constexpr uint16_t kFreeSlots = 500, kBudget = 0x02C0;

// The front list's slots: a marker at slot 32, objects from slot 31 down; with nothing on it slots 0 to 32 clear.
constexpr uint32_t kFrontMarkerSlot = 0x100, kFrontClearLongs = 66;
constexpr uint32_t kFrontMarker = 0x80008000u;

// The super-move effect objects: active byte +0, visible byte +1.
constexpr uint32_t kSuperEffectSide1 = 0x83C98428u, kSuperEffectSide2 = 0x83C984A8u;

// One draw list: its count byte, pointer long and their saved copies, as work RAM offsets.
struct List {
  uint32_t count, pointer, saved_count, saved_pointer;
};

constexpr List Layer(uint32_t k) { return {0x5CB + k, 0x620 + 4 * k, 0x5D5 + k, 0x640 + 4 * k}; }
constexpr List Extra(uint32_t j) { return {0x5C7 + j, 0x604 + 4 * j, 0x5DD + j, 0x610 + 4 * j}; }

uint32_t GridBase(uint8_t* base) { return vela::Load32(base, GA(kGridBase)); }

void SetPlainYFlags(uint8_t* base) { vela::Store16(base, GA(kYFlags), kPlainYFlags); }

// Draws the objects of the list at `count`/`pointer` from the pointer upwards, emptying it: A4 ends at the
// stack base, which goes back into the pointer.
void DrawEntries(Caller& call, uint8_t* base, Arc& arc, uint32_t count, uint32_t pointer) {
  const uint32_t ram_base = vela::Load32(base, GA(kWorkRamBase));
  arc.SetA(4, vela::Load32(base, pointer));
  do {
    arc.SetA(1, ram_base + vela::Load16(base, arc.A(4)));
    arc.SetA(4, arc.A(4) + 2);
    call(addr::Obj_DrawFrameArt);
    vela::Store8(base, count, uint8_t(vela::Load8(base, count) - 1));
  } while (vela::Load8(base, count) != 0);
  vela::Store32(base, pointer, arc.A(4));
}

// The DrawList_Run family: every layer and extra list is drawn by this one code on its own list.
void DrawList_Run(vela::PPCContext& ctx, uint8_t* base, uint32_t self, const List& list) {
  Caller call(ctx, base, self);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  SetPlainYFlags(base);
  const uint8_t count = vela::Load8(base, ram + list.count);
  vela::Store8(base, ram + list.saved_count, count);
  vela::Store32(base, ram + list.saved_pointer, vela::Load32(base, ram + list.pointer));
  arc.SetDB(0, count);
  arcade::SetResultFlags(arc, count, arcade::Size::Byte);
  if (count == 0) return;
  DrawEntries(call, base, arc, ram + list.count, ram + list.pointer);
}

void DrawSuperEffect(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t object) {
  Caller call(ctx, base, self);
  Arc arc(base);
  SetPlainYFlags(base);
  const uint32_t at = GA(object);
  if (vela::Load8(base, at) == 0 || vela::Load8(base, at + 1) == 0) return;
  arc.SetA(1, at);
  call(addr::Obj_DrawFrameArt);
}

// The start of every build: under way, started, A0 at slot 501, the free slots and the tile budget.
void StartBuild(uint8_t* base, Arc& arc) {
  const uint32_t ram = arc.A(5);
  vela::Store8(base, ram + kBuildUnderWay, 0xFF);
  vela::Store8(base, ram + kBuildStarted, 1);
  arc.SetA(0, GridBase(base) + kFirstSlot);
  arc.SetDW(7, kFreeSlots);
  vela::Store16(base, ram + kTileBudget, kBudget);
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
