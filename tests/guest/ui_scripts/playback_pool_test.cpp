// The playback pool and its records: create and destroy, binding to entries, starting, playing, selector.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/console/crt_format/routines.h"
#include "guest/ui_scripts/playback/playback.h"
#include "guest/ui_scripts/playback/routines.h"
#include "tests/support/guest_fixture.h"

namespace playback_pool_test {

namespace addr = guest::addr;
namespace pb = guest::playback;

constexpr uint32_t kPool = 0x50000000u, kLinkA = 0x50001000u, kLinkB = 0x50002000u;
// Each record follows its 8-byte link: kRecA is 0x50001008 and kRecB is 0x50002008.
constexpr uint32_t kRecA = kLinkA + 8, kRecB = kLinkB + 8;
constexpr uint32_t kObject = 0x50003000u, kOps = 0x50004000u, kObject2 = 0x50005000u;
constexpr uint32_t kOpBase = 0x82FF1000u;
constexpr uint32_t kTextId = 0x1111u, kEntryTextId = 0x2222u, kText = 0x50006000u, kEntryText = 0x50006100u;
constexpr uint32_t kNameHash = 0xC0FFEEu;
// The block Pool_Alloc hands out. It is outside the two-record list, so a new record cannot be
// confused with A or B.
constexpr uint32_t kFresh = 0x50007008u;

// Stubs the allocator, the object registry and the string table around the pool routines, while
// text formatting runs for real. Tests steer the outcome through start_answer_ and alloc_answer_,
// where 0 stands for failure, and call TwoRecords() when they need a filled list.
class PlaybackPoolTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_playback);
    // The formatter has to be installed because the paths the tests compare are built from
    // kPathFormat and a text, such as "media/intro.wmv".
    InstallTable(guest::routine_lists::console_crt_format);
    PutString(pb::data::kPathFormat, "media/%s.wmv");
    for (const uint32_t obj : {kObject, kObject2}) PutU32(obj, kOps);
    for (uint32_t slot = 0; slot < 20; ++slot) {
      PutU32(kOps + 4 * slot, kOpBase + 4 * slot);
      Stub(kOpBase + 4 * slot);
    }
    for (const uint32_t a : {addr::UIGraphic_SetAttachedObject, addr::IntrusiveList_Remove, addr::Pool_Release,
                             addr::Mem_Free, addr::DebugLogPrintA, addr::DebugLogChannelPrint, addr::Pool_Init}) {
      Stub(a);
    }
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kNameHash; });
    // The upper half is set on purpose: the bind test expects the language to arrive as plain 3,
    // so those bits must be dropped on the way.
    Stub(addr::GetCurrentLanguage, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xFFFF0003u; });
    Stub(addr::StringTable_GetText, [](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r3.u32 == kTextId ? kText : c.r3.u32 == kEntryTextId ? kEntryText : 0;
    });
    Stub(addr::ObjectRegistry_StartByKind, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = start_answer_; });
    Stub(addr::Pool_Alloc, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = alloc_answer_; });
    PutString(kText, "intro");
    PutString(kEntryText, "Opening theme");
  }
  // A pool whose list holds record A then record B.
  void TwoRecords() {
    // The first word of a link points to the previous link and the second to the next, with 0 at
    // both ends of the list. The pointers name links, not records.
    PutU32(pb::global::kPool, kPool);
    PutU32(kPool + pb::pool::kListHead, kLinkA);
    PutWords(kLinkA, {0, kLinkB});
    PutWords(kLinkB, {kLinkA, 0});
  }
  uint32_t Flags(uint32_t rec) const { return U32(rec + pb::record::kFlags); }
  std::vector<pugil::testing::StubCall> Op(uint32_t slot) const { return CallsTo(kOpBase + 4 * slot); }
  static uint32_t Entry(uint32_t i) { return pb::global::kEntryTable + i * pb::entry::kSize; }

  // Read by the stubs at call time, so a test can change either answer after SetUp.
  uint32_t start_answer_ = kObject;
  uint32_t alloc_answer_ = kFresh;
};

