// Hit rewards: the attacker's super meter by fighter and hit strength, the attack-landed mark, the combo
// records (longest combo per side, the seven-hit award) with the bonus value added to the BCD tally, and
// the points for striking or breaking an object.
#include "guest/arcade/hit_effects/routines.h"
#include "guest/arcade/hits/hit_scratch.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace arcade_hit_rewards_detail {

// Player fields.
constexpr uint32_t kVitality = 0x2C, kGuarded = 0x49, kFirstBreak = 0x84;
constexpr uint32_t kStateByte = 0x148, kAttackKind = 0x188, kComboCount = 0x1F4, kAttackLanded = 0x287;
constexpr uint32_t kBonusTally = 0x294, kLastBonus = 0x298, kBonusRotation = 0x2C0;
constexpr uint32_t kSideIndex = 0x381, kVersion = 0x382, kFighterId = 0x39D, kOpponent = 0x39E;
constexpr uint32_t kLocked = 0x3B6, kExtraFighter = 0x3C1;
// Attack record bytes.
constexpr uint32_t kAttackFlags = 4, kAttackStrength = 8;

// Guest data.
constexpr uint32_t kMeterTableSlot = 0x83B3D8A4u;  // 16 rows of 16 bytes: four unguarded words, four guarded
constexpr uint32_t kMeterRowSize = 16, kGuardedHalf = 8;  // sixteen rows
constexpr uint32_t kExtraMeterGate = 0x83CA6C88u;  // signed byte per side
constexpr uint32_t kBonusWords = 0x83A2A630u;      // word per hit code 0..7
constexpr uint32_t kBonusLongs = 0x83A2A610u;      // eight longs, taken in turn by hit code 8
constexpr uint32_t kComboRecords = 0x83E09DC4u;    // long per side
constexpr uint32_t kGameMode = 0x83CA294Fu;
constexpr uint32_t kNoScoreFlag = 0x587;            // work RAM byte

constexpr uint32_t kComboAwardHits = 7, kComboAward = 11;
constexpr uint8_t kLongBonusCode = 8;
constexpr uint32_t kTallyBytes = 4;
constexpr uint16_t kHitPoints = 2, kBreakPoints = 8;

using arcade::hits::ScoringSide;

void AddScore(Caller& call, uint8_t* base, Arc& arc, uint8_t side) {
  arc.SetDB(1, side);
  arc.SetDW(0, int16_t(vela::Load16(base, arc.A(2) + kVitality)) < 0 ? kBreakPoints : kHitPoints);
  call(addr::Score_Add);
}

}  // namespace arcade_hit_rewards_detail

PPC_FUNC(Hit_AwardSuperMeter) {
  using namespace arcade_hit_rewards_detail;
  Caller call(ctx, base, addr::Hit_AwardSuperMeter);
  Arc arc(base);
  const uint32_t attacker = arc.A(6), defender = arc.A(2), record = arc.A(3);
  const bool version = vela::Load8(base, attacker + kVersion) != 0;
  if (vela::Load8(base, attacker + kExtraFighter) != 0) {
    // The gate byte is kept per side (a side index past the pair reads the byte after them).
    const uint32_t side = vela::Load8(base, attacker + kSideIndex);
    if (!version || int8_t(vela::Load8(base, GA(kExtraMeterGate + side))) >= 0) return;
  } else if (version && vela::Load8(base, attacker + kLocked) != 0) {
    return;
  }
  if ((vela::Load8(base, record + kAttackFlags) & 0x80u) != 0) return;
  // The table holds sixteen fighters' rows; an id past them reads the data after it, as the arcade program
  // does.
  const uint32_t fighter = vela::Load8(base, attacker + kFighterId);
  uint32_t row = vela::Load32(base, GA(kMeterTableSlot)) + kMeterRowSize * fighter;
  if (vela::Load8(base, defender + kGuarded) != 0) row += kGuardedHalf;
  arc.SetDW(0, vela::Load16(base, row + 2 * (vela::Load8(base, record + kAttackStrength) & 3u)));
  call.Tail(addr::Player_AddSuperMeter);
}

PPC_FUNC(Player_MarkAttackLanded) {
  using namespace arcade_hit_rewards_detail;
  const uint32_t attacker = Arc(base).A(6);
  if (vela::Load8(base, attacker + kVersion) == 0 && vela::Load8(base, attacker + kAttackKind) != 4 &&
      vela::Load8(base, attacker + kStateByte) == 0) {
    vela::Store8(base, attacker + kAttackLanded, 1);
  }
}

// A2 = defender, D0 = the code of the hit. A0 and A1 are left changed (the caller keeps them).
PPC_FUNC(Hit_RecordComboHit) {
  using namespace arcade_hit_rewards_detail;
  Caller call(ctx, base, addr::Hit_RecordComboHit);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t defender = arc.A(2);
  const uint32_t attacker = arc.A(5) + vela::Load16(base, defender + kOpponent);
  const uint8_t code = arc.DB(0);
  const uint32_t side = vela::Load8(base, attacker + kSideIndex);
  const uint32_t hits = uint32_t(vela::Load16(base, defender + kComboCount)) + 1u;

  if (hits >= kComboAwardHits) call(addr::PlayerEvent_ReportSide, {side, kComboAward});
  // The record is kept per side (a side index past the pair names the long after them).
  const uint32_t slot = GA(kComboRecords) + 4 * side;
  if (int32_t(hits) > int32_t(vela::Load32(base, slot)) && call(addr::NetMatch_PresentationGate) != 0) {
    vela::Store32(base, slot, hits);
  }

  uint32_t bonus = 0;
  if (code == kLongBonusCode) {
    const uint8_t turn = vela::Load8(base, defender + kBonusRotation);
    bonus = vela::Load32(base, GA(kBonusLongs + 4u * (turn & 7u)));
    vela::Store8(base, defender + kBonusRotation, uint8_t(turn + 1));
  } else {
    // Codes past the table's eight words read the data after it.
    bonus = vela::Load16(base, GA(kBonusWords) + 2u * code);
  }
  vela::Store32(base, attacker + kLastBonus, bonus);

  const uint8_t mode = vela::Load8(base, GA(kGameMode));
  if (mode == 1 || mode == 2) return;
  arc.SetFX(0);
  arc.SetA(1, attacker + kLastBonus);
  arc.SetA(0, attacker + kBonusTally);
  for (uint32_t k = kTallyBytes; k-- > 0;) {
    call(addr::Arcade_AddDecimalWithExtend, {attacker + kLastBonus + k, attacker + kBonusTally + k});
  }
}

PPC_FUNC(Object_AwardHitScore) {
  using namespace arcade_hit_rewards_detail;
  Caller call(ctx, base, addr::Object_AwardHitScore);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  if (vela::Load8(base, arc.A(5) + kNoScoreFlag) != 0) return;
  AddScore(call, base, arc, ScoringSide(base, arc));
}

PPC_FUNC(Object_AwardBreakScore) {
  using namespace arcade_hit_rewards_detail;
  Caller call(ctx, base, addr::Object_AwardBreakScore);
  StackFrame<0x50> frame(ctx, base);
  Arc arc(base);
  const uint8_t side = ScoringSide(base, arc);
  const uint32_t object = arc.A(2);
  if (int16_t(vela::Load16(base, object + kVitality)) < 0 && vela::Load8(base, object + kFirstBreak) == 0) {
    vela::Store8(base, object + kFirstBreak, 1);
    arc.SetDW(0, side);
    call(addr::Side_AddBonusCount);
  }
  AddScore(call, base, arc, side);
}

}  // namespace guest
