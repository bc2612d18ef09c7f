// The readers of text elements and text boxes: creation from a prototype, a string id or a number, the
// font and alignment children, the depth bound and the final flags.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guest/ui/text_readers/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/guest/ui/xml_tree_test_support.h"
#include "tests/support/guest_fixture.h"

namespace text_readers_test {

using pugil::testing::GuestTest;
using pugil::testing::Targets;
using xml_tree_test::NameHash;
namespace addr = guest::addr;

// Runs the two XML readers, for text elements and for text boxes, against small node trees built
// in guest memory, with the routines they call replaced by recording stubs. A test builds a node,
// calls a reader with an optional prototype, then checks which maker was called, the registers
// passed to each setter and the fields left at kText. Both readers get their element from a maker
// stub that returns the same kText, so a test can place position or depth there before the read.
// Calls pile up between reads, so tests that read more than once use ClearCalls to keep counts and
// first-call checks meaningful.
constexpr uint32_t kText = 0x40010000u, kPrototype = 0x40020000u;
// Byte offsets into an element. They are used with kText for texts and boxes alike, because the
// maker stubs return that one address for both kinds.
constexpr uint32_t kFlags = 0x70, kX = 0x80, kY = 0x84, kZ = 0x88, kW = 0x90, kH = 0x94, kVariantWord = 0x170;
// Child names as hashes. HashedTag puts such a value straight on a node, which lets a test use a
// property without knowing its spelling.
constexpr uint32_t kFontType = 0x5B5D7605u, kWrap = 0x62434FE4u, kAlignA = 0x8E53DF2Fu, kHAlign = 0xB78FBCC4u;
constexpr uint32_t kFont = 0xE601E566u, kFlag1000 = 0x25A2DA20u, kFlag20000 = 0xDAA0A63Eu;

class TextReadersTest : public ui_test::WithCalls<xml_tree_test::WithXmlTree<GuestTest>> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_text_readers);
    InstallXmlTree(addr::XmlNode_FirstChildElement, addr::XmlNode_NextSiblingElement,
                   addr::XmlNode_FirstChildElementNamed, addr::HashName);
    // The readers take these names from fixed guest addresses, so the strings must be in place
    // before a read. Without them, children such as "number" and node names such as "UIText1"
    // could not be matched.
    PutString(0x82025AE8u, "stringId");
    PutString(0x82025AA0u, "number");
    PutString(0x82025A60u, "count");
    PutString(0x82025AE0u, "refused");
    PutString(0x820263B8u, "UIText1");
    PutString(0x820263C4u, "UIText");
    // The depth limit and the value that replaces a depth above it. TheDepthIsBounded depends on
    // these two being different.
    PutFloat(0x82000AD8u, 0.5f);
    PutFloat(0x82025A50u, 0.25f);
    for (const uint32_t a : {addr::DebugLogPrintA, addr::UIElement_ReadCommonXml, addr::UIText_SetWrapWidth,
                             addr::UIText_SetAlignA, addr::UIText_SetAlignB, addr::UIText_SetFontByName,
                             addr::UIText_Refresh, addr::UITextVariant1_ReadProperty, addr::UITextBox_SetProp408,
                             addr::UITextBox_SetProp412, addr::UITextBox_SetFont, addr::UITextBox_CreatePart,
                             addr::UITextBox_SetRect, addr::UITextBox_SetStringId}) {
      Stub(a);
    }
    // Captures the fixture rather than a value, so a test can set refuse_ after SetUp and make the
    // next creation or prototype copy return null.
    auto make = [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = refuse_ ? 0 : kText; };
    for (const uint32_t a : {addr::UIText_NewFromStringId, addr::UIText_NewWithCapacity, addr::UIText_Setup,
                             addr::UITextBox_NewFromNumber, addr::UITextBox_NewFromStringId, addr::UITextBox_Clone}) {
      Stub(a, make);
    }
    // Knows one text: a key that hashes like "HELLO" gives id 42, and everything else gives -1,
    // the not-found answer. The tests write "hello" in lower case and still expect 42.
    Stub(addr::StringTable_FindId, [](vela::PPCContext& c, uint8_t*) {
      c.r3.s64 = c.r3.u32 == NameHash("HELLO") ? 42 : -1;
    });
    // Name tables: "k0".."k3" are 0..3, anything else -1.
    for (const uint32_t a : {addr::UIFontKind_FromName, addr::UITextAlignA_FromName, addr::UITextAlignB_FromName}) {
      Stub(a, [this](vela::PPCContext& c, uint8_t*) {
        const std::string n = String(c.r3.u32);
        c.r3.s64 = n.size() == 2 && n[0] == 'k' && n[1] >= '0' && n[1] <= '3' ? n[1] - '0' : -1;
      });
    }
    // Stands in for the flag parser: r3 is the text, r4 the address of the flag word and r5 the
    // mask. A leading '1' sets the mask bits and other text clears them, leaving the remaining
    // bits alone, so flags from several children add up in one word.
    Stub(addr::Text_ParseBoolIntoFlags, [](vela::PPCContext& c, uint8_t* m) {
      const bool on = vela::Load8(m, c.r3.u32) == '1';
      const uint32_t w = vela::Load32(m, c.r4.u32);
      vela::Store32(m, c.r4.u32, on ? (w | c.r5.u32) : (w & ~c.r5.u32));
    });
  }
  // The routines take the prototype first and the node second, the reverse of these helpers, so
  // that the prototype can default to null.
  uint32_t ReadText(uint32_t node, uint32_t prototype = 0) { return Call(guest::UIText_ReadXml, {prototype, node}); }
  uint32_t ReadBox(uint32_t node, uint32_t prototype = 0) { return Call(guest::UITextBox_ReadXml, {prototype, node}); }
  // While true, every maker stub returns 0, for new elements and prototype copies alike.
  bool refuse_ = false;
};

