// The staged shots (lists 40, 90 and 105 of the shared animation image): once the distance travelled reaches
// a stage's threshold, the shot moves into a sibling animation at the same frame number. One engine and a
// table of its nine stage routines; and the item-40 shot's expiry, which starts its blink-out.
#include <cstdint>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/arcade/shots/routines.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/data_tables/shared_image/shared_image_layout.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace staged_shots_detail {

constexpr uint32_t kItemTable = shared_image_layout::kSharedImage_ItemTable;
constexpr uint32_t kRuleSetByte = 0x83A3876Du;
// Shot fields.
constexpr uint32_t kState = 0x02, kSubState = 0x03;
constexpr uint32_t kOwner = 0x28;      // w: work RAM offset of the fighter that made the shot
constexpr uint32_t kVariant = 0x46;    // bit 7: the variant's entries, 4 further on
constexpr uint32_t kDistance = 0x80;   // w, signed: distance travelled
constexpr uint32_t kBlinkOut = 0x82;
constexpr uint32_t kOwnerShotWord = 0x1D4;
constexpr uint16_t kExpireDistance = 384;

struct Stage {
  uint32_t self;
  uint32_t list;        // item of the shared image
  uint16_t threshold;
  uint16_t rule_set_threshold;  // used instead while the rule-set byte is not 0 (0: none)
  uint8_t entry;
};

constexpr Stage kStages[] = {
    {addr::Item40Shot_Stage128, 40, 128, 0, 1},  {addr::Item40Shot_Stage192, 40, 192, 0, 0},
    {addr::Item40Shot_Stage256, 40, 256, 0, 0},  {addr::Item90Shot_Stage128, 90, 128, 8, 1},
    {addr::Item90Shot_Stage192, 90, 192, 0, 0},  {addr::Item90Shot_Stage256, 90, 256, 0, 0},
    {addr::Item105Shot_Stage128, 105, 128, 0, 1}, {addr::Item105Shot_Stage192, 105, 192, 0, 0},
    {addr::Item105Shot_Stage256, 105, 256, 0, 0},
};

// |+0x80| as an unsigned 16-bit number.
uint16_t Distance(uint8_t* base, uint32_t shot) {
  const int16_t d = int16_t(vela::Load16(base, shot + kDistance));
  return uint16_t(d < 0 ? uint16_t(0) - uint16_t(d) : uint16_t(d));
}

uint32_t List(uint8_t* base, uint32_t item) { return vela::Load32(base, GA(kItemTable) + 4 * item); }

void EffectObj_AnimSwitchAtDistance(vela::PPCContext& ctx, uint8_t* base, const Stage& stage) {
  Caller call(ctx, base, stage.self);
  Arc arc(base);
  const uint32_t shot = arc.A(6);
  uint16_t threshold = stage.threshold;
  if (stage.rule_set_threshold != 0 && vela::Load8(base, GA(kRuleSetByte)) != 0) threshold = stage.rule_set_threshold;
  if (Distance(base, shot) < threshold) return;
  vela::Store8(base, shot + kSubState, uint8_t(vela::Load8(base, shot + kSubState) + 2));
  const uint32_t list = List(base, stage.list);
  const uint32_t entry = stage.entry + ((vela::Load8(base, shot + kVariant) & 0x80) ? 4u : 0u);
  arc.SetA(0, list + uint32_t(int32_t(int16_t(vela::Load16(base, list + 2 * entry)))));
  call(addr::CurObj_SwitchAnimationKeepFrame);
}

}  // namespace staged_shots_detail

PPC_FUNC(Item40Shot_Stage128) {
  staged_shots_detail::EffectObj_AnimSwitchAtDistance(ctx, base, staged_shots_detail::kStages[0]);
}
PPC_FUNC(Item40Shot_Stage192) {
  staged_shots_detail::EffectObj_AnimSwitchAtDistance(ctx, base, staged_shots_detail::kStages[1]);
}
PPC_FUNC(Item40Shot_Stage256) {
  staged_shots_detail::EffectObj_AnimSwitchAtDistance(ctx, base, staged_shots_detail::kStages[2]);
}
PPC_FUNC(Item90Shot_Stage128) {
  staged_shots_detail::EffectObj_AnimSwitchAtDistance(ctx, base, staged_shots_detail::kStages[3]);
}
PPC_FUNC(Item90Shot_Stage192) {
  staged_shots_detail::EffectObj_AnimSwitchAtDistance(ctx, base, staged_shots_detail::kStages[4]);
}
PPC_FUNC(Item90Shot_Stage256) {
  staged_shots_detail::EffectObj_AnimSwitchAtDistance(ctx, base, staged_shots_detail::kStages[5]);
}
PPC_FUNC(Item105Shot_Stage128) {
  staged_shots_detail::EffectObj_AnimSwitchAtDistance(ctx, base, staged_shots_detail::kStages[6]);
}
PPC_FUNC(Item105Shot_Stage192) {
  staged_shots_detail::EffectObj_AnimSwitchAtDistance(ctx, base, staged_shots_detail::kStages[7]);
}
PPC_FUNC(Item105Shot_Stage256) {
  staged_shots_detail::EffectObj_AnimSwitchAtDistance(ctx, base, staged_shots_detail::kStages[8]);
}

// Past 384 units the item-40 shot stops and plays its blink-out, entry 3 of its list.
PPC_FUNC(Item40Shot_Expire) {
  using namespace staged_shots_detail;
  Caller call(ctx, base, addr::Item40Shot_Expire);
  Arc arc(base);
  const uint32_t shot = arc.A(6);
  // D0.w = |+0x80|, tested and then compared with 384 (unsigned).
  const uint16_t distance = vela::Load16(base, shot + kDistance);
  arcade::SetResultFlags(arc, distance, arcade::Size::Word);
  const uint16_t magnitude = Distance(base, shot);
  arc.SetDW(0, magnitude);
  arcade::SetCompareFlags(arc, magnitude, kExpireDistance, arcade::Size::Word, true);
  if (magnitude <= kExpireDistance) return;
  vela::Store8(base, shot + kState, uint8_t(vela::Load8(base, shot + kState) + 2));
  vela::Store8(base, shot + kBlinkOut, 1);
  vela::Store8(base, shot + kSubState, 0);
  const uint32_t owner = arcade::work_ram::Base(base) + vela::Load16(base, shot + kOwner);
  arc.SetA(4, owner);
  vela::Store16(base, owner + kOwnerShotWord, 0);
  arc.SetA(0, List(base, 40));
  arc.SetDB(0, 3);
  call(addr::CurObj_StartAnimationFromList);
}

}  // namespace guest
