// The game object: one heap block of per-slot state whose layout follows the engine's slot and element counts,
// its slot records and arrays; the static application record with its lobby ring; and the lobby task list.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/app/app_common.h"
#include "guest/game/app/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_object_detail {

// The engine's counts: slots and 112-byte elements per slot, and the slot layout's two 4-byte counts.
constexpr uint32_t kEngineConfigWord = 0x83A4EB00u, kSlotCount = 596, kElementCount = 600;
constexpr uint32_t kSlotLayoutWord = 0x84817E74u, kCountC0 = 0, kCountC1 = 4;
constexpr uint32_t kElementBytes = 112;
// The slot record: its three arrays and where its elements begin.
constexpr uint32_t kRecordElements = 372, kRecordC1 = 384, kRecordC0 = 396, kRecordFirst = 408;
// The game object: its size word, its five arrays and where its slot records begin.
constexpr uint32_t kObjectSize = 4, kSlots = 7976, kSlotWordsA = 7988, kSlotWordsB = 8000, kSlotQuads = 8012;
constexpr uint32_t kSlotRecords28 = 8024, kFirstSlot = 8096, kFixedBytes = 10144, kPerSlotBytes = 52;
constexpr uint32_t kCreateSlack = 36, kAlign = 32;
// The application record: its lobby ring and its 1,024 cleared elements.
constexpr uint32_t kRing = 248, kRingEntries = 264, kRingCapacity = 16;
constexpr uint32_t kElements = 472, kRecordElementBytes = 12, kRecordElementCount = 1024;
// The task list and a task.
constexpr uint32_t kTaskCount = 4, kTaskCapacity = 8, kTasks = 12, kTaskBytes = 20, kTaskBuffer = 12;

uint32_t EngineCount(const uint8_t* base, uint32_t field) {
  return vela::Load32(base, guest_values::Word(base, kEngineConfigWord) + field);
}
uint32_t LayoutCount(const uint8_t* base, uint32_t field) {
  return vela::Load32(base, guest_values::Word(base, kSlotLayoutWord) + field);
}

}  // namespace game_object_detail

PPC_FUNC(SlotRecord_Size) {
  namespace d = game_object_detail;
  const uint32_t e = d::EngineCount(base, d::kElementCount);
  const uint32_t bytes = d::kRecordFirst + d::kElementBytes * e + 4 * d::LayoutCount(base, d::kCountC1) +
                         4 * d::LayoutCount(base, d::kCountC0);
  ctx.r3.u64 = (bytes + d::kAlign - 1) & ~(d::kAlign - 1);
}

PPC_FUNC(GameObject_Size) {
  namespace d = game_object_detail;
  Caller call(ctx, base, addr::GameObject_Size);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t n = d::EngineCount(base, d::kSlotCount);
  ctx.r3.u64 = d::kFixedBytes + n * call(addr::SlotRecord_Size) + d::kPerSlotBytes * n;
}

PPC_FUNC(SlotArray_Init) {
  const uint32_t array = ctx.r3.u32;
  vela::Store32(base, array + 0, ctx.r5.u32);
  vela::Store32(base, array + 4, ctx.r4.u32);
  vela::Store32(base, array + 8, 0);
}

PPC_FUNC(SlotRecord_Construct) {
  namespace d = game_object_detail;
  Caller call(ctx, base, addr::SlotRecord_Construct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  const uint32_t e = d::EngineCount(base, d::kElementCount), c1 = d::LayoutCount(base, d::kCountC1);
  const uint32_t c0 = d::LayoutCount(base, d::kCountC0);
  const uint32_t elements = record + d::kRecordFirst;
  call(addr::SlotArray_Init, {record + d::kRecordElements, e, elements});
  call(addr::SlotArray_Init, {record + d::kRecordC1, c1, elements + d::kElementBytes * e});
  call(addr::SlotArray_Init, {record + d::kRecordC0, c0, elements + d::kElementBytes * e + 4 * c1});
}

PPC_FUNC(GameObject_Construct) {
  namespace d = game_object_detail;
  Caller call(ctx, base, addr::GameObject_Construct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t object = ctx.r3.u32;
  const uint32_t n = d::EngineCount(base, d::kSlotCount);
  call(addr::SlotArray_Init, {object + d::kSlots, n, object + d::kFirstSlot});
  for (uint32_t i = 0; i < n; ++i)
    call(addr::SlotRecord_Construct, {object + d::kFirstSlot + i * guest_values::Word(base, game_app::kSlotStride)});
  const uint32_t after = object + d::kFirstSlot + n * call(addr::SlotRecord_Size);
  call(addr::SlotArray_Init, {object + d::kSlotWordsA, n, after});
  call(addr::SlotArray_Init, {object + d::kSlotWordsB, n, after + 4 * n});
  call(addr::SlotArray_Init, {object + d::kSlotQuads, n, after + 8 * n});
  call(addr::SlotArray_Init, {object + d::kSlotRecords28, n, after + 24 * n});
  vela::Store32(base, object + d::kObjectSize, call(addr::GameObject_Size));
}

// The game object in a zeroed block, at the block's first 32-byte boundary at least four bytes in.
PPC_FUNC(GameObject_Create) {
  namespace d = game_object_detail;
  Caller call(ctx, base, addr::GameObject_Create);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t size = call(addr::GameObject_Size) + d::kCreateSlack;
  const uint32_t block = call(addr::Mem_Alloc, {size});
  vela::GuestFill(base, block, 0, size);
  const uint32_t object = (block + d::kCreateSlack - 1) & ~(d::kAlign - 1);
  call(addr::GameObject_Construct, {object});
  call(addr::GameObject_ConstructMembers, {object});
  ctx.r3.u64 = object;
}

PPC_FUNC(GameAppRecord_Construct) {
  namespace d = game_object_detail;
  Caller call(ctx, base, addr::GameAppRecord_Construct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t record = ctx.r3.u32;
  call(addr::LobbyRing_Init, {record + d::kRing, record + d::kRingEntries, d::kRingCapacity});
  call(addr::ConstructArray, {record + d::kElements, d::kRecordElementBytes, d::kRecordElementCount, GACode(addr::Word_Clear)});
  ctx.r3.u64 = record;
}

PPC_FUNC(Task_Init) {
  namespace d = game_object_detail;
  Caller call(ctx, base, addr::Task_Init);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t task = ctx.r3.u32, capacity = ctx.r4.u32;
  vela::Store8(base, task, 0);
  vela::Store32(base, task + d::kTaskBuffer, call(addr::Mem_Alloc, {capacity}));
}

PPC_FUNC(TaskList_Init) {
  namespace d = game_object_detail;
  Caller call(ctx, base, addr::TaskList_Init);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32, count = ctx.r4.u32, capacity = ctx.r5.u32;
  vela::Store32(base, list + d::kTaskCount, count);
  vela::Store32(base, list + d::kTaskCapacity, capacity);
  const uint32_t tasks = call(addr::Mem_Alloc, {4 * count});
  vela::Store32(base, list + d::kTasks, tasks);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t task = call(addr::Mem_Alloc, {d::kTaskBytes});
    vela::Store32(base, tasks + 4 * i, task);
    call(addr::Task_Init, {task, capacity});
  }
}

}  // namespace guest
