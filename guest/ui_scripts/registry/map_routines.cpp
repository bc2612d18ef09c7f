// The ordered map of the script registries (a red-black tree of 24-byte nodes under a head node whose parent
// is the root and whose left and right are the smallest and largest nodes): the two rotations, the step back,
// the linked insertion with its rebalancing, the insertion from the root, the copy of a subtree and of a whole
// tree, assignment, the insertion next to a hint and the subscript.
#include <cstdint>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui_scripts/registry/containers.h"
#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace map_routines_detail {

namespace sr = script_registry;

uint32_t Left(const uint8_t* base, uint32_t n) { return vela::Load32(base, n + sr::kNodeLeft); }
uint32_t Right(const uint8_t* base, uint32_t n) { return vela::Load32(base, n + sr::kNodeRight); }
uint32_t Parent(const uint8_t* base, uint32_t n) { return vela::Load32(base, n + sr::kNodeParent); }
uint32_t Key(const uint8_t* base, uint32_t n) { return vela::Load32(base, n + sr::kNodeKey); }
bool Nil(const uint8_t* base, uint32_t n) { return vela::Load8(base, n + sr::kNodeNil) != 0; }
uint32_t Head(const uint8_t* base, uint32_t map) { return vela::Load32(base, map + sr::kMapHead); }

uint32_t Min(const uint8_t* base, uint32_t n) {
  while (!Nil(base, Left(base, n))) n = Left(base, n);
  return n;
}
uint32_t Max(const uint8_t* base, uint32_t n) {
  while (!Nil(base, Right(base, n))) n = Right(base, n);
  return n;
}
// The neighbours of a real node in key order (the head past either end).
uint32_t Prev(const uint8_t* base, uint32_t n) {
  if (!Nil(base, Left(base, n))) return Max(base, Left(base, n));
  uint32_t p = Parent(base, n);
  while (!Nil(base, p) && n == Left(base, p)) {
    n = p;
    p = Parent(base, p);
  }
  return p;
}
uint32_t Next(const uint8_t* base, uint32_t n) {
  if (!Nil(base, Right(base, n))) return Min(base, Right(base, n));
  uint32_t p = Parent(base, n);
  while (!Nil(base, p) && n == Right(base, p)) {
    n = p;
    p = Parent(base, p);
  }
  return p;
}

// One rotation: `down` is the side the node goes down to (left rotation: left), `up` the other.
void Rotate(uint8_t* base, uint32_t map, uint32_t x, uint32_t down, uint32_t up) {
  const uint32_t head = Head(base, map);
  const uint32_t y = vela::Load32(base, x + up);
  vela::Store32(base, x + up, vela::Load32(base, y + down));
  if (!Nil(base, vela::Load32(base, y + down))) vela::Store32(base, vela::Load32(base, y + down) + sr::kNodeParent, x);
  vela::Store32(base, y + sr::kNodeParent, Parent(base, x));
  if (x == Parent(base, head)) {
    vela::Store32(base, head + sr::kNodeParent, y);
  } else if (x == vela::Load32(base, Parent(base, x) + down)) {
    vela::Store32(base, Parent(base, x) + down, y);
  } else {
    vela::Store32(base, Parent(base, x) + up, y);
  }
  vela::Store32(base, y + down, x);
  vela::Store32(base, x + sr::kNodeParent, y);
}

// The subscript's work: the value word of the key's node, the pair (key, 0) inserted first when it is absent.
uint32_t Subscript(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t map, uint32_t key_at) {
  StackFrame<0x60> frame(ctx, base, 0x20);
  const uint32_t key = vela::Load32(base, key_at);
  const uint32_t head = Head(base, map);
  uint32_t bound = head;
  for (uint32_t n = Parent(base, head); !Nil(base, n);) {
    if (Key(base, n) < key) {
      n = Right(base, n);
    } else {
      bound = n;
      n = Left(base, n);
    }
  }
  if (bound == head || key < Key(base, bound)) {
    const uint32_t pair = frame.Local(0), result = frame.Local(sr::kPairBytes);
    vela::Store32(base, pair + sr::kPairKey, key);
    vela::Store32(base, pair + sr::kPairValue, 0);
    call(addr::HashIndexMap_InsertHint, {result, map, registry_containers::MakePosition(map, bound), pair});
    bound = vela::Load32(base, result + sr::kPosItem);
  }
  return bound + sr::kNodeValue;
}

