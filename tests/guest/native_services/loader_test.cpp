// The fighter asset loader: the request a player's set-up posts, the thread serving both sides and the stage,
// the fighter tables, the preload of the next fighters, a failed read and a cancelled match.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "guest/native_services/routines.h"
#include "runtime/vela/ppc/context.h"
#include "tests/support/guest_fixture.h"

namespace loader_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::StubCall;
using pugil::testing::Targets;

// The request and done flags are single bytes, one per side, packed next to the stage and thread
// flags, so a wider write would spill into a neighbour. The served art ids are words, side 1 four
// bytes after side 0.
constexpr uint32_t kExitByte = 0x83C1A290u, kServedArtId = 0x83C1A294u, kRequests = 0x83C1A29Cu;
constexpr uint32_t kStageRequest = 0x83C1A2DFu, kRequestByte = 0x83C1A2E0u, kStageDone = 0x83C1A2E2u;
constexpr uint32_t kThreadRunning = 0x83C1A2E3u, kDoneByte = 0x83C1A2E4u;
// These three are indexed by art id: the loaded marks are bytes, the groups and files are words.
// Art 5 thus has its file word at kArtFile + 20.
constexpr uint32_t kArtLoaded = 0x83BE5AC8u, kArtGroup = 0x83BE5AF0u, kArtFile = 0x83BE5A30u;
constexpr uint32_t kExtrasSwitch = 0x83A2126Cu, kExtrasGate = 0x83BE58E3u;
constexpr uint32_t kLoadingAllowed = 0x83E37F59u, kCurrentDataId = 0x83BE9538u, kRuleSet = 0x83A3876Du;
// Side 1 has its own pointer block 0x200 bytes after that of side 0.
constexpr uint32_t kPointerBlock = 0x83BE8740u, kPointerLists = 0x83A29AF0u;
constexpr uint32_t kRelocateTo = 0x83E09D38u, kRelocateFrom = 0x83E09D34u;
constexpr uint32_t kPreloadP = 0x83A21374u, kPreloadQ = 0x83A21378u, kLastSide = 0x83BE5AECu;
constexpr uint32_t kWorkRamWord = 0x83E09CC0u, kWorkRam = 0x40000000u;
constexpr uint32_t kArtVoicesMade = 0x83C2A6CCu, kBusyList = 0x83E38260u;
constexpr uint32_t kArcA6 = 0x83CD52D8u, kPlayer = 0x40000700u;
constexpr uint32_t kSideItemIds[] = {0x83A36E38u, 0x83A36EC8u, 0x83A36FA0u, 0x83A36FE8u};
// Each address holds the buffer pointer of side 0, with that of side 1 in the next word.
constexpr uint32_t kSideBufferWords[] = {0x83E09EC0u, 0x83E09EA4u, 0x83E09EACu, 0x83E09EB4u};
constexpr uint32_t kSecondTablePtr = 0x83B3D744u, kThirdTablePtr = 0x83B3D740u;
constexpr uint32_t kPresentationPtrs[] = {0x83B3D2E0u, 0x83B3D2E4u, 0x83B3D2E8u, 0x83B3D2ECu};
constexpr uint32_t kAnimationTable = 0x83BEDDC0u, kPresentationLists = 0x83A370F8u;
constexpr uint32_t kSetALists[] = {0x83A37250u, 0x83A37298u}, kSetBLists[] = {0x83A37140u, 0x83A371C8u};
constexpr uint32_t kArtFileOf2 = 0x82008304u, kExtraOf2 = 0x820082DCu;
constexpr uint32_t kArtFileOf5 = 0x820081F8u, kExtra1Of5 = 0x820081D0u, kExtra2Of5 = 0x8200819Cu;
constexpr uint32_t kSecondResultOf5 = 0x83BE5AE2u;
constexpr uint32_t kGroup = 0x45000000u;
// Stage phase.
constexpr uint32_t kStageLoaded = 0x83BE5B34u, kLastStage = 0x83A21308u, kCurrentStageDataId = 0x83BE953Cu;
constexpr uint32_t kBankIndexTables[] = {0x83A37078u, 0x83A370B8u}, kBankNames = 0x83A34FD0u;
constexpr uint32_t kBankPath = 0x83C1A2E8u, kBankRecords = 0x83C2A6E8u, kSoundRequest = 0x83C2A6E4u;
constexpr uint32_t kBankFormatChoice = 0x83A38784u, kStageDataOff = 0x83A2127Fu;

