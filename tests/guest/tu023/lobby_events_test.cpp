// The lobby event handler in both images, on synthetic memory: a session's opening (the Title Update keeps the
// local player's own ratings valid, the release clears every slot's), its end, players joining and leaving on
// the larger slot records, match start and end, the routing of request results, the session check, the events
// that only post, raise or call, and the codes whose debug name alone is asked for (in the Title Update).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "guest/core/image.h"
#include "guest/game/match/routines.h"
#include "guest/tu023/lobby/routines.h"
#include "tests/support/case_names.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::ImageScope;
using pugil::testing::StubCall;

// A global's place in image A and in image B.
struct Place {
  uint32_t a, b;
};
constexpr Place kSlotRecords{0x83C23A90u, 0x83C23DC8u}, kRatings{0x83C318C8u, 0x83C31C60u},
    kSlotPlayers{0x83C23548u, 0x83C23608u}, kSessionWord{0x83C24D90u, 0x83C25108u},
    kCapacity{0x83C24D9Cu, 0x83C25114u}, kListed{0x83C24DACu, 0x83C25124u}, kHolder{0x83C24DD0u, 0x83C25148u},
    kPictureValue{0x83C2356Cu, 0x83C2362Cu}, kMatchRunning{0x83C22220u, 0x83C222A0u},
    kWinnerDeclared{0x83C22221u, 0x83C222A1u}, kLeaving{0x83C22222u, 0x83C222A2u},
    kLocalStarts{0x83C22224u, 0x83C222A4u}, kFightStarted{0x83C235CAu, 0x83C2368Au},
    kMatchWord{0x83C31F70u, 0x83C32488u}, kActiveUser{0x83A38770u, 0x83A387E8u},
    kInZone{0x83E37F5Au, 0x83E38472u}, kModeHandler{0x83C1A820u, 0x83C1A8A0u}, kRefA{0x8481A240u, 0x8481A760u},
    kRefB{0x8481A264u, 0x8481A784u}, kReceiveRing{0x83C22110u, 0x83C22190u},
    kReceiveBuffer{0x83C1E110u, 0x83C1E190u}, kSideByte0{0x83C133A8u, 0x83C13428u},
    kSideByte1{0x83C133A9u, 0x83C13429u}, kSessionFlag{0x83C9FFCBu, 0x83CA04E3u},
    kTaskList{0x83C1E0FCu, 0x83C1E17Cu};
// The arcade program's per-side words lie at one place in both images.
constexpr uint32_t kSideWord0 = 0x83A21374u, kSideWord1 = 0x83A21378u;

