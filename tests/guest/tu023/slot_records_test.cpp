// The lobby routines that step through the slot records or read their fields, each run in both images on
// synthetic records: the release's 608-byte records in image A, the Title Update's 616-byte records in image B
// with the fields from +444 on 4 bytes higher and the owner's id at +608, the record groups and the game-lobby
// information block at the Title Update's places.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "guest/core/image.h"
#include "guest/game/lobby/routines.h"
#include "guest/game/match/routines.h"
#include "guest/tu023/slot_records/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::ImageScope;
using pugil::testing::StubCall;

// One image's records and the globals of the game-lobby information block these routines read.
struct Layout {
  const char* label;
  guest::Image image;
  uint32_t size;
  uint32_t lobby_records, side_records, slot_records;
  uint32_t count_texts, name, join_setting, side_setting, id;
  uint32_t match_type, match_setting, picture_owner, paired_byte, fight_started;
  uint32_t slot_players, session_order, order_count;
};
constexpr Layout kLayouts[] = {
    {"release", guest::Image::Base013, 608, 0x83C22248u, 0x83C235D0u, 0x83C23A90u, 444, 580, 597, 598, 600,
     0x83C24DACu, 0x83C24DBFu, 0x83C24DD0u, 0x83C24DBEu, 0x83C235CAu, 0x83C23548u, 0x83C22228u, 0x83C23568u},
    {"Title Update", guest::Image::TitleUpdate023, 616, 0x83C222C8u, 0x83C23690u, 0x83C23DC8u, 448, 584, 601, 602,
     608, 0x83C25124u, 0x83C25137u, 0x83C25148u, 0x83C25136u, 0x83C2368Au, 0x83C23608u, 0x83C222A8u, 0x83C23628u},
};

// Lobby players: 0x100-byte synthetic records with their slot at +0, their 8-byte id at +8 and name at +60.
constexpr uint32_t kPlayers = 0x50000000u, kPlayerStride = 0x100u;
constexpr uint32_t Player(uint32_t slot) { return kPlayers + kPlayerStride * (slot + 1); }
constexpr uint32_t kArray = 0x50100000u, kScratch = 0x50200000u;
constexpr uint32_t kLobbyRegion = 0x83C22200u, kLobbyRegionEnd = 0x83C25200u;

// Every callee of these routines, by image A address: each is stubbed at its place in the running image (a
// callee that no list places in image B is kept at its image A address there).
const uint32_t kCallees[] = {
    addr::Lobby_SlotOrderIndex, addr::Lobby_GetPlayerBySlot, addr::SessionRef_FindInBothLists, addr::DynArray_At,
    addr::SessionRef_GetIndexed, addr::LobbyPlayer_IsValid, addr::LobbyPlayer_GetSlot, addr::LobbyPlayer_IsLocal,
    addr::LobbyPlayer_IdPtr, addr::LobbyPlayer_Field60, addr::SetError, addr::LobbyPlayerRef_GetEntryAt,
    addr::GameLobby_LocalPlayer, addr::SessionRef_FindPlayerEntry, addr::SessionRef_AddPlayer,
    addr::Lobby_PutTags32And33, addr::GameLobby_RefreshQos, addr::PlayerTableEntry_Init, addr::Lobby_FirstPlayer,
    addr::Lobby_NextPlayer, addr::SlotStatusEntry_Fill, addr::PlayerTable_Finish, addr::DeferredSend_Queue,
    addr::Text_FormatShared, addr::LobbyRecord_ClearResults, addr::RankedStats_RequestRead,
    addr::Lobby_FindLocalPlayerByUser, addr::Lobby_FirstPlayerThunk, addr::Lobby_SendToPlayer,
    addr::GameLobby_InLobby, addr::FormatString, addr::Lobby_TestFlag, addr::SessionRef_FindAndCall,
    addr::SessionRef_RemovePlayer, addr::MatchResults_ApplyForPlayer, addr::GameLobby_RefreshSessionArray,
    addr::GameLobby_OnEntryLeft, addr::MatchResults_Record, addr::SessionRef_CountPlayers,
    addr::GameLobby_CheckLocalPlayerPresent, addr::Lobby_ResetMatchState, addr::PlayerSessionRef_Rearrange,
    addr::GameLobby_FillSlotValues, addr::GameLobby_UpdateLocalRole, addr::GameLobby_WalkSessionPlayers,
    addr::Lobby_GetCapacity, addr::GameLobby_RefreshQosListener, addr::Mem_Alloc, addr::Mem_Free,
    addr::LocalUser_LobbySlot, addr::Achievement_Award, addr::Console_memcpy,
};

