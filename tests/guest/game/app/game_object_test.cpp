// The game object's size and layout from the engine's counts, its creation, the application record and the
// lobby task list.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/game/app/routines.h"
#include "tests/support/guest_fixture.h"

namespace game_object_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

constexpr uint32_t kEngineConfigWord = 0x83A4EB00u, kEngineConfig = 0x40000000u;
constexpr uint32_t kLayoutWord = 0x84817E74u, kLayout = 0x40001000u, kStride = 0x84817E7Cu;
constexpr uint32_t kHeap = 0x41000000u;

// Supplies the counts from which the sizes and offsets are computed, and an allocator whose
// results are deliberately misaligned. Tests call one routine at a time and compare guest memory
// with offsets worked out by hand.
class GameObjectTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_app);
    ctx().r1.u64 = kStackTop;
    Counts(2, 3, 128, 128);
    // A bump allocator that hands out blocks 4 bytes past a 32-byte boundary.
    Stub(addr::Mem_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = next_ + 4;
      allocations_.push_back(c.r3.u32);
      next_ += (c.r3.u32 + 63) & ~31u;
    });
  }
  // n is the number of slot records and e the entries in each, at 112 bytes apiece. c0 and c1 are
  // the capacities of two word arrays that end each record.
  void Counts(uint32_t n, uint32_t e, uint32_t c0, uint32_t c1) {
    PutU32(kEngineConfigWord, kEngineConfig);
    PutU32(kEngineConfig + 596, n);
    PutU32(kEngineConfig + 600, e);
    PutU32(kLayoutWord, kLayout);
    PutU32(kLayout + 0, c0);
    PutU32(kLayout + 4, c1);
  }
  // Arguments go into r3, r4 and so on in order, and the result is read back from r3.
  uint32_t Run(uint32_t routine, std::initializer_list<uint64_t> args = {}) {
    ClearCalls();
    int r = 3;
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(routine);
    return ctx().r3.u32;
  }
  // An array header is three words: the address of the first element, the capacity, and a third
  // word that starts at 0.
  void ExpectArray(uint32_t array, uint32_t first, uint32_t capacity) {
    EXPECT_EQ(U32(array + 0), first);
    EXPECT_EQ(U32(array + 4), capacity);
    EXPECT_EQ(U32(array + 8), 0u);
  }
  uint32_t next_ = kHeap;
  std::vector<uint32_t> allocations_;
};

TEST_F(GameObjectTest, SizesFollowTheEnginesCounts) {
  // 408 + 3 * 112 + 4 * (128 + 128) = 1768, which rounds up to 1792, the next multiple of 32.
  EXPECT_EQ(Run(addr::SlotRecord_Size), 1792u);
  // 10144 + 2 * 1792 + 2 * 52 = 13832.
  EXPECT_EQ(Run(addr::GameObject_Size), 13832u);
  Counts(4, 0, 2, 3);
  EXPECT_EQ(Run(addr::SlotRecord_Size), 448u);  // 408 + 20 rounded up to 32
  EXPECT_EQ(Run(addr::GameObject_Size), 10144u + 4 * 448 + 52 * 4);
}

TEST_F(GameObjectTest, TheCreatedObjectIsAlignedZeroedAndLaidOut) {
  // This is the slot size for the fixture's counts, so the two records lie 1792 bytes apart.
  PutU32(kStride, 1792);
  // Fills the object and its 36 spare bytes with a pattern, so that each zero found later was
  // written by the routine.
  for (uint32_t i = 0; i < 13832 + 36; ++i) PutU8(kHeap + 4 + i, 0xAB);
  const uint32_t object = Run(addr::GameObject_Create);
  ASSERT_EQ(allocations_.size(), 1u);
  const uint32_t block = allocations_[0];
  EXPECT_EQ(object % 32, 0u);
  // The block starts at 0x41000004, so the object belongs at 0x41000020. That leaves at least 4
  // bytes before it and still fits in the spare 36.
  EXPECT_GE(object, block + 4);
  EXPECT_LE(object + 13832, block + 13832 + 36);
  EXPECT_EQ(U32(object + 4), 13832u);
  ExpectArray(object + 7976, object + 8096, 2);
  // Two records of 1792 bytes from +8096 end at +11680, where the next array starts. The following
  // ones are packed without gaps.
  ExpectArray(object + 7988, object + 11680, 2);
  ExpectArray(object + 8000, object + 11688, 2);
  ExpectArray(object + 8012, object + 11696, 2);
  ExpectArray(object + 8024, object + 11728, 2);
  for (uint32_t s = 0; s < 2; ++s) {
    const uint32_t record = object + 8096 + 1792 * s;
    ExpectArray(record + 372, record + 408, 3);
    // The three entries take 3 * 112 = 336 bytes after the 408-byte head, then each word array
    // takes 128 * 4 = 512.
    ExpectArray(record + 384, record + 408 + 336, 128);
    ExpectArray(record + 396, record + 408 + 336 + 512, 128);
  }
  EXPECT_EQ(U32(object + 8), 0u);  // the rest is zero
  EXPECT_EQ(U8(block), 0u);
  // The last spare byte is zero too, so the clearing covers the whole allocation and not just the
  // aligned object.
  EXPECT_EQ(U8(block + 13832 + 35), 0u);
}

