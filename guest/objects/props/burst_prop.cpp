// A stage prop on the second scroll plane that reacts to the plane's horizontal position: it waits for the
// plane to reach its side of a threshold and to leave it again, writes its broken look into the cell layer,
// and bursts into up to 15 shards, raising its side's trigger byte for the props that wait on it.
#include "guest/arcade/core/machine.h"
#include "guest/core/arc.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/core/steps.h"
#include "guest/objects/props/dispatchers.h"
#include "guest/objects/props/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace burst_prop_detail {

inline constexpr uint32_t kState = 0x02, kSubState = 0x03, kX = 0x08, kY = 0x0C;
inline constexpr uint32_t kVariant = 0x21, kPlane = 0x25;
inline constexpr uint8_t kSecondPlane = 2, kShardType = 0x17, kEntered = 2;
inline constexpr uint32_t kPlaneX = 0xF08;  // work RAM word: x of the scroll record at +0xF00

// The thresholds of the left-hand prop (variant 0: the plane at or past it) and the right-hand one (below).
inline constexpr uint16_t kLeftThreshold = 0x1A0, kRightThreshold = 0x1C0;

// Game data: an (x, y) pair per variant, the shard variants, the cell block.
inline constexpr uint32_t kPositions = 0x83A32F2Cu;  // two variants
inline constexpr uint32_t kShardVariants = 0x83A32F34u;
inline constexpr uint32_t kCellBlock = 0x83B44F94u;
inline constexpr uint16_t kBlockColumns = 8, kBlockRows = 17;

// The shards: at most 15, thrown from (x + 0x14, y - 0x40) of the prop.
inline constexpr uint16_t kShardCount = 15, kShardDx = 0x14, kShardDy = 0x40;

// The side trigger bytes, one per side.
inline constexpr uint32_t kSideTriggers = 0x83C19C88u;  // two sides

}  // namespace burst_prop_detail

PUGIL_OBJECT_DISPATCHER(objects::props::kPropDispatchers, BurstProp_RunState, 1)
PUGIL_OBJECT_DISPATCHER(objects::props::kPropDispatchers, BurstProp_RunSubState, 2)

PPC_FUNC(BurstProp_Init) {
  using namespace burst_prop_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kState);
  vela::Store8(base, object + kPlane, kSecondPlane);
  const uint8_t variant = vela::Load8(base, object + kVariant);
  arc.SetDW(0, uint16_t(variant * 4u));
  // Two variants have a place; any other reads the data after the table, as the arcade program does.
  vela::Store16(base, object + kX, vela::Load16(base, GA(kPositions) + arc.DW(0)));
  vela::Store16(base, object + kY, vela::Load16(base, GA(kPositions) + arc.DW(0) + 2));
}

PPC_FUNC(BurstProp_Burst) {
  using namespace burst_prop_detail;
  Caller call(ctx, base, addr::BurstProp_Burst);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  const uint32_t object = arc.A(6);
  arcade::NextState(base, object + kSubState);
  arc.SetDW(2, uint16_t(kShardCount - 1));
  for (uint16_t made = 0; made < kShardCount; ++made) {
    const uint32_t shard = objects::TakeObject(call, base, arc, kShardType);
    if (shard == 0) break;
    vela::Store8(base, shard + kPlane, kSecondPlane);
    vela::Store16(base, shard + kX, uint16_t(vela::Load16(base, object + kX) + kShardDx));
    vela::Store16(base, shard + kY, uint16_t(vela::Load16(base, object + kY) - kShardDy));
    call(addr::Arcade_RandomByte);
    arc.SetDW(0, uint16_t(arc.DW(0) & 0x0F));
    vela::Store8(base, shard + kVariant, vela::Load8(base, GA(kShardVariants) + arc.DW(0)));
    arc.SetDW(2, uint16_t(arc.DW(2) - 1));
  }
  // The trigger byte of the prop's side. The variant is a signed byte: one past the two sides raises the byte
  // its index names, after the two or (negative) before them.
  const int8_t variant = int8_t(vela::Load8(base, object + kVariant));
  vela::Store8(base, GA(kSideTriggers) + uint32_t(int32_t(variant)), 1);
}

PPC_FUNC(BurstProp_TestScroll) {
  using namespace burst_prop_detail;
  Arc arc(base);
  const uint16_t plane_x = vela::Load16(base, arc.A(5) + kPlaneX);
  const bool left = vela::Load8(base, arc.A(6) + kVariant) == 0;
  arcade::ReturnCondition(arc, 0, left ? plane_x >= kLeftThreshold : plane_x < kRightThreshold);
}

PPC_FUNC(BurstProp_AwaitLeave) {
  using namespace burst_prop_detail;
  Caller call(ctx, base, addr::BurstProp_AwaitLeave);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::BurstProp_TestScroll);
  if (arc.DL(0) == 1) return;
  arcade::NextState(base, arc.A(6) + kSubState);
  arc.SetDW(4, kBlockRows);
  arc.SetDW(3, kBlockColumns);
  arc.SetA(1, vela::Load32(base, GA(kCellBlock)));
  call(addr::CurObj_WriteCellBlockAt);
}

PPC_FUNC(BurstProp_AwaitEnter) {
  using namespace burst_prop_detail;
  Caller call(ctx, base, addr::BurstProp_AwaitEnter);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  call(addr::BurstProp_TestScroll);
  if (arc.DL(0) == 1) vela::Store8(base, arc.A(6) + kSubState, kEntered);
}

}  // namespace guest
