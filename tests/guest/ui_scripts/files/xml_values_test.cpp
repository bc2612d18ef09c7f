// The XML value helpers and the script data helpers on a small tree the test lays out, with the XML
// reader's node walks and attribute lookup as stubs over it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "guest/ui_scripts/files/routines.h"
#include "guest/ui_scripts/files/xml_values.h"
#include "tests/support/xml_tree.h"

namespace {

namespace addr = guest::addr;
namespace xv = guest::xml_values;
using pugil::testing::GuestTest;

// Checks the helpers that read typed values, text and descendants out of an XML tree, and a few
// script data helpers for joining strings and finding functions. Each test lays its nodes out in
// guest memory, and the reader calls beneath the helpers are stubs that walk those nodes. Node
// gives each one a class table whose kind query answers for elements or for text, and Run loads
// the argument registers, calls one routine and returns r3. Float results stay in f1, where the
// tests read them after Run.
constexpr uint32_t kElementClass = 0x44000000u, kTextClass = 0x44000100u;
constexpr uint32_t kKindOfElement = 0x82FF0000u, kKindOfText = 0x82FF0010u, kCallback = 0x82FF0020u;
constexpr uint32_t kNext = pugil::testing::XmlTreeTest::kNext;

// Letters are made upper case before the checksum, so "item" and "ITEM" have the same hash. The
// HashName stub uses this function too, which keeps the expected values and the helpers in step.
uint32_t Crc(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
}

class XmlValuesTest : public pugil::testing::XmlTreeTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_files);
    PutString(xv::kEmptyString, "");
    PutString(xv::kParameterTag, "param");
    PutString(xv::kParameterNameAttribute, "name");
    PutString(xv::kParameterValueAttribute, "value");
    PutString(xv::kTextElementTag, "text");
    // The kind query is reached through the word at +16 of the class table, so each table needs
    // its own stub there: 2 for an element, 32 for text.
    PutU32(kElementClass + 16, kKindOfElement);
    Stub(kKindOfElement, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
    PutU32(kTextClass + 16, kKindOfText);
    Stub(kKindOfText, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 32; });
    StubXmlReader({addr::XmlNode_FirstChildElement, addr::XmlNode_NextSiblingElement,
                   addr::XmlNode_FirstChildElementNamed, addr::XmlNode_NextSiblingElementNamed,
                   addr::XmlElement_Attribute});
    Stub(addr::XmlHandle_FirstChild, [](vela::PPCContext& c, uint8_t* b) {
      // A handle is one word holding a node address. The input handle is in r4 and the result goes
      // to the word r3 points at; an empty handle gives an empty handle, otherwise the first child
      // is read from the node at +24.
      const uint32_t node = vela::Load32(b, c.r4.u32);
      vela::Store32(b, c.r3.u32, node ? vela::Load32(b, node + 24) : 0);
    });
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = Crc(vela::LoadCString(b, c.r3.u32)); });
    Stub(addr::XmlElement_ParseIntAttribute, [](vela::PPCContext& c, uint8_t* b) {
      const std::string s = vela::LoadCString(b, c.r3.u32);
      // An "x" anywhere in the text selects base 16, so "0x20" gives 32 and "320" is read as
      // decimal. The result is sign-extended to fill the 64-bit register.
      c.r3.u64 = uint64_t(int64_t(int32_t(std::strtol(s.c_str(), nullptr, s.find('x') != std::string::npos ? 16 : 10))));
    });
    Stub(addr::XmlElement_FloatAttribute, [](vela::PPCContext& c, uint8_t* b) {
      // The value is rounded to single precision before it goes back in f1.
      c.f1.f64 = double(float(std::atof(vela::LoadCString(b, c.r3.u32).c_str())));
    });
  }

  // A node whose class answers its kind as the reader's node-kind query does.
  uint32_t Node(uint32_t parent, uint32_t type, const std::string& value) {
    // The type passed here is the node's stored one, 2 for elements and 1 for text, and it picks
    // the class table; a text node's kind query answers 32, not 1.
    return XmlTreeTest::Node(parent, type, value, type == 2 ? kElementClass : kTextClass);
  }
  // Integer arguments fill r3 upwards in order. f1 is set on each run and carries the default for
  // the float helpers, which replace it with their result.
  uint32_t Run(uint32_t routine, std::initializer_list<uint64_t> args, double f1 = 0) {
    int r = 3;
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    ctx().f1.f64 = f1;
    CallGuest(routine);
    return ctx().r3.u32;
  }
  uint32_t Name(const std::string& s) { return Text(s); }
};

