// Screen sets: creation with its unwinding, loading, registration, lookups, the frame operations on the
// screen stack, broadcasts and the element callbacks.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "guest/engine/ui/routines.h"
#include "tests/guest/engine/engine_test_support.h"
#include "tests/guest/engine/ui_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;
using ui_test::Seen;
using ui_test::SeenCalls;
using ui_test::TestCode;
namespace addr = guest::addr;

// The tests store a root record's address in this word, and the code under test reaches the root
// through it. The second word carries the broadcast value from ScreenSet_Broadcast to its
// callbacks.
constexpr uint32_t kUiRootPtr = 0x847FAF4Cu;
constexpr uint32_t kBroadcastValue = 0x847FD274u;

// Guest entry points that the code under test calls. The tests stub them, so a call is recorded
// and returns a chosen value; kClearFlagOfScreen is instead expected as a callback argument.
constexpr uint32_t kMemAllocTagged = 0x8242FC40u;
constexpr uint32_t kMemFreeTagged = 0x8242FC90u;
constexpr uint32_t kMemDeleteObject = 0x8242D390u;
constexpr uint32_t kLogChannel = 0x8242FF70u;
constexpr uint32_t kLogA = 0x8242FEE0u;
constexpr uint32_t kHashName = 0x824308A0u;
constexpr uint32_t kFormatIntTemp = 0x824308A8u;
constexpr uint32_t kIntMapCreate = 0x82465BD8u;
constexpr uint32_t kIntMapInsert = 0x82465E58u;
constexpr uint32_t kIntMapFindValue = 0x82465F68u;
constexpr uint32_t kIntMapForEach = 0x82466528u;
constexpr uint32_t kIntMapClearWith = 0x82466530u;
constexpr uint32_t kCreateTables = 0x8246CAA0u;
constexpr uint32_t kDestroy = 0x82432120u;
constexpr uint32_t kLoadXml = 0x82462D18u;
constexpr uint32_t kPopScreen = 0x82432428u;
constexpr uint32_t kClearFlagOfScreen = 0x82432548u;
constexpr uint32_t kApplyBroadcast = 0x824657A8u;
constexpr uint32_t kHandlerApplyBroadcast = 0x82466FF8u;
constexpr uint32_t kGate = 0x823BB070u;

constexpr uint32_t kRoot = 0x40001000u;
constexpr uint32_t kSet = 0x40002000u;
constexpr uint32_t kName = 0x40003000u;
constexpr uint32_t kTables = 0x40004000u;
// Map handles lie 16 bytes apart, so Map(2) is 0x20 past Map(0) and a mix-up of two maps shows in
// the recorded arguments. The map routines are stubbed, so nothing needs to exist at these places.
constexpr uint32_t Map(uint32_t i) { return 0x40005000u + 0x10u * i; }

// Drives ScreenSet_Create with each allocating step stubbed, so a test can make exactly one of
// them return null and watch what follows.
class ScreenSetCreateTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    PutU32(kUiRootPtr, kRoot);
    for (uint32_t a : {kLogChannel, kMemFreeTagged, kIntMapClearWith, kDestroy}) Stub(a);
    // A fixed hash makes it recognisable in the first word of the new set.
    Stub(kHashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x0BADF00Du; });
  }
  // Creation where step `failing` (0 the record, 1..3 the first maps, 4 the tables, 5 and 6 the last maps)
  // finds no memory; -1 for none.
  void Create(int failing) {
    // The step is captured by value because the stub stays installed after Create returns, when
    // the parameter is gone.
    Stub(kMemAllocTagged, [=](vela::PPCContext& c, uint8_t*) { c.r3.u64 = failing == 0 ? 0 : kSet; });
    maps_ = 0;
    Stub(kIntMapCreate, [=, this](vela::PPCContext& c, uint8_t*) {
      // Turns the count of maps made so far into a step number, leaving 4 free for the tables:
      // counts 0, 1 and 2 give steps 1, 2 and 3, while counts 3 and 4 give steps 5 and 6.
      const int step = maps_ < 3 ? int(maps_) + 1 : int(maps_) + 2;
      c.r3.u64 = step == failing ? 0 : Map(maps_);
      ++maps_;
    });
    Stub(kCreateTables, [=](vela::PPCContext& c, uint8_t*) { c.r3.u64 = failing == 4 ? 0 : kTables; });
    // The name goes in r3 and the value for the tables in r5. The value in r4 appears in no
    // expectation.
    ctx().r3.u64 = kName;
    ctx().r4.u64 = 0xDEAD;
    ctx().r5.u64 = 0x77;
    Run(guest::ScreenSet_Create);
  }
  uint32_t maps_ = 0;
};

