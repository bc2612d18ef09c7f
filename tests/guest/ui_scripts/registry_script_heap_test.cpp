// The script heap's allocation entry and the code-block helpers: allocation only from a live heap, block
// copies from the allocator given, the content hash with and without the secondary string table, and a
// string slot's script-heap copy.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "guest/platform/services/routines.h"
#include "guest/ui_scripts/compiler/routines.h"
#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace registry_script_heap_test {

namespace sr = guest::script_registry;
namespace addr = guest::addr;

constexpr uint32_t kHeapBlock = 0x44000000u;  // what the heap's allocation gives
constexpr uint32_t kBlock = 0x44100000u;      // a code block the tests lay out
constexpr uint32_t kCopy = 0x44200000u;       // what the chosen allocator gives
constexpr uint32_t kAllocator = 0x83900400u;
constexpr uint32_t kSlot = 0x44300000u;
constexpr uint32_t kText = 0x44310000u;
constexpr uint32_t kOldString = 0x44320000u;
constexpr uint32_t kTable = 0x44330000u;
constexpr uint32_t kCrcTable = 0x8200DBE0u;  // the game's CRC-32 table, as its data holds it

// The registry's routines run together with the compiler's and the platform services', while the
// heap and the allocator are stubs with fixed answers; a test sets the failure flag it needs.
class ScriptHeapTest : public ui_scripts_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_compiler);
    InstallTable(guest::routine_lists::platform_services);
    InstallTable(guest::routine_lists::ui_scripts_registry);
    Stub(addr::Heap_Alloc, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = heap_fails_ ? 0 : kHeapBlock; });
    Stub(addr::Heap_Free);
    Stub(kAllocator, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = allocator_fails_ ? 0 : kCopy; });
    const z_crc_t* crc_table = get_crc_table();
    // The CRC routine isn't stubbed here, so the table it reads must lie in guest memory; zlib
    // supplies the 256 words.
    for (uint32_t i = 0; i < 256; ++i) PutU32(kCrcTable + 4 * i, uint32_t(crc_table[i]));
  }
  // Live 0 with the pointer set is a heap that was set up but whose creation failed.
  void StartHeap(uint8_t live = 1) {
    PutU32(sr::kScriptHeapPtr, sr::kScriptHeap);
    PutU8(sr::kScriptHeap + sr::kScriptHeapLive, live);
  }
  uint32_t Do(uint32_t routine, const std::vector<uint64_t>& args) { return CallWith(routine, args); }
  // A block of `words` words whose first word carries the length; the rest numbered.
  std::vector<uint32_t> LayBlock(uint32_t words) {
    std::vector<uint32_t> block;
    // The count includes this first word, so LayBlock(5) makes 20 bytes, with 0x1001 to 0x1004
    // behind the header.
    block.push_back(words << sr::kBlockLengthShift | 1u);
    for (uint32_t i = 1; i < words; ++i) block.push_back(0x1000u + i);
    PutWords(kBlock, block);
    return block;
  }
  // zlib over the same guest bytes gives an answer that doesn't depend on the guest's routine.
  uint32_t Crc(uint32_t bytes) const {
    const std::vector<uint8_t> data = Bytes(kBlock, bytes);
    return uint32_t(crc32(0, data.data(), uInt(data.size())));
  }
  bool heap_fails_ = false, allocator_fails_ = false;
};

TEST_F(ScriptHeapTest, AllocationComesFromTheHeapOnlyWhileItIsLive) {
  struct Case { const char* name; bool started; uint8_t live; uint32_t expect; };
  const Case cases[] = {{"not started", false, 0, 0}, {"creation failed", true, 0, 0}, {"live", true, 1, kHeapBlock}};
  for (const Case& c : cases) {
    ClearCalls();
    // Each case starts without a heap pointer and StartHeap then adds it, so the middle case
    // differs from the last one only in the live byte.
    PutU32(sr::kScriptHeapPtr, 0);
    if (c.started) StartHeap(c.live);
    const auto snapshot = Snapshot();
    EXPECT_EQ(Do(addr::ScriptMem_Alloc, {48, 0x820285E0u, 12, 0}), c.expect) << c.name;
    const auto heap = CallsTo(addr::Heap_Alloc);
    ASSERT_EQ(heap.size(), c.expect != 0 ? 1u : 0u) << c.name;
    if (!heap.empty()) {
      EXPECT_EQ(heap[0].r3(), sr::kScriptHeap);
      EXPECT_EQ(uint32_t(heap[0].r[1]), 48u);
    }
    EXPECT_TRUE(snapshot.Changes().empty()) << c.name;
  }
}

