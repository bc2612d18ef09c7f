// Material definitions: the element handlers, the finish (bounded value, bounds flag, texture or resource
// stream), the priming of a resource's bindings and the search of a definitions list by name hash.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "guest/core/call.h"
#include "tests/guest/materials/materials_support.h"
#include "tests/support/case_names.h"

namespace {

using namespace materials_test;

// Builds small element trees, runs the loader on one definition in guest memory and compares the
// fields, flags and calls that result. Construct sets the starting values, Definition makes the
// element, and Load joins the two; the table of cases checks the handlers through the
// parameterised test. Children are handled in document order, so earlier ones decide what later
// ones see, and the finish runs after the last child. The remaining tests cover that finish, the
// priming of bindings and the list search.
constexpr uint32_t kDef = 0x44000000u;
constexpr uint32_t kResource = 0x47000000u, kBindingTable = 0x47000100u, kBindingRecords = 0x47000200u;
constexpr uint32_t kSetRoutineA = 0x82FF0100u, kSetRoutineB = 0x82FF0110u;

using Children = std::vector<std::pair<std::string, std::string>>;

// The single definition at kDef is shared by the helpers. F, W and ExpectVec are public and const
// because the case lambdas are not members and get a const reference.
class MaterialDefTest : public MaterialsTest {
 protected:
  // The defaults the loader's handlers depend on, as the constructor leaves them.
  void Construct() {
    for (uint32_t i = 0; i < mt::kMaterialDefSize; i += 4) PutU32(kDef + i, 0);
    // Kind 1 and the ones below are starting points that the cases rely on: a kind-2 value is
    // refused while the kind is 1, and later clamps take their limits from the range and scale
    // fields.
    PutU32(kDef + mt::kDefKind, 1);
    PutFloat(kDef + mt::kDefRangeHigh, 1.0f);
    PutFloat(kDef + mt::kDefUniformScale, 1.0f);
    for (const uint32_t v : {4u, 8u, 12u}) PutFloat(kDef + mt::kDefScalars1 + v, 1.0f);
  }
  // A definition element named `name` with element children given by name (or "#hash") and text.
  uint32_t Definition(const Children& children, const std::string& name = "Skin") {
    const uint32_t e = Node(0, 2, "entry");
    if (!name.empty()) Attribute(e, "name", name);
    for (const auto& [tag, text] : children) {
      // The colon tags stand for nested elements: the given text becomes the level, and the other
      // three values are fixed here. In scalars:first the values 0.1, 0.5 and 0.2 go to lanes 1, 2
      // and 3.
      if (tag == "block:first") {
        Shade(e, Hex(0x0AC6134Bu), "1 2 3 4", "5 6 7 8", "9 10 11 12", text);
      } else if (tag == "scalars:first") {
        Shade(e, Hex(0x40EE396Bu), "0.1", "0.5", "0.2", text);
      } else if (tag == "scalars:second") {
        Shade(e, Hex(0x06F6EE7Fu), "0.3", "0.4", "0.6", text);
      } else if (text == "<none>") {
        // A bare node has no text child, so the handler meets an element without content.
        Node(e, 2, tag);
      } else {
        Element(e, tag, text);
      }
    }
    return e;
  }
  // Load constructs first, so values written to the definition before it are lost; a test that
  // needs its own starting values calls the loader directly.
  void Load(uint32_t element) {
    Construct();
    RunGuest(addr::MaterialDef_Load, {kDef, element});
  }

