// The resets before a match and a round, and the choices of the single-player mode: the random order of the
// opponents, the computer side's next fighter and its variant, and the players' levels.
#include "guest/arcade/core/machine.h"

#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_round_detail {

namespace wr = arcade::work_ram;
namespace g = wr::global;
namespace p = wr::player;

constexpr uint32_t kGameMode = 0x83CA294Fu;
constexpr uint8_t kMatchKindVersus = 3;
constexpr uint32_t kVariantTable = 0x83A35554u;     // 16 bytes
constexpr uint32_t kLevelBonusTable = 0x83A35534u;  // 32 bytes
constexpr uint32_t kLevelSide1 = 0x83CD5219u, kLevelSide2 = 0x83CD529Cu;
constexpr uint32_t kFinalRuleA = 0x83CA0A92u, kFinalRuleB = 0x83CA0BBFu, kFinalRuleC = 0x83CA2906u;
constexpr uint32_t kAnimationStarterFlags = 0x83CA6C88u;  // one byte per side
constexpr uint32_t kRandomLast = 0x83C3393Cu, kRandomSeedSource = 0x83C33938u;

constexpr uint32_t kOrderCount = 16;
constexpr uint32_t kRoundBlockLongs = (g::kRoundBlockEnd - g::kRoundBlock) / 4;
constexpr uint8_t kFinalFighter = 8, kExtraVariant = 10, kSecondExtraVariant = 11;
constexpr uint16_t kLevelStart = 16, kLevelMax = 31;
constexpr uint16_t kPlayerWordReset = 0x90;

// Random draws that must bring a value not yet had: with a generator that keeps answering the same values,
// the draws stop after this many and a fallback is taken.
constexpr uint32_t kDrawLimit = 4096;

bool PadControlled(const uint8_t* base, uint32_t player) {
  return vela::Load8(base, player + p::kPadControlled) != 0 || vela::Load8(base, player + p::kNotCpuFlag) != 0;
}

bool SinglePlayer(const uint8_t* base, uint32_t ram) {
  return vela::Load8(base, GA(kGameMode)) == 0 && vela::Load8(base, ram + g::kMatchKind) != kMatchKindVersus &&
         vela::Load8(base, ram + g::kDemoPlay) == 0 && vela::Load8(base, ram + g::kFreeze) == 0;
}

// The computer side: player 2 when player 1 is pad-controlled, else player 1.
uint32_t ComputerSide(const uint8_t* base, uint32_t ram) {
  return ram + (PadControlled(base, ram + wr::kPlayerSide0) ? wr::kPlayerSide1 : wr::kPlayerSide0);
}

uint32_t Other(uint32_t ram, uint32_t player) {
  return ram + (player == ram + wr::kPlayerSide0 ? wr::kPlayerSide1 : wr::kPlayerSide0);
}

uint8_t RandomByte(Caller& call) { return uint8_t(call(addr::Arcade_RandomByte)); }

uint8_t RandomVariant(Caller& call, uint8_t* base) {
  call(addr::Arcade_RandomVariant);
  return Arc(base).DB(0);
}

// A variant drawn until it differs from `other`.
uint8_t VariantOtherThan(Caller& call, uint8_t* base, uint8_t other) {
  for (uint32_t i = 0; i < kDrawLimit; ++i) {
    const uint8_t v = RandomVariant(call, base);
    if (v != other) return v;
  }
  return other == 0 ? 1 : 0;
}

}  // namespace arcade_round_detail

// +0x480..+0x5BF cleared, then both players' scores +0x398 and longs +0x3B8.
PPC_FUNC(Arcade_ClearRoundBlock) {
  using namespace arcade_round_detail;
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  arc.SetDL(0, 0);
  for (uint32_t i = 0; i < kRoundBlockLongs; ++i) vela::Store32(base, ram + g::kRoundBlock + 4 * i, 0);
  arc.SetA(6, ram + g::kRoundBlockEnd);
  arc.SetDW(7, 0xFFFF);
  for (const uint32_t side : {wr::kPlayerSide0, wr::kPlayerSide1}) {
    vela::Store32(base, ram + side + p::kScore, 0);
    vela::Store32(base, ram + side + p::kRoundLong3B8, 0);
  }
}

PPC_FUNC(Arcade_ResetAll) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Arcade_ResetAll);
  call(addr::Arcade_ClearRoundBlock);
  call.Tail(addr::Arcade_ResetByMode);
}

