// The option tests' fixture: the option routines installed, the name hash stubbed (a name's hash is its
// address with the top bit flipped), and a native called as a script calls it: registered in the script
// native registry under its signature and run through the interpreter's marshaller with its arguments in a
// call block.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/game/options/routines.h"
#include "tests/guest/game/natives/natives_test_support.h"
#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/natives/routines.h"
#include "tests/support/guest_fixture.h"

namespace options_test_support {

using game_natives_test::kBlock;
using game_natives_test::kCell;
using game_natives_test::kHeld;

inline constexpr uint32_t kActiveUser = 0x83A38770u, kFirstUser = 0x83A38628u;
inline constexpr uint32_t kLive = 0x83C31C48u, kStored = 0x83C31DD8u, kRecordBytes = 100;
inline constexpr uint32_t kCurrentMusic = 0x83A37DA8u, kMusicRecords = 0x83C2A6E8u, kMusicSet = 0x83A38784u;
inline constexpr uint32_t kStorage = 0x83C31F78u;

inline uint32_t Live(uint32_t user) { return kLive + kRecordBytes * user; }
inline uint32_t Stored(uint32_t user) { return kStored + kRecordBytes * user; }
inline uint32_t MusicRecord(uint32_t track) { return kMusicRecords + 28 * track; }

using game_natives_test::Targets;

class OptionsTest : public game_natives_test::ScriptCallTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_options);
    InstallTable(guest::routine_lists::ui_scripts_natives);
    Stub(guest::addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 ^ 0x80000000u; });
    guest::NativeTable_Reset(base());
    ctx().r1.u64 = kStackTop;
    PutFloat(0x82000A30u, 1.0f);   // level default
    PutFloat(0x82000E1Cu, 0.25f);  // level step
    PutFloat(0x82000E08u, 0.5f);   // floor of +48
    PutFloat(0x82000AA0u, -2.0f);  // level without a user
    PutFloat(0x82000AD8u, 0.5f);   // bank 72
    PutFloat(0x82004A4Cu, 0.25f);  // bank 52, second set
    PutFloat(0x8200B5CCu, 0.75f);  // other tracks, second set
    PutU32(kActiveUser, 1);
    PutU32(kFirstUser, 0xFFFFFFFFu);
    PutU32(kCurrentMusic, 0xFFFFFFFFu);
  }

  // Registers the routine as a native of the signature and calls it through the marshaller with the words in
  // the call block's cells from +4; returns the result cell, which holds kHeld before.
  uint32_t Script(uint32_t routine, uint32_t signature, std::initializer_list<uint32_t> args = {}) {
    return ScriptRoutine(routine, signature, args);
  }
  float ScriptFloatResult(uint32_t routine, uint32_t signature) {
    return std::bit_cast<float>(Script(routine, signature));
  }

  // Calls a routine directly with integer arguments from r3 on.
  uint32_t Run(uint32_t routine, std::initializer_list<uint64_t> args = {}) {
    int r = 3;
    for (uint64_t a : args) ctx().gpr(r++).u64 = a;
    ClearCalls();
    CallGuest(routine);
    return ctx().r3.u32;
  }

  // Bytes a routine may write besides the ones a test names: its stack.
  std::pair<uint32_t, uint32_t> Stack() const { return {kStackTop - kStackSize, kStackSize}; }
};

}  // namespace options_test_support
