// Shaders on records the test lays out: binding clips to players and to animation slots (capacity, format,
// identifiers, rebinding), the release with its slots and its group, the shader record's reader (masks,
// placeholders, padding from the absolute address, duplicates, kinds past the tables, records that end
// early) and the bind through the kind table.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/guest/assets/models_test_support.h"

namespace {

using namespace models_test;

// Shaders, clips, players and textures are written as raw records at fixed guest addresses, and
// the engine routines around them are stubs that record their calls. Ownership runs through
// reference counts: a shader's slots hold textures and players, a player holds its clip, and the
// tests follow each count up on binding and down on release. The reading tests build a big-endian
// record, point the cursor word at it, and check both the shader that comes out and where the
// cursor stops. Work specific to a kind goes through the kind tables, whose entries the fixture
// fills with one distinct address per table and kind.
constexpr uint32_t kClip = 0x51000000u, kPlayer = 0x52000000u, kShader = 0x53000000u;
constexpr uint32_t kTexture = 0x54000000u, kGroup = 0x55000000u;

class ModelsShaderTest : public ModelsTest {
 protected:
  void SetUp() override {
    ModelsTest::SetUp();
    LayOutKindTables();
    Stub(addr::Pose_ResetKeyCursors);
    Stub(addr::AnimClip_Destroy);
    for (uint32_t kind = 0; kind < m::kKinds; ++kind) {
      // The payload address carries the kind in its low digits, so a test can tell which kind's
      // routine made it.
      Stub(KindRoutine(m::kKindCreate, kind), [kind](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x5F000000u + kind; });
      Stub(KindRoutine(m::kKindDestroy, kind));
      Stub(KindRoutine(m::kKindFinish, kind));
      Stub(KindRoutine(m::kKindBind, kind));
      // The payload reader takes four bytes of the stream.
      Stub(KindRoutine(m::kKindRead, kind), [](vela::PPCContext& c, uint8_t* b) {
        // r4 holds the address of the cursor word, not the stream position itself, so the reader
        // moves the cursor by rewriting that word.
        vela::Store32(b, c.r4.u32, vela::Load32(b, c.r4.u32) + 4);
        c.r3.u64 = 0x5E000000u;
      });
    }
  }
  // A parameter clip of `channels` channels in `format` with the identifiers from `first`.
  void LayOutClip(uint32_t format, uint32_t channels, uint32_t first = 1187, uint32_t count = 1) {
    PutU32(kClip, 65);
    PutU32(kClip + m::clip::kCount, count);
    PutU32(kClip + m::clip::kFormat, format);
    PutU32(kClip + m::clip::kChannels, channels);
    PutU32(kClip + m::clip::kChannelTable, 80);
    // Format 0 has only an identifier per channel; the others have an identifier and a second
    // word. Only the identifiers are written here.
    const uint32_t stride = format == 0 ? 4 : 8;
    for (uint32_t i = 0; i < channels; ++i) PutU32(kClip + 80 + stride * i, first + i);
  }
  void LayOutPlayer(uint32_t capacity) {
    // The last words are deliberately not all zero (0x3F800000 is 1.0f), so that a bind has old
    // state to clear. The clip word is zero, so a first bind has nothing to release.
    PutWords(kPlayer, {80, 1, 64, capacity, 0, 0, 12, 1, 0, 0x3F800000u});
  }
  // Players made by the creator: one record per call, capacity as asked.
  void StubPlayerCreation() {
    Stub(addr::Pose_Create, [this](vela::PPCContext& c, uint8_t* b) {
      // Records stand 0x400 apart, the first at 0x56000000 and the second at 0x56000400, so a
      // rebind can be told from a reuse of the same player.
      const uint32_t p = 0x56000000u + 0x400u * players_++;
      vela::Store32(b, p, 80);
      vela::Store32(b, p + m::player::kKind, c.r3.u32);
      vela::Store32(b, p + m::player::kOutputs, 64);
      vela::Store32(b, p + m::player::kCapacity, c.r4.u32);
      vela::Store32(b, p + m::player::kEntrySize, 12);
      c.r3.u64 = p;
    });
    Stub(addr::Pose_Destroy);
    // Any name finds kClip; whether a slot is filled then depends on the clip's contents and the
    // slot number alone.
    Stub(addr::AnimClip_FindByName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kClip; });
  }
  int players_ = 0;
};

