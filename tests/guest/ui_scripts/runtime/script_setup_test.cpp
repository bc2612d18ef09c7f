// The script runtime's set-up and tear-down, the script heap, the definition files with their includes on
// XML trees the test keeps (the XML reader's walks stood in for), and the definitions object's forwarders.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "guest/ui_scripts/runtime/routines.h"
#include "guest/ui_scripts/runtime/script_runtime.h"
#include "tests/guest/ui_scripts/ui_scripts_test_support.h"

namespace {

namespace addr = guest::addr;

// Runs the script runtime's set-up, shutdown and definition loading against an engine heap and an
// XML reader played by stubs. Trees live in host maps keyed by guest addresses, and guest memory
// holds just the strings and nodes the loader reads itself. The order in which files are logged
// and entries added shows the path a load took. Later fixtures cover the named-entry table's
// construction, its teardown and the function lists.
constexpr uint32_t kHeapPtr = 0x84817E88u, kListPtr = 0x84817E8Cu, kDefsPtr = 0x84817E90u, kMode = 0x84817E94u;
constexpr uint32_t kHeapSizeWord = 0x84817E98u, kHeap = 0x84817EA0u, kTable = 0x84818240u;
constexpr uint32_t kFolder = 0x82023518u, kFile = 0x820233D0u, kSuffix = 0x820234C4u;
constexpr uint32_t kIncludeTag = 0x820234BCu, kEntryTag = 0x820232B0u, kNameAttr = 0x820233D8u;
constexpr uint32_t kBlocks = 0x45000000u, kElements = 0x46000000u;

// Describes one node of a test tree; its guest address is the key in elements_. An empty name or
// text stands for a missing attribute or missing content, and a parent of 0 marks a root.
struct Element {
  std::string tag, name, text;
  uint32_t parent = 0;
};

class ScriptSetupTest : public ui_scripts_test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // The routines take their frames from r1, and several tests check that it comes back to this
    // value.
    ctx().r1.u64 = kStackTop;
    // The set-up reads this word as the heap's size, which the tests find again at kHeap + 924.
    PutU32(kHeapSizeWord, 0x00200000u);
    PutString(kFolder, "ui/");
    PutString(kFile, "defs");
    PutString(kSuffix, "xml");
    PutString(kIncludeTag, "include");
    PutString(kEntryTag, "entry");
    PutString(kNameAttr, "name");
    Stub(addr::EngineHeap_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    Stub(addr::ScopedHeap_Teardown);
    Stub(addr::ScriptMem_Alloc, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = alloc_fails_ ? 0 : next_block_;
      if (!alloc_fails_) {
        // Nine words are 36 bytes, the larger of the two sizes requested. The pattern makes a
        // field that was never cleared visible, where zeroed memory would hide it.
        PutWords(next_block_, {0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu,
                               0xAAAAAAAAu, 0xAAAAAAAAu, 0xAAAAAAAAu});
        // Blocks lie 0x100 apart, so the first two are kBlocks and kBlocks + 0x100, and a second
        // set-up gets new addresses.
        next_block_ += 0x100;
      }
    });
    // These need no behaviour; the tests look only at whether, how often and with what arguments
    // they are called.
    for (uint32_t a : {addr::ScriptMem_Free, addr::NamedEntryTable_Construct, addr::NamedEntryTable_Clear,
                       addr::ScriptDefsObject_Construct, addr::ScriptDefsObject_Destroy,
                       addr::ScriptDefsObject_LoadFile, addr::XmlString_Free, addr::XmlNode_Destruct})
      Stub(a);
    // The XML reader over the test's files: a document is named by its path, a path by the name alone.
    Stub(addr::CString_Concat3, [this](vela::PPCContext& c, uint8_t*) { PutString(c.r3.u32, Text(c.r5.u32)); });
    // A document is known by its guest address. If a later one is built at the same address, its
    // name replaces the old one.
    Stub(addr::XmlDocument_ConstructNamed, [this](vela::PPCContext& c, uint8_t*) {
      documents_[c.r3.u32] = Text(c.r4.u32);
    });
    // A file exists if File() registered a root for it, so loading an unregistered name fails as a
    // missing file would.
    Stub(addr::XmlDocument_LoadNamedFile, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = roots_.count(documents_[c.r3.u32]) ? 1 : 0;
    });
    Stub(addr::FileAccessLog_WritePath, [this](vela::PPCContext& c, uint8_t*) { logged_.push_back(Text(c.r3.u32)); });
    Stub(addr::XmlNode_FirstChildElement, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = roots_[documents_[c.r3.u32]];
    });
    Stub(addr::XmlNode_FirstChildElementNamed, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = Named(c.r3.u32, 0, Text(c.r4.u32));
    });
    // A sibling search is a search among the parent's children that starts after the given
    // element.
    Stub(addr::XmlNode_NextSiblingElementNamed, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = Named(elements_[c.r3.u32].parent, c.r3.u32, Text(c.r4.u32));
    });
    // Returns the place where File() put the name, or 0 when it is empty, as for an absent
    // attribute.
    Stub(addr::Xml_GetAttributeString, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = elements_[c.r3.u32].name.empty() ? 0 : c.r3.u32 + 0x40;
    });
    Stub(addr::XmlElement_GetText, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = elements_[c.r3.u32].text.empty() ? 0 : c.r3.u32 + 0x60;
    });
    Stub(addr::FormatValueIfSet, [this](vela::PPCContext& c, uint8_t*) { PutString(c.r3.u32, Text(c.r4.u32)); });
    // Records each entry in the order it is added, after checking that it goes to the named-entry
    // table.
    Stub(addr::ScriptObject_Construct, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r4.u32, kTable);
      added_.emplace_back(Text(c.r5.u32), Text(c.r6.u32));
    });
  }

  std::string Text(uint32_t a) { return vela::LoadCString(base(), a); }

  // A file of the test: its root, its includes (an element whose first child node holds the name) and its
  // entries.
  void File(const std::string& name, const std::vector<std::string>& includes,
            const std::vector<std::pair<std::string, std::string>>& entries) {
    // The root is registered even for a file without includes or entries, since that registration
    // is what makes loading succeed.
    const uint32_t root = NewElement("root", 0);
    roots_[name] = root;
    for (const std::string& inc : includes) {
      const uint32_t e = NewElement("include", root);
      // The loader reads an include's name straight from guest memory: word 24 of the element
      // leads to its child node, which holds the text's address at 32 and its length at 36. These
      // offsets must agree with the loader.
      PutU32(e + 24, e + 0x80);
      PutU32(e + 0x80 + 32, e + 0xC0);
      PutU32(e + 0x80 + 36, uint32_t(inc.size()));
      PutString(e + 0xC0, inc);
    }
    for (const auto& [n, t] : entries) {
      const uint32_t e = NewElement("entry", root);
      elements_[e].name = n;
      elements_[e].text = t;
      // The name has the 0x20 bytes up to the text at 0x60, so it can be at most 31 characters and
      // a NUL.
      PutString(e + 0x40, n);
      PutString(e + 0x60, t);
    }
  }
  // Elements are 0x100 apart, which leaves room for the strings and child node that File() places
  // inside that span. Children are kept in the order they are made, and the searches return them
  // in that order.
  uint32_t NewElement(const std::string& tag, uint32_t parent) {
    const uint32_t e = next_element_;
    next_element_ += 0x100;
    elements_[e] = {tag, "", "", parent};
    children_[parent].push_back(e);
    return e;
  }
  // The first child of `parent` named `tag` after `after` (0: from the first).
  uint32_t Named(uint32_t parent, uint32_t after, const std::string& tag) {
    // With 0 the search starts at once; otherwise it skips up to and including `after`. For two
    // includes and `after` set to the first, the loop passes the first and returns the second.
    bool past = after == 0;
    for (uint32_t e : children_[parent]) {
      if (!past) {
        past = e == after;
        continue;
      }
      if (elements_[e].tag == tag) return e;
    }
    return 0;
  }
  // Calls the loader directly, without going through its guest address; the name is first put into
  // guest memory because the loader takes an address.
  uint32_t LoadFile(const std::string& name) {
    PutString(0x44000000u, name);
    guest::Caller call(ctx(), base(), 0);
    return guest::ScriptDefs_LoadFile(call, ctx(), base(), kFolder, 0x44000000u);
  }
  void Init(uint8_t mode) {
    ctx().r3.u64 = mode;
    CallGuest(addr::ScriptRuntime_Init);
  }

  // When set, allocations return 0 and no block is used up, which imitates an exhausted heap.
  bool alloc_fails_ = false;
  uint32_t next_block_ = kBlocks, next_element_ = kElements;
  std::map<uint32_t, std::string> documents_;
  // Membership here decides whether a file can be loaded.
  std::map<std::string, uint32_t> roots_;
  std::map<uint32_t, Element> elements_;
  std::map<uint32_t, std::vector<uint32_t>> children_;
  std::vector<std::string> logged_;
  // Pairs of name and text; their order is what proves that includes come before the file that
  // includes them.
  std::vector<std::pair<std::string, std::string>> added_;
};

