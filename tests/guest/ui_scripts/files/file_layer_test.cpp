// The game file layer: whole files into memory streams, the whole-file cache with its two limits, closing,
// the memory-stream reads and the allocator hooks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/ui_scripts/files/files_support.h"

namespace {

using namespace files_test;

// The record is four words: cache entry, contents block, size and read position. The first and
// last are seeded with junk, so the zeros checked below must have been written by the open itself.
TEST_F(FilesTest, WithoutTheCacheAFileIsReadWholeIntoANewBlock) {
  PutFile("data\\a.txt", "hello");
  PutU32(kRecord, 0xAAAAAAAA);
  PutU32(kRecord + 12, 0xBBBBBBBB);
  const auto snapshot = Snapshot();
  EXPECT_EQ(Open("data\\a.txt"), 1u);
  const uint32_t block = U32(kRecord + 4);
  EXPECT_EQ(U32(kRecord), 0u);
  EXPECT_EQ(U32(kRecord + 8), 5u);
  EXPECT_EQ(U32(kRecord + 12), 0u);
  EXPECT_EQ(String(block, 5), "hello");
  // The size has to be known before the block can be asked for, and the disk file is closed only
  // after the read. NormalizePath is not in the list: without the cache the path goes to the disk
  // just as the caller gave it, which the check on kPath confirms.
  const std::vector<uint32_t> order = {addr::DiskFile_Open, addr::FileAccessLog_WritePath, addr::DiskFile_GetSize,
                                       kAllocHook, addr::DiskFile_Read, addr::DiskFile_Close};
  ASSERT_EQ(Calls().size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(Calls()[i].target, order[i]) << i;
  EXPECT_EQ(Calls()[0].r4(), kPath);
  EXPECT_EQ(Calls()[0].r5(), kMode);
  EXPECT_EQ(Calls()[1].r3(), kPath);
  EXPECT_EQ(Calls()[3].r3(), 5u);
  EXPECT_EQ(Calls()[3].r4(), fl::kFileTag);
  const auto changes =
      snapshot.ChangesOutside({{kRecord, 16}, {kPath, 16}, {block, 5}, {kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  EXPECT_EQ(Live().size(), 1u);
}

// The rows break the open at different steps: the disk open, the read or the allocation. The
// outcome must be the same for each: return 0, four zero words in the record and no live block.
TEST_F(FilesTest, WithoutTheCacheFailuresClearTheContentsAndKeepNoBlock) {
  const struct {
    const char* name;
    bool exists, short_read, fail_alloc;
  } cases[] = {
      {"missing file", false, false, false},
      {"short read", true, true, false},
      {"no block", true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    disk_.clear();
    if (c.exists) PutFile("f", "0123456789");
    // The stub halves the read, so 5 of the 10 bytes arrive. The layer already has its block by
    // then and must give it back, which the empty live set below proves.
    short_read_ = c.short_read;
    if (c.fail_alloc) FailNextAlloc();
    PutWords(kRecord, {0x11111111, 0x22222222, 0x33333333, 0x44444444});
    EXPECT_EQ(Open("f"), 0u);
    EXPECT_EQ(U32(kRecord), 0u);
    EXPECT_EQ(U32(kRecord + 4), 0u);
    EXPECT_EQ(U32(kRecord + 8), 0u);
    EXPECT_EQ(U32(kRecord + 12), 0u);
    EXPECT_TRUE(Live().empty());
    if (c.exists) EXPECT_EQ(CallsTo(addr::DiskFile_Close).size(), 1u);
    ClearCalls();
  }
}

// The cache is a list with the most recently used entry at its head. A hit must leave the disk
// alone, hand back the same contents block and move the entry to the head, without changing the
// count or the byte total of 3 + 2 = 5.
TEST_F(FilesTest, TheCacheServesASecondOpenWithoutTheDisk) {
  EnableCache();
  PutFile("ui/a.xml", "abc");
  EXPECT_EQ(Open("ui/a.xml"), 1u);
  const uint32_t contents = U32(kRecord + 4), entry = U32(kRecord);
  ASSERT_NE(entry, 0u);
  // The entry is kept under the normalized path, but the disk was asked with the caller's own
  // spelling: the stub disk knows only "ui/a.xml", and the open succeeded.
  EXPECT_EQ(String(U32(entry + fl::kEntryPath)), "ui\\a.xml");
  Close(1);
  PutFile("ui/b.xml", "de");
  EXPECT_EQ(Open("ui/b.xml"), 1u);
  Close(1);
  EXPECT_EQ(CachePaths(), (std::vector<std::string>{"ui\\b.xml", "ui\\a.xml"}));
  const int opens = disk_opens_;
  // The same path with the other separator: the same entry, moved to the head.
  EXPECT_EQ(Open("ui\\a.xml"), 1u);
  EXPECT_EQ(disk_opens_, opens);
  EXPECT_EQ(U32(kRecord + 4), contents);
  EXPECT_EQ(U32(kRecord + 8), 3u);
  EXPECT_EQ(U32(kRecord), entry);
  EXPECT_EQ(CachePaths(), (std::vector<std::string>{"ui\\a.xml", "ui\\b.xml"}));
  EXPECT_EQ(U32(fl::kFileCacheCount), 2u);
  EXPECT_EQ(U32(fl::kFileCacheBytes), 5u);
  // Letter case makes another path.
  EXPECT_EQ(Open("UI/A.xml"), 0u);
  // The stub counts an open before it looks for the file, so a path the cache does not know shows
  // as one more open even though the disk has no such file.
  EXPECT_EQ(disk_opens_, opens + 1);
}

TEST_F(FilesTest, TheCacheRemembersAFailedOpen) {
  EnableCache();
  EXPECT_EQ(Open("missing"), 0u);
  const uint32_t entry = U32(kRecord);
  ASSERT_NE(entry, 0u);
  EXPECT_EQ(U32(entry + fl::kEntryData), 0u);
  EXPECT_EQ(U32(entry + fl::kEntrySize), 0u);
  // Creating the file now tells the two cases apart: an open that reached the disk would succeed,
  // so the 0 below can only come from the entry.
  PutFile("missing", "now there");
  const int opens = disk_opens_;
  EXPECT_EQ(Open("missing"), 0u);
  EXPECT_EQ(disk_opens_, opens) << "a remembered failure does not ask the disk";
  EXPECT_EQ(U32(kRecord + 4), 0u);
}

// At the limit of 128 entries each new path costs one old entry, and a remembered failure is
// chosen before any file, however recently it was used. At first f5 and f9 are the only failures,
// f5 being the older, so they go in that order.
TEST_F(FilesTest, The129thPathEvictsTheOldestFailureElseTheOldestEntry) {
  EnableCache();
  for (int i = 0; i < 128; ++i) {
    const std::string name = "f" + std::to_string(i);
    if (i != 5 && i != 9) PutFile(name, "x");
    Open(name);
    Close(1);
  }
  EXPECT_EQ(U32(fl::kFileCacheCount), 128u);
  PutFile("new1", "y");
  Open("new1");
  EXPECT_EQ(U32(fl::kFileCacheCount), 128u);
  std::vector<std::string> paths = CachePaths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "f5"), 0) << "the least recently used failure goes";
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "f9"), 1);
  Open("new2");  // a failure itself: the failure f9 goes first
  paths = CachePaths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "f9"), 0);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "f0"), 1);
  PutFile("new3", "z");
  Open("new3");  // the only failure left is new2, the newest: it goes before any file
  paths = CachePaths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "new2"), 0);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "f0"), 1);
  PutFile("new4", "w");
  Open("new4");  // no failure left: the least recently used entry goes
  paths = CachePaths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "f0"), 0);
  EXPECT_EQ(paths.size(), 128u);
  // Three blocks for each of 128 entries make 384. The exact figure also shows that the four
  // evictions freed everything their entries held.
  EXPECT_EQ(Live().size(), 3u * 128u) << "every entry left holds a file: entry, path copy and contents";
}

