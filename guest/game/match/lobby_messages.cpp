// The game messages that lobby members send one another: the roster, the match start request and its reply,
// match results, fighter status, ratings, winner notices, per-position fighter data, and the lobby receive
// ring for the kinds the game does not handle itself.
//
// The bytes come from other consoles: a message shorter than its kind's fields is ignored, as is a fighter
// record index past the records; a start reply that a refresh of the listed session does not repair raises
// the lobby's error instead of being retried again.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/match/match_common.h"
#include "guest/game/match/routines.h"
#include "guest/game/lobby/slot_record_routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace match_lobby_messages_detail {

namespace m = game_match;

// The bytes each kind's fields take (the receive ring takes any length).
constexpr uint32_t kLengths[16] = {100, 1, 2, 11, 1, 20, 1, 2, 8, 8, 9, 1, 12, 12, 12, 21};
// The reply's layout: byte 0 the kind, bytes 1 to 3 the choices, 4 to 6 the overrides, 7 zero, a
// word at 8, and from 12 one slot for each of the 8 session positions, so 12 + 8 = 20. It has to
// agree with kLengths[5] and with the offsets StartReply reads.
constexpr uint32_t kReplySize = 20;
constexpr uint32_t kNetMatchByte = 0x847D3A1Du;
// The per-side choices the start reply carries: the first byte of each pair is the local choice, the second
// the override that is dropped when it differs.
constexpr uint32_t kChoices[3] = {0x83CD628Cu, 0x83CD628Du, 0x83CA290Fu};
constexpr uint32_t kOverrides[3] = {0x83C133C4u, 0x83C133C5u, 0x83C133C6u};
// Position 0 has the higher address here, unlike the status tables below, so the order of the two
// words matters.
constexpr uint32_t kSideFighterWords[2] = {0x83C133F0u, 0x83C133ECu};
constexpr uint32_t kStatusFighter[2] = {0x83C24DC8u, 0x83C24DC9u}, kStatusByte[2] = {0x83C24DCCu, 0x83C24DCDu};
constexpr uint32_t kStatusHalf[2] = {0x83C24DC4u, 0x83C24DC6u};
// The 15 records take 90 bytes and end at 0x83C235CA, which is m::kFightStarted: a write through
// index 15 would land on that flag.
constexpr uint32_t kFighterRecords = 0x83C23570u, kFighterRecordSize = 6, kFighterRecordCount = 15;
constexpr uint32_t kRosterEntries = 4, kRosterEntrySize = 12;

// Lives for one message. The message and the scratch area are guest addresses, and the handlers
// rely on Handle having checked the length before they read a field.
class Receiver {
 public:
  Receiver(Caller& call, uint8_t* base, const game_lobby::SlotRecordLayout& records, uint32_t message,
           uint32_t length, uint32_t scratch)
      : call_(call), base_(base), records_(records), msg_(message), length_(length), scratch_(scratch), m_(call) {}

  uint8_t Byte(uint32_t off) const { return vela::Load8(base_, msg_ + off); }
  uint32_t Word(uint32_t off) const { return vela::Load32(base_, msg_ + off); }
  // The slot byte is sign-extended, so 0xFF is looked up as -1 and not as slot 255.
  uint32_t BySlot(uint8_t slot) { return call_(addr::Lobby_GetPlayerBySlot, {uint64_t(int64_t(int8_t(slot)))}); }
  bool Host() { return m_.LocalIsFirst(); }
  // Only raises the error; a handler that must stop has to return by itself.
  void Inconsistent() { m_.Error(1, m::kLevelFailure); }

