// The object lists: allocation from the free lists, release back onto them, the pushes onto the per-frame
// lists, and the object-system reset that clears the players and pools and rebuilds every list.
#include <initializer_list>

#include "guest/arcade/core/machine.h"
#include "guest/arcade/core/routines.h"
#include "guest/arcade/core/work_ram.h"
#include "guest/core/call.h"

namespace guest {

namespace arcade_lists_detail {

namespace wr = arcade::work_ram;

// The free lists.
const wr::ObjectList& kCompanionList = wr::kLists[0];
const wr::ObjectList& kList3 = wr::kLists[3];
const wr::ObjectList& kList6 = wr::kLists[6];
const wr::ObjectList& kList10 = wr::kLists[10];
const wr::ObjectList& kList20 = wr::kLists[20];
const wr::ObjectList& kList21 = wr::kLists[21];

// Guest globals the reset writes.
constexpr uint32_t kResetWord = 0x83CA6C3Cu;         // 0x0106 after a reset
constexpr uint32_t kRebuildLong = 0x83CA6C38u;       // cleared by the rebuild
constexpr uint32_t kTextWindows = 0x83CD5AF8u;       // 96 records of 20 bytes; first byte 0 = free
constexpr uint32_t kTextWindowCount = 96, kTextWindowSize = 20;
constexpr uint32_t kSideAllocations = 0x83E09DBCu;   // one long per side, allocations from list 3
constexpr uint8_t kFlashRoutine = 12;

struct Field {
  uint32_t offset;
  uint8_t width;  // 1, 2 or 4
};

void ClearField(uint8_t* base, uint32_t record, Field f) {
  switch (f.width) {
    case 1: vela::Store8(base, record + f.offset, 0); break;
    case 2: vela::Store16(base, record + f.offset, 0); break;
    default: vela::Store32(base, record + f.offset, 0); break;
  }
}

void Clear(uint8_t* base, uint32_t at, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; i += 4) vela::Store32(base, at + i, 0);
}

// The end of a clearing loop counted by D7.w down to -1 with D1 = 0 as the cleared long.
void EndClearLoop(Arc& arc) {
  arc.SetDW(7, 0xFFFF);
  arc.SetDL(1, 0);
}

// Allocation: A4 = the record on top of the free list. An empty list (or one whose pointer has left its own
// stack) answers D0 = 0 and changes nothing else.
bool Allocate(uint8_t* base, const wr::ObjectList& list) {
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  arc.SetFA(0);
  arc.SetFR(int8_t(vela::Load8(base, ram + list.count)));
  uint16_t offset = 0;
  if (!wr::Pop(base, ram, list, offset)) {
    arc.SetDL(0, 0);
    arc.SetFR(0);
    return false;
  }
  arc.SetA(4, wr::AtOffset(wr::Base(base), offset));
  arc.SetA(0, vela::Load32(base, ram + list.pointer));
  return true;
}

void AllocationDone(Arc& arc) {
  arc.SetDL(0, 1);
  arc.SetFA(0);
  arc.SetFR(1);
}

void AllocateMember(uint8_t* base, const wr::ObjectList& list) {
  Arc arc(base);
  if (Allocate(base, list)) AllocationDone(arc);
}

// Per-frame push and the push of a release: the low half of A6 goes on the list; A0 = the new pointer. A push
// beyond the list's capacity is dropped rather than written over the next list's stack.
void PushCurrent(uint8_t* base, const wr::ObjectList& list) {
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  wr::Push(base, ram, list, wr::OffsetOf(arc.A(6)));
  arc.SetA(0, vela::Load32(base, ram + list.pointer));
}

// Release: D0 = 0, the common fields and the member's own fields of A6 cleared, then the push.
void Release(uint8_t* base, const wr::ObjectList& list, std::initializer_list<Field> fields) {
  Arc arc(base);
  const uint32_t record = arc.A(6);
  arc.SetDL(0, 0);
  for (const Field f : {Field{0x00, 4}, Field{0x04, 2}, Field{0x06, 2}, Field{0x10, 4}}) ClearField(base, record, f);
  for (const Field f : fields) ClearField(base, record, f);
  PushCurrent(base, list);
}

// A free list built from its pool: every record cleared and given the list's routine byte, pushed from the
// first to the last, so that the last comes out first. The builders that run on the emulated registers leave
// A0 at the final pointer, A6 past the pool and the loop's D7 and D1; the list of the 16 objects at +0x5E60
// keeps its loop in its own frame and leaves the registers alone.
void BuildFreeList(uint8_t* base, const wr::ObjectList& list, bool on_registers = true) {
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  const wr::Pool& pool = *list.free;
  uint32_t pointer = GA(list.top);
  vela::Store8(base, ram + list.count, uint8_t(pool.records));
  uint32_t record = ram + pool.first;
  for (uint32_t i = 0; i < pool.records; ++i, record += pool.size) {
    Clear(base, record, pool.size);
    if (&list == &kCompanionList) vela::Store8(base, record + wr::object::kOwner, uint8_t(i));
    vela::Store8(base, record + wr::object::kRoutine22, list.routine);
    pointer -= 2;
    vela::Store16(base, pointer, wr::OffsetOf(record));
  }
  vela::Store32(base, ram + list.pointer, pointer);
  if (!on_registers) return;
  arc.SetA(0, pointer);
  arc.SetA(6, record);
  EndClearLoop(arc);
}

}  // namespace arcade_lists_detail

