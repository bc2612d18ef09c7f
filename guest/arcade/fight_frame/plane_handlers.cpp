// The plane objects' handlers that their jump tables name: the camera (plane 2) following the two players
// in x within the stage's limits, the other planes following the camera with parallax, drift, the rising
// plane's countdown and end, and the start and state steps, among them the steps that advance a state byte
// and then draw a plane whole.
#include <utility>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/fight_frame/planes.h"
#include "guest/arcade/fight_frame/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace fight_frame_plane_handlers {

namespace p = arcade::fight_frame::plane;
namespace wr = arcade::work_ram;

uint16_t W(const uint8_t* base, uint32_t at) { return vela::Load16(base, at); }
// Stores the low 16 bits of v, so callers can pass sums and differences that wrap. A negative move
// such as 4 - 6 is stored as 0xFFFE.
void SetW(uint8_t* base, uint32_t at, uint32_t v) { vela::Store16(base, at, uint16_t(v)); }

// Player fields the camera reads.
constexpr uint32_t kHalfWidth = 0x1C2, kStandIn = 0x1F5, kLeadOn = 0x2A7, kLead = 0x2AA;
// A span below 0x100 is followed by its edges, one from 0x100 to 0x17F by its centre, and from
// 0x180 up the camera stays where it is.
constexpr uint16_t kCloseSpan = 0x100, kFarSpan = 0x180;
// The margins lie 0x100 apart, equal to kCloseSpan, so in a close span the two edges cannot both
// be past their margins. kCentre is the midpoint, (0x40 + 0x140) / 2.
constexpr uint16_t kRightMargin = 0x140, kLeftMargin = 0x40, kCentre = 0xC0;
constexpr uint16_t kMaxStep = 6;
constexpr uint32_t kDrift = 0x4000;  // a quarter pixel
constexpr uint16_t kDriftTurn = 0x200, kDriftDrop = 0x100;
constexpr uint8_t kFinishedRiseMode = 2;
constexpr uint16_t kRiseAcceleration = 0x30;

struct Side {
  uint32_t player;
  uint16_t lead;  // the lead added to the position
};

// A player's position for the camera: its own x (the opponent's while +0x1F5 is set) plus its lead.
uint16_t Position(const uint8_t* base, uint32_t player, uint32_t opponent, uint16_t& lead) {
  uint16_t x = W(base, (vela::Load8(base, player + kStandIn) != 0 ? opponent : player) + wr::object::kX);
  lead = 0;
  if (vela::Load8(base, player + kLeadOn) != 0) {
    lead = W(base, player + kLead);
    // The lead is stored as a magnitude, and a facing byte of 0 turns it towards lower x. The
    // negation wraps in 16 bits, so adding it below subtracts.
    if (vela::Load8(base, player + wr::object::kFacing) == 0) lead = uint16_t(0u - lead);
  }
  return uint16_t(x + lead);
}

// Moves the camera by the smaller of d and 6, then cuts the result back to the stage's high limit.
// The callers pass a d that is not negative. The move word records the distance really covered:
// from 0x100 with d = 10 and a limit of 0x104, x becomes 0x104 and the move is 4, not 6.
void MoveRight(uint8_t* base, uint32_t ram, uint32_t camera, uint16_t d) {
  const uint16_t step = d < kMaxStep ? d : kMaxStep;
  const uint16_t old = W(base, camera + p::kX), x = uint16_t(old + step);
  SetW(base, camera + p::kX, x);
  const uint16_t high = W(base, ram + p::kCameraHighX);
  if (high < x) {
    SetW(base, camera + p::kX, high);
    SetW(base, camera + p::kMoveX, high - old);
  } else {
    SetW(base, camera + p::kMoveX, step);
  }
  vela::Store8(base, camera + p::kDirectionX, p::kTowardsHigherX);
}

// Mirror of MoveRight for a negative d held as an unsigned word. -6 is 0xFFFA, and distances
// nearer zero are larger unsigned values, so the >= test picks the shorter step: d = 0xFFF0 (-16)
// gives 0xFFFA, while 0xFFFD (-3) is kept.
void MoveLeft(uint8_t* base, uint32_t ram, uint32_t camera, uint16_t d) {
  const uint16_t step = d >= uint16_t(0u - kMaxStep) ? d : uint16_t(0u - kMaxStep);
  const uint16_t old = W(base, camera + p::kX), x = uint16_t(old + step);
  SetW(base, camera + p::kX, x);
  const uint16_t low = W(base, ram + p::kCameraLowX);
  if (low < x) {
    SetW(base, camera + p::kMoveX, step);
  } else {
    SetW(base, camera + p::kX, low);
    // As in MoveRight, the move is taken from the old x to the limit, so code reading the move
    // word sees the shortened step.
    SetW(base, camera + p::kMoveX, low - old);
  }
  vela::Store8(base, camera + p::kDirectionX, p::kTowardsLowerX);
}