  void Roster() {
    const bool listed = m::Listed(base_);
    const uint32_t capacity = call_(addr::Lobby_GetCapacity);
    if (listed) {
      m::ListedSessionRef_Create(call_, base_, capacity, GACode(addr::ListedSession_AnnounceEntry), 0, 1);
    } else {
      m::PlayerSessionRef_Create(call_, base_, capacity);
    }
    m::SetByte(base_, m::kMatchCounter, Byte(1));
    // Entries are stored by slot (j) and name their session position in byte 9, so the outer loop
    // walks positions to add players in the sender's order. Slot 5's entry starts at 4 + 12 * 5 =
    // 64 and its position is byte 73. A position outside 0 to 7 matches no turn and its entry is
    // passed over.
    for (int32_t i = 0; i < 8; ++i) {
      for (uint32_t j = 0; j < 8; ++j) {
        const uint32_t entry = msg_ + kRosterEntries + kRosterEntrySize * j;
        if (int8_t(vela::Load8(base_, entry + 9)) != i) continue;
        const uint32_t player = call_(addr::Lobby_GetPlayerBySlot, {j});
        if (player == 0) continue;
        const uint32_t record = records_.SlotRecord(j);
        int32_t k;
        if (listed) {
          k = int32_t(call_(addr::SessionRef_FindPlayerEntry, {GA(m::kSessionRefB), player}));
        } else {
          const uint32_t queued = vela::Load8(base_, record + records_.join_setting) != 0 ? 1 : 0;
          k = int32_t(call_(addr::SessionRef_AddPlayer, {GA(m::kSessionRefA), player, queued}));
        }
        // The index found or given here must be the sender's position, otherwise the two consoles
        // would disagree on who stands where. The return leaves earlier positions' records filled
        // in and skips the listener refresh.
        if (k < 0 || k > 8 || k != i) {
          Inconsistent();
          return;
        }
        call_(addr::Lobby_PutTags32And33, {vela::Load32(base_, record + 4) + 4, player, 1});
        vela::Store32(base_, record + 8, vela::Load32(base_, entry + 0));
        vela::Store32(base_, record + 12, vela::Load32(base_, entry + 4));
        vela::Store8(base_, record + records_.join_setting, vela::Load8(base_, entry + 8));
        vela::Store8(base_, record + records_.side_setting, vela::Load8(base_, entry + 10));
      }
    }
    if (!listed) call_(addr::GameLobby_RefreshQosListener);
  }

  // Answers only when a match can begin: the player session's first list is full, no mode handler
  // is set and the listed session's word 4 is 0. Otherwise the request is dropped without a reply.
  void StartRequest() {
    const bool listed = m::Listed(base_);
    if (!listed && call_(addr::SessionRef_FirstListFull, {GA(m::kSessionRefA)}) != 1) return;
    if (guest_values::Word(base_, m::kModeHandler) != 0) return;
    if (call_(addr::SessionRef_GetWord4, {GA(m::kSessionRefB)}) != 0) return;
    call_(addr::ArcadeOnlineBridge_Update);
    // Clears what is not written below: byte 7, and for a listed session also the choices and
    // overrides, which StartReply does not read in that case.
    vela::GuestFill(base_, scratch_, 0, kReplySize);
    vela::Store8(base_, scratch_, m::kStartReply);
    // Stored as a big-endian word, so the value itself lands in byte 11, where StartReply picks it
    // up.
    vela::Store32(base_, scratch_ + 8, guest_values::Byte(base_, kNetMatchByte));
    if (listed) {
      for (uint32_t i = 0; i < 8; ++i) {
        const uint32_t entry = call_(addr::SessionRef_Lookup, {GA(m::kSessionRefB), i});
        vela::Store8(base_, scratch_ + 12 + i, uint8_t(m_.Slot(entry)));
      }
    } else {
      call_(addr::ArcadeOnlineBridge_Update);
      // This has to come before the packing, so that both sides start with the same overrides.
      // With choice 3 and override 5 the override becomes 0 here and in the reply; with 3 and 3 it
      // is kept.
      for (uint32_t k = 0; k < 3; ++k) {
        if (guest_values::Byte(base_, kOverrides[k]) != guest_values::Byte(base_, kChoices[k])) {
          m::SetByte(base_, kOverrides[k], 0);
        }
      }
      for (uint32_t k = 0; k < 3; ++k) {
        vela::Store8(base_, scratch_ + 1 + k, guest_values::Byte(base_, kChoices[k]));
        vela::Store8(base_, scratch_ + 4 + k, guest_values::Byte(base_, kOverrides[k]));
      }
      for (uint32_t i = 0; i < 8; ++i) vela::Store8(base_, scratch_ + 12 + i, uint8_t(m_.Slot(m_.Indexed(i))));
    }
    m_.SendToRemotes(scratch_, kReplySize);
    call_(listed ? addr::ListedMatch_Begin : addr::GameLobby_BeginOnlineFight);
  }

