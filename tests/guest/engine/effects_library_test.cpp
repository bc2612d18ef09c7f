// The effect library: construction, sorting, template preparation, defaults and derived values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "guest/console/crt_sort/routines.h"
#include "guest/engine/effects/routines.h"
#include "tests/guest/engine/engine_test_support.h"
#include "tests/support/case_names.h"

namespace {

using pugil::testing::GuestTest;

// The library's routines are checked on hand-laid tables in guest memory. The library holds a
// count and address for its 496-byte templates and another pair for its 1040-byte definitions, and
// the table routines walk these. The template routines fill in defaults, derive a reach from
// several fields and replace directions of no length. Constants that the routines load from fixed
// addresses are written by the tests, mostly with distinct values, so a result reveals which
// constant it came from.
constexpr uint32_t kQ = 0x82000AA0u, kK = 0x82000A30u;
constexpr uint32_t kF1 = 0x82000AD8u, kF2 = 0x82000E98u, kF3 = 0x82000C3Cu, kF4 = 0x82004B84u, kF5 = 0x82000A2Cu;
constexpr uint32_t kZ = 0x8200DAF0u, kOne = 0x8200DB00u, kV1 = 0x8200DB60u, kV2 = 0x8200DB50u;
constexpr uint32_t kMask = 0x8200DBB0u, kV3 = 0x83A4EB20u;
constexpr uint32_t kBandLow = 0x8201EB70u, kBandHigh = 0x82004BCCu;
constexpr uint32_t kReachAngle = 0x8200D9C8u, kReachScale = 0x820224C8u;
constexpr uint32_t kTextMetrics = 0x824599D8u;

constexpr uint32_t kLibrary = 0x40000000u;
constexpr uint32_t kDefs = 0x40010000u;
constexpr uint32_t kTemplate = 0x40020000u;

class EffectLibraryTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    PutFloat(kQ, 0.0f);
    PutFloat(kK, 1.0f);
    // Values between these two bounds count as zero, which decides the direction tests further
    // down.
    PutFloat(kBandLow, -0.001f);
    PutFloat(kBandHigh, 0.001f);
  }
  // Vectors are written as raw words, so that bit patterns which are not sensible floats pass
  // through unchanged.
  void PutVecBits(uint32_t at, uint32_t a, uint32_t b, uint32_t c, uint32_t d) { PutWords(at, {a, b, c, d}); }
  std::vector<uint32_t> Words(uint32_t at, uint32_t n) const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(U32(at + 4 * i));
    return out;
  }
};

TEST_F(EffectLibraryTest, ConstructClearsTheCountsAndFlagsButNotTheDataAddresses) {
  // Starting from all ones makes the size of each clear visible in the checks.
  for (uint32_t i = 0; i < 48; i += 4) PutU32(kLibrary + i, 0xFFFFFFFFu);
  ctx().r3.u64 = kLibrary;
  Run(guest::EffectLibrary_Construct);
  EXPECT_EQ(ctx().r3.u32, kLibrary);
  EXPECT_EQ(U32(kLibrary + 0), 0u);
  EXPECT_EQ(U32(kLibrary + 4), 0xFFFFFFFFu);
  // Guest memory is big-endian, so 0x00FFFFFF means that the single byte at +8 was cleared and the
  // three behind it were left alone.
  EXPECT_EQ(U32(kLibrary + 8), 0x00FFFFFFu);
  EXPECT_EQ(U32(kLibrary + 12), 0u);
  EXPECT_EQ(U32(kLibrary + 16), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kLibrary + 20), 0x00FFFFFFu);
  EXPECT_EQ(U32(kLibrary + 24), 0u);
  EXPECT_EQ(U32(kLibrary + 28), 0u);
  // Here the first two bytes are cleared and the other two keep their value.
  EXPECT_EQ(U32(kLibrary + 32), 0x0000FFFFu);
  EXPECT_EQ(U32(kLibrary + 36), 0xFFFFFFFFu);
}

