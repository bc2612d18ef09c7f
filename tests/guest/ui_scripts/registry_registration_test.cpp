// Named-script registration: a new content becomes a new entry with its index in the content map; the
// same content again is shared under an alias and its new block is returned; an alias that names another
// entry stays; a source that does not compile registers nothing.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace registry_registration_test {

namespace sr = guest::script_registry;
namespace addr = guest::addr;

constexpr uint32_t kTable = 0x46000000u;
constexpr uint32_t kEntries = 0x46010000u;
constexpr uint32_t kContentNodes = 0x46020000u;
constexpr uint32_t kAliasNodes = 0x46030000u;
constexpr uint32_t kBlocks = 0x46040000u;
constexpr uint32_t kText = 0x46050000u;
constexpr uint32_t kOut = 0x46060000u;
constexpr uint32_t kStack = 0x46F00000u;
constexpr uint32_t kNone = 0x0003FFFFu;

// The compiler, the hashes, the entry vector's push and both maps are stubs here, so a test judges
// NamedEntryTable_AddScript by the guest memory it leaves and the calls it makes.
class RegistrationTest : public ui_scripts_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_registry);
    ctx().r1.u64 = kStack;
    Stub(addr::HashStringNoCase, [this](vela::PPCContext& c, uint8_t*) {
      const std::string s = String(c.r3.u32);
      uint32_t h = 7;
      for (const char ch : s) h = h * 31 + uint8_t(ch);
      c.r3.u64 = h;
    });
    // A block's content hash is its second word; its first word carries the length.
    Stub(addr::ScriptCode_ContentHash, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = U32(c.r3.u32 + 4); });
    Stub(addr::ScriptMem_Free);
    Stub(addr::Mem_DeleteObject);
    Stub(addr::DebugOutputSink);
    // The compiler: the source text "h<hash>/<length>" compiles into a block with that hash and length.
    Stub(addr::ScriptSource_LoadIfGiven, [this](vela::PPCContext& c, uint8_t*) {
      const std::string src = c.r4.u32 == 0 ? "" : String(c.r4.u32);
      if (src.empty() || src[0] != 'h') {
        c.r3.u64 = 0;
        return;
      }
      // For "h500/4" the slash is at 4, so the hash is the three characters from 1, which is 500,
      // and the length is 4.
      const size_t slash = src.find('/');
      const uint32_t hash = uint32_t(std::stoul(src.substr(1, slash - 1)));
      const uint32_t length = uint32_t(std::stoul(src.substr(slash + 1)));
      // Blocks lie 0x100 apart in compile order, which lets a test name the second compile's block
      // as kBlocks + 0x100.
      const uint32_t block = kBlocks + 0x100 * blocks_++;
      // The length sits from bit 20 up: length 4 gives the header 0x00400001. The second word is
      // what the content hash stub reads back.
      PutWords(block, {length << 20 | 1, hash});
      c.r3.u64 = block;
    });
    // Copies one 32-byte entry to the vector's end and moves the end on. There is no growth, so a
    // test must stay within the 0x1000 bytes SetUp gives, 128 entries.
    Stub(addr::NamedEntryArray_PushBack, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t last = U32(c.r3.u32 + sr::kVecLast);
      PutBytes(last, Bytes(c.r4.u32, 32));
      PutU32(c.r3.u32 + sr::kVecLast, last + 32);
    });
    // A new key starts with value 0 and the caller writes the real value through the returned
    // address, so the host map is out of date until Read runs.
    Stub(addr::HashIndexMap_Subscript, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = Put(content_, kTable + sr::kTableContentMap, U32(c.r4.u32), 0, false);
    });
    Stub(addr::HashIndexMap_Insert, [this](vela::PPCContext& c, uint8_t*) {
      Put(alias_, kTable + sr::kTableAliasMap, U32(c.r5.u32), U32(c.r5.u32 + 4), true);
    });
    PutWords(kTable, {0, kEntries, kEntries, kEntries + 0x1000});
    Chain(content_, kTable + sr::kTableContentMap, kContentNodes);
    Chain(alias_, kTable + sr::kTableAliasMap, kAliasNodes);
  }
  // The map laid out in guest memory as a right chain of its sorted keys (a valid search tree).
  void Chain(const std::map<uint32_t, uint32_t>& m, uint32_t map, uint32_t head) {
    PutU32(map + sr::kMapHead, head);
    PutU32(map + sr::kMapCount, uint32_t(m.size()));
    PutWords(head, {head, head, head, 0, 0});
    PutU8(head + sr::kNodeNil, 1);
    uint32_t parent = head, node = head;
    for (const auto& [key, value] : m) {
      node += 24;
      PutWords(node, {head, parent, head, key, value});
      PutU8(node + sr::kNodeNil, 0);
      if (parent == head) PutU32(head + sr::kNodeParent, node);
      else PutU32(parent + sr::kNodeRight, node);
      parent = node;
    }
  }
  // Reads the guest map back, puts the key in when absent, lays it out again; the key's value address.
  uint32_t Put(std::map<uint32_t, uint32_t>& m, uint32_t map, uint32_t key, uint32_t value, bool keep) {
    const uint32_t head = U32(map + sr::kMapHead);
    // Values written through an earlier returned address exist in guest memory alone; without this
    // read, Chain would write the old host values over them.
    Read(m, map);
    if (!keep || m.count(key) == 0) m.emplace(key, value);
    Chain(m, map, head);
    // Nodes lie in key order behind the head: with keys 500 and 600, key 600 is node 2, at head +
    // 48. Inserting a smaller key moves the later nodes, so an address from an earlier call no
    // longer holds.
    return head + 24 * uint32_t(std::distance(m.begin(), m.find(key)) + 1) + sr::kNodeValue;
  }
  // The values the routines wrote into the guest map.
  void Read(std::map<uint32_t, uint32_t>& m, uint32_t map) const {
    const uint32_t head = U32(map + sr::kMapHead);
    // Node 0 is the head, so values start at node 1. This relies on the host map having the same
    // keys, in the same order, as the last Chain.
    uint32_t i = 1;
    for (auto& [k, v] : m) v = U32(head + 24 * i++ + sr::kNodeValue);
  }
  const std::map<uint32_t, uint32_t>& Content() {
    Read(content_, kTable + sr::kTableContentMap);
    return content_;
  }
  uint32_t Text(const std::string& s) {
    const uint32_t at = kText + text_used_;
    PutString(at, s);
    text_used_ += uint32_t(s.size()) + 1;
    return at;
  }
  uint32_t Add(const std::string& name, const std::string& source) {
    PutU32(kOut, 0);
    CallWith(addr::NamedEntryTable_AddScript, {kOut, kTable, Text(name), Text(source)});
    return U32(kOut);
  }
  uint32_t Count() const { return (U32(kTable + sr::kVecLast) - U32(kTable + sr::kVecFirst)) / 32; }
  std::map<uint32_t, uint32_t> content_, alias_;
  uint32_t blocks_ = 0, text_used_ = 0;
};

