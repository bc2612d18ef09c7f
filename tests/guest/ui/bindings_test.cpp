// An element's event bindings: handlers bound by name, script bindings (handler names and inline code)
// and animation bindings, with the replacement of older bindings of the same event.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/bindings/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/guest/ui/xml_tree_test_support.h"
#include "tests/support/guest_fixture.h"

namespace bindings_test {

using pugil::testing::GuestTest;
using xml_tree_test::NameHash;
namespace addr = guest::addr;

constexpr uint32_t kElement = 0x40010000u, kRecords = 0x40020000u, kHandlerSlot = 0x40030000u;
// Offsets in the element: the heads of its handler and animation lists, and the name hash used in
// log lines and in the names of compiled code.
constexpr uint32_t kHandlers = 0x60, kAnims = 0x64, kNameHashWord = 0x10;
constexpr uint32_t kCounter = 0x8481ABE8u;
constexpr uint32_t kEventTag = 0xCCFAC817u, kScriptTag = 0xEC7940BCu, kAnimTag = 0x513E89EFu;
// Three distinct results, so a stored handler word shows whether it came from a successful
// look-up, a failed one or the compiler.
constexpr uint32_t kFound = 0x04000000u, kNotFound = 0x0003FFFFu, kCompiled = 0x08000077u;

// Gives the bindings a real node tree to read and a simple allocator. The stubs encode their input
// in their results, so the tests can trace each stored word back to its source.
class BindingsTest : public ui_test::WithCalls<xml_tree_test::WithXmlTree<GuestTest>> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_bindings);
    InstallXmlTree(addr::XmlNode_FirstChildElement, addr::XmlNode_NextSiblingElement, 0, addr::HashName);
    Stub(addr::DebugLogPrintA);
    Stub(addr::Mem_FreeTagged);
    // Hands out records 0x20 bytes apart, so the nth allocation, counted from zero, lies at
    // kRecords + 0x20 * n. Freed records are not reused, which keeps these addresses valid as
    // identities.
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t* m) {
      if (refuse_alloc_) {
        c.r3.u64 = 0;
        return;
      }
      const uint32_t at = kRecords + 0x20 * allocated_++;
      // The filler exposes any field the binding code leaves unwritten. A zero in a record was
      // therefore stored on purpose.
      for (uint32_t i = 0; i < 0x20; i += 4) vela::Store32(m, at + i, 0xDDDDDDDDu);
      c.r3.u64 = at;
    });
    // The formatting copies the name; the table knows the names beginning with "on".
    Stub(addr::FormatValueIfSet, [this](vela::PPCContext& c, uint8_t*) { PutString(c.r3.u32, String(c.r4.u32)); });
    Stub(addr::NamedEntryTable_Find, [this](vela::PPCContext& c, uint8_t*) {
      const std::string n = String(c.r3.u32);
      looked_up_.push_back(n);
      // The result carries the length of the name: "onFocus" gives kFound + 7. Two names of equal
      // length cannot be told apart this way.
      c.r3.u64 = n.rfind("on", 0) == 0 ? kFound + uint32_t(n.size()) : kNotFound;
    });
    Stub(addr::FormatIntTemp, [this](vela::PPCContext& c, uint8_t*) {
      // Four buffers are used in turn, because one log line needs two formatted numbers at once
      // and a single buffer would overwrite the first.
      const uint32_t at = 0x40040000u + 0x20 * (formatted_++ % 4);
      PutString(at, std::to_string(c.r3.u32));
      c.r3.u64 = at;
    });
    // Ignores the format in r4 and joins the text and the number itself, so "1234" and 41 give
    // "1234_41".
    Stub(addr::FormatString, [this](vela::PPCContext& c, uint8_t*) {
      PutString(c.r3.u32, String(c.r5.u32) + "_" + std::to_string(c.r6.u32));
    });
    // Returns the address of a slot that holds the handler. The binding must store the word in the
    // slot, not the address.
    Stub(addr::ScriptObject_Construct, [this](vela::PPCContext& c, uint8_t*) {
      PutU32(kHandlerSlot, kCompiled);
      c.r3.u64 = kHandlerSlot;
    });
    PutU32(kElement + kNameHashWord, 1234);
  }
  // A binding node with its children in the order given: (hash, text or nullptr).
  uint32_t Binding(const std::vector<std::pair<uint32_t, const char*>>& children) {
    const uint32_t node = Node("binding");
    for (const auto& [hash, text] : children) HashedTag(node, hash, text);
    return node;
  }
  // Returns the list from the head on, without the link in word 0, so words = 4 gives three values
  // per record. The limit of 16 ends the walk if a broken link makes a loop.
  std::vector<std::vector<uint32_t>> List(uint32_t head, uint32_t words) const {
    std::vector<std::vector<uint32_t>> out;
    for (uint32_t r = U32(kElement + head); r != 0 && out.size() < 16; r = U32(r)) {
      std::vector<uint32_t> w;
      for (uint32_t i = 1; i < words; ++i) w.push_back(U32(r + 4 * i));
      out.push_back(w);
    }
    return out;
  }
  bool refuse_alloc_ = false;
  uint32_t allocated_ = 0, formatted_ = 0;
  std::vector<std::string> looked_up_;
};

