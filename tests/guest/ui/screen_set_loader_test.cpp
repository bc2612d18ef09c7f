// Loading screen sets written by the test: the screen script each builds, its members, bindings and
// handler references, its includes, and the scenes made of it; and what malformed sets become.
#include <gtest/gtest.h>

#include "tests/guest/ui/screen_set_test_support.h"

namespace {

using screen_set_test::Hash;
using screen_set_test::ScreenSetTest;
namespace addr = guest::addr;

// Loads screen sets from XML texts kept in the test and reads the resulting guest records word by
// word. The fixture supplies the files, the native names and the script functions; Load then opens
// a set, follows its includes and registers a record that points to the finished screen script.
// The tests follow those pointers to events, members, bindings and the merged include list, and
// check that the documents' blocks are released. kUnset is what a handler reference holds when its
// name resolves to nothing.
constexpr uint32_t kUnset = 0x0003FFFFu;

class ScreenSetLoaderTest : public ScreenSetTest {
 protected:
  void SetUp() override {
    ScreenSetTest::SetUp();
    // Names in neither table, such as "nobody" in kMenu, resolve to an unset reference. The
    // numbers differ between the tables, so a reference shows which one answered.
    natives_ = {{"Native.Beep", 7}, {"Native.Fade", 9}};
    functions_ = {{"menu.onOpen", 3}, {"menu.onPick", 4}};
  }
};

// Holds the cases that need care together: an include repeated at the end, item keys in descending
// order with a gap at 1, an item whose target is a handler member, and a handler name used by two
// elements.
constexpr const char* kMenu = R"(<Screen flag="1">
  <Include>common</Include>
  <Event name="open" on1="menu.onOpen" on2="Native.Beep" on3="nobody" value="2.5" bit="-3"/>
  <Value name="score"/>
  <Value name="score2" value="oops"/>
  <Handler name="pick" handler="menu.onPick" ahash="alpha" bfloat="1.5"/>
  <Array name="slots" each="Native.Fade">
    <Item key="2" to="score"/>
    <Item key="0" to="pick"/>
  </Array>
  <Plain name="tick" key="k1" value="0.5" to="score"/>
  <List name="lb" to="score" key="menu.onPick" set="1">
    <Entry>a</Entry><Entry>b</Entry>
  </List>
  <Include>common</Include>
</Screen>)";

// Includes a further set, so a load of the menu has to follow includes two levels deep.
constexpr const char* kCommon = R"(<Screen><Include>base</Include><Value name="shared"/></Screen>)";
constexpr const char* kBase = R"(<Screen><Value name="bottom"/></Screen>)";