TEST_F(XmlValuesTest, AValueComesFromAnAttributeAChildElementOrAParameter) {
  // "empty" exists both as an attribute and as a child element with text, which makes the order of
  // the look-up visible.
  const uint32_t e = Node(0, 2, "screen");
  Attribute(e, "empty", "");
  const uint32_t child = Node(e, 2, "empty");
  Node(child, 1, "from child");
  const uint32_t width = Node(e, 2, "width");
  Node(width, 1, "320");
  // This child holds an element instead of text. The look-up returns the value of whatever node
  // comes first inside it, here the name "inner".
  const uint32_t nested = Node(e, 2, "kind");
  Node(nested, 2, "inner");
  // A parameter without a name attribute comes first, so the search has to step over it to reach
  // "speed".
  const uint32_t p0 = Node(e, 2, "param");
  Attribute(p0, "value", "no name");
  const uint32_t p1 = Node(e, 2, "param");
  Attribute(p1, "name", "speed");
  Attribute(p1, "value", "0x20");
  const uint32_t p2 = Node(e, 2, "param");
  Attribute(p2, "name", "speed");
  Attribute(p2, "value", "99");

  EXPECT_EQ(String(Run(addr::Xml_GetAttributeString, {e, Name("empty"), 0})), "") << "the attribute wins";
  // A present but empty value must be a real address, since 0 is the answer for a value that was
  // not found.
  EXPECT_NE(Run(addr::Xml_GetAttributeString, {e, Name("empty"), 0}), 0u);
  EXPECT_EQ(String(Run(addr::Xml_GetAttributeString, {e, Name("width"), 0})), "320");
  EXPECT_EQ(String(Run(addr::Xml_GetAttributeString, {e, Name("kind"), 0})), "inner");
  // With a third argument of 0 the param elements are not searched; the same name is found when it
  // is 1.
  EXPECT_EQ(Run(addr::Xml_GetAttributeString, {e, Name("speed"), 0}), 0u);
  EXPECT_EQ(String(Run(addr::Xml_GetAttributeString, {e, Name("speed"), 1})), "0x20") << "the first parameter wins";
  EXPECT_EQ(Run(addr::Xml_GetAttributeString, {e, Name("none"), 1}), 0u);
  EXPECT_EQ(Run(addr::Xml_GetAttributeString, {0, Name("width"), 1}), 0u);

  EXPECT_EQ(int32_t(Run(addr::Xml_IntValueOrDefault, {e, Name("speed"), 7})), 32);
  EXPECT_EQ(int32_t(Run(addr::Xml_IntValueOrDefault, {e, Name("empty"), 7})), 7) << "an empty text gives the default";
  EXPECT_EQ(int32_t(Run(addr::XmlElement_IntAttributeOrDefault, {e, Name("empty"), 7})), 0)
      << "the attribute reader parses the empty text";
  // This reader looks at attributes alone. "width" is a child element, so the default comes back
  // although Xml_GetAttributeString finds 320.
  EXPECT_EQ(int32_t(Run(addr::XmlElement_IntAttributeOrDefault, {e, Name("width"), 7})), 7);
  EXPECT_EQ(int32_t(Run(addr::XmlElement_IntAttributeOrDefault, {0, Name("width"), 7})), 7);
  // The hash is taken from the value's text, not from the name that was looked up.
  EXPECT_EQ(Run(addr::Xml_HashValueOrDefault, {e, Name("width"), 5}), Crc("320"));
  EXPECT_EQ(Run(addr::Xml_HashValueOrDefault, {e, Name("empty"), 5}), 5u);

  Run(addr::XmlElement_FloatOrDefault, {e, Name("width")}, 1.5);
  EXPECT_EQ(ctx().f1.f64, 320.0);
  Run(addr::XmlElement_FloatOrDefault, {e, Name("empty")}, 1.5);
  EXPECT_EQ(ctx().f1.f64, 1.5) << "present but empty";
  Run(addr::XmlElement_TextAsFloat, {width}, 2.5);
  EXPECT_EQ(ctx().f1.f64, 320.0);
  Run(addr::XmlElement_TextAsFloat, {p0}, 2.5);
  EXPECT_EQ(ctx().f1.f64, 2.5);

  guest::Caller call(ctx(), base(), addr::Xml_IntValueOrDefault);
  // The helper below has no guest address in this test, so it is called directly. A node without
  // children and a null node both give the default.
  EXPECT_EQ(xv::XmlNode_TextIntOrDefault(call, base(), width, 4), 320u);
  EXPECT_EQ(xv::XmlNode_TextIntOrDefault(call, base(), p0, 4), 4u);
  EXPECT_EQ(xv::XmlNode_TextIntOrDefault(call, base(), 0, 4), 4u);
}

