// The fighter slide-in: a per-fighter picture for one side that slides sideways at a decelerating speed
// until it stops, with a fallback picture for the players beyond the fighter roster.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/fighter_effects/effect_object.h"
#include "guest/objects/fighter_effects/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace fighter_slide_in_detail {

namespace fx = objects::fighter_effects;
using namespace fx::field;

// Slides a picture sideways for one of two players, using that player's fighter to choose the
// start offset and the animation. The dispatcher runs the routine for the object's state byte;
// FighterSlideIn_Start sets position, speed and animation and moves the state on, and
// FighterSlideIn_Slide then spends the speed step by step. Both find the player through the
// object's variant byte and treat a roster value of 10 or more as an outsider, who gets a shared
// picture that several global bytes can suppress.
constexpr uint32_t kLayer = 0x10, kFrame = 0x1C, kSpeed = 0x30;
constexpr uint32_t kNoFrame = 0xDEADBEEFu;
// Speeds are 16.16 fixed point: the start is 13 whole units a step, and each step takes off
// 0x3800, or 0.21875.
constexpr uint32_t kStartSpeed = 0x000D0000u, kDeceleration = 0x3800;
// The player's fields.
constexpr uint32_t kFighterId = 0x39D, kSideIndex = 0x381, kRoster = 0x3B1, kVersion = 0x382;
constexpr uint8_t kFirstOutsider = 10, kFallbackEntry = 8;
constexpr uint32_t kSide0Player = 0x700, kSide1Player = 0xB00;
// Work RAM and guest globals.
constexpr uint32_t kAlternativeTables = 0x380;
constexpr uint32_t kHideFallback1 = 0x83C1338Eu, kHideFallback2 = 0x83C1338Fu;
constexpr uint32_t kGameModeByte = 0x83CA294Fu, kModeFlagByte = 0x83CA0A92u;
// Game data.
constexpr uint32_t kOffsets = 0x83A337E0u, kAlternativeOffsets = 0x83A337A0u;  // 32 words each
constexpr uint32_t kAnimations = 0x83B4B718u, kAlternativeAnimations = 0x83B4B71Cu;

// The index is the byte at 0x02, the same one that AddToState moves on.
constexpr objects::Dispatcher kDispatcher{addr::FighterSlideIn_Dispatch,
                                          {0x02, 0x83A33790u, 4, objects::IndexForm::Byte}};

// The object must be in A6 and the work RAM base in A5; any non-zero variant counts as side 1.
uint32_t Player(uint8_t* base, const Arc& arc) {
  const bool side1 = fx::Byte(base, arc.A(6) + kVariant) != 0;
  return arc.A(5) + (side1 ? kSide1Player : kSide0Player);
}
bool Outsider(uint8_t* base, uint32_t player) { return fx::Byte(base, player + kRoster) >= kFirstOutsider; }
bool Alternative(uint8_t* base, const Arc& arc) { return vela::Load16(base, arc.A(5) + kAlternativeTables) != 0; }

}  // namespace fighter_slide_in_detail

PPC_FUNC(FighterSlideIn_Dispatch) { objects::RunDispatcher(ctx, base, fighter_slide_in_detail::kDispatcher); }

// The start offset comes from 32 words by fighter and side; a fighter id past them reads the data that
// follows, as the arcade program does.
PPC_FUNC(FighterSlideIn_Start) {
  using namespace fighter_slide_in_detail;
  Caller call(ctx, base, addr::FighterSlideIn_Start);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  fx::AddToState(base, object);
  vela::Store8(base, object + kLayer, 6);
  vela::Store32(base, object + kSpeed, kStartSpeed);
  arc.SetFA(0);
  const uint32_t player = Player(base, arc);
  arc.SetA(1, player);
  const bool outsider = Outsider(base, player);
  // Only D0's low byte is loaded, while the next line scales the whole word, so the upper byte of
  // D0.w has to be 0 on entry.
  arc.SetDB(0, outsider ? kFallbackEntry : fx::Byte(base, player + kFighterId));
  arc.SetDW(0, uint16_t(arc.DW(0) * 4));
  arc.SetDL(1, 0);
  arc.SetDB(1, uint8_t(fx::Byte(base, player + kSideIndex) * 2));
  // The result is a byte offset of 4 per fighter plus 2 per side: fighter 3 on side 1 gives 12 + 2
  // = 14, the eighth word. An outsider uses row 8, so 32 or 34.
  arc.SetDB(0, uint8_t(arc.DB(0) + arc.DB(1)));
  const bool alternative = Alternative(base, arc);
  const uint32_t offsets = alternative ? kAlternativeOffsets : kOffsets;
  arc.SetA(2, offsets);
  const int32_t index = arc.DWs(0);
  arc.SetDW(1, vela::Load16(base, GA(offsets) + uint32_t(index)));
  vela::Store16(base, object + kX, uint16_t(vela::Load16(base, object + kX) + arc.DW(1)));
  arc.SetA(0, vela::Load32(base, GA(alternative ? kAlternativeAnimations : kAnimations)));
  // D0 held the table offset until now and has to be loaded again with the animation entry.
  arc.SetDB(0, fx::Byte(base, player + kFighterId));
  if (outsider) {
    if (vela::Load8(base, GA(kHideFallback1)) != 0 || vela::Load8(base, GA(kHideFallback2)) != 0) {
      // No animation is started in this case, but the state, speed and position set above stand,
      // so the slide still runs.
      vela::Store32(base, object + kFrame, kNoFrame);
      return;
    }
    arc.SetDB(0, kFallbackEntry);
  }
  call(addr::CurObj_StartAnimationFromList);
}

// For an outsider the early returns come before the speed is touched, so the picture is neither
// moved nor displayed and the slide resumes from the same speed once the conditions clear.
PPC_FUNC(FighterSlideIn_Slide) {
  using namespace fighter_slide_in_detail;
  Caller call(ctx, base, addr::FighterSlideIn_Slide);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  const uint32_t player = Player(base, arc);
  arc.SetA(1, player);
  if (Outsider(base, player)) {
    if (vela::Load8(base, GA(kGameModeByte)) == 0 && vela::Load8(base, GA(kModeFlagByte)) != 0) return;
    if (fx::Byte(base, player + kVersion) != 0) return;
  }
  uint32_t speed = vela::Load32(base, object + kSpeed);
  if (speed != 0) {
    speed -= kDeceleration;
    // Stopping at 0 keeps the picture from sliding back. From the start speed, the 60th step is
    // the one that would go negative.
    if (int32_t(speed) < 0) speed = 0;
    vela::Store32(base, object + kSpeed, speed);
    // Only the whole part moves the picture: the first step leaves 0xCC800, which moves it by 12.
    // The fraction stays in the speed and is not added to x.
    arc.SetDW(0, uint16_t(speed >> 16));
    const uint16_t x = vela::Load16(base, object + kX);
    const bool side1 = fx::Byte(base, object + kVariant) != 0;
    // Side 1 slides toward higher x and side 0 toward lower x. Once the speed is 0 the picture
    // rests and is only displayed.
    vela::Store16(base, object + kX, side1 ? uint16_t(x + arc.DW(0)) : uint16_t(x - arc.DW(0)));
  }
  call(addr::CurObj_CullAndDispatch);
}

}  // namespace guest