// Resets the edge and direction bytes of both axes. The hold byte is not among them, so a start
// step that needs it cleared does that itself.
void ClearStartBytes(uint8_t* base, uint32_t object) {
  for (const uint32_t field : {p::kEdgeX, p::kEdgeY, p::kDirectionX, p::kDirectionY}) vela::Store8(base, object + field, 0);
}

// The parallax members: t from D0 = v x 65536 (plus D0's former upper half) by arithmetic shifts.
enum class Factor : uint8_t { Half, FiveQuarters, NineEighths, FiveEighths, One, ThreeQuarters, SevenEighths, Quarter };
struct Parallax {
  uint32_t self;
  Factor factor;
};
// The PPC_FUNC wrappers below pick their entry by a fixed index, so reordering these rows would
// give a plane another factor.
constexpr Parallax kParallax[] = {
    {addr::BgPlane_ParallaxY1of2, Factor::Half},         {addr::BgPlane_ParallaxY5of4, Factor::FiveQuarters},
    {addr::BgPlane_ParallaxY9of8, Factor::NineEighths},  {addr::BgPlane_ParallaxY5of8, Factor::FiveEighths},
    {addr::BgPlane_ParallaxY1of1, Factor::One},          {addr::BgPlane_ParallaxY3of4, Factor::ThreeQuarters},
    {addr::BgPlane_ParallaxY7of8, Factor::SevenEighths}, {addr::BgPlane_ParallaxY1of4, Factor::Quarter},
};

// Rounds towards minus infinity, so -3 shifted by 1 gives -2. Negative moves therefore do not
// mirror positive ones exactly in the last bit.
int32_t Shifted(int32_t v, int n) { return v >> n; }  // arithmetic

// Adds a fraction of the camera's y move to the object's y, a long with the pixel in its upper
// word. A move of 2 with D0's upper half zero gives v = 0x00020000; Half then adds 0x00010000, one
// pixel, and FiveQuarters adds 0x00028000, two and a half.
void RunParallax(uint8_t* base, const Parallax& member) {
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  arc.SetDW(0, W(base, ram + p::kCameraMoveY));
  const uint32_t d0 = arc.DL(0);
  // Swapping the halves puts the move into the pixel half. What D0 held in its upper half becomes
  // the fraction, so the result depends on what ran before.
  const int32_t v = int32_t((d0 << 16) | (d0 >> 16));
  arc.SetDL(0, uint32_t(v));
  int32_t t = 0;
  switch (member.factor) {
    case Factor::Half: t = Shifted(v, 1); break;
    // The sums are formed unsigned so that an overflow wraps instead of being undefined.
    case Factor::FiveQuarters: t = int32_t(uint32_t(v) + uint32_t(Shifted(v, 2))); break;
    case Factor::NineEighths: t = int32_t(uint32_t(v) + uint32_t(Shifted(v, 3))); break;
    // Half plus a quarter of that half: 1/2 + 1/8 = 5/8. The second shift works on the already
    // rounded half, so folding the shifts into another formula could change the low bits.
    case Factor::FiveEighths: t = int32_t(uint32_t(Shifted(v, 1)) + uint32_t(Shifted(Shifted(v, 1), 2))); break;
    case Factor::One: t = v; break;
    // Half plus half of that half: 1/2 + 1/4 = 3/4.
    case Factor::ThreeQuarters: t = int32_t(uint32_t(Shifted(v, 1)) + uint32_t(Shifted(Shifted(v, 1), 1))); break;
    case Factor::SevenEighths: t = int32_t(uint32_t(v) - uint32_t(Shifted(v, 3))); break;
    case Factor::Quarter: t = Shifted(v, 2); break;
  }
  vela::Store32(base, object + p::kY, vela::Load32(base, object + p::kY) + uint32_t(t));
}

// The advance-and-draw members: a state byte on by 2, then one call.
struct AdvanceAndCall {
  uint32_t self;
  uint32_t byte;
  uint32_t then;
};
// Indexed by position from the wrappers at the end, like kParallax. The first three rows advance
// the sub-state, the last one the state.
constexpr AdvanceAndCall kAdvance[] = {
    {addr::BgPlane2_StartDraw, p::kSubState, addr::BgPlane2_DrawStage},
    {addr::BgPlane1_StartDraw, p::kSubState, addr::BgPlane1_DrawStage},
    {addr::BgPlane3_StartDraw, p::kSubState, addr::BgPlane3_DrawStage},
    {addr::EffectObj_AdvanceStateAndStart, p::kState, addr::EffectObj_StartFacingFrom54},
};

