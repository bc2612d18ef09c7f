// The engine natives of the binding layer and the event routine they share.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace {

using namespace ui_scripts_test;

// Every record here is plain guest memory that a test writes by byte offset before running a
// native. The results are then read from registers, from the same memory and from the calls the
// stubs recorded. The addresses are spaced so that the offsets used in one record do not reach the
// next.
constexpr uint32_t kObject = 0x40900000u;
constexpr uint32_t kVtable = 0x40900800u;
constexpr uint32_t kBlock = 0x40901000u;
constexpr uint32_t kRecord = 0x40902000u;
constexpr uint32_t kHolder = 0x40902100u;
constexpr uint32_t kEntries = 0x40903000u;
// This word holds the address of the track player, not the player itself, so a test must store
// kTrackPlayer here before it calls a track native.
constexpr uint32_t kTrackPlayerWord = 0x848189CCu;
constexpr uint32_t kTrackPlayer = 0x40904000u;
constexpr uint32_t kTrackEntries = 0x40905000u;
constexpr uint32_t kInvokeWithObjects = 0x8244D8C0u;
constexpr uint32_t kFindInChain = 0x8247F088u;
constexpr uint32_t kGetSystemAction = 0x82446AA8u;
constexpr uint32_t kResolveSlotEntry = 0x8247B740u;
constexpr uint32_t kSetInt = 0x8247C6A0u;
constexpr uint32_t kVirtual52 = 0x83900600u, kVirtual32 = 0x83900610u;

class BindingNativesTest : public ScriptTest {
 protected:
  // Arguments left out are sent as 0, so nothing stays in r4 to r6 from an earlier call. A float
  // argument is put in f1 before this call, which does not touch it. The link register check shows
  // that the routine came back to the test's return address.
  uint32_t Call1(uint32_t routine, uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0) {
    ctx().r3.u64 = a;
    ctx().r4.u64 = b;
    ctx().r5.u64 = c;
    ctx().r6.u64 = d;
    CallGuest(routine);
    EXPECT_EQ(ctx().lr, kTestReturn);
    return ctx().r3.u32;
  }
};

TEST_F(BindingNativesTest, FireEventRunsTheBlocksHandlerThenTheObjectsOwn) {
  Stub(kInvokeWithObjects);
  PutU32(kObject + 212, kBlock);
  // Handlers are one word per event, from +108 in the block and from +96 in the object, so event 3
  // lies 12 bytes into each table.
  PutU32(kBlock + 108 + 4 * 3, 0x08000001u);
  PutU32(kObject + 96 + 4 * 3, 0x04000002u);
  Call1(guest::addr::UIObject_FireEvent, kObject, 3, 0xA, 0xB);
  ASSERT_EQ(Calls().size(), 2u);
  // The order counts: the block's handler comes first. Each call is given the address of the
  // handler word, not the word's value.
  EXPECT_EQ(Calls()[0].r3(), kBlock + 108 + 12);
  EXPECT_EQ(Calls()[1].r3(), kObject + 96 + 12);
  // The event's two arguments arrive one register lower than they were passed, since the event
  // number is not handed on.
  EXPECT_EQ(Calls()[1].r4(), 0xAu);
  EXPECT_EQ(Calls()[1].r5(), 0xBu);
  ClearCalls();
  PutU32(kBlock + 108 + 4 * 3, 0x0003FFFFu);  // unset: kind bits 0
  Call1(guest::addr::UIObject_FireEvent, kObject, 3, 0xA, 0xB);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), kObject + 96 + 12);
  ClearCalls();
  // Event number 0xFFFFFFFF runs nothing, although the object's handler for event 3 is still set.
  Call1(guest::addr::UIObject_FireEvent, kObject, 0xFFFFFFFFu, 0xA, 0xB);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(BindingNativesTest, TheEventNativesFireEventsSevenAndEightOfTheirObject) {
  Stub(kInvokeWithObjects);
  PutU32(kObject + 96 + 4 * 7, 0x08000007u);
  PutU32(kObject + 96 + 4 * 8, 0x08000008u);
  Call1(guest::addr::UIObject_FireEvent7, kObject);
  Call1(guest::addr::Native_ObjectFireEvent8, kObject);
  // A null object adds no call, which is why two calls are expected from three natives run.
  Call1(guest::addr::Native_ObjectFireEvent8, 0);
  ASSERT_EQ(Calls().size(), 2u);
  // Event 7 is at 96 + 4 * 7, which is +124, and event 8 one word later.
  EXPECT_EQ(Calls()[0].r3(), kObject + 96 + 28);
  EXPECT_EQ(Calls()[0].r4(), kObject);
  EXPECT_EQ(Calls()[1].r3(), kObject + 96 + 32);
}

