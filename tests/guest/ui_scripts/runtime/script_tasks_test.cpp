// The script task table and task lists: handles and their serials, adding, running, releasing and removing
// tasks, the searches, and the table's clean-up of lost records.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "guest/ui_scripts/runtime/script_tasks.h"
#include "tests/guest/ui_scripts/runtime/task_test_support.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace {

using namespace ui_scripts_test;
using namespace guest::script_tasks;

constexpr uint32_t kTable = kTaskTable;
// The lists sit 0x40 bytes apart so their headers do not overlap. kHandle is a scratch area: added
// handles come back at offset 0, Remove passes its argument at offset 4, and the owner searches
// read their start handle at offset 8.
constexpr uint32_t kList = 0x42100000u;
constexpr uint32_t kOtherList = 0x42100040u;
constexpr uint32_t kTemplate = 0x42100100u;
constexpr uint32_t kHandle = 0x42100200u;
constexpr uint32_t kTaskRoutine = 0x83900700u;
constexpr uint32_t kGet = 0x82472720u;

// One callback call as seen on entry. State and elapsed time are copied out of the record then,
// because the record may change state or be freed and wiped before the test looks at it.
struct CallbackCall {
  uint32_t record;
  uint32_t user_word;
  double step;
  uint8_t state;
  float elapsed;
};

// Fixture with a fresh table, two empty lists and one template whose callback is a stub. The stub
// logs its calls in calls_ and takes its result from answer_, so a test steers tasks by what their
// callback answers.
class TaskTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    LayOutTaskTable(base());
    Stub(kGet, [](vela::PPCContext& c, uint8_t* b) {  // the record of a live handle
      // r4 holds the address of the handle, not its value. The low nine bits pick the record, and
      // the record's own handle must equal the whole value, so a handle with an outdated serial
      // yields 0 even when its index is in use.
      const uint16_t h = vela::Load16(b, c.r4.u32);
      const uint32_t r = NamesRecord(h) ? c.r3.u32 + kRecordBytes * (h & 0x1FF) : 0;
      c.r3.u64 = r != 0 && vela::Load16(b, r + kOwnHandle) == h ? r : 0;
    });
    Stub(kTaskRoutine, [this](vela::PPCContext& c, uint8_t* b) {
      // The record address is taken and the call logged before answer_ runs, since an answer may
      // itself call Add or Remove, which load new register arguments and can log further calls.
      const uint32_t r = c.r3.u32;
      calls_.push_back({r, c.r4.u32, c.f1.f64, vela::Load8(b, r + kState), vela::LoadFloat(b, r + kElapsed)});
      // Without an answer_ the callback says 2, continue. The tests also use 3, which finishes the
      // task, and 1, which stops the run.
      c.r3.u64 = answer_ ? answer_(r, vela::Load8(b, r + kState)) : 2;
    });
    InitList(kList);
    InitList(kOtherList);
    PutU32(kTemplate + kCallback, kTaskRoutine);
    PutU32(kTemplate + kKey, 0x4B4Bu);
    PutU8(kTemplate + 5, 0x55);  // task data
    ClearCalls();
  }

  void InitList(uint32_t list) { LayOutTaskList(base(), list); }
  // Adds a task through the guest routine and returns the handle it wrote, kNoTask if no task was
  // kept. The template's key is overwritten on every call, so a key has to be passed as an
  // argument; other template fields set by a test stay.
  uint16_t Add(uint32_t list = kList, uint32_t user_word = 0x77, uint32_t key = 0x4B4Bu) {
    PutU32(kTemplate + kKey, key);
    ctx().r3.u64 = kHandle;
    ctx().r4.u64 = list;
    ctx().r5.u64 = user_word;
    ctx().r6.u64 = kTemplate;
    CallGuest(guest::addr::TaskList_Add);
    return U16(kHandle);
  }
  void RunList(double step, uint32_t list = kList) {
    ctx().r3.u64 = list;
    ctx().f1.f64 = step;
    CallGuest(guest::addr::TaskList_Run);
  }
  // Returns 1 when the handle was accepted and 0 when it was refused. It uses its own handle slot,
  // so the last handle written by Add is left alone.
  uint32_t Remove(uint16_t handle, uint32_t list = kList) {
    PutU16(kHandle + 4, handle);
    ctx().r3.u64 = list;
    ctx().r4.u64 = kHandle + 4;
    CallGuest(guest::addr::TaskList_Remove);
    return ctx().r3.u32;
  }
  // Uses only the index bits and checks neither serial nor state, so a test can still inspect a
  // record after its task was freed. Handle 0x0201, for example, gives index 1.
  uint32_t Record(uint16_t handle) const { return kTable + kRecordBytes * (handle & 0x1FF); }
  uint8_t StateOf(uint16_t handle) const { return U8(Record(handle) + kState); }
  // Follows the next links from the list's first handle until one names no record. The cap of 600
  // exceeds the 511 usable indices, so a chain that loops by mistake ends with a wrong result
  // instead of hanging the test.
  std::vector<uint16_t> Chain(uint32_t list = kList) const {
    std::vector<uint16_t> out;
    for (uint16_t h = U16(list + kFirst); NamesRecord(h) && out.size() < 600; h = U16(Record(h) + kNext)) out.push_back(h);
    return out;
  }
  // Shared by the head and tail searches, which take the same arguments. The mask chooses which
  // states may match; the result is a record address, or 0 when nothing fits.
  uint32_t Find(uint32_t routine, uint32_t list, uint32_t key, uint32_t mask) {
    ctx().r3.u64 = list;
    ctx().r4.u64 = key;
    ctx().r5.u64 = mask;
    CallGuest(routine);
    return ctx().r3.u32;
  }

  // Includes the call a task gets while it is being added, so tests that look only at later calls
  // clear it after Add.
  std::vector<CallbackCall> calls_;
  std::function<uint32_t(uint32_t record, uint8_t state)> answer_;
};

