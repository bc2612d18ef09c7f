// The hit effects on a synthetic work RAM: the area's routines installed, player 1 attacking player 2 with an
// attack record in A3.
#pragma once

#include <cstdint>

#include "guest/arcade/hit_effects/routines.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace pugil::testing::hit_effects {

inline constexpr uint32_t kAttacker = kArcadeWorkRam + 0x700, kDefender = kArcadeWorkRam + 0xB00;
inline constexpr uint32_t kOwner = kArcadeWorkRam + 0x400;
inline constexpr uint32_t kRecord = 0x40100000u;

class HitEffectsTest : public ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    InstallTable(guest::routine_lists::arcade_hit_effects);
    arc().SetA(6, kAttacker);
    arc().SetA(2, kDefender);
    arc().SetA(3, kRecord);
  }
};

}  // namespace pugil::testing::hit_effects
