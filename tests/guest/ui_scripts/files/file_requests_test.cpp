// The asynchronous file requests over their ring of 32 records, and the disk step that carries one out.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "guest/ui_scripts/files/file_requests.h"
#include "guest/ui_scripts/files/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
namespace fr = guest::file_requests;
using pugil::testing::GuestTest;

// The ring lies inside the queue at kQueueRing, while the records and the slots are separate
// blocks that Init gets from the Mem_Alloc stub.
constexpr uint32_t kQueue = 0x84817D4Cu;
constexpr uint32_t kRecords = 0x42000000u, kSlots = 0x42100000u;
constexpr uint32_t kRing = kQueue + fr::kQueueRing;
constexpr uint32_t kOut = 0x41000000u, kPath = 0x41000100u, kMode = 0x41000200u;

class RequestsTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_files);
    // The two allocations are told apart by size alone: the size of the record block gives
    // kRecords, any other gives kSlots.
    Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == fr::kRecordsBytes ? kRecords : kSlots; });
    // One step back round the ring, as the ring's helper gives it.
    Stub(addr::LastIndexOrCount, [](vela::PPCContext& c, uint8_t* b) {
      const int32_t i = c.r4.s32 - 1;
      // In a ring of 32 an index of 1 gives 0, while 0 or -1 gives 31. The ring therefore hands
      // out its records from the last down to the first.
      c.r3.u64 = uint64_t(int64_t(i >= 0 ? i : int32_t(vela::Load32(b, c.r3.u32 + 8)) - 1));
    });
    Stub(addr::NormalizePath, [](vela::PPCContext& c, uint8_t* b) {
      const std::string s = vela::LoadCString(b, c.r4.u32);
      for (size_t i = 0; i <= s.size(); ++i) vela::Store8(b, uint32_t(c.r3.u32 + i), i < s.size() ? uint8_t(s[i] == '/' ? '\\' : s[i]) : 0);
    });
    // This takes the place of the real step from the table, which DiskStepTest runs. With
    // steps_left_ at n, the next n calls answer 0 for not finished and the one after answers 1.
    Stub(addr::DiskRequest_Step, [this](vela::PPCContext& c, uint8_t*) {
      executed_.push_back(c.r3.u32);
      c.r3.u64 = steps_left_ > 0 ? (--steps_left_, 0) : 1;
    });
    guest::Caller call(ctx(), base(), addr::FileRequestQueue_AllocSlot);
    // Init allocates its blocks through the guest allocator, so the stubs above must already be in
    // place.
    fr::FileRequestQueue_Init(call, base(), kQueue);
    PutString(kPath, "ui/a.bin");
    PutString(kMode, "rb");
  }
  // The handle is written to the address in r3; the routine returns that address, not the handle.
  // Nothing arrives at 0x43000000, since the disk step is a stub, so the tests look only at what
  // the record holds.
  uint32_t QueueRead(uint32_t slot) {
    ctx().r3.u64 = kOut;
    ctx().r4.u64 = kQueue;
    ctx().r5.u64 = slot;
    ctx().r6.u64 = 0x43000000u;
    ctx().r7.u64 = 4096;
    ctx().r8.u64 = 3;
    CallGuest(addr::FileRequest_Read);
    return U32(kOut);
  }
  uint32_t Cancel(uint32_t handle) {
    ctx().r3.u64 = kQueue;
    ctx().r4.u64 = handle;
    CallGuest(addr::FileRequest_Cancel);
    return ctx().r3.u32;
  }
  void ProcessOne() {
    ctx().r3.u64 = kQueue;
    ctx().r4.u64 = 0;
    ctx().f1.f64 = 0.25;
    CallGuest(addr::FileRequestQueue_ProcessOne);
  }
  // A handle is serial * 32 + index, so its low five bits pick the 40-byte record. Handle 62 is
  // serial 1 and index 30, at kRecords + 1200.
  uint32_t Record(uint32_t handle) const { return kRecords + 40 * (handle & 31); }
  std::vector<uint32_t> executed_;
  int steps_left_ = 0;
};

