// The image ring: its asynchronous file load, the preload order around the current entry, loading and
// installing the slot textures, the current image, shuffling and sorting.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/console/crt_sort/routines.h"
#include "guest/ui_scripts/image_ring/image_ring.h"
#include "guest/ui_scripts/image_ring/routines.h"
#include "runtime/vela/ppc/call.h"
#include "tests/support/guest_fixture.h"

namespace image_ring_test {

namespace addr = guest::addr;
namespace ir = guest::image_ring;
using pugil::testing::StubCall;
using pugil::testing::Targets;

// Exercises a ring of image entries that share a smaller or equal number of texture slots, and the
// asynchronous file load that fills them. A load moves through numbered states as it is started,
// cancelled and completed; the ring puts the entries near the current one in order, starts a load
// for the first one whose slot holds another id, and installs the result. Most tests stub the next
// stage, so each stage is checked through the words it writes and the call it hands on. The tests
// use fixed guest addresses and rebuild the ring through the fixture's Ring.
constexpr uint32_t kLoad = 0x40000000u, kRequestSlot = 0x40000400u, kName = 0x40000800u;
constexpr uint32_t kRing = 0x40010000u, kEntries = 0x40020000u, kSlotRecords = 0x40030000u;
constexpr uint32_t kBuffer = 0x40040000u, kOldTexture = 0x40050000u, kNewTexture = 0x40051000u;
// kFree and kCallback are addresses of guest code that tests stub; the ring reaches them through
// pointers stored in memory.
constexpr uint32_t kAllocator = 0x40060000u, kFree = 0x82F00004u, kCallback = 0x82F00010u;
constexpr uint32_t kLocked = 0x40070000u, kSlotMemory = 0x40080000u;

// The texture chunk reader stands at the unplaced address; it answers the texture the test chose.
uint32_t g_read_answer = 0;
std::vector<StubCall> g_reads;
// Copies r3 to r10 into g_reads. These calls do not show up in Calls(), and ClearCalls leaves them
// in place, so a second read in a test is g_reads[1].
void ChunkReader(vela::PPCContext& ctx, uint8_t*) {
  StubCall c;
  for (int i = 0; i < 8; ++i) c.r[i] = ctx.gpr(3 + i).u64;
  g_reads.push_back(c);
  ctx.r3.u64 = g_read_answer;
}

// Replaces the request queue, the texture lock and the free routine with stubs whose answers are
// fixture members. The sort library is installed for real, because sorting the ring runs the guest
// comparison through it.
class ImageRingTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_image_ring);
    InstallTable(guest::routine_lists::console_crt_sort);
    ids_ = {11, 12, 13};
    Stub(addr::FileRequest_AllocSlot, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = slot_answer_; });
    for (const uint32_t queue_op : {addr::FileRequest_QueueOpen, addr::FileRequest_QueueRead,
                                    addr::FileRequest_QueueClose}) {
      // A queue operation writes its request id through the pointer in r3. The ids are handed out
      // in turn and wrap around, so a list holding one refused id refuses each operation.
      Stub(queue_op, [this](vela::PPCContext& c, uint8_t* b) {
        vela::Store32(b, c.r3.u32, ids_[next_id_++ % ids_.size()]);
      });
    }
    // The id 0xFFFFFFFF marks a refused request.
    Stub(addr::FileRequest_IsValid, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 != 0xFFFFFFFFu; });
    for (const uint32_t a : {addr::FileRequest_Cancel, addr::FileRequest_ReleaseSlot, addr::Texture_Unlock, kFree}) {
      Stub(a);
    }
    Stub(addr::Texture_Lock, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = lock_answer_; });
    vela::RegisterLateFunction(ir::kTextureChunkReadRoutine, &ChunkReader);
    g_reads.clear();
    g_read_answer = kNewTexture;
    // The old texture is freed through the allocator object's word at +4, so that word has to lead
    // to the kFree stub.
    PutU32(ir::kEngineAllocator, kAllocator);
    PutU32(kAllocator + 4, kFree);
  }
  void TearDown() override {
    // The late registration is not held by the fixture object, so it is taken back here and does
    // not reach the next test.
    vela::ClearLateFunctions();
    GuestTest::TearDown();
  }

  // A ring of `count` entries with ids 100 + i and `slots` texture slots (none holding anything).
  void Ring(int32_t count, int32_t slots, int32_t ahead, int32_t current, uint32_t load_state = 0) {
    PutWords(kRing, {kEntries, uint32_t(count), uint32_t(current)});
    for (int32_t s = 0; s < slots; ++s) {
      PutU32(kRing + ir::ring::kSlots + 4 * uint32_t(s), SlotRecord(s));
      // No entry made here has the id 0xFFFFFFFF, so each slot starts as not holding its entry.
      PutU32(SlotRecord(s) + ir::slot::kId, 0xFFFFFFFFu);
    }
    PutU32(kRing + ir::ring::kSlotCount, uint32_t(slots));
    PutU32(kRing + ir::ring::kLoadState, load_state);
    PutU32(kRing + ir::ring::kAhead, uint32_t(ahead));
    PutU32(kRing + ir::ring::kLoadBuffer, kBuffer);
    for (int32_t i = 0; i < count; ++i) {
      PutString(Entry(i), "image" + std::to_string(i) + ".tex");
      // Entry i gets the byte count 0x1000 + i, position i, id 100 + i and slot i modulo the slot
      // count. With no slots the slot is 0, which avoids dividing by zero.
      PutWords(Entry(i) + ir::entry::kCount, {uint32_t(0x1000 + i), uint32_t(i), uint32_t(100 + i),
                                              uint32_t(slots ? i % slots : 0)});
    }
  }
  static uint32_t Entry(int32_t i) { return kEntries + ir::entry::kSize * uint32_t(i); }
  static uint32_t SlotRecord(int32_t s) { return kSlotRecords + 16 * uint32_t(s); }
  uint32_t Order(int32_t k) const { return U32(kRing + ir::ring::kOrder + 4 * uint32_t(k)); }

  std::vector<uint32_t> ids_;
  size_t next_id_ = 0;
  uint32_t slot_answer_ = kRequestSlot;
  uint32_t lock_answer_ = kLocked;
};

