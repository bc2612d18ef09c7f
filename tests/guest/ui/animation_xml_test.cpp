// An animation element of a screen set and the track component masks: the properties, the reserved link
// name, the mask overrides of existing tracks and the default masks read from their own file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guest/ui/animation/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/guest/ui/xml_tree_test_support.h"
#include "tests/support/guest_fixture.h"

namespace animation_xml_test {

using pugil::testing::GuestTest;
using xml_tree_test::NameHash;
namespace addr = guest::addr;

// The allocator is reached through a table in guest memory, so the tests supply both the table and
// a stub entry for it to point at.
constexpr uint32_t kAnim = 0x40010000u, kTrack = 0x40020000u, kAllocTable = 0x40030000u, kAllocEntry = 0x82F00400u;
// The document has a class table of its own, whose first entry is the destroy routine.
constexpr uint32_t kDocument = 0x40040000u, kDocClass = 0x40041000u, kDestroy = 0x82F00410u;

// Joins the call recorder with a small XML tree kept by the test, so the readers walk real nodes
// while their parsers and setters are stubs.
class AnimationXmlTest : public ui_test::WithCalls<xml_tree_test::WithXmlTree<GuestTest>> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_animation);
    InstallXmlTree(addr::XmlNode_FirstChildElement, addr::XmlNode_NextSiblingElement,
                   addr::XmlNode_FirstChildElementNamed, addr::HashName);
    // Names that the guest code reads from its own data and compares with the tags.
    PutString(0x82025ED8u, "masks");
    PutString(0x82025EE8u, "defaults");
    PutString(0x820232C0u, "none");
    for (const uint32_t a : {addr::DebugLogPrintA, addr::UIAnim_SetDuration, addr::UIAnim_SetRate,
                             addr::UIAnim_ReadKeyFramesXml, addr::XmlDocument_ConstructNamed, kDestroy}) {
      Stub(a);
    }
    Stub(addr::UIAnim_New, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = refuse_ ? 0 : kAnim; });
    // Stands in for the flag parser: text starting with 1 sets the given bits in the word at r4
    // and any other text clears them, leaving the other bits alone.
    Stub(addr::Text_ParseBoolIntoFlags, [](vela::PPCContext& c, uint8_t* m) {
      const bool on = vela::Load8(m, c.r3.u32) == '1';
      const uint32_t w = vela::Load32(m, c.r4.u32);
      vela::Store32(m, c.r4.u32, on ? (w | c.r5.u32) : (w & ~c.r5.u32));
    });
    // The leading zero keeps std::stod from throwing on an empty text and does not change a number
    // such as 2.5.
    Stub(addr::Text_ParseFloat, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::stod("0" + String(c.r3.u32)); });
    // Track kinds: "pos" 0 and "color" 2 have tracks.
    Stub(addr::UIAnimTrack_IndexFromTagName, [this](vela::PPCContext& c, uint8_t*) {
      const std::string n = String(c.r3.u32);
      c.r3.s64 = n == "pos" ? 0 : n == "color" ? 2 : n == "size" ? 1 : -1;
    });
    // Only kind 0 answers a track. A color element therefore has a known kind but no track to
    // change.
    Stub(addr::UIAnim_TrackAt, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 0 ? kTrack : 0; });
    Stub(addr::UIAnimTrack_SetDefaultMask);
    // Each character is one component, 1 for 1.0 and anything else for 0.0, so 0101 gives 0, 1, 0,
    // 1.
    Stub(addr::Text_ParseVec4, [this](vela::PPCContext& c, uint8_t*) {
      const std::string t = String(c.r3.u32);
      for (uint32_t i = 0; i < 4 && i < t.size(); ++i) PutFloat(c.r4.u32 + 4 * i, t[i] == '1' ? 1.0f : 0.0f);
    });
    // Keeps the first argument of the allocation for a later check and answers the document block,
    // or null when memory is to run out.
    Stub(kAllocEntry, [this](vela::PPCContext& c, uint8_t*) {
      alloc_kind_ = c.r3.u32;
      c.r3.u64 = no_memory_ ? 0 : kDocument;
    });
    Stub(addr::XmlDocument_LoadNamedFile, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = loads_ ? 1 : 0; });
    // The chain that the loader follows: a global pointer to the table, the entry at offset 8,
    // then the stub. The two words below do the same for the document and its destroy routine.
    PutU32(0x83A4E920u, kAllocTable);
    PutU32(kAllocTable + 8, kAllocEntry);
    PutU32(kDocument, kDocClass);
    PutU32(kDocClass, kDestroy);
    PutFloat(0x82000AA0u, 0.0f);
  }
  // The first argument is an animation that already exists; it has to be null for a new one to be
  // read.
  uint32_t Read(uint32_t node) { return Call(guest::UIAnim_ReadXml, {0, node}); }
  // The first child node of an element node is its first child element, as the XML reader links them.
  void Link(uint32_t node) { PutU32(node + 0x18, children_[node].front()); }
  // Each switch fails one step: refuse_ the new animation, no_memory_ the document block, and
  // loads_ set to false the reading of the file.
  bool refuse_ = false, no_memory_ = false, loads_ = true;
  uint32_t alloc_kind_ = 0;
};