TEST_F(ScriptSetupTest, TheHeapIsCreatedOnceAndDestroyedOnlyWhenReady) {
  ctx().r3.u64 = kHeap;
  ctx().r4.u64 = 0x1000;
  CallGuest(addr::ScriptHeap_Create);
  ctx().r3.u64 = kHeap;
  // The second creation asks for another size, so the 0x1000 found below shows that it changed
  // nothing.
  ctx().r4.u64 = 0x2000;
  CallGuest(addr::ScriptHeap_Create);
  const auto creates = CallsTo(addr::EngineHeap_Create);
  ASSERT_EQ(creates.size(), 1u);
  EXPECT_EQ(creates[0].r3(), kHeap);
  EXPECT_EQ(creates[0].r4(), 0x1000u);
  EXPECT_EQ(creates[0].r5(), 0u);
  // The byte at 916 marks the heap as ready and the word at 924 holds its size.
  EXPECT_EQ(U8(kHeap + 916), 1u);
  EXPECT_EQ(U32(kHeap + 924), 0x1000u);

  // The second round finds the heap no longer ready and must not tear it down again.
  for (int i = 0; i < 2; ++i) {
    ctx().r3.u64 = kHeap;
    CallGuest(addr::ScriptHeap_Destroy);
  }
  const auto destroys = CallsTo(addr::ScopedHeap_Teardown);
  ASSERT_EQ(destroys.size(), 1u);
  // The teardown receives the size, so it has to be read before the word is cleared.
  EXPECT_EQ(destroys[0].r4(), 0x1000u);
  EXPECT_EQ(U8(kHeap + 916), 0u);
  EXPECT_EQ(U32(kHeap + 924), 0u);

  // A heap whose creation fails stays not ready, with its size kept.
  Stub(addr::EngineHeap_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  ctx().r3.u64 = kHeap;
  ctx().r4.u64 = 0x3000;
  // The ready byte, not the size, decides whether a heap exists: here the size is 0x3000 although
  // nothing was created.
  CallGuest(addr::ScriptHeap_Create);
  EXPECT_EQ(U8(kHeap + 916), 0u);
  EXPECT_EQ(U32(kHeap + 924), 0x3000u);
}

TEST_F(ScriptSetupTest, AShutdownWithNothingSetUpOnlyClearsTheNamedEntryTable) {
  const auto snap = Snapshot();
  CallGuest(addr::ScriptRuntime_Shutdown);
  EXPECT_EQ(CallsTo(addr::NamedEntryTable_Clear).size(), 1u);
  EXPECT_TRUE(CallsTo(addr::ScriptMem_Free).empty());
  EXPECT_TRUE(CallsTo(addr::ScopedHeap_Teardown).empty());
  EXPECT_TRUE(CallsTo(addr::ScriptDefsObject_Destroy).empty());
  // Changes are allowed only in the 0x400 bytes of stack below kStackTop.
  EXPECT_TRUE(snap.ChangesOutside({{kStackTop - 0x400, 0x400}}).empty());
}

TEST_F(ScriptSetupTest, ASetUpBuildsTheHeapTheListsAndTheDefinitions) {
  File("defs", {}, {{"first", "one"}});
  Init(1);
  EXPECT_EQ(U8(kMode), 1u);
  EXPECT_EQ(U32(kHeapPtr), kHeap);
  EXPECT_EQ(U8(kHeap + 916), 1u);
  EXPECT_EQ(U32(kHeap + 924), 0x00200000u);
  const uint32_t list = U32(kListPtr), object = U32(kDefsPtr);
  // The list is allocated before the definitions object, so it gets the first block.
  EXPECT_EQ(list, kBlocks);
  EXPECT_EQ(object, kBlocks + 0x100);
  for (uint32_t w : {4u, 8u, 12u}) EXPECT_EQ(U32(list + w), 0u) << w;
  // The first word keeps the fill pattern: set-up clears the three words after it and leaves this
  // one alone.
  EXPECT_EQ(U32(list), 0xAAAAAAAAu);
  for (uint32_t w : {8u, 12u, 16u, 24u, 28u, 32u}) EXPECT_EQ(U32(object + w), 0u) << w;
  EXPECT_EQ(U32(object + 4), 0xAAAAAAAAu);
  // The list takes 16 bytes and the definitions object 36.
  EXPECT_EQ(CallsTo(addr::ScriptMem_Alloc)[0].r3(), 16u);
  EXPECT_EQ(CallsTo(addr::ScriptMem_Alloc)[1].r3(), 36u);
  EXPECT_EQ(CallsTo(addr::NamedEntryTable_Construct)[0].r3(), kTable);
  EXPECT_EQ(CallsTo(addr::ScriptDefsObject_Construct)[0].r3(), object);
  const auto loads = CallsTo(addr::ScriptDefsObject_LoadFile);
  // The stubbed object loader is given the folder and file once. The entry seen below comes from
  // the separate walk over the same file that fills the named-entry table.
  ASSERT_EQ(loads.size(), 1u);
  EXPECT_EQ(loads[0].r4(), kFolder);
  EXPECT_EQ(loads[0].r5(), kFile);
  EXPECT_EQ(added_, (std::vector<std::pair<std::string, std::string>>{{"first", "one"}}));
  EXPECT_EQ(ctx().r1.u64, kStackTop);
}

TEST_F(ScriptSetupTest, ASecondSetUpFreesTheFirstAndLeavesOneOfEach) {
  Init(1);
  const uint32_t list = U32(kListPtr), object = U32(kDefsPtr);
  // Drops the calls of the first set-up, so the counts below belong to the second alone.
  ClearCalls();
  Init(2);
  const auto frees = CallsTo(addr::ScriptMem_Free);
  // Both blocks of the first set-up are given back, the list first and then the object.
  ASSERT_EQ(frees.size(), 2u);
  EXPECT_EQ(frees[0].r3(), list);
  EXPECT_EQ(frees[1].r3(), object);
  EXPECT_EQ(CallsTo(addr::ScriptDefsObject_Destroy)[0].r3(), object);
  EXPECT_EQ(CallsTo(addr::ScopedHeap_Teardown).size(), 1u);
  EXPECT_EQ(CallsTo(addr::EngineHeap_Create).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ScriptMem_Alloc).size(), 2u);
  EXPECT_EQ(U8(kMode), 2u);
  EXPECT_EQ(U32(kHeapPtr), kHeap);
  // The allocator stub never reuses an address, so a different pointer means that a new list was
  // made.
  EXPECT_NE(U32(kListPtr), list);

  ClearCalls();
  // After a shutdown the three pointers are zero and the heap is not ready, the state in which
  // another set-up starts from nothing.
  CallGuest(addr::ScriptRuntime_Shutdown);
  EXPECT_EQ(U32(kListPtr), 0u);
  EXPECT_EQ(U32(kDefsPtr), 0u);
  EXPECT_EQ(U32(kHeapPtr), 0u);
  EXPECT_EQ(U8(kHeap + 916), 0u);
}