TEST_F(GameObjectTest, TheApplicationRecordHoldsItsRingAndClearedElements) {
  constexpr uint32_t kRecord = 0x83C1A8B8u;
  Stub(addr::ConstructArray);
  for (uint32_t i = 0; i < 16; ++i) PutU8(kRecord + 248 + i, 0x5A);
  EXPECT_EQ(Run(addr::GameAppRecord_Construct, {kRecord}), kRecord);
  // The ring's storage begins right behind its 16-byte header: 248 + 16 = 264.
  EXPECT_EQ(U32(kRecord + 248 + 12), kRecord + 264);
  EXPECT_EQ(U32(kRecord + 248 + 8), 16u);
  EXPECT_EQ(U32(kRecord + 248 + 0), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kRecord + 248 + 4), 0xFFFFFFFFu);
  const auto arrays = CallsTo(addr::ConstructArray);
  ASSERT_EQ(arrays.size(), 1u);
  EXPECT_EQ(arrays[0].r3(), kRecord + 472);
  EXPECT_EQ(arrays[0].r4(), 12u);
  EXPECT_EQ(arrays[0].r5(), 1024u);
  // r[3] is guest register r6, the fourth argument: the routine to run on each of the 1024
  // elements of 12 bytes.
  EXPECT_EQ(uint32_t(arrays[0].r[3]), addr::Word_Clear);
}

TEST_F(GameObjectTest, TheTaskListHasItsTasksWithTheirBuffers) {
  constexpr uint32_t kList = 0x83C1E0FCu;
  Run(addr::TaskList_Init, {kList, 3, 64});
  EXPECT_EQ(U32(kList + 4), 3u);
  EXPECT_EQ(U32(kList + 8), 64u);
  ASSERT_EQ(allocations_.size(), 7u);  // the task array, then a task and its buffer for each
  EXPECT_EQ(U32(kList + 12), allocations_[0]);
  for (uint32_t i = 0; i < 3; ++i) {
    // Tasks and buffers alternate after the array, so task 2 is allocation 5 and its buffer
    // allocation 6.
    const uint32_t task = U32(allocations_[0] + 4 * i);
    EXPECT_EQ(task, allocations_[1 + 2 * i]);
    EXPECT_EQ(U8(task), 0u);
    EXPECT_EQ(U32(task + 12), allocations_[2 + 2 * i]);
  }
  const auto sizes = CallsTo(addr::Mem_Alloc);
  // The array holds one 4-byte pointer for each of the 3 tasks, which makes 12 bytes.
  EXPECT_EQ(sizes[0].r3(), 12u);
  EXPECT_EQ(sizes[1].r3(), 20u);
  EXPECT_EQ(sizes[2].r3(), 64u);
}

TEST_F(GameObjectTest, ATaskWhoseBufferFailedStaysEmpty) {
  // Replaces the fixture's allocator. The task is passed in by address, so only its buffer can
  // fail.
  Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  constexpr uint32_t kTask = 0x40002000u;
  // A set byte shows that Task_Init clears it even without a buffer.
  PutU8(kTask, 1);
  Run(addr::Task_Init, {kTask, 64});
  EXPECT_EQ(U8(kTask), 0u);
  EXPECT_EQ(U32(kTask + 12), 0u);
}

}  // namespace game_object_test
