// The object pool runner, the runner of the 20-record object list, and the walker that creates a scene's
// objects from a spawn list.
#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/objects/pool/routines.h"
#include "guest/objects/pool/runner.h"
#include "guest/objects/pool/spawn_list.h"

namespace guest {

namespace pool_runner_detail {

namespace wr = arcade::work_ram;
using objects::pool::Clear;
using objects::pool::TypeTable;

// The type tables of the game's data; each ends where the next datum begins.
inline constexpr TypeTable kObjectTypeHandlerTable{0x83A32788u, 159};
inline constexpr TypeTable kObjectList20HandlerTable{0x83A21C34u, 3};
inline constexpr uint32_t kPoolMark = 2, kList20Mark = 3;  // D0 for the debug sink

// The scene spawn lists: the long holding the list table's address, and the list number in work RAM.
inline constexpr uint32_t kSpawnListTable = 0x83B3CE30u;
inline constexpr uint32_t kListNumber = 0x498;

// Both runners tell the debug sink which walk begins (D0 = its mark).
inline void MarkTheWalk(Caller& call, uint8_t* base, uint32_t mark) {
  Arc(base).SetDL(0, mark);
  call(addr::DebugOutputSink);
}

}  // namespace pool_runner_detail

PPC_FUNC(ObjPool_Run) {
  using namespace pool_runner_detail;
  Caller call(ctx, base, addr::ObjPool_Run);
  StackFrame<0x60> frame(ctx, base);
  MarkTheWalk(call, base, kPoolMark);
  objects::pool::RunRecords(call, base, wr::kPool2500, kObjectTypeHandlerTable, Clear::D0ToD6);
  objects::pool::RunRecords(call, base, wr::kPool5E60, kObjectTypeHandlerTable, Clear::D0ToD6);
}

PPC_FUNC(ArcadeRunObjectList20) {
  using namespace pool_runner_detail;
  Caller call(ctx, base, addr::ArcadeRunObjectList20);
  StackFrame<0x60> frame(ctx, base);
  MarkTheWalk(call, base, kList20Mark);
  objects::pool::RunRecords(call, base, wr::kRecords5200, kObjectList20HandlerTable, Clear::Nothing);
}

PPC_FUNC(Stage_SpawnObjectsFromList) {
  using namespace pool_runner_detail;
  Caller call(ctx, base, addr::Stage_SpawnObjectsFromList);
  StackFrame<0x60> frame(ctx, base);
  Arc arc(base);
  arc.SetDW(0, uint16_t(vela::Load16(base, wr::Base(base) + kListNumber) << 2));
  const uint32_t lists = vela::Load32(base, GA(kSpawnListTable));
  const uint32_t list = vela::Load32(base, lists + uint32_t(int32_t(arc.DWs(0))));
  objects::pool::SpawnFromList(call, base, list);
}

}  // namespace guest