// A start takes a request slot, then queues open, read and close, and tests each id before it goes
// on. The ids come out as 11, 12 and 13, and the id of the close is kept in the load, as the last
// of the three.
TEST_F(ImageRingTest, StartQueuesOpenReadAndClose) {
  PutU32(kLoad + ir::load::kDestination, kBuffer);
  PutString(kName, "a.tex");
  EXPECT_EQ(CallWith(addr::AsyncFileLoad_Start, {kLoad, kName, 0x800}), 1u);
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::FileRequest_AllocSlot, addr::FileRequest_QueueOpen,
                                   addr::FileRequest_IsValid, addr::FileRequest_QueueRead, addr::FileRequest_IsValid,
                                   addr::FileRequest_QueueClose, addr::FileRequest_IsValid}));
  EXPECT_EQ(Calls()[0].r3(), ir::kRequestQueue);
  const auto& open = Calls()[1];
  EXPECT_EQ(open.r4(), ir::kRequestQueue);
  EXPECT_EQ(open.r5(), kRequestSlot);
  EXPECT_EQ(open.r6(), kName);
  EXPECT_EQ(uint32_t(open.r[4]), ir::kOpenMode);
  EXPECT_EQ(Calls()[2].r4(), 11u);
  const auto& read = Calls()[3];
  EXPECT_EQ(read.r6(), kBuffer);
  // The read asks for the given 0x800 bytes from offset 0 into the load's destination.
  EXPECT_EQ(uint32_t(read.r[4]), 0x800u);
  EXPECT_EQ(uint32_t(read.r[5]), 0u);
  EXPECT_EQ(U32(kLoad + ir::load::kSlot), kRequestSlot);
  EXPECT_EQ(U32(kLoad + ir::load::kCloseId), 13u);
  EXPECT_EQ(U32(kLoad + ir::load::kState), ir::load::kQueued);
}

