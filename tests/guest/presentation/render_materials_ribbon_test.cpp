// Ribbon strips: the rail writer each control-vertex count takes, the frame arena block, the blended output
// vertices, and the strip handed to the draw routine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "tests/guest/presentation/render_materials_fixture.h"

namespace {

using namespace render_materials_test;

// Lays out two rails of control vertices, runs RibbonStrip_Draw or a rail writer, and compares the
// output with a blend worked out on the host. The rails are interleaved: control vertex i of the
// first rail is at 48 * i and its partner 24 bytes later, and the output strip alternates in the
// same way. Expected reads the same weight tables that SetUp fills with made-up rows, so the tests
// settle which row and which control vertices are used, not the shape of the curve. PutControls
// has to run before Draw.
constexpr uint32_t kControls = 0x40020000u, kArena = 0x40100000u;
// The tables lie end to end: 41 rows of 16 bytes from kWeightsN reach kWeights4, and 25 rows from
// there reach kWeights3. One row too many would overwrite the next table, hence the row limits in
// SetUp.
constexpr uint32_t kWeights3 = 0x82156F00u, kWeights4 = 0x82156D70u, kWeightsN = 0x82156AE0u;

// One vertex as the test reads it.
struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
  bool operator==(const Vertex&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Vertex& v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ", " << std::hex << v.colour << std::dec << ", " << v.u
            << ", " << v.v << ")";
}

class RenderMaterialsRibbonTest : public RenderMaterialsTest {
 protected:
  void SetUp() override {
    RenderMaterialsTest::SetUp();
    // The arena hands out consecutive blocks; the colour helpers unpack bytes as they are and pack them back.
    Stub(addr::FrameArena_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t at = kArena + arena_used_;
      // The size is rounded up to a multiple of four, so 97 would take 100 bytes and 96 stays 96.
      arena_used_ += (c.r3.u32 + 3) & ~3u;
      c.r3.u64 = at;
    });
    Stub(addr::ColorU32ToVec4, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t w = c.r4.u32;
      // Element 0 is the byte at bits 16 to 23 and element 2 the low byte, while PackABGR puts
      // element 0 in the low byte. Unpacking 0xAA112233 and packing it straight away therefore
      // gives 0xAA332211, whereas Expected keeps each byte in its place.
      const float rgba[4] = {float((w >> 16) & 0xFF), float((w >> 8) & 0xFF), float(w & 0xFF), float(w >> 24)};
      for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(b, c.r3.u32 + 4 * i, rgba[i]);
    });
    Stub(addr::Color_PackVector, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = PackABGR(b, c.r3.u32); });
    // Copies the strip out at the moment of the draw, 24 bytes per vertex, with r4 as the vertex
    // count and r5 as the address.
    Stub(addr::Render_DrawTexturedPrimitives, [this](vela::PPCContext& c, uint8_t*) {
      drawn_ = c.r4.u32;
      strip_.clear();
      for (uint32_t i = 0; i < c.r4.u32; ++i) strip_.push_back(Read(c.r5.u32 + 24 * i));
    });
    for (uint32_t r = 0; r < 41; ++r) {
      // The last weight grows with r, so no two rows are equal and a blend with the wrong row
      // shows. All weights are multiples of 1/32 and exact as floats. The other two tables hold
      // the same numbers in a different order, so taking the wrong table shows as well.
      const float row[4] = {0.125f * float(r % 8), 0.25f, 0.5f - 0.0625f * float(r % 5), 0.03125f * float(r)};
      for (uint32_t i = 0; i < 4; ++i) {
        PutFloat(kWeightsN + 16 * r + 4 * i, row[i]);
        if (r < 25) PutFloat(kWeights4 + 16 * r + 4 * i, row[3 - i]);
        if (r < 17) PutFloat(kWeights3 + 16 * r + 4 * i, row[(i + 1) % 4]);
      }
    }
  }

  static uint32_t PackABGR(const uint8_t* b, uint32_t at) {
    uint32_t bytes[4];
    for (uint32_t i = 0; i < 4; ++i) {
      const float f = vela::LoadFloat(b, at + 4 * i);
      // Clamps to 0 to 255 and drops the fraction, so 127.9 becomes 127. Expected uses the same
      // rule.
      bytes[i] = f <= 0 ? 0 : f >= 255 ? 255 : uint32_t(f);
    }
    return bytes[3] << 24 | bytes[2] << 16 | bytes[1] << 8 | bytes[0];
  }

  // Control vertex i of both rails: distinct positions, colours and coordinates.
  void PutControls(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      for (uint32_t rail = 0; rail < 2; ++rail) {
        const uint32_t at = kControls + 48 * i + 24 * rail;
        // The second rail sits half a step on, so no control vertex of one rail has the position
        // of one on the other.
        const float f = float(i) + 0.5f * float(rail);
        PutFloat(at, 10 * f);
        PutFloat(at + 4, -3 * f);
        PutFloat(at + 8, 0.5f * f);
        // For i = 1 on the second rail this is 0x80076EFC: 7, then 90 + 20 = 110, then 255 - 3 =
        // 252 under a top byte of 0x80.
        PutU32(at + 12, 0x80000000u | (i * 7 % 256) << 16 | (rail * 90 + 20) << 8 | (255 - i * 3 % 256));
        PutFloat(at + 16, 0.25f * f);
        PutFloat(at + 20, 1 - 0.125f * f);
      }
    }
  }

  Vertex Read(uint32_t at) const {
    return Vertex{Float(at), Float(at + 4), Float(at + 8), U32(at + 12), Float(at + 16), Float(at + 20)};
  }
  Vertex Control(uint32_t rail, uint32_t i) const { return Read(kControls + 48 * i + 24 * rail); }

  // The blend of control vertices first.. with the weights at `row`, with the writer's rounding.
  Vertex Expected(uint32_t rail, uint32_t first, uint32_t count, uint32_t row) const {
    float acc[9] = {};
    for (uint32_t i = 0; i < count; ++i) {
      const float w = Float(row + 4 * i);
      const Vertex c = Control(rail, first + i);
      const float in[9] = {c.x, c.y, c.z, c.u, c.v, float((c.colour >> 16) & 0xFF), float((c.colour >> 8) & 0xFF),
                           float(c.colour & 0xFF), float(c.colour >> 24)};
      // The first term is a plain product and later ones are fused, rounding once per step. A
      // separate multiply and add can differ in the last bit, and vertices are compared for exact
      // equality.
      for (int k = 0; k < 9; ++k) acc[k] = i == 0 ? w * in[k] : std::fmaf(w, in[k], acc[k]);
    }
    const auto byte = [](float f) { return f <= 0 ? 0u : f >= 255 ? 255u : uint32_t(f); };
    const uint32_t colour = byte(acc[8]) << 24 | byte(acc[5]) << 16 | byte(acc[6]) << 8 | byte(acc[7]);
    return Vertex{acc[0], acc[1], acc[2], colour, acc[3], acc[4]};
  }

  void Draw(int32_t n) {
    // Starting the arena afresh puts the block of every draw at kArena, which the address checks
    // rely on.
    arena_used_ = 0;
    drawn_ = 0;
    strip_.clear();
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = kControls;
    // The count is sign-extended to 64 bits, so negative counts arrive as negative numbers.
    ctx().r4.u64 = uint64_t(int64_t(n));
    CallGuest(addr::RibbonStrip_Draw);
  }

  uint32_t arena_used_ = 0, drawn_ = 0;
  std::vector<Vertex> strip_;
};

