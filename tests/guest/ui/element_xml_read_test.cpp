// An element's properties from its XML tags, the child elements among them, and the sound-event binding.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "guest/ui/element_xml/routines.h"
#include "guest/ui/tree/element_tree.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace element_xml_read_test {

using pugil::testing::GuestTest;
using pugil::testing::Targets;
namespace addr = guest::addr;
namespace ut = guest::ui_tree;
using Words = std::vector<uint32_t>;

// Runs the element property reader and the sound-event reader on XML nodes laid out in guest
// memory, with the routines they call replaced by recording stubs. The reader walks an element's
// child tags, hashes each tag name, and writes a field, sets a flag, calls a helper or makes a
// child element accordingly. Tag builds the child and sibling maps that the stubbed XML walkers
// answer from, so the tree must be complete before Read. After the tags come the loaded flags and
// the world matrix, which even an element without tags receives.
constexpr uint32_t kElement = 0x40010000u, kXmlNodes = 0x40100000u, kTexts = 0x40200000u;
constexpr uint32_t kSoundNodes = 0x40300000u, kChild = 0x40400000u, kDrawContext = 0x40500000u;

// Upper-cases the name and takes its CRC-32, so Press and PRESS give the same hash. An empty name,
// or one of 1024 characters or more, gives 0. The HashName stub uses this too, so expected values
// and the values the readers see come from one place.
uint32_t NameHash(const std::string& name) {
  if (name.empty() || name.size() >= 1024) return 0;
  std::string upper = name;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  return uint32_t(crc32(0, reinterpret_cast<const Bytef*>(upper.data()), uInt(upper.size())));
}

class ElementXmlTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_element_xml);
    for (const uint32_t a : {addr::DebugLogPrintA, addr::Xml_ParseVector3, addr::Text_ParseVec4,
                             addr::UIElement_ReadScriptEvent, addr::UIElement_AddAnimEvent,
                             addr::UIElement_AddHandlerRef, addr::UIElementMap_InsertHash, addr::UIElement_AddChild,
                             addr::UIElement_ComputeWorldMatrix, addr::UIElement_SetIntA, addr::UIElement_SetIntB,
                             addr::UIObject_SetName, addr::Mem_FreeTagged}) {
      Stub(a);
    }
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = NameHash(String(c.r3.u32)); });
    Stub(addr::UIElement_KindFromNameHash, [](vela::PPCContext& c, uint8_t*) {
      // Only these two names count as element tags; -1 tells the reader that a tag is a property.
      // It is written through s64 so the sign fills the whole register.
      c.r3.s64 = c.r3.u32 == NameHash("UIGraphic") ? 3 : (c.r3.u32 == NameHash("UIText") ? 1 : -1);
    });
    Stub(addr::UIElement_CreateFromXml, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kChild; });
    Stub(addr::Xml_ParseBool, [this](vela::PPCContext& c, uint8_t*) {
      const std::string t = String(c.r3.u32);
      // Only the first character decides: 0, f, F or an empty text mean false, so -1 and x are
      // both true.
      c.r3.u64 = !(t.empty() || t[0] == '0' || t[0] == 'f' || t[0] == 'F');
    });
    Stub(addr::RenderPassTable_FindIndexChecked, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 6; });
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) {
      // Blocks lie 0x10 bytes apart, so the n-th allocation, counted from 0, is at kSoundNodes +
      // 0x10 * n. A refused request returns 0 and does not advance the count.
      c.r3.u64 = refuse_alloc_ ? 0 : kSoundNodes + 0x10 * allocated_++;
    });
    Stub(addr::XmlNode_FirstChildElement, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = children_.find(c.r3.u32);
      c.r3.u64 = it == children_.end() || it->second.empty() ? 0 : it->second.front();
    });
    // Looking up a tag that has no successor yields 0, which ends the walk.
    Stub(addr::XmlNode_NextSiblingElement, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = next_[c.r3.u32]; });
    PutString(0x8200354Bu, "");
    PutString(0x820232C0u, "none");
    // The reader finds the draw context through this guest pointer; the render pass lookup is
    // later checked to have received kDrawContext.
    PutU32(0x8481899Cu, kDrawContext);
    xml_ = Node("UIElementGroup");
  }
  uint32_t Text(const std::string& s) {
    const uint32_t at = kTexts + text_used_;
    PutString(at, s);
    text_used_ += uint32_t(s.size()) + 1;
    return at;
  }
  // An XML node with its value; an element gets its text as a first child node when `text` is given.
  uint32_t Node(const std::string& value) {
    // The node counter is never reset within a test, so tags made after the maps are cleared get
    // new addresses and cannot be mistaken for earlier ones.
    const uint32_t node = kXmlNodes + 0x40 * nodes_++;
    PutU32(node + 0x20, Text(value));
    PutU32(node + 0x24, uint32_t(value.size()));
    return node;
  }
  uint32_t Tag(uint32_t parent, const std::string& name, const char* text = nullptr) {
    const uint32_t tag = Node(name);
    // Without a text the word at +0x18 is left untouched, and the readers see a tag that has no
    // text node.
    if (text != nullptr) PutU32(tag + 0x18, Node(text));
    auto& list = children_[parent];
    // The previous last tag is linked to this one before the push; afterwards list.back() would be
    // the new tag itself.
    if (!list.empty()) next_[list.back()] = tag;
    list.push_back(tag);
    return tag;
  }
  // Reads the same element each time, so fields and flags left by one read carry over to the next
  // unless the test resets them.
  uint32_t Read() { return Call(guest::UIElement_ReadXml, {kElement, xml_}); }
  // Tags whose names are known only by their hashes: each tag's name hashes to the hash given for it.
  void HashTagsAs(const std::map<uint32_t, uint32_t>& hash_of) {
    // The map is captured by value because the stub runs after this function has returned. It
    // replaces the plain hash stub for the rest of the test, so a test calls it once its tags
    // exist and their addresses are known.
    Stub(addr::HashName, [this, hash_of](vela::PPCContext& c, uint8_t*) {
      for (const auto& [tag, hash] : hash_of) {
        // The match is on the address of the name text, not on its characters. Other texts, such
        // as the value Glow, fall through to NameHash below.
        if (U32(tag + 0x20) == c.r3.u32) {
          c.r3.u64 = hash;
          return;
        }
      }
      c.r3.u64 = NameHash(String(c.r3.u32));
    });
  }
  uint32_t Flags() const { return U32(kElement + ut::kElementFlags); }

  uint32_t xml_ = 0;
  uint32_t nodes_ = 0, text_used_ = 0, allocated_ = 0;
  bool refuse_alloc_ = false;
  std::map<uint32_t, std::vector<uint32_t>> children_;
  std::map<uint32_t, uint32_t> next_;
};

