// The variable-set registry on synthetic memory, with its own containers: definitions found in any letter
// case, re-opened and appended through growth; slots by kind and name hash, from a name or the stack's top;
// slot ranges and signatures; blocks initialised once from the defaults; declarations cut to 63 characters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "guest/ui_scripts/registry/registry.h"
#include "guest/ui_scripts/registry/routines.h"
#include "guest/ui_scripts/values/routines.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace registry_var_sets_test {

namespace sr = guest::script_registry;
namespace addr = guest::addr;

constexpr uint32_t kRegistry = 0x47000000u;
constexpr uint32_t kHeap = 0x47100000u;
constexpr uint32_t kTexts = 0x47F00000u;
constexpr uint32_t kBlock = 0x47E00000u;

// The standard CRC-32 continued over guest bytes.
uint32_t Crc(uint32_t crc, const std::vector<uint8_t>& bytes) {
  // The inversions here and at the end cancel between calls, so Crc(Crc(0, a), b) equals the CRC
  // of a followed by b, and 0 starts a new one.
  crc = ~crc;
  for (const uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

// Folds ASCII letters alone; the compare and both hashes below share it, so names equal to one are
// equal to the others.
int Lower(int c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// The registry's and the values' routines run on guest memory, while allocation, the tree and
// vector primitives, string compare and hashing are stubs. SetUp ends with the registry's Init, so
// a test starts with definition 0 in place.
class VarSetsTest : public ui_scripts_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_registry);
    InstallTable(guest::routine_lists::ui_scripts_values);
    // Init takes the first definition's name from here, so the text must be in place before the
    // call at the end of SetUp.
    PutString(sr::kFirstDefName, "global");
    const auto alloc = [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = next_;
      next_ += (c.r3.u32 + 15) & ~15u;
    };
    Stub(addr::Mem_AllocAligned16, alloc);
    Stub(addr::SetDefArray_AllocateElements, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = next_;
      next_ += (c.r3.u32 * sr::kDefBytes + 15) & ~15u;
    });
    for (const uint32_t a : {addr::Mem_DeleteObject, addr::HashIndexMap_Destroy, addr::Std_LengthError}) Stub(a);
    Stub(addr::Console_stricmp, [this](vela::PPCContext& c, uint8_t*) {
      for (uint32_t a = c.r3.u32, b = c.r4.u32;; ++a, ++b) {
        const int x = Lower(U8(a)), y = Lower(U8(b));
        // Stops at the first difference or at a common terminator; a name that is a prefix of the
        // other differs at its terminator.
        if (x != y || x == 0) {
          c.r3.u64 = uint64_t(int64_t(x - y));
          return;
        }
      }
    });
    Stub(addr::HashName, [this](vela::PPCContext& c, uint8_t*) {
      // The same formula as Hash below. The two must stay alike: AddVar stores what this gives,
      // and GetSlot is asked with what Hash gives.
      uint32_t h = 17;
      for (const char ch : String(c.r3.u32)) h = h * 131 + uint8_t(Lower(ch));
      c.r3.u64 = h;
    });
    Stub(addr::Crc32, [this](vela::PPCContext& c, uint8_t*) {
      std::vector<uint8_t> bytes;
      for (uint32_t i = 0; i < c.r5.u32; ++i) bytes.push_back(U8(c.r4.u32 + i));
      c.r3.u64 = Crc(c.r3.u32, bytes);
    });
    Stub(addr::Console_memset, [this](vela::PPCContext& c, uint8_t*) {
      for (uint32_t i = 0; i < c.r5.u32; ++i) PutU8(c.r3.u32 + i, uint8_t(c.r4.u32));
    });
    // The stack's push and clear.
    Stub(addr::WordVector_PushBack, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t v = c.r3.u32;
      // The first push takes 64 bytes, room for 16 words. There is no growth, so a test may not
      // push more than that.
      if (U32(v + sr::kVecFirst) == 0) {
        PutU32(v + sr::kVecFirst, next_);
        PutU32(v + sr::kVecLast, next_);
        PutU32(v + sr::kVecEnd, next_ + 64);
        next_ += 64;
      }
      PutU32(U32(v + sr::kVecLast), U32(c.r4.u32));
      PutU32(v + sr::kVecLast, U32(v + sr::kVecLast) + 4);
    });
    Stub(addr::WordArray_Clear, [this](vela::PPCContext& c, uint8_t*) {
      PutU32(c.r3.u32 + sr::kVecLast, U32(c.r3.u32 + sr::kVecFirst));
    });
    // The map's head node, linked insertion (unbalanced: enough for these sizes), node copy and erasure.
    Stub(addr::HashIndexMap_Construct, [this](vela::PPCContext& c, uint8_t*) {
      // The head is the nil node and at first its own leftmost, root and rightmost, which is an
      // empty tree.
      const uint32_t head = Node();
      PutU8(head + sr::kNodeNil, 1);
      for (const uint32_t f : {sr::kNodeLeft, sr::kNodeParent, sr::kNodeRight}) PutU32(head + f, head);
      PutU32(c.r3.u32 + sr::kMapHead, head);
      PutU32(c.r3.u32 + sr::kMapCount, 0);
    });
    Stub(addr::HashIndexMap_InsertAt, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t map = c.r4.u32, parent = c.r6.u32, head = U32(map + sr::kMapHead);
      const uint32_t n = Node();
      PutU32(n + sr::kNodeKey, U32(c.r7.u32));
      PutU32(n + sr::kNodeValue, U32(c.r7.u32 + 4));
      // Missing children point at the head, not at 0, since a walk stops on the nil byte.
      PutU32(n + sr::kNodeLeft, head);
      PutU32(n + sr::kNodeRight, head);
      PutU32(n + sr::kNodeParent, parent);
      if (parent == head) {
        for (const uint32_t f : {sr::kNodeLeft, sr::kNodeParent, sr::kNodeRight}) PutU32(head + f, n);
      } else if (c.r5.u32 & 0xFF) {
        PutU32(parent + sr::kNodeLeft, n);
        // The head's left link is the leftmost node: it moves when the new node goes left of the
        // current leftmost, as the right link does on the other side.
        if (U32(head + sr::kNodeLeft) == parent) PutU32(head + sr::kNodeLeft, n);
      } else {
        PutU32(parent + sr::kNodeRight, n);
        if (U32(head + sr::kNodeRight) == parent) PutU32(head + sr::kNodeRight, n);
      }
      PutU32(map + sr::kMapCount, U32(map + sr::kMapCount) + 1);
      // The result at r3 is an iterator of two words, map and node.
      PutU32(c.r3.u32, map);
      PutU32(c.r3.u32 + 4, n);
    });
    Stub(addr::HashIndexMap_CopyNodes, [this](vela::PPCContext& c, uint8_t*) {
      // r3 is the target map: its own head goes into the copied leaves, so the copy doesn't point
      // into the source's tree.
      c.r3.u64 = CopyNodes(U32(c.r3.u32 + sr::kMapHead), c.r4.u32, c.r5.u32);
    });
    Stub(addr::HashIndexMap_EraseAll, [this](vela::PPCContext& c, uint8_t*) {
      const uint32_t head = U32(c.r3.u32 + sr::kMapHead);
      for (const uint32_t f : {sr::kNodeLeft, sr::kNodeParent, sr::kNodeRight}) PutU32(head + f, head);
      PutU32(c.r3.u32 + sr::kMapCount, 0);
    });
    CallWith(addr::VarSetRegistry_Init, {kRegistry});
  }

  uint32_t Node() {
    const uint32_t n = next_;
    next_ += 32;
    return n;
  }
  uint32_t CopyNodes(uint32_t head, uint32_t from, uint32_t parent) {
    if (U8(from + sr::kNodeNil)) return head;
    const uint32_t n = Node();
    // The node is copied for its key, value and nil byte; the three links are then replaced,
    // because they still name source nodes.
    for (uint32_t i = 0; i < 24; ++i) PutU8(n + i, U8(from + i));
    PutU32(n + sr::kNodeParent, parent);
    PutU32(n + sr::kNodeLeft, CopyNodes(head, U32(from + sr::kNodeLeft), n));
    PutU32(n + sr::kNodeRight, CopyNodes(head, U32(from + sr::kNodeRight), n));
    return n;
  }
  uint32_t Text(const std::string& s) {
    const uint32_t at = kTexts + text_;
    PutString(at, s);
    text_ += uint32_t(s.size()) + 1;
    return at;
  }
  uint32_t Hash(const std::string& s) {
    uint32_t h = 17;
    for (const char ch : s) h = h * 131 + uint8_t(Lower(ch));
    return h;
  }
  int32_t Find(const std::string& name) { return int32_t(CallWith(addr::VarSetRegistry_Find, {kRegistry, Text(name)})); }
  // Declares a set: Begin, the variables (kind, name, default), End.
  void Declare(const std::string& set, const std::vector<std::tuple<uint32_t, std::string, uint32_t>>& vars) {
    CallWith(addr::VarSetRegistry_Begin, {kRegistry, Text(set)});
    for (const auto& [kind, name, value] : vars) {
      const uint32_t def = CallWith(addr::VarSetRegistry_Current, {kRegistry});
      CallWith(addr::VarSetDef_AddVar, {def, kind, Text(name), value});
    }
    CallWith(addr::VarSetRegistry_End, {kRegistry});
  }
  int32_t Slot(const std::string& set, uint32_t kind, const std::string& var) {
    // An empty set name is passed as a null address, which makes the registry take the set on top
    // of its stack.
    return int32_t(CallWith(addr::VarSetRegistry_GetSlot, {kRegistry, set.empty() ? 0 : Text(set), kind, Hash(var)}));
  }
  // Worked out from the storage address at each call: growth can move the definitions, so don't
  // keep the result across a Declare that adds a set.
  uint32_t Def(int32_t i) { return U32(kRegistry + sr::kRegDefs + sr::kVecFirst) + uint32_t(i) * sr::kDefBytes; }
  uint32_t DefCount() {
    return (U32(kRegistry + sr::kRegDefs + sr::kVecLast) - U32(kRegistry + sr::kRegDefs + sr::kVecFirst)) / sr::kDefBytes;
  }

  uint32_t next_ = kHeap, text_ = 0;
};