TEST_F(RegistrationTest, ANewContentBecomesANewEntry) {
  EXPECT_EQ(Add("intro", "h500/4"), 0x04000000u);
  EXPECT_EQ(Add("outro", "h600/4"), 0x04000001u);
  ASSERT_EQ(Count(), 2u);
  EXPECT_EQ(U32(kEntries + 32 + sr::kEntryIndex), 1u);
  EXPECT_EQ(U32(kEntries + 32 + sr::kEntryBlock), kBlocks + 0x100);
  EXPECT_EQ(U32(kEntries + 32 + sr::kEntryContent), 600u);
  EXPECT_EQ(Content(), (std::map<uint32_t, uint32_t>{{500, 0}, {600, 1}}));
  EXPECT_TRUE(alias_.empty());
  EXPECT_TRUE(CallsTo(addr::ScriptMem_Free).empty());
  const auto compile = CallsTo(addr::ScriptSource_LoadIfGiven);
  ASSERT_EQ(compile.size(), 2u);
  EXPECT_EQ(uint32_t(compile[0].r[2]), addr::ScriptMem_Alloc);
}

TEST_F(RegistrationTest, TheSameContentIsSharedUnderAnAlias) {
  EXPECT_EQ(Add("intro", "h500/4"), 0x04000000u);
  EXPECT_EQ(Add("intro", "h500/4"), 0x04000000u);
  EXPECT_EQ(Count(), 1u);
  ASSERT_EQ(CallsTo(addr::ScriptMem_Free).size(), 1u);
  // Each Add compiles, so the second one makes a spare block at kBlocks + 0x100; that one is freed
  // and entry 0 keeps its own.
  EXPECT_EQ(CallsTo(addr::ScriptMem_Free)[0].r3(), kBlocks + 0x100);
  ASSERT_EQ(alias_.size(), 1u);
  EXPECT_EQ(alias_.begin()->second, 0x04000000u);
  EXPECT_TRUE(CallsTo(addr::DebugOutputSink).empty());
}

TEST_F(RegistrationTest, AnAliasOfAnotherEntryStays) {
  Add("a", "h500/4");
  Add("b", "h600/4");
  Add("b", "h500/4");  // "b" becomes an alias of entry 0
  // Content 600 still leads to entry 1, but the alias for "b" already holds entry 0's handle. The
  // handle of entry 1 is returned, the alias is left as it is and one message goes out.
  EXPECT_EQ(Add("b", "h600/4"), 0x04000001u);
  ASSERT_EQ(alias_.size(), 1u);
  EXPECT_EQ(alias_.begin()->second, 0x04000000u);
  const auto sink = CallsTo(addr::DebugOutputSink);
  ASSERT_EQ(sink.size(), 1u);
  EXPECT_EQ(sink[0].r3(), 4u);
  EXPECT_EQ(uint32_t(sink[0].r[2]), sr::kAliasKeptFormat);
}

TEST_F(RegistrationTest, AnEqualHashWithAnotherLengthIsANewEntry) {
  Add("a", "h500/4");
  EXPECT_EQ(Add("b", "h500/5"), 0x04000001u);
  // Hash 500 now leads to entry 1: the newer entry takes over the hash, and entry 0 is no longer
  // found by content.
  EXPECT_EQ(Content().at(500), 1u);
}

TEST_F(RegistrationTest, ASourceThatDoesNotCompileRegistersNothing) {
  const uint32_t name = Text("x");
  const uint32_t bad = Text("nothing");
  // Both texts are laid down before the snapshot, which is why Add isn't used here: it would write
  // them afterwards and they would count as changes.
  const auto snapshot = Snapshot();
  CallWith(addr::NamedEntryTable_AddScript, {kOut, kTable, name, bad});
  EXPECT_EQ(U32(kOut), kNone);
  EXPECT_EQ(Count(), 0u);
  EXPECT_TRUE(snapshot.ChangesOutside({{kOut, 4}}).empty());
}

}  // namespace registry_registration_test
