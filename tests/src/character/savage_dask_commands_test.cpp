// Savage Dask's uppercut and super motions.
#include "src/character/savage_dask_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace character_savage_dask_commands_test {

namespace {

// One call to a detector: the direction and the buttons held now and in the call before. A button
// counts as pressed when it is in now but not in before.
struct Input {
  uint8_t direction;
  uint16_t now = 0;
  uint16_t before = 0;
};

std::vector<int32_t> Uppercut(pugil::UppercutCommandState& state, const std::vector<Input>& inputs) {
  std::vector<int32_t> results;
  for (const Input& in : inputs) results.push_back(pugil::UppercutCommandDetector(state, in.direction, in.now, in.before));
  return results;
}

// The result is the punch strength, 0 for 0x100, 1 for 0x200 and 2 for 0x400, or -1 while nothing
// is complete. The punch may follow the last step by up to 14 calls: late has 13 empty calls and
// punches on the 14th, tooLate punches on the 15th.
TEST(SavageDaskCommandsTest, UppercutMotions) {
  struct Case {
    const char* name;
    std::vector<Input> inputs;
    int32_t last;
  };
  std::vector<Input> gap = {{2}, {4}};
  for (int i = 0; i < 15; ++i) gap.push_back({0});
  gap.push_back({6, 0x100});
  std::vector<Input> late = {{2}, {4}, {6}};
  for (int i = 0; i < 13; ++i) late.push_back({0});
  late.push_back({0, 0x400});
  std::vector<Input> tooLate = {{2}, {4}, {6}};
  for (int i = 0; i < 14; ++i) tooLate.push_back({0});
  tooLate.push_back({0, 0x400});
  const Case cases[] = {
      {"medium punch with the last step", {{2}, {4}, {6, 0x200}}, 1},
      {"heavy punch within the window", late, 2},
      {"heavy punch after the window", tooLate, -1},
      {"gap of 15 calls", gap, -1},
      {"two punches: the stronger one", {{4}, {6}, {4, 0x500}}, 2},
      {"light punch held", {{2, 0x100, 0x100}, {6, 0x100, 0x100}, {2, 0x100, 0x100}}, -1},
      {"other motion", {{6}, {4}, {6, 0x100}}, 0},
      {"no punch", {{2}, {4}, {2}}, -1},
  };
  for (const Case& c : cases) {
    pugil::UppercutCommandState state{};
    EXPECT_EQ(Uppercut(state, c.inputs).back(), c.last) << c.name;
  }
}

TEST(SavageDaskCommandsTest, CompletedUppercutClearsTheState) {
  pugil::UppercutCommandState state{};
  EXPECT_EQ(Uppercut(state, {{2}, {4}, {6, 0x200}}).back(), 1);
  const pugil::UppercutCommandState cleared{};
  // A bytewise comparison, so no progress or timer may survive a completed motion; otherwise the
  // next punch could fire it again.
  EXPECT_EQ(std::memcmp(&state, &cleared, sizeof state), 0);
  EXPECT_EQ(pugil::UppercutCommandDetector(state, 0, 0x200, 0), -1);
}

// One state is used throughout, which works because a completed motion clears it. The first motion
// takes its button after the last step, the second in the same call as its last direction.
TEST(SavageDaskCommandsTest, SuperMotions) {
  pugil::SuperCommandState state{};
  for (uint8_t d : {6, 4, 6, 4}) EXPECT_FALSE(pugil::SuperCommandDetector(state, d, 0, 0));
  EXPECT_TRUE(pugil::SuperCommandDetector(state, 0, 0x100, 0));
  const pugil::SuperCommandState cleared{};
  EXPECT_EQ(std::memcmp(&state, &cleared, sizeof state), 0);
  for (uint8_t d : {4, 6, 2, 4, 6}) EXPECT_FALSE(pugil::SuperCommandDetector(state, d, 0, 0));
  EXPECT_TRUE(pugil::SuperCommandDetector(state, 2, 0x400, 0));
  for (uint8_t d : {4, 6, 2, 4}) EXPECT_FALSE(pugil::SuperCommandDetector(state, d, 0x200, 0x200));
  EXPECT_FALSE(pugil::SuperCommandDetector(state, 2, 0x200, 0x200)) << "a held punch completes nothing";
}

}  // namespace

}  // namespace character_savage_dask_commands_test
