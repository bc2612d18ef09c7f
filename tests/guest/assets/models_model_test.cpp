// Models on records the test builds: the header and vectors, parts whose shaders are found or made once,
// the meshes and extra geometry their flags ask for, duplicates and records that end early; extra geometry
// arrays; and the per-pass test and drawing through the kind tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/assets/models_test_support.h"

namespace {

using namespace models_test;

// kGroup is both the current group that SetUp stores and the group in which the duplicate test
// looks for models.
constexpr uint32_t kGroup = 0x55000000u, kFound = 0x53000000u;

class ModelsModelTest : public ModelsTest {
 protected:
  void SetUp() override {
    ModelsTest::SetUp();
    LayOutKindTables();
    for (uint32_t kind = 0; kind < m::kKinds; ++kind) {
      // Every kind's create routine answers the same non-zero address, so making a shader succeeds
      // without a real payload.
      Stub(KindRoutine(m::kKindCreate, kind), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x5F000000u; });
      Stub(KindRoutine(m::kKindBind, kind));
      Stub(KindRoutine(m::kKindUnbind, kind));
    }
    PutU32(m::kCurrentGroup, kGroup);
    // The found shader starts with a count of 1, so a single part that uses it must bring the
    // count to 2.
    PutWords(kFound, {83, 1});
    PutString(kFound + m::shader::kName, "found");
    // Shaders by name: "found" is loaded, and those the model makes are found once their group keeps them.
    Stub(addr::Material_FindByName, [this](vela::PPCContext& c, uint8_t* b) {
      const std::string name = vela::LoadCString(b, c.r3.u32, 64);
      c.r3.u64 = name == "found" ? kFound : 0;
      for (const uint32_t s : kept_) {
        if (vela::LoadCString(b, s + m::shader::kName, 64) == name) c.r3.u64 = s;
      }
    });
    Stub(addr::Material_SetParent, [this](vela::PPCContext& c, uint8_t* b) {
      // Stands for the group taking the shader: it is remembered for later lookups, and its count
      // rises by the group's own hold.
      kept_.push_back(c.r4.u32);
      vela::Store32(b, c.r4.u32 + m::shader::kCount, vela::Load32(b, c.r4.u32 + m::shader::kCount) + 1);
    });
    // A mesh record of the test is one word: the stub takes it and answers a mesh address of its own.
    Stub(addr::MeshChunk_Load, [this](vela::PPCContext& c, uint8_t* b) {
      // Moving the cursor by one word keeps the reader in step with ModelRecord, which writes one
      // word per mesh. The answers are 0x100 apart, so an address tells which load made it.
      const uint32_t at = vela::Load32(b, c.r3.u32);
      vela::Store32(b, c.r3.u32, at + 4);
      c.r3.u64 = 0x56000000u + 0x100u * meshes_++;
    });
  }
  struct Spec {
    std::string name = "hero";
    std::vector<std::string> parts;
    // mesh_a and mesh_b are flags, but ModelRecord also adds them up to count the mesh words, so
    // they have to be 0 or 1.
    uint8_t mesh_a = 0, mesh_b = 0, extra = 0;
  };
  // After the size word come the padded name, the part count, four words, the vectors, the scale,
  // the shader names back to back, three flag bytes padded to a word, the meshes and last the
  // extra geometry. For "hero" the part count lies at byte 12, which the test of skipped records
  // relies on.
  StreamBuilder ModelRecord(const Spec& spec) {
    StreamBuilder s;
    s.U32(0).Str(spec.name).Align(4).U32(uint32_t(spec.parts.size())).U32(0x108).U32(0x100).U32(0x24).U32(0x28);
    s.F32(1).F32(2).F32(3).F32(4);
    for (int v = 1; v <= 3; ++v) s.F32(10.0f * v).F32(10.0f * v + 1).F32(10.0f * v + 2);
    s.F32(1.5f);
    for (const auto& p : spec.parts) s.Str(p);
    s.U8(spec.mesh_a).U8(spec.mesh_b).U8(spec.extra).Align(4);
    for (size_t i = 0; i < spec.parts.size() + spec.mesh_a + spec.mesh_b; ++i) s.U32(0x4D455348);
    // Counts of 1, 0, 1, 0 call for two three-float vectors and one pair of 16-bit values, which
    // is what follows them.
    if (spec.extra) s.U32(1).U32(0).U32(1).U32(0).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).U16(7).U16(8);
    s.SizeWordAt(0);
    return s;
  }
  uint32_t Read(uint32_t group = 0) { return Call(addr::Model_Read, {group, kCursorWord}); }
  std::vector<uint32_t> kept_;
  int meshes_ = 0;
};

