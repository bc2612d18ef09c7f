// The natives on script objects beside the marshaller: virtual forwarders, timers, task kills and flags.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/ui_scripts/runtime/script_tasks.h"
#include "tests/guest/ui_scripts/runtime/task_test_support.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace {

using namespace ui_scripts_test;

// Builds script objects by hand in guest memory, word by word at the offsets the natives read, and
// runs the natives on them. The object's first word leads to a vtable whose slots point at stubs,
// so a virtual call shows up as a recorded target with its arguments. A test usually runs a
// native, changes one word such as a pointer or a flag, and runs it again to reach the other
// branch. Stubs installed later in a test replace the fixture's for the same address. The
// replicated natives have a derived fixture that adds the message writer and the object's groups.
constexpr uint32_t kObject = 0x43100000u, kVtable = 0x43100800u;
// The stub for vtable slot s has the address kSlot + 4 * s, so a recorded target names its slot:
// kSlot + 36 is slot 9.
constexpr uint32_t kSlot = 0x83900A00u;
constexpr uint32_t kFindKeyedTimer = 0x8247C300u, kSetFlags = 0x82436938u;
constexpr uint32_t kTimer = 0x43101000u;

class ObjectForwardersTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    PutU32(kObject, kVtable);
    // Only these four slots are filled in; a test that goes through another one has to add it, as
    // the bone matrix test does for slot 1.
    for (uint32_t s : {2u, 9u, 18u, 52u}) PutU32(kVtable + 4 * s, kSlot + 4 * s);
    for (uint32_t s : {2u, 9u, 18u, 52u}) Stub(kSlot + 4 * s);
    // Knows the one id 0x11 and answers 0 for others, which gives the tests both a found and a
    // missing timer.
    Stub(kFindKeyedTimer, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 0x11 ? kTimer : 0; });
    PutFloat(kTimer + 4, 4.0f);   // duration
    PutFloat(kTimer + 96, 1.0f);  // elapsed
    // These two sit at fixed guest addresses outside the object. They match the timer tests'
    // expectations: -1 is the answer without a timer, and 100 the scale of the progress.
    PutFloat(0x82000A2Cu, -1.0f);
    PutFloat(0x82000E98u, 100.0f);
    ClearCalls();
  }
  // Puts the object in r3 and the second argument in r4, then checks that the native restored the
  // link register. Other registers are left alone, so a test can load r5 or f1 beforehand.
  void With(vela::PPCFunc* fn, uint32_t a, uint32_t b = 0) {
    ctx().r3.u64 = a;
    ctx().r4.u64 = b;
    Run(fn);
    EXPECT_EQ(ctx().lr, kTestReturn);
  }
};

TEST_F(ObjectForwardersTest, TheVirtualForwardersPassTheirConstants) {
  With(guest::ScriptObject_InvokeSlot9, kObject, 5);
  With(guest::ScriptObject_InvokeSlot18, kObject, 5);
  With(guest::ScriptObject_InvokeSlot52, kObject, 5);
  With(guest::ScriptObject_InvokeSlot18, 0, 5);
  With(guest::ScriptObject_InvokeSlot52, 0, 5);
  // Five calls leave three records: slots 18 and 52 are not reached through a null object.
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kSlot + 36, kSlot + 72, kSlot + 208}));
  // Slot 9 receives 0 although the caller passed 5, slot 18 receives the 5 itself, and slot 52
  // gets a constant 2 in r5.
  EXPECT_EQ(Calls()[0].r4(), 0u);
  EXPECT_EQ(Calls()[1].r4(), 5u);
  EXPECT_EQ(Calls()[2].r5(), 2u);
}

TEST_F(ObjectForwardersTest, TheWordAtAnIndexOrZero) {
  // The words begin at +20, so index 2 is read at +28.
  PutU32(kObject + 20 + 8, 0xABCD);
  With(guest::ScriptObject_GetWordAt, kObject, 2);
  EXPECT_EQ(ctx().r3.u32, 0xABCDu);
  With(guest::ScriptObject_GetWordAt, 0, 2);
  EXPECT_EQ(ctx().r3.u32, 0u);
}

