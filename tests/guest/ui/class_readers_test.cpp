// The readers of group, class and engine elements: creation from a prototype or by class, the common
// reader, and each class's property table.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/class_readers/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/guest/ui/xml_tree_test_support.h"
#include "tests/support/guest_fixture.h"

namespace class_readers_test {

using pugil::testing::GuestTest;
using pugil::testing::Targets;
using xml_tree_test::NameHash;
namespace addr = guest::addr;

// Guest addresses kept 0x10000 bytes apart so that the element, the prototype and the class table
// cannot overlap. The creating stubs all hand out kElement, so a test reads its result at a fixed
// place. What one read leaves there is still present at the next read in the same test.
constexpr uint32_t kElement = 0x40010000u, kPrototype = 0x40020000u, kClassTable = 0x40030000u;
constexpr uint32_t kSetTextSlot = 0x82F00100u;
// Byte offsets into an element. The flags word is a bit set, the prototype word holds the address
// the element was copied from or 0, and the class word holds the class number.
constexpr uint32_t kFlags = 0x70, kPrototypeWord = 0x16C, kClassWord = 0x170;
// Both words are used by the slideshow tests: a name stored as its hash, and a float.
constexpr uint32_t kListName = 0x184, kDuration = 0x1A0;

class ClassReadersTest : public ui_test::WithCalls<xml_tree_test::WithXmlTree<GuestTest>> {
 protected:
  // The base set-up runs first, since the stubs and guest memory writes below build on it. The
  // stubs replace what the readers call, so the tests see the readers' own decisions and not the
  // work of their callees.
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_class_readers);
    InstallXmlTree(addr::XmlNode_FirstChildElement, addr::XmlNode_NextSiblingElement,
                   addr::XmlNode_FirstChildElementNamed, addr::HashName);
    // The child's name has to be in guest memory as text, because a lookup by name compares
    // against a guest string. The tests give their nodes a child of this same name.
    PutString(0x82025B68u, "class");
    // These targets are stubbed without a body: the tests look only at whether, in what order and
    // with which arguments they are called. A slideshow interval, for instance, is checked through
    // the call and not through a field.
    for (const uint32_t a : {addr::DebugLogPrintA, addr::UIElement_ReadCommonXml, addr::UIElement_ColorAt,
                             addr::UIElement_ComputeWorldMatrix, addr::UIElement_UpdateDrawData,
                             addr::UISlideshow_SetInterval, addr::SetFloatAt384, addr::SetFloatAt388,
                             addr::SetFloatAt392, addr::SetFloatAt396, kSetTextSlot}) {
      Stub(a);
    }
    // Flag texts: "1" sets, anything else clears.
    Stub(addr::Text_ParseBoolIntoFlags, [](vela::PPCContext& c, uint8_t* m) {
      // Only the first byte is compared. r4 is the address of the flags word and r5 the mask, so
      // other bits survive: with flags 0x30000, mask 0x20000 and the text "0", the word becomes
      // 0x10000.
      const bool on = vela::Load8(m, c.r3.u32) == '1';
      const uint32_t w = vela::Load32(m, c.r4.u32);
      vela::Store32(m, c.r4.u32, on ? (w | c.r5.u32) : (w & ~c.r5.u32));
    });
    Stub(addr::Text_ParseFloat, [](vela::PPCContext& c, uint8_t* m) {
      // Turns a single digit into half its value, so "6" gives 3.0 and "3" gives 1.5. Halving
      // shows that a value went through this parser, and halves are exact in binary, so tests can
      // compare them for equality. Longer texts would lose everything after the first digit.
      c.f1.f64 = double(vela::Load8(m, c.r3.u32) - '0') / 2.0;
    });
    // Class names: graphic, scene, model, class3, slideshow.
    Stub(addr::UIElementClass_FromName, [this](vela::PPCContext& c, uint8_t*) {
      const std::string n = String(c.r3.u32);
      const char* names[] = {"graphic", "scene", "model", "class3", "slideshow"};
      // -1 stays in place when no name matches; otherwise the index in the list is the class
      // number. The comparison is case-sensitive, so the tag "UIGraphic" is not the class
      // "graphic".
      c.r3.s64 = -1;
      for (int i = 0; i < 5; ++i) {
        if (n == names[i]) c.r3.s64 = i;
      }
    });
    Stub(addr::UIEngineElement_ClassFromName, [this](vela::PPCContext& c, uint8_t*) {
      const std::string n = String(c.r3.u32);
      // "e7" is a class that exists but lies away from 0 to 2, which lets a test tell a known
      // class without a special value from an unknown one.
      c.r3.s64 = n == "e0" ? 0 : n == "e1" ? 1 : n == "e2" ? 2 : n == "e7" ? 7 : -1;
    });
    // One body serves both creators, as each takes the class number in r3 and returns the element
    // there. The class must be stored before r3 is overwritten with the address.
    auto create = [this](vela::PPCContext& c, uint8_t*) {
      if (refuse_create_) {
        c.r3.u64 = 0;
        return;
      }
      PutU32(kElement + kClassWord, c.r3.u32);
      // The first word of an element points to its class table. Without it the reader's indirect
      // call through slot ten would not reach kSetTextSlot.
      PutU32(kElement, kClassTable);
      c.r3.u64 = kElement;
    };
    Stub(addr::UIElement_Create, create);
    Stub(addr::UIEngineElement_CreateByClass, create);
    // Takes the prototype in r3 and copies just its class and flags words. It leaves the prototype
    // word alone on purpose of the checks: when a test finds that word set, the reader has written
    // it.
    auto clone = [this](vela::PPCContext& c, uint8_t*) {
      if (refuse_create_) {
        c.r3.u64 = 0;
        return;
      }
      PutU32(kElement + kClassWord, U32(c.r3.u32 + kClassWord));
      PutU32(kElement + kFlags, U32(c.r3.u32 + kFlags));
      PutU32(kElement, kClassTable);
      c.r3.u64 = kElement;
    };
    Stub(addr::UIElement_CloneByClass, clone);
    Stub(addr::UIEngineElement_Clone, clone);
    // A group gets neither class word nor class table here, as the group tests check only the
    // returned address and the call to the common reader.
    Stub(addr::UIGroup_New, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = refuse_create_ ? 0 : kElement; });
    PutU32(kClassTable + 40, kSetTextSlot);
  }
  // The prototype is the routine's first argument and the node its second, the reverse of this
  // helper's order. A prototype of 0 makes the reader create by class instead of copying.
  uint32_t ReadClass(uint32_t node, uint32_t prototype = 0) {
    return Call(guest::UIClassElement_ReadXml, {prototype, node});
  }
  uint32_t ReadEngine(uint32_t node, uint32_t prototype = 0) {
    return Call(guest::UIEngineElement_ReadXml, {prototype, node});
  }
  // Gives the address of the first logged message, by which the tests tell one failure from
  // another. It is 0 when nothing was logged, which matches none of the expected addresses, so a
  // missing log fails the check.
  uint32_t FirstLog() const {
    const auto logs = CallsTo(addr::DebugLogPrintA);
    return logs.empty() ? 0 : logs[0].r3();
  }
  // Makes the create, clone and group stubs return 0. It stays on until the end of the test that
  // sets it; GoogleTest builds a new fixture object for each test, so it is false again in the
  // next.
  bool refuse_create_ = false;
};