TEST_F(ElementXmlTest, MissingElementOrXmlIsRefused) {
  // Either argument being 0 gives a 0 result and one message, and the matrix step is not reached.
  EXPECT_EQ(Call(guest::UIElement_ReadXml, {0, xml_}), 0u);
  EXPECT_EQ(Call(guest::UIElement_ReadXml, {kElement, 0}), 0u);
  const auto logs = CallsTo(addr::DebugLogPrintA);
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].r3(), 0x8202636Cu);
  EXPECT_TRUE(CallsTo(addr::UIElement_ComputeWorldMatrix).empty());
}

TEST_F(ElementXmlTest, AnElementWithoutTagsStillGetsItsLoadedFlagsAndMatrix) {
  PutU32(kElement + ut::kElementFlags, 0x3);
  EXPECT_EQ(Read(), kElement);
  EXPECT_EQ(U32(kElement + ut::kElementLoadedFlags), 0x3u);
  // The loaded copy keeps 0x3 as it was, while the live word gains 0x28: 0x3 | 0x28 = 0x2B. The
  // copy must therefore be taken before those bits are added.
  EXPECT_EQ(Flags(), 0x2Bu);
  ASSERT_EQ(CallsTo(addr::UIElement_ComputeWorldMatrix).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElement_ComputeWorldMatrix)[0].r3(), kElement);
}

struct BoolCase {
  const char* text;  // nullptr: no text node
  bool on;
};

TEST_F(ElementXmlTest, VisibleFollowsTheBooleanText) {
  const BoolCase cases[] = {{"false", false}, {"0", false}, {nullptr, false}, {"true", true}, {"1", true},
                            {"T", true},      {"2", true},  {"-1", true},    {"x", true}};
  for (const BoolCase& b : cases) {
    children_.clear();
    next_.clear();
    // The flag starts opposite to the expected outcome, so a reader that ignored the tag would
    // fail in both directions. A tag without a text must clear it.
    PutU32(kElement + ut::kElementFlags, b.on ? 0 : 0x2);
    Tag(xml_, "visible", b.text);
    Read();
    EXPECT_EQ((Flags() & 0x2) != 0, b.on) << (b.text ? b.text : "(none)");
  }
}