TEST_F(XmlValuesTest, CountsSearchesAndVisitsByName) {
  // Under the root, in order: item (holding item, no: see below) is written as a flat list by the
  // calls, with "mark" placed inside the first item and a second "mark" directly under the root.
  const uint32_t root = Node(0, 2, "set");
  const uint32_t a = Node(root, 2, "item");
  Node(root, 1, "text between");
  const uint32_t b = Node(root, 2, "group");
  const uint32_t nested = Node(b, 2, "item");
  const uint32_t deep = Node(nested, 2, "item");
  const uint32_t c = Node(root, 2, "ITEM");
  const uint32_t d = Node(a, 2, "mark");
  const uint32_t e = Node(root, 2, "mark");

  PutU32(0x45000000u, root);
  // Only direct children are counted, so the items inside "group" do not add to the two. The text
  // node in between is passed over.
  EXPECT_EQ(Run(addr::XmlHandle_CountChildrenByHash, {0x45000000u, Crc("item")}), 2u) << "item and ITEM";
  PutU32(0x45000000u, 0);
  EXPECT_EQ(Run(addr::XmlHandle_CountChildrenByHash, {0x45000000u, Crc("item")}), 0u);

  // The search goes down into each child before moving to the next, so the mark inside the first
  // item is found before the one directly under the root.
  EXPECT_EQ(Run(addr::XmlElement_FindDescendantByHash, {root, Crc("mark")}), d) << "deep in the first child wins";
  EXPECT_EQ(Run(addr::XmlElement_FindDescendantByHash, {root, Crc("none")}), 0u);

  Stub(kCallback);
  ClearCalls();
  Run(addr::XmlElement_ForEachDescendantNamed, {root, Name("item"), kCallback, 0x77});
  std::vector<uint32_t> visited;
  // The fourth argument of the walk reaches the callback unchanged in r4, beside the matched
  // element in r3.
  for (const auto& call : CallsTo(kCallback)) {
    visited.push_back(call.r3());
    EXPECT_EQ(call.r4(), 0x77u);
  }
  // Names are compared with their case here, unlike the hash searches above, which count "ITEM" as
  // a match.
  EXPECT_EQ(visited, (std::vector<uint32_t>{a, nested})) << "a match's own subtree (" << deep
                                                          << ") and another case (" << c << ") are not visited";
  ClearCalls();
  guest::Caller call(ctx(), base(), addr::XmlElement_ForEachDescendantNamed);
  // This variant takes no extra argument for the callback. Matches at different depths arrive in
  // document order.
  xv::XmlNode_ForEachElementNamed(call, base(), root, Name("mark"), kCallback);
  visited.clear();
  for (const auto& k : CallsTo(kCallback)) visited.push_back(k.r3());
  EXPECT_EQ(visited, (std::vector<uint32_t>{d, e}));
  ClearCalls();
  Run(addr::XmlElement_ForEachDescendantNamed, {0, Name("item"), kCallback, 0});
  EXPECT_TRUE(CallsTo(kCallback).empty());
}