TEST_F(ScriptSetupTest, AHeapThatServesNothingLeavesBothObjectsOut) {
  alloc_fails_ = true;
  Init(1);
  // Both allocations fail, so neither pointer may be set and nothing may be constructed or loaded
  // at address 0.
  EXPECT_EQ(U32(kListPtr), 0u);
  EXPECT_EQ(U32(kDefsPtr), 0u);
  EXPECT_TRUE(CallsTo(addr::ScriptDefsObject_Construct).empty());
  EXPECT_TRUE(CallsTo(addr::ScriptDefsObject_LoadFile).empty());
  // The table has a fixed address and does not depend on the heap, so it is built all the same.
  EXPECT_EQ(CallsTo(addr::NamedEntryTable_Construct).size(), 1u);
}

TEST_F(ScriptSetupTest, IncludesAreLoadedDepthFirstBeforeTheIncludingFilesEntries) {
  File("defs", {"a", "missing", "b"}, {{"top", "t"}});
  File("a", {"c"}, {{"na", "ta"}});
  File("c", {}, {{"nc", "tc"}});
  // Of these three entries only the first is complete; one without a name or without text is
  // dropped.
  File("b", {}, {{"nb", "tb"}, {"", "no name"}, {"no text", ""}});
  EXPECT_EQ(LoadFile("defs"), 1u);
  // A missing include is neither logged nor fatal: loading goes on with b and still answers 1.
  EXPECT_EQ(logged_, (std::vector<std::string>{"defs", "a", "c", "b"}));
  EXPECT_EQ(added_, (std::vector<std::pair<std::string, std::string>>{
                        {"nc", "tc"}, {"na", "ta"}, {"nb", "tb"}, {"top", "t"}}));
  // Every document made is taken down again.
  EXPECT_EQ(CallsTo(addr::XmlNode_Destruct).size(), 5u);
  EXPECT_EQ(ctx().r1.u64, kStackTop);
}