TEST_F(TextReadersTest, TextFromAStringIdOrACapacity) {
  // A number child decides alone: "12" leads to the capacity maker with 12. "0" and the unparsable
  // "x" fall back to the string-id maker with -1, even when a valid "hello" is beside them.
  const struct {
    const char* number;  // nullptr: no number child
    const char* id;      // nullptr: no string-id child
    uint32_t maker;
    int64_t argument;
  } cases[] = {
      {nullptr, nullptr, addr::UIText_NewFromStringId, -1}, {nullptr, "hello", addr::UIText_NewFromStringId, 42},
      {nullptr, "nope", addr::UIText_NewFromStringId, -1},  {"12", "hello", addr::UIText_NewWithCapacity, 12},
      {"0", "hello", addr::UIText_NewFromStringId, -1},     {"x", nullptr, addr::UIText_NewFromStringId, -1},
  };
  for (const auto& k : cases) {
    ClearCalls();
    const uint32_t node = Node("UIText");
    if (k.number) Tag(node, "number", k.number);
    if (k.id) Tag(node, "stringId", k.id);
    EXPECT_EQ(ReadText(node), kText);
    const auto made = CallsTo(k.maker);
    ASSERT_EQ(made.size(), 1u) << (k.number ? k.number : "-") << (k.id ? k.id : "-");
    EXPECT_EQ(made[0].r3(), 0u);
    EXPECT_EQ(int64_t(int32_t(made[0].r4())), k.argument);
    EXPECT_EQ(made[0].r6(), 3u);
    // The string table is consulted only when there is no number child. For "0" with "hello" the
    // expected count is therefore zero lookups, which explains the -1 instead of 42.
    const bool looked_up = k.id != nullptr && k.number == nullptr;
    EXPECT_EQ(CallsTo(addr::StringTable_FindId).size(), looked_up ? 1u : 0u);
  }
  // The unknown id was logged with its text.
  ClearCalls();
  const uint32_t node = Node("UIText");
  Tag(node, "stringId", "nope");
  ReadText(node);
  ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82026394u);
}