// Binding by name does not replace anything: two handlers of the same event both stay, the newer
// one first. Both names have seven letters, so the entries look alike and the head address proves
// the order.
TEST_F(BindingsTest, AHandlerNameThatResolvesIsPushedAtTheHead) {
  const auto before = Snapshot();
  Call(guest::UIElement_BindHandlerByName, {kElement, Text("onFocus"), 0x29F050CCu});
  Call(guest::UIElement_BindHandlerByName, {kElement, Text("onAgain"), 0x29F050CCu});
  const auto list = List(kHandlers, 4);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], (std::vector<uint32_t>{0x29F050CCu, kFound + 7, 0}));
  EXPECT_EQ(list[1], (std::vector<uint32_t>{0x29F050CCu, kFound + 7, 0}));
  EXPECT_EQ(U32(kElement + kHandlers), kRecords + 0x20);
  const auto alloc = CallsTo(addr::Mem_AllocTagged);
  // A handler record is 16 bytes: link, event hash, handler and a zero word.
  EXPECT_EQ(alloc[0].r3(), 16u);
  EXPECT_EQ(alloc[0].r4(), 0x82025E30u);
  EXPECT_EQ(alloc[0].r5(), 0x820260E8u);
  EXPECT_EQ(alloc[0].r6(), 5689u);
  EXPECT_TRUE(CallsTo(addr::DebugLogPrintA).empty());
  // Compares guest memory with the snapshot. Within the element just the list head may change, and
  // the two records account for the 0x40 bytes.
  EXPECT_TRUE(before.ChangesOutside({{kElement + kHandlers, 4}, {kRecords, 0x40}, {0x6FE00000u, 0x100000u},
                                     {0x40700000u, 0x100}}).empty());
}

// Both ways to fail leave the list empty and log nothing. An unknown name is noticed before memory
// is requested, so no record has to be given back.
TEST_F(BindingsTest, AHandlerNameThatDoesNotResolveBindsNothingQuietly) {
  Call(guest::UIElement_BindHandlerByName, {kElement, Text("missing"), 0x29F050CCu});
  EXPECT_EQ(U32(kElement + kHandlers), 0u);
  EXPECT_TRUE(CallsTo(addr::Mem_AllocTagged).empty());
  // Now the name resolves but the allocation fails. This path is silent too, unlike the script and
  // animation bindings, which log a line.
  refuse_alloc_ = true;
  Call(guest::UIElement_BindHandlerByName, {kElement, Text("onFocus"), 0x29F050CCu});
  EXPECT_EQ(U32(kElement + kHandlers), 0u);
  EXPECT_TRUE(CallsTo(addr::DebugLogPrintA).empty());
}

// The name has 302 characters. It is not formatted at all, and the look-up still runs but with an
// empty name, which finds nothing.
TEST_F(BindingsTest, AHandlerNameTooLongForTheBufferNamesNoHandler) {
  Call(guest::UIElement_BindHandlerByName, {kElement, Text("on" + std::string(300, 'x')), 1});
  EXPECT_EQ(U32(kElement + kHandlers), 0u);
  EXPECT_TRUE(CallsTo(addr::FormatValueIfSet).empty());
  ASSERT_EQ(looked_up_.size(), 1u);
  EXPECT_EQ(looked_up_[0], "");
}

// The children are recognised by their tags and not by position, so both orders must give the same
// record.
TEST_F(BindingsTest, AScriptBindingWithAHandlerNameInEitherOrder) {
  for (const bool script_first : {false, true}) {
    // Empties the list so that the second pass starts fresh and does not go through the
    // replacement of an older binding.
    PutU32(kElement + kHandlers, 0);
    std::vector<std::pair<uint32_t, const char*>> children = {{kEventTag, "select"}, {kScriptTag, "onSelect"}};
    if (script_first) std::swap(children[0], children[1]);
    Call(guest::UIElement_ReadScriptBinding, {kElement, Binding(children)});
    const auto list = List(kHandlers, 4);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], (std::vector<uint32_t>{NameHash("select"), kFound + 8, 0})) << script_first;
  }
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r5(), 0x82025E4Cu);
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r6(), 5732u);
  // A plain name is looked up and must not reach the compiler.
  EXPECT_TRUE(CallsTo(addr::ScriptObject_Construct).empty());
}

