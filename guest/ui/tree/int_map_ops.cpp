// The integer-keyed trees' lifetime and lookups: new heads and nodes, insertion, the searches, removal of a node
// by rotating it down to a leaf, the post-order visit and the clearing of a whole tree.
#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/ui/tree/int_map.h"
#include "guest/ui/tree/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace int_map_ops {
namespace {

namespace im = int_map;

uint32_t Get(const uint8_t* base, uint32_t record, uint32_t field) { return vela::Load32(base, record + field); }
void Set(uint8_t* base, uint32_t record, uint32_t field, uint32_t value) { vela::Store32(base, record + field, value); }

// Reports a failure on behalf of the routines below; the text argument works out to 0.
void Log(Caller& call) { call(addr::DebugLogPrintA, {im::Text(im::kTextNotGiven)}); }

// A zeroed block of the tree's own (a head or a node), or 0 after the debug message.
uint32_t NewBlock(Caller& call, uint8_t* base, uint32_t size, uint32_t line) {
  const uint32_t block = call(addr::Mem_AllocTagged, {size, im::Text(im::kTextNotGiven), im::Text(im::kTextNotGiven), line});
  if (block == 0) {
    Log(call);
  } else {
    // The zero fill is what makes a fresh head a valid empty tree, with no root and no ends, and a
    // fresh node one without value, parent or children.
    vela::GuestFill(base, block, 0, size);
  }
  return block;
}

// The outermost node on one side below a node (the node itself when it has no child there).
uint32_t Outermost(const uint8_t* base, uint32_t node, uint32_t side) {
  // The starting node must not be 0, as its child word is read before any test.
  for (uint32_t next = Get(base, node, side); next != 0; next = Get(base, node, side)) node = next;
  return node;
}

// Keys compare as unsigned, so 0xFFFFFFFF is the largest. A null map is reported, whereas an empty
// tree or a missing key just gives 0.
uint32_t FindNode(Caller& call, const uint8_t* base, uint32_t map, uint32_t key) {
  if (map == 0) {
    Log(call);
    return 0;
  }
  uint32_t node = Get(base, map, im::kRoot);
  if (node == 0) return 0;
  // The two ends reject keys outside the stored range without a descent: with keys 10 to 50, a
  // search for 7 ends here. This relies on both end words naming live nodes whenever the root is
  // set.
  if (key < Get(base, Get(base, map, im::kLeftmost), im::kKey)) return 0;
  if (key > Get(base, Get(base, map, im::kRightmost), im::kKey)) return 0;
  while (node != 0) {
    const uint32_t here = Get(base, node, im::kKey);
    if (key == here) return node;
    node = Get(base, node, key < here ? im::kLeft : im::kRight);
  }
  return 0;
}

// The word a rotation works on: the head's root word for the root, else a temporary holding the node (the
// rotation itself mends the parent's link).
uint32_t RotationWord(uint8_t* base, uint32_t map, uint32_t node, uint32_t temporary) {
  // A parent of 0 marks the root. The temporary has to be refilled for each rotation, because the
  // rotation overwrites it with the lifted child.
  if (Get(base, node, im::kParent) == 0) return map + im::kRoot;
  vela::Store32(base, temporary, node);
  return temporary;
}

// Unlinks a node without freeing it; that is left to the caller. The node must not be 0, since its
// links are read without a test. Apart from the simple root cases, it is turned down to a leaf and
// then cut from its parent.
int32_t Remove(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t map, uint32_t node) {
  if (map == 0 || Get(base, map, im::kRoot) == 0) {
    Log(call);
    return im::kNullObject;
  }
  const uint32_t root = Get(base, map, im::kRoot);
  const uint32_t left = Get(base, node, im::kLeft), right = Get(base, node, im::kRight);
  // A root with at most one child is handled directly: a lone root has no parent to be cut from,
  // and a single child can simply move up.
  if (node == root && (left == 0 || right == 0)) {
    if (left == 0 && right == 0) {
      Set(base, map, im::kRoot, 0);
      Set(base, map, im::kLeftmost, 0);
      Set(base, map, im::kRightmost, 0);
    } else if (left == 0) {
      Set(base, map, im::kRoot, right);
      Set(base, right, im::kParent, 0);
      // Only the smallest end moves, since the largest node already lies in the right subtree.
      // With root 10, right child 20 and 15 to the left of 20, the new leftmost is 15.
      Set(base, map, im::kLeftmost, Outermost(base, right, im::kLeft));
    } else {
      Set(base, map, im::kRoot, left);
      Set(base, left, im::kParent, 0);
      // The mirror case: the old root was the largest, while the leftmost node lies in the left
      // subtree and stays valid.
      Set(base, map, im::kRightmost, Outermost(base, left, im::kRight));
    }
    return 0;
  }
  const uint32_t key = Get(base, node, im::kKey);
  uint32_t found = root;
  // The node is looked up again by its key, and the rest works on what this search finds. If the
  // key is not in the tree, the answer is 0 and nothing changes.
  while (found != 0 && Get(base, found, im::kKey) != key) {
    found = Get(base, found, key < Get(base, found, im::kKey) ? im::kLeft : im::kRight);
  }
  if (found == 0) return 0;
  // Noted before the rotations and the unlinking; the end words themselves are renewed after the
  // cut, when the tree has its final shape.
  const bool was_smallest = Get(base, map, im::kLeftmost) == found;
  const bool was_largest = Get(base, map, im::kRightmost) == found;
  const StackFrame<0x60> frame(ctx, base, 8);
  const uint32_t temporary = frame.Local(0);
  while (Get(base, found, im::kLeft) != 0) {
    call(addr::IntMap_RotateRight, {RotationWord(base, map, found, temporary), 0});
  }
  // With variant 0 the node sinks in one step. If 50 has right child 70 and 70 has left child 60,
  // then 70 moves up, 50 hangs to the left of 60 and its right side becomes empty. The left side,
  // emptied by the loop before, stays empty.
  while (Get(base, found, im::kRight) != 0) {
    call(addr::IntMap_RotateLeft, {RotationWord(base, map, found, temporary), 0});
  }
  const uint32_t parent = Get(base, found, im::kParent);
  // The node is now a leaf, so clearing the parent's word that points to it loses no subtree. If
  // neither side of the parent points back, the links disagree and kBadParentLink is returned
  // before the ends are renewed.
  if (parent != 0 && Get(base, parent, im::kLeft) == found) {
    Set(base, parent, im::kLeft, 0);
  } else if (parent != 0 && Get(base, parent, im::kRight) == found) {
    Set(base, parent, im::kRight, 0);
  } else {
    Log(call);
    return im::kBadParentLink;
  }
  // Read again from the head because a rotation at the old root has put another node there.
  const uint32_t new_root = Get(base, map, im::kRoot);
  if (was_smallest) Set(base, map, im::kLeftmost, new_root != 0 ? Outermost(base, new_root, im::kLeft) : 0);
  if (was_largest) Set(base, map, im::kRightmost, new_root != 0 ? Outermost(base, new_root, im::kRight) : 0);
  return 0;
}

}  // namespace
}  // namespace int_map_ops