// Flag bytes are read and written atomically here because one test runs the loader on a second
// host thread while it polls them.
uint8_t Acquire(uint8_t* base, uint32_t at) {
  return std::atomic_ref<uint8_t>(*vela::GuestPtr(base, at)).load(std::memory_order_acquire);
}
void Release(uint8_t* base, uint32_t at, uint8_t v) {
  std::atomic_ref<uint8_t>(*vela::GuestPtr(base, at)).store(v, std::memory_order_release);
}

class LoaderTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::native_services);
    for (const uint32_t callee :
         {addr::FighterArt_ReleaseUnused, addr::ResourceGroup_SetCurrent, addr::FighterPoseList_Load,
          addr::Sound_CreateVoicesForMask, addr::Sound_DropVoicesForMask, addr::SoundBank_LoadFile,
          addr::NativeObj_Dispatch2048Thunk, addr::MemTracker_SetCategory, addr::MemSections_Leave,
          addr::FormatString, addr::Thread_Start, addr::Thread_BindToHardwareThread}) {
      Stub(callee);
    }
    Stub(addr::ResourceGroup_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kGroup; });
    // The result is looked up at the time of the call, so a test can still change file_result_ or
    // extra_result_ after SetUp.
    Stub(addr::LoadGameFile, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = file_result_; });
    Stub(addr::ArtList_Load, [this](vela::PPCContext& c, uint8_t* m) {
      c.r3.u64 = extra_result_;
      if (extra_result_ == 0) Release(m, kLoadingAllowed, 0);  // the disc-error path ends the loading
    });
    Stub(addr::StageLayers_Load, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
    PutU32(kWorkRamWord, kWorkRam);
    PutU8(kLoadingAllowed, 1);
    for (uint32_t i = 0; i < 4; ++i) PutU32(kSideBufferWords[i], 0x40300000u + 0x1000u * i);
    for (uint32_t i = 0; i < 4; ++i) PutU32(kSideBufferWords[i] + 4, 0x40380000u + 0x1000u * i);
    PutU32(kSecondTablePtr, 0x40400000u);
    PutU32(kThirdTablePtr, 0x40410000u);
    for (uint32_t i = 0; i < 4; ++i) PutU32(kPresentationPtrs[i], 0x40420000u + 0x1000u * i);
    // Pointers of side 1 are moved by the difference of these two words, here 0x00700000 -
    // 0x00600000 = 0x00100000.
    PutU32(kRelocateTo, 0x00700000u);
    PutU32(kRelocateFrom, 0x00600000u);
  }

  // A fighter's pointer list and data item ids, for selector `sel`.
  void LayOutFighter(uint32_t sel) {
    // A list takes 32 words, 0x80 bytes, so lists 0x100 apart do not overlap.
    const uint32_t list = 0x40100000u + 0x100u * sel;
    PutU32(kPointerLists + 4 * sel, list);
    // Each word tells its fighter and its place: word 3 of fighter 5 is 0x50000503.
    for (uint32_t i = 0; i < 32; ++i) PutU32(list + 4 * i, 0x50000000u + 0x100u * sel + i);
    // The item ids tell them too: fighter 5 gets 105, 205, 305 and 405, one in each table.
    for (uint32_t k = 0; k < 4; ++k) PutU16(kSideItemIds[k] + 2 * sel, uint16_t(100 * (k + 1) + sel));
  }
  void PostRequest(uint32_t side, int16_t sel, int16_t sel2, int16_t art, int16_t data) {
    const uint32_t r = kRequests + 24 * side;
    PutU16(r + 2, uint16_t(sel));
    PutU16(r + 4, uint16_t(sel2));
    PutU16(r + 6, uint16_t(art));
    PutU16(r + 8, uint16_t(data));
    // The request byte is raised after the fields are filled in, so a loader that polls it cannot
    // pick up a half-written record.
    PutU8(kRequestByte + side, 1);
  }
  // Posts everything the thread needs to run to its end: both sides, the stage, and preload ids
  // equal to the fighters, so that no further fighter is waited for. Leaving out a part keeps the
  // thread polling.
  void PostMatch(uint32_t p, uint32_t q) {
    LayOutFighter(p);
    LayOutFighter(q);
    PostRequest(0, int16_t(p), int16_t(p), int16_t(p), int16_t(p));
    PostRequest(1, int16_t(q), int16_t(q), int16_t(q), int16_t(q));
    PutU8(kStageRequest, 1);
    // The stage number, which the thread passes on to the stage phase.
    PutU16(kWorkRam + 0x480, 6);
    PutU32(kPreloadP, p);
    PutU32(kPreloadQ, q);
    // 0xFFFF matches no posted data id, so the data items of both sides have to be decoded.
    PutU16(kCurrentDataId, 0xFFFF);
    PutU16(kCurrentDataId + 2, 0xFFFF);
  }
  // Runs the thread routine on the test's own host thread, so it returns only when the loader ends
  // by itself. Use it with a full match, a set exit byte or a read that fails; otherwise the test
  // hangs.
  void RunThread() {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    CallWith(addr::AssetLoader_ThreadMain, {0});
  }
  // The first argument of each call to the target, in call order.
  std::vector<uint32_t> ArgsOf(uint32_t target) const {
    std::vector<uint32_t> out;
    for (const StubCall& c : CallsTo(target)) out.push_back(c.r3());
    return out;
  }

  uint32_t file_result_ = 0x46000000u;
  uint32_t extra_result_ = 1;
};