TEST_F(ScreenSetLoaderTest, ASmallScreenSetBuildsItsScriptObjectMembersAndIncludes) {
  files_["ui/s/menu.xml"] = kMenu;
  files_["ui/s/common.xml"] = kCommon;
  files_["ui/s/base.xml"] = kBase;
  const uint32_t script = Load("menu", 3, 4);
  ASSERT_NE(script, 0u);
  // Common is named twice in the menu but opened once, and base is reached only through it.
  EXPECT_EQ(opened_, (std::vector<std::string>{"ui/s/menu.xml", "ui/s/common.xml", "ui/s/base.xml"}));
  EXPECT_TRUE(Live().empty()) << Live().size() << " blocks of the documents are left";
  EXPECT_TRUE(slots_.empty()) << "the active-slot stack is balanced";
  EXPECT_EQ(slot_log_, (std::vector<uint32_t>{3, 4, 4, 4, 4, 4}));

  // The record and the screen script.
  const uint32_t record = Record("menu");
  ASSERT_NE(record, 0u);
  EXPECT_EQ(String(record), "menu");
  // The record keeps the name text from its start and the script pointer at +256.
  EXPECT_EQ(U32(record + 256), script);
  EXPECT_EQ(U32(script + 0x30), Hash("menu"));
  EXPECT_EQ(U8(script + 0x44), 1u);
  EXPECT_EQ(Call(guest::ScreenSetTable_FindScript, {Hash("common"), 0}), U32(Record("common") + 256));

  // One event and one plain event, filled in document order.
  EXPECT_EQ(U32(script + 0x04), 2u);
  EXPECT_EQ(U32(script + 0x08), 2u);
  const uint32_t open = U32(script);
  EXPECT_EQ(U32(open), 0x82029028u);
  EXPECT_EQ(U32(open + 4), Hash("open"));
  EXPECT_EQ(U32(open + 8), 1u);
  EXPECT_EQ(U32(open + 0x0C), 0x0C000000u) << "a script function: kind 3, place 0 in the handler list";
  EXPECT_EQ(U32(open + 0x10), 0x10000007u) << "a native: kind 4 and its index";
  EXPECT_EQ(U32(open + 0x14), kUnset) << "a name nothing answers to";
  EXPECT_EQ(Float(open + 0x18), 2.5f);
  EXPECT_EQ(U32(open + 0x1C), 1u) << "a negative bit attribute sets the event bit";
  // Event records lie back to back, 48 bytes each.
  const uint32_t tick = open + 48;
  EXPECT_EQ(U32(tick + 4), Hash("tick"));
  EXPECT_EQ(Float(tick + 0x18), 0.5f);
  // The element has no handler attributes, so all three of its references stay unset.
  for (uint32_t h : {0x0Cu, 0x10u, 0x14u}) EXPECT_EQ(U32(tick + h), kUnset);

  // Members: two values, the handler and the array, in order.
  const auto members = Members(script);
  ASSERT_EQ(members.size(), 4u);
  EXPECT_EQ(U32(script + 0x14), 4u) << "the member list is sized by the count of the document";
  EXPECT_EQ(U32(members[0] + 4), Hash("score"));
  EXPECT_EQ(U32(members[0] + 8), 2u);
  EXPECT_EQ(U32(members[1] + 4), Hash("score2"));
  EXPECT_EQ(U32(members[1] + 12), 0u) << "a value member starts at 0 whatever its text";
  // The handler member is read from index 3 and the array member from index 2, the reverse of
  // their order in kMenu.
  const uint32_t pick = members[3];
  EXPECT_EQ(U32(pick), 0x82028FF0u);
  EXPECT_EQ(U32(pick + 8), 3u);
  // Kind 3 with place 1: "menu.onPick" is the second script function resolved in this load, after
  // "menu.onOpen" at place 0.
  EXPECT_EQ(U32(pick + 0x0C), 0x0C000001u);
  EXPECT_EQ(U32(pick + 0x14), Hash("alpha"));
  EXPECT_EQ(Float(pick + 0x18), 1.5f) << "the second value's float form is kept as its bits";
  const uint32_t slots = members[2];
  EXPECT_EQ(U32(slots + 8), 4u);
  EXPECT_EQ(U32(slots + 0x0C), 0x10000009u);
  // The largest key is 2, so there are three values although only two items are written.
  EXPECT_EQ(U32(slots + 0x14), 3u) << "1 + the largest item index";
  const uint32_t values = U32(slots + 0x10);
  // Each item binds its target: item 2 first, then item 0.
  ASSERT_NE(U32(values + 8), 0u);
  EXPECT_EQ(U32(U32(values + 8) + 4), members[0]);
  ASSERT_NE(U32(values), 0u);
  EXPECT_EQ(U32(U32(values) + 4), pick);
  // No item has key 1, so the gap stays null, and readers of the array must expect that.
  EXPECT_EQ(U32(values + 4), 0u);
  // The lookup by name finds events as well as members.
  EXPECT_EQ(Member(script, "open"), open);
  EXPECT_EQ(Member(script, "tick"), tick);
  EXPECT_EQ(Member(script, "nothing"), 0u);

  // The plain event's key and value each make a binding of its table.
  EXPECT_EQ(U32(tick + 0x2C), 2u);
  const uint32_t table = U32(tick + 0x20);
  EXPECT_EQ(U32(table), Hash("k1"));
  EXPECT_EQ(U32(table + 12), Hash("value"));
  EXPECT_EQ(U32(U32(table + 8) + 4), members[0]);

  // The list binding.
  EXPECT_EQ(U32(script + 0x2C), 1u);
  // These entries are also 12 bytes but laid out differently from an event's: the binding pointer
  // is at +4 and the handler reference at +8.
  const uint32_t bindings = U32(script + 0x20);
  EXPECT_EQ(U32(bindings), Hash("menu.onPick"));
  const uint32_t lb = U32(bindings + 4);
  EXPECT_EQ(U32(bindings + 8), 0x0C000002u);
  EXPECT_EQ(U32(lb), 0x82024C30u);
  EXPECT_EQ(U32(lb + 4), members[0]);
  EXPECT_EQ(U32(lb + 0x10), 0x2u);
  EXPECT_EQ(U32(lb + 0x18), 2u);
  EXPECT_EQ(U32(U32(lb + 0x14)), Hash("a"));
  EXPECT_EQ(U32(U32(lb + 0x14) + 4), Hash("b"));

  // The handler list of the record, in resolution order.
  EXPECT_EQ(Words(record + 264), (std::vector<uint32_t>{0x04000003u, 0x04000004u, 0x04000004u}));

  // Every set reachable through the includes, once each in first-seen order.
  const uint32_t list = Call(guest::HashListTable_Get, {script});
  EXPECT_EQ(Words(list), (std::vector<uint32_t>{Hash("common"), Hash("base")}));
  EXPECT_EQ(Words(Call(guest::HashListTable_Get, {U32(Record("common") + 256)})),
            (std::vector<uint32_t>{Hash("base")}));
  EXPECT_EQ(Path(), "") << "each build cuts the two pieces of its load";
}

