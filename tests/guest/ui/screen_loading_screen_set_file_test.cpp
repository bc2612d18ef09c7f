// A screen-set file: the path rebase, the element table's helpers, a screen and the whole file.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "guest/ui/element_xml/xml_text.h"
#include "guest/ui/screen_loading/routines.h"
#include "guest/ui/tree/element_base.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace screen_loading_screen_set_file_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;
namespace xt = guest::element_xml::xml_text;
using Words = std::vector<uint32_t>;

constexpr uint32_t kPath = 0x40010000u, kFolder = 0x40011000u, kTexts = 0x40200000u, kNodes = 0x40300000u;
constexpr uint32_t kSet = 0x40020000u, kScreen = 0x40030000u, kMap = 0x40021000u, kHeap = 0x40400000u;
constexpr uint32_t kDocument = 0x40022000u, kAllocator = 0x40023000u, kAllocEntry = 0x82F00010u;
constexpr uint32_t kDocumentClass = 0x40024000u, kDestroy = 0x82F00020u;

// A tiny XML tree laid out as the reader leaves it: a node's name as its value, its text as the value of its
// first child node.
class ScreenSetFileTest : public ui_test::WithCalls<GuestTest> {
 protected:
  struct Node {
    std::string name, text;
    std::vector<uint32_t> children;
  };
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_screen_loading);
    Stub(addr::DebugLogPrintA);
    PutString(0x8200354Bu, "");
    PutString(0x8200DFF8u, "%s\\%s%s");
    PutString(0x82025900u, "%s%s%s");
    PutString(0x82024FBCu, ".xui");
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      const std::string format = String(c.r4.u32);
      const std::string args[3] = {String(c.r5.u32), String(c.r6.u32), String(c.r7.u32)};
      std::string out;
      int next = 0;
      for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
          out += args[next++];
          ++i;
        } else {
          out += format[i];
        }
      }
      PutString(c.r3.u32, out);
    });
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) {
      const std::string s = String(c.r3.u32);
      c.r3.u64 = s == "uiElements" ? 0x29DDD45Eu : s == "flag" ? 0xBB73BADCu : s == "value" ? 0xBF140E00u : 0x1000u + uint32_t(s.size());
    });
    Stub(addr::XmlNode_FirstChildElementNamed, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Named(c.r3.u32, c.r4.u32, 0); });
    Stub(addr::XmlNode_NextSiblingElementNamed, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = Named(parent_of_[c.r3.u32], c.r4.u32, c.r3.u32);
    });
    Stub(addr::XmlNode_FirstChildElement, [this](vela::PPCContext& c, uint8_t*) {
      const auto& kids = nodes_[c.r3.u32].children;
      c.r3.u64 = kids.empty() ? 0 : kids[0];
    });
    Stub(addr::XmlNode_NextSiblingElement, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Next(c.r3.u32); });
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = room_ ? next_ : 0;
      if (room_) next_ += 0x1000;
    });
  }
  uint32_t Add(uint32_t parent, const std::string& name, const std::string& text = "", bool has_child = true) {
    const uint32_t n = kNodes + 0x40 * uint32_t(nodes_.size() + 1);
    nodes_[n] = {name, text, {}};
    PutString(text_ + 0, name);
    PutU32(n + xt::kNodeValue, text_);
    PutU32(n + xt::kNodeValueLength, uint32_t(name.size()));
    text_ += 0x40;
    if (has_child) {
      const uint32_t t = n + 0x28;  // its text node, inside the node's own block
      PutU32(n + xt::kNodeFirstChild, t);
      PutString(text_, text);
      PutU32(t + xt::kNodeValue, text_);
      PutU32(t + xt::kNodeValueLength, uint32_t(text.size()));
      text_ += 0x40;
    }
    if (parent != 0) {
      nodes_[parent].children.push_back(n);
      parent_of_[n] = parent;
    }
    return n;
  }
  uint32_t Next(uint32_t n) {
    const auto& kids = nodes_[parent_of_[n]].children;
    for (size_t i = 0; i + 1 < kids.size(); ++i)
      if (kids[i] == n) return kids[i + 1];
    return 0;
  }
  uint32_t Named(uint32_t parent, uint32_t name, uint32_t after) {
    const std::string wanted = String(name);
    bool passed = after == 0;
    for (uint32_t k : nodes_[parent].children) {
      if (passed && nodes_[k].name == wanted) return k;
      if (k == after) passed = true;
    }
    return 0;
  }
  void Names() {
    PutString(0x82026744u, "width");
    PutString(0x82026734u, "height");
    PutString(0x82026718u, "includes");
    PutString(0x820266E0u, "file");
    PutString(0x820266A4u, "game:\\ui");
    PutString(0x82026750u, "game:\\sets");
    PutString(0x82026698u, "screen");
    PutString(0x820233D8u, "name");
    PutString(0x820264F8u, "grid");
  }
  std::map<uint32_t, Node> nodes_;
  std::map<uint32_t, uint32_t> parent_of_;
  uint32_t text_ = kTexts;
  uint32_t next_ = kHeap;
  bool room_ = true;
};