TEST_F(ObjectForwardersTest, TimersAnswerFromTheNewestTimerOfTheId) {
  With(guest::ObjectTimer_IsRunning, kObject, 0x11);
  EXPECT_EQ(ctx().r3.u32, 1u);
  With(guest::ObjectTimer_Remaining, kObject, 0x11);
  // Duration 4 less elapsed 1 leaves 3; the progress further down is 1 / 4 * 100 = 25.
  EXPECT_EQ(ctx().f1.f64, 3.0);
  With(guest::ObjectTimer_Elapsed, kObject, 0x11);
  EXPECT_EQ(ctx().f1.f64, 1.0);
  With(guest::ObjectTimer_Progress, kObject, 0x11);
  EXPECT_EQ(ctx().f1.f64, 25.0);
  PutFloat(kTimer + 96, 4.0f);
  With(guest::ObjectTimer_IsRunning, kObject, 0x11);
  EXPECT_EQ(ctx().r3.u32, 0u);  // elapsed equals the duration
  // An id without a timer and a null object give the same -1, so callers cannot tell them apart by
  // the value.
  for (vela::PPCFunc* fn : {guest::ObjectTimer_Remaining, guest::ObjectTimer_Elapsed, guest::ObjectTimer_Progress}) {
    With(fn, kObject, 0x12);
    EXPECT_EQ(ctx().f1.f64, -1.0);
    With(fn, 0, 0x11);
    EXPECT_EQ(ctx().f1.f64, -1.0);
  }
}