TEST_F(ScreenSetCreateTest, ANewSetHasItsMapsTablesAndHashAndThisRootNamesItsTables) {
  // 35 words are the 140 bytes the record is allocated with. Filling them with ones means that a
  // field found zero later was really written by the creation, not left over from clean memory.
  PutWords(kSet, std::vector<uint32_t>(35, 0xFFFFFFFFu));
  Create(-1);
  EXPECT_EQ(ctx().r3.u32, kSet);
  // The order matters to the unwinding: three maps, then the tables, then two more maps, and the
  // name is hashed after every allocation has succeeded.
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kMemAllocTagged, kIntMapCreate, kIntMapCreate, kIntMapCreate,
                                                     kCreateTables, kIntMapCreate, kIntMapCreate, kHashName}));
  EXPECT_EQ(SeenCalls(CallsTo(kMemAllocTagged))[0], (Seen{kMemAllocTagged, 140, 0x82022CECu, 0x82022D08u}));
  // The fourth argument is checked apart because a Seen entry holds the target and three
  // registers.
  EXPECT_EQ(CallsTo(kMemAllocTagged)[0].r6(), 1234u);
  EXPECT_EQ(CallsTo(kCreateTables)[0].r3(), 0x77u);
  EXPECT_EQ(CallsTo(kHashName)[0].r3(), kName);
  EXPECT_EQ(U32(kSet), 0x0BADF00Du);
  EXPECT_EQ(U32(kSet + 4), 0x77u);
  // These fields must start at zero explicitly, among them the first stack entry at 72. The
  // stack's count at 136 is not checked here; the load test covers its clearing.
  for (uint32_t off : {8u, 12u, 16u, 28u, 36u, 44u, 56u, 64u, 72u}) EXPECT_EQ(U32(kSet + off), 0u) << off;
  EXPECT_EQ(U32(kSet + 32), Map(0));
  EXPECT_EQ(U32(kSet + 40), Map(1));
  EXPECT_EQ(U32(kSet + 48), Map(2));
  EXPECT_EQ(U32(kSet + 52), kTables);
  EXPECT_EQ(U32(kSet + 60), Map(3));
  EXPECT_EQ(U32(kSet + 68), Map(4));
  // The root now names the new set's tables. ScreenSet_Load sets this word back to zero once it is
  // done.
  EXPECT_EQ(U32(kRoot + 16), kTables);
}