struct FlagTag {
  const char* name;
  uint32_t mask;
};

TEST_F(ElementXmlTest, BooleanPropertiesSetTheirFlags) {
  const FlagTag tags[] = {{"enable", 0x1}};
  for (const FlagTag& f : tags) {
    Tag(xml_, f.name, "1");
  }
  Read();
  EXPECT_EQ(Flags() & 0x1, 0x1u);
  // Tags known only by their hashes set flags 0x80, 0x100 and 0x200 the same way.
  ClearCalls();
  children_.clear();
  next_.clear();
  PutU32(kElement + ut::kElementFlags, 0);
  // The three masks together make 0x80 | 0x100 | 0x200 = 0x380, the value checked below.
  std::vector<std::pair<uint32_t, uint32_t>> hashed = {{0x8EB44D55u, 0x80}, {0x2B220810u, 0x100}, {0x8EB50A5Au, 0x200}};
  std::map<uint32_t, uint32_t> hash_of;
  for (const auto& [hash, mask] : hashed) hash_of[Tag(xml_, "hashed" + std::to_string(mask), "t")] = hash;
  HashTagsAs(hash_of);
  Read();
  EXPECT_EQ(Flags() & 0x380, 0x380u);
}

TEST_F(ElementXmlTest, FlagsTagLeavesTheFlagWordAlone) {
  PutU32(kElement + ut::kElementFlags, 0x5);
  Tag(xml_, "flags", "0xFFFFFFFF");
  Read();
  // Of the text 0xFFFFFFFF nothing arrives: the word is the starting 0x5 plus the 0x28 that every
  // completed read adds, 0x2D.
  EXPECT_EQ(Flags(), 0x2Du);
  EXPECT_TRUE(CallsTo(addr::Xml_ParseBool).empty());
}

TEST_F(ElementXmlTest, VectorsAndColourAreReadAndKeptAsLoaded) {
  struct VectorTag {
    const char* name;
    uint32_t field, loaded, bytes, routine;
  };
  const VectorTag tags[] = {
      {"pos", ut::kElementPosition, ut::kElementLoadedPosition, 12, addr::Xml_ParseVector3},
      {"size", ut::kElementSize, ut::kElementLoadedSize, 12, addr::Xml_ParseVector3},
      {"rotation", ut::kElementRotation, ut::kElementLoadedRotation, 12, addr::Xml_ParseVector3},
      {"color", ut::kElementColour, ut::kElementLoadedColour, 16, addr::Text_ParseVec4},
  };
  for (const VectorTag& v : tags) Tag(xml_, v.name, "1 2 3 4");
  for (const uint32_t r : {addr::Xml_ParseVector3, addr::Text_ParseVec4}) {
    // One stub serves both parsers and writes the floats 1, 2, 3 and 4, even for the three-float
    // vectors. The comparison below is limited to each field's own byte count, so the extra word
    // is not compared for those.
    Stub(r, [this](vela::PPCContext& c, uint8_t*) {
      PutWords(c.r4.u32, {0x3F800000u, 0x40000000u, 0x40400000u, 0x40800000u});
    });
  }
  Read();
  for (const VectorTag& v : tags) {
    EXPECT_EQ(Bytes(kElement + v.loaded, v.bytes), Bytes(kElement + v.field, v.bytes)) << v.name;
    EXPECT_EQ(U32(kElement + v.field), 0x3F800000u) << v.name;
  }
  EXPECT_EQ(CallsTo(addr::Xml_ParseVector3).size(), 3u);
  ASSERT_EQ(CallsTo(addr::Text_ParseVec4).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Text_ParseVec4)[0].r4(), kElement + ut::kElementColour);
  // The loaded position keeps three floats only: the size's loaded copy follows it.
  EXPECT_EQ(ut::kElementLoadedPosition + 12, ut::kElementLoadedSize);
}

TEST_F(ElementXmlTest, NameIsSetOnlyFromAText) {
  // A name tag without a text must not call the setter at all, rather than set an empty name.
  Tag(xml_, "name");
  Read();
  EXPECT_TRUE(CallsTo(addr::UIObject_SetName).empty());
  children_.clear();
  next_.clear();
  Tag(xml_, "name", "Title");
  Read();
  const auto names = CallsTo(addr::UIObject_SetName);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0].r3(), kElement);
  EXPECT_EQ(String(names[0].r4()), "Title");
}

