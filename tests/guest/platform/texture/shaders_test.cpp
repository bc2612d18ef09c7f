// Shader tables, vertex declarations and their caches; the post-effect resource and the texture transforms.
#include <gtest/gtest.h>

#include "tests/guest/platform/texture/texture_fixture.h"

namespace texture_test {
namespace {

// Drives the guest's shader, vertex declaration and post-effect routines by loading argument
// registers and calling them, then judges them by the device calls in the log, the stubbed engine
// calls and the words left in guest memory. ShaderTest seeds the shader tables and the cache
// order, so selection, binding and eviction run for real and just the building of a declaration is
// replaced. PostEffectTest goes the other way and stubs the two shader selectors, so that the
// indices handed to them can be read. Tests that count device calls depend on the log position,
// which is why some clear it between steps.
constexpr uint32_t kVST = 0x83A38C78u, kPST = 0x83A38CE0u, kCurrentVS = 0x83A38B40u, kCurrentPS = 0x83A38E30u;
constexpr uint32_t kPresets = 0x83E5EB08u, kKey = 0x83E5D920u, kBoundKey = 0x83E5D930u, kCache = 0x83E5DB60u;
constexpr uint32_t kDeclCache = 0x83E5EB20u, kOrder = 0x83E5EDE0u;
constexpr uint32_t kKeyBlock = 0x40200000u;

class ShaderTest : public TextureTest {
 protected:
  // Table entries are 8 bytes: the first word is the shader code address seeded here, the second
  // receives the created shader. The distinct addresses, 0x100 apart, let a test tell which entry
  // a create call came from.
  void SetUp() override {
    TextureTest::SetUp();
    for (uint32_t i = 0; i < 13; ++i) PutU32(kVST + 8 * i, 0x82500000u + 0x100 * i);
    for (uint32_t i = 0; i < 42; ++i) PutU32(kPST + 8 * i, 0x82600000u + 0x100 * i);
    // All ones is index -1, meaning nothing is selected. Without it the words could match a
    // requested index and the first selection would be skipped as a repeat.
    PutU32(kCurrentVS, 0xFFFFFFFFu);
    PutU32(kCurrentPS, 0xFFFFFFFFu);
    // This word is the number of declaration cache entries. The order bytes below start as 0 to 7,
    // each naming the entry of that number.
    PutU32(0x8201B0D0u, 8);
    for (uint32_t i = 0; i < 8; ++i) PutU8(kOrder + i, uint8_t(i));
    // Copies the 16-byte key to the start of the entry, so later lookups can match it, and sets
    // byte 18 to 24, the stride that the binding test expects to see.
    Stub(guest::addr::VertexDeclCache_BuildEntry, [](vela::PPCContext& c, uint8_t* b) {
      vela::GuestCopy(b, c.r3.u32, c.r4.u32, 16);
      vela::Store8(b, c.r3.u32 + 18, 24);
    });
    // Hands back one fixed declaration through the pointer in r4, so the bind and the release can
    // be recognised by value.
    Stub(kDeclFromEntry, [](vela::PPCContext& c, uint8_t* b) { vela::Store32(b, c.r4.u32, 0x4F000000u); });
  }
  void Select(uint32_t routine, int32_t index) {
    // Written as a signed 64-bit value so that -1 reaches the routine sign-extended.
    ctx().r3.s64 = index;
    CallGuest(routine);
  }
  void SetKey(uint64_t a, uint64_t b) {
    PutU64(kKeyBlock, a);
    PutU64(kKeyBlock + 8, b);
    Call1(guest::addr::Render_SetVertexFormatKey, kKeyBlock);
  }
  // Varies the first half of the key and keeps the second at zero. The result is the guest address
  // of the cache entry, not a declaration.
  uint32_t Find(uint64_t a) {
    PutU64(kKeyBlock, a);
    PutU64(kKeyBlock + 8, 0);
    Call1(guest::addr::VertexDeclCache_Find, kKeyBlock);
    return ctx().r3.u32;
  }
};

// Although 13 vertex entries have a code address, creation stops after the fifth, while all 42
// pixel entries are created. Checking the last pixel entry shows that the loop reaches the end of
// its table.
TEST_F(ShaderTest, CreateAllMakesFiveVertexShadersEveryPixelShaderAndThePresets) {
  CallGuest(guest::addr::Shaders_CreateAll);
  const auto vs = log().CallsOf(Op::kCreateVertexShader);
  ASSERT_EQ(vs.size(), 5u);
  for (uint32_t i = 0; i < 5; ++i) {
    EXPECT_EQ(vs[i].r[0], 0x82500000u + 0x100 * i);
    EXPECT_EQ(U32(kVST + 8 * i + 4), vs[i].value);
  }
  EXPECT_EQ(U32(kVST + 8 * 5 + 4), 0u) << "entry 5 is not created";
  const auto ps = log().CallsOf(Op::kCreatePixelShader);
  ASSERT_EQ(ps.size(), 42u);
  EXPECT_EQ(U32(kPST + 8 * 41 + 4), ps[41].value);
  const auto decls = log().CallsOf(Op::kCreateVertexDeclaration);
  ASSERT_EQ(decls.size(), 5u);
  for (uint32_t p = 0; p < 5; ++p) EXPECT_EQ(U32(kPresets + 4 * p), decls[p].value);
  // Preset 2: position, colour, two texture coordinates, then the end marker.
  const std::vector<uint8_t> preset2 = {
      0, 0, 0, 0,  0x00, 0x2A, 0x23, 0xB9, 0, 0, 0, 0,   0, 0, 0, 12, 0x00, 0x18, 0x28, 0x86, 0, 10, 0, 0,
      0, 0, 0, 16, 0x00, 0x2C, 0x23, 0xA5, 0, 5, 0, 0,   0, 0, 0, 24, 0x00, 0x2C, 0x23, 0xA5, 0, 5, 1, 0,
      0, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  EXPECT_EQ(decls[2].data, preset2);
  // A declaration element takes 12 bytes and the end marker takes another 12. So 36 bytes are two
  // elements and the marker, and 72 bytes are five and the marker.
  EXPECT_EQ(decls[0].data.size(), 36u);
  EXPECT_EQ(decls[3].data.size(), 72u);
  // Preset 4: texture coordinates at 12, 20 and 28, no colour.
  ASSERT_EQ(decls[4].data.size(), 60u);
  // Within an element, byte 3 is the low byte of the big-endian offset, byte 9 the usage and byte
  // 10 the usage index. Element 1 starts at byte 12 and element 3 at byte 36.
  EXPECT_EQ(decls[4].data[12 + 3], 12);
  EXPECT_EQ(decls[4].data[12 + 9], 5);
  EXPECT_EQ(decls[4].data[36 + 3], 28);
  EXPECT_EQ(decls[4].data[36 + 10], 2);
}

// Three selections give two device calls: the second 9 matches the current index and is dropped,
// and -1 binds a null shader and puts the current word back to all ones.
TEST_F(ShaderTest, PixelShaderSelectionSkipsRepeats) {
  PutU32(kPST + 8 * 9 + 4, 0x4E000009u);
  Select(guest::addr::Render_SelectPixelShader, 9);
  Select(guest::addr::Render_SelectPixelShader, 9);
  Select(guest::addr::Render_SelectPixelShader, -1);
  const auto sets = log().CallsOf(Op::kSetPixelShader);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0].value, 0x4E000009u);
  EXPECT_EQ(sets[1].value, 0u);
  EXPECT_EQ(U32(kCurrentPS), 0xFFFFFFFFu);
}

// Index 3 is bound straight from its table entry, with no format key involved. Repeats are dropped
// for the vertex shader but not for the declaration, so three declaration selections give three
// device calls.
TEST_F(ShaderTest, FixedVertexShadersAndDeclarations) {
  PutU32(kVST + 8 * 3 + 4, 0x4D000003u);
  PutU32(kPresets + 8, 0x4C000002u);
  Select(guest::addr::Render_SelectVertexShader, 3);
  Select(guest::addr::Render_SelectVertexShader, 3);
  ASSERT_EQ(log().CallsOf(Op::kSetVertexShader).size(), 1u);
  EXPECT_EQ(log().CallsOf(Op::kSetVertexShader)[0].value, 0x4D000003u);
  Select(guest::addr::Render_SelectVertexDecl, 2);
  Select(guest::addr::Render_SelectVertexDecl, 2);
  Select(guest::addr::Render_SelectVertexDecl, -1);
  const auto decls = log().CallsOf(Op::kSetVertexDeclaration);
  ASSERT_EQ(decls.size(), 3u) << "declarations are set every time";
  EXPECT_EQ(decls[0].value, 0x4C000002u);
  EXPECT_EQ(decls[2].value, 0u);
}

// Setting a key stores the format; selecting shader 7 then searches that shader's slots for it. A
// miss creates a shader, binds it to a declaration made from the cache entry and releases the
// declaration. A hit on another slot just sets the stored shader again.
TEST_F(ShaderTest, PerFormatShaderIsBoundOncePerKey) {
  SetKey(0x4003, 0x400A);
  Select(guest::addr::Render_SelectVertexShader, 7);
  Select(guest::addr::Render_SelectVertexShader, 7);
  EXPECT_EQ(log().CallsOf(Op::kSetVertexShader).size(), 1u);
  EXPECT_EQ(log().CallsOf(Op::kCreateVertexShader).size(), 1u);
  const auto binds = log().CallsOf(Op::kBindShaderToDeclaration);
  ASSERT_EQ(binds.size(), 1u);
  EXPECT_EQ(binds[0].r[2], 0x4F000000u);
  EXPECT_EQ(binds[0].value, 24u) << "the entry's stride";
  ASSERT_EQ(log().CallsOf(Op::kRelease).size(), 1u);
  EXPECT_EQ(log().CallsOf(Op::kRelease)[0].r[0], 0x4F000000u) << "the declaration is released after binding";
  // Index 7 uses the second group of slots: 16 slots of 24 bytes make 384 bytes per shader. A slot
  // holds the shader in its first word and the key halves at 8 and 16.
  const uint32_t slot0 = kCache + 384 * 1;
  EXPECT_EQ(U64(slot0 + 8), 0x4003u);
  EXPECT_EQ(U64(slot0 + 16), 0x400Au);
  EXPECT_EQ(U64(kBoundKey), 0x4003u);
  // A new key binds again, and the key call always clears the declaration.
  const size_t decl_sets = log().CallsOf(Op::kSetVertexDeclaration).size();
  SetKey(0x4003, 0x400A);
  EXPECT_EQ(log().CallsOf(Op::kSetVertexDeclaration).size(), decl_sets + 1);
  SetKey(0x0203, 0x0A0A);
  Select(guest::addr::Render_SelectVertexShader, 7);
  EXPECT_EQ(log().CallsOf(Op::kSetVertexShader).size(), 2u);
  EXPECT_EQ(U64(slot0 + 24 + 8), 0x0203u) << "second slot";
  SetKey(0x4003, 0x400A);
  Select(guest::addr::Render_SelectVertexShader, 7);
  EXPECT_EQ(log().CallsOf(Op::kSetVertexShader).size(), 3u);
  EXPECT_EQ(log().CallsOf(Op::kCreateVertexShader).size(), 2u) << "the cached slot is bound again";
}

// Sixteen keys fill all the slots of shader 6, whose group starts at the cache base. The
// seventeenth drops slot 0, moves the rest down by 24 bytes and lands in slot 15.
TEST_F(ShaderTest, SeventeenthFormatEvictsTheOldestBinding) {
  for (uint64_t k = 1; k <= 16; ++k) {
    SetKey(k, 0);
    Select(guest::addr::Render_SelectVertexShader, 6);
  }
  // Both shaders must be read before the eviction, which overwrites their slots.
  const uint32_t oldest = U32(kCache);
  const uint32_t second = U32(kCache + 24);
  log().Clear();
  SetKey(17, 0);
  Select(guest::addr::Render_SelectVertexShader, 6);
  const auto releases = log().CallsOf(Op::kRelease);
  // One release is for the evicted shader and the other for the temporary declaration of the new
  // binding.
  ASSERT_EQ(releases.size(), 2u);
  EXPECT_EQ(releases[0].r[0], oldest);
  EXPECT_EQ(U32(kCache), second) << "slots moved down";
  EXPECT_EQ(U64(kCache + 24 * 15 + 8), 17u);
  EXPECT_EQ(log().CallsOf(Op::kSetVertexShader).back().value, U32(kCache + 24 * 15));
}

// Entries stay in place and just the order bytes move. After 0x11 and 0x22 the order begins 1, 0;
// finding 0x11 again makes it 0, 1 without a build.
TEST_F(ShaderTest, DeclarationCacheKeepsMostRecentFirst) {
  const uint32_t first = Find(0x11);
  EXPECT_EQ(first, kDeclCache);
  EXPECT_EQ(Find(0x22), kDeclCache + 88);
  EXPECT_EQ(U8(kOrder), 1);
  EXPECT_EQ(U8(kOrder + 1), 0);
  EXPECT_EQ(Find(0x11), first);
  EXPECT_EQ(U8(kOrder), 0);
  EXPECT_EQ(CallsTo(guest::addr::VertexDeclCache_BuildEntry).size(), 2u);
  // Keys 0x33 to 0x88 take entries 2 to 7, leaving the order 7, 6, 5, 4, 3, 2, 0, 1. Entry 1 is
  // therefore the one to be reused.
  for (uint64_t k = 0x33; k <= 0x88; k += 0x11) Find(k);  // fills the other six
  ClearCalls();
  // Least recently used is now 0x22 in entry 1: a ninth key rebuilds it.
  EXPECT_EQ(Find(0x99), kDeclCache + 88);
  EXPECT_EQ(CallsTo(guest::addr::VertexDeclCache_BuildEntry).size(), 1u);
  EXPECT_EQ(U8(kOrder), 1);
}

// The entry count word is the game's data, taken as it stands: a count of nine walks a ninth order byte and the
// entry it names past the eight, where an empty entry is built.
TEST_F(ShaderTest, AnEntryCountPastEightWalksTheOrderBytesAfterThem) {
  PutU32(0x8201B0D0u, 9);
  for (uint32_t e = 0; e < 8; ++e) PutU64(kDeclCache + 88 * e, 0x1000 + e);  // eight other keys
  // The order bytes begin at 88 * 8 past the cache, exactly where entry 8 would lie. Entry 9 is
  // the first number past the eight that does not overlap them.
  PutU8(kOrder + 8, 9);
  PutU64(kDeclCache + 88 * 9, 0);
  EXPECT_EQ(Find(0x99), kDeclCache + 88 * 9);
  EXPECT_EQ(CallsTo(guest::addr::VertexDeclCache_BuildEntry).size(), 1u);
  EXPECT_EQ(U8(kOrder), 9);
  EXPECT_EQ(U8(kOrder + 8), 7) << "the others moved one place back";
}

class PostEffectTest : public TextureTest {
 protected:
  static constexpr uint32_t kRes = 0x40300000u, kVtable = 0x40300200u;
  void SetUp() override {
    TextureTest::SetUp();
    PutU32(kRes, kVtable);
    // Slots 6 and 7 of the table are the two routines Apply calls through the resource.
    PutWords(kVtable, {0, 0, 0, 0, 0, 0, 0x82180018u, 0x8218001Cu});
    Stub(0x82180018u);
    Stub(0x8218001Cu);
    // StubOwn is needed because the texture fixture has put the real selectors over the render
    // fixture's stubs. It restores the earlier entry before stubbing again.
    StubOwn(guest::addr::Render_SelectVertexShader);
    StubOwn(guest::addr::Render_SelectPixelShader);
  }
};

TEST_F(PostEffectTest, ApplyRunsSlotsThenTheModesShaderPair) {
  const std::pair<uint32_t, uint32_t> pairs[8] = {{2, 26}, {1, 21}, {1, 22}, {1, 23}, {1, 24}, {2, 27}, {2, 28}, {2, 29}};
  for (uint32_t mode = 0; mode < 10; ++mode) {
    ClearCalls();
    // Loop value 9 stands for mode -1 and 8 is the first mode past the pairs. Both must stop after
    // the two table calls and select no shader.
    PutU32(kRes + 80, mode == 9 ? 0xFFFFFFFFu : mode);
    Call1(guest::addr::PostEffectResource_Apply, kRes);
    const auto t = Targets();
    if (mode >= 8) {
      EXPECT_EQ(t, (std::vector<uint32_t>{0x82180018u, 0x8218001Cu})) << mode;
      continue;
    }
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], 0x82180018u);
    EXPECT_EQ(t[1], 0x8218001Cu);
    EXPECT_EQ(Calls()[2].r3(), pairs[mode].first) << mode;
    EXPECT_EQ(Calls()[3].r3(), pairs[mode].second) << mode;
    EXPECT_EQ(Calls()[0].r3(), kRes);
  }
}