TEST_F(ScriptHeapTest, AnExhaustedHeapGivesNothing) {
  StartHeap();
  heap_fails_ = true;
  // A live heap that answers 0 has that 0 passed on to the caller.
  EXPECT_EQ(Do(addr::ScriptMem_Alloc, {16, 0, 0, 0}), 0u);
}

TEST_F(ScriptHeapTest, TheNoopTouchesNothing) {
  const auto snapshot = Snapshot();
  // r3 is set by hand because the routine must hand back whatever was there.
  ctx().r3.u64 = 0x1234;
  CallGuest(addr::ScriptMem_Noop);
  EXPECT_EQ(ctx().r3.u32, 0x1234u);
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(snapshot.Changes().empty());
}

TEST_F(ScriptHeapTest, CloneCopiesTheWholeBlockIntoTheChosenStorage) {
  const std::vector<uint32_t> block = LayBlock(5);
  const auto snapshot = Snapshot();
  EXPECT_EQ(Do(addr::ScriptCode_Clone, {kBlock, kAllocator}), kCopy);
  const auto calls = CallsTo(kAllocator);
  ASSERT_EQ(calls.size(), 1u);
  // The allocator is asked for bytes, not words: 5 * 4 = 20, header included.
  EXPECT_EQ(calls[0].r3(), 20u);
  EXPECT_EQ(uint32_t(calls[0].r[1]), sr::kCloneSourceTag);
  EXPECT_EQ(uint32_t(calls[0].r[2]), 81u);
  EXPECT_EQ(uint32_t(calls[0].r[3]), sr::kCloneTag);
  for (uint32_t i = 0; i < block.size(); ++i) EXPECT_EQ(U32(kCopy + 4 * i), block[i]) << i;
  EXPECT_TRUE(snapshot.ChangesOutside({{kCopy, 20}}).empty());
}

TEST_F(ScriptHeapTest, CloneGivesNothingForNoBlockAnEmptyLengthOrAFailedAllocation) {
  struct Case { const char* name; uint32_t block; uint32_t header; bool fails; bool allocates; };
  // 0x000FFFFF has the low 20 bits set and still counts as length 0, since the length is the part
  // above them. With 3 words the allocator is called, answers 0, and nothing may be copied to that
  // address.
  const Case cases[] = {{"no block", 0, 0, false, false},
                        {"length 0", kBlock, 0x000FFFFFu, false, false},
                        {"allocation fails", kBlock, 3u << sr::kBlockLengthShift, true, true}};
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(kBlock, c.header);
    allocator_fails_ = c.fails;
    const auto snapshot = Snapshot();
    EXPECT_EQ(Do(addr::ScriptCode_Clone, {c.block, kAllocator}), 0u) << c.name;
    EXPECT_EQ(CallsTo(kAllocator).size(), c.allocates ? 1u : 0u) << c.name;
    EXPECT_TRUE(snapshot.Changes().empty()) << c.name;
  }
}

TEST_F(ScriptHeapTest, TheHashIsTheBlocksCrcPlusTheStringTablesSalt) {
  LayBlock(6);
  // Six words make 24 bytes, header included.
  const uint32_t crc = Crc(24);
  PutU32(sr::kSecondaryStringTable, 0);
  EXPECT_EQ(Do(addr::ScriptCode_ContentHash, {kBlock}), crc);
  PutU32(sr::kSecondaryStringTable, kTable);
  PutU32(kTable + sr::kStringTableHashSalt, 0x70000000u);
  EXPECT_EQ(Do(addr::ScriptCode_ContentHash, {kBlock}), crc + 0x70000000u);
  PutU32(kTable + sr::kStringTableHashSalt, 0xF0000000u);
  // The sum wraps at 32 bits: a CRC of 0x20000000 with this salt gives 0x10000000.
  EXPECT_EQ(Do(addr::ScriptCode_ContentHash, {kBlock}), uint32_t(crc + 0xF0000000u));
}

TEST_F(ScriptHeapTest, TheHashCoversTheLengthFieldOnly) {
  // Three words end at byte 12, so +12 is the first word outside and +8 the last inside.
  LayBlock(3);
  PutU32(kBlock + 12, 0xAAAAAAAAu);  // past the block: not hashed
  const uint32_t before = Do(addr::ScriptCode_ContentHash, {kBlock});
  PutU32(kBlock + 12, 0x55555555u);
  EXPECT_EQ(Do(addr::ScriptCode_ContentHash, {kBlock}), before);
  PutU32(kBlock + 8, 0x55555555u);  // the block's last word: hashed
  EXPECT_NE(Do(addr::ScriptCode_ContentHash, {kBlock}), before);
}