// The request of the current player object, by its version and extra-fighter bytes.
struct RequestCase {
  // The bytes from fighter to side go into the player object; sel to data are the values expected
  // in the request record.
  const char* name;
  int8_t fighter;
  uint8_t alt, extra, rule, side;
  int16_t sel, sel2, art, data;
};

class RunSetupTest : public LoaderTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(RunSetupTest, PostsTheRequestOfThePlayersSide) {
  const RequestCase& c = GetParam();
  // The routine is called without arguments and finds the player object through this pointer.
  PutU32(kArcA6, kPlayer);
  PutU8(kPlayer + 0x39D, uint8_t(c.fighter));
  PutU8(kPlayer + 0x3B6, c.alt);
  PutU8(kPlayer + 0x3C1, c.extra);
  PutU8(kPlayer + 0x382, c.rule);
  PutU8(kPlayer + 0x381, c.side);
  ctx().r1.u64 = kStackTop;
  const auto before = Snapshot();
  CallGuest(addr::FighterArt_RunSetup);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::FighterArt_ReleaseUnused});
  EXPECT_EQ(Calls()[0].r3(), 0u);
  const uint32_t r = kRequests + 24u * c.side;
  EXPECT_EQ(int16_t(U16(r + 2)), c.sel);
  EXPECT_EQ(int16_t(U16(r + 4)), c.sel2);
  EXPECT_EQ(int16_t(U16(r + 6)), c.art);
  EXPECT_EQ(int16_t(U16(r + 8)), c.data);
  EXPECT_EQ(U8(kRequestByte + c.side), 1);
  // The request of the other side must stay unposted, or the loader would serve a record nobody
  // filled in.
  EXPECT_EQ(U8(kRequestByte + (1 - c.side)), 0);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}, {r, 24}, {kRequestByte + c.side, 1}}).empty());
}

// The alternative version of fighter 4 changes both selectors and the data id to 21 but keeps art
// 4. The extra fighter uses 16 throughout under rule byte 1. Under rule byte 0 with the
// alternative byte set, the selectors part into 33 and 35 while art and data stay 16.
INSTANTIATE_TEST_SUITE_P(
    Requests, RunSetupTest,
    ::testing::Values(RequestCase{"plain", 4, 0, 0, 0, 0, 4, 4, 4, 4},
                      RequestCase{"alternative", 4, 1, 0, 0, 1, 21, 21, 4, 21},
                      RequestCase{"extra_under_rule", 3, 0, 1, 1, 0, 16, 16, 16, 16},
                      RequestCase{"extra", 3, 1, 1, 0, 1, 33, 35, 16, 16}),
    [](const ::testing::TestParamInfo<RequestCase>& i) { return std::string(i.param.name); });

TEST_F(LoaderTest, StartRunsTheThreadOnce) {
  PutU8(kExitByte, 1);
  ctx().r1.u64 = kStackTop;
  CallGuest(addr::AssetLoader_Start);
  const auto starts = CallsTo(addr::Thread_Start);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].r4(), addr::AssetLoader_ThreadMain);
  EXPECT_EQ(starts[0].r5(), 0u);
  // Start has to clear a leftover exit byte, since a thread that finds it set ends at once.
  EXPECT_EQ(U8(kExitByte), 0);
  // Thread_Start is a stub and no thread runs, so it is Start itself that marks the thread as
  // running.
  EXPECT_EQ(U8(kThreadRunning), 1);
  ClearCalls();
  PutU8(kExitByte, 1);
  CallGuest(addr::AssetLoader_Start);
  EXPECT_TRUE(Calls().empty());
  // With the running mark set, Start returns before it touches the exit byte, so an end already
  // asked for is not undone.
  EXPECT_EQ(U8(kExitByte), 1);
}

