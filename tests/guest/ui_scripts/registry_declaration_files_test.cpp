// Declaration files: the path built from folder, name and ending; included files declared before the file
// that includes them, depth first; a file that does not load skipped; a file that includes itself followed
// only so deep; the document always destroyed; and the start-up form's truth value.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "guest/ui_scripts/files/xml_values.h"
#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace registry_declaration_files_test {

namespace sr = guest::script_registry;
namespace addr = guest::addr;

// Drives the declaration-file loader against files that exist only in a map. The stubs tie each
// document address to its path, answer loads from that map and build include nodes in guest
// memory. Paths then collect in one list when logged and in another when their root reaches the
// registry, so a test can compare both orders. Files must be described before the load that needs
// them.
constexpr uint32_t kRegistry = 0x4A000000u;
constexpr uint32_t kNodes = 0x4A100000u;
constexpr uint32_t kTexts = 0x4A200000u;
constexpr uint32_t kStack = 0x4AF00000u;

class DeclarationFilesTest : public ui_scripts_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_registry);
    // r1 is the PowerPC stack pointer, so it gets a region apart from the nodes and texts the
    // tests write.
    ctx().r1.u64 = kStack;
    PutString(sr::kDeclSuffix, ".xml");
    PutString(guest::xml_values::kEmptyString, "");
    PutString(sr::kDeclInclude, "Include");
    // The folder may be null and then counts as empty: "ui/", "vars" and ".xml" give
    // "ui/vars.xml", while a null folder gives "vars.xml".
    Stub(addr::CString_Concat3, [this](vela::PPCContext& c, uint8_t*) {
      PutString(c.r3.u32, (c.r4.u32 ? String(c.r4.u32) : "") + String(c.r5.u32) + String(c.r6.u32));
    });
    Stub(addr::XmlDocument_ConstructNamed, [this](vela::PPCContext& c, uint8_t*) { docs_[c.r3.u32] = String(c.r4.u32); });
    // Presence in the map decides, not content: a file listed without includes loads, an unlisted
    // one answers 0.
    Stub(addr::XmlDocument_LoadNamedFile, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = files_.count(docs_[c.r3.u32]) ? 1 : 0;
    });
    Stub(addr::FileAccessLog_WritePath, [this](vela::PPCContext& c, uint8_t*) { logged_.push_back(String(c.r3.u32)); });
    Stub(addr::XmlNode_FirstChildElement, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Root(docs_[c.r3.u32]); });
    // Only the first include is found here; the rest are reached through next_, whose default of 0
    // ends the walk.
    Stub(addr::XmlNode_FirstChildElementNamed, [this](vela::PPCContext& c, uint8_t*) {
      const auto& inc = includes_[c.r3.u32];
      c.r3.u64 = inc.empty() ? 0 : inc[0];
    });
    Stub(addr::XmlNode_NextSiblingElementNamed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = next_[c.r3.u32]; });
    // Maps the root node back to its path, so read_ shows the order in which files reach the
    // registry.
    Stub(addr::VarSetRegistry_LoadXml, [this](vela::PPCContext& c, uint8_t*) {
      read_.push_back(roots_[c.r4.u32]);
      c.r3.u64 = 1;
    });
    Stub(addr::XmlString_Free);
    Stub(addr::XmlNode_Destruct);
  }
  // A file's root with include elements naming the given files ("" gives an empty value).
  void File(const std::string& path, const std::vector<std::string>& includes) { files_[path] = includes; }
  // Lays out 0x40 bytes for the root, then 0x80 per include: the element, and 0x40 further on the
  // child holding its text and length. With two includes the elements sit at 0x40 and 0xC0 from
  // the root, their children at 0x80 and 0x100. Each call builds new nodes, so a file included
  // twice has two distinct roots.
  uint32_t Root(const std::string& path) {
    const uint32_t root = kNodes + used_;
    used_ += 0x40;
    roots_[root] = path;
    uint32_t prev = 0;
    for (const std::string& name : files_[path]) {
      const uint32_t e = kNodes + used_, child = e + 0x40;
      used_ += 0x80;
      PutU32(e + guest::xml_values::kNodeFirstChild, child);
      PutU32(child + guest::xml_values::kNodeValue, Text(name));
      PutU32(child + guest::xml_values::kNodeValueLength, uint32_t(name.size()));
      if (prev == 0) includes_[root].push_back(e);
      else next_[prev] = e;
      prev = e;
    }
    return root;
  }
  // Texts are packed one after another with their terminators and never reused, so earlier
  // addresses stay valid.
  uint32_t Text(const std::string& s) {
    const uint32_t at = kTexts + text_used_;
    PutString(at, s);
    text_used_ += uint32_t(s.size()) + 1;
    return at;
  }
  // An empty folder is passed as a null pointer, but an empty name would still get an address.
  uint32_t Load(uint32_t routine, const std::string& folder, const std::string& name) {
    return CallWith(routine, {kRegistry, folder.empty() ? 0 : Text(folder), Text(name)});
  }
  std::map<uint32_t, std::string> docs_, roots_;
  std::map<std::string, std::vector<std::string>> files_;
  // Holds at most one element per root, the first include; next_ chains the others.
  std::map<uint32_t, std::vector<uint32_t>> includes_;
  std::map<uint32_t, uint32_t> next_;
  std::vector<std::string> logged_, read_;
  uint32_t used_ = 0, text_used_ = 0;
};

