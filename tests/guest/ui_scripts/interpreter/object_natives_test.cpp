// The engine natives on script objects: keyed timers and other tasks, control words, events, attachment and
// display values.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "guest/ui_scripts/runtime/script_tasks.h"
#include "tests/guest/ui_scripts/runtime/task_test_support.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace {

using namespace ui_scripts_test;
using namespace guest::script_tasks;

// The tests build one script object by hand: its table in word 0, the control record at +220, the
// attachment record at +264, the event id at +332, the task list at +336 and the player at +352.
// Natives run against this memory while the stubs stand in for the routines they call.
constexpr uint32_t kObject = 0x42200000u;
constexpr uint32_t kVtable = 0x42200800u;
constexpr uint32_t kDisplay = 0x42201000u;
constexpr uint32_t kControlRecord = 0x42202000u;
// The type marks a task as a keyed timer, while the id tells one timer from another. Both are
// arbitrary values, distinct so that a mix-up shows.
constexpr uint32_t kTimerType = 0x71717171u, kDefaultId = 0xD0D0D0D0u;
constexpr uint32_t kTimerRoutine = 0x83900800u, kDisplaySlot = 0x83900810u;
constexpr uint32_t kTimerTaskBuild = 0x82473870u, kTypeHash = 0x824735C8u, kDefaultKey = 0x82473570u;
constexpr uint32_t kRateTaskBuild = 0x82472D78u, kPairTaskBuild = 0x82473360u;
constexpr uint32_t kGet = 0x82472720u, kClearState = 0x8243A348u, kPostEvent = 0x824368C0u;
constexpr uint32_t kFindObject = 0x8243A920u, kAttach = 0x82492A08u, kControlApply = 0x824364D0u;
constexpr uint32_t kCompose = 0x82470C58u, kLayoutRoutine = 0x82492B90u;

class ObjectNativesTest : public ScriptTest {
 protected:
  // The task table and the object's list must be laid out before a test starts a task, because
  // adding one takes a record from the table and links it into the list.
  void SetUp() override {
    ScriptTest::SetUp();
    LayOutTaskTable(base());
    LayOutTaskList(base(), kObject + 336);
    PutU32(kObject, kVtable);
    // The display record is fetched through slot 1 of the object's table, at +4.
    PutU32(kVtable + 4, kDisplaySlot);
    PutU32(kObject + 220, kControlRecord);
    Stub(kTypeHash, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kTimerType; });
    Stub(kDefaultKey, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kDefaultId; });
    Stub(kTimerRoutine, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
    // The stub reads display_ at the time of the call, so a test can give the object a display
    // record, or take it away, between two calls.
    Stub(kDisplaySlot, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = display_; });
    // Arguments as the builder gets them: the record to fill in r3, the duration in f1, the id in
    // r5 and a flag in r6.
    Stub(kTimerTaskBuild, [](vela::PPCContext& c, uint8_t* b) {  // as the game's builder fills a timer
      const uint32_t r = c.r3.u32;
      // The whole record is cleared first, so fields not written below start at 0 and nothing is
      // left from an earlier use.
      vela::GuestFill(b, r, 0, 112);
      vela::Store32(b, r + kKey, kTimerType);
      // The id is word 0 of the record, and an id of 0 is replaced by the default id here, at
      // build time.
      vela::Store32(b, r + 0, c.r5.u32 != 0 ? c.r5.u32 : kDefaultId);
      vela::StoreFloat(b, r + 4, float(c.f1.f64));
      vela::Store32(b, r + 8, c.r6.u32 != 0 ? 1 : 2);
      vela::Store32(b, r + kCallback, kTimerRoutine);
    });
    Stub(kGet, [](vela::PPCContext& c, uint8_t* b) {
      // r4 is the address of a 16-bit handle, not the handle. Its low 9 bits index the records
      // that start at r3, and a handle that names no record gives 0.
      const uint16_t h = vela::Load16(b, c.r4.u32);
      c.r3.u64 = NamesRecord(h) ? c.r3.u32 + kRecordBytes * (h & 0x1FF) : 0;
    });
    // Cleared last, so a test that checks the full list of calls sees only its own.
    ClearCalls();
  }
  void StartTimer(float duration, uint32_t id) {
    ctx().r3.u64 = kObject;
    ctx().f1.f64 = duration;
    // The id travels in r5, not r4, as the float argument before it also uses up a general
    // register's place.
    ctx().r5.u64 = id;
    CallGuest(guest::addr::Native_StartKeyedTimer);
  }
  // Returns the address of the timer's record, or 0 when the object has no timer with this id.
  uint32_t FindTimer(uint32_t id) {
    ctx().r3.u64 = kObject;
    ctx().r4.u64 = id;
    CallGuest(guest::addr::ScriptObject_FindKeyedTimer);
    return ctx().r3.u32;
  }
  uint32_t Count() const { return U16(kObject + 336 + kCount); }
  // A plain task with a key, at the back of the object's list.
  void AddKeyed(uint32_t key) {
    constexpr uint32_t kTemplate = 0x42203000u;
    // The template is shared by all calls, so it is cleared each time before the key and callback
    // are set.
    GuestFillZero(kTemplate);
    PutU32(kTemplate + kKey, key);
    PutU32(kTemplate + kCallback, kTimerRoutine);
    // This points just past the 112 bytes of the template, so what the routine does there cannot
    // overwrite the task being added.
    ctx().r3.u64 = kTemplate + 112;
    ctx().r4.u64 = kObject + 336;
    ctx().r5.u64 = kObject;
    ctx().r6.u64 = kTemplate;
    CallGuest(guest::addr::TaskList_Add);
  }
  void GuestFillZero(uint32_t at) { vela::GuestFill(base(), at, 0, 112); }

  // The answer of the kDisplaySlot stub; 0 stands for an object without a display record.
  uint32_t display_ = 0;
};

