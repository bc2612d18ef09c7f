// Attachment links on synthetic memory: attaching at the end of a parent's list or reusing a free link,
// the parent matrix of a bone or an attach point, the child's transform after an update (copied, snapped or
// turned towards the target, offset in the parent's frame), the quaternion helpers, the attach point lookup
// and the part flags of a model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/guest/ui_scripts/element_natives_test_support.h"

namespace element_natives_attach_test {

using element_natives_test::ElementNativesTest;
using element_natives_test::kData;
using element_natives_test::kZeroVector;
using element_natives_test::Vec;
using pugil::testing::DescribeChanges;
using pugil::testing::Targets;
namespace addr = guest::addr;

// Exercises the routines that tie a child object to a parent through a link record, plus the
// quaternion, attach point and part flag helpers, by calling them by guest address on hand-laid
// memory. A base fixture lays out three objects with their render records and a shared class
// table; a derived one adds a filled link and stubs that supply a known parent matrix and target
// orientation. Tests write fields, call the routine, then compare fields, recorded stub calls and,
// where stray writes matter, a memory snapshot. A stub set inside a test replaces the fixture's,
// so it has to come before the call.
constexpr uint32_t kParent = kData, kChild = kData + 0x400, kOther = kData + 0x800;
constexpr uint32_t kParentRender = kData + 0x1000, kChildRender = kData + 0x1100, kOtherRender = kData + 0x1200;
// Link fields as the tests use them: parent at +0, child at +4, next link at +8, 16-bit flags at
// +12, an index byte at +14, a four-float offset at +16 and the smoothing byte at +32.
constexpr uint32_t kLink = kData + 0x2000, kLink2 = kData + 0x2100, kLink3 = kData + 0x2200;
constexpr uint32_t kClass = kData + 0x3000, kPrepare = 0x83900000u;
constexpr uint32_t kPoints = kData + 0x4000;
// These are absolute guest addresses rather than offsets from kData; SetUp writes their values
// before a routine can run.
constexpr uint32_t kFlip = 0x8201EC70u, kTurn = 0x82000D08u, kRefineA = 0x8200DB20u;

// Base fixture: an object holds its class table at +0 and its render record at +16, and the render
// record starts with position and orientation, 16 bytes apiece.
class AttachTest : public ElementNativesTest {
 protected:
  void SetUp() override {
    ElementNativesTest::SetUp();
    PutU32(kParent + 16, kParentRender);
    PutU32(kChild + 16, kChildRender);
    PutU32(kOther + 16, kOtherRender);
    for (const uint32_t o : {kParent, kChild, kOther}) PutU32(o, kClass);
    // The prepare routine is reached through the class table's +36 entry, so the stub address has
    // to be stored there for the call to be recorded.
    PutU32(kClass + 36, kPrepare);
    Stub(kPrepare);
    PutVec(kZeroVector, {0, 0, 0, 0});
    PutVec(kFlip, {-1, 0, 0, 0});
    PutFloat(kTurn, 0.5f);
    PutVec(kRefineA, {0.5f, 0.5f, 0.5f, 0.5f});
  }
};

TEST_F(AttachTest, AttachAppendsTheLinkAtTheEndOfTheParentsList) {
  // The odd w of 7 shows that the link's offset is copied from this constant, all four lanes, and
  // not simply cleared.
  PutVec(kZeroVector, {0, 0, 0, 7});
  Stub(addr::AttachLink_Update);
  for (const uint32_t l : {kLink, kLink2}) {
    // The fill pattern makes untouched words visible: +32 still holds it after the attach, so the
    // smoothing byte is left to the caller.
    for (uint32_t i = 0; i < 36; i += 4) PutU32(l + i, 0xCCCCCCCCu);
  }
  CallWith(addr::AttachLink_Attach, {kLink, kParent, kChild, 0x100});  // only the low byte asks for an update
  // The parent keeps the head of its list at +264, while the child points back at its link through
  // +268.
  EXPECT_EQ(U32(kParent + 264), kLink);
  EXPECT_EQ(U32(kChild + 268), kLink);
  EXPECT_EQ(U32(kLink + 0), kParent);
  EXPECT_EQ(U32(kLink + 4), kChild);
  EXPECT_EQ(U32(kLink + 8), 0u);
  EXPECT_EQ(U32(kLink + 12), 0u);
  EXPECT_EQ(GetVec(kLink + 16), (Vec{0, 0, 0, 7}));
  EXPECT_EQ(U32(kLink + 32), 0xCCCCCCCCu);
  EXPECT_TRUE(Calls().empty());

  const auto snapshot = Snapshot();
  // A null child is accepted: the link is still appended behind the first one and updated, with 0
  // stored at +4. The snapshot below confines the writes to the first link's next field and the
  // new link's first 32 bytes.
  CallWith(addr::AttachLink_Attach, {kLink2, kParent, 0, 1});
  EXPECT_EQ(U32(kLink + 8), kLink2);
  EXPECT_EQ(U32(kLink2 + 4), 0u);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::AttachLink_Update});
  EXPECT_EQ(Calls()[0].r3(), kLink2);
  EXPECT_TRUE(Outside(snapshot, {{kLink + 8, 4}, {kLink2, 32}}).empty());
}