TEST_F(ScreenSetCreateTest, AFailedStepReleasesWhatWasBuiltBeforeIt) {
  struct Case {
    int failing;
    // Seen is reused for convenience; just the target and the first argument of each entry are
    // compared.
    std::vector<Seen> unwind;  // the calls after the failing one
  };
  // Up to step 3 the creation unwinds itself in reverse order: when the third map fails, Map(1) is
  // cleared, then Map(0), then the record is freed. From step 4 on it hands the partly built set
  // to the destroy routine instead. Steps 5 and 6 log no message of their own.
  const Case cases[] = {
      {0, {{kLogChannel, 0x82022CC0u, 0, 0}}},
      {1, {{kLogChannel, 0x82022C84u, 0, 0}, {kMemFreeTagged, kSet, 0, 0}}},
      {2, {{kLogChannel, 0x82022C48u, 0, 0}, {kIntMapClearWith, Map(0), 0, 0}, {kMemFreeTagged, kSet, 0, 0}}},
      {3, {{kLogChannel, 0x82022C10u, 0, 0}, {kIntMapClearWith, Map(1), 0, 0}, {kIntMapClearWith, Map(0), 0, 0},
           {kMemFreeTagged, kSet, 0, 0}}},
      {4, {{kLogChannel, 0x82022C10u, 0, 0}, {kDestroy, kSet, 0, 0}}},
      {5, {{kDestroy, kSet, 0, 0}}},
      {6, {{kDestroy, kSet, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    ClearCalls();
    // A marker in the root's tables word shows that a failed creation leaves it alone, even at
    // steps 5 and 6, where the tables already exist.
    PutU32(kRoot + 16, 0x1234);
    Create(c.failing);
    EXPECT_EQ(ctx().r3.u64, 0u);
    EXPECT_EQ(U32(kRoot + 16), 0x1234u);
    std::vector<Seen> after;
    const auto all = Calls();
    // Skips the calls that built the set. The scan stops at a log or a destroy, because steps 5
    // and 6 have no log to mark the start of the unwinding.
    size_t first = 0;
    while (first < all.size() && all[first].target != kLogChannel && all[first].target != kDestroy) ++first;
    // The second and third arguments are zeroed on both sides, since for most of these calls they
    // are whatever the registers held. The one that matters is checked separately below.
    for (size_t i = first; i < all.size(); ++i) after.push_back({all[i].target, all[i].r3(), 0, 0});
    std::vector<Seen> expected;
    for (const Seen& s : c.unwind) expected.push_back({s.target, s.r3, 0, 0});
    EXPECT_EQ(after, expected);
    for (const auto& call : CallsTo(kIntMapClearWith)) EXPECT_EQ(call.r4(), 0u) << "no node function";
  }
}

class ScreenSetTest : public GuestTest {};

TEST_F(ScreenSetTest, LoadKeepsTheSetEvenWhenItsFileFails) {
  PutU32(kUiRootPtr, kRoot);
  // Zero is the loader's success and 5 stands for an error. Both runs must return the set; the
  // error adds one log message.
  for (uint32_t xml_result : {0u, 5u}) {
    SCOPED_TRACE(xml_result);
    ClearCalls();
    Stub(addr::ScreenSet_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kSet; });
    // The real LoadDefinition is installed rather than stubbed, so the XML result and its log
    // message pass through the same path as in a full load.
    Install(addr::ScreenSet_LoadDefinition, guest::ScreenSet_LoadDefinition);
    Stub(kLoadXml, [xml_result](vela::PPCContext& c, uint8_t*) { c.r3.u64 = xml_result; });
    Stub(kLogChannel);
    // Both words are given stale values first, so the zeros expected afterwards must come from the
    // load itself.
    PutU32(kRoot + 16, kTables);
    PutU32(kSet + 136, 3);
    ctx().r3.u64 = kName;
    ctx().r5.u64 = 0x77;
    Run(guest::ScreenSet_Load);
    EXPECT_EQ(ctx().r3.u32, kSet);
    EXPECT_EQ(U32(kRoot + 16), 0u);
    EXPECT_EQ(U32(kSet + 136), 0u);
    EXPECT_EQ(CallsTo(addr::ScreenSet_Create).at(0).r5(), 0x77u);
    // The loader receives the set first and the name second, although Load itself was called with
    // the name in r3.
    EXPECT_EQ(SeenCalls(CallsTo(kLoadXml)), (std::vector<Seen>{{kLoadXml, kSet, kName, 0}}));
    EXPECT_EQ(CallsTo(kLogChannel).size(), xml_result != 0 ? 1u : 0u);
    if (xml_result != 0) EXPECT_EQ(CallsTo(kLogChannel).at(0).r3(), 0x82022A48u);
  }
}

TEST_F(ScreenSetTest, LoadDefinitionReturnsTheLoadersErrorValue) {
  Stub(kLoadXml, [](vela::PPCContext& c, uint8_t*) { c.r3.s64 = -7; });
  // The log routine overwrites r3 with 0. LoadDefinition must therefore keep the loader's -7
  // elsewhere across the call and restore it, or the error would come back as success.
  Stub(kLogChannel, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  ctx().r3.u64 = kSet;
  ctx().r4.u64 = kName;
  ctx().r5.u64 = 0;
  Run(guest::ScreenSet_LoadDefinition);
  EXPECT_EQ(ctx().r3.s64, -7);
}

// A null from the creation must end the load before LoadDefinition is reached, as there is no set
// to fill.
TEST_F(ScreenSetTest, LoadWithoutASetLoadsNothing) {
  Stub(addr::ScreenSet_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Stub(addr::ScreenSet_LoadDefinition);
  ctx().r3.u64 = kName;
  Run(guest::ScreenSet_Load);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_TRUE(CallsTo(addr::ScreenSet_LoadDefinition).empty());
}

TEST_F(ScreenSetTest, LookupsAnswerFromTheirMapAndLogTheFormattedHashOnAMiss) {
  struct Case {
    vela::PPCFunc* fn;
    uint32_t map_field;
    uint32_t message;
  };
  // The three lookups share one shape and differ in the set field that holds their map and in the
  // warning they log.
  const Case cases[] = {{guest::ScreenSet_FindScreen, 48, 0x820229A4u},
                        {guest::UIScript_LookupOrWarnA, 60, 0x820229ECu},
                        {guest::UIScript_LookupOrWarnC, 68, 0x82022A1Cu}};
  Stub(kFormatIntTemp, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x40009000u; });
  Stub(kLogA);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map_field);
    // The handle is derived from the field's offset, so each lookup has its own map: Map(48) for
    // screens cannot be mistaken for Map(60) or Map(68).
    PutU32(kSet + c.map_field, Map(c.map_field));
    for (uint32_t found : {0x40006000u, 0u}) {
      ClearCalls();
      Stub(kIntMapFindValue, [found](vela::PPCContext& x, uint8_t*) { x.r3.u64 = found; });
      ctx().r3.u64 = kSet;
      ctx().r4.u64 = 0xABCD1234u;
      Run(c.fn);
      EXPECT_EQ(ctx().r3.u32, found);
      EXPECT_EQ(SeenCalls(CallsTo(kIntMapFindValue)).at(0), (Seen{kIntMapFindValue, Map(c.map_field), 0xABCD1234u, 0}));
      if (found == 0) {
        // On a miss the key itself is formatted, and the text returned by the formatter becomes
        // the second argument of the log call.
        EXPECT_EQ(CallsTo(kFormatIntTemp).at(0).r3(), 0xABCD1234u);
        ASSERT_EQ(CallsTo(kLogA).size(), 1u);
        EXPECT_EQ(CallsTo(kLogA)[0].r3(), c.message);
        EXPECT_EQ(CallsTo(kLogA)[0].r4(), 0x40009000u);
      } else {
        // A hit costs the one map search and neither formats nor logs.
        EXPECT_EQ(Calls().size(), 1u);
      }
    }
  }
}

TEST_F(ScreenSetTest, RegistrationsCountEveryObjectEvenARefusedDuplicate) {
  struct Case {
    vela::PPCFunc* fn;
    uint32_t map_field, count_field;
  };
  // Each registration takes its map from one field and raises the counter in the word just before
  // it: 60 and 56, or 68 and 64.
  for (const Case& c : {Case{guest::ScreenSet_AddArray, 60, 56}, Case{guest::ScreenSet_AddTable, 68, 64}}) {
    SCOPED_TRACE(c.map_field);
    ClearCalls();
    PutU32(kSet + c.map_field, Map(1));
    PutU32(kSet + c.count_field, 0);
    PutU32(0x40007000u, 0x5150);  // both objects carry the same key
    PutU32(0x40007100u, 0x5150);
    int inserts = 0;
    // The first insertion succeeds with 0 and the second is refused with 255, as for a repeated
    // key. The counter is local to this loop pass, so the second registration routine starts again
    // with a success.
    Stub(kIntMapInsert, [&](vela::PPCContext& x, uint8_t*) { x.r3.u64 = inserts++ == 0 ? 0 : 255; });
    for (uint32_t object : {0x40007000u, 0x40007100u}) {
      ctx().r3.u64 = kSet;
      ctx().r4.u64 = object;
      Run(c.fn);
    }
    EXPECT_EQ(ctx().r3.u64, 255u);
    // The counter reaches 2 though the map took one object, so it must not be read as the number
    // of entries in the map.
    EXPECT_EQ(U32(kSet + c.count_field), 2u);
    // The key passed to the map is the first word of the object, and the object's address is the
    // stored value.
    EXPECT_EQ(SeenCalls(Calls()), (std::vector<Seen>{{kIntMapInsert, Map(1), 0x5150, 0x40007000u},
                                                     {kIntMapInsert, Map(1), 0x5150, 0x40007100u}}));
  }
}

// An object whose virtual operation `slot` is a recording stub.
class ElementTest : public GuestTest {
 protected:
  static constexpr uint32_t kVtable = 0x40008000u;
  // Builds the least an indirect call needs: a first word pointing at the table, and a routine in
  // the slot. Slot 4 is read at byte 16. Objects share one table, so filling a slot changes it for
  // all of them.
  uint32_t Object(uint32_t address, uint32_t slot, uint32_t code) {
    PutU32(address, kVtable);
    PutU32(kVtable + 4 * slot, code);
    Stub(code);
    return address;
  }
};

TEST_F(ElementTest, DestroyEntryDestroysTheObjectThroughSlot4) {
  // A null object gives -2 with no call made, instead of a read through address zero.
  ctx().r4.u64 = 0;
  Run(guest::ScreenSet_DestroyEntry);
  EXPECT_EQ(ctx().r3.s64, -2);
  EXPECT_TRUE(Calls().empty());
  const uint32_t object = Object(0x40010000u, 4, TestCode(4));
  // The object comes in r4, the place of the value in a map callback. The 99 in r3 shows that the
  // returned 0 is set by the routine and not left over.
  ctx().r3.u64 = 99;
  ctx().r4.u64 = object;
  Run(guest::ScreenSet_DestroyEntry);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_EQ(SeenCalls(Calls()).at(0).r3, object);
}

TEST_F(ElementTest, CallSlot2CallsTheElementsSecondOperation) {
  ctx().r3.u64 = 0;
  Run(guest::Element_CallSlot2);
  EXPECT_EQ(ctx().r3.s64, -2);
  // Slots count from zero, so slot 2 is the third word of the table. Unlike DestroyEntry, this
  // routine takes its object in r3.
  const uint32_t element = Object(0x40010000u, 2, TestCode(2));
  ctx().r3.u64 = element;
  Run(guest::Element_CallSlot2);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{TestCode(2)});
}

