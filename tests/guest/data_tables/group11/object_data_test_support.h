// The object-data units' test run for builders whose sub-builders make their copies between other calls:
// the whole call list in order (each copy with its destination, source and length), besides everything
// the start-up unit run checks (tables, pieces, guard words, nothing written outside, a second run).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/data_tables/support/unit_test_support.h"

namespace object_data_test {

// One call of the build: a routine, or the copy of piece `piece` of the case.
struct Step {
  uint32_t target;
  int piece = -1;
};

inline std::vector<Step> CallsTo(const std::vector<uint32_t>& targets) {
  std::vector<Step> s;
  for (const uint32_t t : targets) s.push_back({t});
  return s;
}

// The copies of pieces first to last - 1 (the pieces shorter than 6 bytes are copied a byte at a time).
inline void AddCopies(std::vector<Step>& steps, const data_tables_test::UnitCase& c, size_t first, size_t last) {
  for (size_t k = first; k < last; ++k) {
    if (c.pieces[k].size >= 6) steps.push_back({data_tables_test::kMemoryCopy, int(k)});
  }
}

class ObjectDataTest : public data_tables_test::UnitTest {
 protected:
  void CheckSteps(const data_tables_test::UnitCase& c, const std::vector<Step>& steps) {
    const auto& calls = Calls();
    ASSERT_EQ(calls.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(calls[i].target, In(steps[i].target)) << "call " << i;
      if (steps[i].piece < 0) continue;
      const data_tables_test::Piece& p = c.pieces[size_t(steps[i].piece)];
      EXPECT_EQ(calls[i].r3(), In(p.address)) << "call " << i;
      EXPECT_EQ(calls[i].r4(), In(p.source != 0 ? p.source : p.temporary)) << "call " << i;
      EXPECT_EQ(calls[i].r5(), p.size) << "call " << i;
    }
  }

  void RunSteps(const data_tables_test::UnitCase& c, const std::vector<Step>& steps) {
    ClearCalls();
    Prepare(c);
    const auto before = Snapshot();
    Build(c);
    CheckBuilt(c);
    CheckSteps(c, steps);
    EXPECT_EQ(ctx().lr, kTestReturn);
    EXPECT_EQ(ctx().r1.u64, kStackTop);
    const auto outside = Outside(c, before);
    EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
    const auto after_first = Snapshot();
    ClearCalls();
    Build(c);
    CheckSteps(c, steps);
    std::vector<pugil::testing::ByteChange> changed;
    for (const auto& change : after_first.Changes()) {
      if (change.address < kStackTop - 0x10000u || change.address >= kStackTop) changed.push_back(change);
    }
    EXPECT_TRUE(changed.empty()) << pugil::testing::DescribeChanges(changed);
  }
};

// An animation of 8-byte frames as the pool holds it: the executable's four head bytes, frame 0's block, each
// later frame's duration, image word (0x8000 on the last) and block, then the continue long.
inline data_tables_test::Piece ExAnimation(uint32_t at, uint32_t staged, const std::vector<uint8_t>& head,
                                           const std::vector<uint32_t>& blocks, const std::vector<uint16_t>& durations) {
  std::vector<uint8_t> b = head;
  std::vector<uint32_t> words;
  for (size_t j = 0; j < blocks.size(); ++j) {
    if (j != 0) {
      const uint16_t image = j + 1 == blocks.size() ? 0x8000 : 0;
      b.insert(b.end(), {uint8_t(durations[j - 1] >> 8), uint8_t(durations[j - 1]), uint8_t(image >> 8), 0});
    }
    words.push_back(uint32_t(b.size()));
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(blocks[j] >> (24 - 8 * i)));
  }
  words.push_back(uint32_t(b.size()));
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(at >> (24 - 8 * i)));
  return {at, uint32_t(b.size()), 0, b, staged, words};
}

}  // namespace object_data_test