// A refused request cancels the ones queued before it; a busy load and a missing slot start nothing.
TEST_F(ImageRingTest, StartRefusals) {
  struct Case {
    uint32_t state, slot;
    std::vector<uint32_t> ids;
    std::vector<uint32_t> cancelled;
  };
  const uint32_t no = 0xFFFFFFFFu;
  // States 1 and 4 are busy, and a slot of 0 means none was free; nothing is cancelled in those
  // rows. With ids 11, 12 and then a refusal, the close fails, so 11 and 12 are cancelled in the
  // order they were queued. A start from state 2 gets as far as the queue. The state stays as it
  // was after each refusal.
  for (const Case& c : {Case{1, kRequestSlot, {11, 12, 13}, {}}, Case{4, kRequestSlot, {11, 12, 13}, {}},
                        Case{0, 0, {11, 12, 13}, {}}, Case{0, kRequestSlot, {no}, {}},
                        Case{2, kRequestSlot, {11, no}, {11}}, Case{0, kRequestSlot, {11, 12, no}, {11, 12}}}) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " ids " << c.ids.size());
    ClearCalls();
    ids_ = c.ids;
    next_id_ = 0;
    slot_answer_ = c.slot;
    PutU32(kLoad + ir::load::kState, c.state);
    EXPECT_EQ(CallWith(addr::AsyncFileLoad_Start, {kLoad, kName, 1}), 0u);
    std::vector<uint32_t> cancelled;
    for (const auto& call : CallsTo(addr::FileRequest_Cancel)) cancelled.push_back(call.r4());
    EXPECT_EQ(cancelled, c.cancelled);
    EXPECT_EQ(U32(kLoad + ir::load::kState), c.state);
  }
}

// Behind a cancelled load the start only records the name, kept within its field, and the count.
TEST_F(ImageRingTest, StartAfterCancelIsDeferred) {
  PutU32(kLoad + ir::load::kState, ir::load::kCancelled);
  PutString(kName, "b.tex");
  EXPECT_EQ(CallWith(addr::AsyncFileLoad_Start, {kLoad, kName, 77}), 1u);
  // The cancelled requests are still pending, so nothing new may be queued yet; completing the
  // load picks up the recorded name later.
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(String(kLoad + ir::load::kName), "b.tex");
  EXPECT_EQ(U32(kLoad + ir::load::kCount), 77u);
  EXPECT_EQ(U32(kLoad + ir::load::kState), ir::load::kDeferred);

  PutU32(kLoad + ir::load::kState, ir::load::kCancelled);
  PutString(kName, std::string(400, 'n'));
  PutU32(kLoad + ir::load::kCount, 0);
  CallWith(addr::AsyncFileLoad_Start, {kLoad, kName, 5});
  // The 400 characters are cut to 259 and a terminator, 260 bytes in all. The count lies after the
  // name, so a longer copy would run into it.
  EXPECT_EQ(String(kLoad + ir::load::kName), std::string(259, 'n'));
  EXPECT_EQ(U32(kLoad + ir::load::kCount), 5u) << "the count after the name is the count";
}

TEST_F(ImageRingTest, CancelMovesTheState) {
  struct Case {
    uint32_t before, after;
  };
  // States 1 and 4 still have requests in flight and go to 3, which waits for them; 2 and the
  // unlisted 7 go straight to 0. State 4 also loses its recorded name and count, so the start it
  // was holding back never runs.
  for (const Case& c : {Case{0, 0}, Case{1, 3}, Case{2, 0}, Case{3, 3}, Case{4, 3}, Case{7, 0}}) {
    PutString(kLoad + ir::load::kName, "c.tex");
    PutU32(kLoad + ir::load::kCount, 9);
    PutU32(kLoad + ir::load::kState, c.before);
    EXPECT_EQ(CallWith(addr::AsyncFileLoad_Cancel, {kLoad}), 1u);
    EXPECT_EQ(U32(kLoad + ir::load::kState), c.after) << c.before;
    EXPECT_EQ(U8(kLoad + ir::load::kName) == 0, c.before == 4) << c.before;
    EXPECT_EQ(U32(kLoad + ir::load::kCount) == 0, c.before == 4) << c.before;
  }
}

