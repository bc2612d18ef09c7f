// The file access log, the disk-file record's constructor and the whole-file text loaders.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/ui_scripts/files/text_files.h"
#include "tests/guest/ui_scripts/files/files_support.h"

namespace {

using namespace files_test;
namespace tf = guest::text_files;

// Checks how opened paths are logged, how a 32-byte record is cleared, and how whole text files
// are brought into guest memory. The fixture replaces file opening with a look-up in the test's
// own disk map and both allocator hooks with stubs that hand out one fixed block, while reads
// still run the program's memory-stream code. Load puts the path, the size word and the allocator
// record in registers, runs one loader and returns its r3. Recorded calls then show the order of
// open, log, allocate, read and close, and poisoned bytes show what was really written.
constexpr uint32_t kMemory = 0x40000800u;  // a text allocator record: +0 tagged, +8 plain
constexpr uint32_t kTaggedHook = 0x82FF0020u, kPlainHook = 0x82FF0030u;
constexpr uint32_t kSizeWord = 0x41000400u, kBufferWord = 0x41000404u;

class TextFilesTest : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    // The loaders get this record in r5 and call through the word for their variant, so the test
    // can tell from the hook's address which of the two allocated.
    PutWords(kMemory, {kTaggedHook, 0, kPlainHook});
    Stub(kTaggedHook, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = fail_ ? 0 : kText; });
    Stub(kPlainHook, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = fail_ ? 0 : kText; });
    // The file layer under the loaders: the test's disk file in a block, as a memory stream.
    Stub(addr::File_Open, [this](vela::PPCContext& c, uint8_t* b) {
      const auto it = disk_.find(vela::LoadCString(b, c.r4.u32));
      if (it == disk_.end()) {
        c.r3.u64 = 0;
        return;
      }
      // The stream reads from guest memory, so the host bytes are copied there first. The record
      // in r3 then gets a zero word, the data address, the size and a zero start position, which
      // is the state MemStream_Read works from.
      for (size_t i = 0; i < it->second.size(); ++i) vela::Store8(b, kFileBytes + uint32_t(i), it->second[i]);
      vela::Store32(b, c.r3.u32, 0);
      vela::Store32(b, c.r3.u32 + 4, kFileBytes);
      vela::Store32(b, c.r3.u32 + 8, uint32_t(it->second.size()));
      vela::Store32(b, c.r3.u32 + 12, 0);
      c.r3.u64 = 1;
    });
    // Passing through a stub puts the read in the call list while the bytes are still copied by
    // the program's own routine.
    Stub(addr::MemStream_Read, [](vela::PPCContext& c, uint8_t* b) { guest::MemStream_Read(c, b); });
    Stub(addr::File_Close);
  }
  static constexpr uint32_t kFileBytes = 0x47000000u;
  uint32_t Load(uint32_t loader, const std::string& path) {
    PutString(kPath, path);
    // Earlier calls are dropped here, so every check after Load sees the calls of that one load
    // only.
    ClearCalls();
    ctx().r3.u64 = kPath;
    ctx().r4.u64 = kSizeWord;
    ctx().r5.u64 = kMemory;
    CallGuest(loader);
    return ctx().r3.u32;
  }
  static constexpr uint32_t kText = 0x46000000u;
  bool fail_ = false;
};