TEST_F(ElementXmlTest, ElementTagsMakeChildrenExceptInsideAScreen) {
  const uint32_t child_tag = Tag(xml_, "UIGraphic");
  Tag(xml_, "visible", "1");
  Read();
  const auto made = CallsTo(addr::UIElement_CreateFromXml);
  ASSERT_EQ(made.size(), 1u);
  // The kind 3 is what the kind stub returned for UIGraphic, and the child is made from its own
  // tag, not from the parent's node.
  EXPECT_EQ(made[0].r3(), 3u);
  EXPECT_EQ(made[0].r4(), 0u);
  EXPECT_EQ(made[0].r5(), child_tag);
  EXPECT_EQ(made[0].r6(), 0u);
  EXPECT_EQ(made[0].r[4], 0u);
  ASSERT_EQ(CallsTo(addr::UIElement_AddChild).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElement_AddChild)[0].r4(), kChild);
  ClearCalls();
  // Kind 8 turns off the making of children only. The same two tags are read again, and the single
  // boolean parse shows that visible is still handled.
  PutU32(kElement + ut::kElementKind, 8);
  Read();
  EXPECT_TRUE(CallsTo(addr::UIElement_CreateFromXml).empty());
  EXPECT_EQ(CallsTo(addr::Xml_ParseBool).size(), 1u);
}

TEST_F(ElementXmlTest, AChildThatCannotBeMadeIsNotAdded) {
  // Creation now returns 0, and that null child must not reach UIElement_AddChild.
  Stub(addr::UIElement_CreateFromXml, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Tag(xml_, "UIText");
  Read();
  EXPECT_EQ(CallsTo(addr::UIElement_CreateFromXml).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::UIElement_AddChild).empty());
}

TEST_F(ElementXmlTest, LinkTakesTheHashUnlessTheTextIsTheMarker) {
  // The text none matches the marker put at 0x820232C0 in SetUp, so the link stays 0 instead of
  // taking the hash of that word.
  Tag(xml_, "link-by-hash", "none");
  Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) {
    const std::string s = String(c.r3.u32);
    c.r3.u64 = s == "link-by-hash" ? 0x6A2583C0u : NameHash(s);
  });
  Read();
  EXPECT_EQ(U32(kElement + ut::kElementLink), 0u);
  children_.clear();
  next_.clear();
  Tag(xml_, "link-by-hash", "Other");
  Read();
  EXPECT_EQ(U32(kElement + ut::kElementLink), NameHash("Other"));
}

TEST_F(ElementXmlTest, HashOnlyPropertiesReachTheirRoutines) {
  struct Prop {
    uint32_t hash;
    const char* text;
  };
  // The number texts test the parsing rules: leading blanks are skipped, a sign is accepted and
  // reading stops at the first character that is no digit, so "  -42x" gives -42 and +7 gives 7.
  const Prop props[] = {{0x1CCD154Cu, "Glow"}, {0x496971D7u, "  -42x"}, {0x70E44D12u, "+7"},  {0xC983667Cu, "Tagged"},
                        {0xDA797BFFu, "add"},  {0x34B31CADu, "OnPress"}, {0x6BFBBB44u, "1"}, {0x7DB229DDu, "x"},
                        {0x2B329A00u, nullptr}, {0x7B7AC527u, nullptr}};
  std::map<uint32_t, uint32_t> hash_of;
  for (const Prop& p : props) hash_of[Tag(xml_, "p" + std::to_string(p.hash), p.text)] = p.hash;
  HashTagsAs(hash_of);
  Stub(addr::UIElement_ParseBlendMode, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
  Read();
  // The 6 is the index from the render pass stub, stored as a single byte; the lookup itself
  // receives the hash of Glow.
  EXPECT_EQ(U8(kElement + ut::kElementNamedByte), 6u);
  ASSERT_EQ(CallsTo(addr::RenderPassTable_FindIndexChecked).size(), 1u);
  EXPECT_EQ(CallsTo(addr::RenderPassTable_FindIndexChecked)[0].r3(), kDrawContext);
  EXPECT_EQ(CallsTo(addr::RenderPassTable_FindIndexChecked)[0].r4(), NameHash("Glow"));
  ASSERT_EQ(CallsTo(addr::UIElement_SetIntA).size(), 1u);
  EXPECT_EQ(int32_t(CallsTo(addr::UIElement_SetIntA)[0].r4()), -42);
  ASSERT_EQ(CallsTo(addr::UIElement_SetIntB).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElement_SetIntB)[0].r4(), 7u);
  ASSERT_EQ(CallsTo(addr::UIElementMap_InsertHash).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElementMap_InsertHash)[0].r4(), NameHash("Tagged"));
  EXPECT_EQ(U8(kElement + ut::kElementBlendMode), 2u);
  ASSERT_EQ(CallsTo(addr::UIElement_AddHandlerRef).size(), 1u);
  EXPECT_EQ(String(CallsTo(addr::UIElement_AddHandlerRef)[0].r4()), "OnPress");
  // The handler gets the text itself together with the hash of the tag that named it, so one
  // routine can tell the handler kinds apart.
  EXPECT_EQ(CallsTo(addr::UIElement_AddHandlerRef)[0].r5(), 0x34B31CADu);
  ASSERT_EQ(CallsTo(addr::Xml_ParseVector3).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Xml_ParseVector3)[0].r4(), kElement + ut::kElementPivot);
  EXPECT_EQ(CallsTo(addr::UIElement_ReadScriptEvent).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElement_AddAnimEvent).size(), 1u);
}