// A file is logged once it loads, before its includes, but read only after them. So vars is first
// in one list and last in the other, and "missing" is in neither.
TEST_F(DeclarationFilesTest, IncludesAreDeclaredFirstDepthFirst) {
  File("ui/vars.xml", {"a", "missing", "b"});
  File("ui/a.xml", {"c"});
  File("ui/b.xml", {});
  File("ui/c.xml", {});
  EXPECT_EQ(Load(addr::VarSetFile_Load, "ui/", "vars"), 1u);
  EXPECT_EQ(read_, (std::vector<std::string>{"ui/c.xml", "ui/a.xml", "ui/b.xml", "ui/vars.xml"}));
  EXPECT_EQ(logged_, (std::vector<std::string>{"ui/vars.xml", "ui/a.xml", "ui/c.xml", "ui/b.xml"}));
  // Every document constructed is destroyed, the one that did not load too.
  EXPECT_EQ(CallsTo(addr::XmlNode_Destruct).size(), 5u);
  // The five are vars, a, c, missing and b; the string is released once for each as well.
  EXPECT_EQ(CallsTo(addr::XmlString_Free).size(), 5u);
}

TEST_F(DeclarationFilesTest, AFileThatDoesNotLoadAnswersZero) {
  EXPECT_EQ(Load(addr::VarSetFile_Load, "", "none"), 0u);
  EXPECT_TRUE(read_.empty());
  EXPECT_TRUE(logged_.empty());
  EXPECT_EQ(CallsTo(addr::XmlNode_Destruct).size(), 1u);
  EXPECT_EQ(Load(addr::VarSetFile_LoadStartup, "", "none"), 0u);
}

// The outermost file counts as a level too, so the reads equal the depth limit exactly. Cutting
// off the deepest include does not fail the files above it: the load still answers 1.
TEST_F(DeclarationFilesTest, AFileThatIncludesItselfIsFollowedOnlySoDeep) {
  File("loop.xml", {"loop"});
  EXPECT_EQ(Load(addr::VarSetFile_Load, "", "loop"), 1u);
  EXPECT_EQ(read_.size(), size_t(sr::kDeclDeepestInclude));
  EXPECT_EQ(Load(addr::VarSetFile_LoadStartup, "", "loop"), 1u);
  // Twice: the count would double at every level; one load reads at most so many files, each load its own.
  File("twice.xml", {"twice", "twice"});
  read_.clear();
  EXPECT_EQ(Load(addr::VarSetFile_Load, "", "twice"), 1u);
  EXPECT_EQ(read_.size(), size_t(sr::kDeclMostFiles));
  read_.clear();
  // A count carried over from the load before would leave this one with nothing to read.
  EXPECT_EQ(Load(addr::VarSetFile_Load, "", "twice"), 1u);
  EXPECT_EQ(read_.size(), size_t(sr::kDeclMostFiles));
}

// A name of 255 characters still loads, though the ending makes the path 259 long; 256 is refused,
// in the folder as in the name.
TEST_F(DeclarationFilesTest, NamesTooLongForThePathLoadNothing) {
  const std::string longest(255, 'n'), too_long(256, 'n');
  File(longest + ".xml", {});
  EXPECT_EQ(Load(addr::VarSetFile_Load, "", longest), 1u);
  // The successful load above recorded calls, and the last check needs the refusals alone to show
  // that they construct no document.
  ClearCalls();
  EXPECT_EQ(Load(addr::VarSetFile_Load, "", too_long), 0u);
  EXPECT_EQ(Load(addr::VarSetFile_Load, too_long, "x"), 0u);
  // A null folder is accepted elsewhere, so it is the null name that is refused here.
  EXPECT_EQ(CallWith(addr::VarSetFile_Load, {kRegistry, 0, 0}), 0u);
  EXPECT_TRUE(Calls().empty());
}

// The include inherits the folder of the file naming it, so "d/", "" and ".xml" give "d/.xml",
// which is loaded like any other file.
TEST_F(DeclarationFilesTest, AnEmptyIncludeNamesTheFolderAndEndingOnly) {
  File("d/top.xml", {""});
  File("d/.xml", {});
  EXPECT_EQ(Load(addr::VarSetFile_Load, "d/", "top"), 1u);
  EXPECT_EQ(read_, (std::vector<std::string>{"d/.xml", "d/top.xml"}));
}

}  // namespace registry_declaration_files_test
