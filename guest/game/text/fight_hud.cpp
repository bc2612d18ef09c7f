// The fight HUD brought up to date with the arcade program each frame: before the fight is set up, the
// not-ready number and the opacity element; during the fight, the fighters' names and portraits, the
// vitality and super bars, the side markers, the super-full and low-vitality flashes, the won-round markers
// and the round timer.
#include <cstdint>

#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/screen_elements.h"
#include "guest/game/text/routines.h"
#include "guest/game/text/text_common.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_fight_hud_detail {

// Offsets of the HUD's element table.
constexpr uint32_t kBaseElement = 0x04;
// Six words of four bytes a side: side 0 fills 0x08 to 0x1F, side 1 0x20 to 0x37, right up to the
// vitality bars.
constexpr uint32_t kNames[2] = {0x08, 0x20};  // six copies a side
constexpr uint32_t kVitality[2] = {0x38, 0x3C}, kTrailing[2] = {0x40, 0x44};
constexpr uint32_t kMarkers[2] = {0x48, 0x4C};
constexpr uint32_t kSuper[2] = {0x50, 0x54};
// The first two belong to side 0's meter and the third to side 1's.
constexpr uint32_t kSuperFlashes[3] = {0x58, 0x5C, 0x60};
constexpr uint32_t kKeptHidden = 0x64, kTimer = 0x68, kLowVitalityFlash = 0x6C;

constexpr uint32_t kCounterElement = 0x83C27B9Cu, kCounterName = 0x8200979Cu;
constexpr uint32_t kOpacityElement = 0x83C27B98u, kOpacityName = 0x82009270u;
constexpr uint32_t kFighterIds[2] = {0x83C133A0u, 0x83C1339Cu};
constexpr uint32_t kMarkerHidden[2] = {0x83C13396u, 0x83C13393u};
// Matters only for fighter 16: while this byte is zero, that fighter's side marker stays hidden.
constexpr uint32_t kLastFighterMarkerKept[2] = {0x83CA6C88u, 0x83CA6C89u};
constexpr uint32_t kLastFighter = 16;
constexpr uint32_t kPortraits[2] = {0x83A37B58u, 0x83A37B10u}, kPortraitCount = 18;
constexpr uint32_t kWonRoundMarkers[2] = {0x83A379BCu, 0x83A379C8u}, kWonRoundMarkerCount = 3;
constexpr uint32_t kFrameCounter = 0x83E37F78u;
constexpr uint32_t kGameType = 0x83A2130Cu, kGameTypeFollowingDim = 5;
constexpr uint8_t kFixedTimerMode = 2;

// Work RAM: the two player records' vitality (full at 144) and super meter (full at 48), and the number
// shown while a side is not ready.
constexpr uint32_t kPlayerRecords[2] = {0x700, 0xB00};
// The first two are added to a player record's start, so side 1's vitality is at 0xB2C; the third
// counts from the start of work RAM.
constexpr uint32_t kVitalityAt = 0x2C, kSuperAt = 0x2B4, kNotReadyNumber = 0x5C65;
constexpr int32_t kFullVitality = 144, kLowVitality = 32;
constexpr uint32_t kFullSuper = 48;
// Bytes of the block in arcade register A5.
constexpr uint32_t kBarsHeld = 0x587, kTimerFixedA = 0x393, kTimerFixedB = 0x398, kElapsed = 0x5A2;
constexpr int32_t kRoundTime = 99;

constexpr uint32_t kVitalityDivisor = 0x82000C08u, kSuperDivisor = 0x82009798u;  // floats
constexpr uint32_t kOpacityDivisor = 0x82009268u;                                 // double
constexpr uint32_t kIdleOpacity = 0x82000AA0u;                                    // float
constexpr uint32_t kNumberFormat = 0x82004B74u, kFixedTimerText = 0x82009794u;
constexpr uint32_t kTextBytes = 64;
constexpr uint32_t kHalfWhite = 0x88FFFFFFu;

