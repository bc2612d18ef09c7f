// The start-up of the online lobby and its statistics records, shared by both images' routines: a member
// record gives each image's record sizes and what its start-up clears.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::lobby_setup {

struct LobbySetupLayout {
  // The slot and side records' size and the offset of their 34 text buffer pointers.
  uint32_t record_size;
  uint32_t text_buffers;
  // The size of the local user's four per-view records.
  uint32_t user_record_size;
  // The local slot record, directly before the slots' records, is marked not loaded.
  bool clears_local_copy;
};

inline constexpr LobbySetupLayout kReleaseLobbySetup{608, 444, 48, false};

void SetUp(Caller& call, uint8_t* base, const LobbySetupLayout& layout);

}  // namespace guest::lobby_setup