// Creation allocates a 44-byte header and sets up the pool with 556-byte blocks, then stores the
// pool and its chunk size in globals. The chunk size is the caller's argument, 12 here.
TEST_F(PlaybackPoolTest, CreateMakesTheHeaderAndInitsThePool) {
  Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kPool; });
  EXPECT_EQ(CallWith(addr::PlaybackPool_Create, {12}), 0u);
  EXPECT_EQ(CallsTo(addr::Mem_Alloc)[0].r3(), 44u);
  ASSERT_EQ(CallsTo(addr::Pool_Init).size(), 1u);
  const auto& init = CallsTo(addr::Pool_Init)[0];
  EXPECT_EQ(init.r3(), kPool);
  EXPECT_EQ(init.r4(), 556u);
  EXPECT_EQ(init.r5(), 16u);
  EXPECT_EQ(init.r6(), 12u);
  // The captured argument registers count from r3, so r[4] is r7, the fifth argument.
  EXPECT_EQ(uint32_t(init.r[4]), 0u);
  EXPECT_EQ(U32(pb::global::kPool), kPool);
  EXPECT_EQ(U32(pb::global::kPoolChunk), 12u);
  EXPECT_TRUE(CallsTo(addr::Pool_Release).empty()) << "no pool before";
}

// The old pool is torn down before the new header is allocated, so a failed allocation leaves no
// pool at all. Both globals must then be 0, or later calls would use the freed header. 0xFFFFFFFE
// is -2.
TEST_F(PlaybackPoolTest, CreateOverAnOldPoolDestroysItAndAFailedHeaderAnswersMinusTwo) {
  TwoRecords();
  Stub(addr::Mem_Alloc, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  EXPECT_EQ(CallWith(addr::PlaybackPool_Create, {8}), 0xFFFFFFFEu);
  // Neither record has an element, so there is nothing to detach even though both are released.
  EXPECT_EQ(CallsTo(addr::UIGraphic_SetAttachedObject).size(), 0u);
  EXPECT_EQ(CallsTo(addr::IntrusiveList_Remove).size(), 2u) << "both records released";
  EXPECT_EQ(CallsTo(addr::Pool_Release)[0].r3(), kPool);
  EXPECT_EQ(CallsTo(addr::Mem_Free)[0].r3(), kPool);
  EXPECT_TRUE(CallsTo(addr::Pool_Init).empty());
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  EXPECT_EQ(U32(pb::global::kPool), 0u);
  EXPECT_EQ(U32(pb::global::kPoolChunk), 0u);
}

// Release detaches the record from its element by passing 0 as the attached object, then hands the
// record to the list removal. It does not touch the record's own fields, so a caller that still
// looks at them sees the old values.
TEST_F(PlaybackPoolTest, ReleaseUnlinksTheElementAndFreesTheBlock) {
  PutU32(pb::global::kPool, kPool);
  PutU32(kRecA + pb::record::kElement, 0x60000000u);
  PutU32(kRecA + pb::record::kFlags, 0x10);
  EXPECT_EQ(CallWith(addr::PlaybackRecord_Release, {kRecA}), 0u);
  ASSERT_EQ(CallsTo(addr::UIGraphic_SetAttachedObject).size(), 1u);
  EXPECT_EQ(CallsTo(addr::UIGraphic_SetAttachedObject)[0].r3(), 0x60000000u);
  EXPECT_EQ(CallsTo(addr::UIGraphic_SetAttachedObject)[0].r4(), 0u);
  EXPECT_EQ(CallsTo(addr::IntrusiveList_Remove)[0].r4(), kRecA);
  EXPECT_EQ(U32(kRecA + pb::record::kElement), 0x60000000u) << "left to the callers";
  EXPECT_EQ(Flags(kRecA), 0x10u);
}

TEST_F(PlaybackPoolTest, DestroyWithoutPoolDoesNothing) {
  EXPECT_EQ(CallWith(addr::PlaybackPool_Destroy, {}), 0u);
  EXPECT_TRUE(Calls().empty());
}

// A new record gets its first word from the argument, the idle flag 0x20, the global start
// parameter and a handler value. Nothing else is written.
TEST_F(PlaybackPoolTest, RecordCreateFillsTheNewRecord) {
  PutU32(pb::global::kPool, kPool);
  PutFloat(pb::global::kStartParameter, 0.75f);
  // Marks a byte range that creation does not set. Blocks are not zeroed, so code using a new
  // record must not count on the remaining fields being 0.
  PutU32(kFresh + 396, 0x12345678u);
  const auto snap = Snapshot();
  EXPECT_EQ(CallWith(addr::PlaybackRecord_Create, {0xABCu}), kFresh);
  EXPECT_EQ(CallsTo(addr::Pool_Alloc)[0].r3(), kPool);
  EXPECT_EQ(U32(kFresh), 0xABCu);
  EXPECT_EQ(Flags(kFresh), 0x20u);
  EXPECT_EQ(Float(kFresh + pb::record::kStartParameter), 0.75f);
  EXPECT_EQ(U32(kFresh + pb::record::kHandler), 0x3FFFFu);
  EXPECT_EQ(U32(kFresh + 396), 0x12345678u) << "other bytes keep what the block held";
  EXPECT_TRUE(snap.ChangesOutside({{kFresh, 556}}).empty());
  EXPECT_TRUE(CallsTo(addr::DebugLogChannelPrint).empty());
  alloc_answer_ = 0;
  EXPECT_EQ(CallWith(addr::PlaybackRecord_Create, {1}), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u) << "an exhausted pool is logged";
  // Having no pool is treated differently from an exhausted one: the answer is 0 in both cases,
  // but here nothing is logged and no allocation is tried.
  PutU32(pb::global::kPool, 0);
  ClearCalls();
  EXPECT_EQ(CallWith(addr::PlaybackRecord_Create, {1}), 0u);
  EXPECT_TRUE(Calls().empty());
}

// Binding finds the entry by text id, builds the path, starts an object for the entry and stores
// it in both the entry and the record. The record also gets the entry's index, its display text
// and, as this entry loops, flag 0x4.
TEST_F(PlaybackPoolTest, BindStartsTheEntryAndCopiesItsText) {
  PutU32(pb::global::kEntryCount, 2);
  PutWords(Entry(1), {kTextId, 41, 49, 410, 1, kEntryTextId, 0, 0, 0, 0});
  // The record's first word equals what HashName answers, which is what earns the named flag 0x20
  // in the start call.
  PutU32(kRecA, kNameHash);
  PutFloat(kRecA + pb::record::kStartParameter, 0.5f);
  CallWith(addr::PlaybackRecord_Bind, {kRecA, kTextId});
  EXPECT_EQ(U32(kRecA + pb::record::kEntryIndex), 1u);
  EXPECT_EQ(String(kRecA + pb::record::kPath), "media/intro.wmv");
  ASSERT_EQ(CallsTo(addr::ObjectRegistry_StartByKind).size(), 1u);
  const auto& s = CallsTo(addr::ObjectRegistry_StartByKind)[0];
  EXPECT_EQ(s.r3(), kRecA);
  EXPECT_EQ(s.r4(), addr::PlaybackRecord_OnEvent);
  EXPECT_EQ(s.r5(), 41u);
  // The fifth argument collects the start flags, 0x2B in all. The 0x1 comes from the entry's fifth
  // word, which is 1 here.
  EXPECT_EQ(uint32_t(s.r[4]), 0x1u | 0x2u | 0x20u | 0x8u) << "loop, requested, named, flag 8";
  EXPECT_EQ(uint32_t(s.r[5]), 3u) << "language";
  EXPECT_EQ(uint32_t(s.r[6]), 49u);
  EXPECT_EQ(uint32_t(s.r[7]), 410u);
  EXPECT_EQ(s.f[0], 0.5);
  EXPECT_EQ(U32(Entry(1) + pb::entry::kLiveObject), kObject);
  EXPECT_EQ(U32(kRecA + pb::record::kObject), kObject);
  EXPECT_EQ(String(kRecA + pb::record::kEntryText), "Opening theme");
  EXPECT_EQ(Flags(kRecA), 0x4u);

  // A second record bound to the same entry shares its object.
  ClearCalls();
  // The entry's live object is already set, so no second start happens. Two records can therefore
  // hold the same object, and stopping it through one affects the other.
  CallWith(addr::PlaybackRecord_Bind, {kRecB, kTextId});
  EXPECT_TRUE(CallsTo(addr::ObjectRegistry_StartByKind).empty());
  EXPECT_EQ(U32(kRecB + pb::record::kObject), kObject);
}

// No entry has id 0x9999, so the bind falls back to index 0. The string table has no text for that
// id either, so the path is made from the name stored in the record.
TEST_F(PlaybackPoolTest, BindWithAnUnknownIdUsesEntryZeroAndTheRecordName) {
  PutU32(pb::global::kEntryCount, 1);
  PutWords(Entry(0), {kTextId, 0, 0, 0, 0, 0, 1, 0, 1, 0});
  PutString(kRecA + pb::record::kName, "own name");
  CallWith(addr::PlaybackRecord_Bind, {kRecA, 0x9999u});
  EXPECT_EQ(String(kRecA + pb::record::kPath), "media/own name.wmv");
  EXPECT_EQ(U32(kRecA + pb::record::kEntryIndex), 0u);
  const auto& s = CallsTo(addr::ObjectRegistry_StartByKind)[0];
  // The seventh and ninth words of the entry are the ones at +24 and +32. With both set, 0x8 is
  // missing from the flags and the language is passed as all ones instead of 3.
  EXPECT_EQ(uint32_t(s.r[4]), 0x2u) << "entry +24 and +32 set, not named";
  EXPECT_EQ(uint32_t(s.r[5]), 0xFFFFFFFFu);
}

// When the start answers 0 the record stays without an object and gets no flags, and the path that
// failed is logged.
TEST_F(PlaybackPoolTest, BindWithoutObjectLogsThePath) {
  PutU32(pb::global::kEntryCount, 1);
  PutWords(Entry(0), {kTextId});
  start_answer_ = 0;
  CallWith(addr::PlaybackRecord_Bind, {kRecA, kTextId});
  EXPECT_EQ(U32(kRecA + pb::record::kObject), 0u);
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r4(), kRecA + pb::record::kPath);
  EXPECT_EQ(Flags(kRecA), 0u);
}