TEST_F(ModelsModelTest, ZeroPartsReadsTheHeaderAndNothingMore) {
  const StreamBuilder s = ModelRecord({});
  Open(s);
  const uint32_t model = Read();
  ASSERT_NE(model, 0u);
  // Without parts the name starts at 136, so four letters and a NUL make 141 bytes. The last
  // argument is the name as it lies in the stream, just after the size word.
  EXPECT_EQ(Allocations().back(), std::vector<uint32_t>({137 + 4, 16, 4, kStream + 4}));
  EXPECT_EQ(U32(model), 77u);
  EXPECT_EQ(U32(model + m::model::kCount), 1u);
  EXPECT_EQ(U32(model + m::model::kNamePointer), model + 136);
  EXPECT_EQ(String(model + 136), "hero");
  EXPECT_EQ(U32(model + m::model::kWord3), 0x108u);
  EXPECT_EQ(U32(model + m::model::kWord4), 0x100u);
  EXPECT_EQ(U32(model + m::model::kWord5), 0x24u);
  EXPECT_EQ(U32(model + m::model::kWord6), 0x28u);
  EXPECT_EQ(U32(model + m::model::kSource), 0u);
  // The stream gives the last three vectors only three floats each. Their fourth lane must hold 4,
  // the same as the first vector's.
  EXPECT_EQ(Floats(model + 32, 16), std::vector<float>({1, 2, 3, 4, 10, 11, 12, 4, 20, 21, 22, 4, 30, 31, 32, 4}));
  EXPECT_EQ(Float(model + m::model::kScale), 1.5f);
  for (const uint32_t field : {m::model::kMeshA, m::model::kMeshB, m::model::kExtra}) EXPECT_EQ(U32(model + field), 0u);
  EXPECT_TRUE(CallsTo(addr::MeshChunk_Load).empty());
  EXPECT_EQ(Cursor(), s.end());
}

// "missing" is named twice but made once: the second part finds the shader that the first one gave
// to the group. Each part is a pair of words from 128 on, shader then mesh, and each pair moves
// the name by 8, so three parts put it at 136 + 24 = 160.
TEST_F(ModelsModelTest, PartsFindOrMakeTheirShadersOnce) {
  const StreamBuilder s = ModelRecord({"hero", {"found", "missing", "missing"}, 1, 0, 0});
  Open(s);
  const uint32_t model = Read();
  ASSERT_NE(model, 0u);
  EXPECT_EQ(U32(model + m::model::kNamePointer), model + 160);
  EXPECT_EQ(U32(model + 128), kFound);
  EXPECT_EQ(U32(kFound + m::shader::kCount), 2u);
  const uint32_t made = U32(model + 136);
  ASSERT_NE(made, 0u);
  EXPECT_EQ(U32(model + 144), made);
  EXPECT_EQ(String(made + m::shader::kName), "missing");
  EXPECT_EQ(U8(made + m::shader::kKind), 0u);
  EXPECT_EQ(U32(made + m::shader::kCount), 3u);  // the group's and two parts'
  EXPECT_EQ(kept_, std::vector<uint32_t>({made}));
  // Each part's mesh, then mesh A, each labelled with the model's name.
  const auto meshes = CallsTo(addr::MeshChunk_Load);
  ASSERT_EQ(meshes.size(), 4u);
  for (const auto& c : meshes) EXPECT_EQ(c.r4(), model + 160);
  // The address shows the order of loading: part 0 has the first mesh, part 2 the third at 0x200,
  // and mesh A the fourth at 0x300.
  EXPECT_EQ(U32(model + 132), 0x56000000u);
  EXPECT_EQ(U32(model + 148), 0x56000200u);
  EXPECT_EQ(U32(model + m::model::kMeshA), 0x56000300u);
  EXPECT_EQ(U32(model + m::model::kMeshB), 0u);
  EXPECT_EQ(Cursor(), s.end());
}