TEST_F(ImageRingTest, CompleteReleasesTheSlotAndRunsTheDeferredStart) {
  PutU32(kLoad + ir::load::kSlot, kRequestSlot);
  PutU32(kLoad + ir::load::kState, ir::load::kQueued);
  EXPECT_EQ(CallWith(addr::AsyncFileLoad_Complete, {kLoad}), 1u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::FileRequest_ReleaseSlot}));
  EXPECT_EQ(Calls()[0].r4(), kRequestSlot);
  EXPECT_EQ(U32(kLoad + ir::load::kState), ir::load::kLoaded);

  // A deferred start begins once the cancelled requests are done, and is waited for as well.
  ClearCalls();
  PutU32(kLoad + ir::load::kState, ir::load::kDeferred);
  PutString(kLoad + ir::load::kName, "d.tex");
  PutU32(kLoad + ir::load::kCount, 12);
  // A different slot address lets the two releases be told apart: first the cancelled load's, then
  // the deferred one's.
  slot_answer_ = kRequestSlot + 0x40;
  CallWith(addr::AsyncFileLoad_Complete, {kLoad});
  const auto releases = CallsTo(addr::FileRequest_ReleaseSlot);
  ASSERT_EQ(releases.size(), 2u);
  EXPECT_EQ(releases[0].r4(), kRequestSlot);
  EXPECT_EQ(releases[1].r4(), kRequestSlot + 0x40);
  // The open gets the name inside the load record itself, so the record must keep it while the
  // request is pending.
  EXPECT_EQ(CallsTo(addr::FileRequest_QueueOpen)[0].r6(), kLoad + ir::load::kName);
  EXPECT_EQ(U32(kLoad + ir::load::kState), ir::load::kLoaded);

  // Without a deferred name it only ends idle.
  ClearCalls();
  PutU32(kLoad + ir::load::kState, ir::load::kDeferred);
  PutU8(kLoad + ir::load::kName, 0);
  CallWith(addr::AsyncFileLoad_Complete, {kLoad});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::FileRequest_ReleaseSlot}));
  EXPECT_EQ(U32(kLoad + ir::load::kState), ir::load::kIdle);
}

// The order is the current entry, then the entries ahead, then the remaining slots filled from
// behind, all wrapping around the ring. With 4 slots and 1 ahead, 2 are left for behind: from
// entry 0 that gives 0, 1, then 3 and 4, the farther one first.
TEST_F(ImageRingTest, RefillAssignsEntriesAheadAndBehind) {
  Ring(5, 4, 1, 0);
  Stub(addr::ImageRing_LoadNext);
  CallWith(addr::ImageRing_Refill, {kRing});
  EXPECT_EQ((std::vector<uint32_t>{Order(0), Order(1), Order(2), Order(3)}),
            (std::vector<uint32_t>{Entry(0), Entry(1), Entry(3), Entry(4)}));
  EXPECT_EQ(U32(kRing + ir::ring::kCursor), 0xFFFFFFFFu);
  EXPECT_TRUE(CallsTo(addr::ImageRing_LoadNext).empty()) << "a ring that is not loading starts nothing";

  // From entry 4 with 2 ahead, the entries ahead wrap to 0 and 1, and the one slot left goes to 3.
  // The load in flight belongs to the old order, so it is cancelled before the next one is looked
  // for.
  Ring(5, 4, 2, 4, ir::ring::kComplete);
  PutU32(kRing + ir::ring::kLoad + ir::load::kState, ir::load::kQueued);
  CallWith(addr::ImageRing_Refill, {kRing});
  EXPECT_EQ((std::vector<uint32_t>{Order(0), Order(1), Order(2), Order(3)}),
            (std::vector<uint32_t>{Entry(4), Entry(0), Entry(1), Entry(3)}));
  EXPECT_EQ(U32(kRing + ir::ring::kLoad + ir::load::kState), ir::load::kCancelled);
  ASSERT_EQ(CallsTo(addr::ImageRing_LoadNext).size(), 1u);
}

