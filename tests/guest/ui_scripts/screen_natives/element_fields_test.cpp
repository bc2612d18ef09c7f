// The natives of table-bound elements and the small element accessors.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

// Runs natives on elements laid out by hand and checks the words they store, the engine calls they
// make and the log lines they print. The table-bound natives share two words of the element: the
// source at +384, which must be set before an event can be sent or a key selected, and the
// selected index at +392. They accept kBound and refuse kHost and kText, with a log entry. The
// plain accessors take a null element and answer a default or do nothing.
constexpr uint32_t kBound = 0x4D000000u, kHost = 0x4D001000u, kText = 0x4D002000u, kTable = 0x4D003000u;
constexpr uint32_t kDispatcherPtr = 0x8480BD80u, kDispatcher = 0x4D004000u;

class ElementFieldsTest : public ScreenNativesTest {
 protected:
  void SetUp() override {
    ScreenNativesTest::SetUp();
    // The kind is at +20 and the sub-kind at +368. kHost has the right kind but no sub-kind, and
    // kText has another kind, so the two fail different parts of the check.
    PutWords(kBound + 20, {3});
    PutU32(kBound + 368, 1);
    PutU32(kHost + 20, 3);
    PutU32(kText + 20, 1);
    PutU32(kDispatcherPtr, kDispatcher);
    Stub(addr::UIScript_DispatchEvent);
    Stub(addr::UIElement_SetVisibleFlag);
  }
};

TEST_F(ElementFieldsTest, TableBoundNativesNeedKindThreeSubKindOne) {
  RunWith(guest::UIBoundNative_SetSource, {kBound, kTable});
  EXPECT_EQ(U32(kBound + 384), kTable);
  // The event goes to the source stored by the call before it, so the order of these two runs
  // matters.
  RunWith(guest::UIBoundNative_SendToSource, {kBound, 0xEE});
  ASSERT_EQ(CallsTo(addr::UIScript_DispatchEvent).size(), 1u);
  const auto sent = CallsTo(addr::UIScript_DispatchEvent)[0];
  // The source is passed twice, as the second and third arguments, with the event after it.
  const uint64_t expected[] = {kDispatcher, kTable, kTable, 0xEE, 0, 0, 1, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(sent.r[i], expected[i]) << "argument " << i;
  EXPECT_EQ(Logs(), 0u);

  const auto before = Snapshot();
  for (const uint32_t element : {kHost, kText}) {
    RunWith(guest::UIBoundNative_SetSource, {element, kTable});
    RunWith(guest::UIBoundNative_SendToSource, {element, 0xEE});
  }
  EXPECT_TRUE(WrittenBeyondStack(before).empty());
  EXPECT_EQ(CallsTo(addr::UIScript_DispatchEvent).size(), 1u);
  // Two refused elements times two natives make four log entries, while the dispatch count stays
  // at the one made for kBound.
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 4u);
  for (const auto& log : CallsTo(addr::DebugLogChannelPrint)) {
    EXPECT_TRUE(log.r4() == kHost + 28 || log.r4() == kText + 28) << "with the element's name";
  }
  // The plain store has no kind check: it writes to kHost, which the native above refused.
  RunWith(guest::UIBound_StoreSource, {kHost, 0x77});
  EXPECT_EQ(U32(kHost + 384), 0x77u);
}

// The shown bit is 0x2 of the word at +112, and the other bits must survive: 0x100 becomes 0x102
// and then 0x100 again.
TEST_F(ElementFieldsTest, ShowingSetsTheBitAndTheVisibleWordHidingOnlyTheBit) {
  PutU32(kText + 112, 0x100);
  RunWith(guest::UIElementNative_SetShown, {kText, 1});
  EXPECT_EQ(U32(kText + 112), 0x102u);
  ASSERT_EQ(CallsTo(addr::UIElement_SetVisibleFlag).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIElement_SetVisibleFlag)[0].r3(), kText);
  EXPECT_EQ(CallsTo(addr::UIElement_SetVisibleFlag)[0].r4(), 1u);
  RunWith(guest::UIElementNative_SetShown, {kText, 0});
  EXPECT_EQ(U32(kText + 112), 0x100u);
  EXPECT_EQ(CallsTo(addr::UIElement_SetVisibleFlag).size(), 1u) << "hiding leaves the visible word";
}

// A null element answers 1.0 for the float and 0 for the word, and storing to it writes nothing.
TEST_F(ElementFieldsTest, FieldAccessorsAndTheirNullAnswers) {
  PutFloat(sn::kOneFloat, 1.0f);
  PutFloat(kText + 412, 0.75f);
  PutU32(kText + 420, 0x4200);
  RunWith(guest::UIElementNative_GetFloat412, {kText});
  EXPECT_EQ(ctx().f1.f64, 0.75);
  RunWith(guest::UIElementNative_GetFloat412, {0});
  EXPECT_EQ(ctx().f1.f64, 1.0);
  RunWith(guest::UIElementNative_GetWord420, {kText});
  EXPECT_EQ(ctx().r3.u32, 0x4200u);
  RunWith(guest::UIElementNative_GetWord420, {0});
  EXPECT_EQ(ctx().r3.u32, 0u);
  ctx().f1.f64 = 3.5;
  RunWith(guest::UIElementNative_SetFloat416, {kText});
  EXPECT_EQ(Float(kText + 416), 3.5f);
  const auto before = Snapshot();
  RunWith(guest::UIElementNative_SetFloat416, {0});
  EXPECT_TRUE(WrittenBeyondStack(before).empty());
}

}  // namespace

