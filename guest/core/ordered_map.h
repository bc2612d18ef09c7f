// An ordered map of the console standard library in guest memory: a 12-byte header {comparison object, head
// node, element count} over red-black tree nodes {left, parent, right, u32 key, mapped value, colour byte,
// head byte}. The head node's parent is the root (the head itself when empty), its left the smallest and its
// right the largest node; the children of a leaf point at the head. Keys are compared unsigned.
#pragma once

#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

class GuestOrderedMap {
 public:
  static constexpr uint32_t kLeft = 0, kParent = 4, kRight = 8, kKey = 12, kValue = 16;
  static constexpr uint8_t kRed = 0, kBlack = 1;

  // `header` is the map's guest address; nodes carry `value_size` bytes of mapped value.
  GuestOrderedMap(uint8_t* base, uint32_t header, uint32_t value_size)
      : base_(base), header_(header), colour_(kValue + value_size) {}

  uint32_t NodeSize() const { return colour_ + 4; }
  uint32_t Head() const { return vela::Load32(base_, header_ + 4); }
  uint32_t Count() const { return vela::Load32(base_, header_ + 8); }

  // Makes the header of an empty map with a head node from `alloc` (a 16-byte aligned block of NodeSize()
  // bytes, or 0); returns the head.
  template <typename Alloc>
  uint32_t Construct(Alloc alloc) {
    const uint32_t head = alloc(NodeSize());
    vela::Store32(base_, header_ + 0, 0);
    SetEmptyHead(head);
    return head;
  }

  // Makes `head` (a node of NodeSize() bytes, or 0 when none could be had) the head node of an empty map: a
  // black node marked as the head whose three links point at itself; the header keeps it and the count 0.
  // The header's first word is left as it is. The insertion's rebalancing stops at the head by its colour.
  void SetEmptyHead(uint32_t head) {
    vela::Store32(base_, header_ + 4, head);
    vela::Store32(base_, header_ + 8, 0);
    if (head != 0) {
      for (uint32_t link : {kLeft, kParent, kRight}) vela::Store32(base_, head + link, head);
      vela::Store8(base_, head + colour_, kBlack);
      vela::Store8(base_, head + colour_ + 1, 1);
    }
  }

  // The node of the key, or 0.
  uint32_t Find(uint32_t key) const {
    const uint32_t head = Head();
    uint32_t candidate = head;
    for (uint32_t node = Link(head, kParent); !IsHead(node);) {
      if (Key(node) < key) {
        node = Link(node, kRight);
      } else {
        candidate = node;
        node = Link(node, kLeft);
      }
    }
    return (candidate != head && !(key < Key(candidate))) ? candidate : 0;
  }

  // The node of the key, inserted with a zeroed value when missing (`alloc` as for Construct; 0 when the
  // node cannot be had). `inserted` tells which.
  template <typename Alloc>
  uint32_t FindOrInsert(uint32_t key, Alloc alloc, bool* inserted = nullptr) {
    if (inserted) *inserted = false;
    if (const uint32_t found = Find(key)) return found;
    const uint32_t head = Head();
    uint32_t parent = head;
    bool left = true;
    for (uint32_t node = Link(head, kParent); !IsHead(node);) {
      parent = node;
      left = key < Key(node);
      node = Link(node, left ? kLeft : kRight);
    }
    const uint32_t node = alloc(NodeSize());
    if (node == 0) return 0;
    vela::GuestFill(base_, node, 0, NodeSize());
    for (uint32_t link : {kLeft, kParent, kRight}) vela::Store32(base_, node + link, head);
    vela::Store32(base_, node + kKey, key);
    vela::Store8(base_, node + colour_, kRed);
    vela::Store8(base_, node + colour_ + 1, 0);
    vela::Store32(base_, node + kParent, parent);
    if (parent == head) {
      SetLink(head, kParent, node);
      SetLink(head, kLeft, node);
      SetLink(head, kRight, node);
    } else if (left) {
      SetLink(parent, kLeft, node);
      if (parent == Link(head, kLeft)) SetLink(head, kLeft, node);
    } else {
      SetLink(parent, kRight, node);
      if (parent == Link(head, kRight)) SetLink(head, kRight, node);
    }
    vela::Store32(base_, header_ + 8, Count() + 1);
    Rebalance(node);
    if (inserted) *inserted = true;
    return node;
  }

