// The construction of the guest runtime library's list and ordered map of the pending references: each gets
// a head node of its own from the engine's aligned allocator and starts empty. The start-up's static
// initialisers construct the three containers this way, and their exit functions clear or destroy them. Arrays of 32-byte elements get their storage from the
// same allocator.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/ordered_map.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/screen_loading/pending_refs.h"
#include "guest/ui/screen_loading/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

using namespace pending_refs;

// (count r3, hint r4, not used) -> r3 = room for count list nodes, or 0 when the heap has none. A count
// whose bytes do not fit in 32 bits gets 0 as well, never a block smaller than asked for.
PPC_FUNC(GuestList_AllocateNodes) {
  Caller call(ctx, base, addr::GuestList_AllocateNodes);
  const uint64_t bytes = uint64_t(ctx.r3.u32) * kListNodeSize;
  if (bytes > UINT32_MAX) {
    ctx.r3.u64 = 0;
    return;
  }
  call.Tail(addr::Mem_AllocAligned16, {uint32_t(bytes)});
}

// (count r3) -> r3 = room for count elements of 32 bytes. Past 0x7FFFFFF elements the guest runtime's
// allocation failure is raised, which does not return on the console.
PPC_FUNC(Array32_Allocate) {
  // The allocation failure's exception object, its class table first.
  constexpr uint32_t kBadAllocClass = 0x820233C4u, kMaxCount = 0x7FFFFFFu, kElementBytes = 32;
  Caller call(ctx, base, addr::Array32_Allocate);
  const uint32_t count = ctx.r3.u32;
  if (count > kMaxCount) {
    StackFrame<0x60> frame(ctx, base, 0x10);
    vela::Store32(base, frame.Local(0), GA(kBadAllocClass));
    call(addr::Std_RaiseException, {frame.Local(0)});
    ctx.r3.u64 = 0;
    return;
  }
  call.Tail(addr::Mem_AllocAligned16, {count * kElementBytes});
}

// () -> r3 = a map node of 32 bytes (links, key, the value list's header, colour and head mark), or 0.
PPC_FUNC(GuestMap_AllocateNode) {
  Caller call(ctx, base, addr::GuestMap_AllocateNode);
  call.Tail(addr::Mem_AllocAligned16, {kMapNodeSize});
}

// (list r3) -> r3: an empty list whose head node links to itself both ways. Without a node the list keeps no
// head (0), the count 0, and nothing is linked.
PPC_FUNC(GuestList_Construct) {
  Caller call(ctx, base, addr::GuestList_Construct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t list = ctx.r3.u32;
  const uint32_t head = call(addr::GuestList_AllocateNodes, {1, 0});
  if (head != 0) {
    vela::Store32(base, head + kListNext, head);
    vela::Store32(base, head + kListPrev, head);
  }
  vela::Store32(base, list + kHeaderHead, head);
  vela::Store32(base, list + kHeaderCount, 0);
  ctx.r3.u64 = list;
}

// (map r3) -> r3: an empty map whose head node is black, marked as the head and its own parent, left and
// right. Without a node the map keeps no head (0), the count 0, and nothing is linked.
PPC_FUNC(GuestMap_Construct) {
  Caller call(ctx, base, addr::GuestMap_Construct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t map = ctx.r3.u32;
  GuestOrderedMap tree(base, map, kMapColour - kMapValue);
  tree.SetEmptyHead(call(addr::GuestMap_AllocateNode, {map}));
  ctx.r3.u64 = map;
}

// (list r3): every node unlinked and freed; the head node is left linked to itself and the count is 0.
PPC_FUNC(GuestList_Clear) {
  Caller call(ctx, base, addr::GuestList_Clear);
  StackFrame<0x60> frame(ctx, base);
  ListClear(call, base, ctx.r3.u32);
}

// (map r3): every node erased, then the head node freed; the map keeps no head and the count 0.
PPC_FUNC(GuestMap_Destruct) {
  Caller call(ctx, base, addr::GuestMap_Destruct);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t map = ctx.r3.u32;
  call(addr::GuestMap_EraseAll, {map});
  call(addr::Mem_DeleteObject, {vela::Load32(base, map + kHeaderHead)});
  vela::Store32(base, map + kHeaderHead, 0);
  vela::Store32(base, map + kHeaderCount, 0);
}

}  // namespace guest