// Gives every screen the same table, with the step for the top screen in slot 9 and the step for
// all screens in slot 5. A test that reaches slot 5 stubs it itself, which lets one test give it
// side effects.
class StackTest : public ElementTest {
 protected:
  static constexpr uint32_t kStep9 = TestCode(9), kStep5 = TestCode(5);
  void SetUp() override {
    ElementTest::SetUp();
    PutU32(kVtable + 36, kStep9);
    PutU32(kVtable + 20, kStep5);
    Stub(kStep9);
    // The stub reads gate_ when it is called, so a test can close the gate after the set-up.
    Stub(kGate, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = gate_; });
  }
  // Entries start at 72 and the count is at 136, which leaves room for 16 words. A longer list
  // would write its seventeenth entry over the count.
  void Stack(std::vector<uint32_t> screens) {
    for (size_t i = 0; i < screens.size(); ++i) {
      PutU32(screens[i], kVtable);
      PutU32(kSet + 72 + 4 * uint32_t(i), screens[i]);
    }
    PutU32(kSet + 136, uint32_t(screens.size()));
  }
  void Update() {
    ctx().r3.u64 = kSet;
    // The step value travels in the first floating-point register; 0.25 is exact in both float and
    // double, so it can be compared for equality.
    ctx().f1.f64 = 0.25;
    Run(guest::ScreenSet_Update);
  }
  uint64_t gate_ = 1;
};

