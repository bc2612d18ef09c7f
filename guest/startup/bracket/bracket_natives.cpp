// The script natives of the bracket and lobby screens, registered by name in their fixed order.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/startup/bracket/routines.h"

namespace guest {

namespace bracket_natives_detail {

// Each row ties a script name to a guest routine and a signature number, and
// BracketNatives_Register walks the table once from top to bottom, making one RegisterNativeByName
// call per row. The table is constant and the walk keeps no state of its own, so the set of
// natives changes only with the rows.
struct Registration {
  uint32_t name;  // the native's name, a text of the executable
  uint32_t signature;
  uint32_t routine;
};

// Names differ from row to row but a routine may repeat: two rows lead to DebugOutputSink, each
// under its own name.
constexpr Registration kRegistrations[] = {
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

}  // namespace bracket_natives_detail

PPC_FUNC(BracketNatives_Register) {
  using namespace bracket_natives_detail;
  Caller call(ctx, base, addr::BracketNatives_Register);
  StackFrame<0x60> frame(ctx, base);
  // The call takes its words in the order name, signature, routine. The two addresses go through
  // GA and the signature is passed as it stands.
  for (const Registration& r : kRegistrations) call(addr::RegisterNativeByName, {GA(r.name), r.signature, GA(r.routine)});
}

}  // namespace guest
