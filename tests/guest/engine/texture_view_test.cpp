// Named texture loading and the view matrix helpers.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "guest/engine/frame/routines.h"
#include "tests/guest/engine/engine_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;

constexpr uint32_t kPathPrefix = 0x8200D0C0u;
constexpr uint32_t kFileSuffix = 0x82000A34u;
constexpr uint32_t kSecondTrySuffix = 0x82022D84u;
constexpr uint32_t kOpenMode = 0x82000A9Cu;
constexpr uint32_t kCurrentResourceGroup = 0x83E5EF7Cu;

// Guest routines that the loaders call. The fixtures put stubs at these addresses, and CallsTo
// then shows which were reached and with what arguments.
constexpr uint32_t kPathBaseName = 0x82434268u;
constexpr uint32_t kFindByName = 0x823FE6B8u;
constexpr uint32_t kSetParent = 0x823FE898u;
constexpr uint32_t kDestroy = 0x823FDF18u;
constexpr uint32_t kFileOpen = 0x824382B8u;
constexpr uint32_t kFileClose = 0x824383A8u;
constexpr uint32_t kParseTexture = 0x823FFDC8u;
constexpr uint32_t kPeekWord = 0x823FFED0u;
constexpr uint32_t kLoadChild = 0x823FFFC8u;
constexpr uint32_t kSkipBlock = 0x823FFF70u;
constexpr uint32_t kTextureFileLoad = 0x82434308u;
constexpr uint32_t kTextureFileLoadAgain = 0x82434438u;

constexpr uint32_t kGroup = 0x40800000u;
constexpr uint32_t kTexture = 0x40810000u;
constexpr uint32_t kName = 0x82050000u;

// Runs the real Texture_LoadNamed over a stubbed name look-up, group and file loader. loaded_
// decides what is already in memory, load_answers_ decides which attempts succeed, and loads_
// keeps the attempts in order.
class TextureLoadTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    PutString(kPathPrefix, "textures\\");  // nine characters and the NUL
    PutString(kSecondTrySuffix, "_hd");
    PutString(kFileSuffix, ".xpr");
    PutString(kOpenMode, "rb");
    PutU32(kCurrentResourceGroup, kGroup);
    Stub(kPathBaseName, [this](vela::PPCContext& c, uint8_t*) {
      const std::string path = String(c.r3.u32);
      const size_t cut = path.find_last_of("\\/");
      // The result points into the caller's own string rather than at a copy. In "textures\ring"
      // the separator is at index 8, so the address moves on by 9.
      c.r3.u64 = c.r3.u32 + (cut == std::string::npos ? 0 : uint32_t(cut + 1));
    });
    Stub(kFindByName, [this](vela::PPCContext& c, uint8_t*) {
      auto it = loaded_.find(String(c.r3.u32));
      c.r3.u64 = it == loaded_.end() ? 0 : it->second;
    });
    // The group takes a reference on the texture it receives.
    Stub(kSetParent, [this](vela::PPCContext& c, uint8_t*) {
      // The word at +88 is the texture's reference count. With the flag off the count stays as
      // loading left it, which stands for a group that did not keep the texture.
      if (group_takes_reference_) PutU32(c.r4.u32 + 88, U32(c.r4.u32 + 88) + 1);
    });
    Stub(kDestroy);
    // Both entries share one stub that captures which of them it serves, so load_answers_ can let
    // one fail and the other succeed. An attempt is logged as "path|name", with the path still
    // lacking its file suffix.
    for (uint32_t a : {kTextureFileLoad, kTextureFileLoadAgain}) {
      Stub(a, [this, a](vela::PPCContext& c, uint8_t*) {
        loads_.push_back(String(c.r3.u32) + "|" + String(c.r4.u32));
        const bool ok = load_answers_ && load_answers_(a, String(c.r3.u32));
        // A freshly loaded texture starts with one reference, the loader's own.
        if (ok) PutU32(kTexture + 88, 1);
        c.r3.u64 = ok ? kTexture : 0;
      });
    }
  }
  uint32_t LoadNamed(const std::string& name) {
    PutString(kName, name);
    ctx().r3.u64 = kName;
    Run(guest::Texture_LoadNamed);
    return ctx().r3.u32;
  }

  std::map<std::string, uint32_t> loaded_;
  std::function<bool(uint32_t, const std::string&)> load_answers_;
  std::vector<std::string> loads_;
  bool group_takes_reference_ = true;
};