TEST_F(StackTest, TheTopScreenStepsFirstThenEveryScreenFromTheBottom) {
  Stub(kStep5);
  Stack({0x40011000u, 0x40012000u, 0x40013000u});
  PutU32(kSet + 4, 0x66);
  Update();
  EXPECT_EQ(ctx().r3.u64, 0u);
  // The gate is asked first, with the set's word at 4. The top screen then gets slot 9 alone, and
  // afterwards slot 5 as the last of the three.
  EXPECT_EQ(SeenCalls(Calls()), (std::vector<Seen>{{kGate, 0x66, 0, 0},
                                                   {kStep9, 0x40013000u, 0, 0},
                                                   {kStep5, 0x40011000u, 0, 0},
                                                   {kStep5, 0x40012000u, 0, 0},
                                                   {kStep5, 0x40013000u, 0, 0}}));
  for (const auto& c : Calls()) {
    if (c.target != kGate) EXPECT_EQ(c.f[0], 0.25);
  }
}

TEST_F(StackTest, AnEmptyStackStepsNoScreenAndAClosedGateNothing) {
  Stub(kStep5);
  Stack({});
  Update();
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{kGate});
  ClearCalls();
  Stack({0x40011000u});
  // The value is nonzero as a whole word but its low byte is 0, so a test of the full register
  // would wrongly take the gate as open.
  gate_ = 0x100;  // only the low byte is the answer
  Update();
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{kGate});
}

