// The hopping assists of variants 9 and 10: they run in from the screen edge away from the featured player,
// hopping along their ground line, stop close to that player, take a second palette with a long timer and are
// finally removed. The two variants differ only in their data.
#include "guest/objects/assists/assist_object.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace objects::assists::hoppers {

using namespace assist;

struct Hopper {
  uint32_t enter, hop;
  uint32_t palette_slot;
  uint32_t frame_pointer;  // the long that holds the frame (loaded with the fighter's data)
  uint16_t ground;         // y of the ground line
  uint16_t close_bias;     // the close window: target x - x + bias ...
  uint16_t close_limit;    // ... below this (unsigned), or up to it when `inclusive`
  bool inclusive;
};

inline constexpr Hopper kHoppers[] = {
    {addr::HopAssist_Enter64, addr::HopAssist_HopToTarget64, 0x83B47A3Cu, 0x83C19CB8u, 64, 48, 96, false},
    {addr::HopAssist_Enter48, addr::HopAssist_HopToTarget48, 0x83B47A40u, 0x83C19CB4u, 48, 64, 128, true},
};

constexpr uint16_t kRunSpeed = 768, kRunDeceleration = 37, kRightSideReach = 192;
constexpr uint32_t kSecondPaletteSlot = 0x83B47A44u;
constexpr uint16_t kShortTimer = 540, kLongTimer = 1800;

void Enter(vela::PPCContext& ctx, uint8_t* base, const Hopper& h) {
  Caller call(ctx, base, h.enter);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  AdvanceState(base, kState);
  MergeAssistPalette(call, base, h.palette_slot);
  EnterFromFarEdge(base, FeaturedPlayer(base), kRightSideReach, kRunSpeed, kRunDeceleration, h.ground);
  StartFrameAt(call, base, h.frame_pointer);
}

void Hop(vela::PPCContext& ctx, uint8_t* base, const Hopper& h) {
  Caller call(ctx, base, h.hop);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = Object(base);
  const uint32_t player = FeaturedPlayer(base);
  arc.SetA(3, player);
  arc.SetDW(1, uint16_t(vela::Load16(base, player + kPlayerX) - ObjectWord(base, kX) + h.close_bias));
  const bool close = h.inclusive ? arc.DW(1) <= h.close_limit : arc.DW(1) < h.close_limit;
  if (close) {
    AdvanceState(base, kSubState);
    SetObjectWord(base, kY, h.ground);
    return;
  }
  const uint16_t y = ObjectWord(base, kY);
  const bool landed = h.inclusive ? y <= h.ground : y < h.ground;
  if (landed) {
    SetHop(base);
    SetRun(base, kRunSpeed, kRunDeceleration, vela::Load8(base, object + kFacing) != 0);
  }
  call(addr::CurObj_AccelerateAndMove);
}

}  // namespace objects::assists::hoppers

PPC_FUNC(HopAssist_Enter64) { objects::assists::hoppers::Enter(ctx, base, objects::assists::hoppers::kHoppers[0]); }
PPC_FUNC(HopAssist_Enter48) { objects::assists::hoppers::Enter(ctx, base, objects::assists::hoppers::kHoppers[1]); }
PPC_FUNC(HopAssist_HopToTarget64) { objects::assists::hoppers::Hop(ctx, base, objects::assists::hoppers::kHoppers[0]); }
PPC_FUNC(HopAssist_HopToTarget48) { objects::assists::hoppers::Hop(ctx, base, objects::assists::hoppers::kHoppers[1]); }

PPC_FUNC(HopAssist_SetPaletteAndTimer) {
  using namespace objects::assists::hoppers;
  Caller call(ctx, base, addr::HopAssist_SetPaletteAndTimer);
  StackFrame<0x60> frame(ctx, base);
  AdvanceState(base, kSubState);
  MergeAssistPalette(call, base, kSecondPaletteSlot);
  SetObjectWord(base, kTimer, WorkWord(base, kRuleWord) != 0 ? kLongTimer : kShortTimer);
}

PPC_FUNC(HopAssist_Remove) {
  using namespace objects::assists::assist;
  Caller call(ctx, base, addr::HopAssist_Remove);
  StackFrame<0x60> frame(ctx, base);
  vela::Store8(base, Object(base) + kVisible, 0);
  Arc(base).SetA(0, FeaturedPlayer(base));
  call(addr::Obj_ClearRefsInSlots2C4);
  call(addr::Obj_FreeToList6D8);
}

}  // namespace guest
