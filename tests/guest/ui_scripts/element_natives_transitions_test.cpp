// Vector easing and the element transitions on synthetic memory: the eased vector with the zero vector
// added, the reset and the commit of a transition record, the blend written into the element (absolute
// position and rotation, size and colour as factors), the per-frame step, the settings read from a screen
// set and the search of an element chain by key.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/ui_scripts/element_natives_test_support.h"

namespace element_natives_transitions_test {

using element_natives_test::ElementNativesTest;
using element_natives_test::kData;
using element_natives_test::kOnesVector;
using element_natives_test::kZeroVector;
using element_natives_test::Vec;
using pugil::testing::DescribeChanges;
using pugil::testing::Targets;
namespace addr = guest::addr;

constexpr uint32_t kOut = kData;
constexpr uint32_t kA = kData + 0x10, kB = kData + 0x20;
// A transition record is four start and end pairs of vectors, 128 bytes in all, followed by the
// element's address at 128.
constexpr uint32_t kRecord = kData + 0x100;
constexpr uint32_t kElement = kData + 0x400;
constexpr uint32_t kSettings = kData + 0x800;
// This global holds the address of the active settings, not the settings themselves.
constexpr uint32_t kCurrentSettings = 0x8484C070u;
constexpr uint32_t kXml = kData + 0x900;

// Replaces both easing routines with straight lines, so expected blends can be worked out by hand.
// The curve kinds are collected in call order because the two routines take the kind in different
// registers.
class TransitionsTest : public ElementNativesTest {
 protected:
  void SetUp() override {
    ElementNativesTest::SetUp();
    // The linear curve: the position itself; every call's kind is kept.
    Stub(addr::Ease_Interpolate, [this](vela::PPCContext& c, uint8_t*) {
      // The scalar curve takes its kind in r6, with the two ends in f1 and f2 and the progress in
      // f3.
      kinds_.push_back(c.r6.u32);
      c.f1.f64 = c.f1.f64 + (c.f2.f64 - c.f1.f64) * c.f3.f64;
    });
    // The element's own easing: a + t (b - a), its kind in r7.
    Stub(addr::Vector_Ease, [this](vela::PPCContext& c, uint8_t* m) {
      kinds_.push_back(c.r7.u32);
      for (uint32_t i = 0; i < 4; ++i) {
        // Start and end are read from r4 and r5 and the result goes to r3, one component at a
        // time. The progress is in f1 here.
        const float a = vela::LoadFloat(m, c.r4.u32 + 4 * i), b = vela::LoadFloat(m, c.r5.u32 + 4 * i);
        vela::StoreFloat(m, c.r3.u32 + 4 * i, float(a + c.f1.f64 * (b - a)));
      }
    });
    PutU32(kCurrentSettings, kSettings);
  }
  // The end vector always follows its start by 16 bytes, so one offset names the pair: 0 position,
  // 32 size, 64 rotation, 96 colour.
  void Pair(uint32_t offset, const Vec& start, const Vec& end) {
    PutVec(kRecord + offset, start);
    PutVec(kRecord + offset + 16, end);
  }
  std::vector<uint32_t> kinds_;
};

TEST_F(TransitionsTest, EaseBlendsAlongTheCurveAndAddsTheZeroVector) {
  PutVec(kA, {1, 2, 3, 4});
  PutVec(kB, {5, 10, -3, 4});
  struct Case {
    double eased;
    Vec zero, expected;
  } cases[] = {
      {0.0, {0, 0, 0, 0}, {1, 2, 3, 4}},
      {1.0, {0, 0, 0, 0}, {5, 10, -3, 4}},
      {0.5, {0.25f, 0.5f, 1, 2}, {3.25f, 6.5f, 1, 6}},
  };
  for (const Case& c : cases) {
    ClearCalls();
    PutVec(kZeroVector, c.zero);
    const double eased = c.eased;
    // The curve's answer is fixed and differs from the 0.75 passed in, so the result shows that
    // the blend uses the eased value and not the raw progress. This replaces the fixture's linear
    // stub.
    Stub(addr::Ease_Interpolate, [eased](vela::PPCContext& x, uint8_t*) { x.f1.f64 = eased; });
    ctx().f1.f64 = 0.75;
    const auto snapshot = Snapshot();
    // The output address is 4 bytes past a 16-byte boundary, and the result is still expected at
    // kOut.
    CallWith(addr::Vec4_Ease, {kOut + 4, kA, kB, 3});  // vectors are read and written as aligned blocks
    ASSERT_EQ(Calls().size(), 1u);
    // The curve is asked for a factor between 0 and 1 once, and that factor then serves all four
    // components.
    EXPECT_EQ(Calls()[0].f[0], 0.0);
    EXPECT_EQ(Calls()[0].f[1], 1.0);
    EXPECT_EQ(Calls()[0].f[2], 0.75);
    EXPECT_EQ(Calls()[0].r[3], 3u);
    EXPECT_EQ(GetVec(kOut), c.expected) << c.eased;
    EXPECT_TRUE(Outside(snapshot, {{kOut, 16}}).empty()) << DescribeChanges(Outside(snapshot, {{kOut, 16}}));
  }
}

TEST_F(TransitionsTest, ResetGivesZeroPositionAndRotationAndUnitFactors) {
  // The 9 in the fourth component shows that the zeros are loaded from the shared constant and not
  // produced by the routine.
  PutVec(kZeroVector, {0, 0, 0, 9});
  // The pattern covers all 128 bytes, so a vector the reset skipped would still show it.
  for (uint32_t i = 0; i < 128; i += 4) PutU32(kRecord + i, 0x12345678u);
  const auto snapshot = Snapshot();
  CallWith(addr::TransitionPairs_Reset, {kRecord});
  for (const uint32_t at : {0u, 16u, 64u, 80u}) EXPECT_EQ(GetVec(kRecord + at), (Vec{0, 0, 0, 9})) << at;
  for (const uint32_t at : {32u, 48u, 96u, 112u}) EXPECT_EQ(GetVec(kRecord + at), (Vec{1, 1, 1, 1})) << at;
  // The range ends just before offset 128, so the element's address must survive a reset.
  EXPECT_TRUE(Outside(snapshot, {{kRecord, 128}}).empty());
}

// Adds an element with a base size of (10, 20, 30) at 220 and a base colour at 256, which the size
// and colour factors multiply. Position and rotation have no base and replace what the element
// holds.
class TransitionApplyTest : public TransitionsTest {
 protected:
  void SetUp() override {
    TransitionsTest::SetUp();
    PutU32(kRecord + 128, kElement);
    Pair(0, {1, 2, 3, 1}, {3, 4, 5, 1});            // position
    Pair(32, {2, 2, 2, 2}, {2, 2, 2, 2});           // size factor
    Pair(64, {0, 0, 0, 0}, {0.5f, 1, 1.5f, 2});     // rotation
    Pair(96, {1, 1, 1, 1}, {0, 0.5f, 1, 0});        // colour factor
    PutFloat(kElement + 220, 10), PutFloat(kElement + 224, 20), PutFloat(kElement + 228, 30);
    PutVec(kElement + 256, {0.5f, 0.5f, 1, 1});
    PutU32(kElement + 112, 0x101);
    // Each channel gets a different curve kind, in the order position, size, rotation, colour, so
    // a kind read from the wrong setting would be noticed.
    PutU32(kSettings + 0, 1), PutU32(kSettings + 4, 2), PutU32(kSettings + 8, 3), PutU32(kSettings + 12, 4);
  }
};

TEST_F(TransitionApplyTest, ApplyWritesTheBlendIntoTheElement) {
  ctx().f1.f64 = 0.5;
  const auto snapshot = Snapshot();
  CallWith(addr::ElementTransition_Apply, {kRecord});
  // Three channels go through the element's vector easing, while the fourth reaches the scalar
  // curve directly. That is why the progress is looked for in a different float register below.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Vector_Ease, addr::Vector_Ease, addr::Vector_Ease,
                                                     addr::Ease_Interpolate}));
  EXPECT_EQ(kinds_, (std::vector<uint32_t>{1, 2, 3, 4}));
  for (const auto& call : Calls()) EXPECT_EQ(call.target == addr::Ease_Interpolate ? call.f[2] : call.f[0], 0.5);
  EXPECT_EQ(GetVec(kElement + 128), (Vec{2, 3, 4, 1}));
  const Vec size = GetVec(kElement + 144);
  // The size factor is 2 at both ends, so the blend doubles the base size of (10, 20, 30). The
  // fourth component is left out of the comparison.
  EXPECT_EQ((Vec{size[0], size[1], size[2], 0}), (Vec{20, 40, 60, 0}));
  EXPECT_EQ(GetVec(kElement + 176), (Vec{0.25f, 0.5f, 0.75f, 1}));
  // Halfway, the colour factor is (0.5, 0.75, 1, 0.5), and multiplied by the base colour (0.5,
  // 0.5, 1, 1) it gives these values.
  EXPECT_EQ(GetVec(kElement + 160), (Vec{0.25f, 0.375f, 1, 0.5f}));
  // Applying sets the bits 0x18 and keeps the ones already there: 0x101 becomes 0x119.
  EXPECT_EQ(U32(kElement + 112), 0x119u);
  // Besides the state word, the four vectors from 128 to 191 may change. The base size and colour
  // must not, or the factors would pile up from one frame to the next.
  const auto outside = Outside(snapshot, {{kElement + 112, 4}, {kElement + 128, 64}});
  EXPECT_TRUE(outside.empty()) << DescribeChanges(outside);
}

