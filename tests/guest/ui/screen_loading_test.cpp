// A screen set's elements from its XML file, element creation by kind with templates, and the walks that
// resolve links and script references.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "guest/ui/screen_loading/routines.h"
#include "guest/ui/tree/element_tree.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace screen_loading_test {

using pugil::testing::GuestTest;
using pugil::testing::Targets;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;
using Words = std::vector<uint32_t>;

constexpr uint32_t kSet = 0x40010000u, kMap = 0x40011000u, kPath = 0x40012000u, kDocument = 0x40020000u;
constexpr uint32_t kAllocTable = 0x40013000u, kAllocEntry = 0x82F00000u, kDeleteEntry = 0x82F00010u;
constexpr uint32_t kDocVtable = 0x40014000u, kRoot = 0x40030000u, kTags = 0x40031000u, kNames = 0x40040000u;
constexpr uint32_t kNewElement = 0x40050000u, kTemplate = 0x40051000u, kOwner = 0x40052000u;
constexpr uint32_t kElement = 0x40060000u, kTarget = 0x40061000u, kScreen = 0x40062000u, kTable = 0x40063000u;
constexpr uint32_t kAnim = 0xC818542Cu, kResource = 0xEDA841F4u, kTypeB = 0x0176D827u;

class ScreenLoadingTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_screen_loading);
    for (const uint32_t a : {addr::DebugLogPrintA, addr::FileAccessLog_WritePath, addr::XmlDocument_ConstructNamed,
                             addr::ScreenStack_AddElement, addr::ScreenStack_AddHandler, addr::ScreenSet_AddArray,
                             addr::ScreenSet_AddTable, addr::UISlideshow_SetList, kDeleteEntry}) {
      Stub(a);
    }
    for (const uint32_t a : {addr::UIText_CreateFromXml, addr::UIKind2_CreateFromXml, addr::UIGraphic_CreateFromXml,
                             addr::UIKind4_CreateFromXml, addr::UIGrid_CreateFromXml, addr::UIKind9_CreateFromXml,
                             addr::UIKind10_CreateFromXml, addr::UIGroup_CreateFromXml}) {
      Stub(a, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = created_; });
    }
    for (const uint32_t a : {addr::UIAnim_CreateFromXml, addr::UIResourceRef_CreateFromXml, addr::UITypeB_CreateFromXml}) {
      Stub(a, [a](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x41000000u + (a & 0xFFFF); });
    }
    Stub(addr::XmlDocument_LoadNamedFile, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = parsed_; });
    Stub(kAllocEntry, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, 11u);
      c.r3.u64 = document_;
    });
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = hash_of_[c.r3.u32]; });
    Stub(addr::UIElement_KindFromNameHash, [](vela::PPCContext& c, uint8_t*) {
      c.r3.s64 = c.r3.u32 >= 0x1000 ? -1 : int32_t(c.r3.u32) - 0x100;
    });
    Stub(addr::XmlNode_FirstChildElement, [this](vela::PPCContext& c, uint8_t*) {
      if (c.r3.u32 == kDocument) {
        c.r3.u64 = kRoot;
        return;
      }
      c.r3.u64 = c.r3.u32 == kRoot && !tags_.empty() ? tags_.front() : 0;
    });
    Stub(addr::XmlNode_NextSiblingElement, [this](vela::PPCContext& c, uint8_t*) {
      for (size_t i = 0; i + 1 < tags_.size(); ++i) {
        if (tags_[i] == c.r3.u32) {
          c.r3.u64 = tags_[i + 1];
          return;
        }
      }
      c.r3.u64 = 0;
    });
    Stub(addr::Xml_HashValueOrDefault, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = template_key_; });
    Stub(addr::IntMap_FindValue, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r4.u32 == 0x7777u ? kTemplate : 0;
    });
    PutU32(0x83A4E920u, kAllocTable);
    PutU32(kAllocTable + 8, kAllocEntry);
    PutU32(kDocument, kDocVtable);
    PutU32(kDocVtable, kDeleteEntry);
    PutU32(kSet + 0x20, kMap);
    PutU32(0x83A4EB08u, 5);
    PutU32(0x8481ABF0u, kOwner);
    PutString(kPath, "ui\\menu.xml");
  }
  // A top-level tag whose name hashes to `hash`, with content unless `empty`.
  uint32_t Tag(uint32_t hash, bool empty = false) {
    const uint32_t tag = kTags + 0x40 * uint32_t(tags_.size());
    const uint32_t name = kNames + 0x10 * uint32_t(tags_.size());
    PutString(name, "t");
    PutU32(tag + 0x20, name);
    PutU32(tag + 0x24, 1);
    PutU32(tag + 0x18, empty ? 0 : tag + 0x30);
    hash_of_[name] = hash;
    tags_.push_back(tag);
    return tag;
  }
  int32_t Load() { return int32_t(Call(guest::ScreenSet_LoadElementsFile, {kSet, kPath})); }

  std::vector<uint32_t> tags_;
  std::map<uint32_t, uint32_t> hash_of_;
  uint32_t created_ = kNewElement, document_ = kDocument, parsed_ = 1, template_key_ = 0;
};