TEST_F(VarSetsTest, AfterInitDefinitionZeroIsCurrentAndTheStackIsEmpty) {
  EXPECT_EQ(DefCount(), 1u);
  EXPECT_EQ(U32(kRegistry + sr::kRegCurrent), 0u);
  EXPECT_EQ(String(Def(0)), "global");
  for (const uint32_t t : {sr::kDefFlags, sr::kDefInts, sr::kDefFloats}) {
    // The three tables follow one another, so the flags, integers and floats give kinds 1, 2 and
    // 3.
    EXPECT_EQ(U32(Def(0) + t + sr::kTableKind), (t - sr::kDefFlags) / sr::kVarTableBytes + 1) << t;
  }
  EXPECT_EQ(int32_t(CallWith(addr::VarSetRegistry_Top, {kRegistry})), -1);
  EXPECT_EQ(Slot("", 2, "x"), -1);
  // Definition 0 answers like any other.
  Declare("global", {{2, "score", 0}});
  EXPECT_EQ(DefCount(), 1u);
  EXPECT_EQ(Slot("global", 2, "score"), 0);
}

TEST_F(VarSetsTest, DefinitionsAreFoundInAnyLetterCaseAndReopened) {
  Declare("Menu", {{2, "count", 3}});
  EXPECT_EQ(Find("MENU"), 1);
  EXPECT_EQ(Find("menu"), 1);
  EXPECT_EQ(Find("other"), -1);
  EXPECT_EQ(int32_t(CallWith(addr::VarSetRegistry_Find, {kRegistry, 0})), -1);
  EXPECT_EQ(int32_t(U32(kRegistry + sr::kRegCurrent)), -1);
  Declare("menu", {{2, "more", 4}});  // re-opened: the variable goes behind the first
  EXPECT_EQ(DefCount(), 2u);
  EXPECT_EQ(Slot("Menu", 2, "count"), 0);
  EXPECT_EQ(Slot("Menu", 2, "more"), 1);
  // Definitions beyond the first storage: the array grows and keeps every definition's tables.
  for (int i = 0; i < 6; ++i) Declare("set" + std::to_string(i), {{3, "f", 0}, {2, "i" + std::to_string(i), 7}});
  EXPECT_EQ(DefCount(), 8u);
  EXPECT_EQ(Slot("Menu", 2, "more"), 1);
  EXPECT_EQ(Slot("set4", 2, "i4"), 0);
  // The float was declared before the integer, yet takes slot 1: slots go by kind first, then by
  // order of declaration.
  EXPECT_EQ(Slot("set4", 3, "f"), 1);
  EXPECT_EQ(Slot("set4", 2, "i3"), -1);
}

