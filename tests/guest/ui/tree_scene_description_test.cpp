// The scene object's description file: the path it is looked for at, the object name it gives, the heap.
#include <gtest/gtest.h>

#include <string>

#include "guest/ui/tree/element_base.h"
#include "guest/ui/tree/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace tree_scene_description_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

constexpr uint32_t kElement = 0x40010000u, kPath = 0x40020000u, kName = 0x40030000u, kRoot = 0x40040000u;
// Addresses of the XML nodes that the stubbed searches return, and of the attribute text found on
// them.
constexpr uint32_t kFirst = 0x40050000u, kObjectNode = 0x40051000u, kStateNode = 0x40052000u, kValue = 0x40053000u;
constexpr uint32_t kDocClass = 0x40054000u, kDocDestroy = 0x82F00050u;

// Replaces the disk, the XML parser and the hashing with stubs steered by the fields below, so
// each test picks which step fails and then reads the path that was tried or loaded.
class SceneDescriptionTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_tree);
    // The element holds a pointer to its path buffer at 0x1E0, not the text itself.
    PutU32(kElement + 0x1E0, kPath);
    PutU32(0x847FAF4Cu, kRoot);
    // This byte comes back as the second argument of the scoped heap's creation, which Load
    // checks.
    PutU8(kRoot + 0x18, 6);
    PutString(0x820270ACu, "\\");
    PutString(0x820270B0u, "/");
    PutString(0x82024FBCu, ".xml");
    PutString(0x820270A0u, "game:/models/%s");
    PutString(0x8200354Bu, "");
    PutString(kValue, "Fighter");
    for (uint32_t a : {addr::Mem_CreateScopedHeap, addr::Mem_DestroyScopedHeap, kDocDestroy}) Stub(a);
    // Works in place and ignores the search and replacement arguments: it always turns backslashes
    // into slashes.
    Stub(addr::String_ReplaceAll, [this](vela::PPCContext& c, uint8_t*) {
      std::string s = String(c.r3.u32);
      for (char& ch : s) if (ch == '\\') ch = '/';
      PutString(c.r3.u32, s);
    });
    // Records each path before answering, so the tests see what was looked for even if it is
    // reported missing.
    Stub(addr::DiskFile_Exists, [this](vela::PPCContext& c, uint8_t*) {
      tried_.push_back(String(c.r3.u32));
      c.r3.u64 = exists_ ? 1 : 0;
    });
    // Fills in the first %s and appends the next argument after a bar, making an argument visible
    // that the format text itself does not use.
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      std::string f = String(c.r4.u32);
      f.replace(f.find("%s"), 2, String(c.r5.u32));
      PutString(c.r3.u32, f + "|" + String(c.r6.u32));
    });
    // Writes the class table into the document's first word, so a destroy call through the table's
    // first entry reaches kDocDestroy.
    Stub(addr::XmlDocument_ConstructNamed, [](vela::PPCContext& c, uint8_t* m) { vela::Store32(m, c.r3.u32, kDocClass); });
    PutU32(kDocClass, kDocDestroy);
    Stub(addr::XmlDocument_LoadFile, [this](vela::PPCContext& c, uint8_t*) {
      loaded_ = String(c.r4.u32);
      c.r3.u64 = loads_ ? 1 : 0;
    });
    Stub(addr::XmlNode_FirstChildElement, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kFirst; });
    // Two hashes are known, one for the object node and one for the state node; others find
    // nothing.
    Stub(addr::Xml_FindDescendantByHash, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r4.u32 == 0x6A2EDBB8u ? object_ : (c.r4.u32 == 0x54C7104Bu ? state_ : 0);
    });
    Stub(addr::Xml_GetAttributeString, [this](vela::PPCContext& c, uint8_t*) {
      // Remembers which node was asked, the only sign of whether the object or the state supplied
      // the name.
      attribute_of_ = c.r3.u32;
      EXPECT_EQ(c.r5.u32, 0u);
      c.r3.u64 = value_;
    });
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xF00Du; });
  }
  // Runs one load and checks what holds for every outcome. The checks look at the first, last and
  // total recorded calls, so a test that loads twice must clear the calls in between.
  void Load(const std::string& name) {
    PutString(kName, name);
    Call(guest::UISceneObject_LoadDescription, {kElement, kName});
    EXPECT_EQ(ctx().r3.u32, 0u);
    // The scoped heap is made first and ended last, whatever happened.
    ASSERT_FALSE(Calls().empty());
    EXPECT_EQ(Calls().front().target, addr::Mem_CreateScopedHeap);
    EXPECT_EQ(Calls().front().r3(), 0x100000u);
    EXPECT_EQ(Calls().front().r4(), 6u);
    EXPECT_EQ(Calls().back().target, addr::Mem_DestroyScopedHeap);
    // The document is destroyed exactly once, even if its file did not load.
    EXPECT_EQ(CallsTo(kDocDestroy).size(), 1u);
  }
  std::vector<std::string> tried_;
  std::string loaded_;
  bool exists_ = true, loads_ = true;
  // By default there is an object with a name and no state child.
  uint32_t object_ = kObjectNode, state_ = 0, value_ = kValue, attribute_of_ = 0;
};