TEST_F(AttachTest, ReuseTakesTheFirstFreeLinkOrTheChildsOwn) {
  // An empty list: the link passed in becomes the first and is taken.
  PutU32(kLink + 4, 0);
  EXPECT_EQ(CallWith(addr::AttachLink_AttachReuse, {kLink, kParent, kChild, 0}), kLink);
  EXPECT_EQ(U32(kParent + 264), kLink);
  EXPECT_EQ(U32(kLink + 4), kChild);
  EXPECT_EQ(U32(kLink + 0), kParent);
  // The child's render word +36 has not been set here, so the prepare entry runs once with (child,
  // 1); the next part sets that word to 1 and expects no call.
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{kPrepare});
  EXPECT_EQ(Calls()[0].r3(), kChild);
  EXPECT_EQ(Calls()[0].r4(), 1u);

  // A list of two links held by others and one free: the free one is taken, the new link is not added.
  PutU32(kLink + 4, kOther), PutU32(kLink + 8, kLink2);
  PutU32(kLink2 + 4, 0), PutU32(kLink2 + 8, 0);
  // Different offsets in the two links, 5s and 6s, tell which of them gets the zero offset.
  PutVec(kLink2 + 16, {5, 5, 5, 5});
  PutVec(kLink3 + 16, {6, 6, 6, 6});
  PutU32(kChildRender + 36, 1);  // no prepare call
  ClearCalls();
  EXPECT_EQ(CallWith(addr::AttachLink_AttachReuse, {kLink3, kParent, kChild, 0}), kLink2);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(kLink2 + 4), kChild);
  EXPECT_EQ(U32(kLink2 + 8), 0u);
  EXPECT_EQ(U32(kChild + 268), kLink3);
  EXPECT_EQ(GetVec(kLink2 + 16), (Vec{5, 5, 5, 5}));  // the zero offset goes to the link passed in
  EXPECT_EQ(GetVec(kLink3 + 16), (Vec{0, 0, 0, 0}));

  // Every link held by another child: none.
  PutU32(kLink2 + 4, kOther);
  // With no free link the answer is 0 even though a new link was offered, and no stubbed routine
  // is reached despite the last argument of 1. A caller has to check for 0 before using the
  // answer.
  EXPECT_EQ(CallWith(addr::AttachLink_AttachReuse, {kLink3, kParent, kChild, 1}), 0u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(AttachTest, ParentMatrixOfABoneAnAttachPointOrNeither) {
  constexpr uint32_t kOut = kData + 0x5000;
  StubAnswer(addr::Object_GetBoneCount, 3);
  Stub(addr::Object_GetBoneWorldMatrix);
  PutU32(kParent + 208, kPoints);
  // Attach point records are 176 bytes with the matrix at +80, so index 2 starts at 2 * 176 + 80 =
  // 432. Numbering the floats 0 to 15 lets one element identify the source.
  for (uint32_t i = 0; i < 16; ++i) PutFloat(kPoints + 2 * 176 + 80 + 4 * i, float(i));
  // Flag bit 0 selects a bone and bit 1 an attach point, with the bone taking precedence when both
  // are set. Cases that leave out the last member get copied = false.
  struct Case {
    uint16_t flags;
    uint8_t index;
    uint32_t answer;
    std::vector<uint32_t> calls;
    bool copied;
  } cases[] = {
      {0x0001, 2, 1, {addr::Object_GetBoneCount, addr::Object_GetBoneWorldMatrix}},
      {0x0003, 3, 0, {addr::Object_GetBoneCount}},  // out of range: the attach point is not tried
      {0x0002, 2, 1, {}, true},
      {0x0000, 2, 0, {}},
  };
  for (const Case& c : cases) {
    ClearCalls();
    // Filling the output with -1 shows that a failed lookup leaves it alone.
    for (uint32_t i = 0; i < 16; ++i) PutFloat(kOut + 4 * i, -1);
    PutU16(kLink + 12, c.flags);
    PutU8(kLink + 14, c.index);
    // The routine takes the address of the link's flag word, not of the link, so it finds the
    // index two bytes further on.
    EXPECT_EQ(CallWith(addr::AttachLink_GetParentMatrix, {kLink + 12, kParent, kOut}), c.answer) << c.flags;
    EXPECT_EQ(Targets(Calls()), c.calls) << c.flags;
    if (c.calls.size() == 2) {
      EXPECT_EQ(Calls()[1].r3(), kParent);
      EXPECT_EQ(Calls()[1].r4(), c.index);
      EXPECT_EQ(Calls()[1].r5(), kOut);
    }
    // Element 5 becomes 5 just for the attach point copy. The bone matrix stub writes nothing, so
    // in the bone case -1 is expected although the answer is 1.
    EXPECT_EQ(Float(kOut + 4 * 5), c.copied ? 5.0f : -1.0f) << c.flags;
  }
}

// Adds a link that already joins parent and child, with its flags, offset and smoothing byte not
// set. Child values differ from the parent's so that a copy is visible.
class AttachUpdateTest : public AttachTest {
 protected:
  void SetUp() override {
    AttachTest::SetUp();
    PutU32(kLink + 0, kParent);
    PutU32(kLink + 4, kChild);
    PutVec(kParentRender + 0, {1, 2, 3, 1});
    PutVec(kParentRender + 16, {0, 0, 0.6f, 0.8f});
    PutVec(kChildRender + 0, {9, 9, 9, 9});
    PutVec(kChildRender + 16, {0, 0, 0, 1});
    PutVec(kChild + 64, {8, 8, 8, 8});
    Stub(addr::UIObject_SetFlags);
    Stub(addr::ScriptObject_UpdateDisplay);
    // This stub changes nothing, so a matrix handed to it keeps its scale of 2; the tests check
    // that it is called, not what it computes.
    Stub(addr::Matrix44_GramSchmidt);
    // The parent matrix: unit axes scaled by 2, placed at (10, 20, 30).
    Stub(addr::Object_GetBoneCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 4; });
    // The matrix goes to the address in r5, with the translation in the fourth row, elements 12 to
    // 14.
    Stub(addr::Object_GetBoneWorldMatrix, [](vela::PPCContext& c, uint8_t* m) {
      const float rows[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 10, 20, 30, 1};
      for (uint32_t i = 0; i < 16; ++i) vela::StoreFloat(m, c.r5.u32 + 4 * i, rows[i]);
    });
    Target({0, 0, 0, 1});
  }
  // Fixes the orientation that the update derives from the parent matrix, whatever that matrix
  // holds. The quaternion is captured by value because the stub outlives this call.
  void Target(const Vec& q) {
    Stub(addr::Quaternion_FromMatrixCanonical, [q](vela::PPCContext& c, uint8_t* m) {
      for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(m, c.r4.u32 + 4 * i, q[i]);
    });
  }
  // Collects the flag words in call order, so a test can check the sequence as well as the values.
  std::vector<uint32_t> FlagWords() const {
    std::vector<uint32_t> out;
    for (const auto& call : CallsTo(addr::UIObject_SetFlags)) out.push_back(call.r4());
    return out;
  }
};

