// The game natives' test fixture: the game's natives registered by the game's registrar into the script
// native registry (the name hash stubbed: the hash of a name is its address with the top bit flipped), and
// each native called as a script calls it, through the marshaller, with its arguments in a call block.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "guest/game/natives/routines.h"
#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/natives/routines.h"
#include "tests/support/guest_fixture.h"

namespace game_natives_test {

inline constexpr uint32_t kBlock = 0x40F00000u;
inline constexpr uint32_t kCell = 0x40F00100u;
inline constexpr uint32_t kHeld = 0x5EED5EEDu;  // what the result cell holds before a call
inline constexpr uint32_t kNativeName = 0x40F00200u;  // the name a routine is registered under alone

inline uint32_t NameHash(uint32_t name) { return name ^ 0x80000000u; }

using pugil::testing::Targets;

// What every natives' fixture shares: a native called as a script calls it, through the marshaller.
class ScriptCallTest : public pugil::testing::GuestTest {
 protected:
  // Calls the registry entry `index`, whose signature word the marshaller is given as `signature`, with the
  // words in the call block's cells from +4 and kHeld in the result cell; the marshaller must report the
  // call made. Returns the result cell.
  uint32_t CallAsScript(uint32_t index, uint32_t signature, std::initializer_list<uint32_t> args = {}) {
    uint32_t k = 1;
    for (uint32_t a : args) PutU32(kBlock + 4 * k++, a);
    PutU32(kCell, kHeld);
    ctx().r3.u64 = index;
    ctx().r4.u64 = signature;
    ctx().r5.u64 = kBlock;
    ctx().r6.u64 = kCell;
    ClearCalls();
    CallGuest(guest::addr::CallNativeBySignature);
    EXPECT_EQ(ctx().r3.u32, 1u);
    return U32(kCell);
  }

  // Registers the routine alone in the emptied registry, under kNativeName and the signature: the registry's
  // first entry.
  void RegisterAlone(uint32_t routine, uint32_t signature) {
    guest::NativeTable_Reset(base());
    ctx().r3.u64 = kNativeName;
    ctx().r4.u64 = signature;
    ctx().r5.u64 = routine;
    CallGuest(guest::addr::RegisterNativeByName);
    ASSERT_EQ(U32(guest::script_natives::NativeCount), 1u);
    ctx().r3.u64 = kNativeName;
    CallGuest(guest::addr::HashName);  // the fixture's name hash
    CallGuest(guest::addr::NativeTable_FindByHash);
    ASSERT_EQ(ctx().r3.u32, 0u) << "the routine is the registry's first entry";
  }
  // The routine registered alone and called as a script calls it; returns the result cell.
  uint32_t ScriptRoutine(uint32_t routine, uint32_t signature, std::initializer_list<uint32_t> args = {}) {
    RegisterAlone(routine, signature);
    return CallAsScript(0, U32(guest::script_natives::EntryAddress(0)), args);
  }
};

class NativesTest : public ScriptCallTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_natives);
    InstallTable(guest::routine_lists::ui_scripts_natives);
    Stub(guest::addr::HashName, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = NameHash(c.r3.u32); });
    guest::NativeTable_Reset(base());
    ctx().r1.u64 = kStackTop;
    CallGuest(guest::addr::RegisterGameNatives);
    ClearCalls();
  }

  // The registry entry of the native registered under the name, or -1.
  uint32_t IndexOf(uint32_t name) {
    ctx().r3.u64 = NameHash(name);
    CallGuest(guest::addr::NativeTable_FindByHash);
    return ctx().r3.u32;
  }
  uint32_t SignatureOf(uint32_t name) { return U32(guest::script_natives::EntryAddress(IndexOf(name))); }
  uint32_t RoutineOf(uint32_t name) { return U32(guest::script_natives::EntryAddress(IndexOf(name)) + 4); }

  // Calls the native registered under the name as a script does: the words go to the call block's cells
  // from +4, the result cell holds kHeld before; returns the result cell.
  uint32_t Script(uint32_t name, std::initializer_list<uint32_t> args = {}) {
    const uint32_t index = IndexOf(name);
    EXPECT_NE(index, 0xFFFFFFFFu) << "no native under the name at 0x" << std::hex << name;
    return CallAsScript(index, U32(guest::script_natives::EntryAddress(index)), args);
  }
  uint32_t ScriptFloat(uint32_t name, float arg) { return Script(name, {std::bit_cast<uint32_t>(arg)}); }

  // Calls a routine directly.
  uint32_t Run(uint32_t routine, std::initializer_list<uint64_t> args = {}) {
    int r = 3;
    for (uint64_t a : args) ctx().gpr(r++).u64 = a;
    ClearCalls();
    CallGuest(routine);
    return ctx().r3.u32;
  }
};

}  // namespace game_natives_test