class SlotRecordsTest : public GuestTest {
 protected:
  // Runs the body once in each image, with that image's routines and records.
  void ForEachImage(const std::function<void(const Layout&)>& body) {
    for (const Layout& l : kLayouts) {
      SCOPED_TRACE(l.label);
      ImageScope scope(l.image);
      Prepare(l);
      body(l);
      guest::ResetCodeRelocations();
    }
  }

  // The routine's place in the running image, called with integer arguments.
  uint32_t Run(uint32_t routine, const std::vector<uint64_t>& args) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    return CallWith(guest::GACode(routine), args);
  }
  std::vector<StubCall> To(uint32_t callee) const { return CallsTo(guest::GACode(callee)); }
  // The status entry fill is a callee of the join notice and a routine under test: put back in place of its
  // stub.
  void PutBackStatusEntryFill(const Layout& l) {
    Install(guest::GACode(addr::SlotStatusEntry_Fill),
            l.image == guest::Image::Base013 ? &guest::SlotStatusEntry_Fill : &guest::tu023::SlotStatusEntry_Fill);
  }

  static uint32_t Record(uint32_t group, const Layout& l, uint32_t index) { return group + l.size * index; }

  // A player in `slot` of the lobby list, with its id.
  void AddPlayer(uint32_t slot) {
    PutU8(Player(slot), uint8_t(slot));
    PutU64(Player(slot) + 8, 0x0009000000000000ull + slot);
    by_slot_[slot] = Player(slot);
    list_.push_back(Player(slot));
  }

  bool in_lobby_ = true;
  uint32_t local_player_ = 0, is_first_ = 1, host_ = 0, count_ = 1, flags_ = 0;
  std::map<uint32_t, uint32_t> by_slot_;  // lobby player by slot
  std::vector<uint32_t> list_;            // the lobby list in order
  std::vector<uint32_t> indexed_;         // the player session's players by position
  std::set<uint32_t> locals_;

 private:
  void Prepare(const Layout& l) {
    in_lobby_ = true;
    local_player_ = 0, is_first_ = 1, host_ = 0, count_ = 1, flags_ = 0;
    by_slot_.clear();
    list_.clear();
    indexed_.clear();
    locals_.clear();
    for (uint32_t a = kLobbyRegion; a < kLobbyRegionEnd; a += 4) PutU32(a, 0);
    if (l.image == guest::Image::Base013) {
      InstallTable(guest::routine_lists::game_lobby);
      InstallTable(guest::routine_lists::game_match);
    } else {
      InstallTable(guest::routine_lists::tu023_slot_records_image_b);
      std::vector<uint32_t> places(std::begin(kCallees), std::end(kCallees));
      std::sort(places.begin(), places.end());
      places.erase(std::unique(places.begin(), places.end()), places.end());
      rules_.clear();
      for (const uint32_t a : places) rules_.push_back({a, a + 4, 0});
      guest::SetCodeRelocations({rules_.data(), uint32_t(rules_.size())});
    }
    for (const uint32_t callee : kCallees) Stub(guest::GACode(callee), Behaviour(callee));
  }

  std::function<void(vela::PPCContext&, uint8_t*)> Behaviour(uint32_t callee) {
    auto answer = [](uint32_t* value) {
      return [value](vela::PPCContext& c, uint8_t*) { c.r3.u64 = *value; };
    };
    if (callee == addr::LobbyPlayer_IsValid) {
      return [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = c.r3.u32 && vela::Load8(b, c.r3.u32) < 8 ? 1 : 0; };
    }
    if (callee == addr::LobbyPlayer_GetSlot) {
      return [](vela::PPCContext& c, uint8_t* b) { c.r3.u64 = vela::Load8(b, c.r3.u32); };
    }
    if (callee == addr::LobbyPlayer_IsLocal) {
      return [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = locals_.count(c.r3.u32); };
    }
    if (callee == addr::LobbyPlayer_IdPtr) return [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 8; };
    if (callee == addr::LobbyPlayer_Field60) return [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 + 60; };
    if (callee == addr::Lobby_GetPlayerBySlot) {
      return [this](vela::PPCContext& c, uint8_t*) {
        const auto it = by_slot_.find(c.r3.u32);
        c.r3.u64 = it == by_slot_.end() ? 0 : it->second;
      };
    }
    if (callee == addr::SessionRef_GetIndexed) {
      return [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 < indexed_.size() ? indexed_[c.r4.u32] : 0; };
    }
    if (callee == addr::Lobby_FirstPlayer) {
      return [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = list_.empty() ? 0 : list_[0]; };
    }
    if (callee == addr::Lobby_NextPlayer) {
      return [this](vela::PPCContext& c, uint8_t*) {
        const auto it = std::find(list_.begin(), list_.end(), c.r3.u32);
        c.r3.u64 = it == list_.end() || it + 1 == list_.end() ? 0 : *(it + 1);
      };
    }
    if (callee == addr::DynArray_At) return [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kArray + 4 * c.r4.u32; };
    if (callee == addr::Lobby_TestFlag) {
      return [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (flags_ & c.r3.u32) ? 1 : 0; };
    }
    if (callee == addr::GameLobby_InLobby) {
      return [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = in_lobby_ ? 1 : 0; };
    }
    if (callee == addr::Lobby_FindLocalPlayerByUser) return answer(&local_player_);
    if (callee == addr::GameLobby_LocalPlayer) return answer(&is_first_);
    if (callee == addr::Lobby_FirstPlayerThunk) return answer(&host_);
    if (callee == addr::SessionRef_CountPlayers) return answer(&count_);
    return [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; };
  }

  std::vector<guest::CodeRelocation> rules_;
};

