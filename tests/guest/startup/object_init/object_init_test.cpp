// The object initialisers and their exit routines, with every constructor, destructor, atexit and memset
// stubbed: what each passes, in which order, what it registers, and the records it fills itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "guest/console/kernel/routines.h"
#include "guest/console/routines.h"
#include "guest/startup/object_init/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::ImageScope;
using pugil::testing::StubCall;

using Made = std::vector<std::pair<uint32_t, uint32_t>>;

// Runs each initialiser and exit routine at its guest address with the callees stubbed, then
// compares the recorded calls with tables of expected targets and arguments. Routines that fill
// memory themselves are checked by marking their destination first and comparing snapshots, so
// missing and stray writes both show. Run clears the call list, so each comparison covers one
// routine, while guest memory carries over within a test. The last test adds relocation rules,
// switches to the Title Update image and installs the same host routines at their moved addresses.
class ObjectInitTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // Installs the whole list at once, so a test can run a routine by its guest address alone.
    InstallTable(guest::routine_lists::startup_object_init);
    for (const uint32_t callee :
         {addr::ConstructArray, addr::SoundRecord_Construct, addr::BufferRecord_Construct, addr::PadInputState_Clear,
          addr::EngineHeap_ClearUnlessInit, addr::Timer_Start, addr::VtableHolder_Construct,
          addr::BoundedList60_Construct, addr::EffectScene_InitCounters, addr::RenderResource_Construct,
          addr::TextureResourceA_Construct, addr::TextureResourceB_Construct, addr::TextureResourceC_Construct,
          addr::EffectLibrary_Construct, addr::UIFlagsRecord_Construct, addr::UIStateRecord_Construct,
          addr::UIFlagsRecordB_Construct, addr::GameGlobal83C31F78_Construct, addr::ScriptWords_Construct,
          addr::MapPairRecord_Construct, addr::DrawStyle_Construct, addr::UIMapA_Construct, addr::UIMapB_Construct,
          addr::NineWordRecord_Clear, addr::PairHolder_Construct, addr::GuestMap_Construct,
          addr::GuestList_Construct, addr::ScriptValue_SetPair, addr::MemberStubs_Destruct,
          addr::VtableHolder_Destruct, addr::NetRecord_Destruct, addr::RenderResource_Destruct,
          addr::TextureResourceA_Destruct, addr::TextureResourceB_Destruct, addr::NetSessionTable_Destruct,
          addr::ScriptWords_Destruct, addr::MapPairRecord_Destruct, addr::GuestList_Clear, addr::Mem_DeleteObject,
          addr::GuestMap_Destruct, addr::DebugOutputSink, addr::Console_memset,
          addr::RtlInitializeCriticalSection}) {
      Stub(callee);
    }
    // Answers 0, the success value of the C atexit. A test can stub it again to have the
    // registration refused.
    Stub(addr::atexit, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  }
  void Run(uint32_t routine) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    CallGuest(routine);
  }
  // The calls made, as (target, r3) pairs, in order.
  Made CallsMade() const {
    Made out;
    // r3 is the first argument: the object for a constructor or destructor, and the exit routine
    // for atexit. Further arguments are left out and need checks of their own.
    for (const StubCall& c : Calls()) out.emplace_back(c.target, c.r3());
    return out;
  }
};

TEST_F(ObjectInitTest, ArraysAreBuiltWithTheirElementConstructor) {
  const struct {
    // The array builder takes these four in r3 to r6: first element, element size, count and
    // element constructor. For the first row that is 512 elements of 16 bytes, 0x2000 bytes from
    // 0x83BE5C00.
    uint32_t routine, first, size, count, constructor;
  } cases[] = {
      {addr::ArrayInit_83BE5C00, 0x83BE5C00u, 16, 512, addr::DebugOutputSink},
      {addr::ArrayInit_83C1DAAC, 0x83C1DAACu, 36, 16, addr::DebugOutputSink},
      {addr::ArrayInit_83C2A6E8, 0x83C2A6E8u, 28, 73, addr::SoundRecord_Construct},
      {addr::ArrayInit_83C2AEE8, 0x83C2AEE8u, 28, 512, addr::SoundRecord_Construct},
      {addr::ArrayInit_83C2E6F8, 0x83C2E6F8u, 3140, 4, addr::BufferRecord_Construct},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.first);
    Run(c.routine);
    // The count is asserted, not just expected, because the next line reads the first call and an
    // empty list has none.
    ASSERT_EQ(Calls().size(), 1u);
    const StubCall& call = Calls()[0];
    EXPECT_EQ(call.target, addr::ConstructArray);
    EXPECT_EQ(call.r3(), c.first);
    EXPECT_EQ(call.r4(), c.size);
    EXPECT_EQ(call.r5(), c.count);
    EXPECT_EQ(call.r6(), c.constructor);
  }
}