TEST_F(ObjectNativesTest, StartingAKeyedTimerAgainReplacesTheOlderOne) {
  StartTimer(2.0f, 0x55);
  const uint32_t first = FindTimer(0x55);
  ASSERT_NE(first, 0u);
  StartTimer(3.0f, 0x55);
  const uint32_t second = FindTimer(0x55);
  ASSERT_NE(second, 0u);
  // The duration is at +4 of the record. Finding 3.0 shows that the newer timer is the one kept.
  EXPECT_EQ(Float(second + 4), 3.0f);
  // The count proves that the first timer was removed and not merely hidden behind the second.
  EXPECT_EQ(Count(), 1u);
  EXPECT_EQ(U32(second + kUserWord), kObject);
  StartTimer(1.0f, 0x66);
  // A different id replaces nothing, so both timers stay.
  EXPECT_EQ(Count(), 2u);
  EXPECT_EQ(ctx().lr, kTestReturn);
}

TEST_F(ObjectNativesTest, TimerIdZeroIsTheDefaultIdOnBothSides) {
  StartTimer(2.0f, 0);
  const uint32_t t = FindTimer(0);
  ASSERT_NE(t, 0u);
  // Starting and finding each turn 0 into the default id on their own. If just one of them did, a
  // timer started with 0 could not be found with 0.
  EXPECT_EQ(U32(t), kDefaultId);
  EXPECT_EQ(FindTimer(kDefaultId), t);
}