TEST_F(ScriptSetupTest, AFileThatCannotBeLoadedOrIncludesItselfEnds) {
  EXPECT_EQ(LoadFile("none"), 0u);
  EXPECT_TRUE(added_.empty());
  // A document is constructed before the load is tried, so a failed load still has one to destroy.
  EXPECT_EQ(CallsTo(addr::XmlNode_Destruct).size(), 1u);

  File("loop", {"loop"}, {{"n", "t"}});
  EXPECT_EQ(LoadFile("loop"), 1u);
  // The file includes itself once per level, so 32 reads mean that nesting stops at 32 levels.
  // Each level still adds its entry, and the load as a whole succeeds.
  EXPECT_EQ(logged_.size(), 32u);
  EXPECT_EQ(added_.size(), 32u);

  // A file that includes itself twice would double at every level: one load reads at most 256 files, and the
  // next load starts its own count.
  File("twice", {"twice", "twice"}, {{"n", "t"}});
  logged_.clear();
  EXPECT_EQ(LoadFile("twice"), 1u);
  // Nesting alone would not bound this case: 32 levels that double each time come to 2^32 - 1
  // reads.
  EXPECT_EQ(logged_.size(), 256u);
  logged_.clear();
  EXPECT_EQ(LoadFile("twice"), 1u);
  EXPECT_EQ(logged_.size(), 256u);

  // A name longer than a path can hold is refused before anything is read.
  ClearCalls();
  EXPECT_EQ(LoadFile(std::string(300, 'x')), 0u);
  // The refusal happens before a document exists, so there is none to take down, unlike for a
  // missing file.
  EXPECT_TRUE(CallsTo(addr::XmlDocument_ConstructNamed).empty());
}

