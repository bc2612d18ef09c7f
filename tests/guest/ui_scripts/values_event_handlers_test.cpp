// Event handler tables and listeners on synthetic memory: the first entry of an event, the sender filters
// (target test, admitting and excluding lists), listeners that run their handlers, the state list's pending
// entry, the base element's delete and the value roll's reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/ui_scripts/values/event_handlers.h"
#include "guest/ui_scripts/values/routines.h"
#include "tests/support/guest_fixture.h"

namespace values_event_handlers_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;
namespace eh = guest::event_handlers;

// Exercises the lookup from an event to its handler or listener, the sender filter a listener
// applies, and the calls it makes on an object, then the state list and the value roll. Most
// helpers are called directly on guest memory; those that call guest routines also take a Caller.
// The tables are built by Listener and Entries, and listeners have to exist first, since an entry
// holds a listener's address.
constexpr uint32_t kOwner = 0x40000000u, kEntries = 0x40001000u, kListeners = 0x40002000u, kTarget = 0x40003000u,
                   kSenders = 0x40004000u, kObject = 0x40005000u, kList = 0x40006000u;
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u;

class EventHandlersTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_values);
    PutFloat(kZero, 0.0f);
    PutFloat(kOne, 1.0f);
  }
  // Listener records are 0x40 bytes apart: target at 4, flags at 16, sender list at 20 and its
  // length at 24. Flag bit 0 makes the list admit instead of exclude, and bit 1 turns the target
  // test off. An empty list still gets an address, but its length of 0 means it is not filled.
  uint32_t Listener(uint32_t i, uint32_t flags, uint32_t target, const std::vector<uint32_t>& senders) {
    const uint32_t l = kListeners + 0x40 * i;
    const uint32_t list = kSenders + 0x40 * i;
    if (!senders.empty()) PutWords(list, senders);
    PutWords(l + 4, {target});
    PutWords(l + 16, {flags, list, uint32_t(senders.size())});
    return l;
  }
  // The owner holds the table address at 32 and the entry count at 44. An entry is three words:
  // event, listener, handler.
  void Entries(const std::vector<std::vector<uint32_t>>& entries) {
    PutU32(kOwner + 32, kEntries);
    PutU32(kOwner + 44, uint32_t(entries.size()));
    for (uint32_t i = 0; i < entries.size(); ++i) PutWords(kEntries + 12 * i, entries[i]);
  }
};

TEST_F(EventHandlersTest, TheSenderFiltersAdmitOrExclude) {
  // The target test compares the sender with the word at offset 4 of the target, so sender 0x77
  // counts as this target's own.
  PutU32(kTarget + 4, 0x77);
  const struct {
    uint32_t flags, target;
    std::vector<uint32_t> senders;
    uint32_t sender, rejects;
  } cases[] = {
      {0, 0, {}, 5, 0},         // excluding nothing: every sender
      {1, 0, {}, 5, 1},         // admitting nothing: none
      {0, 0, {4, 5}, 5, 1},     // excluded
      {0, 0, {4, 6}, 5, 0},
      {1, 0, {4, 5}, 5, 0},     // admitted
      {1, 0, {4, 6}, 5, 1},
      {1, kTarget, {0x77}, 0x77, 1},  // its own target is ignored whatever the list says
      {3, kTarget, {0x77}, 0x77, 0},  // unless the target test is off
  };
  uint32_t i = 0;
  for (const auto& c : cases) {
    // The index is advanced here, so a failure message numbers the cases from 1.
    const uint32_t l = Listener(i++, c.flags, c.target, c.senders);
    EXPECT_EQ(eh::EventListener_Rejects(base(), l, c.sender), c.rejects) << i;
  }
}

