// The game's answer to the lobby layer's events: sessions opening and closing, players joining and leaving,
// matches starting and ending, the results of lobby requests and the lobby's failures.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/match/lobby_events.h"
#include "guest/game/match/match_common.h"
#include "guest/game/match/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace match_lobby_events_detail {

namespace m = game_match;

constexpr uint32_t kLobbyScreenName = 0x82008664u;
constexpr uint32_t kNoResultsEvent = 0x820086ECu, kSessionOpenEvent = 0x8200877Cu;
constexpr uint32_t kSessionEndEvent = 0x82008724u, kEvent5 = 0x820086B8u, kEvent19 = 0x82008618u;
constexpr uint32_t kOutOfLobbyEvent = 0x820087A8u, kListChangedA = 0x82008754u, kListChangedB = 0x82008740u;
constexpr uint32_t kEntriesEvent = 0x8200867Cu, kBroadcastOn = 0x82008608u, kBroadcastOff = 0x820085F8u;
constexpr uint32_t kInOnlineZone = 0x83E37F5Au, kSessionFlagByte = 0x83C9FFCBu;
constexpr uint32_t kSideWords[2] = {0x83A21374u, 0x83A21378u}, kSideBytes[2] = {0x83C133A8u, 0x83C133A9u};
// The first word of a record that holds a statistics read; other values go to one of the two list
// tables.
constexpr uint32_t kStatsReadResult = 3;
constexpr uint32_t kDepartureThreshold = 4;
constexpr uint32_t kFlagInSession = 0x01, kFlagMatch = 0x04;
constexpr uint32_t kStartRequestSize = 12, kSessionOrderSize = 9;
constexpr uint32_t kLocalStarts = 0x83C22224u;  // the match starts of a local first player
constexpr uint32_t kFlagLeaving = 40;  // the lobby flag bits of leaving the session (0x20) and of its tear-down (0x08)

using lobby_events::LobbyEventsLayout;

// Made anew for each event, so nothing is remembered here between two events: lasting state is in
// the guest's memory. The scratch buffer is shared by the handlers that build a message or pass a
// task argument, and each fills it just before use.
class Events {
 public:
  Events(Caller& call, uint8_t* base, uint32_t scratch, const LobbyEventsLayout& layout)
      : call_(call), base_(base), scratch_(scratch), layout_(layout), m_(call) {}

  uint32_t SlotRecord(uint32_t slot) const { return GA(game_lobby::kSlotTable) + layout_.slot_record_size * slot; }
  // A slot's ratings lie together, one per kind, so the address takes slot strides first and kind
  // sizes second. Both come from the layout, as they differ between images.
  uint32_t Rating(uint32_t slot, uint32_t kind) const {
    return GA(m::kRatingTable) + layout_.rating_slot_stride * slot + layout_.rating_size * kind;
  }

  bool LobbyScreenOpen() {
    return call_(addr::ScreenStack_Contains, {call_(addr::HashName, {GA(kLobbyScreenName)})}) != 0;
  }

