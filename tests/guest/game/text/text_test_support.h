// The fixture of the game layer's text and screen-element routines: a synthetic user interface (a root, a
// screen stack and elements found by name hash), string tables that know the keys a test gives them, every
// neighbouring routine stubbed, and the script natives' registry to call the natives as scripts do.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

#include "guest/game/text/routines.h"
#include "tests/guest/game/natives/natives_test_support.h"
#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/natives/routines.h"
#include "tests/support/guest_fixture.h"

namespace game_text_test {

namespace addr = guest::addr;

inline constexpr uint32_t kRoot = 0x41400000u, kStack = 0x41401000u, kTop = 0x41402000u;
inline constexpr uint32_t kEmpty = 0x8200354Bu;
inline constexpr uint32_t kNotFound = 0xFFFFFFFFu;
// The natives' call block and result cell, and the targets of recorded calls, as the game natives' tests
// have them.
using game_natives_test::kBlock;
using game_natives_test::kCell;
using game_natives_test::kHeld;
using game_natives_test::Targets;

// The stubbed name hash: a name's address with the top bit flipped.
inline uint32_t HashOf(uint32_t name) { return game_natives_test::NameHash(name); }
// The element a lookup finds for a name hash, and for a name address.
inline uint32_t ElementOf(uint32_t hash) { return 0x43000000u + (hash & 0xFFFFFu) * 4; }
inline uint32_t ElementNamed(uint32_t name) { return ElementOf(HashOf(name)); }
// The text the string tables give for a string index.
inline uint32_t TextOf(uint32_t id) { return 0x41600000u + id * 0x40; }

class TextTest : public game_natives_test::ScriptCallTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_text);
    InstallTable(guest::routine_lists::ui_scripts_natives);
    for (uint32_t a :
         {addr::SetFlagBits112, addr::SoundBank_SwitchStream, addr::SoundCmd_StartSound, addr::GameLobby_PlayerCount,
          addr::GameLobby_EntryCount, addr::GameLobby_SlotInSecondList, addr::SlotRecordCopy_GetName,
          addr::SessionOrderSlots_At, addr::GameLobbyInLobby, addr::ErrorNative_ShowPopup,
          addr::LobbyNative_GetLocalPosition, addr::LobbyNative_IsPositionOccupied, addr::LobbyNative_GetPositionWins,
          addr::LobbyNative_GetPositionLosses, addr::Match_IsSideNotReady, addr::ScreenSet_LoadAndOpen,
          addr::SideName_Compose, addr::ArcadeRandom_NextByte, addr::SetError, addr::HandleDiscReadError,
          addr::FormatString, addr::DiskFile_Read, addr::DiskFile_Close, addr::DiskFile_GetSize, addr::DiskFile_Open,
          addr::LobbyPlayer_Field60, addr::LobbyPlayer_IsValid, addr::LobbyPlayer_ApplyUserOpA,
          addr::LobbyPlayer_ApplyUserOpB, addr::Lobby_GetPlayerBySlot, addr::Mem_Free, addr::Mem_Alloc,
          addr::UIObject_GetFloatAt384, addr::UIObject_GetSlotValue, addr::UIElement_SetScalarVector,
          addr::UIText_SetTextPlain, addr::ScreenStack_Broadcast, addr::ScreenStack_SendToTop,
          addr::UIText_SetStyleId, addr::UIText_SetText, addr::SessionRef_GetIndexed, addr::SessionRef_ListQueryA,
          addr::GetWord16, addr::DebugOutputSink, addr::Console_XamUserGetName})
      Stub(a);
    Stub(addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = HashOf(c.r3.u32); });
    Stub(addr::GetGameGlobal847FAF4C, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kRoot; });
    Stub(addr::UIObject_GetField136, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, kRoot);
      c.r3.u64 = stack_;
    });
    Stub(addr::NetMatch_PresentationGate, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = gate_; });
    Stub(addr::UIObject_FindChild, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Found(c.r4.u32); });
    Stub(addr::UI_FindElementLogged, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = Found(c.r3.u32); });
    Stub(addr::MakeColorVec4, [this](vela::PPCContext& c, uint8_t*) { colours_[c.r3.u32] = c.r4.u32; });
    Stub(addr::StringTable_FindId, [this](vela::PPCContext& c, uint8_t*) {
      const auto it = ids_.find(c.r3.u32);
      c.r3.u64 = it == ids_.end() ? kNotFound : it->second;
    });
    Stub(addr::StringTable_GetText,
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kNotFound ? kEmpty : TextOf(c.r3.u32); });
    ctx().r1.u64 = kStackTop;
  }

  uint32_t Found(uint32_t hash) const { return missing_.count(hash) != 0 ? 0 : ElementOf(hash); }
  void Missing(uint32_t name) { missing_.insert(HashOf(name)); }
  // The string tables know the key at this name address, under the string index.
  void Knows(uint32_t name, uint32_t id) { ids_[HashOf(name)] = id; }

  uint32_t Run(uint32_t routine, std::initializer_list<uint64_t> args = {}) {
    int r = 3;
    for (uint64_t a : args) ctx().gpr(r++).u64 = a;
    ClearCalls();
    CallGuest(routine);
    return ctx().r3.u32;
  }

  // Registers the routine alone in the script natives' registry, as entry 0.
  void Register(uint32_t routine, uint32_t signature) { RegisterAlone(routine, signature); }
  // Calls the registered native as a script does, with the words in the call block's cells from +4;
  // returns the result cell.
  uint32_t CallRegistered(uint32_t signature, std::initializer_list<uint32_t> args = {}) {
    return CallAsScript(0, signature, args);
  }
  uint32_t Script(uint32_t routine, uint32_t signature, std::initializer_list<uint32_t> args = {}) {
    return ScriptRoutine(routine, signature, args);
  }

  // What the routine set by call, in order: (element, text) of the text setter.
  std::vector<std::pair<uint32_t, uint32_t>> TextsSet() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& c : CallsTo(addr::UIText_SetText)) out.emplace_back(c.r3(), c.r4());
    return out;
  }
  std::vector<uint32_t> Marked() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::SetFlagBits112)) {
      EXPECT_EQ(c.r4(), 0x20u);
      out.push_back(c.r3());
    }
    return out;
  }
  std::vector<std::pair<uint32_t, uint32_t>> ColoursSet() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& c : CallsTo(addr::MakeColorVec4)) out.emplace_back(c.r3(), c.r4());
    return out;
  }

  uint32_t stack_ = kStack, gate_ = 1;
  std::set<uint32_t> missing_;
  std::map<uint32_t, uint32_t> ids_;
  std::map<uint32_t, uint32_t> colours_;
};

}  // namespace game_text_test