TEST_F(ObjectForwardersTest, KillLastKillsTheTaskNearestTheEnd) {
  using namespace guest::script_tasks;
  LayOutTaskTable(base());
  // The object's task list is embedded at +336 and must be laid out before tasks can be added to
  // it.
  LayOutTaskList(base(), kObject + 336);
  constexpr uint32_t kTemplate = 0x43102000u, kRoutine = 0x83900B00u;
  Stub(kRoutine, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
  PutU32(kTemplate + kCallback, kRoutine);
  PutU32(kTemplate + kKey, 0x77);
  uint16_t handles[2];
  for (uint16_t& h : handles) {
    ctx().r3.u64 = kTemplate + 200;
    ctx().r4.u64 = kObject + 336;
    ctx().r5.u64 = 0;
    ctx().r6.u64 = kTemplate;
    CallGuest(guest::addr::TaskList_Add);
    // The add stores the new task's handle as a halfword at the address given in r3. The second
    // round reuses that address, so the handle is copied out at once.
    h = U16(kTemplate + 200);
  }
  With(guest::ObjectTask_KillLast, kObject, 0x77);
  // Both tasks carry the key 0x77, so the one that remains tells the direction of the search: the
  // task added last was killed.
  EXPECT_EQ(U16(kObject + 336 + kFirst), handles[0]);
  EXPECT_EQ(U16(kObject + 336 + kCount), 1u);
}

TEST_F(ObjectForwardersTest, FlagNamesSetTheirFlagsAndOthersNothing) {
  Stub(kSetFlags);
  for (uint32_t name : {0x64A45EECu, 0x68DDF2FEu, 0xFB19DDB7u, 0x1u}) With(guest::ScriptObject_SetFlagByName, kObject, name);
  const auto calls = CallsTo(kSetFlags);
  // Four names went in and three calls came out; the unknown name 0x1 must not fall through to a
  // call with some default flag.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].r4(), 2u);
  EXPECT_EQ(calls[1].r4(), 1u);
  EXPECT_EQ(calls[2].r4(), 0x10000000u);
}

TEST_F(ObjectForwardersTest, TheBoneCountComesFromThePosesSkeleton) {
  // Slot 2, at +8 in the vtable, supplies the pose; a null pose must give a count of 0 and not be
  // read.
  Stub(kSlot + 8, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  With(guest::ScriptObject_BoneCount, kObject);
  EXPECT_EQ(ctx().r3.u32, 0u);
  constexpr uint32_t kPose = 0x43103000u, kSkeleton = 0x43103100u;
  Stub(kSlot + 8, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPose; });
  With(guest::ScriptObject_BoneCount, kObject);
  EXPECT_EQ(ctx().r3.u32, 0u);  // a pose without skeleton
  // The pose's first word is its skeleton, and the skeleton keeps the bone count at +8.
  PutU32(kPose, kSkeleton);
  PutU32(kSkeleton + 8, 24);
  With(guest::ScriptObject_BoneCount, kObject);
  EXPECT_EQ(ctx().r3.u32, 24u);
}

// The bone matrix: the node's own for bone -1, the bone's matrix times the node's, the node's alone for a pose
// without skeleton, and the fallback records without pose or present node.
TEST_F(ObjectForwardersTest, ABoneMatrixComesFromThePoseAndNodeOrTheFallbackRecords) {
  static constexpr uint32_t kPose = 0x43105000u, kSkeleton = 0x43105100u, kNode = 0x43105200u, kEntries = 0x43105300u;
  static constexpr uint32_t kEntry = 0x43105400u, kNodeMatrix = 0x43105500u, kBones = 0x43106000u;
  static constexpr uint32_t kFallback = 0x43107000u, kOut = 0x43108000u;
  // Slot 1 supplies the node and is not among the slots the fixture fills in.
  PutU32(kVtable + 4, kSlot + 4);
  Stub(kSlot + 4, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kNode; });
  Stub(kSlot + 8, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPose; });
  PutU32(kPose, kSkeleton);
  PutU32(kSkeleton + 4, kBones);
  // Entries 0 and 1, only entry 1 present.
  PutU32(kNode + 104, 0x2);
  // The node holds a bit mask at +104, a count at +108 and a pointer array at +112. Mask 0x2 marks
  // entry 1, whose pointer is the second word of the array.
  PutU32(kNode + 108, 2);
  PutU32(kNode + 112, kEntries);
  PutU32(kEntries + 4, kEntry);
  PutU32(kEntry + 4, kNodeMatrix);
  // Each source has its own range of numbers, so the output tells where it came from: 0 for the
  // node, 100 for bone 3, 200 for fallback record 2. Bones are 64 bytes apart, and the fallback
  // records 176 with the matrix at +80.
  for (uint32_t i = 0; i < 16; ++i) {
    PutFloat(kNodeMatrix + 4 * i, float(i));
    PutFloat(kBones + 64 * 3 + 4 * i, float(100 + i));
    PutFloat(kFallback + 176 * 2 + 80 + 4 * i, float(200 + i));
  }
  // The object itself carries the fallback: the number of records at +200 and their address at
  // +208.
  PutU32(kObject + 200, 3);
  PutU32(kObject + 208, kFallback);
  // Checks the operands' order, bone on the left and node on the right, since a matrix product
  // changes when they are swapped. The 300s it writes cannot be confused with either operand.
  Stub(guest::addr::Matrix44_Multiply, [this](vela::PPCContext& c, uint8_t*) {
    EXPECT_EQ(c.r4.u32, kBones + 64 * 3);
    EXPECT_EQ(c.r5.u32, kNodeMatrix);
    for (uint32_t i = 0; i < 16; ++i) PutFloat(c.r3.u32 + 4 * i, float(300 + i));
  });
  // BoneMatrix is called directly here and not through Run, so the test has to supply a stack
  // pointer and check at the end that it came back.
  ctx().r1.u64 = kStackTop;
  guest::Caller call(ctx(), base(), 0);
  const auto matrix = [this](uint32_t first) {
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(Float(kOut + 4 * i), float(first + i)) << i;
  };
  EXPECT_EQ(guest::ScriptObject_BoneMatrix(call, ctx(), base(), kObject, kOut, -1), 1u);
  matrix(0);
  EXPECT_EQ(guest::ScriptObject_BoneMatrix(call, ctx(), base(), kObject, kOut, 3), 1u);
  matrix(300);
  // One product after two calls: bone -1 copied the node's matrix without multiplying.
  EXPECT_EQ(CallsTo(guest::addr::Matrix44_Multiply).size(), 1u);
  // Clears the pose's skeleton but keeps the pose, which must still give the node's matrix even
  // though bone 3 was asked for.
  PutU32(kPose, 0);
  EXPECT_EQ(guest::ScriptObject_BoneMatrix(call, ctx(), base(), kObject, kOut, 3), 1u);
  matrix(0);
  // No present entry: the fallback records, for a bone below their count only.
  PutU32(kNode + 104, 0);
  EXPECT_EQ(guest::ScriptObject_BoneMatrix(call, ctx(), base(), kObject, kOut, 2), 1u);
  matrix(200);
  // From here on the pose is null as well, and the fallback records are the one remaining source.
  Stub(kSlot + 8, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  PutU32(kOut, 0xABCDEF01u);
  const auto snap = Snapshot();
  // -1 lies below the records, 3 equals their count and 7 is past it. Each must return 0 and leave
  // the output as it was.
  for (const int32_t bone : {-1, 3, 7})
    EXPECT_EQ(guest::ScriptObject_BoneMatrix(call, ctx(), base(), kObject, kOut, bone), 0u) << bone;
  EXPECT_TRUE(snap.ChangesOutside({{kStackTop - 0x200, 0x200}}).empty());
  EXPECT_EQ(ctx().r1.u64, kStackTop);
}