TEST_F(ScriptSetupTest, TheDefinitionsForwardersPassTheObjectOrAnswerWithoutIt) {
  Stub(addr::ScriptDefsObject_FindIndex, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 7; });
  for (uint32_t a : {addr::ScriptDefsObject_CopyByName, addr::ScriptDefsObject_ReadXml,
                     addr::ScriptDefsObject_PushByName, addr::ScriptDefsObject_Pop})
    Stub(a);
  // The whole 64-bit register is returned, so that a -1 can be checked in full width.
  const auto run = [this](uint32_t routine, uint32_t r3, uint32_t r4) {
    ctx().r3.u64 = r3;
    ctx().r4.u64 = r4;
    CallGuest(routine);
    return ctx().r3.u64;
  };
  // Without the object an index search answers -1 in all 64 bits, because 0 could be mistaken for
  // a valid index.
  EXPECT_EQ(run(addr::ScriptDefs_FindIndex, 0x100, 0), ~uint64_t(0));
  run(addr::ScriptDefs_CopyDefinition, 0x100, 0x200);
  run(addr::ScriptDefs_ReadXml, 0x300, 0);
  run(addr::ScriptDefs_PushByName, 0x100, 0);
  run(addr::ScriptDefs_Pop, 0, 0);
  EXPECT_TRUE(Calls().empty());

  // From here on the object's address takes r3 and the caller's arguments each move up one
  // register: r3 to r4 and r4 to r5.
  PutU32(kDefsPtr, 0x47000000u);
  EXPECT_EQ(run(addr::ScriptDefs_FindIndex, 0x100, 0), 7u);
  EXPECT_EQ(CallsTo(addr::ScriptDefsObject_FindIndex)[0].r3(), 0x47000000u);
  EXPECT_EQ(CallsTo(addr::ScriptDefsObject_FindIndex)[0].r4(), 0x100u);
  run(addr::ScriptDefs_CopyDefinition, 0x100, 0x200);
  EXPECT_EQ(CallsTo(addr::ScriptDefsObject_CopyByName)[0].r5(), 0x200u);
  // Even with the object present, a zero argument is not forwarded.
  run(addr::ScriptDefs_ReadXml, 0, 0);
  EXPECT_TRUE(CallsTo(addr::ScriptDefsObject_ReadXml).empty());
  run(addr::ScriptDefs_ReadXml, 0x300, 0);
  EXPECT_EQ(CallsTo(addr::ScriptDefsObject_ReadXml)[0].r4(), 0x300u);
  run(addr::ScriptDefs_PushByName, 0x100, 0);
  run(addr::ScriptDefs_Pop, 0, 0);
  EXPECT_EQ(CallsTo(addr::ScriptDefsObject_PushByName).size(), 1u);
  EXPECT_EQ(CallsTo(addr::ScriptDefsObject_Pop)[0].r3(), 0x47000000u);
}

TEST_F(ScriptSetupTest, AResourceSlotIsAskedOfTheDefinitionsObject) {
  // The answer is a full-width -1, so a forwarder that cut it to 32 bits would fail the comparison
  // below.
  Stub(addr::ScriptDefsObject_FindValue, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(int64_t(-1)); });
  const auto find = [this](uint32_t name, uint32_t kind, uint32_t hash) {
    ctx().r3.u64 = name;
    ctx().r4.u64 = kind;
    ctx().r5.u64 = hash;
    CallGuest(addr::ScriptResource_Find);
    return ctx().r3.u64;
  };
  PutU32(kDefsPtr, 0);
  // Here a missing object gives 0, where the index search above gives -1; callers cannot treat the
  // two alike.
  EXPECT_EQ(find(0x100, 2, 0xABCD), 0u) << "without the object";
  EXPECT_TRUE(Calls().empty());
  PutU32(kDefsPtr, 0x47000000u);
  // A name of 0 is still passed on, so it is left to the object to deal with.
  EXPECT_EQ(find(0, 3, 0xABCD), ~uint64_t(0)) << "the object's answer";
  ASSERT_EQ(pugil::testing::Targets(Calls()), (std::vector<uint32_t>{addr::ScriptDefsObject_FindValue}));
  // The recorded registers start at r3, so the four compared are the object, then name, kind and
  // hash, each one register further up.
  EXPECT_EQ((std::vector<uint64_t>(Calls()[0].r, Calls()[0].r + 4)),
            (std::vector<uint64_t>{0x47000000u, 0, 3, 0xABCD}));
}