TEST_F(TransitionApplyTest, CommitLeavesEveryPairAtItsEndValue) {
  ctx().f1.f64 = 0.25;
  CallWith(addr::TransitionPairs_ApplyAndCommit, {kRecord});
  // The element gets the blend at a quarter of the way, 1 + 0.25 * 2 = 1.5 for the first
  // component, although the record itself moves on to its end values.
  EXPECT_EQ(GetVec(kElement + 128), (Vec{1.5f, 2.5f, 3.5f, 1}));
  for (const uint32_t pair : {0u, 32u, 64u, 96u}) {
    EXPECT_EQ(GetVec(kRecord + pair), GetVec(kRecord + pair + 16)) << pair;
  }
  // Equal halves alone would also result from copying the start over the end. Checking the value
  // shows that the end was copied over the start.
  EXPECT_EQ(GetVec(kRecord + 0), (Vec{3, 4, 5, 1}));
}

// The gate has three parts: progress strictly below 1, the lowest bit of the element's state set,
// and an element address that is not 0. The progress comes from the active settings at offset 16,
// not from a register.
TEST_F(TransitionApplyTest, UpdateAppliesOnlyToAnEnabledElementBeforeTheProgressEnds) {
  struct Case {
    const char* name;
    float progress;
    uint32_t state;
    bool element, applied;
  } cases[] = {
      {"running", 0.5f, 0x101, true, true},
      {"finished", 1.0f, 0x101, true, false},
      {"past the end", 1.5f, 0x101, true, false},
      {"disabled", 0.5f, 0x100, true, false},
      {"no element", 0.5f, 0x101, false, false},
  };
  for (const Case& c : cases) {
    ClearCalls();
    PutFloat(kSettings + 16, c.progress);
    // The state is written again in each round because an apply changes it.
    PutU32(kElement + 112, c.state);
    PutU32(kRecord + 128, c.element ? kElement : 0);
    // The nines mark an untouched position. An applied step at 0.5 replaces them with (2, 3, 4,
    // 1), the middle of the position pair.
    PutVec(kElement + 128, {9, 9, 9, 9});
    ctx().r3.u64 = kRecord;
    Run(&guest::ElementTransition_Update);
    // The answer is 0 whether or not the step was applied, so a caller cannot tell the cases apart
    // by it.
    EXPECT_EQ(ctx().r3.u32, 0u) << c.name;
    EXPECT_EQ(Calls().empty(), !c.applied) << c.name;
    EXPECT_EQ(GetVec(kElement + 128), c.applied ? (Vec{2, 3, 4, 1}) : (Vec{9, 9, 9, 9})) << c.name;
  }
}

