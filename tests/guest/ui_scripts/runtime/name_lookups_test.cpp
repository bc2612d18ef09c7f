// The name lookups behind the linked operands: scene entries and nodes, bound objects, switch keys, and
// script objects by id over every slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/guest/ui_scripts/runtime/runtime_test_support.h"

namespace {

using namespace ui_scripts_test;
using namespace guest::script_runtime;

// Builds small linked lists, tables and objects in guest memory and runs the lookups over them.
// Most lookups are called directly through a Caller, while a few are run by their guest addresses
// with arguments in registers. The constants are places for the structures, spaced widely enough
// that fields at large offsets do not overlap.
constexpr uint32_t kHashName = 0x824308A0u;
constexpr uint32_t kScenes = 0x43000000u, kScene = 0x43000100u, kSceneLists = 0x43000200u;
constexpr uint32_t kEntryA = 0x43001000u, kEntryB = 0x43002000u;
constexpr uint32_t kCurrentGroupWord = 0x83E5EF7Cu, kCurrentGroup = 0x43003000u, kSlotGroup = 0x43004000u;
constexpr uint32_t kBoundA = 0x43005000u, kBoundB = 0x43006000u;
constexpr uint32_t kOwners = 0x43007000u, kOwner = 0x43007100u, kOwnerRecord = 0x43007200u;
constexpr uint32_t kSwitchTable = 0x43007300u, kSwitchEntries = 0x43007400u;

class NameLookupTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // The name "hash" of a text is its first four bytes.
    Stub(kHashName, [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load32(b, c.r3.u32); });
    // The game record leads to a table with one scene pointer per slot. Only slot 2 gets a scene,
    // at kScenes + 8, which leaves slot 3 as the case without one.
    PutU32(kGameRecord + 7988, kScenes);
    PutU32(kScenes + 4 * 2, kScene);
    PutU32(kScene + 100, kSceneLists);
    PutU32(kCurrentGroupWord, kCurrentGroup);
  }
  guest::Caller Call() { return guest::Caller(ctx(), base(), guest::addr::ScriptVM_CheckFlags); }
};

TEST_F(NameLookupTest, SceneEntriesAreFoundByTheirNamesInListOrder) {
  // The links point at the link field, 4 bytes into an entry, so the search must subtract 4 to
  // return kEntryA itself. Both entries carry the same name, and the first in the list wins.
  PutU32(kSceneLists + 16, kEntryA + 4);  // first entry's link
  PutU32(kEntryA + 4, kEntryB + 4);
  PutU32(kEntryA + 112, 0xAAAA);
  PutU32(kEntryB + 112, 0xAAAA);
  auto call = Call();
  EXPECT_EQ(guest::SlotScene_FindEntryByName(call, base(), 2, 0xAAAA), kEntryA);
  EXPECT_EQ(guest::SlotScene_FindEntryByName(call, base(), 2, 0xBBBB), 0u);
  EXPECT_EQ(guest::SlotScene_FindEntryByName(call, base(), 3, 0xAAAA), 0u);  // no scene
  // kSlotCount is the first number past the valid slots and must give 0 like a slot without a
  // scene.
  EXPECT_EQ(guest::SlotScene_FindEntryByName(call, base(), kSlotCount, 0xAAAA), 0u);
}

TEST_F(NameLookupTest, SceneNodesWithoutDescriptionOrNameAreSkipped) {
  // Nodes are linked through their field at 168, so the node's address is the link less 168.
  PutU32(kSceneLists + 4, kEntryA + 168);
  PutU32(kEntryA + 168, kEntryB + 168);
  // The first node has no description and must be passed over without following the zero pointer.
  PutU32(kEntryA + 16, 0);
  PutU32(kEntryB + 16, 0x43008000u);
  PutU32(0x43008000u + 104, 0x43008100u);
  // The stubbed hash returns the first word of the text, so this text is found under 0xCCCC.
  PutU32(0x43008100u, 0xCCCC);
  auto call = Call();
  EXPECT_EQ(guest::SlotScene_FindNodeByName(call, base(), 2, 0xCCCC), kEntryB);
}