 public:
  // What the table's checks read.
  float F(uint32_t field) const { return Float(kDef + field); }
  uint32_t W(uint32_t field) const { return U32(kDef + field); }
  void ExpectVec(uint32_t at, std::initializer_list<float> v) const {
    int i = 0;
    for (const float f : v) EXPECT_EQ(Float(at + 4 * i++), f) << "lane " << i - 1;
  }
};

TEST_F(MaterialDefTest, ALoadReadsTheNameTheChildrenAndFindsTheTexture) {
  const uint32_t e = Definition({{Hex(0x6558DBBDu), "1 2 3 4"}, {Hex(0x63624E20u), "wall"}});
  // This is the address of the cell holding the text pointer: first child of e, its next sibling,
  // that one's text node, then +32. The later check compares the pointer itself, which shows that
  // the texture loader gets the element's own string and not a copy.
  const uint32_t text = U32(U32(U32(e + 24) + kNext) + 24) + 32;  // the texture element's text
  Construct();
  const auto snap = Snapshot();
  RunGuest(addr::MaterialDef_Load, {kDef, e});
  EXPECT_EQ(W(mt::kDefName), NameHash("Skin"));
  ExpectVec(kDef + 0x10, {1, 2, 3, 4});
  EXPECT_EQ(W(mt::kDefTextureName), NameHash("wall"));
  EXPECT_EQ(W(mt::kDefTexture), 0x46000000u);
  EXPECT_EQ(W(mt::kDefResourceStream), 0u);
  EXPECT_EQ(W(mt::kDefFlags), 0u);
  EXPECT_EQ(ctx().r1.u64, kStackTop);
  EXPECT_TRUE(snap.ChangesOutside({{kDef, mt::kMaterialDefSize}, {kStackTop - 0x400, 0x400}}).empty())
      << pugil::testing::DescribeChanges(snap.ChangesOutside({{kDef, mt::kMaterialDefSize}, {kStackTop - 0x400, 0x400}}));
  // Each child costs a tag hash and a step to the next sibling; the texture name costs a second
  // hash for its text. The bounds test comes after the last child, then the stream is asked for by
  // plain and by suffixed name before a texture is loaded.
  const std::vector<uint32_t> expected = {
      addr::XmlElement_Attribute, addr::HashName, addr::XmlNode_FirstChildElement, addr::HashName,
      addr::XmlNode_NextSiblingElement, addr::HashName, addr::HashName, addr::XmlNode_NextSiblingElement,
      addr::Vec_InBounds, addr::ResourcePackage_Exists, addr::ResourcePackage_Exists, addr::Texture_LoadNamed};
  EXPECT_EQ(Targets(), expected);
  EXPECT_EQ(CallsTo(addr::Vec_InBounds)[0].r3(), kDef + mt::kDefBounded);
  EXPECT_EQ(CallsTo(addr::Texture_LoadNamed)[0].r3(), U32(text));
  EXPECT_EQ(asked_, (std::vector<std::string>{"wall", "wall_s"}));
}

// The what text names the test and its trace, the children go in order into Definition, and check
// reads the fields after the load.
struct HandlerCase {
  const char* what;
  Children children;
  std::function<void(const MaterialDefTest&)> check;
};

class MaterialDefHandlers : public MaterialDefTest, public ::testing::WithParamInterface<size_t> {};

const float kD3 = kD[3];

std::vector<HandlerCase> HandlerCases() {
  const auto kind_value = Hex(0x75A92355u), kind = Hex(0x248D5DF2u), mode2 = Hex(0x4A9D5595u);
  const auto cap = Hex(0x9F60E680u), low = Hex(0x3FCCB9FBu), high = Hex(0x03C186A2u);
  const auto range_high2 = Hex(0xC6F53B65u), range_low2 = Hex(0x2E14918Bu);
  const auto uniform = Hex(0x765E5777u), bounded = Hex(0xEEC3A2D0u);
  return {
      {"a kind-2 value before the kind element is ignored, after it taken; the kind sets mode 2 to 0",
       {{kind_value, "3"}, {mode2, "m2c"}, {kind, "ramp"}, {kind_value, "5"}},
       [](const MaterialDefTest& t) {
         // The kind starts at 1, so 3 is refused; ramp makes it 2 and clears the mode written by
         // m2c, and only then is 5 taken.
         EXPECT_EQ(t.W(mt::kDefKind), 2u);
         EXPECT_EQ(t.F(mt::kDefKindValue), 5.0f);
         EXPECT_EQ(t.W(mt::kDefMode2), 0u);
       }},
      {"the kind-1 and kind-0 values follow the kind",
       {{Hex(0x8DEA4107u), "6"}, {kind, "flat"}, {Hex(0x8DEA4107u), "7"}},
       [](const MaterialDefTest& t) {
         // 6 is taken under the starting kind 1; flat then changes the kind to 0, and the same
         // element with 7 no longer counts.
         EXPECT_EQ(t.W(mt::kDefKind), 0u);
         EXPECT_EQ(t.F(mt::kDefKindValue), 6.0f);
       }},
      {"under kind 0 the cap clamps to [0, 1] and the low end into the range",
       {{kind, "flat"}, {cap, "1.5"}, {low, "-1"}},
       [](const MaterialDefTest& t) {
         EXPECT_EQ(t.F(mt::kDefRangeHigh), 1.0f);
         EXPECT_EQ(t.F(mt::kDefRangeLow), 0.0f);
       }},
      {"a reversed range clamps the high end between its ends",
       {{kind, "ramp"}, {range_low2, "0.8"}, {range_high2, "0.2"}, {kind, "flat"}, {high, "0.9"}},
       [](const MaterialDefTest& t) {
         // The low end 0.8 lies above the high end 0.2 when 0.9 arrives, and the new high end
         // settles at 0.8, level with the low end.
         EXPECT_EQ(t.F(mt::kDefRangeHigh), 0.8f);
         EXPECT_EQ(t.F(mt::kDefRangeLow), 0.8f);
       }},
      {"a uniform scale sets the scale, its reciprocal and the first scalars, and clears the per-component flag",
       {{"scalars:first", "1"}, {uniform, "4"}},
       [](const MaterialDefTest& t) {
         // The uniform scale comes last and wins: 1 / 4 gives the reciprocal 0.25, and the
         // components 0.1, 0.5 and 0.2 all become 4.
         EXPECT_EQ(t.F(mt::kDefUniformScale), 4.0f);
         EXPECT_EQ(t.F(mt::kDefReciprocal), 0.25f);
         for (const uint32_t v : {4u, 8u, 12u}) EXPECT_EQ(t.F(mt::kDefScalars1 + v), 4.0f);
         EXPECT_EQ(t.W(mt::kDefFlags) & mt::kFlagPerComponent, 0u);
       }},
      {"a uniform scale below the lower bound is raised to it",
       {{uniform, "0.01"}},
       [](const MaterialDefTest& t) { EXPECT_EQ(t.F(mt::kDefUniformScale), kLowerBound); }},
      {"the bounded value is clamped to the uniform scale",
       {{uniform, "2"}, {bounded, "7"}},
       [](const MaterialDefTest& t) {
         EXPECT_EQ(t.F(mt::kDefBoundedValue), 2.0f);
         EXPECT_EQ(t.W(mt::kDefFlags), uint32_t(mt::kFlagBoundedGiven));
       }},
      {"a negative bounded value is clamped to 0",
       {{uniform, "2"}, {bounded, "-1"}},
       [](const MaterialDefTest& t) { EXPECT_EQ(t.F(mt::kDefBoundedValue), 0.0f); }},
      {"per-component scalars bound the bounded value by their least and are raised to the lower bound",
       {{"scalars:first", "1"}, {bounded, "0.4"}},
       [](const MaterialDefTest& t) {
         // 0.1 is raised to the lower bound while 0.5 and 0.2 stay. The bound is then the least of
         // the three, so 0.4 is cut down to it.
         EXPECT_EQ(t.W(mt::kDefFlags), uint32_t(mt::kFlagPerComponent | mt::kFlagBoundedGiven));
         EXPECT_EQ(t.F(mt::kDefScalars1 + 4), kLowerBound);
         EXPECT_EQ(t.F(mt::kDefScalars1 + 8), 0.5f);
         EXPECT_EQ(t.F(mt::kDefScalars1 + 12), 0.2f);
         EXPECT_EQ(t.F(mt::kDefBoundedValue), kLowerBound);
       }},
      {"the inverse element sets the second scalars to 1 - x with the fixed level",
       {{Hex(0x1337DCECu), "0.25"}},
       [](const MaterialDefTest& t) {
         EXPECT_EQ(t.F(mt::kDefScalars2), kDirectionHigh);
         for (const uint32_t v : {4u, 8u, 12u}) EXPECT_EQ(t.F(mt::kDefScalars2 + v), 0.75f);
       }},
      {"the second scalar block reads its four sub-elements",
       {{"scalars:second", "2"}},
       [](const MaterialDefTest& t) { t.ExpectVec(mt::kDefScalars2 + kDef, {2.0f, 0.3f, 0.4f, 0.6f}); }},
      {"a shade block element fills the first block",
       {{"block:first", "0.5"}},
       [](const MaterialDefTest& t) {
         EXPECT_EQ(t.F(mt::kDefShade1), 0.5f);
         t.ExpectVec(kDef + mt::kDefShade1 + 0x30, {9, 10, 11, 12});
       }},
      {"booleans take their bit by the true word, letter case included",
       {{Hex(0x5270F994u), "yes"}, {Hex(0x02F9497Cu), "Yes"}, {Hex(0xF044FCC3u), "yes"}, {Hex(0xD3A6FD83u), "no"}},
       [](const MaterialDefTest& t) { EXPECT_EQ(t.W(mt::kDefFlags), 0x108u); }},
      {"the same bit by its second element, cleared",
       {{Hex(0xF044FCC3u), "yes"}, {Hex(0x13CEF8BBu), "YES"}},
       [](const MaterialDefTest& t) { EXPECT_EQ(t.W(mt::kDefFlags), 0u); }},
      {"the three-way element: both bits, then the low one, then neither",
       {{Hex(0x9D42CB41u), "all"}},
       [](const MaterialDefTest& t) { EXPECT_EQ(t.W(mt::kDefFlags), 0x30u); }},
      {"the three-way element's true word keeps the low bit only",
       {{Hex(0x9D42CB41u), "all"}, {Hex(0x9D42CB41u), "yes"}},
       [](const MaterialDefTest& t) { EXPECT_EQ(t.W(mt::kDefFlags), 0x10u); }},
      {"the three-way element's other words clear both",
       {{Hex(0x9D42CB41u), "all"}, {Hex(0x9D42CB41u), "other"}},
       [](const MaterialDefTest& t) { EXPECT_EQ(t.W(mt::kDefFlags), 0u); }},
      {"the two-word choice sets, clears or keeps flag 0x01",
       {{Hex(0x718FD4BEu), "set"}, {Hex(0x718FD4BEu), "neither"}},
       [](const MaterialDefTest& t) { EXPECT_EQ(t.W(mt::kDefFlags), 1u); }},
      {"the two-word choice's first word clears it",
       {{Hex(0x718FD4BEu), "set"}, {Hex(0x718FD4BEu), "clear"}},
       [](const MaterialDefTest& t) { EXPECT_EQ(t.W(mt::kDefFlags), 0u); }},
      {"choices take the matching word's index; an unknown word changes nothing",
       {{Hex(0x6A6F76F6u), "front"}, {Hex(0x9ABBE836u), "q8"}, {Hex(0x9ABBE836u), "q9"}, {Hex(0x4A9D5595u), "m2a"}},
       [](const MaterialDefTest& t) {
         // q8 stores 8 and the unknown q9 leaves it there. The mode-2 words do not count from 0:
         // m2a stores 0xFFFFFFFF, and without a kind element the kind stays 1.
         EXPECT_EQ(t.W(mt::kDefMode1), 1u);
         EXPECT_EQ(t.W(mt::kDefMode3), 8u);
         EXPECT_EQ(t.W(mt::kDefMode2), 0xFFFFFFFFu);
         EXPECT_EQ(t.W(mt::kDefKind), 1u);
       }},
      {"an integer and three hashes",
       {{Hex(0x75AE5EB0u), "42"}, {Hex(0x21539DE0u), "one"}, {Hex(0xE27E400Du), "two"}, {Hex(0x53BD1FA4u), "three"}},
       [](const MaterialDefTest& t) {
         EXPECT_EQ(t.W(mt::kDefIntParameter), 42u);
         EXPECT_EQ(t.W(0x1D8), NameHash("one"));
         EXPECT_EQ(t.W(0x1DC), NameHash("two"));
         EXPECT_EQ(t.W(0x1E4), NameHash("three"));
       }},
      {"float fields; a text without a number repeats the float read before it",
       {{Hex(0x8A34527Bu), "3"}, {Hex(0x0B6C75FDu), "abc"}, {Hex(0x10A93E06u), "-2.5"}, {Hex(0x510F6B2Au), "8"}},
       [](const MaterialDefTest& t) {
         // The text abc yields no number, so 0x188 takes the 3 read just before; moving that child
         // would change the expected value.
         EXPECT_EQ(t.F(0x180), 3.0f);
         EXPECT_EQ(t.F(0x188), 3.0f);
         EXPECT_EQ(t.F(0x1E8), -2.5f);
         EXPECT_EQ(t.F(0x1C0), 8.0f);
       }},
      {"the lower vector takes the greater lanes of the text and D; the range element resets it",
       {{Hex(0x581926C0u), "0 1 0 -1"}, {Hex(0xE13FBDB1u), "1 0 1 1"}},
       [](const MaterialDefTest& t) {
         // D is {0.25, 0.5, 0.75, 0}. Lane by lane, the text 0 1 0 -1 against it gives {0.25, 1,
         // 0.75, 0}, and 1 0 1 1 gives {1, 0.5, 1, 1} for the upper vector.
         t.ExpectVec(kDef + mt::kDefLower, {0.25f, 1.0f, 0.75f, 0.0f});
         t.ExpectVec(kDef + mt::kDefUpper, {1.0f, 0.5f, 1.0f, 1.0f});
       }},
      {"the range vectors element",
       {{Hex(0x581926C0u), "9 9 9 9"}, {Hex(0x2E1F14FAu), "5 6 7 8"}},
       [](const MaterialDefTest& t) {
         t.ExpectVec(kDef + mt::kDefLower, {kD[0], kD[1], kD[2], kD3});
         t.ExpectVec(kDef + mt::kDefUpper, {5, 6, 7, 8});
       }},
      {"a direction of length 0 becomes the default direction",
       {{Hex(0x7A88CF5Cu), "0 0 0 1"}},
       [](const MaterialDefTest& t) { t.ExpectVec(kDef + mt::kDefDirection, {2.0f, 3.0f, 4.0f, kD3}); }},
      {"a direction of another length is kept",
       {{Hex(0x7A88CF5Cu), "0 0.6 0.8 1"}},
       [](const MaterialDefTest& t) { t.ExpectVec(kDef + mt::kDefDirection, {0.0f, 0.6f, 0.8f, 1.0f}); }},
      {"the other vectors",
       {{Hex(0xC7865266u), "1 1 1 1"}, {Hex(0x02B233F5u), "2 2 2 2"}, {Hex(0xA9F20D56u), "3 3 3 3"},
        {Hex(0xA0FC058Cu), "4 4 4 4"}, {Hex(0xD5A544D7u), "5 5 5 5"}, {Hex(0x8ECAE323u), "6 6 6 6"},
        {Hex(0xDF56818Fu), "7 7 7 7"}},
       [](const MaterialDefTest& t) {
         // The children are listed in the order of these offsets, so the value n shows that the
         // nth element wrote its own vector.
         float lane = 1.0f;
         for (const uint32_t at : {0x20u, 0x30u, 0x40u, 0x80u, 0x90u, 0xA0u, 0xB0u}) {
           t.ExpectVec(kDef + at, {lane, lane, lane, lane});
           lane += 1.0f;
         }
       }},
      {"an element without content and an unknown element change nothing",
       {{Hex(0x8A34527Bu), "<none>"}, {"unknown", "12"}},
       [](const MaterialDefTest& t) {
         EXPECT_EQ(t.W(0x180), 0u);
         EXPECT_EQ(t.W(mt::kDefFlags), 0u);
       }},
      {"two texture names: the second one's hash",
       {{Hex(0x63624E20u), "first"}, {Hex(0x63624E20u), "second"}},
       [](const MaterialDefTest& t) { EXPECT_EQ(t.W(mt::kDefTextureName), NameHash("second")); }},
  };
}

TEST_P(MaterialDefHandlers, EachElementWritesItsFields) {
  const HandlerCase c = HandlerCases()[GetParam()];
  SCOPED_TRACE(c.what);
  Load(Definition(c.children));
  c.check(*this);
}

// The suite grows with the table, since the range is taken from its size. The test names come from
// the case texts, and GoogleTest needs them to differ, so two cases must not share one.
INSTANTIATE_TEST_SUITE_P(Cases, MaterialDefHandlers, ::testing::Range<size_t>(0, HandlerCases().size()),
                         [](const auto& info) { return ::pugil::testing::TestName(HandlerCases()[info.param].what); });

TEST_F(MaterialDefTest, TheBoundsTestSetsItsFlagAndAMissingNameHashesToZero) {
  // The flag marks the failing answer: the bounds test says no here, and this flag is the only one
  // set.
  in_bounds_ = false;
  Load(Definition({}, ""));
  EXPECT_EQ(W(mt::kDefFlags), uint32_t(mt::kFlagBounds));
  EXPECT_EQ(W(mt::kDefName), 0u);
  // Without a bounded-value element the bounded value keeps what it had.
  Construct();
  // The 9 has to be written between Construct and the loader, as Load would wipe it. The scale 2
  // would cut it if the clamp ran, so 9 shows that the clamp waits for a bounded-value element.
  PutFloat(kDef + mt::kDefBoundedValue, 9.0f);
  in_bounds_ = true;
  RunGuest(addr::MaterialDef_Load, {kDef, Definition({{Hex(0x765E5777u), "2"}})});
  EXPECT_EQ(F(mt::kDefBoundedValue), 9.0f);
}

TEST_F(MaterialDefTest, ATextureNameFindsAResourceStreamOrATexture) {
  // The plain name is tried first and the suffixed one only if that fails. A texture is loaded
  // only when a name was given and neither stream exists.
  struct Case {
    const char* what;
    std::string name;  // "" for no texture-name element
    std::vector<std::string> streams;
    std::vector<std::string> asked;
    std::string loaded;  // the stream loaded, or "-" for none
    bool texture;
  } cases[] = {
      {"the plain name", "wall", {"wall"}, {"wall"}, "wall", false},
      {"the suffixed name", "wall", {"wall_s"}, {"wall", "wall_s"}, "wall_s", false},
      {"no stream: a texture", "wall", {}, {"wall", "wall_s"}, "-", true},
      {"no name: nothing", "", {}, {"", "_s"}, "-", false},
      {"no name, a stream of the empty name", "", {""}, {""}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    streams_ = {c.streams.begin(), c.streams.end()};
    resource_ = 0;  // a stream that does not load leaves nothing to prime
    ClearCalls();
    asked_.clear();
    Load(Definition(c.name.empty() ? Children{} : Children{{Hex(0x63624E20u), c.name}}));
    EXPECT_EQ(asked_, c.asked);
    const auto loads = CallsTo(addr::ResourcePackage_LoadInstance);
    if (c.loaded == "-") {
      EXPECT_TRUE(loads.empty());
    } else {
      ASSERT_EQ(loads.size(), 1u);
      EXPECT_EQ(String(loads[0].r3()), c.loaded);
    }
    // A stream that exists but fails to load does not fall back to a texture: in the first two
    // cases the texture stays 0.
    EXPECT_EQ(CallsTo(addr::Texture_LoadNamed).size(), c.texture ? 1u : 0u);
    EXPECT_EQ(W(mt::kDefTexture), c.texture ? 0x46000000u : 0u);
    EXPECT_EQ(W(mt::kDefResourceStream), 0u);
  }
}

TEST_F(MaterialDefTest, ALongTextureNameIsCutToTheBuffer) {
  const std::string name(200, 'a');
  Load(Definition({{Hex(0x63624E20u), name}}));
  // The buffer keeps one byte for the terminator. The cut name fills the rest, so the suffix has
  // no room and the same name is asked for twice.
  const std::string cut(mt::kTextureNameBuffer - 1, 'a');
  EXPECT_EQ(asked_, (std::vector<std::string>{cut, cut}));
  EXPECT_EQ(ctx().r1.u64, kStackTop);
}

TEST_F(MaterialDefTest, ALoadedStreamHasEachBindingSetTwice) {
  streams_ = {"wall"};
  resource_ = kResource;
  PutU32(kResource + 0x10, kBindingTable);
  // The table has its count at +0x7C and eight-byte entries from +0x80, each starting with a
  // record pointer; the record holds the object at +8 and a type byte at +12.
  PutU32(kBindingTable + 0x7C, 2);
  for (uint32_t i = 0; i < 2; ++i) {
    const uint32_t record = kBindingRecords + 16 * i;
    PutU32(kBindingTable + 0x80 + 8 * i, record);
    PutU32(record + 8, 0x48000000u + i);
    PutU8(record + 12, uint8_t(1 + 2 * i));
  }
  // The type byte indexes a table of routine addresses: types 1 and 3, made by 1 + 2 * i, select
  // the words at +4 and +12.
  PutU32(mt::kBindingSetTable + 4, kSetRoutineA);
  PutU32(mt::kBindingSetTable + 12, kSetRoutineB);
  Stub(kSetRoutineA);
  Stub(kSetRoutineB);
  Load(Definition({{Hex(0x63624E20u), "wall"}}));
  EXPECT_EQ(W(mt::kDefResourceStream), kResource);
  EXPECT_EQ(W(mt::kDefTexture), 0u);
  std::vector<std::vector<uint32_t>> sets;
  for (const auto& c : Calls()) {
    if (c.target == kSetRoutineA || c.target == kSetRoutineB) sets.push_back({c.target, c.r3(), c.r4(), c.r5()});
  }
  // Each binding is set with 0 and then with 1 before the next one starts.
  const std::vector<std::vector<uint32_t>> expected = {{kSetRoutineA, 0x48000000u, 0, 0},
                                                       {kSetRoutineA, 0x48000000u, 1, 0},
                                                       {kSetRoutineB, 0x48000001u, 0, 0},
                                                       {kSetRoutineB, 0x48000001u, 1, 0}};
  EXPECT_EQ(sets, expected);
  // A resource without a binding table, and no resource, prime nothing.
  guest::Caller call(ctx(), base(), addr::MaterialDef_Load);
  ClearCalls();
  PutU32(kResource + 0x10, 0);
  mt::ResourceStream_PrimeBindings(call, base(), kResource);
  mt::ResourceStream_PrimeBindings(call, base(), 0);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(MaterialDefTest, AListIsSearchedInOrderOrByHalvingWhenSorted) {
  constexpr uint32_t kList = 0x44100000u, kArray = 0x44200000u;
  // The keys ascend as unsigned numbers, so both searches work on one array. 0x80000000 would
  // count as the smallest in a signed comparison and mislead the halving, and of the double 0x20
  // the first, index 1, is expected.
  const uint32_t keys[] = {0x10, 0x20, 0x20, 0x80000000u};
  for (uint32_t i = 0; i < 4; ++i) PutU32(kArray + i * mt::kMaterialDefSize, keys[i]);
  PutWords(kList, {4, kArray});
  struct Case {
    uint32_t hash;
    int index;  // -1: not found
  } cases[] = {{0x20, 1}, {0x80000000u, 3}, {0x10, 0}, {0x90000000u, -1}, {0x15, -1}};
  for (const uint8_t sorted : {uint8_t(1), uint8_t(0)}) {
    PutU8(kList + 8, sorted);
    for (const Case& c : cases) {
      const uint32_t expected = c.index < 0 ? 0 : kArray + uint32_t(c.index) * mt::kMaterialDefSize;
      EXPECT_EQ(mt::MaterialDefList_Find(base(), kList, c.hash), expected) << c.hash << " sorted " << int(sorted);
    }
  }
  // A count of 0 finds nothing although the array still holds the key.
  PutU32(kList, 0);
  EXPECT_EQ(mt::MaterialDefList_Find(base(), kList, 0x10), 0u);
}

}  // namespace
