// The sprite table's build once a logic step: deferred while further logic steps of the displayed frame are
// pending (the draw lists are only saved) or run in its fixed order from slot 501 down, the slots the last build
// on the same buffer used and this one did not cleared, and the lists emptied for the next step; the redraw
// from the saved lists; the short build without players; and the drawer of the ordinary objects' list, which
// names a whole frame for the native art layer where the art switches ask for it.
#include "guest/arcade/sprites/art_entry.h"
#include "guest/arcade/sprites/draw_lists.h"

namespace guest {

namespace sprite_pass_detail {

using draw_list_detail::Extra;
using draw_list_detail::Layer;
using draw_list_detail::DrawList;

constexpr uint32_t kYMask = 0x83C19FF8u, kPlayersBeingDrawn = 0x83C1A012u;
constexpr uint16_t kTenBits = 0x03FF;

// The area switch: the players' own areas of the sprite table (and no clear of unused slots).
constexpr uint32_t kAreaSwitch = 0x83E09DB0u;

// Work RAM.
constexpr uint32_t kPassMode = 0x480, kFurtherSteps = 0x50C, kProgramMode = 0x08, kRedrawn = 0x39F;
constexpr uint32_t kFreeLastPass0 = 0x314, kFreeLastPass1 = 0x316, kBuffer = 0x31A, kBufferInverted = 0x31E;
constexpr int16_t kLastModeWithClear = 14;
constexpr uint16_t kModeOrderA = 30, kModeOrderB = 31;

// The ordinary objects' list.
constexpr DrawList kObjects{0x5C4, 0x5F0, 0x5D3, 0x5F8};
constexpr DrawList kObjectsB{0x5C5, 0x5F4, 0x5D4, 0x5FC};
constexpr uint16_t kObjectYFlags = 0;

// The thirteen lists a deferred step saves, in the order it copies them.
constexpr DrawList kSaved[] = {kObjects, kObjectsB, Layer(0), Layer(1), Layer(2), Layer(3), Layer(4),
                           Layer(5), Layer(6),  Layer(7), Extra(0), Extra(1), Extra(2)};

// Art entries of the objects' list: the switches, the per-type table and the base of the frame offsets.
constexpr uint32_t kArtSwitch = 0x83A2127Du, kArtTypes = 0x83BE5ADCu, kObjectFramesBase = 0x83A21920u;
constexpr uint32_t kFacing = 0x12, kPalette = 0x16, kAnimFrame = 0x1C, kType = 0x20;
constexpr uint16_t kArtX = 0xE000, kArtTile = 0xFB00, kUnfacing = 0x8000, kAlternatePalette = 15;

// Types 5, 11 and 12 with palette 15 name kinds 13, 14 and 15.
uint8_t ArtKind(uint8_t type, uint16_t palette) {
  if (palette != kAlternatePalette) return type;
  switch (type) {
    case 5:
      return 13;
    case 11:
      return 14;
    case 12:
      return 15;
    default:
      return type;
  }
}

void SaveLists(uint8_t* base, uint32_t ram) {
  for (const DrawList& l : kSaved) {
    vela::Store8(base, ram + l.saved_count, vela::Load8(base, ram + l.count));
    vela::Store32(base, ram + l.saved_pointer, vela::Load32(base, ram + l.pointer));
  }
}

void RestoreLists(uint8_t* base, uint32_t ram) {
  for (const DrawList& l : kSaved) {
    vela::Store8(base, ram + l.count, vela::Load8(base, ram + l.saved_count));
    vela::Store32(base, ram + l.pointer, vela::Load32(base, ram + l.saved_pointer));
  }
}

// A seeded build run whole: the order, the clear of the slots left over, the empty debug sink.
void RunSeeded(Caller& call) {
  call(addr::SpritePass_Run);
  call(addr::SpriteList_ClearUnused);
  call(addr::DebugOutputSink);
}

void SetTenBitY(uint8_t* base) { vela::Store16(base, GA(kYMask), kTenBits); }

}  // namespace sprite_pass_detail

// SpriteList_ClearUnused: A0 the next free slot, D7.w the free count. When this build left more slots free than
// the last one on the same buffer, the slots only that one used are zeroed.
PPC_FUNC(SpriteList_ClearUnused) {
  namespace d = sprite_pass_detail;
  Arc arc(base);
  if (vela::Load8(base, GA(d::kAreaSwitch)) != 0) return;
  const uint32_t ram = arc.A(5);
  uint16_t buffer = vela::Load16(base, ram + d::kBuffer);
  if (vela::Load8(base, ram + d::kBufferInverted) != 0) buffer = uint16_t(buffer ^ 1);
  const uint32_t last = ram + (buffer == 0 ? d::kFreeLastPass0 : d::kFreeLastPass1);
  arc.SetA(1, last);
  const uint16_t free_now = arc.DW(7);
  arc.SetDW(6, free_now);
  const int16_t unused = int16_t(uint16_t(free_now - vela::Load16(base, last)));
  arc.SetDW(7, uint16_t(unused));
  if (unused > 0) {
    arc.SetDL(0, 0);
    for (int16_t k = 0; k < unused; ++k) {
      vela::Store32(base, arc.A(0), 0);
      vela::Store32(base, arc.A(0) + 4, 0);
      arc.SetA(0, arc.A(0) - 8);
    }
  }
  vela::Store16(base, last, free_now);
  vela::Store8(base, ram + draw_list_detail::kBuildUnderWay, 0);
}

// SpritePass_DrawObjectList: the ordinary objects, each drawn as tiles or, with art on for its type, as one art
// entry naming its frame.
PPC_FUNC(SpritePass_DrawObjectList) {
  namespace d = sprite_pass_detail;
  Caller call(ctx, base, addr::SpritePass_DrawObjectList);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  draw_list_detail::SetYFlags(base, d::kObjectYFlags);
  const uint8_t count = vela::Load8(base, ram + d::kObjects.count);
  vela::Store8(base, ram + d::kObjects.saved_count, count);
  vela::Store32(base, ram + d::kObjects.saved_pointer, vela::Load32(base, ram + d::kObjects.pointer));
  arc.SetDB(0, count);
  arcade::SetResultFlags(arc, count, arcade::Size::Byte);
  if (count == 0) return;
  const uint32_t ram_base = draw_list_detail::WorkRamBase(base);
  arc.SetA(4, vela::Load32(base, ram + d::kObjects.pointer));
  do {
    const uint32_t object = ram_base + vela::Load16(base, arc.A(4));
    arc.SetA(1, object);
    arc.SetA(4, arc.A(4) + 2);
    const uint8_t type = vela::Load8(base, object + d::kType);
    if (vela::Load8(base, GA(d::kArtSwitch)) == 0 || vela::Load8(base, GA(d::kArtTypes) + type) == 0) {
      call(addr::Obj_DrawFrameArt);
    } else {
      const bool facing = vela::Load8(base, object + d::kFacing) != 0;
      uint16_t offset =
          uint16_t(vela::Load32(base, object + d::kAnimFrame) - vela::Load32(base, GA(d::kObjectFramesBase)));
      call(addr::Obj_ScreenPosition);
      if (!facing) offset = uint16_t(offset | d::kUnfacing);
      const uint8_t kind = d::ArtKind(type, vela::Load16(base, object + d::kPalette));
      art_entry_detail::WriteArtEntry(call, base, uint16_t(arc.DW(0) | d::kArtX), arc.DW(1),
                                      uint16_t(d::kArtTile | kind), offset);
    }
    vela::Store8(base, ram + d::kObjects.count, uint8_t(vela::Load8(base, ram + d::kObjects.count) - 1));
  } while (vela::Load8(base, ram + d::kObjects.count) != 0);
  vela::Store32(base, ram + d::kObjects.pointer, arc.A(4));
}

// SpritePass_RunScreenLists: the short build without players; its caller has seeded it.
PPC_FUNC(SpritePass_RunScreenLists) {
  namespace d = sprite_pass_detail;
  Caller call(ctx, base, addr::SpritePass_RunScreenLists);
  d::SetTenBitY(base);
  for (uint32_t step : {addr::DrawList_Run5CC, addr::DrawList_Run5CB, addr::DrawList_Run5CD, addr::DrawList_Run5CE})
    call(step);
  call.Tail(addr::SpritePass_WriteScreenEntries);
}

// SpritePass_Run: the build's order; stage modes 30 and 31 have orders of their own.
PPC_FUNC(SpritePass_Run) {
  namespace d = sprite_pass_detail;
  Caller call(ctx, base, addr::SpritePass_Run);
  Arc arc(base);
  d::SetTenBitY(base);
  const uint16_t mode = vela::Load16(base, arc.A(5) + d::kPassMode);
  if (mode == d::kModeOrderA) {
    call.Tail(addr::SpritePass_RunMode30);
    return;
  }
  if (mode == d::kModeOrderB) {
    call.Tail(addr::SpritePass_RunMode31);
    return;
  }
  for (uint32_t step : {addr::DrawList_Run5CC, addr::DrawList_Run5CB, addr::SpritePass_DrawObjectList}) call(step);
  vela::Store8(base, GA(d::kPlayersBeingDrawn), 1);
  call(addr::SpritePass_DrawPlayers);
  vela::Store8(base, GA(d::kPlayersBeingDrawn), 0);
  for (uint32_t step : {addr::SpritePass_DrawCompanions, addr::DrawList_Run5C8, addr::DrawList_Run5CD,
                        addr::DrawList_Run5C7, addr::DrawList_Run5CE})
    call(step);
}

// Match_RunFrameHelpers: the build of one logic step, or only the lists saved while further steps are
// pending; the lists are emptied either way.
PPC_FUNC(Match_RunFrameHelpers) {
  namespace d = sprite_pass_detail;
  Caller call(ctx, base, addr::Match_RunFrameHelpers);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  if (vela::Load8(base, GA(d::kAreaSwitch)) != 0 &&
      int16_t(vela::Load16(base, ram + d::kProgramMode)) < d::kLastModeWithClear)
    call(addr::Grid_ClearSpriteAreas);
  if (vela::Load16(base, ram + d::kFurtherSteps) != 0) {
    d::SaveLists(base, ram);
  } else {
    draw_list_detail::StartBuild(base, arc);
    d::RunSeeded(call);
  }
  arc.SetDL(1, 0);
  call.Tail(addr::DrawLists_Reset);
}

// SpritePass_Replay: the saved lists back in place and a build from them; the lists are not emptied after.
PPC_FUNC(SpritePass_Replay) {
  namespace d = sprite_pass_detail;
  Caller call(ctx, base, addr::SpritePass_Replay);
  Arc arc(base);
  d::RestoreLists(base, arc.A(5));
  draw_list_detail::SeedBuild(base, arc);
  d::RunSeeded(call);
}

PPC_FUNC(Match_SetFlags416) {
  Caller call(ctx, base, addr::Match_SetFlags416);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  vela::Store8(base, ram + sprite_pass_detail::kRedrawn, 0);
  vela::Store8(base, ram + draw_list_detail::kBuildUnderWay, 0xFF);
  vela::Store8(base, ram + draw_list_detail::kBuildStarted, 1);
  call.Tail(addr::SpritePass_Replay);
}

}  // namespace guest