namespace {

constexpr uint32_t kSource = 0x4D005000u, kSourceClass = 0x4D005800u, kPairSlot = 0x82FF2008u;

TEST_F(ElementFieldsTest, AKeyIsSelectedByItsIndexInTheSourcesPairTable) {
  // The pair table is reached by a virtual call: the source's first word is its class, and the
  // class's word at +8 is the function to call, here kPairSlot.
  PutU32(kBound + 384, kSource);
  PutU32(kSource, kSourceClass);
  PutU32(kSourceClass + 8, kPairSlot);
  uint32_t table = 0x4D006000u;
  int32_t index = 3;
  // Both stubs capture by reference, so the cases below change their answers without installing
  // them again.
  Stub(kPairSlot, [&table](vela::PPCContext& c, uint8_t*) { c.r3.u64 = table; });
  // Sign-extended, so that -1 arrives in the 64-bit register as a negative number.
  Stub(addr::PairTable_FindKey, [&index](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(int64_t(index)); });
  PutU32(kBound + 392, 9);
  RunWith(guest::UIBoundNative_SelectKey, {kBound, 0x77});
  EXPECT_EQ(U32(kBound + 392), 3u);
  EXPECT_EQ(CallsTo(kPairSlot).size(), 2u) << "the pair table is asked for twice";
  EXPECT_EQ(CallsTo(kPairSlot)[0].r3(), kSource);
  EXPECT_EQ(CallsTo(addr::PairTable_FindKey)[0].r3(), table);
  EXPECT_EQ(CallsTo(addr::PairTable_FindKey)[0].r4(), 0x77u);
  EXPECT_EQ(Logs(), 0u);
  // A key the table lacks, or no table: the selection is left cleared, and it is logged.
  for (const auto& [t, i] : {std::pair{0x4D006000u, -1}, std::pair{0u, 3}}) {
    table = t;
    index = i;
    // A stale selection is put in first; otherwise the cleared 0 could not be told from a word
    // never touched.
    PutU32(kBound + 392, 9);
    ClearCalls();
    // Called as a C++ function here, so that its -1 can be checked as well.
    guest::Caller call(ctx(), base(), 0);
    EXPECT_EQ(guest::screen_natives::UIBound_SelectKey(call, base(), kBound, 0x77), -1);
    EXPECT_EQ(U32(kBound + 392), 0u);
    EXPECT_EQ(Logs(), 1u);
    // With no table the key search is skipped, so the 3 its stub would give is never used.
    EXPECT_EQ(CallsTo(addr::PairTable_FindKey).size(), t != 0 ? 1u : 0u);
  }
  // Another kind: logged, nothing selected.
  PutU32(kBound + 392, 9);
  ClearCalls();
  RunWith(guest::UIBoundNative_SelectKey, {kText, 0x77});
  EXPECT_EQ(Logs(), 1u);
  EXPECT_TRUE(CallsTo(kPairSlot).empty());
}

// The path is root, screen stack from the root's field, table found by hash in that stack, then
// the list setter with element and table. Each stub answers with a different address, so the
// checks show that every step gets the result of the one before.
TEST_F(ElementFieldsTest, ASourceByNameComesFromTheScreenStacksMapThroughTheListSetter) {
  constexpr uint32_t kRoot = 0x4D007000u, kStack = 0x4D008000u;
  PutU32(sn::kUiRootPtr, kRoot);
  Stub(addr::UIObject_GetField136, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kStack; });
  uint32_t found = kTable;
  Stub(addr::UIScript_LookupOrWarnA, [&found](vela::PPCContext& c, uint8_t*) { c.r3.u64 = found; });
  Stub(addr::UISlideshow_SetList);
  RunWith(guest::UIBoundNative_SetSourceByName, {kBound, 0x99});
  EXPECT_EQ(CallsTo(addr::UIObject_GetField136)[0].r3(), kRoot);
  EXPECT_EQ(CallsTo(addr::UIScript_LookupOrWarnA)[0].r3(), kStack);
  EXPECT_EQ(CallsTo(addr::UIScript_LookupOrWarnA)[0].r4(), 0x99u);
  ASSERT_EQ(CallsTo(addr::UISlideshow_SetList).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UISlideshow_SetList)[0].r3(), kBound);
  EXPECT_EQ(CallsTo(addr::UISlideshow_SetList)[0].r4(), kTable);
  // A missing name is logged with the hash; a null element does nothing.
  found = 0;
  ClearCalls();
  RunWith(guest::UIBoundNative_SetSourceByName, {kBound, 0x99});
  EXPECT_TRUE(CallsTo(addr::UISlideshow_SetList).empty());
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r4(), 0x99u);
  ClearCalls();
  RunWith(guest::UIBoundNative_SetSourceByName, {0, 0x99});
  // The null check comes before the lookup, so not even the root is asked for its stack.
  EXPECT_TRUE(Calls().empty());
}

}  // namespace
