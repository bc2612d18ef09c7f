// The XML reader's tree records: building, linking, attribute sets, deleting and the error state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guest/engine/xml/routines.h"
#include "guest/engine/xml/xml_node.h"
#include "tests/guest/engine/xml_test_support.h"

namespace {

namespace xml = guest::xml;
using xml_test::kAllocObjectEntry;
using xml_test::kFreeObjectEntry;
using xml_test::XmlTest;

// Both names are scratch addresses in guest memory where a test writes the text it hands to a
// routine. They lie 0x100 bytes apart, so a text at kText must stay under 256 bytes, terminator
// included, or it would run into the one at kText2.
constexpr uint32_t kText = 0x40020000u;
constexpr uint32_t kText2 = 0x40020100u;

// The helpers build real records through the reader's own routines and reuse kText for each new
// name. That works because a node copies its text: DeleteChildrenEmptiesTheNode builds three more
// elements after "e" and still reads "e" back. The readers below (Value, Children, Attributes) go
// straight to guest memory instead of through the routines under test, so a wrong link shows up as
// a wrong list.
class XmlNodeTest : public XmlTest {
 protected:
  // A record of a class from the allocation table, as the reader obtains every node.
  uint32_t New(uint32_t class_index) {
    auto call = MakeCaller();
    return xml::AllocObject(call, base(), class_index);
  }
  uint32_t NewElement(const char* name) {
    PutString(kText, name);
    auto call = MakeCaller();
    return xml::XmlElement_Construct(call, base(), New(xml::kClassElement), kText);
  }
  // Name and value need separate buffers because the constructor reads both in the same call.
  uint32_t NewAttribute(const char* name, const char* value) {
    PutString(kText, name);
    PutString(kText2, value);
    auto call = MakeCaller();
    return xml::XmlAttribute_Construct(call, base(), New(xml::kClassAttribute), kText, kText2);
  }
  uint32_t NewDocument() {
    auto call = MakeCaller();
    return xml::XmlDocument_Construct(call, base(), New(xml::kClassDocument));
  }
  std::string Value(uint32_t node) { return String(xml::StringText(base(), node + xml::kValue)); }
  // The child list ends at a zero link, unlike the attribute ring, and is followed forwards from
  // the first child. Tests that care about the back links check kPrev and kLastChild themselves.
  std::vector<uint32_t> Children(uint32_t node) {
    std::vector<uint32_t> out;
    for (uint32_t c = U32(node + xml::kFirstChild); c != 0; c = U32(c + xml::kNext)) out.push_back(c);
    return out;
  }
  // The attribute set is a ring closed by a sentinel that lies inside the element at
  // kAttributeSet, so the walk ends on reaching the sentinel's own address, not on zero.
  std::vector<uint32_t> Attributes(uint32_t element) {
    std::vector<uint32_t> out;
    const uint32_t set = element + xml::kAttributeSet;
    // The limit of 16 makes a badly linked ring fail the comparison instead of looping for ever; a
    // test with more attributes than that would need a higher one.
    for (uint32_t a = U32(set + xml::kAttrNext); a != set && out.size() < 16; a = U32(a + xml::kAttrNext))
      out.push_back(a);
    return out;
  }
};

TEST_F(XmlNodeTest, EveryNodeClassIsBuiltWithItsKindAndTable) {
  auto call = MakeCaller();
  struct Case {
    const char* name;
    uint32_t kind;
    uint32_t vtable;
    uint32_t node;
  };
  PutString(kText, "tag");
  // The bare numbers given to New are class indexes in the allocation table: 4 element, 5 comment,
  // 6 section, 7 text, 9 declaration, 10 unknown. DeletingADocumentFreesTheWholeTree expects the
  // same numbers back when the records are freed.
  const Case cases[] = {
      {"document", xml::kKindDocument, xml::kVtDocument, NewDocument()},
      {"element", xml::kKindElement, xml::kVtElement, xml::XmlElement_Construct(call, base(), New(4), kText)},
      {"text", xml::kKindText, xml::kVtText, xml::XmlText_Construct(call, base(), New(7), kText)},
      {"declaration", xml::kKindDeclaration, xml::kVtDeclaration, xml::XmlDeclaration_Construct(base(), New(9))},
      {"comment", xml::kKindComment, xml::kVtComment, xml::MarkupConstruct(base(), New(5), 4, xml::kVtComment)},
      {"section", xml::kKindSection, xml::kVtSection, xml::MarkupConstruct(base(), New(6), 8, xml::kVtSection)},
      {"unknown", xml::kKindUnknown, xml::kVtUnknown, xml::MarkupConstruct(base(), New(10), 16, xml::kVtUnknown)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(U32(c.node + xml::kVtable), c.vtable);
    EXPECT_EQ(U32(c.node + xml::kKind), c.kind);
    // All bits set is -1 as a signed number and marks a node without a source position, since 0 is
    // a valid row and column.
    EXPECT_EQ(U32(c.node + xml::kRow), 0xFFFFFFFFu);
    EXPECT_EQ(U32(c.node + xml::kColumn), 0xFFFFFFFFu);
    for (uint32_t off : {xml::kUserData, xml::kParent, xml::kFirstChild, xml::kLastChild, xml::kPrev, xml::kNext})
      EXPECT_EQ(U32(c.node + off), 0u) << off;
  }
  EXPECT_EQ(Value(cases[1].node), "tag");
  EXPECT_EQ(Value(cases[2].node), "tag");
  // An empty set is a sentinel whose two links point at itself. It carries the attribute class's
  // table, so the code can treat it as one more attribute record while walking.
  const uint32_t set = cases[1].node + xml::kAttributeSet;
  EXPECT_EQ(U32(set + xml::kAttrNext), set);
  EXPECT_EQ(U32(set + xml::kAttrPrev), set);
  EXPECT_EQ(U32(set + xml::kVtable), xml::kVtAttribute);
  // The declaration's three strings, twelve bytes apiece, must start as zeros, which means no
  // buffer, capacity 0 and length 0.
  EXPECT_EQ(Bytes(cases[3].node + xml::kVersion, 36), std::vector<uint8_t>(36, 0));
}

// A string is three words: buffer address, capacity at +4 and length at +8. The checks on the
// error text and on the node's value show the two kinds of empty string, one with a buffer of
// capacity 1 and one with no buffer at all.
TEST_F(XmlNodeTest, DocumentStartsWithAClearedErrorState) {
  const uint32_t doc = NewDocument();
  EXPECT_EQ(U8(doc + xml::kErrorFlag), 0u);
  EXPECT_EQ(U32(doc + xml::kErrorId), 0u);
  EXPECT_EQ(U32(doc + xml::kTabSize), 4u);
  EXPECT_EQ(U32(doc + xml::kErrorRow), 0u);
  EXPECT_EQ(U32(doc + xml::kErrorColumn), 0u);
  // The error text is empty but has a one-byte buffer.
  EXPECT_EQ(U32(doc + xml::kErrorText + 4), 1u);
  EXPECT_EQ(U32(doc + xml::kErrorText + 8), 0u);
  EXPECT_NE(U32(doc + xml::kErrorText), 0u);
  EXPECT_EQ(U32(doc + xml::kValue + 4), 0u) << "an unnamed document has no value";
}

TEST_F(XmlNodeTest, ConstructNamedKeepsTheFileName) {
  const uint32_t doc = New(xml::kClassDocument);
  PutString(kText, "ui/screens.xml");
  // This constructor is run through its guest entry, so its arguments go in registers: the record
  // in r3 and the name in r4. It hands the record back in r3.
  ctx().r3.u64 = doc;
  ctx().r4.u64 = kText;
  Run(guest::XmlDocument_ConstructNamed);
  EXPECT_EQ(ctx().r3.u32, doc);
  EXPECT_EQ(Value(doc), "ui/screens.xml");
  EXPECT_EQ(U32(doc + xml::kKind), xml::kKindDocument);
}

TEST_F(XmlNodeTest, AppendChildLinksAtTheEndWithoutCheckingKinds) {
  const uint32_t parent = NewElement("p");
  const uint32_t a = NewElement("a");
  const uint32_t b = NewDocument();  // a document links like any other node
  // The return value is the child that was linked. The first child keeps a zero kPrev, and the
  // second is reached from both sides: from a through kNext and from the parent through
  // kLastChild.
  EXPECT_EQ(xml::XmlNode_AppendChild(base(), parent, a), a);
  xml::XmlNode_AppendChild(base(), parent, b);
  EXPECT_EQ(Children(parent), (std::vector<uint32_t>{a, b}));
  EXPECT_EQ(U32(parent + xml::kLastChild), b);
  EXPECT_EQ(U32(b + xml::kPrev), a);
  EXPECT_EQ(U32(a + xml::kPrev), 0u);
  EXPECT_EQ(U32(b + xml::kParent), parent);
}

// The search begins with the node itself, so a document finds itself. A chain of parents that ends
// without a document gives 0, and so does a null node.
TEST_F(XmlNodeTest, FindDocumentWalksUpTheParents) {
  const uint32_t doc = NewDocument();
  const uint32_t outer = NewElement("outer");
  const uint32_t inner = NewElement("inner");
  xml::XmlNode_AppendChild(base(), doc, outer);
  xml::XmlNode_AppendChild(base(), outer, inner);
  EXPECT_EQ(xml::XmlNode_FindDocument(base(), inner), doc);
  EXPECT_EQ(xml::XmlNode_FindDocument(base(), doc), doc);
  EXPECT_EQ(xml::XmlNode_FindDocument(base(), NewElement("loose")), 0u);
  EXPECT_EQ(xml::XmlNode_FindDocument(base(), 0), 0u);
}

TEST_F(XmlNodeTest, AttributeSetAddFindRemove) {
  const uint32_t el = NewElement("e");
  const uint32_t set = el + xml::kAttributeSet;
  const uint32_t a = NewAttribute("x", "1");
  const uint32_t b = NewAttribute("y", "2");
  const uint32_t c = NewAttribute("x", "3");  // duplicates are not checked
  // Adding puts the record just before the sentinel, so order of insertion is kept and the
  // sentinel's kAttrPrev is the newest record, here c.
  for (uint32_t attr : {a, b, c}) xml::XmlAttributeSet_Add(base(), set, attr);
  EXPECT_EQ(Attributes(el), (std::vector<uint32_t>{a, b, c}));
  EXPECT_EQ(U32(set + xml::kAttrPrev), c);
  auto call = MakeCaller();
  PutString(kText, "x");
  // Both a and c are named "x"; the search runs from the front of the ring and returns the earlier
  // one.
  EXPECT_EQ(xml::XmlAttributeSet_Find(call, ctx(), base(), set, kText), a);
  PutString(kText, "y");
  EXPECT_EQ(xml::XmlAttributeSet_Find(call, ctx(), base(), set, kText), b);
  PutString(kText, "z");
  EXPECT_EQ(xml::XmlAttributeSet_Find(call, ctx(), base(), set, kText), 0u);

  const uint32_t stray = NewAttribute("s", "t");
  // The stray attribute is built before the snapshot because building it allocates and writes
  // guest memory, which would otherwise count as a change.
  const auto snap = Snapshot();
  xml::XmlAttributeSet_Remove(base(), set, stray);  // not in the set: nothing changes
  EXPECT_TRUE(snap.Changes().empty());
  // Removing b from the middle joins a and c to one another and clears b's own links. The record
  // itself remains, which is why its fields can still be read below.
  xml::XmlAttributeSet_Remove(base(), set, b);
  EXPECT_EQ(Attributes(el), (std::vector<uint32_t>{a, c}));
  EXPECT_EQ(U32(b + xml::kAttrNext), 0u);
  EXPECT_EQ(U32(b + xml::kAttrPrev), 0u);
  EXPECT_EQ(U32(c + xml::kAttrPrev), a);
}

// XmlAttribute_Next is given an attribute and no set, so it recognises the sentinel by its empty
// name and value. Both must be empty: b has a name and no value and is still returned. A blank
// attribute in the middle of a ring would therefore hide those after it from this walk.
TEST_F(XmlNodeTest, AttributeNextStopsAtARecordWithEmptyNameAndValue) {
  const uint32_t el = NewElement("e");
  const uint32_t set = el + xml::kAttributeSet;
  EXPECT_EQ(xml::AttributeSetFirst(base(), set), 0u);
  const uint32_t a = NewAttribute("a", "1");
  const uint32_t blank = NewAttribute("", "");
  const uint32_t b = NewAttribute("b", "");
  xml::XmlAttributeSet_Add(base(), set, a);
  EXPECT_EQ(xml::AttributeSetFirst(base(), set), a);
  EXPECT_EQ(xml::XmlAttribute_Next(base(), a), 0u) << "the sentinel ends the walk";
  xml::XmlAttributeSet_Add(base(), set, b);
  xml::XmlAttributeSet_Add(base(), set, blank);
  EXPECT_EQ(xml::XmlAttribute_Next(base(), a), b);
  EXPECT_EQ(xml::XmlAttribute_Next(base(), b), 0u) << "an empty name and value end the walk like the sentinel";
}

TEST_F(XmlNodeTest, DeletingADocumentFreesTheWholeTree) {
  const uint32_t doc = NewDocument();
  const uint32_t root = NewElement("root");
  xml::XmlNode_AppendChild(base(), doc, root);
  const uint32_t attr = NewAttribute("k", "v");
  xml::XmlAttributeSet_Add(base(), root + xml::kAttributeSet, attr);
  auto call = MakeCaller();
  PutString(kText, "hello");
  xml::XmlNode_AppendChild(base(), root, xml::XmlText_Construct(call, base(), New(xml::kClassText), kText));
  xml::XmlNode_AppendChild(base(), root, xml::MarkupConstruct(base(), New(5), 4, xml::kVtComment));
  const uint32_t decl = xml::XmlDeclaration_Construct(base(), New(9));
  PutString(kText, "1.0");
  // Giving the declaration a version makes it own a text buffer, so the check for leftover blocks
  // also covers the declaration's strings.
  xml::XmlString_Assign(call, base(), decl + xml::kVersion, kText);
  xml::XmlNode_AppendChild(base(), doc, decl);
  xml::XmlNode_AppendChild(base(), doc, xml::MarkupConstruct(base(), New(6), 8, xml::kVtSection));
  xml::XmlNode_AppendChild(base(), doc, xml::MarkupConstruct(base(), New(10), 16, xml::kVtUnknown));
  ASSERT_FALSE(Live().empty());

  ClearCalls();
  xml::Delete(call, base(), doc);
  EXPECT_TRUE(Live().empty()) << Live().size() << " blocks left";
  std::vector<uint32_t> classes;
  for (const auto& c : CallsTo(kFreeObjectEntry)) classes.push_back(c.r4());
  // The class indexes arrive in the order of the frees, children before their parent: text 7 and
  // comment 5, then the root's attribute 2, then the root 4, its siblings 9, 6 and 10, and last
  // the document 11.
  EXPECT_EQ(classes, (std::vector<uint32_t>{7, 5, 2, 4, 9, 6, 10, 11}));
  // Destruction runs down to the base class, which leaves its table in the record. The bytes can
  // still be read here after the block has been given back.
  EXPECT_EQ(U32(doc + xml::kVtable), xml::kVtBase);
}

TEST_F(XmlNodeTest, DeleteThisWithoutBitZeroKeepsTheBlock) {
  const uint32_t el = NewElement("e");
  xml::XmlAttributeSet_Add(base(), el + xml::kAttributeSet, NewAttribute("a", "b"));
  auto call = MakeCaller();
  ClearCalls();
  // Bit zero of the last argument asks for the block to be freed as well. With 0 the attribute,
  // its texts and the element's name go, and the record stays allocated with its attribute ring
  // closed on itself again.
  EXPECT_EQ(xml::DeleteThis(call, base(), xml::DeleteClass::XmlElement, el, 0), el);
  EXPECT_EQ(Live().size(), 1u) << "only the element's own block stays";
  EXPECT_TRUE(Live().count(el));
  EXPECT_EQ(U32(el + xml::kVtable), xml::kVtBase);
  const uint32_t set = el + xml::kAttributeSet;
  EXPECT_EQ(U32(set + xml::kAttrNext), set);
}

TEST_F(XmlNodeTest, DeleteChildrenEmptiesTheNode) {
  const uint32_t el = NewElement("e");
  for (const char* n : {"a", "b", "c"}) xml::XmlNode_AppendChild(base(), el, NewElement(n));
  auto call = MakeCaller();
  xml::XmlNode_DeleteChildren(call, base(), el);
  EXPECT_EQ(U32(el + xml::kFirstChild), 0u);
  EXPECT_EQ(U32(el + xml::kLastChild), 0u);
  EXPECT_EQ(Live().size(), 2u);  // the element and its name
  EXPECT_EQ(Value(el), "e");
}

// This runs the base class destructor directly on an element. It suffices here because the element
// has no attributes: the child, its name and the element's own name are freed, and the one live
// block is the element's record.
TEST_F(XmlNodeTest, NodeDestructRoutineFreesChildrenAndValue) {
  const uint32_t el = NewElement("e");
  xml::XmlNode_AppendChild(base(), el, NewElement("child"));
  ctx().r3.u64 = el;
  Run(guest::XmlNode_Destruct);
  EXPECT_EQ(Live().size(), 1u);
  EXPECT_EQ(U32(el + xml::kValue + 4), 0u);
  EXPECT_EQ(U32(el + xml::kVtable), xml::kVtBase);
}

}  // namespace