TEST_F(TaskTest, HandlesCarryASerialThatSkipsZero) {
  // 127 is the largest serial that fits in the seven bits above the index. The first handle is 127
  // << 9 = 0xFE00; the counter then goes to 1, because serial 0 would give a handle below 512,
  // which names nothing.
  PutU32(kTable + kSerial, 127);
  guest::Caller call(ctx(), base(), guest::addr::TaskList_Add);
  HandleTable112_Alloc(call, base(), kHandle, kTable);
  EXPECT_EQ(U16(kHandle), (127u << 9) | 0u);
  EXPECT_EQ(U32(kTable + kSerial), 1u);
  HandleTable112_Alloc(call, base(), kHandle, kTable);
  EXPECT_EQ(U16(kHandle), (1u << 9) | 1u);
  EXPECT_EQ(U8(kTable + kRecordBytes + kState), kAllocated);
  // The top of the free stack starts at 510, and two allocations have lowered it to 508.
  EXPECT_EQ(U32(kTable + kFreeTop), 508u);
}

TEST_F(TaskTest, HandlesBelow512OrOfIndex511NameNothing) {
  // 0x01FE is index 510 with serial 0, and 0x03FF is serial 1 with index 511. 0x0200, serial 1
  // with index 0, is the smallest handle that names a record.
  EXPECT_FALSE(NamesRecord(0x01FE));
  EXPECT_FALSE(NamesRecord(0x03FF));
  EXPECT_FALSE(NamesRecord(kNoTask));
  EXPECT_TRUE(NamesRecord(0x0200));
  PutU16(kHandle, 0x0005);  // a valid index with serial 0
  ctx().r3.u64 = kTable;
  ctx().r4.u64 = kHandle;
  CallGuest(guest::addr::HandleTable112_Lookup);
  EXPECT_EQ(ctx().r3.u32, 0u);
}

TEST_F(TaskTest, AddingToAnEmptyListGivesItsFirstCallAndMakesItNew) {
  const uint16_t h = Add();
  EXPECT_EQ(Chain(), (std::vector<uint16_t>{h}));
  EXPECT_EQ(U16(kList + kLast), h);
  EXPECT_EQ(U16(kList + kCount), 1u);
  EXPECT_EQ(U16(Record(h) + kNext), kNoTask);
  EXPECT_EQ(U16(Record(h) + kPrevious), kNoTask);
  EXPECT_EQ(U32(Record(h) + kOwner), kList);
  EXPECT_EQ(U32(Record(h) + kUserWord), 0x77u);
  EXPECT_EQ(U8(Record(h) + 5), 0x55u);
  EXPECT_EQ(StateOf(h), kNew);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].state, kAdding);
  EXPECT_EQ(calls_[0].step, 0.0);
  EXPECT_EQ(calls_[0].user_word, 0x77u);
  // The nesting count is back at zero, so the list is not left looking as if a call were still in
  // progress.
  EXPECT_EQ(U32(kList + kNesting), 0u);
  EXPECT_EQ(ctx().lr, kTestReturn);
}