TEST_F(StackTest, AScreenOpenedDuringTheStepIsSteppedInTheSameLoop) {
  Stack({0x40011000u});
  // The second screen needs its table before the run, because the update will call through it as
  // soon as the stub has opened it.
  PutU32(0x40012000u, kVtable);
  Stub(kStep5, [](vela::PPCContext& c, uint8_t* b) {
    if (c.r3.u32 == 0x40011000u) {
      // Writes the second entry, at 72 + 4, and raises the count to 2 while the loop is running.
      // The loop must read the count again after each screen; a count saved at the start would
      // stop after one.
      vela::Store32(b, kSet + 76, 0x40012000u);
      vela::Store32(b, kSet + 136, 2);
    }
  });
  Update();
  std::vector<uint32_t> stepped;
  for (const auto& c : CallsTo(kStep5)) stepped.push_back(c.r3());
  EXPECT_EQ(stepped, (std::vector<uint32_t>{0x40011000u, 0x40012000u}));
}

TEST_F(StackTest, PopAllPopsWhileTheCountIsBetweenOneAndSixteen) {
  // Lowers the count as a pop does, so a start of 3 reaches 0 after three calls.
  Stub(kPopScreen, [](vela::PPCContext& c, uint8_t* b) {
    vela::Store32(b, c.r3.u32 + 136, vela::Load32(b, c.r3.u32 + 136) - 1);
  });
  struct Case {
    int32_t count;
    size_t pops;
  };
  // 16 is the full stack and still pops. 17 and -1 lie outside the range, and the set is left
  // untouched instead of being walked with a damaged count.
  for (const Case& c : {Case{3, 3}, Case{16, 16}, Case{17, 0}, Case{0, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.count);
    ClearCalls();
    PutU32(kSet + 136, uint32_t(c.count));
    ctx().r3.u64 = kSet;
    Run(guest::ScreenSet_PopAll);
    EXPECT_EQ(ctx().r3.u64, 0u);
    EXPECT_EQ(CallsTo(kPopScreen).size(), c.pops);
  }
}

class BroadcastTest : public GuestTest {};

TEST_F(BroadcastTest, TheValueGoesToTheScreensAndToTheHandlersWhenThereAreAny) {
  Stub(kIntMapForEach);
  PutU32(kSet + 48, Map(2));
  PutU32(kSet + 40, Map(1));
  // With no handlers registered the handler map is not walked at all, while the screen map is
  // walked in both runs.
  for (int32_t handlers : {0, 2}) {
    SCOPED_TRACE(handlers);
    ClearCalls();
    PutU32(kSet + 36, uint32_t(handlers));
    ctx().r3.u64 = kSet;
    ctx().r4.u64 = 0x4242;
    Run(guest::ScreenSet_Broadcast);
    // The value is left in a global word because the walk is given just the map and the callback;
    // the callbacks read it back from there.
    EXPECT_EQ(U32(kBroadcastValue), 0x4242u);
    std::vector<Seen> expected = {{kIntMapForEach, Map(2), addr::ScreenSet_BroadcastScreen, 0}};
    if (handlers > 0) expected.push_back({kIntMapForEach, Map(1), addr::ScreenSet_BroadcastHandler, 0});
    std::vector<Seen> seen;
    for (const auto& c : Calls()) seen.push_back({c.target, c.r3(), c.r4(), 0});
    EXPECT_EQ(seen, expected);
  }
}

TEST_F(BroadcastTest, TheCallbacksPassTheValueOnAndSkipNullObjects) {
  PutU32(kBroadcastValue, 0x4242);
  struct Case {
    vela::PPCFunc* fn;
    uint32_t target;
  };
  for (const Case& c : {Case{guest::ScreenSet_BroadcastScreen, kApplyBroadcast},
                        Case{guest::ScreenSet_BroadcastHandler, kHandlerApplyBroadcast}}) {
    ClearCalls();
    // The 9 shows that a callback returns the result of the routine it forwards to. The 1 put in
    // r3 before each run shows that the 0 for a null object is set on purpose.
    Stub(c.target, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 9; });
    ctx().r3.u64 = 1;
    ctx().r4.u64 = 0;
    Run(c.fn);
    EXPECT_EQ(ctx().r3.u64, 0u);
    EXPECT_TRUE(Calls().empty());
    ctx().r3.u64 = 1;
    ctx().r4.u64 = 0x40010000u;
    Run(c.fn);
    EXPECT_EQ(ctx().r3.u64, 9u);
    EXPECT_EQ(SeenCalls(Calls()), (std::vector<Seen>{{c.target, 0x40010000u, 0x4242, 0}}));
  }
}