TEST_F(NameLookupTest, ABoundObjectIsLookedForInTheSlotsGroupThenTheCurrentOne) {
  // Slot 2 has a group of its own, and both groups hold an object named 0xD1, so the address
  // returned tells which group was searched first.
  PutU32(SlotRecordOf(2) + 344, kSlotGroup);
  PutU32(kSlotGroup + 16, kBoundA + 16);
  PutU32(kBoundA + 128, 0xD1);
  PutU32(kCurrentGroup + 16, kBoundB + 16);
  PutU32(kBoundB + 128, 0xD1);
  PutU32(kBoundB + 16, 0);
  auto call = Call();
  EXPECT_EQ(guest::Slot_FindBoundObjectByName(call, base(), 2, 0xD1), kBoundA);
  // 255 is beyond the slot count of 8, so there is no slot group to look in and the current group
  // answers.
  EXPECT_EQ(guest::Slot_FindBoundObjectByName(call, base(), 255, 0xD1), kBoundB);
  // With the slot's own object renamed, the same question falls through to the current group.
  PutU32(kBoundA + 128, 0xD2);
  EXPECT_EQ(guest::Slot_FindBoundObjectByName(call, base(), 2, 0xD1), kBoundB);
  EXPECT_EQ(guest::Slot_FindBoundObjectByName(call, base(), 2, 0xD3), 0u);
}

TEST_F(NameLookupTest, ASwitchKeyMatchesEitherOfAnEntrysKeys) {
  PutU32(kGameRecord + 8000, kOwners);
  PutU32(kOwners + 4 * 1, kOwner);
  PutU32(kOwner + 100, kOwnerRecord);
  PutU32(kOwnerRecord + 28, kSwitchTable);
  PutU32(kSwitchTable + 12, 2);
  PutU32(kSwitchTable + 32, kSwitchEntries);
  // Entries are four words long with their keys in words 1 and 2: 0x11 and 0x12 in the first, 0x21
  // and 0x22 in the second.
  PutWords(kSwitchEntries, {0, 0x11, 0x12, 0, 0, 0x21, 0x22, 0});
  EXPECT_EQ(guest::Slot_HasSwitchKey(base(), 1, 0x11), 1u);
  EXPECT_EQ(guest::Slot_HasSwitchKey(base(), 1, 0x22), 1u);
  EXPECT_EQ(guest::Slot_HasSwitchKey(base(), 1, 0x33), 0u);
  EXPECT_EQ(guest::Slot_HasSwitchKey(base(), 2, 0x11), 0u);
  // Entry 0 matches the first key given and entry 1 the second, so the count is 2.
  EXPECT_EQ(guest::SwitchTable_CountByKey(base(), kSwitchTable, 0x11, 0x22), 2u);
}

TEST_F(NameLookupTest, ObjectsAreFoundByIdOrDescriptorOverEverySlot) {
  // The objects sit in slots 1 and 3, both below the 4 written here.
  PutU32(kGameRecord + 7980, 4);
  const uint32_t a = AddObject(1, 0, true, 0, 0x51);
  const uint32_t b = AddObject(3, 0, false, 0, 0x52);
  // The object's word at 212 points to its descriptor, whose own id is 8 bytes in. That id is
  // separate from the object's.
  PutU32(a + 212, 0x43009000u);
  PutU32(0x43009000u + 8, 0xDE5C);
  PutU32(b + 212, 0x4300A000u);
  auto call = Call();
  EXPECT_EQ(guest::ScriptObject_FindByIdInAllSlots(base(), GameRecordPtr, 0x52), b);
  EXPECT_EQ(guest::ScriptObject_FindByDescriptorId(base(), GameRecordPtr, 0xDE5C), a);
  EXPECT_EQ(guest::ScriptObject_FindDescriptorById(call, base(), GameRecordPtr, 0xDE5C), 0x43009000u);
  PutU32(0x84817E80u, 0x83900900u);
  // This routine knows only id 7, which no descriptor in the slots has. The last check shows that
  // its 0 for 0xDE5C does not hide the descriptor found in the slots.
  Stub(0x83900900u, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 7 ? 0x777 : 0; });
  EXPECT_EQ(guest::ScriptObject_FindDescriptorById(call, base(), GameRecordPtr, 7), 0x777u);
  EXPECT_EQ(guest::ScriptObject_FindDescriptorById(call, base(), GameRecordPtr, 0xDE5C), 0x43009000u);
}