TEST_F(LoaderTest, ThreadLoadsBothFightersAndTheStageThenEnds) {
  PostMatch(2, 5);
  PutU8(kThreadRunning, 1);
  RunThread();
  EXPECT_EQ(Calls().front().target, addr::Thread_BindToHardwareThread);
  EXPECT_EQ(Calls().front().r3(), 0xFFFFFFFEu);
  EXPECT_EQ(Calls().front().r4(), 2u);
  EXPECT_EQ(U8(kExitByte), 1);
  EXPECT_EQ(U8(kThreadRunning), 0);
  EXPECT_EQ(U8(kDoneByte), 1);
  EXPECT_EQ(U8(kDoneByte + 1), 1);
  EXPECT_EQ(U8(kStageDone), 1);
  EXPECT_EQ(U8(kArtLoaded + 2), 1);
  EXPECT_EQ(U8(kArtLoaded + 5), 1);
  EXPECT_EQ(U32(kServedArtId), 2u);
  EXPECT_EQ(U32(kServedArtId + 4), 5u);
  // Side 1 was served last.
  EXPECT_EQ(U32(kLastSide), 1u);
  EXPECT_EQ(U8(kArtVoicesMade + 2), 1);
  EXPECT_EQ(U8(kArtVoicesMade + 5), 1);
  EXPECT_EQ(U32(kArtGroup + 8), kGroup);
  EXPECT_EQ(U32(kArtFile + 20), file_result_);
  // The game files are read in side order, fighter 2 of side 0 before fighter 5 of side 1.
  EXPECT_EQ(ArgsOf(addr::LoadGameFile), (std::vector<uint32_t>{kArtFileOf2, kArtFileOf5}));
  // Fighter 2 has one extra list and fighter 5 has two, all of them loaded through the same
  // routine.
  EXPECT_EQ(ArgsOf(addr::ArtList_Load), (std::vector<uint32_t>{kExtraOf2, kExtra1Of5, kExtra2Of5}));
  EXPECT_EQ(ArgsOf(addr::FighterPoseList_Load), (std::vector<uint32_t>{2, 5}));
  EXPECT_EQ(U8(kSecondResultOf5), 1);
  // Four data items per side, into the side's buffers, and the data ids taken.
  const auto items = CallsTo(addr::NativeObj_Dispatch2048Thunk);
  ASSERT_EQ(items.size(), 8u);
  for (uint32_t k = 0; k < 4; ++k) {
    // Fighter 2 asks for items 102, 202, 302 and 402, and item k goes to the k-th buffer of side
    // 0.
    EXPECT_EQ(items[k].r3(), 100 * (k + 1) + 2);
    EXPECT_EQ(items[k].r4(), 0x40300000u + 0x1000u * k);
    EXPECT_EQ(items[k].r5(), 1u);
    EXPECT_EQ(items[4 + k].r3(), 100 * (k + 1) + 5);
    EXPECT_EQ(items[4 + k].r4(), 0x40380000u + 0x1000u * k);
  }
  EXPECT_EQ(U16(kCurrentDataId), 2);
  EXPECT_EQ(U16(kCurrentDataId + 2), 5);
  // Pointer blocks: side 0 as listed, side 1 relocated.
  EXPECT_EQ(U32(kPointerBlock + 4 * 31), 0x50000000u + 0x200u + 31);
  // 0x50000500 + 0x00100000 = 0x50100500, whereas the words of side 0 are stored unchanged.
  EXPECT_EQ(U32(kPointerBlock + 0x200), 0x50000500u + 0x00100000u);
  // Busy ids 3 and 4 around the sides, 5 and 6 in the stage phase.
  EXPECT_EQ(ArgsOf(addr::MemTracker_SetCategory).size(), 4u);
  const auto busy = CallsTo(addr::MemTracker_SetCategory);
  EXPECT_EQ(busy[0].r3(), kBusyList);
  EXPECT_EQ(busy[0].r4(), 3u);
  EXPECT_EQ(busy[1].r4(), 4u);
  EXPECT_EQ(busy[2].r4(), 5u);
  EXPECT_EQ(busy[3].r4(), 6u);
  EXPECT_EQ(CallsTo(addr::StageLayers_Load).size(), 1u);
  EXPECT_EQ(CallsTo(addr::StageLayers_Load)[0].r3(), 6u);
}

