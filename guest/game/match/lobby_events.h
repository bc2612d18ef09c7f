// The game's answer to the lobby layer's events, shared by both images' handlers: a member record gives each
// image's record sizes, the routines only one image calls, and the cases the two images handle apart.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::lobby_events {

struct LobbyEventsLayout {
  // The slot records' size and the offset of the side setting byte a departing player's record clears.
  uint32_t slot_record_size;
  uint32_t side_setting;
  // The ratings: the four of a slot, and one of them.
  uint32_t rating_slot_stride;
  uint32_t rating_size;
  // The routine that answers the local player's slot: a session opening keeps that slot's ratings valid
  // (0: every slot's ratings are cleared).
  uint32_t local_player_slot;
  // The routine that answers an event's debug name, asked for every code without a case and after the popup
  // of code 14 (0: nothing is asked).
  uint32_t event_name;
  // A match start that sends no request (the local player is the first player) counts it.
  bool counts_local_starts;
  // The level of code 16's popup.
  uint32_t zone_result_level;
  // Code 17 raises its popup after leaving the session as well, and without a session only while lobby flag
  // 40 is clear.
  bool popup_after_leaving;
};

inline constexpr LobbyEventsLayout kReleaseLobbyEvents{
    .slot_record_size = 608,
    .side_setting = 598,
    .rating_slot_stride = 112,
    .rating_size = 28,
    .local_player_slot = 0,
    .event_name = 0,
    .counts_local_starts = false,
    .zone_result_level = 300,
    .popup_after_leaving = false,
};

// Handles lobby event `code` with its argument; `scratch` is 16 bytes of the handler's frame.
void Handle(Caller& call, uint8_t* base, uint32_t scratch, const LobbyEventsLayout& layout, uint32_t code,
            uint32_t argument);

}  // namespace guest::lobby_events