TEST_F(ClassReadersTest, GroupIsMadeAndReadByTheCommonReader) {
  const uint32_t node = Node("UIElementGroup");
  EXPECT_EQ(Call(guest::UIGroup_ReadXml, {0, node}), kElement);
  ASSERT_EQ(CallsTo(addr::UIElement_ReadCommonXml).size(), 1u);
  // The common reader must get the new element first and the node second; swapped arguments would
  // fill the node.
  EXPECT_EQ(CallsTo(addr::UIElement_ReadCommonXml)[0].r3(), kElement);
  EXPECT_EQ(CallsTo(addr::UIElement_ReadCommonXml)[0].r4(), node);
}

TEST_F(ClassReadersTest, GroupFailures) {
  EXPECT_EQ(Call(guest::UIGroup_ReadXml, {1, 0}), 0u);
  EXPECT_EQ(FirstLog(), 0x82025908u);
  ClearCalls();
  // When no group can be made the result is 0 and the common reader must not run, since it would
  // have no element to write to.
  refuse_create_ = true;
  EXPECT_EQ(Call(guest::UIGroup_ReadXml, {1, Node("g")}), 0u);
  EXPECT_TRUE(CallsTo(addr::UIElement_ReadCommonXml).empty());
}

TEST_F(ClassReadersTest, KindFromTagNameLogsOnlyAnUnknownTag) {
  Stub(addr::UIElementKind_FromTagHash, [](vela::PPCContext& c, uint8_t*) {
    // The text looked up is all lower case while the hash compared here comes from "UIGraphic".
    // Getting 3 therefore shows that letter case makes no difference to the lookup.
    c.r3.s64 = c.r3.u32 == NameHash("UIGraphic") ? 3 : -1;
  });
  EXPECT_EQ(Call(guest::UIElementKind_FromTagName, {Text("uigraphic")}), 3u);
  EXPECT_TRUE(CallsTo(addr::DebugLogPrintA).empty());
  const uint32_t unknown = Text("nothing");
  // The call returns an unsigned word, so -1 arrives as 0xFFFFFFFF and is cast back for the
  // comparison.
  EXPECT_EQ(int32_t(Call(guest::UIElementKind_FromTagName, {unknown})), -1);
  ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(FirstLog(), 0x8202593Cu);
  // The unknown tag's own text address goes along as the message's second argument.
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r4(), unknown);
}