TEST_F(BindingNativesTest, TheTaskTestLooksOnlyAtAnObjectsOwnList) {
  // The stub answers with a non-zero word that is not 1, so the test also shows that the native
  // turns a found task into exactly 1.
  Stub(kFindInChain, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 0x77 ? 0x1234 : 0; });
  EXPECT_EQ(Call1(guest::addr::Native_ObjectHasTask, 0, 0x77), 0u);
  // A null object is answered before the search; otherwise the search would start at address 336.
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Call1(guest::addr::Native_ObjectHasTask, kObject, 0x77), 1u);
  EXPECT_EQ(Calls()[0].r3(), kObject + 336);
  // The native supplies this third argument itself, as Call1 passed 0 there.
  EXPECT_EQ(Calls()[0].r5(), 0x38u);
  EXPECT_EQ(Call1(guest::addr::Native_ObjectHasTask, kObject, 0x78), 0u);
}

TEST_F(BindingNativesTest, VirtualCallsGoToTheObjectsTable) {
  // The object's first word is its table, and slot n is at 4 * n: slot 52 at +208 and slot 32 at
  // +128.
  PutU32(kObject, kVtable);
  PutU32(kVtable + 4 * 52, kVirtual52);
  PutU32(kVtable + 4 * 32, kVirtual32);
  Stub(kVirtual52);
  Stub(kVirtual32, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x32; });
  Call1(guest::addr::Native_ObjectVirtual52, kObject, 0x99);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].r3(), kObject);
  EXPECT_EQ(Calls()[0].r4(), 0x99u);
  EXPECT_EQ(Calls()[0].r5(), 0u);
  EXPECT_EQ(Call1(guest::addr::Native_ObjectVirtual32, kObject), 0x32u);
  EXPECT_EQ(Call1(guest::addr::Native_ObjectVirtual32, 0), 0u);
  Call1(guest::addr::Native_ObjectVirtual52, 0, 0x99);
  // One call for each slot: the two null objects reached neither, and no table was read through
  // address 0.
  EXPECT_EQ(Calls().size(), 2u);
}

TEST_F(BindingNativesTest, ForwardersPassTheirArguments) {
  Stub(kGetSystemAction, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x51; });
  Stub(kSetInt);
  EXPECT_EQ(Call1(guest::addr::Native_InputFirstSystemAction, 0x20, 1), 0x51u);
  EXPECT_EQ(Calls()[0].r3(), 0x20u);
  // The native puts 0 in the second place and moves the caller's second argument to the third.
  EXPECT_EQ(Calls()[0].r4(), 0u);
  EXPECT_EQ(Calls()[0].r5(), 1u);
  Call1(guest::addr::Native_ObjectSetInt, 0, 7);  // a null object is passed on
  EXPECT_EQ(Calls()[1].target, kSetInt);
  EXPECT_EQ(Calls()[1].r4(), 7u);
}

TEST_F(BindingNativesTest, Kind16RecordsGiveTheirEntryValueAndTakeAFloatPair) {
  // The value is reached in two steps: the record's first word gives the holder, and the holder's
  // first word gives the entries. With index 2 at record +4, the entry begins at 96, so entries
  // are 48 bytes long and the value is the word at +4.
  PutU32(kRecord, kHolder);
  PutU32(kHolder, kEntries);
  PutU32(kRecord + 4, 2);
  PutU32(kEntries + 96 + 4, 0xE2u);
  EXPECT_EQ(Call1(guest::addr::Native_Kind16EntryValue, kRecord), 0xE2u);
  // An index of all ones means no entry and reads as 0, the same answer as a null record.
  PutU32(kRecord + 4, 0xFFFFFFFFu);
  EXPECT_EQ(Call1(guest::addr::Native_Kind16EntryValue, kRecord), 0u);
  EXPECT_EQ(Call1(guest::addr::Native_Kind16EntryValue, 0), 0u);
  ctx().f1.f64 = 0.1;
  Call1(guest::addr::Native_Kind16SetFloatPair, kRecord);
  // The double in f1 is narrowed to a float when stored, so the comparison is with 0.1f. One
  // argument fills both words.
  EXPECT_EQ(Float(kRecord + 76), 0.1f);
  EXPECT_EQ(Float(kRecord + 80), 0.1f);
}