// A new record is the template's copy: its data, key, user word, callback, elapsed time, answer and state, with
// the owner it is given.
TEST_F(TaskTest, ANewRecordCopiesTheWholeTemplate) {
  PutU32(kTemplate + kUserWord, 0x1234u);
  PutU32(kTemplate + kElapsed, 0x3F800000u);
  PutU8(kTemplate + kAnswer, 0x5A);
  // An arbitrary state, so the check below shows that the allocation takes the state from the
  // template and does not set one of its own.
  PutU8(kTemplate + kState, 0x21);
  ctx().r3.u64 = kList;
  ctx().r4.u64 = kTemplate;
  CallGuest(guest::addr::TaskTable_Alloc);
  const uint32_t record = ctx().r3.u32;
  ASSERT_NE(record, 0u);
  EXPECT_EQ(U8(record + 5), 0x55u) << "the task data";
  EXPECT_EQ(U32(record + kKey), 0x4B4Bu);
  EXPECT_EQ(U32(record + kUserWord), 0x1234u);
  EXPECT_EQ(U32(record + kCallback), kTaskRoutine);
  EXPECT_EQ(U32(record + kElapsed), 0x3F800000u);
  EXPECT_EQ(U8(record + kAnswer), 0x5Au);
  EXPECT_EQ(U8(record + kState), 0x21u);
  EXPECT_EQ(U32(record + kOwner), kList);
}

TEST_F(TaskTest, TasksAreAddedAtTheBack) {
  const uint16_t a = Add(), b = Add(), c = Add();
  EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, b, c}));
  EXPECT_EQ(U16(Record(c) + kPrevious), b);
  EXPECT_EQ(U16(kList + kLast), c);
}

TEST_F(TaskTest, ATaskFinishedByItsFirstCallIsFreedAtOnce) {
  // Only the adding call answers 3. The task then gets a second call, in the releasing state,
  // before its record is wiped, and the caller receives kNoTask because the handle no longer names
  // a task.
  answer_ = [](uint32_t, uint8_t state) { return state == kAdding ? 3u : 2u; };
  PutU32(kStartStep, 0x3F000000u);  // the elapsed time a freed record starts from
  EXPECT_EQ(Add(), kNoTask);
  EXPECT_TRUE(Chain().empty());
  EXPECT_EQ(U16(kList + kCount), 0u);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[1].state, kReleasing);
  EXPECT_EQ(U32(kTable + kFreeTop), 510u);  // the record went back to the free stack
  // The handle is already kNoTask here, so the logged call is the way to find the record that was
  // used.
  const uint32_t freed = calls_[1].record;
  EXPECT_EQ(U32(freed + kElapsed), 0x3F000000u);
  EXPECT_EQ(U8(freed + kState), kFree);
  for (uint32_t field : {kKey, kUserWord, kCallback, kOwner}) EXPECT_EQ(U32(freed + field), 0u) << field;
  for (uint32_t field : {kNext, kPrevious, kOwnHandle}) EXPECT_EQ(U16(freed + field), kNoTask) << field;
}

TEST_F(TaskTest, ATemplateWithoutCallbackAddsNothing) {
  PutU32(kTemplate + kCallback, 0);
  EXPECT_EQ(Add(), kNoTask);
  EXPECT_TRUE(Chain().empty());
  EXPECT_EQ(U32(kTable + kFreeTop), 510u);
}