TEST_F(SceneDescriptionTest, TheSuffixIsAppendedAndTheObjectNameHashed) {
  Load("models\\hero");
  // The file exists at the first path tried, so there is no second lookup.
  EXPECT_EQ(tried_, (std::vector<std::string>{"models/hero.xml"}));
  EXPECT_EQ(loaded_, "models/hero.xml");
  EXPECT_EQ(String(kPath), "models/hero.xml");
  EXPECT_EQ(attribute_of_, kObjectNode);
  EXPECT_EQ(U32(kElement + 0x184), 0xF00Du);
}

TEST_F(SceneDescriptionTest, AStateChildTakesTheObjectsPlace) {
  state_ = kStateNode;
  // The name already ends in .xml, so the suffix is not added again.
  Load("a.xml");
  EXPECT_EQ(String(kPath), "a.xml");
  EXPECT_EQ(attribute_of_, kStateNode);
}

TEST_F(SceneDescriptionTest, AMissingFileIsLookedForByItsFileName) {
  // Only the existence check fails; loading still succeeds, so the path that was built instead can
  // be read from loaded_.
  exists_ = false;
  Load("dir/sub/hero");
  // The full relative path goes into the pattern, and the part after the last slash, hero.xml, is
  // passed as the extra argument.
  EXPECT_EQ(loaded_, "game:/models/dir/sub/hero.xml|hero.xml");
  exists_ = false;
  ClearCalls();
  Load("flat");
  // Without a slash in the name there is no separate file name to pass, so nothing follows the
  // bar.
  EXPECT_EQ(loaded_, "game:/models/flat.xml|");
}

TEST_F(SceneDescriptionTest, NothingLoadedEmptiesThePathAndKeepsTheName) {
  // A known old hash shows whether a failed load overwrites it.
  PutU32(kElement + 0x184, 0x1234u);
  loads_ = false;
  Load("x");
  EXPECT_EQ(String(kPath), "");
  EXPECT_EQ(U32(kElement + 0x184), 0x1234u);
  loads_ = true;
  // The file now loads but has no object node, so there is no name to hash.
  object_ = 0;
  ClearCalls();
  Load("x");
  EXPECT_EQ(U32(kElement + 0x184), 0x1234u);
  object_ = kObjectNode;
  // Here the object node exists but its attribute is missing, which also keeps the old hash.
  value_ = 0;
  ClearCalls();
  Load("x");
  EXPECT_EQ(U32(kElement + 0x184), 0x1234u);
}

TEST_F(SceneDescriptionTest, ALongNameIsCutToTheBuffer) {
  // A marker in the word right after the 256-byte path buffer, to catch a write past its end.
  PutU32(kPath + 256, 0xC0FFEEu);
  Load(std::string(400, 'n'));
  // The name and suffix make 404 characters; 255 are kept and the last byte ends the string.
  // Reading up to 1024 would reveal a longer text.
  EXPECT_EQ(String(kPath, 1024).size(), 255u);
  EXPECT_EQ(U32(kPath + 256), 0xC0FFEEu);
}

}  // namespace tree_scene_description_test
