// A player's set-up for its fighter: the table selectors, the fighter data with its rule patches, the
// per-fighter words and defence bytes, and the companion objects of the two fighters that have them.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/player_helpers/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace fighter_setup_detail {

constexpr uint32_t kFighterData = 0x83B3D744u, kWordPairs = 0x83B3D2F8u;              // longs
constexpr uint32_t kDefenceNeoform = 0x83B3D2B0u, kDefenceClassic = 0x83B3D2B4u;      // longs
constexpr uint32_t kSideBytes = 0x83CA6C88u, kRuleSet = 0x83A3876Du, kFighter11Long = 0x83CA6C40u;
constexpr uint32_t kActive = 0x00, kByte01 = 0x01, kType = 0x20, kOwnerByte = 0x21, kOwner = 0x28;
constexpr uint32_t kVitality = 0x2C, kVitalitySecond = 0x2E, kDataLong = 0x34, kDefence = 0x38;
constexpr uint32_t kWord6C = 0x6C, kWord6E = 0x6E, kByte14C = 0x14C, kLong1B4 = 0x1B4, kCompanion = 0x2C4;
constexpr uint32_t kSide = 0x381, kVersion = 0x382, kFighter = 0x39D, kSecondVersion = 0x3B6, kExtra = 0x3C1;
constexpr uint32_t kForceLevel7 = 0x55A, kNoLevelUpdate = 0x3C9, kForcedEntry = 0x496;  // work RAM
constexpr uint8_t kExtraSelector = 16, kExtraWithoutVersion = 35, kAltVersionStep = 17;
constexpr uint8_t kFighter1 = 1, kFighter11 = 11, kFighter15 = 15;
constexpr uint8_t kCompanionType1 = 0x4F, kCompanionType15 = 0x69;
constexpr uint32_t kDefenceBytes = 32;

uint8_t U8(uint8_t* base, uint32_t at) { return vela::Load8(base, at); }

}  // namespace fighter_setup_detail

// Fills the player in A6 from tables indexed by a selector, which is the fighter id, the id plus
// 17 when both version bytes are set, or a fixed number for the extra fighter. The fighter data
// uses s1, the word pair s2 and the defence block s3; they differ only for the extra fighter,
// where s1 can be 35 while the other two stay 16.
PPC_FUNC(Player_SetUpFighterData) {
  namespace d = fighter_setup_detail;
  Caller call(ctx, base, addr::Player_SetUpFighterData);
  Arc arc(base);
  const uint32_t player = arc.A(6), ram = arc.A(5);
  vela::Store8(base, player + d::kActive, 1);
  vela::Store8(base, player + d::kByte01, 1);
  const uint8_t fighter = d::U8(base, player + d::kFighter);
  const bool extra = d::U8(base, player + d::kExtra) != 0;
  const bool both_versions = d::U8(base, player + d::kVersion) != 0 && d::U8(base, player + d::kSecondVersion) != 0;
  uint8_t s1 = fighter, s2 = fighter;
  if (extra) {
    s1 = s2 = d::kExtraSelector;
    // Either a set byte for the player's side or a clear version byte is enough to choose data
    // entry 35.
    if (d::U8(base, GA(d::kSideBytes) + d::U8(base, player + d::kSide)) != 0 || d::U8(base, player + d::kVersion) == 0) {
      s1 = d::kExtraWithoutVersion;
    }
  } else if (both_versions) {
    // Fighter 4 with both version bytes set reads entry 21 in all three tables.
    s1 = uint8_t(s1 + d::kAltVersionStep);
    s2 = uint8_t(s2 + d::kAltVersionStep);
  }
  arc.SetDL(0, s1);
  arc.SetDL(1, s2);
  // The constant is the address of a long that holds the table's address, so two loads are needed
  // to reach the entry, and the entry is itself the address of the data block.
  const uint32_t data = vela::Load32(base, vela::Load32(base, GA(d::kFighterData)) + 4u * s1);
  vela::Store32(base, player + d::kDataLong, data);
  // The selector and block go as direct call arguments, and the patch step must get s1, the
  // selector the block was fetched with.
  call(addr::Fighter_ApplyRulePatches, {s1, data});
  // Each entry is two words: selector 21 reads them at offsets 84 and 86.
  const uint32_t pair = vela::Load32(base, GA(d::kWordPairs)) + 4u * s2;
  arc.SetA(0, pair);
  vela::Store16(base, player + d::kWord6C, vela::Load16(base, pair));
  vela::Store16(base, player + d::kWord6E, vela::Load16(base, pair + 2));
  // Cleared for everyone first, so a mark left by fighter 11 does not survive a change of fighter.
  vela::Store8(base, player + d::kByte14C, 0);
  if (fighter == d::kFighter11) {
    vela::Store32(base, player + d::kLong1B4, vela::Load32(base, GA(d::kFighter11Long)));
    vela::Store8(base, player + d::kByte14C, 1);
  }
  // The first byte is enough alone; the other two count only when both are set.
  if (d::U8(base, ram + d::kForceLevel7) != 0 ||
      (d::U8(base, ram + d::kNoLevelUpdate) != 0 && d::U8(base, ram + d::kForcedEntry) != 0)) {
    vela::Store16(base, player + d::kVitality, 1);
    vela::Store16(base, player + d::kVitalitySecond, 1);
  }
  if (fighter == d::kFighter1) {
    call(addr::Obj_AllocFromList6D8);
    // FR zero means that no object was free. The player is then set up without a companion, and
    // its companion word is not written.
    if (arc.FR() != 0) {
      const uint32_t companion = arc.A(4);
      vela::Store8(base, companion + d::kActive, 1);
      vela::Store8(base, companion + d::kType, d::kCompanionType1);
      // The two link each other by the low 16 bits of their addresses, unlike fighter 15's
      // companions, which hold the owner's full address and get no link back.
      vela::Store16(base, companion + d::kOwner, uint16_t(player));
      vela::Store16(base, player + d::kCompanion, uint16_t(companion));
    }
  }
  if (fighter == d::kFighter15) {
    for (uint8_t k = 0; k < 2; ++k) {
      call(addr::Obj_Alloc);
      // The first failed allocation ends the loop, so there may be no companion, one with owner
      // byte 0, or two with 0 and 1.
      if (arc.FR() == 0) break;
      const uint32_t companion = arc.A(4);
      vela::Store8(base, companion + d::kActive, 1);
      vela::Store8(base, companion + d::kType, d::kCompanionType15);
      vela::Store8(base, companion + d::kOwnerByte, k);
      vela::Store32(base, companion + d::kOwner, player);
    }
  }
  uint8_t s3 = extra ? d::kExtraSelector : fighter;
  if (!extra && both_versions) s3 = uint8_t(s3 + d::kAltVersionStep);
  arc.SetDL(0, s3);
  const uint32_t blocks = vela::Load32(base, GA(d::U8(base, GA(d::kRuleSet)) != 0 ? d::kDefenceNeoform : d::kDefenceClassic));
  // Only the address of the 32-byte block is stored, so selector 21 points 672 bytes into the
  // table that the rule-set byte chose.
  vela::Store32(base, player + d::kDefence, blocks + d::kDefenceBytes * s3);
}

}  // namespace guest
