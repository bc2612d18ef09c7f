// Scene objects on synthetic memory: an attach node's world matrix from the object's scale, rotation and
// position, a name resolved to a bone before a node, and an object made to follow a leader through a claimed
// or a linked record. The cue natives and the flow program helpers are here as well.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/ui_scripts/element_natives_test_support.h"

namespace element_natives_scene_test {

using element_natives_test::ElementNativesTest;
using element_natives_test::kData;
using element_natives_test::kZeroVector;
using element_natives_test::Vec;
using pugil::testing::DescribeChanges;
using pugil::testing::Targets;
namespace addr = guest::addr;

constexpr uint32_t kObject = kData, kTransform = kData + 0x200, kClass = kData + 0x300;
// Attach nodes are records of 176 bytes placed one after another from this address.
constexpr uint32_t kNodes = kData + 0x1000;
constexpr uint32_t kPoseRoutine = 0x83900000u;

// The engine's affine product: rows 0 to 2 of a combine rows 0 to 2 of b; row 3 of a combines them and adds
// row 3 of b.
void Multiply(vela::PPCContext& c, uint8_t* m) {
  float a[16], b[16], out[16];
  // Both factors are copied before anything is stored, so the output may lie on top of either of
  // them.
  for (uint32_t i = 0; i < 16; ++i) a[i] = vela::LoadFloat(m, c.r4.u32 + 4 * i), b[i] = vela::LoadFloat(m, c.r5.u32 + 4 * i);
  for (uint32_t r = 0; r < 4; ++r) {
    for (uint32_t k = 0; k < 4; ++k) {
      float v = 0;
      // The sum stops at three terms, so the fourth column of a never counts. Row 3 gets its
      // translation from the addition below, as if that column held a 1.
      for (uint32_t j = 0; j < 3; ++j) v += a[4 * r + j] * b[4 * j + k];
      out[4 * r + k] = r == 3 ? v + b[12 + k] : v;
    }
  }
  for (uint32_t i = 0; i < 16; ++i) vela::StoreFloat(m, c.r3.u32 + 4 * i, out[i]);
}

// Lays out one object: its class pointer at offset 0, its transform pointer at 16 and its scale at
// 32. The rotation is the identity, so expected positions come down to scale times local position
// plus object position.
class SceneObjectsTest : public ElementNativesTest {
 protected:
  void SetUp() override {
    ElementNativesTest::SetUp();
    PutVec(0x8200DB40u, {1, 0, 0, 0});
    PutVec(0x8200DB50u, {0, 1, 0, 0});
    PutVec(0x8200DB60u, {0, 0, 1, 0});
    Stub(addr::Matrix44_Multiply, &Multiply);
    // The rotation of the identity quaternion.
    Stub(addr::Matrix44_FromQuaternion, [](vela::PPCContext& c, uint8_t* m) {
      // Indices 0, 5, 10 and 15 are the diagonal of a 4 by 4 matrix. The stub does not read the
      // quaternion, so it fits only while the transform holds the identity rotation. The output
      // address is in r4 here, unlike in the product above.
      for (uint32_t i = 0; i < 16; ++i) vela::StoreFloat(m, c.r4.u32 + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
    });
    PutU32(kObject, kClass);
    // The pose routine is reached through the class, as the word at offset 8 of what the object's
    // first word points to. Its answer of 0 means that there is no pose.
    PutU32(kClass + 8, kPoseRoutine);
    StubAnswer(kPoseRoutine, 0);
    PutU32(kObject + 16, kTransform);
    PutVec(kTransform, {10, 20, 30, 1});
    PutVec(kTransform + 16, {0, 0, 0, 1});
    PutVec(kObject + 32, {2, 3, 4, 0});
  }
  // Fills the local half of a node: the bone index at 4, with -1 for none, the identity axes from
  // 16 and the position at 64. The world matrix from 80 to 143 is the routine's output and is left
  // alone, as is the name at 0.
  void Node(uint32_t i, int32_t bone, const Vec& position) {
    const uint32_t n = kNodes + 176 * i;
    PutU32(n + 4, uint32_t(bone));
    const float unit[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (uint32_t k = 0; k < 12; ++k) PutFloat(n + 16 + 4 * k, unit[k]);
    PutVec(n + 64, position);
  }
};

TEST_F(SceneObjectsTest, ANodeFixedToTheObjectIsScaledRotatedAndPlaced) {
  // The node list is a small header inside the object, with the count at 200 and the array address
  // at 208. The routine takes the header in r3 and the object in r4.
  PutU32(kObject + 200, 2);
  PutU32(kObject + 208, kNodes);
  Node(0, -1, {7, 8, 9, 1});
  Node(1, 2, {0, 0, 0, 1});  // bound to a bone, but the object has no pose
  const auto snapshot = Snapshot();
  ctx().r3.u64 = kObject + 200;
  ctx().r4.u64 = kObject;
  Run(&guest::SceneObject_UpdateAttachNodes);
  // Row 3 of the world matrix lies at 80 + 48 = 128. The position gives 7 * 2 + 10 = 24, 8 * 3 +
  // 20 = 44 and 9 * 4 + 30 = 66.
  EXPECT_EQ(GetVec(kNodes + 128), (Vec{24, 44, 66, 1}));
  EXPECT_EQ(GetVec(kNodes + 80), (Vec{2, 0, 0, 0}));
  EXPECT_EQ(GetVec(kNodes + 96), (Vec{0, 3, 0, 0}));
  // Without a pose the bound node falls back to the object's own placement. Its local position is
  // the origin, so it lands exactly on the object's position.
  EXPECT_EQ(GetVec(kNodes + 176 + 128), (Vec{10, 20, 30, 1}));
  EXPECT_EQ(CallsTo(kPoseRoutine).size(), 1u);  // asked for the bound node only
  EXPECT_TRUE(Outside(snapshot, {{kNodes + 80, 64}, {kNodes + 176 + 80, 64}}).empty())
      << DescribeChanges(Outside(snapshot, {{kNodes + 80, 64}, {kNodes + 176 + 80, 64}}));
}

TEST_F(SceneObjectsTest, ANameResolvesToABoneBeforeAnAttachNode) {
  constexpr uint32_t kModel = kData + 0x3000, kSkeleton = kData + 0x4000, kRef = kData + 0x5000;
  // The model keeps its skeleton at 80, its node count at 60 and its node array at 68. The
  // skeleton has a byte count of bones at 1600 and their name hashes from 576.
  PutU32(kModel + 80, kSkeleton);
  PutU8(kSkeleton + 1600, 3);
  PutWords(kSkeleton + 576, {0x11, 0x22, 0x33});
  PutU32(kModel + 60, 2);
  PutU32(kModel + 68, kNodes);
  PutU32(kNodes, 0x44);
  // Node 1 gets the same hash as bone 1, so resolving 0x22 depends on which list is searched
  // first.
  PutU32(kNodes + 176, 0x22);
  const auto resolve = [&](uint32_t model, uint32_t hash) {
    // Presets the record so that each write shows: the low bits of the first halfword take the
    // kind, 1 for a bone and 2 for a node, and the byte at 2 takes the index.
    PutU16(kRef, 0xFFF0);
    PutU8(kRef + 2, 0xEE);
    ctx().r3.u64 = kRef, ctx().r4.u64 = model, ctx().r5.u64 = hash;
    Run(&guest::Model_ResolveNodeRef);
    return ctx().r3.u32;
  };
  EXPECT_EQ(resolve(kModel, 0x22), 1u);
  EXPECT_EQ(U16(kRef), 0xFFF1u);  // bone, the other bits kept
  EXPECT_EQ(U8(kRef + 2), 1u);
  EXPECT_EQ(resolve(kModel, 0x44), 1u);
  EXPECT_EQ(U16(kRef), 0xFFF2u);
  EXPECT_EQ(U8(kRef + 2), 0u);
  EXPECT_EQ(resolve(kModel, 0x55), 0u);
  EXPECT_EQ(U16(kRef), 0xFFF0u);
  // A failed search leaves the index byte as it was, so a caller has to look at the answer in r3
  // before using the record.
  EXPECT_EQ(U8(kRef + 2), 0xEEu);
  PutU32(kModel + 80, 0);  // no skeleton: only the nodes
  EXPECT_EQ(resolve(kModel, 0x22), 1u);
  EXPECT_EQ(U16(kRef), 0xFFF2u);
  // With the bones gone, the same hash now finds node 1, which it could not reach before.
  EXPECT_EQ(U8(kRef + 2), 1u);
  EXPECT_EQ(resolve(0, 0x22), 0u);
}

TEST_F(SceneObjectsTest, FollowingClaimsOrLinksTheRecordThenUpdatesIt) {
  constexpr uint32_t kLeader = kData + 0x6000, kFollower = kData + 0x6400, kRecord = kData + 0x6800;
  constexpr uint32_t kTaken = kData + 0x6900, kOffset = kData + 0x6A00;
  PutVec(kOffset, {1, 2, 3, 4});
  StubAnswer(addr::AttachLink_AttachReuse, kTaken);
  Stub(addr::AttachLink_Attach);
  Stub(addr::AttachLink_Update);
  // Passes the record, leader, follower, a packed word, the offset's address and the claim flag in
  // r3 to r8. The byte at 32 is preset to 9 in both records so that clearing it is visible.
  const auto follow = [&](uint32_t leader, uint32_t claim) {
    ClearCalls();
    PutU8(kTaken + 32, 9), PutU8(kRecord + 32, 9);
    ctx().r3.u64 = kRecord, ctx().r4.u64 = leader, ctx().r5.u64 = kFollower;
    ctx().r6.u64 = 0x00010203u, ctx().r7.u64 = kOffset, ctx().r8.u64 = claim;
    Run(&guest::FollowRecord_Set);
  };
  // The low byte of 0x101 is 1, so a record is claimed. The word, offset and cleared byte then go
  // into the record the claim answered, not into the one passed in.
  follow(kLeader, 0x101);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::AttachLink_AttachReuse, addr::AttachLink_Update}));
  EXPECT_EQ(Calls()[0].r3(), kRecord);
  EXPECT_EQ(Calls()[0].r4(), kLeader);
  EXPECT_EQ(Calls()[0].r5(), kFollower);
  EXPECT_EQ(Calls()[0].r6(), 0u);
  EXPECT_EQ(Calls()[1].r3(), kRecord);  // the given record is updated, whichever was claimed
  EXPECT_EQ(U32(kTaken + 12), 0x00010203u);
  EXPECT_EQ(GetVec(kTaken + 16), (Vec{1, 2, 3, 4}));
  EXPECT_EQ(U8(kTaken + 32), 0u);