TEST_F(LoaderTest, SameDataIdDecodesNothingAndLoadedArtIsKept) {
  PostMatch(2, 5);
  // The posted data ids are already current, which is what skips the decoding. The loaded marks
  // separately skip the file reads, so both have to be set for a run without any loading.
  PutU16(kCurrentDataId, 2);
  PutU16(kCurrentDataId + 2, 5);
  PutU8(kArtLoaded + 2, 1);
  PutU8(kArtLoaded + 5, 1);
  RunThread();
  EXPECT_TRUE(CallsTo(addr::NativeObj_Dispatch2048Thunk).empty());
  EXPECT_TRUE(CallsTo(addr::LoadGameFile).empty());
  EXPECT_TRUE(CallsTo(addr::ResourceGroup_Create).empty());
  EXPECT_EQ(U8(kExitByte), 1);
}

TEST_F(LoaderTest, GatedExtrasMarkTheArtLoadedWithoutReadingThem) {
  PostMatch(2, 5);
  // The gate turns extras off except for fighters whose switch byte is set. Fighter 2 has none,
  // but its art must still be marked loaded, because the thread does not end before the preload
  // ids count as loaded.
  PutU8(kExtrasGate, 1);
  PutU8(kExtrasSwitch + 5, 1);  // fighter 5 keeps its extras
  RunThread();
  EXPECT_EQ(ArgsOf(addr::ArtList_Load), (std::vector<uint32_t>{kExtra1Of5, kExtra2Of5}));
  EXPECT_EQ(U8(kArtLoaded + 2), 1);
}

TEST_F(LoaderTest, SideOneStopsItsPointerBlockAtTheFirstZero) {
  PostMatch(2, 5);
  const uint32_t list = 0x40100000u + 0x100u * 5;
  PutU32(list + 4 * 3, 0);
  // The old contents are made non-zero, so the zeros expected from word 3 on must have been
  // written by the loader.
  for (uint32_t i = 0; i < 32; ++i) PutU32(kPointerBlock + 0x200 + 4 * i, 0xDEADBEEFu);
  const uint32_t list0 = 0x40100000u + 0x100u * 2;
  PutU32(list0 + 4 * 3, 0);
  RunThread();
  // Word 2 is the last before the zero: 0x50000502 moved by 0x00100000.
  EXPECT_EQ(U32(kPointerBlock + 0x200 + 8), 0x50000502u + 0x00100000u);
  for (uint32_t i = 3; i < 32; ++i) EXPECT_EQ(U32(kPointerBlock + 0x200 + 4 * i), 0u) << i;
  EXPECT_EQ(U32(kPointerBlock + 12), 0u);
  EXPECT_EQ(U32(kPointerBlock + 16), 0x50000204u);  // side 0 copies past its zeros
}

TEST_F(LoaderTest, ThreadPreloadsTheNextFighterBeforeItEnds) {
  PostMatch(2, 5);
  // The match posts fighter 5 for side 1 but the preload asks for 7. Art 7 is not loaded after the
  // first round, so the thread must go on serving.
  PutU32(kPreloadQ, 7);
  LayOutFighter(7);
  // When side 1 is served again, the arcade program has posted the next fighter in its record.
  int side_one_serves = 0;
  // This replaces the plain stub from SetUp. The call with 5 comes while side 1 is being served,
  // and the record is changed on the first such call alone. The request byte is not raised again,
  // so the loader has to pick up the new ids by itself.
  Stub(addr::Sound_CreateVoicesForMask, [&](vela::PPCContext& c, uint8_t* m) {
    if (c.r3.u32 == 5 && ++side_one_serves == 1) {
      for (const uint32_t field : {2u, 4u, 6u, 8u}) vela::Store16(m, kRequests + 24 + field, 7);
    }
  });
  RunThread();
  EXPECT_EQ(U8(kArtLoaded + 7), 1);
  EXPECT_EQ(U32(kServedArtId + 4), 7u);
  EXPECT_EQ(ArgsOf(addr::FighterPoseList_Load), (std::vector<uint32_t>{2, 5, 7}));
  // Serving side 1 a second time does not load the stage again.
  EXPECT_EQ(CallsTo(addr::StageLayers_Load).size(), 1u);
  EXPECT_EQ(U8(kExitByte), 1);
  EXPECT_EQ(U8(kThreadRunning), 0);
}

TEST_F(LoaderTest, ExtraFighterPreloadCountsAsLoaded) {
  PostMatch(2, 5);
  PutU32(kPreloadP, 9);  // player 1 plays the extra fighter under rule byte 0
  // This is the extra-fighter byte, 0x3C1, of the player object at 0x40000700.
  PutU8(kWorkRam + 0xAC1, 1);
  // With that byte set, preload id 9 is looked up as art 16. Art 9 is never loaded, so RunThread
  // returns only if the mark of art 16 is the one tested.
  PutU8(kArtLoaded + 16, 1);
  RunThread();
  EXPECT_EQ(U8(kExitByte), 1);
}