struct RebaseCase {
  const char* path;
  const char* folder;  // nullptr: none
  const char* expected;
};

TEST_F(ScreenSetFileTest, PathsAreRebasedWithTheSuffix) {
  const RebaseCase cases[] = {
      {"ui\\menu.xml", "game:\\ui", "game:\\ui\\menu.xui"},
      {"a/b/c.d.e", "game:/", "game:/c.xui"},
      {"name", "dir\\", "dir\\name.xui"},
      {"x/y.z", nullptr, "y.xui"},
      {"trailing\\", "f", "f\\.xui"},
  };
  for (const RebaseCase& c : cases) {
    SCOPED_TRACE(c.path);
    PutString(kPath, c.path);
    if (c.folder != nullptr) PutString(kFolder, c.folder);
    Call(guest::Path_RebaseWithSuffix, {kPath, c.folder != nullptr ? kFolder : 0});
    EXPECT_EQ(String(kPath), c.expected);
  }
}

TEST_F(ScreenSetFileTest, ALongPathIsCutToFitItsBuffer) {
  PutString(kPath, std::string(1023, 'n'));
  PutString(kFolder, "game:\\ui");
  PutU32(kPath + 1024, 0xC0FFEEu);
  Call(guest::Path_RebaseWithSuffix, {kPath, kFolder});
  const std::string out = String(kPath, 2048);
  EXPECT_LT(out.size(), 1024u);
  EXPECT_EQ(out.substr(0, 9), "game:\\ui\\");
  EXPECT_EQ(out.substr(out.size() - 4), ".xui");
  EXPECT_EQ(U32(kPath + 1024), 0xC0FFEEu);
}

TEST_F(ScreenSetFileTest, TableHelpersCollectAndOrderByDescendingHash) {
  constexpr uint32_t kCursor = 0x40050000u, kTable = 0x40051000u;
  PutU32(kCursor, kTable);
  Call(guest::UIElement_AppendToCursor, {0x1234u, kCursor});
  EXPECT_EQ(ctx().r3.u32, 0u);
  Call(guest::UIElement_AppendToCursor, {0x5678u, kCursor});
  EXPECT_EQ(U32(kTable), 0x1234u);
  EXPECT_EQ(U32(kTable + 4), 0x5678u);
  EXPECT_EQ(U32(kCursor), kTable + 8);
  constexpr uint32_t kA = 0x40060000u, kB = 0x40061000u, kPa = 0x40062000u, kPb = 0x40062004u;
  PutU32(kPa, kA);
  PutU32(kPb, kB);
  const struct {
    uint32_t a, b;
    int32_t order;
  } cases[] = {{0xF0000000u, 1, -1}, {1, 0xF0000000u, 1}, {7, 7, 0}};
  for (const auto& c : cases) {
    PutU32(kA + ut::kElementNameHash, c.a);
    PutU32(kB + ut::kElementNameHash, c.b);
    Call(guest::UIElement_CompareNameHashDesc, {kPa, kPb});
    EXPECT_EQ(ctx().r3.s32, c.order);
  }
}

