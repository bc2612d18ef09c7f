// The fighters' portraits on the front-end screens: one scaled quad of a fighter's art in the colour its
// player chose (the colour's palette lent to the art for the draw), with the portrait overlay over it. Three
// members draw both sides by a table of what differs; the fourth shows the featured side's pose, still or
// stepping back and forth through its frames, with a tint that fades while the pose is held.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/presentation/frontend/frontend.h"
#include "guest/presentation/frontend/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace presentation_frontend {

constexpr uint32_t kFeaturedSide = 0x83BE5BD4u;
constexpr uint32_t kSideColourByte[2] = {0x83C13392u, 0x83C13391u};
constexpr uint32_t kPoseArtTable = 0x83BE2F40u, kPoseFrameTable = 0x83BE2F88u, kPoseFrameCount = 0x83BE3230u;
constexpr uint32_t kPoseFrame = 0x83BE5BECu, kPoseTick = 0x83BE5BE8u, kPoseStep = 0x83A215A0u;
constexpr uint32_t kPoseTint = 0x83A215A4u, kPoseTickLimit = 0x83A215A8u;
constexpr uint32_t kPoseHoldByte = 0x4B8u;
constexpr uint32_t kTintFloor = 0xFF444444u, kTintStep = 0x222222u;
constexpr int32_t kRuleFighter = 8;

// What one of the two-sided members draws for a side: its art record and colour index.
struct PortraitPick {
  uint32_t art;
  int32_t colour;
};
using PickFn = PortraitPick (*)(const uint8_t* base, int side, int32_t fighter);

struct TwoSidedPortraits {
  uint32_t self;
  QuadPlace place[2];
  OverlayRule overlay;
  bool needs_featured;  // nothing is drawn while no side is featured
  PickFn pick;
};

// Mode 3: the player's colour, except for the rule fighter whose player has the flag byte set: colour 1
// against the rule fighter in colour 0, colour 0 against anyone else.
PortraitPick PickMode3(const uint8_t* base, int side, int32_t fighter) {
  int32_t colour = PlayerColour(base, side);
  if (vela::Load8(base, Player(base, side) + kPlayerFlagByte) != 0 && fighter == kRuleFighter) {
    const int other = 1 - side;
    colour = SWord(base, kSideFighterId[other]) == kRuleFighter && PlayerColour(base, other) == 0 ? 1 : 0;
  }
  return {Entry(base, kFighterArtTable, fighter), colour};
}

PortraitPick PickMode9(const uint8_t* base, int side, int32_t fighter) {
  return {Entry(base, kFighterArtTable, fighter), PlayerColour(base, side)};
}

// Mode 5: the featured side (1 for side 0, 2 for side 1) shows its second art.
PortraitPick PickMode5(const uint8_t* base, int side, int32_t fighter) {
  const int32_t featured = SWord(base, kFeaturedSide);
  const uint32_t table = featured == side + 1 ? kFighterArtAltTable : kFighterArtTable;
  return {Entry(base, table, fighter), SByte(base, kSideColourByte[side])};
}

const TwoSidedPortraits kMode3 = {addr::Portrait_DrawMode3,
                                  {{0x82000AE8u, 0x82000CE4u, 0x82000CE8u, 0x82000CE8u},
                                   {0x82000ADCu, 0x82000CE4u, 0x82000CE8u, 0x82000CE8u}},
                                  OverlayRule::kAlways,
                                  false,
                                  PickMode3};
const TwoSidedPortraits kMode9 = {addr::Portrait_DrawMode9,
                                  {{0x82000AA0u, 0x82000CD4u, 0x82000AD0u, 0x82000AD0u},
                                   {0x82000CECu, 0x82000CD4u, 0x82000AD0u, 0x82000AD0u}},
                                  OverlayRule::kAlways,
                                  false,
                                  PickMode9};
const TwoSidedPortraits kMode5 = {addr::Portrait_DrawMode5,
                                  {{0x82000AE8u, 0x82000D00u, 0x82000CE8u, 0x82000D04u},
                                   {0x82000ADCu, 0x82000D00u, 0x82000CE8u, 0x82000D04u}},
                                  OverlayRule::kWithColour,
                                  true,
                                  PickMode5};