TEST_F(LoaderTest, FailedReadEndsTheThreadAndLeavesTheArtUnloaded) {
  PostMatch(2, 5);
  file_result_ = 0;
  // A zero from the extras stub also clears the loading-allowed byte, and that is what lets the
  // thread leave instead of waiting for more.
  extra_result_ = 0;
  PutU8(kThreadRunning, 1);
  RunThread();
  EXPECT_EQ(U8(kThreadRunning), 0);
  // The exit byte is set by a completed load only; after a failure it stays 0 while the running
  // mark is cleared all the same.
  EXPECT_EQ(U8(kExitByte), 0);
  EXPECT_EQ(U8(kArtLoaded + 2), 0);  // loaded again at the next request
  EXPECT_EQ(U8(kDoneByte + 1), 0);
  EXPECT_TRUE(CallsTo(addr::StageLayers_Load).empty());
  // Side 1 is not started once the read for side 0 has failed.
  EXPECT_EQ(ArgsOf(addr::LoadGameFile), std::vector<uint32_t>{kArtFileOf2});
}

TEST_F(LoaderTest, AnArtIdOutsideTheSetSkipsTheArt) {
  PostMatch(2, 5);
  PutU16(kRequests + 6, uint16_t(-1));
  // Art 2 is not loaded in this run, so a preload id of 2 would keep the thread waiting. 5 is
  // loaded for side 1 and lets it end.
  PutU32(kPreloadP, 5);
  RunThread();
  EXPECT_EQ(ArgsOf(addr::FighterPoseList_Load), std::vector<uint32_t>{5});
  // The halfword -1 is sign-extended into the served word.
  EXPECT_EQ(U32(kServedArtId), 0xFFFFFFFFu);
  EXPECT_EQ(U8(kExitByte), 1);
}

TEST_F(LoaderTest, ExitByteSetBeforeTheStartEndsAtOnce) {
  PostMatch(2, 5);
  PutU8(kExitByte, 1);
  PutU8(kThreadRunning, 1);
  RunThread();
  // The thread binds itself before it looks at the exit byte, then serves none of the posted
  // requests.
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::Thread_BindToHardwareThread});
  EXPECT_EQ(U8(kThreadRunning), 0);
}

// A match cancelled while the loader waits for a request: the thread on a second guest context leaves at its
// next poll and joins.
TEST_F(LoaderTest, CancelledMatchEndsTheWaitingThread) {
  PutU8(kThreadRunning, 1);
  // Side 1 and the stage are left unposted, so the loader serves side 0 and then has to wait.
  PostRequest(0, 2, 2, 2, 2);
  LayOutFighter(2);
  PutU16(kCurrentDataId, 0xFFFF);
  std::atomic<bool> finished{false};
  uint8_t* const memory = base();
  std::thread loader([memory, &finished] {
    vela::PPCContext c{};
    // The second context needs its own part of the guest stack, 0x80000 bytes below the top, so
    // that the two do not overwrite each other's frames.
    c.r1.u64 = GuestTest::kStackTop - 0x80000u;
    c.r3.u64 = 0;
    vela::Call(c, memory, addr::AssetLoader_ThreadMain, GuestTest::kTestReturn);
    finished.store(true);
  });
  while (Acquire(memory, kDoneByte) == 0) std::this_thread::yield();  // side 0 is served
  // Side 0 is done but side 1 was never posted, so the thread must still be polling.
  EXPECT_FALSE(finished.load());
  Release(memory, kLoadingAllowed, 0);
  // The join comes back only if the wait loop looks at the loading-allowed byte as well as at the
  // request bytes.
  loader.join();
  EXPECT_TRUE(finished.load());
  EXPECT_EQ(U8(kThreadRunning), 0);
  EXPECT_EQ(U8(kArtLoaded + 2), 1);
  EXPECT_EQ(U8(kDoneByte + 1), 0);
  EXPECT_EQ(U8(kStageDone), 0);
}