// The nodes: 24 bytes of the aligned allocation, red or black. As every map of the guest standard library, one
// holds fewer than 0xFFFFFFFF / 8 (its key/value pairs' size) - 1 elements.
constexpr uint32_t kNodeBytes = 24, kNodeColour = 20;
constexpr uint8_t kRed = 0, kBlack = 1;
constexpr uint32_t kMaxNodes = 0xFFFFFFFFu / sr::kPairBytes - 1;
// The result of an insertion from the root: the position, then whether the pair went in.
constexpr uint32_t kInsertedFlag = sr::kPosBytes;

uint8_t Colour(const uint8_t* base, uint32_t n) { return vela::Load8(base, n + kNodeColour); }
void SetColour(uint8_t* base, uint32_t n, uint8_t c) { vela::Store8(base, n + kNodeColour, c); }
void SetLink(uint8_t* base, uint32_t n, uint32_t link, uint32_t to) { vela::Store32(base, n + link, to); }

// A new node from the aligned allocation: both children the head, the given parent, key, value and colour.
uint32_t NewNode(Caller& call, uint8_t* base, uint32_t head, uint32_t parent, uint32_t key, uint32_t value,
                 uint8_t colour) {
  const uint32_t node = call(addr::Mem_AllocAligned16, {kNodeBytes});
  SetLink(base, node, sr::kNodeLeft, head);
  SetLink(base, node, sr::kNodeParent, parent);
  SetLink(base, node, sr::kNodeRight, head);
  vela::Store32(base, node + sr::kNodeKey, key);
  vela::Store32(base, node + sr::kNodeValue, value);
  SetColour(base, node, colour);
  vela::Store8(base, node + sr::kNodeNil, 0);
  return node;
}

}  // namespace map_routines_detail

namespace mr = map_routines_detail;

// (position address): its node steps back to the previous node in key order (from the head to the largest).
// A position without a map, a step back in an empty map and one from the first node are reported.
PPC_FUNC(HashIndexMap_IterDecrement) {
  namespace sr = script_registry;
  const uint32_t position = ctx.r3.u32;
  const uint32_t map = vela::Load32(base, position + sr::kPosContainer);
  uint32_t node = vela::Load32(base, position + sr::kPosItem);
  if (map == 0) {
    ppc_trap(ctx, base, sr::kContainerTrap);
    return;
  }
  if (mr::Nil(base, node)) {
    if (vela::Load32(base, map + sr::kMapCount) == 0) ppc_trap(ctx, base, sr::kContainerTrap);
    node = mr::Right(base, node);
  } else {
    const uint32_t prev = mr::Prev(base, node);
    if (mr::Nil(base, prev)) {
      ppc_trap(ctx, base, sr::kContainerTrap);
      return;
    }
    node = prev;
  }
  vela::Store32(base, position + sr::kPosItem, node);
}

// (result position, map, add-left flag, parent node, key/value pair address) -> r3 the result: a red node with the
// pair linked as the parent's left or right child (as the root when the parent is the head), the smallest and
// largest nodes kept, then recoloured and rotated up the tree; the root ends black. Past the maximum count the
// length error is raised.
PPC_FUNC(HashIndexMap_InsertAt) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::HashIndexMap_InsertAt);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t out = ctx.r3.u32, map = ctx.r4.u32, where = ctx.r6.u32, pair = ctx.r7.u32;
  const bool add_left = (ctx.r5.u32 & 0xFF) != 0;
  const uint32_t count = vela::Load32(base, map + sr::kMapCount);
  if (count >= mr::kMaxNodes) {
    call(addr::Std_LengthError);  // does not return on the console
    return;
  }
  const uint32_t head = mr::Head(base, map);
  const uint32_t node = mr::NewNode(call, base, head, where, vela::Load32(base, pair + sr::kPairKey),
                                    vela::Load32(base, pair + sr::kPairValue), mr::kRed);
  vela::Store32(base, map + sr::kMapCount, count + 1);
  if (where == head) {
    for (const uint32_t link : {sr::kNodeParent, sr::kNodeLeft, sr::kNodeRight}) mr::SetLink(base, head, link, node);
  } else if (add_left) {
    mr::SetLink(base, where, sr::kNodeLeft, node);
    if (where == mr::Left(base, head)) mr::SetLink(base, head, sr::kNodeLeft, node);
  } else {
    mr::SetLink(base, where, sr::kNodeRight, node);
    if (where == mr::Right(base, head)) mr::SetLink(base, head, sr::kNodeRight, node);
  }
  for (uint32_t n = node; mr::Colour(base, mr::Parent(base, n)) == mr::kRed;) {
    const uint32_t parent = mr::Parent(base, n), grand = mr::Parent(base, parent);
    const bool parent_left = parent == mr::Left(base, grand);
    const uint32_t uncle = parent_left ? mr::Right(base, grand) : mr::Left(base, grand);
    if (mr::Colour(base, uncle) == mr::kRed) {
      mr::SetColour(base, parent, mr::kBlack);
      mr::SetColour(base, uncle, mr::kBlack);
      mr::SetColour(base, grand, mr::kRed);
      n = grand;
      continue;
    }
    if (n == (parent_left ? mr::Right(base, parent) : mr::Left(base, parent))) {
      n = parent;
      call(parent_left ? addr::HashIndexMap_RotateLeft : addr::HashIndexMap_RotateRight, {map, n});
    }
    mr::SetColour(base, mr::Parent(base, n), mr::kBlack);
    mr::SetColour(base, mr::Parent(base, mr::Parent(base, n)), mr::kRed);
    call(parent_left ? addr::HashIndexMap_RotateRight : addr::HashIndexMap_RotateLeft,
         {map, mr::Parent(base, mr::Parent(base, n))});
  }
  mr::SetColour(base, mr::Parent(base, head), mr::kBlack);
  registry_containers::StorePosition(base, out, map, node);
  ctx.r3.u64 = out;
}

