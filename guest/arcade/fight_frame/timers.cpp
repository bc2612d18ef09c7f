// The players' countdown fields, counted down once per step in one place, with the word pair +0x2C/+0x2E
// kept in step under the fight's global flags.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/fight_frame/fight_frame.h"
#include "guest/arcade/fight_frame/routines.h"

namespace guest {

namespace fight_frame_timers {

namespace ff = arcade::fight_frame;
namespace f = ff::field;

// +0x2C = +0x2E XOR 1 when the two differ; returns whether they differed.
bool KeepWordPair(Arc& arc, uint8_t* base, uint32_t player) {
  // A changed pair still differs afterwards, so later ticks store the same value again: 7 and 4
  // become 5 and 4, and stay so.
  const uint16_t a = vela::Load16(base, player + f::kWordPairA), b = vela::Load16(base, player + f::kWordPairB);
  arcade::SetCompareFlags(arc, a, b, arcade::Size::Word, false);
  if (a == b) return false;
  vela::Store16(base, player + f::kWordPairA, uint16_t(b ^ 1u));
  return true;
}

void CountDown(Arc& arc, uint8_t* base, uint32_t at, arcade::Size size) {
  // The old value is read ahead of the countdown, since the flags depend on both values.
  const uint32_t before = size == arcade::Size::Byte ? vela::Load8(base, at) : vela::Load16(base, at);
  const uint32_t after = size == arcade::Size::Byte ? ff::CountDownByte(base, at) : ff::CountDownWord(base, at);
  // A counter already at zero sets the flags of a plain zero result rather than those of a
  // subtraction.
  if (before == 0) arcade::SetResultFlags(arc, 0, size);
  else arcade::SetCounterFlags(arc, before, after, size, false);
}

void CommonCountdowns(Arc& arc, uint8_t* base, uint32_t player) {
  CountDown(arc, base, player + f::kCountdown280, arcade::Size::Byte);
  CountDown(arc, base, player + f::kCountdown14B, arcade::Size::Byte);
  CountDown(arc, base, player + f::kCountdown143, arcade::Size::Byte);
  CountDown(arc, base, player + f::kCountdown5C, arcade::Size::Word);
  // Tested on each tick and not just on the step that reaches zero, so +0x5E is held at 0 for as
  // long as the countdown is at rest.
  if (vela::Load16(base, player + f::kCountdown5C) == 0) vela::Store16(base, player + f::kWord5E, 0);
  CountDown(arc, base, player + f::kCountdown1F2, arcade::Size::Word);
  CountDown(arc, base, player + f::kCountdown1EF, arcade::Size::Byte);
  CountDown(arc, base, player + f::kCountdown12F, arcade::Size::Byte);
}

}  // namespace fight_frame_timers

// The global flags decide which extra countdowns run and whether the word pair is adjusted; the
// common countdowns run in every case, also under the freeze flag.
PPC_FUNC(PlayerTimers_Tick) {
  namespace d = fight_frame_timers;
  namespace ff = arcade::fight_frame;
  namespace f = ff::field;
  namespace r = ff::ram;
  Arc arc(base);
  const uint32_t player = arc.A(6), ram = arc.A(5);
  const bool freeze = vela::Load8(base, ram + r::kFreeze) != 0;
  const bool flag55a = vela::Load8(base, ram + r::kFlag55A) != 0;
  bool word_pair = false;
  if (vela::Load8(base, player + f::kVersion) != 0) {
    d::CountDown(arc, base, player + f::kCountdown1A1, arcade::Size::Byte);
    // This flag goes before the freeze: with both set, the countdown at +0x151 stands still.
    if (flag55a) {
      word_pair = true;
    } else if (freeze) {
      d::CountDown(arc, base, player + f::kCountdown151, arcade::Size::Byte);
      word_pair = true;
    }
  } else if (freeze) {
    word_pair = true;
  } else if (vela::Load8(base, ram + r::kFlag3C9) != 0 || flag55a) {
    // This path adjusts the pair itself because it needs the result; word_pair stays false here,
    // so the pair is handled at most once per tick.
    if (d::KeepWordPair(arc, base, player)) vela::Store8(base, ram + r::kFlag5A4, 0);
  }
  if (word_pair) d::KeepWordPair(arc, base, player);
  d::CommonCountdowns(arc, base, player);
}

}  // namespace guest