PPC_FUNC(IntMap_New) {
  namespace im = int_map;
  Caller call(ctx, base, addr::IntMap_New);
  const KeepReturnAddress keep(ctx);
  ctx.r3.u64 = int_map_ops::NewBlock(call, base, im::kHeadSize, im::kHeadLine);
}

PPC_FUNC(IntMap_NewNode) {
  namespace im = int_map;
  Caller call(ctx, base, addr::IntMap_NewNode);
  const KeepReturnAddress keep(ctx);
  const uint32_t node = int_map_ops::NewBlock(call, base, im::kNodeSize, im::kNodeLine);
  // Zero is a usable key, so the zero fill alone would not show that a node is still unfilled.
  if (node != 0) vela::Store32(base, node + im::kKey, im::kUnfilledKey);
  ctx.r3.u64 = node;
}

// Frees a node together with its value but does not unlink it. A nonzero value goes to the release
// function with its key, or is freed as a memory block when there is none, so a map holding plain
// numbers needs a release function. A value of 0 is passed to neither.
PPC_FUNC(IntMap_FreeNode) {
  namespace im = int_map;
  Caller call(ctx, base, addr::IntMap_FreeNode);
  const KeepReturnAddress keep(ctx);
  const uint32_t node = ctx.r3.u32, release = ctx.r4.u32;
  if (node != 0) {
    const uint32_t value = vela::Load32(base, node + im::kValue);
    if (value != 0) {
      if (release != 0) {
        call.At(release, {vela::Load32(base, node + im::kKey), value});
      } else {
        call(addr::Mem_FreeTagged, {value});
      }
    }
    call(addr::Mem_FreeTagged, {node});
  }
  ctx.r3.u64 = 0;
}

// Creates and fills a node, then lets IntMap_LinkNode place it and supply the answer. If the key
// is already present, that answer is kDuplicateKey and the stored value stays as it was.
PPC_FUNC(IntMap_Insert) {
  namespace im = int_map;
  Caller call(ctx, base, addr::IntMap_Insert);
  const KeepReturnAddress keep(ctx);
  const uint32_t map = ctx.r3.u32, key = ctx.r4.u32, value = ctx.r5.u32;
  if (map == 0) {
    int_map_ops::Log(call);
    ctx.r3.s64 = im::kNullObject;
    return;
  }
  const uint32_t node = call(addr::IntMap_NewNode);
  if (node == 0) {
    int_map_ops::Log(call);
    ctx.r3.s64 = im::kOutOfMemory;
    return;
  }
  vela::Store32(base, node + im::kKey, key);
  vela::Store32(base, node + im::kValue, value);
  call.Tail(addr::IntMap_LinkNode, {map, node});
}