// Zero link flags name neither a bone nor an attach point, so the matrix lookup fails and the
// update copies the parent's position and orientation instead. The link's offset plays no part.
TEST_F(AttachUpdateTest, WithoutAParentMatrixTheChildTakesTheParentsTransform) {
  const auto snapshot = Snapshot();
  CallWith(addr::AttachLink_Update, {kLink});
  EXPECT_EQ(GetVec(kChildRender + 0), (Vec{1, 2, 3, 1}));
  EXPECT_EQ(GetVec(kChildRender + 16), (Vec{0, 0, 0.6f, 0.8f}));
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::UIObject_SetFlags, addr::UIObject_SetFlags,
                                                     addr::UIObject_SetFlags, addr::UIObject_SetFlags,
                                                     addr::ScriptObject_UpdateDisplay}));
  EXPECT_EQ(FlagWords(), (std::vector<uint32_t>{0x8000, 0x8000000, 0x4000, 0x8000000}));
  for (const auto& call : Calls()) EXPECT_EQ(call.r3(), kChild);
  EXPECT_EQ(Calls().back().r4(), 0u);
  EXPECT_TRUE(Outside(snapshot, {{kChildRender, 32}}).empty());  // the +64 copy is left as it was
}

TEST_F(AttachUpdateTest, MissingParentOrChildDoesNothing) {
  for (const uint32_t field : {0u, 4u}) {
    // Both ends are restored on every pass so that just one is missing at a time: the parent for
    // field 0, the child for field 4.
    PutU32(kLink + 0, kParent), PutU32(kLink + 4, kChild);
    PutU32(kLink + field, 0);
    const auto snapshot = Snapshot();
    CallWith(addr::AttachLink_Update, {kLink});
    EXPECT_TRUE(Calls().empty()) << field;
    EXPECT_TRUE(Outside(snapshot, {}).empty()) << field;
  }
}