  // Every element node in key order.
  std::vector<uint32_t> Nodes() const {
    std::vector<uint32_t> out;
    const uint32_t head = Head();
    std::vector<uint32_t> stack;
    uint32_t node = Link(head, kParent);
    while (!IsHead(node) || !stack.empty()) {
      while (!IsHead(node)) {
        stack.push_back(node);
        node = Link(node, kLeft);
      }
      node = stack.back();
      stack.pop_back();
      out.push_back(node);
      node = Link(node, kRight);
    }
    return out;
  }

  // The node after a real node in key order (the head after the largest).
  uint32_t Next(uint32_t node) const {
    if (!IsHead(Link(node, kRight))) return Min(Link(node, kRight));
    uint32_t parent = Link(node, kParent);
    while (!IsHead(parent) && node == Link(parent, kRight)) {
      node = parent;
      parent = Link(parent, kParent);
    }
    return parent;
  }
  uint32_t Min(uint32_t node) const {
    while (!IsHead(Link(node, kLeft))) node = Link(node, kLeft);
    return node;
  }
  uint32_t Max(uint32_t node) const {
    while (!IsHead(Link(node, kRight))) node = Link(node, kRight);
    return node;
  }
  bool IsHead(uint32_t node) const { return vela::Load8(base_, node + colour_ + 1) != 0; }

  // Unlinks a real node as the standard library's erasure does: a node with two children is replaced by its
  // successor, which takes its colour; removing a black node recolours and rotates from the node that took its
  // place. The count goes down by one unless it is 0. The node itself is not freed. Returns its successor.
  uint32_t Unlink(uint32_t erased) {
    const uint32_t head = Head();
    const uint32_t next = Next(erased);
    uint32_t node = erased, fix, fix_parent;
    if (IsHead(Link(node, kLeft))) {
      fix = Link(node, kRight);
    } else if (IsHead(Link(node, kRight))) {
      fix = Link(node, kLeft);
    } else {
      node = next;
      fix = Link(node, kRight);
    }
    if (node == erased) {
      fix_parent = Link(erased, kParent);
      if (!IsHead(fix)) SetLink(fix, kParent, fix_parent);
      ReplaceChild(head, fix_parent, erased, fix);
      if (Link(head, kLeft) == erased) SetLink(head, kLeft, IsHead(fix) ? fix_parent : Min(fix));
      if (Link(head, kRight) == erased) SetLink(head, kRight, IsHead(fix) ? fix_parent : Max(fix));
    } else {
      SetLink(Link(erased, kLeft), kParent, node);
      SetLink(node, kLeft, Link(erased, kLeft));
      if (node == Link(erased, kRight)) {
        fix_parent = node;
      } else {
        fix_parent = Link(node, kParent);
        if (!IsHead(fix)) SetLink(fix, kParent, fix_parent);
        SetLink(fix_parent, kLeft, fix);
        SetLink(node, kRight, Link(erased, kRight));
        SetLink(Link(erased, kRight), kParent, node);
      }
      const uint32_t parent = Link(erased, kParent);
      ReplaceChild(head, parent, erased, node);
      SetLink(node, kParent, parent);
      const uint8_t colour = Colour(node);
      SetColour(node, Colour(erased));
      SetColour(erased, colour);
    }
    if (Colour(erased) == kBlack) {
      for (; fix != Link(head, kParent) && Colour(fix) == kBlack; fix_parent = Link(fix, kParent)) {
        const bool left = fix == Link(fix_parent, kLeft);
        const uint32_t near = left ? kLeft : kRight, far = left ? kRight : kLeft;
        uint32_t sibling = Link(fix_parent, far);
        if (Colour(sibling) == kRed) {
          SetColour(sibling, kBlack);
          SetColour(fix_parent, kRed);
          Rotate(fix_parent, left);
          sibling = Link(fix_parent, far);
        }
        if (IsHead(sibling)) {
          fix = fix_parent;
        } else if (Colour(Link(sibling, near)) == kBlack && Colour(Link(sibling, far)) == kBlack) {
          SetColour(sibling, kRed);
          fix = fix_parent;
        } else {
          if (Colour(Link(sibling, far)) == kBlack) {
            SetColour(Link(sibling, near), kBlack);
            SetColour(sibling, kRed);
            Rotate(sibling, !left);
            sibling = Link(fix_parent, far);
          }
          SetColour(sibling, Colour(fix_parent));
          SetColour(fix_parent, kBlack);
          SetColour(Link(sibling, far), kBlack);
          Rotate(fix_parent, left);
          break;
        }
      }
      SetColour(fix, kBlack);
    }
    if (Count() > 0) vela::Store32(base_, header_ + 8, Count() - 1);
    return next;
  }

