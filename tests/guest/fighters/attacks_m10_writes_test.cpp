// Module M10's routines write nothing but their own fields: each on one path of a synthetic player, the
// snapshot of guest memory against the fields that path writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m10_fixture.h"

namespace attacks_m10_writes_test {
namespace {

using attacks_m10_fixture::M10AttackTest;
namespace addr = guest::addr;

class M10WritesTest : public M10AttackTest {};

TEST_F(M10WritesTest, EachRoutineWritesOnlyItsOwnFields) {
  // Each row gives byte ranges as offset and length, so {0x3C, 8} covers all four 16-bit motion
  // words and {0x3C, 6} stops short of the one at 0x42: a halt that touched that word would fail.
  // An empty list, as for the edge flight, leaves no player field free to change.
  const WriteCase cases[] = {
      {"chain step", addr::M10_ChainOrRestart, 1, {{0x04, 1}}},
      {"fall and land", addr::M10_FallAndLand, 0, {{0x04, 1}, {0x181, 1}, {0x3E, 2}, {0x42, 2}, {0x18, 2}}},
      {"count and land", addr::M10_CountAndLand, 0, {{0x1A, 1}, {0x04, 1}, {0x18, 2}}},
      {"halt", addr::M10_HaltAndAdvance05, 1, {{0x3C, 6}, {0x05, 1}}},
      {"hop launch", addr::M10_HopLaunch, 0, {{0x04, 1}, {0x3C, 8}, {0x181, 1}}},
      {"gap start", addr::M10_AttackStartHeavyB, 0, {{0x04, 1}, {0x12, 1}, {0x180, 1}}},
      {"strength start", addr::M10_AttackStartC, 0, {{0x04, 1}, {0x180, 1}}},
      {"air throw", addr::M10_AirThrowCheck, 0, {{0x03, 1}}},
      {"launch and its hop", addr::M10_LaunchAttackStart, 0, {{0x04, 1}, {0x96, 1}, {0x3C, 8}, {0x181, 1}}},
      {"jump A", addr::M10_JumpAttackStartA, 0, {{0x04, 1}, {0x3C, 8}}},
      {"pose 40", addr::M10_PoseChoice40, 0, {{0x05, 1}, {0x12, 1}}, {{0x593, 1}}},
      {"edge leap", addr::M10_LeapToScreenEdge, 0, {{0x05, 1}, {0x181, 1}, {0x3C, 8}, {0x12, 1}}},
      {"edge flight", addr::M10_EdgeLeapFlight, 0, {}},
      {"leap to opponent", addr::M10_LeapToOpponent, 0, {{0x05, 1}, {0x3C, 8}, {0x12, 1}}},
      {"air catch", addr::M10_AirCatch, 0, {}},
      {"catch check", addr::M10_CatchCheck, 0, {{0x05, 1}, {0x12, 1}}},
      {"slam A", addr::M10_LandingSlamA, 0, {{0x05, 1}, {0x0C, 2}, {0x150, 1}, {0x47, 1}}},
      {"throw", addr::M10_ThrowStep, 1, {{0x04, 1}}},
      {"rebound", addr::M10_ReboundOnEvent, 1, {{0x05, 1}, {0x15, 1}, {0x3C, 8}}},
      {"super A", addr::M10_SuperPhaseA, 0, {{0xA6, 1}, {0x1FA, 1}}},
      {"glide into the drifting fall", addr::M10_Glide, 0, {{0x3C, 8}, {0x05, 1}}},
  };
  // The seeds go in again for each row because the rows share one player and an earlier routine
  // may have changed them; the super A row, for one, lists +0xA6 among its writes. They must also
  // precede the comparison, or they would count as writes of the routine.
  for (const auto& c : cases) {
    PutWords(0x83A2C0F4u, {Handler(0)});  // the chain step's restart
    PutU8(kPlayer + 0xA6, 0);
    PutU16(kOpponent + 0x08, 0x190);
    // The ground height, 40: the height that a landing stores in +0x0C.
    PutU16(kRam + 0x48E, 0x28);
    ExpectWritesOnly(c);
  }
}

}  // namespace
}  // namespace attacks_m10_writes_test