// The readers of a position's record: in a lobby the record of slot 0 to 7, outside one side 0 or 1; the
// live records' wins, word +12 and picture, and the copies' count texts and reset; nothing for a position
// outside the group.
TEST_F(SlotRecordsTest, PositionReadersStepByTheImagesRecordSize) {
  enum Group { kSlots, kCopies };
  struct Case {
    const char* name;
    uint32_t routine;
    Group group;
  };
  const Case readers[] = {
      {"wins", addr::LobbySlot_GetWins, kSlots},
      {"word +12", addr::LobbyRecord_Word12, kSlots},
      {"picture", addr::LobbySlot_GetValue, kSlots},
      {"count texts", addr::LobbySlotCopy_FormatFighterCounts, kCopies},
      {"reset", addr::LobbySlotCopy_ClearStats, kCopies},
  };
  struct Position {
    bool in_lobby;
    int32_t position;
    int32_t index;  // the record chosen, -1 for none
  };
  const Position positions[] = {{true, 0, 0}, {true, 7, 7}, {false, 1, 1}, {true, 8, -1},
                                {true, -1, -1}, {false, 2, -1}};
  ForEachImage([&](const Layout& l) {
    for (const Case& r : readers) {
      for (const Position& p : positions) {
        SCOPED_TRACE(testing::Message() << r.name << " at " << p.position << (p.in_lobby ? " in" : " out of")
                                        << " a lobby");
        in_lobby_ = p.in_lobby;
        const uint32_t group = r.group == kSlots ? (p.in_lobby ? l.slot_records : l.side_records)
                                                 : (p.in_lobby ? l.lobby_records : l.side_records);
        const uint32_t record = p.index < 0 ? 0 : Record(group, l, uint32_t(p.index));
        if (record) {
          PutU8(record, 1);
          PutU32(record + 4, 0x7E000000u + uint32_t(p.index));
          PutU32(record + 8, 100u + uint32_t(p.index));
          PutU32(record + 12, 200u + uint32_t(p.index));
          for (uint32_t f = 0; f < 17; ++f) {
            PutU32(record + 20 + 4 * f, f);
            PutU32(record + l.count_texts + 8 * f, 0x51000000u + 8 * f);
          }
        }
        const uint32_t got = Run(r.routine, {uint64_t(int64_t(p.position))});
        if (r.routine == addr::LobbySlot_GetWins) {
          EXPECT_EQ(got, record ? 100u + uint32_t(p.index) : 0xFFFFFFFFu);
        } else if (r.routine == addr::LobbyRecord_Word12) {
          EXPECT_EQ(got, record ? 200u + uint32_t(p.index) : 0xFFFFFFFFu);
        } else if (r.routine == addr::LobbySlot_GetValue) {
          EXPECT_EQ(got, record ? 0x7E000000u + uint32_t(p.index) : 0u);
        } else if (r.routine == addr::LobbySlotCopy_FormatFighterCounts) {
          EXPECT_EQ(got, record ? record + l.count_texts : 0u);
          const auto formats = To(addr::FormatString);
          ASSERT_EQ(formats.size(), record ? 34u : 0u);
          if (record) {
            EXPECT_EQ(formats[2].r3(), 0x51000008u);
            EXPECT_EQ(formats[2].r5(), 1u) << "fighter 1's wins";
          }
        } else {
          const auto resets = To(addr::LobbyRecord_ClearResults);
          ASSERT_EQ(resets.size(), record ? 1u : 0u);
          if (record) EXPECT_EQ(resets[0].r3(), record);
        }
      }
    }
  });
}

