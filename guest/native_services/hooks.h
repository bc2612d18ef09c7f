// The engine's table of fifteen hook slots into which the game's initialisation stores its answers
// (`EngineHookTable`); the answers themselves are the game application's callbacks (GameCallback_*).
#pragma once

#include <cstdint>

namespace guest::native_hooks {

inline constexpr uint32_t EngineHookTable = 0x8480BD34u, kEngineHookSlots = 15;

}  // namespace guest::native_hooks
