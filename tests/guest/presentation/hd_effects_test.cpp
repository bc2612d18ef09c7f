// The HD effects: the aspect scale, the coordinate conversion of the three entry points, the once-made name
// hashes and the mirrored name, the input gate, the position ring and its wrap, the element moves of an
// update, the scale of a new instance, and the vector helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "guest/presentation/hd_effects/routines.h"
#include "guest/presentation/quads/routines.h"
#include "tests/support/guest_fixture.h"

namespace hd_effects_test {
namespace {

namespace addr = guest::addr;

// The ring has 512 places of 16 bytes, indexed 0 to 511. Its index and kSlot lie just below it, so
// a ring write at a small negative index comes close to them.
constexpr uint32_t kRingIndex = 0x83BE5BF0u, kRing = 0x83BE5C00u, kHashFlags = 0x83BE7C14u;
// The mirrored hash, the plain hash and the flags are three words in a row, so a 12-byte window
// from kHashMirrored covers them all.
constexpr uint32_t kHashPlain = 0x83BE7C10u, kHashMirrored = 0x83BE7C0Cu, kTree = 0x847FAFB8u;
constexpr uint32_t kSlot = 0x83BE5BF4u, kWorkRam = 0x41000000u, kInstance = 0x42000000u;
constexpr uint32_t kNode0 = 0x42001000u, kNode2 = 0x42002000u, kDefinition = 0x42003000u;
constexpr uint32_t kEffectDefinition = 0x42004000u;
// HashName's stub gives a name's address with a mark, so the tests see which name was hashed.
constexpr uint32_t kKeyPlain = 0x4B000B0Cu, kKeyMirrored = 0x4B000AECu, kKeyOther = 0x4B001234u;

struct V4 {
  float x, y, z, w;
};

// The routines run on planted constants and one planted instance, while input, hashing and the
// scene tree are stubs. The lanes hold distinct marks such as 9, 7 and 5, so a test can tell where
// each float of a result came from.
class HdEffectsTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::presentation_quads);
    InstallTable(guest::routine_lists::presentation_hd_effects);
    // The whole 64-bit value is handed back, which lets a test set bits above the low byte.
    Stub(addr::Input_IsBlocked, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blocked_; });
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x4B000000u | (c.r3.u32 & 0xFFFFu); });
    Stub(addr::Float_Read, [](vela::PPCContext& c, uint8_t* b) { c.f1.f64 = vela::LoadFloat(b, c.r3.u32); });
    // This is the source of the 9 seen in the last lane of copied vectors. The fill vector is
    // loaded when the call comes, so planting it further down is early enough.
    Stub(addr::Vec_StoreVector, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t i = 0; i < 16; i += 4) vela::Store32(b, c.r3.u32 + i, vela::Load32(b, 0x8200DAF0u + i));
    });
    // The scene tree holds an effect under every key but kKeyOther; a new instance goes into the slot.
    Stub(addr::EffectSystem_SpawnByName, [this](vela::PPCContext& c, uint8_t* b) {
      // r5 only gives an address, so the vector is read while the call is running, before its
      // memory can be used for something else.
      passed_ = ReadVec(c.r5.u32);
      const bool known = c.r4.u32 != kKeyOther;
      // An unknown hash leaves the slot as it was, and a slot address of 0 means the caller wants
      // no instance back.
      if (known && c.r6.u32 != 0) vela::Store32(b, c.r6.u32, kInstance);
      c.r3.u64 = known ? 1 : 0;
    });
    Stub(addr::EffectSystem_CreateInstance, [this](vela::PPCContext& c, uint8_t*) {
      passed_ = ReadVec(c.r5.u32);
      // Success depends only on the definition being nonzero. Unlike the stub above, this one
      // never writes an instance through r6.
      c.r3.u64 = c.r4.u32 != 0 ? 1 : 0;
    });

    // The game's constants, as these tests choose them.
    PutFloat(0x82000A20u, 2.0f);   // widescreen scale
    PutFloat(0x82000A24u, 1.0f);   // scale otherwise
    PutFloat(0x82000AA0u, 0.0f);   // fill
    PutFloat(0x83A21A50u, 0.25f);  // widescreen y offset of a spawn
    PutFloat(0x83A21A54u, 0.75f);  // widescreen y offset of an update
    // From here on come the numbers of the pixel conversion, X = scale * (x + 0.5) / 64 - scale /
    // 2 and Y = (y + 0.5) / 32 - 4. With a scale of 1, x = -158 gives -2.4609375 - 0.5 =
    // -2.9609375.
    PutFloat(0x82000AE8u, 0.5f);
    PutFloat(0x82000AE4u, 64.0f);
    PutFloat(0x82000AE0u, 2.0f);
    PutFloat(0x82000ADCu, 32.0f);
    PutFloat(0x82000AD8u, 4.0f);
    // The descriptor entry point takes this off both coordinates first, so (100, 60) becomes
    // (98.5, 58.5).
    PutFloat(0x82000AD4u, 1.5f);
    // The default scale of a spawn is 1 and the default lanes further down are 3, so a stored
    // scale shows which of the two was used.
    PutVec(0x8200DB40u, {1, 1, 1, 1});      // default scale
    PutVec(0x8200DB10u, {-1, -1, -1, -1});  // mirrored scale lanes
    // A word of all ones selects its lane and a zero word keeps the old one. This mask therefore
    // limits a change to the first float.
    PutWords(0x8200DB80u, {0xFFFFFFFFu, 0, 0, 0});  // the horizontal lane
    PutWords(0x8200DBB0u, {0, 0, 0, 0xFFFFFFFFu});  // the lane the copies replace
    // The fourth bound is 0, yet vectors with a large fourth float still count as within the
    // bounds, so that lane must stay out of the comparison.
    PutVec(0x8200DAE0u, {0.5f, 0.5f, 0.5f, 0});     // bounds
    PutVec(0x8200DAF0u, {9, 9, 9, 9});              // fill vector
    PutVec(0x8200DB60u, {3, 3, 3, 3});              // default scale lanes
    // Permute control: lane 2 from the scalar's first float, the rest from the old vector.
    PutBytes(0x8200DAC0u, {0, 1, 2, 3, 4, 5, 6, 7, 0x10, 0x11, 0x12, 0x13, 12, 13, 14, 15});

    PutU16(0x83BE84D8u, 8);  // horizontal scroll: x less 264
    ctx().r1.u64 = kStackTop;
    // Updates find their vertical offset through register A5, at 0x36 into the work RAM. With 4
    // there, a y of 60 is placed as 56.
    arc().SetA(5, kWorkRam);
    PutU16(kWorkRam + 0x36, 4);  // vertical offset of updates

    // An instance of three elements, the second empty.
    PutU32(kInstance + 12, 3);
    PutWords(kInstance + 20, {kNode0, 0, kNode2});
    for (const uint32_t node : {kNode0, kNode2}) {
      PutU32(node + 92, kDefinition);
      // A node keeps its place at +16 and its scale at +48. The marks 7 and 5 show which lanes a
      // routine left alone.
      PutVec(node + 16, {7, 7, 7, 7});
      PutVec(node + 48, {5, 5, 5, 5});
    }
    // Only the first and third floats serve as the offset. The 100s would stand out at once if
    // another lane were added.
    PutVec(kDefinition + 64, {0.25f, 100, 0.5f, 100});  // the element's offset
  }

  void PutVec(uint32_t at, V4 v) {
    PutFloat(at, v.x);
    PutFloat(at + 4, v.y);
    PutFloat(at + 8, v.z);
    PutFloat(at + 12, v.w);
  }
  V4 ReadVec(uint32_t at) const { return {Float(at), Float(at + 4), Float(at + 8), Float(at + 12)}; }
  // EXPECT_FLOAT_EQ allows a few units in the last place, so the conversion's rounding does not
  // matter. A NaN on either side fails.
  static void ExpectVec(V4 got, V4 want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.z, want.z);
    EXPECT_FLOAT_EQ(got.w, want.w);
  }

  // The two floats use up the argument places of r4 and r5, so the facing flag arrives in r6,
  // followed by the hash and the horizontal offset.
  void Spawn(double x, double y, uint32_t facing, uint32_t hash, int32_t dx, uint32_t slot = kSlot) {
    ctx().r3.u64 = slot;
    ctx().r6.u64 = facing;
    ctx().r7.u64 = hash;
    ctx().r8.u64 = uint32_t(dx);
    ctx().f1.f64 = x;
    ctx().f2.f64 = y;
    CallGuest(addr::HdEffect_Spawn);
  }
  // Here the coordinates come first and use up r3 and r4, which puts the definition in r5.
  void SpawnFromDescriptor(double x, double y, uint32_t definition) {
    ctx().r5.u64 = definition;
    ctx().f1.f64 = x;
    ctx().f2.f64 = y;
    CallGuest(addr::HdEffect_SpawnFromDescriptor);
  }
  void Update(double x, double y, uint32_t facing, uint32_t instance) {
    ctx().r5.u64 = facing;
    ctx().r6.u64 = instance;
    ctx().f1.f64 = x;
    ctx().f2.f64 = y;
    CallGuest(addr::HdEffect_Update);
  }
  // Both words are needed, as the wide factor applies only with a positive option and a nonzero
  // screen byte. Nothing here sets them back, so a wide case has to come last within a test.
  void Widescreen() {
    PutU32(0x83E37F68u, 1);
    PutU8(0x83C1A828u, 1);
  }

  // Handed back by the input stub. It is 64 bits wide so that tests can check which bits of the
  // answer count.
  uint64_t blocked_ = 0;
  V4 passed_{};
};