TEST_F(ModelsShaderTest, SetClipTakesTheSmallerCountAndRebindsReferences) {
  LayOutClip(1, 5);
  struct Case {
    // The clip has 5 channels: a player with room for 3 activates 3, and one with room for 32
    // activates 5.
    uint32_t capacity, active;
  } cases[] = {{3, 3}, {32, 5}};
  for (const auto& tc : cases) {
    LayOutPlayer(tc.capacity);
    Call(addr::AnimPlayer_SetClip, {kPlayer, kClip});
    EXPECT_EQ(U32(kPlayer + m::player::kActive), tc.active);
    EXPECT_EQ(U32(kPlayer + m::player::kClip), kClip);
    EXPECT_EQ(U32(kPlayer + m::player::kWrapped), 0u);
    EXPECT_EQ(Float(kPlayer + m::player::kTime), 0.0f);
    EXPECT_EQ(U32(kPlayer + 64), 1187u);  // the outputs were reset from the channel table
  }
  // The clip starts with a count of 1, and each of the two binds adds one. Laying the player out
  // again drops its clip word without a release, so the first bind stays counted.
  EXPECT_EQ(U32(kClip + m::clip::kCount), 3u);
  // Binding the clip the player already holds keeps the count: one up, one down.
  Call(addr::AnimPlayer_SetClip, {kPlayer, kClip});
  EXPECT_EQ(U32(kClip + m::clip::kCount), 3u);
  EXPECT_TRUE(CallsTo(addr::AnimClip_Destroy).empty());
  EXPECT_EQ(CallsTo(addr::Pose_ResetKeyCursors).size(), 3u);
  // The last reference of the clip replaced goes with its destruction.
  const uint32_t other = 0x51800000u;
  PutU32(other + m::clip::kCount, 1);
  // The player's clip word is overwritten by hand, so this bind has to release a clip whose count
  // goes from 1 to 0.
  PutU32(kPlayer + m::player::kClip, other);
  Call(addr::AnimPlayer_SetClip, {kPlayer, kClip});
  ASSERT_EQ(CallsTo(addr::AnimClip_Destroy).size(), 1u);
  EXPECT_EQ(CallsTo(addr::AnimClip_Destroy)[0].r3(), other);
}

// A clip qualifies with format 0 or 1, five channels and identifiers starting at 1187, and the
// slot must be below 8. A refusal has to come before a player is created or a reference taken.
TEST_F(ModelsShaderTest, AnimationSlotTakesOnlyQualifyingClips) {
  StubPlayerCreation();
  struct Case {
    const char* what;
    uint32_t format, channels, first;
    uint32_t slot;
    bool binds;
  } cases[] = {
      {"five parameter channels", 1, 5, 1187, 2, true},
      {"five transform channels", 0, 5, 1187, 7, true},
      {"format 2", 2, 5, 1187, 2, false},
      {"four channels", 1, 4, 1187, 2, false},
      {"other identifiers", 1, 5, 1188, 2, false},
      {"a slot past the eighth", 1, 5, 1187, 8, false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    PutWords(kShader, {83, 1});
    LayOutClip(tc.format, tc.channels, tc.first);
    const auto before = Snapshot();
    Call(addr::Shader_SetAnimSlot, {kShader, tc.slot, 0x57000000u});
    if (tc.binds) {
      const uint32_t p = U32(kShader + m::shader::kAnimations + 4 * tc.slot);
      ASSERT_NE(p, 0u);
      EXPECT_EQ(U32(p + m::player::kClip), kClip);
      ASSERT_EQ(CallsTo(addr::Pose_Create).size(), 1u);
      // The player is asked for with kind 1 and room for five channels, for the transform clip in
      // format 0 too.
      EXPECT_EQ(CallsTo(addr::Pose_Create)[0].r3(), 1u);
      EXPECT_EQ(CallsTo(addr::Pose_Create)[0].r4(), 5u);
    } else {
      EXPECT_TRUE(CallsTo(addr::Pose_Create).empty());
      // Only the stack may differ, so a refused clip also keeps its reference count and the shader
      // its slots.
      EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000, 0x1000}}).empty());
    }
    ClearCalls();
    // The mask keeps the clear inside the eight slots: slot 8 becomes 0, while 2 and 7 stay as
    // they are. Without the clear, the next case on the same slot would also release a player.
    PutU32(kShader + m::shader::kAnimations + 4 * (tc.slot & 7), 0);
  }
}

