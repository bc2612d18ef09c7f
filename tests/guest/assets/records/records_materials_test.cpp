// Poses, the material's stage matrices, parameter pose and frame update, and the teardown of models and
// meshes, on synthetic records and the fixture's allocator.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/assets/models/routines.h"
#include "tests/guest/assets/records/records_fixture.h"

namespace {

using namespace records_test;

using RecordMaterialsTest = RecordsTest;

// A made-up routine address: the pose test puts it in the set-parameter row and stubs it, so that
// what Material_ApplyPose calls through the table is recorded.
constexpr uint32_t kSetParameter = 0x82FF0100u;

TEST_F(RecordMaterialsTest, APoseIsOneBlockOfHeaderCursorsAndValues) {
  PutU32(rec::kPoseZero, 0x3F000000u);  // the start time comes from the game's data
  // In these cases layouts 0 and 2 have a header of 64 bytes, and layout 1 has 48 plus 4 per slot;
  // the block adds slots times value size. Layout 1 with 32 slots: 48 + 4 * 32 = 176, then 176 +
  // 32 * 12 = 560. Layout 2 has values of 0 bytes, so its four slots add nothing.
  const struct {
    uint32_t layout, slots, header, size, value_size;
  } cases[] = {{0, 3, 64, 160, 32}, {1, 32, 176, 560, 12}, {2, 4, 64, 64, 0}, {1, 0, 48, 48, 12}};
  for (const auto& c : cases) {
    ClearCalls();
    const uint32_t pose = Call(addr::Pose_Create, {c.layout, c.slots});
    ASSERT_NE(pose, 0u) << c.layout << " " << c.slots;
    const auto alloc = CallsTo(kAllocRoutine).at(0);
    EXPECT_EQ((std::vector<uint32_t>{alloc.r3(), alloc.r4(), alloc.r5(), alloc.r6()}),
              (std::vector<uint32_t>{c.size, 16, 2, 0}));
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i < 10; ++i) words.push_back(U32(pose + 4 * i));
    EXPECT_EQ(words, (std::vector<uint32_t>{80, c.layout, c.header, c.slots, 0, 0, c.value_size, 0, 0, 0x3F000000u}))
        << c.layout << " " << c.slots;
  }
  // A slot count whose block would pass the end of the address space, or no block: no pose.
  ClearCalls();
  // 0x10000000 slots of 32 bytes come to 0x200000000, whose low 32 bits are 0: a size worked out
  // in 32 bits would be a mere 64 bytes and be granted. The count has to be refused before the
  // allocator is asked.
  EXPECT_EQ(Call(addr::Pose_Create, {0, 0x10000000u}), 0u);
  EXPECT_TRUE(CallsTo(kAllocRoutine).empty());
  fail_alloc_ = true;
  EXPECT_EQ(Call(addr::Pose_Create, {1, 32}), 0u);
}

