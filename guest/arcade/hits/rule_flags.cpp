// The rule switches: one 64-bit mask of gameplay rules, loaded from the preset of the current rule set or
// from the player's own settings, and tested bit by bit all over the fight code.
#include "guest/arcade/hits/rule_flags.h"

#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/hits/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"

namespace guest {

namespace arcade_rule_flags_detail {

using namespace arcade::rule_flags;

// The presets: high word (bits 32..63), low word (bits 0..31).
constexpr uint32_t kPresets[2][2] = {{0xE4000180u, 0xD640FFBFu}, {0xE7F83E00u, 0x84320040u}};

// The game mode in which the option word counts.
constexpr uint8_t kOptionMode = 2;

// A mask of one bit of a 32-bit word: the count's bit 5 (only reached by negative bit numbers) gives none.
uint32_t BitMask(uint32_t count) { return (count & 0x20u) != 0 ? 0u : 1u << (count & 0x1Fu); }

uint32_t WorkRam(uint8_t* base) {
  return vela::Load32(base, GA(arcade::work_ram::kBaseWord)) & ~0xFFu;
}

}  // namespace arcade_rule_flags_detail

// r3 = bit number; answers the word holding the bit masked to it, so bit 31 answers 0x80000000.
PPC_FUNC(RuleFlags_TestBit) {
  using namespace arcade_rule_flags_detail;
  const int32_t n = int32_t(ctx.r3.u32);
  uint32_t word = 0, count = 0;
  if (n < 32) {
    word = vela::Load32(base, GA(kLow));
    count = uint32_t(n);
  } else {
    count = uint32_t(n) - 32u;
    if (count > 31u) {
      ctx.r3.u64 = 0;
      return;
    }
    word = vela::Load32(base, GA(kHigh));
  }
  ctx.r3.u64 = word & BitMask(count);
}

// The preset of the rule set byte's set; the damage table word is 2 and the bit-60 mirror 0 in both sets.
PPC_FUNC(RuleFlags_Select) {
  using namespace arcade_rule_flags_detail;
  Arc arc(base);
  const uint32_t* preset = kPresets[vela::Load8(base, GA(kRuleSetByte)) != 0 ? 1 : 0];
  vela::Store32(base, GA(kHigh), preset[0]);
  vela::Store32(base, GA(kLow), preset[1]);
  vela::Store16(base, arc.A(5) + kDamageTableWord, 2);
  vela::Store8(base, arc.A(5) + kBit60Mirror, 0);
}

// The player's own mask, kept low word first in the settings record.
PPC_FUNC(RuleFlags_LoadCustom) {
  using namespace arcade_rule_flags_detail;
  StackFrame<0x50> frame(ctx, base);
  const uint32_t low = vela::Load32(base, GA(kSettings + kSettingsMaskLow));
  const uint32_t high = vela::Load32(base, GA(kSettings + kSettingsMaskHigh));
  vela::Store32(base, GA(kLow), low);
  vela::Store32(base, GA(kHigh), high);
  const uint32_t ram = WorkRam(base);
  vela::Store16(base, ram + kDamageTableWord, (low & (1u << 21)) != 0 ? 2 : 0);
  vela::Store8(base, ram + kBit60Mirror, (high & (1u << (60 - 32))) != 0 ? 1 : 0);
}

// The date flag: set at once by a full unlock set, otherwise by a platform date on or past the 22nd of a
// December of 2000 or later (each field checked alone). The date record starts zeroed, so a platform that
// gives no date leaves the flag clear.
PPC_FUNC(RuleFlags_UpdateDateFlag) {
  using namespace arcade_rule_flags_detail;
  Caller call(ctx, base, addr::RuleFlags_UpdateDateFlag);
  StackFrame<0x50> frame(ctx, base, 0x10);
  const uint32_t flag = GA(kSettings + kSettingsDateFlag);
  if (vela::Load8(base, flag) != 0) return;
  const uint32_t unlocks = vela::Load32(base, GA(kSettings + kSettingsUnlocks));
  if (unlocks == 0xFFFFFFFFu) {
    vela::Store8(base, flag, 1);
    return;
  }
  const uint32_t date = frame.Local(0);
  vela::Store32(base, date, 0);
  call(addr::Stub_Args1Ret0, {date});
  const uint16_t year = vela::Load16(base, date);
  const uint8_t month = vela::Load8(base, date + 2), day = vela::Load8(base, date + 3);
  if (year >= 2000 && month >= 12 && day >= 22 && unlocks != 0) vela::Store8(base, flag, 1);
}

// r3 = bit number; the option word's bit in game mode 2 only.
PPC_FUNC(RuleFlags_TestModeBit) {
  using namespace arcade_rule_flags_detail;
  const int32_t n = int32_t(ctx.r3.u32);
  if (vela::Load8(base, GA(kGameMode)) != kOptionMode || n > 31) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = vela::Load32(base, GA(kModeOptionWord)) & BitMask(uint32_t(n));
}

}  // namespace guest
