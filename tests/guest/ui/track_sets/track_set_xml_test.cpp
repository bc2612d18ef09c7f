// Reading a track set from XML: the tracks, their fields, flags, type and key count, the deferred keys, and
// the factory reader of the two tracked element classes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "guest/ui/track_sets/routines.h"
#include "tests/support/guest_fixture.h"

namespace track_set_xml_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

// Builds small XML documents in guest memory and lets the readers turn them into tracks. The XML
// stubs walk links that only these tests use, while the readers themselves take text from the node
// fields. Tracks land at kTracks because the allocator stub returns that address.
constexpr uint32_t kElement = 0x40100000u, kTracks = 0x40200000u, kNodes = 0x40300000u, kTexts = 0x40400000u;
constexpr uint32_t kTrackTag = 0x82027814u;
// A test node: +0x18 first child (its text node), +0x20 value text, +0x24 value length; the test's own
// links: +0x40 first child element, +0x44 next sibling element.
constexpr uint32_t kNodeBytes = 0x80, kFirstElement = 0x40, kNextElement = 0x44;

// Carries the document builder and the stubs that read it. Nodes and texts are handed out from two
// growing regions that are not reused within a test, so earlier nodes stay valid while later ones
// are made.
class TrackSetXmlTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_track_sets);
    PutString(kTrackTag, "Track");
    // The readers compare hashes, so each name must give exactly the value they look for. Any
    // other name hashes to 0x12345678, which matches no entry and so plays the unknown field.
    hashes_ = {{"Track", 0x88E5BFCAu}, {"rateA", 0x0C6AA081u}, {"low", 0x69A81BE6u}, {"fromKeys", 0x0B6DF6B5u},
               {"bit400", 0x5B0E22D7u}, {"format", 0x2E42B559u}, {"size", 0xC155C9DEu}, {"float2", 0xE25C86EBu},
               {"ObjA", 0x8631B7ABu}, {"ObjB", 0x9BEF98F1u}};
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = hashes_.find(String(c.r3.u32));
      c.r3.u64 = it == hashes_.end() ? 0x12345678u : it->second;
    });
    Stub(addr::XmlNode_FirstChildElement, [](vela::PPCContext& c, uint8_t* m) { c.r3.u64 = vela::Load32(m, c.r3.u32 + kFirstElement); });
    Stub(addr::XmlNode_NextSiblingElement, [](vela::PPCContext& c, uint8_t* m) { c.r3.u64 = vela::Load32(m, c.r3.u32 + kNextElement); });
    Stub(addr::XmlNode_FirstChildElementNamed, [this](vela::PPCContext& c, uint8_t* m) {
      c.r3.u64 = Named(m, vela::Load32(m, c.r3.u32 + kFirstElement), c.r4.u32);
    });
    Stub(addr::XmlNode_NextSiblingElementNamed, [this](vela::PPCContext& c, uint8_t* m) {
      c.r3.u64 = Named(m, vela::Load32(m, c.r3.u32 + kNextElement), c.r4.u32);
    });
    // Here r3 is the address of a word that holds the node, hence the double load; the other stubs
    // get the node itself. The name arrives as a hash, not as text.
    Stub(addr::XmlNode_CountChildrenNamed, [this](vela::PPCContext& c, uint8_t* m) {
      EXPECT_EQ(c.r4.u32, 0x88E5BFCAu);
      uint32_t n = 0;
      for (uint32_t e = vela::Load32(m, vela::Load32(m, c.r3.u32) + kFirstElement); e != 0; e = vela::Load32(m, e + kNextElement)) {
        if (Name(m, e) == "Track") ++n;
      }
      c.r3.u64 = n;
    });
    Stub(addr::Console_atof, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = std::strtod(String(c.r3.u32).c_str(), nullptr); });
    Stub(addr::Console_atoi, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint32_t(std::atoi(String(c.r3.u32).c_str())); });
    // The text 1 sets the bits of r5 in the word at r4, and any other text clears them. The other
    // bits must survive, since several fields share one flag word.
    Stub(addr::Text_ParseBoolIntoFlags, [this](vela::PPCContext& c, uint8_t* m) {
      const uint32_t word = vela::Load32(m, c.r4.u32);
      vela::Store32(m, c.r4.u32, String(c.r3.u32) == "1" ? word | c.r5.u32 : word & ~c.r5.u32);
    });
    Stub(addr::AnimTrack_TypeFromHash, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 0xE25C86EBu ? 2 : 0; });
    // The stubs without a body only record their calls. Track memory therefore keeps whatever a
    // test put there before the read.
    Stub(addr::AnimTrack_Init);
    Stub(addr::AnimTrack_AllocKeys);
    Stub(addr::UIElement_ReadCommonXml);
    // Reads alloc_ at the time of the call; setting it to zero makes the next allocation fail.
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = alloc_; });
    Stub(addr::DebugLogPrintA);
    Stub(addr::UITrackedObjectA_CreateFromXml, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xA0A0u; });
    Stub(addr::UITrackedObjectB_CreateFromXml, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xB0B0u; });
  }
  std::string Name(uint8_t* m, uint32_t e) const {
    return vela::Load32(m, e + 0x24) == 0 ? std::string() : String(vela::Load32(m, e + 0x20));
  }
  // Looks at e itself first and then along its siblings, so the caller passes the first candidate.
  // The result is 0 when no name matches.
  uint32_t Named(uint8_t* m, uint32_t e, uint32_t name) const {
    while (e != 0 && Name(m, e) != String(name)) e = vela::Load32(m, e + kNextElement);
    return e;
  }
  uint32_t Text(const std::string& s) {
    const uint32_t at = next_text_;
    PutString(at, s);
    // The 16 spare bytes leave room for the terminator and keep neighbouring strings apart.
    next_text_ += uint32_t(s.size()) + 16;
    return at;
  }
  // A node named `name` with text `text` (none when empty) and the given child elements.
  uint32_t Node(const std::string& name, const std::string& text, const std::vector<uint32_t>& children = {}) {
    const uint32_t node = next_node_;
    next_node_ += kNodeBytes;
    // Clearing the node makes every link null, which is how the walks know where to end.
    for (uint32_t i = 0; i < kNodeBytes; i += 4) PutU32(node + i, 0);
    PutU32(node + 0x20, Text(name));
    PutU32(node + 0x24, uint32_t(name.size()));
    // An element's text sits in a node of its own, reached through + 0x18. Without text that link
    // stays null, so a reader meets the missing-child case.
    if (!text.empty()) {
      const uint32_t t = next_node_;
      next_node_ += kNodeBytes;
      for (uint32_t i = 0; i < kNodeBytes; i += 4) PutU32(t + i, 0);
      PutU32(t + 0x20, Text(text));
      PutU32(t + 0x24, uint32_t(text.size()));
      PutU32(node + 0x18, t);
    }
    // The sibling links are written into the children themselves, so a node can belong to one
    // parent only. Children must exist before their parent, which nested Node calls ensure.
    for (size_t i = 0; i < children.size(); ++i) {
      if (i == 0) PutU32(node + kFirstElement, children[i]);
      if (i + 1 < children.size()) PutU32(children[i] + kNextElement, children[i + 1]);
    }
    return node;
  }

  std::map<std::string, uint32_t> hashes_;
  uint32_t next_node_ = kNodes, next_text_ = kTexts, alloc_ = kTracks;
};