TEST_F(ScreenLoadingTest, LoadRegistersEachTopLevelObjectInItsMap) {
  Tag(kAnim);
  Tag(kResource);
  Tag(kTypeB);
  const uint32_t element_tag = Tag(0x103);  // a graphic
  uint32_t slot_while_creating = 0;
  Stub(addr::UIGraphic_CreateFromXml, [this, &slot_while_creating](vela::PPCContext& c, uint8_t*) {
    slot_while_creating = U32(0x83A4EB08u);
    c.r3.u64 = kNewElement;
  });
  EXPECT_EQ(Load(), 0);
  const auto anims = CallsTo(addr::ScreenStack_AddHandler);
  ASSERT_EQ(anims.size(), 1u);
  EXPECT_EQ(anims[0].r3(), kSet);
  EXPECT_EQ(anims[0].r4(), 0x41000000u + (addr::UIAnim_CreateFromXml & 0xFFFF));
  ASSERT_EQ(CallsTo(addr::ScreenSet_AddArray).size(), 1u);
  ASSERT_EQ(CallsTo(addr::ScreenSet_AddTable).size(), 1u);
  const auto graphic = CallsTo(addr::UIGraphic_CreateFromXml);
  ASSERT_EQ(graphic.size(), 1u);
  EXPECT_EQ(graphic[0].r3(), 0u);
  EXPECT_EQ(graphic[0].r4(), element_tag);
  EXPECT_EQ(slot_while_creating, 0xFFFFFFFFu);
  ASSERT_EQ(CallsTo(addr::ScreenStack_AddElement).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ScreenStack_AddElement)[0].r4(), kNewElement);
  EXPECT_EQ(U32(0x83A4EB08u), 5u);
  ASSERT_EQ(CallsTo(addr::FileAccessLog_WritePath).size(), 1u);
  EXPECT_EQ(CallsTo(addr::FileAccessLog_WritePath)[0].r3(), kPath);
  ASSERT_EQ(CallsTo(kDeleteEntry).size(), 1u);
  EXPECT_EQ(CallsTo(kDeleteEntry)[0].r3(), kDocument);
  EXPECT_EQ(CallsTo(kDeleteEntry)[0].r4(), 1u);
}

TEST_F(ScreenLoadingTest, EmptyTagsAreSkippedWithoutAMessage) {
  Tag(kAnim, true);
  Tag(0x103, true);
  EXPECT_EQ(Load(), 0);
  EXPECT_TRUE(CallsTo(addr::UIAnim_CreateFromXml).empty());
  EXPECT_TRUE(CallsTo(addr::UIGraphic_CreateFromXml).empty());
  EXPECT_TRUE(CallsTo(addr::DebugLogPrintA).empty());
}

TEST_F(ScreenLoadingTest, ScreensAndPropertyTagsAtTheTopLevelAreLoggedAndSkipped) {
  Tag(0x108);   // a screen
  Tag(0x5000);  // a property tag
  Tag(0x101);   // a text after them is still made
  EXPECT_EQ(Load(), 0);
  const auto logs = CallsTo(addr::DebugLogPrintA);
  Words messages;
  for (const auto& l : logs) messages.push_back(l.r3());
  EXPECT_EQ(messages, (Words{0x8202627Cu, 0x82026334u, 0x8202627Cu, 0x82026334u}));
  EXPECT_EQ(CallsTo(addr::UIText_CreateFromXml).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ScreenStack_AddElement).size(), 1u);
}