// A callee's place in each image (the Title Update's own addresses in image B).
struct Callee {
  uint32_t a, b;
};
constexpr Callee kHashName{addr::HashName, 0x82430FE0u}, kPost{addr::CallRegisteredHook, 0x824364B8u},
    kContains{addr::ScreenStack_Contains, 0x8243F270u}, kBroadcast{addr::ScreenStack_Broadcast, 0x82441FF8u},
    kAddrSet{addr::NetAddrRecord_Set, 0x82418380u}, kDynAt{addr::DynArray_At, 0x82454C48u},
    kContext{addr::Console_XUserSetContext, 0x839C3B88u}, kLayerObject{addr::ListTableB_Instance, 0x823BD108u},
    kTakeFlag{addr::ListTableB_TakeChangedFlag, 0x823D9B48u}, kIsValid{addr::LobbyPlayer_IsValid, 0x8241ED20u},
    kGetSlot{addr::LobbyPlayer_GetSlot, 0x8241ECF0u}, kLocalFirst{addr::GameLobby_LocalPlayerIsFirst, 0x823BD4E0u},
    kSendTo{addr::Lobby_SendToPlayer, 0x82424C48u}, kSetError{addr::SetError, 0x823EB5D8u},
    kWord90D8{addr::Lobby_GetWord90D8, 0x8241EC88u}, kNameOfFirst{addr::LobbyPlayerRef_GetNameOfFirst, 0x82454BB8u},
    kTestFlag{addr::Lobby_TestFlagThunk, 0x8241ED10u}, kFindLocal{addr::Lobby_FindLocalPlayerByUser, 0x82423268u},
    kInLobby{addr::GameLobby_InLobby, 0x823C27A8u}, kIndexed{addr::SessionRef_GetIndexed, 0x82452EA0u},
    kSendRemote{addr::Lobby_SendToRemotePlayers, 0x82424B60u}, kStatsRead{addr::StatsRead_StoreResult, 0x823BFCD8u},
    kEntryTable{addr::EntryTable_Instance, 0x823BD0B0u}, kEntryRead{addr::EntryTable_Read, 0x823DBAB0u},
    kPopup{addr::ErrorPopup_Show, 0x823EBDF8u}, kLocalSlot{addr::Lobby_LocalPlayerSlot, 0x824220C0u},
    kAlloc{addr::Mem_Alloc, 0x8242E368u}, kDeferred{addr::DeferredSend_Queue, 0x823BCE28u},
    kPage{addr::LeaderboardPage_Instance, 0x823BD058u}, kAnnounce{addr::ListedSession_AnnounceEntry, 0x823BE3D0u},
    kFillSlot{addr::GameLobby_FillSlotValues, 0x823C0060u},
    kCheckProps{addr::GameLobby_CheckSessionProperties, 0x823C0128u},
    kResultCode{addr::GameLobby_ReportResultCode, 0x823C0538u},
    kCheckPresent{addr::GameLobby_CheckLocalPlayerPresent, 0x823C0A98u},
    kSendAll{addr::SkillRating_SendAll, 0x823C2B60u}, kDeparture{addr::GameLobby_DepartureTask, 0x823C3108u},
    kReport{addr::GameLobby_ReportDeparture, 0x823C4518u}, kRemove{addr::GameLobby_RemovePlayer, 0x823C45E0u},
    kLeave{addr::GameLobby_LeaveSession, 0x823C4950u}, kRuleSet{addr::GameLobby_SetRuleSet, 0x823C8DB0u},
    kNetMatch{addr::OnlineFight_SetUpNetMatch, 0x823CA180u}, kListUpdate{addr::ListTableB_Update, 0x823D9C20u},
    kPageRead{addr::ListTableA_HandleRecord, 0x823DACA8u}, kEntryRecord{addr::EntryTable_HandleRecord, 0x823DBFC8u},
    kFirstPlayer{addr::Lobby_FirstPlayerThunk, 0x824232D8u}, kIsHost{addr::Lobby_LocalUserIsFirstPlayer, 0x82424620u},
    kEventName{addr::LobbyEvent_GetName, 0x8242B4B8u}, kFindAndCall{addr::SessionRef_FindAndCall, 0x82452E78u};
// The memory release has no Title Update place in the lists: this synthetic image B keeps it here.
constexpr Callee kFree{addr::Mem_Free, 0x8242DB10u};

constexpr uint32_t kHashBit = 0x10000000u;
constexpr uint32_t kLobbyScreen = 0x82008664u;
constexpr uint32_t kLayer = 0x52000000u, kEntries = 0x52000100u, kPageObject = 0x52000200u;
constexpr uint32_t kPlayers = 0x50000000u, kInfo = 0x50100000u, kElements = 0x50200000u, kWord = 0x50300000u;
constexpr uint32_t kHeap = 0x40C00000u, kHolderRecord = 0x40900000u;
constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
constexpr uint32_t kStackLow = GuestTest::kStackTop - 0x2000u;

uint32_t Hash(uint32_t name) { return name ^ kHashBit; }

// Popups raised: (code, level).
using Errs = std::vector<std::pair<uint32_t, uint32_t>>;

