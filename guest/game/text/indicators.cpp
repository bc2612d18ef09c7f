// The local player's indicator elements of the versus and fight screens: two pairs, one of them lit in an
// online match whose local player is listed in the player session's second list, all neutral otherwise.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/screen_elements.h"
#include "guest/game/text/routines.h"
#include "guest/game/text/text_common.h"

namespace guest {

namespace game_indicators_detail {

// A1, A2, B1, B2, always set in this order.
constexpr uint32_t kIndicators[4] = {0x82009418u, 0x82009408u, 0x820093F0u, 0x820093D4u};
constexpr uint32_t kLit = 0x82000A30u, kNeutral = 0x82000AA0u;  // floats
constexpr uint32_t kLocalSlot = 0x83A37934u;                    // signed byte
constexpr uint8_t kOnline = 3;

// The four indicators of the current screen; false when the screen or any of them is missing.
bool FindIndicators(Caller& call, const uint8_t* base, uint32_t (&found)[4]) {
  const uint32_t screen = game_text::CurrentScreen(call);
  if (screen == 0) return false;
  game_natives::ScreenElements elements(call, base, screen);
  for (uint32_t i = 0; i < 4; ++i)
    if ((found[i] = elements.FindNamed(kIndicators[i])) == 0) return false;
  return true;
}

// Sets the indicators: the A pair lit, the B pair lit, or (neither) all four neutral.
void SetIndicators(Caller& call, const uint8_t* base, const uint32_t (&found)[4], bool a_lit, bool b_lit) {
  const double lit = guest_values::Constant(base, kLit), neutral = guest_values::Constant(base, kNeutral);
  for (uint32_t i = 0; i < 4; ++i)
    call(addr::UIElement_SetScalarVector, {found[i]}, {(i < 2 ? a_lit : b_lit) ? lit : neutral});
}

}  // namespace game_indicators_detail

PPC_FUNC(LobbyIndicators_SetNeutral) {
  namespace d = game_indicators_detail;
  Caller call(ctx, base, addr::LobbyIndicators_SetNeutral);
  StackFrame<0x60> frame(ctx, base);
  uint32_t found[4];
  if (d::FindIndicators(call, base, found)) d::SetIndicators(call, base, found, false, false);
}

PPC_FUNC(LobbyIndicators_Update) {
  namespace d = game_indicators_detail;
  Caller call(ctx, base, addr::LobbyIndicators_Update);
  StackFrame<0x60> frame(ctx, base);
  uint32_t found[4];
  if (!d::FindIndicators(call, base, found)) return;
  if (guest_values::Byte(base, game_text::kGameMode) != d::kOnline) {
    d::SetIndicators(call, base, found, false, false);
    return;
  }
  const int32_t slot = int8_t(guest_values::Byte(base, d::kLocalSlot));
  if (call(addr::LobbyPlayer_IsValid, {call(addr::Lobby_GetPlayerBySlot, {S(slot)})}) == 0) return;
  const bool listed = call(addr::GameLobby_SlotInSecondList, {S(slot)}) != 0;
  const bool full_fight = guest_values::Byte(base, game_text::kFightSetUp) != 0;
  d::SetIndicators(call, base, found, listed && full_fight, listed && !full_fight);
}

}  // namespace guest