// The owner's id of lobby entry record 0 to 7 and the entry's name: 0 and the empty text outside them.
TEST_F(SlotRecordsTest, EntryRecordsGiveTheOwnersIdAndName) {
  ForEachImage([&](const Layout& l) {
    for (uint32_t i = 0; i < 8; ++i) {
      PutU64(Record(l.lobby_records, l, i) + l.id, 0x0009000011110000ull + i);
      PutU64(Record(l.lobby_records, l, i) + l.id - 8, 0xBADBADBADull);
    }
    struct Case {
      int32_t index;
      bool listed;
    };
    for (const Case& c : {Case{0, true}, Case{7, true}, Case{8, false}, Case{-1, false}}) {
      SCOPED_TRACE(c.index);
      Run(addr::LobbySlotCopy_GetWord600, {uint64_t(int64_t(c.index))});
      EXPECT_EQ(ctx().r3.u64, c.listed ? 0x0009000011110000ull + uint32_t(c.index) : 0u);
      const uint32_t name = Run(addr::LobbyRecord_Name, {uint64_t(int64_t(c.index))});
      EXPECT_EQ(name, c.listed ? Record(l.lobby_records, l, uint32_t(c.index)) + l.name : guest::GA(0x8200354Bu));
    }
  });
}

// A slot's status entry takes the record's wins, losses, join and side settings.
TEST_F(SlotRecordsTest, StatusEntryTakesTheRecordsSettings) {
  ForEachImage([&](const Layout& l) {
    const uint32_t record = Record(l.slot_records, l, 5), entry = kScratch;
    PutU32(record + 8, 3);
    PutU32(record + 12, 4);
    PutU8(record + l.join_setting, 0x11);
    PutU8(record + l.side_setting, 0x22);
    PutU32(l.match_type, 1);  // a listed session: the position is the slot's order index
    PutBackStatusEntryFill(l);
    Run(addr::SlotStatusEntry_Fill, {entry, record, 5});
    EXPECT_EQ(U32(entry), 3u);
    EXPECT_EQ(U32(entry + 4), 4u);
    EXPECT_EQ(U8(entry + 8), 0x11u);
    EXPECT_EQ(U8(entry + 10), 0x22u);
    EXPECT_EQ(To(addr::Lobby_SlotOrderIndex).size(), 1u);
    EXPECT_TRUE(To(addr::SessionRef_FindInBothLists).empty());
  });
}