// Both order arrays take one random order of 0..15.
PPC_FUNC(Arcade_ShuffleOrder) {
  using namespace arcade_round_detail;
  Caller call(ctx, base, addr::Arcade_ShuffleOrder);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  vela::Store8(base, ram + 0x4B3, 0);
  vela::Store8(base, ram + 0x4B4, 0);
  vela::Store16(base, ram + g::kStage, 0);
  vela::Store16(base, ram + g::kSinglePlayerProgress, 0);
  vela::Store32(base, ram + g::kOrderCursor, ram + wr::kOrderArrayB);
  uint16_t used = 0;
  for (uint32_t i = 0; i < kOrderCount; ++i) {
    uint32_t v = 0;
    bool found = false;
    for (uint32_t draw = 0; draw < kDrawLimit && !found; ++draw) {
      if (vela::Load32(base, GA(kRandomLast)) == 0)
        call(addr::ArcadeRandom_Seed, {vela::Load32(base, GA(kRandomSeedSource)) & 0xFFFFu});
      v = RandomByte(call) & 15u;
      found = (used & (1u << v)) == 0;
    }
    if (!found) {  // the lowest value not yet had
      v = 0;
      while (used & (1u << v)) ++v;
    }
    vela::Store16(base, ram + wr::kOrderArrayB + 2 * i, uint16_t(v));
    vela::Store16(base, ram + wr::kOrderArrayA + 2 * i, uint16_t(v));
    used = uint16_t(used | (1u << v));
  }
  for (uint32_t i = 0; i < g::kShuffleClearBytes; ++i) vela::Store8(base, ram + g::kShuffleClear + i, 0);
}

// The computer side's next fighter in the single-player mode; before the final opponent, the game's rules
// choose between fighter 8 and the alternative final opponent.
PPC_FUNC(Arcade_ChooseNextOpponent) {
  using namespace arcade_round_detail;
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  if (!SinglePlayer(base, ram)) return;
  const uint8_t next = vela::Load8(base, ram + g::kNextOpponent);
  if (next != kFinalFighter) {
    vela::Store8(base, ComputerSide(base, ram) + p::kFighter, next);
    return;
  }
  const uint32_t pad = ram + (PadControlled(base, ram + wr::kPlayerSide1) ? wr::kPlayerSide1 : wr::kPlayerSide0);
  const uint32_t cpu = Other(ram, pad);
  arc.SetA(0, pad);
  arc.SetA(1, cpu);
  vela::Store8(base, cpu + p::kExtraFighter, 0);
  vela::Store8(base, cpu + p::kFighter, 0);

  bool alternative = false, mark_pad = true;
  if (vela::Load8(base, GA(kFinalRuleA)) != 0) {
    alternative = int16_t(vela::Load16(base, ram + g::kSinglePlayerProgress)) >= 16;
  } else if (vela::Load8(base, GA(kFinalRuleB)) != 0) {
    alternative = true;
  } else if (vela::Load8(base, GA(kFinalRuleC)) != 0) {
    alternative = false;
  } else if (vela::Load8(base, ram + g::kFinalOpponentRule) != 0) {
    if (vela::Load8(base, pad + p::kAlternativeFinalSet) != 0 &&
        vela::Load8(base, ram + g::kAlternativeFinalAllowed) != 0) {
      vela::Store8(base, ram + g::kAlternativeFinalAllowed, 0);
      alternative = true;
      mark_pad = false;
    }
  } else {
    alternative = vela::Load16(base, ram + g::kOpponentRuleTest508) < 1501 ||
                  vela::Load32(base, pad + p::kScore) >= 0x01200000u;
  }
  if (!alternative) {
    vela::Store8(base, cpu + p::kFighter, kFinalFighter);
    return;
  }
  if (mark_pad) {
    vela::Store32(base, pad + p::kAlternativeFinal, 11);
    vela::Store8(base, pad + p::kAlternativeFinalSet, 1);
  }
  // Only the two sides have a flag byte.
  const uint8_t side = vela::Load8(base, cpu + p::kSideIndex);
  if (side < 2) vela::Store8(base, GA(kAnimationStarterFlags) + side, 0);
  vela::Store8(base, cpu + p::kExtraFighter, 1);
  vela::Store8(base, cpu + p::kVariant, kExtraVariant);
}

// D0.b = a variant from the executable's table, by the random byte and the work RAM's random addend.
PPC_FUNC(Arcade_RandomVariant) {
  using namespace arcade_round_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Arcade_RandomVariant);
  Arc arc(base);
  const uint8_t drawn = RandomByte(call);
  const uint8_t index = uint8_t((drawn + vela::Load8(base, arc.A(5) + g::kRandomAdd)) & 15u);
  arc.SetDB(0, vela::Load8(base, GA(kVariantTable) + index));
}