TEST_F(TextReadersTest, TheVariantFollowsTheNodeName) {
  ReadText(Node("UIText1"));
  // The first maker argument is the variant: 1 for a node named "UIText1", while the plain
  // "UIText" nodes of the previous test give 0.
  EXPECT_EQ(CallsTo(addr::UIText_NewFromStringId)[0].r3(), 1u);
  const uint32_t node = Node("UIText1");
  // A hash the common reader does not know. Variant 1 hands such a child to its own property
  // reader; the plain text further down must ignore it.
  HashedTag(node, 0x12345678u, "x");
  ReadText(node);
  ASSERT_EQ(CallsTo(addr::UITextVariant1_ReadProperty).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UITextVariant1_ReadProperty)[0].r4(), 0x12345678u);
  ClearCalls();
  const uint32_t plain = Node("UIText");
  HashedTag(plain, 0x12345678u, "x");
  ReadText(plain);
  EXPECT_TRUE(CallsTo(addr::UITextVariant1_ReadProperty).empty());
}

TEST_F(TextReadersTest, TextFailures) {
  EXPECT_EQ(ReadText(0), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82025B1Cu);
  ClearCalls();
  const uint32_t node = Node("UIText");
  Tag(node, "refused", "x");
  EXPECT_EQ(ReadText(node), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82025AACu);
  // The refused child is detected before anything is created, so there is no half-built element to
  // dispose of.
  EXPECT_TRUE(CallsTo(addr::UIText_NewFromStringId).empty());
  ClearCalls();
  refuse_ = true;
  EXPECT_EQ(ReadText(Node("UIText")), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x820263CCu);
  ClearCalls();
  // A failed prototype copy ends the same way as a failed creation: same message, null result, and
  // no common properties read into a null element.
  EXPECT_EQ(ReadText(Node("UIText"), kPrototype), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x820263CCu);
  EXPECT_TRUE(CallsTo(addr::UIElement_ReadCommonXml).empty());
}

TEST_F(TextReadersTest, APrototypeCopyIsRepointedOnlyByAStringIdChild) {
  PutU32(kPrototype + kVariantWord, 1);
  // The name is neither "UIText" nor "UIText1", yet the read succeeds, since a copy does not need
  // the node name to choose a maker.
  const uint32_t node = Node("anything");
  Tag(node, "refused", "x");  // only a new text refuses it
  EXPECT_EQ(ReadText(node, kPrototype), kText);
  EXPECT_TRUE(CallsTo(addr::UIText_Refresh).empty());
  const uint32_t with_id = Node("anything");
  Tag(with_id, "stringId", "nope");
  ReadText(with_id, kPrototype);
  ASSERT_EQ(CallsTo(addr::UIText_Refresh).size(), 1u);
  // An unknown id is still passed on as -1, and unlike the creation path it is not logged. The
  // empty log check covers both reads, as the calls are not cleared between them.
  EXPECT_EQ(int32_t(CallsTo(addr::UIText_Refresh)[0].r4()), -1);
  EXPECT_TRUE(CallsTo(addr::DebugLogPrintA).empty());
}

TEST_F(TextReadersTest, TextProperties) {
  const uint32_t node = Node("UIText");
  Tag(node, "wrapLength", "120");
  HashedTag(node, kAlignA, "k2");
  Tag(node, "hAlign", "k1");
  HashedTag(node, kFlag1000, "1");
  HashedTag(node, kFlag20000, "1");
  Tag(node, "fontType", "k1");
  // Two font children on purpose: the name is applied once, after the children are read, so the
  // last one wins and the earlier fontType is already known.
  Tag(node, "font", "first");
  Tag(node, "font", "main");
  ReadText(node);
  EXPECT_EQ(CallsTo(addr::UIText_SetWrapWidth)[0].r4(), 120u);
  EXPECT_EQ(CallsTo(addr::UIText_SetAlignA)[0].r4(), 2u);
  EXPECT_EQ(CallsTo(addr::UIText_SetAlignB)[0].r4(), 1u);
  // 0x20000 and 0x1000 come from the two flag children. The remaining 0x28 is expected in addition
  // to what those children ask for.
  EXPECT_EQ(U32(kText + kFlags), 0x21028u);
  const auto font = CallsTo(addr::UIText_SetFontByName);
  ASSERT_EQ(font.size(), 1u);
  EXPECT_EQ(String(font[0].r4()), "main");
  EXPECT_EQ(font[0].r5(), 1u);
}