// The fighter tables of a request, from either table set.
TEST_F(LoaderTest, FighterTablesComeFromTheRuleSetsLists) {
  // Rule byte 1 selects the A lists and 0 the B lists. The first pointer leads to a different word
  // in each pass, so a value left from the pass before cannot satisfy the check.
  for (const bool set_a : {false, true}) {
    SCOPED_TRACE(set_a);
    PutU8(kRuleSet, set_a ? 1 : 0);
    const uint32_t* lists = set_a ? kSetALists : kSetBLists;
    const uint32_t request = 0x40500000u, p1 = 0x40510000u, p2 = 0x40520000u, p3 = 0x40530000u, p4 = 0x40540000u;
    // The three ids differ so that each table shows which one indexes it: 3 gives offset 12, 5
    // gives 20 and 7 gives 28.
    PutU16(request + 2, 3);
    PutU16(request + 4, 5);
    PutU16(request + 6, 7);
    PutU32(lists[0] + 12, p1);
    PutU32(lists[1] + 20, p2);
    PutU32(lists[1] + 28, p3);
    PutU32(kPresentationLists + 28, p4);
    PutWords(p1, {set_a ? 0xA1u : 0xB1u});
    PutWords(p2, {0x2222u});
    // The third table takes the second word behind its pointer, the second table the first word,
    // although both pointers come from the same list.
    PutWords(p3, {0, 0x3333u});
    // These four words are dealt out one to each presentation table, all at entry 7.
    PutWords(p4, {0x41u, 0x42u, 0x43u, 0x44u});
    const auto before = Snapshot();
    ctx().r1.u64 = kStackTop;
    CallWith(addr::AssetLoader_ApplyFighterTables, {request});
    EXPECT_EQ(U32(kAnimationTable + 12), set_a ? 0xA1u : 0xB1u);
    EXPECT_EQ(U32(0x40400000u + 20), 0x2222u);
    EXPECT_EQ(U32(0x40410000u + 28), 0x3333u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(U32(0x40420000u + 0x1000u * i + 28), 0x41u + i);
    EXPECT_TRUE(before
                    .ChangesOutside({{kAnimationTable + 12, 4}, {0x40400000u + 20, 4}, {0x40410000u + 28, 4},
                                     {0x40420000u + 28, 4}, {0x40421000u + 28, 4}, {0x40422000u + 28, 4},
                                     {0x40423000u + 28, 4}})
                    .empty());
  }
}

// The stage phase.
class LoadStageTest : public LoaderTest {
 protected:
  // Each stage names two sound banks by index, here 2 and 4, and the name pointers are looked up
  // by those indexes, at offsets 8 and 16.
  void LayOutStage(uint32_t stage) {
    PutU32(kBankIndexTables[0] + 4 * stage, 2);
    PutU32(kBankIndexTables[1] + 4 * stage, 4);
    PutU32(kBankNames + 8, 0x82001000u);
    PutU32(kBankNames + 16, 0x82001010u);
  }
  void Load(uint32_t stage) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    CallWith(addr::AssetLoader_LoadStage, {stage});
  }
};

TEST_F(LoadStageTest, LoadsTheArtOnceAndTheBanksEveryTime) {
  LayOutStage(6);
  // A non-zero sound request makes the stage phase drop voices first. The second load below clears
  // it and the drop call disappears.
  PutU32(kSoundRequest, 0xFFFFu);
  Load(6);
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::MemTracker_SetCategory, addr::Sound_DropVoicesForMask,
                                   addr::Sound_CreateVoicesForMask, addr::StageLayers_Load, addr::MemSections_Leave,
                                   addr::MemTracker_SetCategory, addr::FormatString, addr::SoundBank_LoadFile,
                                   addr::FormatString, addr::SoundBank_LoadFile, addr::MemSections_Leave}));
  EXPECT_EQ(Calls()[1].r3(), 0x21Fu);
  // The stage number is combined with fixed bits: 6 | 0x280 = 0x286.
  EXPECT_EQ(Calls()[2].r3(), 6u | 0x280u);
  EXPECT_EQ(Calls()[3].r3(), 6u);
  EXPECT_EQ(Calls()[3].r4(), 0u);
  EXPECT_EQ(Calls()[6].r3(), kBankPath);
  EXPECT_EQ(Calls()[6].r4(), 0x82007634u);
  EXPECT_EQ(Calls()[6].r5(), 0x82001000u);
  // Bank records are 28 bytes each, so bank 2 starts at offset 56 and bank 4 at offset 112.
  EXPECT_EQ(Calls()[7].r3(), kBankRecords + 56);
  EXPECT_EQ(Calls()[7].r4(), kBankPath);
  EXPECT_EQ(Calls()[7].r5(), 2u);
  EXPECT_EQ(Calls()[7].r6(), 0x82001000u);
  EXPECT_EQ(Calls()[9].r3(), kBankRecords + 112);
  // This mark makes the second load skip the stage art, while the voices and both banks are set up
  // again.
  EXPECT_EQ(U8(kStageLoaded + 6), 1);
  EXPECT_EQ(U32(kLastStage), 6u);
  EXPECT_EQ(U32(0x83A3877Cu), 2u);
  EXPECT_EQ(U32(0x83A38780u), 4u);

  PutU32(kSoundRequest, 0);
  // The choice byte selects the other format string for the bank path.
  PutU8(kBankFormatChoice, 1);
  Load(6);
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::MemTracker_SetCategory, addr::Sound_CreateVoicesForMask,
                                   addr::MemTracker_SetCategory, addr::FormatString, addr::SoundBank_LoadFile,
                                   addr::FormatString, addr::SoundBank_LoadFile, addr::MemSections_Leave}));
  EXPECT_EQ(Calls()[3].r4(), 0x82007644u);
}

