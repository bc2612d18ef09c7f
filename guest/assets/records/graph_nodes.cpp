// The child lists of graph nodes: scene nodes hang under a parent in a resource list (the parent's +4),
// linked through their node at +168, and a child whose flag word has the counted bit set is counted in the
// parent's +64. Scene nodes belong to their creator, so no reference count is involved.
#include <cstdint>

#include "guest/assets/records/routines.h"
#include "guest/assets/resources/resource_tree.h"
#include "guest/core/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace record_graph_detail {

constexpr uint32_t kChildList = 4, kCountedChildren = 64;
constexpr uint32_t kChildFlags = 12, kChildNode = 168, kCountedBit = 4;

uint32_t FromChildList(uint32_t list) { return list == 0 ? 0 : list - kChildList; }

// The parent a child hangs under, or 0 when it hangs under none.
uint32_t ParentOf(const uint8_t* base, uint32_t child) {
  return resources::OwningGroup(base, child + kChildNode + resources::kNodeOwner, kChildList);
}

}  // namespace record_graph_detail

PPC_FUNC(GraphNode_FromChildList) { ctx.r3.u64 = record_graph_detail::FromChildList(ctx.r3.u32); }

PPC_FUNC(GraphNode_FirstChild) {
  using namespace record_graph_detail;
  const uint32_t first = vela::Load32(base, ctx.r3.u32 + kChildList + resources::kListFirst);
  ctx.r3.u64 = first == 0 ? 0 : first - kChildNode;
}

PPC_FUNC(GraphNode_Detach) {
  using namespace record_graph_detail;
  Caller call(ctx, base, addr::GraphNode_Detach);
  const uint32_t parent = ctx.r3.u32, child = ctx.r4.u32;
  // A child that hangs under no parent is not this one's, even when the parent given is 0.
  if (vela::Load32(base, child + kChildNode + resources::kNodeOwner) == 0 || ParentOf(base, child) != parent) return;
  call(addr::ResourceList_Remove, {child + kChildNode});
  if ((vela::Load32(base, child + kChildFlags) & kCountedBit) != 0) {
    vela::Store32(base, parent + kCountedChildren, vela::Load32(base, parent + kCountedChildren) - 1);
  }
}

PPC_FUNC(GraphNode_Attach) {
  using namespace record_graph_detail;
  Caller call(ctx, base, addr::GraphNode_Attach);
  const uint32_t parent = ctx.r3.u32, child = ctx.r4.u32;
  const bool counted = ctx.r5.u32 != 0;
  const uint32_t flags_word = child + kChildFlags;
  const bool linked = vela::Load32(base, child + kChildNode + resources::kNodeOwner) != 0;
  const uint32_t old = ParentOf(base, child);
  if (linked && old == parent && ((vela::Load32(base, flags_word) & kCountedBit) != 0) == counted) return;
  if (linked) call(addr::GraphNode_Detach, {old, child});
  call(addr::ResourceList_Append, {parent + kChildList, child + kChildNode});
  const uint32_t flags = vela::Load32(base, flags_word);
  vela::Store32(base, flags_word, counted ? flags | kCountedBit : flags & ~kCountedBit);
}

PPC_FUNC(GraphNode_AttachChild) {
  ctx.r5.u64 = 0;
  TailA(ctx, base, addr::GraphNode_Attach);
}

}  // namespace guest
