// Variable-set declarations read from XML: groups, sets and variables walked in document order, a set
// without variables skipped, kinds read case-insensitively, defaults read by kind (float defaults as their
// bits), variables of no kind dropped, and no node read as failure.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <map>
#include <string>
#include <strings.h>
#include <tuple>
#include <vector>

#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace registry_declarations_test {

namespace sr = guest::script_registry;
namespace addr = guest::addr;

// Feeds the declaration reader a small element tree and records what it asks of the registry. The
// tree lives in a host map keyed by made-up guest addresses, and the node stubs answer from it;
// only texts are written to guest memory. Registry stubs append each begin, add and end to one
// event list, which is compared whole, so order counts as much as content. A test hangs its nodes
// under the root made in SetUp, then loads that root.
constexpr uint32_t kRegistry = 0x49000000u;
constexpr uint32_t kNodes = 0x49100000u;
constexpr uint32_t kTexts = 0x49200000u;
constexpr uint32_t kDef = 0x49300000u;

// Children stay in document order, and the parent address is what lets a sibling search find its
// list; 0 means no parent.
struct Node {
  std::string tag;
  std::map<std::string, std::string> attrs;
  std::vector<uint32_t> children;
  uint32_t parent = 0;
};

// One call of the registry: "begin <name>", "add <kind> <name> <value>" or "end".
using Event = std::tuple<std::string, uint32_t, std::string, uint32_t>;

class DeclarationsTest : public ui_scripts_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_registry);
    PutString(sr::kDeclGroupElement, "VarGroup");
    PutString(sr::kDeclSetElement, "VarSet");
    PutString(sr::kDeclVarElement, "Var");
    PutString(sr::kDeclNameAttr, "name");
    PutString(sr::kDeclKindAttr, "type");
    PutString(sr::kDeclDefaultAttr, "default");
    // The kind number is the index plus one: bit is 1, int 2 and float 3, leaving 0 for no kind.
    PutString(sr::kKindTexts[0], "bit");  // the texts lie close together
    PutString(sr::kKindTexts[1], "int");
    PutString(sr::kKindTexts[2], "float");
    // The result is sign-extended to the full register, so a negative comparison stays negative at
    // either width.
    Stub(addr::Console_stricmp, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = uint64_t(int64_t(strcasecmp(String(c.r3.u32).c_str(), String(c.r4.u32).c_str())));
    });
    Stub(addr::XmlNode_FirstChildElementNamed, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = Named(nodes_[c.r3.u32].children, 0, String(c.r4.u32));
    });
    // Finds the node in its parent's list and searches on from the next place. The loop has no end
    // check, so the node must have been added under a parent, which the root was not.
    Stub(addr::XmlNode_NextSiblingElementNamed, [this](vela::PPCContext& c, uint8_t*) {
      const auto& siblings = nodes_[nodes_[c.r3.u32].parent].children;
      size_t at = 0;
      while (siblings[at] != c.r3.u32) ++at;
      c.r3.u64 = Named(siblings, at + 1, String(c.r4.u32));
    });
    // A missing attribute answers null, while one present but empty answers the address of an
    // empty text.
    Stub(addr::XmlElement_Attribute, [this](vela::PPCContext& c, uint8_t*) {
      const auto& attrs = nodes_[c.r3.u32].attrs;
      const auto it = attrs.find(String(c.r4.u32));
      c.r3.u64 = it == attrs.end() ? 0 : Text(it->second);
    });
    // Takes the attribute's text, not the element. Base 0 accepts hex, so "0x1F" gives 31, and
    // parsing stops at the first character that does not fit, so "2.25" gives 2.
    Stub(addr::XmlElement_ParseIntAttribute, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = uint32_t(std::strtol(String(c.r3.u32).c_str(), nullptr, 0));
    });
    // Floating results return in f1 as doubles; parsing to single precision first keeps the bits
    // equal to those of a float literal.
    Stub(addr::XmlElement_FloatAttribute, [this](vela::PPCContext& c, uint8_t*) {
      c.f1.f64 = std::strtof(String(c.r3.u32).c_str(), nullptr);
    });
    // Writing null as "<null>" keeps a set without a name apart from one whose name is empty.
    Stub(addr::VarSetRegistry_Begin, [this](vela::PPCContext& c, uint8_t*) {
      events_.emplace_back("begin", 0, c.r4.u32 == 0 ? "<null>" : String(c.r4.u32), 0);
    });
    Stub(addr::VarSetRegistry_Current, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kDef; });
    // Checks that variables go to the definition the registry gave as current. The default is kept
    // as the raw 32-bit word, so 0.5 is recorded as 0x3F000000.
    Stub(addr::VarSetDef_AddVar, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, kDef);
      events_.emplace_back("add", c.r4.u32, c.r5.u32 == 0 ? "<null>" : String(c.r5.u32), c.r6.u32);
    });
    Stub(addr::VarSetRegistry_End, [this](vela::PPCContext&, uint8_t*) { events_.emplace_back("end", 0, "", 0); });
    root_ = Add(0, "root");
  }
  // Addresses follow from the node count, 0x40 apart: the root is at kNodes, the next node at
  // kNodes + 0x40. The parent must be added before its children.
  uint32_t Add(uint32_t parent, const std::string& tag, std::map<std::string, std::string> attrs = {}) {
    const uint32_t at = kNodes + 0x40 * uint32_t(nodes_.size());
    nodes_[at] = Node{tag, std::move(attrs), {}, parent};
    if (parent != 0) nodes_[parent].children.push_back(at);
    return at;
  }
  // Skips elements with other tags and answers 0 when none is left, which the caller sees as a
  // null node.
  uint32_t Named(const std::vector<uint32_t>& list, size_t from, const std::string& tag) {
    for (size_t i = from; i < list.size(); ++i)
      if (nodes_[list[i]].tag == tag) return list[i];
    return 0;
  }
  uint32_t Text(const std::string& s) {
    const uint32_t at = kTexts + used_;
    PutString(at, s);
    used_ += uint32_t(s.size()) + 1;
    return at;
  }
  uint32_t Load(uint32_t node) { return CallWith(addr::VarSetRegistry_LoadXml, {kRegistry, node}); }
  std::map<uint32_t, Node> nodes_;
  std::vector<Event> events_;
  uint32_t root_ = 0, used_ = 0;
};