TEST_F(RecordMaterialsTest, DestroyingAPoseReleasesItsAnimationOnce) {
  // The count is the animation's before the destroy, which drops one reference: 1 goes to 0 and
  // the animation is destroyed, 2 goes to 1 and it stays. The pose itself is freed in all three
  // cases.
  const struct {
    const char* what;
    bool bound;
    uint32_t count;
    bool destroyed;
  } cases[] = {{"last reference", true, 1, true}, {"still held", true, 2, false}, {"unbound", false, 0, false}};
  for (const auto& c : cases) {
    const uint32_t pose = Call(addr::Pose_Create, {1, 2}), animation = Member(65, c.count);
    if (c.bound) PutU32(pose + rec::kPoseAnimation, animation);
    ClearCalls();
    Call(addr::Pose_Destroy, {pose});
    // The animation's destroy is a stub that leaves the record as it is, so the count can still be
    // read after the last reference has gone.
    EXPECT_EQ(CallsTo(addr::Animation_Destroy).size(), c.destroyed ? 1u : 0u) << c.what;
    if (c.bound) EXPECT_EQ(U32(animation + rec::kAnimationCount), c.count - 1) << c.what;
    EXPECT_EQ(U32(pose + rec::kPoseAnimation), 0u) << c.what;
    // The pose is wiped as well as freed. The binding test below relies on this first word reading
    // 0 to tell that a pose was destroyed.
    EXPECT_EQ(U32(pose), 0u) << c.what;
    ASSERT_EQ(CallsTo(kFreeRoutine).size(), 1u) << c.what;
    EXPECT_EQ(CallsTo(kFreeRoutine)[0].r3(), pose) << c.what;
  }
  ClearCalls();
  // Pose 0 is accepted and leads to no call, not even to the free routine.
  Call(addr::Pose_Destroy, {0});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(RecordMaterialsTest, BindingAnAnimationReplacesThePoseOnlyWhenTheAnimationIsLoaded) {
  const uint32_t root = Group();
  // One group serves as both root and current group, so the lookup by name finds the clip
  // whichever of the two it starts from.
  PutU32(res::kRootGroup, root);
  PutU32(res::kCurrentGroup, root);
  const uint32_t animation = Member(65);
  // The clip's name differs in case from the one asked for below, so the binding works only if the
  // lookup ignores case.
  PutString(animation + res::kAnimClipName, "Glow_Pulse");
  Push(root + res::kAnimClipList, animation + res::kMemberNode);
  PutString(0x40000000u, "glow_pulse");
  PutString(0x40000100u, "missing");
  const uint32_t material = Shader("m"), old = Call(addr::Pose_Create, {1, 32});
  PutU32(material + rec::kMaterialPose, old);

  // Not loaded: nothing changes.
  ClearCalls();
  auto before = Snapshot();
  Call(addr::Material_BindAnimation, {material, 0x40000100u});
  EXPECT_TRUE(before.Changes().empty()) << pugil::testing::DescribeChanges(before.Changes());

  // Loaded: the old pose goes, a parameter pose of 32 slots plays the animation.
  Call(addr::Material_BindAnimation, {material, 0x40000000u});
  const uint32_t pose = U32(material + rec::kMaterialPose);
  ASSERT_NE(pose, 0u);
  // The two poses must lie in different blocks for the next check to mean anything: the 0 read at
  // the old address is then the mark of a destroyed pose.
  EXPECT_NE(pose, old);
  EXPECT_EQ(U32(old), 0u);
  EXPECT_EQ(U32(pose + rec::kPoseLayout), 1u);
  EXPECT_EQ(U32(pose + rec::kPoseSlots), 32u);
  // Pose_SetAnimation is a stub in this fixture, so the test checks the pose and the animation
  // handed to it, not what the pose holds afterwards.
  const auto set = CallsTo(addr::Pose_SetAnimation);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].r3(), pose);
  EXPECT_EQ(set[0].r4(), animation);

  // No name: the pose goes and the word is cleared; once more, nothing is left to destroy.
  Call(addr::Material_BindAnimation, {material, 0});
  EXPECT_EQ(U32(material + rec::kMaterialPose), 0u);
  EXPECT_EQ(U32(pose), 0u);
  ClearCalls();
  before = Snapshot();
  Call(addr::Material_BindAnimation, {material, 0});
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(RecordMaterialsTest, AStageMatrixBlockIsMadeOnceReusedAndFreedOnZero) {
  const uint32_t material = Shader("Stage_Mat"), matrix = 0x40000000u;
  // Sixteen different values, so that a word copied to the wrong place shows in the byte
  // comparison.
  for (uint32_t i = 0; i < 16; ++i) PutFloat(matrix + 4 * i, float(i) + 0.5f);
  const uint32_t slot = material + rec::kStageMatrices + 4 * 3;
  Call(addr::Material_SetStageMatrix, {material, 3, matrix});
  const uint32_t block = U32(slot);
  ASSERT_NE(block, 0u);
  const auto alloc = CallsTo(kAllocRoutine).at(0);
  // 64 bytes are the matrix's 16 floats of 4 bytes; the last argument is the address of the name
  // inside the material, not a copy.
  EXPECT_EQ((std::vector<uint32_t>{alloc.r3(), alloc.r4(), alloc.r5(), alloc.r6()}),
            (std::vector<uint32_t>{64, 16, 20, material + rec::kMaterialName}));
  EXPECT_EQ(Bytes(block, 64), Bytes(matrix, 64));

  PutFloat(matrix, -7.0f);
  // 0x40000008 is taken as 0x40000000. The changed first float proves it: read from the address as
  // given, the block would begin with the matrix's third value, 2.5, and not with -7.0.
  Call(addr::Material_SetStageMatrix, {material, 3, matrix + 8});  // the matrix's low address bits are ignored
  EXPECT_EQ(U32(slot), block);
  // The calls are not cleared between these steps, so the counts are totals: still 1 here means
  // the block was reused, and 2 further down means that an emptied slot gets a new block.
  EXPECT_EQ(CallsTo(kAllocRoutine).size(), 1u);
  EXPECT_EQ(Float(block), -7.0f);

  Call(addr::Material_SetStageMatrix, {material, 3, 0});
  EXPECT_EQ(U32(slot), 0u);
  ASSERT_EQ(CallsTo(kFreeRoutine).size(), 1u);
  EXPECT_EQ(CallsTo(kFreeRoutine)[0].r3(), block);
  Call(addr::Material_SetStageMatrix, {material, 3, matrix});
  EXPECT_NE(U32(slot), 0u);
  EXPECT_EQ(CallsTo(kAllocRoutine).size(), 2u);

  // A stage past the eighth names no slot; clearing an empty slot frees nothing.
  ClearCalls();
  const auto before = Snapshot();
  Call(addr::Material_SetStageMatrix, {material, 8, matrix});
  // As a signed number this stage is -1: a signed comparison with 8 alone would let it through to
  // the word before the array.
  Call(addr::Material_SetStageMatrix, {material, 0xFFFFFFFFu, matrix});
  Call(addr::Material_SetStageMatrix, {material, 5, 0});
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(RecordMaterialsTest, TheFrameUpdateRunsEachPosedStageThenTheParameterPose) {
  const uint32_t material = Shader("m");
  // Stage 1 has a pose and a matrix, stage 5 a pose alone, stage 6 a matrix alone. The values are
  // bare addresses with no records behind them, which will do because Material_UpdateStage is
  // stubbed.
  PutU32(material + rec::kStagePoses + 4 * 1, 0x5A000100u);
  PutU32(material + rec::kStageMatrices + 4 * 1, 0x5A000200u);
  PutU32(material + rec::kStagePoses + 4 * 5, 0x5A000300u);
  PutU32(material + rec::kStageMatrices + 4 * 6, 0x5A000400u);  // a matrix without a pose: not updated
  ctx().f1.f64 = 0.25;
  Call(addr::Material_Update, {material});
  auto stages = CallsTo(addr::Material_UpdateStage);
  ASSERT_EQ(stages.size(), 2u);
  EXPECT_EQ((std::vector<uint32_t>{stages[0].r3(), stages[0].r4(), stages[0].r5()}),
            (std::vector<uint32_t>{material, 0x5A000100u, 0x5A000200u}));
  // A stage without a matrix is still updated; it gets 0 in the matrix's place.
  EXPECT_EQ((std::vector<uint32_t>{stages[1].r3(), stages[1].r4(), stages[1].r5()}),
            (std::vector<uint32_t>{material, 0x5A000300u, 0}));
  for (const auto& s : stages) EXPECT_EQ(s.f[0], 0.25);
  EXPECT_TRUE(CallsTo(addr::Pose_Advance).empty());  // no parameter pose

  const uint32_t pose = Call(addr::Pose_Create, {1, 4});
  PutU32(material + rec::kMaterialPose, pose);
  PutU8(material + rec::kMaterialShaderType, 9);  // no set-parameter routine for it
  // A callee that changes f1 does not change the step the next one gets.
  Stub(addr::Material_UpdateStage, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 99.0; });
  ClearCalls();
  ctx().f1.f64 = 0.5;
  Call(addr::Material_Update, {material});
  // A call may overwrite f1, so the update has to keep the step aside and load it again before
  // each callee. The first stage's stub leaves 99.0 there, yet the second stage and the parameter
  // pose must both get 0.5.
  const auto advance = CallsTo(addr::Pose_Advance);
  ASSERT_EQ(advance.size(), 1u);
  EXPECT_EQ(advance[0].r3(), pose);
  EXPECT_EQ(advance[0].f[0], 0.5);
  EXPECT_EQ(CallsTo(addr::Material_UpdateStage)[1].f[0], 0.5);
}