// The handler lookup ignores senders: event 3 answers 0x31 although that entry's listener rejects
// everyone. The listener lookup applies the filter, skips that entry and reaches the admitting
// one. An unknown event or an empty table gives 0.
TEST_F(EventHandlersTest, TheFirstEntryOfAnEventAnswers) {
  const uint32_t rejecting = Listener(0, 1, 0, {}), admitting = Listener(1, 0, 0, {});
  Entries({{9, 0, 0x99}, {3, rejecting, 0x31}, {3, admitting, 0x32}});
  EXPECT_EQ(eh::EventHandlerTable_FindHandler(base(), kOwner, 3), 0x31u);
  EXPECT_EQ(eh::EventHandlerTable_FindHandler(base(), kOwner, 4), 0u);
  EXPECT_EQ(eh::EventHandlerTable_FindListener(base(), kOwner, 3, 5), admitting);
  EXPECT_EQ(eh::EventHandlerTable_FindListener(base(), kOwner, 9, 5), 0u);  // an entry without a listener
  Entries({});
  EXPECT_EQ(eh::EventHandlerTable_FindHandler(base(), kOwner, 3), 0u);
}

// The first call uses the handler reference at offset 12 and keeps its result, 0x55, at offset 28
// of the listener. The second uses the reference at offset 20 through a different routine.
TEST_F(EventHandlersTest, ListenersRunTheirHandlersOnTheObject) {
  Stub(addr::HandlerRef_InvokeOnObject, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x55; });
  Stub(addr::HandlerRef_CallOnObject);
  const uint32_t l = Listener(0, 0, 0, {});
  guest::Caller call(ctx(), base(), addr::HandlerRef_Fire);
  eh::EventListener_Invoke(call, base(), l, kObject);
  EXPECT_EQ(U32(l + 28), 0x55u);
  EXPECT_EQ(CallsTo(addr::HandlerRef_InvokeOnObject)[0].r3(), l + 12);
  EXPECT_EQ(CallsTo(addr::HandlerRef_InvokeOnObject)[0].r4(), kObject);
  eh::EventListener_InvokeSecond(call, l, kObject);
  EXPECT_EQ(CallsTo(addr::HandlerRef_CallOnObject)[0].r3(), l + 20);
}

// The list keeps its array at 16, count at 20, pending index at 28 and current index at 32. Taking
// the pending entry makes it current and sets pending back to -1, so it is consumed once.
TEST_F(EventHandlersTest, ThePendingEntryOrTheFirstOneBecomesCurrent) {
  PutWords(kObject, {0xA, 0, 0xC});
  PutWords(kList + 16, {kObject, 3});
  PutU32(kList + 28, 5);  // past the count: index 0
  EXPECT_EQ(eh::StateList_TakePending(base(), kList), 0xAu);
  EXPECT_EQ(U32(kList + 32), 0u);
  EXPECT_EQ(int32_t(U32(kList + 28)), -1);
  // Index 1 is in range but its entry is null, so the returned value 0xA comes from index 0 while
  // the current index still becomes 1; the two can disagree.
  PutU32(kList + 28, 1);  // a null entry: the first non-null one, the pending index recorded
  EXPECT_EQ(eh::StateList_TakePending(base(), kList), 0xAu);
  EXPECT_EQ(U32(kList + 32), 1u);
  PutU32(kList + 20, 0);
  PutU32(kList + 28, 2);
  EXPECT_EQ(eh::StateList_TakePending(base(), kList), 0u);
  EXPECT_EQ(U32(kList + 28), 2u);  // an empty list changes nothing
}