TEST_F(NameLookupTest, TheTwoSlotSearchesStandAtTheirAddresses) {
  PutU32(kGameRecord + 7980, 4);
  const uint32_t a = AddObject(1, 0, true, 0, 0x51);
  const uint32_t b = AddObject(3, 0, false, 0, 0x52);
  PutU32(a + 212, 0x43009000u);
  PutU32(0x43009000u + 8, 0xDE5C);
  PutU32(b + 212, 0x4300A000u);
  // The descriptor of b gets the id of object a on purpose: a search that compares the wrong field
  // returns the other object.
  PutU32(0x4300A000u + 8, 0x51);
  const auto search = [&](uint32_t routine, uint32_t id) {
    ctx().r3.u64 = GameRecordPtr;
    ctx().r4.u64 = id;
    CallGuest(routine);
    return ctx().r3.u64;
  };
  const auto before = Snapshot();
  EXPECT_EQ(search(guest::addr::ActiveSlots_FindObjectByHash, 0xDE5C), a);
  EXPECT_EQ(search(guest::addr::ActiveSlots_FindObjectByHash, 0x51), b) << "the descriptor's id, not the object's";
  EXPECT_EQ(search(guest::addr::ActiveSlots_FindObjectByHash, 0x52), 0u);
  EXPECT_EQ(search(guest::addr::ScriptSlots_FindObject, 0x52), b);
  EXPECT_EQ(search(guest::addr::ScriptSlots_FindObject, 0x51), a);
  EXPECT_EQ(search(guest::addr::ScriptSlots_FindObject, 0xDE5C), 0u);
  PutU32(GameRecordPtr, 0);
  EXPECT_EQ(search(guest::addr::ScriptSlots_FindObject, 0x52), 0u) << "without the game record";
  // Apart from the game record pointer, which the test itself cleared, the searches must leave
  // guest memory as it was.
  EXPECT_TRUE(before.ChangesOutside({{GameRecordPtr, 4}}).empty());
}

TEST_F(NameLookupTest, FourNamesGiveTheirIndexes) {
  Stub(0x824308A8u, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x4300B000u; });
  Stub(0x8394B190u);
  const auto index_of = [&](uint32_t hash) {
    ctx().r3.u64 = hash;
    CallGuest(guest::addr::ScriptKind31_FromName);
    return ctx().r3.u32;
  };
  EXPECT_EQ(index_of(0x4C082DEDu), 0u);
  EXPECT_EQ(index_of(0xE6C31D53u), 1u);
  EXPECT_EQ(index_of(0xEF152317u), 2u);
  EXPECT_EQ(index_of(0x65252CE7u), 3u);
  // An unknown name gives 0, the same as the first known one, so only the call to 0x8394B190 tells
  // the two apart.
  EXPECT_EQ(index_of(0x12345678u), 0u);
  EXPECT_EQ(CallsTo(0x8394B190u).size(), 1u);
}

TEST_F(NameLookupTest, TheLinkerResolvesSceneEntryOperands) {
  BuildSignatures();
  PutU32(kSceneLists + 16, kEntryA + 4);
  PutU32(kEntryA + 112, 0xAAAA);
  Stub(0x8394B190u);
  auto call = Call();
  // Operand kind 14 is looked up among the scene entries of slot 2, and the linked operand is the
  // entry's address.
  EXPECT_EQ(guest::NativeOperand_Link(call, ctx(), base(), 2, 0, 14, 0xAAAA, 0x4300C000u), kEntryA);
  EXPECT_EQ(guest::NativeOperand_Link(call, ctx(), base(), 2, 0, 14, 0xBBBB, 0x4300C000u), 0u);
  EXPECT_EQ(CallsTo(0x8394B190u).size(), 1u);  // the miss is reported
}

}  // namespace
