// The natives that rewrite the value of one key of a named animation's track.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

// Runs the key-setting natives on one animation of four tracks with three keys each, where slot 0
// holds position, 1 scale, 2 colour and 3 rotation. SetUp replaces the id lookup, the key count,
// the key access and the vector load with stubs over this layout. RunKey passes the id, index and
// optional vector in general registers and the floats from f1 up, and Value reads the four lanes
// of a key back. Keys start as 1, 2, 3, 4, so a lane that changed by mistake shows up.
constexpr uint32_t kAnimationId = 0xA11A11A1u, kAnimation = 0x44000000u;
constexpr uint32_t kTracks = 0x44001000u, kKeys = 0x44002000u, kVector = 0x44003000u;
constexpr int32_t kKeyCount = 3;
constexpr uint32_t kRotationFactor = 0x82023088u, kRotationFactorVector = 0x82023980u;
constexpr uint32_t kConstant = 0x8200DAF0u, kMask = 0x8200DBB0u;

// Key k of track slot s at kKeys + 0x400 * s + 0x40 * k.
uint32_t KeyAt(uint32_t slot, uint32_t k) { return kKeys + 0x400 * slot + 0x40 * k; }

class AnimKeysTest : public ScreenNativesTest {
 protected:
  void SetUp() override {
    ScreenNativesTest::SetUp();
    // One id is known; any other gets 0, as a failed lookup would.
    Stub(addr::UIScript_LookupOrWarnB,
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == kAnimationId ? kAnimation : 0; });
    for (uint32_t s = 0; s < 4; ++s) {
      PutU32(kAnimation + 8 + 4 * s, kTracks + 16 * s);
      for (uint32_t k = 0; k < uint32_t(kKeyCount); ++k) {
        for (uint32_t lane = 0; lane < 4; ++lane) PutFloat(KeyAt(s, k) + 16 + 4 * lane, float(lane + 1));
        // A nonzero mark, so that a native clearing this word can be seen.
        PutU32(KeyAt(s, k) + 36, 0x36363636u);
      }
    }
    Stub(addr::ScriptValue_ArrayCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kKeyCount; });
    // The track's address tells the slot, since tracks lie 16 bytes apart: kTracks + 0x20 is slot
    // 2.
    Stub(addr::ScriptValue_GetArrayEntry,
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = KeyAt((c.r3.u32 - kTracks) / 16, c.r4.u32); });
    // The destination is rounded down to 16 bytes, and the lanes are taken from +16 of the key.
    Stub(addr::ScriptValue_LoadVector, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t i = 0; i < 16; i += 4) vela::Store32(b, (c.r3.u32 & ~15u) + i, vela::Load32(b, c.r4.u32 + 16 + i));
    });
    PutFloat(sn::kZeroFloat, 0.0f);
    // The scalar and the vector factor differ on purpose: the results show that one-lane rotations
    // use 0.5 and whole rotations 2.0.
    PutFloat(kRotationFactor, 0.5f);
    PutFloat(kRotationFactorVector, 2.0f);
    PutWords(kConstant, {0x3F800000u, 0, 0, 0x3F800000u});  // (1, 0, 0, 1)
    PutWords(kMask, {0, 0, 0, 0xFFFFFFFFu});                // lane 3 from the constant
  }
  std::vector<float> Value(uint32_t slot, uint32_t k) const {
    std::vector<float> out;
    for (uint32_t lane = 0; lane < 4; ++lane) out.push_back(Float(KeyAt(slot, k) + 16 + 4 * lane));
    return out;
  }
  // A negative index is passed as its 32-bit pattern, so the native must read it back as signed.
  void RunKey(vela::PPCFunc* fn, int32_t index, std::initializer_list<double> floats, uint32_t vector = 0) {
    int f = 1;
    for (const double v : floats) ctx().fpr(f++).f64 = v;
    RunWith(fn, {kAnimationId, uint32_t(index), vector});
  }
};

// The slot and lane say where the value must land; stored is what 5.0 becomes there, 2.5 for
// rotation because of the 0.5 factor.
struct LaneCase {
  const char* what;
  vela::PPCFunc* fn;
  uint32_t slot, lane;
  float stored;
};