TEST_F(PostEffectTest, ConstantsGoStraightIntoThePixelShadow) {
  PutU32(kRes + 80, 5);
  PutFloat(kRes + 84, 0.25f);
  PutFloat(kRes + 88, 0.5f);
  PutFloat(kRes + 92, 1.5f);
  PutFloat(kRes + 96, 2.5f);
  // Bit 0 is set beforehand to show that the upload adds its dirty bits to the word and does not
  // replace it.
  PutU64(device() + 8, 1);
  Call1(guest::addr::PostEffectResource_UploadConstants, kRes);
  const uint32_t p = device() + 0x1780;
  // The rows are registers 19 to 22: the mode converted from integer to float, then the pair at 92
  // and 96, then the values at 84 and 88. Unused components must be zero.
  const float expect[4][4] = {{5, 0, 0, 0}, {1.5f, 2.5f, 0, 0}, {0.25f, 0, 0, 0}, {0.5f, 0, 0, 0}};
  for (uint32_t r = 0; r < 4; ++r) {
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Float(p + 16 * (19 + r) + 4 * i), expect[r][i]) << r << "," << i;
  }
  // The two high bits fit one bit per four registers, counted from the top: register 19 falls in
  // group 4, bit 59, and registers 20 to 22 in group 5, bit 58.
  EXPECT_EQ(U64(device() + 8), 0x0C00000000000001ull);
  EXPECT_TRUE(log().calls().empty()) << "no runtime call";
}