TEST_F(ScreenSetFileTest, AScreenIsReadRegisteredAndGetsItsSortedTable) {
  Names();
  const uint32_t node = Add(0, "screen");
  Add(node, "name", "Main");
  const uint32_t list = Add(node, "uiElements");
  const uint32_t flag = Add(node, "flag", "1");
  Add(node, "value", "2.5");
  const uint32_t grid = Add(node, "grid");
  PutU32(kSet + 0x30, kMap);
  PutU32(kSet + 0x8, 4);
  PutU32(kSet + 0x2C, 1);
  Stub(addr::UIScreen_New, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kScreen; });
  Stub(addr::UIElement_ReadCommonXml);
  Stub(addr::ScreenSet_ReadElementList, [this](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(U32(0x8481ABF0u), kScreen);
    PutU32(c.r4.u32 + ut::kScreenElementCount, 3);
  });
  Stub(addr::Text_ParseBoolIntoFlags);
  Stub(addr::Text_ParseFloat, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 2.5; });
  Stub(addr::SetFloatAt392);
  Stub(addr::IntMap_Insert);
  Stub(addr::UIElement_ForEachDescendant);
  Stub(addr::Console_qsort);
  Stub(addr::UIScreen_ReadSubRecord);
  EXPECT_EQ(Call(guest::ScreenSet_LoadScreen, {kSet, node}), 0u);
  EXPECT_EQ(U32(kScreen + ut::kElementNameHash), 0x1004u);
  EXPECT_EQ(CallsTo(addr::UIElement_ReadCommonXml)[0].r4(), node);
  EXPECT_EQ(CallsTo(addr::ScreenSet_ReadElementList)[0].r5(), list);
  const auto bools = CallsTo(addr::Text_ParseBoolIntoFlags);
  ASSERT_EQ(bools.size(), 1u);
  EXPECT_EQ(String(bools[0].r3()), "1");
  EXPECT_EQ(bools[0].r4(), kScreen + ut::kElementFlags);
  EXPECT_EQ(bools[0].r5(), 0x10000u);
  (void)flag;
  ASSERT_EQ(CallsTo(addr::SetFloatAt392).size(), 1u);
  EXPECT_EQ(CallsTo(addr::SetFloatAt392)[0].f[0], 2.5);
  const auto insert = CallsTo(addr::IntMap_Insert);
  ASSERT_EQ(insert.size(), 1u);
  EXPECT_EQ(insert[0].r3(), kMap);
  EXPECT_EQ(insert[0].r4(), 0x1004u);
  EXPECT_EQ(insert[0].r5(), kScreen);
  EXPECT_EQ(U32(kSet + 0x2C), 2u);
  EXPECT_EQ(U32(kSet + 0x8), 7u);
  const auto alloc = CallsTo(addr::Mem_AllocTagged);
  ASSERT_EQ(alloc.size(), 1u);
  EXPECT_EQ(alloc[0].r3(), 12u);
  EXPECT_EQ(alloc[0].r6(), 1429u);
  EXPECT_EQ(U32(kScreen + 0x174), kHeap);
  const auto walk = CallsTo(addr::UIElement_ForEachDescendant);
  ASSERT_EQ(walk.size(), 1u);
  EXPECT_EQ(walk[0].r4(), addr::UIElement_AppendToCursor);
  const auto sort = CallsTo(addr::Console_qsort);
  ASSERT_EQ(sort.size(), 1u);
  EXPECT_EQ(sort[0].r3(), kHeap);
  EXPECT_EQ(sort[0].r4(), 3u);
  EXPECT_EQ(sort[0].r5(), 4u);
  EXPECT_EQ(sort[0].r6(), addr::UIElement_CompareNameHashDesc);
  EXPECT_EQ(CallsTo(addr::UIScreen_ReadSubRecord)[0].r4(), grid);
  EXPECT_EQ(U32(0x8481ABF0u), 0u);
}