// Side 0 then side 1, each while it has a fighter; side 0 is mirrored.
void DrawBothSides(vela::PPCContext& ctx, uint8_t* base, const TwoSidedPortraits& member) {
  if (member.needs_featured && SWord(base, kFeaturedSide) == 0) return;
  Caller call(ctx, base, member.self);
  StackFrame<0x60> frame(ctx, base);
  for (int side = 0; side < 2; ++side) {
    const int32_t fighter = SideFighter(base, side);
    if (fighter == kNoFighter) continue;
    const PortraitPick pick = member.pick(base, side, fighter);
    DrawPortrait(call, base, pick.art, ColourRecord(base, fighter, pick.colour), member.place[side], side == 0,
                 kWhite, member.overlay);
  }
}

// How many pose frames a fighter has: the game's count as it stands (a row holds ten).
int32_t PoseFrames(const uint8_t* base, int32_t fighter) {
  return SWord(base, kPoseFrameCount + 4u * uint32_t(fighter));
}

// One step of the pose animation, run every call while a featured side has a fighter: after the tick limit
// the frame index moves one step, turning on the last frame and on frame 0, or, while the pose is held, the
// tint fades towards its floor. An index left outside the frames (another fighter's) turns only where it
// meets one of those two, as the game's does, and reads the entries it reaches on the way.
void StepPose(uint8_t* base, int32_t fighter) {
  const uint32_t tick_at = GA(kPoseTick);
  const int32_t tick = WrapAdd(int32_t(vela::Load32(base, tick_at)), 1);
  vela::Store32(base, tick_at, uint32_t(tick));
  if (tick <= SWord(base, kPoseTickLimit)) return;
  vela::Store32(base, tick_at, 0);
  const uint32_t work_ram = Arc(base).A(5);
  if (vela::Load8(base, work_ram + kPoseHoldByte) == 0) {
    const int32_t n = PoseFrames(base, fighter);
    if (n < 2) return;
    const uint32_t frame_at = GA(kPoseFrame), step_at = GA(kPoseStep);
    const int32_t frame = int32_t(vela::Load32(base, frame_at));
    if (frame == n - 1) vela::Store32(base, step_at, uint32_t(-1));
    if (frame == 0) vela::Store32(base, step_at, 1);
    vela::Store32(base, frame_at, uint32_t(WrapAdd(frame, int32_t(vela::Load32(base, step_at)))));
    return;
  }
  const uint32_t tint_at = GA(kPoseTint);
  const uint32_t tint = vela::Load32(base, tint_at) - kTintStep;
  vela::Store32(base, tint_at, tint >= kTintFloor ? tint : kTintFloor);
}

// The pose frame art at the current frame index, wherever in the table it points.
uint32_t PoseFrameArt(const uint8_t* base, int32_t fighter) {
  return Entry(base, kPoseFrameTable + 40u * uint32_t(fighter), SWord(base, kPoseFrame));
}

}  // namespace presentation_frontend

PPC_FUNC(Portrait_DrawMode3) { presentation_frontend::DrawBothSides(ctx, base, presentation_frontend::kMode3); }
PPC_FUNC(Portrait_DrawMode9) { presentation_frontend::DrawBothSides(ctx, base, presentation_frontend::kMode9); }
PPC_FUNC(Portrait_DrawMode5) { presentation_frontend::DrawBothSides(ctx, base, presentation_frontend::kMode5); }

// r3 low byte = 0: the featured side's animated pose (mode 6); otherwise its still pose (mode 7).
PPC_FUNC(Portrait_DrawMode6And7) {
  using namespace presentation_frontend;
  const bool still = (ctx.r3.u32 & 0xFFu) != 0;
  const int32_t featured = SWord(base, kFeaturedSide);
  if (featured == 0) return;
  const int side = featured == 1 ? 0 : 1;
  const int32_t fighter = SideFighter(base, side);
  if (fighter == kNoFighter) return;
  Caller call(ctx, base, addr::Portrait_DrawMode6And7);
  StackFrame<0x60> frame(ctx, base);
  StepPose(base, fighter);
  const uint32_t art = still ? Entry(base, kPoseArtTable, fighter) : PoseFrameArt(base, fighter);
  const QuadPlace place = {0x82000AE8u, 0x82000CE4u, 0x82000CE8u, 0x82000D04u};
  DrawPortrait(call, base, art, ColourRecord(base, fighter, SByte(base, kSideColourByte[side])), place, true,
               Word(base, kPoseTint), OverlayRule::kWithColour);
}

}  // namespace guest