TEST_F(ObjectNativesTest, TimerProgressIsTheScaledShareLeft) {
  // The routine loads its two constants from guest memory: the answer for a missing timer, and the
  // scale.
  PutFloat(0x82000A2Cu, -1.0f);
  PutFloat(0x82000E98u, 100.0f);
  const auto progress = [&](uint32_t id) {
    ctx().r3.u64 = kObject;
    ctx().r4.u64 = id;
    CallGuest(guest::addr::Native_TimerProgress);
    return ctx().f1.f64;
  };
  EXPECT_EQ(progress(0x55), -1.0);  // no timer
  StartTimer(4.0f, 0x55);
  const uint32_t t = FindTimer(0x55);
  PutFloat(t + kElapsed, 1.0f);
  // With 1 of 4 seconds gone the share left is 3 / 4, times 100 is 75. At 4 of 4 it is 0, which
  // differs from the -1 of a missing timer.
  EXPECT_EQ(progress(0x55), 75.0);
  PutFloat(t + kElapsed, 4.0f);
  EXPECT_EQ(progress(0x55), 0.0);
}

TEST_F(ObjectNativesTest, StoppingTasksByKeyRemovesAllOrTheFirst) {
  // The list is AA, BB, AA, AA. Stopping the first AA leaves three tasks, and stopping all AA then
  // leaves BB alone.
  AddKeyed(0xAA);
  AddKeyed(0xBB);
  AddKeyed(0xAA);
  AddKeyed(0xAA);
  ctx().r3.u64 = kObject;
  ctx().r4.u64 = 0xAA;
  CallGuest(guest::addr::Native_StopFirstTaskWithKey);
  EXPECT_EQ(Count(), 3u);
  ctx().r3.u64 = kObject;
  ctx().r4.u64 = 0xAA;
  CallGuest(guest::addr::Native_StopTasksWithKey);
  EXPECT_EQ(Count(), 1u);
  StartTimer(1.0f, 1);
  StartTimer(1.0f, 2);
  ctx().r3.u64 = kObject;
  CallGuest(guest::addr::Native_StopKeyedTimers);
  // Both timers go whatever their ids, as they share the timer type as their key. The task with
  // key 0xBB stays.
  EXPECT_EQ(Count(), 1u);
  ctx().r3.u64 = kObject;
  ctx().r4.u64 = 0xBB;
  CallGuest(guest::addr::Native_StopTasksWithKey);
  EXPECT_EQ(Count(), 0u);
}

TEST_F(ObjectNativesTest, TheRateTaskNeverDividesByLessThanTheSmallestDuration) {
  // These are the numerator and the smallest duration, so the rate is 1 / max(duration, 0.25).
  PutFloat(0x82000A30u, 1.0f);
  PutFloat(0x82000E1Cu, 0.25f);
  std::vector<double> rates;
  Stub(kRateTaskBuild, [&](vela::PPCContext& c, uint8_t* b) {
    rates.push_back(c.f1.f64);
    EXPECT_EQ(c.r5.u32, 1u);
    vela::Store32(b, c.r3.u32 + kCallback, kTimerRoutine);
  });
  // 2.0 gives 0.5, and 0.1 is raised to 0.25 and gives 4. NaN must also end at 0.25: every ordered
  // comparison with it is false, so a test written the other way round would let it through to the
  // division.
  for (double d : {2.0, 0.1, std::numeric_limits<double>::quiet_NaN()}) {
    ctx().r3.u64 = kObject;
    ctx().f1.f64 = d;
    CallGuest(guest::addr::Native_StartRateTask);
  }
  EXPECT_EQ(rates, (std::vector<double>{0.5, 4.0, 4.0}));
  // Unlike keyed timers, rate tasks do not replace one another: three starts leave three tasks.
  EXPECT_EQ(Count(), 3u);
}

