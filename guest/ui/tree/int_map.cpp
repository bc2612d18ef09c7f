// The integer-keyed trees: the new node goes where the search for its key ends; no rebalancing.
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

int32_t LiftLeftChild(Caller& call, uint8_t* base, uint32_t link) {
  const uint32_t node = link != 0 ? vela::Load32(base, link) : 0;
  if (node == 0) {
    call(addr::DebugLogPrintA, {GA(kMsgNoNode)});
    return kNullObject;
  }
  const uint32_t left = Get(base, node, kLeft);
  if (left == 0) {
    call(addr::DebugLogPrintA, {GA(kMsgNoLeftChild)});
    return kNullObject;
  }
  // Which field of the parent held the node is decided before the link changes: the link may be that field.
  const uint32_t parent = Get(base, node, kParent);
  const uint32_t parent_side = parent != 0 && Get(base, parent, kLeft) == node ? kLeft : kRight;
  vela::Store32(base, link, left);
  uint32_t holder = left;
  for (uint32_t right = Get(base, left, kRight); right != 0; right = Get(base, holder, kRight)) holder = right;
  Set(base, holder, kRight, node);
  Set(base, node, kLeft, 0);
  Set(base, left, kParent, parent);
  if (parent != 0) Set(base, parent, parent_side, left);
  Set(base, node, kParent, holder);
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
  ctx.r3.s64 = int_map::LiftLeftChild(call, base, ctx.r3.u32);
}

}  // namespace guest
