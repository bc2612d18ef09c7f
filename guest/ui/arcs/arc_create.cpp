// Creating an electric arc: its point count from the definition's level count, the points between the two
// ends, the strip's vertex colours (faded at both ends) and texture coordinates, and its child arcs, each
// spawned one level deeper from the same ends before the parent's path is laid.
#include <cmath>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/image.h"
#include "guest/ui/arcs/arcs.h"
#include "guest/ui/arcs/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace arc_create_detail {

namespace a = electric_arc;
constexpr uint32_t kPowerBase = 0x82005320u, kStartVector = 0x8200DAF0u, kInitialD = 0x82000AE0u;
constexpr uint32_t kLowFactor = 0x8200D9C8u, kHighFactor = 0x82004B1Cu, kZero = 0x82000AA0u, kOne = 0x82000A30u;
constexpr uint8_t kFadedAlpha = 0x00, kHalfAlpha = 0x7F;
// Marks a child slot without an arc; 0 could not be told from a computed start.
constexpr uint32_t kNoStart = 0xFFFFFFFFu;

float Constant(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }

// The colour with its alpha byte (c3) replaced and the others in reverse order: alpha, c2, c1, c0.
uint32_t Reversed(uint32_t colour, uint32_t alpha) {
  // For example, colour 0x11223344 with alpha 0x7F becomes 0x7F332211. The alpha must fit in one
  // byte.
  return alpha << 24 | ((colour >> 8) & 0xFF) << 16 | ((colour >> 16) & 0xFF) << 8 | (colour >> 24);
}
// A point owns two neighbouring vertices, one for each edge of the strip, and both get the same
// colour.
void PairColour(uint8_t* base, uint32_t vertices, uint32_t point, uint32_t colour) {
  vela::Store32(base, vertices + a::kVertexPair * point + a::kVertexColour, colour);
  vela::Store32(base, vertices + a::kVertexPair * point + a::kVertexSize + a::kVertexColour, colour);
}

}  // namespace arc_create_detail