// The two flashes: a 32-frame pulse while a meter is full and a 16-frame pulse at low vitality.
uint32_t SuperFlash(uint32_t frame) {
  // Runs from 0 to 255 in 16 frames, as 15 * 17 = 255. Bit 4 of the frame picks the direction:
  // alpha is 255 at frame 0, 0 at frames 15 and 16, and 255 again at frame 31. The colour stays
  // white.
  const uint32_t t = (frame & 15) * 17;
  return ((frame & 16) != 0 ? t : 255 - t) << 24 | 0xFFFFFFu;
}
uint32_t LowVitalityFlash(uint32_t frame) {
  // The same pulse at twice the speed, with a top of 7 * 34 = 238: alpha falls from 255 to 17 over
  // frames 0 to 7, then climbs from 0 to 238 over frames 8 to 15.
  const uint32_t t = (frame & 7) * 34;
  return ((frame & 8) != 0 ? t : 255 - t) << 24 | 0xFFFFFFu;
}

// An element of the table found by the HUD's set-up, or found once by name here and kept.
uint32_t KeptElement(game_natives::ScreenElements& elements, uint8_t* base, uint32_t slot, uint32_t name) {
  uint32_t e = guest_values::Word(base, slot);
  // Zero means not found yet. A failed search stores zero again, so the name is looked up once
  // more on the next frame.
  if (e == 0) {
    e = elements.FindNamed(name);
    guest_values::SetWord(base, slot, e);
  }
  return e;
}

}  // namespace game_fight_hud_detail

// Goes through all 18 portraits of a side, showing the one whose index is the fighter and hiding
// the others, so the previous fighter's portrait needs no separate removal. A fighter of 18 or
// more leaves them all hidden.
PPC_FUNC(Hud_ShowFighterPortrait) {
  namespace d = game_fight_hud_detail;
  namespace t = game_text;
  Caller call(ctx, base, addr::Hud_ShowFighterPortrait);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t container = ctx.r3.u32, fighter = ctx.r4.u32, side = ctx.r5.u32;
  game_natives::ScreenElements elements(call, base, container);
  const uint32_t table = d::kPortraits[side == 0 ? 0 : 1];
  for (uint32_t i = 0; i < d::kPortraitCount; ++i)
    if (const uint32_t e = elements.FindListed(table, i); e != 0) elements.ColourMarked(e, i == fighter ? t::kShown : t::kHidden);
}