TEST_F(ScriptSetupTest, TheSourceLoadAndTheRequestForward) {
  Stub(addr::ScriptSource_Load, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x99; });
  ctx().r3.u64 = 1;
  // A zero in r4 means that no source was given; the answer is 0 and the loader is not called.
  ctx().r4.u64 = 0;
  CallGuest(addr::ScriptSource_LoadIfGiven);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_TRUE(CallsTo(addr::ScriptSource_Load).empty());
  ctx().r3.u64 = 1;
  ctx().r4.u64 = 0x200;
  ctx().r5.u64 = 3;
  CallGuest(addr::ScriptSource_LoadIfGiven);
  EXPECT_EQ(ctx().r3.u64, 0x99u);

  // The resolver writes its result through r3, and the request loads that word back as its return
  // value.
  Stub(addr::NamedEntryTable_ResolveRef, [this](vela::PPCContext& c, uint8_t*) { PutU32(c.r3.u32, 0x08000005u); });
  ctx().r3.u64 = 2;
  ctx().r4.u64 = 9;
  ctx().r5.u64 = 0x04000001u;
  CallGuest(addr::NamedEntryTable_Request);
  EXPECT_EQ(ctx().r3.u64, 0x08000005u);
  const auto resolve = CallsTo(addr::NamedEntryTable_ResolveRef);
  ASSERT_EQ(resolve.size(), 1u);
  EXPECT_EQ(resolve[0].r4(), kTable);
  // The result address and the table take the first two registers, so the arguments move up by
  // two: 2 goes to r5, 9 to r6 and the reference to r7, which is r[4].
  EXPECT_EQ(resolve[0].r5(), 2u);
  EXPECT_EQ(resolve[0].r6(), 9u);
  EXPECT_EQ(uint32_t(resolve[0].r[4]), 0x04000001u);
}

}  // namespace

namespace {

class NamedEntryTableStaticTest : public ui_scripts_test::ScriptTest {};

TEST_F(NamedEntryTableStaticTest, TheTableIsBuiltEmptyAndTakenDownInReverse) {
  constexpr uint32_t kT = 0x43400000u;
  // Filled with a pattern so that both a cleared word and an untouched one can be recognised
  // afterwards.
  for (uint32_t w = 0; w < 128; w += 4) PutU32(kT + w, 0x5A5A5A5Au);
  Stub(guest::addr::HashIndexMap_Construct, [this](vela::PPCContext& c, uint8_t*) {
    // The head address is made from the map's offset in the table, so the map at 16 gets
    // 0x43500010 and the two maps cannot be confused.
    PutU32(c.r3.u32 + 4, 0x43500000u + c.r3.u32 - kT);
    PutU32(c.r3.u32 + 8, 0);
  });
  guest::Caller call(ctx(), base(), 0);
  guest::NamedEntryTable_StaticInit(call, base(), kT);
  const auto maps = CallsTo(guest::addr::HashIndexMap_Construct);
  ASSERT_EQ(maps.size(), 2u);
  // The maps sit at 16 and 28, each three words long.
  EXPECT_EQ(maps[0].r3(), kT + 16);
  EXPECT_EQ(maps[1].r3(), kT + 28);
  for (uint32_t w : {4u, 8u, 12u, 24u, 36u, 56u, 60u, 64u, 72u, 76u, 80u}) EXPECT_EQ(U32(kT + w), 0u) << w;
  EXPECT_EQ(U8(kT + 121), 0u);
  EXPECT_EQ(U32(kT + 20), 0x43500010u);
  // The words between the parts are the table's own.
  for (uint32_t w : {0u, 16u, 28u, 40u, 44u, 48u, 52u, 68u, 84u}) EXPECT_EQ(U32(kT + w), 0x5A5A5A5Au) << w;

  // Gives the three arrays contents: start, end and a third address beyond the end.
  PutWords(kT + 4, {0x43600000u, 0x43600040u, 0x43600080u});
  PutWords(kT + 56, {0x43610000u, 0x43610008u, 0x43610010u});
  PutWords(kT + 72, {0x43620000u, 0x43620004u, 0x43620008u});
  for (uint32_t a : {guest::addr::Mem_DeleteObject, guest::addr::HashIndexMap_Destroy,
                     guest::addr::NamedEntry_DestroyRange})
    Stub(a);
  ClearCalls();
  guest::NamedEntryTable_StaticDestroy(call, base(), kT);
  const auto& calls = Calls();
  // The order is the reverse of the layout: the array at 72, the one at 56, the maps at 28 and 16,
  // and the entries last.
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].target, guest::addr::Mem_DeleteObject);
  EXPECT_EQ(calls[0].r3(), 0x43620000u);
  EXPECT_EQ(calls[1].r3(), 0x43610000u);
  EXPECT_EQ(calls[2].target, guest::addr::HashIndexMap_Destroy);
  EXPECT_EQ(calls[2].r3(), kT + 28);
  EXPECT_EQ(calls[3].r3(), kT + 16);
  EXPECT_EQ(calls[4].target, guest::addr::NamedEntry_DestroyRange);
  EXPECT_EQ(calls[4].r3(), 0x43600000u);
  // Entries are destroyed up to the end address, not the third one, and before their storage is
  // deleted, since destroying them needs that memory.
  EXPECT_EQ(calls[4].r4(), 0x43600040u);
  EXPECT_EQ(calls[5].target, guest::addr::Mem_DeleteObject);
  EXPECT_EQ(calls[5].r3(), 0x43600000u);
  // The map destructor is a stub here, so the zeros at 20, 24, 32 and 36 were written by the
  // table's own teardown.
  for (uint32_t w : {4u, 8u, 12u, 20u, 24u, 32u, 36u, 56u, 60u, 64u, 72u, 76u, 80u}) EXPECT_EQ(U32(kT + w), 0u) << w;
}

