// A screen set's named resource lists: the name child, the entries in document order, and the failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guest/ui/resources/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/guest/ui/xml_tree_test_support.h"
#include "tests/support/guest_fixture.h"

namespace resources_lists_test {

using pugil::testing::GuestTest;
using xml_tree_test::NameHash;
namespace addr = guest::addr;

// kUnnamed is the hash that a fresh list carries in its first word until a name child replaces it.
constexpr uint32_t kList = 0x40010000u, kUnnamed = 0xBA1E2EA0u;

// One row for each reader, so that the same tests run over both. The two differ in entry tag, in
// the routines that make and fill the list, and in the log messages.
struct Kind {
  const char* label;
  vela::PPCFunc* reader;
  const char* entry_tag;  // nullptr: known by hash only
  uint32_t entry_hash, make, add, msg_no_node, msg_no_list;
};

const Kind kKinds[] = {
    {"textures", guest::UIResourceList_ReadXml, "fileName", 0xFA387529u, addr::UIResourceList_New,
     addr::UIResourceList_Add, 0x82025B1Cu, 0x82025CC4u},
    {"type 3", guest::UIResourceList3_ReadXml, nullptr, 0xFD55A677u, addr::UIResourceList3_New,
     addr::UIResourceList3_Add, 0x82025D24u, 0x82025CF4u},
};

class ResourceListsTest : public ui_test::WithCalls<xml_tree_test::WithXmlTree<GuestTest>> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_resources);
    InstallXmlTree(addr::XmlNode_FirstChildElement, addr::XmlNode_NextSiblingElement, 0, addr::HashName);
    Stub(addr::DebugLogPrintA);
    for (const Kind& k : kKinds) {
      // Like a new list, the record starts with the unnamed hash, so a test can see whether the
      // reader wrote a name over it.
      Stub(k.make, [this](vela::PPCContext& c, uint8_t*) {
        if (refuse_) {
          c.r3.u64 = 0;
          return;
        }
        PutU32(kList, kUnnamed);
        c.r3.u64 = kList;
      });
      // The registry supplies every resource whose name does not begin with "missing".
      Stub(k.add, [this](vela::PPCContext& c, uint8_t*) {
        // The add routine answers 1 for a resource it cannot supply and 0 for success. Only
        // supplied names are kept in entries_, while the call record holds the failed attempts
        // too.
        const std::string name = String(c.r4.u32);
        if (name.rfind("missing", 0) != 0) entries_.push_back(name);
        c.r3.u64 = name.rfind("missing", 0) == 0 ? 1 : 0;
      });
    }
  }
  // A kind whose tag text is not known gets its entry node made straight from the hash.
  uint32_t Entry(uint32_t node, const Kind& k, const char* text) {
    return k.entry_tag != nullptr ? Tag(node, k.entry_tag, text) : HashedTag(node, k.entry_hash, text);
  }
  bool refuse_ = false;
  std::vector<std::string> entries_;
};

TEST_F(ResourceListsTest, NameAndEntriesInDocumentOrder) {
  for (const Kind& k : kKinds) {
    entries_.clear();
    ClearCalls();
    const uint32_t node = Node("list");
    Entry(node, k, "a.tex");
    // A resource that cannot be supplied must not stop the reader: three adds are recorded, but
    // only a.tex and b.tex are kept.
    Entry(node, k, "missing.tex");
    Tag(node, "other", "x");
    Entry(node, k, "b.tex");
    // The name children come after the entries, so the reader cannot depend on the name being
    // first.
    Tag(node, "name", "first");
    Tag(node, "name", "pictures");  // a later name overrides
    EXPECT_EQ(Call(k.reader, {node}), kList) << k.label;
    EXPECT_EQ(U32(kList), NameHash("pictures")) << k.label;
    EXPECT_EQ(entries_, (std::vector<std::string>{"a.tex", "b.tex"})) << k.label;
    const auto adds = CallsTo(k.add);
    ASSERT_EQ(adds.size(), 3u) << k.label;
    EXPECT_EQ(adds[0].r3(), kList);
    EXPECT_EQ(adds[0].r5(), 0u);
    ASSERT_EQ(CallsTo(k.make).size(), 1u);
    EXPECT_EQ(CallsTo(k.make)[0].r3(), 2u);
    EXPECT_TRUE(CallsTo(addr::DebugLogPrintA).empty());
  }
}

TEST_F(ResourceListsTest, AListWithoutANameKeepsTheUnnamedHash) {
  for (const Kind& k : kKinds) {
    EXPECT_EQ(Call(k.reader, {Node("list")}), kList) << k.label;
    EXPECT_EQ(U32(kList), kUnnamed);
    const uint32_t node = Node("list");
    Tag(node, "name");  // a name child without a text node names nothing
    Entry(node, k, "a.tex");
    EXPECT_EQ(Call(k.reader, {node}), kList);
    EXPECT_EQ(U32(kList), kUnnamed) << k.label;
  }
}

// Both readers walk the same node, whose one entry carries the tag of the second kind. The first
// reader must pass over it and the second must add it.
TEST_F(ResourceListsTest, TheOtherKindsEntryTagIsNotAnEntry) {
  const uint32_t node = Node("list");
  Entry(node, kKinds[1], "a.tex");
  Call(kKinds[0].reader, {node});
  EXPECT_TRUE(CallsTo(kKinds[0].add).empty());
  Call(kKinds[1].reader, {node});
  EXPECT_EQ(CallsTo(kKinds[1].add).size(), 1u);
}

TEST_F(ResourceListsTest, Failures) {
  for (const Kind& k : kKinds) {
    ClearCalls();
    refuse_ = false;
    // A null node is reported before any list is made, so the make routine must not be called.
    EXPECT_EQ(Call(k.reader, {0}), 0u);
    ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
    EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), k.msg_no_node) << k.label;
    EXPECT_TRUE(CallsTo(k.make).empty());
    ClearCalls();
    refuse_ = true;
    const uint32_t node = Node("list");
    Entry(node, k, "a.tex");
    // The snapshot comes after the node is built, so the tree's own writes do not count as
    // changes. When the list is refused, the reader may write only inside the 1 MB range from
    // 0x6FE00000, which the comparison leaves out.
    const auto before = Snapshot();
    EXPECT_EQ(Call(k.reader, {node}), 0u);
    ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
    EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), k.msg_no_list) << k.label;
    EXPECT_TRUE(CallsTo(k.add).empty());
    EXPECT_TRUE(before.ChangesOutside({{0x6FE00000u, 0x100000u}}).empty());
  }
}

}  // namespace resources_lists_test
