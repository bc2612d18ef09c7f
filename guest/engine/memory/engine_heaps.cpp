// The memory system: one budget of guest memory taken as an arena at start-up and split into the two engine
// heaps, the general allocation with first-use set-up, the owner test, the guarded release and the tagged and
// aligned entries every guest subsystem allocates through.
#include "guest/engine/memory/memory_common.h"
#include "guest/engine/memory/routines.h"

namespace guest {

namespace engine_heaps_detail {

// The game's memory configuration record: +4 heap 1 size, +8 the part of the maximum the engine leaves.
constexpr uint32_t kMemoryConfig = 0x83A4EAF4u;
constexpr uint32_t kMaximumBudget = 0x19000000u;
constexpr uint32_t kBudget = 0x847F9CA4u;
constexpr uint32_t kArenaBaseCopy = 0x847F9CA8u;
constexpr uint32_t kArenaEnd = 0x847F9CACu;
// Set while the game quits: releases are ignored from then on.
constexpr uint32_t kQuitByte = 0x8480BC94u;
// The active-slot index of the script layer; -1 when no slot is active.
constexpr uint32_t kActiveSlotIndex = 0x83A4EB08u;

constexpr uint32_t kAligned16Tag = 0x8202247Cu;
constexpr uint32_t kAligned16TagB = 0x82022480u;
constexpr uint32_t kTaggedDebugTagA = 0x8202258Cu;
constexpr uint32_t kTaggedDebugTagB = 0x82022598u;

bool ArenaReady(const uint8_t* base) { return vela::Load32(base, GA(mem::kArenaBase)) != 0; }

// The heap whose range holds the block: heap 1, heap 2 when it exists, or 0.
uint32_t OwnerOf(const uint8_t* base, uint32_t block) {
  if (block == 0) return 0;
  if (eng::HeapOwns(base, GA(mem::kEngineHeap1), block)) return GA(mem::kEngineHeap1);
  if (mem::Heap2Exists(base) && eng::HeapOwns(base, GA(mem::kEngineHeap2), block)) return GA(mem::kEngineHeap2);
  return 0;
}

// The aligned entries: (size, 16, their tag) to the tagged aligned allocator.
void AllocAligned16(vela::PPCContext& ctx, uint8_t* base, uint32_t tag, uint32_t self) {
  Caller call(ctx, base, self);
  call.Tail(addr::Mem_AllocAlignedTagged, {ctx.r3.u32, 16, GA(tag)});
}

}  // namespace engine_heaps_detail

namespace ehd = engine_heaps_detail;

// MemorySystem_Init: once, takes the budget (the maximum less the configured reserve) as one arena and lays
// heap 1 of the configured size at its start and heap 2 over the rest. Whatever base the arena allocation
// returns is used as it is.
PPC_FUNC(MemorySystem_Init) {
  if (ehd::ArenaReady(base)) return;
  Caller call(ctx, base, addr::MemorySystem_Init);
  StackFrame<0x60> frame(ctx, base, 0);
  call(addr::Game_ConfigureMemory);
  const uint32_t config = GA(ehd::kMemoryConfig);
  const uint32_t budget = ehd::kMaximumBudget - vela::Load32(base, config + 8);
  vela::Store32(base, GA(ehd::kBudget), budget);
  const uint32_t arena = call(addr::Arena_Allocate, {budget});
  vela::Store32(base, GA(ehd::kArenaBaseCopy), arena);
  vela::Store32(base, GA(mem::kArenaBase), arena);
  vela::Store32(base, GA(ehd::kArenaEnd), arena + budget);
  const uint32_t heap1_size = vela::Load32(base, config + 4);
  call(addr::EngineHeap_Init, {GA(mem::kEngineHeap1), arena, heap1_size});
  call(addr::EngineHeap_Init, {GA(mem::kEngineHeap2), arena + heap1_size, budget - heap1_size});
  vela::Store32(base, GA(mem::kHeap2Start), arena + heap1_size);
}

// The engine set-up an allocation runs when it comes before start-up's own memory set-up.
PPC_FUNC(MemorySystem_InitOnFirstUse) {
  Caller call(ctx, base, addr::MemorySystem_InitOnFirstUse);
  StackFrame<0x60> frame(ctx, base, 0);
  call(addr::EngineSettings_ApplyDefaults);
  call(addr::Game_ConfigurePlatform, {1});
  call(addr::MemorySystem_Init);
  call(addr::ActiveSlot_Reset);
  call(addr::Mem_QueryStatistics);
}

// Mem_Alloc(size): heap 1, then heap 2; the call and the requested bytes are counted, also on failure.
PPC_FUNC(Mem_Alloc) {
  Caller call(ctx, base, addr::Mem_Alloc);
  StackFrame<0x60> frame(ctx, base, 0);
  const uint32_t size = ctx.r3.u32;
  if (!ehd::ArenaReady(base)) call(addr::MemorySystem_InitOnFirstUse);
  uint32_t block = mem::HeapAlloc(ctx, base, GA(mem::kEngineHeap1), size, addr::Mem_Alloc);
  if (block == 0 && mem::Heap2Exists(base)) {
    block = mem::HeapAlloc(ctx, base, GA(mem::kEngineHeap2), size, addr::Mem_Alloc);
  }
  eng::AddU64(base, GA(mem::kAllocCount), 1);
  eng::AddU64(base, GA(mem::kAllocBytes), size);
  ctx.r3.u64 = block;
}

PPC_FUNC(Mem_HeapOf) { ctx.r3.u64 = ehd::OwnerOf(base, ctx.r3.u32); }

// Mem_FreeChecked(block, tag): nothing is counted or freed while the game quits; otherwise one release is
// counted (a null block too) and the block goes back to the heap that owns it. The tag is not used.
PPC_FUNC(Mem_FreeChecked) {
  if (vela::Load8(base, GA(ehd::kQuitByte)) != 0) return;
  eng::AddU64(base, GA(mem::kFreeCount), 1);
  const uint32_t block = ctx.r3.u32;
  const uint32_t heap = ehd::OwnerOf(base, block);
  if (heap == 0) return;
  const KeepReturnAddress keep(ctx);
  mem::HeapFree(ctx, base, heap, block, addr::Mem_FreeChecked);
}

PPC_FUNC(Mem_GetDebugAllocFlag) { ctx.r3.u64 = vela::Load8(base, GA(mem::kPlainAllocFlag)); }

PPC_FUNC(Mem_AllocAligned16) { ehd::AllocAligned16(ctx, base, ehd::kAligned16Tag, addr::Mem_AllocAligned16); }
PPC_FUNC(Mem_AllocAligned16B) { ehd::AllocAligned16(ctx, base, ehd::kAligned16TagB, addr::Mem_AllocAligned16B); }

// Mem_AllocTagged(size, tag1, tag2, line): while no script slot is active the plain allocation; otherwise the
// tagged route, which allocates without the first-use set-up. Only the size decides the result.
PPC_FUNC(Mem_AllocTagged) {
  Caller call(ctx, base, addr::Mem_AllocTagged);
  const uint32_t size = ctx.r3.u32;
  if (vela::LoadS32(base, GA(ehd::kActiveSlotIndex)) <= 0) {
    call.Tail(addr::EngineAlloc_Thunk, {size});
    return;
  }
  const uint32_t tag1 = ctx.r4.u32, tag2 = ctx.r5.u32, line = ctx.r6.u32;
  call.Tail(addr::Mem_AllocTaggedDebug, {size, tag1, line, tag2, GA(ehd::kTaggedDebugTagA), GA(ehd::kTaggedDebugTagB)});
}

// Mem_AllocTaggedDebug(size, tags...): the counted allocation from the heaps without first-use set-up.
PPC_FUNC(Mem_AllocTaggedDebug) {
  Caller call(ctx, base, addr::Mem_AllocTaggedDebug);
  call.Tail(addr::Mem_AllocNoInit, {ctx.r3.u32});
}

PPC_FUNC(Mem_FreeTagged) {
  Caller call(ctx, base, addr::Mem_FreeTagged);
  call.Tail(addr::Mem_Free, {ctx.r3.u32});
}

}  // namespace guest