TEST_F(RequestsTest, InitLeavesAnEmptyRingFreeSlotsAndSerialZero) {
  EXPECT_EQ(U32(kQueue + fr::kQueueRecords), kRecords);
  EXPECT_EQ(U32(kQueue + fr::kQueueSlots), kSlots);
  EXPECT_EQ(int32_t(U32(kRing)), -1);
  EXPECT_EQ(int32_t(U32(kRing + 4)), -1);
  EXPECT_EQ(U32(kRing + 8), 32u);
  EXPECT_EQ(U32(kRing + 12), kRecords);
  EXPECT_EQ(U32(kQueue + fr::kQueueSerial), 0u);
  fr::FileRequestQueue_SetCallback(base(), kQueue, 0x82FF0000u);
  EXPECT_EQ(U32(kQueue + fr::kQueueCallback), 0x82FF0000u);
}

TEST_F(RequestsTest, RequestsAreServedOldestFirstOneStepAtATime) {
  ctx().r3.u64 = kQueue;
  CallGuest(addr::FileRequestQueue_AllocSlot);
  ctx().r3.u64 = kQueue;
  CallGuest(addr::FileRequestQueue_AllocSlot);
  // The second slot is used so that a wrong slot size would show. A slot takes 324 bytes, with the
  // path from byte 1 and the mode from byte 257; byte 0 is cleared when the slot is released.
  const uint32_t slot = kSlots + 324;
  EXPECT_EQ(ctx().r3.u32, slot);
  ctx().r3.u64 = kOut;
  ctx().r4.u64 = kQueue;
  ctx().r5.u64 = slot;
  ctx().r6.u64 = kPath;
  ctx().r7.u64 = kMode;
  CallGuest(addr::FileRequest_Open);
  EXPECT_EQ(ctx().r3.u32, kOut);
  const uint32_t open = U32(kOut);
  EXPECT_EQ(open, 0u * 32 + 31) << "serial 0, the first record taken is the last of the ring";
  EXPECT_EQ(String(slot + 1), "ui\\a.bin");
  EXPECT_EQ(String(slot + 257), "rb");
  const uint32_t read = QueueRead(slot);
  EXPECT_EQ(read, 1u * 32 + 30);
  const uint32_t r = Record(read);
  EXPECT_EQ(U32(r + fr::kRequestKind), 1u);
  EXPECT_EQ(U32(r + fr::kRequestStatus), 1u);
  EXPECT_EQ(U32(r + 12), slot);
  EXPECT_EQ(U32(r + 16), 0x43000000u);
  EXPECT_EQ(U32(r + 20), 4096u);
  EXPECT_EQ(U32(r + 24), 3u);
  ctx().r3.u64 = kOut;
  ctx().r4.u64 = kQueue;
  ctx().r5.u64 = slot;
  CallGuest(addr::FileRequest_Close);
  const uint32_t close = U32(kOut);
  EXPECT_EQ(U32(Record(close) + fr::kRequestKind), 3u);

  steps_left_ = 2;  // the open takes three steps
  for (int i = 0; i < 3; ++i) ProcessOne();
  // The open stays in front until a step answers 1, so the read behind it cannot overtake it. Two
  // answers of 0 and one of 1 make the three calls, and only then does the status go from 1 to 0.
  EXPECT_EQ(executed_, (std::vector<uint32_t>{Record(open), Record(open), Record(open)}));
  EXPECT_EQ(U32(Record(open) + fr::kRequestStatus), 0u);
  ProcessOne();
  EXPECT_EQ(executed_.back(), Record(read));
  EXPECT_EQ(CallsTo(addr::DiskRequest_Step).back().f[0], 0.25);
  // Releasing the slot waits for its newest request (the close), which needs the budget of the game's constant.
  PutFloat(fr::kWaitBudget, 0.5f);
  ctx().r3.u64 = kQueue;
  ctx().r4.u64 = slot;
  CallGuest(addr::FileRequestQueue_ReleaseSlot);
  EXPECT_EQ(executed_.back(), Record(close));
  EXPECT_EQ(U8(slot), 0u);
  EXPECT_TRUE(fr::IndexRing_IsEmpty(base(), kRing));
}