  // The session's properties and rule set are handled before the capacity is read, and the session
  // is created before the net match is set up, because that set-up looks up the session's players.
  void SessionOpened(uint32_t info) {
    call_(addr::GameLobby_CheckSessionProperties, {info});
    call_(addr::GameLobby_SetRuleSet, {guest_values::Word(base_, m::kSessionWord)});
    const uint32_t capacity = guest_values::Word(base_, m::kCapacity);
    if (m::Listed(base_)) {
      m::ListedSessionRef_Create(call_, base_, capacity, GACode(addr::ListedSession_AnnounceEntry), 0, 0);
    } else {
      m::PlayerSessionRef_Create(call_, base_, capacity);
    }
    m_.ResetReceiveRing();
    call_(addr::OnlineFight_SetUpNetMatch);
    // Despite its name this byte is 1 from the session's opening until a match starts;
    // MatchStarted then swaps it with the running byte.
    m::SetByte(base_, m::kFightStarted, 1);
    m::SetByte(base_, m::kMatchRunning, 0);
    // With no picture holder the pictures are skipped, but the slots and ratings are still reset.
    const uint32_t holder = guest_values::Word(base_, m::kSlotPictures);
    for (uint32_t s = 0; s < 8; ++s) {
      vela::Store8(base_, SlotRecord(s), 0);
      if (holder != 0) {
        const uint32_t element = call_(addr::DynArray_At, {holder + 4, s});
        if (element != 0) vela::Store32(base_, element, guest_values::Word(base_, m::kSlotPictureValue));
      }
      // The local player's own ratings stay valid where the image keeps them.
      if (layout_.local_player_slot != 0 && call_(layout_.local_player_slot) == s) continue;
      // Clearing a rating's first word makes it invalid; the rest of the record stays as it was.
      for (uint32_t k = 0; k < 4; ++k) vela::Store32(base_, Rating(s, k), 0);
    }
    if (m::ActiveUser(base_) != m::kNoUser) m_.Presence(m::ActiveUser(base_), m::kPresenceInSession);
    call_(addr::ListTableB_TakeChangedFlag, {call_(addr::ListTableB_Instance), 1});
    // Posted last, when the slots and ratings have already been reset for whoever answers it.
    m_.PostEvent(kSessionOpenEvent);
  }

  void SessionEnded() {
    m_.PostEvent(kSessionEndEvent);
    if (m::Listed(base_)) {
      m::ListedSessionRef_End(call_, base_);
      // Cleared only after the listed session has ended, since the choice of which kind to end
      // depends on it.
      guest_values::SetWord(base_, m::kUsesListedSession, 0);
    } else {
      m::PlayerSessionRef_End(call_, base_);
    }
    if (m::ActiveUser(base_) != m::kNoUser) m_.Presence(m::ActiveUser(base_), m::kPresenceSignedIn);
    m::SetByte(base_, kSessionFlagByte, 0);
  }

  void PlayerLeft(uint32_t player) {
    // A reference that is no longer valid has no slot to clear, so the whole event is dropped.
    if (!m_.Valid(player)) return;
    vela::Store8(base_, SlotRecord(uint32_t(m_.Slot(player))) + layout_.side_setting, 0);
    const int32_t position = int32_t(call_(addr::SessionRef_FindAndCall, {GA(m::kSessionRefA), player}));
    // Only positions 0 and 1 own a side word and byte; a player further back, or one not found,
    // changes neither.
    if (position == 0 || position == 1) {
      guest_values::SetWord(base_, kSideWords[position], 0);
      m::SetByte(base_, kSideBytes[position], 0);
    }
    // The departure task's argument is the 4-byte player reference, passed through the scratch
    // buffer.
    vela::Store32(base_, scratch_, player);
    call_(addr::DeferredSend_Queue,
          {GA(m::kTaskList), kDepartureThreshold, GACode(addr::GameLobby_DepartureTask), scratch_, 4});
  }

  void MatchStarted() {
    m_.ResetReceiveRing();
    m::SetByte(base_, m::kLeavingSession, 0);
    m::SetByte(base_, m::kWinnerDeclared, 0);
    for (uint32_t s = 0; s < 8; ++s) guest_values::SetWord(base_, m::kSlotPlayers + 4 * s, 0);
    guest_values::SetWord(base_, m::kMatchInProgress, 1);
    // Ratings are exchanged only in player sessions; a listed session skips this.
    if (!m::Listed(base_)) call_(addr::SkillRating_SendAll);
    // Only players other than the first send a start request. Having no first player, or a send
    // that returns nonzero, raises the fatal level, and the bytes below are set even then.
    if (!m_.LocalIsFirst()) {
      const uint32_t first = call_(addr::Lobby_FirstPlayerThunk);
      vela::GuestFill(base_, scratch_, 0, kStartRequestSize);
      vela::Store8(base_, scratch_, m::kStartRequest);
      if (first == 0 || m_.SendTo(first, scratch_, kStartRequestSize) != 0) m_.Error(1, m::kLevelFatal);
    } else if (layout_.counts_local_starts) {
      guest_values::SetWord(base_, kLocalStarts, guest_values::Word(base_, kLocalStarts) + 1);
    }
    m::SetByte(base_, m::kFightStarted, 0);
    m::SetByte(base_, m::kMatchRunning, 1);
  }

