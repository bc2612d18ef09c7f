// The script support's test fixture: the registry, signature, kind and interpreter routines installed, with
// helpers to build the signature table, register natives and lay out script code.
#pragma once

#include <cstdint>
#include <vector>

#include "guest/ui_scripts/interpreter/routines.h"
#include "guest/ui_scripts/natives/natives.h"
#include "guest/ui_scripts/natives/routines.h"
#include "guest/ui_scripts/runtime/routines.h"
#include "tests/support/guest_fixture.h"

namespace ui_scripts_test {

using pugil::testing::Targets;

// Where the tests keep script code, argument records and stand-in natives.
inline constexpr uint32_t kCode = 0x40000000u;
inline constexpr uint32_t kArgs = 0x40100000u;
inline constexpr uint32_t kNativeA = 0x83900000u;
inline constexpr uint32_t kNativeB = 0x83900010u;
inline constexpr uint32_t kNativeC = 0x83900020u;

// An instruction word: opcode, length in words, 12-bit field.
inline constexpr uint32_t Op(uint32_t opcode, uint32_t length = 1, uint32_t field = 0) {
  return opcode | (length << 8) | ((field & 0xFFF) << 16);
}

class ScriptTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_natives);
    InstallTable(guest::routine_lists::ui_scripts_runtime);
    InstallTable(guest::routine_lists::ui_scripts_interpreter);
  }

  // The whole signature table as game start-up builds it, and an empty registry.
  void BuildSignatures() {
    ctx().r3.u64 = 0;
    CallGuest(guest::addr::NativeSignatureTable_Init);
    guest::NativeTable_Reset(base());
  }

  // Appends a native; returns its index.
  uint32_t Register(uint32_t hash, uint32_t signature, uint32_t routine) {
    ctx().r3.u64 = hash;
    ctx().r4.u64 = signature;
    ctx().r5.u64 = routine;
    CallGuest(guest::addr::NativeTable_Insert);
    return ctx().r3.u32;
  }

  uint32_t Accumulator() const { return U32(guest::script_natives::ScriptResultCell); }
  void SetAccumulator(uint32_t v) { PutU32(guest::script_natives::ScriptResultCell, v); }

  uint32_t Signature(uint32_t id, uint32_t offset) const {
    return U32(guest::script_natives::SignatureAddress(id) + offset);
  }
};

}  // namespace ui_scripts_test