TEST_F(AttachUpdateTest, ABoneSnapsTheOrientationAndPlacesTheOffsetInItsFrame) {
  PutU16(kLink + 12, 0x0001);
  PutU8(kLink + 14, 1);
  PutVec(kLink + 16, {1, 2, 3, 99});  // the w lane does not weigh in
  // Its dot product with the child's (0, 0, 0, 1) is 0.8, which is positive, so the target is
  // stored without a sign change. The smoothing byte is zero, and the call list below accordingly
  // has no slerp.
  Target({0, 0.6f, 0, 0.8f});
  CallWith(addr::AttachLink_Update, {kLink});
  EXPECT_EQ(GetVec(kChildRender + 16), (Vec{0, 0.6f, 0, 0.8f}));
  // Each offset lane is scaled by the axis length and added to the translation: 10 + 2 * 1 = 12,
  // 20 + 2 * 2 = 24, 30 + 2 * 3 = 36.
  EXPECT_EQ(GetVec(kChildRender + 0), (Vec{12, 24, 36, 1}));
  // Unlike the path without a matrix, this one also writes the position to the child's +64 copy.
  EXPECT_EQ(GetVec(kChild + 64), (Vec{12, 24, 36, 1}));
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Object_GetBoneCount, addr::Object_GetBoneWorldMatrix,
                                                     addr::Matrix44_GramSchmidt, addr::Quaternion_FromMatrixCanonical,
                                                     addr::UIObject_SetFlags, addr::UIObject_SetFlags,
                                                     addr::UIObject_SetFlags, addr::UIObject_SetFlags,
                                                     addr::ScriptObject_UpdateDisplay}));
}

// A quaternion and its negation describe the same rotation, so the target's sign is changed to lie
// on the child's side. Here (0, 0, 0, -1) is stored as (0, 0, 0, 1).
TEST_F(AttachUpdateTest, ATargetOnTheFarSideIsFlippedFirst) {
  PutU16(kLink + 12, 0x0001);
  Target({0, 0, 0, -1});  // dot with the child's (0, 0, 0, 1) is -1
  CallWith(addr::AttachLink_Update, {kLink});
  EXPECT_EQ(GetVec(kChildRender + 16), (Vec{0, 0, 0, 1}));
}