// With the game's array builder standing in, the empty element constructor runs once per element and the
// array stays as the image gave it.
TEST_F(ObjectInitTest, TheEmptyElementConstructorRunsOncePerElementAndChangesNothing) {
  Stub(addr::ConstructArray, [](vela::PPCContext& c, uint8_t* b) {
    // The arguments are read out before the loop, because the loop reuses r3 for each element and
    // a called constructor could change the other registers.
    const uint32_t first = c.r3.u32, size = c.r4.u32, count = c.r5.u32, constructor = c.r6.u32;
    for (uint32_t i = 0; i < count; ++i) {
      c.r3.u64 = first + i * size;
      // The constructor is called through its guest address, so its stub records every element.
      vela::Call(c, b, constructor, GuestTest::kTestReturn);
    }
  });
  const auto before = Snapshot();
  Run(addr::ArrayInit_83BE5C00);
  const auto sinks = CallsTo(addr::DebugOutputSink);
  ASSERT_EQ(sinks.size(), 512u);
  EXPECT_EQ(sinks.front().r3(), 0x83BE5C00u);
  // The last element starts 511 * 16 = 0x1FF0 bytes after the first, at 0x83BE7BF0.
  EXPECT_EQ(sinks.back().r3(), 0x83BE5C00u + 511 * 16);
  // The 0x1000 bytes under the stack top are left out of the comparison, since a guest routine may
  // use them for its frame.
  const auto changes = before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(ObjectInitTest, JobQueueSlotsAndWorkerContexts) {
  Run(addr::JobQueueSlots_Init);
  ASSERT_EQ(Calls().size(), 64u);
  for (uint32_t k = 0; k < 64; ++k) {
    // Slots lie 288 bytes apart but each array covers 16 * 16 = 256 bytes, so 32 bytes of each
    // slot are not part of it.
    EXPECT_EQ(Calls()[k].r3(), 0x847CBFB0u + 288 * k);
    EXPECT_EQ(Calls()[k].r4(), 16u);
    EXPECT_EQ(Calls()[k].r5(), 16u);
    EXPECT_EQ(Calls()[k].r6(), addr::DebugOutputSink);
  }
  Run(addr::WorkerContexts_Init);
  // Five contexts with four calls each: three arrays, then one clear.
  ASSERT_EQ(Calls().size(), 20u);
  for (uint32_t k = 0; k < 5; ++k) {
    const uint32_t context = 0x8435FC10u + 927520u * k;
    // Points at the first of this context's four calls; context 2, for example, owns calls 8 to
    // 11.
    const auto* c = &Calls()[4 * k];
    for (uint32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(c[i].target, addr::ConstructArray);
      EXPECT_EQ(c[i].r3(), context + 256000u * i);
      EXPECT_EQ(c[i].r5(), 16000u);
    }
    EXPECT_EQ(c[3].target, addr::Console_memset);
    // The clear comes after the three arrays and starts again at the context's first byte. Its
    // 927520 bytes cover the arrays' 3 * 256000 = 768000 bytes and the rest of the context.
    EXPECT_EQ(c[3].r3(), context);
    EXPECT_EQ(c[3].r4(), 0u);
    EXPECT_EQ(c[3].r5(), 927520u);
  }
}

TEST_F(ObjectInitTest, RepeatedRecordsAreConstructedInAscendingOrder) {
  const struct {
    uint32_t routine, first, stride, count, constructor;
  } cases[] = {
      {addr::RecordsInit_84818318, 0x84818318u, 416, 4, addr::PadInputState_Clear},
      {addr::RecordsInit_847F9CF8, 0x847F9CF8u, 916, 4, addr::EngineHeap_ClearUnlessInit},
      {addr::RecordsInit_847FCB08, 0x847FCB08u, 916, 2, addr::EngineHeap_ClearUnlessInit},
  };
  for (const auto& c : cases) {
    Run(c.routine);
    Made expected;
    // Record k lies k strides after the first. The second record of the last row is at 0x847FCB08
    // + 916 = 0x847FCE9C. Comparing the whole list also catches an extra call or a changed order.
    for (uint32_t k = 0; k < c.count; ++k) expected.emplace_back(c.constructor, c.first + k * c.stride);
    EXPECT_EQ(CallsMade(), expected);
  }
}

TEST_F(ObjectInitTest, TimersAreStarted) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {addr::TimerInit_83E09F30, 0x83E09F30u}, {addr::TimerInit_83E37FC8, 0x83E37FC8u},
      {addr::TimerInit_83E38128, 0x83E38128u}, {addr::TimerInit_847D3A40, 0x847D3A40u},
      {addr::TimerInit_847D3A60, 0x847D3A60u}, {addr::TimerInit_84BD21F8, 0x84BD21F8u},
  };
  for (const auto& [routine, timer] : cases) {
    Run(routine);
    // The timer's address is the only argument checked, and no exit routine may be registered for
    // it.
    EXPECT_EQ(CallsMade(), (Made{{addr::Timer_Start, timer}}));
  }
}