// The string table is a file the player can replace: a text too long for the 128-byte path is cut to 127
// characters and terminated, and nothing past the path changes; so is the start's path on its stack.
TEST_F(PlaybackPoolTest, LongTextsAreCutToThePathBuffers) {
  PutU32(pb::global::kEntryCount, 1);
  PutWords(Entry(0), {kTextId});
  PutString(kText, std::string(300, 'x'));
  // A guard word directly behind the 128-byte path, to catch a write that runs over its end.
  PutU32(kRecA + pb::record::kPath + 128, 0xA5A5A5A5u);
  std::string start_text;
  Stub(addr::ObjectRegistry_StartByKind, [&](vela::PPCContext& c, uint8_t*) {
    // The path lives in a buffer on the guest stack and is gone once the start returns, so it has
    // to be copied while the stub runs. It is the fourth argument, in r6.
    start_text = String(c.r6.u32);
    c.r3.u64 = kObject;
  });
  CallWith(addr::PlaybackRecord_Bind, {kRecA, kTextId});
  // "media/" takes 6 characters, so 121 of the text fit into 127. In the larger stack buffer 249
  // fit, making 255; the ".wmv" ending is lost in both.
  EXPECT_EQ(String(kRecA + pb::record::kPath), "media/" + std::string(121, 'x'));
  EXPECT_EQ(U32(kRecA + pb::record::kPath + 128), 0xA5A5A5A5u) << "the word after the path";
  EXPECT_EQ(start_text, "media/" + std::string(249, 'x')) << "255 characters in the 256-byte stack buffer";
}

