// The controller tests of the move programs: new presses and releases, the attack button as a kind and a
// strength, the held horizontal direction, and the mash amounts that feed the hold timers.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace player_controls_detail {

constexpr uint32_t kInput = 0x390, kInputPrevious = 0x392;
constexpr uint32_t kHeldDirection = 0x11;
constexpr uint32_t kAttackKind = 0x186, kAttackStrength = 0x187;
constexpr uint32_t kLevel = 0x58, kFighterId = 0x39D, kExtraFighter = 0x3C1;
constexpr uint16_t kDirections = 0x000F, kAttackButtons = 0x0770;
constexpr uint32_t kMashMaskTable = 0x83B3D678u;  // long: 32 longs, one per level
constexpr uint32_t kMashAmounts = 0x83A3565Cu;    // 17 bytes, by fighter
constexpr uint8_t kExtraFighterSelector = 16;

// A bit counts only when it is set now and was clear in the previous word: 0x0031 after 0x0011
// gives 0x0020.
uint16_t NewPresses(uint8_t* base, uint32_t object) {
  return uint16_t(vela::Load16(base, object + kInput) & ~vela::Load16(base, object + kInputPrevious));
}

uint16_t NewReleases(uint8_t* base, uint32_t object) {
  return uint16_t(vela::Load16(base, object + kInputPrevious) & ~vela::Load16(base, object + kInput));
}

// The caller passes its mask in D1.w. The masked word stays in D0.w with the flags set from it, so
// the caller can branch on zero at once.
void AnswerMasked(uint8_t* base, uint16_t word) {
  Arc arc(base);
  const uint16_t result = uint16_t(word & arc.DW(1));
  arc.SetDW(0, result);
  arcade::SetResultFlags(arc, result, arcade::Size::Word);
}

}  // namespace player_controls_detail

// Bit 0 is tested first and wins when both bits are set. The answer in FR (1, 2 or 0) differs from
// the stored byte, which is 1 for bit 0 and 0 for bit 1.
PPC_FUNC(Player_SetSideFromInput) {
  namespace d = player_controls_detail;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint16_t input = vela::Load16(base, player + d::kInput);
  arc.SetDW(0, input);
  if (input & 1u) {
    vela::Store8(base, player + d::kHeldDirection, 1);
    arc.SetFR(1);
  } else if (input & 2u) {
    vela::Store8(base, player + d::kHeldDirection, 0);
    arc.SetFR(2);
  } else {
    // With neither bit held, the low bit keeps the last direction and bit 1 marks it as no longer
    // held: 1 becomes 3, 0 becomes 2.
    vela::Store8(base, player + d::kHeldDirection, uint8_t(vela::Load8(base, player + d::kHeldDirection) | 2u));
    arc.SetFR(0);
  }
}

PPC_FUNC(Player_ReadAttackButton) {
  namespace d = player_controls_detail;
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint16_t pressed = uint16_t(d::NewPresses(base, player) & d::kAttackButtons);
  arc.SetDW(0, pressed);
  arcade::SetResultFlags(arc, pressed, arcade::Size::Word);
  // Without a new attack button the kind and strength bytes keep their values from the last press.
  if (pressed == 0) return;
  arc.SetDW(5, pressed);
  // The lowest new button decides: bits 4 to 6 are kind 0, bits 8 to 10 kind 2, each group's buttons
  // strength 0, 2 and 4. The program finds it by shifting D0.w right past the tested bits.
  uint8_t kind = 0, strength = 0;
  unsigned shifted = 0;
  for (unsigned bit = 4; bit <= 10; ++bit) {
    if (bit == 7) continue;
    shifted = bit + 1;
    if (pressed & (1u << bit)) {
      kind = bit < 8 ? 0 : 2;
      // The remainder makes both groups count from 0: bit 5 gives 2 * (1 % 4) = 2, and bit 9 gives
      // 2 * (5 % 4) = 2 as well.
      strength = uint8_t(2 * ((bit - 4) % 4));
      break;
    }
  }
  arc.SetDW(0, uint16_t(pressed >> shifted));
  vela::Store8(base, player + d::kAttackKind, kind);
  vela::Store8(base, player + d::kAttackStrength, strength);
  arc.SetDL(1, strength);
  arcade::ReturnAnswer(arc, 0, 1);
}