// The byte is advanced before the call, so the called routine already sees the new state, and the
// next dispatch on that byte selects the following entry.
void RunAdvance(vela::PPCContext& ctx, uint8_t* base, const AdvanceAndCall& member) {
  Caller call(ctx, base, member.self);
  arcade::NextState(base, Arc(base).A(6) + member.byte);
  call.Tail(member.then);
}

}  // namespace fight_frame_plane_handlers

// Moves the camera in x for this frame. It orders the players by position, measures the span
// between their outer edges, and then follows an edge, follows the centre or stays. When it stays,
// neither x nor the move word is written; BgPlane2_Update has zeroed the move beforehand.
PPC_FUNC(BgPlane2_FollowPlayersX) {
  namespace d = fight_frame_plane_handlers;
  namespace p = arcade::fight_frame::plane;
  namespace wr = arcade::work_ram;
  Arc arc(base);
  const uint32_t camera = arc.A(6), ram = arc.A(5);
  uint32_t left = ram + wr::kPlayerSide0, right = ram + wr::kPlayerSide1;
  uint16_t la = 0, lb = 0;
  uint16_t a = d::Position(base, left, right, la), b = d::Position(base, right, left, lb);
  // The difference is read as signed, so the order holds across a 16-bit wrap. The pointers and
  // leads must be swapped together with the positions, since the half widths and the centre below
  // are read through them.
  if (int16_t(uint16_t(b - a)) <= 0) {
    std::swap(a, b);
    std::swap(left, right);
    std::swap(la, lb);
  }
  const uint16_t e1 = uint16_t(a - d::W(base, left + d::kHalfWidth));
  const uint16_t e2 = uint16_t(b + d::W(base, right + d::kHalfWidth));
  const uint16_t span = uint16_t(e2 - e1);
  const uint16_t x = d::W(base, camera + p::kX);
  if (span < d::kCloseSpan) {
    // With x = 0x100 and a right edge at 0x250, dist is 0x10 and the camera goes right by 6. A
    // dist of 0 still calls MoveRight, which sets the direction and a move of 0.
    uint16_t dist = uint16_t(e2 - x - d::kRightMargin);
    if (int16_t(dist) >= 0) {
      d::MoveRight(base, ram, camera, dist);
      return;
    }
    dist = uint16_t(e1 - x - d::kLeftMargin);
    // Neither edge is past its margin, so the camera rests.
    if (int16_t(dist) >= 0) return;
    d::MoveLeft(base, ram, camera, dist);
    return;
  }
  if (span >= d::kFarSpan) return;
  const uint16_t outer_left = uint16_t(d::W(base, left + wr::object::kX) + la - d::W(base, left + d::kHalfWidth));
  const uint16_t outer_right = uint16_t(d::W(base, right + wr::object::kX) + lb + d::W(base, right + d::kHalfWidth));
  // Edges 0x180 and 0x2C0 give the centre 0x220. With the camera at 0x150, dist is 0x220 - 0x150 -
  // 0xC0 = 0x10, a move to the right.
  const uint16_t centre = uint16_t(uint16_t(outer_left + outer_right) >> 1);
  const uint16_t dist = uint16_t(centre - x - d::kCentre);
  if (int16_t(dist) < 0) d::MoveLeft(base, ram, camera, dist);
  else d::MoveRight(base, ram, camera, dist);
}

// Places the plane at a work RAM offset from the camera and publishes how far that moved it. A
// camera x of 0x1C0 and an offset of 0x20 give 0x120. The old x has to be read before the store,
// as the direction comes from the difference; no movement counts as towards higher x.
PPC_FUNC(BgPlane_FollowCameraXA) {
  namespace d = fight_frame_plane_handlers;
  namespace p = arcade::fight_frame::plane;
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  const uint16_t old = d::W(base, object + p::kX);
  const uint16_t x = uint16_t(d::W(base, ram + p::kCameraX) + d::W(base, ram + p::kFollowOffsetA) - d::kCentre);
  d::SetW(base, object + p::kX, x);
  const uint16_t moved = uint16_t(x - old);
  d::SetW(base, ram + p::kFollowXMove, moved);
  vela::Store8(base, object + p::kDirectionX, int16_t(moved) < 0 ? p::kTowardsLowerX : p::kTowardsHigherX);
}

