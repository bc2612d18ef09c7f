// The sorted key-value map and the name list built from a text file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/guest/ui_scripts/text/text_support.h"

namespace {

using namespace text_test;

// These tests run the sorted map and the name list on guest memory and check results through the
// words they leave there. The fixture serves a file from files_ as a memory stream, while recorded
// allocation stubs show what was requested. Build writes the file and its path, constructs a list
// at kList and returns the count. A list is three words: the entry array, the count and a sorted
// map from name hash to entry address, so the map tests come first.
constexpr uint32_t kMap = 0x42000000u, kMapAllocator = 0x42000100u, kList = 0x42000200u;
constexpr uint32_t kPath = 0x42000300u, kFileBytes = 0x43000000u;

class NameListTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    // Both allocators point at the hook the base fixture stubs, so the map's pair arrays are seen
    // as calls to kTaggedHook.
    PutU32(kMapAllocator, kTaggedHook);
    PutU32(tl::kNameListAllocator, kTaggedHook);
    uint32_t next = 0x44000000u;
    Stub(addr::EngineAlloc_Thunk, [next](vela::PPCContext& c, uint8_t*) mutable {
      c.r3.u64 = next;
      next += (c.r3.u32 + 31) & ~15u;
    });
    Stub(addr::Mem_Free);
    // The file layer: the test's file as a memory stream of a block.
    Stub(addr::File_Open, [this](vela::PPCContext& c, uint8_t* b) {
      // r4 holds the path and r3 the stream record to fill: four words, with the bytes' address at
      // +4 and their number at +8. A name not in files_ returns 0.
      const auto it = files_.find(vela::LoadCString(b, c.r4.u32));
      if (it == files_.end()) {
        c.r3.u64 = 0;
        return;
      }
      for (size_t i = 0; i < it->second.size(); ++i) vela::Store8(b, kFileBytes + uint32_t(i), uint8_t(it->second[i]));
      vela::Store32(b, c.r3.u32, 0);
      vela::Store32(b, c.r3.u32 + 4, kFileBytes);
      vela::Store32(b, c.r3.u32 + 8, uint32_t(it->second.size()));
      vela::Store32(b, c.r3.u32 + 12, 0);
      c.r3.u64 = 1;
    });
    Stub(addr::FileAccessLog_WritePath);
    Stub(addr::MemStream_Read, [](vela::PPCContext& c, uint8_t* b) { guest::MemStream_Read(c, b); });
    Stub(addr::File_Close);
    // Every request gets the same address, so the tests can recognise the file's text when
    // Mem_Free receives it.
    Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x45000000u; });
  }
  void Init(uint32_t capacity) {
    guest::Caller call(ctx(), base(), addr::EngineAlloc_Thunk);
    tl::SortedMap_Init(call, base(), kMap, capacity, kMapAllocator, 0x1234);
  }
  uint32_t Build(const std::string& file) {
    files_["names.txt"] = file;
    PutString(kPath, "names.txt");
    // The three list words start with marker values, so a word that the constructor leaves alone
    // can be told from one it sets to zero.
    PutWords(kList, {0xAAAAAAAAu, 0xBBBBBBBBu, 0xCCCCCCCCu});
    guest::Caller call(ctx(), base(), addr::EngineAlloc_Thunk);
    tl::NameList_Construct(call, ctx(), base(), kList, kPath);
    return U32(kList + 4);
  }
  // An entry is 76 bytes: a word at 0, the name in 64 bytes at 4 and the name's hash at 0x48.
  std::string EntryName(uint32_t i) const { return String(U32(kList) + 76 * i + 4, 64); }
};

TEST_F(NameListTest, TheMapKeepsUnsignedKeyOrder) {
  Init(4);
  ASSERT_EQ(CallsTo(kTaggedHook).size(), 1u);
  // Four pairs of a 4-byte key and a 4-byte value make 32 bytes.
  EXPECT_EQ(CallsTo(kTaggedHook).back().r3(), 32u);
  EXPECT_EQ(CallsTo(kTaggedHook).back().r4(), 0x1234u);
  EXPECT_EQ(tl::SortedMap_Get(base(), kMap, 5, 77), 77u) << "empty";
  // The keys arrive in descending order, so each new one has to move the earlier pairs up.
  // 0x90000000 is negative as a signed number and would then sort first instead of last.
  for (const uint32_t k : {0x90000000u, 30u, 20u, 10u}) EXPECT_EQ(tl::SortedMap_Insert(base(), kMap, k, k + 1), 1u);
  const uint32_t pairs = U32(kMap);
  EXPECT_EQ(U32(pairs), 10u);
  EXPECT_EQ(U32(pairs + 8), 20u);
  EXPECT_EQ(U32(pairs + 16), 30u);
  EXPECT_EQ(U32(pairs + 24), 0x90000000u);
  EXPECT_EQ(tl::SortedMap_IndexOf(base(), kMap, 0x90000000u), 3);
  EXPECT_EQ(tl::SortedMap_Get(base(), kMap, 20, 0), 21u);
  // Replacing a value needs no free pair, so it works although the map already holds 4 of 4.
  EXPECT_EQ(tl::SortedMap_Insert(base(), kMap, 20, 99), 1u) << "an existing key";
  EXPECT_EQ(U32(kMap + 4), 4u);
  EXPECT_EQ(tl::SortedMap_Get(base(), kMap, 20, 0), 99u);
  EXPECT_EQ(tl::SortedMap_Insert(base(), kMap, 1, 2), 0u) << "full, even for the smallest key";
  EXPECT_EQ(tl::SortedMap_IndexOf(base(), kMap, 1), -1);
  // 25 falls between the stored keys 20 and 30, so the search must end without settling for a
  // neighbour.
  EXPECT_EQ(tl::SortedMap_IndexOf(base(), kMap, 25), -1);

  PutWords(0x42001000u, {3, 0, 7, 0});
  ctx().r3.u64 = 0x42001000u;
  ctx().r4.u64 = 0x42001008u;
  Run(tl::SortKey_Compare);
  EXPECT_EQ(int32_t(ctx().r3.u32), -1);
  // Against 7, 0xF0000000 is greater only when compared unsigned. Both argument registers are
  // loaded again because r3 came back with the previous result.
  PutU32(0x42001000u, 0xF0000000u);
  ctx().r3.u64 = 0x42001000u;
  ctx().r4.u64 = 0x42001008u;
  Run(tl::SortKey_Compare);
  EXPECT_EQ(int32_t(ctx().r3.u32), 1);
}