TEST_F(RecordMaterialsTest, ApplyingThePoseHandsEachTrackToTheShaderTypesSetter) {
  const uint32_t material = Shader("m"), pose = Call(addr::Pose_Create, {1, 4});
  PutU32(material + rec::kMaterialShader, 0x5B000000u);
  PutU8(material + rec::kMaterialShaderType, 2);
  PutU32(material + rec::kMaterialPose, pose);
  // The row holds one routine address per shader type, so the entry for type 2 lies 8 bytes in.
  PutU32(rec::kSetParameterRow + 4 * 2, kSetParameter);
  Stub(kSetParameter);
  // The word at kPoseValues is an offset from the pose's own address, not an address.
  const uint32_t values = pose + U32(pose + rec::kPoseValues);
  // Each value is 12 bytes: the parameter's number at +0 and the word handed on at +8. The word at
  // +4 is a marker that must not reach the setter. Track 1 therefore gives 941 and 0x3F800001.
  for (uint32_t i = 0; i < 3; ++i) PutWords(values + 12 * i, {940 + i, 0xAAAAAAAAu, 0x3F800000u + i});
  PutU32(pose + rec::kPoseTracks, 3);
  Call(addr::Material_ApplyPose, {material});
  auto sets = CallsTo(kSetParameter);
  ASSERT_EQ(sets.size(), 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ((std::vector<uint32_t>{sets[i].r3(), sets[i].r4(), sets[i].r5()}),
              (std::vector<uint32_t>{0x5B000000u, 940 + i, 0x3F800000u + i}));
  }

  // The track count is read again at every step: a setter that lowers it ends the loop there.
  Stub(kSetParameter, [pose](vela::PPCContext&, uint8_t* b) { vela::Store32(b, pose + rec::kPoseTracks, 1); });
  ClearCalls();
  PutU32(pose + rec::kPoseTracks, 3);
  Call(addr::Material_ApplyPose, {material});
  // After the first call the index is 1 and the count reads 1, so the loop ends; a count read once
  // at the start would give three calls.
  EXPECT_EQ(CallsTo(kSetParameter).size(), 1u);

  // A shader type past the table's row advances the pose and hands nothing on.
  PutU8(material + rec::kMaterialShaderType, 5);
  ClearCalls();
  // The setter left the track count at 1, so there is still a track to hand on: it is the shader
  // type, not an empty pose, that stops the call.
  Call(addr::Material_ApplyPose, {material});
  EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::Pose_Advance});
}

