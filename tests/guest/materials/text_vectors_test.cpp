// Three numbers of a screen-set text into a vector slot.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/materials/materials_support.h"

namespace text_vectors_test {

using namespace materials_test;

// Slot, format text and message text sit at fixed guest addresses; the short-parse message is
// recognised by its address in r3, not by its wording.
constexpr uint32_t kSlot = 0x44000000u, kVec3Format = 0x82025D80u, kMsgShort = 0x82025D4Cu;

class TextVectorsTest : public MaterialsTest {
 protected:
  void SetUp() override {
    MaterialsTest::SetUp();
    PutString(kVec3Format, "%f %f %f");
    Stub(addr::DebugLogPrintA);
    // The default cell is planted with -9 so that a component taken from it cannot be mistaken for
    // memory that was simply never written.
    PutFloat(mt::kZero, -9.0f);
  }
};

struct Vec3Case {
  const char* text;
  float x, y, z;
  bool logged;
};

TEST_F(TextVectorsTest, ThreeNumbersFillXYZAndMissingOnesTakeTheDefault) {
  const Vec3Case cases[] = {
      {"386 730 1.500000", 386.0f, 730.0f, 1.5f, false},
      {"1 2", 1.0f, 2.0f, -9.0f, true},
      {"", -9.0f, -9.0f, -9.0f, true},
      {"  -1e1\t2 3 4", -10.0f, 2.0f, 3.0f, false},
      {"x 1 2", -9.0f, -9.0f, -9.0f, true},
  };
  for (const Vec3Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClearCalls();
    // The fourth float is set again before each run and must still be 42 afterwards: the parser
    // replaces x, y and z but leaves w alone.
    PutFloat(kSlot + 12, 42.0f);
    RunGuest(addr::Text_ParseVec3, {Text(c.text), kSlot});
    ExpectVec(kSlot, {c.x, c.y, c.z, 42.0f});
    const auto logs = CallsTo(addr::DebugLogPrintA);
    ASSERT_EQ(logs.size(), c.logged ? 1u : 0u);
    if (c.logged) EXPECT_EQ(logs[0].r3(), kMsgShort);
    EXPECT_EQ(ctx().r1.u64, kStackTop);
  }
}

TEST_F(TextVectorsTest, AnUnalignedSlotWritesTheAlignedSixteenBytesHoldingIt) {
  PutFloat(kSlot + 16, 5.0f);
  const auto before = Snapshot();
  // The slot address is rounded down to sixteen bytes: 0x44000006 becomes 0x44000000, so nothing
  // lands at +6 and the float at +16 keeps its 5.
  RunGuest(addr::Text_ParseVec3, {Text("1 2 3"), kSlot + 6});
  ExpectVec(kSlot, {1.0f, 2.0f, 3.0f, 0.0f});
  EXPECT_FLOAT_EQ(Float(kSlot + 16), 5.0f);
  EXPECT_TRUE(before.ChangesOutside({{kSlot, 16}, {kTexts, 0x1000}, {kStackTop - 0x100, 0x100}}).empty());
}

}  // namespace text_vectors_test