  follow(kLeader, 0x100);  // the flag is the low byte
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::AttachLink_Attach, addr::AttachLink_Update}));
  EXPECT_EQ(U32(kRecord + 12), 0x00010203u);
  EXPECT_EQ(GetVec(kRecord + 16), (Vec{1, 2, 3, 4}));
  EXPECT_EQ(U8(kRecord + 32), 0u);

  // A claim that answers 0 gives no record to fill. The routine does not turn to the plain link
  // instead, but it still runs the update.
  StubAnswer(addr::AttachLink_AttachReuse, 0);
  follow(kLeader, 1);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::AttachLink_AttachReuse, addr::AttachLink_Update}));

  // Without a leader nothing is claimed, linked or updated.
  follow(0, 1);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(SceneObjectsTest, CueNativesAnswerMinusOne) {
  StubAnswer(addr::Stub_ReturnZero, 0);
  StubAnswer(addr::ReturnMinusOne, 0xFFFFFFFFu);
  const auto snapshot = Snapshot();
  ctx().r3.u64 = 0x1234, ctx().r4.u64 = 5;
  Run(&guest::ScriptNative_CueByKey);
  EXPECT_EQ(ctx().r3.u32, 0xFFFFFFFFu);
  // The -1 is the native's own answer, since the one routine it calls returns 0. The caller's 5 in
  // r4 is replaced by 0 on the way.
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::Stub_ReturnZero});
  EXPECT_EQ(Calls()[0].r3(), 0x1234u);
  EXPECT_EQ(Calls()[0].r4(), 0u);

  for (const uint32_t cue : {0u, 0x77u}) {
    ClearCalls();
    Vec position{};
    // The position is passed by address in r5, so it is copied while the call is running. The stub
    // is set again in each round because it refers to that round's local variable.
    Stub(addr::ReturnMinusOne, [&](vela::PPCContext& c, uint8_t*) {
      position = GetVec(c.r5.u32);
      c.r3.u64 = 0xFFFFFFFFu;
    });
    ctx().f1.f64 = 1.5, ctx().f2.f64 = 2.5, ctx().f3.f64 = 3.5;
    ctx().r6.u64 = cue, ctx().r7.u64 = 9;
    Run(&guest::ScriptNative_CueAtPosition);
    EXPECT_EQ(ctx().r3.u32, 0xFFFFFFFFu);
    ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::ReturnMinusOne});
    const auto& op = Calls()[0];
    EXPECT_EQ(op.r3(), cue);
    EXPECT_EQ(op.r4(), 0u);
    EXPECT_EQ(op.r6(), 9u);
    // The caller's 1.5 has moved into the position, and the first float register now carries the
    // constant 1.0.
    EXPECT_EQ(op.f[0], 1.0);
    // The fourth component is set to 0 on both sides, so whatever the native leaves there is not
    // tested.
    EXPECT_EQ((Vec{position[0], position[1], position[2], 0}), (Vec{1.5f, 2.5f, 3.5f, 0}));
  }
  EXPECT_TRUE(Outside(snapshot, {}).empty());
}

