// The stage's objects created from the spawn list its stage word chooses, and an indexed text drawn while
// its two switches are on.
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routine.h"
#include "guest/fighters/common/routines.h"
#include "guest/objects/pool/spawn_list.h"

namespace guest {

namespace stage_detail {

// Offsets from A5, which StageSpawnStageObjects uses as the base of the work RAM.
inline constexpr uint32_t kStage = 0x480, kStageFlag = 0x496;
inline constexpr uint16_t kNoList = 5;
inline constexpr int16_t kStageListOffset = 13;
inline constexpr uint32_t kSpawnLists = 0x83B3D790u;  // the long holding the list table's address

inline constexpr uint32_t kFirstSwitch = 0x83CA0A83u, kSecondSwitch = 0x83CD6430u, kSecondSwitchBit = 0x10;
inline constexpr uint32_t kTexts = 0x83A2A4A8u;
inline constexpr uint32_t kTextX = 0x8200623Cu, kTextY = 0x82004E6Cu, kTextValue = 0x82005328u;
inline constexpr uint64_t kTextColour = 15;

void StageSpawnStageObjects(Caller& call, uint8_t* base) {
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  const uint16_t stage = vela::Load16(base, ram + kStage);
  // The raw stage word is tested before the flag is looked at, so stage 5 spawns nothing whether
  // or not the flag is set.
  if (stage == kNoList) return;
  int16_t index = int16_t(stage);
  // With the flag set, stage 14 becomes index 1 and reads the pointer at offset 4. The index is
  // signed and unchecked: stage 3 would give -10 and an offset of -40, ahead of the table.
  if (vela::Load8(base, ram + kStageFlag) != 0) index = int16_t(index - kStageListOffset);
  arc.SetDW(0, uint16_t(index << 2));
  const uint32_t list = vela::Load32(base, vela::Load32(base, GA(kSpawnLists)) + uint32_t(int32_t(arc.DWs(0))));
  objects::pool::SpawnFromList(call, base, list, false);
}

}  // namespace stage_detail

PPC_FUNC(Text_DrawIndexedIfEnabled) {
  using namespace stage_detail;
  // Written out by hand because the text index arrives in r3 and the draw takes its arguments in
  // PowerPC registers.
  Caller call(ctx, base, addr::Text_DrawIndexedIfEnabled);
  StackFrame<0x60> frame(ctx, base);
  if (vela::Load8(base, GA(kFirstSwitch)) == 0) return;
  if ((vela::Load32(base, GA(kSecondSwitch)) & kSecondSwitchBit) == 0) return;
  // Entries are 4-byte string addresses, so index 3 reads at offset 12. The index has no bounds
  // check.
  ctx.r7.u64 = vela::Load32(base, GA(kTexts) + 4 * ctx.r3.u32);
  ctx.r6.u64 = kTextColour;
  ctx.f3.f64 = vela::LoadFloat(base, GA(kTextValue));
  ctx.f2.f64 = vela::LoadFloat(base, GA(kTextY));
  ctx.f1.f64 = vela::LoadFloat(base, GA(kTextX));
  call(addr::ArcadeText_Draw);
  call(addr::ArcadeData_Initialize);
}

PUGIL_FIGHTER_ROUTINE(Stage_SpawnStageObjects, stage_detail::StageSpawnStageObjects)

}  // namespace guest