TEST_F(RenderMaterialsRibbonTest, TwoControlVerticesDrawOneQuad) {
  PutControls(2);
  // Taken before the draw, which must leave the control vertices as they are.
  const std::vector<Vertex> controls = {Control(0, 0), Control(1, 0), Control(0, 1), Control(1, 1)};
  Draw(2);
  EXPECT_EQ((std::vector<Vertex>{Control(0, 0), Control(1, 0), Control(0, 1), Control(1, 1)}), controls);
  EXPECT_EQ(arena_used_, 96u);
  ASSERT_EQ(drawn_, 4u);
  const auto draws = CallsTo(addr::Render_DrawTexturedPrimitives);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].r3(), 6u) << "a triangle strip";
  EXPECT_EQ(draws[0].r5(), kArena);
  EXPECT_EQ(strip_, controls) << "A0, B0, A1, B1";
}

// For three and four control vertices every row of the writer's table blends all of them.
TEST_F(RenderMaterialsRibbonTest, ThreeAndFourControlVerticesBlendEveryRow) {
  struct {
    int32_t n;
    uint32_t outputs, table;
  } cases[] = {{3, 17, kWeights3}, {4, 25, kWeights4}};
  for (const auto& c : cases) {
    PutControls(uint32_t(c.n));
    Draw(c.n);
    // Each output position holds one 24-byte vertex per rail: 17 positions take 816 bytes and 34
    // vertices, 25 take 1200 bytes and 50 vertices.
    EXPECT_EQ(arena_used_, 48 * c.outputs) << c.n;
    ASSERT_EQ(drawn_, 2 * c.outputs) << c.n;
    for (uint32_t k = 0; k < c.outputs; ++k) {
      for (uint32_t rail = 0; rail < 2; ++rail) {
        EXPECT_EQ(strip_[2 * k + rail], Expected(rail, 0, uint32_t(c.n), c.table + 16 * k))
            << "n " << c.n << " vertex " << k << " rail " << rail;
      }
    }
  }
}

