// What file F3's state programs write: each one changes only the player fields it owns (and the arcade
// registers), nothing else of the player, the opponent or the work RAM.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "tests/guest/fighters/specials_f3_support.h"

namespace pugil::testing {
namespace specials_f3_writes_test {

namespace addr = guest::addr;
using Field = std::pair<uint32_t, uint32_t>;  // offset from the player, bytes

// The services that F3's routines call are stubs in F3MoveTest, so a change found in memory here
// comes from the tested routine and not from a callee.
class F3Writes : public F3MoveTest {};

// Runs each case as setup, snapshot, call and comparison. The check goes one way: a changed byte
// outside the listed ranges fails, while a listed field that stays the same passes. SetUp is not
// run between cases, so a case starts from what the earlier ones left, such as the 1 that the
// flying rebound setup puts in +0x12.
TEST_F(F3Writes, ProgramsWriteOnlyTheirOwnFields) {
  const std::vector<Field> motion{{0x3C, 8}};
  // Takes the list by value and appends the motion range, bytes 0x3C to 0x43. The super opening
  // passes false, so a change to its motion words fails.
  auto with = [&motion](std::vector<Field> fields, bool moves = true) {
    if (moves) fields.insert(fields.end(), motion.begin(), motion.end());
    return fields;
  };
  const struct {
    const char* name;
    uint32_t routine;
    std::function<void()> setup;
    std::vector<Field> fields;
    std::vector<Field> ram;
  } cases[] = {
      {"move 6 launch", addr::F3_Move6Launch, [] {}, with({{0x04, 1}, {0xAC, 1}, {0xC0, 1}}), {}},
      {"flying rebound",
       addr::F3_FlyingRebound,
       [this] {
         PutMotion(0x200, 4, 0x300, 8);
         Put8(0x12, 1);
       },
       with({{0x0A, 2}, {0x0E, 2}, {0x04, 1}, {0xC0, 1}}),
       {}},
      {"landing recovery",
       addr::F3_FlyingLandRecover,
       [this] {
         PutMotion(1, 2, 3, 4);
         Put8(0xAC, 1);
       },
       with({{0x05, 1}, {0xAC, 1}, {0x181, 1}, {0x1A, 1}}),
       {}},
      {"move 4 launch", addr::F3_LaunchMove4, [] {}, with({{0x04, 1}, {0xAC, 1}, {0xC0, 1}, {0x181, 1}}), {}},
      {"move 4 rebound", addr::F3_Move4Rebound, [] {}, with({{0x04, 1}, {0xC0, 1}, {0x0A, 2}, {0x0E, 2}}), {}},
      {"super opening",
       addr::F3_BeginSuperMove,
       [] {},
       with({{0x04, 1}, {0x62, 1}, {0x70, 1}, {0x29D, 1}, {0x29E, 2}, {0xC8, 1}, {0x1FA, 1}}, false),
       {}},
      {"standing phase end",
       addr::F3_SuperStandingPhase,
       [this] {
         Put8(0xAC, 1);
         PutMotion(0x100, 2, 0, 0);
       },
       with({{0x12, 1}, {0x04, 1}, {0xAC, 1}, {0xD0, 1}, {0x4D, 1}, {0x52, 2}}),
       {}},
      {"super leap", addr::F3_SuperTravel, [this] { Put8(0xD0, 3); }, with({{0x04, 1}, {0x181, 1}, {0xCA, 2}}), {}},
      {"dash launch",
       addr::F3_Move0Launch,
       [this] { Put8(0x87, 1); },
       with({{0x04, 1}, {0x29D, 1}, {0x29E, 2}, {0xC0, 1}, {0x0E, 2}, {0x181, 1}, {0xA7, 1}}),
       {}},
      {"attack by kind",
       addr::F3_StartAttackByKind,
       [this] { PutU32(0x83A2EAC8u, Handler(0)); },
       {{0x188, 1}},
       {{0x594, 2}}},
      {"hold jump away", addr::F3_HoldStep, [this] { Put8(0x1A, 1); }, with({{0x05, 1}, {0x1A, 1}}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup();
    // Taken after the setup, so the bytes the setup puts in place are not counted as the routine's
    // writes.
    const MemorySnapshot before = Snapshot();
    Call(c.routine);
    std::vector<std::pair<uint32_t, uint32_t>> allowed{{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize},
                                                       {kStackTop - kStackSize, kStackSize}};
    for (auto [off, size] : c.fields) allowed.push_back({kPlayer + off, size});
    for (auto [off, size] : c.ram) allowed.push_back({kRam + off, size});
    for (const auto& change : before.Changes()) {
      bool ok = false;
      // Unsigned subtraction tests both ends at once. For the field {0x0A, 2} a change at +0x0B
      // gives 1 < 2 and passes, while one at +0x09 wraps to a huge value and fails.
      for (auto [from, size] : allowed) ok = ok || change.address - from < size;
      EXPECT_TRUE(ok) << std::hex << "wrote 0x" << change.address;
    }
  }
}

}  // namespace specials_f3_writes_test
}  // namespace pugil::testing