TEST_F(TrackSetXmlTest, ATrackReadsItsFieldsFlagsTypeAndKeyCount) {
  // The field bit400 comes twice to show that fields are applied in document order, and the
  // unknown one must change nothing.
  const uint32_t node = Node("Track", "", {Node("rateA", "2.5"), Node("low", "-4"), Node("fromKeys", "1"),
                                           Node("bit400", "1"), Node("unknown", "9"), Node("format", "float2"),
                                           Node("size", "12"), Node("bit400", "0")});
  CallWith(addr::AnimTrack_ReadXml, {kTracks, node, 0});
  EXPECT_EQ(Targets(Calls()).at(0), addr::AnimTrack_Init);
  EXPECT_FLOAT_EQ(Float(kTracks + 68), 2.5f);
  EXPECT_FLOAT_EQ(Float(kTracks + 36), -4.0f);
  EXPECT_EQ(U32(kTracks + 8), 0x04u) << "the later 0 clears 0x400 again";
  const auto alloc = CallsTo(addr::AnimTrack_AllocKeys);
  ASSERT_EQ(alloc.size(), 1u);
  EXPECT_EQ(alloc[0].r3(), kTracks);
  // The allocation gets type 2 for float2 and the 12 keys from the size field.
  EXPECT_EQ(alloc[0].r4(), 2u);
  EXPECT_EQ(alloc[0].r5(), 12u);
  EXPECT_EQ(alloc[0].r6(), 1u);
}

TEST_F(TrackSetXmlTest, ADeferredTrackStoresOnlyItsType) {
  const uint32_t node = Node("Track", "", {Node("format", "float2"), Node("size", "7")});
  // The two words are filled first, so the type is seen to be replaced while the word at + 4 keeps
  // its old value: the size of 7 is not stored there.
  PutU32(kTracks, 0xEEEEu);
  PutU32(kTracks + 4, 0xDDDDu);
  CallWith(addr::AnimTrack_ReadXml, {kTracks, node, 1});
  EXPECT_TRUE(CallsTo(addr::AnimTrack_AllocKeys).empty());
  EXPECT_EQ(U32(kTracks), 2u);
  EXPECT_EQ(U32(kTracks + 4), 0xDDDDu);
}