TEST_F(ScriptHeapTest, NoBlockOrAShortBlockHashesToZero) {
  PutU32(sr::kSecondaryStringTable, kTable);
  // With a salt of 9 in place, an answer of 0 shows that the salt is left out as well, not merely
  // that the CRC was 0.
  PutU32(kTable + sr::kStringTableHashSalt, 9);
  struct Case { const char* name; uint32_t block; uint32_t header; };
  // Length 1 is a header with nothing behind it and counts as no content; 0x001FFFFF has 1 above
  // the low 20 bits.
  const Case cases[] = {{"no block", 0, 0}, {"length 0", kBlock, 0x000FFFFFu}, {"length 1", kBlock, 0x001FFFFFu}};
  for (const Case& c : cases) {
    ClearCalls();
    PutU32(kBlock, c.header);
    EXPECT_EQ(Do(addr::ScriptCode_ContentHash, {c.block}), 0u) << c.name;
    EXPECT_TRUE(CallsTo(addr::Crc32).empty()) << c.name;
  }
}

TEST_F(ScriptHeapTest, AssignFreesTheOldStringAndStoresACopy) {
  StartHeap();
  PutU32(kSlot, kOldString);
  PutString(kText, "fade_in");
  const auto snapshot = Snapshot();
  Do(addr::ScriptString_Assign, {kSlot, kText});
  EXPECT_EQ(U32(kSlot), kHeapBlock);
  EXPECT_EQ(String(kHeapBlock), "fade_in");
  const auto heap = CallsTo(addr::Heap_Alloc);
  ASSERT_EQ(heap.size(), 1u);
  // The size asked for is seven characters plus the terminator.
  EXPECT_EQ(uint32_t(heap[0].r[1]), 8u);
  const auto freed = CallsTo(addr::Heap_Free);
  ASSERT_EQ(freed.size(), 1u);
  // The string freed is the one the slot held before the call, passed as the second argument.
  EXPECT_EQ(uint32_t(freed[0].r[1]), kOldString);
  EXPECT_TRUE(snapshot.ChangesOutside({{kSlot, 4}, {kHeapBlock, 8}}).empty());
}

TEST_F(ScriptHeapTest, AnEmptyTextGivesAOneByteCopyAndAnEmptySlotFreesNothing) {
  StartHeap();
  PutU32(kSlot, 0);
  PutString(kText, "");
  // A nonzero byte at the target shows that the terminator is really written and not just found
  // there.
  PutU8(kHeapBlock, 0x77);
  Do(addr::ScriptString_Assign, {kSlot, kText});
  EXPECT_EQ(U32(kSlot), kHeapBlock);
  EXPECT_EQ(U8(kHeapBlock), 0u);
  EXPECT_EQ(uint32_t(CallsTo(addr::Heap_Alloc).at(0).r[1]), 1u);
  // Slot 0 means there is no old string, so no free is made.
  EXPECT_TRUE(CallsTo(addr::Heap_Free).empty());
}

TEST_F(ScriptHeapTest, ANullSlotOrTextLeavesEverythingAlone) {
  StartHeap();
  PutU32(kSlot, kOldString);
  PutString(kText, "x");
  const auto snapshot = Snapshot();
  // A null text doesn't clear the slot: the old string stays in it and isn't freed.
  Do(addr::ScriptString_Assign, {kSlot, 0});
  Do(addr::ScriptString_Assign, {0, kText});
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(snapshot.Changes().empty());
}

TEST_F(ScriptHeapTest, AssignWithoutAHeapCopyLeavesTheSlotEmpty) {
  StartHeap();
  heap_fails_ = true;
  PutU32(kSlot, kOldString);
  PutString(kText, "abc");
  const auto snapshot = Snapshot();
  Do(addr::ScriptString_Assign, {kSlot, kText});
  // The old string is freed even though no copy could be made, so the slot has to become 0;
  // keeping the old address would leave it pointing at freed memory.
  EXPECT_EQ(U32(kSlot), 0u);
  EXPECT_EQ(CallsTo(addr::Heap_Free).size(), 1u);
  EXPECT_TRUE(snapshot.ChangesOutside({{kSlot, 4}}).empty());
}

}  // namespace registry_script_heap_test
