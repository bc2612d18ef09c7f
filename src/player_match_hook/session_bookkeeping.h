// What the player-match hooks share: the Live state they report to the game, the change log of the Live hooks,
// the names of the game's error-popup codes, the transition that follows one accepted invite from its delivery to
// the guest until the guest joined or declined (with the stashed record of that invite), the forced slot counts
// of a player match, and the end of an online match on the guest's request.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "src/online/service_records.h"

namespace pugil::player_match {

// Where one image keeps the words the bookkeeping reads and writes.
struct PlayerMatchImage {
  const char* label;
  const char* hooks_name;    // the qualified name of the hooks in the log's source location
  uint32_t player_slots;     // "players" of the game's player-match session settings
  uint32_t private_slots;
  uint32_t invite_accepted;  // the game's invite-accepted flag
};
inline constexpr PlayerMatchImage kPlayerMatchBase013 = {
    "base013", "(anonymous namespace)::PlayerMatchHooks<struct pugil::Base013PlayerMatch>", 0x83A38638u, 0x83A3863Cu,
    0x847D6DF8u};
inline constexpr PlayerMatchImage kPlayerMatchTu023 = {
    "tu023", "(anonymous namespace)::PlayerMatchHooks<struct pugil::TitleUpdate023PlayerMatch>", 0x83A386B0u,
    0x83A386B4u, 0x847D7318u};

struct LiveState {
  bool active = false;
  uint64_t xuid = 0;
  std::string name;
};

// Active while online play is on and the service reports a signed-in account with a code.
LiveState CurrentLive();
// "<message> value=<value>" when the value of the message changed; 16 messages at most.
void LogOnChange(std::string_view message, int32_t value);
// "none", "connection_required" or "error_<code>".
std::string ErrorCodeName(uint32_t code);

// The phases of an accepted invite.
enum class InviteState : int32_t {
  kIdle = 0,
  kHandedToGuest = 1,
  kTeardownBegun = 2,
  kTeardownComplete = 3,
  kConsumed = 4,
  kSessionCreated = 5,
};
struct InviteTransition {
  uint32_t generation = 0;
  std::string session;
  bool pending = false;
  InviteState state = InviteState::kIdle;
  uint32_t confirmed_generation = 0;
  uint32_t confirm_repeats_skipped = 0;
};
// A copy of the transition as it stands.
InviteTransition CurrentInviteTransition();
// The accepted invite handed to the guest: the transition starts over for it (a transition still pending for the
// same session is left as it is) and its record is stashed for the guest to take once.
void BeginInviteTransition(uint32_t generation, const online::SessionRecord& invite);
std::optional<online::SessionRecord> TakeAcceptedInvite();
void NoteInviteTeardown(std::string_view cause);
void NoteInviteTeardownComplete();
// The game's join ("join") or decline ("declined") of the handed invite.
void InviteConsumed(const uint8_t* base, const PlayerMatchImage& image, std::string_view what, bool accepted_before,
                    bool declined);
// Set while the player is in the game's online zone.
void SetInOnlineZone(bool in_zone);
bool InOnlineZone();
// Forgets every transition (tests).
void ResetInviteTransition();

// A player match has exactly two public slots and no private one.
void ForcePlayerMatchSlots(uint8_t* base, const PlayerMatchImage& image);

// Leaves the service's match and releases the match input owner (`release_input`, with the reason).
void EndOnlineMatch(std::string_view reason, const std::function<void(std::string_view)>& release_input);

}  // namespace pugil::player_match