// The words at 72 and 76 feed samplers 0 and 1. The device gets the header 28 bytes into the
// record, and a mask with the top bit shifted right by the sampler number.
TEST_F(PostEffectTest, TexturesBindOnlyWhenPresent) {
  PutU32(kRes + 72, 0x40310000u);
  PutU32(kRes + 76, 0);
  Call1(guest::addr::PostEffectResource_BindTextures, kRes);
  auto sets = log().CallsOf(Op::kSetTexture);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(std::vector<uint32_t>(sets[0].r, sets[0].r + 4),
            (std::vector<uint32_t>{device(), 0, 0x40310000u + 28, 0x80000000u}));
  PutU32(kRes + 72, 0);
  PutU32(kRes + 76, 0x40320000u);
  log().Clear();
  Call1(guest::addr::PostEffectResource_BindTextures, kRes);
  sets = log().CallsOf(Op::kSetTexture);
  ASSERT_EQ(sets.size(), 1u);
  EXPECT_EQ(sets[0].r[1], 1u);
  EXPECT_EQ(sets[0].r[3], 0x40000000u);
}

// A stage's transform is two rows of four floats at 8 + 32 * stage, so stage 2 starts at 72 and
// stage 0 at 8.
TEST_F(PostEffectTest, TransformFromIdentityMatchesTheIdentityTransform) {
  const uint32_t m = 0x40330000u, a = 0x40340000u, b = 0x40350000u;
  // Indices 0, 5, 10 and 15 are the diagonal of the 4 by 4 matrix.
  for (uint32_t i = 0; i < 16; ++i) PutFloat(m + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
  ctx().r3.u64 = a;
  ctx().r4.u64 = 2;
  ctx().r5.u64 = m;
  CallGuest(guest::addr::TextureTransform_SetFromMatrix);
  ctx().r3.u64 = b;
  ctx().r4.u64 = 2;
  CallGuest(guest::addr::TextureTransform_SetIdentity);
  EXPECT_EQ(Bytes(a + 72, 32), Bytes(b + 72, 32));
  EXPECT_EQ(Float(b + 72), 1.0f);
  EXPECT_EQ(Float(b + 72 + 20), 1.0f);
  // Columns become rows.
  for (uint32_t i = 0; i < 16; ++i) PutFloat(m + 4 * i, float(i));
  ctx().r3.u64 = a;
  ctx().r4.u64 = 0;
  ctx().r5.u64 = m;
  CallGuest(guest::addr::TextureTransform_SetFromMatrix);
  // Element i holds i, so column 0 reads 0, 4, 8, 12 and column 1 reads 1, 5, 9, 13. The other two
  // columns are not stored in this stage.
  const float rows[8] = {0, 4, 8, 12, 1, 5, 9, 13};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Float(a + 8 + 4 * i), rows[i]);
}

}  // namespace
}  // namespace texture_test