// Same placement with the second offset, but the direction is the camera's own and no move is
// published.
PPC_FUNC(BgPlane_FollowCameraXB) {
  namespace d = fight_frame_plane_handlers;
  namespace p = arcade::fight_frame::plane;
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  vela::Store8(base, object + p::kDirectionX, vela::Load8(base, ram + p::kCameraDirectionX));
  d::SetW(base, object + p::kX, d::W(base, ram + p::kCameraX) + d::W(base, ram + p::kFollowOffsetB) - d::kCentre);
}

// Adds a quarter pixel to the long x, so the pixel word grows by one in four calls.
PPC_FUNC(BgPlane_DriftXAndStep) {
  namespace d = fight_frame_plane_handlers;
  namespace p = arcade::fight_frame::plane;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  vela::Store32(base, object + p::kX, vela::Load32(base, object + p::kX) + d::kDrift);
  // Once x reaches 0x200 the sub-state leaves 0, which keeps the 0x100 from being added to y again
  // on later calls.
  if (vela::Load8(base, object + p::kSubState) == 0 && d::W(base, object + p::kX) >= d::kDriftTurn) {
    arcade::NextState(base, object + p::kSubState);
    d::SetW(base, object + p::kY, d::W(base, object + p::kY) + d::kDriftDrop);
  }
  vela::Store8(base, object + p::kDirectionX, p::kTowardsHigherX);
}

PPC_FUNC(BgPlane_DriftX) {
  namespace d = fight_frame_plane_handlers;
  namespace p = arcade::fight_frame::plane;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  vela::Store32(base, object + p::kX, vela::Load32(base, object + p::kX) + d::kDrift);
  vela::Store8(base, object + p::kDirectionX, p::kTowardsHigherX);
}

PPC_FUNC(BgPlane_CopyCameraY) {
  namespace d = fight_frame_plane_handlers;
  namespace p = arcade::fight_frame::plane;
  Arc arc(base);
  // Replaces the pixel word and leaves the fraction below it as it was. BgPlane_FinishRise also
  // ends here.
  d::SetW(base, arc.A(6) + p::kY, d::W(base, arc.A(5) + p::kCameraY));
}

PPC_FUNC(BgPlane_ParallaxY1of2) { fight_frame_plane_handlers::RunParallax(base, fight_frame_plane_handlers::kParallax[0]); }
PPC_FUNC(BgPlane_ParallaxY5of4) { fight_frame_plane_handlers::RunParallax(base, fight_frame_plane_handlers::kParallax[1]); }
PPC_FUNC(BgPlane_ParallaxY9of8) { fight_frame_plane_handlers::RunParallax(base, fight_frame_plane_handlers::kParallax[2]); }
PPC_FUNC(BgPlane_ParallaxY5of8) { fight_frame_plane_handlers::RunParallax(base, fight_frame_plane_handlers::kParallax[3]); }
PPC_FUNC(BgPlane_ParallaxY1of1) { fight_frame_plane_handlers::RunParallax(base, fight_frame_plane_handlers::kParallax[4]); }
PPC_FUNC(BgPlane_ParallaxY3of4) { fight_frame_plane_handlers::RunParallax(base, fight_frame_plane_handlers::kParallax[5]); }
PPC_FUNC(BgPlane_ParallaxY7of8) { fight_frame_plane_handlers::RunParallax(base, fight_frame_plane_handlers::kParallax[6]); }
PPC_FUNC(BgPlane_ParallaxY1of4) { fight_frame_plane_handlers::RunParallax(base, fight_frame_plane_handlers::kParallax[7]); }

// Adds the camera's y move in whole pixels. Unlike the shifted members it does not touch the
// fraction or D0's upper half.
PPC_FUNC(BgPlane_ParallaxYWord) {
  namespace d = fight_frame_plane_handlers;
  namespace p = arcade::fight_frame::plane;
  Arc arc(base);
  const uint16_t v = d::W(base, arc.A(5) + p::kCameraMoveY);
  arc.SetDW(0, v);
  d::SetW(base, arc.A(6) + p::kY, d::W(base, arc.A(6) + p::kY) + v);
}

// BgPlane_WaitForRise loads the count with 30, so the 30th call reaches zero and advances the
// step. Velocity is reset there because BgPlane_Rise accumulates it from call to call.
PPC_FUNC(BgPlane_CountDownToRise) {
  namespace d = fight_frame_plane_handlers;
  namespace p = arcade::fight_frame::plane;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint8_t count = uint8_t(vela::Load8(base, object + p::kRiseCountdown) - 1);
  vela::Store8(base, object + p::kRiseCountdown, count);
  arcade::SetResultFlags(arc, count, arcade::Size::Byte);
  if (count != 0) return;
  arcade::NextState(base, object + p::kStep);
  d::SetW(base, object + p::kRiseVelocity, 0);
  d::SetW(base, object + p::kRiseAcceleration, d::kRiseAcceleration);
}