TEST_F(AnimKeysTest, OneLaneNativesChangeOnlyTheirLane) {
  const LaneCase cases[] = {
      {"position x", guest::AnimKey_SetPositionX, 0, 0, 5.0f},
      {"position y", guest::AnimKey_SetPositionY, 0, 1, 5.0f},
      {"position z", guest::AnimKey_SetPositionZ, 0, 2, 5.0f},
      {"scale x", guest::AnimKey_SetScaleX, 1, 0, 5.0f},
      {"scale y", guest::AnimKey_SetScaleY, 1, 1, 5.0f},
      {"scale z", guest::AnimKey_SetScaleZ, 1, 2, 5.0f},
      {"colour r", guest::AnimKey_SetColorR, 2, 0, 5.0f},
      {"colour g", guest::AnimKey_SetColorG, 2, 1, 5.0f},
      {"colour b", guest::AnimKey_SetColorB, 2, 2, 5.0f},
      {"colour a", guest::AnimKey_SetColorA, 2, 3, 5.0f},
      {"rotation x, scaled", guest::AnimKey_SetRotationX, 3, 0, 2.5f},
      {"rotation y, scaled", guest::AnimKey_SetRotationY, 3, 1, 2.5f},
      {"rotation z, scaled", guest::AnimKey_SetRotationZ, 3, 2, 2.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto before = Snapshot();
    RunKey(c.fn, 1, {5.0});
    std::vector<float> expected = {1, 2, 3, 4};
    expected[c.lane] = c.stored;
    EXPECT_EQ(Value(c.slot, 1), expected);
    EXPECT_EQ(U32(KeyAt(c.slot, 1) + 36), 0u) << "storing clears the key's word +36";
    // The 24 bytes allowed run from the first lane at +16 to the end of the word at +36.
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}, {KeyAt(c.slot, 1) + 16, 24}}).empty());
    // Put back, because the next case on this track expects the other lanes to be 1, 2, 3, 4
    // again.
    PutFloat(KeyAt(c.slot, 1) + 16 + 4 * c.lane, float(c.lane + 1));
  }
}

// With three keys, -1 becomes 2, 3 becomes 0, and -4 needs more than one step up: -4 + 3 = -1,
// then 2.
TEST_F(AnimKeysTest, IndexesWrapIntoTheTrack) {
  for (const auto& [index, k] :
       std::vector<std::pair<int32_t, uint32_t>>{{-1, 2}, {kKeyCount, 0}, {-kKeyCount - 1, 2}}) {
    RunKey(guest::AnimKey_SetPositionX, index, {9.0});
    EXPECT_EQ(Value(0, k)[0], 9.0f) << index;
    PutFloat(KeyAt(0, k) + 16, 1.0f);
  }
  const auto before = Snapshot();
  RunWith(guest::AnimKey_SetPositionX, {0x55u, 0});
  EXPECT_TRUE(WrittenBeyondStack(before).empty()) << "an id that names no animation changes nothing";
}

TEST_F(AnimKeysTest, ThreeAndFourLaneNativesReplaceTheValue) {
  RunKey(guest::AnimKey_SetScaleXYZ, 0, {2.0, 3.0, 4.0});
  EXPECT_EQ(Value(1, 0), (std::vector<float>{2, 3, 4, 0})) << "lane 3 is overwritten";
  RunKey(guest::AnimKey_SetPositionXYZ, 0, {-1.0, 0.5, 8.0});
  EXPECT_EQ(Value(0, 0), (std::vector<float>{-1, 0.5f, 8, 0}));
  RunKey(guest::AnimKey_SetColorRGBA, 0, {0.1, 0.2, 0.3, 0.4});
  EXPECT_EQ(Value(2, 0), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
  // The missing fourth input counts as 0. With factor 2 and constant (1, 0, 0, 1) the lanes are 1
  // * 2 + 1 = 3, 2 * 2 = 4, 3 * 2 = 6 and 0 * 2 + 1 = 1.
  RunKey(guest::AnimKey_SetRotationXYZ, 0, {1.0, 2.0, 3.0});
  EXPECT_EQ(Value(3, 0), (std::vector<float>{3, 4, 6, 1})) << "times lane 0 of the factor vector, plus the constant";
}

TEST_F(AnimKeysTest, VectorNativesTakeTheMaskedLanesFromTheConstant) {
  PutWords(kVector, {0x41000000u, 0x41100000u, 0x41200000u, 0x41300000u});  // (8, 9, 10, 11)
  // The unaligned address still reads the vector at kVector, as a PowerPC vector load drops the
  // low four address bits.
  RunKey(guest::AnimKey_SetPosition, 2, {}, kVector + 9);
  EXPECT_EQ(Value(0, 2), (std::vector<float>{8, 9, 10, 1}));
  RunKey(guest::AnimKey_SetScale, 2, {}, kVector);
  EXPECT_EQ(Value(1, 2), (std::vector<float>{8, 9, 10, 1}));
  RunKey(guest::AnimKey_SetRotation, 2, {}, kVector);
  // Lane 3 is first replaced by the constant's 1, then scaled and offset like the others: 1 * 2 +
  // 1 = 3. Lane 0 is 8 * 2 + 1 = 17.
  EXPECT_EQ(Value(3, 2), (std::vector<float>{17, 18, 20, 3}));
}

}  // namespace