TEST_F(TransitionsTest, SettingsReadTheFourCurvesAndTheProgress) {
  // The names stand in the order in which the settings are stored: position, size, rotation,
  // colour.
  constexpr uint32_t kNames[4] = {0x82029468u, 0x8202945Cu, 0x82029450u, 0x82029444u};
  constexpr uint32_t kProgressName = 0x82029430u;
  constexpr uint32_t kTexts = kData + 0xA00;
  // Position and rotation name a curve; size and colour name none.
  Stub(addr::Xml_GetAttributeString, [&](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = c.r4.u32 == kNames[0] ? kTexts : c.r4.u32 == kNames[2] ? kTexts + 16 : 0;
  });
  // The hash differs from the text's address, so the kind lookup below matches only if the routine
  // passes on the hash and not the text.
  Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 0x1000; });
  Stub(addr::Ease_KindFromHash, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kTexts + 0x1000 ? 3 : 0; });
  Stub(addr::XmlElement_FloatOrDefault, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 0.125; });
  // No expected value equals this pattern, so a channel without a curve must have its 0 written
  // and cannot just be skipped.
  for (uint32_t i = 0; i < 20; i += 4) PutU32(kSettings + i, 0xEEEEEEEEu);
  const auto snapshot = Snapshot();
  ctx().r3.u64 = kSettings;
  ctx().r4.u64 = kXml;
  Run(&guest::TransitionSettings_Read);
  // A missing attribute skips both the hash and the kind lookup, which is why the second and
  // fourth reads are followed at once by the next step.
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::Xml_GetAttributeString, addr::HashName, addr::Ease_KindFromHash,
                                   addr::Xml_GetAttributeString, addr::Xml_GetAttributeString, addr::HashName,
                                   addr::Ease_KindFromHash, addr::Xml_GetAttributeString,
                                   addr::XmlElement_FloatOrDefault}));
  uint32_t asked = 0;
  for (const auto& call : Calls()) {
    if (call.target == addr::Xml_GetAttributeString) {
      EXPECT_EQ(call.r3(), kXml);
      EXPECT_EQ(call.r4(), kNames[asked++]);
      EXPECT_EQ(call.r5(), 0u);
    }
  }
  EXPECT_EQ(Calls().back().r3(), kXml);
  EXPECT_EQ(Calls().back().r4(), kProgressName);
  EXPECT_EQ(Calls().back().f[0], 1.0);  // a screen that names no progress starts finished
  EXPECT_EQ(U32(kSettings + 0), 3u);
  EXPECT_EQ(U32(kSettings + 4), 0u);
  EXPECT_EQ(U32(kSettings + 8), 0u);  // a curve name not in the list is linear
  EXPECT_EQ(U32(kSettings + 12), 0u);
  EXPECT_EQ(Float(kSettings + 16), 0.125f);
  EXPECT_TRUE(Outside(snapshot, {{kSettings, 20}}).empty());
}

