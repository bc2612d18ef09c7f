// Scoped heaps for XML loads: a stack of temporary heaps, each taken in one piece from the engine heaps (or
// the C runtime allocator) and each with a table of thirteen node pools that hand out the XML reader's node
// records from 4096-byte pages.
#include "guest/console/crt_alloc/routines.h"
#include "guest/core/convert.h"
#include "guest/engine/memory/memory_common.h"
#include "guest/engine/memory/routines.h"

namespace guest {

namespace scoped_heap_detail {

constexpr uint32_t kScopedHeapBytes = 0x847F9CE0u;
constexpr uint32_t kCurrentScopedHeap = 0x847F9CE4u;
constexpr uint32_t kScopedHeapDepth = 0x847F9CE8u;
constexpr uint32_t kCurrentNodePools = 0x847F9CECu;
constexpr uint32_t kScopedHeapRecords = 0x847F9CF8u;
constexpr uint32_t kNodePoolTables = 0x847F9918u;
constexpr uint32_t kNodePoolMaxSize = 0x847D16F0u;
constexpr uint32_t kScopedAllocCount = 0x847F9CF0u;
constexpr uint32_t kXmlAllocatorPtr = 0x83A4E920u;
constexpr uint32_t kEngineXmlAllocator = 0x83A4EB0Cu;
constexpr uint32_t kOptionSystemAllocator = 0x8480BD05u;  // EngineOptions +0x35

constexpr uint32_t kHeapRecordSize = 916;
constexpr uint32_t kPoolTableSize = 208;
constexpr uint32_t kPageSize = 4096;
constexpr uint32_t kPageLink = 4092;
constexpr uint32_t kKindCount = 13;
// The game lays out records for four nested levels; the depth is never tested, so a deeper level takes the
// records' places past them, as the game does.

constexpr uint32_t kEngineHeapInit = ::guest::addr::EngineHeap_Init;
constexpr uint32_t kEngineHeapReinit = ::guest::addr::EngineHeap_Reinit;
constexpr uint32_t kEngineHeapClear = ::guest::addr::EngineHeap_Clear;
constexpr uint32_t kXmlAllocatorSet = ::guest::addr::XmlAllocator_Set;
constexpr uint32_t kCrtMalloc = addr::Console_malloc;
constexpr uint32_t kCrtFree = addr::Console_free;

// Element size, take and refill routine of each node kind.
struct KindPool {
  uint32_t size;
  uint32_t take;
  uint32_t refill;
};
constexpr KindPool kPool16 = {16, addr::NodePool16_Take, addr::NodePool16_Refill};
constexpr KindPool kPool52 = {52, addr::NodePool52_Take, addr::NodePool52_Refill};
constexpr KindPool kPool104 = {104, addr::NodePool104_Take, addr::NodePool104_Refill};
constexpr KindPool kPool88 = {88, addr::NodePool88_Take, addr::NodePool88_Refill};
constexpr KindPool kPool84 = {84, addr::NodePool84_Take, addr::NodePool84_Refill};
constexpr KindPool kPool4 = {4, addr::NodePool4_Take, addr::NodePool4_Refill};
constexpr KindPool kKinds[kKindCount] = {kPool16, kPool52, kPool52, kPool52, kPool104, kPool52, kPool52,
                                         kPool52, kPool52, kPool88, kPool52, kPool84, kPool4};

// The effective system-allocator flag: a non-zero choice, else the engine option.
inline uint32_t SystemAllocatorFlag(const uint8_t* base, uint32_t choice) {
  if (uint8_t(choice) != 0) return 1;
  return vela::Load8(base, GA(kOptionSystemAllocator)) != 0 ? 1 : 0;
}

inline uint32_t LevelHeap(int32_t k) { return GA(kScopedHeapRecords) + kHeapRecordSize * uint32_t(k); }
inline uint32_t LevelPools(int32_t k) { return GA(kNodePoolTables) + kPoolTableSize * uint32_t(k); }

// Adds one page of `count` elements of `size` bytes to a pool. The page comes from the allocate routine of
// the XML reader's current allocator object; the highest element ends up at the head of the free list.
void Refill(vela::PPCContext& ctx, uint8_t* base, uint32_t pool, uint32_t size, uint32_t count, uint32_t self) {
  const KeepReturnAddress keep(ctx);
  const uint32_t allocator = vela::Load32(base, GA(kXmlAllocatorPtr));
  ctx.r3.u64 = kPageSize;
  ctx.r4.u64 = 16;
  ctx.r5.u64 = 1;
  ctx.r6.u64 = 0;
  CallResolved(ctx, base, vela::Load32(base, allocator), self);
  const uint32_t page = ctx.r3.u32;
  if (page == 0) return;  // no page: the pool stays as it was, and a take from it finds nothing
  vela::Store32(base, page + kPageLink, vela::Load32(base, pool + 4));
  vela::Store32(base, pool + 4, page);
  uint32_t head = vela::Load32(base, pool);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t element = page + size * i;
    vela::Store32(base, element, head);
    head = element;
  }
  vela::Store32(base, pool, head);
  vela::Store32(base, pool + 8, vela::Load32(base, pool + 8) + count);
}

// Takes the head of a pool's free list, refilling the pool once when the list is empty; 0 when no page
// could be had.
uint32_t Take(vela::PPCContext& ctx, uint8_t* base, uint32_t pool, uint32_t refill, uint32_t self) {
  if (vela::Load32(base, pool) == 0) {
    const KeepReturnAddress keep(ctx);
    ctx.r3.u64 = pool;
    CallA(ctx, base, refill, self);
  }
  const uint32_t element = vela::Load32(base, pool);
  if (element == 0) return 0;
  vela::Store32(base, pool + 12, vela::Load32(base, pool + 12) + 1);
  vela::Store32(base, pool, vela::Load32(base, element));
  return element;
}

}  // namespace scoped_heap_detail

