// Player and match helpers: the per-fighter bytes +0x195 and +0x2B0, the reaction animation chosen by the
// opponent's frame, the byte +0x280, the two match statistics records and a native effect record's first run.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace player_match_detail {

constexpr uint32_t kWorkRamBase = 0x83E09CC0u, kRuleSet = 0x83A3876Du;
constexpr uint32_t kPairsClassic = 0x83A360A0u, kPairsNeoform = 0x83A360C4u, kSecondVersionBytes = 0x83A360E8u;
// The records lie 131 bytes apart, and clearing one writes its first 130: 128 counters, the total
// and the byte after it.
constexpr uint32_t kStatsRecords[] = {0x83CD5198u, 0x83CD521Bu};
constexpr uint32_t kAnimFrame = 0x1C, kFrameFlag = 0x12, kFrameClass = 0x17;
constexpr uint32_t kByte195 = 0x195, kByte280 = 0x280, kByte2B0 = 0x2B0, kVersion = 0x382, kFighter = 0x39D;
constexpr uint32_t kOpponent = 0x39E, kSecondVersion = 0x3B6, kExtraFighter = 0x3C1;
constexpr uint32_t kRuleByte195Five = 32;
constexpr uint8_t kExtraFighterIndex = 16, kRuleByte195 = 5, kByte280Value = 3;
constexpr uint32_t kCounters = 128, kTotal = 128, kAfterReset = 129;
constexpr uint8_t kAfterResetValue = 3;
constexpr uint32_t kRecordStarted = 2, kRecordRunState = 4, kRecordImage = 0x1E, kRecordIndex = 0x60;
constexpr uint32_t kRamWord12 = 0x12;
// Index 0 is handled apart, so the indexed images begin one past this value: index 1 gives 0x8E.
constexpr uint16_t kFirstIndexedImage = 0x8D, kImageWithWord12 = 0x8B, kImageWithoutWord12 = 0x8C;
constexpr uint16_t kReactFlagged = 30, kReactPlain = 32;
constexpr uint8_t kFlaggedClasses[] = {6, 17, 19, 21, 23, 24, 35, 39, 40, 47, 65};
constexpr uint8_t kPlainClasses[] = {4, 5, 18, 20, 38, 43, 55, 56};

template <size_t N>
bool OneOf(uint8_t value, const uint8_t (&list)[N]) {
  for (const uint8_t v : list)
    if (v == value) return true;
  return false;
}

}  // namespace player_match_detail

// Chooses the bytes by fighter, with 16 standing in when the extra-fighter byte is set. With both
// version bytes set, it writes +0x195 from a table of single bytes and leaves +0x2B0 untouched;
// otherwise both come from a table of pairs.
PPC_FUNC(Player_LoadFighterBytes195) {
  namespace d = player_match_detail;
  Caller call(ctx, base, addr::Player_LoadFighterBytes195);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  // The whole register is loaded so that its upper bits are clear: later steps replace just the
  // low byte but index with the word.
  arc.SetDL(0, vela::Load8(base, player + d::kFighter));
  arc.SetFA(0);
  const uint8_t extra = vela::Load8(base, player + d::kExtraFighter);
  arc.SetFR(int8_t(extra));
  if (extra != 0) arc.SetDB(0, d::kExtraFighterIndex);
  if (vela::Load8(base, player + d::kVersion) != 0 && vela::Load8(base, player + d::kSecondVersion) != 0) {
    vela::Store8(base, player + d::kByte195, vela::Load8(base, GA(d::kSecondVersionBytes) + arc.DW(0)));
    // The rule overrides the byte just taken from the table, so this store has to come second.
    if (call(addr::RuleFlags_TestBit, {d::kRuleByte195Five}) != 0) vela::Store8(base, player + d::kByte195, d::kRuleByte195);
    return;
  }
  // Doubled because entries are pairs: fighter 5 reads bytes 10 and 11, and the extra index 16
  // reads 32 and 33, inside the 36 bytes between one table and the next.
  arc.SetDB(0, uint8_t(arc.DB(0) * 2));
  const uint32_t table = GA(vela::Load8(base, GA(d::kRuleSet)) != 0 ? d::kPairsNeoform : d::kPairsClassic);
  vela::Store8(base, player + d::kByte195, vela::Load8(base, table + arc.DW(0)));
  vela::Store8(base, player + d::kByte2B0, vela::Load8(base, table + arc.DW(0) + 1));
}

