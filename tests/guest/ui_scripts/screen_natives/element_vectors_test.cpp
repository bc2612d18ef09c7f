// The natives on an element's position, scale, colour and rotation vectors.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

// Runs the natives that read and write an element's four-lane vectors, and checks the lanes
// together with the flag word. The element is plain guest memory: flags at byte 112, position at
// 128, scale at 144, colour at 160, rotation at 176. Integer arguments go in through RunWith and
// float arguments through Floats; results are read back from memory or from the context's
// registers. Changes to position, scale or rotation raise 0x18 in the flags, changes to colour
// raise 0x20. Snapshots taken before a call show what else it wrote.
constexpr uint32_t kElement = 0x4A000000u, kOther = 0x4A001000u, kSource = 0x4A002000u;
constexpr uint32_t kByteScale = 0x8200E1FCu;
// Bits 0 and 30 lie outside both 0x18 and 0x20, so a setter that assigned the flag word instead of
// or-ing into it would lose them.
constexpr uint32_t kUntouchedFlags = 0x40000001u;

class ElementVectorsTest : public ScreenNativesTest {
 protected:
  void SetUp() override {
    ScreenNativesTest::SetUp();
    // Lane values differ across the vectors: position holds 1 to 4, scale 11 to 14, colour 21 to
    // 24, rotation 31 to 34. A later 4.0, 14.0 or 34.0 is therefore a fourth lane left as it was
    // here.
    for (uint32_t v = 0; v < 4; ++v) {
      for (uint32_t lane = 0; lane < 4; ++lane) PutFloat(kElement + 128 + 16 * v + 4 * lane, float(10 * v + lane + 1));
    }
    PutU32(kElement + 112, kUntouchedFlags);
  }
  // Fills the float registers from f1 upwards. A test that calls RunWith again without refilling
  // them relies on the values still being there.
  void Floats(std::initializer_list<double> values) {
    int i = 1;
    for (const double v : values) ctx().fpr(i++).f64 = v;
  }
  // The vector is a byte offset into the element, not an index: Lane(144, 2) reads kElement + 152.
  float Lane(uint32_t vector, uint32_t lane) const { return Float(kElement + vector + 4 * lane); }
  uint32_t Flags() const { return U32(kElement + 112); }
};

struct LaneCase {
  const char* what;
  vela::PPCFunc* setter;
  vela::PPCFunc* getter;  // or null
  uint32_t vector, lane, bits;
};

TEST_F(ElementVectorsTest, SingleLaneSettersChangeTheirLaneAndTheChangeBits) {
  const LaneCase cases[] = {
      {"position x", guest::UIElement_SetPositionX, guest::UIElement_GetPositionX, 128, 0, 0x18},
      {"position y", guest::UIElement_SetPositionY, guest::UIElement_GetPositionY, 128, 1, 0x18},
      {"position z", guest::UIElement_SetPositionZ, guest::UIElement_GetPositionZ, 128, 2, 0x18},
      {"scale x", guest::UIElement_SetScaleX, nullptr, 144, 0, 0x18},
      {"scale y", guest::UIElement_SetScaleY, nullptr, 144, 1, 0x18},
      {"scale z", guest::UIElement_SetScaleZ, nullptr, 144, 2, 0x18},
      {"colour r", guest::UIElement_SetColorR, guest::UIElement_GetColorR, 160, 0, 0x20},
      {"colour g", guest::UIElement_SetColorG, guest::UIElement_GetColorG, 160, 1, 0x20},
      {"colour b", guest::UIElement_SetColorB, guest::UIElement_GetColorB, 160, 2, 0x20},
      {"colour a", guest::UIElement_SetColorA, guest::UIElement_GetColorA, 160, 3, 0x20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this reset, bits raised by the case before would hide a setter that raises none. It
    // comes before the snapshot so that it does not count as a change.
    PutU32(kElement + 112, kUntouchedFlags);
    const auto before = Snapshot();
    Floats({5.0});
    RunWith(c.setter, {kElement});
    EXPECT_EQ(Lane(c.vector, c.lane), 5.0f);
    EXPECT_EQ(Flags(), kUntouchedFlags | c.bits);
    EXPECT_TRUE(
        before
            .ChangesOutside(
                {{kStackTop - kStackSize, kStackSize}, {kElement + c.vector + 4 * c.lane, 4}, {kElement + 112, 4}})
            .empty())
        << "the other lanes keep their values";
    // The lane is planted directly, so the getter is tested apart from the setter. 0.375 is exact
    // in a single, which allows an exact comparison with the double in f1.
    if (c.getter != nullptr) {
      PutFloat(kElement + c.vector + 4 * c.lane, 0.375f);
      RunWith(c.getter, {kElement});
      EXPECT_EQ(ctx().f1.f64, 0.375);
    }
  }
}

TEST_F(ElementVectorsTest, WholeVectorsComeFromMemoryRoundedDownToSixteenBytes) {
  // The bit patterns of the singles 1, 2, 3 and 4.
  PutWords(kSource, {0x3F800000u, 0x40000000u, 0x40400000u, 0x40800000u});
  struct {
    vela::PPCFunc* fn;
    uint32_t vector, bits;
  } const cases[] = {
      {guest::UIElement_SetPositionFrom, 128, 0x18},
      {guest::UIElement_SetScaleFrom, 144, 0x18},
      {guest::UIElement_SetRotationFrom, 176, 0x18},
      {guest::UIElement_SetColorFrom, 160, 0x20},
  };
  for (const auto& c : cases) {
    PutU32(kElement + 112, 0);
    // The source 0x4A002007 loses its low four bits and becomes 0x4A002000, so the lanes read 1 to
    // 4 and not bytes from seven further on.
    RunWith(c.fn, {kElement, kSource + 7});
    for (uint32_t lane = 0; lane < 4; ++lane) EXPECT_EQ(Lane(c.vector, lane), float(lane + 1));
    EXPECT_EQ(Flags(), c.bits);
    const auto before = Snapshot();
    RunWith(c.fn, {kElement, 0});
    EXPECT_TRUE(WrittenBeyondStack(before).empty()) << "a null source changes nothing";
  }
  // One line for each of the four null sources; the calls with a real source logged nothing.
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 4u);

  RunWith(guest::UIElement_GetPositionAddress, {kOther});
  EXPECT_EQ(ctx().r3.u32, kOther + 128);
  RunWith(guest::UIElement_SetPositionFrom, {kOther, kElement + 128});
  for (uint32_t lane = 0; lane < 4; ++lane) EXPECT_EQ(Float(kOther + 128 + 4 * lane), Lane(128, lane));
}