// The pictures of the slot records in use go to the session's picture array, whose owner word lies in the
// game-lobby information block.
TEST_F(SlotRecordsTest, PicturesComeFromTheSlotRecords) {
  ForEachImage([&](const Layout& l) {
    PutU32(l.picture_owner, kArray - 4);
    for (uint32_t s = 0; s < 8; ++s) {
      PutU8(Record(l.slot_records, l, s), s != 6 ? 1 : 0);
      PutU32(Record(l.slot_records, l, s) + 4, 0x7E000000u + s);
    }
    for (uint32_t k = 0; k < 9; ++k) PutU32(kArray + 4 * k, 0);
    EXPECT_EQ(Run(addr::LobbyRecord_CopyWordA, {3}), 1u);
    EXPECT_EQ(U32(kArray + 4 * 3), 0x7E000003u);
    EXPECT_EQ(Run(addr::LobbyRecord_CopyWordA, {8}), 0u);
    Run(addr::LobbyRecord_CopyWordB, {8, 7});
    EXPECT_EQ(U32(kArray + 4 * 8), 0x7E000007u);
    Run(addr::LobbyRecord_CopyWordB, {2, 6});
    EXPECT_EQ(U32(kArray + 4 * 2), 0u) << "slot 6's record is not in use";
  });
}

// The arcade bridge: the session players' side settings to the arcade program and back into their records.
TEST_F(SlotRecordsTest, ArcadeBridgeCarriesTheSideSettings) {
  ForEachImage([&](const Layout& l) {
    AddPlayer(2);
    AddPlayer(5);
    indexed_ = {Player(5), Player(2)};
    const uint32_t work = 0x50300000u;
    PutU32(guest::GA(0x83E09CC0u), work);
    PutU8(Record(l.slot_records, l, 5) + l.side_setting, 0x31);
    PutU8(Record(l.slot_records, l, 2) + l.side_setting, 0x32);
    PutU8(l.match_setting, 0x05);
    Run(addr::ArcadeOnlineBridge_Update, {});
    EXPECT_EQ(U8(guest::GA(0x83CD628Cu)), 0x31u);
    EXPECT_EQ(U8(guest::GA(0x83CD628Du)), 0x32u);
    EXPECT_EQ(U16(work + 0x480), 5u) << "the match setting";
    // Back from the arcade program in an online match: side 0's override, side 1's setting.
    PutU8(guest::GA(0x83CA294Fu), 3);
    PutU8(guest::GA(0x83C133C4u), 0x41);
    PutU8(guest::GA(0x83CD628Du), 0x42);
    Run(addr::ArcadeOnlineBridge_CopySideBytes, {});
    EXPECT_EQ(U8(Record(l.slot_records, l, 5) + l.side_setting), 0x41u);
    EXPECT_EQ(U8(Record(l.slot_records, l, 2) + l.side_setting), 0x42u);
    // Not in a player session: nothing copied back.
    PutU32(l.match_type, 1);
    PutU8(guest::GA(0x83C133C4u), 0x51);
    Run(addr::ArcadeOnlineBridge_CopySideBytes, {});
    EXPECT_EQ(U8(Record(l.slot_records, l, 5) + l.side_setting), 0x41u);
  });
}

// A join notice's settings go into the joining slot's record, and the player table's entries are filled from
// the records of the listed players' slots.
TEST_F(SlotRecordsTest, JoinNoticeSettingsGoIntoTheSlotsRecord) {
  ForEachImage([&](const Layout& l) {
    AddPlayer(0);
    AddPlayer(4);
    const uint32_t notice = kScratch;
    PutU8(notice, 2);
    PutU8(notice + 1, 4);
    PutU8(notice + 2, 1);
    PutU8(notice + 3, 0x66);
    Run(addr::GameLobby_AddPlayerFromSlot, {notice});
    const uint32_t record = Record(l.slot_records, l, 4);
    EXPECT_EQ(U8(record + l.join_setting), 1u);
    EXPECT_EQ(U8(record + l.side_setting), 0x66u);
    EXPECT_EQ(U8(record + 597), l.join_setting == 597 ? 1u : 0u);
    const auto fills = To(addr::SlotStatusEntry_Fill);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].r4(), Record(l.slot_records, l, 0));
    EXPECT_EQ(fills[1].r4(), record);
    EXPECT_EQ(fills[1].r5(), 4u);
    // A slot outside the eight touches no record.
    PutU8(notice + 1, 9);
    by_slot_[9] = Player(4);
    const auto before = Snapshot();
    Run(addr::GameLobby_AddPlayerFromSlot, {notice});
    for (const auto& change : before.Changes()) {
      EXPECT_FALSE(change.address >= l.slot_records && change.address < l.slot_records + 8 * l.size)
          << std::hex << change.address;
    }
  });
}

