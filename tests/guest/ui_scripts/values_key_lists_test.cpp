// Key lists and key accessors on synthetic memory: the element read through the dynamic array's capacity
// check, the key's time and cue word, and the linear blend that extrapolates beyond the segment.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/ui_scripts/values/routines.h"
#include "tests/support/guest_fixture.h"

namespace values_key_lists_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

// Exercises the array lookup, the two key setters and the linear blend on hand-laid memory. The
// lookup goes from the list through its word at 4 to a dynamic array header, whose element read is
// stubbed, while the setters and the blend work directly on key and vector addresses. Results are
// read back from guest memory, and snapshots show that nothing else was written.
constexpr uint32_t kList = 0x40000000u;
constexpr uint32_t kArray = 0x40001000u;
constexpr uint32_t kData = 0x40002000u;
constexpr uint32_t kKey = 0x40003000u;
constexpr uint32_t kA = 0x40004000u;
constexpr uint32_t kB = 0x40004010u;
constexpr uint32_t kOut = 0x40005000u;
constexpr uint32_t kSecond = 0x40005010u;

class KeyListsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_values);
    // The dynamic array's element read: bounded by the capacity, not the count.
    Stub(guest::addr::DynArray_At, [](vela::PPCContext& c, uint8_t* m) {
      // The index is tested as signed first, so 0xFFFFFFFF is -1 and yields address 0.
      const int32_t i = int32_t(c.r4.u32);
      const bool inside = i >= 0 && uint32_t(i) < vela::Load32(m, c.r3.u32 + 4);
      c.r3.u64 = inside ? vela::Load32(m, c.r3.u32 + 12) + 4 * uint32_t(i) : 0;
    });
    PutU32(kList + 4, kArray);
    // The count of 2 lies below the capacity of 4, which leaves two spare slots that the stub
    // still accepts.
    PutU32(kArray, 2);
    PutU32(kArray + 4, 4);
    PutU32(kArray + 8, 4);
    PutU32(kArray + 12, kData);
    PutU32(kData, 0xAAAA);
    PutU32(kData + 4, 0xBBBB);
  }
  uint32_t Entry(uint32_t index) { return CallWith(guest::addr::ScriptValue_GetArrayEntry, {kList, index}); }
};

TEST_F(KeyListsTest, EntriesInsideTheCapacityAndZeroOutside) {
  EXPECT_EQ(Entry(0), 0xAAAAu);
  EXPECT_EQ(Entry(1), 0xBBBBu);  // count - 1
  EXPECT_EQ(Entry(2), 0u);       // a spare slot, zero-filled
  // The stub gives address 0 for -1, and likewise for 4, the first index past the capacity; the
  // routine must turn that into the value 0.
  EXPECT_EQ(Entry(0xFFFFFFFFu), 0u);
  EXPECT_EQ(Entry(4), 0u);
  PutU32(kList + 4, 0);
  ClearCalls();
  EXPECT_EQ(Entry(0), 0u);
  // A list without an array must be caught before the element read, which would otherwise take its
  // header from address 0.
  EXPECT_TRUE(Calls().empty());
}

TEST_F(KeyListsTest, SetTimeRoundsToSingle) {
  ctx().f1.f64 = 0.1;
  EXPECT_EQ(CallWith(guest::addr::TrackKey_SetTime, {kKey}), 0u);
  // The time arrives as a double and is kept as a single in the key's first word, so the
  // comparison is with 0.1f and not 0.1.
  EXPECT_EQ(Float(kKey), 0.1f);
}

TEST_F(KeyListsTest, SetWordValueMakesACueKey) {
  const auto before = Snapshot();
  EXPECT_EQ(CallWith(guest::addr::TrackKey_SetWordValue, {kKey, 0xC0FFEE}), 0u);
  EXPECT_EQ(U32(kKey + 16), 0xC0FFEEu);
  // Storing the word also sets the key's type word at 36 to 3; the snapshot shows that these two
  // words are the only ones changed.
  EXPECT_EQ(U32(kKey + 36), 3u);
  const auto changes = before.ChangesOutside({{kKey + 16, 4}, {kKey + 36, 4}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(KeyListsTest, LinearBlendAtTheEndsHalfwayAndBeyond) {
  for (uint32_t lane = 0; lane < 4; ++lane) {
    PutFloat(kA + 4 * lane, 0.0f);
    PutFloat(kB + 4 * lane, 10.0f * float(lane + 1));
  }
  struct Case {
    double u;
    float scale;
  };
  // The factor is not clamped: at 1.5 the lanes, running from 0 to 10, 20, 30 and 40, give 15, 30,
  // 45 and 60.
  for (const Case c : {Case{0.0, 0.0f}, Case{0.5, 0.5f}, Case{1.0, 1.0f}, Case{1.5, 1.5f}}) {
    ctx().f1.f64 = c.u;
    EXPECT_EQ(CallWith(guest::addr::TrackKey_BlendCurve0, {kOut, 0, kA, kB, 0, kSecond}), kOut);
    for (uint32_t lane = 0; lane < 4; ++lane) {
      EXPECT_EQ(Float(kOut + 4 * lane), 10.0f * float(lane + 1) * c.scale) << c.u;
      EXPECT_EQ(Float(kSecond + 4 * lane), 10.0f * float(lane + 1) * c.scale) << c.u;
    }
  }
  // a's value exactly at u = 0, without a second destination.
  for (uint32_t lane = 0; lane < 4; ++lane) PutFloat(kA + 4 * lane, 0.3f);
  const auto before = Snapshot();
  ctx().f1.f64 = 0.0;
  // The addresses are deliberately unaligned. Vector loads and stores drop the low four address
  // bits, so kOut + 4 acts as kOut and kA + 8 as kA. Without that rounding, the word at kOut + 12
  // would come from kA + 16, which is the start of kB and holds 10. The final 0 means there is no
  // second destination.
  CallWith(guest::addr::TrackKey_BlendCurve0, {kOut + 4, 0, kA + 8, kB, 0, 0});
  EXPECT_EQ(Float(kOut + 12), 0.3f);
  const auto changes = before.ChangesOutside({{kOut, 16}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

}  // namespace values_key_lists_test
