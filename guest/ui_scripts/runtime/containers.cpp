// The guest standard library's containers as the script runtime instantiates them for the named-entry table and
// the variable-set registry: the ordered map's forward step, its erasure of a range or of everything and its
// destruction; the storage of the registry's 380-byte definitions; and the release of named entries' pair arrays.
#include <cstdint>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/ordered_map.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/registry/containers.h"
#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace runtime_containers {

namespace sr = script_registry;
namespace rc = registry_containers;

// The map's nodes carry one value word.
constexpr uint32_t kValueBytes = 4;
// The registry's definitions: 380 bytes each, at most 0xFFFFFFFF / 380 of them.
constexpr rc::ElementKind kSetDef{sr::kDefBytes, 0xFFFFFFFFu / sr::kDefBytes, 0, 0, 0, 0, 0, 0, 0};
// A named entry's pair array: its first, last and end words.
constexpr uint32_t kPairsFirst = sr::kEntryPairs + sr::kVecFirst, kPairsLast = sr::kEntryPairs + sr::kVecLast,
                   kPairsEnd = sr::kEntryPairs + sr::kVecEnd;

// Every node of the subtree freed without rebalancing, as the whole map's erasure does: along the left spine, the
// right subtree first, then the node.
void FreeSubtree(Caller& call, const uint8_t* base, const GuestOrderedMap& map, uint32_t node) {
  while (!map.IsHead(node)) {
    FreeSubtree(call, base, map, vela::Load32(base, node + GuestOrderedMap::kRight));
    const uint32_t left = vela::Load32(base, node + GuestOrderedMap::kLeft);
    call(addr::Mem_DeleteObject, {node});
    node = left;
  }
}

// The erasure of [first node, head) on a frame of the calling routine, with a position for the result; answers the
// head.
uint32_t EraseEverything(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t map) {
  StackFrame<0x60> frame(ctx, base, sr::kPosBytes);
  const uint32_t head = vela::Load32(base, map + sr::kMapHead);
  const uint32_t first = vela::Load32(base, head + sr::kNodeLeft);
  call(addr::HashIndexMap_EraseRange, {frame.Local(0), map, rc::MakePosition(map, first), rc::MakePosition(map, head)});
  return head;
}

}  // namespace runtime_containers

namespace rt = runtime_containers;

// (position address): its node steps forward to the next node in key order (from the largest to the head). A
// position without a map is reported and left; a step past the head is reported and does not move.
PPC_FUNC(HashIndexMap_IterIncrement) {
  namespace sr = script_registry;
  const uint32_t position = ctx.r3.u32;
  const uint32_t map = vela::Load32(base, position + sr::kPosContainer);
  if (map == 0) {
    ppc_trap(ctx, base, sr::kContainerTrap);
    return;
  }
  const GuestOrderedMap tree(base, map, rt::kValueBytes);
  const uint32_t node = vela::Load32(base, position + sr::kPosItem);
  if (tree.IsHead(node)) {
    ppc_trap(ctx, base, sr::kContainerTrap);
    return;
  }
  vela::Store32(base, position + sr::kPosItem, tree.Next(node));
}

// (count) -> storage for count definitions of 380 bytes; past the maximum count the allocation failure is raised.
PPC_FUNC(SetDefArray_AllocateElements) {
  Caller call(ctx, base, addr::SetDefArray_AllocateElements);
  ctx.r3.u64 = registry_containers::AllocateElements(call, ctx, base, rt::kSetDef, ctx.r3.u32);
}

// (map): every node erased; the head stays.
PPC_FUNC(HashIndexMap_EraseAll) {
  Caller call(ctx, base, addr::HashIndexMap_EraseAll);
  rt::EraseEverything(call, ctx, base, ctx.r3.u32);
}

// (result position, map, first, last) -> r3 the result: the nodes of [first, last) erased and freed, the position
// of last stored. From the first node to the head the whole tree is freed at once and the head made empty;
// otherwise node by node, each unlinked with rebalancing.
PPC_FUNC(HashIndexMap_EraseRange) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::HashIndexMap_EraseRange);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t out = ctx.r3.u32, map = ctx.r4.u32;
  uint32_t node = registry_containers::PositionItem(ctx.r5.u64);
  const uint32_t last = registry_containers::PositionItem(ctx.r6.u64);
  GuestOrderedMap tree(base, map, rt::kValueBytes);
  const uint32_t head = tree.Head();
  if (node == vela::Load32(base, head + sr::kNodeLeft) && last == head) {
    rt::FreeSubtree(call, base, tree, vela::Load32(base, head + sr::kNodeParent));
    tree.SetEmptyHead(head);
    registry_containers::StorePosition(base, out, map, vela::Load32(base, head + sr::kNodeLeft));
    ctx.r3.u64 = out;
    return;
  }
  while (node != last) {
    const uint32_t next = tree.Unlink(node);
    call(addr::Mem_DeleteObject, {node});
    node = next;
  }
  registry_containers::StorePosition(base, out, map, node);
  ctx.r3.u64 = out;
}

// (map): every node erased and the head node freed.
PPC_FUNC(HashIndexMap_Destroy) {
  Caller call(ctx, base, addr::HashIndexMap_Destroy);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t head = rt::EraseEverything(call, ctx, base, ctx.r3.u32);
  call(addr::Mem_DeleteObject, {head});
}

// (first, last): each 32-byte entry of [first, last) gives its pair array's storage back and is left with an empty
// pair array; the rest of the entry is not touched.
PPC_FUNC(NamedEntry_DestroyRange) {
  Caller call(ctx, base, addr::NamedEntry_DestroyRange);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t last = ctx.r4.u32;
  for (uint32_t entry = ctx.r3.u32; entry != last; entry += script_registry::kEntryBytes) {
    if (const uint32_t pairs = vela::Load32(base, entry + rt::kPairsFirst); pairs != 0) {
      call(addr::Mem_DeleteObject, {pairs});
    }
    for (const uint32_t word : {rt::kPairsFirst, rt::kPairsLast, rt::kPairsEnd}) vela::Store32(base, entry + word, 0);
  }
}

}  // namespace guest