TEST_F(ObjectInitTest, ObjectsAreConstructedThenTheirExitRoutineRegistered) {
  const struct {
    // An exit of 0 means that the initialiser registers nothing. In the last row the object is 4
    // bytes past the address in the routine's name, because the critical section follows a vtable
    // word.
    uint32_t routine, object, constructor, exit;
  } cases[] = {
      {addr::ObjectInit_83C1E0FC, 0x83C1E0FCu, addr::VtableHolder_Construct, addr::ObjectExit_83C1E0FC},
      {addr::ObjectInit_83C24F88, 0x83C24F88u, addr::BoundedList60_Construct, addr::ObjectExit_83C24F88},
      {addr::ObjectInit_83E37FD8, 0x83E37FD8u, addr::EffectScene_InitCounters, 0},
      {addr::ObjectInit_83E5E5E0, 0x83E5E5E0u, addr::RenderResource_Construct, addr::ObjectExit_83E5E5E0},
      {addr::ObjectInit_83E5E744, 0x83E5E744u, addr::RenderResource_Construct, addr::GlobalExit_83A1B438},
      {addr::ObjectInit_83E5E8A8, 0x83E5E8A8u, addr::RenderResource_Construct, addr::ObjectExit_83E5E8A8},
      {addr::ObjectInit_83E5F584, 0x83E5F584u, addr::TextureResourceA_Construct, addr::ObjectExit_83E5F584},
      {addr::ObjectInit_83E5F6AC, 0x83E5F6ACu, addr::TextureResourceB_Construct, addr::ObjectExit_83E5F6AC},
      {addr::ObjectInit_83E5F7CC, 0x83E5F7CCu, addr::TextureResourceC_Construct, addr::GlobalExit_83A1B480},
      {addr::ObjectInit_847FAF6C, 0x847FAF6Cu, addr::EffectLibrary_Construct, 0},
      {addr::ObjectInit_847FAFB8, 0x847FAFB8u, addr::EffectScene_InitCounters, 0},
      {addr::ObjectInit_847FAF9C, 0x847FAF9Cu, addr::UIFlagsRecord_Construct, 0},
      {addr::ObjectInit_847FB108, 0x847FB108u, addr::UIStateRecord_Construct, 0},
      {addr::ObjectInit_847FB158, 0x847FB158u, addr::UIFlagsRecordB_Construct, 0},
      {addr::ObjectInit_847FB184, 0x847FB184u, addr::DebugOutputSink, addr::ObjectExit_847FB184},
      {addr::ObjectInit_847FB188, 0x847FB188u, addr::GameGlobal83C31F78_Construct, 0},
      {addr::ObjectInit_8480BCB0, 0x8480BCB0u, addr::DebugOutputSink, addr::GlobalExit_83A1B4E0},
      {addr::ObjectInit_84817E14, 0x84817E14u, addr::ScriptWords_Construct, addr::ObjectExit_84817E14},
      {addr::ObjectInit_84818240, 0x84818240u, addr::MapPairRecord_Construct, addr::ObjectExit_84818240},
      {addr::ObjectInit_848189D8, 0x848189D8u, addr::DrawStyle_Construct, 0},
      {addr::ObjectInit_848195F8, 0x848195F8u, addr::UIMapA_Construct, addr::GlobalExit_83A1B548},
      {addr::ObjectInit_84819604, 0x84819604u, addr::UIMapB_Construct, addr::GlobalExit_83A1B538},
      {addr::ObjectInit_8481A240, 0x8481A240u, addr::NineWordRecord_Clear, 0},
      {addr::ObjectInit_8481A264, 0x8481A264u, addr::PairHolder_Construct, addr::GlobalExit_83A1B558},
      {addr::ObjectInit_8481ABF8, 0x8481ABF8u, addr::GuestMap_Construct, addr::GlobalExit_83A1B5B8},
      {addr::ObjectInit_8481AC04, 0x8481AC04u, addr::GuestList_Construct, addr::ObjectExit_8481AC04},
      {addr::ObjectInit_8481AC10, 0x8481AC10u, addr::GuestMap_Construct, addr::ObjectExit_8481AC10},
      {addr::ObjectInit_84843D98, 0x84843D98u, addr::ScriptValue_SetPair, addr::ObjectExit_84843D98},
      {addr::ObjectInit_83B71ED0, 0x83B71ED4u, addr::RtlInitializeCriticalSection, addr::VtableExit_83B71ED0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.object);
    Run(c.routine);
    // The constructor must come first and the registration second, so an exit routine is
    // registered only for an object that has been constructed.
    Made expected{{c.constructor, c.object}};
    if (c.exit) expected.emplace_back(addr::atexit, c.exit);
    EXPECT_EQ(CallsMade(), expected);
  }
  // This constructor takes two more arguments, which the pairs above do not show: an address 16
  // bytes past the object, and 30.
  Run(addr::ObjectInit_84843D98);
  EXPECT_EQ(Calls()[0].r4(), 0x84843DA8u);
  EXPECT_EQ(Calls()[0].r5(), 30u);
}