TEST_F(ImageRingTest, LoadNextStartsTheFirstMissingSlot) {
  Ring(3, 3, 2, 0, ir::ring::kComplete);
  Stub(addr::ImageRingLoader_Start);
  for (int32_t k = 0; k < 3; ++k) PutU32(kRing + ir::ring::kOrder + 4 * uint32_t(k), Entry(k));
  // The cursor starts one before the first place, so the search begins at place 0.
  PutU32(kRing + ir::ring::kCursor, 0xFFFFFFFFu);
  // Slot 0 already holds id 100, the id of entry 0, so the search passes it and starts entry 1
  // with that entry's own byte count.
  PutU32(SlotRecord(0) + ir::slot::kId, 100);
  CallWith(addr::ImageRing_LoadNext, {kRing});
  ASSERT_EQ(CallsTo(addr::ImageRingLoader_Start).size(), 1u);
  const auto& start = CallsTo(addr::ImageRingLoader_Start)[0];
  EXPECT_EQ(start.r3(), kRing + ir::ring::kLoad);
  EXPECT_EQ(start.r4(), Entry(1));
  EXPECT_EQ(start.r5(), 0x1001u);
  EXPECT_EQ(U32(kRing + ir::ring::kCursor), 1u);
  EXPECT_EQ(U32(kRing + ir::ring::kLoadState), ir::ring::kLoading);

  // Every slot holding its entry: no load, the cursor at the window size, the ring complete.
  ClearCalls();
  PutU32(SlotRecord(1) + ir::slot::kId, 101);
  PutU32(SlotRecord(2) + ir::slot::kId, 102);
  CallWith(addr::ImageRing_LoadNext, {kRing});
  EXPECT_TRUE(CallsTo(addr::ImageRingLoader_Start).empty());
  EXPECT_EQ(U32(kRing + ir::ring::kCursor), 3u);
  EXPECT_EQ(U32(kRing + ir::ring::kLoadState), ir::ring::kComplete);

  // An inactive ring is left alone.
  PutU32(kRing + ir::ring::kLoadState, ir::ring::kStopped);
  const auto before = Snapshot();
  CallWith(addr::ImageRing_LoadNext, {kRing});
  EXPECT_TRUE(before.Changes().empty());
}

// The new texture is built in the memory of the old one: the old texture is locked to learn where
// its memory is, unlocked, and its object freed, while the reader gets the locked address as its
// destination.
TEST_F(ImageRingTest, InstallReplacesTheSlotTextureInItsMemory) {
  // A slot record is four words: the texture, its own memory, a word passed on to the reader, and
  // the id.
  PutWords(SlotRecord(0), {kOldTexture, kSlotMemory, 0xC0DE, 7});
  // Header, then the chunk: length, "pic", four attribute bytes.
  PutU32(kBuffer + 16, 64);
  PutBytes(kBuffer + 20, {'p', 'i', 'c', 0, 0xA1, 0xA2, 0xA3, 0xA4});
  CallWith(addr::ImageRing_InstallSlotTexture, {SlotRecord(0), kBuffer, 42});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::Texture_Lock, addr::Texture_Unlock, kFree}));
  EXPECT_EQ(Calls()[0].r3(), kOldTexture + 4);
  EXPECT_EQ(Calls()[0].r4(), 0u);
  EXPECT_EQ(uint32_t(Calls()[0].r[3]), 4u);
  EXPECT_EQ(Calls()[1].r3(), kOldTexture + 4);
  EXPECT_EQ(Calls()[2].r3(), kOldTexture);
  ASSERT_EQ(g_reads.size(), 1u);
  EXPECT_EQ(g_reads[0].r3(), 0u);
  EXPECT_EQ(U32(g_reads[0].r4()), kBuffer + 16) << "the cursor word starts past the file header";
  EXPECT_EQ(g_reads[0].r5(), 0u);
  EXPECT_EQ(g_reads[0].r6(), kLocked);
  EXPECT_EQ(uint32_t(g_reads[0].r[4]), 0xC0DEu);
  // The name starts at +20 and ends with its zero at +23, so the attribute bytes are +24 to +27
  // and the third is +26. It is set to 1 and its neighbours keep their values.
  EXPECT_EQ(Bytes(kBuffer + 24, 4), (std::vector<uint8_t>{0xA1, 0xA2, 1, 0xA4})) << "the third attribute byte";
  EXPECT_EQ(U32(SlotRecord(0)), kNewTexture);
  EXPECT_EQ(U32(SlotRecord(0) + ir::slot::kId), 42u);
}

