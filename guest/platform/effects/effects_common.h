// Shared pieces of the two post effects: their constants, the static post-effect resource each keeps, and
// the calls both make.
#pragma once

#include <cstdint>

#include "guest/platform/effects/routines.h"
#include "guest/platform/targets/targets_common.h"

namespace guest::effects {

using namespace guest::targets;

inline constexpr uint32_t kPostEffectTarget = 0x83E5D90Cu;
inline constexpr uint32_t kPostEffectVtable = 0x8200E29Cu;
inline constexpr uint32_t kSX = 0x82000AE0u, kM = 0x82000AD8u, kSY = 0x8200DA14u, kZ = 0x8200E1E4u;

// PostEffectResource fields.
inline constexpr uint32_t kPeStage0 = 72, kPeStage1 = 76, kPeMode = 80, kPeParamA = 84, kPeParamB = 88;
inline constexpr uint32_t kPeStepX = 92, kPeStepY = 96;

// The static resource at `resource`, constructed on first use under bit 0 of `guard`; its destructor is put on
// the C runtime's exit list. The guard word lies in the resource's last zeroed word (+100), so it is set after
// the construction.
inline void EnsureResource(vela::PPCContext& ctx, uint8_t* base, uint32_t resource, uint32_t guard,
                           uint32_t destructor, uint32_t from) {
  const uint32_t g = GA(guard);
  if (vela::Load32(base, g) & 1u) return;
  const uint32_t r = GA(resource);
  vela::Store32(base, r, GA(kPostEffectVtable));
  vela::Store8(base, r + 4, 0);
  vela::GuestFill(base, r + 72, 0, 32);
  const float u = F32(base, kK1), o = F32(base, kK0);
  vela::StoreFloat(base, r + kPeParamA, u);
  vela::StoreFloat(base, r + kPeParamB, u);
  vela::StoreFloat(base, r + kPeStepX, o);
  vela::StoreFloat(base, r + kPeStepY, o);
  vela::Store32(base, r + kPeMode, 0);
  vela::Store32(base, g, vela::Load32(base, g) | 1u);
  Caller(ctx, base, from)(kAtExit, {GA(destructor)});
}

// The exit routine of a static resource: only the base class's table goes back into the object.
inline void DestroyResource(uint8_t* base, uint32_t resource) {
  vela::Store32(base, GA(resource), GA(kResourceBaseVtable));
}


inline void DrawWithResource(vela::PPCContext& ctx, uint8_t* base, uint32_t vertices, uint32_t stride,
                             uint32_t resource, uint32_t from) {
  ctx.r3.u64 = 1;
  ctx.r4.u64 = vertices;
  ctx.r5.u64 = stride;
  ctx.r6.u64 = resource;
  CallA(ctx, base, addr::Render_DrawQuadsWithResource, from);
}

}  // namespace guest::effects
