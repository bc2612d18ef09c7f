// The random range and particle value helpers, and the font record table.
#include <gtest/gtest.h>

#include <vector>

#include "guest/console/crt_sort/routines.h"
#include "guest/engine/effects/routines.h"
#include "guest/platform/services/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using engine_test::VectorTest;
namespace addr = guest::addr;

// The routines under test read their constants from guest memory, so the fixture writes them
// before each test. Without them a routine would compute with whatever the memory held.
class ParticleValuesTest : public VectorTest {
 protected:
  void SetUp() override {
    VectorTest::SetUp();
    PutFloat(0x82000A30u, 1.0f);   // L
    PutFloat(0x82000A2Cu, 2.0f);   // K
    // This factor maps a 32-bit random word to a fraction below one: 0x80000000 becomes 0.5 and
    // 0xC0000000 becomes 0.75.
    PutFloat(0x8201ED14u, 0x1p-32f);
    PutVec(0x8200DAF0u, 0, 0, 0, 0);
    PutVec(0x8200DB00u, 1, 1, 1, 1);
  }
};

TEST_F(ParticleValuesTest, RandomRangeSpansItsBoundsInEitherOrder) {
  struct Case {
    float low, high;
    uint32_t random;
    float result;
  };
  // The result is low + fraction x (high - low). With 0xC0000000, bounds 1 and 3 give 1 + 0.75 x 2
  // = 2.5, and the swapped bounds give 3 - 1.5 = 1.5. Equal bounds give that bound even for the
  // largest random word, and a zero word gives the first bound exactly.
  const Case cases[] = {
      {1, 3, 0x80000000u, 2.0f},  {1, 3, 0xC0000000u, 2.5f}, {3, 1, 0xC0000000u, 1.5f},
      {5, 5, 0xFFFFFFFFu, 5.0f},  {1, 3, 0, 1.0f},
  };
  for (const Case& c : cases) {
    const uint32_t random = c.random;
    Stub(addr::Random_Next, [random](vela::PPCContext& x, uint8_t*) { x.r3.u64 = random; });
    ctx().f1.f64 = c.low;
    ctx().f2.f64 = c.high;
    Run(guest::Random_RangeA);
    EXPECT_EQ(ctx().f1.f64, double(c.result)) << c.low << " " << c.high << " " << std::hex << c.random;
  }
}

TEST_F(ParticleValuesTest, VectorRateCoversTheRestOfTheDuration) {
  constexpr uint32_t kTrack = 0x83C90000u, kOut = 0x83C91000u;
  PutFloat(kTrack, 0.5f);
  PutVec(kTrack + 32, 1, 1, 1, 1);
  PutVec(kTrack + 48, 3, 5, -1, 2);
  // The rate is the difference of the two vectors over the part of the duration after the start
  // fraction 0.5. The difference is (2, 4, -2, 1). A duration of 2 leaves 1, so it stays as it is,
  // and a duration of 4 leaves 2, which halves it.
  for (auto [duration, expected] : {std::pair{2.0, std::array<float, 4>{2, 4, -2, 1}},
                                    std::pair{4.0, std::array<float, 4>{1, 2, -1, 0.5f}}}) {
    ctx().r3.u64 = kTrack;
    ctx().r4.u64 = kOut;
    ctx().f1.f64 = duration;
    Run(guest::Particle_VectorRate);
    EXPECT_EQ(Vec(kOut), expected) << duration;
  }
}

TEST_F(ParticleValuesTest, IntegrateTakesTheTrackRateOnceAndAdvancesTheValues) {
  constexpr uint32_t kParticle = 0x83C92000u, kDef = 0x83C93000u;
  PutU32(kParticle, 0x1);
  PutU32(kParticle + 92, kDef);
  PutFloat(kParticle + 4, 1.0f);     // age
  PutFloat(kParticle + 8, 0.5f);     // the track's start is past this
  PutFloat(kParticle + 12, 0.5f);    // period
  PutFloat(kParticle + 80, 1.0f);
  PutFloat(kDef + 320, 0.5f);
  PutFloat(kDef + 376, 0.25f);
  PutFloat(kDef + 392, 2.0f);
  // The rate comes back through the pointer in r4 and not in a register, so the stub has to write
  // it to guest memory for the integration to find it.
  Stub(addr::Particle_ScalarRate, [this](vela::PPCContext& c, uint8_t*) { PutFloat(c.r4.u32, 2.0f); });
  Stub(addr::Random_RangeA, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 2.0; });
  ctx().r3.u64 = kParticle;
  ctx().f1.f64 = 0.5;
  Run(guest::Particle_Integrate);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Particle_ScalarRate, addr::Random_RangeA}));
  EXPECT_EQ(Calls()[0].r3(), kDef + 320);
  EXPECT_EQ(Calls()[0].r4(), kParticle + 88);
  // The duration handed on is the 2.0 stored at +392 of the definition.
  EXPECT_EQ(Calls()[0].f[0], 2.0);
  // The 0.25 at +376 is half the width of the jitter: the random range runs from its negative to
  // its positive.
  EXPECT_EQ(Calls()[1].f[0], -0.25);
  EXPECT_EQ(Calls()[1].f[1], 0.25);
  // Bit 0x10 joins the word when the rate has been taken, and the bit that was there before is
  // kept.
  EXPECT_EQ(U32(kParticle), 0x11u);
  EXPECT_EQ(Float(kParticle + 80), 2.0f);   // 2 x 0.5 + 1
  // The stub's jitter of 2 is added to the integrated 2. The value at +80 stays free of it, so
  // jitter does not build up from step to step.
  EXPECT_EQ(Float(kParticle + 84), 4.0f);   // plus the jitter
  EXPECT_EQ(Float(kParticle + 12), 0.25f);  // L / 4
  // The terms come to 3.25 - 2.5, using the period of 0.25 just computed and the old one of 0.5.
  EXPECT_EQ(Float(kParticle + 4), 0.75f);   // (8 x 0.25 + 1 + 0.25) - ((4 x 0.5 + 1 + 0.5) - 1)

  ClearCalls();
  // Guest memory carries over from the first run, with 0x11 still in the flag word. The jitter is
  // drawn again on each step.
  Run(guest::Particle_Integrate);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::Random_RangeA}) << "the rate is taken once";
}