// Five and more: 17 vertices from the first window with rows 0 to 16, 8 per middle span with rows 33 to 40 on
// a window that moves on by one, and 16 from the last window with rows 17 to 32.
TEST_F(RenderMaterialsRibbonTest, FiveAndMoreControlVerticesWorkSpanBySpan) {
  struct {
    int32_t n;
    uint32_t used;  // control vertices used per rail
  } cases[] = {{5, 5}, {6, 6}, {9, 9}, {64, 64}, {100, 64}};
  for (const auto& c : cases) {
    PutControls(uint32_t(c.n));
    // Control vertices past 64 are never read.
    for (uint32_t i = c.used; i < uint32_t(c.n); ++i) {
      // A NaN spreads through any blend, even with weight 0, and never compares equal, so a single
      // read past the limit fails the comparison below.
      PutFloat(kControls + 48 * i, std::numeric_limits<float>::quiet_NaN());
      PutFloat(kControls + 48 * i + 24, std::numeric_limits<float>::quiet_NaN());
    }
    Draw(c.n);
    // Six control vertices give m = 1 and 41 positions per rail; both 64 and 100 give m = 59 and
    // 505.
    const uint32_t m = c.used - 5, outputs = 8 * m + 33;
    EXPECT_EQ(arena_used_, 48 * outputs) << c.n;
    ASSERT_EQ(drawn_, 2 * outputs) << c.n;
    for (uint32_t k = 0; k < outputs; ++k) {
      uint32_t first = 0, row = k;
      // With six control vertices, k = 17 to 24 blend vertices 1 to 4 with rows 33 to 40, and k =
      // 25 to 40 blend vertices 2 to 5 with rows 17 to 32. With five, m is 0 and this branch is
      // never taken.
      if (k >= 17 && k < 17 + 8 * m) {
        first = (k - 17) / 8 + 1;
        row = 33 + (k - 17) % 8;
      } else if (k >= 17) {
        first = c.used - 4;
        row = 17 + (k - 17 - 8 * m);
      }
      for (uint32_t rail = 0; rail < 2; ++rail) {
        ASSERT_EQ(strip_[2 * k + rail], Expected(rail, first, 4, kWeightsN + 16 * row))
            << "n " << c.n << " vertex " << k << " rail " << rail;
      }
    }
  }
}