TEST_F(VarSetsTest, SlotRangesFollowFlagsIntegersFloats) {
  std::vector<std::tuple<uint32_t, std::string, uint32_t>> vars;
  for (int i = 0; i < 33; ++i) vars.emplace_back(1, "flag" + std::to_string(i), i % 2);
  vars.emplace_back(2, "int", 0);
  vars.emplace_back(3, "float", 0);
  // Kind 7 belongs to no table: the variable is dropped and takes no slot.
  vars.emplace_back(7, "ignored", 0);
  Declare("hud", vars);
  // For a flag the answer is a bit number, not a slot. The 33 flags need two slots of 32 bits, 0
  // and 1, so the integer gets 2 and the float 3.
  EXPECT_EQ(Slot("hud", 1, "flag32"), 32);  // flag 32: bit 0 of slot 1
  EXPECT_EQ(Slot("hud", 2, "int"), 2);
  EXPECT_EQ(Slot("hud", 3, "float"), 3);
  EXPECT_EQ(Slot("hud", 4, "int"), -1);
  EXPECT_EQ(Slot("hud", 2, "ignored"), -1);
  Declare("plain", {{2, "a", 0}, {3, "b", 0}});  // no flags: integers from slot 0
  EXPECT_EQ(Slot("plain", 2, "a"), 0);
  EXPECT_EQ(Slot("plain", 3, "b"), 1);
}