// The limit is 16 MiB and a total exactly at it is allowed, so 16 files of 1 MiB stay together.
// "fail" is opened first to make it the oldest entry, where a plain eviction from the tail would
// take it before m0.
TEST_F(FilesTest, RoomForALargeFileEvictsOldFilesButNoFailure) {
  EnableCache();
  Open("fail");
  for (int i = 0; i < 16; ++i) {
    PutSizedFile("m" + std::to_string(i), 0x100000);
    Open("m" + std::to_string(i));
  }
  EXPECT_EQ(U32(fl::kFileCacheBytes), 0x1000000u);
  // The new 1.5 MiB fit only once two files are gone: without m0 the total would be 15 + 1.5 =
  // 16.5 MiB, without m1 as well it is 15.5 MiB.
  PutSizedFile("big", 0x180000);
  Open("big");
  const std::vector<std::string> paths = CachePaths();
  EXPECT_EQ(U32(fl::kFileCacheBytes), 0x1000000u - 0x200000u + 0x180000u);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "m0"), 0);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "m1"), 0);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "m2"), 1);
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "fail"), 1) << "remembered failures are never evicted for room";
  // A file larger than the whole cache still loads, after every non-empty entry has gone.
  PutSizedFile("huge", 0x1100000);
  EXPECT_EQ(Open("huge"), 1u);
  EXPECT_EQ(CachePaths(), (std::vector<std::string>{"huge", "fail"}));
  EXPECT_EQ(U32(fl::kFileCacheBytes), 0x1100000u);
}