  // Frees every element node with `release` (called with each node) and leaves the map empty.
  template <typename Release>
  void Clear(Release release) {
    const uint32_t head = Head();
    if (head == 0) return;
    for (uint32_t node : Nodes()) release(node);
    for (uint32_t link : {kLeft, kParent, kRight}) SetLink(head, link, head);
    vela::Store32(base_, header_ + 8, 0);
  }

 private:
  uint32_t Link(uint32_t node, uint32_t link) const { return vela::Load32(base_, node + link); }
  void SetLink(uint32_t node, uint32_t link, uint32_t to) { vela::Store32(base_, node + link, to); }
  // Hangs `to` where `from` hung below `parent`, or at the root link of the head when `from` was the root.
  void ReplaceChild(uint32_t head, uint32_t parent, uint32_t from, uint32_t to) {
    if (Link(head, kParent) == from) {
      SetLink(head, kParent, to);
    } else if (Link(parent, kLeft) == from) {
      SetLink(parent, kLeft, to);
    } else {
      SetLink(parent, kRight, to);
    }
  }
  uint32_t Key(uint32_t node) const { return vela::Load32(base_, node + kKey); }
  uint8_t Colour(uint32_t node) const { return vela::Load8(base_, node + colour_); }
  void SetColour(uint32_t node, uint8_t c) { vela::Store8(base_, node + colour_, c); }

  void Rotate(uint32_t where, bool left) {
    const uint32_t head = Head();
    const uint32_t out = left ? kRight : kLeft, in = left ? kLeft : kRight;
    const uint32_t pivot = Link(where, out);
    SetLink(where, out, Link(pivot, in));
    if (!IsHead(Link(pivot, in))) SetLink(Link(pivot, in), kParent, where);
    SetLink(pivot, kParent, Link(where, kParent));
    if (where == Link(head, kParent)) {
      SetLink(head, kParent, pivot);
    } else if (where == Link(Link(where, kParent), in)) {
      SetLink(Link(where, kParent), in, pivot);
    } else {
      SetLink(Link(where, kParent), out, pivot);
    }
    SetLink(pivot, in, where);
    SetLink(where, kParent, pivot);
  }

  void Rebalance(uint32_t node) {
    const uint32_t head = Head();
    while (Colour(Link(node, kParent)) == kRed) {
      const uint32_t parent = Link(node, kParent);
      const uint32_t grand = Link(parent, kParent);
      const bool parent_left = parent == Link(grand, kLeft);
      const uint32_t uncle = Link(grand, parent_left ? kRight : kLeft);
      if (Colour(uncle) == kRed) {
        SetColour(parent, kBlack);
        SetColour(uncle, kBlack);
        SetColour(grand, kRed);
        node = grand;
        continue;
      }
      if (node == Link(parent, parent_left ? kRight : kLeft)) {
        node = parent;
        Rotate(node, parent_left);
      }
      SetColour(Link(node, kParent), kBlack);
      SetColour(Link(Link(node, kParent), kParent), kRed);
      Rotate(Link(Link(node, kParent), kParent), !parent_left);
    }
    SetColour(Link(head, kParent), kBlack);
  }

  uint8_t* base_;
  uint32_t header_;
  uint32_t colour_;
};

}  // namespace guest