// Text such as "x = 1;" is compiled, not looked up. The name joins the element's hash and a
// running counter, which keeps several pieces of code on one element apart.
TEST_F(BindingsTest, InlineCodeIsCompiledUnderANameFromTheElementAndTheCounter) {
  PutU32(kCounter, 41);
  const uint32_t node = Binding({{kEventTag, "select"}, {kScriptTag, "x = 1;"}});
  Call(guest::UIElement_ReadScriptBinding, {kElement, node});
  // The counter is used first and raised afterwards: the name contains 41, and 42 is left for the
  // next binding.
  EXPECT_EQ(U32(kCounter), 42u);
  const auto fmt = CallsTo(addr::FormatString);
  ASSERT_EQ(fmt.size(), 1u);
  EXPECT_EQ(fmt[0].r4(), 0x82025E00u);
  EXPECT_EQ(String(fmt[0].r5()), "1234");
  EXPECT_EQ(fmt[0].r6(), 41u);
  const auto compile = CallsTo(addr::ScriptObject_Construct);
  ASSERT_EQ(compile.size(), 1u);
  EXPECT_EQ(compile[0].r4(), 0x84818240u);
  EXPECT_EQ(String(compile[0].r5()), "1234_41");
  EXPECT_EQ(String(compile[0].r6()), "x = 1;");
  EXPECT_EQ(List(kHandlers, 4)[0], (std::vector<uint32_t>{NameHash("select"), kCompiled, 0}));
  // The two routes exclude each other: inline code does not touch the handler table.
  EXPECT_TRUE(CallsTo(addr::NamedEntryTable_Find).empty());
  // A second inline binding takes the next number.
  Call(guest::UIElement_ReadScriptBinding, {kElement, Binding({{kEventTag, "other"}, {kScriptTag, ";"}})});
  EXPECT_EQ(U32(kCounter), 43u);
  EXPECT_EQ(CallsTo(addr::FormatString)[1].r6(), 42u);
}

// Unlike binding by name, a script binding removes older records of its event. The record of the
// other event must survive and stay linked behind the new one.
TEST_F(BindingsTest, AScriptBindingReplacesOlderOnesOfItsEvent) {
  Call(guest::UIElement_BindHandlerByName, {kElement, Text("onKeep"), NameHash("other")});
  Call(guest::UIElement_BindHandlerByName, {kElement, Text("onOld"), NameHash("select")});
  Call(guest::UIElement_ReadScriptBinding, {kElement, Binding({{kEventTag, "select"}, {kScriptTag, "onNew"}})});
  const auto list = List(kHandlers, 4);
  ASSERT_EQ(list.size(), 2u);
  // The five letters of "onNew" identify the new handler at the head.
  EXPECT_EQ(list[0][1], kFound + 5);
  EXPECT_EQ(list[1][0], NameHash("other"));
  const auto logs = CallsTo(addr::DebugLogPrintA);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].r3(), 0x82025DC0u);
  // The log names the event hash first and then the element's hash, both as decimal text.
  EXPECT_EQ(String(logs[0].r4()), std::to_string(NameHash("select")));
  EXPECT_EQ(String(logs[0].r5()), "1234");
  ASSERT_EQ(CallsTo(addr::Mem_FreeTagged).size(), 1u);
  // The second allocation, made for "onOld", is the one freed.
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged)[0].r3(), kRecords + 0x20);
}

// The older records of the event stand at the head and at the tail, with another event between
// them. Removing them needs a change to the element's head word as well as to a link inside the
// list, and the search must go on after its first match.
TEST_F(BindingsTest, TheHeadRecordOfTheEventIsUnlinkedToo) {
  Call(guest::UIElement_BindHandlerByName, {kElement, Text("onOld"), NameHash("select")});
  Call(guest::UIElement_BindHandlerByName, {kElement, Text("onKeep"), NameHash("other")});
  Call(guest::UIElement_BindHandlerByName, {kElement, Text("onOld2"), NameHash("select")});
  Call(guest::UIElement_ReadScriptBinding, {kElement, Binding({{kEventTag, "select"}, {kScriptTag, "onNew"}})});
  const auto list = List(kHandlers, 4);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0][0], NameHash("select"));
  EXPECT_EQ(list[1][0], NameHash("other"));
  // One free and one log line for each record removed.
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged).size(), 2u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 2u);
}