TEST_F(ModelsShaderTest, AnimationSlotRebindReleasesTheFirstPlayer) {
  StubPlayerCreation();
  PutWords(kShader, {83, 1});
  LayOutClip(1, 5, 1187, 1);
  Call(addr::Shader_SetAnimSlot, {kShader, 0, 0x57000000u});
  const uint32_t first = U32(kShader + m::shader::kAnimations);
  Call(addr::Shader_SetAnimSlot, {kShader, 0, 0x57000000u});
  ASSERT_EQ(CallsTo(addr::Pose_Destroy).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Pose_Destroy)[0].r3(), first);
  EXPECT_NE(U32(kShader + m::shader::kAnimations), first);
  // A null name empties the slot.
  Call(addr::Shader_SetAnimSlot, {kShader, 0, 0});
  EXPECT_EQ(U32(kShader + m::shader::kAnimations), 0u);
  EXPECT_EQ(CallsTo(addr::Pose_Destroy).size(), 2u);
}

TEST_F(ModelsShaderTest, ReleaseEmptiesEverySlotOnTheLastReference) {
  Stub(addr::ResourceGroup_RemoveShader, [](vela::PPCContext& c, uint8_t* b) {
    vela::Store32(b, c.r4.u32 + m::shader::kOwner, 0);
  });
  Stub(addr::Resource_Destroy);
  Stub(addr::Pose_Destroy);
  // The blocks in the slots never came from the fixture's allocator, whose own free routine fails
  // the test on an unknown block. This stub only records the call, which also leaves the shader
  // readable afterwards.
  Stub(kFreeRoutine);
  PutWords(kShader, {83, 1, 0x5F000003u});
  PutU8(kShader + m::shader::kKind, 3);
  // The owner word points 16 bytes into the group, and the release must subtract them again: the
  // removal is expected to receive kGroup itself.
  PutU32(kShader + m::shader::kOwner, kGroup + 16);
  PutU32(kShader + m::shader::kTextures + 4, kTexture);
  PutU32(kTexture + m::kTextureCount, 1);
  PutU32(kShader + m::shader::kTextures + 8, kTexture + 0x200);
  // The second texture has another holder, so it drops from 2 to 1 and must not appear among the
  // destroyed.
  PutU32(kTexture + 0x200 + m::kTextureCount, 2);
  // Byte offset 28 is slot 7 and, below, 12 is slot 3. Different indexes make the order of the
  // calls show that the slots are walked by index across the three arrays, not array by array.
  PutU32(kShader + m::shader::kMatrices + 28, 0x58000000u);
  PutU32(kShader + m::shader::kAnimations + 12, 0x59000000u);
  PutU32(kShader + m::shader::kParamPlayer, 0x5A000000u);
  EXPECT_EQ(Call(addr::Shader_Release, {kShader}), 1u);
  const auto targets = [this] {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) out.push_back(c.target);
    return out;
  }();
  // Out of the group first, then the slots by index (texture 1, animation 3, matrix 7), then the parameter
  // player, the payload and the record.
  EXPECT_EQ(targets, std::vector<uint32_t>({addr::ResourceGroup_RemoveShader, addr::Resource_Destroy,
                                            addr::Pose_Destroy, kFreeRoutine, addr::Pose_Destroy,
                                            KindRoutine(m::kKindDestroy, 3), kFreeRoutine}));
  EXPECT_EQ(CallsTo(addr::ResourceGroup_RemoveShader)[0].r3(), kGroup);
  EXPECT_EQ(CallsTo(KindRoutine(m::kKindDestroy, 3))[0].r3(), 0x5F000003u);
  EXPECT_EQ(U32(kTexture + 0x200 + m::kTextureCount), 1u);
  EXPECT_EQ(U32(kShader), 0u);
  EXPECT_EQ(U32(kShader + m::shader::kPayload), 0u);
  for (uint32_t word = m::shader::kTextures; word < m::shader::kName; word += 4) EXPECT_EQ(U32(kShader + word), 0u);
}

// Destruction needs the count to land on exactly 0, but the result is 1 for anything at or below
// it: 3 becomes 2 and returns 0, while 0 becomes -1 and returns 1 with the record untouched.
TEST_F(ModelsShaderTest, ReleaseAboveZeroOrBelowDestroysNothing) {
  struct Case {
    int32_t count;
    uint32_t result;
  } cases[] = {{3, 0}, {0, 1}, {-4, 1}};
  for (const auto& tc : cases) {
    PutWords(kShader, {83, uint32_t(tc.count)});
    EXPECT_EQ(Call(addr::Shader_Release, {kShader}), tc.result);
    EXPECT_EQ(int32_t(U32(kShader + m::shader::kCount)), tc.count - 1);
    EXPECT_EQ(U32(kShader), 83u);
    EXPECT_TRUE(Calls().empty());
  }
}

