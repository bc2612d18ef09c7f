// The stage's objects created from the spawn list its stage word chooses, and an indexed text drawn while
// its two switches are on.
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/fighters/common/player.h"
#include "guest/fighters/common/routines.h"

namespace guest {

namespace stage_detail {

inline constexpr uint32_t kStage = 0x480, kStageFlag = 0x496;
inline constexpr uint16_t kNoList = 5;
inline constexpr int16_t kStageListOffset = 13;
inline constexpr uint32_t kSpawnLists = 0x83B3D790u;  // the long holding the list table's address
inline constexpr uint32_t kAllocators = 0x83A35514u;
inline constexpr uint32_t kEntrySize = 12;
// The entry's bytes and words, in the order they are copied, and where they go in the new object.
inline constexpr uint32_t kEntryBytes[] = {0x21, 0x20, 0x11, 0x25, 0x46};
inline constexpr uint32_t kEntryWords[] = {0x06, 0x08, 0x0C};

inline constexpr uint32_t kFirstSwitch = 0x83CA0A83u, kSecondSwitch = 0x83CD6430u, kSecondSwitchBit = 0x10;
inline constexpr uint32_t kTexts = 0x83A2A4A8u;
inline constexpr uint32_t kTextX = 0x8200623Cu, kTextY = 0x82004E6Cu, kTextValue = 0x82005328u;
inline constexpr uint64_t kTextColour = 15;

}  // namespace stage_detail

PPC_FUNC(Stage_SpawnStageObjects) {
  using namespace stage_detail;
  Caller call(ctx, base, addr::Stage_SpawnStageObjects);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  const uint16_t stage = vela::Load16(base, ram + kStage);
  if (stage == kNoList) return;
  int16_t index = int16_t(stage);
  if (vela::Load8(base, ram + kStageFlag) != 0) index = int16_t(index - kStageListOffset);
  arc.SetDW(0, uint16_t(index << 2));
  uint32_t entry = vela::Load32(base, vela::Load32(base, GA(kSpawnLists)) + uint32_t(int32_t(arc.DWs(0))));
  arc.SetFA(0);
  arc.SetDW(7, vela::Load16(base, entry));
  entry += 2;
  while (arc.DWs(7) >= 0) {
    arc.SetDL(1, 0);
    arc.SetDB(1, vela::Load8(base, entry));
    entry += 1;
    arc.SetDW(1, uint16_t(arc.DW(1) + arc.DW(1)));
    arc.SetA(1, entry);
    arc.SetA(0, vela::Load32(base, GA(kAllocators) + arc.DW(1)));
    call.At(arc.A(0));
    if (arc.FR() != 0) {
      const uint32_t object = arc.A(4);
      vela::Store8(base, object, 1);
      for (uint32_t off : kEntryBytes) vela::Store8(base, object + off, vela::Load8(base, entry++));
      for (uint32_t off : kEntryWords) {
        vela::Store16(base, object + off, vela::Load16(base, entry));
        entry += 2;
      }
    } else {
      entry += kEntrySize - 1;
    }
    arc.SetA(1, entry);
    arc.SetDW(7, uint16_t(arc.DW(7) - 1));
  }
}

PPC_FUNC(Text_DrawIndexedIfEnabled) {
  using namespace stage_detail;
  Caller call(ctx, base, addr::Text_DrawIndexedIfEnabled);
  StackFrame<0x60> frame(ctx, base);
  if (vela::Load8(base, GA(kFirstSwitch)) == 0) return;
  if ((vela::Load32(base, GA(kSecondSwitch)) & kSecondSwitchBit) == 0) return;
  ctx.r7.u64 = vela::Load32(base, GA(kTexts) + 4 * ctx.r3.u32);
  ctx.r6.u64 = kTextColour;
  ctx.f3.f64 = vela::LoadFloat(base, GA(kTextValue));
  ctx.f2.f64 = vela::LoadFloat(base, GA(kTextY));
  ctx.f1.f64 = vela::LoadFloat(base, GA(kTextX));
  call(addr::ArcadeText_Draw);
  call(addr::ArcadeData_Initialize);
}

}  // namespace guest