// Two calls raise the count from 3 to 5, one reference for each caller. A texture found by name is
// neither loaded nor given to the group again.
TEST_F(TextureLoadTest, ALoadedTextureIsReturnedWithOneMoreReference) {
  loaded_["ring"] = kTexture;
  PutU32(kTexture + 88, 3);
  EXPECT_EQ(LoadNamed("ring"), kTexture);
  EXPECT_EQ(LoadNamed("ring"), kTexture);
  EXPECT_EQ(U32(kTexture + 88), 5u);
  EXPECT_TRUE(loads_.empty());
  EXPECT_TRUE(CallsTo(kSetParent).empty());
}

// The count goes from 1 after loading to 2 when the group takes its reference, and the expected 1
// shows that the routine then drops one. As it does not reach zero, nothing is destroyed.
TEST_F(TextureLoadTest, ATextureLoadedOnTheSecondAttemptIsLinkedOnce) {
  load_answers_ = [](uint32_t entry, const std::string&) { return entry == kTextureFileLoadAgain; };
  EXPECT_EQ(LoadNamed("ring"), kTexture);
  EXPECT_EQ(loads_, (std::vector<std::string>{"textures\\ring|ring", "textures\\ring|ring"}));
  ASSERT_EQ(CallsTo(kSetParent).size(), 1u);
  EXPECT_EQ(CallsTo(kSetParent)[0].r3(), kGroup);
  EXPECT_EQ(CallsTo(kSetParent)[0].r4(), kTexture);
  EXPECT_EQ(U32(kTexture + 88), 1u) << "the caller's reference is the one left over from loading";
  EXPECT_TRUE(CallsTo(kDestroy).empty());
}

// Both loader entries are tried on the plain path before the suffix is added. The third attempt
// succeeds, so there is no fourth.
TEST_F(TextureLoadTest, TheSecondPathTakesTheLongerBaseName) {
  load_answers_ = [](uint32_t, const std::string& path) { return path == "textures\\ring_hd"; };
  EXPECT_EQ(LoadNamed("ring"), kTexture);
  EXPECT_EQ(loads_, (std::vector<std::string>{"textures\\ring|ring", "textures\\ring|ring",
                                              "textures\\ring_hd|ring_hd"}));
  EXPECT_EQ(Targets(CallsTo(kFindByName)).size(), 2u) << "the longer name is looked up first";
}

// The two loads are the failed attempts on the plain name. The look-up of the longer name then
// succeeds, adds a reference and spares the remaining attempts.
TEST_F(TextureLoadTest, ALoadedLongerNameIsFoundOnTheSecondLookUp) {
  loaded_["ring_hd"] = kTexture;
  PutU32(kTexture + 88, 1);
  EXPECT_EQ(LoadNamed("ring"), kTexture);
  EXPECT_EQ(loads_.size(), 2u);
  EXPECT_EQ(U32(kTexture + 88), 2u);
}

// Four attempts are two paths, "missing" and "missing_hd", times two loader entries.
TEST_F(TextureLoadTest, NothingToLoadGivesZeroAfterFourAttempts) {
  EXPECT_EQ(LoadNamed("missing"), 0u);
  EXPECT_EQ(loads_.size(), 4u);
  EXPECT_TRUE(CallsTo(kSetParent).empty());
}

// Here the count is 1 after loading and the group adds nothing, so dropping the loader's reference
// leaves 0. The texture is then destroyed, and its address must not reach the caller.
TEST_F(TextureLoadTest, ATextureThatNoGroupKeepsIsDestroyedAndNotHandedOut) {
  group_takes_reference_ = false;
  load_answers_ = [](uint32_t, const std::string&) { return true; };
  EXPECT_EQ(LoadNamed("ring"), 0u);
  ASSERT_FALSE(CallsTo(kDestroy).empty());
  EXPECT_EQ(CallsTo(kDestroy)[0].r3(), kTexture);
}