  void SessionCheck() {
    if (m::Listed(base_)) {
      // Both signs are needed for the failure: a count below 2 and nobody returned for the listed
      // session.
      if (int32_t(call_(addr::Lobby_GetWord90D8)) < 2 &&
          call_(addr::LobbyPlayerRef_GetNameOfFirst, {GA(m::kSessionRefB)}) == 0) {
        m_.Error(1, m::kLevelFailure);
      }
    } else if (m_.Flag(kFlagMatch)) {
      call_(addr::GameLobby_ReportDeparture, {m_.ActiveLocalPlayer(base_)});
    } else {
      call_(addr::GameLobby_CheckLocalPlayerPresent, {0});
    }
    // From here on only the first player's machine acts, so a single machine sends the slot order.
    if (call_(addr::Lobby_LocalUserIsFirstPlayer) == 0) return;
    // The error does not end the routine: the order below is still sent.
    if (call_(addr::GameLobby_InLobby) == 0) m_.Error(1, m::kLevelFailure);
    // The message is a kind byte and eight slot bytes, so place 2's slot goes in byte 3. A listed
    // session sends the eight bytes as zeros.
    vela::GuestFill(base_, scratch_, 0, kSessionOrderSize);
    vela::Store8(base_, scratch_, m::kSessionOrderKind);
    if (!m::Listed(base_)) {
      for (uint32_t i = 0; i < 8; ++i) vela::Store8(base_, scratch_ + 1 + i, uint8_t(m_.Slot(m_.Indexed(i))));
    }
    m_.SendToRemotes(scratch_, kSessionOrderSize);
  }

  // Statistics results are recognised by their first word, whatever screen is open. Other records
  // go to the entry table while the lobby screen is open and to list table A otherwise.
  void Record(uint32_t record) {
    if (vela::Load32(base_, record) == kStatsReadResult) {
      call_(addr::StatsRead_StoreResult, {record});
    } else if (LobbyScreenOpen()) {
      call_(addr::EntryTable_HandleRecord, {call_(addr::EntryTable_Instance), record});
    } else {
      call_(addr::ListTableA_HandleRecord, {call_(addr::ListTableA_Instance), record});
    }
  }

