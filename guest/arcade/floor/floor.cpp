// The floor line-scroll object at work RAM +0x1080: set up from the stage's parameter tables, then every
// frame the ring pointer and the line table move on, and the table coming into use is rebuilt by the stage's
// line builder when the camera's x differs from the one it was built for (always on stage 12).
#include "guest/arcade/core/machine.h"
#include "guest/arcade/floor/routines.h"
#include "guest/core/call.h"

namespace guest {

namespace floor_detail {

constexpr uint32_t kObject = 0x1080;
constexpr uint32_t kState = 0x02, kOrigin = 0x06, kFloorWord = 0x0C, kSpread = 0x10, kHorizon = 0x12;
constexpr uint32_t kTableIndex = 0x24, kWavePhase = 0x2C;
// Work RAM.
constexpr uint32_t kStage = 0x480, kRing = 0xBC, kRingLow = 0xBF, kLineTable = 0x320, kLineTableLow = 0x322;
constexpr uint32_t kWord36 = 0x36, kWord46 = 0x46, kCameraX = 0xF88;
// Guest data.
constexpr uint32_t kWorkRamBase = 0x83E09CC0u, kTablesBase = 0x83E09CC8u, kFirstTable = 0x83E09CD0u;
constexpr uint32_t kCameraSlots = 0x83C19FD4u, kStates = 0x83A35B00u, kBuilders = 0x83A35AC0u;
constexpr uint32_t kOrigins = 0x83A35A48u, kSpreads = 0x83A35A70u, kHorizons = 0x83A35A98u;
// Room for four line tables of 0x1000 bytes.
constexpr uint32_t kTablesBytes = 0x4000;
constexpr uint16_t kEveryFrameStage = 12, kTableStep = 0x1000;
constexpr uint8_t kRingStep = 16;

uint32_t TablesBase(uint8_t* base) { return vela::Load32(base, GA(kTablesBase)); }

}  // namespace floor_detail

PPC_FUNC(Floor_Run) {
  namespace d = floor_detail;
  Caller call(ctx, base, addr::Floor_Run);
  Arc arc(base);
  const uint32_t object = arc.A(5) + d::kObject;
  arc.SetA(6, object);
  arc.SetDL(0, vela::Load8(base, object + d::kState));
  // States count in twos and the entries are 4 bytes long, so state 2 selects the second handler.
  // A6 has to be set before the call, as the handlers find the object there.
  call.At(vela::Load32(base, GA(d::kStates) + 2u * arc.DW(0)));
}

PPC_FUNC(Floor_Init) {
  namespace d = floor_detail;
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  // Moves to the next state, so the following run calls the next handler in the table.
  vela::Store8(base, object + d::kState, uint8_t(vela::Load8(base, object + d::kState) + 2));
  arc.SetDW(0, uint16_t(vela::Load16(base, ram + d::kStage) * 2));
  const uint32_t index = arc.DW(0);
  vela::Store16(base, object + d::kOrigin, vela::Load16(base, GA(d::kOrigins) + index));
  vela::Store16(base, object + d::kSpread, vela::Load16(base, GA(d::kSpreads) + index));
  vela::Store16(base, object + d::kHorizon, vela::Load16(base, GA(d::kHorizons) + index));
  arc.SetA(0, GA(d::kHorizons));
  // The ring starts at the beginning of a 256-byte page, because its update steps the low byte
  // alone.
  vela::Store32(base, ram + d::kRing, d::TablesBase(base) & 0xFFFFFF00u);
  vela::Store32(base, ram + d::kLineTable, vela::Load32(base, GA(d::kFirstTable)));
  vela::Store16(base, object + d::kTableIndex, 0);
  vela::Store16(base, object + d::kWavePhase, 0);
}

PPC_FUNC(Floor_Update) {
  namespace d = floor_detail;
  Caller call(ctx, base, addr::Floor_Update);
  Arc arc(base);
  const uint32_t object = arc.A(6), ram = arc.A(5);
  const uint32_t end = d::TablesBase(base) + d::kTablesBytes;
  // No carry leaves the byte: after 0xF0 comes 0x00, so the pointer goes round its page in 16
  // steps.
  vela::Store8(base, ram + d::kRingLow, uint8_t(vela::Load8(base, ram + d::kRingLow) + d::kRingStep));
  if (vela::Load32(base, ram + d::kRing) >= end) vela::Store32(base, ram + d::kRing, d::TablesBase(base));
  vela::Store16(base, ram + d::kLineTableLow, uint16_t(vela::Load16(base, ram + d::kLineTableLow) + d::kTableStep));
  // The tables are used in turn: from base + 0x3000 the step reaches the end and returns to the
  // base.
  if (vela::Load32(base, ram + d::kLineTable) >= end) vela::Store32(base, ram + d::kLineTable, d::TablesBase(base));
  const uint16_t index = vela::Load16(base, object + d::kTableIndex);
  arc.SetDW(0, index);
  const uint32_t slot = vela::Load32(base, GA(d::kCameraSlots) + index);
  arc.SetA(1, slot);
  // Cycles through 0, 4, 8 and 12, one camera slot pointer for each of the four tables; this frame
  // still uses the old index.
  vela::Store16(base, object + d::kTableIndex, uint16_t((index + 4) & 0x000C));
  // Copied ahead of the early return, so these words are refreshed on frames without a rebuild
  // too.
  const uint16_t floor_word = vela::Load16(base, ram + d::kWord36);
  vela::Store16(base, object + d::kFloorWord, floor_word);
  vela::Store16(base, ram + d::kWord46, floor_word);
  const uint16_t camera = vela::Load16(base, vela::Load32(base, GA(d::kWorkRamBase)) + d::kCameraX);
  arc.SetDW(0, camera);
  const bool every_frame = vela::Load16(base, ram + d::kStage) == d::kEveryFrameStage;
  // An unchanged camera means that this table's lines still hold. The comparison is per table, so
  // after a camera move each of the four is rebuilt when its turn comes.
  if (!every_frame && camera == vela::Load16(base, slot)) return;
  arc.SetA(0, vela::Load32(base, ram + d::kLineTable));
  // Must be stored before the builder runs, since the line builders read the camera's x back
  // through A1 and write their lines from A0.
  vela::Store16(base, slot, camera);
  call.Tail(addr::Floor_BuildForStage);
}

PPC_FUNC(Floor_BuildForStage) {
  namespace d = floor_detail;
  Caller call(ctx, base, addr::Floor_BuildForStage);
  Arc arc(base);
  arc.SetDW(0, uint16_t(vela::Load16(base, arc.A(5) + d::kStage) * 2));
  // The stage is doubled twice to reach a 4-byte entry: stage 12 gives D0 = 24 and offset 48.
  call.At(vela::Load32(base, GA(d::kBuilders) + uint32_t(int32_t(arc.DWs(0)) * 2)));
}

}  // namespace guest