TEST_F(ScreenSetLoaderTest, AnIncludeAlreadyLoadedIsMergedAndNotLoadedAgain) {
  files_["ui/s/common.xml"] = kCommon;
  files_["ui/s/base.xml"] = kBase;
  files_["ui/s/other.xml"] = "<S><Include>base</Include><Include>common</Include></S>";
  ASSERT_NE(Load("common"), 0u);
  // Forgets the first load's files, so the next check covers only what the second load opens.
  opened_.clear();
  const uint32_t other = Load("other");
  EXPECT_EQ(opened_, (std::vector<std::string>{"ui/s/other.xml"}));
  // Base comes first because it is included first; merging common's own list afterwards does not
  // add base again.
  EXPECT_EQ(Words(Call(guest::HashListTable_Get, {other})), (std::vector<uint32_t>{Hash("base"), Hash("common")}));
}

TEST_F(ScreenSetLoaderTest, AnIncludeOfAMissingScreenSetIsListedAndMergesNothing) {
  files_["ui/s/menu.xml"] = "<S><Include>missing</Include><Include></Include><Include/></S>";
  const uint32_t script = Load("menu");
  ASSERT_NE(script, 0u);
  // The empty name is never registered, so each empty include tries its file again.
  EXPECT_EQ(opened_, (std::vector<std::string>{"ui/s/menu.xml", "ui/s/missing.xml", "ui/s/.xml", "ui/s/.xml"}));
  // A missing set is still listed by its hash, and the two empty includes share one entry.
  EXPECT_EQ(Words(Call(guest::HashListTable_Get, {script})), (std::vector<uint32_t>{Hash("missing"), Hash("")}));
  EXPECT_EQ(Record("missing"), 0u);
  EXPECT_TRUE(Live().empty());
}

TEST_F(ScreenSetLoaderTest, AFileThatCannotBeReadOrParsedGivesNoScreenScript) {
  EXPECT_EQ(Load("absent"), 0u);
  // Here the load's pieces are still in the path, whereas a completed build cuts them.
  EXPECT_EQ(Path(), "/sets/absent");
  // The closing tag lacks its final bracket, so the file is read but does not parse.
  files_["ui/s/broken.xml"] = "<S><Value name='a'></S";
  EXPECT_EQ(Load("broken"), 0u);
  EXPECT_EQ(Record("broken"), 0u);
  EXPECT_TRUE(Live().empty());
  EXPECT_TRUE(slots_.empty());
  EXPECT_EQ(Call(guest::ScreenSet_LoadFile, {0, 1, 1}), 0u);
}

TEST_F(ScreenSetLoaderTest, UnknownElementsAreIgnored) {
  files_["ui/s/menu.xml"] =
      "<S><Widget name='w' to='x'><Item key='1'/></Widget><Value name='v'/><Gadget>text</Gadget></S>";
  const uint32_t script = Load("menu");
  ASSERT_NE(script, 0u);
  ASSERT_EQ(Members(script).size(), 1u);
  EXPECT_EQ(U32(Members(script)[0] + 4), Hash("v"));
  // Neither the unknown elements nor the item nested in one of them adds to the events, the
  // bindings or the members.
  EXPECT_EQ(U32(script + 0x04), 0u);
  EXPECT_EQ(U32(script + 0x2C), 0u);
  EXPECT_EQ(Member(script, "w"), 0u);
}