  // Compares the sender's slot for each session position with the local session before starting.
  // Byte 11 is stored ahead of the comparison, so it changes even when the reply is refused.
  void StartReply() {
    m::SetByte(base_, kNetMatchByte, Byte(11));
    if (m::Listed(base_)) {
      const uint32_t ref = GA(m::kSessionRefB);
      for (uint32_t i = 0; i < 8; ++i) {
        // Runs at most twice for a position: a mismatch on a valid entry refreshes that entry and
        // looks it up again, and a second mismatch, or an entry that is not valid, raises the
        // error.
        for (bool refreshed = false;; refreshed = true) {
          const uint32_t entry = call_(addr::SessionRef_Lookup, {ref, i});
          if (BySlot(Byte(12 + i)) == entry) break;
          if (refreshed || !m_.Valid(entry)) {
            Inconsistent();
            return;
          }
          call_(addr::SessionRef_UpdateEntry, {ref, entry, 0});
        }
      }
      call_(addr::ListedMatch_Begin);
      return;
    }
    // All eight positions are compared before any choice is stored, so a refused reply leaves the
    // choices and overrides as they were.
    for (uint32_t i = 0; i < 8; ++i) {
      if (BySlot(Byte(12 + i)) != m_.Indexed(i)) {
        Inconsistent();
        return;
      }
    }
    m::SetByte(base_, kChoices[0], Byte(1));
    m::SetByte(base_, kChoices[1], Byte(2));
    for (uint32_t k = 0; k < 3; ++k) m::SetByte(base_, kOverrides[k], Byte(4 + k));
    m::SetByte(base_, kChoices[2], Byte(3));
    call_(addr::GameLobby_StoreSideBytes);
    call_(addr::GameLobby_BeginOnlineFight);
  }

  void MatchResult() {
    call_(addr::GameLobby_StoreSideBytes);
    // Byte 1 is the position that did not win: 0 makes position 1 the winner, any other value
    // position 0. The results are recorded before the rearrangement below, because the winner is
    // kept as a session position and that call changes the order.
    guest_values::SetWord(base_, m::kMatchWinner, Byte(1) == 0 ? 1 : 0);
    call_(addr::MatchResults_Record);
    call_(addr::PlayerSessionRef_Rearrange, {GA(m::kSessionRefA), Byte(1), 0});
    m::SetByte(base_, m::kMarksAlt, 0);
    call_(addr::GameLobby_CheckLocalPlayerPresent, {1});
    call_(addr::GameLobby_FillSlotValues);
    call_(addr::GameLobby_UpdateLocalRole);
    call_(addr::GameLobby_WalkSessionPlayers);
  }

  // Ignored until the fight has started. Byte 4 is kept twice, as a word and as a byte. Setting
  // kMarksAlt makes the per-frame lobby step refresh the lobby screen instead of resetting its
  // HUD.
  void FighterStatus(uint32_t position) {
    if (guest_values::Byte(base_, m::kFightStarted) == 0) return;
    guest_values::SetWord(base_, kSideFighterWords[position], Byte(4));
    m::SetByte(base_, kStatusFighter[position], Byte(4));
    m::SetByte(base_, kStatusByte[position], Byte(5));
    vela::Store16(base_, GA(kStatusHalf[position]), vela::Load16(base_, msg_ + 6));
    m::SetByte(base_, m::kMarksAlt, 1);
  }

  void SessionOrder() {
    if (call_(addr::Lobby_LocalUserIsFirstPlayer) != 0 || m::Listed(base_)) return;
    // Each position is read afresh, since a rearrangement for an earlier one may already have
    // moved the player who stood here. Both slots are compared as signed bytes, so 0xFF equals -1.
    for (uint32_t i = 0; i < 8; ++i) {
      if (int8_t(Byte(1 + i)) == int8_t(m_.Slot(m_.Indexed(i)))) continue;
      const uint32_t player = BySlot(Byte(1 + i));
      if (m_.Valid(player)) call_(addr::PlayerSessionRef_Rearrange, {GA(m::kSessionRefA), i, player});
    }
  }

  uint32_t FighterRecord(uint32_t position) const {
    return GA(kFighterRecords) + kFighterRecordSize * position;
  }