// Rewrites the HUD's state in full on each call instead of tracking changes. Most elements are
// tested for zero on their own, so a screen that lacks one still gets the others updated.
PPC_FUNC(HudNative_UpdateFightHud) {
  namespace d = game_fight_hud_detail;
  namespace t = game_text;
  namespace v = guest_values;
  Caller call(ctx, base, addr::HudNative_UpdateFightHud);
  StackFrame<0x60> frame(ctx, base, d::kTextBytes);
  const uint32_t table = GA(t::kHudElements);
  const auto slot = [&](uint32_t offset) { return vela::Load32(base, table + offset); };
  const uint32_t container = slot(0), hud_base = slot(d::kBaseElement);
  // Without the container or the base element there is nothing to draw into, and no game state is
  // read.
  if (container == 0 || hud_base == 0) return;
  game_natives::ScreenElements elements(call, base, container);
  // The dim level works backwards: 0 gives 255, full brightness, and 55 gives 200.
  const int32_t level = 255 - int32_t(int16_t(vela::Load16(base, GA(t::kHudDimLevel))));
  const uint32_t work_ram = v::Word(base, t::kWorkRamPointer);
  const uint32_t text = frame.Local(0);

  if (v::Byte(base, t::kFightSetUp) == 0) {
    if (const uint32_t counter = d::KeptElement(elements, base, d::kCounterElement, d::kCounterName); counter != 0) {
      // Only the low byte of the result carries the answer; the rest of the register is masked
      // off.
      if ((call(addr::Match_IsSideNotReady) & 0xFF) != 0) {
        // Read as a signed byte, so 0xFF would be shown as -1.
        const int32_t number = int8_t(vela::Load8(base, work_ram + d::kNotReadyNumber));
        call(addr::FormatString, {text, GA(d::kNumberFormat), S(number)});
        elements.SetText(counter, text);
        elements.Colour(counter, t::kShown);
      } else {
        elements.Colour(counter, t::kHidden);
      }
      elements.Mark(counter);
    }
    if (const uint32_t opacity = d::KeptElement(elements, base, d::kOpacityElement, d::kOpacityName); opacity != 0) {
      // Game type 5 lets the opacity follow the dim level, scaled by the divisor; the other types
      // get a constant.
      const double value = v::Word(base, d::kGameType) == d::kGameTypeFollowingDim
                               ? DivS(double(level), vela::LoadDouble(base, GA(d::kOpacityDivisor)))
                               : v::Constant(base, d::kIdleOpacity);
      call(addr::UIElement_SetScalarVector, {opacity}, {value});
    }
    // Until the fight is set up, the whole HUD base is hidden on each frame, and the return keeps
    // the fight part below from running.
    elements.ColourMarked(hud_base, t::kHidden);
    return;
  }

  const uint32_t grey = uint32_t(level);
  // The level is repeated in red, green and blue under full alpha: 200 is 0xC8 and gives
  // 0xFFC8C8C8.
  elements.ColourMarked(hud_base, 0xFF000000u | (grey & 0xFF) << 16 | grey << 8 | grey);

  uint32_t fighter[2];
  for (uint32_t side = 0; side < 2; ++side) {
    // Read before the test that may skip the side, because the side markers below need both
    // fighters even when the name elements are absent.
    fighter[side] = v::Word(base, d::kFighterIds[side]);
    const uint32_t names = d::kNames[side];
    // Skips the portrait along with the names; the other side is still handled.
    if (slot(names) == 0 || slot(names + 4) == 0 || slot(names + 8) == 0) continue;
    for (uint32_t k = 0; k < 6; ++k)
      elements.SetText(slot(names + 4 * k), call(addr::FighterName_GetText, {fighter[side]}));
    call(addr::Hud_ShowFighterPortrait, {container, fighter[side], side});
  }

  int32_t vitality[2];
  uint32_t meter[2];
  for (uint32_t side = 0; side < 2; ++side) {
    // Vitality is a signed 16-bit value and may be negative, which the low-vitality test below
    // counts as low; the super meter is an unsigned byte.
    vitality[side] = int16_t(vela::Load16(base, work_ram + d::kPlayerRecords[side] + d::kVitalityAt));
    meter[side] = vela::Load8(base, work_ram + d::kPlayerRecords[side] + d::kSuperAt);
  }
  const uint32_t block = Arc(base).A(5);
  if (slot(d::kVitality[0]) != 0 && slot(d::kVitality[1]) != 0 && slot(d::kTrailing[0]) != 0 &&
      slot(d::kTrailing[1]) != 0) {
    // The order carries meaning: b % 2 is the side, and b below 2 means a vitality bar, the rest
    // being the half-transparent trailing ones.
    const uint32_t bars[4] = {slot(d::kVitality[0]), slot(d::kVitality[1]), slot(d::kTrailing[0]),
                              slot(d::kTrailing[1])};
    for (uint32_t b = 0; b < 4; ++b) elements.Colour(bars[b], b < 2 ? t::kShown : d::kHalfWhite);
    for (uint32_t b : bars) elements.Mark(b);
    // While this byte is set the bars keep their last values; their colours have already been
    // refreshed above.
    if (vela::Load8(base, block + d::kBarsHeld) == 0) {
      const double k = v::Constant(base, d::kVitalityDivisor);
      for (uint32_t b = 0; b < 4; ++b) {
        const int32_t vit = vitality[b % 2];
        // The vitality bars pass 1 with each value. The trailing bars pass 0, except at the full
        // 144, where they pass 1 as well and so are treated like the bars in front.
        const bool immediate = b < 2 || vit == d::kFullVitality;
        call(addr::UIObject_GetFloatAt384, {bars[b], 0, immediate ? 1u : 0u}, {DivS(double(vit), k)});
      }
    }
  }

  for (uint32_t side = 0; side < 2; ++side) {
    const uint32_t marker = slot(d::kMarkers[side]);
    if (marker == 0) continue;
    // Either reason is enough: the side's own hide byte, or fighter 16 without the byte that keeps
    // the marker.
    const bool hidden = v::Byte(base, d::kMarkerHidden[side]) != 0 ||
                        (fighter[side] == d::kLastFighter && v::Byte(base, d::kLastFighterMarkerKept[side]) == 0);
    elements.Colour(marker, hidden ? t::kHidden : t::kShown);
  }

  if (slot(d::kSuper[0]) != 0 && slot(d::kSuper[1]) != 0) {
    const double k = v::Constant(base, d::kSuperDivisor);
    // An empty meter passes 1, any other value 0, the same argument that the vitality bars use.
    for (uint32_t side = 0; side < 2; ++side)
      call(addr::UIObject_GetFloatAt384, {slot(d::kSuper[side]), 0, meter[side] == 0 ? 1u : 0u},
           {DivS(double(meter[side]), k)});
  }

  const uint32_t frame_count = v::Word(base, d::kFrameCounter);
  for (uint32_t f = 0; f < 3; ++f) {
    const uint32_t e = slot(d::kSuperFlashes[f]);
    if (e == 0) continue;
    // Only exactly 48 counts as full. The shared frame counter keeps the flashes of both sides in
    // step.
    elements.ColourMarked(e, meter[f < 2 ? 0 : 1] == d::kFullSuper ? d::SuperFlash(frame_count) : t::kHidden);
  }
  if (const uint32_t e = slot(d::kKeptHidden); e != 0) elements.ColourMarked(e, t::kHidden);

  for (uint32_t i = 0; i < d::kWonRoundMarkerCount; ++i) {
    for (uint32_t side = 0; side < 2; ++side) {
      const uint32_t e = elements.FindListed(d::kWonRoundMarkers[side], i);
      if (e == 0) continue;
      const int32_t won = v::SignedWord(base, t::kWinTextSides + 4 * side);
      // A side with two wins shows markers 0 and 1 and hides marker 2.
      elements.ColourMarked(e, won > int32_t(i) ? t::kShown : t::kHidden);
    }
  }

  const uint8_t mode = v::Byte(base, t::kGameMode);
  if (const uint32_t timer = slot(d::kTimer); timer != 0) {
    uint32_t shown = GA(d::kFixedTimerText);
    // The fixed text stays in mode 2, or while the first timer byte is set and the second is zero;
    // otherwise the number is formatted.
    const bool fixed = mode == d::kFixedTimerMode ||
                       (vela::Load8(base, block + d::kTimerFixedA) != 0 && vela::Load8(base, block + d::kTimerFixedB) == 0);
    if (!fixed) {
      const int32_t elapsed = int16_t(vela::Load16(base, block + d::kElapsed));
      // The arcade program counts up and the HUD counts down: 30 elapsed shows 69.
      call(addr::FormatString, {text, GA(d::kNumberFormat), S(WrapSub(d::kRoundTime, elapsed))});
      shown = text;
    }
    elements.SetText(timer, shown);
  }
  if (const uint32_t flash = slot(d::kLowVitalityFlash); flash != 0) {
    // One side below 32 is enough, and 32 itself is not low. Mode 2 keeps the flash hidden
    // whatever the vitality.
    const bool low = vitality[0] < d::kLowVitality || vitality[1] < d::kLowVitality;
    elements.ColourMarked(flash, mode != d::kFixedTimerMode && low ? d::LowVitalityFlash(frame_count) : t::kHidden);
  }
}

}  // namespace guest