TEST_F(ObjectForwardersTest, TheComponentValueIsSetWithZeroStoodInForOrCleared) {
  constexpr uint32_t kComponent = 0x43109000u;
  const auto snap = Snapshot();
  // The component pointer at +352 is not set yet, so both natives must return without writing
  // anything.
  guest::ObjectComponent_SetValueNative(base(), kObject, 2.5);
  guest::ObjectComponent_ClearValueNative(base(), kObject);
  EXPECT_TRUE(snap.Changes().empty());
  PutU32(kObject + 352, kComponent);
  guest::ObjectComponent_SetValueNative(base(), kObject, 2.5);
  EXPECT_EQ(Float(kComponent + 32), 2.5f);
  guest::ObjectComponent_SetValueNative(base(), kObject, 0.0);
  // Setting 0 stores -1, whereas clearing stores 0, so the word keeps the two cases apart.
  EXPECT_EQ(Float(kComponent + 32), -1.0f);
  guest::ObjectComponent_ClearValueNative(base(), kObject);
  EXPECT_EQ(U32(kComponent + 32), 0u);
}

TEST_F(ObjectForwardersTest, ThreeFloatsAreWrittenToAnyAddress) {
  constexpr uint32_t kSource = 0x43104000u, kCursor = 0x43104100u;
  PutFloat(kSource, 1.0f);
  PutFloat(kSource + 4, 2.0f);
  PutFloat(kSource + 8, 3.0f);
  // One odd and one aligned address, since the destination need not lie on a word boundary.
  for (uint32_t at : {0x43104201u, 0x43104300u}) {
    PutU32(kCursor, at);
    guest::Stream_WriteVec3(base(), kSource, kCursor);
    // The cursor is advanced by the 12 bytes written, which is why each round sets it afresh.
    EXPECT_EQ(U32(kCursor), at + 12);
    EXPECT_EQ(Bytes(at, 12), Bytes(kSource, 12));
  }
}

}  // namespace

namespace {

using namespace ui_scripts_test;

TEST_F(ObjectForwardersTest, TheKeyedListGivesItsFirstWordOf15OrMore) {
  // The number of keys stands in front of the key words; 0xBB is the second key, index 1.
  PutU32(0x83A4EF5Cu, 2);
  PutWords(0x83A4EF60u, {0xAAu, 0xBBu});
  // Slots are 416 bytes apart, and each keeps the lengths of its lists from +304, one word per key
  // index.
  constexpr uint32_t kSlot1 = 0x84818318u + 416;
  PutU32(kSlot1 + 304 + 4, 3);                // key 0xBB's list in slot 1: three words
  PutWords(kSlot1 + 16, {4, 20, 30});
  ctx().r3.u64 = 0xBB;
  ctx().r4.u64 = 1;
  Run(guest::KeyedList_GetFirstEntry);
  // The leading 4 is below 15 and is passed over, so the first entry is 20.
  EXPECT_EQ(ctx().r3.u32, 20u);
  // The index counts only words that qualify: 0 is 20, 1 is 30 and 2 is past the end, although the
  // list holds three words.
  EXPECT_EQ(guest::KeyedList_GetEntry(base(), 0xBB, 1, 1), 30u);
  EXPECT_EQ(guest::KeyedList_GetEntry(base(), 0xBB, 2, 1), 0u);
  // An unknown key and a slot without a list for the key both give 0, the same answer as an index
  // past the end.
  EXPECT_EQ(guest::KeyedList_GetEntry(base(), 0xCC, 0, 1), 0u);
  EXPECT_EQ(guest::KeyedList_GetEntry(base(), 0xBB, 0, 0), 0u);
}

}  // namespace

