// The screen fade of a scripted stage scene: an invisible object that fades the background's colour memory
// towards white, back from white to the stage's own palettes, or in from black for the last block. Each level
// change recomputes the colour words in blocks, running the frame pump between them so that the work is
// spread over several displayed frames; the end of a fade clears the scene step byte.
#include <algorithm>
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/dispatch.h"
#include "guest/objects/stage_props/colour_cells.h"
#include "guest/objects/stage_props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace objects::stage_props::screen_fade {

inline constexpr uint32_t kRoutine = 0x02, kSubState = 0x03, kWait = 0x1A, kVariant = 0x21;
inline constexpr uint32_t kStepsPerLevel = 0x46, kCountdown = 0x80, kLevel = 0x81;
inline constexpr uint32_t kSceneStep = 0x497, kBackground = 0x49A;  // work RAM

inline constexpr uint32_t kWaits = 0x83A33FECu, kStartLevels = 0x83A33FF4u;  // four variants
inline constexpr uint32_t kMainSource = 0x83B3C918u, kSource400 = 0x83B3C908u, kSource800 = 0x83B3C904u;
inline constexpr uint32_t kSourceC00 = 0x83B3C8FCu, kSourceC00Rule = 0x83B3C900u;
inline constexpr uint32_t kBlockSize = 0x400;
inline constexpr unsigned kAlternateColoursRule = 16;
inline constexpr uint16_t kAlternateBackground = 0x29;

inline constexpr uint16_t kFlag = 0x8000, kFieldMask = 0x1E, kWhite = 30;
inline constexpr unsigned kFieldShifts[] = {0, 5, 10};

inline constexpr Dispatcher kByVariant[] = {
    {addr::ScreenFade_RunByVariant, {kVariant, 0x83A34000u, 3, IndexForm::Word, true}},
};

// One colour word lifted to level `level`: each field becomes the larger of itself and 2 x level, compared as
// signed bytes. Past level 15 the larger value reaches into the next field (and the flag), as the arcade
// program's does.
uint16_t Lift(uint16_t word, uint8_t level) {
  const int lift = int8_t(uint8_t(2 * level));
  uint16_t out = word & kFlag;
  for (unsigned shift : kFieldShifts) {
    const int field = (word >> shift) & kFieldMask;
    out = uint16_t(out | (uint32_t(uint8_t(std::max(field, lift))) << shift));
  }
  return out;
}

// One colour word brought in from black at level `level` (15 is the source itself): each field plus
// 2 x level - 30 in signed bytes, and 0 at least; past level 15 it reaches into the next field.
uint16_t FadeIn(uint16_t word, uint16_t under, uint8_t level) {
  uint16_t out = uint16_t((word | under) & kFlag);
  for (unsigned shift : kFieldShifts) {
    const int field = int8_t(uint8_t(((word >> shift) & kFieldMask) + 2 * level - kWhite));
    out = uint16_t(out | (uint32_t(std::max(field, 0)) << shift));
  }
  return out;
}

// D3.w + 1 words from `source` lifted into `destination` (the same place for the in-place form).
void LiftWords(uint8_t* base, Arc& arc, bool copy) {
  const uint8_t level = vela::Load8(base, arc.A(6) + kLevel);
  uint32_t source = copy ? arc.A(0) : arc.A(1), destination = arc.A(1);
  for (uint32_t n = uint32_t(arc.DW(3)) + 1; n > 0; --n, source += 2, destination += 2) {
    vela::Store16(base, destination, Lift(vela::Load16(base, source), level));
  }
  if (copy) arc.SetA(0, source);
  arc.SetA(1, destination);
  arc.SetDW(3, 0xFFFF);
}

// The common start of a fade step: true when the level changes on this step (and the fade is then past its
// end when the new level is `end`). With `hold_even`, an even level, which never equals the odd end, stops at
// the end when its step would take it from below the end to past it; every other level counts on, wrapping
// as a byte, until it equals the end.
bool ChangeLevel(uint8_t* base, Arc& arc, int step, uint8_t end, bool hold_even) {
  const uint32_t object = arc.A(6);
  const uint8_t old_count = vela::Load8(base, object + kCountdown);
  const uint8_t count = uint8_t(old_count - 1);
  vela::Store8(base, object + kCountdown, count);
  arcade::SetCounterFlags(arc, old_count, count, arcade::Size::Byte, false);
  if (count != 0) return false;
  vela::Store8(base, object + kCountdown, vela::Load8(base, object + kStepsPerLevel));
  const uint8_t old_level = vela::Load8(base, object + kLevel);
  uint8_t level = uint8_t(old_level + step);
  if (hold_even && (old_level & 1) == 0 && old_level < end && level > end) level = end;
  vela::Store8(base, object + kLevel, level);
  if (level == end) {
    arcade::NextState(base, object + kRoutine);
    vela::Store8(base, arc.A(5) + kSceneStep, 0);
  }
  return true;
}

void RunPump(Caller& call, Arc& arc) {
  arc.SetDL(0, 1);
  call(addr::Arcade_RunFramePump);
}

bool AlternateColours(Caller& call) { return uint32_t(call(addr::RuleFlags_TestBit, {kAlternateColoursRule})) != 0; }

}  // namespace objects::stage_props::screen_fade

