// Trail definitions and the making of trails. A particle may drag a ribbon, a trail, made from a 128-byte
// trail definition that the trail library keeps in a table keyed by a 32-bit id; a trail is a block of its
// definition's own pool of trails, and its points come from the pool of the definition's template record.
// These routines have no known address of their own: they are helpers of the particle spawn.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::particle_fx {

// The trail library and its table of definitions.
inline constexpr uint32_t kTrailLibrary = 0x847FB108u;
inline constexpr uint32_t kLibraryTable = 24;                       // TrailTable: count, array, sorted byte
inline constexpr uint32_t kTableCount = 0, kTableArray = 4, kTableSorted = 8;
inline constexpr uint32_t kTrailDefSize = 128;
// TrailDef fields.
inline constexpr uint32_t kDefKey = 0, kDefColour = 4, kDefRecomputeU = 40, kDefULength = 56, kDefWidthSwing = 60;
inline constexpr uint32_t kDefReach = 64, kDefTemplate = 112, kDefTrailPool = 124;
inline constexpr uint32_t kTemplatePointPool = 20;
// Trail fields and flags.
inline constexpr uint32_t kTrailDef = 0, kTrailFlags = 4, kTrailPointsPerSection = 8, kTrailPoints = 16;
inline constexpr uint32_t kTrailCountdown = 64, kTrailWaveTime = 68, kTrailCleared = 76;
inline constexpr uint32_t kTrailRunning = 0x1, kTrailFrozen = 0x2, kTrailRecomputeU = 0x4;
inline constexpr uint32_t kTrailReach = 0x10, kTrailSwing = 0x20, kTrailForward = 0x80;
// Globals and constants.
inline constexpr uint32_t kTrailDebugColours = 0x8481ABE4u;  // byte
inline constexpr uint32_t kTrailFlag10Threshold = 0x82004BACu;
inline constexpr uint32_t kTrailFlag20Threshold = 0x82004BCCu;
inline constexpr uint32_t kMaskW = 0x8200DBB0u;

// The definition with the key, or 0.
uint32_t TrailTable_Find(const uint8_t* base, uint32_t table, uint32_t key);
// A new trail of the definition with the key, or 0.
uint32_t TrailLibrary_CreateTrail(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t library,
                                  uint32_t key);
// A new trail of the definition (0: none), or 0 when its pool is exhausted.
uint32_t TrailDef_CreateTrail(Caller& call, vela::PPCContext& ctx, uint8_t* base, uint32_t library,
                              uint32_t def);
uint32_t Trail_Init(uint8_t* base, uint32_t trail, uint32_t def);
void Trail_Restart(uint8_t* base, uint32_t trail);
// Spreads the definition's u length over the trail: every point of row r gets u = r x (length / points).
void Trail_LayoutU(uint8_t* base, uint32_t trail);
inline constexpr uint32_t kPointU = 16;

}  // namespace guest::particle_fx