TEST_F(ImageRingTest, InstallFallsBackToSlotMemoryAndKeepsTheIdOnFailure) {
  // No old texture: the slot memory, no lock, nothing freed.
  PutWords(SlotRecord(0), {0, kSlotMemory, 0, 7});
  PutU32(kBuffer + 16, 64);
  PutString(kBuffer + 20, "x");
  CallWith(addr::ImageRing_InstallSlotTexture, {SlotRecord(0), kBuffer, 42});
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(g_reads[0].r6(), kSlotMemory);
  // A lock that gives no memory: the slot memory too; a reader that gives no texture leaves the id.
  ClearCalls();
  PutWords(SlotRecord(0), {kOldTexture, kSlotMemory, 0, 7});
  lock_answer_ = 0;
  g_read_answer = 0;
  CallWith(addr::ImageRing_InstallSlotTexture, {SlotRecord(0), kBuffer, 43});
  EXPECT_EQ(g_reads[1].r6(), kSlotMemory);
  // The old texture is gone, so the slot must not keep pointing at it. The id stays 7 and does not
  // claim that image 43 was installed.
  EXPECT_EQ(U32(SlotRecord(0)), 0u);
  EXPECT_EQ(U32(SlotRecord(0) + ir::slot::kId), 7u);
  EXPECT_EQ(CallsTo(kFree).size(), 1u) << "the old resource is still freed";
}

// The file is outside input: a chunk whose length holds no terminated name and its attribute bytes is not
// marked, and the name is not looked for past the chunk.
TEST_F(ImageRingTest, InstallMarksOnlyInsideTheChunk) {
  PutWords(SlotRecord(0), {0, kSlotMemory, 0, 7});
  for (const uint32_t length : {0u, 8u, 11u}) {
    PutU32(kBuffer + 16, length);
    PutBytes(kBuffer + 20, {'a', 'b', 'c', 0, 5, 5, 5, 5});
    CallWith(addr::ImageRing_InstallSlotTexture, {SlotRecord(0), kBuffer, 1});
    EXPECT_EQ(U8(kBuffer + 27), 5u) << length;
  }
  // A length of 12 covers the length word, "abc" with its terminator, and the four attribute
  // bytes: 4 + 4 + 4. The third attribute byte, at 20 + 4 + 2 = 26, is then set to 1.
  PutU32(kBuffer + 16, 12);
  CallWith(addr::ImageRing_InstallSlotTexture, {SlotRecord(0), kBuffer, 1});
  EXPECT_EQ(U8(kBuffer + 26), 1u);
}

// Finishing takes the entry the cursor points at in the order, here place 1, and works on that
// entry's slot. The callback gets the old texture and its own user word before the slot is
// rebuilt, and its answer goes on as the last argument of the build. After that the next load is
// looked for.
TEST_F(ImageRingTest, FinishLoadTellsTheCallbackAndInstalls) {
  Ring(2, 2, 1, 0, ir::ring::kLoading);
  for (int32_t k = 0; k < 2; ++k) PutU32(kRing + ir::ring::kOrder + 4 * uint32_t(k), Entry(k));
  PutU32(kRing + ir::ring::kCursor, 1);
  PutU32(SlotRecord(1), kOldTexture);
  PutWords(kRing + ir::ring::kCallback, {kCallback, 0x5EED});
  Stub(kCallback, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xAB; });
  Stub(addr::ImageSlot_BuildTexture);
  Stub(addr::ImageRing_LoadNext);
  CallWith(addr::ImageRing_FinishLoad, {kRing});
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{kCallback, addr::ImageSlot_BuildTexture, addr::ImageRing_LoadNext}));
  EXPECT_EQ(Calls()[0].r3(), kOldTexture);
  EXPECT_EQ(Calls()[0].r4(), 0x5EEDu);
  EXPECT_EQ(Calls()[1].r3(), SlotRecord(1));
  EXPECT_EQ(Calls()[1].r4(), kBuffer);
  EXPECT_EQ(Calls()[1].r5(), 101u);
  EXPECT_EQ(Calls()[1].r6(), 0xABu);
  // An empty slot is not reported to the callback.
  ClearCalls();
  // LoadNext is stubbed, so the cursor still points at the same slot. With no texture the callback
  // is skipped and the build gets 0 in place of its answer.
  PutU32(SlotRecord(1), 0);
  CallWith(addr::ImageRing_FinishLoad, {kRing});
  EXPECT_EQ(Calls()[0].target, addr::ImageSlot_BuildTexture);
  EXPECT_EQ(Calls()[0].r6(), 0u);
}