TEST_F(SceneObjectsTest, FlowProgramStepsByTheInstructionLengthsUpToTheBlockSize) {
  constexpr uint32_t kLengths = 0x83A4F1D0u, kProgram = kData + 0x7001;  // any alignment
  // Lengths are words indexed by the opcode minus 0x5A, so 0x60 uses entry 6 and 0x71 uses entry
  // 23.
  PutU32(kLengths + 4 * (0x60 - 0x5A), 5);
  PutU32(kLengths + 4 * (0x71 - 0x5A), 4);
  // The opcode is the eight bits from bit 20 up. All bits around it are set, so a decoder that
  // failed to mask them would pick a wrong length: 0x60 is stored as 0xF60FFFFF.
  const auto insn = [&](uint32_t at, uint32_t opcode) { PutU32(at, opcode << 20 | 0xF00FFFFFu); };
  const auto next = [&](uint32_t at) {
    ctx().r3.u64 = kProgram, ctx().r4.u64 = at;
    Run(&guest::FlowProgram_NextInstruction);
    return ctx().r3.u32;
  };
  // The halfword at the start is the size of the whole block, 17 here. The first instruction sits
  // at offset 3, and the others follow at 8 and 13.
  PutU16(kProgram, 3 + 5 + 5 + 4);
  insn(kProgram + 3, 0x60);
  insn(kProgram + 8, 0x60);
  insn(kProgram + 13, 0x71);
  EXPECT_EQ(next(kProgram + 3), kProgram + 8);
  EXPECT_EQ(next(kProgram + 8), kProgram + 13);
  EXPECT_EQ(next(kProgram + 13), 0u);  // an end instruction has no successor
  EXPECT_EQ(next(0), 0u);
  PutU16(kProgram, 3 + 5 + 5);  // the next address would be the block's end
  // The size is now 13, and 8 + 5 = 13 is already outside, so the limit is exclusive.
  EXPECT_EQ(next(kProgram + 8), 0u);
  // Another opcode's length comes from the native the length word names.
  constexpr uint32_t kNative = 0x83900010u;
  PutU32(0x83A4F1B0u, 2);
  // Entries of this table are 12 bytes wide with the routine's address at offset 4, so a length
  // word of 2 leads to the word 28 bytes in.
  PutU32(0x8480BD88u + 12 * 2 + 4, kNative);
  Stub(kNative, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 5; });
  PutU16(kProgram, 100);
  insn(kProgram + 3, 0x12);
  EXPECT_EQ(next(kProgram + 3), kProgram + 8);
  ASSERT_EQ(CallsTo(kNative).size(), 1u);
  // The native is given the bare opcode, not the instruction word, and its answer of 5 is used as
  // the length.
  EXPECT_EQ(CallsTo(kNative)[0].r3(), 0x12u);
}