TEST_F(AnimationXmlTest, PropertiesOfAnAnimation) {
  const uint32_t node = Node("UIAnim");
  Tag(node, "name", "Grow");
  HashedTag(node, 0x408FFC3Eu, "1");
  HashedTag(node, 0xCFA3E991u, "1");
  // The one property with the text 0, so its bit has to stay clear among the three that are set.
  HashedTag(node, 0xEB2AC945u, "0");
  HashedTag(node, 0x7FC8C4BDu, "1");
  Tag(node, "totalTime", "2.5");
  HashedTag(node, 0xD3632BAEu, "0.5");
  Tag(node, "defaultUIElement", "Panel");
  const uint32_t keys = Tag(node, "UIKeyFrames");
  const uint32_t keys2 = Tag(node, "UIKeyFrames");
  EXPECT_EQ(Read(node), kAnim);
  EXPECT_EQ(U32(kAnim + 4), NameHash("Grow"));
  // 0x15 is 0x1 + 0x4 + 0x10, the three properties that are on.
  EXPECT_EQ(U32(kAnim + 40), 0x15u);
  // Duration and rate go through their setters, which are stubs here, so the arguments are checked
  // and not the fields.
  EXPECT_EQ(CallsTo(addr::UIAnim_SetDuration)[0].f[0], 2.5);
  EXPECT_EQ(CallsTo(addr::UIAnim_SetRate)[0].f[0], 0.5);
  const auto keyframes = CallsTo(addr::UIAnim_ReadKeyFramesXml);
  // Each key frame element is passed on by itself, in document order.
  ASSERT_EQ(keyframes.size(), 2u);
  EXPECT_EQ(keyframes[0].r4(), keys);
  EXPECT_EQ(keyframes[1].r4(), keys2);
  // The link is kept as the hash of the element name, not as text.
  EXPECT_EQ(U32(kAnim + 56), NameHash("Panel"));
}

TEST_F(AnimationXmlTest, TheReservedLinkNameInAnyCaseLeavesTheLinkAlone) {
  // A value other than 0 tells a link that was left alone from one that was cleared.
  PutU32(kAnim + 56, 0x99);
  const uint32_t node = Node("UIAnim");
  Tag(node, "defaultUIElement", "NONE");
  Read(node);
  EXPECT_EQ(U32(kAnim + 56), 0x99u);
}

TEST_F(AnimationXmlTest, Failures) {
  // A null node is refused with a message of its own; the three failures are told apart by the
  // address of their text.
  EXPECT_EQ(Read(0), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x8202624Cu);
  ClearCalls();
  // An animation passed in is refused before a new one is made, so nothing is allocated that would
  // have to be released.
  EXPECT_EQ(Call(guest::UIAnim_ReadXml, {kAnim, Node("UIAnim")}), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82026200u);
  EXPECT_TRUE(CallsTo(addr::UIAnim_New).empty());
  ClearCalls();
  // The node is good here, but the new animation does not come, and the reader has to stop before
  // it writes any property.
  refuse_ = true;
  EXPECT_EQ(Read(Node("UIAnim")), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82026224u);
}

TEST_F(AnimationXmlTest, MaskOverridesOfExistingTracks) {
  const uint32_t node = Node("UIAnim");
  const uint32_t masks = Tag(node, "masks");
  const uint32_t pos = Tag(masks, "pos");
  Tag(pos, "value");
  // The same property appears three times and the later text wins. 300 does not fit the mask byte,
  // so only the low eight bits stay: 300 - 256 = 44. The entry without text leaves that value in
  // place.
  HashedTag(pos, 0xA2AF217Cu, "5");
  HashedTag(pos, 0xA2AF217Cu, "300");
  HashedTag(pos, 0xA2AF217Cu);  // no text: not read
  const uint32_t color = Tag(masks, "color");  // no track of that kind
  HashedTag(color, 0xA2AF217Cu, "1");
  Tag(masks, "other");
  Link(masks);
  // The mask byte of a track is at offset 28; it starts as 0xFF to show that it is replaced, not
  // combined.
  PutU8(kTrack + 28, 0xFF);
  EXPECT_EQ(Read(node), kAnim);
  EXPECT_EQ(U8(kTrack + 28), 44u);
  const auto logs = CallsTo(addr::DebugLogPrintA);
  // One message for color, which has no track, and one for the unknown tag. Neither stops the
  // reading, and the animation is still returned.
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].r3(), 0x82025C70u);
  EXPECT_EQ(String(logs[0].r4()), "color");
}