class LobbyEventsTest : public GuestTest, public ::testing::WithParamInterface<guest::Image> {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    scope_ = std::make_unique<ImageScope>(GetParam());
    if (InB()) {
      InstallTable(guest::routine_lists::tu023_lobby_image_b);
      moved_ = {kFree.a, kFree.a + 4, int32_t(kFree.b - kFree.a)};
      guest::SetCodeRelocations({&moved_, 1});
    } else {
      InstallTable(guest::routine_lists::game_match);
    }
    for (const Callee& c : {kPost, kBroadcast, kAddrSet, kContext, kTakeFlag, kSetError, kStatsRead, kEntryRead,
                            kPopup, kDeferred, kFillSlot, kCheckProps, kResultCode, kCheckPresent, kSendAll,
                            kReport, kRemove, kLeave, kRuleSet, kNetMatch, kPageRead, kEntryRecord, kFree}) {
      Stub(At(c));
    }
    Stub(At(kHashName), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ^ kHashBit; });
    Stub(At(kContains),
         [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = lobby_open_ && c.r3.u32 == Hash(kLobbyScreen); });
    Stub(At(kDynAt), [](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r3.u32 == kHolderRecord + 4 && c.r4.u32 < 8 ? kElements + 4 * c.r4.u32 : 0;
    });
    Answer(kLayerObject, kLayer);
    Answer(kEntryTable, kEntries);
    Answer(kPage, kPageObject);
    Stub(At(kIsValid), [](vela::PPCContext& c, uint8_t* m) {
      c.r3.u64 = c.r3.u32 != 0 && vela::Load8(m, c.r3.u32) < 8 ? 1 : 0;
    });
    Stub(At(kGetSlot), [](vela::PPCContext& c, uint8_t* m) {
      c.r3.s64 = c.r3.u32 != 0 ? int8_t(vela::Load8(m, c.r3.u32)) : -1;
    });
    Stub(At(kLocalSlot), [this](vela::PPCContext& c, uint8_t*) { c.r3.s64 = int32_t(local_slot_); });
    Stub(At(kTestFlag), [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (flags_ & c.r3.u32) != 0 ? 1 : 0; });
    Stub(At(kIndexed), [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = c.r3.u32 == At(kRefA) && c.r4.u32 < indexed_.size() ? indexed_[c.r4.u32] : 0;
    });
    Stub(At(kFindAndCall), [this](vela::PPCContext& c, uint8_t*) {
      const auto it = std::find(indexed_.begin(), indexed_.end(), c.r4.u32);
      c.r3.s64 = c.r3.u32 != At(kRefA) || it == indexed_.end() ? -1 : int64_t(it - indexed_.begin());
    });
    Stub(At(kSendTo), [this](vela::PPCContext& c, uint8_t*) {
      sent_.push_back({c.r3.u32, Bytes(c.r4.u32, c.r5.u32)});
      c.r3.u64 = send_result_;
    });
    Stub(At(kSendRemote), [this](vela::PPCContext& c, uint8_t*) {
      sent_.push_back({0, Bytes(c.r3.u32, c.r4.u32)});
      c.r3.u64 = 0;
    });
    Stub(At(kAlloc), [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = next_block_;
      next_block_ += (c.r3.u32 + 15u) & ~15u;
    });
    Stub(At(kListUpdate), [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = rows_; });
    Stub(At(kLocalFirst), [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = local_first_; });
    Stub(At(kInLobby), [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = in_lobby_; });
    Stub(At(kIsHost), [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = host_; });
    Stub(At(kWord90D8), [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = word90d8_; });
    Stub(At(kNameOfFirst), [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = name_of_first_; });
    Stub(At(kFindLocal), [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = local_player_; });
    Stub(At(kFirstPlayer), [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = first_player_; });
    Stub(At(kEventName), [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x82021AB0u; });
    PutU32(At(kActiveUser), 0xFFFFFFFFu);
  }
  void TearDown() override {
    scope_.reset();
    GuestTest::TearDown();
  }

  bool InB() const { return GetParam() == guest::Image::TitleUpdate023; }
  uint32_t At(Place p) const { return InB() ? p.b : p.a; }
  uint32_t At(Callee c) const { return InB() ? c.b : c.a; }
  void Answer(Callee c, uint32_t value) {
    Stub(At(c), [value](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = value; });
  }
  uint32_t SlotRecord(uint32_t slot) const { return At(kSlotRecords) + (InB() ? 616 : 608) * slot; }
  uint32_t Rating(uint32_t slot, uint32_t kind) const {
    return At(kRatings) + (InB() ? 160 : 112) * slot + (InB() ? 40 : 28) * kind;
  }
  uint32_t SideSetting() const { return InB() ? 0x25A : 0x256; }
  // A lobby player record: its slot byte at +0 (8 and above: not valid).
  uint32_t Player(uint32_t i, uint8_t slot) {
    const uint32_t p = kPlayers + 0x100 * i;
    PutU8(p, slot);
    return p;
  }

  void Event(uint32_t code, uint32_t argument = 0) {
    ClearCalls();
    sent_.clear();
    ctx().r1.u64 = kStackTop;
    CallWith(InB() ? guest::addr_b::GameLobby_HandleEvent : addr::GameLobby_OnLobbyEvent, {code, argument});
  }
  std::vector<StubCall> CallsTo(Callee c) const { return GuestTest::CallsTo(At(c)); }
  Errs Errors() const {
    Errs out;
    for (const StubCall& c : CallsTo(kSetError)) out.push_back({c.r3(), c.r4()});
    return out;
  }
  // The UI events posted, by the address of their names.
  std::vector<uint32_t> Events() const {
    std::vector<uint32_t> out;
    for (const StubCall& c : CallsTo(kPost)) out.push_back(c.r3() ^ kHashBit);
    return out;
  }

  struct Sent {
    uint32_t player;  // 0: to every remote player
    std::vector<uint8_t> bytes;
  };

  uint32_t local_slot_ = kNoSlot, flags_ = 0, send_result_ = 0, rows_ = 1, local_first_ = 0, in_lobby_ = 0,
           host_ = 0, word90d8_ = 0, name_of_first_ = 0, local_player_ = 0, first_player_ = 0;
  bool lobby_open_ = false;
  uint32_t next_block_ = kHeap;
  std::vector<uint32_t> indexed_;
  std::vector<Sent> sent_;

 private:
  std::unique_ptr<ImageScope> scope_;
  guest::CodeRelocation moved_{};
};