TEST_F(TextReadersTest, FontKindsWithoutAndWithAFontName) {
  // Kind 3 is a known name but is replaced by 0, as is a missing kind, whereas the -1 of an
  // unknown name goes through unchanged.
  const struct {
    const char* kind;
    int32_t expected;
  } cases[] = {{nullptr, 0}, {"k3", 0}, {"k2", 2}, {"bad", -1}};
  for (const auto& k : cases) {
    ClearCalls();
    const uint32_t node = Node("UIText");
    if (k.kind) Tag(node, "fontType", k.kind);
    ReadText(node);
    EXPECT_TRUE(CallsTo(addr::UIText_SetFontByName).empty());  // no font name: no effect
    // The same node is read again with the font added, so the single call counted below must come
    // from this second read.
    Tag(node, "font", "f");
    ReadText(node);
    ASSERT_EQ(CallsTo(addr::UIText_SetFontByName).size(), 1u);
    EXPECT_EQ(int32_t(CallsTo(addr::UIText_SetFontByName)[0].r5()), k.expected) << (k.kind ? k.kind : "-");
  }
}

TEST_F(TextReadersTest, TheDepthIsBounded) {
  // A depth above 0.5 is not clamped to the limit but replaced by 0.25: 0.75 becomes 0.25, while
  // exactly 0.5 stays.
  const struct {
    float z, expected;
  } cases[] = {{0.75f, 0.25f}, {0.5f, 0.5f}, {0.1f, 0.1f}};
  for (const auto& k : cases) {
    PutFloat(kText + kZ, k.z);
    ReadText(Node("UIText"));
    EXPECT_EQ(Float(kText + kZ), k.expected) << k.z;
    // The text reader has already changed the depth in the shared element, so it is put back
    // before the box reader runs.
    PutFloat(kText + kZ, k.z);
    ReadBox(Node("UITextBox"));
    EXPECT_EQ(Float(kText + kZ), k.expected) << k.z;
  }
}

TEST_F(TextReadersTest, ALongFontNameIsCut) {
  const uint32_t node = Node("UITextBox");
  Tag(node, "font", std::string(200, 'f').c_str());
  ReadBox(node);
  // 127 characters and the terminating zero make 128 bytes; the excess is dropped and the font is
  // still set.
  EXPECT_EQ(String(CallsTo(addr::UITextBox_SetFont)[0].r4()), std::string(127, 'f'));
}

TEST_F(TextReadersTest, BoxFromANumberOrAStringId) {
  // As with texts, a number child of "0" blocks the string id, giving -1 although "hello" is
  // known. A missing count means 1.
  const struct {
    const char* number;
    const char* id;
    const char* count;
    uint32_t maker;
    int64_t argument, count_value;
  } cases[] = {
      {"7", "hello", nullptr, addr::UITextBox_NewFromNumber, 7, 1},
      {"0", "hello", "4", addr::UITextBox_NewFromStringId, -1, 4},
      {nullptr, "hello", nullptr, addr::UITextBox_NewFromStringId, 42, 1},
      {nullptr, nullptr, "2", addr::UITextBox_NewFromStringId, -1, 2},
  };
  for (const auto& k : cases) {
    ClearCalls();
    const uint32_t node = Node("UITextBox");
    if (k.number) Tag(node, "number", k.number);
    if (k.id) Tag(node, "stringId", k.id);
    if (k.count) Tag(node, "count", k.count);
    EXPECT_EQ(ReadBox(node), kText);
    const auto made = CallsTo(k.maker);
    ASSERT_EQ(made.size(), 1u);
    // Box makers take the number or id in r3 and the count in r6, unlike the text makers, which
    // have the variant in r3 and the number or id in r4.
    EXPECT_EQ(int64_t(int32_t(made[0].r3())), k.argument);
    EXPECT_EQ(made[0].r4(), 0u);
    EXPECT_EQ(made[0].r5(), 3u);
    EXPECT_EQ(int64_t(int32_t(made[0].r6())), k.count_value);
  }
}