// Fills in a block that ElectricArc_Spawn took from the pool. The block may hold an earlier arc's
// data, so fields are set explicitly. The inner points get only a start value here;
// ElectricArc_BuildPath lays them afterwards.
PPC_FUNC(ElectricArc_Create) {
  namespace a = electric_arc;
  namespace d = arc_create_detail;
  Caller call(ctx, base, addr::ElectricArc_Create);
  const uint32_t arc = ctx.r3.u32, definition = ctx.r4.u32, start = ctx.r5.u32, end = ctx.r6.u32;
  const uint32_t depth = ctx.r7.u32, second = ctx.r8.u32;

  vela::Store32(base, arc + a::kArcDefinition, definition);
  const uint32_t colour = vela::Load32(base, definition + a::kDefColour);
  vela::Store32(base, arc + a::kArcColour, colour);
  vela::Store32(base, arc + a::kArcColourComplement, ~colour);
  vela::Store32(base, arc + a::kArcPointCount, 2);
  vela::Store32(base, arc + a::kArcCleared, 0);
  for (uint32_t f : {a::kArcFloatA, a::kArcFloatB, a::kArcFloatC, a::kArcFloatE, a::kArcFloatF}) {
    vela::StoreFloat(base, arc + f, 0.0f);
  }
  vela::StoreFloat(base, arc + a::kArcFloatD, d::Constant(base, d::kInitialD));
  // The flags are masked, not cleared: the bits in kKeptFlagBits survive from what the block held
  // before.
  vela::Store32(base, arc + a::kArcFlags, vela::Load32(base, arc + a::kArcFlags) & a::kKeptFlagBits);
  // The second definition supplies only the texture. Without one the texture is 0, as it is for
  // the child arcs spawned below.
  vela::Store32(base, arc + a::kArcTexture, second != 0 ? vela::Load32(base, second + a::kDefTexture) : 0);

  // Two points and one more per power of the base for every level.
  uint32_t count = 2;
  const double power_base = vela::LoadDouble(base, GA(d::kPowerBase));
  const uint32_t levels = vela::Load32(base, definition + a::kDefLevels);
  for (uint32_t i = 0; i < levels; ++i) {
    // If the base is 2, three levels add 1, 2 and 4 to the first two points and give 9, a count
    // whose 8 segments halve evenly down to single ones. With no levels the arc is just its two
    // ends.
    const double term = double(float(std::pow(power_base, double(float(i)))));
    count += uint32_t(TruncToS32(term));
  }
  // The cap bounds both the points and the vertex pairs written below.
  if (count >= a::kMaxPoints + 1) count = a::kMaxPoints;
  vela::Store32(base, arc + a::kArcPointCount, count);

  for (uint32_t i = 0; i < count; ++i) vela::GuestCopy(base, a::Point(arc, i), GA(d::kStartVector), a::kPointSize);
  vela::GuestCopy(base, a::Point(arc, 0), start, a::kPointSize);
  vela::GuestCopy(base, a::Point(arc, count - 1), end, a::kPointSize);

  const uint32_t vertices = vela::Load32(base, arc + a::kArcVertices);
  // The strip's normal colour keeps its own alpha, which is the lowest byte of the definition's
  // colour.
  const uint32_t strip = d::Reversed(colour, colour & 0xFF);
  const double last = double(float(count - 1));
  const float v0 = d::Constant(base, d::kZero), v1 = d::Constant(base, d::kOne);
  for (uint32_t i = 0; i < count; ++i) {
    // The coordinate runs evenly from 0 to 1 along the arc: five points get 0, 0.25, 0.5, 0.75 and
    // 1. The divisor is the number of segments, so the count must be at least 2.
    const float u = float(DivS(double(float(i)), last));
    const uint32_t pair = vertices + a::kVertexPair * i;
    for (uint32_t k = 0; k < 2; ++k) {
      const uint32_t vertex = pair + a::kVertexSize * k;
      vela::Store32(base, vertex + a::kVertexColour, strip);
      vela::StoreFloat(base, vertex + a::kVertexU, u);
      vela::StoreFloat(base, vertex + a::kVertexV, k == 0 ? v0 : v1);
    }
  }
  d::PairColour(base, vertices, 0, d::Reversed(colour, d::kFadedAlpha));
  d::PairColour(base, vertices, count - 1, d::Reversed(colour, d::kFadedAlpha));
  // Written after the ends, so on short arcs these pairs win. With three points both calls colour
  // the middle one; with two points they replace the faded ends.
  d::PairColour(base, vertices, 1, d::Reversed(colour, d::kHalfAlpha));
  d::PairColour(base, vertices, count - 2, d::Reversed(colour, d::kHalfAlpha));

  vela::Store32(base, arc + a::kArcDepth, depth);

  const uint32_t branches = vela::Load32(base, definition + a::kDefBranches);
  // The depth limit ends the recursion, because each child is spawned one level deeper and makes
  // this same test for itself.
  const bool forks = depth < vela::Load32(base, definition + a::kDefMaxDepth) && branches != 0;
  const double points = double(float(count));
  for (uint32_t s = 0; s < a::kChildSlots; ++s) {
    uint32_t child = 0, child_start = d::kNoStart;
    // Deeper arcs get fewer children: with 3 branches, an arc at depth 1 tries three and one at
    // depth 2 tries two, always within the child slots.
    if (forks && s < branches - depth + 1) {
      // The child goes through the full spawn, so its own children and path are complete on
      // return. It is not forced, so a busy definition or an empty pool leaves this slot at 0.
      child = call(addr::ElectricArc_Spawn, {vela::Load32(base, definition + a::kDefOwner), definition, start, end,
                                              depth + 1, 0, 0});
      if (child != 0) {
        const double low = MaddS(points, d::Constant(base, d::kLowFactor), 1.0);
        const double high = MulS(points, d::Constant(base, d::kHighFactor));
        // The start is drawn between two bounds that grow with the parent's point count, then
        // truncated to a whole number.
        call.FloatsOnly(addr::Random_RangeA, {low, high});
        child_start = uint32_t(TruncToS32(double(float(call.F1()))));
      }
    }
    // Every slot is written, used or not, so no child of the block's earlier use remains.
    vela::Store32(base, arc + a::kArcChildren + 4 * s, child);
    vela::Store32(base, arc + a::kArcChildStarts + 4 * s, child_start);
  }
  ctx.r3.u64 = arc;
}

PPC_FUNC(ElectricArc_SpawnByName) {
  namespace a = electric_arc;
  Caller call(ctx, base, addr::ElectricArc_SpawnByName);
  // The arguments are copied out first because the look-ups reuse the same registers.
  const uint32_t system = ctx.r3.u32, name = ctx.r4.u32, start = ctx.r5.u32, end = ctx.r6.u32;
  const uint32_t depth = ctx.r7.u32, second_name = ctx.r8.u32, force = ctx.r9.u32;
  const uint32_t definition = call(addr::ArcDefinitionTable_Find, {system + a::kSystemTable, name});
  const uint32_t second = second_name != 0 ? call(addr::ArcDefinitionTable_Find, {system + a::kSystemTable, second_name}) : 0;
  // An unknown name gives definition 0, for which the spawn returns 0; its result is passed on as
  // this function's own.
  call.Tail(addr::ElectricArc_Spawn, {system, definition, start, end, depth, second, force});
}

PPC_FUNC(ElectricArc_SpawnNamed) {
  Caller call(ctx, base, addr::ElectricArc_SpawnNamed);
  // Depth 1 is inserted as the fifth argument, which moves the second name and the force flag one
  // register along.
  call.Tail(addr::ElectricArc_SpawnByName,
            {ctx.r3.u32, ctx.r4.u32, ctx.r5.u32, ctx.r6.u32, 1, ctx.r7.u32, ctx.r8.u32});
}

}  // namespace guest
