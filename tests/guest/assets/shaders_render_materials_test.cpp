// The global render materials 11 and 12: every value the constructors store (and the bytes they leave), the
// two identity texture transforms set after the stores, the destructors' texture releases from the last slot
// to the first and the base class's virtual table they leave, and the deleting destructors' free on bit 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/assets/shaders/render_material_records.h"
#include "tests/guest/assets/shaders_fixture.h"

namespace {

using namespace shaders_test;
namespace rm = guest::shaders::render_material;

// Runs the guest routines that build and tear down two render materials on one record in guest
// memory, then checks the bytes and the recorded calls they leave. A table drives the shared tests
// through both materials, while the fields that lie after the slots differ and get a test each.
// The destructors work on what a constructor left, so a construct call comes before each destruct
// call, and ClearCalls between them keeps the constructor's two transform calls out of the count.
constexpr uint32_t kRecord = 0x55000000u;
// Deliberately not 1 and 0: a constructor that stored a literal 1.0f instead of loading the
// constant from guest data would leave 1.0 where the tests want 1.25.
constexpr float kOne = 1.25f, kZero = -0.5f, kScalar12 = 0.75f;
constexpr uint8_t kFill = 0xEE;

// Slots below default_slots hold the common values that ExpectDefaultSlot checks; slots below
// owned_slots have their texture released by the destructor. Material 12 has 6 and 7 because its
// slot 6 starts with kind 3 and is checked separately, yet is still released.
struct MaterialCase {
  const char* name;
  uint32_t construct, destruct, deleting;
  uint32_t vtable;
  uint32_t default_slots, owned_slots;
  // An end offset, not a tally of stores: material 12 stops at 358 but leaves bytes 284 to 299
  // alone.
  uint32_t written;  // bytes the constructor may write
};

const MaterialCase kMaterials[] = {
    {"material 11", addr::RenderMaterial11_Construct, addr::RenderMaterial11_Destruct,
     addr::RenderMaterial11_DeletingDestruct, rm::kVtable11, 5, 5, 296},
    {"material 12", addr::RenderMaterial12_Construct, addr::RenderMaterial12_Destruct,
     addr::RenderMaterial12_DeletingDestruct, rm::kVtable12, 6, 7, 358},
};

class ShadersRenderMaterialsTest : public ShadersTest {
 protected:
  void SetUp() override {
    ShadersTest::SetUp();
    // In each pair the rm:: name is the guest address and the bare name is the value placed there.
    PutFloat(rm::kOne, kOne);
    PutFloat(rm::kZero, kZero);
    PutFloat(rm::kMaterial12Scalar, kScalar12);
  }
  void ExpectFloats(uint32_t at, uint32_t count, float v, const char* what) {
    for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(Float(at + 4 * i), v) << what << " float " << i;
  }
  // The zero texture word matters beyond construction: it is what makes a destructor pass over the
  // slot.
  void ExpectDefaultSlot(uint32_t k) {
    const uint32_t s = kRecord + rm::SlotAt(k);
    EXPECT_EQ(U32(s + rm::kSlotKind), 0u) << "slot " << k;
    EXPECT_EQ(U32(s + rm::kSlotTexture), 0u) << "slot " << k;
    EXPECT_EQ(U32(s + rm::kSlotFirst), 0u) << "slot " << k;
    EXPECT_EQ(U32(s + rm::kSlotSecond), 10u) << "slot " << k;
    ExpectFloats(s + rm::kSlotVector, 4, kOne, "slot vector");
  }
};

TEST_F(ShadersRenderMaterialsTest, ConstructorsStoreTheirValuesThenTheIdentityTransforms) {
  for (const MaterialCase& c : kMaterials) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    // The fill makes a stored zero distinguishable from a byte never written. It covers 512 bytes,
    // beyond the larger end offset of 358, and precedes the snapshot so that it does not count as
    // a change.
    PutBytes(kRecord, std::vector<uint8_t>(0x200, kFill));
    const auto before = Snapshot();
    EXPECT_EQ(Call(c.construct, {kRecord}), kRecord);
    EXPECT_EQ(U32(kRecord), c.vtable);
    EXPECT_EQ(U8(kRecord + rm::kFlagByte), 0u);
    for (uint32_t k = 0; k < c.default_slots; ++k) ExpectDefaultSlot(k);
    const auto transforms = CallsTo(addr::TextureTransform_SetIdentity);
    // Fatal on a mismatch, because the loop below indexes both entries.
    ASSERT_EQ(transforms.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(transforms[i].r3(), kRecord);
      EXPECT_EQ(transforms[i].r4(), i);
    }
    EXPECT_EQ(Calls().size(), 2u) << "nothing allocated, no base constructor";
    // The transform entries (+8 .. +71) are the platform layer's to write.
    EXPECT_EQ(Bytes(kRecord + 8, 64), std::vector<uint8_t>(64, kFill));
    // Besides the record, only the 0x1000 bytes below the stack top may change, which leaves room
    // for the routine's own frame.
    const auto changes = before.ChangesOutside({{kRecord, c.written}, {kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(ShadersRenderMaterialsTest, Material11FieldsAfterItsSlots) {
  PutBytes(kRecord, std::vector<uint8_t>(0x200, kFill));
  Call(addr::RenderMaterial11_Construct, {kRecord});
  // The three groups are contiguous and close the record: 232 + 32 = 264, 264 + 16 = 280, 280 + 16
  // = 296, the end offset given in the table.
  ExpectFloats(kRecord + 232, 8, kOne, "ps c31 and vs c249");
  ExpectFloats(kRecord + 264, 4, kZero, "ps c33");
  ExpectFloats(kRecord + 280, 4, kOne, "vs c250");
}

TEST_F(ShadersRenderMaterialsTest, Material12FieldsAfterItsSlots) {
  PutBytes(kRecord, std::vector<uint8_t>(0x200, kFill));
  Call(addr::RenderMaterial12_Construct, {kRecord});
  // Slot 6 differs from the default slots in its kind, 3 instead of 0, and in its vector, of which
  // only the first float is stored.
  EXPECT_EQ(U32(kRecord + 264), 3u) << "slot 6's kind";
  EXPECT_EQ(U32(kRecord + 268), 0u);
  EXPECT_EQ(U32(kRecord + 272), 0u);
  EXPECT_EQ(U32(kRecord + 276), 10u);
  EXPECT_EQ(Float(kRecord + 280), kOne);
  EXPECT_EQ(Bytes(kRecord + 284, 16), std::vector<uint8_t>(16, kFill)) << "left as the memory held them";
  ExpectFloats(kRecord + 300, 4, kOne, "ps c34");
  ExpectFloats(kRecord + 316, 8, kZero, "ps c35 and c36");
  EXPECT_EQ(U32(kRecord + 348), 0u);
  EXPECT_EQ(Float(kRecord + 352), kScalar12);
  EXPECT_EQ(U8(kRecord + 356), 0u);
  EXPECT_EQ(U8(kRecord + 357), 0u);
  // Byte 357 is the last one written, so the fill must survive from 358 on.
  EXPECT_EQ(U8(kRecord + 358), kFill);
}

TEST_F(ShadersRenderMaterialsTest, DestroyingAFreshMaterialReleasesNothing) {
  for (const MaterialCase& c : kMaterials) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    Call(c.construct, {kRecord});
    ClearCalls();
    const auto before = Snapshot();
    Call(c.destruct, {kRecord});
    EXPECT_TRUE(CallsTo(addr::Texture_FreeMemory).empty());
    EXPECT_EQ(U32(kRecord), rm::kBaseVtable);
    // Only the first word, the virtual table pointer, may differ: a destructor does not clear the
    // fields it has finished with.
    const auto changes = before.ChangesOutside({{kRecord, 4}, {kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(ShadersRenderMaterialsTest, DestructorsReleaseTheirSlotsTexturesLastSlotFirst) {
  for (const MaterialCase& c : kMaterials) {
    SCOPED_TRACE(c.name);
    Call(c.construct, {kRecord});
    // A texture header in every slot but slot 1, and one in the slot after the owned ones (not released).
    for (uint32_t k = 0; k <= c.owned_slots; ++k)
      PutU32(kRecord + rm::SlotAt(k) + rm::kSlotTexture, k == 1 ? 0 : 0x56000000u + 0x100 * k);
    // Drops the constructor's calls, so that what is recorded next belongs to the destructor
    // alone.
    ClearCalls();
    Call(c.destruct, {kRecord});
    std::vector<uint32_t> released;
    for (const auto& call : CallsTo(addr::Texture_FreeMemory)) released.push_back(call.r3());
    std::vector<uint32_t> want;
    // The decrement sits in the condition so that the unsigned index reaches 0 and stops. Material
    // 11 runs 4, 3, 2, 1, 0 and, with slot 1 empty, wants 0x56000400, 0x56000300, 0x56000200,
    // 0x56000000.
    for (uint32_t k = c.owned_slots; k-- > 0;)
      if (k != 1) want.push_back(0x56000000u + 0x100 * k);
    EXPECT_EQ(released, want);
    EXPECT_EQ(U32(kRecord + rm::SlotAt(0) + rm::kSlotTexture), 0x56000000u) << "the words stay";
    EXPECT_EQ(U32(kRecord), rm::kBaseVtable);
  }
}

TEST_F(ShadersRenderMaterialsTest, DeletingDestructorsFreeOnlyOnBitZero) {
  for (const MaterialCase& c : kMaterials) {
    for (const uint32_t flags : {0u, 1u, 2u, 3u}) {
      SCOPED_TRACE(testing::Message() << c.name << " flags " << flags);
      Call(c.construct, {kRecord});
      // One texture gives the destructor a visible call; without it the order of destruction and
      // free could not be seen.
      PutU32(kRecord + rm::SlotAt(0) + rm::kSlotTexture, 0x56000000u);
      ClearCalls();
      EXPECT_EQ(Call(c.deleting, {kRecord, flags}), kRecord);
      const auto targets = Targets();
      ASSERT_FALSE(targets.empty());
      EXPECT_EQ(targets[0], addr::Texture_FreeMemory) << "destructed first";
      EXPECT_EQ(U32(kRecord), rm::kBaseVtable);
      const auto frees = CallsTo(addr::Mem_DeleteObject);
      // Flags 2 must free nothing and flags 3 must free once, so bit 1 has no influence and the
      // test is not merely for a nonzero value.
      ASSERT_EQ(frees.size(), flags & 1u);
      if (!frees.empty()) {
        EXPECT_EQ(frees[0].r3(), kRecord);
        EXPECT_EQ(targets.back(), addr::Mem_DeleteObject);
      }
    }
  }
}

}  // namespace
