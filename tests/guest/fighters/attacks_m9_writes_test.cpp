// Module M9's routines write nothing but their own fields: each on one path of a synthetic player, the
// snapshot of guest memory against the fields that path writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m9_fixture.h"

namespace attacks_m9_writes_test {
namespace {

using attacks_m9_fixture::M9AttackTest;
namespace addr = guest::addr;

// Checks routine by routine that guest memory changes nowhere outside a listed set of fields. Each
// case pairs a routine with its permitted writes, and the fixture's ExpectWritesOnly does the
// comparing, so a routine that gains a new field needs its row extended here.
class M9WritesTest : public M9AttackTest {};

TEST_F(M9WritesTest, EachRoutineWritesOnlyItsOwnFields) {
  // A permitted write is an offset with a size in bytes. {0x3C, 8} spans 0x3C to 0x43, four words
  // in one entry, while {0x3C, 2} with {0x40, 2} leaves 0x3E and 0x42 off the list. The dash
  // brake's empty list permits no field at all.
  const WriteCase cases[] = {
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
      {"segment start", addr::M9_SuperSegmentStart, 0,
       {{0xEB, 1}, {0x3C, 2}, {0xE4, 4}, {0x40, 2}, {0x04, 1}, {0x8E, 2}}},
      {"dash brake", addr::M9_DashBrake, 0, {}},
      {"chain step", addr::M9_ChainStepA, 1, {{0x04, 1}}},
  };
  for (const auto& c : cases) {
    // Set before ExpectWritesOnly runs, so this write belongs to the preparation and not to the
    // routine's own writes.
    PutWords(0x83A2BDC4u, {Handler(0)});  // the chain step's restart
    ExpectWritesOnly(c);
  }
}

}  // namespace
}  // namespace attacks_m9_writes_test