// A refused request may write the "no request" handle and use the stack, but the ring, the records
// and the serial must stay as they were.
TEST_F(RequestsTest, ThirtyTwoRequestsFillTheRingAndTheNextGetsNoHandle) {
  for (uint32_t i = 0; i < 32; ++i) ASSERT_NE(QueueRead(kSlots), fr::kNoRequest) << i;
  const auto snapshot = Snapshot();
  EXPECT_EQ(QueueRead(kSlots), fr::kNoRequest);
  const auto changes = snapshot.ChangesOutside({{kOut, 4}, {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
}

TEST_F(RequestsTest, CancelledRequestsAreDroppedAndOldHandlesFindNothing) {
  const uint32_t first = QueueRead(kSlots), second = QueueRead(kSlots);
  EXPECT_EQ(Cancel(first), 1u);
  // One call drops the cancelled request and goes on to the next in the ring, so a cancelled
  // request does not use up a turn.
  ProcessOne();
  EXPECT_EQ(executed_, (std::vector<uint32_t>{Record(second)}));
  EXPECT_EQ(U32(Record(first) + fr::kRequestStatus), 1u) << "a dropped record keeps its status";
  // A request in progress cannot be cancelled.
  const uint32_t third = QueueRead(kSlots);
  // Status 2 is written by hand because the stubbed step never sets it; it goes back to 1 below so
  // that the queue can finish the request.
  PutU32(Record(third) + fr::kRequestStatus, 2);
  EXPECT_EQ(Cancel(third), 0u);
  EXPECT_EQ(U32(Record(third) + fr::kRequestCancel), 0u);
  // After 32 more requests the first record is reused under a new serial: the old handle is gone.
  PutU32(Record(third) + fr::kRequestStatus, 1);
  steps_left_ = 0;
  ProcessOne();
  // With 32 requests waiting, all 32 records are taken, so the one that belonged to the first
  // request now carries a newer serial. Find must answer 0 for the old handle and not the request
  // that took its place.
  for (uint32_t i = 0; i < 32; ++i) QueueRead(kSlots);
  EXPECT_EQ(fr::FileRequest_Find(base(), kQueue, first), 0u);
  // Cancelling a handle with no request behind it also answers 1, so the result does not tell
  // whether anything was stopped.
  EXPECT_EQ(Cancel(first), 1u);
  EXPECT_EQ(fr::FileRequest_Find(base(), kQueue, fr::kNoRequest), 0u);
  ctx().r4.u64 = fr::kNoRequest;
  CallGuest(addr::FileRequest_IsValidHandle);
  EXPECT_EQ(ctx().r3.u32, 0u);
  // Zero is a proper handle, serial 0 with index 0, and must not be taken for "no request".
  ctx().r4.u64 = 0;
  CallGuest(addr::FileRequest_IsValidHandle);
  EXPECT_EQ(ctx().r3.u32, 1u);
}

// The highest serial used is 0x7FFFFFE, which with index 31 gives 0xFFFFFFDF. The next one,
// 0x7FFFFFF, would give 0xFFFFFFFF for index 31, the same as kNoRequest, so the serial goes back
// to 0 instead.
TEST_F(RequestsTest, TheSerialWrapsBeforeAHandleCouldBeMinusOne) {
  PutU32(kQueue + fr::kQueueSerial, 0x7FFFFFEu);
  const uint32_t handle = QueueRead(kSlots);
  EXPECT_EQ(handle, 0x7FFFFFEu * 32 + 31);
  EXPECT_EQ(U32(kQueue + fr::kQueueSerial), 0u);
  EXPECT_EQ(fr::FileRequest_Find(base(), kQueue, handle), Record(handle));
  fr::FileRequestHandle_SetNone(base(), kOut);
  EXPECT_EQ(U32(kOut), fr::kNoRequest);
}

// A cancelled request is dropped without being run, so its status never becomes 0 and a wait on
// the status alone would not return. Here the wait ends without a single step. A null record
// counts as done.
TEST_F(RequestsTest, WaitingOnARecordNothingCanFinishEnds) {
  const uint32_t handle = QueueRead(kSlots);
  EXPECT_EQ(Cancel(handle), 1u);
  guest::Caller call(ctx(), base(), addr::FileRequestQueue_ReleaseSlot);
  fr::FileRequest_Wait(call, base(), kQueue, Record(handle));
  EXPECT_TRUE(executed_.empty());
  EXPECT_FALSE(fr::FileRequest_IsDone(base(), Record(handle)));
  EXPECT_TRUE(fr::FileRequest_IsDone(base(), 0));
}

// Slots are given out in address order, 324 bytes apart. The 129th request gets 0, which a caller
// has to check before using the result as an address.
TEST_F(RequestsTest, AllSlotsInUseGiveNoSlot) {
  for (uint32_t i = 0; i < 128; ++i) {
    ctx().r3.u64 = kQueue;
    CallGuest(addr::FileRequestQueue_AllocSlot);
    ASSERT_EQ(ctx().r3.u32, kSlots + 324 * i);
  }
  ctx().r3.u64 = kQueue;
  CallGuest(addr::FileRequestQueue_AllocSlot);
  EXPECT_EQ(ctx().r3.u32, 0u);
}

// The disk step over stubs of the console's file calls.
constexpr uint32_t kRequest = 0x44000000u, kFile = 0x44100000u, kHandle = 0x1234u, kEvent = 0x5678u;

// kFile is one slot as the step sees it: the path at +1, the handle at +296, the overlapped record
// from +300 with its offset at +308 and its event at +316, and the transferred count at +320. The
// flags at the end choose what the console stubs answer.
class DiskStepTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_files);
    Stub(addr::Console_CreateEvent, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kEvent; });
    Stub(addr::Console_CreateFile, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = open_fails_ ? 0xFFFFFFFFu : kHandle; });
    // The count is stored only when the read completes at once. Otherwise the answer is 0, and the
    // step has to ask for the last error to tell a pending read from a failed one.
    Stub(addr::Console_ReadFile, [this](vela::PPCContext& c, uint8_t* b) {
      if (read_now_) vela::Store32(b, c.r6.u32, transferred_);
      c.r3.u64 = read_now_ ? 1 : 0;
    });
    Stub(addr::Console_GetOverlappedResult, [this](vela::PPCContext& c, uint8_t* b) {
      if (done_) vela::Store32(b, c.r5.u32, transferred_);
      c.r3.u64 = done_ ? 1 : 0;
    });
    Stub(addr::Console_GetLastError, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = error_; });
    Stub(addr::Console_CloseHandle);
    PutString(kFile + 1, "game:\\a.bin");
    PutU32(kRequest + 12, kFile);
  }
  uint32_t Step() {
    ctx().r3.u64 = kRequest;
    CallGuest(addr::DiskRequest_Step);
    return ctx().r3.u32;
  }
  // The words are kind, phase, failures, slot, destination, byte count, position in sectors and
  // one left at 0. Kind 0 opens, 1 reads and 3 closes; phase 1 is not started, 2 is under way.
  void SetRequest(uint32_t kind, uint32_t phase, uint32_t count = 4096, uint32_t position = 0) {
    PutWords(kRequest, {kind, phase, 0, kFile, 0x45000000u, count, position, 0});
  }
  bool open_fails_ = false, read_now_ = false, done_ = false;
  uint32_t transferred_ = 0, error_ = 0;
};