class ModelsShaderReadTest : public ModelsShaderTest {
 protected:
  void SetUp() override {
    ModelsShaderTest::SetUp();
    StubPlayerCreation();
    Stub(addr::Material_BindAnimation);
    Stub(addr::Material_SetStageMatrix);
    // The group takes a reference of its own on the texture it adopts, so a placeholder created
    // with 1 stands at 2 afterwards.
    Stub(addr::Resource_SetParent, [](vela::PPCContext& c, uint8_t* b) {
      vela::Store32(b, c.r4.u32 + m::kTextureCount, vela::Load32(b, c.r4.u32 + m::kTextureCount) + 1);
    });
    Stub(addr::Resource_FindByName, [](vela::PPCContext& c, uint8_t* b) {
      c.r3.u64 = vela::LoadCString(b, c.r3.u32, 64) == "loaded" ? kTexture : 0;
    });
    Stub(addr::Texture_CreateNamed, [this](vela::PPCContext& c, uint8_t* b) {
      const uint32_t t = 0x54100000u + 0x200u * placeholders_++;
      vela::Store32(b, t + m::kTextureCount, 1);
      c.r3.u64 = t;
    });
    PutU32(kTexture + m::kTextureCount, 1);
    // Read passes group 0 by default, and textures then go to this current group.
    PutU32(m::kCurrentGroup, kGroup);
  }
  struct Spec {
    std::string name = "mat";
    uint8_t kind = 1;
    std::string clip;  // the parameter clip, when not empty
    // Each is a bit mask in which bit k stands for slot k. The names must have one entry per set
    // bit, in rising order of the bits.
    uint8_t textures = 0, animations = 0, matrices = 0;
    std::vector<std::string> names;  // textures, then clips
  };
  StreamBuilder ShaderRecord(const Spec& spec, uint32_t at = kStream) {
    StreamBuilder s(at);
    s.U32(0).Str(spec.name).U8(spec.kind).U8(spec.clip.empty() ? 0 : 1);
    if (!spec.clip.empty()) s.Str(spec.clip);
    s.U8(spec.textures).U8(spec.animations).U8(spec.matrices);
    for (const auto& n : spec.names) s.Str(n);
    s.Align(4);
    // One matrix of twelve floats follows for each set bit, so a mask of 0x05 puts two in the
    // stream, the second starting at 100.
    for (int k = 0; k < __builtin_popcount(spec.matrices); ++k) {
      for (int i = 0; i < 12; ++i) s.F32(float(k * 100 + i));
    }
    s.U32(0xABCDEF01);  // the payload the kind's reader takes
    // The size covers the whole record including its own word, so it can be filled in only once
    // everything else has been appended.
    s.SizeWordAt(0);
    return s;
  }
  uint32_t Read(uint32_t group = 0) { return Call(addr::Shader_Read, {group, kCursorWord}); }
  int placeholders_ = 0;
};

TEST_F(ModelsShaderReadTest, NoMasksReadsFiveBytesThenThePayload) {
  // Unaligned start: the padding counts from the absolute address, not from the record.
  for (const uint32_t at : {kStream, kStream + 2}) {
    const StreamBuilder s = ShaderRecord({"mat", 2}, at);
    Open(s);
    const uint32_t shader = Read();
    ASSERT_NE(shader, 0u);
    EXPECT_EQ(U32(shader), 83u);
    EXPECT_EQ(U32(shader + m::shader::kCount), 1u);
    EXPECT_EQ(U8(shader + m::shader::kKind), 2u);
    EXPECT_EQ(U8(shader + m::shader::kPass), 1u);
    EXPECT_EQ(U8(shader + m::shader::kFlag), 0u);
    EXPECT_EQ(String(shader + m::shader::kName), "mat");
    EXPECT_EQ(U32(shader + m::shader::kPayload), 0x5E000000u);
    const auto read = CallsTo(KindRoutine(m::kKindRead, 2));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].r3(), shader);
    // name (4 bytes with NUL) + five bytes from record + 4, then up to the next multiple of 4.
    const uint32_t expected_payload = (at + 4 + 4 + 5 + 3) & ~3u;
    // Both starts put the payload at kStream + 16: thirteen bytes from kStream need three of
    // padding, and from kStream + 2 only one. Padding counted from the record would miss it in the
    // second case.
    EXPECT_EQ(U32(expected_payload), 0xABCDEF01u);
    EXPECT_EQ(Cursor(), s.end());
    EXPECT_EQ(CallsTo(KindRoutine(m::kKindFinish, 2)).size(), 1u);
    EXPECT_EQ(CallsTo(KindRoutine(m::kKindFinish, 2))[0].r3(), 0x5E000000u);
    // The request is 132 bytes plus the length of the name, 3 for "mat", and its label is the name
    // where it lies in the stream.
    EXPECT_EQ(Allocations().back(), std::vector<uint32_t>({132 + 3, 16, 19, at + 4}));
    for (uint32_t word = m::shader::kTextures; word < m::shader::kName; word += 4) EXPECT_EQ(U32(shader + word), 0u);
    ClearCalls();
  }
}