// The option is compared as a signed number: -1 must give the plain scale, though as an unsigned
// word it would be large.
TEST_F(HdEffectsTest, TheAspectScaleIsTheWideFactorOnlyForAPositiveOptionOnAWideScreen) {
  const struct {
    int32_t option;
    uint8_t wide;
    double scale;
  } cases[] = {{1, 1, 2.0}, {5, 1, 2.0}, {0, 1, 1.0}, {-1, 1, 1.0}, {1, 0, 1.0}, {0, 0, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "option " << c.option << ", wide " << int(c.wide));
    PutU32(0x83E37F68u, uint32_t(c.option));
    PutU8(0x83C1A828u, c.wide);
    // A leftover value that matches neither scale, so a routine that fails to set its result is
    // caught.
    ctx().f1.f64 = -7;
    CallGuest(addr::HdEffect_AspectScale);
    EXPECT_DOUBLE_EQ(ctx().f1.f64, c.scale);
  }
}

TEST_F(HdEffectsTest, ASpawnPlacesTheEffectFromArcadePixelsAndScalesItsElements) {
  // x = 100 +/- 6 less 264; X = (x + 0.5) / 64 - 1 / 2; Y = (60 + 0.5) / 32 - 4.
  const struct {
    const char* what;
    uint32_t facing;
    float scene_x;
    float scale_x;
  } cases[] = {
      {"facing flag set: offset added, default scale", 1, -2.9609375f, 1.0f},
      {"facing flag 0: offset subtracted, scale mirrored", 0, -3.1484375f, -1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU32(kSlot, 0);
    PutU32(kRingIndex, 3);
    ClearCalls();
    // kKeyOther + 1 is known to the stubbed tree and is neither the plain nor the mirrored name,
    // so the hash must arrive unchanged.
    Spawn(100, 60, c.facing, kKeyOther + 1, 6);
    const auto creates = CallsTo(addr::EffectSystem_SpawnByName);
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].r3(), kTree);
    EXPECT_EQ(creates[0].r4(), kKeyOther + 1);
    EXPECT_EQ(creates[0].r6(), kSlot);
    // Ring slot 3 holds the place (its fourth float is not defined).
    const V4 ring = ReadVec(kRing + 16 * 3);
    // The ring's fourth float is swapped for 0 before comparing. With the facing flag at 0, x =
    // 100 - 6 - 264 = -170, which gives -169.5 / 64 - 0.5 = -3.1484375.
    ExpectVec({ring.x, ring.y, ring.z, 0}, {c.scene_x, -2.109375f, 0, 0});
    // The scene tree gets a copy whose last lane comes from the fill vector.
    ExpectVec(passed_, {c.scene_x, -2.109375f, 0, 9});
    EXPECT_EQ(U32(kSlot), kInstance);
    EXPECT_EQ(U32(kRingIndex), 4u);
    // Mirroring negates only the first lane, chosen by the horizontal mask, and the last lane is 9
    // because the scale goes through a masked copy. The empty second element is passed over.
    for (const uint32_t node : {kNode0, kNode2}) ExpectVec(ReadVec(node + 48), {c.scale_x, 1, 1, 9});
  }
}