INSTANTIATE_TEST_SUITE_P(BothImages, LobbyEventsTest, ::testing::ValuesIn(pugil::testing::kBothImages),
                         ::pugil::testing::BothImagesName());

// A session opens: every slot record's in-use byte and every rating's valid word are cleared, except, in the
// Title Update, the four ratings of the local player's own slot. Without a local player, or in the release,
// all 32 go; without the slot value holder no array element is touched.
TEST_P(LobbyEventsTest, ASessionOpensAndKeepsTheLocalPlayersOwnRatings) {
  struct Case {
    uint32_t local_slot;
    uint32_t holder;
  } cases[] = {{2, kHolderRecord}, {kNoSlot, kHolderRecord}, {7, 0}, {0, kHolderRecord}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "local slot " << int32_t(c.local_slot) << ", holder " << c.holder);
    local_slot_ = c.local_slot;
    next_block_ = kHeap;
    PutU32(At(kActiveUser), 1);
    PutU32(At(kSessionWord), 1);
    PutU32(At(kCapacity), 4);
    PutU32(At(kHolder), c.holder);
    PutU32(At(kPictureValue), 0x77u);
    PutU8(At(kFightStarted), 0);
    PutU8(At(kMatchRunning), 1);
    for (uint32_t s = 0; s < 8; ++s) {
      PutU8(SlotRecord(s), 1);
      PutU8(SlotRecord(s) + 1, 0xAB);
      PutU32(kElements + 4 * s, 0x11u);
      for (uint32_t k = 0; k < 4; ++k) {
        PutU32(Rating(s, k), 1);
        PutU32(Rating(s, k) + 4, 0x55u);
      }
    }
    const auto before = Snapshot();
    Event(1, kInfo);

    EXPECT_EQ(CallsTo(kCheckProps).at(0).r3(), kInfo);
    EXPECT_EQ(CallsTo(kRuleSet).at(0).r3(), 1u);
    EXPECT_EQ(U32(At(kRefA)), 1u) << "the player session's roster is set up";
    EXPECT_EQ(U32(At(kRefA) + 16), 2u);
    EXPECT_EQ(U32(At(kRefA) + 20), 6u);
    EXPECT_EQ(U32(At(kRefA) + 24), 2u);
    const auto ring = CallsTo(kAddrSet);
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(ring[0].r3(), At(kReceiveRing));
    EXPECT_EQ(ring[0].r4(), At(kReceiveBuffer));
    EXPECT_EQ(ring[0].r5(), 0x4000u);
    EXPECT_EQ(CallsTo(kNetMatch).size(), 1u);
    EXPECT_EQ(U8(At(kFightStarted)), 1u);
    EXPECT_EQ(U8(At(kMatchRunning)), 0u);
    EXPECT_EQ(CallsTo(kLocalSlot).size(), InB() ? 8u : 0u) << "asked once per slot";
    EXPECT_EQ(CallsTo(kDynAt).size(), c.holder != 0 ? 8u : 0u);
    for (uint32_t s = 0; s < 8; ++s) {
      SCOPED_TRACE(s);
      EXPECT_EQ(U8(SlotRecord(s)), 0u);
      EXPECT_EQ(U8(SlotRecord(s) + 1), 0xABu);
      EXPECT_EQ(U32(kElements + 4 * s), c.holder != 0 ? 0x77u : 0x11u);
      const bool kept = InB() && s == c.local_slot;
      for (uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(U32(Rating(s, k)), kept ? 1u : 0u);
        EXPECT_EQ(U32(Rating(s, k) + 4), 0x55u);
      }
    }
    const auto context = CallsTo(kContext);
    ASSERT_EQ(context.size(), 1u);
    EXPECT_EQ(context[0].r3(), 1u);
    EXPECT_EQ(context[0].r4(), 0x8001u);
    EXPECT_EQ(context[0].r5(), 6u);
    const auto taken = CallsTo(kTakeFlag);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].r3(), kLayer);
    EXPECT_EQ(taken[0].r4(), 1u);
    EXPECT_EQ(Events(), std::vector<uint32_t>{0x8200877Cu});

    // Nothing else is written: the slot records' first bytes, the ratings' valid words, the array elements,
    // the two bytes, the roster and its lists.
    std::vector<std::pair<uint32_t, uint32_t>> written;
    for (const auto& change : before.Changes()) {
      const uint32_t a = change.address;
      bool expected = (a >= kStackLow && a < kStackTop) || (a >= kHeap && a < next_block_) ||
                      (a >= At(kRefA) && a < At(kRefA) + 0x24) || a == At(kFightStarted) || a == At(kMatchRunning) ||
                      (a >= kElements && a < kElements + 32);
      for (uint32_t s = 0; s < 8; ++s) {
        expected = expected || a == SlotRecord(s);
        for (uint32_t k = 0; k < 4; ++k) expected = expected || (a >= Rating(s, k) && a < Rating(s, k) + 4);
      }
      if (!expected) written.push_back({a, change.after});
    }
    EXPECT_TRUE(written.empty()) << "first unexpected write at 0x" << std::hex << written.front().first;
  }
}