TEST_F(DiskStepTest, AnOpenStartsThenCompletes) {
  SetRequest(0, 1);
  // Junk over the whole overlapped record shows that the open resets it; an old offset left at
  // +308 would point a later read at the wrong place.
  for (uint32_t i = 0; i < 20; ++i) PutU8(kFile + 300 + i, 0xEE);
  PutU32(kFile + 292, 7);
  EXPECT_EQ(Step(), 0u);
  EXPECT_EQ(U32(kRequest + 4), 2u);
  EXPECT_EQ(U32(kFile + 296), kHandle);
  EXPECT_EQ(U32(kFile + 316), kEvent);
  EXPECT_EQ(U32(kFile + 300), 0u);
  EXPECT_EQ(U32(kFile + 308), 0u);
  EXPECT_EQ(U32(kFile + 292), 0u);
  const auto create = CallsTo(addr::Console_CreateFile);
  ASSERT_EQ(create.size(), 1u);
  EXPECT_EQ(create[0].r3(), kFile + 1);
  EXPECT_EQ(create[0].r4(), 0x80000000u);
  EXPECT_EQ(create[0].r5(), 1u);
  EXPECT_EQ(create[0].r[4], 3u);
  EXPECT_EQ(create[0].r[5], 0x60000001u);
  error_ = 996;
  EXPECT_EQ(Step(), 0u);  // still incomplete
  done_ = true;
  EXPECT_EQ(Step(), 1u);
  EXPECT_EQ(U32(kRequest + 8), 0u);
}