TEST_F(ElementVectorsTest, FloatSettersAndAddersWorkOnThreeLanesOrFour) {
  // The 9.0 in f4 is bait: a setter of three lanes must ignore it, and only the colour setter
  // below takes it.
  Floats({0.5, -1.5, 2.5, 9.0});
  RunWith(guest::UIElement_SetPosition, {kElement});
  EXPECT_EQ((std::vector<float>{Lane(128, 0), Lane(128, 1), Lane(128, 2), Lane(128, 3)}),
            (std::vector<float>{0.5f, -1.5f, 2.5f, 4.0f}))
      << "the fourth lane is kept";
  EXPECT_EQ(Flags(), kUntouchedFlags | 0x18);
  RunWith(guest::UIElement_SetScale, {kElement});
  EXPECT_EQ(Lane(144, 2), 2.5f);
  RunWith(guest::UIElement_SetRotation, {kElement});
  EXPECT_EQ(Lane(176, 1), -1.5f);
  EXPECT_EQ(Lane(176, 3), 34.0f);
  RunWith(guest::UIElementNative_SetColor, {kElement});
  EXPECT_EQ(Lane(160, 3), 9.0f);
  EXPECT_EQ(Flags(), kUntouchedFlags | 0x38);

  // Cleared so that the 0x18 expected below can only come from the move itself.
  PutU32(kElement + 112, 0);
  Floats({0.0, 0.0, 0.0});
  RunWith(guest::UIElement_MovePosition, {kElement});
  EXPECT_EQ(Lane(128, 0), 0.5f) << "adding zeros changes no lane";
  EXPECT_EQ(Flags(), 0x18u) << "but still raises the bits";
  Floats({1.0, 1.0, 0.1});
  RunWith(guest::UIElement_MoveScale, {kElement});
  EXPECT_EQ(Lane(144, 0), 1.5f);
  // The sum is formed in double and rounded to a single once, when it is stored.
  EXPECT_EQ(Lane(144, 2), float(2.5 + 0.1));
  EXPECT_EQ(Lane(144, 3), 14.0f);
}

TEST_F(ElementVectorsTest, ColourBytesAreScaledBySingles) {
  PutFloat(kByteScale, 1.0f / 255.0f);
  RunWith(guest::UIElement_SetColorBytes, {kElement, 255, 128, 0, 255});
  const float k = 1.0f / 255.0f;
  EXPECT_EQ(Lane(160, 0), 255.0f * k);
  EXPECT_EQ(Lane(160, 1), 128.0f * k);
  EXPECT_EQ(Lane(160, 2), 0.0f);
  EXPECT_EQ(Lane(160, 3), 255.0f * k);
  EXPECT_EQ(Flags(), kUntouchedFlags | 0x20);
  // As unsigned the argument is 4294967295, which rounds to 4294967296 as a single; read as signed
  // it would be -1 and give a small negative lane.
  RunWith(guest::UIElement_SetColorBytes, {kElement, 0xFFFFFFFFu, 0, 0, 0});
  EXPECT_EQ(Lane(160, 0), float(4294967296.0 * double(k))) << "taken as unsigned";
}

TEST_F(ElementVectorsTest, ScalarVectorSettersFillTheOtherLanesWithTheGamesZero) {
  // The game's zero is read from its constant, here a value that shows where it went.
  PutFloat(sn::kZeroFloat, -0.25f);
  struct {
    const char* what;
    vela::PPCFunc* fn;
    uint32_t vector, bits;
  } const cases[] = {
      {"colour", guest::UIElement_SetScalarVector, 160, 0x20},
      {"position", guest::UIElement_SetScalarVector80, 128, 0x18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCalls();
    PutU32(kElement + 112, kUntouchedFlags);
    const auto before = Snapshot();
    Floats({0.1});
    RunWith(c.fn, {kElement});
    EXPECT_EQ((std::vector<float>{Lane(c.vector, 0), Lane(c.vector, 1), Lane(c.vector, 2), Lane(c.vector, 3)}),
              (std::vector<float>{float(0.1), -0.25f, -0.25f, -0.25f}));
    EXPECT_EQ(Flags(), kUntouchedFlags | c.bits);
    // The stack is not among the permitted ranges here, so on success these two setters may not
    // write even there.
    EXPECT_TRUE(before.ChangesOutside({{kElement + c.vector, 16}, {kElement + 112, 4}}).empty());
    EXPECT_TRUE(Calls().empty());

    ClearCalls();
    const auto untouched = Snapshot();
    RunWith(c.fn, {0});
    EXPECT_TRUE(WrittenBeyondStack(untouched).empty()) << "a missing element changes nothing";
    EXPECT_EQ(pugil::testing::Targets(Calls()), (std::vector<uint32_t>{addr::DebugLogPrintA}));
  }
}

}  // namespace
