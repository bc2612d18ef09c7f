// The scene variable natives: each chooses the scene's variable table or the global one and hands the
// index and value on to the table's accessor.
#include <gtest/gtest.h>

#include "guest/ui/entry_lists/routines.h"
#include "guest/ui/scenes/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace scenes_vars_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Runs every listed native against a stub of its accessor, so only the choice of table and the
// passing of arguments are under test. Each native is tried with three combinations of scene and
// table, and the recorded call must carry the chosen table in place of the scene.
constexpr uint32_t kScene = 0x40001000u, kTable = 0x40002000u, kGlobal = 0x8484BC68u;

class SceneVarTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_scenes);
    InstallTable(guest::routine_lists::ui_entry_lists);
  }
};

TEST_F(SceneVarTest, EachNativeChoosesTheTableAndKeepsItsArguments) {
  struct Case {
    vela::PPCFunc* native;
    uint32_t accessor;
  };
  // Natives may share an accessor, as the two flag getters do, so the stub is set again for each
  // case and calls are cleared for each choice.
  const Case cases[] = {
      {guest::SceneVar_SetFlag, addr::VarTable_SetFlag},     {guest::SceneVar_GetFlag, addr::VarBlock_TestBit},
      {guest::SceneVar_GetFlagB, addr::VarBlock_TestBit},    {guest::SceneVar_SetInt, addr::VarTable_SetWord},
      {guest::SceneVar_GetInt, addr::VarTable_GetWord},      {guest::SceneVar_GetIntB, addr::VarTable_GetWord},
      {guest::SceneVar_SetFloat, addr::VarTable_SetFloat},   {guest::SceneVar_GetFloat, addr::FloatTable_Get},
      {guest::EntryList_TableFloat, addr::FloatTable_Get},     {guest::SceneVar_AddInt, addr::VarTable_AddWord},
      {guest::SceneVar_AddFloat, addr::VarTable_AddFloat},
  };
  for (const Case& c : cases) {
    // The marker 0x77 shows that the accessor's result comes back to the native's caller
    // unchanged.
    Stub(c.accessor, [](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 0x77; });
    struct Choice {
      uint32_t scene, table, want;
    };
    // A scene with a table uses it; a scene whose word at 88 is 0 falls back to the global table;
    // a null scene does too, even though kTable is still stored at kScene + 88.
    for (const Choice& ch : {Choice{kScene, kTable, kTable}, Choice{kScene, 0, kGlobal}, Choice{0, kTable, kGlobal}}) {
      ClearCalls();
      PutU32(kScene + 88, ch.table);
      const auto before = Snapshot();
      // Set for the integer natives as well, since the float register must survive every one of
      // them. 2.5 is exact in single and double precision, so the comparison below can be exact.
      ctx().f1.f64 = 2.5;
      EXPECT_EQ(Call(c.native, {ch.scene, 8159, 0xABCD}), 0x77u);
      const auto calls = CallsTo(c.accessor);
      ASSERT_EQ(calls.size(), 1u) << std::hex << c.accessor;
      EXPECT_EQ(calls[0].r3(), ch.want);
      EXPECT_EQ(calls[0].r4(), 8159u);
      EXPECT_EQ(calls[0].r5(), 0xABCDu);
      EXPECT_EQ(calls[0].f[0], 2.5);
      const auto outside = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
      EXPECT_TRUE(outside.empty()) << pugil::testing::DescribeChanges(outside);
    }
  }
}

}  // namespace scenes_vars_test