TEST_F(ObjectNativesTest, ThePairTaskTakesBothFloatsAndTheFlagsLowByte) {
  Stub(kPairTaskBuild, [](vela::PPCContext& c, uint8_t* b) {
    EXPECT_EQ(c.f1.f64, 1.5);
    EXPECT_EQ(c.f2.f64, 2.5);
    // The third argument after the object is cut to its low byte, 0x1234 to 0x34. It is in r6
    // because the two floats take the places of r4 and r5.
    EXPECT_EQ(c.r6.u32, 0x34u);
    vela::Store32(b, c.r3.u32 + kCallback, kTimerRoutine);
  });
  ctx().r3.u64 = kObject;
  ctx().f1.f64 = 1.5;
  ctx().f2.f64 = 2.5;
  ctx().r6.u64 = 0x1234;
  CallGuest(guest::addr::Native_StartPairTask);
  // The checks inside the stub run only if it is called, so the call itself has to be counted too.
  EXPECT_EQ(CallsTo(kPairTaskBuild).size(), 1u);
  EXPECT_EQ(Count(), 1u);
}

TEST_F(ObjectNativesTest, ControlWordsAndTheEvent) {
  ctx().r3.u64 = kObject;
  ctx().r4.u64 = 0x4040;
  CallGuest(guest::addr::Native_ControlSetValue);
  // Setting the value also sets the byte at +64 to 1, next to storing the word at +40.
  EXPECT_EQ(U8(kControlRecord + 64), 1u);
  EXPECT_EQ(U32(kControlRecord + 40), 0x4040u);
  ctx().r3.u64 = kObject;
  CallGuest(guest::addr::Native_ControlGetValue);
  EXPECT_EQ(ctx().r3.u32, 0x4040u);
  Stub(kControlApply);
  ctx().r3.u64 = kObject;
  ctx().r4.u64 = 9;
  CallGuest(guest::addr::Native_ControlCall);
  // The native passes on the control record found at +220 rather than the object it was given.
  EXPECT_EQ(CallsTo(kControlApply)[0].r3(), kControlRecord);
  Stub(kPostEvent);
  // The first argument of the post routine is read from this global word, so it must be filled in
  // before the call.
  PutU32(0x8480BD80u, 0x42300000u);
  ctx().r3.u64 = kObject;
  ctx().r4.u64 = 3;
  CallGuest(guest::addr::Native_PostObjectEvent);
  EXPECT_TRUE(CallsTo(kPostEvent).empty());  // no event id
  // The event id belongs to the object, at +332. While it is 0 nothing is posted.
  PutU32(kObject + 332, 0xE7u);
  ctx().r3.u64 = kObject;
  ctx().r4.u64 = 3;
  CallGuest(guest::addr::Native_PostObjectEvent);
  const auto post = CallsTo(kPostEvent);
  ASSERT_EQ(post.size(), 1u);
  EXPECT_EQ(post[0].r3(), 0x42300000u);
  EXPECT_EQ(post[0].r4(), 0xE7u);
  EXPECT_EQ(post[0].r5(), kObject);
  EXPECT_EQ(post[0].r6(), 3u);
}

TEST_F(ObjectNativesTest, AttachingToANamedObjectCopiesTheDefaultVector) {
  constexpr uint32_t kTarget = 0x42400000u, kAttachment = 0x42400100u;
  PutWords(0x8200DAF0u, {1, 2, 3, 4});
  Stub(kFindObject, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == 0xAB ? kTarget : 0; });
  std::vector<uint32_t> vector;
  Stub(kAttach, [&](vela::PPCContext& c, uint8_t* b) {
    // r7 holds an address, so the four words are read while the call runs; the memory behind it
    // need not keep them once the native has returned.
    for (uint32_t i = 0; i < 4; ++i) vector.push_back(vela::Load32(b, c.r7.u32 + 4 * i));
  });
  const auto attach = [&](uint32_t name) {
    ctx().r3.u64 = kObject;
    ctx().r4.u64 = name;
    ctx().r5.u64 = 0x77;
    CallGuest(guest::addr::Native_AttachToNamed);
    return ctx().r3.u32;
  };
  // A name that finds no object is the one case here that answers 0.
  EXPECT_EQ(attach(0xAC), 0u);
  EXPECT_EQ(attach(0xAB), 1u);  // without an attachment record: nothing attached, still 1
  EXPECT_TRUE(CallsTo(kAttach).empty());
  // The attachment record is the object's word at +264, and it becomes the first argument of the
  // attach routine.
  PutU32(kObject + 264, kAttachment);
  EXPECT_EQ(attach(0xAB), 1u);
  const auto a = CallsTo(kAttach);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].r3(), kAttachment);
  EXPECT_EQ(a[0].r4(), kObject);
  EXPECT_EQ(a[0].r5(), kTarget);
  EXPECT_EQ(a[0].r6(), 0x77u);
  // The recorded registers start at r3, so r[5] is r8, the argument after the vector's address.
  EXPECT_EQ(uint32_t(a[0].r[5]), 1u);
  EXPECT_EQ(vector, (std::vector<uint32_t>{1, 2, 3, 4}));
  // The search is made in a fixed place in guest memory, not in anything that belongs to the
  // object.
  EXPECT_EQ(CallsTo(kFindObject)[0].r3(), 0x83C1A8B8u);
}