  // What the argument means depends on the code: a player for 3, 4 and 8, a record for 10, and the
  // address of a value for 15, 16 and 25. It must not be read before the code is known.
  void Handle(uint32_t code, uint32_t argument) {
    const bool in_zone = guest_values::Byte(base_, kInOnlineZone) != 0;
    switch (code) {
      case 0:
        if (call_(addr::ListTableB_Update, {call_(addr::ListTableB_Instance), argument}) == 0) {
          m_.PostEvent(kNoResultsEvent);
        }
        break;
      case 1: SessionOpened(argument); break;
      case 2: SessionEnded(); break;
      case 3: PlayerLeft(argument); break;
      case 4: call_(addr::GameLobby_RemovePlayer, {argument}); break;
      case 5: m_.PostEvent(kEvent5); break;
      case 6: MatchStarted(); break;
      case 7:
        // Error code 20 is the one SetError keeps silent, so the notice-level steps run without a
        // popup. It is raised only while a mode handler is installed; the match is marked as over
        // either way.
        if (guest_values::Word(base_, m::kModeHandler) != 0) m_.Error(20, m::kLevelNotice);
        guest_values::SetWord(base_, m::kMatchInProgress, 0);
        break;
      case 8:
        // The opposite of the clearing at a session's opening: the slot's first byte becomes 1,
        // and its values are then filled in.
        if (m_.Valid(argument)) {
          const uint32_t slot = uint32_t(m_.Slot(argument));
          vela::Store8(base_, SlotRecord(slot), 1);
          call_(addr::GameLobby_FillSlotValues, {slot});
        }
        break;
      case 10: Record(argument); break;
      case 11: SessionCheck(); break;
      case 14:
        m_.Error(11, 100);
        LookUpName(code);
        break;
      case 15: call_(addr::GameLobby_ReportResultCode, {vela::Load32(base_, argument)}); break;
      case 16:
        // Outside the online zone the result is dropped without a report or an error.
        if (in_zone) {
          call_(addr::GameLobby_ReportResultCode, {vela::Load32(base_, argument)});
          m_.Error(3, layout_.zone_result_level);
        }
        break;
      case 17:
        if (in_zone) SessionLost();
        break;
      case 19: m_.PostEvent(kEvent19); break;
      case 20:
        if (call_(addr::GameLobby_InLobby) == 0) m_.PostEvent(kOutOfLobbyEvent);
        break;
      // Both codes are handled alike: the changed flag is taken first, then the three list events
      // are posted.
      case 21:
      case 22:
        call_(addr::ListTableB_TakeChangedFlag, {call_(addr::ListTableB_Instance), 0});
        m_.PostEvent(kListChangedA);
        m_.PostEvent(kListChangedB);
        m_.PostEvent(kOutOfLobbyEvent);
        break;
      case 24:
        m_.PostEvent(kEntriesEvent);
        if (LobbyScreenOpen()) call_(addr::EntryTable_Read, {call_(addr::EntryTable_Instance)});
        break;
      case 25: {
        // The byte the argument points to picks the broadcast: nonzero sends the on name and 0 the
        // off name.
        const uint32_t name = vela::Load8(base_, argument) != 0 ? kBroadcastOn : kBroadcastOff;
        call_(addr::ScreenStack_Broadcast, {call_(addr::HashName, {GA(name)})});
        break;
      }
      case 26: m_.Error(1, 250); break;
      case 27: call_(addr::ErrorPopup_Show); break;
      case 28:
        if (m_.Flag(kFlagMatch)) call_(addr::GameLobby_ReportDeparture, {0});
        break;
      default: LookUpName(code); break;  // 9, 12, 13, 18, 23 and every code above 28
    }
  }

 private:
  // Code 17, the session lost while in the online menus.
  void SessionLost() {
    // In a session, it is left first and the popup follows only if the layout asks for it. Outside
    // one, a layout with that rule raises the error only when neither leaving bit is set, so a
    // departure under way isn't reported; a layout without it always raises the error.
    if (m_.Flag(kFlagInSession)) {
      call_(addr::GameLobby_LeaveSession);
      if (layout_.popup_after_leaving) m_.Error(3, 100);
    } else if (!layout_.popup_after_leaving || !m_.Flag(kFlagLeaving)) {
      m_.Error(3, 100);
    }
  }
  // The event's debug name is asked for and not used.
  void LookUpName(uint32_t code) {
    // A zero address means the image has no such routine to call.
    if (layout_.event_name != 0) call_(layout_.event_name, {code});
  }

  Caller& call_;
  uint8_t* base_;
  uint32_t scratch_;
  // Held by reference, so the layout must outlive the object; the object itself lasts for a single
  // Handle call.
  const LobbyEventsLayout& layout_;
  m::MatchCalls m_;
};

}  // namespace match_lobby_events_detail

namespace lobby_events {

void Handle(Caller& call, uint8_t* base, uint32_t scratch, const LobbyEventsLayout& layout, uint32_t code,
            uint32_t argument) {
  match_lobby_events_detail::Events(call, base, scratch, layout).Handle(code, argument);
}

}  // namespace lobby_events

PPC_FUNC(GameLobby_OnLobbyEvent) {
  // Both arguments are taken from the registers before any call can change them.
  const uint32_t code = ctx.r3.u32, argument = ctx.r4.u32;
  Caller call(ctx, base, addr::GameLobby_OnLobbyEvent);
  // The 16 bytes of scratch must hold the longest message built here, the 12-byte start request; a
  // longer one needs a larger frame.
  StackFrame<0x60> frame(ctx, base, 0x10);
  lobby_events::Handle(call, base, frame.Local(0), lobby_events::kReleaseLobbyEvents, code, argument);
}

}  // namespace guest