// A listed session opens only its own reference, with the callback at the image's place, and without an
// active user changes no user context; it ends the same way and clears the session-role word.
TEST_P(LobbyEventsTest, AListedSessionOpensAndClosesItsOwnReference) {
  PutU32(At(kListed), 1);
  PutU32(At(kCapacity), 8);
  Event(1, kInfo);
  EXPECT_EQ(U32(At(kRefB)), 1u);
  EXPECT_EQ(U32(At(kRefB) + 8), 8u);
  EXPECT_EQ(U32(At(kRefB) + 48), At(kAnnounce));
  EXPECT_EQ(U32(At(kRefA)), 0u);
  EXPECT_TRUE(CallsTo(kContext).empty());
  PutU8(At(kSessionFlag), 1);
  Event(2);
  EXPECT_EQ(Events(), std::vector<uint32_t>{0x82008724u});
  EXPECT_EQ(U32(At(kRefB)), 0u);
  EXPECT_EQ(U32(At(kListed)), 0u);
  EXPECT_TRUE(CallsTo(kContext).empty());
  EXPECT_EQ(U8(At(kSessionFlag)), 0u);
}

TEST_P(LobbyEventsTest, APlayerSessionEndsWithTheSignedInContext) {
  PutU32(At(kActiveUser), 2);
  Event(1, kInfo);
  ASSERT_EQ(U32(At(kRefA)), 1u);
  const size_t blocks = CallsTo(kAlloc).size();
  PutU8(At(kSessionFlag), 1);
  Event(2);
  EXPECT_EQ(Events(), std::vector<uint32_t>{0x82008724u});
  EXPECT_EQ(U32(At(kRefA)), 0u);
  EXPECT_EQ(CallsTo(kFree).size(), blocks) << "the roster's lists go back to the heap";
  const auto context = CallsTo(kContext);
  ASSERT_EQ(context.size(), 1u);
  EXPECT_EQ(context[0].r3(), 2u);
  EXPECT_EQ(context[0].r5(), 2u);
  EXPECT_EQ(U8(At(kSessionFlag)), 0u);
}