TEST_F(SceneObjectsTest, PackedVectorsAreTheSameBytesAtAnyAlignment) {
  constexpr uint32_t kA = kData + 0x8000, kB = kData + 0x8010;
  // The first vector contributes three floats and the second four, which makes 28 bytes. The 99 is
  // there to show up if the unused fourth component were copied: offset 16 must hold 4.
  PutVec(kA, {1, 2, 3, 99});
  PutVec(kB, {4, 5, 6, 7});
  std::vector<std::vector<uint8_t>> packed;
  // One record is aligned and the other starts at an odd address. A store that rounded its address
  // down would write outside the allowed range or produce different bytes.
  for (const uint32_t record : {kData + 0x9000u, kData + 0x9101u}) {
    const auto snapshot = Snapshot();
    ctx().r3.u64 = record, ctx().r4.u64 = kA, ctx().r5.u64 = kB;
    Run(&guest::FlowRecord_PackVectors);
    packed.push_back(Bytes(record + 4, 28));
    EXPECT_TRUE(Outside(snapshot, {{record + 4, 28}}).empty()) << record;
    EXPECT_EQ(Float(record + 4), 1.0f);
    EXPECT_EQ(Float(record + 12), 3.0f);
    EXPECT_EQ(Float(record + 16), 4.0f);
    EXPECT_EQ(Float(record + 28), 7.0f);
  }
  EXPECT_EQ(packed[0], packed[1]);
}

}  // namespace element_natives_scene_test