TEST_F(AnimationXmlTest, MaskReaderArguments) {
  // A null animation or a null node answers -2, while a masks node without children answers -1.
  // The calls log in turn, so the message of the third is at index 2.
  EXPECT_EQ(int32_t(Call(guest::UIAnim_ReadMasksXml, {0, Node("masks")})), -2);
  EXPECT_EQ(int32_t(Call(guest::UIAnim_ReadMasksXml, {kAnim, 0})), -2);
  EXPECT_EQ(int32_t(Call(guest::UIAnim_ReadMasksXml, {kAnim, Node("masks")})), -1);
  const auto logs = CallsTo(addr::DebugLogPrintA);
  EXPECT_EQ(logs[0].r3(), 0x82025C40u);
  EXPECT_EQ(logs[2].r3(), 0x82025CA0u);
}

TEST_F(AnimationXmlTest, DefaultMasksFromTheirFile) {
  // The loader goes down from the document to the root, then to defaults, to masks and to one
  // element per track kind.
  const uint32_t root = Node("root");
  PutU32(kDocument + 0x40, 0);
  const uint32_t defaults = Tag(root, "defaults");
  const uint32_t masks = Tag(defaults, "masks");
  const uint32_t size = Tag(masks, "size");
  HashedTag(size, 0xA2AF217Cu, "0101");
  Tag(masks, "unknown");
  // Replaces the tree's own first-child stub, because the document is a plain block and not a node
  // of the tree: it answers the root, and other addresses are looked up as before, with 0 for a
  // node without children.
  Stub(addr::XmlNode_FirstChildElement, [this, root](vela::PPCContext& c, uint8_t*) {
    if (c.r3.u32 == kDocument) {
      c.r3.u64 = root;
      return;
    }
    const auto it = children_.find(c.r3.u32);
    c.r3.u64 = it == children_.end() || it->second.empty() ? 0 : it->second.front();
  });
  PutString(0x40050000u, "masks.xml");
  EXPECT_EQ(Call(guest::UIAnimTrack_LoadDefaultMasks, {0x40050000u}), 0u);
  EXPECT_EQ(alloc_kind_, 11u);
  EXPECT_EQ(CallsTo(addr::XmlDocument_ConstructNamed)[0].r4(), 0x40050000u);
  const auto set = CallsTo(addr::UIAnimTrack_SetDefaultMask);
  ASSERT_EQ(set.size(), 1u);
  EXPECT_EQ(set[0].r3(), 1u);
  // Component i sets bit i, so 0, 1, 0, 1 gives 2 + 8 = 0xA for kind 1, size.
  EXPECT_EQ(set[0].r4(), 0xAu);
  // The message is for the unknown tag, which is passed over.
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  ASSERT_EQ(CallsTo(kDestroy).size(), 1u);
  // The document is only needed while reading, so the loader destroys it itself, through the first
  // entry of its class table.
  EXPECT_EQ(CallsTo(kDestroy)[0].r4(), 1u);
}

TEST_F(AnimationXmlTest, DefaultMasksFailures) {
  // Without a file name the loader stops with -2.
  EXPECT_EQ(int32_t(Call(guest::UIAnimTrack_LoadDefaultMasks, {0})), -2);
  no_memory_ = true;
  EXPECT_EQ(int32_t(Call(guest::UIAnimTrack_LoadDefaultMasks, {0x40050000u})), -2);
  // The allocation gave nothing, so there is no document to destroy.
  EXPECT_TRUE(CallsTo(kDestroy).empty());
  no_memory_ = false;
  loads_ = false;
  EXPECT_EQ(int32_t(Call(guest::UIAnimTrack_LoadDefaultMasks, {0x40050000u})), -2);
  // Here the document exists although its file did not load, so it still has to be destroyed or it
  // would leak.
  EXPECT_EQ(CallsTo(kDestroy).size(), 1u);
  // A file without the masks node changes nothing.
  loads_ = true;
  // The document has no child here, so the walk ends at once. That is a success with nothing to
  // set, and the document is destroyed as usual, which makes two.
  EXPECT_EQ(Call(guest::UIAnimTrack_LoadDefaultMasks, {0x40050000u}), 0u);
  EXPECT_TRUE(CallsTo(addr::UIAnimTrack_SetDefaultMask).empty());
  EXPECT_EQ(CallsTo(kDestroy).size(), 2u);
}

}  // namespace animation_xml_test