TEST_F(ObjectNativesTest, DisplayValuesGoToTheDisplayRecord) {
  ctx().r3.u64 = kObject;
  ctx().f1.f64 = 0.5;
  CallGuest(guest::addr::Native_SetDisplayFloat68);  // no display record: nothing
  display_ = kDisplay;
  ctx().r3.u64 = kObject;
  ctx().f1.f64 = 0.5;
  CallGuest(guest::addr::Native_SetDisplayFloat68);
  EXPECT_EQ(Float(kDisplay + 68), 0.5f);
  ctx().r3.u64 = kObject;
  ctx().f1.f64 = 1;
  ctx().f2.f64 = 2;
  ctx().f3.f64 = 3;
  ctx().f4.f64 = 4;
  CallGuest(guest::addr::Native_SetDisplayVector);
  // The four floats f1 to f4 go to consecutive words, from +32 to +44; checking the first and last
  // fixes both ends.
  EXPECT_EQ(Float(kDisplay + 32), 1.0f);
  EXPECT_EQ(Float(kDisplay + 44), 4.0f);
}

TEST_F(ObjectNativesTest, StateNamesClearTheirBits) {
  Stub(kClearState);
  // The last name is not one the native knows. It must make no call at all, so four names give
  // three calls.
  for (uint32_t name : {0x64A45EECu, 0x68DDF2FEu, 0xFB19DDB7u, 0x12345678u}) {
    ctx().r3.u64 = kObject;
    ctx().r4.u64 = name;
    CallGuest(guest::addr::Native_ClearStateByName);
  }
  const auto calls = CallsTo(kClearState);
  ASSERT_EQ(calls.size(), 3u);
  // Each known name selects its own bit mask: 2, 1 and 0x10000000, in the order of the names
  // above.
  EXPECT_EQ(calls[0].r4(), 2u);
  EXPECT_EQ(calls[1].r4(), 1u);
  EXPECT_EQ(calls[2].r4(), 0x10000000u);
}

TEST_F(ObjectNativesTest, UpdatingTheDisplayComposesItAndLaysTheObjectOut) {
  Stub(kClearState);
  Stub(kCompose);
  Stub(kLayoutRoutine);
  PutU32(kObject + 16, 0x42500000u);
  display_ = kDisplay;
  ctx().r3.u64 = kObject;
  ctx().r4.u64 = 0;
  CallGuest(guest::addr::ScriptObject_UpdateDisplay);
  // The order is part of the check: the display record is fetched first, then the state bit is
  // cleared, then the record is composed, and the layout comes last.
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kDisplaySlot, kClearState, kCompose, kLayoutRoutine}));
  const auto& compose = Calls()[2];
  EXPECT_EQ(compose.r3(), kDisplay);
  // The word at object +16 is passed as it is, and once more with 0x10 added as the fourth
  // argument.
  EXPECT_EQ(compose.r4(), 0x42500000u);
  EXPECT_EQ(compose.r5(), kObject + 32);
  EXPECT_EQ(compose.r6(), 0x42500010u);
  EXPECT_EQ(Calls()[1].r4(), 0x8000u);
  EXPECT_EQ(Calls()[3].r3(), kObject + 200);
}