// A joined player's slot record is reset, marked not in use and takes the player's id at the image's place.
TEST_F(SlotRecordsTest, JoinedPlayersRecordTakesItsId) {
  ForEachImage([&](const Layout& l) {
    AddPlayer(6);
    const uint32_t record = Record(l.slot_records, l, 6);
    PutU8(record, 1);
    PutU32(kScratch, Player(6));
    EXPECT_EQ(Run(addr::GameLobby_OnPlayerJoined, {kScratch}), 1u);
    EXPECT_EQ(U8(record), 0u);
    EXPECT_EQ(U64(record + l.id), 0x0009000000000006ull);
    EXPECT_EQ(U64(record + l.size), 0u) << "the next record keeps its bytes";
    const auto resets = To(addr::LobbyRecord_ClearResults);
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(resets[0].r3(), record);
  });
}

// The active user's own joined player sends the host its slot's join and side settings.
TEST_F(SlotRecordsTest, JoinNoticeToTheHostCarriesTheRecordsSettings) {
  ForEachImage([&](const Layout& l) {
    AddPlayer(1);
    AddPlayer(3);
    locals_ = {Player(3)};
    local_player_ = Player(3);
    is_first_ = 0;
    host_ = Player(1);
    const uint32_t record = Record(l.slot_records, l, 3);
    PutU32(kScratch, Player(3));
    // The reset that the join runs leaves the settings as they are.
    Stub(guest::GACode(addr::LobbyRecord_ClearResults), [&](vela::PPCContext&, uint8_t*) {
      PutU8(record + l.join_setting, 1);
      PutU8(record + l.side_setting, 0x77);
    });
    Run(addr::GameLobby_OnPlayerJoined, {kScratch});
    const auto sends = To(addr::Lobby_SendToPlayer);
    ASSERT_EQ(sends.size(), 1u);
    EXPECT_EQ(sends[0].r3(), Player(1));
    const uint32_t notice = sends[0].r4();
    EXPECT_EQ(U8(notice), 2u);
    EXPECT_EQ(U8(notice + 1), 3u);
    EXPECT_EQ(U8(notice + 2), 1u);
    EXPECT_EQ(U8(notice + 3), 0x77u);
  });
}

// A leaving player's record is marked not in use; outside a ranked match the paired bytes are cleared.
TEST_F(SlotRecordsTest, LeavingPlayersRecordIsMarkedNotInUse) {
  ForEachImage([&](const Layout& l) {
    AddPlayer(7);
    const uint32_t record = Record(l.slot_records, l, 7);
    PutU8(record, 1);
    PutU8(record + l.size, 1);
    PutU8(l.paired_byte, 1);
    PutU8(l.fight_started, 1);
    Run(addr::GameLobby_RemovePlayer, {Player(7)});
    EXPECT_EQ(U8(record), 0u);
    EXPECT_EQ(U8(record + l.size), 1u);
    EXPECT_EQ(U8(l.paired_byte), 0u);
    EXPECT_EQ(U8(l.fight_started), 0u);
    EXPECT_EQ(To(addr::SessionRef_RemovePlayer).size(), 1u);
  });
}

// A match cut short keeps the session players' slot records as the lobby entries' copies, with the names the
// lobby layer gives, and the session order with its count.
TEST_F(SlotRecordsTest, MatchCutShortKeepsTheSlotRecords) {
  ForEachImage([&](const Layout& l) {
    AddPlayer(2);
    AddPlayer(6);
    indexed_ = {Player(6), 0, Player(2)};
    for (uint32_t s : {2u, 6u}) {
      for (uint32_t i = 0; i < l.size; i += 4) PutU32(Record(l.slot_records, l, s) + i, 0xC0000000u + 16 * s + i);
      const char* name = s == 2 ? "Two" : "Six";
      for (uint32_t k = 0; k < 4; ++k) PutU8(Player(s) + 60 + k, uint8_t(name[k]));
    }
    PutU32(guest::GA(0x83C133F4u), 0xFFFFFFFFu);  // no winner
    Run(addr::GameLobby_EndMatchOnError, {});
    for (uint32_t s : {2u, 6u}) {
      const uint32_t copy = Record(l.lobby_records, l, s);
      EXPECT_EQ(U32(copy), 0xC0000000u + 16 * s);
      EXPECT_EQ(U32(copy + l.size - 4), 0xC0000000u + 16 * s + l.size - 4) << "the whole record";
      EXPECT_EQ(String(copy + l.name), s == 2 ? "Two" : "Six");
      EXPECT_EQ(U32(l.slot_players + 4 * s), Player(s));
    }
    EXPECT_EQ(U32(Record(l.lobby_records, l, 3)), 0u);
    EXPECT_EQ(U32(l.session_order), 6u);
    EXPECT_EQ(U32(l.session_order + 4), 0xFFFFFFFFu);
    EXPECT_EQ(U32(l.session_order + 8), 2u);
    EXPECT_EQ(U32(l.order_count), 2u);
  });
}

