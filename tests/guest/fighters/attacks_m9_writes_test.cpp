// Module M9's routines write nothing but their own fields: each on one path of a synthetic player, the
// snapshot of guest memory against the fields that path writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/guest/fighters/attacks_m9_fixture.h"

namespace attacks_m9_writes_test {
namespace {

using attacks_m9_fixture::M9AttackTest;
namespace addr = guest::addr;

class M9WritesTest : public M9AttackTest {};

TEST_F(M9WritesTest, EachRoutineWritesOnlyItsOwnFields) {
  using Range = std::pair<uint32_t, uint32_t>;  // player offset, size
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t cue;
    std::vector<Range> writes;
    std::vector<Range> ram = {};  // work RAM offset, size
  } cases[] = {
      {"attack 46", addr::M9_AttackStart46, 0, {{0x04, 1}, {0x180, 1}}},
      {"attack 4A", addr::M9_AttackStart4AWithMeter, 0, {{0x04, 1}}},
      {"launch 4C", addr::M9_LaunchStart4C, 0, {{0x04, 1}, {0x1A, 2}, {0x3C, 8}}},
      {"launch 54", addr::M9_LaunchStart54, 0, {{0x04, 1}, {0x3C, 8}}},
      {"selector step", addr::M9_SelectVariantStep, 0, {{0x180, 1}, {0x3C, 2}}},
      {"rise then drift", addr::M9_RiseThenDrift, 0, {{0x04, 1}, {0x3C, 8}}},
      {"fall A", addr::M9_FallUntilLandedA, 0, {{0x04, 1}, {0x181, 1}}},
      {"fall C", addr::M9_FallUntilLandedC, 0, {{0x04, 1}, {0x181, 1}, {0x18, 2}}},
      {"slide reversed", addr::M9_SlideUntilReversed, 0, {{0x04, 1}, {0x3C, 2}, {0x40, 2}}},
      {"throw", addr::M9_ThrowStep, 1, {{0x04, 1}}},
      {"hold start", addr::M9_HoldStart, 0, {{0x05, 1}, {0x86, 2}}},
      {"held throw", addr::M9_ThrowHoldStep, 1, {{0x86, 2}, {0x15, 1}, {0x18, 2}}},
      {"series start", addr::M9_SeriesHitStart, 0, {{0x04, 1}, {0x88, 1}, {0x1A, 1}}},
      {"series launch", addr::M9_SeriesHitLaunch, 1, {{0x04, 1}, {0x88, 1}, {0x3C, 8}}},
      {"pose 52", addr::M9_PoseChoice52, 0, {{0x05, 1}, {0x1A0, 1}, {0xC7, 1}}, {{0x593, 1}}},
      {"dash launch", addr::M9_DashLaunch, 1, {{0x04, 1}, {0xEA, 1}, {0x3C, 2}, {0x40, 2}}},
      {"dash travel", addr::M9_DashTravel, 0, {{0x04, 1}, {0x40, 2}}},
      {"segment start", addr::M9_SuperSegmentStart, 0, {{0xEB, 1}, {0x3C, 2}, {0xE4, 4}, {0x40, 2}, {0x04, 1}, {0x8E, 2}}},
      {"dash brake", addr::M9_DashBrake, 0, {}},
      {"chain step", addr::M9_ChainStepA, 1, {{0x04, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A player mid-move: moving forward and falling, the distance run covered, a held hit on the way.
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x05, 2);
    PutU16(kPlayer + 0x14, c.cue);
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x186, 0);
    PutU8(kPlayer + 0x187, 2);
    PutU8(kPlayer + 0x146, 1);
    PutU8(kPlayer + 0x149, 3);
    PutU16(kPlayer + 0x86, 9);
    PutU8(kPlayer + 0x1A, 0);
    PutU8(kPlayer + 0xE9, 0);
    PutU8(kPlayer + 0xE8, 2);
    PutU16(kPlayer + 0x08, 0x180);
    PutU16(kPlayer + 0x8E, 0x100);
    PutU16(kPlayer + 0xE4, 0x40);
    PutU16(kPlayer + 0x182, 100);
    PutMotion(0x100, 0x10, -0x100, 0x20);
    landed_ = 1;
    chance_ = 1;
    guard_ = 0;
    pace_ = 1;
    PutWords(0x83A2BDC4u, {Handler(0)});  // the chain step's restart
    const auto before = Snapshot();
    Call(c.routine);
    std::vector<Range> allowed{{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}};
    for (auto [offset, size] : c.writes) allowed.push_back({kPlayer + offset, size});
    for (auto [offset, size] : c.ram) allowed.push_back({kRam + offset, size});
    const auto changes = before.Changes();
    for (const auto& change : changes) {
      bool inside = false;
      for (auto [at, size] : allowed) inside = inside || (change.address >= at && change.address < at + size);
      const bool stack = change.address - (kStackTop - kStackSize) < kStackSize;
      EXPECT_TRUE(inside || stack) << std::hex << "wrote 0x" << change.address;
    }
  }
}

}  // namespace
}  // namespace attacks_m9_writes_test