TEST_F(TrackSetXmlTest, TheSetReadsOneTrackPerTrackChild) {
  const uint32_t node = Node("Set", "", {Node("Track", "", {Node("size", "3")}), Node("Other", "x"),
                                         Node("Track", "", {Node("size", "5")})});
  // The word at element + 364 decides when keys are made: nonzero allocates them during the read,
  // zero defers them. The tracks themselves are set up either way.
  for (uint32_t allocate : {1u, 0u}) {
    ClearCalls();
    PutU32(kElement + 364, allocate);
    CallWith(addr::AnimTrackSet_ReadXml, {kElement, node});
    EXPECT_EQ(CallsTo(addr::UIElement_ReadCommonXml).at(0).r4(), node);
    EXPECT_EQ(U32(kElement + 376), 2u);
    EXPECT_EQ(U32(kElement + 380), kTracks);
    EXPECT_EQ(CallsTo(addr::Mem_AllocTagged).at(0).r3(), 2u * 88u);
    // Tracks are 88 bytes apart, and each keeps the address of its set in its word at + 84.
    EXPECT_EQ(U32(kTracks + 84), kElement);
    EXPECT_EQ(U32(kTracks + 88 + 84), kElement);
    EXPECT_EQ(CallsTo(addr::AnimTrack_AllocKeys).size(), allocate != 0 ? 2u : 0u);
    const auto inits = CallsTo(addr::AnimTrack_Init);
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits[1].r3(), kTracks + 88);
  }
}

TEST_F(TrackSetXmlTest, NoTracksOrNoMemoryLeaveAnEmptySet) {
  const uint32_t empty = Node("Set", "", {Node("Other", "x")});
  CallWith(addr::AnimTrackSet_ReadXml, {kElement, empty});
  EXPECT_EQ(U32(kElement + 376), 0u);
  EXPECT_TRUE(CallsTo(addr::Mem_AllocTagged).empty());
  const uint32_t node = Node("Set", "", {Node("Track", "")});
  // One track child is there, but without memory the count must still end as 0, or later loops
  // would walk tracks that don't exist.
  alloc_ = 0;
  CallWith(addr::AnimTrackSet_ReadXml, {kElement, node});
  EXPECT_EQ(U32(kElement + 376), 0u);
  EXPECT_TRUE(CallsTo(addr::AnimTrack_Init).empty()) << "no track is read";
}

TEST_F(TrackSetXmlTest, TheTracksReadNeverPassTheCount) {
  // A count below the children (as a changed document could give): only that many are read.
  const uint32_t node = Node("Set", "", {Node("Track", ""), Node("Track", ""), Node("Track", "")});
  // Replaces the fixture's counter, so the count and the three children disagree.
  Stub(addr::XmlNode_CountChildrenNamed, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  CallWith(addr::AnimTrackSet_ReadXml, {kElement, node});
  EXPECT_EQ(CallsTo(addr::AnimTrack_Init).size(), 1u);
}

TEST_F(TrackSetXmlTest, TheFactoryClonesOrReadsByTagName) {
  constexpr uint32_t kPrototype = 0x40500000u, kTable = 0x40510000u, kClone = 0x82F00000u;
  // A clone goes through the prototype's table: its first word is the table's address, and the
  // routine to call is in the slot at + 44.
  PutU32(kPrototype, kTable);
  PutU32(kTable + 44, kClone);
  Stub(kClone, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xC10Eu; });
  EXPECT_EQ(CallWith(addr::UITrackedObject_Create, {kPrototype, 0}), 0xC10Eu);
  EXPECT_EQ(CallsTo(kClone).at(0).r3(), kPrototype);
  EXPECT_EQ(CallWith(addr::UITrackedObject_Create, {0, 0}), 0u);
  EXPECT_EQ(CallWith(addr::UITrackedObject_Create, {0, Node("ObjA", "")}), 0xA0A0u);
  const uint32_t b = Node("ObjB", "");
  EXPECT_EQ(CallWith(addr::UITrackedObject_Create, {0, b}), 0xB0B0u);
  EXPECT_EQ(CallsTo(addr::UITrackedObjectB_CreateFromXml).at(0).r3(), b);
  // Both counts below cover the whole call log, and the earlier ObjA read would otherwise still be
  // in it.
  ClearCalls();
  EXPECT_EQ(CallWith(addr::UITrackedObject_Create, {0, Node("Nope", "")}), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 2u);
  EXPECT_TRUE(CallsTo(addr::UITrackedObjectA_CreateFromXml).empty());
}

}  // namespace track_set_xml_test