// The length check counts the longer suffix even when the plain path would fit: 9 + 252 + 3 + 1 is
// 265, one more than the buffer. It also comes before any other call, so not even a look-up is
// made.
TEST_F(TextureLoadTest, ANameTooLongForThePathBufferIsRefused) {
  load_answers_ = [](uint32_t, const std::string&) { return true; };
  EXPECT_EQ(LoadNamed(std::string(252, 'n')), 0u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(LoadNamed(std::string(251, 'n')), kTexture) << "prefix, name, suffix and NUL fill 264 bytes";
}

// A texture file of chunks {u32 type, u32 payload length, payload} in guest memory.
class TextureFileTest : public GuestTest {
 protected:
  static constexpr uint32_t kData = 0x40A00000u;
  static constexpr uint32_t kLoaded = 0x40A80000u;

  void SetUp() override {
    GuestTest::SetUp();
    PutString(kFileSuffix, ".xpr");
    PutString(kOpenMode, "rb");
    // Opening fills the caller's stream record with the data address at +4 and the size at +8. It
    // does so even when the open is refused, so the loader has to go by the returned flag.
    Stub(kFileOpen, [this](vela::PPCContext& c, uint8_t*) {
      opened_path_ = String(c.r4.u32);
      PutU32(c.r3.u32 + 4, kData);
      PutU32(c.r3.u32 + 8, size_);
      // The upper bytes are set in both answers, so a test of the whole word would take the
      // refusal for a success.
      c.r3.u64 = open_ok_ ? 0xFFFFFF01u : 0xFFFFFF00u;  // only the low byte tells
    });
    Stub(kParseTexture, [this](vela::PPCContext& c, uint8_t*) {
      // The parsed record is {start, cursor, size}, with the cursor at the start. The peek and
      // skip stubs work on these three words.
      PutWords(c.r3.u32, {c.r4.u32, c.r4.u32, c.r5.u32});
      c.r3.u64 = parse_ok_ ? 1 : 0;
    });
    Stub(kPeekWord, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t cursor = U32(c.r3.u32 + 4);
      // Past the end this gives 0, the same as an empty chunk's type. The caller has to tell the
      // two apart by other means, which the skip counts in ChunkSearchCases check.
      c.r3.u64 = cursor < U32(c.r3.u32) + U32(c.r3.u32 + 8) ? U32(cursor) : 0;
    });
    Stub(kSkipBlock, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t cursor = U32(c.r3.u32 + 4);
      // A chunk takes 8 bytes of header plus its payload length, so those laid out below move the
      // cursor by 16.
      PutU32(c.r3.u32 + 4, cursor + 8 + U32(cursor + 4));
    });
    // Succeeds just for r4 = 0, so a loader that passed another value there would get no texture.
    Stub(kLoadChild, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 0 ? kLoaded : 0; });
    Stub(kFileClose);
  }
  // Must run before Load, because the open stub hands out size_. Three types make 48 bytes, and an
  // empty list makes a file of size 0.
  void LayOutChunks(std::initializer_list<uint32_t> types) {
    uint32_t at = kData;
    for (uint32_t type : types) {
      PutWords(at, {type, 8, 0xAAAAAAAAu, 0xBBBBBBBBu});
      at += 16;
    }
    size_ = at - kData;
  }
  uint32_t Load() {
    PutString(0x82050100u, "textures\\ring");
    PutString(0x82050200u, "ring");
    ctx().r3.u64 = 0x82050100u;
    ctx().r4.u64 = 0x82050200u;
    Run(guest::TextureFile_Load);
    return ctx().r3.u32;
  }

  uint32_t size_ = 0;
  bool open_ok_ = true;
  bool parse_ok_ = true;
  std::string opened_path_;
};