TEST_F(ClassReadersTest, ATagThatIsAClassNameNeedsNoClassChild) {
  const uint32_t node = Node("slideshow");
  EXPECT_EQ(ReadClass(node), kElement);
  ASSERT_EQ(CallsTo(addr::UIElement_Create).size(), 1u);
  // 4 is the position of "slideshow" in the stub's name list, so the class came straight from the
  // tag.
  EXPECT_EQ(CallsTo(addr::UIElement_Create)[0].r3(), 4u);
  EXPECT_EQ(U32(kElement + kPrototypeWord), 0u);
}

TEST_F(ClassReadersTest, OtherTagsTakeTheClassFromTheClassChild) {
  // "UIGraphic" is no class name to the stub, which answers -1 for it. The reader then takes the
  // text of the class child, and "scene" gives class 1.
  const uint32_t node = Node("UIGraphic");
  Tag(node, "class", "scene");
  EXPECT_EQ(ReadClass(node), kElement);
  ASSERT_EQ(CallsTo(addr::UIElement_Create).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElement_Create)[0].r3(), 1u);
}

TEST_F(ClassReadersTest, ClassElementFailures) {
  // No node.
  EXPECT_EQ(ReadClass(0), 0u);
  // Each kind of failure has a message of its own, recognised by the address of its text.
  EXPECT_EQ(FirstLog(), 0x82025B9Cu);
  // Neither a class name nor a class child.
  ClearCalls();
  EXPECT_EQ(ReadClass(Node("UIGraphic")), 0u);
  EXPECT_EQ(FirstLog(), 0x82025B40u);
  EXPECT_TRUE(CallsTo(addr::UIElement_Create).empty());
  // A class child naming no class: the creator is asked for class -1 and refuses.
  ClearCalls();
  // The create stub itself would accept class -1, so the refusal has to be switched on. It also
  // stays on for the prototype case below, where it makes the clone stub fail.
  refuse_create_ = true;
  const uint32_t node = Node("UIGraphic");
  Tag(node, "class", "nothing");
  EXPECT_EQ(ReadClass(node), 0u);
  EXPECT_EQ(int32_t(CallsTo(addr::UIElement_Create)[0].r3()), -1);
  EXPECT_EQ(FirstLog(), 0x82025B70u);
  EXPECT_TRUE(CallsTo(addr::UIElement_ReadCommonXml).empty());
  // A prototype whose copy fails.
  ClearCalls();
  // A failed copy ends like a failed creation: result 0 and the same message.
  EXPECT_EQ(ReadClass(Node("UIGraphic"), kPrototype), 0u);
  EXPECT_EQ(FirstLog(), 0x82025B70u);
}