TEST_F(RecordMaterialsTest, DestroyingAModelReleasesWhatItOwnsAndLeavesItsGroupWithoutASecondDestroy) {
  const struct {
    const char* what;
    bool linked, shares;
    int32_t parts;
  } cases[] = {
      {"bare", false, false, 0},
      {"owner of its meshes", true, false, 2},
      {"sharer of its source's meshes", false, true, 2},
      {"a negative part count", false, false, -3},
  };
  for (const auto& c : cases) {
    const uint32_t g = Group(), model = Model("M"), source = Member(77, 2);
    PutU32(model + rec::kModelCount, 0);
    // A count of -3 is stored as 0xFFFFFFFD and has to be read as signed; taken as unsigned it
    // would send the loop far past the part list.
    PutU32(model + rec::kModelParts, uint32_t(c.parts));
    for (int32_t i = 0; i < c.parts; ++i) {
      // A part is 8 bytes, its material's address followed by its mesh's.
      PutWords(model + rec::kModelPartList + 8 * uint32_t(i), {0x5C000000u + uint32_t(i), 0x5D000000u + uint32_t(i)});
    }
    if (c.parts > 0) PutWords(model + rec::kModelMeshA, {0x5E000000u, 0x5E000100u, 0x5E000200u});
    if (c.shares) PutU32(model + rec::kModelSource, source);
    if (c.linked) Push(g + res::kModelList, model + res::kMemberNode);
    ClearCalls();
    Call(addr::Model_Destroy, {model});

    std::vector<uint32_t> meshes;
    for (const auto& call : CallsTo(addr::Mesh_ReleaseBuffers)) meshes.push_back(call.r3());
    std::vector<uint32_t> materials;
    for (const auto& call : CallsTo(addr::Material_Release)) materials.push_back(call.r3());
    std::vector<uint32_t> freed;
    for (const auto& call : CallsTo(kFreeRoutine)) freed.push_back(call.r3());
    // A model with a source uses that model's meshes and must leave them alone. It still releases
    // its parts' materials and drops its one reference to the source.
    const bool owns = !c.shares && c.parts > 0;
    EXPECT_EQ(meshes, owns ? (std::vector<uint32_t>{0x5D000000u, 0x5D000001u, 0x5E000000u, 0x5E000100u})
                           : std::vector<uint32_t>{})
        << c.what;
    EXPECT_EQ(materials, c.parts > 0 ? (std::vector<uint32_t>{0x5C000000u, 0x5C000001u}) : std::vector<uint32_t>{})
        << c.what;
    // The parts' meshes go first, then the block, then the model's own two meshes. The model comes
    // last, since its words are what lead to all the others.
    EXPECT_EQ(freed, owns ? (std::vector<uint32_t>{0x5D000000u, 0x5D000001u, 0x5E000200u, 0x5E000000u,
                                                   0x5E000100u, model})
                          : std::vector<uint32_t>{model})
        << c.what;
    EXPECT_EQ(U32(source + rec::kModelCount), c.shares ? 1u : 2u) << c.what;  // one reference of the source
    for (const uint32_t field : {0u, rec::kModelName, rec::kModelMeshA, rec::kModelMeshB, rec::kModelBlock}) {
      EXPECT_EQ(U32(model + field), 0u) << c.what << " +" << field;
    }
    for (int32_t i = 0; i < c.parts; ++i) EXPECT_EQ(U64(model + rec::kModelPartList + 8 * uint32_t(i)), 0u) << c.what;
    if (c.linked) {
      EXPECT_EQ(Nodes(g + res::kModelList), std::vector<uint32_t>{}) << c.what;
      // Leaving the group drops the group's reference and takes the count from 0 to -1. Since that
      // is not a drop to 0, it starts no second destroy, which would free the model twice.
      EXPECT_EQ(int32_t(U32(model + rec::kModelCount)), -1) << c.what;
    }
  }
}

