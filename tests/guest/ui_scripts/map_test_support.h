// A check of the guest ordered map's red-black tree for the map tests: every link agrees with its parent, the keys
// ascend, no red node has a red child, every path down has the same number of black nodes, the head's links name
// the root, the smallest and the largest node, and the count matches.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "runtime/vela/ppc/memory.h"

namespace map_test {

inline constexpr uint32_t kLeft = 0, kParent = 4, kRight = 8, kKey = 12, kValue = 16, kColour = 20, kNil = 21;
inline constexpr uint8_t kRed = 0, kBlack = 1;

struct TreeCheck {
  const uint8_t* base;
  uint32_t head;
  std::vector<uint32_t> keys;

  bool Nil(uint32_t n) const { return vela::Load8(base, n + kNil) != 0; }
  uint32_t Link(uint32_t n, uint32_t l) const { return vela::Load32(base, n + l); }
  // The black height of the subtree, after checking it.
  int Walk(uint32_t n, uint32_t parent) {
    if (Nil(n)) {
      EXPECT_EQ(n, head) << "a missing child names the head";
      return 1;
    }
    EXPECT_EQ(Link(n, kParent), parent) << "node " << n;
    const uint8_t colour = vela::Load8(base, n + kColour);
    if (colour == kRed) {
      for (const uint32_t child : {Link(n, kLeft), Link(n, kRight)}) {
        EXPECT_TRUE(Nil(child) || vela::Load8(base, child + kColour) == kBlack) << "red node " << n;
      }
    }
    const int left = Walk(Link(n, kLeft), n);
    keys.push_back(vela::Load32(base, n + kKey));
    const int right = Walk(Link(n, kRight), n);
    EXPECT_EQ(left, right) << "black height at node " << n;
    return left + (colour == kBlack ? 1 : 0);
  }
};

// The keys of the map at `map` in order, after checking the whole tree.
inline std::vector<uint32_t> CheckedKeys(const uint8_t* base, uint32_t map) {
  TreeCheck check{base, vela::Load32(base, map + 4), {}};
  const uint32_t head = check.head;
  EXPECT_TRUE(check.Nil(head));
  EXPECT_EQ(vela::Load8(base, head + kColour), kBlack);
  const uint32_t root = check.Link(head, kParent);
  if (!check.Nil(root)) EXPECT_EQ(vela::Load8(base, root + kColour), kBlack) << "the root is black";
  check.Walk(root, head);
  for (size_t i = 1; i < check.keys.size(); ++i) EXPECT_LT(check.keys[i - 1], check.keys[i]);
  EXPECT_EQ(vela::Load32(base, map + 8), uint32_t(check.keys.size()));
  if (check.Nil(root)) {
    EXPECT_EQ(check.Link(head, kLeft), head);
    EXPECT_EQ(check.Link(head, kRight), head);
  } else {
    uint32_t lo = root, hi = root;
    while (!check.Nil(check.Link(lo, kLeft))) lo = check.Link(lo, kLeft);
    while (!check.Nil(check.Link(hi, kRight))) hi = check.Link(hi, kRight);
    EXPECT_EQ(check.Link(head, kLeft), lo);
    EXPECT_EQ(check.Link(head, kRight), hi);
  }
  return check.keys;
}

}  // namespace map_test