// With the kernel's import in place: the section after the vtable word is made free, the vtable word and
// everything else keep their bytes, and the exit routine that puts the vtable back is registered.
TEST_F(ObjectInitTest, TheCriticalSectionIsInitialisedBehindItsVtableWord) {
  // Replaces the recording stub with the host's version of the kernel routine. It no longer
  // appears among the calls, which is why only atexit is expected below.
  Install(addr::RtlInitializeCriticalSection, &vela::imports::__imp__RtlInitializeCriticalSection);
  constexpr uint32_t kObject = 0x83B71ED0u, kSection = kObject + 4;
  // The vtable word is put in by hand because the initialiser does not write it; the test checks
  // that it survives.
  PutU32(kObject, 0x8214D6FCu);
  // Marks 32 bytes although the section takes 28, so the last four show a write past its end.
  for (uint32_t i = 0; i < 32; ++i) PutU8(kSection + i, 0xEE);
  const auto before = Snapshot();
  Run(addr::ObjectInit_83B71ED0);
  EXPECT_EQ(CallsMade(), (Made{{addr::atexit, addr::VtableExit_83B71ED0}}));
  EXPECT_EQ(U32(kObject), 0x8214D6FCu);
  EXPECT_EQ(U8(kSection), 1u);  // a synchronization event, not signalled
  // An empty list points at its own head in both directions, so the words at offsets 8 and 12 both
  // hold 0x83B71ED4 + 8 = 0x83B71EDC.
  EXPECT_EQ(U32(kSection + 8), kSection + 8);  // an empty wait list
  EXPECT_EQ(U32(kSection + 12), kSection + 8);
  EXPECT_EQ(U32(kSection + 16), 0xFFFFFFFFu);  // lock count -1: free
  // The recursion count and the owner are both 0, as no thread holds the section yet.
  EXPECT_EQ(U32(kSection + 20), 0u);
  EXPECT_EQ(U32(kSection + 24), 0u);
  const auto changes = before.ChangesOutside({{kSection, 28}, {kStackTop - 0x1000u, 0x1000u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(ObjectInitTest, ARefusedRegistrationIsIgnored) {
  // Stubbing atexit again replaces the version from SetUp; this one answers -1 for a failed
  // registration.
  Stub(addr::atexit, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0xFFFFFFFFu; });
  Run(addr::ObjectInit_84817E14);
  // The calls are the same two as after a success: no second attempt, and no destructor for the
  // object already made.
  EXPECT_EQ(CallsMade(), (Made{{addr::ScriptWords_Construct, 0x84817E14u}, {addr::atexit, addr::ObjectExit_84817E14}}));
}

TEST_F(ObjectInitTest, ExitOnlyInitialisersRegisterAnEmptyExitRoutine) {
  // The numbers in the names are one apart: initialiser 1 registers exit routine 2, and so on up
  // to 5 and 6.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {addr::ExitOnlyInit_1, addr::EmptyExit_2}, {addr::ExitOnlyInit_2, addr::EmptyExit_3},
      {addr::ExitOnlyInit_3, addr::EmptyExit_4}, {addr::ExitOnlyInit_4, addr::EmptyExit_5},
      {addr::ExitOnlyInit_5, addr::EmptyExit_6},
  };
  for (const auto& [routine, exit] : cases) {
    Run(routine);
    EXPECT_EQ(CallsMade(), (Made{{addr::atexit, exit}}));
    const auto before = Snapshot();
    // The registered routine is then run itself, to prove that it calls nothing and changes
    // nothing outside the stack.
    Run(exit);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}}).empty());
  }
}

TEST_F(ObjectInitTest, FillsClearTheirBlock) {
  const struct {
    // An exit of 0 again means that nothing is registered, so the clear is then the routine's only
    // call.
    uint32_t routine, block, bytes, exit;
  } cases[] = {
      {addr::FillInit_83E5DB60, 0x83E5DB60u, 0xA80, 0},
      {addr::FillInit_83A38E3C, 0x83A38E3Cu, 0x1FFC, addr::GlobalExit_83A1B458},
      {addr::FillInit_84BCD778, 0x84BCD778u, 0x2C, 0},
  };
  for (const auto& c : cases) {
    Run(c.routine);
    // At least one call is needed before the clear can be read. The exact count, one or two,
    // depends on the row and is checked below.
    ASSERT_GE(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].target, addr::Console_memset);
    EXPECT_EQ(Calls()[0].r3(), c.block);
    EXPECT_EQ(Calls()[0].r4(), 0u);
    EXPECT_EQ(Calls()[0].r5(), c.bytes);
    EXPECT_EQ(Calls().size(), c.exit ? 2u : 1u);
    if (c.exit) EXPECT_EQ(Calls()[1].r3(), c.exit);
  }
}

