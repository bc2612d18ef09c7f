// The random points, spreads and directions a new particle draws, and the small rotations it is placed with.
// Each takes the caller of the routine that uses it, so every draw of the engine's shared generator and every
// call it makes returns into that routine. Vectors are 16-byte guest vectors (x, y, z, w).
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/vector.h"

namespace guest::particle_fx {

// Constants of the executable's read-only data.
inline constexpr uint32_t kZero4 = 0x8200DAF0u;
inline constexpr uint32_t kOne4 = 0x8200DB00u;
inline constexpr uint32_t kHalf4 = 0x8200DB20u;
inline constexpr uint32_t kRandScale = 0x8201ED14u;
inline constexpr uint32_t kSpreadFactor = 0x82022870u;
inline constexpr uint32_t kMinusOne = 0x82000A2Cu;
inline constexpr uint32_t kOne = 0x82000A30u;
inline constexpr uint32_t kZero = 0x82000AA0u;
inline constexpr uint32_t kMaskX = 0x8200DB80u;
// How Random_Direction picks its direction (a word of the executable's data).
inline constexpr uint32_t kRandomDirectionMode = 0x83A4F0ACu;

// Four independent values in the unit range, lane x first.
Vec4 Random_Vec4Unit(Caller& call, uint8_t* base);
void Random_Vec4Unit(Caller& call, uint8_t* base, uint32_t out);
// out = r * J * c - J, c being lane x of the spread factor.
void Random_Vec4Spread(Caller& call, uint8_t* base, uint32_t out, uint32_t extent);
// out = A + r * (B - A).
void Random_Vec4InBox(Caller& call, uint8_t* base, uint32_t out, uint32_t a, uint32_t b);
// out = lo + r * (hi - lo), four independent lanes.
void Random_Vec4InRange(Caller& call, uint8_t* base, uint32_t out, double lo, double hi);
// out = clamp(record's vector at +16 + spread(J), lo, hi).
void Vec4_JitterClamped(Caller& call, uint8_t* base, uint32_t out, uint32_t record, uint32_t extent, double lo,
                        double hi);
// Overwrites the vector with a random direction, by the direction mode.
void Random_Direction(Caller& call, uint8_t* base, uint32_t v);
// 1 when all four lanes equal the zero vector.
uint32_t Vec4_IsZero(const uint8_t* base, uint32_t v);
// Rotations of (y, z) about X and of (x, z) about Y by an angle of the engine's angle unit.
void Vec3_RotateX(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t v, double angle);
void Vec3_RotateY(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t v, double angle);
// out = q * v * conjugate(q), v taken as a pure quaternion.
void Quat_RotateVec3(uint8_t* base, uint32_t out, uint32_t q, uint32_t v);

}  // namespace guest::particle_fx
