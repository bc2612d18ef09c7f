// The pending-reference containers: red-black tree insertion and lookup, list appends and clearing, on the
// nodes the engine's aligned allocator gives.
#include "guest/ui/screen_loading/pending_refs.h"

#include <vector>

#include "guest/ui/screen_loading/routines.h"

namespace guest::pending_refs {
namespace {

uint32_t Get(const uint8_t* base, uint32_t node, uint32_t field) { return vela::Load32(base, node + field); }
void Set(uint8_t* base, uint32_t node, uint32_t field, uint32_t value) { vela::Store32(base, node + field, value); }
// Missing children point at the head node, not at 0, so this mark is what ends every walk down the
// tree.
bool IsHead(const uint8_t* base, uint32_t node) { return vela::Load8(base, node + kMapIsHead) != 0; }
uint8_t Colour(const uint8_t* base, uint32_t node) { return vela::Load8(base, node + kMapColour); }
void Paint(uint8_t* base, uint32_t node, uint8_t colour) { vela::Store8(base, node + kMapColour, colour); }

// Lists and maps share the header layout, so this serves both; the callers below treat a result of
// 0 as a container without storage.
uint32_t Head(const uint8_t* base, uint32_t container) { return Get(base, container, kHeaderHead); }

// Turns the link between x and its child y on the `up` side: y takes x's place, x becomes y's
// child on the `down` side, and y's former `down` subtree passes to x. Key order is unchanged, so
// the head's leftmost and rightmost links stay valid. y must be a real node.
void Rotate(uint8_t* base, uint32_t head, uint32_t x, bool left) {
  const uint32_t down = left ? kMapLeft : kMapRight, up = left ? kMapRight : kMapLeft;
  const uint32_t y = Get(base, x, up);
  const uint32_t inner = Get(base, y, down);
  Set(base, x, up, inner);
  // The head's parent word holds the root, so an empty inner subtree must not have its parent
  // written.
  if (!IsHead(base, inner)) Set(base, inner, kMapParent, x);
  const uint32_t parent = Get(base, x, kMapParent);
  Set(base, y, kMapParent, parent);
  if (x == Get(base, head, kMapParent)) {
    Set(base, head, kMapParent, y);
  } else if (x == Get(base, parent, kMapLeft)) {
    Set(base, parent, kMapLeft, y);
  } else {
    Set(base, parent, kMapRight, y);
  }
  Set(base, y, down, x);
  Set(base, x, kMapParent, y);
}

// Restores the red-black rules after the red node x was linked in. The loop ends at the root at
// the latest, since the root's parent is the black head; a red parent is therefore never the root
// and has a real grandparent.
void Rebalance(uint8_t* base, uint32_t head, uint32_t x) {
  while (Colour(base, Get(base, x, kMapParent)) == kRed) {
    const uint32_t p = Get(base, x, kMapParent), g = Get(base, p, kMapParent);
    const bool on_left = p == Get(base, g, kMapLeft);
    const uint32_t uncle = Get(base, g, on_left ? kMapRight : kMapLeft);
    if (Colour(base, uncle) == kRed) {
      Paint(base, p, kBlack);
      Paint(base, uncle, kBlack);
      Paint(base, g, kRed);
      // Recolouring keeps the black count of each path but may leave g red under a red parent, so
      // the check resumes there.
      x = g;
      continue;
    }
    // An inner grandchild is first turned outward. Inserting 10, 30, 20 gives x = 20 left of 30:
    // rotating 30 right puts 20 above it, then rotating 10 left makes 20 the root over 10 and 30.
    if (x == Get(base, p, on_left ? kMapRight : kMapLeft)) {
      x = p;
      Rotate(base, head, x, on_left);
    }
    const uint32_t parent = Get(base, x, kMapParent), grand = Get(base, parent, kMapParent);
    Paint(base, parent, kBlack);
    Paint(base, grand, kRed);
    Rotate(base, head, grand, !on_left);
  }
  Paint(base, Get(base, head, kMapParent), kBlack);
}

// A list header at `list` with a fresh sentinel; false when none could be made.
bool ListConstruct(Caller& call, uint8_t* base, uint32_t list) {
  const uint32_t sentinel = call(addr::Mem_AllocAligned16, {kListNodeSize});
  if (sentinel == 0) return false;
  Set(base, sentinel, kListNext, sentinel);
  Set(base, sentinel, kListPrev, sentinel);
  Set(base, list, kHeaderHead, sentinel);
  Set(base, list, kHeaderCount, 0);
  return true;
}

}  // namespace

uint32_t MapFind(const uint8_t* base, uint32_t map, uint32_t key) {
  const uint32_t head = Head(base, map);
  if (head == 0) return 0;
  // `best` tracks the smallest key not below the one sought. With 10, 20, 30 and key 15 it ends at
  // 20, which fails the equality test and gives 0.
  uint32_t best = head;
  for (uint32_t n = Get(base, head, kMapParent); !IsHead(base, n);) {
    if (Get(base, n, kMapKey) < key) {
      n = Get(base, n, kMapRight);
    } else {
      best = n;
      n = Get(base, n, kMapLeft);
    }
  }
  return best != head && Get(base, best, kMapKey) == key ? best : 0;
}

uint32_t MapFindOrInsert(Caller& call, uint8_t* base, uint32_t map, uint32_t key) {
  const uint32_t head = Head(base, map);
  if (head == 0) return 0;
  if (const uint32_t found = MapFind(base, map, key); found != 0) return found;
  uint32_t parent = head;
  bool left = true;
  for (uint32_t n = Get(base, head, kMapParent); !IsHead(base, n);) {
    parent = n;
    left = key < Get(base, n, kMapKey);
    n = Get(base, n, left ? kMapLeft : kMapRight);
  }
  // Both allocations come before any link is written, so a failure leaves the tree and its count
  // unchanged.
  const uint32_t node = call(addr::Mem_AllocAligned16, {kMapNodeSize});
  if (node == 0) return 0;
  if (!ListConstruct(call, base, node + kMapValue)) {
    call(addr::Mem_DeleteObject, {node});
    return 0;
  }
  Set(base, node, kMapLeft, head);
  Set(base, node, kMapRight, head);
  Set(base, node, kMapParent, parent);
  Set(base, node, kMapKey, key);
  Set(base, node, kMapValue, 0);
  Paint(base, node, kRed);
  vela::Store8(base, node + kMapIsHead, 0);
  // The head also caches the leftmost node in its left link and the rightmost in its right; the
  // first node is root and both ends at once.
  if (parent == head) {
    Set(base, head, kMapParent, node);
    Set(base, head, kMapLeft, node);
    Set(base, head, kMapRight, node);
  } else if (left) {
    Set(base, parent, kMapLeft, node);
    if (parent == Get(base, head, kMapLeft)) Set(base, head, kMapLeft, node);
  } else {
    Set(base, parent, kMapRight, node);
    if (parent == Get(base, head, kMapRight)) Set(base, head, kMapRight, node);
  }
  Set(base, map, kHeaderCount, Get(base, map, kHeaderCount) + 1);
  Rebalance(base, head, node);
  return node;
}

void MapClear(Caller& call, uint8_t* base, uint32_t map) {
  const uint32_t head = Head(base, map);
  if (head == 0) return;
  std::vector<uint32_t> pending;
  if (const uint32_t root = Get(base, head, kMapParent); !IsHead(base, root)) pending.push_back(root);
  while (!pending.empty()) {
    const uint32_t node = pending.back();
    pending.pop_back();
    // The children are read before the node is freed.
    for (uint32_t side : {kMapLeft, kMapRight}) {
      const uint32_t child = Get(base, node, side);
      if (!IsHead(base, child)) pending.push_back(child);
    }
    const uint32_t list = node + kMapValue;
    ListClear(call, base, list);
    // ListClear keeps the sentinel, so it is freed here, while the node holding its address still
    // exists.
    call(addr::Mem_DeleteObject, {Head(base, list)});
    call(addr::Mem_DeleteObject, {node});
  }
  Set(base, head, kMapLeft, head);
  Set(base, head, kMapParent, head);
  Set(base, head, kMapRight, head);
  Set(base, map, kHeaderCount, 0);
}

void ListPushBack(Caller& call, uint8_t* base, uint32_t list, uint32_t value) {
  const uint32_t head = Head(base, list);
  if (head == 0) return;
  const uint32_t node = call(addr::Mem_AllocAligned16, {kListNodeSize});
  if (node == 0) return;
  // In an empty list the last node is the head itself, so the same writes set both of its links.
  const uint32_t last = Get(base, head, kListPrev);
  Set(base, node, kListNext, head);
  Set(base, node, kListPrev, last);
  Set(base, node, kListValue, value);
  Set(base, last, kListNext, node);
  Set(base, head, kListPrev, node);
  Set(base, list, kHeaderCount, Get(base, list, kHeaderCount) + 1);
}

void ListClear(Caller& call, uint8_t* base, uint32_t list) {
  const uint32_t head = Head(base, list);
  if (head == 0) return;
  for (uint32_t n = Get(base, head, kListNext); n != head && n != 0;) {
    // Read first, because the node's memory is given back on the next line.
    const uint32_t next = Get(base, n, kListNext);
    call(addr::Mem_DeleteObject, {n});
    n = next;
  }
  Set(base, head, kListNext, head);
  Set(base, head, kListPrev, head);
  Set(base, list, kHeaderCount, 0);
}

}  // namespace guest::pending_refs