TEST_F(VarSetsTest, TheStacksTopAnswersForANamelessQuestion) {
  Declare("a", {{2, "x", 0}});
  // "x" is slot 0 in "a" but slot 1 in "b", so the answer 1 below shows which set was asked.
  Declare("b", {{2, "y", 0}, {2, "x", 0}});
  CallWith(addr::VarSetRegistry_Push, {kRegistry, Text("B")});
  EXPECT_EQ(Slot("", 2, "x"), 1);
  CallWith(addr::VarSetRegistry_Push, {kRegistry, Text("nothing")});  // unknown: -1 goes on the stack
  EXPECT_EQ(int32_t(CallWith(addr::VarSetRegistry_Top, {kRegistry})), -1);
  EXPECT_EQ(Slot("", 2, "x"), -1);
  CallWith(addr::VarSetRegistry_Pop, {kRegistry});
  EXPECT_EQ(Slot("", 2, "y"), 0);
  CallWith(addr::VarSetRegistry_Pop, {kRegistry});
  CallWith(addr::VarSetRegistry_Pop, {kRegistry});  // popping an empty stack changes nothing
  EXPECT_EQ(int32_t(CallWith(addr::VarSetRegistry_Top, {kRegistry})), -1);
}

TEST_F(VarSetsTest, TheSignatureTakesABytesOfEachTablesChecksum) {
  Declare("sig", {{1, "f", 1}, {2, "i", 0}, {3, "r", 0}});
  const auto bytes = [](uint32_t h) {
    // The name hash is fed high byte first, as it lies in guest memory; the default value isn't
    // part of the checksum.
    return std::vector<uint8_t>{uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h)};
  };
  const uint32_t f = Crc(0, bytes(Hash("f"))), i = Crc(0, bytes(Hash("i"))), r = Crc(0, bytes(Hash("r")));
  const uint32_t def = Def(Find("sig"));
  EXPECT_EQ(U32(def + sr::kDefFlags + sr::kTableChecksum), f);
  // The floats give the top byte, the integers the next, and the flags the low two. With r
  // 0xAABBCCDD, i 0x11223344 and f 0x55667788 the signature is 0xAA227788.
  EXPECT_EQ(U32(def + sr::kDefSignature), (r & 0xFF000000u) | (i & 0x00FF0000u) | (f & 0x0000FFFFu));
  Declare("empty", {});
  EXPECT_EQ(U32(Def(Find("empty")) + sr::kDefSignature), 0u);
}