TEST_F(TextReadersTest, BoxPropertiesLayoutAndParts) {
  PutFloat(kText + kX, 10.0f);
  PutFloat(kText + kY, 20.0f);
  PutFloat(kText + kW, 100.0f);
  PutFloat(kText + kH, 30.0f);
  const uint32_t node = Node("UITextBox");
  HashedTag(node, kAlignA, "k2");
  Tag(node, "hAlign", "bad");
  ReadBox(node);
  EXPECT_EQ(CallsTo(addr::UITextBox_SetProp412)[0].r4(), 2u);
  // The unknown alignment name is not filtered; its -1 reaches the setter.
  EXPECT_EQ(int32_t(CallsTo(addr::UITextBox_SetProp408)[0].r4()), -1);
  const auto layout = CallsTo(addr::UITextBox_SetRect);
  ASSERT_EQ(layout.size(), 1u);
  // The rectangle goes out as top, left, bottom, right: y 20, x 10, y + h = 20 + 30 = 50, x + w =
  // 10 + 100 = 110.
  EXPECT_EQ(layout[0].f[0], 20.0);
  EXPECT_EQ(layout[0].f[1], 10.0);
  EXPECT_EQ(layout[0].f[2], 50.0);
  EXPECT_EQ(layout[0].f[3], 110.0);
  const auto parts = CallsTo(addr::UITextBox_CreatePart);
  ASSERT_EQ(parts.size(), 3u);
  const uint32_t names[] = {0x82025A34u, 0x82025A18u, 0x82025A00u};
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(parts[i].r4(), i);
    EXPECT_EQ(parts[i].r5(), names[i]);
  }
  EXPECT_EQ(U32(kText + kFlags), 0x28010100u);
  // The layout comes after the layout flags, the parts after the layout.
  std::vector<uint32_t> order;
  for (const uint32_t t : Targets(Calls())) {
    if (t == addr::UITextBox_SetRect || t == addr::UITextBox_CreatePart) order.push_back(t);
  }
  // Checking the first element is enough, because the layout call was counted as one above: if it
  // leads, all three parts follow it.
  EXPECT_EQ(order.front(), addr::UITextBox_SetRect);
}

TEST_F(TextReadersTest, BoxFailuresAndPrototype) {
  EXPECT_EQ(ReadBox(0), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82025B1Cu);
  ClearCalls();
  const uint32_t refused = Node("UITextBox");
  Tag(refused, "refused", "x");
  EXPECT_EQ(ReadBox(refused), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82025AACu);
  ClearCalls();
  const uint32_t unknown = Node("UITextBox");
  Tag(unknown, "stringId", "nope");
  ReadBox(unknown);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82025A70u);
  ClearCalls();
  const uint32_t with_id = Node("UITextBox");
  Tag(with_id, "stringId", "hello");
  // With a prototype the box is cloned and then given the id, so the lookup result 42 must arrive
  // at the setter and not at a maker.
  EXPECT_EQ(ReadBox(with_id, kPrototype), kText);
  EXPECT_EQ(CallsTo(addr::UITextBox_Clone)[0].r3(), kPrototype);
  EXPECT_EQ(CallsTo(addr::UITextBox_SetStringId)[0].r4(), 42u);
  ClearCalls();
  ReadBox(Node("UITextBox"), kPrototype);
  // Without a string-id child the clone keeps the text it was copied with.
  EXPECT_TRUE(CallsTo(addr::UITextBox_SetStringId).empty());
  refuse_ = true;
  EXPECT_EQ(ReadBox(Node("UITextBox"), kPrototype), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82025AF0u);
}

}  // namespace text_readers_test