TEST_F(ParticleValuesTest, IntegrateWaitsForTheTrackStart) {
  constexpr uint32_t kParticle = 0x83C92000u, kDef = 0x83C93000u;
  PutU32(kParticle, 0x1);
  PutU32(kParticle + 92, kDef);
  // 5.0 lies far beyond the step of 0.5, while the test above uses 0.5 here with an age of 1.
  PutFloat(kParticle + 8, 5.0f);
  PutFloat(kParticle + 12, 1.0f);
  PutFloat(kDef + 392, 2.0f);
  Stub(addr::Particle_ScalarRate);
  Stub(addr::Random_RangeA, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.0; });
  ctx().r3.u64 = kParticle;
  ctx().f1.f64 = 0.5;
  Run(guest::Particle_Integrate);
  EXPECT_TRUE(CallsTo(addr::Particle_ScalarRate).empty());
  // Bit 0x10 stays clear because no rate was taken.
  EXPECT_EQ(U32(kParticle), 0x1u);
}

// The table starts with a count word and the address of its records, and the byte at +8 marks it
// as sorted. The records are 496 bytes apart, with the key in the first word.
constexpr uint32_t kTable = 0x83CA0000u;
constexpr uint32_t kRecords = 0x83CB0000u;

TEST_F(ParticleValuesTest, ResetEmptiesTheFontTable) {
  // Guest words are big-endian, so 0x01000000 sets the sorted mark at +8 to 1 and the reset has to
  // clear it. The seventh word is a guard just past the 24 bytes that are reset.
  PutWords(kTable, {3, kRecords, 0x01000000u, 4, 5, 6, 7});
  Stub(addr::FontTable_Measure);
  auto snap = Snapshot();
  ctx().r3.u64 = kTable;
  Run(guest::FontTable_Reset);
  for (uint32_t k = 0; k < 24; k += 4) EXPECT_EQ(U32(kTable + k), 0u) << k;
  EXPECT_EQ(U32(kTable + 24), 7u);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::FontTable_Measure});
  EXPECT_EQ(Calls()[0].r3(), kTable);
  // The old record pointer is dropped without a write to the records themselves.
  EXPECT_TRUE(snap.ChangesOutside({{kTable, 24}}).empty());
}

TEST_F(ParticleValuesTest, SortOrdersRecordsByUnsignedKey) {
  // The sort runs for real here. It reaches the comparison through a guest address, so both have
  // to be installed before the call.
  InstallTable(guest::routine_lists::console_crt_sort);
  Install(addr::FontRecord_CompareKeys, guest::FontRecord_CompareKeys);
  // The keys lie on both sides of the sign bit. A signed comparison would put 0x80000000 and
  // 0xFFFFFFFF ahead of 0.
  const std::vector<uint32_t> keys = {0x80000000u, 0x7FFFFFFFu, 3, 0xFFFFFFFFu, 0};
  for (uint32_t k = 0; k < keys.size(); ++k) {
    PutU32(kRecords + 496 * k, keys[k]);
    // The tag holds the record's original index, far from the key. Key 0 started at index 4, so
    // tag 0x104 must end up first.
    PutU32(kRecords + 496 * k + 272, 0x100 + k);
  }
  PutWords(kTable, {uint32_t(keys.size()), kRecords});
  ctx().r3.u64 = kTable;
  Run(guest::FontTable_Sort);
  std::vector<uint32_t> sorted, tags;
  for (uint32_t k = 0; k < keys.size(); ++k) {
    sorted.push_back(U32(kRecords + 496 * k));
    tags.push_back(U32(kRecords + 496 * k + 272));
  }
  EXPECT_EQ(sorted, (std::vector<uint32_t>{0, 3, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}));
  EXPECT_EQ(tags, (std::vector<uint32_t>{0x104, 0x102, 0x101, 0x100, 0x103})) << "whole records move";
  EXPECT_EQ(U8(kTable + 8), 1u);

  // The record address is null as well, so the sort must not follow it when the count is 0.
  PutWords(kTable, {0, 0});
  PutU8(kTable + 8, 0);
  ctx().r3.u64 = kTable;
  Run(guest::FontTable_Sort);
  EXPECT_EQ(U8(kTable + 8), 1u) << "an empty table is only marked";
}

}  // namespace