TEST_F(ScreenLoadingTest, MissingArgumentsAndUnreadableFilesAreRefused) {
  EXPECT_EQ(int32_t(Call(guest::ScreenSet_LoadElementsFile, {0, kPath})), -2);
  EXPECT_EQ(int32_t(Call(guest::ScreenSet_LoadElementsFile, {kSet, 0})), -2);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 2u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x820262DCu);
  ClearCalls();
  parsed_ = 0;
  Tag(kAnim);
  EXPECT_EQ(Load(), -2);
  EXPECT_EQ(Targets(Calls()), (Words{kAllocEntry, addr::XmlDocument_ConstructNamed, addr::XmlDocument_LoadNamedFile,
                                     addr::DebugLogPrintA, kDeleteEntry}));
  EXPECT_EQ(Calls()[3].r3(), 0x8202630Cu);
  EXPECT_EQ(Calls()[3].r4(), kPath);
  ClearCalls();
  document_ = 0;
  EXPECT_EQ(Load(), -2);
  EXPECT_EQ(Targets(Calls()), (Words{kAllocEntry, addr::DebugLogPrintA}));
}

TEST_F(ScreenLoadingTest, CreateDispatchesByKind) {
  struct KindCase {
    int32_t kind;
    uint32_t creator;  // 0: none
  };
  const KindCase cases[] = {{1, addr::UIText_CreateFromXml}, {2, addr::UIKind2_CreateFromXml},
                            {3, addr::UIGraphic_CreateFromXml}, {4, addr::UIKind4_CreateFromXml},
                            {5, addr::UIGrid_CreateFromXml}, {9, addr::UIKind9_CreateFromXml},
                            {10, addr::UIKind10_CreateFromXml}, {6, 0}, {7, 0}, {8, 0}, {11, 0}, {-1, 0}};
  for (const KindCase& k : cases) {
    ClearCalls();
    const uint32_t result = Call(guest::UIElement_CreateFromXml, {uint64_t(int64_t(k.kind)), kTemplate, 0x1234, kSet, 0});
    if (k.creator != 0) {
      EXPECT_EQ(result, kNewElement) << k.kind;
      EXPECT_EQ(Targets(Calls()), (Words{k.creator})) << k.kind;
      EXPECT_EQ(Calls()[0].r3(), kTemplate);
      EXPECT_EQ(Calls()[0].r4(), 0x1234u);
    } else {
      EXPECT_EQ(result, 0u) << k.kind;
      EXPECT_EQ(Targets(Calls()), (Words{addr::DebugLogPrintA})) << k.kind;
      EXPECT_EQ(Calls()[0].r3(), 0x8202627Cu);
    }
  }
}

TEST_F(ScreenLoadingTest, GroupsNeedAnOwner) {
  EXPECT_EQ(Call(guest::UIElement_CreateFromXml, {0, 0, 0x1234, kSet, 0}), kNewElement);
  ASSERT_EQ(CallsTo(addr::UIGroup_CreateFromXml).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIGroup_CreateFromXml)[0].r3(), kOwner);
  ClearCalls();
  PutU32(0x8481ABF0u, 0);
  EXPECT_EQ(Call(guest::UIElement_CreateFromXml, {0, 0, 0x1234, kSet, 0}), 0u);
  EXPECT_TRUE(CallsTo(addr::UIGroup_CreateFromXml).empty());
  EXPECT_EQ(Call(guest::UIElement_CreateFromXml, {0, 0, 0x1234, kSet, 0x4242}), kNewElement);
  EXPECT_EQ(CallsTo(addr::UIGroup_CreateFromXml)[0].r3(), 0x4242u);
}

TEST_F(ScreenLoadingTest, TemplatesAreFoundByTheirNameInTheElementMap) {
  template_key_ = 0x7777u;
  Call(guest::UIElement_CreateFromXml, {3, 0, 0x1234, kSet, 0});
  ASSERT_EQ(CallsTo(addr::Xml_HashValueOrDefault).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Xml_HashValueOrDefault)[0].r3(), 0x1234u);
  EXPECT_EQ(CallsTo(addr::Xml_HashValueOrDefault)[0].r4(), 0x820262D0u);
  EXPECT_EQ(CallsTo(addr::IntMap_FindValue)[0].r3(), kMap);
  EXPECT_EQ(CallsTo(addr::UIGraphic_CreateFromXml)[0].r3(), kTemplate);
  ClearCalls();
  template_key_ = 0x8888u;
  Call(guest::UIElement_CreateFromXml, {3, 0, 0x1234, kSet, 0});
  EXPECT_EQ(CallsTo(addr::UIGraphic_CreateFromXml)[0].r3(), 0u);
  ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x820262A4u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r4(), 0x8888u);
  // A given template and a missing screen set skip the lookup; the default set is used for 0.
  ClearCalls();
  Call(guest::UIElement_CreateFromXml, {3, kTemplate, 0x1234, kSet, 0});
  EXPECT_TRUE(CallsTo(addr::Xml_HashValueOrDefault).empty());
  PutU32(0x8481ABECu, 0);
  Call(guest::UIElement_CreateFromXml, {3, 0, 0x1234, 0, 0});
  EXPECT_TRUE(CallsTo(addr::Xml_HashValueOrDefault).empty());
  PutU32(0x8481ABECu, kSet);
  Call(guest::UIElement_CreateFromXml, {3, 0, 0x1234, 0, 0});
  EXPECT_EQ(CallsTo(addr::Xml_HashValueOrDefault).size(), 1u);
}