// The second argument of the close counts only while the cache is on: 1 leaves the entry and its
// three blocks, 0 evicts it at once. With the cache off the record owns its block, so even 1 frees
// it.
TEST_F(FilesTest, CloseEvictsOrKeepsWithTheCacheAndFreesWithout) {
  EnableCache();
  PutFile("a", "1234");
  Open("a");
  Close(1);
  EXPECT_EQ(U32(fl::kFileCacheCount), 1u);
  EXPECT_EQ(Live().size(), 3u);
  Open("a");
  Close(0);
  EXPECT_EQ(U32(fl::kFileCacheCount), 0u);
  // The only entry is both head and tail, so removing it has to clear both ends; a pointer left
  // behind would lead into a freed block.
  EXPECT_EQ(U32(fl::kFileCacheHead), 0u);
  EXPECT_EQ(U32(fl::kFileCacheTail), 0u);
  EXPECT_EQ(U32(fl::kFileCacheBytes), 0u);
  EXPECT_TRUE(Live().empty());

  EnableCache(false);
  Open("a");
  EXPECT_EQ(Live().size(), 1u);
  Close(1);
  EXPECT_TRUE(Live().empty());
  EXPECT_EQ(U32(kRecord + 4), 0u);
  ClearCalls();
  Close(1);  // nothing held: nothing happens
  EXPECT_TRUE(Calls().empty());
}

// The result is the smaller of the count asked for and the whole elements left, and the position
// moves by the bytes copied. In the first row 14 - 4 = 10 bytes are left, so 10 / 4 = 2 elements,
// or 8 bytes, are copied; the position becomes 12 and the last 2 bytes stay unread.
TEST_F(FilesTest, MemStreamReadCopiesWholeElementsOnly) {
  const struct {
    const char* name;
    uint32_t size, position, count, element, copied, position_after;
  } cases[] = {
      {"ten elements of four from ten bytes", 14, 4, 10, 4, 2, 12},
      {"fewer than there are", 16, 0, 3, 4, 3, 12},
      {"everything", 16, 0, 4, 4, 4, 16},
      {"at the end", 16, 16, 4, 1, 0, 16},
      {"element size 0", 16, 0, 4, 0, 0, 0},
  };
  constexpr uint32_t kData = 0x42000000u, kDest = 0x43000000u;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t i = 0; i < 16; ++i) PutU8(kData + i, uint8_t(0x30 + i));
    PutWords(kRecord, {0, kData, c.size, c.position});
    const auto snapshot = Snapshot();
    ctx().r3.u64 = kRecord;
    ctx().r4.u64 = kDest;
    ctx().r5.u64 = c.count;
    ctx().r6.u64 = c.element;
    CallGuest(addr::MemStream_Read);
    EXPECT_EQ(ctx().r3.u32, c.copied);
    EXPECT_EQ(U32(kRecord + 12), c.position_after);
    const uint32_t bytes = c.copied * c.element;
    // Source byte i is 0x30 + i, so the first byte copied tells where the reading began: from
    // position 4 it is 0x34.
    for (uint32_t i = 0; i < bytes; ++i) EXPECT_EQ(U8(kDest + i), 0x30 + c.position + i);
    const auto changes = snapshot.ChangesOutside({{kRecord + 12, 4}, {kDest, bytes}});
    EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);
  }
}