PPC_FUNC(IntMap_FindNode) {
  Caller call(ctx, base, addr::IntMap_FindNode);
  const KeepReturnAddress keep(ctx);
  ctx.r3.u64 = int_map_ops::FindNode(call, base, ctx.r3.u32, ctx.r4.u32);
}

// Answers 0 for a missing key and also for a stored value of 0; IntMap_FindNode tells the two
// apart. Testing the map here first means a null map gives 0 without a debug message.
PPC_FUNC(IntMap_FindValue) {
  namespace im = int_map;
  Caller call(ctx, base, addr::IntMap_FindValue);
  const KeepReturnAddress keep(ctx);
  const uint32_t map = ctx.r3.u32, key = ctx.r4.u32;
  if (map == 0 || vela::Load32(base, map + im::kRoot) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t node = call(addr::IntMap_FindNode, {map, key});
  ctx.r3.u64 = node != 0 ? vela::Load32(base, node + im::kValue) : 0;
}

// Visits both subtrees before the node itself, so a root 20 with children 10 and 30 gives 10, 30,
// 20 and not sorted order. The recursion goes as deep as the tree, and an unbalanced tree filled
// with ascending keys is as deep as its node count.
PPC_FUNC(IntMap_ForEachNode) {
  namespace im = int_map;
  Caller call(ctx, base, addr::IntMap_ForEachNode);
  const KeepReturnAddress keep(ctx);
  const uint32_t node = ctx.r3.u32, visit = ctx.r4.u32;
  if (node == 0 || visit == 0) {
    int_map_ops::Log(call);
    ctx.r3.s64 = im::kNullObject;
    return;
  }
  for (uint32_t side : {im::kLeft, im::kRight}) {
    const uint32_t child = vela::Load32(base, node + side);
    if (child != 0) call(addr::IntMap_ForEachNode, {child, visit});
  }
  call.At(visit, {vela::Load32(base, node + im::kKey), vela::Load32(base, node + im::kValue)});
  ctx.r3.u64 = 0;
}

// Takes the address of a node, not a key.
PPC_FUNC(IntMap_Remove) {
  Caller call(ctx, base, addr::IntMap_Remove);
  const KeepReturnAddress keep(ctx);
  ctx.r3.s64 = int_map_ops::Remove(ctx, call, base, ctx.r3.u32, ctx.r4.u32);
}

// The map must not be null, as its root word is read at once. An empty tree passes on a root of 0,
// for which IntMap_ForEachNode answers kNullObject.
PPC_FUNC(IntMap_ForEach) {
  Caller call(ctx, base, addr::IntMap_ForEach);
  call.Tail(addr::IntMap_ForEachNode, {vela::Load32(base, ctx.r3.u32 + int_map::kRoot), ctx.r4.u32});
}

// Frees the nodes and releases their values but keeps the head, which can be filled again as an
// empty map.
PPC_FUNC(IntMap_ClearWith) {
  namespace im = int_map;
  Caller call(ctx, base, addr::IntMap_ClearWith);
  const KeepReturnAddress keep(ctx);
  const uint32_t map = ctx.r3.u32, release = ctx.r4.u32;
  if (map == 0) {
    int_map_ops::Log(call);
    ctx.r3.s64 = im::kNullObject;
    return;
  }
  const uint32_t root = vela::Load32(base, map + im::kRoot);
  if (root != 0) {
    for (uint32_t side : {im::kLeft, im::kRight}) {
      // Each round removes the root's current child, and the rotations bring up the next one in
      // its place. The root itself is not removed here, so its address stays valid for both sides.
      for (uint32_t child = vela::Load32(base, root + side); child != 0; child = vela::Load32(base, root + side)) {
        call(addr::IntMap_Remove, {map, child});
        // A node that the removal could not take out (a tree whose links disagree) would be freed again and
        // again: the clearing stops taking children from that side.
        if (vela::Load32(base, root + side) == child) break;
        call(addr::IntMap_FreeNode, {child, release});
      }
    }
    // Freed last because the loops above read their next child through it.
    call(addr::IntMap_FreeNode, {root, release});
    vela::Store32(base, map + im::kRoot, 0);
    vela::Store32(base, map + im::kLeftmost, 0);
    vela::Store32(base, map + im::kRightmost, 0);
  }
  ctx.r3.u64 = 0;
}

}  // namespace guest
