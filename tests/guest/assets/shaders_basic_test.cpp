// The basic shader's record: the size query, every parameter id (flags, words, vector lanes, ids past the
// table), the sort class from the blend kind, alpha and the stage-0 texture's alpha kind, the tint-needed
// flag, and the entry routines of the material type table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/assets/shaders_fixture.h"

namespace {

using namespace shaders_test;
namespace basic = guest::shaders::basic;

// The three records sit 0x1000 apart in guest memory, so a stray write near one of them shows as a
// change of its own and not as part of a neighbour.
constexpr uint32_t kShader = 0x52000000u, kMaterial = 0x52001000u, kTexture = 0x52002000u;

// The shader record's owner word points at kMaterial, so results are read from two places: fields
// from the shader, and the sort class and tint flag from the material it belongs to.
class ShadersBasicTest : public ShadersTest {
 protected:
  // The sixteen vector elements get the distinct values 1 to 16, so a value that lands in or comes
  // from the wrong lane cannot pass for the right one. Alpha starts at 1.0, which is not below the
  // sort threshold.
  void SetUp() override {
    ShadersTest::SetUp();
    PutU32(kShader + basic::kOwner, kMaterial);
    PutVec(kShader + basic::kM1, {1, 2, 3, 4});
    PutVec(kShader + basic::kM2, {5, 6, 7, 8});
    PutVec(kShader + basic::kM3, {9, 10, 11, 12});
    PutVec(kShader + basic::kTintColour, {13, 14, 15, 16});
    PutFloat(kShader + basic::kAlpha, 1.0f);
  }
  void Set(uint32_t id, uint32_t value) { Call(addr::BasicShader_SetParam, {kShader, id, value}); }
  // Runs the update routine directly, without the setter, and returns the class byte it leaves in
  // the material. A negative alpha_kind stores a null texture pointer; otherwise the pointer leads
  // to kTexture, whose kind byte is written before the call.
  uint8_t SortClassFor(int32_t blend, float alpha, int alpha_kind) {
    PutU32(kShader + basic::kBlend, uint32_t(blend));
    PutFloat(kShader + basic::kAlpha, alpha);
    PutU32(kMaterial + sh::kMaterialTexture0, alpha_kind < 0 ? 0 : kTexture);
    PutU8(kTexture + sh::kTextureAlphaKind, uint8_t(alpha_kind < 0 ? 0 : alpha_kind));
    Call(addr::BasicShader_UpdateSortClass, {kShader});
    return U8(kMaterial + sh::kMaterialSortClass);
  }
};

TEST_F(ShadersBasicTest, SizeIs112) { EXPECT_EQ(Call(addr::BasicShader_GetSize, {}), 112u); }

TEST_F(ShadersBasicTest, IdsPastTheTableChangeNothing) {
  // 27 is the first id after the last valid one, 26. 0xFFFFFFFF is -1 when read as signed, so it
  // would slip through a signed "less than 27" check and is expected to be refused like the
  // others.
  for (const uint32_t id : {27u, 1000u, 0xFFFFFFFFu}) {
    const auto before = Snapshot();
    Set(id, 0x12345678u);
    EXPECT_TRUE(before.Changes().empty()) << "id " << id << ": " << pugil::testing::DescribeChanges(before.Changes());
    EXPECT_TRUE(Calls().empty());
  }
}

// Flags and words: the field they set, its width and the stored value.
struct FieldCase {
  uint32_t id;
  uint32_t value;
  uint32_t offset;
  uint32_t width;
  // For one-byte flags this is the normalised 0 or 1, not the low byte of the value passed in.
  uint32_t stored;
};

TEST_F(ShadersBasicTest, FlagsAndWordsSetTheirFieldOnly) {
  // 0x100, 0x80000000 and 0x10000 have a zero low byte. A setter that merely cut the word down to
  // a byte would store 0 for them, while the expected 1 requires a test of the whole word against
  // zero.
  const FieldCase cases[] = {
      {0, 0x00000100u, basic::kTransform, 1, 1},   {0, 0, basic::kTransform, 1, 0},
      {1, 0x80000000u, basic::kTint, 1, 1},        {5, Bits(0.25f), basic::kAlpha, 4, Bits(0.25f)},
      {15, Bits(2.5f), basic::kTintLevel, 4, Bits(2.5f)}, {16, Bits(-3.0f), basic::kSpare, 4, Bits(-3.0f)},
      {17, 9, basic::kBlend, 4, 9},                {18, 7, basic::kDepthWrite, 1, 1},
      {19, 0, basic::kColourWrite, 1, 0},          {20, 2, basic::kQuietSwitch, 1, 1},
      {21, 0xFFFFFFFFu, basic::kDepthCompare, 4, 0xFFFFFFFFu}, {22, 2, basic::kCull, 4, 2},
      {23, 1, basic::kAddressU, 1, 1},             {24, 0x10000u, basic::kAddressV, 1, 1},
      {25, 3, basic::kSampling0, 1, 1},            {26, 4, basic::kSampling1, 1, 1},
  };
  for (const auto& c : cases) {
    // Rounding the offset down to a multiple of four fills the whole word around the field: an
    // offset of 18 would fill 16 to 19. For a flag, the three neighbouring bytes then hold 0xA5,
    // and a write wider than one byte shows up in the comparison below.
    PutU32(kShader + c.offset - c.offset % 4, 0xA5A5A5A5u);
    if (c.width == 1) PutU8(kShader + c.offset, 0xA5);
    // The snapshot has to follow the filler writes, or those would be reported as changes made by
    // the setter.
    const auto before = Snapshot();
    Set(c.id, c.value);
    const uint32_t stored = c.width == 1 ? U8(kShader + c.offset) : U32(kShader + c.offset);
    EXPECT_EQ(stored, c.stored) << "id " << c.id;
    // Ids 5 and 17 recompute the sort class (material +13, +14) on the stack's copy; nothing else changes.
    const auto changes = before.ChangesOutside({{kShader + c.offset, c.width},
                                                {kMaterial + sh::kMaterialSortClass, 2},
                                                {kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << "id " << c.id << ": " << pugil::testing::DescribeChanges(changes);
  }
}

// Lanes: the id, the vector field, and the element the value goes to.
struct LaneCase {
  uint32_t id;
  uint32_t field;
  uint32_t element;
};

// Only elements 0 to 2 of the four vectors have an id here; the fourth element must keep what
// SetUp stored.
TEST_F(ShadersBasicTest, LaneIdsWriteOneElement) {
  const LaneCase cases[] = {
      {2, basic::kM1, 0}, {3, basic::kM1, 1}, {4, basic::kM1, 2},
      {6, basic::kM2, 0}, {7, basic::kM2, 1}, {8, basic::kM2, 2},
      {9, basic::kM3, 0}, {10, basic::kM3, 1}, {11, basic::kM3, 2},
      {12, basic::kTintColour, 0}, {13, basic::kTintColour, 1}, {14, basic::kTintColour, 2},
  };
  for (const auto& c : cases) {
    // The expected vector starts from what memory holds now, because earlier cases leave their
    // writes in place. For id 7, kM2 is already {0.5, 6, 7, 8} after id 6, so the result must be
    // {0.5, 0.5, 7, 8}.
    std::vector<float> expected = Vec(kShader + c.field);
    expected[c.element] = 0.5f;
    const auto before = Snapshot();
    Set(c.id, Bits(0.5f));
    EXPECT_EQ(Vec(kShader + c.field), expected) << "id " << c.id;
    // Elements are four-byte floats, so the one permitted change for id 8 is the four bytes at kM2
    // + 8.
    const auto changes = before.ChangesOutside({{kShader + c.field + 4 * c.element, 4}});
    EXPECT_TRUE(changes.empty()) << "id " << c.id << ": " << pugil::testing::DescribeChanges(changes);
    EXPECT_TRUE(Calls().empty());
  }
}

TEST_F(ShadersBasicTest, AlphaAndBlendIdsRecomputeTheSortClass) {
  PutU32(kMaterial + sh::kMaterialTexture0, 0);
  Set(17, 7);
  EXPECT_EQ(U8(kMaterial + sh::kMaterialSortClass), 1);
  // Blend goes back to 0 before alpha is lowered, because with blend 7 a low alpha does not lead
  // to class 3 and the next check would prove nothing.
  Set(17, 0);
  Set(5, Bits(0.5f));  // below the threshold
  EXPECT_EQ(U8(kMaterial + sh::kMaterialSortClass), 3);
  // The tint switch, colour and the texture do not recompute it.
  PutU8(kMaterial + sh::kMaterialSortClass, 0x77);
  // 0x77 is not a class the routine gives in these tests, so the byte survives only if neither of
  // these two setters runs the update.
  Set(1, 1);
  Set(13, Bits(0.5f));
  EXPECT_EQ(U8(kMaterial + sh::kMaterialSortClass), 0x77);
}

struct SortCase {
  int32_t blend;
  float alpha;
  int alpha_kind;  // -1: no stage-0 texture
  uint8_t sort_class;
};

// With blend 7 alpha is ignored, and texture kinds 1 and 2 give class 2, otherwise 1. With blend 0
// a low alpha gives 3; at full alpha kind 1 gives 2, kind 2 gives 3 and the rest 1. The other
// blend values listed give 3 whatever the texture.
TEST_F(ShadersBasicTest, SortClassFromBlendAlphaAndTexture) {
  // An ordered comparison with NaN is false, so NaN must count as not below the threshold: with
  // blend 0 and kind 1 the class is 2, the same as for alpha 1.0.
  const float nan = std::bit_cast<float>(0x7FC00000u);
  const SortCase cases[] = {
      {7, 1.0f, -1, 1}, {7, 1.0f, 0, 1}, {7, 1.0f, 2, 2}, {7, 0.0f, 1, 2},
      {0, 0.5f, -1, 3}, {0, 0.5f, 0, 3}, {0, 0.5f, 1, 3}, {0, 0.5f, 2, 3},
      {0, 1.0f, 1, 2},  {0, 1.0f, 2, 3}, {0, 1.0f, 5, 1}, {0, 1.0f, -1, 1}, {0, 2.0f, 0, 1},
      {0, nan, 1, 2},   {1, 1.0f, 0, 3}, {2, 1.0f, 0, 3}, {3, 1.0f, 1, 3}, {4, 1.0f, -1, 3},
      {5, 1.0f, 2, 3},  {6, 1.0f, 0, 3}, {8, 1.0f, 0, 3}, {-1, 1.0f, 0, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SortClassFor(c.blend, c.alpha, c.alpha_kind), c.sort_class)
        << "blend " << c.blend << " alpha " << c.alpha << " alpha kind " << c.alpha_kind;
  }
}

TEST_F(ShadersBasicTest, TintNeededOnlyWithTheSwitchAndAColourOffTheReference) {
  struct Case {
    uint8_t tint_switch;
    uint32_t matches;  // what the reference test answers
    uint8_t flag;
  };
  // All four combinations of switch and answer; the flag is set for just one, switch on and colour
  // not matching.
  for (const Case c : {Case{0, 0, 0}, Case{0, 1, 0}, Case{1, 0, 1}, Case{1, 1, 0}}) {
    // The call count is checked per case, so records of the previous case must be dropped first.
    ClearCalls();
    PutU8(kShader + basic::kTint, c.tint_switch);
    // 0x55 is neither 0 nor 1, so a routine that left the flag unwritten would fail in all four
    // cases.
    PutU8(kMaterial + sh::kMaterialTintNeeded, 0x55);
    std::vector<float> seen;
    // The stub stands in for the comparison: it keeps the vector it was handed, checks that the
    // address is a multiple of 16, and puts the chosen answer in r3, the register that carries
    // both the first argument and the result.
    Stub(addr::Vec4_MatchesReference, [&](vela::PPCContext& x, uint8_t*) {
      seen = Vec(x.r3.u32);
      EXPECT_EQ(x.r3.u32 % 16, 0u);
      EXPECT_NE(x.r3.u32, kShader + basic::kTintColour);  // a copy is tested
      x.r3.u64 = c.matches;
    });
    Call(addr::BasicShader_UpdateSortClass, {kShader});
    EXPECT_EQ(U8(kMaterial + sh::kMaterialTintNeeded), c.flag);
    // With the switch off the comparison must be skipped altogether, not just its answer ignored.
    EXPECT_EQ(CallsTo(addr::Vec4_MatchesReference).size(), c.tint_switch ? 1u : 0u);
    if (c.tint_switch) EXPECT_EQ(seen, (std::vector<float>{13, 14, 15, 16}));
  }
}

TEST_F(ShadersBasicTest, UpdateWritesOnlyTheMaterialsTwoBytes) {
  // The switch is on so that the update takes the longer path, including the copy of the tint
  // colour, which accounts for the stack range allowed below.
  PutU8(kShader + basic::kTint, 1);
  const auto before = Snapshot();
  Call(addr::BasicShader_UpdateSortClass, {kShader});
  const auto changes =
      before.ChangesOutside({{kMaterial + sh::kMaterialSortClass, 2}, {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(ShadersBasicTest, GetterReadsBackEverySetterId) {
  // Flags as 1 or 0, words and floats as their bits, lanes as the element they set.
  const uint32_t values[27] = {0x100, 0,   Bits(0.5f), Bits(1.5f), Bits(-2.0f), Bits(0.25f), Bits(3.0f),
                               Bits(4.0f), Bits(5.0f), Bits(6.0f), Bits(7.0f), Bits(8.0f), Bits(9.0f),
                               Bits(0.5f), Bits(11.0f), Bits(12.0f), Bits(13.0f), 7, 0, 9, 1, 3, 1, 0, 2, 0, 5};
  // All ids are set before any is read, so a setter that spoiled another id's field would be
  // caught in the loop below.
  for (uint32_t id = 0; id < 27; ++id) Set(id, values[id]);
  const uint32_t flags[] = {0, 1, 18, 19, 20, 23, 24, 25, 26};
  for (uint32_t id = 0; id < 27; ++id) {
    bool flag = false;
    for (const uint32_t f : flags) flag = flag || f == id;
    // A flag loses its original value: id 19 is set to 9 and reads back 1, while id 17 is a plain
    // word, set to 7 and read back as 7.
    const uint32_t expected = flag ? (values[id] != 0 ? 1u : 0u) : values[id];
    EXPECT_EQ(Call(addr::BasicShader_GetParam, {kShader, id}), expected) << "id " << id;
  }
  // Id 13 changes only element 1 of the tint colour, which the getter then gives back.
  EXPECT_EQ(Vec(kShader + basic::kTintColour), (std::vector<float>{9, 0.5f, 11, 16}));
  for (const uint32_t id : {27u, 1000u, 0xFFFFFFFFu}) EXPECT_EQ(Call(addr::BasicShader_GetParam, {kShader, id}), 0u);
  // The getter only reads.
  const auto before = Snapshot();
  // Running to 39 takes in thirteen ids beyond the table, so the refusal path is checked for
  // writes as well.
  for (uint32_t id = 0; id < 40; ++id) Call(addr::BasicShader_GetParam, {kShader, id});
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(ShadersBasicTest, EntryRoutinesContinueWithTheSameArguments) {
  const struct {
    uint32_t entry, routine;
  } cases[] = {
      {addr::BasicShader_GetParamThunk, addr::BasicShader_GetParam},
      {addr::BasicShader_SaveThunk, addr::BasicShader_Save},
      {addr::BasicShader_BeginDrawThunk, addr::BasicShader_BeginDraw},
      {addr::BasicShader_EndDrawThunk, addr::BasicShader_EndDraw},
  };
  for (const auto& c : cases) {
    ClearCalls();
    // The marker 0xCAFE must come back from the entry unchanged, which shows that the routine's
    // result is passed through.
    Stub(c.routine, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0xCAFEu; });
    EXPECT_EQ(Call(c.entry, {kShader, 13, 0x44}), 0xCAFEu);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, c.routine);
    // The link register still holds the test's own return address, so the entry has to branch to
    // the routine without linking; an ordinary call would have replaced it.
    EXPECT_EQ(Calls()[0].lr, kTestReturn);
    EXPECT_EQ(Calls()[0].r3(), kShader);
    EXPECT_EQ(Calls()[0].r4(), 13u);
    EXPECT_EQ(Calls()[0].r5(), 0x44u);
  }
  // The set and sort entries reach the routines of this area.
  Call(addr::BasicShader_SetParamThunk, {kShader, 22, 1});
  // These two entries are not stubbed, so their effect in memory is the evidence: id 22 stores its
  // word in the cull field, and the sort entry below turns blend 3 into class 3.
  EXPECT_EQ(U32(kShader + basic::kCull), 1u);
  PutU32(kShader + basic::kBlend, 3);
  Call(addr::BasicShader_UpdateSortThunk, {kShader});
  EXPECT_EQ(U8(kMaterial + sh::kMaterialSortClass), 3);
}

}  // namespace