// An event child without text does not count as taken, so the next one, "first", supplies the
// event. Once both parts are known the reading stops, and the later pair has no effect.
TEST_F(BindingsTest, ChildrenAfterBothAreTakenAreNotLookedAt) {
  Call(guest::UIElement_ReadScriptBinding,
       {kElement, Binding({{kEventTag, nullptr}, {kEventTag, "first"}, {kScriptTag, "onA"}, {kEventTag, "late"},
                           {kScriptTag, "onLate"}})});
  EXPECT_EQ(List(kHandlers, 4)[0], (std::vector<uint32_t>{NameHash("first"), kFound + 3, 0}));
  // The list of look-ups proves that "onLate" was not even resolved.
  EXPECT_EQ(looked_up_, (std::vector<std::string>{"onA"}));
}

// Here a failed look-up still makes a record, which holds the not-found value as its handler.
// Binding by name drops such a handler instead, so code that walks the list can meet this value.
TEST_F(BindingsTest, AnUnresolvedScriptNameIsStoredAsItComesBack) {
  Call(guest::UIElement_ReadScriptBinding, {kElement, Binding({{kEventTag, "select"}, {kScriptTag, "missing"}})});
  EXPECT_EQ(List(kHandlers, 4)[0][1], kNotFound);
}

// A binding that lacks one part is still added. Fresh records are filled with 0xDD, so the zero
// comes from the binding code itself.
TEST_F(BindingsTest, AMissingChildLeavesItsWordZero) {
  Call(guest::UIElement_ReadScriptBinding, {kElement, Binding({{kScriptTag, "onA"}})});
  EXPECT_EQ(List(kHandlers, 4)[0], (std::vector<uint32_t>{0, kFound + 3, 0}));
  Call(guest::UIElement_ReadAnimEventBinding, {kElement, Binding({{kEventTag, "e"}})});
  EXPECT_EQ(List(kAnims, 3)[0], (std::vector<uint32_t>{NameHash("e"), 0}));
}

// Both readers give up when no record can be had, each with one log line, and leave their list
// heads at zero.
TEST_F(BindingsTest, AFailedAllocationChangesNothing) {
  refuse_alloc_ = true;
  const auto before = Snapshot();
  Call(guest::UIElement_ReadScriptBinding, {kElement, Binding({{kEventTag, "select"}, {kScriptTag, "onA"}})});
  Call(guest::UIElement_ReadAnimEventBinding, {kElement, Binding({{kEventTag, "select"}, {kAnimTag, "fade"}})});
  const auto logs = CallsTo(addr::DebugLogPrintA);
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[0].r3(), 0x82025E08u);
  EXPECT_EQ(logs[1].r3(), 0x82025E08u);
  EXPECT_EQ(U32(kElement + kHandlers), 0u);
  EXPECT_EQ(U32(kElement + kAnims), 0u);
  // The binding nodes are built after the snapshot, so the memory they take has to be among the
  // ranges left out of the comparison.
  EXPECT_TRUE(before.ChangesOutside({{0x40600000u, 0x200000u}, {0x6FE00000u, 0x100000u}}).empty());
}

// Animation bindings follow the same replacement rule on their own list. "shrink" takes the place
// of "grow" for focus, while the binding of the other event stays behind it.
TEST_F(BindingsTest, AnimationBindingsReplaceOlderOnesOfTheirEvent) {
  Call(guest::UIElement_ReadAnimEventBinding, {kElement, Binding({{kEventTag, "focus"}, {kAnimTag, "grow"}})});
  Call(guest::UIElement_ReadAnimEventBinding, {kElement, Binding({{kAnimTag, "spin"}, {kEventTag, "other"}})});
  Call(guest::UIElement_ReadAnimEventBinding, {kElement, Binding({{kAnimTag, "shrink"}, {kEventTag, "focus"}})});
  const auto list = List(kAnims, 3);
  ASSERT_EQ(list.size(), 2u);
  // The animation is stored as the hash of its name and is not looked up, so a name is accepted
  // whether or not such an animation exists.
  EXPECT_EQ(list[0], (std::vector<uint32_t>{NameHash("focus"), NameHash("shrink")}));
  EXPECT_EQ(list[1], (std::vector<uint32_t>{NameHash("other"), NameHash("spin")}));
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
  // The first allocation belonged to "grow", the replaced binding.
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged)[0].r3(), kRecords);
  const auto alloc = CallsTo(addr::Mem_AllocTagged);
  // An animation record is 12 bytes: link, event hash and animation hash. It has no fourth word
  // like the one in a handler record.
  EXPECT_EQ(alloc[0].r3(), 12u);
  EXPECT_EQ(alloc[0].r5(), 0x82025E7Cu);
  EXPECT_EQ(alloc[0].r6(), 5850u);
  // The script list is not touched.
  EXPECT_EQ(U32(kElement + kHandlers), 0u);
}

}  // namespace bindings_test