// Chunks of type 0 are skipped, and the first other chunk decides: type 3 is loaded, while {5, 3}
// gives 0 without looking further. Each case also checks that the record that was opened is the
// one closed.
TEST_F(TextureFileTest, ChunkSearchCases) {
  struct Case {
    const char* name;
    std::initializer_list<uint32_t> chunks;
    uint32_t result;
    size_t skips;
  };
  const Case cases[] = {
      {"texture first", {3}, kLoaded, 0},
      {"other type first", {5, 3}, 0, 0},
      {"empty chunks before the texture", {0, 0, 3}, kLoaded, 2},
      {"only empty chunks", {0, 0}, 0, 2},
      {"no chunks", {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the calls of earlier cases would be counted too, and the skip and close counts
    // would be wrong.
    ClearCalls();
    LayOutChunks(c.chunks);
    EXPECT_EQ(Load(), c.result);
    EXPECT_EQ(opened_path_, "textures\\ring.xpr");
    EXPECT_EQ(CallsTo(kFileOpen).at(0).r5(), kOpenMode);
    EXPECT_EQ(CallsTo(kSkipBlock).size(), c.skips);
    ASSERT_EQ(CallsTo(kFileClose).size(), 1u) << "an opened file is always closed";
    EXPECT_EQ(CallsTo(kFileClose)[0].r3(), CallsTo(kFileOpen).at(0).r3());
    EXPECT_EQ(CallsTo(kFileClose)[0].r4(), 1u);
    if (c.result) {
      EXPECT_EQ(String(CallsTo(kLoadChild).at(0).r5()), "ring");
    }
  }
}

// The exact call list shows that after a refused open the loader neither parses nor closes,
// although the stub has filled in the stream record.
TEST_F(TextureFileTest, AFileThatDoesNotOpenIsNotClosed) {
  open_ok_ = false;
  LayOutChunks({3});
  EXPECT_EQ(Load(), 0u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kFileOpen}));
}

// The file was opened, so it still has to be closed, but no chunk may be peeked at. The size
// passed on is 16, the one chunk laid out.
TEST_F(TextureFileTest, ARefusedStreamIsClosedAtOnce) {
  parse_ok_ = false;
  LayOutChunks({3});
  EXPECT_EQ(Load(), 0u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kFileOpen, kParseTexture, kFileClose}));
  EXPECT_EQ(CallsTo(kParseTexture)[0].r4(), kData);
  EXPECT_EQ(CallsTo(kParseTexture)[0].r5(), 16u);
}

TEST_F(TextureFileTest, TheSecondEntryIsTheSameLoader) {
  // Puts the real loader at the first entry's address, so that a call made through that address
  // runs it instead of finding nothing there.
  Install(kTextureFileLoad, guest::TextureFile_Load);
  LayOutChunks({3});
  PutString(0x82050100u, "textures\\ring");
  PutString(0x82050200u, "ring");
  ctx().r3.u64 = 0x82050100u;
  ctx().r4.u64 = 0x82050200u;
  Run(guest::TextureFile_LoadAgain);
  EXPECT_EQ(ctx().r3.u32, kLoaded);
}

// The view matrix helpers.
constexpr uint32_t kGlobalMatrix = 0x8480BAC0u;
constexpr uint32_t kViewMatrixCopy = 0x8480BB90u;
// Directly after the copy: 64 bytes of matrix from 0x8480BB90 end at 0x8480BBD0.
constexpr uint32_t kViewMatrixCopyFlags = 0x8480BBD0u;
constexpr uint32_t kItemPool = 0x8480BA90u;
constexpr uint32_t kCurrentView = 0x83E5EFB0u;
constexpr uint32_t kRowMask = 0x8200DBD0u;
constexpr uint32_t kRandomScale = 0x8201ED14u;
constexpr uint32_t kMatrixDeriveView = 0x83A12700u;
constexpr uint32_t kViewUpdate = 0x823FF3B0u;
constexpr uint32_t kRandomNext = 0x823F2048u;
constexpr uint32_t kMemAlloc = 0x8242DC08u;
constexpr uint32_t kPoolInit = 0x8245CDC0u;
constexpr uint32_t kPoolAlloc = 0x8245CF28u;