TEST_F(ImageRingTest, CurrentImageWaitsOnlyWhenAsked) {
  Ring(2, 2, 1, 1, ir::ring::kLoading);
  Stub(addr::AsyncFileLoad_Complete);
  Stub(addr::ImageRing_FinishLoad);
  PutU32(SlotRecord(1), kNewTexture);
  const auto before = Snapshot();
  // The slot holds a texture but not the current entry's id, so without waiting the answer is 0;
  // the old picture must not pass for the current one.
  EXPECT_EQ(CallWith(addr::ImageRing_GetCurrentImage, {kRing, 0}), 0u);
  EXPECT_TRUE(before.Changes().empty());
  EXPECT_TRUE(CallsTo(addr::AsyncFileLoad_Complete).empty()) << "the load keeps running";
  // When asked to wait, the call completes the load and finishes it, then answers the slot's
  // texture.
  EXPECT_EQ(CallWith(addr::ImageRing_GetCurrentImage, {kRing, 1}), kNewTexture);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::AsyncFileLoad_Complete, addr::ImageRing_FinishLoad}));
  EXPECT_EQ(Calls()[0].r3(), kRing + ir::ring::kLoad);
  ClearCalls();
  // Once the slot's id matches the entry, the texture comes back without waiting. A stopped ring
  // answers 0 even when the caller is ready to wait.
  PutU32(SlotRecord(1) + ir::slot::kId, 101);
  EXPECT_EQ(CallWith(addr::ImageRing_GetCurrentImage, {kRing, 0}), kNewTexture);
  PutU32(kRing + ir::ring::kLoadState, ir::ring::kStopped);
  EXPECT_EQ(CallWith(addr::ImageRing_GetCurrentImage, {kRing, 1}), 0u);
  EXPECT_TRUE(Calls().empty());
}

// Storing the value that is already there does nothing; a new one is written and then the order is
// rebuilt, as the order depends on the current entry.
TEST_F(ImageRingTest, NewCurrentEntryRebuildsTheOrder) {
  Ring(3, 3, 1, 2);
  Stub(addr::ImageRing_Refill);
  CallWith(addr::EngineObject_SetWord8Notify, {kRing, 2});
  EXPECT_TRUE(Calls().empty());
  CallWith(addr::EngineObject_SetWord8Notify, {kRing, 0});
  EXPECT_EQ(U32(kRing + ir::ring::kCurrent), 0u);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::ImageRing_Refill}));
}

// Position k swaps with the drawn number modulo the entry count, for k from 0 up. A ring of one
// entry has nothing to swap, so no number is drawn and no refill follows.
TEST_F(ImageRingTest, ShuffleSwapsAndRenumbers) {
  Ring(1, 2, 0, 0);
  Stub(addr::Random_Next);
  Stub(addr::ImageRing_Refill);
  auto before = Snapshot();
  CallWith(addr::ImageRing_Shuffle, {kRing});
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty()) << "a one-entry ring";
  EXPECT_TRUE(Calls().empty());

  Ring(3, 2, 0, 2);
  std::vector<uint32_t> draws = {5, 1, 7};  // 5 % 3 = 2: swap 0 and 2; 1: stays; 7 % 3 = 1: swap 2 and 1
  size_t draw = 0;
  Stub(addr::Random_Next, [&](vela::PPCContext& c, uint8_t*) { c.r3.u64 = draws[draw++]; });
  CallWith(addr::ImageRing_Shuffle, {kRing});
  EXPECT_EQ(String(Entry(0)), "image2.tex");
  EXPECT_EQ(String(Entry(1)), "image0.tex");
  EXPECT_EQ(String(Entry(2)), "image1.tex");
  // Position and slot follow the new place, not the entry: the slots read 0, 1, 0 for two slots.
  // Entries that kept their old slots could put neighbours in the same one.
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(U32(Entry(k) + ir::entry::kPosition), uint32_t(k));
    EXPECT_EQ(U32(Entry(k) + ir::entry::kSlot), uint32_t(k % 2));
  }
  // The old index no longer names the same image after the shuffle, so the ring starts over at
  // entry 0.
  EXPECT_EQ(U32(kRing + ir::ring::kCurrent), 0u);
  EXPECT_EQ(CallsTo(addr::ImageRing_Refill).size(), 1u);
}