namespace {

constexpr uint32_t kMessage = 0x43200000u, kGroups = 0x43201000u, kGroupList = 0x43201100u;
constexpr uint32_t kPoolRecord = 0x43202000u;

// The replicated object natives, with the message writer and the model part's flag step as stubs.
class ReplicatedObjectNativesTest : public ObjectForwardersTest {
 protected:
  void SetUp() override {
    ObjectForwardersTest::SetUp();
    // Reads message_ at the time of the call, so a test can switch to a missing message record
    // without installing the stub again.
    Stub(guest::addr::ScriptSync_BeginMessage, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = message_; });
    Stub(guest::addr::ModelPart_SetFlagByKey);
    Stub(guest::addr::UIElement_StopHandle);
    PutU32(kObject + 192, kGroups);
    // The group holder keeps the list's address at +12 and its length at +16. The length of 2 is
    // what must stop the walk before the third address.
    PutU32(kGroups + 16, 2);
    PutU32(kGroups + 12, kGroupList);
    PutWords(kGroupList, {0x43300000u, 0x43310000u, 0x43320000u});  // a third group past the count
    PutU32(kObject + 16, kPoolRecord);
  }
  // Loads r5 first and leaves r3 and r4 to With, which does not touch r5.
  void Three(vela::PPCFunc* fn, uint32_t a, uint32_t b, uint32_t c) {
    ctx().r5.u64 = c;
    With(fn, a, b);
  }
  uint32_t message_ = kMessage;
};

