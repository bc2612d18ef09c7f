// The integer-keyed trees: the new node goes where the search for its key ends; no rebalancing. The rotations
// lift a node's left or right child into its place.
#include "guest/ui/tree/int_map.h"

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/ui/tree/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace int_map {
namespace {

// The debug messages: no tree, a key already there, no link or node to lift, no left child to lift.
constexpr uint32_t kMsgNoTree = 0x82026C70u, kMsgDuplicate = 0x82026C3Cu;
constexpr uint32_t kMsgNoNode = 0x82026D2Cu, kMsgNoLeftChild = 0x82026D58u;

uint32_t Get(const uint8_t* base, uint32_t record, uint32_t field) { return vela::Load32(base, record + field); }
void Set(uint8_t* base, uint32_t record, uint32_t field, uint32_t value) { vela::Store32(base, record + field, value); }

int32_t LinkNode(Caller& call, uint8_t* base, uint32_t tree, uint32_t node) {
  if (tree == 0) {
    call(addr::DebugLogPrintA, {GA(kMsgNoTree)});
    return kNullObject;
  }
  uint32_t current = Get(base, tree, kRoot);
  if (current == 0) {
    Set(base, tree, kRoot, node);
    Set(base, tree, kLeftmost, node);
    Set(base, tree, kRightmost, node);
    Set(base, node, kParent, 0);
    Set(base, node, kLeft, 0);
    Set(base, node, kRight, 0);
    return kLinked;
  }
  const uint32_t key = Get(base, node, kKey);
  bool went_left = false, went_right = false;
  for (;;) {
    const uint32_t here = Get(base, current, kKey);
    if (key == here) {
      const uint32_t text = call(addr::FormatIntTemp, {key});
      call(addr::DebugLogPrintA, {GA(kMsgDuplicate), text});
      return kDuplicateKey;
    }
    const uint32_t side = key < here ? kLeft : kRight;
    (key < here ? went_left : went_right) = true;
    const uint32_t below = Get(base, current, side);
    if (below == 0) {
      Set(base, current, side, node);
      break;
    }
    current = below;
  }
  Set(base, node, kParent, current);
  Set(base, node, kLeft, 0);
  Set(base, node, kRight, 0);
  if (went_left && !went_right) Set(base, tree, kLeftmost, node);
  if (went_right && !went_left) Set(base, tree, kRightmost, node);
  return kLinked;
}

// The child on `lifted` takes the node's place in the word at `link` and in its parent. With variant 0 and an
// inner grandchild, the node goes to the bottom, under the outermost node of the lifted child's inner side;
// otherwise the ordinary rotation.
int32_t Rotate(Caller& call, uint8_t* base, uint32_t link, uint32_t variant, uint32_t lifted, uint32_t msg_no_node,
               uint32_t msg_no_child) {
  const uint32_t inner_side = lifted == kLeft ? kRight : kLeft;
  const uint32_t node = link != 0 ? vela::Load32(base, link) : 0;
  if (node == 0) {
    call(addr::DebugLogPrintA, {Text(msg_no_node)});
    return kNullObject;
  }
  const uint32_t child = Get(base, node, lifted);
  if (child == 0) {
    call(addr::DebugLogPrintA, {Text(msg_no_child)});
    return kNullObject;
  }
  // Which field of the parent held the node is decided before the link changes: the link may be that field.
  const uint32_t parent = Get(base, node, kParent);
  const uint32_t parent_side = parent != 0 && Get(base, parent, kLeft) == node ? kLeft : kRight;
  vela::Store32(base, link, child);
  const uint32_t inner = Get(base, child, inner_side);
  if (variant == 0 && inner != 0) {
    uint32_t holder = inner;
    for (uint32_t next = Get(base, holder, inner_side); next != 0; next = Get(base, holder, inner_side)) holder = next;
    Set(base, holder, inner_side, node);
    Set(base, node, lifted, 0);
    Set(base, child, kParent, parent);
    if (parent != 0) Set(base, parent, parent_side, child);
    Set(base, node, kParent, holder);
    return kLinked;
  }
  Set(base, node, lifted, inner);
  if (inner != 0) Set(base, inner, kParent, node);
  Set(base, child, inner_side, node);
  Set(base, child, kParent, parent);
  if (parent != 0) Set(base, parent, parent_side, child);
  Set(base, node, kParent, child);
  return kLinked;
}

}  // namespace
}  // namespace int_map

PPC_FUNC(IntMap_LinkNode) {
  Caller call(ctx, base, addr::IntMap_LinkNode);
  ctx.r3.s64 = int_map::LinkNode(call, base, ctx.r3.u32, ctx.r4.u32);
}

PPC_FUNC(IntMap_LiftLeftChild) {
  Caller call(ctx, base, addr::IntMap_LiftLeftChild);
  ctx.r3.s64 = int_map::Rotate(call, base, ctx.r3.u32, ctx.r4.u32 & 0xFF, int_map::kLeft, int_map::kMsgNoNode,
                               int_map::kMsgNoLeftChild);
}

PPC_FUNC(IntMap_RotateLeft) {
  Caller call(ctx, base, addr::IntMap_RotateLeft);
  ctx.r3.s64 = int_map::Rotate(call, base, ctx.r3.u32, ctx.r4.u32 & 0xFF, int_map::kRight, int_map::kTextNotGiven,
                               int_map::kTextNotGiven);
}

}  // namespace guest