TEST_F(HdEffectsTest, AWideScreenScalesXAndMovesYByTheSpawnOffset) {
  Widescreen();
  Spawn(100, 60, 1, kKeyOther + 1, 6);
  // X = 2 * (-157.5 / 64) - 2 / 2; Y = -2.109375 + 0.25.
  ExpectVec(passed_, {-5.921875f, -1.859375f, 0, 9});
}

// The facing flag matters for the plain name only: set, it swaps in the mirrored hash, while a
// different hash goes through as it is.
TEST_F(HdEffectsTest, TheNameHashesAreMadeOnceAndTheFacingFlagPicksTheMirroredName) {
  const struct {
    const char* what;
    uint32_t hash, facing, created;
  } cases[] = {
      {"plain name, facing flag set", kKeyPlain, 1, kKeyMirrored},
      {"plain name, facing flag 0", kKeyPlain, 0, kKeyPlain},
      {"another name, facing flag set", kKeyOther + 2, 1, kKeyOther + 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU32(kSlot, 0);
    ClearCalls();
    Spawn(0, 0, c.facing, c.hash, 0);
    ASSERT_EQ(CallsTo(addr::EffectSystem_SpawnByName).size(), 1u);
    EXPECT_EQ(CallsTo(addr::EffectSystem_SpawnByName)[0].r4(), c.created);
  }
  // Hashed on the first spawn only.
  EXPECT_EQ(U32(kHashFlags), 3u);
  EXPECT_EQ(U32(kHashPlain), kKeyPlain);
  EXPECT_EQ(U32(kHashMirrored), kKeyMirrored);
  // The calls were last cleared before the third spawn, so this speaks for that spawn, which found
  // both flags already set.
  EXPECT_TRUE(CallsTo(addr::HashName).empty());
}

TEST_F(HdEffectsTest, AHashAlreadyMadeIsNotMadeAgain) {
  PutU32(kHashFlags, 1);
  // The planted value differs from what the stub would return. The spawn can only match it, and so
  // switch to the mirrored name, if the stored hash is used.
  PutU32(kHashPlain, 0x1111u);
  Spawn(0, 0, 1, 0x1111u, 0);
  const auto hashes = CallsTo(addr::HashName);
  ASSERT_EQ(hashes.size(), 1u);
  EXPECT_EQ(hashes[0].r3(), 0x82000AECu);
  EXPECT_EQ(CallsTo(addr::EffectSystem_SpawnByName)[0].r4(), kKeyMirrored);
}

TEST_F(HdEffectsTest, ABlockedSpawnEmptiesTheSlotAndCreatesNothing) {
  blocked_ = 0x100;  // only the byte counts
  PutU32(kRingIndex, 7);
  // With 0x100 the low byte is 0, so this spawn goes through and moves the ring from 7 to 8. It
  // also makes the hashes, which keeps them out of the snapshot taken later.
  Spawn(100, 60, 1, kKeyOther + 1, 6);
  EXPECT_EQ(CallsTo(addr::EffectSystem_SpawnByName).size(), 1u);
  ClearCalls();
  PutU32(kSlot, 0);
  blocked_ = 1;
  // A stale value in the slot shows that a blocked spawn clears it rather than leaving it alone.
  PutU32(kSlot, 0xDEADu);
  const auto snapshot = Snapshot();
  Spawn(100, 60, 1, kKeyOther + 1, 6);
  EXPECT_TRUE(CallsTo(addr::EffectSystem_SpawnByName).empty());
  EXPECT_EQ(U32(kSlot), 0u);
  EXPECT_EQ(U32(kRingIndex), 8u);
  const auto changes = snapshot.ChangesOutside({{kSlot, 4}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(HdEffectsTest, TheHashesAreMadeEvenWhileInputIsBlocked) {
  blocked_ = 1;
  Spawn(0, 0, 1, kKeyPlain, 0);
  // The hashes are made ahead of the input test, so moving that test to the top of the routine
  // would break this.
  EXPECT_EQ(U32(kHashFlags), 3u);
  EXPECT_EQ(CallsTo(addr::HashName).size(), 2u);
}

TEST_F(HdEffectsTest, TheRingMovesOnOnlyAfterASpawnThatCreated) {
  // The stepped index becomes 0 when it falls outside 0 to 511: 511 gives 512, 600 gives 601 and
  // -3 gives -2, and all three end at 0.
  const struct {
    const char* what;
    int32_t index;
    uint32_t hash;
    uint32_t used_slot, index_after, slot_after;
  } cases[] = {
      {"created at 511 wraps to 0", 511, kKeyOther + 1, 511, 0, kInstance},
      {"not created keeps the index", 20, kKeyOther, 20, 20, 0},
      // An index outside the ring names the memory it points to, as the game does; the step after wraps to 0.
      {"an index past the ring", 600, kKeyOther + 1, 600, 0, kInstance},
      {"a negative index", -3, kKeyOther + 1, uint32_t(-3), 0, kInstance},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutU32(kSlot, 0);
    PutU32(kRingIndex, uint32_t(c.index));
    ClearCalls();
    Spawn(0, 0, 1, c.hash, 0);
    ASSERT_EQ(CallsTo(addr::EffectSystem_SpawnByName).size(), 1u);
    // (0, 0) less the scroll is X = -263.5 / 64 - 1 / 2, Y = 0.5 / 32 - 4.
    EXPECT_FLOAT_EQ(Float(kRing + 16 * c.used_slot), -4.6171875f);
    EXPECT_FLOAT_EQ(Float(kRing + 16 * c.used_slot + 4), -3.984375f);
    EXPECT_EQ(U32(kRingIndex), c.index_after);
    EXPECT_EQ(U32(kSlot), c.slot_after);
  }
}

TEST_F(HdEffectsTest, ASpawnWritesOnlyItsSlotRingHashesAndTheNewElementsScale) {
  PutU32(kRingIndex, 2);
  const auto snapshot = Snapshot();
  Spawn(100, 60, 0, kKeyOther + 1, 6);
  // The windows are exact: kRing + 32 is place 2 alone, and of each element only the 16 bytes of
  // scale may change, not its place.
  const auto changes = snapshot.ChangesOutside({{kSlot, 4},
                                                {kRingIndex, 4},
                                                {kRing + 32, 16},
                                                {kHashMirrored, 12},
                                                {kNode0 + 48, 16},
                                                {kNode2 + 48, 16},
                                                {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(HdEffectsTest, ADescriptorEffectIsPlacedWithoutScrollAndAlwaysMovesTheRing) {
  PutU32(kRingIndex, 511);
  const auto snapshot = Snapshot();
  // The vertical value goes into the third lane here, not the second, and with the opposite sign.
  // The remaining two lanes hold the fill vector's 9.
  SpawnFromDescriptor(100, 60, kEffectDefinition);
  // x = 98.5, y = 58.5: X = 99 / 64 - 1 / 2, Y' = 4 - 59 / 32.
  const auto creates = CallsTo(addr::EffectSystem_CreateInstance);
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_EQ(creates[0].r3(), kTree);
  EXPECT_EQ(creates[0].r4(), kEffectDefinition);
  // No slot address is passed on, so the caller gets no instance to update later.
  EXPECT_EQ(creates[0].r6(), 0u);
  ExpectVec(ReadVec(kRing + 16 * 511), {1.046875f, 9, 2.15625f, 9});
  ExpectVec(passed_, {1.046875f, 9, 2.15625f, 9});
  EXPECT_EQ(U32(kRingIndex), 0u);
  const auto changes =
      snapshot.ChangesOutside({{kRingIndex, 4}, {kRing + 16 * 511, 16}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);

  // Nothing created still uses up the ring slot.
  SpawnFromDescriptor(100, 60, 0);
  // A spawn by name would have kept its index after such a failure. This entry point moves on
  // whatever the result, here from 0 to 1.
  EXPECT_EQ(U32(kRingIndex), 1u);
}

// No window besides the stack is allowed, so a blocked call must return before it writes its place
// to the ring or steps the index.
TEST_F(HdEffectsTest, ABlockedDescriptorEffectDoesNothing) {
  blocked_ = 1;
  PutU32(kRingIndex, 5);
  const auto snapshot = Snapshot();
  SpawnFromDescriptor(100, 60, kEffectDefinition);
  EXPECT_TRUE(CallsTo(addr::EffectSystem_CreateInstance).empty());
  const auto changes = snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(HdEffectsTest, AnUpdateMovesEveryElementByItsOffset) {
  // y = 60 - 4, x = 100 - 264: X = -163.5 / 64 - 1 / 2, Y = 56.5 / 32 - 4; the offset is (0.25, _, 0.5).
  const struct {
    const char* what;
    uint32_t facing;
    bool wide;
    float x, y;
  } cases[] = {
      {"facing flag set adds the offset", 1, false, -2.8046875f, -1.734375f},
      {"facing flag 0 subtracts it", 0, false, -3.3046875f, -1.734375f},
      {"wide screen: scale 2 and the update's y offset", 1, true, -5.859375f, -0.984375f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The wide case gives 2 * -2.5546875 - 1 + 0.25 = -5.859375 and -2.234375 + 0.75 + 0.5 =
    // -0.984375.
    if (c.wide) Widescreen();
    blocked_ = 1;  // updates run while input is held
    const auto snapshot = Snapshot();
    Update(100, 60, c.facing, kInstance);
    // Places are set afresh, not added to, since the same nodes go through all three cases. The
    // second and fourth lanes keep their 7.
    for (const uint32_t node : {kNode0, kNode2}) ExpectVec(ReadVec(node + 16), {c.x, 7, c.y, 7});
    EXPECT_TRUE(CallsTo(addr::Input_IsBlocked).empty());
    const auto changes =
        snapshot.ChangesOutside({{kNode0 + 16, 16}, {kNode2 + 16, 16}, {kStackTop - kStackSize, kStackSize}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(HdEffectsTest, AnUpdateOfNoInstanceDoesNothing) {
  const auto snapshot = Snapshot();
  Update(100, 60, 1, 0);
  const auto changes = snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  // The float reader is not called either, so the null instance is turned away before the element
  // offsets are fetched.
  EXPECT_TRUE(CallsTo(addr::Float_Read).empty());
}

TEST_F(HdEffectsTest, AScaleWithinTheBoundsIsReplacedByTheDefault) {
  // A replaced scale takes its first three lanes from the default and its last from the fill
  // vector. A scale outside the bounds is stored whole, with its own fourth float.
  const struct {
    const char* what;
    V4 scale, stored;
  } cases[] = {
      {"within the bounds, whatever the fourth float", {0.5f, -0.5f, 0, 100}, {3, 3, 3, 9}},
      {"x past its bound", {0.6f, 0, 0, 100}, {0.6f, 0, 0, 100}},
      {"z below its bound", {0, 0, -0.75f, 1}, {0, 0, -0.75f, 1}},
  };
  constexpr uint32_t kScale = 0x43000000u;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutVec(kScale, c.scale);
    ctx().r3.u64 = kInstance;
    ctx().r4.u64 = kScale;
    CallGuest(addr::SceneInstance_SetScale);
    for (const uint32_t node : {kNode0, kNode2}) ExpectVec(ReadVec(node + 48), c.stored);
  }
}

TEST_F(HdEffectsTest, InBoundsTakesTheFirstThreeFloatsWithTheBoundsIncluded) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One lane outside is enough to fail, and a value equal to plus or minus its bound still passes.
  // A NaN compares false and so counts as out of bounds.
  const struct {
    V4 v;
    uint32_t in;
  } cases[] = {
      {{0.5f, 0.5f, 0.5f, 1000}, 1}, {{-0.5f, -0.5f, -0.5f, 0}, 1}, {{0.5f, 0.51f, 0, 0}, 0},
      {{0, 0, -0.51f, 0}, 0},        {{nan, 0, 0, 0}, 0},
  };
  constexpr uint32_t kV = 0x43000000u;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v.x << ", " << c.v.y << ", " << c.v.z);
    PutVec(kV, c.v);
    ctx().r3.u64 = kV + 4;  // the low four bits of a vector's address play no part
    CallGuest(addr::Vec3_InBounds);
    EXPECT_EQ(ctx().r3.u32, c.in);
  }
}

TEST_F(HdEffectsTest, TheLaneHelpersReplaceOnlyTheirLanes) {
  constexpr uint32_t kV = 0x43000000u;
  PutVec(kV, {1, 2, 3, 4});
  // The address is rounded down to 16 bytes, so kV + 8 still names the vector at kV and the scalar
  // lands in its first lane, not its third.
  ctx().r3.u64 = kV + 8;
  ctx().f1.f64 = 6.5;
  CallGuest(addr::Vec4_SetMaskedScalar);
  ExpectVec(ReadVec(kV), {6.5f, 2, 3, 4});
  ctx().r3.u64 = kV;
  ctx().f1.f64 = -1.25;
  // With the control bytes from SetUp the scalar replaces the third lane alone, and the 6.5
  // written by the previous helper has to survive.
  CallGuest(addr::Vec4_PermuteScalar);
  ExpectVec(ReadVec(kV), {6.5f, 2, -1.25f, 4});
  ctx().r3.u64 = kV;
  // This reads back the lane that the permute helper has just written, so the two must agree on
  // which lane is z.
  CallGuest(addr::Vec3_GetZ);
  EXPECT_DOUBLE_EQ(ctx().f1.f64, -1.25);
}

TEST_F(HdEffectsTest, PermuteControlBytesPickFromTheOldVectorOrTheScalar) {
  constexpr uint32_t kV = 0x43000000u;
  // Reverse the old vector's words, and take the scalar's fill words into the last lane.
  PutBytes(0x8200DAC0u, {12, 13, 14, 15, 8, 9, 10, 11, 4, 5, 6, 7, 0x14, 0x15, 0x16, 0x17});
  // Control bytes 0 to 15 pick from the old vector and 16 to 31 from the scalar's. 0x14 to 0x17
  // name the scalar vector's second word, filled from this constant, hence the 8 in the last lane.
  PutFloat(0x82000AA0u, 8.0f);
  PutVec(kV, {1, 2, 3, 4});
  ctx().r3.u64 = kV;
  ctx().f1.f64 = 5;
  CallGuest(addr::Vec4_PermuteScalar);
  ExpectVec(ReadVec(kV), {4, 3, 2, 8});
}

TEST_F(HdEffectsTest, TheCreationWrappersHandOnAMaskedCopyAndTheResult) {
  constexpr uint32_t kV = 0x43000000u;
  const struct {
    const char* what;
    uint32_t wrapper, key, created, result;
  } cases[] = {
      {"from a definition", addr::SceneTree_CreateFromDefAt, kEffectDefinition, addr::EffectSystem_CreateInstance, 1},
      {"by a hash the tree does not hold", addr::SceneTree_CreateByHashAt, kKeyOther, addr::EffectSystem_SpawnByName,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCalls();
    PutVec(kV, {1, 2, 3, 4});
    ctx().r3.u64 = kTree;
    ctx().r4.u64 = c.key;
    ctx().r5.u64 = kV;
    // The slot address has to reach the scene tree untouched. The wrapper's own result is simply
    // the tree's answer, 1 or 0.
    ctx().r6.u64 = kSlot;
    CallGuest(c.wrapper);
    EXPECT_EQ(ctx().r3.u32, c.result);
    const auto creates = CallsTo(c.created);
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].r3(), kTree);
    EXPECT_EQ(creates[0].r4(), c.key);
    EXPECT_EQ(creates[0].r6(), kSlot);
    ExpectVec(passed_, {1, 2, 3, 9});
    // The caller's vector keeps its 4, so the last lane is replaced in a copy and not in place.
    ExpectVec(ReadVec(kV), {1, 2, 3, 4});
  }
}

TEST_F(HdEffectsTest, TheScaleWrapperHandsOnAMaskedCopy) {
  constexpr uint32_t kV = 0x43000000u;
  PutVec(kV, {1, 2, 3, 4});
  ctx().r3.u64 = kInstance;
  ctx().r4.u64 = kV;
  CallGuest(addr::SceneInstance_SetScaleVec);
  // All three floats lie outside the 0.5 bounds, so the vector is stored and the default stays out
  // of it. A smaller one would come back as 3, 3, 3.
  for (const uint32_t node : {kNode0, kNode2}) ExpectVec(ReadVec(node + 48), {1, 2, 3, 9});
  ExpectVec(ReadVec(kV), {1, 2, 3, 4});
}

}  // namespace
}  // namespace hd_effects_test
