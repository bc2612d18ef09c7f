// Effect module E14, the group controller: it creates eight type-9 children in the 16-object list, triggers
// them one at a time after delays from a table until it has made twenty triggers, and gives each player the
// smallest of the children's gap words.
#include <cstdint>

#include "guest/arcade/effect_objects/modules.h"

namespace guest {

namespace module_e14_detail {

namespace em = effect_modules;
namespace f = effect_modules::field;

constexpr uint32_t kControllerWord = 0x83C19EFCu;  // work RAM offset of the controller
constexpr uint32_t kItemsLeft = 0x83C19EFEu;       // two BCD digits
constexpr uint32_t kTriggersLeft = 0x83C19EFFu;
constexpr uint32_t kDelays = 0x83A34FA8u;          // 20 bytes
constexpr uint32_t kGapsEnabled = 0x556;           // work RAM byte
// Each word holds the low 16 bits of a child's address, and readers add the work RAM base to get
// it back. Eight words fill +0xB0 to +0xBF.
constexpr uint32_t kChildList = 0xB0;              // 8 words in the controller
constexpr uint32_t kChildGap1 = 0x98, kChildGap2 = 0x9A;
// kItems is twenty in BCD, matching the digits of kItemsLeft, while kTriggers is twenty in plain
// binary.
constexpr uint8_t kChildType = 9, kChildWaiting = 2, kChildren = 8, kTriggers = 20, kItems = 0x20;
// The search for the smallest gap starts from this value, so it is also the largest gap a player
// can be given.
constexpr uint16_t kNoGap = 0x100;

}  // namespace module_e14_detail

PPC_FUNC(EffectObjE14_Start) {
  namespace d = module_e14_detail;
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::EffectObjE14_Start);
  Arc arc(base);
  const uint32_t controller = arc.A(6), work_ram = em::WorkRam(base);
  em::Advance(base, controller, f::kState);
  vela::Store8(base, work_ram + d::kGapsEnabled, 1);
  vela::Store8(base, GA(d::kTriggersLeft), d::kTriggers);
  vela::Store8(base, GA(d::kItemsLeft), d::kItems);
  // A delay of 1 reaches zero in the first countdown, so the first trigger comes without a wait.
  em::SetByte(base, controller, f::kTimer1A, 1);
  vela::Store16(base, GA(d::kControllerWord), uint16_t(controller));
  uint32_t list = controller + d::kChildList;
  arc.SetA(1, list);
  // D6 is both loop counter and child number: it runs from 7 down to 0, so the first list entry
  // gets strength 7 and the eighth gets 0.
  arc.SetDL(6, d::kChildren - 1);
  for (;;) {
    call(addr::Obj_AllocFromList5C6);
    if (arc.FR() == 0) return;
    const uint32_t child = arc.A(4);
    em::SetByte(base, child, f::kActive, d::kChildWaiting);
    em::SetByte(base, child, f::kType, d::kChildType);
    em::SetByte(base, child, f::kStrength, arc.DB(6));
    em::SetByte(base, child, f::kTrigger, 0);
    vela::Store16(base, list, uint16_t(child));
    list += 2;
    arc.SetA(1, list);
    const uint16_t left = uint16_t(arc.DW(6) - 1);
    arc.SetDW(6, left);
    if (int16_t(left) < 0) return;
  }
}