// Deleting writes the base table address into the object's first word and frees the memory only
// when the last argument is 1; the object's address is returned in the case with 0.
TEST_F(EventHandlersTest, TheBaseDeleteAndTheRollReset) {
  Stub(addr::Mem_DeleteObject);
  guest::Caller call(ctx(), base(), addr::HandlerRef_Fire);
  EXPECT_EQ(eh::ScreenSetElement_DeleteBase(call, base(), kObject, 0), kObject);
  EXPECT_EQ(U32(kObject), 0x82028EB8u);
  EXPECT_TRUE(CallsTo(addr::Mem_DeleteObject).empty());
  eh::ScreenSetElement_DeleteBase(call, base(), kObject, 1);
  EXPECT_EQ(CallsTo(addr::Mem_DeleteObject)[0].r3(), kObject);
  PutU32(kObject + 112, 0x5);
  for (uint32_t w = 512; w < 548; w += 4) PutU32(kObject + w, 0xEEEEEEEEu);
  eh::UIText_ResetValueRoll(base(), kObject);
  EXPECT_EQ(U32(kObject + 112), 0x20005u);
  // 0x3F800000 is the bit pattern of 1.0f, the value SetUp placed at kOne. It is expected at
  // offsets 520, 528 and 544, and the remaining words are zero.
  const uint32_t expected[] = {0, 0, 0x3F800000u, 0, 0x3F800000u, 0, 0, 0, 0x3F800000u};
  for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(U32(kObject + 512 + 4 * i), expected[i]) << i;
  eh::UIText_SetValueRollMessage(base(), kObject, 0x1234u);
  EXPECT_EQ(U32(kObject + 516), 0x1234u);
}

}  // namespace values_event_handlers_test

namespace values_event_handlers_test {

// Property text is reached through the element: the child at 24, then the text address at 32 and
// its length at 36 in that child. A property hash picks the roll field to write, and the text is
// turned into a curve kind, name hash, float or integer to match.
TEST_F(EventHandlersTest, RollPropertiesComeFromTheElementsText) {
  constexpr uint32_t kElement = 0x40007000u, kChild = 0x40007100u, kText = 0x40007200u, kEmpty = 0x8200354Bu;
  PutString(kEmpty, "");
  PutString(0x82003504u, "%d");
  PutString(0x820232C8u, "%x");
  PutString(0x8201F1E0u, "%f");
  Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = String(c.r3.u32) == "easein" ? 0x2C12D76Eu : 0x99u; });
  guest::Caller call(ctx(), base(), addr::HandlerRef_Fire);
  // A null value clears the child pointer, which is how an element without text is modelled.
  const auto set = [&](uint32_t hash, const char* value) {
    PutU32(kElement + 24, value ? kChild : 0);
    if (value) {
      PutString(kText, value);
      PutU32(kChild + 32, kText);
      PutU32(kChild + 36, uint32_t(std::string(value).size()));
    }
    eh::UIText_SetValueRollProperty(call, base(), kObject, hash, kElement);
  };
  set(0x12AE6FAAu, "easein");
  EXPECT_EQ(U32(kObject + 512), 1u);
  set(0x12AE6FAAu, "other");  // a name of none of the four curves: kind 0
  EXPECT_EQ(U32(kObject + 512), 0u);
  set(0xBC707D42u, "done");
  // The message is stored as the hash of its name, 0x99 from the stub, and not as text.
  EXPECT_EQ(U32(kObject + 516), 0x99u);
  set(0x406C1C8Cu, "2.5");
  EXPECT_EQ(Float(kObject + 520), 2.5f);
  set(0x406C1C8Cu, nullptr);  // no text: the default
  EXPECT_EQ(Float(kObject + 520), 1.0f);
  set(0x747458D2u, "-3");
  EXPECT_EQ(Float(kObject + 524), -3.0f);
  set(0xAD295E7Eu, nullptr);
  EXPECT_EQ(Float(kObject + 528), 1.0f);
  set(0xA73FCD10u, "0x1f");
  // The 0x prefix selects hexadecimal, so 0x1f becomes 31.
  EXPECT_EQ(U32(kObject + 532), 31u);
  const auto snapshot = Snapshot();
  set(0x12345678u, "7");  // not a property of the roll
  // The excluded ranges are those the set helper writes itself; the roll's object is not among
  // them, so an unknown hash must leave it untouched.
  EXPECT_TRUE(snapshot.ChangesOutside({{kChild, 64}, {kText, 16}, {kElement, 64}}).empty());
}

}  // namespace values_event_handlers_test