TEST_F(BindingNativesTest, TheTrackListAccessorsReadTheEntriesBelowTheCount) {
  PutU32(kTrackPlayerWord, kTrackPlayer);
  // The count is at +0x2C and the entries' address at +0x30. Entries are 540 bytes apart, so entry
  // 1 has its two columns at 540 + 392 and 540 + 396.
  PutU32(kTrackPlayer + 0x2C, 2);
  PutU32(kTrackPlayer + 0x30, kTrackEntries);
  PutU32(kTrackEntries + 540 + 392, 0x1392u);
  PutU32(kTrackEntries + 540 + 396, 0x1396u);
  EXPECT_EQ(Call1(guest::addr::TrackNative_EntryColumn1, 1), 0x1392u);
  EXPECT_EQ(Call1(guest::addr::TrackNative_EntryColumn2, 1), 0x1396u);
  // Index 2 equals the count and is the first one out of range; the answer is all ones rather than
  // 0.
  EXPECT_EQ(Call1(guest::addr::TrackNative_EntryColumn1, 2), 0xFFFFFFFFu);
  PutU32(kTrackPlayer + 0x94, 0x11);
  Call1(guest::addr::TrackNative_SetRandomRowFlag, 5);
  // The flag is the bit of value 4: 0x11 becomes 0x15 and later 0x11 again, with the other bits
  // kept.
  EXPECT_EQ(U32(kTrackPlayer + 0x94), 0x15u);
  Call1(guest::addr::TrackNative_SetRandomRowFlag, 0);
  EXPECT_EQ(U32(kTrackPlayer + 0x94), 0x11u);
}

TEST_F(BindingNativesTest, TheAccumulatorNativesSetAndScaleIt) {
  EXPECT_EQ(Call1(guest::addr::Native_AccumulatorSet, 0x1234), 0x1234u);
  EXPECT_EQ(Accumulator(), 0x1234u);
  ctx().f1.f64 = 1.0;
  CallGuest(guest::addr::Native_AccumulatorSetFloat);
  // The accumulator holds raw words, so a float is stored as its bit pattern, and the same bits
  // come back in r3.
  EXPECT_EQ(ctx().r3.u32, 0x3F800000u);
  EXPECT_EQ(Accumulator(), 0x3F800000u);
  SetAccumulator(std::bit_cast<uint32_t>(1.5f));
  ctx().f1.f64 = 2.0;
  CallGuest(guest::addr::Native_AccumulatorScale);
  // Scaling reads the accumulator as a float, 1.5 * 2.0 = 3.0, and returns the product in f1. The
  // accumulator itself keeps 1.5.
  EXPECT_EQ(ctx().f1.f64, 3.0);
  EXPECT_EQ(Accumulator(), std::bit_cast<uint32_t>(1.5f));
}

TEST_F(BindingNativesTest, TheSlotObjectFlagChangesOnlyForItsKey) {
  Stub(kResolveSlotEntry, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 0x23 ? kRecord : 0; });
  PutU32(kRecord + 76, 0x10);
  // The key must match exactly for the word to change: here 0x10 gains bit 2 and becomes 0x12,
  // while the key one higher, used next, leaves it alone.
  Call1(guest::addr::Native_SlotObjectSetFlag2, 0x23, 0x7000B34Bu);
  EXPECT_EQ(U32(kRecord + 76), 0x12u);
  Call1(guest::addr::Native_SlotObjectClearFlag2, 0x23, 0x7000B34Cu);
  EXPECT_EQ(U32(kRecord + 76), 0x12u);
  Call1(guest::addr::Native_SlotObjectClearFlag2, 0x23, 0x7000B34Bu);
  EXPECT_EQ(U32(kRecord + 76), 0x10u);
  Call1(guest::addr::Native_SlotObjectSetFlag2, 0x24, 0x7000B34Bu);  // names no entry
  EXPECT_EQ(U32(kRecord + 76), 0x10u);
}

TEST_F(BindingNativesTest, ThroughTheMarshallerAVoidNativeLeavesTheAccumulator) {
  // The table is emptied before the native is registered, since the index returned by Register is
  // what the marshaller is given below.
  guest::NativeTable_Reset(base());
  const uint32_t index = Register(0x5B973CA1u, 78, guest::addr::Native_ObjectFireEvent8);
  Stub(kInvokeWithObjects);
  SetAccumulator(0x42);
  constexpr uint32_t kCallBlock = 0x40906000u;
  // Operands start at word 1 of the call block, so the object goes at +4.
  PutU32(kCallBlock + 4, kObject);
  PutU32(kObject + 96 + 32, 0x08000008u);
  ctx().r3.u64 = index;
  ctx().r4.u64 = 78;
  ctx().r5.u64 = kCallBlock;
  ctx().r6.u64 = guest::script_natives::ScriptResultCell;
  CallGuest(guest::addr::CallNativeBySignature);
  EXPECT_EQ(ctx().r3.u32, 1u);
  EXPECT_EQ(Calls().size(), 1u);
  // The result cell is passed even for a signature without a result. The old 0x42 must survive, or
  // a script would lose its last value by firing an event.
  EXPECT_EQ(Accumulator(), 0x42u);
}

}  // namespace