// Ends the rise, or skips it when called from BgPlane_WaitForRise: the step returns to 0, the y
// mode changes, and the plane is set to the camera's y in the same call.
PPC_FUNC(BgPlane_FinishRise) {
  namespace d = fight_frame_plane_handlers;
  namespace p = arcade::fight_frame::plane;
  Caller call(ctx, base, addr::BgPlane_FinishRise);
  Arc arc(base);
  vela::Store8(base, arc.A(6) + p::kStep, 0);
  vela::Store8(base, arc.A(6) + p::kModeY, d::kFinishedRiseMode);
  call.Tail(addr::BgPlane_CopyCameraY);
}

PPC_FUNC(BgPlane_StartPlain) {
  namespace d = fight_frame_plane_handlers;
  namespace p = arcade::fight_frame::plane;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + p::kSubState);
  arc.SetDL(0, 0);
  d::ClearStartBytes(base, object);
  vela::Store8(base, object + p::kHold, 0);
}

PPC_FUNC(BgPlane_NextSubState) { arcade::NextState(base, Arc(base).A(6) + arcade::fight_frame::plane::kSubState); }

PPC_FUNC(BgPlane_NextState) {
  namespace p = arcade::fight_frame::plane;
  const uint32_t object = Arc(base).A(6);
  arcade::NextState(base, object + p::kState);
  // The sub-state restarts at 0 because it indexes the handlers of the new state.
  vela::Store8(base, object + p::kSubState, 0);
}

PPC_FUNC(BgPlane_CameraYLessOffset) {
  namespace d = fight_frame_plane_handlers;
  namespace p = arcade::fight_frame::plane;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  d::SetW(base, object + p::kY, d::W(base, arc.A(5) + p::kCameraY) - d::W(base, object + p::kMoveY));
  // Clearing the offset makes it count once: camera y 0x40 less 0x10 gives 0x30, and the next call
  // gives 0x40 unless a new offset was stored.
  d::SetW(base, object + p::kMoveY, 0);
}

PPC_FUNC(BgPlane2_StartStage) {
  namespace d = fight_frame_plane_handlers;
  namespace p = arcade::fight_frame::plane;
  Caller call(ctx, base, addr::BgPlane2_StartStage);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  arcade::NextState(base, object + p::kSubState);
  vela::Store8(base, object + p::kActive, 1);
  for (const uint32_t setup : {addr::BgPlane1_SetupFrom480, addr::BgPlane2_SetupFrom480, addr::BgPlane3_SetupFrom480,
                               addr::Stage_LoadLimits, addr::Stage_LoadPlaneModes, addr::Stage_LoadVideoControl,
                               addr::Stage_PublishStageWord}) {
    call(setup);
  }
  // The start bytes, the started flag and the y offsets are cleared after the set-up calls, so
  // these zeros stand whatever those calls left there.
  arc.SetDL(0, 0);
  d::ClearStartBytes(base, object);
  vela::Store8(base, ram + p::kStageStarted, 0);
  for (const uint32_t offset : {p::kOffsetY1, p::kOffsetY2, p::kOffsetY3}) d::SetW(base, ram + offset, 0);
}

PPC_FUNC(BgPlane2_NextState) {
  namespace p = arcade::fight_frame::plane;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + p::kState);
  vela::Store8(base, object + p::kSubState, 0);
  vela::Store8(base, object + p::kHold, 0);
  // Counterpart of the 0 stored by BgPlane2_StartStage; the flag goes up as plane 2 leaves its
  // starting state.
  vela::Store8(base, arc.A(5) + p::kStageStarted, 1);
}

PPC_FUNC(BgPlane2_StartDraw) { fight_frame_plane_handlers::RunAdvance(ctx, base, fight_frame_plane_handlers::kAdvance[0]); }
PPC_FUNC(BgPlane1_StartDraw) { fight_frame_plane_handlers::RunAdvance(ctx, base, fight_frame_plane_handlers::kAdvance[1]); }
PPC_FUNC(BgPlane3_StartDraw) { fight_frame_plane_handlers::RunAdvance(ctx, base, fight_frame_plane_handlers::kAdvance[2]); }
PPC_FUNC(EffectObj_AdvanceStateAndStart) {
  fight_frame_plane_handlers::RunAdvance(ctx, base, fight_frame_plane_handlers::kAdvance[3]);
}

}  // namespace guest