// The position counts sectors of 2048 bytes and moves by the whole ones transferred: from 3, 4096
// bytes lead to 5 and 3000 bytes to 4. A pending read answers 0. A failed one answers 1, which
// means finished and not successful, keeps its position and adds a failure.
TEST_F(DiskStepTest, ReadsAdvanceByWholeSectorsAndFailuresCount) {
  const struct {
    const char* name;
    bool now;
    uint32_t transferred, error, first, failures, position;
  } cases[] = {
      {"4096 bytes at once", true, 4096, 0, 1, 0, 5},
      {"3000 bytes at once", true, 3000, 0, 1, 0, 4},
      {"pending", false, 0, 997, 0, 0, 3},
      {"failed", false, 0, 5, 1, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetRequest(1, 1, 4096, 3);
    PutU32(kFile + 292, 2);
    PutU32(kFile + 296, kHandle);
    read_now_ = c.now;
    transferred_ = c.transferred;
    error_ = c.error;
    ClearCalls();
    const auto snapshot = Snapshot();
    EXPECT_EQ(Step(), c.first);
    const auto changes = snapshot.ChangesOutside(
        {{kRequest, 32}, {kFile + 300, 24}, {kStackTop - 0x1000, 0x1000}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
    EXPECT_EQ(Calls().size(), c.now ? 1u : 2u) << "the read, and the last error when it did not complete";
    EXPECT_EQ(U32(kRequest + 8), c.failures);
    EXPECT_EQ(U32(kRequest + 24), c.position);
    const auto read = CallsTo(addr::Console_ReadFile);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].r3(), kHandle);
    EXPECT_EQ(read[0].r4(), 0x45000000u);
    EXPECT_EQ(read[0].r5(), 4096u);
    EXPECT_EQ(read[0].r6(), kFile + 320);
    EXPECT_EQ(read[0].r[4], kFile + 300);
    // A completed read also moves the byte offset on to the new position: 5 * 2048 = 10240 in the
    // first row.
    if (c.now) EXPECT_EQ(U32(kFile + 308), c.position * 2048);
  }
  // A pending read polls until done.
  SetRequest(1, 1, 4096, 0);
  read_now_ = false;
  error_ = 997;
  EXPECT_EQ(Step(), 0u);
  EXPECT_EQ(U32(kRequest + 4), 2u);
  EXPECT_EQ(Step(), 0u);
  done_ = true;
  transferred_ = 2048;
  EXPECT_EQ(Step(), 1u);
  EXPECT_EQ(U32(kRequest + 24), 1u);
  EXPECT_EQ(U32(kFile + 308), 2048u);
}

// The event is closed before the file, and the handle then becomes 0xFFFFFFFF. A close step on
// that value still answers 1, so a close queued after a failed open can finish.
TEST_F(DiskStepTest, CloseAndOtherKindsAndAFailedOpen) {
  SetRequest(3, 1);
  PutU32(kFile + 296, kHandle);
  PutU32(kFile + 316, kEvent);
  EXPECT_EQ(Step(), 1u);
  const auto closes = CallsTo(addr::Console_CloseHandle);
  ASSERT_EQ(closes.size(), 2u);
  EXPECT_EQ(closes[0].r3(), kEvent);
  EXPECT_EQ(closes[1].r3(), kHandle);
  EXPECT_EQ(U32(kFile + 296), 0xFFFFFFFFu);
  EXPECT_EQ(Step(), 1u) << "also for a file whose open failed";

  SetRequest(2, 1);
  EXPECT_EQ(Step(), 0u);
  SetRequest(0, 5);
  EXPECT_EQ(Step(), 0u);
  open_fails_ = true;
  SetRequest(0, 1);
  EXPECT_EQ(Step(), 1u);
  EXPECT_EQ(U32(kRequest + 8), 1u);
  EXPECT_EQ(U32(kRequest + 4), 1u) << "the phase is not reset";
}

}  // namespace