TEST_F(ModelsShaderReadTest, TextureMaskNamesFirstAndLastSlots) {
  // Mask 0x81 sets bits 0 and 7, so the first name belongs to slot 0 and the second to slot 7, at
  // byte offset 28.
  const StreamBuilder s = ShaderRecord({"mat", 0, "", 0x81, 0, 0, {"loaded", "missing"}});
  Open(s);
  const uint32_t shader = Read();
  ASSERT_NE(shader, 0u);
  EXPECT_EQ(U32(shader + m::shader::kTextures), kTexture);
  EXPECT_EQ(U32(kTexture + m::kTextureCount), 2u);  // one more for the slot, no placeholder
  const uint32_t placeholder = U32(shader + m::shader::kTextures + 28);
  EXPECT_EQ(placeholder, 0x54100000u);
  EXPECT_EQ(U32(placeholder + m::kTextureCount), 2u);  // the group's and the slot's
  ASSERT_EQ(CallsTo(addr::Resource_SetParent).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Resource_SetParent)[0].r3(), kGroup);
  EXPECT_EQ(String(CallsTo(addr::Texture_CreateNamed)[0].r3()), "missing");
  for (uint32_t k = 1; k < 7; ++k) EXPECT_EQ(U32(shader + m::shader::kTextures + 4 * k), 0u);
  EXPECT_EQ(Cursor(), s.end());
}

TEST_F(ModelsShaderReadTest, ClipsAndMatricesGoToTheirSlots) {
  // Animation mask 0x02 is slot 1 and matrix mask 0x05 is stages 0 and 2; the parameter clip
  // "pulse" is bound on its own, outside the masks.
  const StreamBuilder s = ShaderRecord({"mat", 1, "pulse", 0, 0x02, 0x05, {"spin"}});
  Open(s);
  const uint32_t shader = Read();
  ASSERT_NE(shader, 0u);
  ASSERT_EQ(CallsTo(addr::Material_BindAnimation).size(), 1u);
  EXPECT_EQ(String(CallsTo(addr::Material_BindAnimation)[0].r4()), "pulse");
  // The clip the stub finds has no qualifying channels: the slot stays empty and reading goes on.
  EXPECT_EQ(U32(shader + m::shader::kAnimations + 4), 0u);
  const auto matrices = CallsTo(addr::Material_SetStageMatrix);
  ASSERT_EQ(matrices.size(), 2u);
  EXPECT_EQ(matrices[0].r4(), 0u);
  EXPECT_EQ(matrices[1].r4(), 2u);
  // The cursor at the end shows that the name of the clip that did not bind was still consumed.
  EXPECT_EQ(Cursor(), s.end());
  EXPECT_EQ(U32(s.end() - 4), 0xABCDEF01u);
}

TEST_F(ModelsShaderReadTest, MatrixRowsTakeThreeFloatsEach) {
  std::vector<float> seen;
  Stub(addr::Material_SetStageMatrix, [&seen](vela::PPCContext& c, uint8_t* b) {
    // The sixteen floats are copied during the call, so the check does not depend on how long the
    // matrix stays in memory.
    for (uint32_t i = 0; i < 16; ++i) seen.push_back(vela::LoadFloat(b, c.r5.u32 + 4 * i));
  });
  Open(ShaderRecord({"mat", 1, "", 0, 0, 0x80}));
  ASSERT_NE(Read(), 0u);
  // Twelve floats spread over four rows, each closed with a 0, the last row included.
  EXPECT_EQ(seen, std::vector<float>({0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0}));
}