TEST_F(ElementXmlTest, SoundEventBindingGoesToTheHeadAndReplacesTheSameEvent) {
  const uint32_t first = Node("soundEvent");
  // The two children come in either order in this test, sound first here and event first in the
  // next binding; the fields must come out the same.
  Tag(first, "sound", "Click");
  Tag(first, "event", "Press");
  Call(guest::UIElement_ReadSoundEvent, {kElement, first});
  const uint32_t a = kSoundNodes;
  // A binding holds the next link at +0, the event hash at +4 and the sound hash at +8, and new
  // bindings are put at the head of the element's list.
  EXPECT_EQ(U32(kElement + ut::kElementSoundEvents), a);
  EXPECT_EQ(U32(a + 4), NameHash("Press"));
  EXPECT_EQ(U32(a + 8), NameHash("Click"));
  const uint32_t other = Node("soundEvent");
  Tag(other, "event", "Focus");
  Tag(other, "sound", "Beep");
  Call(guest::UIElement_ReadSoundEvent, {kElement, other});
  const uint32_t b = kSoundNodes + 0x10;
  EXPECT_EQ(U32(kElement + ut::kElementSoundEvents), b);
  EXPECT_EQ(U32(b), a);
  EXPECT_TRUE(CallsTo(addr::Mem_FreeTagged).empty());
  const uint32_t again = Node("soundEvent");
  Tag(again, "sound", "Boom");
  Tag(again, "event", "Press");
  PutU32(kElement + ut::kElementNameHash, 0xE1E1u);
  Call(guest::UIElement_ReadSoundEvent, {kElement, again});
  const uint32_t c = kSoundNodes + 0x20;
  EXPECT_EQ(U32(kElement + ut::kElementSoundEvents), c);
  // Before this call the list was b, a. The new binding c for Press goes in front and the older
  // Press binding a is taken out, leaving c, b, 0. Focus in b is untouched, and a is freed exactly
  // once.
  EXPECT_EQ(U32(c), b);
  EXPECT_EQ(U32(b), 0u);
  ASSERT_EQ(CallsTo(addr::Mem_FreeTagged).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged)[0].r3(), a);
  const auto logs = CallsTo(addr::DebugLogPrintA);
  // Replacing a binding is logged with the element's name hash and the event hash; the two earlier
  // additions logged nothing.
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].r3(), 0x82025DC0u);
  EXPECT_EQ(logs[0].r4(), 0xE1E1u);
  EXPECT_EQ(logs[0].r5(), NameHash("Press"));
}

TEST_F(ElementXmlTest, SoundEventWithoutTextsAndWithoutMemory) {
  const uint32_t binding = Node("soundEvent");
  Tag(binding, "sound");
  Call(guest::UIElement_ReadSoundEvent, {kElement, binding});
  // A missing text and a missing event tag both give hash 0, and the binding is still made.
  EXPECT_EQ(U32(kSoundNodes + 4), 0u);
  EXPECT_EQ(U32(kSoundNodes + 8), 0u);
  refuse_alloc_ = true;
  const auto before = Snapshot();
  // This binding has the same event hash 0 as the one already listed, so it would replace it. With
  // the allocation refused the old one must stay, which means memory has to be obtained before
  // anything is unlinked.
  Call(guest::UIElement_ReadSoundEvent, {kElement, binding});
  EXPECT_EQ(U32(kElement + ut::kElementSoundEvents), kSoundNodes);
  ASSERT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r3(), 0x82025E08u);
  // Apart from stack space, the failed call may not change a single byte of guest memory.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

}  // namespace element_xml_read_test