// The list box reads its four settings and its level through the same routine, at its own address: what it
// reads is the screen's settings, and its calls return to it.
TEST_F(TransitionsTest, TheListBoxsSettingsAreTheScreenSettingsReadAtTheirAddress) {
  constexpr uint32_t kListBoxSettings = kElement + 368, kTexts = kData + 0xA00;
  EXPECT_EQ(addr::XmlAttributeRecord_Read, addr::TransitionSettings_Read);
  Stub(addr::Xml_GetAttributeString, [&](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = c.r4.u32 == 0x8202945Cu ? kTexts : 0;  // only the size channel names a curve
  });
  Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x31D5B9B7u; });
  // Only the hash from the stub above leads to kind 4, so the expected 4 in the size setting
  // proves the whole chain from text to hash to kind.
  Stub(addr::Ease_KindFromHash, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 0x31D5B9B7u ? 4 : 0; });
  // Halving the incoming value makes the default visible: the routine has to pass 1.0 for the
  // level to come out as 0.5.
  Stub(addr::XmlElement_FloatOrDefault, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = c.f1.f64 / 2; });
  // Fills one word more than the 20 bytes that are read into. That sixth word must still be 1 at
  // the end, because it lies past the settings.
  for (uint32_t i = 0; i < 24; i += 4) PutU32(kListBoxSettings + i, 1);
  const auto snapshot = Snapshot();
  const uint64_t sp = ctx().r1.u64;
  CallWith(addr::XmlAttributeRecord_Read, {kListBoxSettings, kXml});
  EXPECT_EQ(ctx().r1.u64, sp);
  // Seven calls are four attribute reads, one hash and one kind lookup for the single named curve,
  // and the read of the level.
  ASSERT_EQ(Calls().size(), 7u);
  for (const auto& call : Calls()) EXPECT_EQ(call.lr, addr::TransitionSettings_Read + 4);
  EXPECT_EQ(U32(kListBoxSettings + 0), 0u);
  EXPECT_EQ(U32(kListBoxSettings + 4), 4u);
  EXPECT_EQ(U32(kListBoxSettings + 8), 0u);
  EXPECT_EQ(U32(kListBoxSettings + 12), 0u);
  EXPECT_EQ(Float(kListBoxSettings + 16), 0.5f) << "the level takes the read value, the unit constant by default";
  EXPECT_EQ(U32(kListBoxSettings + 20), 1u);
  const auto changes = Outside(snapshot, {{kListBoxSettings, 20}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// The chain starts at offset 128 of the container. Each element has its key at 20 and the next
// element's address at 360, with 0 at the end.
TEST_F(TransitionsTest, ChainSearchTestsEveryElementToTheLast) {
  constexpr uint32_t kContainer = kData + 0xC00;
  const uint32_t e[3] = {kData + 0x1000, kData + 0x1200, kData + 0x1400};
  PutU32(kContainer + 128, e[0]);
  for (uint32_t i = 0; i < 3; ++i) {
    PutU32(e[i] + 20, 10 + i);
    PutU32(e[i] + 360, i < 2 ? e[i + 1] : 0);
  }
  EXPECT_EQ(CallWith(addr::UIObject_FindInChainByKey, {kContainer, 10}), e[0]);
  EXPECT_EQ(CallWith(addr::UIObject_FindInChainByKey, {kContainer, 11}), e[1]);
  // The last element has no successor, so a loop that checked the next link before comparing the
  // key would miss it.
  EXPECT_EQ(CallWith(addr::UIObject_FindInChainByKey, {kContainer, 12}), e[2]);
  EXPECT_EQ(CallWith(addr::UIObject_FindInChainByKey, {kContainer, 13}), 0u);
  // Cuts the chain down to its first element, which must still be compared, while the elements
  // behind the cut can no longer be found.
  PutU32(e[0] + 360, 0);
  EXPECT_EQ(CallWith(addr::UIObject_FindInChainByKey, {kContainer, 10}), e[0]);
  EXPECT_EQ(CallWith(addr::UIObject_FindInChainByKey, {kContainer, 11}), 0u);
  // A key that is not in the chain is an ordinary result and logs nothing.
  EXPECT_TRUE(Calls().empty());

  Stub(addr::DebugLogPrintA);
  // An empty container is treated differently from a missing key: the answer is 0 as well, but one
  // message is printed.
  PutU32(kContainer + 128, 0);
  EXPECT_EQ(CallWith(addr::UIObject_FindInChainByKey, {kContainer, 10}), 0u);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::DebugLogPrintA});
  EXPECT_EQ(Calls()[0].r3(), 0x82029474u);
}

}  // namespace element_natives_transitions_test