PPC_FUNC(Player_TestNewPress) {
  namespace d = player_controls_detail;
  d::AnswerMasked(base, d::NewPresses(base, Arc(base).A(6)));
}

PPC_FUNC(Player_TestNewRelease) {
  namespace d = player_controls_detail;
  d::AnswerMasked(base, d::NewReleases(base, Arc(base).A(6)));
}

// Works on the object in A4 and leaves the amount in D3: 3 for a direction newly pressed from
// neutral plus 1 for new attack buttons, so 0, 1, 3 or 4. Going from 0x0000 to 0x0012 gives 4;
// going from 0x0001 to 0x0012 gives 1, because a direction was already held.
PPC_FUNC(Obj_InputMashAmount) {
  namespace d = player_controls_detail;
  Arc arc(base);
  const uint32_t object = arc.A(4);
  arc.SetDL(3, 0);
  const bool neutral_before = (vela::Load16(base, object + d::kInputPrevious) & d::kDirections) == 0;
  arc.SetDL(1, neutral_before ? 1u : 0u);
  const uint16_t pressed = d::NewPresses(base, object);
  arc.SetDW(0, pressed);
  if (neutral_before) {
    arc.SetDW(0, uint16_t(pressed & d::kDirections));
    if (arc.DW(0) != 0) arc.SetDW(3, 3);
  }
  const uint16_t buttons = uint16_t(pressed & d::kAttackButtons);
  arc.SetDW(2, buttons);
  arcade::SetResultFlags(arc, buttons, arcade::Size::Word);
  // Several buttons pressed in the same frame still add only 1.
  if (buttons != 0) arc.SetDW(3, uint16_t(arc.DW(3) + 1));
}

// The random counterpart of the input amount: the level picks a 32-bit mask, and a draw from 0 to
// 31 picks one of its bits. A mask with 8 bits set therefore lets 8 of the 32 draws through; on a
// miss D3 stays 0.
PPC_FUNC(Obj_RandomMashAmount) {
  namespace d = player_controls_detail;
  Caller call(ctx, base, addr::Obj_RandomMashAmount);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  arc.SetDL(3, 0);
  const uint32_t masks = vela::Load32(base, GA(d::kMashMaskTable));
  arc.SetA(0, masks);
  // The level times 4 is the byte offset of its long, so level 5 reads at 20. Nothing clamps it
  // here: it has to be within 0 to 31.
  const uint16_t column = uint16_t(vela::Load16(base, player + d::kLevel) << 2);
  arc.SetDW(0, column);
  arc.SetDL(2, vela::Load32(base, masks + column));
  call(addr::Arcade_RandomByte);
  arc.SetDW(0, uint16_t(arc.DW(0) & 0x001F));
  // The mask is read back from D2 after the random call, so that routine must leave D2 alone.
  const uint32_t chance = arc.DL(2) & (1u << arc.DB(0));
  arc.SetFR(int32_t(chance));
  if (chance == 0) return;
  // Only the low byte is filled next, while the table is indexed with the whole of D0.w, so the
  // rest has to be cleared first.
  arc.SetDL(0, 0);
  arc.SetDB(0, vela::Load8(base, player + d::kFighterId));
  if (vela::Load8(base, player + d::kExtraFighter) != 0) arc.SetDL(0, d::kExtraFighterSelector);
  arc.SetDB(3, vela::Load8(base, GA(d::kMashAmounts) + arc.DW(0)));
}

}  // namespace guest