// A player leaves: its record's side setting byte (moved in the Title Update) is cleared, the side values of
// session positions 0 and 1 go, and its departure task is queued with the player as data; an invalid player
// changes nothing.
TEST_P(LobbyEventsTest, APlayerLeavesFromItsSessionPosition) {
  const uint32_t a = Player(0, 0), b = Player(1, 1), c = Player(2, 6);
  indexed_ = {a, b, c};
  for (const auto& [player, position] : {std::pair{a, 0}, std::pair{b, 1}, std::pair{c, 2}}) {
    SCOPED_TRACE(position);
    const uint32_t record = SlotRecord(U8(player));
    PutU32(kSideWord0, 9);
    PutU32(kSideWord1, 9);
    PutU8(At(kSideByte0), 9);
    PutU8(At(kSideByte1), 9);
    PutU8(record + 0x256, 5);
    PutU8(record + 0x25A, 5);
    Event(3, player);
    EXPECT_EQ(U8(record + SideSetting()), 0u);
    EXPECT_EQ(U8(record + (InB() ? 0x256 : 0x25A)), 5u);
    EXPECT_EQ(U32(kSideWord0), position == 0 ? 0u : 9u);
    EXPECT_EQ(U8(At(kSideByte0)), position == 0 ? 0u : 9u);
    EXPECT_EQ(U32(kSideWord1), position == 1 ? 0u : 9u);
    EXPECT_EQ(U8(At(kSideByte1)), position == 1 ? 0u : 9u);
    const auto task = CallsTo(kDeferred);
    ASSERT_EQ(task.size(), 1u);
    EXPECT_EQ(task[0].r3(), At(kTaskList));
    EXPECT_EQ(task[0].r4(), 4u);
    EXPECT_EQ(task[0].r5(), At(kDeparture));
    EXPECT_EQ(U32(task[0].r6()), player);
    EXPECT_EQ(uint32_t(task[0].r[4]), 4u);
  }
  const uint32_t gone = Player(3, 0xFE);
  const auto before = Snapshot();
  for (const uint32_t code : {3u, 8u}) {
    Event(code, gone);
    EXPECT_TRUE(CallsTo(kDeferred).empty());
    EXPECT_TRUE(CallsTo(kFillSlot).empty());
  }
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x2000u}}).empty());
}

TEST_P(LobbyEventsTest, APlayerJoinsItsSlotRecord) {
  const uint32_t joined = Player(0, 5);
  const auto before = Snapshot();
  Event(8, joined);
  EXPECT_EQ(U8(SlotRecord(5)), 1u);
  ASSERT_EQ(CallsTo(kFillSlot).size(), 1u);
  EXPECT_EQ(CallsTo(kFillSlot)[0].r3(), 5u);
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x2000u}, {SlotRecord(5), 1}}).empty());
  Event(4, joined);
  EXPECT_EQ(CallsTo(kRemove).at(0).r3(), joined);
}