TEST_F(ClassReadersTest, APrototypeIsCopiedAndRecorded) {
  // The tag names no class and the node has no class child, so the prototype is the one source of
  // the class. Class 4 is also what makes the flag property below apply.
  PutU32(kPrototype + kClassWord, 4);
  PutU32(kPrototype + kFlags, 0x00020000u);
  const uint32_t node = Node("anything");
  HashedTag(node, 0xBA9AD78Du, "false");
  // Taken after the node is built, so that building it does not count as a change made by the
  // reader.
  const auto before = Snapshot();
  EXPECT_EQ(ReadClass(node, kPrototype), kElement);
  EXPECT_EQ(U32(kElement + kPrototypeWord), kPrototype);
  EXPECT_TRUE(CallsTo(addr::UIElement_Create).empty());
  // The flag the prototype had is cleared on the copy by the false text; the prototype keeps it.
  EXPECT_EQ(U32(kElement + kFlags), 0u);
  EXPECT_EQ(U32(kPrototype + kFlags), 0x00020000u);
  // Writes are allowed only in the first 0x200 bytes of the element and in the 0x100000 bytes from
  // 0x6FE00000. A write to the prototype at 0x40020000 falls outside both and would be reported.
  EXPECT_TRUE(before.ChangesOutside({{kElement, 0x200}, {0x6FE00000u, 0x100000u}}).empty());
}

// One flag property: the hash of its tag, the single class that accepts it and the bit it sets.
struct ClassFlagCase {
  uint32_t hash, element_class, mask;
};

TEST_F(ClassReadersTest, FlagPropertiesApplyOnlyToTheirClass) {
  // Three rows share the mask 0x20000 but belong to classes 1, 3 and 4, so the bit means something
  // different in each class. A reader that ignored the class would set it on the wrong elements.
  const ClassFlagCase cases[] = {{0x41751C59u, 1, 0x10000u}, {0x2E25605Du, 1, 0x20000u}, {0xE87C5A17u, 1, 0x40000u},
                                 {0xF9EAD646u, 3, 0x20000u}, {0xBA9AD78Du, 4, 0x20000u}};
  const char* names[] = {"graphic", "scene", "model", "class3", "slideshow"};
  for (const ClassFlagCase& k : cases) {
    for (uint32_t cls = 0; cls < 5; ++cls) {
      // Every read lands in the same element and the create stub does not clear its flags, so a
      // bit from the previous round would otherwise show up in this one.
      PutU32(kElement + kFlags, 0);
      const uint32_t node = Node(names[cls]);
      HashedTag(node, k.hash, "1");
      ReadClass(node);
      // Each of the 5 properties is tried on each of the 5 classes. The hash 0xF9EAD646, for
      // example, gives 0x20000 on class 3 and 0 on the other four.
      EXPECT_EQ(U32(kElement + kFlags), cls == k.element_class ? k.mask : 0u) << std::hex << k.hash << " " << cls;
    }
  }
}

TEST_F(ClassReadersTest, SlideshowValueProperties) {
  // Three ways of storing a value: the interval goes through its setter as 6 / 2 = 3.0, the
  // duration is written straight into the element as 3 / 2 = 1.5, and the name is kept only as its
  // hash.
  const uint32_t node = Node("slideshow");
  HashedTag(node, 0x0EE34BBFu, "6");
  HashedTag(node, 0x14335F60u, "3");
  HashedTag(node, 0x3034BF99u, "pictures");
  EXPECT_EQ(ReadClass(node), kElement);
  const auto interval = CallsTo(addr::UISlideshow_SetInterval);
  ASSERT_EQ(interval.size(), 1u);
  EXPECT_EQ(interval[0].r3(), kElement);
  EXPECT_DOUBLE_EQ(interval[0].f[0], 3.0);
  EXPECT_FLOAT_EQ(Float(kElement + kDuration), 1.5f);
  EXPECT_EQ(U32(kElement + kListName), NameHash("pictures"));
}

TEST_F(ClassReadersTest, SlideshowRowsChangeNothingOnOtherClasses) {
  const uint32_t node = Node("scene");
  HashedTag(node, 0x0EE34BBFu, "6");
  HashedTag(node, 0x14335F60u, "3");
  HashedTag(node, 0x3034BF99u, "pictures");
  const auto before = Snapshot();
  ReadClass(node);
  EXPECT_TRUE(CallsTo(addr::UISlideshow_SetInterval).empty());
  EXPECT_EQ(U32(kElement + kDuration), 0u);
  EXPECT_EQ(U32(kElement + kListName), 0u);
  // The class word and the table pointer are written by the create stub, so they are allowed. Any
  // other change to the element would mean that a slideshow property was applied to a scene.
  EXPECT_TRUE(before.ChangesOutside({{kElement + kClassWord, 4}, {kElement, 4}, {0x6FE00000u, 0x100000u}}).empty());
}