namespace obj_lists = arcade_lists_detail;

// Allocation family.
PPC_FUNC(Obj_Alloc) { obj_lists::AllocateMember(base, obj_lists::kList10); }
PPC_FUNC(Obj_AllocFromList5C6) { obj_lists::AllocateMember(base, obj_lists::kList6); }
PPC_FUNC(Obj_AllocFromList6D8) { obj_lists::AllocateMember(base, obj_lists::kList21); }
PPC_FUNC(WorkRam_NextListEntry) { obj_lists::AllocateMember(base, obj_lists::kList20); }

// The list of the players' 8 objects also counts, outside rollback re-simulation, the allocations of each
// side (A6 is the player that spawns).
PPC_FUNC(Obj_AllocFromList5C3) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::Obj_AllocFromList5C3);
  Arc arc(base);
  if (!obj_lists::Allocate(base, obj_lists::kList3)) return;
  call(addr::NetMatch_IsRunning);
  if (uint8_t(call(addr::NetMatch_PresentationGate)) != 0) {
    // The two sides have a counter; another side byte counts in the long its index names, as the game does.
    const int8_t side = int8_t(vela::Load8(base, arc.A(6) + obj_lists::wr::player::kSideIndex));
    const uint32_t counter = GA(obj_lists::kSideAllocations) + uint32_t(4 * int32_t(side));
    vela::Store32(base, counter, vela::Load32(base, counter) + 1);
  }
  obj_lists::AllocationDone(arc);
}

// obj_lists::Release family.
PPC_FUNC(Obj_Free) { obj_lists::Release(base, obj_lists::kList10, {{0x20, 2}, {0x24, 2}, {0x5A, 2}, {0x50, 2}, {0x46, 1}}); }
PPC_FUNC(Obj_FreeToList5C3) {
  obj_lists::Release(base, obj_lists::kList3,
          {{0x20, 2}, {0x24, 2}, {0x50, 2}, {0x46, 1}, {0x62, 1}, {0x70, 1}, {0x4C, 4}, {0x47, 1}, {0x56, 1}});
}
PPC_FUNC(Obj_FreeToList5C6) { obj_lists::Release(base, obj_lists::kList6, {{0x20, 2}, {0x24, 2}, {0x50, 2}, {0x5A, 1}}); }
PPC_FUNC(Obj_FreeToList6D8) { obj_lists::Release(base, obj_lists::kList21, {{0x20, 2}, {0x24, 2}, {0x5A, 2}, {0x50, 2}, {0x46, 1}}); }
PPC_FUNC(Obj_FreeToList664) { obj_lists::Release(base, obj_lists::kList20, {{0x20, 2}, {0x24, 1}}); }

// Per-frame push family.
PPC_FUNC(Obj_PushToList5C4) { obj_lists::PushCurrent(base, obj_lists::wr::kLists[4]); }
PPC_FUNC(Obj_PushToList5C5) { obj_lists::PushCurrent(base, obj_lists::wr::kLists[5]); }
PPC_FUNC(Obj_PushToList5C7) { obj_lists::PushCurrent(base, obj_lists::wr::kLists[7]); }
PPC_FUNC(Obj_PushToList5C8) { obj_lists::PushCurrent(base, obj_lists::wr::kLists[8]); }
PPC_FUNC(Obj_PushToList5C9) { obj_lists::PushCurrent(base, obj_lists::wr::kLists[9]); }
PPC_FUNC(Obj_PushToList5CB) { obj_lists::PushCurrent(base, obj_lists::wr::kLists[11]); }
PPC_FUNC(Obj_PushToList5CC) { obj_lists::PushCurrent(base, obj_lists::wr::kLists[12]); }
PPC_FUNC(Obj_PushToList5CD) { obj_lists::PushCurrent(base, obj_lists::wr::kLists[13]); }
PPC_FUNC(Obj_PushToList5CE) { obj_lists::PushCurrent(base, obj_lists::wr::kLists[14]); }
PPC_FUNC(Obj_PushToList5CF) { obj_lists::PushCurrent(base, obj_lists::wr::kLists[15]); }
PPC_FUNC(Obj_PushToList5D0) { obj_lists::PushCurrent(base, obj_lists::wr::kLists[16]); }
PPC_FUNC(Obj_PushToList5D1) { obj_lists::PushCurrent(base, obj_lists::wr::kLists[17]); }
PPC_FUNC(Obj_PushToList5D2) { obj_lists::PushCurrent(base, obj_lists::wr::kLists[18]); }
PPC_FUNC(Obj_PushToList6DF) { obj_lists::PushCurrent(base, obj_lists::wr::kLists[19]); }