TEST_F(EffectLibraryTest, SortDefsOrdersByUnsignedIdAndMovesWholeRecords) {
  // The sort gets its comparison as a guest address, so both real routines must be installed for
  // the order to come out.
  Install(guest::addr::Console_qsort, &guest::Console_qsort);
  Install(guest::addr::CompareFirstWord, &guest::CompareFirstWord);
  // The ids straddle the sign bit: compared as signed numbers, 0x80000000 and 0xFFFFFFFF would
  // come before 1.
  const std::vector<uint32_t> ids = {0xFFFFFFFFu, 0x00000001u, 0x80000000u, 0x7FFFFFFFu};
  for (uint32_t i = 0; i < ids.size(); ++i) {
    PutU32(kDefs + 1040 * i, ids[i]);
    PutU32(kDefs + 1040 * i + 1036, ids[i] ^ 0x5A5A5A5Au);  // the record's last word travels with it
  }
  PutU32(kLibrary + 12, uint32_t(ids.size()));
  PutU32(kLibrary + 16, kDefs);
  // The routine takes the definitions' part of the library, which starts at +12 with the count,
  // and not the library itself.
  ctx().r3.u64 = kLibrary + 12;
  Run(guest::EffectLibrary_SortDefs);
  const std::vector<uint32_t> sorted = {0x00000001u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
  for (uint32_t i = 0; i < sorted.size(); ++i) {
    EXPECT_EQ(U32(kDefs + 1040 * i), sorted[i]);
    EXPECT_EQ(U32(kDefs + 1040 * i + 1036), sorted[i] ^ 0x5A5A5A5Au);
  }
  // The byte at +20 records that the table is sorted; the constructor clears the same byte.
  EXPECT_EQ(U8(kLibrary + 20), 1u);
}

TEST_F(EffectLibraryTest, SortDefsPassesTheTableToTheRuntimeSort) {
  Stub(guest::addr::Console_qsort);
  // An empty table is not a special case: the sort is still called, with a count of 0.
  PutU32(kLibrary + 12, 0);
  PutU32(kLibrary + 16, kDefs);
  ctx().r3.u64 = kLibrary + 12;
  Run(guest::EffectLibrary_SortDefs);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), kDefs);
  EXPECT_EQ(Calls()[0].r4(), 0u);
  EXPECT_EQ(Calls()[0].r5(), 1040u);
  EXPECT_EQ(Calls()[0].r6(), guest::addr::CompareFirstWord);
}

struct CompareCase {
  uint32_t a, b;
  int32_t result;
};
// The test framework calls this to print a failing case. The stream is set back to decimal so that
// later output is not affected.
void PrintTo(const CompareCase& c, std::ostream* os) {
  *os << "0x" << std::hex << c.a << " with 0x" << c.b << std::dec;
}