namespace sh = scoped_heap_detail;

// ScopedHeap_Build(record, size, choice): takes the heap's memory in one piece and lays an engine heap over
// it. The size is counted even when no memory is found; the record is then left untouched and 0 returned.
PPC_FUNC(ScopedHeap_Build) {
  const KeepReturnAddress keep(ctx);
  const uint32_t record = ctx.r3.u32;
  const uint32_t size = ctx.r4.u32;
  const uint32_t flag = sh::SystemAllocatorFlag(base, ctx.r5.u32);
  constexpr uint32_t self = addr::ScopedHeap_Build;
  vela::Store32(base, GA(sh::kScopedHeapBytes), vela::Load32(base, GA(sh::kScopedHeapBytes)) + size);
  uint32_t block;
  if (flag == 0) {
    if (mem::Heap2Exists(base)) {
      block = mem::HeapAlloc(ctx, base, GA(mem::kEngineHeap2), size, self);
      if (block == 0) block = mem::HeapAlloc(ctx, base, GA(mem::kEngineHeap1), size, self);
    } else {
      block = mem::HeapAlloc(ctx, base, GA(mem::kEngineHeap1), size, self);
    }
  } else {
    ctx.r3.u64 = size;
    CallA(ctx, base, sh::kCrtMalloc, self);
    block = ctx.r3.u32;
  }
  if (block == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  vela::Store32(base, record + 912, 0);
  ctx.r3.u64 = record;
  ctx.r4.u64 = block;
  ctx.r5.u64 = size;
  CallA(ctx, base, sh::kEngineHeapInit, self);
  ctx.r3.u64 = 1;
}

// ScopedHeap_Teardown(record, size, choice): gives the heap's memory back in one piece and clears the record.
PPC_FUNC(ScopedHeap_Teardown) {
  const KeepReturnAddress keep(ctx);
  const uint32_t record = ctx.r3.u32;
  const uint32_t size = ctx.r4.u32;
  const uint32_t flag = sh::SystemAllocatorFlag(base, ctx.r5.u32);
  constexpr uint32_t self = addr::ScopedHeap_Teardown;
  if (record == 0) return;
  vela::Store32(base, GA(sh::kScopedHeapBytes), vela::Load32(base, GA(sh::kScopedHeapBytes)) - size);
  const uint32_t first = vela::Load32(base, record + 892);
  const uint32_t block = first - 16u;
  if (flag == 0) {
    if (eng::HeapOwns(base, GA(mem::kEngineHeap1), block)) {
      mem::HeapFree(ctx, base, GA(mem::kEngineHeap1), block, self);
    } else if (mem::Heap2Exists(base) && block != 0 && eng::HeapOwns(base, GA(mem::kEngineHeap2), block)) {
      mem::HeapFree(ctx, base, GA(mem::kEngineHeap2), block, self);
    }
  } else if (first != 0) {
    // A record that was never built (its first-block word is 0) holds no memory of the C runtime.
    ctx.r3.u64 = block;
    CallA(ctx, base, sh::kCrtFree, self);
  }
  ctx.r3.u64 = record;
  CallA(ctx, base, sh::kEngineHeapClear, self);
}

// Mem_DestroyScopedHeap(size, choice): pops the innermost scoped heap; the level below becomes current.
PPC_FUNC(Mem_DestroyScopedHeap) {
  const KeepReturnAddress keep(ctx);
  const uint32_t size = ctx.r3.u32;
  const uint32_t flag = sh::SystemAllocatorFlag(base, ctx.r4.u32);
  const uint32_t depth_word = GA(sh::kScopedHeapDepth);
  vela::Store32(base, depth_word, uint32_t(WrapSub(vela::LoadS32(base, depth_word), 1)));
  ctx.r3.u64 = vela::Load32(base, GA(sh::kCurrentScopedHeap));
  ctx.r4.u64 = size;
  ctx.r5.u64 = flag;
  CallA(ctx, base, addr::ScopedHeap_Teardown, addr::Mem_DestroyScopedHeap);
  const int32_t d = vela::LoadS32(base, depth_word);
  if (d <= 0) {
    vela::Store32(base, GA(sh::kCurrentScopedHeap), 0);
    vela::Store32(base, GA(sh::kCurrentNodePools), 0);
  } else {
    vela::Store32(base, GA(sh::kCurrentScopedHeap), sh::LevelHeap(d - 1));
    vela::Store32(base, GA(sh::kCurrentNodePools), sh::LevelPools(d - 1));
  }
}

// Mem_ResetScopedHeap: discards everything in the innermost scoped heap and primes its pools again.
PPC_FUNC(Mem_ResetScopedHeap) {
  const KeepReturnAddress keep(ctx);
  const uint32_t heap = vela::Load32(base, GA(sh::kCurrentScopedHeap));
  const uint32_t pools = vela::Load32(base, GA(sh::kCurrentNodePools));
  if (heap == 0 || pools == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = heap;
  ctx.r4.u64 = vela::Load32(base, heap + 892) - 16u;
  ctx.r5.u64 = vela::Load32(base, heap + 896) + 16u;
  CallA(ctx, base, sh::kEngineHeapReinit, addr::Mem_ResetScopedHeap);
  ctx.r3.u64 = pools;
  CallA(ctx, base, addr::NodePools_Prime, addr::Mem_ResetScopedHeap);
  ctx.r3.u64 = 1;
}

// NodePools_Prime(table): empties all thirteen pools and gives each one fresh page.
PPC_FUNC(NodePools_Prime) {
  const KeepReturnAddress keep(ctx);
  const uint32_t table = ctx.r3.u32;
  const uint32_t max_word = GA(sh::kNodePoolMaxSize);
  for (uint32_t k = 0; k < sh::kKindCount; ++k) {
    const sh::KindPool& kind = sh::kKinds[k];
    if (vela::Load32(base, max_word) < kind.size) vela::Store32(base, max_word, kind.size);
    const uint32_t pool = table + 16 * k;
    for (uint32_t w = 0; w < 16; w += 4) vela::Store32(base, pool + w, 0);
    ctx.r3.u64 = pool;
    CallA(ctx, base, kind.refill, addr::NodePools_Prime);
  }
}

// NodePools_TakeKind(kind): an element of the kind's pool of the innermost scoped heap, or 0.
PPC_FUNC(NodePools_TakeKind) {
  const KeepReturnAddress keep(ctx);
  const uint32_t kind = ctx.r3.u32;
  const uint32_t pools = vela::Load32(base, GA(sh::kCurrentNodePools));
  if (pools == 0 || kind >= sh::kKindCount) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = pools + 16 * kind;
  CallA(ctx, base, sh::kKinds[kind].take, addr::NodePools_TakeKind);
}

// Points the XML reader at the engine's allocator object.
PPC_FUNC(Mem_InstallXmlAllocator) {
  ctx.r3.u64 = GA(sh::kEngineXmlAllocator);
  TailA(ctx, base, sh::kXmlAllocatorSet);
}

PPC_FUNC(NodePool16_Refill) { sh::Refill(ctx, base, ctx.r3.u32, 16, 255, addr::NodePool16_Refill); }
PPC_FUNC(NodePool88_Refill) { sh::Refill(ctx, base, ctx.r3.u32, 88, 46, addr::NodePool88_Refill); }
PPC_FUNC(NodePool4_Refill) { sh::Refill(ctx, base, ctx.r3.u32, 4, 1023, addr::NodePool4_Refill); }

PPC_FUNC(NodePool104_Take) {
  ctx.r3.u64 = sh::Take(ctx, base, ctx.r3.u32, sh::kPool104.refill, addr::NodePool104_Take);
}
PPC_FUNC(NodePool88_Take) {
  ctx.r3.u64 = sh::Take(ctx, base, ctx.r3.u32, sh::kPool88.refill, addr::NodePool88_Take);
}
PPC_FUNC(NodePool4_Take) { ctx.r3.u64 = sh::Take(ctx, base, ctx.r3.u32, sh::kPool4.refill, addr::NodePool4_Take); }

// Mem_CreateScopedHeap(size, choice): opens the next level: its heap and pool set become current, the heap
// takes its memory (1) or finds none (0), the pools take one page each and the scoped allocator is selected.
// The depth is not tested: the level's records are those its depth names, past the four laid out too.
PPC_FUNC(Mem_CreateScopedHeap) {
  Caller call(ctx, base, addr::Mem_CreateScopedHeap);
  StackFrame<0x60> frame(ctx, base, 0);
  const uint32_t size = ctx.r3.u32;
  const uint32_t flag = sh::SystemAllocatorFlag(base, ctx.r4.u32);
  const uint32_t depth_word = GA(sh::kScopedHeapDepth);
  const int32_t n = vela::LoadS32(base, depth_word);
  vela::Store32(base, depth_word, uint32_t(WrapAdd(n, 1)));
  const uint32_t heap = sh::LevelHeap(n);
  const uint32_t pools = sh::LevelPools(n);
  vela::Store32(base, GA(sh::kCurrentScopedHeap), heap);
  vela::Store32(base, GA(sh::kCurrentNodePools), pools);
  const uint32_t result = call(addr::ScopedHeap_Open, {heap, size, flag});
  call(addr::PoolSet_Init, {pools});
  call(addr::Allocator_SelectScoped);
  ctx.r3.u64 = result;
}

// ScopedHeap_Alloc(size): counted; a block of the current level's heap, or 0 with no level open.
PPC_FUNC(ScopedHeap_Alloc) {
  const uint32_t count_word = GA(sh::kScopedAllocCount);
  vela::Store32(base, count_word, vela::Load32(base, count_word) + 1);
  const uint32_t heap = vela::Load32(base, GA(sh::kCurrentScopedHeap));
  if (heap == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = mem::HeapAlloc(ctx, base, heap, ctx.r3.u32, addr::ScopedHeap_Alloc);
}

// ScopedHeap_Free(block): into the current level's heap; nothing with no level open.
PPC_FUNC(ScopedHeap_Free) {
  const uint32_t heap = vela::Load32(base, GA(sh::kCurrentScopedHeap));
  if (heap == 0) return;
  const KeepReturnAddress keep(ctx);
  mem::HeapFree(ctx, base, heap, ctx.r3.u32, addr::ScopedHeap_Free);
}

// Two entries of the allocator records that do nothing.
PPC_FUNC(Allocator_NopA) {}
PPC_FUNC(Allocator_NopB) {}

// PoolSet_Free(item, class): the item goes back to the head of its class's pool of the current pool set.
PPC_FUNC(PoolSet_Free) {
  const uint32_t item = ctx.r3.u32;
  const uint32_t kind = ctx.r4.u32;
  const uint32_t pools = vela::Load32(base, GA(sh::kCurrentNodePools));
  if (pools == 0 || kind >= sh::kKindCount) return;
  const uint32_t pool = pools + 16 * kind;
  vela::Store32(base, item, vela::Load32(base, pool));
  vela::Store32(base, pool, item);
  vela::Store32(base, pool + 12, vela::Load32(base, pool + 12) - 1);
}

PPC_FUNC(Pool_Grow104) { sh::Refill(ctx, base, ctx.r3.u32, 104, 39, addr::Pool_Grow104); }
PPC_FUNC(Pool_Grow52) { sh::Refill(ctx, base, ctx.r3.u32, 52, 78, addr::Pool_Grow52); }
PPC_FUNC(Pool_Grow84) { sh::Refill(ctx, base, ctx.r3.u32, 84, 48, addr::Pool_Grow84); }

PPC_FUNC(Pool_Take16) { ctx.r3.u64 = sh::Take(ctx, base, ctx.r3.u32, sh::kPool16.refill, addr::Pool_Take16); }
PPC_FUNC(Pool_Take52) { ctx.r3.u64 = sh::Take(ctx, base, ctx.r3.u32, sh::kPool52.refill, addr::Pool_Take52); }
PPC_FUNC(Pool_Take84) { ctx.r3.u64 = sh::Take(ctx, base, ctx.r3.u32, sh::kPool84.refill, addr::Pool_Take84); }

}  // namespace guest