TEST_F(NameListTest, NamesAreReadInFileOrderAndIndexedByHash) {
  // A name ends at the first comma, and the empty line gives no entry.
  EXPECT_EQ(Build("alpha,1\nbeta\n\ngamma,7,x\n"), 3u);
  EXPECT_EQ(EntryName(0), "alpha");
  EXPECT_EQ(EntryName(1), "beta");
  EXPECT_EQ(EntryName(2), "gamma");
  const uint32_t index = U32(kList + 8);
  for (uint32_t i = 0; i < 3; ++i) {
    const uint32_t entry = U32(kList) + 76 * i;
    EXPECT_EQ(U32(entry), 0u);
    EXPECT_EQ(tl::SortedMap_Get(base(), index, Crc(EntryName(i)), 0), entry);
    EXPECT_EQ(U32(entry + 0x48), Crc(EntryName(i)));
  }
  ASSERT_FALSE(CallsTo(addr::EngineAlloc_Thunk).empty());
  ASSERT_FALSE(CallsTo(kTaggedHook).empty());
  // The block is sized by the four lines, 4 * 76 = 304 bytes, before it is known that only three
  // hold names.
  EXPECT_EQ(CallsTo(addr::EngineAlloc_Thunk)[0].r3(), 4u * 76u) << "one more than the names: the empty line counts";
  EXPECT_EQ(CallsTo(kTaggedHook).back().r4(), tl::kNameListTag);
  ASSERT_EQ(CallsTo(addr::Mem_Free).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_Free)[0].r3(), 0x45000000u);
}

TEST_F(NameListTest, LineEndsCommasLongNamesAndFilesThatCannotBeRead) {
  EXPECT_EQ(Build("delta\r\n"), 1u);
  // Only the line feed ends a line here, so the carriage return is part of the name and of its
  // hash.
  EXPECT_EQ(EntryName(0), "delta\r");
  EXPECT_EQ(U32(U32(kList) + 0x48), Crc("delta\r"));
  // A line that starts with a comma has an empty name and is skipped like an empty line.
  EXPECT_EQ(Build(",5\nepsilon\n"), 1u);
  EXPECT_EQ(EntryName(0), "epsilon");
  EXPECT_EQ(Build("zeta\neta"), 2u) << "the last line without a line feed";
  EXPECT_EQ(EntryName(1), "eta");
  const std::string long_name(80, 'n');
  EXPECT_EQ(Build(long_name + "\n"), 1u);
  EXPECT_EQ(EntryName(0), std::string(63, 'n'));
  EXPECT_EQ(U8(U32(kList) + 4 + 63), 0u);
  EXPECT_EQ(U32(U32(kList) + 0x48), Crc(long_name)) << "the hash of the whole name";
  EXPECT_EQ(Build("same\nsame\n"), 2u);
  // Both entries stay in the array, but the second insert replaces the value under the shared
  // hash.
  EXPECT_EQ(tl::SortedMap_Get(base(), U32(kList + 8), Crc("same"), 0), U32(kList) + 76) << "the later entry";

  files_["names.txt"] = "";
  PutWords(kList, {0xAAAAAAAAu, 0xBBBBBBBBu, 0xCCCCCCCCu});
  guest::Caller call(ctx(), base(), addr::EngineAlloc_Thunk);
  tl::NameList_Construct(call, ctx(), base(), kList, kPath);
  EXPECT_EQ(U32(kList), 0xAAAAAAAAu) << "an empty file counts as unreadable: nothing is written";
  EXPECT_EQ(U32(kList + 4), 0xBBBBBBBBu);

  const uint32_t list = tl::NameList_Create(call, ctx(), base(), kPath);
  // The list itself takes 12 bytes, its three words. With an unreadable file no entry block is
  // requested afterwards, so this is the last request.
  EXPECT_EQ(CallsTo(addr::EngineAlloc_Thunk).back().r3(), 12u);
  EXPECT_NE(list, 0u);
}

TEST_F(NameListTest, WithoutBlocksForItsEntriesTheListStaysEmpty) {
  // This replaces the fixture's allocator, so the request for the entry array fails after the text
  // has been read.
  Stub(addr::EngineAlloc_Thunk, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(Build("alpha\nbeta\n"), 0u);
  EXPECT_EQ(U32(kList), 0u);
  EXPECT_TRUE(CallsTo(kTaggedHook).empty()) << "no index is made";
  ASSERT_EQ(CallsTo(addr::Mem_Free).size(), 1u) << "the file's text is given back";
  EXPECT_EQ(CallsTo(addr::Mem_Free)[0].r3(), 0x45000000u);
}

}  // namespace