TEST_F(ScreenSetLoaderTest, MissingAttributesTakeTheirDefaults) {
  files_["ui/s/menu.xml"] = R"(<S><Event/><Value/><Handler name="h"/><Array/><List/></S>)";
  const uint32_t script = Load("menu");
  ASSERT_NE(script, 0u);
  // An event without a name keeps its record unfilled but counted.
  EXPECT_EQ(U32(script + 0x08), 1u);
  EXPECT_EQ(U32(U32(script) + 4), 0u);
  // A value member without a name hashes to 0 and is made all the same, so an array member without a name
  // finds a member of its name and is not made; the handler member's handler and values are unset.
  const auto members = Members(script);
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(U32(members[0] + 4), 0u);
  EXPECT_EQ(U32(members[0] + 8), 2u);
  EXPECT_EQ(U32(members[1] + 0x0C), kUnset);
  EXPECT_EQ(U32(members[1] + 0x14), 0u);
  EXPECT_EQ(U32(members[1] + 0x18), 0u);
  // A list binding without target or key: an unset reference under hash 0, whose target is the member of
  // hash 0.
  EXPECT_EQ(U32(script + 0x2C), 1u);
  EXPECT_EQ(U32(U32(script + 0x20)), 0u);
  EXPECT_EQ(U32(U32(script + 0x20) + 8), kUnset);
  EXPECT_EQ(U32(U32(U32(script + 0x20) + 4) + 4), members[0]);
  EXPECT_EQ(U32(U32(U32(script + 0x20) + 4) + 0x14), 0u) << "an empty word list copies nothing";
}

TEST_F(ScreenSetLoaderTest, BadNumbersReadAsTheirDefaults) {
  files_["ui/s/menu.xml"] = R"(<S>
    <Event name="e" value="fast" bit="zero"/>
    <Event name="f"/>
    <Handler name="h" aint="many" bfloat="lots"/>
    <Array name="a"><Item key="none" to="h"/><Item key="99" to="h"/></Array>
  </S>)";
  const uint32_t script = Load("menu");
  ASSERT_NE(script, 0u);
  EXPECT_EQ(Float(U32(script) + 0x18), 0.0f) << "a value that is no number reads as the parse default";
  EXPECT_EQ(U32(U32(script) + 0x1C), 0u);
  // The second event is 48 bytes on. A missing value gives -1, while an unreadable one gives 0, so
  // the two cases can be told apart.
  EXPECT_EQ(Float(U32(script) + 48 + 0x18), -1.0f) << "no value at all reads as the event default";
  const uint32_t h = Member(script, "h");
  EXPECT_EQ(U32(h + 0x14), 0u);
  EXPECT_EQ(U32(h + 0x18), 0u);
  // Index 99 is kept within the values the setter can index; an index that is no number reads as 0.
  const uint32_t a = Member(script, "a");
  // Key 99 would ask for 100 values, but the size stops at 32, and the item is placed at index 31.
  EXPECT_EQ(U32(a + 0x14), 32u);
  const uint32_t values = U32(a + 0x10);
  EXPECT_EQ(U32(U32(values + 4 * 31) + 4), h) << "99 lands on the last value";
  EXPECT_EQ(U32(U32(values) + 4), h);
  // Only the two ends were written; a clamped or defaulted index must not touch the values
  // between.
  for (uint32_t i = 1; i < 31; ++i) EXPECT_EQ(U32(values + 4 * i), 0u) << i;
}

TEST_F(ScreenSetLoaderTest, ANameTooLongForThePathIsRefused) {
  // The path adds 5 characters before the name and 4 after it: 1015 + 9 = 1024 is refused, while
  // 1014 + 9 = 1023 is accepted.
  const std::string name(1015, 'n');
  files_["ui/s/" + name + ".xml"] = "<S/>";
  EXPECT_EQ(Load(name), 0u);
  EXPECT_TRUE(opened_.empty());
  const std::string fits(1014, 'n');
  files_["ui/s/" + fits + ".xml"] = "<S/>";
  EXPECT_NE(Load(fits), 0u);
  EXPECT_EQ(opened_.back().size(), 1023u);
}