TEST_F(LoadStageTest, DataStagesDecodeTheirItemsOnlyWhenTheStageChanged) {
  LayOutStage(8);
  // The art counts as loaded, so the run below shows that stage data is decoded independently of
  // the stage art.
  PutU8(kStageLoaded + 8, 1);
  // The pointer tables hold words, so stage 8 is at offset 32; the item id tables further down
  // hold halfwords, which puts it at 16.
  PutU32(0x83A29B78u + 32, 0x40600000u);
  PutWords(0x40600000u, {1, 2, 3, 4});
  PutU32(0x83A29BD0u + 32, 0x40610000u);
  PutWords(0x40610000u, {5, 6, 7, 8});
  PutU32(0x83A29D68u + 32, 0x40620000u);
  PutWords(0x40620000u, {9, 10, 11, 12});
  PutU32(0x83A29F00u + 32, 0x40630000u);
  PutWords(0x40630000u, {13, 14, 15});
  PutU32(0x83E09F14u, 0x40700000u);
  PutU32(0x83E09F18u, 0x40710000u);
  PutU32(0x83E09F20u, 0x40720000u);
  PutU32(0x83E09F28u, 0x40730000u);
  const uint32_t tables[] = {0x83A3702Cu, 0x83A36C10u, 0x83A36C58u, 0x83A36CA0u,
                             0x83A36CE8u, 0x83A36D30u, 0x83A36D78u};
  // Items 700 to 706, one from each table, so both the order of the tables and their targets can
  // be checked.
  for (uint32_t i = 0; i < 7; ++i) PutU16(tables[i] + 16, uint16_t(700 + i));
  Load(8);
  const auto items = CallsTo(addr::NativeObj_Dispatch2048Thunk);
  ASSERT_EQ(items.size(), 7u);
  // The first four targets are read from the pointer words set above, the last three are fixed
  // addresses.
  const uint32_t to[] = {0x40700000u, 0x40710000u, 0x40720000u, 0x40730000u, 0x83DE1CB8u, 0x83DD9150u, 0x83DD6950u};
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_EQ(items[i].r3(), 700 + i);
    EXPECT_EQ(items[i].r4(), to[i]);
    EXPECT_EQ(items[i].r5(), 1u);
  }
  EXPECT_EQ(U16(kCurrentStageDataId), 8);
  EXPECT_EQ(U32(0x83BE8CC0u + 12), 4u);
  EXPECT_EQ(U32(0x83BE8700u), 5u);
  EXPECT_EQ(U32(0x83BE8600u + 12), 12u);
  EXPECT_EQ(U32(0x83BE8500u + 4), 14u);
  EXPECT_EQ(U32(0x83BE8500u + 8), 0u);  // two words only
  EXPECT_TRUE(CallsTo(addr::StageLayers_Load).empty());

  // The stage data id is now 8, so a repeated load has nothing to decode.
  Load(8);
  EXPECT_TRUE(CallsTo(addr::NativeObj_Dispatch2048Thunk).empty());
  const auto busy = CallsTo(addr::MemSections_Leave);
  ASSERT_EQ(busy.size(), 2u);
  EXPECT_EQ(busy[1].r4(), 5u);

  PutU8(kStageDataOff, 1);
  // The id is made stale again, so it is the switch byte alone that prevents the decoding.
  PutU16(kCurrentStageDataId, 0);
  // Cleared so that a copy of the pointer words would show: it would put back the 1 from the first
  // list.
  PutU32(0x83BE8CC0u, 0);
  Load(8);
  EXPECT_TRUE(CallsTo(addr::NativeObj_Dispatch2048Thunk).empty());
  EXPECT_EQ(U32(0x83BE8CC0u), 0u);
}

}  // namespace loader_test
