// What the player-match hooks share: the Live state they report to the game, the change log of the Live hooks,
// the names of the game's error-popup codes, the transition that follows one accepted invite from its delivery to
// the guest until the guest joined or declined (with the stashed record of that invite), the forced slot counts
// of a player match, and the end of an online match on the guest's request.
#pragma once

#include <atomic>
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
  kAccepted = 1,  // handed to the guest
  kTeardownBegun = 2,
  kTeardownComplete = 3,
  kConsumed = 4,  // the game's join step took it
  kJoining = 5,   // the game created its session for the invited one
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
// The accepted invite handed to the guest: the transition starts over for it under the service's invite
// generation and its record is stashed for the guest to take once. A transition still pending for the same
// session is left as it is (started false, with its generation).
struct InviteStart {
  bool started = false;
  uint32_t generation = 0;
};
InviteStart BeginInviteTransition(const online::SessionRecord& invite);
// Takes the stashed record out (once), with the transition's generation.
std::optional<online::SessionRecord> TakeAcceptedInvite(uint32_t* generation = nullptr);
// The online sign-in gate's pass for the delivered invite: the first pass of a generation is let through and
// recorded; a repeat is counted and skipped.
struct ConfirmPass {
  bool skip = false;
  bool pending = false;
  uint32_t generation = 0;
};
ConfirmPass PassConfirmGate();
// The game created its session for `session`: a consumed invite of that session moves on to joining, and its
// generation comes back; otherwise nothing changes.
std::optional<uint32_t> NoteInviteSessionCreated(std::string_view session);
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

// Seconds of the steady clock, the time base of the input owner's choice.
double SteadySeconds();

// The budget of logged guest lobby packets: the lobby packet hook logs while it is below 16, and a session
// created under Live sets it back to 0.
std::atomic<uint32_t>& LobbyPacketCounter();

}  // namespace pugil::player_match