class ViewHelpersTest : public GuestTest {
 protected:
  // Every word differs from its neighbours, so a word copied to the wrong place or left out shows
  // up in the comparison.
  void PutMatrix(uint32_t at, uint32_t seed) {
    for (uint32_t i = 0; i < 16; ++i) PutU32(at + 4 * i, seed + i * 0x01010101u);
  }
  // The matrix at `src` with rows 0 and 2 XOR-ed with the mask.
  std::vector<uint32_t> Masked(uint32_t src) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < 16; ++i) {
      const uint32_t row = i / 4;
      // The mask is a single row of four words, used for row 0 and again for row 2. Rows 1 and 3
      // pass unchanged.
      out.push_back(U32(src + 4 * i) ^ ((row == 0 || row == 2) ? U32(kRowMask + 4 * (i % 4)) : 0));
    }
    return out;
  }
  std::vector<uint32_t> Words(uint32_t at, uint32_t n) {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < n; ++i) out.push_back(U32(at + 4 * i));
    return out;
  }
};

TEST_F(ViewHelpersTest, GlobalMatrixSetCopiesTheSourceMatrix) {
  PutMatrix(0x40B00000u, 0x10203040u);
  ctx().r3.u64 = 0xFFFFFFFFu;  // not used
  ctx().r4.u64 = 0x40B00000u;
  Run(guest::GlobalMatrix_Set);
  EXPECT_EQ(Bytes(kGlobalMatrix, 64), Bytes(0x40B00000u, 64));
}

TEST_F(ViewHelpersTest, SetFromTransformStoresTheDerivedMatrixWithRowsZeroAndTwoMasked) {
  const uint32_t view = 0x40B10000u, transform = 0x40B20000u, derived = 0x40B30000u;
  // The two matrices have different contents, so the final comparison tells whether the view got
  // the derived matrix or the plain transform.
  PutMatrix(transform, 0x01000000u);
  PutMatrix(derived, 0x7F000000u);
  PutWords(kRowMask, {0x80000000u, 0x80000000u, 0x80000000u, 0});
  std::vector<uint8_t> scratch_at_derive;
  Stub(kMatrixDeriveView, [&](vela::PPCContext& c, uint8_t* b) {
    // Taken before the stub overwrites the same 64 bytes with the derived matrix. Afterwards the
    // copied transform could no longer be seen.
    scratch_at_derive = Bytes(c.r3.u32, 64);
    EXPECT_EQ(c.r4.u32, transform);
    vela::GuestCopy(b, c.r3.u32, derived, 64);
  });
  Stub(kViewUpdate);
  ctx().r3.u64 = view;
  ctx().r4.u64 = transform;
  Run(guest::View_SetFromTransform);
  EXPECT_EQ(scratch_at_derive, Bytes(transform, 64)) << "the transform is copied to the stack first";
  EXPECT_EQ(Words(view, 16), Masked(derived));
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kMatrixDeriveView, kViewUpdate}));
  EXPECT_EQ(Calls()[1].r3(), view);
}

TEST_F(ViewHelpersTest, RenderGlobalsCopyTheCurrentViewMatrix) {
  PutWords(kRowMask, {0x80000000u, 0, 0x80000000u, 0});
  PutMatrix(kViewMatrixCopy, 0x33000000u);
  const auto before = Bytes(kViewMatrixCopy, 64);
  // Bit 4 is set beforehand to show that the update adds bit 0 and keeps the rest: 0x10 becomes
  // 0x11, even when there is no current view.
  PutU32(kViewMatrixCopyFlags, 0x10);
  Run(guest::RenderGlobals_Update);
  EXPECT_EQ(ctx().r3.u32, kViewMatrixCopy);
  EXPECT_EQ(Bytes(kViewMatrixCopy, 64), before) << "no current view: the copy stays";
  EXPECT_EQ(U32(kViewMatrixCopyFlags), 0x11u);

  const uint32_t view = 0x40B40000u;
  PutMatrix(view, 0x44000000u);
  PutU32(kCurrentView, view);
  Run(guest::RenderGlobals_Update);
  EXPECT_EQ(ctx().r3.u32, kViewMatrixCopy);
  EXPECT_EQ(Words(kViewMatrixCopy, 16), Masked(view));
  EXPECT_EQ(U32(kViewMatrixCopyFlags), 0x11u);
}