  void Pair(bool set) {
    const uint32_t a = Word(4), b = Word(8);
    // Both indices are checked before either record is written, so a message with one bad index
    // changes nothing.
    if (a >= kFighterRecordCount || b >= kFighterRecordCount) return;
    const uint32_t ra = FighterRecord(a), rb = FighterRecord(b);
    if (!set) {
      vela::Store8(base_, ra + 5, 1);
      vela::Store8(base_, rb + 5, 1);
      vela::Store8(base_, ra + 0, 0xFF);
      vela::Store8(base_, rb + 0, 0xFF);
      vela::Store16(base_, ra + 2, 0);
      vela::Store16(base_, rb + 2, 0);
      vela::Store8(base_, ra + 4, 0);
      vela::Store8(base_, rb + 4, 0);
      return;
    }
    vela::Store8(base_, ra + 0, Byte(12));
    vela::Store8(base_, rb + 0, Byte(13));
    vela::Store16(base_, ra + 2, vela::Load16(base_, msg_ + 14));
    vela::Store16(base_, rb + 2, vela::Load16(base_, msg_ + 16));
    vela::Store8(base_, ra + 4, Byte(18));
    vela::Store8(base_, rb + 4, Byte(19));
    // A nonzero byte 20 clears byte 5 of both records; zero leaves it alone, and only a reset sets
    // it to 1.
    if (Byte(20) != 0) {
      vela::Store8(base_, ra + 5, 0);
      vela::Store8(base_, rb + 5, 0);
    }
  }

  // Drops the message quietly when the local player's byte 56 is set. Otherwise it is queued
  // whole, kind byte included, and a ring that does not take it raises the error.
  void ToReceiveRing() {
    const uint32_t local = m_.ActiveLocalPlayer(base_);
    if (call_(addr::LobbyPlayer_Byte56, {local}) != 0) return;
    if (!m_.Valid(local) || call_(addr::ByteRing_Write, {GA(m::kReceiveRing), msg_, length_}) == 0) Inconsistent();
  }

  void Handle() {
    if (length_ == 0) return;
    const uint8_t kind = Byte(0);
    // Kinds from 16 up have no entry in the table; the test on kind keeps the index in range and
    // lets them reach the ring at any length.
    if (kind < 16 && length_ < kLengths[kind]) return;
    switch (kind) {
      case m::kRoster: Roster(); break;
      case m::kNetMatchData: call_(addr::NetMatch_ReceiveData, {msg_ + 1, length_ - 1}); break;
      case m::kSlotStatus:
        if (m_.Valid(BySlot(Byte(1)))) call_(addr::GameLobby_ApplySlotStatus, {msg_, 4});
        break;
      case m::kRating: call_(addr::SkillRating_Receive, {msg_}); break;
      case m::kStartRequest: StartRequest(); break;
      case m::kStartReply: StartReply(); break;
      case m::kProcessPlayers: call_(addr::LobbyNative_ProcessPlayers); break;
      case m::kMatchResult: MatchResult(); break;
      case m::kFighterStatus0: FighterStatus(0); break;
      case m::kFighterStatus1: FighterStatus(1); break;
      case m::kSessionOrderKind: SessionOrder(); break;
      case m::kListedMatch: call_(addr::ListedMatch_Prepare); break;
      // A winner travels in two steps: a member reports it to the first player, who sends the
      // notice out, and the others apply it. Each kind is ignored by the side it is not meant for.
      case m::kWinnerToHost:
        if (Host()) call_(addr::GameLobby_SendWinnerNotice, {Word(4), Word(8)});
        break;
      case m::kWinnerFromHost:
        if (!Host()) call_(addr::GameLobby_ApplyWinnerNotice, {Word(4), Word(8)});
        break;
      case m::kPairReset: Pair(false); break;
      case m::kPairSet: Pair(true); break;
      default: ToReceiveRing(); break;
    }
  }

 private:
  Caller& call_;
  uint8_t* base_;
  const game_lobby::SlotRecordLayout& records_;
  uint32_t msg_, length_, scratch_;
  m::MatchCalls m_;
};

}  // namespace match_lobby_messages_detail

void slot_records::GameLobby_OnMessage(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records) {
  namespace d = match_lobby_messages_detail;
  // Read before anything else is called, because guest calls reuse these registers.
  const uint32_t message = ctx.r3.u32, length = ctx.r4.u32;
  Caller call(ctx, base, addr::GameLobby_OnMessage);
  // The reply is built in guest memory so that the send routine can read it; the 0x20 bytes of
  // locals hold its 20.
  StackFrame<0x60> frame(ctx, base, 0x20);
  d::Receiver(call, base, records, message, length, frame.Local(0)).Handle();
}

PPC_FUNC(GameLobby_OnMessage) { slot_records::GameLobby_OnMessage(ctx, base, game_lobby::kReleaseSlotRecords); }

}  // namespace guest