TEST_F(FilesTest, TheAllocatorHooksForwardToTheHeaps) {
  for (const uint32_t t : {addr::Mem_Alloc, addr::Mem_Free, addr::Console_malloc, addr::Console_free}) Stub(t);
  // This replaces the plain stub set above. It grants 8 bytes and refuses other sizes, so the size
  // alone picks between the reallocation that works and the one that fails.
  Stub(addr::Console_malloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 8 ? 0x44000000u : 0; });
  constexpr uint32_t kHooks = 0x82FE0000u;
  Install(kHooks, fl::FileAlloc_EngineHeap);
  Install(kHooks + 0x10, fl::FileFree_EngineHeap);
  Install(kHooks + 0x20, fl::CrtHeap_Free);
  Install(kHooks + 0x30, fl::CrtHeap_Realloc);

  ctx().r3.u64 = 96;
  ctx().r4.u64 = fl::kFileTag;
  CallGuest(kHooks);
  ASSERT_EQ(CallsTo(addr::Mem_Alloc).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_Alloc)[0].r3(), 96u);
  EXPECT_EQ(CallsTo(addr::Mem_Alloc)[0].r5(), 26u);
  ctx().r3.u64 = 0x45000000u;
  CallGuest(kHooks + 0x10);
  ASSERT_EQ(CallsTo(addr::Mem_Free).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_Free)[0].r3(), 0x45000000u);
  ctx().r3.u64 = 0x45000000u;
  CallGuest(kHooks + 0x20);
  ASSERT_EQ(CallsTo(addr::Console_free).size(), 1u);

  // Reallocation copies the new size from the old block and frees the old block, also when it fails.
  PutString(0x45000000u, "abcdefghij");
  ClearCalls();
  ctx().r3.u64 = 0x45000000u;
  ctx().r4.u64 = 8;
  CallGuest(kHooks + 0x30);
  EXPECT_EQ(ctx().r3.u32, 0x44000000u);
  EXPECT_EQ(String(0x44000000u, 8), "abcdefgh");
  ClearCalls();
  ctx().r3.u64 = 0x45000000u;
  // The stub refuses 64 bytes. The standard realloc leaves the old block valid when it fails; this
  // one has freed it, so the caller must not use the old address again.
  ctx().r4.u64 = 64;
  CallGuest(kHooks + 0x30);
  EXPECT_EQ(ctx().r3.u32, 0u);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[1].target, addr::Console_free);
  EXPECT_EQ(Calls()[1].r3(), 0x45000000u);

  // A null record does not replace the current one: the allocator from SetUp stays in force.
  fl::File_SetAllocator(base(), 0);
  EXPECT_EQ(U32(fl::kFileAllocatorPtr), kAllocator);
  fl::File_SetAllocator(base(), fl::kEngineFileAllocator);
  EXPECT_EQ(U32(fl::kFileAllocatorPtr), fl::kEngineFileAllocator);
}

// The record holds guest addresses, so its hooks can be called only after the binding has put a
// host routine at each of them. The record must therefore be written before the binding reads it.
TEST_F(FilesTest, TheEngineAllocatorsHooksStandWhereItsRecordSays) {
  // The engine's allocator record as the loaded executable holds it: the code addresses of its two hooks.
  constexpr uint32_t kAllocAt = 0x82FE1000u, kFreeAt = 0x82FE1040u;
  PutWords(fl::kEngineFileAllocator, {kAllocAt, kFreeAt});
  Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x44000000u; });
  Stub(addr::Mem_Free);
  const auto* entries = guest::routine_lists::ui_scripts_files_table_entries;
  const guest::TableBindResult bound = guest::BindTableEntryRoutines(base(), entries);
  EXPECT_EQ(bound.placed, 2u);
  EXPECT_EQ(bound.empty + bound.refused, 0u);
  EXPECT_EQ(vela::LookupFunction(base(), kAllocAt), &fl::FileAlloc_EngineHeap);
  EXPECT_EQ(vela::LookupFunction(base(), kFreeAt), &fl::FileFree_EngineHeap);
  EXPECT_EQ(fl::placed::FileAlloc_EngineHeap.load(), kAllocAt);

  // A file block comes from the engine heap through the record the platform set-up installs, and goes back
  // through it.
  fl::File_SetAllocator(base(), fl::kEngineFileAllocator);
  PutFile("data\\b.txt", "engine");
  EXPECT_EQ(Open("data\\b.txt"), 1u);
  // This is the address the Mem_Alloc stub gives, so the request went through the engine's hook
  // and not through kAllocHook.
  EXPECT_EQ(U32(kRecord + 4), 0x44000000u);
  ASSERT_EQ(CallsTo(addr::Mem_Alloc).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_Alloc)[0].r3(), 6u);
  EXPECT_EQ(CallsTo(addr::Mem_Alloc)[0].r5(), 26u);
  ctx().r3.u64 = 0x44000000u;
  CallGuest(vela::Load32(base(), fl::kEngineFileAllocator + fl::kFreeHook));
  ASSERT_EQ(CallsTo(addr::Mem_Free).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_Free)[0].r3(), 0x44000000u);
  // The addresses noted by the binding are kept outside the fixture, so they are dropped here;
  // otherwise they would outlast this test in the same process.
  guest::ForgetTableEntryPlaces(entries);
}

}  // namespace