TEST_F(TaskTest, ARunStartsNewTasksAndStepsThemInTheSameRun) {
  const uint16_t a = Add();
  calls_.clear();
  // One run makes two calls for a new task: a start call with step 0, then a normal step with the
  // full 0.5.
  RunList(0.5);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].state, kNew);
  EXPECT_EQ(calls_[0].step, 0.0);
  EXPECT_EQ(calls_[1].state, kRunning);
  EXPECT_EQ(calls_[1].step, 0.5);
  EXPECT_EQ(calls_[1].elapsed, 0.5f);  // the step is added before the call
  EXPECT_EQ(StateOf(a), kRunning);
  EXPECT_EQ(U16(kList + kFlags), 0u);
}

TEST_F(TaskTest, AnAnswerOtherThanContinueStopsTheRun) {
  const uint16_t a = Add(), b = Add();
  // This run takes both tasks past their start call, so the next one would make a single call per
  // task. With 1 answered for a, b is never reached.
  RunList(0.0);
  calls_.clear();
  answer_ = [a, this](uint32_t r, uint8_t) { return r == Record(a) ? 1u : 2u; };
  RunList(1.0);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].record, Record(a));
  (void)b;
}

// A callback that tears the list down clears its busy flag: the run stops at once, whatever the step
// answered, and touches neither the task nor the list again.
TEST_F(TaskTest, ACallbackThatClearsTheBusyFlagEndsTheRunAtOnce) {
  struct Case {
    bool started;      // the tear-down comes from the task's first (start) call, else from a step
    uint32_t answer;   // what the tearing callback answers
  } const cases[] = {{false, 2u}, {false, 3u}, {true, 2u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "start " << c.started << " answer " << c.answer);
    // Lays out an empty header without freeing the tasks of the previous case. Their records stay
    // taken, and each case works on two new ones.
    InitList(kList);
    // The tasks are added while answer_ is empty, so their adding calls answer 2 and both stay in
    // the list.
    const uint16_t a = Add(), b = Add();
    if (!c.started) RunList(0.0);
    const uint8_t tearing_state = c.started ? kNew : kRunning;
    answer_ = [&, a](uint32_t r, uint8_t state) {
      // Clears only the busy bit, as a tear-down inside the callback would, and keeps the other
      // flags.
      if (r == Record(a) && state == tearing_state) PutU16(kList + kFlags, U16(kList + kFlags) & ~kBusy);
      return c.answer;
    };
    calls_.clear();
    RunList(1.0);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].record, Record(a));
    EXPECT_EQ(calls_[0].state, tearing_state);
    EXPECT_EQ(StateOf(a), kRunning) << "a started task is running; a stepped one is not released";
    // When a's start call ends the run, b has not been started and is still new. In the other
    // cases the earlier zero-step run had already made it running.
    EXPECT_EQ(StateOf(b), c.started ? kNew : kRunning);
    EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, b}));
    EXPECT_EQ(U16(kList + kFlags), 0u) << "no release is left pending";
    // The lambda refers to locals of this pass, and the next pass adds tasks, which calls the
    // callback, so it must be dropped here.
    answer_ = nullptr;
  }
}

TEST_F(TaskTest, AFinishedTaskIsUnlinkedAfterTheRun) {
  const uint16_t a = Add(), b = Add();
  RunList(0.0);
  // The answer 3 is tied to the running state, so a's final releasing call gets 2 like any other.
  answer_ = [a, this](uint32_t r, uint8_t state) { return r == Record(a) && state == kRunning ? 3u : 2u; };
  RunList(1.0);
  EXPECT_EQ(Chain(), (std::vector<uint16_t>{b}));
  EXPECT_EQ(StateOf(a), kFree);
  EXPECT_EQ(U16(kList + kCount), 1u);
  EXPECT_EQ(U16(kList + kFlags), 0u);
}

TEST_F(TaskTest, ATaskAddedDuringARunWaitsForTheNextRun) {
  const uint16_t a = Add();
  RunList(0.0);
  uint16_t added = kNoTask;
  bool done = false;
  answer_ = [&](uint32_t r, uint8_t state) {
    // The done flag limits this to one addition. The new task's own adding call comes through this
    // same lambda, but for another record, so it just answers 2.
    if (r == Record(a) && state == kRunning && !done) {
      done = true;
      added = Add();
    }
    return 2u;
  };
  calls_.clear();
  RunList(1.0);
  ASSERT_NE(added, kNoTask);
  // Still new means that the run in progress did not give the added task its start call, although
  // it was already linked behind a.
  EXPECT_EQ(StateOf(added), kNew);
  EXPECT_EQ(Chain(), (std::vector<uint16_t>{a, added}));
}