TEST_F(BroadcastTest, ClearFlag4000WalksTheScreensAndClearsTheFlagOfType1ElementsOnly) {
  // This stub does not run the callback, so the walk and the work on a single element are tested
  // separately.
  Stub(kIntMapForEach, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  PutU32(kSet + 48, Map(2));
  ctx().r3.u64 = kSet;
  Run(guest::ScreenSet_ClearFlag4000);
  EXPECT_EQ(SeenCalls(Calls()), (std::vector<Seen>{{kIntMapForEach, Map(2), kClearFlagOfScreen, 0}}));

  struct Case {
    uint32_t type, flags, after;
  };
  // The type is at 20 and the flags at 112. For type 1, 0x4001 loses the 0x4000 bit and keeps 0x1;
  // types 2 and 0 keep their flags unchanged.
  for (const Case& c : {Case{1, 0x4001, 0x1}, Case{2, 0x4001, 0x4001}, Case{0, 0x4000, 0x4000}}) {
    PutU32(0x40010000u + 20, c.type);
    PutU32(0x40010000u + 112, c.flags);
    ctx().r3.u64 = 0x40010000u;
    Run(guest::Element_ClearFlag4000IfType1);
    EXPECT_EQ(ctx().r3.u64, 0u);
    EXPECT_EQ(U32(0x40010000u + 112), c.after) << c.type;
  }
}

TEST_F(BroadcastTest, CompareFarFirstPutsTheLargerValueFirst) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float a, b;
    int32_t result;
  };
  // The larger value sorts first, so 2 against 1 gives -1. NaN is neither larger nor smaller than
  // a number, so either order ends in 0.
  for (const Case& c : {Case{2, 1, -1}, Case{1, 2, 1}, Case{1.5f, 1.5f, 0}, Case{nan, 1, 0}, Case{1, nan, 0}}) {
    // As with a sort over an array of pointers, the arguments are addresses of entries, and each
    // entry points at the element whose float at 24 is compared.
    PutU32(0x40020000u, 0x40021000u);
    PutU32(0x40020004u, 0x40022000u);
    PutFloat(0x40021000u + 24, c.a);
    PutFloat(0x40022000u + 24, c.b);
    ctx().r3.u64 = 0x40020000u;
    ctx().r4.u64 = 0x40020004u;
    Run(guest::Element_CompareFarFirst);
    EXPECT_EQ(ctx().r3.s64, c.result) << c.a << " " << c.b;
  }
}

TEST_F(BroadcastTest, TheDeletingDestructorRestoresTheBaseTableAndFreesOnRequest) {
  Stub(kMemDeleteObject);
  // A flag value of 1 asks for the memory to be freed and 0 does not. The object's address is
  // returned either way.
  for (uint32_t flags : {0u, 1u}) {
    ClearCalls();
    PutU32(0x40010000u, 0x12345678u);
    ctx().r3.u64 = 0x40010000u;
    ctx().r4.u64 = flags;
    Run(guest::UIElement_DeletingDestructor);
    EXPECT_EQ(ctx().r3.u32, 0x40010000u);
    EXPECT_EQ(U32(0x40010000u), 0x82022784u);
    // Works as the expected number of calls because the two flag values, 0 and 1, equal the number
    // of frees.
    EXPECT_EQ(SeenCalls(Calls()).size(), flags);
    if (flags) EXPECT_EQ(Calls().at(0).r3(), 0x40010000u);
  }
}

}  // namespace