TEST_F(ScreenLoadingTest, LinksResolveToTheNamedElementAndMarkIt) {
  PutU32(kElement + ut::kElementLink, 0xABCDu);
  PutU32(kTarget + ut::kElementFlags, 0x3);
  Stub(addr::UIElement_FindByNameHash, [](vela::PPCContext& c, uint8_t*) {
    c.r3.u64 = c.r4.u32 == 0xABCDu ? kTarget : 0;
  });
  EXPECT_EQ(Call(guest::UIElement_ResolveLinkCb, {kElement, kScreen}), 0u);
  EXPECT_EQ(U32(kElement + ut::kElementLink), kTarget);
  EXPECT_EQ(U32(kTarget + ut::kElementFlags), 0x43u);
  EXPECT_EQ(CallsTo(addr::UIElement_FindByNameHash)[0].r3(), kScreen);
  PutU32(kElement + ut::kElementLink, 0x1111u);
  Call(guest::UIElement_ResolveLinkCb, {kElement, kScreen});
  EXPECT_EQ(U32(kElement + ut::kElementLink), 0u);
  ClearCalls();
  Call(guest::UIElement_ResolveLinkCb, {kElement, kScreen});
  Call(guest::UIElement_ResolveLinkCb, {kElement, 0});
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ScreenLoadingTest, ScriptReferencesByKindAndSubKind) {
  Stub(addr::UIScript_LookupOrWarnA, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 + 0x100; });
  PutU32(kElement + ut::kElementKind, 3);
  PutU32(kElement + ut::kElementSubKind, 4);
  PutU32(kElement + 0x184, 0x20);
  Call(guest::UIElement_ResolveScriptRefsCb, {kElement, kTable});
  ASSERT_EQ(CallsTo(addr::UISlideshow_SetList).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UISlideshow_SetList)[0].r4(), 0x120u);
  EXPECT_EQ(CallsTo(addr::UIScript_LookupOrWarnA)[0].r3(), kTable);
  ClearCalls();
  PutU32(kElement + 0x184, 0);
  Call(guest::UIElement_ResolveScriptRefsCb, {kElement, kTable});
  EXPECT_TRUE(CallsTo(addr::UIScript_LookupOrWarnA).empty());
  EXPECT_EQ(CallsTo(addr::UISlideshow_SetList)[0].r4(), 0u);
  ClearCalls();
  PutU32(kElement + ut::kElementKind, 9);
  PutU32(kElement + ut::kElementSubKind, 0);
  PutU32(kElement + 0x430, 0x30);
  Call(guest::UIElement_ResolveScriptRefsCb, {kElement, kTable});
  EXPECT_EQ(U32(kElement + 0x434), 0x130u);
  PutU32(kElement + ut::kElementSubKind, 1);
  PutU32(kElement + 0x230, 0x40);
  Call(guest::UIElement_ResolveScriptRefsCb, {kElement, kTable});
  EXPECT_EQ(U32(kElement + 0x234), 0x140u);
  ClearCalls();
  const auto before = Snapshot();
  PutU32(kElement + ut::kElementSubKind, 2);
  Call(guest::UIElement_ResolveScriptRefsCb, {kElement, kTable});
  PutU32(kElement + ut::kElementKind, 1);
  Call(guest::UIElement_ResolveScriptRefsCb, {kElement, kTable});
  Call(guest::UIElement_ResolveScriptRefsCb, {kElement, 0});
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(before.ChangesOutside({{kElement + ut::kElementKind, 4}, {kElement + ut::kElementSubKind, 4}}).empty());
}

}  // namespace screen_loading_test