TEST_F(ModelsModelTest, ExtraGeometryFillsItsArrays) {
  const StreamBuilder s = ModelRecord({"hero", {}, 0, 0, 1});
  Open(s);
  const uint32_t model = Read();
  ASSERT_NE(model, 0u);
  const uint32_t extra = U32(model + m::model::kExtra);
  ASSERT_NE(extra, 0u);
  // A header of 48 bytes, two vectors widened from 12 to 16 bytes each, and 6 bytes for the pair,
  // although the stream holds only 4 for it.
  EXPECT_EQ(Allocations().back(), std::vector<uint32_t>({48 + 32 + 6, 16, 22, model + 136}));
  EXPECT_EQ(U32(extra), 79u);
  EXPECT_EQ(U32(extra + 4), extra + 48);
  EXPECT_EQ(U32(extra + 8), extra + 64);
  EXPECT_EQ(U32(extra + 12), 1u);
  EXPECT_EQ(U32(extra + 16), extra + 80);
  // The array between the vectors and the pair has a count of 0 and takes no room, so two pointers
  // name the same place. The pointer at 32 is likewise the block's end, 86, because the last count
  // is 0.
  EXPECT_EQ(U32(extra + 24), extra + 80);
  EXPECT_EQ(U32(extra + 28), 1u);
  EXPECT_EQ(U32(extra + 32), extra + 86);
  EXPECT_EQ(Floats(extra + 48, 3), std::vector<float>({1, 2, 3}));
  EXPECT_EQ(Floats(extra + 64, 3), std::vector<float>({4, 5, 6}));
  EXPECT_EQ(U16(extra + 80), 7u);
  EXPECT_EQ(U16(extra + 82), 8u);
  EXPECT_EQ(Cursor(), s.end());
}

// The four counts take 16 bytes of stream. A pair adds 4 there but 6 in the block, giving 20 and
// 54; a triple adds 6 and two fill bytes in the stream but 8 in the block, giving 24 and 56.
TEST_F(ModelsModelTest, ExtraGeometryCountsAndFill) {
  struct Case {
    const char* what;
    std::vector<uint32_t> counts;
    uint32_t stream_bytes, block_size;
  } cases[] = {
      {"nothing", {0, 0, 0, 0}, 16, 48},
      {"one pair", {0, 0, 1, 0}, 20, 54},
      {"one triple, then two fill bytes", {0, 0, 0, 1}, 24, 56},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    StreamBuilder s;
    for (const uint32_t c : tc.counts) s.U32(c);
    for (int i = 0; i < 8; ++i) s.U8(uint8_t(i));
    Open(s);
    auto call = MakeCaller();
    // Extra geometry has no size word of its own, so the caller passes the end of the record as
    // the limit.
    const uint32_t extra = m::ExtraGeometry_Read(call, base(), kCursorWord, 0, s.end());
    ASSERT_NE(extra, 0u);
    EXPECT_EQ(Cursor(), kStream + tc.stream_bytes);
    EXPECT_EQ(Allocations().back()[0], tc.block_size);
    if (tc.counts[0] == 0 && tc.counts[2] == 0 && tc.counts[3] == 0) {
      // With nothing to hold, all five array pointers still name the end of the header instead of
      // being 0.
      for (const uint32_t word : {4u, 8u, 16u, 24u, 32u}) EXPECT_EQ(U32(extra + word), extra + 48);
    }
    ClearCalls();
  }
  // Counts with bit 31 set, and arrays past the record, leave it unread.
  for (const auto& counts : {std::vector<uint32_t>{0x80000000u, 0, 0, 0}, std::vector<uint32_t>{0, 3, 0, 0}}) {
    // The record ends right after its counts, so even three elements in the second array run past
    // it. The cursor must stay at the start, since there is no size here by which to step over the
    // data.
    StreamBuilder s;
    for (const uint32_t c : counts) s.U32(c);
    Open(s);
    auto call = MakeCaller();
    EXPECT_EQ(m::ExtraGeometry_Read(call, base(), kCursorWord, 0, s.end()), 0u);
    EXPECT_EQ(Cursor(), kStream);
    EXPECT_TRUE(Allocations().empty());
  }
}