TEST_F(ObjectNativesTest, TheBoneCountComesFromTheSkeletonOfSlotTwo) {
  constexpr uint32_t kSkeletonSlot = 0x83900820u, kAnswer = 0x42203000u, kSkeleton = 0x42203100u;
  PutU32(kVtable + 8, kSkeletonSlot);
  // The stub holds this by reference, so setting it to 0 further down changes what the same slot
  // answers.
  uint32_t answer = kAnswer;
  Stub(kSkeletonSlot, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = answer; });
  // The count is two steps away: the answer's first word is the skeleton, and the skeleton's word
  // at +8 is the count.
  PutU32(kAnswer, kSkeleton);
  PutU32(kSkeleton + 8, 57);
  const auto before = Snapshot();
  ctx().r3.u64 = kObject;
  CallGuest(guest::addr::Object_GetBoneCount);
  EXPECT_EQ(ctx().r3.u64, 57u);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kSkeletonSlot}));
  EXPECT_EQ(Calls()[0].r3(), kObject);
  // Reading the count may use the stack but must write nowhere else.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
  // With no answer from the slot the count is 0, and no skeleton is read.
  answer = 0;
  ctx().r3.u64 = kObject;
  CallGuest(guest::addr::Object_GetBoneCount);
  EXPECT_EQ(ctx().r3.u64, 0u);
}

TEST_F(ObjectNativesTest, ThePlayerNativesForwardToTheObjectsPlayerOnly) {
  constexpr uint32_t kPlayer = 0x42800000u;
  const struct {
    uint32_t native, operation;
  } cases[] = {{guest::addr::AnimPlayer_NativeSetTimeScale, guest::addr::AnimPlayer_SetTimeScale},
               {guest::addr::AnimPlayer_NativeSetSpeed, guest::addr::AnimPlayer_SetSpeed},
               {guest::addr::AnimPlayer_NativePause, guest::addr::AnimPlayer_Pause}};
  for (const auto& c : cases) {
    Stub(c.operation);
    // Each native runs once with a player at +352 and once without; the second run must call
    // nothing.
    for (const uint32_t player : {kPlayer, 0u}) {
      ClearCalls();
      PutU32(kObject + 352, player);
      // Taken after the player word is written, so that the test's own store does not count as a
      // change.
      const auto before = Snapshot();
      ctx().r3.u64 = kObject;
      ctx().f1.f64 = 0.75;
      CallGuest(c.native);
      if (player == 0) {
        EXPECT_TRUE(Calls().empty()) << c.native;
      } else {
        ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{c.operation})) << c.native;
        EXPECT_EQ(Calls()[0].r3(), kPlayer);
        EXPECT_EQ(Calls()[0].f[0], 0.75);
        // An unchanged link register means that the native branched to the operation instead of
        // calling it, so the operation returns straight to the test.
        EXPECT_EQ(Calls()[0].lr, kTestReturn) << "a tail call";
      }
      // No change even on the stack: the native saves nothing before it passes control on.
      EXPECT_TRUE(before.Changes().empty());
    }
  }
}