// Every per-frame list: count = D1.b, pointer = its top.
PPC_FUNC(ObjSystem_EmptyFrameLists) {
  Arc arc(base);
  const uint32_t ram = arc.A(5);
  for (const auto& list : obj_lists::wr::kLists) {
    if (list.free != nullptr) continue;
    vela::Store8(base, ram + list.count, arc.DB(1));
    vela::Store32(base, ram + list.pointer, GA(list.top));
  }
}

// The clearing blocks.
PPC_FUNC(ObjSystem_ClearBlockF00) {
  Arc arc(base);
  vela::Store16(base, GA(obj_lists::kResetWord), 0x0106);
  obj_lists::Clear(base, arc.A(5) + obj_lists::wr::kScrollLayer0, 0x180);
  arc.SetA(6, arc.A(5) + obj_lists::wr::kScrollLayer0 + 0x180);
  obj_lists::EndClearLoop(arc);
}
PPC_FUNC(ObjSystem_ClearPlayers) {
  Arc arc(base);
  obj_lists::Clear(base, arc.A(5) + obj_lists::wr::kPlayerSide0, obj_lists::wr::kPlayerResetBytes);
  obj_lists::Clear(base, arc.A(5) + obj_lists::wr::kPlayerSide1, obj_lists::wr::kPlayerResetBytes);
  obj_lists::EndClearLoop(arc);
}
PPC_FUNC(ObjSystem_ClearBlock1080) {
  Arc arc(base);
  obj_lists::Clear(base, arc.A(5) + 0x1080, 0x80);
  arc.SetA(6, arc.A(5) + 0x1100);
  obj_lists::EndClearLoop(arc);
}
PPC_FUNC(ObjSystem_ClearBlock5C60) {
  Arc arc(base);
  obj_lists::Clear(base, arc.A(5) + 0x5C60, 0x40);
  arc.SetA(6, arc.A(5) + 0x5CA0);
  obj_lists::EndClearLoop(arc);
}
PPC_FUNC(ObjSystem_ClearLong6C38) { vela::Store32(base, GA(obj_lists::kRebuildLong), 0); }

PPC_FUNC(ObjSystem_BuildList664) { obj_lists::BuildFreeList(base, obj_lists::kList20); }
PPC_FUNC(ObjSystem_BuildList6D8) { obj_lists::BuildFreeList(base, obj_lists::kList21, false); }

PPC_FUNC(ObjSystem_RebuildLists) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::ObjSystem_RebuildLists);
  Arc arc(base);
  call(addr::ObjSystem_ClearPlayers);
  call(addr::ObjSystem_ClearBlock1080);
  call(addr::ObjSystem_BuildList664);
  call(addr::ObjSystem_ClearLong6C38);
  obj_lists::Clear(base, arc.A(5) + 0x5CA0, 0x80);
  obj_lists::BuildFreeList(base, obj_lists::kCompanionList);
  obj_lists::BuildFreeList(base, obj_lists::kList6);
  obj_lists::BuildFreeList(base, obj_lists::kList3);
  for (const uint32_t flash : obj_lists::wr::kFlashRecords) {
    const uint32_t record = GA(flash);
    obj_lists::Clear(base, record, 0x80);
    vela::Store8(base, record + obj_lists::wr::object::kRoutine22, obj_lists::kFlashRoutine);
  }
  call(addr::ObjSystem_BuildList6D8);
  obj_lists::BuildFreeList(base, obj_lists::kList10);
  for (uint32_t i = 0; i < obj_lists::kTextWindowCount; ++i) vela::Store8(base, GA(obj_lists::kTextWindows) + i * obj_lists::kTextWindowSize, 0);
  arc.SetDL(1, 0);
  call(addr::ObjSystem_EmptyFrameLists);
}

PPC_FUNC(ObjSystem_ResetLists) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::ObjSystem_ResetLists);
  call(addr::ObjSystem_RebuildLists);
  call(addr::ObjSystem_ClearBlock5C60);
}

PPC_FUNC(ObjSystem_Reset) {
  const KeepReturnAddress keep(ctx);
  Caller call(ctx, base, addr::ObjSystem_Reset);
  call(addr::ObjSystem_ClearBlockF00);
  call(addr::ObjSystem_ResetLists);
}

}  // namespace guest
