// The hit steps on a synthetic work RAM: the hits area's routines installed, player 1 attacking player 2
// with an attack record in A3 and player 2's animation frame in A1 and at its +0x1C.
#pragma once

#include <cstdint>

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace pugil::testing::hit_steps {

inline constexpr uint32_t kAttacker = kArcadeWorkRam + 0x700, kDefender = kArcadeWorkRam + 0xB00;
inline constexpr uint32_t kRecord = 0x40100000u, kFrame = 0x40100100u;

class HitStepTest : public ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    InstallTable(guest::routine_lists::arcade_hits);
    arc().SetA(6, kAttacker);
    arc().SetA(2, kDefender);
    arc().SetA(3, kRecord);
    arc().SetA(1, kFrame);
    PutU32(kDefender + guest::arcade::hits::kObjFrame, kFrame);
  }
};

}  // namespace pugil::testing::hit_steps