TEST_F(ScreenSetFileTest, ScreenFailures) {
  Names();
  Stub(addr::UIElement_ReadCommonXml);
  Stub(addr::IntMap_Insert);
  const uint32_t empty = Add(0, "screen", "", false);
  const uint32_t nameless = Add(0, "screen");
  Add(nameless, "other");
  uint32_t made = kScreen;
  Stub(addr::UIScreen_New, [&made](vela::PPCContext& c, uint8_t*) { c.r3.u64 = made; });
  EXPECT_EQ(int32_t(Call(guest::ScreenSet_LoadScreen, {0, nameless})), -2);
  EXPECT_EQ(int32_t(Call(guest::ScreenSet_LoadScreen, {kSet, 0})), -2);
  EXPECT_EQ(int32_t(Call(guest::ScreenSet_LoadScreen, {kSet, empty})), -1);
  EXPECT_EQ(int32_t(Call(guest::ScreenSet_LoadScreen, {kSet, nameless})), -1);
  made = 0;
  EXPECT_EQ(int32_t(Call(guest::ScreenSet_LoadScreen, {kSet, nameless})), -2);
  EXPECT_TRUE(CallsTo(addr::IntMap_Insert).empty());
  // A screen without elements gets no table and adds nothing to the slot count.
  made = kScreen;
  const uint32_t bare = Add(0, "screen");
  Add(bare, "name", "Bare");
  PutU32(kSet + 0x8, 4);
  PutU32(kScreen + 0x174, 0xAAAAu);
  EXPECT_EQ(Call(guest::ScreenSet_LoadScreen, {kSet, bare}), 0u);
  EXPECT_EQ(U32(kScreen + 0x174), 0xAAAAu);
  EXPECT_EQ(U32(kSet + 0x8), 4u);
  EXPECT_TRUE(CallsTo(addr::Mem_AllocTagged).empty());
}

class ScreenSetLoadTest : public ScreenSetFileTest {
 protected:
  void SetUp() override {
    ScreenSetFileTest::SetUp();
    Names();
    PutU32(0x83A4E920u, kAllocator);
    PutU32(kAllocator + 8, kAllocEntry);
    Stub(kAllocEntry, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, 11u);
      c.r3.u64 = document_;
    });
    PutU32(kDocument, kDocumentClass);
    PutU32(kDocumentClass, kDestroy);
    Stub(kDestroy);
    Stub(addr::XmlDocument_ConstructNamed);
    Stub(addr::XmlDocument_LoadNamedFile, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = loads_ ? 1 : 0; });
    Stub(addr::FileAccessLog_WritePath);
    Stub(addr::Text_ParseFloat, [](vela::PPCContext& c, uint8_t*) { c.f1.f64 = 480.0; });
    Stub(addr::ScreenSet_LoadXmlFile, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = String(c.r4.u32) == "game:\\ui\\bad.xui" ? 1 : 0; });
    Stub(addr::ScreenSet_LoadScreen, [this](vela::PPCContext& c, uint8_t*) {
      PutU32(kSet + 8, U32(kSet + 8) + 2);
      c.r3.u64 = c.r4.u32 == failing_ ? uint64_t(-1) : 0;
    });
    PutString(kPath, "menus\\title.xml");
    PutU32(0x83A4EFF0u, 1280);
    PutU32(0x83A4EFF4u, 720);
    PutU32(0x83A4EB08u, 5);
    // The document: root with a height, the include list and two screens.
    root_ = Add(0, "root");
    nodes_[kDocument].children = {root_};
    Add(root_, "height", "480");
    includes_ = Add(root_, "includes");
    Add(includes_, "file", "shared.xml");
    Add(includes_, "file", "bad.xml");
    screens_[0] = Add(root_, "screen");
    screens_[1] = Add(root_, "screen");
  }
  int32_t Load(uint32_t folder = 0) { return int32_t(Call(guest::ScreenSet_LoadXml, {kSet, kPath, folder})); }
  uint32_t document_ = kDocument, failing_ = 0, root_ = 0, includes_ = 0, screens_[2] = {};
  bool loads_ = true;
};