TEST_F(XmlValuesTest, ElementTextComesFromATextChildOrTheTextElement) {
  const uint32_t plain = Node(0, 2, "label");
  Node(plain, 1, "Hello");
  EXPECT_EQ(String(Run(addr::XmlElement_GetText, {plain})), "Hello");
  const uint32_t empty = Node(0, 2, "label");
  Node(empty, 1, "");
  // The result is the address of the shared empty string, not of the node's own text, so an empty
  // label can be told from a missing one, which gives 0.
  EXPECT_EQ(Run(addr::XmlElement_GetText, {empty}), xv::kEmptyString) << "an empty text node gives the empty text";
  const uint32_t wrapped = Node(0, 2, "label");
  const uint32_t t = Node(wrapped, 2, "text");
  Node(t, 1, "Inside");
  EXPECT_EQ(String(Run(addr::XmlElement_GetText, {wrapped})), "Inside");
  const uint32_t bare = Node(0, 2, "label");
  // The child is neither a text node nor an element named "text", so there is nothing to return.
  Node(bare, 2, "other");
  EXPECT_EQ(Run(addr::XmlElement_GetText, {bare}), 0u);
  EXPECT_EQ(Run(addr::XmlElement_GetText, {0}), 0u);
}

TEST_F(XmlValuesTest, JoinsPackedReferencesAndTheFunctionDirectory) {
  constexpr uint32_t kBuffer = 0x46000000u;
  // The third part is set off by a dot, which is left out when that part is empty: "ab", "cd" and
  // "" give "abcd". A null first part is skipped.
  const struct {
    const char* name;
    const char* first;
    const char* second;
    const char* third;
    const char* result;
  } joins[] = {{"three parts", "ab", "cd", "ef", "abcd.ef"},
               {"an empty third part", "ab", "cd", "", "abcd"},
               {"no first part", nullptr, "cd", "ef", "cd.ef"}};
  for (const auto& j : joins) {
    SCOPED_TRACE(j.name);
    // The buffer is filled beforehand, so a missing terminator would show up as trailing x
    // characters.
    PutString(kBuffer, "xxxxxxxxxxxx");
    Run(addr::CString_Concat3, {kBuffer, j.first ? Name(j.first) : 0, Name(j.second), Name(j.third)});
    EXPECT_EQ(String(kBuffer), j.result);
  }
  // The second half-word decides: FFFF means not set, whatever the first half holds, and 0005
  // means set.
  PutBytes(0x47000000u, {9, 9, 0xFF, 0xFF, 0, 0, 0x00, 0x05});
  EXPECT_EQ(Run(addr::ScriptPacked4_IsSet, {0x47000000u}), 0u);
  EXPECT_EQ(Run(addr::ScriptPacked4_IsSet, {0x47000004u}), 1u);

  constexpr uint32_t kDirectory = 0x48000000u, kModules = 0x48000100u, kFunctions = 0x48001000u;
  // The first word is the index of the last module and not a count: 1 still reaches the second
  // module, and FFFFFFFF, or -1, means there are none.
  PutWords(kDirectory, {1, kModules});
  PutWords(kModules, {0, kFunctions, 3, kFunctions + 0x200});
  PutU32(kFunctions + 0x200, 0x111);
  PutU32(kFunctions + 0x200 + 96, 0x222);
  // The same key is stored again one entry later. Entries are 96 bytes apart, and the search must
  // stop at the first match, index 1.
  PutU32(kFunctions + 0x200 + 192, 0x222);
  constexpr uint32_t kOut = 0x48002000u;
  PutU32(kOut, 0xAAAAAAAAu);
  Run(addr::ScriptFunctionDirectory_Find, {kOut, kDirectory, 0x222});
  EXPECT_EQ(U32(kOut), 0x00010001u);
  Run(addr::ScriptFunctionDirectory_Find, {kOut, kDirectory, 0x333});
  // A failed search leaves FFFF in the low half, the same mark that ScriptPacked4_IsSet reads as
  // not set.
  EXPECT_EQ(U32(kOut), 0x0000FFFFu);
  PutU32(kDirectory, 0xFFFFFFFFu);
  PutU32(kOut, 0xAAAAAAAAu);
  Run(addr::ScriptFunctionDirectory_Find, {kOut, kDirectory, 0x111});
  EXPECT_EQ(U32(kOut), 0x0000FFFFu) << "a directory without modules";
}

}  // namespace
