// Resource packages: the file name and base name, the header check, the chunk loop with its skips, the
// active slot of the load flags, and the instance built from the model of the base name.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "guest/ui/resources/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace resources_packages_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

constexpr uint32_t kFile = 0x40100000u, kTexts = 0x40300000u, kInstance = 0x40400000u, kData = 0x40410000u;
constexpr uint32_t kModel = 0x40420000u, kGroup = 0x40430000u;
// The word at kGroupWord holds the group pointer that is handed on to the chunk loaders, and the
// word at kFlags decides which slot is active during a load.
constexpr uint32_t kFlags = 0x83A4EB04u, kGroupWord = 0x83E5EF7Cu;

// In the file a chunk is a type word, a length word and then the payload. The length does not
// count those first 8 bytes.
struct Chunk {
  uint32_t type;
  std::string name;  // placed at the name offset of its type
  uint32_t length = 0;  // 0: just room for the name
};

class PackagesTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_resources);
    PutString(0x82027EA0u, ".pkg");
    PutU32(kGroupWord, kGroup);
    // On success the file record receives the address of the contents at offset 4 and their size
    // at offset 8. A missing file answers 0 and leaves the record as it was.
    Stub(addr::File_Open, [this](vela::PPCContext& c, uint8_t*) {
      opened_.push_back(String(c.r4.u32));
      if (!present_) {
        c.r3.u64 = 0;
        return;
      }
      PutU32(c.r3.u32 + 4, kFile);
      PutU32(c.r3.u32 + 8, size_);
      c.r3.u64 = 1;
    });
    Stub(addr::File_Close);
    // Fills the chunk reader that the other stubs share: start of the data, cursor and size. The
    // cursor begins 8 bytes in, behind the two header words, and the answer is whether those words
    // match.
    Stub(addr::ParseTexture, [this](vela::PPCContext& c, uint8_t*) {
      PutU32(c.r3.u32, c.r4.u32);
      PutU32(c.r3.u32 + 4, c.r4.u32 + 8);
      PutU32(c.r3.u32 + 8, c.r5.u32);
      c.r3.u64 = U32(c.r4.u32) == 0x53473238u && U32(c.r4.u32 + 4) == 0x58543033u;
    });
    // Answers 0 when fewer than 8 bytes remain, so the end of the file looks to the loop just like
    // a type word of zero.
    Stub(addr::ChunkReader_PeekWord, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t r = c.r3.u32, cur = U32(r + 4);
      c.r3.u64 = cur + 8 <= U32(r) + U32(r + 8) ? U32(cur) : 0;
    });
    auto skip = [this](vela::PPCContext& c, uint8_t*) { PutU32(c.r3.u32 + 4, U32(c.r3.u32 + 4) + 8 + U32(U32(c.r3.u32 + 4) + 4)); };
    Stub(addr::ChunkReader_SkipBlock, skip);
    Stub(addr::ChunkReader_PeekName, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t cur = U32(c.r3.u32 + 4);
      // The name lies 20 bytes into the payload for type 5 and 4 bytes in for the other types, the
      // same offsets that Package writes.
      c.r3.u64 = cur + 8 + (U32(cur) == 5 ? 20 : 4);
    });
    for (const uint32_t f : {addr::Resource_FindByName, addr::ResourceKind4_FindByName, addr::ResourceKind5_FindByName,
                             addr::ResourceKind6_FindByName}) {
      Stub(f, [this](vela::PPCContext& c, uint8_t*) {
        const std::string n = String(c.r3.u32);
        // Only the model name answers with kModel. Any other loaded name gives 1, which is enough
        // to show that the resource is there.
        c.r3.u64 = loaded_.count(n) ? (n == model_name_ ? kModel : 1) : 0;
      });
    }
    for (const uint32_t l : {addr::ChunkReader_LoadChild, addr::ResourceKind4_Load, addr::ResourceKind5_Load,
                             addr::ResourceKind6_Load}) {
      Stub(l, [this](vela::PPCContext& c, uint8_t*) {
        const uint32_t cur = U32(c.r3.u32 + 4);
        // Loading puts the name into the set that the look-ups read, so a later chunk or a second
        // load finds it. The loader must also move the cursor past the chunk, or the loop would
        // meet it again.
        loaded_.insert(String(cur + 8 + (U32(cur) == 5 ? 20 : 4)));
        PutU32(c.r3.u32 + 4, cur + 8 + U32(cur + 4));
      });
    }
    Stub(addr::PackageData_Load, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t cur = U32(c.r3.u32 + 4);
      PutU32(c.r3.u32 + 4, cur + 8 + U32(cur + 4));
      c.r3.u64 = kData;
    });
    Stub(addr::PackageData_Release);
    Stub(addr::PackageInstance_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kInstance; });
    Stub(addr::PackageInstance_SetSource);
    Stub(addr::PackageInstance_SetData);
    Stub(addr::ActiveSlot_Push);
    Stub(addr::ActiveSlot_Pop);
  }
  void Package(const std::vector<Chunk>& chunks, bool good_header = true) {
    PutWords(kFile, {good_header ? 0x53473238u : 0x53473239u, 0x58543033u});
    uint32_t at = kFile + 8;
    for (const Chunk& ch : chunks) {
      const uint32_t offset = ch.type == 5 ? 20 : 4;
      // Without a given length the payload gets room for the offset, the name and its terminator,
      // rounded up to 4 bytes: "clip" in type 5 needs 20 + 4 + 1 = 25 and gets 28.
      const uint32_t length = ch.length != 0 ? ch.length : ((offset + uint32_t(ch.name.size()) + 1 + 3) & ~3u);
      PutU32(at, ch.type);
      PutU32(at + 4, length);
      if (!ch.name.empty()) PutString(at + 8 + offset, ch.name);
      at += 8 + length;
    }
    size_ = at - kFile;
  }
  // There is one text buffer, so each call overwrites the text of the one before.
  uint32_t Text(const std::string& s) {
    PutString(kTexts, s);
    return kTexts;
  }
  uint32_t Load(const std::string& name) { return Call(guest::ResourcePackage_LoadInstance, {Text(name)}); }
  // Turns pushes and pops into one list, with a push shown as its slot number and a pop as
  // 0xFFFFFFFF, so that their order and pairing can be compared directly.
  std::vector<uint32_t> SlotCalls() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) {
      if (c.target == addr::ActiveSlot_Push) out.push_back(c.r3());
      if (c.target == addr::ActiveSlot_Pop) out.push_back(0xFFFFFFFFu);
    }
    return out;
  }
  bool present_ = true;
  uint32_t size_ = 0;
  std::string model_name_ = "hero";
  std::vector<std::string> opened_;
  std::set<std::string> loaded_;
};