TEST_F(ViewHelpersTest, RandomVectorTakesThreeValuesAndRoundsEachStepToSingle) {
  // The second value has to be taken as unsigned: it rounds to 2 to the power 32, and a signed
  // reading would make it -1 and the result negative. For the third, 3 times the scale is just
  // above 1 and rounds to exactly 1.
  const uint32_t values[] = {16777217u, 0xFFFFFFFFu, 3u};
  size_t next = 0;
  Stub(kRandomNext, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = values[next++ % 3]; });
  PutU32(kRandomScale, 0x3EAAAAABu);  // the single nearest to 1/3
  const uint32_t out = 0x40B50000u;
  ctx().r3.u64 = out;
  Run(guest::Random_Vector3);
  EXPECT_EQ(CallsTo(kRandomNext).size(), 3u);
  // 16777217 rounds to 16777216 before the multiply: 5592405.5, not 5592406.
  EXPECT_EQ(U32(out), 0x4AAAAAABu);
  EXPECT_EQ(U32(out + 4), 0x4EAAAAABu);
  EXPECT_EQ(U32(out + 8), 0x3F800000u);
}

TEST_F(ViewHelpersTest, PooledItemsComeFromAPoolMadeOnFirstUse) {
  const uint32_t pool = 0x40B60000u, item = 0x40B60100u;
  int allocs = 0;
  // The first allocation fails and later ones give the pool, so the first create has to cope
  // without a header and the second has to try again.
  Stub(kMemAlloc, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = ++allocs == 1 ? 0 : pool; });
  Stub(kPoolInit);
  Stub(kPoolAlloc, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == pool ? item : 0; });
  PutWords(0x40B70000u, {0x3F800000u, 0x40000000u, 0x40400000u, 0x40800000u});
  auto create = [&] {
    ctx().r4.u64 = 0x40B70000u;
    ctx().f1.f64 = 0.1;  // rounded to single in the item
    ctx().r6.u64 = 0xCAFEF00Du;
    ctx().r7.u64 = 0x1FF;
    Run(guest::PooledItem_Create);
    return ctx().r3.u32;
  };
  EXPECT_EQ(create(), 0u) << "no pool header";
  // The failure leaves the global at zero, which is what lets the next call make the pool.
  EXPECT_EQ(U32(kItemPool), 0u);
  EXPECT_TRUE(CallsTo(kPoolAlloc).empty());

  EXPECT_EQ(create(), item);
  EXPECT_EQ(U32(kItemPool), pool);
  ASSERT_EQ(CallsTo(kPoolInit).size(), 1u);
  const auto init = CallsTo(kPoolInit)[0];
  EXPECT_EQ(init.r3(), pool);
  EXPECT_EQ(init.r4(), 32u);
  EXPECT_EQ(init.r5(), 4u);
  EXPECT_EQ(init.r6(), 8u);
  EXPECT_EQ(uint32_t(init.r[4]), 1u);
  // Index 1 is the allocation that succeeded; index 0 is the failed one from the first create.
  EXPECT_EQ(CallsTo(kMemAlloc).at(1).r3(), 44u);
  EXPECT_EQ(Bytes(item, 16), Bytes(0x40B70000u, 16));
  EXPECT_EQ(Float(item + 16), 0.1f);
  EXPECT_EQ(U32(item + 20), 0xCAFEF00Du);
  // Only the low byte of r7 is stored: 0x1FF becomes 0xFF.
  EXPECT_EQ(U8(item + 24), 0xFF);

  create();
  EXPECT_EQ(CallsTo(kMemAlloc).size(), 2u) << "the pool is made once";
}

}  // namespace