// Whatever the reason for the refusal, the model reader answers 0, allocates nothing and moves the
// cursor by the record's size word, so that a bad record does not stop the ones after it. In the
// last case the shader name starts at byte 88 and the cut record ends at 100, after 12 of its 14
// letters.
TEST_F(ModelsModelTest, DuplicatesNegativeCountsAndShortRecordsAreSkipped) {
  Stub(addr::ResourceGroup_FindModel, [](vela::PPCContext& c, uint8_t* b) {
    c.r3.u64 = vela::LoadCString(b, c.r4.u32, 64) == "dup" ? 0x57000000u : 0;
  });
  struct Case {
    const char* what;
    Spec spec;
    int cut = 0;
    int32_t parts = -1;  // a part count written over the record's, when not -1
  } cases[] = {
      {"a duplicate", {"dup"}},
      {"a negative part count", {"hero"}, 0, -3},
      {"a part count past the record", {"hero"}, 0, 1000},
      {"a shader name past the record", {"hero", {"longshadername"}}, 12},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    const StreamBuilder full = ModelRecord(tc.spec);
    std::vector<uint8_t> bytes(full.bytes().begin(), full.bytes().end() - tc.cut);
    const uint32_t size = uint32_t(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(size >> (24 - 8 * i));
    if (tc.parts != -1) {
      // Written big-endian at byte 12, where the padded "hero" ends: -3 becomes FF FF FF FD.
      for (int i = 0; i < 4; ++i) bytes[12 + i] = uint8_t(uint32_t(tc.parts) >> (24 - 8 * i));
    }
    PutBytes(kStream, bytes);
    PutU32(kCursorWord, kStream);
    EXPECT_EQ(Read(kGroup), 0u);
    EXPECT_EQ(Cursor(), kStream + size);
    EXPECT_TRUE(Allocations().empty());
    ClearCalls();
  }
}

// Lays models out directly in memory instead of reading them, so that each part's pass, kind,
// payload and mesh are known.
class ModelsModelDrawTest : public ModelsModelTest {
 protected:
  // A model of three parts whose shaders have the passes given (a part without a shader when 0xFF).
  uint32_t LayOutModel(std::vector<uint8_t> passes) {
    const uint32_t model = 0x58000000u;
    PutU32(model + m::model::kParts, uint32_t(passes.size()));
    for (uint32_t i = 0; i < passes.size(); ++i) {
      const uint32_t s = passes[i] == 0xFF ? 0 : 0x59000000u + 0x200u * i;
      if (s != 0) {
        PutU8(s + m::shader::kPass, passes[i]);
        // The kind follows the part's index, so with up to five parts the bind or unbind routine
        // called tells which part was drawn.
        PutU8(s + m::shader::kKind, uint8_t(i % 5));
        PutU32(s + m::shader::kPayload, 0x5A000000u + i);
      }
      PutWords(model + 128 + 8 * i, {s, 0x5B000000u + i});
    }
    return model;
  }
};

// The part without a shader sits in the middle, so finding pass 3 shows that it is passed over and
// does not end the search. Pass 0x101 must not match the shader with pass 1, so the whole word is
// compared and not its low byte.
TEST_F(ModelsModelDrawTest, HasPassAsksEveryPartsShader) {
  const uint32_t model = LayOutModel({1, 0xFF, 3});
  struct Case {
    uint32_t pass, has;
  } cases[] = {{1, 1}, {3, 1}, {2, 0}, {0x101, 0}};
  for (const auto& tc : cases) EXPECT_EQ(Call(addr::Model_HasPass, {model, tc.pass}), tc.has) << tc.pass;
  PutU32(model + m::model::kParts, 0);
  EXPECT_EQ(Call(addr::Model_HasPass, {model, 1}), 0u);
  // The part count is signed: -2 means no parts, not some four billion.
  PutU32(model + m::model::kParts, uint32_t(-2));
  EXPECT_EQ(Call(addr::Model_HasPass, {model, 1}), 0u);
}

// Parts 0 and 2 have pass 2, and each is bound, drawn and unbound before the next begins. The
// third argument goes to the mesh draw, the fourth to both bind and unbind.
TEST_F(ModelsModelDrawTest, DrawPassBindsDrawsAndUnbindsEachPartOfThePass) {
  Stub(addr::Mesh_Draw);
  const uint32_t model = LayOutModel({2, 1, 2});
  PutU32(m::kCurrentShader, 0x1234);
  Call(addr::Model_DrawPass, {model, 2, 0x5C000000u, 0x5D000000u});
  std::vector<uint32_t> targets;
  for (const auto& c : Calls()) targets.push_back(c.target);
  EXPECT_EQ(targets, std::vector<uint32_t>({KindRoutine(m::kKindBind, 0), addr::Mesh_Draw,
                                            KindRoutine(m::kKindUnbind, 0), KindRoutine(m::kKindBind, 2),
                                            addr::Mesh_Draw, KindRoutine(m::kKindUnbind, 2)}));
  const auto draws = CallsTo(addr::Mesh_Draw);
  EXPECT_EQ(draws[0].r3(), 0x5B000000u);
  EXPECT_EQ(draws[1].r3(), 0x5B000002u);
  EXPECT_EQ(draws[1].r4(), 0x5C000000u);
  const auto unbinds = CallsTo(KindRoutine(m::kKindUnbind, 2));
  EXPECT_EQ(unbinds[0].r3(), 0x5A000002u);
  EXPECT_EQ(unbinds[0].r4(), 0x5D000000u);
  EXPECT_EQ(CallsTo(KindRoutine(m::kKindBind, 0))[0].r4(), 0x5D000000u);
  // The current shader is cleared once parts have been drawn, so the 0x1234 set before the call
  // must be gone.
  EXPECT_EQ(U32(m::kCurrentShader), 0u);
  // A pass no part uses draws nothing and leaves the current shader alone.
  ClearCalls();
  PutU32(m::kCurrentShader, 0x1234);
  Call(addr::Model_DrawPass, {model, 3, 0, 0});
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(m::kCurrentShader), 0x1234u);
}

}  // namespace