TEST_F(ScreenSetLoadTest, AFileFillsItsSet) {
  PutU32(kSet + 8, 99);
  EXPECT_EQ(Load(), 0);
  EXPECT_EQ(String(CallsTo(addr::XmlDocument_ConstructNamed)[0].r4()), "game:\\sets\\title.xui");
  EXPECT_EQ(U32(0x8481ABECu), kSet);
  EXPECT_EQ(U32(0x83A4F0C8u), 5u);
  EXPECT_EQ(U32(kSet), 0x100Fu);
  EXPECT_FLOAT_EQ(Float(kSet + 0x14), 1280.0f);
  EXPECT_FLOAT_EQ(Float(kSet + 0x18), 480.0f);
  const auto includes = CallsTo(addr::ScreenSet_LoadXmlFile);
  ASSERT_EQ(includes.size(), 2u);
  EXPECT_EQ(includes[0].r3(), kSet);
  EXPECT_EQ(CallsTo(addr::ScreenSet_LoadScreen).size(), 2u);
  // Two screens of two slots each: a slot array of four zero words.
  const auto alloc = CallsTo(addr::Mem_AllocTagged);
  ASSERT_EQ(alloc.size(), 1u);
  EXPECT_EQ(alloc[0].r3(), 16u);
  EXPECT_EQ(alloc[0].r6(), 611u);
  EXPECT_EQ(U32(kSet + 0x10), kHeap);
  EXPECT_EQ(CallsTo(kDestroy).size(), 1u);
  EXPECT_EQ(CallsTo(kDestroy)[0].r4(), 1u);
}

TEST_F(ScreenSetLoadTest, FailuresAndTheirResults) {
  EXPECT_EQ(int32_t(Call(guest::ScreenSet_LoadXml, {0, kPath, 0})), -2);
  EXPECT_EQ(int32_t(Call(guest::ScreenSet_LoadXml, {kSet, 0, 0})), -2);
  EXPECT_TRUE(CallsTo(kAllocEntry).empty());
  document_ = 0;
  EXPECT_EQ(Load(), -2);
  EXPECT_TRUE(CallsTo(kDestroy).empty());
  document_ = kDocument;
  loads_ = false;
  EXPECT_EQ(Load(), -2);
  EXPECT_EQ(CallsTo(kDestroy).size(), 1u);
  loads_ = true;
  // A failing screen stops the load; the slot array is not made.
  ClearCalls();
  failing_ = screens_[0];
  PutU32(kSet + 0x10, 0x7777u);
  EXPECT_EQ(Load(), -1);
  EXPECT_EQ(CallsTo(addr::ScreenSet_LoadScreen).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::Mem_AllocTagged).empty());
  EXPECT_EQ(U32(kSet + 0x10), 0x7777u);
  EXPECT_EQ(CallsTo(kDestroy).size(), 1u);
  // No include list: -2 even with screens.
  failing_ = 0;
  ClearCalls();
  nodes_[root_].children.erase(std::find(nodes_[root_].children.begin(), nodes_[root_].children.end(), includes_));
  EXPECT_EQ(Load(), -2);
  EXPECT_TRUE(CallsTo(addr::ScreenSet_LoadScreen).empty());
  EXPECT_EQ(CallsTo(kDestroy).size(), 1u);
}

TEST_F(ScreenSetLoadTest, NoSlotMemoryStillLoadsAndAGivenFolderIsUsed) {
  room_ = false;
  PutString(kFolder, "dev:");
  EXPECT_EQ(Load(kFolder), 0);
  EXPECT_EQ(String(CallsTo(addr::XmlDocument_ConstructNamed)[0].r4()), "dev:\\title.xui");
  EXPECT_EQ(U32(kSet + 0x10), 0u);
  bool logged = false;
  for (const auto& c : CallsTo(addr::DebugLogPrintA)) logged |= c.r3() == 0x82026638u;
  EXPECT_TRUE(logged);
}

}  // namespace screen_loading_screen_set_file_test
