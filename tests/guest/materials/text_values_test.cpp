// The text value parsers and the shade blocks on element texts the test lays out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "guest/core/call.h"
#include "tests/guest/materials/materials_support.h"

namespace {

using namespace materials_test;

// Checks the parsers that turn element text into numbers, vectors and shade blocks, mostly by
// planting known values at the destination and looking at what survives. Text goes to guest
// memory, the parser writes to kOut or kBlock, and the shade parsers find their sub-elements
// through the stubbed XML reader. Snapshots confine the writes to the destination and the stack
// below the caller.
constexpr uint32_t kOut = 0x44000000u, kOther = 0x44000100u, kBlock = 0x44001000u;

class TextValuesTest : public MaterialsTest {
 protected:
  guest::Caller Call() { return guest::Caller(ctx(), base(), addr::MaterialDef_Load); }
};

TEST_F(TextValuesTest, NumbersComeFromTheTextOrLeaveTheDestination) {
  // The result is the number of fields read: 1 for a number, even with spaces before it and other
  // text after it, 0 for text that is no number, and -1 when the text ends before anything is
  // read. In the last two cases the 7 planted before the call must remain.
  struct Case {
    const char* text;
    int32_t fields;
    float value;
  } cases[] = {{"1.5", 1, 1.5f}, {"  -2e1 rest", 1, -20.0f}, {"abc", 0, 7.0f}, {"", -1, 7.0f}};
  for (const Case& c : cases) {
    PutFloat(kOut, 7.0f);
    EXPECT_EQ(mt::Text_ParseFloat(base(), Text(c.text), kOut), c.fields) << c.text;
    EXPECT_EQ(Float(kOut), c.value) << c.text;
  }
  // The integer goes through a temporary and then its four bytes to the destination, aligned or not.
  const auto snap = Snapshot();
  // The odd address checks the unaligned store; -3 is 0xFFFFFFFD in two's complement.
  mt::Text_ParseInt(ctx(), base(), Text("-3"), kOut + 1);
  EXPECT_EQ(U32(kOut + 1), 0xFFFFFFFDu);
  EXPECT_EQ(ctx().r1.u64, kStackTop);
  EXPECT_TRUE(snap.ChangesOutside({{kOut + 1, 4}, {kTexts, 0x1000}, {kStackTop - 0x100, 0x100}}).empty());
}

TEST_F(TextValuesTest, FourNumbersFillAVectorAndMissingLanesTakeTheDefault) {
  // The constant is changed from 0 to -9 so that a lane filled from it can be told from one that
  // is merely zero. "6 7" then gives 6, 7, -9, -9, with nothing left of the -3 and 4 from the call
  // before.
  PutFloat(mt::kZero, -9.0f);
  RunGuest(addr::Text_ParseVec4, {Text("1 2.5 -3 4"), kOut});
  ExpectVec(kOut, {1.0f, 2.5f, -3.0f, 4.0f});
  RunGuest(addr::Text_ParseVec4, {Text("6 7"), kOut});
  ExpectVec(kOut, {6.0f, 7.0f, -9.0f, -9.0f});
  EXPECT_EQ(ctx().r1.u64, kStackTop);
  // The lanes are worked in the routine's own frame: nothing at or above the caller's stack pointer changes.
  const uint32_t text = Text("5 6 7 8");
  PutU32(kStackTop, 0x5A5A5A5Au);  // the caller's back chain word
  const auto before = Snapshot();
  RunGuest(addr::Text_ParseVec4, {text, kOut});
  const auto changes = before.ChangesOutside({{kOut, 16}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

// A comparison of bytes would fail both special cases: 0 and -0 differ in their bits but are
// equal, while a NaN is not equal to itself even with the same bits.
TEST_F(TextValuesTest, VectorsAreEqualLaneByLaneAsFloats) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float a[4], b[4];
    uint32_t equal;
  } cases[] = {
      {{0, 1, 2, 3}, {-0.0f, 1, 2, 3}, 1},
      {{0, 1, 2, 3}, {0, 1, 2, 3.5f}, 0},
      {{0, 1, 2, 3}, {1, 1, 2, 3}, 0},
      {{nan, 1, 2, 3}, {nan, 1, 2, 3}, 0},
  };
  for (const Case& c : cases) {
    PutVec(kOut, c.a);
    PutVec(kOther, c.b);
    EXPECT_EQ(mt::Vec4_Equal(base(), kOut, kOther), c.equal);
  }
}

// The level decides the return value and whether the old 9 is replaced, but the three vectors are
// written in either case. The words at offsets 4 to 12 do not come from the element and must keep
// their values.
TEST_F(TextValuesTest, AShadeBlockKeepsItsLevelUnlessTheNewOneIsAboveZero) {
  struct Case {
    const char* level;
    uint32_t stored;
    float result;
  } cases[] = {{"0", 0, 9.0f}, {"-1", 0, 9.0f}, {"0.0001", 1, 0.0001f}};
  for (const Case& c : cases) {
    const uint32_t e = Shade(0, "block", "1 2 3 4", "5 6 7 8", "9 10 11 12", c.level);
    PutFloat(kBlock, 9.0f);
    PutWords(kBlock + 4, {0xA1A1A1A1u, 0xB2B2B2B2u, 0xC3C3C3C3u});
    ClearCalls();
    const auto snap = Snapshot();
    auto call = Call();
    EXPECT_EQ(mt::ShadeBlock_Parse(call, ctx(), base(), e, kBlock), c.stored) << c.level;
    EXPECT_EQ(Float(kBlock), c.result) << c.level;
    EXPECT_EQ(U32(kBlock + 4), 0xA1A1A1A1u);
    EXPECT_EQ(U32(kBlock + 12), 0xC3C3C3C3u);
    ExpectVec(kBlock + 16, {1, 2, 3, 4});
    ExpectVec(kBlock + 32, {5, 6, 7, 8});
    ExpectVec(kBlock + 48, {9, 10, 11, 12});
    EXPECT_TRUE(snap.ChangesOutside({{kBlock, 64}, {kStackTop - 0x200, 0x200}}).empty());
    // The three vector sub-elements, then the level sub-element.
    const std::vector<uint32_t> expected = {
        addr::XmlNode_FirstChildElementNamed, addr::XmlNode_FirstChildElementNamed,
        addr::XmlNode_FirstChildElementNamed, addr::XmlNode_FirstChildElementNamed};
    EXPECT_EQ(Targets(), expected);
  }
}

// The scalars are packed into 16 bytes with the level in front, although its element comes last. A
// level of -4 is stored as 0.125, and 0.5 is kept.
TEST_F(TextValuesTest, ShadeScalarsRaiseTheirLevelToTheLowerBound) {
  struct Case {
    std::string level;
    float stored;
  } cases[] = {{"0.125", kLowerBound}, {"-4", kLowerBound}, {"0.5", 0.5f}};
  for (const Case& c : cases) {
    const uint32_t e = Shade(0, "scalars", "1.5", "2.5", "3.5", c.level);
    const auto snap = Snapshot();
    auto call = Call();
    EXPECT_EQ(mt::ShadeScalars_Parse(call, ctx(), base(), e, kBlock), 1u);
    ExpectVec(kBlock, {c.stored, 1.5f, 2.5f, 3.5f}, c.level.c_str());
    EXPECT_TRUE(snap.ChangesOutside({{kBlock, 16}, {kStackTop - 0x200, 0x200}}).empty());
  }
}

TEST_F(TextValuesTest, ABlockElementWithoutItsSubElementsReadsEmptyTexts) {
  // A file's block element may lack sub-elements or their text: those read as the empty text.
  const uint32_t e = Node(0, 2, "block");
  // "first" is there without text, while the other three sub-elements are missing altogether.
  Node(e, 2, "first");
  PutFloat(mt::kZero, 0.0f);
  PutFloat(kBlock, 9.0f);
  auto call = Call();
  EXPECT_EQ(mt::ShadeBlock_Parse(call, ctx(), base(), e, kBlock), 0u);
  EXPECT_EQ(Float(kBlock), 9.0f);
  ExpectVec(kBlock + 16, {0, 0, 0, 0});
  // Clears the 9 kept by the call before, so that the level found afterwards comes from
  // ShadeScalars_Parse, which raises it to the lower bound.
  PutWords(kBlock, {0, 0, 0, 0});
  EXPECT_EQ(mt::ShadeScalars_Parse(call, ctx(), base(), e, kBlock), 1u);
  EXPECT_EQ(Float(kBlock), kLowerBound);
  EXPECT_EQ(mt::ElementText(base(), 0), mt::kEmptyString);
}

}  // namespace