// (result, map, key/value pair address) -> r3 the result: the pair linked where the walk from the root ends
// unless its key is present; the result holds the position of the new or the present node and whether the pair
// went in.
PPC_FUNC(HashIndexMap_Insert) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::HashIndexMap_Insert);
  StackFrame<0x60> frame(ctx, base, sr::kPosBytes);
  const uint32_t out = ctx.r3.u32, map = ctx.r4.u32, pair = ctx.r5.u32;
  const uint32_t key = vela::Load32(base, pair + sr::kPairKey);
  const uint32_t head = mr::Head(base, map);
  uint32_t where = head;
  bool add_left = true;
  for (uint32_t n = mr::Parent(base, head); !mr::Nil(base, n); n = add_left ? mr::Left(base, n) : mr::Right(base, n)) {
    where = n;
    add_left = key < mr::Key(base, n);
  }
  uint32_t below = where;
  if (add_left) {
    if (where == mr::Left(base, head)) {
      call(addr::HashIndexMap_InsertAt, {out, map, 1, where, pair});
      vela::Store8(base, out + mr::kInsertedFlag, 1);
      ctx.r3.u64 = out;
      return;
    }
    const uint32_t position = frame.Local(0);
    registry_containers::StorePosition(base, position, map, where);
    call(addr::HashIndexMap_IterDecrement, {position});
    below = vela::Load32(base, position + sr::kPosItem);
  }
  if (mr::Key(base, below) < key) {
    call(addr::HashIndexMap_InsertAt, {out, map, add_left ? 1u : 0u, where, pair});
    vela::Store8(base, out + mr::kInsertedFlag, 1);
  } else {
    registry_containers::StorePosition(base, out, map, below);
    vela::Store8(base, out + mr::kInsertedFlag, 0);
  }
  ctx.r3.u64 = out;
}

// (map, root of a source subtree, parent) -> r3 the root of its copy: each node copied with its key, value and
// colour into a new node of the map hung under the parent, its subtrees copied the same way; a nil source gives
// the map's head.
PPC_FUNC(HashIndexMap_CopyNodes) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::HashIndexMap_CopyNodes);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t map = ctx.r3.u32, source = ctx.r4.u32, parent = ctx.r5.u32;
  const uint32_t head = mr::Head(base, map);
  if (mr::Nil(base, source)) {
    ctx.r3.u64 = head;
    return;
  }
  const uint32_t node = mr::NewNode(call, base, head, parent, mr::Key(base, source),
                                    vela::Load32(base, source + sr::kNodeValue), mr::Colour(base, source));
  mr::SetLink(base, node, sr::kNodeLeft, call(addr::HashIndexMap_CopyNodes, {map, mr::Left(base, source), node}));
  mr::SetLink(base, node, sr::kNodeRight, call(addr::HashIndexMap_CopyNodes, {map, mr::Right(base, source), node}));
  ctx.r3.u64 = node;
}

PPC_FUNC(HashIndexMap_RotateLeft) {
  mr::Rotate(base, ctx.r3.u32, ctx.r4.u32, script_registry::kNodeLeft, script_registry::kNodeRight);
}