TEST_F(ObjectNativesTest, SmallHelpers) {
  constexpr uint32_t kHolder = 0x42600000u, kHeld = 0x42600100u;
  PutU32(kHolder, kHeld);
  PutU32(kHeld + 4, 0x42700000u);
  ctx().r3.u64 = kHolder;
  ctx().r4.u64 = 3;
  CallGuest(guest::addr::Array64_Entry);
  // Entries are 64 bytes, so entry 3 is 3 * 64 = 192 bytes past the address held at +4.
  EXPECT_EQ(ctx().r3.u32, 0x42700000u + 192);
  PutU32(kHolder, 0);
  ctx().r3.u64 = kHolder;
  CallGuest(guest::addr::Array64_Entry);
  EXPECT_EQ(ctx().r3.u32, 0u);
  PutU32(kHolder, kObject);
  ctx().r3.u64 = kHolder;
  CallGuest(guest::addr::ScriptObject_HasLinked);
  // The holder's word leads to the object, and the object has nothing at +352 yet.
  EXPECT_EQ(ctx().r3.u32, 0u);
  PutU32(kObject + 352, 0x42800000u);
  ctx().r3.u64 = kHolder;
  CallGuest(guest::addr::ScriptObject_HasLinked);
  EXPECT_EQ(ctx().r3.u32, 1u);
  Stub(0x82473768u);
  Stub(0x82473460u);
  ctx().r3.u64 = kObject;
  CallGuest(guest::addr::ScriptObject_ReleaseLinked);
  // The word at +352 is cleared, yet the unlink routine still has to receive the old player, so
  // the value must be read before it is lost.
  EXPECT_EQ(U32(kObject + 352), 0u);
  EXPECT_EQ(CallsTo(0x82473460u).at(0).r3(), 0x42800000u) << "unlinked from the third player list";
  StartTimer(1.0f, 1);
  StartTimer(1.0f, 2);
  const uint32_t first = FindTimer(1);
  ctx().r3.u64 = first;
  CallGuest(guest::addr::TaskRecord_Next);
  // The next record follows the order in which the timers were started.
  EXPECT_EQ(ctx().r3.u32, FindTimer(2));
}

}  // namespace

namespace {

// The pair table: the word the caller passes holds the record; +8 count, +12 the entries' address.
TEST_F(ObjectNativesTest, APairTableGivesTheIndexOfTheFirstEntryWithTheKey) {
  constexpr uint32_t kHolder = 0x42900000u, kRecord = 0x42900100u, kEntries = 0x42900200u;
  PutU32(kHolder, kRecord);
  PutU32(kRecord + 8, 3);
  PutU32(kRecord + 12, kEntries);
  // Each entry is two words, the key first. Key 0x22 occurs twice to show that the first match
  // wins.
  PutWords(kEntries, {0x11, 0xA0, 0x22, 0xA1, 0x22, 0xA2, 0x33, 0xA3});  // a fourth entry past the count
  struct Case {
    uint32_t holder, key;
    int32_t count, index;
  } cases[] = {
      {kHolder, 0x11, 3, 0}, {kHolder, 0x22, 3, 1}, {kHolder, 0x33, 3, -1}, {kHolder, 0x33, 4, 3},
      {kHolder, 0x11, 0, -1}, {kHolder, 0x11, -2, -1}, {0, 0x11, 3, -1},
  };
  // Key 0x33 is at index 3, so it is found with a count of 4 but not with 3. A negative count
  // behaves like an empty table, which needs a signed comparison, and a null holder gives -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    PutU32(kRecord + 8, uint32_t(c.count));
    const auto snap = Snapshot();
    ctx().r3.u64 = c.holder;
    ctx().r4.u64 = c.key;
    CallGuest(guest::addr::PairTable_FindKey);
    EXPECT_EQ(ctx().r3.s32, c.index);
    // The search is read-only and does not even write to the stack.
    EXPECT_TRUE(snap.Changes().empty());
  }
  // A count of 0 reads no entry, and a holder whose word is 0 is no table.
  PutU32(kRecord + 8, 0);
  PutU32(kRecord + 12, 0xFFFFFFF0u);
  ctx().r3.u64 = kHolder;
  CallGuest(guest::addr::PairTable_FindKey);
  EXPECT_EQ(ctx().r3.s32, -1);
  PutU32(kHolder, 0);
  ctx().r3.u64 = kHolder;
  CallGuest(guest::addr::PairTable_FindKey);
  EXPECT_EQ(ctx().r3.s32, -1);
}

}  // namespace