// The entry's id has no text, so no path can be built: the answer is 0 and the entry keeps no live
// object.
TEST_F(PlaybackPoolTest, StartWithoutTextStartsNothing) {
  PutWords(Entry(0), {0x7777u});
  EXPECT_EQ(CallWith(addr::PlaybackEntry_Start, {kRecA, Entry(0), 1, 0}), 0u);
  EXPECT_TRUE(CallsTo(addr::ObjectRegistry_StartByKind).empty());
  EXPECT_EQ(U32(Entry(0) + pb::entry::kLiveObject), 0u);
}

TEST_F(PlaybackPoolTest, TheListIsWalkedAndSearchedById) {
  TwoRecords();
  const uint32_t a = kLinkA + 8, b = kLinkB + 8;
  PutU32(a + pb::record::kId, 0x11);
  PutU32(b + pb::record::kId, 0x22);
  ClearCalls();
  const auto before = Snapshot();
  EXPECT_EQ(CallWith(addr::EngineObjects_Walk, {}), 0u);
  EXPECT_EQ(CallWith(addr::EngineObjects_Find, {0x22}), b);
  EXPECT_EQ(CallWith(addr::EngineObjects_Find, {0x11}), a);
  EXPECT_EQ(CallWith(addr::EngineObjects_Find, {0x33}), 0u);
  // Gives both records the same id, so the answer shows that the search stops at the first match
  // in list order.
  PutU32(b + pb::record::kId, 0x11);
  EXPECT_EQ(CallWith(addr::EngineObjects_Find, {0x11}), a) << "the first in the list";
  PutU32(pb::global::kPool, 0);
  EXPECT_EQ(CallWith(addr::EngineObjects_Find, {0x11}), 0u) << "no pool";
  EXPECT_EQ(CallWith(addr::EngineObjects_Walk, {}), 0u);
  EXPECT_TRUE(Calls().empty());
  // The two ranges are the words the test itself wrote after the snapshot. Anything beyond them
  // would mean that walking or searching had changed memory.
  EXPECT_TRUE(before.ChangesOutside({{b + pb::record::kId, 4}, {pb::global::kPool, 4}}).empty());
}