PPC_FUNC(HashIndexMap_RotateRight) {
  mr::Rotate(base, ctx.r3.u32, ctx.r4.u32, script_registry::kNodeRight, script_registry::kNodeLeft);
}

// (empty map, source map): the source's nodes copied under the head, with the count and the smallest and
// largest nodes (the head when empty).
PPC_FUNC(HashIndexMap_CopyTree) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::HashIndexMap_CopyTree);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t map = ctx.r3.u32, source = ctx.r4.u32;
  const uint32_t head = mr::Head(base, map);
  const uint32_t root = call(addr::HashIndexMap_CopyNodes, {map, mr::Parent(base, mr::Head(base, source)), head});
  vela::Store32(base, head + sr::kNodeParent, root);
  vela::Store32(base, map + sr::kMapCount, vela::Load32(base, source + sr::kMapCount));
  const bool empty = mr::Nil(base, root);
  vela::Store32(base, head + sr::kNodeLeft, empty ? head : mr::Min(base, root));
  vela::Store32(base, head + sr::kNodeRight, empty ? head : mr::Max(base, root));
}

// (map, source) -> map: unless they are one map, every node erased and the source copied.
PPC_FUNC(HashIndexMap_Assign) {
  Caller call(ctx, base, addr::HashIndexMap_Assign);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t map = ctx.r3.u32, source = ctx.r4.u32;
  if (map != source) {
    call(addr::HashIndexMap_EraseAll, {map});
    call(addr::HashIndexMap_CopyTree, {map, source});
  }
  ctx.r3.u64 = map;
}

// (result position, map, hint position, key/value pair) -> r3 the result: the pair linked next to the hint
// when its key fits there, else inserted from the root (nothing when the key is present).
PPC_FUNC(HashIndexMap_InsertHint) {
  namespace sr = script_registry;
  Caller call(ctx, base, addr::HashIndexMap_InsertHint);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const uint32_t result = ctx.r3.u32, map = ctx.r4.u32, pair = ctx.r6.u32;
  const uint32_t hint = registry_containers::PositionItem(ctx.r5.u64);
  const uint32_t key = vela::Load32(base, pair + sr::kPairKey);
  const uint32_t head = mr::Head(base, map);
  const auto link = [&](bool left, uint32_t parent) {
    call(addr::HashIndexMap_InsertAt, {result, map, left ? 1u : 0u, parent, pair});
    ctx.r3.u64 = result;
  };
  if (vela::Load32(base, map + sr::kMapCount) == 0) return link(true, head);
  if (hint == mr::Left(base, head)) {
    if (key < mr::Key(base, hint)) return link(true, hint);
  } else if (hint == head) {
    if (mr::Key(base, mr::Right(base, head)) < key) return link(false, mr::Right(base, head));
  } else {
    const uint32_t prev = mr::Prev(base, hint);
    if (mr::Key(base, prev) < key && key < mr::Key(base, hint)) {
      return mr::Nil(base, mr::Right(base, prev)) ? link(false, prev) : link(true, hint);
    }
    const uint32_t next = mr::Next(base, hint);
    if (mr::Key(base, hint) < key && (next == head || key < mr::Key(base, next))) {
      return mr::Nil(base, mr::Right(base, hint)) ? link(false, hint) : link(true, next);
    }
  }
  const uint32_t inserted = frame.Local(0);
  call(addr::HashIndexMap_Insert, {inserted, map, pair});
  vela::Store32(base, result + sr::kPosContainer, vela::Load32(base, inserted + sr::kPosContainer));
  vela::Store32(base, result + sr::kPosItem, vela::Load32(base, inserted + sr::kPosItem));
  ctx.r3.u64 = result;
}

// (map, key address) -> the address of the key's value word; (key, 0) is inserted when the key is absent.
PPC_FUNC(HashIndexMap_Subscript) {
  Caller call(ctx, base, addr::HashIndexMap_Subscript);
  ctx.r3.u64 = mr::Subscript(call, ctx, base, ctx.r3.u32, ctx.r4.u32);
}

// The named-entry table's instance of the same subscript.
PPC_FUNC(HashIndexMap_Subscript2) {
  Caller call(ctx, base, addr::HashIndexMap_Subscript2);
  ctx.r3.u64 = mr::Subscript(call, ctx, base, ctx.r3.u32, ctx.r4.u32);
}

}  // namespace guest
