// What the application run routine and its launch hand-over share: the quit request and launch path, the
// pending system dialog, and the hand-over itself, which has no place of its own in the function table.
#pragma once

#include <cstdint>

#include "runtime/vela/ppc/context.h"

namespace guest::app {

inline constexpr uint32_t kAppArgVector = 0x8480BC88u;
inline constexpr uint32_t kAppArgCount = 0x8480BC8Cu;
inline constexpr uint32_t kAppQuitRequested = 0x8480BC94u;  // byte
inline constexpr uint32_t kAppLaunchPath = 0x8480BBE0u;     // 128 bytes
inline constexpr uint32_t kAppLaunchPathSize = 128;

// Keeps a picture on the screen across the launch of another executable: the game's launch picture, or the
// frame presented last, drawn, resolved and handed to the display. Run by the run routine after its loop.
void LaunchHandover(vela::PPCContext& ctx, uint8_t* base, uint32_t caller);
// Resolves the whole of colour target 0, {0, 0, width, height}, into a texture (the hand-over's reset path).
void Render_ResolveToTexture(vela::PPCContext& ctx, uint8_t* base, uint32_t caller, uint32_t texture, uint32_t width,
                             uint32_t height);

}  // namespace guest::app