TEST_F(AttachUpdateTest, SmoothingTurnsTowardsTheTargetAndKeepsAUnitQuaternion) {
  PutU16(kLink + 12, 0x0001);
  PutU8(kLink + 32, 1);
  // The target is at right angles to the child's starting quaternion, a dot product of 0, so it is
  // not flipped and z can climb from 0 towards 1.
  Target({0, 0, 1, 0});
  // The spherical step: the plain blend at the factor, left for the normalisation to fix.
  Stub(addr::Quaternion_Slerp, [](vela::PPCContext& c, uint8_t* m) {
    // The stub reads the start from r4, the target from r6 and the factor from f1, and writes to
    // r3. The first blend is (0, 0, 0.5, 0.5), of length about 0.707, so the unit check below
    // fails unless the update normalises.
    for (uint32_t i = 0; i < 4; ++i) {
      const double a = vela::LoadFloat(m, c.r4.u32 + 4 * i), b = vela::LoadFloat(m, c.r6.u32 + 4 * i);
      vela::StoreFloat(m, c.r3.u32 + 4 * i, float(a + c.f1.f64 * (b - a)));
    }
  });
  double last = 0;
  // Each pass starts from the orientation the last one stored and halves the remaining angle
  // between the quaternions: 90 degrees becomes 45, then 22.5, and about 1.4 after six passes. The
  // z lane then is about 0.9997, above the 0.99 asked for.
  for (int step = 0; step < 6; ++step) {
    ClearCalls();
    CallWith(addr::AttachLink_Update, {kLink});
    const auto slerp = CallsTo(addr::Quaternion_Slerp);
    ASSERT_EQ(slerp.size(), 1u);
    EXPECT_EQ(slerp[0].f[0], 0.5);
    const Vec q = GetVec(kChildRender + 16);
    const double norm = std::sqrt(double(q[0]) * q[0] + double(q[1]) * q[1] + double(q[2]) * q[2] + double(q[3]) * q[3]);
    EXPECT_NEAR(norm, 1.0, 1e-6) << step;
    EXPECT_GT(q[2], last) << step;
    last = q[2];
  }
  EXPECT_GT(last, 0.99);
}

// The lengths are 5, 2 and 2, so (3, 0, 4, 0) becomes (0.6, 0, 0.8, 0). The tolerance allows for
// rounding, and the snapshot limits the writes to the 16 bytes of the quaternion.
TEST_F(AttachTest, NormaliseGivesAUnitQuaternionInPlace) {
  constexpr uint32_t kQ = kData + 0x6000;
  struct Case {
    Vec in, out;
  } cases[] = {
      {{3, 0, 4, 0}, {0.6f, 0, 0.8f, 0}},
      {{0, 0, 0, 2}, {0, 0, 0, 1}},
      {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}},
  };
  for (const Case& c : cases) {
    PutVec(kQ, c.in);
    const auto snapshot = Snapshot();
    CallWith(addr::Quat_Normalize, {kQ});
    const Vec q = GetVec(kQ);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_NEAR(q[i], c.out[i], 1e-6) << i;
    EXPECT_TRUE(Outside(snapshot, {{kQ, 16}}).empty());
  }
}

// These cases exercise the upper limit; a product of -1 passes through unchanged.
TEST_F(AttachTest, DotIsClampedAtTheUnitConstant) {
  constexpr uint32_t kP = kData + 0x6000, kQ = kData + 0x6010;
  struct Case {
    Vec p, q;
    double dot;
  } cases[] = {
      {{0, 0, 0, 1}, {0, 0, 0, 1}, 1.0},
      {{1, 1, 0, 0}, {1, 1, 0, 0}, 1.0},  // 2, clamped
      {{0.5f, 0, 0, 0}, {0.5f, 0, 0, 0}, 0.25},
      {{0, 0, 0, 1}, {0, 0, 0, -1}, -1.0},
  };
  for (const Case& c : cases) {
    PutVec(kP, c.p);
    PutVec(kQ, c.q);
    CallWith(addr::Quat_DotClamped, {kP, kQ});
    // The result comes back in f1, so it is read from the context and not from CallWith, which
    // returns r3. The inputs and products are exact in binary, which permits an exact comparison.
    EXPECT_EQ(ctx().f1.f64, c.dot);
  }
}

