// The landing test of a player in the air, on every step or only while it falls: the current object's test
// (`guest/arcade/player_helpers/landing.h`), read in FR.
#pragma once

#include "guest/arcade/player_helpers/landing.h"
#include "guest/fighters/common/player.h"

namespace guest::fighters {

using arcade::FallingAndLanded;
using arcade::Landed;
using arcade::LevelOrFallingAndLanded;

inline bool Falling(const Player& p) { return p.S16(field::kVelocityY) < 0; }

}  // namespace guest::fighters