// The start-up reaches the construction and the destruction by their addresses; the maps get head nodes of
// their own from the engine's aligned allocator.
class NamedEntryTableStartupTest : public ui_scripts_test::ScriptTest {
 protected:
  static constexpr uint32_t kT = 0x43400000u, kNodes = 0x43700000u;
  void SetUp() override {
    ScriptTest::SetUp();
    for (uint32_t w = 0; w < 128; w += 4) PutU32(kT + w, 0x5A5A5A5Au);
    // The nodes start with another pattern, so correct links and flags cannot be there by
    // accident.
    for (uint32_t w = 0; w < 64; w += 4) PutU32(kNodes + w, 0xA5A5A5A5u);
    Stub(addr::Mem_AllocAligned16, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = refuse_ ? 0 : next_;
      // Requests are for 24 bytes; stepping by 32 keeps the next node on a 16-byte boundary.
      if (!refuse_) next_ += 32;
    });
  }
  bool refuse_ = false;
  uint32_t next_ = kNodes;
};

TEST_F(NamedEntryTableStartupTest, TheTableIsBuiltWithTwoEmptyMapsAndNothingElse) {
  const auto snap = Snapshot();
  EXPECT_EQ(CallWith(addr::MapPairRecord_Construct, {kT}), kT);
  const auto allocs = CallsTo(addr::Mem_AllocAligned16);
  ASSERT_EQ(Calls().size(), 2u);
  ASSERT_EQ(allocs.size(), 2u);
  for (const auto& a : allocs) EXPECT_EQ(a.r3(), 24u) << "a node of a word-valued map";
  for (uint32_t w : {4u, 8u, 12u, 24u, 36u, 56u, 60u, 64u, 72u, 76u, 80u}) EXPECT_EQ(U32(kT + w), 0u) << w;
  EXPECT_EQ(U8(kT + 121), 0u);
  EXPECT_EQ(U32(kT + 20), kNodes);
  EXPECT_EQ(U32(kT + 32), kNodes + 32);
  for (const uint32_t head : {kNodes, kNodes + 32}) {
    // An empty map is a head node whose three links lead back to itself.
    for (uint32_t link : {0u, 4u, 8u}) EXPECT_EQ(U32(head + link), head) << link;
    EXPECT_EQ(U8(head + 20), 1u) << "black";
    EXPECT_EQ(U8(head + 21), 1u) << "the head";
  }
  // Each map's own first word, and the parts between, are the table's.
  for (uint32_t w : {0u, 16u, 28u, 40u, 44u, 48u, 52u, 68u, 84u}) EXPECT_EQ(U32(kT + w), 0x5A5A5A5Au) << w;
  // Of each node only the first 22 bytes may change, which ends with the flag byte at 21; the last
  // two of the 24 keep their pattern.
  EXPECT_TRUE(snap.ChangesOutside({{kT + 4, 12}, {kT + 20, 8}, {kT + 32, 8}, {kT + 56, 12}, {kT + 72, 12},
                                   {kT + 121, 1}, {kNodes, 22}, {kNodes + 32, 22}, {kStackTop - kStackSize, kStackSize}})
                  .empty());
}

TEST_F(NamedEntryTableStartupTest, AMapWithoutAHeadNodeLinksNothing) {
  refuse_ = true;
  const auto snap = Snapshot();
  EXPECT_EQ(CallWith(addr::HashIndexMap_Construct, {kT + 16}), kT + 16);
  // Without a node the map still gets a zero head and a zero count, and the snapshot shows that no
  // link was stored through the null address.
  EXPECT_EQ(U32(kT + 20), 0u);
  EXPECT_EQ(U32(kT + 24), 0u);
  EXPECT_TRUE(snap.ChangesOutside({{kT + 20, 8}, {kStackTop - kStackSize, kStackSize}}).empty())
      << DescribeChanges(snap.Changes());
}