// The player's own frame flag picks both the list of classes to look for and the animation to
// start. Class 17 on the opponent's frame starts animation 30 when the flag is set, but does
// nothing when it is clear, as the plain list lacks it.
PPC_FUNC(Player_ReactToOpponentFrame) {
  namespace d = player_match_detail;
  Caller call(ctx, base, addr::Player_ReactToOpponentFrame);
  Arc arc(base);
  const uint32_t player = arc.A(6);
  const uint8_t flag = vela::Load8(base, vela::Load32(base, player + d::kAnimFrame) + d::kFrameFlag);
  arc.SetFA(0);
  arc.SetFR(int8_t(flag));
  // The opponent is found through the work RAM pointer in guest memory, so this routine does not
  // depend on A5.
  const uint32_t opponent = vela::Load32(base, GA(d::kWorkRamBase)) + vela::Load16(base, player + d::kOpponent);
  const uint32_t frame = vela::Load32(base, opponent + d::kAnimFrame);
  arc.SetA(0, frame);
  const uint8_t attack_class = vela::Load8(base, frame + d::kFrameClass);
  const bool starts = flag != 0 ? d::OneOf(attack_class, d::kFlaggedClasses) : d::OneOf(attack_class, d::kPlainClasses);
  if (!starts) return;
  arc.SetDW(1, flag != 0 ? d::kReactFlagged : d::kReactPlain);
  call.Tail(addr::Player_SetAnimationFirst);
}

PPC_FUNC(Player_SetByte280) {
  namespace d = player_match_detail;
  vela::Store8(base, Arc(base).A(6) + d::kByte280, d::kByte280Value);
}

PPC_FUNC(MatchStats_ClearRecord) {
  namespace d = player_match_detail;
  const uint32_t record = ctx.r3.u32;
  for (uint32_t k = 0; k < d::kCounters; ++k) vela::Store8(base, record + k, 0);
  vela::Store8(base, record + d::kTotal, 0);
  vela::Store8(base, record + d::kAfterReset, d::kAfterResetValue);
}

PPC_FUNC(MatchStats_Reset) {
  namespace d = player_match_detail;
  Caller call(ctx, base, addr::MatchStats_Reset);
  for (const uint32_t record : d::kStatsRecords) call(addr::MatchStats_ClearRecord, {GA(record)});
}

// Sets up the record in r3 once: the run state is checked first and then set, so later calls
// return without changing the image.
PPC_FUNC(NativeRecord_InitImage) {
  namespace d = player_match_detail;
  const uint32_t record = ctx.r3.u32;
  if (vela::Load8(base, record + d::kRecordRunState) != 0) return;
  vela::Store8(base, record + d::kRecordRunState, 1);
  vela::Store8(base, record + d::kRecordStarted, 1);
  const uint8_t index = vela::Load8(base, record + d::kRecordIndex);
  uint16_t image = uint16_t(d::kFirstIndexedImage + index);
  // Without an index the image depends on the work RAM word at +0x12: non-zero gives 0x8B, zero
  // gives 0x8C.
  if (index == 0) {
    image = vela::Load16(base, Arc(base).A(5) + d::kRamWord12) != 0 ? d::kImageWithWord12 : d::kImageWithoutWord12;
  }
  vela::Store16(base, record + d::kRecordImage, image);
}

}  // namespace guest