TEST_F(ObjectInitTest, ExitRoutinesCallTheirDestructor) {
  const struct {
    // Each exit routine makes a single call, passing the destructor the same object address that
    // its name carries.
    uint32_t routine, object, destructor;
  } cases[] = {
      {addr::ObjectExit_83C1A8B8, 0x83C1A8B8u, addr::MemberStubs_Destruct},
      {addr::ObjectExit_83C1E0FC, 0x83C1E0FCu, addr::VtableHolder_Destruct},
      {addr::ObjectExit_83C24DE0, 0x83C24DE0u, addr::NetRecord_Destruct},
      {addr::ObjectExit_83E5E5E0, 0x83E5E5E0u, addr::RenderResource_Destruct},
      {addr::ObjectExit_83E5E8A8, 0x83E5E8A8u, addr::RenderResource_Destruct},
      {addr::ObjectExit_83E5F584, 0x83E5F584u, addr::TextureResourceA_Destruct},
      {addr::ObjectExit_83E5F6AC, 0x83E5F6ACu, addr::TextureResourceB_Destruct},
      {addr::ObjectExit_83E5F420, 0x83E5F420u, addr::RenderResource_Destruct},
      {addr::ObjectExit_847D90E0, 0x847D90E0u, addr::NetSessionTable_Destruct},
      {addr::ObjectExit_847FB184, 0x847FB184u, addr::DebugOutputSink},
      {addr::ObjectExit_83A4EB40, 0x83A4EB40u, addr::DebugOutputSink},
      {addr::ObjectExit_84817E14, 0x84817E14u, addr::ScriptWords_Destruct},
      {addr::ObjectExit_84818240, 0x84818240u, addr::MapPairRecord_Destruct},
      {addr::ObjectExit_8481AC10, 0x8481AC10u, addr::GuestMap_Destruct},
  };
  for (const auto& c : cases) {
    Run(c.routine);
    EXPECT_EQ(CallsMade(), (Made{{c.destructor, c.object}}));
  }
  // These exit routines have no work to do. Two of them, for 0x83C24F88 and 0x84843D98, are still
  // registered by their initialisers, so they must be callable without any effect.
  for (const uint32_t nothing : {addr::ObjectExit_83C24F88, addr::ObjectExit_8480BCC8, addr::ObjectExit_848479A8,
                                 addr::ObjectExit_84843D98, addr::EmptyExit_1, addr::EmptyExit_7}) {
    const auto before = Snapshot();
    Run(nothing);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}}).empty());
  }
}

TEST_F(ObjectInitTest, TheListExitFreesItsHeadNode) {
  // The list keeps the pointer to its head node in the word after its start, 0x8481AC04 + 4. The
  // test supplies a recognisable node address to follow.
  PutU32(0x8481AC08u, 0x40001230u);
  Run(addr::ObjectExit_8481AC04);
  // The order matters: the list is cleared while its head node still exists, and only then is the
  // node deleted. Afterwards the pointer is set to zero, so the list no longer names a freed node.
  EXPECT_EQ(CallsMade(), (Made{{addr::GuestList_Clear, 0x8481AC04u}, {addr::Mem_DeleteObject, 0x40001230u}}));
  EXPECT_EQ(U32(0x8481AC08u), 0u);
}