TEST_F(ClassReadersTest, TextPropertiesGoToSlotTenForAnyClassInOrder) {
  const uint32_t node = Node("model");
  const uint32_t a = Tag(node, "fileName", "one.tex");
  // This property and the "unknown" one produce no call, which is why two slot calls are expected
  // from four children.
  HashedTag(node, 0x22001887u, "skipped");
  const uint32_t b = HashedTag(node, 0xC2FD12CCu, "two");
  Tag(node, "unknown", "x");
  ReadClass(node);
  const auto slot = CallsTo(kSetTextSlot);
  ASSERT_EQ(slot.size(), 2u);
  EXPECT_EQ(slot[0].r3(), kElement);
  // For these elements the slot receives the address of the child's text in r4. The order of the
  // two calls follows the order of the children in the node.
  EXPECT_EQ(slot[0].r4(), TextOf(a));
  EXPECT_EQ(slot[0].r5(), 0u);
  EXPECT_EQ(slot[1].r4(), TextOf(b));
  // Not a graphic: no colour, matrix or draw data.
  EXPECT_TRUE(CallsTo(addr::UIElement_ColorAt).empty());
}

TEST_F(ClassReadersTest, AGraphicFinishesWithColourMatrixAndDrawData) {
  ReadClass(Node("graphic"));
  const std::vector<uint32_t> finish = {addr::UIElement_ColorAt, addr::UIElement_ComputeWorldMatrix,
                                        addr::UIElement_UpdateDrawData};
  std::vector<uint32_t> seen;
  // Other calls are filtered out and the order is kept. Comparing the whole list then fails on a
  // wrong order, a missing step or a step made twice.
  for (const uint32_t t : Targets(Calls())) {
    if (t == finish[0] || t == finish[1] || t == finish[2]) seen.push_back(t);
  }
  EXPECT_EQ(seen, finish);
  EXPECT_EQ(CallsTo(addr::UIElement_ColorAt)[0].r3(), kElement);
}

TEST_F(ClassReadersTest, ARepeatedPropertyIsAppliedEachTimeTheLastWins) {
  const uint32_t node = Node("slideshow");
  // The duration becomes 1.5 and then 4.0, and the flag is set and then cleared. A reader that
  // stopped at the first match would leave 1.5 and the flag set.
  HashedTag(node, 0x14335F60u, "3");
  HashedTag(node, 0x14335F60u, "8");
  HashedTag(node, 0xBA9AD78Du, "1");
  HashedTag(node, 0xBA9AD78Du, "0");
  ReadClass(node);
  EXPECT_FLOAT_EQ(Float(kElement + kDuration), 4.0f);
  EXPECT_EQ(U32(kElement + kFlags), 0u);
}

TEST_F(ClassReadersTest, EngineElementFailures) {
  EXPECT_EQ(ReadEngine(0), 0u);
  EXPECT_EQ(FirstLog(), 0x82025C18u);
  ClearCalls();
  EXPECT_EQ(ReadEngine(Node("e0")), 0u);  // the tag is no class: a class child is needed
  EXPECT_EQ(FirstLog(), 0x82025BF0u);
  ClearCalls();
  refuse_create_ = true;
  // Here the class is found, so the failure comes from the creation alone and has its own message.
  const uint32_t node = Node("engine");
  Tag(node, "class", "e1");
  EXPECT_EQ(ReadEngine(node), 0u);
  EXPECT_EQ(FirstLog(), 0x82025BC4u);
  ClearCalls();
  // Creation is still refused, so the copy fails although the prototype has a valid class.
  PutU32(kPrototype + kClassWord, 1);
  EXPECT_EQ(ReadEngine(Node("engine"), kPrototype), 0u);
  EXPECT_EQ(FirstLog(), 0x82025BC4u);
  // The calls were last cleared just before the prototype case, so this covers that case only.
  EXPECT_TRUE(CallsTo(addr::UIElement_ReadCommonXml).empty());
}

// The hash of a property's tag and the number that tells slot ten which value is being set.
struct EngineValueCase {
  uint32_t hash;
  uint32_t value;
};