TEST_F(ModelsShaderReadTest, DuplicatesKindsPastTheTablesAndShortRecordsAreSkipped) {
  Stub(addr::ResourceGroup_FindShader, [](vela::PPCContext& c, uint8_t* b) {
    c.r3.u64 = vela::LoadCString(b, c.r4.u32, 64) == "dup" ? kShader : 0;
  });
  struct Case {
    const char* what;
    Spec spec;
    int cut = 0;
  } cases[] = {
      {"a duplicate in the group", {"dup"}},
      {"kind 5", {"mat", 5}},
      {"a texture name past the record", {"mat", 0, "", 1, 0, 0, {"longname"}}, 12},
      {"matrices past the record", {"mat", 0, "", 0, 0, 1}, 10},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.what);
    const StreamBuilder full = ShaderRecord(tc.spec);
    std::vector<uint8_t> bytes(full.bytes().begin(), full.bytes().end() - tc.cut);
    const uint32_t size = uint32_t(bytes.size());
    // The size word is lowered to the cut length, so the record itself says that it ends early.
    for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(size >> (24 - 8 * i));
    PutBytes(kStream, bytes);
    PutU32(kCursorWord, kStream);
    EXPECT_EQ(Read(kGroup), 0u);
    // A skipped record still moves the cursor to its end, so the reading can go on with whatever
    // follows.
    EXPECT_EQ(Cursor(), kStream + size);
    EXPECT_TRUE(Allocations().empty());
    EXPECT_TRUE(CallsTo(KindRoutine(m::kKindRead, 0)).empty());
    ClearCalls();
  }
}

TEST_F(ModelsShaderTest, BindHandsThePayloadToTheKind) {
  PutWords(kShader, {83, 1, 0x5F000004u});
  PutU8(kShader + m::shader::kKind, 4);
  bool current_during_bind = false;
  Stub(KindRoutine(m::kKindBind, 4), [&current_during_bind](vela::PPCContext&, uint8_t* b) {
    current_during_bind = vela::Load32(b, m::kCurrentShader) == kShader;
    // The kind's routine overwrites the current shader word, yet the word must name the shader
    // afterwards: the bind stores it both before and after the call.
    vela::Store32(b, m::kCurrentShader, 0x1234);
  });
  auto call = MakeCaller();
  m::Shader_Bind(call, base(), kShader, 0x60000000u);
  EXPECT_TRUE(current_during_bind);
  EXPECT_EQ(U32(m::kCurrentShader), kShader);
  const auto bind = CallsTo(KindRoutine(m::kKindBind, 4));
  ASSERT_EQ(bind.size(), 1u);
  EXPECT_EQ(bind[0].r3(), 0x5F000004u);
  EXPECT_EQ(bind[0].r4(), 0x60000000u);

  // At its own address, where the engine's model drawing prepares each part with it: only the current
  // shader word changes, and the kind routine is the one call.
  ClearCalls();
  current_during_bind = false;
  const auto before = Snapshot();
  Call(addr::Shader_Bind, {kShader, 0x60000008u});
  EXPECT_TRUE(current_during_bind);
  EXPECT_EQ(U32(m::kCurrentShader), kShader);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, KindRoutine(m::kKindBind, 4));
  EXPECT_EQ(Calls()[0].r3(), 0x5F000004u);
  EXPECT_EQ(Calls()[0].r4(), 0x60000008u);
  const auto changes = before.ChangesOutside({{m::kCurrentShader, 4}, {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(ModelsShaderTest, CreateMakesTheKindsPayload) {
  PutString(0x57000000u, "made");
  auto call = MakeCaller();
  // Kind 0 is created from a name outside a stream. The request below is 132 + 4 = 136 bytes for
  // "made", and the create routine gets the shader record, from which its payload is then filled
  // in.
  const uint32_t shader = m::Shader_Create(call, base(), 0x57000000u, 0);
  ASSERT_NE(shader, 0u);
  EXPECT_EQ(U32(shader), 83u);
  EXPECT_EQ(U32(shader + m::shader::kCount), 1u);
  EXPECT_EQ(U32(shader + m::shader::kPayload), 0x5F000000u);
  EXPECT_EQ(CallsTo(KindRoutine(m::kKindCreate, 0))[0].r3(), shader);
  EXPECT_EQ(String(shader + m::shader::kName), "made");
  EXPECT_EQ(U8(shader + m::shader::kPass), 1u);
  EXPECT_EQ(Allocations().back(), std::vector<uint32_t>({136, 16, 19, 0x57000000u}));
}

}  // namespace
