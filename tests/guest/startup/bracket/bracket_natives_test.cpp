// The bracket and lobby native registrar: twenty-three registrations in their fixed order.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/startup/bracket/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Runs the registrar once with the registration function stubbed, then compares every recorded
// call with a table. The guest routine receives its stack pointer by hand, the stub records the
// argument registers, and the loop checks r3, r4 and r5 against the expected name address,
// signature number and routine address. Because entries are compared by position, swapping two
// registrations fails the test even when both are still made.
class BracketNativesTest : public GuestTest {};

TEST_F(BracketNativesTest, EveryNativeIsRegisteredInOrder) {
  InstallTable(guest::routine_lists::startup_bracket);
  Stub(addr::RegisterNativeByName);
  ctx().r1.u64 = kStackTop;
  CallGuest(addr::BracketNatives_Register);
  const auto calls = CallsTo(addr::RegisterNativeByName);
  const struct {
    uint32_t name, signature, routine;
  } expected[] = {
      {0x8200D078u, 59, addr::Bracket_ChampionFighter},  {0x8200D050u, 54, addr::Lobby_SelectEntry},
      {0x8200D028u, 59, addr::Bracket_PlayerCount},      {0x8200D00Cu, 213, addr::List_UpdateCursor},
      {0x8200CFECu, 213, addr::Bracket_UpdateScreen},    {0x8200CFD0u, 213, addr::Bracket_UpdateChampionPanel},
      {0x8200CFA8u, 197, addr::List_ShowGamerCard},      {0x8200CF7Cu, 197, addr::List_OpenPlayer},
      {0x8200CF4Cu, 54, addr::ListCell_FromPosition},    {0x8200CF2Cu, 197, addr::Bracket_MoveCursor},
      {0x8200CF0Cu, 197, addr::UI_SyncTwoItemList},      {0x8200CEF0u, 197, addr::Match_SetKind},
      {0x8200CED8u, 19, addr::Bracket_HasLocalEntry},    {0x8200CEC8u, 213, addr::Lobby_HostCheck},
      {0x8200CEB8u, 213, addr::DebugOutputSink},         {0x8200CEA0u, 213, addr::Lobby_StartLocalMatch},
      {0x8200CE88u, 19, addr::Bracket_LiveSessionWord},  {0x8200CE70u, 19, addr::List_FirstName},
      {0x8200CE4Cu, 19, addr::List_SelectionDiffers},    {0x8200CE38u, 213, addr::DebugOutputSink},
      {0x8200CE1Cu, 213, addr::Lobby_ClearLocalSlot},    {0x8200CDF8u, 161, addr::Stub_Args1},
      {0x8200CDD4u, 19, addr::List_ShowsTable},
  };
  // The count is asserted first, as the loop runs over the recorded calls and an extra one would
  // index past the end of the table.
  ASSERT_EQ(calls.size(), std::size(expected));
  for (size_t i = 0; i < calls.size(); ++i) {
    // The trace is one-based, so a failure at index 0 is reported as registration 1.
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(calls[i].r3(), expected[i].name);
    EXPECT_EQ(calls[i].r4(), expected[i].signature);
    EXPECT_EQ(calls[i].r5(), expected[i].routine);
  }
}

}  // namespace