// A match starts: the request goes to the first player unless the local player is the first, and a failed
// request raises the popup; the Title Update counts the starts that send no request.
TEST_P(LobbyEventsTest, AMatchStartsWithItsRequestToTheFirstPlayer) {
  struct Case {
    uint32_t local_first;
    bool has_first;
    uint32_t send_result;
    bool sent, error;
  } cases[] = {{1, true, 0, false, false},
               {0, true, 0, true, false},
               {0, false, 0, false, true},
               {0, true, 8, true, true}};
  uint32_t counted = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.local_first << c.has_first << c.send_result);
    local_first_ = c.local_first;
    first_player_ = c.has_first ? Player(0, 0) : 0;
    send_result_ = c.send_result;
    PutU8(At(kLeaving), 1);
    PutU8(At(kWinnerDeclared), 1);
    PutU8(At(kFightStarted), 1);
    for (uint32_t s = 0; s < 8; ++s) PutU32(At(kSlotPlayers) + 4 * s, 0x33u);
    Event(6);
    EXPECT_EQ(CallsTo(kAddrSet).at(0).r3(), At(kReceiveRing));
    EXPECT_EQ(U8(At(kLeaving)), 0u);
    EXPECT_EQ(U8(At(kWinnerDeclared)), 0u);
    for (uint32_t s = 0; s < 8; ++s) EXPECT_EQ(U32(At(kSlotPlayers) + 4 * s), 0u);
    EXPECT_EQ(U32(At(kMatchWord)), 1u);
    EXPECT_EQ(CallsTo(kSendAll).size(), 1u);
    ASSERT_EQ(sent_.size(), c.sent ? 1u : 0u);
    if (c.sent) {
      EXPECT_EQ(sent_[0].player, first_player_);
      EXPECT_EQ(sent_[0].bytes, (std::vector<uint8_t>{4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    EXPECT_EQ(Errors(), (c.error ? Errs{{1, 300}} : Errs{}));
    if (InB() && c.local_first) ++counted;
    EXPECT_EQ(U32(At(kLocalStarts)), counted);
    EXPECT_EQ(U8(At(kFightStarted)), 0u);
    EXPECT_EQ(U8(At(kMatchRunning)), 1u);
  }
  PutU32(At(kListed), 1);
  Event(6);
  EXPECT_TRUE(CallsTo(kSendAll).empty()) << "a listed session sends no ratings";

  // The match ends, with the fight control still running and without.
  PutU32(At(kModeHandler), 0x8223DEA8u);
  Event(7);
  EXPECT_EQ(Errors(), (Errs{{20, 150}}));
  EXPECT_EQ(U32(At(kMatchWord)), 0u);
  PutU32(At(kModeHandler), 0);
  PutU32(At(kMatchWord), 1);
  Event(7);
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(U32(At(kMatchWord)), 0u);
}

// Request results: a statistics read goes to the statistics, any other record to the entry table while the
// lobby screen is open, else to the leaderboard page.
TEST_P(LobbyEventsTest, RequestResultsGoToTheirReaders) {
  constexpr uint32_t kRecord = 0x50400000u;
  PutU32(kRecord, 3);
  Event(10, kRecord);
  EXPECT_EQ(CallsTo(kStatsRead).at(0).r3(), kRecord);
  EXPECT_TRUE(CallsTo(kPageRead).empty());
  PutU32(kRecord, 1);
  Event(10, kRecord);
  EXPECT_TRUE(CallsTo(kStatsRead).empty());
  ASSERT_EQ(CallsTo(kPageRead).size(), 1u);
  EXPECT_EQ(CallsTo(kPageRead)[0].r3(), kPageObject);
  EXPECT_EQ(CallsTo(kPageRead)[0].r4(), kRecord);
  lobby_open_ = true;
  Event(10, kRecord);
  ASSERT_EQ(CallsTo(kEntryRecord).size(), 1u);
  EXPECT_EQ(CallsTo(kEntryRecord)[0].r3(), kEntries);
  EXPECT_EQ(CallsTo(kEntryRecord)[0].r4(), kRecord);
  EXPECT_TRUE(CallsTo(kPageRead).empty());
}

// The session check: the player session reports the local player's departure with lobby flag 4, else checks
// the local player; the first player sends the session order (the slots of positions 0 to 7; none in a listed
// session) and raises the popup outside a game lobby; a listed lobby without its first entry raises it too.
TEST_P(LobbyEventsTest, TheSessionCheckSendsTheSessionOrder) {
  const uint32_t a = Player(0, 4), b = Player(1, 2);
  indexed_ = {a, 0, b};
  host_ = 1;
  in_lobby_ = 1;
  Event(11);
  EXPECT_EQ(CallsTo(kCheckPresent).at(0).r3(), 0u);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].player, 0u);
  EXPECT_EQ(sent_[0].bytes, (std::vector<uint8_t>{10, 4, 0xFF, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_TRUE(Errors().empty());

  flags_ = 4;
  local_player_ = b;
  in_lobby_ = 0;
  Event(11);
  EXPECT_EQ(CallsTo(kReport).at(0).r3(), b);
  EXPECT_TRUE(CallsTo(kCheckPresent).empty());
  EXPECT_EQ(Errors(), (Errs{{1, 200}}));

  PutU32(At(kListed), 1);
  in_lobby_ = 1;
  Event(11);
  EXPECT_EQ(Errors(), (Errs{{1, 200}})) << "no first entry";
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].bytes, (std::vector<uint8_t>{10, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(CallsTo(kReport).empty());
  host_ = 0;
  word90d8_ = 2;
  Event(11);
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(sent_.empty()) << "only the first player sends the order";
  word90d8_ = 0;
  name_of_first_ = 0x50500000u;
  Event(11);
  EXPECT_TRUE(Errors().empty());
}

// The events that post UI events, raise popups or call one routine. Code 16 raises its popup at the level of
// the image, and the Title Update's code 17 raises its popup after leaving the session as well, and without a
// session only while lobby flag 40 is clear.
TEST_P(LobbyEventsTest, EventsThatPostRaiseOrCall) {
  PutU32(kWord, 0xFFFFF830u);
  const uint32_t zone_level = InB() ? 100 : 300;
  struct Case {
    uint32_t code;
    uint8_t in_zone;
    uint32_t flags;
    std::vector<uint32_t> events;
    Errs errors;
    Callee also;  // a routine that must have run once (0: none)
  } cases[] = {
      {0, 0, 0, {}, {}, kListUpdate},
      {5, 0, 0, {0x820086B8u}, {}, {}},
      {19, 0, 0, {0x82008618u}, {}, {}},
      {20, 0, 0, {0x820087A8u}, {}, kInLobby},
      {21, 0, 0, {0x82008754u, 0x82008740u, 0x820087A8u}, {}, kTakeFlag},
      {22, 0, 0, {0x82008754u, 0x82008740u, 0x820087A8u}, {}, kTakeFlag},
      {24, 0, 0, {0x8200867Cu}, {}, kContains},
      {26, 0, 0, {}, {{1, 250}}, {}},
      {27, 0, 0, {}, {}, kPopup},
      {15, 0, 0, {}, {}, kResultCode},
      {16, 0, 0, {}, {}, {}},
      {16, 1, 0, {}, {{3, zone_level}}, kResultCode},
      {17, 0, 1, {}, {}, {}},
      {17, 1, 0, {}, {{3, 100}}, {}},
      {17, 1, 1, {}, InB() ? Errs{{3, 100}} : Errs{}, kLeave},
      {17, 1, 40, {}, InB() ? Errs{} : Errs{{3, 100}}, {}},
      {28, 0, 0, {}, {}, {}},
      {28, 0, 4, {}, {}, kReport},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << ", zone " << int(c.in_zone) << ", flags " << c.flags);
    PutU8(At(kInZone), c.in_zone);
    flags_ = c.flags;
    Event(c.code, kWord);
    EXPECT_EQ(Events(), c.events);
    EXPECT_EQ(Errors(), c.errors);
    if (c.also.a != 0) EXPECT_EQ(CallsTo(c.also).size(), 1u);
    EXPECT_TRUE(CallsTo(kEventName).empty());
  }
  Event(15, kWord);
  EXPECT_EQ(CallsTo(kResultCode).at(0).r3(), 0xFFFFF830u);
  flags_ = 0;
  Event(28, kWord);
  EXPECT_TRUE(CallsTo(kReport).empty());
  flags_ = 4;
  Event(28, kWord);
  EXPECT_EQ(CallsTo(kReport).at(0).r3(), 0u);

  // Code 0: the game-layer object's list with the argument; no rows posts the no-results event.
  rows_ = 0;
  Event(0, 0x50600000u);
  EXPECT_EQ(CallsTo(kListUpdate).at(0).r3(), kLayer);
  EXPECT_EQ(CallsTo(kListUpdate).at(0).r4(), 0x50600000u);
  EXPECT_EQ(Events(), std::vector<uint32_t>{0x820086ECu});
  // Codes 21 and 22 take the changed flag with 0.
  Event(21);
  EXPECT_EQ(CallsTo(kTakeFlag).at(0).r3(), kLayer);
  EXPECT_EQ(CallsTo(kTakeFlag).at(0).r4(), 0u);
  // Code 24 reads the entry table only while the lobby screen is open.
  EXPECT_TRUE(CallsTo(kEntryRead).empty());
  lobby_open_ = true;
  Event(24);
  EXPECT_EQ(CallsTo(kEntryRead).at(0).r3(), kEntries);
  in_lobby_ = 1;
  Event(20);
  EXPECT_TRUE(Events().empty());

  // Code 25 broadcasts one of two names by the byte at the argument.
  PutU8(kWord, 1);
  Event(25, kWord);
  EXPECT_EQ(CallsTo(kBroadcast).at(0).r3(), Hash(0x82008608u));
  PutU8(kWord, 0);
  Event(25, kWord);
  EXPECT_EQ(CallsTo(kBroadcast).at(0).r3(), Hash(0x820085F8u));
}

// The codes without a case change nothing and raise nothing; the Title Update asks for their debug name,
// as it does after code 14's popup.
TEST_P(LobbyEventsTest, CodesWithoutACaseOnlyAskForTheirName) {
  in_lobby_ = 1;
  PutU8(At(kInZone), 1);
  const auto before = Snapshot();
  for (const uint32_t code : {9u, 12u, 13u, 18u, 23u, 29u, 40u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(code);
    Event(code, kWord);
    if (InB()) {
      ASSERT_EQ(Calls().size(), 1u);
      EXPECT_EQ(Calls()[0].target, At(kEventName));
      EXPECT_EQ(Calls()[0].r3(), code);
    } else {
      EXPECT_TRUE(Calls().empty());
    }
  }
  EXPECT_TRUE(before.ChangesOutside({{kStackLow, 0x2000u}}).empty());
  Event(14);
  EXPECT_EQ(Errors(), (Errs{{11, 100}}));
  ASSERT_EQ(Calls().size(), InB() ? 2u : 1u);
  if (InB()) {
    EXPECT_EQ(Calls()[1].target, At(kEventName));
    EXPECT_EQ(Calls()[1].r3(), 14u);
  }
  EXPECT_EQ(guest::ImageBCodeMisses(), 0u) << "every callee has its place in the image";
}

}  // namespace