TEST_F(ObjectInitTest, VtableExitsPutBackOnlyTheirWord) {
  for (const auto& [routine, word] : {std::pair{addr::VtableExit_83B71ED0, 0x83B71ED0u},
                                      std::pair{addr::VtableExit_83B71EF0, 0x83B71EF0u}}) {
    PutU32(word, 0x12345678u);
    // The word behind the vtable holds a marker, so a store wider than four bytes would be seen.
    PutU32(word + 4, 0xCCCCCCCCu);
    const auto before = Snapshot();
    Run(routine);
    EXPECT_EQ(U32(word), 0x8214D6FCu);
    EXPECT_TRUE(Calls().empty());
    const auto changes = before.ChangesOutside({{word, 4}, {kStackTop - 0x1000u, 0x1000u}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(ObjectInitTest, ValueInitialisersWriteTheirRecordsAlone) {
  // The source words are numbered in order, so each copied value tells where it came from. The
  // first routine takes every second one: 0x1000, 0x1002, up to 0x100E.
  for (uint32_t i = 0; i < 16; ++i) PutU32(0x83B3CF54u + 4 * i, 0x1000u + i);
  PutU32(0x83A4EFF0u, 0xAAAA0001u);
  PutU32(0x83A4EFF4u, 0xBBBB0002u);
  // The float constants are put where the routines read them, so the expected vectors follow from
  // values set here and not from an image.
  PutU32(0x82000A30u, 0x3F800000u);
  PutU32(0x82000AA0u, 0x00000000u);
  PutU32(0x82000E08u, 0x40000000u);
  PutU32(0x82000AD8u, 0x3F000000u);
  PutU32(0x82004A48u, 0xBF800000u);
  // The three sources count up from 0x10, 0x20 and 0x30 and share no byte value, so a vector
  // copied from the wrong place cannot match.
  for (uint32_t i = 0; i < 16; ++i) {
    PutU8(0x8200DB00u + i, uint8_t(0x10 + i));
    PutU8(0x8200DAF0u + i, uint8_t(0x20 + i));
    PutU8(0x8200E2E0u + i, uint8_t(0x30 + i));
  }
  const struct {
    const char* name;
    uint32_t routine, at;
    std::vector<uint32_t> words;
  } cases[] = {
      {"copied words", addr::CopiedWordsInit_83BE9A8C, 0x83BE9A8Cu,
       {0x1000, 0x1002, 0x1004, 0x1006, 0x1008, 0x100A, 0x100C, 0x100E}},
      {"first copied word", addr::CopiedWordInit_848189BC, 0x848189BCu, {0xAAAA0001u}},
      {"second copied word", addr::CopiedWordInit_848189C0, 0x848189C0u, {0xBBBB0002u}},
      {"vector 0", addr::FloatVectorInit_84833C70, 0x84833C70u, {0x3F800000u, 0, 0, 0x3F800000u}},
      {"vector 1", addr::FloatVectorInit_84833C80, 0x84833C80u, {0x40000000u, 0x40000000u, 0x40000000u, 0x3F800000u}},
      {"vector 2", addr::FloatVectorInit_84833C90, 0x84833C90u, {0x3F000000u, 0x3F000000u, 0x3F000000u, 0x3F800000u}},
      {"vector 3", addr::FloatVectorInit_84833CA0, 0x84833CA0u, {0xBF800000u, 0xBF800000u, 0xBF800000u, 0x3F800000u}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Overwrites the destination first. Without this, a zero that the routine failed to store
    // could pass because the memory was zero already.
    for (uint32_t i = 0; i < c.words.size(); ++i) PutU32(c.at + 4 * i, 0xEEEEEEEEu);
    const auto before = Snapshot();
    Run(c.routine);
    for (uint32_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(U32(c.at + 4 * i), c.words[i]) << i;
    const auto changes = before.ChangesOutside({{c.at, uint32_t(4 * c.words.size())}, {kStackTop - 0x1000u, 0x1000u}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
  const auto before = Snapshot();
  // This routine fills three vectors 0x60 bytes apart and also registers an exit routine, so it
  // does not fit the table above.
  Run(addr::ObjectInit_83A4EB40);
  EXPECT_EQ(Bytes(0x83A4EB40u, 16), Bytes(0x8200DB00u, 16));
  EXPECT_EQ(Bytes(0x83A4EBA0u, 16), Bytes(0x8200DAF0u, 16));
  EXPECT_EQ(Bytes(0x83A4EC00u, 16), Bytes(0x8200E2E0u, 16));
  EXPECT_EQ(CallsMade(), (Made{{addr::atexit, addr::ObjectExit_83A4EB40}}));
  const auto changes = before.ChangesOutside(
      {{0x83A4EB40u, 16}, {0x83A4EBA0u, 16}, {0x83A4EC00u, 16}, {kStackTop - 0x1000u, 0x1000u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(ObjectInitTest, WorkerScratchHeadersPointAtTheirBuffers) {
  Run(addr::WorkerScratchHeaders_Init);
  for (uint32_t k = 0; k < 5; ++k) {
    // Each header is two words followed by its buffer, and the next header comes 0x80008 bytes
    // later, which leaves 0x80000 bytes for the buffer.
    const uint32_t header = 0x83E5FBB8u + 0x80008u * k;
    EXPECT_EQ(U32(header), 0u);
    // The second word points just past the header itself, at the first byte of the buffer.
    EXPECT_EQ(U32(header + 4), header + 8);
  }
  // The third header worked out in full: 0x83E5FBB8 + 2 * 0x80008 = 0x83F5FBC8, so its pointer
  // word is at 0x83F5FBCC and holds 0x83F5FBD0.
  EXPECT_EQ(U32(0x83F5FBCCu), 0x83F5FBD0u);
}

TEST_F(ObjectInitTest, EngineSettingsDefaultsOnlyWhenNotYetFilled) {
  // This constant is read from the image and becomes the field at offset 0x30.
  PutU32(0x82000A20u, 0x3DCCCCCDu);
  // The record starts full of 0x77, so the bytes between the listed fields must be cleared by the
  // routine to match the zeros expected there.
  for (uint32_t i = 0; i < 96; ++i) PutU8(0x8480BCD0u + i, 0x77);
  const auto before = Snapshot();
  Run(addr::EngineSettings_InitDefaults);
  EXPECT_EQ(U8(0x8480BC96u), 1u);
  const struct {
    uint32_t offset, width, value;
  } fields[] = {{0x00, 1, 1},    {0x04, 4, 1},       {0x28, 4, 1280}, {0x2C, 4, 720}, {0x30, 4, 0x3DCCCCCDu},
                {0x34, 1, 1},    {0x35, 1, 0},       {0x36, 1, 1},    {0x38, 4, 999}, {0x3C, 1, 1},
                {0x40, 4, 720},  {0x44, 1, 1},       {0x48, 4, 0x900000}, {0x4C, 4, 0}, {0x50, 4, 4096},
                {0x54, 4, 768},  {0x58, 4, 512},     {0x5C, 4, 256}};
  std::vector<uint8_t> expected(96, 0);
  for (const auto& f : fields) {
    // Guest values are stored with the high byte first. 720 is 0x2D0, so the four bytes at offset
    // 0x2C are 00, 00, 02 and D0; a one-byte field takes the value as it is.
    for (uint32_t i = 0; i < f.width; ++i) expected[f.offset + i] = uint8_t(f.value >> (8 * (f.width - 1 - i)));
  }
  EXPECT_EQ(Bytes(0x8480BCD0u, 96), expected);
  // No stack range is allowed here, unlike in the other tests, so this routine may write only its
  // record and the flag byte.
  const auto changes = before.ChangesOutside({{0x8480BCD0u, 96}, {0x8480BC96u, 1}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);

  // 1920 differs from the default of 1280, so a second fill would be noticed. The flag byte is
  // still 1 from the first run.
  PutU32(0x8480BCD0u + 0x28, 1920);  // filled already, by whichever ran first
  const auto filled = Snapshot();
  Run(addr::EngineSettings_InitDefaults);
  EXPECT_TRUE(filled.Changes().empty()) << DescribeChanges(filled.Changes());
}

// In the Title Update every initialiser and exit routine lies 0x7E8 bytes later and works on that image's
// places: its globals moved by region, its constants and its element constructors.
TEST_F(ObjectInitTest, TheTitleUpdateRunsEachRoutineOnItsOwnPlaces) {
  // The lists place these callees nowhere in image B; this synthetic image B keeps them where image A has
  // them, beside the lists' own rule for the initialisers.
  std::vector<guest::CodeRelocation> rules(guest::kImageBCodeRules, guest::kImageBCodeRules + guest::kImageBCodeRuleCount);
  for (const uint32_t kept : {addr::ConstructArray, addr::atexit, addr::Console_memset, addr::RenderResource_Construct,
                              addr::ScriptValue_SetPair, addr::EngineHeap_ClearUnlessInit, addr::GuestList_Clear,
                              addr::Mem_DeleteObject}) {
    // Each added rule covers one instruction word and moves it by 0, so the stubs from SetUp go on
    // serving these callees in image B.
    rules.push_back({kept, kept + 4, 0});
  }
  // The new rules were appended at the end, so the table is put back in order of start address
  // before it is handed over.
  std::sort(rules.begin(), rules.end(), [](const auto& x, const auto& y) { return x.start < y.start; });
  guest::SetCodeRelocations({rules.data(), uint32_t(rules.size())});
  // The image is switched after the rules are set, so the translations below use them.
  ImageScope scope(guest::Image::TitleUpdate023);
  // The list ends with an entry that has no host routine.
  for (const vela::FunctionTableEntry* e = guest::routine_lists::startup_object_init; e->host_routine; ++e) {
    // Asserted for each routine, because the installation that follows uses the translated
    // address.
    ASSERT_EQ(guest::GA(uint32_t(e->guest_address)), uint32_t(e->guest_address) + 0x7E8u);
    Install(guest::GA(uint32_t(e->guest_address)), e->host_routine);
  }
  const uint32_t timer_start = guest::GA(addr::Timer_Start);
  EXPECT_EQ(timer_start, 0x823F2170u);
  // Timer_Start does move in image B, so the stub at its image A address would not be reached and
  // it needs one at the new place.
  Stub(timer_start);
  // Takes the image A address of a routine and runs it at its image B place, so the tables can
  // keep using the same names.
  auto run_b = [&](uint32_t routine) { Run(guest::GA(routine)); };

  const struct {
    const char* name;
    uint32_t routine;
    // The data move by different amounts: the sound records by 0x378, the timer at 0x83E38128 by
    // 0x518, the last timer by 0x520 and the critical section by 0x80. The expected addresses are
    // therefore written out one by one.
    Made calls;
  } cases[] = {
      {"an array of sound records", addr::ArrayInit_83C2A6E8, {{addr::ConstructArray, 0x83C2AA60u}}},
      {"a timer", addr::TimerInit_83E38128, {{0x823F2170u, 0x83E38640u}}},
      {"the last timer", addr::TimerInit_84BD21F8, {{0x823F2170u, 0x84BD2718u}}},
      {"the critical section", addr::ObjectInit_83B71ED0,
       {{addr::RtlInitializeCriticalSection, 0x83B71F54u}, {addr::atexit, 0x83A1BDE0u}}},
      {"an object whose exit routine another list builds", addr::ObjectInit_83E5E744,
       {{addr::RenderResource_Construct, 0x83E5EC64u}, {addr::atexit, 0x83A1BC20u}}},
      {"the fill of the 2,048-word table", addr::FillInit_83A38E3C,
       {{addr::Console_memset, 0x83A38EB4u}, {addr::atexit, 0x83A1BC40u}}},
      {"a pair record", addr::ObjectInit_84843D98, {{addr::ScriptValue_SetPair, 0x848442B8u}, {addr::atexit, 0x83A1BDB8u}}},
      {"the engine heaps", addr::RecordsInit_847FCB08,
       {{addr::EngineHeap_ClearUnlessInit, 0x847FD028u}, {addr::EngineHeap_ClearUnlessInit, 0x847FD3BCu}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    run_b(c.routine);
    EXPECT_EQ(CallsMade(), c.calls);
  }
  // Element constructors and a second argument are that image's own.
  const std::pair<uint32_t, uint32_t> arrays[] = {{addr::ArrayInit_83BE5C00, 0x83782018u},
                                                  {addr::ArrayInit_83C2A6E8, 0x823D4DB0u},
                                                  {addr::ArrayInit_83C2E6F8, 0x823D6560u}};
  for (const auto& [routine, constructor] : arrays) {
    run_b(routine);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].r6(), constructor);
  }
  run_b(addr::ObjectInit_84843D98);
  // The second argument moves along with its object and stays 16 bytes past it: 0x848442B8 + 0x10.
  EXPECT_EQ(Calls()[0].r4(), 0x848442C8u);
  // The image B list starts at 0x8481B124, so its head pointer is again the word 4 bytes on.
  PutU32(0x8481B128u, 0x40002000u);
  run_b(addr::ObjectExit_8481AC04);
  EXPECT_EQ(CallsMade(), (Made{{addr::GuestList_Clear, 0x8481B124u}, {addr::Mem_DeleteObject, 0x40002000u}}));
  EXPECT_EQ(U32(0x8481B128u), 0u);

  // Routines that store values: what they read and where they write are that image's.
  PutU32(0x82059EB4u, 0x00000001u);  // image B's float zero, marked
  PutU32(0x82000AA0u, 0xEEEEEEEEu);  // what image B keeps at image A's place
  PutU32(0x82000A30u, 0x3F800000u);
  for (uint32_t i = 0; i < 16; ++i) PutU8(0x8200DB70u + i, uint8_t(0x40 + i));
  for (uint32_t i = 0; i < 16; ++i) PutU32(0x83B3CFD4u + 4 * i, 0x2000u + i);
  PutU32(0x82000A20u, 0x3DCCCCCDu);
  // One snapshot covers all six routines below, so their stores are checked together at the end.
  const auto before = Snapshot();
  for (const uint32_t routine : {addr::VtableExit_83B71ED0, addr::FloatVectorInit_84833C70, addr::ObjectInit_83A4EB40,
                                 addr::CopiedWordsInit_83BE9A8C, addr::EngineSettings_InitDefaults,
                                 addr::WorkerScratchHeaders_Init}) {
    run_b(routine);
  }
  EXPECT_EQ(U32(0x83B71F50u), 0x8214D610u);
  // The two middle elements come from the marked zero, the outer two from the constant at
  // 0x82000A30, which is read at the same place in both images.
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(0x84834190u + 4 * i), (i == 1 || i == 2) ? 1u : 0x3F800000u) << i;
  EXPECT_EQ(Bytes(0x83A4EBC0u, 16), Bytes(0x8200DB70u, 16));
  // Every second source word is taken, as in image A, but from the table at 0x83B3CFD4.
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(U32(0x83BE9B0Cu + 4 * i), 0x2000u + 2 * i) << i;
  EXPECT_EQ(U8(0x8480C1B6u), 1u);
  EXPECT_EQ(U32(0x8480C1F0u + 0x28), 1280u);
  EXPECT_EQ(U32(0x8480C1F0u + 0x30), 0x3DCCCCCDu);  // this constant keeps its place
  EXPECT_EQ(U32(0x83E600D8u + 4), 0x83E600E0u);
  // Lists every place the six routines may store to in image B, so a store left at an image A
  // address would be reported. The header range spans all five headers together with their
  // buffers.
  const auto changes = before.ChangesOutside({{0x83B71F50u, 4},
                                              {0x84834190u, 16},
                                              {0x83A4EBC0u, 16},
                                              {0x83A4EC20u, 16},
                                              {0x83A4EC80u, 16},
                                              {0x83BE9B0Cu, 32},
                                              {0x8480C1B6u, 1},
                                              {0x8480C1F0u, 96},
                                              {0x83E600D8u, 5 * 0x80008u},
                                              {kStackTop - 0x1000u, 0x1000u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

}  // namespace