TEST_F(VarSetsTest, ABlockIsInitialisedOnceFromTheDefaults) {
  Declare("blk", {{1, "on", 1}, {1, "off", 0}, {1, "on2", 5}, {2, "n", 0xFFFFFFF9u}, {3, "x", 0x3FC00000u}});
  for (uint32_t i = 0; i < 1024; i += 4) PutU32(kBlock + i, 0xAAAAAAAAu);
  // Word 0 holds the signature of the set the block was set up for; 0 marks a block not yet set
  // up.
  PutU32(kBlock, 0);
  CallWith(addr::VarSetRegistry_InitBlock, {kRegistry, Text("BLK"), kBlock});
  EXPECT_EQ(U32(kBlock), U32(Def(Find("blk")) + sr::kDefSignature));
  // A default other than 0 sets the bit, so the 5 of "on2" counts as 1: bits 0 and 2 make 0x5.
  EXPECT_EQ(U32(kBlock + 4), 0x5u);  // flags 0 and 2
  EXPECT_EQ(U32(kBlock + 8), 0xFFFFFFF9u);
  EXPECT_EQ(Float(kBlock + 12), 1.5f);
  EXPECT_EQ(U32(kBlock + 16), 0u);  // cleared
  PutU32(kBlock + 8, 1234);
  CallWith(addr::VarSetRegistry_InitBlock, {kRegistry, Text("blk"), kBlock});  // already initialised
  // The changed value survives, as the second call finds the signature in place.
  EXPECT_EQ(U32(kBlock + 8), 1234u);
  CallWith(addr::VarSetRegistry_InitBlock, {kRegistry, Text("unknown"), kBlock});  // cleared
  // An unknown set clears all 1024 bytes, the signature too.
  for (uint32_t i = 0; i < 1024; i += 4) ASSERT_EQ(U32(kBlock + i), 0u) << i;
  Declare("none", {});  // signature 0: cleared each time, word +0 stays 0
  PutU32(kBlock + 40, 9);
  CallWith(addr::VarSetRegistry_InitBlock, {kRegistry, Text("none"), kBlock});
  EXPECT_EQ(U32(kBlock), 0u);
  EXPECT_EQ(U32(kBlock + 40), 0u);
  CallWith(addr::VarSetRegistry_InitBlock, {kRegistry, Text("none"), 0});  // no block: nothing
}

TEST_F(VarSetsTest, ALongNameIsKeptTo63CharactersAndHashedWhole) {
  const std::string name(70, 'v');
  Declare("long", {{2, name, 0}, {2, "dup", 1}, {2, "dup", 2}});
  const uint32_t table = Def(Find("long")) + sr::kDefInts;
  const uint32_t decl = U32(table + sr::kTableDecls + sr::kVecFirst);
  // 63 characters and a terminator are stored, while the hash covers all 70, so a lookup by the
  // full name still succeeds.
  EXPECT_EQ(String(decl), name.substr(0, 63));
  EXPECT_EQ(U32(decl + sr::kDeclHash), Hash(name));
  EXPECT_EQ(U32(decl + sr::kDeclKind), 2u);
  EXPECT_EQ(Slot("long", 2, name), 0);
  // Both declarations keep a slot, 1 and 2; the name leads to the later one.
  EXPECT_EQ(Slot("long", 2, "dup"), 2);  // the newer declaration of a repeated name
  EXPECT_EQ(U32(decl + 2 * sr::kDeclBytes + sr::kDeclDefault), 2u);
}

TEST_F(VarSetsTest, ResetKeepsStorageAndLeavesNothingCurrent) {
  Declare("x", {{2, "a", 0}});
  const uint32_t storage = U32(kRegistry + sr::kRegDefs + sr::kVecFirst);
  CallWith(addr::VarSetRegistry_Reset, {kRegistry});
  EXPECT_EQ(int32_t(U32(kRegistry + sr::kRegCurrent)), -1);
  EXPECT_EQ(DefCount(), 0u);
  // The array is emptied, not released.
  EXPECT_EQ(U32(kRegistry + sr::kRegDefs + sr::kVecFirst), storage);
  EXPECT_EQ(CallWith(addr::VarSetRegistry_Current, {kRegistry}), 0u);  // the failed check answers 0
}

}  // namespace registry_var_sets_test

namespace registry_var_sets_test {

TEST_F(VarSetsTest, ADefinitionNameLongerThanItsFieldKeeps255Characters) {
  const std::string name(300, 'n');
  Declare(name, {{2, "a", 0}});
  const uint32_t def = Def(int32_t(DefCount()) - 1);
  EXPECT_EQ(String(def), name.substr(0, 255));
  // The table kind behind the name is intact, so the cut name with its terminator didn't run over
  // into the tables.
  EXPECT_EQ(U32(def + sr::kDefInts + sr::kTableKind), 2u);
  // The set is found under the 255 characters that were kept.
  EXPECT_EQ(Slot(name.substr(0, 255), 2, "a"), 0);
}

}  // namespace registry_var_sets_test