TEST_F(AttachTest, AttachPointsAreFoundByTheFirstMatchingHash) {
  constexpr uint32_t kSet = kData + 0x7000;
  PutU32(kSet + 8, kPoints);
  // The hashes are 0xA, 0xB, 0xC, 0xB at a stride of 176 bytes. The repeated 0xB has to give index
  // 1, not 3.
  for (uint32_t i = 0; i < 4; ++i) PutU32(kPoints + 176 * i, i == 3 ? 0xB : 0xA + i);
  PutU32(kSet, 4);
  EXPECT_EQ(CallWith(addr::AttachPointSet_FindByHash, {kSet, 0xA}), 0u);
  EXPECT_EQ(CallWith(addr::AttachPointSet_FindByHash, {kSet, 0xB}), 1u);
  EXPECT_EQ(CallWith(addr::AttachPointSet_FindByHash, {kSet, 0xF}), 0xFFFFFFFFu);
  // Point 0 still matches 0xA, so the -1 answers come from the count: zero and a negative count
  // both mean nothing to search.
  for (const uint32_t count : {0u, 0xFFFFFFFFu}) {
    PutU32(kSet, count);
    EXPECT_EQ(CallWith(addr::AttachPointSet_FindByHash, {kSet, 0xA}), 0xFFFFFFFFu) << count;
  }
}

// The walk goes from the instance's group pointers (+12, count +16) to a group's part pointers
// (+44, count +48), then compares the key at +64 and sets the byte at +76. Null entries at either
// level are passed over without ending the walk.
TEST_F(AttachTest, PartFlagsReachEveryMatchingPartOfEveryGroup) {
  constexpr uint32_t kInstance = kData + 0x8000, kGroups = kData + 0x8100;
  constexpr uint32_t kGroup = kData + 0x8200, kParts = kData + 0x8300, kPart = kData + 0x8400;
  PutU32(kInstance + 12, kGroups);
  PutU32(kInstance + 16, 3);
  PutWords(kGroups, {kGroup, 0, kGroup + 0x80});
  for (const uint32_t g : {kGroup, kGroup + 0x80}) {
    PutU32(g + 44, kParts + (g - kGroup));
    PutU32(g + 48, 3);
  }
  // Group one: two parts of key 5 and a null entry; group two: a part of key 6 and one of key 5.
  PutWords(kParts, {kPart, 0, kPart + 0x80});
  PutWords(kParts + 0x80, {kPart + 0x100, kPart + 0x180, 0});
  for (const auto& [part, key] : {std::pair{kPart, 5u}, std::pair{kPart + 0x80, 5u}, std::pair{kPart + 0x100, 6u},
                                  std::pair{kPart + 0x180, 5u}}) {
    PutU32(part + 64, key);
    // Starting from 7 makes both later results, 1 and 0, distinguishable from an untouched byte.
    PutU8(part + 76, 7);
  }
  // The whole word decides here: 0x100 has a zero low byte yet sets the flag, and it is stored as
  // 1. Attaching, by contrast, looks at the low byte alone.
  CallWith(addr::ModelInstance_SetPartFlag, {kInstance, 5, 0x100});
  for (const uint32_t part : {kPart, kPart + 0x80, kPart + 0x180}) EXPECT_EQ(U8(part + 76), 1u) << part;
  EXPECT_EQ(U8(kPart + 0x100 + 76), 7u);
  CallWith(addr::ModelInstance_SetPartFlag, {kInstance, 5, 0});
  for (const uint32_t part : {kPart, kPart + 0x80, kPart + 0x180}) EXPECT_EQ(U8(part + 76), 0u) << part;
}

TEST_F(AttachTest, TheEmptyRoutineDoesNothing) {
  const auto snapshot = Snapshot();
  CallWith(addr::AttachLink_Nop, {kLink, kParent});
  EXPECT_TRUE(Outside(snapshot, {}).empty());
}

}  // namespace element_natives_attach_test