TEST_F(TextFilesTest, TheLogWritesThePathWithSlashesAndTheLineEnd) {
  Install(addr::FileAccessLog_WritePath, guest::FileAccessLog_WritePath);
  Stub(addr::DiskFile_Write);
  PutBytes(tf::kLogLineEnd, {'\r', '\n', 0});
  PutU32(tf::kFileAccessLogOpen, 1);
  PutString(kPath, "game:\\ui\\menus\\main.xml");
  const auto snapshot = Snapshot();
  ctx().r3.u64 = kPath;
  CallGuest(addr::FileAccessLog_WritePath);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].r3(), tf::kFileAccessLog);
  EXPECT_EQ(String(Calls()[0].r4()), "game:/ui/menus/main.xml");
  // The count is the length of the path without its terminator: 5 for "game:", 18 for the rest.
  EXPECT_EQ(Calls()[0].r5(), 23u);
  EXPECT_EQ(Calls()[1].r4(), tf::kLogLineEnd);
  // The line end goes out with its zero byte, so three bytes are written for CR and LF.
  EXPECT_EQ(Calls()[1].r5(), 3u);
  // Only stack memory may differ. The backslashes must therefore be turned in a stack copy, with
  // the caller's string at kPath left as it was.
  const auto changes = snapshot.ChangesOutside({{kStackTop - 0x1000, 0x1000}});
  EXPECT_TRUE(changes.empty()) << pugil::testing::DescribeChanges(changes);

  // A path of 600 characters is logged cut at 511.
  ClearCalls();
  PutString(kPath, std::string(600, 'p'));
  ctx().r3.u64 = kPath;
  CallGuest(addr::FileAccessLog_WritePath);
  EXPECT_EQ(Calls()[0].r5(), 511u);
  EXPECT_EQ(String(Calls()[0].r4()), std::string(511, 'p'));

  // A closed log writes nothing and does not read the path.
  ClearCalls();
  PutU32(tf::kFileAccessLogOpen, 0);
  ctx().r3.u64 = 0;
  CallGuest(addr::FileAccessLog_WritePath);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(TextFilesTest, TheRecordConstructorsClearEightWords) {
  // All three routines must have the same effect on memory, so they share one check.
  for (const uint32_t routine : {addr::DiskFileRecord_Clear, addr::DiskRequest_Construct, addr::ScriptWords_Destruct}) {
    // Ten words are filled but the routine gets the address of the second, which leaves a guard
    // word on each side of the eight that must become zero.
    std::vector<uint32_t> words(10, 0xFFFFFFFFu);
    PutWords(0x41001000u, words);
    ClearCalls();
    const auto snap = Snapshot();
    ctx().r3.u64 = 0x41001004u;
    CallGuest(routine);
    EXPECT_EQ(U32(0x41001000u), 0xFFFFFFFFu);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(U32(0x41001004u + 4 * i), 0u) << i;
    EXPECT_EQ(U32(0x41001024u), 0xFFFFFFFFu);
    EXPECT_TRUE(snap.ChangesOutside({{0x41001004u, 32}}).empty()) << routine;
  }
  // The destructor clears the words in place, without a call.
  ctx().r3.u64 = 0x41001004u;
  // The call list was last emptied before the loop's own run of this destructor, so the empty list
  // below covers both runs.
  CallGuest(addr::ScriptWords_Destruct);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(TextFilesTest, TheTextLoadersAppendAZeroAndReportTheFileSize) {
  const struct {
    const char* name;
    uint32_t loader, hook;
    bool tagged;
  } loaders[] = {{"tagged", addr::File_LoadText, kTaggedHook, true},
                 {"untagged", addr::File_LoadTextUntagged, kPlainHook, false}};
  for (const auto& l : loaders) {
    SCOPED_TRACE(l.name);
    PutFile("t.txt", "0123456789");
    // The byte after the text is poisoned first, so a zero found there later was written by the
    // loader and was not left over.
    PutU8(kText + 10, 0xEE);
    EXPECT_EQ(Load(l.loader, "t.txt"), kText);
    EXPECT_EQ(U32(kSizeWord), 10u);
    EXPECT_EQ(String(kText), "0123456789");
    EXPECT_EQ(U8(kText + 10), 0u);
    // The log entry comes after a successful open and before the allocation, which is why an empty
    // file is still logged while a missing one is not.
    const std::vector<uint32_t> order = {addr::File_Open, addr::FileAccessLog_WritePath, l.hook,
                                         addr::MemStream_Read, addr::File_Close};
    std::vector<uint32_t> seen;
    // Calls to other routines are passed over, so only the relative order of these five counts.
    for (const auto& c : Calls()) {
      if (c.target == addr::File_Open || c.target == addr::FileAccessLog_WritePath || c.target == l.hook ||
          c.target == addr::MemStream_Read || c.target == addr::File_Close) {
        seen.push_back(c.target);
      }
    }
    EXPECT_EQ(seen, order);
    const auto alloc = CallsTo(l.hook);
    ASSERT_EQ(alloc.size(), 1u);
    // Ten bytes of text and one for the closing zero.
    EXPECT_EQ(alloc[0].r3(), 11u);
    // Only the tagged hook takes a second argument, and the path itself serves as the tag.
    if (l.tagged) EXPECT_EQ(alloc[0].r4(), kPath);
    EXPECT_EQ(CallsTo(addr::File_Close)[0].r4(), 1u);
    EXPECT_EQ(CallsTo(addr::File_Open)[0].r5(), kReadModeText);

    // An empty file: 0 and size 0, closed, logged, nothing allocated.
    PutFile("e.txt", "");
    // The 99 separates a size written as 0 from a size word left alone, as the missing file below
    // leaves it.
    PutU32(kSizeWord, 99);
    EXPECT_EQ(Load(l.loader, "e.txt"), 0u);
    EXPECT_EQ(U32(kSizeWord), 0u);
    EXPECT_EQ(CallsTo(l.hook).size(), 0u);
    EXPECT_EQ(CallsTo(addr::FileAccessLog_WritePath).size(), 1u);
    EXPECT_EQ(CallsTo(addr::File_Close).size(), 1u);

    // A missing file: 0, the size word untouched, nothing logged.
    PutU32(kSizeWord, 99);
    EXPECT_EQ(Load(l.loader, "none.txt"), 0u);
    EXPECT_EQ(U32(kSizeWord), 99u);
    EXPECT_EQ(CallsTo(addr::FileAccessLog_WritePath).size(), 0u);

    // No block: nothing is read into address 0, the file is closed.
    fail_ = true;
    EXPECT_EQ(Load(l.loader, "t.txt"), 0u);
    EXPECT_EQ(CallsTo(addr::MemStream_Read).size(), 0u);
    EXPECT_EQ(CallsTo(addr::File_Close).size(), 1u);
    // The flag is a fixture member, so it has to be reset before the second loader takes its turn.
    fail_ = false;
  }
}

TEST_F(TextFilesTest, TextFileLoadDropsDeleteBytesAndEndsWithZeroAndFF) {
  // This loader takes its block from Mem_Alloc and not from the hooks of the allocator record.
  Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kText; });
  // In the first case 41 7F 42 loses its middle byte, and the two letters left are followed by 00
  // FF. In the last, reading stops at the zero, so 42 and 43 do not reach the buffer.
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    std::vector<uint8_t> buffer;
    uint32_t result;
  } cases[] = {
      {"a delete between two letters", {0x41, 0x7F, 0x42}, {0x41, 0x42, 0x00, 0xFF}, 1},
      {"one delete byte", {0x7F}, {0x00, 0xFF}, 1},
      {"a zero byte ends the text", {0x41, 0x00, 0x42, 0x43}, {0x41, 0x00, 0xFF}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    disk_["n.txt"] = c.file;
    for (uint32_t i = 0; i < 8; ++i) PutU8(kText + i, 0xEE);
    PutString(kPath, "n.txt");
    guest::Caller call(ctx(), base(), addr::File_LoadText);
    EXPECT_EQ(tf::TextFile_Load(call, ctx(), base(), kPath, kBufferWord, kSizeWord), c.result);
    EXPECT_EQ(U32(kBufferWord), kText);
    // The size reported is that of the file and not of the cleaned text: 3 in the first case,
    // though two letters remain.
    EXPECT_EQ(U32(kSizeWord), c.file.size());
    EXPECT_EQ(Bytes(kText, uint32_t(c.buffer.size())), c.buffer);
    // Two bytes are added for the closing 00 and FF. The list is not cleared between cases, so the
    // last allocation is the one that belongs to this case.
    EXPECT_EQ(CallsTo(addr::Mem_Alloc).back().r3(), c.file.size() + 2);
  }
  disk_["z.txt"] = {};
  PutString(kPath, "z.txt");
  // A recognisable value shows that a failed load leaves the caller's buffer word alone, while the
  // size word is still set to 0.
  PutU32(kBufferWord, 0x12345678);
  guest::Caller call(ctx(), base(), addr::File_LoadText);
  EXPECT_EQ(tf::TextFile_Load(call, ctx(), base(), kPath, kBufferWord, kSizeWord), 0u);
  EXPECT_EQ(U32(kBufferWord), 0x12345678u) << "an empty file counts as unreadable";
  EXPECT_EQ(U32(kSizeWord), 0u);
}

}  // namespace