PUGIL_OBJECT_DISPATCHER(objects::stage_props::screen_fade::kByVariant, ScreenFade_RunByVariant, 0)

PPC_FUNC(ColourWords_RaiseInPlace) {
  Arc arc(base);
  objects::stage_props::screen_fade::LiftWords(base, arc, false);
}

PPC_FUNC(ColourWords_RaiseCopy) {
  Arc arc(base);
  objects::stage_props::screen_fade::LiftWords(base, arc, true);
}

PPC_FUNC(ColourWords_RaiseInPlace512) {
  Caller call(ctx, base, addr::ColourWords_RaiseInPlace512);
  Arc(base).SetDW(3, 511);
  call(addr::ColourWords_RaiseInPlace);
}

PPC_FUNC(ColourWords_RaiseCopy512) {
  Caller call(ctx, base, addr::ColourWords_RaiseCopy512);
  Arc(base).SetDW(3, 511);
  call(addr::ColourWords_RaiseCopy);
}

PPC_FUNC(ScreenFade_Setup) {
  using namespace objects::stage_props::screen_fade;
  Caller call(ctx, base, addr::ScreenFade_Setup);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kSubState);
  vela::Store8(base, object + kCountdown, vela::Load8(base, object + kStepsPerLevel));
  const uint8_t variant = vela::Load8(base, object + kVariant);
  // A variant past the two tables reads the bytes of the data after them.
  vela::Store8(base, object + kLevel, vela::Load8(base, GA(kStartLevels) + variant));
  vela::Store16(base, object + kWait, vela::Load16(base, GA(kWaits) + 2u * variant));
  call(addr::CurObj_CountDownAndAdvance);
}

PPC_FUNC(ScreenFade_ToWhite) {
  using namespace objects::stage_props::screen_fade;
  Caller call(ctx, base, addr::ScreenFade_ToWhite);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (!ChangeLevel(base, arc, 1, 15, false)) return;
  const uint32_t region = objects::stage_props::VideoRegion1(base);
  arc.SetA(1, region + 0x20);
  arc.SetDW(3, 495);
  call(addr::ColourWords_RaiseInPlace);
  for (uint32_t block = 1; block <= 3; ++block) {
    RunPump(call, arc);
    arc.SetA(1, region + block * kBlockSize);
    call(addr::ColourWords_RaiseInPlace512);
  }
}

PPC_FUNC(ScreenFade_BackFromWhite) {
  using namespace objects::stage_props::screen_fade;
  Caller call(ctx, base, addr::ScreenFade_BackFromWhite);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  if (!ChangeLevel(base, arc, -1, 0, false)) return;
  const uint32_t region = objects::stage_props::VideoRegion1(base);
  const uint16_t background = vela::Load16(base, arc.A(5) + kBackground);
  uint16_t selector = background;
  if (AlternateColours(call)) selector = kAlternateBackground;
  arc.SetDL(5, uint32_t(selector) * kBlockSize);
  const uint32_t main_source = vela::Load32(base, GA(kMainSource));
  arc.SetA(1, region + 0x20);
  arc.SetA(0, main_source + 0x40);
  arc.SetDW(3, 239);
  call(addr::ColourWords_RaiseCopy);
  RunPump(call, arc);
  arc.SetA(1, region + 0x200);
  arc.SetA(0, main_source + 0x400 + uint32_t(selector) * kBlockSize);
  arc.SetDW(3, 255);
  call(addr::ColourWords_RaiseCopy);
  RunPump(call, arc);
  const uint32_t block = uint32_t(background) * kBlockSize;
  arc.SetDL(5, block);
  arc.SetA(1, region + 0x400);
  arc.SetA(0, vela::Load32(base, GA(kSource400)) + block);
  call(addr::ColourWords_RaiseCopy512);
  RunPump(call, arc);
  // The last block's registers are set before its frame pump runs.
  arc.SetA(1, region + 0x800);
  arc.SetA(0, vela::Load32(base, GA(kSource800)) + block);
  RunPump(call, arc);
  call(addr::ColourWords_RaiseCopy512);
}

PPC_FUNC(ScreenFade_InBlockC00) {
  using namespace objects::stage_props::screen_fade;
  Caller call(ctx, base, addr::ScreenFade_InBlockC00);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  // The level climbs by 2 and the fade ends on 15: an even level, which would step over 15, stops there.
  if (!ChangeLevel(base, arc, 2, 15, true)) return;
  const uint8_t level = vela::Load8(base, arc.A(6) + kLevel);
  const uint32_t block = uint32_t(vela::Load16(base, arc.A(5) + kBackground)) * kBlockSize;
  arc.SetDL(5, block);
  uint32_t destination = objects::stage_props::VideoRegion1(base) + 0xC00;
  uint32_t source = vela::Load32(base, GA(kSourceC00)) + block;
  if (AlternateColours(call)) source = vela::Load32(base, GA(kSourceC00Rule));
  for (uint32_t n = 0; n < 512; ++n, source += 2, destination += 2) {
    vela::Store16(base, destination, FadeIn(vela::Load16(base, source), vela::Load16(base, destination), level));
  }
  arc.SetA(0, source);
  arc.SetA(1, destination);
}

}  // namespace guest
