// Electric arcs: the definition record (112 bytes, in the arc system's table), the arc record (one block of
// its definition's pool) and the arc system record.
#pragma once

#include <cstdint>

namespace guest::electric_arc {

// ArcDefinition.
inline constexpr uint32_t kDefKey = 0, kDefColour = 4, kDefTexture = 40, kDefLevels = 48, kDefBranches = 52;
inline constexpr uint32_t kDefMaxDepth = 56, kDefScale = 72, kDefFactor = 76, kDefBusy = 96, kDefOwner = 100;
inline constexpr uint32_t kDefPool = 104, kDefSize = 112;

// ElectricArc.
inline constexpr uint32_t kArcDefinition = 0, kArcChildren = 4, kArcChildStarts = 28, kChildSlots = 6;
inline constexpr uint32_t kArcDistance = 52, kArcPointCount = 56, kArcCleared = 60, kArcFlags = 72;
inline constexpr uint32_t kArcVertices = 76, kArcPoints = 80, kPointSize = 16, kMaxPoints = 33;
inline constexpr uint32_t kArcDepth = 640, kArcFloatA = 644, kArcFloatB = 648, kArcTexture = 652;
inline constexpr uint32_t kArcColour = 656, kArcColourComplement = 660, kArcFloatC = 664, kArcFloatD = 668;
inline constexpr uint32_t kArcFloatE = 672, kArcFloatF = 676;
inline constexpr uint32_t kKeptFlagBits = 0x1FFFFFFFu;

// Vertices: a pair of 24-byte vertices per point.
inline constexpr uint32_t kVertexPair = 48, kVertexSize = 24, kVertexColour = 12, kVertexU = 16, kVertexV = 20;

// ArcSystem: flags, then the definition table {count, records, sorted flag} from +12.
inline constexpr uint32_t kSystemTable = 12, kTableCount = 0, kTableRecords = 4, kTableSorted = 8;

inline uint32_t Point(uint32_t arc, uint32_t i) { return arc + kArcPoints + kPointSize * i; }

}  // namespace guest::electric_arc