TEST_F(DeclarationsTest, SetsAreDeclaredInDocumentOrderWithTheirTypedDefaults) {
  const uint32_t g = Add(root_, "VarGroup");
  const uint32_t hud = Add(g, "VarSet", {{"name", "hud"}});
  Add(hud, "Var", {{"type", "BIT"}, {"name", "shown"}, {"default", "1"}});
  Add(hud, "Var", {{"type", "float"}, {"name", "alpha"}, {"default", "0.5"}});
  // An element with another tag must be passed over without ending the walk, since score follows
  // it.
  Add(hud, "Other", {{"type", "int"}, {"name", "skipped"}});
  Add(hud, "Var", {{"type", "Int"}, {"name", "score"}, {"default", "0x1F"}});
  // An unknown kind still reaches the add call, but as kind 0 with value 0: the default "3" is not
  // read. A variable with no type attribute is handled the same way.
  Add(hud, "Var", {{"type", "text"}, {"name", "dropped"}, {"default", "3"}});
  Add(hud, "Var", {{"name", "no_kind"}});
  Add(hud, "Var", {{"type", "int"}, {"name", "no_default"}});
  const uint32_t g2 = Add(root_, "VarGroup");
  // Neither this set nor the next, which holds only a Note, may produce a begin or an end.
  Add(g2, "VarSet", {{"name", "empty"}});
  const uint32_t only_other = Add(g2, "VarSet", {{"name", "other"}});
  Add(only_other, "Note");
  // A missing name does not stop a set or its variable from being declared; both pass null on.
  const uint32_t unnamed = Add(g2, "VarSet");
  Add(unnamed, "Var", {{"type", "bit"}, {"default", "0"}});
  Add(root_, "NotAGroup");
  EXPECT_EQ(Load(root_), 1u);
  const std::vector<Event> expect = {
      {"begin", 0, "hud", 0},
      {"add", 1, "shown", 1},
      {"add", 3, "alpha", std::bit_cast<uint32_t>(0.5f)},
      {"add", 2, "score", 0x1F},
      {"add", 0, "dropped", 0},
      {"add", 0, "no_kind", 0},
      {"add", 2, "no_default", 0},
      {"end", 0, "", 0},
      {"begin", 0, "<null>", 0},
      {"add", 1, "<null>", 0},
      {"end", 0, "", 0},
  };
  EXPECT_EQ(events_, expect);
}

// The snapshot precedes the call, so this shows that a null node answers 0 with no stub called and
// no guest memory changed.
TEST_F(DeclarationsTest, NoNodeReadsNothing) {
  const auto snapshot = Snapshot();
  EXPECT_EQ(Load(0), 0u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(snapshot.Changes().empty());
}

// The whole text has to match: "floats" is no kind although it starts with one. Empty and null
// texts give 0 too.
TEST_F(DeclarationsTest, KindNamesAreComparedWithoutCase) {
  struct Case { const char* text; uint32_t kind; };
  const Case cases[] = {{"bit", 1}, {"Bit", 1}, {"INT", 2}, {"float", 3}, {"floats", 0}, {"", 0}};
  for (const Case& c : cases) EXPECT_EQ(CallWith(addr::Xml_ParseKindName, {Text(c.text)}), c.kind) << c.text;
  EXPECT_EQ(CallWith(addr::Xml_ParseKindName, {0}), 0u);
}

// One text, "2.25", is read under several kinds: float gives the bits 0x40100000, int gives 2, and
// a flag also gives 2, as it is not reduced to 0 or 1. Kinds outside 1 to 3, a null element, a
// null name and an absent attribute all give 0.
TEST_F(DeclarationsTest, TypedValuesNeedAnElementANameAndAKnownKind) {
  const uint32_t v = Add(root_, "Var", {{"default", "2.25"}});
  const uint32_t name = Text("default");
  const uint32_t missing = Text("absent");
  struct Case { const char* what; uint32_t kind; uint32_t element; uint32_t attr; uint32_t expect; };
  const Case cases[] = {{"float", 3, v, name, std::bit_cast<uint32_t>(2.25f)}, {"int", 2, v, name, 2},
                        {"flag", 1, v, name, 2}, {"kind 0", 0, v, name, 0}, {"kind 4", 4, v, name, 0},
                        {"no element", 2, 0, name, 0}, {"no name", 2, v, 0, 0}, {"missing", 3, v, missing, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CallWith(addr::Xml_ReadTypedValue, {c.kind, c.element, c.attr}), c.expect) << c.what;
  }
}

}  // namespace registry_declarations_test