TEST_F(ReplicatedObjectNativesTest, AnEntryFlagIsSetInEveryGroupAndTold) {
  // Set to ones so that a write wider than the single flag byte would show.
  PutU32(kMessage + 8, 0xFFFFFFFFu);
  const auto snap = Snapshot();
  Three(guest::ScriptObject_SetEntryFlagChecked, kObject, 0x77, 0x301);
  const auto steps = CallsTo(guest::addr::ModelPart_SetFlagByKey);
  // Two steps for three listed addresses: the walk goes by the count, not by the contents of the
  // list.
  ASSERT_EQ(steps.size(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(steps[i].r3(), 0x43300000u + 0x10000u * i);
    EXPECT_EQ(steps[i].r4(), 0x77u);
    // The groups receive the flag word whole, 0x301; it is cut to a byte only in the message.
    EXPECT_EQ(steps[i].r5(), 0x301u);
  }
  const auto messages = CallsTo(guest::addr::ScriptSync_BeginMessage);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(Calls().back().target, guest::addr::ScriptSync_BeginMessage) << "the groups first, then the message";
  EXPECT_EQ(messages[0].r3(), 93u);
  EXPECT_EQ(messages[0].r4(), kObject);
  EXPECT_EQ(U32(kMessage + 4), 0x77u);
  // Guest words are big-endian, so byte +8 is the highest of the word: 0x301 is cut to 0x01 and
  // the three bytes behind it stay 0xFF.
  EXPECT_EQ(U32(kMessage + 8), 0x01FFFFFFu) << "the low byte of on, in the message's byte +8";
  // Five bytes are allowed, the key's word at +4 and the flag byte at +8.
  EXPECT_TRUE(snap.ChangesOutside({{kMessage + 4, 5}, {kStackTop - 0x200, 0x200}}).empty());
  // No message record: the groups still change; a null object through the checked entry does nothing.
  message_ = 0;
  ClearCalls();
  Three(guest::ScriptObject_SetEntryFlag, kObject, 0x77, 0);
  EXPECT_EQ(CallsTo(guest::addr::ModelPart_SetFlagByKey).size(), 2u);
  ClearCalls();
  Three(guest::ScriptObject_SetEntryFlagChecked, 0, 0x77, 1);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(ReplicatedObjectNativesTest, AValueIsToldUnlessTheObjectIsQuietAndKeptInThePoolRecord) {
  // Bit 0x2 alone decides: 0x1 is still told, while 0xFFFFFFFF, which includes 0x2, is not.
  struct Case {
    uint32_t flags;
    bool told;
  } cases[] = {{0x0, true}, {0x1, true}, {0x2, false}, {0xFFFFFFFFu, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    PutU32(kPoolRecord + 36, c.flags);
    // Removes the value of the previous case, which would otherwise look like a message in a quiet
    // one.
    PutU32(kMessage + 4, 0);
    ClearCalls();
    With(guest::ScriptObject_SetValueWithEvent, kObject, 0x1234);
    const auto messages = CallsTo(guest::addr::ScriptSync_BeginMessage);
    ASSERT_EQ(messages.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(messages[0].r3(), 100u);
      EXPECT_EQ(messages[0].r4(), kObject);
    }
    EXPECT_EQ(U32(kMessage + 4), c.told ? 0x1234u : 0u);
    // Checked outside the condition, since the pool record keeps the value whether or not a
    // message was sent.
    EXPECT_EQ(U32(kPoolRecord + 44), 0x1234u);
  }
}

TEST_F(ReplicatedObjectNativesTest, Request115IsTheHandleStopOfANonNullObject) {
  With(guest::ScriptObject_IssueRequest115, kObject);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, guest::addr::UIElement_StopHandle);
  EXPECT_EQ(Calls()[0].r3(), kObject);
  // The stop routine sees the test's own return address, so the native jumps to it directly and
  // adds no return address of its own.
  EXPECT_EQ(Calls()[0].lr, kTestReturn);
  With(guest::ScriptObject_IssueRequest115, 0);
  // The record was not cleared, so a count still at 1 means that the null object caused no call.
  EXPECT_EQ(Calls().size(), 1u);
}

}  // namespace

namespace {

// The component's rate: its children's speeds go through their setter, scaled by the old rate over the new.
TEST_F(ObjectForwardersTest, AComponentsRateScalesItsChildrensSpeeds) {
  constexpr uint32_t kComponent = 0x43400000u, kChildA = 0x43400100u, kChildB = 0x43400200u;
  // The least rate, read from a fixed guest address.
  PutFloat(0x82004BCCu, 0.125f);
  PutU32(kObject + 352, kComponent);
  // The component's first two words are its children. Its rate is at +20, and a child's speed at
  // +8.
  PutWords(kComponent, {kChildA, kChildB});
  PutFloat(kComponent + 20, 2.0f);
  PutFloat(kChildA + 8, 3.0f);
  PutFloat(kChildB + 8, 5.0f);
  std::vector<double> speeds;
  Stub(guest::addr::ScriptTask_SetSpeed, [&speeds](vela::PPCContext& c, uint8_t*) { speeds.push_back(c.f1.f64); });
  ctx().r3.u64 = kObject;
  ctx().f1.f64 = 4.0;
  Run(guest::ObjectComponent_SetRateNative);
  ASSERT_EQ(CallsTo(guest::addr::ScriptTask_SetSpeed).size(), 2u);
  EXPECT_EQ(CallsTo(guest::addr::ScriptTask_SetSpeed)[0].r3(), kChildA);
  EXPECT_EQ(CallsTo(guest::addr::ScriptTask_SetSpeed)[1].r3(), kChildB);
  // Old rate 2 over new rate 4 halves the speeds: 3 becomes 1.5 and 5 becomes 2.5.
  EXPECT_EQ(speeds, (std::vector<double>{1.5, 2.5}));
  EXPECT_EQ(Float(kComponent + 20), 4.0f);
  // A rate below the least (or not a number) is the least; a missing child is skipped.
  PutU32(kComponent + 4, 0);
  speeds.clear();
  ctx().r3.u64 = kObject;
  ctx().f1.f64 = -1.0;
  Run(guest::ObjectComponent_SetRateNative);
  // The setter is a stub, so the child still holds 3. The rate goes from 4 to the least, 0.125,
  // which gives a factor of 32 and a speed of 96.
  EXPECT_EQ(speeds, (std::vector<double>{3.0 * 32.0}));
  EXPECT_EQ(Float(kComponent + 20), 0.125f);
  ctx().r3.u64 = kObject;
  // Comparisons with NaN are false, so the limit must be written so that a failed comparison picks
  // the least rate; otherwise NaN would be stored in the component.
  ctx().f1.f64 = std::numeric_limits<double>::quiet_NaN();
  Run(guest::ObjectComponent_SetRateNative);
  EXPECT_EQ(Float(kComponent + 20), 0.125f);
  // No component: nothing.
  PutU32(kObject + 352, 0);
  ClearCalls();
  const auto snap = Snapshot();
  ctx().r3.u64 = kObject;
  Run(guest::ObjectComponent_SetRateNative);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(snap.Changes().empty());
}

}  // namespace