TEST_F(RenderMaterialsRibbonTest, DrawPicksTheWriterAndRailsForEachCount) {
  for (const uint32_t w : {addr::RibbonStrip_WriteRail2, addr::RibbonStrip_WriteRail3, addr::RibbonStrip_WriteRail4,
                           addr::RibbonStrip_WriteRailN}) {
    Stub(w);
  }
  // The span count m is the control-vertex count, held to 64, less 5: 6 gives 1, and 64, 65 and
  // 0x7FFFFFFF all give 59.
  struct {
    int32_t n;
    uint32_t writer, m;
  } cases[] = {{2, addr::RibbonStrip_WriteRail2, 0},  {3, addr::RibbonStrip_WriteRail3, 0},
               {4, addr::RibbonStrip_WriteRail4, 0},  {5, addr::RibbonStrip_WriteRailN, 0},
               {6, addr::RibbonStrip_WriteRailN, 1},  {64, addr::RibbonStrip_WriteRailN, 59},
               {65, addr::RibbonStrip_WriteRailN, 59}, {0x7FFFFFFF, addr::RibbonStrip_WriteRailN, 59}};
  for (const auto& c : cases) {
    Draw(c.n);
    const auto calls = CallsTo(c.writer);
    // One call per rail, the second shifted by 24 bytes in both output and input.
    ASSERT_EQ(calls.size(), 2u) << c.n;
    EXPECT_EQ(calls[0].r3(), kArena) << c.n;
    EXPECT_EQ(calls[0].r4(), kControls) << c.n;
    EXPECT_EQ(calls[1].r3(), kArena + 24) << c.n;
    EXPECT_EQ(calls[1].r4(), kControls + 24) << c.n;
    if (c.writer == addr::RibbonStrip_WriteRailN) {
      EXPECT_EQ(calls[0].r5(), c.m) << c.n;
      EXPECT_EQ(calls[1].r5(), c.m) << c.n;
    }
    EXPECT_EQ(Calls().front().target, addr::FrameArena_Alloc) << c.n;
    EXPECT_EQ(Calls().back().target, addr::Render_DrawTexturedPrimitives) << c.n;
  }
}

TEST_F(RenderMaterialsRibbonTest, FewerThanTwoControlVerticesDrawNothing) {
  PutControls(2);
  for (const int32_t n : {1, 0, -1, -100, int32_t(0x80000000u)}) {
    const auto before = Snapshot();
    Draw(n);
    EXPECT_TRUE(Calls().empty()) << n << ": nothing taken from the arena, nothing drawn";
    // No range is exempt, so the early return may not even touch the stack.
    EXPECT_TRUE(before.Changes().empty()) << n;
  }
}

// A span count out of its range is held to 0 .. 59: the writer stays inside 64 control vertices and 505 outputs.
TEST_F(RenderMaterialsRibbonTest, RailWriterHoldsTheSpanCountToItsRange) {
  PutControls(64);
  struct {
    uint32_t r5;
    uint32_t outputs;
  } cases[] = {{uint32_t(-3), 33}, {60, 505}, {0x7FFFFFFFu, 505}};
  // The writer is entered directly because RibbonStrip_Draw already limits the count it passes on.
  for (const auto& c : cases) {
    const auto before = Snapshot();
    ctx().r1.u64 = kStackTop;
    ctx().r3.u64 = kArena;
    ctx().r4.u64 = kControls;
    ctx().r5.u64 = c.r5;
    CallGuest(addr::RibbonStrip_WriteRailN);
    // One rail fills 24 of every 48 bytes, so its last vertex ends at 48 * (outputs - 1) + 24,
    // which is 1560 for 33 outputs. The other rail's final 24 bytes lie outside the range and must
    // stay unchanged.
    EXPECT_TRUE(before.ChangesOutside({{kArena, 48 * (c.outputs - 1) + 24}, {kStackTop - 0x2000, 0x2000}}).empty())
        << c.r5;
    EXPECT_NE(U32(kArena + 48 * (c.outputs - 1) + 12), 0u) << c.r5 << ": the last vertex is written";
  }
}

}  // namespace