TEST_F(TaskTest, RemovingATaskFromItsOwnCallbackWaitsForTheRunsEnd) {
  const uint16_t a = Add(), b = Add();
  RunList(0.0);
  uint8_t seen_during = 0;
  bool done = false;
  answer_ = [&](uint32_t r, uint8_t state) {
    if (r == Record(a) && state == kRunning && !done) {
      done = true;
      // Remove reports success at once but only marks the task as released; the unlinking is left
      // to the end of the run.
      EXPECT_EQ(Remove(a), 1u);
      seen_during = StateOf(a);
      EXPECT_EQ(Chain().size(), 2u);  // still linked
    }
    return 2u;
  };
  RunList(1.0);
  EXPECT_EQ(seen_during, kReleased);
  EXPECT_EQ(Chain(), (std::vector<uint16_t>{b}));
}

TEST_F(TaskTest, AStaleHandleIsRefused) {
  const uint16_t a = Add();
  // Adding 0x200 changes the serial and keeps the index, so the handle points at a's record but
  // does not match the handle stored there.
  EXPECT_EQ(Remove(uint16_t(a + 0x200)), 0u);
  EXPECT_EQ(Chain().size(), 1u);
  EXPECT_EQ(Remove(a), 1u);
  EXPECT_TRUE(Chain().empty());
  EXPECT_EQ(U16(kList + kFirst), kNoTask);
  EXPECT_EQ(U16(kList + kLast), kNoTask);
  EXPECT_EQ(Remove(a), 0u);  // freed: its own handle is 0xFFFF now
}

TEST_F(TaskTest, TheSearchesMatchStateAndKeyFromEitherEnd) {
  const uint16_t a = Add(kList, 0, 0x11), b = Add(kList, 0, 0x22), c = Add(kList, 0, 0x11);
  RunList(0.0);
  // Forces c into a state that mask 0xF8 leaves out and 0xFF takes in. From the tail with 0xF8, c
  // fails on state and b on key, so a is found; with 0xFF the same search stops at c.
  PutU8(Record(c) + kState, kAllocated);
  EXPECT_EQ(Find(guest::addr::HandleTable112_FindInChain, kList, 0x11, 0xF8), Record(a));
  EXPECT_EQ(Find(guest::addr::HandleTable112_FindInChainFromTail, kList, 0x11, 0xF8), Record(a));
  EXPECT_EQ(Find(guest::addr::HandleTable112_FindInChainFromTail, kList, 0x11, 0xFF), Record(c));
  // b has this key, but an empty mask admits no state.
  EXPECT_EQ(Find(guest::addr::HandleTable112_FindInChain, kList, 0x22, 0), 0u);
  EXPECT_EQ(Find(guest::addr::HandleTable112_FindInChain, kList, 0x33, 0xFF), 0u);
  (void)b;
}

TEST_F(TaskTest, ReleasingAllTasksGivesEachItsFinalCall) {
  Add();
  Add();
  calls_.clear();
  ctx().r3.u64 = kList;
  CallGuest(guest::addr::TaskList_ReleaseAll);
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0].state, kReleasing);
  EXPECT_TRUE(Chain().empty());
  EXPECT_EQ(U16(kList + kCount), 0u);
}

TEST_F(TaskTest, LostRecordsAreStrayAndAreCollectedWhenTheTableRunsOut) {
  const uint16_t a = Add();
  const uint16_t b = Add(kOtherList);
  // b's record still names kOtherList as its owner while the list no longer links to it, which is
  // what makes it stray. a is still reachable from its list and is not.
  InitList(kOtherList);  // the owner forgets its task without releasing it
  ctx().r3.u64 = Record(a);
  CallGuest(guest::addr::TaskRecord_IsStray);
  EXPECT_EQ(ctx().r3.u32, 0u);
  ctx().r3.u64 = Record(b);
  CallGuest(guest::addr::TaskRecord_IsStray);
  EXPECT_EQ(ctx().r3.u32, 1u);
  PutU32(kTable + kFreeTop, 0xFFFFFFFFu);  // exhausted
  const uint16_t c = Add();
  // Only the index is compared, since the reused record gets a handle with a new serial.
  EXPECT_EQ(c & 0x1FF, b & 0x1FF);  // b's record, collected
  EXPECT_EQ(StateOf(a), kNew);
}