// The computer side's variant in the single-player mode: never the other side's when both play one fighter.
PPC_FUNC(Arcade_ChooseVariant) {
  using namespace arcade_round_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Arcade_ChooseVariant);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  if (!SinglePlayer(base, ram)) return;
  const uint32_t cpu = ComputerSide(base, ram), other = Other(ram, cpu);
  arc.SetA(0, cpu);
  arc.SetA(1, other);
  vela::Store8(base, cpu + p::kVariant, 0);
  const uint8_t fighter = vela::Load8(base, cpu + p::kFighter);
  const bool cpu_extra = vela::Load8(base, cpu + p::kExtraFighter) != 0;
  const bool other_extra = vela::Load8(base, other + p::kExtraFighter) != 0;
  const uint8_t other_variant = vela::Load8(base, other + p::kVariant);
  uint8_t variant = 0;
  if (fighter != vela::Load8(base, other + p::kFighter)) {
    if (fighter == kFinalFighter) {
      variant = 0;
    } else if (cpu_extra) {
      variant = kExtraVariant;
    } else {
      variant = RandomVariant(call, base);
    }
  } else if (fighter == kFinalFighter) {
    variant = other_variant == 0 ? 1 : 0;
  } else if (!cpu_extra && !other_extra) {
    variant = VariantOtherThan(call, base, other_variant);
  } else if (cpu_extra && other_extra) {
    variant = other_variant == kExtraVariant ? kSecondExtraVariant : kExtraVariant;
  } else if (cpu_extra) {
    variant = kExtraVariant;
  } else {
    variant = VariantOtherThan(call, base, other_variant);
  }
  vela::Store8(base, cpu + p::kVariant, variant);
}

PPC_FUNC(Arcade_SetPlayerLevelsMax) {
  using namespace arcade_round_detail;
  Arc arc(base);
  for (const uint32_t side : {wr::kPlayerSide0, wr::kPlayerSide1}) vela::Store16(base, arc.A(5) + side + p::kLevel, kLevelMax);
}

// The players' levels: the highest in demo play, the mode's settings outside the single-player mode, 16 for the
// pad-controlled side, and in a versus match a random bonus for the side that has won fewer rounds.
PPC_FUNC(Arcade_SetPlayerLevels) {
  using namespace arcade_round_detail;
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Arcade_SetPlayerLevels);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  const uint32_t player1 = ram + wr::kPlayerSide0, player2 = ram + wr::kPlayerSide1;
  if (vela::Load8(base, ram + g::kDemoPlay) != 0) {
    call.Tail(addr::Arcade_SetPlayerLevelsMax);
    return;
  }
  const uint8_t mode = vela::Load8(base, GA(kGameMode));
  if (mode != 0) {
    vela::Store16(base, player1 + p::kLevel, vela::Load8(base, GA(kLevelSide1)));
    vela::Store16(base, player2 + p::kLevel, vela::Load8(base, GA(kLevelSide2)));
  }
  if (vela::Load8(base, ram + g::kMatchKind) != kMatchKindVersus) {
    vela::Store16(base, (PadControlled(base, player1) ? player1 : player2) + p::kLevel, kLevelStart);
    return;
  }
  if (mode == 0) {
    vela::Store16(base, player1 + p::kLevel, kLevelStart);
    vela::Store16(base, player2 + p::kLevel, kLevelStart);
  }
  const uint8_t won1 = vela::Load8(base, player1 + p::kRoundsWon), won2 = vela::Load8(base, player2 + p::kRoundsWon);
  if (won1 == won2) return;
  const uint8_t bonus = vela::Load8(base, GA(kLevelBonusTable) + (RandomByte(call) & 31u));
  const uint32_t behind = (won1 < won2 ? player1 : player2) + p::kLevel;
  uint32_t level = uint32_t(vela::Load16(base, behind)) + bonus;
  if (level >= 32) level = kLevelMax;
  vela::Store16(base, behind, uint16_t(level));
}

PPC_FUNC(Arcade_ResetPlayerWords2C) {
  using namespace arcade_round_detail;
  Arc arc(base);
  for (const uint32_t side : {wr::kPlayerSide0, wr::kPlayerSide1}) {
    const uint32_t player = arc.A(5) + side;
    for (const uint32_t word : {p::kReachWordA, p::kReachWordB, p::kRoundWord1BC})
      vela::Store16(base, player + word, kPlayerWordReset);
  }
}

}  // namespace guest