class CompareFirstWordTest : public EffectLibraryTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(CompareFirstWordTest, Unsigned) {
  PutU32(kDefs, GetParam().a);
  PutU32(kDefs + 16, GetParam().b);
  ctx().r3.u64 = kDefs;
  ctx().r4.u64 = kDefs + 16;
  Run(guest::CompareFirstWord);
  // The whole 64-bit register is compared, so -1 must come back sign-extended; 0x00000000FFFFFFFF
  // would fail.
  EXPECT_EQ(ctx().r3.s64, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareFirstWordTest,
                         ::testing::Values(CompareCase{1, 2, -1}, CompareCase{2, 1, 1}, CompareCase{7, 7, 0},
                                           CompareCase{0xFFFFFFFFu, 1, 1}, CompareCase{1, 0x80000000u, -1}),
                         ::pugil::testing::CaseName());

TEST_F(EffectLibraryTest, PrepareTemplatesRunsThePreparationOverTheTableInOrder) {
  Stub(kTextMetrics);
  PutU32(kLibrary + 4, kTemplate);
  // The count is signed: -2 must run no passes, where an unsigned loop would run billions.
  for (int32_t count : {0, -2}) {
    PutU32(kLibrary + 0, uint32_t(count));
    ctx().r3.u64 = kLibrary;
    Run(guest::EffectLibrary_PrepareTemplates);
    EXPECT_TRUE(Calls().empty()) << count;
  }
  PutU32(kLibrary + 0, 3);
  ctx().r3.u64 = kLibrary;
  Run(guest::EffectLibrary_PrepareTemplates);
  const auto calls = CallsTo(kTextMetrics);
  ASSERT_EQ(calls.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(calls[i].r3(), kTemplate + 496 * i);
}

// ---- EffectTemplate_SetDefaults ----

TEST_F(EffectLibraryTest, SetDefaultsWritesEveryListedFieldAndNothingElse) {
  // These values differ from one another and from the 0.0 and 1.0 set up earlier, so the checks
  // can trace a field back to its constant.
  PutFloat(kF1, 0.5f);
  PutFloat(kF2, 2.0f);
  PutFloat(kF3, 3.0f);
  PutFloat(kF4, 4.0f);
  PutFloat(kF5, -1.0f);
  // The pattern is deliberately not zero, to tell a copied vector from a cleared one.
  PutVecBits(kZ, 0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u);
  PutVecBits(kOne, 0x3F800000u, 0x3F800000u, 0x3F800000u, 0x3F800000u);
  PutVecBits(kV1, 0xAAAAAAAAu, 0xBBBBBBBBu, 0xCCCCCCCCu, 0xDDDDDDDDu);
  PutVecBits(kV2, 0x01020304u, 0x05060708u, 0x090A0B0Cu, 0x0D0E0F10u);
  // Set bits take the first vector and clear bits the other. The third word is split in half:
  // 0x33333333 and 0xCCCCCCCC blend to 0x3333CCCC, which shows that the choice is made per bit and
  // not per word.
  PutVecBits(kMask, 0xFFFFFFFFu, 0x00000000u, 0xFFFF0000u, 0x00000000u);
  PutVecBits(kV3, 0x40000000u, 0x40400000u, 0x40800000u, 0x40A00000u);
  // The filler marks untouched words, so the last checks can tell a skipped field from one set to
  // 0.
  for (uint32_t o = 0; o < 496; o += 4) PutU32(kTemplate + o, 0xEEEEEEEEu);
  const auto snapshot = Snapshot();
  ctx().r3.u64 = kTemplate;
  Run(guest::EffectTemplate_SetDefaults);

  const uint32_t t = kTemplate;
  for (uint32_t o : {16u, 64u, 80u, 128u, 144u, 160u, 176u}) {
    EXPECT_EQ(Words(t + o, 4), (std::vector<uint32_t>{0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u})) << o;
  }
  for (uint32_t o : {32u, 48u}) {
    EXPECT_EQ(Words(t + o, 4), (std::vector<uint32_t>{0x11111111u, 0xBBBBBBBBu, 0x3333CCCCu, 0xDDDDDDDDu})) << o;
  }
  EXPECT_EQ(Words(t + 96, 4), (std::vector<uint32_t>{0x11111111u, 0x3F800000u, 0x33330000u, 0x3F800000u}));
  // The same mask is applied with the other source vector: the third word keeps 0x3333 and takes
  // 0x0B0C from 0x090A0B0C.
  EXPECT_EQ(Words(t + 112, 4), (std::vector<uint32_t>{0x11111111u, 0x05060708u, 0x33330B0Cu, 0x0D0E0F10u}));
  for (uint32_t o : {208u, 224u, 240u}) EXPECT_EQ(Words(t + o, 4), Words(kOne, 4)) << o;
  for (uint32_t o : {272u, 288u, 304u}) EXPECT_EQ(Words(t + o, 4), Words(kV3, 4)) << o;
  for (uint32_t o : {192u, 256u, 320u, 336u}) EXPECT_EQ(Float(t + o), 0.5f) << o;
  for (uint32_t o : {324u, 328u, 332u, 368u, 396u, 412u, 468u, 488u}) EXPECT_EQ(Float(t + o), 1.0f) << o;
  for (uint32_t o : {340u, 344u, 348u, 360u, 364u, 376u, 384u, 388u, 400u, 404u, 408u, 440u, 444u, 448u, 464u,
                     480u}) {
    EXPECT_EQ(Float(t + o), 0.0f) << o;
  }
  EXPECT_EQ(Float(t + 352), 2.0f);
  EXPECT_EQ(Float(t + 356), 2.0f);
  EXPECT_EQ(Float(t + 372), 3.0f);
  EXPECT_EQ(Float(t + 380), 4.0f);
  EXPECT_EQ(Float(t + 392), -1.0f);
  for (uint32_t o : {416u, 432u, 452u, 460u, 472u, 476u, 484u}) EXPECT_EQ(U32(t + o), 0u) << o;
  EXPECT_EQ(U32(t + 420), 1u);
  EXPECT_EQ(U32(t + 428), 1u);
  EXPECT_EQ(U32(t + 436), 100u);
  // Fields not in the defaults keep their value.
  for (uint32_t o : {0u, 4u, 8u, 12u, 424u, 456u, 492u}) EXPECT_EQ(U32(t + o), 0xEEEEEEEEu) << o;
  EXPECT_TRUE(snapshot.ChangesOutside({{kTemplate, 496}, {kStackTop - kStackSize, kStackSize}}).empty());
}

// ---- EffectTemplate_ComputeReach ----

TEST_F(EffectLibraryTest, ComputeReachCombinesScaleAndPhaseGroups) {
  PutFloat(kReachAngle, 2.0f);
  PutFloat(kReachScale, 3.0f);
  const uint32_t t = kTemplate;
  // The field weights the two groups against each other: group A counts 0.25 and group B the
  // remaining 0.75.
  PutFloat(t + 256, 0.25f);
  // A = 1 + 2 + 3 + 4 + 5 + 6 = 21 over +272..+280 and +288..+296; B = 7 + 8 + 9 + 4 + 5 + 6 = 39.
  const float group_a[3] = {1, 2, 3}, shared[3] = {4, 5, 6}, group_b[3] = {7, 8, 9};
  for (uint32_t i = 0; i < 3; ++i) {
    PutFloat(t + 272 + 4 * i, group_a[i]);
    PutFloat(t + 288 + 4 * i, shared[i]);
    PutFloat(t + 304 + 4 * i, group_b[i]);
  }
  ctx().r3.u64 = t;
  Run(guest::EffectTemplate_ComputeReach);
  // 3 x ((2 x 39) x (1 - 0.25) + 0.25 x (2 x 21))
  EXPECT_EQ(Float(t + 464), 3.0f * (78.0f * 0.75f + 10.5f));
}

TEST_F(EffectLibraryTest, ComputeReachAddsInTheGameOrder) {
  PutFloat(kReachAngle, 1.0f);
  PutFloat(kReachScale, 1.0f);
  const uint32_t t = kTemplate;
  PutFloat(t + 256, 1.0f);  // only group A counts
  // (+276 + +280) + +272 first: (1e8 + -1e8) + 1 = 1; any other order loses the 1.
  PutFloat(t + 272, 1.0f);
  // Neighbouring floats near 1e8 are 8 apart, so 1 + 1e8 rounds back to 1e8. Had the 1 been added
  // first, the sum would end at 0.
  PutFloat(t + 276, 1e8f);
  PutFloat(t + 280, -1e8f);
  ctx().r3.u64 = t;
  Run(guest::EffectTemplate_ComputeReach);
  EXPECT_EQ(Float(t + 464), 1.0f);
  // Group B adds +312 and +308 first.
  PutFloat(t + 256, 0.0f);
  PutFloat(t + 304, 1.0f);
  PutFloat(t + 308, -1e8f);
  PutFloat(t + 312, 1e8f);
  for (uint32_t o : {272u, 276u, 280u}) PutFloat(t + o, 0.0f);
  // r3 is not set again, so this run relies on the first one having left the template's address
  // there.
  Run(guest::EffectTemplate_ComputeReach);
  EXPECT_EQ(Float(t + 464), 1.0f);
}

// ---- EffectTemplate_FixDirection / EffectDef_FixDirections ----

struct FixCase {
  const char* name;
  // This is the word at +420; a non-zero value leaves the direction alone even if its length is
  // zero. The defaults set it to 1.
  uint32_t keep;
  float x, y, z;
  bool replaced;
};

class FixDirectionTest : public EffectLibraryTest, public ::testing::WithParamInterface<FixCase> {};

TEST_P(FixDirectionTest, ZeroLengthDirectionIsReplaced) {
  const FixCase& c = GetParam();
  PutVecBits(kZ, 0, 0, 0, 0);
  // The mask covers just the fourth word, so a replacement takes x, y and z from the stored vector
  // and w from the zero vector: (1, 2, 3, 4) becomes (1, 2, 3, 0).
  PutVecBits(kMask, 0, 0, 0, 0xFFFFFFFFu);
  PutVecBits(kV1, 0x3F800000u, 0x40000000u, 0x40400000u, 0x40800000u);
  PutU32(kTemplate + 420, c.keep);
  PutFloat(kTemplate + 112, c.x);
  PutFloat(kTemplate + 116, c.y);
  PutFloat(kTemplate + 120, c.z);
  // The 9 shows whether the vector was rewritten, since a replacement turns w into 0.
  PutFloat(kTemplate + 124, 9.0f);
  ctx().r3.u64 = kTemplate;
  Run(guest::EffectTemplate_FixDirection);
  if (c.replaced) {
    EXPECT_EQ(Words(kTemplate + 112, 4), (std::vector<uint32_t>{0x3F800000u, 0x40000000u, 0x40400000u, 0u}));
  } else {
    EXPECT_EQ(Float(kTemplate + 112), c.x);
    EXPECT_EQ(Float(kTemplate + 116), c.y);
    EXPECT_EQ(Float(kTemplate + 120), c.z);
    EXPECT_EQ(Float(kTemplate + 124), 9.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FixDirectionTest,
                         ::testing::Values(FixCase{"Zero", 0, 0, 0, 0, true},
                                           FixCase{"Tiny", 0, 0.0003f, 0.0004f, 0, true},
                                           FixCase{"Unit", 0, 0, 1, 0, false},
                                           FixCase{"KeptWhenZero", 1, 0, 0, 0, false},
                                           FixCase{"KeptAnyValue", 7, 0, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EffectLibraryTest, FixDirectionsVisitsEveryEntryTemplate) {
  Stub(guest::addr::EffectTemplate_FixDirection);
  PutU32(kDefs + 4, 3);
  for (uint32_t i = 0; i < 3; ++i) PutU32(kDefs + 16 + 128 * i, kTemplate + 496 * i);
  // A fourth entry with a recognisable address is placed right behind the counted ones; visiting
  // it would add a fourth call.
  PutU32(kDefs + 16 + 128 * 3, 0x12345678u);  // beyond the count
  ctx().r3.u64 = kDefs;
  Run(guest::EffectDef_FixDirections);
  const auto calls = Calls();
  ASSERT_EQ(calls.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(calls[i].r3(), kTemplate + 496 * i);
  ClearCalls();
  // With a count of 0 the entries still hold addresses, so the absence of calls comes from the
  // count alone.
  PutU32(kDefs + 4, 0);
  Run(guest::EffectDef_FixDirections);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