// A finished lobby match counts in the slot records of the two session players, at the image's record size,
// taking the names the lobby entries' copies hold (at the image's place), and go to those copies.
TEST_F(SlotRecordsTest, FinishedMatchCountsInTheSlotRecordsOfItsPlayers) {
  ForEachImage([&](const Layout& l) {
    Install(guest::GACode(addr::MatchResults_Record),
            l.image == guest::Image::Base013 ? &guest::MatchResults_Record : &guest::tu023::MatchResults_Record);
    AddPlayer(2);
    AddPlayer(5);
    indexed_ = {Player(2), Player(5)};
    const uint32_t winner = Record(l.slot_records, l, 2), loser = Record(l.slot_records, l, 5);
    PutString(Record(l.lobby_records, l, 2) + l.name, "Two");
    PutString(Record(l.lobby_records, l, 5) + l.name, "Five");
    PutU32(guest::GA(0x83C133F4u), 0);  // position 0 won
    PutU32(guest::GA(0x83C133F0u), 3);  // the fighters of the two sides
    PutU32(guest::GA(0x83C133ECu), 7);
    Run(addr::MatchResults_Record, {});
    EXPECT_EQ(U32(winner + 8), 1u);
    EXPECT_EQ(U32(loser + 12), 1u);
    EXPECT_EQ(U32(winner + 20 + 4 * 3), 1u);
    EXPECT_EQ(U32(loser + 88 + 4 * 7), 1u);
    EXPECT_EQ(U32(Record(l.slot_records, l, 3) + 8), 0u) << "the record between is not touched";
    EXPECT_EQ(String(winner + l.name), "Two");
    EXPECT_EQ(String(loser + l.name), "Five");
    const std::vector<StubCall> copies = To(addr::Console_memcpy);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].r3(), Record(l.lobby_records, l, 2));
    EXPECT_EQ(copies[0].r4(), winner);
    EXPECT_EQ(copies[0].r5(), l.size);
    EXPECT_EQ(copies[1].r3(), Record(l.lobby_records, l, 5));
  });
}

// The roster message's entries go into the slot records of the players they name.
TEST_F(SlotRecordsTest, RosterEntriesGoIntoTheSlotRecords) {
  ForEachImage([&](const Layout& l) {
    AddPlayer(1);
    const uint32_t message = kScratch;
    for (uint32_t i = 0; i < 100; ++i) PutU8(message + i, 0);
    for (uint32_t j = 0; j < 8; ++j) PutU8(message + 4 + 12 * j + 9, 0xFF);
    const uint32_t entry = message + 4 + 12 * 1;
    PutU32(entry, 9);
    PutU32(entry + 4, 8);
    PutU8(entry + 8, 1);
    PutU8(entry + 9, 0);  // session position 0
    PutU8(entry + 10, 0x5A);
    Run(addr::GameLobby_OnMessage, {message, 100});
    const uint32_t record = Record(l.slot_records, l, 1);
    EXPECT_EQ(U32(record + 8), 9u);
    EXPECT_EQ(U32(record + 12), 8u);
    EXPECT_EQ(U8(record + l.join_setting), 1u);
    EXPECT_EQ(U8(record + l.side_setting), 0x5Au);
    EXPECT_TRUE(To(addr::SetError).empty());
  });
}

}  // namespace