TEST_F(PackagesTest, ExistsOpensAndClosesThePackageFile) {
  EXPECT_EQ(Call(guest::ResourcePackage_Exists, {Text("ui\\hero")}), 1u);
  EXPECT_EQ(opened_, (std::vector<std::string>{"ui\\hero.pkg"}));
  ASSERT_EQ(CallsTo(addr::File_Close).size(), 1u);
  EXPECT_EQ(CallsTo(addr::File_Close)[0].r4(), 1u);
  EXPECT_EQ(CallsTo(addr::File_Open)[0].r5(), 0x82000A9Cu);
  present_ = false;
  EXPECT_EQ(Call(guest::ResourcePackage_Exists, {Text("ui\\hero")}), 0u);
  // The count is still 1 from the first call: a file that did not open must not be closed.
  EXPECT_EQ(CallsTo(addr::File_Close).size(), 1u);
}

// The name, ".pkg" and the terminator have to fit in 1024 bytes: 1019 + 4 + 1 = 1024 still fits,
// while 1020 is one too many. The check comes before the file is opened.
TEST_F(PackagesTest, ANameTooLongForTheBufferIsNoPackage) {
  EXPECT_EQ(Call(guest::ResourcePackage_Exists, {Text(std::string(1020, 'n'))}), 0u);
  EXPECT_EQ(Load(std::string(1020, 'n')), 0u);
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(Call(guest::ResourcePackage_Exists, {Text(std::string(1019, 'n'))}), 1u);
}

TEST_F(PackagesTest, LoadsEveryChunkAndBuildsTheInstanceOfTheBaseName) {
  // Types 3 to 6 each have a loader, type 2 carries the package data, and type 9 has no loader, so
  // "other" never reaches the loaded set.
  Package({{2, ""}, {3, "tex"}, {4, "mat"}, {5, "clip"}, {6, "hero"}, {9, "other"}});
  EXPECT_EQ(Load("models\\hero"), kInstance);
  EXPECT_EQ(loaded_, (std::set<std::string>{"tex", "mat", "clip", "hero"}));
  EXPECT_EQ(CallsTo(addr::ChunkReader_LoadChild)[0].r4(), kGroup);
  EXPECT_EQ(CallsTo(addr::ChunkReader_LoadChild)[0].r5(), 0u);
  EXPECT_EQ(CallsTo(addr::ResourceKind6_Load)[0].r4(), kGroup);
  EXPECT_EQ(CallsTo(addr::PackageInstance_Create)[0].r3(), 1u);
  EXPECT_EQ(CallsTo(addr::PackageInstance_SetSource)[0].r4(), kModel);
  EXPECT_EQ(CallsTo(addr::PackageInstance_SetData)[0].r4(), kData);
  // The data now goes with the instance, so it must not be released here.
  EXPECT_TRUE(CallsTo(addr::PackageData_Release).empty());
  EXPECT_EQ(CallsTo(addr::File_Close).size(), 1u);
}

TEST_F(PackagesTest, ASecondLoadSkipsWhatIsLoadedAndStillMakesAnInstance) {
  Package({{2, ""}, {3, "tex"}, {6, "hero"}});
  Load("hero");
  ClearCalls();
  EXPECT_EQ(Load("hero"), kInstance);
  EXPECT_TRUE(CallsTo(addr::ChunkReader_LoadChild).empty());
  EXPECT_TRUE(CallsTo(addr::ResourceKind6_Load).empty());
  // The two skips are for "tex" and "hero". The data chunk is not among them, because a new
  // instance needs its data again.
  EXPECT_EQ(CallsTo(addr::ChunkReader_SkipBlock).size(), 2u);
}