// Takes the first child in list order whose trigger byte is 0, sets that byte to 1 and loads the
// delay before the next trigger.
PPC_FUNC(EffectObjE14_TriggerNextChild) {
  namespace d = module_e14_detail;
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  (void)ctx;
  Arc arc(base);
  const uint32_t controller = arc.A(6), work_ram = em::WorkRam(base);
  uint32_t list = controller + d::kChildList;
  arc.SetDL(6, d::kChildren - 1);
  uint32_t child = 0;
  for (;;) {
    child = work_ram + vela::Load16(base, list);
    list += 2;
    arc.SetA(1, list);
    arc.SetA(2, child);
    if (em::Byte(base, child, f::kTrigger) == 0) break;
    const uint16_t left = uint16_t(arc.DW(6) - 1);
    arc.SetDW(6, left);
    if (int16_t(left) < 0) {
      // Nobody waits: look again in the next run.
      em::SetByte(base, controller, f::kTimer1A, 1);
      return;
    }
  }
  // The count drops only once a waiting child is found, so a run that finds none uses up no
  // trigger.
  const uint8_t old_count = vela::Load8(base, GA(d::kTriggersLeft));
  const uint8_t count = uint8_t(old_count - 1);
  vela::Store8(base, GA(d::kTriggersLeft), count);
  arcade::SetCounterFlags(arc, old_count, count, arcade::Size::Byte, false);
  // Counts 19 down to 0 give the twenty triggers. The next call that finds a waiting child takes 0
  // to 0xFF, which is negative as a signed byte, and steps the controller's state without
  // triggering.
  if (int8_t(count) < 0) {
    em::Advance(base, controller, f::kState);
    return;
  }
  arc.SetDB(0, count);
  arc.SetDW(0, uint16_t(int16_t(int8_t(count))));
  // The new count is the index, so the table is read backwards: the first trigger loads byte 19,
  // the last loads byte 0.
  em::SetByte(base, controller, f::kTimer1A, vela::Load8(base, GA(d::kDelays) + uint32_t(int32_t(int8_t(count)))));
  em::SetByte(base, child, f::kTrigger, 1);
}

// Takes a field offset in D2 and returns in D0 the smallest such word among the eight children,
// compared unsigned and capped at 0x100. Words of 0x120, 0x40 and 0x90 with the rest above 0x100
// give 0x40.
PPC_FUNC(EffectObjE14_MinChildWord) {
  namespace d = module_e14_detail;
  namespace em = effect_modules;
  (void)ctx;
  Arc arc(base);
  const uint32_t work_ram = em::WorkRam(base);
  uint16_t smallest = d::kNoGap;
  uint32_t list = work_ram + vela::Load16(base, GA(d::kControllerWord)) + d::kChildList;
  const int32_t offset = int32_t(arc.DWs(2));
  arc.SetDL(6, d::kChildren - 1);
  for (;;) {
    const uint32_t child = work_ram + vela::Load16(base, list);
    list += 2;
    const uint16_t value = vela::Load16(base, child + uint32_t(offset));
    arc.SetA(1, list);
    arc.SetA(2, child);
    arc.SetDW(1, value);
    // The flags compare against the smallest value so far, so they must be set before it is
    // updated.
    arcade::SetCompareFlags(arc, smallest, value, arcade::Size::Word, true);
    if (value <= smallest) smallest = value;
    arc.SetDW(0, smallest);
    const uint16_t left = uint16_t(arc.DW(6) - 1);
    arc.SetDW(6, left);
    if (int16_t(left) < 0) break;
  }
  arc.SetDW(0, smallest);
}

PPC_FUNC(EffectObjE14_SetPlayerGaps) {
  namespace d = module_e14_detail;
  namespace em = effect_modules;
  Caller call(ctx, base, addr::EffectObjE14_SetPlayerGaps);
  Arc arc(base);
  const uint32_t work_ram = em::WorkRam(base);
  const struct {
    uint32_t player;
    uint16_t field;
  } sides[] = {{em::kPlayer1, d::kChildGap1}, {em::kPlayer2, d::kChildGap2}};
  for (const auto& side : sides) {
    // A player whose first byte is 0 is skipped and keeps its old gap word.
    if (vela::Load8(base, work_ram + side.player) == 0) continue;
    // D2 tells EffectObjE14_MinChildWord which child word to search, so it has to be set before
    // each call.
    arc.SetDW(2, side.field);
    call(addr::EffectObjE14_MinChildWord);
    vela::Store16(base, work_ram + side.player + em::owner::kGap, arc.DW(0));
  }
}

// Counts the delay down by one per call and triggers on reaching zero. A delay that is already 0
// wraps to 255, so the trigger would come after 256 calls.
PPC_FUNC(EffectObjE14_Countdown) {
  namespace em = effect_modules;
  namespace f = effect_modules::field;
  Caller call(ctx, base, addr::EffectObjE14_Countdown);
  Arc arc(base);
  const uint32_t controller = arc.A(6);
  const uint8_t old_delay = em::Byte(base, controller, f::kTimer1A);
  const uint8_t delay = uint8_t(old_delay - 1);
  em::SetByte(base, controller, f::kTimer1A, delay);
  arcade::SetCounterFlags(arc, old_delay, delay, arcade::Size::Byte, false);
  if (delay == 0) call(addr::EffectObjE14_TriggerNextChild);
}

}  // namespace guest