TEST_F(NamedEntryTableStartupTest, TheExitRoutineTakesTheTableDown) {
  for (uint32_t a : {addr::Mem_DeleteObject, addr::HashIndexMap_Destroy, addr::NamedEntry_DestroyRange}) Stub(a);
  // The arrays at 56 and 72 keep the fill pattern as their start, which is not zero, so they are
  // deleted too and the six calls come out complete.
  PutWords(kT + 4, {0x43600000u, 0x43600040u, 0x43600080u});
  CallWith(addr::MapPairRecord_Destruct, {kT});
  EXPECT_EQ(pugil::testing::Targets(Calls()),
            (std::vector<uint32_t>{addr::Mem_DeleteObject, addr::Mem_DeleteObject, addr::HashIndexMap_Destroy,
                                   addr::HashIndexMap_Destroy, addr::NamedEntry_DestroyRange,
                                   addr::Mem_DeleteObject}));
  EXPECT_EQ(Calls()[5].r3(), 0x43600000u);
  for (uint32_t w : {4u, 8u, 12u}) EXPECT_EQ(U32(kT + w), 0u) << w;
}

}  // namespace

namespace {

class FunctionListsTest : public ui_scripts_test::ScriptTest {};

TEST_F(FunctionListsTest, TheListsAreBuiltByTheTableAndTheCopiedListIsReplaced) {
  namespace addr = guest::addr;
  // The answer contains the slot from r4, so 0x105 shows that slot 5 was passed.
  Stub(addr::NamedEntryTable_BuildSlotFunctions, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x100 + c.r4.u32; });
  Stub(addr::NamedEntryTable_BuildGlobalFunctions, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x200; });
  Stub(addr::NamedEntryTable_BuildList, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x300; });
  Stub(addr::NamedEntryTable_ReleaseList);
  guest::Caller call(ctx(), base(), 0);
  EXPECT_EQ(guest::NamedEntryTable_BuildSlotList(call, base(), 5), 0x105u);
  ASSERT_EQ(CallsTo(addr::NamedEntryTable_BuildSlotFunctions).size(), 1u);
  EXPECT_EQ(CallsTo(addr::NamedEntryTable_BuildSlotFunctions)[0].r3(), kTable);

  // The global list is the table's global instances, frozen: a tail branch with the table, nothing written.
  ClearCalls();
  const auto before = Snapshot();
  CallGuest(addr::NamedEntryTable_BuildGlobalList);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::NamedEntryTable_FreezeGlobal);
  EXPECT_EQ(Calls()[0].r3(), kTable);
  // The test's return address shows that the routine does not come back through BuildGlobalList.
  EXPECT_EQ(Calls()[0].lr, pugil::testing::GuestTest::kTestReturn);
  EXPECT_EQ(ctx().r3.u32, 0x200u);
  EXPECT_TRUE(before.Changes().empty());

  // Nothing to release the first time; the second time the old list goes back first.
  CallGuest(addr::NamedEntryTable_RebuildGlobalList);
  EXPECT_TRUE(CallsTo(addr::NamedEntryTable_ReleaseList).empty());
  EXPECT_EQ(U32(0x84819E14u), 0x300u);
  // A new answer makes the old and the new list distinguishable: 0x300 must be released and 0x400
  // kept.
  Stub(addr::NamedEntryTable_BuildList, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x400; });
  CallGuest(addr::NamedEntryTable_RebuildGlobalList);
  const auto releases = CallsTo(addr::NamedEntryTable_ReleaseList);
  ASSERT_EQ(releases.size(), 1u);
  EXPECT_EQ(releases[0].r3(), kTable);
  EXPECT_EQ(releases[0].r4(), 0x300u);
  EXPECT_EQ(U32(0x84819E14u), 0x400u);
  EXPECT_EQ(U32(0x84819E10u), 0u);
}

TEST_F(FunctionListsTest, AValueOfTheDefinitionsIsZeroWithoutTheObject) {
  namespace addr = guest::addr;
  // Returning r6 plus one turns the 41 passed below into 42, which proves that the last argument
  // arrived in r6.
  Stub(addr::ScriptDefsObject_FindValue, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r6.u32 + 1; });
  guest::Caller call(ctx(), base(), 0);
  EXPECT_EQ(guest::ScriptDefs_FindValue(call, base(), 0x100, 2, 41), 0u);
  // A 0 alone could also be the object's answer; the empty call list shows that nobody was asked.
  EXPECT_TRUE(Calls().empty());
  PutU32(kDefsPtr, 0x47000000u);
  EXPECT_EQ(guest::ScriptDefs_FindValue(call, base(), 0, 3, 41), 42u);
  const auto finds = CallsTo(addr::ScriptDefsObject_FindValue);
  ASSERT_EQ(finds.size(), 1u);
  EXPECT_EQ(finds[0].r3(), 0x47000000u);
  EXPECT_EQ(finds[0].r4(), 0u);
  EXPECT_EQ(finds[0].r5(), 3u);
}

}  // namespace