// A play request only counts once the object is in state 9; until then the record is marked
// pending with 0x100. The play operation in slot 7 is called either way, and the manager's words
// are cleared.
TEST_F(PlaybackPoolTest, SetPlayingWaitsForStateNine) {
  PutU32(kRecA + pb::record::kObject, kObject);
  PutWords(pb::global::kManagerWords, {1, 2});
  PutU32(kObject + pb::object::kState, 7);
  CallWith(addr::PlaybackRecord_SetPlaying, {kRecA, 1});
  EXPECT_EQ(Op(7).size(), 1u);
  EXPECT_EQ(Flags(kRecA), 0x100u);
  EXPECT_EQ(U32(pb::global::kManagerWords), 0u);
  EXPECT_EQ(U32(pb::global::kManagerWords + 4), 0u);
  PutU32(kObject + pb::object::kState, 9);
  // A pending record does not count as playing, so the toggle asks for play again. State 9 now
  // lets it through, and 0x100 is replaced by 0x2. The next toggle stops through slot 9.
  CallWith(addr::PlaybackRecord_TogglePlaying, {kRecA});
  EXPECT_EQ(Flags(kRecA), 0x2u);
  CallWith(addr::PlaybackRecord_TogglePlaying, {kRecA});
  EXPECT_EQ(Flags(kRecA), 0u);
  EXPECT_EQ(Op(9).size(), 1u);
  // This record has no object. Asking for play then changes nothing, while asking for stop still
  // clears both 0x2 and 0x100.
  PutU32(kRecB + pb::record::kFlags, 0x102);
  ClearCalls();
  CallWith(addr::PlaybackRecord_SetPlaying, {kRecB, 1});
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(Flags(kRecB), 0x102u);
  CallWith(addr::PlaybackRecord_SetPlaying, {kRecB, 0});
  EXPECT_EQ(Flags(kRecB), 0u);
}

// A selector of 10 is stored and passed to each record's object. 11 is out of range: it is logged,
// all ones is stored in its place, and no object hears of it.
TEST_F(PlaybackPoolTest, SelectorIsCheckedAndPassedToEveryObject) {
  TwoRecords();
  PutU32(kRecA + pb::record::kObject, kObject);
  PutU32(kRecB + pb::record::kObject, kObject2);
  CallWith(addr::Playback_SetSelector, {10});
  EXPECT_EQ(U32(pb::global::kSelector), 10u);
  ASSERT_EQ(Op(17).size(), 2u);
  EXPECT_EQ(Op(17)[0].r3(), kObject);
  EXPECT_EQ(Op(17)[1].r3(), kObject2);
  EXPECT_EQ(Op(17)[1].r4(), 10u);
  ClearCalls();
  CallWith(addr::Playback_SetSelector, {11});
  EXPECT_EQ(U32(pb::global::kSelector), 0xFFFFFFFFu);
  EXPECT_TRUE(Op(17).empty());
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA)[0].r4(), 11u);
  ClearCalls();
  // 0xFFFFFFFE is not rejected like 11. It is stored as it stands, with no message and without
  // being passed to the objects.
  CallWith(addr::Playback_SetSelector, {0xFFFFFFFEu});
  EXPECT_EQ(U32(pb::global::kSelector), 0xFFFFFFFEu);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace playback_pool_test