TEST_F(ImageRingTest, SortBySignedIdAndRenumber) {
  Ring(3, 2, 0, 1);
  Stub(addr::ImageRing_Refill);
  // The ids 5, -1 and 3 must come out as -1, 3, 5. Compared as unsigned, -1 would be the largest
  // and end up last.
  for (const auto& [i, id] : {std::pair{0, 5}, std::pair{1, -1}, std::pair{2, 3}}) {
    PutU32(Entry(i) + ir::entry::kId, uint32_t(id));
  }
  CallWith(addr::ImageRing_SortById, {kRing});
  EXPECT_EQ((std::vector<int32_t>{int32_t(U32(Entry(0) + ir::entry::kId)), int32_t(U32(Entry(1) + ir::entry::kId)),
                                  int32_t(U32(Entry(2) + ir::entry::kId))}),
            (std::vector<int32_t>{-1, 3, 5}));
  EXPECT_EQ(String(Entry(0)), "image1.tex") << "whole entries move";
  EXPECT_EQ((std::vector<uint32_t>{U32(Entry(0) + ir::entry::kSlot), U32(Entry(1) + ir::entry::kSlot),
                                   U32(Entry(2) + ir::entry::kSlot)}),
            (std::vector<uint32_t>{0, 1, 0}));
  EXPECT_EQ(U32(kRing + ir::ring::kCurrent), 0u);

  // One entry: renumbered without the sort.
  ClearCalls();
  Ring(1, 2, 0, 0);
  PutU32(Entry(0) + ir::entry::kPosition, 9);
  Stub(addr::Console_qsort);
  CallWith(addr::ImageRing_SortById, {kRing});
  EXPECT_TRUE(CallsTo(addr::Console_qsort).empty());
  EXPECT_EQ(U32(Entry(0) + ir::entry::kPosition), 0u);
}

TEST_F(ImageRingTest, TheIndexCheckAnswersTheEntrysImageIdInsideTheList) {
  Ring(3, 2, 0, 0);
  PutU32(Entry(0) + ir::entry::kId, 0xFFFFFFF0u);
  const auto before = Snapshot();
  const struct {
    int32_t index;
    uint32_t id;
  } cases[] = {{0, 0xFFFFFFF0u}, {2, 102}, {3, 0}, {-1, 0}, {int32_t(0x80000000u), 0}};
  for (const auto& c : cases) {
    ctx().r4.s64 = c.index;
    ctx().r3.u64 = kRing;
    CallGuest(addr::ScriptValue_CheckIndex);
    // The whole 64-bit register is compared, so an id with its top bit set must come back with
    // zeros above it and not sign-extended.
    EXPECT_EQ(ctx().r3.u64, c.id) << c.index;
  }
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(ImageRingTest, ItemIdAndActivity) {
  Ring(3, 2, 0, 0);
  EXPECT_EQ(ir::ImageRing_ItemId(base(), kRing, 2), 102);
  EXPECT_EQ(ir::ImageRing_ItemId(base(), kRing, -1), 0);
  EXPECT_EQ(ir::ImageRing_ItemId(base(), kRing, 3), 0);
  EXPECT_EQ(CallWith(addr::ImageRing_HasEntries, {kRing}), 1u);
  EXPECT_EQ(CallWith(addr::ImageRing_IsActive, {kRing}), 1u);
  PutU32(kRing + ir::ring::kLoadState, ir::ring::kStopped);
  EXPECT_EQ(CallWith(addr::ImageRing_IsActive, {kRing}), 0u);
  // The count is signed: 0xFFFFFFFF is -1 and means no entries, where an unsigned test would see a
  // full ring.
  PutU32(kRing + ir::ring::kCount, 0xFFFFFFFFu);
  EXPECT_EQ(CallWith(addr::ImageRing_HasEntries, {kRing}), 0u);
  // 0x80000000 is the lowest signed number, so it sorts before 101. Equal ids compare as 0.
  PutU32(Entry(0) + ir::entry::kId, 0x80000000u);
  EXPECT_EQ(int32_t(CallWith(addr::ImageRingEntry_CompareId, {Entry(0), Entry(1)})), -1);
  EXPECT_EQ(int32_t(CallWith(addr::ImageRingEntry_CompareId, {Entry(1), Entry(0)})), 1);
  EXPECT_EQ(CallWith(addr::ImageRingEntry_CompareId, {Entry(1), Entry(1)}), 0u);
}

}  // namespace image_ring_test