TEST_F(RecordMaterialsTest, AMeshLetsGoOfItsBuffersThenItsBlock) {
  Call(addr::Mesh_Release, {0x5F000000u});
  // The order matters: the buffers are released through the mesh record, so its block may be freed
  // only afterwards.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Mesh_ReleaseBuffers, kFreeRoutine}));
  EXPECT_EQ(CallsTo(addr::Mesh_ReleaseBuffers)[0].r3(), 0x5F000000u);
  EXPECT_EQ(CallsTo(kFreeRoutine)[0].r3(), 0x5F000000u);
}

}  // namespace

namespace {

using namespace records_test;

// A made-up address that SetUp puts in the destroy row under shader type 3 and stubs, so that the
// shader's destruction is recorded.
constexpr uint32_t kDestroyShader = 0x82FF0200u;

class RecordMaterialReleaseTest : public RecordsTest {
 protected:
  void SetUp() override {
    RecordsTest::SetUp();
    // The releases are the model side's shader and clip routines.
    Install(addr::Material_Release, &guest::Shader_Release);
    Install(addr::Animation_Destroy, &guest::AnimClip_Destroy);
    PutU32(rec::kDestroyRow + 4 * 3, kDestroyShader);
    Stub(kDestroyShader);
  }
};

TEST_F(RecordMaterialReleaseTest, TheLastReleaseEmptiesTheStagesDestroysTheShaderAndFreesTheMaterial) {
  const uint32_t g = Group(), material = Shader("m", 2);
  PutU32(material + rec::kMaterialShader, 0x5B000000u);
  PutU8(material + rec::kMaterialShaderType, 3);
  Push(g + res::kShaderList, material + res::kShaderNode);
  // The shared texture goes from 2 references to 1 and survives, while the other goes from 1 to 0
  // and is destroyed. They sit in stages 0 and 7, the first and last slots, so a loop that stops
  // short at either end shows.
  const uint32_t shared = Texture("shared", 2), only = Texture("only", 1);
  PutU32(material + rec::kStageTextures, shared);
  PutU32(material + rec::kStageTextures + 4 * 7, only);
  PutU32(material + rec::kStageMatrices + 4 * 2, 0x5A000100u);
  PutU32(material + rec::kStagePoses + 4 * 2, 0x5A000200u);
  PutU32(material + rec::kMaterialPose, 0x5A000300u);
  // The poses above are bare addresses with no records behind them, so their destroy is stubbed
  // and only the addresses it gets are checked.
  Stub(addr::Pose_Destroy);

  // Not the last reference: only the count moves.
  EXPECT_EQ(Call(addr::Material_Release, {material}), 0u);
  EXPECT_EQ(U32(material + res::kShaderCount), 1u);
  EXPECT_TRUE(CallsTo(kFreeRoutine).empty());

  // The last one, with the material still in its group: it leaves the group once, then goes.
  EXPECT_EQ(Call(addr::Material_Release, {material}), 1u);
  EXPECT_EQ(Nodes(g + res::kShaderList), std::vector<uint32_t>{});
  // The release takes the count to 0, and unlinking from the group drops it once more to -1
  // without starting a second teardown.
  EXPECT_EQ(int32_t(U32(material + res::kShaderCount)), -1);
  EXPECT_EQ(U32(shared + res::kTextureCount), 1u);
  EXPECT_EQ(U32(only), 0u);  // destroyed with its last reference
  std::vector<uint32_t> poses;
  for (const auto& c : CallsTo(addr::Pose_Destroy)) poses.push_back(c.r3());
  EXPECT_EQ(poses, (std::vector<uint32_t>{0x5A000200u, 0x5A000300u}));
  ASSERT_EQ(CallsTo(kDestroyShader).size(), 1u);
  EXPECT_EQ(CallsTo(kDestroyShader)[0].r3(), 0x5B000000u);
  std::vector<uint32_t> freed;
  for (const auto& c : CallsTo(kFreeRoutine)) freed.push_back(c.r3());
  // The poses are missing here because their destroy is a stub. The material is freed last, after
  // what its stage slots lead to.
  EXPECT_EQ(freed, (std::vector<uint32_t>{0x5A000100u, only, material}));
  for (uint32_t w = rec::kStageTextures; w < rec::kMaterialName; w += 4) EXPECT_EQ(U32(material + w), 0u) << w;
  EXPECT_EQ(U32(material + rec::kMaterialShader), 0u);
  EXPECT_EQ(U32(material), 0u);

  // Below 0: reported, nothing destroyed again.
  ClearCalls();
  EXPECT_EQ(Call(addr::Material_Release, {material}), 1u);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(RecordMaterialReleaseTest, AShaderTypePastTheTableHasNoDestroyRoutineToRun) {
  // The material has no textures, matrices or poses and is in no group, so the one call left to
  // expect is the free of its own block.
  const uint32_t material = Shader("m", 1);
  PutU8(material + rec::kMaterialShaderType, 5);
  EXPECT_EQ(Call(addr::Material_Release, {material}), 1u);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{kFreeRoutine});
}

TEST_F(RecordMaterialReleaseTest, AnAnimationLeavesItsGroupWhenStillLinkedAndIsFreed) {
  // Both animations start at 0 references, as after a last release; unlinking the first from its
  // group takes it to -1, and it must still be freed just once.
  const uint32_t g = Group(), linked = Member(65, 0), loose = Member(65, 0);
  Push(g + res::kAnimClipList, linked + res::kMemberNode);
  Call(addr::Animation_Destroy, {linked});
  EXPECT_EQ(Nodes(g + res::kAnimClipList), std::vector<uint32_t>{});
  EXPECT_EQ(int32_t(U32(linked + res::kMemberCount)), -1);
  EXPECT_EQ(U32(linked), 0u);
  Call(addr::Animation_Destroy, {loose});
  std::vector<uint32_t> freed;
  for (const auto& c : CallsTo(kFreeRoutine)) freed.push_back(c.r3());
  EXPECT_EQ(freed, (std::vector<uint32_t>{linked, loose}));
}

}  // namespace

namespace {

using namespace records_test;

using RecordImagesTest = RecordsTest;

TEST_F(RecordImagesTest, APoseFindsTheAllocatorAndItsStartTimeWhereEachImageKeepsThem) {
  for (const auto image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    // GA is evaluated inside the image scope, so both words land where the current image keeps
    // them. The start times differ between the images, so a pose that read the other image's
    // address would not show the expected value.
    PutU32(guest::GA(res::kResourceAllocator), kAllocatorTable);
    PutU32(guest::GA(rec::kPoseZero), image == guest::Image::Base013 ? 0x3E800000u : 0x3F400000u);
    ClearCalls();
    ctx().r3.u64 = 1;
    ctx().r4.u64 = 2;
    // The routine is run directly as a function with its arguments already in r3 and r4, not
    // through a guest address as in the other pose tests.
    Run(guest::Pose_Create);
    const uint32_t pose = ctx().r3.u32;
    ASSERT_NE(pose, 0u);
    EXPECT_EQ(CallsTo(kAllocRoutine).size(), 1u);
    EXPECT_EQ(U32(pose + rec::kPoseTime), image == guest::Image::Base013 ? 0x3E800000u : 0x3F400000u);
  }
}

}  // namespace