TEST_F(TaskTest, FreeingAllOfAnOwnerRunsNoCallback) {
  Add(kOtherList);
  Add(kOtherList);
  const uint16_t mine = Add();
  calls_.clear();
  ctx().r3.u64 = kTable;
  ctx().r4.u64 = kOtherList;
  CallGuest(guest::addr::TaskTable_FreeAllOfOwner);
  EXPECT_TRUE(calls_.empty());
  // Three records were taken and two came back: 510 - 3 + 2 = 509.
  EXPECT_EQ(U32(kTable + kFreeTop), 510u - 1u);
  EXPECT_EQ(StateOf(mine), kNew);
  // The count still says 2 although both records are free, so whoever calls this must reset or
  // discard the list header.
  EXPECT_EQ(U16(kOtherList + kCount), 2u);  // the header is not touched
}

TEST_F(TaskTest, AddFrontPutsTheTaskFirstAndInitDropsTheOldTasks) {
  guest::Caller call(ctx(), base(), guest::addr::TaskList_Add);
  const uint16_t a = Add();
  TaskList_AddFront(call, ctx(), base(), kHandle, kList, 5, kTemplate);
  const uint16_t front = U16(kHandle);
  EXPECT_EQ(Chain(), (std::vector<uint16_t>{front, a}));
  EXPECT_EQ(U16(Record(a) + kPrevious), front);
  calls_.clear();
  // Unlike the InitList helper, this releases the tasks still linked, with their final calls,
  // before the header is emptied.
  TaskList_Init(call, base(), kList);
  EXPECT_EQ(calls_.size(), 2u);  // both tasks' final calls
  EXPECT_EQ(U16(kList + kFirst), kNoTask);
  EXPECT_EQ(StateOf(a), kFree);
  // The list pointer serves as the owner to look for. Finding nothing shows that the freed records
  // no longer carry it.
  HandleTable112_FindOwnedBy(base(), kHandle, kTable, kList, kHandle + 8);
  EXPECT_EQ(U16(kHandle), kNoTask);
}

TEST_F(TaskTest, TheHeadAddRoutineLinksTheNewTaskFirstAfterItsFirstCall) {
  const uint16_t a = Add();
  calls_.clear();
  PutU32(kTemplate + kKey, 0x4B4Bu);
  // Takes the same arguments in the same registers as the routine behind Add; the difference is
  // that the new task becomes the list's first and a moves to second place.
  ctx().r3.u64 = kHandle;
  ctx().r4.u64 = kList;
  ctx().r5.u64 = 0x99;
  ctx().r6.u64 = kTemplate;
  CallGuest(guest::addr::BehaviourChain_AddHead);
  const uint16_t front = U16(kHandle);
  EXPECT_NE(front, kNoTask);
  EXPECT_EQ(Chain(), (std::vector<uint16_t>{front, a}));
  EXPECT_EQ(U16(Record(a) + kPrevious), front);
  EXPECT_EQ(U16(Record(front) + kNext), a);
  EXPECT_EQ(U16(kList + kCount), 2u);
  EXPECT_EQ(calls_.size(), 1u) << "the added call";
  EXPECT_EQ(StateOf(front), kNew);
}

TEST_F(TaskTest, FindOwnedByStartsAtTheStartHandlesIndex) {
  const uint16_t a = Add(kOtherList);
  // A start handle one index past a's record. With a at index 0 this is 0x0201, so the search
  // begins behind the only match and finds nothing.
  PutU16(kHandle + 8, uint16_t((1u << 9) | ((a & 0x1FF) + 1)));
  HandleTable112_FindOwnedBy(base(), kHandle, kTable, kOtherList, kHandle + 8);
  EXPECT_EQ(U16(kHandle), kNoTask);
  // kNoTask as the start names no record, and the search then covers the table from its beginning
  // and finds a.
  PutU16(kHandle + 8, kNoTask);
  HandleTable112_FindOwnedBy(base(), kHandle, kTable, kOtherList, kHandle + 8);
  EXPECT_EQ(U16(kHandle), a);
}

}  // namespace