TEST_F(ScreenSetLoaderTest, AScreenSetIncludingItselfIsLoadedOnce) {
  files_["ui/s/a.xml"] = "<S><Include>b</Include></S>";
  files_["ui/s/b.xml"] = "<S><Include>a</Include></S>";
  const uint32_t a = Load("a");
  EXPECT_EQ(opened_, (std::vector<std::string>{"ui/s/a.xml", "ui/s/b.xml"}));
  // The loop ends because a is already registered when b includes it, yet a still appears in its
  // own include list through b.
  EXPECT_EQ(Words(Call(guest::HashListTable_Get, {a})), (std::vector<uint32_t>{Hash("b"), Hash("a")}));
}

TEST_F(ScreenSetLoaderTest, ScenesOfALoadedScreenSetGetTheirHandlerRequests) {
  files_["ui/s/menu.xml"] = kMenu;
  files_["ui/s/common.xml"] = kCommon;
  files_["ui/s/base.xml"] = kBase;
  const uint32_t script = Load("menu");
  Stub(addr::ScriptService_FindScript, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Stub(addr::ScriptContext_Clear);
  Stub(addr::ScriptService_CreateInstance);
  Stub(addr::UIScene_RegisterScreenSet,
       [](vela::PPCContext& c, uint8_t* b) { EXPECT_EQ(vela::Load32(b, c.r3.u32), 0u) << "read cleared"; });
  // Stands in for the request service: it takes the range of words between the pointers at +8 and
  // +12 and returns a block that starts with their count.
  Stub(addr::HandlerList_Request, [this](vela::PPCContext& c, uint8_t* b) {
    const uint32_t first = vela::Load32(b, c.r3.u32 + 8), last = vela::Load32(b, c.r3.u32 + 12);
    const uint32_t n = (last - first) / 4;
    const uint32_t block = 0x5F000000u;
    PutU32(block, n);
    // Adding 0x100 tells a returned request from the handler word it came from: 0x04000003 becomes
    // 0x04000103.
    for (uint32_t i = 0; i < n; ++i) PutU32(block + 4 + 4 * i, 0x100 + vela::Load32(b, first + 4 * i));
    c.r3.u64 = block;
  });
  // A marker that must turn up in the global word at 0x84817E68 once the scene's handlers are
  // bound.
  PutU32(script + 0x0C, 0x4444);
  const uint32_t one = Call(guest::UIScene_Create, {Hash("menu"), 0x1234, 0});
  const uint32_t two = Call(guest::UIScene_Create, {Hash("menu"), 0, 255});
  ASSERT_NE(one, 0u);
  ASSERT_NE(two, 0u);
  EXPECT_EQ(U32(one), script);
  EXPECT_EQ(U32(two), script);
  EXPECT_EQ(U32(one + 0x10), 0x1234u);
  for (uint32_t w : {0x04u, 0x08u, 0x0Cu}) EXPECT_EQ(U32(one + w), 0xFFFFFFFFu);
  // The heap's fill pattern is still there, so creation leaves this word uninitialised.
  EXPECT_EQ(U32(one + 0x50), 0xCDCDCDCDu) << "not written";
  EXPECT_EQ(U32(one + 0x54), 0u);
  EXPECT_NE(U32(one + 0x58), 0u);
  // Two scenes share one screen script, but each has its own context block.
  EXPECT_NE(U32(one + 0x58), U32(two + 0x58));
  EXPECT_EQ(CallsTo(addr::ScriptService_CreateInstance)[0].r4(), U32(one + 0x58));
  Call(guest::UIScene_BindHandlers, {one, 5, 6});
  EXPECT_EQ(U32(0x84817E68u), 0x4444u);
  const uint32_t requests = U32(one + 0x54);
  EXPECT_EQ(U32(requests), 3u);
  EXPECT_EQ(U32(requests + 4), 0x04000103u);
  EXPECT_EQ(CallsTo(addr::HandlerList_Request)[0].r4(), 5u);
  // An unknown set, or a set without a screen script, makes no scene.
  EXPECT_EQ(Call(guest::UIScene_Create, {Hash("nothing"), 0, 0}), 0u);
  PutU32(Record("menu") + 256, 0);
  // The heap mark must not move, so a set without a script is turned down before anything is
  // allocated.
  const uint32_t heap = heap_;
  EXPECT_EQ(Call(guest::UIScene_Create, {Hash("menu"), 0, 0}), 0u);
  EXPECT_EQ(heap_, heap);
  // Has no result to check; a null scene must simply be tolerated.
  Call(guest::UIScene_BindHandlers, {0, 5, 6});
}

}  // namespace