TEST_F(ClassReadersTest, EngineValuePropertiesGoToSlotTen) {
  const EngineValueCase cases[] = {{0xFB113E6Cu, 0}, {0x36FDD078u, 1}, {0x01A0F9ECu, 2}};
  for (const EngineValueCase& k : cases) {
    // Without this the slot calls of earlier rounds would add up and the count of one would fail.
    ClearCalls();
    const uint32_t node = Node("engine");
    Tag(node, "class", "e0");
    const uint32_t tag = HashedTag(node, k.hash, "text");
    EXPECT_EQ(ReadEngine(node), kElement);
    const auto slot = CallsTo(kSetTextSlot);
    ASSERT_EQ(slot.size(), 1u);
    EXPECT_EQ(slot[0].r3(), kElement);
    // Engine elements pass the value's number in r4 and the text address in r5, unlike the class
    // elements, which pass the text in r4.
    EXPECT_EQ(slot[0].r4(), k.value);
    EXPECT_EQ(slot[0].r5(), TextOf(tag));
    EXPECT_EQ(slot[0].r6(), 0u);
  }
}

// One and the same tag sets value 3, 4 or 5 for classes 0, 1 and 2, that is 3 plus the class.
// Class 7 is created like the others, but the property is ignored and the slot is not called.
TEST_F(ClassReadersTest, TheClassDependentValueFollowsTheClass) {
  const struct {
    const char* name;
    int value;  // -1: ignored
  } cases[] = {{"e0", 3}, {"e1", 4}, {"e2", 5}, {"e7", -1}};
  for (const auto& k : cases) {
    ClearCalls();
    const uint32_t node = Node("engine");
    Tag(node, "class", k.name);
    HashedTag(node, 0x50CFAC38u, "text");
    ReadEngine(node);
    const auto slot = CallsTo(kSetTextSlot);
    if (k.value < 0) {
      EXPECT_TRUE(slot.empty()) << k.name;
    } else {
      ASSERT_EQ(slot.size(), 1u) << k.name;
      EXPECT_EQ(slot[0].r4(), uint32_t(k.value)) << k.name;
    }
  }
}

TEST_F(ClassReadersTest, EnginePrototypeGivesTheClassAndIsRecorded) {
  // The node has no class child, so class 2 can come only from the copy. That gives value 3 + 2 =
  // 5 for the class-dependent property.
  PutU32(kPrototype + kClassWord, 2);
  const uint32_t node = Node("engine");
  HashedTag(node, 0x50CFAC38u, "text");
  EXPECT_EQ(ReadEngine(node, kPrototype), kElement);
  EXPECT_EQ(U32(kElement + kPrototypeWord), kPrototype);
  ASSERT_EQ(CallsTo(kSetTextSlot).size(), 1u);
  EXPECT_EQ(CallsTo(kSetTextSlot)[0].r4(), 5u);
}

TEST_F(ClassReadersTest, EngineFlagsAndFloats) {
  const uint32_t node = Node("engine");
  Tag(node, "class", "e1");
  HashedTag(node, 0x9C4034BBu, "1");
  HashedTag(node, 0x12AE6FAAu, "1");
  HashedTag(node, 0x1F7A3E7Au, "2");
  HashedTag(node, 0xF91A919Bu, "4");
  HashedTag(node, 0xE2091DD0u, "6");
  HashedTag(node, 0xB66153EBu, "8");
  ReadEngine(node);
  // The two flag properties set one bit each, 0x40000 and 0x80000, which together make 0xC0000.
  EXPECT_EQ(U32(kElement + kFlags), 0x000C0000u);
  const uint32_t setters[] = {addr::SetFloatAt384, addr::SetFloatAt388, addr::SetFloatAt392, addr::SetFloatAt396};
  for (uint32_t i = 0; i < 4; ++i) {
    const auto c = CallsTo(setters[i]);
    ASSERT_EQ(c.size(), 1u) << i;
    EXPECT_EQ(c[0].r3(), kElement);
    // The texts "2", "4", "6" and "8" are halved to 1.0 to 4.0, a different value for each setter,
    // so two setters exchanged by mistake would be noticed.
    EXPECT_DOUBLE_EQ(c[0].f[0], double(i + 1));
  }
}

}  // namespace class_readers_test
