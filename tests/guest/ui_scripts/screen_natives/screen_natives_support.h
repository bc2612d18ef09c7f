// The screen natives' tests: a UI root whose screen stack holds synthetic screens, the engine's own push, pop and stack
// walks over it, and recording stubs for the debug prints, the screen map and the element tree.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "guest/engine/ui/routines.h"
#include "guest/ui_scripts/screen_natives/routines.h"
#include "guest/ui_scripts/screen_natives/screen_natives.h"
#include "tests/support/guest_fixture.h"

namespace screen_natives_test {

namespace addr = guest::addr;
namespace sn = guest::screen_natives;

inline constexpr uint32_t kRoot = 0x40000000u;
inline constexpr uint32_t kStack = 0x40001000u;
inline constexpr uint32_t kInputObject = 0x40002000u;
inline constexpr uint32_t kIntText = 0x40003000u;

inline uint32_t ScreenAt(uint32_t i) { return 0x41000000u + 0x1000u * i; }
inline uint32_t ScreenId(uint32_t i) { return 0x5C000000u + i; }

class ScreenNativesTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    ctx().r1.u64 = kStackTop;
    InstallTable(guest::routine_lists::ui_scripts_screen_natives);
    // The engine's own stack record operations.
    Install(addr::UIObject_GetField136, guest::UIObject_GetField136);
    Install(addr::ScreenStack_Push, guest::ScreenStack_Push);
    Install(addr::ScreenStack_Pop, guest::ScreenStack_Pop);
    Install(addr::ScreenSet_PopAll, guest::ScreenSet_PopAll);
    Install(addr::ScreenStack_SetStateAll, guest::ScreenStack_SetStateAll);
    Install(addr::UIObject_FindChild, guest::UIObject_FindChild);
    PutU32(sn::kUiRootPtr, kRoot);
    PutU32(kRoot + 136, kStack);
    PutU32(0x8480BD30u, kInputObject);
    for (const uint32_t printer : {addr::DebugLogPrintA, addr::DebugLogChannelPrint}) Stub(printer);
    Stub(addr::FormatIntTemp, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kIntText; });
    // The screen map: every screen the test made, open or not.
    Stub(addr::UIScript_LookupOrWarnD, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, kStack);
      const auto it = screens_.find(c.r4.u32);
      c.r3.u64 = it == screens_.end() ? 0 : it->second;
    });
    for (const uint32_t a :
         {addr::UIElement_BroadcastToTree, addr::UIElement_HandleEvent, addr::UIElement_SendEvent,
          addr::UIObject_ResetWord396, addr::UIObject_SetFlagAdjust136, addr::UIElement_ForEachDescendant,
          addr::UIList_Reset, addr::UIScreen_Activate, addr::UIInput_SetFloat112}) {
      Stub(a);
    }
  }

  // A screen the root knows, closed.
  uint32_t MakeScreen(uint32_t i) {
    PutU32(ScreenAt(i) + sn::kElementId, ScreenId(i));
    PutString(ScreenAt(i) + sn::kElementName, "screen");
    screens_[ScreenId(i)] = ScreenAt(i);
    return ScreenAt(i);
  }
  // Screens 0..n-1 open, 0 at the bottom.
  void OpenScreens(uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
      MakeScreen(i);
      PutU32(kStack + sn::kEntries + 4 * i, ScreenAt(i));
    }
    PutU32(kStack + sn::kCount, n);
  }
  int32_t Count() const { return int32_t(U32(kStack + sn::kCount)); }
  std::vector<uint32_t> Entries() const {
    std::vector<uint32_t> out;
    for (int32_t i = 0; i < Count() && i < sn::kCapacity; ++i)
      out.push_back(U32(kStack + sn::kEntries + 4 * uint32_t(i)));
    return out;
  }
  size_t Logs() const { return CallsTo(addr::DebugLogPrintA).size() + CallsTo(addr::DebugLogChannelPrint).size(); }
  // The r3 of every call to a routine, in order.
  std::vector<uint32_t> FirstArguments(uint32_t target) const {
    std::vector<uint32_t> out;
    for (const auto& call : CallsTo(target)) out.push_back(call.r3());
    return out;
  }
  // Runs a routine with integer arguments from r3.
  void RunWith(vela::PPCFunc* fn, std::initializer_list<uint32_t> args) {
    int r = 3;
    for (const uint32_t a : args) ctx().gpr(r++).u64 = a;
    Run(fn);
  }
  // Nothing but the routines' own stack frames written.
  std::vector<pugil::testing::ByteChange> WrittenBeyondStack(const pugil::testing::MemorySnapshot& before) const {
    return before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
  }

  std::map<uint32_t, uint32_t> screens_;
};

}  // namespace screen_natives_test