TEST_F(PackagesTest, OnlyTheFirstDataChunkIsLoaded) {
  Package({{2, ""}, {2, ""}, {6, "hero"}});
  Load("hero");
  EXPECT_EQ(CallsTo(addr::PackageData_Load).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ChunkReader_SkipBlock).size(), 1u);
}

TEST_F(PackagesTest, BaseNames) {
  // A backslash takes precedence: in the first case the name is cut after it and the later slash
  // stays in "b/hero". Only a name without a backslash is cut at its last slash.
  const std::pair<const char*, const char*> cases[] = {
      {"a\\b/hero", "b/hero"}, {"a/b/hero", "hero"}, {"hero", "hero"}, {"x\\hero", "hero"}};
  for (const auto& [name, base_name] : cases) {
    ClearCalls();
    // A package without chunks leaves just one look-up, the final one for the model, whose
    // argument is the base name.
    Package({});
    Load(name);
    const auto finds = CallsTo(addr::ResourceKind6_FindByName);
    ASSERT_EQ(finds.size(), 1u) << name;
    EXPECT_EQ(String(finds[0].r3()), base_name) << name;
  }
}

// Chunks loaded before the failure remain loaded. The data has no instance to go to, so the loader
// has to release it itself.
TEST_F(PackagesTest, WithoutTheModelTheChunksStayAndTheDataIsReleased) {
  Package({{2, ""}, {3, "tex"}, {6, "villain"}});
  EXPECT_EQ(Load("hero"), 0u);
  EXPECT_EQ(loaded_, (std::set<std::string>{"tex", "villain"}));
  ASSERT_EQ(CallsTo(addr::PackageData_Release).size(), 1u);
  EXPECT_EQ(CallsTo(addr::PackageData_Release)[0].r3(), kData);
  EXPECT_TRUE(CallsTo(addr::PackageInstance_Create).empty());
}

TEST_F(PackagesTest, MissingFileAndBadHeader) {
  present_ = false;
  EXPECT_EQ(Load("hero"), 0u);
  EXPECT_TRUE(CallsTo(addr::ParseTexture).empty());
  EXPECT_TRUE(CallsTo(addr::File_Close).empty());
  present_ = true;
  // One header word is off by one. The file did open, so it must be closed, but no chunk is read
  // and no slot is pushed.
  Package({{6, "hero"}}, false);
  EXPECT_EQ(Load("hero"), 0u);
  EXPECT_EQ(CallsTo(addr::File_Close).size(), 1u);
  EXPECT_TRUE(loaded_.empty());
  EXPECT_TRUE(CallsTo(addr::ActiveSlot_Push).empty());
}

// The model chunk lies behind the zero word and is never loaded, so the look-up of "hero" fails
// and no instance is made.
TEST_F(PackagesTest, ATypeWordZeroEndsTheList) {
  Package({{3, "tex"}, {0, ""}, {6, "hero"}});
  EXPECT_EQ(Load("hero"), 0u);
  EXPECT_EQ(loaded_, (std::set<std::string>{"tex"}));
}

TEST_F(PackagesTest, AChunkLengthThatTakesTheCursorBackEndsTheList) {
  Package({{3, "tex"}, {7, "", 0xFFFFFFF0u}, {6, "hero"}});
  EXPECT_EQ(Load("hero"), 0u);
  EXPECT_EQ(CallsTo(addr::ChunkReader_SkipBlock).size(), 1u);
  EXPECT_EQ(CallsTo(addr::File_Close).size(), 1u);
}

// Each load pushes and pops twice, one pair after the other. Flag 1 chooses slot 255 and flag 8
// chooses slot 0; with both set, as in 9, flag 1 wins, and with neither set the slot is left
// alone.
TEST_F(PackagesTest, TheLoadFlagsChooseTheActiveSlot) {
  constexpr uint32_t kPop = 0xFFFFFFFFu;
  const struct {
    uint32_t flags;
    std::vector<uint32_t> slots;
  } cases[] = {
      {0, {}},
      {1, {255, kPop, 255, kPop}},
      {8, {0, kPop, 0, kPop}},
      {9, {255, kPop, 255, kPop}},
  };
  for (const auto& k : cases) {
    ClearCalls();
    PutU32(kFlags, k.flags);
    Package({{2, ""}, {6, "hero"}});
    Load("hero");
    EXPECT_EQ(SlotCalls(), k.slots) << k.flags;
  }
  // The last pop comes after the look-up of the model.
  const auto& calls = Calls();
  // Both indexes are overwritten as the loop goes on, so they end at the last look-up and the last
  // pop. The calls are those of the final case only, since the record is cleared for each one.
  size_t find = 0, last_pop = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].target == addr::ResourceKind6_FindByName) find = i;
    if (calls[i].target == addr::ActiveSlot_Pop) last_pop = i;
  }
  EXPECT_LT(find, last_pop);
}

}  // namespace resources_packages_test
